// Attributes as bytes. Numbers are little-endian and may be read in another width than they were set.
#pragma once

#include "suite/objapi/store/object.h"

namespace objapi {

/// Stored, or derived from the object; nothing when it is not set.
std::optional<std::string> readAttribute(const Object& object, Attribute attribute);

} // namespace objapi
