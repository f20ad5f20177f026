// The keys and values that the programs expect to find.
#pragma once

#include "host/registry/hive.h"

namespace host::registry {

/// Adds what is missing, in one transaction and whatever the identity. It overwrites nothing but a suite folder that
/// no longer exists, and writes nothing when all is there. Whether it wrote.
bool seed(Hive& hive);

} // namespace host::registry
