// tarvo: the suite's manager, as a command.
#include "tarvo/command_line.h"
#include "tarvo/commands.h"
#include "workbench/app/path.h"
#include "workbench/app/user_interface.h"

#include "host/code_page.h"
#include "host/sqlite.h"
#include "suite/objapi/project.h"

#include <fmt/core.h>

#include <string>
#include <string_view>

using namespace tarvo;

namespace {

constexpr CommandEntry kCommands[] = {
    {"new", "Make a project with one program, its symbol table and a CPU", makeNewCommand},
    {"import", "Add or replace sources and make files", makeImportCommand},
    {"symbol", "Give an address or a block a name", makeSymbolCommand},
    {"list", "List the sources, blocks and symbols", makeListCommand},
    {"compile", "Compile sources or make files into blocks", makeCompileCommand},
    {"show", "Show the interface and the statement list of a block", makeShowCommand},
    {"run", "Run the compiled blocks on a fresh controller", makeRunCommand},
    {"cpu", "Download to the project's controller, run it, stop it, set and read its memory", makeCpuCommand},
    {"open", "Open a source in the workbench, through its automation", makeOpenCommand},
    {"make", "Make a source through the workbench's automation, and print its result file", makeMakeCommand},
    {"print", "Print a source into a PDF file through the workbench's automation", makePrintCommand},
};

/// A full disk, or a file in the project's place that is no project, is named with the way on, unless the words give
/// one already.
std::string withWayOn(std::string_view text)
{
    const auto holds = [text](std::string_view words) { return text.find(words) != std::string_view::npos; };
    if (holds(host::kFullDiskWords) && !holds("ake room on"))
        return std::string(text) + "; make room on that disk, then run the command again";
    if (holds(objapi::kNotAProjectWords) && !holds(objapi::kUnreadableProjectWayOn))
        return fmt::format("{}; {}", text, objapi::kUnreadableProjectWayOn);
    return std::string(text);
}

// The status stands even when the message cannot be written, as on a full disk.
int fail(ExitStatus status, const char* text) noexcept
{
    try {
        fmt::print(stderr, "tarvo: {}\n", withWayOn(text));
    } catch (const std::exception&) {
    }
    return static_cast<int>(status);
}

/// What the workbench's logic tells the user, such as a source whose file is gone, reads as tarvo's other messages.
class TerminalUser final : public workbench::UserInterface {
    void tell(std::string_view, std::string_view text) override
    {
        fmt::print(stderr, "tarvo: {}\n", host::toUtf8(text));
    }
};

} // namespace

int main(int argc, char** argv)
{
    TerminalUser terminal;
    workbench::setUserInterface(&terminal);
    try {
        ExitStatus status = runCommandLine(kCommands, argc, argv);
        // Whatever else the command did, changes that the project did not take leave its work undone.
        if (status == ExitStatus::Done && workbench::refusedSaveCount() > 0)
            status = ExitStatus::Failed;
        if (std::fflush(stdout) != 0)
            return fail(ExitStatus::Failed, "the output could not be written");
        return static_cast<int>(status);
    } catch (const Failure& failure) {
        return fail(failure.status, failure.what());
    } catch (const std::exception& error) {
        return fail(ExitStatus::Failed, error.what());
    }
}
