// The online test in the windows: the test commands of a document, the idle work of its session, the debugger's
// step into a block of another source, and the debugger that the main window loads.
#include "debugger/data/connection.h"
#include "debugger/data/protocol.h"
#include "debugger/srcmap/source_position.h"
#include "host/scope_guard.h"
#include "langres/langres.h"
#include "suite/objapi/objapi.h"
#include "workbench/app/application.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/app/controller_folder.h"
#include "workbench/app/ended_halt.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/app/ui/dialog_help.h"
#include "workbench/app/ui/extensions.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/shell.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/block_list.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/document_template.h"
#include "workbench/source/document/source_file.h"
#include "workbench/source/document/views.h"
#include "workbench/source/online/block_infos.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/online/test_view.h"
#include "workbench/source/ui/breakpoint_page.h"
#include "workbench/source/ui/call_path_dialog.h"
#include "workbench/source/ui/source_editing.h"
#include "workbench/source/ui/test_view_window.h"

#include <QApplication>
#include <QPointer>

#include <optional>

namespace workbench {
namespace {

// These commands go to the document's test session as they are: addOnlineTesting gives each entry
// a handler that calls OnCommand with the id and an update that takes the session's commandState.
// An id added here therefore needs an answer in both session methods. Commands that need a dialog
// or the caret's block, such as kCallEnvironment, are registered there one by one instead.
constexpr CommandId kTestCommands[] = {
    command::kEndTest,       command::kMonitor,       command::kBreakpointTest, command::kToggleBreakpoint,
    command::kResume,        command::kRunToCaret,    command::kStepOver,       command::kStepInto,
    command::kTestOption1,   command::kTestOption2,   command::kDisplayOption,  command::kChooseRedundantCpu,
    command::kCloseTestPane, command::kTestPaneEntry,
};

// One object answers the test sessions and the debugger alike, and holds no data of its own: each
// answer is worked out anew from the open documents and theApp.state. A document is recognised by
// the handle of its session's test view. A handle that is null or belongs to no open document
// gives the empty answer: an empty text, false or nothing done.
struct ShellDebugger final : TestHost, DebuggerHost {
    // The window is asked for only once LoadDebugger has succeeded; 0 tells the caller that there
    // is no debugger.
    HWND loadDebugger() override { return shell().LoadDebugger() ? shell().debuggerWindow() : 0; }
    std::string loadText(uint32_t id) override { return langres::text(static_cast<langres::TextId>(id)); }
    Pressed showMessage(const std::string& text, const std::string& caption, Icon icon, Buttons buttons) override
    {
        // Only Icon::Error is shown as an error, any other icon as a warning. The last argument
        // asks for a Cancel button, and a false result comes back as Pressed::Cancel.
        const bool isOk = user().alert(caption, text, icon == Icon::Error ? Severity::Error : Severity::Warning,
                                       buttons == Buttons::OkCancel);
        return isOk ? Pressed::Ok : Pressed::Cancel;
    }
    /// The window whose test the box is about comes to the front, with its run state in the status bar. A question
    /// that stood open under the box, such as a download's, then stands over its own window again.
    Pressed showMessageAbout(HWND testView, const std::string& text, const std::string& caption, Icon icon,
                             Buttons buttons, About about) override
    {
        CMrvMainFrame* main = mainFrame();
        // The frame is noted before the loop below brings another one to the front, and only while
        // a modal widget is up. The QPointer turns null if the frame is deleted while the box is
        // open.
        const QPointer<CMrvMdiWnd> asking = main && QApplication::activeModalWidget() ? main->activeFrame() : nullptr;
        // The guard acts when the method is left, so after the box has been answered, on both
        // return paths. QPointer notices only a deleted object, so isDestroyed is asked as well.
        const host::ScopeGuard backToQuestion([&asking] {
            if (asking && !asking->isDestroyed())
                asking->activateFrame();
        });
        // A session may have no test view yet and a document no editor, so each pointer is tested
        // before use. A null testView matches nothing, and the box then appears without a change
        // of window.
        for (CMrvQuelleDoc* document : theSourceDocuments) {
            const CMrvTestView* view = document->testSession().testView();
            SourceEditor* editor = document->GetSourceView();
            if (view && testView && view->handle() == testView && editor && editor->frame())
                editor->frame()->activateFrame();
        }
        // This has to follow the activation above, since the states shown are to be those of the
        // window now in front.
        if (CMrvMainFrame* frame = mainFrame())
            frame->refreshCommandStates();
        if (about == About::LostController) {
            // F1 on it opens the part of the help that tells what a loss ends and how a new controller starts.
            const bool isOk = user().alertExplainedBy(kLostControllerTopic, caption, text, Severity::Error,
                                                      buttons == Buttons::OkCancel);
            return isOk ? Pressed::Ok : Pressed::Cancel;
        }
        return showMessage(text, caption, icon, buttons);
    }
    bool isInFront(HWND testView) override
    {
        // Each step may yield null: no main frame, no active document, no test view in its
        // session. Any of these means that the view is not in front.
        const CMrvMainFrame* frame = mainFrame();
        const CMrvQuelleDoc* document = frame ? frame->activeDocument() : nullptr;
        const CMrvTestView* view = document ? document->testSession().testView() : nullptr;
        return view && testView && view->handle() == testView;
    }
    // Taking is final: the records of the given names leave theApp.state.replacedUnderTest, so a
    // second call with the same names returns an empty result. replacedWith reads the same map and
    // answers No for a name whose record has been taken.
    ToldReplacement takeReplacementText(const std::vector<std::string>& blockNames) override
    {
        std::optional<CMrvApp::State::Replacement> told;
        for (const std::string& name : blockNames) {
            // The loop goes on after the first record found, so that the records of the other
            // names are removed too. With records for both names of {A, B}, A's is told and B's is
            // dropped.
            auto node = theApp.state.replacedUnderTest.extract(name);
            if (node && !told)
                told = std::move(node.mapped());
        }
        if (!told)
            return {};
        // A filled refusedAt marks a replacement that was refused. If the blocks have been loaded
        // since, that text takes the place of the record's own, and isLoadedAsSent keeps its
        // default.
        if (!told->refusedAt.empty()) {
            if (std::optional<std::string> since = workbench::loadedSinceRefusal(blockNames, told->refusedAt))
                return {.text = *since};
        }
        // The number of names asked about decides the wording, not the number of records found:
        // two names with a single record still use textOfSeveral and a list of both names.
        const bool isOne = blockNames.size() == 1;
        // The name or list of names has to be the first insert, with the record's own after it.
        // One block "FB 1" whose record holds {"x"} fills the text with {"FB 1", "x"}.
        std::vector<std::string> inserts{isOne ? blockNames.front() : listOfNames(blockNames)};
        std::ranges::copy(told->inserts, std::back_inserter(inserts));
        return {.text = langres::fill(langres::text(isOne ? told->text : told->textOfSeveral), inserts),
                .isLoadedAsSent = told->isLoadedAsSent};
    }
    void replacedElsewhere(HWND testView, const std::vector<std::string>& blockNames) override
    {
        for (CMrvQuelleDoc* document : theSourceDocuments) {
            const CMrvTestView* view = document->testSession().testView();
            if (!view || !testView || view->handle() != testView)
                continue;
            // Without an online path for the tested CPU there is nothing to look up, and the words
            // are left as they are.
            if (const std::optional<std::string> online = onlinePathOfTestedCpu(document->GetPath()))
                theApp.TakeBackWordsOfReplacedBlocks(*online, blockNames);
        }
    }
    std::string whyDownloadLeavesOut(HWND testView, const std::string& blockName) override
    {
        for (CMrvQuelleDoc* document : theSourceDocuments) {
            const CMrvTestView* view = document->testSession().testView();
            // The qualifier is needed: within the class the plain name finds this member, which
            // takes a window handle, and not the function that takes a document.
            if (view && testView && view->handle() == testView)
                return workbench::whyDownloadLeavesOut(*document, blockName);
        }
        return {};
    }
    std::string whyOlderThanSource(HWND testView, const std::string& blockName) override
    {
        const CMrvQuelleDoc* document = documentOf(testView);
        if (!document)
            return {};
        // The set is opened before objectOf is called and stays open until the return expression
        // has been worked out, so the object is looked up and used within it.
        const objapi::ScopedSet fresh(objapi::set_mode::kRead);
        return workbench::whyOlderThanSource(*document, blockName, objapi::objectOf(document->GetPath().GetIdentity()));
    }
    std::string whyDownloadLoadsNothing(HWND testView) override
    {
        for (CMrvQuelleDoc* document : theSourceDocuments) {
            const CMrvTestView* view = document->testSession().testView();
            if (!view || !testView || view->handle() != testView)
                continue;
            CPath& path = document->GetPath();
            const std::optional<std::string> online = onlinePathOfTestedCpu(path);
            // The reason is given only for a halt that an ended test left behind. In every other
            // case the empty text says that this is not the cause.
            if (!online || !isHaltOfEndedTest(*online))
                return {};
            // The bracket comes before the CPU object is fetched from the path and lasts through
            // the description. A CPU selected in the path goes before the path's own.
            const ObjectSetBracket inPathSet(path);
            return describeEndedHalt(path.HasSelectedCpu() ? path.GetSelectedCpuObject() : path.GetCpuObject());
        }
        return {};
    }
    std::string whyControllerIsNotReached(HWND testView) override
    {
        for (CMrvQuelleDoc* document : theSourceDocuments) {
            const CMrvTestView* view = document->testSession().testView();
            if (!view || !testView || view->handle() != testView)
                continue;
            const std::optional<std::string> online = onlinePathOfTestedCpu(document->GetPath());
            if (!online)
                return {};
            // Another folder is the first explanation tried; describeOutOfReach is asked only when
            // that one has nothing to say.
            const std::string otherFolder = workbench::describeOtherFolder(*online);
            return otherFolder.empty() ? workbench::describeOutOfReach(*online) : otherFolder;
        }
        return {};
    }
    bool isCompiledElsewhere(HWND testView, const std::string& blockName, const host::TimeStamp& codeStamp) override
    {
        const CMrvQuelleDoc* document = documentOf(testView);
        const std::optional<host::TimeStamp> made =
            document ? document->blockInfos().codeStampOf(blockName) : std::nullopt;
        // A block without a recorded stamp counts as not compiled elsewhere. Only a recorded stamp
        // that differs from codeStamp gives true.
        return made && *made != codeStamp;
    }
    bool isCompiledFromShownText(HWND testView, const std::vector<std::string>& blockNames) override
    {
        const CMrvQuelleDoc* document = documentOf(testView);
        // An empty list has to be turned away here, since all_of over no names would give true.
        // Unsaved edits also mean no, because the text shown is then not what the file holds.
        if (!document || document->IsModified() || blockNames.empty())
            return false;
        // A window without edits takes up the text that another program wrote into its file once the test has
        // ended, and then shows what that program compiled.
        std::u16string text = document->shownText();
        // The text on disk is used only for a document not opened hidden. If the file can't be
        // read or holds a zero byte, the comparison stays with the shown text, and the reason in
        // whyNot is not passed on.
        if (!document->IsOpenedHidden() && document->file().hasChangedOnDisk()) {
            std::string whyNot;
            if (const auto content = workbench::SourceFile::read(document->GetPath().GetName(), whyNot);
                content && !content->holdsZeroByte)
                text = content->text;
        }
        const objapi::ScopedSet fresh(objapi::set_mode::kRead);
        const HObject folder = objapi::objectOf(document->GetPath().GetProgramLinkIdentity());
        const HObject source = objapi::objectOf(document->GetPath().GetIdentity());
        // Every name has to pass. One that can't be parsed, isn't found in the folder, was
        // compiled from other text or lacks debug information makes the whole answer false.
        return folder && source && std::ranges::all_of(blockNames, [&](const std::string& name) {
                   const std::optional<objapi::BlockName> parsed = objapi::parseBlockName(name);
                   const HObject block = parsed ? objapi::findBlock(folder, *parsed) : 0;
                   // Without debug information a test refuses the block: the way back goes through a compile.
                   return block && isCompiledFromText(block, source, text) && srcmap::hasDebugInformation(block);
               });
    }
    bool isKeptWithDebugInformationOn(HWND testView, const std::string& blockName) override
    {
        const CMrvQuelleDoc* document = documentOf(testView);
        // Two lists have to agree: the name must be among the kept blocks of the block infos, and
        // the compiler's list must hold a block of that name, not marked Junk, with its DebugInfo
        // option set.
        if (!document ||
            std::ranges::find(document->blockInfos().kept(), blockName) == document->blockInfos().kept().end())
            return false;
        return std::ranges::any_of(document->compiler().blocks().GetBlocks(), [&](const auto& block) {
            return !block->Junk && MakeBlkInfo(*block).blockName == blockName && block->GetOptions().DebugInfo;
        });
    }
    // The answer is the same with the handles swapped. It takes two different documents under the
    // same station object, both in a breakpoint test, at least one of them opened for steps alone.
    bool sharesTest(HWND testView, HWND other) override
    {
        const CMrvQuelleDoc* one = documentOf(testView);
        const CMrvQuelleDoc* two = documentOf(other);
        if (!one || !two || one == two ||
            !objapi::isSameObject(one->GetPath().GetStationObject(), two->GetPath().GetStationObject()))
            return false;
        const auto isBreakpointTesting = [](const CMrvQuelleDoc& document) {
            return isBreakpointTest(document.testSession().GetTestState());
        };
        return isBreakpointTesting(*one) && isBreakpointTesting(*two) &&
               (isOpenedForSteps(*one) || isOpenedForSteps(*two));
    }
    bool isOpenedForAStep(HWND testView) override
    {
        const CMrvQuelleDoc* document = documentOf(testView);
        return document && isOpenedForSteps(*document);
    }
    Replaced replacedWith(const std::string& blockName, const std::string& other) override
    {
        // The records are of the last download alone: each download begins without any.
        const auto& records = theApp.state.replacedUnderTest;
        // Both names need a record, but the answer rests on the other block's alone: with an empty
        // refusedAt it is Loaded, otherwise InStationAlone. Whether blockName itself was refused
        // plays no part.
        const auto otherRecord = records.find(other);
        if (!records.contains(blockName) || otherRecord == records.end())
            return Replaced::No;
        return otherRecord->second.refusedAt.empty() ? Replaced::Loaded : Replaced::InStationAlone;
    }
    std::string sourceOf(HWND testView) override
    {
        const CMrvQuelleDoc* document = documentOf(testView);
        return document ? document->GetObjectName() : std::string();
    }
    void tellInStatusLine(const std::string& text) override { user().setStatusText(text); }
    bool isDownloading() override { return theApp.state.downloadingDocument != nullptr; }

private:
    // Once the session has breakpoints it no longer counts as opened for steps, even though
    // isOpenedForAStep still holds.
    static bool isOpenedForSteps(const CMrvQuelleDoc& document)
    {
        const TestSession& session = document.testSession();
        return session.isOpenedForAStep() && !session.hasBreakpoints();
    }
    // Testing testView for null matters: a view without a window would otherwise match a null
    // handle. The pointer belongs to the open document and is not to be kept beyond the call.
    static const CMrvQuelleDoc* documentOf(HWND testView)
    {
        for (const CMrvQuelleDoc* document : theSourceDocuments) {
            const CMrvTestView* view = document->testSession().testView();
            if (view && testView && view->handle() == testView)
                return document;
        }
        return nullptr;
    }
};

bool holdsBreakpoints(CMrvQuelleDoc& document)
{
    return document.testSession().GetTestState() == TestState::BreakpointTest &&
           document.testSession().hasBreakpoints();
}

bool holdsHalt(CMrvQuelleDoc& document)
{
    return document.testSession().holdsTheHalt();
}

// Returns an index into the compiler's GetBlocks(), or -1 if the caret is in no block or in one
// that is neither FB nor FC. The line starts at -1, so without a caret position no block is
// searched for.
int callEnvironmentBlockAtCaret(CMrvQuelleDoc& document)
{
    int32_t line = -1;
    int32_t column = 0;
    document.GetCaretPos(line, column);
    const CMrvBausteinListe& blocks = document.compiler().blocks();
    const int32_t index = line >= 0 ? blocks.FindBlockAtLine(line) : -1;
    return index >= 0 && blocks.GetBlocks()[static_cast<size_t>(index)]->IsFBorFC() ? index : -1;
}

bool canChooseCallEnvironment(CMrvQuelleDoc& document)
{
    // The test has to be off, monitoring or stopped; in any other state, such as a breakpoint
    // test, the call environment can't be changed.
    const TestState state = document.testSession().GetTestState();
    return (state == TestState::Off || state == TestState::Monitoring || state == TestState::Stopped) &&
           document.GetSourceView() && callEnvironmentBlockAtCaret(document) >= 0;
}

void chooseCallEnvironment(CMrvQuelleDoc& document)
{
    document.testSession().showDebugDisplay(true);
    // The caret's block is looked up again and may be missing. The dialog then gets index -1 with
    // number and type 0, so block is never followed when null.
    const int index = callEnvironmentBlockAtCaret(document);
    const CMrvBausteinListe& blocks = document.compiler().blocks();
    const CMrvBaustein* block = index >= 0 ? blocks.GetBlocks()[static_cast<size_t>(index)].get() : nullptr;
    {
        // The inner scope closes the dialog first and then the set, before the session is touched.
        // On Cancel the block infos stay as they were, though the debug display switched on above
        // remains on.
        const ObjectSetBracket inProgramSet(document.GetPath());
        CMrvDlgAufrufpfad dialog(document, index, block ? block->Number : 0,
                                 block ? static_cast<int32_t>(block->GetObjectType()) : 0, mainFrame());
        if (mainFrame()->windowUser().execute(dialog) != QDialog::Accepted)
            return;
    }
    TestSession& session = document.testSession();
    // The infos have to be renewed before monitoring starts over at the caret, so that it begins
    // with the new choice. When the test is off or stopped, the renewal is all that is done.
    session.UpdateBlockInfosFromBlocks();
    if (session.GetTestState() == TestState::Monitoring)
        session.MonitorAtCaret(0, TestSession::kStatusAtSelection, 0);
}

} // namespace

// Hooks the online test into the main program: nothing runs here but the registration, and the
// lambdas do their work later, when the shell calls them. The host is set at start and taken back
// at the end, so sessions can reach it only between the two.
void addOnlineTesting(Extensions& extensions)
{
    // It has to be static: the sessions and the debugger keep its address long after this function
    // has returned, and the lambdas below use it without capturing it.
    static ShellDebugger debugger;
    extensions.started.push_back([] {
        TestSession::setHost(&debugger);
        DebuggerHost::setCurrent(&debugger);
    });
    extensions.ending.push_back([] {
        // The hosts are withdrawn in the reverse order of their setting.
        DebuggerHost::setCurrent(nullptr);
        TestSession::setHost(nullptr);
    });
    // The pane shows the test view that the document's session has just made.
    extensions.viewMakers[ViewClass::Debug] = [](CMrvQuelleDoc& document, CMrvMdiWnd&) -> ViewWindow* {
        // TestViewWindow takes the view by reference, so a session without a view must end in a
        // null window here.
        CMrvTestView* view = document.testSession().testView();
        return view ? new TestViewWindow(document, *view) : nullptr;
    };
    extensions.documentCommands.push_back([](CommandMap& commands, CMrvQuelleDoc& document) {
        // The handlers keep the address of the session and a reference to the document, so the
        // command map must not be used after the document is gone.
        TestSession* session = &document.testSession();
        // The mode pane only shows a state: it gets an update and no action.
        commands.onUpdate(command::kModePane,
                          [session](CommandState& state) { state = session->commandState(command::kModePane); });
        commands.on(
            command::kCallEnvironment, [&document] { chooseCallEnvironment(document); },
            [&document] { return canChooseCallEnvironment(document); });
        for (const CommandId id : kTestCommands) {
            // The id is captured by value, because the loop variable is gone by the time the
            // command runs.
            commands.on(id, [session, id] { session->OnCommand(id); });
            commands.onUpdate(id, [session, id](CommandState& state) { state = session->commandState(id); });
        }
    });
    // With no source open the page lists nothing, and opens no set of a program.
    extensions.templateCommands.on(command::kEditBreakpoints, [] {
        // The optional lets the set be opened under a condition and still stay open until the page
        // has been closed, which a bracket inside the if would not do.
        std::optional<ObjectSetBracket> inProgramSet;
        if (!theSourceDocuments.empty())
            inProgramSet.emplace(theSourceDocuments.back()->GetPath());
        CMrvDlgBrkpCode page(theSourceDocuments, mainFrame());
        mainFrame()->windowUser().execute(page);
    });
    extensions.templateCommands.on(
        command::kDeleteAllBreakpoints, [] { theApp.GetDocTemplate()->OnDeleteAllBreakpoints(); },
        [] { return theApp.GetDocTemplate()->HasBreakpoints(); });
    // Every open source gets its turn at idle time, not only the active one, so a test goes on in
    // windows behind the front one.
    extensions.applicationCommands.on(command::kIdle, [] {
        for (CMrvQuelleDoc* document : theSourceDocuments)
            document->testSession().OnIdle();
    });
    extensions.holdsBreakpoints = holdsBreakpoints;
    extensions.holdsHalt = holdsHalt;
    extensions.haltedQuestion = [](CMrvQuelleDoc& document) { return document.testSession().haltedQuestion(); };
    extensions.mainWindowMessages[WM_DBG_OPENCALLEDBLOCK] = [](const host::Message& message) {
        // The message carries the block in wParam and a pointer to the connection in lParam. The
        // sender has to keep that object alive until the message has been handled; a null pointer
        // is answered with 0 and opens nothing.
        const auto* connection = reinterpret_cast<const CMrvAs*>(message.lParam);
        if (!connection)
            return LRESULT{0};
        // The result of OpenBlockSource goes back to the sender as the answer to the message.
        return theApp.OpenBlockSource(static_cast<uint32_t>(message.wParam), connection->GetProgFileTOD(),
                                      documentTestSessions());
    };
}

} // namespace workbench
