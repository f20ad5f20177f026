// Finds the instructions that belong to the one at a cursor.
#include "optimizer/editing/searches.h"

namespace optimizer {

// Walks the instruction list from a cursor to find a temporary's creator, the call that a
// parameter belongs to, or a source position. A failed search gives a cursor that tests false, or
// a default position, so callers check before they dereference. searchInstrOfBaseOp repeats the
// creator search, and startOfOperation builds on callBefore.
Cursor searchTMPCreatingInstr(const Cursor& from, uint32_t tmpNo)
{
    BCInstructionListIterator found = from.iterator();
    return BCInstructionList::searchTMPCreatingInstr(from.iterator(), tmpNo, found) ? Cursor(from.list(), found)
                                                                                    : Cursor::nowhere(from.list());
}

Cursor searchInstrOfBaseOp(Cursor from, uint32_t tmpNo)
{
    while (true) {
        const Cursor creator = searchTMPCreatingInstr(from, tmpNo);
        if (creator.is(INSTR_CODE::FbOutputParam))
            return creator;
        if (!creator.is(INSTR_CODE::Reference) && !creator.is(INSTR_CODE::Cast))
            return Cursor::nowhere(from.list());
        // Q1 is the base once it no longer stands for memory. With t1 := Reference x and t2 :=
        // Cast t1, a search for t2 passes the cast and ends at the reference.
        if (!standsForMemory(creator->getQ1Op()))
            return creator;
        tmpNo = asTemporary(creator->getQ1Op())->getTmpNo();
        // Going on before the creator makes every round move backwards, so the loop must end.
        from = creator.previous();
    }
}

Cursor callBefore(Cursor parameter)
{
    while (parameter && !parameter.is(INSTR_CODE::Call))
        --parameter;
    return parameter;
}

Cursor callAfter(Cursor parameter)
{
    const BCOperand* instance = operandOf(parameter->getQ1Op());
    const auto callsInstance = [&](const Cursor& at) {
        const BCOperand* called = at.is(INSTR_CODE::Call) ? operandOf(at->getQ2Op()) : nullptr;
        return called && instance && *called == *instance;
    };
    // Without an instance in Q1 no call matches, and the cursor runs off the end.
    while (parameter && !callsInstance(parameter))
        ++parameter;
    return parameter;
}

Cursor endOfParameters(Cursor from)
{
    for (Cursor next = from.next(); next && (isFunctionParameter(*next) || next.is(INSTR_CODE::TestOperands)); ++next)
        from = next;
    return from;
}

Cursor startOfOperation(Cursor instruction)
{
    const Cursor start = isFunctionParameter(*instruction) ? callBefore(instruction) : instruction;
    // A parameter with no call before it falls back to its own place, so the result can always
    // serve as an insertion point.
    return start ? start : instruction;
}

RGTextPos positionOf(const Cursor& at, const BCInstructionOp& operand)
{
    RGTextPos position;
    return BCInstructionList::searchATextPos(at.iterator(), operand, position) ? position : RGTextPos();
}

RGTextPos positionOf(const Cursor& at)
{
    RGTextPos position;
    return BCInstructionList::searchATextPos(at.iterator(), position) ? position : RGTextPos();
}

} // namespace optimizer
