#include "host/registry/text_forms.h"

#include "host/code_page.h"

#include <utility>

namespace host::registry {
namespace {

bool isText(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

std::string bytesAt(const void* data, DWORD size)
{
    if (!data && size > 0)
        throw Failure(ERROR_INVALID_PARAMETER);
    return size == 0 ? std::string() : std::string(static_cast<const char*>(data), size);
}

} // namespace

std::string nameOf(const char* name)
{
    return toUtf8(name ? name : "");
}

std::string nameOf(const char16_t* name)
{
    return fromWide(name ? name : u"", kUtf8);
}

template <>
std::string nameFor<char>(const std::string& name)
{
    return fromUtf8(name);
}

template <>
std::u16string nameFor<char16_t>(const std::string& name)
{
    return toWide(name, kUtf8);
}

template <>
std::string dataFor<char>(const Value& value)
{
    if (!isText(value.type))
        return value.data;
    std::u16string wide(value.data.size() / sizeof(char16_t), u'\0');
    value.data.copy(reinterpret_cast<char*>(wide.data()), wide.size() * sizeof(char16_t));
    return fromWide(wide);
}

template <>
std::string dataFor<char16_t>(const Value& value)
{
    return value.data;
}

template <>
Value valueFrom(const char* name, DWORD type, const void* data, DWORD size)
{
    if (!isText(type))
        return {nameOf(name), type, bytesAt(data, size)};
    const std::u16string wide = toWide(bytesAt(data, size));
    return {nameOf(name), type, bytesAt(wide.data(), static_cast<DWORD>(wide.size() * sizeof(char16_t)))};
}

template <>
Value valueFrom(const char16_t* name, DWORD type, const void* data, DWORD size)
{
    return {nameOf(name), type, bytesAt(data, size)};
}

LSTATUS copyData(std::string_view bytes, void* buffer, DWORD* size)
{
    if (!size)
        return buffer ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const DWORD room = std::exchange(*size, static_cast<DWORD>(bytes.size()));
    if (buffer && bytes.size() > room)
        return ERROR_MORE_DATA;
    if (buffer)
        bytes.copy(static_cast<char*>(buffer), bytes.size());
    return ERROR_SUCCESS;
}

} // namespace host::registry
