// The whole way of a source through its document, and the pre-parser's share of it, by the number of blocks.
#include "host/code_page.h"
#include "scratch_home.h"
#include "suite/objapi/project.h"
#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

namespace {

// Generates a source of many similar function blocks, opens it as a document in a scratch project
// and times work on the document's compiler. The set-up, the error report and the shutdown are
// shared, and the two benchmarks differ only in the call they pass in: the pre-parser alone or a
// whole compile.
constexpr int kBranchesPerBlock = 19;

/// About a hundred lines for each block.
std::string sourceOf(int64_t blockCount)
{
    std::string text;
    for (int64_t number = 1; number <= blockCount; ++number) {
        text += fmt::format("FUNCTION_BLOCK FB{}\nVAR level, mark : INT; alarm : BOOL; END_VAR\nBEGIN\n", number);
        // Three heading lines, 19 branches of five lines and two closing lines make 100 lines a
        // block, so 50 blocks give 5000 lines.
        for (int branch = 0; branch < kBranchesPerBlock; ++branch) {
            text += fmt::format("    IF level > mark + {0} THEN // too high\n        alarm := NOT alarm;\n    ELSE\n"
                                "        level := level * 2 + {0};\n    END_IF;\n",
                                branch);
        }
        text += "END_FUNCTION_BLOCK\n\n";
    }
    return text;
}

template <typename Work>
void measure(benchmark::State& state, Work work)
{
    // Comes first because it sets the home's environment variable before the core starts, and so
    // it is also destroyed last, after the set.
    const ScratchHome home;
    theApp.InitCore();
    // Each iteration compiles the same blocks again, so overwriting must go ahead without a
    // question.
    theSettings.SetOverwrite(true);
    const objapi::ScopedSet set;
    const HObject folder = objapi::programObjectsOf(objapi::createProject(home.projectFolder())).sources;
    const HObject source = objapi::createNamed(objapi::type::kSource, folder, "main");
    // The source is opened only after the set is saved; a failed save and a failed open both end
    // in the null branch.
    if (CMrvQuelleDoc* document = set.save() ? theApp.OpenObject(source, true) : nullptr) {
        document->SetText(host::toWide(sourceOf(state.range(0))));
        for (auto _ : state)
            work(document->compiler());
        state.counters["lines/s"] = {static_cast<double>(document->GetLineCount()),
                                     benchmark::Counter::kIsIterationInvariantRate};
        // Checked once after the loop, so it reports the outcome that the last iteration left.
        if (document->messages().outcome().failed) {
            const CErrList& messages = document->GetErrorList();
            const CErrEntry* error =
                messages.GetEntries().empty() ? nullptr : messages.GetNextErrorPos(messages.GetEntries().front().get());
            state.SkipWithError(error ? error->GetText().c_str() : "the compile failed");
        }
    } else {
        state.SkipWithError("the source did not open");
    }
    theApp.ExitCore();
}

void preParseSource(benchmark::State& state)
{
    measure(state, [](workbench::SourceCompiler& compiler) { compiler.RunPreParser(true); });
}

void compileSource(benchmark::State& state)
{
    measure(state, [](workbench::SourceCompiler& compiler) { compiler.OnCompile(); });
}

BENCHMARK(preParseSource)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
// Wall clock, so that work done outside the benchmark's own thread counts too.
BENCHMARK(compileSource)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
