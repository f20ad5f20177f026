// No exception leaves a flat function of a suite library.
#pragma once

#include <exception>
#include <type_traits>

namespace suite {

/// The result of the body, or `failure` when it throws.
template <typename Body>
std::invoke_result_t<Body> guarded(std::invoke_result_t<Body> failure, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::exception&) {
        return failure;
    }
}

} // namespace suite
