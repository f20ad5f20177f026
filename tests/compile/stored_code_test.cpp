// The code generator builds its statement list itself; the same items built through the compiler interface must give
// the same machine code, byte for byte and network for network, for every program of the program tests.
#include "codegen/list/statement_list.h"
#include "suite/compif/blocks.h"
#include "support/test_compiler.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace test {
namespace {

struct Networks {
    std::optional<std::string> first, second;
    bool operator==(const Networks&) const = default;
};

std::string textOf(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The blocks with code that the source declares by number.
std::vector<std::string> codeBlocksOf(const std::string& source)
{
    static const std::regex header(R"(^\s*(ORGANIZATION_BLOCK|FUNCTION_BLOCK|FUNCTION)\s+((OB|FB|FC)\d+))");
    std::vector<std::string> names;
    std::istringstream lines(source);
    for (std::string line; std::getline(lines, line);) {
        if (std::smatch match; std::regex_search(line, match, header))
            names.push_back(match[2]);
    }
    return names;
}

/// The compiler of the tests finds blocks by number only, and knows no symbols.
bool namesBlocksByNumber(const std::string& source)
{
    static const std::regex header(
        R"(^\s*(ORGANIZATION_BLOCK|FUNCTION_BLOCK|FUNCTION|DATA_BLOCK|TYPE|PROGRAM)\s+(\S+))");
    static const std::regex number(R"((OB|FB|FC|DB|UDT)\d+(\s*:.*)?)");
    std::istringstream lines(source);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (line.find("// symbols:") != std::string::npos)
            return false;
        if (std::regex_search(line, match, header) && !std::regex_match(match[2].str(), number))
            return false;
    }
    return true;
}

using CodeByBlock = std::map<std::string, Networks>;

CodeByBlock codeOf(const TestCompiler& compiler, const std::vector<std::string>& blocks)
{
    CodeByBlock code;
    for (const std::string& name : blocks) {
        if (const HObject block = compiler.project.block(name))
            code[name] = {compif::readNetwork(block, compif::area::kCode, 1),
                          compif::readNetwork(block, compif::area::kCode, 2)};
    }
    return code;
}

CodeByBlock compiledThrough(TestCompiler& compiler, codegen::ListRoad road, const std::string& source)
{
    codegen::setListRoad(road);
    compiler.compile(source);
    codegen::setListRoad(codegen::ListRoad::Direct);
    return codeOf(compiler, codeBlocksOf(source));
}

TEST(ListRoads, GiveTheSameCodeForEveryProgram)
{
    TestCompiler compiler;
    size_t compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(MRV_TEST_PROGRAMS)) {
        if (entry.path().extension() != ".mrv")
            continue;
        const std::string source = textOf(entry.path());
        if (!namesBlocksByNumber(source))
            continue;
        for (int options = 0; options < 4; ++options) {
            SCOPED_TRACE(entry.path().filename().string() + " with options " + std::to_string(options));
            compiler->put_Optimize(options & 1 ? VARIANT_TRUE : VARIANT_FALSE);
            compiler->put_DebugInfo(options & 2 ? VARIANT_TRUE : VARIANT_FALSE);
            const CodeByBlock direct = compiledThrough(compiler, codegen::ListRoad::Direct, source);
            const CodeByBlock throughInterface = compiledThrough(compiler, codegen::ListRoad::Interface, source);
            EXPECT_EQ(direct, throughInterface);
            for (const auto& [block, networks] : direct)
                compared += networks.first.has_value();
        }
    }
    EXPECT_GT(compared, 100U);
}

} // namespace
} // namespace test
