// What the installation and the removal of a component setup share: registry values read and written whole, the
// note of a run in the component's own log, and the dates and times of those notes.
#pragma once

#include "host/registry/types.h"
#include "setup/actions/log/format.h"

#include <optional>

namespace setup {

inline constexpr REGSAM kComponentReadWrite = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;

LSTATUS writeTextValue(HKEY key, const char16_t* name, const Text& value);

/// A text value read into a buffer of the given number of characters; nothing when it is missing.
std::optional<Text> readTextValue(HKEY root, const Text& key, const char16_t* name, DWORD characters, REGSAM access);

/// The suffix that the trace of a 32-bit component's key carries.
TextView viewNote(bool setup64);

/// "%H:%M:%S|" and "%Y-%m-%d" of the local time.
Text clockText();
Text dateText();

/// Appends text to a file, made when missing; each line end becomes CR LF. False when it does not open.
bool appendToFile(const Text& windowsPath, TextView text);

/// The line of 100 "=" that frames a note, after the time.
Text noteFrame();

/// A file name without the part from its last "." on; the whole name when it has none.
Text withoutExtension(const Text& fileName);

/// Whether the text is a product code in braces, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
bool isGuid(TextView text);

} // namespace setup
