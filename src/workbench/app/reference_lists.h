// The reference lists that the compiler stores with each block: what the block was compiled against.
#pragma once

#include "host/modules.h"
#include "host/time_stamp.h"
#include "suite/objapi/object_model.h"
#include "suite/reflist/reflist.h"

#include <string>
#include <vector>

namespace workbench {

/// A block that another block was compiled against, with its interface stamp of then.
struct BlockReference {
    std::string name;
    host::TimeStamp interface;
};

/// Reads the lists through the reference list library, loaded once for the reader's life.
class ReferenceLists {
public:
    ReferenceLists();

    /// The references of one list of the block (`reflist::kStatementReferences`, `kDeclarationReferences`), in their
    /// order; none when the block has no such list or the library is missing.
    std::vector<BlockReference> of(HObject block, int32_t list) const;

private:
    host::Module module_;
    decltype(&KXrlRead) read_ = nullptr;
    decltype(&KXrlGetCount) count_ = nullptr;
    decltype(&KXrlGetItem) item_ = nullptr;
    decltype(&KXrlClose) close_ = nullptr;
};

} // namespace workbench
