/*
 * Draws the signs of markers and picks the tint behind their lines. paintMarker maps a 16-unit
 * square onto the one it is given, and paintSign draws in those units, so one set of shapes serves
 * every size.
 */
#include "controls/editor/marker_painting.h"

#include "controls/editor/formats.h"

#include <QPainter>

namespace editor {
namespace {

constexpr QRgb kRed = 0xD32F2F;
constexpr QRgb kYellow = 0xFFD600;
constexpr QRgb kBlue = 0x1976D2;
constexpr QRgb kGreen = 0x43A047;
constexpr QRgb kPaleYellow = 0xFFF6BF;
constexpr QRgb kPaleBlue = 0xDFECFB;

/// Signs are drawn in a square of this side and scaled.
constexpr qreal kSide = 16;

void paintSign(QPainter& painter, const Marker& marker)
{
    const auto useColour = [&](const QColor& colour) {
        painter.setPen(colour.darker(160));
        // An empty brush leaves a disabled sign with just its outline.
        painter.setBrush(marker.disabled ? QBrush() : colour);
    };
    if (!marker.look.kind) {
        useColour(toQColor(marker.look.pictureColour));
        return painter.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 3, 3);
    }
    switch (*marker.look.kind) {
    case MarkerKind::Breakpoint: useColour(kRed); return painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    case MarkerKind::CurrentStatement:
        useColour(kYellow);
        return painter.drawPolygon(QPolygonF({{2, 6}, {8, 6}, {8, 3}, {14, 8}, {8, 13}, {8, 10}, {2, 10}}));
    case MarkerKind::MarkedLine: useColour(kBlue); return painter.drawPolygon(QPolygonF({{5, 3}, {12, 8}, {5, 13}}));
    case MarkerKind::MonitoredRange: return painter.fillRect(QRectF(0, 0, 3, kSide), kGreen);
    }
}

} // namespace

void paintMarker(QPainter& painter, const Marker& marker, const QRectF& square)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The corner is in the caller's units, so the move has to come before the scaling. A square 24
    // wide then scales by 1.5.
    painter.translate(square.topLeft());
    painter.scale(square.width() / kSide, square.height() / kSide);
    paintSign(painter, marker);
    painter.restore();
}

QColor lineTintOf(const Marker& marker)
{
    // An empty kind equals no kind, so picture markers fall through to transparent. The pale
    // colours come out opaque, as QColor ignores the alpha of a QRgb.
    if (marker.look.kind == MarkerKind::CurrentStatement)
        return kPaleYellow;
    return marker.look.kind == MarkerKind::MarkedLine ? QColor(kPaleBlue) : Qt::transparent;
}

} // namespace editor
