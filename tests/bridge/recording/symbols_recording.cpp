// The symbols library as a recording library.
#include "../recording.h"
#include "suite/symbols/functions.h"

#include <string>

namespace {
recording::Call theCall;
}

extern "C" recording::Call* recording_call()
{
    return &theCall;
}

#define FN(behaviour, name, id, result, failure, ...) SUITE_CAT(RECORD_, behaviour)(name, __VA_ARGS__)
#define RECORD_Real(name, ...) RECORDING_FUNCTION(symbols::rows, theCall, name, __VA_ARGS__)
#define RECORD_None RECORD_Real
#define RECORD_Hand(name, ...)
#define RECORD_HandNone(name, ...)
#include "suite/symbols/functions.def"
#undef FN

// The lists and texts: the handles of a list given are noted in `seen`; an import hands out 7, 8 and 9; a text
// becomes as many 'x' as the answer says, behind a note of how long it was.
namespace {

void noteList(const std::list<uint32_t>* handles, intptr_t table, intptr_t last)
{
    ++theCall.count;
    theCall.arguments[0] = static_cast<uint64_t>(table);
    theCall.arguments[1] = handles ? handles->size() : 0;
    theCall.arguments[2] = static_cast<uint64_t>(last);
    std::string seen;
    for (const uint32_t handle : *handles)
        seen += (seen.empty() ? "" : "|") + std::to_string(handle);
    seen.copy(theCall.seen, sizeof theCall.seen - 1);
}

int32_t changeText(std::string* operand)
{
    ++theCall.count;
    theCall.arguments[theCall.count < recording::kMaxArguments ? theCall.count : 0] = operand->size();
    *operand = std::string(theCall.answer, 'x');
    return 5;
}

} // namespace

extern "C" int32_t AUTGetTabbedText(intptr_t table, const std::list<uint32_t>* objects, intptr_t text)
{
    theCall.id = 13;
    noteList(objects, table, text);
    return 1;
}

extern "C" int32_t AUTGetTabbedText2(intptr_t table, const std::list<uint32_t>* objects, intptr_t text)
{
    theCall.id = 10;
    noteList(objects, table, text);
    return 2;
}

extern "C" int32_t AUTDeleteSymbols(intptr_t table, const std::list<uint32_t>* symbols, intptr_t flags)
{
    theCall.id = 19;
    noteList(symbols, table, flags);
    return 3;
}

extern "C" int32_t AUTSYImport(intptr_t table, intptr_t file, intptr_t, intptr_t, intptr_t, std::list<uint32_t>* first,
                               std::list<uint32_t>* second)
{
    theCall.id = 14;
    ++theCall.count;
    theCall.arguments[0] = static_cast<uint64_t>(table);
    theCall.arguments[1] = static_cast<uint64_t>(file);
    first->insert(first->end(), {7, 8});
    second->push_back(9);
    return 4;
}

extern "C" int32_t AUTIncrementOperand(std::string* operand)
{
    theCall.id = 24;
    return changeText(operand);
}

extern "C" int32_t AUTFormatOperand(std::string* operand)
{
    theCall.id = 30;
    return changeText(operand);
}
