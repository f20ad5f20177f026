// The window of a source's test view, in the right pane of the source's window. It is the view's canvas: it measures
// the values in the editor's font, and paints nothing, since the values show in the editor's value pane. It gives the
// pane its caption, opens the value pane's menu on a right click and refuses to close while a test runs.
#pragma once

#include "workbench/app/ui/view_window.h"
#include "workbench/source/online/test_view.h"

#include <QFont>
#include <QFontMetrics>

class CMrvQuelleDoc;

namespace workbench {

class TestViewWindow final : public ViewWindow, public ValueCanvas {
public:
    /// The view's own text, which its window carries.
    static constexpr const char* kWindowText = "Statusview";

    TestViewWindow(CMrvQuelleDoc& document, CMrvTestView& view);

    ~TestViewWindow() override;

    DocumentView& documentView() override;
    /// The window lets go of the view, whose session ends it.
    void OnDestroy() override;
    /// The editor's font may have changed.
    void OnParametersChanged() override;

    ValueRect clientRect() const override;
    Extent measure(std::string_view text) const override;
    /// The window draws nothing.
    void fillBackground(const ValueRect& /*area*/) override {}
    void drawText(const ValueRect& /*area*/, std::string_view /*text*/, bool /*current*/) override {}
    void invalidate(const ValueRect& area) override;
    void paintNow() override;

private:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void captionParent();

    CMrvQuelleDoc& document_;
    CMrvTestView* view_;
    QFont font_;
    QFontMetrics metrics_;
};

} // namespace workbench
