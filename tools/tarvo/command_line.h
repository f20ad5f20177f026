// From the command line to the command that it names.
#pragma once

#include "tarvo/command.h"

#include <memory>
#include <span>

namespace tarvo {

struct CommandEntry {
    const char* name;
    const char* summary;
    std::unique_ptr<Command> (*make)();
};

/// Answers --help itself, and throws Failure for a wrong command line.
ExitStatus runCommandLine(std::span<const CommandEntry> entries, int argc, char** argv);

} // namespace tarvo
