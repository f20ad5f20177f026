// The compile of a make file.
#include "host/com/activation.h"
#include "langres/langres.h"
#include "workbench/source/online/block_infos.h"
#include "workbench_fixture.h"

#include <gmock/gmock.h>

using namespace workbench;
using test::function;

namespace {

/// The reason line below a source that the make file's second line names in vain.
const std::string kNamedOnLine2 =
    "line 2 of the make file names it. Make the source with File > New, or bring its file into the project with "
    "tarvo import; or change that line.";

class Make : public test::WorkbenchTest {
protected:
    CMrvQuelleDoc& openThreeSources()
    {
        addSource("a", function("FC1") + function("FC2"));
        addSource("b", function("FC3"));
        addSource("c", function("FC4"));
        return openMakeFile("a\nb\nc");
    }
};

TEST_F(Make, CompilesEachSourceWithItsOptionsAndClosesThoseItOpened)
{
    const test::RecordedProgress progress(theMakeProgress);
    CMrvQuelleDoc& kept = openSource(function("FC1"), "kept");
    addSource("hidden", function("FC2"));
    CMrvQuelleDoc& make = openMakeFile("{ CreateObjectCode := 'n' } kept\nmissing\n{ ResetOptions } hidden");

    EXPECT_EQ(compile(make),
              "kept | Block FC1 | the source 'missing' was not found | " + kNamedOnLine2 + " | hidden | Block FC2");
    EXPECT_EQ(make.messages().outcome().errors, 1);
    // A result file has one line for it, which keeps the reason.
    ASSERT_EQ(make.messages().counted().size(), 1u);
    EXPECT_EQ(make.messages().counted().front().text,
              "MRV source: the source 'missing' was not found: " + kNamedOnLine2);
    EXPECT_EQ(storedBlocks(), "FC2");
    EXPECT_EQ(progress.totals, (std::vector{0, 33, 66, 100}));
    EXPECT_EQ(theSourceDocuments, (std::vector{&kept, &make}));

    kept.compiler().CompileSource(false);
    EXPECT_EQ(storedBlocks(), "FC1 FC2");
}

// A project holds no source of a longer name than 24 characters.
TEST_F(Make, ASourceIsFoundByItsTrimmedNameAndANameOfMoreThan24CharactersNever)
{
    const std::string longest(24, 'l');
    const std::string tooLong(25, 't');
    addSource(longest, function("FC1"));
    CMrvQuelleDoc& make = openMakeFile(longest + "  \n" + tooLong);

    EXPECT_EQ(compile(make), longest + " | Block FC1 | the source '" + tooLong + "' was not found | " + kNamedOnLine2);
    EXPECT_EQ(storedBlocks(), "FC1");
}

// A line that names no source is reported and leaves the total where the source before it left it; a dialog still up
// from before starts afresh with the make's own title.
TEST_F(Make, ALineThatNamesNoSourceLeavesTheTotalAndTheDialogStartsAfresh)
{
    test::RecordedProgress progress(theMakeProgress);
    addSource("a", function("FC1"));
    addSource("b", function("FC2"));
    CMrvQuelleDoc& make = openMakeFile("a\nb");
    theMakeProgress.Show("an earlier run");
    theMakeProgress.SetTotalPercent(50);

    CMrvQuellenListe list(make);
    list.AddSource("a", std::nullopt);
    list.AddInvalidName("a b");
    list.AddSource("b", std::nullopt);
    EXPECT_TRUE(list.CompileAll());
    EXPECT_EQ(progress.totals, (std::vector{50, 0, 33, 100}));
    EXPECT_EQ(progress.title, langres::format(32035, make.GetObjectName(), 3));
    EXPECT_FALSE(progress.isOpen);
    EXPECT_EQ(storedBlocks(), "FC1 FC2");
}

TEST_F(Make, EveryMessageStandsOnceUnderItsOwnSource)
{
    addSource("junk", "a (**) b (**) c (**) d (**)\ne");
    addSource("open", "\n\n(* foo");
    addSource("wrong", function("FC1", "x := 1;"));
    CMrvQuelleDoc& make = openMakeFile("junk\nopen\nwrong\n(*");

    EXPECT_EQ(compile(make), "8216@4 | junk | 8197@1 | 8197@1 | 8197@1 | 8197@1 | 8197@2 | open | 8216@3 | "
                             "wrong | Block FC1 | 5423@0 | 4448@2");
    const CErrList& list = make.GetErrorList();
    EXPECT_EQ(list.FindSourceName(*list.GetNextErrorPos(list.GetEntries().front().get())), "");
    EXPECT_EQ(list.FindSourceName(*list.GetPrevErrorPos(list.GetEntries().back().get())), "wrong");
}

// A source with nothing to compile has no header; one whose session cannot begin keeps its own, as the make stops
// there and nothing else names it.
TEST_F(Make, ASourceHeaderStandsOnlyOverASourceThatWasCompiledOrStoppedTheMake)
{
    addSource("a", function("FC1"));
    addSource("empty", "");
    addSource("b", function("FC2"));
    CMrvQuelleDoc& make = openMakeFile("a\nempty\nb");
    EXPECT_EQ(compile(make), "a | Block FC1 | b | Block FC2");

    com::registerServerOf(CLSID_CoMrvContext, "/nowhere/server.so");
    EXPECT_EQ(compile(make), "a");
    EXPECT_TRUE(make.messages().outcome().failed);
}

TEST_F(Make, ACheckKnowsTheBlocksThatTheSourcesBeforeItHaveCheckedOrStored)
{
    addSource("first", function("FC1"));
    addSource("types", "FUNCTION_BLOCK FB10\nVAR n : INT; END_VAR\nBEGIN\n  n := n + 1;\nEND_FUNCTION_BLOCK\n"
                       "DATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n");
    const HObject cycle = addSource("cycle", "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10();\n  FC1();\n"
                                             "END_ORGANIZATION_BLOCK\n");
    CMrvQuelleDoc& make = openMakeFile("{ CreateObjectCode := 'n' } first\n{ CreateObjectCode := 'y' } types\n"
                                       "{ CreateObjectCode := 'n' } cycle");

    EXPECT_EQ(compile(make), "first | Block FC1 | types | Block FB10 | Block DB10 | cycle | Block OB1");
    EXPECT_FALSE(make.messages().outcome().failed);
    EXPECT_EQ(storedBlocks(), "DB10 FB10");

    theSettings.GetCompileOptions()->ObjectCode = false;
    EXPECT_EQ(compile(open(cycle)), "Block OB1 | 4201@4") << "the make's checks end with it";
}

TEST_F(Make, OverwriteAllLastsAsLongAsTheMakeAndCancelEndsOneSource)
{
    CMrvQuelleDoc& make = openThreeSources();
    compile(make);

    user.choices = {OverwriteChoice::Overwrite, OverwriteChoice::OverwriteAll};
    compile(make);
    EXPECT_FALSE(make.messages().outcome().failed);
    EXPECT_EQ(std::exchange(user.askedBlocks, ""), "FC1 FC2 ");

    // The blocks after the cancelled one are not compiled: they fail, and are not listed, lest they read as compiled.
    user.choices = {OverwriteChoice::Cancel, OverwriteChoice::OverwriteAll};
    EXPECT_EQ(compile(make), "a | Block FC1 | 8459@0 | b | Block FC3 | c | Block FC4");
    EXPECT_TRUE(make.messages().outcome().failed);
    EXPECT_EQ(std::exchange(user.askedBlocks, ""), "FC1 FC3 ");
    EXPECT_EQ(make.blockInfos().failed(), (std::vector<std::string>{"FC1", "FC2"}));

    // Each source that a cancel ends says so under its own header.
    user.choices = {OverwriteChoice::Cancel, OverwriteChoice::Cancel, OverwriteChoice::Overwrite};
    EXPECT_EQ(compile(make), "a | Block FC1 | 8459@0 | b | Block FC3 | 8459@0 | c | Block FC4");
    EXPECT_EQ(user.askedBlocks, "FC1 FC3 FC4 ");
    EXPECT_EQ(make.blockInfos().failed(), (std::vector<std::string>{"FC1", "FC2", "FC3"}));
}

// A cancel that comes after a source's last block ends the make there: the lines after it are not reported, and the
// make does not read as one that ran through.
TEST_F(Make, ACancelBetweenTwoSourcesStopsTheMakeThere)
{
    test::RecordedProgress progress(theMakeProgress);
    progress.cancelAtTotal = 50;
    addSource("a", function("FC1"));
    CMrvQuelleDoc& make = openMakeFile("a\nmissing");

    EXPECT_EQ(compile(make), "a | Block FC1");
    EXPECT_THAT(make.GetErrorList().GetStatusText(), testing::StartsWith(langres::text(32039)));
    EXPECT_FALSE(progress.isOpen);
}

TEST_F(Make, AfterACancelledMakeTheNextCompileWorks)
{
    test::RecordedProgress progress(theMakeProgress);
    progress.cancelAt = "FC3";
    CMrvQuelleDoc& make = openThreeSources();
    compile(make);
    EXPECT_TRUE(make.messages().outcome().failed);
    EXPECT_EQ(storedBlocks(), "FC1 FC2");

    compile(openSource(function("FC9")));
    EXPECT_EQ(storedBlocks(), "FC1 FC2 FC9");
}

} // namespace
