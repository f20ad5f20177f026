// tarvo show
#include "host/ascii.h"
#include "host/code_page.h"
#include "suite/compif/alist_listing.h"
#include "suite/compif/block_loader.h"
#include "suite/compif/blocks.h"
#include "tarvo/commands.h"
#include "tarvo/project.h"

#include <fmt/core.h>

using namespace objapi;

namespace tarvo {
namespace {

void printInterface(HObject block)
{
    // A block without this area is treated like one whose text is empty: nothing is printed.
    // Carriage returns are dropped, so a CR LF pair becomes a plain LF.
    std::string text = host::toUtf8(compif::readArea(block, compif::area::kInterfaceText).value_or(""));
    std::erase(text, '\r');
    if (!text.empty())
        fmt::print("{}\n", host::trim(text));
}

void printCode(HObject block)
{
    // A block with no counterpart in the controller has no code to list, which is no error; the
    // heading and interface stand alone.
    if (!compif::controllerBlockOf(blockNameOf(block).value_or(BlockName())))
        return;
    const std::optional<std::string> listing = blockListing(block);
    // By now run() has printed the heading and any interface text, so this failure follows partial
    // output.
    if (!listing)
        throw Failure(ExitStatus::Failed, fmt::format("the code of {} is missing or damaged", nameOf(block)));
    fmt::print("BEGIN\n{}", *listing);
}

class ShowCommand final : public Command {
    void declare(Arguments& arguments) override
    {
        arguments.text("BLOCK", name_, "A compiled block, such as FB10, or its symbol");
    }

    ExitStatus run(const std::string& projectFolder) override
    {
        const Project project(projectFolder);
        const HObject block = project.block(name_);
        const std::string symbol = project.symbolOf(block);
        // Prints FB10 "Pump" for a block with the symbol Pump, and FB10 alone without one.
        fmt::print("{}{}\n", nameOf(block), symbol.empty() ? "" : fmt::format(" \"{}\"", symbol));
        printInterface(block);
        printCode(block);
        return ExitStatus::Done;
    }

    std::string name_;
};

} // namespace

std::unique_ptr<Command> makeShowCommand()
{
    return std::make_unique<ShowCommand>();
}

} // namespace tarvo
