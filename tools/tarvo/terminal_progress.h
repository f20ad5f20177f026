// The progress of a compile or a make as one line on a terminal.
#pragma once

#include "workbench/compile/progress_display.h"

namespace tarvo {

/// Serves compiles and makes while it lives, if stderr is a terminal.
class TerminalProgress final : workbench::ProgressDisplay {
public:
    TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;
    ~TerminalProgress();

private:
    void show(const workbench::ProgressContent& content) override { update(content); }
    void update(const workbench::ProgressContent& content) override;
    void pump() override {}
    void hide() override;
};

} // namespace tarvo
