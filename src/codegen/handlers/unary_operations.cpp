// Operations on one operand, in AKKU1 or in the RLO.
#include "codegen/emitter/ok_check.h"
#include "codegen/handlers/conversions.h"
#include "codegen/handlers/operations.h"

namespace codegen {
namespace {

using enum Operation;

// Time is negated like DInt. A Real returns before the overflow check because only its sign
// changes, while an integer can leave its range: -32768 has no positive counterpart in an Int.
void neg_Instr(CGCodegen& cg, Type type)
{
    if (type == Type::Real)
        return cg.awl(NegateReal);
    if (type != Type::Int && type != Type::DInt && type != Type::Time)
        refuse(Message::TypeNotSupported, "neg_Instr()");
    cg.awl(type == Type::Int ? NegateInt : NegateDint);
    checkOverflow(cg);
}

void not_Instr(CGCodegen& cg, Type type)
{
    switch (type) {
    case Type::Bool: return cg.awl(Not);
    // InvertInt flips 16 bits, so the upper byte must be cleared again: 0x0F becomes 0xFFF0 and
    // then 0xF0.
    case Type::Byte: cg.awl(InvertInt); return cg.awl(AndWord, word(0xFF));
    case Type::Word: return cg.awl(InvertInt);
    default: return cg.awl(InvertDint);
    }
}

void abs_Instr(CGCodegen& cg, Type type)
{
    if (type == Type::Real)
        return cg.awl(Abs);
    if (type != Type::Int && type != Type::DInt)
        refuse(Message::TypeNotSupported, "abs_Instr()");

    const bool isInt = type == Type::Int;
    OkCheck check(cg);
    // The comparison needs the zero in AKKU1 and thus pushes the value into AKKU2. The exchange
    // brings it back and leaves the RLO alone, so the jump still sees the comparison.
    cg.compareWith(isInt ? word(0) : dword(0), Condition::GreaterOrEqual, isInt ? CompareInt : CompareDint);
    cg.awl(SwapAccus);
    check.passIf(JumpIfTrue);
    cg.awl(isInt ? NegateInt : NegateDint);
    // Only the smallest value can fail here: an Int of -32768 overflows when negated.
    if (cg.options().okFlag)
        check.failIf(JumpIfOverflow);
    check.pass();
}

// The rounding yields 32 bits, so its own overflow says enough for a DInt but not for an Int. With
// the OK flag an Int is therefore also compared with both limits: 40000.0 rounds without overflow,
// passes the lower limit and fails at the upper one.
void realToInteger(CGCodegen& cg, Operation rounding, Type result)
{
    cg.awl(rounding);
    if (result != Type::Int || !cg.options().okFlag)
        return checkOverflow(cg);

    OkCheck check(cg);
    check.failIf(JumpIfOverflow);
    cg.compareWith(dword(INT16_MIN), Condition::Less, CompareDint);
    // Each comparison leaves the limit in AKKU1, so the value is fetched back before any jump can
    // leave.
    cg.awl(SwapAccus);
    check.failIf(JumpIfTrue);
    cg.compareWith(dword(INT16_MAX), Condition::LessOrEqual, CompareDint);
    cg.awl(SwapAccus);
    check.passIf(JumpIfTrue);
    check.fail();
}

void bcd_conv_Instr(CGCodegen& cg, Type result, Type source)
{
    static constexpr struct {
        Type source, result;
        Operation operation;
    } kRules[] = {
        {Type::Int, Type::Word, IntToBcd},
        {Type::DInt, Type::DWord, DintToBcd},
        {Type::Word, Type::Int, BcdToInt},
        {Type::DWord, Type::DInt, BcdToDint},
    };
    // Source and result must both match, so Int to DWord is refused.
    for (const auto& rule : kRules)
        if (rule.source == source && rule.result == result)
            return cg.awl(rule.operation);
    refuse(Message::TypeNotSupported, "bcd_conv_Instr()");
}

void function1(CGCodegen& cg, INSTR_CODE code, Type result, Type source)
{
    switch (code) {
    case INSTR_CODE::Neg: return neg_Instr(cg, result);
    // The operand's type decides here, since it also decided whether the value was loaded into the
    // RLO or AKKU1.
    case INSTR_CODE::Not: return not_Instr(cg, source);
    case INSTR_CODE::Abs: return abs_Instr(cg, result);
    case INSTR_CODE::Round: return realToInteger(cg, Round, result);
    case INSTR_CODE::Trunc: return realToInteger(cg, Truncate, result);
    case INSTR_CODE::ConvertBcd: return bcd_conv_Instr(cg, result, source);
    default: refuseInstruction("function1()");
    }
}

Operation trigFunction(INSTR_CODE code)
{
    switch (code) {
    case INSTR_CODE::ArcCos: return Acos;
    case INSTR_CODE::ArcSin: return Asin;
    case INSTR_CODE::ArcTan: return Atan;
    case INSTR_CODE::Cos: return Cos;
    case INSTR_CODE::Exp: return Exp;
    case INSTR_CODE::Ln: return Ln;
    case INSTR_CODE::Sin: return Sin;
    case INSTR_CODE::Sqrt: return Sqrt;
    case INSTR_CODE::Tan: return Tan;
    default: refuseInstruction("trigFunction");
    }
}

} // namespace

void arithmetic1(CGCodegen& cg, Instruction& instruction)
{
    // A conversion gets both operands and returns, so nothing may be loaded or transferred for it
    // here.
    if (instruction.code == INSTR_CODE::Convert)
        return conv_Instr(cg, instruction.z, instruction.q1);

    cg.loadAKKU1OrVKE(instruction.q1);
    // The operand is released once it is loaded, before the operation overwrites its register.
    // Only its type is read afterwards.
    instruction.q1.release();
    function1(cg, instruction.code, instruction.z.type, instruction.q1.type);
    cg.transfer(instruction.z);
}

void trigonometric(CGCodegen& cg, Instruction& instruction)
{
    cg.loadAKKU1(instruction.q1);
    instruction.q1.release();
    cg.awl(trigFunction(instruction.code));
    checkOverflow(cg);
    cg.transferAKKU1(instruction.z);
}

} // namespace codegen
