// Making objects, under the rules of their types.
#pragma once

#include "suite/objapi/store/object.h"

namespace objapi {

/// Throws when the parent cannot hold the type, or the name is unsound or taken. A type that needs no name of its own
/// gets that of the type.
Object createObject(ObjectType type, const Object& parent, std::string_view name = {});

/// The present time, as the value of a stamp attribute.
std::string presentStamp();

} // namespace objapi
