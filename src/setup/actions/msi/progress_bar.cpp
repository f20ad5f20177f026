#include "setup/actions/msi/progress_bar.h"

namespace setup {
namespace {

constexpr TextView kLabel = u"CProgressBar";
constexpr int kResetProgress = 0;
constexpr int kIncrementProgress = 2;
constexpr int kCancelButton = 2;
constexpr DWORD kTemplateRoom = 1024;

} // namespace

int CProgressBar::InitStatustext(const Text& action)
{
    m_strAction = action;
    const MSIHANDLE database = MsiGetActiveDatabase(m_hInstall);
    if (!database)
        m_pLog->WriteLog(0, kLabel, u"InitStatustext: GetActiveDatabase failed");
    const Text query = u"SELECT `Action`, `Description`, `Template` FROM `ActionText` WHERE `Action`='" + action + u"'";
    MSIHANDLE view = 0;
    MSIHANDLE record = 0;
    int result = static_cast<int>(MsiDatabaseOpenViewW(database, query.c_str(), &view));
    if (result != 0) {
        m_pLog->WriteLog(0, kLabel, u"Load ActionText: %S Database Openview failed %d", action, result);
        MsiCloseHandle(database);
        return result;
    }
    const auto closeAll = [&] {
        MsiViewClose(view);
        MsiCloseHandle(view);
        MsiCloseHandle(database);
        if (record)
            MsiCloseHandle(record);
    };
    if ((result = static_cast<int>(MsiViewExecute(view, 0))) != 0) {
        m_pLog->WriteLog(0, kLabel, u"%s", u"Load ActionText: " + action + u" ViewExecute failed");
        closeAll();
        return result;
    }
    if ((result = static_cast<int>(MsiViewFetch(view, &record))) != 0) {
        record = 0;
        m_pLog->WriteLog(0, kLabel, u"%s", u"Load ActionText: " + action + u" ViewFetch failed");
        closeAll();
        return result;
    }
    char16_t buffer[kTemplateRoom] = {};
    DWORD size = kTemplateRoom;
    if (const UINT read = MsiRecordGetStringW(record, 3, buffer, &size); read != 0)
        m_pLog->WriteLog(0, kLabel, u"RecordGetString(3);  ReturnValue=%d", read);
    const Text templateText = buffer;
    m_bActionData = !templateText.empty();
    if (m_bActionData)
        m_pLog->WriteLog(10, kLabel, u"    szActionDataTemplate= %s", templateText);
    result = MsiProcessMessage(m_hInstall, INSTALLMESSAGE_ACTIONSTART, record);
    if (result == -1) {
        m_pLog->WriteLog(0, kLabel, u"MsiProcessMessage failed");
        result = 0;
    }
    closeAll();
    return result;
}

int CProgressBar::EnableCancel(int)
{
    const MSIHANDLE record = MsiCreateRecord(3);
    if (const UINT result = MsiRecordSetInteger(record, 1, kCancelButton); result != 0)
        m_pLog->WriteLog(0, kLabel, u"EnableCancel: MsiRecordSetString(1,2);  ReturnValue=%d", result);
    if (const UINT result = MsiRecordSetInteger(record, 2, 0); result != 0)
        m_pLog->WriteLog(0, kLabel, u"EnableCancel: MsiRecordSetString(2,0);  ReturnValue=%d", result);
    MsiProcessMessage(m_hInstall, INSTALLMESSAGE_COMMONDATA, record);
    MsiCloseHandle(record);
    return 0;
}

int CProgressBar::progress(int kind, int ticks)
{
    const MSIHANDLE record = MsiCreateRecord(3);
    MsiRecordSetInteger(record, 1, kind);
    MsiRecordSetInteger(record, 2, ticks);
    MsiRecordSetInteger(record, 3, 0);
    const int result = MsiProcessMessage(m_hInstall, INSTALLMESSAGE_PROGRESS, record);
    MsiCloseHandle(record);
    return result;
}

int CProgressBar::Reset(int totalTicks)
{
    m_nTotalTicks = totalTicks;
    m_nTicks = 0;
    return progress(kResetProgress, totalTicks);
}

int CProgressBar::Increment(const Text& actionData, int ticks)
{
    int result = progress(kIncrementProgress, ticks);
    m_nTicks += ticks;
    if (!m_bActionData)
        return result;
    const MSIHANDLE record = MsiCreateRecord(1);
    MsiRecordSetStringW(record, 1, actionData.c_str());
    result = MsiProcessMessage(m_hInstall, INSTALLMESSAGE_ACTIONDATA, record);
    MsiCloseHandle(record);
    return result;
}

int CProgressBar::Refresh()
{
    const int done = m_nTicks;
    m_pLog->WriteLog(10, kLabel, u"Refresh Progressbar: Action: %s Total Ticks: %d Actual Tick: %d", m_strAction,
                     m_nTotalTicks, done);
    InitStatustext(m_strAction);
    Reset(m_nTotalTicks);
    for (int tick = 0; tick < done; ++tick)
        Increment(Text(), 1);
    return 0;
}

} // namespace setup
