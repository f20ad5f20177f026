// The last look at a block: a reference whose offset has folded to a negative constant lies before its variable.
#pragma once

#include "base/error_state.h"

class BCode;

enum class ROInstrCheckerErrors { None = 0, NoMemory = 1, NegativeOffset = 2 };

class ROInstrChecker : public RGErrorState<ROInstrChecker, ROInstrCheckerErrors> {
public:
    explicit ROInstrChecker(const BCode* code) : code_(code) {}

    /// Changes nothing; the outcome is the error state.
    void checkInstrs() const;

private:
    const BCode* code_;
};
