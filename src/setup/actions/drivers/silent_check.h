// Whether a silent run may go on: a 32-bit product setup cannot start the 64-bit component setups that it would have
// to install, since only its user-interface sequence can, and a silent run has none.
#pragma once

#include "installer/msi.h"
#include "setup/actions/log/log_file.h"

namespace setup {

/// 0 when the run may go on, -1 when a 64-bit component of the list would have to be installed.
int CheckCompSetups(MSIHANDLE session, CLogFile* log);

/// True when nothing needs to be installed: the product is being removed, or the component is installed at an
/// equal or newer release and this product has just become one of its clients.
bool CheckInstalled64BitComponent(MSIHANDLE session, const Text& componentKey, const Text& clientName,
                                  const Text& releaseToInstall, CLogFile* log);

} // namespace setup
