// Help: a page of the documentation, a message's entry in the catalogue, or else the contents; and the filter that
// every request of the window passes on its way there.
#include "window_fixture.h"

#include "controls/editor/control.h"
#include "host/code_page.h"
#include "workbench/app/application.h"
#include "workbench/app/service_key.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/help_viewer.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/source/document/document.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QWhatsThis>

#include <functional>

using namespace workbench;

namespace test {
namespace {

constexpr std::string_view kUndeclared = "FUNCTION FC1 : VOID\n"
                                         "BEGIN\n"
                                         "    rate := 1;\n"
                                         "END_FUNCTION\n";
constexpr uint32_t kProgramContext = 0x20080;
constexpr uint32_t kSourceWindowContext = 0x20081;
constexpr uint32_t kOwnMessage = 0xFFF10000 | 4448;

using Help = WindowTest;

/// The help files that the suite's setup names.
void installHelpFiles()
{
    const auto store = [](const std::string& key, const std::string& name, const std::string& text) {
        ASSERT_TRUE(
            ServiceKey::create(HKEY_LOCAL_MACHINE, R"(SOFTWARE\VANDRELL\TARVO\2.0\)" + key).setText(name, text));
    };
    store(R"(General\Languages)", "Current", "ENGLISH");
    store(R"(General\Paths)", "TARVO_Dir", R"(\opt\tarvo)");
    store(R"(General\Errors\ENGLISH\MRV)", "help_path", R"(bin\mrverrB.hlp)");
    store(R"(Applications\workbench)", "Path", "MRV");
    store(R"(Applications\workbench)", "HelpFile", "mrvhelpB.hlp");
}

/// Opens a pop-up of the menu bar and moves onto its entry with that text.
QMenu& hoverEntry(CMrvMainFrame& frame, const QString& popupTitle, const QString& entryText)
{
    QMenu* popup = nullptr;
    for (QAction* top : frame.menuBar()->actions()) {
        if (top->text() == popupTitle)
            popup = top->menu();
    }
    if (!popup)
        throw std::runtime_error("no such menu");
    QTest::mouseClick(frame.menuBar(), Qt::LeftButton, {},
                      frame.menuBar()->actionGeometry(popup->menuAction()).center());
    for (QAction* entry : popup->actions()) {
        if (entry->text().startsWith(entryText)) {
            QTest::mouseMove(popup, popup->actionGeometry(entry).center());
            return *popup;
        }
    }
    throw std::runtime_error("no such entry");
}

/// F1 on that line of the output window.
void pressFOneOn(CToolError& list, QListWidgetItem& line)
{
    list.setFocus();
    list.setCurrentItem(&line);
    QTest::keyClick(&list, Qt::Key_F1);
}

TEST_F(Help, ShowsAPageAMessageOrTheContents)
{
    ASSERT_TRUE(run(command::kHelpContents));
    HelpViewer* viewer = HelpViewer::current();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->page().isEmpty());
    shoot(*viewer, "help");
    // The pages written for the user, and none of those for the system's developers.
    EXPECT_EQ(viewer->browser().toPlainText().split(u'\n', Qt::SkipEmptyParts),
              QStringList({"Contents", "First steps", "Working in the workbench", "Testing a block online",
                           "The MRV language", "Messages", "Using help"}));
    frame->ShowHelpTopic("workbench core");
    EXPECT_TRUE(viewer->page().isEmpty());
    frame->ShowHelpTopic("testing online");
    EXPECT_EQ(viewer->page(), "testing_online.md");

    ASSERT_TRUE(frame->windowUser().SelectHelpFile(kOwnMessage));
    frame->windowUser().showHelp(4448);
    EXPECT_EQ(viewer->page(), "4448");
    EXPECT_TRUE(viewer->browser().toPlainText().contains("not declared"));
    // Opened without a message, the page gives the general wording, with dots for the names.
    EXPECT_TRUE(viewer->browser().toPlainText().contains("In every case the message reads: '\u2026' is not declared"))
        << viewer->browser().toPlainText().toStdString();
    EXPECT_TRUE(viewer->browser().toPlainText().contains("puts the names or values that it speaks of"));
    EXPECT_FALSE(viewer->browser().toPlainText().contains("{1}"));

    // The messages that a first program meets say what causes them and what to do next.
    for (const auto& [message, advice] :
         {std::pair{4448, "name an input, output or memory address in the symbol table with tarvo symbol PROJECT NAME "
                          "ADDRESS"},
          std::pair{4448, "Declare a variable of the block in one of its VAR sections"},
          std::pair{4380, "A ';' is missing at the end of the statement"},
          std::pair{4369, "A ';' is missing at the end of the statement or declaration"},
          std::pair{5423, "because of the other errors reported for it. Mend those"},
          std::pair{4626, "by a built-in function of the language (such as LIMIT or MAX), by a reserved word"},
          std::pair{4498, "Convert the value with a function of the language named after the two types"},
          std::pair{4498, "for an operator, they are the types of its left and right operands"},
          std::pair{4378, "a lone '=' compares two values"},
          std::pair{4381, "the condition of an IF or ELSIF ends with THEN"},
          std::pair{4381, "an IF whose THEN was read goes on until END_IF, and the message names the line of that IF"},
          std::pair{4393, "A WHILE loop is written WHILE condition DO statements END_WHILE;"},
          std::pair{4491, "declares no parameter of that name"}, std::pair{4450, "but the call does not give it"},
          std::pair{8197, "ORGANIZATION_BLOCK is written with a Z"},
          std::pair{8455, "On a full disk, make room on that disk, then compile again"}}) {
        ASSERT_TRUE(frame->windowUser().SelectHelpFile(kOwnMessage));
        frame->windowUser().showHelp(message);
        const QString shown = viewer->browser().toPlainText();
        EXPECT_TRUE(shown.contains(QString::fromLatin1(advice))) << message << ": " << shown.toStdString();
    }

    // A message that the catalogue lacks; and a context of the program's help, which is not a message.
    ASSERT_TRUE(frame->windowUser().SelectHelpFile(0xFFF10000 | 65000));
    frame->windowUser().showHelp(65000);
    EXPECT_TRUE(viewer->page().isEmpty());
    frame->windowUser().showHelp(4448);
    EXPECT_TRUE(viewer->page().isEmpty());

    // Each entry of the menu has a page of its own.
    for (const auto& [command, page] :
         {std::pair{command::kLanguageHelp, "language.md"}, std::pair{command::kFirstStepsHelp, "first_steps.md"},
          std::pair{command::kUsingHelp, "using_help.md"}}) {
        ASSERT_TRUE(run(command));
        EXPECT_EQ(viewer->page(), page);
    }
}

// The messages page is made from the catalogue; how it is made is a note for whoever keeps it, not for its reader.
TEST_F(Help, TheMessagesPageShowsNoNoteOfHowItIsMade)
{
    ASSERT_TRUE(run(command::kHelpContents));
    HelpViewer& viewer = *HelpViewer::current();
    Q_EMIT viewer.browser().anchorClicked(QUrl("messages.md"));
    ASSERT_EQ(viewer.page(), "messages.md");
    const QString shown = viewer.browser().toPlainText();
    EXPECT_TRUE(shown.contains("stand for the names or values that the message fills in"));
    for (const char* note : {"messages_page", "catalogue/messages.cpp", "a test fails"})
        EXPECT_FALSE(shown.contains(QString::fromLatin1(note))) << note;
    shoot(viewer, "help_messages");
}

// A link opens its page whole, also the long page of messages with its tables: the page is made up apart and then
// shown, where the shown page taking it in cell by cell laid itself out again at each and took seconds, a still
// window that reads as a dead link.
TEST_F(Help, TheMessagesPageIsShownWholeFromTheContents)
{
    ASSERT_TRUE(run(command::kHelpContents));
    HelpViewer& viewer = *HelpViewer::current();
    settle();
    int changesOfTheShownPage = 0;
    QObject::connect(viewer.browser().document(), &QTextDocument::contentsChange,
                     [&changesOfTheShownPage] { ++changesOfTheShownPage; });
    Q_EMIT viewer.browser().anchorClicked(QUrl("messages.md"));
    settle();
    ASSERT_EQ(viewer.page(), "messages.md");
    EXPECT_TRUE(viewer.browser().toPlainText().startsWith("Messages"));
    EXPECT_EQ(changesOfTheShownPage, 0) << "the shown page took the new one in piece by piece";

    // The pages shown before go: the viewer keeps only the one that it shows.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(run(command::kHelpContents));
        Q_EMIT viewer.browser().anchorClicked(QUrl("messages.md"));
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(viewer.browser().findChildren<QTextDocument*>(Qt::FindDirectChildrenOnly).size(), 1);
}

// The language page describes the language: how its examples are tested is for whoever keeps them.
TEST_F(Help, TheLanguagePageShowsNoNoteOfHowItsExamplesAreTested)
{
    ASSERT_TRUE(run(command::kLanguageHelp));
    HelpViewer& viewer = *HelpViewer::current();
    ASSERT_EQ(viewer.page(), "language.md");
    const QString shown = viewer.browser().toPlainText();
    EXPECT_TRUE(shown.contains("FUNCTION_BLOCK FB10"));
    for (const char* note : {"ctest", "docs/language", "tests/programs", "the tests compile", "tarvo import"})
        EXPECT_FALSE(shown.contains(QString::fromLatin1(note))) << note;
    shoot(viewer, "help_language");
}

/// The links of the page shown, in the order of the text.
QStringList linksShown(const QTextBrowser& browser)
{
    QStringList links;
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isAnchor() && !links.contains(format.anchorHref()))
                links.push_back(format.anchorHref());
        }
    }
    return links;
}

// A link to an example shows the example's source as it stands, where it showed the contents; Back leads to the page
// that linked to it.
TEST_F(Help, ALinkToAnExampleShowsItsSource)
{
    ASSERT_TRUE(run(command::kLanguageHelp));
    HelpViewer& viewer = *HelpViewer::current();
    QTextBrowser& browser = viewer.browser();
    settle();
    QTextCursor link = browser.document()->find(QStringLiteral("blocks.mrv"));
    ASSERT_FALSE(link.isNull());
    link.setPosition(link.selectionStart() + 3);
    browser.setTextCursor(link);
    browser.ensureCursorVisible();
    settle();
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.cursorRect(link).center());
    settle();
    shoot(viewer, "help_example");
    QFile source(QStringLiteral(MRV_DOCS_FOLDER "/language/blocks.mrv"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString shown = browser.toPlainText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("blocks.mrv\n"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8(source.readAll()).trimmed())) << shown.toStdString();
    EXPECT_TRUE(viewer.back());
    EXPECT_EQ(viewer.page(), "language.md");

    // No link of any page leads to the contents.
    for (const QString& page : linksShown((viewer.showContents(), browser))) {
        Q_EMIT browser.anchorClicked(QUrl(page));
        ASSERT_EQ(viewer.page(), page);
        for (const QString& target : linksShown(browser)) {
            Q_EMIT browser.anchorClicked(QUrl(target));
            EXPECT_FALSE(browser.toPlainText().startsWith(QStringLiteral("Contents"))) << target.toStdString();
            EXPECT_FALSE(browser.toPlainText().trimmed().isEmpty()) << target.toStdString();
            viewer.back();
        }
    }
}

/// The guides that the contents lead to, but the page of messages, which the catalogue makes.
constexpr const char* kGuides[] = {"first_steps.md", "using_the_workbench.md", "testing_online.md", "language.md",
                                   "using_help.md"};

// No page has a quote: a line of a paragraph that began with ">", as a menu path broken at its ">" did, showed the
// rest of the sentence cut off below it as an indented quote.
TEST_F(Help, NoPageBreaksASentenceIntoAQuote)
{
    ASSERT_TRUE(run(command::kHelpContents));
    HelpViewer& viewer = *HelpViewer::current();
    for (const char* page : kGuides) {
        Q_EMIT viewer.browser().anchorClicked(QUrl(QString::fromLatin1(page)));
        ASSERT_EQ(viewer.page(), page);
        for (QTextBlock block = viewer.browser().document()->begin(); block.isValid(); block = block.next()) {
            EXPECT_EQ(block.blockFormat().intProperty(QTextFormat::BlockQuoteLevel), 0)
                << page << ": " << block.text().left(80).toStdString();
        }
    }
}

// A page names another by its title, as a link that shows it, and never by a file name that the reader cannot open,
// nor leads to a page that the help does not hold.
TEST_F(Help, APageNamesAnotherByItsTitleAndLeadsOnlyToPagesThatTheHelpHolds)
{
    ASSERT_TRUE(run(command::kHelpContents));
    HelpViewer& viewer = *HelpViewer::current();
    const QRegularExpression fileName(QStringLiteral("\\b\\w+\\.md\\b"));
    for (const char* page : kGuides) {
        SCOPED_TRACE(page);
        Q_EMIT viewer.browser().anchorClicked(QUrl(QString::fromLatin1(page)));
        ASSERT_EQ(viewer.page(), page);
        for (auto found = fileName.globalMatch(viewer.browser().toPlainText()); found.hasNext();)
            ADD_FAILURE() << "names the file " << found.next().captured().toStdString();
        QStringList links;
        for (QTextBlock block = viewer.browser().document()->begin(); block.isValid(); block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QString target = fragment.fragment().charFormat().anchorHref();
                if (target.endsWith(u".md"))
                    links.push_back(target);
            }
        }
        for (const QString& link : links) {
            Q_EMIT viewer.browser().anchorClicked(QUrl(link));
            EXPECT_EQ(viewer.page(), link) << "the help holds no page " << link.toStdString();
        }
    }
    Q_EMIT viewer.browser().anchorClicked(QUrl(QStringLiteral("using_the_workbench.md")));
    for (QTextBlock block = viewer.browser().document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(u"which a green bar in the margin shows")) {
            EXPECT_TRUE(block.text().contains(u"(see Monitoring in Testing a block online)"))
                << block.text().toStdString();
        }
    }
}

// The pages tell of the program as it is: which test shows a behaviour is for whoever keeps it.
TEST_F(Help, NoPageShowsTheNameOfATest)
{
    ASSERT_TRUE(run(command::kHelpContents));
    HelpViewer& viewer = *HelpViewer::current();
    const QStringList pages = viewer.browser().toPlainText().split(u'\n').mid(1);
    ASSERT_GE(pages.size(), 5);
    const QRegularExpression testName(QStringLiteral("\\b[A-Z][A-Za-z]+\\.[A-Z][a-z]+[A-Z][A-Za-z]+\\b"));
    for (const char* page :
         {"first_steps.md", "using_the_workbench.md", "testing_online.md", "language.md", "using_help.md"}) {
        Q_EMIT viewer.browser().anchorClicked(QUrl(QString::fromLatin1(page)));
        ASSERT_EQ(viewer.page(), page);
        const QRegularExpressionMatch found = testName.match(viewer.browser().toPlainText());
        EXPECT_FALSE(found.hasMatch()) << page << ": " << found.captured().toStdString();
    }
}

TEST_F(Help, TheViewerGoesBackTheWayItCameAndToTheContents)
{
    ASSERT_TRUE(run(command::kHelpContents));
    HelpViewer& viewer = *HelpViewer::current();
    EXPECT_FALSE(viewer.backButton().isEnabled());
    // The same page twice is one step of the way.
    for (int time = 0; time < 2; ++time)
        Q_EMIT viewer.browser().anchorClicked(QUrl("testing_online.md"));
    EXPECT_EQ(viewer.page(), "testing_online.md");
    viewer.showMessage(4448);
    EXPECT_EQ(viewer.page(), "4448");
    shoot(viewer, "help_back");

    // Alt+Left as the button does, one place at a time.
    QApplication::setActiveWindow(&viewer);
    QTest::keyClick(&viewer.browser(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(viewer.page(), "testing_online.md");
    QTest::mouseClick(&viewer.backButton(), Qt::LeftButton);
    EXPECT_TRUE(viewer.page().isEmpty());
    EXPECT_FALSE(viewer.backButton().isEnabled());
    EXPECT_FALSE(viewer.back());

    // The contents are a click away from any page, and back leads to the page again.
    ASSERT_TRUE(run(command::kLanguageHelp));
    QTest::mouseClick(&viewer.contentsButton(), Qt::LeftButton);
    EXPECT_TRUE(viewer.page().isEmpty());
    EXPECT_TRUE(viewer.browser().toPlainText().startsWith("Contents"));
    EXPECT_TRUE(viewer.back());
    EXPECT_EQ(viewer.page(), "language.md");
}

TEST_F(Help, HelpModeSwallowsTheRequestThatEntersItAndAClickShowsTheContextUnderIt)
{
    QApplication::setActiveWindow(frame.get());
    QTest::keyClick(frame.get(), Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    // Entering help mode asks for context 0, which would open the contents at once.
    EXPECT_EQ(HelpViewer::current(), nullptr);
    EXPECT_EQ(frame->skipNextHelp(), 0);

    QTest::mouseClick(frame->statusBar(), Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    ASSERT_NE(HelpViewer::current(), nullptr);
    EXPECT_EQ(HelpViewer::current()->context(), kProgramContext);
    // On the text, the help of source windows.
    CRaVizControl& editor = editorOf(openSource(kUndeclared));
    QApplication::setActiveWindow(frame.get());
    QTest::keyClick(frame.get(), Qt::Key_F1, Qt::ShiftModifier);
    QTest::mouseClick(&editor, Qt::LeftButton, {}, editor.rect().center());
    EXPECT_EQ(HelpViewer::current()->context(), kSourceWindowContext);
    EXPECT_EQ(HelpViewer::current()->page(), "using_the_workbench.md");
    EXPECT_EQ(HelpViewer::current()->section(), "Sources");

    // A set flag swallows whatever comes next, once; the idle command is never asked about.
    frame->setSkipNextHelp(1);
    frame->windowUser().showHelp(0x20082);
    EXPECT_EQ(HelpViewer::current()->context(), kSourceWindowContext);
    frame->windowUser().showHelp(0x10000 + command::kIdle);
    EXPECT_EQ(HelpViewer::current()->context(), kSourceWindowContext);
    frame->windowUser().showHelp(0x20082);
    EXPECT_EQ(HelpViewer::current()->context(), 0x20082u);
}

// In help mode a message line shows its message's help and the list below its last line its own; a list without lines
// has no help of its own, and the window's is shown.
TEST_F(Help, HelpModeOnTheOutputListShowsTheMessageOrOutsideTheLinesTheListsHelp)
{
    openSource(kUndeclared);
    frame->ShowOutputBar(true);
    frame->resizeDocks({&frame->outputBar()}, {400}, Qt::Vertical);
    settle();
    CToolError& list = frame->outputBar().messageList();
    const auto clickInHelpMode = [this, &list](const QPoint& at) {
        QApplication::setActiveWindow(frame.get());
        QTest::keyClick(frame.get(), Qt::Key_F1, Qt::ShiftModifier);
        EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        settle();
        EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
        return HelpViewer::current();
    };
    ASSERT_EQ(list.count(), 0);
    HelpViewer* viewer = clickInHelpMode(QPoint(10, 10));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->context(), kProgramContext);

    ASSERT_TRUE(run(command::kCompile));
    settle();
    const int errorRow = messageRowOfLine(3);
    ASSERT_GE(errorRow, 0);
    const QRect last = list.visualItemRect(list.item(list.count() - 1));
    const QPoint below(last.left() + 10, last.bottom() + 10);
    ASSERT_TRUE(list.viewport()->rect().contains(below));
    viewer = clickInHelpMode(list.visualItemRect(list.item(errorRow)).center());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->page(), "4448");
    // Below the lines, and F1 with no line chosen, the part of the guide that tells of the messages.
    viewer = clickInHelpMode(below);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->context(), 0x20082u);
    EXPECT_EQ(viewer->page(), "using_the_workbench.md");
    EXPECT_EQ(viewer->section(), "Compiling");
    viewer->showContext("", 0, false);
    list.clearSelection();
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_F1);
    settle();
    EXPECT_EQ(viewer->context(), 0x20082u);
    EXPECT_EQ(viewer->section(), "Compiling");
}

TEST_F(Help, FOneAsksForTheFinderOrForTheHelpOfTheMenuEntryUnderTheMouse)
{
    for (const char* name : {"first", "second"})
        open(addSource(name, ""));

    QApplication::setActiveWindow(frame.get());
    QTest::keyClick(frame.get(), Qt::Key_F1);
    ASSERT_NE(HelpViewer::current(), nullptr);
    HelpViewer& viewer = *HelpViewer::current();
    EXPECT_EQ(viewer.context(), 0u);
    EXPECT_TRUE(viewer.page().isEmpty());

    // The recent entries share the help of the first; help mode's own entry has none. The message list, which answers
    // F1 itself, keeps the focus while a menu is open.
    frame->outputBar().messageList().setFocus();
    const struct {
        QString popup;
        QString entry;
        uint32_t context;
    } cases[] = {
        {"&File", "&Save", 0x10000 + command::kFileSave},
        {"&Help", "&What's This?", 0x10000 + command::kFileSave},
    };
    for (const auto& [popup, entry, context] : cases) {
        QMenu& menu = hoverEntry(*frame, popup, entry);
        QTest::keyClick(&menu, Qt::Key_F1);
        settle();
        EXPECT_FALSE(menu.isVisible());
        EXPECT_EQ(viewer.context(), context) << entry.toStdString();
    }
    QMenu& file = hoverEntry(*frame, "&File", "Recen&t");
    QMenu* recent = frame->findChild<QMenu*>(QStringLiteral("RecentMenu"));
    ASSERT_NE(recent, nullptr);
    QTest::keyClick(&file, Qt::Key_Right);
    ASSERT_GE(recent->actions().size(), 2);
    QTest::mouseMove(recent, recent->actionGeometry(recent->actions()[1]).center());
    QTest::keyClick(recent, Qt::Key_F1);
    EXPECT_EQ(viewer.context(), 0x10000u + command::kFirstRecentObject);

    // Contexts of the system commands become help mode's own, which shows nothing.
    viewer.showContext("", 0x20082, false);
    EXPECT_TRUE(frame->OnCommandHelp(0, 0x1EF00));
    EXPECT_EQ(viewer.context(), 0x20082u);
}

TEST_F(Help, FOneInADialogShowsWhatItsHelpButtonShows)
{
    openSource(kUndeclared);
    frame->ShowHelpTopic("testing online");
    HelpViewer& viewer = *HelpViewer::current();
    ASSERT_TRUE(run(command::kFindReplace));
    QWidget* find = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "FindReplace" && window->isVisible())
            find = window;
    ASSERT_NE(find, nullptr);
    QApplication::setActiveWindow(find);
    QTest::keyClick(find->focusWidget() ? find->focusWidget() : find, Qt::Key_F1);
    EXPECT_EQ(viewer.page(), "using_the_workbench.md");
    EXPECT_EQ(viewer.section(), "Find, Replace and Go To Line");
    // The part about the dialog stands at the top of what the window shows, not two screens below it.
    settle();
    const QTextBlock top = viewer.browser().cursorForPosition(QPoint(4, 4)).block();
    EXPECT_EQ(top.text().toStdString(), "Find, Replace and Go To Line");
    shoot(viewer, "help_find_replace");
    find->close();
}

// The preview stays open after File > Print Preview has ended, and its Print runs no command: F1 in it and in the print
// dialog that its Ctrl+P opens shows the part on printing, at the top of the help, not the contents.
TEST_F(Help, FOneInThePreviewAndInItsPrintDialogShowsThePartOnPrinting)
{
    openSource(kUndeclared);
    ASSERT_TRUE(run(command::kPrintPreview));
    settle();
    auto* preview = frame->findChild<QDialog*>("PrintPreview");
    ASSERT_NE(preview, nullptr);
    QApplication::setActiveWindow(preview);
    settle();
    const auto topOfHelp = [] {
        HelpViewer* viewer = HelpViewer::current();
        if (!viewer || !viewer->isVisible())
            return std::string("no help");
        return viewer->browser().cursorForPosition(QPoint(4, 4)).block().text().toStdString();
    };
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    settle();
    EXPECT_EQ(topOfHelp(), "Printing") << "F1 in the preview";

    frame->ShowHelpTopic("testing online");
    QApplication::setActiveWindow(preview);
    settle();
    std::string shownFromDialog = "no print dialog";
    QTimer::singleShot(0, preview, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F1);
        settle();
        shownFromDialog = topOfHelp();
        shoot(*HelpViewer::current(), "help_from_the_previews_print_dialog");
        dialog->reject();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    settle();
    EXPECT_EQ(shownFromDialog, "Printing") << "F1 in the print dialog of the preview";
    preview->close();
}

// A dialog without a Help button shows on F1 the part of a page that tells of it: its own, or that of the command that
// opened it; a dialog that no command opened shows the contents.
TEST_F(Help, FOneInADialogWithoutAHelpButtonShowsThePartThatTellsOfIt)
{
    openSource(kUndeclared);
    frame->ShowHelpTopic("testing online");
    HelpViewer& viewer = *HelpViewer::current();
    const struct {
        CommandId command;
        int page;
        const char* section;
        const char* caption = nullptr;
    } cases[] = {
        {command::kGoToLine, 0, "Find, Replace and Go To Line"},
        {command::kFileNew, 0, "Sources"},
        {command::kObjectProperties, 0, "Sources"},
        {command::kInsertCall, 0, "Inserting templates and block calls", "Insert Block Call"},
        {command::kCpuStatus, 0, "CPU Status, Operating Mode, Module Information and Time of Day",
         "CPU Status - Controller CPU of Plant"},
        {command::kModuleState, 0, "CPU Status, Operating Mode, Module Information and Time of Day",
         "Module Information - Controller CPU of Plant"},
        {command::kCpuMode, 0, "CPU Status, Operating Mode, Module Information and Time of Day",
         "Operating Mode - Controller CPU of Plant"},
        {command::kCpuClock, 0, "CPU Status, Operating Mode, Module Information and Time of Day",
         "Time of Day - Controller CPU of Plant"},
        {command::kCpuReset, 0, "Downloading and the controller"},
        {command::kEditCpu, 0, "Edit CPU and the blocks that the controller runs", "Listing of CPU"},
        {command::kOptions, 0, "Application options"},
        {command::kOptions, 2, "Editor and Colours options"},
        {command::kOptions, 3, "Editor and Colours options"},
        {command::kOptions, 4, "Printing"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << each.command << " page " << each.page);
        frame->ShowHelpTopic("testing online");
        QString page = "nothing";
        QString section;
        QString caption;
        bool answered = false;
        answerDialogs({[&](QDialog& dialog) {
            caption = dialog.windowTitle();
            if (auto* pages = dialog.findChild<QTabWidget*>())
                pages->setCurrentIndex(each.page);
            QWidget* focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
            QTest::keyClick(focus, Qt::Key_F1);
            page = viewer.page();
            section = viewer.section();
            answered = true;
            dialog.reject();
        }});
        run(each.command);
        settle();
        ASSERT_TRUE(answered) << "no dialog came";
        EXPECT_EQ(page.toStdString(), "using_the_workbench.md");
        EXPECT_EQ(section.toStdString(), each.section);
        if (each.caption) {
            EXPECT_EQ(caption.toStdString(), each.caption);
        }
    }

    frame->ShowHelpTopic("testing online");
    QDialog alone(frame.get());
    alone.show();
    QApplication::setActiveWindow(&alone);
    QTest::keyClick(&alone, Qt::Key_F1);
    EXPECT_EQ(viewer.page(), "");
    EXPECT_TRUE(viewer.browser().toPlainText().startsWith("Contents"));
}

// The colour chooser that the Colours page opens is explained by the part on that page, not by the one that Options
// as a command has.
TEST_F(Help, FOneInTheColourChooserShowsThePartOnColours)
{
    openSource(kUndeclared);
    frame->ShowHelpTopic("testing online");
    QString section;
    bool chose = false;
    answerDialogs({[&](QDialog& dialog) {
        dialog.findChild<QTabWidget*>()->setCurrentIndex(3);
        QPushButton* colour = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "C&olour..." && button->isVisible())
                colour = button;
        ASSERT_NE(colour, nullptr);
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            QTest::keyClick(chooser->focusWidget() ? chooser->focusWidget() : chooser, Qt::Key_F1);
            section = HelpViewer::current()->section();
            chose = true;
            chooser->reject();
        });
        colour->click();
        dialog.reject();
    }});
    run(command::kOptions);
    settle();
    ASSERT_TRUE(chose);
    EXPECT_EQ(section.toStdString(), "Editor and Colours options");
}

// The question whether to save a changed source is explained by the help on closing, whichever way the window goes:
// none of these commands has a dialog of its own, and the close button runs no command at all.
TEST_F(Help, FOneAtTheSaveQuestionShowsThePartOnClosingAndSaving)
{
    CMrvQuelleDoc& document = openSource(kUndeclared);
    frame->ShowHelpTopic("testing online");
    HelpViewer& viewer = *HelpViewer::current();
    const struct {
        const char* way;
        std::function<void()> close;
    } ways[] = {
        {"File > Close", [this] { run(command::kFileClose); }},
        {"Close All", [this] { run(command::kCloseAll); }},
        {"Exit", [this] { run(command::kExit); }},
        {"the close button", [this] { frame->mdiArea().subWindowList().front()->close(); }},
    };
    for (const auto& each : ways) {
        SCOPED_TRACE(each.way);
        QTest::keyClick(giveTheKeysTo(document), Qt::Key_Space);
        settle();
        ASSERT_TRUE(document.IsModified());
        frame->ShowHelpTopic("testing online");
        QString question;
        answerDialogs({[&](QDialog& dialog) {
            question = dialog.findChild<QLabel*>("qt_msgbox_label")->text();
            QWidget* focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
            QTest::keyClick(focus, Qt::Key_F1);
            dialog.reject();
        }});
        each.close();
        settle();
        EXPECT_EQ(question.toStdString(), "Save the changes to main?");
        EXPECT_EQ(viewer.page().toStdString(), "using_the_workbench.md");
        EXPECT_EQ(viewer.section().toStdString(), "Closing and saving");
        ASSERT_EQ(frame->mdiArea().subWindowList().size(), 1) << "Cancel keeps the window";
    }
}

// The Application page's switch that overwrites blocks without asking holds for a download's code blocks, while a
// running machine's data block is still asked about: F1 on the page says so in the part that it shows.
TEST_F(Help, FOneOnTheApplicationPageSaysThatADownloadStillAsksAboutARunningDataBlock)
{
    openSource(kUndeclared);
    QString shown;
    answerDialogs({[&](QDialog& dialog) {
        dialog.findChild<QTabWidget*>()->setCurrentIndex(0);
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_F1);
        shown = HelpViewer::current()->browser().toPlainText();
        dialog.reject();
    }});
    run(command::kOptions);
    settle();
    const qsizetype section = shown.indexOf("Compiling");
    const qsizetype told = shown.indexOf("is still asked about before it takes its start values again");
    ASSERT_GE(section, 0);
    EXPECT_GT(told, section) << shown.toStdString();
    EXPECT_LT(told, shown.indexOf("Downloading and the controller", section)) << "said in the part that F1 shows";
}

// A tool button's command is tracked only in an open menu: after the pointer has passed over the button, in help mode
// or not, F1 in the text shows the contents each time, not that command's page.
TEST_F(Help, FOneInTheTextAfterThePointerPassedAToolButtonShowsTheContentsEachTime)
{
    CRaVizControl& editor = editorOf(openSource(kUndeclared));
    frame->show();
    QToolButton* download = nullptr;
    for (QToolButton* button : frame->findChildren<QToolButton*>())
        if (button->defaultAction() && button->defaultAction()->data().toInt() == command::kDownload)
            download = button;
    ASSERT_NE(download, nullptr);
    QApplication::setActiveWindow(frame.get());
    QTest::keyClick(frame.get(), Qt::Key_F1, Qt::ShiftModifier);
    QTest::mouseMove(download, download->rect().center());
    QTest::mouseClick(download, Qt::LeftButton, {}, download->rect().center());
    settle();
    HelpViewer* viewer = HelpViewer::current();
    ASSERT_TRUE(viewer && viewer->isVisible());
    ASSERT_EQ(viewer->section(), "Downloading and the controller");

    for (int time = 0; time < 2; ++time) {
        QTest::keyClick(viewer, Qt::Key_Escape);
        settle();
        ASSERT_FALSE(viewer->isVisible());
        QApplication::setActiveWindow(frame.get());
        QTest::mouseMove(download, download->rect().center());
        QTest::mouseMove(&editor, editor.rect().center());
        QTest::mouseClick(&editor, Qt::LeftButton, {}, editor.rect().center());
        QTest::keyClick(&editor, Qt::Key_F1);
        settle();
        ASSERT_TRUE(viewer->isVisible()) << time;
        EXPECT_TRUE(viewer->page().isEmpty()) << time << " " << viewer->section().toStdString();
    }
}

TEST_F(Help, ACommandShowsItsTopicFromItsMenuEntryAndFromItsToolButtonInHelpMode)
{
    openSource(kUndeclared);
    QApplication::setActiveWindow(frame.get());
    const struct {
        QString entry;
        QString page;
        QString section;
    } cases[] = {
        {"Co&mpile", "using_the_workbench.md", "Compiling"},
        {"&Print", "using_the_workbench.md", "Printing"},
        {"&Close", "using_the_workbench.md", "Closing and saving"},
    };
    for (const auto& [entry, page, section] : cases) {
        QMenu& file = hoverEntry(*frame, "&File", entry);
        QTest::keyClick(&file, Qt::Key_F1);
        settle();
        ASSERT_NE(HelpViewer::current(), nullptr);
        EXPECT_EQ(HelpViewer::current()->page(), page) << entry.toStdString();
        EXPECT_EQ(HelpViewer::current()->section(), section) << entry.toStdString();
    }
    // Each command that a page tells of has the part that tells of it, in the other menus too.
    const struct {
        QString menu;
        QString entry;
        QString page;
        QString section;
    } others[] = {
        {"&Insert", "Block C&all...", "using_the_workbench.md", "Inserting templates and block calls"},
        {"&PLC", "Module &Information...", "using_the_workbench.md",
         "CPU Status, Operating Mode, Module Information and Time of Day"},
        {"&PLC", "&Time of Day...", "using_the_workbench.md",
         "CPU Status, Operating Mode, Module Information and Time of Day"},
        {"&Debug", "S&ymbolic Operands", "testing_online.md", "Monitoring"},
        {"&Debug", "Delete &All Breakpoints", "testing_online.md", "Breakpoints"},
        // An entry that opens a submenu, as its first command.
        {"&Edit", "&Bookmarks", "using_the_workbench.md", "Find, Replace and Go To Line"},
        {"&Insert", "Block &Template", "using_the_workbench.md", "Inserting templates and block calls"},
        {"&Insert", "C&ontrol Statement", "using_the_workbench.md", "Inserting templates and block calls"},
        {"&Debug", "&Test Environment", "testing_online.md", "Call Environment and Test Environment"},
        {"&Debug", "Call En&vironment...", "testing_online.md", "Call Environment and Test Environment"},
        {"&View", "&Reference Data", "using_the_workbench.md", "Compiling"},
        {"&View", "Reference &Filter...", "using_the_workbench.md", "Compiling"},
    };
    for (const auto& [menu, entry, page, section] : others) {
        QMenu& opened = hoverEntry(*frame, menu, entry);
        QTest::keyClick(&opened, Qt::Key_F1);
        settle();
        ASSERT_NE(HelpViewer::current(), nullptr);
        EXPECT_EQ(HelpViewer::current()->page(), page) << entry.toStdString();
        EXPECT_EQ(HelpViewer::current()->section(), section) << entry.toStdString();
    }
    shoot(*HelpViewer::current(), "help_menu_entry");

    QToolButton* compile = nullptr;
    for (QToolButton* button : frame->findChildren<QToolButton*>())
        if (button->defaultAction() && button->defaultAction()->data().toInt() == command::kCompile)
            compile = button;
    ASSERT_NE(compile, nullptr);
    HelpViewer::current()->showContents();
    QApplication::setActiveWindow(frame.get());
    QTest::keyClick(frame.get(), Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    QTest::mouseClick(compile, Qt::LeftButton, {}, compile->rect().center());
    settle();
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_EQ(HelpViewer::current()->context(), 0x10000u + command::kCompile);
    EXPECT_EQ(HelpViewer::current()->section(), "Compiling");
}

TEST_F(Help, AMessageShowsAsReportedFromTheHelpFileOfItsServiceWhichIsRestoredAfterwards)
{
    installHelpFiles();
    restart();
    const std::string programHelp = theApp.state.helpFilePath;
    EXPECT_EQ(programHelp, "/opt/tarvo/MRV/mrvhelpB.hlp");
    EXPECT_EQ(theApp.state.errorHelpPath, "/opt/tarvo/bin/mrverrB.hlp");

    openSource(kUndeclared);
    ASSERT_TRUE(run(command::kCompile));
    CToolError& list = frame->outputBar().messageList();
    const int errorRow = messageRowOfLine(3);
    ASSERT_GE(errorRow, 0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(errorRow)).center());
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_F1);
    HelpViewer* viewer = HelpViewer::current();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->helpFile(), theApp.state.errorHelpPath);
    EXPECT_EQ(viewer->page(), "4448");
    EXPECT_EQ(theApp.state.helpFilePath, programHelp);

    // The message as it was reported, and what the page of messages says of its group.
    const QString shown = viewer->browser().toPlainText();
    shoot(*viewer, "help_message");
    EXPECT_TRUE(shown.contains("Error 4448")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("'rate' is not declared")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("Line 3")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("The source")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("These come with the line and column where the compiler found the fault"))
        << shown.toStdString();
    // Only the message as the person saw it: no wording with places to fill in.
    EXPECT_FALSE(shown.contains("{1}")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("In every case")) << shown.toStdString();

    // A second selection keeps the path from before the first; a service that the suite lacks changes nothing.
    ASSERT_TRUE(frame->SelectHelpFile(kOwnMessage));
    ASSERT_TRUE(frame->SelectHelpFile(0));
    EXPECT_FALSE(frame->SelectHelpFile(0x00020001));
    EXPECT_EQ(theApp.state.helpFilePath, theApp.state.errorHelpPath);
    // A prompt's context shows nothing and leaves the selection; the next help that shows restores it.
    frame->WinHelp(0x30005, HelpCommand::Context);
    EXPECT_EQ(theApp.state.helpFilePath, theApp.state.errorHelpPath);
    QApplication::setActiveWindow(frame.get());
    QTest::keyClick(frame.get(), Qt::Key_F1, Qt::ShiftModifier);
    QTest::mouseClick(frame->statusBar(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(viewer->context(), kProgramContext);
    EXPECT_EQ(viewer->helpFile(), theApp.state.errorHelpPath);
    EXPECT_EQ(theApp.state.helpFilePath, programHelp);
    // F1 in the list is the list's own; elsewhere it asks the program's help.
    frame->mdiArea().setFocus();
    QTest::keyClick(frame.get(), Qt::Key_F1);
    EXPECT_EQ(viewer->helpFile(), programHelp);
}

// A misspelt block word leaves the text outside every block: the output's line names the words that begin a block,
// and F1 on it tells what to check.
TEST_F(Help, AMisspeltBlockWordIsToldWithTheWordsThatBeginABlock)
{
    openSource("ORGANISATION_BLOCK OB1\nBEGIN\n    MW0 := 16#0001;\nEND_ORGANISATION_BLOCK\n");
    ASSERT_TRUE(run(command::kCompile));
    settle();
    CToolError& list = frame->outputBar().messageList();
    const int row = messageRowOfLine(1);
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.item(row)->text().toStdString(),
              "Line 1, column 1: the text from here to line 5 belongs to no block; a block begins with "
              "ORGANIZATION_BLOCK, FUNCTION_BLOCK, PROGRAM, FUNCTION, DATA_BLOCK or TYPE");
    list.setFocus();
    list.setCurrentItem(list.item(row));
    QTest::keyClick(&list, Qt::Key_F1);
    settle();
    HelpViewer* viewer = HelpViewer::current();
    ASSERT_TRUE(viewer && viewer->isVisible());
    EXPECT_EQ(viewer->page(), "8197");
    for (const char* told :
         {"ORGANIZATION_BLOCK is written with a Z", "PROGRAM to END_PROGRAM", "comments and compiler options"})
        EXPECT_TRUE(viewer->browser().toPlainText().contains(told)) << told << "\n"
                                                                    << viewer->browser().toPlainText().toStdString();
}

// A trainee's first wrong arithmetic and wrong calls: each line of the output names its cause (the two types, an output
// of a function block given in its call, a block that is nowhere), and F1 on it tells what to write.
TEST_F(Help, WrongOperandsAndCallsAreToldWithTheirCauseAndWhatToWrite)
{
    openSource("FUNCTION_BLOCK FB1\nVAR_INPUT ein : BOOL; END_VAR\nVAR_OUTPUT aus : BOOL; END_VAR\nBEGIN\n"
               "    aus := ein;\nEND_FUNCTION_BLOCK\n"                     // 1-6
               "DATA_BLOCK DB1 FB1\nBEGIN\nEND_DATA_BLOCK\n"               // 7-9
               "FUNCTION FC20 : VOID\nVAR_TEMP x : BOOL; END_VAR\nBEGIN\n" // 10-12
               "    MW2 := MW2 + 1;\n"                                     // 13
               "    FB1.DB1(ein := TRUE, aus := x);\n"                     // 14
               "    x := FC99(a := 1);\n"                                  // 15
               "    x := DB10.werte[1];\n"                                 // 16
               "    L\xFC"
               "fter := TRUE;\n"                                    // 17
               "    MW4 := INT_TO_WORD(MAX(IN1 := 1, IN2 := 2));\n" // 18
               "    MW6 := 7 MOD;\n"                                // 19
               "END_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    settle();
    CToolError& list = frame->outputBar().messageList();
    struct Told {
        int line;
        const char* message;
        const char* page;
        const char* advice;
    };
    for (const Told& told : {
             Told{13,
                  "Line 13, column 16: the operator cannot be applied: it takes no operands of these types (WORD and "
                  "a number)",
                  "4471", "MW2 := INT_TO_WORD(WORD_TO_INT(MW2) + 1);"},
             Told{14,
                  "Line 14, column 33: the value cannot be assigned: an output of a function block is not given in "
                  "the call but read from its instance after it, as DB1.aus",
                  "4499", "x := DB1.aus;"},
             Told{15,
                  "Line 15, column 10: the block 'FC99' cannot be called: neither the program nor its libraries "
                  "hold it; write it, or compile its source, before the blocks that call it",
                  "4201", "write the called block above the blocks that call it"},
             // A data block that the compile cannot reach, a name with a letter beyond A to Z, a function that its
             // parameters give no type, an operand missing: told by their cause alone.
             Told{16, nullptr, "4473", "Its own compile may have failed"},
             Told{17, nullptr, "4372", "is written in double quotes"},
             Told{18, nullptr, "4504", "MAX(IN1 := INT#1, IN2 := 2)"},
             Told{19, nullptr, "4397", "7 MOD; lacks the right operand of MOD"},
         }) {
        const int row = messageRowOfLine(told.line);
        ASSERT_GE(row, 0) << told.line;
        if (told.message) {
            EXPECT_EQ(list.item(row)->text().toStdString(), told.message);
        }
        pressFOneOn(list, *list.item(row));
        settle();
        HelpViewer* viewer = HelpViewer::current();
        ASSERT_TRUE(viewer && viewer->isVisible());
        EXPECT_EQ(viewer->page(), told.page);
        EXPECT_TRUE(viewer->browser().toPlainText().contains(QString::fromLatin1(told.advice)))
            << told.page << ": " << viewer->browser().toPlainText().toStdString();
    }
}

// The program names the library's LEN by a symbol of its own: the call is told that the block is not copied for the
// clash of the two symbols, not that nobody holds it, and F1 on it tells what to do with the symbol.
TEST_F(Help, ALibraryBlockThatASymbolOfTheProgramKeepsOutIsToldWithBothSymbols)
{
    project.addSymbol("MyLen", "FC1041");
    openSource("ORGANIZATION_BLOCK OB1\nVAR_TEMP n : INT; END_VAR\nBEGIN\n    n := MyLen(IN := 'abc');\n"
               "END_ORGANIZATION_BLOCK\n");
    ASSERT_TRUE(run(command::kCompile));
    settle();
    CToolError& list = frame->outputBar().messageList();
    const int row = messageRowOfLine(4);
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.item(row)->text().toStdString(),
              "Line 4, column 10: the block 'MyLen' cannot be called: the library's FC1041 cannot be copied into the "
              "program, as its symbol \"LEN\" clashes with the program's \"MyLen\" for FC1041; rename the program's "
              "symbol to \"LEN\", or delete it");
    pressFOneOn(list, *list.item(row));
    settle();
    HelpViewer* viewer = HelpViewer::current();
    ASSERT_TRUE(viewer && viewer->isVisible());
    EXPECT_EQ(viewer->page(), "4201");
    EXPECT_TRUE(viewer->browser().toPlainText().contains("rename or delete the program's symbol"))
        << viewer->browser().toPlainText().toStdString();
}

// The program's table holds two names that differ only in an umlaut's case, as tables took them before such a letter
// matched its other case; the source writes a third case of them. The output bar tells the name by both spellings
// and that one is to be written as it stands, not that the table lacks it.
TEST_F(Help, ANameInAThirdCaseOfTwoStoredSpellingsIsToldByBoth)
{
    project.addSymbol("\xD6lp\xFCmpe", "FB5"); // Ölpümpe
    project.addSymbolInAnotherCase("\xD6LP\xDCMPE", "FB6");
    project.save();
    openSource("FUNCTION_BLOCK FB5\nBEGIN\n    ;\nEND_FUNCTION_BLOCK\nORGANIZATION_BLOCK OB1\nBEGIN\n"
               "    \"\xF6lp\xDCmpe\".DB1();\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_TRUE(run(command::kCompile));
    settle();
    CToolError& list = frame->outputBar().messageList();
    const int row = messageRowOfLine(7);
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.item(row)->text(),
              QString::fromLatin1("Line 7, column 5: the symbol \"\xF6lp\xDCmpe\" is not in the symbol table as it "
                                  "is written, and in other cases of its letters it is the name of 2 symbols, "
                                  "\"\xD6lp\xFCmpe\" for FB5 and \"\xD6LP\xDCMPE\" for FB6; write the one that is "
                                  "meant exactly as it is spelt there"));
    shoot(*frame, "third_case_of_two_symbols");
}

// A header that names a third case of the two stored spellings gets no number: the output bar names both, and with
// automatic symbols on the table gets no third spelling beside them.
TEST_F(Help, AHeaderInAThirdCaseOfTwoStoredSpellingsIsToldByBoth)
{
    theSettings.SetAutoSymbol(true);
    project.addSymbol("\xD6lp\xFCmpe", "FB5"); // Ölpümpe
    project.addSymbolInAnotherCase("\xD6LP\xDCMPE", "FB6");
    project.save();
    openSource("FUNCTION_BLOCK \"\xF6lp\xDCmpe\"\nBEGIN\n    ;\nEND_FUNCTION_BLOCK\n");
    ASSERT_TRUE(run(command::kCompile));
    settle();
    CToolError& list = frame->outputBar().messageList();
    const int row = messageRowOfLine(1);
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.item(row)->text(),
              QString::fromLatin1("Line 1, column 1: the block \"\xF6lp\xDCmpe\" has no number: its symbol is not in "
                                  "the symbol table as it is written, and in other cases of its letters it is the "
                                  "name of 2 symbols, \"\xD6lp\xFCmpe\" for FB5 and \"\xD6LP\xDCMPE\" for FB6; write "
                                  "the one that is meant exactly as it is spelt there"));
    EXPECT_EQ(objapi::namesakesOfSymbol(project.symbols, "\xF6lp\xDCmpe").size(), 2U);
    shoot(*frame, "header_in_third_case_of_two_symbols");
}

// The message of a block without a number ends as the place that reports it finds fit; its page gives the way on for
// every case, both spellings of a name that the table holds twice among them.
TEST_F(Help, ThePageOfABlockWithoutANumberTellsTheWayOn)
{
    ASSERT_TRUE(run(command::kHelpContents));
    HelpViewer& viewer = *HelpViewer::current();
    viewer.showMessage(8194);
    settle();
    const QString page = viewer.browser().toPlainText();
    EXPECT_TRUE(page.contains("Write the number, or enter the name into the symbol table.")) << page.toStdString();
    EXPECT_TRUE(page.contains("write one of them exactly as it is spelt there")) << page.toStdString();
    // The line under the wording names the dots as the page draws them.
    EXPECT_TRUE(page.contains(QStringLiteral("in the places of the dots (\u2026)."))) << page.toStdString();
    shoot(viewer, "help_block_without_a_number");
}

/// The link of the shown page whose text begins with these words; empty when there is none.
QUrl linkStartingWith(const QTextBrowser& browser, const QString& words)
{
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isAnchor() && fragment.fragment().text().startsWith(words))
                return QUrl(format.anchorHref());
        }
    }
    return {};
}

/// The index's lines of the finder page: those between its heading and the heading of the pages that hold the words.
QStringList indexLines(const QTextBrowser& browser)
{
    QStringList lines = browser.toPlainText().split(u'\n', Qt::SkipEmptyParts);
    const qsizetype pagesHeading = lines.indexOf(QRegularExpression("Pages that hold .*"));
    return lines.mid(1, pagesHeading < 0 ? -1 : pagesHeading - 1);
}

// Help Topics shows the contents, then the finder takes the keys: a word typed lists the headings that hold it, in
// alphabetical order, and the pages that hold it; Enter opens the first at its heading, and Back returns to the list.
TEST_F(Help, TheFinderListsTheHeadingsAndPagesThatHoldAWord)
{
    ASSERT_TRUE(run(command::kHelpContents));
    settle();
    HelpViewer& viewer = *HelpViewer::current();
    EXPECT_TRUE(viewer.page().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), &viewer.finder());

    QTest::keyClicks(&viewer.finder(), "go to");
    settle();
    const QString shown = viewer.browser().toPlainText();
    EXPECT_EQ(indexLines(viewer.browser()), QStringList({"Find, Replace and Go To Line (Working in the workbench)"}))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains("Pages that hold \"go to\"")) << shown.toStdString();
    EXPECT_FALSE(linkStartingWith(viewer.browser(), "Testing a block online: ").isEmpty()) << shown.toStdString();
    shoot(viewer, "help_finder");

    QTest::keyClick(&viewer.finder(), Qt::Key_Return);
    settle();
    EXPECT_EQ(viewer.page(), "using_the_workbench.md");
    EXPECT_EQ(viewer.section(), "Find, Replace and Go To Line");
    EXPECT_EQ(viewer.browser().textCursor().block().text(), "Find, Replace and Go To Line");
    ASSERT_TRUE(viewer.back());
    EXPECT_EQ(indexLines(viewer.browser()).size(), 1) << viewer.browser().toPlainText().toStdString();

    // A page of the list opens under the heading where it first holds the words, and marks them there.
    Q_EMIT viewer.browser().anchorClicked(linkStartingWith(viewer.browser(), "Testing a block online: "));
    EXPECT_EQ(viewer.page(), "testing_online.md");
    EXPECT_EQ(viewer.browser().textCursor().selectedText().toLower(), "go to");
    QTextBlock above = viewer.browser().textCursor().block();
    while (above.isValid() && above.blockFormat().headingLevel() == 0)
        above = above.previous();
    EXPECT_EQ(above.text(), viewer.section());

    // The whole index with no words, sorted; and words that nothing holds are said to be so.
    viewer.finder().clear();
    QTest::mouseClick(&viewer.indexButton(), Qt::LeftButton);
    const QStringList all = indexLines(viewer.browser());
    EXPECT_GT(all.size(), 30);
    QStringList sorted = all;
    std::ranges::stable_sort(
        sorted, [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(all, sorted);
    EXPECT_TRUE(all.contains("Monitoring (Testing a block online)"));
    EXPECT_EQ(all.count("Working in the workbench"), 1) << "a title once, by itself alone";

    // A page found by its title, or in the text above its first heading, is listed by that title alone; a heading
    // found within a page keeps the page's name.
    QTest::keyClicks(&viewer.finder(), "first steps");
    const QString byTitle = viewer.browser().toPlainText();
    EXPECT_EQ(indexLines(viewer.browser()), QStringList({"First steps"})) << byTitle.toStdString();
    // The pages that hold the words together come first, before those that hold each of them apart.
    EXPECT_EQ(byTitle.split(u'\n', Qt::SkipEmptyParts).mid(3, 2), QStringList({"First steps", "Using help"}))
        << byTitle.toStdString();
    shoot(viewer, "help_finder_by_title");
    Q_EMIT viewer.browser().anchorClicked(linkStartingWith(viewer.browser(), "First steps"));
    EXPECT_EQ(viewer.page(), "first_steps.md");
    viewer.finder().clear();
    QTest::keyClicks(&viewer.finder(), "qqzzy");
    EXPECT_TRUE(viewer.browser().toPlainText().contains("No heading holds these words"));
    EXPECT_TRUE(viewer.browser().toPlainText().contains("No page holds these words"));
}

// Ctrl+F in the help opens a bar that finds a word in the page shown; F3 and Shift+F3 go on from the match, round the
// end; a word that the page lacks is said to be missing; Escape closes the bar and leaves the help open.
TEST_F(Help, CtrlFFindsAWordInThePageShown)
{
    ASSERT_TRUE(run(command::kHelpContents));
    HelpViewer& viewer = *HelpViewer::current();
    Q_EMIT viewer.browser().anchorClicked(QUrl("using_the_workbench.md"));
    settle();
    EXPECT_TRUE(viewer.findBar().isHidden());
    viewer.browser().setFocus();
    QTest::keyClick(&viewer.browser(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(viewer.findBar().isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &viewer.findBar());

    QTest::keyClicks(&viewer.findBar(), "go to line");
    EXPECT_EQ(viewer.browser().textCursor().selectedText().toLower(), "go to line");
    const int first = viewer.browser().textCursor().position();
    QTest::keyClick(&viewer.findBar(), Qt::Key_F3);
    const int second = viewer.browser().textCursor().position();
    EXPECT_GT(second, first);
    QTest::keyClick(&viewer.findBar(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(viewer.browser().textCursor().position(), first);
    EXPECT_TRUE(viewer.findNote().isHidden());
    shoot(viewer, "help_find_in_page");

    QTest::keyClicks(&viewer.findBar(), "qqzzy");
    EXPECT_TRUE(viewer.findNote().isVisible());
    EXPECT_EQ(viewer.findNote().text(), "\"go to lineqqzzy\" is not in this page");
    QTest::keyClick(&viewer.findBar(), Qt::Key_Escape);
    EXPECT_TRUE(viewer.findBar().isHidden());
    EXPECT_TRUE(viewer.isVisible());

    // A page opened at a heading is searched from there on, not from its top.
    viewer.showContext("", 131231, false);
    ASSERT_EQ(viewer.section(), "Compiling");
    const int heading = viewer.browser().textCursor().position();
    QTest::keyClick(&viewer.browser(), Qt::Key_F, Qt::ControlModifier);
    viewer.findBar().clear();
    QTest::keyClicks(&viewer.findBar(), "download");
    EXPECT_GT(viewer.browser().textCursor().selectionStart(), heading);
}

// A download's line in the output window has no message number: F1 on it opens the help on downloading, which tells
// what the line's words mean, where a compile's summary keeps the help of its messages.
TEST_F(Help, FOneOnADownloadLineShowsTheHelpOnDownloading)
{
    openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    settle();
    CToolError& list = frame->outputBar().messageList();
    ASSERT_GT(list.count(), 0);
    QListWidgetItem* line = list.item(list.count() - 1);
    ASSERT_TRUE(line->text().startsWith("Downloaded FC1")) << line->text().toStdString();
    pressFOneOn(list, *line);
    settle();
    HelpViewer* viewer = HelpViewer::current();
    ASSERT_TRUE(viewer && viewer->isVisible());
    EXPECT_EQ(viewer->page(), "using_the_workbench.md");
    EXPECT_EQ(viewer->section(), "Downloading and the controller");
    shoot(*viewer, "help_on_a_download_line");
}

// The user's own cancel at the question about a stored block is counted as an error; F1 on its line says so, what the
// cancel kept and what finishes the compile, under a group text that names the cancel.
TEST_F(Help, FOneOnACancelledCompileSaysWhatTheCancelKeptAndWhatFinishesIt)
{
    openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\nFUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    settle();
    answerDialogs({[](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }});
    run(command::kCompile);
    settle();
    CToolError& list = frame->outputBar().messageList();
    // The last line of the list that holds the words.
    const auto lineHolding = [&list](const char* words) {
        QListWidgetItem* found = nullptr;
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i)->text().contains(words))
                found = list.item(i);
        return found;
    };
    QListWidgetItem* cancelled = lineHolding("You cancelled the compile at the question");
    ASSERT_NE(cancelled, nullptr);
    pressFOneOn(list, *cancelled);
    settle();
    HelpViewer* viewer = HelpViewer::current();
    ASSERT_TRUE(viewer && viewer->isVisible());
    const QString shown = viewer->browser().toPlainText();
    // The page tells of the cancel in general: the line names no block, and the question was about FC1, not another.
    EXPECT_FALSE(shown.contains(QRegularExpression("\\b(FB|FC|DB|OB)[0-9]+\\b"))) << shown.toStdString();
    for (const char* told : {"Error 8459", "You cancelled this compile at its question whether to overwrite a block",
                             "counts the cancel as an error", "compiled before it keep what their compile stored",
                             "Compile again to finish", "a compile that its user cancels"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(told))) << told << "\n" << shown.toStdString();
    shoot(*viewer, "help_on_a_cancelled_compile");
    viewer->close();

    // The line below it, of the blocks that the stop left out, leads to the guide's words on a stopped compile.
    QListWidgetItem* leftOut = lineHolding("the compile stopped before");
    ASSERT_NE(leftOut, nullptr);
    pressFOneOn(list, *leftOut);
    settle();
    viewer = HelpViewer::current();
    ASSERT_TRUE(viewer && viewer->isVisible());
    EXPECT_EQ(viewer->page(), "using_the_workbench.md");
    EXPECT_EQ(viewer->section(), "Compiling");
}

// The finder searches the pages of the messages too, by their own words, and a message's number finds its page
// before any other.
TEST_F(Help, TheFinderReachesAMessagesPageByItsWordsAndByItsNumberFirst)
{
    ASSERT_TRUE(run(command::kHelpContents));
    settle();
    HelpViewer& viewer = *HelpViewer::current();
    viewer.focusFinder();
    QTest::keyClicks(&viewer.finder(), "REAL_TO_INT");
    const QUrl conversion = linkStartingWith(viewer.browser(), "Error 4498");
    ASSERT_FALSE(conversion.isEmpty()) << viewer.browser().toPlainText().toStdString();
    Q_EMIT viewer.browser().anchorClicked(conversion);
    EXPECT_EQ(viewer.page(), "4498");
    EXPECT_EQ(viewer.browser().textCursor().selectedText(), "REAL_TO_INT");

    viewer.focusFinder();
    QTest::keyClicks(&viewer.finder(), "4504");
    EXPECT_EQ(indexLines(viewer.browser()).value(0), "Error 4504") << viewer.browser().toPlainText().toStdString();
    QTest::keyClick(&viewer.finder(), Qt::Key_Return);
    EXPECT_EQ(viewer.page(), "4504");
    EXPECT_TRUE(viewer.browser().toPlainText().startsWith("Error 4504"));
}

// A search that opens a page opens it where the words first stand below the heading, marked, and in view.
TEST_F(Help, ASearchOpensThePageAtTheWordsItFoundMarked)
{
    ASSERT_TRUE(run(command::kHelpContents));
    settle();
    HelpViewer& viewer = *HelpViewer::current();
    viewer.resize(640, 520);
    QTest::keyClicks(&viewer.finder(), "start value");
    QTest::keyClick(&viewer.finder(), Qt::Key_Return);
    settle();
    ASSERT_FALSE(viewer.page().isEmpty());
    const QTextCursor marked = viewer.browser().textCursor();
    EXPECT_EQ(marked.selectedText().toLower(), "start value") << viewer.page().toStdString();
    QTextCursor heading(viewer.browser().document());
    for (QTextBlock block = viewer.browser().document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() > 0 && block.text() == viewer.section())
            heading = QTextCursor(block);
    }
    EXPECT_GE(marked.selectionStart(), heading.position()) << viewer.section().toStdString();
    EXPECT_TRUE(viewer.browser().viewport()->rect().contains(viewer.browser().cursorRect()));
    shoot(viewer, "help_search_marked");
}

// Several words find the parts that hold each of them, wherever they stand there, and the page opens at the first.
TEST_F(Help, ASearchOfSeveralWordsFindsThePartsThatHoldThemAll)
{
    ASSERT_TRUE(run(command::kHelpContents));
    settle();
    HelpViewer& viewer = *HelpViewer::current();
    QTest::keyClicks(&viewer.finder(), "breakpoint condition");
    settle();
    const QString shown = viewer.browser().toPlainText();
    EXPECT_FALSE(shown.contains("No page holds these words")) << shown.toStdString();
    const QUrl breakpoints = linkStartingWith(viewer.browser(), "Testing a block online: ");
    ASSERT_FALSE(breakpoints.isEmpty()) << shown.toStdString();
    Q_EMIT viewer.browser().anchorClicked(breakpoints);
    EXPECT_EQ(viewer.page(), "testing_online.md");
    EXPECT_EQ(viewer.browser().textCursor().selectedText().toLower(), "breakpoint");

    viewer.finder().clear();
    QTest::keyClicks(&viewer.finder(), "breakpoint zzqx");
    settle();
    EXPECT_TRUE(viewer.browser().toPlainText().contains("No page holds these words")) << "each word must be there";
}

// In the help that F1 in the text opens, letters typed go into the finder, which lists what holds them; and F1 on a
// message then opens its page with an empty finder, not with the words of that search.
TEST_F(Help, LettersTypedInTheHelpGoIntoTheFinderAndFOneStartsAMessagesPageWithAnEmptyFinder)
{
    CRaVizControl& editor = editorOf(openSource(kUndeclared));
    ASSERT_TRUE(run(command::kCompile));
    settle();
    frame->show();
    QApplication::setActiveWindow(frame.get());
    QTest::mouseClick(&editor, Qt::LeftButton, {}, editor.rect().center());
    QTest::keyClick(&editor, Qt::Key_F1);
    settle();
    HelpViewer* viewer = HelpViewer::current();
    ASSERT_TRUE(viewer && viewer->isVisible());
    ASSERT_TRUE(viewer->page().isEmpty());
    QWidget* typedInto = QApplication::focusWidget();
    ASSERT_TRUE(typedInto && (typedInto == viewer || viewer->isAncestorOf(typedInto)));
    // Each key goes where the keys are, as a person's do.
    for (const char letter : std::string_view("flag"))
        QTest::keyClick(QApplication::focusWidget(), letter);
    EXPECT_EQ(viewer->finder().text(), "flag");
    EXPECT_EQ(QApplication::focusWidget(), &viewer->finder());
    EXPECT_TRUE(viewer->browser().toPlainText().contains("Pages that hold \"flag\""))
        << viewer->browser().toPlainText().toStdString();
    EXPECT_EQ(host::fromWide(editor.GetText()).find("flag"), std::string::npos);
    shoot(*viewer, "help_typed_into_finder");

    viewer->focusFinder();
    QTest::keyClicks(&viewer->finder(), "OK flag");
    CToolError& list = frame->outputBar().messageList();
    const int row = messageRowOfLine(3);
    ASSERT_GE(row, 0);
    pressFOneOn(list, *list.item(row));
    settle();
    EXPECT_EQ(viewer->page(), "4448");
    EXPECT_EQ(viewer->finder().text(), "");
}

} // namespace
} // namespace test
