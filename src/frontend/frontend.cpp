// The compile of one block, from its first keyword to the end of its text.
#include "frontend/frontend.h"

#include "base/no_heap.h"
#include "blockstore/blockstore.h"
#include "frontend/context.h"
#include "frontend/declarations/block_drivers.h"
#include "testinfo/test_admin.h"
#include "testinfo/test_operand.h"
#include "testinfo/test_statement.h"
#include "testinfo/test_variable.h"

#include <utility>

namespace frontend {

namespace {

// Runs the compile of one block and turns the ways it can fail into results for the caller.
// rc_main builds a Context, prepares it, reads the block by its first keyword and checks that
// nothing follows. RCTerminateCompileBlock ends at untilTerminated, while memory that runs out
// becomes RGErrorNoHeap during the setup and a diagnostic once the block is being read. The data
// of the latest call stays in lastCompile until rcDeleteLoadList takes it.
RG_GLOBAL_DATA* lastCompile = nullptr;

void resetTestInformationErrors()
{
    TIAdmin::resetError();
    TITestStmt::resetError();
    TITestOpd::resetError();
    TITestVar::resetError();
    TICompInfo::resetError();
}

[[noreturn]] void throwNoHeap(int32_t line)
{
    throw RGErrorNoHeap("RCYUBCIN", line);
}

std::unique_ptr<Context> makeContext(RG_GLOBAL_DATA& data)
{
    return onNoMemory([&data] { return std::make_unique<Context>(data); }, [] { throwNoHeap(__LINE__); });
}

// What the compile needs before it reads the block. Memory that runs out here leaves rc_main.
void rcInitCompile(Context& context)
{
    onNoMemory(
        [&context] {
            context.environment.open();
            context.typeCheck.rcReadTypeCheckTable(context.data.moduleDirectory);
        },
        [] { throwNoHeap(__LINE__); });
}

void rcStartBlock(Context& context)
{
    context.streams.writeHeader(context.data.frontEndOption1);
    context.identifiers.rcInstallBuiltins(context.types);
}

void compileBlock(Context& context)
{
    switch (const TokenCode keyword = context.tokens.rcFetchToken().code) {
    case TokenCode::FUNCTION: return rcCompileFunction(context);
    case TokenCode::FUNCTION_BLOCK:
    case TokenCode::PROGRAM: return rcCompileFunctionBlock(context, keyword);
    case TokenCode::ORGANIZATION_BLOCK: return rcCompileOrganizationBlock(context);
    default: context.diagnostics.fatal(Message::WrongBlockFrame);
    }
}

void rcCheckBlockEnd(Context& context)
{
    // The semicolon after the block may be missing, so its result is not looked at. The end of the
    // source may not.
    context.tokens.accept(TokenCode::SEMIC);
    if (!context.tokens.accept(TokenCode::END_OF_SOURCE))
        context.diagnostics.fatal(Message::TextAfterBlock);
}

// Memory that runs out once the block is being read leaves it without room, whatever was being made.
template <typename Work>
void withRoom(Context& context, Work work)
{
    onNoMemory(work, [&context] { context.diagnostics.noStorage(); });
}

// What has ended the compile has been reported.
template <typename Work>
void untilTerminated(Work work)
{
    try {
        work();
    } catch (const RCTerminateCompileBlock&) {
    }
}

} // namespace

} // namespace frontend

void rc_main(RG_GLOBAL_DATA* data)
{
    using namespace frontend;

    // Set before anything can throw, so that rcDeleteLoadList also finds the load list of a
    // compile that failed in its setup.
    lastCompile = data;
    data->componentWarningPending = true;
    resetTestInformationErrors();
    const blockstore::SourcePlace& place = data->sourcePlace;
    rg_d_set_source_info(data->blockSource, data->sourceId, place.startLine, place.value2, place.value3, place.value4);

    // Made outside untilTerminated, because the context is still read after the compile has been
    // cut short.
    const std::unique_ptr<Context> context = makeContext(*data);
    untilTerminated([&] {
        rcInitCompile(*context);
        // withRoom stands inside untilTerminated, so a termination raised while the lack of
        // storage is reported is caught as well.
        withRoom(*context, [&] {
            rcStartBlock(*context);
            compileBlock(*context);
            rcCheckBlockEnd(*context);
        });
    });
    data->temporaryCount = context->emitter.temporaryCount();
    // Still being in the statement part means that the compile broke off among the statements,
    // which earns a closing message unless the limit is reached. That message may itself end the
    // compile, hence the second pair of wrappers.
    if (context->block.inStatementPart && !context->diagnostics.limitReached())
        untilTerminated([&] { withRoom(*context, [&] { context->diagnostics.error(Message::StatementsAbandoned); }); });
}

void rcDeleteLoadList()
{
    // Taking the pointer out makes a second call do nothing. The data passed to rc_main must still
    // exist at the first one.
    RG_GLOBAL_DATA* data = std::exchange(frontend::lastCompile, nullptr);
    // The head moves on to the next entry before the old one is deleted, so the list never starts
    // with a freed entry.
    while (data && data->loadList)
        delete std::exchange(data->loadList, data->loadList->next);
}
