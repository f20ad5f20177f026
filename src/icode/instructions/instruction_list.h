// The instructions of a unit in program order, and the searches that go backwards through them.
#pragma once

#include "icode/containers/sequence.h"
#include "icode/instructions/instruction.h"

using BCInstructionListIterator = RGISequenceIterator<BCInstruction>;

class BCInstructionList final : public RGIPSequence<BCInstruction, BCode> {
public:
    /// The unit's types, constants and operands must be loaded already.
    static std::unique_ptr<BCInstructionList> iload(std::istream& in, BCode* unit);

    /// Finds the instruction in whose Z the temporary is born, at `from` or left of it.
    static bool searchTMPCreatingInstr(const BCInstructionListIterator& from, uint32_t tmpNo,
                                       BCInstructionListIterator& found);

    /// Follows a temporary back through casts and references, to the first Q1 that does not itself refer to memory.
    static bool searchInstrOfBaseOp(const BCInstructionListIterator& from, uint32_t tmpNo,
                                    BCInstructionListIterator& found, BCInstructionOp*& baseOp);

    /// A source position for a message about an operand: its own, or one from the instructions that compute it.
    static bool searchATextPos(const BCInstructionListIterator& at, const BCInstructionOp& op, RGTextPos& position);
    /// The same for a whole instruction.
    static bool searchATextPos(const BCInstructionListIterator& at, RGTextPos& position);
};
