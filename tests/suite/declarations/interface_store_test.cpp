// Interfaces on their way through the block store: from one block's compile to another's, and their stamps.
#include "declarations_fixture.h"

#include "blockstore/blockstore.h"

#include <fmt/format.h>

namespace {

using blockstore::BlockKind;
using objapi::attribute::kCodeStamp;
using objapi::attribute::kInterfaceStamp;

// One compile of a block, a second after the previous one.
class Compile {
public:
    // Opens in the order global state, database, block, and the destructor closes in reverse. The
    // clock moves first, so whatever this compile stamps is later than anything stored before.
    Compile(const test::TestProject& project, host::ManualClock& clock, BlockKind kind, uint16_t number)
    {
        clock.advance(1000);
        rg_d_init_global(objapi::identityOf(project.symbols), host::localTime());
        EXPECT_EQ(rg_d_open_database3(project.blocks, 3, 0, 2, &database, {}, {}, {}, {}, nullptr, true, nullptr), 0);
        EXPECT_EQ(rg_d_open_bst(database, kind, "", number, blockstore::kCreate, &source), 0);
    }

    ~Compile()
    {
        // A block that store has closed must not be closed twice, so this relies on the close
        // clearing the pointer. One still open is discarded, which leaves the project as it was.
        if (source)
            rg_d_close_bst2(&source, blockstore::kDiscard, true);
        rg_d_close_database(&database);
        rg_d_exit_global();
    }

    rg_d_base_desc* database = nullptr;
    rg_d_bst_desc* source = nullptr;
};

class InterfaceStore : public test::DeclarationsFixture {
protected:
    // Writes the interface to block 10 and commits it, so each call replaces the one before. If
    // writing fails, the status is returned and the destructor of Compile discards the block.
    int32_t store(const std::string& interface, BlockKind kind = BlockKind::Fb)
    {
        Compile compile(project, clock, kind, 10);
        // The parser is given the block under compile along with the text.
        uint32_t list = listOf(interface, compile.source->blockObject);
        const int32_t status = rg_d_write_vars_to_ssb(compile.database, compile.source, 0, list);
        // Released before the status is looked at, so that both ways out free it.
        vars_delete(&list);
        return status != 0 ? status : rg_d_close_bst2(&compile.source, blockstore::kCommit, true);
    }

    // Compile has moved the clock on, so an interface stamp equal to the present time was set by
    // this call, and a kept one is at least a second older. The code stamp must be new in either
    // case.
    bool renewsInterfaceStamp(const std::string& interface)
    {
        EXPECT_EQ(store(interface), 0);
        EXPECT_EQ(stampOf("FB10", kCodeStamp), host::makeTimeStamp());
        return stampOf("FB10", kInterfaceStamp) == host::makeTimeStamp();
    }

    host::ManualClock clock;
};

TEST_F(InterfaceStore, ALongInterfaceIsReadFromAnotherBlocksCompile)
{
    std::string text = "VAR_INPUT\n";
    for (int index = 0; index < 4000; ++index)
        text += fmt::format("  input{0} : INT := {0}; //number {0}\n", index);
    text += "END_VAR\n";
    ASSERT_GT(text.size(), 2 * 64000u);
    ASSERT_EQ(store(text), 0);

    // The first compile has ended, so the interface can only come from the store.
    const Compile caller(project, clock, BlockKind::Ob, 1);
    uint32_t list = 0;
    RG_D_OBJ_ID id;
    ASSERT_EQ(rg_d_read_ssb_to_vars(caller.database, BlockKind::Fb, 10, &list, id), 0);
    // Compares names, types, positions, values and comments with those of the same text parsed
    // afresh.
    EXPECT_EQ(test::itemsOf(list), test::itemsOf(listOf(text)));
}

TEST_F(InterfaceStore, TheStampFollowsWhatDecidesTheImage)
{
    ASSERT_EQ(compile("TYPE UDT1 STRUCT x : INT; END_STRUCT END_TYPE"), "");
    ASSERT_EQ(compile("TYPE UDT2 STRUCT inner : UDT1; END_STRUCT END_TYPE"), "");
    EXPECT_TRUE(renewsInterfaceStamp("VAR u : UDT2; i : INT; END_VAR"));
    // An attribute, a comment, a written-out default of 0 and a temporary variable leave the image
    // as it was, so the stamp stays.
    EXPECT_FALSE(
        renewsInterfaceStamp("VAR u : UDT2; i {a := 'b'} : INT := 0; //new\nEND_VAR VAR_TEMP t : INT; END_VAR"));

    // The order matters, because each text is compared with the one stored just before it: first
    // another value, then another name, type, section, and so on.
    for (const char* changed : {"VAR u : UDT2; i : INT := 1; END_VAR", "VAR u : UDT2; j : INT := 1; END_VAR",
                                "VAR u : UDT2; j : WORD := 1; END_VAR", "VAR_INPUT u : UDT2; j : WORD := 1; END_VAR",
                                "VAR a : ARRAY[1..2] OF INT; END_VAR", "VAR a : ARRAY[0..1] OF INT; END_VAR",
                                "VAR a : ARRAY[0..1] OF INT := 0, 1; END_VAR", "VAR u : UDT2; END_VAR"})
        EXPECT_TRUE(renewsInterfaceStamp(changed)) << changed;

    // Only the innermost type changes. The block's text equals the last one above and UDT2 is not
    // compiled again, so the new stamp shows that nested types are followed down to their values.
    ASSERT_EQ(compile("TYPE UDT1 STRUCT x : INT := 1; END_STRUCT END_TYPE"), "");
    EXPECT_TRUE(renewsInterfaceStamp("VAR u : UDT2; END_VAR"));
}

TEST_F(InterfaceStore, AnInstanceDataBlockBelongsToItsFunctionBlock)
{
    ASSERT_EQ(store("VAR_INPUT a : BOOL; b : BOOL; c : INT := 5; END_VAR VAR_OUTPUT d : BOOL; END_VAR "
                    "VAR_IN_OUT e : STRING; END_VAR VAR f : ARRAY[1..10] OF INT := 3(1, 2), 4(7); END_VAR"),
              0);
    const Compile caller(project, clock, BlockKind::Ob, 1);
    ASSERT_EQ(compile("DATA_BLOCK DB20 FB10\nBEGIN\nEND_DATA_BLOCK\n"), "");
    // The two inputs share the first byte, the 5 follows at byte 2, d takes two bytes and e a
    // 6-byte pointer. The repeats give 1 2 1 2 1 2 and then four times 7, ten elements in all.
    EXPECT_EQ(imageOf("DB20"), "00 00 00 05 00 00 00 00 00 00 00 00 00 01 00 02 00 01 00 02 00 01 00 02 "
                               "00 07 00 07 00 07 00 07");
    // The clock moved when caller was made, so equal stamps mean the function block's was copied.
    EXPECT_EQ(stampOf("DB20", kInterfaceStamp), stampOf("FB10", kInterfaceStamp));

    BlockKind kind = BlockKind::None;
    uint16_t number = 0;
    ASSERT_EQ(rg_d_get_db_type(caller.database, BlockKind::Db, 20, &kind, &number), 0);
    EXPECT_EQ(objapi::toText(objapi::BlockName{kind, number}), "FB10");
}

TEST_F(InterfaceStore, OnlyAnInstanceIsLimitedAndCannotContainItself)
{
    // 30000 cubed is 2.7e13 elements, more than 32 bits can count. Only the input of a function
    // block puts them into an instance: a function has none, an in-out array is stored as a
    // pointer, and temporary data lies outside.
    const std::string huge = " a : ARRAY[1..30000, 1..30000, 1..30000] OF DINT; END_VAR";
    EXPECT_EQ(store("VAR_INPUT" + huge), kVarsInstanceTooLarge);
    EXPECT_EQ(store("VAR_INPUT" + huge, BlockKind::Fc), 0);
    EXPECT_EQ(store("VAR_IN_OUT" + huge), 0);
    EXPECT_EQ(store("VAR_TEMP" + huge), 0);

    project.addBlock("FB11", "VAR back : FB10; END_VAR");
    // FB10 would hold FB11, which holds FB10 again. The next line names a block that the project
    // does not have.
    EXPECT_NE(store("VAR inner : FB11; END_VAR"), 0);
    EXPECT_NE(store("VAR missing : FB12; END_VAR"), 0);
}

} // namespace
