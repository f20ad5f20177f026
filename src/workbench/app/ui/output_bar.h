// The docked output bar: the message list of the active source, and the detail pane beside it.
#pragma once

#include "workbench/commands/router.h"
#include "workbench/compile/message_list_box.h"

#include <QDockWidget>
#include <QListWidget>

#include <optional>

class QTabWidget;

namespace workbench {

/// Each line carries its entry. Double click, Enter and command 40183 lead to the message's position.
class CToolError final : public QListWidget, public MessageListBox {
public:
    CToolError();

    /// A few lines: docked as the bar first comes, the list leaves the sources most of the window's height.
    QSize sizeHint() const override;

    CErrEntry* entryAt(int row) const;
    CErrEntry* selectedEntry() const;
    /// The line text of an entry: its text with a compiler message's position in front.
    static QString lineText(const CErrEntry& entry);

    void clear() override;
    void InsertEntryAfter(const CErrEntry* after, CErrEntry& entry) override;
    void InsertEntryBefore(const CErrEntry* before, CErrEntry& entry) override;
    bool SelectEntry(const CErrEntry* entry) override;
    bool RemoveEntry(const CErrEntry& entry) override;
    int32_t topLine() const override;
    void setTopLine(int32_t line) override;
    int32_t selectedLine() const override;
    void selectLine(int32_t line) override;

    /// The width that the widest entry so far needs; it never shrinks.
    int horizontalExtent() const { return extent_; }
    /// The font follows the editor's, and the shown list is sorted again.
    void OnParametersChanged();
    const CommandMap& commands() const { return commands_; }
    /// Goes to the selected message.
    void goToSelected();
    /// F1: the help of the selected message, or of the list itself.
    void showHelp();
    /// A click in help mode: the help of the message under the point, else of the list, or the window's own in a list
    /// without lines.
    void showHelpAt(const QPoint& point);

private:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    /// A key that moves through the lines, while none is selected: false when it is left to the list.
    bool pickFirstOrLastLine(const QKeyEvent& event);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void insertAt(int row, CErrEntry& entry);
    /// -1 for an entry without a row.
    int rowOf(const CErrEntry& entry) const;
    int rowBehind(const CErrEntry& after) const;
    int widthOf(const CErrEntry& entry) const;
    void widenFor(const CErrEntry& entry);
    /// After going to a message: the source that shows it takes the keys, unless a make's messages lead.
    void followIntoSource();
    void keepLinesInView();
    void rememberView();
    bool isShown(const CErrEntry& entry) const;

    CommandMap commands_;
    /// A top line beyond the lines laid out so far, taken up once they are.
    std::optional<int32_t> pendingTopLine_;
    /// Enter went down in the list and has not come up yet.
    bool enterPressed_ = false;
    int extent_ = 0;
    /// The width that the widest line shown since the box was last emptied needs.
    int linesWidth_ = 0;
    /// While the box empties itself, what it shows is no view of the list.
    bool isClearing_ = false;
};

class OutputBar final : public QDockWidget {
public:
    explicit OutputBar(QWidget* parent);

    CToolError& messageList() const { return *list_; }
    QWidget& detailPane() const { return *detail_; }
    /// The tab that has the commands.
    QWidget* activeTab() const;
    /// The message list takes the keys, in whichever window the bar stands: docked or floating.
    void focusMessages();

private:
    QTabWidget* tabs_;
    CToolError* list_;
    QWidget* detail_;
};

} // namespace workbench
