// The messages of a compile in the form that editors understand:
//
//   sources/pump.mrv:12:7: error 4448: 'speed' is not declared
//         speed := 1;
//         ^
#pragma once

#include "tarvo/project.h"

class CMrvQuelleDoc;

namespace tarvo {

/// The errors and warnings of the document's last compile, and its summary, on stderr.
void printMessages(const Project& project, CMrvQuelleDoc& document);

/// The line that ends the messages of a compile or a make of the file.
void printSummary(const std::filesystem::path& file, std::string_view summary);

/// One message at a place of a source file, with the line that it names.
void printAtPlace(const std::filesystem::path& file, int32_t line, int32_t column, std::string_view text);

} // namespace tarvo
