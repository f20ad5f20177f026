// Types with components: structures and instances of function blocks.
#pragma once

#include "base/rg_string.h"
#include "icode/types/type_desc.h"

#include <deque>

class BCSSB;

/// A component of a structure, or an interface entry as a component of an instance.
class RGStructuredComp {
public:
    virtual ~RGStructuredComp() = default;

    virtual const RGString& getName() const = 0;
    virtual BC_OFFSET getOffset() const = 0;
    virtual RGTypeRef getTypeRef() const = 0;
};

/// Components count from 1.
class RGStructuredDesc : public RGTypedesc {
public:
    virtual uint16_t getNoOfComp() const = 0;
    /// Null for a number that names no component.
    virtual const RGStructuredComp* getStructuredComp(uint16_t number) const = 0;
    /// A failure sets BadData and gives 0.
    virtual BC_OFFSET getCompOffset(uint16_t number) const = 0;

    std::vector<RGTypeRef> containedTypes() const override;

protected:
    using RGTypedesc::RGTypedesc;
};

/// Null unless the reference names a structure or an instance type.
const RGStructuredDesc* asStructured(const RGTypeRef& type);

enum class StructCompError : uint8_t { None = 0, UnresolvedType = 1, NameNotCopied = 2 };

class RGStructComp final : public RGStructuredComp, public RGErrorState<RGStructComp, StructCompError> {
public:
    RGStructComp() = default;
    RGStructComp(const RGString& name, const RGTypeRef& type) : name_(name), type_(type) {}

    const RGString& getName() const override { return name_; }
    /// 0 until the structure has placed this component.
    BC_OFFSET getOffset() const override { return offset_; }
    RGTypeRef getTypeRef() const override { return type_; }

    bool operator==(const RGStructComp& other) const;

private:
    friend class RGStructDesc;

    RGString name_;
    RGTypeRef type_;
    mutable BC_OFFSET offset_ = 0;
};

class RGStructDesc final : public RGStructuredDesc {
public:
    RGStructDesc() : RGStructuredDesc(RG_DATA_TYPES::Struct) {}

    /// A component after the 65535th is refused with NotMade.
    void addComp(const RGString& name, const RGTypeRef& type);
    const RGStructComp* getComp(uint16_t number) const;
    void updateCompOffsets() const;

    uint16_t getNoOfComp() const override { return static_cast<uint16_t>(components_.size()); }
    const RGStructuredComp* getStructuredComp(uint16_t number) const override { return getComp(number); }
    /// Places all components up to this one.
    BC_OFFSET getCompOffset(uint16_t number) const override;

    CLASS_TYPE isA() const override { return CLASS_TYPE::Struct; }
    bool equalType(const RGTypedesc& other) const override;
    std::optional<BC_OFFSET> measure() const override;

private:
    bool place(size_t count) const;
    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in, RGTypeEnv& context) override;

    std::deque<RGStructComp> components_;
};

/// Its components are the entries of the block's interface, which is looked up anew at each use.
class RGInstanceDesc final : public RGStructuredDesc {
public:
    RGInstanceDesc() : RGInstanceDesc(0, RG_BLOCK_KIND::None, nullptr) {}
    RGInstanceDesc(uint16_t blockNo, RG_BLOCK_KIND blockKind, BCSSBList* interfaces)
        : RGStructuredDesc(RG_DATA_TYPES::Instance), blockNo_(blockNo), blockKind_(blockKind), interfaces_(interfaces)
    {
    }

    uint16_t getBlockNo() const { return blockNo_; }
    RG_BLOCK_KIND getBlockKind() const { return blockKind_; }
    BCSSBList* getSSBList() const { return interfaces_; }

    uint16_t getNoOfComp() const override;
    const RGStructuredComp* getStructuredComp(uint16_t number) const override;
    BC_OFFSET getCompOffset(uint16_t number) const override;

    CLASS_TYPE isA() const override { return CLASS_TYPE::Instance; }
    bool equalType(const RGTypedesc& other) const override;
    std::optional<BC_OFFSET> measure() const override;

private:
    BCSSB* findInterface() const;
    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in, RGTypeEnv& context) override;

    uint16_t blockNo_;
    RG_BLOCK_KIND blockKind_;
    BCSSBList* interfaces_;
    mutable bool isBeingMeasured_ = false;
};
