// The pictures of the program and of its commands. They are part of the program, so that they show without a
// desktop theme.
#pragma once

#include "workbench/commands/command_ids.h"

#include <QIcon>

namespace workbench::icons {

QIcon application();
/// Empty for a command without one.
QIcon ofCommand(CommandId id);

} // namespace workbench::icons
