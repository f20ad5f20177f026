#include "suite/online/h_system.h"

#include "suite/compif/online_link.h"
#include "suite/guarded.h"
#include "suite/objapi/project.h"

#include <cstring>

using namespace objapi;

int32_t KXvb_HGetCpu0Res(HObject cpu, HObject* program)
{
    return suite::guarded(kFailed, [&] {
        if (!program)
            return kFailed;
        for (HObject candidate : linkedObjects(AUTGetEnvObject(cpu), relation::kPrograms)) {
            if (isSameObject(programObjectsOf(candidate).cpu, cpu)) {
                *program = candidate;
                return kOk;
            }
        }
        return kFailed;
    });
}

BOOL KXvb_IsInHSystem(HObject)
{
    return FALSE;
}

int32_t KXvb_GetOnlinePath(HObject cpu, void* buffer, int32_t size)
{
    return suite::guarded(0, [&] {
        uint32_t leading = 0;
        if (!buffer || size < kOnlinePathSize || (std::memcpy(&leading, buffer, 4), leading != 1))
            return 0;
        const auto path = compif::onlinePathOf(cpu);
        if (!path)
            return 0;
        auto* const bytes = static_cast<char*>(buffer);
        std::memset(bytes + 4, 0, kOnlinePathSize - 4);
        path->copy(bytes + kOnlinePathNameOffset, kOnlinePathSize - kOnlinePathNameOffset - 1);
        return kOnlinePathSize;
    });
}
