// Finds the programs that a compile works with: that of the source, and the two of the standard library.
#pragma once

#include "suite/objapi/object_model.h"

namespace compile {

/// Empty identities for what was not found.
struct ProgramIds {
    objapi::Identity blocks;
    objapi::Identity symbols;

    bool isComplete() const { return blocks.namesObject() && symbols.namesObject(); }
};

struct StandardLibraries {
    objapi::Identity library;
    ProgramIds system; ///< SFCs and SFBs
    ProgramIds iec;    ///< FCs and FBs
};

/// Needs a current set, and looks at the saved state unless `inCurrentSet`.
ProgramIds findProgramOf(const objapi::Identity& source, bool inCurrentSet);

/// The registry names the library that goes with the version of the source's project.
StandardLibraries findStandardLibraries(const objapi::Identity& source);

} // namespace compile
