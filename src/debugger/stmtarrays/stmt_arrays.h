// The three arrays that hold the test information of one block, made and freed in one library whichever fills them.
#pragma once

#include "testinfo/test_operand.h"
#include "testinfo/test_statement.h"
#include "testinfo/test_variable.h"

/// Owning arrays from index 0 that grow by 100. One whose object cannot be had is null. The last two are not used.
void newArrays(TestStatements** statements, TestOperands** operands, TestVariables** variables, void**, void**);

/// Frees each array that is not null, with all its elements. The last two are not used.
void deleteArrays(TestStatements* statements, TestOperands* operands, TestVariables* variables, void**, void**);

/// The three arrays for a scope.
struct TestArrays {
    TestArrays() { newArrays(&statements, &operands, &variables, nullptr, nullptr); }
    TestArrays(const TestArrays&) = delete;
    TestArrays& operator=(const TestArrays&) = delete;
    ~TestArrays() { deleteArrays(statements, operands, variables, nullptr, nullptr); }

    TestStatements* statements = nullptr;
    TestOperands* operands = nullptr;
    TestVariables* variables = nullptr;
};
