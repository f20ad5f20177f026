#include "controls/editor/formats.h"

#include <utility>
#include <vector>

namespace editor {
namespace {

/// Looks that `formatOf` gives the same format.
bool looksAlike(Look one, Look other)
{
    constexpr int32_t kShownStyle = kFontBold | kFontItalic;
    return one.colour == other.colour && (one.fontStyle & kShownStyle) == (other.fontStyle & kShownStyle);
}

} // namespace

QTextCharFormat formatOf(Look look)
{
    QTextCharFormat format;
    format.setForeground(toQColor(look.colour));
    // A style that is not bold keeps the weight of the font, such as a light or a semibold one; one that is not
    // italic keeps its slant.
    if (look.fontStyle & kFontBold)
        format.setFontWeight(QFont::Bold);
    if (look.fontStyle & kFontItalic)
        format.setFontItalic(true);
    return format;
}

QList<QTextLayout::FormatRange> formatsOf(const std::vector<Token>& tokens, const Styles& styles, Medium medium,
                                          std::optional<std::pair<int, int>> columns)
{
    QList<QTextLayout::FormatRange> formats;
    if (!styles.isColoured(medium))
        return formats;
    const auto [first, end] = columns.value_or(std::pair{0, std::numeric_limits<int>::max()});
    Look lastLook;
    // A line shows a few looks; each format is made once and shared by the ranges.
    std::vector<std::pair<Look, QTextCharFormat>> made;
    const auto formatFor = [&made](Look look) {
        for (const auto& [seen, format] : made) {
            if (looksAlike(seen, look))
                return format;
        }
        return made.emplace_back(look, formatOf(look)).second;
    };
    for (const Token& token : tokens) {
        const int start = std::max(first, static_cast<int>(token.start));
        const int stop = std::min(end, static_cast<int>(token.start + token.length));
        if (start >= stop)
            continue;
        // Tokens that touch and look alike are one range: each range is laid out and drawn as a piece of its own.
        const Look look = styles.lookOf(token.style, medium);
        if (!formats.isEmpty() && formats.back().start + formats.back().length == start && looksAlike(lastLook, look))
            formats.back().length += stop - start;
        else
            formats.append({start, stop - start, formatFor(look)});
        lastLook = look;
    }
    return formats;
}

} // namespace editor
