// The entries of a block's interface: its formal parameters and, for a function block, its static variables.
#pragma once

#include "icode/types/struct_desc.h"

enum class InterfaceEntryError : uint8_t {
    None = 0,
    BadData = 1, // a stream failed, the name was not copied, or the type has no length
};

class BCSSBEntry : public RGStructuredComp, public RGErrorState<BCSSBEntry, InterfaceEntryError> {
public:
    using CLASS_TYPE = InterfaceEntryClass;
    using PARAM_KIND = ::PARAM_KIND;

    /// A name that cannot be copied sets BadData and leaves the name empty.
    BCSSBEntry(const RGString& name, const RGTypeRef& type, PARAM_KIND kind);
    BCSSBEntry(const BCSSBEntry&) = delete;
    BCSSBEntry& operator=(const BCSSBEntry&) = delete;

    virtual CLASS_TYPE isA() const = 0;
    const RGString& getName() const override { return name_; }
    RGTypeRef getTypeRef() const override { return type_; }
    RG_DATA_TYPES getDataType() const { return dataTypeOf(type_); }
    PARAM_KIND getParamKind() const { return kind_; }

    /// The number of the entry that this one overlays, or 0. It is not streamed.
    uint16_t getViewVarNo() const { return viewVarNo_; }
    void setViewVarNo(uint16_t parNo) { viewVarNo_ = parNo; }

    /// The position in a call's parameter list, which a view shares with what it overlays. It is not streamed.
    uint16_t getParListPos() const { return parListPos_; }
    void setParListPos(uint16_t position) { parListPos_ = position; }

    virtual void setOffset(BC_OFFSET offset) = 0;

    /// A failure sets BadData and gives 1.
    virtual BC_OFFSET storageLength() const = 0;
    virtual BC_OFFSET alignment() const = 0;

    /// Only the interface knows the class of its entries, so BCSSB::iload reads them; this skips a byte and gives null.
    static std::unique_ptr<BCSSBEntry> iload(std::istream& in, RGTypeEnv* context);
    void save(std::ostream& out) const;

    void printOn(std::ostream& out) const;
    void printOn(std::ostream& out, char* at, char* line, NameTable kindNames, NameTable typeNames) const;
    /// Finishes a line of the listing, which the type name ends.
    static void store(std::ostream& out, char* stop, char* line);

private:
    RGString name_;
    PARAM_KIND kind_;
    RGTypeRef type_;
    uint16_t viewVarNo_ = 0;
    uint16_t parListPos_ = 0;
};

/// A function gets a 32-bit pointer for each parameter, and has no instance data.
class BCFCEntry final : public BCSSBEntry {
public:
    using BCSSBEntry::BCSSBEntry;

    CLASS_TYPE isA() const override { return CLASS_TYPE::FC; }
    BC_OFFSET getOffset() const override { return 0; }
    void setOffset(BC_OFFSET) override {}
    BC_OFFSET storageLength() const override { return 2 * kBitsPerWord; }
    BC_OFFSET alignment() const override { return 1; }
};

class BCFBEntry final : public BCSSBEntry {
public:
    using BCSSBEntry::BCSSBEntry;

    CLASS_TYPE isA() const override { return CLASS_TYPE::FB; }
    /// In bits from the start of the instance data.
    BC_OFFSET getOffset() const override { return offset_; }
    void setOffset(BC_OFFSET offset) override { offset_ = offset; }
    BC_OFFSET storageLength() const override;
    BC_OFFSET alignment() const override;

    /// For an in-out parameter of a compound type, the instance holds a POINTER to the actual parameter.
    bool isPassedByPointer() const;

private:
    BC_OFFSET offset_ = 0;
};
