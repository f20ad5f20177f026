// tarvo new
#include "tarvo/commands.h"
#include "tarvo/project.h"

namespace tarvo {
namespace {

class NewCommand final : public Command {
    void declare(Arguments& arguments) override
    {
        arguments.footer("The folder is made when it is missing, and must not hold a project yet.");
    }

    ExitStatus run(const std::string& projectFolder) override
    {
        // An empty name is refused as wrong usage before a set is opened or the store is asked for
        // anything.
        if (projectFolder.empty())
            throw Failure(ExitStatus::WrongUsage, "the project's folder has an empty name; see 'tarvo new --help'");
        // The set stays in scope until run returns, so it spans both the creation and the reading
        // of the failure's reason.
        const objapi::ScopedSet set;
        if (!objapi::createProject(projectFolder))
            failWithStoreReason();
        return ExitStatus::Done;
    }
};

} // namespace

std::unique_ptr<Command> makeNewCommand()
{
    return std::make_unique<NewCommand>();
}

} // namespace tarvo
