// Which memory an operand stands for, as far as is known while compiling. A pass asks before it moves a read or a
// write past another instruction.
#pragma once

#include "optimizer/editing/cursor.h"

namespace optimizer {

class Storage {
public:
    /// Of an operand of the instruction at the cursor. Constants and temporaries that hold a value have none.
    Storage(const Cursor& at, const BCInstructionOp* operand);

    bool exists() const { return area_ != OperandClass::None || isUnknown_; }

    /// False only when the two certainly have no bit in common.
    bool mayOverlap(const Storage& other) const;

    bool mayBeWrittenBy(const Cursor& instruction) const;
    bool mayBeTouchedBy(const Cursor& instruction) const;

private:
    void takeBase(const BCInstructionOp& base);
    bool mayBeReachedThrough(const Storage& other) const;

    OperandClass area_ = OperandClass::None;
    const BCOperand* variable_ = nullptr; ///< null: anywhere in the area
    bool isUnknown_ = false;
};

} // namespace optimizer
