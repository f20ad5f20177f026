// Array types.
#pragma once

#include "icode/types/type_desc.h"

enum class ArrayRangeError : uint8_t { None = 0, StreamFailed = 1 };

/// The bounds of one dimension.
class RGArrayRange : public RGErrorState<RGArrayRange, ArrayRangeError> {
public:
    RGArrayRange() = default;
    RGArrayRange(int32_t lower, int32_t upper) : lower_(lower), upper_(upper) {}

    int32_t getLower() const { return lower_; }
    int32_t getUpper() const { return upper_; }
    int64_t elementCount() const { return int64_t{upper_} - lower_ + 1; }
    bool operator==(const RGArrayRange& other) const { return lower_ == other.lower_ && upper_ == other.upper_; }

    /// Bounds are always written in 4 bytes; they are read in 2 or 4.
    void save(std::ostream& out) const;
    void load(std::istream& in, unsigned boundaryByteLen = RGTypeEnv::kLongBounds);

private:
    int32_t lower_ = 0;
    int32_t upper_ = 0;
};

class RGArrayDesc final : public RGTypedesc {
public:
    explicit RGArrayDesc(const RGTypeRef& elementType = {})
        : RGTypedesc(RG_DATA_TYPES::Array), elementType_(elementType)
    {
    }

    /// A dimension after the 255th is refused with NotMade.
    void addDim(int32_t lower, int32_t upper);
    uint8_t getDim() const { return static_cast<uint8_t>(ranges_.size()); }
    /// Dimensions count from 1. One that does not exist sets BadData and gives 0..0.
    RGArrayRange getRange(unsigned dimension) const;
    RGTypeRef getElemTypeRef() const { return elementType_; }

    /// As an element of another array, an array is not filled up to a whole word.
    BC_OFFSET storageLengthInArrays() const;
    BC_OFFSET alignmentInArrays() const;

    /// Adds one array type of one dimension for each dimension, and returns the outermost.
    RGTypeRef convertHierarchical(RGTypeTab& typeTab) const;

    CLASS_TYPE isA() const override { return CLASS_TYPE::Array; }
    bool equalType(const RGTypedesc& other) const override;
    std::optional<BC_OFFSET> measure() const override;
    std::vector<RGTypeRef> containedTypes() const override { return {elementType_}; }

private:
    std::optional<BC_OFFSET> measureInArrays() const;
    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in, RGTypeEnv& context) override;

    std::vector<RGArrayRange> ranges_;
    RGTypeRef elementType_;
};

/// Null unless the reference names an array type.
const RGArrayDesc* asArray(const RGTypeRef& type);
