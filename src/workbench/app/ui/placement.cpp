// The window placements in the profile.
#include "workbench/app/ui/placement.h"

#include "workbench/app/application.h"

#include <algorithm>
#include <charconv>

namespace workbench {
namespace {

constexpr const char* kSection = "Application";

/// Leading blanks are skipped, and the number ends at the first character that is no digit.
int32_t decimalOf(std::string_view field)
{
    while (!field.empty() && field.front() == ' ')
        field.remove_prefix(1);
    int32_t value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

bool readFlag(const char* entry)
{
    return theApp.GetProfileInt(kSection, entry, 0) == 1;
}

void readPlacement(Placement& placement, const char* sizeEntry, const char* maximizedEntry, const QRect& fallback)
{
    placement.maximized = readFlag(maximizedEntry);
    const std::string text = theApp.GetProfileString(kSection, sizeEntry);
    if (text.empty())
        placement.rect = fallback;
    else
        readRectangle(text, placement.rect);
}

void writePlacement(const Placement& placement, const char* sizeEntry, const char* maximizedEntry)
{
    theApp.WriteProfileString(kSection, sizeEntry, rectangleText(placement.rect).c_str());
    theApp.WriteProfileInt(kSection, maximizedEntry, placement.maximized ? 1 : 0);
}

} // namespace

std::string rectangleText(const QRect& rect)
{
    const int32_t edges[] = {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    std::string text;
    for (int32_t edge : edges)
        text += (text.empty() ? "" : ",") + std::to_string(edge);
    return text;
}

void readRectangle(std::string_view text, QRect& rect)
{
    int32_t edges[] = {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    size_t field = 0;
    while (!text.empty() && field < std::size(edges)) {
        const size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        if (!part.empty())
            edges[field++] = decimalOf(part);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    rect = QRect(QPoint(edges[0], edges[1]), QSize(edges[2] - edges[0], edges[3] - edges[1]));
}

QRect keptInside(const QRect& place, const QRect& room)
{
    const QSize size = place.size().boundedTo(room.size());
    const int left = std::clamp(place.left(), room.left(), room.left() + room.width() - size.width());
    const int top = std::clamp(place.top(), room.top(), room.top() + room.height() - size.height());
    return QRect(QPoint(left, top), size);
}

void Placements::load(const QSize& screen)
{
    firstDocumentShown = false;
    const int w = screen.width();
    const int h = screen.height();
    readPlacement(application, "AppSize", "AppMaximized",
                  QRect(QPoint(w / 8, h / 8), QSize(w - w / 8 - w / 8, h - h / 8 - h / 8)));
    readPlacement(document, "DocSize", "DocMaximized", QRect(0, 0, w / 2, h / 3));
}

void Placements::save() const
{
    writePlacement(document, "DocSize", "DocMaximized");
    writePlacement(application, "AppSize", "AppMaximized");
}

Placements& placements()
{
    static Placements held;
    return held;
}

} // namespace workbench
