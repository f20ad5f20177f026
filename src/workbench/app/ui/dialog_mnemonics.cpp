/*
 * An event filter on the whole application catches the shortcut event that Qt sends to a check box
 * or radio button in a dialog when its letter is typed, and clicks the box within that event.
 * Other events go on as usual.
 */
#include "workbench/app/ui/dialog_mnemonics.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>
#include <QShortcutEvent>

namespace workbench {
namespace {

/// A letter that several controls share moves the focus among them as the toolkit does; only one of its own clicks.
QAbstractButton* boxOfItsOwnLetter(QObject* watched, const QEvent& event)
{
    if (event.type() != QEvent::Shortcut || static_cast<const QShortcutEvent&>(event).isAmbiguous())
        return nullptr;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    const bool isBox = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    return isBox && qobject_cast<QDialog*>(button->window()) ? button : nullptr;
}

class MnemonicPress final : public QObject {
public:
    explicit MnemonicPress(QObject& owner) : QObject(&owner) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QAbstractButton* box = boxOfItsOwnLetter(watched, *event);
        if (!box)
            return QObject::eventFilter(watched, event);
        // A disabled or hidden box is left as it is, yet its event still ends here.
        if (box->isEnabled() && box->isVisible()) {
            box->setFocus(Qt::ShortcutFocusReason);
            box->click();
        }
        return true;
    }
};

} // namespace

void pressMnemonicsAtOnceInDialogs(QObject& owner)
{
    // As the owner's child, the filter is deleted with it, and Qt then drops it from the
    // application.
    qApp->installEventFilter(new MnemonicPress(owner));
}

} // namespace workbench
