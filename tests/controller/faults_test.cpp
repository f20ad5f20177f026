// Bad programs and bad code stop the controller, or are refused, and never harm the host.
#include "controller/code/encoding.h"
#include "controller/code/instruction_set.h"
#include "controller/code/instruction_text.h"
#include "controller/machine_fixture.h"
#include "support/bytes.h"

#include <algorithm>
#include <random>

namespace {

using namespace controller;
using namespace test;

TEST(Faults, StopWithBlockAndOffset)
{
    using enum FaultCause;
    const std::tuple<const char*, FaultCause, uint32_t> cases[] = {
        {"L MW65534; L MW65535", OutsideArea, 4},
        {"T LB63; T LB64", OutsideArea, 4},
        {"LAR1 P#V64.0; A [AR1,P#0.0]", OutsideArea, 6},
        {"OPN DB1; L DBW2; T DBD2", OutsideArea, 8},
        {"OPN DI2; SET; = DIX0.0", MissingDataBlock, 6},
        {"L DBB0", MissingDataBlock, 0},
        {"LAR1 P#M0.1; L W [AR1,P#0.0]", Misaligned, 6},
        {"L B [AR2,P#0.0]", UnknownPointerArea, 0},
        {"L W [#1]; T W [#1]", UnknownPointerArea, 4},
        {"L W [#2]", UnknownSlot, 0},
        {"L P##0", UnknownSlot, 0},
        {"CLR; UC FB1", MissingBlock, 2},
        {"UC SFC20; PAR 0", UnknownSlot, 0},
        {"UC FC2", CallDepth, 0},
        {")", Nesting, 0},
        {"again: O(; JU again", Nesting, 0},
        {"CLR; again: JU again", CycleTooLong, 2},
    };
    for (const auto& [program, cause, offset] : cases) {
        TestMachine machine("UC FC1; PAR 1; PAR DW#16#5; PAR P#M0.0");
        machine.load(fc(1), program);
        machine.load(fc(2), "UC FC1");
        machine.loadDataBlock(1, std::vector<uint8_t>(4));
        machine.setCycleLimit(10'000);
        ASSERT_FALSE(machine.runCycles(1, 10)) << program;
        EXPECT_EQ(describe(*machine.fault()), describe({cause, {fc(1), offset}})) << program;
        EXPECT_EQ(machine.state(), State::Stopped);
    }
}

TEST(Faults, AreForgottenByTheNextStart)
{
    TestMachine machine;
    machine.loadCodeBlock(kCycleBlock, assemble("L 1; T MB0"), 0);
    ASSERT_FALSE(machine.runCycles(1, 10));
    EXPECT_EQ(describe(*machine.fault()), "OB1, offset 8: the code ends without a block end");
    EXPECT_EQ(machine.run(), Outcome::Stopped);

    machine.load(kCycleBlock, "L 2; T MB1");
    machine.setCycleLimit(3);
    machine.start();
    EXPECT_TRUE(machine.runCycles(5, 10));
    EXPECT_FALSE(machine.fault());
    machine.expect("MW0=16#0102");
}

// A stop, whether commanded or by a fault, switches off what the program switched on, as an output stage does; the
// rest of the memory stays for the next start.
TEST(Faults, AStopSwitchesTheOutputsOffAndKeepsTheRestOfTheMemory)
{
    for (const bool isFault : {false, true}) {
        SCOPED_TRACE(isFault ? "fault" : "command");
        TestMachine machine(isFault ? "L MB0; + 1; T MB0; L 5; T QB1; SET; = Q0.0; L MB0; L 2; ==I; JC bad; BE; "
                                      "bad: L MW65535"
                                    : "L MB0; + 1; T MB0; L 5; T QB1; SET; = Q0.0");
        machine.cycle();
        machine.expect("Q0.0=TRUE QB1=5 MB0=1");
        if (isFault)
            ASSERT_FALSE(machine.runCycles(1, 10));
        else
            machine.stop();
        EXPECT_EQ(machine.state(), State::Stopped);
        machine.expect(isFault ? "QW0=0 MB0=2" : "QW0=0 MB0=1");
    }
}

TEST(Faults, LargeFramesExhaustTheLocalData)
{
    TestMachine machine("UC FC1");
    machine.loadCodeBlock(fc(1), assemble("T LW65532; UC FC1"), 0xFFFE);
    ASSERT_FALSE(machine.runCycles(1, 10));
    EXPECT_EQ(machine.fault(), (Fault{FaultCause::CallDepth, {fc(1), 4}}));
}

// Projects keep compiled code, so these bytes must never change their meaning.
TEST(MachineCode, IsStable)
{
    EXPECT_EQ(toHex(assemble("top: A M1.2; L DIW [AR2,P#4.0]; L 1.5; T MD8; JC top; UC SFB1; BE")),
              "01 0D 00 00 00 0A 10 55 00 20 10 8D 3F C0 00 00 11 5E 00 08 71 02 00 00 40 B0 00 01 EE 00");
}

TEST(MachineCode, DamageIsRefusedAtLoad)
{
    const char* cases[] = {
        "EE",                // half an instruction
        "10 55 00",          // half an operand
        "0A 00",             // no such operation
        "10 FF",             // no such form
        "07 0D 00 00 00 0A", // S on a bit
        "70 02 00 02 EE 00", // a jump into an instruction
        "70 02 00 06 EE 00", // a jump behind the code
    };
    for (const char* hex : cases) {
        const std::string bytes = fromHex(hex);
        EXPECT_THROW(Machine().loadCodeBlock(fc(1), std::vector<uint8_t>(bytes.begin(), bytes.end()), 0), CodeError)
            << hex;
    }
}

std::vector<Instruction> allInstructions()
{
    std::vector<Instruction> all;
    for (int code = 0; code <= UINT8_MAX; ++code) {
        for (const FormEntry& entry : forms()) {
            if (accepts(static_cast<Operation>(code), entry))
                all.push_back({static_cast<Operation>(code), entry.form});
        }
    }
    return all;
}

TEST(MachineCode, EveryInstructionComesBackWithinSixBytes)
{
    ASSERT_LE(forms().size(), 256U);
    std::vector<Instruction> all = allInstructions();
    for (Instruction& instruction : all) {
        for (uint32_t value : {0xFFFF'FFFFU, 0x7FFF8U, 0xFFFFU, 0U}) {
            instruction.value = isJump(instruction.operation) ? 77 : value;
            if (encodedLength(instruction))
                break;
        }
        EXPECT_LE(encodedLength(instruction).value(), 6U);
    }
    EXPECT_TRUE(decode(encode(all)).instructions == all);
}

/// Valid instructions in no sensible order, with values that are often just plausible enough to be followed.
std::vector<uint8_t> randomCode(std::mt19937& random)
{
    static const std::vector<Instruction> all = allInstructions();
    std::vector<Instruction> code;
    const uint32_t length = 1 + random() % 12;
    while (code.size() < length) {
        const auto operation = static_cast<Operation>(random());
        const auto sameOperation = std::ranges::equal_range(all, operation, {}, &Instruction::operation);
        if (sameOperation.empty())
            continue;
        Instruction instruction = sameOperation[random() % sameOperation.size()];
        const uint32_t small = random() % 10;
        const uint32_t values[] = {
            0, 1, 20, small * 8, (0x80 + small) << 24 | small * 8, static_cast<uint32_t>(random())};
        instruction.value = isJump(operation) ? random() % length : values[random() % std::size(values)];
        if (encodedLength(instruction) && !instructionText(instruction).empty())
            code.push_back(instruction);
    }
    std::vector<uint8_t> bytes = encode(code);
    if (random() % 8 == 0)
        bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    return bytes;
}

TEST(Faults, RandomCodeIsRefusedOrRunsOrFaults)
{
    std::mt19937 random(1);
    Observer observer;
    Machine machine;
    machine.setCycleLimit(500);
    machine.loadDataBlock(1, std::vector<uint8_t>(32));
    int refused = 0;
    int faults = 0;
    for (int round = 0; round < 10'000; ++round) {
        try {
            machine.loadCodeBlock(fc(1), randomCode(random), 32);
            machine.loadCodeBlock(kCycleBlock, randomCode(random), 32);
        } catch (const CodeError&) {
            ++refused;
        }
        machine.setObserver(round % 2 == 0 ? &observer : nullptr);
        machine.start();
        if (!machine.runCycles(1, 10)) {
            ++faults;
            ASSERT_TRUE(machine.isLoaded(machine.fault().value().position.block));
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(faults, 0);
}

} // namespace
