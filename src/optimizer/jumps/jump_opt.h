// Cleans up the control flow: conditions that have become constants, and labels that only lead on to another.
#pragma once

#include "optimizer/editing/cursor.h"
#include "optimizer/error_state.h"

#include <unordered_map>

/// The jumps to one label are to go to another.
class ROJump {
public:
    ROJump(uint16_t oldNo, uint16_t newNo) : oldNo_(oldNo), newNo_(newNo) {}

    uint16_t readOldNo() const { return oldNo_; }
    uint16_t readNewNo() const { return newNo_; }
    bool operator==(const ROJump& other) const { return oldNo_ == other.oldNo_; }

private:
    uint16_t oldNo_;
    uint16_t newNo_;
};

/// A label that may have lost its last jump.
class ROLabel {
public:
    enum class USED_FLAG : uint8_t { Used = 0, Unused = 1 };

    ROLabel(uint16_t number, USED_FLAG used) : number_(number), used_(used) {}

    uint16_t readNo() const { return number_; }
    USED_FLAG readUsed() const { return used_; }
    bool operator==(const ROLabel& other) const { return number_ == other.number_; }

private:
    uint16_t number_;
    USED_FLAG used_;
};

enum class ROJumpOptErrors { None = 0, NoMemory = 1, Cycle = 2 };

/// Each pass tells whether it has changed the list. Test instructions are never removed.
class ROJumpOpt : public ROPositionedErrorState<ROJumpOpt, ROJumpOptErrors> {
public:
    explicit ROJumpOpt(BCode* code) : code_(*code) {}

    /// Drops the jumps that are never taken; their labels become candidates.
    bool elimCondJumps();
    /// Makes the jumps that are always taken unconditional.
    bool substCondJumps();
    /// Makes the labels of the source candidates.
    bool chkSrcDLBs();
    /// Deletes the candidates that no jump refers to, and forgets all candidates.
    bool removeDLBs();

    /// Removes the labels that are followed by a jump, and notes where their jumps are to go.
    bool elimMulJumps();
    /// The same for the labels that are followed by a label.
    bool elimMulDLBs();
    /// Redirects the jumps as noted, and forgets the notes. A cycle is an error at the position of its first jump.
    bool adjustJumps();

    /// Unreachable code is kept: the test information refers to its statements.
    bool elimDeadCode() { return false; }

protected:
    uint16_t calcFinalJumpDest(uint16_t label);

private:
    template <typename Step>
    bool applyToAll(Step step);
    void addCandidate(uint16_t label);
    bool forwardLabelsBefore(INSTR_CODE code);
    /// Where the source makes a jump into the cycle of redirections that the label leads to.
    RGTextPos positionOfCycle(uint16_t label) const;

    std::unordered_map<uint16_t, ROLabel> candidates_;
    std::unordered_map<uint16_t, ROJump> redirections_;
    BCode& code_;
};
