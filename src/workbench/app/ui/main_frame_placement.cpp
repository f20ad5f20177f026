// Where the main window and the source windows are, and the state of the bars: kept between runs.
#include "workbench/app/ui/main_frame.h"

#include "workbench/app/application.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/placement.h"

#include <QEvent>
#include <QResizeEvent>

#include <cmath>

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
    theApp.SaveDocPlacement();
    theApp.SaveAppPlacement();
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
    keepOutputBarShare(event->oldSize().height(), event->size().height());
}

// The dock would keep its height, and a smaller window would leave the sources only what remains of it.
void CMrvMainFrame::keepOutputBarShare(int oldHeight, int newHeight)
{
    const bool isDockedAcross = outputBar_->isVisible() && !outputBar_->isFloating() &&
                                dockWidgetArea(outputBar_) & (Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    if (oldHeight <= 0 || newHeight == oldHeight || !isDockedAcross)
        return;
    const int height = static_cast<int>(std::lround(static_cast<double>(outputBar_->height()) * newHeight / oldHeight));
    resizeDocks({outputBar_}, {height}, Qt::Vertical);
}
