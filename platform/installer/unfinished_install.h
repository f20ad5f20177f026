// An installation of a product that was not installed notes itself until it ends. When it is cut off, by a kill or
// a power cut, the values, files and components it wrote have no product that a removal could name; the next run
// finds the note and undoes that installation first, as a removal would. Private to the installer library.
#pragma once

#include "installer/machine.h"

#include <optional>

namespace installer {

struct UnfinishedInstall {
    Text productCode;
    Text package; ///< in the machine's form
};

void noteUnfinishedInstall(const UnfinishedInstall& install);
void forgetUnfinishedInstall();
/// Nothing when the last installation ended, or none was noted.
std::optional<UnfinishedInstall> unfinishedInstall();

} // namespace installer
