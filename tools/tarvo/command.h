// What a command of tarvo is: the arguments that it takes, its work, and how it ends.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tarvo {

enum class ExitStatus {
    Done = 0,
    Failed = 1,     ///< the source has errors, or the work failed
    WrongUsage = 2, ///< also no such project, source or block
    ControllerFault = 3,
};

/// Ends a command with one line for the user, in UTF-8.
struct Failure : std::runtime_error {
    Failure(ExitStatus exitStatus, const std::string& text) : runtime_error(text), status(exitStatus) {}

    ExitStatus status;
};

/// Binds arguments to variables. It keeps the parser's large header out of the commands.
class Arguments {
public:
    enum class Need { Required, Optional };

    explicit Arguments(CLI::App& command) : command_(command) {}

    // A name in capitals is a positional argument, one with two dashes an option.

    void text(const char* name, std::string& value, const char* help, Need need = Need::Required);
    /// At least one.
    void texts(const char* name, std::vector<std::string>& values, const char* help);
    /// Optional; separated by commas, or given several times.
    void list(const char* name, std::vector<std::string>& values, const char* help);
    /// Optional; the present value is the default.
    void number(const char* name, uint32_t& value, const char* help);
    void flag(const char* name, bool& value, const char* help);
    /// Ends the command's help.
    void footer(const char* text);

private:
    CLI::App& command_;
};

class Command {
public:
    virtual ~Command() = default;

    /// Those behind PROJECT, which every command takes first.
    virtual void declare(Arguments&) {}
    virtual ExitStatus run(const std::string& projectFolder) = 0;
};

/// A word of a command line that tarvo advises, such as a project's folder, written so that a shell takes it back as
/// it is: bare where no letter of it means anything to a shell, else in double quotes, or in single quotes where
/// even those would change it.
std::string shellWord(const std::string& word);

} // namespace tarvo
