// The dialog in which the user checks the blocks of a source.
#include "window_fixture.h"

#include "controls/editor/control.h"
#include "workbench/app/ui/check_list_box.h"
#include "workbench/compile/block_list.h"
#include "workbench/source/document.h"
#include "workbench/source/source_compiler.h"
#include "workbench/source/ui/block_selection.h"

#include <QPushButton>

using namespace workbench;

namespace test {
namespace {

using BlockSelection = WindowTest;

constexpr std::string_view kThreeBlocks = "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n"
                                          "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n"
                                          "FUNCTION FC3 : VOID\nBEGIN\nEND_FUNCTION\n";

TEST_F(BlockSelection, TheCheckedBlockAloneIsCompiled)
{
    CMrvQuelleDoc& document = openSource(kThreeBlocks);
    document.compiler().RunPreParser(false);
    CMrvDlgDelta dialog(document, CMrvDlgDelta::Mode::Compile, frame.get());
    ASSERT_EQ(dialog.list().count(), 3);
    EXPECT_EQ(dialog.list().item(1)->text(), " FC2 \t \t4 - 6");
    dialog.list().setChecked(0, false);
    dialog.list().setChecked(1, true);
    dialog.list().setChecked(2, false);
    dialog.okButton().click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    const auto& blocks = document.compiler().blocks().GetBlocks();
    EXPECT_EQ((std::vector<bool>{blocks[0]->Selected, blocks[1]->Selected, blocks[2]->Selected}),
              (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(document.compiler().blocks().CompileSelected());
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    EXPECT_EQ(objapi::nameOf(fresh.enter(project.block("FC2"))), "FC2");
    EXPECT_EQ(project.block("FC1"), 0u);
    EXPECT_EQ(project.block("FC3"), 0u);
}

TEST_F(BlockSelection, GoingToABlockWritesTheChecksExceptInTheListThatOnlyShows)
{
    CMrvQuelleDoc& document = openSource(kThreeBlocks);
    document.compiler().RunPreParser(false);
    CMrvDlgDelta shown(document, CMrvDlgDelta::Mode::Show, frame.get());
    shown.list().setChecked(2, true);
    shown.list().setCurrentRow(2);
    shown.goToBlock();
    EXPECT_FALSE(document.compiler().blocks().GetBlocks()[2]->Selected);

    CMrvDlgDelta dialog(document, CMrvDlgDelta::Mode::Download, frame.get());
    dialog.list().setChecked(2, true);
    dialog.list().setCurrentRow(2);
    dialog.goToBlock();
    EXPECT_EQ(dialog.result(), CMrvDlgDelta::kWentToBlock);
    EXPECT_TRUE(document.compiler().blocks().GetBlocks()[2]->Selected);
    EXPECT_EQ(editorOf(document).GetCaretPos().line, 7);
}

} // namespace
} // namespace test
