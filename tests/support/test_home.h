// Every test runs with a $TARVO_HOME and a scratch folder of its own, both removed when it ends.
#pragma once

#include <filesystem>

namespace test {

/// An empty folder for the running test, outside its home.
std::filesystem::path scratchFolder();

} // namespace test
