// The application's use of the suite's services and of the compile component.
#include "compile/interfaces.h"
#include "host/code_page.h"
#include "host/com/activation.h"
#include "host/registry/registry_key.h"
#include "workbench/app/application.h"
#include "workbench/app/reports.h"

using namespace workbench;

namespace {

constexpr langres::TextId kTextNoCompiler = 32052;
constexpr langres::TextId kCaptionNoCompiler = 40062;

bool isInForce(int32_t accessControlAnswer)
{
    constexpr int32_t kSwitchedOff = 0x100;
    // An answer of 0 also stands for a library without the function, so access control then counts
    // as not in force.
    return accessControlAnswer != objapi::kFailed && accessControlAnswer != 0 && accessControlAnswer != kSwitchedOff;
}

/// The service also refuses with success codes of its own facility.
bool isRefusal(HRESULT result)
{
    // Each mask needs just one bit set. 0x00044401 has one in all four and is a refusal, though it
    // is a success code; 0x00040200 has none in 0xC000 and is not, and neither is S_OK.
    return FAILED(result) || ((result & 0x40000) && (result & 0xC000) && (result & 0x3C00) && (result & 0x03FF));
}

std::string onlineNameOf(HObject object)
{
    constexpr objapi::Attribute kSymbolicName = 4106;
    const std::string symbol = objapi::textAttribute(object, kSymbolicName);
    // A symbol Motor gives "Motor" with its quotation marks, to which CallOnlineService appends a
    // dot and its text; without a symbol the object's plain name serves.
    return symbol.empty() ? objapi::nameOf(object) : '"' + symbol + '"';
}

} // namespace

void CMrvApp::CreateAccessControlService()
{
    // Calling this again keeps the service already made, and tries anew if there is none yet.
    if (!accessControl_)
        com::create(kAccessControlClass, accessControl_);
}

int32_t CMrvApp::IsAccessControlEnabled(HObject environment, BSTR* text) const
{
    auto* isEnabled = environmentLibrary_.find<int32_t(HObject, BSTR*)>("AUTIsAccessControlEnabled");
    return isEnabled ? isEnabled(environment, text) : 0;
}

bool CMrvApp::CheckObjectAccess(AccessToken* token, HObject object)
{
    // Access control is optional: without its service, access is granted to every object, and the
    // token is left untouched.
    if (!accessControl_)
        return true;
    // A null object stands for the one that the current path names.
    if (!object)
        object = currentPath_.GetHObject();
    // The control is switched on or off per environment, so an object without one cannot be judged
    // and is refused.
    const HObject environment = AUTGetEnvObject(object);
    if (!environment)
        return false;
    if (!isInForce(IsAccessControlEnabled(environment, host::SystemString().out())))
        return true;
    int32_t answer = 0;
    const HRESULT result = accessControl_->CheckAccess(object, IAccessControl::kAllRights, token, &answer);
    // The service can refuse in two ways, by its result or by the answer it fills in, so both are
    // looked at.
    return !isRefusal(result) && answer != IAccessControl::kRefused;
}

void CMrvApp::ReleaseObjectAccess(AccessToken* token) const
{
    // The token is cleared only once the service has taken it back. A failed release therefore
    // keeps it for another attempt, and a second call after a successful one does nothing.
    if (*token && accessControl_ && SUCCEEDED(accessControl_->ReleaseToken(*token)))
        *token = 0;
}

void CMrvApp::CallOnlineService(OnlineFunction function, CPath* path, const std::string& text, bool flag) const
{
    try {
        com::Ptr<IOnlineAccess> service;
        if (FAILED(com::create(kOnlineAccessClass, service)))
            return;
        const HObject object = path->GetHObject();
        objapi::ObjectArray objects;
        objects.add(object);
        const host::SystemString name(u"Quillon VIDOD Online");
        const host::SystemString id(u"029822B0-5E1D-0009-DC46-5827137474F5");
        const host::SystemString subject(host::toWide(onlineNameOf(object) + '.' + text));
        // The flag is passed as two opposite texts: true gives FALSE here and TRUE in the next,
        // and the service receives them in this order after the subject.
        const host::SystemString isOff(flag ? u"FALSE" : u"TRUE");
        const host::SystemString isOn(flag ? u"TRUE" : u"FALSE");
        service->RunFunction(state.mainWindow, name.get(), id.get(), function, object, objects.handle(),
                             {subject.get(), isOff.get(), isOn.get()});
    } catch (...) {
        // The service is only told; whatever it throws, the test goes on without it.
    }
}

com::Ptr<IMrvCompile> CMrvApp::GetCompileComponent()
{
    // A failure is remembered, so the message box appears once and later calls return null without
    // another attempt. Callers have to be ready for null.
    if (!compileComponent_ && !compileComponentFailed_ && FAILED(com::create(CLSID_CoMrvCompile, compileComponent_))) {
        compileComponentFailed_ = true;
        std::string text = langres::text(kTextNoCompiler);
        std::string problem = host::registryProblem();
        // A problem with the registry itself comes first; the registration of the component is
        // examined only when there is none. If neither explains the failure, the general text
        // stands alone.
        if (problem.empty())
            problem = com::registrationFailure(CLSID_CoMrvCompile);
        if (!problem.empty())
            text += "\n" + host::fromUtf8(problem);
        user().alertUnowned(langres::text(kCaptionNoCompiler), text);
    }
    return compileComponent_;
}
