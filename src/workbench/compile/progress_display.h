// The port through which the progress of a compile or a make is shown.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace workbench {

struct ProgressBar {
    int32_t percent = 0;
    /// "42%"; empty until the bar is first set.
    std::string text;
};

/// Texts are in the application code page.
struct ProgressContent {
    std::string title;
    std::array<std::string, 3> labels;
    std::array<std::string, 3> values;
    ProgressBar source;
    /// Of a make only.
    ProgressBar total;
};

class ProgressDisplay {
public:
    /// Opens the display, or brings the open one forward.
    virtual void show(const ProgressContent& content) = 0;
    virtual void update(const ProgressContent& content) = 0;
    /// Serves the display's own events and no others. Its cancel button calls OnCancel from here.
    virtual void pump() = 0;
    virtual void hide() = 0;

protected:
    ~ProgressDisplay() = default;
};

} // namespace workbench
