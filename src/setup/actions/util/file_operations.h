// Folder trees, questions about a path, and parts of a path.
#pragma once

#include "setup/actions/log/log_file.h"

namespace setup {

/// Removes a folder tree: 0 when it is gone afterwards, -100 when it is still there. An empty text and a drive's root
/// are refused with -100; a symbolic link is removed as a link, never followed.
int DeleteDirectory(const Text& folder, bool deleteFiles);

enum PathQuestion {
    kExists = 0,
    kIsWritableFolder = 1,
    kIsWritableFile = 2,
    kIsFolder = 3,
    kIsInUse = 4,
    kIsShortEnough = 5,
    kNoTest = 6,
};

/// 1 yes, 0 no, -1 undecidable; 0 for an empty path.
int IS(int question, const Text& path, CLogFile* log);

enum PathPart {
    kFolderPart = 0,
    kFileNamePart = 1,
    kBaseNamePart = 2,
    kExtensionPart = 3,
    kDrivePart = 4,
    kPathAfterDrivePart = 5,
    kParentPart = 6,
    kLastComponentPart = 7,
};

/// 0 with the part; -1 and an empty result when there is none; -2 when part 4 finds no drive.
int GetPathPart(Text& result, const Text& path, int part, CLogFile* log);

/// The text with all trailing backslashes removed, and with exactly one appended.
Text withoutTrailingBackslashes(Text text);
Text withOneTrailingBackslash(Text text);

} // namespace setup
