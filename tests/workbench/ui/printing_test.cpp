// A source on paper: the page's frame takes its fields from the store's layout object of the document.
#include "window_fixture.h"

#include "file_size_limit.h"

#include "controls/editor/control.h"
#include "controls/editor/formats.h"
#include "support/child_process.h"
#include "support/message_log.h"
#include "support/test_home.h"
#include "workbench/app/ui/log_font.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/commands/command_ids.h"
#include "workbench/source/document/document.h"
#include "workbench/source/print/print_layout.h"
#include "workbench/source/ui/source_print.h"
#include "workbench/source/ui/source_view.h"

#include "host/code_page.h"
#include "host/files.h"
#include "host/scope_guard.h"
#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/automation_window.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/source/automation/automation.h"
#include "workbench/source/print/print_description.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <gmock/gmock.h>

#include <sys/resource.h>

#include <csignal>
#include <regex>
#include <sstream>
#include <tuple>

using namespace workbench;

namespace test {
namespace {

/// Long enough for a window system to report an activation that was asked for.
constexpr int kLateActivationMs = 300;

class Printing : public WindowTest {
protected:
    /// The text that a print server's request, one that leaves the control with the user, prints of the source to a
    /// PDF file.
    std::string printedByRequest(HObject source);

    /// The pages of the Print Preview of the active source, as File > Print Preview opens it; null when none opened.
    QPrintPreviewWidget* openPreview()
    {
        if (!run(command::kPrintPreview))
            return nullptr;
        auto* preview = frame->findChild<QPrintPreviewDialog*>("PrintPreview");
        settle();
        return preview ? preview->findChild<QPrintPreviewWidget*>() : nullptr;
    }

    /// The text of the open source as File > Print puts it on paper, and as the Print Preview's window shows it.
    std::pair<std::string, std::string> printedAndPreviewed();

    /// As `tarvo print` asks, into that file, with the dialogs that it raises noted afresh.
    void askPrintInto(HObject source, const std::filesystem::path& pdf)
    {
        automation().printFile = pdf.string();
        dialogTitles.clear();
        RequestDocument client;
        ASSERT_EQ(client.SetParam(objapi::identityOf(source), "PRINT", 0, "", objapi::nameOf(source),
                                  request_flag::kSilent | request_flag::kUserKeepsControl),
                  request_result::kDone);
        settle();
    }

    /// File > Print's dialog answered with a print into that file; the box that follows, if any, noted, and the
    /// status line behind it.
    void answerPrintIntoNoting(const std::filesystem::path& pdf, std::string& boxText,
                               std::string* lineBehind = nullptr)
    {
        answerDialogs({[pdf](QDialog& dialog) {
                           QPrinter& printer = *dynamic_cast<QPrintDialog&>(dialog).printer();
                           printer.setOutputFormat(QPrinter::PdfFormat);
                           printer.setOutputFileName(QString::fromStdString(pdf.string()));
                           dialog.setResult(QDialog::Accepted);
                       },
                       [this, &boxText, lineBehind](QDialog& dialog) {
                           if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                               boxText = box->text().toStdString();
                           if (lineBehind)
                               *lineBehind = frame->statusBar()->currentMessage().toStdString();
                       }});
    }
};

/// As a print server asks for a print: the source with its description, then the one print object.
void askPrintServersPrint(HObject source, HObject printObject, const std::string& description)
{
    RequestDocument client;
    EXPECT_EQ(client.SetParam(objapi::identityOf(source), "PRINT", 1, description, objapi::nameOf(source),
                              request_flag::kShowWindow),
              request_result::kDone);
    EXPECT_EQ(client.SetObjectArray(objapi::identityOf(printObject)), request_result::kDone);
}

TEST(LayoutObjectText, ShortensThePathToItsFirstThreePartsAndItsLast)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", " *"},
        {"A\\B\\C\\D", "A\\B\\C\\...\\D  "},
        {"A\\B\\C\\D\\E\\F", "A\\B\\C\\...\\F  "},
        {"A\\B\\C\\D\\E\\F\\G", "A\\B\\C\\...\\F  "},
        {"A\\B\\C\\D\\E", "A\\B\\C\\...\\  "},
        {"\\A\\B", "\\A\\B\\\\...\\  "},
        // Parts are counted as cut, empty ones too.
        {"A\\B\\\\D", "A\\B\\\\...\\D  "},
        {"A\\B\\C\\D\\", "A\\B\\C\\...\\  "},
    };
    for (const auto& [path, text] : cases)
        EXPECT_EQ(layoutObjectText(path), text) << path;
}

TEST_F(Printing, TheLayoutObjectOfTheStoreHoldsTheFieldsOfThePrint)
{
    CMrvQuelleDoc& document = openSource(std::string(150, '\n') + "x := 1;\n", "long");
    QPrinter printer;
    printer.setOutputFileName(QString::fromStdString((scratchFolder() / "long.pdf").string()));
    ASSERT_TRUE(printSource(document, printer));

    const PrintLayout& layout = document.printLayout();
    const objapi::CurrentSetGuard current(layout.objectSet());
    const std::optional<int32_t> pages = objapi::longAttribute(layout.object, print::layout::kPageCount);
    ASSERT_TRUE(pages);
    EXPECT_GT(*pages, 1);
    // Written for each page, so the last one leaves 0.
    EXPECT_EQ(objapi::longAttribute(layout.object, print::layout::kNotLastPage), 0);
    EXPECT_FALSE(objapi::textAttribute(layout.object, print::layout::kProjectPath).empty());
    host::TimeStamp changed;
    EXPECT_EQ(AUTGetTimestampAttribute(layout.object, print::layout::kChanged, &changed), objapi::kOk);
}

TEST_F(Printing, ThePrintCommandAsksForThePrinterAndACancelPrintsNothing)
{
    CMrvQuelleDoc& document = openSource("x := 1;\n", "short");
    const std::filesystem::path pdf = scratchFolder() / "asked.pdf";
    EXPECT_TRUE(run(command::kPrint));
    settle();
    EXPECT_FALSE(std::filesystem::exists(pdf));

    answerDialogs({[&pdf](QDialog& dialog) {
        QPrinter& printer = *dynamic_cast<QPrintDialog&>(dialog).printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        shoot(dialog, "print_dialog");
        // As the dialog hands it over, without reading its fields back into the printer.
        dialog.setResult(QDialog::Accepted);
    }});
    EXPECT_TRUE(run(command::kPrint));
    settle();
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "short was printed to " + pdf.string() + ".")
        << "a file that was written is named";

    // A page of text that the file does not hold says so, since it would pass for the saved source.
    giveTheKeysTo(document);
    test::typeInto(*frame, "y");
    settle();
    ASSERT_TRUE(document.IsModified()) << host::fromWide(editorOf(document).GetText());
    answerDialogs({[](QDialog& dialog) { dialog.setResult(QDialog::Accepted); }});
    EXPECT_TRUE(run(command::kPrint));
    settle();
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "short was printed to " + pdf.string() + ": the page holds the window's text, which is not saved.");
}

/// The first page of the PDF file, in points; empty without one.
QSizeF firstPageSize(const std::filesystem::path& pdf)
{
    const std::string bytes = host::readFile(pdf).value_or("");
    const size_t box = bytes.find("/MediaBox [0 0 ");
    if (box == std::string::npos)
        return {};
    std::istringstream numbers(bytes.substr(box + 15, 40));
    double width = 0;
    double height = 0;
    numbers >> width >> height;
    return {width, height};
}

bool startsInLandscape(const std::filesystem::path& pdf)
{
    const QSizeF page = firstPageSize(pdf);
    return page.width() > page.height();
}

bool printsInLandscape(CMrvQuelleDoc& document, const std::filesystem::path& pdf)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    EXPECT_TRUE(printSource(document, printer));
    return startsInLandscape(pdf);
}

TEST_F(Printing, ThePrintSetUpChoosesThePaperThatThePrintCommandStartsFrom)
{
    EXPECT_TRUE(isEnabled(command::kPrintSetup));
    openSource("x := 1;\n", "short");
    const std::filesystem::path pdf = scratchFolder() / "a5.pdf";
    answerDialogs({[](QDialog& dialog) {
                       EXPECT_EQ(dialog.windowTitle().toStdString(), "Print Setup") << "the name of its command";
                       QPrinter& printer = *dynamic_cast<QPageSetupDialog&>(dialog).printer();
                       printer.setPageSize(QPageSize(QPageSize::A5));
                       shoot(dialog, "print_setup");
                       dialog.setResult(QDialog::Accepted);
                   },
                   [&pdf](QDialog& dialog) {
                       QPrinter& printer = *dynamic_cast<QPrintDialog&>(dialog).printer();
                       printer.setOutputFormat(QPrinter::PdfFormat);
                       printer.setOutputFileName(QString::fromStdString(pdf.string()));
                       dialog.setResult(QDialog::Accepted);
                   }});
    ASSERT_TRUE(run(command::kPrintSetup));
    ASSERT_TRUE(run(command::kPrint));
    settle();
    const QSizeF a5 = QPageSize(QPageSize::A5).size(QPageSize::Point);
    EXPECT_NEAR(firstPageSize(pdf).width(), a5.width(), 1);
    EXPECT_NEAR(firstPageSize(pdf).height(), a5.height(), 1);
}

TEST_F(Printing, TheChosenLayoutTurnsThePagesAndACancelKeepsIt)
{
    CMrvQuelleDoc& document = openSource("x := 1;\n", "short");
    EXPECT_FALSE(printsInLandscape(document, scratchFolder() / "portrait.pdf"));

    answerDialogs({[](QDialog& dialog) {
        auto* layouts = dialog.findChild<QListWidget*>("layouts");
        ASSERT_NE(layouts, nullptr);
        ASSERT_EQ(layouts->count(), 2);
        EXPECT_EQ(layouts->currentRow(), 0);
        layouts->setCurrentRow(1);
        shoot(dialog, "layout_dialog");
        dialog.accept();
    }});
    EXPECT_TRUE(run(command::kPrintLayout));
    EXPECT_EQ(document.printLayout().number, 2);
    EXPECT_TRUE(printsInLandscape(document, scratchFolder() / "landscape.pdf"));

    // Unanswered, the dialog is cancelled: the layout stays, and the log notes the empty answer without a box.
    const objapi::ScopedTraceBuffer log(20, objapi::kTraceBufferNormal);
    dialogTitles.clear();
    EXPECT_TRUE(run(command::kPrintLayout));
    settle();
    EXPECT_EQ(document.printLayout().number, 2);
    EXPECT_NE(document.printLayout().object, 0u);
    std::vector<int32_t> logged;
    for (const LoggedMessage& message : messagesOf(log.handle()))
        logged.push_back(message.number);
    EXPECT_THAT(logged, testing::ElementsAre(8448));
    EXPECT_EQ(dialogTitles, std::vector<std::string>{"Print Layout"});
}

// The layout chosen for a source is the source's: its window closed and opened again, the dialog offers that layout
// and the pages print with it, and so does a request such as `tarvo print` while the window is closed.
TEST_F(Printing, TheLayoutChosenForASourceHoldsAfterItsWindowCloses)
{
    MainWindowForAutomation window(*frame);
    setAutomationWindow(&window);
    const host::ScopeGuard plainWindow([] { setAutomationWindow(nullptr); });
    const HObject source = addSource("kept", "x := 1;\n");
    open(source);
    answerDialogs({[](QDialog& dialog) {
        dialog.findChild<QListWidget*>("layouts")->setCurrentRow(1);
        dialog.accept();
    }});
    ASSERT_TRUE(run(command::kPrintLayout));
    ASSERT_TRUE(run(command::kFileClose));
    settle();
    ASSERT_EQ(theApp.FindDocumentOf(objapi::identityOf(source)), nullptr);

    const std::filesystem::path requested = scratchFolder() / "requested.pdf";
    ASSERT_NO_FATAL_FAILURE(askPrintInto(source, requested));
    EXPECT_TRUE(startsInLandscape(requested)) << "the request's print";

    CMrvQuelleDoc& again = open(source);
    int offered = -1;
    answerDialogs({[&offered](QDialog& dialog) {
        offered = dialog.findChild<QListWidget*>("layouts")->currentRow();
        dialog.reject();
    }});
    ASSERT_TRUE(run(command::kPrintLayout));
    EXPECT_EQ(offered, 1) << "Landscape is preselected";
    EXPECT_TRUE(printsInLandscape(again, scratchFolder() / "reopened.pdf"));
    EXPECT_FALSE(printsInLandscape(openSource("y := 2;\n", "other"), scratchFolder() / "other.pdf"))
        << "another source keeps its own";
}

// The layout's own object set is made current for the choice; a set that has gone is said with the box of a failed
// step, and the choice is still offered.
TEST_F(Printing, TheChoiceOfALayoutSaysSoWhenItsSetHasGone)
{
    CMrvQuelleDoc& document = openSource("x := 1;\n", "short");
    const HObjectSet set = document.printLayout().objectSet();
    ASSERT_NE(set, 0u);
    ASSERT_EQ(AUTOSCloseObjectSet(set), objapi::kOk);
    std::vector<std::string> told;
    answerDialogs(std::vector<std::function<void(QDialog&)>>(2, [&told](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            told.push_back(box->text().toStdString());
        dialog.reject();
    }));
    EXPECT_TRUE(run(command::kPrintLayout));
    settle();
    EXPECT_EQ(told,
              std::vector<std::string>{"An internal operation failed; the project or the installation may be damaged"});
    EXPECT_EQ(dialogTitles.back(), "Print Layout");
    EXPECT_EQ(document.printLayout().number, 1) << "a cancel keeps the layout";
}

TEST_F(Printing, APrintTakesTheLayoutThatTheNumberAttributeNames)
{
    CMrvQuelleDoc& document = openSource("x := 1;\n", "short");
    PrintLayout& layout = document.printLayout();
    {
        const objapi::CurrentSetGuard current(layout.objectSet());
        ASSERT_EQ(AUTSetLongAttribute(layout.object, objapi::attribute::kPrintLayoutNumber, 2), objapi::kOk);
    }
    EXPECT_TRUE(printsInLandscape(document, scratchFolder() / "renumbered.pdf"));
    EXPECT_EQ(layout.number, 2);
}

/// The page count that the last print of the document wrote into its layout.
int32_t pagesPrinted(const CMrvQuelleDoc& document)
{
    const PrintLayout& layout = document.printLayout();
    const objapi::CurrentSetGuard current(layout.objectSet());
    return objapi::longAttribute(layout.object, print::layout::kPageCount).value_or(0);
}

void printInto(const std::function<void(QPrinter&)>& print, const std::filesystem::path& pdf)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    print(printer);
}

/// The text of a PDF file as it stands on its pages.
std::string pdfText(const std::filesystem::path& pdf)
{
    const ProgramResult read = runProgram({"/usr/bin/pdftotext", "-layout", pdf.string(), "-"});
    EXPECT_EQ(read.status, 0) << read.err;
    return read.out;
}

std::string Printing::printedByRequest(HObject source)
{
    const std::filesystem::path pdf = scratchFolder() / (objapi::nameOf(source) + ".pdf");
    automation().printFile = pdf.string();
    RequestDocument client;
    EXPECT_EQ(client.SetParam(objapi::identityOf(source), "PRINT", 1, "", objapi::nameOf(source),
                              request_flag::kUserKeepsControl),
              request_result::kDone);
    settle();
    return pdfText(pdf);
}

TEST_F(Printing, ThePreviewShowsThePagesOnThePaperOfThePrintSetUp)
{
    EXPECT_FALSE(isEnabled(command::kPrintPreview));
    std::string text;
    for (int line = 0; line < 200; ++line)
        text += "x := 1;\n";
    CMrvQuelleDoc& document = openSource(text, "long");
    applicationPrinter().setPageSize(QPageSize(QPageSize::A5));
    ASSERT_TRUE(run(command::kPrintPreview));
    auto* preview = frame->findChild<QPrintPreviewDialog*>("PrintPreview");
    ASSERT_NE(preview, nullptr);
    settle();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->printer()->pageLayout().pageSize().id(), QPageSize::A5);
    const auto* pages = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_GT(pages->pageCount(), 1);
    EXPECT_EQ(pages->pageCount(), pagesPrinted(document));

    // It opens with the keys on its pages: Page Down and Page Up turn them, Home and End go to the first and the last
    // page, with Ctrl or without, and its page box follows.
    const auto boxes = preview->findChildren<QLineEdit*>();
    // The zoom's box is the other one.
    const auto found = std::ranges::find_if(boxes, [](const QLineEdit* box) { return box->text() == "1"; });
    ASSERT_NE(found, boxes.end());
    const QLineEdit* pageBox = *found;
    // At a real display the window manager activates the preview in its own time.
    (void)QTest::qWaitFor([preview] { return QApplication::activeWindow() == preview; });
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    const int last = pages->pageCount();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    } turns[] = {{Qt::Key_PageDown, Qt::NoModifier, 2},      {Qt::Key_PageDown, Qt::NoModifier, 3},
                 {Qt::Key_PageUp, Qt::NoModifier, 2},        {Qt::Key_End, Qt::NoModifier, last},
                 {Qt::Key_Home, Qt::NoModifier, 1},          {Qt::Key_End, Qt::ControlModifier, last},
                 {Qt::Key_PageUp, Qt::NoModifier, last - 1}, {Qt::Key_Home, Qt::ControlModifier, 1}};
    for (const auto& [key, modifiers, page] : turns) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        settle();
        EXPECT_EQ(pages->currentPage(), page);
        EXPECT_EQ(pageBox->text(), QString::number(page));
    }

    // The preview goes with its source, so that its Print cannot come to nothing.
    const QPointer<QPrintPreviewDialog> shown(preview);
    ASSERT_TRUE(run(command::kFileClose));
    settle();
    EXPECT_TRUE(shown.isNull() || !shown->isVisible());
}

/// The Print button of the preview's tool bar; null when there is none.
QAction* printActionOf(const QPrintPreviewDialog& preview)
{
    for (QAction* action : preview.findChildren<QAction*>())
        if (action->text() == QStringLiteral("Print"))
            return action;
    return nullptr;
}

// The text that the window takes from its file, written by another program, is followed like typed text.
TEST_F(Printing, ThePreviewFollowsTheTextThatTheWindowTakesFromItsFile)
{
    CMrvQuelleDoc& document = openSource("x := 1;\n", "chain_f");
    QPrintPreviewWidget* pages = openPreview();
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->pageCount(), 1);

    openSource("y := 2;\n", "other");
    std::string longer;
    for (int line = 0; line < 200; ++line)
        longer += "x := 1;\n";
    ASSERT_EQ(host::replaceFile(document.GetPathName(), longer), std::error_code());
    document.GetSourceView()->frame()->activateFrame();
    settle();
    ASSERT_EQ(host::fromWide(editorOf(document).GetText()), longer) << "the window has taken the file's text";
    // The pages are laid out again once the text has rested a moment.
    for (int waited = 0; pages->pageCount() == 1 && waited < 2000; waited += 50)
        QTest::qWait(50);
    EXPECT_GT(pages->pageCount(), 1);
    EXPECT_EQ(pages->pageCount(), pagesPrinted(document));
}

// The preview stays open beside its source, which can still be edited: its pages follow the text, so that what it
// shows is what its Print prints.
TEST_F(Printing, ThePreviewFollowsTheTextThatItsPrintPrints)
{
    std::string text;
    for (int line = 0; line < 46; ++line)
        text += "x := 1;\n";
    CMrvQuelleDoc& document = openSource(text, "chain_d");
    ASSERT_TRUE(run(command::kPrintPreview));
    const QPointer<QPrintPreviewDialog> preview = frame->findChild<QPrintPreviewDialog*>("PrintPreview");
    ASSERT_FALSE(preview.isNull());
    settle();
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    const int pagesBefore = pages->pageCount();
    ASSERT_EQ(pagesBefore, pagesPrinted(document));
    const auto* view = pages->findChild<QGraphicsView*>();
    ASSERT_NE(view, nullptr);

    const struct {
        const char* name;
        editor::Position at;
        std::string typed;
        int morePages;
    } edits[] = {{"a word on the first page", {19, 0}, "XYZ ", 0},
                 {"lines at the end", {46, 0}, std::string(60, '\n') + "// added at the end", 1}};
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        const QImage before = view->viewport()->grab().toImage();
        const int shownPages = pages->pageCount();
        editorOf(document).SetCaretPos(edit.at);
        test::typeInto(*frame, edit.typed.c_str());
        settle();
        // The pages are laid out again once the typing has rested a moment.
        const auto isLaidOutAgain = [&] {
            return pages->pageCount() == shownPages + edit.morePages && view->viewport()->grab().toImage() != before;
        };
        for (int waited = 0; !isLaidOutAgain() && waited < 2000; waited += 50)
            QTest::qWait(50);
        EXPECT_EQ(pages->pageCount(), shownPages + edit.morePages);
        EXPECT_NE(view->viewport()->grab().toImage(), before) << "the page in view still shows the old text";
    }
    EXPECT_GT(pages->pageCount(), pagesBefore);

    // The preview's Print prints the pages that it shows.
    shoot(*preview, "preview_follows_text");
    const int shown = pages->pageCount();
    QAction* print = printActionOf(*preview);
    ASSERT_NE(print, nullptr);
    const std::filesystem::path pdf = scratchFolder() / "followed.pdf";
    QTimer::singleShot(0, preview, [&pdf] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        file->setText(QString::fromStdString(pdf.string()));
        dialog->accept();
    });
    print->trigger();
    settle();
    const std::string printed = pdfText(pdf);
    EXPECT_EQ(std::ranges::count(printed, '\f'), shown);
    EXPECT_THAT(printed, testing::HasSubstr("XYZ"));
    EXPECT_THAT(printed, testing::HasSubstr("// added at the end"));
}

// The pages of a long source took seconds to lay out again at every pause in the typing, while the window took no keys.
// They wait until the person comes to the preview, whose title says meanwhile that they are older than the text.
TEST_F(Printing, ALongSourcesPreviewIsLaidOutAgainWhenThePersonComesToIt)
{
    std::string text;
    for (int line = 0; line < 30000; ++line)
        text += "x := x + 1; // a line of a long source\n";
    CMrvQuelleDoc& document = openSource(text, "long_source");
    QPrintPreviewWidget* pages = openPreview();
    ASSERT_NE(pages, nullptr);
    auto& preview = *dynamic_cast<QPrintPreviewDialog*>(pages->window());
    const QString ownTitle = preview.windowTitle();
    const int pagesBefore = pages->pageCount();
    ASSERT_EQ(pagesBefore, pagesPrinted(document));

    giveTheKeysTo(document);
    editorOf(document).SetCaretPos({30000, 0});
    test::typeInto(*frame, (std::string(70, '\n') + "// added at the end").c_str());
    for (int waited = 0; waited < 600; waited += 50)
        QTest::qWait(50);
    EXPECT_EQ(preview.windowTitle().toStdString(),
              "Print Preview of long_source: older than the text; click here to lay it out again");
    EXPECT_EQ(pages->pageCount(), pagesBefore);

    QApplication::setActiveWindow(&preview);
    (void)QTest::qWaitFor([&] { return pages->pageCount() != pagesBefore; }, 20000);
    EXPECT_EQ(preview.windowTitle(), ownTitle);
    EXPECT_EQ(pages->pageCount(), pagesPrinted(document));
    EXPECT_GT(pages->pageCount(), pagesBefore);
}

/// The answer of a person who prints into the PDF file, as the print dialog hands its printer over.
std::function<void(QDialog&)> printingInto(const std::filesystem::path& pdf)
{
    return [pdf](QDialog& dialog) {
        QPrinter& printer = *dynamic_cast<QPrintDialog&>(dialog).printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        dialog.setResult(QDialog::Accepted);
    };
}

// The footer names the project's folder as the file system names it, also with letters beyond ASCII.
TEST_F(Printing, TheFooterNamesAProjectFolderWithLettersBeyondAscii)
{
    const TestProject other("\xC3\x9C"
                            "bung eins");
    const HObject source = other.addSource("Bausteine", "x := 1;\n");
    other.save();
    open(source);
    const std::filesystem::path pdf = scratchFolder() / "footer.pdf";
    answerDialogs({printingInto(pdf)});
    ASSERT_TRUE(run(command::kPrint));
    settle();
    EXPECT_THAT(pdfText(pdf), testing::HasSubstr(other.folder().string()));
}

/// The answer of a person who turns the pages in the print set-up.
std::function<void(QDialog&)> turningThePages(QPageLayout::Orientation orientation)
{
    return [orientation](QDialog& dialog) {
        dynamic_cast<QPageSetupDialog&>(dialog).printer()->setPageOrientation(orientation);
        dialog.setResult(QDialog::Accepted);
    };
}

// Pages turned in the print set-up are turned in the preview and on paper, for the sources open then and those
// opened later, until a layout is chosen again; a set-up that leaves them as they were keeps the chosen layout.
TEST_F(Printing, ThePrintSetUpTurnsThePagesOfThePreviewAndOfThePrint)
{
    CMrvQuelleDoc& document = openSource("x := 1;\n", "turned");
    answerDialogs({turningThePages(QPageLayout::Landscape)});
    ASSERT_TRUE(run(command::kPrintSetup));
    ASSERT_TRUE(run(command::kPrintPreview));
    auto* preview = frame->findChild<QPrintPreviewDialog*>("PrintPreview");
    ASSERT_NE(preview, nullptr);
    settle();
    EXPECT_EQ(preview->printer()->pageLayout().orientation(), QPageLayout::Landscape) << "the preview's pages";
    preview->close();
    const std::filesystem::path pdf = scratchFolder() / "turned.pdf";
    answerDialogs({printingInto(pdf)});
    ASSERT_TRUE(run(command::kPrint));
    settle();
    EXPECT_TRUE(startsInLandscape(pdf)) << "the printed pages";
    CMrvQuelleDoc& later = openSource("y := 2;\n", "later");
    EXPECT_TRUE(printsInLandscape(later, scratchFolder() / "later.pdf"));

    // The layout chosen afterwards is the latest word; a set-up that turns nothing leaves it.
    answerDialogs({[](QDialog& dialog) {
        dialog.findChild<QListWidget*>("layouts")->setCurrentRow(0);
        dialog.accept();
    }});
    ASSERT_TRUE(run(command::kPrintLayout));
    EXPECT_FALSE(printsInLandscape(later, scratchFolder() / "portrait.pdf"));
    answerDialogs({[](QDialog& dialog) { dialog.setResult(QDialog::Accepted); }});
    ASSERT_TRUE(run(command::kPrintSetup));
    EXPECT_FALSE(printsInLandscape(later, scratchFolder() / "still.pdf"));
    EXPECT_TRUE(printsInLandscape(document, scratchFolder() / "other.pdf")) << "the other source's own layout";
}

/// The turn of the pages that the print set-up's dialog shows: "Portrait" or "Landscape"; the dialog is cancelled.
std::function<void(QDialog&)> notingTheTurnShown(std::string& shown)
{
    return [&shown](QDialog& dialog) {
        shown.clear();
        for (const QRadioButton* button : dialog.findChildren<QRadioButton*>())
            if (button->isChecked() && (button->text().contains("Portrait") || button->text().contains("Landscape")))
                shown = button->text().remove('&').toStdString();
        dialog.setResult(QDialog::Rejected);
    };
}

// Print Layout and Print Setup both turn the pages; the set-up shows the turn that the active source prints with,
// whichever of them chose it last.
TEST_F(Printing, ThePrintSetUpShowsTheTurnThatTheActiveSourcePrintsWith)
{
    CMrvQuelleDoc& document = openSource("x := 1;\n", "bulk");
    const auto chooseLayout = [&](int row) {
        answerDialogs({[row](QDialog& dialog) {
            dialog.findChild<QListWidget*>("layouts")->setCurrentRow(row);
            dialog.accept();
        }});
        ASSERT_TRUE(run(command::kPrintLayout));
    };
    std::string shown;
    const auto shownBySetUp = [&] {
        answerDialogs({notingTheTurnShown(shown)});
        EXPECT_TRUE(run(command::kPrintSetup));
        return shown;
    };
    chooseLayout(1);
    EXPECT_EQ(shownBySetUp(), "Landscape");
    EXPECT_TRUE(printsInLandscape(document, scratchFolder() / "layout.pdf"));
    answerDialogs({turningThePages(QPageLayout::Portrait)});
    ASSERT_TRUE(run(command::kPrintSetup));
    EXPECT_EQ(shownBySetUp(), "Portrait");
    EXPECT_FALSE(printsInLandscape(document, scratchFolder() / "set_up.pdf"));
    chooseLayout(1);
    EXPECT_EQ(shownBySetUp(), "Landscape") << "the layout chosen after the set-up";
    EXPECT_TRUE(printsInLandscape(document, scratchFolder() / "layout_again.pdf"));
    // Another source, opened after the set-up turned the pages, prints as that turned them, and shows so.
    CMrvQuelleDoc& other = openSource("y := 2;\n", "other");
    EXPECT_EQ(shownBySetUp(), "Portrait");
    EXPECT_FALSE(printsInLandscape(other, scratchFolder() / "other.pdf"));
}

// Each field of the print set-up that takes keys has a letter: Alt with it puts the keys there, or sets the turn,
// without a round of Tab through the dialog.
TEST_F(Printing, EachFieldOfThePrintSetUpIsReachedByItsLetter)
{
    openSource("x := 1;\n", "lettered");
    const struct {
        Qt::Key letter;
        const char* reached;
    } cases[] = {
        {Qt::Key_S, "pageSizeCombo"},
        {Qt::Key_L, "landscape"},
        {Qt::Key_M, "topMargin"},
        {Qt::Key_P, "portrait"},
    };
    std::vector<std::string> reached;
    std::string landscapeAfterL;
    answerDialogs({[&](QDialog& dialog) {
        QApplication::setActiveWindow(&dialog);
        for (const auto& each : cases) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, each.letter,
                            Qt::AltModifier);
            QWidget* focus = QApplication::focusWidget();
            // A spin box has the keys in its own line.
            if (focus && focus->objectName() == "qt_spinbox_lineedit")
                focus = focus->parentWidget();
            reached.push_back(focus ? focus->objectName().toStdString() : "nothing");
            if (each.letter == Qt::Key_L)
                landscapeAfterL = dialog.findChild<QRadioButton*>("landscape")->isChecked() ? "checked" : "not checked";
        }
        dialog.setResult(QDialog::Rejected);
    }});
    ASSERT_TRUE(run(command::kPrintSetup));
    ASSERT_EQ(reached.size(), std::size(cases));
    for (size_t index = 0; index < std::size(cases); ++index)
        EXPECT_EQ(reached[index], cases[index].reached) << "Alt+" << char(cases[index].letter);
    EXPECT_EQ(landscapeAfterL, "checked");
}

// The print dialog offers a PDF file named after the source: in the project's folder at first, not among its
// sources, then in the folder of the file printed last; the source printed last keeps the file chosen for it.
TEST_F(Printing, ThePrintDialogOffersAFileNamedAfterTheSource)
{
    CMrvQuelleDoc& bulk = openSource("x := 1;\n", "bulk");
    std::string offered;
    const auto offeredByPrint = [&] {
        answerDialogs({[&offered](QDialog& dialog) {
            auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
            offered = file ? file->text().toStdString() : std::string("no file field");
            dialog.setResult(QDialog::Rejected);
        }});
        EXPECT_TRUE(run(command::kPrint));
        settle();
        return offered;
    };
    EXPECT_EQ(offeredByPrint(), (project.folder() / "bulk.pdf").string());
    EXPECT_NE(std::filesystem::path(bulk.GetPathName()).parent_path(), project.folder());
    const std::filesystem::path chosen = scratchFolder() / "chosen.pdf";
    answerDialogs({printingInto(chosen)});
    ASSERT_TRUE(run(command::kPrint));
    settle();
    ASSERT_TRUE(std::filesystem::exists(chosen));
    EXPECT_EQ(offeredByPrint(), chosen.string()) << "the same source again";

    openSource("y := 2;\n", "belt seven");
    EXPECT_EQ(offeredByPrint(), (scratchFolder() / "belt seven.pdf").string());
    EXPECT_EQ(offeredByPrint(), (scratchFolder() / "belt seven.pdf").string())
        << "again after a cancel, which chose no file for it";
}

// The pages are turned and their paper chosen in one place, File > Print Setup, for every source: the preview's tool
// bar offers no turn or page set-up of its own, whose choice its pages and its print would not follow.
TEST_F(Printing, ThePreviewOffersNoTurnOrPageSetUpOfItsOwn)
{
    openSource("x := 1;\n", "turned");
    ASSERT_TRUE(run(command::kPrintPreview));
    auto* preview = frame->findChild<QPrintPreviewDialog*>("PrintPreview");
    ASSERT_NE(preview, nullptr);
    settle();
    const auto* bar = preview->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList offered;
    for (QAction* action : bar->actions())
        if (action->isVisible() && !action->isSeparator())
            offered << action->text();
    EXPECT_TRUE(offered.contains("Print")) << offered.join(", ").toStdString();
    for (const char* gone : {"Portrait", "Landscape", "Page setup"})
        EXPECT_FALSE(offered.contains(gone)) << offered.join(", ").toStdString();
    shoot(*preview, "preview_tool_bar");
}

// The preview's Print is reached by keys: by Ctrl+P, the key of File > Print, and by Tab, which stops on its button,
// where Space presses it. Each opens the print dialog; a cancel there leaves the preview open.
TEST_F(Printing, ThePreviewsPrintIsReachedByKeys)
{
    openSource("x := 1;\n", "keys");
    ASSERT_NE(openPreview(), nullptr);
    const QPointer<QPrintPreviewDialog> preview = frame->findChild<QPrintPreviewDialog*>("PrintPreview");
    ASSERT_FALSE(preview.isNull());
    // As wide as its bar, as it opens on a screen of 1024 pixels or more; on the test's narrower screen the bar's last
    // button would go into its overflow menu.
    preview->resize(preview->sizeHint());
    QApplication::setActiveWindow(preview);
    settle();
    QAction* print = printActionOf(*preview);
    ASSERT_NE(print, nullptr);
    int asked = 0;
    const auto cancelThePrintDialog = [&asked, &preview] {
        QTimer::singleShot(0, preview, [&asked] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                ++asked;
                dialog->reject();
            }
        });
    };

    cancelThePrintDialog();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    settle();
    EXPECT_EQ(asked, 1) << "Ctrl+P";
    ASSERT_FALSE(preview.isNull());
    EXPECT_TRUE(preview->isVisible());
    // The keys come back to the preview, as the window system gives them back when the dialog closes.
    QApplication::setActiveWindow(preview);
    settle();

    QWidget* button = preview->findChild<QToolBar*>()->widgetForAction(print);
    ASSERT_NE(button, nullptr);
    EXPECT_THAT(button->toolTip().toStdString(), testing::HasSubstr("Ctrl+P"));
    for (int step = 0; step < 8 && QApplication::focusWidget() != button; ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button) << "Tab never stops on Print";
    shoot(*preview, "preview_print_in_focus");
    cancelThePrintDialog();
    QTest::keyClick(button, Qt::Key_Space);
    settle();
    EXPECT_EQ(asked, 2) << "Space on Print";
}

// The preview's Print offered a file of its own choosing, not the one that File > Print had printed to.
TEST_F(Printing, ThePreviewsPrintStartsFromThePrinterThatFilePrintChose)
{
    openSource("x := 1;\n", "warn");
    const std::filesystem::path pdf = scratchFolder() / "w.pdf";
    answerDialogs({printingInto(pdf)});
    ASSERT_TRUE(run(command::kPrint));
    settle();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    std::filesystem::remove(pdf);

    ASSERT_TRUE(run(command::kPrintPreview));
    const QPointer<QPrintPreviewDialog> preview = frame->findChild<QPrintPreviewDialog*>("PrintPreview");
    ASSERT_FALSE(preview.isNull());
    settle();
    QAction* print = printActionOf(*preview);
    ASSERT_NE(print, nullptr);
    // The person takes another file there, which File > Print then starts from.
    const std::filesystem::path other = scratchFolder() / "w2.pdf";
    QString offered;
    QTimer::singleShot(0, preview, [&offered, &other] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        offered = file->text();
        shoot(*dialog, "preview_print_dialog");
        file->setText(QString::fromStdString(other.string()));
        dialog->accept();
    });
    print->trigger();
    settle();
    EXPECT_EQ(offered.toStdString(), pdf.string());
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "warn was printed to " + other.string() + ".")
        << "the file that the preview's print wrote is named, not the one of the print before";

    std::string next;
    answerDialogs({[&next](QDialog& dialog) {
        next = dynamic_cast<QPrintDialog&>(dialog).printer()->outputFileName().toStdString();
        dialog.setResult(QDialog::Rejected);
    }});
    ASSERT_TRUE(run(command::kPrint));
    settle();
    EXPECT_EQ(next, other.string());
}

// The preview's Print offers the file that File > Print offers in the window of the source it shows: named after that
// source, never after the one printed last, whose file a Yes would write over, nor a file in the home folder.
TEST_F(Printing, ThePreviewsPrintOffersTheFileOfThePreviewedSource)
{
    const auto offeredBy = [](const char* shot, QString& offered) {
        return [shot, &offered](QDialog& dialog) {
            auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
            offered = file ? file->text() : QStringLiteral("no file field");
            shoot(dialog, shot);
            dialog.reject();
        };
    };
    const auto offeredByThePreview = [&](const char* shot) {
        QString offered;
        if (!run(command::kPrintPreview))
            return std::string("no preview");
        const QPointer<QPrintPreviewDialog> preview = frame->findChild<QPrintPreviewDialog*>("PrintPreview");
        settle();
        QAction* print = preview ? printActionOf(*preview) : nullptr;
        if (!print)
            return std::string("no Print in the preview");
        QTimer::singleShot(0, preview, [&offered, &offeredBy, shot] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()))
                offeredBy(shot, offered)(*dialog);
        });
        print->trigger();
        settle();
        if (preview)
            preview->close();
        settle();
        return offered.toStdString();
    };
    const auto offeredByFilePrint = [&] {
        QString offered;
        answerDialogs({offeredBy("file_print_offer", offered)});
        EXPECT_TRUE(run(command::kPrint));
        settle();
        return offered.toStdString();
    };

    openSource("x := 1;\n", "big");
    EXPECT_EQ(offeredByThePreview("fresh_preview_print"), (project.folder() / "big.pdf").string())
        << "the first print of a workbench just started";
    const std::filesystem::path bigPdf = scratchFolder() / "big.pdf";
    answerDialogs({printingInto(bigPdf)});
    ASSERT_TRUE(run(command::kPrint));
    settle();
    ASSERT_TRUE(std::filesystem::exists(bigPdf));

    openSource("y := 2;\n", "s1");
    const std::string byThePreview = offeredByThePreview("preview_print_after_another");
    EXPECT_EQ(byThePreview, (scratchFolder() / "s1.pdf").string());
    EXPECT_EQ(byThePreview, offeredByFilePrint());
}

TEST_F(Printing, EachBreakSettingGivesTheSamePagesInThePreviewAndOnPaper)
{
    struct Case {
        bool before;
        bool after;
        int pages;
    };
    const std::string blocks =
        "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n\nFUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n\n"
        "FUNCTION FC3 : VOID\nBEGIN\nEND_FUNCTION\n";
    for (const auto& [before, after, pages] : {Case{false, false, 1}, Case{true, false, 3}, Case{false, true, 3}}) {
        SCOPED_TRACE(testing::Message() << "before " << before << ", after " << after);
        theSettings.print.pageBreak = before;
        theSettings.print.pageBreakAfter = after;
        CMrvQuelleDoc& document = openSource(blocks, "blocks" + std::to_string(before) + std::to_string(after));
        ASSERT_TRUE(run(command::kPrintPreview));
        const QPointer<QPrintPreviewDialog> preview = frame->findChild<QPrintPreviewDialog*>("PrintPreview");
        ASSERT_FALSE(preview.isNull());
        settle();
        const auto* shown = preview->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->pageCount(), pages);
        const std::filesystem::path pdf = scratchFolder() / "blocks.pdf";
        printInto([&document](QPrinter& printer) { ASSERT_TRUE(printSource(document, printer)); }, pdf);
        EXPECT_EQ(pagesPrinted(document), pages);
        EXPECT_EQ(std::ranges::count(pdfText(pdf), '\f'), pages);
        ASSERT_TRUE(run(command::kFileClose));
        settle();
        EXPECT_TRUE(preview.isNull() || !preview->isVisible());
    }
}

/// A page that keeps the texts drawn on it and nothing else.
class TextPage final : public QPaintDevice {
public:
    QStringList texts;
    /// The pen and the font of each text, in the same order.
    QList<QColor> colours;
    QList<QFont> fonts;

    QPaintEngine* paintEngine() const override { return &engine_; }

private:
    class Engine final : public QPaintEngine {
    public:
        explicit Engine(TextPage& page) : page_(page) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & DirtyPen)
                pen_ = state.pen().color();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override
        {
            page_.texts.push_back(item.text());
            page_.colours.push_back(pen_);
            page_.fonts.push_back(item.font());
        }
        Type type() const override { return User; }

    private:
        TextPage& page_;
        QColor pen_;
    };

    int metric(PaintDeviceMetric metric) const override
    {
        constexpr int kDotsPerInch = 72;
        switch (metric) {
        case PdmWidth: return 595;
        case PdmHeight: return 842;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return kDotsPerInch;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }

    mutable Engine engine_{*this};
};

/// The text of each page, as the source view gives its pages to the print with the settings in force.
std::vector<QString> printedPages(CRaVizControl& editor)
{
    std::vector<QString> pages;
    TextPage first;
    QPainter painter(&first);
    editor::PrintRecord record{.area = QRect(0, 0, 595, 842), .painter = &painter};
    EXPECT_EQ(editor.BeginPrint(record), S_OK);
    painter.end();
    for (int32_t index = 0; index < record.pageCount; ++index) {
        TextPage page;
        QPainter onPage(&page);
        EXPECT_EQ(editor.PrintPage({.pageIndex = index, .pageCount = 1, .area = record.area, .painter = &onPage}),
                  S_OK);
        pages.push_back(page.texts.join(u' '));
    }
    editor.EndPrint();
    return pages;
}

// The comment lines just above a block go to its page with it, as the header goes with the first block; a comment
// that a blank line parts from the block stays where it stands.
TEST_F(Printing, ABlockStartsAPageOfItsOwnWithTheCommentJustAboveIt)
{
    ASSERT_TRUE(theSettings.print.pageBreak);
    CMrvQuelleDoc& document =
        openSource("// Source: pump\n// Purpose: ramp\nFUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n\n"
                   "// Station two\n(* its pump *)\nFUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n"
                   "// end of the pumps\n\nFUNCTION FC3 : VOID\nBEGIN\nEND_FUNCTION\n");
    const std::vector<QString> pages = printedPages(editorOf(document));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(pages[0].contains("Purpose")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("FC1")) << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains("Station two")) << pages[0].toStdString();
    for (const char* part : {"Station two", "its pump", "FC2", "end of the pumps"})
        EXPECT_TRUE(pages[1].contains(part)) << part << ": " << pages[1].toStdString();
    EXPECT_TRUE(pages[2].contains("FC3")) << pages[2].toStdString();
    EXPECT_FALSE(pages[2].contains("end of the pumps")) << pages[2].toStdString();
}

/// The pen and the font in which the page prints the first text that holds the part.
std::pair<QColor, QFont> printedLook(CRaVizControl& editor, const QString& part)
{
    TextPage page;
    QPainter painter(&page);
    editor::PrintRecord record{.area = QRect(0, 0, 595, 842), .painter = &painter};
    EXPECT_EQ(editor.BeginPrint(record), S_OK);
    EXPECT_EQ(editor.PrintPage({.pageIndex = 0, .pageCount = 1, .area = record.area, .painter = &painter}), S_OK);
    painter.end();
    editor.EndPrint();
    const auto found = std::ranges::find_if(page.texts, [&part](const QString& item) { return item.contains(part); });
    if (found == page.texts.end()) {
        ADD_FAILURE() << "not printed: " << page.texts.join(u'|').toStdString();
        return {};
    }
    const auto index = found - page.texts.begin();
    return {page.colours[index], page.fonts[index]};
}

// A make file's comments are printed in the colour and the style that the Printing page gives them, as a source's are,
// from its set-up and after a change of the options.
TEST_F(Printing, AMakeFilePrintsItsCommentsInTheirPrintColourAndStyle)
{
    const QColor red(200, 0, 0);
    const QColor blue(0, 0, 200);
    theSettings.print.syntaxStyles = true;
    theSettings.print.colour = true;
    theSettings.printStyles[category::Comments] = style::kItalic;
    for (const bool isMake : {false, true}) {
        SCOPED_TRACE(isMake ? "make file" : "source");
        theSettings.colours[category::Comments] = editor::toColorRef(red);
        const std::string text = "(* pumps *)\n";
        CMrvQuelleDoc& document = isMake ? open(addMakeFile(text)) : openSource(text, "commented");
        const auto [colour, font] = printedLook(editorOf(document), "pumps");
        EXPECT_EQ(colour, red);
        EXPECT_TRUE(font.italic());

        theSettings.colours[category::Comments] = editor::toColorRef(blue);
        frame->broadcastParametersChanged();
        EXPECT_EQ(printedLook(editorOf(document), "pumps").first, blue);
        ASSERT_TRUE(run(command::kFileClose));
        settle();
    }
}

// The print font keeps its stored height to the hundredth of a point, its weight and its slant, as the editor's does,
// from the set-up and after a change of the options; only a bold style makes its text bold, and a style that is not
// italic leaves an italic font slanted.
TEST_F(Printing, ThePrintFontKeepsTheStoredHeightAndWeight)
{
    ASSERT_EQ(pixelsPerInch(), 96);
    ASSERT_TRUE(theSettings.print.syntaxStyles);
    theSettings.printStyles[category::Keywords] = style::kBold;
    const auto storePrintFont = [](LONG pixels, LONG weight, bool italic = false) {
        LOGFONT font = theSettings.GetPrintFont();
        font.lfHeight = -pixels;
        font.lfWeight = weight;
        font.lfItalic = italic;
        theSettings.SetPrintFont(font);
    };
    const auto looks = [](const QFont& font) { return std::tuple{font.pointSizeF(), font.weight(), font.italic()}; };
    using Look = std::tuple<qreal, QFont::Weight, bool>;
    storePrintFont(13, 300);
    CMrvQuelleDoc& document = openSource("speed := 1;\nRETURN;\n", "fonts");
    EXPECT_EQ(looks(printedLook(editorOf(document), "speed").second), Look(9.75, QFont::Light, false));
    EXPECT_EQ(printedLook(editorOf(document), "RETURN").second.weight(), QFont::Bold);

    storePrintFont(14, 600);
    frame->broadcastParametersChanged();
    EXPECT_EQ(looks(printedLook(editorOf(document), "speed").second), Look(10.5, QFont::DemiBold, false));

    storePrintFont(14, 400, true);
    frame->broadcastParametersChanged();
    EXPECT_EQ(looks(printedLook(editorOf(document), "speed").second), Look(10.5, QFont::Normal, true));
    EXPECT_EQ(looks(printedLook(editorOf(document), "RETURN").second), Look(10.5, QFont::Bold, true));
}

std::string lineHolding(const std::string& text, std::string_view part)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos)
            return line;
    return {};
}

std::pair<std::string, std::string> Printing::printedAndPreviewed()
{
    // File > Print, on the printer that the print dialog hands over.
    const std::filesystem::path printed = scratchFolder() / "printed.pdf";
    answerDialogs({printingInto(printed)});
    EXPECT_TRUE(run(command::kPrint));
    settle();
    EXPECT_TRUE(run(command::kPrintPreview));
    auto* preview = frame->findChild<QPrintPreviewDialog*>("PrintPreview");
    if (!preview) {
        ADD_FAILURE() << "no preview";
        return {};
    }
    settle();
    // The preview's window draws its pages at the resolution of its own printer.
    const std::filesystem::path previewed = scratchFolder() / "previewed.pdf";
    {
        QPrinter paper(QPrinter::HighResolution);
        paper.setOutputFormat(QPrinter::PdfFormat);
        paper.setResolution(preview->printer()->resolution());
        paper.setPageLayout(preview->printer()->pageLayout());
        paper.setOutputFileName(QString::fromStdString(previewed.string()));
        Q_EMIT preview->paintRequested(&paper);
    }
    preview->close();
    settle();
    return {pdfText(printed), pdfText(previewed)};
}

/// The number of the first source line on each page.
std::vector<int> firstLinesOfPages(const std::string& text)
{
    std::vector<int> firstLines;
    std::istringstream pages(text);
    const std::regex numbered(R"( *(\d+) +x := \d+;)");
    for (std::string page; std::getline(pages, page, '\f');) {
        std::smatch found;
        if (std::regex_search(page, found, numbered))
            firstLines.push_back(std::stoi(found[1]));
    }
    return firstLines;
}

TEST_F(Printing, ThePreviewBreaksThePagesWhereThePrintDoes)
{
    std::string text = "FUNCTION FC1 : VOID\nBEGIN\n";
    for (int line = 0; line < 370; ++line)
        text += "\tx := " + std::to_string(line) + ";\n";
    openSource(text + "END_FUNCTION\n", "long");
    const auto [printed, previewed] = printedAndPreviewed();
    const std::vector<int> pages = firstLinesOfPages(printed);
    EXPECT_GE(pages.size(), 5u);
    EXPECT_EQ(firstLinesOfPages(previewed), pages);
}

TEST_F(Printing, TabsPrintAsTheyStandInThePreviewForEveryTabWidth)
{
    for (const int32_t tabWidth : {8, 4}) {
        SCOPED_TRACE(tabWidth);
        theSettings.SetTabWidth(tabWidth);
        // Beside each line indented by tabs stands one indented by as many columns in blanks.
        const std::string oneTab(static_cast<size_t>(tabWidth), ' ');
        openSource("FUNCTION FC1 : VOID\nVAR\n\ta : INT;\n\t\tb : INT;\n" + oneTab + "c : INT;\n" + oneTab + oneTab +
                       "d : INT;\nEND_VAR\nBEGIN\n\ta := 1;\nEND_FUNCTION\n",
                   "tabs" + std::to_string(tabWidth));
        const auto [text, previewed] = printedAndPreviewed();
        EXPECT_EQ(text, previewed);
        // Each line stays beside its number, indented by one tab and by two.
        const std::string one = lineHolding(text, "a : INT;");
        const std::string two = lineHolding(text, "b : INT;");
        EXPECT_TRUE(std::regex_match(one, std::regex(" *3 +a : INT;"))) << one;
        EXPECT_TRUE(std::regex_match(two, std::regex(" *4 +b : INT;"))) << two;
        // A tab is as wide as the tab width in columns, not as the toolkit's own tab stops.
        const std::string blanks = lineHolding(text, "c : INT;");
        const std::string twoBlanks = lineHolding(text, "d : INT;");
        EXPECT_EQ(one.find('a'), blanks.find('c')) << one << "\n" << blanks;
        EXPECT_EQ(two.find('b'), twoBlanks.find('d')) << two << "\n" << twoBlanks;
        EXPECT_LT(one.find('a'), two.find('b')) << one << "\n" << two;
        ASSERT_TRUE(run(command::kFileClose));
        settle();
    }
}

/// Where the header's rule lies on a page, how dark it is, and where the text below it starts, in pixels of a
/// grey picture of the page.
struct PageHead {
    int rule = -1;
    int ruleGrey = 255;
    int firstText = -1;
};

std::vector<PageHead> pageHeads(const std::filesystem::path& pdf)
{
    const std::filesystem::path stem = pdf.parent_path() / "page";
    const ProgramResult drawn = runProgram({"/usr/bin/pdftoppm", "-r", "150", "-gray", pdf.string(), stem.string()});
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    std::vector<PageHead> heads;
    for (int page = 1;; ++page) {
        const std::optional<std::string> picture = host::readFile(stem.string() + "-" + std::to_string(page) + ".pgm");
        if (!picture)
            return heads;
        std::istringstream header(*picture);
        std::string magic;
        size_t width = 0;
        size_t height = 0;
        int most = 0;
        header >> magic >> width >> height >> most;
        const std::string_view pixels = std::string_view(*picture).substr(static_cast<size_t>(header.tellg()) + 1);
        PageHead& head = heads.emplace_back();
        for (size_t y = 0; y < height && head.firstText < 0; ++y) {
            const std::string_view row = pixels.substr(y * width, width);
            const auto darkest = static_cast<int>(static_cast<uint8_t>(*std::ranges::min_element(row)));
            const auto inked = std::ranges::count_if(row, [](char grey) { return static_cast<uint8_t>(grey) < 250; });
            if (head.rule < 0 && inked > static_cast<long>(width / 2)) {
                head.rule = static_cast<int>(y);
                head.ruleGrey = darkest;
            } else if (head.rule >= 0 && inked > 0 && static_cast<int>(y) > head.rule + 2) {
                head.firstText = static_cast<int>(y);
            }
        }
    }
}

TEST_F(Printing, OnEveryPageTheFirstLineKeepsClearOfTheHeadersRule)
{
    std::string text = "FUNCTION FC1 : VOID\nBEGIN\n";
    for (int line = 0; line < 150; ++line)
        text += "    x := " + std::to_string(line) + ";\n";
    CMrvQuelleDoc& document = openSource(text + "END_FUNCTION\n", "long");
    const std::filesystem::path pdf = scratchFolder() / "long.pdf";
    {
        // As the application's printer prints.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        ASSERT_TRUE(printSource(document, printer));
    }
    const std::vector<PageHead> heads = pageHeads(pdf);
    ASSERT_GE(heads.size(), 3u);
    // At 150 dots an inch a line of 10 points is 21 pixels high; the text stays half a line below the rule, and the
    // rule is drawn alike on every page.
    constexpr int kClearance = 10;
    for (size_t page = 0; page < heads.size(); ++page) {
        SCOPED_TRACE(page + 1);
        ASSERT_GE(heads[page].rule, 0);
        EXPECT_GE(heads[page].firstText - heads[page].rule, kClearance);
        EXPECT_EQ(heads[page].rule, heads[0].rule);
        EXPECT_EQ(heads[page].ruleGrey, heads[0].ruleGrey);
    }
}

TEST_F(Printing, APrintServerThatAsksForAPreviewSeesTheDescriptionAndKeepsTheSource)
{
    MainWindowForAutomation window(*frame);
    setAutomationWindow(&window);
    const host::ScopeGuard plainWindow([] { setAutomationWindow(nullptr); });
    const PrintSettings before = currentPrintSettings();

    // The print server's print object asks for a preview.
    const HObject printObject = AUTCreateObject(objapi::type::kPrintObject, project.project());
    ASSERT_NE(printObject, 0u);
    ASSERT_EQ(AUTSetLongAttribute(printObject, print::kPreviewAttribute, 1), objapi::kOk);
    ASSERT_EQ(AUTOSSaveObjectSet(project.set(), objapi::set_mode::kWrite), objapi::kOk);
    std::string text;
    for (int line = 0; line < 200; ++line)
        text += "x := 1;\n";
    const HObject source = addSource("shown", text);

    askPrintServersPrint(source, printObject, "MRVLMRFontSize=-200,MRVLMRFontName=Courier New,MRVLMRTextStil=1,");
    settle();
    EXPECT_EQ(currentPrintSettings(), before);
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    CMrvQuelleDoc& document = *theSourceDocuments.front();
    auto* preview = frame->findChild<QPrintPreviewDialog*>();
    ASSERT_NE(preview, nullptr);
    shoot(*preview, "print_preview");

    // A later paint of the preview still has the font of the description, and the settings stay as they were.
    printInto([preview](QPrinter& printer) { Q_EMIT preview->paintRequested(&printer); },
              scratchFolder() / "preview.pdf");
    const int32_t previewed = pagesPrinted(document);
    EXPECT_EQ(currentPrintSettings(), before);
    printInto([&document](QPrinter& printer) { printSource(document, printer); }, scratchFolder() / "plain.pdf");
    EXPECT_GT(previewed, pagesPrinted(document));
    preview->close();
}

TEST_F(Printing, APrintServersPrintGoesToTheRequestsFileAndLeavesTheNextPrintToTheUser)
{
    MainWindowForAutomation window(*frame);
    setAutomationWindow(&window);
    const host::ScopeGuard plainWindow([] { setAutomationWindow(nullptr); });
    const HObject printObject = AUTCreateObject(objapi::type::kPrintObject, project.project());
    ASSERT_EQ(AUTOSSaveObjectSet(project.set(), objapi::set_mode::kWrite), objapi::kOk);

    for (const bool wasOpen : {false, true}) {
        SCOPED_TRACE(wasOpen ? "open before" : "opened for the print");
        const std::string name = wasOpen ? "open" : "closed";
        const HObject source = addSource(name, "x := 1; (* " + name + " *)\n");
        // The user prints without line numbers, the request with them.
        theSettings.print.lineNumbers = false;
        if (wasOpen)
            open(source);
        const std::filesystem::path pdf = scratchFolder() / (name + ".pdf");
        automation().printFile = pdf.string();
        // The server's request takes the focus from wherever it is.
        frame->outputBar().messageList().setFocus();
        RequestDocument client;
        ASSERT_EQ(client.SetParam(objapi::identityOf(source), "PRINT", 1, "MRVLMRFormat=1,MRVLMRZeilen=1",
                                  objapi::nameOf(source), request_flag::kShowWindow),
                  request_result::kDone);
        CMrvQuelleDoc& document = *theApp.FindDocumentOf(objapi::identityOf(source));
        const print::CLumiroVWBase& server = viewOf(document).printBase();
        EXPECT_TRUE(server.isCalledByServer());
        EXPECT_EQ(server.opensNewDocument(), !wasOpen);
        EXPECT_FALSE(std::filesystem::exists(pdf));
        EXPECT_TRUE(viewOf(document).isAncestorOf(frame->focusWidget()));

        EXPECT_EQ(client.SetObjectArray(objapi::identityOf(printObject)), request_result::kDone);
        EXPECT_THAT(pdfText(pdf), testing::HasSubstr("1   x := 1; (* " + name + " *)"));
        EXPECT_FALSE(server.isCalledByServer());
        EXPECT_TRUE(dialogTitles.empty());
        settle();
        EXPECT_EQ(theApp.FindDocumentOf(objapi::identityOf(source)) != nullptr, wasOpen);
        if (wasOpen) {
            // The window prints with the user's options again, not with the request's line numbers, though the
            // windows were not told of the options put back.
            ASSERT_FALSE(theSettings.print.lineNumbers);
            const std::filesystem::path own = scratchFolder() / "own.pdf";
            printInto([&document](QPrinter& printer) { printSource(document, printer); }, own);
            EXPECT_THAT(pdfText(own), testing::Not(testing::HasSubstr("1   x := 1;")));
            EXPECT_THAT(pdfText(own), testing::HasSubstr("x := 1; (* open *)"));
            // The user's own print asks for the printer again.
            bool askedForPrinter = false;
            answerDialogs({[&askedForPrinter](QDialog& dialog) {
                askedForPrinter = dynamic_cast<QPrintDialog*>(&dialog) != nullptr;
            }});
            ASSERT_TRUE(run(command::kPrint));
            EXPECT_TRUE(askedForPrinter);
        }
    }
    automation() = {};
}

// A request's own face is lent for its print: the face that the store holds comes back, also where the machine lacks
// it and shows another in its place.
TEST_F(Printing, ARequestsFaceLeavesTheStoredPrintFace)
{
    const std::string missing = "No Such Mono";
    ASSERT_TRUE(theApp.WriteProfileString("Settings", "PrintFont_lfFaceName", missing.c_str()));
    restartAfterCrash();
    ASSERT_NE(theSettings.GetPrintFont().face(), missing);
    const PrintSettings before = currentPrintSettings();
    {
        MainWindowForAutomation window(*frame);
        setAutomationWindow(&window);
        const host::ScopeGuard plainWindow([] { setAutomationWindow(nullptr); });
        const HObject printObject = AUTCreateObject(objapi::type::kPrintObject, project.project());
        ASSERT_EQ(AUTOSSaveObjectSet(project.set(), objapi::set_mode::kWrite), objapi::kOk);
        const HObject source = addSource("lent", "x := 1;\n");
        automation().printFile = (scratchFolder() / "lent.pdf").string();
        askPrintServersPrint(source, printObject, "MRVLMRFontSize=-13,MRVLMRFontName=Other Mono,MRVLMRTextStil=1");
        settle();
        automation() = {};
    }
    EXPECT_EQ(currentPrintSettings(), before);
    restart();
    EXPECT_EQ(theApp.GetProfileString("Settings", "PrintFont_lfFaceName"), missing);
}

// As the request to edit a source does, the request to print it brings its window forward, also from an icon; once it
// has printed, the window that the person works in is the active one again, so that their keys go on into it.
TEST_F(Printing, ARequestsPrintBringsItsSourceForwardAndLeavesThePersonsWindowActive)
{
    MainWindowForAutomation window(*frame);
    setAutomationWindow(&window);
    const host::ScopeGuard plainWindow([] { setAutomationWindow(nullptr); });
    const HObject behind = addSource("behind", "x := 1; (* behind *)\n");
    CMrvQuelleDoc& behindDocument = open(behind);
    CMrvMdiWnd* behindFrame = frame->activeFrame();
    ASSERT_NE(behindFrame, nullptr);
    openSource("y := 2;\n", "front");
    CMrvMdiWnd* frontFrame = frame->activeFrame();
    behindFrame->showMinimized();
    frame->mdiArea().setActiveSubWindow(frontFrame);
    settle();
    ASSERT_NE(frame->activeDocument(), &behindDocument);

    EXPECT_THAT(printedByRequest(behind), testing::HasSubstr("(* behind *)"));
    EXPECT_EQ(frame->activeFrame(), frontFrame);
    EXPECT_FALSE(behindFrame->isMinimized());
    EXPECT_TRUE(viewOf(behindDocument).isVisible());
    automation() = {};
}

// A print at once closes the source that it opened, also one that leaves the control with the person; a source that
// the person had open stays open. Only the person's print brings the main window to the front.
TEST_F(Printing, ARequestsPrintClosesTheSourceItOpenedAndRaisesTheWindowOnlyForThePerson)
{
    MainWindowForAutomation window(*frame);
    setAutomationWindow(&window);
    const host::ScopeGuard plainWindow([] {
        setAutomationWindow(nullptr);
        automation() = {};
    });
    const struct {
        const char* name;
        int32_t flags;
        bool wasOpen;
        bool staysOpen;
    } cases[] = {
        {"owned", request_flag::kSilent, false, false},
        {"persons", request_flag::kSilent | request_flag::kUserKeepsControl, false, false},
        {"open", request_flag::kSilent, true, true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        const HObject source = addSource(item.name, "x := 1;\n");
        if (item.wasOpen)
            open(source);
        settle();
        const size_t openBefore = theSourceDocuments.size();
        automation().printFile = (scratchFolder() / (std::string(item.name) + ".pdf")).string();
        const RaiseCounter mainWindowRaised(*frame);
        RequestDocument client;
        ASSERT_EQ(client.SetParam(objapi::identityOf(source), "PRINT", 0, "", objapi::nameOf(source), item.flags),
                  request_result::kDone);
        settle();
        EXPECT_EQ(theSourceDocuments.size(), openBefore + (item.staysOpen && !item.wasOpen));
        EXPECT_EQ(mainWindowRaised > 0, (item.flags & request_flag::kUserKeepsControl) != 0);
    }
}

// The person's window keeps its own words on the status line after a print that said nothing, not the printed
// source's, which came forward for the print.
TEST_F(Printing, ARequestsPrintThatSaysNothingLeavesThePersonsWindowItsOwnWords)
{
    MainWindowForAutomation window(*frame);
    setAutomationWindow(&window);
    const host::ScopeGuard plainWindow([] { setAutomationWindow(nullptr); });
    openSource("FUNCTION FC1 : INT\nBEGIN\n    FC1 := missing;\nEND_FUNCTION\n", "faulty");
    ASSERT_TRUE(run(command::kCompile));
    const std::string faultyWords = frame->statusBar()->currentMessage().toStdString();
    ASSERT_THAT(faultyWords, testing::HasSubstr("error(s)"));
    const HObject faulty = frame->activeDocument()->GetPath().GetObject();
    openSource("x := 1;\n", "front");
    const std::string frontWords = frame->statusBar()->currentMessage().toStdString();
    ASSERT_NE(frontWords, faultyWords);

    EXPECT_THAT(printedByRequest(faulty), testing::HasSubstr("missing"));
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "front");
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), frontWords);
    automation() = {};
}

// A request's print while the preview holds the keys prints without taking them: the preview stays in front with
// them, and its keys turn its pages rather than edit the source hidden behind it.
TEST_F(Printing, ARequestsPrintLeavesTheKeysWithThePreviewInFront)
{
    MainWindowForAutomation window(*frame);
    setAutomationWindow(&window);
    const host::ScopeGuard plainWindow([] { setAutomationWindow(nullptr); });
    std::string text;
    for (int line = 0; line < 200; ++line)
        text += "x := 1;\n";
    const HObject source = addSource("level", text);
    CMrvQuelleDoc& document = open(source);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    settle();
    const QPrintPreviewWidget* pages = openPreview();
    ASSERT_NE(pages, nullptr);
    ASSERT_GT(pages->pageCount(), 1);
    auto* preview = frame->findChild<QPrintPreviewDialog*>("PrintPreview");
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));

    // At a real display an activation that the request asked for may arrive after it, and after any that was asked
    // to take it back: the preview keeps the keys throughout.
    std::vector<QWindow*> activated;
    const QMetaObject::Connection noting =
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [&activated, preview](QWindow* window) {
            if (window && window != preview->windowHandle())
                activated.push_back(window);
        });
    EXPECT_THAT(printedByRequest(source), testing::HasSubstr("x := 1;"));
    (void)QTest::qWaitFor([&activated] { return !activated.empty(); }, kLateActivationMs);
    QObject::disconnect(noting);
    EXPECT_EQ(activated, std::vector<QWindow*>()) << "the print activated another window";
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), preview)
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    ASSERT_TRUE(preview->isAncestorOf(QApplication::focusWidget()));

    const CRaVizControl& editor = editorOf(document);
    const auto caret = editor.GetCaretPos();
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_PageDown);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Z);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Z);
    settle();
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(editor.GetCaretPos().line, caret.line);
    EXPECT_FALSE(editor.GetModified()) << "the keys edited the source behind the preview";
    preview->close();
    automation() = {};
}

// A PDF file that cannot be made is named with the system's reason, not told as damage: a request's print leaves no
// box to hold its caller up, and the user's own print says so in its box.
TEST_F(Printing, APdfFileThatCannotBeWrittenIsNamedAndHoldsNoRequestUp)
{
    MainWindowForAutomation window(*frame);
    setAutomationWindow(&window);
    const host::ScopeGuard plainWindow([] { setAutomationWindow(nullptr); });
    const HObject source = addSource("unwritten", "x := 1;\n");
    open(source);
    const std::filesystem::path pdf = scratchFolder() / "no such folder" / "unwritten.pdf";
    const std::string told =
        "unwritten was not printed: " + pdf.string() + " cannot be written: No such file or directory.";

    ASSERT_NO_FATAL_FAILURE(askPrintInto(source, pdf));
    EXPECT_EQ(dialogTitles, std::vector<std::string>());
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), told);
    // A later request that prints no longer leaves the failure on the status line.
    const std::filesystem::path written = scratchFolder() / "unwritten.pdf";
    ASSERT_NO_FATAL_FAILURE(askPrintInto(source, written));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "unwritten was printed to " + written.string() + ".");
    automation() = {};

    std::string boxText;
    answerPrintIntoNoting(pdf, boxText);
    ASSERT_TRUE(run(command::kPrint));
    settle();
    EXPECT_EQ(boxText, told);
    EXPECT_FALSE(std::filesystem::exists(pdf.parent_path()));
}

// A print whose file cannot be written whole is named with the system's reason and the next step, never told as done,
// not even by the line of the print before while its box is up, and leaves the file that was there as it was.
TEST_F(Printing, APdfFileThatCannotBeWrittenWholeIsNamedAndTheOldFileStays)
{
    openSource("x := 1;\ny := 2;\n", "cut");
    const std::filesystem::path earlier = scratchFolder() / "earlier.pdf";
    answerDialogs({printingInto(earlier)});
    ASSERT_TRUE(run(command::kPrint));
    settle();
    ASSERT_EQ(frame->statusBar()->currentMessage().toStdString(), "cut was printed to " + earlier.string() + ".");
    const std::filesystem::path pdf = scratchFolder() / "cut.pdf";
    ASSERT_FALSE(host::replaceFile(pdf, "the earlier print"));
    std::string boxText;
    std::string lineBehindBox;
    answerPrintIntoNoting(pdf, boxText, &lineBehindBox);
    {
        const FileSizeLimit full(1000);
        ASSERT_TRUE(run(command::kPrint));
        settle();
    }
    EXPECT_EQ(boxText, "cut was not printed: " + pdf.string() +
                           " cannot be written: File too large. Make room on that disk and print again, or print to "
                           "another file.");
    EXPECT_THAT(lineBehindBox, testing::Not(testing::HasSubstr("was printed")));
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::Not(testing::HasSubstr("was printed")));
    EXPECT_EQ(host::readFile(pdf), "the earlier print");

    // Once there is room, the print replaces it whole.
    answerDialogs({[](QDialog& dialog) { dialog.setResult(QDialog::Accepted); }});
    ASSERT_TRUE(run(command::kPrint));
    settle();
    EXPECT_TRUE(host::readFile(pdf).value_or("").ends_with("%%EOF\n"));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "cut was printed to " + pdf.string() + ".");
}

// A source that a request opens read-only says why on the status line: a box would wait for someone to answer it,
// and hold up this request and the next. A print closes the window again, and with it the words about it.
TEST_F(Printing, ASourceThatARequestOpensReadOnlySaysSoOnTheStatusLine)
{
    MainWindowForAutomation window(*frame);
    setAutomationWindow(&window);
    const host::ScopeGuard plainWindow([] { setAutomationWindow(nullptr); });
    std::vector<host::FileDescriptor> otherWorkbench;
    const std::pair<std::function<void(HObject)>, std::string> cases[] = {
        {[](HObject source) {
             std::filesystem::permissions(objapi::fileOf(source),
                                          std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                              std::filesystem::perms::others_write,
                                          std::filesystem::perm_options::remove);
         },
         "source0 is read-only on the disk, so it opens read-only and its keys change nothing. To edit it, let the "
         "file be written, then close this window and open it again."},
        {[&otherWorkbench](HObject source) {
             otherWorkbench.push_back(host::lockFile(objapi::fileOf(source), host::LockWait::FailIfHeld));
         },
         "source1 is open for writing in another program, such as another workbench. It opens read-only here; to "
         "edit it, close it there, then close this window and open it again."},
        {[this](HObject source) {
             ASSERT_GE(AUTSetLongAttribute(source, objapi::attribute::kReadOnly, 2), 0);
             project.save();
         },
         "source2 may not be changed in its project, so it opens read-only: read it here. To change a copy of it, save "
         "it into a project of your own with File > Save As."},
    };
    for (int index = 0; const auto& [makeReadOnly, told] : cases) {
        const std::string name = "source" + std::to_string(index++);
        const HObject source = addSource(name, "x := 1; (* " + name + " *)\n");
        makeReadOnly(source);
        for (const std::string& pdfName : {name + ".pdf", name + "_again.pdf"}) {
            const std::filesystem::path pdf = scratchFolder() / pdfName;
            ASSERT_NO_FATAL_FAILURE(askPrintInto(source, pdf));
            EXPECT_EQ(dialogTitles, std::vector<std::string>()) << pdfName;
            EXPECT_THAT(pdfText(pdf), testing::HasSubstr("(* " + name + " *)")) << pdfName;
            EXPECT_TRUE(std::ranges::none_of(theSourceDocuments, [&name](const CMrvQuelleDoc* document) {
                return document->GetObjectName() == name;
            })) << pdfName;
            EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::Not(testing::HasSubstr(name)));
        }
        RequestDocument client;
        ASSERT_EQ(client.SetParam(objapi::identityOf(source), "EDIT", 0, "", objapi::nameOf(source),
                                  request_flag::kUserKeepsControl),
                  request_result::kDone);
        settle();
        EXPECT_EQ(dialogTitles, std::vector<std::string>());
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), told);
        automation() = {};
    }
}

/// A PDF printer that notes whether the wait cursor showed while the print measured its pages.
class CursorWatchingPrinter final : public QPrinter {
public:
    explicit CursorWatchingPrinter(const std::filesystem::path& pdf)
    {
        setOutputFormat(QPrinter::PdfFormat);
        setOutputFileName(QString::fromStdString(pdf.string()));
    }
    mutable bool sawWaitCursor = false;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        const QCursor* shown = QApplication::overrideCursor();
        sawWaitCursor = sawWaitCursor || (shown && shown->shape() == Qt::WaitCursor);
        return QPrinter::metric(metric);
    }
};

TEST_F(Printing, TheWaitCursorShowsWhileThePagesAreLaidOut)
{
    std::string text;
    for (int line = 1; line <= 100; ++line)
        text += "x := " + std::to_string(line) + ";\n";
    CMrvQuelleDoc& document = openSource(text, "long");
    CursorWatchingPrinter printer(scratchFolder() / "waited.pdf");
    ASSERT_TRUE(printSource(document, printer));
    EXPECT_TRUE(printer.sawWaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

/// What the status line said each time that it was painted, and whether the wait cursor showed then.
class PaintedLines final : public QObject {
public:
    explicit PaintedLines(QStatusBar& bar) : bar_(bar) { bar.installEventFilter(this); }

    std::vector<std::pair<std::string, bool>> lines;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &bar_ && event->type() == QEvent::Paint) {
            const QCursor* shown = QApplication::overrideCursor();
            lines.emplace_back(bar_.currentMessage().toStdString(), shown && shown->shape() == Qt::WaitCursor);
        }
        return false;
    }

private:
    QStatusBar& bar_;
};

// While the preview lays out its pages, which takes seconds for a long source and holds the window up, the status
// line says so under the wait cursor; the line before comes back when the preview shows.
TEST_F(Printing, ThePreviewSaysOnTheStatusLineWhileItLaysOutThePages)
{
    std::string text;
    for (int line = 1; line <= 100; ++line)
        text += "x := " + std::to_string(line) + ";\n";
    openSource(text, "long");
    const std::string before = frame->statusBar()->currentMessage().toStdString();
    const PaintedLines painted(*frame->statusBar());
    ASSERT_NE(openPreview(), nullptr);
    EXPECT_THAT(painted.lines,
                testing::Contains(testing::Pair("Preparing the preview of long: laying out its pages...", true)));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), before);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

/// Answers the print dialog through its fields: a PDF file, and the pages that `choose` picks.
std::function<void(QDialog&)> printPagesInto(const std::filesystem::path& pdf, std::function<void(QDialog&)> choose)
{
    return [pdf, choose](QDialog& dialog) {
        auto* file = dialog.findChild<QLineEdit*>("filename");
        ASSERT_NE(file, nullptr);
        file->setText(QString::fromStdString(pdf.string()));
        choose(dialog);
        dialog.accept();
    };
}

TEST_F(Printing, ThePrintDialogsPagesAreThePagesPrinted)
{
    std::string text;
    for (int line = 1; line <= 300; ++line)
        text += "x := " + std::to_string(line) + ";\n";
    openSource(text, "long");
    const std::filesystem::path range = scratchFolder() / "range.pdf";
    const std::filesystem::path some = scratchFolder() / "some.pdf";
    answerDialogs({printPagesInto(range,
                                  [](QDialog& dialog) {
                                      dialog.findChild<QRadioButton*>("printRange")->setChecked(true);
                                      dialog.findChild<QSpinBox*>("from")->setValue(2);
                                      dialog.findChild<QSpinBox*>("to")->setValue(3);
                                  }),
                   printPagesInto(some, [](QDialog& dialog) {
                       // The next print starts from all the pages again.
                       EXPECT_TRUE(dialog.findChild<QRadioButton*>("printAll")->isChecked());
                       dialog.findChild<QRadioButton*>("pagesRadioButton")->setChecked(true);
                       dialog.findChild<QLineEdit*>("pagesLineEdit")->setText("2,4");
                   })});
    // The status line names the pages printed, as the dialog's range and the source's pages give them.
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    ASSERT_TRUE(run(command::kPrint));
    settle();
    EXPECT_EQ(status(), "long, page(s) 2 to 3, was printed to " + range.string() + ".");
    ASSERT_TRUE(run(command::kPrint));
    settle();
    EXPECT_EQ(status(), "long, page(s) 2 and 4, was printed to " + some.string() + ".");
    const auto pagesOf = [](const std::string& printed) {
        std::vector<std::string> pages;
        for (const std::string page : {"1/5", "2/5", "3/5", "4/5", "5/5"}) {
            if (printed.find(page) != std::string::npos)
                pages.push_back(page);
        }
        return pages;
    };
    const std::string printedRange = pdfText(range);
    EXPECT_EQ(std::ranges::count(printedRange, '\f'), 2);
    EXPECT_THAT(pagesOf(printedRange), testing::ElementsAre("2/5", "3/5"));
    EXPECT_THAT(printedRange, testing::StartsWith("Plant\\Program")) << "the first page printed has its header";
    const std::string printedSome = pdfText(some);
    EXPECT_EQ(std::ranges::count(printedSome, '\f'), 2);
    EXPECT_THAT(pagesOf(printedSome), testing::ElementsAre("2/5", "4/5"));

    // A range that reaches beyond the last page prints the pages that there are, and says which.
    answerDialogs({printPagesInto(range, [](QDialog& dialog) {
        dialog.findChild<QRadioButton*>("printRange")->setChecked(true);
        dialog.findChild<QSpinBox*>("to")->setValue(9);
        dialog.findChild<QSpinBox*>("from")->setValue(5);
    })});
    ASSERT_TRUE(run(command::kPrint));
    settle();
    EXPECT_THAT(pagesOf(pdfText(range)), testing::ElementsAre("5/5"));
    EXPECT_EQ(status(), "long, page(s) 5, was printed to " + range.string() + ".");
}

// Pages asked for beyond the last one would print a blank page over the file: nothing is printed, the file stays as it
// was, and the box says how many pages the source has.
TEST_F(Printing, PagesBeyondTheLastPrintNothingAndSayHowManyThereAre)
{
    openSource("x := 1;\n", "short");
    const std::filesystem::path pdf = scratchFolder() / "short.pdf";
    ASSERT_FALSE(host::replaceFile(pdf, "the earlier print"));
    std::string boxText;
    answerDialogs({printPagesInto(pdf,
                                  [](QDialog& dialog) {
                                      dialog.findChild<QRadioButton*>("printRange")->setChecked(true);
                                      dialog.findChild<QSpinBox*>("to")->setValue(6);
                                      dialog.findChild<QSpinBox*>("from")->setValue(5);
                                  }),
                   [&boxText](QDialog& dialog) {
                       if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                           boxText = box->text().toStdString();
                   }});
    run(command::kPrint);
    settle();
    EXPECT_EQ(boxText, "short was not printed, and " + pdf.string() +
                           " is left as it was: short has 1 page(s), and the pages from 5 to 6 are none of them. "
                           "Print all pages, or pages from 1 to 1.");
    EXPECT_EQ(host::readFile(pdf), "the earlier print");
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::Not(testing::HasSubstr("was printed")));
}

} // namespace
} // namespace test
