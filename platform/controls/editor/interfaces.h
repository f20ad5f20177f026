// What the source editor offers and reports. This header needs no Qt; the widget is controls/editor/control.h.
#pragma once

#include "host/com/unknown.h"

#include <compare>
#include <iosfwd>
#include <optional>
#include <string>

/// 0x00BBGGRR
using COLORREF = uint32_t;

namespace editor {

/// Lines and columns count from 1, and a tab is one column. Column 0 means the line's start.
struct Position {
    int32_t line = 0;
    int32_t column = 0;

    auto operator<=>(const Position&) const = default;
};

struct Range {
    Position start;
    Position end;

    bool operator==(const Range&) const = default;
};

// No id is ever 0.
using StyleId = uint32_t;
using MarkerKindId = uint32_t;
using MarkerId = uint32_t;
using ValueMarkId = int32_t;

/// The style of whatever has no other.
inline constexpr StyleId kTextStyle = 2;

// Font styles. Bold and italic combine.
inline constexpr int32_t kFontLikeText = 0;
inline constexpr int32_t kFontNormal = 1;
inline constexpr int32_t kFontBold = 2;
inline constexpr int32_t kFontItalic = 4;

/// The style option with which a style also colours numbers and typed literals.
inline constexpr int32_t kStyleAlsoNumbers = 2;

// The flags of block keywords: where a printed page breaks.
inline constexpr int32_t kBlockStart = 12;
inline constexpr int32_t kBlockEnd = 20;

inline constexpr int32_t kFindWholeWord = 1;
inline constexpr int32_t kFindMatchCase = 2;
inline constexpr int32_t kFindBackwards = 4;
/// Without it, Find passes over a match that is the present selection.
inline constexpr int32_t kFindWithinRange = 8;

enum class ViewMode : int16_t { Test = 1, Edit = 2 };
enum class MarkerKind : int32_t { Breakpoint = 1, CurrentStatement = 2, MarkedLine = 3, MonitoredRange = 4 };

} // namespace editor

/// One value beside the text. The texts and styles of a change count only where its flags say so.
struct ValueMarkItem {
    static constexpr uint32_t kNameText = 0x01;
    static constexpr uint32_t kNameStyle = 0x02;
    static constexpr uint32_t kSeparatorStyle = 0x08;
    static constexpr uint32_t kValueText = 0x10;
    static constexpr uint32_t kValueStyle = 0x20;

    editor::Position position;
    uint32_t changes = 0;
    std::u16string name;
    editor::StyleId nameStyle = editor::kTextStyle;
    std::u16string separator;
    editor::StyleId separatorStyle = editor::kTextStyle;
    std::u16string value;
    editor::StyleId valueStyle = editor::kTextStyle;
};

// The events are raised in the midst of the editor's work. A listener posts what takes more than a look at a marker.

struct IRaVizAsciiViewEvents {
    virtual void OnModifiedChanged() = 0;
    virtual void OnCaretMoved() = 0;
    virtual void OnSelectionChanged() = 0;
    /// Only for real edits: neither for SetText nor for new colours.
    virtual void OnTextChanged() = 0;
    /// In the control's coordinates.
    virtual void OnContextMenu(int32_t x, int32_t y) = 0;
    virtual void OnOverwriteChanged(bool overwrites) = 0;
    /// A key that would have changed the text was refused, as the text is read-only.
    virtual void OnEditRefused() = 0;
    /// Asked from time to time during ReplaceAll.
    virtual bool OnQueryStop() = 0;

protected:
    ~IRaVizAsciiViewEvents() = default;
};

struct IRaVizDebugViewEvents {
    /// In screen coordinates.
    virtual void OnContextMenu(int32_t x, int32_t y) = 0;

protected:
    ~IRaVizDebugViewEvents() = default;
};

struct IRaVizMarkerViewEvents {
    /// An edit has moved the marker or deleted its line.
    virtual void OnMarkerChanged(editor::MarkerId marker) = 0;

protected:
    ~IRaVizMarkerViewEvents() = default;
};

/// The pane that shows values beside their lines, in test mode.
struct IRaVizDebugView {
    /// 0 for a line outside the text.
    virtual editor::ValueMarkId AddValueMark(const ValueMarkItem& item) = 0;
    virtual HRESULT ChangeValueMark(editor::ValueMarkId mark, const ValueMarkItem& item) = 0;
    virtual HRESULT RemoveValueMark(editor::ValueMarkId mark) = 0;
    /// What stands between two values of a line.
    virtual void SetSeparatorText(std::u16string_view text) = 0;
    /// A line's values as they are shown, in the order of their columns.
    virtual std::u16string GetLineText(int32_t line) const = 0;
    /// Null ends the events.
    virtual void Advise(IRaVizDebugViewEvents* listener) = 0;

protected:
    ~IRaVizDebugView() = default;
};

/// Markers follow their lines through edits and vanish with them. An unknown id gives E_INVALIDARG.
struct IRaVizMarkerView {
    virtual editor::MarkerKindId CreateMarkerKind(editor::MarkerKind kind) = 0;
    /// A kind that is drawn as a rounded rectangle of this colour, for bookmarks.
    virtual editor::MarkerKindId CreatePictureMarkerKind(COLORREF colour) = 0;
    /// 0 for a line outside the text or an unknown kind.
    virtual editor::MarkerId AddMarker(editor::MarkerKindId kind, editor::Position position) = 0;
    /// Covers at least its first line.
    virtual editor::MarkerId AddRangeMarker(editor::MarkerKindId kind, editor::Range range) = 0;
    virtual HRESULT SetMarkerDisabled(editor::MarkerId marker, bool disabled) = 0;
    virtual HRESULT MoveMarker(editor::MarkerId marker, int32_t line) = 0;
    virtual HRESULT RemoveMarker(editor::MarkerId marker) = 0;

    /// Switches the marker event on.
    virtual void EnableTracking(bool on) = 0;
    /// Nothing once the marker is gone.
    virtual std::optional<int32_t> GetMarkerLine(editor::MarkerId marker) const = 0;
    virtual void Advise(IRaVizMarkerViewEvents* listener) = 0;

protected:
    ~IRaVizMarkerView() = default;
};

/// How text is coloured, on the screen and on paper. Changes show at the next Refresh. Lists are separated by blanks,
/// and an unknown style gives E_INVALIDARG.
struct IRaVizStyles {
    virtual editor::StyleId CreateStyle() = 0;
    virtual HRESULT SetStyleColor(editor::StyleId style, COLORREF colour) = 0;
    virtual HRESULT SetStyleFontStyle(editor::StyleId style, int32_t fontStyle) = 0;
    virtual HRESULT SetStylePrintColor(editor::StyleId style, COLORREF colour) = 0;
    virtual HRESULT SetStylePrintFontStyle(editor::StyleId style, int32_t fontStyle) = 0;
    virtual HRESULT SetStyleOption(editor::StyleId style, int32_t option) = 0;

    /// A word that opens indents the next line, one that closes outdents its own. With `changesCase` a typed word is
    /// put into upper case while SetChangeCase is on.
    virtual HRESULT AddKeywords(editor::StyleId style, std::u16string_view words, bool opens, bool closes,
                                bool changesCase) = 0;
    virtual HRESULT AddBlockKeywords(editor::StyleId style, std::u16string_view words, int32_t flags) = 0;
    /// `delimiters` and `breaks` are an opening and a closing text: "(* *)", "$> $<".
    virtual HRESULT SetBlockComment(editor::StyleId style, std::u16string_view delimiters) = 0;
    virtual HRESULT SetLineComment(editor::StyleId style, std::u16string_view start) = 0;
    virtual HRESULT SetStringStyle(editor::StyleId style, std::u16string_view delimiter, std::u16string_view breaks,
                                   std::u16string_view escape) = 0;
    virtual void SetSeparators(std::u16string_view separators) = 0;
    /// The character that joins a literal such as 16#FF, and that makes a keyword behind it a plain name.
    virtual void SetPrefixCharacter(char prefix) = 0;
    virtual void SetNestedComments(bool on) = 0;
    virtual void SetCaseSensitive(bool on) = 0;
    virtual void SetSyntaxColoring(bool on) = 0;

    virtual void SetPrintSyntaxColoring(bool on) = 0;
    virtual void SetPrintLineNumbers(bool on) = 0;
    /// Each block on a new page; with SetPrintPageBreakAfter the break comes behind a block instead of before it.
    virtual void SetPrintPageBreak(bool on) = 0;
    virtual void SetPrintPageBreakAfter(bool on) = 0;

protected:
    ~IRaVizStyles() = default;
};

/// The text. While it is read-only, edits give E_ACCESSDENIED.
struct IRaVizAsciiView {
    /// Starts anew: unmodified, without markers and with nothing to undo.
    virtual void SetText(std::u16string_view text) = 0;
    /// Exactly what SetText got, until the first edit; then the lines joined by that text's first line end.
    virtual std::u16string GetText() const = 0;
    /// The length of GetText(), had without a copy of the text.
    virtual size_t GetTextLength() const = 0;
    /// Remembers the text as it is now.
    virtual void MarkText() = 0;
    /// Whether the text is the one of the last MarkText, as the edits since tell without a look at the rest of the
    /// text; none without a mark, which SetText drops.
    virtual std::optional<bool> IsMarkedText() const = 0;
    /// The text in the application code page.
    virtual HRESULT SaveToStream(std::ostream& stream) const = 0;
    virtual bool GetModified() const = 0;
    virtual void SetModified(bool modified) = 0;
    virtual bool GetReadOnly() const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    /// False while typing overwrites.
    virtual bool GetInsertState() const = 0;
    virtual void SetInsertState(bool inserts) = 0;

    virtual int32_t GetLineCount() const = 0;
    virtual editor::Position GetEndPos() const = 0;
    virtual editor::Position GetCaretPos() const = 0;
    /// Where the selection collapses to: the caret.
    virtual editor::Position GetCollapsePos() const = 0;
    /// E_INVALIDARG for a line outside the text or a column past its line's end.
    virtual HRESULT SetCaretPos(editor::Position position) = 0;
    /// The earlier position first; two equal ones without a selection.
    virtual editor::Range GetSelection() const = 0;
    /// {0, 0} to {0, 0} selects everything. Positions outside the text move to the nearest inside.
    virtual void SetSelection(editor::Range range) = 0;
    virtual std::u16string GetSelectedText() const = 0;

    /// Replaces the selection, or inserts at the caret.
    virtual HRESULT InsertText(std::u16string_view text) = 0;
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    virtual HRESULT Undo() = 0;
    virtual HRESULT Redo() = 0;
    virtual HRESULT Cut() = 0;
    virtual void Copy() = 0;
    virtual HRESULT Paste() = 0;

    /// The first match in the range, or backwards the last. Selects nothing.
    virtual std::optional<editor::Range> Find(int32_t flags, editor::Range range, std::u16string_view text) const = 0;
    /// One step to undo. S_FALSE when nothing was replaced.
    virtual HRESULT ReplaceAll(int32_t flags, editor::Range range, std::u16string_view text,
                               std::u16string_view replacement, int32_t& count) = 0;

    virtual void SetTabWidth(int16_t width) = 0;
    /// On, the tab key and indenting insert tab characters; off, blanks.
    virtual void SetFixedEditorOption(bool keepsTabs) = 0;
    virtual void SetAutoIndent(bool on) = 0;
    virtual void SetKeywordIndent(bool on) = 0;
    virtual void SetChangeCase(bool on) = 0;
    virtual void SetLineNumbers(bool on) = 0;
    virtual void SetMarkerBar(bool on) = 0;
    virtual void SetViewMode(editor::ViewMode mode) = 0;
    virtual editor::ViewMode GetViewMode() const = 0;
    virtual void Refresh() = 0;

    virtual IRaVizStyles& GetStyles() = 0;
    virtual IRaVizMarkerView& GetMarkerView() = 0;
    virtual IRaVizDebugView& GetDebugView() = 0;
    virtual void Advise(IRaVizAsciiViewEvents* listener) = 0;

protected:
    ~IRaVizAsciiView() = default;
};
