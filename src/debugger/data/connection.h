// An online connection to one controller, which the debugger owns, and the workbench's list of them.
#pragma once

#include "debugger/data/block_info.h"
#include "suite/objapi/object_model.h"

#include <cstdint>
#include <string>

class CMrvAsWnd;

class CMrvAs {
public:
    CMrvAs(uint32_t online, uint32_t enrollJob, bool enrollCondition)
        : online_(online), enrollJob_(enrollJob), isConditionKnown_(enrollCondition)
    {
    }
    CMrvAs(const CMrvAs&) = delete;
    CMrvAs& operator=(const CMrvAs&) = delete;
    /// Closes the connection window.
    virtual ~CMrvAs() { host::closeEndpoint(windowHandle_); }

    /// The new index, or 1 for a block that is listed already.
    int AddBlkInfo(CBlkInfo* block) { return blocks_.Find(block) >= 0 ? 1 : blocks_.Add(block); }
    bool RemoveBlkInfo(CBlkInfo* block) { return blocks_.RemoveValue(block); }
    int GetBlkInfoCount() const { return blocks_.GetCount(); }
    CBlkInfo* GetBlkInfoOfAs(int index) const { return blocks_[index]; }
    const CMRVBlockInfoArray& blocks() const { return blocks_; }

    bool AddBrkPntInfo(CMrvBrkPointInfo* breakpoint) { return breakpoints_.AddBrkPntInfo(breakpoint); }
    CMrvBrkPntInfoArray* GetAsBrkpntArray() { return &breakpoints_; }
    CMrvBrkPointInfo* GetBrkpInfOfBpJob(uint32_t job) const { return breakpoints_.GetBrkpInfOfBpJob(job); }
    /// Removes it and marks it deleted. False when it is not listed.
    bool DeleteBreakPoint(CMrvBrkPointInfo* breakpoint);
    /// The same without the mark.
    bool forgetBreakPoint(CMrvBrkPointInfo* breakpoint);

    /// Also sets the window of the break position, to that of the breakpoint's block.
    void SetCurrentBrkPos(CMrvBrkPointInfo* breakpoint);
    void SetPosition(uint32_t job) { SetCurrentBrkPos(GetBrkpInfOfBpJob(job)); }
    CMrvBrkPointInfo* GetCurrentBrkPos() const { return breakPosition_; }
    CMrvFBDebugWindow* GetCurrentBrkPosFBWnd() const { return breakWindow_; }
    void SetCurrentBrkPosFBWnd(CMrvFBDebugWindow* window) { breakWindow_ = window; }

    /// The present single-step window becomes the previous one.
    void SetBlkWnd4SingelStep(CMrvFBDebugWindow* window) { previousStepWindow_ = std::exchange(stepWindow_, window); }
    CMrvFBDebugWindow* GetBlkWnd4SingelStep() const { return stepWindow_; }
    CMrvFBDebugWindow* GetBlkWnd4SingelStepPrevious() const { return previousStepWindow_; }
    /// Forgets a window that ends.
    void Detach(const CMrvFBDebugWindow* window);

    CMrvAsWnd* GetAsWnd() const { return window_; }
    HWND GetAsWndHandle() const { return windowHandle_; }
    void SetAsWnd(CMrvAsWnd* window, HWND handle);

    uint32_t GetOnlineHandle() const { return online_; }
    void SetOnlineHandle(uint32_t online) { online_ = online; }
    uint32_t GetEnrollJobHandle() const { return enrollJob_; }
    void SetEnrollJobHandle(uint32_t job) { enrollJob_ = job; }
    /// The operating state that was seen last.
    uint8_t GetCondition() const { return condition_; }
    void SetCondition(uint8_t condition) { condition_ = condition; }
    /// Whether the controller told its state when it was connected.
    bool IsEnrollCondition() const { return isConditionKnown_; }
    const objapi::Identity& GetProgFileTOD() const { return program_; }
    void SetProgFileTOD(const objapi::Identity& program) { program_ = program; }
    /// The online path that the connection reached its controller by, and the process of that controller; 0 when it
    /// did not say.
    const std::string& onlinePath() const { return path_; }
    int64_t controllerProcess() const { return process_; }
    void setController(std::string path, int64_t process)
    {
        path_ = std::move(path);
        process_ = process;
    }

private:
    CMrvAsWnd* window_ = nullptr;
    HWND windowHandle_ = 0;
    CMrvFBDebugWindow* breakWindow_ = nullptr;
    CMrvBrkPointInfo* breakPosition_ = nullptr;
    CMrvFBDebugWindow* stepWindow_ = nullptr;
    CMrvFBDebugWindow* previousStepWindow_ = nullptr;
    CMRVBlockInfoArray blocks_;
    CMrvBrkPntInfoArray breakpoints_;
    uint8_t condition_ = 0;
    uint32_t online_;
    uint32_t enrollJob_;
    bool isConditionKnown_;
    objapi::Identity program_;
    std::string path_;
    int64_t process_ = 0;
};

/// Must outlive the block infos that name it.
class CMrvAsArray : public KXArray<CMrvAs*> {
public:
    CMrvAs* GetAsOfOnlineHandle(uint32_t online) const { return atOrNull(GetIndexOfOnlineHandle(online)); }
    CMrvAs* GetAsOfJobHandle(uint32_t job) const { return atOrNull(GetIndexOfJobHandle(job)); }

    /// Neither deletes the connection.
    void RemoveWithOnlinHandle(uint32_t online) { RemoveValue(GetAsOfOnlineHandle(online)); }
    void Remove(const CMrvAs* connection);

    /// These two stop at the first connection that lists it.
    bool RemoveBlkInfo(CBlkInfo* block);
    bool DeleteBreakPoint(CMrvBrkPointInfo* breakpoint);
    void forgetBreakPoint(CMrvBrkPointInfo* breakpoint);

protected:
    int GetIndexOfOnlineHandle(uint32_t online) const { return indexOf(online, &CMrvAs::GetOnlineHandle); }
    int GetIndexOfJobHandle(uint32_t job) const { return indexOf(job, &CMrvAs::GetEnrollJobHandle); }

private:
    int indexOf(uint32_t handle, uint32_t (CMrvAs::*handleOf)() const) const;
    CMrvAs* atOrNull(int index) const { return index < 0 ? nullptr : GetAt(index); }
};
