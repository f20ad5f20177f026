// Temporaries that hold a value. One lives as long as anything refers to it: its name in the intermediate code, an
// operand being translated, or an address that is built on it. Then it leaves the registers and gives up its place.
#pragma once

#include "codegen/admin/counters.h"
#include "codegen/admin/memory_area.h"
#include "codegen/admin/registers.h"

#include <memory>

namespace codegen {

struct CGTmpAddInfo {
    uint32_t tmpnr = 0; // only for a reader: scratch temporaries and named ones count separately
    Type type = Type::Void;
    BC_OFFSET bits = 0;
    bool mayStayInRegister = false;

    bool isUnsaved = false;           // its current value is in a register only
    std::optional<CGAllocItem> place; // given when it is first needed

    CGRegMem asRegisterEntry() { return {CGRegMem::Kind::Temporary, type, 0, this}; }
};

using Temporary = std::shared_ptr<CGTmpAddInfo>;

// Must outlive the temporaries that it makes.
class CGTmpAdmin {
public:
    CGTmpAdmin(CGMemArea& memory, CGRegAdmin& registers) : memory_(memory), registers_(registers) {}

    Temporary create(const CGTmpAddInfo& info);
    // One that the intermediate code does not know.
    Temporary createScratch(Type type, BC_OFFSET bits, bool mayStayInRegister);

    // Its bit address in the local data.
    BC_OFFSET address(CGTmpAddInfo& temporary);

private:
    CGMemArea& memory_;
    CGRegAdmin& registers_;
    CGTmpNumber scratchNumbers_;
};

} // namespace codegen
