// Finding, adding and removing user breakpoints by their lines.
#include "debugger/data/breakpoint_array.h"

namespace {

// Searches a list of user breakpoints by line, mode or controller handle, and adds or removes
// entries. The lookups scan from the front through one helper that yields null when nothing
// matches, so list order decides which of several matches wins. Removal takes a breakpoint out of
// the list first and marks it deleted afterwards; no object is freed here.
template <typename Predicate>
CMrvBrkPointInfo* firstOf(const CMrvBrkPntInfoArray& list, Predicate matches)
{
    const auto found = std::ranges::find_if(list, matches);
    return found == list.end() ? nullptr : *found;
}

} // namespace

CMrvBrkPntInfoArray::InsertMode CMrvBrkPntInfoArray::AddBreakPointAtLine(int line, CMrvBrkPointInfo** out,
                                                                         CBlkInfo* block, bool toggle, TI_BRK_MODE mode)
{
    const bool isTemporary = mode == TI_BRK_MODE::Temporary;
    // The temporary breakpoint stays on the line that a run reached; the person's breakpoints are set and deleted
    // beside it, so that a toggle there acts at once.
    const auto isUsersAtLine = [&](const CMrvBrkPointInfo* breakpoint) {
        // The cyclic test leaves out the temporary breakpoint, so a toggle on its line neither
        // finds nor removes it.
        return breakpoint->IsCyclic() && breakpoint->covers(line);
    };
    *out = isTemporary ? GetTempBreakpoint() : firstOf(*this, isUsersAtLine);
    if (!*out) {
        Add(*out = new CMrvBrkPointInfo(line, block, mode));
        return InsertMode::Inserted;
    }
    // A run to another line reinitialises the one temporary breakpoint in place: it stays listed,
    // and the result is NotInserted.
    if (isTemporary) {
        (*out)->Init(line, block, mode);
    } else if (toggle) {
        // Several breakpoints can cover one line. Each pass unlists one, which ends the loop; *out
        // still points to the first of them.
        while (CMrvBrkPointInfo* breakpoint = firstOf(*this, isUsersAtLine))
            RemoveBreakPoint(breakpoint);
        return InsertMode::Deleted;
    }
    return InsertMode::NotInserted;
}

bool CMrvBrkPntInfoArray::AddBrkPntInfo(CMrvBrkPointInfo* breakpoint)
{
    if (Find(breakpoint) < 0)
        Add(breakpoint);
    return true;
}

CMrvBrkPointInfo* CMrvBrkPntInfoArray::GetBreakPointAtLine(int line) const
{
    return firstOf(*this, [&](const CMrvBrkPointInfo* breakpoint) { return breakpoint->covers(line); });
}

CMrvBrkPointInfo* CMrvBrkPntInfoArray::GetTempBreakpoint() const
{
    return firstOf(*this, [](const CMrvBrkPointInfo* breakpoint) { return !breakpoint->IsCyclic(); });
}

CMrvBrkPointInfo* CMrvBrkPntInfoArray::GetBrkpInfOfBpJob(uint32_t controllerHandle) const
{
    return firstOf(*this, [&](const CMrvBrkPointInfo* breakpoint) {
        // Null as long as the user breakpoint has no placed counterpart, hence the test before its
        // handle is read.
        const CMrvTIBrkPoint* placed = breakpoint->GetDebugBrkInfo();
        return placed && placed->getBrkPointAgHandle() == controllerHandle;
    });
}

CMrvBrkPointInfo* CMrvBrkPntInfoArray::DeleteBreakPointAtLine(int line)
{
    CMrvBrkPointInfo* last = nullptr;
    while (CMrvBrkPointInfo* breakpoint = GetBreakPointAtLine(line))
        RemoveBreakPoint(last = breakpoint);
    return last;
}

bool CMrvBrkPntInfoArray::RemoveBreakPoint(CMrvBrkPointInfo* breakpoint)
{
    if (!RemoveValue(breakpoint))
        return false;
    // Reached only for a listed breakpoint, so a failed removal leaves the status alone.
    breakpoint->SetActive(TI_BRK_STATUS::Deleted);
    return true;
}

void CMrvBrkPntInfoArray::ClearStatusFBWnd(const CMrvFBDebugWindow* window)
{
    if (statusWindow_ == window)
        statusWindow_ = nullptr;
}
