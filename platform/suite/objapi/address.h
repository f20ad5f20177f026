// Absolute addresses as text: I0.0, MW2, PIW4, T5, FB10, DB10.DBX0.1.
#pragma once

#include "suite/objapi/object_model.h"

namespace objapi {

enum class AddressArea : uint8_t {
    Input,
    Output,
    Memory,
    PeripheralInput,
    PeripheralOutput,
    Data, ///< a component of a data block
    Timer,
    Counter,
    Block,
};

/// None for timers, counters and blocks.
enum class AddressSize : uint8_t { None, Bit, Byte, Word, DoubleWord };

struct Address {
    AddressArea area = AddressArea::Memory;
    AddressSize size = AddressSize::None;
    uint16_t number = 0; ///< of the byte, timer, counter or block
    uint8_t bit = 0;
    BlockKind blockKind = BlockKind::None; ///< in the area Block
    uint16_t dataBlock = 0;                ///< in the area Data

    bool operator==(const Address&) const = default;
};

/// The largest number of a block that a source can declare or call; an address may name blocks up to 65535.
inline constexpr uint16_t kLargestBlockNumber = 65533;

/// Takes both mnemonic sets in any case, leading zeros, and blanks around the text and before a number. There is no
/// data block 0.
std::optional<Address> parseAddress(std::string_view text);

/// Whether the word, followed by a number, addresses data within a data block, as DBW and DX do in DB10.DBW4 and
/// DB10.DX[i, j]. In any case.
bool isDataBlockAreaWord(std::string_view word);

/// The normal form: international mnemonics in upper case, no leading zeros.
std::string toText(const Address& address);

} // namespace objapi
