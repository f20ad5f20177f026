// The running program as views and dialogs reach it, without the headers of its windows.
#pragma once

#include "host/message_port.h"
#include "workbench/commands/router.h"

#include <string_view>

class CMrvQuelleDoc;
class QPoint;
class QWidget;

namespace objapi {
struct Identity;
}

namespace workbench {

enum class ContextMenu : int32_t {
    Editor = 120,
    MakeFileEditor = 121,
    ValuePane = 122,
    EditorInTest = 123,
    Frame = 124,
    MessageList = 179,
};

/// What a help request asks of a help file.
enum class HelpCommand : uint32_t { Context = 1, HelpOnHelp = 4, Finder = 11 };

class Shell {
public:
    /// The parent of dialogs.
    virtual QWidget& window() = 0;
    /// Null without a source window.
    virtual CMrvQuelleDoc* activeDocument() const = 0;

    virtual const CommandRouter& router() const = 0;
    /// Runs it later, along the route that holds then.
    virtual void postCommand(CommandId id) = 0;
    /// Returns at once. The point is on the screen.
    virtual void showContextMenu(ContextMenu menu, const QPoint& point) = 0;
    /// Tells every view and the output bar that the options have changed.
    virtual void broadcastParametersChanged() = 0;

    /// The command's place in the menus becomes the title of the suite's error display.
    virtual void SetErrorTitleFromCommand(CommandId id) = 0;
    /// After an object was renamed. Both are short names.
    virtual void RenameRecentObject(const objapi::Identity& object, std::string_view oldName,
                                    std::string_view newName) = 0;
    virtual void ShowHelpTopic(std::string_view topic) = 0;
    /// The help filter, which every help request of the program passes: it may swallow the request, show nothing for
    /// its context, or show it from the help file in force.
    virtual void WinHelp(uint32_t data, HelpCommand command) = 0;
    /// While it is set, the next help request is swallowed, and clears it.
    virtual uint16_t skipNextHelp() const = 0;
    virtual void setSkipNextHelp(uint16_t skip) = 0;

    /// False after a message.
    virtual bool LoadDebugger() = 0;
    /// 0 until the debugger is loaded, and after it has ended.
    virtual HWND debuggerWindow() const = 0;

protected:
    ~Shell() = default;
};

/// Valid while the main window exists. Message boxes, the wait cursor and help by context are with user().
Shell& shell();

} // namespace workbench
