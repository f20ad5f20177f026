// The interfaces of the suite's services that the workbench calls. Each service is optional.
#pragma once

#include "host/com/unknown.h"
#include "host/com/variant.h"
#include "host/message_port.h"
#include "suite/objapi/object_model.h"

#include <vector>

namespace workbench {

/// What the access-control service hands out with a permission; 0 is none.
using AccessToken = uint32_t;

inline constexpr CLSID kAccessControlClass = com::guid("{A2AFA1D1-1505-4CCB-99C1-64AF9AD1C6F6}");

struct IAccessControl : IUnknown {
    static constexpr IID kIid = com::guid("{C5471900-26FF-46A8-89CE-5DBD49443521}");
    static constexpr uint16_t kAllRights = 0xFFFF;
    static constexpr int32_t kRefused = 0xFFFF;

    virtual HRESULT CheckAccess(HObject object, uint16_t rights, AccessToken* token, int32_t* answer) = 0;
    virtual HRESULT ReleaseToken(AccessToken token) = 0;
    /// Who is logged in: the names as an array of strings in `users`, and what else the service tells in `other`.
    virtual HRESULT GetUserData(VARIANT* users, VARIANT* other) = 0;
};

inline constexpr CLSID kOnlineAccessClass = com::guid("{FA9733DC-C5FB-4EBF-BDD7-4BCCBB5F398D}");

enum class OnlineFunction : int32_t { TestStarts = 141, TestEnds = 142 };

struct IOnlineAccess : IUnknown {
    static constexpr IID kIid = com::guid("{7F90B463-964E-482C-9A76-1DCE1DF295EF}");

    virtual HRESULT RunFunction(HWND mainWindow, BSTR applicationName, BSTR applicationId, OnlineFunction function,
                                HObject object, HObjectArray objects, const std::array<BSTR, 3>& arguments) = 0;
    /// The service's own dialog of the online access to the object.
    virtual HRESULT ShowAccess(HWND mainWindow, HObject object) = 0;
};

} // namespace workbench
