// The result of logic operation (RLO) and the bits that go with it.
#pragma once

#include "controller/machine/fault.h"

#include <cstdint>

namespace controller {

/// The RLOs that wait for a closing bracket. Each call has its own.
class Nesting {
public:
    void push(bool value)
    {
        if (depth_ == kMaxDepth)
            trap(FaultCause::Nesting);
        ++depth_;
        bits_ = static_cast<uint8_t>(bits_ << 1 | uint8_t{value});
    }

    bool pop()
    {
        if (depth_ == 0)
            trap(FaultCause::Nesting);
        --depth_;
        const bool value = (bits_ & 1) != 0;
        bits_ >>= 1;
        return value;
    }

private:
    static constexpr uint8_t kMaxDepth = 8;

    uint8_t bits_ = 0;
    uint8_t depth_ = 0;
};

struct BitLogic {
    bool rlo = false;
    bool isOpen = false;       ///< if not, the next operand begins a new logic string
    bool earlierGroup = false; ///< an AND group before the last `O` was true
    bool status = false;       ///< the operand last read, or else the RLO; only an observer looks at it
    bool binaryResult = false;
    Nesting nesting;

    void combineAnd(bool bit, bool negated)
    {
        rlo = ((!isOpen || rlo) && bit != negated) || earlierGroup;
        isOpen = true;
        status = bit;
    }

    void combineOr(bool bit, bool negated)
    {
        begin((isOpen && rlo) || bit != negated);
        status = bit;
    }

    void combineXor(bool bit, bool negated)
    {
        begin((isOpen && rlo) != (bit != negated));
        status = bit;
    }

    void endGroup()
    {
        earlierGroup = status = rlo;
        isOpen = false;
    }

    void openBracket()
    {
        nesting.push(isOpen && rlo);
        take();
    }

    void closeBracket() { begin(nesting.pop() || rlo); }

    /// A string that holds only `value`.
    void begin(bool value)
    {
        rlo = status = value;
        isOpen = true;
        earlierGroup = false;
    }

    /// The RLO for an instruction that ends the string.
    bool take()
    {
        close();
        return status = rlo;
    }

    void set(bool value)
    {
        rlo = value;
        take();
    }

    void invert() { status = rlo = !rlo; }
    void save() { binaryResult = status = rlo; }
    void close() { isOpen = earlierGroup = false; }
};

} // namespace controller
