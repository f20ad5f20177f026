/*
 * Counts nested frames to tell when a new outermost call starts, and keeps the text of the last
 * failure in one process-wide string, which stays until the next failure replaces it or it is
 * forgotten.
 */
#include "suite/objapi/store/call.h"

#include "suite/objapi/objapi.h"

namespace objapi {
namespace {

int depth = 0;
uint64_t callNumber = 0;

std::string& failureText()
{
    static auto& text = *new std::string;
    return text;
}

} // namespace

CallFrame::CallFrame() noexcept
{
    if (depth++ == 0)
        ++callNumber;
}

CallFrame::~CallFrame()
{
    --depth;
}

uint64_t CallFrame::currentCall() noexcept
{
    return callNumber;
}

void CallFrame::noteFailure(const char* text) noexcept
{
    try {
        failureText() = text;
    } catch (const std::bad_alloc&) {
        failureText().clear();
    }
}

const std::string& lastFailure()
{
    return failureText();
}

void forgetLastFailure()
{
    failureText().clear();
}

} // namespace objapi
