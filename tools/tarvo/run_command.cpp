// tarvo run
#include "controller/address_text.h"
#include "debugger/srcmap/source_position.h"
#include "suite/compif/block_loader.h"
#include "suite/objapi/project.h"
#include "tarvo/commands.h"
#include "tarvo/diagnostics.h"
#include "tarvo/project.h"

#include <fmt/core.h>

namespace tarvo {
namespace {

using controller::Machine;

constexpr objapi::BlockName kCycleBlock{objapi::BlockKind::Ob, 1};

/// The block's test information leads to the statement in the source. Without it, the text is thrown.
void reportFault(const Project& project, const controller::Fault& fault)
{
    const std::string text = "the controller stopped in " + describe(fault);
    // A name that does not parse, a block the project lacks and a block with no linked source all
    // end as 0, so the one test below covers all three and the fault is still told, without a
    // place.
    const auto name = objapi::parseBlockName(controller::blockName(fault.position.block));
    const HObject block = name ? objapi::findBlock(project.blocks, *name) : 0;
    const HObject source = block ? objapi::firstLinked(block, objapi::relation::kSourceOfBlock) : 0;
    if (!source)
        throw Failure(ExitStatus::ControllerFault, text);

    int line = 0;
    int column = 0;
    // Any result but 0 means that no line was found for this offset, so line and column are used
    // only after a 0.
    if (SAZtoSource(block, fault.position.offset, nullptr, &line, &column) != 0)
        throw Failure(ExitStatus::ControllerFault, text + "; compile it with --debug-info to see its line");
    printAtPlace(objapi::fileOf(source), line, column, text);
}

class RunCommand final : public Command {
    void declare(Arguments& arguments) override
    {
        arguments.number("--cycles", cycles_, "How often OB1 runs, after OB100 has run once");
        arguments.number("--cycle-ms", cycleMilliseconds_, "The controller's time that passes in a cycle");
        arguments.list("--set", assignments_, "ADDRESS=VALUE,... written once, before the first block runs");
        arguments.list("--print", printed_, "ADDRESS,... printed after the last cycle");
        arguments.footer("Addresses: I0.0 QB1 MW2 MD4 DB10.DBX0.1 DB10.DBB2 DB10.DBW4 DB10.DBD8\n"
                         "Values: TRUE FALSE -3 16#FF");
    }

    ExitStatus run(const std::string& projectFolder) override
    {
        const Project project(projectFolder);
        Machine machine;
        compif::loadBlocks(machine, project.blocks);
        // The order matters: the blocks are loaded before addresses such as DB10.DBW4 are touched,
        // and the --set values are in place before start().
        prepare(machine);
        if (!objapi::findBlock(project.blocks, kCycleBlock))
            fmt::print(stderr, "tarvo: warning: the project has no OB1, so its cycles are empty\n");

        machine.start();
        if (!machine.runCycles(cycles_, cycleMilliseconds_)) {
            // value() would throw if the machine held no fault. reportFault() either prints the
            // place and returns or throws with the same status, so both ways end as
            // ControllerFault.
            reportFault(project, machine.fault().value());
            return ExitStatus::ControllerFault;
        }
        fmt::print("{}", printedValues(machine));
        return ExitStatus::Done;
    }

    /// Finds a wrong address before a long run, not after it.
    void prepare(Machine& machine) const
    {
        try {
            // Written in the order given, so for MW2=1,MW2=5 the later value, 5, stays.
            for (const std::string& assignment : assignments_)
                writeVariable(machine, controller::parseAssignment(assignment));
            // The text is dropped: the call only makes a wrong --print address raise AddressError
            // now, which becomes WrongUsage.
            printedValues(machine);
        } catch (const controller::AddressError& error) {
            throw Failure(ExitStatus::WrongUsage, error.what());
        }
    }

    std::string printedValues(const Machine& machine) const
    {
        std::string lines;
        // One line for each address, in the order given; without --print the text stays empty and
        // run() prints nothing.
        for (const std::string& address : printed_)
            lines += variableText(machine, controller::parseAddress(address)) + '\n';
        return lines;
    }

    // These hold when the options are absent: one cycle of 10 ms. With --cycles 100 alone, 1000 ms
    // of the controller's time pass.
    uint32_t cycles_ = 1;
    uint32_t cycleMilliseconds_ = 10;
    std::vector<std::string> assignments_;
    std::vector<std::string> printed_;
};

} // namespace

std::unique_ptr<Command> makeRunCommand()
{
    return std::make_unique<RunCommand>();
}

} // namespace tarvo
