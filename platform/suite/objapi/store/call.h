// The frame around each flat function that touches objects. Within it failures are exceptions, and each project is
// asked only once whether another process has saved.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace objapi {

/// Its text is a sentence for the user.
class Failure : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

/// A project whose file is damaged: it is neither read nor written again.
class DamagedProject : public Failure {
public:
    using Failure::Failure;
};

/// One stored object of a sound project file cannot be read; replacing it whole, as a compile replaces a block, mends
/// it.
class DamagedRecord : public Failure {
public:
    using Failure::Failure;
};

/// The home's list of projects cannot be read or written; the project that was to be entered may be sound.
class ProjectListFailure : public Failure {
public:
    using Failure::Failure;
};

/// A name that an object cannot take, with the status that says why.
class NameRefused : public Failure {
public:
    NameRefused(int32_t status, const std::string& text) : Failure(text), status(status) {}

    int32_t status;
};

/// Frames nest; only the outermost one starts a new call.
class CallFrame {
public:
    CallFrame() noexcept;
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;
    ~CallFrame();

    static uint64_t currentCall() noexcept;
    static void noteFailure(const char* text) noexcept;
};

/// The result of the body, or `failure` when it throws.
template <typename Result, typename Body>
Result call(Result failure, Body&& body) noexcept
{
    const CallFrame frame;
    try {
        return body();
    } catch (const std::exception& error) {
        CallFrame::noteFailure(error.what());
        return failure;
    }
}

/// 0 when the body runs to its end, else -1.
template <typename Body>
int32_t callForStatus(Body&& body) noexcept
{
    return call(-1, [&] {
        body();
        return 0;
    });
}

/// The handle that the body gives, or 0.
template <typename Body>
uint32_t callForHandle(Body&& body) noexcept
{
    return call(uint32_t{0}, body);
}

/// What an argument that must not be null points to.
template <typename T>
T& required(T* argument)
{
    if (!argument)
        throw Failure("an argument is missing");
    return *argument;
}

} // namespace objapi
