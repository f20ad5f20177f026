// The call template of a really compiled block, and the reader of interfaces.
#include "window_fixture.h"

#include "controls/editor/control.h"
#include "host/code_page.h"
#include "suite/compif/alist_listing.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"
#include "support/test_project.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/browsers.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"
#include "workbench/source/ui/call_template.h"
#include "workbench/source/ui/source_view.h"

#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidget>
#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

using namespace workbench;

namespace test {
namespace {

using CallTemplate = WindowTest;

/// FC3 with the inputs A (INT) and B (BOOL) and the result REAL, compiled in the source "library".
void compileFc3(WindowTest& test)
{
    CMrvQuelleDoc& library = test.openSource("FUNCTION FC3 : REAL\nVAR_INPUT\n    A : INT;\n    B : BOOL;\nEND_VAR\n"
                                             "BEGIN\n    FC3 := 1.0;\nEND_FUNCTION\n",
                                             "library");
    ASSERT_TRUE(test.run(command::kCompile));
    ASSERT_EQ(library.messages().outcome().errors, 0);
}

/// Chooses the block of that name in the library that the browser starts at.
std::function<void(QDialog&)> chooseInTheLibrary(const QString& name)
{
    return [name](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        const QTreeWidgetItem* library = browser.tree().currentItem();
        QTreeWidgetItem* block = nullptr;
        for (QTreeWidgetItem* item : browser.tree().findItems(name, Qt::MatchExactly | Qt::MatchRecursive)) {
            for (const QTreeWidgetItem* above = item; above && !block; above = above->parent())
                block = above == library ? item : nullptr;
        }
        ASSERT_NE(block, nullptr) << name.toStdString();
        browser.tree().setCurrentItem(block);
        browser.accept();
    };
}

/// Chooses the block whose row begins with that name in the project of that name.
std::function<void(QDialog&)> chooseInTheProject(const QString& project, const QString& name)
{
    return [project, name](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        QTreeWidgetItem* block = nullptr;
        for (QTreeWidgetItem* item : browser.tree().findItems(name, Qt::MatchStartsWith | Qt::MatchRecursive)) {
            const QTreeWidgetItem* top = item;
            while (top->parent())
                top = top->parent();
            block = top->text(0) == project ? item : block;
        }
        ASSERT_NE(block, nullptr) << name.toStdString();
        browser.tree().setCurrentItem(block);
        browser.accept();
    };
}

/// Takes the box with OK, noting its text.
std::function<void(QDialog&)> acceptNoting(std::string& told)
{
    return [&told](QDialog& dialog) {
        const auto* box = dynamic_cast<QMessageBox*>(&dialog);
        ASSERT_NE(box, nullptr) << "the dialog \"" << dialog.windowTitle().toStdString() << "\" is no message box";
        told = box->text().toStdString();
        dialog.accept();
    };
}

/// Inserts the call of FC7 of the project Packing into the source through the block browser; what a box told.
std::string insertCallOfPackingsFc7(WindowTest& test, CMrvQuelleDoc& source)
{
    std::string told;
    test.answerDialogs({chooseInTheProject("Packing", "FC7"), acceptNoting(told)});
    EXPECT_TRUE(test.run(command::kInsertCall));
    test.settle();
    source.CommitText();
    return told;
}

TEST_F(CallTemplate, ListsTheParametersOfACompiledFunction)
{
    ASSERT_NO_FATAL_FAILURE(compileFc3(*this));

    CMrvQuelleDoc& document = openSource("x\n", "main");
    CRaVizControl& editor = editorOf(document);
    editor.SetSelection({{1, 1}, {1, 2}});
    // A cancelled browser leaves the selection as it was.
    ASSERT_TRUE(run(command::kInsertCall));
    document.CommitText();
    EXPECT_EQ(document.GetText(), u"x\n");
    EXPECT_EQ(dialogTitles, std::vector<std::string>{"Insert Block Call"});

    answerDialogs({[](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        ASSERT_TRUE(browser.selectNamed("FC3"));
        shoot(dialog, "block_browser");
        browser.accept();
    }});
    editor.SetCaretPos({1, 1});
    ASSERT_TRUE(run(command::kInsertCall));
    document.CommitText();
    EXPECT_EQ(host::toUtf8(host::fromWide(document.GetText())),
              "FC3(A :=  // IN: INT\n   ,B :=  // IN: BOOL\n   ); // REAL\nx\n");
}

// The continuation lines begin with what stands before the call on its line, tabs kept as tabs and other text as
// blanks, so that their commas stand under the parenthesis at any tab width, and the caret goes on at the call's
// column, also where it takes the place of a selection. Before, a tab counted as one blank, and a call over a
// selection stood as far in as the selection's end.
TEST_F(CallTemplate, TheContinuationLinesKeepTheIndentOfTheCallsLine)
{
    ASSERT_NO_FATAL_FAILURE(compileFc3(*this));
    const struct {
        const char* before;   ///< What stands before the call on its line.
        const char* selected; ///< What the call takes the place of, the caret behind it.
        const char* indent;   ///< That of the continuation lines, before the blanks of the call's name.
    } cases[] = {{"\t", "", "\t"},           {"\t\t", "", "\t\t"}, {"    ", "", "    "},
                 {"\tx := ", "", "\t     "}, {" \t", "", " \t"},   {"\tx := ", "old", "\t     "}};
    CMrvQuelleDoc& document = openSource("", "main");
    CRaVizControl& editor = editorOf(document);
    for (const auto& [before, selected, indent] : cases) {
        SCOPED_TRACE(testing::PrintToString(before));
        editor.SetText(host::toWide(std::string(before) + selected + "\n"));
        const auto start = static_cast<int32_t>(std::string_view(before).size()) + 1;
        editor.SetSelection({{1, start}, {1, start + static_cast<int32_t>(std::string_view(selected).size())}});
        answerDialogs({[](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            ASSERT_TRUE(browser.selectNamed("FC3"));
            browser.accept();
        }});
        ASSERT_TRUE(run(command::kInsertCall));
        editor.InsertText(u"y");
        document.CommitText();
        EXPECT_EQ(host::fromWide(document.GetText()), fmt::format("{0}FC3(A :=  // IN: INT\n{1}   ,B :=  // IN: BOOL\n"
                                                                  "{1}   ); // REAL\n{1}y\n",
                                                                  before, indent));
    }
}

TEST_F(CallTemplate, TheBrowserStartsAtTheStandardLibraryAndThenAtTheBlockChosenBefore)
{
    openSource("FUNCTION FC3 : VOID\nBEGIN\nEND_FUNCTION\n", "library");
    ASSERT_TRUE(run(command::kCompile));
    openSource("", "main");
    std::vector<std::string> starts;
    std::vector<std::string> firstRows;
    bool isOwnProjectInView = false;
    const auto noteStartAndChooseFc3 = [&](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        const QTreeWidgetItem* start = browser.tree().currentItem();
        starts.push_back(start ? start->text(0).toStdString() : "");
        if (firstRows.empty()) {
            for (int row = 0; row < browser.tree().topLevelItemCount(); ++row)
                firstRows.push_back(browser.tree().topLevelItem(row)->text(0).toStdString());
            browser.show();
            const QRect own = browser.tree().visualItemRect(browser.tree().topLevelItem(0));
            isOwnProjectInView = browser.tree().viewport()->rect().contains(own);
            shoot(dialog, "block_browser_projects_first");
        }
        const QList<QTreeWidgetItem*> found = browser.tree().findItems("FC3", Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_FALSE(found.empty());
        browser.tree().setCurrentItem(found.front());
        browser.accept();
    };
    answerDialogs({noteStartAndChooseFc3, noteStartAndChooseFc3, noteStartAndChooseFc3});
    ASSERT_TRUE(run(command::kInsertCall));
    ASSERT_TRUE(run(command::kInsertCall));
    // Each source remembers its own choice.
    openSource("", "other");
    ASSERT_TRUE(run(command::kInsertCall));
    EXPECT_EQ(starts, (std::vector<std::string>{"MRV Library", "FC3", "MRV Library"}));
    // The source's own project comes first, in view above the library that the browser starts at.
    ASSERT_GE(firstRows.size(), 2u);
    EXPECT_EQ(firstRows.front(), "Plant");
    EXPECT_EQ(firstRows.back(), "MRV Library");
    EXPECT_TRUE(isOwnProjectInView);
}

// OK on the library's row, where the browser starts, takes no block: it says so and leaves the browser open for the
// choice, which then inserts the call.
TEST_F(CallTemplate, OkOnARowThatIsNoBlockSaysSoAndKeepsTheBrowserOpen)
{
    CMrvQuelleDoc& document = openSource("", "main");
    std::vector<std::string> told;
    bool isStillOpen = false;
    const auto tellOf = [&told](QDialog& box) {
        told.push_back(dynamic_cast<QMessageBox&>(box).text().toStdString());
        box.accept();
    };
    answerDialogs({[&](QDialog& dialog) {
                       auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                       browser.show();
                       ASSERT_NE(browser.tree().currentItem(), nullptr);
                       QTest::keyClick(&browser.tree(), Qt::Key_Return);
                       isStillOpen = browser.isVisible() && browser.result() != QDialog::Accepted;
                       browser.tree().setCurrentItem(nullptr);
                       browser.accept();
                       ASSERT_TRUE(browser.selectNamed("FC1002"));
                       browser.accept();
                   },
                   tellOf, tellOf});
    ASSERT_TRUE(run(command::kInsertCall));
    EXPECT_THAT(told,
                testing::ElementsAre("MRV Library is not a block: choose the block to call in the list, and then OK.",
                                     "No block is chosen: choose the block to call in the list, and then OK."));
    EXPECT_TRUE(isStillOpen);
    document.CommitText();
    EXPECT_THAT(host::toUtf8(host::fromWide(document.GetText())), testing::StartsWith("CONCAT(IN1 :="));
}

// A block of the library is known by its symbol, which stands beside its number; OK on the library's source of it
// chooses the block, says so, and a second OK inserts its call.
TEST_F(CallTemplate, TheBrowserShowsSymbolsAndLeadsFromASourceToItsBlock)
{
    CMrvQuelleDoc& document = openSource("", "main");
    QString besideFc1002;
    QString chosenAfterSource;
    std::string told;
    answerDialogs({[&](QDialog& dialog) {
                       auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                       browser.show();
                       const QList<QTreeWidgetItem*> blocks =
                           browser.tree().findItems("FC1002", Qt::MatchExactly | Qt::MatchRecursive);
                       ASSERT_EQ(blocks.size(), 1);
                       besideFc1002 = blocks.front()->text(1);
                       ASSERT_TRUE(browser.selectNamed("concat"));
                       shoot(dialog, "block_browser_symbols");
                       QTest::keyClick(&browser.tree(), Qt::Key_Return);
                       ASSERT_NE(browser.tree().currentItem(), nullptr);
                       chosenAfterSource = browser.tree().currentItem()->text(0);
                       QTest::keyClick(&browser.tree(), Qt::Key_Return);
                   },
                   acceptNoting(told)});
    ASSERT_TRUE(run(command::kInsertCall));
    EXPECT_EQ(besideFc1002, "CONCAT");
    EXPECT_EQ(told, "concat is a source, not a block: it holds FC1002 (CONCAT). The first of them is chosen now in the "
                    "list: OK inserts its call.");
    EXPECT_EQ(chosenAfterSource, "FC1002");
    document.CommitText();
    EXPECT_THAT(host::toUtf8(host::fromWide(document.GetText())), testing::StartsWith("CONCAT(IN1 :="));
}

// The browser offers what can be called, function blocks and functions: a data block, an organization block or a
// data type of the program is not listed.
TEST_F(CallTemplate, TheBrowserListsOnlyTheBlocksThatCanBeCalled)
{
    CMrvQuelleDoc& document =
        openSource("TYPE UDT1\nSTRUCT\n    v : INT;\nEND_STRUCT\nEND_TYPE\n"
                   "FUNCTION_BLOCK FB1\nVAR_INPUT start : BOOL; END_VAR\nBEGIN\n    ;\nEND_FUNCTION_BLOCK\n"
                   "DATA_BLOCK DB11 FB1\nBEGIN\nEND_DATA_BLOCK\n"
                   "DATA_BLOCK DB12\nSTRUCT v : INT; END_STRUCT\nBEGIN\nEND_DATA_BLOCK\n"
                   "FUNCTION FC2 : VOID\nBEGIN\n    ;\nEND_FUNCTION\n"
                   "ORGANIZATION_BLOCK OB1\nBEGIN\n    FB1.DB11(start := TRUE);\nEND_ORGANIZATION_BLOCK\n",
                   "zyklus");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().outcome().errors, 0);
    std::vector<std::string> offered;
    answerDialogs({[&](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        const QTreeWidgetItem* plant = browser.tree().topLevelItem(0);
        ASSERT_EQ(plant->text(0), "Plant");
        const QList<QTreeWidgetItem*> folders =
            browser.tree().findItems("Blocks", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(folders.empty());
        for (int row = 0; row < folders.front()->childCount(); ++row)
            offered.push_back(folders.front()->child(row)->text(0).toStdString());
        shoot(dialog, "block_browser_callable_only");
        dialog.reject();
    }});
    ASSERT_TRUE(run(command::kInsertCall));
    EXPECT_THAT(offered, testing::UnorderedElementsAre("FB1", "FC2"));
}

// The blocks stand by kind and number, as Edit CPU lists them, not in the order that their compiles stored them in.
TEST_F(CallTemplate, TheBrowserListsTheBlocksByKindAndNumber)
{
    openSource("FUNCTION FC40 : VOID\nBEGIN\n    ;\nEND_FUNCTION\n"
               "FUNCTION_BLOCK FB30\nBEGIN\n    ;\nEND_FUNCTION_BLOCK\n"
               "FUNCTION FC20 : VOID\nBEGIN\n    ;\nEND_FUNCTION\n",
               "valves");
    ASSERT_TRUE(run(command::kCompile));
    openSource(
        "FUNCTION FC21 : VOID\nBEGIN\n    ;\nEND_FUNCTION\nFUNCTION_BLOCK FB10\nBEGIN\n    ;\nEND_FUNCTION_BLOCK\n",
        "motors");
    ASSERT_TRUE(run(command::kCompile));
    std::vector<std::string> offered;
    answerDialogs({[&](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        const QList<QTreeWidgetItem*> folders =
            browser.tree().findItems("Blocks", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(folders.empty());
        for (int row = 0; row < folders.front()->childCount(); ++row)
            offered.push_back(folders.front()->child(row)->text(0).toStdString());
        dialog.reject();
    }});
    ASSERT_TRUE(run(command::kInsertCall));
    EXPECT_EQ(offered, (std::vector<std::string>{"FB10", "FB30", "FC20", "FC21", "FC40"}));
}

// With sources of several projects open, the window's own project leads the list, the other projects follow and the
// libraries come last; the browser still starts at the standard library.
TEST_F(CallTemplate, TheBrowserListsTheWindowsOwnProjectFirst)
{
    const test::TestProject mon("Mon");
    const test::TestProject step("Step");
    CMrvQuelleDoc& inPlant = openSource("", "main");
    for (const test::TestProject* other : {&mon, &step}) {
        const HObject source = other->addSource("main");
        other->save();
        open(source);
    }
    std::vector<std::string> rows;
    std::string start;
    const auto noteRows = [&](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        rows.clear();
        for (int row = 0; row < browser.tree().topLevelItemCount(); ++row)
            rows.push_back(browser.tree().topLevelItem(row)->text(0).toStdString());
        start = browser.tree().currentItem() ? browser.tree().currentItem()->text(0).toStdString() : "";
        shoot(dialog, "block_browser_own_project_first");
        dialog.reject();
    };
    answerDialogs({noteRows});
    ASSERT_TRUE(run(command::kInsertCall));
    EXPECT_EQ(rows, (std::vector<std::string>{"Step", "Plant", "Mon", "MRV Library"}));
    EXPECT_EQ(start, "MRV Library");

    inPlant.GetSourceView()->frame()->activateFrame();
    settle();
    answerDialogs({noteRows});
    ASSERT_TRUE(run(command::kInsertCall));
    EXPECT_EQ(rows, (std::vector<std::string>{"Plant", "Mon", "Step", "MRV Library"}));
    EXPECT_EQ(start, "MRV Library");
}

// A block of the standard library comes into the program's block folder with its call, once. A block of that number
// that the program has of its own stays as it was, and since neither the library's symbol nor the number would call
// the chosen block, its call is not inserted: a box says why.
TEST_F(CallTemplate, ACalledBlockFromElsewhereIsCopiedIntoTheProgramUnlessItHoldsOneOfItsNumber)
{
    openSource("FUNCTION FC1005 : VOID\nBEGIN\nEND_FUNCTION\n", "own");
    ASSERT_TRUE(run(command::kCompile));
    const std::string own = savedContentOf(project.block("FC1005"));
    ASSERT_NE(own, "absent");
    openSource("", "main");
    const auto blocksOfTheProgram = [this] {
        const objapi::ScopedSet fresh(objapi::set_mode::kRead);
        std::vector<std::string> names;
        for (HObject block : objapi::linkedObjects(fresh.enter(project.blocks), objapi::relation::kAny))
            names.push_back(objapi::nameOf(block));
        std::ranges::sort(names);
        return names;
    };
    std::vector<std::string> expected = blocksOfTheProgram();
    expected.push_back("FC1002");
    std::ranges::sort(expected);
    answerDialogs({chooseInTheLibrary("FC1002")});
    ASSERT_TRUE(run(command::kInsertCall));
    EXPECT_EQ(blocksOfTheProgram(), expected);

    CMrvQuelleDoc& other = openSource("x\n", "other");
    editorOf(other).SetCaretPos({1, 1});
    std::string told;
    answerDialogs({chooseInTheLibrary("FC1005"), acceptNoting(told)});
    ASSERT_TRUE(run(command::kInsertCall));
    settle();
    other.CommitText();
    EXPECT_EQ(host::fromWide(other.GetText()), "x\n");
    EXPECT_EQ(told, "The call of DI_STRNG was not inserted: this source's project holds an FC1005 of its own, another "
                    "block than FC1005 of MRV Library, so neither DI_STRNG nor FC1005 would call that block. Choose a "
                    "block of this project, or another block of a library.");
    EXPECT_EQ(blocksOfTheProgram(), expected);
    EXPECT_EQ(savedContentOf(project.block("FC1005")), own);
}

// The source's project names the block of the other project by its symbol there in another case of an umlaut: the
// same name, as a compile takes it, so the call is inserted by that symbol, and nothing is copied.
TEST_F(CallTemplate, ABlockOfAnotherProjectIsCalledByItsSymbolWrittenInAnotherCaseOfAnUmlautHere)
{
    const test::TestProject packing("Packing");
    packing.addBlock("FC7", "VAR_INPUT\n    level : INT;\nEND_VAR\n");
    packing.addSymbol("F\xFCller", "FC7"); // Füller
    packing.save();
    const test::TestProject own("Bulk");
    own.addSymbol("F\xDCLLER", "FC7"); // FÜLLER
    const HObject source = own.addSource("bulk");
    own.save();
    CMrvQuelleDoc& bulk = open(source);
    EXPECT_EQ(insertCallOfPackingsFc7(*this, bulk), "");
    EXPECT_EQ(host::fromWide(bulk.GetText()), "\"F\xFCller\"(level :=  // IN: INT\n        ); // VOID\n");
    shoot(*frame, "call_of_another_projects_block_in_another_case");
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    EXPECT_EQ(objapi::findBlock(fresh.enter(own.blocks), *objapi::parseBlockName("FC7")), 0U);
    EXPECT_EQ(objapi::nameOf(objapi::findSymbolByAddress(fresh.enter(own.symbols), "FC7")), "F\xDCLLER");
}

// A block of another project is called by its symbol there. It comes into the source's program with that symbol, as
// a library's block does; where the program holds a block of its number, a symbol of its name or a symbol for its
// number of its own, nothing comes, and a call that would name another block here, or none, is not inserted: a box
// says why.
TEST_F(CallTemplate, ABlockOfAnotherProjectIsCalledOnlyByASymbolThatTheSourcesProjectKnowsForIt)
{
    const test::TestProject packing("Packing");
    packing.addBlock("FC7", "VAR_INPUT\n    level : INT;\nEND_VAR\n");
    packing.addSymbol("Filler", "FC7");
    packing.save();
    const std::string refused = "The call of Filler was not inserted: Filler is FC7 of the project Packing, and in "
                                "this source's project Filler does not stand for that block. Choose a block of this "
                                "project or of a library.";
    const struct {
        const char* project;
        const char* ownBlock;
        const char* ownSymbol;
        const char* symbolOf;
        std::string text;
        std::string told;
    } cases[] = {
        {"Bulk", nullptr, nullptr, nullptr, "Filler(level :=  // IN: INT\n      ); // VOID\n", ""},
        {"Own FC7", "FC7", nullptr, nullptr, "", refused},
        {"Filler elsewhere", "FC9", "Filler", "FC9", "", refused},
        {"FC7 named otherwise", nullptr, "Mixer", "FC7", "", refused},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.project);
        const test::TestProject own(entry.project);
        if (entry.ownBlock)
            own.addBlock(entry.ownBlock);
        if (entry.ownSymbol)
            own.addSymbol(entry.ownSymbol, entry.symbolOf);
        const HObject source = own.addSource("bulk");
        own.save();
        CMrvQuelleDoc& bulk = open(source);
        EXPECT_EQ(insertCallOfPackingsFc7(*this, bulk), entry.told);
        EXPECT_EQ(host::toUtf8(host::fromWide(bulk.GetText())), entry.text);
        if (!entry.ownBlock) {
            const objapi::ScopedSet fresh(objapi::set_mode::kRead);
            EXPECT_EQ(objapi::findBlock(fresh.enter(own.blocks), *objapi::parseBlockName("FC7")) != 0,
                      !entry.text.empty())
                << "a block that the program names is not copied";
        }
        if (!entry.text.empty()) {
            const objapi::ScopedSet fresh(objapi::set_mode::kRead);
            EXPECT_EQ(objapi::nameOf(objapi::findSymbolByAddress(fresh.enter(own.symbols), "FC7")), "Filler")
                << "the symbol that the call names came with the block";
        }
        bulk.OnCloseDocument();
        settle();
    }
}

// A symbol that is not one plain word, as one with a blank, a dot or a letter outside ASCII, is quoted in the call;
// so is one spelled as a word of MRV's own in any case, which unquoted would call a standard function or not compile.
TEST_F(CallTemplate, TheCallNamesTheBlockByItsSymbolQuotedUnlessItIsOnePlainWord)
{
    const struct {
        const char* block;
        const char* symbol;
        const char* call;
    } cases[] = {
        {"FC11", "Pump_1", "Pump_1"},
        {"FC12", "My Pump", "\"My Pump\""},
        {"FC13", "Pump.A", "\"Pump.A\""},
        {"FC14", "P\xFCmpe", "\"P\xFCmpe\""},
        {"FC15", nullptr, "FC15"},
        {"FC16", "Limit", "\"Limit\""},
        {"FC17", "real_to_int", "\"real_to_int\""},
        {"FC18", "Repeat", "\"Repeat\""},
        {"FC19", "Limits", "Limits"},
    };
    for (const auto& entry : cases) {
        const HObject block = project.addBlock(entry.block);
        if (entry.symbol)
            project.addSymbol(entry.symbol, entry.block);
        EXPECT_EQ(FormatCallTemplate(block, ""), std::string(entry.call) + "(); // VOID\n") << entry.block;
    }
}

// A symbol stands bare in the call only where the compiler reads it as a name; one that begins with a digit or holds
// a double or trailing underscore is quoted, so that every inserted call compiles.
TEST_F(CallTemplate, TheInsertedCallCompilesForEverySymbolThatTheTableTakes)
{
    const struct {
        const char* block;
        const char* symbol;
        const char* call;
    } cases[] = {
        {"FC21", "1Motor", "\"1Motor\""},
        {"FC22", "A__B", "\"A__B\""},
        {"FC23", "x_", "\"x_\""},
        {"FC24", "_Pump_1", "_Pump_1"},
    };
    std::string functions;
    for (const auto& entry : cases)
        functions += fmt::format("FUNCTION {} : VOID\nBEGIN\nEND_FUNCTION\n", entry.block);
    openSource(functions, "library");
    ASSERT_TRUE(run(command::kCompile));
    for (const auto& entry : cases)
        project.addSymbol(entry.symbol, entry.block);
    project.save();

    CMrvQuelleDoc& document = openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n\nEND_ORGANIZATION_BLOCK\n", "main");
    CRaVizControl& editor = editorOf(document);
    std::string calls;
    for (const auto& entry : cases) {
        answerDialogs({[&entry](QDialog& dialog) {
            ASSERT_TRUE(dynamic_cast<ProjectBrowser&>(dialog).selectNamed(entry.block));
            dialog.accept();
        }});
        editor.SetCaretPos({3, 1});
        ASSERT_TRUE(run(command::kInsertCall));
        calls = fmt::format("{}(); // VOID\n", entry.call) + calls;
    }
    ASSERT_TRUE(run(command::kCompile));
    document.CommitText();
    EXPECT_EQ(host::toUtf8(host::fromWide(document.GetText())),
              "ORGANIZATION_BLOCK OB1\nBEGIN\n" + calls + "\nEND_ORGANIZATION_BLOCK\n");
    EXPECT_EQ(document.messages().outcome().errors, 0);
}

TEST_F(CallTemplate, TheReaderStopsAtTheEndOfACutOffInterface)
{
    for (std::string_view text :
         {"VAR_INPUT a : ARRAY", "VAR_INPUT a : STRUCT b : INT;", "VAR_INPUT a : ARRAY[1..2] OF STRUCT"}) {
        InterfaceScanner scanner(text);
        int32_t kind = 0;
        std::string prefix;
        const Parameter first = ClassifyDeclarationSection(scanner, kind, prefix);
        EXPECT_EQ(first.kind, ParameterKind::Input) << text;
        EXPECT_EQ(ClassifyDeclarationSection(scanner, kind, prefix).kind, ParameterKind::End) << text;
    }
}

// Each parameter comes with its section and its type's first word; comments are passed over, and a static parameter
// ends the list whatever sections follow it.
TEST_F(CallTemplate, TheReaderTakesEachParameterWithItsSectionAndTypeWord)
{
    const struct {
        std::string_view text;
        std::string_view parameters;
    } cases[] = {
        {"VAR_INPUT\n  a : INT; // b : BOOL;\n  { shown := 'yes' } c : WORD;\n  // d : INT;\nEND_VAR",
         "1 a INT IN: | 1 c WORD IN: | "},
        {"VAR_IN_OUT\n  x : ARRAY[1..3] OF INT;\n  s : STRUCT\n    f : INT;\n    n : STRUCT g : BOOL; END_STRUCT;\n"
         "  END_STRUCT;\n  y : INT;\nEND_VAR",
         "3 x ARRAY INOUT: | 3 s STRUCT INOUT: | 3 y INT INOUT: | "},
        {"VAR_OUTPUT\n  q : BOOL;\n  RET_VAL : REAL;\nEND_VAR", "2 q BOOL OUT: | 4 RET_VAL REAL OUT: | "},
        {"VAR_INPUT\n  a : INT;\nEND_VAR\nVAR\n  st : INT;\nEND_VAR\nVAR_IN_OUT\n  io : INT;\nEND_VAR",
         "1 a INT IN: | "},
    };
    for (const auto& item : cases) {
        InterfaceScanner scanner(item.text);
        int32_t kind = 0;
        std::string prefix;
        std::string read;
        for (Parameter parameter = ClassifyDeclarationSection(scanner, kind, prefix);
             parameter.kind != ParameterKind::End; parameter = ClassifyDeclarationSection(scanner, kind, prefix))
            read += fmt::format("{} {} {} {}| ", static_cast<int>(parameter.kind), parameter.name, parameter.type,
                                parameter.prefix);
        EXPECT_EQ(read, item.parameters) << item.text;
    }
}

TEST_F(CallTemplate, AFunctionBlocksOutputsAreAssignedAfterTheCall)
{
    CMrvQuelleDoc& library = openSource("FUNCTION_BLOCK FB4\nVAR_INPUT\n    run : BOOL;\nEND_VAR\nVAR_OUTPUT\n"
                                        "    done : BOOL;\nEND_VAR\nVAR\n    count : INT;\nEND_VAR\nBEGIN\n"
                                        "    done := run;\nEND_FUNCTION_BLOCK\n",
                                        "library");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(library.messages().outcome().errors, 0);
    const HObject block = project.block("FB4");
    ASSERT_NE(block, 0u);
    EXPECT_EQ(FormatCallTemplate(block, "  "), "FB4.DBxxx(run :=  // IN: BOOL\n"
                                               "           ); \n"
                                               "    := DBxxx.done; // OUT: BOOL\n  ");
}

// The controller's own functions come with the standard library: an output of such a function is a parameter of the
// call, and RET_VAL its result, as for a compiled function.
TEST_F(CallTemplate, ASystemFunctionListsAllItsParametersAndItsResult)
{
    CMrvQuelleDoc& document = openSource("x\n", "main");
    answerDialogs({[](QDialog& dialog) {
        ASSERT_TRUE(dynamic_cast<ProjectBrowser&>(dialog).selectNamed("SFC20"));
        dialog.accept();
    }});
    editorOf(document).SetCaretPos({1, 1});
    ASSERT_TRUE(run(command::kInsertCall));
    document.CommitText();
    EXPECT_EQ(host::toUtf8(host::fromWide(document.GetText())),
              "SFC20(SRCBLK :=  // IN: ANY\n     ,DSTBLK :=  // OUT: ANY\n     ); // INT\nx\n");
}

// The values that the template leaves for the user are missed at the ',' and ')' that follow them, and the message
// there says so.
TEST_F(CallTemplate, AValueLeftOutIsReportedAsMissingAtTheNextLine)
{
    openSource("FUNCTION FC3 : INT\nVAR_INPUT\n    A : INT;\n    B : BOOL;\nEND_VAR\n"
               "BEGIN\n    FC3 := A;\nEND_FUNCTION\n",
               "library");
    ASSERT_TRUE(run(command::kCompile));
    CMrvQuelleDoc& document =
        openSource("ORGANIZATION_BLOCK OB1\nVAR_TEMP\n    i : INT;\nEND_VAR\nBEGIN\n\nEND_ORGANIZATION_BLOCK\n");
    answerDialogs({[](QDialog& dialog) {
        ASSERT_TRUE(dynamic_cast<ProjectBrowser&>(dialog).selectNamed("FC3"));
        dialog.accept();
    }});
    CRaVizControl& editor = editorOf(document);
    editor.SetCaretPos({6, 1});
    ASSERT_TRUE(run(command::kInsertCall));
    ASSERT_TRUE(run(command::kCompile));
    shoot(*frame, "call_template_gaps");

    constexpr std::string_view kMissing =
        "invalid expression; an operand is missing before this token, or the token cannot begin one";
    CToolError& list = frame->outputBar().messageList();
    const int gapOfA = messageRowOfLine(7);
    const int gapOfB = messageRowOfLine(8);
    ASSERT_GE(gapOfA, 0);
    ASSERT_GE(gapOfB, 0);
    EXPECT_EQ(list.item(gapOfA)->text().toStdString(), fmt::format("Line 7, column 4: {}", kMissing));
    EXPECT_EQ(list.item(gapOfB)->text().toStdString(), fmt::format("Line 8, column 4: {}", kMissing));

    const QPoint at = list.visualItemRect(list.item(gapOfB)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_EQ(editor.GetCaretPos().line, 8);
}

// A library's block whose symbol the program gives to something else, an address or a block of its own, is called by
// its number: by its symbol the call would not compile, or would call that other block. It comes into the program
// without the symbol, and the program's symbol stays as it was.
TEST_F(CallTemplate, ALibrarysBlockWhoseSymbolTheProgramGivesToAnotherAddressIsCalledByItsNumber)
{
    openSource("FUNCTION FC5 : INT\nVAR_INPUT\n    IN : STRING;\nEND_VAR\nBEGIN\n    FC5 := 99;\nEND_FUNCTION\n",
               "own");
    ASSERT_TRUE(run(command::kCompile));
    theSettings.SetOverwrite(true);
    const struct {
        const char* address;
        const char* call;
    } cases[] = {{"MW10", "FC1041"}, {"FC5", "FC1041"}, {"FC1041", "\"LEN\""}};
    for (const auto& [address, call] : cases) {
        SCOPED_TRACE(address);
        {
            const objapi::ScopedSet editing(objapi::set_mode::kWrite);
            if (const HObject old = objapi::findSymbolByName(editing.enter(project.symbols), "LEN")) {
                ASSERT_GE(AUTDeleteObject(old), 0);
            }
            ASSERT_NE(objapi::createSymbol(editing.enter(project.symbols), "LEN", address), 0);
            ASSERT_TRUE(editing.save());
        }
        CMrvQuelleDoc& document =
            openSource("ORGANIZATION_BLOCK OB1\nVAR_TEMP\n    s : STRING[8];\nEND_VAR\nBEGIN\n    s := 'abc';\n"
                       "    MW0 := INT_TO_WORD(\nEND_ORGANIZATION_BLOCK\n",
                       fmt::format("main{}", address));
        answerDialogs({[](QDialog& dialog) {
            ASSERT_TRUE(dynamic_cast<ProjectBrowser&>(dialog).selectNamed("FC1041"));
            dialog.accept();
        }});
        CRaVizControl& editor = editorOf(document);
        editor.SetCaretPos({7, 24});
        ASSERT_TRUE(run(command::kInsertCall));
        document.CommitText();
        const std::string indent(23 + std::string_view(call).size(), ' ');
        std::string text = host::fromWide(document.GetText());
        EXPECT_EQ(text, fmt::format("ORGANIZATION_BLOCK OB1\nVAR_TEMP\n    s : STRING[8];\nEND_VAR\nBEGIN\n"
                                    "    s := 'abc';\n    MW0 := INT_TO_WORD({}(IN :=  // IN: STRING\n{}); // INT\n{}\n"
                                    "END_ORGANIZATION_BLOCK\n",
                                    call, indent, std::string(23, ' ')));
        text.replace(text.find("IN :=  "), 7, "IN := s");
        text.replace(text.find("); // INT"), 2, "));");
        editor.SetText(host::toWide(text));
        ASSERT_TRUE(run(command::kCompile));
        EXPECT_EQ(document.messages().outcome().errors, 0);
        EXPECT_THAT(blockListing(project.block("OB1")).value_or(""), testing::HasSubstr("UC FC1041\n"));
        const objapi::ScopedSet fresh(objapi::set_mode::kRead);
        EXPECT_EQ(objapi::textAttribute(objapi::findSymbolByName(fresh.enter(project.symbols), "LEN"),
                                        objapi::attribute::kSymbolAddress),
                  address)
            << "the program's symbol stays";
        document.OnCloseDocument();
        settle();
    }
}

// Where the program gives a library block's number a symbol of its own, the call names the block by that symbol, and
// the block comes into the program without the library's symbol, once; where the program holds that copy under no
// symbol, the call names its number. By the library's symbol the call did not compile, and the block did not come.
TEST_F(CallTemplate, ALibrarysBlockWhoseNumberTheProgramNamesIsCalledByTheProgramsSymbol)
{
    project.addSymbol("MyLen", "FC1041");
    project.save();
    theSettings.SetOverwrite(true);
    const struct {
        const char* source;
        bool isNamed; ///< Whether the program's symbol MyLen stands for FC1041 at the call.
        const char* call;
    } cases[] = {{"first", true, "MyLen"}, {"again", true, "MyLen"}, {"unnamed", false, "FC1041"}};
    for (const auto& [source, isNamed, call] : cases) {
        SCOPED_TRACE(source);
        if (!isNamed) {
            const objapi::ScopedSet editing(objapi::set_mode::kWrite);
            ASSERT_GE(AUTDeleteObject(objapi::findSymbolByName(editing.enter(project.symbols), "MyLen")), 0);
            ASSERT_TRUE(editing.save());
        }
        CMrvQuelleDoc& document =
            openSource("ORGANIZATION_BLOCK OB1\nVAR_TEMP\n    s : STRING[8];\nEND_VAR\nBEGIN\n    s := 'abc';\n"
                       "    MW0 := INT_TO_WORD(\nEND_ORGANIZATION_BLOCK\n",
                       source);
        answerDialogs({chooseInTheLibrary("FC1041")});
        CRaVizControl& editor = editorOf(document);
        editor.SetCaretPos({7, 24});
        ASSERT_TRUE(run(command::kInsertCall));
        document.CommitText();
        std::string text = host::fromWide(document.GetText());
        EXPECT_EQ(text, fmt::format("ORGANIZATION_BLOCK OB1\nVAR_TEMP\n    s : STRING[8];\nEND_VAR\nBEGIN\n"
                                    "    s := 'abc';\n    MW0 := INT_TO_WORD({}(IN :=  // IN: STRING\n{}); // INT\n{}\n"
                                    "END_ORGANIZATION_BLOCK\n",
                                    call, std::string(23 + std::string_view(call).size(), ' '), std::string(23, ' ')));
        ASSERT_NE(text.find("IN :=  "), std::string::npos);
        text.replace(text.find("IN :=  "), 7, "IN := s");
        text.replace(text.find("); // INT"), 2, "));");
        editor.SetText(host::toWide(text));
        ASSERT_TRUE(run(command::kCompile));
        EXPECT_EQ(document.messages().outcome().errors, 0) << lastOutputLine();
        EXPECT_THAT(blockListing(project.block("OB1")).value_or(""), testing::HasSubstr("UC FC1041\n"));
        const objapi::ScopedSet fresh(objapi::set_mode::kRead);
        EXPECT_EQ(objapi::nameOf(objapi::findSymbolByAddress(fresh.enter(project.symbols), "FC1041")),
                  isNamed ? "MyLen" : "");
        EXPECT_EQ(objapi::findSymbolByName(fresh.enter(project.symbols), "LEN"), 0u);
        document.OnCloseDocument();
        settle();
    }
}

// Where the program holds a block of its own under the number of a library's block whose symbol it gives to something
// else, neither name calls the chosen block: nothing goes in, and a box says why.
TEST_F(CallTemplate, ALibrarysBlockThatNeitherItsSymbolNorItsNumberCallsHereIsNotInserted)
{
    const test::TestProject own("Bottling");
    own.addBlock("FC1041");
    own.addSymbol("LEN", "MW10");
    const HObject source = own.addSource("fill");
    own.save();
    CMrvQuelleDoc& fill = open(source);
    std::string told;
    answerDialogs({chooseInTheLibrary("FC1041"), acceptNoting(told)});
    ASSERT_TRUE(run(command::kInsertCall));
    settle();
    fill.CommitText();
    EXPECT_EQ(host::fromWide(fill.GetText()), "");
    EXPECT_EQ(told,
              "The call of LEN was not inserted: in this source's project LEN stands for MW10, and its own FC1041 "
              "is another block than FC1041 of MRV Library, so neither name would call that block. Choose a "
              "block of this project, or another block of a library.");
}

} // namespace
} // namespace test
