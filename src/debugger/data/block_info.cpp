// A block info and what has to let go of it when it ends.
#include "debugger/data/block_info.h"

#include "debugger/data/connection.h"
#include "debugger/data/protocol.h"

CBlkInfo::CBlkInfo(CMrvAsArray* owner, const CBlkInfo* model) : connections_(owner)
{
    if (!model)
        return;
    *this = *model;
    workbenchMark = model->workbenchMark;
    blockWindow = model->blockWindow;
    ownerBreakpoints = model->ownerBreakpoints;
    SetFBWnd(model->window_, model->windowHandle_);
    debugStatus_ = model->debugStatus_;
}

CBlkInfo& CBlkInfo::operator=(const CBlkInfo& other)
{
    BlockDescription::operator=(other);
    return *this;
}

CBlkInfo::~CBlkInfo()
{
    // The test view forgets its handle before the close that it has posted arrives, so the debugger's is the one.
    host::sendMessage(windowHandle_, {.number = WM_DBG_BLOCKINFOGONE});

    while (!boundBreakpoints_.IsEmpty())
        boundBreakpoints_[0]->DetachBlockInfo();
    if (connections_)
        connections_->RemoveBlkInfo(this);
}

void CBlkInfo::SetFBWnd(CMrvFBDebugWindow* window, HWND handle)
{
    window_ = window;
    windowHandle_ = handle;
}

CMrvBrkPointInfo* CBlkInfo::SetBreakPointAtLine(int line, TI_BRK_MODE mode)
{
    CMrvBrkPointInfo* breakpoint = nullptr;
    const auto result = breakpoints_.AddBreakPointAtLine(line, &breakpoint, this, true, mode);
    if (result == CMrvBrkPntInfoArray::InsertMode::Inserted && ownerBreakpoints)
        ownerBreakpoints->Add(breakpoint);
    return breakpoint;
}
