// What the user is told when the controller under a project's number serves another folder: another program made the
// home's list of projects anew, and it gives the number that this workbench holds for the project to another one.
#pragma once

#include <string>

namespace workbench {

/// The words for the last link to the online path that was refused so, naming the other folder and the way on; empty
/// when it was not refused so.
std::string describeOtherFolder(const std::string& onlinePath);

/// The words for a controller whose process runs on while its socket has gone, with the settings folder or alone:
/// nobody reaches it, and no second one is started beside it. They name the process and the way on; empty when the
/// path's controller is not out of reach.
std::string describeOutOfReach(const std::string& onlinePath);

/// The folder that a controller of this home was started from, where no project is now, as a project moved while its
/// controller ran leaves it: that controller runs on under the project's old number, with the blocks it had, and
/// nothing of the online path's project reaches it. Not one that holds the station of a project of another name: a
/// project keeps its name when its folder moves. Empty when none runs so.
std::string folderOfControllerLeftBehind(const std::string& onlinePath);

} // namespace workbench
