// Every operator, on every pair of concrete types that the type-check table admits, compiles to code.
#include "frontend/types/type_check_table.h"
#include "host/modules.h"
#include "support/test_compiler.h"

#include <fmt/format.h>

namespace test {
namespace {

using frontend::Operator;
using frontend::TypeCode;
using enum RG_DATA_TYPES;

struct Spelling {
    TypeCode type;
    const char* declaration;
};

const Spelling kConcreteTypes[] = {
    {Bool, "BOOL"},     {Byte, "BYTE"},         {Word, "WORD"},      {DWord, "DWORD"},   {Char, "CHAR"},
    {Int, "INT"},       {DInt, "DINT"},         {Real, "REAL"},      {Time, "TIME"},     {Date, "DATE"},
    {TimeOfDay, "TOD"}, {String, "STRING[20]"}, {DateAndTime, "DT"}, {JvTime, "JVTIME"},
};

struct OperatorText {
    Operator op;
    const char* text;
};

const OperatorText kBinaryOperators[] = {
    {Operator::Or, "OR"},          {Operator::Xor, "XOR"},   {Operator::And, "AND"},
    {Operator::NotEqual, "<>"},    {Operator::Equal, "="},   {Operator::Less, "<"},
    {Operator::LessOrEqual, "<="}, {Operator::Greater, ">"}, {Operator::GreaterOrEqual, ">="},
    {Operator::Subtract, "-"},     {Operator::Add, "+"},     {Operator::IntegerDivide, "DIV"},
    {Operator::Modulo, "MOD"},     {Operator::Divide, "/"},  {Operator::Multiply, "*"},
    {Operator::Power, "**"},
};

const OperatorText kUnaryOperators[] = {{Operator::Not, "NOT"}, {Operator::Negate, "-"}};

const char* declarationOf(TypeCode type)
{
    for (const Spelling& spelling : kConcreteTypes) {
        if (spelling.type == type)
            return spelling.declaration;
    }
    return nullptr;
}

class TypePairs : public testing::Test {
protected:
    TypePairs()
    {
        table.rcReadTypeCheckTable(
            host::fileOfModuleAt(reinterpret_cast<const void*>(&frontend::rcOperatorIndex)).remove_filename().string());
    }

    static bool isAdmitted(TypeCode result) { return result != Void && result != Erroneous; }

    // Fails with the messages when the block does not compile, or compiles to no code.
    void expectCode(const std::string& variables, const std::string& statement)
    {
        SCOPED_TRACE(statement);
        ++compiled;
        const HRESULT result = compiler.compile(cycleBlock(variables, statement));
        ASSERT_EQ(result, S_OK) << compiler.log->text();
        EXPECT_FALSE(compiler.listing("OB1").empty());
    }

    uint16_t errorCount = 0;
    frontend::Diagnostics diagnostics{errorCount, 0};
    frontend::TypeCheckTable table{diagnostics};
    TestCompiler compiler;
    int compiled = 0;
};

TEST_F(TypePairs, EveryAdmittedBinaryOperationCompiles)
{
    for (const auto& [op, text] : kBinaryOperators) {
        for (const Spelling& left : kConcreteTypes) {
            for (const Spelling& right : kConcreteTypes) {
                const TypeCode result = table.binaryResult(op, left.type, right.type);
                if (!isAdmitted(result) || !declarationOf(result))
                    continue;
                expectCode(
                    fmt::format("a : {}; b : {}; r : {};", left.declaration, right.declaration, declarationOf(result)),
                    fmt::format("r := a {} b;", text));
            }
        }
    }
    EXPECT_GT(compiled, 0) << "the table admits nothing";
}

TEST_F(TypePairs, EveryAdmittedUnaryOperationCompiles)
{
    for (const auto& [op, text] : kUnaryOperators) {
        for (const Spelling& operand : kConcreteTypes) {
            const TypeCode result = table.unaryResult(op, operand.type);
            if (isAdmitted(result) && declarationOf(result))
                expectCode(fmt::format("a : {}; r : {};", operand.declaration, declarationOf(result)),
                           fmt::format("r := {} a;", text));
        }
    }
    EXPECT_GT(compiled, 0);
}

TEST_F(TypePairs, EveryAdmittedAssignmentCompiles)
{
    for (const Spelling& target : kConcreteTypes) {
        for (const Spelling& source : kConcreteTypes) {
            if (table.allowsAssignment(target.type, source.type))
                expectCode(fmt::format("a : {}; r : {};", source.declaration, target.declaration), "r := a;");
        }
    }
    EXPECT_GT(compiled, 0);
}

} // namespace
} // namespace test
