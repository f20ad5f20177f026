// Test variables at an absolute address, which is either fixed (MW10, DB5.DW2) or computed (MW[i], DB5.DW[i]).
#pragma once

#include "testinfo/test_variable.h"

/// The language for makeSymbol that gives E and A; any other gives I and Q.
inline constexpr uint8_t kGermanMnemonics = 1;

/// The widths that makeSymbol knows are Bool, Byte, Word and DWord.
using AccessWidth = RG_DATA_TYPES;

class TIGlobVar : public testinfo::NamedVariable {
public:
    /// The address counts bits for a BOOL and bytes for all other types; readOffset always gives bits.
    void writeGlobVar(OperandClass objClass, std::string_view symbol, RG_DATA_TYPES dataType, uint32_t address);

    /// Makes the text of the address the symbol. A failure keeps the old symbol.
    virtual void makeSymbol(uint8_t language, AccessWidth width) = 0;

    RG_DATA_TYPES readDataType(const TIAdmin* = nullptr) const override { return dataType_; }
    BC_OFFSET readOffset(const TIAdmin* = nullptr) const override { return offset_; }
    bool isEqual(const TITestVar& other) const override;

protected:
    bool saveAttr(std::ostream& out) const override;
    bool loadAttr(std::istream& in) override;

private:
    RG_DATA_TYPES dataType_ = RG_DATA_TYPES::Void;
    BC_OFFSET offset_ = 0;
};

class TIGlobArea final : public TIGlobVar {
public:
    TI_CLASSES isA() const override { return TI_CLASSES::GlobalArea; }
    bool isSame(const TITestVar& other) const override { return isA() == other.isA() && isEqual(other); }
    void makeSymbol(uint8_t language, AccessWidth width) override;
};

class TIGlobDB final : public TIGlobVar {
public:
    void writeGlobDB(OperandClass objClass, std::string_view symbol, RG_DATA_TYPES dataType, uint32_t address,
                     uint16_t dbNo);
    uint16_t readDBNo() const { return dbNo_; }

    TI_CLASSES isA() const override { return TI_CLASSES::GlobalDataBlock; }
    void makeSymbol(uint8_t language, AccessWidth width) override;
    bool isSame(const TITestVar& other) const override;

private:
    bool saveAttr(std::ostream& out) const override;
    bool loadAttr(std::istream& in) override;

    uint16_t dbNo_ = 0;
};

class TIIndicVar : public testinfo::NamedVariable {
public:
    /// The size is the data type of one access.
    void writeIndicVar(OperandClass objClass, std::string_view symbol, uint16_t typeKey, AccessWidth size);
    uint16_t readTypeRef() const { return typeKey_; }
    AccessWidth readSize() const { return size_; }

    /// Makes the text of the area and the width the symbol. A failure keeps the old symbol.
    virtual void makeSymbol(uint8_t language, AccessWidth width) = 0;

    RG_DATA_TYPES readDataType(const TIAdmin* block) const override;
    BC_OFFSET readOffset(const TIAdmin* = nullptr) const override { return 0; }
    bool isEqual(const TITestVar& other) const override;

protected:
    bool saveAttr(std::ostream& out) const override;
    bool loadAttr(std::istream& in) override;

private:
    RG_DATA_TYPES elementType(const TIAdmin*) const override { return size_; }

    uint16_t typeKey_ = 0;
    AccessWidth size_ = AccessWidth::Void;
};

class TIIndicArea final : public TIIndicVar {
public:
    TI_CLASSES isA() const override { return TI_CLASSES::IndirectArea; }
    bool isSame(const TITestVar& other) const override { return isA() == other.isA() && isEqual(other); }
    void makeSymbol(uint8_t language, AccessWidth width) override;
};

class TIIndicDB final : public TIIndicVar {
public:
    void writeIndicDB(OperandClass objClass, std::string_view symbol, uint16_t typeKey, AccessWidth size,
                      uint16_t dbNo);
    uint16_t readDBNo() const { return dbNo_; }

    TI_CLASSES isA() const override { return TI_CLASSES::IndirectDataBlock; }
    void makeSymbol(uint8_t language, AccessWidth width) override;
    bool isSame(const TITestVar& other) const override;

private:
    bool saveAttr(std::ostream& out) const override;
    bool loadAttr(std::istream& in) override;

    uint16_t dbNo_ = 0;
};
