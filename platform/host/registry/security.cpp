#include "host/registry/security.h"

#include "host/ascii.h"

#include <fmt/core.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <sstream>
#include <utility>

namespace host {
namespace {

constexpr const char* kNoList = "*";

struct Replacement {
    std::mutex mutex;
    std::optional<Identity> identity;
};

Replacement& replacement()
{
    static auto* replacement = new Replacement;
    return *replacement;
}

Account accountOfEnvironment()
{
    const char* value = std::getenv("TARVO_ACCOUNT");
    const std::string_view name = value ? value : "";
    if (name == "user")
        return Account::User;
    return name == "limited" ? Account::Limited : Account::Administrator;
}

} // namespace

bool Identity::isMemberOf(const std::string& groupSid) const
{
    if (elevation == ElevationType::Limited && equalsIgnoringCase(groupSid, kAdministratorsSid))
        return false;
    return std::ranges::any_of(groupSids, [&](const std::string& sid) { return equalsIgnoringCase(sid, groupSid); });
}

Identity identityOf(Account account)
{
    Identity identity{.userSid = fmt::format("S-1-22-1-{}", getuid()),
                      .groupSids = {kUsersSid},
                      .accounts = {{"Administrators", kAdministratorsSid}, {"Users", kUsersSid}}};
    if (account != Account::User) {
        identity.groupSids.emplace_back(kAdministratorsSid);
        identity.elevation = account == Account::Limited ? ElevationType::Limited : ElevationType::Full;
    }
    return identity;
}

Identity currentIdentity()
{
    const std::scoped_lock lock(replacement().mutex);
    return replacement().identity ? *replacement().identity : identityOf(accountOfEnvironment());
}

std::optional<Identity> replaceIdentity(std::optional<Identity> identity)
{
    const std::scoped_lock lock(replacement().mutex);
    return std::exchange(replacement().identity, std::move(identity));
}

REGSAM AccessList::rightsOf(const Identity& identity) const
{
    if (!entries)
        return KEY_ALL_ACCESS;
    REGSAM allowed = 0;
    REGSAM denied = 0;
    for (const AccessEntry& entry : *entries) {
        if (!equalsIgnoringCase(entry.sid, identity.userSid) && !identity.isMemberOf(entry.sid))
            continue;
        if (entry.type == AccessEntry::Type::Allow)
            allowed |= entry.mask & ~denied;
        else if (entry.type == AccessEntry::Type::Deny)
            denied |= entry.mask;
    }
    return allowed;
}

std::string AccessList::toDescriptor() const
{
    if (!entries)
        return kNoList;
    std::string descriptor;
    for (const AccessEntry& entry : *entries)
        descriptor +=
            fmt::format("{:X} {:X} {:X} {}\n", static_cast<int>(entry.type), entry.flags, entry.mask, entry.sid);
    return descriptor;
}

std::optional<AccessList> AccessList::fromDescriptor(const std::string& descriptor)
{
    if (descriptor == kNoList)
        return AccessList{};
    std::vector<AccessEntry> entries;
    std::istringstream words(descriptor);
    while (!(words >> std::ws).eof()) {
        uint32_t type, flags, mask;
        std::string sid;
        if (!(words >> std::hex >> type >> flags >> mask >> sid) || type > UINT8_MAX || flags > UINT8_MAX)
            return std::nullopt;
        entries.push_back({static_cast<AccessEntry::Type>(type), static_cast<uint8_t>(flags), mask, sid});
    }
    return AccessList{entries};
}

} // namespace host

BOOL IsUserAnAdmin()
{
    return host::currentIdentity().isMemberOf(host::kAdministratorsSid);
}
