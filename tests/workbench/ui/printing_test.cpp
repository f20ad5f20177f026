// A source on paper: the page's frame takes its fields from the store's layout object of the document.
#include "window_fixture.h"

#include "support/test_home.h"
#include "workbench/commands/command_ids.h"
#include "workbench/source/document.h"
#include "workbench/source/print_layout.h"
#include "workbench/source/ui/source_print.h"

#include "host/files.h"

#include <QListWidget>
#include <QPrintDialog>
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

/// Whether the first page of the PDF file is wider than high.
bool startsInLandscape(const std::filesystem::path& pdf)
{
    const std::string bytes = host::readFile(pdf).value_or("");
    const size_t box = bytes.find("/MediaBox [0 0 ");
    if (box == std::string::npos)
        return false;
    std::istringstream numbers(bytes.substr(box + 15, 40));
    double width = 0;
    double height = 0;
    numbers >> width >> height;
    return width > height;
}

bool printsInLandscape(CMrvQuelleDoc& document, const std::filesystem::path& pdf)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    EXPECT_TRUE(printSource(document, printer));
    return startsInLandscape(pdf);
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

} // namespace
} // namespace test
