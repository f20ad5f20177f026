#include "regstore/environment.h"

#include "host/registry/registry_key.h"
#include "host/registry/security.h"

namespace regstore {
namespace {

constexpr const char* kSwitchKey = R"(SOFTWARE\VANDRELL\TARVO\KXREGSX)";
constexpr const char* kEngineerGroup = "Vandrell Norvo Engineer";

std::optional<std::string> GetAccountSidText(const host::Identity& identity, const std::string& account)
{
    const auto found = identity.accounts.find(account);
    return found == identity.accounts.end() ? std::nullopt : std::optional(found->second);
}

Elevation elevationOf(const host::Identity& identity)
{
    switch (identity.elevation) {
    case host::ElevationType::Default:
        return identity.isMemberOf(host::kAdministratorsSid) ? Elevation::Elevated : Elevation::NotElevated;
    case host::ElevationType::Full: return Elevation::Elevated;
    case host::ElevationType::Limited: return Elevation::NotElevated;
    }
    return Elevation::Undetermined;
}

bool probeWow64()
{
    DllLoadLibrary kernel32("kernel32");
    auto* probe = kernel32.getFunction<decltype(IsWow64Process)>("IsWow64Process");
    return probe && probe();
}

DWORD readSwitch(const std::string& name)
{
    const auto key = host::RegistryKey::open(HKEY_LOCAL_MACHINE, kSwitchKey, KEY_QUERY_VALUE);
    if (const std::optional<DWORD> value = key.number(name))
        return *value;
    return key.number(name + "_MM").value_or(0);
}

} // namespace

Environment::Environment()
{
    const host::Identity identity = host::currentIdentity();
    engineerGroupSid_ = GetAccountSidText(identity, kEngineerGroup);
    userSid_ = identity.userSid;
    isAdministrator_ = identity.isMemberOf(host::kAdministratorsSid);
    elevation_ = elevationOf(identity);
    isWow64_ = probeWow64();
    isServiceEnabled_ = readSwitch("ServerEnabled") == 1;
    isVirtualizationEnabled_ = isServiceEnabled_ && readSwitch("VirtualizationEnabled") != 0;
}

} // namespace regstore
