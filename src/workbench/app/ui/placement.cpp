// The window placements in the profile.
#include "workbench/app/ui/placement.h"

#include "workbench/app/application.h"
#include "workbench/app/ui/main_frame.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace workbench {
namespace {

// Loads and saves two window placements, the application's and the document's, in one profile
// section, and fits rectangles onto the screens. Loading turns the stored text into a rectangle,
// or takes a default worked out from the screen size when nothing is stored; saving writes the
// rectangle and the maximized flag back. The CMrvApp methods at the end and other callers share
// the one object that placements() returns, so a save writes what that object holds at that
// moment.
constexpr const char* kSection = "Application";

/// As the C run time reads a decimal: leading white space and a plus sign are skipped, the number ends at the first
/// character that is no digit, and one beyond the range reads as its largest or smallest value.
int32_t decimalOf(std::string_view field)
{
    // The cast matters: std::isspace is undefined for a negative char, which a letter beyond ASCII
    // can be.
    while (!field.empty() && std::isspace(static_cast<unsigned char>(field.front())))
        field.remove_prefix(1);
    // std::from_chars takes a minus sign but no plus sign.
    if (field.starts_with('+'))
        field.remove_prefix(1);
    // Stays 0 when the field holds no number, since std::from_chars then leaves it alone.
    int32_t value = 0;
    if (std::from_chars(field.data(), field.data() + field.size(), value).ec == std::errc::result_out_of_range)
        value = field.starts_with('-') ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    return value;
}

/// The distance between two edges, kept within what a size holds.
int spanOf(int32_t from, int32_t to)
{
    // Subtracted in 64 bits, since edges far apart, such as -2000000000 and 2000000000, would
    // overflow an int32_t.
    return static_cast<int>(std::clamp<int64_t>(int64_t{to} - from, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max()));
}

bool readFlag(const char* entry)
{
    // Any stored value other than 1 counts as off, as does a missing entry.
    return theApp.GetProfileInt(kSection, entry, 0) == 1;
}

bool readPlacement(Placement& placement, const char* sizeEntry, const char* maximizedEntry, const QRect& fallback)
{
    // Read even where no size is stored, so the default rectangle can still come with a maximized
    // window.
    placement.maximized = readFlag(maximizedEntry);
    const std::string text = theApp.GetProfileString(kSection, sizeEntry);
    if (text.empty()) {
        placement.rect = fallback;
        return false;
    }
    // Fields missing from the text keep what the placement held before the call, not the
    // fallback's values.
    readRectangle(text, placement.rect);
    return true;
}

void writePlacement(const Placement& placement, const char* sizeEntry, const char* maximizedEntry)
{
    theApp.WriteProfileString(kSection, sizeEntry, rectangleText(placement.rect).c_str());
    theApp.WriteProfileInt(kSection, maximizedEntry, placement.maximized ? 1 : 0);
}

} // namespace

std::string rectangleText(const QRect& rect)
{
    // Right and bottom lie one past the last pixel, unlike QRect::right() and bottom(): a 300 by
    // 200 rectangle at 10,20 gives "10,20,310,220".
    const int32_t edges[] = {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    std::string text;
    for (int32_t edge : edges)
        text += (text.empty() ? "" : ",") + std::to_string(edge);
    return text;
}

void readRectangle(std::string_view text, QRect& rect)
{
    // Missing fields keep the old edges, not the old size: "10,20" read into a 100 by 50 rectangle
    // at 0,0 gives 90 by 30 at 10,20.
    int32_t edges[] = {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    size_t field = 0;
    while (!text.empty() && field < std::size(edges)) {
        const size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        // An empty part uses up no edge: "10,,30" sets left to 10 and top to 30.
        if (!part.empty())
            edges[field++] = decimalOf(part);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    rect = QRect(QPoint(edges[0], edges[1]), QSize(spanOf(edges[0], edges[2]), spanOf(edges[1], edges[3])));
}

QRect keptInside(const QRect& place, const QRect& room)
{
    // Shrinking comes first, so that the upper bounds below are not less than the lower ones, as
    // std::clamp requires. In a room 1920 wide from 0, a place 400 wide at 1800 moves to 1520.
    const QSize size = place.size().boundedTo(room.size());
    const int left = std::clamp(place.left(), room.left(), room.left() + room.width() - size.width());
    const int top = std::clamp(place.top(), room.top(), room.top() + room.height() - size.height());
    return QRect(QPoint(left, top), size);
}

QRect keptOnAScreen(const QRect& place)
{
    const QScreen* holding = QGuiApplication::primaryScreen();
    int largestShown = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = screen->availableGeometry().intersected(place);
        // With equal areas the earlier screen stays; with no overlap the primary screen does.
        if (const int area = shown.width() * shown.height(); area > largestShown) {
            largestShown = area;
            holding = screen;
        }
    }
    return holding ? keptInside(place, holding->availableGeometry()) : place;
}

bool Placements::loadApplication(const QSize& screen)
{
    const int w = screen.width();
    const int h = screen.height();
    // An eighth of the screen stays free on each side: 1920 by 1080 gives 1440 by 810 at 240,135.
    return readPlacement(application, "AppSize", "AppMaximized",
                         QRect(QPoint(w / 8, h / 8), QSize(w - w / 8 - w / 8, h - h / 8 - h / 8)));
}

bool Placements::loadDocument(const QSize& screen)
{
    firstDocumentShown = false;
    return readPlacement(document, "DocSize", "DocMaximized", QRect(0, 0, screen.width() / 2, screen.height() / 3));
}

void Placements::load(const QSize& screen)
{
    loadApplication(screen);
    loadDocument(screen);
}

void Placements::saveApplication() const
{
    writePlacement(application, "AppSize", "AppMaximized");
}

void Placements::saveDocument() const
{
    writePlacement(document, "DocSize", "DocMaximized");
}

Placements& placements()
{
    static Placements held;
    return held;
}

} // namespace workbench

namespace {

QSize screenSize()
{
    // Needs a running GUI application with a primary screen.
    return QGuiApplication::primaryScreen()->size();
}

} // namespace

int32_t CMrvApp::LoadAppPlacement()
{
    return workbench::placements().loadApplication(screenSize()) ? 1 : 0;
}

int32_t CMrvApp::LoadDocPlacement()
{
    return workbench::placements().loadDocument(screenSize()) ? 1 : 0;
}

// The main frame keeps its normal-position rectangle in the application placement while it moves and resizes.
int32_t CMrvApp::SaveAppPlacement()
{
    workbench::Placement& application = workbench::placements().application;
    // Without a main frame the flag keeps its last value. A minimized window can still carry the
    // maximized state, and is stored as not maximized.
    if (const CMrvMainFrame* frame = mainFrame())
        application.maximized = frame->isMaximized() && !frame->isMinimized();
    workbench::placements().saveApplication();
    return 1;
}

int32_t CMrvApp::SaveDocPlacement()
{
    workbench::placements().saveDocument();
    return 1;
}
