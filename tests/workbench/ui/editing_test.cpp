// Editing through the source view's commands: bookmarks, go to line and the insert templates.
#include "window_fixture.h"

#include "controls/editor/control.h"
#include "host/code_page.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/source/compile_messages.h"
#include "workbench/source/document.h"
#include "workbench/source/ui/source_view.h"

#include <QDialog>
#include <QLineEdit>

using namespace workbench;

namespace test {
namespace {

using Editing = WindowTest;

std::string numberedLines(int count)
{
    std::string text;
    for (int line = 1; line <= count; ++line)
        text += "// line " + std::to_string(line) + "\n";
    return text;
}

TEST_F(Editing, BookmarksLeadRoundTheTextAndGoWithTheirLines)
{
    CMrvQuelleDoc& document = openSource(numberedLines(30));
    CRaVizControl& editor = editorOf(document);
    CMrvSourceView& view = viewOf(document);
    for (int32_t line : {20, 5, 9, 12}) {
        editor.SetCaretPos({line, 1});
        ASSERT_TRUE(run(command::kToggleBookmark));
    }
    editor.SetCaretPos({12, 1});
    ASSERT_TRUE(run(command::kToggleBookmark));
    ASSERT_EQ(view.bookmarks().size(), 3u);

    editor.SetCaretPos({20, 1});
    ASSERT_TRUE(run(command::kNextBookmark));
    EXPECT_EQ(editor.GetCaretPos().line, 5);
    editor.SetCaretPos({20, 1});
    ASSERT_TRUE(run(command::kPreviousBookmark));
    EXPECT_EQ(editor.GetCaretPos().line, 9);

    // Deleting line 9 takes its bookmark along; the one below moves up.
    editor.SetSelection({{9, 1}, {10, 1}});
    ASSERT_TRUE(run(command::kDeleteSelection));
    ASSERT_EQ(view.bookmarks().size(), 2u);
    EXPECT_EQ(view.bookmarks()[1].line, 19);

    ASSERT_TRUE(run(command::kRemoveAllBookmarks));
    EXPECT_FALSE(isEnabled(command::kNextBookmark));
}

TEST_F(Editing, GoToLineKeepsToTheText)
{
    CMrvQuelleDoc& document = openSource(numberedLines(12));
    const auto enter = [](const char* text) {
        return [text](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("line")->setText(text);
            dialog.accept();
        };
    };
    for (const auto& [entry, line] : {std::pair("7", 7), {"0", 1}, {"-4", 1}, {"", 1}, {"999", 13}}) {
        answerDialogs({enter(entry)});
        ASSERT_TRUE(run(command::kGoToLine));
        EXPECT_EQ(editorOf(document).GetCaretPos().line, line) << entry;
    }
    EXPECT_EQ(viewOf(document).markedLine(), 13);
}

TEST_F(Editing, TheBlockTemplatesCompileAsTheyStand)
{
    CMrvQuelleDoc& document = openSource("");
    for (CommandId block : {command::kInsertFc, command::kInsertFb, command::kInsertInstanceDb, command::kInsertUdt,
                            command::kInsertDb, command::kInsertOb})
        ASSERT_TRUE(run(block));
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(document.messages().outcome().errors, 0) << host::toUtf8(host::fromWide(document.GetText()));
    EXPECT_FALSE(document.messages().outcome().failed);
}

TEST_F(Editing, TheStatementTemplatesCompileOnceTheirPlaceholdersAreDeclared)
{
    CMrvQuelleDoc& document = openSource("FUNCTION_BLOCK FB1\nVAR\n    condition : BOOL;\n    selector : INT;\n"
                                         "    index : INT;\nEND_VAR\nBEGIN\n"
                                         "\nEND_FUNCTION_BLOCK\n");
    CRaVizControl& editor = editorOf(document);
    for (CommandId statement : {command::kInsertIf, command::kInsertCase, command::kInsertFor, command::kInsertWhile,
                                command::kInsertRepeat}) {
        ASSERT_EQ(editor.SetCaretPos({8, 1}), S_OK);
        ASSERT_TRUE(run(statement));
    }
    ASSERT_TRUE(run(command::kCompile));
    MessageList& list = frame->outputBar().messageList();
    std::string messages;
    for (int row = 0; row < list.count(); ++row)
        messages += list.item(row)->text().toStdString() + "\n";
    EXPECT_EQ(document.messages().outcome().errors, 0) << messages;
    shoot(*frame, "templates");
}

TEST_F(Editing, AMakeFileTakesNoTemplates)
{
    const HObject makeFile = objapi::createNamed(objapi::type::kMakeFile, project.sources, "all");
    project.save();
    open(makeFile);
    EXPECT_FALSE(isEnabled(command::kInsertFc));
    EXPECT_TRUE(isEnabled(command::kToggleBookmark));
}

} // namespace
} // namespace test
