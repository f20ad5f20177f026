#include "suite/online/h_system.h"

#include "suite/guarded.h"
#include "suite/objapi/project.h"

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
