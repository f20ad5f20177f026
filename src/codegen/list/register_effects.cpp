// The operations fall into a few groups with the same effect on the registers.
#include "codegen/list/register_effects.h"

#include <algorithm>
#include <bit>

namespace codegen {
namespace {

using enum CGREGISTER;

// An empty logicString means that the operation leaves the state of the string as it was.
struct Effect {
    RegisterSet destroyed = 0;
    std::optional<LogicString> logicString;
};

constexpr RegisterSet bit(CGREGISTER reg)
{
    return registerBit(reg);
}

bool isBitLogic(Operation operation)
{
    // This relies on the enumeration keeping all bit logic between And and XorNot.
    return operation >= Operation::And && operation <= Operation::XorNot;
}

Effect effectOf(const Item& item)
{
    using enum Operation;
    if (isBitLogic(item.operation))
        return {bit(Rlo), LogicString::Open};

    switch (item.operation) {
    case CompareInt:
    case CompareDint:
    case CompareReal:
    case CloseNesting: return {bit(Rlo), LogicString::Open};
    case Set:
    case Clear:
    case JumpIfTrue:
    // The string ends and the old RLO counts as lost, so the appender stores a temporary that only
    // the RLO holds before it adds the jump.
    case JumpIfFalse: return {bit(Rlo), LogicString::Closed};
    case Not: return {bit(Rlo)};
    case Assign:
    case OpenOr:
    case SetCounter:
    case Reset:
    case CountUp:
    case CountDown:
    case StartPulse:
    case StartExtendedPulse:
    case StartOnDelay:
    case StartStoredOnDelay:
    case StartOffDelay:
    // These end the string but keep the RLO, so a temporary held there remains known.
    case BlockEnd: return {0, LogicString::Closed};

    case Load:
    case LoadBcd:
    case LoadDbNumber:
    case LoadDiNumber:
    case Ar1ToAccu:
    case Ar2ToAccu:
    // A load pushes AKKU1 into AKKU2, so what is lost is the old AKKU2. With x in AKKU1 and y in
    // AKKU2, loading z drops y and leaves x in AKKU2.
    case Push: return {bit(Akku2)};
    case LoadAr1:
    case AccuToAr1:
    case AddAr1: return {bit(Ar1)};
    case LoadAr2:
    case AccuToAr2:
    case AddAr2: return {bit(Ar2)};
    case Open: return {bit(item.operandArea == Area::Db ? Db : Di)};
    // After a call the string is Unknown, not Closed, so the appender puts a Clear before the next
    // first check.
    case Call: return {bit(Rlo) | bit(Akku1) | bit(Akku2) | bit(Ar1) | bit(Ar2), LogicString::Unknown};

    case AddInt:
    case SubInt:
    case MulInt:
    case DivInt:
    case AddDint:
    case SubDint:
    case MulDint:
    case DivDint:
    case ModDint:
    case AddReal:
    case SubReal:
    case MulReal:
    case DivReal: return {bit(Akku1) | bit(Akku2)};

    case Transfer:
    case TransferAr1:
    case TransferAr2:
    case SwapArs:
    case SwapAccus:
    case SwapDbs:
    case Save:
    case Jump:
    case JumpIfOverflow:
    case JumpIfZero:
    case JumpIfNotZero:
    case JumpIfNegative:
    // Nothing is lost here: stores only copy, and moveContents follows the exchanges.
    case Parameter: return {};

    // Conversions, functions, word logic, shifts and LOOP.
    default: return {bit(Akku1)};
    }
}

void moveContents(CGRegAdmin& registers, Operation operation)
{
    switch (operation) {
    case Operation::Load:
    case Operation::LoadBcd:
    case Operation::LoadDbNumber:
    case Operation::LoadDiNumber:
    case Operation::SwapAccus: return registers.exchange(Akku1, Akku2);
    // The exchange must come first, or the copy would replace the contents of AKKU1 before they
    // reach AKKU2.
    case Operation::Ar1ToAccu: registers.exchange(Akku1, Akku2); return registers.copy(Ar1, Akku1);
    case Operation::Ar2ToAccu: registers.exchange(Akku1, Akku2); return registers.copy(Ar2, Akku1);
    case Operation::Push: return registers.copy(Akku1, Akku2);
    case Operation::AccuToAr1: return registers.copy(Akku1, Ar1);
    case Operation::AccuToAr2: return registers.copy(Akku1, Ar2);
    case Operation::SwapArs: return registers.exchange(Ar1, Ar2);
    case Operation::SwapDbs: return registers.exchange(Db, Di);
    default: return;
    }
}

bool storesOperand(Operation operation)
{
    using enum Operation;
    return operation == Transfer || operation == TransferAr1 || operation == TransferAr2 || operation == Assign;
}

// A store through an address register may reach any place of the local data, and so may a block that is called.
void forgetOverwrittenMaximums(CGRegAdmin& registers, const Item& item)
{
    if (item.operation == Operation::Call)
        return registers.forgetMaximumLengths();
    if (!storesOperand(item.operation) || item.operandArea == Area::Constant)
        return;
    if (item.addressingMode != Mode::Direct)
        return registers.forgetMaximumLengths();
    // The range starts at a whole byte and covers at least a double word: a bit stored at address
    // 83 forgets the maximums from 80 up to 112.
    const BC_OFFSET firstByte = item.bitAddress / kByteBits * kByteBits;
    if (item.operandArea == Area::Local)
        registers.forgetMaximumLengths(firstByte, firstByte + std::max(bitsOf(item.dataType), kDwordBits));
}

} // namespace

// The appender asks this before it adds an item, while the model still shows what would be lost.
RegisterSet destroyedBy(const Item& item)
{
    return effectOf(item).destroyed;
}

bool combinesWithRlo(const Item& item)
{
    return isBitLogic(item.operation) && !item.firstCheck;
}

// The order matters: the destroyed registers are forgotten first, and only then are the contents
// moved. The other way round, a load would move AKKU1 into AKKU2 and then forget it.
void changeRegister(CGRegAdmin& registers, const Item& item)
{
    const Effect effect = effectOf(item);
    // Each round takes the lowest set bit, whose position is the register's number, and then
    // clears it: 0b0110 forgets register 1, then register 2.
    for (RegisterSet left = effect.destroyed; left != 0; left &= left - 1)
        registers.forget(static_cast<CGREGISTER>(std::countr_zero(left)));
    // A load has just emptied AKKU2, so the exchange leaves AKKU1 unknown.
    moveContents(registers, item.operation);
    forgetOverwrittenMaximums(registers, item);

    registers.logicString = effect.logicString.value_or(registers.logicString);
    // Any item with an operand in a data block counts, not only Open. Other items leave the last
    // register as it was.
    if (item.operandArea == Area::Db || item.operandArea == Area::Di)
        registers.lastDataBlockRegister = item.operandArea == Area::Db ? Db : Di;
}

} // namespace codegen
