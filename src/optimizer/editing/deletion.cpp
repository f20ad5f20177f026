// Deletes an instruction together with the tree of instructions that computed its operands.
//
// One walk backwards collects the tree. The walk gives up at a call's result, and at a temporary that is read or
// written anywhere else; only a complete tree is deleted.
#include "optimizer/editing/test_operands.h"
#include "optimizer/optimizer.h"

#include <algorithm>
#include <vector>

using namespace optimizer;

namespace {

using Temporaries = std::unordered_set<ROTmpNr>;

bool isAmong(const BCInstructionOp* operand, const Temporaries& temporaries)
{
    const BCTMP* temporary = asTemporary(operand);
    return temporary && temporaries.contains(temporary->getTmpNo());
}

/// Adds the temporaries that the instruction reads. False when the instruction must stay, or one of them lives on.
bool addSources(const BCInstruction& instruction, Temporaries& wanted)
{
    if (isFunctionParameter(instruction))
        return false;
    for (const POS_TYPE position : kSources) {
        if (const BCInstructionOp* source = operandAt(instruction, position); hasStatus(source, STATUS_TYPE::LastUse))
            wanted.insert(asTemporary(source)->getTmpNo());
    }
    return std::ranges::all_of(kSources, [&](POS_TYPE position) {
        const BCInstructionOp* source = operandAt(instruction, position);
        return !asTemporary(source) || isAmong(source, wanted);
    });
}

/// The definitions of the wanted temporaries and of their sources, with their test operands, the last one first.
std::optional<std::vector<Cursor>> collectDefinitions(Cursor from, Temporaries wanted)
{
    std::vector<Cursor> tree;
    for (; from && !wanted.empty(); --from) {
        if (isAmong(from->getQ1Op(), wanted) || isAmong(from->getQ2Op(), wanted))
            return std::nullopt;
        const BCTMP* result = asTemporary(from->getZOp());
        if (!isAmong(result, wanted))
            continue;
        wanted.erase(result->getTmpNo());
        if (!hasStatus(result, STATUS_TYPE::Born) || !addSources(*from, wanted))
            return std::nullopt;
        if (hasTestOperands(from))
            tree.push_back(from.next());
        tree.push_back(from);
    }
    return tree;
}

} // namespace

ROOptimizer::DEL_FLAG ROOptimizer::deleteInstr(Cursor& at)
{
    Temporaries sources;
    if (!addSources(*at, sources) || deleteDefinitions(at, at.previous(), std::move(sources)) == DEL_FLAG::Kept)
        return DEL_FLAG::Kept;
    if (hasStatus(at->getZOp(), STATUS_TYPE::Born))
        deletedTemporaries_.insert(asTemporary(at->getZOp())->getTmpNo());
    at.erase();
    return DEL_FLAG::Deleted;
}

ROOptimizer::DEL_FLAG ROOptimizer::deleteInstrRec(Cursor& at, ROTmpNr tmpNo)
{
    return deleteDefinitions(at, at, {tmpNo});
}

ROOptimizer::DEL_FLAG ROOptimizer::deleteDefinitions(Cursor& at, Cursor from, Temporaries wanted)
{
    std::erase_if(wanted, [&](ROTmpNr tmpNo) { return deletedTemporaries_.contains(tmpNo); });
    std::optional<std::vector<Cursor>> tree = collectDefinitions(from, std::move(wanted));
    if (!tree)
        return DEL_FLAG::Kept;
    for (Cursor& definition : *tree) {
        if (const BCTMP* result = asTemporary(definition->getZOp()))
            deletedTemporaries_.insert(result->getTmpNo());
        (definition == at ? at : definition).erase();
    }
    return DEL_FLAG::Deleted;
}
