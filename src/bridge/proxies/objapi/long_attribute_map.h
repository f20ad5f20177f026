// What an older add-on receives for the long attribute that is a map: pairs of 32-bit keys and values. The caller
// owns the object and deletes it.
#pragma once

#include <cstdint>
#include <map>

namespace objapi_proxy {

using LongAttributeMap = std::map<int32_t, int32_t>;

} // namespace objapi_proxy
