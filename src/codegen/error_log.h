// How the code generator fails. Whatever cannot be translated throws a Refusal, which ends the block; CG catches it
// and logs it through CGError, so each failure gives one message that names its cause.
#pragma once

#include "base/error_state.h"
#include "base/text_pos.h"
#include "codegen/code_generator.h"

#include <cstdint>
#include <string>

struct rg_d_base_desc;
struct rg_d_bst_desc;

class CGError {
public:
    enum class status : int32_t { Error = 0, Warning = 1, Message = 2, Ok = 3 };

    enum class classes : int32_t {
        None = 0,
        CGRegMem,
        CGDbMem,
        CGRegList,
        CGRegAdmin,
        CGMcBuffer,
        CGMcInstruction,
        CGAlistRegister,
        CGAlist,
        CGCodegen,
        CG,
        RGOptions,
        CGLabel,
        CGTmpNumber,
        CGOptions,
        CGOkFlag,
        CGTestInfo,
        CGMemDtyps,
        CGAllocItem,
        CGMemArea,
        CGTmpAddInfo,
        CGTmpAdmin,
    };

    // Records the failure, logs it if asked to, and returns its status. `method` may be null.
    static status setCgError(classes origin, const char* method, status severity, int32_t number, bool log);
    // Logs without recording, and answers 1. `text` may be null.
    static int32_t addError(int32_t number, status severity, const char* text);
    // The same at a place in the source, when it is valid.
    static int32_t addError(int32_t number, status severity, const char* text, RGTextPos position);
    // The handles of the block being compiled, kept for a dump.
    static void init(rg_d_base_desc* base, rg_d_bst_desc* blockSource);
    static rg_d_base_desc* base() { return baseHandle; }
    static rg_d_bst_desc* blockSource() { return bstHandle; }
    static void resetCgError() { errorStatus = status::Ok; }
    static void resetStatic();
    // Dumps the last failure to the standard error stream.
    static void putCgErrors();

private:
    static constexpr size_t kMethodCapacity = 100;

    static inline rg_d_base_desc* baseHandle = nullptr;
    static inline rg_d_bst_desc* bstHandle = nullptr;
    static inline classes errorClassname = classes::None;
    static inline std::string errorMethode;
    static inline int32_t errorNumber = 0;
    static inline status errorStatus = status::Ok;
};

namespace codegen {

enum class Message : int32_t {
    None = 0,
    Inconsistent = 20482,
    TypeNotSupported = 20484,
    NoDataBlockRegister = 20485,
    BadRegister = 20485, // a register that holds what it should not, or that a move cannot take from
    TooManyLabels = 20486,
    TooManyTemporaries = 20487,
    StringTooLong = 20488,
    TemporaryHasNoPlace = 20496,
    CodeAreaNotOpened = 20497,
    CodeAreaNotWritten = 20498,
    CodeAreaNotClosed = 20499,
    NotInitialised = 20502,
    OperandNotAllowed = 20505,
    Unexpected = 20512,
    NotAssembled = 20513,
    ListNotReleased = 20514,
    LocalDataTooLarge = 20515,
    NoInstructions = 20517,
    RegisterNotSaved = 20520,
    OperandNotRegistered = 20521,
    ItemNotAppended = 20528,
    LocalLengthNotWritten = 20529,
    NegativeShiftCount = 20530,
    TestOperandNotEntered = 20531,
    CodeTooLong = 20532,
};

// The kind of a failure, by its message: what a primitive of the emitter, or what it relied on, could not do. The
// emitter keeps it after the failure, which ends the block.
enum class CodegenError : int32_t {
    None = 0,
    NotInitialised = 1,
    OperandNotLoadable = 2, // a kind or class of operand that the primitive does not take
    TypeNotLoadable = 3,
    NotAppended = 4,
    Registers = 5, // a register that holds what it should not, or that a move cannot take from
    NoPlace = 6,   // a temporary without its place in the local data
    TestOperand = 7,
    Inconsistent = 8, // the intermediate code, or the order of the primitives: a second operand for the RLO
};

struct Refusal {
    CG::ERRORS error;
    Message message;
    const char* method;
    CGError::classes origin = CGError::classes::CG;
    RGTextPos position{}; // of the instruction that could not be translated, where the source tells
};

// The instruction itself is malformed.
[[noreturn]] void refuseInstruction(const char* method);
// There is no way to emit what is asked for. Sets the emitter's state of the message.
[[noreturn]] void refuse(Message message, const char* method);

// Warns at the source position of the instruction being translated, where the source tells.
void warn(Message message, const char* method);

// Names the instruction that warnings made while it lives are reported at.
class WarningPosition {
public:
    explicit WarningPosition(RGTextPos position);
    ~WarningPosition();
    WarningPosition(const WarningPosition&) = delete;
    WarningPosition& operator=(const WarningPosition&) = delete;

private:
    RGTextPos previous_;
};

} // namespace codegen
