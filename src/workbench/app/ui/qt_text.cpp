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

} // namespace workbench
