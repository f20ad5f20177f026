// The one place that knows all the topics of the program.
#include "workbench/app/ui/extensions.h"

namespace workbench {

void assemble([[maybe_unused]] Extensions& extensions) {}

} // namespace workbench
