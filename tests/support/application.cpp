#include "support/application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

/// What the font libraries keep until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libfreetype\n";
}

namespace test {
namespace {

std::unique_ptr<QApplication> application;

/// The application has to go before main returns.
class EndsApplication : public testing::EmptyTestEventListener {
    void OnTestProgramEnd(const testing::UnitTest&) override { application.reset(); }
};

} // namespace

WithApplication::WithApplication()
{
    if (QApplication::instance())
        return;
    static char name[] = "test";
    static char* arguments[] = {name, nullptr};
    static int count = 1;
    // The tests run offscreen whatever the desktop's own platform is, unless MRV_TEST_PLATFORM names one to run them
    // at a real display.
    const QByteArray platform = qgetenv("MRV_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    application = std::make_unique<QApplication>(count, arguments);
    testing::UnitTest::GetInstance()->listeners().Append(new EndsApplication);
}

void typeInto(QWidget& window, const QString& text)
{
    for (QChar c : text) {
        QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
        if (c == u'\n' || c == u'\t')
            QTest::keyClick(target, c == u'\n' ? Qt::Key_Return : Qt::Key_Tab);
        else
            QTest::keyClick(target, c.toLatin1());
    }
}

WithDisplayNamed::WithDisplayNamed()
{
    if (const char* display = std::getenv("DISPLAY"))
        before_ = display;
    // At a real display the programs that a test starts are to find that display.
    if (!before_ || QGuiApplication::platformName() == u"offscreen")
        setenv("DISPLAY", ":0", 1);
}

WithDisplayNamed::~WithDisplayNamed()
{
    if (before_)
        setenv("DISPLAY", before_->c_str(), 1);
    else
        unsetenv("DISPLAY");
}

} // namespace test
