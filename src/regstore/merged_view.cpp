#include "regstore/merged_view.h"

#include "host/ascii.h"

#include <algorithm>
#include <utility>

namespace regstore {
namespace {

enum class Case { Counts, Ignored };
enum class Winner { Real, Copy };

/// Reads every record of a key, with more room for as long as one does not fit. A failure ends the reading.
template <typename Record, typename ReadRecord>
std::vector<Record> readAll(ReadRecord readRecord)
{
    std::vector<Record> records;
    for (DWORD room = 256;;) {
        Record record{};
        const LSTATUS status = readRecord(static_cast<DWORD>(records.size()), room, record);
        if (status == ERROR_MORE_DATA)
            room *= 2;
        else if (status == ERROR_SUCCESS)
            records.push_back(std::move(record));
        else
            return records;
    }
}

std::vector<SubKeyRecord> subKeysOf(HKEY key)
{
    return readAll<SubKeyRecord>([&](DWORD index, DWORD length, SubKeyRecord& record) {
        record.name.resize(length);
        const LSTATUS status =
            RegEnumKeyExA(key, index, record.name.data(), &length, nullptr, nullptr, nullptr, &record.written);
        record.name.resize(length);
        return status;
    });
}

std::vector<ValueRecord> valuesOf(HKEY key)
{
    return readAll<ValueRecord>([&](DWORD index, DWORD room, ValueRecord& record) {
        DWORD length = room;
        DWORD size = room;
        record.name.resize(length);
        record.data.resize(size);
        const LSTATUS status =
            RegEnumValueA(key, index, record.name.data(), &length, nullptr, &record.type, record.data.data(), &size);
        record.name.resize(length);
        record.data.resize(size);
        return status;
    });
}

/// A name that both keys have stands at the real key's position.
template <typename Record>
std::vector<Record> merged(std::vector<Record> real, const std::vector<Record>& copy, Case letterCase, Winner winner)
{
    for (const Record& record : copy) {
        const auto twin = std::ranges::find_if(real, [&](const Record& other) {
            return letterCase == Case::Counts ? other.name == record.name
                                              : host::equalsIgnoringCase(other.name, record.name);
        });
        if (twin == real.end())
            real.push_back(record);
        else if (winner == Winner::Copy)
            *twin = record;
    }
    return real;
}

/// Cuts a name that does not fit and gives the length that was copied. There is room for the terminator.
DWORD copyName(const std::string& name, char* buffer, DWORD room)
{
    std::fill_n(buffer, room, '\0');
    return static_cast<DWORD>(name.copy(buffer, room - 1));
}

LSTATUS queryInfoOf(HKEY key, const KeyInfo& info)
{
    return RegQueryInfoKeyA(key, info.keyClass, info.classLength, nullptr, info.subKeys, info.longestSubKey,
                            info.longestClass, info.values, info.longestValueName, info.longestData,
                            info.descriptorSize, info.written);
}

struct Lengths {
    DWORD subKey = 0;
    DWORD valueName = 0;
    DWORD data = 0;

    KeyInfo asInfo(DWORD* descriptorSize, FILETIME* written)
    {
        return {.longestSubKey = &subKey,
                .longestValueName = &valueName,
                .longestData = &data,
                .descriptorSize = descriptorSize,
                .written = written};
    }
};

void give(DWORD* target, size_t value)
{
    if (target)
        *target = static_cast<DWORD>(value);
}

} // namespace

host::RegistryKey MergedView::copyOf(HKEY key) const
{
    host::RegistryKey copy;
    if (environment_.IsVirtualStoreActive())
        store_.OpenVirtualKeyEx(key, "", 0, KEY_READ, copy.out());
    return copy;
}

template <typename Record, typename MakeList>
std::optional<Record> MergedView::recordAt(std::map<HKEY, std::vector<Record>>& lists, HKEY key, DWORD index,
                                           MakeList makeList)
{
    const std::scoped_lock lock(mutex_);
    auto list = lists.find(key);
    if (list == lists.end())
        list = lists.emplace(key, makeList()).first;
    if (index < list->second.size())
        return list->second[index];
    lists.erase(list);
    return std::nullopt;
}

LSTATUS MergedView::enumKey(HKEY key, DWORD index, char* name, DWORD room)
{
    const host::RegistryKey copy = copyOf(key);
    if (!copy || !name)
        return RegEnumKeyA(key, index, name, room);
    const std::optional<SubKeyRecord> record = recordAt(subKeyLists_, key, index, [&] {
        return merged(subKeysOf(key), subKeysOf(copy.handle()), Case::Counts, Winner::Real);
    });
    if (!record)
        return ERROR_NO_MORE_ITEMS;
    if (room == 0)
        return ERROR_MORE_DATA;
    copyName(record->name, name, room);
    return ERROR_SUCCESS;
}

LSTATUS MergedView::enumKeyEx(HKEY key, DWORD index, char* name, DWORD* length, char* keyClass, DWORD* classLength,
                              FILETIME* written)
{
    const host::RegistryKey copy = copyOf(key);
    if (!copy || !name || !length)
        return RegEnumKeyExA(key, index, name, length, nullptr, keyClass, classLength, written);
    const std::optional<SubKeyRecord> record = recordAt(subKeyListsEx_, key, index, [&] {
        return merged(subKeysOf(key), subKeysOf(copy.handle()), Case::Ignored, Winner::Real);
    });
    if (!record)
        return ERROR_NO_MORE_ITEMS;
    if (*length == 0)
        return ERROR_MORE_DATA;
    *length = copyName(record->name, name, *length);
    if (written)
        *written = record->written;
    return ERROR_SUCCESS;
}

LSTATUS MergedView::enumValue(HKEY key, DWORD index, char* name, DWORD* length, DWORD* type, void* data, DWORD* size)
{
    const host::RegistryKey copy = copyOf(key);
    if (!copy)
        return RegEnumValueA(key, index, name, length, nullptr, type, data, size);
    const std::optional<ValueRecord> record = recordAt(valueLists_, key, index, [&] {
        return merged(valuesOf(key), valuesOf(copy.handle()), Case::Ignored, Winner::Copy);
    });
    if (!record)
        return ERROR_NO_MORE_ITEMS;

    if (name && length) {
        if (*length == 0)
            return ERROR_MORE_DATA;
        if (copyName(record->name, name, *length) == record->name.size())
            give(length, record->name.size());
    }
    give(type, record->type);
    const bool wantsData = data && size;
    const bool fits = wantsData && record->data.size() <= *size;
    give(size, record->data.size());
    if (fits)
        record->data.copy(static_cast<char*>(data), record->data.size());
    return wantsData && !fits ? ERROR_MORE_DATA : ERROR_SUCCESS;
}

LSTATUS MergedView::queryInfo(HKEY key, const KeyInfo& info) const
{
    const host::RegistryKey copy = copyOf(key);
    if (!copy)
        return queryInfoOf(key, info);

    Lengths ofReal;
    Lengths ofCopy;
    const bool realAnswered = host::RegistryKey::open(key, "") &&
                              queryInfoOf(key, ofReal.asInfo(info.descriptorSize, info.written)) == ERROR_SUCCESS;
    queryInfoOf(copy.handle(),
                realAnswered ? ofCopy.asInfo(nullptr, nullptr) : ofCopy.asInfo(info.descriptorSize, info.written));
    give(info.longestSubKey, std::max(ofReal.subKey, ofCopy.subKey));
    give(info.longestValueName, std::max(ofReal.valueName, ofCopy.valueName));
    give(info.longestData, std::max(ofReal.data, ofCopy.data));
    give(info.subKeys, merged(subKeysOf(key), subKeysOf(copy.handle()), Case::Counts, Winner::Real).size());
    give(info.values, merged(valuesOf(key), valuesOf(copy.handle()), Case::Counts, Winner::Real).size());
    return ERROR_SUCCESS;
}

void MergedView::DropKeyLists(HKEY key)
{
    const std::scoped_lock lock(mutex_);
    subKeyLists_.erase(key);
    subKeyListsEx_.erase(key);
    valueLists_.erase(key);
}

} // namespace regstore
