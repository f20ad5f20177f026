// The optimizer's time for a block should grow with its length and no faster.
#include "optimizer/optimizer.h"
#include "text_unit.h"

#include <benchmark/benchmark.h>
#include <fmt/core.h>

namespace {

// Times the optimizer on blocks made of repeated groups of intermediate code, each standing for
// five source lines. The group text is built once, while the unit parsed from it is made anew for
// every iteration with the clock paused, because the optimizer is handed the unit's own code to
// work on.
constexpr int kLinesPerGroup = 5;

/// IF x + 1 + 2 > a THEN  tab[i] := grid[i, j] * 1;  stat := FC1(in := 5, io := stat);  END_IF;  y := a * b + 2 * 3;
std::string groupOfLines(int group)
{
    // Group 0 uses t11 to t19 and t10, group 1 uses t21 to t29 and t20; the last digit is the
    // temporary within the group, so names never clash between groups.
    return fmt::format(
        "t{0}1 := x + 1; t{0}2 := t{0}1 + 2; t{0}3 := t{0}2 > a; goto {1} unless t{0}3; "
        "dim tab 1; t{0}4 := tab [ i ]; dim grid 1; t{0}5 := grid [ i ]; dim t{0}5 2; t{0}6 := t{0}5 [ j ]; "
        "t{0}7 := t{0}6 * 1; t{0}4 := t{0}7; "
        "call FC1; in fc.in 5; in fc.io stat; out t{0}8 fc.out; stat := t{0}8; label {1}; "
        "t{0}9 := a * b; t{0}0 := 2 * 3; y := t{0}9 + t{0}0; ",
        group + 1, kFirstGeneratedLabel + group);
}

void optimizeBlock(benchmark::State& state)
{
    std::string instructions;
    for (int group = 0; group < state.range(0) / kLinesPerGroup; ++group)
        instructions += groupOfLines(group);
    std::optional<test::TextUnit> unit;
    std::string missingFunction;
    for (auto _ : state) {
        state.PauseTiming();
        unit.emplace(instructions);
        state.ResumeTiming();
        ROOptimizer(&unit->code, DBG_OPT_TYPE::Off, RNG_CHK_OPT_TYPE::Off)
            .convAndOptBCode(&unit->tmpCounter, missingFunction);
    }
    if (ROOptimizer::hasError())
        state.SkipWithError("the block was refused");
    // The line count is multiplied by the iterations and divided by the time, which gives lines
    // per second.
    state.counters["lines"] = benchmark::Counter(state.range(0), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(optimizeBlock)->RangeMultiplier(10)->Range(10, 10'000)->Iterations(5)->Unit(benchmark::kMillisecond);
