/*
 * Checks the state that a session keeps across phases and databases: the symbol table of each
 * phase, the shared table of Phase::Session, and the current and previous phase. A table is
 * observed from outside, by asking whether it can resolve the symbol Start. The fixture's open()
 * has already begun Phase::Session, so a test that wants to begin it anew must first end the phase
 * or close the database.
 */
#include "blockstore/session.h"
#include "store_fixture.h"
#include "suite/compif/symtab.h"

using namespace blockstore;

namespace {

// The handle is asked for first, and the && keeps a phase without a table from being searched.
// False thus means either no table or no such symbol.
bool knowsStart(Phase phase)
{
    host::Handle table = 0, handle = 0;
    SymbolItem item{.name = "Start"};
    return rg_d_get_symtab_handle(&table, phase) == 0 &&
           symtab_create_item(table, kSymtabLookUpName, &item, &handle) == 0;
}

} // namespace

TEST_F(BlockStore, EachPhaseHasItsSymbolTableWhileItLasts)
{
    open();
    // Added after open() has begun the session phase, and yet the session's table knows it at the
    // end of the test.
    project.addSymbol("Start", "I0.0");
    for (Phase phase : {Phase::FrontEnd, Phase::Optimizer, Phase::CodeGenerator}) {
        EXPECT_FALSE(knowsStart(phase));
        EXPECT_EQ(rg_d_init_comp(phase), 0);
        // The code generator's phase begins and ends with 0 like the others, but Start cannot be
        // resolved in it.
        EXPECT_EQ(knowsStart(phase), phase != Phase::CodeGenerator);
        EXPECT_EQ(rg_d_exit_comp(phase), 0);
        EXPECT_EQ(AUTGetCurrentObjectSet(), project.set());
    }
    EXPECT_TRUE(knowsStart(Phase::Session));
    EXPECT_EQ(compif::attachedSymtab(openBlock(1)->blockObject), database->attachedSymtab);

    // For a number that is no phase, beginning and asking for a table fail, but ending it gives 0.
    for (Phase none : {Phase{0}, Phase{3}, Phase{7}, Phase{9999}}) {
        host::Handle table = 1;
        EXPECT_EQ(rg_d_init_comp(none), -1);
        EXPECT_EQ(rg_d_get_symtab_handle(&table, none), -1);
        EXPECT_EQ(rg_d_exit_comp(none), 0);
    }
}

TEST_F(BlockStore, ADatabaseClosesOnceAndTheNextOneGetsANewSharedTable)
{
    project.addSymbol("Start", "I0.0");
    open();
    // Keeps the old address, so that a second close of the same database can be tried; it must be
    // refused.
    rg_d_base_desc* stale = database;
    EXPECT_EQ(rg_d_close_database(&database), 0);
    EXPECT_EQ(rg_d_close_database(&stale), kBadArgument);
    EXPECT_FALSE(knowsStart(Phase::Session));

    // Opened directly, without rg_d_init_global, so the second database joins the session that is
    // already running.
    ASSERT_EQ(rg_d_open_database(project.blocks, 3, 0, 2, &database, {}, {}, {}, {}, nullptr), 0);
    EXPECT_EQ(rg_d_init_comp2(database, Phase::Session), 0);
    EXPECT_TRUE(knowsStart(Phase::Session));
}

TEST_F(BlockStore, ASharedTableThatFailedIsTriedAgainOnlyOnceItsPhaseHasEnded)
{
    project.addSymbol("Start", "I0.0");
    open();
    EXPECT_EQ(rg_d_exit_comp(Phase::Session), 0);
    session().symbolList = objapi::identityOf(project.blocks); // a folder, not a symbol list
    // The failure is remembered with the phase. Closing the database and mending the symbol list
    // do not clear it; the same status comes back until rg_d_exit_comp, after which the next
    // attempt succeeds.
    const int32_t failed = rg_d_init_comp2(database, Phase::Session);
    ASSERT_NE(failed, 0);
    ASSERT_EQ(rg_d_close_database(&database), 0);

    session().symbolList = objapi::identityOf(project.symbols); // the cause is gone
    ASSERT_EQ(rg_d_open_database(project.blocks, 3, 0, 2, &database, {}, {}, {}, {}, nullptr), 0);
    EXPECT_EQ(rg_d_init_comp2(database, Phase::Session), failed) << "a closed database does not end the phase";
    EXPECT_FALSE(knowsStart(Phase::Session));
    EXPECT_EQ(rg_d_exit_comp(Phase::Session), 0);
    EXPECT_EQ(rg_d_init_comp2(database, Phase::Session), 0);
    EXPECT_TRUE(knowsStart(Phase::Session));
}

TEST_F(BlockStore, TheEndOfAPhaseMakesThePhaseBeforeItCurrentAgain)
{
    open();
    // A reference, so each check below sees the state as it is at that moment.
    const PhaseStack& phases = session().phases;
    EXPECT_EQ(phases.current, Phase::Session);
    rg_d_init_comp(Phase::FrontEnd);
    EXPECT_EQ(std::pair(phases.current, phases.previous), std::pair(Phase::FrontEnd, Phase::Session));
    rg_d_init_comp(Phase::Optimizer);
    EXPECT_EQ(std::pair(phases.current, phases.previous), std::pair(Phase::Optimizer, Phase::FrontEnd));
    rg_d_exit_comp(Phase::Optimizer);
    EXPECT_EQ(phases.current, Phase::FrontEnd);
    rg_d_exit_comp(Phase::FrontEnd);
    EXPECT_EQ(phases.current, Phase::FrontEnd) << "only one phase is remembered";

    close();
    // Begins a session without a database. It has to be ended here by hand, because the fixture's
    // close() returns at once when no database is open.
    rg_d_init_global({}, {});
    EXPECT_EQ(phases.current, Phase::Session);
    rg_d_exit_global();
}

TEST_F(BlockStore, ALibraryWithoutAnIdHasNoFolderAndNoSymbolTable)
{
    open();
    // The fixture passes an empty id for the system library and real ones for the standard
    // library, so only the latter gets a folder and a table.
    EXPECT_EQ(std::pair(database->systemLibrary.folder, database->systemLibrary.symtab), std::pair(0u, kNoSymtab));
    EXPECT_NE(database->standardLibrary.folder, 0u);
    EXPECT_NE(database->standardLibrary.symtab, kNoSymtab);
    EXPECT_EQ(AUTGetCurrentObjectSet(), database->workSet);
}
