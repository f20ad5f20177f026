// Where the main window and the source windows are, between runs: the profile section "Application".
#pragma once

#include <QRect>
#include <QSize>

#include <string>

namespace workbench {

struct Placement {
    QRect rect;
    bool maximized = false;
};

/// The stored form "left,top,right,bottom".
std::string rectangleText(const QRect& rect);
/// Missing fields leave those of `rect` as they are.
void readRectangle(std::string_view text, QRect& rect);
/// The place moved, and shrunk where it must be, so that it lies wholly in the room.
QRect keptInside(const QRect& place, const QRect& room);

/// What the window placements hold while the program runs.
struct Placements {
    Placement application;
    Placement document;
    /// A source window has been shown since start-up: the next ones are placed by the main window.
    bool firstDocumentShown = false;

    /// Each answers whether its size was stored; the defaults depend on the screen. No source window has been
    /// shown yet once the document placement is read.
    bool loadApplication(const QSize& screen);
    bool loadDocument(const QSize& screen);
    /// Both, as the main frame reads them when it is made.
    void load(const QSize& screen);
    void saveApplication() const;
    void saveDocument() const;
};

Placements& placements();

} // namespace workbench
