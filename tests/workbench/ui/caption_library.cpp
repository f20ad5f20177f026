// A caption library that paints nothing and writes down each call, one line a call, for the test that loaded it.
// Built without KXaCaptionSetOnlineColors it lacks one of the three functions that a painter requires.
#include "host/message_port.h"
#include "host/system_string.h"

#include <fmt/format.h>

#include <map>
#include <string>

namespace {

std::string& calls()
{
    static std::string written;
    return written;
}

/// The window that each handle paints.
std::map<uint32_t, uint32_t>& windows()
{
    static std::map<uint32_t, uint32_t> installed;
    return installed;
}

const char* aliveOrGone(uint32_t window)
{
    return host::isAlive(window) ? "alive" : "gone";
}

} // namespace

extern "C" {

uint32_t KXaCaptionInstall(uint32_t window, uint32_t second, uint32_t third, BSTR* caption, int32_t first, int32_t last)
{
    constexpr uint32_t kFirstHandle = 100;
    const uint32_t handle = kFirstHandle + static_cast<uint32_t>(windows().size());
    windows()[handle] = window;
    calls() += fmt::format("install {} {} {} '{}' {} {} {}\n", window, second, third,
                           caption ? host::bytesOf(*caption) : "(none)", first, last, aliveOrGone(window));
    return handle;
}

uint32_t KXaCaptionDestroy(uint32_t handle)
{
    const auto installed = windows().find(handle);
    const uint32_t window = installed == windows().end() ? 0 : installed->second;
    calls() += fmt::format("destroy {} of {} {}\n", handle, window, aliveOrGone(window));
    return 0;
}

#ifndef WITHOUT_ONLINE_COLOURS
uint32_t KXaCaptionSetOnlineColors(uint32_t handle, int32_t first, int32_t second)
{
    calls() += fmt::format("online colours {} {} {}\n", handle, first, second);
    return 0;
}
#endif

/// What was called so far.
const char* captionLibraryCalls()
{
    return calls().c_str();
}

} // extern "C"
