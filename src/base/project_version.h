// Which stored formats a project expects.
#pragma once

#include <cstdint>

/// The version of the test information and of the source-info record for a project of this version.
constexpr int32_t rgProjVersToMRVVers(int32_t projectVersion)
{
    return projectVersion < 3 ? 0 : 2;
}
