// An instruction whose operands the test view shows is followed by a TestOperands instruction with their numbers.
// Whoever moves such an operand moves its number along.
#pragma once

#include "optimizer/editing/cursor.h"

namespace optimizer {

struct TestOperands {
    uint16_t z = kNoTestOperand;
    uint16_t q1 = kNoTestOperand;
    uint16_t q2 = kNoTestOperand;

    uint16_t& operator[](POS_TYPE position) { return position == POS_TYPE::Z ? z : position == POS_TYPE::Q1 ? q1 : q2; }
    bool operator==(const TestOperands&) const = default;
};

bool hasTestOperands(const Cursor& instruction);

/// No numbers when the instruction has no test operands.
TestOperands testOperandsOf(const Cursor& instruction);

/// The same, and they leave the list.
TestOperands takeTestOperands(const Cursor& instruction);

/// Inserts them behind the instruction, unless there is no number. Gives the last instruction of the two.
Cursor putTestOperands(const Cursor& instruction, const TestOperands& numbers);

} // namespace optimizer
