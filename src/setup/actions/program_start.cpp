#include "setup/actions/program_start.h"

#include "setup/actions/msi/msi_dbc.h"
#include "setup/actions/util/system_values.h"

namespace setup {

void ApplyLoggingLevel(MSIHANDLE session, CLogFile* target, CLogFile* source)
{
    CMSI_dbc database;
    database.Init(session, source);
    Text requested;
    database.GetPropertyNoLog(u"LOGGINGLEVEL", requested);
    target->SetLogFile(source->GetFilePath(), requested.empty() ? kDefaultLogLevel : toInt(requested));
}

namespace {

UINT startAndWait(const Text& commandLine, CLogFile* log, installer::ProcessGroup group, int& processId)
{
    const installer::StartResult started = installer::startProcess(commandLine, {}, std::nullopt, group);
    processId = started.processId;
    if (!started.process)
        return started.error;
    struct Closer {
        installer::ProcessHandle process;
        ~Closer() { installer::closeProcess(process); }
    } closer{started.process};

    DWORD code = installer::exitCodeOf(started.process);
    if (code != installer::kStillActive)
        return code;
    DWORD waited = 0;
    for (;;) {
        bool timedOut = false;
        bool ended = false;
        if (installer::waitForProcess(started.process, kWaitSlice) == installer::kWaitTimeout) {
            waited += kWaitSlice;
            if (waited >= kPatience) {
                log->WriteLog(2, u"  Call_exe",
                              u"    Timeout in 'call_exe' while waiting on external process with ProcId: %d",
                              started.processId);
                timedOut = true;
            }
        } else {
            ended = true;
        }
        code = installer::exitCodeOf(started.process);
        if (code != installer::kStillActive)
            return code;
        if (ended)
            return kEndedWithoutCode;
        if (timedOut)
            return kStillRunningAfterTimeout;
    }
}

} // namespace

UINT Call_exe(const Text& commandLine, const Text&, CLogFile* log)
{
    int processId = 0;
    return startAndWait(commandLine, log, installer::ProcessGroup::Starters, processId);
}

UINT callExeInOwnGroup(const Text& commandLine, CLogFile* log, int& processGroup)
{
    return startAndWait(commandLine, log, installer::ProcessGroup::Own, processGroup);
}

UINT Call_msiexec(const Text& commandLine, const Text& unused, CLogFile* log)
{
    Text folder;
    if (!GetMSIFolder(folder, log))
        return kNoInstallerFolder;
    log->WriteLog(12, u"  Call_msiexec", u"    MSI-Folder: %s", folder);
    log->WriteLog(12, u"  Call_msiexec", u"    MSI-Folder: %s", folder);
    // The program's path is quoted, so that a blank in a folder's name cannot start another program.
    constexpr TextView kProgram = u"msiexec.exe";
    const bool namesProgram = equalsNoCase(TextView(commandLine).substr(0, kProgram.size()), kProgram);
    const Text full = namesProgram ? u"\"" + folder + Text(kProgram) + u"\"" + commandLine.substr(kProgram.size())
                                   : folder + commandLine;
    return Call_exe(full, unused, log);
}

} // namespace setup
