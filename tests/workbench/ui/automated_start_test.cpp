// A workbench that tarvo open started for automation: once the request has handed it to the user, it asks the person
// at the window, and a second tarvo open says that it waits for that answer.
#include "support/application.h"
#include "support/child_process.h"
#include "support/test_project.h"
#include "workbench/app/application.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/startup.h"
#include "workbench/commands/command_ids.h"
#include "workbench/source/document/document.h"
#include "workbench/source/ui/source_view.h"

#include "controls/editor/control.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

using namespace workbench;
using testing::HasSubstr;

namespace test {
namespace {

class AutomatedStart : public testing::Test, WithApplication {
protected:
    AutomatedStart()
    {
        if (const char* display = std::getenv("DISPLAY"))
            display_ = display;
        // tarvo open needs a display; the offscreen platform stands in for it.
        setenv("DISPLAY", ":0", 1);
        project.addSource("sound", "FUNCTION FC1 : INT\nBEGIN\n    FC1 := 1;\nEND_FUNCTION\n");
        project.save();
    }

    ~AutomatedStart() override
    {
        if (display_)
            setenv("DISPLAY", display_->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

    /// The workbench goes on serving while tarvo runs.
    static ProgramResult tarvo(std::vector<std::string> words)
    {
        words.insert(words.begin(), "tarvo");
        return runProgram(words, [] {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
    }

    static CMrvMainFrame* mainFrame()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* frame = dynamic_cast<CMrvMainFrame*>(window))
                return frame;
        }
        return nullptr;
    }

    /// Lets the workbench serve until the condition holds, for at most two seconds.
    static bool serveUntil(const std::function<bool()>& condition)
    {
        for (int round = 0; round < 200 && !condition(); ++round) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }

    TestProject project;

private:
    std::optional<std::string> display_;
};

TEST_F(AutomatedStart, AsksThePersonOnceTheRequestHasHandedItOverAndTarvoOpenSaysItWaits)
{
    const std::string folder = project.folder().string();
    ProgramResult opened{};
    ProgramResult waited{};
    QString question;
    bool isQuestionShown = false;
    bool isRecentEnabled = false;
    bool isModified = false;
    bool isClosed = false;
    bool isHeldRequestServed = false;
    QTimer::singleShot(0, qApp, [&] {
        // Not quit(), which a window that refuses to close would stop.
        const auto end = qScopeGuard([] { QCoreApplication::exit(0); });
        opened = tarvo({"open", folder, "sound"});
        CMrvMainFrame* frame = mainFrame();
        if (opened.status != 0 || !frame || theSourceDocuments.size() != 1)
            return;
        isRecentEnabled = frame->findChild<QMenu*>(QStringLiteral("RecentMenu"))->isEnabled();
        dynamic_cast<CMrvSourceView&>(*theSourceDocuments.front()->GetSourceView()).editorControl().setFocus();
        typeInto(*frame, "x");
        isModified = serveUntil([] { return theSourceDocuments.front()->IsModified(); });

        QTimer::singleShot(0, qApp, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            question = box->text();
            isQuestionShown = box->isVisible();
            waited = tarvo({"open", "--wait", "1", folder, "sound"});
            box->button(QMessageBox::No)->click();
        });
        frame->runCommand(command::kFileClose);
        isClosed = theSourceDocuments.empty();
        // The request that the question held up is served after the answer.
        isHeldRequestServed = serveUntil([] { return theSourceDocuments.size() == 1; });
        frame->runCommand(command::kCloseAll);
    });
    EXPECT_EQ(runWorkbench(*qApp, {"-Embedding"}), kExitNormal);

    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_TRUE(isRecentEnabled);
    ASSERT_TRUE(isModified);
    EXPECT_TRUE(isQuestionShown);
    EXPECT_EQ(question, "Save the changes to sound?");
    EXPECT_TRUE(isClosed);
    EXPECT_EQ(waited.status, 1);
    EXPECT_THAT(waited.err, HasSubstr("tarvo: the workbench is waiting for an answer in its window\n"));
    EXPECT_THAT(waited.err, HasSubstr("no answer within 1 s"));
    EXPECT_TRUE(isHeldRequestServed);
    EXPECT_TRUE(theSourceDocuments.empty());
}

} // namespace
} // namespace test
