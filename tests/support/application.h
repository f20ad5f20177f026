// Widgets in tests.
#pragma once

#include <QString>

#include <optional>
#include <string>

class QWidget;

namespace test {

/// Makes the process's QApplication, unless there is one: on the offscreen platform, or on the one that
/// MRV_TEST_PLATFORM names. Use it as a fixture's first base or member.
struct WithApplication {
    WithApplication();
};

/// Names a display for the fixture's life, as a person's start has one, and gives back what was named before; the
/// offscreen platform stands in for it. At a real display the one named stays. Make the application first.
class WithDisplayNamed {
public:
    WithDisplayNamed();
    ~WithDisplayNamed();
    WithDisplayNamed(const WithDisplayNamed&) = delete;
    WithDisplayNamed& operator=(const WithDisplayNamed&) = delete;

private:
    std::optional<std::string> before_;
};

/// Real key presses into the widget that has the window's focus; '\n' is Return and '\t' the tab key.
void typeInto(QWidget& window, const QString& text);

} // namespace test
