// An open key that closes itself, with the usual reads and writes. Texts are in the application code page.
#pragma once

#include "host/registry/registry.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

class RegistryKey {
public:
    static RegistryKey open(HKEY parent, const std::string& subKey, REGSAM access = KEY_READ);
    static RegistryKey create(HKEY parent, const std::string& subKey, REGSAM access = KEY_ALL_ACCESS);

    RegistryKey() = default;
    RegistryKey(RegistryKey&& other) noexcept : handle_(std::exchange(other.handle_, 0)), status_(other.status_) {}
    ~RegistryKey();

    RegistryKey& operator=(RegistryKey other) noexcept
    {
        std::swap(handle_, other.handle_);
        status_ = other.status_;
        return *this;
    }

    explicit operator bool() const { return handle_ != 0; }
    HKEY handle() const { return handle_; }

    /// Why open or create failed.
    LSTATUS status() const { return status_; }

    /// The argument for a function that opens a key. Closes the present one.
    HKEY* out();

    /// Up to the first terminator. The name "" is the default value.
    std::optional<std::string> text(const std::string& name) const;
    std::optional<DWORD> number(const std::string& name) const;
    LSTATUS setText(const std::string& name, const std::string& text) const;
    LSTATUS setNumber(const std::string& name, DWORD number) const;

    std::vector<std::string> subKeyNames() const;

private:
    HKEY handle_ = 0;
    LSTATUS status_ = ERROR_SUCCESS;
};

/// Why the latest registry call of this thread that failed with ERROR_REGISTRY_IO_FAILED failed: the registry's file,
/// and what is wrong with it, such as a full disk. Taken once; empty when there was no such call since.
std::string takeRegistryFailure();

/// Why the registry cannot be used at all, which every call then answers with ERROR_REGISTRY_IO_FAILED, in the same
/// form. Empty when it can be read.
std::string registryProblem();

/// Deletes a key with all that lies below it.
LSTATUS deleteRegistryTree(HKEY parent, const std::string& subKey);

} // namespace host
