// Timers and counters, one character a cycle.
#include "controller/machine_fixture.h"

#include <fmt/format.h>

namespace {

using test::TestMachine;

TEST(Timers, EachKindFollowsItsInput)
{
    // 30 ms in cycles of 10 ms. R is the input together with a reset, r the reset alone.
    const std::string_view input = "0111110000100001010000011R1r000";
    // Each output character belongs to the input character at the same place. The first input
    // lasts five cycles: SP is on for the first three of them, SD for the last two. SE finishes
    // its three cycles even after an input of one, and SS stays on until the reset.
    const std::pair<const char*, const char*> cases[] = {
        {"SP", "0111000000100001010000011000000"}, {"SE", "0111000000111001111100011000000"},
        {"SD", "0000110000000000000000000000000"}, {"SS", "0000111111111111111111111000000"},
        {"SF", "0111111110111101111110011010000"},
    };
    for (const auto& [start, expected] : cases) {
        // The reset stands behind the start and before the query, so it wins when both inputs are
        // on in one cycle.
        TestMachine machine(fmt::format("A I0.0; L W#16#3; {} T7; A I0.1; R T7; A T7; = Q0.0", start));
        std::string output;
        for (const char step : input) {
            machine.set(fmt::format("I0.0={:d} I0.1={:d}", step == '1' || step == 'R', step == 'R' || step == 'r'));
            machine.cycle();
            output += std::to_string(machine.get("Q0.0"));
        }
        EXPECT_EQ(output, expected) << start;
    }
}

TEST(Timers, RemainingTimeIsRoundedUpInUnitsOfTheBase)
{
    // Storing -1 in LW0 makes the indirect timer number 65535, the highest a word can hold.
    // 16#1123 is 123 units of 100 ms, or 12.3 s.
    TestMachine machine(
        "L -1; T LW0; SET; L W#16#1123; SD T [LW0]; L T65535; T MW0; LC T65535; T MW2; A T65535; = Q0.0");
    // The time given passes after the cycle's program. The next cycle therefore sees 12101 ms
    // left, shown as 122 units, and the one after it a single millisecond, shown as 1.
    machine.cycle(199);
    machine.expect("MW0=123 MW2=16#1123");
    machine.cycle(12'100);
    machine.expect("MW0=122 MW2=16#1122");
    machine.cycle(1);
    machine.expect("MW0=1 Q0.0=FALSE");
    machine.cycle();
    machine.expect("MW0=0 MW2=16#1000 Q0.0=TRUE");
}

TEST(Counters, CountRisesWithinTheirLimits)
{
    TestMachine machine("A I0.0; CU C3; A I0.1; CD C3; A I0.2; L IW2; S C3; A I0.3; R C3;"
                        "L C3; T MW0; LC C3; T MW2; A C3; = Q0.0");
    // The steps run on one machine and build on each other, since counting and setting need a
    // rising input. IB0=5 after 4 raises just the up input, so 998 becomes 999 and is not set
    // again. Counting stops at 0 and 999, and a preset of 16#FFF also ends at 999.
    const std::pair<const char*, const char*> steps[] = {
        {"IB0=2", "MW0=0 Q0.0=FALSE"},
        {"IB0=1", "MW0=1 Q0.0=TRUE"},
        {"IB0=1", "MW0=1"},
        {"IB0=4 IW2=16#998", "MW0=998 MW2=16#998"},
        {"IB0=5", "MW0=999"},
        {"IB0=0", "MW0=999"},
        {"IB0=1", "MW0=999"},
        {"IB0=3", "MW0=998"},
        {"IB0=4 IW2=16#FFF", "MW0=999"},
        {"IB0=8", "MW0=0 Q0.0=FALSE"},
    };
    for (const auto& [inputs, expected] : steps) {
        SCOPED_TRACE(inputs);
        machine.set(inputs);
        machine.cycle();
        machine.expect(expected);
    }
}

} // namespace
