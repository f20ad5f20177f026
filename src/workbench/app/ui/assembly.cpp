// The one place that knows all the topics of the program.
#include "workbench/app/ui/extensions.h"

namespace workbench {

void addApplicationCommands(Extensions& extensions);
void addSourceEditing(Extensions& extensions);
void addOnlineTesting(Extensions& extensions);

void assemble(Extensions& extensions)
{
    addApplicationCommands(extensions);
    addSourceEditing(extensions);
    addOnlineTesting(extensions);
}

} // namespace workbench
