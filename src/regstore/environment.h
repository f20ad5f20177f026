// What the service learns once about its process: the user, the elevation, the default view and the two switches.
#pragma once

#include "regstore/dll_load_library.h"

#include <optional>

namespace regstore {

enum class Elevation { Undetermined = -1, NotElevated = 0, Elevated = 1 };

class Environment {
public:
    Environment();

    const std::string& GetUserSidText() const { return userSid_; }
    const std::optional<std::string>& GetEngineerGroupSidText() const { return engineerGroupSid_; }
    bool IsAdministratorsMember() const { return isAdministrator_; }
    Elevation GetElevationState() const { return elevation_; }
    bool IsWow64() const { return isWow64_; }

    bool IsServiceEnabled() const { return isServiceEnabled_; }
    bool IsVirtualizationEnabled() const { return isVirtualizationEnabled_; }
    bool IsVirtualStoreActive() const { return elevation_ != Elevation::Elevated && isVirtualizationEnabled_; }

    DllLoadLibrary& advapi32() const { return advapi32_; }
    DllLoadLibrary& ntdll() const { return ntdll_; }

private:
    std::string userSid_;
    std::optional<std::string> engineerGroupSid_;
    bool isAdministrator_;
    Elevation elevation_;
    bool isWow64_;
    bool isServiceEnabled_;
    bool isVirtualizationEnabled_;
    mutable DllLoadLibrary advapi32_{"advapi32.dll"};
    mutable DllLoadLibrary ntdll_{"ntdll.dll"};
};

} // namespace regstore
