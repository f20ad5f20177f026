// Birth, place and death of the temporaries that hold a value.
#include "codegen/admin/temporaries.h"

#include "base/small_objects.h"

#include <algorithm>

namespace codegen {
namespace {

// A temporary and its count in one block from the free lists. Its end takes it out of the registers and gives up its
// place.
class OwnedTemporary {
public:
    OwnedTemporary(const CGTmpAddInfo& info, CGMemArea& memory, CGRegAdmin& registers)
        : info_(info), memory_(memory), registers_(registers)
    {
    }
    OwnedTemporary(const OwnedTemporary&) = delete;
    OwnedTemporary& operator=(const OwnedTemporary&) = delete;

    ~OwnedTemporary()
    {
        registers_.removeEverywhere(info_.asRegisterEntry());
        if (info_.place)
            memory_.free(*info_.place);
    }

    CGTmpAddInfo* info() { return &info_; }

private:
    CGTmpAddInfo info_;
    CGMemArea& memory_;
    CGRegAdmin& registers_;
};

} // namespace

Temporary CGTmpAdmin::create(const CGTmpAddInfo& info)
{
    if (info.bits == 0)
        refuse(Message::TemporaryHasNoPlace, "create");

    auto owner = std::allocate_shared<OwnedTemporary>(rg::SmallAllocator<OwnedTemporary>(), info, memory_, registers_);
    CGTmpAddInfo* temporary = owner->info();
    return Temporary(std::move(owner), temporary);
}

Temporary CGTmpAdmin::createScratch(Type type, BC_OFFSET bits, bool mayStayInRegister)
{
    return create({scratchNumbers_.next(), type, bits, mayStayInRegister});
}

BC_OFFSET CGTmpAdmin::address(CGTmpAddInfo& temporary)
{
    if (!temporary.place)
        temporary.place = memory_.allocate(temporary.bits, std::min(temporary.bits, kWordBits));
    return temporary.place->begin;
}

} // namespace codegen
