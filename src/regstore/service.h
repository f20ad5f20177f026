// The service behind the exports. The library makes one on first use; identity and switches are read then.
#pragma once

#include "regstore/merged_view.h"

class CregstoreApp {
public:
    const regstore::Environment environment;
    const regstore::VirtualStore store{environment};
    regstore::MergedView merged{environment, store};

    LSTATUS closeKey(HKEY key)
    {
        const LSTATUS status = RegCloseKey(key);
        merged.DropKeyLists(key);
        return status;
    }

    LSTATUS deleteKey(HKEY key, const char* subKey)
    {
        merged.DropKeyLists(key);
        return store.deleteKey(key, subKey);
    }
};
