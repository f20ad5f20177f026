// The custom actions of the product package, by the names that its CustomAction table gives them. Each takes the
// handle of the running session and returns 0; only _TestSilentExecute refuses, with 124.
#pragma once

#include "installer/msi.h"
#include "setup/actions/log/log_file.h"

inline constexpr UINT kSilentRunRefused = 124;

/// What the library exports: it is built with hidden visibility, and these ten are all that the installer sees.
#define SETUP_ACTION_EXPORTED __attribute__((visibility("default")))

extern "C" {
SETUP_ACTION_EXPORTED UINT InstComponentSetupsBefore(MSIHANDLE session);
SETUP_ACTION_EXPORTED UINT InstComponentSetupsAfter(MSIHANDLE session);
SETUP_ACTION_EXPORTED UINT DeinstComponentSetupsBefore(MSIHANDLE session);
SETUP_ACTION_EXPORTED UINT DeinstComponentSetupsAfter(MSIHANDLE session);
SETUP_ACTION_EXPORTED UINT DeinstOldCompSetupVersion(MSIHANDLE session);
SETUP_ACTION_EXPORTED UINT _CallCompSetup_DeinstallAfter_UISeq(MSIHANDLE session);
SETUP_ACTION_EXPORTED UINT _CallCompSetup_DeinstallBefore_UISeq(MSIHANDLE session);
SETUP_ACTION_EXPORTED UINT _CallCompSetup_InstallAfter_UISeq(MSIHANDLE session);
SETUP_ACTION_EXPORTED UINT _CallCompSetup_InstallBefore_UISeq(MSIHANDLE session);
SETUP_ACTION_EXPORTED UINT _TestSilentExecute(MSIHANDLE session);
}

namespace setup {

/// 1 when the suite's interface library in the shared folder has the entry and was handed the session; 0 when there
/// is no shared folder, no such library or no such entry.
int LoadGlobCompInterface(const char* entry, MSIHANDLE session, CLogFile* log);

} // namespace setup
