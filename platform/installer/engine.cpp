// Running a package: sessions with their presets, sequences, built-in and custom actions, and the product's
// registration.
//
// The execute sequence of a removal is the same table as that of an installation: the built-in actions look at
// REMOVE and do the one or the other, and the package's own conditions choose among its custom actions.
#include "installer/session.h"

#include "installer/component/package_actions.h"
#include "installer/registry_tree.h"
#include "installer/shared_files.h"
#include "installer/shared_values.h"
#include "installer/unfinished_install.h"

#include "host/ascii.h"
#include "host/files.h"
#include "host/modules.h"
#include "host/registry/registry.h"
#include "host/scope_guard.h"

#include <fmt/format.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>

namespace installer {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kProductsKey[] = u"Software\\Classes\\Installer\\Products\\";
constexpr char16_t kUninstallKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr char kRunVariable[] = "TARVO_INSTALLER_RUN";

// Kinds of custom action, by the low bits of their type; 64 lets the run go on after a failure.
constexpr int kLibraryEntry = 1;
constexpr int kNestedPackage = 23;
constexpr int kSetProperty = 51;
constexpr int kContinueOnFailure = 64;

std::map<Text, std::function<UINT(MSIHANDLE)>>& testActions()
{
    static auto* actions = new std::map<Text, std::function<UINT(MSIHANDLE)>>;
    return *actions;
}

bool isRemoval(const SessionState& session)
{
    return host::equalsIgnoringCase(utf8(session.property(u"REMOVE")), "ALL");
}

Text folderOf(TextView path)
{
    const size_t slash = path.find_last_of(u"\\/");
    return slash == TextView::npos ? Text() : Text(path.substr(0, slash + 1));
}

// --- The registry ------------------------------------------------------------------------------------------------

bool setNumber(HKEY root, TextView key, TextView name, DWORD value, REGSAM view = 0)
{
    HKEY opened = 0;
    if (RegCreateKeyExW(root, Text(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &opened, nullptr))
        return false;
    const LSTATUS status = RegSetValueExW(opened, Text(name).c_str(), 0, REG_DWORD, &value, sizeof value);
    RegCloseKey(opened);
    return status == ERROR_SUCCESS;
}

} // namespace

bool isRegisteredProduct(TextView productCode)
{
    const Text packed = packedCode(productCode);
    if (packed.empty())
        return false;
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (Text(kProductsKey) + packed).c_str(), 0, KEY_READ, &opened))
        return false;
    RegCloseKey(opened);
    return true;
}

namespace {

bool isRegistered(TextView productCode)
{
    return isRegisteredProduct(productCode);
}

// --- Built-in actions --------------------------------------------------------------------------------------------

bool selected(const SessionState& session, TextView feature)
{
    return feature.empty() || featureAction(session, feature) == INSTALLSTATE_LOCAL;
}

/// A file that an earlier install left write-protected, as the standard library's are, is replaced all the same; the
/// copy takes the protection of its source again.
void makeOwnerWritable(const fs::path& target)
{
    std::error_code missing;
    if (fs::is_regular_file(fs::symlink_status(target, missing)))
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, missing);
}

UINT installFiles(SessionState& session)
{
    if (isRemoval(session))
        return ERROR_SUCCESS;
    const Text product = session.property(u"ProductCode");
    for (const auto& row : selectRows(*session.database, "SELECT File, Source, Target, Feature FROM File")) {
        if (!selected(session, row[3]))
            continue;
        const fs::path source = hostPath(session.property(u"SourceDir") + row[1]);
        const Text file = formatText(session, row[2]);
        const fs::path target = hostPath(file);
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        makeOwnerWritable(target);
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
        if (error) {
            writeToLog(session, fmt::format("Error: file {} could not be copied to {}: {}", source.string(),
                                            target.string(), error.message()));
            return ERROR_INSTALL_FAILURE;
        }
        claimFile(file, product);
    }
    return ERROR_SUCCESS;
}

/// True for a folder two or more levels below the drive's root.
bool isBelowFirstLevel(const fs::path& folder, const fs::path& drive)
{
    const fs::path relative = folder.lexically_relative(drive);
    return !relative.empty() && *relative.begin() != ".." && std::distance(relative.begin(), relative.end()) > 1;
}

UINT removeFiles(SessionState& session)
{
    if (!isRemoval(session))
        return ERROR_SUCCESS;
    const fs::path drive = driveFolder();
    const Text product = session.property(u"ProductCode");
    for (const auto& row : selectRows(*session.database, "SELECT Target FROM File")) {
        const Text file = formatText(session, row[0]);
        if (!releaseFile(file, product)) {
            writeToLog(session, "File " + utf8(file) + " kept for another product");
            continue;
        }
        const fs::path target = hostPath(file);
        std::error_code error;
        fs::remove(target, error);
        // Folders that held only the product's files go with them; the drive's own first level stays.
        for (fs::path folder = target.parent_path(); isBelowFirstLevel(folder, drive) && fs::is_empty(folder, error);
             folder = folder.parent_path())
            fs::remove(folder, error);
    }
    return ERROR_SUCCESS;
}

/// A value that names a folder as the host's programs read it, rather than in the machine's form.
constexpr char16_t kHostFolderPrefix[] = u"#/";

Text hostFolder(TextView windowsFolder)
{
    Text folder = wide(hostPath(windowsFolder).string());
    while (folder.size() > 1 && folder.ends_with(u'/'))
        folder.pop_back();
    return folder;
}

/// A value that begins with "#/" is a folder as the host's programs read it, one with "#" a number, others a text.
bool writeValue(const RegistryValue& place, const Text& value)
{
    if (value.starts_with(kHostFolderPrefix))
        return setRegistryText(place.root, place.key, place.name, hostFolder(value.substr(2)), place.view);
    if (value.starts_with(u'#'))
        return setNumber(place.root, place.key, place.name,
                         static_cast<DWORD>(std::atol(utf8(value.substr(1)).c_str())), place.view);
    return setRegistryText(place.root, place.key, place.name, value, place.view);
}

UINT writeRegistryValues(SessionState& session)
{
    if (isRemoval(session))
        return ERROR_SUCCESS;
    const Text product = session.property(u"ProductCode");
    for (const auto& row :
         selectRows(*session.database, "SELECT Root, Key, Name, View, Value, Feature, Registry FROM Registry")) {
        if (!selected(session, row[5]))
            continue;
        const RegistryValue place = valueOfRow(session, row);
        const std::string name = utf8(place.key) + "\\" + utf8(place.name);
        const bool isShared = isSharedRow(session, row[6]);
        if (isShared && !claimSharedValue(place, product)) {
            writeToLog(session, "Shared registry value " + name + " kept as it is");
            continue;
        }
        if (!writeValue(place, formatText(session, row[4]))) {
            writeToLog(session, "Error: registry value " + name + " could not be written");
            return ERROR_INSTALL_FAILURE;
        }
        if (!isShared)
            claimValue(place, product);
    }
    return ERROR_SUCCESS;
}

UINT removeRegistryValues(SessionState& session)
{
    if (!isRemoval(session))
        return ERROR_SUCCESS;
    const Text product = session.property(u"ProductCode");
    for (const auto& row : selectRows(*session.database, "SELECT Root, Key, Name, View, Registry FROM Registry")) {
        const RegistryValue place = valueOfRow(session, row);
        const bool goes =
            isSharedRow(session, row[4]) ? releaseSharedValue(place, product) : releaseValue(place, product);
        if (!goes) {
            writeToLog(session,
                       "Registry value " + utf8(place.key) + "\\" + utf8(place.name) + " kept for another product");
            continue;
        }
        HKEY opened = 0;
        if (RegOpenKeyExW(place.root, place.key.c_str(), 0, KEY_ALL_ACCESS | place.view, &opened) == ERROR_SUCCESS) {
            RegDeleteValueW(opened, place.name.c_str());
            RegCloseKey(opened);
        }
        deleteIfEmpty(place.root, place.key, place.view);
    }
    return ERROR_SUCCESS;
}

Text cacheFile(TextView productCode)
{
    return windowsFolder() + u"Installer\\" + packedCode(productCode) + u".msi";
}

UINT registerProduct(SessionState& session)
{
    if (isRemoval(session))
        return ERROR_SUCCESS;
    const Text code = session.property(u"ProductCode");
    const Text packed = packedCode(code);
    if (packed.empty()) {
        writeToLog(session, "Error: the package has no ProductCode");
        return ERROR_INSTALL_FAILURE;
    }
    std::error_code error;
    const Text cache = cacheFile(code);
    if (hostPath(cache) != hostPath(session.originalPackage))
        fs::copy_file(hostPath(session.originalPackage), hostPath(cache), fs::copy_options::overwrite_existing, error);
    if (error)
        return ERROR_INSTALL_FAILURE;

    Text transforms;
    if (const Text transform = session.property(u"TRANSFORMS"); !transform.empty()) {
        const Text folder = windowsFolder() + u"Installer\\" + code + u"\\";
        const fs::path source = hostPath(
            transform.find_first_of(u"\\:") == Text::npos ? session.property(u"SourceDir") + transform : transform);
        fs::create_directories(hostPath(folder), error);
        transforms = folder + wide(source.filename().string());
        fs::copy_file(source, hostPath(transforms), fs::copy_options::overwrite_existing, error);
        if (error)
            transforms.clear();
    }

    Text features;
    for (const auto& row : selectRows(*session.database, "SELECT Feature FROM Feature")) {
        if (featureAction(session, row[0]) == INSTALLSTATE_LOCAL || isInstalledFeature(session, row[0]))
            features += (features.empty() ? u"" : u",") + row[0];
    }

    const Text products = Text(kProductsKey) + packed;
    const Text uninstall = Text(kUninstallKey) + code;
    const bool written =
        setRegistryText(HKEY_LOCAL_MACHINE, products, u"ProductName", session.property(u"ProductName")) &&
        setRegistryText(HKEY_LOCAL_MACHINE, products, u"PackageCode", session.property(u"PackageCode")) &&
        setRegistryText(HKEY_LOCAL_MACHINE, products, u"Clients", u":") &&
        setRegistryText(HKEY_LOCAL_MACHINE, products, u"Transforms", transforms) &&
        setRegistryText(HKEY_LOCAL_MACHINE, products, u"Features", features) &&
        setRegistryText(HKEY_LOCAL_MACHINE, uninstall, u"DisplayName", session.property(u"ProductName")) &&
        setRegistryText(HKEY_LOCAL_MACHINE, uninstall, u"DisplayVersion", session.property(u"ProductVersion")) &&
        setRegistryText(HKEY_LOCAL_MACHINE, uninstall, u"InstallSource", session.property(u"SourceDir")) &&
        setRegistryText(HKEY_LOCAL_MACHINE, uninstall, u"LocalPackage", cache) &&
        setRegistryText(HKEY_LOCAL_MACHINE, uninstall, u"UninstallString", u"MsiExec.exe /X" + code) &&
        (session.property(u"ARPNOREMOVE").empty() || setNumber(HKEY_LOCAL_MACHINE, uninstall, u"NoRemove", 1));
    return written ? ERROR_SUCCESS : ERROR_INSTALL_FAILURE;
}

UINT unregisterProduct(SessionState& session)
{
    if (!isRemoval(session))
        return ERROR_SUCCESS;
    const Text code = session.property(u"ProductCode");
    deleteRegistryTree(HKEY_LOCAL_MACHINE, Text(kProductsKey) + packedCode(code));
    deleteRegistryTree(HKEY_LOCAL_MACHINE, Text(kUninstallKey) + code);
    std::error_code error;
    if (!session.keepsCachedPackage)
        fs::remove(hostPath(cacheFile(code)), error);
    return ERROR_SUCCESS;
}

UINT runNested(SessionState& parent, RunRequest request)
{
    request.quiet = parent.quiet;
    request.logFile = parent.logFile;
    return runPackage(request);
}

UINT removeExistingProducts(SessionState& session)
{
    const Text old = session.property(u"UPG_MIGRATE_AND_DEINSTALL");
    if (old.empty() || isRemoval(session))
        return ERROR_SUCCESS;
    RunRequest request{.operation = Operation::Remove, .target = old};
    request.properties[u"UPGRADINGPRODUCTCODE"] = session.property(u"ProductCode");
    const UINT result = runNested(session, request);
    return result == ERROR_SUCCESS || result == ERROR_UNKNOWN_PRODUCT ? ERROR_SUCCESS : ERROR_INSTALL_FAILURE;
}

using BuiltIn = UINT (*)(SessionState&);

const std::map<std::u16string_view, BuiltIn>& builtIns()
{
    static const std::map<std::u16string_view, BuiltIn> actions{
        {u"InstallFiles", installFiles},
        {u"RemoveFiles", removeFiles},
        {u"WriteRegistryValues", writeRegistryValues},
        {u"RemoveRegistryValues", removeRegistryValues},
        {u"RegisterProduct", registerProduct},
        {u"UnregisterProduct", unregisterProduct},
        {u"RemoveExistingProducts", removeExistingProducts},
        {u"RegisterComponentSetup", component::registerComponentSetup},
        {u"UnregisterComponentSetup", component::unregisterComponentSetup},
    };
    return actions;
}

// --- Custom actions ----------------------------------------------------------------------------------------------

constexpr std::string_view kScratchPrefix = "actions-";

/// A folder of the temporary folder for one library entry, named by the process: "actions-PID-N".
fs::path newScratchFolder()
{
    static std::atomic<int> serial = 0;
    return hostPath(tempFolder()) / fmt::format("{}{}-{}", kScratchPrefix, getpid(), ++serial);
}

/// A run that was killed leaves its scratch folders behind; they go once their process has ended.
void removeScratchOfEndedRuns()
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(hostPath(tempFolder()), error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kScratchPrefix))
            continue;
        const pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + kScratchPrefix.size()));
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            fs::remove_all(entry.path(), error);
    }
}

/// The library of a library entry: the package's Binary row of that name in a private folder, else a module of the
/// product by that name.
UINT callLibraryEntry(const std::shared_ptr<SessionState>& session, TextView source, TextView entry)
{
    const fs::path folder = newScratchFolder();
    std::error_code error;
    const host::ScopeGuard removeFolder([&] { fs::remove_all(folder, error); });
    host::Module module;
    const auto rows = [&] {
        std::vector<std::string> data;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(session->database->connection, "SELECT Data FROM Binary WHERE Name = ?1", -1, &statement,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, utf8(source).c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 0));
                data.emplace_back(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
            }
        }
        sqlite3_finalize(statement);
        return data;
    }();
    if (!rows.empty()) {
        fs::create_directories(folder, error);
        const fs::path file = folder / ("lib" + utf8(source) + ".so");
        if (const std::error_code written = host::replaceFile(file, rows.front())) {
            writeToLog(*session, fmt::format("Error: the library {} could not be written to {}: {}", utf8(source),
                                             file.string(), written.message()));
            return ERROR_INSTALL_FAILURE;
        }
        module = host::Module(file.string());
    } else {
        module = host::Module(utf8(source));
    }
    UINT result = ERROR_INSTALL_FAILURE;
    if (auto* function = module.find<UINT(MSIHANDLE)>(utf8(entry).c_str())) {
        result = runInHandleScope([&] { return function(addHandle(session)); });
    } else {
        writeToLog(*session, "Error: no entry " + utf8(entry) + " in " + utf8(source));
    }
    module = host::Module();
    return result;
}

UINT runCustomAction(const std::shared_ptr<SessionState>& session, int type, TextView source, TextView target)
{
    switch (type & 0x3F) {
    case kLibraryEntry: return callLibraryEntry(session, source, target);
    case kSetProperty: session->setProperty(source, formatText(*session, target)); return ERROR_SUCCESS;
    case kNestedPackage: {
        const Text where = formatText(*session, source);
        RunRequest request;
        request.target = where.starts_with(u'{') || where.find_first_of(u"\\:") != Text::npos
                             ? where
                             : session->property(u"SourceDir") + where;
        for (const Text& word : splitCommandLine(u"x " + formatText(*session, target))) {
            const size_t equals = word.find(u'=');
            if (equals != Text::npos && equals > 0)
                request.properties[word.substr(0, equals)] = word.substr(equals + 1);
        }
        const auto remove = request.properties.find(u"REMOVE");
        if (remove != request.properties.end() && host::equalsIgnoringCase(utf8(remove->second), "ALL"))
            request.operation = Operation::Remove;
        return runNested(*session, request);
    }
    default: writeToLog(*session, fmt::format("Error: custom action type {} is not supported", type)); return 1603;
    }
}

} // namespace

namespace {
UINT runSequence(const std::shared_ptr<SessionState>& session, const char* table);
constexpr char kExecuteSequence[] = "InstallExecuteSequence";
} // namespace

UINT doAction(const std::shared_ptr<SessionState>& session, TextView action)
{
    writeToLog(*session, "Action start: " + utf8(action));
    // The user-interface sequence hands over to the execute sequence here, and goes on after it.
    if (action == u"ExecuteAction") {
        session->executed = true;
        return runSequence(session, kExecuteSequence);
    }
    if (const auto test = testActions().find(Text(action)); test != testActions().end())
        return runInHandleScope([&] { return test->second(addHandle(session)); });
    if (const auto builtIn = builtIns().find(action); builtIn != builtIns().end())
        return builtIn->second(*session);
    sqlite3_stmt* statement = nullptr;
    std::optional<std::tuple<int, Text, Text>> custom;
    if (sqlite3_prepare_v2(session->database->connection,
                           "SELECT Type, Source, Target FROM CustomAction WHERE Action = ?1", -1, &statement,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, utf8(action).c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const auto column = [&](int at) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, at));
                return text ? wide(text) : Text();
            };
            custom.emplace(sqlite3_column_int(statement, 0), column(1), column(2));
        }
    }
    sqlite3_finalize(statement);
    // The standard actions that cost, validate and frame a run have nothing to do here.
    if (!custom)
        return ERROR_SUCCESS;
    const auto& [type, source, target] = *custom;
    const UINT result = runCustomAction(session, type, source, target);
    writeToLog(*session, fmt::format("Action ended: {}. Return value {}.", utf8(action), result));
    if (result != ERROR_SUCCESS && !(type & kContinueOnFailure))
        return ERROR_INSTALL_FAILURE;
    return ERROR_SUCCESS;
}

namespace {

UINT runSequence(const std::shared_ptr<SessionState>& session, const char* table)
{
    const auto rows =
        selectRows(*session->database,
                   fmt::format("SELECT Action, Condition FROM {} WHERE Sequence > 0 ORDER BY Sequence", table));
    for (const auto& row : rows) {
        const MSICONDITION condition = evaluateCondition(*session, row[1]);
        if (condition == MSICONDITION_FALSE)
            continue;
        if (condition == MSICONDITION_ERROR) {
            writeToLog(*session, "Error: the condition of " + utf8(row[0]) + " is malformed: " + utf8(row[1]));
            return ERROR_INSTALL_FAILURE;
        }
        if (const UINT result = doAction(session, row[0]); result != ERROR_SUCCESS)
            return result;
    }
    return ERROR_SUCCESS;
}

void presetProperties(SessionState& session, const RunRequest& request, const Text& package)
{
    for (const auto& row : selectRows(*session.database, "SELECT Property, Value FROM Property"))
        session.setProperty(row[0], row[1]);
    std::error_code error;
    // A repair or change of an installed product, named by its code, takes its files from where it was installed.
    const bool isMaintenance = request.operation == Operation::Install && request.target.starts_with(u'{');
    const Text installSource =
        isMaintenance ? readRegistryText(HKEY_LOCAL_MACHINE, Text(kUninstallKey) + request.target, u"InstallSource")
                            .value_or(Text())
                      : Text();
    session.setProperty(u"SourceDir", installSource.empty() ? folderOf(package) : installSource);
    session.setProperty(u"CURRENTDIRECTORY", windowsPath(fs::current_path(error)));
    session.setProperty(u"OriginalDatabase", package);
    session.setProperty(u"UILevel", request.quiet ? u"2" : u"5");
    session.setProperty(u"VersionNT", wide(std::to_string((windowsVersion() >> 8) * 100 + (windowsVersion() & 0xFF))));
    session.setProperty(u"VersionNT64", session.property(u"VersionNT"));
    session.setProperty(u"WindowsFolder", windowsFolder());
    session.setProperty(u"SystemFolder", systemFolder());
    session.setProperty(u"TempFolder", tempFolder());
    session.setProperty(u"CommonAppDataFolder", commonAppDataFolder());
    session.setProperty(u"ProgramFilesFolder", u"C:\\Program Files (x86)\\");
    session.setProperty(u"ProgramFiles64Folder", u"C:\\Program Files\\");
    session.setProperty(u"Privileged", u"1");
    session.setProperty(u"AdminUser", u"1");
    const Text code = session.property(u"ProductCode");
    session.setProperty(u"DATABASE", code.empty() ? package : cacheFile(code));
    if (isRegistered(code))
        session.setProperty(u"Installed", u"1");
    for (const auto& [name, value] : request.properties)
        session.setProperty(name, value);
    if (request.operation == Operation::Remove)
        session.setProperty(u"REMOVE", u"ALL");
}

} // namespace

Text packedCode(TextView code)
{
    constexpr size_t kCodeLength = 38;
    if (code.size() < kCodeLength || code[0] != u'{')
        return {};
    Text digits;
    for (char16_t c : code.substr(1, kCodeLength - 2)) {
        if (c != u'-')
            digits += c;
    }
    if (digits.size() != 32)
        return {};
    Text packed;
    for (const auto& [start, length] : {std::pair<size_t, size_t>{0, 8}, {8, 4}, {12, 4}})
        packed.append(digits.rbegin() + static_cast<long>(32 - start - length),
                      digits.rbegin() + static_cast<long>(32 - start));
    for (size_t at = 16; at < 32; at += 2) {
        packed += digits[at + 1];
        packed += digits[at];
    }
    return packed;
}

std::optional<Text> installedFeatures(TextView productCode)
{
    const Text packed = packedCode(productCode);
    if (packed.empty())
        return std::nullopt;
    return readRegistryText(HKEY_LOCAL_MACHINE, Text(kProductsKey) + packed, u"Features");
}

Text cachedPackage(TextView productCode)
{
    if (!isRegistered(productCode))
        return {};
    const std::optional<Text> local =
        readRegistryText(HKEY_LOCAL_MACHINE, Text(kUninstallKey) + Text(productCode), u"LocalPackage");
    std::error_code error;
    return local && fs::is_regular_file(hostPath(*local), error) ? *local : Text();
}

MSIHANDLE openSession(const RunRequest& request, UINT* error)
{
    UINT ignored = 0;
    UINT& result = error ? *error : ignored;
    Text package = request.target;
    if (package.starts_with(u'{')) {
        package = cachedPackage(request.target);
        if (package.empty()) {
            result = ERROR_UNKNOWN_PRODUCT;
            return 0;
        }
    } else if (!package.empty() && package.find_first_of(u"\\:") == Text::npos) {
        std::error_code ignoredError;
        package = windowsPath(fs::current_path(ignoredError) / utf8(package));
    }
    auto session = std::make_shared<SessionState>();
    session->database = std::make_shared<PackageDatabase>(hostPath(package));
    if (!session->database->isOpen()) {
        result = ERROR_INSTALL_PACKAGE_OPEN_FAILED;
        return 0;
    }
    session->quiet = request.quiet;
    session->logFile = request.logFile;
    session->originalPackage = package;
    presetProperties(*session, request, package);
    result = ERROR_SUCCESS;
    return addHandle(std::move(session));
}

void setSessionLog(MSIHANDLE session, TextView logFile)
{
    if (const auto state = sessionOf(session))
        state->logFile = Text(logFile);
}

namespace {

/// Undoes the installations that a run before left cut off or failed, each by a removal of its package, those nested
/// in it first. A note goes only once its removal has ended well: a removal that is cut off or fails in its turn
/// leaves what it did not take, and the next run tries again.
struct UndoneInstall {
    Text productCode;
    UINT result;
};

/// After a removal that a note named has ended: the cached package goes with the note, unless the product is still
/// installed. The package goes first, since a note whose package is gone names nothing left to finish.
void forgetRemoval(const UnfinishedInstall& removal)
{
    std::error_code ignored;
    if (!isRegistered(removal.productCode))
        fs::remove(hostPath(removal.package), ignored);
    forgetUnfinishedInstall(removal);
}

std::string endedLine(const UnfinishedInstall& cutOff, UINT result)
{
    if (cutOff.isRemoval)
        return result == ERROR_SUCCESS
                   ? fmt::format("msiexec: the removal of {} that was cut off is finished", utf8(cutOff.productCode))
                   : fmt::format("msiexec: the removal of {} that was cut off could not be finished: return value {}",
                                 utf8(cutOff.productCode), result);
    return result == ERROR_SUCCESS
               ? fmt::format("msiexec: the installation of {} that was cut off is undone", utf8(cutOff.package))
               : fmt::format("msiexec: the installation of {} that was cut off could not be undone: return value {}",
                             utf8(cutOff.package), result);
}

std::vector<UndoneInstall> undoCutOffInstalls(const Text& logFile)
{
    std::vector<UndoneInstall> undone;
    for (const UnfinishedInstall& cutOff : unfinishedInstalls()) {
        std::error_code error;
        // A removal nested in one finished before it may have ended with it.
        if (!fs::exists(hostPath(noteOf(cutOff)), error))
            continue;
        const bool isPackageGone = cutOff.isRemoval && !fs::exists(hostPath(cutOff.package), error);
        const UINT result = isPackageGone ? ERROR_SUCCESS
                                          : runPackage({.operation = Operation::Remove,
                                                        .target = cutOff.package,
                                                        .quiet = true,
                                                        .logFile = logFile,
                                                        .undoesCutOff = true});
        const std::string line = endedLine(cutOff, result);
        std::cerr << line << "\n";
        appendToLog(logFile, line);
        if (result == ERROR_SUCCESS)
            cutOff.isRemoval ? forgetRemoval(cutOff) : forgetUnfinishedInstall(cutOff);
        undone.push_back({cutOff.productCode, result});
    }
    return undone;
}

std::string whyNoPackage(const Text& package)
{
    std::error_code error;
    const bool isThere = fs::exists(hostPath(package), error);
    return isThere ? "it is no installer package" : "it does not exist";
}

bool endedWell(UINT result)
{
    return result == ERROR_SUCCESS || result == ERROR_SUCCESS_REBOOT_REQUIRED;
}

} // namespace

UINT runPackage(const RunRequest& request)
{
    // A log that cannot be written would lose every line of the run unseen.
    if (!request.logFile.empty() && !std::ofstream(hostPath(request.logFile), std::ios::app | std::ios::binary)) {
        std::cerr << "msiexec: the log file " << utf8(request.logFile) << " cannot be written\n";
        return ERROR_INSTALL_LOG_FAILURE;
    }
    // One run at a time on the machine; what a run starts runs inside it.
    host::FileDescriptor lock;
    const bool isTopLevel = !std::getenv(kRunVariable);
    if (isTopLevel) {
        lock = host::lockFile(hostPath(windowsFolder() + u"Installer\\.running"), host::LockWait::Wait);
        setenv(kRunVariable, "1", 1);
        removeScratchOfEndedRuns();
    }
    const host::ScopeGuard endOfRun([isTopLevel] {
        if (isTopLevel)
            unsetenv(kRunVariable);
    });
    // A removal of a product that is undone has nothing left to do, whether it names the product or its package.
    const std::vector<UndoneInstall> undoneInstalls =
        isTopLevel ? undoCutOffInstalls(request.logFile) : std::vector<UndoneInstall>();
    const auto undoneRemoval = [&](const Text& productCode) -> std::optional<UINT> {
        if (request.operation != Operation::Remove)
            return std::nullopt;
        for (const UndoneInstall& undone : undoneInstalls) {
            if (host::equalsIgnoringCase(utf8(undone.productCode), utf8(productCode)))
                return undone.result;
        }
        return std::nullopt;
    };
    if (const std::optional<UINT> result = undoneRemoval(request.target))
        return *result;

    UINT result = ERROR_SUCCESS;
    const MSIHANDLE handle = openSession(request, &result);
    if (!handle) {
        // The run has started, so its log tells why it ended at once.
        appendToLog(request.logFile, "=== Logging started: " + utf8(request.target) + " ===");
        if (result == ERROR_INSTALL_PACKAGE_OPEN_FAILED) {
            const std::string line = fmt::format("msiexec: the package {} cannot be opened: {}", utf8(request.target),
                                                 whyNoPackage(request.target));
            std::cerr << line << "\n";
            appendToLog(request.logFile, line);
        }
        appendToLog(request.logFile,
                    fmt::format("=== Logging stopped: {} === Return value {}.", utf8(request.target), result));
        return result;
    }
    const std::shared_ptr<SessionState> session = sessionOf(handle);
    MsiCloseHandle(handle);

    const Text code = session->property(u"ProductCode");
    if (const std::optional<UINT> undoneResult = undoneRemoval(code))
        return *undoneResult;
    const bool isRemovalRun = isRemoval(*session) && isRegistered(code) && !request.undoesCutOff;
    const bool isNoted = (request.operation == Operation::Install && !isRegistered(code)) || isRemovalRun;
    const UnfinishedInstall note{code, isRemovalRun ? cacheFile(code) : session->originalPackage, !isTopLevel,
                                 isRemovalRun};
    // The run that finishes a removal from its cached package keeps it until that removal's note goes.
    session->keepsCachedPackage =
        isRemovalRun || (request.undoesCutOff && hostPath(session->originalPackage) == hostPath(cacheFile(code)));
    writeToLog(*session, "=== Logging started: " + utf8(session->originalPackage) + " ===");
    // Without its note, what the installation wrote before it was cut off could not be undone, nor could what a
    // removal left be taken.
    if (const std::error_code error = isNoted ? noteUnfinishedInstall(note) : std::error_code()) {
        const std::string line = fmt::format("msiexec: {} cannot be written, so nothing is {}: {}", utf8(noteOf(note)),
                                             isRemovalRun ? "removed" : "installed", error.message());
        std::cerr << line << "\n";
        writeToLog(*session, line);
        result = ERROR_INSTALL_FAILURE;
    } else if (request.operation == Operation::Remove && !isRegistered(code) && !request.undoesCutOff) {
        result = ERROR_UNKNOWN_PRODUCT;
    } else {
        result = request.quiet ? ERROR_SUCCESS : runSequence(session, "InstallUISequence");
        if (result == ERROR_SUCCESS && !session->executed)
            result = runSequence(session, kExecuteSequence);
    }
    if (result == ERROR_SUCCESS && (host::equalsIgnoringCase(utf8(session->property(u"RVTREBOOT")), "YES") ||
                                    host::equalsIgnoringCase(utf8(session->property(u"RVTREBOOT_UISEQ")), "YES")))
        result = ERROR_SUCCESS_REBOOT_REQUIRED;
    writeToLog(*session,
               fmt::format("=== Logging stopped: {} === Return value {}.", utf8(session->originalPackage), result));
    // A removal that ended, well or not, has left what it left: only one that was cut off is finished later.
    if (isRemovalRun)
        forgetRemoval(note);
    else if (isNoted && endedWell(result))
        forgetUnfinishedInstall(note);
    return result;
}

void seedInstaller()
{
    const fs::path link = hostPath(systemFolder()) / "msiexec.exe";
    const fs::path program = host::productFolder() / "msiexec";
    std::error_code error;
    if (fs::read_symlink(link, error) != program) {
        fs::remove(link, error);
        fs::create_symlink(program, link, error);
    }
    if (!fs::exists(hostPath(systemFolder() + u"msiexec.exe.version"), error))
        host::replaceFile(hostPath(systemFolder() + u"msiexec.exe.version"), "5.0.7601.0\n");
    const Text location = systemFolder().substr(0, systemFolder().size() - 1);
    setRegistryText(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows\\CurrentVersion\\Installer",
                    u"InstallerLocation", location);
}

void registerBuiltInAction(TextView name, std::function<UINT(MSIHANDLE)> action)
{
    if (action)
        testActions()[Text(name)] = std::move(action);
    else
        testActions().erase(Text(name));
}

} // namespace installer

namespace installer {

std::optional<ParsedCommand> parseCommandLine(const std::vector<Text>& words)
{
    ParsedCommand parsed;
    if (words.empty())
        return parsed;
    bool hasTarget = false;
    for (size_t at = 0; at < words.size(); ++at) {
        const std::string word = host::toLower(utf8(words[at]));
        const bool isSwitch = word.starts_with('/') || word.starts_with('-');
        const std::string name = isSwitch ? word.substr(1) : std::string();
        // "/iPACKAGE" and "/i PACKAGE" mean the same.
        const auto targetOf = [&](size_t prefix) -> std::optional<Text> {
            if (words[at].size() > prefix + 1)
                return words[at].substr(prefix + 1);
            if (at + 1 < words.size())
                return words[++at];
            return std::nullopt;
        };
        if (isSwitch && (name.starts_with('i') || name.starts_with('x')) && !name.starts_with("in")) {
            const std::optional<Text> target = targetOf(1);
            if (!target || hasTarget)
                return std::nullopt;
            parsed.command = Command::Run;
            parsed.request.operation = name.starts_with('x') ? Operation::Remove : Operation::Install;
            parsed.request.target = *target;
            hasTarget = true;
        } else if (isSwitch && name.starts_with('q')) {
            parsed.request.quiet = name == "qn" || name == "q";
        } else if (isSwitch && name.starts_with('l')) {
            if (at + 1 >= words.size())
                return std::nullopt;
            parsed.request.logFile = words[++at];
        } else if (isSwitch && name == "regserver") {
            if (!hasTarget)
                parsed.command = Command::RegisterServer;
        } else if (!isSwitch && words[at].find(u'=') != Text::npos && words[at].find(u'=') > 0) {
            const size_t equals = words[at].find(u'=');
            parsed.request.properties[words[at].substr(0, equals)] = words[at].substr(equals + 1);
        } else {
            return std::nullopt;
        }
    }
    if (parsed.command == Command::Usage && !parsed.request.properties.empty())
        return std::nullopt;
    return parsed;
}

} // namespace installer

extern "C" INSTALLSTATE MsiQueryProductStateW(const char16_t* productCode)
{
    return productCode && installer::isRegisteredProduct(productCode) ? INSTALLSTATE_DEFAULT : INSTALLSTATE_UNKNOWN;
}
