// Closing the main window: what a close that goes no further keeps, and a print preview that closes instead.
#include "window_fixture.h"

#include "controls/editor/control.h"
#include "host/code_page.h"
#include "host/files.h"
#include "host/scope_guard.h"
#include "langres/menus.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"
#include "support/test_home.h"
#include "workbench/app/application.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/placement.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/message_list.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/source_file.h"

#include <algorithm>
#include <set>

#include <gmock/gmock.h>

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

using namespace workbench;

namespace test {
namespace {

class Closing : public WindowTest {
protected:
    /// The window of "band", whose FC1 is compiled from an edit that is not saved, with the keys in its text.
    CMrvQuelleDoc& bandCompiledFromAnEdit()
    {
        CMrvQuelleDoc& document = openSource("FUNCTION FC1 : INT\nBEGIN\n  FC1 := 1;\nEND_FUNCTION\n", "band");
        frame->show();
        giveTheKeysTo(document);
        editorOf(document).SetSelection({{3, 10}, {3, 11}});
        test::typeInto(*frame, "2");
        answerDialogs({answerYesToAll});
        EXPECT_TRUE(run(command::kCompile));
        EXPECT_EQ(document.messages().outcome().errors, 0);
        return document;
    }

    /// The close question of the document's window once `typed` is typed into its text; the question is cancelled.
    std::string askedAtClose(const CMrvQuelleDoc& document, const char* typed)
    {
        giveTheKeysTo(document);
        test::typeInto(*frame, typed);
        settle();
        std::string asked;
        answerDialogs({cancelNoting(asked)});
        frame->mdiArea().activeSubWindow()->close();
        settle();
        return asked;
    }

    struct CancelledOverTheText {
        CRaVizControl* editor;
        QWidget* behind;
        /// Where the question's Cancel was clicked, on the screen; null when no question came.
        QPoint onButton;
    };
    /// A close of a window with an unsaved edit whose question stands over the text, where every place lies on one
    /// long word, and is answered by a real click on Cancel.
    CancelledOverTheText cancelTheCloseOverTheText()
    {
        std::string text;
        for (int line = 0; line < 80; ++line)
            text += std::string(300, 'w') + "\n";
        CMrvQuelleDoc& document = openSource(text, "motor");
        frame->show();
        CRaVizControl& editor = editorOf(document);
        giveTheKeysTo(document);
        test::typeInto(*frame, "x");
        settle();
        frame->windowUser().onDialog = nullptr;
        QWidget* behind = editor.findChild<QPlainTextEdit*>()->viewport();
        QPoint onButton;
        const AtTheFirstBox tired([&](QMessageBox& box) {
            QAbstractButton* cancel = box.button(QMessageBox::Cancel);
            ASSERT_NE(cancel, nullptr);
            // The box stands over the text, wherever the screen put it.
            box.move(box.pos() + behind->mapToGlobal(behind->rect().center()) -
                     cancel->mapToGlobal(cancel->rect().center()));
            onButton = cancel->mapToGlobal(cancel->rect().center());
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        QTest::keySequence(giveTheKeysTo(document), QKeySequence(Qt::CTRL | Qt::Key_F4));
        return {&editor, behind, onButton};
    }
};

std::string storedBarState()
{
    return theApp.GetProfileString("BarState\\", "State");
}

std::string storedApplicationPlace()
{
    return theApp.GetProfileString("Application", "AppSize");
}

TEST_F(Closing, ARunningJobRefusesTheCloseButKeepsTheBarState)
{
    ASSERT_TRUE(run(command::kTestToolBar));
    ASSERT_TRUE(storedBarState().empty());
    theApp.state.jobRunning = true;
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(storedBarState(), frame->saveState().toHex().toStdString());
    theApp.state.jobRunning = false;

    QToolBar& bar = *frame->toolBar(langres::kTestToolBar);
    bar.show();
    frame->restoreBarState();
    EXPECT_FALSE(bar.isVisibleTo(frame.get()));
}

// Exit and Close All ask about each edited source with its window in front, so that the text asked about is in sight.
TEST_F(Closing, EachSaveQuestionStandsOverTheWindowItAsksAbout)
{
    CMrvQuelleDoc& first = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "first");
    CMrvQuelleDoc& second = openSource("FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n", "second");
    frame->show();
    for (const CommandId command : {command::kExit, command::kCloseAll}) {
        for (CMrvQuelleDoc* document : {&first, &second}) {
            giveTheKeysTo(*document);
            test::typeInto(*frame, "x");
        }
        settle();
        std::vector<std::pair<std::string, std::string>> asked;
        const auto answerWith = [&](QMessageBox::StandardButton button) {
            return [&asked, this, button](QDialog& dialog) {
                auto& box = dynamic_cast<QMessageBox&>(dialog);
                const QMdiSubWindow* front = frame->mdiArea().activeSubWindow();
                asked.emplace_back(box.text().toStdString(),
                                   front ? front->windowTitle().section(' ', 0, 0).toStdString() : std::string());
                box.button(button)->click();
            };
        };
        answerDialogs({answerWith(QMessageBox::No), answerWith(QMessageBox::Cancel)});
        run(command);
        const std::pair<std::string, std::string> firstAsked("Save the changes to first?", "first");
        const std::pair<std::string, std::string> secondAsked("Save the changes to second?", "second");
        EXPECT_THAT(asked, testing::ElementsAre(firstAsked, secondAsked)) << command;
        EXPECT_EQ(theSourceDocuments.size(), 2U) << "Cancel keeps every window";
    }
}

// Two projects' sources of one name: the question names the project as the window's caption does.
TEST_F(Closing, TheSaveQuestionNamesTheProjectWhereAnotherOpenSourceHasTheSameName)
{
    openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "level");
    const TestProject tight("Tight");
    const HObject source = tight.addSource("level", "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n");
    tight.save();
    CMrvQuelleDoc& other = open(source);
    frame->show();
    giveTheKeysTo(other);
    test::typeInto(*frame, "x");
    settle();
    std::string asked;
    answerDialogs({cancelNoting(asked)});
    const QMdiSubWindow* front = frame->mdiArea().activeSubWindow();
    ASSERT_NE(front, nullptr);
    const std::string caption = front->windowTitle().toStdString();
    frame->mdiArea().activeSubWindow()->close();
    settle();
    EXPECT_EQ(asked, "Save the changes to " + caption + "?");
    EXPECT_EQ(caption, "level -- Tight\\Program");
    EXPECT_EQ(theSourceDocuments.size(), 2U) << "Cancel keeps the window";
}

// A person who hits Ctrl+F4 or Ctrl+Q for another key types on: the save question comes up in the middle of a word, and
// none of its letters answers it, not even the "n" of No. Where the question keeps the window, after Escape, the word
// lands in the text after the edit; where the answer closes the window, Alt+N here, the word goes with it and reaches
// no other window.
TEST_F(Closing, AWordTypedOnAfterACloseNeitherAnswersTheSaveQuestionNorLosesTheEdits)
{
    constexpr std::string_view kText = "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n";
    CMrvQuelleDoc& other = openSource(kText, "other");
    CMrvQuelleDoc& document = openSource(kText, "motor");
    frame->show();
    const std::optional<std::string> onDisk = host::readFile(document.GetPathName());
    giveTheKeysTo(document);
    editorOf(document).SetCaretPos({4, 1});
    test::typeInto(*frame, "x");
    settle();
    const std::string edited = host::fromWide(editorOf(document).GetText());
    ASSERT_TRUE(document.IsModified());
    frame->windowUser().onDialog = nullptr;
    const auto typingOnAfter = [&](const QKeySequence& keys, const QKeySequence& answer) {
        std::string asked;
        const AtTheFirstBox typist([&](QMessageBox& box) {
            asked = box.text().toStdString();
            QTest::keyClicks(QApplication::focusWidget(), "nicht");
            // A button that a letter picked is clicked a moment later.
            if (QTest::qWaitFor([&box] { return !box.isVisible(); }, 300)) {
                ADD_FAILURE() << "a letter of the word answered the question";
                return;
            }
            QTest::keySequence(QApplication::focusWidget(), answer);
        });
        QTest::keySequence(giveTheKeysTo(document), keys);
        settle();
        EXPECT_TRUE(typist.came()) << "the question never came";
        return asked;
    };
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_Q)}) {
        SCOPED_TRACE(keys.toString().toStdString());
        EXPECT_EQ(typingOnAfter(keys, QKeySequence(Qt::Key_Escape)), "Save the changes to motor?");
        EXPECT_TRUE(frame->isVisible());
        ASSERT_EQ(theSourceDocuments.size(), 2U) << "the window was closed";
        EXPECT_TRUE(QTest::qWaitFor([&] { return host::fromWide(editorOf(document).GetText()) == edited + "nicht"; }))
            << host::fromWide(editorOf(document).GetText());
        EXPECT_TRUE(document.IsModified());
        EXPECT_EQ(host::readFile(document.GetPathName()), onDisk);
        for (int letter = 0; letter < 5; ++letter)
            QTest::keyClick(giveTheKeysTo(document), Qt::Key_Backspace);
    }
    EXPECT_EQ(typingOnAfter(QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::ALT | Qt::Key_N)),
              "Save the changes to motor?");
    EXPECT_EQ(theSourceDocuments.size(), 1U) << "No closes the window";
    QTest::qWait(50);
    EXPECT_EQ(host::fromWide(editorOf(other).GetText()), kText);
}

// A tired person double-clicks the question's button: the first click answers it, and the second, which the screen
// delivers as a double click to what lies under the button once the question is gone, selects no word of the text
// there for the next key to replace. A click elsewhere reaches the text as always.
TEST_F(Closing, TheSecondClickOfADoubleClickOnAnAnswerDoesNotReachTheTextBehind)
{
    const CancelledOverTheText cancelled = cancelTheCloseOverTheText();
    ASSERT_FALSE(cancelled.onButton.isNull()) << "the question never came";
    ASSERT_EQ(theSourceDocuments.size(), 1U) << "Cancel keeps the window";
    QWidget* behind = cancelled.behind;
    const auto secondClickAt = [behind](QPoint global) {
        const QPoint local = behind->mapFromGlobal(global);
        QMouseEvent twice(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(behind, &twice);
        QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(behind, &up);
    };
    ASSERT_TRUE(behind->rect().contains(behind->mapFromGlobal(cancelled.onButton)));
    secondClickAt(cancelled.onButton);
    EXPECT_TRUE(cancelled.editor->GetSelectedText().empty())
        << host::fromWide(cancelled.editor->GetSelectedText()).size();
    shoot(*frame, "second_click_past_the_answer");
    secondClickAt(behind->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(host::fromWide(cancelled.editor->GetSelectedText()), "x" + std::string(300, 'w'))
        << "a double click away from the button selects the word";
}

// A click elsewhere right after the answer is the person's next one, and so is a click at the button's place after it:
// the double click is over once another click came.
TEST_F(Closing, AClickElsewhereRightAfterAnAnswerAndTheClicksAfterItReachTheText)
{
    const CancelledOverTheText cancelled = cancelTheCloseOverTheText();
    ASSERT_FALSE(cancelled.onButton.isNull()) << "the question never came";
    const int before = cancelled.editor->GetCaretPos().line;
    QTest::mouseClick(cancelled.behind, Qt::LeftButton, Qt::NoModifier, QPoint(5, 40));
    const int elsewhere = cancelled.editor->GetCaretPos().line;
    EXPECT_NE(elsewhere, before) << "the click elsewhere moves the caret";
    QTest::mouseClick(cancelled.behind, Qt::LeftButton, Qt::NoModifier,
                      cancelled.behind->mapFromGlobal(cancelled.onButton));
    EXPECT_NE(cancelled.editor->GetCaretPos().line, elsewhere) << "and so does the next at the button's place";
}

// A copy of the project, the same names in another folder, gives its window the same title as the original's. The save
// question and the compile's first line add the project's folder, so that nobody answers for the wrong one.
TEST_F(Closing, BesideACopyOfTheProjectTheSaveQuestionAndTheCompileNameTheFolder)
{
    namespace fs = std::filesystem;
    constexpr std::string_view kText = "ORGANIZATION_BLOCK OB1\nBEGIN\nEND_ORGANIZATION_BLOCK\n";
    CMrvQuelleDoc& original = openSource(kText, "motor");
    const fs::path copyFolder = scratchFolder() / "plant kopie";
    CMrvQuelleDoc& copy = openTheCopyOf("motor", copyFolder);
    frame->show();
    ASSERT_EQ(copy.GetTitle(), original.GetTitle());
    const std::string folder = fs::canonical(copyFolder).string();

    giveTheKeysTo(copy);
    ASSERT_TRUE(run(command::kCompile));
    settle();
    const CToolError& list = frame->outputBar().messageList();
    ASSERT_GT(list.count(), 0);
    EXPECT_EQ(list.item(0)->text().toStdString(), "Compiling " + copy.GetPath().GetParentPath() + " (" + folder + ")");

    test::typeInto(*frame, "x");
    settle();
    std::string asked;
    answerDialogs({cancelNoting(asked)});
    frame->mdiArea().activeSubWindow()->close();
    settle();
    EXPECT_EQ(asked, "Save the changes to " + copy.GetTitle() + " (" + folder + ")?");
    EXPECT_EQ(theSourceDocuments.size(), 2U) << "Cancel keeps the window";
}

// Blocks compiled from changes that no file holds have no other text: the question names them, until a save gives
// them their text.
TEST_F(Closing, TheSaveQuestionNamesTheBlocksCompiledFromChangesThatNoFileHolds)
{
    CMrvQuelleDoc& document =
        openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\nFUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n", "plant");
    frame->show();
    const auto askedAtClose = [&](const char* typed) { return Closing::askedAtClose(document, typed); };
    const std::string plain = "Save the changes to plant?";
    EXPECT_EQ(askedAtClose("// x\n"), plain) << "the blocks are the file's";
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(askedAtClose(""), plain) << "the file holds the lines of both blocks, only the comment is new";
    EXPECT_EQ(askedAtClose("FUNCTION FC3 : VOID\nBEGIN\nEND_FUNCTION\n"), plain) << "FC3 is not compiled yet";
    ASSERT_TRUE(run(command::kCompile));
    const std::string namingTheNewBlock =
        "Save the changes to plant? FC3 was compiled from these changes, and no file holds them: after No, no text "
        "of its code is left, though a controller may run it.";
    EXPECT_EQ(askedAtClose(""), namingTheNewBlock);
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_EQ(askedAtClose("// y\n"), plain) << "saved as compiled";

    // Another program adds a comment to the saved file, which the window takes; the text compiled is in no file now,
    // but every line of its blocks is.
    ASSERT_TRUE(run(command::kFileSave));
    const std::filesystem::path file = document.GetPathName();
    ASSERT_EQ(host::replaceFile(file, host::fromWide(document.GetText()) + "(* checked *)\n"), std::error_code());
    giveTheKeysTo(document);
    settle();
    ASSERT_THAT(host::fromWide(document.GetText()), testing::HasSubstr("(* checked *)"));
    EXPECT_EQ(askedAtClose("x"), plain) << "the one change came after the compile";
    EXPECT_EQ(theSourceDocuments.size(), 1U) << "Cancel keeps the window";
}

// A block compiled from the file as the window read it, a comment typed below it, and another program that then
// changes the file: the window's changes were not compiled, and the question says what changed the file instead.
TEST_F(Closing, TheSaveQuestionTellsAFileChangedOnDiskSinceTheCompileAsSuch)
{
    const struct {
        const char* name;
        const char* before;
        const char* after;
        std::string asked;
    } cases[] = {
        {"comment", "// extern", "// other editor",
         "Save the changes to comment? Another program has changed its file since this window read it: FC2 was "
         "compiled from a text that this window holds, and the file holds its code only with other comments and "
         "spacing. After No, the file keeps that program's text."},
        {"code", "MW0 := 1;", "MW0 := 2;",
         "Save the changes to code? Another program has changed its file since this window read it: FC3 was compiled "
         "from a text that this window holds, and the file no longer holds its code. After No, no text of its code is "
         "left, though a controller may run it."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // One block each, so that the second compile does not ask to overwrite the first's.
        const std::string block = each.asked.substr(each.asked.find("FC"), 3);
        const std::string text = "FUNCTION " + block + " : VOID\nBEGIN\n  MW0 := 1; // extern\nEND_FUNCTION\n";
        CMrvQuelleDoc& document = openSource(text, each.name);
        frame->show();
        ASSERT_TRUE(run(command::kCompile));
        giveTheKeysTo(document);
        QTest::keyClick(editorOf(document).focusProxy(), Qt::Key_End, Qt::ControlModifier);
        test::typeInto(*frame, "// window\n");
        settle();
        std::string changed = text;
        changed.replace(changed.find(each.before), std::string_view(each.before).size(), each.after);
        ASSERT_EQ(host::replaceFile(document.GetPathName(), changed), std::error_code());
        std::string asked;
        answerDialogs({cancelNoting(asked)});
        frame->mdiArea().activeSubWindow()->close();
        settle();
        EXPECT_EQ(asked, each.asked);
        EXPECT_THAT(host::fromWide(editorOf(document).GetText()), testing::HasSubstr("// window")) << "Cancel keeps it";
        answerDialogs({[](QDialog& dialog) { dynamic_cast<QMessageBox&>(dialog).button(QMessageBox::No)->click(); }});
        ASSERT_TRUE(run(command::kCloseAll));
        settle();
    }
}

// The file may hold a block's compiled lines though not the whole text that was compiled: at another line, beside a
// block that was not compiled, or from a compile of an earlier session. The question names only the blocks whose
// compiled lines are in no file, however many blocks one compile stored at once.
TEST_F(Closing, TheSaveQuestionNamesNoBlockWhoseCompiledLinesTheFileHolds)
{
    constexpr std::string_view kCounter = "FUNCTION_BLOCK FB500\nVAR_INPUT\n  a : INT;\nEND_VAR\nVAR\n  count : INT;\n"
                                          "END_VAR\nBEGIN\n  count := count + a;\nEND_FUNCTION_BLOCK\n";
    constexpr std::string_view kStep = "FUNCTION_BLOCK FB1\nVAR\n  n : INT;\nEND_VAR\nBEGIN\n  n := n + 1;\n"
                                       "END_FUNCTION_BLOCK\n";
    const std::string both = std::string(kStep) + std::string(kCounter);
    const auto choose = [](OverwriteChoice choice) {
        return [choice](QDialog& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("choice%1").arg(static_cast<int>(choice)))->click();
        };
    };
    const auto keys = [this](const CMrvQuelleDoc& document) {
        giveTheKeysTo(document);
        return editorOf(document).focusProxy();
    };
    const auto paste = [this](std::string_view text) {
        QApplication::clipboard()->setText(QString::fromStdString(std::string(text)));
        ASSERT_TRUE(run(command::kPaste));
    };
    const auto compileAnswering = [this](std::vector<std::function<void(QDialog&)>> answers) {
        answerDialogs(std::move(answers));
        ASSERT_TRUE(run(command::kCompile));
        settle();
    };
    // The letter at the line and column typed over, then a compile of the text.
    const auto retypedAndCompiled = [&](int line, int column, const char* letter) {
        return [&, line, column, letter](CMrvQuelleDoc& document) {
            keys(document);
            editorOf(document).SetSelection({{line, column}, {line, column + 1}});
            test::typeInto(*frame, letter);
            compileAnswering({answerYesToAll});
        };
    };
    const struct {
        const char* name;
        std::string text;
        std::function<void(CMrvQuelleDoc&)> steps;
        std::string asked;
    } cases[] = {
        {"pasted", std::string(kCounter),
         [&](CMrvQuelleDoc& document) {
             // Another source stored FB1; its question stops the compile after FB500.
             compiledSource(kStep, "other");
             QTest::keyClick(keys(document), Qt::Key_End, Qt::ControlModifier);
             QTest::keyClick(keys(document), Qt::Key_Return);
             paste(kStep);
             compileAnswering({choose(OverwriteChoice::Cancel)});
         },
         "Save the changes to pasted?"},
        {"doubled", both,
         [&](CMrvQuelleDoc& document) {
             QTest::keyClick(keys(document), Qt::Key_End, Qt::ControlModifier);
             paste(both);
             compileAnswering({answerYesToAll});
             ASSERT_TRUE(run(command::kUndo));
             QTest::keyClick(keys(document), Qt::Key_Home, Qt::ControlModifier);
             test::typeInto(*frame, "(* x *)\n");
         },
         "Save the changes to doubled?"},
        {"restarted", std::string(kCounter) + std::string(kStep),
         [&](CMrvQuelleDoc& document) {
             const HObject source = document.GetPath().GetObject();
             compileAnswering({answerYesToAll});
             QTest::keyClick(keys(document), Qt::Key_Home, Qt::ControlModifier);
             test::typeInto(*frame, "(* checked *)\n");
             ASSERT_TRUE(run(command::kFileSave));
             restart();
             CMrvQuelleDoc& again = open(source);
             frame->show();
             compileAnswering({choose(OverwriteChoice::Cancel)});
             QTest::keyClick(keys(again), Qt::Key_End, Qt::ControlModifier);
             test::typeInto(*frame, "(* end *)\n");
         },
         "Save the changes to restarted?"},
        // One compile stores both blocks; only the edited one is in no file.
        {"edited first", both, retypedAndCompiled(6, 8, "2"),
         "Save the changes to edited first? FB1 was compiled from these changes, and no file holds them: after No, "
         "no text of its code is left, though a controller may run it."},
        {"edited last", both, retypedAndCompiled(16, 20, "1"),
         "Save the changes to edited last? FB500 was compiled from these changes, and no file holds them: after No, "
         "no text of its code is left, though a controller may run it."},
        // A comment in a block's lines leaves the file with its code.
        {"commented", both,
         [&](CMrvQuelleDoc& document) {
             keys(document);
             editorOf(document).SetCaretPos({6, 14});
             test::typeInto(*frame, " // wrap");
             compileAnswering({answerYesToAll});
         },
         "Save the changes to commented? FB1 was compiled from these changes, which differ from the file only in "
         "comments and spacing: after No, the file holds its code, with other comments, and the blocks of that "
         "compile can be tested and downloaded only after a new compile."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        each.steps(openSource(each.text, each.name));
        settle();
        std::string asked;
        answerDialogs({cancelNoting(asked)});
        ASSERT_TRUE(run(command::kCloseAll));
        settle();
        EXPECT_EQ(asked, each.asked);
        answerDialogs({[](QDialog& dialog) { dynamic_cast<QMessageBox&>(dialog).button(QMessageBox::No)->click(); }});
        ASSERT_TRUE(run(command::kCloseAll));
        settle();
    }
}

// A compile of edits that were never saved, then a power cut: the project's FC1 is of a text that no file and no
// window holds. The window says so as it opens, and its close question claims no compiled changes, until a compile of
// the source makes FC1 follow its file again.
TEST_F(Closing, BlocksOfATextLostWithItsWindowAreToldAtTheOpeningAndTheCloseQuestion)
{
    const HObject source = addSource("plant", "FUNCTION FC1 : INT\nBEGIN\n  FC1 := 1;\nEND_FUNCTION\n");
    CMrvQuelleDoc& document = open(source);
    frame->show();
    editorOf(document).SetSelection({{3, 10}, {3, 11}});
    test::typeInto(*frame, "2");
    answerDialogs({answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().outcome().errors, 0);
    restartAfterCrash();

    const std::string lost =
        "FC1 was compiled from a text of plant that no file holds any more: a compile of plant makes it follow its "
        "file again.";
    CMrvQuelleDoc& again = open(source);
    frame->show();
    settle();
    EXPECT_EQ(lastOutputLine(), lost);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), lost);
    EXPECT_EQ(askedAtClose(again, "// x\n"), "Save the changes to plant? " + lost);

    answerDialogs({answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(askedAtClose(again, "// x\n"), "Save the changes to plant?")
        << "the file holds the lines of FC1 as compiled now";
}

// Undo has taken compiled edits out of the window: its text is the file's again and unmodified, and only its Redo, or
// its Undo after a save of other edits, holds the code that the project's block, and perhaps a controller, runs. Each
// way of closing asks first; No, which Enter gives, keeps the window, whose Redo and a save then let it close unasked.
TEST_F(Closing, AWindowWhoseUndoOrRedoAloneHoldsCompiledEditsAsksBeforeItCloses)
{
    constexpr std::string_view kFunction =
        "FUNCTION FC1 : INT\nVAR_INPUT\n  value : INT;\nEND_VAR\nBEGIN\n  FC1 := value;\nEND_FUNCTION\n";
    constexpr std::string_view kData =
        "DATA_BLOCK DB20\n  STRUCT\n    jamTime : INT := 30;\n  END_STRUCT\nBEGIN\nEND_DATA_BLOCK\n";
    const auto keys = [this](const CMrvQuelleDoc& document) { return giveTheKeysTo(document); };
    const auto pressCtrl = [&](const CMrvQuelleDoc& document, Qt::Key key) {
        QTest::keyClick(keys(document), key, Qt::ControlModifier);
        settle();
    };
    const auto closeWindow = [this] { return run(command::kFileClose); };
    const auto closeAll = [this] { return run(command::kCloseAll); };
    const auto exitWorkbench = [this] { return frame->close(); };
    const struct {
        const char* name;
        std::string_view text;
        editor::Range typedOver;
        const char* typed;
        /// Typed over the edit after the compile, then saved: Undo, not Redo, brings the compiled text back.
        const char* savedOver;
        std::function<bool()> close;
        std::string asked;
        std::string keptOpen;
    } cases[] = {
        {"band",
         kFunction,
         {{6, 15}, {6, 15}},
         " + 2",
         nullptr,
         closeWindow,
         "Close band? FC1 was compiled from edits that Undo has taken out of this window, and no file holds them: "
         "after Yes, no text of its code is left, though a controller may run it. No keeps the window open: Redo "
         "brings the edits back, and a save keeps them.",
         "band stays open: Edit > Redo brings back the edits that were compiled, and File > Save keeps them."},
        {"params",
         kData,
         {{3, 22}, {3, 24}},
         "80",
         nullptr,
         exitWorkbench,
         "Close params? DB20 was compiled from edits that Undo has taken out of this window, and no file holds them: "
         "after Yes, no text of its code is left, though a controller may run it. No keeps the window open: Redo "
         "brings the edits back, and a save keeps them.",
         "params stays open: Edit > Redo brings back the edits that were compiled, and File > Save keeps them."},
        {"belt",
         kFunction,
         {{6, 15}, {6, 15}},
         " + 2",
         "3",
         closeAll,
         "Close belt? FC1 was compiled from a text that Undo in this window brings back, and no file holds it: after "
         "Yes, no text of its code is left, though a controller may run it. No keeps the window open: Undo brings "
         "that text back, and a save keeps it.",
         "belt stays open: Edit > Undo brings back the text that was compiled, and File > Save keeps it."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        CMrvQuelleDoc& document = openSource(each.text, each.name);
        frame->show();
        keys(document);
        editorOf(document).SetSelection(each.typedOver);
        test::typeInto(*frame, each.typed);
        answerDialogs({answerYesToAll});
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_EQ(document.messages().outcome().errors, 0);
        if (each.savedOver) {
            const editor::Position end = editorOf(document).GetCaretPos();
            editorOf(document).SetSelection({{end.line, end.column - 1}, end});
            test::typeInto(*frame, each.savedOver);
            pressCtrl(document, Qt::Key_S);
        } else {
            // While the window still shows them, the question of the changes names the block, a data block too.
            std::string askedEdited;
            answerDialogs({cancelNoting(askedEdited)});
            closeWindow();
            const size_t named = each.asked.find("? ") + 2;
            const std::string block = each.asked.substr(named, each.asked.find(' ', named) - named);
            EXPECT_EQ(askedEdited, "Save the changes to " + std::string(each.name) + "? " + block +
                                       " was compiled from these changes, and no file holds them: after No, no text "
                                       "of its code is left, though a controller may run it.");
            pressCtrl(document, Qt::Key_Z);
        }
        const std::u16string fileText = host::toWide(host::readFile(document.GetPathName()).value());
        ASSERT_FALSE(document.IsModified());
        ASSERT_EQ(editorOf(document).GetText(), fileText);

        std::string asked;
        bool isNoTheDefault = false;
        answerDialogs({[&](QDialog& dialog) {
            auto& box = dynamic_cast<QMessageBox&>(dialog);
            asked = box.text().toStdString();
            isNoTheDefault = box.defaultButton() == box.button(QMessageBox::No);
            shoot(*frame, "close_over_compiled_edits_in_redo");
            box.button(QMessageBox::No)->click();
        }});
        each.close();
        settle();
        EXPECT_EQ(asked, each.asked);
        EXPECT_TRUE(isNoTheDefault);
        ASSERT_EQ(theSourceDocuments.size(), 1U) << "No keeps the window";
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), each.keptOpen);

        pressCtrl(document, each.savedOver ? Qt::Key_Z : Qt::Key_Y);
        EXPECT_THAT(host::fromWide(editorOf(document).GetText()), testing::HasSubstr(each.typed));
        pressCtrl(document, Qt::Key_S);
        const size_t boxes = dialogTitles.size();
        closeWindow();
        EXPECT_TRUE(theSourceDocuments.empty()) << "saved, the compiled text is the file's";
        EXPECT_EQ(dialogTitles.size(), boxes);
    }
}

// Yes at that question closes the window, as it says, with the text of FC1 in no file and no window.
TEST_F(Closing, YesAtTheCloseOverUndoneCompiledEditsClosesTheWindow)
{
    CMrvQuelleDoc& document = bandCompiledFromAnEdit();
    QTest::keyClick(giveTheKeysTo(document), Qt::Key_Z, Qt::ControlModifier);
    settle();
    ASSERT_FALSE(document.IsModified());

    std::string asked;
    answerDialogs({[&asked](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        asked = box.text().toStdString();
        box.button(QMessageBox::Yes)->click();
    }});
    ASSERT_TRUE(run(command::kFileClose));
    EXPECT_THAT(asked, testing::StartsWith("Close band? FC1 was compiled from edits that Undo has taken out"));
    EXPECT_TRUE(theSourceDocuments.empty());
}

// Undo has taken compiled edits out of the window and other edits followed: the text that was compiled is in no file,
// and Undo in this window is its last copy. The save question says so, and that Yes loses it as No does; Cancel keeps
// the window with the way on.
TEST_F(Closing, TheSaveQuestionOverEditsAfterUndoneCompiledEditsNamesTheUndoAsTheLastCopy)
{
    CMrvQuelleDoc& document = bandCompiledFromAnEdit();
    test::typeInto(*frame, " + 3");
    QTest::keyClick(giveTheKeysTo(document), Qt::Key_Z, Qt::ControlModifier);
    settle();
    editorOf(document).SetSelection({{3, 3}, {3, 3}});
    test::typeInto(*frame, "x");
    settle();
    ASSERT_TRUE(document.IsModified());

    std::string asked;
    answerDialogs({[&asked, this](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        asked = box.text().toStdString();
        shoot(*frame, "save_question_over_compiled_text_in_undo");
        box.button(QMessageBox::Cancel)->click();
    }});
    run(command::kFileClose);
    settle();
    EXPECT_EQ(asked, "Save the changes to band? FC1 was compiled from a text that only this window's Undo brings back, "
                     "and no file holds it: Yes saves the text shown, so after Yes, as after No, no text of its code "
                     "is left, though a controller may run it. Cancel keeps the window open: Undo brings that text "
                     "back, and a save keeps it.");
    ASSERT_EQ(theSourceDocuments.size(), 1U);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "band stays open: Edit > Undo brings back the text that was compiled, and File > Save keeps it.");
}

// An Exit that a window stops, by the person's Cancel or by a save that went nowhere, says so on the status bar once
// its boxes have gone, naming the window that kept the workbench open.
TEST_F(Closing, AnExitStoppedByAWindowSaysWhichOnTheStatusBar)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "motor");
    frame->show();
    giveTheKeysTo(document);
    test::typeInto(*frame, "x");
    settle();
    const std::filesystem::path folder = std::filesystem::path(document.GetPathName()).parent_path();
    document.file().ReleaseFileLock();
    std::filesystem::rename(folder, folder.string() + ".away");
    const host::ScopeGuard back([&] { std::filesystem::rename(folder.string() + ".away", folder); });
    const auto pressAtQuestion = [](QMessageBox::StandardButton button) {
        return [button](QDialog& dialog) { dynamic_cast<QMessageBox&>(dialog).button(button)->click(); };
    };
    // Yes goes to Save As, which is cancelled in its turn.
    for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Yes}) {
        answerDialogs({pressAtQuestion(answer)});
        EXPECT_FALSE(frame->close());
        settle();
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
                  "The workbench stays open: Exit stopped at motor, which is not saved. Save it or close its window, "
                  "then choose File > Exit again.")
            << answer;
        EXPECT_EQ(theSourceDocuments.size(), 1U);
    }
    EXPECT_EQ(dialogTitles.size(), 3U) << "two questions and the Save As browser";
}

// The word of the stopped Exit holds while the source is unsaved: an Undo that takes the edit back takes the word too,
// and the status bar no longer sends the person to a save that is not needed.
TEST_F(Closing, TheWordOfAStoppedExitGoesOnceAnUndoLeavesNothingToSave)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "motor");
    frame->show();
    giveTheKeysTo(document);
    test::typeInto(*frame, "x");
    settle();
    answerDialogs({[](QDialog& dialog) { dynamic_cast<QMessageBox&>(dialog).button(QMessageBox::Cancel)->click(); }});
    EXPECT_FALSE(frame->close());
    settle();
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    ASSERT_THAT(status(), testing::StartsWith("The workbench stays open: Exit stopped at motor"));
    QTest::keyClick(giveTheKeysTo(document), Qt::Key_Z, Qt::ControlModifier);
    settle();
    ASSERT_FALSE(document.IsModified());
    EXPECT_THAT(status(), testing::Not(testing::HasSubstr("Exit stopped")));
    shoot(*frame, "exit_word_after_undo");
}

TEST_F(Closing, TheFirstChangeOfTheBarsInANewHomeOutlivesTheRestart)
{
    // The test's tool bar is hidden, and is found hidden after a restart.
    const auto hideAndRestart = [this] {
        ASSERT_TRUE(run(command::kTestToolBar));
        ASSERT_TRUE(frame->close());
        restart();
        frame->restoreBarState();
        EXPECT_FALSE(frame->toolBar(langres::kTestToolBar)->isVisibleTo(frame.get()));
    };
    ASSERT_TRUE(storedBarState().empty());
    hideAndRestart();
    EXPECT_FALSE(storedBarState().empty());

    // A layout that an older version left, with no mark of its discard, goes once; the next one stays.
    ASSERT_TRUE(theApp.WriteProfileInt("Settings", "Bstateref-Id", 0));
    restart();
    EXPECT_TRUE(storedBarState().empty());
    hideAndRestart();
}

TEST_F(Closing, TheOutputWindowKeepsItsShareOfTheHeightOverAMaximizedRestart)
{
    const auto outputShare = [this] { return static_cast<double>(frame->outputBar().height()) / frame->height(); };
    frame->setGeometry(QRect(40, 30, 800, 600));
    frame->resizeDocks({&frame->outputBar()}, {190}, Qt::Vertical);
    settle();
    const double share = outputShare();
    frame->showMaximized();
    settle();
    ASSERT_NEAR(outputShare(), share, 0.03);

    restart(true);
    settle();
    ASSERT_TRUE(frame->isMaximized());
    shoot(*frame, "maximized_after_restart");
    EXPECT_NEAR(outputShare(), share, 0.03);
    const int maximizedHeight = frame->height();
    frame->showNormal();
    // At a real display the window manager gives the window back its normal size in its own time.
    (void)QTest::qWaitFor([&] { return frame->height() != maximizedHeight; });
    settle();
    EXPECT_EQ(frame->height(), 600);
    EXPECT_NEAR(outputShare(), share, 0.03);
    frame->resize(640, 480);
    settle();
    EXPECT_NEAR(outputShare(), share, 0.03);

    // The window manager may give the window a new height before the window hears of the one it had: the resize
    // that it then hears tells of a height already left, and no other follows.
    class LateResize final : public QObject {
    public:
        bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Resize; }
    } late;
    frame->installEventFilter(&late);
    frame->resize(640, 900);
    frame->removeEventFilter(&late);
    QResizeEvent told(QSize(640, 480), QSize(640, 480));
    QApplication::sendEvent(frame.get(), &told);
    settle();
    ASSERT_EQ(frame->height(), 900);
    EXPECT_NEAR(outputShare(), share, 0.03);
}

/// The windows in the order in which they came on the screen; the last one lies on top. At a real display a window on
/// the screen is exposed again whenever the window manager uncovers or resizes it, which brings it to no top.
class ExposeOrder final : public QObject {
public:
    ExposeOrder() { qApp->installEventFilter(this); }
    ~ExposeOrder() override { qApp->removeEventFilter(this); }
    std::vector<QWindow*> exposed;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window || event->type() != QEvent::Expose)
            return false;
        if (!window->isExposed())
            onScreen_.erase(window);
        else if (onScreen_.insert(window).second)
            exposed.push_back(window);
        return false;
    }

private:
    std::set<QWindow*> onScreen_;
};

TEST_F(Closing, AFloatingOutputWindowComesBackAsAToolWindowInFrontOfTheMainWindowInView)
{
    frame->outputBar().setFloating(true);
    frame->outputBar().move(-5000, -5000);
    settle();
    ExposeOrder order;
    restart(true);
    settle();
    OutputBar& bar = frame->outputBar();
    ASSERT_TRUE(bar.isFloating());
    EXPECT_TRUE(bar.isVisible());
    ASSERT_NE(bar.windowHandle(), nullptr);
    // At a real display the bar shown again comes on the screen in its own time.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(bar.windowHandle()));
    EXPECT_EQ(bar.windowHandle()->transientParent(), frame->windowHandle());
    EXPECT_TRUE(frame->screen()->availableGeometry().intersects(bar.frameGeometry()));
    const auto last = [&order](QWindow* window) {
        return std::find(order.exposed.rbegin(), order.exposed.rend(), window) - order.exposed.rbegin();
    };
    ASSERT_LT(last(frame->windowHandle()), std::ssize(order.exposed));
    EXPECT_LT(last(bar.windowHandle()), last(frame->windowHandle())) << "the output window lies behind";
}

// A floated tool bar came back checked in View but behind the main window, as the output window once did.
TEST_F(Closing, AFloatingToolBarComesBackInFrontOfTheMainWindow)
{
    QToolBar* bar = frame->toolBar(langres::kBookmarkToolBar);
    ASSERT_TRUE(bar->isVisible());
    floatByItsHandle(*bar);
    settle();
    ASSERT_TRUE(bar->isFloating());
    ExposeOrder order;
    restart(true);
    settle();
    bar = frame->toolBar(langres::kBookmarkToolBar);
    ASSERT_TRUE(bar->isFloating());
    EXPECT_TRUE(bar->isVisible());
    ASSERT_NE(bar->windowHandle(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(bar->windowHandle()));
    EXPECT_EQ(bar->windowHandle()->transientParent(), frame->windowHandle());
    const auto last = [&order](QWindow* window) {
        return std::find(order.exposed.rbegin(), order.exposed.rend(), window) - order.exposed.rbegin();
    };
    ASSERT_LT(last(frame->windowHandle()), std::ssize(order.exposed));
    EXPECT_LT(last(bar->windowHandle()), last(frame->windowHandle())) << "the tool bar lies behind";
}

TEST_F(Closing, AHiddenStatusBarStaysHiddenOverARestart)
{
    ASSERT_TRUE(run(command::kStatusBar));
    ASSERT_FALSE(frame->statusBar()->isVisible());
    restart(true);
    EXPECT_FALSE(frame->statusBar()->isVisible());
    ASSERT_TRUE(run(command::kStatusBar));
    restart(true);
    EXPECT_TRUE(frame->statusBar()->isVisible());
}

TEST_F(Closing, AnOpenPrintPreviewClosesInsteadOfTheProgram)
{
    openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kPrintPreview));
    auto* preview = frame->findChild<QPrintPreviewDialog*>();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isVisible());
    frame->setGeometry(QRect(40, 30, 700, 500));

    // The placements are kept, the bar state is not, and everything else stays open.
    EXPECT_FALSE(frame->close());
    EXPECT_FALSE(preview->isVisible());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(theSourceDocuments.size(), 1u);
    EXPECT_EQ(storedApplicationPlace(), rectangleText(frame->frameGeometry()));
    EXPECT_TRUE(storedBarState().empty());

    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(storedBarState().empty());
}

} // namespace
} // namespace test
