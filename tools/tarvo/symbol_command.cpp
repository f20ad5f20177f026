// tarvo symbol
#include "host/code_page.h"
#include "suite/objapi/address.h"
#include "tarvo/commands.h"
#include "tarvo/project.h"

#include <fmt/core.h>

using namespace objapi;

namespace tarvo {
namespace {

constexpr size_t kLongestName = 24;

class SymbolCommand final : public Command {
    void declare(Arguments& arguments) override
    {
        arguments.text("NAME", name_, "At most 24 characters");
        arguments.text("ADDRESS", address_, "Such as I0.0, QW4, MD8, T5, FB10 or DB20");
        arguments.footer("A name and an address can each stand in the symbol table only once.");
    }

    ExitStatus run(const std::string& projectFolder) override
    {
        const Project project(projectFolder);
        // A longer one could never be written in a source.
        if (host::fromUtf8(name_).size() > kLongestName)
            throw Failure(ExitStatus::WrongUsage,
                          fmt::format("'{}' is longer than {} characters", name_, kLongestName));
        if (!parseAddress(address_))
            throw Failure(ExitStatus::WrongUsage, fmt::format("'{}' is not an address", address_));
        const std::string name = host::fromUtf8(name_);
        const HObject present = findSymbolByName(project.symbols, name);
        if (present && present == findSymbolByAddress(project.symbols, address_))
            return ExitStatus::Done;
        if (!createSymbol(project.symbols, name, address_))
            failWithStoreReason();
        project.save();
        return ExitStatus::Done;
    }

    std::string name_;
    std::string address_;
};

} // namespace

std::unique_ptr<Command> makeSymbolCommand()
{
    return std::make_unique<SymbolCommand>();
}

} // namespace tarvo
