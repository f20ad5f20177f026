// tarvo compile. It takes the workbench's own road, through the source document and the compile component.
#include <algorithm>

#include "host/message_port.h"
#include "host/registry/registry_key.h"
#include "host/scope_guard.h"
#include "langres/langres.h"
#include "tarvo/commands.h"
#include "tarvo/diagnostics.h"
#include "tarvo/terminal_progress.h"
#include "workbench/app/application.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/app/settings.h"
#include "workbench/compile/compile_session.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"

namespace tarvo {
namespace {

/// The blocks that a window compiled from a text that the source's file does not hold, and that the file was not
/// written over since: a block compiled before the last save read an earlier text, which this compile replaces as any
/// compile would. With the stamps of their code.
using CompiledBlocks = std::vector<std::pair<HObject, std::optional<host::TimeStamp>>>;
struct WindowCompiles {
    /// The window that compiled them may hold that text still.
    CompiledBlocks held;
    /// That window is gone, as when its workbench ended before the edits were saved: no text holds their code.
    CompiledBlocks lost;
};

WindowCompiles blocksOfWindowCompile(const Project& project, HObject source)
{
    WindowCompiles compiles;
    const objapi::Identity identity = objapi::identityOf(source);
    for (HObject block : objapi::linkedObjects(project.blocks, objapi::relation::kBlocks)) {
        const HObject of = objapi::firstLinked(block, objapi::relation::kSourceOfBlock);
        if (!of || objapi::identityOf(of) != identity || !workbench::isCompiledFromUnsavedText(block, source) ||
            workbench::isOlderThan(block, source))
            continue;
        (workbench::mayAWindowHoldTheTextOf(block, source) ? compiles.held : compiles.lost)
            .emplace_back(block, objapi::stampAttribute(block, objapi::attribute::kCodeStamp));
    }
    return compiles;
}

/// Whether this compile stored one of those blocks anew, or took it away: a saved file that holds none of them leaves
/// what the window compiled as it is.
bool hasReplacedAny(const Project& project, const CompiledBlocks& blocks)
{
    return std::ranges::any_of(blocks, [&project](const auto& block) {
        const std::optional<objapi::BlockName> name = objapi::parseBlockName(objapi::nameOf(block.first));
        const HObject now = name ? objapi::findBlock(project.blocks, *name) : 0;
        return !now || objapi::stampAttribute(now, objapi::attribute::kCodeStamp) != block.second;
    });
}

std::vector<std::string> namesOf(const CompiledBlocks& blocks)
{
    std::vector<std::string> names;
    for (const auto& block : blocks)
        names.push_back(objapi::nameOf(block.first));
    return names;
}

/// False when it failed, and the user has been told why.
bool compile(const Project& project, HObject source)
{
    constexpr langres::TextId kReadTheSavedFile = 47204;
    constexpr langres::TextId kReplacedOneOfLostText = 48899;
    constexpr langres::TextId kReplacedSomeOfLostText = 48900;
    const objapi::CurrentSetGuard projectSet;
    const WindowCompiles windowCompiled = blocksOfWindowCompile(project, source);
    const std::vector<std::string> lost = namesOf(windowCompiled.lost);
    CMrvQuelleDoc* document = theApp.OpenObject(source, true);
    if (!document)
        return false;
    document->compiler().OnCompile();
    printMessages(project, *document);
    if (hasReplacedAny(project, windowCompiled.held))
        printSummary(objapi::fileOf(source), langres::format(kReadTheSavedFile, objapi::nameOf(source)));
    if (hasReplacedAny(project, windowCompiled.lost))
        printSummary(objapi::fileOf(source),
                     langres::format(lost.size() == 1 ? kReplacedOneOfLostText : kReplacedSomeOfLostText,
                                     workbench::listOfNames(lost), objapi::nameOf(source)));
    const bool hasFailed = document->messages().outcome().failed;
    document->OnCloseDocument();
    host::drainMessages();
    return !hasFailed;
}

class CompileCommand final : public Command {
    void declare(Arguments& arguments) override
    {
        arguments.texts("SOURCE", names_, "Sources or make files of the project, compiled in this order");
        arguments.flag("--debug-info", options_.DebugInfo, "Store what the debugger needs");
        arguments.flag("--ok-flag", options_.OKFlag, "Clear OK on an overflow or an invalid result");
        arguments.flag("--range-check", options_.RangeCheck, "Clear OK on an array index outside its bounds");
        arguments.flag("--no-optimize", noOptimize_, "Do not optimize the code");
        arguments.flag("--check-only", checkOnly_, "Report errors, but store no block");
        arguments.footer("Existing blocks are overwritten, and addresses are written with I, Q and M.\n"
                         "Options in a source or a make file hold over these. Messages go to stderr.");
    }

    ExitStatus run(const std::string& projectFolder) override
    {
        const Project project(projectFolder);
        // Otherwise each block would fail on its own.
        if (!checkOnly_)
            project.expectWritable();
        std::vector<HObject> sources;
        for (const std::string& name : names_)
            sources.push_back(project.source(name));

        // It would fail each source alike.
        if (const std::string problem = host::registryProblem(); !problem.empty())
            throw Failure(ExitStatus::Failed, problem);
        theApp.InitCore();
        const host::ScopeGuard exitCore([] { theApp.ExitCore(); });
        applyOptions();
        const TerminalProgress progress;
        // A check knows the blocks checked in the sources before it, as their compile would have stored them.
        const workbench::CompileWork oneWork;
        bool allCompiled = true;
        for (HObject source : sources)
            allCompiled &= compile(project, source);
        return allCompiled ? ExitStatus::Done : ExitStatus::Failed;
    }

    /// In memory only: the user's settings are neither read nor saved.
    void applyOptions()
    {
        options_.Optimize = !noOptimize_;
        options_.ObjectCode = !checkOnly_;
        *theSettings.GetCompileOptions() = options_;
        theSettings.SetMnemonicSet(workbench::MnemonicSet::Iec);
    }

    std::vector<std::string> names_;
    CMrvCompileOptions options_ = workbench::firstStartCompileOptions();
    bool noOptimize_ = false;
    bool checkOnly_ = false;
};

} // namespace

std::unique_ptr<Command> makeCompileCommand()
{
    return std::make_unique<CompileCommand>();
}

} // namespace tarvo
