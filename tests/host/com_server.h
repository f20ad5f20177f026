#pragma once

#include "host/com/unknown.h"

inline constexpr CLSID kCounterClass = com::guid("{0A1B2C3D-0000-1111-2222-AABBCCDDEEFF}");

struct ICounter : IUnknown {
    static constexpr IID kIid = com::guid("{0A1B2C3D-0001-1111-2222-AABBCCDDEEFF}");

    virtual int32_t Next() = 0;
};

struct IResettable : ICounter {
    using Base = ICounter;
    static constexpr IID kIid = com::guid("{0A1B2C3D-0002-1111-2222-AABBCCDDEEFF}");

    virtual void Reset() = 0;
};
