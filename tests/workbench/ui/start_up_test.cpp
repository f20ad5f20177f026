// What a restart finds as it was: the recent sources and the window placements; and the one running instance.
#include "window_fixture.h"

#include "host/files.h"
#include "host/home.h"
#include "host/scope_guard.h"
#include "host/sqlite.h"
#include "langres/langres.h"
#include "suite/objapi/project.h"
#include "support/application.h"
#include "support/full_disk.h"
#include "support/test_home.h"

#include "workbench/app/application.h"
#include "workbench/app/ui/help_viewer.h"
#include "workbench/app/ui/placement.h"
#include "workbench/app/ui/recent_objects.h"
#include "workbench/app/ui/single_instance.h"
#include "workbench/app/ui/startup.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/document_template.h"
#include "workbench/source/document/views.h"

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace workbench;

namespace test {
namespace {

using StartUp = WindowTest;

QStringList recentMenuTexts(CMrvMainFrame& frame)
{
    QStringList texts;
    for (const QAction* entry : frame.findChild<QMenu*>("RecentMenu")->actions())
        texts.push_back(entry->text());
    return texts;
}

TEST_F(StartUp, KeepsFourRecentSourcesWhoseNamesMayHoldCommas)
{
    for (std::string_view name : {"a", "b", "c, the third", "d", "e"}) {
        CMrvQuelleDoc& document = openSource("", name);
        document.OnCloseDocument();
    }
    EXPECT_EQ(recentMenuTexts(*frame),
              QStringList({"&1 Plant\\Program\\Sources\\e", "&2 Plant\\Program\\Sources\\d",
                           "&3 Plant\\Program\\Sources\\c, the third", "&4 Plant\\Program\\Sources\\b"}));
    recentObjects().save();
    restart();
    recentObjects().load();
    ASSERT_EQ(recentObjects().entries().size(), 4u);
    frame->OnRecentObject(2);
    settle();
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "c, the third");
    EXPECT_TRUE(dialogTitles.empty());
}

TEST_F(StartUp, TheRecentListIsKeptByAWorkbenchThatDoesNotShutDown)
{
    for (std::string_view name : {"a", "b"})
        openSource("", name).OnCloseDocument();
    restartAfterCrash();
    EXPECT_EQ(recentMenuTexts(*frame), QStringList({"&1 Plant\\Program\\Sources\\b", "&2 Plant\\Program\\Sources\\a"}));
}

// A recent source that is there but cannot be opened, here in a program that lost its block folder, says so after
// the reason and stays listed: it has neither gone nor been renamed.
TEST_F(StartUp, ARecentSourceThatCannotBeOpenedSaysSoAndStaysListed)
{
    open(addSource("valve", "")).OnCloseDocument();
    ASSERT_EQ(AUTDeleteObject(project.blocks), objapi::kOk);
    project.save();
    std::vector<std::string> told;
    const auto read = [&told](QDialog& dialog) {
        told.push_back(dynamic_cast<QMessageBox&>(dialog).text().toStdString());
        dialog.accept();
    };
    answerDialogs({read, read});
    frame->OnRecentObject(0);
    settle();
    EXPECT_EQ(told, (std::vector<std::string>{langres::text(32307), langres::text(32311)}));
    EXPECT_TRUE(theSourceDocuments.empty());
    EXPECT_EQ(recentMenuTexts(*frame), QStringList({"&1 Plant\\Program\\Sources\\valve"}));
}

TEST_F(StartUp, ARecentSourceThatHasGoneIsReportedAndDropped)
{
    const HObject source = addSource("gone", "");
    open(source).OnCloseDocument();
    ASSERT_EQ(recentObjects().entries().size(), 1u);
    AUTDeleteObject(source);
    project.save();

    QString said;
    answerDialogs({[&said](QDialog& dialog) { said = dynamic_cast<QMessageBox&>(dialog).text(); }});
    frame->OnRecentObject(0);
    EXPECT_EQ(dialogTitles.size(), 1u);
    EXPECT_EQ(said.toStdString(), "gone of the project Plant no longer exists, or has been renamed. It is taken off "
                                  "the list.");
    EXPECT_TRUE(recentObjects().entries().empty());
    EXPECT_TRUE(recentMenuTexts(*frame).isEmpty());
}

// A project whose folder is gone, as with a disk that is not mounted, may come back: its source stays on the list,
// and opens from there once the folder is back.
TEST_F(StartUp, ARecentSourceOfAProjectWhoseFolderIsGoneStaysOnTheList)
{
    const std::filesystem::path folder = project.folder();
    open(addSource("level", "")).OnCloseDocument();
    ASSERT_EQ(recentObjects().entries().size(), 1u);
    const std::filesystem::path away = folder.string() + ".away";
    std::filesystem::rename(folder, away);

    QString said;
    QString explained;
    answerDialogs({[&](QDialog& dialog) {
        said = dynamic_cast<QMessageBox&>(dialog).text();
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_F1);
        explained = HelpViewer::current() ? HelpViewer::current()->section() : QString();
    }});
    frame->OnRecentObject(0);
    settle();
    EXPECT_EQ(explained.toStdString(), "Sources") << "F1 explains the Recent list, not the contents";
    EXPECT_EQ(said.toStdString(), "level of the project Plant cannot be reached now: the project's folder " +
                                      folder.string() +
                                      " is missing, as when its disk is not mounted. It stays on the list.");
    EXPECT_EQ(frame->activeDocument(), nullptr);
    EXPECT_EQ(recentObjects().entries().size(), 1u);
    EXPECT_EQ(recentMenuTexts(*frame), QStringList({"&1 Plant\\Program\\Sources\\level"}));

    std::filesystem::rename(away, folder);
    dialogTitles.clear();
    frame->OnRecentObject(0);
    settle();
    EXPECT_TRUE(dialogTitles.empty()) << said.toStdString();
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "level");
}

// The box names the missing folder as the file system has it, also with letters beyond ASCII.
TEST_F(StartUp, TheBoxOfAMissingProjectFolderNamesItWithItsLettersBeyondAscii)
{
    const test::TestProject other("\xC3\x9C"
                                  "bung");
    const HObject source = other.addSource("level", "");
    other.save();
    open(source).OnCloseDocument();
    const std::filesystem::path away = other.folder().string() + ".away";
    std::filesystem::rename(other.folder(), away);
    const host::ScopeGuard back([&] { std::filesystem::rename(away, other.folder()); });
    QString said;
    answerDialogs({[&said](QDialog& dialog) { said = dynamic_cast<QMessageBox&>(dialog).text(); }});
    frame->OnRecentObject(0);
    settle();
    EXPECT_THAT(said.toStdString(),
                testing::HasSubstr("the project's folder " + other.folder().string() + " is missing"));
}

// A recent source that a make holds open hidden, chosen meanwhile, becomes a window of its own, which the make leaves
// open when its compile is done.
TEST_F(StartUp, ARecentSourceThatAMakeHoldsHiddenIsShownAndStaysOpen)
{
    const HObject source = addSource("mixer", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    open(source).OnCloseDocument();
    CMrvQuelleDoc* hidden = theApp.OpenObject(source, false);
    ASSERT_TRUE(hidden);
    ASSERT_TRUE(hidden->IsOpenedHidden());
    ASSERT_EQ(frame->activeDocument(), nullptr);

    dialogTitles.clear();
    frame->findChild<QMenu*>("RecentMenu")->actions().front()->trigger();
    settle();
    EXPECT_TRUE(dialogTitles.empty());
    EXPECT_EQ(frame->activeDocument(), hidden);
    ASSERT_NE(frame->mdiArea().activeSubWindow(), nullptr);
    EXPECT_TRUE(frame->mdiArea().activeSubWindow()->isVisible());
    EXPECT_FALSE(hidden->IsOpenedHidden()) << "the make would close the window";
    EXPECT_FALSE(hidden->GetPath().IsHiddenOpen());
}

// A make file's name may be longer than the 27 characters that a path keeps of it; chosen again, the entry opens it,
// and a rename behind the end of what is kept still counts as one.
TEST_F(StartUp, ARecentMakeFileOfALongNameOpensAgainUnlessItWasRenamed)
{
    const struct {
        std::string name;
        const char* renamedTo;
    } cases[] = {
        {"a_make_file_with_a_rather_long_name", nullptr},
        {"another_make_file_of_a_long_name_1", "another_make_file_of_a_long_name_2"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const HObject makeFile = objapi::createNamed(objapi::type::kMakeFile, project.sources, each.name);
        project.save();
        host::replaceFile(objapi::fileOf(makeFile), "main\n");
        open(makeFile).OnCloseDocument();
        if (each.renamedTo) {
            const objapi::ScopedSet other;
            ASSERT_EQ(AUTSetName(other.enter(makeFile), host::SystemString(each.renamedTo).in()), objapi::kOk);
            ASSERT_TRUE(other.save());
        }
        QString said;
        answerDialogs({[&said](QDialog& dialog) { said = dynamic_cast<QMessageBox&>(dialog).text(); }});
        dialogTitles.clear();
        frame->findChild<QMenu*>("RecentMenu")->actions().front()->trigger();
        settle();

        if (each.renamedTo) {
            EXPECT_EQ(said.toStdString(),
                      each.name +
                          " of the project Plant no longer exists, or has been renamed. It is taken off the list.");
            EXPECT_EQ(frame->activeDocument(), nullptr);
            EXPECT_TRUE(recentObjects().entries().empty());
            EXPECT_TRUE(recentMenuTexts(*frame).isEmpty());
            continue;
        }
        EXPECT_TRUE(dialogTitles.empty()) << said.toStdString();
        ASSERT_NE(frame->activeDocument(), nullptr);
        EXPECT_EQ(frame->activeDocument()->GetPath().GetIdentity(), objapi::identityOf(makeFile));
        EXPECT_TRUE(frame->mdiArea().activeSubWindow()->windowTitle().contains(QString::fromStdString(each.name)));
        ASSERT_EQ(recentObjects().entries().size(), 1u);
        EXPECT_TRUE(recentObjects().entries()[0].name.ends_with(each.name));
        frame->activeDocument()->OnCloseDocument();
        recentObjects().remove(0);
        recentObjects().save();
    }
}

TEST_F(StartUp, TheRecentListsStoredFormAndItsMenuTexts)
{
    const CTODListElement read = RecentObjects::fromStoredForm("1,2,,3,4,5,6,A, B");
    EXPECT_EQ(read.identity, (objapi::Identity{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(read.name, "A, B");
    EXPECT_EQ(RecentObjects::storedForm(read), "1,2,3,4,5,6,A, B");

    const std::string longName(30, 'a');
    const std::string shown = RecentObjects::displayText(longName + std::string(30, 'z'));
    EXPECT_EQ(shown, std::string(21, 'a') + " ... " + std::string(24, 'z'));

    // Two long names that shorten alike still open their own objects.
    RecentObjects list;
    list.add({1, 1, 0, 0, 0, 0}, longName + "x" + std::string(30, 'z'));
    list.add({1, 2, 0, 0, 0, 0}, longName + "y" + std::string(30, 'z'));
    EXPECT_EQ(RecentObjects::displayText(list.entries()[0].name), RecentObjects::displayText(list.entries()[1].name));
    EXPECT_EQ(list.entries()[0].identity.ObjID, 2);
    EXPECT_EQ(list.entries()[1].identity.ObjID, 1);
}

TEST_F(StartUp, PlacesTheWindowsByTheScreenUntilTheyHaveBeenMoved)
{
    Placements first;
    first.load(QSize(1024, 768));
    EXPECT_EQ(first.application.rect, QRect(128, 96, 768, 576));
    EXPECT_EQ(first.document.rect, QRect(0, 0, 512, 256));

    QRect partly(0, 0, 0, 0);
    readRectangle("10,20", partly);
    EXPECT_EQ(partly.topLeft(), QPoint(10, 20));
    QRect edited;
    readRectangle(",, +30,\t-40, 1030x,780,9", edited);
    EXPECT_EQ(edited, QRect(QPoint(30, -40), QSize(1000, 820))) << "read as the C run time reads decimals";
    QRect beyond;
    readRectangle("-99999999999,0,-2147483000,99999999999", beyond);
    EXPECT_EQ(beyond, QRect(QPoint(INT32_MIN, 0), QSize(648, INT32_MAX)))
        << "beyond the range: its largest or smallest";
    theApp.WriteProfileInt("Application", "DocMaximized", 2);
    first.load(QSize(1024, 768));
    EXPECT_FALSE(first.document.maximized);

    frame->setGeometry(QRect(40, 50, 700, 500));
    settle();
    restart();
    EXPECT_EQ(frame->geometry(), QRect(40, 50, 700, 500));
}

// The saved place is the whole window's, its frame included: the place that a start gives comes back, frame and all,
// start after start, as the text it was saved as; with none saved, the frame stands an eighth of the screen in from
// each edge.
TEST_F(StartUp, TheSavedPlaceIsTheWholeWindowsFrameIncluded)
{
    const QSize screen = frame->screen()->size();
    Placements unsaved;
    unsaved.load(screen);
    const QRect place = unsaved.application.rect;
    ASSERT_EQ(place, QRect(screen.width() / 8, screen.height() / 8, screen.width() * 3 / 4, screen.height() * 3 / 4));
    frame->showNormal();
    settle();
    placements().application.rect = place;
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        restart(true);
        settle();
        ASSERT_FALSE(frame->isMaximized());
        EXPECT_EQ(frame->frameGeometry(), place);
    }
    restart(true);
    const std::string saved = theApp.GetProfileString("Application", "AppSize");
    EXPECT_EQ(saved, std::to_string(place.left()) + "," + std::to_string(place.top()) + "," +
                         std::to_string(place.right() + 1) + "," + std::to_string(place.bottom() + 1));
}

TEST_F(StartUp, ThePlacementCallsAnswerWhetherASizeWasStoredAndKeepTheMainWindowAsItIs)
{
    theApp.WriteProfileString("Application", "AppSize", nullptr);
    theApp.WriteProfileString("Application", "DocSize", nullptr);
    EXPECT_EQ(theApp.LoadAppPlacement(), 0);
    EXPECT_EQ(theApp.LoadDocPlacement(), 0);

    frame->showMaximized();
    settle();
    EXPECT_EQ(theApp.SaveDocPlacement(), 1);
    EXPECT_EQ(theApp.SaveAppPlacement(), 1);
    EXPECT_EQ(theApp.GetProfileInt("Application", "AppMaximized", 0), 1);
    EXPECT_EQ(theApp.LoadAppPlacement(), 1);
    EXPECT_EQ(theApp.LoadDocPlacement(), 1);
}

// The main window starts maximized only when it was left showing maximized: one closed while minimized, also from
// maximized, starts in its normal place.
TEST_F(StartUp, AMainWindowClosedWhileMinimizedStartsInItsNormalPlace)
{
    frame->setGeometry(QRect(40, 50, 700, 500));
    settle();
    frame->showMaximized();
    settle();
    restart(true);
    EXPECT_TRUE(frame->isMaximized());

    frame->showMinimized();
    settle();
    restart(true);
    EXPECT_FALSE(frame->isMaximized());
    // At a real display the window is fitted to its frame once the window manager has framed it.
    (void)QTest::qWaitFor([this] { return frame->geometry() == QRect(40, 50, 700, 500); }, 5000);
    EXPECT_EQ(frame->geometry(), QRect(40, 50, 700, 500));
    EXPECT_EQ(theApp.GetProfileInt("Application", "AppMaximized", -1), 0);
}

// On the way from maximized to an icon the window manager may report for a moment neither state, and move the window
// to its normal position while it still has its maximized size: that is no normal place. Once restored to a size of
// its own, the window's moves count again.
TEST_F(StartUp, AWindowMinimizedFromMaximizedKeepsTheNormalPlaceItHadBefore)
{
    const QRect normal(40, 50, 700, 500);
    frame->setGeometry(normal);
    settle();
    frame->showMaximized();
    settle();
    ASSERT_TRUE(frame->isMaximized());
    // A window manager may report the state before it has given the window its maximized size.
    (void)QTest::qWaitFor([&] { return frame->size() != normal.size(); }, 5000);
    const QSize maximized = frame->size();
    ASSERT_NE(maximized, normal.size());
    if (QGuiApplication::platformName() == u"offscreen") {
        // Offscreen, nothing answers for a window manager: the test plays the steps that one reports.
        frame->setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
        frame->setWindowState(Qt::WindowNoState);
        frame->setGeometry(QRect(normal.topLeft(), maximized));
        frame->setWindowState(Qt::WindowMinimized);
    } else {
        // At a real display the window manager takes the window from maximized to an icon in its own steps.
        frame->showMinimized();
        ASSERT_TRUE(QTest::qWaitFor([this] { return frame->isMinimized(); }, 5000));
    }
    settle();
    restart(true);
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_EQ(frame->geometry(), normal);

    frame->showMaximized();
    settle();
    frame->showNormal();
    settle();
    (void)QTest::qWaitFor([&] { return frame->size() == normal.size(); }, 5000);
    ASSERT_EQ(frame->size(), normal.size());
    frame->setGeometry(normal.translated(20, 30));
    settle();
    restart(true);
    EXPECT_EQ(frame->geometry(), normal.translated(20, 30));
}

// A normal place saved partly or wholly off the screen, or larger than it, comes back on the screen at the next start:
// moved, and shrunk where it must be, so that the menu, the status bar and the edges can be reached as the window is
// restored from maximized.
TEST_F(StartUp, TheMainWindowComesBackOnTheScreenFromAPlaceOffIt)
{
    const QRect room = frame->screen()->availableGeometry();
    const QSize small(640, 420);
    const struct {
        const char* name;
        QRect place;
    } cases[] = {
        {"mostly below and right", QRect(room.bottomRight() - QPoint(379, 304), small)},
        {"off every screen", QRect(room.bottomRight() + QPoint(2000, 1500), small)},
        {"larger than the screen", QRect(room.topLeft() - QPoint(50, 0), room.size() + QSize(200, 100))},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        frame->showMaximized();
        settle();
        (void)QTest::qWaitFor([&] { return frame->isMaximized(); }, 5000);
        placements().application.rect = each.place;
        restart(true);
        ASSERT_TRUE(frame->isMaximized());
        const QSize maximized = frame->size();
        frame->showNormal();
        settle();
        (void)QTest::qWaitFor([&] { return frame->size() != maximized && !frame->isMaximized(); }, 5000);
        settle();
        const QRect shown = frame->frameGeometry();
        const QSize fitting = each.place.size().boundedTo(room.size());
        // At a display, a window manager restores a window as large as the screen to a size of its own choosing, at
        // most the screen's, and may leave the frame's border outside it.
        const QRect inner = frame->geometry();
        const bool screenSized = fitting == room.size() && QGuiApplication::platformName() != u"offscreen";
        EXPECT_EQ(screenSized ? inner.size().boundedTo(fitting) : shown.size(), screenSized ? inner.size() : fitting);
        EXPECT_TRUE(screenSized ? room.contains(inner.topLeft()) : room.contains(shown))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height() << " in " << room.width()
            << "x" << room.height();
        shoot(*frame, "main_window_back_on_the_screen");
    }
}

QMdiSubWindow* windowOf(const CMrvQuelleDoc& document)
{
    return dynamic_cast<QMdiSubWindow*>(document.GetSourceView()->frame());
}

TEST_F(StartUp, ASourceWindowThatWasNeverMovedIsFoundWhereItWasAfterARestart)
{
    frame->setGeometry(QRect(40, 50, 900, 700));
    const QRect saved(30, 20, 400, 266);
    placements().document.rect = saved;
    restart();
    const HObject source = addSource("pump", "");
    EXPECT_EQ(windowOf(open(source))->geometry(), saved);

    restart();
    EXPECT_EQ(theApp.GetProfileString("Application", "DocSize"), "30,20,430,286");
    EXPECT_EQ(windowOf(open(source))->geometry(), saved);
}

TEST_F(StartUp, ANewSourceWindowLiesWhollyInsideTheArea)
{
    frame->setGeometry(QRect(40, 50, 900, 700));
    settle();
    const QRect area = frame->mdiArea().viewport()->rect();
    // Saved by a larger main window, far to the right and below.
    placements().document.rect = QRect(area.width() - 100, area.height() - 50, area.width() / 2, area.height() / 2);
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        SCOPED_TRACE(name);
        const QRect place = windowOf(openSource("", name))->geometry();
        EXPECT_TRUE(area.contains(place)) << place.x() << "," << place.y() << " " << place.width() << "x"
                                          << place.height() << " in " << area.width() << "x" << area.height();
    }
    // One larger than the whole area takes the area's size.
    placements().document.rect = QRect(0, 0, area.width() * 2, area.height() * 2);
    placements().firstDocumentShown = false;
    EXPECT_TRUE(area.contains(windowOf(openSource("", "f"))->geometry()));
    shoot(*frame, "new_windows_inside");
}

// A saved size that leaves no room under the title bar, as a profile edited by hand may hold, gives each new window a
// size of its own at the area's top left corner, with room for its text; none is a bare title bar.
TEST_F(StartUp, ASavedSizeWithoutRoomForTheTextGivesTheWindowOneOfItsOwn)
{
    frame->setGeometry(QRect(40, 50, 900, 700));
    settle();
    for (const int height : {0, 10}) {
        SCOPED_TRACE(height);
        placements().document.rect = QRect(50, 60, 400, height);
        restart();
        for (const char* name : {"a", "b"}) {
            SCOPED_TRACE(name);
            QMdiSubWindow* window = windowOf(openSource("", name + std::to_string(height)));
            EXPECT_EQ(window->geometry(), QRect(0, 0, 678, 348));
            EXPECT_GT(window->widget()->height(), 0);
        }
        theApp.GetDocTemplate()->CloseAllDocuments();
        settle();
    }
    // No width, with room for the height: the window of a run's first source keeps the saved place, at a size of its
    // own rather than none.
    placements().document.rect = QRect(50, 20, 0, 400);
    restart();
    EXPECT_EQ(windowOf(openSource("", "narrow"))->geometry(), QRect(50, 20, 678, 348));
}

// A source that a make opened without a window was the run's first: the next window that a person opens is placed by
// the area, not at the saved place.
TEST_F(StartUp, ASourceOpenedWithoutAWindowLeavesTheSavedPlaceToNone)
{
    frame->setGeometry(QRect(40, 50, 900, 700));
    settle();
    const QRect saved(30, 20, 400, 266);
    placements().document.rect = saved;
    restart();
    CMrvQuelleDoc* hidden = theApp.OpenObject(addSource("mixer", ""), false);
    ASSERT_TRUE(hidden && hidden->IsOpenedHidden());
    EXPECT_TRUE(hidden->GetPath().WasShown());

    const QRect shown = windowOf(openSource("", "pump"))->geometry();
    EXPECT_EQ(shown.size(), saved.size());
    EXPECT_NE(shown.topLeft(), saved.topLeft());
}

// The size that a close leaves for the next window is taken before the save question, so a close cancelled there
// leaves it as well.
TEST_F(StartUp, ACloseCancelledAtTheSaveQuestionLeavesTheWindowsSize)
{
    frame->setGeometry(QRect(40, 50, 900, 700));
    frame->show();
    settle();
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "motor");
    QMdiSubWindow* window = windowOf(document);
    const QRect resized(10, 20, 420, 250);
    window->setGeometry(resized);
    giveTheKeysTo(document);
    test::typeInto(*frame, "x");
    settle();

    std::string asked;
    answerDialogs({[&asked](QDialog& dialog) {
        asked = dynamic_cast<QMessageBox&>(dialog).text().toStdString();
        dynamic_cast<QMessageBox&>(dialog).button(QMessageBox::Cancel)->click();
    }});
    window->close();
    settle();
    ASSERT_FALSE(asked.empty());
    ASSERT_TRUE(window->isVisible()) << "the close was cancelled";
    EXPECT_EQ(windowOf(openSource("", "pump"))->size(), resized.size());
}

// A source window closed leaves its size for the next start; one left maximized when the program ends leaves the
// size of the source closed before it, and the next start opens its sources maximized until one is minimized.
TEST_F(StartUp, ASourceWindowLeavesItsSizeWhenItClosesAndMaximizedWhenItWasLeftSo)
{
    frame->setGeometry(QRect(40, 50, 900, 700));
    settle();
    const HObject first = addSource("a", "");
    const HObject second = addSource("b", "");
    const QRect closed(10, 20, 400, 250);
    windowOf(open(first))->setGeometry(closed);
    settle();
    ASSERT_TRUE(run(command::kFileClose));
    settle();

    QMdiSubWindow* window = windowOf(open(second));
    window->setGeometry(QRect(30, 40, 500, 300));
    window->showMaximized();
    settle();
    restart();
    EXPECT_EQ(theApp.GetProfileString("Application", "DocSize"), "10,20,410,270");
    EXPECT_EQ(theApp.GetProfileInt("Application", "DocMaximized", -1), 1);

    window = windowOf(open(first));
    settle();
    EXPECT_TRUE(window->isMaximized());
    window->showMinimized();
    settle();
    window = windowOf(open(second));
    settle();
    EXPECT_FALSE(window->isMaximized()) << "minimizing the maximized source ended the maximized ones";
    EXPECT_EQ(window->size(), closed.size());
}

TEST_F(StartUp, ASecondInstanceRaisesTheFirstAndEndsWithTwo)
{
    SingleInstance first;
    ASSERT_TRUE(first.acquire());
    int raised = 0;
    first.listen([&raised] { ++raised; });

    std::string told;
    int raisedAtTheBox = -1;
    const int status = runWorkbench(*qApp, [&](std::string_view text) {
        told = std::string(text);
        // The first comes forward once the box is answered, not behind it.
        for (int round = 0; round < 10; ++round)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        raisedAtTheBox = raised;
    });
    EXPECT_EQ(status, kExitRefusedSecondInstance);
    EXPECT_TRUE(told.starts_with("The workbench is already running")) << told;
    EXPECT_EQ(raisedAtTheBox, 0);
    for (int round = 0; round < 20 && !raised; ++round)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(raised, 1);
}

// The second start's box says that the first's window comes to the front: one left as an icon comes back as it was.
TEST_F(StartUp, TheFirstWindowComesBackFromAnIconAsItWasWhenASecondStartAsksForIt)
{
    frame->showMaximized();
    settle();
    frame->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame->isMinimized(); }, 5000));
    frame->windowUser().bringMainWindowBack();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !frame->isMinimized(); }, 5000));
    EXPECT_TRUE(frame->isMaximized());
}

TEST_F(StartUp, AListOfProjectsThatIsNotTheUsersAloneRefusesTheStartAndIsNamed)
{
    const std::filesystem::path list = host::homeFolder() / "projects.db";
    constexpr uid_t kOtherUser = 65534;
    ASSERT_EQ(chown(list.c_str(), kOtherUser, -1), 0);
    std::string told;
    const int status = runWorkbench(*qApp, [&told](std::string_view text) { told = std::string(text); });
    EXPECT_EQ(status, kExitFailedStart);
    EXPECT_EQ(told, list.string() + " belongs to another user (uid 65534), so it is not used");
}

/// A run of the whole program as a person starts it, with a display named; the offscreen platform stands in for it.
class StartUpAsAPerson : public testing::Test, WithApplication, WithDisplayNamed {
protected:
    /// The first box that the run shows, answered with OK; the run ends after it, or when none has come.
    std::optional<QMessageBox::Icon> icon;
    QString title;
    QString text;
    int runUntilFirstBox()
    {
        constexpr int kPollMs = 20;
        constexpr int kRounds = 50;
        int rounds = 0;
        const auto hasEnded = std::make_shared<bool>(false);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box && ++rounds < kRounds)
                return;
            poll.stop();
            if (box) {
                icon = box->icon();
                title = box->windowTitle();
                text = box->text();
                box->accept();
            }
            QTimer::singleShot(0, qApp, [hasEnded] {
                if (!*hasEnded)
                    QCoreApplication::exit(0);
            });
        });
        poll.start(kPollMs);
        const int status = runWorkbench(*qApp, std::vector<std::string>());
        // A run that ends before its loop begins leaves the quit meant for it waiting; it must not end a later loop,
        // such as a box's.
        *hasEnded = true;
        QCoreApplication::processEvents();
        return status;
    }
};

// Damaged settings are told in the window as it comes up, and the damaged file is left as it was.
TEST_F(StartUpAsAPerson, DamagedSettingsAreToldAtTheStartAndNotWrittenOver)
{
    const std::filesystem::path registry = host::homeFolder() / "registry.db";
    const std::string garbage(4096, 'x');
    std::ofstream(registry, std::ios::binary | std::ios::trunc) << garbage;
    std::filesystem::remove(registry.native() + "-wal");
    std::filesystem::remove(registry.native() + "-shm");

    EXPECT_EQ(runUntilFirstBox(), kExitNormal);
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(title, "MRV");
    EXPECT_TRUE(text.startsWith("The settings could not be read, so the factory settings are used.\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(registry.string() + ": the registry is damaged")))
        << text.toStdString();
    EXPECT_EQ(host::readFile(registry).value_or(""), garbage);
}

// A damaged list of projects does not lock the user out: the window comes up with an empty list, the damaged file is
// kept aside as it was, and one box says so and how to get the projects back.
TEST_F(StartUpAsAPerson, ADamagedListOfProjectsIsSetAsideAndTheStartGoesOn)
{
    const std::filesystem::path list = host::homeFolder() / "projects.db";
    ASSERT_TRUE(objapi::projectListProblem().empty());
    std::string damaged = host::readFile(list).value_or("");
    ASSERT_GT(damaged.size(), 200U);
    damaged.replace(100, 100, std::string(100, 'x'));
    std::ofstream(list, std::ios::binary | std::ios::trunc) << damaged;

    EXPECT_EQ(runUntilFirstBox(), kExitNormal);
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(title, "MRV");
    const std::filesystem::path aside = list.native() + ".damaged";
    EXPECT_TRUE(text.startsWith("The list of projects could not be read, so it begins empty; Add Project enters "
                                "the projects again. The damaged list is kept as " +
                                QString::fromStdString(aside.string()) + ".\n"))
        << text.toStdString();
    EXPECT_TRUE(host::readFile(aside).value_or("") == damaged);
    EXPECT_TRUE(objapi::projectListProblem().empty());
}

// A first start whose new home lies on a full disk cannot make the settings: one box says so, with the way on, and the
// start ends.
TEST_F(StartUpAsAPerson, AFirstStartOnAFullDiskSaysThatTheSettingsCannotBeMadeAndHowToGoOn)
{
    FullDisk disk;
    const std::filesystem::path newHome = scratchFolder() / "neu";
    std::filesystem::create_directory(newHome);
    disk.fill(newHome);
    const std::string before = std::getenv("TARVO_HOME");
    setenv("TARVO_HOME", newHome.c_str(), 1);
    const int status = runUntilFirstBox();
    setenv("TARVO_HOME", before.c_str(), 1);
    disk.makeRoom();

    EXPECT_EQ(status, kExitFailedStart);
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(title, "MRV");
    EXPECT_EQ(text.toStdString(),
              "The workbench cannot start: its settings cannot be made, as the disk of the settings "
              "folder " +
                  newHome.string() +
                  " is full. Make room on that disk, or choose another TARVO_HOME, then start the "
                  "workbench again.");
}

// A second start in the same home names the way on: the running workbench's window, which it brings to the front, a
// shell's request to it, or a home of one's own for a workbench beside it, which has a controller of its own too.
TEST_F(StartUpAsAPerson, ASecondStartSaysWhichWindowToUseAndHowToHaveAWorkbenchOfOnesOwn)
{
    SingleInstance first;
    ASSERT_TRUE(first.acquire());
    int raised = 0;
    first.listen([&raised] { ++raised; });

    EXPECT_EQ(runUntilFirstBox(), kExitRefusedSecondInstance);
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(title, "MRV");
    EXPECT_EQ(text.toStdString(),
              "The workbench is already running in this home, and its window comes to the front unless it runs hidden "
              "for another program: work on in that window, or open a source in it from a shell with 'tarvo open "
              "PROJECT SOURCE'. A workbench of your own beside it needs a home of its own: start it with TARVO_HOME "
              "set to another folder. Such a workbench also has a controller of its own: its PLC menu and its tests "
              "reach that one, not the controller of this home.");
    for (int round = 0; round < 20 && !raised; ++round)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(raised, 1);
}

// The refusal comes at once, also while another program writes the settings: a start that waited for them would
// show nothing for as long as that writer holds them.
TEST_F(StartUpAsAPerson, ASecondStartIsRefusedAtOnceWhileTheSettingsAreBeingWritten)
{
    SingleInstance first;
    ASSERT_TRUE(first.acquire());
    // The settings that the first one made when it started.
    theApp.LoadSettings(96);
    host::Database registry(host::homeFolder() / "registry.db", host::Database::Access::ReadWrite);
    const host::Transaction writing(registry);

    constexpr auto kAtOnce = std::chrono::seconds(10);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(runUntilFirstBox(), kExitRefusedSecondInstance);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kAtOnce);
    EXPECT_TRUE(text.startsWith("The workbench is already running in this home")) << text.toStdString();
}

// Settings that are sound bring no box.
TEST_F(StartUpAsAPerson, SoundSettingsBringNoBox)
{
    EXPECT_EQ(runUntilFirstBox(), kExitNormal);
    EXPECT_FALSE(icon) << text.toStdString();
}

} // namespace
} // namespace test
