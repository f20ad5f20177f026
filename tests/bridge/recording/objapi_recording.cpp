// The project-object library as a recording library.
#include "../recording.h"
#include "bridge/objapi_pair.h"
#include "suite/objapi/functions.h"

#include <string>

namespace {
recording::Call theCall;
objapi_pair::LibraryMap theMap;
} // namespace

/// The log calls note their inserts, in order, separated by '|'.
void noteInserts(recording::Call& call, va_list inserts)
{
    va_list copy;
    va_copy(copy, inserts);
    std::string seen;
    while (const char* insert = va_arg(copy, const char*))
        seen += (seen.empty() ? "" : "|") + std::string(insert);
    va_end(copy);
    seen.copy(call.seen, sizeof call.seen - 1);
}

template <>
struct recording::Observer<objapi::rows::AUTLogErrorVar> {
    static void observe(Call& call, const char*, int32_t, int32_t, int32_t, va_list inserts)
    {
        if (call.looksBehind)
            noteInserts(call, inserts);
    }
};

extern "C" recording::Call* recording_call()
{
    return &theCall;
}

/// The map that attribute 34 of the handle -1 answers with when the answer is 0.
extern "C" objapi_pair::LibraryMap* recording_map()
{
    return &theMap;
}

#define FN(behaviour, name, id, result, failure, ...) SUITE_CAT(RECORD_, behaviour)(name, __VA_ARGS__)
#define RECORD_Real(name, ...) RECORDING_FUNCTION(objapi::rows, theCall, name, __VA_ARGS__)
#define RECORD_None(name, ...) RECORDING_FUNCTION(objapi::rows, theCall, name, __VA_ARGS__)
#define RECORD_Hand(name, ...)
#include "suite/objapi/functions.def"
#undef FN

extern "C" int32_t AUTGetLongAttribute(HObject object, uint32_t attribute, int32_t* value)
{
    const int32_t status = recording::record<objapi::rows::AUTGetLongAttribute, decltype(AUTGetLongAttribute)>(
        theCall, object, attribute, value);
    // A library that fails may still have left its map behind; one that succeeds always does.
    const bool leavesMap = status == 0 || !theMap.empty();
    if (leavesMap && object == objapi_pair::kMapObject && attribute == objapi_pair::kMapAttribute)
        *reinterpret_cast<const objapi_pair::LibraryMap**>(static_cast<void*>(value)) = &theMap;
    return status;
}

extern "C" int32_t AUTLogError(const char*, int32_t, int32_t, int32_t, ...)
{
    return -1;
}

/// Not a function of the table: noted under the id of the variadic call that reaches it.
extern "C" int32_t AUTLogErrorNumberVar(int32_t code, int32_t severity, va_list inserts)
{
    theCall.id = objapi_pair::kLogErrorNumber;
    ++theCall.count;
    theCall.arguments[0] = recording::bits(code);
    theCall.arguments[1] = recording::bits(severity);
    noteInserts(theCall, inserts);
    return static_cast<int32_t>(theCall.answer);
}

extern "C" int32_t AUTLogErrorNumber(int32_t, int32_t, ...)
{
    return -1;
}
