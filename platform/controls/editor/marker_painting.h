// What markers look like.
#pragma once

#include "controls/editor/markers.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace editor {

/// The marker's sign, in a square of the gutter.
void paintMarker(QPainter& painter, const Marker& marker, const QRectF& square);

/// What it lays behind the text of its lines; may be transparent.
QColor lineTintOf(const Marker& marker);

} // namespace editor
