// The lowering of array elements and components.
#include "optimizer_fixture.h"

#include <set>

namespace test {
namespace {

// Drives accesses to array elements and components, written as short instruction texts, through
// ROAddrConverter and compares the listing that comes out. convert() runs the lowering alone, so
// the offset arithmetic it writes stays visible, while the tests that use allPasses() see that
// arithmetic folded and regrouped afterwards. access() builds the chain of element and component
// steps for a path, in which each step starts from the temporary of the step before.
class Addresses : public OptimizerTest {
protected:
    static Pass convert(DBG_OPT_TYPE debug = kPlain, RNG_CHK_OPT_TYPE rangeCheck = RNG_CHK_OPT_TYPE::Off)
    {
        // The closure holds copies of both options because it runs after convert() has returned.
        // The converter gets the address of the unit's own counter, so new temporaries are
        // numbered after those in the text: a text that uses t1 gets t2 next.
        return
            [=](TextUnit& unit) { ROAddrConverter(debug, rangeCheck, &unit.tmpCounter, &unit.code).convNonElemAddr(); };
    }

    /// The steps of a path such as {"2", ".1"}, and a use of where it leads.
    static std::string access(std::string base, const std::vector<std::string>& path)
    {
        // For the base "nest" and the path {".2", "3"} the text is "t1 := nest . 2; dim t1 1; t2
        // := t1 [ 3 ]; t2 := x".
        std::string steps;
        for (size_t i = 0; i < path.size(); ++i) {
            const std::string result = "t" + std::to_string(i + 1);
            // An element step needs its dim instruction directly in front; a component step has
            // none.
            steps += path[i][0] == '.' ? result + " := " + base + " . " + path[i].substr(1) + "; "
                                       : "dim " + base + " 1; " + result + " := " + base + " [ " + path[i] + " ]; ";
            // The next step starts from this result, and after the loop base names the place that
            // the closing assignment writes.
            base = result;
        }
        return steps + base + " := x";
    }
};

TEST_F(Addresses, ConstantPathsFoldToTheirBitOffset)
{
    // Offsets count bits from the start of the variable, with the lower bound already subtracted.
    // An INT takes 16 bits, so grid[3][2] lies at (2 * 4 + 1) * 16 = 144. Ten BOOLs fill a row of
    // 16 bits, so bits[3][9] lies at 2 * 16 + 9 = 41. In rec the INT behind the BYTE starts at 16,
    // which makes a record 32 bits long.
    const std::tuple<const char*, std::vector<std::string>, int> cases[] = {
        {"tab", {"1"}, 0},
        {"grid", {"3", "2"}, (2 * 4 + 1) * 16},
        {"grid", {"3"}, 2 * 4 * 16},
        {"bits", {"3", "9"}, 2 * 16 + 9},
        {"bits", {"2"}, 16},
        {"cube", {"2", "3", "1"}, (3 + 2) * 16 + 1},
        {"cube", {"2", "3"}, (3 + 2) * 16},
        {"cube", {"2"}, 3 * 16},
        {"names", {"2"}, 2 * 48},
        {"rec", {".2"}, 16},
        {"nest", {".2"}, 32},
        {"nest", {".2", "3"}, 32 + 2 * 2 * 32},
        {"nest", {".2", "3", "2", ".2"}, 32 + (2 * 2 + 1) * 32 + 16},
    };
    for (const auto& [base, path, offset] : cases) {
        const std::string result = "t" + std::to_string(path.size());
        // However long the path is, one reference is left, and it bears the number of the last
        // step.
        const std::string reference = result + " := " + base + " at DINT#" + std::to_string(offset);
        expectRewrites(allPasses(), {{access(base, path), reference + "; " + result + " := x"}});
    }
}

TEST_F(Addresses, ComputesTheOffsetOnceAndRefersToItThere)
{
    // The arithmetic stands where the element access stood, ahead of y := 1. With i = 3 it gives 0
    // + 3 = 3, then 3 - 1 = 2 for the lower bound, then 2 * 16 = 32 bits.
    expectRewrites(convert(), {
                                  {"dim tab 1; t1 := tab [ i ]; y := 1; x := t1; t1 := y",
                                   "t2 := conv i; t3 := DINT#0 + t2; t4 := t3 - DINT#1; t5 := t4 * DINT#16; t1 := tab "
                                   "at t5; y := 1; x := t1; t1 := y"},
                              });
    // Two steps end in one offset, (i - 1) * 16 + j for bits[i][j]. The second index has the lower
    // bound 0, so nothing is subtracted from it, and i = 3 with j = 9 gives 41, as for the
    // constant path.
    expectRewrites(
        allPasses(),
        {
            {access("bits", {"i", "j"}),
             "t3 := conv i; t5 := t3 - DINT#1; t7 := t5 * DINT#16; t8 := conv j; t11 := t8 + t7; "
             "t2 := bits at t11; t2 := x"},
            // tab[rec.second]
            {"t1 := rec . 2; dim tab 1; t2 := tab [ t1 ]; x := t2",
             "t1 := rec at DINT#16; t4 := conv t1; t6 := t4 - DINT#1; t7 := t6 * DINT#16; t2 := tab at t7; x := t2"},
            // An element that is only released, as the base of x ** 0.
            {"dim tab 1; t1 := tab [ 2 ]; died t1", "t1 := tab at DINT#16; died t1"},
        });
    // One index into grid leaves a whole row, so the index is scaled by the 4 elements of a row
    // before the 16 bits. The arithmetic has to stand before the call, not between the call and
    // its parameters.
    expectRewrites(convert(), {
                                  {"dim grid 1; t1 := grid [ i ]; call FC1; in fc.in x; in fc.any t1",
                                   "t2 := conv i; t3 := DINT#0 + t2; t4 := t3 - DINT#1; t5 := t4 * DINT#4; t6 := t5 * "
                                   "DINT#16; t1 := grid at t6; "
                                   "call FC1; in fc.in x; in fc.any t1"},
                              });
}

// Every constant that the conversion writes is an entry of its own, also where two are equal.
TEST_F(Addresses, AddsAConstantForEachStep)
{
    TextUnit unit(access("bits", {"i", "j"}) + "; dim tab 1; t9 := tab [ i ]; t9 := x");
    const uint16_t before = unit.code.getConstList().count();
    // The error is static and this test runs the pass directly, so an error of an earlier
    // conversion would otherwise be seen below.
    ROAddrConverter::resetError();
    convert()(unit);
    ASSERT_FALSE(ROAddrConverter::hasError()) << unit.listing();
    std::set<uint16_t> keys;
    size_t constants = 0;
    // A constant shared by two operands would be counted twice here but enter the set of keys
    // once.
    for (optimizer::Cursor at = optimizer::Cursor::first(unit.code.getInstrList()); at; ++at) {
        for (const POS_TYPE place : optimizer::kPositions) {
            if (const BCInstructionOp* operand = optimizer::operandAt(*at, place);
                operand && operand->kind() == InstructionOpKind::Constant) {
                keys.insert(static_cast<const BCCST*>(operand)->getConstRef().key());
                ++constants;
            }
        }
    }
    // Without this bound the comparison of keys would also hold for a unit without constants.
    EXPECT_GT(constants, 4U) << unit.listing();
    EXPECT_EQ(keys.size(), constants) << unit.listing();
    EXPECT_EQ(unit.code.getConstList().count(), before + constants) << unit.listing();
}

TEST_F(Addresses, ChecksTheRangeAndShowsTheIndex)
{
    // Each bound of tab gives a comparison that is joined to OK with AND, so a FALSE from an
    // earlier check survives. The number 4 of i? moves from the second source position to the
    // first, because the conversion now reads the index there.
    expectRewrites(
        allPasses(kDebug, RNG_CHK_OPT_TYPE::On),
        {
            {"dim tab 1; t1 := tab [ i? ]; show - - 4; x := t1",
             "t2 := conv i?; show - 4 -; t3 := t2 >= DINT#1; OK := t3 AND OK; t5 := t2 <= DINT#10; OK := t5 AND OK; "
             "t8 := DINT#-1 + t2; t9 := t8 * DINT#16; t1 := tab at t9; x := t1"},
        });
    // A constant index is checked during optimization: 10 leaves no check behind, and 11 leaves OK
    // := FALSE while the reference is still formed at (11 - 1) * 16 = 160.
    expectRewrites(allPasses(kPlain, RNG_CHK_OPT_TYPE::On),
                   {
                       {access("tab", {"10"}), "t1 := tab at DINT#144; t1 := x"},
                       {access("tab", {"11"}), "OK := FALSE; t1 := tab at DINT#160; t1 := x"},
                   });
}

TEST_F(Addresses, RefusesWhatCannotBeAddressed)
{
    using Errors = ROAddrConverterErrors;
    // The last number is two below the largest 32-bit unsigned value, so too few are left for the
    // temporaries of the lowering.
    const std::pair<std::string, Errors> cases[] = {
        {"dim tab 1; x := 1", Errors::StrayPrologue},
        {"t1 := rec; t2 := t1 . 1; x := t2", Errors::NotFound},
        {"t1:INT := 5 . 1; x := t1", Errors::BadBase},
        {"t1:INT := rec . 3; x := t1", Errors::BadBase},
        {"dim x 1; t1:INT := x [ 1 ]; x := t1", Errors::BadBase},
        {access("insts", {"1"}), Errors::InstanceInArray},
        {"t4294967293 := rec . 1; x := t4294967293", Errors::TemporariesExhausted},
    };
    for (const auto& [instructions, error] : cases) {
        run(allPasses(), instructions);
        // The optimizer names the step that failed, and the converter keeps the reason.
        EXPECT_EQ(ROOptimizer::getError(), ROOptimizerErrors::AddressConversion) << instructions;
        EXPECT_EQ(ROAddrConverter::getError(), error) << instructions;
    }

    // Index 0 lies below the lower bound 1 and gives (0 - 1) * 16 = -16. With the range check off
    // the conversion accepts this, and the later check of the instructions refuses it.
    run(allPasses(), access("tab", {"0"}));
    EXPECT_EQ(ROOptimizer::getError(), ROOptimizerErrors::InstructionCheck);
    EXPECT_EQ(ROInstrChecker::getError(), ROInstrCheckerErrors::NegativeOffset);

    // Nothing is declared in this block, not even OK, and constructing the converter is enough to
    // set the error, even with the range check off.
    BCode withoutOk(1, RG_BLOCK_KIND::OB);
    uint32_t counter = 0;
    const ROAddrConverter converter(kPlain, RNG_CHK_OPT_TYPE::Off, &counter, &withoutOk);
    EXPECT_EQ(ROAddrConverter::getError(), Errors::NotFound);
}

} // namespace
} // namespace test
