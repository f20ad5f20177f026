// The built-in actions of a component's package, which register and remove it as its setup program does.
#pragma once

#include "installer/session.h"

namespace installer::component {

/// On installation: the component that the Version.ini beside the package describes, which must be the package's
/// own (its ProductCode, and the properties ComponentRegKey and ComponentSetup64). Its uninstall command is the
/// installer's removal of the package.
UINT registerComponentSetup(SessionState& session);

/// On removal: the component named by ComponentRegKey, in the view that ComponentSetup64 gives.
UINT unregisterComponentSetup(SessionState& session);

} // namespace installer::component
