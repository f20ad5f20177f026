// The status bar: the message pane, and the panes of the mode, the caret, the edit mode, the modified mark and the
// user. The mode pane is painted on a colour that its text chooses.
#pragma once

#include "workbench/commands/router.h"

#include <QStatusBar>

#include <map>
#include <optional>

class QLabel;

class CMRVStatusBar final : public QStatusBar {
public:
    CMRVStatusBar();

    /// Each pane shows what its command's update gives; a disabled pane shows nothing.
    void update(const workbench::CommandRouter& router, const workbench::CommandRouter::Route& route);
    /// Shows the text in the message pane and keeps it there: a menu's prompt stands in for it only while the pointer
    /// is on the entry.
    void showLastingMessage(const QString& text);
    /// A lasting message that is no longer true gives way to `idle`, also while a prompt or a key's reason covers it,
    /// so that it does not come back when they go.
    void takeBackLastingMessage(const QString& text, const QString& idle);
    /// Shows a lasting message that holds only while the controller is in the mode of `modeId`: it gives way to the
    /// message before it once the mode pane, having shown that mode, shows another, or when `controllerStateChanged`.
    void showStateMessage(const QString& text, int32_t modeId);
    /// A command changed the controller's state: a message about its state before is no longer true.
    void controllerStateChanged();
    /// The mode text chooses the mode pane's colours.
    void OnSetModeText(std::string_view text);
    int32_t modeId() const { return modeId_; }
    QLabel* pane(workbench::CommandId id) const;

private:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    /// Where the message is drawn: from the left edge up to the first pane that is shown.
    QRect messageArea() const;
    void paintModePane();
    /// A message longer than the room beside the panes is cut at the first of them.
    void makeRoomForMessage();
    void fitMessage();
    void onMessageChanged(const QString& message);
    void followModeOfStateMessage();

    /// The state of a message about the controller's state.
    struct StateMessage {
        int32_t modeId = -1;
        bool modeSeen = false;
        QString before;
    };

    std::map<workbench::CommandId, QLabel*> panes_;
    int32_t modeId_ = -1;
    QString lastingMessage_;
    /// What is drawn of the message: the whole, or as much as the room beside the panes holds, ended by "...".
    QString shownMessage_;
    std::optional<StateMessage> stateMessage_;
};
