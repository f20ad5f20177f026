// The output bar's message list as the person sees it: its scrolling, the view it keeps, its colours and fonts.
#include "window_fixture.h"

#include "controls/editor/control.h"
#include "host/code_page.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/log_font.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/compile/message_list.h"
#include "workbench/source/document/document.h"
#include "workbench/source/ui/source_view.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <sstream>
#include <tuple>

using namespace workbench;

namespace test {
namespace {

// A warning on line 4 and an error on line 5 of one block.
constexpr std::string_view kWarnedAndWrong = "FUNCTION FC1 : VOID\n"
                                             "VAR i : INT; END_VAR\n"
                                             "BEGIN\n"
                                             "    FOR i := 5 TO 1 DO END_FOR;\n"
                                             "    speed := 1;\n"
                                             "END_FUNCTION\n";

// Functions FC1 to FC`count`, four lines each, with an undeclared name on their third.
std::string blocksWithAnError(int count)
{
    std::string text;
    for (int block = 1; block <= count; ++block)
        text += "FUNCTION FC" + std::to_string(block) + " : VOID\nBEGIN\n    speed := 1;\nEND_FUNCTION\n";
    return text;
}

// Line `number` of `text`, counted from 1.
std::string lineOf(const std::string& text, int number)
{
    std::istringstream lines(text);
    std::string line;
    for (int read = 0; read < number && std::getline(lines, line); ++read) {
    }
    return line;
}

class OutputBarTest : public WindowTest {
protected:
    OutputBarTest()
    {
        // Higher than it first comes: the cases need several lines, and room below the last.
        constexpr int kRoomyBar = 250;
        frame->resizeDocks({&frame->outputBar()}, {kRoomyBar}, Qt::Vertical);
        settle();
    }

    CToolError& list() const { return frame->outputBar().messageList(); }

    /// Compiles `text` in a new source, its errors listed first or by their places, and settles the list.
    CMrvQuelleDoc& compiledListing(std::string_view text, bool errorsFirst)
    {
        theSettings.SetErrBeforeWarnings(errorsFirst);
        CMrvQuelleDoc& document = openSource(text);
        EXPECT_TRUE(run(command::kCompile));
        settle();
        return document;
    }

    /// The compiler's errors and warnings at their places, top down.
    std::string messageKinds() const
    {
        std::string kinds;
        for (int row = 0; row < list().count(); ++row) {
            const CErrEntry& entry = *list().entryAt(row);
            const MessageKind kind = entry.GetKind();
            if (entry.GetEntryClass() == EntryClass::CompilerMessage && entry.GetLine() > 0 &&
                (kind == MessageKind::Error || kind == MessageKind::Warning))
                kinds += kind == MessageKind::Error ? 'E' : 'W';
        }
        return kinds;
    }
};

TEST_F(OutputBarTest, TheScrollRangeGrowsWithTheWidestEntryAndNeverShrinks)
{
    CMrvQuelleDoc& document = openSource(kWarnedAndWrong);
    ASSERT_TRUE(run(command::kCompile));
    CErrList& messages = document.GetErrorList();
    const std::string wide(400, 'm');
    messages.AddSysMessage(wide, MessageKind::Error, LineSeverity::Plain);
    settle();
    const QFontMetrics metrics = list().fontMetrics();
    const int extent = metrics.horizontalAdvance(QString::fromStdString(wide)) + metrics.horizontalAdvance(u'W');
    EXPECT_EQ(list().horizontalExtent(), extent);
    EXPECT_EQ(list().horizontalScrollBar()->maximum(), extent - list().viewport()->width());
    EXPECT_GE(list().visualItemRect(list().item(list().count() - 1)).width(), extent) << "the line is not cut";

    // A compile of short lines leaves the range as it was.
    ASSERT_TRUE(run(command::kCompile));
    settle();
    EXPECT_EQ(list().horizontalExtent(), extent);
    EXPECT_EQ(list().horizontalScrollBar()->maximum(), extent - list().viewport()->width());
}

// Scrolled to the end of a long line, a compile of short lines still shows them, and the bar says where they are.
TEST_F(OutputBarTest, ARefilledListScrolledRightStillShowsItsLines)
{
    CMrvQuelleDoc& document = openSource(kWarnedAndWrong);
    ASSERT_TRUE(run(command::kCompile));
    document.GetErrorList().AddSysMessage(std::string(400, 'm'), MessageKind::Error, LineSeverity::Plain);
    settle();
    QScrollBar& bar = *list().horizontalScrollBar();
    bar.setValue(bar.maximum());
    settle();
    ASSERT_GT(bar.value(), 0);

    ASSERT_TRUE(run(command::kCompile));
    settle();
    ASSERT_GT(list().count(), 0);
    int widest = 0;
    for (int row = 0; row < list().count(); ++row)
        widest = std::max(widest, list().fontMetrics().horizontalAdvance(list().item(row)->text()));
    shoot(frame->outputBar(), "output_refilled_scrolled_right");
    EXPECT_LT(bar.value(), widest) << "every line's text lies left of the view";
    const QRect first = list().visualItemRect(list().item(0));
    EXPECT_EQ(first.left(), -bar.value()) << "the text is drawn where the bar says";
    EXPECT_GT(first.left() + list().fontMetrics().horizontalAdvance(list().item(0)->text()), 0)
        << "the first line's text is out of view";
}

TEST_F(OutputBarTest, EachSourcesListGetsBackItsSelectedAndTopLine)
{
    CMrvQuelleDoc& many = openSource(blocksWithAnError(40), "many");
    ASSERT_TRUE(run(command::kCompile));
    settle();
    ASSERT_GT(list().count(), 60);
    list().setCurrentRow(20);
    list().setTopLine(12);
    settle();

    CMrvQuelleDoc& other = openSource(kWarnedAndWrong, "other");
    ASSERT_TRUE(run(command::kCompile));
    settle();
    ASSERT_LT(list().count(), 10);
    viewOf(many).frame()->activateFrame();
    settle();
    EXPECT_EQ(list().selectedLine(), 20);
    EXPECT_EQ(list().topLine(), 12);

    // Hiding the warnings, from the list's menu, refills the list in place too.
    const CommandRouter menu([this] { return CommandRouter::Route{&list().commands()}; });
    list().setCurrentRow(25);
    settle();
    const int top = list().topLine(); // the row may have scrolled into view
    ASSERT_TRUE(menu.execute(command::kShowWarnings));
    settle();
    EXPECT_EQ(list().selectedLine(), 25);
    EXPECT_EQ(list().topLine(), top);
    ASSERT_TRUE(menu.execute(command::kShowWarnings));
    (void)other;
}

// The line that a source's list shows selected when it comes back is where Next and Previous Error go on from.
TEST_F(OutputBarTest, TheErrorsGoOnFromTheLineThatComesBackSelected)
{
    CMrvQuelleDoc& errors = openSource(blocksWithAnError(4), "errors");
    ASSERT_TRUE(run(command::kCompile));
    doubleClickMessage();
    // Each block's message without a line comes before its error on a line: the fourth press finds the second one.
    for (int press = 0; press < 4; ++press)
        ASSERT_TRUE(run(command::kNextError));
    settle();
    const int second = list().selectedLine();
    ASSERT_EQ(list().entryAt(second)->GetLine(), 7);

    openSource(kWarnedAndWrong, "other");
    ASSERT_TRUE(run(command::kCompile));
    viewOf(errors).frame()->activateFrame();
    settle();
    ASSERT_EQ(list().selectedLine(), second);
    // On to the third block's message without a line, behind its header; back over the second error to its own.
    ASSERT_TRUE(run(command::kNextError));
    settle();
    EXPECT_EQ(list().selectedLine(), second + 2) << "Next Error went back to the first error";
    ASSERT_TRUE(run(command::kPreviousError));
    ASSERT_TRUE(run(command::kPreviousError));
    settle();
    EXPECT_EQ(list().selectedLine(), second - 1);
}

TEST_F(OutputBarTest, TextInTheColourOfTheBackgroundIsDrawnLightGrey)
{
    openSource(kWarnedAndWrong);
    ASSERT_TRUE(run(command::kCompile));
    QPalette palette = list().palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    list().setPalette(palette);
    list().clearSelection();
    settle();
    const QImage shown = list().viewport()->grab().toImage();
    // Light grey, smoothed at its edges; the warning's darker grey does not count.
    int lightGrey = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor colour = shown.pixelColor(x, y);
            lightGrey += colour.red() >= 160 && colour.red() == colour.green() && colour.green() == colour.blue();
        }
    }
    EXPECT_GT(lightGrey, 50);
}

// A warning takes the palette's grey text, as the other lines take its text colour.
TEST_F(OutputBarTest, AWarningIsDrawnInThePalettesGreyText)
{
    theSettings.SetErrBeforeWarnings(false);
    openSource(kWarnedAndWrong);
    ASSERT_TRUE(run(command::kCompile));
    QPalette palette = list().palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0, 160, 0));
    list().setPalette(palette);
    list().clearSelection();
    settle();
    const int warningRow = messageRowOfLine(4);
    ASSERT_GE(warningRow, 0);
    const QRect line = list().visualItemRect(list().item(warningRow));
    const QImage shown = list().viewport()->grab().toImage();
    int green = 0;
    for (int y = line.top(); y <= line.bottom(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor colour = shown.pixelColor(x, y);
            green += colour.green() > colour.red() + 60 && colour.green() > colour.blue() + 60;
        }
    }
    EXPECT_GT(green, 20);
}

// Enter goes to the message once, as it comes up again in the list: held, it does not go again with each repeat, and
// one pressed elsewhere that comes up in the list does nothing.
TEST_F(OutputBarTest, EnterGoesToTheMessageOnceAsItComesUp)
{
    addSource("faulty", "FUNCTION FC2 : INT\nBEGIN\n    FC2 := speed;\nEND_FUNCTION\n");
    CMrvQuelleDoc& make = open(addMakeFile("faulty"));
    ASSERT_TRUE(run(command::kCompile));
    frame->activateWindow();
    list().setFocus();
    list().setCurrentRow(messageRowOfLine(3));
    settle();
    const auto send = [this](QEvent::Type type, bool repeated) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, QString(), repeated);
        QApplication::sendEvent(&list(), &key);
        settle();
    };
    send(QEvent::KeyRelease, false);
    EXPECT_EQ(frame->activeDocument(), &make) << "an Enter pressed elsewhere went";
    send(QEvent::KeyPress, false);
    for (int repeat = 0; repeat < 3; ++repeat) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    EXPECT_EQ(frame->activeDocument(), &make) << "went before the key came up";
    send(QEvent::KeyRelease, false);
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "faulty");
}

// A compiler message reads in the list as it does in the status bar once it is made current: with its line and column
// written out in front, also one whose place is in its entry only, as the code generator's are.
TEST_F(OutputBarTest, AMessageReadsInTheListAsInTheStatusBar)
{
    const struct {
        const char* name;
        std::string_view text;
        const char* kinds;
        const char* lastShown;
    } cases[] = {
        {"wrong", kWarnedAndWrong, "WEE", "Line 5, column 5: 'speed' is not declared"},
        {"cut", "FUNCTION FC1 : VOID\nVAR_TEMP s : STRING[2]; END_VAR\nBEGIN\n    s := 'abcdef';\nEND_FUNCTION\n", "WE",
         "Line 4, column 10: a string literal is longer than the STRING that it is assigned to"},
    };
    theSettings.SetErrBeforeWarnings(false);
    for (const auto& c : cases) {
        openSource(c.text, c.name);
        ASSERT_TRUE(run(command::kCompile));
        settle();
        ASSERT_EQ(messageKinds(), c.kinds);
        std::string lastShown;
        for (int row = 0; row < list().count(); ++row) {
            const CErrEntry& entry = *list().entryAt(row);
            const bool isMessage = entry.GetKind() == MessageKind::Error || entry.GetKind() == MessageKind::Warning;
            if (entry.GetEntryClass() != EntryClass::CompilerMessage || !isMessage || entry.GetLine() <= 0)
                continue;
            doubleClickMessage(row);
            settle();
            const QString shown = list().item(row)->text();
            SCOPED_TRACE(shown.toStdString());
            EXPECT_TRUE(
                shown.startsWith(QStringLiteral("Line %1, column %2: ").arg(entry.GetLine()).arg(entry.GetColumn())));
            EXPECT_EQ(shown.toStdString(), frame->statusBar()->currentMessage().toStdString());
            lastShown = shown.toStdString();
        }
        EXPECT_EQ(lastShown, c.lastShown);
    }
    shoot(*frame, "code_generator_message_with_its_place");
}

TEST_F(OutputBarTest, TheDetailPaneShowsTheWindowColour)
{
    QWidget& detail = frame->outputBar().detailPane();
    auto& tabs = *frame->outputBar().findChild<QTabWidget*>();
    tabs.setCurrentWidget(&detail);
    settle();
    const QImage shown = detail.grab().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), detail.palette().color(QPalette::Base));
    tabs.setCurrentIndex(0);
}

TEST_F(OutputBarTest, NewParametersRedoTheFontAndSortTheListAgain)
{
    compiledListing(kWarnedAndWrong, true);
    ASSERT_EQ(messageKinds(), "EEW");

    LOGFONT font = theSettings.GetEditorFont();
    font.lfHeight = -32;
    font.lfItalic = 1;
    font.lfUnderline = 1;
    theSettings.SetEditorFont(font);
    theSettings.SetErrBeforeWarnings(false);
    frame->broadcastParametersChanged();
    settle();
    EXPECT_EQ(messageKinds(), "WEE") << "by their places now";
    EXPECT_EQ(list().font().pointSize(), pointSizeOf(font));
    EXPECT_FALSE(list().font().italic());
    EXPECT_FALSE(list().font().underline());

    // The weight is the editor font's own, also one between normal and bold.
    font.lfWeight = 600;
    theSettings.SetEditorFont(font);
    frame->broadcastParametersChanged();
    EXPECT_EQ(list().font().weight(), 600);
}

// Sorted again or filtered, the list keeps the message that was selected, wherever it now stands.
TEST_F(OutputBarTest, SortingAgainKeepsTheSelectedMessage)
{
    theSettings.SetErrBeforeWarnings(true);
    openSource(kWarnedAndWrong);
    ASSERT_TRUE(run(command::kCompile));
    doubleClickMessage();
    ASSERT_TRUE(run(command::kNextError));
    settle();
    const CErrEntry* error = list().selectedEntry();
    ASSERT_NE(error, nullptr);
    ASSERT_EQ(error->GetKind(), MessageKind::Error);

    const CommandRouter menu([this] { return CommandRouter::Route{&list().commands()}; });
    ASSERT_TRUE(menu.execute(command::kErrorsBeforeWarnings));
    settle();
    ASSERT_EQ(messageKinds(), "WEE");
    EXPECT_EQ(list().selectedEntry(), error) << "another message stands selected in its row";

    // Hiding the warning above it moves the error up a row.
    ASSERT_TRUE(menu.execute(command::kShowWarnings));
    settle();
    EXPECT_EQ(list().selectedEntry(), error);
    ASSERT_TRUE(menu.execute(command::kShowWarnings));
    theSettings.SetErrBeforeWarnings(true);
}

// Warnings on lines 4 and 6 between errors on lines 5, 7 and 8.
constexpr std::string_view kErrorsAmongWarnings = "FUNCTION FC1 : VOID\n"
                                                  "VAR i : INT; END_VAR\n"
                                                  "BEGIN\n"
                                                  "    FOR i := 5 TO 1 DO i := 0; END_FOR;\n"
                                                  "    speed := 1;\n"
                                                  "    FOR i := 9 TO 2 DO i := 0; END_FOR;\n"
                                                  "    rate := 1;\n"
                                                  "    depth := 1;\n"
                                                  "END_FUNCTION\n";

// What the person sees follow the message: the one highlighted line of the list, within its view.
TEST_F(OutputBarTest, SortingAgainKeepsTheChosenLineHighlightedInView)
{
    compiledListing(kErrorsAmongWarnings, false);
    ASSERT_EQ(messageKinds(), "WEWEE");
    const int chosenRow = messageRowOfLine(7);
    ASSERT_GE(chosenRow, 0);
    const CErrEntry* chosen = list().entryAt(chosenRow);
    const QPoint at = list().visualItemRect(list().item(chosenRow)).center();
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, at);
    settle();
    list().setFocus(Qt::MouseFocusReason);

    const CommandRouter menu([this] { return CommandRouter::Route{&list().commands()}; });
    ASSERT_TRUE(menu.execute(command::kErrorsBeforeWarnings));
    settle();
    ASSERT_EQ(messageKinds(), "EEEWW");
    const QList<QListWidgetItem*> highlighted = list().selectedItems();
    ASSERT_EQ(highlighted.size(), 1);
    EXPECT_EQ(list().row(highlighted.front()), messageRowOfLine(7));
    EXPECT_EQ(list().entryAt(list().row(highlighted.front())), chosen);
    EXPECT_EQ(list().currentItem(), highlighted.front());
    EXPECT_TRUE(list().viewport()->rect().contains(list().visualItemRect(highlighted.front())));
    theSettings.SetErrBeforeWarnings(true);
}

// Hiding many warnings above the chosen error moves it far up: the list scrolls to where it went.
TEST_F(OutputBarTest, TheChosenLineStaysInViewWhenTheWarningsAboveItAreHidden)
{
    constexpr int kEach = 30;
    std::string text = "FUNCTION FC1 : VOID\nVAR i : INT; END_VAR\nBEGIN\n";
    for (int line = 0; line < kEach; ++line)
        text += "    FOR i := 5 TO 1 DO i := 0; END_FOR;\n";
    for (int line = 0; line < kEach; ++line)
        text += "    speed := 1;\n";
    text += "END_FUNCTION\n";
    compiledListing(text, false);
    constexpr int kFirstErrorLine = 4 + kEach;
    const int chosenRow = messageRowOfLine(kFirstErrorLine + 5);
    ASSERT_GE(chosenRow, 0);
    const CErrEntry* chosen = list().entryAt(chosenRow);
    list().scrollToItem(list().item(chosenRow), QAbstractItemView::PositionAtTop);
    settle();
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, list().visualItemRect(list().item(chosenRow)).center());
    settle();

    const CommandRouter menu([this] { return CommandRouter::Route{&list().commands()}; });
    ASSERT_TRUE(menu.execute(command::kShowWarnings));
    settle();
    const QList<QListWidgetItem*> highlighted = list().selectedItems();
    ASSERT_EQ(highlighted.size(), 1);
    EXPECT_EQ(list().entryAt(list().row(highlighted.front())), chosen);
    EXPECT_TRUE(list().viewport()->rect().contains(list().visualItemRect(highlighted.front())));
    ASSERT_TRUE(menu.execute(command::kShowWarnings));
    theSettings.SetErrBeforeWarnings(true);
}

// With the warnings hidden, an error still takes its place by line among the errors that the list shows.
TEST_F(OutputBarTest, HiddenWarningsLeaveTheErrorsInTheirOrder)
{
    theSettings.SetErrShowWarnings(false);
    theSettings.SetErrBeforeWarnings(false);
    CErrList& messages = openSource(kWarnedAndWrong).GetErrorList();
    messages.RemoveAll();
    // In the order of their arrival: text, kind, block, line.
    const std::tuple<const char*, MessageKind, int, int> arrivals[] = {
        {"FC1", MessageKind::BlockHeader, 1, 1}, {"e5", MessageKind::Error, 1, 5},   {"w2", MessageKind::Warning, 1, 2},
        {"e3", MessageKind::Error, 1, 3},        {"w1", MessageKind::Warning, 1, 1}, {"e4", MessageKind::Error, 1, 4},
        {"FC2", MessageKind::BlockHeader, 2, 7}, {"w9", MessageKind::Warning, 2, 9}, {"e8", MessageKind::Error, 2, 8}};
    for (const auto& [text, kind, block, line] : arrivals)
        messages.AddMessage(text, 0, kind, block, line, 1);
    settle();
    std::string shown;
    for (int row = 0; row < list().count(); ++row)
        shown += list().entryAt(row)->GetText() + " ";
    EXPECT_EQ(shown, "FC1 e3 e4 e5 FC2 e8 ");
    theSettings.SetErrShowWarnings(true);
    theSettings.SetErrBeforeWarnings(true);
}

// A double click below the last line goes to the selected message as one on the line does.
TEST_F(OutputBarTest, ADoubleClickBelowTheLastLineGoesToTheSelectedMessage)
{
    CMrvQuelleDoc& document = openSource(kWarnedAndWrong);
    ASSERT_TRUE(run(command::kCompile));
    frame->outputBar().resize(frame->outputBar().width(), 400);
    settle();
    const int errorRow = messageRowOfLine(5);
    ASSERT_GE(errorRow, 0);
    const QRect last = list().visualItemRect(list().item(list().count() - 1));
    const QPoint below(last.left() + 10, last.bottom() + 10);
    ASSERT_TRUE(list().viewport()->rect().contains(below));
    ASSERT_FALSE(list().indexAt(below).isValid());
    CRaVizControl& editor = editorOf(document);
    editor.SetCaretPos({1, 1});
    // As a person does it: the line is clicked, then the empty part below, once and then twice.
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, list().visualItemRect(list().item(errorRow)).center());
    settle();
    ASSERT_EQ(list().currentRow(), errorRow);
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, below);
    settle();
    EXPECT_TRUE(list().item(errorRow)->isSelected()) << "a click below the lines keeps the line chosen";
    EXPECT_EQ(editor.GetCaretPos().line, 1);

    QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, below);
    settle();
    EXPECT_EQ(editor.GetCaretPos().line, 5);
}

// A right click takes the focus and leaves the selection alone: the menu's Go To acts on the line chosen before.
TEST_F(OutputBarTest, ARightClickTakesTheFocusAndKeepsTheSelectedLine)
{
    CMrvQuelleDoc& document = openSource(kWarnedAndWrong);
    ASSERT_TRUE(run(command::kCompile));
    settle();
    ASSERT_GT(list().count(), 3);
    list().setCurrentRow(1);
    QApplication::setActiveWindow(frame.get());
    editorOf(document).setFocus();
    settle();
    ASSERT_NE(QApplication::focusWidget(), &list());

    QTest::mousePress(list().viewport(), Qt::RightButton, {}, list().visualItemRect(list().item(3)).center());
    QTest::mouseRelease(list().viewport(), Qt::RightButton, {}, list().visualItemRect(list().item(3)).center());
    settle();
    EXPECT_EQ(QApplication::focusWidget(), &list());
    EXPECT_EQ(list().selectedLine(), 1);
}

// A floating output window is a window of its own: going to a source's message from it hands the keys to the
// source in the main window, whether the person presses F4, double-clicks the line or presses Enter on it.
TEST_F(OutputBarTest, FromAFloatingOutputWindowAMessageLeadsTheKeysIntoTheSource)
{
    CMrvQuelleDoc& document = openSource(kWarnedAndWrong);
    ASSERT_TRUE(run(command::kCompile));
    OutputBar& bar = frame->outputBar();
    bar.setFloating(true);
    bar.show();
    settle();
    const int errorRow = messageRowOfLine(5);
    ASSERT_GE(errorRow, 0);
    // F4 goes on from the compile's heading, picked once in the list.
    doubleClickMessage();
    CRaVizControl& editor = editorOf(document);
    const auto line = [&editor](int number) { return lineOf(host::fromWide(editor.GetText()), number); };

    enum class Way { NextError, DoubleClick, Enter };
    for (const Way way : {Way::NextError, Way::DoubleClick, Way::Enter}) {
        SCOPED_TRACE(static_cast<int>(way));
        editor.SetCaretPos({1, 1});
        // Through the window manager where there is one: it hands the activation back only from a window it knows
        // to be active.
        bar.activateWindow();
        (void)QTest::qWaitFor([&bar] { return QApplication::activeWindow() == &bar; });
        list().setFocus();
        settle();
        ASSERT_EQ(QApplication::activeWindow(), &bar);

        switch (way) {
        case Way::NextError:
            // Past the block's message without a line, which comes first and leaves the caret alone.
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F4);
            settle();
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F4);
            break;
        case Way::DoubleClick: {
            const QPoint at = list().visualItemRect(list().item(errorRow)).center();
            QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, at);
            break;
        }
        case Way::Enter:
            list().setCurrentRow(errorRow);
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
            break;
        }
        settle();
        const editor::Position caret = editor.GetCaretPos();
        ASSERT_GT(caret.line, 1) << "the caret went to the message";
        const std::string before = line(caret.line);
        // At a real display the window manager hands the activation on in its own time.
        (void)QTest::qWaitFor([this] { return QApplication::activeWindow() == frame.get(); });
        EXPECT_EQ(QApplication::activeWindow(), frame.get());
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_X);
        settle();
        const size_t column = static_cast<size_t>(caret.column - 1);
        EXPECT_EQ(line(caret.line), before.substr(0, column) + 'x' + before.substr(column));
    }
    bar.setFloating(false);
}

// View > Output Window gives the message list the keys, docked or floating, each time it shows the bar.
TEST_F(OutputBarTest, ShownFromTheViewMenuTheOutputWindowTakesTheKeys)
{
    CMrvQuelleDoc& document = openSource(kWarnedAndWrong);
    ASSERT_TRUE(run(command::kCompile));
    OutputBar& bar = frame->outputBar();
    CRaVizControl& editor = editorOf(document);
    QMenuBar& menuBar = *frame->menuBar();
    QAction* view = actionTitled(menuBar, "&View");
    ASSERT_TRUE(view && view->menu());
    QAction* outputWindow = actionTitled(*view->menu(), "&Output Window");
    ASSERT_NE(outputWindow, nullptr);

    for (const bool floating : {false, true}) {
        bar.setFloating(floating);
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(testing::Message() << (floating ? "floating, " : "docked, ") << "time " << time);
            bar.hide();
            editor.SetCaretPos({1, 1});
            QApplication::setActiveWindow(frame.get());
            editor.setFocus();
            list().setCurrentRow(0);
            settle();

            QTest::mouseClick(&menuBar, Qt::LeftButton, {}, menuBar.actionGeometry(view).center());
            ASSERT_TRUE(view->menu()->isVisible());
            QTest::mouseClick(view->menu(), Qt::LeftButton, {}, view->menu()->actionGeometry(outputWindow).center());
            settle();
            ASSERT_TRUE(bar.isVisible());
            (void)QTest::qWaitFor([this] { return QApplication::focusWidget() == &list(); });
            EXPECT_EQ(QApplication::focusWidget(), &list());
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Down);
            settle();
            EXPECT_EQ(editor.GetCaretPos().line, 1) << "the key moved the source's caret";
            EXPECT_EQ(list().currentRow(), 1);
        }
    }
    bar.setFloating(false);
}

// With the keys alone: F6 (or Shift+F6) gives the output window the keys, docked or floating; there the arrows,
// Home and End pick any line, Left and Right bring the end of a wide line into view, and F6 gives the keys back to
// the source where they were.
TEST_F(OutputBarTest, FSixTakesTheKeysIntoTheOutputWindowAndBack)
{
    // Docked, the bar is as wide as the window, whatever the screen: narrower than the compile's lines.
    frame->resize(600, frame->height());
    CMrvQuelleDoc& document = openSource(kWarnedAndWrong);
    ASSERT_TRUE(run(command::kCompile));
    OutputBar& bar = frame->outputBar();
    CRaVizControl& editor = editorOf(document);
    const auto press = [this](QKeyCombination key) {
        QTest::keyClick(QGuiApplication::focusWindow(), key.key(), key.keyboardModifiers());
        settle();
    };

    for (const bool floating : {false, true}) {
        for (const QKeyCombination pane : {QKeyCombination(Qt::Key_F6), Qt::SHIFT | Qt::Key_F6}) {
            SCOPED_TRACE(testing::Message() << (floating ? "floating, " : "docked, ") << pane.keyboardModifiers());
            bar.setFloating(floating);
            bar.show();
            // Narrow enough that the compile's lines are wider than the list.
            bar.resize(160, bar.height());
            editor.SetCaretPos({2, 1});
            frame->activateWindow();
            editor.setFocus();
            list().setCurrentRow(0);
            list().horizontalScrollBar()->setValue(0);
            settle();
            // At a real display the window manager hands the activation on in its own time.
            (void)QTest::qWaitFor([this] { return QGuiApplication::focusWindow() == frame->windowHandle(); });
            ASSERT_EQ(QGuiApplication::focusWindow(), frame->windowHandle());
            ASSERT_GT(list().count(), 3);

            press(pane);
            (void)QTest::qWaitFor([this] { return QApplication::focusWidget() == &list(); });
            ASSERT_EQ(QApplication::focusWidget(), &list());
            press(Qt::Key_Down);
            EXPECT_EQ(list().currentRow(), 1);
            EXPECT_EQ(editor.GetCaretPos().line, 2) << "the key moved the source's caret";
            press(Qt::Key_End);
            EXPECT_EQ(list().currentRow(), list().count() - 1);
            press(Qt::Key_Home);
            EXPECT_EQ(list().currentRow(), 0);
            QScrollBar& across = *list().horizontalScrollBar();
            ASSERT_GT(across.maximum(), 0) << "no line is wider than the list";
            press(Qt::Key_Right);
            press(Qt::Key_Right);
            EXPECT_GT(across.value(), 0);
            press(Qt::Key_Left);
            press(Qt::Key_Left);
            EXPECT_EQ(across.value(), 0);
            EXPECT_EQ(list().currentRow(), 0);

            press(pane);
            (void)QTest::qWaitFor([this] { return QApplication::activeWindow() == frame.get(); });
            EXPECT_EQ(QApplication::activeWindow(), frame.get());
            ASSERT_TRUE(editor.isAncestorOf(QApplication::focusWidget()) || editor.hasFocus());
            press(Qt::Key_X);
            EXPECT_EQ(lineOf(host::fromWide(editor.GetText()), 2), "xVAR i : INT; END_VAR");
            ASSERT_TRUE(run(command::kUndo));
        }
    }
    bar.setFloating(false);
}

// Ctrl+C in the output window copies its line, whatever the source has selected, and tells no reason of the source's
// Copy, greyed for a source with nothing selected: the key did its work.
TEST_F(OutputBarTest, CtrlCInTheOutputWindowCopiesItsLineAndTellsNoReasonOfTheSource)
{
    CMrvQuelleDoc& document = compiledListing(kWarnedAndWrong, false);
    CRaVizControl& editor = editorOf(document);
    const std::string sourceReason = "Nothing is selected: select some text first.";
    for (const bool sourceSelects : {false, true}) {
        SCOPED_TRACE(sourceSelects ? "the source has a selection" : "the source has none");
        editor.SetSelection({{1, 1}, {1, sourceSelects ? 9 : 1}});
        QApplication::setActiveWindow(frame.get());
        editor.setFocus();
        settle();
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F6);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), &list());
        list().setCurrentRow(0);
        QApplication::clipboard()->setText("before");
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_C, Qt::ControlModifier);
        settle();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), list().item(0)->text().toStdString());
        EXPECT_NE(frame->statusBar()->currentMessage().toStdString(), sourceReason);
    }
    // In the source, the same key with nothing selected still says why it does nothing.
    editor.SetSelection({{1, 1}, {1, 1}});
    editor.setFocus();
    settle();
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_C, Qt::ControlModifier);
    settle();
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), sourceReason);
}

// Right after a compile no line is selected and the list shows its end: F6 and one key pick a line at once, Home and
// Down the first, End and Up the last, and the picked line is in view.
TEST_F(OutputBarTest, RightAfterACompileOneKeyPicksTheFirstOrTheLastLine)
{
    openSource(blocksWithAnError(12));
    frame->outputBar().resize(frame->outputBar().width(), 120);
    const struct {
        Qt::Key key;
        bool first;
    } cases[] = {{Qt::Key_Home, true}, {Qt::Key_Down, true}, {Qt::Key_End, false}, {Qt::Key_Up, false}};
    for (const auto& [key, first] : cases) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        ASSERT_TRUE(run(command::kCompile));
        settle();
        ASSERT_TRUE(list().selectedItems().isEmpty());
        const int wanted = first ? 0 : list().count() - 1;
        QApplication::setActiveWindow(frame.get());
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F6);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), &list());
        QTest::keyClick(QGuiApplication::focusWindow(), key);
        settle();
        ASSERT_EQ(list().selectedItems().size(), 1);
        EXPECT_EQ(list().row(list().selectedItems().front()), wanted);
        EXPECT_TRUE(list().viewport()->rect().contains(list().visualItemRect(list().item(wanted)).center()));
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F6);
        settle();
    }
}

// F6 with the output window hidden leaves it hidden and the keys in the source, and the status line says how to
// show it, rather than nothing.
TEST_F(OutputBarTest, FSixWithTheOutputWindowHiddenSaysHowToShowIt)
{
    CMrvQuelleDoc& document = openSource(kWarnedAndWrong);
    ASSERT_TRUE(run(command::kCompile));
    OutputBar& bar = frame->outputBar();
    CRaVizControl& editor = editorOf(document);
    ASSERT_TRUE(run(command::kOutputBar));
    settle();
    ASSERT_FALSE(bar.isVisible());
    frame->activateWindow();
    editor.setFocus();
    editor.SetCaretPos({2, 1});
    settle();

    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F6);
    settle();
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "The output window is hidden: View > Output Window shows it, and then F6 gives it the keys.");
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_X);
    settle();
    EXPECT_EQ(lineOf(host::fromWide(editor.GetText()), 2), "xVAR i : INT; END_VAR");
    ASSERT_TRUE(run(command::kUndo));

    // Shown again, the window is no longer said to be hidden: not now, nor once a word that covered the line goes.
    ASSERT_TRUE(run(command::kOutputBar));
    settle();
    ASSERT_TRUE(bar.isVisible());
    const std::string hidden = "The output window is hidden";
    EXPECT_NE(frame->statusBar()->currentMessage().toStdString().rfind(hidden, 0), 0u);
    editor.setFocus();
    for (const QKeyCombination keys :
         {QKeyCombination(Qt::Key_F2), QKeyCombination(Qt::ControlModifier, Qt::Key_F2),
          QKeyCombination(Qt::ControlModifier, Qt::Key_Home), QKeyCombination(Qt::Key_F2)}) {
        QTest::keyClick(QGuiApplication::focusWindow(), keys.key(), keys.keyboardModifiers());
        settle();
        EXPECT_NE(frame->statusBar()->currentMessage().toStdString().rfind(hidden, 0), 0u);
    }
}

// A double click on a make's message brings its source to the front with the keys still in the list: the status line
// says where they are and that F6 gives them to the text, so that nothing typed goes astray unseen. A source's own
// message gives the keys to the text, and says nothing of them.
TEST_F(OutputBarTest, AMakesMessageSaysThatTheKeysStayInItsList)
{
    addSource("faulty", "FUNCTION FC2 : INT\nBEGIN\n    FC2 := speed;\nEND_FUNCTION\n");
    open(addMakeFile("faulty"));
    ASSERT_TRUE(run(command::kCompile));
    frame->activateWindow();
    doubleClickMessage(messageRowOfLine(3));
    CMrvQuelleDoc* source = frame->activeDocument();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->GetObjectName(), "faulty");
    const std::string keysInTheList = " (the keys stay in the make's list, where Down picks the next message and Enter "
                                      "goes to its place: F6 gives them to the text)";
    const std::string status = frame->statusBar()->currentMessage().toStdString();
    EXPECT_EQ(status.rfind("faulty: Line 3, column 12: ", 0), 0u) << status;
    EXPECT_TRUE(status.ends_with(keysInTheList)) << status;
    CRaVizControl& editor = editorOf(*source);
    const std::string text = host::fromWide(editor.GetText());
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Z);
    settle();
    EXPECT_EQ(host::fromWide(editor.GetText()), text);

    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F6);
    settle();
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Z);
    settle();
    EXPECT_EQ(lineOf(host::fromWide(editor.GetText()), 3), "    FC2 := zspeed;");

    CMrvQuelleDoc& own = openSource(kWarnedAndWrong, "own");
    ASSERT_TRUE(run(command::kCompile));
    doubleClickMessage(messageRowOfLine(5));
    ASSERT_EQ(frame->activeDocument(), &own);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString().find("the keys"), std::string::npos);
}

// Enter on a make's message shows its place and leaves the keys in the list. The selected line keeps the highlight
// colours whether the list holds the keys or F6 has given them to the source.
TEST_F(OutputBarTest, TheSelectedLineKeepsTheHighlightWhereverTheKeysAre)
{
    addSource("faulty", "FUNCTION FC2 : INT\nBEGIN\n    FC2 := speed;\nEND_FUNCTION\n");
    open(addMakeFile("faulty"));
    ASSERT_TRUE(run(command::kCompile));
    const auto press = [this](Qt::Key key) {
        QTest::keyClick(QGuiApplication::focusWindow(), key);
        settle();
    };
    const auto markOfSelectedLine = [this] {
        const QRect line = list().visualItemRect(list().currentItem());
        return list().viewport()->grab().toImage().pixelColor(line.right() - 4, line.center().y());
    };
    // The style shades its mark a little; another colour is far off.
    const QColor highlight = list().palette().color(QPalette::Active, QPalette::Highlight);
    const auto isHighlight = [highlight](const QColor& mark) {
        return std::abs(mark.red() - highlight.red()) + std::abs(mark.green() - highlight.green()) +
                   std::abs(mark.blue() - highlight.blue()) <
               24;
    };

    frame->activateWindow();
    list().setFocus();
    list().setCurrentRow(messageRowOfLine(3));
    settle();
    ASSERT_EQ(QGuiApplication::focusWindow(), frame->windowHandle());
    press(Qt::Key_Return);
    CMrvQuelleDoc* source = frame->activeDocument();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->GetObjectName(), "faulty");
    ASSERT_EQ(QApplication::focusWidget(), &list());
    EXPECT_TRUE(isHighlight(markOfSelectedLine()));

    press(Qt::Key_F6);
    CRaVizControl& editor = editorOf(*source);
    ASSERT_TRUE(editor.isAncestorOf(QApplication::focusWidget()) || editor.hasFocus());
    EXPECT_TRUE(isHighlight(markOfSelectedLine()));

    press(Qt::Key_F6);
    ASSERT_EQ(QApplication::focusWidget(), &list());
    EXPECT_TRUE(isHighlight(markOfSelectedLine()));
}

} // namespace
} // namespace test
