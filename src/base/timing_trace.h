// Nested, timed sections in a text file, for measuring the phases of a compile.
#pragma once

#include <cstdint>

enum class RG_DOTIME_FLAG : int32_t {
    Open = 0,  ///< appends to the file that the text names
    Start = 1, ///< stores the present time in the caller's variable
    End = 2,   ///< replaces it by the elapsed milliseconds
    Text = 3,
    Close = 4,
};

void rgDoTime(uint32_t& time, const char* text, RG_DOTIME_FLAG flag);
