// Test variables: where the value of a test operand lives. Offsets are in bits.
#pragma once

#include "base/error_state.h"
#include "icode/codes.h"
#include "icode/containers/array.h"
#include "testinfo/codes.h"

#include <optional>
#include <string>
#include <string_view>

class TIAdmin;

enum class TestVariableError : uint8_t {
    None = 0,
    WriteFailed = 1,
    EndOfData = 2,
    UnknownClass = 3,
    Unresolved = 4,
    BadAccessWidth = 5,
    NoOffset = 6,
    NoMemory = 7, // of the variable, or of its symbol
};

/// The constructors clear the error state.
class TITestVar : public RGErrorState<TITestVar, TestVariableError> {
public:
    virtual ~TITestVar() = default;

    virtual TI_CLASSES isA() const = 0;
    void writeObjClass(OperandClass objClass) { objClass_ = objClass; }
    OperandClass readObjClass() const { return objClass_; }

    /// A variable that cannot be resolved in the block's lists sets Unresolved and gives the empty text, Void and 0.
    virtual std::string readSymbol(const TIAdmin* block) const = 0;
    virtual RG_DATA_TYPES readDataType(const TIAdmin* block) const = 0;
    virtual BC_OFFSET readOffset(const TIAdmin* block) const = 0;

    /// The data type of the value that one access yields: for an array, that of its innermost elements.
    RG_DATA_TYPES readAccessType(const TIAdmin* block) const;

    /// The comparison of what the base classes hold: the object class, and for a global or an indirect variable its
    /// symbol and fields. Only == compares all that a variable holds, its list reference or DB number too.
    virtual bool isEqual(const TITestVar& other) const { return objClass_ == other.objClass_; }
    bool operator==(const TITestVar& other) const { return isSame(other); }
    virtual bool isSame(const TITestVar& other) const = 0;

    void saveIntoFile(std::ostream& out) const;
    static std::unique_ptr<TITestVar> loadFromFile(std::istream& in);

protected:
    TITestVar() { resetError(); }
    TITestVar(const TITestVar&) = default;
    TITestVar& operator=(const TITestVar&) = default;

    virtual RG_DATA_TYPES elementType(const TIAdmin* block) const;

    /// These transfer the fields after the tag, and tell whether that went well.
    virtual bool saveAttr(std::ostream& out) const;
    virtual bool loadAttr(std::istream& in);

private:
    OperandClass objClass_ = OperandClass::None;
};

using TestVariables = RGIArrayAsVector<TITestVar>;

namespace testinfo {

struct ListedEntry;

/// A variable that an entry in one of the block's lists describes.
class ListedVariable : public TITestVar {
public:
    /// The number of the entry.
    uint16_t readListRef() const { return listRef_; }

    std::string readSymbol(const TIAdmin* block) const override;
    RG_DATA_TYPES readDataType(const TIAdmin* block) const override;
    BC_OFFSET readOffset(const TIAdmin* block) const override;

protected:
    bool isSameEntry(const ListedVariable& other) const;
    void writeListRef(uint16_t listRef) { listRef_ = listRef; }
    bool loadListRef(std::istream& in);
    virtual std::optional<ListedEntry> findEntry(const TIAdmin& block) const = 0;

private:
    ListedEntry resolve(const TIAdmin* block) const;
    RG_DATA_TYPES elementType(const TIAdmin* block) const override;

    uint16_t listRef_ = 0;
};

/// A variable that carries its own symbol.
class NamedVariable : public TITestVar {
public:
    static constexpr size_t kMaxSymbolLength = 254;

    /// A longer symbol is cut. A symbol that finds no memory sets NoMemory and keeps the old one: false.
    bool writeSymbol(std::string_view symbol);
    std::string readSymbol(const TIAdmin* = nullptr) const override { return symbol_; }

protected:
    /// Symbols compare as the compiler's strings do: never equal while the strings' error state is set.
    bool hasSameSymbol(const NamedVariable& other) const;

    /// The text of an address up to its number, such as "QW" or "DB5.DB". What has no text sets the error state.
    std::optional<std::string> areaText(uint8_t language, RG_DATA_TYPES width) const;
    static std::optional<std::string> dataBlockText(uint16_t dbNo, RG_DATA_TYPES width);

    bool saveAttr(std::ostream& out) const override;
    bool loadAttr(std::istream& in) override;

private:
    static std::optional<std::string> withWidthLetter(std::string text, RG_DATA_TYPES width);

    std::string symbol_;
};

} // namespace testinfo

/// A parameter or a local variable of the block itself.
class TILocVar final : public testinfo::ListedVariable {
public:
    void writeLocVar(OperandClass objClass, uint16_t listRef);

    TI_CLASSES isA() const override { return TI_CLASSES::LocalVariable; }
    bool isSame(const TITestVar& other) const override;

private:
    std::optional<testinfo::ListedEntry> findEntry(const TIAdmin& block) const override;
    bool saveAttr(std::ostream& out) const override;
    bool loadAttr(std::istream& in) override;
};

/// An output of a called function block.
class TISonPar final : public testinfo::ListedVariable {
public:
    void writeSonPar(OperandClass objClass, RG_BLOCK_KIND blockKind, uint16_t blockNo, uint16_t listRef);
    RG_BLOCK_KIND readBlkKind() const { return blockKind_; }
    uint16_t readBlkNo() const { return blockNo_; }

    TI_CLASSES isA() const override { return TI_CLASSES::CalledParameter; }
    bool isSame(const TITestVar& other) const override;

private:
    std::optional<testinfo::ListedEntry> findEntry(const TIAdmin& block) const override;
    bool saveAttr(std::ostream& out) const override;
    bool loadAttr(std::istream& in) override;

    RG_BLOCK_KIND blockKind_ = RG_BLOCK_KIND::None;
    uint16_t blockNo_ = 0;
};

/// A flag of the machine. It is a BOOL and has no offset.
class TIMFLVar final : public testinfo::NamedVariable {
public:
    void writeMFLVar(OperandClass objClass, std::string_view symbol, uint16_t flagNo);
    uint16_t readMFLNo() const { return flagNo_; }

    TI_CLASSES isA() const override { return TI_CLASSES::MachineFlag; }
    RG_DATA_TYPES readDataType(const TIAdmin* = nullptr) const override { return RG_DATA_TYPES::Bool; }
    BC_OFFSET readOffset(const TIAdmin* = nullptr) const override;
    bool isSame(const TITestVar& other) const override;

private:
    bool saveAttr(std::ostream& out) const override;
    bool loadAttr(std::istream& in) override;

    uint16_t flagNo_ = 0;
};
