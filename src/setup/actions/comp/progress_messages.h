// The installer's progress bar during the work on components: a reset to a new total, and an action-start message
// whose description is shown under the bar.
#pragma once

#include "installer/msi.h"
#include "setup/actions/log/log_file.h"

namespace setup {

void ResetProgressBar(MSIHANDLE session, int totalTicks, CLogFile* log);
void SendTextToProgressBar(MSIHANDLE session, const Text& action, const Text& description, const Text& templateText,
                           CLogFile* log);

/// Moves the bar by one tick, twice with a pause between, as the component runs start.
void AdvanceProgressBar(MSIHANDLE session);

} // namespace setup
