// A registry key that is reached through the registry service, and so through the user's virtual store.
#pragma once

#include "host/registry/types.h"

#include <optional>
#include <string>
#include <utility>

namespace workbench {

/// Closes itself. One that could not be opened reads nothing and writes nothing.
class ServiceKey {
public:
    static ServiceKey open(HKEY parent, const std::string& subKey, REGSAM access = KEY_READ);
    static ServiceKey create(HKEY parent, const std::string& subKey, REGSAM access = KEY_READ | KEY_WRITE);

    ServiceKey() = default;
    ServiceKey(ServiceKey&& other) noexcept : handle_(std::exchange(other.handle_, 0)), status_(other.status_) {}
    ~ServiceKey();

    explicit operator bool() const { return handle_ != 0; }
    HKEY handle() const { return handle_; }
    /// Why it could not be opened.
    LSTATUS status() const { return status_; }

    std::optional<std::string> text(const std::string& name) const;
    /// Whatever the type of the value.
    std::optional<int32_t> number(const std::string& name) const;
    bool setText(const std::string& name, const std::string& text) const;
    bool setNumber(const std::string& name, int32_t number) const;
    bool deleteValue(const std::string& name) const;

private:
    HKEY handle_ = 0;
    LSTATUS status_ = ERROR_SUCCESS;
};

} // namespace workbench

/// Deletes a key with all that lies below it.
LSTATUS DeleteRegistryTree(HKEY parent, const std::string& subKey);
