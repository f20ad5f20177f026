// The factory of the instruction views, and what the operators answer.
#include "optimizer/views/instruction_view.h"

#include <cerrno>

namespace {

using Factory = std::unique_ptr<ROInstruction> (*)(const BCInstruction&);

// Gives the view classes the one signature that the table can store. For a unary instruction Q2 is
// null here, and isUnary later goes by that.
template <typename View>
std::unique_ptr<ROInstruction> makeView(const BCInstruction& instruction)
{
    return std::make_unique<View>(instruction.getZOp(), instruction.getQ1Op(), instruction.getQ2Op());
}

template <typename... Views>
constexpr std::array<Factory, 256> factoriesByCode()
{
    // The braces set every entry to null, and null is what marks a code without an operator view.
    // The 256 entries cover every value of the uint8_t index.
    std::array<Factory, 256> factories{};
    ((factories[static_cast<uint8_t>(Views::kCode)] = makeView<Views>), ...);
    return factories;
}

// Being listed here is what makes a code an operator. A code that is left out gets the base view,
// which does not fold.
constexpr auto kFactories =
    factoriesByCode<ROAndInstr, ROOrInstr, ROXorInstr, RORolInstr, RORorInstr, ROShlInstr, ROShrInstr, ROModInstr,
                    ROAddInstr, ROSubInstr, ROMulInstr, RODivInstr, RONegInstr, RONotInstr, RORndInstr, ROTrncInstr,
                    ROAbsInstr, ROEquInstr, RONeqInstr, ROGeqInstr, ROGrtInstr, ROLeqInstr, ROLssInstr, ROACosInstr,
                    ROASinInstr, ROATanInstr, ROCosInstr, ROExpInstr, ROLnInstr, ROSinInstr, ROSqrtInstr, ROTanInstr>();

bool isOperator(INSTR_CODE code)
{
    return kFactories[static_cast<uint8_t>(code)] != nullptr;
}

OPT_CLASS operatorClass(INSTR_CODE code, const BCInstructionOp* q1)
{
    using enum INSTR_CODE;
    switch (code) {
    case Or: return OPT_CLASS::Or;
    case Xor: return OPT_CLASS::Xor;
    case And: return OPT_CLASS::And;
    case Equal:
    case NotEqual: return OPT_CLASS::Equality;
    case GreaterEqual:
    case Greater:
    case LessEqual:
    case Less: return OPT_CLASS::Order;
    case Add:
    case Sub: return OPT_CLASS::Additive;
    case Mul: return OPT_CLASS::Multiplicative;
    // Integer division loses the remainder and so cannot be regrouped: (7 / 2) * 2 gives 6, but (7
    // * 2) / 2 gives 7.
    case Div: return optimizer::dataTypeOf(q1) == RG_DATA_TYPES::Real ? OPT_CLASS::Multiplicative : OPT_CLASS::None;
    default: return OPT_CLASS::None;
    }
}

// The order comparisons are absent, since a > b with its operands swapped needs another code, b <
// a.
bool commutes(INSTR_CODE code)
{
    using enum INSTR_CODE;
    return code == Add || code == Mul || code == And || code == Or || code == Xor || code == Equal || code == NotEqual;
}

} // namespace

OPT_CLASS ROInstruction::instrClassOf(const BCInstruction& instruction)
{
    const INSTR_CODE code = instruction.getInstrCode();
    return isOperator(code) ? operatorClass(code, instruction.getQ1Op()) : OPT_CLASS::None;
}

bool ROInstruction::isCommutativeOf(const BCInstruction& instruction)
{
    return isOperator(instruction.getInstrCode()) && commutes(instruction.getInstrCode());
}

std::unique_ptr<ROInstruction> ROInstruction::newROInstruction(const BCInstruction& instruction)
{
    const INSTR_CODE code = instruction.getInstrCode();
    if (const Factory factory = kFactories[static_cast<uint8_t>(code)])
        return factory(instruction);
    return std::make_unique<ROInstruction>(code, instruction.getZOp(), instruction.getQ1Op(), instruction.getQ2Op());
}

ROInstruction::ERRORS ROInstruction::getMathError(int code)
{
    // Any other errno value gives None and leaves the error state as it was.
    if (code != static_cast<int>(ERRORS::OutsideDomain))
        return ERRORS::None;
    setError(ERRORS::OutsideDomain);
    return ERRORS::OutsideDomain;
}

namespace optimizer {

OPT_CLASS Operator::instrClass() const
{
    return operatorClass(getInstrCode(), getQ1Op());
}

bool Operator::isCommutative() const
{
    return commutes(getInstrCode());
}

FOLD_FLAG Operator::fold(BCode& code, OwnedOp& result) const
{
    // isUnary is asked first, so that a missing Q2 is not examined. A return here leaves result
    // untouched, whereas after the reset below a fold that fails leaves it empty.
    if (!isConstant(getQ1Op()) || (!isUnary() && !isConstant(getQ2Op())))
        return FOLD_FLAG::NotFolded;
    result.reset();
    const std::optional<Value> q1 = valueOf(*getQ1Op());
    const std::optional<Value> q2 = isUnary() ? std::nullopt : valueOf(*getQ2Op());
    if (!q1 || (!isUnary() && !q2))
        return FOLD_FLAG::NotFolded;

    // The mathematical functions may set errno on failure but do not clear it on success, so an
    // older value could refuse a good fold.
    errno = 0;
    const Evaluation evaluation =
        isUnary() ? evaluateUnary(getInstrCode(), dataTypeOf(getZOp()), *q1) : evaluateBinary(getInstrCode(), *q1, *q2);
    const ERRORS mathError = getMathError(errno);
    if (mathError != ERRORS::None || !evaluation.value) {
        // A domain error takes precedence over the evaluation's own error. getMathError has
        // already set it without a position, and refuse records it again with that of Q1.
        refuse(mathError != ERRORS::None ? mathError : evaluation.error);
        return FOLD_FLAG::NotFolded;
    }
    result = makeConstant(code, *evaluation.value);
    result->setTextPos(getQ1Op()->getTextPos());
    return FOLD_FLAG::Folded;
}

// None arrives when the evaluation gives neither a value nor an error. It and a bad shift count
// leave no entry in refusals().
void Operator::refuse(ERRORS error) const
{
    switch (error) {
    case ERRORS::None:
    case ERRORS::BadShiftCount: break; // the shift is simply left to the controller
    default: recordRefusal(error, getQ1Op()->getTextPos());
    }
}

} // namespace optimizer
