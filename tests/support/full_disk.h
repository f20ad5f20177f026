// A disk that fills up under the projects of the process that runs the test: while it is full, every write of the
// project store to a file in the folder fails as on a full disk and changes nothing, and every other write goes on.
#pragma once

#include <filesystem>

namespace test {

class FullDisk {
public:
    /// Comes before the project's store is opened, whose files it then sees; the disk is not full yet.
    FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    ~FullDisk();

    void fill(const std::filesystem::path& folder);
    void makeRoom();
};

} // namespace test
