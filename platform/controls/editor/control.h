// The source editor as a widget: the text, and in test mode the values beside it.
#pragma once

#include "controls/editor/edit_history.h"
#include "controls/editor/interfaces.h"

#include <QSplitter>

#include <memory>

namespace editor {

class PrintJob;
class TextPane;
class ValuePane;

struct PrintRecord {
    int32_t pageIndex = 0; ///< from 0
    int32_t pageCount = 0; ///< set by BeginPrint
    QRect area;            ///< in the device's units
    QPainter* painter = nullptr;
};

} // namespace editor

/// The focus goes to the text, which is also `focusProxy()`. Listeners are not called once destruction has begun.
class CRaVizControl final : public QSplitter, public IRaVizAsciiView {
public:
    explicit CRaVizControl(QWidget* parent = nullptr);
    ~CRaVizControl() override;

    void SetFont(const QFont& font);
    void SetPrintFont(const QFont& font) { printFont_ = font; }

    /// Breaks the text as it is now into pages of the record's area, on the painter's device.
    HRESULT BeginPrint(editor::PrintRecord& record);
    HRESULT PrintPage(const editor::PrintRecord& record);
    void EndPrint();

    void SetText(std::u16string_view text) override;
    std::u16string GetText() const override;
    size_t GetTextLength() const override;
    void MarkText() override;
    std::optional<bool> IsMarkedText() const override;
    HRESULT SaveToStream(std::ostream& stream) const override;
    bool GetModified() const override;
    void SetModified(bool modified) override;
    bool GetReadOnly() const override;
    void SetReadOnly(bool readOnly) override;
    bool GetInsertState() const override;
    void SetInsertState(bool inserts) override;

    int32_t GetLineCount() const override;
    editor::Position GetEndPos() const override;
    editor::Position GetCaretPos() const override;
    editor::Position GetCollapsePos() const override { return GetCaretPos(); }
    HRESULT SetCaretPos(editor::Position position) override;
    editor::Range GetSelection() const override;
    void SetSelection(editor::Range range) override;
    std::u16string GetSelectedText() const override;
    /// How far the text is scrolled: the places of its vertical and horizontal scroll bars.
    QPoint GetScrollPos() const;
    void SetScrollPos(QPoint position);
    /// What Undo and Redo can reach from the text as it stands, so that another control that shows the same text can
    /// go on with it; the text, the caret and Undo stay as they are.
    editor::EditHistory GetEditHistory();
    /// The texts, as GetText gives them, that Undo and Redo reach from the text as it stands; the text, the caret and
    /// Undo stay as they are.
    editor::ReachedTexts GetReachedTexts();
    /// Takes the history of another control over, in place of its own empty one; false, with nothing done, when it
    /// does not lead to the text shown here.
    bool TakeEditHistory(const editor::EditHistory& history);
    /// A command given between two runs of typing parts them: Undo then takes back only what was typed after it.
    void EndTypingRun();

    HRESULT InsertText(std::u16string_view text) override;
    bool CanUndo() const override;
    bool CanRedo() const override;
    HRESULT Undo() override;
    HRESULT Redo() override;
    HRESULT Cut() override;
    void Copy() override;
    HRESULT Paste() override;

    std::optional<editor::Range> Find(int32_t flags, editor::Range range, std::u16string_view text) const override;
    HRESULT ReplaceAll(int32_t flags, editor::Range range, std::u16string_view text, std::u16string_view replacement,
                       int32_t& count) override;

    void SetTabWidth(int16_t width) override;
    void SetFixedEditorOption(bool keepsTabs) override;
    void SetAutoIndent(bool on) override;
    void SetKeywordIndent(bool on) override;
    void SetChangeCase(bool on) override;
    void SetLineNumbers(bool on) override;
    void SetMarkerBar(bool on) override;
    void SetViewMode(editor::ViewMode mode) override;
    editor::ViewMode GetViewMode() const override;
    void Refresh() override;

    IRaVizStyles& GetStyles() override;
    IRaVizMarkerView& GetMarkerView() override;
    IRaVizDebugView& GetDebugView() override;
    void Advise(IRaVizAsciiViewEvents* listener) override;

private:
    template <typename Action>
    HRESULT edit(Action action);
    std::vector<size_t> matchesIn(editor::Range range, std::u16string_view text, int32_t flags) const;

    editor::TextPane* text_;
    editor::ValuePane* values_;
    QFont printFont_;
    std::unique_ptr<editor::PrintJob> printJob_;
};
