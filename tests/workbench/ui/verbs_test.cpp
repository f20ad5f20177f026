// The suite's verbs as the window shows them: a block's listing from the open browser, and the properties of a
// source.
#include "window_fixture.h"

#include "file_size_limit.h"

#include "controls/editor/control.h"
#include "host/files.h"
#include "host/home.h"
#include "host/scope_guard.h"
#include "suite/catalogue/shared_messages.h"
#include "suite/objapi/trace.h"
#include "suite/objapi/verbs.h"
#include "support/child_process.h"
#include "workbench/app/application.h"
#include "workbench/app/ui/browsers.h"
#include "workbench/app/ui/recent_objects.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

using namespace workbench;

namespace test {
namespace {

using Verbs = WindowTest;

constexpr const char* kFunction = "FUNCTION FC5 : VOID\nBEGIN\n    MW0 := 16#0005;\nEND_FUNCTION\n";

TEST_F(Verbs, ABlockChosenInTheOpenBrowserShowsItsListing)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC5 : VOID\nBEGIN\n    MW0 := 16#0005;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().outcome().errors, 0);
    QString listing;
    answerDialogs({[](QDialog& dialog) {
                       auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                       ASSERT_TRUE(browser.selectNamed("FC5"));
                       browser.accept();
                   },
                   [&listing](QDialog& dialog) {
                       listing = dialog.findChild<QPlainTextEdit*>()->toPlainText();
                       shoot(dialog, "block_listing");
                   }});
    ASSERT_TRUE(run(command::kFileOpen));
    EXPECT_TRUE(listing.contains("MW"));
    EXPECT_EQ(theSourceDocuments.size(), 1u);
}

// PLC > Edit CPU shows what the CPU holds: its station's blocks, before and after a download.
TEST_F(Verbs, EditCpuShowsTheBlocksOfItsStation)
{
    openSource("FUNCTION FC5 : VOID\nBEGIN\n    MW0 := 16#0005;\nEND_FUNCTION\n");
    QString shown;
    const auto read = [&shown](QDialog& dialog) {
        shown = dialog.findChild<QPlainTextEdit*>()->toPlainText();
        shoot(dialog, "edit_cpu");
    };
    answerDialogs({read});
    ASSERT_TRUE(run(command::kEditCpu));
    EXPECT_TRUE(shown.contains("Station holds no block yet; PLC > Download fills it.")) << shown.toStdString();

    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    answerDialogs({read});
    ASSERT_TRUE(run(command::kEditCpu));
    EXPECT_TRUE(shown.contains("Station holds FC5.")) << shown.toStdString();
}

// A type goes into the station beside the blocks compiled with it, but it is no block that the controller runs: Edit
// CPU lists the blocks alone, by kind and number.
TEST_F(Verbs, EditCpuListsTheBlocksThatTheControllerRunsAndNoType)
{
    openSource("TYPE UDT1\nSTRUCT\n    x : INT;\nEND_STRUCT\nEND_TYPE\n"
               "DATA_BLOCK DB3\nSTRUCT\n    a : UDT1;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n"
               "FUNCTION FC5 : VOID\nBEGIN\n    DB3.a.x := 5;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    // tarvo's download puts the type into the station too.
    const std::string folder = project.folder().string();
    const host::ScopeGuard off([&folder] { runProgram({"tarvo", "cpu", folder, "off"}); });
    ASSERT_EQ(runProgram({"tarvo", "cpu", folder, "download"}).status, 0);
    QString shown;
    answerDialogs({[&shown](QDialog& dialog) { shown = dialog.findChild<QPlainTextEdit*>()->toPlainText(); }});
    ASSERT_TRUE(run(command::kEditCpu));
    EXPECT_TRUE(shown.contains("Station holds FC5, DB3.\n")) << shown.toStdString();
}

// A program whose CPU has gone gives the controller's commands nothing to ask, and the box says so, not that a
// symbol table is missing.
TEST_F(Verbs, TheControllerCommandsOfAProgramWithoutACpuSayThatItHasNone)
{
    openSource(kFunction, "pump");
    ASSERT_EQ(AUTDeleteObject(project.cpu), objapi::kOk);
    project.save();
    for (const CommandId id : {command::kEditCpu, command::kCpuStatus, command::kModuleState, command::kCpuMode,
                               command::kCpuReset, command::kCpuClock}) {
        SCOPED_TRACE(id);
        QStringList told;
        const auto read = [&told](QDialog& dialog) {
            told << dynamic_cast<QMessageBox&>(dialog).text();
            shoot(dialog, "no_cpu");
            dialog.done(QMessageBox::Ok);
        };
        answerDialogs({read, read, read});
        ASSERT_TRUE(run(id));
        EXPECT_THAT(told, testing::ElementsAre("The program is not assigned to a CPU",
                                               "The program of source pump has no CPU."));
    }
}

TEST_F(Verbs, ACompilerThatCannotBeLoadedIsExplainedInItsBox)
{
    const std::filesystem::path registry = host::homeFolder() / "registry.db";
    constexpr uid_t kOtherUser = 65534;
    ASSERT_EQ(chown(registry.c_str(), kOtherUser, -1), 0);
    QString told;
    QMessageBox::Icon icon = QMessageBox::Information;
    const QWidget* owner = nullptr;
    answerDialogs({[&](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        told = box.text();
        icon = box.icon();
        owner = box.parentWidget();
        shoot(dialog, "no_compiler");
        dialog.done(QMessageBox::Ok);
    }});
    openSource("FUNCTION FC5 : VOID\nBEGIN\n    MW0 := 16#0005;\nEND_FUNCTION\n");
    EXPECT_TRUE(told.startsWith("The compiler could not be loaded.")) << told.toStdString();
    // A plain box of its own, which the window manager keeps in front of the main window all the same.
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(owner, nullptr);
    EXPECT_TRUE(told.contains(QString::fromStdString(registry.string() + " belongs to another user")))
        << told.toStdString();
    EXPECT_FALSE(isEnabled(command::kCompile));
}

TEST_F(Verbs, ThePropertiesKeepAChangedComment)
{
    CMrvQuelleDoc& document = openSource("");
    answerDialogs({[](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("comment")->setText("the main source");
        shoot(dialog, "properties");
        dialog.accept();
    }});
    ASSERT_TRUE(run(command::kObjectProperties));
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    EXPECT_EQ(objapi::textAttribute(fresh.enter(document.GetPath().GetObject()), objapi::attribute::kComment),
              "the main source");
}

// A source renamed in the properties is still listed by its old name in the make files: the box names them, so that
// their next make does not merely report the source as missing, quoted so that the make file "all" does not read as
// "everywhere". A source that no make file lists is renamed quietly.
TEST_F(Verbs, ARenameNamesTheMakeFilesThatListTheOldName)
{
    addMakeFile("types\n{ MRV_CreateDebugInfo := 'yes' } Valve // the outlet\npump");
    const struct {
        const char* name;
        const char* told;
    } cases[] = {
        {"valve", "The make files that list the source by its old name 'valve' no longer find it: change 'valve' to "
                  "'valve2' in 'all'."},
        {"mixer", ""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        openSource("// " + std::string(each.name) + "\n", each.name);
        std::string told;
        answerDialogs({[](QDialog& dialog) {
                           auto* name = dialog.findChild<QLineEdit*>("name");
                           name->setText(name->text() + "2");
                           dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                       },
                       [&](QDialog& box) {
                           told = dynamic_cast<QMessageBox&>(box).text().toStdString();
                           box.accept();
                       }});
        ASSERT_TRUE(run(command::kObjectProperties));
        EXPECT_EQ(told, each.told);
    }
}

TEST_F(Verbs, ARenameInThePropertiesTakesTheOpenEditedSourceAndItsRecentEntryAlong)
{
    addSource("valve", "");
    CMrvQuelleDoc& document = openSource("// pump\n", "pump");
    const std::filesystem::path oldFile = objapi::fileOf(document.GetPath().GetObject());
    test::typeInto(*frame, "edited ");
    settle();
    QString refusal;
    answerDialogs({[&](QDialog& dialog) {
                       auto* name = dialog.findChild<QLineEdit*>("name");
                       QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
                       name->setText("VALVE");
                       ok->click();
                       EXPECT_NE(dialog.result(), QDialog::Accepted);
                       name->setText("gate");
                       ok->click();
                   },
                   [&](QDialog& box) { refusal = dynamic_cast<QMessageBox&>(box).text(); }});
    ASSERT_TRUE(run(command::kObjectProperties));
    EXPECT_TRUE(refusal.contains("already exists")) << refusal.toStdString();

    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(document.GetPathName().ends_with("gate.mrv")) << document.GetPathName();
    ASSERT_FALSE(recentObjects().entries().empty());
    EXPECT_TRUE(recentObjects().entries().front().name.ends_with("\\gate")) << recentObjects().entries().front().name;
    EXPECT_TRUE(document.GetTitle().starts_with("gate")) << document.GetTitle();
    ASSERT_TRUE(run(command::kFileSave));
    EXPECT_FALSE(exists(oldFile));
    EXPECT_EQ(host::readFile(oldFile.parent_path() / "gate.mrv"), "edited // pump\n");
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    EXPECT_EQ(objapi::nameOf(fresh.enter(document.GetPath().GetObject())), "gate");
}

// A rename that the project cannot store, on a full disk, is taken back: a box says so, and the window's title, its
// file and the recent list keep the name that the project holds.
TEST_F(Verbs, ARenameThatTheProjectCannotStoreLeavesTheOldNameEverywhere)
{
    CMrvQuelleDoc& document = openSource("// pump\n", "pump");
    const std::filesystem::path file = objapi::fileOf(document.GetPath().GetObject());
    std::optional<FileSizeLimit> full;
    std::vector<std::string> told;
    answerDialogs({[&](QDialog& dialog) {
                       dialog.findChild<QLineEdit*>("name")->setText("gate");
                       full.emplace(16);
                       dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                   },
                   [&](QDialog& box) {
                       told.push_back(dynamic_cast<QMessageBox&>(box).text().toStdString());
                       box.accept();
                   }});
    run(command::kObjectProperties);
    full.reset();
    settle();

    // The disk that takes no more is named, with the way on.
    EXPECT_THAT(told, testing::ElementsAre(testing::AllOf(
                          testing::StartsWith("pump keeps its name: the project did not take the new name gate: "),
                          testing::EndsWith(": the disk is full. Make room on that disk, then choose File > Properties "
                                            "again."))));
    EXPECT_TRUE(document.GetTitle().starts_with("pump")) << document.GetTitle();
    EXPECT_TRUE(exists(file));
    EXPECT_FALSE(exists(file.parent_path() / "gate.mrv"));
    ASSERT_FALSE(recentObjects().entries().empty());
    EXPECT_TRUE(recentObjects().entries().front().name.ends_with("\\pump")) << recentObjects().entries().front().name;
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    EXPECT_EQ(objapi::nameOf(fresh.enter(document.GetPath().GetObject())), "pump");
}

// A letter that the project cannot store in a comment would turn into a '?' without a word: the comment is refused,
// naming the letter, and the dialog stays open with what was typed; nothing is stored.
TEST_F(Verbs, ACommentWithALetterThatTheProjectCannotStoreIsRefusedNamingTheLetter)
{
    CMrvQuelleDoc& document = openSource("// pump\n", "pump");
    std::string told;
    QString kept;
    bool staysOpen = false;
    answerDialogs({[&](QDialog& dialog) {
                       auto* comment = dialog.findChild<QLineEdit*>("comment");
                       comment->setText(QString::fromUtf8("Schicht \u010Cech"));
                       dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                       staysOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
                       kept = comment->text();
                       dialog.reject();
                   },
                   [&told](QDialog& box) {
                       told = dynamic_cast<QMessageBox&>(box).text().toStdString();
                       shoot(box, "properties_comment_with_a_lost_letter");
                       box.accept();
                   }});
    ASSERT_TRUE(run(command::kObjectProperties));
    settle();

    EXPECT_EQ(told, "The comment 'Schicht \u010Cech' cannot be taken: the project cannot store its letter '\u010C' "
                    "(U+010C) in a comment. Type the comment without that letter.");
    EXPECT_TRUE(staysOpen);
    EXPECT_EQ(kept.toStdString(), "Schicht \u010Cech");
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    EXPECT_EQ(objapi::textAttribute(fresh.enter(document.GetPath().GetObject()), objapi::attribute::kComment), "");
}

// A comment that the project cannot store, as on a full disk, is said to be lost, as a rename is; the dialog opened
// again shows it as it was typed, and its OK then stores it.
TEST_F(Verbs, ACommentThatTheProjectCannotStoreIsToldOfAndKeptForTheDialog)
{
    CMrvQuelleDoc& document = openSource("// pump\n", "pump");
    const HObject source = document.GetPath().GetObject();
    std::optional<FileSizeLimit> full;
    std::vector<std::string> told;
    const auto readAll = [&told](QDialog& box) {
        told.push_back(dynamic_cast<QMessageBox&>(box).text().toStdString());
        shoot(box, "properties_comment_not_stored");
        box.accept();
    };
    answerDialogs({[&](QDialog& dialog) {
                       dialog.findChild<QLineEdit*>("comment")->setText("second shift");
                       full.emplace(16);
                       dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                   },
                   readAll});
    run(command::kObjectProperties);
    full.reset();
    settle();

    ASSERT_EQ(told.size(), 1u);
    EXPECT_THAT(told[0], testing::StartsWith("The comment of pump was not stored: the project did not take it: "));
    EXPECT_THAT(told[0], testing::EndsWith(": the disk is full. File > Properties shows the comment as you typed it: "
                                           "make room on that disk, then choose OK there again to store it."));
    {
        const objapi::ScopedSet fresh(objapi::set_mode::kRead);
        EXPECT_EQ(objapi::textAttribute(fresh.enter(source), objapi::attribute::kComment), "");
    }

    QString shown;
    answerDialogs({[&shown](QDialog& dialog) {
        shown = dialog.findChild<QLineEdit*>("comment")->text();
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }});
    ASSERT_TRUE(run(command::kObjectProperties));
    settle();
    EXPECT_EQ(shown.toStdString(), "second shift");
    EXPECT_EQ(told.size(), 1u);
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    EXPECT_EQ(objapi::textAttribute(fresh.enter(source), objapi::attribute::kComment), "second shift");
}

// A name typed in the properties with the ending of the source's file, in any case, names the source without it, as
// New and Save As take it; another ending stays part of the name.
TEST_F(Verbs, ARenameTypedWithTheFilesEndingNamesTheSourceWithoutIt)
{
    struct Case {
        const char* typed;
        const char* name;
        const char* file;
    };
    const Case cases[] = {{"calcR.mrv", "calcR", "calcR.mrv"},
                          {"calcS.MRV", "calcS", "calcS.mrv"},
                          {"calc.txt", "calc.txt", "calc.txt.mrv"}};
    CMrvQuelleDoc& document = openSource("// calc\n", "calc");
    const std::filesystem::path folder = objapi::fileOf(document.GetPath().GetObject()).parent_path();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed);
        answerDialogs({[&test](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("name")->setText(test.typed);
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        }});
        ASSERT_TRUE(run(command::kObjectProperties));
        settle();
        EXPECT_TRUE(frame->mdiArea().currentSubWindow()->windowTitle().startsWith(QString(test.name) + " "))
            << frame->mdiArea().currentSubWindow()->windowTitle().toStdString();
        EXPECT_EQ(host::readFile(folder / test.file), "// calc\n");
        const objapi::ScopedSet fresh(objapi::set_mode::kRead);
        EXPECT_EQ(objapi::nameOf(fresh.enter(document.GetPath().GetObject())), test.name);
    }
}

// Another workbench holds the source for writing: a rename here would move its file away from under that one,
// whose next save would write a file that no source is. The properties are refused as a save is.
TEST_F(Verbs, ThePropertiesOfASourceThatAnotherWorkbenchHoldsAreRefused)
{
    const HObject source = addSource("motor", kFunction);
    const std::filesystem::path file = objapi::fileOf(source);
    host::FileDescriptor otherWorkbench = host::lockFile(file, host::LockWait::FailIfHeld);
    ASSERT_TRUE(otherWorkbench);
    answerDialogs({[](QDialog& box) { box.accept(); }});
    CMrvQuelleDoc& document = open(source);
    settle();

    dialogTitles.clear();
    QString told;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    answerDialogs({[&](QDialog& dialog) {
        if (auto* box = dynamic_cast<QMessageBox*>(&dialog)) {
            told = box->text();
            icon = box->icon();
            shoot(*dialog.parentWidget()->window(), "properties_held");
            box->accept();
            return;
        }
        dialog.findChild<QLineEdit*>("name")->setText("motor_ren");
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }});
    ASSERT_TRUE(run(command::kObjectProperties));
    settle();
    EXPECT_THAT(dialogTitles, testing::Not(testing::Contains("Properties")));
    EXPECT_TRUE(told.contains("motor are not changed here: it is open for writing in another program"))
        << told.toStdString();
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(document.GetTitle().starts_with("motor --")) << document.GetTitle();
    EXPECT_TRUE(exists(file));
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    EXPECT_EQ(objapi::nameOf(fresh.enter(source)), "motor");
}

// Every name the store refuses keeps the dialog open with an error box that says why, in the name's own letters.
TEST_F(Verbs, ARefusedNameInThePropertiesGivesAnErrorBoxThatSaysWhy)
{
    addSource("R\xFChrwerk", "");
    openSource("// pump\n", "pump");
    const struct {
        const char* name;
        const char* said;
    } refusals[] = {
        {"r\xFChrwerk", "'r\u00fchrwerk' already exists"},
        {"", "must not be empty"},
        {"a/b", "must not be empty or hold a slash"},
        {"..", "must not consist only of dots"},
        {"Mischer_fuer_den_grossen_Tank_1", "must not be longer than 24 characters; choose a shorter name"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.said);
        QString told;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool isStillOpen = false;
        answerDialogs({[&](QDialog& dialog) {
                           dialog.findChild<QLineEdit*>("name")->setText(QString::fromLatin1(refusal.name));
                           dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                           isStillOpen = dialog.isVisible();
                           dialog.reject();
                       },
                       [&](QDialog& box) {
                           told = dynamic_cast<QMessageBox&>(box).text();
                           icon = dynamic_cast<QMessageBox&>(box).icon();
                           shoot(box, "properties_refusal");
                           box.accept();
                       }});
        run(command::kObjectProperties);
        EXPECT_TRUE(isStillOpen);
        EXPECT_TRUE(told.contains(QString::fromUtf8(refusal.said))) << told.toStdString();
        EXPECT_EQ(icon, QMessageBox::Critical);
    }
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    EXPECT_TRUE(objapi::findNamed(objapi::type::kSource, fresh.enter(project.sources), "pump"));
}

// A source of another project with the same name keeps its entry when this one is renamed.
TEST_F(Verbs, ARenameTakesAlongTheRecentEntryOfItsOwnSourceOnly)
{
    CMrvQuelleDoc& document = openSource("// pump\n", "pump");
    const std::string ownEntry = recentObjects().entries().front().name;
    constexpr std::string_view kOtherEntry = "Dairy\\Program\\Sources\\pump";
    recentObjects().add({1, 99, 2, 99, 3, 99}, std::string(kOtherEntry));
    answerDialogs({[&](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("name")->setText("gate");
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }});
    ASSERT_TRUE(run(command::kObjectProperties));
    ASSERT_TRUE(document.GetTitle().starts_with("gate")) << document.GetTitle();

    QStringList shown;
    for (const QAction* entry : frame->findChild<QMenu*>("RecentMenu")->actions())
        shown.push_back(entry->text());
    const QString renamed = QString::fromStdString(ownEntry.substr(0, ownEntry.rfind('\\') + 1) + "gate");
    const QStringList expected({"&1 " + QString::fromStdString(std::string(kOtherEntry)), "&2 " + renamed});
    EXPECT_EQ(shown.join(" | ").toStdString(), expected.join(" | ").toStdString());
}

// A source made by a save as is renamed like any other: no box, and from then on the new name everywhere.
TEST_F(Verbs, ARenameAfterASaveAsGoesWithoutABoxAndEveryLaterQuestionNamesTheNewName)
{
    CMrvQuelleDoc& first = openSource(kFunction, "broken");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    answerDialogs({saveAsNew("broken2")});
    ASSERT_TRUE(run(command::kFileSaveAs));
    settle();
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    CMrvQuelleDoc& copy = *theSourceDocuments.front();
    ASSERT_NE(&copy, &first);

    dialogTitles.clear();
    std::vector<std::string> boxes;
    answerDialogs({[&](QDialog& dialog) {
                       dialog.findChild<QLineEdit*>("name")->setText("broken3");
                       shoot(dialog, "properties_after_save_as");
                       dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                   },
                   [&](QDialog& box) {
                       boxes.push_back(dynamic_cast<QMessageBox&>(box).text().toStdString());
                       box.accept();
                   }});
    ASSERT_TRUE(run(command::kObjectProperties));
    settle();
    EXPECT_EQ(dialogTitles.size(), 1u) << (dialogTitles.size() > 1 ? dialogTitles[1] + ": " + boxes.front() : "");
    EXPECT_TRUE(copy.GetTitle().starts_with("broken3")) << copy.GetTitle();
    EXPECT_TRUE(copy.GetPathName().ends_with("broken3.mrv")) << copy.GetPathName();
    ASSERT_FALSE(recentObjects().entries().empty());
    EXPECT_TRUE(recentObjects().entries().front().name.ends_with("\\broken3"))
        << recentObjects().entries().front().name;

    const std::string renamed = copy.GetPathName();
    editorOf(copy).SetCaretPos({1, 1});
    test::typeInto(*frame, "// edited\n");
    settle();
    std::string question;
    answerDialogs({[&](QDialog& box) {
        question = dynamic_cast<QMessageBox&>(box).text().toStdString();
        box.done(QMessageBox::Yes);
    }});
    ASSERT_TRUE(run(command::kFileClose));
    settle();
    EXPECT_TRUE(question.find("broken3") != std::string::npos) << question;
    EXPECT_TRUE(theSourceDocuments.empty());
    EXPECT_EQ(host::readFile(renamed), "// edited\n" + std::string(kFunction));
}

// The suite's boxes are captioned with the compile or the download while one runs, and otherwise with the
// application's name; never with a command that ended before. A failure logged for the user stands in for one of the
// store.
TEST_F(Verbs, TheSuitesBoxesNameTheCompileThatRunsNotTheDownloadBefore)
{
    openSource(kFunction, "broken");
    const auto failInTheStore = [] {
        AUTLogError("MRV", catalogue::kInternalError, catalogue::kInternalError, 3, nullptr);
    };
    QTimer::singleShot(0, failInTheStore);
    ASSERT_TRUE(run(command::kCompile));
    settle();
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_THAT(dialogTitles, testing::ElementsAre("File Compile"));
    dialogTitles.clear();
    answerDialogs({[&](QDialog& dialog) {
                       failInTheStore();
                       dialog.reject();
                   },
                   [](QDialog& box) { shoot(box, "suite_box_in_properties"); }});
    ASSERT_TRUE(run(command::kObjectProperties));
    failInTheStore();
    EXPECT_THAT(dialogTitles, testing::ElementsAre("Properties", "MRV", "MRV"));
}

// A verb of Edit CPU that the suite refuses leaves a line in the log, as the controller's other verbs do; so does a
// set of the verb's own that cannot be closed after it, and the set current before is current again.
TEST_F(Verbs, ARefusedEditCpuAndASetThatCannotBeClosedAfterItAreLogged)
{
    openSource(kFunction);
    struct Case {
        bool isAccepted;
        bool closesItsSet;
    };
    for (const Case& verb : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(fmt::format("accepted {}, closes its set {}", verb.isAccepted, verb.closesItsSet));
        const objapi::VerbHook kept = objapi::setVerbHook([&](HObject, std::string_view, const objapi::VerbArguments&) {
            if (verb.closesItsSet)
                AUTOSCloseObjectSet(AUTGetCurrentObjectSet());
            return verb.isAccepted;
        });
        const HObjectSet current = AUTGetCurrentObjectSet();
        const HTraceBuffer buffer = AUTCreateTraceBuffer(20, objapi::kTraceBufferNormal);
        const HTraceBuffer before = AUTSetActiveTraceBuffer(buffer);
        ASSERT_TRUE(run(command::kEditCpu));
        AUTSetActiveTraceBuffer(before);
        objapi::setVerbHook(kept);
        std::vector<int32_t> logged;
        for (int32_t i = 0; i < AUTGetNumberOfTraceEntries(buffer); ++i) {
            const HTraceEntry entry = AUTGetTraceEntry(buffer, i);
            logged.push_back(AUTGetTraceErrorID(entry));
            AUTReleaseTraceEntry(entry);
        }
        AUTDeleteTraceBuffer(buffer);
        EXPECT_THAT(logged, testing::ElementsAre(8448));
        EXPECT_EQ(AUTGetCurrentObjectSet(), current);
    }
}

} // namespace
} // namespace test
