/*
 * Turns a table of entries into a CLI11 parser with a subcommand for each, and lets each command
 * bind its arguments through Arguments. The parse writes straight into the commands' own
 * variables, so the chosen command runs with no further hand-over. Wrong usage leaves as a
 * Failure. shellWord stands apart and quotes words for advice shown to the user.
 */
#include "tarvo/command_line.h"

#include "host/home.h"
#include "langres/langres.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string_view>

namespace tarvo {
namespace {

constexpr const char* kDescription = "Manages MRV projects: imports and compiles their sources and runs their blocks.";
constexpr const char* kFooter = "'tarvo COMMAND --help' explains a command.\n"
                                "Exit status: 0 done, 1 the source has errors or the work failed,\n"
                                "2 wrong usage or no such project or source, 3 the controller stopped on a fault.";

[[noreturn]] void failAsWrongUsage(const CLI::App& app, const CLI::ParseError& error)
{
    if (const std::vector<CLI::App*> chosen = app.get_subcommands(); !chosen.empty())
        throw Failure(ExitStatus::WrongUsage,
                      error.what() + ("; see 'tarvo " + chosen.front()->get_name() + " --help'"));
    const std::vector<std::string> words = app.remaining();
    // 'tarvo foo' gives "'foo' is not a command", while a bare 'tarvo' leaves no word over.
    const std::string fault = words.empty() ? "a command is missing" : "'" + words.front() + "' is not a command";
    throw Failure(ExitStatus::WrongUsage, fault + "; see 'tarvo --help'");
}

bool isPlainForAShell(char letter)
{
    // Where char is signed, a byte beyond ASCII is negative and would fail the comparison with
    // 0x80 without this cast.
    const auto code = static_cast<unsigned char>(letter);
    // The bytes of a letter beyond ASCII mean nothing to a shell.
    const bool isAsciiLetterOrDigit =
        (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
    return code >= 0x80 || isAsciiLetterOrDigit ||
           std::string_view("%+,-./:=@_").find(letter) != std::string_view::npos;
}

} // namespace

std::string shellWord(const std::string& word)
{
    // An empty word goes on to the double quotes, since bare it would vanish from the command
    // line.
    if (!word.empty() && std::ranges::all_of(word, isPlainForAShell))
        return word;
    // Inside double quotes these still mean something; "!" only to an interactive shell, which is where it goes.
    if (word.find_first_of("$`\\\"!") == std::string::npos)
        return '"' + word + '"';
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes them, stands escaped and
    // opens them again: a$b'c becomes 'a$b'\''c'.
    for (const char letter : word)
        quoted += letter == '\'' ? std::string("'\\''") : std::string(1, letter);
    return quoted + "'";
}

void Arguments::text(const char* name, std::string& value, const char* help, Need need)
{
    command_.add_option(name, value, help)->required(need == Need::Required)->type_name("");
}

void Arguments::texts(const char* name, std::vector<std::string>& values, const char* help)
{
    command_.add_option(name, values, help)->required()->type_name("");
}

void Arguments::list(const char* name, std::vector<std::string>& values, const char* help)
{
    // Each use of the option takes one word, so a positional argument after it is not drawn into
    // the list.
    command_.add_option(name, values, help)->delimiter(',')->allow_extra_args(false)->type_name("LIST");
}

void Arguments::number(const char* name, uint32_t& value, const char* help)
{
    // The default is read here, so the variable must hold it before this call.
    command_.add_option(name, value, help)->capture_default_str()->type_name("N");
}

void Arguments::flag(const char* name, bool& value, const char* help)
{
    command_.add_flag(name, value, help);
}

void Arguments::footer(const char* text)
{
    command_.footer(text);
}

ExitStatus runCommandLine(std::span<const CommandEntry> entries, int argc, char** argv)
{
    // What tarvo prints is read in a terminal or by another program: its lists name every block.
    const langres::WholeLists whole;
    CLI::App app(kDescription, "tarvo");
    app.require_subcommand(1);
    std::string projectFolder;
    // The parser keeps references to the commands' variables, so the commands must outlive the
    // parse.
    std::map<const CLI::App*, std::unique_ptr<Command>> commands;
    for (const CommandEntry& entry : entries) {
        CLI::App* subcommand = app.add_subcommand(entry.name, entry.summary)->group("Commands");
        Arguments arguments(*subcommand);
        // Positional arguments fill in the order of their declaration, so this stands before
        // declare. The subcommands can share one variable because a command line names just one of
        // them.
        arguments.text("PROJECT", projectFolder, "The folder of the project");
        (commands[subcommand] = entry.make())->declare(arguments);
    }
    app.footer(kFooter);

    // CLI::Success derives from CLI::ParseError, so its handler must come first, or --help would
    // end as wrong usage.
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& helpRequest) {
        app.exit(helpRequest);
        return ExitStatus::Done;
    } catch (const CLI::ParseError& error) {
        failAsWrongUsage(app, error);
    }
    // Every command works in the home, which is refused before anything in it is used.
    host::openHome();
    return commands.at(app.get_subcommands().front())->run(projectFolder);
}

} // namespace tarvo
