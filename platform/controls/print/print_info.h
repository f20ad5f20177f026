// What one page of a print knows: the printer, the layout that frames its pages, and where the loop stands.
#pragma once

#include "suite/objapi/object_model.h"

#include <QRect>

class QPrinter;

namespace print {

struct PrintInfo {
    /// The device that the print goes to.
    QPrinter* printer = nullptr;
    /// The layout object that frames the pages, in the view's print object set; 0 while there is none.
    HObject layout = 0;
    QRect drawingArea;
    int32_t firstPage = 1;
    int32_t lastPage = 1;
    int32_t currentPage = 1;
    bool toContinue = true;
    bool isPreview = false;
};

} // namespace print
