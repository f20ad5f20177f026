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

} // namespace workbench
