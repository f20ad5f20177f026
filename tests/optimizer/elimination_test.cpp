// Identities, copies and jumps: what is removed, and what must stay because removing it would change a result.
#include "optimizer/elimination/rules.h"
#include "optimizer/folding/value.h"
#include "optimizer_fixture.h"

namespace test {
namespace {

using Elimination = OptimizerTest;

// Each expression is computed into t1 and then copied to a variable. The variable is chosen to fit
// the type of the result, such as MW0 for a WORD or h for a BOOL.
TEST_F(Elimination, RemovesIdentities)
{
    // A row holds the variable, the expression and what must be assigned in the end; where the
    // last two agree, the expression has to stay. WORD#65535 has all 16 bits set, so AND with it
    // gives w and OR gives the constant, while 255 would clear the upper byte. A zero takes the
    // type of the result: span * DINT#0 becomes TIME#0. g = FALSE stays because it is the opposite
    // of g, and 0 - x because only a zero on the right is neutral.
    const char* const cases[][3] = {
        {"y", "x + 0", "x"},
        {"y", "0 + x", "x"},
        {"y", "x - 0", "x"},
        {"y", "0 - x", "0 - x"},
        {"y", "1 * x", "x"},
        {"y", "x * 0", "0"},
        {"y", "x / 1", "x"},
        {"y", "1 / x", "1 / x"},
        {"y", "0 / x", "0"},
        {"y", "x / 0", "x / 0"},
        {"y", "x MOD 1", "0"},
        {"span", "span * DINT#0", "TIME#0"},
        {"MW0", "w AND WORD#65535", "w"},
        {"MW0", "w AND WORD#255", "w AND WORD#255"},
        {"MW0", "WORD#65535 OR w", "WORD#65535"},
        {"MW0", "w XOR WORD#0", "w"},
        {"MW0", "w ROL 0", "w"},
        {"h", "g AND FALSE", "FALSE"},
        {"h", "g = TRUE", "g"},
        {"h", "FALSE <> g", "g"},
        {"h", "g = FALSE", "g = FALSE"},
        {"y", "x - x", "0"},
        {"y", "x / x", "x / x"},
        {"y", "x MOD x", "0"},
        {"h", "g OR g", "g"},
        {"h", "g XOR g", "FALSE"},
        {"h", "x = x", "TRUE"},
        {"h", "x <> x", "FALSE"},
        {"y", "x - xView", "x - xView"},
        // A REAL may be -0.0, infinite or not a number, and a signalling one comes out of any arithmetic quiet.
        {"r2", "r * 1.0", "r * 1.0"},
        {"r2", "1.0 * r", "1.0 * r"},
        {"r2", "r / 1.0", "r / 1.0"},
        {"r2", "r - 0.0", "r - 0.0"},
        {"r2", "r + -0.0", "r + -0.0"},
        {"r2", "-0.0 + r", "-0.0 + r"},
        {"r2", "r + 0.0", "r + 0.0"},
        {"r2", "0.0 + r", "0.0 + r"},
        {"r2", "r - -0.0", "r - -0.0"},
        {"r2", "r * 0.0", "r * 0.0"},
        {"r2", "0.0 / r", "0.0 / r"},
        {"r2", "r - r", "r - r"},
        {"r2", "r / r", "r / r"},
        {"h", "r = r", "r = r"},
        {"h", "r <> r", "r <> r"},
    };
    for (const auto& [variable, expression, result] : cases) {
        const std::string assignment = std::string(variable) + " := ";
        // t1 disappears in either case, since an expression that stays is computed straight into
        // the variable. The expected text is therefore a single assignment.
        expectRewrites(allPasses(),
                       {{std::string("t1 := ") + expression + "; " + assignment + "t1", assignment + result}});
    }
    // A zero dividend is enough for this rule, whatever the divisor is.
    expectRewrites(only(&ROOptimizer::elimNeutralInstr), {{"t1 := 0 / 0; y := t1", "y := 0"}});
    // The rule for equal operands leaves division alone. A case with one text has to come out
    // unchanged.
    expectRewrites(only(&ROOptimizer::elimEqualOpdInstr), {{"t1 := 0 / 0; y := t1"}, {"t1 := 0.0 / 0.0; r := t1"}});
    // Removing + 0 leaves x := x, which goes as well, so a unit may end up empty. The second case
    // shows that an empty unit is also accepted as input.
    expectRewrites(allPasses(), {{"t1 := x? + 0; x := t1", ""}, {""}});
}

// The check of offsets asks the rules with values that it has worked out, not with constants of the unit.
TEST_F(Elimination, AnswersAValueAsItsConstant)
{
    using enum RG_DATA_TYPES;
    using optimizer::EliminationRules;
    using optimizer::Value;
    using OCC_TYPE = EliminationRules::OCC_TYPE;
    // No instructions are needed; the unit only provides the lists in which the constants are
    // created.
    TextUnit unit("");
    const EliminationRules rules(unit.code);
    // The list mixes zeros, ones and patterns with all bits set, which rules look for, with 7 and
    // 2, which match none of these. The REAL zero appears with both signs.
    const Value values[] = {{Bool, 0},
                            {Bool, 1},
                            {Byte, 255},
                            {Word, 0xFFFF},
                            {Word, 7},
                            {DWord, 0},
                            {DWord, 0xFFFF'FFFF},
                            {Int, 0},
                            {Int, 1},
                            {Int, -1},
                            {DInt, 0},
                            {DInt, 1},
                            Value::ofReal(0),
                            Value::ofReal(-0.0F),
                            Value::ofReal(1),
                            Value::ofReal(2)};
    for (const Value& value : values) {
        const optimizer::OwnedOp constant = optimizer::makeConstant(unit.code, value);
        // All 256 codes are tried, including those without a rule, so that both forms must also
        // agree on having no answer.
        for (int code = 0; code < 256; ++code) {
            for (const OCC_TYPE occurrence : {OCC_TYPE::Q1, OCC_TYPE::Q2}) {
                const auto instruction = static_cast<INSTR_CODE>(code);
                EXPECT_EQ(EliminationRules::neutralResultOf(instruction, occurrence, value),
                          rules.neutralResult(instruction, occurrence, *constant))
                    << code << " " << unit.textOf(*constant);
            }
        }
    }
}

TEST_F(Elimination, KeepsWhatTheTestViewShows)
{
    // The three numbers behind show belong to the result, the first source and the second source.
    // In the first case x? replaces t1 and brings its number 1 along, and y? replaces t2 with its
    // number 3, which gives "show 3 2 1". An expression such as x? * 0 stays, because deleting it
    // would also delete the read of x? that number 1 refers to.
    expectRewrites(
        allPasses(kDebug),
        {
            {"t1 := x? + 0; show - 1 -; t2 := a? - t1; show - 2 -; y? := t2; show 3 - -", "y? := a? - x?; show 3 2 1"},
            {"t1 := g? = TRUE; show - 1 -; goto 1 if t1; x := 1; label 1", "goto 1 if g?; show - - 1; x := 1; label 1"},
            {"t1 := a + b; t2 := t1 + 0; y := t2", "t1 := a + b; y := t1 + 0"},
            {"t1 := x? * 0; show - 1 -; y := t1", "y := x? * 0; show - 1 -"},
            {"t1 := x? - x?; show - 1 2; y := t1", "y := x? - x?; show - 1 2"},
            {"x? := x?; show 1 2 -"},
            {"t1 := NOT w; PQW0? := t1; show 1 - -"},
        });
}

TEST_F(Elimination, ReadsAVariableNoLaterThanItCanChange)
{
    // Replacing t1 by x moves the read of x to where t1 was used, so nothing in between may change
    // x. A write to a is harmless, while a write to xView, a label or a call is not. A temporary
    // may replace another across a label, and then the release changes from t2 to t1. It may not
    // if its own last use comes earlier, as with x := t1 before y := t2. In the last case t1 is
    // written on only one of two paths to the label.
    expectRewrites(only(&ROOptimizer::elimNeutralInstr),
                   {
                       // FOR i := 1 TO x * 1
                       {"t1 := x * 1; i := 1; label 1; t2 := i <= t1; goto 1 if t2; died t1"},
                       {"t1:INT := tab at DINT#0; t2 := t1 + 0; label 1; y := t2"},
                       {"t1 := x * 1; xView := 2; y := t1"},
                       {"t1 := x * 1; call FC1; in fc.in t1"},
                       {"t1 := x * 1; a := 2; y := t1", "a := 2; y := x"},
                       {"t1 := a + b; t2 := t1 * 1; label 1; y := t2; goto 1; died t2",
                        "t1 := a + b; label 1; y := t1; goto 1; died t1"},
                       {"t1 := a + b; t2 := t1 * 1; y := t2; x := t1", "t1 := a + b; y := t1; x := t1"},
                       {"t1 := a + b; t2 := t1 * 1; x := t1; y := t2"},
                       {"born t1:INT; goto 1 unless g; t1 := x + 0; label 1; y := t1"},
                   });
}

TEST_F(Elimination, DeletesAWholeTreeOrNothing)
{
    // Multiplying by 0 makes the operands useless, so the instructions that compute them go too,
    // and x := 1 between them stays. In the other cases nothing is removed: an operand is the
    // output of a call, has two definitions, or is still read elsewhere.
    expectRewrites(only(&ROOptimizer::elimNeutralInstr),
                   {
                       {"t1 := a * b; t2 := a - b; x := 1; t3 := t1 + t2; t4 := t3 * 0; y := t4", "x := 1; y := 0"},
                       {"t1 := a * b; call FC1; in fc.in a; out t2 fc.out; t3 := t1 + t2; t4 := t3 * 0; y := t4"},
                       {"goto 1 if g; t1 := a; goto 2; label 1; t1 := b; label 2; t2 := t1 * 0; y := t2"},
                       {"t1 := a + b; x := t1; t2 := t1 * 0; y := t2"},
                       {"t1 := a + b; t2 := t1 * 0; y := t2; x := t1"},
                   });
}

TEST_F(Elimination, StepsBackOffTheDefinitionThatItDeletes)
{
    TextUnit unit("x := 1; t1 := a? * b; show - 1 -; t2 := t1 + 1");
    // The test-operand instruction counts as a step of its own, so three steps lead to t2 := t1 +
    // 1.
    optimizer::Cursor at = optimizer::Cursor::first(unit.code.getInstrList()).next().next().next();
    ROOptimizer optimizer(&unit.code, kDebug, RNG_CHK_OPT_TYPE::Off);
    // With 1 as the second argument nothing may go; with 2 the same cursor leads to the deletion
    // of t2, of t1 and of the numbers shown for t1.
    EXPECT_EQ(optimizer.deleteInstrRec(at, 1), ROOptimizer::DEL_FLAG::Kept);
    EXPECT_EQ(optimizer.deleteInstrRec(at, 2), ROOptimizer::DEL_FLAG::Deleted);
    EXPECT_EQ(unit.listing(), "x := 1");
    // The instruction under the cursor no longer exists, so the call must leave the cursor on one
    // that does, from which a pass can go on.
    EXPECT_TRUE(at.is(INSTR_CODE::Move));
}

// The uses up to the temporary's last one take the replacement, in both positions; the replacement here is `a`.
TEST_F(Elimination, SubstitutesEveryUseUpToTheLast)
{
    // In the second case t1 is read by three instructions, and the x between them, which is no use
    // of t1, stays.
    const std::pair<const char*, const char*> cases[] = {
        {"t1 := a + b; y := t1 + t1", "t1 := a + b; y := a + a"},
        {"t1 := a + b; x := t1; y := t1 - x; w := t1", "t1 := a + b; x := a; y := a - x; w := a"},
        {"t1 := a + b; t2 := t1 + 1; y := t2", "t1 := a + b; t2 := a + 1; y := t2"},
    };
    for (const auto& [instructions, expected] : cases) {
        TextUnit unit(instructions);
        const optimizer::Cursor at = optimizer::Cursor::first(unit.code.getInstrList());
        ROOptimizer optimizer(&unit.code, kPlain, RNG_CHK_OPT_TYPE::Off);
        // The replacement is a separate copy, so it does not depend on the operand in the
        // instruction that is being edited.
        const std::unique_ptr<BCInstructionOp> replacement = at->getQ1Op()->newCopy();
        // The search begins at the definition of t1, whose own operands a + b are not touched.
        optimizer.substituteTmpOpd(at, *replacement, ROOptimizer::UPD_TOP_FLAG::Leave, kNoTestOperand, 1);
        EXPECT_EQ(unit.listing(), expected) << instructions;
    }
}

// The numbers of shown operands change only with test information, and only at a position that an operand has.
TEST_F(Elimination, EditsTestOperandsOnlyWithTestInformation)
{
    for (const DBG_OPT_TYPE debug : {kDebug, kPlain}) {
        TextUnit unit("y? := a? - x?; show 3 2 1");
        const optimizer::Cursor at = optimizer::Cursor::first(unit.code.getInstrList());
        ROOptimizer optimizer(&unit.code, debug, RNG_CHK_OPT_TYPE::Off);
        const bool changes = debug == kDebug;
        // Q1 is the middle number, so 2 becomes 7 and the outer two stay.
        optimizer.updateSuccTOPInstr(at, 7, ROOptimizer::POS_TYPE::Q1);
        EXPECT_EQ(unit.listing(), changes ? "y? := a? - x?; show 3 7 1" : "y? := a? - x?; show 3 2 1");
        // Position 3 is not one of the three an operand has. With test information this is
        // reported and no number changes; without it the call has no effect and reports nothing.
        optimizer.updateSuccTOPInstr(at, 8, ROOptimizer::POS_TYPE{3});
        EXPECT_EQ(unit.listing(), changes ? "y? := a? - x?; show 3 7 1" : "y? := a? - x?; show 3 2 1");
        EXPECT_EQ(ROOptimizer::getError(), changes ? ROOptimizerErrors::Inconsistent : ROOptimizerErrors::None);
        // The error is static and would otherwise carry over from the first round to the second,
        // which expects None.
        ROOptimizer::resetError();
        optimizer.delSuccTOPInstr(at);
        EXPECT_EQ(unit.listing(), changes ? "y? := a? - x?" : "y? := a? - x?; show 3 2 1");
    }
}

TEST_F(Elimination, ComputesIntoTheVariableUnlessSomethingBetweenCouldTell)
{
    // The result may go into the variable early only if nothing between the computation and the
    // copy reads or writes it. Reading MB1 does not disturb an early write to MW2, but it would
    // see one to MW0, which contains it. ownIn and ownOut may be the same variable of the caller,
    // so reading one forbids an early write to the other. The last cases stay because t1 is read
    // twice, has two definitions, or is a reference and not a computed value.
    expectRewrites(only(&ROOptimizer::elimTmpCopy),
                   {
                       {"t1 := x + 1; ENO := OK; x := t1", "x := x + 1; ENO := OK"},
                       {"t1 := NOT w; t2 := NOT MB1; MW2 := t1; died t2", "MW2 := NOT w; t2 := NOT MB1; died t2"},
                       // FOR x := a + 1 TO ... with a bound that reads x in some way
                       {"t1 := a + 1; t2 := x + 5; x := t1; died t2"},
                       {"t1 := a + 1; t2 := xView + 5; x := t1; died t2"},
                       {"t1 := NOT w; t2 := NOT MB1; MW0 := t1; died t2"},
                       {"t2:BYTE := MB1 at DINT#0; t1 := NOT w; t3 := NOT t2; MW2 := t1; died t3"},
                       {"t1 := a + 1; t2 := ownIn + 5; ownOut := t1; died t2"},
                       {"t1 := a + 1; x := 0; x := t1"},
                       {"t1 := a + 1; label 1; x := t1"},
                       {"t1 := a + 1; y := t1; x := t1"},
                       {"t1 := a; t1 := b; x := t1"},
                       {"t1:INT := tab at DINT#0; x := t1"},
                   });
}

TEST_F(Elimination, LetsAFunctionWriteTheVariableUnlessItCouldAlsoReadIt)
{
    // An output may go straight to x unless x can also reach the function another way: as an
    // input, through xView, through an ANY, as a second output, or as memory that it can address
    // itself, such as MW0. For strings, s := s2 + s would overwrite s while it is still being
    // read.
    expectRewrites(only(&ROOptimizer::elimTmpCopy),
                   {
                       {"call FC1; in fc.in a; out t1 fc.out; x := t1", "call FC1; in fc.in a; out x fc.out"},
                       {"t1 := s2 + s2; s := block t1", "s := s2 + s2"},
                       {"call FC1; in fc.in x; out t1 fc.out; x := t1"},
                       {"call FC1; in fc.io xView; out t1 fc.out; x := t1"},
                       {"call FC1; out t1 fc.out; out x fc.out; x := t1"},
                       {"call FC1; in fc.any anyVar; out t1 fc.out; x := t1"},
                       {"call FC1; out t1 fc.word; MW0 := t1"},
                       {"t1 := s2 + s; s := block t1"},
                       // The function's own result cannot be passed on by address.
                       {"call FC1; out t1 fc.name; ownText := block t1"},
                       {"t1 := s + s2; ownText := block t1"},
                   });
}

TEST_F(Elimination, ReleasesAComputedDataBlockBehindItsLastReference)
{
    const auto keepBlockAlive = [](TextUnit& unit) {
        // The second instruction reads t1 as the base of the reference. Marking that read as live,
        // before the passes run, tells them that t1 outlasts it, so they have to find the place
        // for its release.
        asTemporary((*std::next(unit.code.getInstrList().begin()))->getQ1Op())->setStatus(STATUS_TYPE::Live);
        allPasses()(unit);
    };
    const std::string reference = "t1:BLOCK_DB := conv w; t2:INT := t1 at DINT#32; ";
    const std::string lowered = "t1 := conv w; t2 := t1 at DINT#32; ";
    // t2 addresses memory through t1, so the release must follow the last use of t2, not that of
    // t1. In the second case the call works on the new local l3, and writing l3 back needs the
    // block once more. In the third the value is fetched back from the instance after the call,
    // and the release again comes last.
    expectRewrites(keepBlockAlive,
                   {
                       {reference + "x := t2; t2 := 1; y := 2", lowered + "x := t2; t2 := 1; died t1; y := 2"},
                       {reference + "call FC1; in fc.io t2; out x fc.out",
                        lowered + "l3 := t2; call FC1; in fc.io l3; out x fc.out; t2 := l3; died t1"},
                       {reference + "put inst fb.io t2; call FB2 inst",
                        lowered + "put inst fb.io t2; call FB2 inst; get t2 inst fb.io; died t1"},
                   });
}

TEST_F(Elimination, ShortensJumps)
{
    // A jump whose condition is constant disappears or becomes unconditional. In the second case 1
    // < 2 folds to TRUE first, and x := 1 stays although a plain jump stands before it. In the
    // third case the jump to 2001 meets goto 2002, then goto 2003, then label 2004, so it goes
    // there directly; statement markers on the way do not stop the search.
    expectRewrites(allPasses(),
                   {
                       {"goto 2000 if FALSE; goto 2001 unless TRUE; goto 2001 if g; label 2000; x := 1; label 2001",
                        "goto 2001 if g; x := 1; label 2001"},
                       {"t1 := 1 < 2; goto 2000 if t1; goto 2000 unless FALSE; x := 1; label 2000",
                        "goto 2000; goto 2000; x := 1; label 2000"},
                       {"goto 2001 if g; goto 2002 if h; label 2001; goto 2002; label 2002; statement 1; goto 2003; "
                        "label 2003; label 2004",
                        "goto 2004 if g; goto 2004 if h; goto 2004; statement 1; goto 2004; label 2004"},
                       {"label 1999; x := 1; label 2000; x := 2; label 3; x := 3; goto 3",
                        "x := 1; label 2000; x := 2; label 3; x := 3; goto 3"},
                   });
    // Following the jumps of these loops would not end, so the pass must notice that it comes back
    // to a label. The loop that only copies x to itself counts as empty too.
    for (const char* loop : {"label 1; goto 1", "goto 3; label 1; goto 2; label 2; goto 1; label 3; goto 1",
                             "label 1; statement 1; statement 2; goto 1",
                             "label 1; statement 1; x? := x?; show 1 1 -; statement 2; goto 1"}) {
        run(allPasses(), loop);
        EXPECT_EQ(ROOptimizer::getError(), ROOptimizerErrors::JumpOptimization) << loop;
        EXPECT_EQ(ROJumpOpt::getError(), ROJumpOptErrors::Cycle) << loop;
    }
}

TEST_F(Elimination, EndsWithNoMemoryWhenTheConstantListIsFull)
{
    // Filling the list has to happen after the text is built, which needs entries for 1.5 and 2.5,
    // and before the optimizer runs.
    run(
        [](TextUnit& unit) {
            ROOptimizer optimizer(&unit.code, kPlain, RNG_CHK_OPT_TYPE::Off);
            // Counting up to the limit, not adding a fixed number, allows for the constants that
            // the unit already has.
            while (unit.code.getConstList().count() < UINT16_MAX)
                unit.code.getConstList().add(std::make_unique<BCDIntConst>(0));
            std::string missingFunction;
            optimizer.convAndOptBCode(&unit.tmpCounter, missingFunction);
        },
        "t1 := 1.5 + 2.5; r := t1");
    // The sum 4.0 needs an entry of its own and there is none left, so folding has to end with an
    // error and not with a wrong constant.
    EXPECT_EQ(ROOptimizer::getError(), ROOptimizerErrors::Folding);
    EXPECT_EQ(ROConstOpt::getError(), ROConstOptErrors::NoMemory);
}

} // namespace
} // namespace test
