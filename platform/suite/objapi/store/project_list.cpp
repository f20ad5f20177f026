#include "suite/objapi/store/project_list.h"

#include "host/ascii.h"
#include "host/byte_order.h"
#include "host/code_page.h"
#include "host/files.h"
#include "host/home.h"
#include "suite/objapi/store/call.h"
#include "suite/objapi/store/object_types.h"

#include <fmt/core.h>

#include <algorithm>
#include <cerrno>
#include <list>
#include <set>
#include <utility>

namespace objapi {
namespace {

namespace fs = std::filesystem;

/// The layouts that every home has, numbered from 1 without a gap.
struct StandardLayout {
    const char* name;
    int32_t orientation;
};
constexpr StandardLayout kStandardLayouts[] = {{"Portrait", attribute::kPortrait},
                                               {"Landscape", attribute::kLandscape}};

struct ListEntry {
    int32_t number;
    fs::path folder;
    ObjectType type;
    std::string name;
};

struct OpenProjects {
    fs::path home;
    std::map<int32_t, ProjectFile*> byNumber; ///< of that home
    std::list<ProjectFile> all;
    std::set<fs::path> preferred;
    /// This process has read or written the home's list.
    bool isListKnown = false;
    /// The list was removed under this process, which made it again.
    bool isListMadeAgain = false;
};

OpenProjects& openProjects()
{
    static auto& projects = *new OpenProjects;
    if (fs::path home = host::homeFolder(); home != projects.home) {
        projects.home = std::move(home);
        projects.byNumber.clear();
        projects.preferred.clear();
        projects.isListKnown = false;
        projects.isListMadeAgain = false;
    }
    return projects;
}

ListSetAside& listSetAside()
{
    static auto& setAside = *new ListSetAside;
    return setAside;
}

/// Moves a damaged list, with its side files, to a free name that says so; a new list then takes its place.
fs::path setListAside(const fs::path& file)
{
    fs::path aside;
    for (int count = 1;; ++count) {
        aside = file.native() + (count == 1 ? std::string(".damaged") : fmt::format(".damaged{}", count));
        std::error_code error;
        if (!fs::exists(fs::symlink_status(aside, error)))
            break;
    }
    fs::rename(file, aside);
    // A journal left beside it belongs to the damaged list and must not be played into the new one.
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        std::error_code error;
        if (fs::exists(fs::symlink_status(file.native() + side, error)))
            fs::rename(file.native() + side, aside.native() + side, error);
    }
    return aside;
}

/// Enters the projects that this process has open into a list that was removed under it, by the numbers that they had
/// there, so that the library and the projects stay listed, and every object keeps its identity for the programs that
/// look it up, such as the controller's.
void enterOpenedAgain(host::Database& list)
{
    for (const auto& [number, project] : openProjects().byNumber) {
        const Record* root = nullptr;
        try {
            if (!project->isOutdated() && project->absence().empty())
                root = project->record(kRootId);
        } catch (const std::exception&) {
            // A project damaged meanwhile is entered again when it is opened again.
        }
        if (!root)
            continue;
        list.execute("INSERT OR IGNORE INTO projects (number, folder, type, name) VALUES (?, ?, ?, ?)", number,
                     project->folder().string(), root->type, host::toUtf8(root->name));
    }
}

template <typename Action>
auto withOpenList(const fs::path& file, Action&& action)
{
    OpenProjects& projects = openProjects();
    std::error_code error;
    const bool wasRemoved = projects.isListKnown && !fs::exists(fs::symlink_status(file, error));
    // SQLite gives its side files the permissions of the list.
    host::makePrivateFile(file);
    host::Database list(file, host::Database::Access::Create);
    // A damage shows only when its page is read: all of them are read first.
    list.checkSound();
    list.executeScript("CREATE TABLE IF NOT EXISTS projects (number INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " folder TEXT NOT NULL UNIQUE, type INTEGER NOT NULL, name TEXT NOT NULL)");
    if (wasRemoved) {
        enterOpenedAgain(list);
        projects.isListMadeAgain = true;
    }
    projects.isListKnown = true;
    return action(list);
}

template <typename Action>
auto withList(Action&& action)
{
    constexpr const char* kListName = "projects.db";
    fs::path file = host::homeFolder() / kListName;
    try {
        file = host::privateHomeFile(kListName);
        try {
            return withOpenList(file, action);
        } catch (const host::SqliteError& error) {
            if (!error.isDamage())
                throw;
            // A damaged list does not lock the user out of his projects: they are entered again as they are opened,
            // and the damaged file is kept for whoever wants to look into it.
            const std::string damage = fmt::format("{}: {}", file.string(), error.what());
            const fs::path aside = setListAside(file);
            listSetAside() = {aside, damage};
            fmt::print(stderr, "{}: {}; it is kept as {}, and a new list is begun\n", program_invocation_short_name,
                       damage, aside.string());
            return withOpenList(file, action);
        }
    } catch (const fs::filesystem_error& error) {
        throw ProjectListFailure(fmt::format("{}: {}", file.string(), error.what()));
    } catch (const host::UnsafeHomeError& error) {
        throw ProjectListFailure(error.what());
    } catch (const host::SqliteError& error) {
        throw ProjectListFailure(fmt::format("{}: {}", file.string(), error.what()));
    }
}

template <typename Parameter>
std::vector<ListEntry> select(host::Database& list, std::string_view sql, const Parameter& parameter)
{
    std::vector<ListEntry> entries;
    for (host::Query rows = list.query(sql, parameter); rows.step();)
        entries.push_back({static_cast<int32_t>(rows.integer(0)), rows.text(1),
                           static_cast<ObjectType>(rows.integer(2)), host::fromUtf8(rows.text(3))});
    return entries;
}

/// Writes to the list only when the entry is new or has changed.
int32_t enter(const fs::path& folder, const Record& root)
{
    return withList([&](host::Database& list) {
        const auto lookUp = [&] { return select(list, "SELECT * FROM projects WHERE folder = ?", folder.string()); };
        const std::vector<ListEntry> known = lookUp();
        if (!known.empty() && known[0].type == root.type && known[0].name == root.name)
            return known[0].number;
        list.execute("INSERT INTO projects (folder, type, name) VALUES (?, ?, ?)"
                     " ON CONFLICT (folder) DO UPDATE SET type = excluded.type, name = excluded.name",
                     folder.string(), root.type, host::toUtf8(root.name));
        return lookUp().at(0).number;
    });
}

Record layoutRecord(int32_t number)
{
    const StandardLayout& standard = kStandardLayouts[number - 1];
    Record layout{type::kPrintLayout, kNoObject, standard.name, {}};
    host::appendLittle<int32_t>(layout.values[attribute::kPrintLayoutNumber], number);
    host::appendLittle<int32_t>(layout.values[attribute::kPrintLayoutOrientation], standard.orientation);
    return layout;
}

/// Why the project of that number, which this process has opened, is gone; empty when it is not gone or not opened.
std::string absenceOfOpened(int32_t environmentNumber)
{
    const auto& byNumber = openProjects().byNumber;
    const auto open = byNumber.find(environmentNumber);
    return open == byNumber.end() ? std::string() : open->second->absence();
}

} // namespace

ProjectFile& openProjectFile(const fs::path& givenFolder)
{
    std::error_code error;
    try {
        // A link on the way that another user may change would lead the next open to a folder of his.
        host::trustedWayTo(fs::absolute(givenFolder, error));
    } catch (const host::UnsafeHomeError& refusal) {
        throw Failure(refusal.what());
    }
    const fs::path folder = fs::canonical(givenFolder, error);
    if (error)
        throw Failure(fmt::format("{}: {}", givenFolder.string(), error.message()));

    OpenProjects& projects = openProjects();
    for (const auto& [number, project] : projects.byNumber) {
        if (project->folder() == folder && !project->isOutdated()) {
            project->checkSound();
            return *project;
        }
    }
    std::list<ProjectFile> opened;
    ProjectFile& project = opened.emplace_back(folder);
    project.environmentNumber = enter(folder, *project.record(kRootId));
    projects.all.splice(projects.all.end(), opened);
    projects.byNumber[project.environmentNumber] = &project;
    return project;
}

void preferProjectFile(const ProjectFile& project)
{
    openProjects().preferred.insert(project.folder());
}

bool isProjectListMadeAgain()
{
    return openProjects().isListMadeAgain;
}

ListSetAside takeProjectListSetAside()
{
    return std::exchange(listSetAside(), {});
}

void checkProjectList()
{
    withList([](host::Database&) { return 0; });
}

void forgetListedFolder(const fs::path& folder)
{
    std::erase_if(openProjects().byNumber, [&](const auto& entry) { return entry.second->folder() == folder; });
    withList([&](host::Database& list) {
        list.execute("DELETE FROM projects WHERE folder = ?", folder.string());
        return 0;
    });
}

void forgetProjectFile(const fs::path& givenFolder) noexcept
{
    std::error_code error;
    const fs::path folder = fs::canonical(givenFolder, error);
    if (error)
        return;
    std::erase_if(openProjects().byNumber, [&](const auto& entry) { return entry.second->folder() == folder; });
    try {
        withList([&](host::Database& list) { list.execute("DELETE FROM projects WHERE folder = ?", folder.string()); });
    } catch (const std::exception&) {
        // The entry names a folder without a project, which every lookup passes over.
    }
}

ProjectFile& projectFileByNumber(int32_t environmentNumber)
{
    const auto& byNumber = openProjects().byNumber;
    if (const auto open = byNumber.find(environmentNumber); open != byNumber.end())
        return *open->second;
    const std::vector<ListEntry> entries = withList([&](host::Database& list) {
        return select(list, "SELECT * FROM projects WHERE number = ?", environmentNumber);
    });
    if (entries.empty())
        throw Failure(fmt::format("there is no project with the number {}", environmentNumber));
    return openProjectFile(entries[0].folder);
}

fs::path listedFolderByNumber(int32_t environmentNumber)
{
    const auto& byNumber = openProjects().byNumber;
    if (const auto open = byNumber.find(environmentNumber); open != byNumber.end())
        return open->second->folder();
    return folderListedNowByNumber(environmentNumber);
}

fs::path folderListedNowByNumber(int32_t environmentNumber)
{
    const std::vector<ListEntry> entries = withList([&](host::Database& list) {
        return select(list, "SELECT * FROM projects WHERE number = ?", environmentNumber);
    });
    return entries.empty() ? fs::path() : entries[0].folder;
}

std::optional<std::pair<int32_t, ObjectType>> listedNumberOfFolder(const fs::path& folder)
{
    const std::vector<ListEntry> entries = withList(
        [&](host::Database& list) { return select(list, "SELECT * FROM projects WHERE folder = ?", folder.string()); });
    if (entries.empty())
        return std::nullopt;
    return std::pair(entries[0].number, entries[0].type);
}

std::vector<ProjectFile*> listedProjectFiles(ObjectType type, std::optional<std::string_view> name)
{
    std::vector<ListEntry> entries = withList([&](host::Database& list) {
        return select(list, "SELECT * FROM projects WHERE type = ? ORDER BY number DESC", type);
    });
    const std::set<fs::path>& preferred = openProjects().preferred;
    std::ranges::stable_partition(entries, [&](const ListEntry& entry) { return preferred.contains(entry.folder); });
    std::vector<ProjectFile*> projects;
    for (const ListEntry& entry : entries) {
        if (name && !host::equalsIgnoringCase(*name, entry.name))
            continue;
        ProjectFile* project = call<ProjectFile*>(nullptr, [&] { return &openProjectFile(entry.folder); });
        if (project && project->environmentType == type)
            projects.push_back(project);
    }
    return projects;
}

std::vector<std::string> damagedListedProjectFiles()
{
    const std::vector<ListEntry> entries =
        withList([](host::Database& list) { return select(list, "SELECT * FROM projects WHERE number > ?", 0); });
    const CallFrame frame;
    std::vector<std::string> damaged;
    for (const ListEntry& entry : entries) {
        try {
            openProjectFile(entry.folder);
        } catch (const DamagedProject& damage) {
            damaged.emplace_back(damage.what());
        } catch (const std::exception& failure) {
            // Lookups pass over it, but the user is told what has become of it: a project that has gone from its
            // folder, or the folder itself, by that, and any other by why it cannot be opened.
            std::string absence = absenceOfOpened(entry.number);
            if (absence.empty())
                absence = ProjectFile::absenceFrom(entry.folder);
            damaged.push_back(absence.empty() ? std::string(failure.what()) : std::move(absence));
        }
    }
    return damaged;
}

ProjectFile& printLayoutFile()
{
    static auto& file = []() -> ProjectFile& {
        auto& layouts = *new ProjectFile(makeId(0, 1), layoutRecord(1));
        for (int32_t number = 2; number <= static_cast<int32_t>(std::size(kStandardLayouts)); ++number) {
            const Record layout = layoutRecord(number);
            layouts.apply({{makeId(0, number), &layout}});
        }
        return layouts;
    }();
    return file;
}

} // namespace objapi
