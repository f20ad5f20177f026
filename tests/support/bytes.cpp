/*
 * Turns bytes into two-digit hex words with spaces between them, and reads such words back until
 * the text ends or a word is not hex.
 */
#include "support/bytes.h"

#include <fmt/format.h>

#include <sstream>

namespace test {

std::string toHex(std::span<const uint8_t> bytes)
{
    return fmt::format("{:02X}", fmt::join(bytes, " "));
}

std::string toHex(std::string_view bytes)
{
    return toHex({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

std::string fromHex(std::string_view hex)
{
    std::istringstream words{std::string(hex)};
    std::string bytes;
    for (unsigned byte = 0; words >> std::hex >> byte;)
        bytes += static_cast<char>(byte);
    return bytes;
}

} // namespace test
