// Conversions between 8-bit text, wide text (UTF-16) and the UTF-8 of terminals, files names and sockets.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

/// The application code page, Windows-1252. All of its 256 bytes survive the way to wide text and back.
inline constexpr uint32_t kApplicationCodePage = 0;
inline constexpr uint32_t kWindows1252 = 1252;
inline constexpr uint32_t kUtf8 = 65001;
/// The OEM code page of a Western European system: the text of its consoles and of older files.
inline constexpr uint32_t kOemCodePage = 850;

/// The conversions treat any other code page as the application's.
bool isKnownCodePage(uint32_t codePage);

/// A byte that belongs to no character becomes '?'.
std::u16string toWide(std::string_view text, uint32_t codePage = kApplicationCodePage);

/// A character that the code page lacks becomes '?'.
std::string fromWide(std::u16string_view text, uint32_t codePage = kApplicationCodePage);
/// Where the first character stands that fromWide turns into '?', or npos when the code page holds them all.
size_t firstLostCharacter(std::u16string_view text, uint32_t codePage = kApplicationCodePage);

/// From and to the application code page.
std::string toUtf8(std::string_view text);
std::string fromUtf8(std::string_view text);

bool isValidUtf8(std::string_view text);

/// Texts of the application code page compared without the case of their letters, accented ones too, letter for
/// letter: "\xC4" "1" equals "\xE4" "1". The sharp s has no capital of its own there and equals only itself.
bool equalsIgnoringLetterCase(std::string_view left, std::string_view right);

/// The order of names of the application code page as a person reads them: accented letters beside their base
/// letter and the case of letters aside ("\xDC" "bersicht" between "Tank" and "Ventile", the sharp s as "ss"); names
/// that read alike stand by their small letters, then by their bytes.
std::strong_ordering compareAsRead(std::string_view left, std::string_view right);

} // namespace host
