// The text files behind sources and make files.
#pragma once

#include "suite/objapi/store/record.h"

namespace objapi {

class ProjectFile;

/// In UTF-8. Throws for a name that cannot be a file's, also when it comes from a stored project.
std::string sourceFileName(ObjectType type, std::string_view name);

/// Makes the empty file. One that is already there keeps its text.
void createSourceFile(ProjectFile& project, const Record& source);

enum class FileRemoval { Always, IfEmpty };

/// Removes the file unless a saved source has that name. A file that cannot be removed stays, and does no harm.
void removeUnusedSourceFile(ProjectFile& project, const Record& source, FileRemoval when) noexcept;

} // namespace objapi
