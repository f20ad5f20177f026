// The open containers, and the frame that their functions share.
#pragma once

#include "suite/compif/blocks.h"
#include "suite/objapi/store/object.h"

#include <utility>

namespace compif {

/// No such area or network. It is the code of a buffer that is too small.
inline constexpr Status kNoSuchArea = kBufferTooSmall;

struct Container {
    struct Open {
        bool forWriting;
        bool beganDraft;
    };

    bool isOpenForWriting() const;

    std::vector<Open> opens;
    std::map<AreaId, size_t> positions;
    host::Handle symtab = 0;
};

/// Null unless the container is open.
Container* openContainerOf(HObject block);

constexpr bool holdsNetworks(AreaId id)
{
    return id == area::kCode || id == area::kNetworkComments;
}

/// Runs `body(container, block)` if the container is open with that access, and gives its status.
template <typename Body>
Status withContainer(HObject block, uint8_t access, Body&& body)
{
    Container* container = openContainerOf(block);
    if (!container || (access == kOpenForWriting && !container->isOpenForWriting()))
        return kBadHandle;
    return objapi::call(kBadHandle, [&] { return body(*container, objapi::Object::from(block)); });
}

/// The values of a block, to be changed.
inline objapi::Values& valuesToEdit(const objapi::Object& block)
{
    return block.edit().editBlock(block.id());
}

} // namespace compif
