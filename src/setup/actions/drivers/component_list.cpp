#include "setup/actions/drivers/component_list.h"

#include "setup/actions/util/system_values.h"

#include <algorithm>
#include <limits>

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

namespace {

/// The index that follows a key's name, written as entry() writes it: decimal digits without a leading zero.
std::optional<int> indexAfter(TextView key, TextView name)
{
    constexpr size_t kMostDigits = 10;
    if (key.size() <= name.size() || !equalsNoCase(key.substr(0, name.size()), name))
        return std::nullopt;
    const TextView digits = key.substr(name.size());
    if (digits.size() > kMostDigits || digits.front() == u'0' ||
        !std::ranges::all_of(digits, [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    int64_t index = 0;
    for (const char16_t digit : digits)
        index = index * 10 + (digit - u'0');
    if (index > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(index);
}

} // namespace

int ComponentListSection::lastIndex(TextView key) const
{
    int last = 0;
    for (const auto& [name, read] : installer::readProfileSection(section_, file_)) {
        // A key that comes twice reads as its first entry, so the value is read the way entry() reads it.
        if (const std::optional<int> index = indexAfter(name, key);
            index && *index > last && !entry(key, *index).empty())
            last = *index;
    }
    return last;
}

void walkComponentList(const ComponentListSection& list, ListWalk walk,
                       const std::function<void(int index, const Text& name)>& visit)
{
    const int maxCount = list.maxCount();
    const int last = list.lastIndex(u"ComponentName");
    for (int index = 1;; ++index) {
        const Text name = list.entry(u"ComponentName", index);
        if (walk == ListWalk::UpToMaxCount) {
            if (name.empty() && (index > maxCount || index > last))
                return;
            visit(index, name);
            continue;
        }
        visit(index, name);
        if (name.empty() && (index + 1 > maxCount || index >= last))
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
