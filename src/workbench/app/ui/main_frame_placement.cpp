// Where the main window and the source windows are, and the state of the bars: kept between runs.
#include "workbench/app/ui/main_frame.h"

#include "workbench/app/application.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/app/ui/placement.h"

#include <QEvent>

using namespace workbench;

namespace {

constexpr const char* kBarStateSection = "BarState\\";
constexpr const char* kBarStateEntry = "State";

} // namespace

void CMrvMainFrame::restoreBarState()
{
    const std::string text = theApp.GetProfileString(kBarStateSection, kBarStateEntry);
    if (!text.empty())
        restoreState(QByteArray::fromHex(QByteArray::fromStdString(text)));
}

void CMrvMainFrame::saveBarState() const
{
    theApp.WriteProfileString(kBarStateSection, kBarStateEntry, saveState().toHex().toStdString().c_str());
}

void CMrvMainFrame::rememberPlacement()
{
    if (CMrvMdiWnd* frame = activeFrame(); frame && !frame->isMaximized() && frame->normalPlace().isValid())
        placements().document.rect = frame->normalPlace();
    placements().save();
}

void CMrvMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        placements().application.maximized = isMaximized();
}

void CMrvMainFrame::trackNormalPlace()
{
    if (isVisible() && !isMaximized() && !isMinimized() && !isFullScreen())
        placements().application.rect = geometry();
}

void CMrvMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    trackNormalPlace();
}

void CMrvMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    trackNormalPlace();
}
