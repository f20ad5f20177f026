// Between the stored form of a font and the toolkit's.
#pragma once

#include "host/log_font.h"

#include <QFont>

#include <optional>

class QWidget;

namespace workbench {

inline constexpr LONG kNormalWeight = 400;
inline constexpr LONG kBoldWeight = 700;

int pixelsPerInch();
int pointSizeOf(const LOGFONT& font);
/// The size that the options show for the font: its height in points, rounded half away from zero, and positive for
/// the usual negative height.
int shownPointSize(const LOGFONT& font);

/// A face that this system lacks gives its fixed-width font.
QFont toQFont(const LOGFONT& font);
/// As `toQFont`, of the stored weight itself where one is stored, not that weight taken as bold or normal.
QFont toQFontOfItsWeight(const LOGFONT& font);
/// The editor's and the print's font: as `toQFont`, at the height's exact size in points, to four decimals, and of
/// the stored weight.
QFont toEditorQFont(const LOGFONT& font);
/// The font as a font dialog should open on it: named by the style of its face that matches its weight and slant.
/// The dialog finds no style by those alone for a face whose regular style has a name of its own, such as "Book".
QFont toDialogFont(const LOGFONT& font);
/// Names `font` by the style of `family` that is bold and slanted as asked; false, and `font` as it was, when the face
/// has no such style.
bool styleLike(QFont& font, const QString& family, bool bold, bool italic);
/// Runs the font dialog for fixed-width faces on `offered`. Given a face that lacks the style shown, the dialog would
/// show one of its own choosing, often a slanted one; here a new face keeps the style shown before, where it has it.
/// The dialog offers no effects, and the font that it gives has neither underline nor strikeout.
std::optional<QFont> pickFixedFont(const QFont& offered, QWidget* parent);
/// The font as it is stored, of its own weight, such as a light 300 or a semibold 600. What the toolkit's font does
/// not say is taken from `base`.
LOGFONT toLogFont(const QFont& font, LOGFONT base);

} // namespace workbench
