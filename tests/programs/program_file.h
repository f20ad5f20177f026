// What a test program says about itself in its comments (README.md).
#pragma once

#include <set>
#include <string>
#include <vector>

namespace test {

struct ProgramFile {
    std::vector<std::string> flags;
    std::vector<std::string> symbols; ///< NAME=ADDRESS
    std::string cycles = "1";
    std::vector<std::string> assignments;
    std::vector<std::string> expectations;
    std::set<std::string> messages; ///< as messageText gives them
    bool hasErrors = false;
};

ProgramFile parseProgramFile(const std::string& text);

/// "line 12: error 4448"
std::string messageText(int line, const std::string& severity, const std::string& number);

} // namespace test
