#include "setup/actions/msi/version.h"

#include <algorithm>
#include <limits>

namespace setup {

void CVersion::Parse(const char16_t* text)
{
    m_strVersion = text ? text : u"";
    m_nParts = 0;
    const TextView rest = m_strVersion;
    size_t at = 0;
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    for (int32_t& part : m_anParts) {
        while (at < rest.size() && !isDigit(rest[at]))
            ++at;
        int64_t value = 0;
        for (; at < rest.size() && isDigit(rest[at]); ++at)
            value = std::min<int64_t>(value * 10 + (rest[at] - u'0'), std::numeric_limits<int32_t>::max());
        part = static_cast<int32_t>(value);
        ++m_nParts;
    }
}

int CVersion::firstDifference(const CVersion& other) const
{
    const int count = std::max(m_nParts, other.m_nParts);
    for (int at = 0; at < count; ++at) {
        if (m_anParts[static_cast<size_t>(at)] != other.m_anParts[static_cast<size_t>(at)])
            return m_anParts[static_cast<size_t>(at)] < other.m_anParts[static_cast<size_t>(at)] ? -1 : 1;
    }
    return 0;
}

} // namespace setup
