// The window of one document inside the main window: the source view and, while a test runs, the test view.
#pragma once

#include "workbench/app/caption_painter.h"
#include "workbench/commands/router.h"
#include "workbench/source/document/views.h"

#include <QMdiSubWindow>
#include <QSplitter>

#include <optional>

class CMrvMainFrame;

namespace workbench {
class ViewWindow;
}

/// Two panes side by side, used only for their layout: the left one takes the whole width, the right one has none and
/// cannot be dragged open.
class CMrvXSplitWnd final : public QSplitter {
public:
    explicit CMrvXSplitWnd(QWidget* parent);

    /// False, and nothing done, when the right pane already holds a view of that class. When the old pane held the
    /// focus, the new one takes it.
    bool ReplaceView(workbench::ViewWindow* view, std::optional<workbench::ViewClass> viewClass);
    /// Whether the right pane holds a view of that class.
    bool holdsView(workbench::ViewClass viewClass) const;

private:
    void resizeEvent(QResizeEvent* event) override;
    void keepFirstColumnWide();
    void handFocusOver(workbench::ViewWindow* oldView, workbench::ViewWindow* view);
};

/// close() asks what has to be asked, and destroyFrame() does not. Either has the window deleted later.
class CMrvMdiWnd final : public QMdiSubWindow, public workbench::DocumentFrame {
public:
    explicit CMrvMdiWnd(CMrvMainFrame& mainFrame);
    ~CMrvMdiWnd() override;

    /// Null until the first view is made, and once the frame is destroyed.
    CMrvQuelleDoc* GetActiveDocument() const { return document_; }
    workbench::ViewWindow* GetActiveView() const { return sourceView_; }
    workbench::ViewWindow* testView() const { return testView_; }
    /// Puts a view of that class into the right pane, or with none takes it out. Returns the new view, or null.
    workbench::DocumentView* ShowTestPane(std::optional<workbench::ViewClass> viewClass);

    workbench::CommandMap& documentCommands() { return documentCommands_; }
    const workbench::CommandMap& commands() const { return commands_; }
    void OnMDIActivate(bool active);
    /// Brought to the front because the window in front of it closed: a halted line comes into the main window's sight.
    void OnFrontClosed();
    /// A window behind this one closed and took along the list that the output bar showed for it, as a make file's
    /// window does for the sources that show its messages: the bar shows this window's list again.
    void OnBehindClosed();
    void OnParametersChanged();
    /// Copies the document's caption into the asker's buffer, whose address lies at `bufferAddress`.
    LRESULT OnCaptionText(WPARAM bufferSize, LPARAM bufferAddress) const;
    /// 1 while the document's test keeps its controller online.
    LRESULT OnOnline() const;
    HWND handle() const { return endpoint_.handle(); }
    /// Where the frame is when it is neither maximized nor minimized.
    QRect normalPlace() const { return normalPlace_; }
    /// Where the frame stands in the order in which the windows were opened.
    uint64_t openingRank() const { return openingRank_; }
    /// For a frame that takes the place of another, as the window of a source saved under another name does.
    void takeOpeningRankOf(const CMrvMdiWnd& other) { openingRank_ = other.openingRank_; }

    workbench::DocumentView* createView(CMrvQuelleDoc& document, workbench::ViewClass viewClass) override;
    void InitialUpdateFrame(bool makeVisible) override;
    void activateFrame() override;
    bool isFrameVisible() const override { return !isHidden(); }
    void updateFrameTitle(int32_t number) override;
    void destroyFrame() override;
    bool isDestroyed() const { return destroyed_; }
    host::Handle windowHandle() const override { return handle(); }
    bool showTestPane(bool shown) override;

private:
    /// The own menu has restore, move, size, minimize, maximize and close, each with its prompt.
    void keepOwnMenuToItsEntries();
    /// Alt+- opens the window's own menu, as a click on its icon does, and its Close names the key of File > Close.
    void offerOwnMenuByKeys();
    /// The document's own list in the output bar.
    void showOwnList();
    /// The status text of the list that the output bar shows for the document.
    void showStatusOfList();
    /// The halted line of the document's test, in the part of the window that the main window shows.
    void bringHaltIntoSight();
    /// A halted line that was in the editor's sight before the window changed its height, as Tile and Cascade change
    /// it, stays in sight; `grownBy` is that change.
    void keepHaltInSight(int grownBy);
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void trackNormalPlace();
    /// Shows the window for the first time, at the place that the saved one gives, inside the area.
    void showPlaced();
    /// The run has shown a document window, and the document has had its own.
    void markShown();

    workbench::ViewWindow* makeView(CMrvQuelleDoc& document, workbench::ViewClass viewClass);
    void leaveViews();
    LRESULT onMessage(const host::Message& message);

    CMrvMainFrame& mainFrame_;
    CMrvQuelleDoc* document_ = nullptr;
    CMrvXSplitWnd* splitter_;
    workbench::ViewWindow* sourceView_ = nullptr;
    workbench::ViewWindow* testView_ = nullptr;
    QWidget* placeholder_ = nullptr;
    workbench::CommandMap documentCommands_;
    workbench::CommandMap commands_;
    host::Endpoint endpoint_;
    CCaptionPainter captionPainter_;
    QRect normalPlace_;
    uint64_t openingRank_;
    bool destroyed_ = false;
};
