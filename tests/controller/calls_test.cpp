// Calls, their parameters, and the functions that are built in.
#include "controller/machine_fixture.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

using namespace controller;
using namespace test;

TEST(Calls, FunctionReachesItsParametersAndLeavesTheOpenBlocks)
{
    TestMachine machine("OPN DB1; OPN DI2; L 3; T LW4; L P#DBX2.0; T LD6; L 41; T LW0;"
                        "UC FC1; PAR 4; PAR P#V0.0; PAR P#V4.0; PAR P#M0.3; PAR DW#16#9D000007;"
                        "A BR; = M1.0; L LW0; T MW2; L DBNO; T MB4; L DINO; T MB5");
    machine.load(fc(1), "L W [#1]; L 1; +I; T W [#1];"
                        "L P##2; LAR1; L W [AR1,P#0.0]; T LW0; OPN DB [LW0]; L D [AR1,P#2.0]; LAR1;"
                        "L W#16#BEEF; T W [AR1,P#0.0]; OPN DI [#4]; L DINO; T MB6; L #4; T MW8; L W [#4]; T MW10;"
                        "SET; = [#3]; SAVE; BE RETURN; CLR; SAVE");
    machine.loadDataBlock(3, std::vector<uint8_t>(4));
    machine.cycle();
    machine.expect("MW2=42 DB3.DBW2=16#BEEF MB0=8 M1.0=TRUE MB4=1 MB5=2 MB6=7 MW8=7 MW10=7");
}

TEST(Calls, MultiInstancesKeepSeparateData)
{
    TestMachine machine("LAR2 P#DBX0.0; OPN DB5; CDB; UC FB1; CDB");
    machine.load(fb(1), "+AR2 P#2.0; UC FB2; +AR2 P#-2.0; +AR2 P#4.0; UC FB2; UC FB2; +AR2 P#-4.0; TAR2; T MD0");
    machine.load(fb(2), "L DIW [AR2,P#0.0]; L 1; +I; T DIW [AR2,P#0.0]");
    machine.loadDataBlock(5, {0, 0, 0, 10, 0, 20});
    machine.cycle();
    machine.expect("DB5.DBW0=0 DB5.DBW2=11 DB5.DBW4=22 MD0=16#84000000");
}

TEST(Calls, EachCallBeginsWithZerosAndAClosedString)
{
    TestMachine machine("L DBNO; T MB1; OPN DB9; SET; A M9.0; UC FC1; UC FC1; AN M9.0; = M0.1");
    machine.load(fc(1), "AN L0.0; = M0.0; SET; = L0.0; A M9.0");
    machine.load(kStartupBlock, "L MB2; L 1; +I; T MB2");
    ASSERT_TRUE(machine.runCycles(3, 10));
    machine.expect("MB0=3 MB1=0 MB2=1");
}

TEST(Calls, OpenCallKeepsItsCodeWhenBlocksAreReplaced)
{
    TestMachine machine("OPN DB1; UC FC1; PAR 1; PAR P#M0.0; L DBB0; T MB1");
    machine.load(fc(1), "L 1; T B [#1]");
    machine.run();
    ASSERT_EQ(machine.run(3), Outcome::BudgetUsed);
    machine.load(kCycleBlock, "UC FC1");
    machine.load(fc(1), "L 2; T MB0");
    machine.loadDataBlock(1, {9});
    machine.cycle();
    machine.expect("MB0=1 MB1=9");
    machine.cycle();
    machine.expect("MB0=2");
}

void writeBytes(Machine& machine, uint32_t first, std::string_view bytes)
{
    for (const char byte : bytes)
        machine.write({Area::Memory, Size::Byte, 0, 8 * first++}, byte);
}

std::string readBytes(const Machine& machine, uint32_t first, size_t count)
{
    std::string bytes;
    while (bytes.size() < count)
        bytes += static_cast<char>(*machine.read({Area::Memory, Size::Byte, 0, 8 * first++}));
    return bytes;
}

struct AnyText {
    const char* header;
    const char* pointer;
    int dataBlock = 0;
};

/// RET_VAL lands in QW0 and BR in Q2.0.
std::string blockMove(const AnyText& from, const AnyText& to)
{
    return fmt::format("L DW#16#{}; T LD0; L {}; T LW4; L {}; T LD6; L DW#16#{}; T LD10; L {}; T LW14; L {}; T LD16;"
                       "UC SFC20; PAR 3; PAR P#V0.0; PAR P#Q0.0; PAR P#V10.0; A BR; = Q2.0",
                       from.header, from.dataBlock, from.pointer, to.header, to.dataBlock, to.pointer);
}

TEST(BlockMove, CopiesTheSmallerLengthAlsoWhenOverlapping)
{
    const std::string text = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRST";
    const AnyText words{"10050015", "P#M0.0"};
    const AnyText local{"100E0005", "P#V20.0"};
    const AnyText block{"1002002A", "P#DBX0.0", 4};
    TestMachine machine(blockMove(words, block) + ";" + blockMove(block, local) + ";" +
                        blockMove(local, {"10030064", "P#M100.0"}) + ";" + blockMove(words, {"10030064", "P#M2.0"}));
    machine.loadDataBlock(4, std::vector<uint8_t>(42));
    writeBytes(machine, 0, text);
    machine.set("QW0=-1");
    machine.cycle();
    machine.expect("QW0=0 Q2.0=TRUE DB4.DBW40=16#4F50 MB140=0");
    EXPECT_EQ(readBytes(machine, 100, 40), text.substr(0, 40));
    EXPECT_EQ(readBytes(machine, 0, 46), "ab" + text.substr(0, 42) + "ST");
}

TEST(BlockMove, CutsAStringToTheDestination)
{
    TestMachine machine(blockMove({"10130001", "P#M0.0"}, {"10130001", "P#M20.0"}));
    machine.set("MB1=12 MB20=10");
    writeBytes(machine, 2, "hello, world");
    machine.cycle();
    machine.expect("MW20=16#0A0A MB32=0");
    EXPECT_EQ(readBytes(machine, 22, 10), "hello, wor");
}

TEST(BlockMove, RefusesWhatItCannotCopyAndFaultsOutsideAnArea)
{
    const AnyText bytes{"10020004", "P#M8.0"};
    for (const AnyText& odd : {AnyText{"10000000", "L#0"}, {"10010008", "P#M0.0"}, {"10130001", "P#M0.0"}}) {
        for (const std::string& move : {blockMove(odd, bytes), blockMove(bytes, odd)}) {
            TestMachine machine("SET; SAVE;" + move);
            machine.cycle();
            machine.expect("Q0.7=TRUE Q2.0=FALSE");
        }
    }
    for (const AnyText& wild : {AnyText{"10020004", "P#M65533.0"}, {"10020004", "P#DBX0.0"}, {"10020004", "P#L0.0"}}) {
        TestMachine machine("OPN DB1;" + blockMove(bytes, wild));
        machine.loadDataBlock(1, std::vector<uint8_t>(4));
        EXPECT_FALSE(machine.runCycles(1, 10)) << wild.pointer;
    }
}

TEST(RealText, WritesFourteenCharacters)
{
    TestMachine machine("L P#M10.0; T LD2; UC SFC1030; PAR 2; PAR P#M0.0; PAR P#V0.0; A BR; = Q0.0");
    const std::tuple<float, int, const char*> cases[] = {
        {1.5F, 254, " +1.500000E+00"}, {-1.17549435e-38F, 14, " -1.175494E-38"},
        {0, 14, " +0.000000E+00"},     {INFINITY, 14, "          +INF"},
        {123456.789F, 6, " +1.23"},
    };
    for (const auto& [value, maximum, text] : cases) {
        machine.set(fmt::format("MD0={} MB10={}", std::bit_cast<uint32_t>(value), maximum));
        machine.cycle();
        EXPECT_EQ(readBytes(machine, 12, machine.get("MB11")), text);
        machine.expect(fmt::format("MB10={} Q0.0=TRUE", maximum));
    }
}

TEST(RealText, ReadsANumberAndTellsWhetherThatWasAll)
{
    TestMachine machine("L P#M10.0; T LD2; UC SFC1039; PAR 2; PAR P#V0.0; PAR P#M0.0; A BR; = Q0.0");
    const std::tuple<std::string_view, float, bool> cases[] = {
        {" +1.500000E+00", 1.5F, true},
        {"-25", -25, true},
        {".5e1", 5, true},
        {"2.5 m", 2.5F, false},
        {"1e", 1, false},
        {"", 0, false},
        {"+-1", 0, false},
        {"inf", 0, false},
        {"1e39", std::numeric_limits<float>::infinity(), false},
        {"-1e39", -std::numeric_limits<float>::infinity(), false},
        {"1e-40", 1e-40F, false},
        {"1e-999", 0, false},
    };
    for (const auto& [text, value, isSound] : cases) {
        SCOPED_TRACE(text);
        machine.set(fmt::format("MD0=-1 MB11={}", text.size()));
        writeBytes(machine, 12, text);
        machine.cycle();
        machine.expect(fmt::format("MD0={} Q0.0={}", std::bit_cast<uint32_t>(value), int{isSound}));
    }
}

} // namespace
