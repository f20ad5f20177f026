// How the application reports what went wrong with the project.
#pragma once

#include "langres/langres.h"
#include "suite/catalogue/shared_messages.h"
#include "suite/objapi/trace.h"
#include "workbench/app/user_interface.h"

namespace workbench {

/// Logs an internal error for a negative status. True for any other.
inline bool checked(int32_t status)
{
    if (status < 0)
        objapi::showError(catalogue::kInternalError);
    return status >= 0;
}

/// A message box with that text of the language resource.
inline void tellUser(langres::TextId text)
{
    constexpr langres::TextId kApplicationName = 128;
    user().tell(langres::text(kApplicationName), langres::text(text));
}

} // namespace workbench
