// Test statements and their stream form.
#include "testinfo/test_statement.h"

#include "icode/stream_fields.h"

#include <new>

void TITestStmt::writeTestStmt(uint16_t line, uint8_t column)
{
    line_ = line;
    column_ = column;
}

bool TITestStmt::operator==(const TITestStmt& other) const
{
    return line_ == other.line_ && column_ == other.column_ && aList_ == other.aList_;
}

void TITestStmt::saveIntoFile(std::ostream& out) const
{
    // The order of the fields must match loadFromFile, as nothing in the stream names them.
    if (!icode::writeFields(out, line_, column_, aList_))
        setError(TestStatementError::WriteFailed);
}

std::unique_ptr<TITestStmt> TITestStmt::loadFromFile(std::istream& in)
{
    // This form of new gives null instead of throwing, so a lack of memory can be reported through
    // the error state.
    auto statement = std::unique_ptr<TITestStmt>(new (std::nothrow) TITestStmt);
    if (!statement) {
        setError(TestStatementError::NoMemory);
        return nullptr;
    }
    // If the data ends early, the partly read statement is freed on return and the caller gets
    // null.
    if (icode::readFields(in, statement->line_, statement->column_, statement->aList_))
        return statement;
    setError(TestStatementError::EndOfData);
    return nullptr;
}
