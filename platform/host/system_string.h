// System strings: length-prefixed texts that one library may allocate and another free. COM keeps wide text in them,
// the project object API 8-bit text. A null one is the empty text.
#pragma once

#include "host/types.h"

#include <string_view>
#include <utility>

using OLECHAR = char16_t;
using BSTR = OLECHAR*;

extern "C" {
// These give null when memory is short. A null source gives zeros of the given length.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength);
void SysFreeString(BSTR string);
UINT SysStringLen(BSTR string);
UINT SysStringByteLen(BSTR string);
}

namespace host {

/// The content as 8-bit text. A zero byte follows it.
std::string_view bytesOf(BSTR string);

/// The content as wide text. A zero character follows it.
std::u16string_view wideOf(BSTR string);

/// Owns one system string.
class SystemString {
public:
    SystemString() = default;
    explicit SystemString(std::string_view bytes);
    explicit SystemString(std::u16string_view wide);
    SystemString(SystemString&& other) noexcept : string_(other.release()) {}
    ~SystemString() { SysFreeString(string_); }

    SystemString& operator=(SystemString other) noexcept
    {
        std::swap(string_, other.string_);
        return *this;
    }

    BSTR get() const { return string_; }
    std::string_view bytes() const { return bytesOf(string_); }
    std::u16string_view wide() const { return wideOf(string_); }

    /// The argument for a function that reads a text by address.
    BSTR* in() { return &string_; }

    /// The argument for a function that hands out a new text. Frees the present one.
    BSTR* out()
    {
        SysFreeString(release());
        return &string_;
    }

    BSTR release() { return std::exchange(string_, nullptr); }

private:
    BSTR string_ = nullptr;
};

} // namespace host
