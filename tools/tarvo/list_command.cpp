// tarvo list
#include "host/ascii.h"
#include "host/code_page.h"
#include "tarvo/commands.h"
#include "tarvo/project.h"

#include <fmt/core.h>

#include <algorithm>

using namespace objapi;

namespace tarvo {
namespace {

// The name is padded to 28 columns so that the details line up. A longer name is not cut but
// pushes its detail to the right, and the trim drops the padding when the detail is empty.
void printRow(std::string_view name, std::string_view detail)
{
    fmt::print("  {}\n", host::trim(fmt::format("{:<28} {}", name, detail)));
}

std::string identityText(HObject object)
{
    // The order of the six numbers is fixed by this format, each with its prefix, so 16 prints as
    // 0x10.
    const Identity id = identityOf(object);
    return fmt::format("{:#x} {:#x} {:#x} {:#x} {:#x} {:#x}", id.ObjType, id.ObjID, id.UnitType, id.UnitID, id.EnvType,
                       id.EnvID);
}

void listSources(const Project& project)
{
    fmt::print("Sources\n");
    // Sources come before make files. The file name is shown with its extension, which tells a
    // source from a make file of the same stem.
    for (ObjectType type : {type::kSource, type::kMakeFile}) {
        for (HObject source : linkedObjects(project.sources, relation::kAny, type))
            printRow(fileOf(source).filename().string(), identityText(source));
    }
}

void listBlocks(const Project& project)
{
    fmt::print("Blocks\n");
    std::vector<HObject> blocks = linkedObjects(project.blocks, relation::kBlocks);
    // The sort key is what blockNameOf returns, not the text that nameOf gives for the row.
    std::ranges::sort(blocks, {}, blockNameOf);
    for (HObject block : blocks)
        printRow(nameOf(block), project.symbolOf(block));
}

void listSymbols(const Project& project)
{
    fmt::print("Symbols\n");
    for (HObject symbol : linkedObjects(project.symbols, relation::kAny, type::kSymbol))
        printRow(host::toUtf8(nameOf(symbol)), textAttribute(symbol, attribute::kSymbolAddress));
}

class ListCommand final : public Command {
    void declare(Arguments& arguments) override
    {
        arguments.footer("The six numbers behind a source are its identity, by which other tools name it.");
    }

    ExitStatus run(const std::string& projectFolder) override
    {
        // Opening the project comes first, so a missing or unreadable one throws before a heading
        // is printed.
        const Project project(projectFolder);
        listSources(project);
        listBlocks(project);
        listSymbols(project);
        return ExitStatus::Done;
    }
};

} // namespace

std::unique_ptr<Command> makeListCommand()
{
    return std::make_unique<ListCommand>();
}

} // namespace tarvo
