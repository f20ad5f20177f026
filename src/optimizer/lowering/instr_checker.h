// The last look at a block: a reference whose offset is known to lie below zero starts before its variable.
#pragma once

#include "optimizer/error_state.h"

#include <vector>

class BCode;

enum class ROInstrCheckerErrors { None = 0, NoMemory = 1, NegativeOffset = 2 };

class ROInstrChecker : public ROPositionedErrorState<ROInstrChecker, ROInstrCheckerErrors> {
public:
    explicit ROInstrChecker(BCode* code) : code_(code) {}

    /// Changes nothing; the outcome is the error state, and the place of each reference found.
    void checkInstrs() const;

    /// Where the references with a negative offset stand, in the order of the instructions; invalid where the
    /// source gives no place.
    static const std::vector<RGTextPos>& negativeOffsets() { return negativeOffsets_; }
    static void resetError()
    {
        ROPositionedErrorState::resetError();
        negativeOffsets_.clear();
    }

private:
    BCode* code_;
    static inline std::vector<RGTextPos> negativeOffsets_;
};
