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
/// The place kept inside the room of the screen that shows the most of it, or of the primary screen where none shows
/// any: a window that lies partly or wholly off the screens is out of reach of the mouse.
QRect keptOnAScreen(const QRect& place);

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
