// Lowers the symbolic steps to an array element or a component into DINT arithmetic and one reference.
#pragma once

#include "base/error_state.h"
#include "optimizer/editing/cursor.h"
#include "optimizer/options.h"

#include <optional>
#include <unordered_map>
#include <vector>

class RGArrayDesc;

/// The number of a temporary that an address step has made.
class ROAddrKey {
public:
    explicit ROAddrKey(uint32_t tmpNo) : tmpNo_(tmpNo) {}

    bool operator==(const ROAddrKey&) const = default;
    uint16_t hashValue() const { return static_cast<uint16_t>(tmpNo_); }

    struct Hash {
        size_t operator()(const ROAddrKey& key) const { return key.tmpNo_; }
    };

private:
    uint32_t tmpNo_;
};

/// How far an address has been computed.
class ROAddrValue {
public:
    ROAddrValue(optimizer::OwnedOp base, optimizer::OwnedOp offset) : base_(std::move(base)), offset_(std::move(offset))
    {
    }

    /// The variable at which the address starts.
    const BCInstructionOp& getBaseOpd() const { return *base_; }

    /// In bits; but between two subscripts of one array, a linear index.
    const BCInstructionOp& getOffsetOpd() const { return *offset_; }
    optimizer::OwnedOp setOffsetOpd(optimizer::OwnedOp offset) { return std::exchange(offset_, std::move(offset)); }

    /// Where the array that is being indexed starts, in bits. Null when it starts at the base.
    const BCInstructionOp* getPrevOffsetOpd() const { return prevOffset_.get(); }
    void setPrevOffsetOpd(optimizer::OwnedOp offset) { prevOffset_ = std::move(offset); }

    /// Whether the last step has selected a component.
    bool getStructFlag() const { return isComponent_; }
    void setStructFlag() { isComponent_ = true; }
    void resetStructFlag() { isComponent_ = false; }

private:
    optimizer::OwnedOp base_;
    optimizer::OwnedOp offset_;
    optimizer::OwnedOp prevOffset_;
    bool isComponent_ = false;
};

enum class ROAddrConverterErrors {
    None = 0,
    NoMemory = 1,
    NotFound = 2, ///< the operand of OK, or the address on which a step builds
    StrayPrologue = 3,
    BadBase = 4,
    InstanceInArray = 5,
    TemporariesExhausted = 6,
};

class ROAddrConverter : public RGErrorState<ROAddrConverter, ROAddrConverterErrors> {
public:
    using DBG_FLAG = DBG_OPT_TYPE;
    using RNG_CHK_FLAG = RNG_CHK_OPT_TYPE;

    /// The unit must have an operand for OK, the last of its dynamic data.
    ROAddrConverter(DBG_FLAG debug, RNG_CHK_FLAG rangeCheck, uint32_t* tmpCounter, BCode* code);

    /// Stops at the first error.
    void convNonElemAddr();

private:
    using Cursor = optimizer::Cursor;
    struct Subscript;

    // Each inserts behind `at` and leaves it on the last new instruction.
    void convertDIM(Cursor& at);
    void convertSEL(Cursor& at);
    BCTMP substNormalDIM(Cursor& at, const Subscript& subscript, const ROAddrValue& address);
    BCTMP substNotAlignedLastDIM(Cursor& at, const Subscript& subscript, const ROAddrValue& address);
    BCTMP substAlignedLastDIM(Cursor& at, const Subscript& subscript, const ROAddrValue& address);
    BCTMP linearIndex(Cursor& at, const Subscript& subscript, const ROAddrValue& address);
    BCTMP loadIndex(Cursor& at, const Subscript& subscript);
    void checkBound(Cursor& at, INSTR_CODE comparison, const BCTMP& index, int32_t bound);
    BCTMP addPrevOffset(Cursor& at, const BCTMP& offset, const ROAddrValue& address);
    BCTMP emit(Cursor& at, INSTR_CODE code, const BCInstructionOp& q1, const BCInstructionOp* q2,
               RG_DATA_TYPES type = RG_DATA_TYPES::DInt);

    void createREFInstr(const Cursor& user, const BCInstructionOp* operand);
    void scaleToBits(const Cursor& user, const BCTMP& subArray, ROAddrValue& address);
    std::optional<ROAddrValue> takeBase(const BCInstructionOp* base);
    std::optional<ROAddrValue> takeEntry(const BCTMP& temporary);
    const RGArrayDesc* arrayOf(const BCInstructionOp& operand);
    const BCInstructionOp* constant(int64_t value);

    DBG_FLAG debug_;
    RNG_CHK_FLAG rangeCheck_;
    uint32_t& tmpCounter_;
    BCode& code_;
    std::optional<BCOPD> statusFlag_;
    std::unordered_map<ROAddrKey, ROAddrValue, ROAddrKey::Hash> addresses_;
    /// Each step gets constants of its own; the instructions hold copies of them.
    std::vector<optimizer::OwnedOp> constants_;
};
