// The line buffer of the listings, and the look-up of names.
#include "icode/printing/listing_line.h"

#include <algorithm>

namespace icode {

std::string_view nameAt(NameTable names, size_t index)
{
    return index < names.size() && names[index] ? names[index] : kUnknown;
}

std::string_view dataTypeName(NameTable typeNames, RG_DATA_TYPES dataType)
{
    // The last two codes are other names of AnyValue and PointerValue.
    constexpr unsigned kFirstAlias = 254;
    const unsigned code = numberOf(dataType);
    return nameAt(typeNames, code < kFirstAlias ? code : code - kFirstAlias + numberOf(RG_DATA_TYPES::AnyValue));
}

std::string_view typeName(NameTable typeNames, const RGTypeRef& type)
{
    return type.ptr() ? dataTypeName(typeNames, dataTypeOf(type)) : kUnknown;
}

void dumpType(std::ostream& out, const RGTypeRef& type, int indent)
{
    if (const RGTypedesc* descriptor = type.ptr())
        descriptor->printOn(out, indent);
    else
        out << "*** Error: illegal typeRef !\n";
}

size_t ListingLine::positionOf(size_t column) const
{
    return std::min(origin_ + column, size_ - 1);
}

ListingLine& ListingLine::putText(size_t column, std::string_view text)
{
    stop_ = positionOf(column);
    const size_t copied = text.copy(line_ + stop_, size_ - 1 - stop_);
    line_[stop_ + copied] = '\0';
    return *this;
}

void ListingLine::shiftUnprintable(size_t column)
{
    for (char& character : std::span(line_, positionOf(column))) {
        if (character != '\0' && static_cast<signed char>(character) < ' ')
            character = static_cast<char>(character ^ 0x80);
    }
}

void ListingLine::store(std::string_view ending)
{
    storeListingLine(out_, line_ + stop_, line_, size_, ending);
    stop_ = 0;
}

void storeListingLine(std::ostream& out, const char* stop, char* line, size_t size, std::string_view ending)
{
    std::replace(line, line + (stop - line), '\0', ' ');
    out << line << ending;
    std::fill_n(line, size, '\0');
}

} // namespace icode
