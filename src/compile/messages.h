// The messages of the driver and the compile component. None of them has a position, and only 8455 an insert.
#pragma once

#include "base/logging.h"

namespace compile {

inline constexpr int32_t kCrossReferenceObjectFailed = 4022;
inline constexpr int32_t kCrossReferencesIncomplete = 4141;
inline constexpr int32_t kStreamsNotConverted = 4914;
inline constexpr int32_t kNoCodeGenerated = 5423;
inline constexpr int32_t kSourceNotWritten = 5425;
inline constexpr int32_t kCompileAborted = 20513;
inline constexpr int32_t kBlockTooLarge = 20532;
inline constexpr int32_t kTestInformationTooLarge = 20533;

inline void logMessage(int32_t number)
{
    rgLogMRVMessage(number, RG_MRV_COMPONENTS::Driver, 0, 0);
}

/// 8455, with the reason that the project store gave for its latest failure in this block's compile.
void logBlockNotWritten();

} // namespace compile
