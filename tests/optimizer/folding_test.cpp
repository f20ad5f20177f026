// What constants fold and convert to, what is refused, and how chains are regrouped.
#include "optimizer/folding/const_opt.h"
#include "optimizer/views/operand_view.h"
#include "optimizer_fixture.h"

#include <cerrno>

namespace test {
namespace {

using Errors = ROInstructionErrors;
using Folding = OptimizerTest;

/// The result of "t1 := ...", or the empty text when it is not folded.
std::string folded(const std::string& instruction)
{
    // A text that begins with t1 is taken whole, so that a case can state the type of the result,
    // as ROUND and TRUNC need. Other texts get the assignment put in front.
    TextUnit unit(instruction.starts_with("t1") ? instruction : "t1 := " + instruction);
    // The error is static, and callers read it after this function returns, so it has to belong to
    // this instruction alone.
    ROInstruction::resetError();
    optimizer::OwnedOp result;
    // Only the first instruction is folded, directly and without the optimizer around it.
    const FOLD_FLAG flag =
        ROInstruction::newROInstruction(*unit.code.getInstrList().peekLeft())->fold(unit.code, result);
    return flag == FOLD_FLAG::Folded ? unit.textOf(*result) : "";
}

TEST_F(Folding, ComputesInTheTypesOfTheLanguage)
{
    // Division cuts towards zero, so -7 / 2 is -3, and MOD takes the sign of the dividend. ROUND
    // takes halves to the even neighbour: 2.5 gives 2. A time of day wraps at 86400000 ms:
    // 82800000 + 7200000 = 90000000, less one day, is 3600000. Rotating counts modulo the width,
    // so a DWORD rotated right by 33 moves by 1, and a negative count turns the other way:
    // BYTE#129 ROL -1 is 192. Shifting by a negative count, or by the width or more, gives 0.
    const std::pair<const char*, const char*> cases[] = {
        {"32766 + 1", "32767"},
        {"-32767 - 1", "-32768"},
        {"-7 / 2", "-3"},
        {"-7 MOD 2", "-1"},
        {"-32768 / -1", "-32768"},
        {"DINT#100 * DINT#400", "DINT#40000"},
        {"NEG 5", "-5"},
        {"ABS -2.5", "2.5"},
        {"1.5 + 0.25", "1.75"},
        {"1.5 - 2.0", "-0.5"},
        {"1.5 * 3.0", "4.5"},
        {"1.0 / 4.0", "0.25"},
        {"t1:INT := ROUND 2.5", "2"},
        {"t1:INT := ROUND -3.5", "-4"},
        {"t1:INT := TRUNC -1.9", "-1"},
        {"t1:DINT := TRUNC 40000.5", "DINT#40000"},
        {"TIME#1000 * -3", "TIME#-3000"},
        {"TIME#1000 / DINT#3", "TIME#333"},
        {"TOD#82800000 + TIME#7200000", "TOD#3600000"},
        {"TOD#3600000 - TIME#7200000", "TOD#82800000"},
        {"TOD#1000 - TOD#3000", "TIME#-2000"},
        {"D#2000-01-01 - D#1999-12-31", "TIME#86400000"},
        {"DT#2000-02-28+82800000 + TIME#7200000", "DT#2000-02-29+3600000"},
        {"DT#2000-01-01+0 - TIME#1", "DT#1999-12-31+86399999"},
        {"DT#2089-12-31+0 + TIME#86399999", "DT#2089-12-31+86399999"},
        {"DT#2000-01-02+5 - DT#2000-01-01+10", "TIME#86399995"},
        {"BYTE#12 AND BYTE#10", "BYTE#8"},
        {"WORD#12 OR WORD#10", "WORD#14"},
        {"TRUE XOR TRUE", "FALSE"},
        {"NOT FALSE", "TRUE"},
        {"NOT BYTE#5", "BYTE#250"},
        {"NOT DWORD#1", "DWORD#4294967294"},
        {"BYTE#129 ROL 1", "BYTE#3"},
        {"BYTE#129 ROL -1", "BYTE#192"},
        {"DWORD#1 ROR DINT#33", "DWORD#2147483648"},
        {"DWORD#5 ROL 32", "DWORD#5"},
        {"TRUE ROL 1", "TRUE"},
        {"WORD#1 SHL 16", "WORD#0"},
        {"DWORD#1 SHL 32", "DWORD#0"},
        {"BYTE#1 SHL -1", "BYTE#0"},
        {"BYTE#128 SHR -1", "BYTE#0"},
        {"BYTE#128 SHR -8", "BYTE#0"},
        {"DWORD#1 SHL -31", "DWORD#0"},
        {"WORD#32768 SHR -32768", "WORD#0"},
        {"TRUE SHR -1", "FALSE"},
        {"TRUE SHL 3", "FALSE"},
        {"CHAR#200 > CHAR#97", "TRUE"},
        {"-1 < 1", "TRUE"},
        {"1.5 >= 1.5", "TRUE"},
        {"2.5 <= 1.5", "FALSE"},
        {"D#2080-01-01 > D#2000-01-01", "TRUE"},
        {"WORD#3 <> WORD#3", "FALSE"},
        {"TIME#1 = TIME#1", "TRUE"},
        {"LN 1.0", "0.0"},
        {"EXP 1.0", "2.7182817"},
        {"SQRT 2.25", "1.5"},
        {"ACOS -1.0", "3.1415927"},
        {"ASIN 1.0", "1.5707964"},
        {"ATAN 1.0", "0.7853982"},
        {"SIN 1.0", "0.84147096"},
        {"COS 1.0", "0.5403023"},
        {"TAN 1.0", "1.5574077"},
    };
    for (const auto& [expression, result] : cases) {
        // A value left over from an earlier library call must not be taken for a failure of LN,
        // EXP and the like.
        errno = EINTR;
        EXPECT_EQ(folded(expression), result) << expression;
    }
}

TEST_F(Folding, LeavesTheRestToRunTime)
{
    // These are neither folded nor refused: division by zero, operands of different types, and
    // operations or operands that folding does not cover. The lowest DINT divided by -1 has no
    // DINT result and stays, while the same case in INT is folded above.
    for (const char* expression :
         {"7 / 0", "7 MOD 0", "1.0 / 0.0", "DINT#-2147483648 / DINT#-1", "DINT#-2147483648 MOD DINT#-1",
          "TIME#-2147483648 / -1", "1 + DINT#1", "TIME#1 + DT#2000-01-01+0", "D#2000-01-01 + TIME#1", "FALSE = 5",
          "WORD#1 < WORD#2", "'a1' = 'a1'", "DT#2000-01-01+0 = DT#2000-01-01+0", "WORD#1 ROL BYTE#1", "NEG TIME#1",
          "x + 1", "t1:INT := NIL = NIL", "t1:INT := conv DINT#1"}) {
        EXPECT_EQ(folded(expression), "") << expression;
        // The error must stay None, since such an instruction is still valid in the program.
        EXPECT_EQ(ROInstruction::getError(), Errors::None) << expression;
    }
}

TEST_F(Folding, RefusesWhatTheTypeCannotHold)
{
    // 100 * 400 is 40000 and exceeds the 32767 of an INT. Thirty days between two dates are
    // 2592000000 ms, more than the 2147483647 that a TIME can hold. The last two cases leave the
    // range of DATE_AND_TIME at its end and at its start. 1.0e-30 * 1.0e-10 would be 1.0e-40,
    // below the smallest normal REAL of about 1.18e-38.
    const std::pair<Errors, std::vector<const char*>> cases[] = {
        {Errors::Overflow,
         {"32767 + 1", "-32768 - 1", "100 * 400", "DINT#2147483647 + DINT#1", "NEG -32768", "ABS DINT#-2147483648",
          "3.0e38 * 10.0", "t1:INT := ROUND 32767.6", "t1:DINT := TRUNC 3.0e9", "D#2000-01-31 - D#2000-01-01",
          "TIME#2000000000 * 2", "DT#2089-12-31+82800000 + TIME#7200000", "DT#1990-01-01+0 - TIME#1"}},
        {Errors::RealNotRepresentable, {"1.0e-30 * 1.0e-10"}},
        {Errors::OutsideDomain, {"ACOS 1.5", "ASIN -1.5", "LN 0.0", "SQRT 0.0"}},
        {Errors::ExponentTooLarge, {"EXP 87.0", "EXP -86.0"}},
    };
    for (const auto& [error, expressions] : cases) {
        for (const char* expression : expressions) {
            EXPECT_EQ(folded(expression), "") << expression;
            EXPECT_EQ(ROInstruction::getError(), error) << expression;
        }
    }
}

// A shift left to run time does not clear a refusal before it, and EXP is reported at its own argument.
TEST_F(Folding, KeepsAnEarlierRefusalAndReportsEachAtItsPlace)
{
    // Unlike folded(), this does not reset the error, so the steps below build on each other and
    // their order matters.
    const auto foldOn = [](const char* instruction) {
        TextUnit unit(instruction);
        optimizer::OwnedOp result;
        return ROInstruction::newROInstruction(*unit.code.getInstrList().peekLeft())->fold(unit.code, result);
    };
    EXPECT_EQ(folded("32767 + 1"), "");
    EXPECT_EQ(foldOn("t1 := WORD#1 ROL BYTE#1"), FOLD_FLAG::NotFolded);
    EXPECT_EQ(ROInstruction::getError(), Errors::Overflow);
    // A position is the number of the instruction and that of the word in it. Word 3 of "t1 :=
    // 32767 + 1" is the left operand, and the rotation that followed has not moved the position.
    EXPECT_EQ(ROInstruction::lineColmun, RGTextPos(1, 3));
    // A new refusal does replace the older one. Word 4 is 87.0, the argument behind the name of
    // the function.
    EXPECT_EQ(foldOn("t1 := EXP 87.0"), FOLD_FLAG::NotFolded);
    EXPECT_EQ(ROInstruction::getError(), Errors::ExponentTooLarge);
    EXPECT_EQ(ROInstruction::lineColmun, RGTextPos(1, 4));
}

TEST_F(Folding, ReportsAtTheConstantWithWhichTheExpressionBegan)
{
    // 100 * 100 = 10000 still fits, and only the third instruction fails, with 1000000. A folded
    // constant keeps the position of its first operand, so the report points to word 3 of the
    // second instruction.
    run(allPasses(), "x := 1; t1 := 100 * 100; t2 := t1 * 100; y := t2");
    EXPECT_EQ(ROOptimizer::getError(), ROOptimizerErrors::Folding);
    EXPECT_EQ(ROInstruction::lineColmun, RGTextPos(2, 3));
}

TEST_F(Folding, ConvertsConstants)
{
    // Between INT and WORD the bits stay and only their reading changes, so -1 and 65535 turn into
    // each other. Dates count days from 1990-01-01: 365 days lead to 1991-01-01 and 366 to the day
    // after. Digits in a string may exceed the type and are cut to its width: 70000 - 65536 =
    // 4464. Leading underscores are skipped, reading stops at the first character that does not
    // belong to the number, and text without a number gives zero.
    const char* const cases[][3] = {
        {"2.5", "INT", "2"},
        {"-3.5", "DINT", "DINT#-4"},
        {"WORD#65535", "INT", "-1"},
        {"-1", "WORD", "WORD#65535"},
        {"DWORD#4294967295", "DINT", "DINT#-1"},
        {"TRUE", "DWORD", "DWORD#1"},
        {"3", "REAL", "3.0"},
        {"DINT#366", "D", "D#1991-01-02"},
        {"D#1991-01-02", "DINT", "DINT#366"},
        {"TIME#9990000", "JVTIME", "JVTIME#9990000"},
        {"JVTIME#12345", "TIME", "TIME#12300"},
        {"JVTIME#9", "TIME", "TIME#0"},
        {"CHAR#200", "INT", "200"},
        {"CHAR#65", "STRING", "'A'"},
        {"'A'", "CHAR", "CHAR#65"},
        {"12", "STRING", "'+12'"},
        {"1.5", "STRING", "' +1.500000E+00'"},
        {"'__-12x3'", "INT", "-12"},
        {"'+70000'", "INT", "4464"},
        {"'4294967297'", "DINT", "DINT#1"},
        {"'x'", "DINT", "DINT#0"},
        {"'_+1.500000E+00'", "REAL", "1.5"},
        {"'-2.5e'", "REAL", "-2.5"},
        {"'inf'", "REAL", "0.0"},
        {"'1e-999'", "REAL", "0.0"},
    };
    for (const auto& [source, type, result] : cases) {
        // The type on t1 is the target of the conversion, and the constant then appears where t1
        // was read.
        const std::string before = std::string("t1:") + type + " := conv " + source + "; x := t1";
        expectRewrites(only(&ROOptimizer::elimConstConversions), {{before, std::string("x := ") + result}});
    }
    // These conversions stay as they are and leave no error.
    expectRewrites(only(&ROOptimizer::elimConstConversions), {{"t1:REAL := conv DWORD#1; r := t1"},
                                                              {"t1:TIMER := conv 5; x := t1"},
                                                              {"r := conv 1; t1:REAL := conv 2; r := t1"}});
}

TEST_F(Folding, LogsAConstantThatDoesNotFit)
{
    // Each value lies outside its target: DINT#86400000 is one past the last millisecond of a day,
    // and 'AB' is too long for a CHAR. In the last case -1 first becomes WORD#65535, which then
    // does not fit a BYTE.
    for (const std::string conversion :
         {"t1:INT := conv 40000.0", "t1:DINT := conv 2147483648.0", "t1:INT := conv DINT#70000", "t1:CHAR := conv 'AB'",
          "t1:JVTIME := conv TIME#10800000", "t1:D := conv DINT#-1", "t1:TOD := conv DINT#86400000",
          "t1:INT := conv DWORD#65536", "t1:BOOL := conv BYTE#2", "t2:WORD := conv -1; t1:BYTE := conv t2"}) {
        // A new log for each case, made before the run, collects only the messages of that
        // conversion.
        const MessageLog own;
        run(allPasses(), conversion + "; x := t1");
        // The user already has a message in the log, so the optimizer's own error only says that
        // one was given.
        EXPECT_EQ(ROOptimizer::getError(), ROOptimizerErrors::AlreadyReported) << conversion;
        EXPECT_THAT(own.numbers(), testing::ElementsAre(16489)) << conversion;
        // Word 4 is the source constant, also in the last case, where the second of two
        // conversions fails.
        EXPECT_EQ(ROOptimizer::lineColmun, RGTextPos(1, 4)) << conversion;
    }
    // These pairs of types have no conversion at all, so no message for a value would fit and the
    // unit itself counts as inconsistent.
    for (const char* unknown : {"t1:BYTE := conv 1; x := t1", "t1:INT := conv NIL; x := t1"}) {
        run(allPasses(), unknown);
        EXPECT_EQ(ROOptimizer::getError(), ROOptimizerErrors::Inconsistent) << unknown;
    }
}

TEST_F(Folding, PutsTheResultWhereverItIsRead)
{
    // The first chain folds through 7 and 14 to 14.0. A constant may cross a label because nothing
    // can change it, and the release of t1 goes with its definition. In the last case the other
    // path reaches the label without 5, so t1 has to stay and only its computation is folded.
    expectRewrites(allPasses(), {
                                    {"t1 := 3 + 4; t2 := t1 * 2; t3:REAL := conv t2; r := t3", "r := 14.0"},
                                    {"t1 := 2 + 3; label 1; t2 := i <= t1; goto 1 if t2; died t1",
                                     "label 1; t2 := i <= 5; goto 1 if t2"},
                                    // A call with EN: the result is born before it is written.
                                    {"born t1:INT; goto 1 unless g; t1 := ABS -5; label 1; x := t1",
                                     "born t1; goto 1 unless g; t1 := 5; label 1; x := t1"},
                                });
    // t1? is shown under number 4, so the temporary has to stay although its value is known.
    expectRewrites(allPasses(kDebug), {{"t1 := 1 + 2; x := t1? + y; show - 4 -", "t1 := 3; x := t1? + y; show - 4 -"}});
    // The numbers of a folded instruction leave with it, and do not come to describe the one before.
    const auto foldPass = [](TextUnit& unit) {
        ROOptimizer optimizer(&unit.code, kDebug, RNG_CHK_OPT_TYPE::Off);
        ROConstOpt(&optimizer, &unit.code).foldPass();
    };
    expectRewrites(foldPass, {{"y := a + b; t1 := 3? + 4?; show - 1 2; x := t1", "y := a + b; x := 7"}});
}

TEST_F(Folding, RegroupsChainsOfOneType)
{
    // The constants of two steps are combined and the variable is applied last: x + 3 + 4 becomes
    // 7 + x, and r * 2.0 / 4.0 becomes 0.5 * r. In 3 - x the sign of x is kept. 1 + 2 - 3 leaves
    // 0, which then disappears as neutral. WORD#12 AND WORD#6 share one bit, so 4 is left.
    expectRewrites(allPasses(), {
                                    {"t1 := x + 3; t2 := t1 + 4; y := t2", "y := 7 + x"},
                                    {"t1 := 3 - x; t2 := t1 + 4; y := t2", "y := 7 - x"},
                                    {"t1 := x - 3; t2 := 4 + t1; y := t2", "y := x + 1"},
                                    {"t1 := 3 + x; t2 := t1 - 4; y := t2", "y := -1 + x"},
                                    {"t1 := r * 2.0; t2 := t1 / 4.0; r := t2", "r := 0.5 * r"},
                                    {"t1 := x + 3; t2 := t1 - a; t3 := t2 + 4; y := t3", "t2 := 7 - a; y := t2 + x"},
                                    {"t1 := x + 1; t2 := t1 + 2; t3 := t2 - 3; y := t3", "y := x"},
                                    {"t1 := w AND WORD#12; t2 := t1 AND WORD#6; w := t2", "w := WORD#4 AND w"},
                                });
    // The constant takes the first source position and moves x? to the second, so number 5 has to
    // move along with it, from "- 5 -" to the last place.
    expectRewrites(allPasses(kDebug),
                   {{"t1 := x? + 3; show - 5 -; t2 := t1 + 4; y? := t2; show 6 - -", "y? := 7 + x?; show 6 - 5"}});
}

TEST_F(Folding, LeavesChainsThatWouldChangeTheirMeaning)
{
    const auto regroup = [](TextUnit& unit) {
        ROOptimizer optimizer(&unit.code, kPlain, RNG_CHK_OPT_TYPE::Off);
        ROConstOpt(&optimizer, &unit.code).foldAct();
    };
    // Some combined constants do not exist: 30000 + 30000 exceeds an INT, and 1.0e-40 is too small
    // for a REAL. Others would give another result: x * 3 / 2 is 4 for x = 3, while x * (3 / 2) is
    // 3. A comparison or a difference of dates changes the type inside the chain. A label or a
    // write to xView in between may change what x holds, and a t1 that is read again must keep its
    // value.
    expectRewrites(regroup, {
                                {"t1 := x = 5; t2 := t1 = FALSE; g := t2"},
                                {"t1 := stamp + TIME#1; t2 := t1 + TIME#2; stamp := t2"},
                                {"t1:TIME := day - D#2000-01-01; t2 := t1 + TIME#1; span := t2"},
                                {"t1 := x + 30000; t2 := t1 + 30000; y := t2"},
                                {"t1 := r * 1.0e-30; t2 := t1 * 1.0e-10; r := t2"},
                                {"t1 := r / 0.0; t2 := t1 * 2.0; r := t2"},
                                {"t1 := x + 3; t2 := 4 - t1; y := t2"},
                                {"t1 := x - 3; t2 := t1 - 4; y := t2"},
                                {"t1 := x * 3; t2 := t1 / 2; y := t2"},
                                {"t1 := x + 3; t2 := t1 * 2; y := t2"},
                                {"t1 := x + 3; label 1; t2 := t1 + 4; y := t2"},
                                {"t1 := x + 3; xView := 0; t2 := t1 + 4; y := t2"},
                                {"t1 := x + 3; t2 := t1 + 4; y := t2 * t1"},
                            });
}

TEST(OperandViews, AnswerByTypeAndRefuseToStandInAnInstruction)
{
    const auto viewOf = ROInstructionOp::newROInstructionOp;
    EXPECT_TRUE(viewOf(BCIntConst(-1))->isAnyNum());
    EXPECT_TRUE(viewOf(BCWordConst(1))->isAnyBit());
    const auto character = viewOf(BCCharConst('a'));
    EXPECT_TRUE(character->isElementary() && !character->isAnyBit() && !character->isAnyNum());
    // Equality compares the value, since the two constants are separate objects.
    EXPECT_TRUE(character->isEqual(BCCharConst('a')));

    // The view passes on the reference flag of the operand but answers false for the test flag,
    // although it is set here.
    BCTMP element(RG_DATA_TYPES::String, 7, STATUS_TYPE::Live, AREA_TYPE::General);
    element.setRefrFlag(REFR_VAL::Refr);
    element.setTestFlag(true);
    const auto view = viewOf(element);
    EXPECT_EQ(view->getRefrFlag(), REFR_VAL::Refr);
    EXPECT_FALSE(view->getTestFlag() || view->isElementary());
    // A view only answers questions, so asking it for a copy to put into an instruction gives null
    // and sets an error.
    EXPECT_EQ(view->newCopy(), nullptr);
    EXPECT_EQ(ROInstructionOp::getError(), ROInstructionOpErrors::Refused);

    // A pointer constant has no view, so callers of the factory have to expect null.
    EXPECT_EQ(viewOf(BCPtrConst()), nullptr);
    EXPECT_EQ(ROInstructionOp::getError(), ROInstructionOpErrors::NoView);
}

TEST(FoldingHelpers, RoundHalvesToEvenAndSwapOnlyTheOperandsOfATestOperandInstruction)
{
    // Halves go to the even neighbour: 2.5 to 2 but 3.5 to 4. The comparison treats -0.0 and 0.0
    // as equal, so the sign of the last result is not tested.
    const std::pair<double, double> rounded[] = {{2.5, 2.0},    {3.5, 4.0},   {-2.5, -2.0}, {0.5, 0.0},
                                                 {2.4999, 2.0}, {-3.5, -4.0}, {1.51, 2.0},  {-0.4, -0.0}};
    for (const auto& [value, nearest] : rounded)
        EXPECT_EQ(ROOptimizer::roundToNearest(value), nearest) << value;

    const BCNUM first(1);
    const BCNUM second(2);
    // The result position stays empty; the swap concerns the two source positions.
    BCInstruction numbers(INSTR_CODE::TestOperands, nullptr, &first, &second);
    ROConstOpt::swapTOPInstr(numbers);
    EXPECT_EQ(asNumber(numbers.getQ1Op())->getValue(), 2);
    EXPECT_EQ(asNumber(numbers.getQ2Op())->getValue(), 1);
    // The view compares the number by value, so the swapped operand need not be the same object as
    // second.
    EXPECT_TRUE(ROInstructionOp::newROInstructionOp(*numbers.getQ1Op())->isEqual(second));

    // Exchanging the operands of an ordinary instruction would change a difference or a quotient,
    // so the call has to leave this one as it is.
    BCInstruction sum(INSTR_CODE::Add, nullptr, &first, &second);
    ROConstOpt::swapTOPInstr(sum);
    EXPECT_EQ(asNumber(sum.getQ1Op())->getValue(), 1) << "only a test-operand instruction is swapped";
}

} // namespace
} // namespace test
