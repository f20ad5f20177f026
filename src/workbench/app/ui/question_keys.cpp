// A question answers its own keys only; the letters typed on into it wait for the text, or go with its window.
#include "workbench/app/ui/question_keys.h"

#include "workbench/app/ui/own_events.h"
#include "workbench/app/ui/progress_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace workbench {
namespace {

/// How often a hold past a command looks whether the command is over.
constexpr int kLookEveryMs = 10;

/// Typed on as into the text: a printable character or Delete, with neither Ctrl nor Alt. Space presses the button
/// that has the focus.
bool isTypedOn(const QKeyEvent& key)
{
    if (!isMeantForTheText(key) || key.key() == Qt::Key_Space)
        return false;
    return key.key() == Qt::Key_Delete || key.text().front().isPrint();
}

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

/// Keys held past a question asked outside work wait until the event loop at the level of the one that asked takes
/// events again: the command is over then, and a window that its answer closed is off the screen. A question that
/// follows in the same command, as Exit asks about each edited source in turn, holds on into the same span.
class HoldPastTheCommand final {
public:
    static void until(int level)
    {
        HoldPastTheCommand& hold = instance();
        if (!hold.span_) {
            hold.span_.emplace();
            hold.level_ = level;
        }
        hold.level_ = std::min(hold.level_, level);
        if (!hold.timer_) {
            hold.timer_ = new QTimer(qApp);
            hold.timer_->setInterval(kLookEveryMs);
            QObject::connect(hold.timer_, &QTimer::timeout, [] { instance().endOnceOver(); });
        }
        hold.timer_->start();
    }

private:
    // Never destroyed: a span that stands at the program's end delivers nothing.
    static HoldPastTheCommand& instance()
    {
        static auto* hold = new HoldPastTheCommand;
        return *hold;
    }

    void endOnceOver()
    {
        if (loopLevel() > level_)
            return;
        timer_->stop();
        span_.reset();
    }

    std::optional<HeldInput> span_;
    int level_ = 0;
    QPointer<QTimer> timer_;
};

/// Takes the clicks that come at the place of an answered question's button within the double-click time, so that
/// the rest of a double click does not select a word of the text behind, which the next key would replace.
class ClickPastTheAnswer final : public QObject {
public:
    explicit ClickPastTheAnswer(const QRect& button) : QObject(qApp), button_(button)
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(QApplication::doubleClickInterval(), this, [this] { deleteLater(); });
    }

private:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease)
            return QObject::eventFilter(watched, event);
        const auto& mouse = static_cast<QMouseEvent&>(*event);
        // A press elsewhere is the person's next click: the double click is over.
        if (!button_.contains(mouse.globalPosition().toPoint())) {
            if (type == QEvent::MouseButtonPress)
                stop();
            return false;
        }
        // The click is over with its release: one click is taken, no more.
        if (type == QEvent::MouseButtonRelease)
            stop();
        event->accept();
        return true;
    }

    void stop()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QRect button_;
};

} // namespace

KeysPastTheQuestion::KeysPastTheQuestion(QDialog& question, QWidget* keys, QString note)
    : question_(question), keys_(keys), note_(std::move(note)), askedAt_(loopLevel())
{
    qApp->installEventFilter(this);
}

KeysPastTheQuestion::~KeysPastTheQuestion()
{
    qApp->removeEventFilter(this);
    if (!clickedButton_.isEmpty() && !question_.isVisible())
        new ClickPastTheAnswer(clickedButton_);
}

bool KeysPastTheQuestion::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &question_)
        return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        clickedButton_ = button ? QRect(button->mapToGlobal(QPoint(0, 0)), button->size()) : QRect();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    clickedButton_ = {};
    auto& key = static_cast<QKeyEvent&>(*event);
    if (!isTypedOn(key))
        return false;
    if (keys_) {
        // Work holds what is typed during it until it is over; else the command that asked is waited for.
        if (!HeldInput::isHolding())
            HoldPastTheCommand::until(askedAt_);
        HeldInput::holdFor(*keys_, key);
        showNote();
    }
    // Taken: it goes no further up the question's widgets.
    key.accept();
    return true;
}

// A letter that the question does not take shows nothing by itself: the note under the question's words says where it
// goes, while the person can still answer.
void KeysPastTheQuestion::showNote()
{
    if (isNoteShown_ || note_.isEmpty())
        return;
    isNoteShown_ = true;
    if (auto* box = qobject_cast<QMessageBox*>(&question_)) {
        const QString before = box->informativeText();
        box->setInformativeText(before.isEmpty() ? note_ : before + QStringLiteral("\n\n") + note_);
    } else if (auto* layout = qobject_cast<QBoxLayout*>(question_.layout())) {
        auto* shown = new QLabel(note_, &question_);
        shown->setObjectName(QStringLiteral("typedOnNote"));
        shown->setTextFormat(Qt::PlainText);
        shown->setWordWrap(true);
        // Above the buttons, which close the layout.
        layout->insertWidget(std::max(0, layout->count() - 1), shown);
        shown->show();
    }
    question_.adjustSize();
}

} // namespace workbench
