/*
 * Makes, opens and finds projects and libraries for callers that hold a folder, a handle or an
 * environment number. Creation runs from createProject or createLibrary through createEnvironment,
 * which writes the file, opens it, lets a callback fill it and answers with the root's handle.
 * Objects are reached through ObjectSet::current(), so a handle belongs to the set that is current
 * when it is made. Exceptions are turned into 0, an empty value or a message at the public
 * functions, while the helpers above them throw freely.
 */
#include "suite/objapi/project.h"

#include "host/byte_order.h"
#include "host/code_page.h"
#include "host/scope_guard.h"
#include "suite/objapi/store/creation.h"
#include "suite/objapi/store/object_types.h"
#include "suite/objapi/store/project_list.h"

#include <fmt/core.h>

namespace objapi {
namespace {

namespace fs = std::filesystem;

// The view comes from the set that is current at the call, so the same file gives an object of
// another set once a different one is current; addCpuAndProgram and createEnvironment rely on
// that.
Object rootOf(ProjectFile& project)
{
    return {ObjectSet::current().viewOf(project), kRootId, project.environmentType};
}

/// A folder whose project file cannot be opened, damaged or emptied, is named by what is wrong with that file: it still
/// holds no new project.
void refuseFolderOfUnreadableProject(const fs::path& folder)
{
    std::error_code ignored;
    if (!fs::exists(folder / "project.db", ignored))
        return;
    try {
        // Opening is itself the test. A file that opens raises no complaint here and is closed
        // again at once.
        ProjectFile existing(fs::canonical(folder, ignored));
    } catch (const Failure& why) {
        const std::string_view said = why.what();
        // The kind of failure is told by its words: a text that contains kDamagedProjectWords is
        // passed on as it is, and another one gets kUnreadableProjectWayOn after a semicolon.
        // Rewording one place alone would break the match.
        const bool isDamaged = said.find(kDamagedProjectWords) != std::string_view::npos;
        throw Failure(fmt::format("{} already holds a project file, which cannot be opened: {}{}{}", folder.string(),
                                  said, isDamaged ? "" : "; ", isDamaged ? "" : kUnreadableProjectWayOn));
    }
}

/// Makes the environment's file, enters it into the home's list and fills it; a failure on the way leaves
/// neither a file nor a folder that was not there before.
template <typename Fill>
HObject createEnvironment(const fs::path& folder, ObjectType type, std::string_view name, Fill&& fill)
{
    refuseFolderOfUnreadableProject(folder);
    Record root{type, kNoObject, std::string(name), {}};
    host::appendLittle<int32_t>(root.values[attribute::kProjectVersion], kCurrentProjectVersion);
    // Throws when the list cannot be used. Asked before the file is made, so that there is nothing
    // to undo yet.
    checkProjectList();
    const ProjectFile::Created created = ProjectFile::create(folder, root);
    // From here on a throw in openProjectFile or fill undoes the creation. The guard holds folder
    // and created by reference, so both have to outlive it.
    host::ScopeGuard discard([&] {
        forgetProjectFile(folder);
        ProjectFile::discard(folder, created);
    });
    ProjectFile& project = openProjectFile(folder);
    fill(project);
    discard.dismiss();
    return rootOf(project).handle();
}

// A trailing separator leaves the normal form without a file name, so the parent is asked instead:
// "/work/Plant/" becomes "/work/Plant" and gives "Plant".
std::string nameOfFolder(const fs::path& folder)
{
    const fs::path normal = fs::absolute(folder).lexically_normal();
    return host::fromUtf8((normal.has_filename() ? normal : normal.parent_path()).filename().string());
}

Object createProgram(const Object& project, std::string_view name)
{
    const Object program = createObject(type::kProgram, project, name);
    for (ObjectType type : {type::kSourceFolder, type::kBlockFolder, type::kSymbolTable})
        createObject(type, program);
    // The first CPU among the children is taken. It is stored as its id, since a handle means
    // nothing outside its set; readAttribute turns the id back into a handle.
    if (const std::vector<Object> cpus = project.children(type::kCpu); !cpus.empty()) {
        std::string cpuId;
        host::appendLittle<ObjectId>(cpuId, cpus.front().id());
        program.setValue(attribute::kCpuOfProgram, cpuId);
    }
    return program;
}

// The CPU has to be made before the program, because createProgram looks for it among the
// project's children. The save belongs inside the scope of the set that holds the new objects.
void addCpuAndProgram(ProjectFile& file)
{
    const ScopedSet set;
    const Object project = rootOf(file);
    createObject(type::kBlockFolder, createObject(type::kCpu, project), "Station");
    createProgram(project, "Program");
    ObjectSet::current().save();
}

// An environment is asked for its first program; other objects climb their parents until a program
// or 0 is reached. The environment test is made for the given object alone, so climbing from a CPU
// does not turn back down into a program.
HObject programOf(HObject object)
{
    if (isEnvironment(AUTGetObjectType(object)))
        return firstLinked(object, relation::kPrograms);
    while (object && AUTGetObjectType(object) != type::kProgram)
        object = parentOf(object);
    return object;
}

} // namespace

HObject createProject(const fs::path& folder)
{
    return callForHandle(
        [&] { return createEnvironment(folder, type::kProject, nameOfFolder(folder), addCpuAndProgram); });
}

HObject createLibrary(const fs::path& folder, std::string_view name)
{
    return callForHandle([&] { return createEnvironment(folder, type::kLibrary, name, [](ProjectFile&) {}); });
}

HObject openProject(const fs::path& folder, bool* listFailed)
{
    if (listFailed)
        *listFailed = false;
    return callForHandle([&] {
        try {
            return rootOf(openProjectFile(folder)).handle();
        } catch (const ProjectListFailure&) {
            // Caught inside the lambda, because callForHandle gives 0 for failures of whatever
            // kind; thrown again so that it still ends as one.
            if (listFailed)
                *listFailed = true;
            throw;
        }
    });
}

HObject preferProject(const fs::path& folder)
{
    return callForHandle([&] {
        ProjectFile& project = openProjectFile(folder);
        preferProjectFile(project);
        return rootOf(project).handle();
    });
}

fs::path folderOf(HObject object)
{
    return call(fs::path(), [&] { return Object::from(object).project().folder(); });
}

fs::path listedFolderOfEnvironment(int32_t environmentNumber)
{
    return call(fs::path(), [&] { return listedFolderByNumber(environmentNumber); });
}

fs::path folderListedNowForEnvironment(int32_t environmentNumber)
{
    return call(fs::path(), [&] { return folderListedNowByNumber(environmentNumber); });
}

std::optional<ListedEnvironment> listedEnvironmentOfFolder(const fs::path& folder)
{
    return call(std::optional<ListedEnvironment>(), [&]() -> std::optional<ListedEnvironment> {
        // The list holds the folder as it was opened, its links resolved; of a deleted one only the parent is left.
        std::error_code ignored;
        fs::path given = fs::weakly_canonical(fs::absolute(folder), ignored).lexically_normal();
        if (!given.has_filename())
            given = given.parent_path();
        const auto listed = listedNumberOfFolder(given);
        if (!listed)
            return std::nullopt;
        // The pair has the number first and the type second, the reverse of ListedEnvironment.
        return ListedEnvironment{listed->second, listed->first};
    });
}

bool forgetMissingFolder(const fs::path& folder)
{
    std::error_code error;
    // A missing folder leaves the error clear, so a set error means that the check itself failed,
    // as without permission. Such a folder may still exist and stays listed.
    if (fs::exists(folder, error) || error)
        return false;
    return call(false, [&] {
        forgetListedFolder(folder);
        return true;
    });
}

std::string damageOfEnvironment(int32_t environmentNumber)
{
    return call(std::string(), [&] { return projectFileByNumber(environmentNumber).damage(); });
}

std::vector<std::string> damagedProjects()
{
    try {
        return damagedListedProjectFiles();
    } catch (const std::exception&) {
        // A list that cannot be read is told by projectListProblem.
        return {};
    }
}

std::string projectListProblem()
{
    try {
        checkProjectList();
        return {};
    } catch (const std::exception& failure) {
        return failure.what();
    }
}

bool projectListMadeAgain()
{
    return isProjectListMadeAgain();
}

KeptProjectList takeDamagedProjectListKept()
{
    const ListSetAside setAside = takeProjectListSetAside();
    return {setAside.file, setAside.damage};
}

HObject addProgram(HObject project, std::string_view name)
{
    return callForHandle([&] { return createProgram(Object::from(project), name).handle(); });
}

ProgramObjects programObjectsOf(HObject object)
{
    const CallFrame frame;
    ProgramObjects objects;
    objects.program = programOf(object);
    if (!objects.program)
        return objects;
    objects.sources = firstLinked(objects.program, relation::kAny, type::kSourceFolder);
    objects.blocks = firstLinked(objects.program, relation::kBlockFolder);
    objects.symbols = firstLinked(objects.program, relation::kSymbolTable);
    // The attribute reads as a handle of the CPU. The station hangs off the CPU, so it is looked
    // up only when bytes were copied.
    if (AUTGetLongBinaryAttribute(objects.program, attribute::kCpuOfProgram, &objects.cpu, sizeof objects.cpu) > 0)
        objects.station = firstLinked(objects.cpu, relation::kStation);
    return objects;
}

// The type is tested first because kFileName of an object without a file reads as its name, which
// would pass for a path.
fs::path fileOf(HObject source)
{
    return hasFile(AUTGetObjectType(source)) ? textAttribute(source, attribute::kFileName) : std::string();
}

} // namespace objapi
