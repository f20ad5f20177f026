// Birth, place and death of the temporaries that hold a value.
#include "codegen/admin/temporaries.h"

#include "base/small_objects.h"

#include <algorithm>

namespace codegen {

Temporary CGTmpAdmin::create(const CGTmpAddInfo& info)
{
    if (info.bits == 0)
        refuse(Message::TemporaryHasNoPlace, "create");

    return {new CGTmpAddInfo(info),
            [this](CGTmpAddInfo* temporary) {
                registers_.removeEverywhere(temporary->asRegisterEntry());
                if (temporary->place)
                    memory_.free(*temporary->place);
                delete temporary;
            },
            rg::SmallAllocator<CGTmpAddInfo>()};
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
