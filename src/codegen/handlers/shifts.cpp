// Shifts and rotations. The machine takes the value in AKKU1 and the count in AKKU2. Whenever the count needs work
// of its own, the value waits in AR1.
//
// With the OK flag a negative count clears OK and is then used as it is without the flag, so that the value never
// depends on the option.
#include "codegen/emitter/ok_check.h"
#include "codegen/handlers/conversions.h"
#include "codegen/handlers/operations.h"

namespace codegen {
namespace {

using enum Operation;

struct ShiftRule {
    INSTR_CODE code;
    const char* name;
    Operation forDword;
    Operation forNarrow;
    bool rotates;
};

constexpr ShiftRule kRules[] = {
    {INSTR_CODE::ShiftLeft, "shl_Instr", ShiftLeftDword, ShiftLeftWord, false},
    {INSTR_CODE::ShiftRight, "shr_Instr", ShiftRightDword, ShiftRightWord, false},
    {INSTR_CODE::RotateLeft, "rol_Instr", RotateLeft, ShiftLeftDword, true},
    {INSTR_CODE::RotateRight, "ror_Instr", RotateRight, RotateRight, true},
};

const ShiftRule& ruleFor(INSTR_CODE code)
{
    for (const ShiftRule& rule : kRules)
        if (rule.code == code)
            return rule;
    refuseInstruction("bitarithmetic");
}

class Shift {
public:
    Shift(CGCodegen& cg, const ShiftRule& rule, Type valueType, Type countType)
        : cg_(cg), check_(cg), rule_(rule), width_(bitsOf(valueType)),
          compareCount_(countType == Type::DInt ? CompareDint : CompareInt)
    {
    }

    void byConstant(uint32_t count)
    {
        cg_.awl(rule_.forDword, byte(count));
        if (cg_.options().okFlag && static_cast<int32_t>(count) < 0) {
            warn(Message::NegativeShiftCount, rule_.name);
            cg_.resetOkFlag();
        }
    }

    void byAkku2()
    {
        if (width_ == kDwordBits)
            shiftDword();
        else if (rule_.rotates)
            rotateNarrow();
        else
            shiftNarrow();
    }

private:
    // Parks the value and brings the count into AKKU1.
    void fetchCount()
    {
        cg_.awl({AccuToAr1, SwapAccus});
        if (!cg_.options().okFlag)
            return;
        cg_.compareWith(dword(0), Condition::Less, compareCount_);
        OkCheck negative(cg_);
        negative.passIf(JumpIfFalse);
        negative.fail();
        cg_.awl(SwapAccus);
    }

    void maskToWidth() { cg_.awl(AndDword, dword((1U << width_) - 1)); }

    void shiftDword()
    {
        if (cg_.options().okFlag) {
            fetchCount();
            cg_.awl(Ar1ToAccu);
        }
        cg_.awl(rule_.forDword);
        check_.pass();
    }

    void shiftNarrow()
    {
        const Label allOut = cg_.newLabel();
        fetchCount();
        cg_.compareWith(dword(width_), Condition::GreaterOrEqual, compareCount_);
        cg_.jumpLabel(allOut, JumpIfTrue);
        cg_.awl({SwapAccus, Ar1ToAccu, rule_.forNarrow});
        check_.passIf(Jump);
        cg_.label(allOut);
        cg_.loadAKKU1(dword(0));
        check_.pass();
        if (rule_.code == INSTR_CODE::ShiftLeft)
            maskToWidth();
    }

    // Moves the value within 32 bits, and then ORs the bits that have left its width back in at the other end.
    // Both operands are masked first, since their high words may hold anything.
    void rotateNarrow()
    {
        const Label unchanged = cg_.newLabel();
        maskToWidth();
        fetchCount();
        cg_.awl(AndDword, dword(0xFFFF));
        cg_.loadAKKU1(dword(width_));
        cg_.awl(ModDint);
        cg_.compareWith(dword(0), Condition::Equal, CompareDint);
        cg_.jumpLabel(unchanged, JumpIfTrue);

        cg_.awl({SwapAccus, Ar1ToAccu, rule_.forNarrow, AccuToAr1});
        cg_.loadAKKU1(dword(rule_.code == INSTR_CODE::RotateLeft ? width_ : kDwordBits - width_));
        cg_.awl({SwapAccus, ShiftRightDword, Ar1ToAccu, OrDword});
        check_.passIf(Jump);
        cg_.label(unchanged);
        cg_.awl(Ar1ToAccu);
        check_.pass();
        maskToWidth();
    }

    CGCodegen& cg_;
    OkCheck check_;
    const ShiftRule& rule_;
    BC_OFFSET width_;
    Operation compareCount_;
};

void loadValue(CGCodegen& cg, Operand& value, Keep keep)
{
    if (value.type == Type::Bool)
        cg.loadVKE(value, keep);
    else
        cg.loadAKKU1(value, keep);
    value.release();
    if (value.type == Type::Bool)
        rloToAKKU1(cg, Type::Byte);
}

} // namespace

void bitarithmetic(CGCodegen& cg, Instruction& instruction)
{
    Operand& value = instruction.q1;
    Operand& count = instruction.q2;
    Shift shift(cg, ruleFor(instruction.code), value.type, count.type);

    if (count.kind == Operand::Kind::Constant && bitsOf(value.type) == kDwordBits) {
        loadValue(cg, value, Keep::Nothing);
        shift.byConstant(count.value);
    } else {
        cg.loadAKKU1(count);
        count.release();
        loadValue(cg, value, Keep::Akku1);
        shift.byAkku2();
    }
    if (instruction.z.type == Type::Bool)
        cg.compareWith(dword(0), Condition::NotEqual, CompareDint);
    cg.transfer(instruction.z);
}

} // namespace codegen
