// What the workbench and the debugger know about one compiled block. The source document owns it.
#pragma once

#include "compile/block_type.h"
#include "debugger/data/breakpoint_array.h"
#include "host/message_port.h"

class CMrvAsArray;

/// The part of a block info that assignment copies.
struct BlockDescription {
    std::string sourceName;
    std::string symbolName;
    std::string blockName; ///< "FB12"
    int32_t number = -1;
    TCSRV_BLOCK_TYPE kind{};
    int32_t startLine = -1;
    int32_t endLine = -1;
    int32_t previousEndLine = -1; ///< the end line before the last rebuild of the source's block infos
    int32_t startColumn = -1;
    int32_t endColumn = -1;
    /// These two restrict monitoring.
    CallPath callPath;
    TriggerCondition condition;
};

class CBlkInfo : public BlockDescription {
public:
    /// The debug status of a block that cannot be tested.
    static constexpr uint32_t kNoStatements = 2;

    /// Takes every field of the model, if there is one, except its breakpoints and its connection list.
    explicit CBlkInfo(CMrvAsArray* owner = nullptr, const CBlkInfo* model = nullptr);
    CBlkInfo(const CBlkInfo&) = delete;
    CBlkInfo& operator=(const CBlkInfo& other);
    /// Tells its debug window, which lets go of the breakpoint list, and unbinds its breakpoints.
    ~CBlkInfo();

    CMrvAsArray* GetAsArray() const { return connections_; }
    CMrvBrkPntInfoArray* GetBreakPointList() { return &breakpoints_; }
    CMrvTIBrkPointList* GetDebugBreakPointList() { return &breakpoints_; }
    uint32_t GetDbgStatus() const { return debugStatus_; }
    void SetDbgStatus(uint32_t status) { debugStatus_ = status; }

    /// The debugger sets it for as long as the window lives.
    CMrvFBDebugWindow* GetFBWnd() const { return window_; }
    HWND GetFBWndHandle() const { return windowHandle_; }
    void SetFBWnd(CMrvFBDebugWindow* window, HWND handle = 0);

    CMrvBrkPointInfo* GetBreakPointAtLine(int line) const { return breakpoints_.GetBreakPointAtLine(line); }
    bool IsBreakPointAtLine(int line) const { return breakpoints_.IsBreakPointAtLine(line); }
    CMrvBrkPointInfo* GetTempBreakpoint() const { return breakpoints_.GetTempBreakpoint(); }
    bool RemoveBreakPoint(CMrvBrkPointInfo* breakpoint) { return breakpoints_.RemoveBreakPoint(breakpoint); }

    /// Toggles a normal breakpoint, or moves the temporary one, and returns it. A new one goes into ownerBreakpoints,
    /// whose owner has to delete it.
    CMrvBrkPointInfo* SetBreakPointAtLine(int line, TI_BRK_MODE mode);

    int32_t workbenchMark = 0;
    /// The debug window as the test view knows it; the test view sets and clears it.
    HWND blockWindow = 0;
    /// The list of the source document.
    CMrvBrkPntInfoArray* ownerBreakpoints = nullptr;

private:
    friend class CMrvBrkPointInfo;

    CMrvFBDebugWindow* window_ = nullptr;
    HWND windowHandle_ = 0;
    CMrvBrkPntInfoArray breakpoints_;
    /// All that point to this block. Deleted ones do so although they have left breakpoints_.
    KXArray<CMrvBrkPointInfo*> boundBreakpoints_;
    uint32_t debugStatus_ = 0;
    CMrvAsArray* connections_;
};

using CMRVBlockInfoArray = KXArray<CBlkInfo*>;
