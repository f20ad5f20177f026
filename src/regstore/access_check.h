// A forecast of whether the user may use a key; the registry itself enforces. It looks for one allow entry that
// grants everything asked for, and so passes over deny entries and rights that are spread over several entries.
#pragma once

#include "regstore/key_names.h"

namespace regstore {

enum class Access { Granted = 0, UnknownRoot = -1, NoSuchKey = -2, NoSecurityInformation = -3, Refused = -4 };

struct AccessForecast {
    Access result;
    /// The rights of all counting entries that were seen.
    REGSAM granted = 0;
};

AccessForecast CheckKeyAccess(const Environment& environment, HKEY key, std::string_view subKey, REGSAM rights);

} // namespace regstore
