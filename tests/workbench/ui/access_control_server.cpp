// An access-control service of the suite for the workbench's tests: it allows everything and names one user. Beside
// it an online-access service that throws from every call, registered by the test that wants it.
#include "host/com/activation.h"
#include "host/com/object.h"
#include "host/modules.h"
#include "workbench/app/services.h"

#include <stdexcept>

namespace {

// One lock count serves both classes: DllGetClassObject passes it to whichever class object is
// asked for, and DllCanUnloadNow answers from it.
com::ServerLocks locks;

class AccessControl final : public com::Object<workbench::IAccessControl, com::NoConnectionPoints> {
    // Every check gets token 1 and answer 0, whatever the object or the right asked for, so
    // ReleaseToken has nothing to undo.
    HRESULT CheckAccess(HObject, uint16_t, workbench::AccessToken* token, int32_t* answer) override
    {
        *token = 1;
        *answer = 0;
        return S_OK;
    }
    HRESULT ReleaseToken(workbench::AccessToken) override { return S_OK; }
    HRESULT GetUserData(VARIANT* users, VARIANT* other) override
    {
        // One dimension with one element and lower bound 0: the name stands at index 0, and the
        // workbench's user pane is expected to show it.
        const SAFEARRAY names{VT_BSTR, {{1, 0}}, {u"Petra"}};
        *users = {.vt = VT_ARRAY | VT_BSTR, .parray = std::make_shared<SAFEARRAY>(names)};
        *other = {};
        return S_OK;
    }
};

class ThrowingOnlineAccess final : public com::Object<workbench::IOnlineAccess, com::NoConnectionPoints> {
    // The exception leaves the method itself, so the caller gets no HRESULT to test.
    HRESULT RunFunction(HWND, BSTR, BSTR, workbench::OnlineFunction, HObject, HObjectArray,
                        const std::array<BSTR, 3>&) override
    {
        throw std::runtime_error("the online service has failed");
    }
    HRESULT ShowAccess(HWND, HObject) override { throw std::runtime_error("the online service has failed"); }
};

} // namespace

extern "C" HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** result)
{
    if (clsid == workbench::kOnlineAccessClass)
        return com::getClassObject<ThrowingOnlineAccess>(locks, iid, result);
    return clsid == workbench::kAccessControlClass ? com::getClassObject<AccessControl>(locks, iid, result)
                                                   : CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT DllCanUnloadNow()
{
    return locks == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT DllRegisterServer()
{
    // Registers the access control only; a test that wants the online access must register that
    // class itself. The address of locks, which lies in this module, leads to the module's file.
    return com::registerServerOf(workbench::kAccessControlClass, host::fileOfModuleAt(&locks));
}
