// Test operands: the occurrences in the source whose values the test view can show.
//
// An operand names its variable by an index into the variable array, and other operands by indices into the operand
// table. The str index leads along an access path, from a structure or array to its component. The array index of an
// array leads to its first subscript, and that of a subscript to the next. Both chains end with kNoTestIndex.
#pragma once

#include "base/error_state.h"
#include "icode/containers/array.h"
#include "testinfo/codes.h"

enum class CompInfoError : uint8_t { None = 0, WriteFailed = 1, EndOfData = 2 };

/// Names a component by the key of its structure's type and its number.
class TICompInfo : public RGErrorState<TICompInfo, CompInfoError> {
public:
    TICompInfo() = default;
    TICompInfo(uint16_t typeKey, uint8_t compNo) : typeKey_(typeKey), compNo_(compNo) {}

    TI_CLASSES isA() const { return TI_CLASSES::ComponentInfo; }

    void writeCompInfo(uint16_t typeKey, uint8_t compNo) { *this = {typeKey, compNo}; }
    uint16_t readTypeDescr() const { return typeKey_; }
    uint8_t readCompNo() const { return compNo_; }

    void saveIntoFile(std::ostream& out) const;
    /// Reads into this object and returns it, or null.
    TICompInfo* loadFromFile(std::istream& in);

private:
    uint16_t typeKey_ = 0;
    uint8_t compNo_ = 0;
};

enum class TestOperandError : uint8_t {
    None = 0,
    WriteFailed = 1,
    EndOfData = 2,
    UnknownTag = 3,
    NoMemory = 4, // of the operand, or of its component information
    BadVisibility = 5,
    NoAList = 6,
    NoVarIndex = 7,
    NoLink = 8,
    NoCompInfo = 10,
};

/// Each class of operand has only some of the fields. One that it does not have reads as 0, kNoTestIndex or null,
/// cannot be written, and sets the error state; the constructors clear that state.
class TITestOpd : public RGErrorState<TITestOpd, TestOperandError> {
public:
    using CompInfoPointer = std::shared_ptr<TICompInfo>;

    virtual ~TITestOpd() = default;

    TI_CLASSES isA() const { return class_; }

    /// Line 0 is no position.
    void writeGeoInfo(int32_t line, uint8_t column);
    int32_t readLine() const { return line_; }
    uint8_t readColumn() const { return column_; }

    void setIdentKind(RG_IDENT_KIND kind) { identKind_ = kind; }
    RG_IDENT_KIND getIdentKind() const { return identKind_; }
    void writeUse(TOP_USES use) { use_ = use; }
    TOP_USES readUse() const { return use_; }
    void writeVisible(VISIBLES visible);
    VISIBLES readVisible() const { return visible_; }

    /// The index of the item in the statement list that reads or writes the operand; 0 when it has no code.
    void writeAList(uint16_t index);
    uint16_t readAList() const;

    int32_t readVarIndex() const;
    void writeArrIndex(int32_t index);
    int32_t readArrIndex() const;
    void writeStrIndex(int32_t index);
    int32_t readStrIndex() const;

    /// It is streamed only for the use Component.
    TICompInfo* readCompInfo() const;

    /// Compares position, use and visibility.
    bool isEqual(const TITestOpd& other) const;
    /// Also compares the class and its fields; the component information by identity.
    bool operator==(const TITestOpd& other) const;

    /// The form depends on TIAdmin::getVersion().
    void saveIntoFile(std::ostream& out) const;
    static std::unique_ptr<TITestOpd> loadFromFile(std::istream& in);

protected:
    explicit TITestOpd(TI_CLASSES operandClass);

    /// The copy of a component gets a component information of its own.
    TITestOpd(const TITestOpd& other) { *this = other; }
    TITestOpd& operator=(const TITestOpd& other);

    struct Fields {
        int32_t value = 0;
        uint16_t aList = 0;
        int32_t varIndex = kNoTestIndex;
        int32_t arrIndex = kNoTestIndex;
        int32_t strIndex = kNoTestIndex;
        CompInfoPointer compInfo;

        bool operator==(const Fields&) const = default;
    };

    /// Stores all but the index into the statement list.
    void write(uint16_t line, uint8_t column, TOP_USES use, VISIBLES visible, Fields fields);
    const Fields& fields() const { return fields_; }

private:
    static bool require(bool holds, TestOperandError otherwise);

    bool saveAttr(std::ostream& out) const;
    bool loadAttr(std::istream& in);
    bool saveFields(std::ostream& out) const;
    bool loadFields(std::istream& in);

    TI_CLASSES class_{};
    int32_t line_ = 0;
    uint8_t column_ = 0;
    RG_IDENT_KIND identKind_ = RG_IDENT_KIND::Other;
    TOP_USES use_ = TOP_USES::Variable;
    VISIBLES visible_ = VISIBLES::Visible;
    Fields fields_;
};

class TIVarOpd final : public TITestOpd {
public:
    TIVarOpd() : TITestOpd(TI_CLASSES::VariableOperand) {}

    void writeVarOpd(uint16_t line, uint8_t column, TOP_USES use, VISIBLES visible, int32_t varIndex,
                     CompInfoPointer compInfo);
};

class TIArrOpd final : public TITestOpd {
public:
    TIArrOpd() : TITestOpd(TI_CLASSES::ArrayOperand) {}

    void writeArrOpd(uint16_t line, uint8_t column, TOP_USES use, VISIBLES visible, int32_t varIndex, int32_t arrIndex,
                     int32_t strIndex, CompInfoPointer compInfo);
};

/// A constant subscript.
class TICstOpd final : public TITestOpd {
public:
    TICstOpd() : TITestOpd(TI_CLASSES::ConstantOperand) {}

    void writeCstOpd(uint16_t line, uint8_t column, TOP_USES use, VISIBLES visible, int32_t value, int32_t arrIndex);
    int32_t readValue() const { return fields().value; }
};

/// A computed subscript.
class TITmpOpd final : public TITestOpd {
public:
    TITmpOpd() : TITestOpd(TI_CLASSES::TemporaryOperand) {}

    void writeTmpOpd(uint16_t line, uint8_t column, TOP_USES use, VISIBLES visible, int32_t arrIndex);
};

/// A structure on an access path.
class TIStrOpd final : public TITestOpd {
public:
    TIStrOpd() : TITestOpd(TI_CLASSES::StructOperand) {}

    void writeStrOpd(uint16_t line, uint8_t column, TOP_USES use, VISIBLES visible, int32_t varIndex, int32_t strIndex,
                     CompInfoPointer compInfo);
};

using TestOperands = RGIArrayAsVector<TITestOpd>;

/// True when every access path and every subscript chain of the table ends. The links are read from a stored block,
/// and a damaged one can lead a chain back to an entry that it has passed; walking such a chain never ends.
bool areChainsFinite(const TestOperands& operands);
