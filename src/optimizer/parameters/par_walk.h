// The parameter converter's walk over a unit. It stands on one parameter instruction at a time.
#pragma once

#include "optimizer/editing/cursor.h"
#include "optimizer/parameters/par_converter.h"

class ROParConverter::Walk {
public:
    explicit Walk(const ROParConverter& converter);

    /// True when an in-out of a function block got its copy back.
    bool run();

private:
    using Cursor = optimizer::Cursor;

    /// An actual as the dictionaries tell them apart.
    struct Actual {
        InstructionOpKind kind;
        OperandClass operandClass;
    };

    // The decisions, in par_conversion.cpp. False stops the walk.

    bool convertFunctionParameter();
    bool convertFunctionBlockInput();
    bool convertInput(const ROFCParVal& rule);
    bool convertOutput(const ROFCParVal& rule);
    void passTemporary();
    void passByCopy();
    bool passByReference(RG_DATA_TYPES referenceType);
    void passCopyByReference(RG_DATA_TYPES referenceType);
    bool chkForTmpCopy(uint32_t tmpNo);
    bool chkFCTmpRefTransfer(uint32_t tmpNo);
    static Actual baseActualAt(const Cursor& reference);
    static void reportIllegal(RGTextPos position);
    void reportIllegalHere() const;
    static bool inconsistent();

    // The edits, in par_insertions.cpp. A new temporary is given back as its last use.

    BCTMP addCopyIn();
    void addExistCopyOut(const BCTMP& from, const BCInstructionOp& to);
    void addNewCopyOut();
    bool addPARS();
    BCTMP addRef(RG_DATA_TYPES referenceType, const BCInstructionOp& target);
    void addTMPG(const BCTMP& temporary);
    void addTMPT(const BCTMP& temporary);
    /// The temporary lives on behind the parameter.
    void substPARI(const BCTMP& temporary);
    void substPARO(const BCTMP& temporary);
    void pass(const BCTMP& temporary);
    void moveToLArea(const BCTMP& temporary);
    BCTMP newTemporary(RG_DATA_TYPES dataType, const RGTypeRef& type = {});
    RGTypeRef typeOfCopy(const BCInstructionOp& actual);
    INSTR_CODE moveCode() const;
    Cursor insertBeforeCall(std::unique_ptr<BCInstruction> instruction);
    Cursor insertAfterParameters(std::unique_ptr<BCInstruction> instruction);

    bool isOutput() const { return at_.is(INSTR_CODE::FcOutputParam); }
    BCInstructionOp& actual() const { return *optimizer::actualOf(*at_); }
    const BCInstructionOp& formal() const { return isOutput() ? *at_->getQ1Op() : *at_->getZOp(); }
    bool isInOut() const { return optimizer::classOf(&formal()) == OperandClass::CalledFcInOut; }

    const ROParConverter& converter_;
    BCode& code_;
    Cursor at_;
    /// Of the call to which the parameters at hand belong.
    std::optional<Cursor> call_;
    bool hasCopiedBack_ = false;
};
