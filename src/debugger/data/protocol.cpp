// The two process-wide slots through which the workbench hands things to the debugger.
#include "debugger/data/protocol.h"

#include <utility>

namespace {

std::optional<DBG_LOAD_REQUEST> loadRequest;
DebuggerHost* currentHost = nullptr;

} // namespace

LoadRequestSlot::LoadRequestSlot(const DBG_LOAD_REQUEST& request) : previous_(std::exchange(loadRequest, request)) {}

LoadRequestSlot::~LoadRequestSlot()
{
    loadRequest = previous_;
}

const std::optional<DBG_LOAD_REQUEST>& LoadRequestSlot::content()
{
    return loadRequest;
}

void DebuggerHost::setCurrent(DebuggerHost* host)
{
    currentHost = host;
}

DebuggerHost* DebuggerHost::current()
{
    return currentHost;
}
