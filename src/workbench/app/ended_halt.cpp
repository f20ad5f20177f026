/*
 * Tells a halt left by an ended test from other halts by asking who holds it, and words the
 * messages about such halts.
 */
#include "workbench/app/ended_halt.h"

#include "langres/langres.h"
#include "suite/compif/online.h"
#include "suite/compif/online_link.h"

namespace workbench {

bool isHaltOfEndedTest(uint32_t online)
{
    return compif::haltHolderOf(online) == compif::HaltHolder::Gone;
}

bool isHaltOfEndedTest(const std::string& onlinePath)
{
    uint32_t link = 0;
    // Presence is checked first, so tis_connect is tried only on a controller that is already
    // served; a failed connect also answers false.
    if (compif::controllerPresence(onlinePath) != compif::ControllerPresence::Served ||
        tis_connect(onlinePath.c_str(), &link, nullptr) != compif::kOk)
        return false;
    // Asked before the disconnect, since the question goes through the link.
    const bool isEnded = isHaltOfEndedTest(link);
    tis_disconnect(&link);
    return isEnded;
}

std::string describeEndedHalt(HObject cpu)
{
    constexpr langres::TextId kHeldByEndedTest = 46143;
    return langres::format(kHeldByEndedTest, objapi::nameOf(cpu));
}

std::string describeStoppedHalt(const std::string& stopped, const std::string& testedSource)
{
    constexpr langres::TextId kBreakpointTestStays = 47592;
    return stopped + " " + langres::format(kBreakpointTestStays, testedSource);
}

} // namespace workbench
