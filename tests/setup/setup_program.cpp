// setup_test_program: an older component setup program. What it does comes from "behaviour.txt" beside it, one
// "name=value" a line: succeeded (the SetupSucceeded it leaves, "-" to delete it), client ("empty" to report its end),
// restart, view ("64" for the 64-bit exchange key), exit (its code) and child: "waits" leaves a program of its own
// running until Client is empty, "reports" one that reports the end a little after the program's own. It writes down
// the language and the client that it found, and its arguments, in "seen.txt".
#include "host/registry/registry.h"
#include "installer/machine.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace {

constexpr char16_t kExchangeKey[] = u"SOFTWARE\\Vandrell\\Shared Tools\\CompSetup";

std::map<std::string, std::string> behaviour(const std::filesystem::path& file)
{
    std::map<std::string, std::string> values;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (const size_t equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

std::string readValue(HKEY key, const char16_t* name)
{
    char16_t buffer[512] = {};
    DWORD size = sizeof buffer - 2;
    if (RegQueryValueExW(key, name, nullptr, nullptr, buffer, &size) != ERROR_SUCCESS)
        return "<none>";
    return installer::utf8(buffer);
}

void writeValue(HKEY key, const char16_t* name, const std::string& value)
{
    const installer::Text text = installer::wide(value);
    RegSetValueExW(key, name, 0, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
}

/// The program that a setup leaves behind, in its process group, with nothing of its starter's output.
[[noreturn]] void lingerAs(const std::string& kind, REGSAM view)
{
    const int nothing = ::open("/dev/null", O_RDWR);
    for (int descriptor = 0; descriptor <= 3; ++descriptor)
        ::dup2(nothing, descriptor);
    using namespace std::chrono_literals;
    HKEY key = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kExchangeKey, 0, KEY_ALL_ACCESS | view, &key) != ERROR_SUCCESS)
        ::_exit(2);
    if (kind == "reports") {
        std::this_thread::sleep_for(300ms);
        writeValue(key, u"SetupSucceeded", "1");
        writeValue(key, u"Client", "");
        ::_exit(0);
    }
    for (auto until = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < until;) {
        if (readValue(key, u"Client").empty())
            break;
        std::this_thread::sleep_for(20ms);
    }
    ::_exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = std::filesystem::path(argv[0]).parent_path();
    std::map<std::string, std::string> wanted = behaviour(folder / "behaviour.txt");
    const REGSAM view = wanted["view"] == "64" ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
    HKEY key = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kExchangeKey, 0, KEY_ALL_ACCESS | view, &key) != ERROR_SUCCESS)
        return 2;
    {
        std::ofstream seen(folder / "seen.txt");
        seen << "language=" << readValue(key, u"SetupLanguage") << "\nclient=" << readValue(key, u"Client") << '\n';
        for (int at = 1; at < argc; ++at)
            seen << argv[at] << '\n';
    }
    if (wanted.contains("succeeded")) {
        if (wanted["succeeded"] == "-")
            RegDeleteValueW(key, u"SetupSucceeded");
        else
            writeValue(key, u"SetupSucceeded", wanted["succeeded"]);
    }
    if (wanted.contains("restart"))
        writeValue(key, u"Restart", wanted["restart"]);
    if (wanted["client"] == "empty")
        writeValue(key, u"Client", "");
    RegCloseKey(key);
    if (wanted.contains("child") && ::fork() == 0)
        lingerAs(wanted["child"], view);
    installer::exitWithCode(static_cast<DWORD>(std::stoul(wanted.contains("exit") ? wanted["exit"] : "0")));
}
