// A library that is loaded on first use, with the addresses of its functions.
#pragma once

#include "host/modules.h"

#include <map>
#include <mutex>
#include <string>

class DllLoadLibrary {
public:
    explicit DllLoadLibrary(const char* fileName) : fileName_(fileName ? fileName : "") {}

    /// Null when the library or the function is missing. Neither is looked for twice.
    template <typename Function>
    Function* getFunction(const std::string& name)
    {
        return reinterpret_cast<Function*>(getAddress(name));
    }

private:
    void* getAddress(const std::string& name);

    std::mutex mutex_;
    std::string fileName_;
    host::Module module_;
    std::map<std::string, void*> addresses_;
};
