// Downloading the compiled blocks into the controller's station.
#include "window_fixture.h"

#include "file_size_limit.h"

#include "workbench/app/settings.h"
#include "workbench/app/ui/browsers.h"
#include "workbench/app/ui/check_list_box.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/progress_dialog.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"
#include "workbench/source/ui/block_selection.h"
#include "workbench/source/ui/find_replace.h"
#include "workbench/source/ui/source_editing.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

#include "controls/editor/control.h"
#include "host/code_page.h"
#include "host/files.h"
#include "host/scope_guard.h"
#include "host/sqlite.h"
#include "host/system_string.h"
#include "langres/langres.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/trace.h"
#include "support/child_process.h"
#include "support/test_home.h"

using namespace workbench;

namespace test {
namespace {

class Download : public WindowTest {
protected:
    /// Belt's FC1, compiled in its window from an edit that is not saved.
    void compileAnEditOf(CMrvQuelleDoc& belt)
    {
        theSettings.SetOverwrite(true);
        ASSERT_TRUE(run(command::kSelectAll));
        editorOf(belt).InsertText(u"FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0002;\nEND_FUNCTION\n");
        settle();
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_EQ(belt.messages().outcome().errors, 0);
    }

    /// Compiles the active window's source, clicking Cancel in its progress box once the box names FC104 or a later
    /// block; the output window's lines after it, and the number of the block stopped at (0 when none shows).
    std::pair<std::vector<std::string>, int> compileStoppedAtTheFourth()
    {
        auto* dialog = frame->findChild<ProgressDialog*>("CompileProgress");
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return {};
        const auto shownBlock = [dialog] {
            for (const QLabel* label : dialog->findChildren<QLabel*>()) {
                if (label->text().startsWith("FC"))
                    return label->text();
            }
            return QString();
        };
        std::function<void()> cancelAtTheFourth = [&] {
            if (shownBlock() < "FC104")
                QTimer::singleShot(0, dialog, cancelAtTheFourth);
            else
                dialog->cancelButton().click();
        };
        QTimer::singleShot(0, dialog, cancelAtTheFourth);
        EXPECT_TRUE(run(command::kCompile));
        settle();
        // The cancelled block is the last whose header the output shows.
        const CToolError& list = frame->outputBar().messageList();
        std::vector<std::string> lines;
        for (int row = 0; row < list.count(); ++row)
            lines.push_back(list.item(row)->text().toStdString());
        const auto header = std::find_if(lines.rbegin(), lines.rend(),
                                         [](const std::string& line) { return line.starts_with("Block FC"); });
        const int cancelled =
            header == lines.rend() ? 0 : std::stoi(header->substr(std::string_view("Block FC").size()));
        return {lines, cancelled};
    }
    /// A make file of that text, opened and compiled in its window.
    CMrvQuelleDoc& compiledMake(std::string_view text)
    {
        CMrvQuelleDoc& make = open(addMakeFile(text));
        EXPECT_TRUE(run(command::kCompile));
        return make;
    }
    /// With Overwrite on, which it leaves so, a make file of that text compiled with no error and downloaded.
    CMrvQuelleDoc& downloadedMake(std::string_view text)
    {
        theSettings.SetOverwrite(true);
        CMrvQuelleDoc& make = compiledMake(text);
        EXPECT_EQ(make.messages().outcome().errors, 0);
        EXPECT_TRUE(run(command::kDownload));
        settle();
        return make;
    }
    /// Downloads from the active window, answering each box with OK; the texts of the boxes.
    std::vector<std::string> downloadNotingBoxes()
    {
        std::vector<std::string> told;
        answerDialogs({[&told](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                told.push_back(box->text().toStdString());
            dialog.done(QMessageBox::Ok);
        }});
        EXPECT_TRUE(run(command::kDownload));
        settle();
        return told;
    }
    /// The windows of the project's sources of those names, by name.
    std::map<std::string, CMrvQuelleDoc*> openSources(std::initializer_list<const char*> names)
    {
        std::map<std::string, CMrvQuelleDoc*> windows;
        for (const char* name : names)
            windows[name] = &open(objapi::findNamed(objapi::type::kSource, project.sources, name));
        return windows;
    }
    void bringToFront(CMrvQuelleDoc& window)
    {
        window.GetSourceView()->frame()->activateFrame();
        settle();
    }
    /// Compiles in the window, brought to the front, with no error.
    void compileIn(CMrvQuelleDoc& window)
    {
        bringToFront(window);
        ASSERT_TRUE(run(command::kCompile)) << window.GetObjectName();
        const CToolError& list = frame->outputBar().messageList();
        std::string lines;
        for (int row = 0; row < list.count(); ++row)
            lines += list.item(row)->text().toStdString() + "\n";
        ASSERT_EQ(window.messages().outcome().errors, 0) << window.GetObjectName() << lines;
    }
    /// With Overwrite on, the window's `text` compiled and downloaded; then `from` in it replaced by `to` and compiled
    /// again. Overwrite is off after it, so that the next download asks.
    void downloadThenCompileChanged(CMrvQuelleDoc& window, std::string_view text, std::string_view from,
                                    std::string_view to)
    {
        theSettings.SetOverwrite(true);
        editorOf(window).SetText(host::toWide(text));
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_TRUE(run(command::kDownload));
        settle();
        std::string changed(text);
        changed.replace(changed.find(from), from.size(), to);
        editorOf(window).SetText(host::toWide(changed));
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_EQ(window.messages().outcome().errors, 0);
        theSettings.SetOverwrite(false);
    }
    /// Notes the text of each question, and answers No to one that names `dataBlocks`, Yes to any other.
    static std::function<void(QDialog&)> noToDataBlocks(std::vector<std::string>& asked, const char* dataBlocks)
    {
        return [&asked, dataBlocks](QDialog& dialog) {
            auto& box = dynamic_cast<QMessageBox&>(dialog);
            asked.push_back(box.text().toStdString());
            box.done(box.text().contains(dataBlocks) ? QMessageBox::No : QMessageBox::Yes);
        };
    }
};

/// Download Selection's list with only the block of that name chosen, then OK.
std::function<void(QDialog&)> choosingOnly(const char* block)
{
    return [block](QDialog& dialog) {
        auto& delta = dynamic_cast<CMrvDlgDelta&>(dialog);
        for (QPushButton* button : delta.findChildren<QPushButton*>()) {
            if (button->text() == "&Deselect All")
                QTest::mouseClick(button, Qt::LeftButton);
        }
        for (int row = 0; row < delta.list().count(); ++row) {
            if (delta.list().item(row)->text().contains(block)) {
                delta.list().setCurrentRow(row);
                QTest::keyClick(&delta.list(), Qt::Key_Space);
            }
        }
        QTest::mouseClick(&delta.okButton(), Qt::LeftButton);
    };
}

/// FB10 with its instance DB10, called by OB1.
constexpr std::string_view kCalledInstance =
    "FUNCTION_BLOCK FB10\nVAR x : INT; END_VAR\nBEGIN\n    x := 1;\n"
    "END_FUNCTION_BLOCK\nDATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n"
    "ORGANIZATION_BLOCK OB1\nBEGIN\n    FB10.DB10();\nEND_ORGANIZATION_BLOCK\n";

/// The same with `x := value` in DB10's start values: compiled with another value, DB10 is another block.
std::string withStartValue(int value)
{
    constexpr std::string_view kBody = "DB10 FB10\nBEGIN\n";
    std::string text(kCalledInstance);
    text.insert(text.find(kBody) + kBody.size(), fmt::format("    x := {};\n", value));
    return text;
}

std::vector<std::string> stationBlocks(const TestProject& project)
{
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    std::vector<std::string> names;
    for (HObject block : objapi::linkedObjects(fresh.enter(project.station), objapi::relation::kBlocks))
        names.push_back(objapi::nameOf(block));
    return names;
}

/// The last line of the output bar, and the status bar.
void expectSaid(CMrvMainFrame& frame, const std::string& said)
{
    const CToolError& list = frame.outputBar().messageList();
    ASSERT_GT(list.count(), 0);
    EXPECT_EQ(list.item(list.count() - 1)->text().toStdString(), said);
    EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(), said);
}

// A source of the project whose file is gone, which neither the make nor any block of the download names, holds no
// download up with a box: the download reads the sources to learn what each declares, and passes over one that cannot
// be read.
TEST_F(Download, ASourceWhoseFileIsGoneHoldsNoDownloadUpWithABox)
{
    const HObject probe = addSource("probe", "FUNCTION FC9 : VOID\nBEGIN\nEND_FUNCTION\n");
    addSource("types", "DATA_BLOCK DB5\nSTRUCT\n    a : INT := 50;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n");
    addSource("main", "ORGANIZATION_BLOCK OB1\nBEGIN\n    DB5.a := DB5.a + 1;\nEND_ORGANIZATION_BLOCK\n");
    std::filesystem::remove(objapi::fileOf(probe));
    compiledMake("types\nmain\n");
    dialogTitles.clear();
    answerDialogs({});
    ASSERT_TRUE(run(command::kDownload));
    settle();
    EXPECT_THAT(dialogTitles, testing::IsEmpty());
    EXPECT_THAT(stationBlocks(project), testing::UnorderedElementsAre("DB5", "OB1"));
}

// The download clears the station's loaded mark in the same save that stores the copied blocks.
TEST_F(Download, StoresTheStationsLoadedMarkCleared)
{
    constexpr objapi::Attribute kStationLoaded = 18877372;
    ASSERT_EQ(AUTSetLongAttribute(project.station, kStationLoaded, 1), objapi::kOk);
    project.save();
    openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    EXPECT_EQ(objapi::longAttribute(fresh.enter(project.station), kStationLoaded), 0);
}

TEST_F(Download, CopiesTheCompiledBlocksAndSaysWhenThereAreNone)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    EXPECT_FALSE(isEnabled(command::kDownload));
    std::string told;
    answerDialogs({[&told](QDialog& dialog) { told = static_cast<QMessageBox&>(dialog).text().toStdString(); }});
    // What the download says goes to the user, not into a trace file that automation set.
    const std::string trace = (test::scratchFolder() / "trace.txt").string();
    ASSERT_EQ(AUTSetTraceFile(host::SystemString(trace).in(), TRUE), objapi::kOk);
    EXPECT_FALSE(CopyCompiledBlocks(document));
    AUTSetTraceFile(host::SystemString("").in(), FALSE);
    EXPECT_EQ(dialogTitles, std::vector<std::string>{"PLC Download"});
    EXPECT_EQ(told, "There is nothing to download; compile the source first");
    std::ifstream traced(trace);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(traced), {}), "");

    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().outcome().errors, 0);
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>{"FC1"});
}

// A compile that made only a user data type made no block to download, also when asked to copy it anyway.
TEST_F(Download, SaysThereIsNothingToDownloadAfterACompileOfATypeAlone)
{
    CMrvQuelleDoc& document = openSource("TYPE UDT1\nSTRUCT\n    v : INT;\nEND_STRUCT\nEND_TYPE\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().outcome().errors, 0);
    EXPECT_FALSE(isEnabled(command::kDownload));
    std::string told;
    answerDialogs({[&told](QDialog& dialog) { told = static_cast<QMessageBox&>(dialog).text().toStdString(); }});
    EXPECT_FALSE(CopyCompiledBlocks(document));
    EXPECT_EQ(told, "There is nothing to download; compile the source first");
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>());
}

// The window downloads what its own compile made: a source that tarvo compiled, before the window opened it or
// while it was open, has Download greyed with that reason until the window compiles it.
TEST_F(Download, IsOfferedOnceTheWindowHasCompiledTheSourceAlsoWhenTarvoCompiledItBefore)
{
    const HObject source = addSource("feed", "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    const auto tarvoCompile = [&] {
        return runProgram({"tarvo", "compile", project.folder().string(), "feed", "--debug-info"}).status;
    };
    ASSERT_EQ(tarvoCompile(), 0);
    open(source);
    settle();
    const QString why = "Download sends the blocks that a compile in this window made: compile the source here first.";
    EXPECT_FALSE(isEnabled(command::kDownload));
    EXPECT_EQ(frame->action(command::kDownload)->statusTip(), why);
    ASSERT_EQ(tarvoCompile(), 0);
    settle();
    EXPECT_FALSE(isEnabled(command::kDownload));

    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_TRUE(isEnabled(command::kDownload));
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>{"FC1"});
}

// tarvo compile reads the saved file: beside a window that compiled edits it has not saved, it says on stderr that its
// blocks replace the window's, and naming the window; once the window is saved, it says nothing of it.
TEST_F(Download, TarvoCompileBesideAWindowThatCompiledUnsavedEditsSaysItReadTheSavedFile)
{
    theSettings.SetOverwrite(true);
    CMrvQuelleDoc& document =
        open(addSource("group", "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n"));
    CRaVizControl& editor = editorOf(document);
    editor.SetSelection({{3, 19}, {3, 19}});
    QTest::keyClicks(editor.focusProxy(), " OR 16#0002");
    settle();
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().outcome().errors, 0);
    ASSERT_TRUE(document.IsModified());
    const auto tarvoCompile = [&] { return runProgram({"tarvo", "compile", project.folder().string(), "group"}); };
    const test::ProgramResult beside = tarvoCompile();
    EXPECT_EQ(beside.status, 0);
    EXPECT_THAT(beside.err, testing::HasSubstr("sources/group.mrv: this compile read the saved file, not the text of "
                                               "the window of group in the workbench, which compiled edits that it "
                                               "has not saved: the blocks that this compile stores replace those; "
                                               "save the window there and compile again to keep its edits.\n"));

    ASSERT_TRUE(run(command::kFileSave));
    ASSERT_TRUE(run(command::kCompile));
    const test::ProgramResult saved = tarvoCompile();
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_THAT(saved.err, testing::Not(testing::HasSubstr("saved file")));

    // An edit saved and not compiled yet, as while the window's compile waits at a question: the file holds the
    // window's text, and the blocks of the compile before are merely older.
    editor.SetSelection({{3, 19}, {3, 19}});
    QTest::keyClicks(editor.focusProxy(), " OR 16#0004");
    settle();
    ASSERT_TRUE(run(command::kFileSave));
    ASSERT_FALSE(document.IsModified());
    const test::ProgramResult savedSince = tarvoCompile();
    EXPECT_EQ(savedSince.status, 0) << savedSince.err;
    EXPECT_THAT(savedSince.err, testing::Not(testing::HasSubstr("saved file")));
}

// A saved file that stores no block, or none of the window's, replaces nothing that the window compiled: tarvo says
// nothing of the window, alike on each run.
TEST_F(Download, TarvoCompileThatStoresNoneOfTheWindowsBlocksSaysNothingOfTheWindow)
{
    theSettings.SetOverwrite(true);
    CMrvQuelleDoc& document = open(addSource("belt", ""));
    editorOf(document).InsertText(u"FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    settle();
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().outcome().errors, 0);
    ASSERT_TRUE(document.IsModified());
    for (int time = 0; time < 2; ++time) {
        const test::ProgramResult result = runProgram({"tarvo", "compile", project.folder().string(), "belt"});
        EXPECT_EQ(result.status, 0);
        EXPECT_THAT(result.err, testing::HasSubstr("belt holds no block, so nothing was compiled"));
        EXPECT_THAT(result.err, testing::Not(testing::HasSubstr("saved file"))) << "run " << time;
    }
    EXPECT_THAT(runProgram({"tarvo", "list", project.folder().string()}).out, testing::HasSubstr("FC1"));
}

// A compile of the saved file that stores none of the window's blocks, as one of a file that holds no block or other
// blocks, leaves the record of the window's compile: the block that the window compiled from edits that no file holds
// is still named so at the close, and tarvo's download still leaves it out.
TEST_F(Download, TarvoCompileOfNoneOfTheWindowsBlocksKeepsTheRecordOfItsUnsavedCompile)
{
    const struct {
        const char* source;
        const char* saved;
        const char* block;
    } cases[] = {
        {"belt", "", "FC1"},
        {"drum", "FUNCTION FC2 : VOID\nBEGIN\n    MW2 := 16#0002;\nEND_FUNCTION\n", "FC3"},
    };
    theSettings.SetOverwrite(true);
    std::vector<CMrvQuelleDoc*> windows;
    for (const auto& each : cases) {
        CMrvQuelleDoc& document = open(addSource(each.source, each.saved));
        ASSERT_TRUE(run(command::kSelectAll));
        editorOf(document).InsertText(
            host::toWide(fmt::format("FUNCTION {} : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n", each.block)));
        settle();
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_EQ(document.messages().outcome().errors, 0);
        ASSERT_TRUE(document.IsModified());
        windows.push_back(&document);
    }
    const test::ProgramResult compiled = runProgram({"tarvo", "compile", project.folder().string(), "belt", "drum"});
    ASSERT_EQ(compiled.status, 0) << compiled.err;
    ASSERT_THAT(runProgram({"tarvo", "list", project.folder().string()}).out, testing::HasSubstr("FC2"));

    const test::ProgramResult downloaded = runProgram({"tarvo", "cpu", project.folder().string(), "download"});
    for (size_t index = 0; index < std::size(cases); ++index) {
        const std::string block = cases[index].block;
        SCOPED_TRACE(cases[index].source);
        EXPECT_THAT(downloaded.err, testing::HasSubstr(fmt::format("{} was not downloaded: its compile read the "
                                                                   "unsaved text of the window of {} in the workbench",
                                                                   block, cases[index].source)));
        EXPECT_THAT(downloaded.out, testing::Not(testing::HasSubstr(block)));
        windows[index]->GetSourceView()->frame()->activateFrame();
        settle();
        std::string asked;
        answerDialogs({cancelNoting(asked)});
        frame->mdiArea().activeSubWindow()->close();
        settle();
        EXPECT_EQ(asked, fmt::format("Save the changes to {}? {} was compiled from these changes, and no file holds "
                                     "them: after No, no text of its code is left, though a controller may run it.",
                                     cases[index].source, block));
    }
}

// A window compiled edits, and its workbench ended by a power cut before they were saved: no window holds that text any
// more, so the download says what is true of it, from tarvo and from another source's window alike.
TEST_F(Download, ABlockCompiledFromEditsOfAWindowThatIsGoneIsNamedSo)
{
    compileAnEditOf(open(addSource("belt", "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n")));
    restartAfterCrash();

    const std::string said = "FC1 was not downloaded: it was compiled from a text of belt that no file holds any "
                             "more, and no window of the workbench holds it now. A compile of belt makes it follow its "
                             "file again: compile and download belt.";
    const test::ProgramResult downloaded = runProgram({"tarvo", "cpu", project.folder().string(), "download"});
    EXPECT_THAT(downloaded.err, testing::HasSubstr(said));
    EXPECT_THAT(downloaded.err, testing::Not(testing::HasSubstr("window of belt")));

    openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n    FC1();\nEND_ORGANIZATION_BLOCK\n", "line");
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(downloadNotingBoxes(),
              std::vector<std::string>{"Nothing was downloaded. " + said +
                                       " OB1 was not downloaded: it needs FC1, which the controller does not hold and "
                                       "this download does not send."});
    EXPECT_THAT(stationBlocks(project), testing::Not(testing::Contains("FC1")));
}

// A window compiled edits, and its workbench ended by a power cut before they were saved; the workbench started since
// holds the source's file in its window, which compiled nothing. tarvo names no window as holding those edits: it says
// that no window holds their text now. A note of a compile from an earlier version, which does not say which workbench
// compiled, is read as before.
TEST_F(Download, TarvoAfterAPowerCutNamesNoWindowOfTheWorkbenchStartedSince)
{
    constexpr objapi::Attribute kCompilingInstances = 0x7F0005;
    const std::string lost = "sources/belt.mrv: FC1 had been compiled from a text of belt that no file holds any more, "
                             "and no window of the workbench holds it now: this compile read the saved file, and the "
                             "blocks that it stores replace that compile's.\n";
    const std::string held =
        "sources/belt.mrv: this compile read the saved file, not the text of the window of belt in "
        "the workbench, which compiled edits that it has not saved";
    const struct {
        const char* name;
        bool isNoteOfEarlierVersion;
        std::string compileSays;
        std::string compileSaysNot;
        std::string downloadSays;
    } cases[] = {
        {"noted", false, lost, held, "FC1 was not downloaded: it was compiled from a text of belt that no file holds"},
        {"earlier version", true, held, lost,
         "FC1 was not downloaded: its compile read the unsaved text of the window"},
    };
    const HObject source = addSource("belt", "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        compileAnEditOf(open(source));
        restartAfterCrash();
        if (each.isNoteOfEarlierVersion) {
            ASSERT_GE(objapi::setTextAttribute(source, kCompilingInstances, ""), 0);
            project.save();
        }
        CMrvQuelleDoc& again = open(source);
        settle();
        ASSERT_FALSE(again.IsModified());

        const test::ProgramResult downloaded = runProgram({"tarvo", "cpu", project.folder().string(), "download"});
        EXPECT_THAT(downloaded.err, testing::HasSubstr(each.downloadSays));
        const test::ProgramResult compiled = runProgram({"tarvo", "compile", project.folder().string(), "belt"});
        EXPECT_EQ(compiled.status, 0) << compiled.err;
        EXPECT_THAT(compiled.err, testing::HasSubstr(each.compileSays));
        EXPECT_THAT(compiled.err, testing::Not(testing::HasSubstr(each.compileSaysNot)));
        ASSERT_TRUE(run(command::kCloseAll));
        settle();
    }
}

// With Create object code off a compile stores no block: the greyed Download says so, not that the source was never
// compiled here.
TEST_F(Download, IsGreyedWithTheReasonThatACompileWithoutObjectCodeStoresNoBlock)
{
    open(addSource("feed", "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n"));
    theSettings.SetObjectCode(false);
    ASSERT_TRUE(run(command::kCompile));
    settle();
    EXPECT_FALSE(isEnabled(command::kDownload));
    EXPECT_EQ(frame->action(command::kDownload)->statusTip().toStdString(),
              "A compile stores no block while Create object code is off (Options > Customize, Compiler page): switch "
              "it on and compile here to download.");
    theSettings.SetObjectCode(true);
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_TRUE(isEnabled(command::kDownload));
}

// A compile with Create object code off stores no block, so it asks about replacing none: not even about the
// instance data block that its call would make anew for the source's own FB10, and the project's blocks stay as
// they were.
TEST_F(Download, ACompileWithoutObjectCodeAsksAboutReplacingNoBlock)
{
    addSource("motor", "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\nBEGIN\n    y := x;\n"
                       "END_FUNCTION_BLOCK\nDATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n");
    ASSERT_EQ(runProgram({"tarvo", "compile", project.folder().string(), "motor"}).status, 0);
    const HObject big =
        addSource("big", "FUNCTION_BLOCK FB10\nVAR_INPUT a : INT; END_VAR\nVAR b : INT; END_VAR\nBEGIN\n    b := a;\n"
                         "END_FUNCTION_BLOCK\nORGANIZATION_BLOCK OB1\nBEGIN\n    FB10.DB10(a := 1);\n"
                         "END_ORGANIZATION_BLOCK\n");
    const auto stored = [&] {
        std::string content;
        for (const char* block : {"FB10", "DB10"})
            content += savedContentOf(project.block(block));
        return content;
    };
    const std::string before = stored();

    open(big);
    theSettings.SetObjectCode(false);
    std::vector<std::string> asked;
    answerDialogs({[&asked](QDialog& dialog) {
        const auto* label = dialog.findChild<QLabel*>();
        asked.push_back(label ? label->text().toStdString() : "?");
        dialog.reject();
    }});
    ASSERT_TRUE(run(command::kCompile));
    settle();
    EXPECT_EQ(asked, std::vector<std::string>());
    const CToolError& list = frame->outputBar().messageList();
    ASSERT_GT(list.count(), 0);
    EXPECT_EQ(list.item(list.count() - 1)->text().toStdString(), "0 error(s), 0 warning(s)");
    EXPECT_EQ(stored(), before);

    // The compile that stores asks, about the function block and about its instance.
    theSettings.SetObjectCode(true);
    const auto overwrite = [&asked](QDialog& dialog) {
        asked.push_back(dialog.findChild<QLabel*>()->text().toStdString());
        dialog.findChild<QPushButton*>("choice11")->click();
    };
    answerDialogs({overwrite, overwrite});
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "The block FB10 exists already. Overwrite it?\nThe stored FB10 was compiled last from the "
                         "source motor, not from this one. FB10 is declared in both the sources motor and big, and "
                         "only one block can have that number: change it in one of them, then compile both again.",
                         "The block DB10 exists already. Overwrite it?\nThe stored DB10 was compiled last from the "
                         "source motor, not from this one. DB10 is declared in both the sources motor and big, and "
                         "only one block can have that number: change it in one of them, then compile both again."}));
    EXPECT_NE(stored(), before);
}

// A compile cancelled at the question before it replaced FB10 made no block: Download stays greyed and says so, and
// sends nothing, neither the FB10 of an earlier compile by tarvo nor the one of an earlier compile in this window.
class DownloadAfterACancelledCompile : public WindowTest, public testing::WithParamInterface<bool> {};

TEST_P(DownloadAfterACancelledCompile, StaysGreyedAndSendsNothing)
{
    const bool isCompiledHereBefore = GetParam();
    const HObject source = addSource("cell", kCalledInstance);
    if (!isCompiledHereBefore) {
        ASSERT_EQ(runProgram({"tarvo", "compile", project.folder().string(), "cell"}).status, 0);
    }
    open(source);
    settle();
    if (isCompiledHereBefore) {
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_TRUE(isEnabled(command::kDownload));
    }
    std::vector<std::string> asked;
    answerDialogs({[&asked](QDialog& dialog) {
        asked.push_back(dialog.findChild<QLabel*>()->text().toStdString());
        dialog.findChild<QPushButton*>("choice44")->click();
    }});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(asked, std::vector<std::string>{"The block FB10 exists already. Overwrite it?"});

    EXPECT_FALSE(frame->action(command::kDownload)->isEnabled());
    EXPECT_EQ(frame->action(command::kDownload)->statusTip().toStdString(),
              "The last compile in this window made no block: there is nothing to download until a compile succeeds.");
    const int said = frame->outputBar().messageList().count();
    answerDialogs({[](QDialog& dialog) { dialog.reject(); }});
    QTest::keyClick(frame.get(), Qt::Key_L, Qt::ControlModifier);
    settle();
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>());
    EXPECT_EQ(frame->outputBar().messageList().count(), said) << "Ctrl+L downloaded nothing";
    shoot(*frame, isCompiledHereBefore ? "download_after_cancelled_recompile" : "download_after_cancelled_compile");
}

INSTANTIATE_TEST_SUITE_P(Download, DownloadAfterACancelledCompile, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "CompiledHereBefore" : "CompiledByTarvoBefore";
                         });

// A compile stopped in its progress box after some blocks ended "The compile was stopped. 0 error(s)", and the
// download after it sent the blocks before the stop, named the cancelled one and was silent on the rest, which the
// stored blocks of the compile before stood for. Both now name the blocks that the stop left uncompiled, and tarvo's
// download leaves them out as well.
TEST_F(Download, AfterACompileStoppedInItsProgressBoxTheBlocksItDidNotReachAreNamed)
{
    constexpr int kFirst = 101;
    constexpr int kLast = 112;
    std::string text;
    for (int number = kFirst; number <= kLast; ++number)
        text += fmt::format("FUNCTION FC{0} : INT\nVAR_INPUT\n    a : INT;\nEND_VAR\nBEGIN\n    FC{0} := a + 1;\n"
                            "END_FUNCTION\n",
                            number);
    const HObject source = addSource("bulk", text);
    ASSERT_EQ(runProgram({"tarvo", "compile", project.folder().string(), "bulk"}).status, 0);
    CMrvQuelleDoc& document = open(source);
    settle();

    // The person answers Overwrite All, then clicks Cancel while the box names the fourth block; the rest were not
    // compiled.
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice22")->click(); }});
    const auto [lines, cancelled] = compileStoppedAtTheFourth();
    ASSERT_TRUE(document.messages().outcome().failed);
    ASSERT_NE(cancelled, 0);
    ASSERT_LT(cancelled, kLast) << "the stop came too late to leave a block";
    std::vector<std::string> compiled;
    std::vector<std::string> notReached;
    for (int number = kFirst; number <= kLast; ++number) {
        if (number != cancelled)
            (number < cancelled ? compiled : notReached).push_back(fmt::format("FC{}", number));
    }
    const std::string notReachedList = langres::listOfNames(notReached);
    const std::string notCompiledLine =
        notReached.size() == 1
            ? fmt::format("{} is not compiled: the compile stopped before it. Compile again to compile it.",
                          notReachedList)
            : fmt::format("{} blocks are not compiled: the compile stopped before {}. Compile again to compile them.",
                          notReached.size(), notReachedList);
    // The block stopped in was not failed by the compile, and the status bar's count comes with what was left out.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(
        std::vector<std::string>(lines.end() - 4, lines.end()),
        (std::vector<std::string>{
            fmt::format("FC{} stays as it was stored: the compile was stopped in it and did not store it.", cancelled),
            "The compile was stopped.", notCompiledLine, "0 error(s), 0 warning(s)"}));
    const std::string leftByTheStop =
        notReached.size() == 1
            ? notReachedList + " is not compiled: compile again to compile it."
            : fmt::format("{} blocks are not compiled: compile again to compile them.", notReached.size());
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "The compile was stopped. " + leftByTheStop + " 0 error(s), 0 warning(s)");
    shoot(*frame, "compile_stopped_in_progress");

    // The download sends what the compile made, and names the cancelled block with those that it never reached.
    std::vector<std::string> leftOut = {fmt::format("FC{}", cancelled)};
    leftOut.insert(leftOut.end(), notReached.begin(), notReached.end());
    const std::string leftOutSentence =
        langres::listOfNames(leftOut) + (leftOut.size() == 1
                                             ? " was not downloaded: its last compile was cancelled."
                                             : " were not downloaded: their last compile was cancelled.");
    ASSERT_TRUE(run(command::kDownload));
    settle();
    const CToolError& list = frame->outputBar().messageList();
    EXPECT_THAT(list.item(list.count() - 1)->text().toStdString(), testing::StartsWith(leftOutSentence));
    EXPECT_EQ(stationBlocks(project), compiled);
    shoot(*frame, "download_after_compile_stopped_in_progress");

    const ProgramResult byTarvo = runProgram({"tarvo", "cpu", project.folder().string(), "download"});
    EXPECT_THAT(byTarvo.err, testing::HasSubstr(leftOutSentence)) << "one rule for the window and tarvo";
    EXPECT_EQ(stationBlocks(project), compiled) << "the blocks stored before the stop stay out";
}

// A source that holds its blocks twice, stopped in its progress box: the line of blocks left uncompiled names each
// block once, counts each once and is cut short as a long list is everywhere else.
TEST_F(Download, AStoppedCompileOfASourceThatHoldsItsBlocksTwiceNamesEachLeftBlockOnce)
{
    constexpr int kFirst = 101;
    constexpr int kLast = 120;
    std::string text;
    for (int number = kFirst; number <= kLast; ++number)
        text += fmt::format("FUNCTION FC{0} : INT\nBEGIN\n    FC{0} := 1;\nEND_FUNCTION\n", number);
    const HObject source = addSource("twice", text + text);
    theSettings.SetOverwrite(true);
    open(source);
    settle();
    const auto [lines, cancelled] = compileStoppedAtTheFourth();
    ASSERT_NE(cancelled, 0);
    ASSERT_LT(cancelled, kLast) << "the stop came too late to leave a block of the first text";
    std::vector<std::string> left;
    for (int number = cancelled + 1; number <= kLast; ++number)
        left.push_back(fmt::format("FC{}", number));
    for (int number = kFirst; number <= cancelled; ++number)
        left.push_back(fmt::format("FC{}", number));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2],
              fmt::format("{} blocks are not compiled: the compile stopped before {}. Compile again to compile them.",
                          left.size(), langres::listOfNames(left)));
    EXPECT_THAT(lines[lines.size() - 2], testing::HasSubstr(" and 10 more."));
}

// A compile whose question to save first is cancelled drops the blocks of the compile before, as any compile does
// when it starts: the text has changed since they were compiled, and Download no longer offers them. It says so, and
// not that a compile failed: none was run.
TEST_F(Download, IsGreyedAfterACompileCancelledAtItsQuestionToSaveFirst)
{
    theSettings.SetSave(true);
    theSettings.SetSaveDlg(true);
    CMrvQuelleDoc& document = openSource(kCalledInstance, "cell");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(isEnabled(command::kDownload));
    editorOf(document).SetCaretPos({1, 1});
    typeInto(*frame, "// changed\n");
    settle();
    std::string asked;
    answerDialogs({cancelNoting(asked)});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(asked, "Save cell before it is compiled?");

    EXPECT_FALSE(frame->action(command::kDownload)->isEnabled());
    EXPECT_EQ(frame->action(command::kDownload)->statusTip().toStdString(),
              "Download sends the blocks that a compile in this window made: compile the source here first.");
    QTest::keyClick(frame.get(), Qt::Key_L, Qt::ControlModifier);
    settle();
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>());
    shoot(*frame, "download_after_cancelled_save_question");
}

// The output bar and the status bar say what was loaded, and where.
TEST_F(Download, ASuccessfulDownloadSaysWhatWasLoadedAndWhere)
{
    openSource(kCalledInstance);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    const std::string said =
        "Downloaded FB10, DB10 and OB1 to CPU 'CPU' in 'Station'; its controller loads them when it "
        "starts.";
    expectSaid(*frame, said);
    shoot(*frame, "download_confirmed");
}

// Replacing the blocks that the station holds asks about each, and "Yes to All" answers for the code blocks in the
// rest of the download; the data block, which would take its start values again, is still asked about.
TEST_F(Download, YesToAllReplacesTheRestOfTheCodeBlocksAndStillAsksAboutTheDataBlock)
{
    CMrvQuelleDoc& document = openSource(kCalledInstance);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    std::vector<QString> asked;
    const auto yesToAll = [&asked](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        asked.push_back(box.text());
        ASSERT_NE(box.button(QMessageBox::YesToAll), nullptr);
        box.button(QMessageBox::YesToAll)->click();
    };
    // Compiled anew, each block differs from the one that the station holds: DB10 by a start value.
    int startValue = 0;
    const auto compileAnew = [&] {
        editorOf(document).SetText(host::toWide(withStartValue(++startValue)));
        answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice22")->click(); }});
        return run(command::kCompile);
    };
    ASSERT_TRUE(compileAnew());
    answerDialogs({yesToAll, yesToAll, yesToAll});
    ASSERT_TRUE(run(command::kDownload));
    // No controller runs the station's blocks here: the question names the station.
    EXPECT_EQ(asked, (std::vector<QString>{
                         "The station holds FB10 already; no controller that this workbench reaches runs it now. "
                         "Replace it? No: nothing is downloaded. To keep FB10 and download the others, use PLC > "
                         "Download Selection.",
                         "The station holds DB10, the instance data block of FB10, already; no controller that this "
                         "workbench reaches runs it now. Replaced, DB10 takes its start values again when a "
                         "controller loads it, and so does the state of the calls of FB10 with it. Replace it? No: "
                         "nothing is downloaded. To keep DB10 and download the others, use PLC > Download "
                         "Selection."}));
    expectSaid(*frame, "Downloaded FB10, DB10 and OB1 to CPU 'CPU' in 'Station'; its controller loads them when it "
                       "starts.");

    // The next download asks again.
    ASSERT_TRUE(compileAnew());
    asked.clear();
    answerDialogs({[&asked](QDialog& dialog) {
        asked.push_back(dynamic_cast<QMessageBox&>(dialog).text());
        dialog.done(QMessageBox::No);
    }});
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(asked.size(), 1u);
}

// A download of one block asks one question, so its buttons offer no Yes to All: nothing else is left to answer for.
TEST_F(Download, TheQuestionAboutTheOnlyBlockOfADownloadOffersNoYesToAll)
{
    const std::pair<const char*, std::string (*)(int)> kSources[] = {
        {"FC1",
         [](int value) { return fmt::format("FUNCTION FC1 : INT\nBEGIN\n  FC1 := {};\nEND_FUNCTION\n", value); }},
        {"DB1",
         [](int value) {
             return fmt::format("DATA_BLOCK DB1\nSTRUCT\n  n : INT := {};\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n", value);
         }},
    };
    for (const auto& [block, text] : kSources) {
        SCOPED_TRACE(block);
        CMrvQuelleDoc& document = openSource(text(1), block);
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_TRUE(run(command::kDownload));
        editorOf(document).SetText(host::toWide(text(2)));
        answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice22")->click(); }});
        ASSERT_TRUE(run(command::kCompile));
        std::vector<QMessageBox::StandardButtons> offered;
        answerDialogs({[&offered](QDialog& dialog) {
            auto& box = dynamic_cast<QMessageBox&>(dialog);
            offered.push_back(box.standardButtons());
            box.button(QMessageBox::Yes)->click();
        }});
        ASSERT_TRUE(run(command::kDownload));
        EXPECT_EQ(offered, std::vector<QMessageBox::StandardButtons>{QMessageBox::Yes | QMessageBox::No});
        ASSERT_TRUE(run(command::kFileClose));
        settle();
    }
}

// Where another source compiled the block that the station holds, its question names that source, as the compile's
// question does of the stored block: the answer replaces that source's block. The data block, which links to no
// source, is known by the note of the compile that made it. A block that the same source compiled is asked about as
// before.
TEST_F(Download, TheQuestionAboutAHeldBlockNamesTheOtherSourceThatCompiledIt)
{
    std::vector<std::string> asked;
    const std::function<void(QDialog&)> yes = [&asked](QDialog& dialog) {
        asked.push_back(dynamic_cast<QMessageBox&>(dialog).text().toStdString());
        dialog.done(QMessageBox::Yes);
    };
    compileIn(openSource(withStartValue(1), "two"));
    ASSERT_TRUE(run(command::kDownload));
    CMrvQuelleDoc& one = openSource(withStartValue(2), "one");
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice22")->click(); }});
    ASSERT_NO_FATAL_FAILURE(compileIn(one));
    answerDialogs(std::vector(3, yes));
    ASSERT_TRUE(run(command::kDownload));
    constexpr std::string_view kHeld =
        "The station holds {0}{2} already; no controller that this workbench reaches "
        "runs it now. {1}Replace it?\nThe station's {0} was compiled from the source two, "
        "not from one. No: nothing is downloaded. To keep {0} and download the "
        "others, use PLC > Download Selection.";
    EXPECT_EQ(asked,
              (std::vector<std::string>{fmt::format(kHeld, "FB10", "", ""),
                                        fmt::format(kHeld, "DB10",
                                                    "Replaced, DB10 takes its start values again when a controller "
                                                    "loads it, and so does the state of the calls of FB10 with it. ",
                                                    ", the instance data block of FB10,"),
                                        fmt::format(kHeld, "OB1", "", "")}));

    editorOf(one).SetText(host::toWide(withStartValue(3)));
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice22")->click(); }});
    ASSERT_NO_FATAL_FAILURE(compileIn(one));
    asked.clear();
    answerDialogs(std::vector(3, yes));
    ASSERT_TRUE(run(command::kDownload));
    ASSERT_FALSE(asked.empty());
    for (const std::string& question : asked)
        EXPECT_THAT(question, testing::Not(testing::HasSubstr("compiled from"))) << "the station's blocks are one's";
}

/// When each block of the folder, the station or the program's blocks, was compiled.
std::map<std::string, host::TimeStamp> stampsIn(HObject folder)
{
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    std::map<std::string, host::TimeStamp> stamps;
    for (HObject block : objapi::linkedObjects(fresh.enter(folder), objapi::relation::kBlocks))
        stamps[objapi::nameOf(block)] = objapi::stampAttribute(block, objapi::attribute::kCodeStamp).value();
    return stamps;
}

std::map<std::string, host::TimeStamp> stationStamps(const TestProject& project)
{
    return stampsIn(project.station);
}

// A download's question comes up at once: a word typed on after Ctrl+L reaches it, but answers nothing, and lands in
// the text once the download is over, as it does after a download that asks nothing. The question says so as the word
// is typed; the output bar and the status bar say so after it, as after a compile.
TEST_F(Download, AWordTypedOnIntoTheDownloadsQuestionLandsInTheTextAfterIt)
{
    CMrvQuelleDoc& document = openSource(kCalledInstance);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    std::string before = host::fromWide(editorOf(document).GetText());
    before.replace(before.find("x := 1;"), 7, "x := 2;");
    editorOf(document).SetText(host::toWide(before));
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice22")->click(); }});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_NE(giveTheKeysTo(document), nullptr);
    editorOf(document).SetCaretPos({static_cast<int32_t>(std::ranges::count(before, '\n')) + 1, 1});
    frame->windowUser().onDialog = nullptr;
    QString question;
    QString note;
    const AtTheFirstBox typist([&](QMessageBox& box) {
        question = box.text();
        // Where the display delivers them: to the question, which has the keys once it is up.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClicks(focus && focus->window() == &box ? focus : &box, "yank");
        EXPECT_TRUE(box.isVisible()) << "a letter of the word answered the question";
        note = box.informativeText();
        box.button(QMessageBox::No)->click();
    });
    run(command::kDownload);
    settle();
    EXPECT_TRUE(typist.came()) << "the question never came";
    EXPECT_THAT(question.toStdString(), testing::StartsWith("The station holds FB10 already"));
    EXPECT_EQ(note.toStdString(), "What you type here answers nothing: it goes into the text where you were typing "
                                  "once the command that asks is over, unless the answer closes that window.");
    EXPECT_EQ(host::fromWide(editorOf(document).GetText()), before + "yank");
    expectSaid(*frame, "The keys typed during the download are in the text now, after it: the blocks hold the text as "
                       "it was before them. Compile again, and download, to take them in.");
}

// A download that the project does not take, as on a full disk, leaves the station as it was, on disk and in the
// window: the box and the output line say why and what to do, and the next download asks about each block again, the
// data block's start values among them.
TEST_F(Download, ADownloadThatTheProjectDoesNotTakeLeavesTheStationAsItWasAndAsksAgain)
{
    CMrvQuelleDoc& document = openSource(kCalledInstance);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    const auto before = stationStamps(project);
    editorOf(document).SetText(host::toWide(withStartValue(1)));
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice22")->click(); }});
    ASSERT_TRUE(run(command::kCompile));
    std::vector<std::string> said;
    const auto yes = [&said](QDialog& dialog) {
        said.push_back(dynamic_cast<QMessageBox&>(dialog).text().toStdString());
        dialog.done(QMessageBox::Yes);
    };
    const std::vector<std::string> questions{
        "The station holds FB10 already; no controller that this workbench reaches runs it now. Replace it? No: "
        "nothing is downloaded. To keep FB10 and download the others, use PLC > Download Selection.",
        "The station holds DB10, the instance data block of FB10, already; no controller that this workbench reaches "
        "runs it now. Replaced, DB10 takes its start values again when a controller loads it, and so does the state "
        "of the calls of FB10 with it. Replace it? No: nothing is downloaded. To keep DB10 and download the others, "
        "use PLC > Download Selection.",
        "The station holds OB1 already; no controller that this workbench reaches runs it now. Replace it? No: "
        "nothing is downloaded. To keep OB1 and download the others, use PLC > Download Selection."};
    {
        const FileSizeLimit full(1000);
        answerDialogs({yes, yes, yes, yes});
        ASSERT_TRUE(run(command::kDownload));
        settle();
    }
    ASSERT_EQ(said.size(), 4u);
    EXPECT_EQ(std::vector(said.begin(), said.begin() + 3), questions);
    const std::string& told = said.back();
    EXPECT_THAT(told, testing::StartsWith("Nothing was downloaded: the project could not be written (" +
                                          (project.folder() / "project.db").string() + ": "));
    EXPECT_THAT(told, testing::EndsWith("), so the station keeps the blocks that it had. Make room on the project's "
                                        "disk, or let the project be written, then download again."));
    expectSaid(*frame, told);
    EXPECT_EQ(stationStamps(project), before);

    said.clear();
    answerDialogs({yes, yes, yes});
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(said, questions);
    expectSaid(*frame, "Downloaded FB10, DB10 and OB1 to CPU 'CPU' in 'Station'; its controller loads them when it "
                       "starts.");
    EXPECT_NE(stationStamps(project), before);
}

// A download that leaves out many blocks: its box names the first of them and counts the rest, so that it fits the
// screen with its reason and its button; the output window, the log, names every one.
TEST_F(Download, ABoxNamesTheFirstOfManyBlocksAndCountsTheRestWhileTheOutputNamesAll)
{
    std::string text;
    for (int number = 1; number <= 1000; ++number)
        text += fmt::format("FUNCTION FC{} : VOID\nBEGIN\n    MW0 := MW0;\nEND_FUNCTION\n", number);
    const HObject source = addSource("big", text);
    open(source);
    ASSERT_TRUE(run(command::kCompile));
    // Another program changes the file after the compile: none of the blocks is what it says now.
    ASSERT_FALSE(host::replaceFile(objapi::fileOf(source), text + "// changed\n"));
    settle();
    std::string told;
    bool fits = false;
    answerDialogs({[&](QDialog& dialog) {
        told = dynamic_cast<QMessageBox&>(dialog).text().toStdString();
        fits = dialog.sizeHint().height() <= dialog.screen()->availableGeometry().height();
        dialog.done(QMessageBox::Ok);
    }});
    ASSERT_TRUE(run(command::kDownload));
    const std::string nothing =
        "Nothing was downloaded. FC1, FC2, FC3, FC4, FC5, FC6, FC7, FC8, FC9, FC10 and 990 more "
        "were not downloaded: their source has changed since their last compile. Compile here again to download "
        "them.";
    EXPECT_EQ(told, nothing);
    EXPECT_TRUE(fits);
    // The output window is the log: it names every block, so that those past the tenth can be read there.
    std::string all;
    for (int number = 1; number < 1000; ++number)
        all += fmt::format("FC{}, ", number);
    all.resize(all.size() - 2);
    expectSaid(*frame, "Nothing was downloaded. " + all +
                           " and FC1000 were not downloaded: their source has changed since their "
                           "last compile. Compile here again to download them.");
}

// OB1 needs FB10 and DB10 of another source, which the station holds as their compile made them, and DB99, which no
// compile has made: the download asks about none of them, and leaves OB1 out for DB99, which it names as not
// downloaded, so that no controller runs an OB1 that opens a data block it lacks.
TEST_F(Download, AsksNothingAboutTheBlocksThatTheStationHoldsUnchangedAndSendsNoneThatWasNeverCompiled)
{
    openSource("FUNCTION_BLOCK FB10\nVAR x : INT; END_VAR\nBEGIN\n    x := 1;\nEND_FUNCTION_BLOCK\n"
               "DATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n",
               "lib");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    const auto stamps = stationStamps(project);

    openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n    FB10.DB10();\n    DB99.DBW0 := 1;\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_TRUE(run(command::kCompile));
    std::vector<std::string> asked;
    const auto no = [&asked](QDialog& dialog) {
        asked.push_back(dialog.windowTitle().toStdString() + ": " +
                        dynamic_cast<QMessageBox&>(dialog).text().toStdString());
        dialog.done(QMessageBox::No);
    };
    answerDialogs({no, no, no});
    const std::string refused = "Nothing was downloaded. DB99 was not downloaded: no compile has made it. OB1 was not "
                                "downloaded: it needs DB99, which the controller does not hold and this download does "
                                "not send.";
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(asked, std::vector<std::string>{"MRV: " + refused});
    expectSaid(*frame, refused);
    EXPECT_EQ(stationBlocks(project), (std::vector<std::string>{"FB10", "DB10"}));
    EXPECT_EQ(stationStamps(project), stamps) << "FB10 and DB10 stay as they were";
}

// OB1's stored record cut short by another program: the download names the damaged block and the ways on, where it
// said that no compile had made it, and the window's compile replaces the block, so that the next download sends it.
TEST_F(Download, NamesADamagedStoredBlockAndSendsItOnceACompileHasReplacedIt)
{
    CMrvQuelleDoc& document =
        openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := 16#0001;\nEND_ORGANIZATION_BLOCK\n", "motor");
    ASSERT_TRUE(run(command::kCompile));
    {
        host::Database store(project.folder() / "project.db", host::Database::Access::ReadWrite);
        store.execute("UPDATE objects SET content = substr(content, 1, 200) WHERE type = ?",
                      objapi::blockType(objapi::BlockKind::Ob));
    }
    const std::string said = "Nothing was downloaded. OB1 was not downloaded: the stored block OB1 of " +
                             project.folder().filename().string() +
                             " is damaged; compiling its source again replaces it, or put the project folder back from "
                             "a copy.";
    EXPECT_EQ(downloadNotingBoxes(), std::vector<std::string>{said});
    expectSaid(*frame, said);
    EXPECT_THAT(stationBlocks(project), testing::IsEmpty());

    // The compile asks as over any stored block: Keep leaves the damaged block as it is, Overwrite replaces it.
    std::vector<std::string> asked;
    answerDialogs({answerOverwriteNoting(asked, "choice33")});
    ASSERT_TRUE(run(command::kCompile));
    settle();
    EXPECT_EQ(document.messages().outcome().errors, 0);
    EXPECT_EQ(downloadNotingBoxes(), std::vector<std::string>{said});

    answerDialogs({answerOverwriteNoting(asked, "choice11")});
    ASSERT_TRUE(run(command::kCompile));
    settle();
    EXPECT_THAT(asked, testing::ElementsAre("The block OB1 exists already. Overwrite it?",
                                            "The block OB1 exists already. Overwrite it?"));
    EXPECT_EQ(document.messages().outcome().errors, 0);
    EXPECT_THAT(downloadNotingBoxes(), testing::IsEmpty());
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>{"OB1"});
}

// A data block that a block of the source writes by its components' names is needed as much as one written by its
// words: it goes with the download, or the controller stops on it at its first cycle.
TEST_F(Download, SendsTheDataBlocksThatTheBlocksReachByTheirComponentsNames)
{
    openSource("DATA_BLOCK DB10\nSTRUCT\n    total : DINT;\n    name : STRING[12] := 'LINE';\nEND_STRUCT\n"
               "BEGIN\nEND_DATA_BLOCK\n",
               "types");
    ASSERT_TRUE(run(command::kCompile));
    openSource("ORGANIZATION_BLOCK OB100\nBEGIN\n    DB10.total := 0;\n    DB10.name := 'START';\n"
               "END_ORGANIZATION_BLOCK\n",
               "cycle");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    expectSaid(*frame,
               "Downloaded DB10 and OB100 to CPU 'CPU' in 'Station'; its controller loads them when it starts.");
    EXPECT_EQ(stationBlocks(project), (std::vector<std::string>{"DB10", "OB100"}));
}

// A function block whose interface another source has changed is not sent to run on the instance data blocks made for
// its old interface: the download leaves it out and names the data block to make again.
TEST_F(Download, LeavesOutAFunctionBlockWhoseInstanceDataBlocksWereMadeForAnotherInterface)
{
    openSource("FUNCTION_BLOCK FB1\nVAR_INPUT start : BOOL; END_VAR\nVAR count : INT; END_VAR\nBEGIN\n"
               "    IF start THEN count := count + 1; END_IF;\nEND_FUNCTION_BLOCK\n"
               "DATA_BLOCK DB1 FB1\nBEGIN\nEND_DATA_BLOCK\n"
               "ORGANIZATION_BLOCK OB1\nBEGIN\n    FB1.DB1(start := TRUE);\nEND_ORGANIZATION_BLOCK\n",
               "motor");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    const auto stamps = stationStamps(project);

    openSource("FUNCTION_BLOCK FB1\nVAR_INPUT start : BOOL; END_VAR\nVAR_OUTPUT running : BOOL; END_VAR\n"
               "VAR count : INT; END_VAR\nBEGIN\n    running := start;\nEND_FUNCTION_BLOCK\n",
               "other");
    answerDialogs({answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    expectSaid(*frame,
               "Nothing was downloaded. FB1 was not downloaded: its instance data block DB1 was made for the FB1 of "
               "the source motor. FB1 is declared in both the sources motor and other, and only one block can have "
               "that number: change it in one of them, then compile both again.");
    EXPECT_EQ(stationStamps(project), stamps) << "the controller keeps FB1 with its DB1";
}

// A block kept at its question stays kept for the rest of the compile, and is not asked about again: neither an
// answer of all for a later block nor a later question lets a call of its function block make it anew, which would
// set its values back against the answer.
class AKeptInstanceDataBlock : public Download, public testing::WithParamInterface<bool> {};

TEST_P(AKeptInstanceDataBlock, IsNotMadeAnewLaterInTheCompile)
{
    const bool laterAnsweredAll = GetParam();
    theSettings.SetOverwrite(false);
    const std::string ob =
        "ORGANIZATION_BLOCK OB1\nBEGIN\n    FB1.DB1(start := TRUE);\n    FC2();\nEND_ORGANIZATION_BLOCK\n";
    const std::string rest =
        "DATA_BLOCK DB1 FB1\nBEGIN\nEND_DATA_BLOCK\nFUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n" + ob;
    CMrvQuelleDoc& motor = openSource("FUNCTION_BLOCK FB1\nVAR_INPUT start : BOOL; END_VAR\nVAR count : INT; END_VAR\n"
                                      "BEGIN\n    count := count + 1;\nEND_FUNCTION_BLOCK\n" +
                                          rest,
                                      "motor");
    ASSERT_TRUE(run(command::kCompile));
    const auto storedDb1 = [this] {
        const objapi::ScopedSet fresh(objapi::set_mode::kRead);
        for (HObject block : objapi::linkedObjects(fresh.enter(project.blocks), objapi::relation::kAny))
            if (objapi::nameOf(block) == "DB1")
                return objapi::stampAttribute(block, objapi::attribute::kCodeStamp);
        return std::optional<host::TimeStamp>();
    };
    const std::optional<host::TimeStamp> before = storedDb1();
    ASSERT_TRUE(before);

    editorOf(motor).SetText(host::toWide("FUNCTION_BLOCK FB1\nVAR_INPUT start : BOOL; END_VAR\nVAR_OUTPUT extra : INT; "
                                         "END_VAR\nVAR count : INT; END_VAR\nBEGIN\n    count := count + 1;\n"
                                         "END_FUNCTION_BLOCK\n" +
                                         rest));
    std::vector<std::string> asked;
    const auto answer = [&asked, laterAnsweredAll](QDialog& dialog) {
        const QLabel* label = dialog.findChild<QLabel*>();
        const std::string text = label ? label->text().toStdString() : "?";
        asked.push_back(text);
        const char* choice = text.find("DB1") != std::string::npos   ? "choice33"
                             : text.find("FB1") != std::string::npos ? "choice11"
                             : laterAnsweredAll                      ? "choice22"
                                                                     : "choice11";
        if (QPushButton* button = dialog.findChild<QPushButton*>(choice))
            return button->click();
        dialog.done(QMessageBox::Yes);
    };
    answerDialogs({answer, answer, answer, answer, answer});
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(storedDb1(), before) << "DB1 was made anew after it was kept";
    EXPECT_EQ(
        std::ranges::count_if(asked, [](const std::string& text) { return text.find("DB1") != std::string::npos; }), 1)
        << "DB1 was asked about again";
}

INSTANTIATE_TEST_SUITE_P(Download, AKeptInstanceDataBlock, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "AfterAnAnswerOfAll" : "AfterSingleAnswers";
                         });

// A block whose last compile failed is no compiled block of the source: the download leaves it out, says so, and
// the station keeps the one compiled before, with its instance data. Also when the text was compiled without being
// saved.
class DownloadAfterAFailedCompile : public WindowTest, public testing::WithParamInterface<bool> {};

TEST_P(DownloadAfterAFailedCompile, LeavesOutTheBlockAndSaysSo)
{
    const bool isSaved = GetParam();
    theSettings.SetSave(false);
    CMrvQuelleDoc& document =
        openSource("FUNCTION_BLOCK FB10\nVAR x : INT; END_VAR\nBEGIN\n    x := 1;\nEND_FUNCTION_BLOCK\n"
                   "DATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n"
                   "ORGANIZATION_BLOCK OB1\nBEGIN\n    FB10.DB10();\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    const std::map<std::string, host::TimeStamp> first = stationStamps(project);
    ASSERT_EQ(first.size(), 3U);

    // An undeclared name, typed into FB10.
    CRaVizControl& editor = editorOf(document);
    editor.SetSelection({{4, 12}, {4, 12}});
    QTest::keyClicks(editor.focusProxy(), " z := 2;");
    settle();
    answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll, answerYesToAll, answerYesToAll, answerYesToAll});
    if (isSaved) {
        ASSERT_TRUE(run(command::kFileSave));
    }
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_GT(document.messages().outcome().errors, 0);
    ASSERT_TRUE(run(command::kDownload));

    // Its instance data block, which compiled against the FB10 stored before, stays with that FB10.
    const std::string said = "FB10 was not downloaded: its last compile failed. DB10 is in the station as compiled "
                             "already and stays there with its function block, which was not downloaded. Downloaded "
                             "OB1 to CPU 'CPU' in 'Station'; its controller loads it when it starts.";
    expectSaid(*frame, said);
    const std::map<std::string, host::TimeStamp> second = stationStamps(project);
    EXPECT_EQ(second.at("FB10"), first.at("FB10")) << "the station keeps the FB10 compiled before";
    EXPECT_EQ(second.at("DB10"), first.at("DB10")) << "and its DB10";
    EXPECT_NE(second.at("OB1"), first.at("OB1"));
    shoot(*frame, isSaved ? "download_after_failed_compile" : "download_after_failed_compile_unsaved");
}

INSTANTIATE_TEST_SUITE_P(Download, DownloadAfterAFailedCompile, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Saved" : "NotSaved"; });

// A block that fails and that no other block calls is named too, whether its source was compiled alone or through a
// make file; the station gets only the blocks that compiled.
class DownloadAfterAnUncalledBlockFailed : public WindowTest, public testing::WithParamInterface<bool> {};

TEST_P(DownloadAfterAnUncalledBlockFailed, NamesItAsNotDownloaded)
{
    const bool isThroughMake = GetParam();
    const std::string text = "FUNCTION_BLOCK FB1\nVAR x : INT; END_VAR\nBEGIN\n    x := 1;\nEND_FUNCTION_BLOCK\n"
                             "DATA_BLOCK DB1 FB1\nBEGIN\nEND_DATA_BLOCK\n"
                             "ORGANIZATION_BLOCK OB1\nBEGIN\n    undeclared := 1;\nEND_ORGANIZATION_BLOCK\n";
    CMrvQuelleDoc* document = nullptr;
    if (isThroughMake) {
        addSource("plant", text);
        const HObject makeFile = addMakeFile("plant\n");
        document = &open(makeFile);
    } else {
        document = &openSource(text);
    }
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_GT(document->messages().outcome().errors, 0);
    ASSERT_TRUE(run(command::kDownload));

    const std::string said = "OB1 was not downloaded: its last compile failed. Downloaded FB1 "
                             "and DB1 to CPU 'CPU' in 'Station'; its controller loads them when it starts.";
    expectSaid(*frame, said);
    EXPECT_EQ(stationBlocks(project), (std::vector<std::string>{"FB1", "DB1"}));
    shoot(*frame, isThroughMake ? "download_uncalled_failed_make" : "download_uncalled_failed");
}

INSTANTIATE_TEST_SUITE_P(Download, DownloadAfterAnUncalledBlockFailed, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "ThroughAMakeFile" : "Alone";
                         });

// With every block left out, nothing is downloaded, and the box says why: not that the source has changed, when its
// compile failed. The command is not offered then; the download of a selection goes the same way.
TEST_F(Download, WithNothingLeftToSendSaysWhyEachBlockWasLeftOut)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    CRaVizControl& editor = editorOf(document);
    editor.SetSelection({{3, 19}, {3, 19}});
    QTest::keyClicks(editor.focusProxy(), " + one");
    settle();
    ASSERT_EQ(host::fromWide(editor.GetText()),
              "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001 + one;\nEND_FUNCTION\n");
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice22")->click(); }});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_GT(document.messages().outcome().errors, 0);

    QString told;
    answerDialogs({[&told](QDialog& dialog) {
        told = dynamic_cast<QMessageBox&>(dialog).text();
        dialog.done(QMessageBox::Ok);
    }});
    EXPECT_FALSE(isEnabled(command::kDownload));
    EXPECT_FALSE(CopyCompiledBlocks(document));
    EXPECT_EQ(told.toStdString(), "Nothing was downloaded. FC1 was not downloaded: its last compile failed.");
}

// Overwrite chosen at the question of a block whose compile then fails stores nothing: a line after the errors says
// that the stored block stays, so that the answer is not taken for done.
TEST_F(Download, AnOverwrittenBlockWhoseCompileFailsIsSaidToStayAsStored)
{
    theSettings.SetOverwrite(false);
    CMrvQuelleDoc& document =
        openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := 16#0001;\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_TRUE(run(command::kCompile));
    CRaVizControl& editor = editorOf(document);
    editor.SetSelection({{3, 20}, {3, 20}});
    QTest::keyClick(editor.focusProxy(), Qt::Key_Return);
    QTest::keyClicks(editor.focusProxy(), "speed := 1;");
    settle();
    QString asked;
    answerDialogs({[&asked](QDialog& dialog) {
        if (auto* label = dialog.findChild<QLabel*>())
            asked = label->text();
        dialog.findChild<QPushButton*>("choice11")->click();
    }});
    run(command::kCompile);
    ASSERT_THAT(asked.toStdString(), testing::HasSubstr("OB1"));
    const CToolError& list = frame->outputBar().messageList();
    QStringList lines;
    for (int row = 0; row < list.count(); ++row)
        lines += list.item(row)->text();
    const std::string shown = lines.join("\n").toStdString();
    EXPECT_THAT(shown, testing::HasSubstr("'speed' is not declared"));
    EXPECT_THAT(shown,
                testing::ContainsRegex(
                    "not declared\n(.*\n)*OB1 stays as it was stored: this compile failed and did not store it."));

    // Overwritten and stored, the block has no such line.
    editor.SetText(u"ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := 16#0002;\nEND_ORGANIZATION_BLOCK\n");
    settle();
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice11")->click(); }});
    ASSERT_TRUE(run(command::kCompile));
    lines.clear();
    for (int row = 0; row < list.count(); ++row)
        lines += list.item(row)->text();
    EXPECT_THAT(lines.join("\n").toStdString(), testing::Not(testing::HasSubstr("stays as it was stored")));
}

// An answer of all at the first block's question answers the later blocks' too: each of them whose compile fails and
// whose stored block stays gets the line, not the asked one only.
TEST_F(Download, AfterOverwriteAllEachFailedBlockIsSaidToStayAsStored)
{
    theSettings.SetOverwrite(false);
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n"
                                         "FUNCTION FC2 : VOID\nBEGIN\n    MW2 := 16#0002;\nEND_FUNCTION\n"
                                         "FUNCTION FC3 : VOID\nBEGIN\n    MW4 := 16#0003;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    // FC3 is new: nothing of it was stored, so nothing of it stays.
    editorOf(document).InsertText(u"FUNCTION FC1 : VOID\nBEGIN\n    MW0 := one;\nEND_FUNCTION\n"
                                  u"FUNCTION FC2 : VOID\nBEGIN\n    MW2 := two;\nEND_FUNCTION\n"
                                  u"FUNCTION FC4 : VOID\nBEGIN\n    MW4 := four;\nEND_FUNCTION\n");
    settle();
    int questions = 0;
    answerDialogs({[&questions](QDialog& dialog) {
        ++questions;
        dialog.findChild<QPushButton*>("choice22")->click();
    }});
    run(command::kCompile);
    EXPECT_EQ(questions, 1);
    const CToolError& list = frame->outputBar().messageList();
    QStringList lines;
    for (int row = 0; row < list.count(); ++row)
        lines += list.item(row)->text();
    const std::string shown = lines.join("\n").toStdString();
    EXPECT_THAT(shown, testing::ContainsRegex("'one' is not declared\n(.*\n)*FC1 stays as it was stored: this compile "
                                              "failed and did not store it.\nBlock FC2\n"));
    EXPECT_THAT(shown, testing::ContainsRegex("'two' is not declared\n(.*\n)*FC2 stays as it was stored: this compile "
                                              "failed and did not store it.\nBlock FC4\n"));
    EXPECT_THAT(shown, testing::Not(testing::HasSubstr("FC4 stays")));
}

// A block kept at the overwrite question is not stored by the compile: its lines say so under the block, and the
// download that leaves the blocks out names that, not a change of their source.
TEST_F(Download, BlocksKeptAtTheOverwriteQuestionAreNamedInTheCompileAndInTheDownload)
{
    theSettings.SetOverwrite(false);
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n"
                                         "FUNCTION FC2 : VOID\nBEGIN\n    MW2 := 16#0002;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    CRaVizControl& editor = editorOf(document);
    editor.SetSelection({{3, 19}, {3, 19}});
    QTest::keyClicks(editor.focusProxy(), " + 1");
    settle();
    const auto keep = [](QDialog& dialog) { dialog.findChild<QPushButton*>("choice33")->click(); };
    answerDialogs({keep, keep});
    ASSERT_TRUE(run(command::kCompile));
    const CToolError& list = frame->outputBar().messageList();
    QStringList lines;
    for (int row = 0; row < list.count(); ++row)
        lines += list.item(row)->text();
    EXPECT_THAT(lines.join("\n").toStdString(),
                testing::HasSubstr("Block FC1\nFC1 was kept as it was stored: this compile did not store it.\n"
                                   "Block FC2\nFC2 was kept as it was stored: this compile did not store it.\n"));
    shoot(*frame, "kept_blocks_compile");

    QString told;
    answerDialogs({[&told](QDialog& dialog) {
        told = dynamic_cast<QMessageBox&>(dialog).text();
        shoot(dialog, "kept_blocks_download");
        dialog.done(QMessageBox::Ok);
    }});
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(told.toStdString(), "Nothing was downloaded. FC1 and FC2 were not downloaded: they were kept at their "
                                  "last compile, which did not store them. Compile again, answer Overwrite for each "
                                  "of them, then download.");
}

// The instance data blocks that their caller's compile would make anew for a changed function block, kept at their own
// questions, are the blocks named as kept, each of them: the calling block was compiled and stored.
TEST_F(Download, AnInstanceDataBlockKeptDuringItsCallersCompileIsTheOneNamedKept)
{
    theSettings.SetOverwrite(false);
    constexpr std::string_view kCaller =
        "ORGANIZATION_BLOCK OB1\nBEGIN\n    FB1.DB1();\n    FB1.DB2();\nEND_ORGANIZATION_BLOCK\n";
    CMrvQuelleDoc& document =
        openSource("FUNCTION_BLOCK FB1\nVAR n : INT; END_VAR\nBEGIN\n    n := n + 1;\nEND_FUNCTION_BLOCK\n" +
                   std::string(kCaller));
    ASSERT_TRUE(run(command::kCompile));
    editorOf(document).SetText(
        host::toWide("FUNCTION_BLOCK FB1\nVAR n : INT; m : INT; END_VAR\nBEGIN\n    n := n + 1;\nEND_FUNCTION_BLOCK\n" +
                     std::string(kCaller)));
    settle();
    std::vector<std::string> asked;
    const auto keepDataBlock = [&asked](QDialog& dialog) {
        const QLabel* label = dialog.findChild<QLabel*>();
        asked.push_back(label ? label->text().toStdString() : "?");
        dialog.findChild<QPushButton*>(asked.back().find("DB") != std::string::npos ? "choice33" : "choice11")->click();
    };
    answerDialogs({keepDataBlock, keepDataBlock, keepDataBlock, keepDataBlock});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(asked.size(), 4u);
    const CToolError& list = frame->outputBar().messageList();
    QStringList lines;
    for (int row = 0; row < list.count(); ++row)
        lines += list.item(row)->text();
    EXPECT_THAT(lines.join("\n").toStdString(),
                testing::HasSubstr("Block OB1\nDB1 was kept as it was stored: this compile did not store it.\n"
                                   "DB2 was kept as it was stored: this compile did not store it.\n"));
    EXPECT_FALSE(lines.join("\n").contains("OB1 was kept")) << lines.join("\n").toStdString();
}

// A block kept at the overwrite question goes as it is stored, with the blocks that its stored code calls and opens,
// of another source too, as the compile of it would have named them.
TEST_F(Download, AKeptBlockTakesTheBlocksThatItsStoredCodeUsesAlong)
{
    theSettings.SetOverwrite(false);
    openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n"
               "DATA_BLOCK DB5\nSTRUCT total : INT; END_STRUCT\nBEGIN\nEND_DATA_BLOCK\n",
               "common");
    ASSERT_TRUE(run(command::kCompile));
    compiledSource("FUNCTION_BLOCK FB1\nVAR n : INT; END_VAR\nBEGIN\n    n := n + 1;\n    FC1();\n"
                   "    DB5.total := n;\nEND_FUNCTION_BLOCK\n"
                   "FUNCTION FC2 : VOID\nBEGIN\n    MW2 := 16#0002;\nEND_FUNCTION\n",
                   "counter");

    const auto keep = [](QDialog& dialog) { dialog.findChild<QPushButton*>("choice33")->click(); };
    answerDialogs({keep, answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    std::vector<std::string> sent = stationBlocks(project);
    std::ranges::sort(sent);
    EXPECT_EQ(sent, (std::vector<std::string>{"DB5", "FB1", "FC1", "FC2"}));
}

// A source that another program edited keeps the project's stamps; the failed compile of its new text, here by a make
// file, still keeps the block that another source's compile needs out of the download.
TEST_F(Download, LeavesOutANeededBlockWhoseCompileFailedOnATextEditedOnDisk)
{
    const HObject library = addSource("library", "FUNCTION FC5 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    const HObject makeFile = objapi::createNamed(objapi::type::kMakeFile, project.sources, "all");
    project.save();
    ASSERT_FALSE(host::replaceFile(objapi::fileOf(makeFile), "library\n"));
    CMrvQuelleDoc& make = open(makeFile);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(make.messages().outcome().errors, 0);
    ASSERT_FALSE(
        host::replaceFile(objapi::fileOf(library), "FUNCTION FC5 : VOID\nBEGIN\n    MW0 := one;\nEND_FUNCTION\n"));
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice22")->click(); }});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_GT(make.messages().outcome().errors, 0);

    openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n    FC5();\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    // The controller has never held FC5: OB1 alone would call it in vain.
    expectSaid(*frame, "Nothing was downloaded. FC5 was not downloaded: its last compile failed. OB1 was not "
                       "downloaded: it needs FC5, which the controller does not hold and this download does not send.");
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>());
    shoot(*frame, "download_needed_block_failed_on_disk");

    // The make's compile of the mended text takes the block out of the record again.
    ASSERT_FALSE(
        host::replaceFile(objapi::fileOf(library), "FUNCTION FC5 : VOID\nBEGIN\n    MW0 := 16#0002;\nEND_FUNCTION\n"));
    CMrvQuelleDoc& makeAgain = open(makeFile);
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice22")->click(); }});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(makeAgain.messages().outcome().errors, 0);
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>{"FC5"}) << "the make's window sends its own block";
}

// A make cancelled at the first block of one source, which declares OB1 as a later source does, made OB1 from that
// later source: its download sends it and names only the cancelled source's other blocks, as tarvo does.
TEST_F(Download, AMakeSendsTheBlockThatALaterSourceCompiledAfterACancelledOne)
{
    addSource("conveyor", kCalledInstance);
    addSource("motor", "ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := 16#0001;\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_EQ(runProgram({"tarvo", "compile", project.folder().string(), "conveyor"}).status, 0);
    CMrvQuelleDoc& make = open(addMakeFile("conveyor\nmotor\n"));
    std::vector<std::string> asked;
    const auto answer = [&asked](const char* choice) {
        return [&asked, choice](QDialog& dialog) {
            asked.push_back(dialog.findChild<QLabel*>()->text().toStdString());
            dialog.findChild<QPushButton*>(choice)->click();
        };
    };
    answerDialogs({answer("choice44"), answer("choice11")});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(asked, (std::vector<std::string>{"The block FB10 exists already. Overwrite it?",
                                               "The block OB1 exists already. Overwrite it?\nThe stored OB1 was "
                                               "compiled last from the source conveyor, not from motor. OB1 is "
                                               "declared in both the sources conveyor and motor, and only one block "
                                               "can have that number: change it in one of them, then compile both "
                                               "again."}));
    ASSERT_EQ(make.messages().outcome().errors, 1);

    const std::string cancelled = "FB10 and DB10 were not downloaded: their last compile was cancelled.";
    ASSERT_TRUE(isEnabled(command::kDownload));
    ASSERT_TRUE(run(command::kDownload));
    expectSaid(*frame, cancelled + " Downloaded OB1 to CPU 'CPU' in 'Station'; its controller loads it when it "
                                   "starts.");
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>{"OB1"});
    shoot(*frame, "download_after_make_cancelled_at_one_source");

    const ProgramResult byTarvo = runProgram({"tarvo", "cpu", project.folder().string(), "download"});
    EXPECT_EQ(byTarvo.status, 1) << "the window sent the rest already";
    EXPECT_THAT(byTarvo.err, testing::HasSubstr(cancelled)) << "one rule for the window and tarvo";
    EXPECT_THAT(byTarvo.err, testing::EndsWith("tarvo: nothing was downloaded\n"));
}

// Blocks that the compile found in two other sources, each saved after its last compile, are said to be of two.
TEST_F(Download, NamesTheBlocksOfTwoChangedSourcesAsOfTwo)
{
    for (const auto& [name, function] : {std::pair{"first", "FC5"}, std::pair{"second", "FC6"}}) {
        CMrvQuelleDoc& library =
            openSource(fmt::format("FUNCTION {} : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n", function), name);
        ASSERT_TRUE(run(command::kCompile));
        CRaVizControl& editor = editorOf(library);
        editor.SetSelection({{2, 1}, {2, 1}});
        QTest::keyClicks(editor.focusProxy(), "// changed");
        settle();
        ASSERT_TRUE(run(command::kFileSave));
    }
    openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n    FC5();\n    FC6();\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    expectSaid(*frame,
               "Nothing was downloaded. FC5 and FC6 were not downloaded: their sources have changed since their "
               "last compile. OB1 was not downloaded: it needs FC5 and FC6, which the controller does not hold "
               "and this download does not send.");
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>());
}

// A block compiled from a window's unsaved text is code that no file holds: tarvo's download leaves it out, in the
// words of the window's own Monitor refusal, and fails with nothing else to send. The source's name is converted for
// the shell.
TEST_F(Download, TarvoLeavesOutABlockCompiledFromAWindowsUnsavedText)
{
    CMrvQuelleDoc& counter =
        openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n", "Pumpe N\xF6rd");
    CRaVizControl& editor = editorOf(counter);
    editor.SetSelection({{3, 20}, {3, 20}});
    QTest::keyClicks(editor.focusProxy(), " // not saved");
    settle();
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(counter.IsModified());

    const ProgramResult byTarvo = runProgram({"tarvo", "cpu", project.folder().string(), "download"});
    EXPECT_EQ(byTarvo.status, 1);
    EXPECT_THAT(byTarvo.err, testing::HasSubstr("tarvo: FC1 was not downloaded: its compile read the unsaved text of "
                                                "the window of Pumpe N\u00F6rd in the workbench, which no file holds. "
                                                "Monitor needs the source saved: save, compile and download it.\n"));
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>());

    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_EQ(runProgram({"tarvo", "cpu", project.folder().string(), "download"}).status, 0)
        << "the saved text is the one compiled";
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>{"FC1"});
}

// Monitor and a breakpoint test, greyed over an unsaved text, name what they need besides its save, under the pointer
// and under their keys: once the window's compile of that very text is in the station, the save alone, also when keys
// have given the text back its compiled form.
TEST_F(Download, AGreyedTestNamesWhatItNeedsBesidesTheSave)
{
    CMrvQuelleDoc& source = openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    CRaVizControl& editor = editorOf(source);
    const auto edit = [&] {
        editor.SetSelection({{3, 20}, {3, 20}});
        QTest::keyClicks(editor.focusProxy(), " // unsaved");
    };
    const auto takeBackTheEdit = [&] {
        for (size_t typed = 0; typed < std::string_view(" // unsaved").size(); ++typed)
            QTest::keyClick(editor.focusProxy(), Qt::Key_Backspace);
    };
    const auto compile = [&] {
        answerDialogs({answerYesToAll});
        ASSERT_TRUE(run(command::kCompile));
    };
    const auto download = [&] {
        answerDialogs({answerYesToAll});
        ASSERT_TRUE(run(command::kDownload));
    };
    const std::string everything = "needs the source saved: save, compile and download it.";
    const std::string andDownload = "needs the source saved: save it, then download it. Its blocks are compiled from "
                                    "this text already.";
    const std::string saveAlone =
        "needs the source saved: save it. The blocks compiled from this text are downloaded already.";
    const struct {
        const char* step;
        std::function<void()> action;
        std::string needs;
    } steps[] = {
        {"edited", edit, everything},
        {"compiled", compile, andDownload},
        {"downloaded", download, saveAlone},
        {"edited again", edit, everything},
        {"typed back to the downloaded text", takeBackTheEdit, saveAlone},
    };
    for (const auto& [step, action, needs] : steps) {
        action();
        settle();
        ASSERT_TRUE(source.IsModified()) << step;
        EXPECT_EQ(frame->action(command::kMonitor)->statusTip().toStdString(), "Monitor " + needs) << step;
        EXPECT_EQ(frame->action(command::kBreakpointTest)->statusTip().toStdString(), "A breakpoint test " + needs)
            << step;
        frame->statusBar()->clearMessage();
        QTest::keyClick(editor.focusProxy(), Qt::Key_F7, Qt::ControlModifier);
        settle();
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "Monitor " + needs) << step;
    }
}

// A make that compiles the window's unsaved text again and downloads it leaves the same text compiled and downloaded:
// the greyed test asks for the save alone, as after the window's own compile and download, and once saved it runs.
TEST_F(Download, AGreyedTestAsksForTheSaveAloneAfterAMakeSentTheWindowsText)
{
    CMrvQuelleDoc& source = openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n"
                                       "ORGANIZATION_BLOCK OB1\nBEGIN\n    FC1();\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    CRaVizControl& editor = editorOf(source);
    editor.SetSelection({{3, 20}, {3, 20}});
    QTest::keyClicks(editor.focusProxy(), " // unsaved");
    answerDialogs({answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    answerDialogs({answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kDownload));
    settle();

    CMrvQuelleDoc& make = open(addMakeFile("main\n"));
    answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(make.messages().outcome().errors, 0);
    answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kDownload));
    settle();
    activate(source);
    ASSERT_TRUE(source.IsModified());
    const std::string saveAlone =
        "Monitor needs the source saved: save it. The blocks compiled from this text are downloaded already.";
    EXPECT_EQ(frame->action(command::kMonitor)->statusTip().toStdString(), saveAlone);
    frame->statusBar()->clearMessage();
    QTest::keyClick(editor.focusProxy(), Qt::Key_F7, Qt::ControlModifier);
    settle();
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), saveAlone);
    ASSERT_TRUE(run(command::kFileSave));
    settle();
    EXPECT_TRUE(isEnabled(command::kMonitor));
}

// After a compile and download of the unsaved text, a greyed Monitor names the save alone for as long as the window
// shows that very text: an edit of the same length, a paste or a Replace All says that the compile and download are
// needed again, and an undo, a paste or a Replace All that puts the compiled text back names the save alone again, as
// it does after another source's compile. A reload of a text of the same length from the file is not the text
// compiled.
TEST_F(Download, AGreyedTestFollowsEveryEditBackToTheCompiledText)
{
    CMrvQuelleDoc& other = openSource("FUNCTION FC2 : VOID\nBEGIN\n    MW2 := 16#0001;\nEND_FUNCTION\n", "other");
    const HObject main = addSource("main", "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    CMrvQuelleDoc& source = open(main);
    CRaVizControl& editor = editorOf(source);
    editor.SetSelection({{3, 20}, {3, 20}});
    QTest::keyClicks(editor.focusProxy(), " // unsaved");
    answerDialogs({answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    answerDialogs({answerYesToAll});
    ASSERT_TRUE(run(command::kDownload));
    editor.EndTypingRun();
    const std::string everything = "Monitor needs the source saved: save, compile and download it.";
    const std::string saveAlone =
        "Monitor needs the source saved: save it. The blocks compiled from this text are downloaded already.";
    const auto paste = [&](const char* digit) {
        QApplication::clipboard()->setText(digit);
        editor.SetSelection({{3, 18}, {3, 19}});
        ASSERT_TRUE(run(command::kPaste));
    };
    const auto replaceAll = [&](const char* from, const char* to) {
        ASSERT_TRUE(run(command::kFindReplace));
        CMrvDlgSuchenErsetzen& dialog = *CMrvDlgSuchenErsetzen::current();
        dialog.searchField().setEditText(from);
        dialog.scopeButton(SearchScope::Wrapping).setChecked(true);
        dialog.replaceField().setEditText(to);
        dialog.OnReplaceAll();
        dialog.close();
    };
    const struct {
        const char* step;
        std::function<void()> action;
        const std::string& needs;
    } steps[] = {
        {"downloaded", [] {}, saveAlone},
        {"typed over",
         [&] {
             editor.SetSelection({{3, 18}, {3, 19}});
             QTest::keyClicks(editor.focusProxy(), "2");
             editor.EndTypingRun();
         },
         everything},
        {"undone", [&] { ASSERT_TRUE(run(command::kUndo)); }, saveAlone},
        {"redone", [&] { ASSERT_TRUE(run(command::kRedo)); }, everything},
        {"undone again", [&] { ASSERT_TRUE(run(command::kUndo)); }, saveAlone},
        {"pasted", [&] { paste("3"); }, everything},
        {"pasted back", [&] { paste("1"); }, saveAlone},
        {"replaced", [&] { replaceAll("0001", "0004"); }, everything},
        {"replaced back", [&] { replaceAll("0004", "0001"); }, saveAlone},
        {"another compiled",
         [&] {
             activate(other);
             ASSERT_TRUE(run(command::kCompile));
             activate(source);
         },
         saveAlone},
    };
    for (const auto& [step, action, needs] : steps) {
        action();
        settle();
        ASSERT_TRUE(source.IsModified()) << step;
        EXPECT_EQ(frame->action(command::kMonitor)->statusTip().toStdString(), needs) << step;
    }

    source.CommitText();
    std::u16string sameLength = source.GetText();
    sameLength[sameLength.find(u"0001")] = u'9';
    ASSERT_FALSE(host::replaceFile(objapi::fileOf(main), host::fromWide(sameLength)));
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("Reload")->click(); }});
    ASSERT_TRUE(run(command::kFileSave));
    settle();
    ASSERT_EQ(editor.GetText(), sameLength);
    EXPECT_FALSE(source.isShownTextLastCompiled());
}

// An unsaved edit of a make file says nothing of the blocks that its sources gave.
TEST_F(Download, AnUnsavedMakeFileLeavesOutNoneOfItsBlocks)
{
    addSource("counter", "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    const HObject makeFile = addMakeFile("counter\n");
    CMrvQuelleDoc& make = open(makeFile);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(make.messages().outcome().errors, 0);
    CRaVizControl& editor = editorOf(make);
    editor.SetSelection({{2, 1}, {2, 1}});
    QTest::keyClicks(editor.focusProxy(), "// the counter alone");
    settle();
    ASSERT_TRUE(make.IsModified());

    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>{"FC1"});
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Downloaded FC1 to CPU 'CPU' in 'Station'; its controller loads it when it starts.");
}

// A make file that names a source twice compiles it twice, but its download sends each block once and names it once:
// a block sent again would ask again whether to replace the copy that the download has just put there.
TEST_F(Download, AMakeThatNamesASourceTwiceSendsAndNamesEachBlockOnce)
{
    addSource("motor", "FUNCTION FC5 : INT\nBEGIN\n    FC5 := 2;\nEND_FUNCTION\n"
                       "ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := 16#0001;\nEND_ORGANIZATION_BLOCK\n");
    addSource("other", "FUNCTION FC7 : VOID\nBEGIN\nEND_FUNCTION\n");
    addSource("faulty", "FUNCTION FC8 : VOID\nBEGIN\n    MW0 := speed;\nEND_FUNCTION\n");
    CMrvQuelleDoc& make = open(addMakeFile("motor\nfaulty\nother\nmotor\nfaulty\n"));
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice22")->click(); }});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_GT(make.messages().outcome().errors, 0);

    // Download Selection offers each block once.
    std::vector<std::string> rows;
    answerDialogs({[&rows](QDialog& dialog) {
        const auto& list = dynamic_cast<CMrvDlgDelta&>(dialog).list();
        for (int row = 0; row < list.count(); ++row)
            rows.push_back(list.item(row)->text().toStdString());
        dialog.reject();
    }});
    ASSERT_TRUE(run(command::kDownloadSelection));
    std::vector<std::string> once = rows;
    std::ranges::sort(once);
    once.erase(std::unique(once.begin(), once.end()), once.end());
    EXPECT_EQ(once.size(), rows.size()) << testing::PrintToString(rows);

    std::vector<std::string> asked;
    answerDialogs({[&asked](QDialog& dialog) {
        asked.push_back(dialog.windowTitle().toStdString());
        dialog.reject();
    }});
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(asked, std::vector<std::string>()) << "the station held none of them before";
    expectSaid(*frame, "FC8 was not downloaded: its last compile failed. Downloaded FC5, FC7 and OB1 to CPU 'CPU' in "
                       "'Station'; its controller loads them when it starts.");
    // In the order of their copies, the organization block last: an FC5 sent again would stand behind FC7.
    EXPECT_EQ(stationBlocks(project), (std::vector<std::string>{"FC5", "FC7", "OB1"}));
}

// A block whose compile failed in the window and that another program compiled since is named as compiled since, not
// as failed: its last compile did not fail. It is not sent all the same; a compile here sends it.
TEST_F(Download, ABlockThatFailedHereAndThatAnotherProgramCompiledSinceIsNamedSo)
{
    addSource("motor", "ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := 16#0001;\nEND_ORGANIZATION_BLOCK\n");
    const HObject faulty = addSource("faulty", "FUNCTION FC8 : VOID\nBEGIN\n    MW0 := speed;\nEND_FUNCTION\n");
    ASSERT_GT(compiledMake("motor\nfaulty\n").messages().outcome().errors, 0);
    ASSERT_EQ(
        host::replaceFile(objapi::fileOf(faulty), "FUNCTION FC8 : VOID\nBEGIN\n    MW0 := 16#0008;\nEND_FUNCTION\n"),
        std::error_code());
    ASSERT_EQ(runProgram({"tarvo", "compile", project.folder().string(), "faulty"}).status, 0);
    ASSERT_TRUE(run(command::kDownload));
    expectSaid(*frame, "FC8 was not downloaded: it was compiled again since this window's compile, by another program "
                       "or window. Compile here again to download it. Downloaded OB1 to CPU 'CPU' in 'Station'; its "
                       "controller loads it when it starts.");
    EXPECT_EQ(stationBlocks(project), (std::vector<std::string>{"OB1"}));
}

// The user cancels the save of a make's source with an unsaved edit: the make goes on without it, and both the make's
// list, under the source's header, and the download that follows say that it was left out, and which of its blocks.
TEST_F(Download, AMakesSourceWhoseSaveWasCancelledIsNamedInTheListAndItsBlocksInTheDownload)
{
    addSource("feed", "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    const HObject stirSource = addSource("stir", "FUNCTION FC7 : VOID\nBEGIN\n    MW2 := 16#0001;\nEND_FUNCTION\n");
    CMrvQuelleDoc& make = compiledMake("feed\nstir\n");
    ASSERT_EQ(make.messages().outcome().errors, 0);
    ASSERT_TRUE(run(command::kDownload));
    ASSERT_EQ(stationBlocks(project), (std::vector<std::string>{"FC1", "FC7"}));

    theSettings.SetSave(true);
    theSettings.SetSaveDlg(true);
    CMrvQuelleDoc& stir = open(stirSource);
    CRaVizControl& editor = editorOf(stir);
    editor.SetCaretPos({2, 18});
    test::typeInto(*frame, "2");
    settle();
    ASSERT_TRUE(stir.IsModified());
    make.GetSourceView()->frame()->activateFrame();
    std::vector<std::string> asked;
    const auto answer = [&asked](QDialog& dialog) {
        if (QPushButton* all = dialog.findChild<QPushButton*>("choice22"))
            return all->click();
        asked.push_back(dynamic_cast<QMessageBox&>(dialog).text().toStdString());
        dialog.done(QMessageBox::Cancel);
    };
    answerDialogs({answer, answer});
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(asked, std::vector<std::string>{"Save stir before it is compiled?"});
    EXPECT_TRUE(stir.IsModified());
    std::vector<std::string> lines;
    for (const auto& entry : make.messages().list().GetEntries())
        lines.push_back(entry->GetText());
    const auto header = std::ranges::find(lines, "MRV source: stir");
    ASSERT_NE(header, lines.end()) << testing::PrintToString(lines);
    ASSERT_NE(header + 1, lines.end());
    EXPECT_EQ(header[1], "stir was not compiled: its edit was not saved.");

    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kDownload));
    expectSaid(*frame,
               "Downloaded FC1 to CPU 'CPU' in 'Station'; its controller loads it when it starts. FC7 is in the "
               "station as its last compile made it, which came before the last save of the source stir: to test "
               "FC7, or to download a change of it made since, compile the whole source stir and download it.");
}

// A make compiles the text of an open source's window, saved or not. The make's list names such a source with the
// words that its window's unsaved text was compiled, so that the line of an error is looked for there, not in the
// file; a source whose window holds what its file holds is named alone.
TEST_F(Download, AMakesListSaysThatItCompiledTheUnsavedTextOfASourcesWindow)
{
    theSettings.SetOverwrite(true);
    const HObject feedSource = addSource("feed", "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    const HObject stirSource = addSource("stir", "FUNCTION FC7 : VOID\nBEGIN\n    MW2 := 16#0001;\nEND_FUNCTION\n");
    const HObject makeFile = addMakeFile("feed\nstir\n");
    open(feedSource);
    CMrvQuelleDoc& stir = open(stirSource);
    editorOf(stir).SetCaretPos({3, 10});
    test::typeInto(*frame, "\n");
    settle();
    ASSERT_TRUE(stir.IsModified());
    CMrvQuelleDoc& make = open(makeFile);
    ASSERT_TRUE(run(command::kCompile));
    const CToolError& list = frame->outputBar().messageList();
    std::vector<std::string> lines;
    for (int row = 0; row < list.count(); ++row)
        lines.push_back(list.item(row)->text().toStdString());
    EXPECT_THAT(lines, testing::Contains("MRV source: feed"));
    const auto header = std::ranges::find(
        lines, "MRV source: stir (the unsaved text of its window in the workbench, which no file holds)");
    ASSERT_NE(header, lines.end()) << testing::PrintToString(lines);
    // On the window's line 3, which its file holds whole.
    EXPECT_TRUE(std::any_of(header, lines.end(), [](const std::string& line) {
        return line.starts_with("Line 3, column 9: ':=' expected");
    })) << testing::PrintToString(lines);
    EXPECT_GT(make.messages().outcome().errors, 0);
}

// The window of a source sends only its own compile of a block: once another source has compiled its OB1 over it,
// that OB1 is not this window's to send, and with nothing else to send the download fails and says why.
TEST_F(Download, LeavesOutABlockThatAnotherSourceCompiledSinceAndFailsWithNothingLeft)
{
    CMrvQuelleDoc& line =
        openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := 16#0001;\nEND_ORGANIZATION_BLOCK\n", "line");
    ASSERT_TRUE(run(command::kCompile));
    openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := 16#0002;\nEND_ORGANIZATION_BLOCK\n", "fault2");
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice11")->click(); }});
    ASSERT_TRUE(run(command::kCompile));

    line.GetSourceView()->frame()->activateFrame();
    QString told;
    answerDialogs({[&told](QDialog& dialog) {
        told = dynamic_cast<QMessageBox&>(dialog).text();
        dialog.done(QMessageBox::Ok);
    }});
    EXPECT_FALSE(CopyCompiledBlocks(line));
    EXPECT_EQ(
        told.toStdString(),
        "Nothing was downloaded. OB1 was not downloaded: it was compiled last from the source fault2. OB1 is "
        "declared in both the sources fault2 and line, and only one block can have that number: change it in one of "
        "them, then compile both again.");
    EXPECT_TRUE(stationBlocks(project).empty());
}

// An OB1 kept at the overwrite question is the one that another source compiled; left out as that source's, it takes
// none of the blocks that its stored code calls along, however they stand: they are the other source's to download.
TEST_F(Download, ABlockLeftOutAsAnotherSourcesTakesNoneOfTheBlocksThatItCallsAlong)
{
    theSettings.SetOverwrite(false);
    constexpr std::string_view kCalls =
        "ORGANIZATION_BLOCK OB1\nBEGIN\n    FC1();\n    FC2();\nEND_ORGANIZATION_BLOCK\n";
    const auto big = [&kCalls](int value) {
        return fmt::format("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := {};\nEND_FUNCTION\n"
                           "FUNCTION FC2 : VOID\nBEGIN\n    MW2 := 2;\nEND_FUNCTION\n{}",
                           value, kCalls);
    };
    CMrvQuelleDoc& bigWindow = compiledSource(big(1), "big");
    ASSERT_TRUE(run(command::kDownload));
    const auto stamps = stationStamps(project);
    // The user of big compiles a change of FC1 and does not download it.
    editorOf(bigWindow).SetText(host::toWide(big(3)));
    settle();
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice22")->click(); }});
    ASSERT_TRUE(run(command::kCompile));

    CMrvQuelleDoc& demo = openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n    ;\nEND_ORGANIZATION_BLOCK\n", "demo");
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice33")->click(); }});
    ASSERT_TRUE(run(command::kCompile));
    std::vector<std::string> asked;
    answerDialogs({[&asked](QDialog& dialog) {
        asked.push_back(dynamic_cast<QMessageBox&>(dialog).text().toStdString());
        dialog.done(QMessageBox::Ok);
    }});
    EXPECT_FALSE(CopyCompiledBlocks(demo));
    const std::string nothing =
        "Nothing was downloaded. OB1 was not downloaded: it was compiled last from the source big. OB1 is declared "
        "in both the sources big and demo, and only one block can have that number: change it in one of them, then "
        "compile both again.";
    EXPECT_EQ(asked, std::vector<std::string>{nothing});
    expectSaid(*frame, nothing);
    EXPECT_EQ(stationStamps(project), stamps) << "the station holds big's blocks as big's download left them";
}

// OB1 calls FC1 and FC2 of the source big, which compiles them again. The words about them name what sends them: a
// compile here when OB1 is this window's own; big's download when OB1 is the one of big kept here, since a compile
// here would keep big's OB1 again and leave them out once more.
class CalledBlocksCompiledAgain : public Download, public testing::WithParamInterface<bool> {};

TEST_P(CalledBlocksCompiledAgain, AreNamedWithWhatWouldSendThem)
{
    const bool isBigsOb1Kept = GetParam();
    theSettings.SetOverwrite(false);
    constexpr std::string_view kCalls =
        "ORGANIZATION_BLOCK OB1\nBEGIN\n    FC1();\n    FC2();\nEND_ORGANIZATION_BLOCK\n";
    const auto big = [&](int value) {
        return fmt::format("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := {};\nEND_FUNCTION\n"
                           "FUNCTION FC2 : VOID\nBEGIN\n    MW2 := 2;\nEND_FUNCTION\n{}",
                           value, isBigsOb1Kept ? kCalls : "");
    };
    const auto click = [](const char* choice) {
        return [choice](QDialog& dialog) { dialog.findChild<QPushButton*>(choice)->click(); };
    };
    CMrvQuelleDoc& bigWindow = compiledSource(big(1), "big");
    ASSERT_TRUE(run(command::kDownload));
    CMrvQuelleDoc& demo = openSource(
        isBigsOb1Kept ? std::string_view("ORGANIZATION_BLOCK OB1\nBEGIN\n    ;\nEND_ORGANIZATION_BLOCK\n") : kCalls,
        "demo");
    answerDialogs({click("choice33")});
    ASSERT_TRUE(run(command::kCompile));
    bigWindow.GetSourceView()->frame()->activateFrame();
    editorOf(bigWindow).SetText(host::toWide(big(3)));
    settle();
    answerDialogs({click("choice22")});
    ASSERT_TRUE(run(command::kCompile));
    const auto compiled = stampsIn(project.blocks);

    demo.GetSourceView()->frame()->activateFrame();
    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Ok); }});
    CopyCompiledBlocks(demo);
    settle();
    expectSaid(*frame,
               isBigsOb1Kept
                   ? "Nothing was downloaded. OB1 was not downloaded: it was compiled last from the source big. OB1 "
                     "is declared in both the sources big and demo, and only one block can have that number: change "
                     "it in one of them, then compile both again. "
                     "FC1 and FC2 were not downloaded: the source big has compiled them again since this "
                     "window's compile, and only blocks left out here call them. Download them from the window "
                     "of big."
                   : "FC1 and FC2 were not downloaded: they were compiled again since this window's compile, "
                     "by another program or window. Compile here again to download them. Downloaded OB1 to "
                     "CPU 'CPU' in 'Station'; its controller loads it when it starts.");
    ASSERT_NE(stationStamps(project).at("FC1"), compiled.at("FC1"));

    // What the words name sends them.
    if (isBigsOb1Kept) {
        bigWindow.GetSourceView()->frame()->activateFrame();
    } else {
        answerDialogs({click("choice11")});
        ASSERT_TRUE(run(command::kCompile));
    }
    answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kDownload));
    const auto held = stationStamps(project);
    for (const char* name : {"FC1", "FC2"})
        EXPECT_EQ(held.at(name), compiled.at(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Download, CalledBlocksCompiledAgain, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "ByTheSourceOfAKeptCaller" : "ForTheWindowsOwnCaller";
                         });

// util and belt call each other, and main calls both: FB10 of belt calls FC2 of util, FC3 of util calls FC5 of belt.
constexpr std::string_view kUtil = "FUNCTION FC2 : INT\nVAR_INPUT x : INT; END_VAR\nBEGIN\n    FC2 := x * 2;\n"
                                   "END_FUNCTION\nFUNCTION FC3 : VOID\nBEGIN\n    FC5();\nEND_FUNCTION\n";
constexpr std::string_view kBelt =
    "FUNCTION FC5 : VOID\nBEGIN\n    MW4 := MW4 OR 16#0001;\nEND_FUNCTION\n"
    "FUNCTION_BLOCK FB10\nVAR count : INT; END_VAR\nBEGIN\n    count := FC2(x := count);\n"
    "END_FUNCTION_BLOCK\nDATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n";
constexpr std::string_view kMainOfBoth = "ORGANIZATION_BLOCK OB1\nBEGIN\n    FB10.DB10();\n    FC3();\n    MW12 := "
                                         "INT_TO_WORD(DB10.count);\nEND_ORGANIZATION_BLOCK\n";

// main's compile finds FB10 of belt and FC3 of util called, which need FC2 of util and FC5 of belt, and belt and util
// compile after it. Main's download names the windows that send what it lacks: first belt and util for the blocks
// that they compiled again, with util before belt, whose window does not send the FC2 that FB10 needs; after a compile
// here, util and belt for FC2 and FC5, which this download does not carry. Doing as told, util's download and then
// belt's go, belt's saying nothing of the FC2 that the station holds as util compiled it, and main's goes then.
class SourcesThatCallEachOther : public Download, public testing::WithParamInterface<bool> {};

TEST_P(SourcesThatCallEachOther, AreDownloadedInTheOrderThatTheWordsName)
{
    const bool isCompiledAgain = GetParam();
    for (const auto& [name, text] : {std::pair{"util", kUtil}, {"belt", kBelt}, {"main", kMainOfBoth}})
        addSource(name, text);
    for (const char* name : {"util", "belt", "util", "main"})
        runProgram({"tarvo", "compile", project.folder().string(), name});
    theSettings.SetOverwrite(true);
    const std::map<std::string, CMrvQuelleDoc*> windows = openSources({"util", "belt", "main"});
    std::vector<std::string> told;
    const auto download = [&](const char* name) {
        bringToFront(*windows.at(name));
        told.clear();
        answerDialogs({[&told](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                told.push_back(box->text().toStdString());
            dialog.done(QMessageBox::Ok);
        }});
        run(command::kDownload);
        settle();
    };
    for (const char* name : {"main", "belt", "util"})
        compileIn(*windows.at(name));
    if (isCompiledAgain)
        compileIn(*windows.at("main"));

    download("main");
    const std::string refused =
        isCompiledAgain
            ? "Nothing was downloaded. FB10 was not downloaded: it needs FC2, which the controller does not hold and "
              "this download does not send. FC2 was compiled last from the source util: download it from the window "
              "of util first. FC3 was not downloaded: it needs FC5, which the controller does not hold and this "
              "download does not send. FC5 was compiled last from the source belt: download it from the window of "
              "belt first. OB1 was not downloaded: it needs FB10, FC3 and DB10, which the controller does not hold "
              "and this download does not send. DB10 was not downloaded: it is the instance data block of a "
              "function block that was not downloaded."
            : "Nothing was downloaded. DB10 and FB10 were not downloaded: the source belt has compiled them again "
              "since this window's compile, and only blocks left out here call them. Download them from the window "
              "of belt. FC3 was not downloaded: the source util has compiled it again since this window's compile, "
              "and only blocks left out here call it. Download it from the window of util. FB10 needs FC2, which the "
              "controller does not hold and the window of belt does not send as its last compile left it. FC2 was "
              "compiled last from the source util: download it from the window of util first. OB1 was not "
              "downloaded: it needs FB10, FC3 and DB10, which the controller does not hold and this download does "
              "not send.";
    EXPECT_EQ(told, std::vector<std::string>{refused});
    expectSaid(*frame, refused);
    shoot(*frame, isCompiledAgain ? "download_names_the_source_of_a_needed_block"
                                  : "download_names_the_source_of_a_called_blocks_need");

    download("util");
    expectSaid(*frame, "Downloaded FC2, FC3 and FC5 to CPU 'CPU' in 'Station'; its controller loads them when it "
                       "starts.");
    download("belt");
    expectSaid(*frame, "Downloaded FB10 and DB10 to CPU 'CPU' in 'Station'; its controller loads them when it "
                       "starts. FC5 is in the station as compiled already.");
    // Without a compile here, the called blocks that the station holds as their sources compiled them stay there.
    download("main");
    EXPECT_THAT(told, testing::IsEmpty());
    expectSaid(*frame, isCompiledAgain ? "Downloaded OB1 to CPU 'CPU' in 'Station'; its controller loads it when it "
                                         "starts. FB10, FC3 and DB10 are in the station as compiled already."
                                       : "Downloaded OB1 to CPU 'CPU' in 'Station'; its controller loads it when it "
                                         "starts.");
    EXPECT_THAT(stationBlocks(project), testing::UnorderedElementsAre("FC2", "FC3", "FC5", "FB10", "DB10", "OB1"));
}

INSTANTIATE_TEST_SUITE_P(Download, SourcesThatCallEachOther, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "AfterACompileHereAgain" : "AfterTheirCompiles";
                         });

// The make's download names the source outside it that compiled a function block and its instance data block since:
// the data block, which keeps no link to its source, is named with its function block.
TEST_F(Download, NamesTheOtherSourceForAnInstanceDataBlockThatItCompiledWithItsFunctionBlock)
{
    constexpr std::string_view kMotor = "FUNCTION_BLOCK FB1\nVAR n : INT; END_VAR\nBEGIN\n    n := n + 1;\n"
                                        "END_FUNCTION_BLOCK\nDATA_BLOCK DB10 FB1\nBEGIN\nEND_DATA_BLOCK\n"
                                        "ORGANIZATION_BLOCK OB1\nBEGIN\n    FB1.DB10();\nEND_ORGANIZATION_BLOCK\n";
    addSource("motor", kMotor);
    CMrvQuelleDoc& make = open(addMakeFile("motor\n"));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(make.messages().outcome().errors, 0);
    openSource("FUNCTION_BLOCK FB1\nVAR n : INT; END_VAR\nBEGIN\n    n := n + 2;\n"
               "END_FUNCTION_BLOCK\nDATA_BLOCK DB10 FB1\nBEGIN\nEND_DATA_BLOCK\n",
               "scratch");
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice22")->click(); }});
    ASSERT_TRUE(run(command::kCompile));

    make.GetSourceView()->frame()->activateFrame();
    std::vector<std::string> told = downloadNotingBoxes();
    told.push_back(frame->statusBar()->currentMessage().toStdString());
    shoot(*frame, "instance_named_with_its_function_block");
    EXPECT_THAT(told, testing::Contains(testing::HasSubstr(
                          "FB1 and DB10 were not downloaded: they were compiled last from the source scratch. FB1 "
                          "and DB10 are declared in both the sources scratch and motor, and only one block can have "
                          "each of those numbers: change them in one of them, then compile both again.")));
    EXPECT_THAT(told, testing::Not(testing::Contains(testing::HasSubstr("compiled again since"))));
    // OB1 calls them, and the controller has never held them.
    EXPECT_THAT(told, testing::Contains(testing::HasSubstr("OB1 was not downloaded: it needs FB1 and DB10")));
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>());
}

// A function block and its instance data block that one compile of one source stored are judged by that source
// alone: a copy of it saved under another name and changed since, which declares them too, leaves neither of them
// stale.
TEST_F(Download, JudgesAnInstanceDataBlockByTheSourceOfItsFunctionBlock)
{
    constexpr std::string_view kCounter = "FUNCTION_BLOCK FB10\nVAR n : INT; END_VAR\nBEGIN\n    n := n + 1;\n"
                                          "END_FUNCTION_BLOCK\nDATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n";
    CMrvQuelleDoc& counter = openSource(kCounter, "counter");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(counter.messages().outcome().errors, 0);
    CRaVizControl& editor = editorOf(counter);
    editor.SetSelection({{4, 15}, {4, 15}});
    QTest::keyClicks(editor.focusProxy(), "0");
    settle();
    answerDialogs({saveAsNew("counter3")});
    ASSERT_TRUE(run(command::kFileSaveAs));
    settle();
    answerDialogs({[](QDialog& dialog) { dialog.reject(); }});
    ASSERT_TRUE(run(command::kCompile));
    settle();
    std::string changed(kCounter);
    changed.replace(changed.find("n + 1"), 5, "n + 7");
    ASSERT_FALSE(host::replaceFile(
        objapi::fileOf(objapi::findNamed(objapi::type::kSource, project.sources, "counter3")), changed));
    settle();

    CMrvQuelleDoc& motor =
        openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n    FB10.DB10();\nEND_ORGANIZATION_BLOCK\n", "motor");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(motor.messages().outcome().errors, 0);
    ASSERT_TRUE(run(command::kDownload));
    settle();
    shoot(*frame, "instance_judged_by_its_function_blocks_source");
    expectSaid(*frame, "Downloaded FB10, DB10 and OB1 to CPU 'CPU' in 'Station'; its controller loads them when it "
                       "starts.");
}

// An instance data block whose function block another source holds is judged by the source whose compile stored it:
// a copy of that source saved under another name and edited in its window, which declares the same blocks, leaves it
// in.
TEST_F(Download, JudgesAnInstanceDataBlockByTheSourceThatCompiledItNotByAnEditedCopy)
{
    addSource("fbs", "FUNCTION_BLOCK FB10\nVAR x : INT; END_VAR\nBEGIN\n    x := 1;\nEND_FUNCTION_BLOCK\n");
    const HObject data =
        addSource("data", "DATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\nORGANIZATION_BLOCK OB1\nBEGIN\n"
                          "    FB10.DB10();\nEND_ORGANIZATION_BLOCK\n");
    CMrvQuelleDoc& make = compiledMake("fbs\ndata\n");
    ASSERT_EQ(make.messages().outcome().errors, 0);
    open(data);
    answerDialogs({saveAsNew("data copy")});
    ASSERT_TRUE(run(command::kFileSaveAs));
    settle();
    ASSERT_NE(frame->activeDocument(), nullptr);
    CMrvQuelleDoc& copy = *frame->activeDocument();
    ASSERT_THAT(copy.GetTitle(), testing::StartsWith("data copy "));
    QWidget* keys = giveTheKeysTo(copy);
    editorOf(copy).SetSelection({{5, 0}, {5, 0}});
    QTest::keyClicks(keys, "  ");
    settle();
    ASSERT_TRUE(copy.IsModified());

    make.GetSourceView()->frame()->activateFrame();
    settle();
    EXPECT_THAT(downloadNotingBoxes(), testing::IsEmpty());
    shoot(*frame, "instance_judged_by_its_own_compile");
    expectSaid(*frame, "Downloaded FB10, DB10 and OB1 to CPU 'CPU' in 'Station'; its controller loads them when it "
                       "starts.");
}

// OB1 of one source calls FB1 of another with its instance DB1, and the controller holds all three. FB1 gets a new
// input in its own source, and OB1 alone is compiled again against it, which asks about making DB1 anew. Kept, DB1
// no longer fits the new FB1, so the download from OB1's window leaves FB1 and DB1 out; OB1, which calls them with
// the new interface, stays out with them, and the controller keeps the three that fit each other. Made anew, all
// three go, and DB1's reset is asked about.
class DownloadAfterACalledInterfaceChanged : public Download, public testing::WithParamInterface<bool> {};

TEST_P(DownloadAfterACalledInterfaceChanged, SendsOnlyBlocksThatFitEachOtherAndTheController)
{
    const bool keepsDb1 = GetParam();
    // Overwrite at the compile's question, Yes at the download's.
    const auto yes = [](QDialog& dialog) {
        if (QPushButton* overwrite = dialog.findChild<QPushButton*>("choice11"))
            return overwrite->click();
        dialog.done(QMessageBox::Yes);
    };
    constexpr std::string_view kFbs = "FUNCTION_BLOCK FB1\nVAR_INPUT start : BOOL; END_VAR\nVAR count : INT; END_VAR\n"
                                      "BEGIN\n    IF start THEN count := count + 1; END_IF;\nEND_FUNCTION_BLOCK\n";
    CMrvQuelleDoc& fbs = openSource(kFbs, "fbs");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    CMrvQuelleDoc& main = compiledSource("DATA_BLOCK DB1 FB1\nBEGIN\nEND_DATA_BLOCK\n"
                                         "ORGANIZATION_BLOCK OB1\nBEGIN\n    FB1.DB1(start := TRUE);\n"
                                         "END_ORGANIZATION_BLOCK\n",
                                         "main");
    answerDialogs({yes, yes, yes});
    ASSERT_TRUE(run(command::kDownload));
    ASSERT_THAT(stationBlocks(project), testing::UnorderedElementsAre("DB1", "FB1", "OB1"));
    const auto stamps = stationStamps(project);

    fbs.GetSourceView()->frame()->activateFrame();
    std::string changed(kFbs);
    changed.replace(changed.find("END_VAR"), 0, "stop : BOOL; ");
    editorOf(fbs).SetText(host::toWide(changed));
    answerDialogs({yes, yes, yes});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(fbs.messages().outcome().errors, 0);

    main.GetSourceView()->frame()->activateFrame();
    const auto onlyOb1 = choosingOnly("OB1");
    std::vector<std::string> asked;
    const auto answer = [&asked, keepsDb1, yes](QDialog& dialog) {
        const auto* box = qobject_cast<QMessageBox*>(&dialog);
        const QLabel* label = dialog.findChild<QLabel*>();
        const std::string text = (box ? box->text() : label ? label->text() : QString()).toStdString();
        asked.push_back(text);
        QPushButton* keep = dialog.findChild<QPushButton*>("choice33");
        if (keepsDb1 && keep && text.find("DB1") != std::string::npos)
            return keep->click();
        yes(dialog);
    };
    answerDialogs({onlyOb1, answer, answer, answer});
    ASSERT_TRUE(run(command::kCompileSelection));
    ASSERT_EQ(main.messages().outcome().errors, 0);
    ASSERT_THAT(asked, testing::Contains(testing::HasSubstr("DB1"))) << "the compile asks before DB1 is made anew";

    asked.clear();
    answerDialogs({answer, answer, answer, answer});
    run(command::kDownload);
    settle();
    shoot(*frame, keepsDb1 ? "call_that_fits_no_held_function_block" : "call_sent_with_its_function_block");
    const CToolError& list = frame->outputBar().messageList();
    ASSERT_GT(list.count(), 0);
    const std::string said = list.item(list.count() - 1)->text().toStdString();
    if (keepsDb1) {
        EXPECT_EQ(said, "Nothing was downloaded. FB1 was not downloaded: its instance data block DB1 was made for "
                        "another interface of it; compile main, the source that declares DB1, again. OB1 was not "
                        "downloaded: it was compiled against another interface of FB1 than the controller holds, and "
                        "would not fit it. OB1 can go to the controller only in one download with "
                        "FB1: a make file that lists their sources main and fbs sends them together: make one, compile "
                        "it (Ctrl+B) and download it (Ctrl+L). DB1 is in the station as compiled already and stays "
                        "there with its function block, which was not downloaded.");
        EXPECT_EQ(stationStamps(project), stamps) << "the controller keeps OB1, FB1 and DB1 as they fit each other";
    } else {
        EXPECT_THAT(asked, testing::Contains(testing::HasSubstr("Replaced, DB1 takes its start values again")));
        EXPECT_THAT(said, testing::HasSubstr("Downloaded FB1, DB1 and OB1"));
        const auto now = stationStamps(project);
        for (const char* name : {"DB1", "FB1", "OB1"})
            EXPECT_NE(now.at(name), stamps.at(name)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Download, DownloadAfterACalledInterfaceChanged, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithTheDataBlockKept" : "WithTheDataBlockMadeAnew";
                         });

// OB1 calls FC10 of another source, whose text changed since its compile, and the controller has never held FC10:
// sent alone, OB1 would call a block that the controller does not have, so it stays out with FC10, and says why.
TEST_F(Download, LeavesOutABlockThatNeedsABlockNeitherHeldNorSent)
{
    CMrvQuelleDoc& library = openSource("FUNCTION FC10 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n", "library");
    ASSERT_TRUE(run(command::kCompile));
    CMrvQuelleDoc& main = openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n    FC10();\nEND_ORGANIZATION_BLOCK\n", "main");
    ASSERT_TRUE(run(command::kCompile));
    library.GetSourceView()->frame()->activateFrame();
    editorOf(library).SetCaretPos({3, 1});
    test::typeInto(*frame, "MW2 := 1; ");
    settle();
    ASSERT_TRUE(library.IsModified());
    ASSERT_TRUE(run(command::kFileSave));
    main.GetSourceView()->frame()->activateFrame();

    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Ok); }});
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_TRUE(stationBlocks(project).empty()) << testing::PrintToString(stationBlocks(project));
    const CToolError& list = frame->outputBar().messageList();
    ASSERT_GT(list.count(), 0);
    EXPECT_THAT(list.item(list.count() - 1)->text().toStdString(),
                testing::HasSubstr("OB1 was not downloaded: it needs FC10, which the controller does not hold and "
                                   "this download does not send."));
}

// The store changed behind the document: a compiled block that has gone, and a CPU without its station.
TEST_F(Download, FailsWhenABlockOrTheStationIsMissing)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().outcome().errors, 0);

    ASSERT_EQ(AUTDeleteObject(project.block("FC1")), objapi::kOk);
    project.save();
    EXPECT_FALSE(CopyCompiledBlocks(document));
    EXPECT_TRUE(stationBlocks(project).empty());

    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(AUTDeleteObject(project.station), objapi::kOk);
    project.save();
    dialogTitles.clear();
    EXPECT_FALSE(CopyCompiledBlocks(document));
    EXPECT_EQ(dialogTitles, std::vector<std::string>{"PLC Download"}) << "one box says it";

    std::string told;
    answerDialogs({[&told](QDialog& dialog) { told = static_cast<QMessageBox&>(dialog).text().toStdString(); }});
    ASSERT_EQ(AUTDeleteObject(project.blocks), objapi::kOk);
    project.save();
    EXPECT_FALSE(CopyCompiledBlocks(document));
    EXPECT_EQ(told, "The program has no block folder");
}

// FC1 on the controller reaches DB20 as DB20 was at FC1's compile. A new DB20 with another layout, sent alone, would
// have the held FC1 write the machine's data at the wrong places: it stays out until FC1 goes with it. So does one with
// a new start value alone, and the words say that this is what changed, and the downloads that send them together.
TEST_F(Download, LeavesOutABlockWhoseNewInterfaceAHeldBlockDoesNotFit)
{
    constexpr std::string_view kData =
        "DATA_BLOCK DB20\nSTRUCT\n    a : INT := 7;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n";
    CMrvQuelleDoc& data = openSource(kData, "data");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    CMrvQuelleDoc& useDoc = compiledSource("FUNCTION FC1 : VOID\nBEGIN\n    DB20.a := DB20.a + 1;\nEND_FUNCTION\n"
                                           "ORGANIZATION_BLOCK OB1\nBEGIN\n    FC1();\nEND_ORGANIZATION_BLOCK\n",
                                           "use");
    answerDialogs({answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kDownload));
    const auto stamps = stationStamps(project);
    ASSERT_EQ(stamps.size(), 3u) << "DB20, FC1 and OB1";

    // DB20 in its own window: two components before its own, or another start value of its own.
    const struct {
        std::string_view to;
        std::string reason;
    } cases[] = {
        {"    c : INT := 500;\n    b : INT := 1000;\n    a : INT := 7",
         "was compiled against another interface of it."},
        {"    a : INT := 8", "was compiled before the start values of DB20 changed."},
    };
    data.GetSourceView()->frame()->activateFrame();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.to);
        std::string changed(kData);
        changed.replace(changed.find("    a : INT := 7"), 16, each.to);
        editorOf(data).SetText(host::toWide(changed));
        answerDialogs({answerYesToAll, answerYesToAll});
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_EQ(data.messages().outcome().errors, 0);
        answerDialogs({answerYesToAll, answerYesToAll, [](QDialog& dialog) { dialog.done(QMessageBox::Ok); }});
        ASSERT_TRUE(run(command::kDownload));
        const CToolError& list = frame->outputBar().messageList();
        ASSERT_GT(list.count(), 0);
        EXPECT_EQ(list.item(list.count() - 1)->text().toStdString(),
                  "Nothing was downloaded. DB20 was not downloaded: FC1, which the controller holds and this download "
                  "does not send, " +
                      each.reason +
                      " DB20 can go to the controller only in one download with FC1: compile use, the source of "
                      "FC1, and download it (Ctrl+B, Ctrl+L), which sends DB20 with it; or make a make file that "
                      "lists their sources data and use, compile it and download it.");
        EXPECT_EQ(stationStamps(project), stamps) << "the controller keeps the DB20 that its FC1 fits";
    }
    // The way that the words name first: FC1's own source sends DB20 with it.
    useDoc.GetSourceView()->frame()->activateFrame();
    answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll, answerYesToAll});
    run(command::kDownload);
    settle();
    const CToolError& list = frame->outputBar().messageList();
    ASSERT_GT(list.count(), 0);
    EXPECT_THAT(list.item(list.count() - 1)->text().toStdString(), testing::StartsWith("Downloaded FC1, DB20 and OB1"));
}

/// FB10, a pump whose delay is a start value, and FB20, the level controller, which holds an instance of it.
constexpr std::string_view kPump = "FUNCTION_BLOCK FB10\nVAR_OUTPUT\n    running : BOOL;\nEND_VAR\nVAR\n"
                                   "    delay : INT := 50;\nEND_VAR\nBEGIN\n    running := delay > 60;\n"
                                   "END_FUNCTION_BLOCK\n";
constexpr std::string_view kLevel =
    "FUNCTION_BLOCK FB20\nVAR_OUTPUT\n    motor : BOOL;\nEND_VAR\nVAR\n    duty : FB10;\n"
    "END_VAR\nBEGIN\n    duty();\n    motor := duty.running;\nEND_FUNCTION_BLOCK\n";

// FB20 holds an instance of FB10, and OB1 reads that instance through DB20: a new start value of FB10 changes what
// both were compiled against. FB10's window does not send OB1, which the controller holds; main's window does not
// send FB10, which OB1 reaches only through FB20. Each names the make file that sends them together, or the one to
// make, and the make sends them.
class BlocksThatFitOnlyEachOther : public Download, public testing::WithParamInterface<bool> {};

TEST_P(BlocksThatFitOnlyEachOther, AreSentByTheMakeFileThatTheWordsName)
{
    const bool hasMake = GetParam();
    addSource("pump", kPump);
    addSource("level", kLevel);
    addSource("main", "DATA_BLOCK DB20 FB20\nBEGIN\nEND_DATA_BLOCK\n"
                      "ORGANIZATION_BLOCK OB1\nBEGIN\n    FB20.DB20();\n    Q0.0 := DB20.motor;\n"
                      "END_ORGANIZATION_BLOCK\n");
    if (hasMake)
        addMakeFile("pump\nlevel\nmain\n");
    theSettings.SetOverwrite(true);
    const std::map<std::string, CMrvQuelleDoc*> windows = openSources({"pump", "level", "main"});
    const auto download = [&](const char* name) {
        bringToFront(*windows.at(name));
        answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll, answerYesToAll});
        run(command::kDownload);
        settle();
    };
    for (const char* name : {"pump", "level", "main"}) {
        compileIn(*windows.at(name));
        download(name);
    }
    const auto stamps = stationStamps(project);
    ASSERT_EQ(stamps.size(), 4u) << testing::PrintToString(stationBlocks(project));

    std::string changed(kPump);
    changed.replace(changed.find("50"), 2, "80");
    bringToFront(*windows.at("pump"));
    editorOf(*windows.at("pump")).SetText(host::toWide(changed));
    compileIn(*windows.at("pump"));
    download("pump");
    const auto said = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    EXPECT_THAT(said(), testing::HasSubstr(hasMake ? "FB10 can go to the controller only in one download with OB1: the "
                                                     "make file all, which lists their sources pump and main, sends "
                                                     "them together: open it, compile it (Ctrl+B) and download it "
                                                     "(Ctrl+L)."
                                                   : "FB10 can go to the controller only in one download with OB1: a "
                                                     "make file that lists their sources pump and main sends them "
                                                     "together: make one, compile it (Ctrl+B) and download it "
                                                     "(Ctrl+L)."))
        << "pump";
    // No advice in front of it that the window cannot follow.
    EXPECT_THAT(said(), testing::HasSubstr("was compiled before the start values of FB10 changed. FB10 can go"));
    EXPECT_THAT(said(), testing::Not(testing::HasSubstr("download it with FB10")));
    compileIn(*windows.at("main"));
    download("main");
    EXPECT_THAT(said(), testing::HasSubstr(hasMake ? "OB1 can go to the controller only in one download with FB10: the "
                                                     "make file all, which lists their sources main and pump, sends"
                                                   : "OB1 can go to the controller only in one download with FB10: a "
                                                     "make file that lists their sources main and pump sends"))
        << "main";
    EXPECT_THAT(said(), testing::HasSubstr("and would not fit it. DB20 and OB1 can go"));
    EXPECT_THAT(said(), testing::Not(testing::HasSubstr("download FB10 first")));
    for (const char* name : {"FB10", "DB20", "OB1"})
        EXPECT_EQ(stationStamps(project).at(name), stamps.at(name))
            << "the controller keeps the " << name << " that fits";
    shoot(*frame, hasMake ? "download_names_the_make_of_both" : "download_names_a_make_of_both");
    if (!hasMake)
        return;

    CMrvQuelleDoc& all = open(objapi::findNamed(objapi::type::kMakeFile, project.sources, "all"));
    all.GetSourceView()->frame()->activateFrame();
    answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll, answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll, answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kDownload));
    settle();
    const auto now = stationStamps(project);
    for (const char* name : {"FB10", "OB1"})
        EXPECT_NE(now.at(name), stamps.at(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Download, BlocksThatFitOnlyEachOther, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithAMakeFileOfThem" : "WithoutAMakeFile";
                         });

// FC30 gets a new interface; FB40 beside it calls it, and OB1 of another source too, which the controller holds. FC30
// goes only with OB1, so FB40's sentence gives no advice to download FC30 first, which no window can follow alone.
TEST_F(Download, ABlockThatFitsOnlyACalleeThatGoesWithAnotherSourceIsToldNoWayOnOfItsOwn)
{
    constexpr std::string_view kDrive = "FUNCTION FC30 : REAL\nVAR_INPUT\n    raw : INT;\nEND_VAR\nBEGIN\n"
                                        "    FC30 := INT_TO_REAL(raw);\nEND_FUNCTION\n"
                                        "FUNCTION_BLOCK FB40\nVAR\n    speed : REAL;\nEND_VAR\nBEGIN\n"
                                        "    speed := FC30(raw := 2);\nEND_FUNCTION_BLOCK\n";
    addSource("drive", kDrive);
    addSource("conv", "DATA_BLOCK DB40 FB40\nBEGIN\nEND_DATA_BLOCK\nORGANIZATION_BLOCK OB1\nBEGIN\n"
                      "    FB40.DB40();\n    MD4 := REAL_TO_DWORD(FC30(raw := 1));\nEND_ORGANIZATION_BLOCK\n");
    theSettings.SetOverwrite(true);
    const std::map<std::string, CMrvQuelleDoc*> windows = openSources({"drive", "conv"});
    const auto download = [&](const char* name) {
        bringToFront(*windows.at(name));
        answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll, answerYesToAll});
        run(command::kDownload);
        settle();
    };
    for (const char* name : {"drive", "conv"}) {
        compileIn(*windows.at(name));
        download(name);
    }
    std::string changed(kDrive);
    changed.replace(changed.find("raw : INT"), 9, "raw : DINT");
    changed.replace(changed.find("INT_TO_REAL"), 11, "DINT_TO_REAL");
    bringToFront(*windows.at("drive"));
    editorOf(*windows.at("drive")).SetText(host::toWide(changed));
    compileIn(*windows.at("drive"));
    download("drive");
    const std::string said = frame->statusBar()->currentMessage().toStdString();
    EXPECT_THAT(said, testing::HasSubstr("FB40 was not downloaded: it was compiled against another interface of FC30 "
                                         "than the controller holds, and would not fit it. "));
    EXPECT_THAT(said, testing::HasSubstr("FC30 can go to the controller only in one download with OB1"));
    EXPECT_THAT(said, testing::Not(testing::HasSubstr("download FC30 first")));
}

// The same blocks, all downloaded: main's window compiles DB20 anew after FB10 took a new start value, so that DB20
// holds the new value, which the FB10 and FB20 that the controller keeps were not compiled with. DB20 stays out with
// OB1, and nobody is asked to set the running machine's DB20 back to start values for a change that stays out.
TEST_F(Download, AnInstanceDataBlockMadeForANewInterfaceOfAHeldBlockStaysOutWithItsCaller)
{
    addSource("pump", kPump);
    addSource("level", kLevel);
    addSource("main", "DATA_BLOCK DB20 FB20\nBEGIN\nEND_DATA_BLOCK\nORGANIZATION_BLOCK OB100\nBEGIN\n"
                      "    M0.0 := TRUE;\nEND_ORGANIZATION_BLOCK\n"
                      "ORGANIZATION_BLOCK OB1\nBEGIN\n    FB20.DB20();\n    Q0.0 := DB20.motor;\n"
                      "END_ORGANIZATION_BLOCK\n");
    downloadedMake("pump\nlevel\nmain\n");
    const auto stamps = stationStamps(project);
    ASSERT_EQ(stamps.size(), 5u) << testing::PrintToString(stationBlocks(project));

    const std::map<std::string, CMrvQuelleDoc*> windows = openSources({"pump", "main"});
    std::string changed(kPump);
    changed.replace(changed.find("50"), 2, "80");
    editorOf(*windows.at("pump")).SetText(host::toWide(changed));
    compileIn(*windows.at("pump"));
    compileIn(*windows.at("main"));
    theSettings.SetOverwrite(false);
    std::vector<std::string> asked;
    const auto yesToAllNoting = [&asked](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            asked.push_back(box->text().toStdString());
        answerYesToAll(dialog);
    };
    answerDialogs({yesToAllNoting, yesToAllNoting, yesToAllNoting});
    run(command::kDownload);
    settle();
    EXPECT_THAT(testing::PrintToString(asked), testing::Not(testing::HasSubstr("DB20")));
    const std::string said = frame->statusBar()->currentMessage().toStdString();
    EXPECT_THAT(said, testing::HasSubstr("DB20 was not downloaded: it was compiled against another interface of FB10 "
                                         "than the controller holds, and would not fit it."));
    EXPECT_THAT(said, testing::HasSubstr("Downloaded OB100"));
    EXPECT_THAT(said, testing::Not(testing::HasSubstr("start values")));
    const auto now = stationStamps(project);
    for (const char* name : {"FB10", "FB20", "DB20", "OB1"})
        EXPECT_EQ(now.at(name), stamps.at(name)) << "the controller keeps the " << name << " that fits";
    EXPECT_NE(now.at("OB100"), stamps.at("OB100"));
}

// A new start value of FB10 gives its instance blocks a new layout, which the blocks compiled with them fit alone:
// the question about a held instance block does not offer Download Selection as the way to keep it. Left out there
// all the same, its function block is refused for the caller that waits for it, not for a compile that the caller has.
TEST_F(Download, AnInstanceOfANewLayoutIsNotOfferedToBeKeptAndTheBlockItHoldsBackIsNamed)
{
    constexpr std::string_view kSource = "FUNCTION_BLOCK FB10\nVAR_OUTPUT\n    running : BOOL;\nEND_VAR\nVAR\n"
                                         "    delay : INT := 50;\nEND_VAR\nBEGIN\n    running := delay > 60;\n"
                                         "END_FUNCTION_BLOCK\nDATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n"
                                         "DATA_BLOCK DB11 FB10\nBEGIN\nEND_DATA_BLOCK\nORGANIZATION_BLOCK OB1\n"
                                         "BEGIN\n    FB10.DB10();\n    FB10.DB11();\nEND_ORGANIZATION_BLOCK\n";
    CMrvQuelleDoc& document = openSource(kSource);
    ASSERT_NO_FATAL_FAILURE(downloadThenCompileChanged(document, kSource, "50", "80"));
    ASSERT_EQ(stationStamps(project).size(), 4u);

    std::vector<std::string> asked;
    answerDialogs(std::vector(4, noToDataBlocks(asked, "DB1")));
    run(command::kDownload);
    EXPECT_THAT(asked, testing::Contains(
                           "The station holds DB10, the instance data block of FB10, already; no controller that "
                           "this workbench reaches runs it now. Replaced, DB10 takes its start values again when a "
                           "controller loads it, and so does the state of the calls of FB10 with it. Replace it? Yes "
                           "to All answers for DB11 too: DB10 and DB11 take their start values again when a "
                           "controller loads them. No: nothing is downloaded. DB10 cannot be kept "
                           "beside the other blocks: its start values have changed, and the blocks compiled with it "
                           "go to the controller only with the new DB10."));
    EXPECT_THAT(testing::PrintToString(asked), testing::Not(testing::HasSubstr("Download Selection")));

    QString told;
    answerDialogs({[](QDialog& dialog) {
                       auto& delta = dynamic_cast<CMrvDlgDelta&>(dialog);
                       for (QPushButton* button : delta.findChildren<QPushButton*>()) {
                           if (button->text() == "Select &All")
                               QTest::mouseClick(button, Qt::LeftButton);
                       }
                       delta.list().setCurrentRow(2);
                       QTest::keyClick(&delta.list(), Qt::Key_Space);
                       QTest::mouseClick(&delta.okButton(), Qt::LeftButton);
                   },
                   [&told](QDialog& dialog) {
                       told = dynamic_cast<QMessageBox&>(dialog).text();
                       dialog.done(QMessageBox::Ok);
                   }});
    run(command::kDownloadSelection);
    EXPECT_THAT(told.toStdString(),
                testing::HasSubstr("FB10 was not downloaded: OB1, which the controller holds, was compiled against "
                                   "another interface of it; OB1 as compiled now fits it, but stays out of this "
                                   "download without DB11: download DB11 with them."));
    EXPECT_THAT(told.toStdString(), testing::Not(testing::HasSubstr("compile OB1 again")));
}

// The question about a held data block that cannot stay beside the blocks compiled with it names what changed: a new
// start value of the pump in the level controller's instance leaves its variables where they were, a new variable
// moves them, a renamed one leaves them where they were under other names. Download Selection of the data block alone
// says in the same words why it stays out: it was compiled against FB20 and FB10 as changed, and the held OB1 before
// that change.
TEST_F(Download, TheQuestionAboutAHeldDataBlockNamesWhatChanged)
{
    constexpr std::string_view kSource = "FUNCTION_BLOCK FB10\nVAR_OUTPUT\n    running : BOOL;\nEND_VAR\nVAR\n"
                                         "    delay : INT := 50;\nEND_VAR\nBEGIN\n    running := delay > 60;\n"
                                         "END_FUNCTION_BLOCK\nFUNCTION_BLOCK FB20\nVAR\n    duty : FB10;\nEND_VAR\n"
                                         "BEGIN\n    duty();\nEND_FUNCTION_BLOCK\nDATA_BLOCK DB20 FB20\nBEGIN\n"
                                         "END_DATA_BLOCK\nORGANIZATION_BLOCK OB1\nBEGIN\n    FB20.DB20();\n"
                                         "END_ORGANIZATION_BLOCK\n";
    const struct {
        std::string_view from;
        std::string_view to;
        std::string reason;
        std::string leftOut;
        std::string againstHeld;
    } cases[] = {
        {"50", "80",
         "its start values have changed, and the blocks compiled with it go to the controller only with "
         "the new DB20.",
         "before the start values of DB20 changed: compile OB1 again and download it with DB20.",
         "against another interface of FB10 than the controller holds, and would not fit it"},
        {"    delay", "    spare : INT;\n    delay",
         "its layout has changed, and the blocks compiled with it fit only the new one.",
         "against another interface of it: compile OB1 again and download it with DB20.",
         "against other interfaces of FB20 and FB10 than the controller holds, and would not fit them"},
        {"    delay : INT := 50;\nEND_VAR\nBEGIN\n    running := delay",
         "    pause : INT := 50;\nEND_VAR\nBEGIN\n    running := pause",
         "its variables have other names, and the blocks compiled with it go to the controller only with the new "
         "DB20.",
         "while the variables of DB20 had other names: compile OB1 again and download it with DB20.",
         "against FB20 and FB10 with other names of their variables than the controller holds"},
    };
    const auto onlyDb20 = choosingOnly("DB20");
    CMrvQuelleDoc& document = openSource(kSource);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.to);
        ASSERT_NO_FATAL_FAILURE(downloadThenCompileChanged(document, kSource, each.from, each.to));
        std::vector<std::string> asked;
        answerDialogs(std::vector(3, noToDataBlocks(asked, "DB20")));
        run(command::kDownload);
        settle();
        const auto ofData = std::ranges::find_if(
            asked, [](const std::string& question) { return question.starts_with("The station holds DB20, "); });
        ASSERT_NE(ofData, asked.end()) << testing::PrintToString(asked);
        EXPECT_THAT(*ofData,
                    testing::EndsWith("No: nothing is downloaded. DB20 cannot be kept beside the other blocks: " +
                                      each.reason));

        std::string told;
        answerDialogs({onlyDb20, [&told](QDialog& dialog) {
                           told = dynamic_cast<QMessageBox&>(dialog).text().toStdString();
                           shoot(dialog, "data_block_left_out_for_its_change");
                           dialog.accept();
                       }});
        run(command::kDownloadSelection);
        settle();
        EXPECT_THAT(told, testing::HasSubstr("DB20 was not downloaded: OB1, which the controller holds and this "
                                             "download does not send, was compiled " +
                                             each.leftOut));
        EXPECT_THAT(told, testing::HasSubstr("DB20 was not downloaded: it was compiled " + each.againstHeld));
        EXPECT_EQ(lastOutputLine(), told);
    }
}

// A start value tried and taken back, never downloaded, leaves DB10 with another stamp than the station's, and with
// its layout and start values: neither the data block's window nor the make's download calls OB1 compiled against
// another interface of it, nor asks to set its values back. A real change of a start value still asks.
TEST_F(Download, ADataBlockCompiledBackToWhatTheStationHoldsIsHeldAlready)
{
    const auto types = [](int limit) {
        return fmt::format("DATA_BLOCK DB10\nSTRUCT\n    total : DINT;\n    limit : INT := {};\nEND_STRUCT\n"
                           "BEGIN\nEND_DATA_BLOCK\n",
                           limit);
    };
    addSource("types", types(100));
    addSource("main", "ORGANIZATION_BLOCK OB1\nBEGIN\n    DB10.total := DB10.total + DB10.limit;\n"
                      "END_ORGANIZATION_BLOCK\n");
    CMrvQuelleDoc& make = downloadedMake("types\nmain\n");
    const auto held = stationStamps(project);
    CMrvQuelleDoc& data = *openSources({"types"})["types"];
    for (const int limit : {50, 100}) {
        editorOf(data).SetText(host::toWide(types(limit)));
        ASSERT_NO_FATAL_FAILURE(compileIn(data));
    }
    theSettings.SetOverwrite(false);

    const std::vector<std::string> told = downloadNotingBoxes();
    EXPECT_THAT(testing::PrintToString(told), testing::Not(testing::HasSubstr("another interface")));
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(),
                testing::HasSubstr("DB10 is in the station as compiled already"));

    std::vector<std::string> asked;
    const auto no = [&asked](QDialog& dialog) {
        asked.push_back(dynamic_cast<QMessageBox&>(dialog).text().toStdString());
        dialog.done(QMessageBox::No);
    };
    theSettings.SetOverwrite(true);
    ASSERT_NO_FATAL_FAILURE(compileIn(make));
    theSettings.SetOverwrite(false);
    answerDialogs({no, no});
    ASSERT_TRUE(run(command::kDownload));
    settle();
    EXPECT_THAT(testing::PrintToString(asked), testing::Not(testing::HasSubstr("DB10")));
    EXPECT_EQ(stationStamps(project).at("DB10"), held.at("DB10")) << "DB10 stays as the controller holds it";

    theSettings.SetOverwrite(true);
    editorOf(data).SetText(host::toWide(types(60)));
    ASSERT_NO_FATAL_FAILURE(compileIn(data));
    ASSERT_NO_FATAL_FAILURE(compileIn(make));
    theSettings.SetOverwrite(false);
    asked.clear();
    answerDialogs({no, no});
    run(command::kDownload);
    settle();
    const auto ofData = std::ranges::find_if(
        asked, [](const std::string& question) { return question.starts_with("The station holds DB10 already;"); });
    ASSERT_NE(ofData, asked.end()) << testing::PrintToString(asked);
    EXPECT_THAT(*ofData, testing::EndsWith("DB10 cannot be kept beside the other blocks: its start values have "
                                           "changed, and the blocks compiled with it go to the controller only with "
                                           "the new DB10."));
}

// A type and a function block tried with another field type and taken back take new stamps; laid out as the station
// holds them, with its start values, neither is called another interface of itself at the source's Download, and the
// station keeps DB20 and DB30, with the machine's values. A field that stays changed is still refused.
TEST_F(Download, ATypeAndAFunctionBlockCompiledBackToWhatTheStationHoldsAreHeldAlready)
{
    const auto types = [](std::string_view kind) {
        return fmt::format("TYPE UDT5\nSTRUCT\n    x : {0} := 3;\nEND_STRUCT\nEND_TYPE\n"
                           "FUNCTION_BLOCK FB10\nVAR\n    delay : {0} := 50;\nEND_VAR\nBEGIN\n"
                           "    delay := delay + 1;\nEND_FUNCTION_BLOCK\n",
                           kind);
    };
    addSource("types", types("INT"));
    addSource("main", "DATA_BLOCK DB20\nSTRUCT\n    v : UDT5;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n"
                      "DATA_BLOCK DB30 FB10\nBEGIN\nEND_DATA_BLOCK\nORGANIZATION_BLOCK OB1\nBEGIN\n"
                      "    DB20.v.x := DB20.v.x + 1;\n    FB10.DB30();\nEND_ORGANIZATION_BLOCK\n");
    downloadedMake("types\nmain\n");
    const auto held = stationStamps(project);
    CMrvQuelleDoc& data = *openSources({"types"})["types"];
    // The compile asks whether to replace the stored blocks.
    for (const char* kind : {"DINT", "INT"}) {
        editorOf(data).SetText(host::toWide(types(kind)));
        answerDialogs({answerYesToAll, answerYesToAll});
        ASSERT_NO_FATAL_FAILURE(compileIn(data));
    }
    theSettings.SetOverwrite(false);

    const std::vector<std::string> told = downloadNotingBoxes();
    EXPECT_THAT(testing::PrintToString(told), testing::Not(testing::HasSubstr("another interface")));
    EXPECT_THAT(testing::PrintToString(told), testing::Not(testing::HasSubstr("Nothing was downloaded")));
    for (const char* name : {"DB20", "DB30"})
        EXPECT_EQ(stationStamps(project).at(name), held.at(name)) << name << " stays as the station holds it";

    editorOf(data).SetText(host::toWide(types("DINT")));
    answerDialogs({answerYesToAll, answerYesToAll});
    ASSERT_NO_FATAL_FAILURE(compileIn(data));
    EXPECT_THAT(testing::PrintToString(downloadNotingBoxes()),
                testing::HasSubstr("FB10 was not downloaded: its instance data block DB30 was made for another "
                                   "interface of it"));
    EXPECT_EQ(stationStamps(project).at("DB30"), held.at("DB30"));
}

// An instance data block keeps no link to the source that declares it: the sources named for the download that sends
// them together are those that declare the blocks, the data block's as well as its function block's.
TEST_F(Download, BlocksThatFitOnlyEachOtherNameTheSourceOfTheirDataBlock)
{
    addSource("pump", kPump);
    addSource("cells", "DATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\nDATA_BLOCK DB11 FB10\nBEGIN\nEND_DATA_BLOCK\n");
    addSource("group", "FUNCTION FC1 : VOID\nBEGIN\n    FB10.DB10();\n    Q0.0 := DB10.running;\nEND_FUNCTION\n");
    addSource("main", "ORGANIZATION_BLOCK OB1\nBEGIN\n    FB10.DB11();\n    FC1();\nEND_ORGANIZATION_BLOCK\n");
    theSettings.SetOverwrite(true);
    const std::map<std::string, CMrvQuelleDoc*> windows = openSources({"pump", "cells", "group", "main"});
    const auto download = [&](const char* name) {
        bringToFront(*windows.at(name));
        answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll, answerYesToAll});
        run(command::kDownload);
        settle();
    };
    for (const char* name : {"pump", "cells", "group", "main"}) {
        compileIn(*windows.at(name));
        download(name);
    }
    ASSERT_EQ(stationStamps(project).size(), 5u) << testing::PrintToString(stationBlocks(project));

    std::string changed(kPump);
    changed.replace(changed.find("50"), 2, "80");
    editorOf(*windows.at("pump")).SetText(host::toWide(changed));
    for (const char* name : {"pump", "cells", "group"})
        compileIn(*windows.at(name));
    download("group");
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(),
                testing::ContainsRegex("FC1 can go to the controller only in one download with [^:]*: a make file that "
                                       "lists their sources (group, pump and cells|group, cells and pump) sends them "
                                       "together"));
}

// A project moved or deleted behind the window is named so by the download, in one box with the compile's words and
// way on, and the output window and the status bar say that nothing went, as after a refused compile.
TEST_F(Download, NamesAProjectThatWasMovedAwayAndTheWayOn)
{
    const CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    const std::filesystem::path file = document.GetPathName();
    const std::filesystem::path folder = project.folder();
    const std::filesystem::path moved = folder.string() + "_moved";
    std::filesystem::rename(folder, moved);
    const host::ScopeGuard back([&] { std::filesystem::rename(moved, folder); });
    // Download Selection says it before its choice of blocks, which nothing could follow.
    for (const CommandId command : {command::kDownload, command::kDownloadSelection}) {
        std::vector<std::string> told;
        answerDialogs({[&told](QDialog& dialog) {
            const auto* box = dynamic_cast<QMessageBox*>(&dialog);
            told.push_back(box ? box->text().toStdString() : "the dialog " + dialog.windowTitle().toStdString());
            shoot(dialog, "download_without_its_project");
            dialog.reject();
        }});
        ASSERT_TRUE(run(command));
        settle();
        EXPECT_THAT(told, testing::ElementsAre("The blocks of the source " + file.string() +
                                               " were not downloaded: its folder " + folder.string() +
                                               " is missing, as when another program has moved or removed the "
                                               "project. The window keeps its text: put the folder back and download "
                                               "again, or save the text with File > Save As into another project, and "
                                               "compile and download it there."))
            << command;
        expectSaid(*frame, "main was not downloaded.");
    }
}

// Greyed in a window that compiled nothing itself, Download names the project's folder that was moved away, also after
// a compile that the missing folder refused, which made no block as it never began; with the folder back, the reason
// is again the compile here that is still to be made.
TEST_F(Download, GreyedWithoutItsProjectNamesTheMissingFolderUntilItIsBack)
{
    const CMrvQuelleDoc& document =
        open(addSource("cell", "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n"));
    settle();
    const std::filesystem::path folder = project.folder();
    const std::filesystem::path moved = folder.string() + "_moved";
    std::filesystem::rename(folder, moved);
    const host::ScopeGuard back([&] {
        if (std::filesystem::exists(moved))
            std::filesystem::rename(moved, folder);
    });
    const std::string missing = "Download sends nothing while the project's folder " + folder.string() +
                                " is missing, as when another program has moved or removed the project: put the "
                                "folder back, then compile here and download.";
    const auto said = [&] {
        QTest::keyClick(giveTheKeysTo(document), Qt::Key_L, Qt::ControlModifier);
        settle();
        return frame->statusBar()->currentMessage().toStdString();
    };
    ASSERT_FALSE(isEnabled(command::kDownload));
    EXPECT_EQ(said(), missing);
    answerDialogs({[](QDialog& dialog) { dialog.accept(); }});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(dialogTitles.size(), 1U) << "the compile's refusal";
    ASSERT_FALSE(isEnabled(command::kDownload));
    EXPECT_EQ(said(), missing) << "after the refused compile";
    EXPECT_EQ(frame->action(command::kDownloadSelection)->statusTip().toStdString(), missing);

    std::filesystem::rename(moved, folder);
    settle();
    EXPECT_EQ(said(), "Download sends the blocks that a compile in this window made: compile the source here first.");
}

// The instance DB20 that OB1's call brings in is judged by the source of FB10, which is closed and pre-parsed for it.
// That source is not where File > Open then starts: the download moves nothing that the user browses.
TEST_F(Download, APreParsedClosedSourceLeavesTheOpenBrowserWhereItWas)
{
    openSource("FUNCTION_BLOCK FB10\nVAR x : INT; END_VAR\nBEGIN\n    x := 1;\nEND_FUNCTION_BLOCK\n", "motor");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kFileClose));
    openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n    FB10.DB20();\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_TRUE(run(command::kCompile));
    const std::string before = browserStart(command::kFileOpen);
    ASSERT_TRUE(run(command::kDownload));
    ASSERT_EQ(stationBlocks(project), (std::vector<std::string>{"FB10", "DB20", "OB1"}));
    EXPECT_EQ(browserStart(command::kFileOpen), before);
}

// A function block moved with its instance to another source leaves behind the function it calls, whose own lines did
// not change: the station holds that function as compiled, and the download of the moved blocks names it so, not as a
// block whose source has changed.
TEST_F(Download, ACalledBlockLeftInASourceThatLostItsCallerIsNotNamedAsChanged)
{
    constexpr std::string_view kFunction = "FUNCTION FC40 : VOID\nBEGIN\n    MW0 := 16#0040;\nEND_FUNCTION\n";
    constexpr std::string_view kMoved = "FUNCTION_BLOCK FB30\nVAR n : INT; END_VAR\nBEGIN\n    FC40();\n"
                                        "END_FUNCTION_BLOCK\nDATA_BLOCK DB31 FB30\nBEGIN\nEND_DATA_BLOCK\n";
    constexpr std::string_view kMotors = "FUNCTION FC21 : VOID\nBEGIN\n    MW2 := 16#0021;\nEND_FUNCTION\n";
    addSource("valves", std::string(kFunction) + std::string(kMoved));
    addSource("motors", kMotors);
    theSettings.SetOverwrite(true);
    std::map<std::string, CMrvQuelleDoc*> windows = openSources({"valves", "motors"});
    for (const char* name : {"valves", "motors"}) {
        compileIn(*windows[name]);
        ASSERT_TRUE(run(command::kDownload));
        settle();
    }
    ASSERT_EQ(stationBlocks(project).size(), 4U);

    bringToFront(*windows["valves"]);
    editorOf(*windows["valves"]).SetText(host::toWide(kFunction));
    ASSERT_TRUE(run(command::kFileSave));
    bringToFront(*windows["motors"]);
    editorOf(*windows["motors"]).SetText(host::toWide(std::string(kMotors) + std::string(kMoved)));
    ASSERT_TRUE(run(command::kFileSave));
    compileIn(*windows["motors"]);
    const std::vector<std::string> told = downloadNotingBoxes();
    EXPECT_EQ(told, std::vector<std::string>());
    const CToolError& list = frame->outputBar().messageList();
    ASSERT_GT(list.count(), 0);
    const std::string said = list.item(list.count() - 1)->text().toStdString();
    EXPECT_EQ(said, "Downloaded FB30 and FC21 to CPU 'CPU' in 'Station'; its controller loads them when it starts. "
                    "FC40 and DB31 are in the station as compiled already.");
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), said);
}

// A make compiles the text of its sources' windows, saved or not. The download's question about a block that it
// compiled from a text that no file holds says so in the words of the make's list: where another source compiled the
// block that the station holds, as it names the two sources, and else on a line of its own.
TEST_F(Download, TheQuestionNamesTheUnsavedTextOfTheWindowThatAMakeCompiledABlockFrom)
{
    const HObject feedSource = addSource("feed", "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    const HObject stirSource = addSource("stir", "FUNCTION FC7 : VOID\nBEGIN\n    MW2 := 16#0001;\nEND_FUNCTION\n");
    const HObject makeFile = addMakeFile("feed\nstir\n");
    theSettings.SetOverwrite(true);
    compileIn(openSource("FUNCTION FC7 : VOID\nBEGIN\n    MW2 := 16#0003;\nEND_FUNCTION\n", "mix"));
    ASSERT_TRUE(run(command::kDownload));
    open(feedSource);
    CMrvQuelleDoc& stir = open(stirSource);
    CMrvQuelleDoc& make = open(makeFile);
    constexpr std::string_view kQuestion = "The station holds FC7 already; no controller that this workbench reaches "
                                           "runs it now. Replace it?\n{} No: nothing is downloaded. To keep FC7 and "
                                           "download the others, use PLC > Download Selection.";
    constexpr std::string_view kUnsavedStir =
        "stir (the unsaved text of its window in the workbench, which no file holds)";
    const struct {
        const char* held;
        std::string origin;
    } cases[] = {
        {"by mix", fmt::format("The station's FC7 was compiled from the source mix, not from {}.", kUnsavedStir)},
        {"by stir", fmt::format("The FC7 that this download sends was compiled from the source {}.", kUnsavedStir)},
    };
    for (const auto& [held, origin] : cases) {
        SCOPED_TRACE(held);
        editorOf(stir).SetCaretPos({3, 1});
        stir.GetSourceView()->frame()->activateFrame();
        test::typeInto(*frame, " ");
        settle();
        ASSERT_TRUE(stir.IsModified());
        make.GetSourceView()->frame()->activateFrame();
        theSettings.SetOverwrite(true);
        ASSERT_TRUE(run(command::kCompile));
        theSettings.SetOverwrite(false);
        std::vector<std::string> asked;
        const std::function<void(QDialog&)> yes = [&asked](QDialog& dialog) {
            asked.push_back(dynamic_cast<QMessageBox&>(dialog).text().toStdString());
            dialog.done(QMessageBox::Yes);
        };
        answerDialogs(std::vector(2, yes));
        ASSERT_TRUE(run(command::kDownload));
        settle();
        EXPECT_THAT(asked, testing::Contains(fmt::format(kQuestion, origin)));
        // feed's window holds what its file holds.
        EXPECT_THAT(asked, testing::Each(testing::Not(testing::HasSubstr("feed"))));
    }
}

} // namespace
} // namespace test
