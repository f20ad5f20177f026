// The test view's window.
#include "workbench/source/ui/test_view_window.h"

#include "debugger/data/protocol.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/log_font.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/shell.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/online/test_view.h"

#include <QCloseEvent>
#include <QContextMenuEvent>

namespace workbench {

namespace {

QRect toQRect(const ValueRect& area)
{
    return QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1));
}

} // namespace

TestViewWindow::TestViewWindow(CMrvQuelleDoc& document, CMrvTestView& view)
    : document_(document), view_(&view), font_(toEditorQFont(theSettings.GetEditorLogFont())), metrics_(font_)
{
    setWindowTitle(kWindowText);
    setFocusPolicy(Qt::NoFocus);
    view.setCanvas(this);
}

TestViewWindow::~TestViewWindow()
{
    if (view_)
        view_->setCanvas(nullptr);
}

DocumentView& TestViewWindow::documentView()
{
    return *view_;
}

void TestViewWindow::OnDestroy()
{
    if (view_)
        view_->setCanvas(nullptr);
    view_ = nullptr;
}

void TestViewWindow::OnParametersChanged()
{
    font_ = toEditorQFont(theSettings.GetEditorLogFont());
    metrics_ = QFontMetrics(font_);
    update();
}

ValueRect TestViewWindow::clientRect() const
{
    return {0, 0, width(), height()};
}

ValueCanvas::Extent TestViewWindow::measure(std::string_view text) const
{
    return {metrics_.horizontalAdvance(toQt(text)), metrics_.height()};
}

void TestViewWindow::invalidate(const ValueRect& area)
{
    update(toQRect(area));
}

void TestViewWindow::paintNow()
{
    repaint();
}

// The update is taken as done: the values are the editor's value pane's to show.
void TestViewWindow::paintEvent(QPaintEvent* /*event*/) {}

bool TestViewWindow::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        captionParent();
    return ViewWindow::event(event);
}

void TestViewWindow::captionParent()
{
    if (view_ && parentWidget())
        parentWidget()->setWindowTitle(toQt(view_->caption()));
}

// The view stays whatever the close: while a test runs it is refused, and without one the debugger's position goes and
// the view lets go of the block windows.
void TestViewWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    TestSession& session = document_.testSession();
    if (!view_ || session.GetTestState() != TestState::Off)
        return;
    session.OnDebuggerPosition(WM_DBG_CLOSED, 0);
    if (view_)
        view_->OnClose();
}

void TestViewWindow::contextMenuEvent(QContextMenuEvent* event)
{
    shell().showContextMenu(ContextMenu::ValuePane, event->globalPos());
}

} // namespace workbench
