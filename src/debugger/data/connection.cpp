// A connection's blocks, breakpoints and windows, and the lookups in the list of connections.
#include "debugger/data/connection.h"

// Keeps a connection's breakpoints, break position and remembered windows consistent, and passes
// list-wide requests on to the connections. Deleting and forgetting both unlist a breakpoint and
// clear a break position that stands at it, but only deleting marks it. The remembered pointers
// are not owned, so they must be cleared before their targets go.
bool CMrvAs::DeleteBreakPoint(CMrvBrkPointInfo* breakpoint)
{
    // Another connection's break may stand at it; only the one that listed it lets go of its break position.
    if (!breakpoints_.RemoveValue(breakpoint))
        return false;
    if (breakPosition_ == breakpoint)
        breakPosition_ = nullptr;
    breakpoint->SetActive(TI_BRK_STATUS::Deleted);
    return true;
}

bool CMrvAs::forgetBreakPoint(CMrvBrkPointInfo* breakpoint)
{
    // Done before the list is searched, so the position is cleared even when this connection never
    // listed the breakpoint.
    if (breakPosition_ == breakpoint)
        breakPosition_ = nullptr;
    return breakpoints_.RemoveValue(breakpoint);
}

void CMrvAs::SetCurrentBrkPos(CMrvBrkPointInfo* breakpoint)
{
    breakPosition_ = breakpoint;
    const CBlkInfo* block = breakpoint ? breakpoint->GetBlockInfo() : nullptr;
    // Without a breakpoint or a block the window becomes null too, so no window of an earlier
    // break remains.
    breakWindow_ = block ? block->GetFBWnd() : nullptr;
}

void CMrvAs::Detach(const CMrvFBDebugWindow* window)
{
    // One window can hold several of these roles at once, so all three are checked.
    for (CMrvFBDebugWindow** remembered : {&stepWindow_, &previousStepWindow_, &breakWindow_}) {
        if (*remembered == window)
            *remembered = nullptr;
    }
}

void CMrvAs::SetAsWnd(CMrvAsWnd* window, HWND handle)
{
    window_ = window;
    windowHandle_ = handle;
}

int CMrvAsArray::indexOf(uint32_t handle, uint32_t (CMrvAs::*handleOf)() const) const
{
    const auto found = std::ranges::find(*this, handle, handleOf);
    return found == end() ? -1 : static_cast<int>(found - begin());
}

void CMrvAsArray::Remove(const CMrvAs* connection)
{
    if (connection)
        RemoveWithOnlinHandle(connection->GetOnlineHandle());
}

bool CMrvAsArray::RemoveBlkInfo(CBlkInfo* block)
{
    return std::ranges::any_of(*this, [&](CMrvAs* connection) { return connection->RemoveBlkInfo(block); });
}

bool CMrvAsArray::DeleteBreakPoint(CMrvBrkPointInfo* breakpoint)
{
    return std::ranges::any_of(*this, [&](CMrvAs* connection) { return connection->DeleteBreakPoint(breakpoint); });
}

void CMrvAsArray::forgetBreakPoint(CMrvBrkPointInfo* breakpoint)
{
    // Visits every connection, since one that doesn't list the breakpoint may still have its break
    // position there.
    for (CMrvAs* connection : *this)
        connection->forgetBreakPoint(breakpoint);
}
