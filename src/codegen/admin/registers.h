// What the machine's registers are known to hold at the end of the statement list.
//
// A register that holds a value of 8 or 16 bits has its low word exact; its high word may hold anything. The
// exception is DATE, which is computed in 32 bits and is therefore kept exact in all of them.
#pragma once

#include "codegen/operands/data_types.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace codegen {

struct CGTmpAddInfo;

enum class CGREGISTER : uint8_t { Rlo, Akku1, Akku2, Ar1, Db, Di, Ar2 };

// The registers that hold values, cheapest to reach first. AR2 holds a value only when one is copied into it from
// AKKU1 or exchanged with AR1; as the base of the instance it is known to hold nothing.
inline constexpr CGREGISTER kValueRegisters[] = {CGREGISTER::Rlo, CGREGISTER::Akku1, CGREGISTER::Akku2, CGREGISTER::Ar1,
                                                 CGREGISTER::Ar2};

// Whether the next bit-logic item combines with the RLO. Unknown behind a label or a call.
enum class LogicString : uint8_t { Closed, Open, Unknown };

// One thing that a register holds. Globals and parameters of functions have no such name and are never reused.
struct CGRegMem {
    enum class Kind : uint8_t {
        Temporary,
        Constant,    // in DB or DI: the block of that number
        Local,       // the variable at bit `value`
        Static,      // likewise in the own instance
        Slot,        // the pointer in slot `value`
        ViaSlot,     // what the parameter in slot `value` leads to: in DB or DI the block, elsewhere the area pointer
        ViaInstance, // likewise for the parameter at bit `value` of the own instance
        OwnInstance, // in DI: the block's own instance data block
    };

    Kind kind = Kind::Constant;
    Type type = Type::Void;
    uint32_t value = 0;
    CGTmpAddInfo* temporary = nullptr;

    // The register holds a temporary that has not been stored yet.
    bool getTransfer() const;
    bool operator==(const CGRegMem&) const = default;
};

inline constexpr CGRegMem kOwnInstance{CGRegMem::Kind::OwnInstance};

class CGRegAdmin {
public:
    const std::vector<CGRegMem>& contents(CGREGISTER reg) const { return contents_[static_cast<size_t>(reg)]; }
    bool holds(CGREGISTER reg, const CGRegMem& entry) const;
    std::optional<CGREGISTER> heldAnywhere(const CGRegMem& entry) const;
    // The first temporary that only registers hold, or null.
    CGTmpAddInfo* liveOperand(CGREGISTER reg) const;

    void add(CGREGISTER reg, const CGRegMem& entry);
    void exchange(CGREGISTER first, CGREGISTER second) { entries(first).swap(entries(second)); }
    void copy(CGREGISTER source, CGREGISTER target) { entries(target) = entries(source); }

    void forget(CGREGISTER reg) { entries(reg).clear(); }
    void removeEverywhere(const CGRegMem& entry);
    // Forgets the variables of that kind which share a bit with [begin, end).
    void forgetStale(CGRegMem::Kind kind, BC_OFFSET begin = 0, BC_OFFSET end = UINT32_MAX);
    void forgetNonTemporaries(CGREGISTER reg);
    void forgetAfterCall();
    void forgetAllAtLabel();

    // A free one, else the one used least recently, but never the one with the own instance.
    CGREGISTER chooseDataBlockRegister() const;

    // The maximum lengths of STRINGs in the local data that are known to be in place, by the bit address of the byte.
    // Not a register, but forgotten alike: at a label, at a call, and at any store that may reach the byte.
    bool knowsMaximumLength(BC_OFFSET at) const { return std::ranges::count(knownMaximums_, at) != 0; }
    void noteMaximumLength(BC_OFFSET at);
    void forgetMaximumLengths(BC_OFFSET begin = 0, BC_OFFSET end = UINT32_MAX);

    LogicString logicString = LogicString::Closed;
    CGREGISTER lastDataBlockRegister = CGREGISTER::Db;

private:
    std::vector<CGRegMem>& entries(CGREGISTER reg) { return contents_[static_cast<size_t>(reg)]; }

    std::array<std::vector<CGRegMem>, static_cast<size_t>(CGREGISTER::Ar2) + 1> contents_;
    std::vector<BC_OFFSET> knownMaximums_;
};

} // namespace codegen
