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

QList<QTextLayout::FormatRange> formatsOf(const std::vector<Token>& tokens, const Styles& styles, Medium medium)
{
    QList<QTextLayout::FormatRange> formats;
    if (!styles.isColoured(medium))
        return formats;
    for (const Token& token : tokens) {
        formats.append({static_cast<int>(token.start), static_cast<int>(token.length),
                        formatOf(styles.lookOf(token.style, medium))});
    }
    return formats;
}

} // namespace editor
