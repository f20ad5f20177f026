// The options dialog: what it refuses, what it clamps, what a cancel leaves, and what a restart finds.
#include "window_fixture.h"

#include "controls/editor/control.h"
#include "controls/editor/formats.h"
#include "controls/editor/text_pane.h"
#include "host/files.h"
#include "host/home.h"
#include "host/registry/registry_key.h"
#include "host/scope_guard.h"
#include "support/full_disk.h"
#include "support/read_only_folder.h"
#include "support/test_home.h"
#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/help_viewer.h"
#include "workbench/app/ui/log_font.h"
#include "workbench/app/ui/options_sheet.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/source/document/document.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace workbench;

namespace test {
namespace {

using Options = WindowTest;

void answerWith(Options& test, std::function<void(CMrvPropertySheet&)> answer)
{
    test.answerDialogs({[answer](QDialog& dialog) { answer(dynamic_cast<CMrvPropertySheet&>(dialog)); }});
}

TEST_F(Options, ClampTheTabWidthRefuseALongStringAndSurviveARestart)
{
    openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    bool refused = false;
    std::string tabText;
    answerWith(*this, [&](CMrvPropertySheet& sheet) {
        for (int page = 0; page < sheet.pages().count(); ++page) {
            sheet.pages().setCurrentIndex(page);
            shoot(sheet, ("options_page_" + std::to_string(page)).c_str());
        }
        sheet.pages().setCurrentIndex(2);
        QTest::keyClick(&sheet.tabWidth(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&sheet.tabWidth(), "25");
        tabText = sheet.tabWidth().text().toStdString();
        sheet.tabWidth().stepBy(-30);
        EXPECT_EQ(sheet.tabWidth().text(), QStringLiteral("1")) << "the arrows stop at the narrowest";
        QTest::keyClick(&sheet.tabWidth(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&sheet.tabWidth(), "25");
        sheet.pages().setCurrentIndex(0);
        sheet.box("LineNumbers")->setChecked(true);
        sheet.box("RangeCheck")->setChecked(true);
        sheet.maxStringLength().setText("255");
        sheet.accept();
        refused = sheet.isVisible() && sheet.pages().currentIndex() == 1;
        sheet.maxStringLength().setText("254");
        sheet.accept();
    });
    // The refusal's own box is answered by Cancel, its only way out.
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_TRUE(refused);
    EXPECT_EQ(tabText, "25") << "typed as it stands";
    EXPECT_EQ(theSettings.GetTabWidth(), 20);
    EXPECT_EQ(theSettings.GetMaxStrLen(), 254);
    EXPECT_TRUE(theSettings.GetRangeCheck());

    restart();
    EXPECT_EQ(theSettings.GetTabWidth(), 20);
    EXPECT_TRUE(theSettings.GetLineNumbers());
    EXPECT_TRUE(theSettings.GetRangeCheck());
}

// The range's box belongs to the sheet, so that the window manager keeps the sheet in front of the main window while
// it shows, and it names the field that it refuses.
TEST_F(Options, TheRangeBoxOfTheStringLengthBelongsToTheSheetAndNamesTheField)
{
    bool isOwnedBySheet = false;
    std::string text;
    answerDialogs({[&](QDialog& dialog) {
                       auto& sheet = dynamic_cast<CMrvPropertySheet&>(dialog);
                       sheet.pages().setCurrentIndex(1);
                       sheet.maxStringLength().setText("999");
                       sheet.accept();
                       sheet.maxStringLength().setText("80");
                       sheet.accept();
                   },
                   [&](QDialog& box) {
                       isOwnedBySheet =
                           box.parentWidget() && dynamic_cast<CMrvPropertySheet*>(box.parentWidget()->window());
                       text = dynamic_cast<QMessageBox&>(box).text().toStdString();
                   }});
    ASSERT_TRUE(run(command::kOptions));
    ASSERT_EQ(dialogTitles.size(), 2u);
    EXPECT_TRUE(isOwnedBySheet);
    EXPECT_EQ(text, "Maximum string length: enter a whole number from 1 to 254.");
    EXPECT_EQ(theSettings.GetMaxStrLen(), 80);
}

// The typed number is held within 1 to 20, also one too large for any integer, which is above the widest.
TEST_F(Options, TheTabWidthIsTheTypedNumberHeldWithinItsLimits)
{
    for (const auto& [typed, width] : {std::pair{"0", 1}, {"", 1}, {"7", 7}, {"99999999999", 20}}) {
        SCOPED_TRACE(typed);
        answerWith(*this, [typed](CMrvPropertySheet& sheet) {
            sheet.pages().setCurrentIndex(2);
            QTest::keyClick(&sheet.tabWidth(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(&sheet.tabWidth(), Qt::Key_Delete);
            QTest::keyClicks(&sheet.tabWidth(), typed);
            sheet.accept();
        });
        ASSERT_TRUE(run(command::kOptions));
        EXPECT_EQ(theSettings.GetTabWidth(), width);
    }
}

// An emptied field counts as no tab width, hence the narrowest, also once the keys have left it, as they do when OK
// is clicked.
TEST_F(Options, AnEmptiedTabWidthIsTheNarrowestAlsoWhenTheFieldLosesTheKeys)
{
    theSettings.SetTabWidth(4);
    answerWith(*this, [](CMrvPropertySheet& sheet) {
        sheet.pages().setCurrentIndex(2);
        QApplication::setActiveWindow(&sheet);
        sheet.tabWidth().setFocus();
        QTest::keyClick(&sheet.tabWidth(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&sheet.tabWidth(), Qt::Key_Delete);
        QTest::keyClick(&sheet.tabWidth(), Qt::Key_Tab);
        sheet.accept();
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_EQ(theSettings.GetTabWidth(), 1);
}

// The disk under the home fills up; it stands in front of the settings' store from the workbench's start on.
struct DiskUnderTheHome {
    FullDisk disk;
};

class OptionsOnAFullDisk : public DiskUnderTheHome, public WindowTest {};

std::function<void(QDialog&)> tabWidthOf(int width)
{
    return [width](QDialog& dialog) {
        auto& sheet = dynamic_cast<CMrvPropertySheet&>(dialog);
        sheet.pages().setCurrentIndex(2);
        QTest::keyClick(&sheet.tabWidth(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&sheet.tabWidth(), QString::number(width));
        sheet.accept();
    };
}

// Options that a full disk keeps out of the store are named so at OK, with the way on, and act until the workbench
// ends; with room on the disk the same OK keeps them for the next start, and says nothing.
TEST_F(OptionsOnAFullDisk, OkSaysThatTheOptionsWereNotKeptAndTheyActForThisRun)
{
    const int32_t widthBefore = theSettings.GetTabWidth();
    ASSERT_NE(widthBefore, 7);
    const std::filesystem::path home = std::filesystem::canonical(std::getenv("TARVO_HOME"));
    std::string told;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    const auto readBox = [&](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        told = box.text().toStdString();
        icon = box.icon();
        shoot(box, "options_not_kept");
        box.done(QMessageBox::Ok);
    };
    disk.fill(home);
    answerDialogs({tabWidthOf(7), readBox});
    ASSERT_TRUE(run(command::kOptions));
    disk.makeRoom();
    EXPECT_EQ(told, "The options could not be kept for the next start: the disk of the settings folder " +
                        home.string() +
                        " is full.\n\nThey act until the workbench ends. Make room on that disk, then choose Options > "
                        "Customize and OK again.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(theSettings.GetTabWidth(), 7);

    restartAfterCrash();
    EXPECT_EQ(theSettings.GetTabWidth(), widthBefore);
    told.clear();
    answerDialogs({tabWidthOf(7), readBox});
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_EQ(told, "");
    restartAfterCrash();
    EXPECT_EQ(theSettings.GetTabWidth(), 7);
}

// A home that cannot be written refuses the options too, and the box names its folder and the way on that fits:
// not room on a disk that has room, but a folder that may be written.
TEST_F(Options, OkOnAHomeThatCannotBeWrittenNamesItsFolderAndTheWayOn)
{
    namespace fs = std::filesystem;
    const fs::path readOnlyHome = scratchFolder() / "home_ro";
    fs::copy(host::homeFolder(), readOnlyHome, fs::copy_options::recursive);
    std::string told;
    {
        const ReadOnlyFolder readOnly(readOnlyHome);
        if (!readOnly.isReadOnly())
            GTEST_SKIP() << "the home cannot be made read-only here";
        const std::string before = std::getenv("TARVO_HOME");
        setenv("TARVO_HOME", readOnlyHome.c_str(), 1);
        const host::ScopeGuard homeAgain([&before] {
            setenv("TARVO_HOME", before.c_str(), 1);
            // The registry leaves the folder before it is written again.
            host::registryProblem();
        });
        answerDialogs({tabWidthOf(7), [this, &told](QDialog& dialog) {
                           auto& box = dynamic_cast<QMessageBox&>(dialog);
                           told = box.text().toStdString();
                           shoot(box, "options_not_kept_read_only");
                           box.done(QMessageBox::Ok);
                       }});
        ASSERT_TRUE(run(command::kOptions));
    }
    EXPECT_EQ(told, "The options could not be kept for the next start: the settings folder " +
                        fs::canonical(readOnlyHome).string() +
                        " cannot be written.\n\nThey act until the workbench ends. Let the folder be written, then "
                        "choose Options > Customize and OK again.");
    EXPECT_EQ(theSettings.GetTabWidth(), 7);
}

// A workbench that ends without shutting down (a crash, a kill) keeps what OK took: later compiles still make their
// blocks with debug information.
TEST_F(Options, OkKeepsTheOptionsForAWorkbenchThatDoesNotShutDown)
{
    answerWith(*this, [](CMrvPropertySheet& sheet) {
        sheet.box("DebugInfo")->setChecked(!theSettings.GetDebugInfo());
        sheet.box("LineNumbers")->setChecked(!theSettings.GetLineNumbers());
        sheet.accept();
    });
    const bool debugInfo = !theSettings.GetDebugInfo();
    const bool lineNumbers = !theSettings.GetLineNumbers();
    ASSERT_TRUE(run(command::kOptions));

    restartAfterCrash();
    bool shownDebugInfo = !debugInfo;
    bool shownLineNumbers = !lineNumbers;
    answerWith(*this, [&](CMrvPropertySheet& sheet) {
        shownDebugInfo = sheet.box("DebugInfo")->isChecked();
        shownLineNumbers = sheet.box("LineNumbers")->isChecked();
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_EQ(shownDebugInfo, debugInfo);
    EXPECT_EQ(shownLineNumbers, lineNumbers);
    EXPECT_EQ(theSettings.GetDebugInfo(), debugInfo);
}

// The sheet is a window of its own, and holds the whole workbench until it is answered. Its title bar shows the
// program's icon, as every other window of the workbench does.
TEST_F(Options, TheSheetIsAWindowOfItsOwnThatHoldsTheWorkbench)
{
    const QWidget* parent = nullptr;
    bool isWindow = false;
    bool isModal = false;
    QImage icon;
    answerWith(*this, [&](CMrvPropertySheet& sheet) {
        parent = sheet.parentWidget();
        isWindow = sheet.isWindow() && sheet.isVisible();
        isModal = QApplication::activeModalWidget() == &sheet;
        icon = sheet.windowIcon().pixmap(16).toImage();
        sheet.reject();
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_EQ(parent, nullptr);
    EXPECT_TRUE(isWindow);
    EXPECT_TRUE(isModal);
    EXPECT_FALSE(icon.isNull()) << "the sheet shows no icon";
    EXPECT_EQ(icon, frame->windowIcon().pixmap(16).toImage());
}

// The string length has arrows that stop at its limits; OK stands beside Cancel, at the right, as the sheet has no
// Apply button.
TEST_F(Options, TheStringLengthStepsWithinItsLimitsAndOkStandsBesideCancel)
{
    std::vector<std::string> steps;
    int okRight = -1;
    int cancelLeft = -1;
    int middle = -1;
    bool accepted = false;
    answerWith(*this, [&](CMrvPropertySheet& sheet) {
        sheet.pages().setCurrentIndex(1);
        auto* arrows = sheet.findChild<QAbstractSpinBox*>(QStringLiteral("MaxStrLenArrows"));
        ASSERT_NE(arrows, nullptr);
        sheet.maxStringLength().setText("253");
        arrows->stepBy(1);
        steps.push_back(sheet.maxStringLength().text().toStdString());
        QTest::keyClick(arrows, Qt::Key_Up);
        steps.push_back(sheet.maxStringLength().text().toStdString());
        sheet.maxStringLength().setText("2");
        QTest::keyClick(arrows, Qt::Key_Down);
        QTest::keyClick(arrows, Qt::Key_Down);
        steps.push_back(sheet.maxStringLength().text().toStdString());
        shoot(sheet, "options_string_length");
        const QPushButton* ok = nullptr;
        const QPushButton* cancel = nullptr;
        for (QPushButton* button : sheet.findChildren<QPushButton*>()) {
            if (sheet.pages().isAncestorOf(button))
                continue;
            (button->text().contains(QStringLiteral("OK"), Qt::CaseInsensitive) ? ok : cancel) = button;
        }
        ASSERT_TRUE(ok && cancel);
        okRight = ok->mapTo(&sheet, QPoint(ok->width(), 0)).x();
        cancelLeft = cancel->mapTo(&sheet, QPoint(0, 0)).x();
        middle = sheet.width() / 2;
        sheet.maxStringLength().setText("80");
        QTest::keyClick(&sheet, Qt::Key_Return);
        accepted = sheet.result() == QDialog::Accepted;
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_TRUE(accepted) << "Return presses OK";
    EXPECT_EQ(steps, (std::vector<std::string>{"254", "254", "1"}));
    EXPECT_GT(okRight, middle);
    EXPECT_LE(okRight, cancelLeft);
    EXPECT_LT(cancelLeft - okRight, 24) << "a gap stands between OK and Cancel";
}

// A wrong string length keeps the user on the compiler page also when another page is chosen, with the same box.
TEST_F(Options, AWrongStringLengthKeepsTheCompilerPageAsATabIsChosen)
{
    std::vector<int> pagesShown;
    size_t boxesBefore = 0;
    size_t boxesAfter = 0;
    answerWith(*this, [&](CMrvPropertySheet& sheet) {
        sheet.pages().setCurrentIndex(1);
        sheet.maxStringLength().setText("0");
        boxesBefore = dialogTitles.size();
        sheet.pages().setCurrentIndex(3);
        boxesAfter = dialogTitles.size();
        pagesShown.push_back(sheet.pages().currentIndex());
        sheet.maxStringLength().setText("80");
        sheet.pages().setCurrentIndex(3);
        pagesShown.push_back(sheet.pages().currentIndex());
        sheet.accept();
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_EQ(boxesAfter, boxesBefore + 1) << "the range is told";
    EXPECT_EQ(pagesShown, (std::vector{1, 3}));
    EXPECT_EQ(theSettings.GetMaxStrLen(), 80);
}

TEST_F(Options, ACancelKeepsTheColoursAndTheirPrintCopies)
{
    const Colours before = theSettings.colours;
    answerWith(*this, [](CMrvPropertySheet& sheet) {
        sheet.box("PrintColour")->setChecked(false);
        sheet.reject();
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_EQ(theSettings.colours, before);
    EXPECT_EQ(theSettings.printColours, syntaxColoursOf(before));
    EXPECT_TRUE(theSettings.print.colour);
}

// A view of the source hears of new options by two hints, the options and then the editor's; a Cancel tells it nothing.
TEST_F(Options, OkTellsTheSourcesViewsOfTheNewOptionsAndACancelDoesNot)
{
    struct HeardHints final : DocumentView {
        ViewClass viewClass() const override { return ViewClass::Debug; }
        void OnUpdate(DocumentView*, Hint hint, const HintValue&) override { hints.push_back(hint); }
        DocumentFrame* frame() const override { return nullptr; }
        void closeView() override {}
        std::vector<Hint> hints;
    } view;
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    settle();
    document.AddView(view);
    for (const bool ok : {true, false}) {
        view.hints.clear();
        answerWith(*this, [ok](CMrvPropertySheet& sheet) { ok ? sheet.accept() : sheet.reject(); });
        ASSERT_TRUE(run(command::kOptions));
        const std::vector<Hint> told =
            ok ? std::vector{Hint::OptionsChanged, Hint::EditorOptionsChanged} : std::vector<Hint>{};
        EXPECT_EQ(view.hints, told) << (ok ? "OK" : "Cancel");
    }
    document.RemoveView(view);
}

TEST_F(Options, TheStyleBoxesKeepNormalApartFromBoldAndItalic)
{
    theSettings.styles[category::Keywords] = style::kNormal;
    answerWith(*this, [](CMrvPropertySheet& sheet) {
        StyleEditor& styles = sheet.colours();
        styles.selectItem(category::Keywords);
        styles.box(2).click();
        styles.box(3).click();
        EXPECT_FALSE(styles.box(1).isChecked());
        EXPECT_TRUE(styles.box(2).isChecked());
        styles.box(2).click();
        styles.box(3).click();
        EXPECT_TRUE(styles.box(1).isChecked());
        styles.box(3).click();
        sheet.box("PageBreakAfter")->setChecked(true);
        EXPECT_FALSE(sheet.box("PageBreak")->isChecked());
        sheet.accept();
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_EQ(theSettings.styles[category::Keywords], style::kItalic);
    EXPECT_FALSE(theSettings.print.pageBreak);
    EXPECT_TRUE(theSettings.print.pageBreakAfter);
}

/// Answers the next modal dialog of the toolkit's own, which the program runs outside the user's port.
template <typename Dialog>
void answerModal(std::function<void(Dialog&)> answer)
{
    QTimer::singleShot(0, [answer] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

/// A bold style of a fixed-width family, as the font dialog offers them.
QFont boldFixedFont()
{
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family))
            continue;
        for (const QString& style : QFontDatabase::styles(family)) {
            const QFont font = QFontDatabase::font(family, style, 10);
            if (font.bold() && font.style() == QFont::StyleNormal)
                return font;
        }
    }
    ADD_FAILURE() << "no bold fixed-width font";
    return {};
}

void clickTab(CMrvPropertySheet& sheet, int page)
{
    QTabBar& tabs = *sheet.pages().tabBar();
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(page).center());
}

// A person who types by keys ticks a box by its letter and presses Enter at once: the sheet closes with the box as the
// letter left it, and shows it so when it opens again.
TEST_F(Options, EnterRightAfterABoxsLetterKeepsWhatTheLetterDid)
{
    constexpr int kCompilerPage = 1;
    const bool debugInfo = !theSettings.GetDebugInfo();
    const bool okFlag = !theSettings.GetOKFlag();
    bool accepted = false;
    answerWith(*this, [&](CMrvPropertySheet& sheet) {
        clickTab(sheet, kCompilerPage);
        QApplication::setActiveWindow(&sheet);
        const auto keys = [&sheet] { return sheet.focusWidget() ? sheet.focusWidget() : &sheet; };
        QTest::keyClick(keys(), Qt::Key_D, Qt::AltModifier);
        QTest::keyClick(keys(), Qt::Key_K, Qt::AltModifier);
        QTest::keyClick(keys(), Qt::Key_Return);
        accepted = sheet.result() == QDialog::Accepted;
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(theSettings.GetDebugInfo(), debugInfo);
    EXPECT_EQ(theSettings.GetOKFlag(), okFlag);

    std::pair<bool, bool> shown{!debugInfo, !okFlag};
    answerWith(*this, [&](CMrvPropertySheet& sheet) {
        shown = {sheet.box("DebugInfo")->isChecked(), sheet.box("OkFlag")->isChecked()};
        sheet.reject();
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_EQ(shown, std::pair(debugInfo, okFlag));
}

// On each page, and with the buttons below the pages, each letter after an & leads to one control.
TEST_F(Options, EachPageGivesEachControlALetterOfItsOwn)
{
    std::vector<std::string> repeated;
    answerWith(*this, [&repeated](CMrvPropertySheet& sheet) {
        QStringList common;
        for (const QAbstractButton* button : sheet.findChildren<QAbstractButton*>()) {
            if (!sheet.pages().isAncestorOf(button))
                common << button->text();
        }
        for (int page = 0; page < sheet.pages().count(); ++page) {
            QStringList texts = common;
            for (const QAbstractButton* button : sheet.pages().widget(page)->findChildren<QAbstractButton*>())
                texts << button->text();
            for (const QLabel* label : sheet.pages().widget(page)->findChildren<QLabel*>())
                texts << label->text();
            std::map<QChar, QString> taken;
            for (const QString& text : texts) {
                const qsizetype marker = text.indexOf(u'&');
                if (marker < 0 || marker + 1 >= text.size() || text[marker + 1] == u'&')
                    continue;
                const auto [held, isNew] = taken.emplace(text[marker + 1].toUpper(), text);
                if (!isNew)
                    repeated.push_back((sheet.pages().tabText(page) + ": " + held->second + ", " + text).toStdString());
            }
        }
        sheet.reject();
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_TRUE(repeated.empty()) << testing::PrintToString(repeated);
}

// Help sends the reader to the page on which the switch stands.
TEST_F(Options, HelpNamesThePageThatHoldsTheSwitchToOverwrite)
{
    QString pageOfOverwrite;
    answerWith(*this, [&pageOfOverwrite](CMrvPropertySheet& sheet) {
        for (int page = 0; page < sheet.pages().count(); ++page) {
            if (sheet.pages().widget(page)->findChild<QCheckBox*>(QStringLiteral("Overwrite")))
                pageOfOverwrite = sheet.pages().tabText(page);
        }
        sheet.reject();
    });
    ASSERT_TRUE(run(command::kOptions));
    ASSERT_TRUE(run(command::kHelpContents));
    frame->ShowHelpTopic("using the workbench");
    ASSERT_NE(HelpViewer::current(), nullptr);
    const QRegularExpressionMatch named =
        QRegularExpression(QStringLiteral(R"(unless the (\w+)\s+page\s+says to overwrite)"))
            .match(HelpViewer::current()->browser().toPlainText());
    ASSERT_TRUE(named.hasMatch());
    EXPECT_EQ(named.captured(1), pageOfOverwrite);
}

TEST_F(Options, TheColoursPageTakesTheTextStyleFromTheEditorFontAndGivesItBack)
{
    constexpr int kEditorPage = 2;
    constexpr int kColoursPage = 3;
    constexpr int kPrintPage = 4;
    const COLORREF chosen = rgb(200, 30, 90);
    answerWith(*this, [chosen](CMrvPropertySheet& sheet) {
        clickTab(sheet, kEditorPage);
        answerModal<QFontDialog>([](QFontDialog& dialog) {
            dialog.setCurrentFont(boldFixedFont());
            dialog.accept();
        });
        sheet.findChild<QPushButton*>(QStringLiteral("EditorFont"))->click();
        ASSERT_GE(theSettings.GetEditorLogFont().lfWeight, kBoldWeight);
        ASSERT_FALSE(theSettings.GetEditorLogFont().lfItalic);

        clickTab(sheet, kColoursPage);
        StyleEditor& styles = sheet.colours();
        EXPECT_EQ(styles.currentItem(), category::Text);
        EXPECT_FALSE(styles.box(1).isChecked());
        EXPECT_TRUE(styles.box(2).isChecked());
        shoot(sheet, "options_colours_bold_text");
        styles.box(3).click();
        styles.box(2).click();
        styles.selectItem(category::Keywords);
        answerModal<QColorDialog>([chosen](QColorDialog& dialog) {
            dialog.setCurrentColor(QColor(200, 30, 90));
            dialog.accept();
        });
        styles.colourButton()->click();

        clickTab(sheet, kPrintPage);
        EXPECT_EQ(theSettings.GetEditorLogFont().lfWeight, kNormalWeight);
        EXPECT_TRUE(theSettings.GetEditorLogFont().lfItalic);
        EXPECT_EQ(theSettings.printColours[category::Keywords], chosen);
        sheet.printStyles().selectItem(category::Keywords);
        shoot(sheet, "options_print_colours");
        sheet.reject();
    });
    ASSERT_TRUE(run(command::kOptions));
    // The font stays as the colours page left it; the print colours go back with the colours.
    EXPECT_TRUE(theSettings.GetEditorLogFont().lfItalic);
    EXPECT_NE(theSettings.colours[category::Keywords], chosen);
    EXPECT_EQ(theSettings.printColours, syntaxColoursOf(theSettings.colours));
}

TEST_F(Options, TheEditorPageNamesTheFontThatTheEditorAndTheFontDialogReallyUse)
{
    constexpr int kEditorPage = 2;
    // As a profile of an older start holds it, whatever the machine has.
    ASSERT_TRUE(theApp.WriteProfileString("Settings", "EOPT_lfFaceName", "Courier New"));
    restart();
    const CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const QString used = QFontInfo(editorOf(document).findChild<editor::TextPane*>()->font()).family();
    EXPECT_TRUE(QFontDatabase::isFixedPitch(used)) << used.toStdString();
    QString named;
    QString size;
    QFont offered;
    answerWith(*this, [&](CMrvPropertySheet& sheet) {
        clickTab(sheet, kEditorPage);
        named = sheet.findChild<QLineEdit*>(QStringLiteral("EditorFontName"))->text();
        size = sheet.findChild<QLineEdit*>(QStringLiteral("EditorFontSize"))->text();
        shoot(sheet, "options_editor_font");
        answerModal<QFontDialog>([&offered](QFontDialog& dialog) {
            offered = dialog.currentFont();
            dialog.reject();
        });
        sheet.findChild<QPushButton*>(QStringLiteral("EditorFont"))->click();
        sheet.reject();
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_EQ(named, used);
    // The dialog offers the face in its upright, regular style, as the editor shows it.
    EXPECT_EQ(QFontInfo(offered).family(), used);
    EXPECT_FALSE(offered.italic());
    EXPECT_FALSE(offered.bold());
    EXPECT_EQ(size, QStringLiteral("10"));
}

// An open source takes a chosen size as the sheet closes, whether it is left with OK or with Cancel, which keeps the
// font that was chosen. An open make file keeps the font it opened with; opened again, it shows the chosen one.
TEST_F(Options, EveryOpenEditorShowsTheChosenFontAlsoWhenTheSheetIsCancelled)
{
    constexpr int kEditorPage = 2;
    const CMrvQuelleDoc& source = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const CMrvQuelleDoc& make = open(addMakeFile("main\n"));
    const auto shownSizes = [&] {
        std::vector<long> sizes;
        for (const CMrvQuelleDoc* document : {&source, &make})
            sizes.push_back(std::lround(editorOf(*document).findChild<editor::TextPane*>()->font().pointSizeF()));
        return sizes;
    };
    ASSERT_EQ(shownSizes(), (std::vector<long>{10, 10}));
    for (const auto& [size, ok] : {std::pair{16, false}, std::pair{12, true}}) {
        SCOPED_TRACE(size);
        std::vector<long> whileOpen;
        const std::vector<long> before = shownSizes();
        answerWith(*this, [&, size, ok](CMrvPropertySheet& sheet) {
            clickTab(sheet, kEditorPage);
            answerModal<QFontDialog>([size](QFontDialog& dialog) {
                QFont font = dialog.currentFont();
                font.setPointSize(size);
                dialog.setCurrentFont(font);
                dialog.accept();
            });
            sheet.findChild<QPushButton*>(QStringLiteral("EditorFont"))->click();
            settle();
            whileOpen = shownSizes();
            ok ? sheet.accept() : sheet.reject();
        });
        ASSERT_TRUE(run(command::kOptions));
        settle();
        EXPECT_EQ(whileOpen, before) << "the windows are told as the sheet closes";
        EXPECT_EQ(shownSizes(), (std::vector<long>{size, 10}));
    }
}

// The font dialog's sample shows a whole line of the font for each size, also without the group of effects beside it,
// which it took its height from.
TEST_F(Options, TheFontDialogsSampleShowsALineOfTheFont)
{
    constexpr int kEditorPage = 2;
    openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    std::vector<std::pair<int, int>> heights;
    answerWith(*this, [&](CMrvPropertySheet& sheet) {
        clickTab(sheet, kEditorPage);
        answerModal<QFontDialog>([&](QFontDialog& dialog) {
            QLineEdit* sample = nullptr;
            for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
                if (group->isVisible() && (sample = group->findChild<QLineEdit*>()))
                    break;
            ASSERT_NE(sample, nullptr);
            for (const int size : {10, 16, 28}) {
                QFont font = dialog.currentFont();
                font.setPointSize(size);
                dialog.setCurrentFont(font);
                QApplication::processEvents();
                heights.emplace_back(sample->height(), QFontMetrics(sample->font()).height());
            }
            dialog.reject();
        });
        sheet.findChild<QPushButton*>(QStringLiteral("EditorFont"))->click();
        sheet.reject();
    });
    ASSERT_TRUE(run(command::kOptions));
    ASSERT_EQ(heights.size(), 3u);
    for (const auto& [shown, line] : heights)
        EXPECT_GT(shown, line);
}

// A stored height is drawn at its exact size: 14 pixels at 96 to the inch are 10.5 points, not 11.
TEST_F(Options, TheEditorDrawsAStoredHeightAtItsExactSize)
{
    constexpr int kStoredPixels = 14;
    ASSERT_EQ(pixelsPerInch(), 96);
    LOGFONT stored = theSettings.GetEditorLogFont();
    stored.lfHeight = -kStoredPixels;
    theSettings.SetEditorFont(stored);
    restart();
    ASSERT_EQ(theSettings.GetEditorLogFont().lfHeight, -kStoredPixels);
    const CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const QFont drawn = editorOf(document).findChild<editor::TextPane*>()->font();
    EXPECT_DOUBLE_EQ(drawn.pointSizeF(), 10.5);
    EXPECT_EQ(QFontInfo(drawn).pixelSize(), kStoredPixels);
}

// The store keeps the face asked for where the machine has none of that name; a face that the user picks is stored.
TEST_F(Options, ARestartKeepsTheStoredFacesAndStoresAPickedOne)
{
    constexpr int kEditorPage = 2;
    const auto storedFaces = [] {
        return QStringList({toQt(theApp.GetProfileString("Settings", "EOPT_lfFaceName")),
                            toQt(theApp.GetProfileString("Settings", "PrintFont_lfFaceName"))});
    };
    const QString missing = QStringLiteral("No Such Mono");
    ASSERT_FALSE(QFontDatabase::families().contains(missing));
    for (const char* key : {"EOPT_lfFaceName", "PrintFont_lfFaceName"})
        ASSERT_TRUE(theApp.WriteProfileString("Settings", key, missing.toStdString().c_str()));
    restartAfterCrash();
    ASSERT_NE(toQt(theSettings.GetEditorLogFont().face()), missing);
    restart();
    EXPECT_EQ(storedFaces(), QStringList({missing, missing}));

    // Picks the font on the page's font dialog, closes the sheet with OK or Cancel and starts again; gives the family.
    const auto pickAndRestart = [this](int page, const char* button, const QFont& font, bool ok) {
        QString family;
        answerWith(*this, [&](CMrvPropertySheet& sheet) {
            clickTab(sheet, page);
            answerModal<QFontDialog>([&](QFontDialog& dialog) {
                dialog.setCurrentFont(font);
                family = dialog.currentFont().family();
                dialog.accept();
            });
            sheet.findChild<QPushButton*>(QString::fromLatin1(button))->click();
            ok ? sheet.accept() : sheet.reject();
        });
        EXPECT_TRUE(run(command::kOptions));
        restart();
        return family;
    };
    // The editor's font goes in at once, also when the sheet is cancelled.
    const QString chosenFamily = pickAndRestart(kEditorPage, "EditorFont", boldFixedFont(), false);
    EXPECT_EQ(storedFaces(), QStringList({chosenFamily, missing}));

    // Picked on the printing page, the face that stands in for the missing one is stored as well.
    constexpr int kPrintPage = 4;
    const QString standIn = toQt(theSettings.GetPrintFont().face());
    ASSERT_NE(standIn, missing);
    EXPECT_EQ(pickAndRestart(kPrintPage, "PrintFont", QFont(standIn, 10), true), standIn);
    EXPECT_EQ(storedFaces(), QStringList({chosenFamily, standIn}));
    EXPECT_EQ(storedFaces(), QStringList({chosenFamily, standIn}));
}

// On the Editor and the Printing page the face and the size stand in two fields that only the font dialog changes.
TEST_F(Options, TheFontPagesShowFaceAndSizeInReadOnlyFieldsThatFollowTheChosenFont)
{
    constexpr int kChosenPoints = 14;
    const struct {
        int page;
        const char* heightEntry;
        const char* button;
        const char* faceField;
        const char* sizeField;
        const LOGFONT& (CMrvSettings::*font)() const;
        /// The editor's font goes into the settings at once, and a Cancel of the sheet keeps it.
        bool takenAtOnce;
        const char* shot;
    } kPages[] = {
        {2, "EOPT_lfHeight", "EditorFont", "EditorFontName", "EditorFontSize", &CMrvSettings::GetEditorLogFont, true,
         "options_editor_font_fields"},
        {4, "PrintFont_lfHeight", "PrintFont", "PrintFontName", "PrintFontSize", &CMrvSettings::GetPrintFont, false,
         "options_print_font_fields"},
    };
    ASSERT_EQ(pixelsPerInch(), 96);
    for (const auto& tested : kPages) {
        SCOPED_TRACE(tested.button);
        ASSERT_TRUE(theApp.WriteProfileInt("Settings", tested.heightEntry, -13));
        restart();
        const QString storedFace = toQt((theSettings.*tested.font)().face());
        QStringList before;
        QStringList after;
        QString chosenFamily;
        answerWith(*this, [&](CMrvPropertySheet& sheet) {
            clickTab(sheet, tested.page);
            QLineEdit* face = sheet.findChild<QLineEdit*>(QString::fromLatin1(tested.faceField));
            QLineEdit* size = sheet.findChild<QLineEdit*>(QString::fromLatin1(tested.sizeField));
            ASSERT_TRUE(face && size);
            EXPECT_TRUE(face->isReadOnly());
            EXPECT_TRUE(size->isReadOnly());
            before = {face->text(), size->text()};
            QTest::keyClicks(size, "99");
            EXPECT_EQ(size->text(), before[1]) << "typing changes nothing";
            answerModal<QFontDialog>([&chosenFamily](QFontDialog& dialog) {
                QFont font = boldFixedFont();
                font.setPointSize(kChosenPoints);
                dialog.setCurrentFont(font);
                chosenFamily = dialog.currentFont().family();
                dialog.accept();
            });
            sheet.findChild<QPushButton*>(QString::fromLatin1(tested.button))->click();
            after = {face->text(), size->text()};
            shoot(sheet, tested.shot);
            tested.takenAtOnce ? sheet.reject() : sheet.accept();
        });
        ASSERT_TRUE(run(command::kOptions));
        // A height of 13 pixels at 96 to the inch is 9.75 points, shown rounded.
        EXPECT_EQ(before, QStringList({storedFace, QStringLiteral("10")}));
        EXPECT_EQ(after, QStringList({chosenFamily, QString::number(kChosenPoints)}));
        EXPECT_EQ(toQt((theSettings.*tested.font)().face()), chosenFamily);
    }
}

/// How many pixels of the editor's text pane are drawn in about that colour, on its white paper.
int pixelsNear(const CRaVizControl& editor, QColor colour)
{
    constexpr int kNear = 60;
    const QImage shown = editor.findChild<editor::TextPane*>()->viewport()->grab().toImage();
    int count = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                         std::abs(pixel.blue() - colour.blue()) <
                     kNear;
        }
    }
    return count;
}

// Plain text is drawn in the colour of the Text item, in a source and in a make file alike, whether the view was open
// when the colour changed or opened after.
TEST_F(Options, PlainTextTakesTheTextColourInSourcesAndMakeFiles)
{
    constexpr int kColoursPage = 3;
    const QColor chosen(220, 0, 0);
    const HObject makeFile = addMakeFile("speed counter total\n");
    const CMrvQuelleDoc& source = openSource("speed counter total\n");
    const CMrvQuelleDoc& make = open(makeFile);
    settle();
    ASSERT_EQ(pixelsNear(editorOf(source), chosen), 0);
    ASSERT_EQ(pixelsNear(editorOf(make), chosen), 0);

    answerWith(*this, [chosen, kColoursPage](CMrvPropertySheet& sheet) {
        clickTab(sheet, kColoursPage);
        sheet.colours().selectItem(category::Text);
        answerModal<QColorDialog>([chosen](QColorDialog& dialog) {
            dialog.setCurrentColor(chosen);
            dialog.accept();
        });
        sheet.colours().colourButton()->click();
        sheet.accept();
    });
    ASSERT_TRUE(run(command::kOptions));
    settle();
    EXPECT_GT(pixelsNear(editorOf(source), chosen), 0);
    EXPECT_GT(pixelsNear(editorOf(make), chosen), 0);

    restart();
    const CMrvQuelleDoc& reopened = open(makeFile);
    settle();
    EXPECT_GT(pixelsNear(editorOf(reopened), chosen), 0) << "a make file set up with the colour";
}

// A make file knows comments only: the words of the language are coloured in a source alone, and a source that is
// open when a colour changes takes it at once.
TEST_F(Options, OnlyASourceColoursTheWordsOfTheLanguage)
{
    const QColor keyword(220, 0, 0);
    const QColor constant(0, 160, 0);
    const QColor comment(0, 0, 220);
    theSettings.colours[category::Keywords] = editor::toColorRef(keyword);
    theSettings.colours[category::Constants] = editor::toColorRef(constant);
    theSettings.colours[category::Comments] = editor::toColorRef(comment);
    const std::string text = "WHILE TRUE DO (* pumps *)\n";
    const CMrvQuelleDoc& make = open(addMakeFile(text));
    const CMrvQuelleDoc& source = openSource(text);
    settle();
    for (const QColor colour : {keyword, constant, comment})
        EXPECT_GT(pixelsNear(editorOf(source), colour), 0) << colour.name().toStdString();
    EXPECT_EQ(pixelsNear(editorOf(make), keyword), 0);
    EXPECT_EQ(pixelsNear(editorOf(make), constant), 0);
    EXPECT_GT(pixelsNear(editorOf(make), comment), 0);

    const QColor newKeyword(220, 0, 220);
    theSettings.colours[category::Keywords] = editor::toColorRef(newKeyword);
    frame->broadcastParametersChanged();
    settle();
    EXPECT_GT(pixelsNear(editorOf(source), newKeyword), 0);
    EXPECT_EQ(pixelsNear(editorOf(source), keyword), 0);
    EXPECT_EQ(pixelsNear(editorOf(make), newKeyword), 0);
}

// The sample is drawn whole in the editor font, with room around it inside its box, at any size of the font.
TEST_F(Options, TheColourSampleFitsItsBoxAtEverySizeOfTheEditorFont)
{
    constexpr int kColoursPage = 3;
    for (const int pixels : {19, 40}) {
        SCOPED_TRACE(pixels);
        LOGFONT font = theSettings.GetEditorLogFont();
        font.lfHeight = -pixels;
        theSettings.SetEditorFont(font);
        QRect sheetRect;
        QRect boxRect;
        QRect inkRect;
        int room = 0;
        bool namesCut = false;
        answerWith(*this, [&](CMrvPropertySheet& sheet) {
            clickTab(sheet, kColoursPage);
            settle();
            const auto& sample = *sheet.colours().findChild<QLabel*>(QStringLiteral("sample"));
            const QWidget& box = *sample.parentWidget();
            sheetRect = sheet.rect();
            boxRect = QRect(box.mapTo(&sheet, QPoint(0, 0)), box.size());
            const QRect text = sample.fontMetrics().boundingRect(sample.text());
            inkRect = QRect(sample.mapTo(&sheet, sample.rect().center() - text.center()), text.size());
            room = sample.fontMetrics().height() / 4;
            for (const QListWidget* names : {&sheet.colourCategories(), &sheet.colours().list()})
                namesCut = namesCut || names->viewport()->width() < names->sizeHintForColumn(0);
            shoot(sheet, ("options_colour_sample_" + std::to_string(pixels)).c_str());
            sheet.reject();
        });
        ASSERT_TRUE(run(command::kOptions));
        EXPECT_TRUE(sheetRect.contains(boxRect)) << "the box is cut off by the window";
        EXPECT_TRUE(boxRect.adjusted(room, room, -room, -room).contains(inkRect))
            << "the text fills its box edge to edge";
        EXPECT_FALSE(namesCut) << "the wider box squeezes the lists beside it";
    }
}

TEST_F(Options, TheColoursPageShowsOldValuesGreyedBesideCurrentOnes)
{
    constexpr int kColoursPage = 3;
    const auto sampleColour = [](StyleEditor& styles, size_t item) {
        styles.selectItem(static_cast<int>(item - category::Debug1));
        const auto* sample = styles.findChild<QLabel*>(QStringLiteral("sample"));
        return std::pair(styles.list().currentItem()->text().toStdString(),
                         sample->palette().color(QPalette::WindowText).name().toStdString());
    };
    answerWith(*this, [&](CMrvPropertySheet& sheet) {
        clickTab(sheet, kColoursPage);
        sheet.colourCategories().setCurrentRow(1);
        StyleEditor& styles = sheet.colours();
        EXPECT_EQ(sampleColour(styles, category::Debug3), std::pair(std::string("Old values"), std::string("#808080")));
        shoot(sheet, "options_colours_old_values");
        EXPECT_EQ(sampleColour(styles, category::Debug4),
                  std::pair(std::string("Current values"), std::string("#000000")));
        EXPECT_EQ(sampleColour(styles, category::Debug1).first, "Separators");
        EXPECT_EQ(sampleColour(styles, category::Debug2).first, "Names of values");
        sheet.reject();
    });
    ASSERT_TRUE(run(command::kOptions));
}

/// The names of a list's lines, top down.
std::vector<std::string> linesOf(const QListWidget& list)
{
    std::vector<std::string> lines;
    for (int row = 0; row < list.count(); ++row)
        lines.push_back(list.item(row)->text().toStdString());
    return lines;
}

// The source text's kinds and the test values' are chosen apart; the text has no default to fall back to.
TEST_F(Options, TheColoursPageChoosesTheKindsOfTextByTheirCategory)
{
    constexpr int kColoursPage = 3;
    answerWith(*this, [](CMrvPropertySheet& sheet) {
        clickTab(sheet, kColoursPage);
        QListWidget& categories = sheet.colourCategories();
        StyleEditor& styles = sheet.colours();
        EXPECT_EQ(linesOf(categories), (std::vector<std::string>{"Source text", "Test values"}));
        EXPECT_EQ(categories.currentRow(), 0);
        EXPECT_EQ(linesOf(styles.list()),
                  (std::vector<std::string>{"Text", "Keywords", "Types", "Identifiers", "Functions", "Operators",
                                            "Constants", "Comments", "Line comments", "Strings", "Quoted symbols"}));
        EXPECT_EQ(styles.currentItem(), 0);
        EXPECT_FALSE(styles.box(0).isEnabled()) << "Text";
        styles.selectItem(category::Keywords);
        EXPECT_TRUE(styles.box(0).isEnabled());
        EXPECT_EQ(styles.swatch()->palette().color(QPalette::Window), QColor(0, 0, 255)) << "the keywords' blue";

        QTest::mouseClick(categories.viewport(), Qt::LeftButton, {},
                          categories.visualItemRect(categories.item(1)).center());
        EXPECT_EQ(linesOf(styles.list()),
                  (std::vector<std::string>{"Separators", "Names of values", "Old values", "Current values"}));
        EXPECT_EQ(styles.currentItem(), 0);
        EXPECT_TRUE(styles.box(0).isEnabled());
        // Each item's sample is the piece of a value's display, "speed = 42", that the test draws in its style.
        const auto* sample = styles.findChild<QLabel*>(QStringLiteral("sample"));
        const std::string samples[] = {" = ", "speed", "12 (old)", "42"};
        for (int item = 0; item < std::ssize(samples); ++item) {
            styles.selectItem(item);
            EXPECT_EQ(sample->text().toStdString(), samples[item]) << linesOf(styles.list())[item];
        }
        styles.selectItem(0);
        shoot(sheet, "options_colour_categories");

        // A style chosen here is that of the debug kind, and the other category's items keep theirs.
        styles.selectItem(category::Debug3 - category::Debug1);
        styles.box(2).click();
        categories.setCurrentRow(0);
        EXPECT_EQ(styles.list().currentItem()->text(), QStringLiteral("Text"));
        sheet.accept();
    });
    const Styles before = theSettings.styles;
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_EQ(theSettings.styles[category::Debug3], style::kBold);
    EXPECT_EQ(theSettings.styles[category::Keywords], before[category::Keywords]);
}

// The font dialog opens in the chosen kind's style; what it gives is the text's style, whatever kind is chosen.
TEST_F(Options, ThePrintFontOpensInTheChosenStyleAndGivesItsStyleToTheText)
{
    constexpr int kPrintPage = 4;
    theSettings.printStyles[category::Comments] = style::kItalic;
    theSettings.printStyles[category::Text] = style::kNormal;
    std::optional<bool> offeredItalic;
    answerWith(*this, [&offeredItalic](CMrvPropertySheet& sheet) {
        clickTab(sheet, kPrintPage);
        sheet.printStyles().selectItem(category::Comments);
        answerModal<QFontDialog>([&offeredItalic](QFontDialog& dialog) {
            offeredItalic = dialog.currentFont().italic();
            dialog.setCurrentFont(boldFixedFont());
            dialog.accept();
        });
        sheet.findChild<QPushButton*>(QStringLiteral("PrintFont"))->click();
        sheet.accept();
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_EQ(offeredItalic, true);
    EXPECT_EQ(theSettings.printStyles[category::Text], style::kBold);
    EXPECT_EQ(theSettings.printStyles[category::Comments], style::kItalic);
}

// Both font dialogs offer face, style and size alone: no effects are shown, and an underline or a strikeout that an
// older build stored is neither offered nor kept in the font chosen.
TEST_F(Options, TheFontDialogsOfferNoEffectsAndTheChosenFontTakesNone)
{
    const struct {
        int page;
        const char* button;
        void (CMrvSettings::*store)(const LOGFONT&);
        const LOGFONT& (CMrvSettings::*stored)() const;
    } kPages[] = {
        {2, "EditorFont", &CMrvSettings::SetEditorFont, &CMrvSettings::GetEditorLogFont},
        {4, "PrintFont", &CMrvSettings::SetPrintFont, &CMrvSettings::GetPrintFont},
    };
    for (const auto& page : kPages) {
        SCOPED_TRACE(page.button);
        LOGFONT older = (theSettings.*page.stored)();
        older.lfUnderline = 1;
        older.lfStrikeOut = 1;
        (theSettings.*page.store)(older);
        std::vector<std::string> shownBoxes;
        std::optional<bool> offeredEffect;
        answerWith(*this, [&](CMrvPropertySheet& sheet) {
            clickTab(sheet, page.page);
            answerModal<QFontDialog>([&](QFontDialog& dialog) {
                for (const QCheckBox* box : dialog.findChildren<QCheckBox*>())
                    if (box->isVisibleTo(&dialog))
                        shownBoxes.push_back(box->text().toStdString());
                offeredEffect = dialog.currentFont().underline() || dialog.currentFont().strikeOut();
                dialog.accept();
            });
            sheet.findChild<QPushButton*>(QString::fromLatin1(page.button))->click();
            sheet.accept();
        });
        ASSERT_TRUE(run(command::kOptions));
        EXPECT_EQ(shownBoxes, std::vector<std::string>{});
        EXPECT_EQ(offeredEffect, false);
        EXPECT_EQ((theSettings.*page.stored)().lfUnderline, 0);
        EXPECT_EQ((theSettings.*page.stored)().lfStrikeOut, 0);
    }
}

// An underlined font, as an older build may have stored it: the print sample drops the underline for normal text
// alone, the colours page's for every kind that has a style of its own; a kind drawn like the text keeps it on both.
TEST_F(Options, TheSamplesDropAnUnderlineOfTheFontAsEachPageSays)
{
    constexpr int kColoursPage = 3;
    constexpr int kPrintPage = 4;
    LOGFONT underlined = theSettings.GetPrintFont();
    underlined.lfUnderline = 1;
    theSettings.SetPrintFont(underlined);
    underlined = theSettings.GetEditorLogFont();
    underlined.lfUnderline = 1;
    theSettings.SetEditorFont(underlined);
    const struct {
        int page;
        size_t kind;
        int32_t style;
        bool underlined;
    } kSamples[] = {
        {kPrintPage, category::Keywords, style::kNormal, false},
        {kPrintPage, category::Types, style::kBold, true},
        {kPrintPage, category::Comments, style::kItalic, true},
        {kPrintPage, category::Strings, style::kLikeText, true},
        {kColoursPage, category::Keywords, style::kNormal, false},
        {kColoursPage, category::Types, style::kBold, false},
        {kColoursPage, category::Comments, style::kItalic, false},
        {kColoursPage, category::Strings, style::kLikeText, true},
    };
    for (const auto& sample : kSamples) {
        (sample.page == kPrintPage ? theSettings.printStyles[sample.kind] : theSettings.styles[sample.kind]) =
            sample.style;
    }
    std::vector<bool> shown;
    answerWith(*this, [&](CMrvPropertySheet& sheet) {
        for (const auto& sample : kSamples) {
            clickTab(sheet, sample.page);
            StyleEditor& styles = sample.page == kPrintPage ? sheet.printStyles() : sheet.colours();
            styles.selectItem(static_cast<int>(sample.kind));
            shown.push_back(styles.findChild<QLabel*>(QStringLiteral("sample"))->font().underline());
        }
        sheet.reject();
    });
    ASSERT_TRUE(run(command::kOptions));
    std::vector<bool> expected;
    for (const auto& sample : kSamples)
        expected.push_back(sample.underlined);
    EXPECT_EQ(shown, expected);
}

// An item like the text shows the editor font unchanged, also of a weight between normal and bold; an item of its own
// style is drawn normal or bold.
TEST_F(Options, AnItemLikeTheTextShowsTheEditorFontsOwnWeight)
{
    constexpr int kColoursPage = 3;
    LOGFONT semiBold = theSettings.GetEditorLogFont();
    semiBold.lfWeight = 600;
    theSettings.SetEditorFont(semiBold);
    theSettings.styles[category::Keywords] = style::kLikeText;
    theSettings.styles[category::Types] = style::kNormal;
    std::vector<int> weights;
    answerWith(*this, [&](CMrvPropertySheet& sheet) {
        clickTab(sheet, kColoursPage);
        for (const size_t kind : {category::Keywords, category::Types}) {
            sheet.colours().selectItem(static_cast<int>(kind));
            weights.push_back(sheet.colours().findChild<QLabel*>(QStringLiteral("sample"))->font().weight());
        }
        sheet.reject();
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_EQ(weights, (std::vector<int>{600, QFont::Normal}));
}

/// Clicks the first entry of the font dialog's list (0 faces, 1 styles) that is `text`, or `text` and a foundry.
void clickInFontDialog(QFontDialog& dialog, int list, const QString& text)
{
    QListView& view = *dialog.findChildren<QListView*>().at(list);
    const QAbstractItemModel& model = *view.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex entry = model.index(row, 0);
        const QString shown = entry.data().toString();
        if (shown == text || shown.startsWith(text + " [")) {
            view.scrollTo(entry);
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(entry).center());
            return;
        }
    }
    ADD_FAILURE() << "the font dialog offers no " << text.toStdString();
}

// On OK the chosen font prints, and its style becomes the text's, whichever kind of text is selected; the dialog opens
// in that kind's style. A face chosen alone keeps the style shown, also where it lacks that style's name.
TEST_F(Options, TheFontChosenForPrintingGivesItsStyleToTheTextWhateverKindIsSelected)
{
    constexpr int kPrintPage = 4;
    constexpr int kFaces = 0;
    constexpr int kStyles = 1;
    // A face without the "Book" style that the dialog opens in (the installed packages bring it).
    const QString nimbus = QStringLiteral("Nimbus Mono PS");
    ASSERT_FALSE(QFontDatabase::families().filter(nimbus).empty()) << "this system has no " << nimbus.toStdString();
    const struct {
        int selected;
        /// Clicked in the dialog; empty leaves what it opens on.
        QString face;
        QString style;
        int32_t text;
        LONG weight;
        bool italic;
    } kChoices[] = {
        {category::Text, nimbus, {}, style::kNormal, kNormalWeight, false},
        {category::Comments, nimbus, {}, style::kItalic, kNormalWeight, true},
        {category::Keywords, {}, {}, style::kBold, kBoldWeight, false},
        {category::Comments, QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Bold"), style::kBold, kBoldWeight,
         false},
    };
    const PrintStyles factory = factoryPrintStyles();
    for (const auto& choice : kChoices) {
        SCOPED_TRACE(testing::Message() << choice.selected << " " << choice.face.toStdString());
        theSettings.printStyles = factory;
        const QString formerFace = toQt(theSettings.GetPrintFont().face());
        QString shownFace;
        std::vector<bool> textBoxes;
        answerWith(*this, [&](CMrvPropertySheet& sheet) {
            clickTab(sheet, kPrintPage);
            StyleEditor& styles = sheet.printStyles();
            styles.selectItem(choice.selected);
            answerModal<QFontDialog>([&](QFontDialog& dialog) {
                const QAbstractItemModel& faces = *dialog.findChildren<QListView*>().at(kFaces)->model();
                for (int row = 0; row < faces.rowCount(); ++row) {
                    const QString offered = faces.index(row, 0).data().toString();
                    EXPECT_TRUE(QFontDatabase::isFixedPitch(offered)) << offered.toStdString();
                }
                if (!choice.face.isEmpty())
                    clickInFontDialog(dialog, kFaces, choice.face);
                if (!choice.style.isEmpty())
                    clickInFontDialog(dialog, kStyles, choice.style);
                shoot(dialog, "print_font_face_chosen");
                dialog.accept();
            });
            sheet.findChild<QPushButton*>(QStringLiteral("PrintFont"))->click();
            EXPECT_EQ(styles.currentItem(), choice.selected);
            styles.selectItem(category::Text);
            for (int box = 0; box < 4; ++box)
                textBoxes.push_back(styles.box(box).isChecked());
            shownFace = sheet.findChild<QLineEdit*>(QStringLiteral("PrintFontName"))->text();
            sheet.accept();
        });
        ASSERT_TRUE(run(command::kOptions));
        const StyleRecord text = StyleRecord::of(choice.text);
        EXPECT_EQ(textBoxes, (std::vector<bool>{false, text.normal, text.bold, text.italic}));
        PrintStyles expected = factory;
        expected[category::Text] = choice.text;
        EXPECT_EQ(theSettings.printStyles, expected);
        const LOGFONT& printed = theSettings.GetPrintFont();
        const QString face = choice.face.isEmpty() ? formerFace : choice.face;
        EXPECT_TRUE(toQt(printed.face()).startsWith(face)) << toQt(printed.face()).toStdString();
        EXPECT_EQ(shownFace, toQt(printed.face()));
        EXPECT_EQ(printed.lfWeight, choice.weight);
        EXPECT_EQ(printed.lfItalic != 0, choice.italic);
    }
}

// The dialog's font is stored in its own weight, and gives the text bold at the bold weight alone.
TEST_F(Options, AFontChosenForPrintingKeepsItsWeightAndIsBoldOnlyAtTheBoldWeight)
{
    const struct {
        int weight;
        bool italic;
        int32_t text;
    } kFonts[] = {
        {300, false, style::kNormal}, {400, true, style::kItalic},
        {600, false, style::kNormal}, {700, true, style::kBold | style::kItalic},
        {900, false, style::kNormal},
    };
    for (const auto& chosen : kFonts) {
        SCOPED_TRACE(chosen.weight);
        QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
        font.setWeight(static_cast<QFont::Weight>(chosen.weight));
        font.setItalic(chosen.italic);
        const LOGFONT stored = toLogFont(font, theSettings.GetPrintFont());
        EXPECT_EQ(stored.lfWeight, chosen.weight);
        EXPECT_EQ(stored.lfItalic != 0, chosen.italic);
        EXPECT_EQ(StyleRecord::ofChosenFont(stored).code(), chosen.text);
    }
}

// The dialog of the Editor page opens in the plain "Book" style of the factory face; a face chosen alone keeps it. The
// chosen font is stored at once, and a Cancel of the sheet keeps it.
TEST_F(Options, AFaceChosenForTheEditorKeepsItsPlainStyle)
{
    constexpr int kEditorPage = 2;
    constexpr int kFaces = 0;
    const QString face = QStringLiteral("Nimbus Mono PS");
    ASSERT_FALSE(QFontDatabase::families().filter(face).empty()) << "this system has no " << face.toStdString();
    ASSERT_FALSE(theSettings.GetEditorLogFont().lfItalic);
    QString shownStyle;
    answerWith(*this, [&](CMrvPropertySheet& sheet) {
        clickTab(sheet, kEditorPage);
        answerModal<QFontDialog>([&](QFontDialog& dialog) {
            clickInFontDialog(dialog, kFaces, face);
            shownStyle = dialog.currentFont().styleName();
            shoot(dialog, "editor_font_face_chosen");
            dialog.accept();
        });
        sheet.findChild<QPushButton*>(QStringLiteral("EditorFont"))->click();
        sheet.reject();
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_EQ(shownStyle, "Regular");
    EXPECT_TRUE(toQt(theSettings.GetEditorLogFont().face()).startsWith(face))
        << "kept although the sheet was cancelled";
    EXPECT_FALSE(theSettings.GetEditorLogFont().lfItalic);
    EXPECT_EQ(theSettings.GetEditorLogFont().lfWeight, kNormalWeight);
}

TEST_F(Options, ThePrintSampleTurnsBlackAsSoonAsPrintingInColourIsOff)
{
    constexpr int kPrintPage = 4;
    const COLORREF printed = theSettings.printColours[category::Keywords];
    const QColor keyword(printed & 0xFF, (printed >> 8) & 0xFF, (printed >> 16) & 0xFF);
    ASSERT_NE(keyword, QColor(Qt::black));
    QColor before;
    QColor after;
    answerWith(*this, [&](CMrvPropertySheet& sheet) {
        clickTab(sheet, kPrintPage);
        sheet.printStyles().selectItem(category::Keywords);
        const QLabel& sample = *sheet.printStyles().findChild<QLabel*>(QStringLiteral("sample"));
        before = sample.palette().color(QPalette::WindowText);
        sheet.box("PrintColour")->click();
        after = sample.palette().color(QPalette::WindowText);
        sheet.reject();
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_EQ(before, keyword);
    EXPECT_EQ(after, QColor(Qt::black));
}

// Colours, the styles of the kinds of text, pages broken at blocks and line numbers are printed with the syntax styles
// alone: without them their boxes and the list of styles are greyed and a line on the page says why. Their choice stays
// as it was, and comes back with the syntax styles.
TEST_F(Options, WithoutSyntaxStylesThePrintPageGreysWhatCannotBePrintedAndSaysWhy)
{
    constexpr int kPrintPage = 4;
    const auto shown = [](CMrvPropertySheet& sheet) {
        std::string seen;
        for (const char* name : {"PrintColour", "PageBreak", "PageBreakAfter", "PrintLineNumbers"})
            seen += std::string(name) + (sheet.box(name)->isEnabled() ? " on" : " grey") +
                    (sheet.box(name)->isChecked() ? " ticked, " : ", ");
        // The styles of the kinds of text, as the keywords' bold, print only with syntax styles too; the font prints
        // either way.
        StyleEditor& styles = sheet.printStyles();
        seen += std::string("styles") + (styles.list().isEnabled() ? " on" : " grey") +
                (styles.box(2).isEnabled() ? " bold on, " : " bold grey, ");
        seen += std::string("font") +
                (sheet.findChild<QPushButton*>(QStringLiteral("PrintFont"))->isEnabled() ? " on, " : " grey, ");
        const auto* why = sheet.findChild<QLabel*>(QStringLiteral("PrintOnlyWithSyntax"));
        return why && why->isVisible() ? seen + why->text().toStdString() : seen + "no word";
    };
    const std::string greyed = "PrintColour grey ticked, PageBreak grey ticked, PageBreakAfter grey, PrintLineNumbers "
                               "grey ticked, styles grey bold grey, font on, Colours, the styles of the kinds of "
                               "text, new pages at blocks and line numbers are printed only with syntax styles.";
    const std::string open = "PrintColour on ticked, PageBreak on ticked, PageBreakAfter on, PrintLineNumbers on "
                             "ticked, styles on bold on, font on, no word";
    answerWith(*this, [&](CMrvPropertySheet& sheet) {
        clickTab(sheet, kPrintPage);
        sheet.printStyles().selectItem(category::Keywords);
        EXPECT_EQ(shown(sheet), open);
        QCheckBox& syntax = *sheet.box("PrintSyntax");
        QTest::mouseClick(&syntax, Qt::LeftButton, {}, QPoint(syntax.height() / 2, syntax.height() / 2));
        EXPECT_EQ(shown(sheet), greyed);
        shoot(sheet, "options_print_without_syntax_styles");
        sheet.accept();
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_FALSE(theSettings.print.syntaxStyles);
    EXPECT_TRUE(theSettings.print.lineNumbers);
    EXPECT_TRUE(theSettings.print.pageBreak);

    answerWith(*this, [&](CMrvPropertySheet& sheet) {
        clickTab(sheet, kPrintPage);
        EXPECT_EQ(shown(sheet), greyed) << "as the sheet opens";
        sheet.box("PrintSyntax")->click();
        sheet.printStyles().selectItem(category::Keywords);
        EXPECT_EQ(shown(sheet), open);
        sheet.reject();
    });
    ASSERT_TRUE(run(command::kOptions));
}

// The sample box is outlined in black, as the kind of text that it shows is drawn in its own colour.
TEST_F(Options, ThePrintSampleIsOutlinedInBlackWhateverTheColourOfItsText)
{
    constexpr int kPrintPage = 4;
    const auto isBlack = [](QColor colour) { return colour.red() < 64 && colour.green() < 64 && colour.blue() < 64; };
    std::vector<QColor> acrossTheEdge;
    answerWith(*this, [&](CMrvPropertySheet& sheet) {
        clickTab(sheet, kPrintPage);
        sheet.printStyles().selectItem(category::Keywords);
        StyleEditor& editor = sheet.printStyles();
        const QLabel& sample = *editor.findChild<QLabel*>(QStringLiteral("sample"));
        const QImage shown = editor.grab().toImage();
        const QRect place(sample.mapTo(&editor, QPoint(0, 0)), sample.size());
        for (int x = place.left() - 3; x <= place.left() + 3; ++x)
            acrossTheEdge.push_back(shown.pixelColor(x, place.center().y()));
        shoot(sheet, "print_sample_outline");
        sheet.reject();
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_TRUE(std::ranges::any_of(acrossTheEdge, isBlack));
    const COLORREF keyword = theSettings.printColours[category::Keywords];
    const QColor blue(keyword & 0xFF, (keyword >> 8) & 0xFF, (keyword >> 16) & 0xFF);
    EXPECT_FALSE(std::ranges::any_of(acrossTheEdge, [blue](QColor colour) { return colour == blue; }));
}

TEST_F(Options, TheDefaultsButtonsRestoreTheFactorySettings)
{
    theSettings.editor = {false, false, false, false, false};
    theSettings.colours[category::Keywords] = rgb(1, 2, 3);
    theSettings.styles[category::Comments] = style::kBold;
    theSettings.print = {false, false, false, true, false};
    theSettings.printStyles[category::Strings] = style::kItalic;
    answerWith(*this, [](CMrvPropertySheet& sheet) {
        sheet.findChild<QPushButton*>(QStringLiteral("ColourDefaults"))->click();
        EXPECT_FALSE(sheet.box("AutoIndent")->isEnabled());
        sheet.findChild<QPushButton*>(QStringLiteral("PrintDefaults"))->click();
        sheet.accept();
    });
    ASSERT_TRUE(run(command::kOptions));
    EXPECT_EQ(theSettings.editor, EditorSwitches{});
    EXPECT_EQ(theSettings.colours, factoryColours());
    EXPECT_EQ(theSettings.styles, factoryStyles());
    EXPECT_EQ(theSettings.printColours, syntaxColoursOf(factoryColours()));
    EXPECT_EQ(theSettings.print, PrintSwitches{});
    EXPECT_EQ(theSettings.printStyles, factoryPrintStyles());
}

} // namespace
} // namespace test
