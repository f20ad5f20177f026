// What Undo and Redo of a text can reach, taken from one document so that another document with the same text can
// go on with it.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QTextDocument;

namespace editor {

/// The texts that Undo and Redo reach, as the oldest of them and the steps from each to the next, in the document's
/// own positions and characters (a line ends in a paragraph separator).
struct EditHistory {
    /// At `position`, `removed` gives way to `added`.
    struct Step {
        int position = 0;
        QString removed;
        QString added;
    };

    QString oldest;
    std::vector<Step> steps;
    /// How many of the steps lead to the text as it stands; those behind are for Redo.
    size_t done = 0;

    bool isEmpty() const { return steps.empty(); }
    /// The text that the done steps lead to.
    QString current() const;
};

/// The texts that Undo reaches from the text as it stands and those that Redo reaches, each nearest first.
struct ReachedTexts {
    std::vector<std::u16string> byUndo;
    std::vector<std::u16string> byRedo;
};

/// The history's texts as `shown` gives them, from the document's own positions and characters.
ReachedTexts reachedTexts(const EditHistory& history, const std::function<std::u16string(const QString&)>& shown);

/// Goes back through the document's Undo and forward through its Redo, and back to where it began: its text, its
/// Undo and its modified state end as they were. Each change of the way is an edit of the document, which the caller
/// keeps from its listeners.
EditHistory historyOf(QTextDocument& document);

/// The document, which holds the history's current text and has nothing to undo or redo yet, takes its steps: Undo
/// and Redo go where they went in the document that gave them, and the modified state stays as it was. False, with
/// nothing changed, when the document holds another text or has an Undo of its own.
bool takeHistory(QTextDocument& document, const EditHistory& history);

} // namespace editor
