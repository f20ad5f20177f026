// The links between objects, besides those between parent and child.
#pragma once

#include "suite/objapi/store/object.h"

namespace objapi {

void removeLinksTo(const Object& target);

} // namespace objapi
