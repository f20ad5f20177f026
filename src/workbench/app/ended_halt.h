// A halt that no test can end: the rule that the PLC menu, the download, Monitor and tarvo tell it by; and what a stop
// that ends the halt of a test leaves.
#pragma once

#include "suite/objapi/objapi.h"

#include <cstdint>
#include <string>

namespace workbench {

/// The controller reached through `online` is halted at a breakpoint of a test that has ended: the link whose job
/// halted it has gone, with its workbench and its breakpoints. A new breakpoint test's Resume lets it run on from
/// there; Stop, then Run, starts it again.
bool isHaltOfEndedTest(uint32_t online);

/// The same of the controller that serves the online path; false when none serves it, and none is started.
bool isHaltOfEndedTest(const std::string& onlinePath);

/// "CPU 'CPU' is halted at a breakpoint of a test that has ended: Debug > Breakpoints Active, then Debug > Resume
/// (F5), lets it run on ...": whose halt it is and the ways on, as the window says it wherever such a halt stops what
/// was asked.
std::string describeEndedHalt(HObject cpu);

/// `stopped`, the words of the stop or the reset that ended the halt of the test of the source ("The controller of CPU
/// 'CPU' was stopped by PLC > Operating Mode, Stop, which ended the halt of the test of motor."), followed by what
/// stays: the breakpoint test, whose breakpoints halt the controller again once it runs, and the way to let the
/// machine run.
std::string describeStoppedHalt(const std::string& stopped, const std::string& testedSource);

} // namespace workbench
