// The compile context. The compile component fills it, and the driver hands it to each phase.
// It outlives the single block and owns nothing.
#pragma once

#include "blockstore/descriptors.h"
#include "compile/block_type.h"
#include "testinfo/symbol_map.h"

#include <map>
#include <set>
#include <string>
#include <utility>

class BCode;
class TITestOpd;
class TITestStmt;
class TITestVar;
template <typename T>
class RGIArrayAsVector;

enum class MnemonicSetting : uint8_t { Unset = 0, Quillon = 1, Iec = 2 };

inline constexpr uint8_t kLanguageGerman = 1;
inline constexpr uint16_t kNoBlockNumber = 0xFFFF;

// A block that must be in the controller for the compiled one to run. rcDeleteLoadList frees the nodes.
struct LoadListNode {
    LoadListNode* next = nullptr;
    std::string name; // FB10
    uint16_t number = 0;
    TCSRV_BLOCK_TYPE type = TCSRV_UNDEF;
};

// Answers 1 if the block may be overwritten.
using OverwriteQuestion = int32_t (*)(HObject blockFolder, TCSRV_BLOCK_TYPE type, uint32_t number);

struct RG_GLOBAL_DATA {
    // The block and its source
    TCSRV_BLOCK_TYPE blockType = TCSRV_UNDEF;
    uint16_t blockNumber = 0;
    RG_D_OBJ_ID symbolTableId;
    RG_D_OBJ_ID sourceId;
    blockstore::SourcePlace sourcePlace{.startLine = 1};

    // Options
    std::string moduleDirectory; // holds the type-check table
    uint8_t languageCode = 0;    // 1 to 5
    MnemonicSetting mnemonicSet = MnemonicSetting::Unset;
    bool debugInfo = false;
    bool optimize = true;
    bool okFlag = false;
    bool rangeCheck = true;
    bool objectCode = true; // off: only check the source
    bool lineMarkers = false;
    std::string textOption;      // the component leaves it empty
    uint8_t frontEndOption1 = 0; // the component leaves it 0; the head of the instruction stream carries it
    bool balancedComments = true;
    bool symbolServer = false;
    bool xrefBlocks = false;
    bool xrefData = false;
    bool xrefCalls = false;
    bool noSaveInObjectSet = false;
    bool noWarningWithAt = false;
    uint16_t maxErrors = 11111;
    uint32_t defaultStringLength = 254;

    // What the phases leave
    int32_t errorResult = 0; // the message number of a fatal error
    uint16_t errorCount = 0;
    bool componentWarningPending = false; // a component that the debugger cannot show is reported once
    uint32_t temporaryCount = 0;          // the next free number
    LoadListNode* loadList = nullptr;
    bool objectSetChanged = false;
    // The blocks whose last compile in the caller's work (up to a null context) failed: a block that calls one is
    // told so, not that the block is missing.
    std::set<std::pair<TCSRV_BLOCK_TYPE, uint16_t>> failedBlocks;
    // Those of them that had no error to mend: the project did not take them.
    std::set<std::pair<TCSRV_BLOCK_TYPE, uint16_t>> unstoredBlocks;
    // Those of them that were refused only because a block that they need had failed before them, with that block
    // and its name as the refused block's source writes it: a block that uses one is told of that block by the same
    // name, as the message of the refused block names it.
    struct NeededBlock {
        objapi::BlockName block;
        std::string writtenAs;
    };
    std::map<std::pair<TCSRV_BLOCK_TYPE, uint16_t>, NeededBlock> refusedFor;

    // The driver's objects for the block
    RGIArrayAsVector<TITestStmt>* testStatements = nullptr;
    RGIArrayAsVector<TITestOpd>* testOperands = nullptr;
    RGIArrayAsVector<TITestVar>* testVariables = nullptr;
    RGMapList* symbolMap = nullptr;
    RGMapSymHDict* symbolDictionary = nullptr;
    BCode* code = nullptr;

    // The session
    rg_d_base_desc* database = nullptr;
    rg_d_bst_desc* blockSource = nullptr;
    HMODULE referenceListModule = nullptr;
    OverwriteQuestion overwriteQuestion = nullptr;
};
