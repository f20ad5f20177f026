// The five ways to run a timer.
#include "controller/machine/timer.h"

#include "controller/code/bcd.h"

#include <algorithm>

namespace controller {

// A timer is an end moment with one output before it and one after. On an edge of the RLO, drive
// picks both outputs and run sets the end from the time word. hold sets the end to 0, which no
// moment precedes, so the output stays constant.
void Timer::drive(Operation start, bool rlo, uint16_t timeWord, Moment now)
{
    const bool rises = rlo && !lastRlo_;
    const bool falls = !rlo && lastRlo_;
    lastRlo_ = rlo;

    if (start == Operation::StartOffDelay) {
        if (rlo)
            hold(true);
        else if (falls)
            run(timeWord, now, output(now), false);
        return;
    }

    const bool isPulse = start == Operation::StartPulse || start == Operation::StartExtendedPulse;
    const bool needsRlo = start == Operation::StartPulse || start == Operation::StartOnDelay;
    // A retriggered stored on-delay keeps an output that is already on while the time runs again.
    const bool keepsOutput = start == Operation::StartStoredOnDelay && output(now);
    if (rises)
        run(timeWord, now, isPulse || keepsOutput, !isPulse);
    else if (!rlo && needsRlo)
        hold(false);
}

void Timer::reset()
{
    hold(false);
    base_ = 0;
}

uint16_t Timer::remaining(Moment now) const
{
    const uint32_t unit = timeBaseMilliseconds(base_);
    // Rounds up, so a running timer never shows 0: with a unit of 100 and 250 ms left, (250 + 99)
    // / 100 gives 3.
    return now < end_ ? static_cast<uint16_t>((end_ - now + unit - 1) / unit) : 0;
}

uint16_t Timer::remainingTimeWord(Moment now) const
{
    return static_cast<uint16_t>(base_ | toBcd(std::min(remaining(now), kLargestCount)));
}

void Timer::run(uint16_t timeWord, Moment now, bool outputBefore, bool outputAfter)
{
    end_ = now + timeWordMilliseconds(timeWord);
    base_ = timeWord & kTimeBaseMask;
    outputBefore_ = outputBefore;
    outputAfter_ = outputAfter;
}

void Timer::hold(bool output)
{
    end_ = 0;
    outputAfter_ = output;
}

} // namespace controller
