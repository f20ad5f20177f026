#include "setup/actions/drivers/selection.h"

#include "setup/actions/util/file_operations.h"

namespace setup {

bool featureSelects(MSIHANDLE session, const Text& feature, const Text& name, const SelectionTexts& texts,
                    CLogFile* log)
{
    INSTALLSTATE installed = INSTALLSTATE_UNKNOWN;
    INSTALLSTATE action = INSTALLSTATE_UNKNOWN;
    const UINT result = MsiGetFeatureStateW(session, feature.c_str(), &installed, &action);
    if (result == ERROR_UNKNOWN_FEATURE)
        log->WriteLog(0, texts.column, texts.featureUnknown, feature, name);
    else if (result != ERROR_SUCCESS)
        log->WriteLog(0, texts.column, texts.featureFailed, feature, name, result);
    if (result != ERROR_SUCCESS) {
        installed = INSTALLSTATE_UNKNOWN;
        action = INSTALLSTATE_UNKNOWN;
    }
    const bool selected = action == INSTALLSTATE_LOCAL || action == INSTALLSTATE_DEFAULT;
    log->WriteLog(9, texts.column, texts.featureState, name, feature, static_cast<int>(installed),
                  static_cast<int>(action), selected ? u"" : u"not ");
    return selected;
}

bool conditionHolds(MSIHANDLE session, const Text& condition, const Text& name, const SelectionTexts& texts,
                    CLogFile* log)
{
    log->WriteLog(texts.conditionCheckLevel, texts.column, texts.conditionCheck, name, condition);
    switch (MsiEvaluateConditionW(session, condition.c_str())) {
    case MSICONDITION_TRUE: log->WriteLog(9, texts.column, texts.conditionTrue, condition); return true;
    case MSICONDITION_FALSE: log->WriteLog(9, texts.column, texts.conditionFalse, condition, name); return false;
    case MSICONDITION_ERROR: log->WriteLog(0, texts.column, texts.conditionWrong, condition); return false;
    default: log->WriteLog(0, texts.column, texts.conditionNone, condition); return false;
    }
}

bool entrySelected(MSIHANDLE session, const ComponentListSection& list, int index, const Text& name,
                   const SelectionTexts& texts, CLogFile* log)
{
    bool selected = true;
    const Text feature = toUpperText(list.entry(u"Feature", index));
    if (!feature.empty() || !texts.featureEmpty.empty())
        log->WriteLog(texts.featureNamedLevel, texts.column, texts.featureNamed, name, feature);
    if (feature.empty()) {
        if (!texts.featureEmpty.empty())
            log->WriteLog(9, texts.column, texts.featureEmpty, name);
    } else {
        selected = featureSelects(session, feature, name, texts, log);
    }
    if (const Text condition = list.entry(u"Condition", index); !condition.empty())
        selected = conditionHolds(session, condition, name, texts, log) && selected;
    return selected;
}

bool reinstallRequested(const Text& reinstall)
{
    constexpr size_t kFirstCountingPosition = 2;
    return reinstall.find(u"ALL") != Text::npos || reinstall.find(u"PROGRAM", kFirstCountingPosition) != Text::npos;
}

bool overwritesSameRelease(const Text& reinstall, const Text& reinstallMode, const Text& oldDatabase)
{
    return oldDatabase.empty() && reinstallRequested(reinstall) && reinstallMode.find_first_of(u"EA") != Text::npos;
}

bool startedFromSystemControl(CMSI_dbc& database, CLogFile* log)
{
    Text package;
    Text original;
    database.GetProperty(u"DATABASE", package);
    database.GetProperty(u"OriginalDatabase", original);
    Text packageFolder;
    Text originalFolder;
    GetPathPart(packageFolder, package, kParentPart, log);
    GetPathPart(originalFolder, original, kParentPart, log);
    return equalsNoCase(packageFolder, originalFolder);
}

bool readRunModes(CMSI_dbc& database, const RunModeTexts& texts, CLogFile* log)
{
    Text installed;
    database.GetProperty(u"Installed", installed);
    if (!installed.empty()) {
        if (startedFromSystemControl(database, log)) {
            log->WriteLog(9, texts.column, texts.setDatabase);
            database.SetProperty(u"CALL_FROM_SYSCTRL", u"1");
        } else {
            log->WriteLog(9, texts.column, texts.noSetDatabase);
        }
    }
    const Text reinstall = upperProperty(database, u"REINSTALL");
    const Text reinstallMode = upperProperty(database, u"REINSTALLMODE");
    const Text oldDatabase = upperProperty(database, u"RVT_OLDDB");
    const bool overwrite = overwritesSameRelease(reinstall, reinstallMode, oldDatabase);
    if (overwrite)
        log->WriteLog(9, texts.column, texts.overwrite);
    return overwrite;
}

bool operatorLeavesOut(const Text& only, const Text& skip, const Text& shortName, const OperatorListTexts& texts,
                       CLogFile* log)
{
    const Text framed = u"_" + shortName + u"_";
    if (!only.empty() && only.find(shortName) == Text::npos) {
        log->WriteLog(9, texts.column, texts.notInOnly, framed);
        return true;
    }
    if (!skip.empty() && skip.find(shortName) != Text::npos) {
        log->WriteLog(9, texts.column, texts.inSkip, framed);
        return true;
    }
    return false;
}

Text upperProperty(CMSI_dbc& database, const Text& name)
{
    Text value;
    database.GetProperty(name, value);
    return toUpperText(value);
}

} // namespace setup
