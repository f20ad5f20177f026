// The window of one document inside the main window: the source view and, while a test runs, the test view.
#pragma once

#include "workbench/app/caption_painter.h"
#include "workbench/commands/router.h"
#include "workbench/source/views.h"

#include <QMdiSubWindow>

class CMrvMainFrame;
class CMrvXSplitWnd;

namespace workbench {
class ViewWindow;
}

/// close() asks what has to be asked, and destroyFrame() does not. Either has the window deleted later.
class CMrvMdiWnd final : public QMdiSubWindow, public workbench::DocumentFrame {
public:
    explicit CMrvMdiWnd(CMrvMainFrame& mainFrame);

    /// Null until the first view is made, and once the frame is destroyed.
    CMrvQuelleDoc* GetActiveDocument() const { return document_; }
    workbench::ViewWindow* GetActiveView() const;
    /// Puts a view of that class into the right pane, or with none takes it out. Returns the new view, or null.
    workbench::DocumentView* ShowTestPane(std::optional<workbench::ViewClass> viewClass);

    const workbench::CommandMap& documentCommands() const { return documentCommands_; }
    const workbench::CommandMap& commands() const { return commands_; }
    void OnMDIActivate(bool active);
    void OnParametersChanged();
    /// Makes the frame's place the one that the next frame and the next run start from.
    void rememberPlacement() const;

    workbench::DocumentView* createView(CMrvQuelleDoc& document, workbench::ViewClass viewClass) override;
    void InitialUpdateFrame(bool makeVisible) override;
    void activateFrame() override;
    bool isFrameVisible() const override { return !isHidden(); }
    void updateFrameTitle(int32_t number) override;
    void destroyFrame() override;

private:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    workbench::ViewWindow* makeView(workbench::ViewClass viewClass);
    void place();
    void trackNormalGeometry();
    LRESULT onMessage(const host::Message& message);

    CMrvMainFrame& mainFrame_;
    CMrvQuelleDoc* document_ = nullptr;
    CMrvXSplitWnd* splitter_;
    workbench::CommandMap documentCommands_;
    workbench::CommandMap commands_;
    host::Endpoint endpoint_;
    CCaptionPainter captionPainter_;
    QRect normalGeometry_;
};
