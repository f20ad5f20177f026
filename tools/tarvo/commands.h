// The commands, one file each. main.cpp gives them their names.
#pragma once

#include "tarvo/command.h"

#include <memory>

namespace tarvo {

std::unique_ptr<Command> makeNewCommand();
std::unique_ptr<Command> makeImportCommand();
std::unique_ptr<Command> makeSymbolCommand();
std::unique_ptr<Command> makeListCommand();
std::unique_ptr<Command> makeCompileCommand();
std::unique_ptr<Command> makeShowCommand();
std::unique_ptr<Command> makeRunCommand();
std::unique_ptr<Command> makeCpuCommand();
std::unique_ptr<Command> makeOpenCommand();
std::unique_ptr<Command> makeMakeCommand();
std::unique_ptr<Command> makePrintCommand();

} // namespace tarvo
