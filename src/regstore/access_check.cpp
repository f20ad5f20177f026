#include "regstore/access_check.h"

#include "host/ascii.h"
#include "host/registry/security.h"

namespace regstore {
namespace {

/// The two views and the wish for all that is allowed are asked for in the mask, but no entry grants them.
constexpr REGSAM kNoRights = KEY_WOW64_64KEY | KEY_WOW64_32KEY | MAXIMUM_ALLOWED;

/// Whether an entry names the user, Users, the engineers, or Administrators for an administrator who is not elevated.
bool namesCaller(const Environment& environment, const host::AccessEntry& entry)
{
    const auto names = [&](std::string_view sid) { return host::equalsIgnoringCase(entry.sid, sid); };
    const std::optional<std::string>& engineers = environment.GetEngineerGroupSidText();
    const bool administratorsCount =
        environment.GetElevationState() != Elevation::Elevated && environment.IsAdministratorsMember();
    return names(environment.GetUserSidText()) || names(host::kUsersSid) || (engineers && names(*engineers)) ||
           (administratorsCount && names(host::kAdministratorsSid));
}

// One allow entry must grant every right asked for. A right that an earlier deny entry takes away is not granted by
// a later allow entry, as the registry itself decides when the key is opened; otherwise the forecast would promise a
// key that the open then refuses, and no write would ever reach the store.
AccessForecast forecastFrom(const host::AccessList& list, const Environment& environment, REGSAM rights)
{
    if (!list.entries)
        return {Access::Granted, KEY_ALL_ACCESS};
    REGSAM granted = 0;
    REGSAM denied = 0;
    for (const host::AccessEntry& entry : *list.entries) {
        if (!namesCaller(environment, entry))
            continue;
        if (entry.type == host::AccessEntry::Type::Deny) {
            denied |= entry.mask;
            continue;
        }
        if (entry.type != host::AccessEntry::Type::Allow)
            continue;
        const REGSAM allowed = entry.mask & ~denied;
        granted |= allowed;
        if ((allowed & rights) == rights)
            return {Access::Granted, granted};
    }
    return {Access::Refused, granted};
}

} // namespace

AccessForecast CheckKeyAccess(const Environment& environment, HKEY key, std::string_view subKey, REGSAM rights)
{
    const std::optional<std::string> name = KeyNames(environment).GetObjectName(key, subKey);
    if (!name)
        return {Access::UnknownRoot};
    auto* query = environment.advapi32().getFunction<decltype(GetNamedSecurityInfoA)>("GetNamedSecurityInfoA");
    if (!query)
        return {Access::NoSecurityInformation};

    host::AccessList list;
    switch (query(name->c_str(), &list)) {
    case ERROR_SUCCESS: return forecastFrom(list, environment, rights & ~kNoRights);
    case ERROR_FILE_NOT_FOUND: return {Access::NoSuchKey};
    default: return {Access::NoSecurityInformation};
    }
}

} // namespace regstore
