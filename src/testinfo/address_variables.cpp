// Test variables at an absolute address, and the texts of their addresses.
#include "testinfo/address_variables.h"

#include "icode/stream_fields.h"
#include "icode/types/type_table.h"
#include "testinfo/test_admin.h"

#include <fmt/format.h>

using icode::readFields;
using icode::writeFields;

namespace {

struct AreaLetters {
    OperandClass area;
    const char* german;
    const char* english;
};

constexpr AreaLetters kAreaLetters[] = {
    {OperandClass::Input, "E", "I"},
    {OperandClass::Output, "A", "Q"},
    {OperandClass::Memory, "M", "M"},
    {OperandClass::PeripheralInput, "PE", "PI"},
    {OperandClass::PeripheralOutput, "PA", "PQ"},
};

std::string addressNumber(const TIGlobVar& variable)
{
    const BC_OFFSET offset = variable.readOffset();
    if (variable.readDataType() == RG_DATA_TYPES::Bool)
        return fmt::format("{}.{}", offset / kBitsPerByte, offset % kBitsPerByte);
    return fmt::to_string(offset / kBitsPerByte);
}

bool namesWholeBlock(RG_DATA_TYPES dataType)
{
    return dataType == RG_DATA_TYPES::Void || dataType == RG_DATA_TYPES::Struct || dataType == RG_DATA_TYPES::Instance;
}

} // namespace

namespace testinfo {

std::optional<std::string> NamedVariable::withWidthLetter(std::string text, AccessWidth width)
{
    switch (width) {
    case AccessWidth::Bool: return text;
    case AccessWidth::Byte: return text + 'B';
    case AccessWidth::Word: return text + 'W';
    case AccessWidth::DWord: return text + 'D';
    default: setError(TestVariableError::BadAccessWidth); return std::nullopt;
    }
}

std::optional<std::string> NamedVariable::areaText(uint8_t language, AccessWidth width) const
{
    const AreaLetters* letters = std::ranges::find(kAreaLetters, readObjClass(), &AreaLetters::area);
    if (letters != std::end(kAreaLetters))
        return withWidthLetter(language == kGermanMnemonics ? letters->german : letters->english, width);
    setError(TestVariableError::UnknownClass);
    return std::nullopt;
}

std::optional<std::string> NamedVariable::dataBlockText(uint16_t dbNo, AccessWidth width)
{
    return withWidthLetter(fmt::format("DB{}.D", dbNo), width);
}

} // namespace testinfo

void TIGlobVar::writeGlobVar(OperandClass objClass, std::string_view symbol, RG_DATA_TYPES dataType, uint32_t address)
{
    if (!writeSymbol(symbol))
        return;
    writeObjClass(objClass);
    dataType_ = dataType;
    offset_ = dataType == RG_DATA_TYPES::Bool ? address : address * kBitsPerByte;
}

bool TIGlobVar::isEqual(const TITestVar& other) const
{
    const auto* global = dynamic_cast<const TIGlobVar*>(&other);
    return global && TITestVar::isEqual(other) && hasSameSymbol(*global) && dataType_ == global->dataType_ &&
           offset_ == global->offset_;
}

bool TIGlobVar::saveAttr(std::ostream& out) const
{
    return NamedVariable::saveAttr(out) && writeFields(out, dataType_, offset_);
}

bool TIGlobVar::loadAttr(std::istream& in)
{
    return NamedVariable::loadAttr(in) && readFields(in, dataType_, offset_);
}

void TIGlobArea::makeSymbol(uint8_t language, AccessWidth width)
{
    if (const std::optional<std::string> text = areaText(language, width))
        writeSymbol(*text + addressNumber(*this));
}

void TIGlobDB::writeGlobDB(OperandClass objClass, std::string_view symbol, RG_DATA_TYPES dataType, uint32_t address,
                           uint16_t dbNo)
{
    // Once it has room for the symbol, the variable has room for it again.
    if (!writeSymbol(symbol))
        return;
    writeGlobVar(objClass, symbol, dataType, address);
    dbNo_ = dbNo;
}

void TIGlobDB::makeSymbol(uint8_t, AccessWidth width)
{
    if (namesWholeBlock(readDataType()))
        writeSymbol(fmt::format("DB{}", dbNo_));
    else if (const std::optional<std::string> text = dataBlockText(dbNo_, width))
        writeSymbol(*text + addressNumber(*this));
}

bool TIGlobDB::isSame(const TITestVar& other) const
{
    return isA() == other.isA() && isEqual(other) && dbNo_ == static_cast<const TIGlobDB&>(other).dbNo_;
}

bool TIGlobDB::saveAttr(std::ostream& out) const
{
    return TIGlobVar::saveAttr(out) && writeFields(out, dbNo_);
}

bool TIGlobDB::loadAttr(std::istream& in)
{
    return TIGlobVar::loadAttr(in) && readFields(in, dbNo_);
}

void TIIndicVar::writeIndicVar(OperandClass objClass, std::string_view symbol, uint16_t typeKey, AccessWidth size)
{
    if (!writeSymbol(symbol))
        return;
    writeObjClass(objClass);
    typeKey_ = typeKey;
    size_ = size;
}

RG_DATA_TYPES TIIndicVar::readDataType(const TIAdmin* block) const
{
    const RGTypeRef type(typeKey_, block ? block->readTypeTab() : nullptr);
    if (!type.ptr())
        setError(TestVariableError::Unresolved);
    return dataTypeOf(type);
}

bool TIIndicVar::isEqual(const TITestVar& other) const
{
    const auto* indirect = dynamic_cast<const TIIndicVar*>(&other);
    return indirect && TITestVar::isEqual(other) && hasSameSymbol(*indirect) && typeKey_ == indirect->typeKey_ &&
           size_ == indirect->size_;
}

bool TIIndicVar::saveAttr(std::ostream& out) const
{
    return NamedVariable::saveAttr(out) && writeFields(out, typeKey_, size_);
}

bool TIIndicVar::loadAttr(std::istream& in)
{
    return NamedVariable::loadAttr(in) && readFields(in, typeKey_, size_);
}

void TIIndicArea::makeSymbol(uint8_t language, AccessWidth width)
{
    if (const std::optional<std::string> text = areaText(language, width))
        writeSymbol(*text);
}

void TIIndicDB::writeIndicDB(OperandClass objClass, std::string_view symbol, uint16_t typeKey, AccessWidth size,
                             uint16_t dbNo)
{
    // Once it has room for the symbol, the variable has room for it again.
    if (!writeSymbol(symbol))
        return;
    writeIndicVar(objClass, symbol, typeKey, size);
    dbNo_ = dbNo;
}

void TIIndicDB::makeSymbol(uint8_t, AccessWidth width)
{
    if (const std::optional<std::string> text = dataBlockText(dbNo_, width))
        writeSymbol(*text);
}

bool TIIndicDB::isSame(const TITestVar& other) const
{
    return isA() == other.isA() && isEqual(other) && dbNo_ == static_cast<const TIIndicDB&>(other).dbNo_;
}

bool TIIndicDB::saveAttr(std::ostream& out) const
{
    return TIIndicVar::saveAttr(out) && writeFields(out, dbNo_);
}

bool TIIndicDB::loadAttr(std::istream& in)
{
    return TIIndicVar::loadAttr(in) && readFields(in, dbNo_);
}
