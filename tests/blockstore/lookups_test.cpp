/*
 * Exercises how the block store looks up blocks, owners of data blocks and interfaces, with
 * library, saved set and work set as the places to find them. Each test fills the project or the
 * library, opens the database and then compares what a lookup returns with what it leaves in the
 * project. The helpers of Lookups run on the fixture's database, so they need an earlier open().
 * Compiling a block goes from text through the parser to a variable list, which is written into an
 * open block source and committed.
 */
#include "store_fixture.h"
#include "suite/compif/parser.h"
#include "suite/compif/vars.h"

using namespace blockstore;
using namespace objapi;

namespace {

// The declarations must end with a line break of their own, because END_VAR is appended directly;
// after a trailing // comment it would otherwise become part of that comment.
std::string inputs(std::string_view declarations)
{
    return "VAR_INPUT\n" + std::string(declarations) + "END_VAR\n";
}

uint32_t itemCount(host::Handle variables)
{
    VarsInfo info;
    EXPECT_EQ(vars_info(variables, &info), 0);
    return info.itemCount;
}

class Lookups : public BlockStore {
protected:
    // Drops the copied flag and takes the number by value, for tests that care only about the
    // object; 0 means not found.
    HObject findInLibraries(BlockKind kind, uint16_t number)
    {
        uint8_t copied = 0;
        return rg_d_find_block_in_lib(database, kind, number, copied);
    }

    int32_t readInterface(BlockKind kind, uint16_t number, host::Handle* variables)
    {
        RG_D_OBJ_ID id;
        return rg_d_read_ssb_to_vars(database, kind, number, variables, id);
    }

    // Returns void because ASSERT_EQ leaves a function with a plain return.
    void compileFb(uint16_t number, const std::string& interface)
    {
        rg_d_bst_desc* source = openBlock(number);
        host::Handle variables = 0;
        ASSERT_EQ(parser_varsection(database->parser, interface.c_str(), &variables, nullptr, source->blockObject), 0);
        EXPECT_EQ(rg_d_write_vars_to_ssb(database, source, 0, variables), 0);
        // This list came straight from the parser, so it is deleted here. A list from
        // readInterface is different: the end of a compile phase deletes that one.
        vars_delete(&variables);
        commit(source);
    }
};

} // namespace

TEST_F(Lookups, ALibraryBlockIsCopiedWithItsSymbol)
{
    const HObject concat = library.addBlock("FC1002");
    library.addSymbol("CONCAT", "FC1002");
    library.addBlock("DB1");
    library.save();

    // With a writable set of the caller the database works in that set; with a read-only one it
    // owns a work set. In both cases the copied block and symbol must show in the caller's set
    // after close().
    for (const uint16_t callerMode : {set_mode::kWrite, set_mode::kRead}) {
        const ScopedSet caller(callerMode);
        open();
        EXPECT_EQ(database->ownsWorkSet, callerMode == set_mode::kRead);
        const rg_d_bst_desc* source = openBlock(1);
        uint16_t number = 1002;
        // Starts at 1 so that the 0 expected below can only come from the call.
        uint8_t copied = 1;
        // The object returned is the library's own, not the copy that the project receives.
        EXPECT_TRUE(isSameObject(rg_d_find_block_in_lib(database, BlockKind::Fc, number, copied), concat));
        EXPECT_EQ(std::tuple(number, copied), std::tuple(1002, 0));
        EXPECT_FALSE(source->lacksReference({BlockKind::Fc, 1002}));
        EXPECT_EQ(AUTGetCurrentObjectSet(), database->workSet);
        // DB1 does exist in the library, so its 0 does not come from a missing block; SFC20 was
        // added nowhere.
        EXPECT_EQ(findInLibraries(BlockKind::Db, 1), 0u);
        EXPECT_EQ(findInLibraries(BlockKind::Sfc, 20), 0u);
        close();

        EXPECT_EQ(AUTGetCurrentObjectSet(), caller.handle());
        EXPECT_NE(findBlock(caller.enter(project.blocks), {BlockKind::Fc, 1002}), 0u);
        EXPECT_NE(findSymbolByName(caller.enter(project.symbols), "CONCAT"), 0u);
    }
}

TEST_F(Lookups, ALibraryBlockWhoseSymbolIsTakenIsNotFound)
{
    library.addBlock("FC1002");
    library.addSymbol("CONCAT", "FC1002");
    library.save();
    // The name differs from the library's CONCAT only in case, and that is enough to count as
    // taken. The lookup then gives 0 and copies no block either.
    project.addSymbol("Concat", "MW2");
    project.addBlock("OB1");
    open();
    EXPECT_EQ(findInLibraries(BlockKind::Fc, 1002), 0u);
    EXPECT_EQ(project.block("FC1002"), 0u);
    // OB1 is in the project and still gives 0, whereas the same call does find an FB of the
    // project, as the test with FB5 shows.
    EXPECT_EQ(findInLibraries(BlockKind::Ob, 1), 0u);
}

TEST_F(Lookups, ADataBlockTellsItsOwner)
{
    const HObject block = project.addBlock("DB12");
    open();

    BlockName owner;
    const auto ask = [&](uint16_t number) {
        return rg_d_get_db_type(database, BlockKind::Db, number, &owner.kind, &owner.number);
    };
    // The first byte selects the kind of owner, the next two hold its number with the low byte
    // first: 7 + 1 * 256 = 263. Type 5 makes the data block its own owner, so the number is
    // ignored and DB12 comes back. The fourth byte, 0xFF, must not enter the number.
    const std::pair<uint8_t, const char*> cases[] = {{5, "DB12"}, {10, "FB263"}, {11, "SFB263"}, {12, "UDT263"}};
    for (const auto& [type, expected] : cases) {
        const uint8_t bytes[] = {type, 7, 1, 0xFF};
        AUTSetLongBinaryAttribute(block, attribute::kInterfaceBytes, bytes, sizeof bytes);
        EXPECT_EQ(ask(12), 0);
        EXPECT_EQ(toText(owner), expected);
    }
    // Type 6 is none of the four above and gives an error, even though the block exists. DB13 does
    // not exist and gives 12813, as a missing block does when its interface is read.
    AUTSetLongBinaryAttribute(block, attribute::kInterfaceBytes, "\x06\x07\x00", 3);
    EXPECT_EQ(ask(12), 8448);
    EXPECT_EQ(ask(13), 12813);
}

TEST_F(Lookups, TheProgramsTwoSetsAreSearchedInTheOrderOfTheLookupsFlag)
{
    // FB5 and DB12 are saved, and changed since in the work set; FB6 is new there, FB7 deleted there.
    const HObject fb5 = project.addBlock("FB5");
    setTextAttribute(fb5, attribute::kComment, "saved");
    const HObject db12 = project.addBlock("DB12");
    // The saved bytes name FB9 as owner (9 + 0 * 256); the bytes set after the save make DB12 its
    // own owner. The answer therefore tells which set was read.
    AUTSetLongBinaryAttribute(db12, attribute::kInterfaceBytes, "\x0A\x09\x00", 3);
    project.addBlock("FB7");
    project.save();
    setTextAttribute(fb5, attribute::kComment, "unsaved");
    AUTSetLongBinaryAttribute(db12, attribute::kInterfaceBytes, "\x05\x00\x00", 3);
    project.addBlock("FB6");
    ASSERT_EQ(AUTDeleteObject(project.block("FB7")), objapi::kOk);

    for (const bool objectSetLookups : {false, true}) {
        open(1, objectSetLookups);
        RG_D_OBJ_ID id;
        const HObject found = rg_d_find_block(database, BlockKind::Fb, 5, id);
        EXPECT_EQ(textAttribute(found, attribute::kComment), objectSetLookups ? "unsaved" : "saved");
        // The library lookup goes through the program's sets too, and in the same order, so it
        // meets the same version of FB5.
        EXPECT_TRUE(isSameObject(findInLibraries(BlockKind::Fb, 5), found));
        // FB6 exists only in the work set and FB7 only in the saved one, so whichever set comes
        // first, one of the two is found only by going on to the second.
        EXPECT_NE(rg_d_find_block(database, BlockKind::Fb, 6, id), 0u) << "found in the second folder";
        EXPECT_NE(rg_d_find_block(database, BlockKind::Fb, 7, id), 0u) << "still saved";

        // The owner of a data block comes from the lookup set first, whatever the flag.
        BlockName owner;
        EXPECT_EQ(rg_d_get_db_type(database, BlockKind::Db, 12, &owner.kind, &owner.number), 0);
        EXPECT_EQ(toText(owner), "FB9");
        close();
    }
}

TEST_F(Lookups, AnInterfaceIsReadOncePerBlockSource)
{
    const HObject type = project.addBlock("UDT1", inputs("a : INT;\n"));
    project.addBlock("FC2", "nonsense\n");
    open();
    rg_d_bst_desc* source = openBlock(1);
    host::Handle first = 0, again = 0;
    ASSERT_EQ(readInterface(BlockKind::Udt, 1, &first), 0);
    EXPECT_FALSE(source->lacksReference({BlockKind::Udt, 1}));
    ASSERT_EQ(readInterface(BlockKind::Udt, 1, &again), 0);
    // The same handle comes back while the source is open, so a caller must not delete it: the
    // next reader would get a dead list.
    EXPECT_EQ(again, first);
    // A text that does not parse gives the parser's status, a missing block gives 12813.
    EXPECT_EQ(readInterface(BlockKind::Fc, 2, &again), host::statusCode(0xFFDE003A));
    EXPECT_EQ(readInterface(BlockKind::Fc, 3, &again), 12813);
    discard(source);

    // With the source gone the text is parsed afresh; a list kept from before would still count
    // one item instead of two.
    setTextAttribute(type, attribute::kInterfaceText, inputs("a : INT;\nb : INT;\n"));
    ASSERT_EQ(readInterface(BlockKind::Udt, 1, &again), 0);
    EXPECT_EQ(itemCount(again), 2u);
    rg_d_init_comp(Phase::CodeGenerator);
    rg_d_exit_comp(Phase::CodeGenerator);
    EXPECT_NE(vars_delete(&again), 0) << "the end of the phase has deleted it";
}

TEST_F(Lookups, AnInterfaceOfAnyLengthTravelsBetweenBlocks)
{
    std::string declarations;
    // Each line has 82 characters plus the digits of n, about 170,900 in all, which is well above
    // the 128,000 checked below.
    for (int n = 0; n < 2000; ++n)
        declarations += "v" + std::to_string(n) + " : INT; //" + std::string(70, 'c') + "\n";
    open();
    compileFb(10, inputs(declarations));
    EXPECT_GT(longAttribute(project.block("FB10"), attribute::kInterfaceTextLength), 2 * 64000);
    host::Handle variables = 0;
    ASSERT_EQ(readInterface(BlockKind::Fb, 10, &variables), 0);
    EXPECT_EQ(itemCount(variables), 2000u);
}

TEST_F(Lookups, OnlyAChangedInterfaceGetsANewStamp)
{
    // Each call opens a new session dated to the given day and compiles FB10 again in the same
    // project, so a stamp showing an earlier day was carried over. The pair holds the day of the
    // interface stamp, then that of the code stamp.
    const auto daysAfterCompiling = [&](uint16_t day, std::string_view declarations) {
        open(day);
        compileFb(10, inputs(declarations));
        const auto dayOf = [&](Attribute stamp) {
            return host::toSystemTime(stampAttribute(project.block("FB10"), stamp).value()).wDay;
        };
        return std::pair<int, int>(dayOf(attribute::kInterfaceStamp), dayOf(attribute::kCodeStamp));
    };
    EXPECT_EQ(daysAfterCompiling(1, "a : INT;\n"), std::pair(1, 1));
    // A comment alone keeps the interface stamp at day 1 while the code stamp moves to 2. An
    // initial value counts as a change of the interface, so on day 3 both move.
    EXPECT_EQ(daysAfterCompiling(2, "a : INT; //comment\n"), std::pair(1, 2));
    EXPECT_EQ(daysAfterCompiling(3, "a : INT := 5;\n"), std::pair(3, 3));
}
