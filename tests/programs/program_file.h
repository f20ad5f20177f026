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

/// `file` is the name of the file in the project's sources, which its messages carry.
ProgramFile parseProgramFile(const std::string& text, const std::string& file);
/// Takes in the messages of a source that a make file compiles, and its headers.
void mergeProgramFile(ProgramFile& program, const ProgramFile& source);

/// "pump.mrv line 12: error 4448"
std::string messageText(const std::string& file, int line, const std::string& severity, const std::string& number);

} // namespace test
