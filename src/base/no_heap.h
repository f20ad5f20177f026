// The exception for exhausted memory and exhausted tables. The outer levels catch std::bad_alloc and log it.
#pragma once

#include <cstdint>
#include <new>
#include <string_view>

class RGErrorNoHeap : public std::bad_alloc {
public:
    /// Keeps the name without its folders, cut to 31 characters.
    RGErrorNoHeap(std::string_view sourcePath, int32_t line) : line_(line)
    {
        sourcePath.substr(sourcePath.find_last_of("/\\:") + 1).copy(fileName_, sizeof fileName_ - 1);
    }

    const char* fileName() const { return fileName_; }
    int32_t line() const { return line_; }

private:
    char fileName_[32] = {};
    int32_t line_;
};
