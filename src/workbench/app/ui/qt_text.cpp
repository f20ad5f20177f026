// Between the application code page and the toolkit's texts.
#include "workbench/app/ui/qt_text.h"

#include "host/code_page.h"

namespace workbench {

QString toQt(std::string_view text)
{
    return QString::fromStdU16String(host::toWide(text));
}

std::string fromQt(const QString& text)
{
    return host::fromWide(text.toStdU16String());
}

QString qtText(langres::TextId id)
{
    return toQt(langres::text(id));
}

QString qtCaption(langres::TextId id)
{
    QString caption = qtText(id);
    // "&&" stands for an ampersand of its own.
    for (qsizetype at = caption.indexOf(u'&'); at >= 0; at = caption.indexOf(u'&', at + 1))
        caption.remove(at, 1);
    if (caption.endsWith(QStringLiteral("...")))
        caption.chop(3);
    return caption;
}

namespace {

/// The words, given the text and its first letter that the application code page lacks, with its code point.
QString refusalOfLostLetter(const QString& text, langres::TextId words)
{
    const std::u16string wide = text.toStdU16String();
    const size_t lost = host::firstLostCharacter(wide);
    if (lost == std::u16string::npos)
        return {};
    const bool isPair =
        lost + 1 < wide.size() && QChar::isHighSurrogate(wide[lost]) && QChar::isLowSurrogate(wide[lost + 1]);
    const char32_t letter = isPair ? QChar::surrogateToUcs4(wide[lost], wide[lost + 1]) : wide[lost];
    const QString codePoint = QString::number(static_cast<uint32_t>(letter), 16).toUpper().rightJustified(4, u'0');
    // The text and the letter go in as the toolkit holds them: the code page of the texts has no place for the letter.
    const std::string formatted = langres::format(words, "%1", "%2", codePoint.toStdString());
    return toQt(formatted).arg(text, QString::fromUcs4(&letter, 1));
}

} // namespace

QString refusalOfLostLetter(const QString& name)
{
    constexpr langres::TextId kNameLosesLetter = 46801;
    return refusalOfLostLetter(name, kNameLosesLetter);
}

QString refusalOfLostLetterInComment(const QString& comment)
{
    constexpr langres::TextId kCommentLosesLetter = 46871;
    return refusalOfLostLetter(comment, kCommentLosesLetter);
}

} // namespace workbench
