// A font as it is stored and handed between libraries.
#pragma once

#include "host/types.h"

#include <string_view>

inline constexpr size_t LF_FACESIZE = 32;

struct LOGFONT {
    LONG lfHeight = 0; ///< negative: the height of the characters in pixels
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};

    std::string_view face() const
    {
        const std::string_view field(lfFaceName, LF_FACESIZE);
        return field.substr(0, field.find('\0'));
    }

    /// Cuts a name that does not fit.
    void setFace(std::string_view name)
    {
        for (size_t i = 0; i < LF_FACESIZE; ++i)
            lfFaceName[i] = i < name.size() && i + 1 < LF_FACESIZE ? name[i] : '\0';
    }

    bool operator==(const LOGFONT&) const = default;
};
