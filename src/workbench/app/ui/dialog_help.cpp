#include "workbench/app/ui/dialog_help.h"

#include "workbench/app/ui/help_viewer.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/user_interface.h"
#include "workbench/commands/router.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>

#include <optional>

namespace workbench {
namespace {

constexpr const char* kHelpButtonProperty = "helpButton";
constexpr const char* kHelpContextProperty = "helpContext";
constexpr langres::TextId kHelpText = 43183;
// With no resource added: the context of a dialog without one of its own.
constexpr uint32_t kNoResourceContext = kDialogContexts;

/// The dialog's own context; else the running command's, which opened it; else none.
uint32_t helpContextOf(const QDialog& dialog)
{
    bool isSet = false;
    const uint32_t own = dialog.property(kHelpContextProperty).toUInt(&isSet);
    if (isSet)
        return own;
    if (const std::optional<CommandId> command = CommandRouter::running())
        return helpContextOfCommand(*command);
    return kNoResourceContext;
}

QPushButton* helpButtonOf(const QDialog& dialog)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->window() != &dialog)
            continue;
        const auto* box = qobject_cast<const QDialogButtonBox*>(button->parentWidget());
        const bool isHelp = button->property(kHelpButtonProperty).toBool() ||
                            (box && box->buttonRole(button) == QDialogButtonBox::HelpRole);
        if (isHelp && button->isEnabled())
            return button;
    }
    return nullptr;
}

/// The dialog that a key for the widget goes to; the help viewer answers its keys itself.
QDialog* dialogOf(QObject* watched)
{
    const auto* widget = qobject_cast<QWidget*>(watched);
    auto* dialog = widget ? qobject_cast<QDialog*>(widget->window()) : nullptr;
    return dynamic_cast<HelpViewer*>(dialog) ? nullptr : dialog;
}

/// The key reaches the dialog as a key, not as the main window's shortcut for its contents.
class HelpKey final : public QObject {
public:
    explicit HelpKey(QObject& owner) : QObject(&owner) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool isKey = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
        const bool isHelpKey = isKey && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
                               static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
        QDialog* dialog = isHelpKey ? dialogOf(watched) : nullptr;
        if (!dialog)
            return QObject::eventFilter(watched, event);
        event->accept();
        if (event->type() == QEvent::KeyPress)
            answer(*dialog);
        return true;
    }

private:
    static void answer(QDialog& dialog)
    {
        if (QPushButton* help = helpButtonOf(dialog))
            help->click();
        else
            user().showHelp(helpContextOf(dialog));
    }
};

} // namespace

void answerHelpKeyInDialogs(QObject& owner)
{
    qApp->installEventFilter(new HelpKey(owner));
}

void setHelpContext(QWidget& dialog, uint32_t context)
{
    dialog.setProperty(kHelpContextProperty, context);
}

void markHelpButton(QPushButton& button)
{
    button.setProperty(kHelpButtonProperty, true);
}

void letterHelpButton(QDialogButtonBox& buttons)
{
    if (QPushButton* help = buttons.button(QDialogButtonBox::Help))
        help->setText(qtText(kHelpText));
}

} // namespace workbench
