// The breakpoints of a block, of a connection or of a source document.
#pragma once

#include "debugger/data/breakpoint.h"
#include "debugger/data/kx_array.h"

class CMrvFBDebugWindow;

/// Lists user breakpoints without owning them. That of a block also owns the block's placed breakpoints.
class CMrvBrkPntInfoArray : public KXArray<CMrvBrkPointInfo*>, public CMrvTIBrkPointList {
public:
    enum class InsertMode { NotInserted = 0, Inserted = 1, Deleted = 2 };

    /// `out` receives the breakpoint that was made, reused, found or toggled off. The caller owns an Inserted one.
    /// There is only one temporary breakpoint, which moves. Another mode finds and toggles the user breakpoints alone.
    InsertMode AddBreakPointAtLine(int line, CMrvBrkPointInfo** out, CBlkInfo* block, bool toggle, TI_BRK_MODE mode);
    /// Appends it unless it is there. Always true.
    bool AddBrkPntInfo(CMrvBrkPointInfo* breakpoint);

    CMrvBrkPointInfo* GetBreakPointAtLine(int line) const;
    bool IsBreakPointAtLine(int line) const { return GetBreakPointAtLine(line) != nullptr; }
    CMrvBrkPointInfo* GetTempBreakpoint() const;
    CMrvBrkPointInfo* GetBrkpInfOfBpJob(uint32_t controllerHandle) const;

    /// Removes all that cover the line, marked deleted, and returns the last of them in the list.
    CMrvBrkPointInfo* DeleteBreakPointAtLine(int line);
    /// Removes it and marks it deleted. False when it is not listed.
    bool RemoveBreakPoint(CMrvBrkPointInfo* breakpoint);

    /// The block window that monitors the document.
    CMrvFBDebugWindow* GetStatusFBWnd() const { return statusWindow_; }
    void SetStatusFBWnd(CMrvFBDebugWindow* window) { statusWindow_ = window; }
    void ClearStatusFBWnd(const CMrvFBDebugWindow* window);

private:
    CMrvFBDebugWindow* statusWindow_ = nullptr;
};
