// Loading, saving, locking and stamping a source.
#include "suite/catalogue/shared_messages.h"
#include "support/message_log.h"
#include "workbench/source/document/source_file.h"
#include "workbench/source/print/print_layout.h"
#include "workbench_fixture.h"

using namespace workbench;
namespace fs = std::filesystem;

namespace {

// Runs source documents through opening, editing, saving, compiling and closing, and compares what
// the document reports with the bytes, locks and stamps outside it. The tests share the fixture's
// scripted user: a test sets user.answer before the call that asks, and user.told collects the
// messages shown. An answer stays set until it is replaced, so the order of the steps within a
// test matters. Another program is played by a second lock on the same file, taken before the
// document opens.
class Document : public test::WorkbenchTest {
protected:
    // Setting the text, the modified flag and the change time are separate steps. The time is
    // taken here, at the edit, and not at the later save.
    static void edit(CMrvQuelleDoc& document, std::u16string text)
    {
        document.SetText(std::move(text));
        document.SetModifiedFlag();
        document.file().StampChangeTime();
    }

    // Probes by trying to take the lock without waiting. A lock it does get belongs to a temporary
    // and is released before the function returns, so the probe leaves the file free.
    static bool isLocked(const fs::path& file) { return !host::lockFile(file, host::LockWait::FailIfHeld); }
};

// Also a zero, which no source holds: the text is then kept whole, so that nothing after it is lost.
TEST_F(Document, EveryByteSurvivesLoadAndSave)
{
    std::string bytes = "a\r\nb\n";
    for (int byte = 1; byte < 256; ++byte)
        bytes += static_cast<char>(byte);
    for (const std::string& stored : {bytes, bytes + '\0' + "kept"}) {
        CMrvQuelleDoc& document = openSource(stored, stored.size() == bytes.size() ? "text" : "zero");
        EXPECT_EQ(document.HoldsZeroByte(), stored.size() != bytes.size());
        // A lone carriage return or line feed ends a line just as the pair does: a, b, bytes 1 to
        // 10, 11 to 13, and 14 to 255 make five. The zero and the text after it add none.
        EXPECT_EQ(document.GetLineCount(), 5);
        ASSERT_TRUE(document.Save());
        EXPECT_EQ(host::readFile(document.GetPathName()), stored);
    }
}

TEST_F(Document, TheTimeOfTheLastEditBecomesThatOfFileAndObject)
{
    const HObject source = addSource("main", "old");
    CMrvQuelleDoc& document = open(source);
    host::ManualClock clock(host::fromLocalTime({2020, 3, 2, 10, 10, 15, 37, 480}));
    edit(document, u"new");
    // Moves the clock between edit and save, so that a stamp taken at the save would differ from
    // the expected one.
    clock.advance(60'000);
    ASSERT_TRUE(document.Save());
    EXPECT_FALSE(document.IsModified());

    // The file has even seconds; the stamp keeps the milliseconds, which the debugger compares with a compile's.
    const SYSTEMTIME edited = {2020, 3, 2, 10, 10, 15, 36, 0};
    const SYSTEMTIME editedExactly = {2020, 3, 2, 10, 10, 15, 37, 480};
    EXPECT_EQ(objapi::stampAttribute(source, objapi::attribute::kChangedStamp), host::makeTimeStamp(editedExactly));
    EXPECT_EQ(objapi::stampAttribute(source, objapi::attribute::kContentStamp), host::makeTimeStamp(editedExactly));
    // Closed and opened again, so that the time compared is one that outlived the document: 37.480
    // seconds has become 36.
    document.OnCloseDocument();
    EXPECT_EQ(open(source).file().GetChangeTime(), edited);
}

TEST_F(Document, TheFileIsLockedUntilTheDocumentCloses)
{
    const size_t openSets = objapi::openSetCount();
    CMrvQuelleDoc& document = openSource("old");
    // A copy of the path, since it is still needed after the document has closed.
    const fs::path file = document.GetPathName();
    EXPECT_TRUE(isLocked(file));
    ASSERT_TRUE(document.Save());
    EXPECT_TRUE(isLocked(file));
    document.OnCloseDocument();
    EXPECT_FALSE(isLocked(file));
    EXPECT_EQ(objapi::openSetCount(), openSets);
}

TEST_F(Document, AFailedSaveKeepsTheFileAndTheDocument)
{
    const HObject source = addSource("main", "old");
    const fs::path file = objapi::fileOf(source);
    host::FileDescriptor otherProgram = host::lockFile(file, host::LockWait::FailIfHeld);
    CMrvQuelleDoc& document = open(source);
    edit(document, u"new");

    user.answer = Answer::Yes;
    EXPECT_FALSE(document.SaveModified());
    // Letting go of the lock leaves the read-only permission as the sole obstacle, so the two
    // failures have different causes and each gives one message.
    otherProgram = {};
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_FALSE(document.SaveModified());
    EXPECT_EQ(user.told.size(), 2u);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(host::readFile(file), "old");

    fs::permissions(file, fs::perms::owner_all);
    user.answer = Answer::Cancel;
    EXPECT_FALSE(document.SaveModified());
    user.answer = Answer::No;
    // No lets the caller go on without writing, whereas Cancel returns false. The edit survives
    // both, which is why the Yes below can still write it.
    EXPECT_TRUE(document.SaveModified());
    EXPECT_EQ(host::readFile(file), "old");
    user.answer = Answer::Yes;
    EXPECT_TRUE(document.SaveModified());
    EXPECT_EQ(host::readFile(file), "new");
}

// Held by another program at its opening, the document has no file of its own to write; nor does the save that then
// tries the same file go over what the other has saved meanwhile, unless the user says so.
TEST_F(Document, ASaveIntoAFileThatAnotherHasChangedAsksFirst)
{
    const HObject source = addSource("main", "old");
    const fs::path file = objapi::fileOf(source);
    host::FileDescriptor otherProgram = host::lockFile(file, host::LockWait::FailIfHeld);
    CMrvQuelleDoc& document = open(source);
    EXPECT_TRUE(document.file().isHeldByAnother());
    // Replaced after the document has loaded "old", so the file no longer matches what was opened.
    ASSERT_EQ(host::replaceFile(file, "the other's"), std::error_code());
    otherProgram = {};
    edit(document, u"new");

    user.answer = Answer::Cancel;
    EXPECT_FALSE(document.Save());
    EXPECT_EQ(host::readFile(file), "the other's");
    user.answer = Answer::Save;
    EXPECT_TRUE(document.Save());
    EXPECT_EQ(host::readFile(file), "new");
}

TEST_F(Document, TheQuestionBeforeACompileSavesOrStopsIt)
{
    theSettings.SetSave(true);
    theSettings.SetSaveDlg(true);
    CMrvQuelleDoc& document = openSource("");
    edit(document, u"FUNCTION FC1 : VOID BEGIN ; END_FUNCTION");
    // No answer has been set yet, so this relies on the fixture's initial one stopping the
    // compile. The document stays modified, and the second compile asks again.
    compile(document);
    EXPECT_TRUE(document.messages().outcome().failed);
    EXPECT_EQ(storedBlocks(), "");

    user.answer = Answer::Yes;
    compile(document);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(storedBlocks(), "FC1");
}

TEST_F(Document, AMissingFileOpensNothing)
{
    const HObject source = addSource("main", "");
    fs::remove(objapi::fileOf(source));
    EXPECT_EQ(theApp.OpenObject(source, true), nullptr);
    EXPECT_EQ(user.told.size(), 1u);
    // The failed opening must not leave a document behind in the list.
    EXPECT_TRUE(theSourceDocuments.empty());
}

TEST_F(Document, TheTitleComesFromThePathText)
{
    CMrvQuelleDoc& document = openSource("");
    EXPECT_EQ(document.GetTitle(), R"(main -- Plant\Program)");
    document.GetPath().SetParentPath(R"(P\S\C\Prog\Sources\Name\More)");
    // Built from parts of the path by position: the sixth, Name, comes first, then the first three
    // joined. Prog, Sources and More do not appear.
    EXPECT_EQ(document.GetCaptionText(), R"(Name;;P\S\C;)");
    document.GetPath().SetParentPath("");
    // With an empty path even the name main is gone and just the separators remain. The literal is
    // raw, so these are two real backslashes.
    EXPECT_EQ(document.GetTitle(), R"( -- \\)");
}

// The document reads its print layout's texts back; a text that cannot be read is logged and left empty.
TEST_F(Document, ThePrintLayoutsTextsAreReadBackAndAFailedReadIsLogged)
{
    PrintLayout& layout = openSource("").printLayout();
    // Stays in force to the end of the test, covering the write and both reads.
    const objapi::CurrentSetGuard current(layout.objectSet());
    ASSERT_EQ(objapi::setTextAttribute(layout.object, PrintLayout::kFirstText + 1, "Plant"), objapi::kOk);
    {
        // Scoped so that this log ends before the second one starts and their messages stay apart.
        const test::MessageLog log;
        layout.readTexts();
        EXPECT_EQ(layout.texts[1], "Plant");
        EXPECT_EQ(log.numbers(), std::vector<int32_t>{}) << log.text();
    }
    // A layout that has gone answers none of the six reads.
    layout.object = 0;
    const test::MessageLog log;
    layout.readTexts();
    // One number for each text: a failed read does not end the loop.
    EXPECT_EQ(log.numbers(), std::vector<int32_t>(layout.texts.size(), catalogue::kInternalError)) << log.text();
    // The second text still held "Plant" from the first read, so this also shows that a failed
    // read clears the old value.
    EXPECT_EQ(layout.texts, decltype(layout.texts){});
}

} // namespace
