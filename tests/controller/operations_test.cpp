// What single instructions and the compiler's short sequences compute.
#include "controller/machine_fixture.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>

namespace {

using test::TestMachine;

// One row for expectResults: a program, the bits it must leave for T MD0, and whether the overflow
// bit must still be set afterwards.
struct Computation {
    const char* program;
    uint32_t a1;
    bool overflow = false;
};

/// Spills first, as the compiler may, before it tests OV.
void expectResults(std::initializer_list<Computation> cases)
{
    for (const auto& [program, a1, overflow] : cases) {
        SCOPED_TRACE(program);
        // The result is saved to MD0 first, and then come stores, loads, an address register load,
        // an addition of a constant and a block opening. None of them may change the overflow bit
        // that JO tests at the end. M4.0 lies just behind the four bytes of MD0, so the two
        // results do not overlap.
        TestMachine machine(fmt::format("{}; T MD0; CLR; = L0.0; L 1; TAK; LAR1; + L#1; OPN DB1; JO over; BE RETURN;"
                                        "over: SET; = M4.0",
                                        program));
        machine.cycle();
        machine.expect(fmt::format("MD0=16#{:X} M4.0={}", a1, int{overflow}));
    }
}

// Gives the bit pattern, so that real results are compared exactly, infinities and NaN included.
constexpr uint32_t real(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// The character at index n is the result for IB0 = n, with I0.0 as the lowest bit. "A I0.0; O
// I0.1; A I0.2" means (I0.0 or I0.1) and I0.2, which holds for 5, 6 and 7: "00000111". An
// assignment ends a logic chain, so the next A starts afresh, while loads and arithmetic in
// between leave the chain intact.
TEST(Operations, BitLogicGivesItsTruthTables)
{
    // The result for each value of IB0 from 0 to 7.
    const std::pair<const char*, const char*> cases[] = {
        {"CLR; O(; A I0.0; A I0.1; O; AN I0.0; AN I0.1; )", "10011001"},
        {"CLR; O(; A I0.0; AN I0.1; O; AN I0.0; A I0.1; )", "01100110"},
        {"A I0.0; O I0.1; A I0.2", "00000111"},
        {"A I0.0; O(; A I0.1; A I0.2; )", "01010111"},
        {"A I0.0; O; A I0.1; X I0.2", "01111000"},
        {"ON I0.0; XN I0.1", "01100110"},
        {"SET; X I0.0", "01010101"},
        {"A I0.0; = M0.0; A I0.1", "00110011"},
        {"A I0.0; NOT; A I0.1", "00100010"},
        {"A I0.0; L 1; L 2; +I; T MW0; A I0.1", "00010001"},
        {"A I0.0; L 1; L 1; ==I; A I0.1", "00110011"},
        {"A I0.0; SAVE; CLR; AN BR", "10101010"},
        {"A I0.0; JC on; on: A I0.1", "00110011"},
        {"A I0.0; JCN on; A I0.1; on: NOT", "11101110"},
        {"L IB0; SRW 1; CLR; A <>0", "01010101"},
    };
    for (const auto& [program, expected] : cases) {
        // One machine serves all eight inputs, so a program also has to give its result whatever
        // the cycle before left behind.
        TestMachine machine(fmt::format("{}; = Q0.0", program));
        std::string table;
        for (int inputs = 0; inputs < 8; ++inputs) {
            machine.set(fmt::format("IB0={}", inputs));
            machine.cycle();
            table += std::to_string(machine.get("Q0.0"));
        }
        EXPECT_EQ(table, expected) << program;
    }
}

TEST(Operations, ComparisonsAreSignedAndKeepTheAccumulators)
{
    // From bit 5 down: > < <> == >= <=
    const std::tuple<const char*, char, uint32_t> cases[] = {
        {"L -1; L 1", 'I', 0b011001},          {"L DW#16#10005; L 5", 'I', 0b000111}, {"L -1; L 1", 'D', 0b101010},
        {"L L#-1; L 1", 'D', 0b011001},        {"L -2.0; L -1.0", 'R', 0b011001},     {"L -0.0; L 0.0", 'R', 0b000111},
        {"L -1.0; SQRT; PUSH", 'R', 0b001000},
    };
    for (const auto& [operands, type, expected] : cases) {
        // The type letter is appended to each operator. The results fill Q0.5 down to Q0.0, so QB0
        // as a whole is the expected pattern.
        TestMachine machine(fmt::format("{0}; >{1}; = Q0.5; <{1}; = Q0.4; <>{1}; = Q0.3; =={1}; = Q0.2; >={1}; = Q0.1;"
                                        "<={1}; = Q0.0",
                                        operands, type));
        machine.cycle();
        EXPECT_EQ(machine.get("QB0"), expected) << operands;
    }
}

TEST(Operations, IntegersWrapAndReportOverflow)
{
    expectResults({
        {"L 32767; L 1; +I", 0x8000, true},
        {"L 32767; L 1; +I; L 1; +I", 0x8001},
        {"L 1; L 3; -I", 0xFFFE},
        {"L 256; L 256; *I", 0, true},
        {"L 7; L 4; /I", 0x00030001},
        {"L -7; L 2; /I", 0xFFFFFFFD},
        {"L 7; L DW#16#10000; /I", 0, true},
        {"L -32768; L -1; /I", 0x8000, true},
        {"L L#2147483647; L 1; +D", 0x80000000, true},
        {"L L#-2147483648; L 1; -D", 0x7FFFFFFF, true},
        {"L L#65536; L L#-32768; *D", 0x80000000},
        {"L L#-7; L 2; /D", 0xFFFFFFFD},
        {"L L#-7; L 2; MOD", 0xFFFFFFFF},
        {"L 7; L 0; /D", 0, true},
        {"L 7; L 0; MOD", 0, true},
        {"L L#-2147483648; L L#-1; /D", 0x80000000, true},
        {"L L#-2147483648; L L#-1; MOD", 0},
        {"L L#2147483647; + L#1", 0x80000000},
        {"L 5; NEGI", 0xFFFB},
        {"L -32768; NEGI", 0x8000, true},
        {"L L#-2147483648; NEGD", 0x80000000, true},
        {"L -2; ITD", 0xFFFFFFFE},
        {"L L#3600000; L L#7200000; -D; L L#86400000; MOD; JM n; JU e; n: L L#86400000; +D; e: PUSH", 82'800'000},
        {"L 3; next: T LW0; L LW2; L 10; +I; T LW2; L LW0; LOOP next; L LW2", 30},
    });
}

TEST(Operations, RealsAreRoundedToSingle)
{
    // A result too small for a single becomes 0 and sets overflow, as 1.e-30 squared does. RND
    // takes halves to the even neighbour: 2.5 gives 2 and -3.5 gives -4. 16#CF000000 is
    // -2147483648.0 and just fits, whereas 16#4F000000 is 2147483648.0, does not fit, and stays in
    // the accumulator unconverted with overflow set.
    expectResults({
        {"L 1.5; L 2.25; +R; L 0.75; -R; L 3.0; *R; L 2.0; /R", real(4.5F)},
        {"L 1.0; L 0.0; /R", real(INFINITY), true},
        {"L 1.e+30; PUSH; *R", real(INFINITY), true},
        {"L 1.e-30; PUSH; *R", 0, true},
        {"L -1000.0; EXP", 0, true},
        {"L -1.0; SQRT; ABS", real(NAN), true},
        {"L 2.0; SQRT; NEGR", real(-1.41421356F)},
        {"L 2.0; LN", real(0.69314718F)},
        {"L 1.0; EXP", real(2.71828183F)},
        {"L 1.0; SIN", real(0.84147098F)},
        {"L 1.0; COS", real(0.5403023058F)},
        {"L 1.0; TAN", real(1.55740772F)},
        {"L 1.0; ASIN", real(1.57079633F)},
        {"L -1.0; ACOS", real(3.14159265F)},
        {"L 1.0; ATAN", real(0.78539816F)},
        {"L L#-3; DTR", real(-3)},
        {"L 2.5; RND", 2},
        {"L -3.5; RND", 0xFFFFFFFC},
        {"L -3.9; TRUNC", 0xFFFFFFFD},
        {"L DW#16#CF000000; RND", 0x80000000},
        {"L DW#16#4F000000; TRUNC", 0x4F000000, true},
        {"L DW#16#7FC00000; RND", 0x7FC00000, true},
    });
}

TEST(Operations, WordsKeepTheHighHalf)
{
    // A shift sets the conditions from the last bit moved out, not from the result. 16#8000
    // shifted left by 1 leaves 0, yet JN jumps because a 1 went out; 16#4000 becomes 16#8000, yet
    // JZ jumps. A BCD digit above 9 counts by its value, so 16#A0 gives 100. The last program
    // rotates the byte 16#81 left by 9 mod 8 = 1 place, and masking 16#103 leaves 3.
    expectResults({
        {"L DW#16#1234F0F0; AW W#16#FF; OW W#16#F00; XOW W#16#11", 0x12340FE1},
        {"L DW#16#FF00FF00; L DW#16#F0F0F0F; XOD; OD DW#16#1; AD DW#16#7FFFFFFF", 0x700FF00F},
        {"L DW#16#12340001; INVI", 0x1234FFFE},
        {"L 1; INVD", 0xFFFFFFFE},
        {"L DW#16#12348001; SLW 4", 0x12340010},
        {"L DW#16#12348001; SRW 16", 0x12340000},
        {"L 4; L DW#16#80000001; SRD", 0x08000000},
        {"L -1; L 1; SLD", 0},
        {"L 1; SLD 256", 0},
        {"L DW#16#80000001; RLD 33", 3},
        {"L DW#16#80000001; RRD 1", 0xC0000000},
        {"L W#16#8000; SLW 1; JN out; L 9; out: PUSH", 0},
        {"L W#16#4000; SLW 1; JZ out; L 9; out: PUSH", 0x8000},
        {"L -123; ITB", 0xF123},
        {"L W#16#F123; BTI", 0xFF85},
        {"L W#16#A0; BTI", 100},
        {"L 1000; ITB", 1000, true},
        {"L L#-9999999; DTB", 0xF9999999},
        {"L DW#16#1234567; BTD", 1'234'567},
        {"L L#-2147483648; DTB", 0x80000000, true},
        {"L 9; L B#16#81; LAR1; TAK; L L#8; MOD; L L#0; ==D; JC k; TAK; TAR1; SLD; LAR1; L L#8; TAK; SRD; TAR1; OD;"
         "JU e; k: TAR1; e: AD DW#16#FF",
         3},
    });
}

TEST(Operations, ConversionChecksClearOk)
{
    // The input holds a length byte above the characters. In 16#0A014142 the length is 1, so the
    // character 16#41 is taken and M0.0 keeps its state; a length of 2 clears it.
    const char* stringToChar = "SRW 8; AW W#16#FF; T LW2; SRD 16; AW W#16#FF; L W#16#1; ==I; A M0.0; = M0.0; L LW2";
    // A value fits in 16 bits if its upper 17 bits are all equal. The mask gives 0 for 32767, and
    // the XOR gives 0 for -32768. For 32768 neither does, so M0.0 is cleared. TAK brings back the
    // value that PUSH saved.
    const char* dintToInt = "PUSH; AD DW#16#FFFF8000; JZ e; XOD DW#16#FFFF8000; JZ e; CLR; = M0.0; e: TAK";
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {stringToChar, "16#0A014142", "MW2=16#41 M0.0=TRUE"},
        {stringToChar, "16#0A024142", "M0.0=FALSE"},
        {dintToInt, "-32768", "MW2=-32768 M0.0=TRUE"},
        {dintToInt, "32767", "MW2=32767 M0.0=TRUE"},
        {dintToInt, "32768", "M0.0=FALSE"},
    };
    for (const auto& [conversion, input, expected] : cases) {
        SCOPED_TRACE(input);
        // M0.0 starts as TRUE because the sequences never set it, they can just take it away.
        TestMachine machine(fmt::format("SET; = M0.0; L ID0; {}; T MW2", conversion));
        machine.set(fmt::format("ID0={}", input));
        machine.cycle();
        machine.expect(expected);
    }
}

TEST(Operations, EveryWayToAnAddressReachesItsBytes)
{
    // Pointer sums carry from bits into bytes: M1.7 plus P#0.2 is M2.1, so MB2 becomes 2. An
    // instruction that names its area ignores the one in the register, hence MB8195 and not
    // QB8195. Adding P#-1.0 to P#M0.0 wraps within the low 24 bits and leaves the area byte 16#83
    // alone. After CDB, DB2 is the open data block and DB1 the instance block.
    const std::pair<const char*, const char*> cases[] = {
        {"L DW#16#11223344; T MD1; L MW2; T QB0", "MB1=16#11 MB4=16#44 QB0=16#33"},
        {"SET; = M0.0; = M0.7; = M65535.7; CLR; = M0.7", "MB0=1 MB65535=16#80"},
        {"L PIW0; T PQW2", "QW2=16#1234"},
        {"LAR1 P#P0.0; L W [AR1,P#0.0]; T W [AR1,P#2.0]", "QW2=16#1234 IW2=0"},
        {"LAR2 P#M1.7; SET; = [AR2,P#0.2]", "MB2=2"},
        {"LAR1 P#Q4.0; L 7; T MB [AR1,P#8191.0]", "MB8195=7 QB8195=0"},
        {"LAR1 P#M0.0; +AR1 P#-1.0; TAR1 MD4; L 7; T B [AR1,P#2.0]", "MD4=16#83FFFFF8 MB1=7"},
        {"L 1; LAR1; L 2; LAR2; CAR; TAR2; TAR1; T MB0; TAK; T MB1", "MW0=16#0201"},
        {"OPN DB1; OPN DI2; CDB; L 5; T DBB0; L DINO; T DIB0; L DBNO; T MB0", "DB2.DBB0=5 DB1.DBB0=1 MB0=2"},
        {"L 1; T LW0; OPN DB [LW0]; L 2; T DBW0; OPN DI [DBW0]; SET; = DIX3.1; OPN DB0", "DB2.DBB3=2"},
    };
    for (const auto& [program, expected] : cases) {
        SCOPED_TRACE(program);
        TestMachine machine(program);
        // Both blocks start as four zero bytes, enough for the highest byte used here, DIB3.
        machine.loadDataBlock(1, std::vector<uint8_t>(4));
        machine.loadDataBlock(2, std::vector<uint8_t>(4));
        machine.set("IW0=16#1234");
        machine.cycle();
        machine.expect(expected);
    }
}

} // namespace
