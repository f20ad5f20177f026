// Saving and closing through the window: byte for byte, never losing a text, asking before changes go.
#include "window_fixture.h"

#include "file_size_limit.h"

#include "controls/editor/control.h"
#include "controls/editor/text_pane.h"
#include "host/code_page.h"
#include "host/files.h"
#include "host/home.h"
#include "host/scope_guard.h"
#include "host/sqlite.h"
#include "support/child_process.h"
#include "support/full_disk.h"
#include "support/test_home.h"
#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/browsers.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/app/ui/help_viewer.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/recent_objects.h"
#include "workbench/app/ui/status_bar.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/commands/command_ids.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/source_file.h"
#include "workbench/source/ui/source_view.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

using namespace workbench;
namespace fs = std::filesystem;

namespace test {
namespace {

// CR LF line ends, umlauts and a no-break space, in the application code page.
constexpr std::string_view kStoredText =
    "FUNCTION FC1 : VOID\r\nBEGIN\r\n    // Gr\xFC\xDF\x65\xA0gut\r\nEND_FUNCTION\r\n";

/// What a box said, and with which icon.
struct Told {
    std::string text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

/// Takes the box's text and icon, and a picture of the window behind it, and answers with that button.
std::function<void(QDialog&)> readAlert(Told& told, const char* picture,
                                        QMessageBox::StandardButton button = QMessageBox::Ok);

/// Presses Add Project in the browser and chooses that folder in the folder dialog that it shows.
void addProjectIn(QDialog& browser, const std::filesystem::path& folder);

class Saving : public WindowTest {
protected:
    /// What the box said that came up, inside the open browser and over it, when that folder was added as a project.
    std::string boxOfAddingProjectIn(const std::filesystem::path& folder, const char* shot)
    {
        std::string told;
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                reader.stop();
                told = box->text().toStdString();
                shoot(*box, shot);
                box->done(QMessageBox::Ok);
            }
        });
        answerDialogs({[&](QDialog& dialog) {
            reader.start(10);
            addProjectIn(dialog, folder);
            dialog.reject();
        }});
        run(workbench::command::kFileOpen);
        reader.stop();
        return told;
    }

    /// Opens the source read-only, as it opens while another workbench holds its file for writing, past the box that
    /// says so; the file stays held while `otherWorkbench` lives.
    CMrvQuelleDoc& openHeldByAnotherWorkbench(HObject source, host::FileDescriptor& otherWorkbench)
    {
        otherWorkbench = host::lockFile(objapi::fileOf(source), host::LockWait::FailIfHeld);
        EXPECT_TRUE(otherWorkbench);
        answerDialogs({[](QDialog& box) { box.done(QMessageBox::Ok); }});
        CMrvQuelleDoc& document = open(source);
        settle();
        return document;
    }

    /// Types a line at the start of the source in front, saves it and compiles it.
    void typeSaveAndCompile(CMrvQuelleDoc& document)
    {
        editorOf(document).SetSelection({{0, 0}, {0, 0}});
        test::typeInto(*frame, "// new\n");
        settle();
        ASSERT_TRUE(run(command::kFileSave));
        ASSERT_TRUE(run(command::kCompile));
        settle();
    }

    /// Compiles the source in front; the box that the compile raises is read, pictured under that name, and told.
    Told compileReadingItsBox(const char* picture)
    {
        Told told;
        answerDialogs({readAlert(told, picture)});
        run(command::kCompile);
        settle();
        return told;
    }

    /// Opens the source and types "new" at its start.
    CMrvQuelleDoc& openChanged(HObject source)
    {
        CMrvQuelleDoc& document = open(source);
        editorOf(document).SetSelection({{0, 0}, {0, 0}});
        test::typeInto(*frame, "new");
        settle();
        return document;
    }

    /// The lines that the output window lists, from the top.
    std::vector<std::string> outputLines() const
    {
        const CToolError& list = frame->outputBar().messageList();
        std::vector<std::string> shown;
        for (int row = 0; row < list.count(); ++row)
            shown.push_back(list.item(row)->text().toStdString());
        return shown;
    }

    /// Brings `other` to the front and then `document`, as a person's clicks do.
    void bringToTheFront(const CMrvQuelleDoc& document, const CMrvQuelleDoc& other)
    {
        viewOf(other).frame()->activateFrame();
        settle();
        viewOf(document).frame()->activateFrame();
        settle();
    }

    std::string statusText() const { return frame->statusBar()->currentMessage().toStdString(); }

    /// Opens the library's source of that name, past the box that says it opens read-only.
    CMrvQuelleDoc& openLibrarySource(const char* name)
    {
        const HObject library = objapi::findNamed(objapi::type::kLibrary, 0, "MRV Library");
        HObject source = 0;
        for (const HObject program : objapi::linkedObjects(library, objapi::relation::kPrograms)) {
            if (objapi::nameOf(program) == "IEC")
                source = objapi::findNamed(objapi::type::kSource, objapi::programObjectsOf(program).sources, name);
        }
        EXPECT_NE(source, 0u);
        answerDialogs({[](QDialog& box) { box.done(QMessageBox::Ok); }});
        CMrvQuelleDoc& document = open(source);
        settle();
        return document;
    }

    /// Opens the source and types `text` at `at`, as a person does.
    CMrvQuelleDoc& openTyped(HObject source, editor::Position at, const char* text)
    {
        CMrvQuelleDoc& document = open(source);
        editorOf(document).SetCaretPos(at);
        test::typeInto(*frame, text);
        settle();
        return document;
    }
};

std::function<void(QDialog&)> press(QMessageBox::StandardButton button)
{
    return [button](QDialog& dialog) { dialog.done(button); };
}

/// Takes the box's text, and a picture of the window behind it.
std::function<void(QDialog&)> readBox(std::string& told, const char* picture)
{
    return [&told, picture](QDialog& dialog) {
        told = dynamic_cast<QMessageBox&>(dialog).text().toStdString();
        WindowTest::shoot(*dialog.parentWidget()->window(), picture);
        dialog.done(QMessageBox::Ok);
    };
}

std::function<void(QDialog&)> readAlert(Told& told, const char* picture, QMessageBox::StandardButton button)
{
    return [&told, picture, button](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        told = {box.text().toStdString(), box.icon()};
        WindowTest::shoot(*dialog.parentWidget()->window(), picture);
        dialog.done(button);
    };
}

/// Names the window's own source in the Save As browser: a save in place, which asks nothing about replacing it.
std::function<void(QDialog&)> saveAsItself(const char* name)
{
    return [name](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        ASSERT_TRUE(browser.selectNamed("Sources"));
        browser.nameField().setText(name);
        QTimer::singleShot(0, [] {
            if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                question && question->button(QMessageBox::No)) {
                ADD_FAILURE() << "asked: " << question->text().toStdString();
                question->button(QMessageBox::No)->click();
            }
        });
        browser.accept();
        if (browser.isVisible()) {
            ADD_FAILURE() << "Save As onto the window's own source kept the browser open";
            browser.reject();
        }
    };
}

/// Names a source of the project in the Save As browser and answers Yes when the browser asks to replace it.
std::function<void(QDialog&)> saveAsReplacing(const char* name, std::string& asked,
                                              QMessageBox::StandardButton answer = QMessageBox::Yes)
{
    return [name, &asked, answer](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        ASSERT_TRUE(browser.selectNamed("Sources"));
        browser.nameField().setText(name);
        QTimer::singleShot(0, [&asked, answer] {
            auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(question);
            asked = question->text().toStdString();
            EXPECT_EQ(question->defaultButton(), question->button(QMessageBox::No)) << "Enter alone replaces nothing";
            WindowTest::shoot(*question, "save_as_replacing_question");
            question->button(answer)->click();
        });
        browser.accept();
        // Kept, the name stays in the browser, which is then left.
        if (answer == QMessageBox::No)
            browser.reject();
    };
}

/// Names a source in the Save As browser that the store refuses, reads the box that says why and gives up.
std::function<void(QDialog&)> nameRefusedInSaveAs(const char* name, Told& told)
{
    return [name, &told](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        ASSERT_TRUE(browser.selectNamed("Sources"));
        browser.nameField().setText(name);
        // A box that bypasses the window's own would wait for a person.
        QTimer::singleShot(0, [&told] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told = {box->text().toStdString(), box->icon()};
                box->done(QMessageBox::Ok);
            }
        });
        browser.accept();
        browser.reject();
    };
}

/// Reads the row that File > New's browser starts on and the name that it offers, and gives up.
std::function<void(QDialog&)> readStartOfNew(std::string& start, std::string& offered)
{
    return [&start, &offered](QDialog& dialog) {
        const QTreeWidgetItem* current = dynamic_cast<ProjectBrowser&>(dialog).tree().currentItem();
        start = current ? current->text(0).toStdString() : std::string();
        offered = dialog.findChild<QLineEdit*>("name")->text().toStdString();
        dialog.reject();
    };
}

// A library takes no new source: after a library source was opened, File > New starts beside the project's source
// that is open, with a name free there, and not beside the library's with a name for it.
TEST_F(Saving, NewAfterOpeningALibrarySourceStartsWhereASourceCanBeMade)
{
    openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "main");
    openLibrarySource("concat");
    std::string start;
    std::string offered;
    answerDialogs({readStartOfNew(start, offered)});
    ASSERT_TRUE(run(command::kFileNew));
    EXPECT_EQ(start, "main");
    EXPECT_EQ(offered, "main1");
}

// A block is no source: File > New after a block's listing was opened starts beside the open window's source, with a
// name free there, and not on no row with the block's name.
TEST_F(Saving, NewAfterOpeningABlockListingStartsBesideAnOpenSource)
{
    compiledSource("ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := 1;\nEND_ORGANIZATION_BLOCK\n", "pump");
    bool openedBlock = false;
    std::string listingTitle;
    answerDialogs({[&](QDialog& dialog) {
                       auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                       if (browser.selectNamed("Blocks"))
                           browser.tree().expandItem(browser.tree().currentItem());
                       openedBlock = browser.selectNamed("OB1");
                       dialog.accept();
                   },
                   [&](QDialog& listing) {
                       listingTitle = listing.windowTitle().toStdString();
                       listing.reject();
                   }});
    ASSERT_TRUE(run(command::kFileOpen));
    ASSERT_TRUE(openedBlock);
    EXPECT_EQ(listingTitle, "Listing of OB1");
    std::string start;
    std::string offered;
    answerDialogs({readStartOfNew(start, offered)});
    ASSERT_TRUE(run(command::kFileNew));
    EXPECT_EQ(start, "pump");
    EXPECT_EQ(offered, "pump1");
}

TEST_F(Saving, KeepsEveryByteAlsoAfterAnEditElsewhere)
{
    const HObject source = addSource("main", kStoredText);
    CMrvQuelleDoc& document = open(source);
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_EQ(host::readFile(objapi::fileOf(source)), kStoredText);

    CRaVizControl& editor = editorOf(document);
    ASSERT_EQ(editor.SetCaretPos({2, 6}), S_OK);
    test::typeInto(*frame, " x");
    settle();
    EXPECT_TRUE(document.IsModified());
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(host::readFile(objapi::fileOf(source)),
              "FUNCTION FC1 : VOID\r\nBEGIN x\r\n    // Gr\xFC\xDF\x65\xA0gut\r\nEND_FUNCTION\r\n");
}

// A zero byte, put into the file by another program, would end the text: what follows it would be lost by a save.
TEST_F(Saving, AFileWithAZeroByteIsSaidToBeNoTextAndOpensReadOnlyWithEveryByte)
{
    using namespace std::string_literals;
    const std::string stored = "FUNCTION FC1 : VOID\nBEGIN\n    ;\0 and more\nEND_FUNCTION\n"s;
    const HObject source = addSource("main", stored);
    std::string told;
    answerDialogs({readBox(told, "zero_byte_message")});
    CMrvQuelleDoc& document = open(source);
    EXPECT_THAT(told, testing::HasSubstr("holds a zero byte"));
    EXPECT_THAT(told, testing::HasSubstr("read-only"));

    CRaVizControl& editor = editorOf(document);
    EXPECT_TRUE(editor.GetReadOnly());
    EXPECT_EQ(host::fromWide(editor.GetText()), stored);
    EXPECT_EQ(editor.GetLineCount(), 5);
    editor.SetCaretPos({3, 1});
    test::typeInto(*frame, "x");
    settle();
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(run(command::kFileSave));
    EXPECT_FALSE(run(command::kCompile));
    EXPECT_EQ(host::readFile(objapi::fileOf(source)), stored);

    // Saved under another name, every byte goes with it.
    answerDialogs({saveAsNew("copy")});
    ASSERT_TRUE(run(command::kFileSaveAs));
    settle();
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    EXPECT_EQ(host::readFile(theSourceDocuments.front()->GetPath().GetName()), stored);
}

// A named pipe in the place of a source's file would hold the window until another program wrote into it.
TEST_F(Saving, ASourceThatIsNoPlainFileIsRefusedAtOnceByName)
{
    const HObject source = addSource("main", kStoredText);
    const std::string file = objapi::fileOf(source).string();
    fs::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    std::string told;
    answerDialogs({readBox(told, "named_pipe_message")});
    EXPECT_EQ(theApp.OpenObject(source, true), nullptr);
    EXPECT_EQ(told, "The file " + file + " is not read as a source: it is a named pipe, not a file.");
    EXPECT_TRUE(theSourceDocuments.empty());
}

// Opened again from Recent Source, a source whose file was taken away says why it stays shut, as a failure.
TEST_F(Saving, ASourceWhoseFileHasGoneSaysWhyItCannotOpen)
{
    const struct {
        const char* what;
        std::function<void(const fs::path&)> takeAway;
        const char* says;
    } cases[] = {
        {"deleted", [](const fs::path& file) { fs::remove(file); },
         " is missing, so the source cannot be read. Put the file back, or import the source again."},
        {"a folder in its place",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directory(file);
         },
         " is not read as a source: it is a folder, not a file."},
    };
    for (const auto& [what, takeAway, says] : cases) {
        SCOPED_TRACE(what);
        const HObject source = addSource(what[0] == 'd' ? "valve" : "pump", kStoredText);
        const fs::path file = objapi::fileOf(source);
        open(source).OnCloseDocument();
        settle();
        takeAway(file);
        Told told;
        answerDialogs({readAlert(told, "source_file_gone")});
        QMenu* recent = frame->findChild<QMenu*>(QStringLiteral("RecentMenu"));
        ASSERT_NE(recent, nullptr);
        ASSERT_FALSE(recent->actions().empty());
        ASSERT_TRUE(recent->actions().front()->text().contains(QString::fromStdString(file.stem().string())));
        recent->actions().front()->trigger();
        settle();
        EXPECT_EQ(told.text, "The file " + file.string() + says);
        EXPECT_EQ(told.icon, QMessageBox::Critical);
        EXPECT_TRUE(theSourceDocuments.empty());
        EXPECT_TRUE(frame->mdiArea().subWindowList().empty());
    }
}

/// The text that a box shows, as a person reads it, and whether all of it lies within the box.
struct ShownText {
    std::string text;
    bool isWhole = false;
};

ShownText shownTextOf(const QMessageBox& box)
{
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QRect place(label->mapTo(&box, QPoint()), label->size());
        // A wrapped label that is narrower than its longest unbroken piece cuts that piece at its edge.
        const bool isWhole = box.rect().contains(place) && label->minimumSizeHint().width() <= label->width() &&
                             label->height() >= label->heightForWidth(label->width());
        return {QString(label->text()).remove(QChar(0x200B)).toStdString(), isWhole};
    }
    return {};
}

// A path without a space that is wider than the box wraps inside it, at any character, and the box still gives it
// whole when it is copied.
TEST_F(Saving, ABoxShowsAPathWiderThanItselfWhole)
{
    const TestProject far("Projekt_mit_einem_wirklich_sehr_sehr_langen_Namen_der_nicht_aufhoeren_will_und_immer_"
                          "weiter_geht_bis_zum_Ende_der_Zeile_und_noch_weiter_X");
    const HObject source = far.addSource("abcdefghijklmnopqrstuvwx", kStoredText);
    far.save();
    const std::string file = objapi::fileOf(source).string();
    CMrvQuelleDoc& document = open(source);
    editorOf(document).SetCaretPos({0, 0});
    test::typeInto(*frame, "// x\n");
    settle();
    fs::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);

    std::string given;
    ShownText shown;
    answerDialogs({[&](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        given = box.text().toStdString();
        shown = shownTextOf(box);
        shoot(box, "long_path_box");
        dialog.done(QMessageBox::Ok);
    }});
    run(command::kFileSave);
    settle();
    fs::remove(file);

    EXPECT_EQ(given, "The file " + file + " was not saved: it is a named pipe, not a file.");
    EXPECT_EQ(shown.text, given);
    EXPECT_TRUE(shown.isWhole) << "the path runs out of the box";
    EXPECT_TRUE(document.IsModified());
}

TEST_F(Saving, NewColoursNeitherModifyNorStampTheSource)
{
    CMrvQuelleDoc& document = openSource(kStoredText);
    const SYSTEMTIME changed = document.file().GetChangeTime();
    theSettings.colours[category::Keywords] = rgb(200, 0, 0);
    theSettings.editor.syntaxColoring = false;
    frame->broadcastParametersChanged();
    settle();
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(editorOf(document).GetModified());
    EXPECT_EQ(std::memcmp(&changed, &document.file().GetChangeTime(), sizeof(changed)), 0);
}

/// The names in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// The store refuses a name that would lead out of the project, or is only dots and so would name a hidden file, in its
// own words, which in a box begin a sentence.
TEST_F(Saving, ASaveAsNameThatLeavesTheProjectOrHidesItsFileIsRefusedAsAnError)
{
    const HObject source = addSource("main", "old");
    CMrvQuelleDoc& document = openChanged(source);
    const struct {
        const char* name;
        const char* said;
    } refusals[] = {{"../../evil", "The name of a source must not be empty or hold a slash, a backslash or a control "
                                   "character; choose a name without them"},
                    {"..", "The name of a source must not consist only of dots"},
                    {".", "The name of a source must not consist only of dots"}};
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        Told told;
        answerDialogs({nameRefusedInSaveAs(refusal.name, told), readAlert(told, "refused-name")});
        run(command::kFileSaveAs);
        settle();
        EXPECT_THAT(told.text, testing::StartsWith(refusal.said));
        EXPECT_EQ(told.icon, QMessageBox::Critical);
        EXPECT_TRUE(document.IsModified());
        EXPECT_EQ(host::readFile(objapi::fileOf(source)), "old");
    }
    for (const fs::path& outside : {project.folder().parent_path(), project.folder().parent_path().parent_path()})
        EXPECT_FALSE(fs::exists(outside / "evil.mrv")) << outside;
    EXPECT_THAT(namesIn(project.folder() / "sources"), testing::ElementsAre("main.mrv"));
}

// The window's own project has gone; another project is a sound target, and the text goes there.
/// Chooses the sources of the named project in the browser and names the new source there.
void nameInSourcesOf(ProjectBrowser& browser, const QString& projectName, const std::string& name)
{
    QTreeWidgetItem* sources = nullptr;
    for (QTreeWidgetItemIterator at(&browser.tree()); *at && !sources; ++at) {
        if ((*at)->text(0) == "Sources" && (*at)->parent() && (*at)->parent()->parent() &&
            (*at)->parent()->parent()->text(0) == projectName)
            sources = *at;
    }
    ASSERT_TRUE(sources);
    browser.tree().setCurrentItem(sources);
    browser.nameField().setText(QString::fromStdString(name));
}

TEST_F(Saving, SaveAsIntoAnotherProjectGoesThroughWhenTheWindowsOwnProjectHasGone)
{
    const TestProject tank("Tank");
    tank.save();
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "main");
    editorOf(document).SetCaretPos({2, 6});
    test::typeInto(*frame, " ;");
    settle();
    const fs::path moved = project.folder().string() + "_moved";
    fs::rename(project.folder(), moved);
    const auto back = qScopeGuard([&] { fs::rename(moved, project.folder()); });
    std::vector<std::string> boxes;
    answerDialogs({[](QDialog& dialog) {
                       auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                       nameInSourcesOf(browser, "Tank", "Foerderband");
                       shoot(dialog, "save_as_other_project");
                       browser.accept();
                   },
                   [&](QDialog& box) {
                       boxes.push_back(dynamic_cast<QMessageBox&>(box).text().toStdString());
                       box.accept();
                   }});
    run(command::kFileSaveAs);
    settle();
    EXPECT_THAT(boxes, testing::IsEmpty());
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    const CMrvQuelleDoc& copy = *theSourceDocuments.front();
    EXPECT_EQ(copy.GetObjectName(), "Foerderband");
    EXPECT_FALSE(copy.IsModified());
    EXPECT_EQ(host::readFile(tank.folder() / "sources" / "Foerderband.mrv"),
              "FUNCTION FC1 : VOID\nBEGIN ;\nEND_FUNCTION\n");
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    EXPECT_TRUE(objapi::findNamed(objapi::type::kSource, fresh.enter(tank.sources), "Foerderband"));
}

// After the project's folder was moved, Save As onto the window's source in the folder's new place, added as a project,
// writes it: the window's own hold on that file, which moved with the folder, is no other program's. The window that
// takes over holds the file and saves it again without a box.
TEST_F(Saving, SaveAsOntoTheWindowsOwnSourceInItsMovedFolderWritesIt)
{
    openTyped(addSource("main", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n"), {2, 6}, " ;");
    const fs::path moved = project.folder().string() + " moved";
    fs::rename(project.folder(), moved);
    const auto back = qScopeGuard([&] { fs::rename(moved, project.folder()); });
    std::vector<std::string> boxes;
    std::string asked;
    answerDialogs({[&](QDialog& dialog) {
                       auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                       addProjectIn(dialog, moved);
                       QTreeWidgetItem* sources = nullptr;
                       for (QTreeWidgetItemIterator at(browser.tree().currentItem()); *at && !sources; ++at)
                           if ((*at)->text(0) == "Sources")
                               sources = *at;
                       ASSERT_TRUE(sources);
                       browser.tree().setCurrentItem(sources);
                       browser.nameField().setText("main");
                       QTimer::singleShot(0, [&asked] {
                           auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                           ASSERT_TRUE(question);
                           asked = question->text().toStdString();
                           question->button(QMessageBox::Yes)->click();
                       });
                       browser.accept();
                   },
                   [&](QDialog& box) {
                       boxes.push_back(dynamic_cast<QMessageBox&>(box).text().toStdString());
                       shoot(*box.parentWidget()->window(), "save_as_into_moved_folder");
                       box.accept();
                   }});
    run(command::kFileSaveAs);
    settle();
    EXPECT_EQ(asked, "main exists already. Replace it?");
    EXPECT_THAT(boxes, testing::IsEmpty());
    EXPECT_EQ(host::readFile(moved / "sources" / "main.mrv"), "FUNCTION FC1 : VOID\nBEGIN ;\nEND_FUNCTION\n");
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    CMrvQuelleDoc& copy = *theSourceDocuments.front();
    EXPECT_FALSE(copy.IsModified());
    EXPECT_FALSE(copy.file().isHeldByAnother());

    editorOf(copy).SetCaretPos({2, 6});
    test::typeInto(*frame, " ;");
    settle();
    answerDialogs({[&](QDialog& box) {
        boxes.push_back(dynamic_cast<QMessageBox&>(box).text().toStdString());
        box.accept();
    }});
    run(command::kFileSave);
    settle();
    EXPECT_THAT(boxes, testing::IsEmpty());
    EXPECT_EQ(host::readFile(moved / "sources" / "main.mrv"), "FUNCTION FC1 : VOID\nBEGIN ; ;\nEND_FUNCTION\n");
}

TEST_F(Saving, AFailedSaveOrACancelledSaveAsKeepsTheTextAndClosingAsks)
{
    const HObject source = addSource("main", "old");
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = openChanged(source);
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    // The file has become read-only, so the save offers another place; that is cancelled.
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_THAT(dialogTitles, testing::ElementsAre("Save As"));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(host::readFile(file), "old");

    // Saved as itself, it fails with an error that says why.
    Told told;
    answerDialogs({saveAsItself("main"), readAlert(told, "read_only_not_saved")});
    ASSERT_TRUE(run(command::kFileSaveAs));
    EXPECT_THAT(dialogTitles, testing::ElementsAre("Save As", "Save As", "MRV")) << "no question about itself";
    EXPECT_THAT(told.text, testing::MatchesRegex("The file .*main.mrv was not saved: Permission denied. The window "
                                                 "keeps its text: save it under another name with File > Save As, or "
                                                 "let the file be written and save again."));
    EXPECT_EQ(told.icon, QMessageBox::Critical);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(host::readFile(file), "old");

    auto* window = dynamic_cast<CMrvMdiWnd*>(frame->mdiArea().currentSubWindow());
    answerDialogs({press(QMessageBox::Cancel)});
    window->close();
    settle();
    EXPECT_EQ(theSourceDocuments.size(), 1u);
    EXPECT_EQ(dialogTitles.size(), 4u);

    answerDialogs({press(QMessageBox::No)});
    ASSERT_TRUE(run(command::kFileClose));
    EXPECT_TRUE(theSourceDocuments.empty());
    EXPECT_EQ(host::readFile(file), "old");
}

// Another program has written the file since the window read it: a save asks before it overwrites that.
TEST_F(Saving, AFileChangedOnDiskIsOverwrittenOrReloadedOnlyAsTheUserAnswers)
{
    const HObject source = addSource("umlaut", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = open(source);
    CRaVizControl& editor = editorOf(document);
    const auto appendOnDisk = [&](std::string_view line) {
        host::replaceFile(file, host::readFile(file).value_or("") + std::string(line));
    };
    const auto typeAtStart = [&](const char* text) {
        editor.SetCaretPos({1, 1});
        test::typeInto(*frame, text);
        settle();
    };
    std::vector<std::string> questions;
    const auto answer = [&questions](const char* button) {
        return [&questions, button](QDialog& dialog) {
            auto& box = dynamic_cast<QMessageBox&>(dialog);
            questions.push_back(box.text().toStdString());
            shoot(*dialog.parentWidget()->window(), "changed_on_disk_question");
            for (QAbstractButton* shown : box.buttons()) {
                if (shown->text().remove('&') == button)
                    return shown->click();
            }
            FAIL() << "no button " << button;
        };
    };

    appendOnDisk("// external line\n");
    typeAtStart("mine ");
    answerDialogs({answer("Cancel")});
    ASSERT_TRUE(run(command::kFileSave));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_THAT(questions[0], testing::HasSubstr("umlaut has been changed on disk by another program"));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(host::readFile(file), "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n// external line\n");

    // Reload takes the file's text, and the window's edit is gone as the user chose.
    answerDialogs({answer("Reload")});
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(host::fromWide(editor.GetText()), "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n// external line\n");
    EXPECT_EQ(host::readFile(file), "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n// external line\n");

    // The text read again is what the file holds: the next save asks nothing.
    typeAtStart("mine ");
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(host::readFile(file), "mine FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n// external line\n");

    // Save overwrites, once asked; closing with Yes to the save asks the same.
    appendOnDisk("// second external line\n");
    typeAtStart("again ");
    answerDialogs({answer("Save")});
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_EQ(questions.size(), 3u);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(host::readFile(file), "again mine FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n// external line\n");
    appendOnDisk("// third external line\n");
    typeAtStart("x");
    answerDialogs({press(QMessageBox::Yes), answer("Cancel")});
    ASSERT_TRUE(run(command::kFileClose));
    EXPECT_EQ(questions.size(), 4u);
    EXPECT_EQ(theSourceDocuments.size(), 1u) << "cancelled, the window stays";
    EXPECT_THAT(*host::readFile(file), testing::EndsWith("// third external line\n"));
}

// A file that another program removed comes back only when the user says so; No keeps the text in the window, unsaved.
TEST_F(Saving, AFileRemovedFromDiskIsWrittenAgainOnlyAsTheUserAnswers)
{
    const HObject source = addSource("pump", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = openTyped(source, {2, 6}, " x := 1;");
    ASSERT_TRUE(fs::remove(file));
    const std::string typed = "FUNCTION FC1 : VOID\nBEGIN x := 1;\nEND_FUNCTION\n";

    for (const QMessageBox::StandardButton button : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(button == QMessageBox::Yes ? "Yes" : "No");
        Told told;
        answerDialogs({readAlert(told, "removed_from_disk_question", button)});
        ASSERT_TRUE(run(command::kFileSave));
        EXPECT_EQ(told.text, "pump has been removed or renamed on the disk by another program since it was read. Write "
                             "the text of this window to the disk again?");
        EXPECT_EQ(told.icon, QMessageBox::Warning);
        EXPECT_EQ(document.IsModified(), button == QMessageBox::No);
        EXPECT_EQ(host::readFile(file), button == QMessageBox::No ? std::nullopt : std::optional(typed));
        EXPECT_EQ(host::fromWide(editorOf(document).GetText()), typed);
    }
    // Written again, the file is the window's: the next save asks nothing.
    test::typeInto(*frame, "x");
    settle();
    dialogTitles.clear();
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_TRUE(dialogTitles.empty());
    EXPECT_FALSE(document.IsModified());
}

// Unedited, a window whose file another program removed holds the only copy of its text: its close asks as the save
// does. Cancel keeps the window, Yes writes the file again before it closes, No lets the text go.
TEST_F(Saving, ClosingAnUneditedWindowWhoseFileWasRemovedAsksFirst)
{
    const std::string text = "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n";
    const struct {
        const char* name;
        QMessageBox::StandardButton answer;
        bool staysOpen;
        bool isWritten;
    } cases[] = {{"kept", QMessageBox::Cancel, true, false},
                 {"dropped", QMessageBox::No, false, false},
                 {"written", QMessageBox::Yes, false, true}};
    for (const auto& [name, answer, staysOpen, isWritten] : cases) {
        SCOPED_TRACE(name);
        const HObject source = addSource(name, text);
        const fs::path file = objapi::fileOf(source);
        CMrvQuelleDoc& document = open(source);
        ASSERT_TRUE(fs::remove(file));
        Told told;
        answerDialogs({readAlert(told, "close_removed_question", answer)});
        ASSERT_TRUE(run(command::kFileClose));
        EXPECT_EQ(told.text, std::string(name) + " has been removed or renamed on the disk by another program since it "
                                                 "was read. Write the text of this window to the disk again?");
        EXPECT_EQ(told.icon, QMessageBox::Warning);
        EXPECT_EQ(std::ranges::count(theSourceDocuments, &document), staysOpen ? 1 : 0);
        EXPECT_EQ(host::readFile(file), isWritten ? std::optional(text) : std::nullopt);
    }
}

// With the whole project folder gone, the window holds the only copy of its text, edited or not: its close says so
// and offers Save As into another project. Cancel keeps the window, No lets the text go, Yes saves it into Tank.
TEST_F(Saving, ClosingAWindowWhoseProjectFolderIsGoneOffersSaveAsIntoAnotherProject)
{
    const TestProject tank("Tank");
    tank.save();
    const std::string text = "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n";
    const struct {
        const char* name;
        bool edited;
        QMessageBox::StandardButton answer;
        bool staysOpen;
    } cases[] = {{"kept", false, QMessageBox::Cancel, true},
                 {"dropped", false, QMessageBox::No, false},
                 {"savedAs", false, QMessageBox::Yes, false},
                 {"editedKept", true, QMessageBox::Cancel, true},
                 {"editedSavedAs", true, QMessageBox::Yes, false}};
    for (const auto& [name, edited, answer, staysOpen] : cases) {
        SCOPED_TRACE(name);
        const HObject source = addSource(name, text);
        CMrvQuelleDoc& document = edited ? openTyped(source, {1, 1}, " ") : open(source);
        const fs::path away = project.folder().string() + ".away";
        fs::rename(project.folder(), away);
        const auto back = qScopeGuard([&] { fs::rename(away, project.folder()); });
        Told told;
        answerDialogs({readAlert(told, "close_without_its_project", answer), [&](QDialog& dialog) {
                           auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                           nameInSourcesOf(browser, "Tank", name);
                           browser.accept();
                       }});
        ASSERT_TRUE(run(command::kFileClose));
        settle();
        EXPECT_EQ(told.text, "The folder " + project.folder().string() + " of " + name +
                                 " is missing, as when another program has moved or removed the project: the text of "
                                 "this window is the only copy left, and it is lost when the window closes. Save it "
                                 "with Save As into another project first?");
        EXPECT_EQ(told.icon, QMessageBox::Warning);
        EXPECT_EQ(std::ranges::count(theSourceDocuments, &document), staysOpen ? 1 : 0);
        // Nor does Tank's source, which took the text, keep the window open: the close was asked for.
        EXPECT_EQ(std::ranges::count_if(theSourceDocuments,
                                        [&](const CMrvQuelleDoc* open) { return open->GetObjectName() == name; }),
                  staysOpen ? 1 : 0);
        EXPECT_EQ(host::readFile(tank.folder() / "sources" / (std::string(name) + ".mrv")),
                  answer == QMessageBox::Yes ? std::optional((edited ? " " : "") + text) : std::nullopt);
    }
}

// A reload starts the window afresh from the file: Undo has nothing of the text before it to give back, so it is
// greyed rather than enabled and doing nothing.
TEST_F(Saving, AfterAReloadUndoIsGreyedAndTheTextIsTheFiles)
{
    const HObject source = addSource("umlaut", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = open(source);
    CRaVizControl& editor = editorOf(document);
    const QAction& undo = *frame->action(command::kUndo);
    const std::string onDisk = "// external line\n" + host::readFile(file).value_or("");
    host::replaceFile(file, onDisk);
    editor.SetCaretPos({1, 1});
    test::typeInto(*frame, "mine ");
    settle();
    ASSERT_TRUE(undo.isEnabled());

    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("Reload")->click(); }});
    ASSERT_TRUE(run(command::kFileSave));
    settle();
    ASSERT_EQ(host::fromWide(editor.GetText()), onDisk);
    EXPECT_FALSE(undo.isEnabled()) << "nothing to undo after a reload";
    shoot(*frame, "undo_after_reload");
    run(command::kUndo);
    settle();
    EXPECT_EQ(host::fromWide(editor.GetText()), onDisk);
    EXPECT_FALSE(document.IsModified());
}

// A save ends the run of typing that one Undo takes back: Undo returns to the saved text, and the window equals its
// file again. Before, one Undo took what was typed before the save with what followed it.
TEST_F(Saving, TheFirstUndoAfterASaveGivesBackTheSavedText)
{
    const std::string original = "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n";
    const HObject source = addSource("conveyor", original);
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = open(source);
    CRaVizControl& editor = editorOf(document);
    QApplication::setActiveWindow(frame.get());
    editor.setFocus();
    editor.SetCaretPos({4, 1});
    test::typeInto(*frame, "// aaa");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    settle();
    const std::string saved = original + "// aaa";
    ASSERT_EQ(host::readFile(file), saved);
    test::typeInto(*frame, "bbb");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    shoot(*frame, "undo_after_a_save");
    EXPECT_EQ(host::fromWide(editor.GetText()), saved);
    EXPECT_FALSE(document.IsModified());
    const QLabel* modified = static_cast<CMRVStatusBar*>(frame->statusBar())->pane(command::kModifiedPane);
    EXPECT_TRUE(modified->text().isEmpty()) << modified->text().toStdString();
    // The next Undo goes on to the text before the save, and Redo comes back over both.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(host::fromWide(editor.GetText()), original);
    ASSERT_TRUE(run(command::kRedo));
    ASSERT_TRUE(run(command::kRedo));
    EXPECT_EQ(host::fromWide(editor.GetText()), saved + "bbb");
}

// A source whose file is a link to the file of a source open here is held by that window, not by another program:
// the message names the window and the link.
TEST_F(Saving, ASourceWhoseFileIsALinkToAnOpenSourceNamesThatWindow)
{
    const HObject motor = addSource("motor", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const HObject counter = addSource("counter", "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path motorFile = objapi::fileOf(motor);
    const fs::path counterFile = objapi::fileOf(counter);
    const CMrvQuelleDoc& holder = open(motor);
    fs::remove(counterFile);
    fs::create_symlink(motorFile, counterFile);
    std::string told;
    answerDialogs({readBox(told, "link_to_open_source_message")});
    CMrvQuelleDoc& document = open(counter);
    settle();
    EXPECT_EQ(told, "The file " + counterFile.string() + " of counter is a link to " + motorFile.string() +
                        ", which the window " + holder.GetTitle() +
                        " of this workbench holds open for writing. counter opens read-only here; to edit it, close "
                        "that window, then close this one and open it again.");
    EXPECT_TRUE(editorOf(document).GetReadOnly());
}

// Another workbench, in any home, holds the file for writing while it has it open: here it opens read-only, and a
// save cannot go over what the other saves.
TEST_F(Saving, ASourceHeldForWritingByAnotherWorkbenchOpensReadOnlyWithItsMessage)
{
    const HObject source = addSource("umlaut", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    host::FileDescriptor otherWorkbench = host::lockFile(file, host::LockWait::FailIfHeld);
    ASSERT_TRUE(otherWorkbench);
    std::string told;
    answerDialogs({readBox(told, "held_by_another_message")});
    CMrvQuelleDoc& document = open(source);
    settle();
    EXPECT_THAT(told, testing::HasSubstr("umlaut is open for writing in another program, such as another workbench. "
                                         "It opens read-only here; to edit it, close it there, then close this "
                                         "window and open it again."));
    CRaVizControl& editor = editorOf(document);
    EXPECT_TRUE(editor.GetReadOnly());
    editor.SetCaretPos({1, 1});
    test::typeInto(*frame, "x");
    settle();
    EXPECT_FALSE(document.IsModified());
    // The key says why, and the way on, as the box did that may have come long before.
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "The source is open for writing in another program, such as another workbench, so it is read-only here: "
              "to edit it, close it there, then close this window and open it again.");

    // The other saves and closes; this window still may not write the file, and takes no lock of it.
    ASSERT_EQ(host::replaceFile(file, "// the other's edit\n"), std::error_code());
    otherWorkbench = {};
    dialogTitles.clear();
    answerDialogs({[](QDialog& dialog) { dialog.reject(); }});
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_EQ(dialogTitles.size(), 1u) << "the save asks for another place";
    EXPECT_EQ(host::readFile(file), "// the other's edit\n");
    EXPECT_TRUE(editor.GetReadOnly());
    EXPECT_TRUE(host::lockFile(file, host::LockWait::FailIfHeld));

    // Done as the message says, the source opens for editing, with the other's text.
    ASSERT_TRUE(run(command::kFileClose));
    settle();
    dialogTitles.clear();
    CMrvQuelleDoc& again = open(source);
    settle();
    EXPECT_TRUE(dialogTitles.empty()) << "no message when nobody holds the file";
    CRaVizControl& editable = editorOf(again);
    EXPECT_FALSE(editable.GetReadOnly());
    EXPECT_EQ(host::fromWide(editable.GetText()), "// the other's edit\n");
    editable.SetCaretPos({0, 0});
    test::typeInto(*frame, "x");
    settle();
    EXPECT_TRUE(again.IsModified());
    EXPECT_FALSE(host::lockFile(file, host::LockWait::FailIfHeld)) << "this window holds the file now";
}

// Another program puts a new file in the place of the one that the window holds, as an editor's save does, with a new
// text or the same: the window holds the new file as it held the old, so another workbench opens it read-only, and the
// window's own save goes on.
TEST_F(Saving, AWindowHoldsTheNewFileThatAnotherProgramPutInTheOldOnesPlace)
{
    for (const bool sameText : {false, true}) {
        SCOPED_TRACE(sameText ? "same text" : "new text");
        const std::string first = "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n";
        const HObject source = addSource(sameText ? "same" : "other", first);
        const fs::path file = objapi::fileOf(source);
        CMrvQuelleDoc& document = open(source);
        const CMrvQuelleDoc& beside =
            openSource("FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n", sameText ? "beside2" : "beside");
        settle();
        ASSERT_FALSE(host::lockFile(file, host::LockWait::FailIfHeld));
        const std::string second = sameText ? first : "// another program's line\n" + first;
        const fs::path written = file.string() + ".new";
        ASSERT_FALSE(host::replaceFile(written, second));
        fs::rename(written, file);

        viewOf(document).frame()->activateFrame();
        settle();
        EXPECT_EQ(host::fromWide(editorOf(document).GetText()), second);
        EXPECT_FALSE(host::lockFile(file, host::LockWait::FailIfHeld)) << "this window holds the new file";
        editorOf(document).SetCaretPos({1, 1});
        test::typeInto(*frame, "// mine\n");
        settle();
        ASSERT_TRUE(run(command::kFileSave));
        EXPECT_EQ(host::readFile(file), "// mine\n" + second);
        EXPECT_FALSE(document.IsModified());
        viewOf(beside).frame()->activateFrame();
        ASSERT_TRUE(run(command::kFileClose));
        viewOf(document).frame()->activateFrame();
        ASSERT_TRUE(run(command::kFileClose));
        settle();
    }
}

// Another workbench holds the file, saves a new text and compiles it. The read-only window here follows the file when
// it is activated, and its compile stores the blocks of what the file holds, never of the text it read first: the
// project's block would no longer be its source's.
TEST_F(Saving, AReadOnlyWindowFollowsTheFileThatAnotherWorkbenchSavesAndCompilesWhatItHolds)
{
    const auto textWith = [](int factor) {
        return fmt::format("FUNCTION_BLOCK FB10\nVAR_INPUT a : INT; END_VAR\nVAR count : INT; END_VAR\nBEGIN\n"
                           "    count := count + {} * a;\nEND_FUNCTION_BLOCK\n",
                           factor);
    };
    const auto storedFactor = [this] {
        const ProgramResult shown = runProgram({"tarvo", "show", project.folder().string(), "FB10"});
        return shown.out.find("L 2\n") != std::string::npos   ? 2
               : shown.out.find("L 3\n") != std::string::npos ? 3
               : shown.out.find("L 4\n") != std::string::npos ? 4
                                                              : 0;
    };
    const HObject source = addSource("fb10", textWith(2));
    const fs::path file = objapi::fileOf(source);
    host::FileDescriptor otherWorkbench = host::lockFile(file, host::LockWait::FailIfHeld);
    ASSERT_TRUE(otherWorkbench);
    answerDialogs({press(QMessageBox::Ok)});
    CMrvQuelleDoc& document = open(source);
    const CMrvQuelleDoc& beside = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "beside");
    settle();
    // As the other workbench saves: the file gets the time of the edit, and the project its stamp, which is later.
    const auto savedByTheOther = [&](int factor) {
        ASSERT_EQ(host::replaceFile(file, textWith(factor)), std::error_code());
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(2));
        const objapi::ScopedSet other;
        const host::TimeStamp now = host::makeTimeStamp();
        ASSERT_EQ(AUTSetTimestampAttribute(other.enter(source), objapi::attribute::kChangedStamp, &now), objapi::kOk);
        ASSERT_TRUE(other.save());
    };
    constexpr std::string_view kSaid =
        "fb10 had been changed on disk by another program: the window now shows the text of the file.";

    ASSERT_NO_FATAL_FAILURE(savedByTheOther(3));
    const auto stampOfTheOther = objapi::stampAttribute(source, objapi::attribute::kChangedStamp);
    viewOf(document).frame()->activateFrame();
    settle();
    EXPECT_EQ(host::fromWide(editorOf(document).GetText()), textWith(3));
    EXPECT_EQ(lastOutputLine(), kSaid);
    EXPECT_TRUE(editorOf(document).GetReadOnly());
    EXPECT_EQ(objapi::stampAttribute(source, objapi::attribute::kChangedStamp), stampOfTheOther)
        << "the other's blocks stay those of the text";
    shoot(*frame, "read_only_followed_its_file");

    // Saved again while this window stays in front: its compile takes the file's text first.
    ASSERT_NO_FATAL_FAILURE(savedByTheOther(4));
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(document.messages().outcome().errors, 0);
    EXPECT_EQ(host::fromWide(editorOf(document).GetText()), textWith(4));
    EXPECT_EQ(storedFactor(), 4);
    const CToolError& list = frame->outputBar().messageList();
    std::vector<std::string> lines;
    for (int row = 0; row < list.count(); ++row)
        lines.push_back(list.item(row)->text().toStdString());
    EXPECT_THAT(lines, testing::Contains(std::string(kSaid)));
    EXPECT_EQ(host::readFile(file), textWith(4));
    (void)beside;
}

// The note that the window took the file's text stands where that happened: before the messages of the compile of
// that text, under its source's header in a make.
TEST_F(Saving, TheNoteOfAReloadStandsBeforeTheMessagesOfItsCompile)
{
    const HObject source = addSource("fb10", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    open(source);
    const std::string note =
        "fb10 had been changed on disk by another program: the window now shows the text of the file.";

    ASSERT_EQ(host::replaceFile(file, "FUNCTION FC2 : VOID\nBEGIN\n    MW0 := speed;\nEND_FUNCTION\n"),
              std::error_code());
    ASSERT_TRUE(run(command::kCompile));
    std::vector<std::string> shown = outputLines();
    ASSERT_GE(shown.size(), 4U);
    EXPECT_THAT(shown[0], testing::HasSubstr("Sources\\fb10"));
    EXPECT_EQ(shown[1], note);
    EXPECT_EQ(shown[2], "Block FC2");
    EXPECT_THAT(shown.back(), testing::HasSubstr("error(s)"));
    shoot(*frame, "reload_note_before_the_compile");

    const HObject makeFile = addMakeFile("fb10\n");
    ASSERT_EQ(host::replaceFile(file, "FUNCTION FC3 : VOID\nBEGIN\n    MW0 := rate;\nEND_FUNCTION\n"),
              std::error_code());
    open(makeFile);
    ASSERT_TRUE(run(command::kCompile));
    shown = outputLines();
    const auto header = std::ranges::find(shown, "MRV source: fb10");
    ASSERT_NE(header, shown.end());
    ASSERT_GT(std::distance(header, shown.end()), 2);
    EXPECT_EQ(header[1], note);
    EXPECT_EQ(header[2], "Block FC3");
    shoot(*frame, "reload_note_under_its_source_in_a_make");
}

// Bytes that another program put into the file, and that are no source text, never stand in the window: unedited,
// it keeps its text at the front, where this is told once, and at its compile, which compiles nothing; edited, a
// reload is refused.
TEST_F(Saving, AFileThatAnotherProgramFilledWithNoSourceTextIsNeverTakenIntoTheWindow)
{
    constexpr std::string_view kText = "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := speed;\nEND_FUNCTION\n";
    const std::string binary("\x7f"
                             "ELF\x02\x01\x00\x00garbage\x00\xff\n",
                             18);
    const HObject source = addSource("long", kText);
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = open(source);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_GT(document.messages().outcome().errors, 0);
    const CMrvQuelleDoc& beside = openSource("FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n", "beside");
    settle();
    ASSERT_EQ(host::replaceFile(file, binary), std::error_code());
    const std::string kept = "long has been changed on disk by another program, but its file now holds a zero byte, "
                             "so it is not a source text: the window keeps its text.";
    for (int time = 0; time < 2; ++time) {
        viewOf(beside).frame()->activateFrame();
        settle();
        viewOf(document).frame()->activateFrame();
        settle();
    }
    EXPECT_EQ(host::fromWide(editorOf(document).GetText()), kText);
    EXPECT_EQ(std::ranges::count(outputLines(), kept), 1) << "told once, not at every activation";
    EXPECT_FALSE(editorOf(document).GetReadOnly());
    shoot(*frame, "no_source_text_kept_at_the_front");

    Told told = compileReadingItsBox("no_source_text_not_compiled");
    EXPECT_EQ(told.text, "The file " + file.string() +
                             " now holds a zero byte, so it is not a source text: the window keeps its text, and "
                             "it is not compiled.");
    EXPECT_EQ(host::fromWide(editorOf(document).GetText()), kText);
    EXPECT_THAT(outputLines(), testing::Contains(testing::HasSubstr("Line 3, column ")))
        << "the messages still lead into that text";
    EXPECT_EQ(outputLines().back(), "long was not compiled.") << "they are not this compile's";
    EXPECT_EQ(host::readFile(file), binary) << "nothing was written over the file";

    // With edits, Reload is the user's answer; the bytes still do not replace the text.
    editorOf(document).SetCaretPos({3, 1});
    test::typeInto(*frame, "MW2 := 1; ");
    settle();
    answerDialogs({[](QDialog& dialog) {
                       if (auto* reload = dialog.findChild<QPushButton*>("Reload"))
                           return reload->click();
                       dialog.reject();
                   },
                   readAlert(told, "no_source_text_not_reloaded")});
    run(command::kCompile);
    settle();
    EXPECT_EQ(told.text, "The file " + file.string() +
                             " now holds a zero byte, so it is not a source text: the window keeps its text.");
    EXPECT_THAT(host::fromWide(editorOf(document).GetText()), testing::HasSubstr("MW2 := 1; "));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(host::readFile(file), binary);
}

// A file emptied by a slip in a shell would take the window's text, perhaps its last copy, with it: the unedited
// window keeps the text as an edit of its own, at the front and at its compile, whose question takes the empty file
// only when Reload answers it; a compile of a text without a block says that nothing was compiled.
TEST_F(Saving, AFileThatAnotherProgramEmptiedDoesNotTakeTheWindowsTextWithoutAQuestion)
{
    constexpr std::string_view kText = "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 1;\nEND_FUNCTION\n";
    const HObject source = addSource("count", kText);
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = open(source);
    const CMrvQuelleDoc& beside = openSource("FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n", "beside");
    settle();
    const auto toTheFront = [&] { bringToTheFront(document, beside); };
    const std::string kept = "count: another program has emptied its file, so the window keeps its text, perhaps the "
                             "only copy left, as an edit of its own: File > Save writes it to the file again; to take "
                             "the empty file, answer Reload at the question of the save.";

    ASSERT_EQ(host::replaceFile(file, ""), std::error_code());
    toTheFront();
    toTheFront();
    EXPECT_EQ(host::fromWide(editorOf(document).GetText()), kText);
    EXPECT_EQ(std::ranges::count(outputLines(), kept), 1) << "told once, not at every activation";
    EXPECT_TRUE(document.IsModified());
    shoot(*frame, "emptied_file_text_kept");

    // Save writes the text again, after the question about the file changed on disk.
    Told told;
    answerDialogs({readAlert(told, "emptied_file_save_question", QMessageBox::Save)});
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_THAT(told.text, testing::HasSubstr("count has been changed on disk by another program"));
    EXPECT_EQ(host::readFile(file), kText);
    EXPECT_FALSE(document.IsModified());

    // Emptied again while the window is in front: its compile asks, and Reload takes the empty file.
    ASSERT_EQ(host::replaceFile(file, "\n  \n"), std::error_code());
    answerDialogs({[](QDialog& dialog) {
        if (auto* reload = dialog.findChild<QPushButton*>("Reload"))
            return reload->click();
        dialog.reject();
    }});
    run(command::kCompile);
    settle();
    EXPECT_EQ(host::fromWide(editorOf(document).GetText()), "\n  \n");
    const std::string nothing = "count holds no block, so nothing was compiled: write a block into it (such as "
                                "FUNCTION_BLOCK or ORGANIZATION_BLOCK) and compile again.";
    ASSERT_FALSE(outputLines().empty());
    EXPECT_EQ(outputLines().back(), nothing);
    EXPECT_EQ(statusText(), nothing);
    shoot(*frame, "emptied_file_nothing_compiled");
}

// A source that a make compiled last shows the make's list when it comes to the front; what the window did with its
// file then stands at the end of that list and on the status bar, below the make's messages, which stay.
TEST_F(Saving, AtTheFrontOfASourceThatAMakeCompiledTheNotesOfItsFileStandInTheMakesList)
{
    constexpr std::string_view kText = "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := speed;\nEND_FUNCTION\n";
    const HObject source = addSource("types", kText);
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = open(source);
    CMrvQuelleDoc& make = open(addMakeFile("types\n"));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().shownMakeDocument(), &make);
    const std::vector<std::string> ofTheMake = outputLines();
    ASSERT_THAT(ofTheMake, testing::Contains("MRV source: types"));
    const auto toTheFront = [&] { bringToTheFront(document, make); };
    const auto status = [this] { return statusText(); };

    const std::string taken =
        "types had been changed on disk by another program: the window now shows the text of the file.";
    ASSERT_EQ(host::replaceFile(file, std::string(kText) + "// count\n"), std::error_code());
    toTheFront();
    EXPECT_EQ(host::fromWide(editorOf(document).GetText()), std::string(kText) + "// count\n");
    std::vector<std::string> shown = outputLines();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), taken);
    EXPECT_THAT(shown, testing::Contains("MRV source: types")) << "the make's list stays";
    EXPECT_EQ(status(), taken);
    shoot(*frame, "reload_note_in_the_makes_list");

    const std::string binary("\x7f"
                             "ELF\x02\x01\x00\x00garbage\x00\xff\n",
                             18);
    const std::string kept = "types has been changed on disk by another program, but its file now holds a zero byte, "
                             "so it is not a source text: the window keeps its text.";
    ASSERT_EQ(host::replaceFile(file, binary), std::error_code());
    toTheFront();
    toTheFront();
    EXPECT_EQ(host::fromWide(editorOf(document).GetText()), std::string(kText) + "// count\n");
    shown = outputLines();
    EXPECT_EQ(shown.back(), kept);
    EXPECT_EQ(std::ranges::count(shown, kept), 1) << "told once, not at every activation";
    EXPECT_THAT(shown, testing::Contains("MRV source: types"));
    EXPECT_EQ(status(), kept);
    shoot(*frame, "zero_byte_note_in_the_makes_list");
}

// A window that takes its file's text from another program keeps the person's place: the caret's line and the lines
// in view, or the last line where the text is shorter now.
TEST_F(Saving, AWindowThatTakesItsFilesTextKeepsThePlaceOfTheCaret)
{
    std::string text = "FUNCTION FC1 : VOID\nBEGIN\n";
    for (int i = 0; i < 300; ++i)
        text += "    MW0 := MW2;\n";
    text += "END_FUNCTION\n";
    CMrvQuelleDoc& document = open(addSource("long", text));
    CMrvQuelleDoc& other = open(addSource("other", "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n"));
    CRaVizControl& editor = editorOf(document);
    auto& pane = *editor.findChild<QPlainTextEdit*>();
    const auto inSight = [&](int32_t line) {
        const QRect place = pane.cursorRect(QTextCursor(pane.document()->findBlockByNumber(line - 1)));
        return pane.viewport()->rect().contains(place);
    };
    const auto takeTheFile = [&](const std::string& onDisk) { takeTheFileFromDisk(document, other, onDisk); };
    viewOf(document).frame()->activateFrame();
    editor.SetCaretPos({250, 5});
    settle();
    ASSERT_TRUE(inSight(250));
    ASSERT_FALSE(inSight(1));

    ASSERT_NO_FATAL_FAILURE(takeTheFile(text + "// appended\n"));
    shoot(*frame, "taken_file_keeps_the_place");
    EXPECT_EQ(editor.GetCaretPos(), (editor::Position{250, 5}));
    EXPECT_TRUE(inSight(250));
    EXPECT_FALSE(inSight(1));

    ASSERT_NO_FATAL_FAILURE(takeTheFile("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := MW2;\nEND_FUNCTION\n"));
    EXPECT_EQ(editor.GetCaretPos().line, 5) << "the last line of the shorter text";
    EXPECT_TRUE(inSight(4));
}

// The note of one source stays off the status bar of another that shows the same make's list.
TEST_F(Saving, ANoteOfOneSourceOfAMakeIsNotOnTheStatusBarOfAnother)
{
    constexpr std::string_view kText = "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n";
    const HObject valve = addSource("valve", kText);
    CMrvQuelleDoc& valveDocument = open(valve);
    CMrvQuelleDoc& motor = open(addSource("motor", "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n"));
    CMrvQuelleDoc& make = open(addMakeFile("valve\nmotor\n"));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(motor.messages().shownMakeDocument(), &make);
    ASSERT_EQ(valveDocument.messages().shownMakeDocument(), &make);
    const auto toTheFront = [&](CMrvQuelleDoc& document) {
        viewOf(document).frame()->activateFrame();
        settle();
    };
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    toTheFront(motor);
    const std::string ofTheMake = status();

    const std::string taken =
        "valve had been changed on disk by another program: the window now shows the text of the file.";
    ASSERT_EQ(host::replaceFile(objapi::fileOf(valve), std::string(kText) + "// count\n"), std::error_code());
    toTheFront(valveDocument);
    EXPECT_EQ(status(), taken);
    toTheFront(motor);
    EXPECT_EQ(status(), ofTheMake);
    EXPECT_EQ(outputLines().back(), taken) << "the note stays in the list";
    shoot(*frame, "no_note_of_another_source_on_the_status_bar");
}

// A window whose file another program renamed or removed since it was read compiles nothing over the project's
// blocks: its text may be older than theirs.
TEST_F(Saving, AnUneditedWindowWhoseFileHasGoneCompilesNothing)
{
    const HObject source = addSource("fb10", "FUNCTION_BLOCK FB10\nVAR count : INT; END_VAR\nBEGIN\n"
                                             "    count := count + 2;\nEND_FUNCTION_BLOCK\n");
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = open(source);
    document.file().ReleaseFileLock();
    fs::rename(file, file.parent_path() / "fb11.mrv");
    const Told told = compileReadingItsBox("compile_of_a_gone_file");
    EXPECT_EQ(told.text, "The file " + file.string() +
                             " is gone: another program has removed or renamed its source since this window read it, "
                             "so the window's text is not compiled. Put the file back, or write the window's text to "
                             "it again with File > Save, and compile again.");
    EXPECT_EQ(told.icon, QMessageBox::Critical);
    EXPECT_NE(runProgram({"tarvo", "show", project.folder().string(), "FB10"}).status, 0) << "no block was stored";
    EXPECT_FALSE(fs::exists(file)) << "nothing was written back";
    EXPECT_EQ(outputLines(), std::vector<std::string>{"fb10 was not compiled."});
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "fb10 was not compiled.");

    // The way that the box names leads to a compile.
    answerDialogs({answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kFileSave));
    ASSERT_TRUE(fs::exists(file));
    const size_t boxes = dialogTitles.size();
    answerDialogs({answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(dialogTitles.size(), boxes) << "no box about the file at this compile";
    EXPECT_EQ(runProgram({"tarvo", "show", project.folder().string(), "FB10"}).status, 0);
}

// Cancel at the question to save first leaves the window as it was: the output window is not opened, and it and the
// status bar go on showing what the compile before said.
TEST_F(Saving, CancelAtTheQuestionToSaveFirstShowsNothing)
{
    theSettings.SetSave(true);
    theSettings.SetSaveDlg(true);
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "mixer");
    ASSERT_TRUE(run(command::kCompile));
    const std::vector<std::string> said = outputLines();
    const std::string status = frame->statusBar()->currentMessage().toStdString();
    editorOf(document).SetCaretPos({3, 1});
    test::typeInto(*frame, "// x\n");
    settle();
    const auto cancelCompile = [this] {
        std::string asked;
        answerDialogs({[&asked](QDialog& dialog) {
            asked = dynamic_cast<QMessageBox&>(dialog).text().toStdString();
            dialog.done(QMessageBox::Cancel);
        }});
        run(command::kCompile);
        settle();
        return asked;
    };
    ASSERT_EQ(cancelCompile(), "Save mixer before it is compiled?");
    EXPECT_EQ(outputLines(), said);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), status);
    EXPECT_TRUE(document.IsModified());

    ASSERT_TRUE(run(command::kOutputBar));
    settle();
    ASSERT_FALSE(frame->outputBar().isVisible());
    ASSERT_EQ(cancelCompile(), "Save mixer before it is compiled?");
    EXPECT_FALSE(frame->outputBar().isVisible());
    shoot(*frame, "compile_cancelled_at_the_save_question");
}

// A named pipe in the place of the file of an edited window is named at once, as by the save: a question whose answers
// would all fail is not asked. The output window says that nothing was compiled, below the last compile's messages.
TEST_F(Saving, ACompileOverANamedPipeNamesItAtOnceAndSaysNothingWasCompiled)
{
    const HObject source = addSource("mixer", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const std::string file = objapi::fileOf(source).string();
    CMrvQuelleDoc& document = open(source);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(outputLines().back(), "0 error(s), 0 warning(s)");
    editorOf(document).SetCaretPos({3, 1});
    test::typeInto(*frame, "// x\n");
    settle();
    document.file().ReleaseFileLock();
    fs::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    const Told told = compileReadingItsBox("compile_over_a_named_pipe");
    EXPECT_EQ(dialogTitles.size(), 1u) << "one box, no question";
    EXPECT_EQ(told.text, "The file " + file + " is not read as a source: it is a named pipe, not a file.");
    EXPECT_EQ(outputLines().back(), "mixer was not compiled.");
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "mixer was not compiled.");
    EXPECT_TRUE(document.IsModified());
    EXPECT_THAT(host::fromWide(editorOf(document).GetText()), testing::HasSubstr("// x"));
    shoot(*frame, "nothing_compiled_over_a_named_pipe");
}

// A make compiles what the project holds. A source whose open window keeps its text from the file on the disk now, or
// whose compile its user cancelled, is left out as one whose file a closed window cannot read: with its reason on a
// line of the list, as one error of the make, and without a box in the middle of the make.
TEST_F(Saving, AMakeCountsEachOpenSourceThatItLeftOutAsAnError)
{
    const struct {
        const char* name;
        bool edited;
        std::function<void(const fs::path&)> change;
        const char* line;
    } cases[] = {
        {"removed", false, [](const fs::path& file) { fs::remove(file); },
         " is gone: another program has removed or renamed its source since this window read it"},
        {"zerobyte", false,
         [](const fs::path& file) { std::ofstream(file, std::ios::app | std::ios::binary) << std::string("Q\0\n", 3); },
         " now holds a zero byte, so it is not a source text"},
        {"pipe", true,
         [](const fs::path& file) {
             fs::remove(file);
             mkfifo(file.c_str(), 0600);
         },
         " is not read as a source: it is a named pipe, not a file."},
        {"cancelled", true,
         [](const fs::path& file) { host::replaceFile(file, "FUNCTION FC3 : VOID\nBEGIN\nEND_FUNCTION\n"); }, nullptr},
    };
    addSource("counter", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const HObject makeFile = addMakeFile("");
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const HObject source = addSource(each.name, "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n");
        const fs::path file = objapi::fileOf(source);
        CMrvQuelleDoc& document = each.edited ? openChanged(source) : open(source);
        document.file().ReleaseFileLock();
        each.change(file);
        host::replaceFile(objapi::fileOf(makeFile), fmt::format("counter\n{}\n", each.name));
        CMrvQuelleDoc& make = open(makeFile);
        // counter's blocks are replaced; the edited window's question about its file is answered with Cancel.
        int questions = 0;
        const auto answer = [&questions](QDialog& dialog) {
            if (dialog.windowTitle() == "Block exists")
                return answerYesToAll(dialog);
            ++questions;
            dialog.done(QMessageBox::Cancel);
        };
        answerDialogs({answer, answer});
        ASSERT_TRUE(run(command::kCompile));
        settle();
        EXPECT_EQ(questions, each.line ? 0 : 1) << "no box in the middle of the make";
        const std::vector<std::string> shown = outputLines();
        const std::string said = each.line ? "MRV source: The file " + file.string() + each.line
                                           : std::string(each.name) + " was not compiled.";
        EXPECT_THAT(shown, testing::Contains(testing::StartsWith(said)));
        EXPECT_EQ(make.messages().outcome().errors, 1);
        EXPECT_EQ(shown.back(), "1 error(s), 0 warning(s)");
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "1 error(s), 0 warning(s)");
        shoot(*frame, fmt::format("make_left_out_{}", each.name).c_str());
        answerDialogs({press(QMessageBox::No), press(QMessageBox::No)});
        ASSERT_TRUE(run(command::kFileClose));
        viewOf(document).frame()->activateFrame();
        settle();
        ASSERT_TRUE(run(command::kFileClose));
        fs::remove(file);
    }
}

// Once the make's window has gone, a source that it compiled last shows what the make said of it, never the outcome
// of its own compile before, which the text that the make compiled may since have lost.
TEST_F(Saving, ASourceShowsWhatItsLastMakeSaidOnceTheMakeHasClosed)
{
    const HObject main = addSource("main", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    CMrvQuelleDoc& document = open(main);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(outputLines().back(), "0 error(s), 0 warning(s)");
    ASSERT_TRUE(isEnabled(command::kDownload));
    editorOf(document).SetCaretPos({3, 1});
    test::typeInto(*frame, "MW0 := Motr; ");
    settle();
    ASSERT_TRUE(run(command::kFileSave));
    CMrvQuelleDoc& make = open(addMakeFile("main\n"));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(make.messages().outcome().errors, 1);
    ASSERT_TRUE(run(command::kFileClose));
    settle();
    viewOf(document).frame()->activateFrame();
    settle();
    const std::string said = "main was compiled last by the make file all: 1 error(s), 0 warning(s).";
    EXPECT_EQ(outputLines(), std::vector<std::string>{said});
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), said);
    EXPECT_FALSE(isEnabled(command::kDownload));
    shoot(*frame, "source_after_its_make_closed");
}

// A window with edits of its own, whose file another program wrote meanwhile, asks before it compiles as its save
// asks: Cancel compiles nothing, Reload compiles the file's text, Save puts the window's text over it first.
TEST_F(Saving, AnEditedWindowWhoseFileAnotherProgramWroteAsksBeforeItCompiles)
{
    constexpr std::string_view kOnDisk = "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n";
    const struct {
        const char* name;
        QMessageBox::StandardButton answer;
        const char* block;
        bool keepsEdits;
    } cases[] = {{"cancelled", QMessageBox::Cancel, nullptr, true},
                 {"reloaded", QMessageBox::Discard, "FC2", false},
                 {"saved", QMessageBox::Save, "FC1", false}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const HObject source = addSource(each.name, "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
        const fs::path file = objapi::fileOf(source);
        CMrvQuelleDoc& document = open(source);
        editorOf(document).SetCaretPos({3, 1});
        test::typeInto(*frame, "MW0 := 1; ");
        settle();
        ASSERT_EQ(host::replaceFile(file, std::string(kOnDisk)), std::error_code());
        std::string asked;
        answerDialogs({[&asked, &each](QDialog& dialog) {
            asked = dynamic_cast<QMessageBox&>(dialog).text().toStdString();
            if (each.answer == QMessageBox::Discard)
                return dialog.findChild<QPushButton*>("Reload")->click();
            dialog.done(each.answer);
        }});
        ASSERT_TRUE(run(command::kCompile));
        EXPECT_THAT(asked, testing::HasSubstr(std::string(each.name) + " has been changed on disk by another program"));
        for (const char* block : {"FC1", "FC2"}) {
            const bool made = std::string_view(block) == (each.block ? each.block : "");
            const bool stored = runProgram({"tarvo", "show", project.folder().string(), block}).status == 0;
            // The cases follow each other in one project: a block made before stays.
            if (made || !stored) {
                EXPECT_EQ(stored, made) << block;
            }
        }
        EXPECT_EQ(document.IsModified(), each.keepsEdits);
        const std::string shown = host::fromWide(editorOf(document).GetText());
        EXPECT_EQ(shown == kOnDisk, !each.keepsEdits && std::string_view(each.name) == "reloaded");
        EXPECT_EQ(host::readFile(file), each.answer == QMessageBox::Save ? shown : std::string(kOnDisk));
        answerDialogs({press(QMessageBox::No)});
        ASSERT_TRUE(run(command::kFileClose));
    }
}

// A window with edits of its own, whose file another program removed, says so before it compiles, as its save does:
// Yes writes the window's text to the disk again first, No compiles the window's text alone.
TEST_F(Saving, AnEditedWindowWhoseFileAnotherProgramRemovedAsksBeforeItCompiles)
{
    // The save before a compile, when the options ask for it, asks nothing more once the user has answered.
    const struct {
        const char* name;
        QMessageBox::StandardButton answer;
        bool savesBeforeCompile;
        bool asksBeforeSave;
    } cases[] = {{"unwritten", QMessageBox::No, false, false},
                 {"written", QMessageBox::Yes, false, false},
                 {"unwritten_asking", QMessageBox::No, true, true},
                 {"unwritten_saving", QMessageBox::No, true, false},
                 {"written_saving", QMessageBox::Yes, true, false}};
    for (const auto& [name, answer, savesBeforeCompile, asksBeforeSave] : cases) {
        SCOPED_TRACE(name);
        theSettings.SetSave(savesBeforeCompile);
        theSettings.SetSaveDlg(asksBeforeSave);
        const HObject source = addSource(name, "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
        const fs::path file = objapi::fileOf(source);
        CMrvQuelleDoc& document = open(source);
        editorOf(document).SetCaretPos({3, 1});
        test::typeInto(*frame, "MW0 := 1; ");
        settle();
        document.file().ReleaseFileLock();
        ASSERT_TRUE(fs::remove(file));
        std::vector<std::string> asked;
        const auto reply = [&asked, answer](QDialog& dialog) {
            asked.push_back(dynamic_cast<QMessageBox&>(dialog).text().toStdString());
            dialog.done(answer);
        };
        answerDialogs({reply, reply});
        ASSERT_TRUE(run(command::kCompile));
        EXPECT_THAT(asked, testing::ElementsAre(std::string(name) +
                                                " has been removed or renamed on the disk by another program since "
                                                "it was read. Write the text of this window to the disk again?"));
        EXPECT_EQ(runProgram({"tarvo", "show", project.folder().string(), "FC1"}).status, 0);
        EXPECT_EQ(document.IsModified(), answer == QMessageBox::No);
        EXPECT_EQ(host::readFile(file), answer == QMessageBox::Yes
                                            ? std::optional(host::fromWide(editorOf(document).GetText()))
                                            : std::nullopt);
        answerDialogs({press(QMessageBox::No)});
        ASSERT_TRUE(run(command::kFileClose));
    }
}

// Another workbench renamed the source, or removed it, while this window had it open: a save would write a file
// that no source is, and the project would keep the old text. It fails, says why, and the window keeps its edits.
TEST_F(Saving, ASaveAfterAnotherRenamedOrRemovedTheSourceWritesNothingAndSaysWhy)
{
    const struct {
        const char* name;
        bool removed;
        const char* said;
    } cases[] = {
        {"motor", false, "another workbench, has renamed its source to motor_ren. Save the text with Save As"},
        {"valve", true, "another workbench, has removed its source from the project. Save the text with Save As"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const HObject source = addSource(each.name, "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
        const fs::path file = objapi::fileOf(source);
        CMrvQuelleDoc& document = openChanged(source);
        {
            const objapi::ScopedSet other;
            const HObject there = other.enter(source);
            ASSERT_EQ(each.removed ? AUTDeleteObject(there) : AUTSetName(there, host::SystemString("motor_ren").in()),
                      objapi::kOk);
            ASSERT_TRUE(other.save());
        }
        Told told;
        answerDialogs({readAlert(told, each.removed ? "removed_not_saved" : "renamed_not_saved")});
        ASSERT_TRUE(run(command::kFileSave));
        EXPECT_THAT(told.text, testing::HasSubstr(each.said));
        EXPECT_EQ(told.icon, QMessageBox::Critical);
        EXPECT_TRUE(document.IsModified());
        EXPECT_FALSE(exists(file)) << "a file that no source is";
        if (each.removed)
            continue;
        const fs::path renamed = file.parent_path() / "motor_ren.mrv";
        EXPECT_EQ(host::readFile(renamed), "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");

        // Save As onto the source under its new name puts the text where the project keeps it now.
        answerDialogs({saveAsItself("motor_ren")});
        ASSERT_TRUE(run(command::kFileSaveAs));
        settle();
        EXPECT_EQ(host::readFile(renamed), host::fromWide(editorOf(document).GetText()));
        EXPECT_NE(host::readFile(renamed), "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
        EXPECT_FALSE(exists(file)) << "a file that no source is";
        EXPECT_FALSE(document.IsModified());
        EXPECT_TRUE(document.GetTitle().starts_with("motor_ren --")) << document.GetTitle();
    }
}

// A read-only window cannot save over the file that another workbench holds, not even as itself, and says so.
TEST_F(Saving, SaveAsOverAFileThatAnotherWorkbenchHoldsSaysWhoHoldsIt)
{
    const HObject source = addSource("belt", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    host::FileDescriptor otherWorkbench;
    openHeldByAnotherWorkbench(source, otherWorkbench);

    Told told;
    answerDialogs({saveAsItself("belt"), readAlert(told, "held_not_saved")});
    ASSERT_TRUE(run(command::kFileSaveAs));
    EXPECT_THAT(told.text, testing::MatchesRegex("The file .*belt.mrv was not saved: it is open for writing in another "
                                                 "program, such as another workbench. Close it there, or save the text "
                                                 "under another name."));
    EXPECT_EQ(told.icon, QMessageBox::Critical);
    EXPECT_EQ(host::readFile(file), "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
}

// A save that the disk refuses, full or with no more room for the file, keeps the edit and names the next step.
TEST_F(Saving, ASaveThatTheDiskRefusesNamesTheNextStep)
{
    const HObject source = addSource("pump", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = openTyped(source, {1, 1}, "x");
    Told told;
    answerDialogs({readAlert(told, "full_disk_not_saved")});
    {
        const FileSizeLimit full(16);
        ASSERT_TRUE(run(command::kFileSave));
        settle();
    }
    EXPECT_EQ(told.text, "The file " + file.string() +
                             " was not saved: File too large. The window keeps its text: make room on that disk and "
                             "save again, or save it with File > Save As into a project on another disk.");
    EXPECT_EQ(told.icon, QMessageBox::Critical);
    EXPECT_TRUE(document.IsModified());
    const QLabel* modified = static_cast<CMRVStatusBar*>(frame->statusBar())->pane(command::kModifiedPane);
    EXPECT_EQ(modified->text().toStdString(), "Modified");
    EXPECT_EQ(host::readFile(file), "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");

    // The edit is not lost at the close, which asks about it.
    const size_t boxes = dialogTitles.size();
    answerDialogs({press(QMessageBox::Cancel)});
    ASSERT_TRUE(run(command::kFileClose));
    EXPECT_EQ(dialogTitles.size(), boxes + 1) << "the close asked nothing";
    EXPECT_EQ(theSourceDocuments.size(), 1u);
}

// However a save ends, the user goes on in the text: after the box that says why the file was not written, and after
// Cancel at the question about the file that another program changed, the focus is back in the source's editor, not
// where it was when the save was given, here the output window.
TEST_F(Saving, ASaveThatFailsOrIsRefusedGivesTheFocusBackToTheText)
{
    const HObject source = addSource("pump", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = openTyped(source, {1, 1}, "x");
    const CRaVizControl& editor = editorOf(document);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    CToolError& list = frame->outputBar().messageList();
    frame->outputBar().show();

    struct Case {
        const char* name;
        std::function<void()> save;
    };
    const Case cases[] = {
        {"the disk refuses the file",
         [&] {
             Told told;
             answerDialogs({readAlert(told, "full_disk_focus")});
             const FileSizeLimit full(16);
             ASSERT_TRUE(run(command::kFileSave));
             settle();
             EXPECT_THAT(told.text, testing::HasSubstr("was not saved: File too large"));
         }},
        {"the file changed on disk is kept",
         [&] {
             host::replaceFile(file, "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n");
             answerDialogs({press(QMessageBox::Cancel)});
             ASSERT_TRUE(run(command::kFileSave));
             settle();
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        list.setFocus();
        settle();
        ASSERT_TRUE(list.hasFocus());
        each.save();
        EXPECT_TRUE(document.IsModified());
        // The window that the box was over takes the keys again; its focus is where they go.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        const QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && (focus == &editor || editor.isAncestorOf(focus)))
            << (focus ? focus->metaObject()->className() : "no focus");
    }
}

// A save writes the new file beside the old one: a folder that may not be written refuses it while the file itself
// may be, so the box names the folder and the ways that work.
TEST_F(Saving, ASaveRefusedByAReadOnlySourcesFolderNamesTheFolder)
{
    const HObject source = addSource("pump", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    const fs::path folder = file.parent_path();
    CMrvQuelleDoc& document = openTyped(source, {1, 1}, "x");
    constexpr auto kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(folder, kWrite, fs::perm_options::remove);
    const host::ScopeGuard writable([&] { fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add); });

    Told told;
    answerDialogs({readAlert(told, "read_only_folder_not_saved")});
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_EQ(told.text, "The file " + file.string() + " was not saved: its folder " + folder.string() +
                             " cannot be written, and a save writes the new file beside the old one. The window keeps "
                             "its text: let the folder be written and save again, or save it with File > Save As into "
                             "a project whose folder can be written.");
    EXPECT_EQ(told.icon, QMessageBox::Critical);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(host::readFile(file), "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
}

// A refused save leaves the window as it was: it still holds its file, so another workbench opens it read-only.
TEST_F(Saving, ARefusedSaveKeepsTheHoldOnTheFile)
{
    const HObject source = addSource("pump", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = openTyped(source, {1, 1}, "x");
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove);

    Told told;
    answerDialogs({saveAsItself("pump"), readAlert(told, "read_only_not_saved_held")});
    ASSERT_TRUE(run(command::kFileSave));
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_THAT(told.text, testing::HasSubstr("Permission denied"));
    EXPECT_TRUE(document.IsModified());
    EXPECT_FALSE(host::lockFile(file, host::LockWait::FailIfHeld)) << "another workbench would find the file free";
}

// A window whose file another took after it opened stays editable when the save is refused, its undo included.
TEST_F(Saving, ASaveRefusedForAFileThatAnotherHoldsKeepsUndo)
{
    const HObject source = addSource("pump", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = open(source);
    CRaVizControl& editor = editorOf(document);
    const QAction& undo = *frame->action(command::kUndo);
    // The file went free while the window was open, and another workbench took it.
    document.file().ReleaseFileLock();
    host::FileDescriptor otherWorkbench = host::lockFile(file, host::LockWait::FailIfHeld);
    ASSERT_TRUE(otherWorkbench);
    editor.SetCaretPos({1, 1});
    test::typeInto(*frame, "x");
    settle();

    Told told;
    answerDialogs({saveAsItself("pump"), readAlert(told, "held_not_saved_undo")});
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_THAT(told.text, testing::HasSubstr("open for writing in another program"));
    editor.SetCaretPos({2, 1});
    test::typeInto(*frame, "D");
    settle();
    shoot(*frame, "undo_after_held_refusal");
    EXPECT_FALSE(editor.GetReadOnly());
    ASSERT_TRUE(undo.isEnabled());
    ASSERT_TRUE(run(command::kUndo));
    settle();
    EXPECT_EQ(host::fromWide(editor.GetText()), "xFUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    EXPECT_EQ(host::readFile(file), "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
}

/// Opens a named pipe for writing whenever someone waits to read it, so that a save that would wait for ever goes on
/// and is seen to have waited. Anything else in the pipe's place is left alone.
class PipePartner {
public:
    explicit PipePartner(const fs::path& pipe)
        : thread_([this, pipe] {
              while (!isDone_ && fs::is_fifo(pipe)) {
                  if (const int descriptor = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); descriptor >= 0) {
                      hasBeenWaitedFor_ = true;
                      close(descriptor);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          })
    {
    }
    ~PipePartner()
    {
        isDone_ = true;
        thread_.join();
    }
    bool hasBeenWaitedFor() const { return hasBeenWaitedFor_; }

private:
    std::atomic<bool> isDone_ = false;
    std::atomic<bool> hasBeenWaitedFor_ = false;
    std::thread thread_;
};

/// Leaves a socket's name in the folder, as a program that listens there would.
void bindSocket(const fs::path& file)
{
    const host::FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(file.string().size(), sizeof(address.sun_path));
    file.string().copy(address.sun_path, sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
}

// What stands in the file's place of an edited window is no file: the save says what it is, waits for nothing,
// replaces nothing, and the edit stays with its Undo.
TEST_F(Saving, ASaveOntoWhatIsNoLongerAFileSaysWhatStandsThere)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> put;
        const char* kind;
    };
    const Case cases[] = {
        {"pipe", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "a named pipe"},
        {"folder", [](const fs::path& file) { fs::create_directory(file); }, "a folder"},
        // Not a link to a device: a save that follows it, as one did, would replace the device for a user who may.
        {"socket", [](const fs::path& file) { bindSocket(file); }, "a socket"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const HObject source = addSource(each.name, "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
        const fs::path file = objapi::fileOf(source);
        CMrvQuelleDoc& document = openChanged(source);
        fs::remove(file);
        each.put(file);
        const fs::file_type before = fs::status(file).type();
        const PipePartner partner(file);

        Told told;
        dialogTitles.clear();
        answerDialogs({readAlert(told, "not_a_file_not_saved")});
        ASSERT_TRUE(run(command::kFileSave));
        EXPECT_FALSE(partner.hasBeenWaitedFor());
        EXPECT_EQ(dialogTitles.size(), 1u) << "one box, and no question before it";
        EXPECT_EQ(told.text, "The file " + file.string() + " was not saved: it is " + each.kind + ", not a file.");
        EXPECT_EQ(told.icon, QMessageBox::Critical);
        EXPECT_EQ(fs::status(file).type(), before);
        EXPECT_TRUE(document.IsModified());
        EXPECT_TRUE(frame->action(command::kUndo)->isEnabled());

        answerDialogs({press(QMessageBox::No)});
        ASSERT_TRUE(run(command::kFileClose));
    }
}

// A file that another program made too large for a source cannot be compared with the window's: it counts as
// changed, and the save asks before it goes over it.
TEST_F(Saving, ASaveOverAFileTooLargeForASourceAsksFirst)
{
    constexpr uintmax_t kOversized = 100 << 20;
    const HObject source = addSource("heater", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = openChanged(source);
    host::replaceFile(file, "");
    fs::resize_file(file, kOversized);

    std::string asked;
    answerDialogs({[&asked](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        asked = box.text().toStdString();
        shoot(*dialog.parentWidget()->window(), "oversized_changed_on_disk");
        for (QAbstractButton* shown : box.buttons()) {
            if (shown->text().remove('&') == "Cancel")
                return shown->click();
        }
        FAIL() << "no Cancel";
    }});
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_THAT(asked, testing::HasSubstr("heater has been changed on disk by another program"));
    EXPECT_EQ(fs::file_size(file), kOversized);
    EXPECT_TRUE(document.IsModified());
}

/// What a person sees of the commands of typing, after a key pressed in the window with "MW0" on the clipboard and
/// the first word selected.
struct TypingCommands {
    bool typingGoesIn = false;
    bool undo = false;
    bool cut = false;
    bool paste = false;
};

TypingCommands typeAndLook(WindowTest& window, CRaVizControl& editor)
{
    const std::u16string before = editor.GetText();
    editor.SetCaretPos({1, 1});
    test::typeInto(*window.frame, "y");
    QApplication::clipboard()->setText("MW0");
    editor.SetSelection({{1, 1}, {1, 3}});
    window.settle();
    return {editor.GetText() != before, window.isEnabled(command::kUndo), window.isEnabled(command::kCut),
            window.isEnabled(command::kPaste)};
}

// A file made read-only under an open window leaves it editable, Undo, Cut and Paste included; only the save asks
// for another place. A file read-only when it was opened keeps the window read-only, its commands too.
TEST_F(Saving, AFileMadeReadOnlyUnderAnEditedWindowKeepsItsUndoButOneReadOnlyWhenOpenedDoesNot)
{
    constexpr std::string_view kText = "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n";
    constexpr auto kWriteBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const HObject later = addSource("pump", kText);
    const fs::path laterFile = objapi::fileOf(later);
    CMrvQuelleDoc& edited = open(later);
    CRaVizControl& editor = editorOf(edited);
    editor.SetCaretPos({1, 1});
    test::typeInto(*frame, "x");
    settle();
    fs::permissions(laterFile, kWriteBits, fs::perm_options::remove);

    const TypingCommands afterChmod = typeAndLook(*this, editor);
    shoot(*frame, "undo_after_file_made_read_only");
    EXPECT_TRUE(afterChmod.typingGoesIn);
    EXPECT_TRUE(afterChmod.undo) << "the edits could not be taken back";
    EXPECT_TRUE(afterChmod.cut);
    EXPECT_TRUE(afterChmod.paste);
    ASSERT_TRUE(run(command::kUndo));
    settle();
    EXPECT_EQ(host::fromWide(editor.GetText()), "x" + std::string(kText));
    answerDialogs({[](QDialog& dialog) { dialog.reject(); }});
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_THAT(dialogTitles, testing::ElementsAre("Save As"));
    EXPECT_EQ(host::readFile(laterFile), kText);

    const HObject atOpen = addSource("valve", kText);
    const fs::path atOpenFile = objapi::fileOf(atOpen);
    fs::permissions(atOpenFile, kWriteBits, fs::perm_options::remove);
    CRaVizControl& readOnly = editorOf(open(atOpen));
    const TypingCommands openedReadOnly = typeAndLook(*this, readOnly);
    fs::permissions(laterFile, fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(atOpenFile, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(readOnly.GetReadOnly());
    EXPECT_FALSE(openedReadOnly.typingGoesIn);
    EXPECT_FALSE(openedReadOnly.undo);
    EXPECT_FALSE(openedReadOnly.cut);
    EXPECT_FALSE(openedReadOnly.paste);
}

// A save that cannot write the file in place opens Save As, and the status bar says why while Save As is up; the
// words go with it, also those that name a source with an umlaut.
TEST_F(Saving, ASaveThatTurnsIntoSaveAsSaysWhy)
{
    constexpr std::string_view kText = "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n";
    constexpr auto kWriteBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    struct Case {
        const char* name;
        bool isReadOnly;
        const char* said;
        /// Another program wrote other text into the file before it made it read-only.
        bool isChanged = false;
    };
    const Case cases[] = {
        {"pump", true, "pump is read-only on the disk: Save As saves its text under another name."},
        {"gate", true,
         "gate is read-only on the disk, and another program has changed it since this window read it: the file holds "
         "that program's text now. Save As saves this window's text under another name.",
         true},
        {"Pumpe N\xF6rd", true, "Pumpe N\u00F6rd is read-only on the disk: Save As saves its text under another name."},
        {"valve", false, "valve is open for writing in another program: Save As saves its text under another name."}};
    for (const Case& saved : cases) {
        SCOPED_TRACE(saved.said);
        const HObject source = addSource(saved.name, kText);
        const fs::path file = objapi::fileOf(source);
        CMrvQuelleDoc& document = open(source);
        editorOf(document).SetCaretPos({1, 1});
        test::typeInto(*frame, "x");
        settle();
        host::FileDescriptor otherWorkbench;
        if (saved.isChanged) {
            document.file().ReleaseFileLock();
            ASSERT_EQ(host::replaceFile(file, "FUNCTION FC9 : VOID\nBEGIN\nEND_FUNCTION\n"), std::error_code());
        }
        if (saved.isReadOnly) {
            fs::permissions(file, kWriteBits, fs::perm_options::remove);
        } else {
            document.file().ReleaseFileLock();
            otherWorkbench = host::lockFile(file, host::LockWait::FailIfHeld);
            ASSERT_TRUE(otherWorkbench);
        }
        std::string shown;
        dialogTitles.clear();
        answerDialogs({[&](QDialog& dialog) {
            shown = frame->statusBar()->currentMessage().toStdString();
            shoot(*frame, "save_turned_into_save_as");
            dialog.reject();
        }});
        ASSERT_TRUE(run(command::kFileSave));
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_THAT(dialogTitles, testing::ElementsAre("Save As"));
        EXPECT_EQ(shown, saved.said);
        EXPECT_NE(frame->statusBar()->currentMessage().toStdString(), saved.said) << "the word outlasts Save As";
        EXPECT_EQ(host::readFile(file) == kText, !saved.isChanged);
    }
}

// Every greyed command that would change the text of a source opened read-only says so, a selection or not.
TEST_F(Saving, TheCommandsThatWouldChangeASourceOpenedReadOnlySaySo)
{
    constexpr auto kWriteBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const HObject source = addSource("valve", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    fs::permissions(file, kWriteBits, fs::perm_options::remove);
    CRaVizControl& editor = editorOf(open(source));
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    QApplication::clipboard()->setText("MW0");
    editor.SetSelection({{1, 1}, {1, 9}});
    settle();
    for (const CommandId id : {command::kCut, command::kDeleteSelection, command::kPaste, command::kUndo,
                               command::kRedo, command::kInsertIf, command::kInsertCall}) {
        EXPECT_FALSE(isEnabled(id)) << id;
        EXPECT_EQ(frame->action(id)->statusTip(), "The source is open read-only.") << id;
    }
}

// The source chosen is open in another window with edits of its own: that window saves them and gives way, and the
// text of this one takes its file and its place. Nothing is said but the question to replace it.
TEST_F(Saving, SaveAsOntoASourceOpenInAnotherWindowReplacesItThere)
{
    constexpr std::string_view kTypes = "TYPE T1\nSTRUCT\n    a : INT;\nEND_STRUCT\nEND_TYPE\n";
    const HObject main = addSource("main", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const HObject types = addSource("types", kTypes);
    CMrvQuelleDoc& mainDocument = open(main);
    editorOf(mainDocument).SetCaretPos({1, 1});
    test::typeInto(*frame, "// edited\n");
    settle();
    ASSERT_TRUE(mainDocument.IsModified());
    open(types);
    const QRect place = frame->mdiArea().currentSubWindow()->geometry();

    std::string asked;
    answerDialogs({saveAsReplacing("main", asked)});
    ASSERT_TRUE(run(command::kFileSaveAs));
    settle();
    EXPECT_EQ(asked, "main is open with changes that are not saved. They are lost when it is replaced. Replace it?");
    EXPECT_THAT(dialogTitles, testing::ElementsAre("Save As")) << "no failure is told";
    EXPECT_EQ(host::readFile(objapi::fileOf(main)), kTypes);
    EXPECT_EQ(host::readFile(objapi::fileOf(types)), kTypes);
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    CMrvQuelleDoc& successor = *theSourceDocuments.front();
    EXPECT_EQ(successor.GetObjectName(), "main");
    EXPECT_FALSE(successor.IsModified());
    ASSERT_EQ(frame->mdiArea().subWindowList().size(), 1);
    EXPECT_TRUE(frame->mdiArea().currentSubWindow()->windowTitle().startsWith("main"));
    EXPECT_EQ(frame->mdiArea().currentSubWindow()->geometry(), place);
    shoot(*frame, "save_as_onto_open_source");

    // The window that took the place holds the file and saves into it.
    editorOf(successor).SetCaretPos({1, 1});
    test::typeInto(*frame, "// again\n");
    settle();
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_EQ(host::readFile(objapi::fileOf(main)), "// again\n" + std::string(kTypes));
    EXPECT_FALSE(host::lockFile(objapi::fileOf(main), host::LockWait::FailIfHeld));
}

// The question before Save As replaces a source says so when that source is open with changes that are not saved, which
// are lost with it; No keeps that window, its edits and both files as they were. Unedited, it says that the window
// closes.
TEST_F(Saving, SaveAsOntoASourceOpenWithUnsavedEditsNamesThemAndNoKeepsThem)
{
    constexpr std::string_view kValve = "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n";
    constexpr std::string_view kProbe = "FUNCTION FC3 : VOID\nBEGIN\nEND_FUNCTION\n";
    const HObject valve = addSource("valve", kValve);
    const HObject probe = addSource("probe", kProbe);
    CMrvQuelleDoc& valveDocument = open(valve);
    const CMrvQuelleDoc& probeDocument = open(probe);
    const auto askedOnSaveAsValve = [&] {
        std::string asked;
        answerDialogs({[&asked](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            ASSERT_TRUE(browser.selectNamed("Sources"));
            browser.nameField().setText("valve");
            QTimer::singleShot(0, [&asked] {
                auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_TRUE(question);
                asked = question->text().toStdString();
                shoot(*question, "save_as_onto_unsaved_edits");
                QTest::keyClick(question, Qt::Key_F1);
                ASSERT_TRUE(HelpViewer::current());
                EXPECT_EQ(HelpViewer::current()->section(), "Saving onto another source");
                question->button(QMessageBox::No)->click();
            });
            browser.accept();
            browser.reject();
        }});
        EXPECT_TRUE(run(command::kFileSaveAs));
        settle();
        return asked;
    };
    EXPECT_EQ(askedOnSaveAsValve(), "valve is open in a window, which closes when it is replaced. Replace it?");

    viewOf(valveDocument).frame()->activateFrame();
    editorOf(valveDocument).SetCaretPos({1, 1});
    test::typeInto(*frame, "// unsaved valve edit\n");
    settle();
    viewOf(probeDocument).frame()->activateFrame();
    EXPECT_EQ(askedOnSaveAsValve(),
              "valve is open with changes that are not saved. They are lost when it is replaced. Replace it?");
    ASSERT_EQ(theSourceDocuments.size(), 2u);
    EXPECT_EQ(theApp.FindDocumentOf(objapi::identityOf(valve)), &valveDocument);
    EXPECT_TRUE(valveDocument.IsModified());
    EXPECT_EQ(host::fromWide(editorOf(valveDocument).GetText()), "// unsaved valve edit\n" + std::string(kValve));
    EXPECT_EQ(host::readFile(objapi::fileOf(valve)), kValve);
    EXPECT_EQ(host::readFile(objapi::fileOf(probe)), kProbe);
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "probe");
}

// Save As onto an unedited source that is open and whose blocks were compiled from its file: the question says that
// its window closes and which blocks lose the only text of their code, and Enter keeps it. After Yes nothing blames
// another program for the workbench's own save.
TEST_F(Saving, SaveAsOntoAnOpenCompiledSourceNamesItsWindowAndTheBlocksThatLoseTheirText)
{
    constexpr std::string_view kTimer =
        "FUNCTION_BLOCK FB1\nVAR\n    n : INT;\nEND_VAR\nBEGIN\n    n := n + 1;\nEND_FUNCTION_BLOCK\n"
        "DATA_BLOCK DB2 FB1\nBEGIN\nEND_DATA_BLOCK\n";
    constexpr std::string_view kStart = "ORGANIZATION_BLOCK OB1\nBEGIN\n    MW2 := W#16#1;\nEND_ORGANIZATION_BLOCK\n";
    const fs::path timerFile = objapi::fileOf(compiledSource(kTimer, "timer").GetPath().GetHObject());
    const HObject start = addSource("start", kStart);
    const auto askedOnSaveAsTimer = [&](QMessageBox::StandardButton answer) {
        std::string asked;
        answerDialogs({[&asked, answer](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            ASSERT_TRUE(browser.selectNamed("Sources"));
            browser.nameField().setText("timer");
            QTimer::singleShot(0, [&asked, answer] {
                auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_TRUE(question);
                asked = question->text().toStdString();
                EXPECT_EQ(question->defaultButton(), question->button(QMessageBox::No)) << "Enter alone keeps it";
                shoot(*question, "save_as_onto_compiled_source");
                question->button(answer)->click();
            });
            browser.accept();
            if (answer == QMessageBox::No)
                browser.reject();
        }});
        EXPECT_TRUE(run(command::kFileSaveAs));
        settle();
        return asked;
    };
    open(start);
    const std::string kQuestion =
        "timer is open in a window, which closes when it is replaced. FB1 and DB2 were compiled from its text, and no "
        "other file holds their code: after Yes, no text of it is left, though a controller may run them. Replace it?";
    EXPECT_EQ(askedOnSaveAsTimer(QMessageBox::No), kQuestion);
    ASSERT_EQ(theSourceDocuments.size(), 2u);
    EXPECT_EQ(host::readFile(timerFile), kTimer);

    EXPECT_EQ(askedOnSaveAsTimer(QMessageBox::Yes), kQuestion);
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    EXPECT_EQ(theSourceDocuments.front()->GetObjectName(), "timer");
    EXPECT_EQ(host::fromWide(editorOf(*theSourceDocuments.front()).GetText()), kStart);
    for (const std::string& line : outputLines())
        EXPECT_THAT(line, testing::Not(testing::HasSubstr("another program")));
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(),
                testing::Not(testing::HasSubstr("another program")));
}

// The same onto a window with unsaved changes: the question names the changes and the blocks whose only text goes with
// the file.
TEST_F(Saving, SaveAsOntoAChangedCompiledSourceNamesItsChangesAndTheBlocksThatLoseTheirText)
{
    constexpr std::string_view kTimer =
        "FUNCTION_BLOCK FB30\nVAR\n    n : INT;\nEND_VAR\nBEGIN\n    n := n + 1;\nEND_FUNCTION_BLOCK\n";
    CMrvQuelleDoc& timer = compiledSource(kTimer, "timer");
    const fs::path timerFile = objapi::fileOf(timer.GetPath().GetHObject());
    editorOf(timer).SetCaretPos({1, 1});
    test::typeInto(*frame, "// unsaved timer edit\n");
    settle();
    ASSERT_TRUE(timer.IsModified());
    open(addSource("start", "ORGANIZATION_BLOCK OB1\nBEGIN\nEND_ORGANIZATION_BLOCK\n"));
    std::string asked;
    answerDialogs({saveAsReplacing("timer", asked, QMessageBox::No)});
    EXPECT_TRUE(run(command::kFileSaveAs));
    settle();
    EXPECT_EQ(asked, "timer is open with changes that are not saved. They are lost when it is replaced. FB30 was "
                     "compiled from its text, and no other file holds its code: after Yes, no text of it is left, "
                     "though a controller may run it. Replace it?");
    EXPECT_TRUE(timer.IsModified());
    EXPECT_EQ(host::readFile(timerFile), kTimer);
}

// The window that shows the chosen source is found by the object, not by its name: a make file of that name stays open.
TEST_F(Saving, SaveAsOntoASourceLeavesAMakeFileOfTheSameNameOpen)
{
    constexpr std::string_view kTypes = "TYPE T1\nSTRUCT\n    a : INT;\nEND_STRUCT\nEND_TYPE\n";
    const HObject all = addSource("all", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const HObject makeFile = addMakeFile("all\n");
    CMrvQuelleDoc& makeDocument = open(makeFile);
    editorOf(makeDocument).SetCaretPos({1, 1});
    test::typeInto(*frame, "types\n");
    settle();
    open(addSource("types", kTypes));

    std::string asked;
    answerDialogs({saveAsReplacing("all", asked)});
    ASSERT_TRUE(run(command::kFileSaveAs));
    settle();
    EXPECT_EQ(host::readFile(objapi::fileOf(all)), kTypes);
    EXPECT_EQ(host::readFile(objapi::fileOf(makeFile)), "all\n") << "the make file keeps its edits unsaved";
    ASSERT_EQ(theSourceDocuments.size(), 2u);
    EXPECT_EQ(theApp.FindDocumentOf(objapi::identityOf(makeFile)), &makeDocument);
    EXPECT_TRUE(makeDocument.IsModified());
    EXPECT_NE(theApp.FindDocumentOf(objapi::identityOf(all)), nullptr);
    EXPECT_EQ(frame->mdiArea().subWindowList().size(), 2);
}

// However a save as ends, its window keeps its sets and its objects to itself: once it is closed, File > New makes a
// source in its project and File > Open opens the next one.
TEST_F(Saving, EverySaveAsLeavesLaterNewAndOpenWorkingOnceItsWindowIsClosed)
{
    struct Case {
        const char* name;
        const char* source;
        workbench::CommandId command;
        bool heldElsewhere;
        std::vector<std::function<void(QDialog&)>> answers;
    };
    // The browser asks in a box of its own whether the object is to be replaced.
    const auto chooseItself = [](QDialog& dialog) {
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->done(QMessageBox::Yes);
        });
        dynamic_cast<ProjectBrowser&>(dialog).accept();
    };
    const auto cancel = [](QDialog& dialog) { dialog.reject(); };
    const Case cases[] = {{"cancelled save as", "first", command::kFileSaveAs, false, {cancel}},
                          {"save as onto itself", "second", command::kFileSaveAs, false, {chooseItself}},
                          {"save of a file another program holds", "third", command::kFileSave, true, {cancel}},
                          {"save as a new source", "fourth", command::kFileSaveAs, false, {saveAsNew("copy")}}};
    addSource("valve", "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const HObject source = addSource(test.source, "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
        CMrvQuelleDoc& document = open(source);
        host::FileDescriptor otherProgram;
        if (test.heldElsewhere) {
            document.file().ReleaseFileLock();
            otherProgram = host::lockFile(objapi::fileOf(source), host::LockWait::FailIfHeld);
        }
        answerDialogs(test.answers);
        ASSERT_TRUE(run(test.command));
        otherProgram = {};
        ASSERT_TRUE(run(command::kFileClose));
        ASSERT_TRUE(theSourceDocuments.empty());

        const std::string made = std::string("made_") + test.source;
        dialogTitles.clear();
        answerDialogs({[&made](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            ASSERT_TRUE(browser.selectNamed("Sources"));
            browser.nameField().setText(QString::fromStdString(made));
            browser.accept();
        }});
        ASSERT_TRUE(run(command::kFileNew));
        EXPECT_THAT(dialogTitles, testing::ElementsAre("New")) << "only the browser, and no box of a failure";
        ASSERT_NE(frame->activeDocument(), nullptr);
        EXPECT_EQ(frame->activeDocument()->GetObjectName(), made);
        ASSERT_TRUE(run(command::kFileClose));

        dialogTitles.clear();
        answerDialogs({[](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            ASSERT_TRUE(browser.selectNamed("valve"));
            browser.accept();
        }});
        ASSERT_TRUE(run(command::kFileOpen));
        EXPECT_THAT(dialogTitles, testing::ElementsAre("Open")) << "only the browser, and no box of a failure";
        ASSERT_NE(frame->activeDocument(), nullptr);
        EXPECT_EQ(frame->activeDocument()->GetObjectName(), "valve");
        ASSERT_TRUE(run(command::kFileClose));
    }
}

// A name typed with the ending of a file names the object without it, as the file does for an import: New of
// "conveyor.mrv" makes the source conveyor in conveyor.mrv, of "all.inp" the make file all, whichever type was left
// chosen, and Save As "pump.mrv" the source pump. Another ending stays part of the name.
TEST_F(Saving, ANameTypedWithItsFilesEndingNamesTheObjectWithoutIt)
{
    struct Case {
        const char* typed;
        CommandId command;
        bool asMakeFile;
        const char* name;
        const char* file;
    };
    const Case cases[] = {{"conveyor.mrv", command::kFileNew, false, "conveyor", "conveyor.mrv"},
                          {"all.inp", command::kFileNew, true, "all", "all.inp"},
                          {"pump.mrv", command::kFileSaveAs, false, "pump", "pump.mrv"},
                          {"belt.inp", command::kFileNew, false, "belt", "belt.inp"},
                          {"mixer.MRV", command::kFileNew, false, "mixer", "mixer.mrv"},
                          {"plan.txt", command::kFileNew, false, "plan.txt", "plan.txt.mrv"}};
    const HObject valve = addSource("valve", "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path sources = objapi::fileOf(valve).parent_path();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed);
        if (test.command == command::kFileSaveAs)
            open(valve);
        answerDialogs({[&test](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            ASSERT_TRUE(browser.selectNamed("Sources"));
            browser.nameField().setText(QString::fromStdString(test.typed));
            if (test.asMakeFile)
                browser.findChild<QComboBox*>()->setCurrentIndex(1);
            browser.accept();
        }});
        ASSERT_TRUE(run(test.command));
        settle();
        ASSERT_NE(frame->activeDocument(), nullptr);
        EXPECT_EQ(frame->activeDocument()->GetObjectName(), test.name);
        EXPECT_TRUE(frame->mdiArea().currentSubWindow()->windowTitle().startsWith(QString(test.name) + " "))
            << frame->mdiArea().currentSubWindow()->windowTitle().toStdString();
        EXPECT_TRUE(fs::exists(sources / test.file)) << (sources / test.file);
        ASSERT_TRUE(run(command::kFileClose));
    }
    EXPECT_FALSE(fs::exists(sources / "conveyor.mrv.mrv"));
}

// A New or a Save As that the other project refuses when it stores the new source leaves that project and its folder
// as they were, with a file that was there before kept, and nothing behind that a later compile or save of another
// window stores; the window stays as it was, and a later New of that name makes the source without asking.
TEST_F(Saving, ANewSourceThatTheProjectRefusesLeavesNothingBehind)
{
    struct Case {
        const char* name;
        CommandId command;
        std::optional<std::string> fileBefore;
    };
    const Case cases[] = {{"motor2", command::kFileSaveAs, std::nullopt},
                          {"newone", command::kFileNew, std::nullopt},
                          {"stray", command::kFileNew, ""},
                          {"strayText", command::kFileSaveAs, "// kept\n"}};
    const TestProject tank("Tank");
    tank.save();
    const fs::path database = tank.folder() / "project.db";
    theSettings.SetOverwrite(true);
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "motor");
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.name);
        const fs::path file = tank.folder() / "sources" / (std::string(refused.name) + ".mrv");
        if (refused.fileBefore)
            std::ofstream(file, std::ios::binary) << *refused.fileBefore;
        // The project takes the new object into the set, and then refuses to store it.
        Told told;
        answerDialogs({[&](QDialog& dialog) {
                           auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                           nameInSourcesOf(browser, "Tank", refused.name);
                           browser.accept();
                           fs::permissions(database, fs::perms::owner_write, fs::perm_options::remove);
                       },
                       readAlert(told, "refused-new-source")});
        run(refused.command);
        settle();
        fs::permissions(database, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_THAT(told.text, testing::HasSubstr("read-only"));
        if (refused.command == command::kFileNew) {
            EXPECT_THAT(told.text, testing::EndsWith("Once the project takes changes again, choose File > New again."));
        }
        ASSERT_EQ(theSourceDocuments.size(), 1u);
        EXPECT_EQ(frame->activeDocument(), &document);
        EXPECT_EQ(document.GetObjectName(), "motor");
        EXPECT_EQ(host::readFile(file), refused.fileBefore);

        // The window's save and compile say nothing of the other project, and store nothing there.
        dialogTitles.clear();
        answerDialogs({});
        ASSERT_NO_FATAL_FAILURE(typeSaveAndCompile(document));
        EXPECT_THAT(dialogTitles, testing::IsEmpty());
        EXPECT_EQ(host::readFile(file), refused.fileBefore);
        {
            const objapi::ScopedSet fresh(objapi::set_mode::kRead);
            EXPECT_FALSE(objapi::findNamed(objapi::type::kSource, fresh.enter(tank.sources), refused.name));
        }

        answerDialogs({[&](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            nameInSourcesOf(browser, "Tank", refused.name);
            browser.accept();
        }});
        ASSERT_TRUE(run(command::kFileNew));
        settle();
        EXPECT_THAT(dialogTitles, testing::ElementsAre("New")) << "only the browser, and no question or box";
        ASSERT_NE(frame->activeDocument(), nullptr);
        EXPECT_EQ(frame->activeDocument()->GetObjectName(), refused.name);
        EXPECT_EQ(host::readFile(file), refused.fileBefore.value_or(""));
        ASSERT_TRUE(run(command::kFileClose));
        const objapi::ScopedSet fresh(objapi::set_mode::kRead);
        EXPECT_TRUE(objapi::findNamed(objapi::type::kSource, fresh.enter(tank.sources), refused.name));
    }
}

// A New that a full disk refuses has left nothing behind by the time the box says so, also when the program ends
// there, and the box says what to do next; with room on the disk again, the same New makes the source.
TEST_F(Saving, ANewOnAFullDiskLeavesNoFileEvenWhileItsBoxIsUpAndSaysWhatToDo)
{
    test::FullDisk disk;
    const TestProject tank("Tank");
    tank.save();
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "motor");
    const fs::path sources = tank.folder() / "sources";
    const std::vector<std::string> before = namesIn(sources);
    const auto newBelt = [](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        nameInSourcesOf(browser, "Tank", "belt");
        browser.accept();
    };
    Told told;
    std::vector<std::string> whileTold;
    disk.fill(tank.folder());
    answerDialogs({newBelt, [&](QDialog& dialog) {
                       whileTold = namesIn(sources);
                       readAlert(told, "new_on_a_full_disk")(dialog);
                   }});
    run(command::kFileNew);
    settle();
    disk.makeRoom();
    EXPECT_EQ(told.text, "belt was not made, and nothing of it is left in the project: " +
                             fs::canonical(tank.folder() / "project.db").string() +
                             ": database or disk is full.\n\nMake room on the disk, then choose File > New again.");
    EXPECT_EQ(told.icon, QMessageBox::Critical);
    EXPECT_EQ(whileTold, before);
    EXPECT_EQ(namesIn(sources), before);
    EXPECT_EQ(frame->activeDocument(), &document);

    answerDialogs({newBelt});
    ASSERT_TRUE(run(command::kFileNew));
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "belt");
    EXPECT_EQ(host::readFile(sources / "belt.mrv"), "");
}

// A compile whose blocks a full disk keeps out of the project names the next step, in the output window and on the
// status bar; the window keeps its text. Of a window whose edit is not saved, as when the same disk refused the save,
// it says that it compiled the window's text, not the file's.
TEST_F(Saving, ACompileOnAFullDiskNamesTheNextStep)
{
    test::FullDisk disk;
    const TestProject tank("Tank");
    const HObject pump = tank.addSource("pump", "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 1;\nEND_FUNCTION\n");
    tank.save();
    CMrvQuelleDoc& document = openTyped(pump, {3, 1}, "    MW2 := 2;\n");
    theSettings.SetSave(false);
    const auto compileOnFullDisk = [&] {
        disk.fill(tank.folder());
        run(command::kCompile);
        settle();
        disk.makeRoom();
    };
    const std::string unsavedNextStep =
        "The project's disk is full, so the project did not take every block of this compile. It compiled the "
        "window's text, which is not saved: the file " +
        document.GetPathName() +
        " holds the text of the last save. Make room on that disk, then save and compile again; File > Save As saves "
        "the text into a project on another disk.";
    const std::string savedNextStep =
        "The project's disk is full, so the project did not take every block of this compile: make room on that disk, "
        "then compile again. The window keeps its text; File > Save As saves it into a project on another disk.";
    for (const bool isSaved : {false, true}) {
        SCOPED_TRACE(isSaved ? "saved" : "not saved");
        if (isSaved) {
            ASSERT_TRUE(run(command::kFileSave));
        }
        compileOnFullDisk();
        const std::string& nextStep = isSaved ? savedNextStep : unsavedNextStep;
        const std::vector<std::string> lines = outputLines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], nextStep);
        EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::StartsWith(nextStep));
        EXPECT_EQ(document.IsModified(), !isSaved);
    }

    // With an error no block is to be stored, but the compile's record is, and its box says what to do.
    test::typeInto(*frame, "    speed := 1;\n");
    Told told;
    answerDialogs({readAlert(told, "compile_record_on_a_full_disk")});
    disk.fill(tank.folder());
    run(command::kCompile);
    settle();
    disk.makeRoom();
    EXPECT_EQ(told.text,
              "The project did not take the changes: " + fs::canonical(tank.folder() / "project.db").string() +
                  ": database or disk is full. Make room on that disk, then try again, or save the source "
                  "with File > Save As into a project on another disk");
}

// The first block that a full disk keeps out of the project ends the compile: each block after it would be refused
// alike. Its refusal is the one error, and the blocks after it are named as not compiled; once there is room, a
// compile stores them all.
TEST_F(Saving, ACompileStopsAtTheFirstBlockThatAFullDiskRefuses)
{
    test::FullDisk disk;
    const TestProject tank("Tank");
    const HObject pump = tank.addSource("pump", "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 1;\nEND_FUNCTION\n"
                                                "FUNCTION FC2 : VOID\nBEGIN\n    MW2 := 2;\nEND_FUNCTION\n"
                                                "FUNCTION FC3 : VOID\nBEGIN\n    MW4 := 3;\nEND_FUNCTION\n");
    tank.save();
    CMrvQuelleDoc& document = open(pump);
    disk.fill(tank.folder());
    run(command::kCompile);
    settle();
    disk.makeRoom();
    const std::vector<std::string> lines = outputLines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::ranges::count_if(lines, [](const std::string& line) { return line.starts_with("Block "); }), 1)
        << "FC2 and FC3 are not compiled";
    EXPECT_THAT(lines[lines.size() - 3], testing::StartsWith("The project's disk is full, so the project did not take "
                                                             "every block of this compile: make room on that disk"));
    EXPECT_EQ(lines[lines.size() - 2],
              "2 blocks are not compiled: the compile stopped before FC2 and FC3. Compile again to compile them.");
    EXPECT_EQ(lines.back(), "1 error(s), 0 warning(s)");
    EXPECT_EQ(document.messages().outcome().errors, 1);

    theSettings.SetOverwrite(true);
    run(command::kCompile);
    settle();
    EXPECT_EQ(document.messages().outcome().errors, 0);
    EXPECT_EQ(outputLines().back(), "0 error(s), 0 warning(s)");
}

// A Save As onto a source of the other project that the project refuses to store leaves that source as it was, also
// once a later save and compile of the window have stored what its set holds.
TEST_F(Saving, ASaveAsOntoASourceThatTheProjectRefusesLeavesItAsItWas)
{
    const TestProject tank("Tank");
    const HObject pump = tank.addSource("pump", "// pump\n");
    ASSERT_GE(objapi::setTextAttribute(pump, objapi::attribute::kComment, "the tank's pump"), 0);
    tank.save();
    ASSERT_EQ(objapi::textAttribute(pump, objapi::attribute::kComment), "the tank's pump");
    theSettings.SetOverwrite(true);
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "motor");
    const fs::path database = tank.folder() / "project.db";
    Told told;
    answerDialogs({[&](QDialog& dialog) {
                       auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                       nameInSourcesOf(browser, "Tank", "pump");
                       QTimer::singleShot(0, [] {
                           if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                               question->button(QMessageBox::Yes)->click();
                       });
                       browser.accept();
                       fs::permissions(database, fs::perms::owner_write, fs::perm_options::remove);
                   },
                   readAlert(told, "refused-save-as-onto-source")});
    run(command::kFileSaveAs);
    settle();
    fs::permissions(database, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_THAT(told.text, testing::HasSubstr("read-only"));
    EXPECT_EQ(frame->activeDocument(), &document);

    // The window's save stores what its set holds.
    ASSERT_NO_FATAL_FAILURE(typeSaveAndCompile(document));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(host::readFile(tank.folder() / "sources" / "pump.mrv"), "// pump\n");
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    const HObject stored = objapi::findNamed(objapi::type::kSource, fresh.enter(tank.sources), "pump");
    ASSERT_TRUE(stored);
    EXPECT_EQ(objapi::textAttribute(stored, objapi::attribute::kComment), "the tank's pump");
}

// A make file may be called like a source: its row says that it is one, and each row opens its own object.
TEST_F(Saving, TheBrowserTellsAMakeFileFromASourceOfTheSameName)
{
    addSource("all", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    addMakeFile("all\n");
    for (const bool makeFile : {false, true}) {
        SCOPED_TRACE(makeFile ? "make file" : "source");
        std::vector<std::string> types;
        answerDialogs({[&types, makeFile](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            for (QTreeWidgetItemIterator at(&browser.tree()); *at; ++at) {
                if ((*at)->text(0) != "all")
                    continue;
                types.push_back((*at)->text(1).toStdString());
                if (!(*at)->text(1).isEmpty() == makeFile)
                    browser.tree().setCurrentItem(*at);
            }
            shoot(dialog, "browser_make_file_beside_source");
            browser.accept();
        }});
        ASSERT_TRUE(run(command::kFileOpen));
        EXPECT_THAT(types, testing::ElementsAre("", "Make file"));
        ASSERT_NE(frame->activeDocument(), nullptr);
        EXPECT_EQ(frame->activeDocument()->IsMrvSource(), !makeFile);
    }
    EXPECT_EQ(theSourceDocuments.size(), 2u);
}

/// Where the Open browser shows the make file's mark at its first size, and the tip of a moved project's row.
struct BrowserAtFirstSize {
    int markEnd = 0;
    int viewWidth = 0;
    int width = 0;
    QString movedProjectsTip;
};

BrowserAtFirstSize openBrowserAtFirstSize(WindowTest& test, const char* shot)
{
    BrowserAtFirstSize seen;
    test.answerDialogs({[&](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        QTreeWidget& tree = browser.tree();
        for (QTreeWidgetItemIterator at(&tree); *at; ++at) {
            if ((*at)->text(1) == "Make file") {
                tree.scrollToItem(*at);
                seen.markEnd =
                    tree.header()->sectionViewportPosition(1) + tree.fontMetrics().horizontalAdvance("Make file");
            }
            if ((*at)->text(0).contains("is missing: it was moved or deleted"))
                seen.movedProjectsTip = (*at)->toolTip(0);
        }
        seen.viewWidth = tree.viewport()->width();
        seen.width = dialog.width();
        WindowTest::shoot(dialog, shot);
        browser.reject();
    }});
    EXPECT_TRUE(test.run(command::kFileOpen));
    return seen;
}

// Beside a long name, the type column still shows at the browser's first size: the dialog widens to its columns.
TEST_F(Saving, TheBrowserShowsTheMakeFileMarkWithoutScrollingBesideALongName)
{
    const std::filesystem::path other = scratchFolder() / "a_project_whose_name_is_long_enough_to_widen_the_tree_a_lot";
    ASSERT_EQ(test::runProgram({"tarvo", "new", other.string()}).status, 0);
    addMakeFile("main\n");
    const BrowserAtFirstSize seen = openBrowserAtFirstSize(*this, "browser_make_file_beside_a_long_name");
    ASSERT_GT(seen.markEnd, 0);
    EXPECT_LE(seen.markEnd, seen.viewWidth) << "the mark is out of view";
}

// The row of a project that was moved away, with its long reason, neither widens the browser nor pushes the type column
// out of sight: it is held to what fits, and its tip holds it whole.
TEST_F(Saving, TheRowOfAMovedProjectLeavesTheMakeFileMarkInView)
{
    const fs::path other = scratchFolder() / "kleinanlage";
    ASSERT_EQ(test::runProgram({"tarvo", "new", other.string()}).status, 0);
    fs::rename(other, other.string() + " moved");
    addMakeFile("main\n");
    const BrowserAtFirstSize seen = openBrowserAtFirstSize(*this, "browser_make_file_beside_a_moved_project");
    const std::string tip = seen.movedProjectsTip.toStdString();
    // A moved folder and one on a disk that is not mounted look the same: the words name both, and the way on.
    EXPECT_EQ(tip, "The project's folder " + other.string() +
                       " is missing: it was moved or deleted, or its disk is not mounted now. The list keeps this row "
                       "until the project is back in that folder, or until you choose the row and remove it; a "
                       "project that was moved is entered from its new folder with Add Project.");
    ASSERT_GT(seen.markEnd, 0);
    EXPECT_LE(seen.markEnd, seen.viewWidth) << "the mark is out of view";
    EXPECT_LT(seen.width, frame->fontMetrics().horizontalAdvance(seen.movedProjectsTip) / 2)
        << "the reason sized the browser";
}

// A project that was read-only when a source of it opened is read afresh: once its folder is writable again, a save as
// and a new source go into it, while that window is open and after it has closed, and the source opens editable.
TEST_F(Saving, AProjectThatIsWritableAgainTakesNewSourcesAtOnce)
{
    constexpr auto kWriteBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    addSource("pump", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const auto openPump = [this] {
        answerDialogs({[](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            ASSERT_TRUE(browser.selectNamed("pump"));
            browser.accept();
        }});
        ASSERT_TRUE(run(command::kFileOpen));
        ASSERT_NE(frame->activeDocument(), nullptr);
        ASSERT_EQ(frame->activeDocument()->GetObjectName(), "pump");
    };
    fs::permissions(project.folder(), kWriteBits, fs::perm_options::remove);
    openPump();
    EXPECT_TRUE(editorOf(*frame->activeDocument()).GetReadOnly());
    fs::permissions(project.folder(), kWriteBits, fs::perm_options::add);

    // The save as while the read-only window is open, the new source once every window has closed.
    const struct {
        CommandId command;
        const char* title;
        const char* name;
    } steps[] = {{command::kFileSaveAs, "Save As", "pump_west"}, {command::kFileNew, "New", "fresh"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.title);
        dialogTitles.clear();
        answerDialogs({saveAsNew(step.name)});
        ASSERT_TRUE(run(step.command));
        EXPECT_THAT(dialogTitles, testing::ElementsAre(step.title)) << "only the browser, and no box of a failure";
        ASSERT_NE(frame->activeDocument(), nullptr);
        EXPECT_EQ(frame->activeDocument()->GetObjectName(), step.name);
        EXPECT_FALSE(editorOf(*frame->activeDocument()).GetReadOnly());
        run(command::kCloseAll);
        settle();
        ASSERT_TRUE(theSourceDocuments.empty());
    }

    openPump();
    EXPECT_FALSE(editorOf(*frame->activeDocument()).GetReadOnly());
}

TEST_F(Saving, QuittingAsksAboutEachChangedSource)
{
    const HObject source = addSource("main", "old");
    openChanged(source);

    answerDialogs({press(QMessageBox::Cancel)});
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(theSourceDocuments.size(), 1u);
    answerDialogs({press(QMessageBox::Yes)});
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(host::readFile(objapi::fileOf(source)), "new");
}

TEST_F(Saving, SaveAsMakesANewSourceInTheOldWindowsPlace)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    editorOf(document).SetCaretPos({2, 6});
    test::typeInto(*frame, " ;");
    settle();
    answerDialogs({[](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        ASSERT_TRUE(browser.selectNamed("Sources"));
        browser.nameField().setText("copy");
        shoot(dialog, "save_as_browser");
        browser.accept();
    }});
    ASSERT_TRUE(run(command::kFileSaveAs));
    settle();
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    CMrvQuelleDoc& copy = *theSourceDocuments.front();
    EXPECT_EQ(copy.GetObjectName(), "copy");
    EXPECT_FALSE(copy.IsModified());
    EXPECT_EQ(host::readFile(copy.GetPath().GetName()), "FUNCTION FC1 : VOID\nBEGIN ;\nEND_FUNCTION\n");

    // The new document saves into its own object from then on.
    editorOf(copy).SetCaretPos({2, 8});
    test::typeInto(*frame, ";");
    settle();
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_EQ(host::readFile(copy.GetPath().GetName()), "FUNCTION FC1 : VOID\nBEGIN ;;\nEND_FUNCTION\n");
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    const HObject stored = objapi::findNamed(objapi::type::kSource, fresh.enter(project.sources), "copy");
    EXPECT_EQ(objapi::stampAttribute(stored, objapi::attribute::kChangedStamp), copy.file().GetSourceStamp());
}

// The same text in the same window: the caret, the selection and the lines in view stay where the user had them.
TEST_F(Saving, SaveAsKeepsTheCaretAndTheLinesInView)
{
    std::string text = "FUNCTION FC1 : VOID\nBEGIN\n";
    for (int line = 3; line <= 80; ++line)
        text += "    x := " + std::to_string(line) + ";\n";
    CMrvQuelleDoc& document = openSource(text + "END_FUNCTION\n");
    editorOf(document).SetSelection({{52, 13}, {50, 5}});
    settle();
    const auto caretPane = [this] {
        return static_cast<CMRVStatusBar&>(*frame->statusBar()).pane(command::kCaretPane)->text().toStdString();
    };
    const auto firstLineInView = [this](const CMrvQuelleDoc& shown) {
        return editorOf(shown).findChild<editor::TextPane*>()->visibleLines().front().number();
    };
    ASSERT_EQ(caretPane(), "Ln 50 Col 5");
    const int firstLine = firstLineInView(document);
    ASSERT_GT(firstLine, 1);

    answerDialogs({saveAsNew("copy")});
    ASSERT_TRUE(run(command::kFileSaveAs));
    settle();
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    CMrvQuelleDoc& copy = *theSourceDocuments.front();
    ASSERT_EQ(copy.GetObjectName(), "copy");
    EXPECT_EQ(caretPane(), "Ln 50 Col 5");
    EXPECT_EQ(host::fromWide(editorOf(copy).GetSelectedText()), "x := 50;\n    x := 51;\n    x := 52;");
    EXPECT_EQ(firstLineInView(copy), firstLine);
}

TEST_F(Saving, SaveAsFromAMaximizedWindowLeavesTheNewOneMaximizedOverTheArea)
{
    open(addSource("types", "TYPE T1\nSTRUCT\n    a : INT;\nEND_STRUCT\nEND_TYPE\n"));
    open(addSource("main", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n"));
    QMdiArea& area = frame->mdiArea();
    const QRect normalPlace = area.currentSubWindow()->geometry();
    area.currentSubWindow()->showMaximized();
    settle();
    ASSERT_EQ(area.currentSubWindow()->geometry(), area.viewport()->rect());

    answerDialogs({saveAsNew("main_copy")});
    ASSERT_TRUE(run(command::kFileSaveAs));
    settle();
    ASSERT_EQ(area.subWindowList().size(), 2);
    QMdiSubWindow* successor = area.currentSubWindow();
    ASSERT_TRUE(successor);
    EXPECT_TRUE(successor->windowTitle().startsWith("main_copy"));
    EXPECT_TRUE(successor->isMaximized());
    EXPECT_EQ(successor->geometry(), area.viewport()->rect());
    shoot(*frame, "save_as_from_maximized");

    // Restore gives back the place that the old window had before it was maximized.
    successor->showNormal();
    settle();
    EXPECT_EQ(successor->geometry(), normalPlace);
}

TEST_F(Saving, NewMakesASourceWithItsFileAndKeepsTheTextOfAnExistingOne)
{
    const HObject existing = addSource("old", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const auto name = [](const char* text) {
        return [text](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            ASSERT_TRUE(browser.selectNamed("Sources"));
            browser.nameField().setText(text);
            browser.accept();
        };
    };
    // The name of one that is there asks: No stays in the browser, Yes opens that one.
    std::vector<std::string> asked;
    const auto answer = [&asked](QMessageBox::StandardButton button) {
        return [&asked, button](QDialog& dialog) {
            asked.push_back(dynamic_cast<QMessageBox&>(dialog).text().toStdString());
            dialog.done(button);
        };
    };
    answerDialogs({[&](QDialog& dialog) {
                       name("old")(dialog);
                       EXPECT_NE(dialog.result(), QDialog::Accepted);
                       dynamic_cast<ProjectBrowser&>(dialog).accept();
                   },
                   answer(QMessageBox::No), answer(QMessageBox::Yes)});
    ASSERT_TRUE(run(command::kFileNew));
    EXPECT_THAT(asked, testing::ElementsAre("old exists already. Open it?", "old exists already. Open it?"));
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "old");
    EXPECT_EQ(host::readFile(objapi::fileOf(existing)), "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    EXPECT_FALSE(frame->activeDocument()->IsModified());

    // Open with edits of its own, it only comes forward: its edits stay in the window, unsaved, and the caret where
    // it was.
    CMrvQuelleDoc& old = *frame->activeDocument();
    editorOf(old).SetCaretPos({2, 1});
    test::typeInto(*frame, "// mine\n");
    settle();
    const editor::Position caret = editorOf(old).GetCaretPos();
    // Given in other capitals, the question names it as it is stored too.
    asked.clear();
    answerDialogs({name("OLD"), answer(QMessageBox::Yes)});
    ASSERT_TRUE(run(command::kFileNew));
    EXPECT_THAT(asked, testing::ElementsAre("old (given here as OLD) exists already. Open it?"));
    EXPECT_EQ(frame->activeDocument(), &old);
    EXPECT_TRUE(old.IsModified());
    EXPECT_EQ(host::fromWide(editorOf(old).GetText()), "FUNCTION FC1 : VOID\n// mine\nBEGIN\nEND_FUNCTION\n");
    EXPECT_EQ(editorOf(old).GetCaretPos(), caret);
    EXPECT_EQ(host::readFile(objapi::fileOf(existing)), "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    answerDialogs({answer(QMessageBox::No)});
    ASSERT_TRUE(run(command::kFileClose));

    // Alt with a letter that no control of the browser has types nothing into the name.
    answerDialogs({[](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        ASSERT_TRUE(browser.selectNamed("Sources"));
        browser.nameField().setText("fresh");
        for (const char letter : {'q', 'z'})
            QTest::keyClick(&browser.nameField(), letter, Qt::AltModifier);
        browser.accept();
    }});
    ASSERT_TRUE(run(command::kFileNew));
    ASSERT_EQ(frame->activeDocument()->GetObjectName(), "fresh");
    EXPECT_EQ(host::readFile(frame->activeDocument()->GetPath().GetName()), "");
}

// New starts beside the source chosen last, with a name that no source there has, ready to be typed over: Enter
// makes that source, without a question. A name of the longest length gives its last letters to the number.
TEST_F(Saving, NewProposesANameThatNoSourceBesideTheLastOneHas)
{
    const struct Case {
        std::string_view last;
        std::vector<std::string_view> beside;
        std::string_view proposed;
    } cases[] = {{"pump", {"pump1"}, "pump2"},
                 {"Abf\xfcllanlage Linie 12 Ab", {}, "Abf\xfcllanlage Linie 12 A1"},
                 {"Kessel Nord und Ost 2 Ab",
                  {"Kessel Nord und Ost 2 A1", "Kessel Nord und Ost 2 A2", "Kessel Nord und Ost 2 A3",
                   "Kessel Nord und Ost 2 A4", "Kessel Nord und Ost 2 A5", "Kessel Nord und Ost 2 A6",
                   "Kessel Nord und Ost 2 A7", "Kessel Nord und Ost 2 A8", "Kessel Nord und Ost 2 A9"},
                  "Kessel Nord und Ost 2 10"}};
    for (const Case& at : cases) {
        SCOPED_TRACE(at.last);
        for (const std::string_view name : at.beside)
            addSource(name, "");
        open(addSource(at.last, "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n"));
        QString proposed;
        QString selected;
        dialogTitles.clear();
        answerDialogs({[&](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            proposed = browser.nameField().text();
            selected = browser.nameField().selectedText();
            QTest::keyClick(&browser.nameField(), Qt::Key_Return);
        }});
        ASSERT_TRUE(run(command::kFileNew));
        const std::string expected(at.proposed);
        EXPECT_EQ(fromQt(proposed), expected);
        EXPECT_LE(fromQt(proposed).size(), objapi::kLongestSourceName);
        EXPECT_EQ(selected, proposed);
        EXPECT_THAT(dialogTitles, testing::ElementsAre("New")) << "no question, and no refusal of the name offered";
        ASSERT_NE(frame->activeDocument(), nullptr);
        EXPECT_EQ(frame->activeDocument()->GetObjectName(), expected);
    }
}

// New over the name of a source that is open with edits brings that window forward and saves nothing of them.
TEST_F(Saving, NewOverAnOpenChangedSourceKeepsItsEditsUnsaved)
{
    constexpr std::string_view kStored = "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n";
    CMrvQuelleDoc& open = openSource(kStored, "old");
    editorOf(open).SetCaretPos({2, 6});
    test::typeInto(*frame, " ;");
    settle();
    ASSERT_TRUE(open.IsModified());
    answerDialogs({[](QDialog& dialog) {
                       auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                       ASSERT_TRUE(browser.selectNamed("Sources"));
                       browser.nameField().setText("old");
                       browser.accept();
                   },
                   [](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kFileNew));
    EXPECT_EQ(frame->activeDocument(), &open);
    EXPECT_EQ(host::readFile(open.GetPath().GetName()), kStored) << "the edits were saved unasked";
    EXPECT_TRUE(open.IsModified());
}

// New over the name of an open source, or Recent Source, brings it forward; the next New, beside it, makes its source
// and opens it.
TEST_F(Saving, ANewAfterOneThatBroughtAnOpenSourceForwardMakesItsSource)
{
    openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "motor");
    const auto named = [](const char* text) {
        return [text](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            browser.nameField().setText(text);
            QTest::keyClick(&browser.nameField(), Qt::Key_Return);
        };
    };
    answerDialogs({named("MOTOR"), [](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kFileNew));
    ASSERT_NE(frame->activeDocument(), nullptr);
    ASSERT_EQ(frame->activeDocument()->GetObjectName(), "motor");

    dialogTitles.clear();
    answerDialogs({named("valve")});
    ASSERT_TRUE(run(command::kFileNew));
    EXPECT_THAT(dialogTitles, testing::ElementsAre("New")) << "no box after the browser";
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "valve");

    // Recent Source brings the open motor forward, as a request of another program does; the next New works too.
    const auto& entries = recentObjects().entries();
    const auto motor = std::ranges::find_if(entries, [](const auto& entry) { return entry.name.ends_with("motor"); });
    ASSERT_NE(motor, entries.end());
    frame->OnRecentObject(static_cast<size_t>(motor - entries.begin()));
    settle();
    ASSERT_EQ(frame->activeDocument()->GetObjectName(), "motor");
    dialogTitles.clear();
    answerDialogs({named("pump")});
    ASSERT_TRUE(run(command::kFileNew));
    EXPECT_THAT(dialogTitles, testing::ElementsAre("New")) << "no box after the browser";
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "pump");
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    for (const char* made : {"valve", "pump"})
        EXPECT_TRUE(objapi::findNamed(objapi::type::kSource, fresh.enter(project.sources), made)) << made;
}

// The project stands for the sources of its one program; whatever is missing is said, and the browser stays.
TEST_F(Saving, NewWithTheProjectChosenTakesItsSourcesAndSaysWhatIsMissing)
{
    std::vector<std::string> said;
    const auto keep = [&said](QDialog& dialog) {
        said.push_back(dynamic_cast<QMessageBox&>(dialog).text().toStdString());
    };
    answerDialogs({[&](QDialog& dialog) {
                       auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                       auto& tree = *browser.findChild<QTreeWidget*>();
                       tree.setCurrentItem(tree.topLevelItem(0));
                       browser.nameField().clear();
                       browser.accept();
                       EXPECT_EQ(browser.result(), QDialog::Rejected);
                       ASSERT_EQ(said.size(), 1u);
                       shoot(browser, "new_in_project");
                       browser.nameField().setText("fresh");
                       browser.accept();
                   },
                   keep});
    ASSERT_TRUE(run(command::kFileNew));
    EXPECT_THAT(said, testing::ElementsAre("Enter the name of the source."));
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "fresh");
    EXPECT_NE(objapi::findNamed(objapi::type::kSource, project.sources, "fresh"), 0u);

    // With two programs the project names no place; the one chosen then takes the source.
    const HObject second = objapi::addProgram(project.project(), "Second");
    ASSERT_NE(second, 0u);
    project.save();
    said.clear();
    answerDialogs({[&](QDialog& dialog) {
                       auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                       auto& tree = *browser.findChild<QTreeWidget*>();
                       tree.setCurrentItem(tree.topLevelItem(0));
                       browser.nameField().setText("other");
                       browser.accept();
                       ASSERT_EQ(said.size(), 1u);
                       ASSERT_TRUE(browser.selectNamed("Second"));
                       browser.accept();
                   },
                   keep});
    ASSERT_TRUE(run(command::kFileNew));
    EXPECT_THAT(said, testing::ElementsAre("Choose the program, or its folder of sources, that the source goes into."));
    ASSERT_EQ(frame->activeDocument()->GetObjectName(), "other");
    const objapi::ProgramObjects parts = objapi::programObjectsOf(second);
    EXPECT_NE(objapi::findNamed(objapi::type::kSource, parts.sources, "other"), 0u);
}

// The installed library is shared by everyone on the machine: neither New nor Save As puts a source into it, the box
// says why and the browser stays for another choice, and a source of its own opens with Save and Compile greyed.
TEST_F(Saving, TheInstalledLibraryTakesNoSourceAndOpensItsOwnReadOnly)
{
    const HObject library = objapi::findNamed(objapi::type::kLibrary, 0, "MRV Library");
    ASSERT_NE(library, 0u);
    const fs::path folder = objapi::folderOf(library);
    const std::vector<std::string> sourcesBefore = namesIn(folder / "sources");
    const std::optional<std::string> databaseBefore = host::readFile(folder / "project.db");
    ASSERT_TRUE(databaseBefore);

    const auto intoTheLibrary = [](const char* name, bool& stayed) {
        return [name, &stayed](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            const QList<QTreeWidgetItem*> programs =
                browser.tree().findItems("IEC", Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(programs.size(), 1);
            ASSERT_EQ(programs.front()->childCount(), 1);
            browser.tree().setCurrentItem(programs.front()->child(0));
            browser.nameField().setText(name);
            browser.accept();
            stayed = browser.isVisible() && browser.result() != QDialog::Accepted;
            browser.reject();
        };
    };
    struct Case {
        CommandId command;
        const char* name;
    };
    const Case cases[] = {{command::kFileNew, "fresh1"}, {command::kFileSaveAs, "find"}};
    CMrvQuelleDoc& own = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "own");
    for (const auto& [command, name] : cases) {
        SCOPED_TRACE(name);
        Told told;
        bool stayed = false;
        answerDialogs({intoTheLibrary(name, stayed), readAlert(told, "refused_by_library")});
        run(command);
        settle();
        EXPECT_EQ(told.text, "The object is read-only\nThe folders of MRV Library are read-only: choose the Sources "
                             "folder of your project.");
        EXPECT_EQ(told.icon, QMessageBox::Critical);
        ASSERT_TRUE(stayed);
        EXPECT_EQ(theSourceDocuments.size(), 1u);
        EXPECT_EQ(frame->activeDocument(), &own);
    }
    EXPECT_EQ(namesIn(folder / "sources"), sourcesBefore);
    EXPECT_EQ(host::readFile(folder / "project.db"), databaseBefore);

    HObject find = 0;
    for (const HObject program : objapi::linkedObjects(library, objapi::relation::kPrograms)) {
        if (objapi::nameOf(program) == "IEC")
            find = objapi::findNamed(objapi::type::kSource, objapi::programObjectsOf(program).sources, "find");
    }
    ASSERT_NE(find, 0u);
    Told told;
    answerDialogs({readAlert(told, "library_source_opened")});
    dialogTitles.clear();
    CMrvQuelleDoc& shared = open(find);
    settle();
    // Opening it is no failure: the box says what a person may do with it.
    EXPECT_EQ(told.text, "find may not be changed in its project, so it opens read-only: read it here. To change a "
                         "copy of it, save it into a project of your own with File > Save As.");
    EXPECT_EQ(told.icon, QMessageBox::Information);
    EXPECT_EQ(dialogTitles.size(), 1u) << "a program without a CPU is no failure";
    EXPECT_EQ(frame->activeDocument(), &shared);
    EXPECT_FALSE(isEnabled(command::kFileSave));
    EXPECT_FALSE(isEnabled(command::kCompile));
    EXPECT_FALSE(isEnabled(command::kCompileSelection));
    EXPECT_TRUE(isEnabled(command::kFileSaveAs));
}

// The box on opening a library source names Save As into one's own project as the way to a copy: the copy is made
// there and the window shows it, editable, and the library is not written. A project that refuses the copy, read-only
// or on a full disk, is named with the way on, and no file of the copy stands in its folder, not even while the box is
// up.
// What is typed into File > New's Name field and File > Open's tree goes to them, in the browser as it really runs,
// and nothing of it reaches the text of the window behind.
TEST_F(Saving, LettersTypedIntoTheBrowsersGoToThemAndNotIntoTheTextBehind)
{
    constexpr std::string_view kText = "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n";
    CMrvQuelleDoc& document = openSource(kText, "motor");
    openSource(kText, "main");
    frame->show();
    giveTheKeysTo(document);
    frame->windowUser().onDialog = nullptr;
    for (const CommandId command : {command::kFileNew, command::kFileOpen}) {
        SCOPED_TRACE(command);
        QString named;
        QString chosen;
        bool cameUp = false;
        QTimer typist;
        QObject::connect(&typist, &QTimer::timeout, [&] {
            auto* browser = dynamic_cast<ProjectBrowser*>(QApplication::activeModalWidget());
            if (!browser || cameUp)
                return;
            cameUp = true;
            if (command == command::kFileNew) {
                browser->nameField().setFocus();
                browser->nameField().selectAll();
                QTest::keyClicks(&browser->nameField(), "Probe");
                named = browser->nameField().text();
            } else {
                browser->tree().setFocus();
                QTest::keyClicks(&browser->tree(), "main");
                chosen = browser->tree().currentItem() ? browser->tree().currentItem()->text(0) : QString();
            }
            browser->reject();
        });
        typist.start(20);
        run(command);
        settle();
        EXPECT_TRUE(cameUp) << "the browser never came";
        if (command == command::kFileNew)
            EXPECT_EQ(named, "Probe");
        else
            EXPECT_EQ(chosen, "main");
        EXPECT_EQ(host::fromWide(editorOf(document).GetText()), kText) << "the letters landed in the text behind";
        EXPECT_FALSE(document.IsModified());
    }
}

// A project of one's own whose file cannot be written, as on a disk mounted read-only, is named with its folder, and
// the way on is one that can be taken: not the choice of its Sources folder, which was the choice made.
TEST_F(Saving, NewAndSaveAsIntoOnesOwnProjectThatCannotBeWrittenNameItsFolder)
{
    const TestProject tank("Tank");
    tank.save();
    const fs::path database = tank.folder() / "project.db";
    fs::permissions(database, fs::perms::owner_write, fs::perm_options::remove);
    const auto back = qScopeGuard([&] { fs::permissions(database, fs::perms::owner_write, fs::perm_options::add); });
    CMrvQuelleDoc& own = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "own");
    for (const CommandId command : {command::kFileNew, command::kFileSaveAs}) {
        SCOPED_TRACE(command);
        Told told;
        bool stayed = false;
        answerDialogs({[&](QDialog& dialog) {
                           auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                           nameInSourcesOf(browser, "Tank", "fresh");
                           browser.accept();
                           stayed = browser.isVisible() && browser.result() != QDialog::Accepted;
                           browser.reject();
                       },
                       readAlert(told, "own_project_read_only")});
        run(command);
        settle();
        EXPECT_EQ(told.text, "The object is read-only\nThe project Tank in " + tank.folder().string() +
                                 " cannot be changed: its file, its folder or its disk is read-only. Let it be written "
                                 "and try again, or choose a project in a folder that can be written.");
        EXPECT_TRUE(stayed);
        EXPECT_EQ(frame->activeDocument(), &own);
    }
    EXPECT_FALSE(fs::exists(tank.folder() / "sources" / "fresh.mrv"));
}

TEST_F(Saving, SaveAsOfALibrarySourceMakesAnEditableCopyInOnesOwnProject)
{
    test::FullDisk disk;
    const TestProject tank("Tank");
    tank.save();
    const fs::path database = tank.folder() / "project.db";
    const fs::path library = objapi::folderOf(objapi::findNamed(objapi::type::kLibrary, 0, "MRV Library"));
    const std::optional<std::string> libraryBefore = host::readFile(library / "project.db");
    const std::optional<std::string> textBefore = host::readFile(library / "sources" / "concat.mrv");
    ASSERT_TRUE(textBefore);
    const auto saveAsInTank = [](const char* name) {
        return [name](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            nameInSourcesOf(browser, "Tank", name);
            browser.accept();
        };
    };
    CMrvQuelleDoc& shared = openLibrarySource("concat");

    const struct {
        const char* name;
        std::function<void()> refuse;
        std::function<void()> takeAgain;
        std::string told;
    } refusals[] = {
        {"concat3", [&] { fs::permissions(database, fs::perms::owner_write, fs::perm_options::remove); },
         [&] { fs::permissions(database, fs::perms::owner_write, fs::perm_options::add); },
         "concat3 was not saved, and the project is left as it was: " + database.string() +
             ": the project is read-only.\n\nThe window keeps its text. Once the project takes changes again, choose "
             "File > Save As again, or save it into another project."},
        {"concat4", [&] { disk.fill(tank.folder()); }, [&] { disk.makeRoom(); },
         "concat4 was not saved, and the project is left as it was: " + fs::canonical(database).string() +
             ": database or disk is full.\n\nThe window keeps its text. Make room on the disk, then choose File > "
             "Save As again, or save it into a project on another disk."},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        const fs::path file = tank.folder() / "sources" / (std::string(refusal.name) + ".mrv");
        Told told;
        bool fileUnderTheBox = true;
        answerDialogs({[&](QDialog& dialog) {
                           saveAsInTank(refusal.name)(dialog);
                           refusal.refuse();
                       },
                       [&](QDialog& box) {
                           fileUnderTheBox = fs::exists(file);
                           readAlert(told, "library_copy_refused")(box);
                       }});
        run(command::kFileSaveAs);
        settle();
        refusal.takeAgain();
        EXPECT_EQ(told.text, refusal.told);
        EXPECT_EQ(told.icon, QMessageBox::Critical);
        EXPECT_FALSE(fileUnderTheBox);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(frame->activeDocument(), &shared);
    }

    answerDialogs({saveAsInTank("concat2")});
    dialogTitles.clear();
    run(command::kFileSaveAs);
    settle();
    EXPECT_THAT(dialogTitles, testing::ElementsAre("Save As")) << "only the browser, and no box of a failure";
    ASSERT_NE(frame->activeDocument(), nullptr);
    CMrvQuelleDoc& copy = *frame->activeDocument();
    EXPECT_EQ(copy.GetObjectName(), "concat2");
    EXPECT_EQ(theSourceDocuments.size(), 1u);
    EXPECT_FALSE(editorOf(copy).GetReadOnly());
    EXPECT_EQ(host::readFile(tank.folder() / "sources" / "concat2.mrv"), textBefore);
    {
        const objapi::ScopedSet fresh(objapi::set_mode::kRead);
        EXPECT_TRUE(objapi::findNamed(objapi::type::kSource, fresh.enter(tank.sources), "concat2"));
    }
    EXPECT_EQ(host::readFile(library / "project.db"), libraryBefore);
    EXPECT_EQ(host::readFile(library / "sources" / "concat.mrv"), textBefore);

    // The copy is the person's own: typed into, it saves and compiles.
    answerDialogs({});
    dialogTitles.clear();
    ASSERT_NO_FATAL_FAILURE(typeSaveAndCompile(copy));
    EXPECT_THAT(dialogTitles, testing::IsEmpty());
    EXPECT_THAT(host::readFile(tank.folder() / "sources" / "concat2.mrv").value_or(""),
                testing::StartsWith("// new\n"));
}

// The programs of a library have no CPU; a new source in one of the user's own is made, and no box tells of a failure.
TEST_F(Saving, NewInAProgramWithoutACpuMakesTheSourceWithoutABox)
{
    const TestProject library("Mine", TestProject::Kind::Library);
    answerDialogs({[](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        const QList<QTreeWidgetItem*> found = browser.tree().findItems("Mine", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        browser.tree().setCurrentItem(found.front());
        browser.nameField().setText("fresh1");
        browser.accept();
    }});
    dialogTitles.clear();
    ASSERT_TRUE(run(command::kFileNew));
    settle();
    EXPECT_EQ(dialogTitles.size(), 1u) << dialogTitles.back();
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "fresh1");
    EXPECT_TRUE(fs::exists(library.folder() / "sources" / "fresh1.mrv"));
}

// The project refuses the save of the source's stamps, held by another connection or made read-only: the box says so
// in the store's words, under the compile's name in a compile, the file holds the new text, and the window stays
// modified, since the project does not yet know that its blocks are older than the text.
TEST_F(Saving, AProjectThatRefusesTheStampsSaysWhyAndKeepsTheSourceModified)
{
    struct Case {
        const char* name;
        CommandId command;
        const char* refusal;
    };
    const Case cases[] = {{"locked", command::kFileSave, "database is locked"},
                          {"read-only", command::kCompile, "the project is read-only"},
                          {"saved as itself", command::kFileSaveAs, "the project is read-only"}};
    theSettings.SetSave(true);
    theSettings.SetSaveDlg(false);
    const fs::path database = project.folder() / "project.db";
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.name);
        CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", refused.name);
        editorOf(document).SetSelection({{0, 0}, {0, 0}});
        test::typeInto(*frame, "// new\n");
        settle();
        std::optional<host::Database> holder;
        if (refused.command == command::kFileSave) {
            holder.emplace(database, host::Database::Access::ReadWrite);
            holder->executeScript("BEGIN EXCLUSIVE");
        } else {
            fs::permissions(database, fs::perms::owner_write, fs::perm_options::remove);
        }
        Told told;
        std::string earlier;
        if (refused.command == command::kFileSaveAs)
            answerDialogs(
                {saveAsItself(refused.name), readBox(earlier, "refused-set.png"), readAlert(told, "refused-save.png")});
        else
            answerDialogs({readAlert(told, "refused-save.png")});
        dialogTitles.clear();
        run(refused.command);
        settle();
        holder.reset();
        fs::permissions(database, fs::perms::owner_write, fs::perm_options::add);

        ASSERT_FALSE(dialogTitles.empty());
        EXPECT_EQ(dialogTitles.back(), refused.command == command::kCompile ? "File Compile" : "MRV");
        EXPECT_THAT(told.text, testing::StartsWith("The text of "));
        EXPECT_EQ(told.icon, QMessageBox::Critical);
        EXPECT_THAT(told.text, testing::HasSubstr(refused.refusal));
        EXPECT_THAT(told.text, testing::HasSubstr("is saved in its file"));
        EXPECT_THAT(told.text, testing::Not(testing::HasSubstr("damaged")));
        EXPECT_TRUE(document.IsModified());
        EXPECT_THAT(host::readFile(objapi::fileOf(document.GetPath().GetObject())).value_or(""),
                    testing::StartsWith("// new"));
    }
}

/// What the window shows each time its status bar is painted.
class PaintWatcher final : public QObject {
public:
    struct Seen {
        QString status;
        bool waitCursor = false;
        bool questionShown = false;
    };
    std::vector<Seen> seen;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const QCursor* cursor = QApplication::overrideCursor();
            const bool question = std::ranges::any_of(QApplication::topLevelWidgets(), [](const QWidget* window) {
                return window->isVisible() && window->objectName() == QStringLiteral("Question");
            });
            seen.push_back({static_cast<QStatusBar*>(watched)->currentMessage(),
                            cursor && cursor->shape() == Qt::WaitCursor, question});
        }
        return false;
    }
};

// Another program holds the project while a save waits for it: the answered question is gone at once, and while the
// window waits it shows the wait cursor and why, not a frozen question.
TEST_F(Saving, ASaveThatWaitsForTheProjectShowsTheWaitAndNoAnsweredQuestion)
{
    theSettings.SetSaveDlg(true);
    CMrvQuelleDoc& document = openSource(kStoredText, "pump");
    editorOf(document).SetCaretPos({0, 0});
    test::typeInto(*frame, "// new\n");
    settle();

    std::atomic<bool> held = false;
    std::thread otherProgram([&, database = project.folder() / "project.db"] {
        host::Database holder(database, host::Database::Access::ReadWrite);
        holder.executeScript("BEGIN EXCLUSIVE");
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        holder.executeScript("ROLLBACK");
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    PaintWatcher watcher;
    bool answered = false;
    answerDialogs({[&](QDialog& dialog) {
        answered = true;
        frame->statusBar()->installEventFilter(&watcher);
        dialog.done(QMessageBox::Yes);
    }});
    run(command::kFileSave);
    frame->statusBar()->removeEventFilter(&watcher);
    otherProgram.join();
    settle();

    ASSERT_TRUE(answered);
    EXPECT_TRUE(std::ranges::none_of(watcher.seen, &PaintWatcher::Seen::questionShown));
    const auto waiting = std::ranges::find_if(watcher.seen, [](const PaintWatcher::Seen& seen) {
        return seen.status == QStringLiteral("Waiting for the project: another program holds it.");
    });
    ASSERT_NE(waiting, watcher.seen.end()) << "the window was not painted while it waited";
    EXPECT_TRUE(waiting->waitCursor);
    EXPECT_FALSE(document.IsModified()) << "saved once the other let go";
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::Not(testing::HasSubstr("Waiting")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

void addProjectIn(QDialog& browser, const fs::path& folder)
{
    // Tried again until the folder dialog has gone: under load it can still be reading its folder at the first try.
    QTimer chooser;
    bool choosing = false;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        if (choosing)
            return;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* folders = dynamic_cast<QFileDialog*>(window); folders && folders->isVisible()) {
                choosing = true;
                // The whole path typed into the name field needs no listing of the folder, which under load can
                // still be read when the dialog accepts.
                const QString path = QString::fromStdString(folder.string());
                if (auto* name = folders->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(path);
                else
                    folders->selectFile(path);
                QMetaObject::invokeMethod(folders, "accept");
                choosing = false;
            }
        }
    });
    chooser.start(10);
    for (QPushButton* button : browser.findChildren<QPushButton*>()) {
        if (button->text().remove('&').contains("Add Project"))
            button->click();
    }
}

std::vector<std::string> topLevelRows(const QTreeWidget& tree)
{
    std::vector<std::string> rows;
    for (int row = 0; row < tree.topLevelItemCount(); ++row)
        rows.push_back(tree.topLevelItem(row)->text(0).toStdString());
    return rows;
}

// Add Project of a folder that the list holds already chooses its row, where it was listed a second time.
TEST_F(Saving, AddingAProjectListedAlreadyListsItOnce)
{
    int before = -1;
    int after = -1;
    answerDialogs({[&](QDialog& dialog) {
        auto& tree = *dialog.findChild<QTreeWidget*>();
        before = tree.topLevelItemCount();
        addProjectIn(dialog, project.folder());
        after = tree.topLevelItemCount();
        shoot(dialog, "add_project_twice");
        dialog.reject();
    }});
    run(command::kFileOpen);
    ASSERT_GT(before, 0);
    EXPECT_EQ(after, before);
}

// A folder that holds no project is named once, as the folder that holds none.
TEST_F(Saving, AddingAFolderWithoutAProjectNamesTheFolderOnce)
{
    const fs::path empty = test::scratchFolder() / "no project here";
    fs::create_directories(empty);
    EXPECT_EQ(boxOfAddingProjectIn(empty, "add_no_project"),
              "This folder holds no project: " + empty.string() +
                  ". Choose the project's own folder, the one that holds project.db; 'tarvo new FOLDER' makes a new "
                  "project.");
}

/// Sets or clears the flag that keeps even root from writing the file; false where the file system has no such flag.
bool setImmutable(const fs::path& file, bool immutable)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY);
    if (descriptor < 0)
        return false;
    int flags = 0;
    bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(descriptor);
    return done;
}

// A project that cannot be added because the list of projects cannot be written is named as a project, with that
// reason, and not said to be missing from its folder.
TEST_F(Saving, AddingAProjectToAListThatCannotBeWrittenSaysSo)
{
    const fs::path copy = test::scratchFolder() / "second";
    fs::copy(project.folder(), copy, fs::copy_options::recursive);
    const fs::path list = host::homeFolder() / "projects.db";
    ASSERT_TRUE(setImmutable(list, true)) << "the test needs a file that even root cannot write";
    const host::ScopeGuard writable([&] { setImmutable(list, false); });

    const std::string told = boxOfAddingProjectIn(copy, "add_project_unlisted");
    EXPECT_TRUE(told.starts_with("The project in " + copy.string() +
                                 " could not be added to the list of projects, because the list cannot be written.\n" +
                                 list.string() + ": "))
        << told;
}

// A source whose file is read-only on the disk opens read-only with a word that says why the keys do nothing.
TEST_F(Saving, ASourceWhoseFileIsReadOnlyIsSaidToOpenReadOnly)
{
    const HObject source = addSource("pump2", "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    ASSERT_TRUE(setImmutable(file, true)) << "the test needs a file that even root cannot write";
    const host::ScopeGuard writable([&] { setImmutable(file, false); });

    std::string told;
    answerDialogs({readBox(told, "read_only_file_message")});
    CMrvQuelleDoc& document = open(source);
    EXPECT_EQ(told,
              "pump2 is read-only on the disk, so it opens read-only and its keys change nothing. To edit it, let "
              "the file be written, then close this window and open it again.");
    EXPECT_TRUE(editorOf(document).GetReadOnly());
}

/// The top-level rows that stand wholly in the tree's view.
std::vector<std::string> rowsInView(const QTreeWidget& tree)
{
    std::vector<std::string> rows;
    for (int row = 0; row < tree.topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = tree.topLevelItem(row);
        if (tree.viewport()->rect().contains(tree.visualItemRect(item)))
            rows.push_back(item->text(0).toStdString());
    }
    return rows;
}

// Add Project of a listed folder that is in view chooses its row and hides none of the rows around it: neither the
// project of the open source above it, nor one that tarvo made while the window ran.
TEST_F(Saving, AddingAProjectInViewKeepsTheRowsAboveItInView)
{
    openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path added = scratchFolder() / "gamma";
    for (const fs::path& folder : {added, scratchFolder() / "eps"})
        ASSERT_EQ(runProgram({"tarvo", "new", folder.string()}).status, 0);

    std::vector<std::string> before;
    std::vector<std::string> after;
    std::string chosen;
    answerDialogs({[&](QDialog& dialog) {
        auto& tree = *dialog.findChild<QTreeWidget*>();
        before = rowsInView(tree);
        addProjectIn(dialog, added);
        after = rowsInView(tree);
        chosen = tree.currentItem() ? tree.currentItem()->text(0).toStdString() : "";
        shoot(dialog, "add_project_in_view");
        dialog.reject();
    }});
    run(command::kFileOpen);
    EXPECT_EQ(chosen, "gamma");
    EXPECT_THAT(before, testing::Contains("gamma"));
    EXPECT_EQ(after, before);
}

// A project that the list did not hold yet is chosen and shown once added, in the place that the next open gives it,
// also below a project of many sources.
TEST_F(Saving, AnAddedProjectIsChosenInViewWhereTheNextOpenListsIt)
{
    for (int number = 1; number <= 40; ++number)
        addSource("part" + std::to_string(number), "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    // Made by another home, so that this one's list does not hold it.
    const fs::path added = scratchFolder() / "Added";
    const std::string otherHome = "TARVO_HOME=" + (scratchFolder() / "other_home").string();
    ASSERT_EQ(runProgram({"/usr/bin/env", otherHome, programPath("tarvo"), "new", added.string()}).status, 0);

    std::vector<std::string> afterAdd;
    std::string chosen;
    bool inView = false;
    answerDialogs({[&](QDialog& dialog) {
        auto& tree = *dialog.findChild<QTreeWidget*>();
        addProjectIn(dialog, added);
        afterAdd = topLevelRows(tree);
        if (QTreeWidgetItem* current = tree.currentItem()) {
            chosen = current->text(0).toStdString();
            inView = tree.viewport()->rect().contains(tree.visualItemRect(current));
        }
        shoot(dialog, "add_project_new");
        dialog.reject();
    }});
    run(command::kFileOpen);
    EXPECT_EQ(chosen, "Added");
    EXPECT_TRUE(inView);

    std::vector<std::string> nextOpen;
    answerDialogs({[&](QDialog& dialog) {
        nextOpen = topLevelRows(*dialog.findChild<QTreeWidget*>());
        dialog.reject();
    }});
    run(command::kFileOpen);
    EXPECT_EQ(afterAdd, nextOpen);
}

// Right after File > Save As or File > New the keys go into the name, over the name offered, also when the window
// system takes the activation from the browser and gives it back as it maps it.
TEST_F(Saving, SaveAsAndNewTypeTheNewNameIntoTheNameField)
{
    openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    for (const auto& [command, shot] :
         {std::pair{command::kFileSaveAs, "save_as_typed"}, {command::kFileNew, "new_typed"}}) {
        SCOPED_TRACE(shot);
        std::string named;
        answerDialogs({[&](QDialog& dialog) {
            QApplication::setActiveWindow(&dialog);
            QApplication::setActiveWindow(frame.get());
            QApplication::setActiveWindow(&dialog);
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            QTest::keyClicks(focused, "copy");
            named = dynamic_cast<ProjectBrowser&>(dialog).nameField().text().toStdString();
            shoot(dialog, shot);
            dialog.reject();
        }});
        run(command);
        EXPECT_EQ(named, "copy");
    }
}

// Each button of the box about a file changed on disk has a letter of its own; Alt+S saves over the file, and Enter
// alone cancels.
TEST_F(Saving, TheChangedOnDiskBoxGivesEachButtonItsOwnLetter)
{
    const HObject source = addSource("umlaut", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = open(source);
    host::replaceFile(file, "// external line\n");
    editorOf(document).SetCaretPos({1, 1});
    test::typeInto(*frame, "mine ");
    settle();

    std::vector<std::string> letters;
    std::string defaultButton;
    answerDialogs({[&](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        for (QAbstractButton* button : box.buttons())
            letters.push_back(QKeySequence::mnemonic(button->text()).toString().toStdString());
        defaultButton = box.defaultButton() ? box.defaultButton()->text().remove('&').toStdString() : "";
        shoot(dialog, "changed_on_disk_letters");
        QApplication::setActiveWindow(&box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        // The letter presses its button as a click does, shown pressed for a moment.
        EXPECT_TRUE(QTest::qWaitFor([&box] { return !box.isVisible(); }));
    }});
    ASSERT_TRUE(run(command::kFileSave));
    std::ranges::sort(letters);
    EXPECT_EQ(letters, (std::vector<std::string>{"Alt+C", "Alt+R", "Alt+S"}));
    EXPECT_EQ(defaultButton, "Cancel");
    EXPECT_FALSE(document.IsModified());
    EXPECT_THAT(host::readFile(file).value_or(""), testing::StartsWith("mine FUNCTION"));
}

// The question before a changed source closes gives each of its buttons a letter; Alt+C cancels the close.
TEST_F(Saving, TheSaveChangesQuestionCancelsByAltC)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "m");
    editorOf(document).SetCaretPos({1, 1});
    test::typeInto(*frame, "x");
    settle();
    std::vector<std::string> letters;
    answerDialogs({[&](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        for (QAbstractButton* button : box.buttons())
            letters.push_back(QKeySequence::mnemonic(button->text()).toString().toStdString());
        shoot(dialog, "save_changes_letters");
        QApplication::setActiveWindow(&box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&box] { return !box.isVisible(); }));
    }});
    run(command::kFileClose);
    std::ranges::sort(letters);
    EXPECT_EQ(letters, (std::vector<std::string>{"Alt+C", "Alt+N", "Alt+Y"}));
    EXPECT_EQ(theSourceDocuments.size(), 1u) << "the close was cancelled";
    EXPECT_TRUE(document.IsModified());
}

// So does the compile's question before it replaces a stored block: each choice has its letter, Alt+C cancels.
TEST_F(Saving, TheOverwriteQuestionCancelsByAltC)
{
    theSettings.SetOverwrite(false);
    openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\nFUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n", "m");
    ASSERT_TRUE(run(command::kCompile));
    std::vector<std::string> letters;
    answerDialogs({[&](QDialog& dialog) {
        for (QAbstractButton* button : dialog.findChildren<QPushButton*>())
            letters.push_back(QKeySequence::mnemonic(button->text()).toString().toStdString());
        QApplication::setActiveWindow(&dialog);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }));
    }});
    run(command::kCompile);
    std::ranges::sort(letters);
    EXPECT_EQ(letters, (std::vector<std::string>{"Alt+A", "Alt+C", "Alt+K", "Alt+O"}));
    EXPECT_EQ(dialogTitles.size(), 1u) << "the compile stopped at the question";
}

// Saved as itself, the source takes the focus back from where it was, also when its file refuses the text.
TEST_F(Saving, SaveAsOntoItselfGivesTheFocusToTheSource)
{
    struct Case {
        const char* name;
        bool readOnly;
    };
    const Case cases[] = {{"written", false}, {"refused", true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const HObject source = addSource(test.name, "old");
        CMrvQuelleDoc& document = open(source);
        test::typeInto(*frame, "new ");
        settle();
        if (test.readOnly)
            fs::permissions(objapi::fileOf(source),
                            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        QApplication::setActiveWindow(frame.get());
        CToolError& list = frame->outputBar().messageList();
        list.setFocus();
        settle();
        ASSERT_EQ(QApplication::focusWidget(), &list);
        std::string told;
        std::vector<std::function<void(QDialog&)>> answers{saveAsItself(test.name)};
        if (test.readOnly)
            answers.push_back(readBox(told, "save_as_itself_refused"));
        answerDialogs(answers);
        ASSERT_TRUE(run(command::kFileSaveAs));
        // The closed boxes leave no window active here, as a window manager would not.
        QApplication::setActiveWindow(frame.get());
        settle();
        EXPECT_EQ(document.IsModified(), test.readOnly);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus == &editorOf(document) || editorOf(document).isAncestorOf(focus))
            << (focus ? focus->metaObject()->className() : "no widget");
        shoot(*frame, test.readOnly ? "save_as_itself_refused_focus" : "save_as_itself_focus");
        answerDialogs({press(QMessageBox::No)});
        ASSERT_TRUE(run(command::kFileClose));
    }
}

} // namespace
} // namespace test

namespace test {
namespace {

constexpr std::string_view kPumpText = "FUNCTION FC1 : VOID\r\nBEGIN\r\nEND_FUNCTION\r\n";

/// Pastes text that holds a character beyond the application code page at the start of the second line.
CMrvQuelleDoc& openWithCyrillic(WindowTest& window, HObject source)
{
    CMrvQuelleDoc& document = window.open(source);
    window.editorOf(document).SetCaretPos({2, 1});
    QApplication::clipboard()->setText(QString::fromUtf8("// \u0416\u00E9\u20AC "));
    EXPECT_TRUE(window.run(command::kPaste));
    window.settle();
    return document;
}

std::function<void(QDialog&)> readAndPress(Told& told, QMessageBox::StandardButton button, const char* picture)
{
    return [&told, button, picture](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        told = {box.text().toStdString(), box.icon()};
        WindowTest::shoot(*dialog.parentWidget()->window(), picture);
        dialog.done(button);
    };
}

constexpr std::string_view kLostQuestion =
    "The text of pump holds characters that a source file cannot keep, the first the letter '\u0416' (U+0416) on "
    "line 2, column 4. Save them as '?'?\n\nNo writes nothing: the text stays in the window as it is, to change the "
    "letter there and save again.";

std::string statusOf(const CMrvMainFrame& frame)
{
    return frame.statusBar()->currentMessage().toStdString();
}

} // namespace

// A source file holds the application code page. A character beyond it is stored as '?' only when the user says so,
// and the window then shows what the file holds; declined, nothing is written, and closing still asks.
TEST_F(Saving, CharactersThatASourceFileCannotHoldAreStoredAsQuestionMarksOnlyWhenTheUserSaysSo)
{
    const HObject source = addSource("pump", kPumpText);
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = openWithCyrillic(*this, source);
    CRaVizControl& editor = editorOf(document);
    const std::u16string typed = editor.GetText();

    Told told;
    bool enterDeclines = false;
    answerDialogs({[&](QDialog& dialog) {
        const auto& box = dynamic_cast<QMessageBox&>(dialog);
        enterDeclines = box.defaultButton() == box.button(QMessageBox::No);
        readAndPress(told, QMessageBox::No, "lost_characters_question")(dialog);
    }});
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_EQ(told.text, kLostQuestion);
    EXPECT_EQ(told.icon, QMessageBox::Warning);
    EXPECT_TRUE(enterDeclines);
    EXPECT_EQ(host::readFile(file), kPumpText);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(editor.GetText(), typed);
    EXPECT_TRUE(isEnabled(command::kUndo));
    settle();
    EXPECT_EQ(statusOf(*frame), "pump was not saved: the window keeps its text, and the file what was saved before. "
                                "Change the letter on line 2, column 4, and save again, or save and answer Yes to "
                                "store it as '?'.");

    // Close, Yes to saving, No to the question: the window stays with its text, and says that the close stopped.
    told = {};
    answerDialogs({press(QMessageBox::Yes), readAndPress(told, QMessageBox::No, "lost_characters_on_close")});
    ASSERT_TRUE(run(command::kFileClose));
    settle();
    EXPECT_EQ(told.text, kLostQuestion);
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    EXPECT_EQ(host::readFile(file), kPumpText);
    EXPECT_THAT(statusOf(*frame), testing::StartsWith("pump was not saved, so its window stays open: it keeps its "
                                                      "text, and the file what was saved before. Change the letter on "
                                                      "line 2, column 4, and close again"));

    // The same at the workbench's exit, which stops for it.
    answerDialogs({press(QMessageBox::Yes), press(QMessageBox::No)});
    EXPECT_FALSE(frame->close());
    settle();
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    EXPECT_EQ(editor.GetText(), typed);
    EXPECT_EQ(host::readFile(file), kPumpText);
    EXPECT_THAT(statusOf(*frame), testing::StartsWith("The workbench stays open: pump was not saved"));
    EXPECT_THAT(statusOf(*frame), testing::HasSubstr("and exit again"));

    // Close All stops there too, and a save after it is a save again, not a close.
    answerDialogs({press(QMessageBox::Yes), press(QMessageBox::No)});
    ASSERT_TRUE(run(command::kCloseAll));
    settle();
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    EXPECT_THAT(statusOf(*frame), testing::StartsWith("pump was not saved, so its window stays open"));
    answerDialogs({press(QMessageBox::No)});
    ASSERT_TRUE(run(command::kFileSave));
    settle();
    EXPECT_THAT(statusOf(*frame), testing::StartsWith("pump was not saved: the window keeps its text"));

    answerDialogs({press(QMessageBox::Yes)});
    ASSERT_TRUE(run(command::kFileSave));
    settle();
    shoot(*frame, "lost_characters_saved");
    const std::string stored = "FUNCTION FC1 : VOID\r\n// ?\xE9\x80 BEGIN\r\nEND_FUNCTION\r\n";
    EXPECT_EQ(host::readFile(file), stored);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(host::fromWide(editor.GetText()), stored);
    EXPECT_EQ(editor.GetText(), host::toWide(stored));

    // The '?' is one edit: Undo gives the typed character back, to be changed by hand.
    ASSERT_TRUE(run(command::kUndo));
    settle();
    EXPECT_EQ(editor.GetText(), typed);
    EXPECT_TRUE(document.IsModified());
}

// The status line's words after a declined save name the letter's place: they hold while the letter stands there, and
// go with the edit that moves it or takes it out, as Undo does that gives the window the file's text again.
TEST_F(Saving, TheWordsOfADeclinedSaveGoOnceTheLetterNoLongerStandsWhereTheySay)
{
    const std::string said = "pump was not saved: the window keeps its text, and the file what was saved before. "
                             "Change the letter on line 2, column 4, and save again, or save and answer Yes to store "
                             "it as '?'.";
    const struct {
        const char* edit;
        std::function<void(CMrvQuelleDoc&)> make;
        bool holds;
    } edits[] = {
        {"typed below the letter",
         [this](CMrvQuelleDoc& document) {
             editorOf(document).SetCaretPos({3, 1});
             QTest::keyClicks(editorOf(document).focusProxy(), "x");
         },
         true},
        {"typed before the letter on its line",
         [this](CMrvQuelleDoc& document) {
             editorOf(document).SetCaretPos({2, 1});
             QTest::keyClicks(editorOf(document).focusProxy(), " ");
         },
         false},
        {"Undo takes the letter out", [this](CMrvQuelleDoc&) { ASSERT_TRUE(run(command::kUndo)); }, false},
    };
    const HObject source = addSource("pump", kPumpText);
    for (const auto& each : edits) {
        SCOPED_TRACE(each.edit);
        CMrvQuelleDoc& document = openWithCyrillic(*this, source);
        giveTheKeysTo(document);
        answerDialogs({press(QMessageBox::No)});
        ASSERT_TRUE(run(command::kFileSave));
        settle();
        ASSERT_EQ(statusOf(*frame), said);
        each.make(document);
        settle();
        shoot(*frame, "declined_save_words_after_an_edit");
        if (each.holds)
            EXPECT_EQ(statusOf(*frame), said);
        else
            EXPECT_NE(statusOf(*frame), said);
        answerDialogs({press(QMessageBox::No)});
        ASSERT_TRUE(run(command::kFileClose));
        settle();
        ASSERT_TRUE(theSourceDocuments.empty());
    }
}

// That the window shows the file's text, as another program wrote it, is said until the next edit makes it untrue.
TEST_F(Saving, TheWordsOfAReloadGoWithTheNextEdit)
{
    const HObject source = addSource("valve", kPumpText);
    CMrvQuelleDoc& document = open(source);
    openSource("FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n", "beside");
    settle();
    ASSERT_EQ(host::replaceFile(objapi::fileOf(source), "FUNCTION FC3 : VOID\r\nBEGIN\r\nEND_FUNCTION\r\n"),
              std::error_code());
    viewOf(document).frame()->activateFrame();
    settle();
    const std::string said = "valve had been changed on disk by another program: the window now shows the text of the "
                             "file.";
    ASSERT_EQ(statusOf(*frame), said);
    giveTheKeysTo(document);
    settle();
    ASSERT_EQ(statusOf(*frame), said);
    editorOf(document).SetCaretPos({2, 1});
    QTest::keyClicks(editorOf(document).focusProxy(), "x");
    settle();
    shoot(*frame, "reload_words_after_an_edit");
    EXPECT_NE(statusOf(*frame), said);
    // Nor do they come back as the window comes to the front again.
    giveTheKeysTo(document);
    settle();
    EXPECT_NE(statusOf(*frame), said);
}

TEST_F(Saving, TextWithinTheCodePageSavesWithoutAQuestion)
{
    const HObject source = addSource("pump", kPumpText);
    CMrvQuelleDoc& document = open(source);
    editorOf(document).SetCaretPos({2, 1});
    QApplication::clipboard()->setText(QString::fromUtf8("// \u00E9\u00FC\u20AC\u00DF? "));
    ASSERT_TRUE(run(command::kPaste));
    settle();
    dialogTitles.clear();
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_TRUE(dialogTitles.empty());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(host::readFile(objapi::fileOf(source)),
              "FUNCTION FC1 : VOID\r\n// \xE9\xFC\x80\xDF? BEGIN\r\nEND_FUNCTION\r\n");
}

// The save before a compile asks the same; declined, or with nobody to ask, the compile does not go on with a text
// other than what is seen, and says it failed.
TEST_F(Saving, ACompileSavesCharactersThatTheFileCannotHoldOnlyAsTheUserSays)
{
    theSettings.SetSave(true);
    theSettings.SetSaveDlg(false);
    const HObject source = addSource("pump", kPumpText);
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = openWithCyrillic(*this, source);

    Told told;
    answerDialogs({readAndPress(told, QMessageBox::No, "lost_characters_before_compile")});
    ASSERT_TRUE(run(command::kCompile));
    settle();
    EXPECT_EQ(told.text, kLostQuestion);
    EXPECT_TRUE(document.messages().outcome().failed);
    EXPECT_EQ(host::readFile(file), kPumpText);
    EXPECT_TRUE(document.IsModified());

    // Unattended, as while a job runs, nobody is asked: nothing is written, and the compile fails.
    dialogTitles.clear();
    theApp.state.jobRunning = true;
    testing::internal::CaptureStderr();
    run(command::kCompile);
    settle();
    const std::string said = testing::internal::GetCapturedStderr();
    theApp.state.jobRunning = false;
    EXPECT_TRUE(dialogTitles.empty());
    EXPECT_THAT(said,
                testing::HasSubstr("pump was not saved: its text holds characters that a source file cannot keep, "
                                   "the first on line 2, column 4: U+0416."));
    EXPECT_TRUE(document.messages().outcome().failed);
    EXPECT_EQ(host::readFile(file), kPumpText);
    EXPECT_TRUE(document.IsModified());

    answerDialogs({press(QMessageBox::Yes)});
    ASSERT_TRUE(run(command::kCompile));
    settle();
    EXPECT_FALSE(document.messages().outcome().failed);
    EXPECT_EQ(host::readFile(file), "FUNCTION FC1 : VOID\r\n// ?\xE9\x80 BEGIN\r\nEND_FUNCTION\r\n");
    EXPECT_FALSE(document.IsModified());
}

// A letter that the project cannot store in a name would turn into a '?', in the name and in the file's name, which
// other names then reach too. New, Save As and the properties refuse the name, naming the letter, and stay open for
// another; nothing is made or renamed.
TEST_F(Saving, ANameWithALetterThatTheProjectCannotStoreIsRefusedNamingTheLetter)
{
    const std::string refused = "The name 'Band \u010Cech' cannot be taken: the project cannot store its letter "
                                "'\u010C' (U+010C) in a name. Type the name without that letter.";
    const HObject source = addSource("belt", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path folder = objapi::fileOf(source).parent_path();
    CMrvQuelleDoc& document = open(source);
    for (const CommandId command : {command::kFileNew, command::kFileSaveAs}) {
        SCOPED_TRACE(command);
        std::string told;
        bool staysOpen = false;
        answerDialogs({[&](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            ASSERT_TRUE(browser.selectNamed("Sources"));
            browser.nameField().setText(QString::fromUtf8("Band \u010Cech"));
            QTimer::singleShot(0, [&told] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    told = box->text().toStdString();
                    shoot(*box, "name_with_a_lost_letter");
                    box->done(QMessageBox::Ok);
                }
            });
            browser.accept();
            staysOpen = browser.result() != QDialog::Accepted;
            browser.reject();
        }});
        run(command);
        settle();
        EXPECT_EQ(told, refused);
        EXPECT_TRUE(staysOpen);
    }
    std::string told;
    answerDialogs({[](QDialog& dialog) {
                       dialog.findChild<QLineEdit*>("name")->setText(QString::fromUtf8("Band \u010Cech"));
                       dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                       EXPECT_NE(dialog.result(), QDialog::Accepted);
                       dialog.reject();
                   },
                   readBox(told, "properties_name_with_a_lost_letter")});
    ASSERT_TRUE(run(command::kObjectProperties));
    EXPECT_EQ(told, refused);

    EXPECT_EQ(theSourceDocuments.size(), 1u);
    EXPECT_EQ(document.GetObjectName(), "belt");
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files.push_back(entry.path().filename().string());
    EXPECT_THAT(files, testing::ElementsAre("belt.mrv"));
}

// Save As keeps what Undo and Redo reach, as a save does: the window under its new name goes back over what was typed
// before, to the text that it had when it opened, and forward again.
TEST_F(Saving, SaveAsKeepsUndoAndRedo)
{
    const std::string original = "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n";
    CMrvQuelleDoc& document = open(addSource("counter", original));
    CRaVizControl& editor = editorOf(document);
    QWidget* text = giveTheKeysTo(document);
    editor.SetCaretPos({4, 1});
    test::typeInto(*frame, "// shift 2");
    editor.SetCaretPos({1, 1});
    test::typeInto(*frame, "x");
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    settle();
    const std::string saved = original + "// shift 2";
    ASSERT_EQ(host::fromWide(editor.GetText()), saved);

    answerDialogs({saveAsNew("counter2")});
    ASSERT_TRUE(run(command::kFileSaveAs));
    settle();
    CMrvQuelleDoc* renamed = frame->activeDocument();
    ASSERT_NE(renamed, nullptr);
    ASSERT_EQ(renamed->GetObjectName(), "counter2");
    CRaVizControl& kept = editorOf(*renamed);
    EXPECT_EQ(host::readFile(renamed->GetPathName()), saved);
    EXPECT_EQ(host::fromWide(kept.GetText()), saved);
    const QLabel* modified = static_cast<CMRVStatusBar*>(frame->statusBar())->pane(command::kModifiedPane);
    EXPECT_TRUE(modified->text().isEmpty()) << modified->text().toStdString();
    EXPECT_TRUE(isEnabled(command::kUndo));
    EXPECT_TRUE(isEnabled(command::kRedo));

    QTest::keyClick(giveTheKeysTo(*renamed), Qt::Key_Z, Qt::ControlModifier);
    settle();
    shoot(*frame, "undo_after_save_as");
    EXPECT_EQ(host::fromWide(kept.GetText()), original);
    EXPECT_EQ(modified->text(), "Modified");
    EXPECT_FALSE(isEnabled(command::kUndo)) << "the text that the window opened with";
    ASSERT_TRUE(run(command::kRedo));
    settle();
    EXPECT_EQ(host::fromWide(kept.GetText()), saved);
    EXPECT_TRUE(modified->text().isEmpty()) << "back at the saved text";
    ASSERT_TRUE(run(command::kRedo));
    settle();
    EXPECT_EQ(host::fromWide(kept.GetText()), "x" + saved);
    EXPECT_FALSE(isEnabled(command::kRedo));
}

// The reason why a key did nothing stays only while it holds: once its command works, the status bar gives it up, and
// a key that does its work leaves no reason behind.
TEST_F(Saving, TheReasonWhyUndoWasGreyedGoesOnceThereIsAnEditToUndo)
{
    CMrvQuelleDoc& document = open(addSource("conveyor", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n"));
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    const std::string nothingToUndo = "There is no edit to undo.";
    editorOf(document).SetCaretPos({4, 1});
    QTest::keyClick(giveTheKeysTo(document), Qt::Key_Z, Qt::ControlModifier);
    settle();
    ASSERT_EQ(status(), nothingToUndo);

    test::typeInto(*frame, " A");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    shoot(*frame, "undo_that_worked");
    EXPECT_EQ(host::fromWide(editorOf(document).GetText()), "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    EXPECT_NE(status(), nothingToUndo);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(status(), nothingToUndo) << "the key that found nothing to undo";
}

// With the project's folder of sources moved away, the save names the missing folder and the way on, without asking
// first to write a file again that no answer could write; the window keeps its text, and nothing is made in its place.
TEST_F(Saving, ASaveIntoAFolderOfSourcesThatIsGoneNamesTheFolderAndTheWayOn)
{
    const HObject source = addSource("pump", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    const fs::path folder = file.parent_path();
    CMrvQuelleDoc& document = openTyped(source, {1, 1}, "x");
    document.file().ReleaseFileLock();
    fs::rename(folder, folder.string() + ".away");
    Told told;
    answerDialogs({readAlert(told, "save_without_its_folder")});
    ASSERT_TRUE(run(command::kFileSave));
    settle();
    EXPECT_EQ(dialogTitles.size(), 1u) << "one box, and no question before it";
    EXPECT_EQ(told.text, "The file " + file.string() + " was not saved: its folder " + folder.string() +
                             " is missing, as when another program has moved or removed the project's sources. The "
                             "window keeps its text: put the folder back and save again, or save it with File > Save "
                             "As into another project.");
    EXPECT_EQ(told.icon, QMessageBox::Critical);
    EXPECT_TRUE(document.IsModified());
    EXPECT_FALSE(fs::exists(folder));

    // Done as it says, the save goes through.
    fs::rename(folder.string() + ".away", folder);
    answerDialogs({press(QMessageBox::Yes)});
    ASSERT_TRUE(run(command::kFileSave));
    settle();
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(host::readFile(file), "xFUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
}

// A plain file in the project folder's place: the save says what the compile says of that state, that the folder is
// missing and the way on, not the system's words for a path through a file.
TEST_F(Saving, ASaveWhoseProjectFolderIsNowAFileNamesTheMissingFolderAndTheWayOn)
{
    const HObject source = addSource("pump", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    CMrvQuelleDoc& document = openTyped(source, {1, 1}, "x");
    document.file().ReleaseFileLock();
    const fs::path away = project.folder().string() + ".away";
    fs::rename(project.folder(), away);
    const auto back = qScopeGuard([&] {
        fs::remove(project.folder());
        fs::rename(away, project.folder());
    });
    ASSERT_EQ(host::replaceFile(project.folder(), "x\n"), std::error_code());
    Told told;
    answerDialogs({readAlert(told, "save_over_a_file_for_its_project")});
    ASSERT_TRUE(run(command::kFileSave));
    settle();
    EXPECT_EQ(dialogTitles.size(), 1u);
    EXPECT_EQ(told.text, "The file " + file.string() + " was not saved: its folder " + file.parent_path().string() +
                             " is missing, as when another program has moved or removed the project's sources. The "
                             "window keeps its text: put the folder back and save again, or save it with File > Save "
                             "As into another project.");
    EXPECT_TRUE(document.IsModified());
}

// With the project moved away, a compile, which asks for no save, says that it did not compile, why, and the way on,
// edited or not; it names no save, and no File > Save that could not write the file. Put back, the project compiles.
TEST_F(Saving, ACompileOfASourceWhoseProjectIsGoneSaysWhyItDidNotCompileAndNamesNoSave)
{
    ASSERT_FALSE(theSettings.GetSave());
    for (const bool edited : {true, false}) {
        SCOPED_TRACE(edited ? "edited" : "unedited");
        const std::string name = edited ? "edited" : "unedited";
        const std::string text = fmt::format("FUNCTION FC{} : VOID\nBEGIN\nEND_FUNCTION\n", edited ? 1 : 2);
        const HObject source = addSource(name, text);
        const fs::path file = objapi::fileOf(source);
        CMrvQuelleDoc& document = edited ? openTyped(source, {1, 1}, " ") : open(source);
        const fs::path away = project.folder().string() + ".away";
        fs::rename(project.folder(), away);
        dialogTitles.clear();
        const Told told = compileReadingItsBox("compile_without_its_project");
        EXPECT_EQ(dialogTitles.size(), 1u) << "one box, and no question before it";
        EXPECT_EQ(told.text, "The source " + file.string() + " was not compiled: its folder " +
                                 project.folder().string() +
                                 " is missing, as when another program has moved or removed the project. The window "
                                 "keeps its text: put the folder back and compile again, or save the text with File > "
                                 "Save As into another project and compile it there.");
        EXPECT_EQ(told.icon, QMessageBox::Critical);
        EXPECT_THAT(outputLines(), testing::Contains(name + " was not compiled."));
        EXPECT_EQ(document.IsModified(), edited);

        fs::rename(away, project.folder());
        answerDialogs({});
        ASSERT_TRUE(run(command::kCompile));
        settle();
        EXPECT_EQ(document.messages().outcome().errors, 0);
        EXPECT_EQ(host::readFile(file), text);
    }
}

// A program whose block folder another program removed stores no block: the compile names the program, the project
// and the way on, in the window and in tarvo alike, where the store said only "there is no such object".
TEST_F(Saving, ACompileOfAProgramWithoutItsBlockFolderNamesItAndTheWayOn)
{
    const HObject source = addSource("motor", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    {
        host::Database store(project.folder() / "project.db", host::Database::Access::ReadWrite);
        const std::string folders =
            fmt::format("SELECT id FROM objects WHERE type = {} AND parent IN (SELECT id FROM objects WHERE type = {})",
                        objapi::type::kBlockFolder, objapi::type::kProgram);
        store.execute(fmt::format("DELETE FROM objects WHERE parent IN ({})", folders));
        store.execute(fmt::format("DELETE FROM objects WHERE id IN ({})", folders));
    }
    const std::string said = "The source " + file.string() +
                             " was not compiled: its program Program has no block folder any more, as when another "
                             "program has removed it from the project " +
                             project.folder().string() +
                             ", so no block can be stored. Copy the project back from a backup, or make a new "
                             "project, import the sources into it and compile them there.";
    open(source);
    const Told told = compileReadingItsBox("compile_without_block_folder");
    EXPECT_EQ(told.text, said);
    EXPECT_THAT(outputLines(), testing::Contains("motor was not compiled."));
    const ProgramResult compiled = runProgram({"tarvo", "compile", project.folder().string(), "motor"});
    EXPECT_EQ(compiled.status, 1);
    EXPECT_EQ(compiled.err, "tarvo: " + said + "\n");
}

// Another workbench renamed the source that this one shows read-only: the compile names the new name and the ways
// that work, not a save that would be refused. Recent Source says that the source has gone or been renamed, and drops
// it from the menu.
TEST_F(Saving, ASourceThatAnotherWorkbenchRenamedIsNamedByItsNewNameAtTheCompileAndLeavesRecentSource)
{
    const HObject source = addSource("Pumpe N\xF6rd", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const fs::path file = objapi::fileOf(source);
    host::FileDescriptor otherWorkbench;
    CMrvQuelleDoc& document = openHeldByAnotherWorkbench(source, otherWorkbench);
    {
        const objapi::ScopedSet other;
        ASSERT_EQ(AUTSetName(other.enter(source), host::SystemString("Pumpe Nord").in()), objapi::kOk);
        ASSERT_TRUE(other.save());
    }
    const Told told = compileReadingItsBox("compile_of_a_renamed_source");
    EXPECT_EQ(told.text, "The file " + file.string() +
                             " is gone: another program, such as another workbench, has renamed its source to Pumpe "
                             "Nord, so the window's text is not compiled. Open Pumpe Nord with File > Open and compile "
                             "it there, or save this window's text with File > Save As, under that name or another, "
                             "and compile again.");
    EXPECT_EQ(told.icon, QMessageBox::Critical);

    document.OnCloseDocument();
    settle();
    std::string said;
    answerDialogs({readBox(said, "recent_source_renamed")});
    frame->findChild<QMenu*>("RecentMenu")->actions().front()->trigger();
    settle();
    EXPECT_EQ(said,
              "Pumpe N\u00F6rd of the project Plant no longer exists, or has been renamed. It is taken off the list.");
    EXPECT_TRUE(frame->findChild<QMenu*>("RecentMenu")->actions().isEmpty());
}

// Another workbench renamed the source that this one shows: when its window comes to the front, the status line and
// the output window say so with the new name and the ways on, once, not at each time that it comes to the front.
TEST_F(Saving, AWindowWhoseSourceAnotherWorkbenchRenamedSaysSoWhenItComesToTheFront)
{
    const HObject source = addSource("Pumpe N\xF6rd", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    host::FileDescriptor otherWorkbench = host::lockFile(objapi::fileOf(source), host::LockWait::FailIfHeld);
    ASSERT_TRUE(otherWorkbench);
    answerDialogs({press(QMessageBox::Ok)});
    CMrvQuelleDoc& document = open(source);
    CMrvQuelleDoc& beside = open(addSource("beside", "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n"));
    settle();
    {
        const objapi::ScopedSet other;
        ASSERT_EQ(AUTSetName(other.enter(source), host::SystemString("Pumpe Nord").in()), objapi::kOk);
        ASSERT_TRUE(other.save());
    }
    const std::string said = "Pumpe N\u00F6rd has been renamed to Pumpe Nord by another program, such as another "
                             "workbench, so this window's text is neither saved nor compiled. Open Pumpe Nord with "
                             "File > Open and work on it there, or save this window's text with File > Save As, under "
                             "that name or another.";
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        viewOf(beside).frame()->activateFrame();
        settle();
        viewOf(document).frame()->activateFrame();
        settle();
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), said);
        EXPECT_EQ(std::ranges::count(outputLines(), said), 1);
    }
    shoot(*frame, "window_of_a_renamed_source");
}

} // namespace test
