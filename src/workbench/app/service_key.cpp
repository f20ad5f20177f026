/*
 * Wraps the registry service's calls in a key object that owns its handle, and deletes whole key
 * trees with it. Opening or creating a key records the status in the object instead of throwing,
 * so a caller tests the key or its status. Reads give an empty optional on failure and writes give
 * false.
 */
#include "workbench/app/service_key.h"

#include "regstore/regstore.h"

namespace workbench {

ServiceKey ServiceKey::open(HKEY parent, const std::string& subKey, REGSAM access)
{
    ServiceKey key;
    key.status_ = _KXRegOpenKeyEx(parent, subKey.c_str(), 0, access, &key.handle_);
    return key;
}

ServiceKey ServiceKey::create(HKEY parent, const std::string& subKey, REGSAM access)
{
    ServiceKey key;
    key.status_ = _KXRegCreateKeyEx(parent, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                    &key.handle_, nullptr);
    return key;
}

ServiceKey::~ServiceKey()
{
    if (handle_)
        _KXRegCloseKey(handle_);
}

std::optional<std::string> ServiceKey::text(const std::string& name) const
{
    // The first query asks just for the size, the second fetches that many bytes. Should the
    // second fail, the text counts as absent.
    DWORD size = 0;
    if (_KXRegQueryValueEx(handle_, name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::string buffer(size, '\0');
    if (_KXRegQueryValueEx(handle_, name.c_str(), nullptr, nullptr, buffer.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The stored size normally includes the terminating zero: "abc" takes 4 bytes and is cut back
    // to 3 characters here. Data without a zero is returned whole.
    return buffer.substr(0, buffer.find('\0'));
}

std::optional<int32_t> ServiceKey::number(const std::string& name) const
{
    int32_t number = 0;
    DWORD size = sizeof number;
    if (_KXRegQueryValueEx(handle_, name.c_str(), nullptr, nullptr, &number, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // A shorter value, say of 2 bytes, would fill the number only in part, so it counts as absent.
    return size == sizeof number ? std::optional(number) : std::nullopt;
}

bool ServiceKey::setText(const std::string& name, const std::string& text) const
{
    // The terminating zero is stored too, so "abc" is written as 4 bytes.
    const auto size = static_cast<DWORD>(text.size() + 1);
    return _KXRegSetValueEx(handle_, name.c_str(), 0, REG_SZ, text.c_str(), size) == ERROR_SUCCESS;
}

bool ServiceKey::setNumber(const std::string& name, int32_t number) const
{
    return _KXRegSetValueEx(handle_, name.c_str(), 0, REG_DWORD, &number, sizeof number) == ERROR_SUCCESS;
}

bool ServiceKey::deleteValue(const std::string& name) const
{
    return _KXRegDeleteValue(handle_, name.c_str()) == ERROR_SUCCESS;
}

} // namespace workbench

LSTATUS DeleteRegistryTree(HKEY parent, const std::string& subKey)
{
    constexpr DWORD kNameRoom = 256;
    // An empty name would open the parent itself, and the loop would then delete the parent's
    // other subkeys.
    if (subKey.empty())
        return ERROR_BADKEY;
    const auto key = workbench::ServiceKey::open(parent, subKey, KEY_DELETE | KEY_ENUMERATE_SUB_KEYS);
    LSTATUS status = key.status();
    while (status == ERROR_SUCCESS) {
        char child[kNameRoom];
        DWORD length = kNameRoom;
        // The index stays 0 because each pass deletes the child it found and the next one moves
        // up. With children B and C, the passes find B, then C, then nothing, and only then is the
        // emptied key itself deleted.
        status = _KXRegEnumKeyEx(key.handle(), 0, child, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            return _KXRegDeleteKey(parent, subKey.c_str());
        // The first failure ends the loop and is returned; children deleted before it stay
        // deleted.
        if (status == ERROR_SUCCESS)
            status = DeleteRegistryTree(key.handle(), child);
    }
    return status;
}
