// Turns the operations on STRING, DATE_AND_TIME and JVTIME values into calls of the standard library.
#pragma once

#include "base/rg_string.h"
#include "optimizer/dictionary.h"
#include "optimizer/editing/cursor.h"
#include "optimizer/lowering/library_functions.h"
#include "optimizer/options.h"

#include <optional>
#include <string>
#include <vector>

/// A parameter of a library function.
class ROImplFCPar {
public:
    ROImplFCPar(const RGString& name, RG_DATA_TYPES dataType) : name_(name), dataType_(dataType) {}

    const RGString& getName() const { return name_; }
    RG_DATA_TYPES getDataType() const { return dataType_; }
    bool operator==(const ROImplFCPar&) const = default;

private:
    RGString name_;
    RG_DATA_TYPES dataType_;
};

/// A library function, and the block that the project has for it.
class ROInstrConvVal {
public:
    enum class VALID_TYPE { Unresolved = 0, Valid = 1, Missing = 2 };

    explicit ROInstrConvVal(const optimizer::LibraryFunction& function);

    const RGString& getFCName() const { return name_; }
    RG_BLOCK_KIND getFCKind() const { return kind_; }
    uint16_t getFCNo() const { return number_; }
    void setFCKind(RG_BLOCK_KIND kind) { kind_ = kind; }
    void setFCNo(uint16_t number) { number_ = number; }

    /// The inputs in order, then the result.
    const std::vector<ROImplFCPar>& getToParams() const { return parameters_; }
    uint16_t getInSize() const { return static_cast<uint16_t>(parameters_.size() - getOutSize()); }
    uint16_t getOutSize() const { return 1; }

    VALID_TYPE getValid() const { return valid_; }
    void setValid(VALID_TYPE valid = VALID_TYPE::Valid) { valid_ = valid; }

private:
    VALID_TYPE valid_ = VALID_TYPE::Unresolved;
    RGString name_;
    RG_BLOCK_KIND kind_ = RG_BLOCK_KIND::FC;
    uint16_t number_;
    std::vector<ROImplFCPar> parameters_;
};

using ROInstrConvAssoc = RGIAssociation<ROInstrConvKey, ROInstrConvVal>;

class ROInstrConvDict : public optimizer::Dictionary<ROInstrConvKey, ROInstrConvVal> {
public:
    ROInstrConvDict();
};

/// NoSymbol and NotAFunction are logged when they arise.
enum class ROInstrConverterErrors { None = 0, NoMemory = 1, BadBlockKind = 2, NoSymbol = 4, NotAFunction = 5 };

class ROInstrConverter : public RGErrorState<ROInstrConverter, ROInstrConverterErrors> {
public:
    using DBG_OPT = DBG_OPT_TYPE;

    ROInstrConverter(DBG_OPT debug, BCode* code);

    /// Each function that the project lacks is logged once and never called; `name` receives the last of them.
    void convInstrs(std::string& name);

    /// Looks the name up in the symbol table of the optimizer's phase of the block store.
    static ERRORS nameToNo(const RGString& name, uint16_t& number, RG_BLOCK_KIND& kind);

private:
    using Cursor = optimizer::Cursor;

    /// False, with NoMemory, when memory was short for the dictionary.
    bool makeFunctions();
    void resolve(ROInstrConvVal& function, const Cursor& user, std::string& name);
    void registerInterface(const ROInstrConvVal& function);
    void replaceByCall(Cursor& at, const ROInstrConvVal& function);

    // Each inserts behind `at` and leaves it on the last new instruction.
    void createCall(Cursor& at, const ROInstrConvVal& function);
    void createPari(Cursor& at, const ROInstrConvVal& function, uint16_t parNo, BCInstructionOp& actual,
                    uint16_t testOperand);
    void createParo(Cursor& at, const ROInstrConvVal& function, BCInstructionOp& actual, uint16_t testOperand);
    uint16_t keepShown(BCInstructionOp& actual, uint16_t testOperand) const;

    DBG_OPT debug_;
    BCode& code_;
    /// Made for the first instruction that calls one: most blocks have none.
    std::optional<ROInstrConvDict> functions_;
    RGTypeRef stringType_;
};
