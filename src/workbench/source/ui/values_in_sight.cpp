// A dialog is moved off the values the nearest way that keeps it whole on the screen: above or below them, or beside
// them. Where no such place is free it stays centred.
#include "workbench/source/ui/values_in_sight.h"

#include "controls/editor/control.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QSplitter>

#include <algorithm>
#include <optional>
#include <vector>

namespace workbench {
namespace {

constexpr int kGap = 8;

/// Where values stand beside lines on the screen now, in the editors of every window but the dialog.
std::vector<QRect> shownValues(const QWidget& dialog)
{
    std::vector<QRect> areas;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == &dialog || !window->isVisible())
            continue;
        // The editor has no meta-object of its own: found among the splitters.
        for (const QSplitter* splitter : window->findChildren<QSplitter*>()) {
            const auto* editor = dynamic_cast<const CRaVizControl*>(splitter);
            if (const QRect area = editor ? editor->ShownValuesArea() : QRect(); !area.isEmpty())
                areas.push_back(area);
        }
    }
    return areas;
}

/// The dialog with its frame. Until the window system has framed it, it will get a frame like its main window's.
QRect framedPlace(const QDialog& dialog)
{
    const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    if (!owner || dialog.frameGeometry() != dialog.geometry())
        return dialog.frameGeometry();
    const QRect inner = owner->geometry();
    const QRect outer = owner->frameGeometry();
    return dialog.geometry().adjusted(outer.left() - inner.left(), outer.top() - inner.top(),
                                      outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

/// The places above, below, left and right of an area of values, the dialog's other coordinate kept.
std::vector<QRect> placesBeside(const QRect& place, const QRect& values)
{
    return {place.translated(0, values.top() - kGap - 1 - place.bottom()),
            place.translated(0, values.bottom() + 1 + kGap - place.top()),
            place.translated(values.left() - kGap - 1 - place.right(), 0),
            place.translated(values.right() + 1 + kGap - place.left(), 0)};
}

void placeClearOfValues(QDialog& dialog)
{
    const std::vector<QRect> values = shownValues(dialog);
    const QRect place = framedPlace(dialog);
    const auto isClear = [&values](const QRect& at) {
        return std::ranges::none_of(values, [&at](const QRect& area) { return area.intersects(at); });
    };
    if (isClear(place) || !dialog.screen())
        return;
    const QRect screen = dialog.screen()->availableGeometry();
    const auto distance = [&place](const QRect& at) { return (at.topLeft() - place.topLeft()).manhattanLength(); };
    std::optional<QRect> nearest;
    for (const QRect& area : values) {
        for (const QRect& at : placesBeside(place, area)) {
            if (screen.contains(at) && isClear(at) && (!nearest || distance(at) < distance(*nearest)))
                nearest = at;
        }
    }
    if (!nearest)
        return;
    dialog.move(dialog.pos() + (nearest->topLeft() - place.topLeft()));
    // The place is still the toolkit's: the next time the dialog shows, it is centred and moved off the values again.
    dialog.setAttribute(Qt::WA_Moved, false);
}

class ValuesInSight final : public QObject {
public:
    explicit ValuesInSight(QObject& owner) : QObject(&owner) {}

    // The toolkit centres a dialog while it handles its showing; this comes once that is done.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShowToParent) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow() && dialog->isModal() && !dialog->testAttribute(Qt::WA_Moved))
                placeClearOfValues(*dialog);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepValuesInSightOfDialogs(QObject& owner)
{
    qApp->installEventFilter(new ValuesInSight(owner));
}

} // namespace workbench
