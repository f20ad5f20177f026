// The text arguments of flat functions.
#pragma once

#include "host/system_string.h"
#include "suite/objapi/store/call.h"

namespace objapi {

inline std::string_view textIn(BSTR* argument)
{
    return host::bytesOf(required(argument));
}

inline void textOut(BSTR* argument, std::string_view text)
{
    BSTR& result = required(argument);
    result = host::SystemString(text).release();
}

} // namespace objapi
