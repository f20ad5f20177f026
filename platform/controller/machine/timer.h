// One timer. It keeps the moment at which it elapses, so time passes without any work.
#pragma once

#include "controller/code/operation.h"

#include <cstdint>

namespace controller {

/// Milliseconds of the controller's own time.
using Moment = uint64_t;

class Timer {
public:
    /// Any of the five starts.
    void drive(Operation start, bool rlo, uint16_t timeWord, Moment now);
    void reset();

    bool output(Moment now) const { return now < end_ ? outputBefore_ : outputAfter_; }
    /// In units of the time base, rounded up.
    uint16_t remaining(Moment now) const;
    uint16_t remainingTimeWord(Moment now) const;

private:
    void run(uint16_t timeWord, Moment now, bool outputBefore, bool outputAfter);
    void hold(bool output);

    Moment end_ = 0;
    uint16_t base_ = 0; ///< as in a time word
    bool outputBefore_ = false;
    bool outputAfter_ = false;
    bool lastRlo_ = false;
};

} // namespace controller
