#include "setup/actions/drivers/component_list.h"

#include "setup/actions/util/system_values.h"

namespace setup {

void GetTempFolder(Text& folder)
{
    folder = installer::tempFolder();
    if (const size_t end = folder.find(u'\0'); end != Text::npos)
        folder.resize(end);
}

Text componentListFile()
{
    Text folder;
    GetTempFolder(folder);
    return folder + Text(kComponentListFile);
}

Text ComponentListSection::value(TextView key) const
{
    Text read;
    GetProfString(file_, section_, Text(key), read);
    return read;
}

Text ComponentListSection::entry(TextView key, int index) const
{
    return value(Text(key) + decimal(index));
}

void walkComponentList(const ComponentListSection& list, ListWalk walk,
                       const std::function<void(int index, const Text& name)>& visit)
{
    const int maxCount = list.walkedMaxCount();
    for (int index = 1;; ++index) {
        const Text name = list.entry(u"ComponentName", index);
        if (walk == ListWalk::UpToMaxCount) {
            if (name.empty() && index > maxCount)
                return;
            visit(index, name);
            continue;
        }
        visit(index, name);
        if (name.empty() && index + 1 > maxCount)
            return;
    }
}

int readEntryInfo(CComponentSetup* component, const Text& listFile, const Text& section, int index,
                  const EntryInfoTexts& texts, CLogFile* log)
{
    const ComponentListSection list(listFile, section);
    int result = 0;
    component->RegKey = list.entry(u"CompKey", index);
    if (component->RegKey.empty()) {
        result -= 1;
        log->WriteLog(0, texts.column, texts.regKeyMissing);
    } else {
        log->WriteLog(9, texts.column, texts.regKey, component->RegKey);
    }
    component->ProductCode = list.entry(u"CompProductCode", index);
    if (component->ProductCode.empty()) {
        result -= 2;
        log->WriteLog(0, texts.column, texts.productCodeMissing);
    }
    component->SetupFile = toLowerText(list.entry(u"setupFile", index));
    if (component->SetupFile.empty()) {
        result -= 4;
        log->WriteLog(0, texts.column, texts.setupFileMissing);
    }
    return result;
}

int ReadInfoFromProductIniFile(CComponentSetup* component, const Text& listFile, const Text& section, int index,
                               CLogFile* log)
{
    constexpr EntryInfoTexts kTexts{
        .column = u"  ReadInfoFromProductIniFile",
        .regKeyMissing = u" RegKey  is missing!",
        .regKey = u"    RegKey: %s",
        .productCodeMissing = u" ProductCode  is missing!",
        .setupFileMissing = u" SetupFile  is missing!",
    };
    return readEntryInfo(component, listFile, section, index, kTexts, log);
}

} // namespace setup
