/*
 * Draws compile and make progress on a single stderr line that each update overwrites; the object
 * registers itself with both global progress sources when built and clears both when destroyed.
 */
#include "tarvo/terminal_progress.h"

#include "host/code_page.h"
#include "workbench/compile/progress.h"

#include <fmt/core.h>
#include <unistd.h>

namespace tarvo {
namespace {

constexpr const char* kClearLine = "\r\033[K";

void setDisplays(workbench::ProgressDisplay* display)
{
    theProgress.setDisplay(display);
    theMakeProgress.setDisplay(display);
}

} // namespace

TerminalProgress::TerminalProgress()
{
    if (isatty(STDERR_FILENO))
        setDisplays(this);
}

TerminalProgress::~TerminalProgress()
{
    setDisplays(nullptr);
}

void TerminalProgress::update(const workbench::ProgressContent& content)
{
    const workbench::ProgressBar& bar = content.total.text.empty() ? content.source : content.total;
    // Four columns of bar text, a space and at most 70 of title make 75, which fits a row of 80;
    // kClearLine clears one row only, so a wrapped line would leave remains.
    fmt::print(stderr, "{}{:>4} {:.70}", kClearLine, bar.text, host::toUtf8(content.title));
}

void TerminalProgress::hide()
{
    fmt::print(stderr, "{}", kClearLine);
}

} // namespace tarvo
