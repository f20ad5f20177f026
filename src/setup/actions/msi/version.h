// A release as eight numbers. Anything that is not a digit separates them; missing numbers count as 0.
#pragma once

#include "setup/actions/log/format.h"

#include <array>

namespace setup {

class CVersion {
public:
    virtual ~CVersion() = default;

    void Parse(const char16_t* text);
    void Parse(const Text& text) { Parse(text.c_str()); }

    bool operator==(const CVersion& other) const { return firstDifference(other) == 0; }
    bool operator<(const CVersion& other) const { return firstDifference(other) < 0; }
    bool operator<=(const CVersion& other) const { return firstDifference(other) <= 0; }
    bool operator>(const CVersion& other) const { return firstDifference(other) > 0; }

    Text m_strVersion;
    int m_nParts = 0;
    std::array<int32_t, 8> m_anParts{};

private:
    /// The sign of the first part that differs.
    int firstDifference(const CVersion& other) const;
};

} // namespace setup
