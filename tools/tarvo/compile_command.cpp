// tarvo compile. It takes the workbench's own road, through the source document and the compile component.
#include "host/message_port.h"
#include "host/registry/registry_key.h"
#include "host/scope_guard.h"
#include "tarvo/commands.h"
#include "tarvo/diagnostics.h"
#include "tarvo/terminal_progress.h"
#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/compile/compile_session.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"

namespace tarvo {
namespace {

/// False when it failed, and the user has been told why.
bool compile(const Project& project, HObject source)
{
    const objapi::CurrentSetGuard projectSet;
    CMrvQuelleDoc* document = theApp.OpenObject(source, true);
    if (!document)
        return false;
    document->compiler().OnCompile();
    printMessages(project, *document);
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
