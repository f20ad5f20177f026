// The online test in the windows: the test commands of a document, the idle work of its session, the debugger's
// step into a block of another source, and the debugger that the main window loads.
#include "debugger/data/connection.h"
#include "debugger/data/protocol.h"
#include "langres/langres.h"
#include "workbench/app/application.h"
#include "workbench/app/ui/extensions.h"
#include "workbench/app/ui/shell.h"
#include "workbench/app/user_interface.h"
#include "workbench/source/document.h"
#include "workbench/source/test_session.h"

namespace workbench {
namespace {

constexpr CommandId kTestCommands[] = {
    command::kEndTest,
    command::kMonitor,
    command::kBreakpointTest,
    command::kToggleBreakpoint,
    command::kDeleteAllBreakpoints,
    command::kResume,
    command::kRunToCaret,
    command::kStepOver,
    command::kStepInto,
    command::kTestOption1,
    command::kTestOption2,
    command::kDisplayOption,
    command::kCloseTestPane,
};

struct ShellDebugger final : TestHost, DebuggerHost {
    HWND loadDebugger() override { return shell().LoadDebugger() ? shell().debuggerWindow() : 0; }
    std::string loadText(uint32_t id) override { return langres::text(static_cast<langres::TextId>(id)); }
    void showMessage(const std::string& text, const std::string& caption, Icon, Buttons) override
    {
        user().tell(caption, text);
    }
};

bool holdsBreakpoints(CMrvQuelleDoc& document)
{
    const TestState state = document.testSession().GetTestState();
    return document.testSession().hasBreakpoints() && state != TestState::Off && state != TestState::Monitoring &&
           state != TestState::Stopped;
}

} // namespace

void addOnlineTesting(Extensions& extensions)
{
    static ShellDebugger debugger;
    extensions.started.push_back([] {
        TestSession::setHost(&debugger);
        DebuggerHost::setCurrent(&debugger);
    });
    extensions.ending.push_back([] {
        DebuggerHost::setCurrent(nullptr);
        TestSession::setHost(nullptr);
    });
    extensions.documentCommands.push_back([](CommandMap& commands, CMrvQuelleDoc& document) {
        TestSession* session = &document.testSession();
        commands.onUpdate(command::kModePane, [session](CommandState& state) {
            const std::string text = session->GetTestValue() == TestSession::kNoTestValue || !session->testView()
                                         ? std::string()
                                         : langres::text(static_cast<langres::TextId>(session->GetTestValue()));
            state.enabled = !text.empty();
            state.text = text;
        });
        for (const CommandId id : kTestCommands)
            commands.on(
                id, [session, id] { session->OnCommand(id); }, [session, id] { return session->isEnabled(id); });
    });
    extensions.applicationCommands.on(command::kIdle, [] {
        for (CMrvQuelleDoc* document : theSourceDocuments)
            document->testSession().OnIdle();
    });
    extensions.holdsBreakpoints = holdsBreakpoints;
    extensions.mainWindowMessages[WM_DBG_OPENCALLEDBLOCK] = [](const host::Message& message) {
        const auto* connection = reinterpret_cast<const CMrvAs*>(message.lParam);
        if (!connection)
            return LRESULT{0};
        return theApp.OpenBlockSource(static_cast<uint32_t>(message.wParam), connection->GetProgFileTOD(),
                                      documentTestSessions());
    };
}

} // namespace workbench
