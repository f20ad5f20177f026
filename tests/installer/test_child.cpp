// installer_test_child exit CODE | sleep MS | args FILE: what the tests of started programs need.
#include "installer/machine.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "exit" && argc > 2)
        installer::exitWithCode(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
    if (command == "sleep" && argc > 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        return 0;
    }
    if (command == "args" && argc > 2) {
        std::ofstream out(argv[2]);
        for (int at = 3; at < argc; ++at)
            out << argv[at] << '\n';
        return 0;
    }
    return 1;
}
