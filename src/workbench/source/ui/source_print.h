// A source on paper: the print base draws the page's frame, and the editor control its text in the area left free.
#pragma once

#include "controls/print/print_view.h"

#include <string>
#include <string_view>

class CMrvQuelleDoc;
class CMrvSourceView;
class QPrinter;
class QWidget;

namespace workbench {

/// The header's text for a path such as Plant\Program\Sources\main: the first three parts, "\...\" and the last one
/// of at most six, and two blanks; " *" without a path.
std::string layoutObjectText(std::string_view pathText);

class SourcePrint final : public print::CLumiroView {
public:
    /// Asking the user, the print dialog comes first and may cancel the print; a print that a request or the print
    /// server runs asks nothing.
    SourcePrint(CMrvQuelleDoc& document, CMrvSourceView& view, bool askUser = false);

    bool OnPreparePrinting(QPrinter& printer, print::PrintInfo& info) override;
    void OnBeginPrinting(QPainter& painter, print::PrintInfo& info) override;
    bool OnPrint(QPainter& painter, print::PrintInfo& info) override;
    void OnEndPrinting(QPainter& painter, print::PrintInfo& info) override;

    /// The user cancelled the print dialog.
    bool cancelled() const { return cancelled_; }

private:
    CMrvQuelleDoc& document_;
    CMrvSourceView& view_;
    bool askUser_;
    bool cancelled_ = false;
    int32_t pageCount_ = 0;
};

/// Prints the document's text on the printer with the application's print settings. False, logged, when it has no
/// editor or the print could not begin.
bool printSource(CMrvQuelleDoc& document, QPrinter& printer);

/// The layout command of the document: the user chooses, among the layouts of the store, the one that frames its
/// pages. A cancel keeps the one it had.
void OnPrintLayout(CMrvQuelleDoc& document);

/// The print command of the source: the print dialog, and the print on the printer chosen there. False when the user
/// cancelled or the print could not begin. A print that the print server drives goes to the request's printer.
bool printSourceAsked(CMrvQuelleDoc& document);
/// Prints on the printer of the request that is served: the PDF file that its client named, or the default printer.
bool printForRequest(CMrvQuelleDoc& document);

/// The printer and paper that the print command starts from, as the print set-up and the last print dialog left them.
QPrinter& applicationPrinter();
/// Lets go of the printer; the next use starts from the system's default.
void forgetApplicationPrinter();
/// The print set-up command: the user chooses the paper of the application's printer.
void OnPrintSetup();

/// The print preview command: the pages on the paper of the application's printer, in a window of their own that
/// stays open beside the source until they are printed from it or the source closes. A print from it that writes a
/// file names that file on the status line, as the print command does.
/// Asked for by a print server, it paints each time with the settings of the server's request.
void OnPrintPreview(CMrvQuelleDoc& document);

} // namespace workbench
