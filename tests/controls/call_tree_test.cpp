/*
 * Checks the tree of call chains that lead to a chosen block, first in the model and then in the
 * widget on top of it. The fixture compiles one small program with cross-reference data, and each
 * test names a start block before it hands over the program's blocks, from which the chains are
 * built. Items are numbered from 1, and 0 stands for no item, both as the parent of a top item and
 * as an empty selection. Callers stand above the blocks they call, so the start block is the leaf
 * of each chain.
 */
#include "controls/calltree/call_tree.h"

#include "support/application.h"
#include "support/test_compiler.h"

#include <gmock/gmock.h>

namespace {

using controls::CallTreeModel;
using testing::ElementsAre;
namespace call_object = controls::call_object;

// FC1 is reached on two ways, through FB1 and through FB2, and FB2 calls it twice. OB1 calls both
// function blocks with instance data blocks, which must not appear as links of a chain.
constexpr std::string_view kProgram = R"(FUNCTION FC1 : INT
BEGIN
  FC1 := 1;
END_FUNCTION
FUNCTION_BLOCK FB1
VAR_OUTPUT n : INT; END_VAR
BEGIN
  n := FC1();
END_FUNCTION_BLOCK
FUNCTION_BLOCK FB2
VAR_OUTPUT n : INT; END_VAR
BEGIN
  n := FC1() + FC1();
END_FUNCTION_BLOCK
ORGANIZATION_BLOCK OB1
VAR_TEMP info : ARRAY[0..19] OF BYTE; END_VAR
BEGIN
  FB1.DB1();
  FB2.DB2();
END_ORGANIZATION_BLOCK
)";

class CallTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the build, which is the step that produces the data.
        compiler->put_XREFData(VARIANT_TRUE);
        compiler.build(kProgram);
    }

    /// Each chain as "OB1 FB1 FC1", from the top item to the leaf.
    static std::vector<std::string> chains(const CallTreeModel& model)
    {
        std::vector<std::string> found;
        for (int32_t item = 1; static_cast<size_t>(item) <= model.size(); ++item) {
            if (!model.isLeaf(item))
                continue;
            std::string chain;
            // Climbs from the leaf to the top and puts each name in front, so the chain reads from
            // caller to callee.
            for (int32_t up = item; up != 0; up = model.getParentItem(up)) {
                int32_t number = 0, type = 0;
                std::string text;
                model.getItemInfo(up, number, type, text);
                chain = chain.empty() ? text : text + " " + chain;
            }
            found.push_back(chain);
        }
        return found;
    }

    test::TestCompiler compiler;
    // Declared behind the compiler whose project it is given, and so destroyed before it.
    CallTreeModel model;
};

TEST_F(CallTreeTest, ShowsEveryChainThatEndsInTheBlockAndLetsOnlyLeavesBeChosen)
{
    std::vector<int32_t> events;
    model.onSelectionChanged = [&](int32_t item) { events.push_back(item); };
    model.setStartBlock(call_object::kFc, 1);
    model.setProgramObject(compiler.project.blocks);
    // The instance data blocks are passed over, and FB2's two calls make one chain.
    EXPECT_THAT(chains(model), ElementsAre("OB1 FB1 FC1", "OB1 FB2 FC1"));

    const int32_t top = model.children(0).front();
    // The last child of OB1 is FB2, and its one child is FC1 in the second chain.
    const int32_t viaFb2 = model.children(model.children(top).back()).front();
    EXPECT_FALSE(model.selectItem(top));
    EXPECT_TRUE(model.selectItem(viaFb2));
    // second starts at -1 so that the 0 expected below is seen to be written by getSelection().
    int32_t number = 0, type = 0, second = -1, selected = 0;
    std::string text;
    ASSERT_TRUE(model.getItemInfo(model.getParentItem(viaFb2), number, type, text));
    EXPECT_EQ(std::tie(number, type, text), std::make_tuple(2, call_object::kFb, std::string("FB2")));
    model.getSelection(selected, second);
    EXPECT_EQ(std::tie(selected, second), std::make_tuple(viaFb2, 0));

    // Taking the program away empties the tree and drops the selection, which is reported as item
    // 0. The refused selection of the top item left no event.
    model.setProgramObject(0);
    EXPECT_EQ(model.size(), 0u);
    EXPECT_THAT(events, ElementsAre(viaFb2, 0));
}

TEST_F(CallTreeTest, TheDepthCutsTheChainsAndABlockWithoutCallersStandsAlone)
{
    // A depth of 2 keeps the start block and one level of callers, so the function blocks become
    // top items.
    model.setStartBlock(call_object::kFc, 1, 2);
    model.setProgramObject(compiler.project.blocks);
    EXPECT_THAT(chains(model), ElementsAre("FB1 FC1", "FB2 FC1"));

    // Nothing calls OB1, so its item is top and leaf at once and can be selected as item 1.
    model.setStartBlock(call_object::kOb, 1);
    model.setProgramObject(compiler.project.blocks);
    EXPECT_THAT(chains(model), ElementsAre("OB1"));
    model.selectBlock(call_object::kOb, 1);
    EXPECT_EQ(model.selection(), 1);
}

TEST_F(CallTreeTest, AStoredPathIsShownEvenWhereTheProgramHasNoSuchCall)
{
    model.setStartBlock(call_object::kFc, 1);
    model.setProgramObject(compiler.project.blocks);
    const size_t before = model.size();
    // A path item that the tree already has under that parent is returned, not added again, so the
    // size stays at 5 through FB2. FB7 is new and becomes item 6, and FC1 below it item 7.
    const int32_t ob = model.insertPathItem(0, 1, call_object::kOb, "OB1");
    const int32_t fb = model.insertPathItem(ob, 2, call_object::kFb, "FB2");
    EXPECT_EQ(model.size(), before);
    const int32_t added = model.insertPathItem(fb, 7, call_object::kFb, "FB7");
    EXPECT_EQ(model.size(), before + 1);
    EXPECT_EQ(model.insertPathItem(added, 1, call_object::kFc, "FC1"), static_cast<int32_t>(before + 2));
    // A parent that does not exist adds nothing and gives 0.
    EXPECT_EQ(model.insertPathItem(99, 1, call_object::kFc, "FC1"), 0);

    // A row's type with its outermost caller's number, as a stored path gives them.
    model.selectBlock(call_object::kFc, 1);
    EXPECT_EQ(model.getParentItem(model.getParentItem(model.selection())), ob);
    const int32_t chosen = model.selection();
    // No row matches, and the earlier selection stays.
    model.selectBlock(call_object::kFb, 40);
    EXPECT_EQ(model.selection(), chosen);
}

TEST_F(CallTreeTest, TheWidgetRefusesInnerItemsAndReportsTheChosenLeaf)
{
    // Qt needs the application object before the first widget. As it is declared first, it also
    // outlives the tree.
    test::WithApplication application;
    controls::CKXXRefTree tree;
    std::vector<int32_t> changed;
    tree.onSelectionChanged = [&](int32_t item) { changed.push_back(item); };
    tree.SetStartBlock(call_object::kFc, 1);
    tree.SetProgramObject(compiler.project.blocks);
    tree.SetEnabled(true);
    QTreeWidgetItem* ob = tree.topLevelItem(0);
    ASSERT_NE(ob, nullptr);
    // The selection is made on the Qt item, as a user's click would end up doing, and the model
    // must neither take it over nor report it.
    ob->setSelected(true);
    EXPECT_EQ(tree.model().selection(), 0);
    EXPECT_THAT(changed, testing::IsEmpty());

    // The first chain's leaf, FC1 under FB1.
    QTreeWidgetItem* leaf = ob->child(0)->child(0);
    leaf->setSelected(true);
    EXPECT_THAT(changed, ElementsAre(tree.model().selection()));
    EXPECT_TRUE(tree.model().isLeaf(tree.model().selection()));
}

} // namespace
