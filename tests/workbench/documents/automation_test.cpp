// The requests of another program, served by a client's request document against a real project and compiler.
#include "host/code_page.h"
#include "host/files.h"
#include "host/message_port.h"
#include "support/failing_allocations.h"
#include "support/test_home.h"
#include "workbench/compile/message_list_box.h"
#include "workbench/source/automation/automation.h"
#include "workbench/source/automation/automation_protocol.h"
#include "workbench/source/automation/command_line_job.h"
#include "workbench/source/print/print_description.h"
#include "workbench_fixture.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <fstream>
#include <optional>

using namespace workbench;
using test::function;

namespace {

namespace result = request_result;

// Drives a RequestDocument as another program would and checks its answers, the stored blocks, the
// result file and which sources stay open. SetParam starts a request for one object, while
// SetManyParam, or a make with a count, leaves the objects to follow through SetObjectArray.
// Sources are closed by posted messages, so the tests drain the queue before they look at what is
// open. Requests share theApp.state, theSettings and automation() with the user's own work and
// have to leave them as they were. The remaining tests cover the socket's lines, the result file's
// format, command line jobs and print descriptions.
constexpr int32_t kSilent = request_flag::kSilent;

class Automation : public test::WorkbenchTest {
protected:
    // automation() is global and would carry one test's request into the next. This body runs
    // before client is destroyed.
    ~Automation() override { automation() = {}; }

    /// The request's closes happen, as they do before the next request.
    int32_t make(HObject object, const std::string& file, int32_t count = 0)
    {
        // A count of 0 makes the whole source in this call. With 1 the call answers kDone, and the
        // make waits for the block that SetObjectArray names.
        const int32_t answer = client.SetParam(identityOf(object), "MAKE", count, file, pathOf(object), 0);
        host::drainMessages();
        return answer;
    }

    static objapi::Identity identityOf(HObject object) { return objapi::identityOf(object); }
    static std::string pathOf(HObject object) { return objapi::nameOf(object); }

    std::string resultFile() const { return (test::scratchFolder() / "result.txt").string(); }

    // A file that does not exist reads as empty text, so a test that needs its absence has to ask
    // the file system.
    std::string resultLines() const
    {
        std::ifstream file(resultFile());
        return {std::istreambuf_iterator<char>(file), {}};
    }

    /// Each request must end with these as they were.
    void expectRestored(const CMrvCompileOptions& options) const
    {
        // Only these two options are compared; a test whose request touches others, such as Xref
        // or DebugInfo, checks them itself.
        EXPECT_EQ(theSettings.GetCompileOptions()->Overwrite, options.Overwrite);
        EXPECT_EQ(theSettings.GetCompileOptions()->ObjectCode, options.ObjectCode);
        EXPECT_FALSE(theApp.state.quietAutomation);
        EXPECT_FALSE(theApp.state.jobRunning);
        EXPECT_TRUE(theApp.state.showProgress);
    }

    RequestDocument client;
};

TEST_F(Automation, AMakeStoresTheBlocksOrWritesEachMessageWithItsLine)
{
    // A copy, because the pointer leads to the live options that the request changes for its run.
    const CMrvCompileOptions before = *theSettings.GetCompileOptions();
    EXPECT_EQ(make(addSource("sound", function("FC1")), resultFile()), result::kMadeClean);
    EXPECT_EQ(storedBlocks(), "FC1");
    // A clean make writes no result file, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(resultFile()));
    expectRestored(before);

    std::string text;
    // 296 empty lines put the FUNCTION line on 297 and its statement on 298, which is 0x12A: the
    // file shows it as the digits 0 0 1 2 a.
    for (int line = 1; line < 297; ++line)
        text += "\n";
    text += function("FC2", "speed := 1;");
    EXPECT_EQ(make(addSource("faulty", text), resultFile()), result::kMadeWithMessages);
    EXPECT_EQ(resultLines().substr(0, 36), "81000000 0 0 1 2 a KX-MRV: Line 298,");
    EXPECT_NE(resultLines().find("'speed' is not declared"), std::string::npos);
    EXPECT_TRUE(theSourceDocuments.empty());
    expectRestored(before);
    // The document was closed, so a second make on the same connection runs too.
    EXPECT_EQ(make(objapi::findNamed(objapi::type::kSource, project.sources, "faulty"), resultFile()),
              result::kMadeWithMessages);
}

// Each message of the make is a line of its result file: its kind, the hexadecimal digits of its line when it has a
// position, whatever its column, and its text; the answer says which kinds were written.
TEST_F(Automation, AMakesResultFileHoldsEachMessageWithItsKindAndLine)
{
    const std::string wide(129, ' ');
    const struct {
        const char* name;
        std::string statements;
        int32_t answer;
        std::string lines;
    } cases[] = {
        {"warning", "VAR_TEMP i : INT; END_VAR\nBEGIN\nFOR i := 5 TO 1 DO ; END_FOR;", result::kOtherWritten,
         "41000000 0 0 0 0 4 KX-MRV: Line 4, column 17: the loop never runs: its start lies above its end\n"},
        {"error", "BEGIN\nspeed := 1;", result::kErrorWritten,
         "81000000 0 0 0 0 3 KX-MRV: Line 3, column 1: 'speed' is not declared\n"
         "80000000 0 0 0 0 0 KX-MRV: no code was generated for the block\n"},
        {"column128", "BEGIN\n" + std::string(127, ' ') + "speed := 1;", result::kErrorWritten,
         "81000000 0 0 0 0 3 KX-MRV: Line 3, column 128: "},
        {"column130", "BEGIN\n" + wide + "speed := 1;", result::kErrorWritten,
         "81000000 0 0 0 0 3 KX-MRV: Line 3, column 130: "},
        {"line298", "BEGIN\n" + std::string(295, '\n') + wide + "speed := 1;", result::kErrorWritten,
         "81000000 0 0 1 2 a KX-MRV: Line 298, column 130: "},
    };
    // A make of one block needs the identity of a block in the project, so FC1 is created before
    // anything has compiled it. The source of each case declares this same block.
    const HObject block = project.addBlock("FC1");
    project.save();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const std::string text = "FUNCTION FC1 : VOID\n" + each.statements + "\nEND_FUNCTION\n";
        ASSERT_EQ(make(addSource(each.name, text), resultFile(), 1), result::kDone);
        // The answer is made of bits: kMadeClean says that the make ran, and the kinds of message
        // written are added to it. An error therefore does not take kMadeClean away here, unlike
        // in the make of a whole source.
        EXPECT_EQ(client.SetObjectArray(identityOf(block)), result::kMadeClean | each.answer);
        host::drainMessages();
        // Only the beginning is compared, since the expected text of some cases stops after the
        // column.
        EXPECT_EQ(resultLines().substr(0, each.lines.size()), each.lines) << resultLines();
    }
}

// A fault in one source does not stop the others: FC3 is stored although "open" ends inside a
// comment and "missing" does not exist.
TEST_F(Automation, AMakeFileWritesTheMessagesOfItsSourcesAndNeverLooksClean)
{
    addSource("open", "\n\n(* foo");
    addSource("fine", function("FC3"));
    const HObject makeFile = objapi::createNamed(objapi::type::kMakeFile, project.sources, "all");
    project.save();
    // The make file's text is a list of source names, one on each line; the last one counts
    // without a line end.
    host::replaceFile(objapi::fileOf(makeFile), "fine\nopen\nmissing");

    EXPECT_EQ(make(makeFile, resultFile()), result::kMadeWithMessages);
    const std::string lines = resultLines();
    EXPECT_NE(lines.find("the source ends in the middle of a comment"), std::string::npos) << lines;
    EXPECT_NE(lines.find("the source 'missing' was not found"), std::string::npos) << lines;
    EXPECT_EQ(storedBlocks(), "FC3");
}

TEST_F(Automation, AMakeThatCompiledNothingAnswersWithAnError)
{
    // The program has lost its symbol table, so no compile can begin.
    const HObject source = addSource("lost", function("FC1"));
    // The block is created while the project is still whole, as the make of one block further down
    // needs its identity.
    const HObject block = project.addBlock("FC1");
    ASSERT_EQ(AUTDeleteObject(project.symbols), 0);
    project.save();

    EXPECT_EQ(make(source, resultFile()), result::kMadeWithMessages);
    EXPECT_NE(resultLines().find("KX-MRV: "), std::string::npos) << resultLines();
    // Kept for the comparison with the make of one block, which has to give the same reason word
    // for word.
    const std::string whole = resultLines();
    // Without a result file the answer is the same, so a caller that names none still learns of
    // the failure.
    EXPECT_EQ(make(source, ""), result::kMadeWithMessages);
    // A make of one block writes the reason that the compile logged, as the make of the source does.
    std::filesystem::remove(resultFile());
    ASSERT_EQ(make(source, resultFile(), 1), result::kDone);
    // The call before only announced the block; the compile is tried, and fails, when the block
    // arrives.
    EXPECT_EQ(client.SetObjectArray(identityOf(block)), result::kMadeClean | result::kErrorWritten);
    host::drainMessages();
    EXPECT_EQ(resultLines(), whole);

    // A text with a zero byte is refused before the compile counts anything: it fails all the same.
    const HObject zero = addSource("zero", std::string("FUNCTION FC1 : VOID\nBEGIN\n\0;\nEND_FUNCTION\n", 42));
    // The length of 42 given with the text counts the zero byte; without it the string would end
    // after BEGIN.
    EXPECT_EQ(make(zero, resultFile()), result::kMadeWithMessages);
    EXPECT_NE(resultLines().find("KX-MRV: "), std::string::npos) << resultLines();
}

TEST_F(Automation, AMakeWhoseOverwriteQuestionIsCancelledAnswersWithAnError)
{
    // The source keeps its stored block, so the compile asks, and the unattended answer cancels it.
    const HObject source = addSource("kept", "{ OverwriteBlocks := 'n' }\n" + function("FC1"));
    // The first make finds no stored FC1 and has nothing to ask; it only sets up the question of
    // the second.
    ASSERT_EQ(make(source, resultFile()), result::kMadeClean);
    std::filesystem::remove(resultFile());

    EXPECT_EQ(make(source, resultFile()), result::kMadeWithMessages);
    EXPECT_EQ(user.askedBlocks, "FC1 ");
    // The kind 80000000 is that of an error without a position, so its five digits are zeros.
    EXPECT_NE(resultLines().find("80000000 0 0 0 0 0 KX-MRV: "), std::string::npos) << resultLines();
}

TEST_F(Automation, AResultFileThatCannotBeWrittenFailsTheMake)
{
    // The source is faulty so that there are messages to write: a clean make leaves no file and
    // would not show whether the path can be written.
    const HObject faulty = addSource("faulty", function("FC2", "speed := 1;"));
    for (const std::string& file : {std::string("relative.txt"), (test::scratchFolder() / "no/such/folder").string()})
        EXPECT_EQ(make(faulty, file), result::kFailed) << file;
    // Without a path only the answer tells.
    EXPECT_EQ(make(faulty, ""), result::kMadeWithMessages);
}

TEST_F(Automation, AMakeIsRefusedOnlyWhileSeveralSourcesAreOpen)
{
    const CMrvCompileOptions before = *theSettings.GetCompileOptions();
    const HObject other = addSource("other", function("FC2"));
    // Makes the block in its two steps and returns the first answer that is not kDone, so that a
    // refusal at the start shows as kBusy. FC2 has to be stored already, which the make of the
    // whole source does before the first use.
    const auto makeOfOneBlock = [&] {
        const int32_t started = make(other, resultFile(), 1);
        if (started != result::kDone)
            return started;
        const int32_t made = client.SetObjectArray(identityOf(project.block("FC2")));
        host::drainMessages();
        return made;
    };

    // One source beside the make: both makes run, and the user's source stays open.
    CMrvQuelleDoc& users = openSource(function("FC1"), "users");
    EXPECT_EQ(make(other, resultFile()), result::kMadeClean);
    EXPECT_EQ(makeOfOneBlock(), result::kMadeClean);
    EXPECT_EQ(storedBlocks(), "FC2");
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    expectRestored(before);

    // While a make of one block waits for its block, the source that it opened counts among those that the user sees;
    // it becomes the request's when the make closes it.
    ASSERT_EQ(make(other, resultFile(), 1), result::kDone);
    // The two are the user's source and the one that the waiting make has opened.
    EXPECT_EQ(theApp.GetVisibleDocumentCount(), 2);
    EXPECT_EQ(client.SetObjectArray(identityOf(project.block("FC2"))), result::kMadeClean);
    host::drainMessages();
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    expectRestored(before);

    // A second one that is hidden still stops the make of the whole source, but not that of one block.
    CMrvQuelleDoc& second = open(addSource("second", function("FC3")));
    // A request's document is left out of the visible ones. The make of one block goes by that
    // smaller number and runs, while the make of the whole source is still refused.
    second.SetRequestDocument(true);
    EXPECT_EQ(make(other, resultFile()), result::kBusy);
    EXPECT_EQ(makeOfOneBlock(), result::kMadeClean);
    expectRestored(before);

    // Now both sources are visible, which stops either kind of make.
    second.SetRequestDocument(false);
    EXPECT_EQ(make(other, resultFile()), result::kBusy);
    EXPECT_EQ(make(other, resultFile(), 1), result::kBusy);
    // The block that follows a refused make gets the same refusal, so a caller that did not look
    // at the first answer learns of it here.
    EXPECT_EQ(client.SetObjectArray({}), result::kBusy);
    expectRestored(before);
    EXPECT_EQ(theSourceDocuments.size(), 2u);
    // Compared by address: the user's document is the same object and was not closed and opened
    // again.
    EXPECT_EQ(theSourceDocuments.front(), &users);
}

// Each line of a make file's result names the source that it is about, and says so when that is a window's unsaved
// text, which no file holds.
TEST_F(Automation, AMakeFilesLinesNameTheirSourceAndAWindowsUnsavedText)
{
    addSource("fine", function("FC3", "speed := 1;"));
    CMrvQuelleDoc& pump = openSource(function("FC1"), "pump");
    // The stored text of pump is sound and only the window's has the fault, so a message about
    // 'pace' proves that the window's text was compiled.
    pump.SetText(host::toWide(function("FC1", "pace := 1;")));
    pump.SetModifiedFlag(true);
    const HObject makeFile = objapi::createNamed(objapi::type::kMakeFile, project.sources, "plant");
    project.save();
    host::replaceFile(objapi::fileOf(makeFile), "fine\npump\n");

    EXPECT_EQ(make(makeFile, resultFile()), result::kMadeWithMessages);
    const std::string lines = resultLines();
    EXPECT_THAT(lines, testing::HasSubstr(" KX-MRV: fine: Line 2, column 7: 'speed' is not declared\n")) << lines;
    EXPECT_THAT(lines, testing::HasSubstr(" KX-MRV: pump (the unsaved text of its window in the workbench, which no "
                                          "file holds): Line 2, column 7: 'pace' is not declared\n"))
        << lines;
}

TEST_F(Automation, AMakeOfASourceThatTheUserHasOpenLeavesItOpenWithItsEdits)
{
    CMrvQuelleDoc& users = openSource(function("FC1"), "users");
    // The comment on top exists only in the window. If the make read the source anew or closed it,
    // the text would no longer begin with it.
    users.SetText(host::toWide("(* not saved *)\n" + function("FC1")));
    const HObject source = users.GetPath().GetObject();
    EXPECT_EQ(make(source, resultFile()), result::kMadeClean);
    // The same for a make of one block, which can name FC1 because the make above has stored it.
    EXPECT_EQ(make(source, resultFile(), 1), result::kDone);
    EXPECT_EQ(client.SetObjectArray(identityOf(project.block("FC1"))), result::kMadeClean);
    host::drainMessages();
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    EXPECT_TRUE(host::fromWide(users.GetText()).starts_with("(* not saved *)"));
    // And the user still sees it, so a make beside a second source is refused.
    EXPECT_EQ(theApp.GetVisibleDocumentCount(), 1);
}

TEST_F(Automation, ASilentCompileOfASourceThatTheUserHasOpenLeavesItOpenWithItsEdits)
{
    // A silent compile closes a source that it opened itself; this one was open before and must
    // stay.
    CMrvQuelleDoc& users = openSource(function("FC1"), "users");
    users.SetText(host::toWide("(* not saved *)\n" + function("FC1")));
    const HObject source = users.GetPath().GetObject();
    EXPECT_EQ(client.SetParam(identityOf(source), "COMPILE", 0, "", pathOf(source), kSilent), result::kDone);
    host::drainMessages();
    EXPECT_EQ(storedBlocks(), "FC1");
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    EXPECT_TRUE(host::fromWide(users.GetText()).starts_with("(* not saved *)"));
}

// A make that finds no source ends as any other, a make of one block with the block that follows: the run is the
// user's again, whose compile then ends with its summary.
TEST_F(Automation, AMakeOfASourceThatCannotBeOpenedLeavesTheRunToTheUser)
{
    const CMrvCompileOptions before = *theSettings.GetCompileOptions();
    // No source of the project has the ID 4711, so the request cannot open its document.
    const objapi::Identity missing{objapi::type::kSource, 4711, 0, 0, 0, 0};
    const HObject block = project.addBlock("FC9");
    project.save();
    CMrvQuelleDoc& users = openSource(function("FC2", "speed := 1;"), "users");
    // With a count of 0 the request ends in SetParam. With 1 it lasts until the block arrives, and
    // this block has to end it although no source is there to compile it.
    for (const int32_t count : {0, 1}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(client.SetParam(missing, "MAKE", count, resultFile(), "", 0), result::kDone);
        if (count != 0) {
            EXPECT_EQ(client.SetObjectArray(identityOf(block)), result::kDone);
        }
        host::drainMessages();
        EXPECT_EQ(theApp.state.automationState, AutomationState::Idle);
        expectRestored(before);

        // The user's compile now runs directly. Its summary entry shows that the run no longer
        // counts as a request's.
        users.compiler().OnCompile();
        const CErrList::Entries& entries = users.GetErrorList().GetEntries();
        EXPECT_TRUE(
            std::ranges::any_of(entries, [](const auto& entry) { return entry->GetKind() == MessageKind::Summary; }));
    }
}

TEST_F(Automation, AMakeOfOneBlockCompilesOnlyThatOne)
{
    const HObject source = addSource("two", function("FC1") + function("FC2"));
    // Both blocks exist in the project, but the source declares only FC2. FC9 therefore has a
    // valid identity and still cannot be made.
    const HObject fc2 = project.addBlock("FC2");
    const HObject fc9 = project.addBlock("FC9");
    project.save();
    const CMrvCompileOptions before = *theSettings.GetCompileOptions();

    ASSERT_EQ(make(source, resultFile(), 1), result::kDone);
    // Between the two calls the request is pending, with its source open and the state at
    // MakeBlock; SetObjectArray ends it.
    EXPECT_EQ(theApp.state.automationState, AutomationState::MakeBlock);
    EXPECT_EQ(client.SetObjectArray(identityOf(fc2)), result::kMadeClean);
    host::drainMessages();
    EXPECT_EQ(theApp.state.automationState, AutomationState::Idle);
    EXPECT_TRUE(theSourceDocuments.empty());
    expectRestored(before);

    ASSERT_EQ(make(source, resultFile(), 1), result::kDone);
    // The refusal ends the request as well, and the options are put back although nothing was
    // compiled.
    EXPECT_EQ(client.SetObjectArray(identityOf(fc9)), result::kNoSuchBlock);
    EXPECT_NE(resultLines().find("the block was not found"), std::string::npos) << resultLines();
    host::drainMessages();
    expectRestored(before);
}

/// Runs out of memory at the n-th allocation after a compile has listed its first line.
class ExhaustingListBox final : public workbench::MessageListBox {
public:
    // Only arms the box. Allocations begin to fail when the compile lists its first entry, so the
    // work before that is not counted.
    void failAt(long failing)
    {
        failing_ = failing;
        exhausted_.reset();
    }
    /// Whether the heap ran out, which then stops.
    bool stopFailing()
    {
        // Asked before the reset, which removes the object that knows the answer.
        const bool failed = exhausted_ && exhausted_->hasFailed();
        failing_ = 0;
        exhausted_.reset();
        return failed;
    }

    void clear() override {}
    // The entry itself is not kept; its arrival is just the signal to begin counting allocations.
    void InsertEntryAfter(const CErrEntry*, CErrEntry&) override { exhaust(); }
    void InsertEntryBefore(const CErrEntry*, CErrEntry&) override { exhaust(); }
    bool SelectEntry(const CErrEntry*) override { return false; }
    bool RemoveEntry(const CErrEntry&) override { return true; }
    int32_t topLine() const override { return 0; }
    void setTopLine(int32_t) override {}
    int32_t selectedLine() const override { return -1; }
    void selectLine(int32_t) override {}

private:
    void exhaust()
    {
        // One start for each arming: with a new start at every entry, the count would begin again
        // and the chosen allocation might not be reached. A failing_ of 0 means not armed.
        if (failing_ != 0 && !exhausted_)
            exhausted_.emplace(failing_);
    }

    long failing_ = 0;
    std::optional<test::FailingAllocations> exhausted_;
};

// Memory that runs out while the block of a make compiles is told in the result file, and the request ends as any
// other: the source closes and the options are as before.
TEST_F(Automation, AMakeOfOneBlockThatRunsOutOfMemorySaysSoAndEndsTheRequest)
{
    const HObject source = addSource("two", function("FC1") + function("FC2", "MW0 := 1;"));
    const HObject fc2 = project.addBlock("FC2");
    project.save();
    const CMrvCompileOptions before = *theSettings.GetCompileOptions();
    ExhaustingListBox box;
    user.listBox = &box;
    // Where the workbench hands the block's text to the compile component, and in the component.
    for (const long failing : {1, 2, 3}) {
        SCOPED_TRACE(failing);
        ASSERT_EQ(make(source, resultFile(), 1), result::kDone);
        // Armed after SetParam, so that opening the source cannot use up the count.
        box.failAt(failing);
        int32_t made = 0;
        // The call must turn the shortage into an answer: an exception that left SetObjectArray
        // would reach the other program's connection.
        EXPECT_NO_THROW(made = client.SetObjectArray(identityOf(fc2)));
        // Ends the failures before anything else allocates, and makes sure that one took place: a
        // case whose allocation was not reached would otherwise test nothing.
        ASSERT_TRUE(box.stopFailing()) << "the heap ran out in the compile";
        host::drainMessages();
        EXPECT_EQ(made, result::kMadeClean | result::kErrorWritten);
        EXPECT_THAT(resultLines(), testing::HasSubstr("KX-MRV: there is not enough memory")) << resultLines();
        EXPECT_EQ(theApp.state.automationState, AutomationState::Idle);
        EXPECT_TRUE(theSourceDocuments.empty());
        expectRestored(before);
    }
    // The box is a local of this test, so the pointer to it must not outlast it.
    user.listBox = nullptr;
}

TEST_F(Automation, AnUnknownVerbOrAnUnfinishedRequestLeavesNothingSet)
{
    const HObject source = addSource("s", function("FC1"));
    // The silent flag comes with the refused request and must not stay behind, or the user's next
    // compile would run quietly.
    EXPECT_EQ(client.SetParam(identityOf(source), "ENGRAVE", 0, "", "", kSilent), result::kFailed);
    EXPECT_FALSE(theApp.state.quietAutomation);
    // For a list even an unknown verb is answered with kDone. Over both calls the user is told
    // once.
    EXPECT_EQ(client.SetManyParam(2, "ENGRAVE", 0, "", kSilent), result::kDone);
    EXPECT_FALSE(theApp.state.quietAutomation);
    EXPECT_EQ(user.told.size(), 1u);
    // A list of sources to compile silently keeps its flags for the objects that follow, and nothing else.
    EXPECT_EQ(client.SetManyParam(1, "COMPILE", 0, "", kSilent), result::kDone);
    EXPECT_FALSE(theApp.state.quietAutomation);
    EXPECT_EQ(client.SetObjectArray(identityOf(source)), result::kDone);
    host::drainMessages();
    EXPECT_EQ(storedBlocks(), "FC1");
    EXPECT_TRUE(theSourceDocuments.empty());
    EXPECT_FALSE(theApp.state.quietAutomation);

    const CMrvCompileOptions before = *theSettings.GetCompileOptions();
    {
        // The block leaves a make of one block unfinished: its document is destroyed while it
        // still waits for its block, as when the other program goes away. The destructor then has
        // to close the source and put the options back.
        RequestDocument leaving;
        // The verb is written in small letters here and is understood all the same.
        ASSERT_EQ(leaving.SetParam(identityOf(source), "make", 1, resultFile(), "", 0), result::kDone);
        // Makes sure that the request had begun; otherwise the checks after the block would prove
        // nothing.
        EXPECT_TRUE(theApp.state.jobRunning);
    }
    host::drainMessages();
    EXPECT_EQ(theApp.state.automationState, AutomationState::Idle);
    EXPECT_TRUE(theSourceDocuments.empty());
    expectRestored(before);
}

TEST_F(Automation, ASilentCompileClosesItsSourceAndAnEditLeavesItOpen)
{
    const HObject source = addSource("s", "\n\n" + function("FC1"));
    EXPECT_EQ(client.SetParam(identityOf(source), "COMPILE", 0, "PARAM 1 1 1 1 1 1 0 0 0 0", "", kSilent), 0);
    host::drainMessages();
    EXPECT_EQ(storedBlocks(), "FC1");
    EXPECT_TRUE(theSourceDocuments.empty());
    // The options in the PARAM text hold for this compile alone and do not become the user's
    // settings.
    EXPECT_FALSE(theSettings.GetCompileOptions()->DebugInfo);

    EXPECT_EQ(client.SetParam(identityOf(source), "EDIT", 0, "XREF a 12 5 b c", "", 0), result::kDone);
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    // An edit is done once its source is open: the document stays for the user, and the request
    // waits for nothing more.
    EXPECT_TRUE(client.isRequestDone());
    EXPECT_TRUE(theSourceDocuments.front()->IsRequestDone());
    EXPECT_TRUE(automation().userControl);
    EXPECT_EQ(theApp.state.automationState, AutomationState::EditPositioned);
    // An empty identity names no source, so there is nothing to open.
    EXPECT_EQ(client.SetParam({}, "EDIT", 0, "", "", 0), result::kFailed);
}

TEST_F(Automation, TheSourcesHandedOverAfterACompileAreCompiledUntilTheNextRequest)
{
    const HObject first = addSource("first", function("FC1"));
    const HObject second = addSource("second", function("FC2"));
    const HObject third = addSource("third", function("FC3"));
    EXPECT_EQ(client.SetParam(identityOf(first), "COMPILE", 0, "", pathOf(first), kSilent), result::kDone);
    // The request counted no objects, so none of those that follow counts it down to its end.
    for (const HObject source : {second, third}) {
        // SetObjectArray gives no verb of its own: the source is compiled because COMPILE is still
        // the request in force.
        EXPECT_EQ(client.SetObjectArray(identityOf(source)), result::kDone);
        EXPECT_EQ(theApp.state.automationState, AutomationState::Compile);
    }
    host::drainMessages();
    EXPECT_EQ(storedBlocks(), "FC1 FC2 FC3");
}

// A source handed over is compiled silently as the last call left it: a list's silent flag lasts until a SetParam,
// whose request is not silent, and after it the source stays open for the user as that request's did.
TEST_F(Automation, TheSourcesHandedOverAreSilentAsTheLastCallLeftIt)
{
    const HObject first = addSource("first", function("FC1"));
    const HObject second = addSource("second", function("FC2"));
    const HObject third = addSource("third", function("FC3"));
    // Two sources are announced and only one is sent; the SetParam below begins a new request
    // without waiting for the other.
    EXPECT_EQ(client.SetManyParam(2, "COMPILE", 0, "", kSilent), result::kDone);
    EXPECT_EQ(client.SetObjectArray(identityOf(first)), result::kDone);
    host::drainMessages();
    EXPECT_TRUE(theSourceDocuments.empty());

    // Flags of 0 take the place of the list's silent flag, so the second source stays open after
    // its compile.
    EXPECT_EQ(client.SetParam(identityOf(second), "COMPILE", 0, "", pathOf(second), 0), result::kDone);
    EXPECT_EQ(client.SetObjectArray(identityOf(third)), result::kDone);
    // The state is already Idle, yet the third source is compiled: the verb of the last SetParam
    // still holds for what is handed over.
    EXPECT_EQ(theApp.state.automationState, AutomationState::Idle);
    host::drainMessages();
    EXPECT_EQ(storedBlocks(), "FC1 FC2 FC3");
    std::vector<std::string> open;
    for (const CMrvQuelleDoc* document : theSourceDocuments)
        open.push_back(document->GetObjectName());
    EXPECT_THAT(open, testing::UnorderedElementsAre("second", "third"));
    EXPECT_FALSE(theApp.state.quietAutomation);
}

TEST_F(Automation, AReferenceCompileAsksFirstAndPutsTheSettingBack)
{
    // Reference data shows as objects linked to the project's blocks as block lists; without a
    // compile that makes it there are none.
    const auto hasReferenceData = [this] {
        const objapi::ObjectArray lists;
        AUTGetLinkedObjects(project.blocks, objapi::relation::kBlockList, objapi::type::kAny, lists.handle());
        return !lists.objects().empty();
    };
    const HObject first = addSource("first", function("FC1"));
    const HObject second = addSource("second", function("FC2"));
    // With the setting off, reference data can only come from the request, and a setting that is
    // not put back shows.
    theSettings.SetXref(false);

    // A refusal ends the request before the source is compiled, so no block is stored.
    user.answer = workbench::Answer::No;
    EXPECT_EQ(client.SetParam(identityOf(first), "xref", 0, "", pathOf(first), kSilent), result::kDeclined);
    EXPECT_EQ(theApp.state.automationState, AutomationState::Idle);
    EXPECT_EQ(storedBlocks(), "");

    user.answer = workbench::Answer::Yes;
    EXPECT_EQ(client.SetParam(identityOf(first), "XREF", 0, "", pathOf(first), kSilent), result::kDone);
    host::drainMessages();
    EXPECT_EQ(storedBlocks(), "FC1");
    EXPECT_TRUE(hasReferenceData());
    EXPECT_FALSE(theSettings.GetCompileOptions()->Xref);
    EXPECT_TRUE(theSourceDocuments.empty());
    EXPECT_FALSE(theApp.state.jobRunning);

    // A list asks nothing; each source is compiled as it arrives, and the last ends the request.
    user.answer = workbench::Answer::No;
    EXPECT_EQ(client.SetManyParam(2, "XREF", 0, "", kSilent), result::kDone);
    // A block is accepted but is not counted among the two announced. After it and the second
    // source the state is still Xref, and the first source, sent last, is the one that ends the
    // request.
    EXPECT_EQ(client.SetObjectArray(identityOf(project.block("FC1"))), result::kDone);
    EXPECT_EQ(client.SetObjectArray(identityOf(second)), result::kDone);
    EXPECT_EQ(theApp.state.automationState, AutomationState::Xref);
    EXPECT_EQ(client.SetObjectArray(identityOf(first)), result::kDone);
    EXPECT_EQ(theApp.state.automationState, AutomationState::Idle);
    host::drainMessages();
    EXPECT_EQ(storedBlocks(), "FC1 FC2");
    EXPECT_TRUE(theSourceDocuments.empty());
    EXPECT_FALSE(theSettings.GetCompileOptions()->Xref);

    // The user's own source stays open.
    CMrvQuelleDoc& users = openSource(function("FC3"), "users");
    user.answer = workbench::Answer::Yes;
    EXPECT_EQ(client.SetParam(users.GetPath().GetIdentity(), "XREF", 0, "", users.GetPath().GetParentPath(), kSilent),
              result::kDone);
    host::drainMessages();
    EXPECT_EQ(theSourceDocuments.size(), 1u);
    EXPECT_EQ(storedBlocks(), "FC1 FC2 FC3");
}

TEST_F(Automation, TheSocketsLinesAreCheckedBeforeAnythingHappens)
{
    AutomationConnection connection;
    const HObject source = addSource("s", function("FC1"));
    const objapi::Identity id = identityOf(source);
    const std::string identity =
        fmt::format("{},{},{},{},{},{}", id.ObjType, id.ObjID, id.UnitType, id.UnitID, id.EnvType, id.EnvID);
    // Each line has one fault: no JSON, no object, no method, an unknown method, one argument too
    // few, a number as the verb, a flag written as 1e3, an incomplete identity, and a byte that is
    // not UTF-8. Each must be answered with an error, not dropped.
    for (const std::string& line : {
             std::string("not json"),
             std::string("[1, 2]"),
             std::string(R"({"args": []})"),
             std::string(R"({"method": "Format", "args": []})"),
             R"({"method": "SetParam", "args": [)" + identity + R"(, "MAKE", 0, "", 0, ""]})",
             R"({"method": "SetParam", "args": [)" + identity + R"(, 7, 0, "", 0, "", 0]})",
             R"({"method": "SetParam", "args": [)" + identity + R"(, "MAKE", 0, "", 0, "", 1e3]})",
             std::string(R"({"method": "SetObjectArray", "args": [1, 2, 3]})"),
             std::string("{\"method\": \"SetParam\", \"args\": [\"\xff\"]}"),
         }) {
        const std::string reply = connection.answer(line);
        EXPECT_TRUE(reply.starts_with(R"({"error":)")) << line << " -> " << reply;
    }
    EXPECT_EQ(storedBlocks(), "");
    EXPECT_EQ(theApp.state.automationState, AutomationState::Idle);

    // The same identity in a correct line is made, so the lines above failed by their own faults
    // and not because of the source. The line has twelve arguments, six of them for the identity,
    // and the answer comes back as a plain number.
    EXPECT_EQ(connection.answer(R"({"method": "SetParam", "args": [)" + identity + R"(, "MAKE", 0, "", 0, "", 0]})"),
              R"({"result":4096})");
    EXPECT_EQ(storedBlocks(), "FC1");
}

TEST(ResultFile, HoldsFlagsPositionDigitsAndTextOfEachMessage)
{
    const std::string file = (test::scratchFolder() / "result.txt").string();
    // Of the position 0x0300012A only the five lowest hexadecimal digits are written, 0 0 1 2 a.
    // The first number adds up: 80000000 for an error or 40000000 for a warning, 01000000 with a
    // position and 02000000 with a help file. The third message thus has 43000000, and a second
    // line with its number 5423, 152f in hexadecimal, and the help file.
    const std::vector<TraceMessage> messages = {
        {MessageKind::Error, 4448, 1, 298, 3, "Line 298: 'a' is not declared", 0x0300012A, ""},
        {MessageKind::Warning, 5423, 1, 0, 0, "no position", 0, ""},
        {MessageKind::Warning, 5423, 1, 0, 0, "with help", 0xABCDE, "mrv.hlp"},
    };
    EXPECT_EQ(WriteTraceFile(messages, file), result::kMadeClean + result::kErrorWritten + result::kOtherWritten);
    std::ifstream written(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}),
              "81000000 0 0 1 2 a KX-MRV: Line 298: 'a' is not declared\n"
              "40000000 0 0 0 0 0 KX-MRV: no position\n"
              "43000000 a b c d e KX-MRV: with help\n"
              "0000152f mrv.hlp\n");
    // The answer names the kinds that were written: without the error its bit is gone.
    EXPECT_EQ(WriteTraceFile({messages[1]}, file), result::kMadeClean + result::kOtherWritten);
    EXPECT_EQ(WriteTraceFile({}, file), result::kMadeClean);
    // An empty list still empties the file, so the messages of an earlier run cannot be taken for
    // new ones.
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    EXPECT_EQ(WriteTraceFile(messages, ""), result::kFailed);
}

} // namespace

namespace {

TEST(CommandLineJob, TakesOnlySixHexadecimalNumbersAsTheIdentity)
{
    // The prefixes 0x, 0X and #x and extra spaces are accepted, and so is a number that fills 32
    // bits. Five or seven numbers are refused, as are a prefix without digits and a digit beyond
    // F. The number with sixteen digits is refused for its length, although its value is only 1.
    const struct {
        const char* identity;
        bool isRead;
    } cases[] = {
        {"0x112006 0x21 0x112006 0x61 0x112001 0x1", true},
        {"  0x1 0X2  #x3 0x4 0x5 0xFFFFFFFF ", true},
        {"0x112006 0x21 0x112006 0x61 0x112001", false},
        {"0x1 0x2 0x3 0x4 0x5 0x6 0x7", false},
        {"0x1 0x2 0x3 0x4 0x5 0xG", false},
        {"0x1 0x2 0x3 0x4 0x5 0x", false},
        {"0x1 0x2 0x3 0x4 0x5 0x0000000000000001", false},
        {"", false},
    };
    for (const auto& [identity, isRead] : cases) {
        std::string why;
        const auto job = readCommandLineJob({identity, "x", "PARAM", "Plant\\Program\\Sources\\s"}, why);
        EXPECT_EQ(job.has_value(), isRead) << identity;
        // The reason is filled in exactly when there is no job, so a caller can show it without
        // asking further.
        EXPECT_EQ(why.empty(), isRead) << identity;
    }
    std::string why;
    // The identity alone is enough; the words left out become empty texts.
    const auto job = readCommandLineJob({"0x112006 0x21 0x112006 0x61 0x112001 0xa"}, why);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->object, (objapi::Identity{0x112006, 0x21, 0x112006, 0x61, 0x112001, 0xa}));
    EXPECT_EQ(job->parameterText, "");
    EXPECT_EQ(job->parentPath, "");
}

TEST_F(Automation, AJobCompilesWithItsOptionsIntoItsTraceFileAndPutsThemBack)
{
    // The faulty FC1 does not keep FC2 from being stored, so the job leaves both a message and a
    // block to check.
    const HObject source = addSource("s", function("FC1", "speed := 1;") + function("FC2"));
    const CMrvCompileOptions before = *theSettings.GetCompileOptions();
    const std::string trace = (test::scratchFolder() / "trace.txt").string();
    // The trace file's path follows the ten numbers in the same PARAM text.
    const CommandLineJob job{identityOf(source), "PARAM 1 1 0 0 1 1 0 0 0 0 " + trace, ""};

    EXPECT_TRUE(RunFerrowJob(job));
    host::drainMessages();
    EXPECT_TRUE(theSourceDocuments.empty());
    EXPECT_EQ(storedBlocks(), "FC2");
    std::ifstream file(trace);
    EXPECT_THAT(std::string(std::istreambuf_iterator<char>(file), {}),
                testing::HasSubstr("error 4448: Line 2, column 7: 'speed' is not declared"));
    EXPECT_EQ(theSettings.GetCompileOptions()->DebugInfo, before.DebugInfo);
    EXPECT_EQ(theSettings.GetCompileOptions()->Optimize, before.Optimize);
    expectRestored(before);

    // An open document is compiled as it is, and closed.
    const CPath& opened = openSource(function("FC3"), "open").GetPath();
    EXPECT_TRUE(RunFerrowJob({opened.GetIdentity(), "", opened.GetParentPath()}));
    host::drainMessages();
    EXPECT_TRUE(theSourceDocuments.empty());
    EXPECT_EQ(storedBlocks(), "FC2 FC3");

    // The source has to exist: an ID that the project does not know makes the job answer false.
    EXPECT_FALSE(RunFerrowJob({{objapi::type::kSource, 4711, 0, 0, 0, 0}, "", ""}));
}

// The source counts as being opened until the job's compile is done, and not after it.
TEST_F(Automation, AJobKeepsItsSourceOpeningUntilItsCompileIsDone)
{
    const HObject source = addSource("s", function("FC1"));
    const std::string trace = (test::scratchFolder() / "trace.txt").string();
    // This first job only stores FC1, so that the second has a block to ask about.
    ASSERT_TRUE(RunFerrowJob({identityOf(source), "", ""}));
    host::drainMessages();
    ASSERT_EQ(storedBlocks(), "FC1");

    // The question comes in the middle of the compile, which makes it the place to look at the
    // state. If it is not asked, the optional stays empty and the comparison below fails.
    std::optional<OpenState> whileCompiling;
    user.whileAsked = [&] { whileCompiling = theApp.state.openState; };
    user.choices = {OverwriteChoice::Overwrite};
    EXPECT_TRUE(RunFerrowJob({identityOf(source), "PARAM 0 1 1 0 0 0 0 0 0 0 " + trace, ""}));
    host::drainMessages();
    EXPECT_EQ(user.askedBlocks, "FC1 ");
    EXPECT_EQ(whileCompiling, OpenState::Opening);
    EXPECT_EQ(theApp.state.openState, OpenState::Idle);
}

} // namespace

namespace {

TEST(PrintDescription, IsReadAsItsWriterWroteItAndByItsOwnRules)
{
    PrintSettings current;
    // The current settings get a height and a face of their own, -13 and Courier New, so that the
    // cases below can tell a value taken from them from one that the reader sets itself.
    current.styles.fill(style::kNormal);
    current.font.lfHeight = -13;
    current.font.setFace("Courier New");

    const PrintSettings roundTrip = readPrintDescription(writePrintDescription(current), current);
    EXPECT_EQ(roundTrip.switches, current.switches);
    EXPECT_EQ(roundTrip.styles, current.styles);
    EXPECT_EQ(roundTrip.font.lfHeight, -13);
    EXPECT_EQ(roundTrip.font.face(), "Courier New");

    // A description does not fall back on the current font: without a usable size and name it
    // gives height 10 and an empty face. A size counts only with the name after it, and a size of
    // 0 becomes 10. The name reaches up to MRVLMRTextStil, so without that entry the face stays
    // empty, and with the entries in the wrong order the size ends up inside the name. A style is
    // read as far as its digits go: "2x" is 2, bold.
    const struct {
        const char* description;
        bool syntaxStyles;
        int32_t keywordStyle;
        int32_t height;
        const char* face;
    } cases[] = {
        {"MRVLMRFormat=0", true, style::kNormal, 10, ""},
        {"MRVLMRKeywordStil=", false, style::kNormal, 10, ""},
        {"MRVLMRKeywordStil=2x", false, style::kBold, 10, ""},
        // A style is its digits alone: a sign is no digit, and the setting holds.
        {"MRVLMRKeywordStil=-2", false, style::kNormal, 10, ""},
        {"MRVLMRKeywordStil=+2", false, style::kNormal, 10, ""},
        {"MRVLMRFontSize=0,MRVLMRFontName=Mono,MRVLMRTextStil=1", false, style::kNormal, 10, "Mono"},
        {"MRVLMRFontSize=12,MRVLMRFontName=Mono", false, style::kNormal, 12, ""},
        {"MRVLMRFontSize=12", false, style::kNormal, 10, ""},
        // The font name must follow the size.
        {"MRVLMRFontName=Mono,MRVLMRFontSize=12,MRVLMRTextStil=1", false, style::kNormal, 10, "Mono,MRVLMRFontSize=12"},
    };
    for (const auto& item : cases) {
        const PrintSettings read = readPrintDescription(item.description, current);
        // The syntax styles are on only in the case that has a MRVLMRFormat entry.
        EXPECT_EQ(read.switches.syntaxStyles, item.syntaxStyles) << item.description;
        // None of the cases mentions line numbers, and they are off in each.
        EXPECT_FALSE(read.switches.lineNumbers) << item.description;
        EXPECT_EQ(read.styles[category::Keywords], item.keywordStyle) << item.description;
        EXPECT_EQ(read.font.lfHeight, item.height) << item.description;
        EXPECT_EQ(read.font.face(), item.face) << item.description;
    }

    const std::string longFace(40, 'f');
    const PrintSettings cut =
        readPrintDescription("MRVLMRFontSize=9,MRVLMRFontName=" + longFace + ",MRVLMRTextStil=1", current);
    // As in the settings, 31 characters remain, since the closing zero needs the last of the 32
    // places.
    EXPECT_EQ(cut.font.face(), longFace.substr(0, 31));
}

TEST_F(Automation, ARefusedMakeLeavesTheSourceOfAnEarlierEditOpenWithItsEdits)
{
    const HObject edited = addSource("edited", function("FC1"));
    // The edit's request is done, but its document was opened through the same client that makes
    // the next request.
    ASSERT_EQ(client.SetParam(identityOf(edited), "EDIT", 0, "", pathOf(edited), 0), result::kDone);
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    CMrvQuelleDoc& shown = *theSourceDocuments.front();
    const std::u16string typed = host::toWide("(* not saved *)\n" + function("FC1"));
    shown.SetText(typed);
    // A second visible source is what makes the coming make answer kBusy.
    openSource(function("FC3"), "users");

    // The clean-up of the refused make must not take the document of the earlier edit for its own
    // and close it, which would lose the text typed since.
    EXPECT_EQ(make(addSource("other", function("FC2")), resultFile()), result::kBusy);
    ASSERT_EQ(theSourceDocuments.size(), 2u);
    EXPECT_EQ(theSourceDocuments.front(), &shown);
    EXPECT_EQ(shown.GetText(), typed);
}

} // namespace
