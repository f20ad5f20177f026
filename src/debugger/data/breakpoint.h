// A breakpoint as the user set it. The source document owns it; its block and the connections only list it.
#pragma once

#include "debugger/data/call_environment.h"
#include "debugger/data/placed_breakpoint.h"

#include <string>
#include <vector>

class CBlkInfo;

class CMrvBrkPointInfo {
public:
    enum class DbKind { Global = 0, Instance = 1 };

    explicit CMrvBrkPointInfo(int line = -1, CBlkInfo* block = nullptr, TI_BRK_MODE mode = TI_BRK_MODE::Normal);
    CMrvBrkPointInfo(const CMrvBrkPointInfo&) = delete;
    CMrvBrkPointInfo& operator=(const CMrvBrkPointInfo&) = delete;
    /// Leaves its block's list and the connections. Its placed breakpoint stays.
    virtual ~CMrvBrkPointInfo();

    /// Makes it a new, active code breakpoint. It is bound to the block, but not put into the block's list.
    void Init(int line, CBlkInfo* block, TI_BRK_MODE mode);

    /// Binds it and, unless it is there, puts it into the block's list by its line.
    void AttachBlockInfo(CBlkInfo* block);
    /// It leaves the lists of its block and of the connections, and keeps its state.
    void DetachBlockInfo() { bind(nullptr); }
    CBlkInfo* GetBlockInfo() const { return block_; }
    /// Takes it out of its block's list and marks it deleted.
    void DoDelete();

    /// Links the two both ways.
    void SetDebugBrkInfo(CMrvTIBrkPoint* placed);
    CMrvTIBrkPoint* GetDebugBrkInfo() const { return placed_; }
    void DeleteDebugBrkInfo();

    void SetActive(TI_BRK_STATUS state) { state_ = state; }
    /// The state that the debugger last reported.
    void SetAsActive(TI_BRK_STATUS state) { controllerState_ = state; }
    bool IsActive() const { return state_ == TI_BRK_STATUS::Active; }
    bool IsActiveandChanged() const { return state_ == TI_BRK_STATUS::Changed; }
    bool IsInActive() const { return state_ == TI_BRK_STATUS::Inactive; }
    bool IsDeleted() const { return state_ == TI_BRK_STATUS::Deleted; }
    /// Deleted, and the debugger has let go of it: its owner may free it.
    bool IsDeletedComplete() const;
    bool IsCyclic() const { return mode_ == TI_BRK_MODE::Normal; }

    /// The line of the statement before which it halts.
    int GetLine() const { return line_; }
    void SetLine(int line) { line_ = line; }
    /// The first of the lines that lead to that statement.
    int GetEditLine() const { return editLine_; }
    void SetEditLine(int line) { editLine_ = line; }
    bool covers(int line) const { return editLine_ <= line && line <= line_; }

    char GetType() const { return type_; }
    void SetType(char type) { type_ = type; }
    bool IsModified() const { return isModified_; }
    void SetModified(bool isModified) { isModified_ = isModified; }
    int32_t GetBPHandle() const { return handle_; }
    void SetBPHandle(int32_t handle) { handle_ = handle; }

    /// Empty while it is unbound.
    const char* GetBlockName() const;
    /// Empty while it is unbound; null when the symbol only repeats the block's name.
    const char* GetBlockSymbolName() const;

    int getNrOfCaller() const { return static_cast<int>(callerTexts.size()); }
    /// The project object type, or 0. This and the next throw std::invalid_argument for a bad index.
    int32_t getCallerBstTyp(int index) const;
    uint16_t getCallerBstNr(int index) const;
    uint16_t getDbNr(DbKind kind) const;

    CallEnvironment environment;
    std::vector<std::string> callerTexts; ///< "FB12"
    std::string globalDbText;             ///< "DB7", or empty
    std::string instanceDbText;

private:
    void bind(CBlkInfo* block);
    const std::string& callerText(int index) const;

    TI_BRK_MODE mode_{};
    bool isModified_{};
    CBlkInfo* block_ = nullptr;
    int line_{};
    int editLine_{};
    char type_{};
    TI_BRK_STATUS state_{};
    TI_BRK_STATUS controllerState_{};
    CMrvTIBrkPoint* placed_ = nullptr;
    int32_t handle_{};
};
