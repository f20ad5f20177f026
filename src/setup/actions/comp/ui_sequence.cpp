// What the four actions of the user-interface sequence share: their frame, and the language, the shared path and
// the list's entry of a component.
#include "setup/actions/comp/ui_sequence.h"

#include "setup/actions/drivers/component_list.h"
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

// The languages of the product setup and the letters by which the component setups know them.
constexpr std::pair<TextView, TextView> kLanguageLetters[] = {
    {u"1031", u"A"}, {u"1033", u"B"}, {u"1036", u"C"}, {u"1034", u"D"}, {u"1040", u"E"},
};

void setProperty(MSIHANDLE session, const Text& name, const Text& value)
{
    MsiSetPropertyW(session, name.c_str(), value.c_str());
}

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
    const Text transform = component->ComponentFolder + productLanguage + u".mst";
    setProperty(session, u"RVT_COMP_TRANSFORM", transform);
    log->WriteLog(12, kColumn, u"    Set RVT_COMP_TRANSFORM= %s;", transform);
    Text letter = u"B";
    bool known = false;
    for (const auto& [language, languageLetter] : kLanguageLetters) {
        if (productLanguage == language) {
            letter = Text(languageLetter);
            known = true;
        }
    }
    if (!known && !productLanguage.empty()) {
        log->WriteLog(9, kColumn, u"   ProductLanguage is unknown. Default '1033' choosed.");
        setProperty(session, u"RVT_COMP_TRANSFORM", u"1033.mst");
        log->WriteLog(9, kColumn, u"    Set RVT_COMP_TRANSFORM= 1033.mst");
    } else if (!known) {
        log->WriteLog(2, kColumn, u"  ProductLanguage is empty- was not set! Default '1033' choosed.");
    }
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
    if (const size_t at = parent.find(k32BitFolder); at != Text::npos && at >= kFirstDrivePath) {
        for (size_t next = at; next != Text::npos; next = parent.find(k32BitFolder, next + k64BitFolder.size()))
            parent.replace(next, k32BitFolder.size(), k64BitFolder);
        log->WriteLog(12, kColumn, u"    modified CommonParent for 64bit: %s;", parent);
    }
    log->WriteLog(12, kColumn, u"    Set SharedPath to: %s;", parent);
    component->SetRegistrySharedPath(parent);
}

int ReadInfoFromProductIniFile_UISeq(CComponentSetupUISeq* component, const Text& listFile, const Text& section,
                                     int index, CLogFile* log)
{
    constexpr TextView kColumn = u"  ReadInfoFromProductIniFile_UISeq";
    const ComponentListSection list(listFile, section);
    int result = 0;
    component->RegKey = list.entry(u"CompKey", index);
    if (component->RegKey.empty()) {
        result -= 1;
        log->WriteLog(0, kColumn, u" CompSetup RegKey is missing!");
    } else {
        log->WriteLog(9, kColumn, u"    CompSetup RegKey: %s", component->RegKey);
    }
    component->ProductCode = list.entry(u"CompProductCode", index);
    if (component->ProductCode.empty()) {
        result -= 2;
        log->WriteLog(0, kColumn, u" CompSetup ProductCode is missing!");
    }
    component->SetupFile = toLowerText(list.entry(u"setupFile", index));
    if (component->SetupFile.empty()) {
        result -= 4;
        log->WriteLog(0, kColumn, u" CompSetup SetupFile is missing!");
    }
    return result;
}

} // namespace setup
