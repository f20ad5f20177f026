// The online test in the program's windows, against a controller in the test's own process on the test's clock.
#pragma once

#include "window_fixture.h"

#include "suite/compif/online_link.h"

#include <optional>

namespace test {

class OnlineTest : public WindowTest {
protected:
    /// What the compiles have saved, as another program sees it, downloaded into a new controller, which is stopped.
    void downloadToController();
    /// The controller's cycles of that time, with the workbench's work after every 10 ms.
    void advance(int64_t milliseconds);
    void set(const std::vector<std::string>& assignments);

    std::optional<compif::InProcessController> controller;
};

} // namespace test
