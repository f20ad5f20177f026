// The pane beside the text that shows each line's values at the height of that line.
#pragma once

#include "controls/editor/text_pane.h"

class QScrollBar;

namespace editor {

class ValuePane final : public QWidget, public IRaVizDebugView {
public:
    explicit ValuePane(TextPane& text);

    ValueMarkId AddValueMark(const ValueMarkItem& item) override;
    HRESULT ChangeValueMark(ValueMarkId mark, const ValueMarkItem& item) override;
    HRESULT RemoveValueMark(ValueMarkId mark) override;
    void SetSeparatorText(std::u16string_view text) override;
    std::u16string GetLineText(int32_t line) const override;
    void Advise(IRaVizDebugViewEvents* listener) override { listener_ = listener; }
    /// What the pane shows of the line at its present width and sideways scroll.
    std::u16string ShownLineText(int32_t line) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Run {
        std::u16string_view text;
        StyleId style;
    };

    std::vector<Run> runsOf(int32_t line) const;
    struct Piece {
        qreal x;
        QString text;
        StyleId style;
    };
    /// Where each run of the line stands. A run that would cross the right edge is never cut between its letters:
    /// it is left out and a mark at the edge shows that the line goes on; only a run wider than the whole pane
    /// is shown cut, ending in the mark.
    std::vector<Piece> piecesOf(int32_t line) const;
    QFont fontOf(const Run& run) const;
    /// The scroll bar reaches the right end of the widest line of values, and shows only when one is wider.
    void fitScrollBar();

    TextPane& text_;
    std::map<ValueMarkId, ValueMarkItem> marks_;
    ValueMarkId lastId_ = 0;
    std::u16string separator_;
    IRaVizDebugViewEvents* listener_ = nullptr;
    QScrollBar* scrollBar_;
};

} // namespace editor
