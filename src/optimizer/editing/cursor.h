// A place in an instruction list, with the edits that the passes make there.
#pragma once

#include "icode/instructions/instruction_list.h"
#include "optimizer/editing/instructions.h"

namespace optimizer {

/// Stands on an instruction or on one of the two ends. It survives every edit but the removal of its own instruction
/// through another cursor.
class Cursor {
public:
    Cursor(BCInstructionList& list, const BCInstructionListIterator& iterator) : list_(&list), iterator_(iterator) {}

    static Cursor first(BCInstructionList& list) { return {list, BCInstructionListIterator(list)}; }
    static Cursor nowhere(BCInstructionList& list) { return first(list).previous(); }

    explicit operator bool() const { return iterator_.current() != nullptr; }
    BCInstruction& operator*() const { return *iterator_.current(); }
    BCInstruction* operator->() const { return iterator_.current(); }
    bool is(INSTR_CODE code) const { return *this && (*this)->getInstrCode() == code; }
    bool operator==(const Cursor&) const = default;

    Cursor& operator++()
    {
        ++iterator_;
        return *this;
    }

    Cursor& operator--()
    {
        --iterator_;
        return *this;
    }

    Cursor next() const { return ++Cursor(*this); }
    Cursor previous() const { return --Cursor(*this); }

    /// Both give the place of the new instruction.
    Cursor insertAfter(std::unique_ptr<BCInstruction> instruction) const
    {
        BCInstructionListIterator at = iterator_;
        list_->putActRight(at, std::move(instruction));
        return next();
    }

    Cursor insertBefore(std::unique_ptr<BCInstruction> instruction) const
    {
        return previous().insertAfter(std::move(instruction));
    }

    void replace(std::unique_ptr<BCInstruction> instruction) const { **this = std::move(*instruction); }

    /// Takes the instruction out and steps back, so that a walk goes on with the one that followed it.
    std::unique_ptr<BCInstruction> erase()
    {
        --iterator_;
        return list_->getActRight(iterator_);
    }

    BCInstructionList& list() const { return *list_; }
    const BCInstructionListIterator& iterator() const { return iterator_; }

private:
    BCInstructionList* list_;
    BCInstructionListIterator iterator_;
};

} // namespace optimizer
