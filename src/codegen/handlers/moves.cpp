// An elementary value goes through a register. A structured one is copied by pairs of loads and transfers, by the
// controller's block move when it is long, or by a loop when it is a STRING whose room is not known to suffice.
#include "codegen/handlers/moves.h"

#include "codegen/emitter/pointers.h"
#include "codegen/handlers/calls.h"
#include "codegen/handlers/string_copy.h"

#include <algorithm>

namespace codegen {
namespace {

using Kind = Operand::Kind;

constexpr uint32_t kMaxInlineBytes = 40;

// The block move would take the caller's local data for this block's, so what lies behind a parameter is copied here.
bool mustCopyInline(const Operand& destination, const Operand& source)
{
    return addressOf(destination).isBehindParameter() || addressOf(source).isBehindParameter();
}

// Only the actual knows its maximum length.
bool isStringParameter(const Operand& string)
{
    return string.address.isBehindParameter() && string.address.isWhole;
}

void copyBytes(CGCodegen& cg, const Operand& destination, const Operand& source, BC_OFFSET at, uint32_t byteCount)
{
    const BC_OFFSET end = at + byteCount * kByteBits;
    for (Type piece : {Type::DWord, Type::Int, Type::Byte}) {
        for (; end - at >= bitsOf(piece); at += bitsOf(piece)) {
            cg.loadAKKU1(source.part(piece, at));
            cg.transferAKKU1(destination.part(piece, at));
        }
    }
}

void storeConstant(CGCodegen& cg, const Operand& destination, BC_OFFSET at, Constant constant)
{
    cg.loadAKKU1(constant);
    cg.transferAKKU1(destination.part(constant.type, at));
}

void storeBytes(CGCodegen& cg, const Operand& destination, BC_OFFSET at, std::string_view bytes)
{
    while (!bytes.empty()) {
        const Type piece = bytes.size() * kByteBits >= kDwordBits ? Type::DWord : Type::Byte;
        const size_t count = bitsOf(piece) / kByteBits;
        uint32_t value = 0;
        for (const char next : bytes.substr(0, count))
            value = value << kByteBits | static_cast<uint8_t>(next);
        storeConstant(cg, destination, at, {piece, value});
        bytes.remove_prefix(count);
        at += bitsOf(piece);
    }
}

// Where the maximum length of a STRING lies in the own local data, when that is known before run time and nothing but
// the code of this block writes there.
std::optional<BC_OFFSET> fixedMaximumAt(const CGCodegen& cg, const Operand& string)
{
    const Address& address = string.address;
    const bool isFixed = address.region == Region::Local && !address.offset && !address.storage;
    if (!isFixed || !cg.options().optimize || cg.options().debugInfo)
        return std::nullopt;
    return address.dis + kStringMaximumAt;
}

void noteMaximumLength(CGCodegen& cg, const Operand& string)
{
    if (const std::optional<BC_OFFSET> at = fixedMaximumAt(cg, string))
        cg.registers().noteMaximumLength(*at);
}

void storeString(CGCodegen& cg, const Operand& string, std::string_view text)
{
    const uint32_t maximum = maximumLength(string);
    if (text.size() > maximum)
        throw Refusal{CG::ERRORS::Unsupported, Message::StringTooLong, "moveB()"};
    storeConstant(cg, string, kStringMaximumAt, word(maximum << kByteBits | static_cast<uint32_t>(text.size())));
    noteMaximumLength(cg, string);
    storeBytes(cg, string, kStringTextAt, text);
}

void storeLongConstant(CGCodegen& cg, const Operand& destination, const Operand& constant)
{
    if (constant.type == Type::String)
        storeString(cg, destination, constant.bytes);
    else
        storeBytes(cg, destination, 0, constant.bytes);
}

void storeMaximumLength(CGCodegen& cg, const Operand& string)
{
    const std::optional<BC_OFFSET> at = fixedMaximumAt(cg, string);
    if (at && cg.registers().knowsMaximumLength(*at))
        return;
    storeConstant(cg, string, kStringMaximumAt, byte(maximumLength(string)));
    noteMaximumLength(cg, string);
}

void blockMove(CGCodegen& cg, const Operand& destination, const Operand& source)
{
    const Operand sourceAny = cg.scratch(Type::AnyValue);
    const Operand destinationAny = cg.scratch(Type::AnyValue);
    setAnyReference(cg, sourceAny, source, AnyPurpose::BlockMove);
    if (destination.type == Type::String)
        storeMaximumLength(cg, destination);
    setAnyReference(cg, destinationAny, destination, AnyPurpose::BlockMove);
    call_SFC20(cg, sourceAny, destinationAny);
}

void copyString(CGCodegen& cg, const Operand& destination, const Operand& source)
{
    if (isStringParameter(destination)) {
        const Operand stored = inMemory(cg, source);
        cg.loadAKKU1(destination.part(Type::Byte, kStringMaximumAt));
        return moveString(cg, destination, stored);
    }
    if (source.kind == Kind::LongConstant)
        return storeLongConstant(cg, destination, source);
    if (!mustCopyInline(destination, source))
        return blockMove(cg, destination, source);
    if (isStringParameter(source) || maximumLength(source) > maximumLength(destination)) {
        // The copy takes the maximum from ACCU1, also where its store was left out as already done.
        storeMaximumLength(cg, destination);
        cg.loadAKKU1(byte(maximumLength(destination)));
        return moveString(cg, destination, source);
    }
    copyBytes(cg, destination, source, kStringLengthAt, copiedBytes(source) - 1);
}

void moveB(CGCodegen& cg, const Operand& destination, const Operand& source)
{
    if (destination.type == Type::String)
        return copyString(cg, destination, source);
    if (source.kind == Kind::LongConstant)
        return storeLongConstant(cg, destination, source);

    const uint32_t byteCount = copiedBytes(source);
    if (byteCount <= kMaxInlineBytes || mustCopyInline(destination, source))
        copyBytes(cg, destination, source, 0, byteCount);
    else
        blockMove(cg, destination, source);
}

void describe(CGCodegen& cg, const Operand& pointer, const Operand& operand)
{
    observe(cg, operand);
    // Local data are not initialised, and whoever gets the pointer trusts the maximum length.
    const Address& address = operand.address;
    if (operand.type == Type::String && address.region == Region::Local && !address.isView)
        storeMaximumLength(cg, operand);

    if (isAny(pointer.type))
        setAnyReference(cg, pointer, operand, AnyPurpose::Parameter);
    else
        setMemoryReference(cg, pointer, operand);
}

bool goesThroughRegister(const Operand& destination, const Operand& source)
{
    return isScalar(destination.type) && bitsOf(destination.type) == bitsOf(source.type);
}

// A BOOL goes through the RLO; any other value stays in the register that holds it already.
CGREGISTER loadForMove(CGCodegen& cg, const Operand& source)
{
    if (source.type != Type::Bool)
        return cg.load(source);
    cg.loadVKE(source);
    return CGREGISTER::Rlo;
}

void storeFrom(CGCodegen& cg, CGREGISTER reg, const Operand& destination)
{
    if (reg == CGREGISTER::Ar1 || reg == CGREGISTER::Ar2)
        return cg.transferAR(reg, destination);
    if (reg == CGREGISTER::Akku2)
        cg.loadAKKU1(CGREGISTER::Akku2);
    cg.transfer(destination);
}

bool haveSameForm(Type first, Type second)
{
    return first == second || (isAny(first) && isAny(second)) || (isPointer(first) && isPointer(second));
}

} // namespace

void move(CGCodegen& cg, const Operand& destination, const Operand& source)
{
    if (destination.kind == Kind::None || source.kind == Kind::None)
        refuseInstruction("move()");

    const bool isDescriptor = isAny(destination.type) || isPointer(destination.type);
    if (goesThroughRegister(destination, source)) {
        storeFrom(cg, loadForMove(cg, source), destination);
    } else if (haveSameForm(destination.type, source.type) && source.kind != Kind::Nil) {
        moveB(cg, destination, source);
    } else if (isDescriptor) {
        describe(cg, destination, source);
    } else {
        refuse(Message::TypeNotSupported, "move()");
    }
}

// A source that dies here leaves the model of the registers once it is loaded: reaching the destination may take both
// accumulators, and a value that nothing reads again must not be saved for it.
void move(CGCodegen& cg, Instruction& instruction)
{
    Operand& source = instruction.q1;
    if (instruction.z.kind == Kind::None || source.kind == Kind::None || !goesThroughRegister(instruction.z, source))
        return move(cg, instruction.z, source);
    const CGREGISTER holder = loadForMove(cg, source);
    source.release();
    storeFrom(cg, holder, instruction.z);
}

Operand inMemory(CGCodegen& cg, const Operand& operand)
{
    if (operand.kind != Kind::LongConstant)
        return operand;
    Operand stored = cg.scratch(operand.type, storageBits(operand));
    storeLongConstant(cg, stored, operand);
    return stored;
}

void initialiseString(CGCodegen& cg, const Operand& string)
{
    storeString(cg, string, {});
}

void observe(CGCodegen& cg, const Operand& operand)
{
    if (operand.isObserved())
        cg.loadAKKU1OrVKE(operand);
}

} // namespace codegen
