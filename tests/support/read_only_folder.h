// A folder that cannot be written while the test runs, as a user meets one: by its mode for an ordinary user, and for
// the administrator, whom the mode does not stop, by a read-only mount of the folder over itself.
#pragma once

#include <filesystem>

namespace test {

class ReadOnlyFolder {
public:
    /// Nothing in the folder may be open for writing meanwhile.
    explicit ReadOnlyFolder(const std::filesystem::path& folder);
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    ~ReadOnlyFolder();

    /// False where the system lets no such mount be made; the test then cannot be run.
    bool isReadOnly() const { return isReadOnly_; }

private:
    std::filesystem::path folder_;
    bool isMounted_ = false;
    bool isReadOnly_ = false;
};

} // namespace test
