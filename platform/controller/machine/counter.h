// One counter. Each input acts when its RLO rises.
#pragma once

#include "controller/code/bcd.h"

#include <algorithm>
#include <utility>

namespace controller {

// Counts between 0 and kLargestCount on rising RLOs, with a separate remembered RLO for up, down
// and set.
class Counter {
public:
    void countUp(bool rlo)
    {
        // The edge is tested first, because rises also stores the RLO. A rise at the largest count
        // is thus used up and does not count later.
        if (rises(lastUp_, rlo) && value_ < kLargestCount)
            ++value_;
    }

    void countDown(bool rlo)
    {
        if (rises(lastDown_, rlo) && value_ > 0)
            --value_;
    }

    void set(bool rlo, uint16_t bcd)
    {
        if (rises(lastSet_, rlo))
            value_ = std::min<uint16_t>(fromBcd(bcd, kWordDigits), kLargestCount);
    }

    void reset() { value_ = 0; }
    uint16_t value() const { return value_; }
    uint16_t bcdValue() const { return toBcd(value_); }

private:
    static bool rises(bool& last, bool rlo) { return !std::exchange(last, rlo) && rlo; }

    uint16_t value_ = 0;
    bool lastUp_ = false;
    bool lastDown_ = false;
    bool lastSet_ = false;
};

} // namespace controller
