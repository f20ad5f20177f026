// tarvo cpu: the project's controller, in the program kxcpu, which the first command starts.
#include "controller/address_text.h"
#include "debugger/srcmap/source_position.h"
#include "host/code_page.h"
#include "host/home.h"
#include "host/registry/registry_key.h"
#include "host/scope_guard.h"
#include "suite/compif/block_loader.h"
#include "suite/compif/online.h"
#include "suite/compif/online_link.h"
#include "suite/online/h_system.h"
#include "tarvo/commands.h"
#include "tarvo/project.h"
#include "workbench/app/application.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/app/download_choice.h"
#include "workbench/app/ended_halt.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <map>
#include <sstream>

namespace tarvo {
namespace {

constexpr const char* kActions[] = {"download", "run", "stop", "reset", "state", "off", "set", "get", "info"};

/// The words for a status of the online functions.
std::string describe(int32_t status)
{
    struct Meaning {
        int32_t status;
        const char* text;
    };
    static const Meaning kMeanings[] = {
        {compif::kLinkLost, "the controller was lost"},
        {compif::kNoAnswer, "the controller does not answer; what was asked may still be done once it answers again"},
        {compif::kNoController, "the controller cannot be reached"},
        {compif::kOtherUser, "the controller belongs to another user"},
        {compif::kOtherFolder, "the controller under this project's number serves another project"},
        {compif::kTooManyConnections, "the controller serves as many connections as it may; one must end first"},
        {compif::kHalted, "the controller is halted at a breakpoint"},
        {compif::kBadArgument, "the controller refused the request"},
    };
    const Meaning* const meaning = std::ranges::find(kMeanings, status, &Meaning::status);
    if (meaning != std::end(kMeanings))
        return meaning->text;
    return fmt::format("the controller answered with the unknown status {:#x}", uint32_t(status));
}

/// Why no link was opened. One refused because the number that the home's list of projects gave this project is the
/// one under which the controller of another folder runs, or the list gives it to another folder now, names that
/// folder and the way on.
std::string describeRefusal(int32_t status, const std::string& path)
{
    const std::optional<compif::OtherFolder> other =
        status == compif::kOtherFolder ? compif::otherFolderOf(path) : std::nullopt;
    if (!other)
        return describe(status);
    const std::string folder = other->folder.string();
    if (other->process == 0)
        return fmt::format("the home's list of projects gives this project's number to {} now, as when it was made "
                           "anew meanwhile, so no controller is started for this one; the command, given again, "
                           "takes the number that the list gives this project",
                           folder);
    return fmt::format(
        "the controller that answers under this project's number serves {0}, not this project: the "
        "home's list of projects was made anew and gave this project the number that {0} had, as when "
        "one of them is a copy of the other. That controller is not reached from here; it runs on for "
        "{0} until its program ends. It may run a machine for {0}: only once nobody works with {0} (its workbench "
        "closed and its tests ended) does 'kill {1}' end it, with what its memory holds, and this project "
        "then starts a controller of its own",
        folder, other->process);
}

/// What lets a controller that a test halted go on, for the project's folder: that test, or Stop, then Run, once it
/// has ended, as when its workbench was killed at the halt.
std::string wayOutOfHalt(const std::string& projectFolder, bool isTestEnded)
{
    if (isTestEnded)
        return fmt::format("the test that halted it has ended: a new breakpoint test in the workbench lets it run on "
                           "from there, without a stop (Debug > Breakpoints Active, then Debug > Resume); 'tarvo cpu "
                           "{0} stop' stops it, and 'tarvo cpu {0} run' then starts it again",
                           shellWord(projectFolder));
    return fmt::format(
        "the test that halted it lets it run on with Resume or End Test, and 'tarvo cpu {} stop' stops it",
        shellWord(projectFolder));
}

std::vector<std::string> namesOf(const std::vector<HObject>& blocks)
{
    std::vector<std::string> names;
    for (HObject block : blocks)
        names.push_back(objapi::nameOf(block));
    return names;
}

/// The name of the source that compiled the block; empty for none.
std::string sourceNameOf(HObject block)
{
    const HObject source = block ? objapi::firstLinked(block, objapi::relation::kSourceOfBlock) : 0;
    return source ? objapi::nameOf(source) : std::string();
}

/// The source whose compile of each block the station holds, which a test of the block in the workbench watches, else
/// that of the block to be sent; read before a download replaces them in the station.
std::map<std::string, std::string> sourcesOf(const std::vector<HObject>& blocks, HObject station)
{
    std::map<std::string, std::string> sources;
    for (const HObject block : blocks) {
        const std::optional<objapi::BlockName> name = objapi::blockNameOf(block);
        std::string source = sourceNameOf(name ? objapi::findBlock(station, *name) : 0);
        sources[objapi::nameOf(block)] = source.empty() ? sourceNameOf(block) : std::move(source);
    }
    return sources;
}

/// The names of the blocks that were compiled, with debug information, from the text that their source's file holds: a
/// window that shows that text tests them as they are.
std::vector<std::string> compiledFromTheirFiles(const std::vector<HObject>& blocks)
{
    std::vector<std::string> names;
    for (const HObject block : blocks) {
        const HObject source = objapi::firstLinked(block, objapi::relation::kSourceOfBlock);
        if (source && workbench::isCompiledBy(block, source) && !workbench::isCompiledFromUnsavedText(block, source) &&
            srcmap::hasDebugInformation(block))
            names.push_back(objapi::nameOf(block));
    }
    return names;
}

/// A line for each source: "the download replaced FB20 on the controller, which ended its test in the workbench's
/// window of level; ...". The person at the window is told in a box; the one at the shell would learn nothing. A block
/// that waited in the station and went with the load is named by the compile that the station holds. Blocks compiled
/// from their source's saved text need no compile in its window to be tested again.
void tellEndedTests(const std::vector<std::string>& ended, const std::map<std::string, std::string>& sources,
                    const std::vector<std::string>& asSaved, HObject station)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> bySource;
    for (const std::string& name : ended) {
        const auto found = sources.find(name);
        const std::optional<objapi::BlockName> parsed = objapi::parseBlockName(name);
        const std::string source = found != sources.end() ? found->second
                                   : parsed               ? sourceNameOf(objapi::findBlock(station, *parsed))
                                                          : std::string();
        const auto group = std::ranges::find_if(bySource, [&source](const auto& each) { return each.first == source; });
        if (group == bySource.end())
            bySource.push_back({source, {name}});
        else
            group->second.push_back(name);
    }
    for (const auto& [source, names] : bySource) {
        const bool isOne = names.size() == 1;
        const std::string where =
            source.empty() ? "a window of the workbench" : "the workbench's window of " + host::toUtf8(source);
        const bool isSaved = !source.empty() && std::ranges::all_of(names, [&asSaved](const std::string& name) {
            return workbench::holdsName(asSaved, name);
        });
        const std::string it = isOne ? "it" : "them";
        const std::string again =
            isSaved ? fmt::format("{0} {1} compiled from the saved text of {2}, so where that window shows that text, "
                                  "Monitor there tests {3} again with no compile and no download; else compile {3} "
                                  "there and download {3} from that window",
                                  isOne ? "it" : "they", isOne ? "was" : "were", host::toUtf8(source), it)
                    : fmt::format("to test {0} again, compile {0} there and download {0} from that window", it);
        fmt::print(stderr, "tarvo: the download replaced {} on the controller, which ended {} test in {}; {}\n",
                   workbench::listOfNames(names), isOne ? "its" : "their", where, again);
    }
}

std::vector<std::string> splitAtCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, ',');) {
        if (!part.empty())
            parts.push_back(part);
    }
    return parts;
}

class CpuCommand final : public Command {
    void declare(Arguments& arguments) override
    {
        arguments.text("ACTION", action_, "download run stop reset state off set get info");
        arguments.text("VALUES", values_, "ADDRESS=VALUE,... for set, ADDRESS,... for get", Arguments::Need::Optional);
        arguments.footer("Addresses: I0.0 QB1 MW2 MD4 DB10.DBX0.1 DB10.DBB2 DB10.DBW4 DB10.DBD8\n"
                         "Values: TRUE FALSE -3 16#FF\n"
                         "Where no controller runs, download, run, stop, reset and set start one, with the blocks\n"
                         "of the station, its data blocks at their start values and the rest of the memory zero;\n"
                         "state starts none and answers off, and get starts none and fails.\n"
                         "In STOP, by stop or by a fault, the outputs (Q) are off and the rest of the memory keeps\n"
                         "its values; a halt at a breakpoint keeps the outputs as they are.\n"
                         "get reads its addresses at one moment: one that is not there fails the whole read.\n"
                         "info prints the process number of the project's controller, the program kxcpu, and\n"
                         "starts none either. A controller whose socket was removed while its process runs\n"
                         "cannot be reached: every action fails, naming its process, and none starts beside it.\n"
                         "download asks nothing, and its controller loads the blocks at once, also while it runs:\n"
                         "a data block whose start values or layout differ from the controller's is loaded with\n"
                         "its start values, and the machine's values in it are lost (the line after says which).\n"
                         "To be asked first, download from the workbench: its PLC > Download asks before each\n"
                         "such data block, and No keeps the controller's.\n"
                         "download leaves out a block whose last compile failed, or whose stored record is\n"
                         "damaged, loads the rest and ends with status 1; a block left out for another reason\n"
                         "is named on a line of its own, and the status stays 0.");
    }

    ExitStatus run(const std::string& projectFolder) override
    {
        if (std::ranges::find(kActions, action_) == std::end(kActions))
            throw Failure(ExitStatus::WrongUsage,
                          fmt::format("'{}' is no action of the controller; the actions are {}", action_,
                                      workbench::listOfNames(
                                          std::vector<std::string>(std::begin(kActions), std::end(kActions)))));
        const std::vector<std::string> values = checkedValues();
        std::error_code ignored;
        if (!std::filesystem::exists(std::filesystem::path(projectFolder) / "project.db", ignored))
            return actWithoutProject(projectFolder);
        if (isQuestion() && isUnlisted(projectFolder))
            return answerForUnlisted(projectFolder);
        const Project project(projectFolder);
        if (!project.cpu || !project.station)
            throw Failure(ExitStatus::Failed, "the program runs on no CPU");
        const std::string path = onlinePath(project.cpu);
        const compif::ControllerPresence presence = compif::controllerPresence(path);
        if (presence == compif::ControllerPresence::OtherUser)
            throw Failure(ExitStatus::Failed, describe(compif::kOtherUser));
        // Told once, by the command that finds it, which does its work on the new one all the same: its status is
        // that work's. A question about the controller starts none, since a new one's empty memory would answer for
        // the one that is not there.
        const bool wasLost = presence == compif::ControllerPresence::Lost;
        if (wasLost && isQuestion())
            throw Failure(ExitStatus::Failed, lostState(projectFolder));
        // Nobody reaches a controller whose socket went while its process runs on, and none is started beside it:
        // every action, off too, is refused with its process and the way on.
        if (const int64_t process =
                presence == compif::ControllerPresence::None ? compif::controllerOutOfReach(path) : 0)
            throw Failure(ExitStatus::Failed, outOfReach(projectFolder, process));
        if (presence == compif::ControllerPresence::None)
            tellStrayControllers(path);
        if (presence == compif::ControllerPresence::None && isQuestion()) {
            if (action_ != "state")
                throw Failure(ExitStatus::Failed, noneRuns(projectFolder));
            fmt::print("off\n");
            return ExitStatus::Done;
        }
        if (action_ == "off" && presence != compif::ControllerPresence::Served) {
            if (wasLost)
                fmt::print(stderr, "tarvo: the controller was lost: its program had ended, so none runs now\n");
            compif::forgetLostController(path);
            return ExitStatus::Done;
        }

        uint32_t online = 0;
        if (const int32_t status = tis_connect(path.c_str(), &online, nullptr); status != compif::kOk)
            throw Failure(ExitStatus::Failed, describeRefusal(status, path));
        if (!wasLost) {
            const ExitStatus status = act(project, projectFolder, online, values);
            tis_disconnect(&online);
            return status;
        }
        const std::string lost = "tarvo: the controller was lost; a new one has started, with the blocks of the "
                                 "station, its data blocks at their start values and the rest of the memory zero";
        try {
            const ExitStatus status = act(project, projectFolder, online, values);
            tis_disconnect(&online);
            fmt::print(stderr, "{}, and {}\n", lost, action_ == "run" ? "it runs" : "the command was done on it");
            return status;
        } catch (const Failure&) {
            fmt::print(stderr, "{}\n", lost);
            throw;
        }
    }

    bool isQuestion() const { return action_ == "state" || action_ == "get" || action_ == "info"; }

    /// Whether the home's list of projects does not hold the folder, as one that a project was moved or copied to
    /// before anything opened it there. A list that cannot be read is told by the project's opening.
    static bool isUnlisted(const std::string& projectFolder)
    {
        objapi::forgetLastFailure();
        return !objapi::listedEnvironmentOfFolder(projectFolder) && objapi::lastFailure().empty();
    }

    /// A controller is named by the number that the home's list gives its project's folder: none serves a folder that
    /// the list does not hold. A question enters nothing into the list, where the folder's row would stay once the
    /// project has gone from there, as when it is moved back; a controller left running for a folder it came from is
    /// named as ever.
    ExitStatus answerForUnlisted(const std::string& projectFolder) const
    {
        tellStrayControllers(std::nullopt);
        if (action_ != "state")
            throw Failure(ExitStatus::Failed, noneRuns(projectFolder));
        fmt::print("off\n");
        return ExitStatus::Done;
    }

    /// A project deleted or moved away while its controller ran leaves that controller running, with no project to
    /// reach it through: the folder that the home's list still gives it reaches it, and off switches it off.
    ExitStatus actWithoutProject(const std::string& projectFolder) const
    {
        const std::string gone = fmt::format("{}: no such project", projectFolder);
        const std::optional<objapi::ListedEnvironment> listed = objapi::listedEnvironmentOfFolder(projectFolder);
        const std::vector<std::string> paths =
            listed ? compif::servedOnlinePathsOf(listed->type, listed->number) : std::vector<std::string>();
        if (paths.empty())
            throw Failure(ExitStatus::WrongUsage, gone);
        if (action_ != "off")
            throw Failure(ExitStatus::WrongUsage,
                          fmt::format("{}; the controller of the project that was there runs on, with the blocks it "
                                      "had: 'tarvo cpu {} off' switches it off",
                                      gone, shellWord(projectFolder)));
        for (const std::string& path : paths) {
            uint32_t online = 0;
            if (const int32_t status = tis_connect(path.c_str(), &online, nullptr); status != compif::kOk)
                throw Failure(ExitStatus::Failed, describe(status));
            std::vector<std::string> lines;
            const int32_t status = compif::controllerCommand(online, action_, {}, lines);
            tis_disconnect(&online);
            if (status != compif::kOk && status != compif::kLinkLost)
                throw Failure(ExitStatus::Failed, lines.empty() ? describe(status) : lines.front());
        }
        fmt::print(stderr, "tarvo: {}; the controller of the project that was there was switched off\n", gone);
        return ExitStatus::Done;
    }

    /// A controller is named by the number that the home's list gives its project's folder, so a project moved
    /// while its controller ran gets a new one, and the first runs on for the folder it had. The folders that have
    /// such a controller and no project any more are named, with the way to switch it off: this CPU's controller may
    /// be among them.
    static void tellStrayControllers(const std::optional<std::string>& path)
    {
        const std::optional<objapi::Identity> cpu = path ? compif::cpuOfOnlinePath(*path) : std::nullopt;
        for (const int32_t number : compif::servedEnvironmentNumbers()) {
            const std::filesystem::path folder = objapi::listedFolderOfEnvironment(number);
            std::error_code ignored;
            if ((cpu && number == cpu->EnvID) || folder.empty() ||
                std::filesystem::exists(folder / "project.db", ignored))
                continue;
            fmt::print(stderr,
                       "tarvo: a controller started from {0}, where no project is now, still runs; if this project "
                       "was moved from there, that controller is still the one that runs its blocks, out of reach of "
                       "this folder: 'tarvo cpu {1} off' switches it off\n",
                       folder.string(), shellWord(folder.string()));
        }
    }

    static std::string noneRuns(const std::string& projectFolder)
    {
        return fmt::format("no controller runs: it was switched off, or none has started yet; 'tarvo cpu {} run' or "
                           "'download' starts one, with the blocks of the station, its data blocks at their start "
                           "values and the rest of the memory zero",
                           shellWord(projectFolder));
    }

    static std::string outOfReach(const std::string& projectFolder, int64_t process)
    {
        return fmt::format(
            "the controller cannot be reached: its socket in {0} was removed, while its program "
            "(process {1}) still runs the blocks it holds, so no second controller is started beside "
            "it and its state is unknown here; 'kill {1}' ends it, and then 'tarvo cpu {2} run' or "
            "'download' starts a new one, with the blocks of the station, its data blocks at their start "
            "values and the rest of the memory zero",
            (host::homeFolder() / "sockets").string(), process, shellWord(projectFolder));
    }

    static std::string lostState(const std::string& projectFolder)
    {
        return fmt::format(
            "the controller cannot be reached: it was switched off without 'off', or its program "
            "ended, and its state is unknown; 'tarvo cpu {} run' or 'download' starts a new one, with the blocks of "
            "the station, its data blocks at their start values and the rest of the memory zero",
            shellWord(projectFolder));
    }

    std::string onlinePath(HObject cpu) const
    {
        std::array<char, kOnlinePathSize> buffer{};
        buffer[0] = 1;
        if (KXvb_GetOnlinePath(cpu, buffer.data(), kOnlinePathSize) != kOnlinePathSize)
            throw Failure(ExitStatus::Failed, "the CPU has no online path");
        return buffer.data() + kOnlinePathNameOffset;
    }

    /// Finds a wrong address before the controller does.
    std::vector<std::string> checkedValues() const
    {
        const std::vector<std::string> values = splitAtCommas(values_);
        const bool takesValues = action_ == "set" || action_ == "get";
        if (takesValues == values.empty())
            throw Failure(ExitStatus::WrongUsage, takesValues ? fmt::format("'{}' needs values", action_)
                                                              : fmt::format("'{}' takes no values", action_));
        try {
            for (const std::string& value : values)
                action_ == "set" ? void(controller::parseAssignment(value)) : void(controller::parseAddress(value));
        } catch (const controller::AddressError& error) {
            throw Failure(ExitStatus::WrongUsage, error.what());
        }
        return values;
    }

    ExitStatus act(const Project& project, const std::string& projectFolder, uint32_t online,
                   const std::vector<std::string>& values) const
    {
        if (action_ == "download")
            return download(project, projectFolder, online);
        // A halt belongs to the test that made it. A reset would end it behind that test's back, as run would let
        // the controller go on: both are refused. Stop and off are the ways out of any halt that a person must always
        // have: they end it, and say whose halt it was, since that test's window is told only that the controller
        // stopped or went.
        const bool touchesHalt = action_ == "reset" || action_ == "stop" || action_ == "off";
        std::string haltedBlock;
        std::vector<std::string> tested;
        const compif::HaltHolder holder =
            touchesHalt ? compif::haltHolderOf(online, &haltedBlock, &tested) : compif::HaltHolder::Unknown;
        const bool wasHalted = holder != compif::HaltHolder::Unknown;
        if (wasHalted && action_ == "reset")
            throw Failure(ExitStatus::Failed, resetRefusedAtHalt(holder, haltedBlock, project, projectFolder));
        std::vector<std::string> lines;
        const int32_t status = compif::controllerCommand(online, action_, values, lines);
        if (status == compif::kLinkLost)
            throw Failure(ExitStatus::Failed,
                          "the controller was lost; the next command starts a new one, with the blocks of the station, "
                          "its data blocks at their start values and the rest of the memory zero");
        if (status == compif::kHalted && action_ == "run")
            throw Failure(ExitStatus::Failed,
                          "the controller is halted at a breakpoint, and run does not let it go on: " +
                              wayOutOfHalt(projectFolder, workbench::isHaltOfEndedTest(online)));
        if (status == compif::kStoppedOnFault)
            throw Failure(ExitStatus::ControllerFault,
                          "the controller did not go to RUN: a fault stopped it, and it stays in STOP: " +
                              lines.front());
        // The addresses of a get are read in one request, so that their values are of one moment: an address that
        // is not there fails the whole read.
        if (status == compif::kBadArgument && action_ == "get" && values.size() > 1 && !lines.empty())
            throw Failure(ExitStatus::Failed, "nothing was read: " + lines.front());
        if (status != compif::kOk)
            throw Failure(ExitStatus::Failed, lines.empty() ? describe(status) : lines.front());
        if (wasHalted)
            fmt::print(stderr, "tarvo: {}\n", endedHalt(holder, haltedBlock, project, projectFolder));
        else if (action_ == "run")
            sayWhetherHaltedAgain(online, project, projectFolder);
        else if (action_ == "off" && !tested.empty())
            fmt::print(stderr, "tarvo: {}\n", endedTests(tested, project));
        // The bare number stays alone on stdout for the programs that read it.
        if (action_ == "info" && !lines.empty())
            fmt::print(stderr, "tarvo: kxcpu of {} runs as process {}\n", projectFolder, lines.front());
        for (const std::string& line : lines)
            fmt::print("{}\n", line);
        return action_ == "state" && lines.size() > 1 ? ExitStatus::ControllerFault : ExitStatus::Done;
    }

    /// The test that holds a halt in the block, named by the window of the block's source where one is known. The
    /// test is named by the source of the halted block, whose window in the workbench shows the halt: the source of
    /// the compile that the station holds, else that of the program's block.
    static std::string testOfHalt(compif::HaltHolder holder, const std::string& block, const Project& project)
    {
        if (holder == compif::HaltHolder::Gone)
            return "a test that had ended";
        const std::optional<objapi::BlockName> name = objapi::parseBlockName(block);
        std::string source = name ? sourceNameOf(objapi::findBlock(project.station, *name)) : std::string();
        if (source.empty() && name)
            source = sourceNameOf(objapi::findBlock(project.blocks, *name));
        return source.empty() ? "a test in another program, such as the workbench"
                              : "the test in the workbench's window of " + host::toUtf8(source);
    }

    /// Why a reset leaves a halt alone, and the ways on: the halt belongs to the test that made it, whose window may
    /// reset the controller after asking its person; a reset from here would end that test's halt behind its back.
    static std::string resetRefusedAtHalt(compif::HaltHolder holder, const std::string& block, const Project& project,
                                          const std::string& projectFolder)
    {
        if (holder == compif::HaltHolder::Gone)
            return "the controller is halted at a breakpoint of a test that has ended, and reset leaves that halt as "
                   "it is: " +
                   wayOutOfHalt(projectFolder, true) + "; reset it once it runs on or has stopped";
        return fmt::format("the controller is halted at a breakpoint of {}, and reset leaves that halt to that test: "
                           "Resume or End Test in its window lets it run on, and PLC > Reset Memory there resets it "
                           "after a question; 'tarvo cpu {} stop' stops it; reset it from here once it runs on or "
                           "has stopped",
                           testOfHalt(holder, block, project), shellWord(projectFolder));
    }

    /// What stop or off did to the halt of the test that held the controller.
    std::string endedHalt(compif::HaltHolder holder, const std::string& block, const Project& project,
                          const std::string& projectFolder) const
    {
        const std::string halt =
            fmt::format("the controller was halted at a breakpoint{}, of {}: {} has ended that halt",
                        block.empty() ? "" : " in " + block, testOfHalt(holder, block, project), action_);
        const bool isTestGone = holder == compif::HaltHolder::Gone;
        if (action_ == "off")
            return halt + (isTestGone ? "" : ", and that test with it");
        return halt +
               fmt::format(", and the controller is in STOP; 'tarvo cpu {} run' runs it", shellWord(projectFolder));
    }

    /// A breakpoint test that stays on halts the controller again as soon as run starts it, which the person at the
    /// shell would not see: the line names that test and the ways on. The start-up and the first cycle have run when
    /// run is answered, so a breakpoint that they reach has halted the controller by now.
    static void sayWhetherHaltedAgain(uint32_t online, const Project& project, const std::string& projectFolder)
    {
        std::string block;
        const compif::HaltHolder holder = compif::haltHolderOf(online, &block);
        if (holder == compif::HaltHolder::Unknown)
            return;
        const std::string halt = fmt::format("the controller was started and halted again at once at a breakpoint{}, "
                                             "of {}: ",
                                             block.empty() ? "" : " in " + block, testOfHalt(holder, block, project));
        if (holder == compif::HaltHolder::Gone) {
            fmt::print(stderr, "tarvo: {}{}\n", halt, wayOutOfHalt(projectFolder, true));
            return;
        }
        fmt::print(stderr,
                   "tarvo: {}that breakpoint test stays on; Resume in its window runs the controller to the next "
                   "breakpoint, and Debug > End Test there, or Debug > Delete All Breakpoints and then Resume, lets "
                   "the machine run; 'tarvo cpu {} stop' stops it\n",
                   halt, shellWord(projectFolder));
    }

    /// What off did to the tests, such as a Monitor, that watched blocks of the controller that it switched off; the
    /// person at the window is told in a box, the one at the shell would learn nothing. Each test is named by the
    /// source of its blocks, as that of a halt is.
    static std::string endedTests(const std::vector<std::string>& tested, const Project& project)
    {
        std::vector<std::pair<std::string, std::vector<std::string>>> bySource;
        for (const std::string& block : tested) {
            const std::optional<objapi::BlockName> name = objapi::parseBlockName(block);
            std::string source = name ? sourceNameOf(objapi::findBlock(project.station, *name)) : std::string();
            if (source.empty() && name)
                source = sourceNameOf(objapi::findBlock(project.blocks, *name));
            const auto group =
                std::ranges::find_if(bySource, [&source](const auto& each) { return each.first == source; });
            if (group == bySource.end())
                bySource.push_back({source, {block}});
            else
                group->second.push_back(block);
        }
        std::vector<std::string> tests;
        for (const auto& [source, blocks] : bySource)
            tests.push_back(fmt::format("the test of {} in {}", workbench::listOfNames(blocks),
                                        source.empty() ? "another program, such as the workbench"
                                                       : "the workbench's window of " + host::toUtf8(source)));
        return "the controller was switched off, which ended " + workbench::listOfNames(tests);
    }

    /// The rule of the workbench's download picks the blocks: a block whose last compile failed, or that its source
    /// no longer declares or has changed since, is left out, and the station keeps the one it has. The download fails
    /// when nothing is left to send, also when nothing was ever compiled, and when it leaves out a block whose last
    /// compile failed or whose stored record is damaged, once it has loaded the rest.
    static ExitStatus download(const Project& project, const std::string& projectFolder, uint32_t online)
    {
        const std::vector<HObject> blocks = objapi::linkedObjects(project.blocks, objapi::relation::kBlocks);
        if (blocks.empty())
            throw Failure(ExitStatus::Failed, "nothing was downloaded: the project holds no compiled block");
        const workbench::DownloadChoice choice = chooseBlocks(blocks, project.sources);
        const auto tellLeftOut = [](const workbench::LeftOut& leftOut) {
            for (const std::string& sentence : workbench::describeLeftOut(leftOut))
                fmt::print(stderr, "tarvo: {}\n", host::toUtf8(sentence));
        };
        // Of the blocks to send, those that change what the controller is given; the station holds the others already
        // as their compile made them, and a user data type is nothing that the controller loads.
        const auto changes = [&project](HObject block) {
            const std::optional<objapi::BlockName> name = objapi::blockNameOf(block);
            const bool isLoaded = name && (compif::controllerBlockOf(*name) || name->kind == objapi::BlockKind::Db);
            return isLoaded && !workbench::isHeldUnchanged(block, project.station);
        };
        std::vector<HObject> changing;
        std::ranges::copy_if(choice.sent, std::back_inserter(changing), changes);
        // Copied again, a block that the station holds so would be loaded again, and a data block would lose the
        // machine's values to its start values for nothing.
        std::vector<HObject> copied;
        std::ranges::copy_if(choice.sent, std::back_inserter(copied),
                             [&project](HObject block) { return !workbench::isHeldUnchanged(block, project.station); });
        // Blocks that wait in the station go with the load; tarvo replaces without asking, and says which.
        const workbench::Waiting waiting = workbench::waitingInStation(online, namesOf(choice.sent));
        // A download that leaves out every block that would change something sends nothing, as the window says.
        if (choice.sent.empty() || (!choice.leftOut.empty() && changing.empty() && waiting.blocks.empty())) {
            tellLeftOut(choice.leftOut);
            throw Failure(ExitStatus::Failed, "nothing was downloaded");
        }
        if (const std::string told = workbench::describeWaiting(waiting, {}, project.station); !told.empty())
            fmt::print(stderr, "tarvo: {}\n", told);
        std::string why;
        std::vector<std::string> reset;
        std::vector<std::string> ended;
        const std::map<std::string, std::string> sources = sourcesOf(choice.sent, project.station);
        const int32_t status = compif::downloadBlocks(copied, project.station, online, &why, &reset, &ended);
        std::erase_if(reset, [&waiting](const std::string& name) { return workbench::holdsName(waiting.reset, name); });
        if (status == compif::kLinkLost)
            throw Failure(ExitStatus::Failed, "the controller was lost during the download; the next command "
                                              "starts a new one, with the blocks of the station, its data blocks at "
                                              "their start values and the rest of the memory zero");
        // A halted controller is asked first, and refuses before anything goes into the station.
        if (status == compif::kHalted) {
            const bool isTestEnded = workbench::isHaltOfEndedTest(online);
            const std::string then = isTestEnded ? "download again then" : "download again once it runs on";
            throw Failure(ExitStatus::Failed, "nothing was downloaded: the controller is halted at a breakpoint and "
                                              "keeps its blocks, and the station keeps its own; " +
                                                  wayOutOfHalt(projectFolder, isTestEnded) + "; " + then);
        }
        if (status != compif::kOk && status != compif::kStoppedOnFault)
            throw Failure(ExitStatus::Failed, "the download failed: " + (why.empty() ? describe(status) : why));
        // The blocks that waited run now as the station holds them, as said before the load.
        const workbench::LeftOut leftOut = workbench::leftOutBut(choice.leftOut, waiting.blocks);
        tellLeftOut(leftOut);
        if (!reset.empty())
            fmt::print(stderr, "tarvo: {}\n",
                       workbench::describeResetData(reset, namesOf(choice.sent), project.station));
        if (const std::string neverRun = workbench::neverRunBlocksText(namesOf(choice.sent)); !neverRun.empty())
            fmt::print(stderr, "tarvo: {}\n", neverRun);
        tellEndedTests(ended, sources, compiledFromTheirFiles(choice.sent), project.station);
        if (status == compif::kStoppedOnFault)
            throw Failure(ExitStatus::ControllerFault, "the controller stopped on a fault after the download: " + why);
        // What went, for programs to read, and what the controller did with it, as the window says. The blocks are
        // named, since the lines above may name others that were left out.
        if (!changing.empty()) {
            const std::string loaded = workbench::listOfBlocks(namesOf(changing));
            fmt::print("downloaded {}\n", loaded);
            std::vector<std::string> state;
            const bool isStopped = compif::controllerCommand(online, "state", {}, state) == compif::kOk &&
                                   !state.empty() && state.front() == "stop";
            if (isStopped)
                fmt::print(stderr,
                           "tarvo: the controller has loaded {0} and stays in STOP: it runs {1} once 'tarvo cpu {2} "
                           "run' starts it\n",
                           loaded, changing.size() == 1 ? "it" : "them", shellWord(projectFolder));
            else
                fmt::print(stderr, "tarvo: the controller has loaded {}\n", loaded);
        }
        // A block whose source has errors, or whose stored record is damaged, is missing from what was asked for: the
        // rest is loaded, but the work is not done.
        std::vector<std::string> missing;
        if (!leftOut.failed.empty())
            missing.push_back(fmt::format("{}, as {} last compile failed", workbench::listOfBlocks(leftOut.failed),
                                          leftOut.failed.size() == 1 ? "its" : "their"));
        if (!leftOut.damaged.empty()) {
            std::vector<std::string> damaged;
            for (const workbench::LeftOut::Damaged& each : leftOut.damaged)
                damaged.push_back(each.block);
            missing.push_back(fmt::format("{}, as {} stored record is damaged", workbench::listOfBlocks(damaged),
                                          damaged.size() == 1 ? "its" : "their"));
        }
        if (!missing.empty())
            throw Failure(ExitStatus::Failed, "the download left out " + missing.front() +
                                                  (missing.size() > 1 ? ", and " + missing.back() : std::string()));
        return ExitStatus::Done;
    }

    /// The sources are pre-parsed by the workbench's core; without a registry to start it, the blocks are taken as
    /// their time stamps say.
    static workbench::DownloadChoice chooseBlocks(const std::vector<HObject>& blocks, HObject sourceFolder)
    {
        if (!host::registryProblem().empty())
            return workbench::chooseBlocksToDownload(blocks, 0);
        theApp.InitCore();
        const host::ScopeGuard exitCore([] { theApp.ExitCore(); });
        return workbench::chooseBlocksToDownload(blocks, sourceFolder);
    }

    std::string action_;
    std::string values_;
};

} // namespace

std::unique_ptr<Command> makeCpuCommand()
{
    return std::make_unique<CpuCommand>();
}

} // namespace tarvo
