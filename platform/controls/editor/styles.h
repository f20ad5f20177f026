// The styles and the syntax that the host has configured.
#pragma once

#include "controls/editor/syntax.h"

#include <map>

namespace editor {

enum class Medium { Screen, Paper };

// `fontStyle` may be kFontLikeText, which `lookOf` replaces by that of the text style in the same
// medium. For the text style itself it is handed out as it is.
struct Look {
    COLORREF colour = 0;
    int32_t fontStyle = kFontLikeText;
};

struct PrintOptions {
    bool coloured = false;
    bool lineNumbers = false;
    /// A block starts a page of its own; with `pageBreakAfter` the page ends after each block instead.
    bool pageBreak = false;
    bool pageBreakAfter = false;
};

// The host writes through the interface, the editor reads through the const accessors. Tokens
// point at keywords inside `syntax_`, so they must not outlive this object.
class Styles final : public IRaVizStyles {
public:
    const Syntax& syntax() const { return syntax_; }
    const PrintOptions& printOptions() const { return print_; }
    bool isColoured(Medium medium) const { return medium == Medium::Screen ? coloured_ : print_.coloured; }
    /// Counts the changes of what the screen shows, so that a line coloured before one is coloured again.
    int changes() const { return changes_; }

    /// An unknown style looks like the text.
    Look lookOf(StyleId style, Medium medium) const;

    StyleId CreateStyle() override;
    HRESULT SetStyleColor(StyleId style, COLORREF colour) override;
    HRESULT SetStyleFontStyle(StyleId style, int32_t fontStyle) override;
    HRESULT SetStylePrintColor(StyleId style, COLORREF colour) override;
    HRESULT SetStylePrintFontStyle(StyleId style, int32_t fontStyle) override;
    HRESULT SetStyleOption(StyleId style, int32_t option) override;
    HRESULT AddKeywords(StyleId style, std::u16string_view words, bool opens, bool closes, bool changesCase) override;
    HRESULT AddBlockKeywords(StyleId style, std::u16string_view words, int32_t flags) override;
    HRESULT SetBlockComment(StyleId style, std::u16string_view delimiters) override;
    HRESULT SetLineComment(StyleId style, std::u16string_view start) override;
    HRESULT SetStringStyle(StyleId style, std::u16string_view delimiter, std::u16string_view breaks,
                           std::u16string_view escape) override;
    void SetSeparators(std::u16string_view separators) override { changed(syntax_.separators, separators); }
    // Through unsigned char, because a plain char may be signed: 0xA7 would otherwise widen to
    // 0xFFA7 and match no character of the text.
    void SetPrefixCharacter(char prefix) override { changed(syntax_.prefix, static_cast<unsigned char>(prefix)); }
    void SetNestedComments(bool on) override { changed(syntax_.nestedComments, on); }
    // The keywords need no rebuilding: they are stored by upper case either way, and the exact
    // spelling is compared only at the lookup.
    void SetCaseSensitive(bool on) override { changed(syntax_.caseSensitive, on); }
    void SetSyntaxColoring(bool on) override { changed(coloured_, on); }
    // The print options are set without counting a change, since they leave the screen as it is.
    void SetPrintSyntaxColoring(bool on) override { print_.coloured = on; }
    void SetPrintLineNumbers(bool on) override { print_.lineNumbers = on; }
    void SetPrintPageBreak(bool on) override { print_.pageBreak = on; }
    void SetPrintPageBreakAfter(bool on) override { print_.pageBreakAfter = on; }

private:
    struct Style {
        Look screen;
        Look paper;
    };

    // Defined in styles.cpp, so only code there can use it. `change` runs only if the style
    // exists; otherwise the result is E_INVALIDARG and nothing is altered.
    template <typename Change>
    HRESULT with(StyleId style, Change change);
    // Two types, so that a string can be assigned from a view. The change is counted even if the
    // value is the same as before.
    template <typename Value, typename Given>
    void changed(Value& value, const Given& given)
    {
        value = given;
        ++changes_;
    }
    // `pattern` is a copy that serves as the template: each word is put in as its spelling and
    // added with the same style and flags.
    HRESULT addAll(std::u16string_view words, Keyword pattern);

    // Ordered, because CreateStyle takes the highest id from its end. The text style is there from
    // the start and nothing removes it: `lookOf` falls back on it.
    std::map<StyleId, Style> styles_{{kTextStyle, {}}};
    Syntax syntax_;
    PrintOptions print_;
    bool coloured_ = false;
    int changes_ = 0;
};

} // namespace editor
