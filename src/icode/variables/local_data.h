// The local variables of a block: static ones (LSD) in its instance data, dynamic ones (LDD) in the local data area.
#pragma once

#include "base/rg_string.h"
#include "icode/variables/var_list.h"

enum class LocalEntryError : uint8_t {
    None = 0,
    BadData = 1,  // a stream failed, or the type has no length
    NoMemory = 2, // for the name of an entry
};

class BCLDEntry final : public RGErrorState<BCLDEntry, LocalEntryError> {
public:
    /// A name that cannot be copied sets NoMemory and leaves the name empty.
    BCLDEntry(const RGString& name, const RGTypeRef& type);
    BCLDEntry(const BCLDEntry&) = delete;
    BCLDEntry& operator=(const BCLDEntry&) = delete;

    const RGString& getName() const { return name_; }
    RGTypeRef getTypeRef() const { return type_; }
    RG_DATA_TYPES getDataType() const { return dataTypeOf(type_); }

    /// In bits from the base offset of the list.
    BC_OFFSET getOffset() const { return offset_; }
    void setOffset(BC_OFFSET offset) { offset_ = offset; }

    /// The number of the variable that this one overlays, or 0. It is not streamed.
    uint16_t getViewVarNo() const { return viewVarNo_; }
    void setViewVarNo(uint16_t varNo) { viewVarNo_ = varNo; }

    /// A failure sets BadData and gives 1.
    BC_OFFSET storageLength() const;
    BC_OFFSET alignment() const;

    void save(std::ostream& out) const;
    static std::unique_ptr<BCLDEntry> iload(std::istream& in, RGTypeTab* typeTab);

    void printOn(std::ostream& out) const;
    void printOn(std::ostream& out, char* at, char* line, NameTable typeNames) const;
    /// Finishes a line of the listing.
    static void store(std::ostream& out, char* stop, char* line);

private:
    RGString name_;
    RGTypeRef type_;
    BC_OFFSET offset_ = 0;
    uint16_t viewVarNo_ = 0;
};

class BCLDList;

/// Names a local variable by its number in a list.
class BCLDRef {
public:
    BCLDRef() = default;
    BCLDRef(uint16_t varNo, BCLDList* list) : list_(list), varNo_(varNo) {}

    uint16_t getVarNo() const { return varNo_; }
    BCLDList* getListPtr() const { return list_; }
    BCLDEntry* ptr() const;

    bool operator==(const BCLDRef& other) const { return varNo_ == other.varNo_; }

private:
    BCLDList* list_ = nullptr;
    uint16_t varNo_ = 0;
};

class BCLDList final : public BCVarList<BCLDEntry, RGTypeTab> {
public:
    BCLDRef add(std::unique_ptr<BCLDEntry> entry) { return {append(std::move(entry)), this}; }
    BCLDEntry* lookup(const BCLDRef& reference) const { return entryAt(reference.getVarNo()); }

    static std::unique_ptr<BCLDList> iload(std::istream& in, RGTypeTab* typeTab);
};

using BCLDListIterator = RGISequenceIterator<BCLDEntry>;
