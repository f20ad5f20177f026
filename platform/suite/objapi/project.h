// Making and opening projects. A project is a folder with project.db and sources/; the home keeps a list of the
// projects that were opened, which gives each its environment number. Handles are those of the current set.
// On failure these functions give 0, and lastFailure tells why.
#pragma once

#include "suite/objapi/objapi.h"

#include <filesystem>
#include <optional>

namespace objapi {

/// Makes and stores a project with a CPU and one program, "Program", that runs on it. It is named after its folder,
/// which is made when missing and must not hold a project yet.
HObject createProject(const std::filesystem::path& folder);

/// Makes and stores a library without programs.
HObject createLibrary(const std::filesystem::path& folder, std::string_view name);

/// Opens a project or library and enters it into the home's list, where AUTFindObject finds it by name. A failure
/// of the list itself, where the folder may hold a sound project, sets the flag that is given.
HObject openProject(const std::filesystem::path& folder, bool* listFailed = nullptr);

/// Opens it as openProject does; from then on AUTFindObject, in this process, finds it before the others of its name.
HObject preferProject(const std::filesystem::path& folder);

/// All the projects or libraries of the home's list, the one entered last first; empty when the list cannot be read.
std::vector<HObject> listedProjects(ObjectType type);
/// Those of them with that name, in any case of its ASCII letters; only these are opened.
std::vector<HObject> listedProjectsNamed(ObjectType type, std::string_view name);
/// The folder, where another project or library of the home's list has that name, as a copied folder gives: the name
/// alone does not tell the two apart. Empty otherwise.
std::filesystem::path folderBesideNamesakes(ObjectType type, std::string_view name,
                                            const std::filesystem::path& folder);
/// The same for the project or library that holds the object.
std::filesystem::path folderBesideNamesakes(HObject object);

/// The folder of the project or library that holds an object; empty for what is no handle.
std::filesystem::path folderOf(HObject object);

/// For each project or library of the home's list that cannot be opened, its file damaged, moved, deleted or no
/// project file, the message that names it and what is wrong. Those projects are not opened, and lookups pass over
/// them.
std::vector<std::string> damagedProjects();

/// The folder where the home's list has the project or library of that environment number, whether it can be opened
/// there or not; empty for a number that the list does not hold.
std::filesystem::path listedFolderOfEnvironment(int32_t environmentNumber);
/// The folder that the home's list gives that number now. Another program that made the list anew, after it was
/// removed, may have given a number that this process has open to another folder; empty for a number that the list
/// does not hold, or when the list cannot be read.
std::filesystem::path folderListedNowForEnvironment(int32_t environmentNumber);

struct ListedEnvironment {
    ObjectType type;
    int32_t number;
};
/// The environment that the home's list gives for the folder, also when the folder or its project file is gone, as
/// when another program deleted the project; none when the list does not hold it.
std::optional<ListedEnvironment> listedEnvironmentOfFolder(const std::filesystem::path& folder);
/// Takes a folder that is gone off the home's list, as the person asks for a project that will not come back there;
/// nothing on the disk changes. False for a folder that is there, or when the list cannot be written.
bool forgetMissingFolder(const std::filesystem::path& folder);
/// What a failure's text says of saves that this process made into a project file which has since been put back from
/// a copy, replaced, emptied or removed: they are lost with that file.
inline constexpr std::string_view kLostSavesWords = "what this program had saved into the project file before is lost "
                                                    "with it";
/// What a failure's text says of a damaged project file, which is neither read nor written again.
inline constexpr std::string_view kDamagedProjectWords = "the project file is damaged";
/// What a failure's text says of a file in a project's place that is no project, as an emptied one.
inline constexpr std::string_view kNotAProjectWords = "the file is not a project";
/// The ways on from a project file that cannot be opened and is not known to be damaged, such as an emptied one.
inline constexpr std::string_view kUnreadableProjectWayOn =
    "put the project back from a copy, or make a new project in another folder";

/// The message that names the damage of the project or library of that environment number, once this process has
/// found it; empty while none is known. An object of a damaged project can no longer be looked up by its identity.
std::string damageOfEnvironment(int32_t environmentNumber);

/// Why the home's list of projects cannot be used, naming the file or the home; empty when it can.
std::string projectListProblem();

/// Where this process kept a damaged list of projects when it began a new one, and what was wrong with it, since the
/// last call; both are empty when the list was sound.
struct KeptProjectList {
    std::filesystem::path file;
    std::string damage;
};
KeptProjectList takeDamagedProjectListKept();

/// Whether the home's list of projects was removed while this process ran and was made again from the projects that it
/// has open, which are listed by the numbers that they had; the others are entered again as they are opened.
bool projectListMadeAgain();

/// Adds a program with its source folder, block folder and symbol table, in the project handle's set, unsaved.
/// It runs on the project's CPU, if there is one.
HObject addProgram(HObject project, std::string_view name);

/// A program and what belongs to it; 0 for what is missing.
struct ProgramObjects {
    HObject program = 0;
    HObject sources = 0;
    HObject blocks = 0;
    HObject symbols = 0;
    HObject cpu = 0;
    HObject station = 0;
};

/// The program that holds an object, or that it is. For a project, its first program.
ProgramObjects programObjectsOf(HObject object);

/// The file of a source or make file.
std::filesystem::path fileOf(HObject source);

} // namespace objapi
