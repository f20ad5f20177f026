// Bytes written as "03 00 FF", which makes expectations and failures readable.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace test {

std::string toHex(std::string_view bytes);
std::string toHex(std::span<const uint8_t> bytes);
std::string fromHex(std::string_view hex);

} // namespace test
