// A source on paper: the print base draws the page's frame, and the editor control its text in the area left free.
#pragma once

#include "controls/print/print_view.h"

#include <string>
#include <string_view>

class CMrvQuelleDoc;
class CMrvSourceView;

namespace workbench {

/// The header's text for a path such as Plant\Program\Sources\main: the first three parts, "\...\" and the last one
/// of at most six, and two blanks; " *" without a path.
std::string layoutObjectText(std::string_view pathText);

class SourcePrint final : public print::CLumiroView {
public:
    SourcePrint(CMrvQuelleDoc& document, CMrvSourceView& view) : document_(document), view_(view) {}

    bool OnPreparePrinting(QPrinter& printer, print::PrintInfo& info) override;
    void OnBeginPrinting(QPainter& painter, print::PrintInfo& info) override;
    bool OnPrint(QPainter& painter, print::PrintInfo& info) override;
    void OnEndPrinting(QPainter& painter, print::PrintInfo& info) override;

private:
    CMrvQuelleDoc& document_;
    CMrvSourceView& view_;
    int32_t pageCount_ = 0;
};

/// Prints the document's text on the printer with the application's print settings. False, logged, when it has no
/// editor or the print could not begin.
bool printSource(CMrvQuelleDoc& document, QPrinter& printer);

} // namespace workbench
