// The custom actions of the product package, by the names that its CustomAction table gives them. Each takes the
// handle of the running session and returns 0; only _TestSilentExecute refuses, with 124.
#pragma once

#include "installer/msi.h"
#include "setup/actions/log/log_file.h"

inline constexpr UINT kSilentRunRefused = 124;

extern "C" {
UINT InstComponentSetupsBefore(MSIHANDLE session);
UINT InstComponentSetupsAfter(MSIHANDLE session);
UINT DeinstComponentSetupsBefore(MSIHANDLE session);
UINT DeinstComponentSetupsAfter(MSIHANDLE session);
UINT DeinstOldCompSetupVersion(MSIHANDLE session);
UINT _CallCompSetup_DeinstallAfter_UISeq(MSIHANDLE session);
UINT _CallCompSetup_DeinstallBefore_UISeq(MSIHANDLE session);
UINT _CallCompSetup_InstallAfter_UISeq(MSIHANDLE session);
UINT _CallCompSetup_InstallBefore_UISeq(MSIHANDLE session);
UINT _TestSilentExecute(MSIHANDLE session);
}

namespace setup {

/// 1 when the suite's interface library in the shared folder has the entry and was handed the session; 0 when there
/// is no shared folder, no such library or no such entry.
int LoadGlobCompInterface(const char* entry, MSIHANDLE session, CLogFile* log);

} // namespace setup
