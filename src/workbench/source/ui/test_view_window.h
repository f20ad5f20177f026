// The window of a source's test view, in the right pane of the source's window. It paints nothing, since the values
// show beside the editor's lines; it gives the pane its caption, opens the value pane's menu on a right click and
// refuses to close while a test runs.
#pragma once

#include "workbench/app/ui/view_window.h"

class CMrvQuelleDoc;
class CMrvTestView;

namespace workbench {

class TestViewWindow final : public ViewWindow {
public:
    /// The view's own text, which its window carries.
    static constexpr const char* kWindowText = "Statusview";

    TestViewWindow(CMrvQuelleDoc& document, CMrvTestView& view);

    DocumentView& documentView() override;
    /// The window lets go of the view, whose session ends it.
    void OnDestroy() override;

private:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void captionParent();

    CMrvQuelleDoc& document_;
    CMrvTestView* view_;
};

} // namespace workbench
