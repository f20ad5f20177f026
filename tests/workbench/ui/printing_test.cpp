// A source on paper: the page's frame takes its fields from the store's layout object of the document.
#include "window_fixture.h"

#include "support/test_home.h"
#include "workbench/commands/command_ids.h"
#include "workbench/source/document.h"
#include "workbench/source/print_layout.h"
#include "workbench/source/ui/source_print.h"

#include "host/files.h"
#include "host/scope_guard.h"
#include "workbench/app/application.h"
#include "workbench/app/ui/automation_window.h"
#include "workbench/source/automation.h"
#include "workbench/source/print_description.h"

#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <sstream>

using namespace workbench;

namespace test {
namespace {

using Printing = WindowTest;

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
    openSource("x := 1;\n", "short");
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

    // Unanswered, the dialog is cancelled.
    EXPECT_TRUE(run(command::kPrintLayout));
    EXPECT_EQ(document.printLayout().number, 2);
    EXPECT_NE(document.printLayout().object, 0u);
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

    // Once its source has gone, the preview paints nothing and the program goes on.
    ASSERT_TRUE(run(command::kFileClose));
    settle();
    printInto([preview](QPrinter& printer) { Q_EMIT preview->paintRequested(&printer); }, scratchFolder() / "gone.pdf");
    preview->close();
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

    RequestDocument client;
    EXPECT_EQ(client.SetParam(objapi::identityOf(source), "PRINT", 1,
                              "MRVLMRFontSize=-200,MRVLMRFontName=Courier New,MRVLMRTextStil=1,",
                              objapi::nameOf(source), request_flag::kShowWindow),
              request_result::kDone);
    EXPECT_EQ(client.SetObjectArray(objapi::identityOf(printObject)), request_result::kDone);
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

} // namespace
} // namespace test
