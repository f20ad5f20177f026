// The main window's end of the help: the filter that every request passes, the choice of the help file for a
// message, F1 outside a part with help of its own, and the topics.
#include "workbench/app/ui/main_frame.h"

#include "host/system_string.h"
#include "langres/langres.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/trace.h"
#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/help_viewer.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/window_user.h"

#include <QApplication>
#include <QToolButton>

#include <algorithm>

using namespace workbench;

namespace {

constexpr uint32_t kCommandContexts = 0x10000;
constexpr uint32_t kProgramContext = 0x20080;
constexpr uint32_t kNoResourceContext = 0x20000;
constexpr uint32_t kFirstPromptContext = 0x30000;
constexpr uint32_t kContextHelpContext = kCommandContexts + command::kContextHelp;
constexpr uint32_t kFirstRecentContext = kCommandContexts + command::kFirstRecentObject;
constexpr uint32_t kLastRecentContext = kFirstRecentContext + 3;
constexpr uint32_t kFirstSystemCommand = 0xEF00;
constexpr uint32_t kSystemMenuPrompts = 0x30080;
constexpr langres::TextId kUsingHelpTopic = 42003;

/// Contexts without a page of their own: help mode's command itself, prompts, the system commands and a few
/// dialogs.
bool showsNothing(uint32_t context)
{
    constexpr uint32_t kSilent[] = {kContextHelpContext,
                                    0x1806D,
                                    0x2009B,
                                    0x27006,
                                    0x27008,
                                    0x27009,
                                    0x1EF00,
                                    0x1EF01,
                                    0x1EF02,
                                    0x1EF03,
                                    0x1EF06,
                                    0x1EF12};
    return context >= kFirstPromptContext || std::ranges::find(kSilent, context) != std::end(kSilent);
}

/// The context of F1 on a system command's entry. 0 leaves it to the entry's own command.
uint32_t contextOfSystemCommand(CommandId tracked)
{
    constexpr CommandId kSystemMenuEntry = 0xEF1F;
    constexpr CommandId kWithoutHelp[] = {0xEF00, 0xEF01, 0xEF02, 0xEF03, 0xEF04, 0xEF05, 0xEF06, 0xEF12, 0xEF13};
    if (tracked == kSystemMenuEntry)
        return kSystemMenuPrompts;
    return std::ranges::find(kWithoutHelp, tracked) != std::end(kWithoutHelp) ? kContextHelpContext : 0;
}

} // namespace

void CMrvMainFrame::WinHelp(uint32_t data, HelpCommand command)
{
    if (skipNextHelp_) {
        skipNextHelp_ = 0;
        return;
    }
    if (command == HelpCommand::HelpOnHelp) {
        showHelpFile(data, command);
        return;
    }
    if (showsNothing(data))
        return;
    if (data == 0 || data == kNoResourceContext)
        showHelpFile(0, HelpCommand::Finder);
    else if (data >= kFirstRecentContext && data <= kLastRecentContext)
        showHelpFile(kFirstRecentContext, command);
    else
        showHelpFile(data, command);
    RestoreHelpFile();
}

void CMrvMainFrame::showHelpFile(uint32_t context, HelpCommand command)
{
    HelpViewer& viewer = HelpViewer::instance(*this);
    if (command == HelpCommand::HelpOnHelp) {
        viewer.showTopic(langres::text(kUsingHelpTopic));
        return;
    }
    // A selected help file is one of messages; the program's own has the contents for every context.
    const bool ofMessages = helpPathSaved_ && command == HelpCommand::Context;
    viewer.showContext(theApp.state.helpFilePath, command == HelpCommand::Finder ? 0 : context, ofMessages,
                       ofMessages ? reportedMessage_ : std::string());
}

bool CMrvMainFrame::SelectHelpFile(uint32_t messageId)
{
    const uint32_t service = messageId >> 16;
    std::string chosen;
    if (service == static_cast<uint32_t>(objapi::kServiceNumberMrv) || messageId == 0) {
        chosen = theApp.state.errorHelpPath;
    } else {
        host::SystemString name;
        if (AUTConvertServiceNumber2ID(static_cast<int32_t>(service), name.out()) != objapi::kOk)
            return false;
        const std::string serviceName(name.bytes());
        chosen = theApp.state.englishResources ? theSettings.GetEnglishServiceHelpPath(serviceName)
                                               : theSettings.GetServiceHelpPath(serviceName);
    }
    if (!helpPathSaved_)
        savedHelpPath_ = theApp.state.helpFilePath;
    theApp.state.helpFilePath = std::move(chosen);
    helpPathSaved_ = true;
    return true;
}

void CMrvMainFrame::RestoreHelpFile()
{
    if (!helpPathSaved_)
        return;
    theApp.state.helpFilePath = std::move(savedHelpPath_);
    savedHelpPath_.clear();
    helpPathSaved_ = false;
}

uint32_t CMrvMainFrame::OnHelpHitTest()
{
    skipNextHelp_ = 0;
    return kProgramContext;
}

bool CMrvMainFrame::OnCommandHelp(WPARAM /*wParam*/, LPARAM lParam)
{
    // The message list answers F1 itself, but not while a menu entry is tracked: the key was the menu's then.
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* tab = outputBar_->activeTab();
    if (trackingId_ == 0 && focus && tab && (focus == tab || tab->isAncestorOf(focus)))
        return true;
    auto context = static_cast<uint32_t>(lParam);
    if (context != 0 && (context & 0xFFFF) >= kFirstSystemCommand)
        context = kContextHelpContext;
    if (context == 0 && trackingId_ != 0)
        context = contextOfSystemCommand(trackingId_);
    // What is left of a tracked entry is its command's help.
    if (context == 0 && trackingId_ != 0)
        context = kCommandContexts + static_cast<uint32_t>(trackingId_);
    user_->showHelp(context);
    return true;
}

void CMrvMainFrame::ShowHelpTopic(std::string_view topic)
{
    HelpViewer::instance(*this).showTopic(topic);
}

bool CMrvMainFrame::event(QEvent* event)
{
    // A click in help mode on a tool button shows its command's help; on a part of the window that has no help of
    // its own, the program's.
    if (answerHelpMode(event, [this](const QPoint& point) {
            const auto* button = qobject_cast<const QToolButton*>(childAt(point));
            const QAction* action = button ? button->defaultAction() : nullptr;
            user_->showHelp(action ? kCommandContexts + action->data().toUInt() : OnHelpHitTest());
        }))
        return true;
    return QMainWindow::event(event);
}
