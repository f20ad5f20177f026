// The test view's window.
#include "workbench/source/ui/test_view_window.h"

#include "debugger/data/protocol.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/shell.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/online/test_view.h"

#include <QCloseEvent>
#include <QContextMenuEvent>

namespace workbench {

TestViewWindow::TestViewWindow(CMrvQuelleDoc& document, CMrvTestView& view) : document_(document), view_(&view)
{
    setWindowTitle(kWindowText);
    setFocusPolicy(Qt::NoFocus);
}

DocumentView& TestViewWindow::documentView()
{
    return *view_;
}

void TestViewWindow::OnDestroy()
{
    view_ = nullptr;
}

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
