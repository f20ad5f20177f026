// The call record of the symbol-table pair: 152 listed bytes, the id (a running number) at 0.
#pragma once

#include "bridge/record.h"

namespace symbols_pair {

inline constexpr std::size_t kListedSize = 152;
inline constexpr unsigned kIdOffset = 0;
inline constexpr unsigned kStatus = 4;
/// The object arrays that carry lists of handles: in at the first, out at both.
inline constexpr unsigned kFirstArray = 32;
inline constexpr unsigned kSecondArray = 36;
/// A text: its buffer, the buffer's capacity in bytes, and the text's length.
inline constexpr unsigned kTextBuffer = 80;
inline constexpr unsigned kTextCapacity = 84;
inline constexpr unsigned kTextLength = 88;
/// What the stub answers when a text does not fit its buffer.
inline constexpr int32_t kTextTooLong = -2;

inline constexpr uint32_t kGetTabbedText2 = 10;
inline constexpr uint32_t kGetTabbedText = 13;
inline constexpr uint32_t kImport = 14;
inline constexpr uint32_t kDeleteSymbols = 19;
inline constexpr uint32_t kIncrementOperand = 24;
inline constexpr uint32_t kFormatOperand = 30;

} // namespace symbols_pair

/// The record under the name that the pair gives it.
BRIDGE_RECORD(TransferData, symbols_pair::kListedSize)

namespace symbols_pair {

using TransferData = ::TransferData;

} // namespace symbols_pair

extern "C" BRIDGE_EXPORTED int32_t Stub(symbols_pair::TransferData* record);
