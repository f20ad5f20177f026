// What the frames need of the topics that are built on them: editing, testing, printing and automation. Each topic
// has one function that enters its share here; assembly.cpp calls them before the main window is made.
#pragma once

#include "host/message_port.h"
#include "workbench/commands/router.h"
#include "workbench/source/document/views.h"

class CMrvMainFrame;
class CMrvMdiWnd;

namespace workbench {

class ViewWindow;

struct Extensions {
    /// The frame takes the view over. Null on failure.
    using ViewMaker = std::function<ViewWindow*(CMrvQuelleDoc&, CMrvMdiWnd&)>;
    std::map<ViewClass, ViewMaker> viewMakers;

    /// Each fills in the commands of a document that is getting a frame.
    std::vector<std::function<void(CommandMap&, CMrvQuelleDoc&)>> documentCommands;
    /// The commands that act on all documents at once.
    CommandMap templateCommands;
    CommandMap applicationCommands;
    /// Further messages of the main window, by their numbers.
    std::map<uint32_t, host::MessageHandler> mainWindowMessages;

    /// Gives a source that has just been made its first text.
    std::function<void(CMrvQuelleDoc&)> initNewSource;
    /// Why a greyed command is greyed, while the given source, or none, is in front; shown in the place of its prompt.
    std::function<std::optional<std::string>(CommandId, const CMrvQuelleDoc*)> whyGreyed;
    /// True when the text was written somewhere.
    std::function<bool(CMrvQuelleDoc&)> saveAs;
    /// The document's running test holds breakpoints, so that neither its window nor the program may close.
    std::function<bool(CMrvQuelleDoc&)> holdsBreakpoints;
    /// The document's breakpoint test holds the controller at a halt, with no breakpoint left: a close ends the test
    /// and lets the controller run.
    std::function<bool(CMrvQuelleDoc&)> holdsHalt;
    /// What a close asks of such a document.
    std::function<std::string(CMrvQuelleDoc&)> haltedQuestion;
    std::function<bool(CMrvQuelleDoc&)> isOnline;
    /// An automation request holds the document, and the close command leaves it alone.
    std::function<bool(CMrvQuelleDoc&)> isHeldByRequest;
    /// Each is called with the source in front before a command given in the window runs.
    std::vector<std::function<void(CMrvQuelleDoc&)>> commandGiven;
    /// Each is called when a frame is about to go, while its views are still there.
    std::vector<std::function<void(CMrvQuelleDoc&)>> frameClosing;
    /// Each is called once the main window stands; in the reverse order, before it goes.
    std::vector<std::function<void()>> started;
    std::vector<std::function<void()>> ending;
    /// Each is called when the last source window is about to close.
    std::vector<std::function<void()>> lastSourceClosing;
    /// Each is called when the main window has agreed to close, before its documents go.
    std::vector<std::function<void()>> mainWindowClosing;
};

void assemble(Extensions& extensions);

} // namespace workbench
