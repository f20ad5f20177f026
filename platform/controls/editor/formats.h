// Styles and texts as Qt wants them.
#pragma once

#include "controls/editor/styles.h"

#include <QTextLayout>

#include <optional>

namespace editor {

inline QColor toQColor(COLORREF colour)
{
    return {static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
            static_cast<int>(colour >> 16 & 0xFF)};
}

inline COLORREF toColorRef(const QColor& colour)
{
    return static_cast<COLORREF>(colour.red() | colour.green() << 8 | colour.blue() << 16);
}

inline std::u16string_view viewOf(const QString& text)
{
    return {QStringView(text).utf16(), static_cast<size_t>(text.size())};
}

inline QString toQString(std::u16string_view text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

QTextCharFormat formatOf(Look look);

/// Nothing where that medium is not coloured. Only within the columns [first, end) when they are given.
QList<QTextLayout::FormatRange> formatsOf(const std::vector<Token>& tokens, const Styles& styles, Medium medium,
                                          std::optional<std::pair<int, int>> columns = std::nullopt);

} // namespace editor
