/*
 * Drives the real main window from tests: it starts the application core, builds the window, puts
 * sources into a scratch project and runs commands as the menus would. Dialogs are answered from a
 * queue that a test fills before the command that opens them, and the window's dialog hook takes
 * one answer for each dialog. Nearly every action ends in settle(), so that a test reads the
 * window after its pending work is done. The settings and the application are globals shared by
 * all tests, so construction and each restart set them up afresh, always before the window is
 * made.
 */
#include "window_fixture.h"

#include "controls/editor/control.h"
#include "controls/editor/markers.h"
#include "host/code_page.h"
#include "host/files.h"
#include "suite/objapi/project.h"
#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/browsers.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/placement.h"
#include "workbench/app/ui/recent_objects.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"
#include "workbench/source/ui/source_view.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeWidget>

using namespace workbench;

namespace test {

WindowTest::WindowTest()
{
    // Settings are a global that outlives a test, so they go back to their defaults before
    // loading; otherwise a value set by an earlier test could survive.
    theSettings = CMrvSettings();
    theApp.LoadSettings(96);
    theSettings.SetMnemonicSet(MnemonicSet::Iec);
    theApp.InitCore();
    // The pointer starts outside every window: where an earlier test left it on a button, the new window would show
    // that button's prompt on its status bar.
    QCursor::setPos(-1000, -1000);
    makeFrame();
}

WindowTest::~WindowTest()
{
    // The window goes first, while the core that it was built on still runs.
    frame.reset();
    theApp.ExitCore();
}

// Any earlier window must be gone by now, because the extensions that it was given by reference
// are replaced here. With asTheProgramStarts the stored bar layout and the maximized state are
// applied as well; without it the window is just shown, whatever was stored.
void WindowTest::makeFrame(bool asTheProgramStarts)
{
    extensions = Extensions();
    assemble(extensions);
    recentObjects().load();
    frame = std::make_unique<CMrvMainFrame>(extensions);
    if (asTheProgramStarts) {
        frame->restoreBarState();
        if (placements().application.maximized)
            frame->showMaximized();
        else
            frame->show();
    } else {
        frame->show();
    }
    // At a real display the window manager maps and activates the window in its own time, as a person sees it come.
    (void)QTest::qWaitForWindowActive(frame.get());
    // Titles are recorded even for dialogs that no answer is waiting for. An answer leaves the
    // queue before it is called, since it may open a further dialog itself: with answers A and B,
    // A's click on OK can raise a box while A still runs, and that nested call must find B at the
    // front.
    frame->windowUser().onDialog = [this](QDialog& dialog) {
        dialogTitles.push_back(dialog.windowTitle().toStdString());
        if (answers_.empty())
            return;
        auto answer = std::move(answers_.front());
        answers_.erase(answers_.begin());
        answer(dialog);
    };
}

// An orderly end and a new start: the window is closed, and the settings and the recent list are
// written out, before startAgain() reads them back.
void WindowTest::restart(bool asTheProgramStarts)
{
    frame->close();
    frame.reset();
    theSettings.Save();
    recentObjects().save();
    startAgain(asTheProgramStarts);
}

// Hides the window instead of closing it and saves nothing, so settings and recent entries that
// were only in memory are lost to the next start.
void WindowTest::restartAfterCrash()
{
    frame->hide();
    frame.reset();
    startAgain();
}

// The caller must have destroyed the window already, as the core is shut down first.
void WindowTest::startAgain(bool asTheProgramStarts)
{
    theApp.ExitCore();
    theSettings = CMrvSettings();
    theApp.LoadSettings(96);
    theApp.InitCore();
    makeFrame(asTheProgramStarts);
}

HObject WindowTest::addSource(std::string_view name, std::string_view text)
{
    const HObject source = project.addSource(name, text);
    project.save();
    return source;
}

// The object has to exist before its file can be asked for, so the text is written straight into
// that file afterwards. The make file's name is fixed as "all".
HObject WindowTest::addMakeFile(std::string_view text)
{
    const HObject makeFile = objapi::createNamed(objapi::type::kMakeFile, project.sources, "all");
    project.save();
    host::replaceFile(objapi::fileOf(makeFile), text);
    return makeFile;
}

// Throws instead of returning null, so a test that cannot open its source ends there and callers
// can use the reference unchecked.
CMrvQuelleDoc& WindowTest::open(HObject source)
{
    CMrvQuelleDoc* document = theApp.OpenObject(source, true);
    if (!document)
        throw std::runtime_error("the source did not open");
    settle();
    return *document;
}

CMrvQuelleDoc& WindowTest::openSource(std::string_view text, std::string_view name)
{
    return open(addSource(name, text));
}

CMrvSourceView& WindowTest::viewOf(const CMrvQuelleDoc& document) const
{
    return *dynamic_cast<CMrvSourceView*>(document.GetSourceView());
}

CRaVizControl& WindowTest::editorOf(const CMrvQuelleDoc& document) const
{
    return viewOf(document).editorControl();
}

// Tells how dark the first value beside a line is drawn, as a grey from 0 (black) to 255 (white).
// It grabs the pane as a picture and scans the line's strip column by column, taking the third run
// of ink as the value. Lines count from 1. The result is -1 without a pane or text widget, and 255
// when the strip has no third word.
int WindowTest::inkOfFirstValue(const CMrvQuelleDoc& document, int line) const
{
    CRaVizControl& editor = editorOf(document);
    auto* pane = dynamic_cast<QWidget*>(&editor.GetDebugView());
    auto* text = qobject_cast<QPlainTextEdit*>(editor.focusProxy());
    if (!pane || !text)
        return -1;
    const QRect lineArea = text->cursorRect(QTextCursor(text->document()->findBlockByNumber(line - 1)));
    // The text and the pane are different widgets, so the line's top goes through screen
    // coordinates. It can be negative for a line scrolled out above, which is why the scan clamps
    // it.
    const int top = pane->mapFromGlobal(text->viewport()->mapToGlobal(lineArea.topLeft())).y();
    const QImage picture = pane->grab().toImage();
    const int bottom = std::min(top + lineArea.height(), picture.height());
    const auto darkestOf = [&](int x) {
        int darkest = 255;
        for (int y = std::max(top, 0); y < bottom; ++y)
            darkest = std::min(darkest, qGray(picture.pixel(x, y)));
        return darkest;
    };
    // A column whose darkest pixel is 220 or lighter counts as blank. Gaps of one or two blank
    // columns lie within a word; three or more end it.
    constexpr int kInk = 220;
    constexpr int kWordGap = 3;
    constexpr int kValueWord = 2;
    constexpr int kValueColumns = 4;
    int word = -1;
    // Starting with a full gap makes the first inked column open word 0, even at the picture's
    // left edge.
    int blank = kWordGap;
    int darkest = 255;
    int valueColumns = 0;
    for (int x = 0; x < picture.width(); ++x) {
        const int ink = darkestOf(x);
        if (ink >= kInk) {
            ++blank;
            continue;
        }
        if (blank >= kWordGap)
            ++word;
        blank = 0;
        // The counter moves only inside the value's word, so just its first four inked columns are
        // measured, and later ones cannot darken the result.
        if (word == kValueWord && valueColumns++ < kValueColumns)
            darkest = std::min(darkest, ink);
    }
    return darkest;
}

// Climbs from the editor through its parents to the enclosing MDI window, which is what the MDI
// area can activate.
void WindowTest::activate(const CMrvQuelleDoc& document)
{
    QWidget* window = &editorOf(document);
    while (window && !qobject_cast<QMdiSubWindow*>(window))
        window = window->parentWidget();
    frame->mdiArea().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window));
    settle();
}

// Returns the widget that really receives typing, the editor's focus proxy. The window is
// activated and settled before the focus is set, so that late activation events do not come after
// it.
QWidget* WindowTest::giveTheKeysTo(const CMrvQuelleDoc& document)
{
    frame->show();
    frame->activateWindow();
    // At a real display the activation comes in its own time; a dialog of the window's own that holds the focus
    // does not make the window the active one.
    (void)QTest::qWaitFor([this] { return QApplication::activeWindow() == frame.get(); });
    settle();
    QWidget* text = editorOf(document).focusProxy();
    text->setFocus();
    settle();
    return text;
}

// Works on the project as it lies on disk, so changes not saved are not in the copy. The copy
// throws if one of its files already exists in the target folder.
CMrvQuelleDoc& WindowTest::openTheCopyOf(std::string_view source, const std::filesystem::path& folder)
{
    std::filesystem::copy(project.folder(), folder, std::filesystem::copy_options::recursive);
    const HObject copiedProject = objapi::openProject(folder);
    EXPECT_NE(copiedProject, 0U);
    const HObject copied =
        objapi::findNamed(objapi::type::kSource, objapi::programObjectsOf(copiedProject).sources, std::string(source));
    EXPECT_NE(copied, 0U);
    return open(copied);
}

// Polls every 5 ms, which also works inside a modal box's own event loop. The timer stops before
// act runs, so act is called once even if it runs events itself. The object must live until the
// box has appeared.
WindowTest::AtTheFirstBox::AtTheFirstBox(std::function<void(QMessageBox&)> act)
{
    QObject::connect(&timer_, &QTimer::timeout, [this, act = std::move(act)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer_.stop();
        act(*box);
    });
    timer_.start(5);
}

namespace {

// Gives line numbers from 1 in rising order, each once however many markers of the kind it has;
// the list is empty if the marker view is of another type.
std::vector<int> linesMarkedAs(CRaVizControl& editor, editor::MarkerKind kind)
{
    const auto* markers = dynamic_cast<const editor::Markers*>(&editor.GetMarkerView());
    std::vector<int> lines;
    for (int line = 1; markers && line <= editor.GetLineCount(); ++line) {
        if (std::ranges::any_of(markers->onLine(line),
                                [kind](const editor::Marker& marker) { return marker.look.kind == kind; }))
            lines.push_back(line);
    }
    return lines;
}

} // namespace

std::vector<int> WindowTest::monitoredLines(const CMrvQuelleDoc& document) const
{
    return linesMarkedAs(editorOf(document), editor::MarkerKind::MonitoredRange);
}

std::vector<int> WindowTest::breakpointDots(const CMrvQuelleDoc& document) const
{
    return linesMarkedAs(editorOf(document), editor::MarkerKind::Breakpoint);
}

// The window rereads a changed file when it is activated, so another document has to come to the
// front in between. A failed assertion ends only this method, not the test that called it.
void WindowTest::takeTheFileFromDisk(const CMrvQuelleDoc& document, const CMrvQuelleDoc& other,
                                     const std::string& onDisk)
{
    ASSERT_EQ(host::replaceFile(objapi::fileOf(document.GetPath().GetObject()), onDisk), std::error_code());
    viewOf(other).frame()->activateFrame();
    settle();
    viewOf(document).frame()->activateFrame();
    settle();
    ASSERT_EQ(host::fromWide(editorOf(document).GetText()), onDisk);
}

// Handling an event can post a message and the other way round, so both queues are worked off in
// three rounds. The idle step comes last, so that it sees the state they leave.
void WindowTest::settle()
{
    for (int round = 0; round < 3; ++round) {
        QApplication::processEvents();
        host::drainMessages();
    }
    frame->onIdle();
}

// Yields the browser's initially selected entry, or an empty string if none is selected, and
// cancels the browser so that the command opens nothing.
std::string WindowTest::browserStart(CommandId command)
{
    QString start;
    answerDialogs({[&start](QDialog& dialog) {
        const QTreeWidgetItem* current = dynamic_cast<ProjectBrowser&>(dialog).tree().currentItem();
        start = current ? current->text(0) : QString();
        dialog.reject();
    }});
    EXPECT_TRUE(run(command));
    return start.toStdString();
}

// Dialogs that the command opens take their answers while it runs, so answerDialogs() has to be
// called before this.
bool WindowTest::run(CommandId id)
{
    const bool ran = frame->runCommand(id);
    settle();
    return ran;
}

std::string WindowTest::lastOutputLine() const
{
    const CToolError& list = frame->outputBar().messageList();
    return list.count() > 0 ? list.item(list.count() - 1)->text().toStdString() : std::string();
}

int WindowTest::messageRowOfLine(int line) const
{
    const CToolError& list = frame->outputBar().messageList();
    const QString prefix = QStringLiteral("Line %1, column ").arg(line);
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->text().startsWith(prefix))
            return row;
    }
    return -1;
}

void WindowTest::doubleClickMessage(int row)
{
    CToolError& list = frame->outputBar().messageList();
    QListWidgetItem* line = list.item(row);
    ASSERT_NE(line, nullptr) << "no message in row " << row;
    // The item's rectangle is relative to the viewport, so the row must be scrolled into view
    // before its centre is a point that can be clicked.
    list.scrollToItem(line);
    const QPoint at = list.visualItemRect(line).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    settle();
}

bool WindowTest::isEnabled(CommandId id)
{
    return frame->router().stateOf(id).enabled;
}

// Replaces the whole queue, so answers left over from an earlier command are dropped.
void WindowTest::answerDialogs(std::vector<std::function<void(QDialog&)>> answers)
{
    answers_ = std::move(answers);
}

// The text must match exactly, including any & that marks a shortcut letter.
QAction* actionTitled(const QWidget& owner, const QString& text)
{
    for (QAction* action : owner.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void floatByItsHandle(QToolBar& bar)
{
    const QPoint handle(bar.style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, &bar) / 2, bar.height() / 2);
    QTest::mousePress(&bar, Qt::LeftButton, {}, handle);
    // Pulls the handle 100, 200, 300 and then 400 pixels down, away from where the bar was docked.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(&bar, handle + QPoint(0, step * 100));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, bar.mapFromGlobal(bar.window()->geometry().center()));
}

CMrvQuelleDoc& WindowTest::compiledSource(std::string_view text, std::string_view name)
{
    CMrvQuelleDoc& document = openSource(text, name);
    EXPECT_TRUE(run(command::kCompile));
    EXPECT_EQ(document.messages().outcome().errors, 0) << name;
    return document;
}

// Fits both kinds of question: a dialog with the "choice22" button gets that clicked, and any
// other is ended with Yes.
void WindowTest::answerYesToAll(QDialog& dialog)
{
    if (QPushButton* all = dialog.findChild<QPushButton*>("choice22"))
        return all->click();
    dialog.done(QMessageBox::Yes);
}

std::function<void(QDialog&)> WindowTest::cancelNoting(std::string& text)
{
    // A dialog that the answer does not fit fails the test that gave it, and goes as cancelled.
    return [&text](QDialog& dialog) {
        auto* box = dynamic_cast<QMessageBox*>(&dialog);
        if (!box) {
            ADD_FAILURE() << "the dialog \"" << dialog.windowTitle().toStdString() << "\" is no message box";
            return;
        }
        text = box->text().toStdString();
        QAbstractButton* cancel = box->button(QMessageBox::Cancel);
        if (!cancel) {
            ADD_FAILURE() << "the box \"" << text << "\" has no Cancel button";
            return;
        }
        cancel->click();
    };
}

// Collects one question per call, in order. Only the pointer to choice is kept, so the string must
// outlive the dialog, as a literal does.
std::function<void(QDialog&)> WindowTest::answerOverwriteNoting(std::vector<std::string>& asked, const char* choice)
{
    return [&asked, choice](QDialog& dialog) {
        asked.push_back(dialog.findChild<QLabel*>()->text().toStdString());
        dialog.findChild<QPushButton*>(choice)->click();
    };
}

std::function<void(QDialog&)> WindowTest::saveAsNew(std::string name)
{
    return [name = std::move(name)](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        ASSERT_TRUE(browser.selectNamed("Sources"));
        browser.nameField().setText(QString::fromStdString(name));
        browser.accept();
    };
}

// Does nothing unless MRV_SCREENSHOTS names a folder. A second picture with the same name replaces
// the first.
void WindowTest::shoot(QWidget& window, const char* name)
{
    const QByteArray folder = qgetenv("MRV_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    window.grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

} // namespace test
