// The session wrapper of the custom actions: property reads and writes with their trace lines, and the extraction of
// a file from the package's Binary table.
#pragma once

#include "installer/msi.h"
#include "setup/actions/log/log_file.h"

namespace setup {

class CMSI_dbc {
public:
    CMSI_dbc() = default;
    CMSI_dbc(const CMSI_dbc&) = delete;
    CMSI_dbc& operator=(const CMSI_dbc&) = delete;
    ~CMSI_dbc();

    int Init(MSIHANDLE session, CLogFile* log);

    /// The value without white space at either end; empty after a failure.
    UINT GetProperty(const Text& name, Text& value);
    UINT GetPropertyNoLog(const Text& name, Text& value);
    UINT SetProperty(const Text& name, const Text& value);

    /// 0 when the file holds the row's stream; -1 to -6 by the step that failed.
    int StreamFromBinary(const Text& rowName, const Text& destination);

private:
    UINT read(const Text& name, Text& value);

    CLogFile* m_pLog = nullptr;
    MSIHANDLE m_hInstall = 0;
    MSIHANDLE m_hDatabase = 0;
};

} // namespace setup
