// The installer's own progress display during the component work: the action's text, ticks and action data.
#pragma once

#include "installer/msi.h"
#include "setup/actions/log/log_file.h"

namespace setup {

class CProgressBar {
public:
    CProgressBar(MSIHANDLE session, CLogFile* log) : m_hInstall(session), m_pLog(log) {}
    virtual ~CProgressBar() = default;

    int InitStatustext(const Text& action);
    int EnableCancel(int enable);
    int Reset(int totalTicks);
    int Increment(const Text& actionData, int ticks);
    int Refresh();

    int ticks() const { return m_nTicks; }
    bool hasActionData() const { return m_bActionData; }

private:
    int progress(int kind, int ticks);

    MSIHANDLE m_hInstall;
    CLogFile* m_pLog;
    Text m_strAction;
    bool m_bActionData = false;
    int m_nTotalTicks = 100;
    int m_nTicks = 0;
};

} // namespace setup
