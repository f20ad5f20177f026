// Between the callers' two forms of text, 8-bit and wide, and the registry's own: UTF-8 names and wide values.
#pragma once

#include "host/registry/hive.h"

namespace host::registry {

std::string nameOf(const char* name);
std::string nameOf(const char16_t* name);

/// A name, and a value's data, in the form of callers with this character type.
template <typename Char>
std::basic_string<Char> nameFor(const std::string& name);
template <typename Char>
std::string dataFor(const Value& value);

template <typename Char>
Value valueFrom(const Char* name, DWORD type, const void* data, DWORD size);

/// Gives the size, and the bytes when there is a buffer that holds them.
LSTATUS copyData(std::string_view bytes, void* buffer, DWORD* size);

/// `length` is the room on entry and the length without the terminator on return.
template <typename Char>
LSTATUS copyName(const std::string& name, Char* buffer, DWORD* length)
{
    if (!buffer || !length)
        return ERROR_INVALID_PARAMETER;
    const std::basic_string<Char> text = nameFor<Char>(name);
    if (text.size() >= *length)
        return ERROR_MORE_DATA;
    *length = static_cast<DWORD>(text.copy(buffer, text.size()));
    buffer[*length] = 0;
    return ERROR_SUCCESS;
}

template <typename T>
void setIfGiven(T* target, std::type_identity_t<T> value)
{
    if (target)
        *target = value;
}

} // namespace host::registry
