// Between the stored form of a font and the toolkit's.
#include "workbench/app/ui/log_font.h"

#include "workbench/app/ui/qt_text.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>

namespace workbench {
namespace {

constexpr double kPointsPerInch = 72;
constexpr int kFallbackPointSize = 10;

} // namespace

int pixelsPerInch()
{
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
}

int pointSizeOf(const LOGFONT& font)
{
    const int points = qRound(std::abs(font.lfHeight * kPointsPerInch) / pixelsPerInch());
    return points > 0 ? points : kFallbackPointSize;
}

int shownPointSize(const LOGFONT& font)
{
    const int64_t scaled = int64_t{font.lfHeight} * static_cast<int64_t>(kPointsPerInch);
    const int64_t perInch = pixelsPerInch();
    const int64_t half = perInch / 2;
    const int64_t rounded = scaled >= 0 ? (scaled + half) / perInch : (scaled - half) / perInch;
    return static_cast<int>(-rounded);
}

QFont toQFont(const LOGFONT& font)
{
    const QString face = toQt(font.face());
    QFont converted(QFontDatabase::hasFamily(face) ? face : QStringLiteral("monospace"), pointSizeOf(font));
    converted.setStyleHint(QFont::TypeWriter);
    converted.setBold(font.lfWeight >= kBoldWeight);
    converted.setItalic(font.lfItalic);
    converted.setUnderline(font.lfUnderline);
    converted.setStrikeOut(font.lfStrikeOut);
    return converted;
}

QFont toQFontOfItsWeight(const LOGFONT& font)
{
    QFont converted = toQFont(font);
    // A weight of 0 leaves the face's own.
    constexpr LONG kHeaviest = 1000;
    if (font.lfWeight > 0)
        converted.setWeight(static_cast<QFont::Weight>(std::min(font.lfWeight, kHeaviest)));
    return converted;
}

QFont toEditorQFont(const LOGFONT& font)
{
    // A stored height of 13 pixels at 96 to the inch is 9.75 points.
    constexpr int64_t kScaledPointsPerInch = 720000;
    constexpr double kScale = 10000;
    QFont converted = toQFontOfItsWeight(font);
    const int64_t scaled = std::abs(int64_t{font.lfHeight}) * kScaledPointsPerInch / pixelsPerInch();
    if (scaled > 0)
        converted.setPointSizeF(static_cast<double>(scaled) / kScale);
    return converted;
}

QFont toDialogFont(const LOGFONT& font)
{
    QFont converted = toQFont(font);
    styleLike(converted, QFontInfo(converted).family(), converted.bold(), converted.italic());
    return converted;
}

bool styleLike(QFont& font, const QString& family, bool bold, bool italic)
{
    for (const QString& style : QFontDatabase::styles(family)) {
        // An oblique style counts as slanted, as italic does.
        const QFont styled = QFontDatabase::font(family, style, font.pointSize());
        const bool slanted = styled.style() != QFont::StyleNormal;
        if (styled.bold() == bold && slanted == italic) {
            font.setFamily(family);
            font.setStyleName(style);
            font.setBold(bold);
            font.setItalic(italic);
            return true;
        }
    }
    return false;
}

std::optional<QFont> pickFixedFont(const QFont& offered, QWidget* parent)
{
    // The faces are filtered as the dialog fills its lists, so the filter comes before the font.
    QFontDialog dialog(parent);
    dialog.setOptions(QFontDialog::MonospacedFonts);
    // The fonts are chosen by face, style and size alone: the group of effects, strikeout and underline, is hidden,
    // and a stored effect is not offered.
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        if (!group->findChildren<QCheckBox*>().empty())
            group->hide();
    // The sample took its height from that group's row: without it, it would be too low to show a line of the font.
    QLineEdit* sample = nullptr;
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        if (group->isVisibleTo(&dialog) && (sample = group->findChild<QLineEdit*>()))
            break;
    const auto fitSample = [sample](const QFont& font) {
        constexpr int kRoomAroundLine = 12;
        if (sample)
            sample->setMinimumHeight(QFontMetrics(font).height() + kRoomAroundLine);
    };
    QFont plain = offered;
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    dialog.setCurrentFont(plain);
    QString family = dialog.currentFont().family();
    bool bold = offered.bold();
    bool italic = offered.italic();
    fitSample(dialog.currentFont());
    QObject::connect(&dialog, &QFontDialog::currentFontChanged, &dialog, [&](const QFont& current) {
        fitSample(current);
        const bool restyled = current.bold() != bold || current.italic() != italic;
        if (current.family() != family) {
            family = current.family();
            QFont styled = current;
            if (restyled && styleLike(styled, family, bold, italic))
                dialog.setCurrentFont(styled);
            return;
        }
        bold = current.bold();
        italic = current.italic();
    });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QFont chosen = dialog.selectedFont();
    chosen.setUnderline(false);
    chosen.setStrikeOut(false);
    return chosen;
}

LOGFONT toLogFont(const QFont& font, LOGFONT base)
{
    base.setFace(fromQt(font.family()));
    base.lfHeight = -qRound(font.pointSizeF() * pixelsPerInch() / kPointsPerInch);
    base.lfWeight = font.weight();
    base.lfItalic = font.italic();
    base.lfUnderline = font.underline();
    base.lfStrikeOut = font.strikeOut();
    return base;
}

} // namespace workbench
