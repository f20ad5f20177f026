// The controller's functions and the reference data, as the window's commands show them, on a controller in the
// test's own process.
#include "window_fixture.h"

#include "support/child_process.h"
#include "support/test_home.h"

#include "controller/address_text.h"
#include "controller/machine/machine.h"
#include "controls/editor/control.h"
#include "host/com/activation.h"
#include "host/home.h"
#include "host/scope_guard.h"
#include "suite/compif/online.h"
#include "suite/compif/online/controller_service.h"
#include "suite/compif/online_link.h"
#include "suite/compif/status.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/verbs.h"
#include "workbench/app/application.h"
#include "workbench/app/services.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

using namespace workbench;

#include <map>
#include <set>
#include <stdexcept>

namespace test {
namespace {

constexpr std::string_view kCounter = R"(FUNCTION FC2 : INT
VAR_INPUT x : INT; END_VAR
BEGIN
  FC2 := x + 1;
END_FUNCTION
ORGANIZATION_BLOCK OB1
BEGIN
  MW0 := INT_TO_WORD(FC2(x := WORD_TO_INT(MW0)));
END_ORGANIZATION_BLOCK
)";

class ControllerVerbs : public WindowTest {
protected:
    /// Compiles the source and downloads it through the menu; then the controller loads the station, stopped.
    void compileAndDownload()
    {
        CMrvQuelleDoc& document = openSource(kCounter);
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_EQ(document.messages().outcome().errors, 0);
        ASSERT_TRUE(run(command::kDownload));
        controller.emplace(project.cpu);
    }

    std::string stateShown(QDialog& dialog) { return dialog.findChild<QLabel*>("state")->text().toStdString(); }

    /// Ends the controller's own program that a command started, which outlives the test otherwise.
    void switchOffStartedController()
    {
        uint32_t online = 0;
        ASSERT_EQ(tis_connect(compif::onlinePathOf(project.cpu).value().c_str(), &online, nullptr), compif::kOk);
        std::vector<std::string> lines;
        EXPECT_EQ(compif::controllerCommand(online, "off", {}, lines), compif::kOk);
        tis_disconnect(&online);
    }

    std::optional<compif::InProcessController> controller;
};

/// What the status bar says in the place of a download's words once Run has started the controller.
constexpr std::string_view kStartedAndLoaded =
    "The controller has started since and loaded the downloaded blocks: they are in its memory now.";

TEST_F(ControllerVerbs, ModeRunsAndStopsTheDownloadedProgram)
{
    compileAndDownload();
    // No controller served the CPU at the download; the one that runs now has loaded the blocks.
    const QString atStart =
        "Downloaded FC2 and OB1 to CPU 'CPU' in 'Station'; its controller loads them when it starts.";
    ASSERT_EQ(frame->statusBar()->currentMessage(), atStart);
    std::vector<std::string> states;
    answerDialogs({[&](QDialog& dialog) {
        states.push_back(stateShown(dialog));
        dialog.findChild<QPushButton*>("run")->click();
        states.push_back(stateShown(dialog));
        shoot(dialog, "controller_mode");
    }});
    ASSERT_TRUE(run(command::kCpuMode));
    EXPECT_EQ(states, (std::vector<std::string>{"stop", "run"}));
    settle();
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), kStartedAndLoaded);
    // The output window's line of the download says below it that it no longer holds.
    const CToolError& list = frame->outputBar().messageList();
    QStringList lines;
    for (int row = 0; row < list.count(); ++row)
        lines += list.item(row)->text();
    EXPECT_THAT(
        lines.join("\n").toStdString(),
        testing::EndsWith(atStart.toStdString() +
                          "\nThe controller has started since and loaded the blocks of the download line above: "
                          "they are in its memory now."));
    // Nor does the window bring those words back when it is active again.
    CMrvQuelleDoc& other = openSource("FUNCTION FC3 : VOID\nBEGIN\nEND_FUNCTION\n", "other");
    theSourceDocuments.front()->GetSourceView()->frame()->activateFrame();
    settle();
    EXPECT_NE(frame->statusBar()->currentMessage(), atStart);
    other.GetSourceView()->frame()->activateFrame();
    ASSERT_TRUE(run(command::kFileClose));
    controller->advance(50);
    EXPECT_GT(controller->machine().read(controller::parseAddress("MW0")).value(), 0U) << "the block runs";

    answerDialogs({[&](QDialog& dialog) { dialog.findChild<QPushButton*>("stop")->click(); }});
    ASSERT_TRUE(run(command::kCpuMode));
    EXPECT_EQ(controller->machine().state(), controller::State::Stopped);
}

// Enter, pressed to close what one has read, closes the dialog and leaves the stopped controller in STOP: Run and
// Stop act only by their letter or a click.
TEST_F(ControllerVerbs, EnterInModeClosesItAndStartsNothing)
{
    compileAndDownload();
    bool wasOpenAfterEnter = true;
    bool isCloseFocused = false;
    answerDialogs({[&](QDialog& dialog) {
        // As a person's window: active, so that its focus and default button are the ones that Enter meets.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
        QCoreApplication::processEvents();
        QWidget* focus = dialog.focusWidget();
        isCloseFocused = focus && focus == dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
        QTest::keyClick(focus ? focus : &dialog, Qt::Key_Return);
        wasOpenAfterEnter = dialog.isVisible();
        if (wasOpenAfterEnter)
            dialog.reject();
    }});
    ASSERT_TRUE(run(command::kCpuMode));
    EXPECT_TRUE(isCloseFocused);
    EXPECT_FALSE(wasOpenAfterEnter);
    EXPECT_EQ(controller->machine().state(), controller::State::Stopped);
}

// Two windows downloaded while no controller served the CPU; Run in the mode dialog starts the one that loaded both
// downloads: neither window says any longer that its controller loads them when it starts.
TEST_F(ControllerVerbs, ModeRunTakesBackTheLoadAtStartWordsOfEveryWindow)
{
    CMrvQuelleDoc& counter = openSource(kCounter);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    openSource("FUNCTION FC3 : VOID\nBEGIN\nEND_FUNCTION\n", "other");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    ASSERT_THAT(frame->statusBar()->currentMessage().toStdString(),
                testing::EndsWith("its controller loads it when it starts."));
    controller.emplace(project.cpu);
    answerDialogs({[&](QDialog& dialog) { dialog.findChild<QPushButton*>("run")->click(); }});
    ASSERT_TRUE(run(command::kCpuMode));
    settle();
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), kStartedAndLoaded);
    counter.GetSourceView()->frame()->activateFrame();
    settle();
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::Not(testing::HasSubstr("when it starts")));
}

/// Notes the cursor that the person sees whenever a verb runs, and runs it.
class CursorAtVerb {
public:
    CursorAtVerb()
        : next_(objapi::setVerbHook(
              [this](HObject object, std::string_view verb, const objapi::VerbArguments& arguments) {
                  const QCursor* shown = QApplication::overrideCursor();
                  shapes.push_back(shown ? shown->shape() : Qt::ArrowCursor);
                  return next_(object, verb, arguments);
              }))
    {
    }
    ~CursorAtVerb() { objapi::setVerbHook(std::move(next_)); }
    CursorAtVerb(const CursorAtVerb&) = delete;
    CursorAtVerb& operator=(const CursorAtVerb&) = delete;

    std::vector<Qt::CursorShape> shapes;

private:
    objapi::VerbHook next_;
};

// Each names the home whose controller it shows: a workbench with another home reaches another controller.
TEST_F(ControllerVerbs, StatusClockAndModuleStateShowTheStateAndTheLastFault)
{
    compileAndDownload();
    controller->service().handle(0, {{"op", "run"}});
    // Each reaches the controller first, under the wait cursor; its dialog then shows the arrow.
    const CursorAtVerb cursors;
    std::vector<Qt::CursorShape> overDialogs;
    for (const CommandId id : {command::kCpuStatus, command::kModuleState, command::kCpuClock}) {
        std::string state, fault, home;
        bool hasClock = false;
        answerDialogs({[&](QDialog& dialog) {
            state = stateShown(dialog);
            fault = dialog.findChild<QLabel*>("fault")->text().toStdString();
            const auto* homeShown = dialog.findChild<QLabel*>("home");
            home = homeShown && homeShown->isVisible() ? homeShown->text().toStdString() : std::string();
            hasClock = dialog.findChild<QLabel*>("clock") != nullptr;
            const QCursor* shown = QApplication::overrideCursor();
            overDialogs.push_back(shown ? shown->shape() : Qt::ArrowCursor);
            shoot(dialog, id == command::kCpuStatus     ? "controller_status"
                          : id == command::kModuleState ? "module_state"
                                                        : "controller_clock");
        }});
        ASSERT_TRUE(run(id));
        EXPECT_EQ(state, "run") << id;
        EXPECT_EQ(fault, "none") << id;
        EXPECT_EQ(home, host::homeFolder().string()) << id;
        EXPECT_EQ(hasClock, id == command::kCpuClock) << id;
    }
    EXPECT_EQ(cursors.shapes, std::vector(3, Qt::WaitCursor));
    EXPECT_EQ(overDialogs, std::vector(3, Qt::ArrowCursor));
}

// A project moved behind the window, its controller running on: each command of the PLC menu that works on the CPU says
// in one box, as the compile does, which folder is missing and the way on, and asks nothing; the status line says
// so in place of what it said of the download.
TEST_F(ControllerVerbs, EachCommandOfTheCpuNamesTheMissingFolderOfAMovedProject)
{
    compileAndDownload();
    controller->service().handle(0, {{"op", "run"}});
    const CMrvQuelleDoc& document = *theSourceDocuments.front();
    const std::filesystem::path file = document.GetPathName();
    const std::filesystem::path folder = project.folder();
    const std::filesystem::path moved = folder.string() + "_moved";
    std::filesystem::rename(folder, moved);
    const host::ScopeGuard back([&] { std::filesystem::rename(moved, folder); });
    const std::string missing = "The controller of the source " + file.string() + " was not reached: its folder " +
                                folder.string() +
                                " is missing, as when another program has moved or removed the project, and its "
                                "controller can be reached only through the project. The window keeps its text: put "
                                "the folder back and choose the command again, or save the text with File > Save As "
                                "into another project, and compile and download it there.";
    for (const CommandId id : {command::kCpuMode, command::kCpuReset, command::kCpuStatus, command::kModuleState,
                               command::kCpuClock, command::kEditCpu}) {
        std::vector<std::string> told;
        const auto readBox = [&told](QDialog& dialog) {
            const auto* box = dynamic_cast<QMessageBox*>(&dialog);
            told.push_back(box ? box->text().toStdString() : "a dialog: " + dialog.windowTitle().toStdString());
            dialog.reject();
        };
        answerDialogs({readBox, readBox});
        ASSERT_TRUE(run(id));
        settle();
        EXPECT_THAT(told, testing::ElementsAre(missing)) << id;
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
                  "The controller of main is not reached while its project's folder is missing: put the folder back, "
                  "then choose the command again.")
            << id;
    }
    EXPECT_EQ(controller->machine().state(), controller::State::Running) << "nothing reached the controller";
}

// The clock goes on while the dialog stands open, as its state line is kept current; the dialog says where the clock
// is set, since it has nothing that sets it.
TEST_F(ControllerVerbs, TimeOfDayShowsAClockThatGoesOnAndSaysWhereItIsSet)
{
    compileAndDownload();
    QString first, later, note;
    answerDialogs({[&](QDialog& dialog) {
        const QLabel* clock = dialog.findChild<QLabel*>("clock");
        ASSERT_NE(clock, nullptr);
        const QLabel* whereSet = dialog.findChild<QLabel*>("clockNote");
        note = whereSet && whereSet->isVisible() ? whereSet->text() : QString();
        first = clock->text();
        EXPECT_TRUE(QTest::qWaitFor([&] { return clock->text() != first; }, 3000)) << "the clock stood still";
        later = clock->text();
    }});
    ASSERT_TRUE(run(command::kCpuClock));
    EXPECT_EQ(note.toStdString(),
              "The controller keeps the clock of the computer that it runs on: the clock is set on that computer, not "
              "here.");
    const QDateTime shown = QDateTime::fromString(later, Qt::ISODate);
    ASSERT_TRUE(shown.isValid()) << later.toStdString();
    EXPECT_LE(std::abs(shown.secsTo(QDateTime::currentDateTime())), 2) << later.toStdString();
}

TEST_F(ControllerVerbs, ResetAsksFirstAndTheControllerProgramIsStartedWhenNeeded)
{
    compileAndDownload();
    controller->service().handle(0, {{"op", "run"}});
    // Enter in the question keeps the running controller as it is.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    answerDialogs({[&](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        defaultButton = box.standardButton(box.defaultButton());
        QTest::keyClick(&box, Qt::Key_Return);
    }});
    ASSERT_TRUE(run(command::kCpuReset));
    EXPECT_EQ(defaultButton, QMessageBox::No);
    EXPECT_EQ(controller->machine().state(), controller::State::Running);

    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::No); }});
    ASSERT_TRUE(run(command::kCpuReset));
    EXPECT_EQ(controller->machine().state(), controller::State::Running);

    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kCpuReset));
    EXPECT_EQ(controller->machine().state(), controller::State::Stopped);

    // Without a controller in the process, the controller's own program is started; the one that went is told of as
    // switched off first.
    controller.reset();
    std::string state;
    answerDialogs({[](QDialog& box) { box.accept(); }, [&](QDialog& dialog) { state = stateShown(dialog); }});
    ASSERT_TRUE(run(command::kCpuStatus));
    EXPECT_EQ(state, "stop");
    switchOffStartedController();
}

// A settings folder removed while the workbench runs takes with it the list of projects through which the controller's
// program finds its CPU: the list is made again from the projects open here, and the controller is reached.
TEST_F(ControllerVerbs, AControllerIsReachedAfterItsSettingsFolderWasRemoved)
{
    compileAndDownload();
    controller.reset();
    std::filesystem::remove_all(host::homeFolder());
    std::string state;
    answerDialogs({[&](QDialog& dialog) {
        state = dynamic_cast<QMessageBox*>(&dialog) ? dynamic_cast<QMessageBox&>(dialog).text().toStdString()
                                                    : stateShown(dialog);
        shoot(dialog, "home_removed_mode");
        dialog.reject();
    }});
    ASSERT_TRUE(run(command::kCpuMode));
    EXPECT_EQ(state, "stop");
    switchOffStartedController();
}

// Where the removed settings folder cannot be set up again, the box that no controller can be reached names the
// folder and the way on, as a failure.
TEST_F(ControllerVerbs, AControllerOutOfReachOfARemovedSettingsFolderSaysSo)
{
    compileAndDownload();
    controller.reset();
    const std::string home = host::homeFolder().string();
    std::filesystem::remove_all(home);
    // A folder in the place of the list keeps it from being made again.
    std::filesystem::create_directories(home + "/projects.db");
    QString told;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    answerDialogs({[&](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        told = box.text();
        icon = box.icon();
        shoot(dialog, "home_removed_unreachable");
        dialog.done(QMessageBox::Ok);
    }});
    ASSERT_TRUE(run(command::kCpuMode));
    EXPECT_EQ(told.toStdString(),
              "The controller cannot be reached: the settings folder " + home +
                  " was removed while the workbench ran, and with it the list of projects through which the "
                  "controller finds its CPU. Close the workbench and start it again, so that it sets the folder up "
                  "again; the projects are not in that folder and are kept.");
    EXPECT_EQ(icon, QMessageBox::Critical);
}

// Another program that makes the removed list of projects anew numbers the projects from 1 again, and a copy of the
// project open here, which has its CPU's identities, may take the number that the workbench holds for it. The window
// then starts no controller for the copy, nor reaches or downloads to the one that the copy started; its boxes name
// the copy and the way on.
TEST_F(ControllerVerbs, AControllerOfACopyThatTookThisProjectsNumberIsNotReached)
{
    theSettings.SetDebugInfo(true);
    compileAndDownload();
    controller.reset();
    const std::string path = compif::onlinePathOf(project.cpu).value();
    const int32_t number = objapi::identityOf(project.cpu).EnvID;
    using Words = std::vector<std::string>;
    const std::filesystem::path copy = scratchFolder() / "copy";
    std::filesystem::copy(project.folder(), copy, std::filesystem::copy_options::recursive);
    for (const char* side : {"", "-wal", "-shm"})
        std::filesystem::remove(host::homeFolder().string() + "/projects.db" + side);
    // The numbers before this project's go to others, so that the copy takes its number.
    for (int32_t other = 1; other < number; ++other)
        ASSERT_EQ(runProgram(Words{"tarvo", "new", (scratchFolder() / fmt::format("other{}", other)).string()}).status,
                  0);
    ASSERT_EQ(runProgram(Words{"tarvo", "list", copy.string()}).status, 0);
    const host::ScopeGuard off([&] { runProgram(Words{"tarvo", "cpu", copy.string(), "off"}); });
    const auto toldBy = [&](int verb) {
        std::string told;
        answerDialogs({[&](QDialog& dialog) {
            if (auto* box = dynamic_cast<QMessageBox*>(&dialog))
                told = box->text().toStdString();
            dialog.reject();
        }});
        EXPECT_TRUE(run(verb));
        return told;
    };
    const std::string again = " Close the workbench and open this project again: it then takes the number that the "
                              "list gives it now.";

    const std::string numberOfCopy = "The list of projects, made anew by another program, gives the number that "
                                     "this workbench holds for this project to the project in " +
                                     copy.string() + " now, so no controller is started for this one." + again;
    EXPECT_EQ(toldBy(command::kCpuMode), numberOfCopy);
    // A test reaches the controller through the debugger, which says the same.
    editorOf(*theSourceDocuments.front()).SetCaretPos({7, 1});
    EXPECT_EQ(toldBy(command::kMonitor), numberOfCopy);
    EXPECT_EQ(compif::controllerPresence(path), compif::ControllerPresence::None);

    ASSERT_EQ(runProgram(Words{"tarvo", "cpu", copy.string(), "run"}).status, 0);
    const std::string servesCopy =
        "The controller that answers under this project's number serves the project in " + copy.string() +
        ", not this one: another program made the list of projects anew and gave that project the number that this "
        "workbench holds for this one. Nothing is sent to that controller or read from it." +
        again;
    EXPECT_EQ(toldBy(command::kCpuMode), servesCopy);
    EXPECT_EQ(toldBy(command::kDownload), "The blocks are in the station, but no controller loads them: " + servesCopy);
    EXPECT_EQ(toldBy(command::kMonitor), servesCopy);
    EXPECT_EQ(toldBy(command::kBreakpointTest), servesCopy);
    EXPECT_EQ(runProgram(Words{"tarvo", "cpu", copy.string(), "state"}).out, "run\n");
}

// The CPU's functions are given its parent path, a text to leave and what the source's browsers and verbs remember,
// which the source keeps; the reference verbs the parent path of the program's block folder alone; the CPU's EDIT the
// source's object set as its window, and nothing else; the source's properties its own path, a text to leave and what
// is remembered.
TEST_F(ControllerVerbs, EachVerbIsGivenItsObjectsParentPath)
{
    CMrvQuelleDoc& document = openSource(kCounter);
    const HObjectSet sourcesSet = document.GetPath().GetObjectSet();
    ASSERT_NE(sourcesSet, 0u);
    // Each as "verb, parent path, with a text to leave, with what is remembered, window".
    std::vector<std::string> given;
    const objapi::VerbHook kept =
        objapi::setVerbHook([&](HObject, std::string_view verb, const objapi::VerbArguments& arguments) {
            const char* window = arguments.window == 0            ? "no window"
                                 : arguments.window == sourcesSet ? "the source's set"
                                                                  : "another window";
            given.push_back(fmt::format("{}, {}, {}, {}, {}", verb, arguments.path.value_or("none"),
                                        arguments.output != nullptr, arguments.pathId != nullptr, window));
            if (arguments.pathId)
                *arguments.pathId = 7;
            return true;
        });
    for (const CommandId id : {command::kEditCpu, command::kCpuStatus, command::kCrossReferences,
                               command::kFilterReferences, command::kObjectProperties})
        run(id);
    objapi::setVerbHook(kept);
    EXPECT_EQ(given, (std::vector<std::string>{"EDIT, none, false, false, the source's set",
                                               R"(KX-Status, Plant\CPU, true, true, no window)",
                                               R"(XREF, Plant\Program\Blocks, false, false, no window)",
                                               R"(FILTER, Plant\Program\Blocks, false, false, no window)",
                                               R"(EDITATTR, Plant\Program\Sources\main, true, true, no window)"}));
    EXPECT_EQ(*document.GetPath().GetBrowserState(), 7u);
}

// Before a compile has stored references the list is empty, and says why and what stores them.
TEST_F(ControllerVerbs, AnEmptyReferenceListSaysWhatStoresReferences)
{
    openSource(kCounter);
    QString emptyWords;
    answerDialogs({[&](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QTreeWidget*>()->topLevelItemCount(), 0);
        auto* empty = dialog.findChild<QLabel*>("empty");
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->isVisible());
        emptyWords = empty->text();
    }});
    ASSERT_TRUE(run(command::kCrossReferences));
    EXPECT_EQ(emptyWords.toStdString(),
              "The reference data hold no references of these blocks: turn \"Create reference data\" on (Options > "
              "Customize, Application page) and compile the sources again to list what each block refers to.");
}

TEST_F(ControllerVerbs, ReferencesListWhatTheBlocksWereCompiledAgainstAndFilter)
{
    compileAndDownload();
    std::vector<std::string> rows;
    answerDialogs({[&](QDialog& dialog) {
        auto* tree = dialog.findChild<QTreeWidget*>();
        EXPECT_EQ(dialog.findChild<QLabel*>("empty"), nullptr) << "a list with rows needs no words";
        for (int row = 0; row < tree->topLevelItemCount(); ++row)
            rows.push_back(tree->topLevelItem(row)->text(0).toStdString() + "->" +
                           tree->topLevelItem(row)->text(1).toStdString());
        EXPECT_TRUE(dialog.findChild<QLineEdit*>("filter")->isHidden());
        shoot(dialog, "references");
    }});
    ASSERT_TRUE(run(command::kCrossReferences));
    EXPECT_NE(std::ranges::find(rows, "OB1->FC2"), rows.end());

    // A text that no row holds, such as a block's symbol, empties the list with words that say what it takes.
    std::vector<int> shown;
    std::vector<std::string> words;
    answerDialogs({[&](QDialog& dialog) {
        auto* tree = dialog.findChild<QTreeWidget*>();
        auto* nothingFound = dialog.findChild<QLabel*>("nothingFound");
        ASSERT_NE(nothingFound, nullptr);
        for (const char* text : {"Counter", "ob1", ""}) {
            dialog.findChild<QLineEdit*>("filter")->setText(text);
            if (*text == 'o')
                shoot(dialog, "references_filter");
            if (*text == 'C')
                shoot(dialog, "references_filter_symbol");
            int visible = 0;
            for (int row = 0; row < tree->topLevelItemCount(); ++row)
                visible += tree->topLevelItem(row)->isHidden() ? 0 : 1;
            shown.push_back(visible);
            words.push_back(nothingFound->isVisible() ? nothingFound->text().toStdString() : "");
        }
    }});
    ASSERT_TRUE(run(command::kFilterReferences));
    const int all = static_cast<int>(rows.size());
    EXPECT_EQ(shown, (std::vector<int>{0, 1, all}));
    EXPECT_EQ(words, (std::vector<std::string>{"No row holds \"Counter\": the list names the blocks by their "
                                               "numbers, as " +
                                                   rows.front().substr(0, rows.front().find("->")) +
                                                   ", not by their symbols. Type the block's number, such as DB31 "
                                                   "for a data block.",
                                               "", ""}));
}

// A block's whole name keeps its rows alone, though other names begin with it; part of a name keeps all that hold it.
TEST_F(ControllerVerbs, TheReferenceFilterTakesAWholeNameAsThatBlocksRows)
{
    CMrvQuelleDoc& document = openSource(std::string(kCounter) + R"(ORGANIZATION_BLOCK OB100
BEGIN
  MW2 := INT_TO_WORD(FC2(x := 1));
END_ORGANIZATION_BLOCK
)");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().outcome().errors, 0);
    std::map<std::string, std::set<std::string>> kept;
    answerDialogs({[&](QDialog& dialog) {
        auto* tree = dialog.findChild<QTreeWidget*>();
        for (const char* text : {"OB1", "ob100", "OB", "fc2"}) {
            dialog.findChild<QLineEdit*>("filter")->setText(text);
            for (int row = 0; row < tree->topLevelItemCount(); ++row)
                if (!tree->topLevelItem(row)->isHidden())
                    kept[text].insert(tree->topLevelItem(row)->text(0).toStdString());
            if (std::string_view(text) == "OB1")
                shoot(dialog, "references_filter_whole_name");
        }
    }});
    ASSERT_TRUE(run(command::kFilterReferences));
    using Blocks = std::set<std::string>;
    EXPECT_EQ(kept["OB1"], (Blocks{"OB1"}));
    EXPECT_EQ(kept["ob100"], (Blocks{"OB100"}));
    EXPECT_EQ(kept["OB"], (Blocks{"OB1", "OB100"}));
    EXPECT_EQ(kept["fc2"], (Blocks{"OB1", "OB100"})) << "the rows that name it in either column";
}

// The online service is only told of a test; a service that throws leaves the call, and the test, as they were.
TEST_F(ControllerVerbs, AnOnlineServiceThatThrowsIsCaughtInTheCall)
{
    CMrvQuelleDoc& document = openSource(kCounter);
    com::seedServer(kAccessControlClass, "access_control_server");
    ASSERT_EQ(com::registerServerOf(kOnlineAccessClass, com::serverOf(kAccessControlClass)), S_OK);
    com::Ptr<IOnlineAccess> service;
    ASSERT_EQ(com::create(kOnlineAccessClass, service), S_OK);
    EXPECT_THROW(service->ShowAccess(0, 0), std::runtime_error) << "the service throws";
    EXPECT_NO_THROW(theApp.CallOnlineService(OnlineFunction::TestStarts, &document.GetPath(), {}, false));
}

TEST_F(ControllerVerbs, OnlineAccessNeedsTheAccessControlService)
{
    openSource(kCounter);
    EXPECT_FALSE(isEnabled(command::kOnlineAccess));
}

} // namespace
} // namespace test
