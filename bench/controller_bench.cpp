// How many instructions the controller executes in a second, on loops such as the compiler writes.
#include "controller/machine/machine.h"
#include "support/assembler.h"

#include <benchmark/benchmark.h>

namespace {

using namespace controller;

// Times small endless programs on a machine and reports the instructions executed as items per
// second. Each program jumps back to its start, so a timed slice should end only by using up its
// budget, and any other outcome stops the benchmark with an error. The last capture repeats the
// integer loop with an observer attached, which shows what observing costs.
constexpr uint64_t kBudget = 1'000'000;

// FOR i := 0 TO 999 DO sum := sum + i * 3; END_FOR
constexpr const char* kIntegerLoop = "start: L 0; T LW0; test: L LW0; L 999; <=I; JCN start;"
                                     "L LW0; L 3; *I; ITD; L MD0; +D; T MD0; L LW0; L 1; +I; T LW0; JU test";
// a[i] := a[i] + step, on the static data of an instance
constexpr const char* kArrayLoop = "OPN DI1; LAR2 P#DBX0.0; start: L 1000; next: T LW0; ITD; L L#16; *D; TAR2; +D;"
                                   "LAR1; L DIW [AR1,P#0.0]; L DIW [AR2,P#0.0]; +I; T DIW [AR1,P#0.0];"
                                   "L LW0; LOOP next; JU start";
constexpr const char* kBitLogic = "start: A I0.0; O Q0.0; AN I0.1; = Q0.0; AN M0.0; X Q0.0; = M0.0; JU start";
constexpr const char* kCalls = "start: UC FC1; PAR 2; PAR P#V0.0; PAR P#M0.0; JU start";

void runEndlessly(benchmark::State& state, const char* program, bool isObserved)
{
    // Declared before the machine, so it is destroyed after the machine that holds its address.
    Observer observer;
    Machine machine;
    machine.loadCodeBlock(kCycleBlock, test::assemble(program), 32);
    machine.loadCodeBlock({BlockKind::Fc, 1}, test::assemble("L W [#1]; L 1; +I; T W [#2]; SET; SAVE; BE"), 8);
    // The array loop counts LW0 down from 1000 at 16 bits a word: the highest offset is 16000
    // bits, byte 2000, and its word ends at byte 2001.
    machine.loadDataBlock(1, std::vector<uint8_t>(2002));
    machine.setCycleLimit(UINT64_MAX);
    machine.setObserver(isObserved ? &observer : nullptr);
    machine.start();
    machine.run();
    for (auto _ : state) {
        if (machine.run(kBudget) != Outcome::BudgetUsed)
            return state.SkipWithError("the program stopped");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBudget));
}

BENCHMARK_CAPTURE(runEndlessly, integerLoop, kIntegerLoop, false);
BENCHMARK_CAPTURE(runEndlessly, arrayLoop, kArrayLoop, false);
BENCHMARK_CAPTURE(runEndlessly, bitLogic, kBitLogic, false);
BENCHMARK_CAPTURE(runEndlessly, calls, kCalls, false);
BENCHMARK_CAPTURE(runEndlessly, observedIntegerLoop, kIntegerLoop, true);

} // namespace
