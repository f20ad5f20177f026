// The manager's extension for MRV: a print settings page for sources, and the text of a cross-reference location.
// The manager loads the library and finds these three by name.
#pragma once

#include "host/message_port.h"
#include "host/system_string.h"

#include <cstdint>

/// The location text's buffer of XrefUlongToChar holds at least this much, the terminating zero included.
inline constexpr size_t kXrefLocationSize = 64;
/// The type text's buffer.
inline constexpr size_t kXrefTypeSize = 5;

/// The host's page window sends these to the page; each answers with a pointer to a narrow text, valid until the next
/// message of the same number.
inline constexpr uint32_t kMessageDescription = 1224;
inline constexpr uint32_t kMessageEmptyText = 1225;

#define MANAGER_EXT_EXPORT __attribute__((visibility("default")))

extern "C" {

/// Makes the page from the description and enters its window into the first free entry of the pages. 1 done, -1 no
/// room at all or no language, -2 no texts for the language, -3 no free entry.
MANAGER_EXT_EXPORT int32_t EditPrintDescription(int32_t ignored, HWND* pages, int32_t* capacity, BSTR* description,
                                                int32_t ignored2);
/// The same for an object type; 0 for the project type, -1 for a type without the page.
MANAGER_EXT_EXPORT int32_t EditPrintTypeDescription(int32_t type, HWND* pages, int32_t* capacity, BSTR* description,
                                                    int32_t ignored);
/// For type 4: the type's short text and the location of the two numbers. 0 done, -1 no language, -2 no texts for it,
/// -3 another type; on failure the buffers are untouched.
MANAGER_EXT_EXPORT int32_t XrefUlongToChar(const char* language, int32_t type, int32_t ignored, uint32_t first,
                                           uint32_t second, int32_t ignored2, int32_t ignored3, char* typeText,
                                           char* locationText);
}
