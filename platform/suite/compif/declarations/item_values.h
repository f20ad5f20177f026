// Bounds and initial values in the linked forms in which they cross the library's border.
#pragma once

#include "suite/compif/declarations/declaration.h"

#include <cstring>
#include <deque>

namespace compif {

// The text in a record's field, which need not be terminated.
template <size_t Size>
std::string_view textOf(const char (&field)[Size])
{
    return {field, strnlen(field, Size - 1)};
}

// Fills a caller's buffer of `length` bytes, and leaves the number of bytes needed there.
int32_t copyOut(std::string_view bytes, void* buffer, uint32_t& length);

// Copy into the declaration. False for what does not suit it; the declaration is then unchanged.
bool copyDimensions(const VarsDimension* dimensions, Declaration& declaration);
bool copyInitialValue(VarsValue value, Declaration& declaration);

// Release the caller's memory.
void freeDimensions(VarsDimension* dimensions);
void freeInitialValue(VarsValue value, const Declaration& declaration);

// Owns what a list hands out by pointer.
class LentValues {
public:
    const VarsDimension* dimensions(const Declaration& declaration);
    void setInitialValue(VarsItem& item, const Declaration& declaration);

private:
    VarsValue lend(const Value& value, const Declaration& declaration);
    VarsValue lend(const std::vector<Run>& runs, const Declaration& declaration);

    std::deque<VarsDimension> dimensions_;
    std::deque<VarsInitNode> nodes_;
    std::deque<std::string> bytes_;
};

} // namespace compif
