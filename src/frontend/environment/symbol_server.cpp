// Asks a symbol server for the value of a parameter that carries the attribute KX_server.
#include "frontend/environment/environment.h"

#include "blockstore/blockstore.h"
#include "frontend/context.h"
#include "frontend/interface/interface_reader.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/trace.h"
#include "suite/symserver/symserver.h"

#include <algorithm>

namespace frontend {

namespace {

// Matched without regard to letter case against the names of the parameter's attributes; the value
// of that attribute names the server to open.
constexpr std::string_view kServerAttribute = "KX_server";
constexpr int32_t kServerContext = 999;
constexpr int32_t kSwallowedMessages = 20;

// Opens the named server for one question, closes it again and judges the answer last. Failure at
// any of these steps gives the same empty result, and the caller turns that into a message.
std::optional<uint32_t> ask(const std::string& serverName, HObject program, HObject block, HObject dataBlock,
                            uint16_t parameter)
{
    const int32_t server = AUTSrvOpen(serverName.c_str());
    // A negative result means that the server was not opened, so there is nothing to close.
    if (server < 0)
        return std::nullopt;

    // Lives until the function returns, so it spans both the query and the close.
    const objapi::ScopedTraceBuffer swallowMessages(kSwallowedMessages, objapi::kTraceBufferSilent);
    symserver::Answer answer;
    const int32_t status =
        AUTSrvSymToAbs(server, program, block, dataBlock, nullptr, 0, parameter, kServerContext, &answer, nullptr);
    // Closed before the status is looked at, so that a failed query does not leave the server
    // open.
    const bool isClosed = AUTSrvClose(server) == 0;
    // A query that succeeds is still refused if its answer is not a constant of double-word type.
    if (status != 0 || !isClosed || answer.kind != symserver::kConstantKind ||
        answer.type != symserver::kDoubleWordType)
        return std::nullopt;
    return answer.value;
}

} // namespace

// Nothing comes back in two cases: silently when the parameter lacks the attribute, and after a
// message when the lookup fails.
std::optional<uint32_t> Environment::rcServerParameter(const Identifier& functionBlock, uint16_t dataBlock,
                                                       const Identifier& parameter)
{
    const auto attribute = std::ranges::find_if(parameter.attributes, [](const Attribute& candidate) {
        return host::equalsIgnoringCase(candidate.name, kServerAttribute);
    });
    if (attribute == parameter.attributes.end())
        return std::nullopt;

    // Only the work set sees an instance data block that has just been generated.
    rg_d_base_desc* database = context_.data.database;
    const objapi::CurrentSetGuard inWorkSet(database->workSet);
    const auto programs =
        objapi::linkedObjects(rg_d_get_progoff_handle(database), objapi::relation::kAny, objapi::type::kProgram);
    // The server needs one definite program, so none and several are both reported as an error.
    if (programs.size() != 1) {
        context_.diagnostics.error(Message::ProgramSymbolsNotFound);
        return std::nullopt;
    }

    const auto value = ask(attribute->value, programs.front(), findBlock(blockNameOf(functionBlock)),
                           findBlock({objapi::BlockKind::Db, dataBlock}), parameter.number);
    if (!value)
        context_.diagnostics.error(Message::SymbolServerFailed, parameter.name, attribute->value);
    return value;
}

} // namespace frontend
