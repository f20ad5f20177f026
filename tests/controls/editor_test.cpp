#include "controls/editor/control.h"
#include "controls/editor/formats.h"
#include "controls/editor/styles.h"
#include "controls/editor/text_pane.h"

#include "support/application.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <gmock/gmock.h>

using namespace editor;

namespace {

enum Style : StyleId { Keywords = kTextStyle + 1, Numbers, Comments, Strings };

void configure(IRaVizStyles& styles)
{
    for (COLORREF colour : {0xFF0000, 0x800080, 0x008000, 0x0000C0})
        styles.SetStyleColor(styles.CreateStyle(), colour);
    styles.SetSeparators(u"[]();:,. <>=+-/*&%#");
    styles.AddKeywords(Keywords, u"IF := .. BEGIN", false, false, true);
    styles.AddKeywords(Keywords, u"THEN", true, false, true);
    styles.AddKeywords(Keywords, u"ELSE", true, true, true);
    styles.AddKeywords(Keywords, u"END_IF", false, true, true);
    styles.AddBlockKeywords(Keywords, u"FUNCTION", kBlockStart);
    styles.AddBlockKeywords(Keywords, u"END_FUNCTION", kBlockEnd);
    styles.SetStyleOption(Numbers, kStyleAlsoNumbers);
    styles.SetBlockComment(Comments, u"(* *)");
    styles.SetLineComment(Comments, u"//");
    styles.SetNestedComments(true);
    styles.SetStringStyle(Strings, u"'", u"$> $<", u"$");
    styles.SetStringStyle(Strings, u"\"", u"", u"");
    styles.SetPrefixCharacter('#');
    styles.SetSyntaxColoring(true);
}

TEST(EditorSyntax, ColoursLineByLine)
{
    // Under each character, the first letter of its style.
    const std::pair<std::u16string, std::string> lines[] = {
        {u"if #IF:=iffy[1..2]-1.5E-3", "kk tttkkttttt"
                                       "nkkntt"
                                       "nnnnnn"},
        {u"16#FE-1 DT#2000-01-01-1:2 3:", "nnnnntn nnnnnnnnnnnnnnnnn nt"},
        {u"x(* (* *) // *)", "tcccccccccccccc"},
        {u"if *) if // if", "ccccc kk ccccc"},
        {u"'$'(*' \"$\" 'open", "ssssss sss sssss"},
        {u"if 'a$> '", "kk ssssss"},
        {u" $<b' if", "sssss kk"},
    };
    Styles styles;
    configure(styles);
    LineState state;
    for (const auto& [line, expected] : lines) {
        LineState advanced = state;
        styles.syntax().advance(line, advanced);
        std::string letters(line.size(), ' ');
        for (const Token& token : styles.syntax().tokenize(line, state))
            letters.replace(token.start, token.length, token.length, "tkncs"[token.style - kTextStyle]);
        EXPECT_EQ(letters, expected);
        // The state alone, as it is read ahead for the lines below.
        EXPECT_EQ(advanced.commentDepth, state.commentDepth) << toQString(line).toStdString();
        EXPECT_EQ(advanced.brokenString, state.brokenString) << toQString(line).toStdString();
    }
    // Operators next to the starts of comments and strings, from each kind of start.
    for (const std::u16string_view line : {u"a:=(*", u"**(*x", u"<=//(*", u"x*)'(*'(*", u".(*..*)", u"<>\"(*\"(*"}) {
        for (const LineState start : {LineState{}, LineState{1, -1}, LineState{0, 0}}) {
            LineState tokenized = start;
            LineState advanced = start;
            styles.syntax().tokenize(line, tokenized);
            styles.syntax().advance(line, advanced);
            EXPECT_EQ(advanced.commentDepth, tokenized.commentDepth) << toQString(line).toStdString();
            EXPECT_EQ(advanced.brokenString, tokenized.brokenString) << toQString(line).toStdString();
        }
    }
}

class EditorTest : public testing::Test, test::WithApplication, IRaVizAsciiViewEvents, IRaVizMarkerViewEvents {
protected:
    EditorTest()
    {
        configure(control.GetStyles());
        control.Advise(this);
        markers.Advise(this);
        markers.EnableTracking(true);
        control.resize(600, 300);
        control.show();
        control.setFocus();
    }

    std::string text() const { return toQString(control.GetText()).toStdString(); }
    void type(const QString& keys) { test::typeInto(control, keys); }

    void OnModifiedChanged() override {}
    void OnCaretMoved() override {}
    void OnSelectionChanged() override {}
    void OnTextChanged() override { ++edits; }
    void OnContextMenu(int32_t, int32_t) override {}
    void OnOverwriteChanged(bool now) override { overwrites = now; }
    void OnEditRefused() override { ++refusedEdits; }
    bool OnQueryStop() override { return true; }
    void OnMarkerChanged(MarkerId marker) override { reported.push_back(marker); }

    int edits = 0;
    int refusedEdits = 0;
    bool overwrites = false;
    std::vector<MarkerId> reported;
    CRaVizControl control;
    IRaVizMarkerView& markers = control.GetMarkerView();
};

TEST_F(EditorTest, KeepsEveryCharacterAndOnlyRealEditsCount)
{
    const std::u16string original = u"a\u00A0\u00E4\f\u0081\r\nif\nc\rd";
    control.SetText(original);
    control.grab();
    control.GetStyles().SetStyleColor(Keywords, 0x123456);
    control.SetFont(QFont("monospace", 20));
    control.grab();
    EXPECT_EQ(control.GetText(), original);
    EXPECT_EQ(edits, 0);
    EXPECT_FALSE(control.GetModified());

    ASSERT_EQ(control.SetCaretPos({4, 2}), S_OK);
    QTest::keyClick(control.focusProxy(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(control.GetText(), u"a\u00A0\u00E4\f\u0081\r\nif\r\nc\r\nd\r\n");
    EXPECT_EQ(edits, 1);
    control.Undo();
    EXPECT_EQ(control.GetText(), original);
    EXPECT_FALSE(control.GetModified());

    control.SetSelection({});
    control.Cut();
    control.Paste();
    control.SetCaretPos({1, 0});
    control.Paste();
    EXPECT_EQ(control.GetText(), u"a\u00A0\u00E4\f\u0081\r\nif\r\nc\r\nda\u00A0\u00E4\f\u0081\r\nif\r\nc\r\nd");
}

// The text's length is counted without a copy of the text: it is that of the text as it stands, whatever its line ends
// and edits.
TEST_F(EditorTest, TheLengthOfTheTextIsThatOfItsCopy)
{
    for (const std::u16string_view text :
         {u"", u"a", u"a\n", u"a\r\nb\r\n", u"a\rb", u"\n\n", u"a\u00A0\u00E4\f\r\nif\nc\rd"}) {
        control.SetText(text);
        EXPECT_EQ(control.GetTextLength(), control.GetText().size());
        ASSERT_EQ(control.SetCaretPos(control.GetEndPos()), S_OK);
        QTest::keyClick(control.focusProxy(), Qt::Key_Return);
        QTest::keyClicks(control.focusProxy(), "xy");
        EXPECT_EQ(control.GetTextLength(), control.GetText().size());
        QTest::keyClick(control.focusProxy(), Qt::Key_Backspace);
        ASSERT_EQ(control.SetCaretPos({1, 0}), S_OK);
        QTest::keyClick(control.focusProxy(), Qt::Key_Delete);
        EXPECT_EQ(control.GetTextLength(), control.GetText().size());
        control.Undo();
        control.Undo();
        control.Undo();
        EXPECT_EQ(control.GetTextLength(), control.GetText().size());
    }
}

// Whether the text is the marked one again is told from the edits since the mark, which is all that is read: an edit
// taken back, by keys or by Undo, gives it back, a character replaced by another does not, and a new text drops it.
TEST_F(EditorTest, TellsFromItsEditsWhetherTheTextIsTheMarkedOneAgain)
{
    const std::u16string text = u"FUNCTION FC1 : VOID\r\nBEGIN\r\n    MW0 := 1;\r\nEND_FUNCTION\r\n";
    control.SetText(text);
    EXPECT_EQ(control.IsMarkedText(), std::nullopt);
    control.MarkText();
    EXPECT_EQ(control.IsMarkedText(), true);
    const auto typeAt = [this](Range range, const char* keys) {
        control.SetSelection(range);
        QTest::keyClicks(control.focusProxy(), keys);
    };
    const auto press = [this](Qt::Key key, int times = 1) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(control.focusProxy(), key);
    };
    const struct {
        const char* edit;
        std::function<void()> make;
        bool isMarked;
    } steps[] = {
        {"a letter typed",
         [&] {
             typeAt({{3, 5}, {3, 5}}, "x");
         },
         false},
        {"and taken back", [&] { press(Qt::Key_Backspace); }, true},
        {"letters at the start and the end",
         [&] {
             typeAt({{1, 1}, {1, 1}}, "ab");
             typeAt({control.GetEndPos(), control.GetEndPos()}, "c");
         },
         false},
        {"the end's taken back", [&] { press(Qt::Key_Backspace); }, false},
        {"the start's taken back",
         [&] {
             typeAt({{1, 1}, {1, 1}}, "");
             press(Qt::Key_Delete, 2);
         },
         true},
        {"a character replaced by another",
         [&] {
             typeAt({{3, 5}, {3, 6}}, "Q");
         },
         false},
        {"undone", [&] { control.Undo(); }, true},
        {"a word typed over by itself",
         [&] {
             typeAt({{2, 1}, {2, 6}}, "BEGIN");
         },
         true},
    };
    for (const auto& [edit, make, isMarked] : steps) {
        make();
        EXPECT_EQ(control.IsMarkedText(), isMarked) << edit;
        EXPECT_EQ(control.IsMarkedText() == true, control.GetText() == text) << edit;
    }
    control.SetText(text);
    EXPECT_EQ(control.IsMarkedText(), std::nullopt) << "a new text, whose line ends may differ";
}

/// The colour that the line shows at that column, as its layout has it; black where it has none.
QColor colourAt(const QTextBlock& block, int column)
{
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (range.start <= column && column < range.start + range.length)
            return range.format.foreground().color();
    }
    return Qt::black;
}

// A line of a megabyte kept a core busy for half a minute, and every paint of it took seconds.
TEST_F(EditorTest, ColoursALongLineAroundWhatIsShown)
{
    constexpr int kFormatsOfTheView = 5'000;
    std::u16string line;
    while (line.size() < 1'000'000)
        line += u"IF x THEN ";
    line += u"(* end *)";
    control.SetText(u"FUNCTION\n" + line + u"\nEND_FUNCTION\n");
    control.grab();
    const QTextBlock block = control.focusProxy()->findChild<QTextDocument*>()->findBlockByNumber(1);
    EXPECT_EQ(colourAt(block, 0), toQColor(0xFF0000));
    EXPECT_EQ(colourAt(block, 2), Qt::black);
    EXPECT_LT(block.layout()->formats().size(), kFormatsOfTheView);

    ASSERT_EQ(control.SetCaretPos({2, static_cast<int32_t>(line.size()) + 1}), S_OK);
    control.grab();
    EXPECT_EQ(colourAt(block, static_cast<int>(line.size()) - 3), toQColor(0x008000));
    EXPECT_EQ(colourAt(block, static_cast<int>(line.size()) - 19), toQColor(0xFF0000));
    EXPECT_LT(block.layout()->formats().size(), kFormatsOfTheView);
}

TEST_F(EditorTest, ColoursTheLinesBelowAnEditAndAfterANewStyleAgain)
{
    control.SetText(u"IF x\ny\nIF z\n");
    control.grab();
    const QTextDocument& document = *control.focusProxy()->findChild<QTextDocument*>();
    EXPECT_EQ(colourAt(document.findBlockByNumber(2), 0), toQColor(0xFF0000));
    ASSERT_EQ(control.SetCaretPos({2, 1}), S_OK);
    type("(*");
    control.grab();
    EXPECT_EQ(colourAt(document.findBlockByNumber(2), 0), toQColor(0x008000)) << "in the comment now";
    EXPECT_EQ(colourAt(document.findBlockByNumber(0), 0), toQColor(0xFF0000));

    control.GetStyles().SetStyleColor(Keywords, 0x0000FF);
    control.grab();
    EXPECT_EQ(colourAt(document.findBlockByNumber(0), 0), toQColor(0x0000FF));
}

// The window repaints only what changed: the line typed in, the lines below whose colours the typing changed, and the
// lines whose background follows the caret. What it shows then is what a fresh paint of it shows.
TEST_F(EditorTest, ShowsAfterEachKeyWhatAFreshPaintShows)
{
    QApplication::setCursorFlashTime(0);
    control.SetLineNumbers(true);
    control.SetMarkerBar(true);
    control.resize(420, 240);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    control.SetText(u"IF x\ny\nIF z\n'a $>\n$<b'\n");
    const auto shown = [this] {
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
        return control.screen()->grabWindow(control.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto painted = [this] { return control.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    ASSERT_EQ(shown(), painted());

    ASSERT_EQ(control.SetCaretPos({2, 1}), S_OK);
    EXPECT_EQ(shown(), painted()) << "the caret's line moved";
    type("(*");
    EXPECT_EQ(shown(), painted()) << "the lines below are in the comment now";
    QTest::keyClick(control.focusProxy(), Qt::Key_Backspace);
    EXPECT_EQ(shown(), painted()) << "and out of it again";
    QTest::keyClick(control.focusProxy(), Qt::Key_Down);
    EXPECT_EQ(shown(), painted());
    type("\n");
    EXPECT_EQ(shown(), painted()) << "a new line moves those below";
    QTest::keyClick(control.focusProxy(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(), painted()) << "undone";
}

// A key in the widest line is laid out there and then, without a search through every line for the widest: the
// scroll range grows with a line that becomes the widest, so that the caret stays in view, and keeps its width while
// the widest line gets narrower, so that typing at its end does not scroll the view to and fro.
TEST_F(EditorTest, TheScrollRangeGrowsWithTheWidestLineAndKeepsItsWidthWhileItIsTyped)
{
    QApplication::setCursorFlashTime(0);
    control.resize(420, 240);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    const std::u16string wide(120, u'w');
    control.SetText(u"IF x THEN\n" + wide + u"\ny := 1;\n");
    auto& pane = dynamic_cast<TextPane&>(*control.focusProxy());
    QScrollBar& bar = *pane.horizontalScrollBar();
    const qreal letter = QFontMetricsF(pane.font()).horizontalAdvance(u'w');
    const auto shown = [this] {
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
        return control.screen()->grabWindow(control.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto painted = [this] { return control.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const auto caretIsInView = [&pane] { return pane.viewport()->rect().contains(pane.cursorRect().center()); };
    const auto laidOutAsItsText = [&pane](int lineNumber) {
        const QTextBlock block = pane.document()->findBlockByNumber(lineNumber - 1);
        QTextLayout fresh(block.text(), pane.font());
        fresh.beginLayout();
        fresh.createLine();
        fresh.endLayout();
        return block.layout()->lineCount() == 1 && block.layout()->lineAt(0).textLength() == block.length() - 1 &&
               block.layout()->lineAt(0).naturalTextWidth() == fresh.lineAt(0).naturalTextWidth();
    };

    ASSERT_EQ(control.SetCaretPos({2, static_cast<int32_t>(wide.size()) + 1}), S_OK);
    shown();
    const int widest = bar.maximum();
    ASSERT_GT(widest, 0);
    type("ww");
    EXPECT_NEAR(bar.maximum(), widest + 2 * letter, 1) << "the widest line got wider";
    EXPECT_TRUE(caretIsInView());
    EXPECT_TRUE(laidOutAsItsText(2));
    EXPECT_EQ(shown(), painted());

    const int scrolled = bar.value();
    const int wider = bar.maximum();
    for (int key = 0; key < 4; ++key) {
        QTest::keyClick(control.focusProxy(), key % 2 == 0 ? Qt::Key_Backspace : Qt::Key_W);
        EXPECT_EQ(bar.maximum(), wider);
        EXPECT_EQ(bar.value(), scrolled) << "after key " << key;
        EXPECT_TRUE(caretIsInView());
        EXPECT_TRUE(laidOutAsItsText(2));
        EXPECT_EQ(shown(), painted());
    }

    // A narrower line that gets wider than the widest at once, as by a paste.
    const QString shortLine = pane.document()->findBlockByNumber(2).text();
    ASSERT_EQ(control.SetCaretPos({3, static_cast<int32_t>(shortLine.size()) + 1}), S_OK);
    constexpr int kBeyondTheWidest = 20;
    const int typed = pane.document()->findBlockByNumber(1).text().size() - shortLine.size() + kBeyondTheWidest;
    QApplication::clipboard()->setText(QString(typed, u'w'));
    control.Paste();
    EXPECT_NEAR(bar.maximum(), wider + kBeyondTheWidest * letter, 1);
    EXPECT_TRUE(caretIsInView());
    EXPECT_TRUE(laidOutAsItsText(3));
    EXPECT_EQ(shown(), painted());

    // The widest line losing more than the view shows, from within: the range is that of the widest line left.
    const int32_t cutFrom = static_cast<int32_t>(shortLine.size()) + 1;
    const int32_t cutLength = pane.viewport()->width() / static_cast<int>(letter) + 2;
    control.SetSelection({{3, cutFrom}, {3, cutFrom + cutLength}});
    QTest::keyClick(control.focusProxy(), Qt::Key_Delete);
    ASSERT_LT(pane.document()->findBlockByNumber(2).text().size(), pane.document()->findBlockByNumber(1).text().size());
    EXPECT_EQ(bar.maximum(), wider);
    EXPECT_TRUE(laidOutAsItsText(3));
    EXPECT_EQ(shown(), painted());
}

// Lines are coloured ahead of the page keys, and a line that leaves the lines keeping their glyphs is laid out again
// when it comes back; each page shows what a fresh paint of it shows.
TEST_F(EditorTest, ShowsEachPageAsAFreshPaintDoes)
{
    constexpr int kLines = 6'000;
    QApplication::setCursorFlashTime(0);
    control.SetLineNumbers(true);
    control.resize(420, 240);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    std::u16string text;
    for (int line = 1; line <= kLines; ++line)
        text += line % 3 == 0 ? u"x := 1; // IF\n" : u"IF x THEN\n";
    control.SetText(text);
    const auto& source = dynamic_cast<TextPane&>(*control.focusProxy()).source();
    for (QDeadlineTimer deadline(10'000); source.knownStates() < kLines + 1 && !deadline.hasExpired();)
        QTest::qWait(1);
    QTest::qWait(20);
    const auto shown = [this] {
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
        return control.screen()->grabWindow(control.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto painted = [this] { return control.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_End, Qt::ControlModifier},  {Qt::Key_PageUp, {}},   {Qt::Key_PageUp, {}},
                {Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_PageDown, {}}, {Qt::Key_PageDown, {}}};
    auto& pane = dynamic_cast<TextPane&>(*control.focusProxy());
    std::vector<bool> colouredWhileIdle;
    for (QTextBlock block = pane.document()->firstBlock(); block.isValid(); block = block.next())
        colouredWhileIdle.push_back(!block.layout()->formats().isEmpty());
    for (const auto& [key, modifiers] : keys) {
        QTest::keyClick(control.focusProxy(), key, modifiers);
        // The idle time after the load has coloured the last page, which the first key shows.
        for (const TextPane::VisibleLine& line : pane.visibleLines())
            EXPECT_TRUE(key != Qt::Key_End || line.block.length() == 1 || colouredWhileIdle[line.block.blockNumber()])
                << "line " << line.number();
        EXPECT_EQ(shown(), painted()) << "after key " << key;
    }

    // Through more lines than keep their glyphs, and back.
    QScrollBar& bar = *pane.verticalScrollBar();
    for (int line = 0; line < kLines; line += bar.pageStep())
        bar.setValue(line), shown();
    bar.setValue(0);
    EXPECT_EQ(shown(), painted()) << "back at the top";
    const QTextBlock first = control.focusProxy()->findChild<QTextDocument*>()->firstBlock();
    EXPECT_EQ(colourAt(first, 0), toQColor(0xFF0000));
}

// Otherwise the first look at the end of a long source read every line before it, while the user waited.
TEST_F(EditorTest, ReadsAheadWhatIsOpenAtEachLineWhileIdle)
{
    constexpr int kLines = 20'000;
    std::u16string text = u"(* open\n";
    for (int line = 1; line < kLines; ++line)
        text += u"IF x THEN\n";
    control.SetText(text);
    control.grab();
    const auto& source = dynamic_cast<TextPane&>(*control.focusProxy()).source();
    for (QDeadlineTimer deadline(10'000); source.knownStates() < kLines + 1 && !deadline.hasExpired();)
        QTest::qWait(1);
    EXPECT_EQ(source.knownStates(), kLines + 1u);

    QTest::keyClick(control.focusProxy(), Qt::Key_End, Qt::ControlModifier);
    control.grab();
    const QTextBlock last = control.focusProxy()->findChild<QTextDocument*>()->findBlockByNumber(kLines - 1);
    EXPECT_EQ(colourAt(last, 0), toQColor(0x008000)) << "still in the comment";
}

// Otherwise Ctrl+End and the page keys laid out the lines they show between the key and its paint. Each key goes
// from a text just loaded, so that only the idle time can have laid out the lines that it shows.
TEST_F(EditorTest, LaysOutTheLinesThatThePageKeysShowWhileIdle)
{
    constexpr int kLines = 6'000;
    control.resize(420, 240);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    std::u16string text;
    for (int line = 1; line <= kLines; ++line)
        text += u"IF x THEN\n";
    auto& pane = dynamic_cast<TextPane&>(*control.focusProxy());
    const struct {
        Qt::Key start;
        Qt::KeyboardModifiers startModifiers;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{Qt::Key_unknown, {}, Qt::Key_PageDown, {}},
                 {Qt::Key_unknown, {}, Qt::Key_End, Qt::ControlModifier},
                 {Qt::Key_End, Qt::ControlModifier, Qt::Key_PageUp, {}},
                 {Qt::Key_End, Qt::ControlModifier, Qt::Key_Home, Qt::ControlModifier}};
    for (const auto& [start, startModifiers, key, modifiers] : cases) {
        control.SetText(text);
        if (start != Qt::Key_unknown)
            QTest::keyClick(&pane, start, startModifiers);
        for (QDeadlineTimer deadline(10'000); pane.source().knownStates() < kLines + 1 && !deadline.hasExpired();)
            QTest::qWait(1);
        QTest::qWait(20);
        std::vector<bool> laidOut;
        for (QTextBlock block = pane.document()->firstBlock(); block.isValid(); block = block.next())
            laidOut.push_back(block.layout()->lineCount() > 0);
        QTest::keyClick(&pane, key, modifiers);
        for (const TextPane::VisibleLine& line : pane.visibleLines())
            EXPECT_TRUE(laidOut[line.block.blockNumber()]) << "line " << line.number() << " after key " << key;
    }
}

// An edit has what is open at each line read again from its line on, but only until it is as it was before.
TEST_F(EditorTest, ReadsTheStatesAgainOnlyUntilTheyAreAsBefore)
{
    constexpr int kLines = 3'000;
    std::u16string text;
    for (int line = 0; line < kLines; ++line)
        text += line % 10 == 0 ? u"(* c\n" : line % 10 == 5 ? u"*) x\n" : u"y := 'z';\n";
    control.SetText(text);
    const SourceText& source = dynamic_cast<TextPane&>(*control.focusProxy()).source();
    ASSERT_TRUE(source.learnStates(kLines + 1));

    ASSERT_EQ(control.SetCaretPos({10, 1}), S_OK);
    type("z");
    EXPECT_EQ(source.knownStates(), 10u);
    EXPECT_TRUE(source.learnStates(11)) << "the states behind line 10 are as they were";

    int growth = 0;
    const auto agreesWithAFreshRead = [&] {
        CRaVizControl fresh;
        configure(fresh.GetStyles());
        fresh.SetText(control.GetText());
        const SourceText& read = dynamic_cast<TextPane&>(*fresh.focusProxy()).source();
        const QTextDocument& document = *dynamic_cast<TextPane&>(*control.focusProxy()).document();
        const QTextDocument& freshDocument = *dynamic_cast<TextPane&>(*fresh.focusProxy()).document();
        EXPECT_EQ(document.blockCount(), kLines + 1 + growth);
        for (int line = 0; line < document.blockCount(); ++line) {
            const LineState mine = source.stateAt(document.findBlockByNumber(line));
            const LineState theirs = read.stateAt(freshDocument.findBlockByNumber(line));
            if (!(mine == theirs))
                return testing::AssertionFailure() << "line " << line + 1;
        }
        return testing::AssertionSuccess();
    };
    struct Edit {
        Position at;
        QString keys;
        int backspaces = 0;
    };
    // Each group is made before anything is read again.
    const std::vector<std::vector<Edit>> groups{
        {{{52, 1}, "x"}, {{1898, 1}, "(*"}},
        {{{40, 3}, "\n\n"}},
        {{{503, 1}, "\n"}, {{898, 1}, "(*"}, {{1203, 1}, "\n"}},
        {{{2, 1}, "*)"}},
        {{{8, 1}, "'"}},
        {{{kLines, 1}, "(*\n"}},
    };
    for (const std::vector<Edit>& group : groups) {
        for (const Edit& edit : group) {
            growth += static_cast<int>(edit.keys.count(u'\n'));
            ASSERT_EQ(control.SetCaretPos(edit.at), S_OK);
            // Typing would read the states up to its line.
            ASSERT_EQ(control.InsertText(edit.keys.toStdU16String()), S_OK);
            for (int count = 0; count < edit.backspaces; ++count)
                QTest::keyClick(control.focusProxy(), Qt::Key_Backspace);
        }
        EXPECT_TRUE(agreesWithAFreshRead())
            << "after '" << group.front().keys.toStdString() << "' at line " << group.front().at.line;
    }
    ASSERT_EQ(control.SetCaretPos({100, 1}), S_OK);
    QTest::keyClick(control.focusProxy(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(control.focusProxy(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(control.focusProxy(), Qt::Key_Delete);
    growth -= 2;
    EXPECT_TRUE(agreesWithAFreshRead()) << "after two lines went";

    // A comment opened far up is read only as far as the view needs; an edit above it must not take the lines
    // below that for read, nor leave them in the colours of code.
    std::u16string plain;
    for (int line = 0; line < kLines; ++line)
        plain += u"y := 'z';\n";
    control.SetText(plain);
    ASSERT_TRUE(source.learnStates(kLines + 1));
    ASSERT_EQ(control.SetCaretPos({10, 1}), S_OK);
    ASSERT_EQ(control.InsertText(u"(*"), S_OK);
    ASSERT_FALSE(source.learnStates(200));
    ASSERT_EQ(control.SetCaretPos({1, 1}), S_OK);
    ASSERT_EQ(control.InsertText(u"x"), S_OK);
    QTest::keyClick(control.focusProxy(), Qt::Key_End, Qt::ControlModifier);
    control.grab();
    const QTextDocument& document = *dynamic_cast<TextPane&>(*control.focusProxy()).document();
    EXPECT_EQ(colourAt(document.findBlockByNumber(kLines - 1), 0), toQColor(0x008000)) << "still in the comment";
}

// A comment opened at the top and taken away again, with the idle reading run to the end in between: the end of
// the text must come back out of the comment, both in what is open there and in what it shows.
TEST_F(EditorTest, TakesTheTextOutOfACommentThatIsTakenAway)
{
    constexpr int kLines = 50'000;
    std::u16string text;
    for (int line = 0; line < kLines; ++line)
        text += u"IF x THEN\n";
    text += u"END_IF";
    auto& pane = dynamic_cast<TextPane&>(*control.focusProxy());
    const SourceText& source = pane.source();
    const auto waitUntilIdle = [&] {
        for (QDeadlineTimer deadline(20'000);
             source.knownStates() < static_cast<size_t>(pane.document()->blockCount()) && !deadline.hasExpired();)
            QTest::qWait(1);
        QTest::qWait(50);
    };
    for (const int pause : {0, 200}) {
        SCOPED_TRACE(pause);
        control.SetText(text);
        waitUntilIdle();
        ASSERT_EQ(control.SetCaretPos({1, 1}), S_OK);
        type("(*");
        waitUntilIdle();
        ASSERT_EQ(source.stateAt(pane.document()->lastBlock()).commentDepth, 1);
        ASSERT_EQ(control.SetCaretPos({1, 1}), S_OK);
        QTest::keyClick(&pane, Qt::Key_Delete);
        QTest::qWait(pause);
        QTest::keyClick(&pane, Qt::Key_Delete);
        waitUntilIdle();
        QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
        control.grab();
        EXPECT_EQ(source.stateAt(pane.document()->lastBlock()), LineState{});
        EXPECT_EQ(colourAt(pane.document()->lastBlock(), 0), toQColor(0xFF0000)) << "out of the comment";
    }
}

TEST_F(EditorTest, RefusesPositionsOutsideTheTextAndEditsWhileReadOnly)
{
    control.SetText(u"\tab\ncd");
    for (Position outside : {Position{0, 1}, {1, 5}, {3, 1}, {1, -1}})
        EXPECT_EQ(control.SetCaretPos(outside), E_INVALIDARG);
    ASSERT_EQ(control.SetCaretPos({1, 2}), S_OK);
    QTest::keyClick(control.focusProxy(), Qt::Key_Insert);
    EXPECT_TRUE(overwrites);
    type("x");
    EXPECT_EQ(refusedEdits, 0);

    // Each refused key is told, so that its owner can say why, the chords that paste, cut, undo and redo too; moving
    // about and copying are no edit.
    control.SetReadOnly(true);
    QApplication::clipboard()->setText("w");
    type("y\n\t");
    QTest::keyClick(control.focusProxy(), Qt::Key_Backspace);
    QTest::keyClick(control.focusProxy(), Qt::Key_Left);
    QTest::keyClick(control.focusProxy(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(refusedEdits, 4);
    const std::pair<Qt::Key, Qt::KeyboardModifiers> chords[] = {
        {Qt::Key_V, Qt::ControlModifier},    {Qt::Key_Insert, Qt::ShiftModifier}, {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_Delete, Qt::ShiftModifier}, {Qt::Key_Z, Qt::ControlModifier},    {Qt::Key_Y, Qt::ControlModifier}};
    for (const auto& [key, modifiers] : chords) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        const int before = refusedEdits;
        QTest::keyClick(control.focusProxy(), key, modifiers);
        EXPECT_EQ(refusedEdits, before + 1);
    }
    EXPECT_EQ(control.InsertText(u"z"), E_ACCESSDENIED);
    EXPECT_EQ(control.Undo(), E_ACCESSDENIED);
    EXPECT_EQ(text(), "\txb\ncd");
}

// Typing over a word took two steps of the undo a character, and the first left a text that had never been there.
TEST_F(EditorTest, TypingOverCharactersIsUndoneAndRedoneARunAtATime)
{
    const struct Case {
        const char* keys; ///< `<` moves the caret one character back.
        std::vector<std::string> steps;
    } cases[] = {
        {"XYZ", {"FUNCTION_BLOCK a\nEND", "XYZCTION_BLOCK a\nEND"}},
        {"XY<Z", {"FUNCTION_BLOCK a\nEND", "XYNCTION_BLOCK a\nEND", "XZNCTION_BLOCK a\nEND"}},
        {"FUNCTION_BLOCK bcd", {"FUNCTION_BLOCK a\nEND", "FUNCTION_BLOCK bcd\nEND"}},
    };
    for (const Case& c : cases) {
        control.SetText(u"FUNCTION_BLOCK a\nEND");
        ASSERT_EQ(control.SetCaretPos({1, 1}), S_OK);
        if (!overwrites)
            QTest::keyClick(control.focusProxy(), Qt::Key_Insert);
        for (const char* key = c.keys; *key != 0; ++key) {
            if (*key == '<')
                QTest::keyClick(control.focusProxy(), Qt::Key_Left);
            else
                type(QString(QChar(*key)));
        }
        std::vector<std::string> undone{text()};
        while (control.CanUndo()) {
            control.Undo();
            undone.insert(undone.begin(), text());
        }
        EXPECT_EQ(undone, c.steps) << c.keys;
        std::vector<std::string> redone{text()};
        while (control.CanRedo()) {
            control.Redo();
            redone.push_back(text());
        }
        EXPECT_EQ(redone, c.steps) << c.keys;
    }
}

// The undo of a run typed over the text left the caret one column behind the run's start.
TEST_F(EditorTest, TheUndoOfARunPutsTheCaretAtItsStartInEitherMode)
{
    for (bool overwriting : {false, true}) {
        control.SetText(u"    sum := 0;");
        ASSERT_EQ(control.SetCaretPos({1, 5}), S_OK);
        if (overwrites != overwriting)
            QTest::keyClick(control.focusProxy(), Qt::Key_Insert);
        type("abc");
        ASSERT_EQ(control.Undo(), S_OK);
        EXPECT_EQ(text(), "    sum := 0;") << overwriting;
        EXPECT_EQ(control.GetCaretPos(), (Position{1, 5})) << overwriting;
        ASSERT_EQ(control.Redo(), S_OK);
        EXPECT_EQ(control.GetCaretPos(), (Position{1, 8})) << overwriting;
    }
}

/// The texts that Undo and Redo reach, the oldest first; the control ends at the newest.
std::vector<std::u16string> undoAndRedoTexts(CRaVizControl& control)
{
    while (control.CanUndo())
        control.Undo();
    std::vector<std::u16string> texts{control.GetText()};
    while (control.CanRedo()) {
        control.Redo();
        texts.push_back(control.GetText());
    }
    return texts;
}

// The history is read without an edit that anybody hears of, and leaves the control as it was: its text, caret,
// markers and Undo. Another control that shows the same text goes on with it, as a window under a new name does.
TEST_F(EditorTest, GivesItsUndoAndRedoToAnotherControlOfTheSameText)
{
    control.SetText(u"aa\nbb\ncc");
    const MarkerId marker = markers.AddMarker(markers.CreateMarkerKind(MarkerKind::Breakpoint), {3, 0});
    control.SetCaretPos({2, 1});
    control.InsertText(u"new\n");
    control.SetCaretPos({1, 1});
    type("zz");
    control.Undo();
    control.SetSelection({{2, 2}, {2, 3}});
    const std::u16string shown = control.GetText();
    const bool modified = control.GetModified();
    edits = 0;
    reported.clear();

    const EditHistory history = control.GetEditHistory();
    EXPECT_EQ(control.GetText(), shown);
    EXPECT_EQ(edits, 0);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(markers.GetMarkerLine(marker).value_or(0), 4);
    EXPECT_EQ(control.GetSelection(), (Range{{2, 2}, {2, 3}}));
    EXPECT_EQ(control.GetModified(), modified);

    CRaVizControl other;
    other.SetText(shown);
    ASSERT_TRUE(other.TakeEditHistory(history));
    EXPECT_EQ(other.GetText(), shown);
    EXPECT_FALSE(other.GetModified());
    other.Undo();
    EXPECT_TRUE(other.GetModified());
    other.Redo();
    EXPECT_FALSE(other.GetModified()) << "back where it was taken over";
    const std::vector<std::u16string> expected = {u"aa\nbb\ncc", u"aa\nnew\nbb\ncc", u"zzaa\nnew\nbb\ncc"};
    EXPECT_EQ(undoAndRedoTexts(other), expected);
    EXPECT_EQ(undoAndRedoTexts(control), expected);

    CRaVizControl another;
    another.SetText(u"aa\nbb");
    EXPECT_FALSE(another.TakeEditHistory(history)) << "a history that does not lead to its text";
    EXPECT_FALSE(another.CanUndo());
}

// Alt with a letter that no menu takes typed the letter; AltGr, as X sends it and as Ctrl+Alt, types its character.
TEST_F(EditorTest, AnAltChordTypesNothingAndAltGrStillTypes)
{
    struct Chord {
        Qt::Key key;
        const char16_t* text;
        Qt::KeyboardModifiers modifiers;
        const char16_t* typed;
    };
    const Chord chords[] = {
        {Qt::Key_A, u"a", Qt::AltModifier, u""},
        {Qt::Key_B, u"B", Qt::AltModifier | Qt::ShiftModifier, u""},
        {Qt::Key_1, u"1", Qt::AltModifier, u""},
        {Qt::Key_Return, u"\r", Qt::AltModifier, u""},
        {Qt::Key_At, u"@", Qt::NoModifier, u"@"},
        {Qt::Key_E, u"\u20AC", Qt::GroupSwitchModifier, u"\u20AC"},
        {Qt::Key_E, u"\u20AC", Qt::ControlModifier | Qt::AltModifier, u"\u20AC"},
    };
    for (const Chord& chord : chords) {
        control.SetText(u"x");
        control.SetModified(false);
        edits = 0;
        ASSERT_EQ(control.SetCaretPos({1, 2}), S_OK);
        QTest::sendKeyEvent(QTest::Click, control.focusProxy(), chord.key, QString::fromUtf16(chord.text),
                            chord.modifiers);
        const std::u16string expected = std::u16string(u"x") + chord.typed;
        EXPECT_EQ(control.GetText(), expected) << QString::fromUtf16(chord.text).toStdString();
        EXPECT_EQ(control.GetModified(), expected != u"x");
        EXPECT_EQ(edits, expected != u"x" ? 1 : 0);
    }
}

TEST_F(EditorTest, TypingIndentsAndCapitalisesByTheKeywords)
{
    control.SetAutoIndent(true);
    control.SetKeywordIndent(true);
    control.SetChangeCase(true);
    type("if a then\nif b then x; end_if; // if \nelse\niffy;\nend_if;\n");
    EXPECT_EQ(text(), "IF a THEN\n\tIF b THEN x; END_IF; // if \nELSE\n\tiffy;\nEND_IF;\n");

    // A block's statements stand one step in under BEGIN, which, like the block's end, stands with the header.
    control.SetText(u"");
    type("function f\n\tbegin\nif a then\nx;\nend_if;\nend_function\nfunction g\n\t\tend_function\n");
    EXPECT_EQ(text(), "FUNCTION f\nBEGIN\n\tIF a THEN\n\t\tx;\n\tEND_IF;\nEND_FUNCTION\nFUNCTION g\nEND_FUNCTION\n");

    // A text indented with blanks goes on with blanks: a tab among them stands elsewhere at another tab width.
    control.SetText(u"    x;");
    ASSERT_EQ(control.SetCaretPos({1, 7}), S_OK);
    type("\nif a then\nx;\nend_if;");
    EXPECT_EQ(text(), "    x;\n    IF a THEN\n        x;\n    END_IF;");

    control.SetText(u"a\n\nb\nc");
    control.SetFixedEditorOption(false);
    control.SetSelection({{1, 1}, {4, 1}});
    type("\t");
    EXPECT_EQ(text(), "    a\n\n    b\nc");
}

TEST_F(EditorTest, MarkersFollowTheirLinesAndVanishWithThem)
{
    const struct {
        Range replaced;
        std::u16string replacement;
        std::vector<int32_t> lines; // of the markers of lines 1 to 4; 0 for gone
    } cases[] = {
        {{{2, 1}, {2, 1}}, u"\n", {1, 3, 4, 5}},  {{{2, 3}, {2, 3}}, u"\n", {1, 2, 4, 5}},
        {{{2, 1}, {3, 1}}, u"", {1, 0, 2, 3}},    {{{1, 3}, {2, 3}}, u"", {1, 0, 2, 3}},
        {{{1, 3}, {2, 1}}, u"", {1, 1, 2, 3}},    {{{2, 3}, {4, 3}}, u"", {1, 2, 0, 0}},
        {{{2, 1}, {2, 3}}, u"new", {1, 2, 3, 4}}, {{{1, 1}, {1, 1}}, u"aa\n", {2, 3, 4, 5}},
    };
    const MarkerKindId kind = markers.CreateMarkerKind(MarkerKind::Breakpoint);
    for (const auto& c : cases) {
        control.SetText(u"aa\nbb\n\ndd");
        std::vector<MarkerId> ids;
        for (int32_t line = 1; line <= 4; ++line)
            ids.push_back(markers.AddMarker(kind, {line, 0}));
        reported.clear();
        control.SetSelection(c.replaced);
        control.InsertText(c.replacement);
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(markers.GetMarkerLine(ids[i]).value_or(0), c.lines[i]) << "case " << &c - cases;
            EXPECT_EQ(std::ranges::count(reported, ids[i]), c.lines[i] != i + 1) << "case " << &c - cases;
        }
    }
    EXPECT_EQ(markers.AddMarker(kind, {0, 0}), 0U);
}

// A range that ends before it starts marks its first line alone, as a range of one line does: the monitored range of
// a single line comes so.
TEST_F(EditorTest, ARangeMarkerThatEndsBeforeItStartsMarksItsFirstLine)
{
    control.SetText(u"aa\nbb\ncc\ndd");
    const auto& shown = dynamic_cast<const Markers&>(markers);
    ASSERT_NE(markers.AddRangeMarker(markers.CreateMarkerKind(MarkerKind::MonitoredRange), {{3, 0}, {2, 0}}), 0U);
    std::vector<size_t> counts;
    for (int32_t line = 1; line <= 4; ++line)
        counts.push_back(shown.onLine(line).size());
    EXPECT_EQ(counts, (std::vector<size_t>{0, 0, 1, 0}));
}

TEST_F(EditorTest, FindsByItsFlags)
{
    control.SetText(u"Pump pumps\n\u00C4 pump");
    const Range all{{1, 1}, control.GetEndPos()};
    const auto start = [&](int32_t flags, std::u16string_view wanted) {
        return control.Find(flags, all, wanted).value_or(Range{}).start;
    };
    EXPECT_EQ(start(kFindMatchCase, u"pump"), (Position{1, 6}));
    EXPECT_EQ(start(kFindMatchCase | kFindWholeWord, u"pump"), (Position{2, 3}));
    EXPECT_EQ(start(kFindBackwards, u"PUMP"), (Position{2, 3}));
    EXPECT_EQ(start(0, u"\u00E4"), (Position{2, 1}));
    control.SetSelection({{1, 1}, {1, 5}});
    EXPECT_EQ(start(0, u"pump"), (Position{1, 6}));
    EXPECT_EQ(start(kFindWithinRange, u"pump"), (Position{1, 1}));
}

TEST_F(EditorTest, ReplacesWithinTheRangeInOneStepAndCanBeStopped)
{
    control.SetText(u"aaa\nkeep\naaaaa");
    const MarkerId between = markers.AddMarker(markers.CreatePictureMarkerKind(0), {2, 1});
    int32_t count = 0;
    EXPECT_EQ(control.ReplaceAll(0, {{1, 2}, {3, 4}}, u"aa", u"[aa]", count), S_OK);
    EXPECT_EQ(text(), "a[aa]\nkeep\n[aa]aaa");
    control.Undo();
    EXPECT_EQ(text(), "aaa\nkeep\naaaaa");
    EXPECT_EQ(markers.GetMarkerLine(between), 2);

    control.SetText(std::u16string(1000, u'a'));
    control.ReplaceAll(0, {{1, 1}, control.GetEndPos()}, u"a", u"", count);
    EXPECT_LT(count, 1000);
    EXPECT_EQ(text().size(), 1000U - count);
}

TEST_F(EditorTest, ValuesStandInColumnOrder)
{
    control.SetText(u"a := b;");
    IRaVizDebugView& values = control.GetDebugView();
    values.SetSeparatorText(u", ");
    const ValueMarkId b = values.AddValueMark({.position = {1, 6}, .name = u"b", .separator = u" = ", .value = u"1"});
    const ValueMarkId a = values.AddValueMark({.position = {1, 1}, .name = u"a", .separator = u" = ", .value = u"1"});
    values.ChangeValueMark(b, {.changes = ValueMarkItem::kValueText, .value = u"2"});
    EXPECT_EQ(values.GetLineText(1), u"a = 1, b = 2");
    EXPECT_EQ(values.RemoveValueMark(a), S_OK);
    EXPECT_EQ(values.RemoveValueMark(a), E_INVALIDARG);
    EXPECT_EQ(values.GetLineText(1), u"b = 2");
}

TEST_F(EditorTest, PagesBreakWhenFullAndAtBlocks)
{
    QImage page(400, 400, QImage::Format_RGB32);
    QPainter painter(&page);
    PrintRecord record{.area = page.rect(), .painter = &painter};
    const auto pageCount = [&](const std::u16string& source) {
        control.SetText(source);
        EXPECT_EQ(control.BeginPrint(record), S_OK);
        return record.pageCount;
    };
    const std::u16string blocks = u"// head\nFUNCTION a\nEND_FUNCTION\n\nFUNCTION b\nEND_FUNCTION\n\n";
    EXPECT_EQ(pageCount(blocks), 1);
    EXPECT_GT(pageCount(std::u16string(5000, u'x')), 1);
    // The comment above the first block stays on its page; each later block starts one.
    control.GetStyles().SetPrintPageBreak(true);
    EXPECT_EQ(pageCount(blocks), 2);
    EXPECT_EQ(pageCount(u"FUNCTION a\nEND_FUNCTION\nFUNCTION b\nEND_FUNCTION\nFUNCTION c\nEND_FUNCTION\n"), 3);
    control.GetStyles().SetPrintPageBreakAfter(true);
    EXPECT_EQ(pageCount(blocks), 2);

    page.fill(Qt::white);
    const QImage blank = page.copy();
    record.pageIndex = 1;
    EXPECT_EQ(control.PrintPage(record), S_OK);
    EXPECT_NE(page, blank);
    record.pageIndex = 2;
    EXPECT_EQ(control.PrintPage(record), E_INVALIDARG);
}

} // namespace
