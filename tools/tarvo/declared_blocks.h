// Whether the sources of blocks still declare them.
#pragma once

#include "suite/objapi/objapi.h"

#include <map>
#include <vector>

namespace tarvo {

/// What the program's sources, pre-parsed as a compile finds its blocks, say of blocks that a download would send.
struct SourceCheck {
    /// No source declares them any longer.
    std::vector<HObject> undeclared;
    /// Data blocks declared by a source that has changed since their last compile.
    std::vector<HObject> older;
    /// Of each of those, a changed source that declares it.
    std::map<HObject, HObject> sourceOfOlder;
};

/// `older` are blocks older than the source they name: those that it no longer holds are undeclared. `dataBlocks`
/// name no source: each is looked for in all the `sources`; one that none holds is undeclared, unless a source cannot
/// be read. A block whose named source cannot be read is taken as it is.
SourceCheck checkAgainstSources(const std::vector<HObject>& older, const std::vector<HObject>& dataBlocks,
                                const std::vector<HObject>& sources);

} // namespace tarvo
