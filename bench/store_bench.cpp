// What the project store costs a compile: committing and saving one block, and looking a symbol up, by project size.
#include "blockstore/blockstore.h"
#include "scratch_home.h"
#include "suite/objapi/project.h"

#include <benchmark/benchmark.h>

namespace {

using namespace blockstore;
using objapi::identityOf;

// Measures a block commit and a symbol lookup in projects of two sizes. A session creates the
// project, opens its block database and compiles every block once, all before the timed loop
// begins. The commit benchmark then rewrites those blocks in turn, and the lookup benchmark asks
// for their symbols in turn.
constexpr size_t kAreaSize = 2000;

/// A project in a temporary home, with that many function blocks and a symbol for each.
class Session {
public:
    // The order matters: compile() needs both the source and the open database, so the blocks come
    // last.
    explicit Session(int64_t blockCount)
    {
        program = objapi::programObjectsOf(objapi::createProject(home_.projectFolder()));
        source_ = objapi::createNamed(objapi::type::kSource, program.sources, "source");
        rg_d_init_global(identityOf(program.symbols), host::localTime());
        rg_d_open_database(program.blocks, 3, 0, 2, &database_, {}, {}, {}, {}, referenceLists_.handle());
        for (uint16_t number = 1; number <= blockCount; ++number) {
            objapi::createSymbol(program.symbols, "Block" + std::to_string(number), "FB" + std::to_string(number));
            compile(number);
        }
    }

    // Undoes the constructor's steps in reverse. The members are still alive here, so the module
    // whose handle went to the database stays loaded until after the close.
    ~Session()
    {
        rg_d_close_database(&database_);
        rg_d_exit_global();
    }

    void compile(uint16_t number)
    {
        rg_d_bst_desc* block = nullptr;
        rg_d_bst_exist(program.blocks, BlockKind::Fb, number);
        rg_d_open_bst(database_, BlockKind::Fb, "", number, kCreate, &block);
        rg_d_set_source_info(block, identityOf(source_), 1, 0, 0, 0);
        // Pages that do not change are not written.
        const std::string content(kAreaSize, static_cast<char>(++generation_));
        // Each commit writes four areas of 2000 bytes, 8000 bytes in all.
        for (Area area : {Area::Code, Area::InterfaceBytes, Area::InterfaceText, Area::SymbolMap}) {
            rg_d_open_abs(block, area, kCreate);
            rg_d_write(block, area, content.data(), kAreaSize);
            rg_d_close_abs(block, area);
        }
        if (rg_d_close_bst(&block, kCommit) != 0)
            throw std::runtime_error(objapi::lastFailure());
    }

    objapi::ProgramObjects program;

private:
    const ScratchHome home_;
    const objapi::ScopedSet set_;
    const host::Module referenceLists_{"reflist_lib"};
    HObject source_ = 0;
    rg_d_base_desc* database_ = nullptr;
    // Its low byte fills the content, so it repeats every 256 compiles. A block's turn returns
    // after 101 or 2001 compiles, neither a multiple of 256, so its bytes differ from the last
    // time.
    unsigned generation_ = 0;
};

void commitBlock(benchmark::State& state)
{
    Session session(state.range(0));
    int64_t count = 0;
    // The numbers run from 1 to the block count and start again: with 101 blocks, count 100 gives
    // block 101 and count 101 gives block 1.
    for (auto _ : state)
        session.compile(static_cast<uint16_t>(1 + count++ % state.range(0)));
}

void lookUpSymbol(benchmark::State& state)
{
    const Session session(state.range(0));
    int64_t count = 0;
    // The time includes building the name that is looked up.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            objapi::findSymbolByName(session.program.symbols, "block" + std::to_string(1 + count++ % state.range(0))));
}

} // namespace

BENCHMARK(commitBlock)->Arg(101)->Arg(2001)->Iterations(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(lookUpSymbol)->Arg(101)->Arg(2001)->Iterations(20000)->Unit(benchmark::kMicrosecond);
