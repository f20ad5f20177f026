// The message numbers that several components log. Each component names its own numbers beside its code.
#pragma once

#include <cstdint>

namespace catalogue {

inline constexpr int32_t kOutOfMemory = 8447;
inline constexpr int32_t kInternalError = 8448;
inline constexpr int32_t kNoBlockFolder = 8449;
inline constexpr int32_t kNoStation = 8450;
inline constexpr int32_t kNoProgram = 8451;
inline constexpr int32_t kNoCpu = 8452;
inline constexpr int32_t kChangesNotStored = 8453;
inline constexpr int32_t kFolderUnreadable = 8454;
inline constexpr int32_t kBlockNotWritten = 8455;
inline constexpr int32_t kDownloadFailed = 8456;
inline constexpr int32_t kNothingToDownload = 8457;
inline constexpr int32_t kStampsNotStored = 8458;
inline constexpr int32_t kCompileCancelled = 8459;
inline constexpr int32_t kBlockNotFound = 12813;

} // namespace catalogue
