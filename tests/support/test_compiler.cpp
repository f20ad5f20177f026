/*
 * Cuts a source at the lines that begin a block, compiles each piece through the compile
 * component, and runs or lists the blocks that the project then holds. compileBlock needs a
 * session from openSession; compile opens one itself, and build turns its answer into an
 * exception. load, run and listing do not compile: they read the project's blocks as earlier
 * compiles left them.
 */
#include "support/test_compiler.h"

#include "compile/seeding.h"
#include "host/code_page.h"
#include "host/com/activation.h"
#include "suite/compif/alist_listing.h"
#include "suite/compif/block_loader.h"

#include <fmt/format.h>

#include <algorithm>

namespace test {
namespace {

// The whole first word is compared, so FUNCTION does not match FUNCTION_BLOCK and END_FUNCTION
// begins nothing.
constexpr std::pair<std::string_view, TCSRV_BLOCK_TYPE> kKeywords[] = {
    {"ORGANIZATION_BLOCK", TCSRV_OB}, {"FUNCTION_BLOCK", TCSRV_FB}, {"PROGRAM", TCSRV_FB},
    {"FUNCTION", TCSRV_FC},           {"DATA_BLOCK", TCSRV_DB},     {"TYPE", TCSRV_GDT}};

struct Header {
    TCSRV_BLOCK_TYPE type = TCSRV_UNDEF;
    std::string name;
};

Header headerOf(std::string_view text)
{
    std::string keyword;
    Header header;
    // Leading blank lines are passed over, then two words are read: "FUNCTION FC1: INT" gives
    // FUNCTION and "FC1:", whose colon is cut off below.
    std::istringstream(std::string(text.substr(0, text.find('\n', text.find_first_not_of(" \n"))))) >> keyword >>
        header.name;
    header.name = header.name.substr(0, header.name.find(':'));
    for (const auto& [word, type] : kKeywords) {
        if (keyword == word)
            header.type = type;
    }
    return header;
}

/// The offset of the first line from `from` on that begins a block, or the end.
size_t nextBlock(std::string_view source, size_t from)
{
    while (from < source.size()) {
        // A last line without a newline ends at the source's size; `from` then passes the size and
        // the loop stops.
        const size_t end = std::min(source.find('\n', from), source.size());
        if (headerOf(source.substr(from, end - from)).type != TCSRV_UNDEF)
            return from;
        from = end + 1;
    }
    return source.size();
}

} // namespace

TestCompiler::TestCompiler()
{
    project.save();
    compile::seedHome();
    if (FAILED(com::create(CLSID_CoMrvCompile, compiler_)))
        throw std::runtime_error("the compile component cannot be created");
    compiler_->put_MnemonicSet(TCSRV_MNEMONIC_IEC);
    compiler_->put_RangeCheck(VARIANT_FALSE);
}

HRESULT TestCompiler::openSession()
{
    com::Ptr<IMrvContext> context;
    if (const HRESULT result = com::create(CLSID_CoMrvContext, context); FAILED(result))
        return result;
    context->put_Quelle(source);
    return compiler_->InitCompile(context.get());
}

HRESULT TestCompiler::compileBlock(std::string_view text, int32_t startLine)
{
    const Header header = headerOf(text);
    const HObject symbol = objapi::findSymbolByName(project.symbols, header.name);
    // A symbol's address replaces its name, so a block headed by a symbol for FB10 gets number 10.
    // A name that is neither a symbol nor a block name throws at value().
    const std::string name = symbol ? objapi::textAttribute(symbol, objapi::attribute::kSymbolAddress) : header.name;
    compiler_->put_BlockType(header.type);
    compiler_->put_BlockNr(objapi::parseBlockName(name).value().number);
    compiler_->put_StartLine(startLine);
    return compiler_->CompileBlock(host::SystemString(host::toWide(text)).get());
}

HRESULT TestCompiler::compile(std::string_view text)
{
    log.emplace();
    project.save();
    HRESULT result = openSession();
    for (size_t begin = nextBlock(text, 0); begin < text.size() && result == S_OK;) {
        const size_t end = nextBlock(text, std::min(text.find('\n', begin), text.size()));
        const auto line = static_cast<int32_t>(std::ranges::count(text.substr(0, begin), '\n') + 1);
        result = compileBlock(text.substr(begin, end - begin), line);
        begin = end;
    }
    return result;
}

void TestCompiler::build(std::string_view text)
{
    // S_FALSE throws too, which FAILED would let through. The cast prints E_FAIL as 0x80004005,
    // not as a negative number.
    if (const HRESULT result = compile(text); result != S_OK)
        throw std::runtime_error(fmt::format("the compile answered {:#x}\n{}", uint32_t(result), log->text()));
}

TestMachine TestCompiler::load() const
{
    TestMachine machine;
    compif::loadBlocks(machine, project.blocks);
    return machine;
}

TestMachine TestCompiler::run(std::string_view assignments) const
{
    TestMachine machine = load();
    machine.set(assignments);
    machine.cycle();
    return machine;
}

std::string TestCompiler::listing(std::string_view block) const
{
    return blockListing(project.block(block)).value();
}

std::string cycleBlock(std::string_view variables, std::string_view statements)
{
    return fmt::format("ORGANIZATION_BLOCK OB1\nVAR_TEMP {} END_VAR\nBEGIN\n{}\nEND_ORGANIZATION_BLOCK\n", variables,
                       statements);
}

} // namespace test
