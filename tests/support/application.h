// Widgets in tests.
#pragma once

#include <QString>

class QWidget;

namespace test {

/// Makes the process's QApplication, on the offscreen platform, unless there is one. Use it as a fixture's first base
/// or member.
struct WithApplication {
    WithApplication();
};

/// Real key presses into the widget that has the window's focus; '\n' is Return and '\t' the tab key.
void typeInto(QWidget& window, const QString& text);

} // namespace test
