// A workbench that tarvo open started for automation: once the request has handed it to the user, it asks the person
// at the window, and a second tarvo open says that it waits for that answer.
#include "host/code_page.h"
#include "host/com/activation.h"
#include "host/files.h"
#include "support/application.h"
#include "support/child_process.h"
#include "support/test_home.h"
#include "support/test_project.h"
#include "workbench/app/application.h"
#include "workbench/app/services.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/startup.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/commands/command_ids.h"
#include "workbench/source/document/document.h"
#include "workbench/source/ui/source_view.h"

#include "controls/editor/control.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <thread>

using namespace workbench;
using testing::HasSubstr;

namespace test {
namespace {

// tarvo open needs a display.
class AutomatedStart : public testing::Test, WithApplication, WithDisplayNamed {
protected:
    AutomatedStart()
    {
        project.addSource("sound", "FUNCTION FC1 : INT\nBEGIN\n    FC1 := 1;\nEND_FUNCTION\n");
        project.save();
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

    /// Lets the workbench serve until the condition holds, for at most two seconds, or as many tens of milliseconds.
    static bool serveUntil(const std::function<bool()>& condition, int rounds = 200)
    {
        for (int round = 0; round < rounds && !condition(); ++round) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }

    /// The answer to a question over which the session's end is signalled: noted, still asked after the signal (or
    /// not), then answered with that button.
    static std::function<void(QMessageBox&)>
    signalledWhileAsking(std::vector<std::string>& questions, bool& isAskingStill, QMessageBox::StandardButton answer)
    {
        return [&questions, &isAskingStill, answer](QMessageBox& box) {
            questions.push_back(box.text().toStdString());
            ::kill(getpid(), SIGTERM);
            serveUntil([] { return false; });
            isAskingStill = QApplication::activeModalWidget() == &box && box.isVisible();
            box.button(answer)->click();
        };
    }

    /// The answer No, noted.
    static std::function<void(QMessageBox&)> answeringNo(std::vector<std::string>& questions)
    {
        return [&questions](QMessageBox& box) {
            questions.push_back(box.text().toStdString());
            box.button(QMessageBox::No)->click();
        };
    }

    /// The source "sound" opened by `tarvo open`, with a letter typed into it; null where a step fails.
    CMrvMainFrame* openSoundWithAnEdit(const std::string& folder)
    {
        CMrvMainFrame* frame = nullptr;
        if (tarvo({"open", folder, "sound"}).status != 0 || !(frame = mainFrame()) || theSourceDocuments.size() != 1)
            return nullptr;
        dynamic_cast<CMrvSourceView&>(*theSourceDocuments.front()->GetSourceView()).editorControl().setFocus();
        typeInto(*frame, "x");
        return serveUntil([] { return theSourceDocuments.front()->IsModified(); }) ? frame : nullptr;
    }

    /// The six numbers that name the source "sound" to a job, once it is compiled; empty when that fails.
    std::string compiledSoundIdentity() const
    {
        const std::string folder = project.folder().string();
        EXPECT_EQ(runProgram({"tarvo", "compile", folder, "sound"}).status, 0);
        const std::string listed = runProgram({"tarvo", "list", folder}).out;
        const size_t start = listed.find("0x", listed.find("sound.mrv"));
        EXPECT_NE(start, std::string::npos) << listed;
        return start == std::string::npos ? "" : listed.substr(start, listed.find('\n', start) - start);
    }

    TestProject project;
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
    bool isGivenUpRequestServed = false;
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
        // The request that the question held up, and that tarvo then gave up, is not done after the answer.
        isGivenUpRequestServed = serveUntil([] { return theSourceDocuments.size() == 1; });
    });
    EXPECT_EQ(runWorkbench(*qApp, {"-Embedding"}), kExitNormal);

    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_TRUE(isRecentEnabled);
    ASSERT_TRUE(isModified);
    EXPECT_TRUE(isQuestionShown);
    EXPECT_EQ(question, "Save the changes to sound?");
    EXPECT_TRUE(isClosed);
    EXPECT_EQ(waited.status, 1);
    // The words name the question that holds the request up, what follows its answer, and how long tarvo waits.
    EXPECT_THAT(waited.err,
                HasSubstr("tarvo: the workbench is waiting for an answer to 'Save the changes to sound?' in "
                          "its window; once it is answered there, the workbench opens sound; tarvo gives "
                          "up after 1 s (--wait), or at once at Ctrl+C\n"));
    EXPECT_THAT(waited.err, HasSubstr("no answer within 1 s"));
    EXPECT_FALSE(isGivenUpRequestServed);
}

// A box that refuses the request, such as the one about a source whose file is missing, leads nowhere when it is
// answered: tarvo says at once what the workbench could not do and why, and ends 1, while the box waits for its OK.
TEST_F(AutomatedStart, TarvoOpenEndsAtOnceWithTheReasonWhenTheWindowsBoxRefusesTheRequest)
{
    project.addSource("motor", "FUNCTION FC2 : INT\nBEGIN\n    FC2 := 2;\nEND_FUNCTION\n");
    project.save();
    const std::string folder = project.folder().string();
    const std::filesystem::path file = project.folder() / "sources" / "motor.mrv";
    std::filesystem::remove(file);
    ProgramResult opened{};
    QString boxText;
    std::chrono::steady_clock::duration took{};
    QTimer::singleShot(0, qApp, [&] {
        const auto end = qScopeGuard([] { QCoreApplication::exit(0); });
        // The first request hands the workbench to the person at the window, who answers its boxes from then on.
        if (tarvo({"open", folder, "sound"}).status != 0)
            return;
        // tarvo runs beside the event loop, which the box holds in its own until its OK, given once tarvo has ended.
        std::atomic<bool> isEnded = false;
        std::thread command([&] {
            const auto start = std::chrono::steady_clock::now();
            opened = runProgram({"tarvo", "open", "--wait", "60", folder, "motor"});
            took = std::chrono::steady_clock::now() - start;
            isEnded = true;
        });
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !isEnded)
                return;
            boxText = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        closer.start(10);
        serveUntil([&] { return isEnded && boxText.size() > 0 && !QApplication::activeModalWidget(); }, 6000);
        command.join();
    });
    EXPECT_EQ(runWorkbench(*qApp, {"-Embedding"}), kExitNormal);

    const std::string why = "The file " + file.string() +
                            " is missing, so the source cannot be read. Put the file back, or import the "
                            "source again.";
    EXPECT_EQ(boxText.toStdString(), why) << "the box stays in the window until its OK";
    EXPECT_EQ(opened.status, 1);
    EXPECT_EQ(opened.err,
              "tarvo: the workbench could not open motor: " + why + " (a box in its window says so; OK closes it)\n");
    EXPECT_LT(took, std::chrono::seconds(30)) << "tarvo does not wait for the box";
}

// Another program prints a source whose window holds edits that are not saved, while the person types in another
// window: tarvo and the status line say that the page holds the window's text, and the keys stay where they went.
TEST_F(AutomatedStart, APrintRequestTellsOfUnsavedTextAndLeavesTheKeysInThePersonsWindow)
{
    project.addSource("other", "FUNCTION FC2 : INT\nBEGIN\n    FC2 := 2;\nEND_FUNCTION\n");
    project.save();
    const std::string folder = project.folder().string();
    const std::filesystem::path pdf = project.folder() / "sound.pdf";
    const std::string printedWords =
        "sound was printed to " + pdf.string() + ": the page holds the window's text, which is not saved.";
    ProgramResult printed{};
    std::string status;
    bool isOtherActive = false;
    std::string otherText;
    std::string soundText;
    const auto textOf = [](CMrvQuelleDoc& document) {
        return host::fromWide(dynamic_cast<CMrvSourceView&>(*document.GetSourceView()).editorControl().GetText());
    };
    QTimer::singleShot(0, qApp, [&] {
        const auto end = qScopeGuard([] { QCoreApplication::exit(0); });
        if (tarvo({"open", folder, "sound"}).status != 0 || theSourceDocuments.size() != 1)
            return;
        CMrvMainFrame* frame = mainFrame();
        CMrvQuelleDoc* sound = theSourceDocuments.front();
        // The person works in the workbench: at a real display its activation arrives in its own time.
        if (!QTest::qWaitForWindowActive(frame))
            return;
        dynamic_cast<CMrvSourceView&>(*sound->GetSourceView()).editorControl().setFocus();
        typeInto(*frame, "x");
        if (!serveUntil([sound] { return sound->IsModified(); }) || tarvo({"open", folder, "other"}).status != 0)
            return;
        CMrvQuelleDoc* other = frame->activeDocument();
        if (!other || other == sound)
            return;
        printed = tarvo({"print", folder, "sound", "--to", pdf.string()});
        // At a real display an activation that the print asked for would arrive late and take the words away.
        const auto shown = [frame] { return frame->statusBar()->currentMessage().toStdString(); };
        serveUntil([&] { return shown() != printedWords; }, 30);
        status = shown();
        isOtherActive = frame->activeDocument() == other;
        typeInto(*frame, "y");
        otherText = textOf(*other);
        soundText = textOf(*sound);
    });
    EXPECT_EQ(runWorkbench(*qApp, {"-Embedding"}), kExitNormal);

    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.err, "tarvo: sound was printed from its window in the workbench, whose text is not saved: its "
                           "file holds the text of the last save\n");
    EXPECT_EQ(status, printedWords);
    EXPECT_TRUE(isOtherActive) << "the print took the window from the person";
    EXPECT_THAT(otherText, testing::StartsWith("y")) << "the keys went elsewhere";
    EXPECT_THAT(soundText, testing::Not(HasSubstr("y")));
}

/// While one lives, a signal to end that the workbench leaves unhandled is only noted, so that the test goes on.
class SignalsNoted {
public:
    SignalsNoted()
    {
        for (const int number : kEnding)
            std::signal(number, [](int) { isUnhandled = 1; });
        isUnhandled = 0;
    }
    ~SignalsNoted()
    {
        for (const int number : kEnding)
            std::signal(number, SIG_DFL);
    }
    SignalsNoted(const SignalsNoted&) = delete;
    SignalsNoted& operator=(const SignalsNoted&) = delete;

    static inline volatile std::sig_atomic_t isUnhandled = 0;

private:
    static constexpr int kEnding[] = {SIGTERM, SIGHUP};
};

/// Each box that the workbench shows goes to the next handler, in the event loop of its own.
class BoxHandlers {
public:
    explicit BoxHandlers(std::vector<std::function<void(QMessageBox&)>> handlers) : handlers_(std::move(handlers))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == last_ || next_ >= handlers_.size())
                return;
            last_ = box;
            handlers_[next_++](*box);
        });
        poll_.start(20);
    }

    size_t handled() const { return next_; }

private:
    std::vector<std::function<void(QMessageBox&)>> handlers_;
    size_t next_ = 0;
    QPointer<QMessageBox> last_;
    QTimer poll_;
};

// The end of a session sends SIGTERM (or SIGHUP, when the terminal goes): the workbench asks about the unsaved
// edits as its Exit does, and Cancel keeps it with the edits. A second signal while the question is open leaves the
// answer to the person.
TEST_F(AutomatedStart, ASignalToEndAsksAboutUnsavedEditsAndASecondOneLeavesTheAnswerToThePerson)
{
    const SignalsNoted noted;
    const std::string folder = project.folder().string();
    const std::filesystem::path file = project.folder() / "sources" / "sound.mrv";
    const std::string savedText = host::readFile(file).value_or("");
    ASSERT_FALSE(savedText.empty());
    std::vector<std::string> questions;
    bool isAskingStill = false;
    bool isKeptAfterCancel = false;
    bool hasEnded = false;
    const BoxHandlers boxes(
        {signalledWhileAsking(questions, isAskingStill, QMessageBox::Cancel), answeringNo(questions)});
    QTimer::singleShot(0, qApp, [&] {
        // Left only by a run that did not end.
        auto giveUp = qScopeGuard([] { QCoreApplication::exit(1); });
        CMrvMainFrame* frame = openSoundWithAnEdit(folder);
        if (!frame)
            return;
        ::kill(getpid(), SIGTERM);
        if (!serveUntil([&] { return boxes.handled() == 1 && !QApplication::activeModalWidget(); }))
            return;
        isKeptAfterCancel = frame->isVisible() && theSourceDocuments.size() == 1 &&
                            theSourceDocuments.front()->IsModified() && host::readFile(file) == savedText;
        ::kill(getpid(), SIGHUP);
        hasEnded = serveUntil([frame] { return !frame->isVisible(); });
        if (hasEnded)
            giveUp.dismiss();
    });
    EXPECT_EQ(runWorkbench(*qApp, {"-Embedding"}), kExitNormal);

    EXPECT_EQ(SignalsNoted::isUnhandled, 0) << "the workbench does not handle the signal";
    EXPECT_EQ(questions, std::vector<std::string>(2, "Save the changes to sound?"));
    EXPECT_TRUE(isAskingStill) << "the second signal took the question away";
    EXPECT_TRUE(isKeptAfterCancel);
    EXPECT_TRUE(hasEnded);
    EXPECT_EQ(host::readFile(file), savedText) << "No keeps the file as it was";
}

// A signal while another question is open, as a download's, leaves that question to the person, and the close that
// it asked for follows as Exit once the question is answered, with the question about the unsaved edits.
TEST_F(AutomatedStart, ASignalWhileAnotherQuestionIsOpenClosesAsExitOnceItIsAnswered)
{
    const SignalsNoted noted;
    const std::string folder = project.folder().string();
    std::vector<std::string> questions;
    bool isAskingStill = false;
    const BoxHandlers boxes({signalledWhileAsking(questions, isAskingStill, QMessageBox::Yes), answeringNo(questions)});
    bool hasEnded = false;
    QTimer::singleShot(0, qApp, [&] {
        auto giveUp = qScopeGuard([] { QCoreApplication::exit(1); });
        CMrvMainFrame* frame = openSoundWithAnEdit(folder);
        if (!frame)
            return;
        frame->windowUser().ask("Download", "The controller holds FB1 already. Replace it?", Buttons::YesNo);
        hasEnded = serveUntil([frame] { return !frame->isVisible(); });
        if (hasEnded)
            giveUp.dismiss();
    });
    EXPECT_EQ(runWorkbench(*qApp, {"-Embedding"}), kExitNormal);

    EXPECT_EQ(SignalsNoted::isUnhandled, 0);
    EXPECT_TRUE(isAskingStill) << "the signal took the question away";
    EXPECT_EQ(questions, (std::vector<std::string>{"The controller holds FB1 already. Replace it?",
                                                   "Save the changes to sound?"}));
    EXPECT_TRUE(hasEnded) << "the close was forgotten once the question was answered";
}

// With nothing unsaved, the signal ends the workbench at once and well.
TEST_F(AutomatedStart, ASignalToEndEndsAWorkbenchWithoutUnsavedEditsWithoutAQuestion)
{
    const SignalsNoted noted;
    const std::string folder = project.folder().string();
    bool wasAsked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] { wasAsked = wasAsked || QApplication::activeModalWidget(); });
    poll.start(20);
    QTimer::singleShot(0, qApp, [&] {
        auto giveUp = qScopeGuard([] { QCoreApplication::exit(1); });
        CMrvMainFrame* frame = nullptr;
        if (tarvo({"open", folder, "sound"}).status != 0 || !(frame = mainFrame()))
            return;
        ::kill(getpid(), SIGTERM);
        if (serveUntil([frame] { return !frame->isVisible(); }))
            giveUp.dismiss();
    });
    EXPECT_EQ(runWorkbench(*qApp, {"-Embedding"}), kExitNormal);
    EXPECT_EQ(SignalsNoted::isUnhandled, 0);
    EXPECT_FALSE(wasAsked);
}

/// A program of the product that runs beside the workbench, with its errors in a file.
class Beside {
public:
    explicit Beside(std::vector<std::string> words)
        : name_(words.at(0)), program_(std::move(words)), child_([&] {
              const int errors = open(errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
              dup2(errors, STDERR_FILENO);
              return becomeProgram(program_);
          })
    {
    }
    ~Beside() { std::filesystem::remove(errorFile_); }

    bool hasEnded() { return child_.hasEnded(); }
    pid_t pid() const { return child_.pid(); }
    std::string errorsSoFar() const { return host::readFile(errorFile_).value_or(""); }
    /// A program that does not end within the limit is killed, and its errors say so.
    ProgramResult result()
    {
        const bool hasEnded = child_.endWithin(kProgramLimit);
        std::string errors = errorsSoFar();
        if (!hasEnded)
            errors += notEndedWithin(name_, kProgramLimit);
        return {child_.wait(), {}, errors};
    }

private:
    /// One of its own, as two may run at once.
    inline static int count_ = 0;
    std::filesystem::path errorFile_ = std::filesystem::temp_directory_path() /
                                       ("beside-" + std::to_string(getpid()) + "-" + std::to_string(++count_) + ".err");
    std::string name_;
    ProgramCommand program_;
    ChildProcess child_;
};

// A request sent while the box of an earlier refusal is still up is told at once that the box holds it up, with the
// box's words, and is served once its OK has closed it.
TEST_F(AutomatedStart, ATarvoOpenSentWhileARefusalsBoxIsUpSaysThatTheBoxHoldsItUp)
{
    project.addSource("motor", "FUNCTION FC2 : INT\nBEGIN\n    FC2 := 2;\nEND_FUNCTION\n");
    project.save();
    const std::string folder = project.folder().string();
    std::filesystem::remove(project.folder() / "sources" / "motor.mrv");
    ProgramResult refused{};
    ProgramResult later{};
    std::string boxText;
    std::string wordsWhileUp;
    QTimer::singleShot(0, qApp, [&] {
        const auto end = qScopeGuard([] { QCoreApplication::exit(0); });
        if (tarvo({"open", folder, "sound"}).status != 0)
            return;
        std::atomic<bool> isRefused = false;
        std::thread command([&] {
            refused = runProgram({"tarvo", "open", folder, "motor"});
            isRefused = true;
        });
        // The box holds the event loop in its own: the second tarvo is started and the box closed from there.
        std::unique_ptr<Beside> opening;
        std::chrono::steady_clock::time_point sentAt;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !isRefused || !boxText.empty())
                return;
            if (!opening) {
                opening = std::make_unique<Beside>(
                    std::vector<std::string>{programPath("tarvo"), "open", "--wait", "60", folder, "sound"});
                sentAt = std::chrono::steady_clock::now();
                return;
            }
            // A busy machine may take seconds to start the second tarvo; its line is awaited, not a time.
            wordsWhileUp = opening->errorsSoFar();
            if (wordsWhileUp.find('\n') == std::string::npos &&
                std::chrono::steady_clock::now() - sentAt < std::chrono::seconds(30))
                return;
            boxText = box->text().simplified().toStdString();
            box->button(QMessageBox::Ok)->click();
        });
        driver.start(10);
        serveUntil([&] { return opening && opening->hasEnded(); }, 1000);
        command.join();
        if (opening)
            later = opening->result();
    });
    EXPECT_EQ(runWorkbench(*qApp, {"-Embedding"}), kExitNormal);

    EXPECT_EQ(refused.status, 1) << refused.err;
    ASSERT_FALSE(boxText.empty());
    EXPECT_EQ(wordsWhileUp, "tarvo: the workbench is waiting for an answer to '" + boxText +
                                "' in its window; once it is answered there, the workbench opens sound; tarvo gives "
                                "up after 60 s (--wait), or at once at Ctrl+C\n");
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_EQ(later.err, wordsWhileUp) << "nothing more once the box is closed";
}

TEST_F(AutomatedStart, ARequestThatThePrintDialogHoldsUpIsServedOnceItClosesAndOneGivenUpNever)
{
    project.addSource("other", "FUNCTION FC2 : INT\nBEGIN\n    FC2 := 2;\nEND_FUNCTION\n");
    project.save();
    const std::string folder = project.folder().string();
    const std::filesystem::path held = project.folder() / "held.pdf";
    const std::filesystem::path givenUp = project.folder() / "given-up.pdf";
    ProgramResult printed{};
    std::string dialogTitle;
    std::vector<ProgramResult> gaveUp;
    std::optional<ProgramResult> interrupted;
    std::set<std::filesystem::path> resultFilesLeft;
    size_t documentsLater = 0;
    QTimer::singleShot(0, qApp, [&] {
        const auto end = qScopeGuard([] { QCoreApplication::exit(0); });
        if (tarvo({"open", folder, "sound"}).status != 0)
            return;
        // File > Print: the print dialog holds up the tarvo print that comes meanwhile, until it is cancelled.
        std::unique_ptr<Beside> printing;
        QTimer::singleShot(0, qApp, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            dialogTitle = dialog->windowTitle().toStdString();
            printing = std::make_unique<Beside>(std::vector<std::string>{programPath("tarvo"), "print", "--wait", "20",
                                                                         folder, "sound", "--to", held.string()});
            // A busy machine may take seconds to start tarvo: the dialog is cancelled once its line has come.
            const auto sentAt = std::chrono::steady_clock::now();
            auto* canceller = new QTimer(dialog);
            QObject::connect(canceller, &QTimer::timeout, dialog, [&printing, dialog, canceller, sentAt] {
                if (printing->errorsSoFar().find('\n') == std::string::npos &&
                    std::chrono::steady_clock::now() - sentAt < std::chrono::seconds(30))
                    return;
                canceller->stop();
                qobject_cast<QDialog*>(dialog)->reject();
            });
            canceller->start(10);
        });
        mainFrame()->runCommand(command::kPrint);
        if (!printing || !serveUntil([&] { return printing->hasEnded(); }))
            return;
        printed = printing->result();

        // Each command that gives up waiting leaves nothing to be done once the dialog has closed.
        QTimer::singleShot(0, qApp, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            for (std::vector<std::string> words : {std::vector<std::string>{"open", folder, "other"},
                                                   {"make", folder, "other"},
                                                   {"print", folder, "other", "--to", givenUp.string()}}) {
                words.insert(words.begin() + 1, {"--wait", "1"});
                gaveUp.push_back(tarvo(words));
            }
            // Ctrl+C ends a make that waits, and its result file goes with it. The make puts the file in a
            // temporary folder of the test's own, where the makes of tests that run meanwhile put none.
            const std::filesystem::path temporary = scratchFolder() / "temporary";
            std::filesystem::create_directory(temporary);
            std::optional<std::string> commonTemporary;
            if (const char* value = std::getenv("TMPDIR"))
                commonTemporary = value;
            const auto restore = qScopeGuard([&commonTemporary] {
                if (commonTemporary)
                    setenv("TMPDIR", commonTemporary->c_str(), 1);
                else
                    unsetenv("TMPDIR");
            });
            setenv("TMPDIR", temporary.c_str(), 1);
            const auto resultFiles = [&temporary] {
                std::set<std::filesystem::path> files;
                for (const auto& entry : std::filesystem::directory_iterator(temporary)) {
                    if (entry.path().filename().string().starts_with("tarvo-make-"))
                        files.insert(entry.path());
                }
                return files;
            };
            const std::set<std::filesystem::path> filesBefore = resultFiles();
            Beside making({programPath("tarvo"), "make", folder, "other"});
            if (serveUntil([&] { return making.errorsSoFar().find("waiting") != std::string::npos; })) {
                ::kill(making.pid(), SIGINT);
                interrupted = making.result();
                std::ranges::set_difference(resultFiles(), filesBefore,
                                            std::inserter(resultFilesLeft, resultFilesLeft.end()));
            }
            dialog->reject();
        });
        mainFrame()->runCommand(command::kPrint);
        serveUntil([] { return theSourceDocuments.size() > 1; });
        documentsLater = theSourceDocuments.size();
        mainFrame()->runCommand(command::kCloseAll);
    });
    EXPECT_EQ(runWorkbench(*qApp, {"-Embedding"}), kExitNormal);

    EXPECT_EQ(printed.status, 0) << printed.err;
    ASSERT_FALSE(dialogTitle.empty());
    EXPECT_THAT(printed.err, HasSubstr("tarvo: the workbench is waiting for an answer to '" + dialogTitle +
                                       "' in its window; once it is answered there, the workbench prints sound into " +
                                       held.string() + "; tarvo gives up after 20 s"));
    EXPECT_TRUE(std::filesystem::exists(held));
    ASSERT_EQ(gaveUp.size(), 3u);
    for (const ProgramResult& command : gaveUp) {
        EXPECT_EQ(command.status, 1) << command.err;
        EXPECT_THAT(command.err, HasSubstr("tarvo: the workbench is waiting for an answer to '" + dialogTitle +
                                           "' in its window; once it is answered there, the workbench "));
        EXPECT_THAT(command.err, HasSubstr("no answer within 1 s"));
    }
    ASSERT_TRUE(interrupted);
    EXPECT_EQ(interrupted->status, 128 + SIGINT) << interrupted->err;
    EXPECT_THAT(resultFilesLeft, testing::IsEmpty());
    EXPECT_EQ(documentsLater, 1u);
    EXPECT_FALSE(std::filesystem::exists(givenUp));
    const ProgramResult listed = runProgram({"tarvo", "list", folder});
    EXPECT_THAT(listed.out, testing::Not(HasSubstr("FC2"))) << listed.out;
}

/// A title as the desktop shows it: the toolkit adds the program's display name, when one is given, to a title that
/// does not end with it.
QString shownTitle(const QWidget& window)
{
    const QString title = window.windowTitle();
    const QString name = QGuiApplication::applicationDisplayName();
    const bool isNameGiven = name != QCoreApplication::applicationName();
    return isNameGiven && !title.endsWith(name) ? title + QStringLiteral(" \u2014 ") + name : title;
}

TEST_F(AutomatedStart, TitlesNameTheProgramOnceAndADialogItsPurposeWithoutMenuMarks)
{
    const std::string folder = project.folder().string();
    QString mainTitle;
    QString folderTitle;
    QTimer::singleShot(0, qApp, [&] {
        const auto end = qScopeGuard([] { QCoreApplication::exit(0); });
        if (tarvo({"open", folder, "sound"}).status != 0)
            return;
        CMrvMainFrame* frame = mainFrame();
        auto* window = frame->findChild<QMdiSubWindow*>();
        if (!window)
            return;
        window->showMaximized();
        QApplication::processEvents();
        mainTitle = shownTitle(*frame);

        // File > Open, and in its browser the button that adds a project: the folder dialog says what it is for.
        QTimer::singleShot(0, qApp, [&] {
            auto* browser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!browser)
                return;
            QTimer::singleShot(0, qApp, [&] {
                if (auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    folderTitle = shownTitle(*chooser);
                    chooser->reject();
                }
            });
            for (QPushButton* button : browser->findChildren<QPushButton*>())
                if (button->text() == "Add &Project...")
                    button->click();
            browser->reject();
        });
        frame->runCommand(command::kFileOpen);
        frame->runCommand(command::kCloseAll);
    });
    EXPECT_EQ(runWorkbench(*qApp, {"-Embedding"}), kExitNormal);

    EXPECT_TRUE(mainTitle.startsWith("MRV - [sound")) << mainTitle.toStdString();
    EXPECT_EQ(mainTitle.count("MRV"), 1) << mainTitle.toStdString();
    EXPECT_EQ(folderTitle.toStdString(), "Add Project");
}

// A second start beside a workbench that serves automation, here a command-line job, ends with 2 and leaves that
// workbench hidden, as its requests want it.
TEST_F(AutomatedStart, ASecondStartLeavesAWorkbenchForAutomationHidden)
{
    ProgramResult second{};
    bool wasShown = false;
    const auto serve = [&wasShown] {
        QApplication::processEvents();
        const CMrvMainFrame* frame = mainFrame();
        wasShown = wasShown || (frame && frame->isVisible());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    QTimer::singleShot(0, qApp, [&] {
        const auto end = qScopeGuard([] { QCoreApplication::exit(0); });
        second = runProgram({"workbench", "Ferrow", "0x1 0x1 0x1 0x1 0x1 0x1", "", "", "", ""}, serve);
        // The raise request is served once it has come.
        for (int round = 0; round < 100; ++round)
            serve();
    });
    EXPECT_EQ(runWorkbench(*qApp, {"-Embedding"}), kExitNormal);
    EXPECT_EQ(second.status, kExitRefusedSecondInstance) << second.err;
    EXPECT_FALSE(wasShown);
}

// Nor does a second start bring the window of a run for automation to the front once a request has shown it: only a
// run that a person started answers a second start so.
TEST_F(AutomatedStart, ASecondStartBringsTheWindowThatARequestShowedNotToTheFront)
{
    const std::string folder = project.folder().string();
    ProgramResult opened{};
    ProgramResult second{};
    bool wasOtherActive = false;
    QWidget* activeAfter = nullptr;
    QWidget other;
    QTimer::singleShot(0, qApp, [&] {
        const auto end = qScopeGuard([] { QCoreApplication::exit(0); });
        opened = tarvo({"open", folder, "sound"});
        if (opened.status != 0 || !mainFrame() || !mainFrame()->isVisible())
            return;
        other.show();
        other.activateWindow();
        wasOtherActive = serveUntil([&other] { return QApplication::activeWindow() == &other; });
        second = runProgram({"workbench", "Ferrow", "0x1 0x1 0x1 0x1 0x1 0x1", "", "", "", ""}, [] {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        // The raise request is served once it has come.
        for (int round = 0; round < 50; ++round) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        activeAfter = QApplication::activeWindow();
    });
    EXPECT_EQ(runWorkbench(*qApp, {"-Embedding"}), kExitNormal);
    ASSERT_EQ(opened.status, 0) << opened.err;
    ASSERT_TRUE(wasOtherActive);
    EXPECT_EQ(second.status, kExitRefusedSecondInstance) << second.err;
    EXPECT_EQ(activeAfter, &other) << "the window that the request showed stays behind";
}

// A job whose options ask before a block is replaced has no person to ask: its window never shows, and the stored
// block is replaced unasked.
TEST_F(AutomatedStart, AJobThatAsksBeforeOverwritingNeverShowsItsWindowAndOverwrites)
{
    const std::string folder = project.folder().string();
    const std::string identity = compiledSoundIdentity();
    ASSERT_FALSE(identity.empty());
    ASSERT_FALSE(host::replaceFile(project.folder() / "sources" / "sound.mrv",
                                   "FUNCTION FC1 : INT\nBEGIN\n    FC1 := 7;\nEND_FUNCTION\n"));

    // Every show of the main window, however short, comes through its show event.
    class ShowsSeen final : public QObject {
    public:
        int count = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && dynamic_cast<CMrvMainFrame*>(watched))
                ++count;
            return false;
        }
    } shows;
    qApp->installEventFilter(&shows);
    const std::string trace = (scratchFolder() / "trace.txt").string();
    const int status = runWorkbench(
        *qApp, {"Ferrow", identity, "", "PARAM 0 1 1 0 0 0 0 0 0 0 " + trace, "Plant\\Program\\Sources\\sound", ""});
    qApp->removeEventFilter(&shows);
    EXPECT_EQ(status, kExitNormal);
    EXPECT_EQ(shows.count, 0) << "the main window was shown";
    EXPECT_THAT(runProgram({"tarvo", "show", folder, "FC1"}).out, HasSubstr("L 7\n"));
}

// A job beside "Embedding" is automated: it compiles as any job does, but asks for no access control at its start and
// counts as no run that a person works in; a job alone asks for it and counts as one.
TEST_F(AutomatedStart, AJobBesideEmbeddingIsAnAutomatedRun)
{
    com::seedServer(kAccessControlClass, "access_control_server");
    ASSERT_EQ(com::registrationFailure(kAccessControlClass), "");
    const std::string folder = project.folder().string();
    const std::string identity = compiledSoundIdentity();
    ASSERT_FALSE(identity.empty());
    const struct {
        const char* before; ///< The word before the job's, if any.
        bool automated;
        int value; ///< What the job compiles.
    } cases[] = {{"-Embedding", true, 7}, {nullptr, false, 8}};
    for (const auto& [before, automated, value] : cases) {
        SCOPED_TRACE(before ? before : "alone");
        ASSERT_FALSE(
            host::replaceFile(project.folder() / "sources" / "sound.mrv",
                              fmt::format("FUNCTION FC1 : INT\nBEGIN\n    FC1 := {};\nEND_FUNCTION\n", value)));
        std::vector<std::string> words = {"Ferrow", identity, "", "", "Plant\\Program\\Sources\\sound", ""};
        if (before)
            words.insert(words.begin(), before);
        bool hadService = automated;
        bool interactive = automated;
        QTimer::singleShot(0, qApp, [&] {
            hadService = static_cast<bool>(theApp.GetAccessControlService());
            interactive = theApp.state.interactive;
        });
        EXPECT_EQ(runWorkbench(*qApp, words), kExitNormal);
        EXPECT_EQ(hadService, !automated);
        EXPECT_EQ(interactive, !automated);
        EXPECT_THAT(runProgram({"tarvo", "show", folder, "FC1"}).out, HasSubstr(fmt::format("L {}\n", value)));
    }
}

// A run that a person starts asks the suite's access control from its start, so that the status bar names who is
// logged in before anything is opened; a run for automation asks for it only when a request opens a source.
TEST_F(AutomatedStart, APersonsRunNamesTheLoggedInUserFromItsStart)
{
    com::seedServer(kAccessControlClass, "access_control_server");
    ASSERT_EQ(com::registrationFailure(kAccessControlClass), "");
    bool hadService = true;
    QTimer::singleShot(0, qApp, [&] {
        hadService = static_cast<bool>(theApp.GetAccessControlService());
        QCoreApplication::exit(0);
    });
    EXPECT_EQ(runWorkbench(*qApp, {"-Embedding"}), kExitNormal);
    EXPECT_FALSE(hadService);

    QString user;
    QTimer::singleShot(0, qApp, [&] {
        const auto end = qScopeGuard([] { QCoreApplication::exit(0); });
        CMrvMainFrame* frame = mainFrame();
        auto* pane = frame ? frame->findChild<QLabel*>(QStringLiteral("pane%1").arg(command::kUserPane)) : nullptr;
        if (!pane)
            return;
        serveUntil([pane] { return pane->text().trimmed() == "Petra"; });
        user = pane->text();
    });
    EXPECT_EQ(runWorkbench(*qApp, std::vector<std::string>()), kExitNormal);
    EXPECT_EQ(user, "Petra");
}

} // namespace
} // namespace test
