// The workbench's window as a user meets it with a large source: opening it, the processor time that it takes in the
// half second after, the first Ctrl+End after that pause, a keystroke at the end, a keystroke at the end of the
// longest line, Compile from the menu, first into an empty project and then again, after the overwrite question, and
// the keystrokes after that compile: by turns, only letters, and one that gives the text back its compiled form.
//
// usage: window_bench SOURCE.mrv [--editor-only]
//
// Each figure is one line, "name seconds", wall clock but for the processor time; the keystrokes' figures are the means
// of many keys. The platform is the offscreen one unless QT_QPA_PLATFORM names another. Each step ends when the window
// has painted what it shows, so that the colouring of the lines in view is counted too.
#include "controls/editor/control.h"
#include "host/code_page.h"
#include "host/files.h"
#include "host/message_port.h"
#include "scratch_home.h"
#include "suite/objapi/project.h"
#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/extensions.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/recent_objects.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/commands/command_ids.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"
#include "workbench/source/ui/source_view.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>

#include <sys/resource.h>

using namespace workbench;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPause{500};

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// As a user looks at the window before the next key.
void pause()
{
    QEventLoop loop;
    QTimer::singleShot(kPause, &loop, &QEventLoop::quit);
    loop.exec();
    host::drainMessages();
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void report(const char* name, double seconds)
{
    std::printf("%s %.4f\n", name, seconds);
    std::fflush(stdout);
}

/// Until the posted work, the idle time and the paint of what changed are done.
void settle(CMrvMainFrame& frame)
{
    for (int round = 0; round < 3; ++round) {
        QApplication::processEvents();
        host::drainMessages();
    }
    frame.onIdle();
    frame.repaint();
}

CRaVizControl& editorOf(const CMrvQuelleDoc& document)
{
    return dynamic_cast<CMrvSourceView*>(document.GetSourceView())->editorControl();
}

/// Until the window has painted what the key changed and the idle work after it is done, as in the event loop.
void pressKey(CMrvMainFrame& frame, CRaVizControl& editor, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(editor.focusProxy(), key, modifiers);
    QApplication::processEvents();
    QApplication::processEvents();
    frame.onIdle();
}

/// The mean over many keys, typed at the caret: by turns a letter and a backspace that takes it again, or only
/// letters, which the same number of backspaces then take again untimed.
std::pair<double, double> typedKeys(CMrvMainFrame& frame, CRaVizControl& editor, bool lettersOnly = false)
{
    constexpr int kKeys = 100;
    double wall = 0;
    double processor = 0;
    for (int key = 0; key < kKeys; ++key) {
        const double processorBefore = processorSeconds();
        const auto start = Clock::now();
        pressKey(frame, editor, key % 2 == 0 || lettersOnly ? Qt::Key_X : Qt::Key_Backspace);
        wall += secondsSince(start);
        processor += processorSeconds() - processorBefore;
    }
    for (int key = 0; lettersOnly && key < kKeys; ++key)
        pressKey(frame, editor, Qt::Key_Backspace);
    return {wall / kKeys, processor / kKeys};
}

/// Only letters, in a function of its own that a profiler can be told to look at.
[[gnu::noinline]] double typedLetters(CMrvMainFrame& frame, CRaVizControl& editor)
{
    return typedKeys(frame, editor, true).second;
}

/// The processor seconds of a backspace that gives the text the length and the characters that it had before the
/// letter typed ahead of it.
[[gnu::noinline]] double keyBackToText(CMrvMainFrame& frame, CRaVizControl& editor)
{
    pressKey(frame, editor, Qt::Key_X);
    const double processorBefore = processorSeconds();
    pressKey(frame, editor, Qt::Key_Backspace);
    return processorSeconds() - processorBefore;
}

/// Its number from 1, and its length.
std::pair<int32_t, int32_t> longestLineOf(std::string_view text)
{
    std::pair<int32_t, int32_t> longest{1, 0};
    int32_t number = 1;
    for (size_t start = 0; start <= text.size(); ++number) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const auto length = static_cast<int32_t>(end - start - (end > start && text[end - 1] == '\r'));
        if (length > longest.second)
            longest = {number, length};
        start = end + 1;
    }
    return longest;
}

int run(const std::string& text, bool compiles)
{
    const ScratchHome home;
    theSettings = CMrvSettings();
    theSettings.Load(96);
    theSettings.SetMnemonicSet(MnemonicSet::Iec);
    theSettings.SetOverwrite(false);
    theApp.InitCore();
    HObject source = 0;
    {
        const objapi::ScopedSet set;
        const HObject folder = objapi::programObjectsOf(objapi::createProject(home.projectFolder())).sources;
        source = objapi::createNamed(objapi::type::kSource, folder, "bulk");
        if (host::replaceFile(objapi::fileOf(source), text) || !set.save()) {
            std::fprintf(stderr, "window_bench: the project cannot be made\n");
            return 1;
        }
    }

    Extensions extensions;
    assemble(extensions);
    recentObjects().load();
    auto frame = std::make_unique<CMrvMainFrame>(extensions);
    frame->resize(1024, 768);
    frame->show();
    settle(*frame);

    Clock::time_point answered;
    frame->windowUser().onDialog = [&answered](QDialog& dialog) {
        answered = Clock::now();
        dialog.done(static_cast<int>(OverwriteChoice::OverwriteAll));
    };

    auto start = Clock::now();
    CMrvQuelleDoc* document = theApp.OpenObject(source, true);
    if (!document) {
        std::fprintf(stderr, "window_bench: the source did not open\n");
        return 1;
    }
    settle(*frame);
    report("open", secondsSince(start));
    const double processorBefore = processorSeconds();
    pause();
    report("processor_in_pause", processorSeconds() - processorBefore);

    CRaVizControl& editor = editorOf(*document);
    editor.focusProxy()->setFocus();
    start = Clock::now();
    pressKey(*frame, editor, Qt::Key_End, Qt::ControlModifier);
    report("ctrl_end", secondsSince(start));

    start = Clock::now();
    pressKey(*frame, editor, Qt::Key_Return);
    report("keystroke", secondsSince(start));
    pressKey(*frame, editor, Qt::Key_Backspace);
    const auto [keyWall, keyProcessor] = typedKeys(*frame, editor);
    report("keystrokes_mean", keyWall);
    report("keystrokes_mean_processor", keyProcessor);
    report("letters_mean_processor", typedLetters(*frame, editor));
    report("key_back_to_text_processor", keyBackToText(*frame, editor));

    // Typing into a long line has it laid out anew, not only painted.
    const auto [longestLine, longestLength] = longestLineOf(text);
    editor.SetCaretPos({longestLine, longestLength + 1});
    settle(*frame);
    start = Clock::now();
    pressKey(*frame, editor, Qt::Key_X);
    report("keystroke_in_longest_line", secondsSince(start));
    pressKey(*frame, editor, Qt::Key_Backspace);
    editor.SetModified(false);
    document->SetModifiedFlag(false);
    if (!compiles) {
        frame.reset();
        theApp.ExitCore();
        return 0;
    }

    start = Clock::now();
    frame->runCommand(command::kCompile);
    settle(*frame);
    report("compile", secondsSince(start));
    if (document->messages().outcome().failed) {
        std::fprintf(stderr, "window_bench: the compile failed\n");
        return 1;
    }

    answered = {};
    start = Clock::now();
    frame->runCommand(command::kCompile);
    settle(*frame);
    report("recompile", secondsSince(start));
    if (answered == Clock::time_point{}) {
        std::fprintf(stderr, "window_bench: the overwrite question was not asked\n");
        return 1;
    }
    report("recompile_after_question", secondsSince(answered));

    // After a compile the greyed reasons of the tests tell whether the text is the compiled one at every key.
    const auto [afterWall, afterProcessor] = typedKeys(*frame, editor);
    report("keystrokes_after_compile_mean", afterWall);
    report("keystrokes_after_compile_mean_processor", afterProcessor);
    report("letters_after_compile_mean_processor", typedLetters(*frame, editor));
    report("key_back_to_compiled_text_processor", keyBackToText(*frame, editor));

    frame.reset();
    theApp.ExitCore();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool editorOnly = argc == 3 && std::string_view(argv[2]) == "--editor-only";
    if (argc != 2 && !editorOnly) {
        std::fprintf(stderr, "usage: window_bench SOURCE.mrv [--editor-only]\n");
        return 2;
    }
    const auto text = host::readFile(argv[1]);
    if (!text) {
        std::fprintf(stderr, "window_bench: %s cannot be read\n", argv[1]);
        return 2;
    }
    // A run on a real display names its platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int count = 1;
    QApplication application(count, argv);
    return run(*text, !editorOnly);
}
