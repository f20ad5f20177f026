// Symbol tables: live lookups by name, and operands behind handles.
#include "suite/compif/symtab.h"
#include "support/test_project.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

// "area sub-kind size number.bit"
std::string lookUp(uint32_t table, std::string_view name)
{
    // The name goes in through the same item that receives the result. copy takes at most
    // kSymbolNameLength characters and adds no closing zero.
    SymbolItem item;
    name.copy(item.name, kSymbolNameLength);
    // Starts at 1 so that a failed lookup is seen to set it to 0; otherwise the second text is
    // returned and the comparison fails.
    uint32_t handle = 1;
    if (symtab_create_item(table, kSymtabLookUpName, &item, &handle) != 0)
        return handle == 0 ? "none" : "a handle without an item";
    // The handle is given back at once, as only the contents of item are needed for the text.
    EXPECT_EQ(symtab_delete_handle(table, &handle), 0);
    return fmt::format("{} {} {} {}.{}", static_cast<int>(item.area), static_cast<int>(item.subKind),
                       static_cast<int>(item.size), item.byteAddress(), item.bitNumber());
}

TEST(SymbolTable, FindsEveryKindOfSymbolThoughMadeLaterAndUnsaved)
{
    const test::TestProject project;
    // The table is made before any symbol exists, so each later hit shows that it reads the
    // project's symbols at the time of the lookup.
    uint32_t table = 0;
    ASSERT_EQ(symtab_create(&table, project.symbols), 0);
    // PIW4, for example, gives area 1, sub-kind 1 for the input side, size 3 for a word and
    // address 4.0; PQD8 differs in sub-kind 2 and size 4. For blocks, timers and counters the
    // number stands in the place of the byte address.
    const std::pair<std::string, std::string> cases[] = {
        {"I3.5", "2 0 1 3.5"},     {"QB1", "3 0 2 1.0"},   {"MD65532", "4 0 4 65532.0"}, {"PIW4", "1 1 3 4.0"},
        {"PQD8", "1 2 4 8.0"},     {"T5", "8 0 0 5.0"},    {"C6", "9 0 0 6.0"},          {"DB7", "5 0 5 7.0"},
        {"FB10", "13 0 5 10.0"},   {"FC2", "12 0 5 2.0"},  {"SFB4", "15 0 5 4.0"},       {"SFC20", "14 0 5 20.0"},
        {"OB100", "18 0 5 100.0"}, {"UDT5", "19 0 5 5.0"}, {"SDB1", "11 0 5 1.0"}};
    for (const auto& [address, expected] : cases) {
        project.addSymbol("Name of " + address, address);
        // The symbol was entered as "Name of", so the lookup must ignore case.
        EXPECT_EQ(lookUp(table, "NAME OF " + address), expected);
    }
    EXPECT_EQ(lookUp(table, "Missing"), "none");
    EXPECT_EQ(lookUp(table, ""), "none");
}

TEST(SymbolTable, LooksThroughItsSetWhileThatIsOpen)
{
    const test::TestProject project;
    project.addSymbol("Outer", "M0.0");
    uint32_t table = 0;
    {
        const objapi::ScopedSet inner;
        objapi::createSymbol(inner.enter(project.symbols), "Inner", "M0.1");
        ASSERT_EQ(symtab_create_oset(&table, inner.enter(project.symbols), inner.handle()), 0);
        // The project's set is made current while the table belongs to the inner one. Finding
        // Inner and not Outer shows that the table's own set decides, not the current one.
        const objapi::CurrentSetGuard outer(project.set());
        EXPECT_EQ(lookUp(table, "Inner"), "4 0 1 0.1");
        EXPECT_EQ(lookUp(table, "Outer"), "none");
    }
    // The inner set is closed and the table handle still works, but lookups now go through the
    // current set, so the two results change places.
    EXPECT_EQ(lookUp(table, "Inner"), "none");
    EXPECT_EQ(lookUp(table, "Outer"), "4 0 1 0.0");
}

TEST(SymbolTable, KeepsOperandsUntilTheyOrTheTableAreDeleted)
{
    uint32_t table = 0;
    // A table without a symbol container finds no names but can still keep operands.
    ASSERT_EQ(symtab_create(&table, 0), 0);
    EXPECT_EQ(lookUp(table, "Start"), "none");

    // The constant uses all 32 bits, so a number cut to 16 bits or changed in sign would show.
    SymbolItem constant{.area = SymbolArea::Constant, .size = SymbolSize::DoubleWord, .number = 0xDEADBEEF};
    SymbolItem block{.dataBlock = 7, .area = SymbolArea::DataBlock};
    uint32_t first = 0;
    uint32_t second = 0;
    ASSERT_EQ(symtab_create_item(table, kSymtabEnterOperand, &constant, &first), 0);
    ASSERT_EQ(symtab_create_item(table, kSymtabEnterOperand, &block, &second), 0);
    SymbolItem item;
    ASSERT_EQ(symtab_info_item(table, first, &item), 0);
    EXPECT_EQ(item.number, 0xDEADBEEF);

    // The call receives the handle by address, so its value is kept here to try it again
    // afterwards.
    const uint32_t released = first;
    EXPECT_EQ(symtab_delete_handle(table, &first), 0);
    EXPECT_NE(symtab_info_item(table, released, &item), 0);
    // Deleting one operand must not disturb or renumber the others.
    ASSERT_EQ(symtab_info_item(table, second, &item), 0);
    EXPECT_EQ(item.dataBlock, 7);

    const uint32_t deleted = table;
    EXPECT_EQ(symtab_delete(&table), 0);
    EXPECT_EQ(table, 0u);
    // Handles that are zero, out of range or already deleted must give an error status instead of
    // being followed.
    for (const uint32_t handle : {0u, ~0u, deleted})
        EXPECT_NE(symtab_info_item(handle, second, &item), 0);
}

} // namespace
