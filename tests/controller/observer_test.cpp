// Halting, resuming and sampling.
#include "controller/machine_fixture.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <functional>

namespace {

using namespace controller;
using namespace test;

// A halt is decided by whichever callback a test replaces. The defaults return false, so an
// observer with nothing set lets the machine run through and just counts ended cycles.
struct Hooks : Observer {
    std::function<bool(const Position&)> haltsBefore = [](const Position&) { return false; };
    std::function<bool(const Sample&)> haltsAfter = [](const Sample&) { return false; };
    int cycles = 0;

    Verdict beforeItem(const Position& position) override { return Verdict{haltsBefore(position)}; }
    Verdict afterItem(const Sample& sample) override { return Verdict{haltsAfter(sample)}; }
    void cycleEnded() override { ++cycles; }
};

std::string text(const Position& position)
{
    return fmt::format("{}+{}", blockName(position.block), position.offset);
}

TestMachine nestedCalls()
{
    // Each turn passes FC1 a pointer to the loop counter in LW0. FC1 copies the counter to MW2 and
    // FC2 adds MW2 to MW0, so one cycle adds 3 + 2 + 1 = 6.
    TestMachine machine("L 3; next: T LW0; UC FC1; PAR 1; PAR P#V0.0; L LW0; LOOP next");
    machine.load(fc(1), "OPN DB4; L W [#1]; T MW2; UC FC2; PAR 0");
    machine.load(fc(2), "L MW0; L MW2; +I; T MW0");
    // The startup is run off here, before a test attaches its observer, so the items counted later
    // belong to the cycle alone and MW0 is still 0.
    EXPECT_EQ(machine.run(), Outcome::StartupEnded);
    return machine;
}

TEST(Observer, HaltingAtEveryItemChangesNothing)
{
    int before = 0;
    int after = 0;
    Hooks hooks;
    // The counter starts at 0 and is raised before it is returned, so its value converts to true
    // and each call both counts and halts.
    hooks.haltsBefore = [&](const Position&) { return ++before; };
    hooks.haltsAfter = [&](const Sample&) { return ++after; };
    TestMachine machine = nestedCalls();
    machine.setObserver(&hooks);
    int halts = 0;
    // The bound makes a machine that never ends its cycle fail the test instead of hanging it. The
    // expected 106 halts stay well below it.
    for (; machine.run() == Outcome::Halted && halts < 1000; ++halts)
        machine.resume();

    // Parameter items and the end of a block count as items too. Outside the loop stand L 3 and
    // OB1's end. Each turn runs 6 items in OB1, 6 in FC1 and 5 in FC2, which gives 2 + 3 * 17 =
    // 53.
    constexpr int kItems = 2 + 3 * (6 + 6 + 5);
    EXPECT_EQ(std::tuple(before, after, halts, hooks.cycles), std::tuple(kItems, kItems, 2 * kItems, 1));
    machine.expect("MW0=6");

    machine.setObserver(nullptr);
    // Starts at 1 because the call that ends the cycle returns another outcome and is not counted
    // by the loop.
    int runs = 1;
    while (machine.run(1) == Outcome::BudgetUsed)
        ++runs;
    EXPECT_EQ(runs, kItems);
    machine.expect("MW0=12");
}

TEST(Observer, HaltBeforeAnItemShowsTheWholeCallStack)
{
    Hooks hooks;
    // Offset 10 is T MW0, behind two loads of 4 bytes and an addition of 2. The sum is computed
    // there but not yet stored.
    hooks.haltsBefore = [](const Position& position) { return position == Position{fc(2), 10}; };
    TestMachine machine = nestedCalls();
    machine.setObserver(&hooks);
    ASSERT_EQ(machine.run(), Outcome::Halted);
    // Without resume() a second run stays at the same halt and executes nothing.
    EXPECT_EQ(machine.run(), Outcome::Halted);
    machine.expect("MW0=0");

    const std::vector<CallInfo> first = machine.callStack();
    ASSERT_EQ(first.size(), 3U);
    EXPECT_EQ(text(first[0].position) + text(first[1].position) + text(first[2].position), "OB1+8FC1+12FC2+10");
    // FC1 was entered with no data block open. It opened DB4 before it called FC2, which opens
    // none itself.
    EXPECT_EQ(std::tuple(first[1].dbOnEntry, first[2].dbOnEntry, machine.dbNumber()), std::tuple(0, 4, 4));

    machine.resume();
    ASSERT_EQ(machine.run(), Outcome::Halted);
    machine.expect("MW0=3");
    // OB1 is still in the same invocation on the loop's next turn, while FC2 has been called anew
    // and must be told apart from its earlier call.
    EXPECT_EQ(machine.callStack()[0].invocation, first[0].invocation);
    EXPECT_NE(machine.callStack()[2].invocation, first[2].invocation);
}

TEST(Observer, SamplesFollowTheItemsThatComplete)
{
    TestMachine machine("AN M0.1; JCN on; CLR; on: L 258; T LW0; UC FC1; PAR 4; PAR P#V0.0; PAR P#M0.1;"
                        "PAR P#M65535.0; PAR DW#16#7");
    // FC1 writes 5 through its first parameter, which points to the caller's L0.0. LW0 was 258, or
    // 16#0102, so the sample of that slot shows 16#0502 in its upper half.
    machine.load(fc(1), "L 5; T B [#1]");
    machine.set("M0.1=TRUE MB65535=16#AA");
    std::vector<std::string> samples;
    Hooks hooks;
    hooks.haltsAfter = [&](const Sample& sample) {
        // The sample is taken while its item is still on top of the call stack, even for the item
        // that ends FC1.
        EXPECT_EQ(machine.callStack().back().position, sample.position);
        const auto slot =
            sample.slot ? fmt::format(" {}#{}", blockName(sample.slot->callee), sample.slot->position) : "";
        samples.push_back(fmt::format("{} {:d} {:X}{} > {}", text(sample.position), sample.statusBit, sample.value,
                                      slot, sample.next ? text(*sample.next) : "end"));
        return false;
    };
    machine.setObserver(&hooks);
    machine.cycle();
    // The call at OB1+20 completes after FC1 has returned, so its sample follows those of FC1. At
    // M65535.0 one byte is left in the area, and the rest of the value reads as zero.
    EXPECT_THAT(samples, testing::ElementsAre("OB1+0 1 0 > OB1+6", "OB1+6 0 0 > OB1+12", "OB1+12 0 102 > OB1+16",
                                              "OB1+16 0 102 > OB1+20", "FC1+0 0 5 > FC1+4", "FC1+4 0 5 > FC1+8",
                                              "FC1+8 0 5 > OB1+24", "OB1+20 0 5 > OB1+24", "OB1+24 0 5 > OB1+28",
                                              "OB1+28 1 5020000 FC1#1 > OB1+34", "OB1+34 1 2000000 FC1#2 > OB1+40",
                                              "OB1+40 0 AA000000 FC1#3 > OB1+46", "OB1+46 0 70000 FC1#4 > OB1+52",
                                              "OB1+52 0 5 > end"));
}

TEST(Observer, TimersStandStillDuringAHalt)
{
    TestMachine machine("SET; L W#16#2005; SP T1");
    uint16_t timeWord = 0;
    Hooks hooks;
    hooks.haltsAfter = [&](const Sample& sample) {
        timeWord = sample.elementWord;
        // Halting right after the timer's start keeps that sample's word in timeWord, as no later
        // item can overwrite it.
        return sample.operation == Operation::StartPulse;
    };
    machine.setObserver(&hooks);
    ASSERT_FALSE(machine.runCycles(1, 0));
    machine.advanceTime(60'000);
    machine.resume();
    ASSERT_FALSE(machine.runCycles(2, 1000));
    // Of the 5 s loaded, just the second between the two cycles has gone. Had the minute during
    // the halt counted, the timer would have run out.
    EXPECT_EQ(timeWord, 0x2004);
}

} // namespace
