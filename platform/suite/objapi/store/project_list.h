// The projects and libraries that the home knows (projects.db), and those of them that this process has open.
// A project that was opened once lasts as long as the process, because handles refer to it.
#pragma once

#include "suite/objapi/store/project_file.h"

namespace objapi {

/// Enters the project into the list, unless it is there.
ProjectFile& openProjectFile(const std::filesystem::path& folder);

/// Fails as entering a project would, so that nothing is made in vain; a damaged list it moves aside as that would. It
/// makes the home first, for its owner alone, also when the project is to lie inside it.
void checkProjectList();

/// A damaged list that this process has moved aside, so that a new one took its place, since the last call; empty
/// when none was.
struct ListSetAside {
    std::filesystem::path file;
    std::string damage;
};
ListSetAside takeProjectListSetAside();

/// Whether the home's list was removed while this process ran, so that it made the list again from the projects that
/// it has open; a project that it had not opened is missing from it.
bool isProjectListMadeAgain();

/// Lists it, in this process, before the others of its type and name.
void preferProjectFile(const ProjectFile& project);

/// Takes a project whose creation failed out of the list and out of the open ones, as far as the list can be written.
void forgetProjectFile(const std::filesystem::path& folder) noexcept;
/// The list's entry of a folder that is gone, as the list holds it.
void forgetListedFolder(const std::filesystem::path& folder);

/// Throws for a number that is not in the list.
ProjectFile& projectFileByNumber(int32_t environmentNumber);

/// The folder that the list gives for that number, without opening the project there; empty for a number that is not
/// in the list.
std::filesystem::path listedFolderByNumber(int32_t environmentNumber);
/// The folder that the list itself gives that number now, whatever this process has open under it.
std::filesystem::path folderListedNowByNumber(int32_t environmentNumber);
/// The number and type under which the list holds the folder, also when the folder is gone; none when unlisted.
std::optional<std::pair<int32_t, ObjectType>> listedNumberOfFolder(const std::filesystem::path& folder);
/// The listed ones of a type that can still be opened, the one entered last first. A name narrows the search.
std::vector<ProjectFile*> listedProjectFiles(ObjectType type, std::optional<std::string_view> name);

/// For each listed project or library that cannot be opened, because its file is damaged, gone or anything else, the
/// message naming both.
std::vector<std::string> damagedListedProjectFiles();

/// The store in memory that holds the print layout.
ProjectFile& printLayoutFile();

} // namespace objapi
