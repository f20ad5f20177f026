// An installation of a product that was not installed notes itself until it ends well. When it is cut off, by a kill
// or a power cut, or fails, the values, files and components it wrote have no product that a removal could name; the
// next run finds the note and undoes that installation first, as a removal would. A run notes itself, and so does
// each installation nested in it, such as a component's, so that the undoing takes the components that the run
// began as well. A removal of an installed product notes itself the same way until it has ended, and keeps the
// product's cached package meanwhile: cut off once the product is unregistered, what it had still to take has no
// product that names it either, and the next run finishes that removal from the package. Private to the installer
// library.
#pragma once

#include "installer/machine.h"

#include <system_error>
#include <vector>

namespace installer {

struct UnfinishedInstall {
    Text productCode;
    Text package;           ///< in the machine's form
    bool isNested = false;  ///< begun inside another installation
    bool isRemoval = false; ///< a removal to be finished, from the product's cached package
};

/// Before the installation writes anything. A note that cannot be written is the error.
std::error_code noteUnfinishedInstall(const UnfinishedInstall& install);
void forgetUnfinishedInstall(const UnfinishedInstall& install);
/// The nested installations first, then that of the run; then the removals, the run's first, so that the product's
/// own removal takes its components as it decides, then those nested in it. Empty when every run ended.
std::vector<UnfinishedInstall> unfinishedInstalls();
/// Where the note of an installation lies, as the machine names it.
Text noteOf(const UnfinishedInstall& install);

} // namespace installer
