// The flat functions of the parser, and its messages.
#include "suite/compif/parser.h"

#include "host/scope_guard.h"
#include "suite/compif/declarations/variable_list.h"
#include "suite/compif/parser/block_writer.h"
#include "suite/compif/parser/interface_printer.h"
#include "suite/compif/parser/stored_interfaces.h"
#include "suite/compif/status.h"
#include "suite/guarded.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/trace.h"

#include <fmt/format.h>

#include <algorithm>

using namespace compif;

namespace {

constexpr int32_t kMaxLoggedMessages = 990;
constexpr Status kNotStored = host::statusCode(0xFFDE0022);

struct Parser {
    ParserCallback callback = nullptr;
    void* context = nullptr;
    HTraceBuffer traceBuffer = 0;
    uint32_t firstLine = 1;

    // The parser's buffer is still active during the callback, which adds the position to its last entry.
    void log(const SourceError& error) const
    {
        if (AUTGetNumberOfTraceEntries(traceBuffer) >= kMaxLoggedMessages)
            return;
        const HTraceBuffer previous = AUTSetActiveTraceBuffer(traceBuffer);
        const host::ScopeGuard restore([previous] { AUTSetActiveTraceBuffer(previous); });

        const ParserMessage message{static_cast<int32_t>(error.fault), !isWarning(error.fault), error.position.line,
                                    static_cast<uint16_t>(std::min<uint32_t>(error.position.column, UINT16_MAX))};
        objapi::logMessage(objapi::kServiceMrv, message.number, objapi::kSeverityLog,
                           fmt::format("{:05}", message.line).c_str(), fmt::format("{:05}", message.column).c_str(),
                           error.name.c_str(), error.more.c_str());
        if (callback)
            callback(context, &message);
    }
};

host::HandleTable<Parser>& parsers()
{
    static host::HandleTable<Parser> instance;
    return instance;
}

template <typename Body>
Status withParser(uint32_t handle, bool hasArguments, Body body)
{
    Parser* parser = parsers().find(handle);
    if (!parser)
        return kBadHandle;
    return hasArguments ? suite::guarded(kNoMemory, [&] { return body(*parser); }) : kBadArgument;
}

Status makeBlock(const Parser& parser, const BlockSource& source, ParserResult& result)
{
    const Reporter report = [&](const SourceError& error) {
        ++(isWarning(error.fault) ? result.warningCount : result.errorCount);
        parser.log(error);
    };
    result.lineCount = static_cast<uint32_t>(std::ranges::count(source.text, '\n') + !source.text.ends_with('\n'));
    const std::optional<TranslatedBlock> block = translateBlock(source, report);
    if (!block)
        return kParserBadText;

    const HObject object = writeBlock(source.folder, *block);
    if (!object) {
        const std::string& reason = objapi::lastFailure();
        report({Fault::BlockNotStored,
                {source.firstLine, 1},
                reason.empty() ? "the project store gave no reason" : reason});
        return kNotStored;
    }
    if (result.blocks)
        AUTObjectArrayAdd(result.blocks, object);
    return kOk;
}

} // namespace

int32_t parser_init()
{
    return kOk;
}

int32_t parser_exit()
{
    return kOk;
}

int32_t parser_new(uint32_t* parser, uint8_t, uint8_t, ParserCallback callback, void* context, uint32_t traceBuffer,
                   const char*)
{
    if (!parser)
        return kBadArgument;
    *parser = suite::guarded(0, [&] { return parsers().add(Parser{callback, context, traceBuffer}); });
    return *parser ? kOk : kNoMemory;
}

int32_t parser_delete(uint32_t* parser)
{
    return parser && parsers().remove(std::exchange(*parser, 0)) ? kOk : kBadHandle;
}

int32_t parser_start_line(uint32_t parser, uint32_t line)
{
    return withParser(parser, true, [&](Parser& found) {
        found.firstLine = line;
        return kOk;
    });
}

int32_t parser_buffer(uint32_t parser, const char* text, uint16_t, uint32_t blockFolder, uint32_t symbolList, uint8_t,
                      ParserResult* result)
{
    if (!result)
        return kBadArgument;
    *result = {.blocks = result->blocks};
    const Status status = withParser(parser, text, [&](const Parser& found) {
        return makeBlock(found, {text, found.firstLine, AUTEnterObjectSet(blockFolder), AUTEnterObjectSet(symbolList)},
                         *result);
    });
    if (status != kOk && result->errorCount == 0)
        result->errorCount = 1;
    return status;
}

int32_t parser_varsection(uint32_t parser, const char* text, uint32_t* list, uint8_t* reserved, uint32_t block)
{
    if (list)
        *list = 0;
    if (reserved)
        *reserved = 0;
    return withParser(parser, text && list, [&](const Parser&) {
        std::optional<Declarations> declarations = parseInterface(text);
        if (!declarations)
            return kParserBadText;
        *list = variableLists().add(block, std::move(*declarations));
        return kOk;
    });
}

int32_t parser_varsection_generate(uint32_t parser, uint32_t, uint32_t, uint32_t list, char* text, uint32_t* length)
{
    return withParser(parser, text && length, [&](const Parser&) {
        const VariableList* variables = variableLists().find(list);
        if (!variables)
            return kBadHandle;
        if (!variables->isComplete())
            return kBadArgument;
        const std::optional<std::string> printed = printInterface(variables->declarations());
        return printed ? copyOut(*printed, text, *length) : kVarsNestedTooDeep;
    });
}

int32_t parser_reset_unchgd_intfc_ts(uint32_t parser, uint32_t block, uint32_t* unchanged)
{
    return withParser(parser, true, [&](const Parser&) {
        if (!objapi::blockNameOf(block))
            return kBadHandle;
        const bool isUnchanged = hasUnchangedInterface(block);
        if (unchanged)
            *unchanged = isUnchanged;
        return !isUnchanged || restoreInterfaceStamps(block) ? kOk : kNotStored;
    });
}
