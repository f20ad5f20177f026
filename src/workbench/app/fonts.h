// The default font, and the checks that a stored font passes. The suite's fonts library is optional.
#pragma once

#include "host/log_font.h"
#include "host/modules.h"

namespace workbench {

class FontRules {
public:
    enum class Use { Screen, Print };

    /// `library` may be null.
    FontRules(HMODULE library, int32_t pixelsPerInch);

    const LOGFONT& defaultFont() const { return defaultFont_; }

    /// Replaces an outdated Courier, and a face that the system's language does not offer.
    /// Returns the face asked for: the one that the check may have put another in place of.
    std::string check(LOGFONT& font, Use use) const;

private:
    using GetDefaultFontFunction = int32_t(const char* language, LOGFONT* fixed, LOGFONT* proportional);
    using GetSystemLanguageFunction = int32_t(int32_t* language, char* name, int32_t room, int32_t*, int32_t*);
    using GetFontDialogFontsFunction = int32_t(int32_t language, LOGFONT* fonts, int32_t room, int32_t* count);

    void checkAgainstList(LOGFONT& font, Use use) const;

    GetSystemLanguageFunction* getSystemLanguage_;
    GetFontDialogFontsFunction* getFontDialogFonts_;
    LOGFONT defaultFont_;
};

} // namespace workbench
