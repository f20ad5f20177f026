// Every test runs with a $TARVO_HOME and a scratch folder of its own, both removed when it ends.
#pragma once

#include <csignal>
#include <filesystem>
#include <vector>

namespace test {

/// An empty folder for the running test, outside its home.
std::filesystem::path scratchFolder();

/// The controller processes that run with the home as theirs, by process id.
std::vector<int> controllersOfHome(const std::filesystem::path& home);

/// Signals the controller only while it still is one of the homes in the running test's folder: the number of one
/// that has ended may have gone to another process since, even to another run's controller.
void signalOwnController(int process, int signal = SIGKILL);

/// The words of the test program's command line that are not GoogleTest's.
const std::vector<std::string>& arguments();

} // namespace test
