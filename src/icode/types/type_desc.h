// Type descriptors: their common base, and the elementary and string types. Lengths and alignments are in bits.
#pragma once

#include "base/error_state.h"
#include "base/small_objects.h"
#include "icode/codes.h"
#include "icode/containers/ref_table.h"
#include "icode/name_table.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <vector>

class BCSSBList;
class RGTypedesc;
class RGTypeTab;

/// A key into the type table of a unit.
using RGTypeRef = RGReference<RGTypedesc*>;

inline constexpr BC_OFFSET kBitsPerByte = 8;
inline constexpr BC_OFFSET kBitsPerWord = 16;

constexpr uint64_t alignUp(uint64_t bits, BC_OFFSET alignment)
{
    return (bits + alignment - 1) / alignment * alignment;
}

/// Nothing when it does not fit.
constexpr std::optional<BC_OFFSET> toOffset(uint64_t bits)
{
    return bits <= UINT32_MAX ? std::optional(static_cast<BC_OFFSET>(bits)) : std::nullopt;
}

/// Void for a reference that does not resolve.
RG_DATA_TYPES dataTypeOf(const RGTypeRef& type);

/// The keys are equal, or both resolve and their descriptors are.
bool isSameType(const RGTypeRef& left, const RGTypeRef& right);

/// What descriptors and interfaces need while they are loaded.
class RGTypeEnv {
public:
    /// Earlier compilers wrote the bounds of arrays in 2 bytes.
    static constexpr unsigned kShortBounds = 2;
    static constexpr unsigned kLongBounds = 4;

    RGTypeEnv(RGTypeTab* typeTab, BCSSBList* interfaces, unsigned boundaryByteLen = kLongBounds)
        : typeTab_(typeTab), interfaces_(interfaces), boundaryByteLen_(boundaryByteLen)
    {
    }

    RGTypeTab* getTypeTab() const { return typeTab_; }
    void setTypeTab(RGTypeTab* typeTab) { typeTab_ = typeTab; }
    BCSSBList* getSSBList() const { return interfaces_; }
    unsigned GetBoundaryByteLen() const { return boundaryByteLen_; }
    void SetBoundaryByteLen(unsigned byteLen) { boundaryByteLen_ = byteLen; }

private:
    RGTypeTab* typeTab_;
    BCSSBList* interfaces_;
    unsigned boundaryByteLen_;
};

enum class TypeError : uint8_t {
    None = 0,
    BadData = 1, // a stream failed, a type does not resolve, or it has no length that fits 32 bits
    NotMade = 2, // too many dimensions or components, or no memory for a descriptor or a component
};

class RGTypedesc : public RGErrorState<RGTypedesc, TypeError>, public rg::SmallObject {
public:
    using CLASS_TYPE = TypeClass;
    using RGErrorState::setError;

    RGTypedesc& operator=(const RGTypedesc&) = delete;
    virtual ~RGTypedesc() = default;

    virtual CLASS_TYPE isA() const = 0;
    RG_DATA_TYPES getDataType() const { return dataType_; }

    /// A global type is a user data type, which is known by its number.
    bool isGlobal() const { return isGlobal_; }
    uint16_t getGDTNo() const { return gdtNo_; }
    void setGlobal(uint16_t gdtNo);
    void setLocal();

    /// Whether a type is global does not count.
    virtual bool equalType(const RGTypedesc& other) const;
    bool operator==(const RGTypedesc& other) const { return equalType(other); }

    /// A type without a length sets BadData; an array or a structure then answers 1, the others 0.
    BC_OFFSET storageLength() const;
    /// The same, without touching the error state.
    virtual std::optional<BC_OFFSET> measure() const = 0;
    virtual BC_OFFSET alignment() const { return kBitsPerWord; }

    /// The types of its elements or components.
    virtual std::vector<RGTypeRef> containedTypes() const { return {}; }

    void save(std::ostream& out) const;
    static std::unique_ptr<RGTypedesc> iload(std::istream& in, RGTypeEnv* context);

    void printOn(std::ostream& out, int indent) const;
    void printOn(std::ostream& out, int level, char* at, char* line, NameTable typeNames) const;

protected:
    explicit RGTypedesc(RG_DATA_TYPES dataType) : dataType_(dataType) {}
    RGTypedesc(const RGTypedesc&) = default;

    /// These transfer the fields of the derived class, and tell whether that went well.
    virtual bool saveInstance(std::ostream&) const { return true; }
    virtual bool loadInstance(std::istream&, RGTypeEnv&) { return true; }

private:
    RG_DATA_TYPES dataType_;
    bool isGlobal_ = false;
    uint16_t gdtNo_ = 0;
};

class RGElemDesc final : public RGTypedesc {
public:
    explicit RGElemDesc(RG_DATA_TYPES dataType) : RGTypedesc(dataType) {}

    CLASS_TYPE isA() const override { return CLASS_TYPE::Elementary; }
    std::optional<BC_OFFSET> measure() const override;
    BC_OFFSET alignment() const override;
};

/// Nothing for a data type that is not elementary.
std::optional<BC_OFFSET> elementaryLength(RG_DATA_TYPES dataType);

class RGStringDesc final : public RGTypedesc {
public:
    explicit RGStringDesc(uint8_t maxLength = 0) : RGTypedesc(RG_DATA_TYPES::String), maxLength_(maxLength) {}

    uint8_t getMaxLen() const { return maxLength_; }

    CLASS_TYPE isA() const override { return CLASS_TYPE::String; }
    bool equalType(const RGTypedesc& other) const override;
    std::optional<BC_OFFSET> measure() const override;

private:
    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in, RGTypeEnv& context) override;

    uint8_t maxLength_;
};
