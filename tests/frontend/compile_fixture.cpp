/*
 * Compiles one block at a time against a test project and turns what is left into strings and
 * counts. Data blocks and UDTs go straight to the parser. Other blocks get a store session in
 * which the source is written, rc_main runs on the shared global data, and the resulting streams
 * are read before the block closes. Error-free blocks are committed there, so later compiles can
 * build on them. The options in the global data last from compile to compile, while the lists that
 * the front end fills are made anew each time.
 */
#include "compile_fixture.h"

#include "stream_listing.h"
#include "test_operand_listing.h"

#include "blockstore/blockstore.h"
#include "frontend/emit/stream_format.h"
#include "frontend/frontend.h"
#include "host/scope_guard.h"
#include "icode/bcode.h"
#include "suite/compif/blocks.h"
#include "suite/compif/parser.h"
#include "support/bytes.h"
#include "support/child_process.h"
#include "testinfo/symbol_map.h"
#include "testinfo/test_admin.h"

#include <fmt/format.h>
#include <sstream>

using blockstore::Area;
using blockstore::Phase;
using objapi::BlockKind;

namespace test {

namespace {

constexpr Area kAreas[] = {Area::SourceText,     Area::Instructions, Area::InterfaceText,
                           Area::InterfaceBytes, Area::Constants,    Area::Operands};

// Throws for any status but 0, so that a failed set-up step ends the test and is not taken for a
// result of the compile.
void require(int32_t status, const char* step)
{
    if (status != 0)
        throw std::runtime_error(fmt::format("{} failed with {:#x}", step, static_cast<uint32_t>(status)));
}

// Cuts the stream into records of fixed size; a shorter rest at the end is ignored. M10.3, for
// example, gives "17/1 0 83 0 1".
std::vector<std::string> recordsOf(std::string_view stream)
{
    std::vector<std::string> records;
    for (; stream.size() >= frontend::OperandRecord::kSize; stream.remove_prefix(frontend::OperandRecord::kSize)) {
        const auto record = frontend::OperandRecord::load(reinterpret_cast<const uint8_t*>(stream.data()));
        records.push_back(fmt::format("{}/{} {} {} {} {}{}", static_cast<int>(record.objectClass),
                                      static_cast<int>(record.type), record.number, record.address, record.typeKey,
                                      record.widthCode, record.isView ? " view" : ""));
    }
    return records;
}

// Takes the second word of the source, FC1 in "FUNCTION FC1 : VOID". Text that is empty or has no
// block name there counts as FB1, so that faulty source still reaches the front end.
objapi::BlockName blockNamedIn(std::string_view source)
{
    std::string keyword;
    std::string name;
    std::istringstream(std::string(source)) >> keyword >> name;
    return objapi::parseBlockName(name).value_or(objapi::BlockName{BlockKind::Fb, 1});
}

/// Empty for an area that was not opened.
std::string contentOf(const rg_d_bst_desc& source, Area area)
{
    const auto& record = source.areas.at(static_cast<size_t>(area));
    return record ? record->content : std::string();
}

void noteMessages(const MessageLog& log, Compiled& compiled)
{
    compiled.numbers = log.numbers();
    compiled.messages = log.messages();
    compiled.log = log.text();
}

// What the driver makes anew for each block.
struct Unit {
    // The block number and type must be set in the data beforehand, as the code object takes them
    // from there. The data then points into this object, which has to live until the results are
    // read.
    explicit Unit(RG_GLOBAL_DATA& data) : code(data.blockNumber, static_cast<RG_BLOCK_KIND>(data.blockType))
    {
        code.initElemTypes();
        data.code = &code;
        data.testStatements = &statements;
        data.testOperands = &operands;
        data.testVariables = &variables;
        data.symbolMap = &symbolMap;
        data.symbolDictionary = &symbolDictionary;
    }

    BCode code;
    RGIArrayAsVector<TITestStmt> statements{-1, 0, 128};
    RGIArrayAsVector<TITestOpd> operands{-1, 0, 128};
    RGIArrayAsVector<TITestVar> variables{-1, 0, 128};
    RGMapList symbolMap;
    RGMapSymHDict symbolDictionary{kSymbolMapBuckets};
};

} // namespace

CompileFixture::CompileFixture()
{
    data.moduleDirectory = programPath("");
    data.mnemonicSet = MnemonicSetting::Iec;
}

void CompileFixture::useLibrary(const TestProject& library)
{
    // Only the identities are kept here; they take effect when the next compile opens its session.
    libraryBlocks_ = objapi::identityOf(library.blocks);
    librarySymbols_ = objapi::identityOf(library.symbols);
}

// Each block has a session of its own, which starts a second after the one before: its time is the block's stamp.
void CompileFixture::openSession()
{
    sessionTime_ += 1000;
    require(rg_d_init_global(objapi::identityOf(project.symbols), host::localTime(sessionTime_)), "starting the store");
    require(rg_d_open_database3(project.blocks, 3, 2, 2, &data.database, {}, {}, libraryBlocks_, librarySymbols_,
                                nullptr, true, &data.objectSetChanged),
            "opening the database");
    require(rg_d_init_comp2(data.database, Phase::Session), "making the symbol table");
    rg_d_attach_symtab(data.database, Phase::Session);
}

// Undoes the steps of openSession() in reverse order.
void CompileFixture::closeSession()
{
    rg_d_exit_comp(Phase::Session);
    rg_d_close_database(&data.database);
    rg_d_exit_global();
}

Compiled CompileFixture::compile(std::string_view source, std::string_view block)
{
    const objapi::CurrentSetGuard inProject(project.set());
    // A name passed by the test must be valid, as value() throws otherwise; only a name read from
    // the source has a fallback.
    const objapi::BlockName name = block.empty() ? blockNamedIn(source) : objapi::parseBlockName(block).value();
    if (name.kind != BlockKind::Db && name.kind != BlockKind::Udt)
        return compileCode(source, name);

    const MessageLog log;
    uint32_t parser = 0;
    ParserResult result;
    require(parser_new(&parser, kParserModeSecondMnemonics, 0, nullptr, nullptr, log.buffer(), nullptr), "parser_new");
    parser_buffer(parser, std::string(source).c_str(), 0, project.blocks, project.symbols, 0, &result);
    parser_delete(&parser);
    // On this path just the error count and the messages are filled in; code, streams and load
    // list stay empty.
    Compiled compiled{.errorCount = static_cast<uint16_t>(result.errorCount)};
    noteMessages(log, compiled);
    return compiled;
}

Compiled CompileFixture::compileCode(std::string_view source, objapi::BlockName block)
{
    openSession();
    // Declared before the unit and the log, so it runs after they are gone, and also when a later
    // step throws.
    const host::ScopeGuard endSession([this] { closeSession(); });
    data.blockNumber = block.number;
    data.blockType = block.kind == BlockKind::Fb ? TCSRV_FB : block.kind == BlockKind::Fc ? TCSRV_FC : TCSRV_OB;
    require(rg_d_open_bst(data.database, block.kind, "", block.number, blockstore::kCreate, &data.blockSource),
            "opening the block");
    rg_d_bst_desc& store = *data.blockSource;
    for (Area area : kAreas) {
        // An area left out here has nothing to write to, which is how a test makes the front end's
        // output fail.
        if (!std::ranges::count(unopenedAreas, area))
            require(rg_d_open_abs(&store, area, blockstore::kCreate), "opening an area");
    }
    if (!source.empty())
        require(rg_d_write(&store, Area::SourceText, source.data(), static_cast<uint32_t>(source.size())), "writing");

    bcInitBCode();
    const Unit unit(data);
    const MessageLog log;
    rg_d_init_comp(Phase::FrontEnd);
    runFrontEnd([this] { rc_main(&data); });
    rg_d_exit_comp(Phase::FrontEnd);

    Compiled compiled{.errorCount = data.errorCount, .version = store.version, .author = store.author};
    noteMessages(log, compiled);
    // Copied while the block is open, since closing it gives up the store that holds them.
    const Streams streams{contentOf(store, Area::Instructions), contentOf(store, Area::Operands),
                          contentOf(store, Area::Constants)};
    compiled.streams = streams.instructions + streams.operands + streams.constants;
    compiled.records = recordsOf(streams.operands);
    // After an error, or in a mere check, there are no complete streams that could be listed.
    if (data.errorCount == 0 && data.objectCode) {
        compiled.code = listingOf(streams, unit.code);
        compiled.observed = observedOperands(data, streams.instructions);
    }
    for (const TITestStmt* statement : unit.statements)
        compiled.breakpoints.push_back(fmt::format("{}:{}", statement->readLine(), statement->readColumn()));
    compiled.testVariableCount = unit.variables.count();
    compiled.titleRecord = std::string_view(store.secondComment.text, store.secondComment.length);
    compiled.networkRecord = std::string_view(store.blockComment.text, store.blockComment.length);
    // The names have to be copied before the list is deleted.
    for (const LoadListNode* node = data.loadList; node; node = node->next)
        compiled.loadList.push_back(node->name);
    rcDeleteLoadList();

    // A block with errors is discarded, and the close has to come before the guard ends the
    // session.
    require(rg_d_close_bst2(&data.blockSource, data.errorCount == 0 ? blockstore::kCommit : blockstore::kDiscard, true),
            "closing the block");
    return compiled;
}

Compiled CompileFixture::define(std::string_view source, std::string_view block)
{
    Compiled compiled = compile(source, block);
    // Any message fails the test, a warning too, but the result is still returned.
    EXPECT_EQ(compiled.log, "") << source;
    return compiled;
}

Compiled CompileFixture::compileBody(std::string_view sections, std::string_view statements)
{
    return compile(fmt::format("FUNCTION_BLOCK FB1\n{}\nBEGIN\n{}\nEND_FUNCTION_BLOCK", sections, statements));
}

std::string CompileFixture::interfaceOf(std::string_view block) const
{
    // A missing block reads as "absent", which a test can compare like any other text.
    return compif::readArea(project.block(block), compif::area::kInterfaceText).value_or("absent");
}

std::string CompileFixture::imageOf(std::string_view dataBlock) const
{
    // A data block that cannot be read gives the same result as one without contents.
    return toHex(compif::readNetwork(project.block(dataBlock), compif::area::kCode).value_or(""));
}

} // namespace test
