// Sizes and ANY headers, from the type descriptors.
#include "codegen/operands/layout.h"

#include "icode/types/array_desc.h"

namespace codegen {
namespace {

constexpr uint8_t kDefaultStringLength = 254;
constexpr uint32_t kAnySyntax = 0x10;

uint32_t anyHeader(Type type, uint32_t count)
{
    if (count > UINT16_MAX)
        refuse(Message::OperandNotAllowed, "getAnyHeader");
    return kAnySyntax << 24 | uint32_t{anyTypeCodeOf(type)} << 16 | count;
}

const RGArrayDesc* arrayOf(const RGTypedesc* descriptor)
{
    const bool isArray = descriptor && descriptor->isA() == TypeClass::Array;
    return isArray ? static_cast<const RGArrayDesc*>(descriptor) : nullptr;
}

Type innermostElementType(const RGArrayDesc& array)
{
    const RGArrayDesc* inner = asArray(array.getElemTypeRef());
    return inner ? innermostElementType(*inner) : dataTypeOf(array.getElemTypeRef());
}

} // namespace

BC_OFFSET storageBits(const Operand& operand)
{
    if (operand.type == Type::String)
        return kStringTextAt + maximumLength(operand) * kByteBits;
    if (const BC_OFFSET bits = bitsOf(operand.type))
        return bits;

    const std::optional<BC_OFFSET> bits = operand.descriptor ? operand.descriptor->measure() : std::nullopt;
    if (!bits)
        refuse(Message::TypeNotSupported, "storageBits");
    return *bits;
}

uint32_t copiedBytes(const Operand& operand)
{
    const RGArrayDesc* array = arrayOf(operand.descriptor);
    return (array ? array->storageLengthInArrays() : storageBits(operand)) / kByteBits;
}

uint8_t maximumLength(const Operand& string)
{
    if (string.kind == Operand::Kind::LongConstant)
        return static_cast<uint8_t>(string.bytes.size());
    if (string.descriptor && string.descriptor->isA() == TypeClass::String)
        return static_cast<const RGStringDesc*>(string.descriptor)->getMaxLen();
    if (string.isValueTemporary())
        return static_cast<uint8_t>((string.address.storage->bits - kStringTextAt) / kByteBits);
    return kDefaultStringLength;
}

uint32_t anyHeaderOf(const Operand& operand, AnyPurpose purpose)
{
    if (operand.kind == Operand::Kind::Nil)
        return anyHeader(Type::Void, 0);
    if (operand.type == Type::Struct || operand.type == Type::Instance)
        return anyHeader(Type::Byte, storageBits(operand) / kByteBits);
    if (operand.type != Type::Array)
        return anyHeader(operand.type, 1);

    const RGArrayDesc* array = arrayOf(operand.descriptor);
    if (!array)
        refuseInstruction("getAnyHeader");
    const Type element = innermostElementType(*array);
    if (bitsOf(element) >= kByteBits)
        return anyHeader(element, copiedBytes(operand) * kByteBits / bitsOf(element));
    // Bits, structures and strings are described as bytes.
    return anyHeader(Type::Byte,
                     purpose == AnyPurpose::BlockMove ? copiedBytes(operand) : storageBits(operand) / kByteBits);
}

} // namespace codegen
