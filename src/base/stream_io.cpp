#include "base/stream_io.h"

#include <algorithm>

bool writeBytes(std::ostream& stream, std::string_view bytes)
{
    return !stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).fail();
}

bool readBytes(std::istream& stream, size_t count, std::string& bytes)
{
    constexpr size_t kChunkSize = 4096;
    std::string delivered;
    while (stream && delivered.size() < count) {
        const size_t start = delivered.size();
        const size_t chunk = std::min(kChunkSize, count - start);
        delivered.resize(start + chunk);
        stream.read(delivered.data() + start, static_cast<std::streamsize>(chunk));
    }
    if (!stream)
        return false;
    bytes = std::move(delivered);
    return true;
}
