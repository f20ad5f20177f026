#include "host/com/object.h"

#include <fmt/format.h>

namespace com {
namespace {

class NoPoints final : public Object<IEnumConnectionPoints> {
    HRESULT Next(ULONG count, IUnknown**, ULONG* fetched) override
    {
        if (fetched)
            *fetched = 0;
        return count == 0 ? S_OK : S_FALSE;
    }
};

} // namespace

std::string toString(const GUID& guid)
{
    const std::string digits = fmt::format("{:02X}", fmt::join(guid.bytes, ""));
    std::string text(kGuidPattern);
    for (char digit : digits)
        text[text.find('x')] = digit;
    return text;
}

HRESULT NoConnectionPoints::EnumConnectionPoints(IEnumConnectionPoints** result)
{
    if (!result)
        return E_POINTER;
    return guarded([&] {
        *result = make<NoPoints>().detach();
        return S_OK;
    });
}

HRESULT NoConnectionPoints::FindConnectionPoint(const IID&, IUnknown** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return CONNECT_E_NOCONNECTION;
}

} // namespace com
