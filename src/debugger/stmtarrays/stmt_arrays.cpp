#include "debugger/stmtarrays/stmt_arrays.h"

#include <new>

namespace {

constexpr int32_t kGrowth = 100;

template <typename Array>
Array* newArray()
{
    return new (std::nothrow) Array(-1, 0, kGrowth);
}

} // namespace

void newArrays(TestStatements** statements, TestOperands** operands, TestVariables** variables, void**, void**)
{
    if (statements)
        *statements = newArray<TestStatements>();
    if (operands)
        *operands = newArray<TestOperands>();
    if (variables)
        *variables = newArray<TestVariables>();
}

void deleteArrays(TestStatements* statements, TestOperands* operands, TestVariables* variables, void**, void**)
{
    delete statements;
    delete operands;
    delete variables;
}
