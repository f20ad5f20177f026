// Which run of the workbench this is: the notes of its compiles name it, and the files that its windows hold carry it.
#pragma once

#include <cstdint>

namespace workbench {

/// A number below 2^40, never 0, drawn anew each time the workbench's core starts.
uint64_t thisInstance();
void startNewInstance();

} // namespace workbench
