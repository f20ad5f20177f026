// The compile of one source, through the real component into a real project.
#include "host/code_page.h"
#include "host/com/activation.h"
#include "host/scope_guard.h"
#include "host/system_string.h"
#include "suite/symbols/symbols.h"
#include "workbench/app/test_sessions.h"
#include "workbench/compile/compile_services.h"
#include "workbench/source/automation/call_parameters.h"
#include "workbench/source/document/source_file.h"
#include "workbench/source/online/block_infos.h"
#include "workbench/source/online/test_session.h"
#include "workbench_fixture.h"

#include <gmock/gmock.h>

using namespace workbench;
using test::function;

namespace {

using Compile = test::WorkbenchTest;

TEST_F(Compile, StoresEveryKindOfBlockBetweenHeaderAndSummary)
{
    CMrvQuelleDoc& document = openSource("TYPE UDT1 STRUCT a : INT; END_STRUCT END_TYPE\n" + function("FC2") +
                                         "FUNCTION_BLOCK FB3 VAR u : UDT1; END_VAR BEGIN FC2(); END_FUNCTION_BLOCK\n"
                                         "DATA_BLOCK DB4 FB3 BEGIN END_DATA_BLOCK\n");
    const size_t openSets = objapi::openSetCount();
    EXPECT_EQ(compile(document), "Block UDT1 | Block FC2 | Block FB3 | Block DB4");
    EXPECT_EQ(document.GetErrorList().GetEntries().front()->GetText(), R"(Compiling Plant\Program\Sources\main)");
    EXPECT_EQ(document.GetErrorList().GetEntries().back()->GetText(), "0 error(s), 0 warning(s)");
    EXPECT_FALSE(document.messages().outcome().failed);
    EXPECT_EQ(storedBlocks(), "DB4 FB3 FC2 UDT1");

    std::string toDownload;
    for (const auto& info : document.blockInfos().all())
        toDownload += info->blockName + " ";
    EXPECT_EQ(toDownload, "FC2 FB3 DB4 ");
    EXPECT_EQ(objapi::openSetCount(), openSets);
    EXPECT_EQ(AUTGetCurrentObjectSet(), project.set());
    EXPECT_EQ(AUTGetActiveTraceBuffer(), 0u);
}

TEST_F(Compile, AFaultyBlockLeavesNothingAndStopsNoOther)
{
    theSettings.SetAutoSymbol(true);
    CMrvQuelleDoc& document = openSource(function("FC1") + function("Good") + function("Bad", "x := 1;") +
                                         "TYPE UDT1 STRUCT a : Nothing; END_STRUCT END_TYPE\n" + function("FC9"));
    EXPECT_EQ(compile(document),
              "Block FC1 | Block Good | Block Bad | 5423@0 | 4448@8 | Block UDT1 | 4406@10 | Block FC9");
    EXPECT_TRUE(document.messages().outcome().failed);
    EXPECT_EQ(storedBlocks(), "FC1 FC2 FC9");
    EXPECT_NE(AUTSymToAbs(project.symbols, "Good"), 0u);
    EXPECT_EQ(AUTSymToAbs(project.symbols, "Bad"), 0u);

    // The session starts anew at the text after the faulty block, and the block after the text is stored.
    document.SetText(host::toWide(function("Bad", "x := 1;") + "stray\n" + function("FC8")));
    EXPECT_EQ(compile(document), "Block Bad | 5423@0 | 4448@2 | 8197@4 | Block FC8");
    EXPECT_EQ(storedBlocks(), "FC1 FC2 FC8 FC9");
}

TEST_F(Compile, WhatThePreParserOrTheSymbolTableRefusesIsAnError)
{
    project.addSymbol("Valve", "FB7");
    project.addSymbol("Pump", "FC7");
    // The symbol table takes every block that an address names; the compiler takes them up to 65533.
    project.addSymbol("Beyond", "FC65534");
    project.addSymbol("Last", "FC65535");
    const std::pair<std::string, const char*> cases[] = {
        {"(* foo", "8216@1"},
        {"\nstray\ntext", "8197@2"},
        {"END_TYPE", "8213@1"},
        {"FUNCTION FC1 : VOID\nEND_TYPE", "Block FC1 | 8213@2"},
        {"FUNCTION Pump : VOID\n", "Block Pump | 8215@2"},
        {function("FC70000"), "Block FC70000 | 4172@1"},
        {function("Unknown"), "Block Unknown | 8194@1"},
        {function("Valve"), "Block Valve | 8196@1"},
        {function("Beyond"), "Block Beyond | 4172@1"},
        {function("Last"), "Block Last | 4172@1"},
    };
    CMrvQuelleDoc& document = openSource("");
    for (const auto& [text, outline] : cases) {
        document.SetText(host::toWide(text));
        EXPECT_EQ(compile(document), outline) << text;
        EXPECT_EQ(document.messages().outcome().errors, 1) << text;
    }
    EXPECT_EQ(storedBlocks(), "");
    std::vector<std::string> texts;
    for (const auto& entry : document.GetErrorList().GetEntries())
        texts.push_back(entry->GetText());
    EXPECT_THAT(texts, testing::Contains(testing::HasSubstr("is out of range: a block's number is at most 65533")));
}

// A project may bar new symbols: a block without a number then says so in words of its own, and the others compile.
TEST_F(Compile, ABlockWithoutANumberWhereTheProjectBarsNewSymbolsSaysSo)
{
    constexpr objapi::Attribute kSymbolCreationBarred = 0xFFF008;
    theSettings.SetAutoSymbol(true);
    ASSERT_EQ(AUTSetLongAttribute(project.symbols, kSymbolCreationBarred, 1), objapi::kOk);
    project.save();
    CMrvQuelleDoc& document = openSource(function("Unknown") + function("FC2"));
    EXPECT_EQ(compile(document), "Block Unknown | 4186@1 | Block FC2");
    std::vector<std::string> texts;
    for (const auto& entry : document.GetErrorList().GetEntries())
        texts.push_back(entry->GetText());
    EXPECT_THAT(texts,
                testing::Contains("Line 1, column 1: the program's symbol table cannot be opened, or the project "
                                  "lets no symbols be made in it"));
    EXPECT_EQ(storedBlocks(), "FC2");
    EXPECT_EQ(AUTSymToAbs(project.symbols, "Unknown"), 0u);
}

TEST_F(Compile, AMistakeAtTheFrameOfACodeBlockIsFoundBeforeTheBlockIsCompiled)
{
    const std::pair<std::string, const char*> cases[] = {
        {"FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION;\n", "Block FC1 | 8197@3"},
        {"FUNCTION_BLOCK FB2\nBEGIN ;\nEND_PROGRAM\n", "Block FB2 | 8213@3"},
        {"FUNCTION FB3 : VOID\nBEGIN\nEND_FUNCTION\n", "Block FB3 | 8194@1"},
        {"FUNCTION FC4 : VOID\nBEGIN\nEND_FUNCTION ; ;\n", "Block FC4 | 8197@3"},
        {"FUNCTION FC5 : VOID\nBEGIN (* open\nEND_FUNCTION\n", "Block FC5 | 8216@4 | 8215@4"},
    };
    CMrvQuelleDoc& document = openSource("");
    for (const auto& [text, outline] : cases) {
        document.SetText(host::toWide(text));
        EXPECT_EQ(compile(document), outline) << text;
    }
}

TEST_F(Compile, AutomaticSymbolsNumberAllButOrganizationBlocksAndRefusedOnes)
{
    theSettings.SetAutoSymbol(true);
    CMrvQuelleDoc& document = openSource("FUNCTION_BLOCK \"Pump\" VAR a : INT; END_VAR BEGIN ; END_FUNCTION_BLOCK\n"
                                         "DATA_BLOCK Pump1 Pump BEGIN END_DATA_BLOCK\n"
                                         "ORGANIZATION_BLOCK Main BEGIN END_ORGANIZATION_BLOCK\n" +
                                         function("FC70000"));
    EXPECT_EQ(compile(document), "Block Pump | 4172@4 | Block Pump1 | Block Main | 8194@3 | Block FC70000");
    EXPECT_EQ(storedBlocks(), "DB1 FB1");
    EXPECT_EQ(objapi::textAttribute(AUTSymToAbs(project.symbols, "Pump1"), objapi::attribute::kSymbolType), "FB00001");
}

// A block named by a symbol in another case of its umlaut is that symbol's block: no second symbol is made for it.
TEST_F(Compile, ABlockNamedInAnotherCaseOfItsSymbolsLettersIsCompiledUnderThatSymbol)
{
    theSettings.SetAutoSymbol(true);
    const HObject filler = project.addSymbol("F\xFCller", "FB5"); // Füller
    CMrvQuelleDoc& document =
        openSource("FUNCTION_BLOCK \"F\xDCLLER\" VAR a : INT; END_VAR BEGIN ; END_FUNCTION_BLOCK\n");
    EXPECT_EQ(compile(document), "Block F\xDCLLER");
    EXPECT_EQ(storedBlocks(), "FB5");
    EXPECT_EQ(AUTAbsStringToSym(project.symbols, "FB1"), 0u) << "no symbol was made";
    EXPECT_EQ(objapi::nameOf(filler), "F\xFCller");
}

// Two symbols whose names differ only in an umlaut's case, as tables took them before such a letter matched its
// other case, keep each its block: the source compiles into both as it did, and neither block takes the other's code.
TEST_F(Compile, TwoSymbolsThatDifferInAnUmlautsCaseAloneAreCompiledEachIntoItsOwnBlock)
{
    project.addSymbol("F\xFCller", "FB5"); // Füller
    project.addSymbolInAnotherCase("F\xDCLLER", "FB6");
    CMrvQuelleDoc& document =
        openSource("FUNCTION_BLOCK \"F\xFCller\" VAR a : INT; END_VAR BEGIN ; END_FUNCTION_BLOCK\n"
                   "FUNCTION_BLOCK \"F\xDCLLER\" VAR b : INT; END_VAR BEGIN ; END_FUNCTION_BLOCK\n");
    EXPECT_EQ(compile(document), "Block F\xFCller | Block F\xDCLLER");
    EXPECT_EQ(storedBlocks(), "FB5 FB6");
}

TEST_F(Compile, APragmaGivesTheFollowingBlocksItsOptions)
{
    CMrvQuelleDoc& document = openSource(function("FC1") + "{ CreateObjectCode := 'no' }" + function("FC2") +
                                         "{ ResetOptions }" + function("FC3"));
    compile(document);
    EXPECT_FALSE(document.messages().outcome().failed);
    EXPECT_EQ(storedBlocks(), "FC1 FC3");
}

TEST_F(Compile, TheOverwriteQuestionKeepsReplacesOrCancels)
{
    // Without a progress display, nothing else forgets a cancel.
    theApp.state.showProgress = false;
    CMrvQuelleDoc& document = openSource(function("FC1") + function("FC2") + function("FC3"));
    compile(document);
    const auto contentOf = [&](const char* name) { return test::savedContentOf(project.block(name)); };
    const std::string first = contentOf("FC1");
    const std::string third = contentOf("FC3");
    document.SetText(host::toWide(function("FC1", "MW0 := 1;") + function("FC2") + function("FC3", "MW0 := 3;")));

    user.choices = {OverwriteChoice::Keep, OverwriteChoice::Cancel};
    EXPECT_EQ(compile(document), "Block FC1 | this compile did not store it. | Block FC2 | 8459@0");
    EXPECT_TRUE(document.messages().outcome().failed);
    EXPECT_EQ(contentOf("FC3"), third);

    user.choices = {OverwriteChoice::Keep, OverwriteChoice::OverwriteAll};
    compile(document);
    EXPECT_FALSE(document.messages().outcome().failed);
    EXPECT_EQ(contentOf("FC1"), first);
    EXPECT_NE(contentOf("FC3"), third);

    compile(document);
    EXPECT_EQ(user.askedBlocks, "FC1 FC2 FC1 FC2 FC1 ");
}

// Each phase moves the bar through the block's share and counts down its lines; a cancel stops the phases before the
// debug table, and only while the progress is shown.
TEST_F(Compile, ThePhasesOfABlockMoveTheBarAndStopOnACancel)
{
    struct LastShown final : ProgressDisplay {
        void show(const ProgressContent&) override {}
        void update(const ProgressContent& content) override { last = content; }
        void pump() override {}
        void hide() override {}
        ProgressContent last;
    } shown;
    theProgress.setDisplay(&shown);
    const host::ScopeGuard noDisplay([] { theProgress.setDisplay(nullptr); });
    theProgress.Show("phases");
    theProgress.PhaseActive = true;
    theProgress.PhaseBase = 10;
    theProgress.PhaseShare = 7;
    theProgress.RemainingLines = 100;
    theProgress.BlockLines = 30;
    const auto services = com::make<CMRVCopileServices>(openSource("").compiler().blocks());

    struct Step {
        int32_t percent;
        const char* lines;
    };
    const Step steps[] = {{11, "90 lines"}, {12, "90 lines"}, {14, "80 lines"}, {15, "70 lines"}, {17, "70 lines"}};
    for (uint32_t phase = 0; phase < std::size(steps); ++phase) {
        EXPECT_TRUE(services->ContinuePhase(phase)) << phase;
        EXPECT_EQ(shown.last.source.percent, steps[phase].percent) << phase;
        EXPECT_EQ(shown.last.values[2], steps[phase].lines) << phase;
    }
    EXPECT_TRUE(services->ContinuePhase(5));
    EXPECT_EQ(shown.last.source.percent, 17) << "the debug table moves nothing";

    theProgress.Cancelled = true;
    for (uint32_t phase = 0; phase <= 5; ++phase)
        EXPECT_EQ(services->ContinuePhase(phase), phase == 5) << phase;
    theApp.state.showProgress = false;
    for (uint32_t phase = 0; phase <= 5; ++phase)
        EXPECT_TRUE(services->ContinuePhase(phase)) << "without progress " << phase;
    theProgress.Hide();

    EXPECT_EQ(services->QueryOverwrite(host::SystemString(u"FC1").get(), nullptr), E_POINTER);
    EXPECT_EQ(user.askedBlocks, "") << "no question without an answer to fill";
}

// Hidden, the compile's dialog gives the phases to the make's; the make's keeps them until its next make begins.
TEST_F(Compile, OnlyTheCompilesDialogEndsThePhasesWhenItHides)
{
    const test::RecordedProgress compiles(theProgress);
    const test::RecordedProgress makes(theMakeProgress);
    for (Progress* progress : {static_cast<Progress*>(&theProgress), static_cast<Progress*>(&theMakeProgress)}) {
        progress->Show("phases");
        progress->PhaseActive = true;
        progress->Hide();
    }
    EXPECT_FALSE(theProgress.PhaseActive);
    EXPECT_TRUE(theMakeProgress.PhaseActive);
    theMakeProgress.PhaseActive = false;
}

TEST_F(Compile, OverwritingWithoutAQuestionLeavesTheQuestionAsItWas)
{
    const com::Ptr<IMrvCompile> component = theApp.GetCompileComponent();
    ASSERT_TRUE(component);
    component->put_AskOverwrite(VARIANT_TRUE);
    theSettings.SetOverwrite(true);
    compile(openSource(function("FC1")));
    VARIANT_BOOL asks = VARIANT_FALSE;
    component->get_AskOverwrite(&asks);
    EXPECT_EQ(asks, VARIANT_TRUE);
    EXPECT_EQ(storedBlocks(), "FC1");
}

TEST_F(Compile, AFoundSymbolNumbersOnlyABlockWhoseKindItsAddressBeginsWith)
{
    struct Case {
        TCSRV_BLOCK_TYPE type;
        const char* address;
        bool found;
        int32_t number;
        int32_t message;
    };
    const Case cases[] = {
        {TCSRV_FB, "FB12", true, 12, 0},
        {TCSRV_DB, "DB3", true, 3, 0},
        {TCSRV_FC, "FB13", false, -1, block_message::kUnfitSymbol},
        {TCSRV_OB, "FB14", false, -1, block_message::kUnfitSymbol},
        {TCSRV_SFB, "SFB12", false, -1, 0},
        {TCSRV_UNDEF, "FB15", false, -1, 0},
    };
    CMrvQuelleDoc& document = openSource("");
    int symbols = 0;
    for (const Case& each : cases) {
        const std::string name = "S" + std::to_string(++symbols);
        project.addSymbol(name, each.address);
        CMrvBaustein block("", &document, 1, 0, 3, 0);
        block.Symbol = name;
        block.BlockType = each.type;
        EXPECT_EQ(block.CheckSymbol(false), each.found) << name;
        EXPECT_EQ(block.Number, each.number) << name;
        EXPECT_EQ(block.ErrorNo, each.message) << name;
    }
}

// The program's table holds "Ölpümpe" and "ÖLPÜMPE", as tables took them before an umlaut matched its other case; a
// header that names a third case of them means one of the two, and no number can be found for it. The message names
// both, rather than asking for the name to be entered, and automatic symbols make no third spelling beside them, in a
// compile of all blocks and of one.
TEST_F(Compile, AHeaderInAThirdCaseOfTwoStoredSpellingsIsToldByBothAndGetsNoSymbol)
{
    project.addSymbol("\xD6lp\xFCmpe", "FB5"); // Ölpümpe
    project.addSymbolInAnotherCase("\xD6LP\xDCMPE", "FB6");
    project.save();
    const std::string text = "FUNCTION_BLOCK \"\xF6lp\xDCmpe\"\nBEGIN\n    ;\nEND_FUNCTION_BLOCK\n"
                             "DATA_BLOCK \"\xF6lp\xFCmpe\"\nSTRUCT a : INT; END_STRUCT\nBEGIN\nEND_DATA_BLOCK\n";
    const std::string both = "has no number: its symbol is not in the symbol table as it is written, and in other "
                             "cases of its letters it is the name of 2 symbols, \"\xD6lp\xFCmpe\" for FB5 and "
                             "\"\xD6LP\xDCMPE\" for FB6; write the one that is meant exactly as it is spelt there";
    const std::string functionBlock = "the block \"\xF6lp\xDCmpe\" " + both;
    const std::vector<std::string> expected = {"Line 1, column 1: " + functionBlock,
                                               "Line 5, column 1: the block \"\xF6lp\xFCmpe\" " + both};
    const auto texts = [](CMrvQuelleDoc& document) {
        std::vector<std::string> found;
        for (const auto& entry : document.GetErrorList().GetEntries()) {
            if (entry->GetText().find("has no number") != std::string::npos)
                found.push_back(entry->GetText());
        }
        return found;
    };
    for (const bool autoSymbol : {false, true}) {
        theSettings.SetAutoSymbol(autoSymbol);
        CMrvQuelleDoc& document = openSource(text, autoSymbol ? "automatic" : "main");
        EXPECT_EQ(compile(document), "Block \xF6lp\xDCmpe | 8194@1 | Block \xF6lp\xFCmpe | 8194@5") << autoSymbol;
        EXPECT_EQ(texts(document), expected) << autoSymbol;

        ASSERT_EQ(document.compiler().PrepareBlocks(), 2);
        document.messages().begin();
        EXPECT_TRUE(document.compiler().blocks().CompileBlockAt(0));
        EXPECT_THAT(texts(document), testing::ElementsAre(testing::EndsWith(": " + functionBlock))) << autoSymbol;
        EXPECT_EQ(storedBlocks(), "") << autoSymbol;
        for (const char* written : {"\xF6lp\xDCmpe", "\xF6lp\xFCmpe"})
            EXPECT_EQ(objapi::namesakesOfSymbol(project.symbols, written).size(), 2U) << autoSymbol << " " << written;
    }
}

TEST_F(Compile, OneBlockLogsWhatItsCompileLeftOnceAndCompilesOnceItsSymbolExists)
{
    CMrvQuelleDoc& document = openSource(function("Pump"));
    ASSERT_EQ(document.compiler().PrepareBlocks(), 1);
    CMrvBausteinListe& blocks = document.compiler().blocks();
    document.messages().begin();
    EXPECT_TRUE(blocks.CompileBlockAt(0));
    EXPECT_EQ(test::outlineOf(document.GetErrorList()), "Block Pump | 8194@1");
    EXPECT_TRUE(document.messages().outcome().failed);

    project.addSymbol("Pump", "FC4");
    project.save();
    document.messages().begin();
    EXPECT_TRUE(blocks.CompileBlockAt(0));
    EXPECT_EQ(test::outlineOf(document.GetErrorList()), "Block Pump");
    EXPECT_EQ(storedBlocks(), "FC4");
}

// The one-block compile rolls a failed block back in a set of its own: the instance data block that its call made
// would otherwise stay in the set that is current, and be saved with it.
TEST_F(Compile, OneBlockThatFailsLeavesNothingThatItsCompileMade)
{
    CMrvQuelleDoc& document =
        openSource("FUNCTION_BLOCK FB10\nVAR n : INT; END_VAR\nBEGIN\n  n := n + 1;\nEND_FUNCTION_BLOCK\n"
                   "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10();\n  x := 1;\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_EQ(document.compiler().PrepareBlocks(), 2);
    CMrvBausteinListe& blocks = document.compiler().blocks();
    document.messages().begin();
    ASSERT_TRUE(blocks.CompileBlockAt(0));
    project.save();
    ASSERT_EQ(storedBlocks(), "FB10");
    EXPECT_TRUE(blocks.CompileBlockAt(1));
    EXPECT_EQ(test::outlineOf(document.GetErrorList()), "Block FB10 | Block OB1 | 5423@0 | 4448@9");
    EXPECT_EQ(storedBlocks(), "FB10");
    EXPECT_EQ(objapi::linkedObjects(AUTEnterObjectSet(project.blocks), objapi::relation::kBlocks).size(), 1u);
}

TEST_F(Compile, NothingToCompileShowsNoProgressAndKeepsAnAnswerOfAll)
{
    const test::RecordedProgress progress(theProgress);
    CMrvQuelleDoc& document = openSource(function("FC1"));
    CMrvBausteinListe& blocks = document.compiler().blocks();
    blocks.SetOverwriteAll(true);
    EXPECT_TRUE(blocks.Compile());
    ASSERT_EQ(document.compiler().PrepareBlocks(), 1);
    EXPECT_TRUE(blocks.CompileSelected());
    EXPECT_EQ(progress.shows, 0);
    EXPECT_TRUE(blocks.IsOverwriteAll());
    EXPECT_EQ(storedBlocks(), "");
}

TEST_F(Compile, ProgressFollowsLinesAndPhases)
{
    const test::RecordedProgress progress(theProgress);
    compile(openSource(function("FC1") + function("FC2", "\n\n\n\n;")));
    EXPECT_EQ(progress.percents, (std::vector{0, 6, 12, 18, 24, 30, 44, 58, 72, 86, 100}));
    EXPECT_FALSE(progress.isOpen);
}

TEST_F(Compile, ACancelInTheLastBlockFailsThisRunOnly)
{
    theSettings.SetOverwrite(true);
    test::RecordedProgress progress(theProgress);
    progress.cancelAt = "FC2";
    CMrvQuelleDoc& document = openSource(function("FC1") + function("FC2"));
    compile(document);
    EXPECT_TRUE(document.messages().outcome().failed);
    EXPECT_LT(progress.percents.back(), 100);
    EXPECT_EQ(storedBlocks(), "FC1");

    compile(document);
    EXPECT_EQ(storedBlocks(), "FC1 FC2");
}

/// The application keeps the component that it has created, so each case needs a test of its own.
class CompileWithout : public test::WorkbenchTest, public testing::WithParamInterface<CLSID> {};

// The progress shows only once the session has begun: a run that cannot begin flashes no dialog.
TEST_P(CompileWithout, TheRunFails)
{
    const test::RecordedProgress progress(theProgress);
    CMrvQuelleDoc& document = openSource(function("FC1"));
    com::registerServerOf(GetParam(), "/nowhere/server.so");
    compile(document);
    EXPECT_TRUE(document.messages().outcome().failed);
    document.messages().begin();
    EXPECT_TRUE(document.compiler().blocks().CompileBlockAt(0));
    EXPECT_TRUE(document.messages().outcome().failed);
    EXPECT_EQ(storedBlocks(), "");
    EXPECT_EQ(progress.shows, 0);
}

INSTANTIATE_TEST_SUITE_P(, CompileWithout, testing::Values(CLSID_CoMrvCompile, CLSID_CoMrvContext),
                         [](const auto& info) { return info.index == 0 ? "TheComponent" : "ItsContext"; });

/// The texts of the lines that a compile of all the blocks, chosen in the selection, leaves.
std::vector<std::string> compileAllChosen(CMrvQuelleDoc& document)
{
    document.compiler().OnCompileSelection([&document] {
        for (const auto& block : document.compiler().blocks().GetBlocks())
            block->Selected = true;
        return true;
    });
    std::vector<std::string> lines;
    for (const auto& entry : document.GetErrorList().GetEntries())
        lines.push_back(entry->GetText());
    return lines;
}

// A run whose session cannot begin asks nothing, so an answer of all that its list holds lasts to the next run that
// begins, which ends it. The one-block compile ends it whatever became of its session.
TEST_F(Compile, ARunThatCannotBeginKeepsAnAnswerOfAllForTheNextRun)
{
    // Stored by no source, so that the replacing compile takes the number from no other source's block.
    project.addBlock("FC1");
    project.save();
    ASSERT_EQ(storedBlocks(), "FC1");
    const std::filesystem::path context = com::serverOf(CLSID_CoMrvContext);
    // A source whose compile context cannot be made, until it has had its first run.
    const auto withoutContext = [&](const char* name, const std::function<void(CMrvQuelleDoc&)>& run) {
        com::registerServerOf(CLSID_CoMrvContext, "/nowhere/server.so");
        CMrvQuelleDoc& document = openSource(function("FC1"), name);
        document.compiler().blocks().SetOverwriteAll(true);
        run(document);
        com::registerServerOf(CLSID_CoMrvContext, context);
        return &document;
    };

    CMrvQuelleDoc& all = *withoutContext("all", [&](CMrvQuelleDoc& document) {
        compile(document);
        EXPECT_TRUE(document.messages().outcome().failed);
        compileAllChosen(document);
    });
    EXPECT_EQ(compile(all), "Block FC1");
    EXPECT_FALSE(all.messages().outcome().failed);
    EXPECT_EQ(user.askedBlocks, "") << "replaced as the answer of all says";
    user.choices = {OverwriteChoice::Overwrite};
    compile(all);
    EXPECT_EQ(user.askedBlocks, "FC1 ");

    CMrvQuelleDoc& one = *withoutContext("one", [&](CMrvQuelleDoc& document) {
        ASSERT_EQ(document.compiler().PrepareBlocks(), 1);
        EXPECT_TRUE(document.compiler().blocks().CompileBlockAt(0));
    });
    user.choices = {OverwriteChoice::Overwrite};
    compile(one);
    EXPECT_EQ(user.askedBlocks, "FC1 FC1 ");
}

TEST_F(Compile, ASelectionThatDidNotEndSaysCancelledOnlyWhenTheUserCancelledIt)
{
    const std::string cancelled = "Abbruch durch den Benutzer Abbruch";
    const std::string stopped = "The compile was stopped.";
    theSettings.SetOverwrite(true);
    test::RecordedProgress progress(theProgress);
    progress.cancelAt = "FC2";
    std::vector<std::string> lines = compileAllChosen(openSource(function("FC1") + function("FC2")));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], cancelled);
    EXPECT_EQ(std::ranges::count(lines, stopped), 0);

    // A session that cannot begin stops the run with nobody cancelling it.
    com::registerServerOf(CLSID_CoMrvContext, "/nowhere/server.so");
    lines = compileAllChosen(openSource(function("FC3"), "other"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], stopped);
    EXPECT_EQ(std::ranges::count(lines, cancelled), 0);
    EXPECT_EQ(storedBlocks(), "FC1");
}

/// The blocks are found as a test finds them in the text that the source's window has read; every one of them has the
/// same debug window.
struct AnySession final : TestSessions {
    CBlkInfo* FindBlockInfo(CMrvQuelleDoc& document, int32_t number, TCSRV_BLOCK_TYPE kind) override
    {
        if (document.compiler().blocks().GetBlocks().empty())
            document.compiler().RunPreParser(false);
        return document.testSession().FindBlockInfo(number, kind);
    }
    LRESULT GetBlockTestHandle(CMrvQuelleDoc&, CBlkInfo&) override { return window; }
    void abandon(CMrvQuelleDoc& document) override { abandoned.push_back(&document); }
    void endFailedStart(CMrvQuelleDoc&) override {}

    LRESULT window = kWindow;
    std::vector<CMrvQuelleDoc*> abandoned;

    static constexpr LRESULT kWindow = 7;
};

TEST_F(Compile, AStepIntoABlockAsksOnlyItsOwnSourceWhetherItIsNewer)
{
    CMrvQuelleDoc& called = openSource(function("FC1"), "called");
    CMrvQuelleDoc& other = openSource(function("FC2"), "other");
    compile(called);
    compile(other);
    const auto editLater = [](CMrvQuelleDoc& document) {
        document.SetText(u"// edited\n" + document.GetText());
        SYSTEMTIME later = document.file().GetChangeTime();
        ++later.wYear;
        document.file().SetChangeTime(later);
        document.file().StoreChangeTime();
    };
    editLater(other);

    AnySession sessions;
    constexpr uint32_t kFc1 = static_cast<uint32_t>(TCSRV_FC) << 16 | 1;
    EXPECT_EQ(theApp.OpenBlockSource(kFc1, objapi::identityOf(project.blocks), sessions), AnySession::kWindow);
    EXPECT_TRUE(user.told.empty());
    editLater(called);
    EXPECT_EQ(theApp.OpenBlockSource(kFc1, objapi::identityOf(project.blocks), sessions), 0);
    EXPECT_EQ(user.told.size(), 1u);
}

// A source that the step opened is closed again only when its test does not start; one that no longer declares the
// block stays open, where the person can see why the step went on in the caller.
TEST_F(Compile, ASourceOpenedForAStepIntoABlockIsClosedAgainOnlyWhenItsTestDoesNotStart)
{
    struct Case {
        const char* name;
        std::string text;
        LRESULT window;
        bool isClosed;
    };
    const Case cases[] = {
        {"still declares the block, no window", function("FC1"), 0, true},
        {"no longer declares the block", function("FC2"), AnySession::kWindow, false},
    };
    CMrvQuelleDoc& called = openSource(function("FC1"), "called");
    compile(called);
    const objapi::Identity source = called.GetPath().GetIdentity();
    called.OnCloseDocument();
    constexpr uint32_t kFc1 = static_cast<uint32_t>(TCSRV_FC) << 16 | 1;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        if (CMrvQuelleDoc* open = theApp.FindDocumentOf(source))
            open->OnCloseDocument();
        host::replaceFile(objapi::fileOf(objapi::objectOf(source)), each.text);
        AnySession sessions;
        sessions.window = each.window;
        EXPECT_EQ(theApp.OpenBlockSource(kFc1, objapi::identityOf(project.blocks), sessions), 0);
        EXPECT_EQ(sessions.abandoned.size(), each.isClosed ? 1u : 0u);
        EXPECT_NE(theApp.FindDocumentOf(source), nullptr) << "the source was not opened";
    }
}

TEST_F(Compile, ChosenBlocksAreCompiledAlone)
{
    project.addSymbol("Pump", "FC2");
    CMrvQuelleDoc& document = openSource(function("FC1") + function("Pump") + function("FC3"));
    ASSERT_EQ(document.compiler().PrepareBlocks(), 3);
    CMrvBausteinListe& blocks = document.compiler().blocks();
    EXPECT_EQ(blocks.FindBlockByName("pump"), 1);
    EXPECT_EQ(blocks.FindBlockByName("fc2"), 1);
    EXPECT_EQ(blocks.FindBlockAtLine(10), -1);

    blocks.GetBlocks()[blocks.FindBlockAtLine(9)]->Selected = true;
    EXPECT_TRUE(blocks.CompileSelected());
    EXPECT_EQ(storedBlocks(), "FC3");
    EXPECT_TRUE(blocks.CompileBlockAt(1));
    EXPECT_EQ(storedBlocks(), "FC2 FC3");
}

TEST_F(Compile, TheBlockAtALineIsTheFirstThatHoldsIt)
{
    // FC1 on lines 1-3, text outside blocks on 4 up to where FC2 starts on 5, FC2 on 5-7, and FC3 from the line on
    // which FC2 ends.
    CMrvQuelleDoc& document =
        openSource(function("FC1") + "stray\n" + function("FC2").substr(0, 40) + " " + function("FC3"));
    ASSERT_EQ(document.compiler().PrepareBlocks(), 4);
    const CMrvBausteinListe& blocks = document.compiler().blocks();
    const std::pair<int32_t, int32_t> expected[] = {{0, -1}, {1, 0}, {3, 0}, {4, -1}, {5, 2}, {7, 2}, {9, 3}, {10, -1}};
    for (const auto& [line, index] : expected)
        EXPECT_EQ(blocks.FindBlockAtLine(line), index) << "line " << line;
}

// A request names a block by its name or its symbol in either case, accented letters too.
TEST_F(Compile, ABlockIsFoundByItsNameOrSymbolInTheOtherCase)
{
    project.addSymbol("\xC4\x31", "FC7");
    project.addSymbol("Ma\xDF", "FC8");
    CMrvQuelleDoc& document = openSource(function("FC6") + function("\"\xC4\x31\"") + function("\"Ma\xDF\""));
    ASSERT_EQ(document.compiler().PrepareBlocks(), 3);
    const CMrvBausteinListe& blocks = document.compiler().blocks();
    const std::pair<const char*, int32_t> expected[] = {
        {"fc6", 0}, {"\xE4\x31", 1}, {"fc7", 1}, {"MA\xDF", 2}, {"MASS", -1}, {"\xE4", -1},
    };
    for (const auto& [text, index] : expected)
        EXPECT_EQ(blocks.FindBlockByName(text), index) << host::toUtf8(text);
}

TEST_F(Compile, WhileAutomationOwnsTheRunTheRestIsCountedButNotListed)
{
    theApp.state.jobRunning = true;
    theApp.state.automationState = AutomationState::MakeBlock;
    CMrvQuelleDoc& document = openSource("(* foo");
    EXPECT_EQ(compile(document), "");
    EXPECT_EQ(document.messages().outcome().errors, 1);
    EXPECT_EQ(AUTGetNumberOfTraceEntries(compileTraceBuffer()), 1);
    deleteCompileTraceBuffer();
}

TEST_F(Compile, CallParametersReplaceTheOptionsForTheirDuration)
{
    const CMrvCompileOptions before = *theSettings.GetCompileOptions();
    CallParameters parameters;
    EXPECT_FALSE(parameters.ApplyCallParameters(""));
    ASSERT_TRUE(parameters.ApplyCallParameters("PARAM " + std::string(500, '1') + " 0"));
    CMrvCompileOptions expected = before;
    expected.Overwrite = true;
    expected.ObjectCode = false;
    EXPECT_EQ(*theSettings.GetCompileOptions(), expected);
    parameters.RestoreCallParameters();

    const std::filesystem::path trace = project.folder() / "trace.txt";
    parameters.ApplyCallParameters("PARAM 1 1 1 1 1 1 1 0 0 x " + trace.string());
    EXPECT_FALSE(theApp.state.showProgress);
    compile(openSource("(* foo"));
    parameters.RestoreCallParameters();
    EXPECT_GT(file_size(trace), 0u);
    EXPECT_TRUE(theApp.state.showProgress);
    EXPECT_EQ(*theSettings.GetCompileOptions(), before);
}

// The text is words apart by blanks: the first is the one that begins with "PARAM", whatever letters follow the
// marker, and the options are the words after it.
TEST_F(Compile, CallParametersTakeTheOptionsFromTheWordsAfterTheFirst)
{
    const struct {
        const char* text;
        bool overwrite;
        bool objectCode;
        bool optimize;
    } kTexts[] = {
        {"PARAM1 0 1", false, true, false},
        {"PARAM0 1 0", true, false, false},
        {"PARAMETERS 1 0 1", true, false, true},
        {"PARAM 0 1 1", false, true, true},
    };
    CMrvCompileOptions& options = *theSettings.GetCompileOptions();
    options.Overwrite = options.ObjectCode = options.Optimize = false;
    options.RangeCheck = true;
    const CMrvCompileOptions before = options;
    for (const auto& text : kTexts) {
        SCOPED_TRACE(text.text);
        CallParameters parameters;
        ASSERT_TRUE(parameters.ApplyCallParameters(text.text));
        CMrvCompileOptions expected = before;
        expected.Overwrite = text.overwrite;
        expected.ObjectCode = text.objectCode;
        expected.Optimize = text.optimize;
        EXPECT_EQ(options, expected);
        parameters.RestoreCallParameters();
        EXPECT_EQ(options, before);
    }
}

} // namespace
