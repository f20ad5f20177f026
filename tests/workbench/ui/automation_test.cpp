// Another program sends the user to a place in a source, or makes one beside the user's: what the window then shows.
#include "window_fixture.h"

#include "workbench/app/application.h"
#include "workbench/source/automation/automation.h"
#include "workbench/source/document/document.h"

#include "controls/editor/control.h"
#include "controls/editor/markers.h"
#include "debugger/srcmap/source_position.h"
#include "host/code_page.h"
#include "host/files.h"
#include "host/scope_guard.h"
#include "langres/menus.h"
#include "workbench/app/settings.h"
#include "workbench/app/tod.h"
#include "workbench/app/ui/automation_window.h"
#include "workbench/app/ui/browsers.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/placement.h"
#include "workbench/commands/command_ids.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>
#include <gmock/gmock.h>

#include <algorithm>
#include <thread>
#include <tuple>

using namespace workbench;

namespace test {
namespace {

class Automation : public WindowTest {
protected:
    ~Automation() override { automation() = {}; }

    /// Sends the request and returns the caret of the source that it opened.
    std::pair<int32_t, int32_t> caretAfter(HObject source, const char* verb, const char* parameter)
    {
        EXPECT_EQ(client.SetParam(objapi::identityOf(source), verb, 0, parameter, objapi::nameOf(source), 0),
                  request_result::kDone);
        settle();
        std::pair<int32_t, int32_t> caret{-1, -1};
        if (theSourceDocuments.size() == 1)
            theSourceDocuments.front()->GetCaretPos(caret.first, caret.second);
        return caret;
    }

    /// The lines that carry the arrow of a marked line in the margin of the one open source.
    std::vector<int32_t> arrowLines() const
    {
        std::vector<int32_t> lines;
        const auto* markers =
            dynamic_cast<const editor::Markers*>(&editorOf(*theSourceDocuments.front()).GetMarkerView());
        for (int32_t line = 1; markers && line <= editorOf(*theSourceDocuments.front()).GetLineCount(); ++line) {
            if (std::ranges::any_of(markers->onLine(line), [](const editor::Marker& marker) {
                    return marker.look.kind == editor::MarkerKind::MarkedLine;
                }))
                lines.push_back(line);
        }
        return lines;
    }

    RequestDocument client;
};

TEST_F(Automation, AnEditOrTheDigitsOfAResultLinePutTheCaretOnItsPlace)
{
    std::string text(400, '\n');
    for (int line = 0; line < 400; ++line)
        text.insert(static_cast<size_t>(line) * 9, "x := 1; ");
    const HObject source = addSource("long", text);

    // The arrow in the margin shows the line asked for, as for a message of the output bar.
    EXPECT_EQ(caretAfter(source, "EDIT", "XREF a 12 5 b c"), std::make_pair(12, 5));
    EXPECT_EQ(arrowLines(), std::vector<int32_t>{12});
    // The five hexadecimal digits of a result line: 0x0012a is line 298.
    EXPECT_EQ(caretAfter(source, "MAKEEDIT", "0 0 1 2 a"), std::make_pair(298, 1));
    EXPECT_EQ(arrowLines(), std::vector<int32_t>{298});
    // Too short to hold the digits: the start of the first line; lower case is the same verb.
    EXPECT_EQ(caretAfter(source, "makeedit", "0 1"), std::make_pair(1, 1));
    EXPECT_EQ(arrowLines(), std::vector<int32_t>{1});
    EXPECT_EQ(theSourceDocuments.size(), 1u);
}

// A silent request that hands its source to the user, EDIT or MAKEEDIT, opens it with its editor as any window has:
// the person reads the text at the line asked for and types into it.
TEST_F(Automation, ASilentEditHandsTheUserItsSourceInAnEditor)
{
    frame->show();
    const std::string text = "FUNCTION FC1 : VOID\nBEGIN\n    ;\nEND_FUNCTION\n";
    for (const auto& [verb, parameter] : {std::pair{"EDIT", "XREF a 3 1 b c"}, std::pair{"MAKEEDIT", "0 0 0 0 3"}}) {
        const HObject source = addSource(std::string("silent") + verb, text);
        ASSERT_EQ(client.SetParam(objapi::identityOf(source), verb, 0, parameter, objapi::nameOf(source),
                                  request_flag::kSilent),
                  request_result::kDone);
        settle();
        ASSERT_EQ(theSourceDocuments.size(), 1u) << verb;
        CMrvQuelleDoc& document = *theSourceDocuments.front();
        CRaVizControl& editor = editorOf(document);
        EXPECT_EQ(host::fromWide(editor.GetText()), text) << verb;
        EXPECT_EQ(editor.GetCaretPos().line, 3) << verb;
        QApplication::setActiveWindow(frame.get());
        editor.setFocus();
        test::typeInto(*frame, "x");
        settle();
        EXPECT_TRUE(document.IsModified()) << verb;
        answerDialogs({[](QDialog& box) { box.done(QMessageBox::No); }});
        ASSERT_TRUE(run(command::kFileClose));
        settle();
    }
}

TEST_F(Automation, AnEditAtACodeAddressPutsTheCaretOnItsStatementOnceTheBlockArrives)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& compiled = openSource("FUNCTION_BLOCK FB10\nVAR x : INT; y : INT; END_VAR\nBEGIN\n"
                                         "  x := 1;\n  y := x + 2;\n    x := y * 3;\nEND_FUNCTION_BLOCK\n",
                                         "blocks");
    ASSERT_TRUE(run(command::kCompile));
    const HObject source = compiled.GetPath().GetObject();
    const std::string path = objapi::nameOf(source);
    compiled.OnCloseDocument();
    settle();

    // The first code address of the statement on line 6, as the debugger would report it.
    const HObject block = project.block("FB10");
    int address = 0;
    int line = 0;
    int column = 0;
    for (; address < 4096 && line != 6; ++address)
        ASSERT_GE(SAZtoSource(block, static_cast<uint32_t>(address), nullptr, &line, &column), -1);
    ASSERT_EQ(line, 6);
    --address;

    EXPECT_EQ(client.SetParam(objapi::identityOf(source), "EDIT", 1, "SAZ " + std::to_string(address), path, 0),
              request_result::kDone);
    EXPECT_EQ(theApp.state.automationState, AutomationState::EditAtAddress);
    settle();
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    int32_t caretLine = -1;
    int32_t caretColumn = -1;

    EXPECT_EQ(client.SetObjectArray(objapi::identityOf(block)), request_result::kDone);
    theSourceDocuments.front()->GetCaretPos(caretLine, caretColumn);
    EXPECT_EQ(std::pair(caretLine, caretColumn), std::pair(6, column));
    EXPECT_EQ(column, 5);
    EXPECT_EQ(arrowLines(), std::vector<int32_t>{6});
    EXPECT_EQ(automation().itemCount, 0);
}

TEST_F(Automation, AnEditOfABlockGoesToItsFirstLineAndWarnsWhenTheSourceIsNewer)
{
    constexpr std::string_view kText = "FUNCTION FC1 : VOID\nBEGIN ;\nEND_FUNCTION\n\n"
                                       "FUNCTION FC2 : VOID\nBEGIN ;\nEND_FUNCTION\n";
    CMrvQuelleDoc& compiled = openSource(std::string(kText), "two");
    ASSERT_TRUE(run(command::kCompile));
    const HObject source = compiled.GetPath().GetObject();
    const std::string path = objapi::nameOf(source);
    compiled.OnCloseDocument();
    settle();
    // Written again by another program with the text that the blocks were compiled from: their lines still match.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(host::replaceFile(objapi::fileOf(source), kText), std::error_code());

    std::vector<std::string> warnings;
    const auto noteWarning = [&warnings](QDialog& dialog) {
        const auto& box = static_cast<QMessageBox&>(dialog);
        warnings.push_back(box.text().toStdString());
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        dialog.done(QMessageBox::Ok);
    };
    answerDialogs({noteWarning, noteWarning});
    const auto caretAtBlock = [this](const char* name) {
        EXPECT_EQ(client.SetObjectArray(objapi::identityOf(project.block(name))), request_result::kDone);
        int32_t line = -1;
        int32_t column = -1;
        theSourceDocuments.front()->GetCaretPos(line, column);
        return line;
    };

    ASSERT_EQ(client.SetParam(objapi::identityOf(source), "EDIT", 2, "", path, 0), request_result::kDone);
    EXPECT_EQ(theApp.state.automationState, AutomationState::Edit);
    settle();
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    EXPECT_EQ(caretAtBlock("FC2"), 5);
    EXPECT_EQ(arrowLines(), std::vector<int32_t>{5});
    EXPECT_EQ(automation().itemCount, 1);
    EXPECT_TRUE(warnings.empty());

    // Saved after the compile, the source may no longer match its blocks.
    CMrvQuelleDoc& document = *theSourceDocuments.front();
    ASSERT_EQ(editorOf(document).SetCaretPos({6, 8}), S_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    test::typeInto(*frame, " ;");
    settle();
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_EQ(caretAtBlock("FC1"), 1);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings.front(), testing::AllOf(testing::HasSubstr("FC1"), testing::HasSubstr("two")));
    EXPECT_EQ(automation().itemCount, 0);
}

// The user may close the window between the request and the blocks that follow it.
TEST_F(Automation, ABlockHandedOverAfterItsSourceWasClosedShowsNothing)
{
    CMrvQuelleDoc& compiled = openSource("FUNCTION FC1 : VOID\nBEGIN ;\nEND_FUNCTION\n", "one");
    ASSERT_TRUE(run(command::kCompile));
    const HObject source = compiled.GetPath().GetObject();
    const std::string path = objapi::nameOf(source);
    compiled.OnCloseDocument();
    settle();

    ASSERT_EQ(client.SetParam(objapi::identityOf(source), "EDIT", 2, "", path, 0), request_result::kDone);
    settle();
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    ASSERT_TRUE(run(command::kFileClose));
    settle();
    ASSERT_TRUE(theSourceDocuments.empty());

    EXPECT_EQ(client.SetObjectArray(objapi::identityOf(project.block("FC1"))), request_result::kDone);
    settle();
    EXPECT_TRUE(theSourceDocuments.empty());
    EXPECT_EQ(automation().itemCount, 2);
}

TEST_F(Automation, AMakeOrASilentCompileBesideTheUsersSourceLeavesItsWindowWithWhatWasTyped)
{
    // The make minimizes the main window, as the running program's does.
    MainWindowForAutomation window(*frame);
    setAutomationWindow(&window);
    const host::ScopeGuard windowsAgain([] { setAutomationWindow(nullptr); });
    frame->show();
    CMrvQuelleDoc& users = openSource("FUNCTION FC1 : VOID\nBEGIN ;\nEND_FUNCTION\n", "users");
    test::typeInto(*frame, "(* typed *)");
    settle();
    const auto windowsAndText = [&] {
        std::vector<std::string> seen;
        for (const QMdiSubWindow* window : frame->mdiArea().subWindowList())
            seen.push_back(window->windowTitle().toStdString());
        // The user's window may have gone, and its document with it.
        if (std::ranges::find(theSourceDocuments, &users) != theSourceDocuments.end())
            seen.push_back(host::fromWide(editorOf(users).GetText()).substr(0, 11));
        return seen;
    };
    const std::vector<std::string> before = windowsAndText();
    ASSERT_EQ(before.back(), "(* typed *)");
    frame->showMinimized();
    settle();

    const HObject other = addSource("other", "FUNCTION FC2 : VOID\nBEGIN ;\nEND_FUNCTION\n");
    const HObject own = users.GetPath().GetObject();
    for (const HObject made : {other, own, other}) {
        EXPECT_EQ(client.SetParam(objapi::identityOf(made), "MAKE", 0, "", objapi::nameOf(made), 0),
                  request_result::kMadeClean);
        settle();
        EXPECT_EQ(windowsAndText(), before);
    }
    EXPECT_EQ(client.SetParam(objapi::identityOf(own), "COMPILE", 0, "", objapi::nameOf(own), request_flag::kSilent),
              request_result::kDone);
    settle();
    ASSERT_EQ(windowsAndText(), before);

    // Back at the window, the user's source is the one that the commands act on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frame->showNormal();
    frame->mdiArea().setActiveSubWindow(frame->mdiArea().subWindowList().front());
    settle();
    EXPECT_EQ(frame->activeDocument(), &users);
}

// Another program's make of a make file beside the user's window of a source with unsaved text: the output window
// shows what the make said of that source, as a make in the window would, and its message leads to the unsaved line
// with the arrow. Before, the make file's list went with the request, and the output window stayed empty.
TEST_F(Automation, AMakeFileBesideTheUsersUnsavedSourceShowsItsMessagesInTheOutputWindow)
{
    // The make minimizes the main window for its work, as the running program's does.
    MainWindowForAutomation window(*frame);
    setAutomationWindow(&window);
    const host::ScopeGuard windowsAgain([] { setAutomationWindow(nullptr); });
    frame->show();
    addSource("fine", "FUNCTION FC3 : VOID\nBEGIN ;\nEND_FUNCTION\n");
    CMrvQuelleDoc& pump = openSource("FUNCTION FC1 : VOID\nBEGIN\n    ;\nEND_FUNCTION\n", "pump");
    giveTheKeysTo(pump);
    editorOf(pump).SetCaretPos({3, 5});
    test::typeInto(*frame, "pace := 1");
    settle();
    const std::string typed = "FUNCTION FC1 : VOID\nBEGIN\n    pace := 1;\nEND_FUNCTION\n";
    ASSERT_EQ(host::fromWide(editorOf(pump).GetText()), typed);
    ASSERT_TRUE(pump.IsModified());
    const HObject makeFile = addMakeFile("fine\npump\n");

    EXPECT_EQ(client.SetParam(objapi::identityOf(makeFile), "MAKE", 0, "", objapi::nameOf(makeFile),
                              request_flag::kUserKeepsControl),
              request_result::kMadeWithMessages);
    settle();
    ASSERT_EQ(theSourceDocuments, std::vector<CMrvQuelleDoc*>{&pump}) << "the make file has closed";
    const CToolError& list = frame->outputBar().messageList();
    std::vector<std::string> lines;
    for (int row = 0; row < list.count(); ++row)
        lines.push_back(list.item(row)->text().toStdString());
    // In this order, each after the one before; what the window said before the make may stand above its heading.
    const std::vector<std::string> inOrder = {
        "Compiling " + objapi::nameOf(makeFile),
        "MRV source: pump (the unsaved text of its window in the workbench, which no file holds)",
        "Line 3, column 5: 'pace' is not declared",
        "pump was compiled last by the make file all: 2 error(s), 0 warning(s)."};
    auto after = lines.begin();
    for (const std::string& expected : inOrder) {
        const auto found = std::find(after, lines.end(), expected);
        ASSERT_NE(found, lines.end()) << "no '" << expected
                                      << "' after the lines before it in: " << testing::PrintToString(lines);
        after = found + 1;
    }
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "pump was compiled last by the make file all: 2 error(s), 0 warning(s).");

    ASSERT_NO_FATAL_FAILURE(doubleClickMessage(messageRowOfLine(3)));
    int32_t line = 0;
    int32_t column = 0;
    pump.GetCaretPos(line, column);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(arrowLines(), std::vector<int32_t>{3});
    EXPECT_EQ(host::fromWide(editorOf(pump).GetText()), typed);
    EXPECT_TRUE(pump.IsModified());
    shoot(*frame, "make_file_messages_beside_unsaved_source");
}

// The make minimizes the main window for its work; the next request shows it maximized again, as the user left it.
TEST_F(Automation, TheMainWindowStaysMaximizedThroughAMakeAndTheNextRequest)
{
    MainWindowForAutomation window(*frame);
    setAutomationWindow(&window);
    const bool wasMaximized = placements().application.maximized;
    const host::ScopeGuard again([wasMaximized] {
        setAutomationWindow(nullptr);
        placements().application.maximized = wasMaximized;
    });
    frame->showMaximized();
    openSource("FUNCTION FC1 : VOID\nBEGIN ;\nEND_FUNCTION\n", "users");
    settle();
    ASSERT_TRUE(frame->isMaximized());

    const HObject made = addSource("made", "FUNCTION FC2 : VOID\nBEGIN ;\nEND_FUNCTION\n");
    EXPECT_EQ(client.SetParam(objapi::identityOf(made), "MAKE", 0, "", objapi::nameOf(made), 0),
              request_result::kMadeClean);
    settle();
    const HObject opened = addSource("opened", "FUNCTION FC3 : VOID\nBEGIN ;\nEND_FUNCTION\n");
    EXPECT_EQ(client.SetParam(objapi::identityOf(opened), "EDIT", 0, "", objapi::nameOf(opened), 0),
              request_result::kDone);
    settle();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_TRUE(frame->isMaximized());
    frame->showNormal();
    settle();
}

// The make minimizes the maximized window and brings it to the front for the person, which a window manager answers
// by showing the window again without reporting a new state: the window on the screen is no icon, and an exit keeps
// it maximized for the next start.
TEST_F(Automation, AMaximizedWindowThatAMakeBroughtBackStartsMaximizedAgain)
{
    MainWindowForAutomation window(*frame);
    setAutomationWindow(&window);
    const host::ScopeGuard again([] { setAutomationWindow(nullptr); });
    frame->showMaximized();
    settle();
    ASSERT_TRUE(frame->isMaximized());
    const HObject made = addSource("made", "FUNCTION FC2 : VOID\nBEGIN ;\nEND_FUNCTION\n");
    ASSERT_EQ(
        client.SetParam(objapi::identityOf(made), "MAKE", 0, "", objapi::nameOf(made), request_flag::kUserKeepsControl),
        request_result::kMadeClean);
    settle();
    if (QGuiApplication::platformName() == u"offscreen") {
        // Offscreen, nothing answers for a window manager: the test plays its steps, the icon taken off the screen
        // and the window shown there again.
        ASSERT_TRUE(frame->isMinimized());
        frame->windowHandle()->setVisible(false);
        frame->windowHandle()->setVisible(true);
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return !frame->isMinimized(); }, 5000));
    EXPECT_TRUE(frame->isMaximized());
    restart(true);
    settle();
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(theApp.GetProfileInt("Application", "AppMaximized", -1), 1);
    frame->showNormal();
    settle();
}

// A make minimizes the main window; a client that owns the run keeps it so, and one that leaves the control with the
// person brings it to the front.
TEST_F(Automation, AMakeBringsTheMainWindowForwardOnlyWhenThePersonKeepsControl)
{
    MainWindowForAutomation window(*frame);
    setAutomationWindow(&window);
    const host::ScopeGuard again([] { setAutomationWindow(nullptr); });
    const HObject made = addSource("made", "FUNCTION FC2 : VOID\nBEGIN ;\nEND_FUNCTION\n");
    for (const int32_t flags : {0, request_flag::kUserKeepsControl}) {
        SCOPED_TRACE(testing::Message() << "flags " << flags);
        frame->showNormal();
        settle();
        const RaiseCounter mainWindowRaised(*frame);
        EXPECT_EQ(client.SetParam(objapi::identityOf(made), "MAKE", 0, "", objapi::nameOf(made), flags),
                  request_result::kMadeClean);
        settle();
        EXPECT_EQ(mainWindowRaised > 0, flags != 0);
        EXPECT_TRUE(frame->isMinimized());
    }
    frame->showNormal();
    settle();
}

// The source that a compile request opens lists its messages in the output window, silent or not.
TEST_F(Automation, ACompileRequestListsItsMessagesInTheOutputWindow)
{
    frame->show();
    for (const int32_t flags : {0, request_flag::kSilent}) {
        const HObject source =
            addSource("wrong" + std::to_string(flags), "FUNCTION FC1 : VOID\nBEGIN\n    speed := 1;\nEND_FUNCTION\n");
        EXPECT_EQ(client.SetParam(objapi::identityOf(source), "COMPILE", 0, "", objapi::nameOf(source), flags),
                  request_result::kDone);
        // A silent request's source closes once the call has returned.
        const CToolError& list = frame->outputBar().messageList();
        std::vector<std::string> lines;
        for (int row = 0; row < list.count(); ++row)
            lines.push_back(list.item(row)->text().toStdString());
        EXPECT_THAT(lines, testing::Contains(testing::HasSubstr("'speed' is not declared"))) << flags;
        EXPECT_EQ(lines.front(), "Compiling " + objapi::nameOf(source)) << flags;
        settle();
    }
}

// A workbench that its client started is the client's until a request hands it over, yet the question before a
// reference compile is put to the person at the window, which the request brings to the front for it.
TEST_F(Automation, AReferenceCompileAsksThePersonAlsoOnAWorkbenchStartedForAutomation)
{
    const HObject source = addSource("first", "FUNCTION FC1 : VOID\nBEGIN ;\nEND_FUNCTION\n");
    std::vector<std::string> questions;
    const auto answer = [&questions](int button) {
        return [&questions, button](QDialog& dialog) {
            questions.push_back(static_cast<QMessageBox&>(dialog).text().toStdString());
            dialog.done(button);
        };
    };
    const struct {
        int32_t flags;
        int button;
        int32_t result;
        bool compiled;
    } cases[] = {
        {request_flag::kSilent, QMessageBox::No, request_result::kDeclined, false},
        {0, QMessageBox::Yes, request_result::kDone, true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.flags);
        automation().automatedRun = true;
        automation().userControl = false;
        questions.clear();
        answerDialogs({answer(item.button)});
        EXPECT_EQ(client.SetParam(objapi::identityOf(source), "XREF", 0, "", objapi::nameOf(source), item.flags),
                  item.result);
        settle();
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_THAT(questions.front(), testing::HasSubstr("first"));
        EXPECT_EQ(project.block("FC1") != 0, item.compiled);
        // Declined, the run stays the client's, so the workbench still ends when the client goes.
        EXPECT_EQ(automation().userControl, item.compiled);
    }
}

// The box about a verb that a list of objects cannot take shows on the window that the call has shown, also on a
// workbench that its client started; a silent list keeps that window hidden, and its box goes where nobody waits for
// it.
TEST_F(Automation, AListOfAnUnknownVerbIsToldToThePersonWhenItShowsTheWindow)
{
    std::vector<std::string> boxes;
    for (const int32_t flags : {0, request_flag::kSilent}) {
        SCOPED_TRACE(flags);
        automation().automatedRun = true;
        automation().userControl = false;
        boxes.clear();
        answerDialogs({[&boxes](QDialog& dialog) {
            boxes.push_back(static_cast<QMessageBox&>(dialog).text().toStdString());
            dialog.done(QMessageBox::Ok);
        }});
        EXPECT_EQ(client.SetManyParam(1, "ENGRAVE", 0, "", flags), request_result::kDone);
        settle();
        const std::vector<std::string> told = {"SetManyParam  Das Verb ENGRAVE ist keine g\u00fcltige Aktion"};
        EXPECT_EQ(boxes, flags == 0 ? told : std::vector<std::string>());
        EXPECT_FALSE(automation().userControl);
    }
}

// Every request that shows the main window gives it the bars as the last exit saved them, a window in use too.
TEST_F(Automation, EachRequestThatShowsTheWindowPutsTheSavedBarsBack)
{
    MainWindowForAutomation window(*frame);
    setAutomationWindow(&window);
    const host::ScopeGuard windowsAgain([] { setAutomationWindow(nullptr); });
    QToolBar& tools = *frame->toolBar(langres::kTestToolBar);
    OutputBar& output = frame->outputBar();
    const auto layout = [&] {
        return std::tuple(tools.isVisibleTo(frame.get()), output.isVisibleTo(frame.get()), output.isFloating());
    };
    frame->ShowOutputBar(false);
    frame->saveBarState();
    const auto saved = layout();
    const HObject source = addSource("first", "FUNCTION FC1 : VOID\nBEGIN ;\nEND_FUNCTION\n");
    const auto request = [&] {
        EXPECT_EQ(client.SetParam(objapi::identityOf(source), "EDIT", 0, "", objapi::nameOf(source), 0),
                  request_result::kDone);
        settle();
    };

    // Hidden and never seen, as in a start for automation, the window is shown with the saved layout.
    frame->hide();
    frame->ShowOutputBar(true);
    request();
    ASSERT_TRUE(frame->isVisible());
    EXPECT_EQ(layout(), saved);

    for (int again = 1; again <= 2; ++again) {
        SCOPED_TRACE(again);
        tools.setVisible(!std::get<0>(saved));
        frame->ShowOutputBar(true);
        output.setFloating(true);
        settle();
        ASSERT_EQ(layout(), std::tuple(!std::get<0>(saved), true, true));
        request();
        EXPECT_EQ(layout(), saved);
    }
    output.setFloating(false);
}

} // namespace
// How a request shows the main window: a quiet request of an automated run keeps it an icon, or hidden while a print
// server describes its print, and puts the saved bars back all the same; a quiet request of a person's run leaves
// the window as it is.
TEST_F(Automation, AQuietRequestKeepsTheWindowAnIconOrHiddenAndPutsTheSavedBarsBack)
{
    constexpr int kWithdrawalMs = 100;
    MainWindowForAutomation window(*frame);
    OutputBar& output = frame->outputBar();
    frame->ShowOutputBar(false);
    frame->saveBarState();
    const bool wasMaximized = placements().application.maximized;
    const host::ScopeGuard again([wasMaximized] {
        placements().application.maximized = wasMaximized;
        theApp.state.quietAutomation = false;
        theApp.state.automationState = AutomationState::Idle;
    });
    const struct {
        bool quiet;
        bool automated;
        AutomationState state;
        bool maximized;
        const char* shown;
    } cases[] = {
        {true, true, AutomationState::PrintDescribed, false, "hidden"},
        {true, true, AutomationState::PrintDescribed, true, "hidden"},
        {true, true, AutomationState::Compile, false, "an icon"},
        {true, false, AutomationState::Compile, true, "maximized"},
        {true, false, AutomationState::Compile, false, "hidden"},
        {false, true, AutomationState::PrintDescribed, false, "normal"},
        {false, false, AutomationState::Idle, true, "maximized"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(testing::Message() << "quiet " << item.quiet << ", automated " << item.automated << ", state "
                                        << static_cast<int>(item.state) << ", maximized " << item.maximized);
        frame->hide();
        // At a real display the window manager withdraws the window in its own time, and then drops the state that a
        // show asked for in between; the toolkit tells nothing of that withdrawal.
        (void)QTest::qWaitFor([this] { return !frame->windowHandle()->isExposed(); });
        QTest::qWait(kWithdrawalMs);
        frame->setWindowState(Qt::WindowNoState);
        frame->ShowOutputBar(true);
        automation().automatedRun = item.automated;
        theApp.state.quietAutomation = item.quiet;
        theApp.state.automationState = item.state;
        placements().application.maximized = item.maximized;
        window.ShowMainWindow();
        settle();
        const auto shown = [this] {
            return std::string(!frame->isVisible()    ? "hidden"
                               : frame->isMinimized() ? "an icon"
                               : frame->isMaximized() ? "maximized"
                                                      : "normal");
        };
        // At a real display the window manager shows the window, and tells its state, in its own time.
        (void)QTest::qWaitFor([&] { return shown() == item.shown; });
        EXPECT_EQ(shown(), item.shown);
        EXPECT_FALSE(output.isVisibleTo(frame.get())) << "the bars as they were saved";
    }
}

// A source that another program asks for, as 'tarvo open' does, is none that the person chose in the browsers: File >
// Open and File > New start where they did.
TEST_F(Automation, ARequestedSourceLeavesTheBrowsersWhereTheyWere)
{
    openSource("FUNCTION FC1 : VOID\nBEGIN ;\nEND_FUNCTION\n", "chosen");
    const HObject asked = addSource("asked", "FUNCTION FC2 : VOID\nBEGIN ;\nEND_FUNCTION\n");
    ASSERT_EQ(browserStart(command::kFileOpen), "chosen");
    const std::string beforeNew = browserStart(command::kFileNew);

    ASSERT_EQ(client.SetParam(objapi::identityOf(asked), "EDIT", 0, "", objapi::nameOf(asked), 0),
              request_result::kDone);
    settle();
    ASSERT_EQ(theSourceDocuments.size(), 2u);
    EXPECT_EQ(browserStart(command::kFileOpen), "chosen");
    EXPECT_EQ(browserStart(command::kFileNew), beforeNew);
}

} // namespace test
