// Who the process is to the registry, and what a key's access list grants. The lists are a model: what protects the
// data is the permissions of the registry's file.
#pragma once

#include "host/registry/types.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace host {

inline constexpr const char* kAdministratorsSid = "S-1-5-32-544";
inline constexpr const char* kUsersSid = "S-1-5-32-545";

enum class ElevationType { Default = 1, Full = 2, Limited = 3 };

struct Identity {
    std::string userSid;
    std::vector<std::string> groupSids;
    ElevationType elevation = ElevationType::Default;
    /// The SIDs of the machine's accounts, by name.
    std::map<std::string, std::string> accounts;

    /// A limited administrator does not count as one.
    bool isMemberOf(const std::string& groupSid) const;
};

enum class Account { Administrator, User, Limited };

Identity identityOf(Account account);

/// The owner of a home is its administrator, unless $TARVO_ACCOUNT is "user" or "limited", or it was replaced.
Identity currentIdentity();

/// Nothing returns to the environment's. Gives the previous replacement.
std::optional<Identity> replaceIdentity(std::optional<Identity> identity);

/// Makes the process the home's administrator for a scope.
class [[nodiscard]] AsAdministrator {
public:
    AsAdministrator() : previous_(replaceIdentity(identityOf(Account::Administrator))) {}
    AsAdministrator(const AsAdministrator&) = delete;
    AsAdministrator& operator=(const AsAdministrator&) = delete;
    ~AsAdministrator() { replaceIdentity(std::move(previous_)); }

private:
    std::optional<Identity> previous_;
};

/// The 32-bit view of HKLM\SOFTWARE is the default of every program, unless this switches it off.
void setDefaultView32(bool on);

struct AccessEntry {
    enum class Type : uint8_t { Allow = 0, Deny = 1 };

    Type type;
    uint8_t flags;
    REGSAM mask;
    std::string sid;
};

struct AccessList {
    /// A key without a list grants everything; an empty list grants nothing.
    std::optional<std::vector<AccessEntry>> entries;

    /// The rights of all entries that name the identity add up; a right that an earlier entry denies stays denied.
    REGSAM rightsOf(const Identity& identity) const;

    /// "*" without a list, else a line "type flags mask SID" per entry, the numbers in hexadecimal.
    std::string toDescriptor() const;
    static std::optional<AccessList> fromDescriptor(const std::string& descriptor);
};

} // namespace host

extern "C" {

BOOL IsUserAnAdmin();

/// Whether the 32-bit view is the default.
BOOL IsWow64Process();

/// The access list of "MACHINE\...", "CURRENT_USER\...", "CLASSES_ROOT\..." and so on, in the default view.
LSTATUS GetNamedSecurityInfoA(const char* objectName, host::AccessList* list);

/// The physical path of a key, "\REGISTRY\MACHINE\..." or "\REGISTRY\USER\<sid>\...", also after its deletion.
LSTATUS ZwQueryKey(HKEY key, std::u16string* name);

} // extern "C"
