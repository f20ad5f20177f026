// A server of one class for the tests of COM.
#include "com_server.h"

#include "host/com/activation.h"
#include "host/com/object.h"
#include "host/modules.h"

namespace {

com::ServerLocks locks;

class Counter final : public com::Object<IResettable, com::NoConnectionPoints> {
    int32_t Next() override { return ++count_; }
    void Reset() override { count_ = 0; }

    int32_t count_ = 0;
};

} // namespace

extern "C" HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** result)
{
    return clsid == kCounterClass ? com::getClassObject<Counter>(locks, iid, result) : CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT DllCanUnloadNow()
{
    return locks == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT DllRegisterServer()
{
    return com::registerServerOf(kCounterClass, host::fileOfModuleAt(&locks));
}
