// What the dumps and listings of all classes have in common.
#pragma once

#include "icode/name_table.h"
#include "icode/types/type_desc.h"

#include <fmt/format.h>

#include <ostream>
#include <string_view>

namespace icode {

inline constexpr std::string_view kNone = "-";
inline constexpr std::string_view kUnknown = "???";

template <class Code>
constexpr unsigned numberOf(Code code)
{
    return static_cast<unsigned>(code);
}

std::string_view nameAt(NameTable names, size_t index);
std::string_view dataTypeName(NameTable typeNames, RG_DATA_TYPES dataType);
std::string_view typeName(NameTable typeNames, const RGTypeRef& type);

/// The dump of the descriptor, or a complaint. Either ends the line.
void dumpType(std::ostream& out, const RGTypeRef& type, int indent);

/// Fills the caller's line buffer column by column, and never writes beyond its end.
class ListingLine {
public:
    ListingLine(std::ostream& out, char* at, char* line, size_t size = kListingLineSize)
        : out_(out), line_(line), size_(size), origin_(at - line)
    {
    }

    /// A text that is too long for its column runs on, until the next column overwrites it.
    template <class Value>
    ListingLine& put(size_t column, const Value& value)
    {
        return putText(column, fmt::to_string(value));
    }

    /// Where a column lies in the buffer.
    char* address(size_t column) const { return line_ + positionOf(column); }

    /// Makes the characters before the column printable, by moving them to the other half of the code page.
    void shiftUnprintable(size_t column);

    /// Fills the gaps before the last column that was put with blanks, writes the line and clears the buffer.
    void store(std::string_view ending = "\n");

private:
    ListingLine& putText(size_t column, std::string_view text);
    size_t positionOf(size_t column) const;

    std::ostream& out_;
    char* line_;
    size_t size_;
    size_t origin_;
    size_t stop_ = 0;
};

} // namespace icode
