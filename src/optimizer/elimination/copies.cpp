// Removes moves: x := x disappears, and t := a + b; x := t becomes x := a + b.
//
// The second rule writes the variable earlier than the source says. That is right only if nothing in between can tell,
// and, where the result comes from a call, if the callee cannot: a function writes through the address that it is
// given, and may do so before it has read its inputs. A string is cut to the maximum length of what it is written
// into, so a variable takes the place of a shorter temporary only if that cuts it no later.
#include "optimizer/editing/searches.h"
#include "optimizer/editing/storage.h"
#include "optimizer/editing/test_operands.h"
#include "optimizer/lowering/library_functions.h"
#include "optimizer/optimizer.h"

using namespace optimizer;
using ELIM_FLAG = ROOptimizer::ELIM_FLAG;

namespace {

constexpr uint8_t kLongestString = 254;

uint8_t maximumLengthOf(const BCInstructionOp& string)
{
    const auto* type = dynamic_cast<const RGStringDesc*>(typeOf(string).ptr());
    return type && type->getMaxLen() != 0 ? type->getMaxLen() : kLongestString;
}

bool cutsNoLater(const BCInstructionOp& variable, const BCInstructionOp& temporary)
{
    return variable.getDataType() != RG_DATA_TYPES::String || maximumLengthOf(variable) <= maximumLengthOf(temporary);
}

bool copiesDyingValueIntoVariable(const BCInstruction& move)
{
    const BCInstructionOp* source = move.getQ1Op();
    return isMove(move) && hasStatus(source, STATUS_TYPE::LastUse) && !standsForMemory(source) && !isShown(source) &&
           operandOf(move.getZOp()) && move.getZOp()->getDataType() == source->getDataType() &&
           cutsNoLater(*move.getZOp(), *source);
}

/// Where the temporary that is moved is born, if the variable could as well be written there.
std::optional<Cursor> reachableDefinition(const Cursor& move, const Storage& variable)
{
    const ROTmpNr tmpNo = asTemporary(move->getQ1Op())->getTmpNo();
    for (Cursor at = move.previous(); at && !crossesBasicBlock(at->getInstrCode()); --at) {
        if (isTemporary(at->getZOp(), tmpNo))
            return hasStatus(at->getZOp(), STATUS_TYPE::Born) ? std::optional(at) : std::nullopt;
        if (readsTemporary(*at, tmpNo) || variable.mayBeTouchedBy(at))
            break;
    }
    return std::nullopt;
}

bool isReadableByAnyBlock(OperandClass variable)
{
    return variable == OperandClass::Input || variable == OperandClass::Output || variable == OperandClass::Memory;
}

bool mayPointAnywhere(const BCInstructionOp* actual)
{
    return !isConstant(actual) &&
           (dataTypeOf(actual) == RG_DATA_TYPES::Any || dataTypeOf(actual) == RG_DATA_TYPES::Pointer);
}

bool mayBeAmongActuals(const Cursor& parameter, const Storage& variable)
{
    const Cursor end = endOfParameters(parameter).next();
    for (Cursor at = startOfOperation(parameter); at != end; ++at) {
        if (!isFunctionParameter(*at))
            continue;
        if (mayPointAnywhere(actualOf(*at)) || variable.mayOverlap(Storage(at, actualOf(*at))))
            return true;
    }
    return false;
}

/// Whether the definition can deliver its result straight into the variable.
bool canWrite(const Cursor& definition, const BCInstructionOp& variable, const Storage& storage,
              const ROParConverter& checks)
{
    const auto isLegalOutput = [&](OperandClass formal, RG_DATA_TYPES type) {
        return checks.chkFCParAssign(formal, type, variable.kind(), classOf(&variable)) ==
               ROParConverter::VALID_TYPE::Valid;
    };
    if (definition.is(INSTR_CODE::FcOutputParam)) {
        const BCInstructionOp* formal = definition->getQ1Op();
        return isLegalOutput(classOf(formal), formal->getDataType()) && !isReadableByAnyBlock(classOf(&variable)) &&
               !mayBeAmongActuals(definition, storage);
    }
    if (const LibraryFunction* function = libraryFunctionFor(*definition))
        return isLegalOutput(OperandClass::CalledFcOutput, function->result) && !storage.mayBeTouchedBy(definition);
    return true;
}

} // namespace

ELIM_FLAG ROOptimizer::elimRedundantCopy()
{
    return applyToAll([](Cursor& at) {
        if (!isSelfCopy(*at) || isShown(at->getZOp()) || isShown(at->getQ1Op()))
            return ELIM_FLAG::Unchanged;
        at.erase();
        return ELIM_FLAG::Changed;
    });
}

ELIM_FLAG ROOptimizer::elimTmpCopy()
{
    const ROParConverter checks(debug_, nullptr, nullptr);
    if (!passed(ROParConverter::hasError(), ERRORS::ParameterConversion))
        return ELIM_FLAG::Unchanged;
    return applyToAll([&](Cursor& at) {
        return copiesDyingValueIntoVariable(*at) ? mergeIntoDefinition(at, checks) : ELIM_FLAG::Unchanged;
    });
}

ELIM_FLAG ROOptimizer::mergeIntoDefinition(Cursor& move, const ROParConverter& checks)
{
    const BCInstructionOp& variable = *move->getZOp();
    // A peripheral output cannot be read back, so the test view takes its value from the move.
    if (hasTestInformation() && isShown(&variable) && classOf(&variable) == OperandClass::PeripheralOutput)
        return ELIM_FLAG::Unchanged;
    const Storage storage(move, &variable);
    std::optional<Cursor> definition = reachableDefinition(move, storage);
    if (!definition || !canWrite(*definition, variable, storage, checks))
        return ELIM_FLAG::Unchanged;

    if (definition->is(INSTR_CODE::TmpBorn)) {
        definition->erase();
    } else {
        setOperand(**definition, POS_TYPE::Z, variable);
        if (isShown(&variable))
            updateSuccTOPInstr(*definition, testOperandsOf(move).z, POS_TYPE::Z);
    }
    delSuccTOPInstr(move);
    move.erase();
    return ELIM_FLAG::Changed;
}
