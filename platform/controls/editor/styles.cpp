/*
 * Builds up the table of styles and the syntax rules that the host configures, and answers how a
 * style looks. The setters that name a style go through `with`, which refuses an unknown id and
 * counts the change, so a style must come from CreateStyle, or be the text style, before rules are
 * given to it. Word lists and paired delimiters arrive as one text separated by blanks, which
 * `takeWord` cuts up. The rules land in `syntax_`, which the tokenizer reads.
 */
#include "controls/editor/styles.h"

#include <algorithm>

namespace editor {
namespace {

std::u16string takeWord(std::u16string_view& list)
{
    // A list of blanks alone gives npos here, and removing more than the size would be undefined.
    // The result is then an empty word, which ends the loop in `addAll`.
    list.remove_prefix(std::min(list.find_first_not_of(u' '), list.size()));
    const std::u16string word(list.substr(0, list.find(u' ')));
    list.remove_prefix(word.size());
    return word;
}

} // namespace

Look Styles::lookOf(StyleId style, Medium medium) const
{
    const auto found = styles_.find(style);
    if (found == styles_.end())
        return lookOf(kTextStyle, medium);
    Look look = medium == Medium::Screen ? found->second.screen : found->second.paper;
    // The text style must not ask itself, or this would recurse without end.
    if (look.fontStyle == kFontLikeText && style != kTextStyle)
        look.fontStyle = lookOf(kTextStyle, medium).fontStyle;
    return look;
}

template <typename Change>
HRESULT Styles::with(StyleId style, Change change)
{
    const auto found = styles_.find(style);
    if (found == styles_.end())
        return E_INVALIDARG;
    change(found->second);
    ++changes_;
    return S_OK;
}

StyleId Styles::CreateStyle()
{
    // The ids are sorted, so the last is the highest: after 4 comes 5. The map is never empty, as
    // it starts with the text style.
    return styles_.try_emplace(styles_.rbegin()->first + 1).first->first;
}

HRESULT Styles::SetStyleColor(StyleId style, COLORREF colour)
{
    return with(style, [&](Style& entry) { entry.screen.colour = colour; });
}

HRESULT Styles::SetStyleFontStyle(StyleId style, int32_t fontStyle)
{
    return with(style, [&](Style& entry) { entry.screen.fontStyle = fontStyle; });
}

HRESULT Styles::SetStylePrintColor(StyleId style, COLORREF colour)
{
    return with(style, [&](Style& entry) { entry.paper.colour = colour; });
}

HRESULT Styles::SetStylePrintFontStyle(StyleId style, int32_t fontStyle)
{
    return with(style, [&](Style& entry) { entry.paper.fontStyle = fontStyle; });
}

HRESULT Styles::SetStyleOption(StyleId style, int32_t option)
{
    return with(style, [&](Style&) {
        if (option & kStyleAlsoNumbers)
            syntax_.numberStyle = style;
    });
}

HRESULT Styles::addAll(std::u16string_view words, Keyword pattern)
{
    ++changes_;
    return with(pattern.style, [&](Style&) {
        while (!(pattern.spelling = takeWord(words)).empty())
            syntax_.addKeyword(pattern);
    });
}

HRESULT Styles::AddKeywords(StyleId style, std::u16string_view words, bool opens, bool closes, bool changesCase)
{
    return addAll(words, {.style = style, .opens = opens, .closes = closes, .changesCase = changesCase});
}

HRESULT Styles::AddBlockKeywords(StyleId style, std::u16string_view words, int32_t flags)
{
    return addAll(words, {.style = style, .changesCase = true, .blockFlags = flags});
}

HRESULT Styles::SetBlockComment(StyleId style, std::u16string_view delimiters)
{
    return with(style, [&](Style&) {
        syntax_.commentStyle = style;
        // Each call takes one word off the list, so the order decides: "(* *)" gives "(*" as the
        // start, then "*)" as the end.
        syntax_.commentStart = takeWord(delimiters);
        syntax_.commentEnd = takeWord(delimiters);
    });
}

HRESULT Styles::SetLineComment(StyleId style, std::u16string_view start)
{
    return with(style, [&](Style&) {
        syntax_.lineCommentStyle = style;
        syntax_.lineCommentStart = start;
    });
}

HRESULT Styles::SetStringStyle(StyleId style, std::u16string_view delimiter, std::u16string_view breaks,
                               std::u16string_view escape)
{
    return with(style, [&](Style&) {
        // Braced values are evaluated from left to right, so the first word of `breaks` becomes
        // the start of a break and the second its end. The rule's index is what
        // LineState::brokenString holds, so rules are only appended.
        syntax_.strings.push_back(
            {style, std::u16string(delimiter), takeWord(breaks), takeWord(breaks), std::u16string(escape)});
    });
}

} // namespace editor
