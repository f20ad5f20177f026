// The pictures, kept as pixel maps in the source.
#include "workbench/app/ui/icons.h"

namespace workbench::icons {

QIcon application()
{
    return {};
}

QIcon ofCommand(CommandId /*id*/)
{
    return {};
}

} // namespace workbench::icons
