// From a code address to its statement, on compiled blocks; and the arrays that hold the statements.
#include "debugger/srcmap/source_position.h"
#include "debugger/stmtarrays/stmt_arrays.h"
#include "suite/compif/alist.h"
#include "suite/compif/blocks.h"
#include "support/message_log.h"
#include "support/test_compiler.h"

namespace test {
namespace {

constexpr std::string_view kBlock = R"(FUNCTION_BLOCK FB10
VAR_INPUT x : INT; END_VAR
VAR_OUTPUT y : INT; END_VAR
BEGIN
  y := x + 1;
  IF x > 5 THEN
      y := 0;
  END_IF;
END_FUNCTION_BLOCK
)";

class SourcePosition : public testing::Test {
protected:
    void SetUp() override
    {
        compiler->put_DebugInfo(VARIANT_TRUE);
        compiler.build(kBlock);
        block = compiler.project.block("FB10");
    }

    /// The offset of the n-th item whose listing line holds the text.
    uint32_t offsetOf(std::string_view text, int occurrence = 0) const
    {
        std::istringstream lines(compiler.listing("FB10"));
        size_t item = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.empty())
                continue;
            ++item;
            if (line.find(text) != std::string::npos && occurrence-- == 0)
                break;
        }
        return offsets().at(item - 1);
    }

    std::vector<uint32_t> offsets() const
    {
        const auto code = compif::readNetwork(block, compif::area::kCode).value();
        uint32_t list = 0;
        EXPECT_EQ(alist_regenerate(code.data(), 0, 0, static_cast<uint32_t>(code.size()), block, &list), 0);
        AlistInfo info;
        alist_info(list, &info);
        std::vector<uint32_t> result;
        for (uint16_t index = 1; index < info.itemCount; ++index) {
            uint32_t offset = 0;
            alist_get_offset(list, index, &offset);
            result.push_back(offset);
        }
        alist_delete(&list);
        return result;
    }

    std::pair<int, int> positionOf(uint32_t address) const
    {
        int line = -7;
        int column = -7;
        const int zero = 0;
        const int result = SAZtoSource(block, address, &zero, &line, &column);
        return result == 0 ? std::pair(line, column) : std::pair(result, line + column);
    }

    TestCompiler compiler;
    HObject block = 0;
};

TEST_F(SourcePosition, AnAddressGivesTheLineAndColumnOfItsStatement)
{
    EXPECT_EQ(positionOf(offsetOf("+I")), std::pair(5, 3));
    EXPECT_EQ(positionOf(offsetOf("+I") + 1), std::pair(5, 3)) << "inside an item";
    EXPECT_EQ(positionOf(offsetOf("T DIW", 1)), std::pair(7, 7));
}

TEST_F(SourcePosition, TheEndAndWhatIsNoBlockHaveNoPosition)
{
    EXPECT_EQ(positionOf(offsetOf("BE")), std::pair(-1, -14)) << "the last statement has nothing behind it";
    EXPECT_EQ(positionOf(0x7000), std::pair(-1, -14));
    int line = 3;
    int column = 4;
    EXPECT_EQ(SAZtoSource(0, 0, nullptr, &line, &column), -1);
    EXPECT_EQ(SAZtoSource(compiler.project.sources, 0, nullptr, &line, &column), -1);
    EXPECT_EQ(std::pair(line, column), std::pair(3, 4));
}

// Test information that does not even tell its length is given up as when memory runs out, and said so.
TEST_F(SourcePosition, UnreadableTestInformationIsGivenUpAsForWantOfMemory)
{
    const uint32_t address = offsetOf("+I");
    ASSERT_EQ(block_open(block, 0, compif::kOpenForWriting), compif::kOk);
    compif::replaceArea(block, compif::area::kTestInfo, "ab");
    block_flush(block, 0);
    block_close(block);
    const MessageLog log;
    EXPECT_EQ(positionOf(address), std::pair(-1, -14));
    EXPECT_EQ(log.numbers(), std::vector{8447});
}

TEST(StatementArrays, AreMadeEmptyAndFreedWithTheirElements)
{
    TestStatements* statements = nullptr;
    TestOperands* operands = nullptr;
    TestVariables* variables = nullptr;
    newArrays(&statements, &operands, &variables, nullptr, nullptr);
    ASSERT_TRUE(statements && operands && variables);
    EXPECT_EQ(statements->count(), 0);
    auto statement = std::make_unique<TITestStmt>();
    statement->writeTestStmt(4, 2);
    EXPECT_EQ(statements->append(std::move(statement)), 0);
    deleteArrays(statements, operands, variables, nullptr, nullptr);
    deleteArrays(nullptr, nullptr, nullptr, nullptr, nullptr);
}

} // namespace
} // namespace test
