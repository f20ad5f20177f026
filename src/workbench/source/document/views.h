// The ports through which a document reaches its views and their frames. A document works without any of them.
#pragma once

#include "host/types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class CMrvBrkPointInfo;
class CMrvQuelleDoc;
struct IRaVizAsciiView;

namespace workbench {

/// The entries of the template's view table.
enum class ViewClass { Source = 0, Debug = 1 };

/// What has changed in a document; behind each, the value that comes with it.
enum class Hint : int32_t {
    TextLoaded = 0,
    TextReplaced = 1,
    DisplayOptionChanged = 3, ///< the new value
    OptionsChanged = 5,       ///< the options sheet took new options
    TestPositionChanged = 6,
    ValuesNeedLayout = 7,
    BreakpointsChanged = 8,         ///< the breakpoint or null
    BreakpointStateChanged = 9,     ///< the breakpoint
    StaleValueUpdated = 10,         ///< the rectangle of the line's last value
    CurrentValueUpdated = 11,       ///< the rectangle of the line's last value
    TestStateChanged = 12,          ///< the old state
    TestValueChanged = 13,          ///< the test value
    MarkLine = 14,                  ///< the line; -1 only removes the mark
    SecondaryTestStateChanged = 15, ///< the old state
    EditorOptionsChanged = 16,
    RunPendingOnlineCommand = 17,
    DocumentOpened = 18,  ///< the path name
    WriteTextToFile = 19, ///< the file name
};

/// The editor's styles of the four kinds of text beside the lines in test mode; 2 is the style of plain text.
struct DebugStyles {
    uint32_t separator = 2;
    uint32_t name = 2;
    uint32_t staleValue = 2;
    uint32_t currentValue = 2;
};

/// Where a monitored value lies in the test view, in its pixels.
struct ValueRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const ValueRect&) const = default;
};

using HintValue = std::variant<std::monostate, int32_t, std::string_view, CMrvBrkPointInfo*, ValueRect>;

class DocumentFrame;

/// The texts that an editor's Undo reaches from the text shown and those that its Redo reaches, each nearest first.
struct HistoryTexts {
    std::vector<std::u16string> byUndo;
    std::vector<std::u16string> byRedo;
};

/// A view enters its document with AddView and leaves it with RemoveView.
class DocumentView {
public:
    virtual ViewClass viewClass() const = 0;
    virtual void OnUpdate(DocumentView* sender, Hint hint, const HintValue& value) = 0;
    /// Null for a view without a window.
    virtual DocumentFrame* frame() const = 0;
    /// The view leaves its document before this returns.
    virtual void closeView() = 0;

protected:
    ~DocumentView() = default;
};

/// The editor: what every view of class Source is.
class SourceEditor : public DocumentView {
public:
    ViewClass viewClass() const final { return ViewClass::Source; }

    /// Null while a silent request does without one.
    virtual IRaVizAsciiView* control() const = 0;
    /// Hands the editor's text to the document's SetText.
    virtual void CommitText() = 0;
    /// Also makes this the active view of its frame.
    virtual bool GoToPosition(int32_t line, int32_t column, bool mark) = 0;
    /// The arrow beside the line of the message shown; off, or a line below 1, takes it away.
    virtual void MarkLine(int32_t /*line*/, bool /*on*/) {}
    /// Also switches the replace fields of the find dialog.
    virtual void SetReadOnly(bool readOnly) = 0;
    /// Puts the text in the place of the editor's as one edit, which Undo takes back; the caret stays.
    virtual void replaceText(std::u16string_view text) = 0;
    /// The text is in its file: the editor is unmodified and takes the focus.
    virtual void onSaved() = 0;
    /// The text, the caret and Undo stay as they are.
    virtual HistoryTexts textsOfUndoAndRedo() { return {}; }
    /// Those that the view has registered with its control for the test.
    virtual DebugStyles debugStyles() const { return {}; }
    /// The view's own window, which takes the commands of its map and the focus; 0 for none.
    virtual host::Handle windowHandle() const { return 0; }

protected:
    ~SourceEditor() = default;
};

class DocumentFrame {
public:
    /// Makes the frame's first pane, which enters the document. Null on failure.
    virtual DocumentView* createView(CMrvQuelleDoc& document, ViewClass viewClass) = 0;
    /// The document is loaded: its views take their first look at it.
    virtual void InitialUpdateFrame(bool makeVisible) = 0;
    /// Restores a minimized frame and brings it to the top.
    virtual void activateFrame() = 0;
    virtual bool isFrameVisible() const = 0;
    /// The number tells the frames of one document apart; it is 0 for the only one.
    virtual void updateFrameTitle(int32_t number) = 0;
    /// Without a question. The frame's views leave their document before this returns.
    virtual void destroyFrame() = 0;
    /// The frame's own window, to which its panes send on what concerns it; 0 for none.
    virtual host::Handle windowHandle() const { return 0; }
    /// Puts the document's test view, which exists already, into the frame's test pane, or with false takes it out
    /// again. False when the pane cannot take it; a frame without a test pane has nothing to do.
    virtual bool showTestPane(bool /*shown*/) { return true; }

protected:
    ~DocumentFrame() = default;
};

class FrameFactory {
public:
    /// An empty frame that the main window owns, or null.
    virtual DocumentFrame* createFrame() = 0;
    /// A document has been opened without a window, as a make opens its sources.
    virtual void openedWithoutFrame(CMrvQuelleDoc& /*document*/) {}

protected:
    ~FrameFactory() = default;
};

} // namespace workbench
