#include "host/code_page.h"
#include "suite/symbols/symbols.h"
#include "support/test_project.h"

#include <gtest/gtest.h>

using namespace objapi;
using test::TestProject;

namespace {

HObject writeSymbol(HObject table, std::string_view name, std::string_view address)
{
    const HObject symbol = AUTCreateObject(type::kSymbol, table);
    EXPECT_EQ(setTextAttribute(symbol, attribute::kSymbolName, name), kOk);
    EXPECT_EQ(setTextAttribute(symbol, attribute::kSymbolAddress, address), kOk);
    return symbol;
}

int32_t freeNumber(HObject folder, BlockKind kind)
{
    int32_t value = blockType(kind);
    EXPECT_EQ(AUTGetLongAttribute(folder, attribute::kFreeBlockNumber, &value), kOk);
    return value;
}

} // namespace

TEST(Symbols, AreFoundInAnyFormOfTheirNameAndAddress)
{
    const TestProject project;
    const HObject pump = writeSymbol(project.symbols, "Pump", "FB00002");
    const HObject start = project.addSymbol("Start", "E 0.0");
    project.addBlock("FB1");
    for (const bool saved : {false, true}) {
        if (saved)
            project.save();
        EXPECT_EQ(textAttribute(pump, attribute::kSymbolAddress), "FB2");
        EXPECT_EQ(AUTAbsStringToSym(project.symbols, "fb2"), pump);
        EXPECT_EQ(AUTSymToAbs(project.symbols, "\"PUMP\""), pump);
        EXPECT_EQ(AUTAbsStringToSym(project.symbols, "I0.0"), start);
        EXPECT_EQ(freeNumber(project.blocks, BlockKind::Fb), 3);
        EXPECT_EQ(freeNumber(project.blocks, BlockKind::Fc), 1);
    }

    setTextAttribute(pump, attribute::kSymbolName, "Motor");
    for (const bool saved : {false, true}) {
        if (saved)
            project.save();
        EXPECT_EQ(AUTSymToAbs(project.symbols, "Pump"), 0u);
        EXPECT_EQ(AUTSymToAbs(project.symbols, "motor"), pump);
    }
}

// Names are in the application code page: a letter beyond ASCII matches its other case as A matches a, and the
// name is kept as it was written. A name that differs from a symbol's in case alone is that symbol's.
TEST(Symbols, AreFoundInAnyCaseOfTheLettersOfTheCodePage)
{
    const TestProject project;
    const HObject filler = project.addSymbol("F\xFCller", "FB5"); // Füller
    const HObject size = writeSymbol(project.symbols,
                                     "GR\xD6\xDF"
                                     "E",
                                     "MW10"); // GRÖßE
    for (const bool saved : {false, true}) {
        if (saved)
            project.save();
        for (const char* name : {"F\xFCller", "F\xDCLLER", "f\xFCLLER", "\"F\xDCller\""})
            EXPECT_EQ(AUTSymToAbs(project.symbols, name), filler) << host::toUtf8(name);
        EXPECT_EQ(AUTSymToAbs(project.symbols, "gr\xF6\xDF"
                                               "e"),
                  size);
        EXPECT_EQ(AUTSymToAbs(project.symbols, "GR\xD6SSE"), 0u) << "the sharp s is not two letters";
        EXPECT_EQ(AUTSymToAbs(project.symbols, "FULLER"), 0u) << "an umlaut is not its plain letter";
        EXPECT_EQ(nameOf(filler), "F\xFCller");
    }
    EXPECT_EQ(createSymbol(project.symbols, "F\xDCLLER", "FB6"), 0u);
    EXPECT_EQ(longAttribute(filler, attribute::kSymbolFaults), 0);
}

// A table may hold two names that differ only in the case of a letter beyond ASCII, as tables took them before such
// a letter matched its other case. Each stays sound and the symbol of its own name, so that its blocks compile as
// they did; a case of the name that is neither's could mean either, and finds none. No third one is taken.
TEST(Symbols, TwoNamesThatDifferInTheCaseOfAnUmlautAloneKeepEachItsOwnSymbol)
{
    const TestProject project;
    const HObject filler = writeSymbol(project.symbols, "F\xFCller", "FB5");    // Füller
    const HObject upper = writeSymbol(project.symbols, "F\xDCLLER", "FB6");     // FÜLLER
    const HObject pump = writeSymbol(project.symbols, "\xD6lp\xFCmpe", "FC1");  // Ölpümpe
    const HObject pumps = writeSymbol(project.symbols, "\xD6LP\xDCMPE", "FC2"); // ÖLPÜMPE
    project.save();
    const std::pair<const char*, HObject> cases[] = {
        {"F\xFCller", filler},   {"f\xFCLLER", filler},    {"F\xDCLLER", upper}, {"\"f\xDCller\"", upper},
        {"\xD6LP\xFCMPE", pump}, {"\xD6lp\xDCmpe", pumps}, {"\xF6lp\xDCmpe", 0}, {"\xF6LP\xFCMPE", 0},
    };
    for (const auto& [name, symbol] : cases)
        EXPECT_EQ(AUTSymToAbs(project.symbols, name), symbol) << host::toUtf8(name);
    for (const HObject symbol : {filler, upper, pump, pumps})
        EXPECT_EQ(longAttribute(symbol, attribute::kSymbolFaults), 0) << host::toUtf8(nameOf(symbol));
    EXPECT_EQ(createSymbol(project.symbols, "f\xDCller", "FB7"), 0u);
    EXPECT_EQ(createSymbol(project.symbols, "\xF6lp\xDCmpe", "FC3"), 0u);
}

TEST(Symbols, FaultyOnesAreFlaggedAndSkipped)
{
    const TestProject project;
    const HObject pump = project.addSymbol("Pump", "FB12");
    const struct {
        const char* name;
        const char* address;
        int32_t faults;
    } cases[] = {
        {"PUMP", "FB13", kSymbolDuplicate}, {"Other", "FB00012", kSymbolDuplicate}, {"", "FB14", kSymbolMalformed},
        {"Bad", "I0.9", kSymbolMalformed},  {"Part", "DB1.DBW2", kSymbolMalformed},
    };
    for (const auto& [name, address, faults] : cases) {
        EXPECT_EQ(createSymbol(project.symbols, name, address), 0u) << address;
        const HObject symbol = writeSymbol(project.symbols, name, address);
        EXPECT_EQ(longAttribute(symbol, attribute::kSymbolFaults), faults) << address;
        EXPECT_NE(AUTSymToAbs(project.symbols, name), symbol);
        EXPECT_NE(AUTAbsStringToSym(project.symbols, address), symbol);
    }
    EXPECT_EQ(longAttribute(pump, attribute::kSymbolFaults), 0);
}

TEST(Symbols, EveryChangeRenewsTheStampOfTheTable)
{
    host::ManualClock clock;
    const TestProject project;
    const auto renewsStamp = [&](auto change) {
        const auto before = stampAttribute(project.symbols, attribute::kChangedStamp).value();
        clock.advance(1000);
        change();
        return stampAttribute(project.symbols, attribute::kChangedStamp) != before;
    };
    HObject symbol = 0;
    EXPECT_TRUE(renewsStamp([&] { symbol = project.addSymbol("Start", "I0.0"); }));
    EXPECT_TRUE(renewsStamp([&] { setTextAttribute(symbol, attribute::kSymbolAddress, "I0.1"); }));
    EXPECT_TRUE(renewsStamp([&] { AUTDeleteObject(symbol); }));
}
