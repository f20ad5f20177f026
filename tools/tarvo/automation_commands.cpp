// tarvo open, make and print: the workbench does the work, driven through its automation from this process.
#include "debugger/srcmap/source_position.h"
#include "host/code_page.h"
#include "host/files.h"
#include "langres/langres.h"
#include "suite/browser/parent_path.h"
#include "tarvo/commands.h"
#include "tarvo/diagnostics.h"
#include "tarvo/project.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/source/automation/automation.h"
#include "workbench/source/automation/automation_client.h"
#include "workbench/source/compile/compile_messages.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {
namespace {

using workbench::AutomationClient;
namespace flag = workbench::request_flag;
namespace result = workbench::request_result;

/// Which file stands under a name: a file put in its place is another one, even of the same size and time.
struct FileIdentity {
    dev_t device;
    ino_t node;
    off_t size;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const std::filesystem::path& file)
{
    struct stat status {};
    if (stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino, status.st_size};
}

/// A workbench that is just ending may take the connection and then go.
constexpr int kAttempts = 3;
constexpr int kMillisecondsPerSecond = 1000;
/// How long a command waits by default for the workbench, which a question in its window can hold up.
constexpr uint32_t kPatienceSeconds = 300;
/// The first word of a result file's line: its flags, the highest bit for an error.
constexpr uint32_t kErrorEntry = 0x80000000;

/// What a request names: the identity, the parent path, and the name to tell the user (UTF-8).
struct RequestedObject {
    objapi::Identity identity;
    std::string pathText;
    std::string name;
};

RequestedObject requestedObject(HObject source)
{
    host::SystemString parentPath;
    if (AUTGetParentPath(source, parentPath.out()) != objapi::kOk)
        failWithStoreReason();
    return {objapi::identityOf(source), std::string(parentPath.bytes()), host::toUtf8(objapi::nameOf(source))};
}

/// Runs the request on a connection of its own, and tries again when the workbench went before it answered.
template <typename Request>
int32_t withWorkbench(Request request, bool* wasRunning = nullptr)
{
    std::string why;
    for (int attempt = 1;; ++attempt) {
        std::unique_ptr<AutomationClient> client = AutomationClient::connect(why);
        if (!client)
            throw Failure(ExitStatus::Failed, why);
        if (wasRunning)
            *wasRunning = client->wasRunning();
        if (const std::optional<int32_t> answer = request(*client))
            return *answer;
        if (client->timedOut())
            throw Failure(ExitStatus::Failed, fmt::format("the workbench gave no answer within {} s; it may still be "
                                                          "waiting for an answer in its window",
                                                          client->patience.count() / kMillisecondsPerSecond));
        if (attempt == kAttempts || client->error != "the workbench has gone")
            throw Failure(ExitStatus::Failed, "the workbench refused the request: " + client->error);
    }
}

/// How long a command waits for the workbench's answer: a question in its window can hold the request up, and a
/// request that is given up is not done after all.
class Patience {
public:
    /// The footer of the command's help ends with this.
    static constexpr const char* kNote =
        "While a question in the workbench's window holds the request up, this says so on stderr, naming\n"
        "the question; after the --wait seconds, or at Ctrl+C, it gives up with status 1, and the workbench\n"
        "does not do it later. A box there that refuses the request ends this at once with its words and status 1.";

    void declare(Arguments& arguments, std::string_view footer)
    {
        arguments.number("--wait", seconds_,
                         "How many seconds to wait for the workbench while a question in its window holds it up");
        footer_ = footer.empty() ? std::string(kNote) : std::string(footer) + "\n" + kNote;
        arguments.footer(footer_.c_str());
    }

    /// `deed` says what the workbench does once the question is answered, such as "opens pump", and `undone` what it
    /// could not do when its box refuses the request, such as "open pump": tarvo then ends at once, saying why.
    void applyTo(AutomationClient& client, std::string deed, std::string undone) const
    {
        client.patience = std::chrono::seconds(seconds_);
        client.onWaiting = [seconds = seconds_, deed = std::move(deed),
                            undone = std::move(undone)](const workbench::WaitingNotice& notice) {
            const std::string& question = notice.question;
            if (notice.refuses)
                throw Failure(ExitStatus::Failed,
                              fmt::format("the workbench could not {}: {} (a box in its window says so; OK closes it)",
                                          undone, question));
            const std::string asked = question.empty() ? "an answer" : fmt::format("an answer to '{}'", question);
            fmt::print(stderr,
                       "tarvo: the workbench is waiting for {} in its window; once it is answered there, the "
                       "workbench {}; tarvo gives up after {} s (--wait), or at once at Ctrl+C\n",
                       asked, deed, seconds);
        };
    }

private:
    uint32_t seconds_ = kPatienceSeconds;
    std::string footer_;
};

/// The result file of the make that waits, for a signal that ends tarvo meanwhile, such as Ctrl+C: it goes too.
std::array<char, PATH_MAX> theResultFile{};

void removeResultFileAndEnd(int signal)
{
    if (theResultFile[0] != '\0')
        unlink(theResultFile.data());
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

/// A new empty file that only this user can read.
class ResultFile {
public:
    ResultFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-make-XXXXXX").string();
        if (pattern.size() >= theResultFile.size())
            throw Failure(ExitStatus::Failed, "no result file could be made: the temporary folder's path is too long");
        const int descriptor = mkstemp(pattern.data());
        if (descriptor < 0)
            throw Failure(ExitStatus::Failed, "no result file could be made");
        close(descriptor);
        path_ = pattern;
        std::ranges::copy(pattern, theResultFile.begin());
        // A signal that is ignored, as under nohup, stays so.
        for (size_t index = 0; index < kEndingSignals.size(); ++index) {
            before_[index] = std::signal(kEndingSignals[index], removeResultFileAndEnd);
            if (before_[index] == SIG_IGN)
                std::signal(kEndingSignals[index], SIG_IGN);
        }
    }
    ~ResultFile()
    {
        for (size_t index = 0; index < kEndingSignals.size(); ++index)
            std::signal(kEndingSignals[index], before_[index]);
        theResultFile.fill('\0');
        std::filesystem::remove(path_);
    }

    const std::string& path() const { return path_; }

    /// Prints each line, and tells whether one of them is an error.
    bool printLines() const
    {
        std::ifstream file(path_, std::ios::binary);
        bool hasError = false;
        for (std::string line; std::getline(file, line);) {
            fmt::print("{}\n", host::toUtf8(line));
            hasError |= (std::strtoul(line.c_str(), nullptr, 16) & kErrorEntry) != 0;
        }
        return hasError;
    }

private:
    std::string path_;
    std::array<void (*)(int), kEndingSignals.size()> before_{};
};

class OpenCommand final : public Command {
    void declare(Arguments& arguments) override
    {
        arguments.text("SOURCE", name_, "The source or make file; the program's first source when none is named",
                       Arguments::Need::Optional);
        patience_.declare(arguments, {});
    }

    ExitStatus run(const std::string& projectFolder) override
    {
        if (!workbench::hasDisplay())
            throw Failure(ExitStatus::Failed, "there is no display to open the workbench on");
        const Project project(projectFolder);
        const RequestedObject object =
            requestedObject(name_.empty() ? firstSource(project, projectFolder) : project.source(name_));
        std::string why;
        const int32_t answer = withWorkbench([&](AutomationClient& client) {
            patience_.applyTo(client, "opens " + object.name, "open " + object.name);
            const std::optional<int32_t> opened = client.SetParam(object.identity, "EDIT", 0, "", object.pathText, 0);
            why = client.why;
            return opened;
        });
        // A workbench started for the request shows no box and ends: it has handed its words over instead.
        if (answer != result::kDone && !why.empty())
            throw Failure(ExitStatus::Failed, fmt::format("the workbench could not open {}: {}", object.name, why));
        if (answer != result::kDone)
            throw Failure(ExitStatus::Failed,
                          fmt::format("the workbench did not open {}: its window says why, and its File > Open lists "
                                      "the project with the reason when it cannot open the project",
                                      object.name));
        return ExitStatus::Done;
    }

    static HObject firstSource(const Project& project, const std::string& folder)
    {
        const std::vector<HObject> sources =
            objapi::linkedObjects(project.sources, objapi::relation::kAny, objapi::type::kSource);
        if (sources.empty())
            throw Failure(ExitStatus::WrongUsage,
                          fmt::format("the project has no source: 'tarvo import {} FILE.mrv' imports one, or File > "
                                      "New in the workbench makes one",
                                      shellWord(folder)));
        return sources.front();
    }

    std::string name_;
    Patience patience_;
};

/// The stored blocks that hold debug information, by name, with the stamp of their code.
using TestableBlocks = std::map<std::string, std::optional<host::TimeStamp>>;

TestableBlocks testableBlocks(const Project& project)
{
    TestableBlocks testable;
    for (HObject block : objapi::linkedObjects(project.blocks, objapi::relation::kBlocks))
        if (srcmap::hasDebugInformation(block))
            testable.emplace(objapi::nameOf(block), objapi::stampAttribute(block, objapi::attribute::kCodeStamp));
    return testable;
}

/// The blocks that a make compiled again without the debug information that they had. The workbench says so in its
/// list, but the result file holds the counted messages alone, and a clean make writes none: the line is told beside
/// it, in the words of the list.
std::optional<std::string> aboutDebugInformationTakenOut(const TestableBlocks& before, const std::string& folder)
{
    constexpr langres::TextId kTakenOut[] = {48606, 48607};
    const Project after(folder);
    std::vector<std::string> lost;
    for (HObject block : objapi::linkedObjects(after.blocks, objapi::relation::kBlocks)) {
        const auto held = before.find(objapi::nameOf(block));
        if (held != before.end() && !srcmap::hasDebugInformation(block) &&
            objapi::stampAttribute(block, objapi::attribute::kCodeStamp) != held->second)
            lost.push_back(held->first);
    }
    if (lost.empty())
        return std::nullopt;
    lost = workbench::inBlockOrder(std::move(lost));
    return langres::format(kTakenOut[lost.size() == 1 ? 0 : 1], langres::listOfNames(lost), lost.size());
}

class MakeCommand final : public Command {
    void declare(Arguments& arguments) override
    {
        arguments.text("SOURCE", name_, "The source or make file");
        patience_.declare(arguments, "The workbench compiles it, and its messages are printed as its result file holds "
                                     "them; a make without any says so on stderr, as compile does.\nA workbench that "
                                     "was running keeps running.");
    }

    ExitStatus run(const std::string& projectFolder) override
    {
        const Project project(projectFolder);
        const HObject source = project.source(name_);
        const RequestedObject object = requestedObject(source);
        const ResultFile resultFile;
        const TestableBlocks testable = testableBlocks(project);
        AutomationClient::OpenSourceNames othersOpen;
        const int32_t answer = withWorkbench([&](AutomationClient& client) {
            patience_.applyTo(client, "makes " + object.name, "make " + object.name);
            // The user's own workbench stays when this client goes.
            const int32_t flags = client.wasRunning() ? flag::kUserKeepsControl : 0;
            const std::optional<int32_t> made =
                client.SetParam(object.identity, "MAKE", 0, resultFile.path(), object.pathText, flags);
            if (made == result::kBusy)
                othersOpen = client.OpenSources(object.identity).value_or(AutomationClient::OpenSourceNames());
            return made;
        });
        const bool hasError = resultFile.printLines();
        if (answer == result::kMadeClean || answer == result::kMadeWithMessages)
            if (const std::optional<std::string> takenOut = aboutDebugInformationTakenOut(testable, projectFolder))
                printSummary(objapi::fileOf(source), *takenOut);
        // A clean make writes no result file: its log tells it from one that did not run by this line alone.
        if (answer == result::kMadeClean) {
            printSummary(objapi::fileOf(source), workbench::compileSummary(0, 0));
            return ExitStatus::Done;
        }
        if (answer == result::kMadeWithMessages && !hasError)
            return ExitStatus::Done;
        if (answer == result::kBusy)
            throw Failure(ExitStatus::Failed, othersOpenWords(othersOpen));
        if (answer != result::kMadeWithMessages)
            throw Failure(ExitStatus::Failed, fmt::format("the make did not run (answer {})", answer));
        return ExitStatus::Failed;
    }

    /// A make runs beside one open source at most. A window under a breakpoint test closes only once that test has
    /// ended, so that comes first.
    static std::string othersOpenWords(const AutomationClient::OpenSourceNames& open)
    {
        const std::vector<std::string>& names = open.names;
        const bool isOne = names.size() == 1;
        const std::string which = names.empty() ? std::string() : ": " + langres::listOfNames(names);
        std::string endTests;
        if (const std::vector<std::string>& testing = open.underBreakpointTest; !testing.empty()) {
            const bool isOneTest = testing.size() == 1;
            endTests =
                fmt::format("{} {} under a breakpoint test, and {} window closes only once that test has "
                            "ended: end it there first (Debug > End Test); then ",
                            langres::listOfNames(testing), isOneTest ? "is" : "are", isOneTest ? "its" : "each one's");
        }
        return fmt::format("the workbench has {}{}; a make runs beside one open source at most: {}close {} in the "
                           "workbench (saving first what is to be kept), then make again",
                           isOne ? "another source open" : "other sources open", which, endTests,
                           isOne ? "it" : "them");
    }

    std::string name_;
    Patience patience_;
};

class PrintCommand final : public Command {
    void declare(Arguments& arguments) override
    {
        arguments.text("SOURCE", name_, "The source or make file");
        arguments.text("--to", file_, "The PDF file to print into");
        patience_.declare(arguments,
                          "The workbench prints it with its print settings: header, footer, line numbers, styles.");
    }

    ExitStatus run(const std::string& projectFolder) override
    {
        const Project project(projectFolder);
        const RequestedObject object = requestedObject(project.source(name_));
        const std::filesystem::path file = std::filesystem::absolute(file_);
        // What the workbench cannot write is told here at once, and is not asked for.
        if (const std::optional<std::string> why = host::whyNotWritable(file))
            throw Failure(ExitStatus::Failed, fmt::format("{} cannot be written: {}", file_, *why));
        // A print replaces the file whole, or leaves the one that was there.
        const std::optional<FileIdentity> before = identityOf(file);
        AutomationClient::PrintReport report;
        withWorkbench([&](AutomationClient& client) -> std::optional<int32_t> {
            patience_.applyTo(client, fmt::format("prints {} into {}", object.name, file_),
                              fmt::format("print {} into {}", object.name, file_));
            if (!client.PrintToFile(file.string()))
                return std::nullopt;
            const int32_t flags = flag::kSilent | (client.wasRunning() ? flag::kUserKeepsControl : 0);
            const std::optional<int32_t> answer =
                client.SetParam(object.identity, "PRINT", 0, "", object.pathText, flags);
            if (answer)
                report = client.PrintFailure().value_or(AutomationClient::PrintReport{});
            return answer;
        });
        const std::string& why = report.failure;
        // The print always answers 0, so the file tells, and the workbench why it could not write it.
        const std::optional<FileIdentity> after = identityOf(file);
        if (!after || after == before || after->size == 0) {
            if (!why.empty())
                throw Failure(ExitStatus::Failed, fmt::format("{} cannot be written: {}", file_, why));
            throw Failure(ExitStatus::Failed, fmt::format("{}: nothing was printed", file_));
        }
        // The page would pass for the saved source.
        if (report.isUnsavedText)
            fmt::print(stderr,
                       "tarvo: {} was printed from its window in the workbench, whose text is not saved: its file "
                       "holds the text of the last save\n",
                       name_);
        return ExitStatus::Done;
    }

    std::string name_;
    std::string file_;
    Patience patience_;
};

} // namespace

std::unique_ptr<Command> makePrintCommand()
{
    return std::make_unique<PrintCommand>();
}

std::unique_ptr<Command> makeOpenCommand()
{
    return std::make_unique<OpenCommand>();
}

std::unique_ptr<Command> makeMakeCommand()
{
    return std::make_unique<MakeCommand>();
}

} // namespace tarvo
