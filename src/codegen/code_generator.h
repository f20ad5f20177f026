// The code generator: turns the lowered intermediate code of one block into machine code, which it writes to the
// block's code area together with the length of its local data. Failures are logged and leave CG::error set.
//
//     CG generator(&data, CG::kNoLocalDataLimit);
//     generator.generate();
//     if (CG::error != CG::ERRORS::None) ...
#pragma once

#include <cstdint>
#include <memory>

struct RG_GLOBAL_DATA;

namespace codegen {
class Translation;
}

// Only one may exist at a time.
class CG {
public:
    enum class ERRORS : int32_t {
        None = 0,
        LocalDataTooLarge = 1,
        NoLocalData = 2, // not even the OK flag; nothing is logged
        Unsupported = 3, // an instruction or one of its operands
        NoInstructions = 4,
        InitFailed = 5,
        ExitFailed = 6,
        GenerateFailed = 7,
        LocalLengthNotWritten = 8,
        Internal = 9,
    };

    static constexpr uint32_t kNoLocalDataLimit = 0xFFFF'FFFF;

    // Clears the error, and sets it when the block cannot be started.
    CG(RG_GLOBAL_DATA* data, uint32_t maxLocalBits);
    CG(const CG&) = delete;
    CG& operator=(const CG&) = delete;
    // Sets the error when the statement list cannot be released.
    ~CG();

    // Does nothing while the error is set.
    void generate();

    static ERRORS getError() { return error; }
    static void setError(ERRORS value) { error = value; }
    static void resetError() { error = ERRORS::None; }
    // Forgets the last logged failure; no other state outlives a generator.
    static void resetStatic();

    static ERRORS error;

private:
    std::unique_ptr<codegen::Translation> translation_;
};
