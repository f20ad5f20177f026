// Checks subscripts and emits the index steps.
#include "frontend/operands/element_access.h"

#include "frontend/context.h"
#include "frontend/expressions/conversions.h"
#include "frontend/expressions/literals.h"
#include "frontend/operands/global_operands.h"
#include "frontend/types/type_reference.h"

namespace frontend {

namespace {

using enum RG_DATA_TYPES;

constexpr int32_t kLastByte = 65535;
constexpr Bounds kBits{0, 7};
constexpr Bounds kConstantSubscripts{INT16_MIN, UINT16_MAX};

bool contains(Bounds bounds, int32_t value)
{
    return value >= bounds.low && value <= bounds.high;
}

const Type* areaArrayType(Context& context, TypeCode size)
{
    if (size == Bool)
        return context.types.rcNewArrayType({{0, kLastByte}, kBits}, context.types.rcTypeOfCode(Bool));
    const int32_t furtherBytes = size == DWord ? 3 : size == Word ? 1 : 0;
    return context.types.rcNewArrayType({{0, kLastByte - furtherBytes}}, context.types.rcTypeOfCode(Byte));
}

Identifier& areaArray(Context& context, const AbsoluteOperand& area)
{
    const std::string name =
        internalName(std::to_string(static_cast<int>(area.objectClass)) + '.' + std::to_string(area.dataBlock) + '.' +
                     std::to_string(rcWidthCode(area.type)));
    if (Identifier* known = context.identifiers.rcFindIdentifier(name, Scope::Global))
        return *known;

    Identifier& array = *context.identifiers.rcDeclareIdentifier(name, DeclarationClass::Static, Scope::Global);
    array.type = areaArrayType(context, area.type);
    array.operandNumber = context.streams.addOperand({.objectClass = area.objectClass,
                                                      .type = Array,
                                                      .number = area.dataBlock,
                                                      .typeKey = typeKeyOf(context, *array.type),
                                                      .widthCode = rcWidthCode(area.type)});
    return array;
}

ElementAccess beginArea(Context& context, const AbsoluteOperand& area, SourcePosition position)
{
    const Identifier& array = areaArray(context, area);
    const Value value{writtenAs(operandOf(array), area, position), array.type, nullptr, accessOf(area.objectClass)};
    return {.access = {value, position}, .areaType = area.type};
}

ElementAccess beginDataBlockArea(Context& context, const VariableAccess& access, TypeCode size)
{
    ElementAccess element{.access = access, .areaType = size};
    if (access.dataBlock) {
        const auto number = static_cast<uint16_t>(access.dataBlock->number);
        context.environment.rcAddToLoadList(TCSRV_DB, number);
        element = beginArea(context, {.objectClass = ObjectClass::DataBlockArea, .type = size, .dataBlock = number},
                            access.position);
    }
    element.inDataBlock = true;
    return element;
}

bool isBitSubscript(const ElementAccess& element)
{
    return element.areaType != Void && element.subscriptCount == 1;
}

size_t areaDimensions(const ElementAccess& element)
{
    return element.areaType == Bool ? 2 : 1;
}

std::optional<Message> checkSubscriptCount(const ElementAccess& element)
{
    const bool hasDimension = element.areaType == Void ? element.access.value.code() == Array
                                                       : element.subscriptCount < areaDimensions(element);
    if (hasDimension)
        return std::nullopt;
    return element.inDataBlock && isBitSubscript(element) ? Message::InvalidBitNumber : Message::TooManyDimensions;
}

std::optional<Message> rcCheckArrayIndexes(const ElementAccess& element, int32_t subscript)
{
    if (isBitSubscript(element))
        return contains(kBits, subscript) ? std::nullopt : std::optional(Message::InvalidBitNumber);
    if (!contains(element.inDataBlock ? Bounds{0, kLastByte} : kConstantSubscripts, subscript))
        return Message::SubscriptOutOfRange;
    const Type& array = *element.access.value.type;
    if (array.code == Array && !contains(array.dimensions.front(), subscript))
        return Message::SubscriptOutOfBounds;
    return std::nullopt;
}

std::optional<Message> checkSubscript(const ElementAccess& element, const Value& subscript)
{
    if (!isInteger(subscript.code()))
        return Message::SubscriptNotInteger;
    return subscript.isLiteral() ? rcCheckArrayIndexes(element, subscript.operand.signedLiteral()) : std::nullopt;
}

void emitIndexStep(Context& context, ElementAccess& element, Operand subscript)
{
    Value& array = element.access.value;
    Operand number = Operand::number(static_cast<uint16_t>(element.subscriptCount + 1));
    Operand row = Operand::reference(Address).at(element.access.position);
    context.emitter.rcEmit(INSTR_CODE::IndexPrologue, nullptr, &array.operand, &number, Keep::Q1);
    context.emitter.rcEmit(INSTR_CODE::Index, &row, &array.operand, &subscript);
    array.operand = row;
    array.type = context.types.rowType(*array.type);
}

void addToBitOffset(Context& context, ElementAccess& element, Value subscript)
{
    rcEmitConversion(context, subscript, DInt);
    if (element.bitOffset) {
        element.bitOffset = context.emitter.emitBinary(INSTR_CODE::Add, DInt, *element.bitOffset, subscript.operand);
        return;
    }
    Operand bitsPerByte = literalOperand(context, DInt, kBitsPerByte);
    element.bitOffset = context.emitter.emitBinary(INSTR_CODE::Mul, DInt, subscript.operand, bitsPerByte);
}

void castToAreaType(Context& context, Value& firstByte, TypeCode type)
{
    Operand whole = Operand::reference(type).at(firstByte.operand.position());
    context.emitter.rcEmit(INSTR_CODE::Cast, &whole, &firstByte.operand);
    firstByte.operand = whole;
    firstByte.type = context.types.rcTypeOfCode(type);
}

} // namespace

ElementAccess rcBeginArrayAccess(Context& context, VariableAccess array)
{
    array.value = reachedValue(context, array);
    array.dataBlock.reset();
    if (array.value.code() == Array)
        return {array};
    if (!array.value.isErroneous())
        context.diagnostics.error(Message::InvalidUseOfName, array.position);
    return {erroneousAccess(context)};
}

ElementAccess rcBeginIndexedAbsolute(Context& context, const Token& area)
{
    return beginArea(context, area.address, area.position);
}

ElementAccess beginComponentArray(Context& context, const VariableAccess& access, const Token& name)
{
    if (const auto size = parseDataBlockPrefix(name.text); size && isAtDataBlock(access))
        return beginDataBlockArea(context, access, *size);
    return rcBeginArrayAccess(context, rcComponentAccess(context, access, name));
}

ElementAccess rcSubscript(Context& context, ElementAccess element, Value subscript)
{
    if (element.access.value.isErroneous())
        return element;
    if (const auto refusal = checkSubscriptCount(element)) {
        context.diagnostics.error(*refusal);
        return {erroneousAccess(context)};
    }
    // A refused subscript is replaced, so that the subscripts after it are still checked.
    if (const auto refusal = checkSubscript(element, subscript)) {
        context.diagnostics.error(*refusal);
        subscript = erroneousValue(context);
    }
    rcTypeLiteralAsNumber(context, subscript);
    if (element.access.value.code() == Array)
        emitIndexStep(context, element, subscript.operand);
    else
        addToBitOffset(context, element, subscript);
    ++element.subscriptCount;
    return element;
}

VariableAccess endSubscripts(Context& context, ElementAccess element)
{
    Value& value = element.access.value;
    if (element.areaType == Void)
        return element.access;
    if (element.subscriptCount < areaDimensions(element)) {
        context.diagnostics.error(Message::BitSubscriptMissing);
        return erroneousAccess(context);
    }
    if (element.bitOffset)
        value = referenceIntoDataBlock(context, value, *element.bitOffset, element.areaType);
    else if (value.code() != element.areaType)
        castToAreaType(context, value, element.areaType);
    return element.access;
}

} // namespace frontend
