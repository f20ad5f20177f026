// The run of the program, from start-up to the exit status.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QApplication;

namespace workbench {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitFailedStart = 1;
inline constexpr int kExitRefusedSecondInstance = 2;

/// Shows a text of the start-up, when there is no main window to hold a box.
using StartUpMessage = std::function<void(std::string_view text)>;

/// Starts the program in the application's event loop and ends it. Without `tell` texts go into a message box.
int runWorkbench(QApplication& application, const StartUpMessage& tell = {});
/// The same with the words of a command line other than the application's.
int runWorkbench(QApplication& application, const std::vector<std::string>& words, const StartUpMessage& tell = {});

} // namespace workbench
