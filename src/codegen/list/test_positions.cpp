// Writes item indices into the test statements and test operands of the compile context.
#include "codegen/list/test_positions.h"

#include "codegen/error_log.h"
#include "compile/global_data.h"
#include "testinfo/test_operand.h"
#include "testinfo/test_statement.h"

namespace codegen {

void TestPositions::bindStatements(ItemIndex index)
{
    for (uint16_t number : pendingStatements_) {
        TITestStmt* statement = data_.testStatements ? data_.testStatements->find(number) : nullptr;
        if (!statement)
            throw Refusal{CG::ERRORS::InitFailed, Message::NotInitialised, "testInstr()"};
        statement->writeAList(index);
    }
    pendingStatements_.clear();
}

void TestPositions::setTestOpdPosition(uint16_t number, ItemIndex index)
{
    if (number == kNoTestOperand)
        return;
    TITestOpd* operand = data_.testOperands ? data_.testOperands->find(number) : nullptr;
    TITestOpd::resetError();
    if (operand)
        operand->writeAList(index);
    if (!operand || TITestOpd::takeError())
        refuse(Message::TestOperandNotEntered, "setTestOpdPosition");
}

} // namespace codegen
