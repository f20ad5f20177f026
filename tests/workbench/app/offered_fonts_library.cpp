// A fonts library whose list of fonts the test chooses. Built without GetDefaultFont it lacks the function that names
// the default font, and the settings then fall back on their own.
#include "host/log_font.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<LOGFONT>& offered()
{
    static std::vector<LOGFONT> fonts;
    return fonts;
}

bool& listFails()
{
    static bool fails = false;
    return fails;
}

} // namespace

extern "C" {

/// The test's own entry: the fonts that the list offers from now on; a negative count makes the list fail.
void OfferFonts(const LOGFONT* fonts, int32_t count)
{
    listFails() = count < 0;
    offered().assign(fonts, fonts + std::max(count, 0));
}

#ifndef WITHOUT_DEFAULT_FONT
int32_t GetDefaultFont(const char* /*language*/, LOGFONT* fixed, LOGFONT* proportional)
{
    constexpr BYTE kGreekCharSet = 161;
    *fixed = LOGFONT{.lfCharSet = kGreekCharSet};
    fixed->setFace("Offered Mono");
    *proportional = LOGFONT{};
    proportional->setFace("Offered Sans");
    return 0;
}
#endif

int32_t GetSystemLanguage(int32_t* language, char* name, int32_t room, int32_t* first, int32_t* second)
{
    constexpr int32_t kGreek = 8;
    *language = kGreek;
    if (room > 0)
        name[0] = '\0';
    *first = *second = 0;
    return 0;
}

int32_t GetFontDialogFonts(int32_t /*language*/, LOGFONT* fonts, int32_t room, int32_t* count)
{
    constexpr int32_t kFailed = 1;
    if (listFails())
        return kFailed;
    *count = std::min(static_cast<int32_t>(offered().size()), room);
    std::copy_n(offered().begin(), *count, fonts);
    return 0;
}
}
