// A machine key and its copy in the store, enumerated as one key. Callers walk by index, one call at a time, so the
// merged list is a snapshot: made at the first call, and kept until the walk runs past its end, the handle is closed
// or a sub-key is deleted through it.
#pragma once

#include "host/registry/registry_key.h"
#include "regstore/virtual_store.h"

namespace regstore {

struct SubKeyRecord {
    std::string name;
    FILETIME written;
};

struct ValueRecord {
    std::string name;
    DWORD type;
    std::string data;
};

/// The first tells names apart that differ only in case; the other two do not.
using CSubKeyList = std::vector<SubKeyRecord>;
using CSubKeyListEx = std::vector<SubKeyRecord>;
using CValueList = std::vector<ValueRecord>;

/// Where the figures of a key go. Each may be null.
struct KeyInfo {
    char* keyClass;
    DWORD* classLength;
    DWORD* subKeys;
    DWORD* longestSubKey;
    DWORD* longestClass;
    DWORD* values;
    DWORD* longestValueName;
    DWORD* longestData;
    DWORD* descriptorSize;
    FILETIME* written;
};

class MergedView {
public:
    MergedView(const Environment& environment, const VirtualStore& store) : environment_(environment), store_(store) {}

    LSTATUS enumKey(HKEY key, DWORD index, char* name, DWORD room);
    LSTATUS enumKeyEx(HKEY key, DWORD index, char* name, DWORD* length, char* keyClass, DWORD* classLength,
                      FILETIME* written);
    LSTATUS enumValue(HKEY key, DWORD index, char* name, DWORD* length, DWORD* type, void* data, DWORD* size);
    LSTATUS queryInfo(HKEY key, const KeyInfo& info) const;

    void DropKeyLists(HKEY key);

private:
    /// Not open unless the store is active and holds a copy of the key.
    host::RegistryKey copyOf(HKEY key) const;

    /// Nothing, and the list is dropped, when the index is past its end.
    template <typename Record, typename MakeList>
    std::optional<Record> recordAt(std::map<HKEY, std::vector<Record>>& lists, HKEY key, DWORD index,
                                   MakeList makeList);

    const Environment& environment_;
    const VirtualStore& store_;
    std::mutex mutex_;
    std::map<HKEY, CSubKeyList> subKeyLists_;
    std::map<HKEY, CSubKeyListEx> subKeyListsEx_;
    std::map<HKEY, CValueList> valueLists_;
};

} // namespace regstore
