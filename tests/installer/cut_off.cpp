// Stands for a power cut in the middle of a run: the installer's process ends at once, as a kill ends it.
#include "installer/msi.h"

#include <csignal>

extern "C" UINT CutOff(MSIHANDLE)
{
    std::raise(SIGKILL);
    return ERROR_INSTALL_FAILURE;
}
