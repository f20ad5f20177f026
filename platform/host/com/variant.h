// The little of the automation variant that the suite's services hand over: nothing, an error code, or a safe array
// of strings, each also by reference.
#pragma once

#include "host/com/unknown.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using VARTYPE = uint16_t;

inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_ERROR = 10;
inline constexpr VARTYPE VT_ARRAY = 0x2000;
inline constexpr VARTYPE VT_BYREF = 0x4000;

/// What stands in for an optional argument that was left out.
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = host::statusCode(0x80020004);

struct SAFEARRAYBOUND {
    uint32_t cElements = 0;
    int32_t lLbound = 0;
};

/// Its elements lie in the order of their indexes, the first dimension fastest.
struct SAFEARRAY {
    VARTYPE elementType = VT_BSTR;
    std::vector<SAFEARRAYBOUND> bounds;
    /// A string that was never set is null.
    std::vector<std::optional<std::u16string>> strings;
};

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    /// VT_ERROR, and by reference.
    HRESULT scode = S_OK;
    HRESULT* pscode = nullptr;
    /// VT_ARRAY, and by reference.
    std::shared_ptr<SAFEARRAY> parray;
    std::shared_ptr<SAFEARRAY>* pparray = nullptr;
};
