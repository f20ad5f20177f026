// Files that several products install.
//
// Each file that a product installs is noted with the product, so that the removal of one product leaves the files
// that another installed too, as the new version of a product does before the old one goes. A file that no product
// noted goes with the first product that removes it. Private to the installer library.
#pragma once

#include "installer/machine.h"

namespace installer {

/// Notes the product as one that installed the file, named as the package's File table formats it.
void claimFile(TextView file, TextView product);

/// Whether the file goes with the product: no other product installed it.
bool releaseFile(TextView file, TextView product);

} // namespace installer
