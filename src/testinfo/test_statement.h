// Test statements: where each statement of the source begins in the block's statement list.
#pragma once

#include "base/error_state.h"
#include "icode/containers/array.h"
#include "testinfo/codes.h"

enum class TestStatementError : uint8_t { None = 0, WriteFailed = 1, EndOfData = 2, NoMemory = 3 };

class TITestStmt : public RGErrorState<TITestStmt, TestStatementError> {
public:
    TITestStmt() { resetError(); }

    TI_CLASSES isA() const { return TI_CLASSES::Statement; }

    void writeTestStmt(uint16_t line, uint8_t column);
    uint16_t readLine() const { return line_; }
    uint8_t readColumn() const { return column_; }

    /// The index of the statement's first item in the statement list.
    void writeAList(uint16_t index) { aList_ = index; }
    uint16_t readAList() const { return aList_; }

    bool operator==(const TITestStmt& other) const;

    void saveIntoFile(std::ostream& out) const;
    static std::unique_ptr<TITestStmt> loadFromFile(std::istream& in);

private:
    uint16_t line_ = 0;
    uint8_t column_ = 0;
    uint16_t aList_ = 0;
};

using TestStatements = RGIArrayAsVector<TITestStmt>;
