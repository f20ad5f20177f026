// Looks for references whose offset is a known value below zero.
//
// Without test information such an offset has folded to a constant. With it, the offset may still be arithmetic that
// the code computes: a shown index keeps its folded value in its temporary, and x - x or x * 0 stay for the test view.
// So the offset is followed back through the temporaries that compute it, within its basic block, and worked out the
// way the folds would. Every option set then refuses the same references.
#include "optimizer/lowering/instr_checker.h"

#include "icode/bcode.h"
#include "optimizer/editing/searches.h"
#include "optimizer/elimination/rules.h"
#include "optimizer/folding/conversion.h"
#include "optimizer/folding/evaluation.h"
#include "optimizer/folding/value.h"

using optimizer::Cursor;
using optimizer::Value;

namespace {

using Known = std::optional<Value>;

/// Deeper arithmetic than an offset ever has is taken for unknown.
constexpr int kMaxDepth = 64;

Known integerOf(std::optional<Value> value)
{
    return value && optimizer::isInteger(value->type) ? value : std::nullopt;
}

/// The write that gives the temporary the value `user` reads, when it is the first one and control cannot pass
/// between the two.
Cursor soleDefinition(const Cursor& user, uint32_t tmpNo)
{
    for (Cursor at = user.previous(); at; --at) {
        if (optimizer::crossesBasicBlock(at->getInstrCode()))
            break;
        if (optimizer::isTemporary(at->getZOp(), tmpNo))
            return optimizer::hasStatus(at->getZOp(), STATUS_TYPE::Born) ? at : Cursor::nowhere(user.list());
    }
    return Cursor::nowhere(user.list());
}

Known resultOf(const Cursor& definition, int depth);

Known valueAt(const Cursor& user, const BCInstructionOp* operand, int depth)
{
    if (optimizer::isConstant(operand))
        return integerOf(optimizer::valueOf(*operand));
    const BCTMP* temporary = asTemporary(operand);
    if (!temporary || optimizer::standsForMemory(operand) || depth == kMaxDepth)
        return std::nullopt;
    const Cursor definition = soleDefinition(user, temporary->getTmpNo());
    return definition ? resultOf(definition, depth + 1) : std::nullopt;
}

/// What the identities of the elimination make of an operation, whatever its unknown operand holds.
Known fixedResult(const BCInstruction& operation, RG_DATA_TYPES type, const Known& left, const Known& right)
{
    using optimizer::EliminationRules;
    using OCC_TYPE = EliminationRules::OCC_TYPE;
    const INSTR_CODE code = operation.getInstrCode();
    std::optional<RES_TYPE> rule;
    if (*operation.getQ1Op() == *operation.getQ2Op())
        rule = EliminationRules::equalOperandsResult(code, operation.getQ1Op()->getDataType());
    if (!rule && right)
        rule = EliminationRules::neutralResultOf(code, OCC_TYPE::Q2, *right);
    if (!rule && left)
        rule = EliminationRules::neutralResultOf(code, OCC_TYPE::Q1, *left);
    if (!rule)
        return std::nullopt;
    switch (*rule) {
    case RES_TYPE::Zero: return Value::ofNumber(type, 0);
    case RES_TYPE::One: return Value::ofNumber(type, 1);
    case RES_TYPE::Q1: return left;
    default: return right;
    }
}

Known resultOf(const Cursor& definition, int depth)
{
    using enum INSTR_CODE;
    const BCInstruction& instruction = *definition;
    const INSTR_CODE code = instruction.getInstrCode();
    const RG_DATA_TYPES type = instruction.getZOp()->getDataType();
    if (!optimizer::isInteger(type))
        return std::nullopt;
    const Known left = valueAt(definition, instruction.getQ1Op(), depth);
    if (code == Move)
        return left;
    if (code == Convert) {
        const auto conversion = left ? optimizer::convert(*left, type) : std::nullopt;
        return conversion && conversion->fits ? Known(conversion->value) : std::nullopt;
    }
    if (code == Neg || code == Abs)
        return left ? integerOf(optimizer::evaluateUnary(code, type, *left).value) : std::nullopt;
    if (code != Add && code != Sub && code != Mul && code != Div && code != Mod)
        return std::nullopt;
    const Known right = valueAt(definition, instruction.getQ2Op(), depth);
    if (const Known fixed = fixedResult(instruction, type, left, right))
        return fixed;
    return left && right ? integerOf(optimizer::evaluateBinary(code, *left, *right).value) : std::nullopt;
}

bool hasNegativeOffset(const Cursor& at)
{
    if (!at.is(INSTR_CODE::Reference))
        return false;
    const Known offset = valueAt(at, at->getQ2Op(), 0);
    return offset && offset->integer < 0;
}

} // namespace

void ROInstrChecker::checkInstrs() const
{
    for (Cursor at = Cursor::first(code_->getInstrList()); at; ++at) {
        if (!hasNegativeOffset(at))
            continue;
        const RGTextPos position = optimizer::positionOf(at);
        setError(ERRORS::NegativeOffset, position);
        negativeOffsets_.push_back(position);
    }
}
