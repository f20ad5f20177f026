// The flat interface of the compiler: its phases over one block, in the order in which they are called.
//
// rgInitCompiler names the compile context, whose block source must be open with its areas; the other phases work on
// that context until rgExitCompiler. A phase returns 0, or -1 when it has failed. Messages go to the active trace
// buffer. Only exhausted memory is thrown.
#pragma once

#include "compile/global_data.h"
#include "suite/objapi/trace.h"

#include <cstdio>
#include <optional>

/// The inserts of a message.
struct gl_dyn_strings {
    static constexpr uint32_t kMaxCount = 4;

    uint32_t count = 0;
    const char* texts[kMaxCount] = {};
};

struct SL_GLOBAL_DATA {
    gl_dyn_strings* messageArguments = nullptr;
};

/// Makes the block's intermediate code, test information and symbol map, all empty.
int32_t rgInitCompiler(SL_GLOBAL_DATA* messageData, RG_GLOBAL_DATA* data);

/// From the source text to intermediate code. Errors in the source set `errorFlag` to -1 and do not fail the phase.
int32_t rgFrontEnd(int16_t& errorFlag, int16_t& objectCode, char& unused);

/// Frees the load list that the front end has made.
void rgDeleteLoadList();

/// A block that the optimizer refuses sets `errorFlag` to -1 and fails the phase.
int32_t rgOptimize(int16_t& errorFlag, int16_t& objectCode, char& unused);

/// Writes the machine code and, on request, the cross-reference records. A refused block clears `objectCode`.
int32_t rgCodeGenerator(int16_t& errorFlag, int16_t& objectCode, char& unused);

/// Writes the test information: whole, or only its frame when it is not wanted or too large.
int32_t rgWriteDebugTab(int16_t& errorFlag, int16_t& objectCode, char& unused);

/// Frees what rgInitCompiler has made, if anything.
void rgExitCompiler(RG_GLOBAL_DATA* data);

/// Prints and counts the entries of a trace buffer. A null stream is the standard output.
int32_t rgWriteMsgLog(HTraceBuffer buffer, FILE* stream, uint16_t& errors, uint16_t& warnings);

/// The text of a message with these inserts; that of an internal error when there are too many.
std::optional<std::string> rgGetMsgText(int32_t number, const gl_dyn_strings& strings);
