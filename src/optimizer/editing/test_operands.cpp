// Reads, removes and inserts the TestOperands instruction behind an instruction.
#include "optimizer/editing/test_operands.h"

namespace optimizer {

// Keeps the numbers that the test view needs in a TestOperands instruction directly behind the one
// they describe. Passes take the numbers, change them and put them back, so an instruction never
// collects two such followers.
bool hasTestOperands(const Cursor& instruction)
{
    return instruction.next().is(INSTR_CODE::TestOperands);
}

TestOperands testOperandsOf(const Cursor& instruction)
{
    if (!hasTestOperands(instruction))
        return {};
    const BCInstruction& numbers = *instruction.next();
    return {numberOf(*numbers.getZOp()), numberOf(*numbers.getQ1Op()), numberOf(*numbers.getQ2Op())};
}

TestOperands takeTestOperands(const Cursor& instruction)
{
    // Read first, because erasing the instruction destroys the operands that hold the numbers.
    const TestOperands numbers = testOperandsOf(instruction);
    if (hasTestOperands(instruction))
        instruction.next().erase();
    return numbers;
}

Cursor putTestOperands(const Cursor& instruction, const TestOperands& numbers)
{
    // Equal to the default means that all three are kNoTestOperand.
    if (numbers == TestOperands{})
        return instruction;
    const BCNUM z(numbers.z), q1(numbers.q1), q2(numbers.q2);
    return instruction.insertAfter(makeInstruction(INSTR_CODE::TestOperands, &z, &q1, &q2));
}

} // namespace optimizer
