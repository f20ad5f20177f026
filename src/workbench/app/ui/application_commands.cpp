// The commands that act on the program as a whole: opening and making sources, closing them all.
#include "workbench/app/application.h"
#include "workbench/app/ui/extensions.h"
#include "workbench/app/ui/options_sheet.h"
#include "workbench/source/document.h"

namespace workbench {

void addApplicationCommands(Extensions& extensions)
{
    CommandMap& commands = extensions.applicationCommands;
    commands.on(command::kFileOpen, [] { theApp.OnFileOpen(); });
    commands.on(command::kFileNew, [&extensions] {
        CMrvQuelleDoc* document = theApp.OnFileNew();
        if (document && extensions.initNewSource)
            extensions.initNewSource(*document);
    });
    commands.on(command::kOptions, [] { EditOptions(nullptr); });
    commands.on(
        command::kCloseAll, [] { theApp.OnCloseAll(); }, [] { return theApp.GetVisibleDocumentCount() > 0; });
}

} // namespace workbench
