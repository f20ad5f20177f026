// The run of the program, from start-up to the exit status.
#pragma once

class QApplication;

namespace workbench {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitFailedStart = 1;
inline constexpr int kExitRefusedSecondInstance = 2;

/// Starts the program in the application's event loop and ends it.
int runWorkbench(QApplication& application);

} // namespace workbench
