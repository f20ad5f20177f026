// The table that owns all type descriptors of a unit.
#pragma once

#include "icode/types/type_desc.h"

#include <array>

class RGTypeTab final : public RGIPRefTable<RGTypedesc, RGTypeEnv> {
public:
    RGTypeRef add(std::unique_ptr<RGTypedesc> descriptor);

    /// For an elementary data type, the descriptor that was last given to add, so a loaded table has none.
    /// For any other code, the first RGElemDesc that carries it.
    RGTypeRef getTypeRef(RG_DATA_TYPES dataType) const;

    void flush() override;

    /// Enters the new table into the context.
    static std::unique_ptr<RGTypeTab> iload(std::istream& in, RGTypeEnv* context);

    /// False when a type contains itself, or is nested beyond all reason. A table that came from a stream must pass
    /// this test, with its interfaces loaded, before any of its types is measured, compared or printed.
    bool isWellFounded() const;

private:
    std::array<RGTypeRef, static_cast<size_t>(RG_DATA_TYPES::PointerValue) + 1> elementaryTypes_;
};

using RGTypeTabIterator = RGIRefTableIterator<RGTypedesc>;
