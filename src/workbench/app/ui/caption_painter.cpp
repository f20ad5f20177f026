// The caption painter over the optional caption library. Without the library, or without one of its three functions,
// captions stay plain and nothing is said.
#include "workbench/app/caption_painter.h"

#include "host/modules.h"
#include "host/system_string.h"

namespace {

using InstallFunction = uint32_t(uint32_t window, uint32_t second, uint32_t third, BSTR* caption, int32_t, int32_t);
using DestroyFunction = uint32_t(uint32_t handle);
using OnlineColoursFunction = uint32_t(uint32_t handle, int32_t, int32_t);

// The entry points count as a set: install and destroy are either both found or both null, so a
// test of install alone tells whether the library can be used.
struct CaptionLibrary {
    CaptionLibrary()
    {
        if (!module)
            return;
        install = module.find<InstallFunction>("KXaCaptionInstall");
        destroy = module.find<DestroyFunction>("KXaCaptionDestroy");
        if (!install || !destroy || !module.find<OnlineColoursFunction>("KXaCaptionSetOnlineColors")) {
            install = nullptr;
            destroy = nullptr;
            module = host::Module();
        }
    }

    host::Module module{"caption_lib.dll"};
    InstallFunction* install = nullptr;
    DestroyFunction* destroy = nullptr;
};

CaptionLibrary& library()
{
    // Built once, on the first call, and shared by the painters; a library that was not found then
    // is not looked for again.
    static CaptionLibrary loaded;
    return loaded;
}

} // namespace

CCaptionPainter::CCaptionPainter()
{
    library();
}

void CCaptionPainter::Install(HWND window, HWND mainWindow, HWND clientWindow, std::string_view caption)
{
    constexpr int32_t kDefault = -1;
    // Handle 0 stands for nothing installed: a second call leaves the present caption alone, while
    // a call after an install that answered 0 tries again.
    if (installHandle_ || !library().install)
        return;
    host::SystemString text(caption);
    installHandle_ = library().install(window, mainWindow, clientWindow, text.in(), kDefault, kDefault);
}

void CCaptionPainter::Uninstall()
{
    if (!installHandle_)
        return;
    // The pointer needs no test, as a handle comes only from install, which is kept only together
    // with destroy.
    library().destroy(installHandle_);
    installHandle_ = 0;
}
