// Stands for the suite's interface library that takes over the installation of components: it has the entries
// InstBefore and InstAfter, not the removal ones, and marks each call in the session.
#include "installer/msi.h"

#include <string>

namespace {

UINT mark(MSIHANDLE session, const char16_t* entry)
{
    char16_t calls[256] = {};
    DWORD size = 255;
    MsiGetPropertyW(session, u"INTERFACE_CALLS", calls, &size);
    const std::u16string value = std::u16string(calls) + entry + u";";
    MsiSetPropertyW(session, u"INTERFACE_CALLS", value.c_str());
    return 1603;
}

} // namespace

extern "C" {
UINT InstBefore(MSIHANDLE session)
{
    return mark(session, u"InstBefore");
}

UINT InstAfter(MSIHANDLE session)
{
    return mark(session, u"InstAfter");
}
}
