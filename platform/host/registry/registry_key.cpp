#include "host/registry/registry_key.h"

#include "host/registry/operation.h"

namespace host {

RegistryKey RegistryKey::open(HKEY parent, const std::string& subKey, REGSAM access)
{
    RegistryKey key;
    key.status_ = RegOpenKeyExA(parent, subKey.c_str(), 0, access, &key.handle_);
    return key;
}

RegistryKey RegistryKey::create(HKEY parent, const std::string& subKey, REGSAM access)
{
    RegistryKey key;
    key.status_ = RegCreateKeyExA(parent, subKey.c_str(), 0, nullptr, 0, access, nullptr, &key.handle_, nullptr);
    return key;
}

RegistryKey::~RegistryKey()
{
    if (handle_)
        RegCloseKey(handle_);
}

HKEY* RegistryKey::out()
{
    *this = {};
    return &handle_;
}

std::optional<std::string> RegistryKey::text(const std::string& name) const
{
    std::string text;
    DWORD size = 0;
    LSTATUS status = ERROR_MORE_DATA;
    while (status == ERROR_MORE_DATA) {
        text.resize(size);
        status = RegQueryValueExA(handle_, name.c_str(), nullptr, nullptr, text.data(), &size);
    }
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return text.substr(0, std::min<size_t>(size, text.find('\0')));
}

std::optional<DWORD> RegistryKey::number(const std::string& name) const
{
    DWORD number = 0;
    DWORD size = sizeof number;
    if (RegQueryValueExA(handle_, name.c_str(), nullptr, nullptr, &number, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return number;
}

LSTATUS RegistryKey::setText(const std::string& name, const std::string& text) const
{
    return RegSetValueExA(handle_, name.c_str(), 0, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

LSTATUS RegistryKey::setNumber(const std::string& name, DWORD number) const
{
    return RegSetValueExA(handle_, name.c_str(), 0, REG_DWORD, &number, sizeof number);
}

std::vector<std::string> RegistryKey::subKeyNames() const
{
    std::vector<std::string> names;
    std::vector<char> name(64);
    for (;;) {
        const LSTATUS status =
            RegEnumKeyA(handle_, static_cast<DWORD>(names.size()), name.data(), static_cast<DWORD>(name.size()));
        if (status == ERROR_MORE_DATA)
            name.resize(name.size() * 2);
        else if (status == ERROR_SUCCESS)
            names.emplace_back(name.data());
        else
            return names;
    }
}

LSTATUS deleteRegistryTree(HKEY parent, const std::string& subKey)
{
    const RegistryKey key = RegistryKey::open(parent, subKey);
    for (const std::string& child : key.subKeyNames()) {
        if (const LSTATUS status = deleteRegistryTree(key.handle(), child))
            return status;
    }
    return RegDeleteKeyA(parent, subKey.c_str());
}

std::string takeRegistryFailure()
{
    return registry::Operation::takeFailure();
}

std::string registryProblem()
{
    return registry::Operation::problem();
}

} // namespace host
