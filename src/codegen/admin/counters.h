// The numbers of the labels and temporaries that the code generator makes for itself.
#pragma once

#include "codegen/error_log.h"

namespace codegen {

template <uint16_t First, Message Exhausted, CGError::classes Origin>
class Counter {
public:
    static constexpr uint16_t kFirst = First;

    uint16_t next()
    {
        if (next_ == UINT16_MAX)
            throw Refusal{CG::ERRORS::Internal, Exhausted,
                          Origin == CGError::classes::CGLabel ? "CGLabel" : "CGTmpNumber", Origin};
        return next_++;
    }

private:
    uint16_t next_ = First;
};

// The labels of the intermediate code lie below the first number.
using CGLabel = Counter<32767, Message::TooManyLabels, CGError::classes::CGLabel>;
using CGTmpNumber = Counter<1, Message::TooManyTemporaries, CGError::classes::CGTmpNumber>;

} // namespace codegen
