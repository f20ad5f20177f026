// What the passes share for reporting: an error state with a source position, and the guard against exhausted memory.
#pragma once

#include "base/error_state.h"
#include "base/no_heap.h"
#include "base/text_pos.h"

#include <new>

template <typename Owner, typename Errors>
class ROPositionedErrorState : public RGErrorState<Owner, Errors> {
    using Base = RGErrorState<Owner, Errors>;

public:
    /// Where the error arose; not valid when no position is known.
    static inline RGTextPos lineColmun;

    using Base::getError;

    static Errors getError(RGTextPos& position)
    {
        position = lineColmun;
        return getError();
    }

    static void resetError()
    {
        Base::resetError();
        lineColmun = {};
    }

protected:
    using Base::setError;

    static void setError(Errors value, const RGTextPos& position)
    {
        setError(value);
        lineColmun = position;
    }
};

namespace optimizer {

/// Runs a pass. When memory or one of the unit's tables is exhausted, the pass ends with a default result and
/// `setError` receives its class's `NoMemory`.
template <typename Errors, typename Pass>
auto guarded(void (*setError)(Errors), Pass pass) -> decltype(pass())
{
    return onNoMemory(pass, [setError] { setError(Errors::NoMemory); });
}

} // namespace optimizer
