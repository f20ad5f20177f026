// The description of a print that another program hands over: items such as MRVLMRZeilen=1, separated by commas.
// The manager extension writes it and the source document reads it, so both are here.
#pragma once

#include "host/log_font.h"
#include "workbench/app/appearance.h"

#include <string>
#include <string_view>

namespace workbench {

/// What a print takes from the settings, and a description replaces for its duration.
struct PrintSettings {
    PrintSwitches switches;
    PrintStyles styles{};
    LOGFONT font;

    bool operator==(const PrintSettings&) const = default;
};

/// The size and the face name as a description gives them. The switches count by the presence of their keys, a
/// style falls back to `current`, and the font items depend on their order.
PrintSettings readPrintDescription(std::string_view description, const PrintSettings& current);

/// In the order that the reader needs. The font height is written as it is, the face name cut to 31 characters.
std::string writePrintDescription(const PrintSettings& settings);

/// The application's.
PrintSettings currentPrintSettings();
/// For one print, which puts the settings of before back: the store keeps the print face that it holds.
void applyPrintSettings(const PrintSettings& settings);

} // namespace workbench
