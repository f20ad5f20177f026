// What the four actions of the user-interface sequence share: their frame, and the language, the shared path and
// the list's entry of a component.
#include "setup/actions/comp/ui_sequence.h"

#include "setup/actions/drivers/component_list.h"
#include "setup/actions/drivers/drivers.h"
#include "setup/actions/msi/msi_dbc.h"

namespace setup {
namespace {

struct ActionFrame {
    UISequenceAction action;
    TextView name;
    bool installs;
    TextView section;
    TextView begin;
    TextView end;
    int endLevel;
};

constexpr ActionFrame kFrames[] = {
    {UISequenceAction::InstallBefore, u"_CallCompSetup_InstallBefore_UISeq", true, kSectionBefore,
     u"CA: _CallCompSetup_InstallBefore_UISeq  Begin...",
     u"CA: End _CallCompSetup_InstallBefore_UISeq    ReturnValue=%d", 9},
    {UISequenceAction::InstallAfter, u"_CallCompSetup_InstallAfter_UISeq", true, kSectionAfter,
     u"CA: _CallCompSetup_InstallAfter_UISeq  Begin", u"CA: End _CallCompSetup_InstallAfter_UISeq   ReturnValue=%d", 9},
    {UISequenceAction::DeinstallBefore, u"_CallCompSetup_DeinstallBefore_UISeq", false, kSectionBefore,
     u"CA: _CallCompSetup_DeinstallBefore_UISeq  Begin...",
     u"CA: End _CallCompSetup_DeinstallBefore_UISeq   ReturnValue=%d", 9},
    {UISequenceAction::DeinstallAfter, u"_CallCompSetup_DeinstallAfter_UISeq", false, kSectionAfter,
     u"CA: _CallCompSetup_DeinstallAfter_UISeq  Begin", u"    End DeinstComponentSetups_UISeq   ReturnValue=%d", 10},
};

} // namespace

UINT RunUISequenceAction(MSIHANDLE session, UISequenceAction action)
{
    const ActionFrame& frame = kFrames[static_cast<int>(action)];
    CRuntimeLogFile log;
    log.InitFromSession(session);
    if (frame.installs)
        log.WriteLogPlain(9, u"");
    else if (action == UISequenceAction::DeinstallAfter)
        log.AppendNewLine();
    const Text rule(37, u'=');
    log.WriteLog(7, rule, u" ");
    log.WriteLog(9, frame.installs ? u" Install ==> InstallUISequence" : u" Remove ==> InstallUISequence", u" ");
    log.WriteLog(7, rule, u" ");
    log.WriteLog(9, frame.name, frame.begin);
    const Text section(frame.section);
    const int result =
        frame.installs ? InstComponentSetups_UISeq(session, section) : DeinstComponentSetups_UISeq(session, section);
    log.WriteLog(frame.endLevel, frame.name, frame.end, result);
    return 0;
}

int CompSetLanguageInRegistry_UISeq(MSIHANDLE session, CComponentSetupUISeq* component, const Text& productLanguage,
                                    CLogFile* log)
{
    constexpr TextView kColumn = u"  CompSetLanguageInRegistry_UISeq";
    // The removal knows no component folder; its transform is the bare name.
    constexpr LanguageTexts kTexts{
        .column = kColumn,
        .transformSet = u"    Set RVT_COMP_TRANSFORM= %s;",
        .unknown = u"   ProductLanguage is unknown. Default '1033' choosed.",
        .defaultTransform = u"    Set RVT_COMP_TRANSFORM= 1033.mst",
        .empty = u"  ProductLanguage is empty- was not set! Default '1033' choosed.",
    };
    const Text letter = chooseLanguage(session, *component, productLanguage, kTexts, log);
    component->CompSetLang(letter);
    log->WriteLog(12, kColumn, u"    Set TimeoutLanguage: %s;", letter);
    component->LanguageLetter = letter;
    return 0;
}

void CompSetSharedPath_UISeq(MSIHANDLE session, CComponentSetupUISeq* component, CLogFile* log)
{
    constexpr TextView kColumn = u"  CompSetSharedPath_UISeq";
    constexpr TextView k32BitFolder = u"Program Files (x86)";
    constexpr TextView k64BitFolder = u"Program Files";
    constexpr size_t kFirstDrivePath = 3;
    if (!component->GetRegistrySharedPath().empty())
        return;
    CMSI_dbc database;
    database.Init(session, log);
    Text parent;
    database.GetProperty(u"CommonParent", parent);
    // A folder named so after the drive's own part makes it a 32-bit path: then every such name goes.
    if (parent.find(k32BitFolder, kFirstDrivePath) != Text::npos) {
        for (size_t next = parent.find(k32BitFolder); next != Text::npos;
             next = parent.find(k32BitFolder, next + k64BitFolder.size()))
            parent.replace(next, k32BitFolder.size(), k64BitFolder);
        log->WriteLog(12, kColumn, u"    modified CommonParent for 64bit: %s;", parent);
    }
    log->WriteLog(12, kColumn, u"    Set SharedPath to: %s;", parent);
    component->SetRegistrySharedPath(parent);
}

int ReadInfoFromProductIniFile_UISeq(CComponentSetupUISeq* component, const Text& listFile, const Text& section,
                                     int index, CLogFile* log)
{
    constexpr EntryInfoTexts kTexts{
        .column = u"  ReadInfoFromProductIniFile_UISeq",
        .regKeyMissing = u" CompSetup RegKey is missing!",
        .regKey = u"    CompSetup RegKey: %s",
        .productCodeMissing = u" CompSetup ProductCode is missing!",
        .setupFileMissing = u" CompSetup SetupFile is missing!",
    };
    return readEntryInfo(component, listFile, section, index, kTexts, log);
}

} // namespace setup
