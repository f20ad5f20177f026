// The history is read by walking the document's own Undo and Redo, which give no other view of their steps, and
// comparing the texts between them; it is given by making each step an edit of its own, which Undo then takes back
// as one.
#include "controls/editor/edit_history.h"

#include "controls/editor/source_text.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>

namespace editor {
namespace {

/// What lies between the common start and the common end of two texts; none when they are alike.
std::optional<EditHistory::Step> stepBetween(QStringView before, QStringView after)
{
    const qsizetype start = dropCommonEnds(before, after);
    if (before.empty() && after.empty())
        return std::nullopt;
    return EditHistory::Step{static_cast<int>(start), before.toString(), after.toString()};
}

/// One edit: Undo takes it back as one step.
void replace(QTextDocument& document, int position, const QString& removed, const QString& added)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.setPosition(position + static_cast<int>(removed.size()), QTextCursor::KeepAnchor);
    cursor.beginEditBlock();
    cursor.insertText(added);
    cursor.endEditBlock();
}

} // namespace

QString EditHistory::current() const
{
    QString text = oldest;
    for (size_t at = 0; at < done; ++at)
        text.replace(steps[at].position, steps[at].removed.size(), steps[at].added);
    return text;
}

ReachedTexts reachedTexts(const EditHistory& history, const std::function<std::u16string(const QString&)>& shown)
{
    ReachedTexts reached;
    QString text = history.oldest;
    for (size_t at = 0; at <= history.steps.size(); ++at) {
        if (at != history.done)
            (at < history.done ? reached.byUndo : reached.byRedo).push_back(shown(text));
        if (at < history.steps.size())
            text.replace(history.steps[at].position, history.steps[at].removed.size(), history.steps[at].added);
    }
    std::ranges::reverse(reached.byUndo);
    return reached;
}

EditHistory historyOf(QTextDocument& document)
{
    size_t undone = 0;
    for (; document.isUndoAvailable(); ++undone)
        document.undo();
    EditHistory history{.oldest = document.toRawText()};
    QString before = history.oldest;
    size_t redone = 0;
    while (document.isRedoAvailable()) {
        document.redo();
        ++redone;
        QString after = document.toRawText();
        // A step that changed only formats changes nothing that another document would show.
        if (std::optional<EditHistory::Step> step = stepBetween(before, after)) {
            history.steps.push_back(std::move(*step));
            if (redone <= undone)
                history.done = history.steps.size();
        }
        before = std::move(after);
    }
    for (; redone > undone; --redone)
        document.undo();
    return history;
}

bool takeHistory(QTextDocument& document, const EditHistory& history)
{
    if (history.isEmpty() || document.isUndoAvailable() || document.isRedoAvailable() ||
        document.toRawText() != history.current())
        return false;
    const bool wasModified = document.isModified();
    // Back to the oldest text without a step to undo, then forward through every step, each one to undo.
    document.setUndoRedoEnabled(false);
    for (size_t at = history.done; at > 0; --at) {
        const EditHistory::Step& step = history.steps[at - 1];
        replace(document, step.position, step.added, step.removed);
    }
    document.setUndoRedoEnabled(true);
    for (const EditHistory::Step& step : history.steps)
        replace(document, step.position, step.removed, step.added);
    for (size_t redo = history.steps.size(); redo > history.done; --redo)
        document.undo();
    document.setModified(wasModified);
    return true;
}

} // namespace editor
