// The dialog in which the user checks the blocks of a source.
#include "window_fixture.h"

#include "controls/editor/control.h"
#include "controls/editor/markers.h"
#include "host/code_page.h"
#include "host/com/activation.h"
#include "host/files.h"
#include "host/modules.h"
#include "host/registry/security.h"
#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/check_list_box.h"
#include "workbench/app/ui/help_viewer.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/progress_dialog.h"
#include "workbench/compile/block_list.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/block_infos.h"
#include "workbench/source/ui/block_selection.h"
#include "workbench/source/ui/breakpoint_page.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "support/child_process.h"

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

// A line holds the name cut to 11 characters and the symbol cut to 42, and " - " for a block of one line.
TEST_F(BlockSelection, ALineCutsLongNamesAndShowsNoRangeForABlockOfOneLine)
{
    CMrvQuelleDoc& document = openSource("");
    CMrvBaustein block("FB123456789012", &document, 4, 0, 4, 0);
    block.Symbol = std::string(40, 's') + "tail";
    EXPECT_EQ(CMrvDlgDelta::lineOf(block).toStdString(), " FB123456789 \t" + std::string(40, 's') + "ta \t - ");
    block.EndLine = 9;
    EXPECT_TRUE(CMrvDlgDelta::lineOf(block).endsWith(" \t4 - 9"));
}

/// What the dialog ends with when a Go To leaves it open.
constexpr int kStillOpen = -1;

enum class GoTo { ByButton, ByDoubleClick };

QPushButton* goToButtonOf(const QDialog& dialog)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == "&Go To")
            return button;
    }
    return nullptr;
}

/// Runs the dialog modally as a person does: the row is picked, and then Go To is clicked or the row double-clicked.
/// Gives the code that the dialog ended with.
int goToRow(CMrvDlgDelta& dialog, int row, GoTo way = GoTo::ByButton)
{
    QTimer::singleShot(0, &dialog, [&dialog, row, way] {
        if (!QTest::qWaitForWindowExposed(&dialog))
            return dialog.done(kStillOpen);
        CMRVCheckListbox& list = dialog.list();
        if (way == GoTo::ByButton) {
            list.setCurrentRow(row);
            QTest::mouseClick(goToButtonOf(dialog), Qt::LeftButton);
        } else {
            const QPoint text = list.visualItemRect(list.item(row)).center() + QPoint(20, 0);
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, text);
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, text);
        }
        if (dialog.isVisible())
            dialog.done(kStillOpen);
    });
    return dialog.exec();
}

TEST_F(BlockSelection, GoingToABlockWritesTheChecksExceptInTheListThatOnlyShows)
{
    CMrvQuelleDoc& document = openSource(kThreeBlocks);
    document.compiler().RunPreParser(false);
    const auto& blocks = document.compiler().blocks().GetBlocks();
    editorOf(document).SetCaretPos({2, 3});
    for (const GoTo way : {GoTo::ByButton, GoTo::ByDoubleClick}) {
        CMrvDlgDelta shown(document, CMrvDlgDelta::Mode::Show, frame.get());
        shown.list().setChecked(2, true);
        EXPECT_EQ(goToRow(shown, 2, way), kStillOpen);
        EXPECT_FALSE(blocks[2]->Selected);
        EXPECT_EQ(editorOf(document).GetCaretPos(), (editor::Position{2, 3}));
    }

    CMrvDlgDelta dialog(document, CMrvDlgDelta::Mode::Download, frame.get());
    dialog.list().setChecked(2, true);
    EXPECT_EQ(goToRow(dialog, 2), CMrvDlgDelta::kWentToBlock);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(blocks[2]->Selected);
    EXPECT_EQ(editorOf(document).GetCaretPos(), (editor::Position{7, 1}));
    // The block's start line is marked, as Go To Line marks its line, and the mark of a line before goes.
    const auto arrowLines = [&] {
        std::vector<int32_t> lines;
        const auto& markers = dynamic_cast<const editor::Markers&>(editorOf(document).GetMarkerView());
        for (int32_t line = 1; line <= editorOf(document).GetLineCount(); ++line) {
            if (std::ranges::any_of(markers.onLine(line), [](const editor::Marker& marker) {
                    return marker.look.kind == editor::MarkerKind::MarkedLine;
                }))
                lines.push_back(line);
        }
        return lines;
    };
    EXPECT_EQ(arrowLines(), std::vector<int32_t>{7});
    CMrvDlgDelta again(document, CMrvDlgDelta::Mode::Compile, frame.get());
    again.list().setChecked(1, false);
    EXPECT_EQ(goToRow(again, 1, GoTo::ByDoubleClick), CMrvDlgDelta::kWentToBlock);
    EXPECT_FALSE(blocks[1]->Selected);
    EXPECT_EQ(editorOf(document).GetCaretPos(), (editor::Position{4, 1}));
    EXPECT_EQ(arrowLines(), std::vector<int32_t>{4});

    // A block that the download brings along from another source has no line here: Go To leaves the caret and the mark
    // as they are.
    CMrvBaustein elsewhere("DB1", &document, 0, 0, 0, 0);
    CMrvDlgDelta withOther(document, CMrvDlgDelta::Mode::Download, frame.get(), {&elsewhere});
    EXPECT_EQ(goToRow(withOther, 0), CMrvDlgDelta::kWentToBlock);
    EXPECT_EQ(editorOf(document).GetCaretPos(), (editor::Position{4, 1}));
    EXPECT_EQ(arrowLines(), std::vector<int32_t>{4});
}

// A block that the download brings along from another source has no line here. Go To writes the checks and ends the
// dialog as for any block, leaves the caret where it was, and says in the status line where the block comes from.
TEST_F(BlockSelection, GoingToABlockOfAnotherSourceEndsTheDialogAndNamesItsSource)
{
    compiledSource("FUNCTION FC9 : VOID\nBEGIN\nEND_FUNCTION\n", "valve");
    CMrvQuelleDoc& document = compiledSource(kThreeBlocks);
    editorOf(document).SetCaretPos({5, 1});
    CMrvBaustein elsewhere("FC9", &document, 0, 0, 0, 0);
    CMrvBaustein own("FC2", &document, 4, 0, 6, 0);
    CMrvDlgDelta dialog(document, CMrvDlgDelta::Mode::Download, frame.get(), {&elsewhere, &own});
    dialog.list().setChecked(0, true);

    EXPECT_EQ(goToRow(dialog, 0), CMrvDlgDelta::kWentToBlock);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(elsewhere.Selected);
    EXPECT_FALSE(own.Selected);
    EXPECT_EQ(editorOf(document).GetCaretPos().line, 5);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "The stored FC9 was compiled last from the source valve, not from this one.");
}

// A make file's list holds the blocks of its sources, whose lines are not the make file's: Go To is off there, and a
// double click leaves the dialog open and the make file's caret where it was.
TEST_F(BlockSelection, TheListOfAMakeFileGoesToNoLineOfTheMakeFile)
{
    addSource("three", kThreeBlocks);
    CMrvQuelleDoc& make = open(addMakeFile("three"));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(isEnabled(command::kDownloadSelection));
    editorOf(make).SetCaretPos({1, 1});
    bool wasOpen = false;
    bool canGoTo = true;
    answerDialogs({[&](QDialog& dialog) {
        auto& delta = dynamic_cast<CMrvDlgDelta&>(dialog);
        ASSERT_EQ(delta.list().count(), 3);
        const QPushButton* goTo = goToButtonOf(delta);
        ASSERT_NE(goTo, nullptr);
        canGoTo = goTo->isEnabled();
        delta.list().setCurrentRow(2);
        delta.goToBlock();
        wasOpen = delta.isVisible();
        shoot(dialog, "download_selection_of_a_make_file");
        dialog.reject();
    }});
    ASSERT_TRUE(run(command::kDownloadSelection));
    EXPECT_FALSE(canGoTo);
    EXPECT_TRUE(wasOpen);
    EXPECT_EQ(editorOf(make).GetCaretPos().line, 1);
}

// The dialog only asks whether the compiler is there; making it, and telling that it cannot be made, are left to
// the compile. A source without a window has had no update of its commands, which would have made it first.
TEST_F(BlockSelection, WithoutTheCompilerTheDialogOfACompileTellsNothingAndRefusesOk)
{
    {
        const host::AsAdministrator unregistering;
        auto* unregister = host::Module("compile_server").find<DllRegisterServerFunction>("DllUnregisterServer");
        ASSERT_TRUE(unregister);
        ASSERT_EQ(unregister(), S_OK);
    }
    CMrvQuelleDoc* document = theApp.OpenObject(addSource("main", kThreeBlocks), false);
    ASSERT_TRUE(document);
    document->compiler().RunPreParser(false);

    CMrvDlgDelta dialog(*document, CMrvDlgDelta::Mode::Compile, frame.get());
    EXPECT_EQ(dialogTitles, std::vector<std::string>{});
    EXPECT_FALSE(dialog.okButton().isEnabled());
    EXPECT_FALSE(theApp.HasCompileComponent());
    CMrvDlgDelta download(*document, CMrvDlgDelta::Mode::Download, frame.get());
    EXPECT_TRUE(download.okButton().isEnabled());
}

TEST_F(BlockSelection, FOneAndHelpInTheDialogsOfBlocksAndBreakpointsShowTheirPartOfTheHelp)
{
    CMrvQuelleDoc& document = openSource(kThreeBlocks);
    document.compiler().RunPreParser(false);
    CMrvDlgDelta blocks(document, CMrvDlgDelta::Mode::Compile, frame.get());
    CMrvDlgBrkpCode breakpoints(theSourceDocuments, frame.get());
    const struct {
        QDialog* dialog;
        QString page;
        QString section;
    } cases[] = {{&blocks, "using_the_workbench.md", "Compiling"}, {&breakpoints, "testing_online.md", "Breakpoints"}};
    const auto closeHelp = [this] {
        if (HelpViewer* viewer = HelpViewer::current())
            viewer->close();
        settle();
    };
    for (const auto& [dialog, page, section] : cases) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        closeHelp();
        dialog->show();
        QApplication::setActiveWindow(dialog);
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F1);
        settle();
        HelpViewer* viewer = HelpViewer::current();
        ASSERT_TRUE(viewer && viewer->isVisible());
        EXPECT_EQ(viewer->page(), page);
        EXPECT_EQ(viewer->section(), section);
        shoot(*viewer, ("help_over_" + section.toLower()).toStdString().c_str());

        closeHelp();
        for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
            if (QPushButton* help = box->button(QDialogButtonBox::Help))
                QTest::mouseClick(help, Qt::LeftButton);
        }
        settle();
        viewer = HelpViewer::current();
        ASSERT_TRUE(viewer && viewer->isVisible());
        EXPECT_EQ(viewer->page(), page);
        EXPECT_EQ(viewer->section(), section);
        dialog->hide();
    }
}

/// Checks the blocks of those rows alone, as the user does: Deselect All, then Space on each row, then OK.
std::function<void(QDialog&)> checkRows(std::vector<int> rows, const char* screenshot = nullptr)
{
    return [rows = std::move(rows), screenshot](QDialog& dialog) {
        auto& delta = dynamic_cast<CMrvDlgDelta&>(dialog);
        for (QPushButton* button : delta.findChildren<QPushButton*>()) {
            if (button->text() == "&Deselect All")
                QTest::mouseClick(button, Qt::LeftButton);
        }
        for (const int row : rows) {
            delta.list().setCurrentRow(row);
            QTest::keyClick(&delta.list(), Qt::Key_Space);
        }
        if (screenshot)
            WindowTest::shoot(delta, screenshot);
        QTest::mouseClick(&delta.okButton(), Qt::LeftButton);
    };
}

std::vector<std::string> stationBlocks(const TestProject& project)
{
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    std::vector<std::string> names;
    for (HObject block : objapi::linkedObjects(fresh.enter(project.station), objapi::relation::kBlocks))
        names.push_back(objapi::nameOf(block));
    return names;
}

constexpr std::string_view kSecondFails = "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n"
                                          "FUNCTION FC2 : VOID\nBEGIN\n    MW0 := speed;\nEND_FUNCTION\n"
                                          "FUNCTION FC3 : VOID\nBEGIN\nEND_FUNCTION\n";

TEST_F(BlockSelection, TheCompileOfASelectionListsAndCountsTheLastMessageOfItsRun)
{
    CMrvQuelleDoc& document = openSource(kSecondFails);
    answerDialogs({checkRows({0, 1}, "compile_selection")});
    ASSERT_TRUE(run(command::kCompileSelection));
    ASSERT_EQ(dialogTitles, std::vector<std::string>{"Compile Blocks"});

    // As the compile of the source reports FC2: the block without code, which has no line, then the undeclared name.
    const CompileOutcome& outcome = document.messages().outcome();
    EXPECT_EQ(outcome.errors, 2);
    EXPECT_EQ(outcome.warnings, 0);
    std::vector<std::tuple<int32_t, int32_t, int32_t>> errors;
    for (const auto& entry : document.messages().list().GetEntries()) {
        if (entry->GetKind() == MessageKind::Error)
            errors.emplace_back(entry->GetMessageNo() & 0xFFFF, entry->GetLine(), entry->GetColumn());
    }
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(std::get<0>(errors[0]), 5423);
    EXPECT_EQ(errors[1], std::tuple(4448, 6, 12));
    EXPECT_EQ(document.messages().list().GetEntries().back()->GetText(), "2 error(s), 0 warning(s)");
    EXPECT_NE(project.block("FC1"), 0u);
    EXPECT_EQ(project.block("FC3"), 0u);
    EXPECT_EQ(compileTraceBuffer(), 0u);
}

// Another program wrote the file of the unedited window after its compile: the selection offers the blocks of the
// file's text, compiles them from it, and the output bar says that the window took that text.
TEST_F(BlockSelection, ASelectionCompilesTheBlocksOfTheTextThatAnotherProgramWroteSince)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    constexpr std::string_view kWritten = "FUNCTION FC5 : VOID\nBEGIN\n    MW0 := 16#0005;\nEND_FUNCTION\n";
    ASSERT_EQ(host::replaceFile(objapi::fileOf(document.GetPath().GetHObject()), std::string(kWritten)),
              std::error_code());

    answerDialogs({checkRows({0}, "selection_of_the_written_text")});
    ASSERT_TRUE(run(command::kCompileSelection));
    EXPECT_EQ(host::fromWide(editorOf(document).GetText()), kWritten);
    EXPECT_NE(project.block("FC5"), 0u);
    std::vector<std::string> lines;
    for (const auto& entry : document.messages().list().GetEntries())
        lines.push_back(entry->GetText());
    EXPECT_THAT(lines, testing::Contains("main had been changed on disk by another program: the window now shows the "
                                         "text of the file."));
}

// A make cancelled at the question about FB10 never reached DB10: after a compile of FB10 alone the download says so,
// rather than that DB10's last compile failed.
TEST_F(BlockSelection, ADownloadNamesABlockThatACancelledMakeDidNotReachAsCancelled)
{
    const HObject source = addSource("press", "FUNCTION_BLOCK FB10\nVAR n : INT; END_VAR\nBEGIN\n  n := n + 1;\n"
                                              "END_FUNCTION_BLOCK\nDATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\nX\n");
    runProgram({"tarvo", "compile", project.folder().string(), "press"});
    const auto answer = [](const char* choice) {
        return [choice](QDialog& dialog) { dialog.findChild<QPushButton*>(choice)->click(); };
    };
    open(addMakeFile("press\n"));
    answerDialogs({answer("choice44")});
    ASSERT_TRUE(run(command::kCompile));
    open(source);
    settle();
    answerDialogs({answer("choice44")});
    ASSERT_TRUE(run(command::kCompile));
    answerDialogs({checkRows({0}), answer("choice11")});
    ASSERT_TRUE(run(command::kCompileSelection));
    answerDialogs(std::vector<std::function<void(QDialog&)>>(4, [](QDialog& dialog) { dialog.accept(); }));
    ASSERT_TRUE(run(command::kDownload));
    settle();
    const std::string status = frame->statusBar()->currentMessage().toStdString();
    EXPECT_EQ(status, "DB10 was not downloaded: its last compile was cancelled. Downloaded FB10 to CPU 'CPU' in "
                      "'Station'; its controller loads it when it starts.");
    shoot(*frame, "download_after_cancelled_compile_and_selection");
}

// A compile here that made no block is not a compile still to be run: the greyed Download says which it was.
TEST_F(BlockSelection, AfterASelectionThatMadeNoBlockDownloadSaysSo)
{
    openSource(kSecondFails);
    settle();
    QAction& download = *frame->action(command::kDownload);
    EXPECT_EQ(download.statusTip(),
              "Download sends the blocks that a compile in this window made: compile the source here first.");

    answerDialogs({checkRows({1}, "compile_failing_block")});
    ASSERT_TRUE(run(command::kCompileSelection));
    settle();
    EXPECT_FALSE(download.isEnabled());
    EXPECT_EQ(download.statusTip(), "The last compile in this window made no block: there is nothing to download "
                                    "until a compile succeeds.");
}

TEST_F(BlockSelection, ACancelledSelectionLeavesTheLastCompileAsItWas)
{
    CMrvQuelleDoc& document = openSource(kSecondFails);
    ASSERT_TRUE(run(command::kCompile));
    const size_t lines = document.messages().list().GetEntries().size();
    ASSERT_EQ(document.blockInfos().all().size(), 2u);
    const HObjectSet current = AUTGetCurrentObjectSet();

    ASSERT_TRUE(run(command::kCompileSelection));
    EXPECT_EQ(dialogTitles.size(), 1u);
    EXPECT_EQ(document.messages().list().GetEntries().size(), lines);
    EXPECT_EQ(document.messages().outcome().errors, 2);
    EXPECT_EQ(document.blockInfos().all().size(), 2u);
    EXPECT_EQ(AUTGetCurrentObjectSet(), current);
    EXPECT_EQ(compileTraceBuffer(), 0u);
}

// OK with no block ticked closes as with ticks and compiles nothing; the status line says so, and how to go on.
TEST_F(BlockSelection, OkWithNoBlockTickedSaysThatNoneWasCompiled)
{
    CMrvQuelleDoc& document = openSource(kThreeBlocks);
    ASSERT_TRUE(run(command::kCompile));
    const size_t lines = document.messages().list().GetEntries().size();

    answerDialogs({checkRows({})});
    ASSERT_TRUE(run(command::kCompileSelection));
    settle();
    EXPECT_EQ(dialogTitles, std::vector<std::string>{"Compile Blocks"});
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "No block was ticked, so none was compiled: File > Compile Selection again, tick the blocks with Space, "
              "then OK.");
    EXPECT_EQ(document.messages().list().GetEntries().size(), lines) << "the last compile's lines stay";

    // A tick compiles, and says so in the output window, not on the status line.
    answerDialogs({checkRows({1})});
    ASSERT_TRUE(run(command::kCompileSelection));
    settle();
    EXPECT_NE(frame->statusBar()->currentMessage().toStdString().rfind("No block was ticked", 0), 0u);
}

TEST_F(BlockSelection, TheDownloadOfASelectionCopiesTheCheckedBlocksAlone)
{
    CMrvQuelleDoc& document = openSource(kThreeBlocks);
    EXPECT_FALSE(isEnabled(command::kDownloadSelection));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(isEnabled(command::kDownloadSelection));

    // Nothing checked copies nothing, and the box says why.
    QString told;
    answerDialogs({checkRows({}), [&told](QDialog& dialog) {
                       told = dynamic_cast<QMessageBox&>(dialog).text();
                       shoot(dialog, "download_none_checked");
                       dialog.done(QMessageBox::Ok);
                   }});
    ASSERT_TRUE(run(command::kDownloadSelection));
    EXPECT_EQ(dialogTitles.size(), 2u);
    EXPECT_EQ(told.toStdString(), "Nothing was downloaded. No block was checked.");
    EXPECT_TRUE(stationBlocks(project).empty());

    answerDialogs({[](QDialog& dialog) {
        auto& delta = dynamic_cast<CMrvDlgDelta&>(dialog);
        ASSERT_EQ(delta.list().count(), 3);
        EXPECT_EQ(delta.list().item(2)->text(), " FC3 \t- \t7 - 9");
        checkRows({2}, "download_selection")(dialog);
    }});
    ASSERT_TRUE(run(command::kDownloadSelection));
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>{"FC3"});
    for (const auto& info : document.blockInfos().all())
        EXPECT_EQ(info->workbenchMark, 0);
}

// Inside Download Selection the way to keep one block of several out is to untick it there.
TEST_F(BlockSelection, TheQuestionBeforeReplacingABlockSaysToUntickItInTheList)
{
    theSettings.SetOverwrite(false);
    openSource(kThreeBlocks);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    answerDialogs({answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    QString asked;
    answerDialogs({checkRows({0, 2}), [&asked](QDialog& dialog) {
                       asked = dynamic_cast<QMessageBox&>(dialog).text();
                       shoot(dialog, "download_selection_replace_question");
                       dialog.done(QMessageBox::No);
                   }});
    ASSERT_TRUE(run(command::kDownloadSelection));
    EXPECT_THAT(asked.toStdString(),
                testing::EndsWith("Replace it? No: nothing is downloaded. To keep FC1 and download the others, untick "
                                  "FC1 in this list."));
}

// FB5 checked alone needs FC1 and FC2 of its own source, which the controller does not hold: the refusal says what
// sends them, checking them too or Download. With FC1 checked as well, FC1 goes and the words name FC2 alone.
TEST_F(BlockSelection, ABlockCheckedWithoutTheBlocksThatItCallsIsRefusedWithWhatSendsThem)
{
    openSource("FUNCTION FC1 : INT\nBEGIN\n    FC1 := 1;\nEND_FUNCTION\n"
               "FUNCTION FC2 : INT\nBEGIN\n    FC2 := 2;\nEND_FUNCTION\n"
               "FUNCTION_BLOCK FB5\nVAR n : INT; END_VAR\nBEGIN\n    n := FC1() + FC2();\nEND_FUNCTION_BLOCK\n");
    ASSERT_TRUE(run(command::kCompile));
    QString told;
    const auto read = [&told](QDialog& dialog) {
        told = dynamic_cast<QMessageBox&>(dialog).text();
        dialog.done(QMessageBox::Ok);
    };
    answerDialogs({checkRows({2}), read});
    ASSERT_TRUE(run(command::kDownloadSelection));
    EXPECT_EQ(told.toStdString(),
              "Nothing was downloaded. FB5 was not downloaded: it needs FC1 and FC2, which the controller does not "
              "hold and this download does not send. Check them too, or use Download, which sends the blocks of "
              "this window's compile together.");
    EXPECT_TRUE(stationBlocks(project).empty());

    answerDialogs({checkRows({0, 2})});
    ASSERT_TRUE(run(command::kDownloadSelection));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "FB5 was not downloaded: it needs FC2, which the controller does not hold and this download does not "
              "send. Check it too, or use Download, which sends the blocks of this window's compile together. "
              "Downloaded FC1 to CPU 'CPU' in 'Station'; its controller loads it when it starts.");
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>{"FC1"});
}

constexpr std::string_view kScale = R"(FUNCTION "Scale" : INT
VAR_INPUT x : INT; END_VAR
BEGIN
  Scale := x * 2;
END_FUNCTION
)";

constexpr std::string_view kCallsScale = R"(FUNCTION_BLOCK FB2
VAR y : INT; END_VAR
BEGIN
  y := "Scale"(x := 21);
END_FUNCTION_BLOCK
)";

/// The rows of the dialog of Download Selection, and the line to which Go To on the row of the block took the caret,
/// closing the dialog; 0 when it stayed open.
struct DownloadRows {
    std::vector<std::string> rows;
    int wentToLine = 0;
};

DownloadRows downloadRowsGoingTo(WindowTest& window, CMrvQuelleDoc& document, const std::string& block)
{
    DownloadRows seen;
    window.answerDialogs({[&](QDialog& dialog) {
        auto& delta = dynamic_cast<CMrvDlgDelta&>(dialog);
        for (int i = 0; i < delta.list().count(); ++i) {
            seen.rows.push_back(delta.list().item(i)->text().toStdString());
            if (seen.rows.back().starts_with(" " + block + " "))
                delta.list().setCurrentRow(i);
        }
        WindowTest::shoot(dialog, "download_selection_of_a_block_compiled_before");
        delta.goToBlock();
        if (delta.isVisible())
            dialog.reject();
        else
            seen.wentToLine = window.editorOf(document).GetCaretPos().line;
    }});
    EXPECT_TRUE(window.run(command::kDownloadSelection));
    return seen;
}

// FB2 alone compiled, which calls FC1 of the same text: FC1 is offered with its symbol and its lines, as the compile's
// own list shows it, and Go To goes there.
TEST_F(BlockSelection, ABlockOfTheTextThatTheCompileLeftIsListedWithItsSymbolAndLines)
{
    project.addSymbol("Scale", "FC1");
    CMrvQuelleDoc& document = openSource(std::string(kScale) + std::string(kCallsScale));
    ASSERT_TRUE(run(command::kCompile));
    answerDialogs({checkRows({1}), answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kCompileSelection));
    editorOf(document).SetCaretPos({9, 1});
    const DownloadRows seen = downloadRowsGoingTo(*this, document, "FC1");
    EXPECT_THAT(seen.rows, testing::UnorderedElementsAre(" FB2 \t- \t6 - 10", " FC1 \tScale \t1 - 5"));
    EXPECT_EQ(seen.wentToLine, 1);
}

// A make whose first source calls FC1 of its second: FC1 is the second source's, compiled by the make after the
// first needed it, and listed with its symbol and lines all the same.
TEST_F(BlockSelection, AMakesBlockThatAnEarlierSourceNeedsIsListedWithItsSymbolAndLines)
{
    project.addSymbol("Scale", "FC1");
    addSource("caller", kCallsScale);
    addSource("scale", std::string("// the scaling\n") + std::string(kScale));
    CMrvQuelleDoc& make = open(addMakeFile("caller\nscale\n"));
    // The first compile meets the call before FC1 is in the program; the second finds it there.
    answerDialogs(std::vector<std::function<void(QDialog&)>>(6, answerYesToAll));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(make.messages().outcome().errors, 0);
    const DownloadRows seen = downloadRowsGoingTo(*this, make, "FC1");
    EXPECT_THAT(seen.rows, testing::UnorderedElementsAre(" FB2 \t- \t1 - 5", " FC1 \tScale \t2 - 6"));
    EXPECT_EQ(seen.wentToLine, 0);
}

// A called block of another source, which the compile brought along, is named by its symbol in the project, as the
// rows of the window's own blocks are; it has no lines in this text.
TEST_F(BlockSelection, ACalledBlockOfAnotherSourceIsListedWithItsSymbolInTheProject)
{
    project.addSymbol("Scale", "FC1");
    openSource(kScale, "scale");
    ASSERT_TRUE(run(command::kCompile));
    CMrvQuelleDoc& caller = openSource(kCallsScale, "caller");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(caller.messages().outcome().errors, 0);
    const DownloadRows seen = downloadRowsGoingTo(*this, caller, "FB2");
    EXPECT_THAT(seen.rows, testing::Contains(testing::StartsWith(" FC1 \tScale \t")));
}

/// The source compiled whole, then edited at `edit` and saved; then the block of that row alone is compiled, Yes to
/// replacing it, and the compiled blocks are downloaded.
void compileTheRowOfAnEditAndDownload(WindowTest& window, std::string_view text, editor::Range edit, const char* typed,
                                      int row)
{
    CMrvQuelleDoc& document = window.openSource(text);
    ASSERT_TRUE(window.run(command::kCompile));
    CRaVizControl& editor = window.editorOf(document);
    editor.SetSelection(edit);
    QTest::keyClicks(editor.focusProxy(), typed);
    window.settle();
    ASSERT_TRUE(window.run(command::kFileSave));

    window.answerDialogs({checkRows({row}), WindowTest::answerYesToAll, WindowTest::answerYesToAll});
    ASSERT_TRUE(window.run(command::kCompileSelection));
    ASSERT_TRUE(window.run(command::kDownload));
}

// A compile of chosen blocks leaves the others of a changed source as they were, the unchanged FC2 too, since the time
// of a change is the source's: a download names them as not sent.
TEST_F(BlockSelection, ADownloadAfterACompileOfChosenBlocksNamesTheChangedOnesPassedOver)
{
    ASSERT_NO_FATAL_FAILURE(
        compileTheRowOfAnEditAndDownload(*this, kThreeBlocks, {{2, 6}, {2, 6}}, " MW0 := 16#0001;", 2));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "FC1 and FC2 were not downloaded: their source has changed since their last compile. Compile here again "
              "to download them. Downloaded FC3 to CPU 'CPU' in 'Station'; its controller loads it when it starts.");
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>{"FC3"});
}

// Another program then compiles the saved source whole: none of its blocks is this window's compile now, so the
// download sends nothing, and the box, the output bar and the status bar name every block of the text, not only the
// one that the window compiled; no earlier download's line is left as the last word.
TEST_F(BlockSelection, ADownloadThatSendsNothingAfterAnotherProgramsCompileNamesEveryBlockAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(
        compileTheRowOfAnEditAndDownload(*this, kThreeBlocks, {{2, 6}, {2, 6}}, " MW0 := 16#0001;", 2));
    ASSERT_EQ(test::runProgram({"tarvo", "compile", project.folder().string(), "main"}).status, 0);

    QString told;
    answerDialogs({[&told](QDialog& dialog) {
        told = dynamic_cast<QMessageBox&>(dialog).text();
        dialog.done(QMessageBox::Ok);
    }});
    ASSERT_TRUE(run(command::kDownload));
    settle();
    const std::string nothing = "Nothing was downloaded. FC3, FC1 and FC2 were not downloaded: they were compiled "
                                "again since this window's compile, by another program or window. Compile here again "
                                "to download them.";
    EXPECT_EQ(told.toStdString(), nothing);
    const CToolError& list = frame->outputBar().messageList();
    ASSERT_GT(list.count(), 0);
    EXPECT_EQ(list.item(list.count() - 1)->text().toStdString(), nothing);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), nothing);
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>{"FC3"});
}

// A data block names no source; the open source that declares it stands for it. Changed and left out of a compile of
// chosen blocks, it is named as not sent, like a code block.
TEST_F(BlockSelection, ADownloadAfterACompileOfChosenBlocksNamesAChangedDataBlockPassedOver)
{
    ASSERT_NO_FATAL_FAILURE(compileTheRowOfAnEditAndDownload(
        *this,
        "DATA_BLOCK DB3\nSTRUCT\n    a : INT := 7;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n"
        "FUNCTION FC3 : VOID\nBEGIN\n    MW0 := INT_TO_WORD(DB3.a);\nEND_FUNCTION\n",
        {{3, 18}, {3, 19}}, "8", 1));
    // The controller has never held DB3, which FC3 reads: FC3 stays out with it.
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Nothing was downloaded. DB3 was not downloaded: its source has changed since its last compile. Compile "
              "here again to download it. FC3 was not downloaded: it needs DB3, which the controller does not hold "
              "and this download does not send.");
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>());
}

// The caption of the compile's progress counts the blocks that the run compiles, of those of the source; the text
// between the blocks ("stray") is no block of either.
TEST_F(BlockSelection, TheProgressCaptionCountsTheBlocksOfTheRun)
{
    openSource(
        "// pumps\n\nFUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n\nstray\nFUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n"
        "(* the last *)\nFUNCTION FC3 : VOID\nBEGIN\nEND_FUNCTION\n");
    const auto caption = [this] {
        const QList<ProgressDialog*> dialogs = frame->findChildren<ProgressDialog*>();
        const auto shown = std::ranges::find_if(
            dialogs, [](const ProgressDialog* dialog) { return dialog->windowTitle().startsWith("Compiling"); });
        return shown == dialogs.end() ? std::string() : (*shown)->windowTitle().toStdString();
    };
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(caption(), "Compiling main: 3 block(s)");
    answerDialogs({checkRows({1})});
    ASSERT_TRUE(run(command::kCompileSelection));
    EXPECT_EQ(caption(), "Compiling main: 1 of 3 block(s)");
}

} // namespace
} // namespace test
