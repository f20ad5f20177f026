// Compiles and runs the programs that the command line names, and compares with what they expect (README.md).
#include "controller/address_text.h"
#include "host/files.h"
#include "programs/program_file.h"
#include "support/child_process.h"
#include "support/test_home.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

struct Variant {
    const char* name;
    Words flags;
};

const Variant kVariants[] = {
    {"Optimized", {}},
    {"Plain", {"--no-optimize"}},
    {"OptimizedWithDebugInfo", {"--debug-info"}},
    {"PlainWithDebugInfo", {"--no-optimize", "--debug-info"}},
};

void PrintTo(const Variant& variant, std::ostream* out)
{
    *out << variant.name;
}

constexpr const char* kBlockFailed = "5423";
const std::regex kMessage(R"(sources/([^:]+)(?::(\d+):\d+)?: (error|warning) ?(\d*): .*)");

/// Each with the line that reported it.
std::map<std::string, std::string> reportedMessages(const std::string& output)
{
    std::map<std::string, std::string> messages;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, kMessage) && match[4] != kBlockFailed)
            messages[test::messageText(match[1], match[2].matched ? std::stoi(match[2]) : 0, match[3], match[4])] =
                line;
    }
    return messages;
}

/// A message at a place in the source says nothing new the second time.
Words repeatedMessages(const std::string& output)
{
    std::set<std::string> seen;
    Words repeated;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, kMessage) && match[2].matched && !seen.insert(line).second)
            repeated.push_back(line);
    }
    return repeated;
}

/// A make file compiles the sources that lie beside it.
Words sourcesOf(const fs::path& file)
{
    Words sources;
    if (file.extension() == ".inp") {
        for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path())) {
            if (entry.path().extension() == ".mrv")
                sources.push_back(entry.path());
        }
    }
    std::ranges::sort(sources);
    return sources;
}

test::ProgramFile readProgramFile(const fs::path& file)
{
    const std::optional<std::string> text = host::readFile(file);
    if (!text)
        ADD_FAILURE() << file << " cannot be read";
    return test::parseProgramFile(text.value_or(""), file.filename());
}

class Trial {
public:
    Trial(const fs::path& file, fs::path project)
        : file_(file), sources_(sourcesOf(file)), program_(readProgramFile(file)), project_(std::move(project))
    {
        for (const std::string& source : sources_)
            test::mergeProgramFile(program_, readProgramFile(source));
    }

    void run(const Variant& variant)
    {
        ASSERT_FALSE(program_.expectations.empty() && program_.messages.empty()) << "the file expects nothing";
        ASSERT_NO_FATAL_FAILURE(makeProject());
        ASSERT_NO_FATAL_FAILURE(compile(variant));
        if (!program_.expectations.empty())
            compareValues();
    }

private:
    test::ProgramResult tarvo(const char* command, std::initializer_list<Words> arguments = {}) const
    {
        Words words{"tarvo", command, project_};
        for (const Words& group : arguments)
            words.insert(words.end(), group.begin(), group.end());
        return test::runProgram(words);
    }

    static testing::AssertionResult succeeded(const test::ProgramResult& result)
    {
        return testing::AssertionResult(result.status == 0) << "status " << result.status << ": " << result.err;
    }

    void makeProject() const
    {
        ASSERT_TRUE(succeeded(tarvo("new")));
        ASSERT_TRUE(succeeded(tarvo("import", {{file_}, sources_})));
        for (const std::string& symbol : program_.symbols) {
            const size_t equals = symbol.rfind('=');
            ASSERT_TRUE(succeeded(tarvo("symbol", {{symbol.substr(0, equals), symbol.substr(equals + 1)}})));
        }
    }

    void compile(const Variant& variant) const
    {
        const test::ProgramResult result = tarvo("compile", {{file_.stem()}, variant.flags, program_.flags});
        std::map<std::string, std::string> reported = reportedMessages(result.err);
        for (const std::string& message : program_.messages) {
            if (!reported.erase(message))
                ADD_FAILURE() << "not reported: " << message;
        }
        for (const auto& [message, line] : reported)
            ADD_FAILURE() << "not expected: " << line;
        for (const std::string& line : repeatedMessages(result.err))
            ADD_FAILURE() << "reported twice: " << line;
        ASSERT_EQ(result.status, program_.hasErrors ? 1 : 0) << result.err;
    }

    void compareValues() const
    {
        Words options{"--cycles", program_.cycles};
        for (const std::string& assignment : program_.assignments)
            options.insert(options.end(), {"--set", assignment});
        Words expectedLines;
        for (const std::string& expectation : program_.expectations) {
            const auto [address, value] = controller::parseAssignment(expectation);
            options.insert(options.end(), {"--print", addressText(address)});
            expectedLines.push_back(addressText(address) + " = " + valueText(value, address.size));
        }

        const test::ProgramResult result = tarvo("run", {options});
        ASSERT_TRUE(succeeded(result));
        std::istringstream printed(result.out);
        for (const std::string& expected : expectedLines) {
            std::string line;
            std::getline(printed, line);
            if (line != expected)
                ADD_FAILURE() << "expected " << expected << ", but " << line;
        }
    }

    fs::path file_;
    Words sources_;
    test::ProgramFile program_;
    fs::path project_;
};

using Program = testing::TestWithParam<Variant>;

TEST_P(Program, GivesWhatItExpects)
{
    ASSERT_FALSE(test::arguments().empty()) << "usage: program_runner FILE...";
    int count = 0;
    for (const std::string& file : test::arguments()) {
        SCOPED_TRACE(file);
        Trial(file, test::scratchFolder() / fmt::format("project{}", ++count)).run(GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(, Program, testing::ValuesIn(kVariants), [](const auto& info) { return info.param.name; });

} // namespace
