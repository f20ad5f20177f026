#include "controls/editor/formats.h"

namespace editor {

QTextCharFormat formatOf(Look look)
{
    QTextCharFormat format;
    format.setForeground(toQColor(look.colour));
    format.setFontWeight(look.fontStyle & kFontBold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(look.fontStyle & kFontItalic);
    return format;
}

QList<QTextLayout::FormatRange> formatsOf(const std::vector<Token>& tokens, const Styles& styles, Medium medium,
                                          std::optional<std::pair<int, int>> columns)
{
    QList<QTextLayout::FormatRange> formats;
    if (!styles.isColoured(medium))
        return formats;
    const auto [first, end] = columns.value_or(std::pair{0, std::numeric_limits<int>::max()});
    for (const Token& token : tokens) {
        const int start = std::max(first, static_cast<int>(token.start));
        const int stop = std::min(end, static_cast<int>(token.start + token.length));
        if (start < stop)
            formats.append({start, stop - start, formatOf(styles.lookOf(token.style, medium))});
    }
    return formats;
}

} // namespace editor
