/*
 * Checks how object sets keep changes apart: a handle belongs to one set, and enter yields the
 * handle of the same stored object in another set. Changes stay in their set until a save
 * publishes them, and closing the set drops what was not saved. TestProject brings one set and the
 * tests open a second to act as the other party. The rest covers the current set and what happens
 * when two sets save conflicting changes.
 */
#include "suite/compif/blocks.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

using namespace objapi;
using test::TestProject;

TEST(ObjectSets, AChangeIsPrivateUntilItIsSavedAndThenSeenWithoutReopening)
{
    const TestProject project;
    const ScopedSet other(set_mode::kRead);
    // Entering gives a handle that differs from the project's, stays the same on repeated calls
    // and still counts as the same object.
    const HObject otherFolder = other.enter(project.blocks);
    EXPECT_NE(otherFolder, project.blocks);
    EXPECT_EQ(otherFolder, other.enter(project.blocks));
    EXPECT_TRUE(isSameObject(otherFolder, project.blocks));

    // The calls act in the set of their handle, although the other one is current.
    const HObject block = project.addBlock("FB1", "old");
    EXPECT_EQ(findBlock(otherFolder, {BlockKind::Fb, 1}), 0u);
    // An unsaved block does not exist for the other set, so there is nothing to enter.
    EXPECT_EQ(other.enter(block), 0u);
    project.save();
    const HObject seen = findBlock(otherFolder, {BlockKind::Fb, 1});
    EXPECT_EQ(textAttribute(seen, attribute::kInterfaceText), "old");

    setTextAttribute(block, attribute::kInterfaceText, "new");
    EXPECT_EQ(textAttribute(seen, attribute::kInterfaceText), "old");
    project.save();
    EXPECT_EQ(textAttribute(seen, attribute::kInterfaceText), "new");

    ASSERT_EQ(AUTDeleteObject(block), kOk);
    EXPECT_THAT(linkedObjects(project.blocks, relation::kBlocks), testing::IsEmpty());
    project.save();
    EXPECT_EQ(setTextAttribute(seen, attribute::kComment, "late"), kFailed);
}

TEST(ObjectSets, ClosingDropsTheChangesAndLeavesHandlesThatOnlyRead)
{
    const TestProject project;
    const HObject kept = project.addBlock("FC1", "kept");
    project.save();

    // Declared outside the scope so that the handle can be tried after its set has been closed.
    HObject stale = 0;
    {
        const ScopedSet set;
        stale = set.enter(kept);
        setTextAttribute(stale, attribute::kInterfaceText, "dropped");
        ASSERT_TRUE(createBlock(set.enter(project.blocks), {BlockKind::Db, 1}));
        ASSERT_TRUE(createSymbol(set.enter(project.symbols), "Start", "I0.0"));
        ASSERT_TRUE(createNamed(type::kSource, set.enter(project.sources), "draft"));
    }
    EXPECT_EQ(linkedObjects(project.blocks, relation::kBlocks), std::vector{kept});
    EXPECT_EQ(findSymbolByName(project.symbols, "Start"), 0u);
    // Nothing of the unsaved source may be left on disk either.
    EXPECT_TRUE(std::filesystem::is_empty(project.folder() / "sources"));

    // Reading through the old handle gives the saved value, not the one dropped with the set,
    // while each kind of change is refused.
    EXPECT_EQ(textAttribute(stale, attribute::kInterfaceText), "kept");
    EXPECT_EQ(setTextAttribute(stale, attribute::kInterfaceText, "x"), kFailed);
    EXPECT_EQ(AUTDeleteObject(stale), kFailed);
    EXPECT_NE(block_open(stale, 0, compif::kOpenForWriting), compif::kOk);
    EXPECT_EQ(AUTGetObjectsObjectSet(stale), 0u);
}

TEST(ObjectSets, KeepTrackOfTheCurrentOne)
{
    const TestProject project;
    // Opened without ScopedSet, because the test closes the set itself and goes on using its
    // number.
    const HObjectSet set = AUTOpenObjectSet(set_mode::kRead);
    EXPECT_EQ(AUTGetCurrentObjectSet(), set);
    uint16_t mode = 0;
    // This call acts on the current set, while the AUTOS variants name the set they act on.
    EXPECT_EQ(AUTReopenObjectSet(set_mode::kWrite), kOk);
    EXPECT_EQ(AUTGetObjectSetMode(set, &mode), kOk);
    EXPECT_EQ(mode, set_mode::kWrite);
    EXPECT_EQ(AUTOSReopenObjectSet(set, set_mode::kRead), kOk);
    EXPECT_EQ(AUTGetObjectSetMode(set, &mode), kOk);
    EXPECT_EQ(mode, set_mode::kRead);
    EXPECT_EQ(AUTOSReloadObjectSet(set, 0), kOk);
    EXPECT_EQ(AUTReloadObjectSet(0), kOk);

    EXPECT_EQ(AUTCloseObjectSet(), kOk);
    EXPECT_EQ(AUTSetCurrentObjectSet(set), kFailed) << "a closed set cannot become current";
    // Closing the current set leaves none current; the project's set, still open, does not step
    // in. Calls that rely on a current set therefore fail from here on.
    EXPECT_EQ(AUTGetCurrentObjectSet(), 0u);
    EXPECT_EQ(AUTGetObjectSetMode(set, &mode), kFailed);
    EXPECT_EQ(AUTSaveObjectSet(1), kFailed);
    EXPECT_EQ(AUTOSReopenObjectSet(set, set_mode::kWrite), kFailed);
    EXPECT_EQ(AUTOSReloadObjectSet(set, 0), kFailed);
    EXPECT_EQ(AUTReloadObjectSet(0), kFailed) << "no set is current";

    // An identity can be resolved without a current set, but the resulting handle does not allow a
    // block to be created.
    const HObject readOnly = objectOf(identityOf(project.blocks));
    EXPECT_EQ(nameOf(readOnly), "Blocks");
    EXPECT_EQ(createBlock(readOnly, {BlockKind::Fb, 1}), 0u);
}

TEST(ObjectSets, ABlockIsSavedAsAWholeAndAnyOtherObjectByAttribute)
{
    const TestProject project;
    const HObject source = project.addSource("pump");
    project.save();

    const ScopedSet later;
    const HObject first = project.addBlock("FB1", "first");
    setTextAttribute(first, attribute::kComment, "first only");
    setTextAttribute(source, attribute::kComment, "by the first");
    // Neither set sees the other's unsaved FB1, so both can create it.
    const HObject second = createBlock(later.enter(project.blocks), {BlockKind::Fb, 1});
    setTextAttribute(second, attribute::kInterfaceText, "second");
    AUTSetLongAttribute(later.enter(source), 77, 5);
    project.save();
    ASSERT_TRUE(later.save());

    // The later save replaced the block as a whole, so the first comment is gone although the
    // second set never touched it. The source instead keeps the comment of one set and attribute
    // 77 of the other.
    EXPECT_EQ(linkedObjects(project.blocks, relation::kBlocks), std::vector{first});
    EXPECT_EQ(textAttribute(first, attribute::kInterfaceText), "second");
    EXPECT_EQ(textAttribute(first, attribute::kComment), "");
    EXPECT_EQ(textAttribute(source, attribute::kComment), "by the first");
    EXPECT_EQ(longAttribute(source, 77), 5);
}

TEST(ObjectSets, AFailedSaveStoresNothingAndKeepsTheChanges)
{
    const TestProject project;
    // The block has no conflict of its own. That it stays absent shows that the clash over the
    // source stopped the whole save.
    const HObject block = project.addBlock("FB1");
    const HObject source = project.addSource("pump", "text");
    {
        const ScopedSet faster;
        // The other set stores the name first, so the save of the project's own "pump" must fail.
        ASSERT_TRUE(createNamed(type::kSource, faster.enter(project.sources), "pump"));
        ASSERT_TRUE(faster.save());
    }
    EXPECT_EQ(AUTSaveObjectSet(1), kFailed);
    EXPECT_THAT(lastFailure(), testing::HasSubstr("'pump' has been taken"));
    EXPECT_EQ(test::savedContentOf(block), "absent");

    // Giving up the clashing source is enough: the block is still waiting in the set, and the next
    // save stores it.
    AUTDeleteObject(source);
    project.save();
    EXPECT_EQ(test::savedContentOf(block), test::contentOf(block));
    // The 4 bytes are "text". The file now belongs to the source the other set stored, so deleting
    // this one must not remove it.
    EXPECT_EQ(std::filesystem::file_size(project.folder() / "sources/pump.mrv"), 4u);
}
