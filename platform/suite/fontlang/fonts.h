// The fonts that the machine offers: the default ones and those that a font dialog lists.
#pragma once

#include "host/log_font.h"

extern "C" {
/// The default fixed-width and proportional fonts, whose faces the machine has. Needs a running display
/// application; without one it fails with fontlang::kNotSupported.
int32_t GetDefaultFont(const char* language, LOGFONT* fixed, LOGFONT* proportional);
/// The language of the system, and its name cut to `room` characters. The two further numbers are 0.
int32_t GetSystemLanguage(int32_t* language, char* name, int32_t room, int32_t* reserved1, int32_t* reserved2);
/// The faces that a font dialog offers, at most `room` of them. A face too long for a LOGFONT is left out.
int32_t GetFontDialogFonts(int32_t language, LOGFONT* fonts, int32_t room, int32_t* count);
}
