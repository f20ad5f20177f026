// The dump and the listing of type descriptors.
#include "icode/printing/listing_line.h"
#include "icode/types/array_desc.h"
#include "icode/types/struct_desc.h"

#include <iostream>

using namespace icode;

namespace {

std::string blanks(int count)
{
    return std::string(std::max(count, 0), ' ');
}

std::string lengthText(const RGTypedesc& type)
{
    const std::string global = type.isGlobal() ? fmt::format("        GDT {:5}", type.getGDTNo()) : "";
    return fmt::format("{}  storageLen={}", global, type.storageLength());
}

std::string boundsText(const RGArrayRange& range)
{
    return fmt::format("{}..{}", range.getLower(), range.getUpper());
}

void dumpArray(std::ostream& out, const RGArrayDesc& array, int indent)
{
    out << "ARRAY[";
    for (unsigned dimension = 1; dimension <= array.getDim(); ++dimension)
        out << (dimension > 1 ? "," : "") << boundsText(array.getRange(dimension));
    out << fmt::format("] OF{} ({})\n", lengthText(array), array.storageLengthInArrays());
    dumpType(out, array.getElemTypeRef(), indent + 2);
}

void dumpStruct(std::ostream& out, const RGStructDesc& structure, int indent)
{
    out << "STRUCT" << lengthText(structure) << '\n';
    for (unsigned number = 1; number <= structure.getNoOfComp(); ++number) {
        const RGStructComp& component = *structure.getComp(number);
        out << fmt::format("{}{:5}  {}", blanks(indent + 2), component.getOffset(), component.getName().view());
        dumpType(out, component.getTypeRef(), indent + 4);
    }
}

void dumpInstance(std::ostream& out, const RGInstanceDesc& instance)
{
    out << fmt::format("InstanzTyp v. BlockKind: {:3}  , BlockNo = {}\n", numberOf(instance.getBlockKind()),
                       instance.getBlockNo());
    if (instance.getSSBList())
        out << lengthText(instance) << '\n';
    else
        std::cout << "*** error: illegal SSB reference \n";
}

// A number stands behind a blank, so the dash that replaces it lies one column further.
enum Column : size_t {
    GlobalNumber = 31,
    TypeWord = 38,
    Length = 47,
    Shape = 57,
    Block = 70,
    TypeKey = 75,
    OffsetAfterName = 20,
    TypeAfterName = 33,
};

// The level is the column of the components' names. The types of a unit are listed at this one.
constexpr int kOutermostLevel = 5;

void putNumber(ListingLine& line, size_t column, uint32_t number)
{
    line.put(column, fmt::format(" {}", number));
}

void storeWithoutShape(ListingLine& line)
{
    line.put(Shape + 1, kNone).put(TypeKey, kNone).store();
}

void listElementary(ListingLine& line, std::ostream& out, const RGTypedesc& type, NameTable typeNames)
{
    constexpr unsigned kLastNamedCode = 34;
    constexpr unsigned kFirstAlias = 254;
    const unsigned code = numberOf(type.getDataType());
    const bool isNamed = code <= kLastNamedCode || code >= kFirstAlias;

    line.put(TypeWord, dataTypeName(typeNames, isNamed ? type.getDataType() : RG_DATA_TYPES::Void));
    putNumber(line, Length, type.storageLength());
    storeWithoutShape(line);
    if (!isNamed)
        out << fmt::format("#*** ERROR: falscher Datentyp: {} !\n", code);
}

void listString(ListingLine& line, const RGStringDesc& string)
{
    line.put(TypeWord, "STRING");
    putNumber(line, Length, string.getMaxLen());
    storeWithoutShape(line);
}

void listArray(ListingLine& line, const RGArrayDesc& array, NameTable typeNames)
{
    line.put(TypeWord, "ARRAY");
    putNumber(line, Length, array.storageLength());
    for (unsigned dimension = 1; dimension <= array.getDim(); ++dimension) {
        const char* ending = dimension == array.getDim() ? "OF" : "";
        line.put(Shape, fmt::format(" [{}]{}", boundsText(array.getRange(dimension)), ending)).store();
    }
    const RGTypeRef element = array.getElemTypeRef();
    line.put(TypeWord, typeName(typeNames, element)).put(TypeKey, element.key()).store();
}

void listStruct(ListingLine& line, const RGStructDesc& structure, size_t level, NameTable typeNames)
{
    line.put(TypeWord, "STRUCT");
    putNumber(line, Length, structure.storageLength());
    putNumber(line, Shape, structure.getNoOfComp());
    line.put(TypeKey, kNone).store();
    for (unsigned number = 1; number <= structure.getNoOfComp(); ++number) {
        const RGStructComp& component = *structure.getComp(number);
        line.put(level, component.getName().view())
            .put(level + OffsetAfterName, component.getOffset())
            .put(level + TypeAfterName, typeName(typeNames, component.getTypeRef()))
            .put(TypeKey, component.getTypeRef().key())
            .store();
    }
}

std::string blockText(const RGInstanceDesc& instance)
{
    switch (instance.getBlockKind()) {
    case RG_BLOCK_KIND::FB: return fmt::format("FB{}", instance.getBlockNo());
    case RG_BLOCK_KIND::SFB: return fmt::format("SFB{}", instance.getBlockNo());
    default: return std::string(kUnknown);
    }
}

void listInstance(ListingLine& line, const RGInstanceDesc& instance)
{
    line.put(TypeWord, "INSTANCE");
    putNumber(line, Length, instance.storageLength());
    putNumber(line, Shape, instance.getNoOfComp());
    line.put(Block, blockText(instance)).store();
}

} // namespace

void RGTypedesc::printOn(std::ostream& out, int indent) const
{
    out << blanks(indent);
    switch (isA()) {
    case TypeClass::Elementary: out << fmt::format("ElemType: {:3}{}\n", numberOf(dataType_), lengthText(*this)); break;
    case TypeClass::String:
        out << fmt::format("STRING [{}]{}\n", static_cast<const RGStringDesc*>(this)->getMaxLen(), lengthText(*this));
        break;
    case TypeClass::Array: return dumpArray(out, static_cast<const RGArrayDesc&>(*this), indent);
    case TypeClass::Struct: return dumpStruct(out, static_cast<const RGStructDesc&>(*this), indent);
    case TypeClass::Instance: return dumpInstance(out, static_cast<const RGInstanceDesc&>(*this));
    }
}

void RGTypedesc::printOn(std::ostream& out, int level, char* at, char* buffer, NameTable typeNames) const
{
    ListingLine line(out, at, buffer);
    if (level > kOutermostLevel)
        line.put(0, kNone);
    if (isGlobal_)
        putNumber(line, GlobalNumber, gdtNo_);
    else
        line.put(GlobalNumber + 1, kNone);

    switch (isA()) {
    case TypeClass::Elementary: listElementary(line, out, *this, typeNames); break;
    case TypeClass::String: listString(line, static_cast<const RGStringDesc&>(*this)); break;
    case TypeClass::Array: listArray(line, static_cast<const RGArrayDesc&>(*this), typeNames); break;
    case TypeClass::Struct:
        listStruct(line, static_cast<const RGStructDesc&>(*this), std::max(level, 0), typeNames);
        break;
    case TypeClass::Instance: listInstance(line, static_cast<const RGInstanceDesc&>(*this)); break;
    }
    if (level == kOutermostLevel)
        out << '\n';
}
