// Stands for a power cut in the middle of a run: the installer's process ends at once, as a kill ends it.
#include "installer/msi.h"

#include <csignal>
#include <cstdlib>

extern "C" UINT CutOff(MSIHANDLE)
{
    std::raise(SIGKILL);
    return ERROR_INSTALL_FAILURE;
}

// A removal knows no property of the command line that the test could set, so this cut is asked for by the
// environment, which every run that the test starts inherits.
extern "C" UINT CutOffRemoval(MSIHANDLE)
{
    if (std::getenv("TOOL_CUT_REMOVAL"))
        std::raise(SIGKILL);
    return ERROR_SUCCESS;
}
