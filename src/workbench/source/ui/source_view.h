// The editing view of a source: the editor control, the text between it and the document, the marked line of a
// message, bookmarks and the status panes of the caret.
#pragma once

#include "controls/editor/interfaces.h"
#include "controls/print/print_view.h"
#include "host/message_port.h"
#include "langres/langres.h"
#include "workbench/app/appearance.h"
#include "workbench/app/ui/view_window.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

class CMrvBrkPointInfo;
class QFont;
struct LOGFONT;
class CRaVizControl;
class CMrvMdiWnd;
class CMrvQuelleDoc;

class CMrvSourceView final : public workbench::ViewWindow,
                             public workbench::SourceEditor,
                             IRaVizAsciiViewEvents,
                             IRaVizMarkerViewEvents {
public:
    /// Enters the document.
    CMrvSourceView(CMrvQuelleDoc& document, CMrvMdiWnd& frame);
    ~CMrvSourceView() override;

    CMrvQuelleDoc* GetDocument() const { return document_; }
    CRaVizControl& editorControl() const { return *control_; }

    // ViewWindow
    workbench::DocumentView& documentView() override { return *this; }
    void OnInitialUpdate() override;
    void OnActivateView(bool active) override;
    void OnParametersChanged() override;
    void OnDestroy() override;

    // SourceEditor
    void OnUpdate(workbench::DocumentView* sender, workbench::Hint hint, const workbench::HintValue& value) override;
    workbench::DocumentFrame* frame() const override;
    void closeView() override;
    IRaVizAsciiView* control() const override;
    void CommitText() override;
    bool GoToPosition(int32_t line, int32_t column, bool mark) override;
    void SetReadOnly(bool readOnly) override;
    void replaceText(std::u16string_view text) override;
    void onSaved() override;
    workbench::HistoryTexts textsOfUndoAndRedo() override;

    /// Told after each change of the text, once the change is over, for as long as it answers true.
    void followText(std::function<bool()> follower) { textFollowers_.push_back(std::move(follower)); }

    /// The caret to the line's start, without a mark.
    void GoToLine(int32_t line);
    /// A mark of -1 only removes it.
    void MarkLine(int32_t line, bool on) override;
    int32_t markedLine() const { return markedLine_; }
    /// Inserts even while the control overwrites.
    HRESULT InsertText(std::u16string_view text);
    bool isWritable() const;
    /// Of the 15 categories; 0 where it has none.
    const std::array<editor::StyleId, 15>& styleIds() const { return styleIds_; }
    /// The styles of the four debug categories; plain text where the view has none.
    workbench::DebugStyles debugStyles() const override;
    host::Handle windowHandle() const override { return endpoint_.handle(); }
    /// The page layout of its prints, and the print server's part in them.
    print::CLumiroVWBase& printBase() { return printBase_; }

    struct Bookmark {
        int32_t line;
        editor::MarkerId marker;
    };
    /// In the order of their lines, one a line at most.
    const std::vector<Bookmark>& bookmarks() const { return bookmarks_; }
    void OnToggleBookmark();
    void OnNextBookmark();
    void OnPreviousBookmark();
    void OnRemoveAllBookmarks();
    void OnGoToLine();
    /// Opens the find and replace dialog, or brings it forward.
    void OnFindReplace();
    /// The text of one or two strings, at the caret.
    void InsertStringTemplate(langres::TextId first, langres::TextId second);
    /// A click in help mode on the text: the context of source windows, or 0 for none without a document.
    uint32_t OnHelpHitTest();
    /// How many times the control has told of a moved caret; each is handled later, as command 2101.
    int32_t caretEventsRaised() const { return caretEventsRaised_; }

private:
    /// Each follower of the text learns that it changed; one that answers false has gone.
    void tellTextFollowers();
    // The control's events. Those of the text are posted and handled by the commands 2100 to 2107.
    void OnModifiedChanged() override;
    void OnCaretMoved() override;
    void OnSelectionChanged() override {}
    void OnTextChanged() override;
    void OnContextMenu(int32_t x, int32_t y) override;
    void OnOverwriteChanged(bool overwrites) override;
    void OnEditRefused() override;
    bool OnQueryStop() override;
    void OnMarkerChanged(editor::MarkerId marker) override;
    void takeKeysFromToolWindow();

    /// The value pane's menu, posted as command 2105.
    struct ValuePaneEvents final : IRaVizDebugViewEvents {
        explicit ValuePaneEvents(CMrvSourceView& view) : view(view) {}
        void OnContextMenu(int32_t x, int32_t y) override;
        CMrvSourceView& view;
    };

    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    void post(workbench::CommandId id, int32_t value = 0);
    LRESULT onMessage(const host::Message& message);
    void OnMarkerRemoved(editor::MarkerId marker);
    void keepBreakpointsOfKeptLines(std::u16string_view before);
    /// At a point of the editor control: the menu of the test state and the kind of source.
    void ShowContextMenu(int32_t x, int32_t y);
    /// The one that the document still lists, or null.
    CMrvBrkPointInfo* shownBreakpoint(const CMrvBrkPointInfo* shown) const;
    void LoadText();
    void SetupSyntaxColoring();
    void ApplyEditorFont();
    /// The editor's font for a stored one (`toEditorQFont`); E_POINTER without one.
    static HRESULT MakeOleFont(const LOGFONT* font, QFont& made);
    /// The stored print font, made as the editor's is.
    void applyPrintFont();
    void ApplyPrintOptions();
    void CreateMarkerPicture();
    /// Where the caret goes when the controller is halted, unless the document holds it back.
    enum class CaretFollow {
        Stays,
        /// To the start of the halted statement's line.
        ToHalt,
    };
    /// The breakpoints of the test, and the statement where the controller halted.
    void ShowTestMarkers(CaretFollow caret);
    bool showsHalt() const;
    void UpdateBreakpointMarkers();
    /// While monitoring: the lines whose values are watched, as the debugger last named them.
    void ShowMonitoredRange();
    void RemoveMonitorMarker();
    void addCommands();
    void addInsertCommands();
    bool hasSelection() const;

    CMrvQuelleDoc* document_;
    CMrvMdiWnd* frame_;
    CRaVizControl* control_;
    host::Endpoint endpoint_;
    ValuePaneEvents valuePaneEvents_{*this};
    print::CLumiroVWBase printBase_;

    std::array<editor::StyleId, 15> styleIds_{};
    workbench::Colours colours_{};
    workbench::Styles styles_{};
    workbench::EditorSwitches switches_;
    bool nestedComments_ = false;
    int32_t tabWidth_ = 0;

    std::array<editor::MarkerKindId, 4> markerKinds_{};
    editor::MarkerKindId bookmarkKind_ = 0;
    std::vector<Bookmark> bookmarks_;
    int32_t markedLine_ = 1;
    editor::MarkerId markedLineMarker_ = 0;
    /// The arrow of the statement where the controller halted.
    editor::MarkerId haltMarker_ = 0;
    editor::MarkerId monitorMarker_ = 0;
    /// The breakpoint that each breakpoint marker shows; only compared, until found in the document's list again.
    std::map<editor::MarkerId, const CMrvBrkPointInfo*> breakpointMarkers_;
    std::vector<std::function<bool()>> textFollowers_;
    bool overwrites_ = false;
    /// What the status line says of a key that the read-only text refused; taken back once the text takes keys.
    std::string refusedKeyWord_;
    int32_t caretEventsRaised_ = 0;
    bool initialUpdateDone_ = false;
    bool textLoaded_ = false;
};
