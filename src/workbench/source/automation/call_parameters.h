// The compile options of an outside call, which replace the user's for its duration.
#pragma once

#include "workbench/app/compile_options.h"

#include <optional>
#include <string>

namespace workbench {

class CallParameters {
public:
    /// Saves the present options and reads a text of the form
    ///   PARAM overwrite objectCode optimize rangeCheck debugInfo okFlag xref serverAttribute progress unused traceFile
    /// where a word that begins with 0 is off, and a missing one changes nothing. False for an empty text.
    bool ApplyCallParameters(std::string_view text);
    /// Does nothing unless options were saved.
    void RestoreCallParameters();

private:
    std::optional<CMrvCompileOptions> savedOptions_;
    std::string savedTraceFile_;
};

} // namespace workbench
