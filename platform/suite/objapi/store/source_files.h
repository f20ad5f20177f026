// The text files behind sources and make files.
#pragma once

#include "suite/objapi/store/record.h"

#include <filesystem>

namespace objapi {

class ProjectFile;

/// In UTF-8. Throws for a name that cannot be a file's, also when it comes from a stored project.
std::string sourceFileName(ObjectType type, std::string_view name);

/// Makes the empty file, and says so. One that is already there keeps its text, and false is returned.
bool createSourceFile(ProjectFile& project, const Record& source);

/// Throws when a folder or file of a project, or where it leads, is not the user's as the home is.
void checkIsUsersOwn(const std::filesystem::path& file);

enum class FileRemoval { Always, IfEmpty };

enum class FileRename {
    /// From the saved name: the file gets the second name, so that the text is there whatever the store holds.
    Link,
    /// From a name that no save has stored yet, to a name that must not be taken.
    Move,
    /// From such a name back to the saved one.
    MoveBack,
};

void renameSourceFile(ProjectFile& project, const Record& source, const Record& renamed, FileRename how);

/// Undoes an unsaved rename: removes the file of `renamed` when it is still the file of the saved name.
void removeRenamedSourceFile(ProjectFile& project, const Record& renamed, const std::string& savedName) noexcept;

/// Removes the file unless a saved source has that name. A file that cannot be removed stays, and does no harm.
void removeUnusedSourceFile(ProjectFile& project, const Record& source, FileRemoval when) noexcept;

} // namespace objapi
