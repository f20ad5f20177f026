// The kinds of block as the compile component's interface and the compile context number them.
#pragma once

#include <cstdint>

enum class TCSRV_BLOCK_TYPE : int32_t {
    TCSRV_UNDEF = 0,
    TCSRV_OB = 1,
    TCSRV_FB = 2,
    TCSRV_SFB = 3,
    TCSRV_FC = 4,
    TCSRV_DB = 6,
    TCSRV_GDT = 9, // a user data type
};
using enum TCSRV_BLOCK_TYPE;
