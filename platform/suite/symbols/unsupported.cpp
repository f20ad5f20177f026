// The functions of the symbol-table library that have no behaviour here.
#include "suite/symbols/functions.h"

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_TABLE_DEFINE_NONE(symbols::rows, behaviour, name, __VA_ARGS__)
#include "suite/symbols/functions.def"
#undef FN

namespace {

int32_t notSupported(const char* name)
{
    suite::table::sayNotSupported(name);
    return symbols::kNotSupported;
}

} // namespace

extern "C" int32_t AUTGetTabbedText(intptr_t, const std::list<uint32_t>*, intptr_t)
{
    static const int32_t answer = notSupported("AUTGetTabbedText");
    return answer;
}

extern "C" int32_t AUTGetTabbedText2(intptr_t, const std::list<uint32_t>*, intptr_t)
{
    static const int32_t answer = notSupported("AUTGetTabbedText2");
    return answer;
}

extern "C" int32_t AUTDeleteSymbols(intptr_t, const std::list<uint32_t>*, intptr_t)
{
    static const int32_t answer = notSupported("AUTDeleteSymbols");
    return answer;
}

extern "C" int32_t AUTSYImport(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, std::list<uint32_t>*,
                               std::list<uint32_t>*)
{
    static const int32_t answer = notSupported("AUTSYImport");
    return answer;
}

extern "C" int32_t AUTIncrementOperand(std::string*)
{
    static const int32_t answer = notSupported("AUTIncrementOperand");
    return answer;
}

extern "C" int32_t AUTFormatOperand(std::string*)
{
    static const int32_t answer = notSupported("AUTFormatOperand");
    return answer;
}
