// The keys of a question: which of them answer it, and where those go that a person typed on before seeing it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class QDialog;
class QWidget;

namespace workbench {

/// A question may come up in the middle of typing: after Ctrl+F4 hit for Ctrl+F, after Ctrl+L, at a close that finds
/// unsaved changes. A person who types on cannot tell when it came, so a plain letter never answers it; only its own
/// keys do: Return, Escape, Space on a button, Alt with a button's letter.
/// While it stands over `question`, the plain letters typed into it are held for `keys`, the widget that had them
/// before the question came, and reach it in order once the work that asked is over; outside work, once the command
/// that asked is, when its event loop runs again. Where the answer took the widget's window off the screen, as a close
/// does, they are dropped; without `keys` they are dropped at once.
/// A question answered with a click passes on no click of the same hand: the second click of a double click on its
/// button, or a click that follows within the double-click time at the place of the button, reaches nothing behind it;
/// after a click elsewhere, the clicks pass on as always.
/// Once a letter is held, the question shows `note`, which says where the letters go, under its words.
class KeysPastTheQuestion final : public QObject {
public:
    KeysPastTheQuestion(QDialog& question, QWidget* keys, QString note);
    ~KeysPastTheQuestion() override;
    KeysPastTheQuestion(const KeysPastTheQuestion&) = delete;
    KeysPastTheQuestion& operator=(const KeysPastTheQuestion&) = delete;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showNote();

    QDialog& question_;
    QPointer<QWidget> keys_;
    QString note_;
    bool isNoteShown_ = false;
    /// The level of the event loop that asked.
    int askedAt_;
    /// Where on the screen the button lies whose click was the last input into the question; empty after a key.
    QRect clickedButton_;
};

} // namespace workbench
