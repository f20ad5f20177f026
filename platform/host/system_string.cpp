// A system string points behind its 32-bit byte length. Three zero bytes follow the text, so that it ends in a wide
// terminator also when its length is odd.
#include "host/system_string.h"

#include "host/byte_order.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr size_t kPrefixSize = sizeof(uint32_t);
constexpr size_t kTerminatorSize = 3;

// Null content leaves the zeros of calloc, which also supply the terminator. Three bytes of text
// take 4 + 3 + 3 = 10 bytes; the zeros at text offsets 3 to 5 complete the last wide character and
// add a whole zero one at offset 4.
BSTR allocate(const void* content, size_t byteLength)
{
    // Keeps the length within the 32-bit prefix.
    if (byteLength > INT32_MAX)
        return nullptr;
    auto* block = static_cast<char*>(std::calloc(1, kPrefixSize + byteLength + kTerminatorSize));
    if (!block)
        return nullptr;
    host::storeLittle<uint32_t>(block, byteLength);
    if (content)
        std::memcpy(block + kPrefixSize, content, byteLength);
    return reinterpret_cast<BSTR>(block + kPrefixSize);
}

// Zero bytes still give a block of their own, so null here means only that allocation failed.
BSTR allocateOrThrow(const void* content, size_t byteLength)
{
    if (BSTR string = allocate(content, byteLength))
        return string;
    throw std::bad_alloc();
}

char* blockOf(BSTR string)
{
    return reinterpret_cast<char*>(string) - kPrefixSize;
}

} // namespace

BSTR SysAllocString(const OLECHAR* text)
{
    // Measures up to the first zero character; the variants with a length keep zeros inside the
    // text.
    return text ? allocate(text, std::u16string_view(text).size() * sizeof(OLECHAR)) : nullptr;
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    return allocate(text, length * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength)
{
    return allocate(bytes, byteLength);
}

void SysFreeString(BSTR string)
{
    if (string)
        std::free(blockOf(string));
}

UINT SysStringByteLen(BSTR string)
{
    // The length comes from the prefix, not from a search for the terminator.
    return string ? host::loadLittle<uint32_t>(blockOf(string)) : 0;
}

UINT SysStringLen(BSTR string)
{
    // An odd last byte is not counted: 5 bytes give 2 characters.
    return SysStringByteLen(string) / sizeof(OLECHAR);
}

namespace host {

std::string_view bytesOf(BSTR string)
{
    return {string ? reinterpret_cast<const char*>(string) : "", SysStringByteLen(string)};
}

std::u16string_view wideOf(BSTR string)
{
    return {string ? string : u"", SysStringLen(string)};
}

SystemString::SystemString(std::string_view bytes) : string_(allocateOrThrow(bytes.data(), bytes.size())) {}

SystemString::SystemString(std::u16string_view wide)
    : string_(allocateOrThrow(wide.data(), wide.size() * sizeof(OLECHAR)))
{
}

} // namespace host
