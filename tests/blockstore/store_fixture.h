// A project and a library, and a session of the block store on them as the compile component opens it.
#pragma once

#include "blockstore/blockstore.h"
#include "suite/compif/blocks.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

// Tests fill project and library, call open(), and work through database. Closing is left to
// TearDown unless a test needs it earlier.
class BlockStore : public testing::Test {
protected:
    using Area = blockstore::Area;
    using BlockKind = blockstore::BlockKind;
    using Phase = blockstore::Phase;

    void TearDown() override { close(); }

    /// The session starts at noon on that day of March 2000.
    void open(uint16_t day = 1, bool objectSetLookups = false)
    {
        using objapi::identityOf;
        // Lets a test call open() repeatedly. The sets are counted only afterwards, so that those
        // of the previous session do not hide a leak.
        close();
        setsBefore_ = objapi::openSetCount();
        // The order matters: the session must exist before the database, and the database before
        // its session phase, whose symbol table is attached last.
        rg_d_init_global(identityOf(project.symbols), {2000, 3, 0, day, 12, 0, 0, 0});
        ASSERT_EQ(rg_d_open_database3(project.blocks, 3, 0, 2, &database, {}, {}, identityOf(library.blocks),
                                      identityOf(library.symbols), referenceLists.handle(), objectSetLookups, nullptr),
                  0);
        ASSERT_EQ(rg_d_init_comp2(database, Phase::Session), 0);
        rg_d_attach_symtab(database, Phase::Session);
    }

    void close()
    {
        // Makes a second call harmless, as when a test closes by itself and TearDown follows.
        if (!database)
            return;
        // Undoes open() in reverse order, and only then compares the number of open sets.
        EXPECT_EQ(rg_d_exit_comp(Phase::Session), 0);
        EXPECT_EQ(rg_d_close_database(&database), 0);
        rg_d_exit_global();
        EXPECT_EQ(objapi::openSetCount(), setsBefore_) << "a set has leaked";
    }

    rg_d_bst_desc* openBlock(uint16_t number, BlockKind kind = BlockKind::Fb)
    {
        rg_d_bst_desc* source = nullptr;
        EXPECT_EQ(rg_d_open_bst(database, kind, "name", number, blockstore::kCreate, &source), 0);
        return source;
    }

    static void writeArea(rg_d_bst_desc* source, Area area, std::string_view content)
    {
        EXPECT_EQ(rg_d_open_abs(source, area, blockstore::kCreate), 0);
        EXPECT_EQ(rg_d_write(source, area, content.data(), content.size()), 0);
        EXPECT_EQ(rg_d_close_abs(source, area), 0);
    }

    // Takes the pointer by value, so the caller's own copy is not reset and must not be used after
    // commit or discard.
    static void commit(rg_d_bst_desc* source) { EXPECT_EQ(rg_d_close_bst(&source, blockstore::kCommit), 0); }
    static void discard(rg_d_bst_desc* source) { EXPECT_EQ(rg_d_close_bst(&source, blockstore::kDiscard), 0); }

    const test::TestProject library{"Library", test::TestProject::Kind::Library};
    const test::TestProject project;
    // The database gets only the handle, so the module is held here for as long as the fixture
    // lives.
    host::Module referenceLists{"reflist_lib.DLL"};
    rg_d_base_desc* database = nullptr;

private:
    size_t setsBefore_ = 0;
};
