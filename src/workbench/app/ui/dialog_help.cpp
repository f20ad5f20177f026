#include "workbench/app/ui/dialog_help.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>

namespace workbench {
namespace {

/// The key reaches the dialog as a key, not as the main window's shortcut for its contents.
class HelpKey final : public QObject {
public:
    explicit HelpKey(QDialogButtonBox& buttons) : QObject(&buttons), buttons_(buttons) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool isKey = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
        const auto* widget = qobject_cast<QWidget*>(watched);
        const bool isHelpKey = isKey && widget && widget->window() == buttons_.window() &&
                               static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
                               static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
        if (!isHelpKey)
            return QObject::eventFilter(watched, event);
        event->accept();
        if (event->type() == QEvent::KeyPress)
            if (QPushButton* help = buttons_.button(QDialogButtonBox::Help))
                help->click();
        return true;
    }

private:
    QDialogButtonBox& buttons_;
};

} // namespace

void answerHelpKey(QDialogButtonBox& buttons)
{
    qApp->installEventFilter(new HelpKey(buttons));
}

} // namespace workbench
