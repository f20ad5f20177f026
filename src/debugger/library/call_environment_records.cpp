/*
 * Turns a call path and a data block condition into member records, then returns an environment
 * pointing at those that restrict something.
 */
#include "debugger/library/call_environment_records.h"

#include <algorithm>

AlistCallEnvironment CallEnvironmentRecords::build(const CallPath& path, const TriggerCondition& condition,
                                                   uint16_t mode)
{
    path_.clear();
    const int32_t length = std::clamp(path.length, 0, CallPath::kMaxLength);
    // A length of 3 stores entries 2, 1, 0; a negative one, clamped to 0, stores none.
    for (int32_t entry = length - 1; entry >= 0; --entry)
        path_.push_back({static_cast<uint32_t>(path.types[entry]), static_cast<uint32_t>(path.numbers[entry])});
    // Filled after the loop, because growing the vector can move its storage and invalidate an
    // earlier pointer.
    pathRecord_ = {0, static_cast<uint8_t>(path_.size()), path_.data()};
    conditionRecord_ = {condition.globalDb > 0, condition.instanceDb > 0, static_cast<uint16_t>(condition.globalDb),
                        static_cast<uint16_t>(condition.instanceDb)};
    AlistCallEnvironment environment{mode};
    if (!path_.empty())
        environment.path = &pathRecord_;
    if (conditionRecord_.hasGlobal || conditionRecord_.hasInstance)
        environment.condition = &conditionRecord_;
    return environment;
}
