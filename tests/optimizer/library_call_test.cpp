// Operations that become calls of the standard library, resolved in a real project.
#include "blockstore/blockstore.h"
#include "optimizer_fixture.h"
#include "suite/objapi/objapi.h"
#include "support/test_project.h"

namespace test {
namespace {

// These tests check how operations on strings and dates become calls of library functions whose
// block numbers come from a project's symbol table. A test first calls openSymbols, which fills
// and saves the project and then opens it, and afterwards runs the pass from convert on
// instruction text. The converter finds a block by its symbol name and hands back the name of one
// it cannot use through missingFunction. The destructor closes what openSymbols has opened.
class LibraryCalls : public OptimizerTest {
protected:
    void openSymbols(const std::vector<std::pair<const char*, const char*>>& symbols)
    {
        for (const auto& [name, address] : symbols)
            project.addSymbol(name, address);
        project.save();
        // ASSERT_EQ needs a function that returns void, and a failure leaves only this helper, not
        // the test that called it.
        ASSERT_EQ(rg_d_init_global(objapi::identityOf(project.symbols), {}), 0);
        ASSERT_EQ(rg_d_init_comp(blockstore::Phase::Optimizer), 0);
    }

    // Closes in the reverse order of openSymbols. The body runs before the members are destroyed,
    // so project still exists while the component and the global state are shut down.
    ~LibraryCalls() override
    {
        rg_d_exit_comp(blockstore::Phase::Optimizer);
        rg_d_exit_global();
    }

    // Captures this, so the pass writes into the fixture's missingFunction and must not outlive
    // the fixture.
    Pass convert(DBG_OPT_TYPE debug = kPlain)
    {
        return [=, this](TextUnit& unit) { ROInstrConverter(debug, &unit.code).convInstrs(missingFunction); };
    }

    TestProject project;
    std::string missingFunction;
};

TEST_F(LibraryCalls, CallsTheBlockThatTheSymbolNames)
{
    openSymbols(
        {{"CONCAT", "FC1002"}, {"EQ_STRNG", "SFC77"}, {"SB_DT_DT", "FC34"}, {"SB_DT_TM", "FC35"}, {"I_STRNG", "FC16"}});
    // The operand types choose the block: for the same minus sign, stamp - stamp gives a span
    // through FC34, while stamp - span gives a stamp through FC35. The last case has no library
    // call at all and must stay as it is.
    expectRewrites(convert(), {
                                  {"s := s2 + 'ab'", "call FC1002; in IN1 s2; in IN2 'ab'; out s RET_VAL"},
                                  {"g := s = s2", "call SFC77; in S1 s; in S2 s2; out g RET_VAL"},
                                  {"span := stamp - stamp; stamp := stamp - span",
                                   "call FC34; in T1 stamp; in T2 stamp; out span RET_VAL; call FC35; in T stamp; in D "
                                   "span; out stamp RET_VAL"},
                                  {"s := conv x", "call FC16; in IN x; out s RET_VAL"},
                                  {"span := span - span; r := conv x"},
                              });
    // A show moves behind the parameter whose value it shows: that of x follows the input, that of
    // g follows the output. The mark on s, which neither show uses, is dropped.
    expectRewrites(convert(kDebug),
                   {
                       {"s? := conv x?; show - 3 -", "call FC16; in IN x?; show - 3 -; out s RET_VAL"},
                       {"g? := s? = s2; show 4 - -", "call SFC77; in S1 s; in S2 s2; out g? RET_VAL; show 4 - -"},
                   });
    EXPECT_THAT(log.numbers(), testing::IsEmpty());
}

TEST_F(LibraryCalls, EntersEachInterfaceOnce)
{
    openSymbols({{"AD_DT_TM", "FC1001"}});
    TextUnit unit("stamp := stamp + span; stamp := stamp + span");
    convert()(unit);
    std::vector<std::tuple<RG_DATA_TYPES, PARAM_KIND>> entries;
    for (const BCSSB* interface : unit.code.getSSBList()) {
        for (const BCSSBEntry* entry : *interface) {
            if (interface->getBlockNo() == 1001)
                entries.emplace_back(entry->getDataType(), entry->getParamKind());
        }
    }
    // Both additions call FC1001, yet its interface appears with three entries, not six.
    EXPECT_EQ(entries, (decltype(entries){{RG_DATA_TYPES::DateAndTime, PARAM_KIND::Input},
                                          {RG_DATA_TYPES::Time, PARAM_KIND::Input},
                                          {RG_DATA_TYPES::DateAndTime, PARAM_KIND::Output}}));
}

TEST_F(LibraryCalls, NeverCallsABlockByItsDefaultNumber)
{
    const char* const instructions = "s := s + s2; g := s = s2; s := s + s2";
    expectRewrites(convert(), {{instructions}});
    // Three operations give only two messages, because the second concatenation repeats a name
    // already missed.
    EXPECT_THAT(log.numbers(), testing::ElementsAre(16498, 16498)) << "without a symbol table";

    openSymbols({{"EQ_STRNG", "FB10"}});
    const MessageLog own;
    EXPECT_EQ(run(allPasses(), instructions), instructions);
    EXPECT_EQ(ROOptimizer::getError(), ROOptimizerErrors::AlreadyReported);
    EXPECT_EQ(ROInstrConverter::getError(), ROInstrConverterErrors::NotAFunction);
    EXPECT_THAT(own.text(), testing::AllOf(testing::HasSubstr("'CONCAT'"), testing::HasSubstr("'EQ_STRNG'")));
    EXPECT_TRUE(own.messages().at(0).isError);
    // allPasses keeps its own string, so this name still comes from the first run through convert.
    EXPECT_EQ(missingFunction, "EQ_STRNG");
}

// The formals of a library function have no place in the source, so an actual that cannot be passed is told without
// one.
TEST_F(LibraryCalls, ReportsAnOperandThatCannotBePassedWithoutPosition)
{
    openSymbols({{"EQ_STRNG", "FC1010"}});
    run(allPasses(), "x := 1; g := ownText = s");
    // The parameter tests see 16499 for the same error when it has a position.
    EXPECT_THAT(log.numbers(), testing::ElementsAre(16399));
    EXPECT_EQ(ROParConverter::getError(), ROParConverterErrors::IllegalAssignment);
    EXPECT_EQ(ROParConverter::lineColmun, RGTextPos());
}

} // namespace
} // namespace test
