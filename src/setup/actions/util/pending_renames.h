// A copy of the renames that Windows is to do at the next start, taken before a removal and put back after it.
#pragma once

#include "setup/actions/log/log_file.h"

namespace setup {

/// 0 saved or nothing to save; -1 not read; -2 no memory; -3 the key did not open.
int SavePendingRenameOp(CLogFile* log);

/// 0 restored or deleted; -1 not deleted; -2 nothing to delete; -3 not written; -4 nothing saved; -5 the key did not
/// open. After a save that failed nothing is changed and the result is -4.
int RestorePendingRenameOp(CLogFile* log);

} // namespace setup
