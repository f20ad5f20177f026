// The machine's fonts, as the toolkit finds them in the system's font configuration.
#include "suite/fontlang/functions.h"
#include "suite/guarded.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLocale>

#include <algorithm>
#include <cstring>

namespace {

constexpr BYTE kAnsiCharacterSet = 0;
constexpr BYTE kModernFixedPitch = 0x31;
constexpr BYTE kSwissVariablePitch = 0x22;
constexpr LONG kRegularWeight = 400;

/// Fonts need the display; a program without one has none to offer.
bool hasFonts()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool fitsFaceName(const QString& family)
{
    return !family.isEmpty() && family.toLocal8Bit().size() < static_cast<qsizetype>(LF_FACESIZE);
}

LOGFONT logFontOf(const QString& family, bool fixedPitch)
{
    LOGFONT font{.lfWeight = kRegularWeight,
                 .lfCharSet = kAnsiCharacterSet,
                 .lfPitchAndFamily = fixedPitch ? kModernFixedPitch : kSwissVariablePitch};
    font.setFace(family.toLocal8Bit().toStdString());
    return font;
}

/// The face that the system really gives for one of its standard fonts.
QString systemFace(QFontDatabase::SystemFont which)
{
    return QFontInfo(QFontDatabase::systemFont(which)).family();
}

/// The system's fixed-width face, unless the font database does not count it as one: the font dialogs offer only
/// those that it counts. Then the first that it counts.
QString fixedFace()
{
    const QString system = systemFace(QFontDatabase::FixedFont);
    if (QFontDatabase::isFixedPitch(system) && fitsFaceName(system))
        return system;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family) && fitsFaceName(family))
            return family;
    }
    return system;
}

} // namespace

extern "C" int32_t GetDefaultFont(const char* /*language*/, LOGFONT* fixed, LOGFONT* proportional)
{
    return suite::guarded(fontlang::kNotSupported, [&] {
        if (!hasFonts() || !fixed || !proportional)
            return fontlang::kNotSupported;
        *fixed = logFontOf(fixedFace(), true);
        *proportional = logFontOf(systemFace(QFontDatabase::GeneralFont), false);
        return 0;
    });
}

extern "C" int32_t GetSystemLanguage(int32_t* language, char* name, int32_t room, int32_t* reserved1,
                                     int32_t* reserved2)
{
    return suite::guarded(fontlang::kNotSupported, [&] {
        if (!language || !name || room < 0)
            return fontlang::kNotSupported;
        const QLocale system = QLocale::system();
        *language = static_cast<int32_t>(system.language());
        const QByteArray text = QLocale::languageToString(system.language()).toLocal8Bit();
        const size_t length = std::min(static_cast<size_t>(text.size()), static_cast<size_t>(room));
        std::memcpy(name, text.constData(), length);
        name[length] = '\0';
        for (int32_t* unused : {reserved1, reserved2})
            if (unused)
                *unused = 0;
        return 0;
    });
}

extern "C" int32_t GetFontDialogFonts(int32_t /*language*/, LOGFONT* fonts, int32_t room, int32_t* count)
{
    return suite::guarded(fontlang::kNotSupported, [&] {
        if (!hasFonts() || !fonts || !count || room < 0)
            return fontlang::kNotSupported;
        int32_t filled = 0;
        for (const QString& family : QFontDatabase::families()) {
            if (filled == room)
                break;
            if (QFontDatabase::isPrivateFamily(family) || !fitsFaceName(family))
                continue;
            fonts[filled++] = logFontOf(family, QFontDatabase::isFixedPitch(family));
        }
        *count = filled;
        return 0;
    });
}
