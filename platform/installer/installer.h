// Running packages: what msiexec.exe does, as functions for it and for tests that run a session in the process.
#pragma once

#include "installer/machine.h"
#include "installer/msi.h"

#include <map>
#include <memory>
#include <optional>

namespace installer {

enum class Operation { Install, Remove };

struct RunRequest {
    Operation operation = Operation::Install;
    /// A package's path, or for an installed product its code in braces.
    Text target;
    std::map<Text, Text> properties;
    bool quiet = false;
    /// The /L*v log; empty for none.
    Text logFile;
    /// A removal that undoes an installation that was cut off, of a product that may not be registered yet.
    bool undoesCutOff = false;
};

/// What msiexec.exe is asked: switches in any case, "/i" or "/x" with a package or a product code, "/qn", "/L*v"
/// with a file, NAME=value, or "/REGSERVER". Nothing when the words make no sense.
enum class Command { Usage, Run, RegisterServer };
struct ParsedCommand {
    Command command = Command::Usage;
    RunRequest request;
};
std::optional<ParsedCommand> parseCommandLine(const std::vector<Text>& words);

/// Runs a package to its end: 0, 1603, 1605, 1619 or 3010.
UINT runPackage(const RunRequest& request);

/// A session on a package that has not run yet, with the presets of a run. 0 when the package cannot be opened.
MSIHANDLE openSession(const RunRequest& request, UINT* error = nullptr);

/// The package of an installed product in the installer's cache; empty when it is not installed.
Text cachedPackage(TextView productCode);

/// "{12345678-ABCD-...}" as the registry packs it: each group reversed, then the pairs of the last two swapped.
/// Empty for a text shorter than a code.
Text packedCode(TextView productCode);

/// Links msiexec.exe into System32 and names that folder as InstallerLocation. Safe to call more than once.
void seedInstaller();

/// Makes a package from SQL text, with the files named as the Data of Binary rows. A failure says what failed.
void buildPackage(std::string_view sql, const std::map<std::string, std::filesystem::path>& binaries,
                  const std::filesystem::path& package);

/// The /L*v log of a session.
void setSessionLog(MSIHANDLE session, TextView logFile);

/// A function that a custom action may be given in place of a library's, by its name; for tests.
using ActionFunction = UINT (*)(MSIHANDLE session);
void registerBuiltInAction(TextView name, std::function<UINT(MSIHANDLE)> action);

} // namespace installer
