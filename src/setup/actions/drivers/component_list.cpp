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
    const int maxCount = list.maxCount();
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

int ReadInfoFromProductIniFile(CComponentSetup* component, const Text& listFile, const Text& section, int index,
                               CLogFile* log)
{
    constexpr TextView kColumn = u"  ReadInfoFromProductIniFile";
    const ComponentListSection list(listFile, section);
    int result = 0;
    component->RegKey = list.entry(u"CompKey", index);
    if (component->RegKey.empty()) {
        result -= 1;
        log->WriteLog(0, kColumn, u" RegKey  is missing!");
    } else {
        log->WriteLog(9, kColumn, u"    RegKey: %s", component->RegKey);
    }
    component->ProductCode = list.entry(u"CompProductCode", index);
    if (component->ProductCode.empty()) {
        result -= 2;
        log->WriteLog(0, kColumn, u" ProductCode  is missing!");
    }
    component->SetupFile = toLowerText(list.entry(u"setupFile", index));
    if (component->SetupFile.empty()) {
        result -= 4;
        log->WriteLog(0, kColumn, u" SetupFile  is missing!");
    }
    return result;
}

} // namespace setup
