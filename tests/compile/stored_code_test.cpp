// What the code generator stores for every program of the program tests: one network of machine code, which the
// compiler interface reads back into a statement list that assembles into the same bytes, as the debugger needs.
#include "suite/compif/alist.h"
#include "suite/compif/blocks.h"
#include "support/test_compiler.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace test {
namespace {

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

/// The code of the list that the interface regenerates from `code`, or nothing when either step fails.
std::optional<std::string> reassembled(HObject block, const std::string& code)
{
    uint32_t list = 0;
    if (alist_regenerate(code.data(), 0, 0, static_cast<uint32_t>(code.size()), block, &list) != compif::kOk)
        return std::nullopt;
    std::string bytes(code.size() + kAlistMaxItemBytes, '\0');
    uint32_t networks = 0;
    uint32_t length = static_cast<uint32_t>(bytes.size());
    const int32_t status = alist_generate(list, length, bytes.data(), &networks, &length);
    alist_delete(&list);
    if (status != compif::kOk || networks != 1)
        return std::nullopt;
    // The stored code is rounded up to an even length.
    bytes.resize(length + length % 2);
    return bytes;
}

TEST(StoredCode, IsOneNetworkThatTheInterfaceReadsBackAsItWasWritten)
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
            compiler.compile(source);
            for (const std::string& name : codeBlocksOf(source)) {
                const HObject block = compiler.project.block(name);
                const std::optional<std::string> code =
                    block ? compif::readNetwork(block, compif::area::kCode, 1) : std::nullopt;
                if (!code)
                    continue;
                SCOPED_TRACE(name);
                EXPECT_EQ(compif::readNetwork(block, compif::area::kCode, 2), std::nullopt);
                EXPECT_EQ(reassembled(block, *code), code);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 100U);
}

} // namespace
} // namespace test
