#include "installer/machine.h"

#include "host/ascii.h"
#include "host/code_page.h"
#include "host/files.h"
#include "host/home.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

extern char** environ;

namespace installer {
namespace {

namespace fs = std::filesystem;

constexpr char kExitCodeVariable[] = "TARVO_EXIT_CODE_FD";
constexpr DWORD kErrorFileNotFound = 2;
constexpr DWORD kErrorAccessDenied = 5;

bool isSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

bool hasDrive(TextView path)
{
    return path.size() >= 2 && path[1] == u':' && host::isLetter(path[0]);
}

std::vector<Text> componentsOf(TextView path)
{
    std::vector<Text> components;
    Text current;
    for (char16_t c : path) {
        if (!isSeparator(c)) {
            current += c;
        } else if (!current.empty()) {
            components.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty())
        components.push_back(std::move(current));
    return components;
}

/// The entry of the folder whose name matches without regard to case; the name as given when there is none.
fs::path matchingEntry(const fs::path& folder, const std::string& name)
{
    std::error_code error;
    if (name == "." || name == ".." || fs::symlink_status(folder / name, error).type() != fs::file_type::not_found)
        return folder / name;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string candidate = entry.path().filename().string();
        if (host::equalsIgnoringCase(candidate, name))
            return entry.path();
    }
    return folder / name;
}

fs::path rootOfDrive(char16_t letter)
{
    const char upper = host::toUpper(static_cast<char>(letter));
    if (upper == 'Z')
        return "/";
    if (upper == 'C')
        return driveFolder();
    return host::homeFolder() / (std::string("drive_") + host::toLower(upper));
}

} // namespace

std::string utf8(TextView text)
{
    return host::fromWide(text, host::kUtf8);
}

Text wide(std::string_view utf8Text)
{
    return host::toWide(utf8Text, host::kUtf8);
}

fs::path driveFolder()
{
    const fs::path drive = host::homeFolder() / "drive_c";
    std::error_code error;
    if (!fs::is_directory(drive / "Temp", error)) {
        // The drive is the user's alone, whatever the umask; Temp comes last, since it marks a drive made whole.
        mkdir(drive.c_str(), S_IRWXU);
        for (const char* folder : {"Windows", "Windows/System32", "Windows/Installer", "ProgramData", "Temp"})
            mkdir((drive / folder).c_str(), S_IRWXU);
    }
    return drive;
}

void keepMachinePrivate()
{
    umask(umask(0) | S_IRWXG | S_IRWXO);
}

fs::path hostPath(TextView windowsPath)
{
    fs::path path;
    TextView rest = windowsPath;
    if (hasDrive(windowsPath)) {
        path = rootOfDrive(windowsPath[0]);
        rest = windowsPath.substr(2);
    } else if (windowsPath.size() >= 2 && isSeparator(windowsPath[0]) && isSeparator(windowsPath[1])) {
        path = host::homeFolder() / "network";
    } else if (!windowsPath.empty() && isSeparator(windowsPath[0])) {
        path = driveFolder();
    } else {
        std::error_code error;
        path = fs::current_path(error);
    }
    for (const Text& component : componentsOf(rest))
        path = matchingEntry(path, utf8(component));
    return path;
}

Text windowsPath(const fs::path& hostPath)
{
    std::error_code error;
    const fs::path path = fs::absolute(hostPath, error).lexically_normal();
    const fs::path drive = driveFolder().lexically_normal();
    const fs::path relative = path.lexically_relative(drive);
    const bool onDrive = !relative.empty() && *relative.begin() != "..";
    Text result = onDrive ? u"C:" : u"Z:";
    for (const auto& part : onDrive ? relative : path.relative_path()) {
        if (part.empty() || part == ".")
            continue;
        result += u'\\';
        result += wide(part.string());
    }
    return result.size() == 2 ? result + u'\\' : result;
}

Text windowsFolder()
{
    return u"C:\\Windows\\";
}

Text systemFolder()
{
    return u"C:\\Windows\\System32\\";
}

Text tempFolder()
{
    driveFolder();
    return u"C:\\Temp\\";
}

Text commonAppDataFolder()
{
    return u"C:\\ProgramData\\";
}

bool isBelow(TextView path, TextView folder)
{
    const fs::path target = hostPath(path).lexically_normal();
    const fs::path base = hostPath(folder).lexically_normal();
    const fs::path relative = target.lexically_relative(base);
    if (relative.empty() || *relative.begin() == ".." || relative == ".")
        return false;
    // A link on the way could lead anywhere: each step below the base must be a real folder.
    fs::path step = base;
    std::error_code error;
    for (const auto& part : relative) {
        step /= part;
        const fs::file_status status = fs::symlink_status(step, error);
        if (fs::is_symlink(status))
            return false;
    }
    return true;
}

// --- INI files ---------------------------------------------------------------------------------------------------

namespace {

std::vector<Text> readLines(const fs::path& file)
{
    std::vector<Text> lines;
    const std::optional<std::string> content = host::readFile(file);
    if (!content)
        return lines;
    std::string_view rest = *content;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(host::toWide(line));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return lines;
}

TextView trimmed(TextView text)
{
    while (!text.empty() && host::isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && host::isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool sameName(TextView left, TextView right)
{
    return left.size() == right.size() && host::equalsIgnoringCase(host::fromWide(left), host::fromWide(right));
}

std::optional<Text> sectionOf(TextView line)
{
    const TextView text = trimmed(line);
    if (text.size() < 2 || text.front() != u'[')
        return std::nullopt;
    const size_t end = text.find(u']');
    if (end == TextView::npos)
        return std::nullopt;
    return Text(trimmed(text.substr(1, end - 1)));
}

std::optional<std::pair<Text, Text>> entryOf(TextView line)
{
    const size_t equals = line.find(u'=');
    if (equals == TextView::npos || trimmed(line).starts_with(u';'))
        return std::nullopt;
    return std::pair(Text(trimmed(line.substr(0, equals))), Text(trimmed(line.substr(equals + 1))));
}

std::mutex& iniMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

DWORD GetPrivateProfileStringW(const char16_t* section, const char16_t* key, const char16_t* defaultValue,
                               char16_t* buffer, DWORD size, const char16_t* file)
{
    if (!buffer || size == 0)
        return 0;
    Text value = defaultValue ? Text(trimmed(defaultValue)) : Text();
    if (section && key && file) {
        std::lock_guard lock(iniMutex());
        bool inSection = false;
        for (const Text& line : readLines(hostPath(file))) {
            if (const auto name = sectionOf(line)) {
                inSection = sameName(*name, section);
            } else if (const auto entry = inSection ? entryOf(line) : std::nullopt;
                       entry && sameName(entry->first, key)) {
                value = entry->second;
                break;
            }
        }
    }
    const size_t length = std::min<size_t>(value.size(), size - 1);
    std::copy_n(value.begin(), length, buffer);
    buffer[length] = 0;
    return static_cast<DWORD>(length);
}

std::vector<std::pair<Text, Text>> readProfileSection(TextView section, TextView file)
{
    std::vector<std::pair<Text, Text>> entries;
    std::lock_guard lock(iniMutex());
    bool inSection = false;
    for (const Text& line : readLines(hostPath(file))) {
        if (const auto name = sectionOf(line))
            inSection = sameName(*name, section);
        else if (auto entry = inSection ? entryOf(line) : std::nullopt)
            entries.push_back(std::move(*entry));
    }
    return entries;
}

BOOL WritePrivateProfileStringW(const char16_t* section, const char16_t* key, const char16_t* value,
                                const char16_t* file)
{
    if (!section || !file)
        return FALSE;
    std::lock_guard lock(iniMutex());
    const fs::path path = hostPath(file);
    std::vector<Text> lines = readLines(path);
    std::optional<size_t> sectionLine, sectionEnd, keyLine;
    for (size_t index = 0; index < lines.size(); ++index) {
        if (const auto name = sectionOf(lines[index])) {
            if (sectionLine && !sectionEnd)
                sectionEnd = index;
            if (!sectionLine && sameName(*name, section))
                sectionLine = index;
        } else if (const auto entry = entryOf(lines[index]);
                   entry && sectionLine && !sectionEnd && !keyLine && key && sameName(entry->first, key)) {
            keyLine = index;
        }
    }
    if (sectionLine && !sectionEnd)
        sectionEnd = lines.size();
    const Text newLine = key && value ? Text(key) + u'=' + value : Text();
    if (!key) {
        if (sectionLine)
            lines.erase(lines.begin() + static_cast<long>(*sectionLine),
                        lines.begin() + static_cast<long>(*sectionEnd));
    } else if (keyLine) {
        if (value)
            lines[*keyLine] = newLine;
        else
            lines.erase(lines.begin() + static_cast<long>(*keyLine));
    } else if (value) {
        if (!sectionLine) {
            lines.push_back(u"[" + Text(section) + u"]");
            sectionEnd = lines.size();
        }
        // New keys go behind the last entry of the section, before any blank lines that close it.
        size_t at = *sectionEnd;
        while (at > (sectionLine ? *sectionLine + 1 : 0) && trimmed(lines[at - 1]).empty())
            --at;
        lines.insert(lines.begin() + static_cast<long>(at), newLine);
    }
    std::string content;
    for (const Text& line : lines)
        content += host::fromWide(line) + "\r\n";
    std::error_code error;
    if (!fs::exists(path, error)) {
        const host::FileDescriptor created(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (!created && errno != EEXIST)
            return FALSE;
    }
    return host::replaceFile(path, content) ? FALSE : TRUE;
}

// --- Command lines and programs ---------------------------------------------------------------------------------

std::vector<Text> splitCommandLine(TextView line)
{
    std::vector<Text> words;
    size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < line.size() && (line[at] == u' ' || line[at] == u'\t'))
            ++at;
    };
    skipBlanks();
    if (at == line.size())
        return words;
    // The program's name knows no escapes: a quote opens and closes it.
    Text program;
    bool quoted = false;
    for (; at < line.size() && (quoted || (line[at] != u' ' && line[at] != u'\t')); ++at) {
        if (line[at] == u'"')
            quoted = !quoted;
        else
            program += line[at];
    }
    words.push_back(std::move(program));
    for (skipBlanks(); at < line.size(); skipBlanks()) {
        Text word;
        quoted = false;
        while (at < line.size() && (quoted || (line[at] != u' ' && line[at] != u'\t'))) {
            size_t backslashes = 0;
            while (at < line.size() && line[at] == u'\\') {
                ++backslashes;
                ++at;
            }
            if (at < line.size() && line[at] == u'"') {
                word.append(backslashes / 2, u'\\');
                if (backslashes % 2 == 1) {
                    word += u'"';
                } else if (quoted && at + 1 < line.size() && line[at + 1] == u'"') {
                    word += u'"';
                    ++at;
                } else {
                    quoted = !quoted;
                }
                ++at;
            } else {
                word.append(backslashes, u'\\');
                if (at < line.size() && (quoted || (line[at] != u' ' && line[at] != u'\t')))
                    word += line[at++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

Text joinCommandLine(const std::vector<Text>& words)
{
    Text line;
    for (const Text& word : words) {
        if (!line.empty())
            line += u' ';
        if (!word.empty() && word.find_first_of(u" \t\"") == Text::npos) {
            line += word;
            continue;
        }
        line += u'"';
        size_t backslashes = 0;
        for (char16_t c : word) {
            if (c == u'\\') {
                ++backslashes;
                continue;
            }
            // Backslashes double before a quote, which is escaped itself.
            line.append(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
            backslashes = 0;
            line += c;
        }
        line.append(backslashes * 2, u'\\');
        line += u'"';
    }
    return line;
}

namespace {

DWORD& configuredWindowsVersion()
{
    static DWORD version = 0x0601;
    return version;
}

struct Process {
    pid_t pid = 0;
    host::FileDescriptor codeChannel;
    std::optional<DWORD> exitCode;
};

struct ProcessTable {
    std::mutex mutex;
    std::map<ProcessHandle, Process> processes;
    ProcessHandle last = 0;
};

ProcessTable& processTable()
{
    static auto* table = new ProcessTable;
    return *table;
}

std::optional<fs::path> findProgram(TextView name, TextView folder)
{
    std::vector<fs::path> candidates;
    const bool hasFolder = name.find_first_of(u"\\/:") != TextView::npos;
    if (hasFolder) {
        candidates.push_back(hostPath(name));
    } else {
        candidates.push_back(hostPath(folder.empty() ? Text(name) : Text(folder) + u'\\' + Text(name)));
        candidates.push_back(hostPath(systemFolder() + Text(name)));
        candidates.push_back(hostPath(windowsFolder() + Text(name)));
    }
    std::error_code error;
    for (const fs::path& candidate : candidates) {
        if (fs::is_regular_file(candidate, error))
            return candidate;
        if (!candidate.has_extension()) {
            const fs::path withExtension =
                matchingEntry(candidate.parent_path(), candidate.filename().string() + ".exe");
            if (fs::is_regular_file(withExtension, error))
                return withExtension;
        }
    }
    return std::nullopt;
}

/// The code that the program reported, else the one its wait status gives.
DWORD codeOfEnd(Process& process, int status)
{
    uint32_t reported = 0;
    if (process.codeChannel && ::read(process.codeChannel.get(), &reported, sizeof reported) == sizeof reported)
        return reported;
    if (WIFEXITED(status))
        return static_cast<DWORD>(WEXITSTATUS(status));
    return 128 + static_cast<DWORD>(WTERMSIG(status));
}

/// Reaps the program when it has ended. The table's lock is held.
bool hasEnded(Process& process, bool block)
{
    if (process.exitCode)
        return true;
    int status = 0;
    const pid_t reaped = waitpid(process.pid, &status, block ? 0 : WNOHANG);
    if (reaped != process.pid)
        return false;
    process.exitCode = codeOfEnd(process, status);
    return true;
}

} // namespace

DWORD windowsVersion()
{
    return configuredWindowsVersion();
}

void setWindowsVersion(DWORD version)
{
    configuredWindowsVersion() = version;
}

StartResult startProcess(TextView commandLine, TextView folder, const std::optional<std::vector<Text>>& replacement,
                         ProcessGroup group)
{
    const std::vector<Text> words = splitCommandLine(commandLine);
    if (words.empty())
        return {.error = kErrorFileNotFound};
    const std::optional<fs::path> program = findProgram(words[0], folder);
    if (!program)
        return {.error = kErrorFileNotFound};
    if (::access(program->c_str(), X_OK) != 0)
        return {.error = kErrorAccessDenied};

    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return {.error = kErrorAccessDenied};
    host::FileDescriptor readEnd(channel[0]);
    host::FileDescriptor writeEnd(channel[1]);
    ::fcntl(readEnd.get(), F_SETFL, O_NONBLOCK);

    std::vector<std::string> arguments{program->string()};
    for (size_t index = 1; index < words.size(); ++index)
        arguments.push_back(utf8(words[index]));
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    constexpr int kChildChannel = 3;
    std::vector<std::string> environment;
    if (replacement) {
        for (const Text& entry : *replacement)
            environment.push_back(utf8(entry));
    } else {
        for (char** entry = environ; *entry; ++entry)
            environment.emplace_back(*entry);
    }
    std::erase_if(environment,
                  [](const std::string& entry) { return entry.starts_with(std::string(kExitCodeVariable) + "="); });
    environment.push_back(std::string(kExitCodeVariable) + "=" + std::to_string(kChildChannel));
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), kChildChannel);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, hostPath(folder).c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (group == ProcessGroup::Own) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program->c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return {.error = failed == ENOENT ? kErrorFileNotFound : kErrorAccessDenied};

    ProcessTable& table = processTable();
    std::lock_guard lock(table.mutex);
    const ProcessHandle handle = ++table.last;
    table.processes[handle] = Process{.pid = pid, .codeChannel = std::move(readEnd)};
    return {.process = handle, .processId = pid};
}

bool isGroupRunning(int processId)
{
    return processId > 0 && (::kill(-processId, 0) == 0 || errno == EPERM);
}

DWORD exitCodeOf(ProcessHandle handle)
{
    ProcessTable& table = processTable();
    std::lock_guard lock(table.mutex);
    const auto found = table.processes.find(handle);
    if (found == table.processes.end())
        return kStillActive;
    return hasEnded(found->second, false) ? *found->second.exitCode : kStillActive;
}

DWORD waitForProcess(ProcessHandle handle, DWORD milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        {
            ProcessTable& table = processTable();
            std::lock_guard lock(table.mutex);
            const auto found = table.processes.find(handle);
            if (found == table.processes.end())
                return kWaitFailed;
            if (hasEnded(found->second, milliseconds == kInfinite))
                return kWaitObject0;
        }
        if (milliseconds != kInfinite && std::chrono::steady_clock::now() >= deadline)
            return kWaitTimeout;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void closeProcess(ProcessHandle handle)
{
    ProcessTable& table = processTable();
    std::lock_guard lock(table.mutex);
    table.processes.erase(handle);
}

void exitWithCode(DWORD code)
{
    if (const char* channel = std::getenv(kExitCodeVariable)) {
        const int descriptor = std::atoi(channel);
        const uint32_t value = code;
        if (descriptor > 2)
            (void)!::write(descriptor, &value, sizeof value);
    }
    std::fflush(nullptr);
    std::exit(code == 0 ? 0 : ((code & 0xFF) != 0 ? static_cast<int>(code & 0xFF) : 1));
}

// --- Waits, questions, versions --------------------------------------------------------------------------------

namespace {

SleepFunction& sleepReplacement()
{
    static SleepFunction sleep;
    return sleep;
}

MessageBoxFunction& boxReplacement()
{
    static MessageBoxFunction box;
    return box;
}

} // namespace

void sleepFor(DWORD milliseconds)
{
    if (sleepReplacement())
        sleepReplacement()(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

SleepFunction replaceSleep(SleepFunction sleep)
{
    return std::exchange(sleepReplacement(), std::move(sleep));
}

int askYesNo(TextView text, TextView caption)
{
    if (boxReplacement())
        return boxReplacement()(text, caption);
    if (!isatty(STDIN_FILENO) || !isatty(STDERR_FILENO))
        return kIdNo;
    std::cerr << utf8(caption) << ": " << utf8(text) << " [y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y') ? kIdYes : kIdNo;
}

MessageBoxFunction replaceMessageBox(MessageBoxFunction box)
{
    return std::exchange(boxReplacement(), std::move(box));
}

Text fileVersion(TextView windowsPath)
{
    const std::optional<std::string> marker = host::readFile(hostPath(Text(windowsPath) + u".version"));
    return marker ? host::toWide(host::trim(*marker)) : Text();
}

} // namespace installer
