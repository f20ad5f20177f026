// The compile job of a command line: another program names one source and the options, and the workbench compiles
// it without showing a window. Its messages go to the trace file that the options name.
#pragma once

#include "suite/objapi/object_model.h"

#include <optional>
#include <string>
#include <vector>

namespace workbench {

struct CommandLineJob {
    objapi::Identity object;
    /// Empty, or "PARAM" and its words.
    std::string parameterText;
    /// The parent path of the source.
    std::string parentPath;
};

/// From the arguments behind the word "Ferrow": the identity as six numbers such as 0x112006, a text that is ignored,
/// the parameter text, the parent path and another ignored text. A missing field is empty. Nothing, with the reason,
/// unless the identity is six hexadecimal numbers.
std::optional<CommandLineJob> readCommandLineJob(const std::vector<std::string>& arguments, std::string& why);

/// Opens the source, or takes its open document, compiles it with the job's options and closes it once the call has
/// returned. False when the source was not found and nothing was compiled. A compile with errors is done too: the
/// caller reads the trace file.
bool RunFerrowJob(const CommandLineJob& job);

} // namespace workbench
