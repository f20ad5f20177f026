// Which test operands stay in the table, and how their links are renumbered.
#include "testinfo/operand_table_compression.h"

#include <gmock/gmock.h>

using enum TI_CLASSES;
using enum TOP_USES;

namespace {

struct Entry {
    TI_CLASSES operandClass;
    TOP_USES use;
    int32_t arr = kNoTestIndex;
    int32_t str = kNoTestIndex;
    uint16_t aList = 1;
    int32_t line = 1;
};

std::unique_ptr<TITestOpd> makeOperand(TI_CLASSES operandClass)
{
    switch (operandClass) {
    case ArrayOperand: return std::make_unique<TIArrOpd>();
    case ConstantOperand: return std::make_unique<TICstOpd>();
    case TemporaryOperand: return std::make_unique<TITmpOpd>();
    case StructOperand: return std::make_unique<TIStrOpd>();
    default: return std::make_unique<TIVarOpd>();
    }
}

void fill(TestOperands& table, const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries) {
        TITestOpd& operand = *table[table.append(makeOperand(entry.operandClass))];
        operand.writeUse(entry.use);
        operand.writeArrIndex(entry.arr);
        operand.writeStrIndex(entry.str);
        operand.writeAList(entry.aList);
        operand.writeGeoInfo(entry.line, 1);
    }
}

std::string flagsOf(const TestOperands& table)
{
    std::string flags;
    for (const TITestOpd* operand : table)
        flags += operand->readVisible() == VISIBLES::Visible ? '1' : '0';
    return flags;
}

TEST(Compression, AccessIsVisibleAsAWholeOrNotAtAll)
{
    const Entry variable{VariableOperand, Variable};
    const Entry arrayOf1{ArrayOperand, Variable, 1};
    const struct {
        const char* what;
        std::vector<Entry> entries;
        const char* flags;
    } cases[] = {
        {"variables", {variable, {VariableOperand, Instance}, {VariableOperand, Index}}, "110"},
        {"no code", {{.operandClass = VariableOperand, .use = Variable, .aList = 0}}, "0"},
        {"no position", {{.operandClass = VariableOperand, .use = Variable, .line = 0}}, "0"},
        {"s.a[3, i + 1].x",
         {{StructOperand, StructRoot, -1, 1},
          {ArrayOperand, Component, 2, 4, 0},
          {ConstantOperand, Index, 3},
          {TemporaryOperand, Index},
          {VariableOperand, Component}},
         "11111"},
        {"path that ends in a structure", {{StructOperand, StructRoot}}, "0"},
        {"no subscript", {{StructOperand, StructRoot, -1, 1}, {ArrayOperand, Component}}, "00"},
        {"subscript without code", {arrayOf1, {.operandClass = TemporaryOperand, .use = Index, .aList = 0}}, "00"},
        {"subscript without position", {arrayOf1, {.operandClass = VariableOperand, .use = Index, .line = 0}}, "00"},
        {"link that leaves the table", {{ArrayOperand, Variable, 7}, {StructOperand, StructRoot, -1, -5}}, "00"},
        {"circle of subscripts", {arrayOf1, {TemporaryOperand, Index, 1}, variable}, "001"},
        {"circle of components", {{StructOperand, StructRoot, -1, 0}}, "0"},
    };
    for (const auto& [what, entries, flags] : cases) {
        TestOperands table;
        fill(table, entries);
        TITOPTabCompr compression(&table);
        compression.markVisibleEntries();
        EXPECT_EQ(flagsOf(table), flags) << what;
        EXPECT_TRUE(compression.compressTOPTable()) << what;
        EXPECT_EQ(table.count(), std::ranges::count(std::string_view(flags), '1')) << what;
        EXPECT_FALSE(TITestOpd::hasError());
    }
}

TEST(Compression, LinksFollowTheirEntries)
{
    for (const int32_t first : {0, 10}) {
        TestOperands table(first - 1, first, 100);
        fill(table, {{ArrayOperand, Variable, first + 3, first + 2},
                     {VariableOperand, Variable},
                     {VariableOperand, Component},
                     {ConstantOperand, Index},
                     {VariableOperand, Variable}});
        table[first + 1]->writeVisible(VISIBLES::Hidden);
        table[first + 4]->writeVisible(VISIBLES::Hidden);

        EXPECT_TRUE(TITOPTabCompr(&table).compressTOPTable());
        EXPECT_EQ(flagsOf(table), "111");
        EXPECT_EQ(table[first]->readArrIndex(), first + 2);
        EXPECT_EQ(table[first]->readStrIndex(), first + 1);
        EXPECT_EQ(table[first + 2]->isA(), ConstantOperand);
    }
}

TEST(Compression, LinkToAHiddenEntryFailsAndChangesNothing)
{
    TestOperands table;
    fill(table, {{VariableOperand, Variable},
                 {ArrayOperand, Variable, 2},
                 {ConstantOperand, Index},
                 {StructOperand, StructRoot, -1, 0}});
    table[0]->writeVisible(VISIBLES::Hidden);
    EXPECT_FALSE(TITOPTabCompr(&table).compressTOPTable());
    EXPECT_EQ(flagsOf(table), "0111");
    EXPECT_EQ(table[1]->readArrIndex(), 2);
}

} // namespace
