// The searches that go backwards through the instructions of a unit.
#include "icode/instructions/instruction_list.h"

#include <algorithm>
#include <unordered_set>

namespace {

bool createsTemporary(const BCInstruction* instruction, uint32_t tmpNo)
{
    const BCTMP* result = instruction ? asTemporary(instruction->getZOp()) : nullptr;
    return result && result->getTmpNo() == tmpNo && result->getStatus() == STATUS_TYPE::Born;
}

bool formsAddress(const BCInstruction& instruction)
{
    return instruction.getInstrCode() == INSTR_CODE::Cast || instruction.getInstrCode() == INSTR_CODE::Reference;
}

bool takeOwnPosition(const BCInstructionOp& op, RGTextPos& position)
{
    position = op.getTextPos();
    return position.isValid();
}

} // namespace

std::unique_ptr<BCInstructionList> BCInstructionList::iload(std::istream& in, BCode* unit)
{
    return icode::loadNew<BCInstructionList>(in, unit, [] { setError(SequenceError::Full); });
}

bool BCInstructionList::searchTMPCreatingInstr(const BCInstructionListIterator& from, uint32_t tmpNo,
                                               BCInstructionListIterator& found)
{
    for (BCInstructionListIterator at = from; !at.leftEnd(); --at) {
        if (createsTemporary(at.current(), tmpNo)) {
            found = at;
            return true;
        }
    }
    return false;
}

bool BCInstructionList::searchInstrOfBaseOp(const BCInstructionListIterator& from, uint32_t tmpNo,
                                            BCInstructionListIterator& found, BCInstructionOp*& baseOp)
{
    baseOp = nullptr;
    for (BCInstructionListIterator at = from; searchTMPCreatingInstr(at, tmpNo, at); --at) {
        BCInstructionOp* source = at.current()->getQ1Op();
        if (!formsAddress(*at.current()) || !source)
            return false;
        if (source->getRefrFlag() == REFR_VAL::NoRefr) {
            baseOp = source;
            found = at;
            return true;
        }
        if (!source->isTMP())
            return false;
        tmpNo = asTemporary(source)->getTmpNo();
    }
    return false;
}

// Searches depth first, Q1 before Q2, with a stack of its own: the chain of a long expression is as long.
bool BCInstructionList::searchATextPos(const BCInstructionListIterator& at, const BCInstructionOp& op,
                                       RGTextPos& position)
{
    std::vector<std::pair<BCInstructionListIterator, const BCInstructionOp*>> pending{{at, &op}};
    std::unordered_set<const BCInstruction*> visited;
    while (!pending.empty()) {
        auto [creator, candidate] = pending.back();
        pending.pop_back();
        if (takeOwnPosition(*candidate, position))
            return true;

        const BCTMP* temporary = asTemporary(candidate);
        if (!temporary || !searchTMPCreatingInstr(creator, temporary->getTmpNo(), creator))
            continue;
        const BCInstruction* instruction = creator.current();
        if (!visited.insert(instruction).second)
            continue;
        if (takeOwnPosition(*instruction->getZOp(), position))
            return true;
        for (const BCInstructionOp* source : {instruction->getQ2Op(), instruction->getQ1Op()}) {
            if (source)
                pending.emplace_back(creator, source);
        }
    }
    return false;
}

bool BCInstructionList::searchATextPos(const BCInstructionListIterator& at, RGTextPos& position)
{
    const BCInstruction* instruction = at.current();
    if (!instruction)
        return false;
    const BCInstructionOp* ops[] = {instruction->getQ1Op(), instruction->getQ2Op(), instruction->getZOp()};
    return std::ranges::any_of(ops, [&](const BCInstructionOp* op) { return op && takeOwnPosition(*op, position); }) ||
           std::ranges::any_of(ops, [&](const BCInstructionOp* op) { return op && searchATextPos(at, *op, position); });
}
