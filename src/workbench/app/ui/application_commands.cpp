// The commands that act on the program as a whole: opening and making sources, closing them all.
#include "workbench/app/application.h"
#include "workbench/app/ui/extensions.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/options_sheet.h"
#include "workbench/source/document/document.h"

#include <QWhatsThis>

#include <algorithm>

namespace workbench {

void addApplicationCommands(Extensions& extensions)
{
    CommandMap& commands = extensions.applicationCommands;
    commands.on(command::kFileOpen, [] { theApp.OnFileOpen(); });
    commands.on(command::kFileNew, [&extensions] {
        // A source that was open already is only brought forward: saving it here would store its edits unasked.
        const std::vector<CMrvQuelleDoc*> openBefore = theSourceDocuments;
        CMrvQuelleDoc* document = theApp.OnFileNew();
        if (document && extensions.initNewSource && std::ranges::find(openBefore, document) == openBefore.end())
            extensions.initNewSource(*document);
    });
    commands.on(command::kOptions, [] { EditOptions(nullptr); });
    // A halted breakpoint test keeps its source open, as closing its window would; nothing closes then.
    commands.on(command::kCloseAll, [] {
        if (!mainFrame()->refusesToCloseAnySource())
            theApp.OnCloseAll();
    });

    // Help mode waits for a click; the request for the contents that comes with entering it is swallowed.
    commands.on(command::kContextHelp, [] {
        CMrvMainFrame& frame = *mainFrame();
        frame.setSkipNextHelp(frame.skipNextHelp() == 1 ? 0 : 1);
        QWhatsThis::enterWhatsThisMode();
        frame.WinHelp(0, HelpCommand::Context);
    });
    commands.on(command::kHelp, [] {
        CMrvMainFrame& frame = *mainFrame();
        frame.setSkipNextHelp(0);
        frame.OnCommandHelp(0, 0);
    });
}

} // namespace workbench
