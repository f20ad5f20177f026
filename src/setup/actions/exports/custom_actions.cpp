// The frame that every action shares: a setup log of its own bound to the session, the hand-over to the suite's
// interface library where that library takes the work, Begin and End lines around the driver, and a result that no
// failure inside changes.
#include "setup/actions/exports/custom_actions.h"

#include "host/modules.h"
#include "setup/actions/comp/ui_sequence.h"
#include "setup/actions/drivers/component_list.h"
#include "setup/actions/drivers/drivers.h"
#include "setup/actions/drivers/silent_check.h"
#include "setup/actions/log/runtime_log_file.h"
#include "setup/actions/util/system_values.h"

namespace setup {
namespace {

using Driver = UINT (*)(MSIHANDLE session, const Text& section);

struct ComponentAction {
    const char* interfaceEntry;
    TextView column;
    TextView section;
    Driver driver;
    TextView begin;
    TextView end;
};

constexpr ComponentAction kInstallBefore{
    "InstBefore",
    u"_InstComponentSetupsBefore",
    kSectionBefore,
    InstComponentSetups,
    u"CA: InstComponentSetupsBefore  Begin...",
    u"CA: End  InstComponentSetupsBefore    ReturnValue=%d",
};
constexpr ComponentAction kInstallAfter{
    "InstAfter",
    u"_InstComponentSetupsAfter",
    kSectionAfter,
    InstComponentSetups,
    u"CA: InstComponentSetupsAfter  Begin...",
    u"CA: End  InstComponentSetupsAfter   ReturnValue=%d",
};

constexpr ComponentAction kDeinstallBefore{
    "DeinstBefore",
    u"_DeinstComponentSetupsBefore",
    kSectionBefore,
    DeinstComponentSetups,
    u"CA: DeinstComponentSetupsBefore  Begin...",
    u"CA: End  DeinstComponentSetupsBefore   ReturnValue=%d",
};
constexpr ComponentAction kDeinstallAfter{
    "DeinstAfter",
    u"_DeinstComponentSetupsAfter",
    kSectionAfter,
    DeinstComponentSetups,
    u"CA: DeinstComponentSetupsAfter  Begin...",
    u"CA: End  DeinstComponentSetupsAfter   ReturnValue=%d",
};

UINT runComponentAction(MSIHANDLE session, const ComponentAction& action, CRuntimeLogFile& log)
{
    if (LoadGlobCompInterface(action.interfaceEntry, session, &log) == 1)
        return 0;
    log.WriteLog(9, u"", u"");
    log.WriteLog(9, action.column, action.begin);
    const UINT result = action.driver(session, Text(action.section));
    log.WriteLog(9, action.column, action.end, result);
    return result;
}

UINT runComponentAction(MSIHANDLE session, const ComponentAction& action)
{
    CRuntimeLogFile log;
    log.InitFromSession(session);
    return runComponentAction(session, action, log);
}

/// After an installation that updates the product, the old product's setup is removed by RemoveExistingProducts.
void markUpgrade(MSIHANDLE session, CRuntimeLogFile& log)
{
    if (readProperty(session, u"INSTALLATIONMODE", 1024).value_or(Text()) != u"Upgrade") {
        log.WriteLog(9, u"", u"");
        return;
    }
    const Text rule(62, u'=');
    log.WriteLog(9, u"", u"%s",
                 u"\n" + rule + u"\n uninstall old product setup  ==> CA: RemoveExistingProducts \n" + rule + u"\n\n");
    MsiSetPropertyW(session, u"UNINST_OLDSETUP", u"YES");
}

} // namespace

int LoadGlobCompInterface(const char* entry, MSIHANDLE session, CLogFile* log)
{
    Text shared;
    GetCommonFolder(shared, log);
    if (shared.empty())
        return 0;
    const host::Module library(installer::hostPath(shared + u"Setup\\glob_comp_iface.dll").string());
    if (!library)
        return 0;
    auto* function = library.find<UINT(MSIHANDLE)>(entry);
    if (!function) {
        log->WriteLog(9, u"  LoadGlobCompInterface", u"  !!! Runtime Link failed !!!");
        return 0;
    }
    function(session);
    return 1;
}

} // namespace setup

using namespace setup;

extern "C" {

UINT InstComponentSetupsBefore(MSIHANDLE session)
{
    return runComponentAction(session, kInstallBefore);
}

UINT InstComponentSetupsAfter(MSIHANDLE session)
{
    CRuntimeLogFile log;
    log.InitFromSession(session);
    const UINT result = runComponentAction(session, kInstallAfter, log);
    markUpgrade(session, log);
    return result;
}

UINT DeinstComponentSetupsBefore(MSIHANDLE session)
{
    return runComponentAction(session, kDeinstallBefore);
}

UINT DeinstComponentSetupsAfter(MSIHANDLE session)
{
    return runComponentAction(session, kDeinstallAfter);
}

UINT DeinstOldCompSetupVersion(MSIHANDLE session)
{
    CRuntimeLogFile log;
    log.InitFromSession(session);
    log.WriteLog(9, u"", u"");
    log.WriteLog(9, u"_DeinstOldCompSetupVersion", u"CA: DeinstOldCompSetupVersion  Begin...");
    const UINT result = DeinstOldVersionComponentSetups(session);
    log.WriteLog(9, u"_DeinstOldCompSetupVersion", u"CA: End  DeinstOldCompSetupVersion   ReturnValue=%d", result);
    return 0;
}

UINT _CallCompSetup_DeinstallAfter_UISeq(MSIHANDLE session)
{
    return RunUISequenceAction(session, UISequenceAction::DeinstallAfter);
}

UINT _CallCompSetup_DeinstallBefore_UISeq(MSIHANDLE session)
{
    return RunUISequenceAction(session, UISequenceAction::DeinstallBefore);
}

UINT _CallCompSetup_InstallAfter_UISeq(MSIHANDLE session)
{
    return RunUISequenceAction(session, UISequenceAction::InstallAfter);
}

UINT _CallCompSetup_InstallBefore_UISeq(MSIHANDLE session)
{
    return RunUISequenceAction(session, UISequenceAction::InstallBefore);
}

UINT _TestSilentExecute(MSIHANDLE session)
{
    constexpr TextView kColumn = u"_TestSilentExecute";
    CRuntimeLogFile log;
    log.InitFromSession(session);
    log.WriteLog(9, kColumn, u"CA: _TestSilentExecute Begin");
    UINT result = 0;
    if (CheckCompSetups(session, &log) != 0) {
        log.WriteLog(0, kColumn, u" silent Execution not allowed");
        result = kSilentRunRefused;
    }
    log.WriteLog(9, kColumn, u"CA: End _TestSilentExecute   ReturnValue=%d", result);
    MsiCloseAllHandles();
    MsiCloseHandle(session);
    return result;
}

} // extern "C"
