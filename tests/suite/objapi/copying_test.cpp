/*
 * Copies blocks from a library into a project and from a project to its station, and checks that a
 * refused copy leaves the target as it was. A single copy brings along the symbol of the block; a
 * copy of many either replaces all blocks or none.
 */
#include "host/scope_guard.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

using namespace objapi;
using test::contentOf;
using test::TestProject;

TEST(Copying, BringsTheSymbolOrCopiesNothing)
{
    const TestProject library("Library", TestProject::Kind::Library);
    const HObject concat = library.addBlock("FC1002", "text");
    library.addSymbol("CONCAT", "FC1002");
    // Taken before the link is added, because the copy must not carry a link to a source in the
    // library.
    const std::string withoutLinks = contentOf(concat);
    AUTAddLink(concat, relation::kSourceOfBlock, library.addSource("concat"));

    const TestProject project;
    // The first rival clashes by name, ignoring case, the second by address. Either one stops the
    // block as well as its symbol.
    for (const auto& [name, address] : {std::pair{"concat", "FC7"}, {"Mine", "FC1002"}}) {
        const HObject rival = project.addSymbol(name, address);
        EXPECT_EQ(AUTCopyObject(concat, 0, project.blocks), 0u);
        EXPECT_EQ(project.block("FC1002"), 0u);
        EXPECT_EQ(linkedObjects(project.symbols, relation::kAny, type::kSymbol), std::vector{rival});
        AUTDeleteObject(rival);
    }

    const HObject copy = AUTCopyObject(concat, 0, project.blocks);
    ASSERT_EQ(copy, project.block("FC1002"));
    EXPECT_EQ(contentOf(copy), withoutLinks);
    EXPECT_EQ(nameOf(findSymbolByAddress(project.symbols, "FC1002")), "CONCAT");
    EXPECT_EQ(AUTCopyObject(concat, 0, project.blocks), 0u);

    AUTDeleteObject(copy);
    EXPECT_NE(AUTCopyObject(concat, 0, project.blocks), 0u) << "the symbol is there already";
}

TEST(Copying, ADownloadReplacesAllBlocksOrNone)
{
    const TestProject project;
    const HObject old = createBlock(project.station, {BlockKind::Fb, 1});
    setTextAttribute(old, attribute::kComment, "old");
    ObjectArray blocks;
    blocks.add(project.addBlock("OB1", "main"));
    blocks.add(project.addBlock("FB1", "new"));

    // The hook declines the clash over FB1, and OB1, which clashes with nothing, must then stay
    // out too.
    const OverwriteHook previous = setOverwriteHook([](HObject, HObject) { return false; });
    const host::ScopeGuard restore([&] { setOverwriteHook(previous); });
    int32_t mode = copy_mode::kAsk;
    EXPECT_EQ(AUTCopyManyObjects(blocks.handle(), 0, &mode, project.station), kFailed);
    EXPECT_EQ(linkedObjects(project.station, relation::kBlocks), std::vector{old});
    EXPECT_EQ(textAttribute(old, attribute::kComment), "old");

    mode = copy_mode::kOverwrite;
    EXPECT_EQ(AUTCopyManyObjects(blocks.handle(), 0, &mode, project.station), kOk);
    project.save();
    // Each block is looked up in the station by its name, since the copies are objects of their
    // own.
    for (HObject block : blocks.objects())
        EXPECT_EQ(contentOf(findBlock(project.station, *blockNameOf(block))), contentOf(block));
}
