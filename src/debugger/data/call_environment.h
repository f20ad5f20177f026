// What restricts monitoring, or a breakpoint, to certain calls of its block.
#pragma once

#include <array>
#include <cstdint>

/// Entry 0 is the block itself, the last entry its outermost caller.
struct CallPath {
    static constexpr int32_t kMaxLength = 4;

    int32_t length = 0;                        ///< 0 for no path
    std::array<int32_t, kMaxLength> types{};   ///< project object types
    std::array<int32_t, kMaxLength> numbers{}; ///< block numbers

    bool operator==(const CallPath&) const = default;
};

/// The data blocks that must be open when the block is entered; 0 for any.
struct TriggerCondition {
    int32_t globalDb = 0;
    int32_t instanceDb = 0;

    bool operator==(const TriggerCondition&) const = default;
};

/// A path and a condition that keep their values while they are switched off.
struct CallEnvironment {
    bool isPathUsed = false;
    CallPath path;
    bool isConditionUsed = false;
    TriggerCondition condition;

    CallPath effectivePath() const { return isPathUsed ? path : CallPath{}; }
    TriggerCondition effectiveCondition() const { return isConditionUsed ? condition : TriggerCondition{}; }

    bool operator==(const CallEnvironment&) const = default;
};
