#include "setup/actions/comp/progress_messages.h"

#include "installer/machine.h"

namespace setup {
namespace {

constexpr int kResetProgress = 0;
constexpr int kIncrementProgress = 2;
constexpr int kForward = 0;
constexpr DWORD kPauseBetweenTicks = 100;
constexpr UINT kInvalidField = 1616;
constexpr UINT kInvalidHandle = ERROR_INVALID_HANDLE;
constexpr UINT kInvalidParameter = ERROR_INVALID_PARAMETER;

// The answers of the installer's message box, as the log names them.
constexpr std::pair<int, TextView> kAnswers[] = {
    {3, u"IDABORT"}, {2, u"IDCANCEL"}, {5, u"IDIGNORE"}, {1, u"IDOK"}, {7, u"IDNO"}, {4, u"IDRETRY"}, {6, u"IDYES"},
};

TextView answerName(int answer)
{
    for (const auto& [code, name] : kAnswers) {
        if (code == answer)
            return name;
    }
    return {};
}

} // namespace

void ResetProgressBar(MSIHANDLE session, int totalTicks, CLogFile* log)
{
    constexpr TextView kColumn = u"  ResetProgressBar";
    log->WriteLog(9, kColumn, u"  ResetProgressBar...");
    const MSIHANDLE record = MsiCreateRecord(3);
    if (!record)
        log->WriteLog(10, kColumn, u"      MsiCreateRecord:  MSIHANDLE failed");
    for (const auto& [field, value] : {std::pair{1, kResetProgress}, {2, totalTicks}, {3, kForward}}) {
        if (const UINT set = MsiRecordSetInteger(record, field, value); set != ERROR_SUCCESS)
            log->WriteLog(10, kColumn, u"      MsiRecordSetInteger  failed:  Returnvalue= %d", set);
    }
    const TextView answer = answerName(MsiProcessMessage(session, INSTALLMESSAGE_PROGRESS, record));
    if (!answer.empty())
        log->WriteLog(12, kColumn, u"    ResetProgressBar: MsiProcessMessage  %s", answer);
    MsiCloseHandle(record);
}

void SendTextToProgressBar(MSIHANDLE session, const Text& action, const Text& description, const Text& templateText,
                           CLogFile* log)
{
    constexpr TextView kColumn = u"  SendTextToProgressBar";
    log->WriteLog(9, kColumn, u"  SendTextToProgressBar...");
    const MSIHANDLE record = MsiCreateRecord(3);
    const Text* texts[] = {&action, &description, &templateText};
    for (UINT field = 1; field <= 3; ++field) {
        const Text& text = *texts[field - 1];
        const UINT set = MsiRecordSetStringW(record, field, text.c_str());
        if (text.empty())
            continue;
        if (set == ERROR_SUCCESS)
            log->WriteLog(12, kColumn, u"    set text= %s", text);
        else if (set == kInvalidField)
            log->WriteLog(10, kColumn, u"    set text= %s:  ERROR_INVALID_FIELD", text);
        else if (set == kInvalidHandle)
            log->WriteLog(10, kColumn,
                          field == 1 ? u"    set text= %s: ERROR_INVALID_HANDLE"
                                     : u"    set text= %s:  ERROR_INVALID_HANDLE",
                          text);
        else if (set == kInvalidParameter)
            log->WriteLog(10, kColumn, u"    set text= %s:  ERROR_INVALID_PARAMETER", text);
    }
    const TextView answer = answerName(MsiProcessMessage(session, INSTALLMESSAGE_ACTIONSTART, record));
    if (!answer.empty())
        log->WriteLog(12, kColumn, u"    MsiProcessMessage  %s", answer);
    MsiCloseHandle(record);
}

void AdvanceProgressBar(MSIHANDLE session)
{
    const MSIHANDLE record = MsiCreateRecord(3);
    MsiRecordSetInteger(record, 1, kIncrementProgress);
    MsiRecordSetInteger(record, 2, 1);
    MsiRecordSetInteger(record, 3, kForward);
    MsiProcessMessage(session, INSTALLMESSAGE_PROGRESS, record);
    installer::sleepFor(kPauseBetweenTicks);
    MsiProcessMessage(session, INSTALLMESSAGE_PROGRESS, record);
    MsiCloseHandle(record);
}

} // namespace setup
