// A temporary folder that holds the home, and the projects, of one benchmark.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <system_error>

class ScratchHome {
public:
    ScratchHome() : folder_(std::filesystem::temp_directory_path() / "mrv-bench-XXXXXX")
    {
        if (!mkdtemp(folder_.data()))
            throw std::system_error(errno, std::generic_category(), folder_);
        setenv("TARVO_HOME", (folder_ + "/home").c_str(), 1);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;
    ~ScratchHome() { std::filesystem::remove_all(folder_); }

    std::string projectFolder() const { return folder_ + "/project"; }

private:
    std::string folder_;
};
