// Which actuals are legal, and how each is passed.
#include "optimizer_fixture.h"

namespace test {
namespace {

using enum OperandClass;
using Kind = InstructionOpKind;
using Type = RG_DATA_TYPES;

// These tests cover ROParConverter from two sides: which actual may go to which formal, and how
// convParams rewrites a call so that each actual can be passed. isLegal asks the check functions
// directly and countLegal sums its answers, without any code to convert. The other tests run the
// conversion on instruction text and compare listings, or read the static error state, the last
// error position and the logged message numbers. As that state outlives a converter, it is reset
// before each conversion.
class Parameters : public OptimizerTest {
protected:
    static Pass convert(DBG_OPT_TYPE debug = kPlain)
    {
        return [=](TextUnit& unit) { ROParConverter(debug, &unit.code, &unit.tmpCounter).convParams(); };
    }

    bool isLegal(OperandClass formal, Type type, Kind kind, OperandClass actual = None) const
    {
        // Relies on the order of the enumerators: whatever lies from CalledFbInput to
        // CalledFbInOut goes to the function block check, and the rest, internal calls and None
        // included, to the function check.
        const bool isFunctionBlock = formal >= CalledFbInput && formal <= CalledFbInOut;
        return (checks_.*(isFunctionBlock ? &ROParConverter::chkFBParAssign : &ROParConverter::chkFCParAssign))(
                   formal, type, kind, actual) == ROParConverter::VALID_TYPE::Valid;
    }

    // Tries five types, each with four kinds that are no operand and with every operand class from
    // 0 to InternalCallOutput, and adds one for each legal combination. A class inserted before
    // InternalCallOutput joins the loop and can change the expected totals.
    int countLegal(OperandClass formal) const
    {
        int count = 0;
        for (const Type type : {Type::Int, Type::Struct, Type::Pointer, Type::Any, Type::Timer}) {
            for (const Kind kind : {Kind::Temporary, Kind::Number, Kind::Immediate, Kind::Constant})
                count += isLegal(formal, type, kind, DB);
            for (int actual = 0; actual <= static_cast<int>(InternalCallOutput); ++actual)
                count += isLegal(formal, type, Kind::Operand, static_cast<OperandClass>(actual));
        }
        return count;
    }

private:
    // Needs neither code nor counter, because only the check functions are called on it.
    ROParConverter checks_{kPlain, nullptr, nullptr};
};

TEST_F(Parameters, AdmitsExactlyTheLegalAssignments)
{
    ROParConverter::resetError();
    // The totals guard the whole set of combinations, while the single checks below pin down types
    // and cases that countLegal does not try, such as String and BlockDb.
    const std::pair<OperandClass, int> sizes[] = {
        {CalledFbInput, 81}, {CalledFbInOut, 51},  {CalledFbOutput, 21},    {CalledFcInput, 70},
        {CalledFcInOut, 51}, {CalledFcOutput, 51}, {InternalCallInput, 66}, {InternalCallOutput, 39},
    };
    for (const auto& [formal, size] : sizes)
        EXPECT_EQ(countLegal(formal), size) << static_cast<int>(formal);

    EXPECT_TRUE(isLegal(CalledFbInput, Type::String, Kind::Operand, OwnFcInput));
    EXPECT_FALSE(isLegal(CalledFcInput, Type::String, Kind::Operand, OwnFcInput));
    EXPECT_FALSE(isLegal(CalledFbInOut, Type::Array, Kind::Operand, OwnFbInOut));
    EXPECT_TRUE(isLegal(CalledFcInput, Type::BlockDb, Kind::Operand, DB));
    EXPECT_FALSE(isLegal(CalledFcInOut, Type::BlockDb, Kind::Operand, DB));
    EXPECT_FALSE(isLegal(InternalCallOutput, Type::Int, Kind::Immediate));
    EXPECT_FALSE(isLegal(None, Type::Int, Kind::Temporary));
    // An illegal assignment is only an answer and sets no error. This must be checked before the
    // next call, which does set one.
    EXPECT_FALSE(ROParConverter::hasError());

    // An instance held in a temporary is refused as inconsistent, not merely as illegal.
    EXPECT_FALSE(isLegal(CalledFcInput, Type::Instance, Kind::Temporary));
    EXPECT_EQ(ROParConverter::getError(), ROParConverterErrors::Inconsistent);
}

TEST_F(Parameters, GivesAFunctionAFixedAddressForEachValue)
{
    // Values such as x or MW0 are passed directly, others through a temporary written l. In the
    // third case stat is copied to l1 before the call, and behind it ownOut takes l2 and stat gets
    // l1 back. New numbers follow those in use: with t1 and t2 present, the copy becomes l3 and is
    // written back to t2 after the call.
    expectRewrites(convert(),
                   {
                       {"call FC1; in fc.in x; in fc.io y; out MW0 fc.word; out PQW0 fc.word; in timer.preset stat"},
                       {"call FC1; in fc.in 5; out x fc.out", "l1 := 5; call FC1; in fc.in l1; out x fc.out; died l1"},
                       {"call FC1; in fc.io stat?; out ownOut fc.out",
                        "l1 := stat?; call FC1; in fc.io l1; out l2 fc.out; ownOut := l2; stat := l1"},
                       {"t1 := a + b; call FC1; in fc.in t1; out t2 fc.out; y := t2 + 1",
                        "l1 := a + b; call FC1; in fc.in l1; out l2 fc.out; died l1; y := l2 + 1"},
                       {"t1:INT := tab at DINT#0; call FC1; out t1 fc.out",
                        "l1 := tab at DINT#0; call FC1; out l1 fc.out; died l1"},
                       {"t1:WORD := statTab at DINT#0; t2:INT := cast t1; call FC1; in fc.io t2",
                        "t1 := statTab at DINT#0; t2 := cast t1; l3 := t2; call FC1; in fc.io l3; t2 := l3"},
                       {"t1:BLOCK_DB := conv w; t2:INT := t1 at DINT#0; call FC1; out t2 fc.out",
                        "t1 := conv w; t2 := t1 at DINT#0; call FC1; out l3 fc.out; t2 := l3"},
                   });
}

TEST_F(Parameters, PassesCompositesByReference)
{
    // A composite is passed as a reference to its start. A literal or a timer has to be put into a
    // block first, so 'ab' needs two temporaries, l1 for the block and l2 for the reference. When
    // the call fills t1, t1 is born before the reference to it is taken, and it stays alive for
    // the later read.
    expectRewrites(
        convert(),
        {
            {"call FC1; in fc.rec rec; in fc.any T1",
             "l1 := rec at DINT#0; l2 := T1 at DINT#0; call FC1; in fc.rec l1; in fc.any l2; died l2; died l1"},
            {"call FC1; in fc.text 'ab'",
             "l1 := block 'ab'; l2 := l1 at DINT#0; call FC1; in fc.text l2; died l1; died l2"},
            {"call FC1; in fc.any ownTimer",
             "l1 := block ownTimer; l2 := l1 at DINT#0; call FC1; in fc.any l2; died l1; died l2"},
            {"call FC1; in fc.any ownIn", "l1 := ownIn at DINT#0; call FC1; in fc.any l1; died l1"},
            {"call FC1; out t1 fc.name; s := block t1",
             "born t1; born t1 ''; l2 := t1 at DINT#0; call FC1; out l2 fc.name; died l2; s := block t1"},
            {"t1:STRING := names at DINT#0; call FC1; out t1 fc.name",
             "t1 := names at DINT#0; l2 := t1 at DINT#0; call FC1; out l2 fc.name; died t1; died l2"},
        });
}

TEST_F(Parameters, PassesTheStructuredOutputOfAnInstance)
{
    // Both ways of naming the instance must give the same result. For a function the fetched
    // output is passed by reference, while for a function block the put stays unchanged.
    for (const std::string instance : {"inst", "DB2"}) {
        const std::string output = "get t1 " + instance + " fb.name; ";
        expectRewrites(convert(), {
                                      {output + "call FC1; in fc.text t1",
                                       output + "l2 := t1 at DINT#0; call FC1; in fc.text l2; died t1; died l2"},
                                      {output + "put inst fb.text t1; call FB2 inst"},
                                  });
    }
}

TEST_F(Parameters, CopiesAFunctionBlocksInOutBackBehindItsOwnCall)
{
    // The get goes behind the call of the same instance: FC1 and the call with DB2 are passed
    // over, and x is read back after the call with inst, before y := 1. In the second case the get
    // writes through the reference t1.
    expectRewrites(convert(),
                   {
                       {"put inst fb.io x?; call FC1; call FB2 DB2; call FB2 inst; y := 1",
                        "put inst fb.io x?; call FC1; call FB2 DB2; call FB2 inst; get x inst fb.io; y := 1"},
                       {"t1:INT := tab at DINT#0; put DB2 fb.io t1; call FB2 DB2",
                        "t1 := tab at DINT#0; put DB2 fb.io t1; call FB2 DB2; get t1 DB2 fb.io"},
                   });
}

// The converter answers whether it has copied an in-out back; a reference is judged by the variable it refers to.
TEST_F(Parameters, AnswersWhetherAnInOutIsCopiedBack)
{
    const std::pair<const char*, bool> cases[] = {
        {"x := 1", false},
        {"call FC1; in fc.in x", false},
        {"put inst fb.io x; call FB2 inst", true},
        {"t1 := stat at DINT#0; put inst fb.any t1; call FB2 inst", false},
    };
    for (const auto& [instructions, copiesBack] : cases) {
        TextUnit unit(instructions);
        const std::string before = unit.listing();
        ROParConverter::resetError();
        EXPECT_EQ(ROParConverter(kPlain, &unit.code, &unit.tmpCounter).convParams(), copiesBack) << instructions;
        EXPECT_FALSE(ROParConverter::hasError()) << instructions;
        // In the cases without a copy back nothing else may be rewritten either.
        if (!copiesBack) {
            EXPECT_EQ(unit.listing(), before) << instructions;
        }
    }
}

TEST_F(Parameters, MovesTestOperandsWithTheirValues)
{
    // Each show follows its value. The show of stat stands behind the copy to l1 and that of y
    // behind its reference, both ahead of the call, while x stays a parameter and keeps its show
    // there. PQW0, passed directly in the plain conversion, is here filled from l3 after the call,
    // so its show comes behind that move.
    expectRewrites(
        convert(kDebug),
        {
            {"call FC1; in fc.in stat?; show - 1 -; in fc.in x?; show - 2 -; in fc.any y?; show - 3 -; out PQW0? "
             "fc.word; show 4 - -",
             "l1 := stat?; show - 1 -; l2 := y? at DINT#0; show - 3 -; call FC1; in fc.in l1; in fc.in x?; show - 2 -; "
             "in fc.any l2; out l3 fc.word; PQW0? := l3; show 4 - -; died l2; died l1"},
        });
}

TEST_F(Parameters, ReportsEveryIllegalAssignment)
{
    run(allPasses(),
        "call FC1; in fc.text ownText; in fc.io 5; t1:STRING := ownNames at DINT#0; call FC1; in fc.text t1");
    EXPECT_EQ(ROOptimizer::getError(), ROOptimizerErrors::ParameterConversion);
    EXPECT_EQ(ROParConverter::getError(), ROParConverterErrors::IllegalAssignment);
    // One message for each of ownText, the constant 5 and the element of ownNames shows that the
    // conversion goes on after an error.
    EXPECT_THAT(log.numbers(), testing::ElementsAre(16499, 16499, 16499));
    // The position of the last error is kept. It lies in the fourth instruction, where the
    // reference names ownNames, not in the parameter that uses t1.
    EXPECT_EQ(ROParConverter::lineColmun, RGTextPos(4, 3));
}

// An actual whose formal, or whose base variable, has no place in the source is told without a position, even where
// other operands of its instruction have one.
TEST_F(Parameters, ReportsAnIllegalActualWithoutAPlaceWithoutPosition)
{
    struct Case {
        const char* instructions;
        // Names the instruction whose operand loses its position: the formal of the parameter in
        // the first case, the base variable of the reference in the second.
        INSTR_CODE placeless;
        POS_TYPE operand;
    };
    const Case cases[] = {
        {"call FC1; in fc.text ownText", INSTR_CODE::FcInputParam, POS_TYPE::Z},
        {"t1:STRING := ownNames at DINT#0; call FC1; in fc.text t1", INSTR_CODE::Reference, POS_TYPE::Q1},
    };
    for (const Case& test : cases) {
        MessageLog messages;
        TextUnit unit(test.instructions);
        for (optimizer::Cursor at = optimizer::Cursor::first(unit.code.getInstrList()); at; ++at) {
            if (at.is(test.placeless))
                optimizer::operandAt(*at, test.operand)->setTextPos(RGTextPos());
        }
        ROOptimizer::resetAllErrors();
        // Called directly, because run would parse the text again and bring the removed positions
        // back.
        ROParConverter(kPlain, &unit.code, &unit.tmpCounter).convParams();
        EXPECT_EQ(ROParConverter::getError(), ROParConverterErrors::IllegalAssignment) << test.instructions;
        EXPECT_EQ(ROParConverter::lineColmun, RGTextPos()) << test.instructions;
        EXPECT_THAT(messages.numbers(), testing::ElementsAre(16399)) << test.instructions;
    }
}

// Temporary numbers that run out do not end the walk: a later illegal actual is still told, and its error is the last.
TEST_F(Parameters, GoesOnPastTheLastTemporaryNumber)
{
    // The temporary number is three below 2 to the power of 32, so the constant 5 can get no
    // temporary.
    run(convert(), "t4294967293 := 1; call FC1; in fc.in 5; in fc.text ownText");
    EXPECT_EQ(ROParConverter::getError(), ROParConverterErrors::IllegalAssignment);
    // Running out of numbers sets an error but logs no message.
    EXPECT_THAT(log.numbers(), testing::ElementsAre(16499));
}

// Each reference gets an offset constant of its own.
TEST_F(Parameters, GivesEachReferenceItsOwnOffset)
{
    TextUnit unit("call FC1; in fc.rec rec; in fc.any T1");
    const uint16_t before = unit.code.getConstList().count();
    ROParConverter::resetError();
    ROParConverter(kPlain, &unit.code, &unit.tmpCounter).convParams();
    EXPECT_EQ(unit.code.getConstList().count(), before + 2);
    std::vector<uint16_t> keys;
    // The second operand of a reference is its offset constant. Both offsets are DINT#0, so only
    // the keys can tell the two entries apart.
    for (optimizer::Cursor at = optimizer::Cursor::first(unit.code.getInstrList()); at; ++at) {
        if (at.is(INSTR_CODE::Reference))
            keys.push_back(static_cast<const BCCST*>(at->getQ2Op())->getConstRef().key());
    }
    ASSERT_EQ(keys.size(), 2U);
    EXPECT_NE(keys[0], keys[1]);
}

TEST_F(Parameters, StopsAtWhatItCannotConvert)
{
    // The inputs are a parameter without a call, an in-out whose instance is not the one called,
    // an in-out made by a component access, and a constant when no temporary number is left.
    const std::pair<const char*, ROParConverterErrors> cases[] = {
        {"in fc.in 5", ROParConverterErrors::Inconsistent},
        {"put inst fb.io x; call FB2 DB2", ROParConverterErrors::Inconsistent},
        {"t1 := rec . 2; put inst fb.io t1; call FB2 inst", ROParConverterErrors::Inconsistent},
        {"t4294967293 := 1; call FC1; in fc.in 5", ROParConverterErrors::TemporariesExhausted},
    };
    for (const auto& [instructions, error] : cases) {
        run(convert(), instructions);
        EXPECT_EQ(ROParConverter::getError(), error) << instructions;
    }
}

} // namespace
} // namespace test
