// The containers of a compiled unit must stay linear in their size.
#include "icode/bcode.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

// One variable, one operand and one instruction for each of `size` assignments.
void fill(BCode& unit, int64_t size)
{
    unit.initElemTypes();
    const RGTypeRef integer = unit.getTypeTab().getTypeRef(RG_DATA_TYPES::Int);
    BCLDList& locals = unit.getLDDList();
    while (std::ssize(locals) < size)
        locals.add(std::make_unique<BCLDEntry>("variable", integer));
    unit.calcOffsets();

    const BCIntConst one(1);
    for (uint16_t number = 1; number <= size; ++number) {
        const BCOPD target(unit.getOpList().add(std::make_unique<BCoLDD>(BCLDRef(number, &locals))));
        unit.getInstrList().putRight(std::make_unique<BCInstruction>(INSTR_CODE::Move, &target, &one));
    }
}

void buildSaveAndLoadUnit(benchmark::State& state)
{
    for (auto _ : state) {
        BCode unit(1, RG_BLOCK_KIND::FC);
        fill(unit, state.range(0));
        std::stringstream stream;
        unit.save(stream);
        benchmark::DoNotOptimize(BCode::iload(stream));
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(buildSaveAndLoadUnit)->Range(512, 32768)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace
