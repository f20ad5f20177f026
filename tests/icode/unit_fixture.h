// A compiled unit to experiment on, and helpers for its streams.
#pragma once

#include "icode/bcode.h"
#include "support/bytes.h"

#include <gmock/gmock.h>

#include <functional>
#include <sstream>

namespace test {

using Type = RG_DATA_TYPES;

template <class Object>
std::string bytesOf(const Object& object)
{
    std::ostringstream out;
    object.save(out);
    return out.str();
}

template <class Object>
std::string hexOf(const Object& object)
{
    return toHex(bytesOf(object));
}

template <class List>
std::vector<BC_OFFSET> offsetsOf(const List& list)
{
    std::vector<BC_OFFSET> offsets;
    for (const auto* entry : list)
        offsets.push_back(entry->getOffset());
    return offsets;
}

/// Calls `use` with each byte of the stream changed in several ways, one at a time.
void forEachDamage(const std::string& stream, const std::function<void(const std::string&)>& use);

/// Starts with FB10, which has the elementary types and nothing else, and with all error states clear.
class UnitFixture : public testing::Test {
protected:
    UnitFixture();

    RGTypeRef type(Type dataType) const { return unit->getTypeTab().getTypeRef(dataType); }
    RGTypeRef string(uint8_t maxLength) const;
    RGTypeRef array(const RGTypeRef& element, std::initializer_list<RGArrayRange> ranges) const;
    /// The components are named a, b, c and so on.
    RGTypeRef structure(std::initializer_list<RGTypeRef> components) const;
    RGTypeRef instance(uint16_t fbNo) const;

    static BCLDRef addLocal(BCLDList& list, const char* name, const RGTypeRef& type, uint16_t viewOf = 0);
    static BCSSBRef addEntry(BCSSB& interface, const char* name, const RGTypeRef& type, PARAM_KIND kind,
                             uint16_t viewOf = 0);

    /// Every class of type, constant, operand and instruction operand, and a detached key; no views.
    void fillUnit() const;

    std::unique_ptr<BCode> unit;
};

} // namespace test
