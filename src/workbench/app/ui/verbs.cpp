// The verbs' dialogs.
#include "workbench/app/ui/verbs.h"

#include "host/ascii.h"
#include "host/code_page.h"
#include "host/home.h"
#include "host/modules.h"
#include "host/system_string.h"
#include "suite/browser/parent_path.h"
#include "suite/compif/alist_listing.h"
#include "suite/compif/online.h"
#include "suite/compif/online_link.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"
#include "suite/objapi/verbs.h"
#include "workbench/app/application.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/app/controller_folder.h"
#include "workbench/app/ended_halt.h"
#include "workbench/app/reference_lists.h"
#include "workbench/app/ui/browsers.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/app/user_interface.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/source_file.h"
#include "workbench/source/online/test_session.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>
#include <memory>

namespace workbench {
namespace {

using namespace objapi;

constexpr langres::TextId kPropertiesTitle = 43200;
constexpr langres::TextId kNameLabel = 43201;
constexpr langres::TextId kTypeLabel = 43202;
constexpr langres::TextId kPathLabel = 43203;
constexpr langres::TextId kCommentLabel = 43204;
constexpr langres::TextId kListingTitle = 43205;
constexpr langres::TextId kNoListing = 43206;
constexpr langres::TextId kNameRefused = 43207;
constexpr langres::TextId kMakeFilesNameOld = 46547;
constexpr langres::TextId kControllerTitle = 43220;
constexpr langres::TextId kStateLabel = 43221;
constexpr langres::TextId kFaultLabel = 43222;
constexpr langres::TextId kNoFault = 43223;
constexpr langres::TextId kRunButton = 43224;
constexpr langres::TextId kStopButton = 43225;
constexpr langres::TextId kUnreachable = 43226;
constexpr langres::TextId kUnreachableWithoutHome = 47741;
constexpr langres::TextId kStartedAfterLoss = 43254;
constexpr langres::TextId kStartedAfterOff = 44356;
constexpr langres::TextId kStartedBesideALeftController = 49035;
constexpr langres::TextId kRunsBesideALeftController = 49036;
constexpr langres::TextId kRunsAfterLoss = 47151;
constexpr langres::TextId kRunsAfterOff = 47152;
constexpr langres::TextId kStateLost = 43284;
constexpr langres::TextId kStateOff = 43285;
constexpr langres::TextId kStateNotAnswering = 48471;
constexpr langres::TextId kNotAnswering = 48472;
constexpr langres::TextId kHaltedByTest = 43490;
constexpr langres::TextId kHaltedElsewhere = 43491;
constexpr langres::TextId kHaltedByEndedTest = 46141;
constexpr langres::TextId kHaltedByUnknownTest = 46142;
/// How often an open controller dialog reads the state again, in milliseconds.
constexpr int kStateRefresh = 500;
constexpr langres::TextId kAskReset = 48199;
constexpr langres::TextId kAskResetOf = 48200;
constexpr langres::TextId kAskResetWhenOff = 46582;
constexpr langres::TextId kAskResetAtHalt = 46211;
constexpr langres::TextId kRefused = 43228;
constexpr langres::TextId kStoppedOnFault = 43270;
constexpr langres::TextId kResetDone = 46579;
constexpr langres::TextId kResetAtHaltDone = 47191;
constexpr langres::TextId kResetAtHaltDoneOf = 47192;
constexpr langres::TextId kStoppedAtHalt = 47193;
/// The run-state pane's text of a controller in STOP.
constexpr langres::TextId kStopMode = 33029;
constexpr langres::TextId kLostBeforeReset = 46581;
constexpr langres::TextId kOffBeforeReset = 46580;
constexpr langres::TextId kClockLabel = 43229;
constexpr langres::TextId kClockSetElsewhere = 46563;
constexpr langres::TextId kReferencesTitle = 43230;
constexpr langres::TextId kFilterLabel = 43231;
constexpr langres::TextId kBlockColumn = 43232;
constexpr langres::TextId kRefersColumn = 43233;
constexpr langres::TextId kNoReferences = 47442;
constexpr langres::TextId kFilterFindsNoRow = 47762;
constexpr langres::TextId kStationHolds = 43265;
constexpr langres::TextId kStationEmpty = 43266;

QString typeNameOf(HObject object)
{
    host::SystemString name;
    AUTGetTypeName(AUTGetObjectType(object), name.out());
    return toQt(name.bytes());
}

QString parentPathOf(HObject object)
{
    host::SystemString path;
    AUTGetParentPath(object, path.out());
    return toQt(path.bytes());
}

bool isRenamable(HObject object)
{
    return !isBlockType(AUTGetObjectType(object)) && AUTGetEnvObject(object) != object;
}

/// A source or make file, whose name is that of its file without the ending.
bool namedLikeItsFile(HObject object)
{
    const ObjectType type = AUTGetObjectType(object);
    return type == type::kSource || type == type::kMakeFile;
}

/// The line of a make file without its pragmas and comments: the name of a source, or nothing.
std::string_view nameOnMakeLine(std::string_view line)
{
    const auto cutAt = [&line](std::string_view mark) { line = line.substr(0, line.find(mark)); };
    cutAt("//");
    cutAt("(*");
    const size_t pragmaEnd = line.rfind('}');
    if (pragmaEnd != std::string_view::npos)
        line.remove_prefix(pragmaEnd + 1);
    while (!line.empty() && host::isSpace(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && host::isSpace(line.back()))
        line.remove_suffix(1);
    return line;
}

/// The make files beside a source that still name it by a name that it no longer has.
std::vector<std::string> makeFilesNaming(HObject source, std::string_view oldName)
{
    std::vector<std::string> naming;
    for (HObject makeFile : linkedObjects(parentOf(source), relation::kAny, type::kMakeFile)) {
        std::string whyNot;
        const std::optional<SourceFile::Content> content = SourceFile::read(objapi::fileOf(makeFile), whyNot);
        if (!content)
            continue;
        const std::string text = host::fromWide(content->text);
        std::string_view rest = text;
        while (!rest.empty()) {
            const size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
            if (host::equalsIgnoringCase(nameOnMakeLine(rest.substr(0, end)), oldName)) {
                naming.push_back(nameOf(makeFile));
                break;
            }
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }
    return naming;
}

/// The properties of an object: its name, unless it follows from the block's number or is a project's, and its
/// comment. A name that the store refuses keeps the dialog open with the reason. A source renamed here is still
/// named by its old name in the make files that list it: the box names them, since their makes no longer find it.
bool editProperties(QWidget& parent, WindowUser& user, HObject object)
{
    QDialog dialog(&parent);
    dialog.setObjectName(QStringLiteral("Properties"));
    dialog.setWindowTitle(qtText(kPropertiesTitle));
    auto* form = new QFormLayout(&dialog);
    const std::string oldName = nameOf(object);
    std::string renamedTo = oldName;
    auto* name = new QLineEdit(toQt(oldName));
    name->setObjectName(QStringLiteral("name"));
    name->setReadOnly(!isRenamable(object));
    form->addRow(qtText(kNameLabel), name);
    form->addRow(qtText(kTypeLabel), new QLabel(typeNameOf(object)));
    form->addRow(qtText(kPathLabel), new QLabel(parentPathOf(object)));
    auto* comment = new QLineEdit(toQt(textAttribute(object, attribute::kComment)));
    comment->setObjectName(QStringLiteral("comment"));
    form->addRow(qtText(kCommentLabel), comment);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (const QString refusal = refusalOfLostLetter(name->text()); !refusal.isEmpty()) {
            QMessageBox box(QMessageBox::Warning, qtText(kPropertiesTitle), refusal, QMessageBox::Ok, &dialog);
            user.execute(box);
            name->setFocus();
            return;
        }
        if (const QString refusal = refusalOfLostLetterInComment(comment->text()); !refusal.isEmpty()) {
            QMessageBox box(QMessageBox::Warning, qtText(kPropertiesTitle), refusal, QMessageBox::Ok, &dialog);
            user.execute(box);
            comment->setFocus();
            return;
        }
        const std::string newName = namedLikeItsFile(object)
                                        ? withoutFileEnding(fromQt(name->text()), AUTGetObjectType(object))
                                        : fromQt(name->text());
        if (newName != oldName && AUTSetName(object, host::SystemString(newName).in()) != kOk) {
            user.alert(langres::text(kPropertiesTitle), langres::format(kNameRefused, host::fromUtf8(lastFailure())),
                       Severity::Error, false);
            name->setFocus();
            return;
        }
        renamedTo = newName;
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (user.execute(dialog) != QDialog::Accepted)
        return true;
    if (AUTGetObjectType(object) == type::kSource && renamedTo != oldName) {
        const std::vector<std::string> naming = makeFilesNaming(object, oldName);
        // Quoted as the source's names are, so that a make file named "all" does not read as "everywhere".
        std::string names;
        for (const std::string& makeFile : naming)
            names += (names.empty() ? "'" : ", '") + makeFile + "'";
        if (!naming.empty())
            user.alert(langres::text(kPropertiesTitle), langres::format(kMakeFilesNameOld, oldName, renamedTo, names),
                       Severity::Warning, false);
    }
    return setTextAttribute(object, attribute::kComment, fromQt(comment->text())) == kOk;
}

/// At least `least`, and wide enough that a window manager shows the whole caption, which it draws in bold beside the
/// window's icon and buttons, instead of cutting a word out of its middle.
int widthForCaption(const QWidget& window, int least)
{
    constexpr int kIconAndButtons = 120;
    QFont caption = window.font();
    caption.setBold(true);
    return std::max(least, QFontMetrics(caption).horizontalAdvance(window.windowTitle()) + kIconAndButtons);
}

/// The statement list of a block, or what describes a CPU and its station.
/// Of a CPU also the blocks of its station, which its controller loads.
QString cpuDetails(HObject cpu)
{
    const HObject station = AUTFindObject(type::kBlockFolder, cpu, 0);
    std::vector<std::string> blocks;
    // A type is no block that the controller runs: the station keeps it only beside the blocks compiled with it.
    for (HObject block : station ? linkedObjects(station, relation::kBlocks) : std::vector<HObject>()) {
        if (const std::optional<BlockName> name = blockNameOf(block); !name || name->kind != BlockKind::Udt)
            blocks.push_back(nameOf(block));
    }
    blocks = inBlockOrder(std::move(blocks));
    QString text;
    if (station) {
        std::string names;
        for (size_t i = 0; i < blocks.size(); ++i)
            names += (i == 0 ? "" : ", ") + blocks[i];
        text += toQt(blocks.empty() ? langres::format(kStationEmpty, nameOf(station))
                                    : langres::format(kStationHolds, nameOf(station), names)) +
                "\n";
    }
    return text;
}

bool showObject(QWidget& parent, WindowUser& user, HObject object)
{
    QString text;
    if (isBlockType(AUTGetObjectType(object))) {
        const std::optional<std::string> listing = blockListing(object);
        text = listing ? toQt(*listing) : qtText(kNoListing);
    } else {
        text = typeNameOf(object) + " " + toQt(nameOf(object)) + "\n" + parentPathOf(object) + "\n" +
               (AUTGetObjectType(object) == type::kCpu ? cpuDetails(object) : QString()) +
               toQt(textAttribute(object, attribute::kComment));
    }
    QDialog dialog(&parent);
    dialog.setObjectName(QStringLiteral("Listing"));
    dialog.setWindowTitle(qtText(kListingTitle) + " " + toQt(nameOf(object)));
    dialog.resize(520, 420);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QPlainTextEdit(text);
    view->setReadOnly(true);
    view->setFont(QFont(QStringLiteral("monospace")));
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    user.execute(dialog);
    return true;
}

/// The source whose test holds the controller of the CPU at a halt; null when no test of this program does.
const CMrvQuelleDoc* documentHaltedOn(HObject cpu)
{
    const HObject station = AUTFindObject(type::kBlockFolder, cpu, 0);
    return station ? TestSession::documentHaltedOn(station) : nullptr;
}

/// Why Run leaves the controller of the CPU halted, and what lets it run on: the test of a source here, a test that
/// this program does not hold, or none, when the test that halted it has ended without letting it run on.
std::string haltedRefusal(HObject cpu, uint32_t online)
{
    if (const CMrvQuelleDoc* document = documentHaltedOn(cpu))
        return langres::format(kHaltedByTest, nameOf(cpu), document->GetObjectName());
    switch (compif::haltHolderOf(online)) {
    case compif::HaltHolder::OtherLink: return langres::format(kHaltedElsewhere, nameOf(cpu));
    case compif::HaltHolder::Gone: return langres::format(kHaltedByEndedTest, nameOf(cpu));
    default: return langres::format(kHaltedByUnknownTest, nameOf(cpu));
    }
}

/// A fault named by its source line, with the way to that line below it where there is one.
std::string faultWithItsWay(HObject cpu, const std::string& fault)
{
    const FaultWords words = wordsOfFault(cpu, fault);
    return words.way.empty() ? words.place : words.place + "\n\n" + words.way;
}

/// Tells that no controller can be reached; a plain word unless the settings folder was removed while the workbench
/// ran, since the controller then cannot find its CPU until the workbench sets the folder up again: that failure
/// carries the error icon and the way on. A controller whose socket went, with that folder or alone, runs on out of
/// reach.
void tellUnreachable(WindowUser& user, bool asFailure, const std::string& onlinePath)
{
    if (const std::string otherFolder = describeOtherFolder(onlinePath); !otherFolder.empty()) {
        user.alert(langres::text(kControllerTitle), otherFolder, Severity::Error, false);
    } else if (const std::string outOfReach = describeOutOfReach(onlinePath); !outOfReach.empty()) {
        user.alert(langres::text(kControllerTitle), outOfReach, Severity::Error, false);
    } else if (host::homeRemovedSinceOpened()) {
        const std::string folder = host::fromUtf8(host::homeFolder().string());
        user.alert(langres::text(kControllerTitle), langres::format(kUnreachableWithoutHome, folder), Severity::Error,
                   false);
    } else if (asFailure) {
        user.alert(langres::text(kControllerTitle), langres::text(kUnreachable), Severity::Error, false);
    } else {
        user.tell(langres::text(kControllerTitle), langres::text(kUnreachable));
    }
}

/// What a link found in place of the controller that it reached.
enum class Replaced {
    No,
    /// Its process had ended.
    Lost,
    /// It had been switched off since this workbench reached it.
    Off,
};

/// A link to the controller of a CPU for as long as a verb runs. The controller's program is started when needed.
class ControllerLink {
public:
    explicit ControllerLink(HObject cpu) : cpu_(cpu)
    {
        if (const std::optional<std::string> path = compif::onlinePathOf(cpu); path) {
            path_ = *path;
            const compif::ControllerPresence presence = compif::controllerPresence(path_);
            // The first controller of this folder, where none was reached before.
            const bool startsFirst = presence == compif::ControllerPresence::None &&
                                     !compif::controllerWasReached(path_) && compif::controllerOutOfReach(path_) == 0;
            if (presence == compif::ControllerPresence::Lost)
                replaced_ = Replaced::Lost;
            else if (presence == compif::ControllerPresence::None && compif::controllerWasReached(path_))
                replaced_ = Replaced::Off;
            // What downloads said of the gone controller holding their blocks is no longer true.
            if (replaced_ != Replaced::No)
                theApp.TakeBackWordsOfLostController(path_);
            // Another program may have started, replaced or reset the controller that serves the CPU since.
            if (presence == compif::ControllerPresence::Served)
                theApp.TakeBackWordsOfChangedController(false);
            // A controller out of reach is not reached through a link that a test here still holds either: its
            // state and its mode are not this link's to show or set while nobody else can reach it.
            isOpen_ = compif::controllerOutOfReach(path_) == 0 &&
                      tis_connect(path_.c_str(), &online_, nullptr) == compif::kOk;
            // A controller that the link started has loaded the station's blocks, and the download's line above says
            // so no longer; one that serves the CPU, started by any program, is known again in place of one that was
            // lost.
            // A controller left running for the project's old folder goes on running the machine beside this one.
            if (isOpen_ && startsFirst)
                leftBehind_ = folderOfControllerLeftBehind(path_);
            if (isOpen_) {
                theApp.TakeBackWordOfLoadAtStart(true);
                theApp.ForgetRunStatesOfLostController(path_);
                // The words that the controller had gone go with the new one that the link started.
                if (presence != compif::ControllerPresence::Served)
                    theApp.TakeBackWordsOfChangedController(false);
            }
        }
    }
    ControllerLink(const ControllerLink&) = delete;
    ControllerLink& operator=(const ControllerLink&) = delete;
    ~ControllerLink()
    {
        if (isOpen_)
            tis_disconnect(&online_);
    }

    bool isOpen() const { return isOpen_; }
    const std::string& path() const { return path_; }
    /// Whether the controller had gone, so that the link has started a new one, whose memory is all zero.
    Replaced replaced() const { return isOpen_ ? replaced_ : Replaced::No; }
    /// The folder of a controller left running where no project is now, as a project moved while it ran leaves it,
    /// when this link started this folder's first controller beside it; empty otherwise.
    const std::string& leftBehind() const { return leftBehind_; }
    /// Whether the controller that this link reached still serves its path; one that went is not started again.
    compif::ControllerPresence presence() const
    {
        return path_.empty() ? compif::ControllerPresence::None : compif::controllerPresence(path_);
    }

    /// The answer's lines; nothing when the controller refused, which the user is then told.
    std::optional<std::vector<std::string>> command(WindowUser& user, const std::string& name) const
    {
        std::vector<std::string> lines;
        const int32_t status = compif::controllerCommand(online_, name, {}, lines);
        if (status == compif::kOk)
            return lines;
        if (status == compif::kStoppedOnFault)
            user.alert(langres::text(kControllerTitle),
                       langres::format(kStoppedOnFault, faultWithItsWay(cpu_, lines.front())), Severity::Error, false);
        else if (status == compif::kHalted)
            user.tell(langres::text(kControllerTitle), haltedRefusal(cpu_, online_));
        else if (status == compif::kNoAnswer)
            user.alert(langres::text(kControllerTitle), langres::text(kNotAnswering), Severity::Error, false);
        else if (lines.empty())
            tellUnreachable(user, false, path_);
        else
            user.tell(langres::text(kControllerTitle), langres::format(kRefused, lines.front()));
        return std::nullopt;
    }

    /// The answer's lines, or nothing when the controller does not give them, with the status why in `failure`; the
    /// user is told nothing.
    std::optional<std::vector<std::string>> ask(const std::string& name, int32_t* failure = nullptr) const
    {
        std::vector<std::string> lines;
        const int32_t status = compif::controllerCommand(online_, name, {}, lines);
        if (failure)
            *failure = status;
        if (status != compif::kOk)
            return std::nullopt;
        return lines;
    }

private:
    HObject cpu_;
    std::string path_;
    uint32_t online_ = 0;
    bool isOpen_ = false;
    Replaced replaced_ = Replaced::No;
    std::string leftBehind_;
};

/// Tells the user that the link had to start a new controller for one that was lost or switched off, and whether the
/// new one runs or stands in STOP.
void tellReplacement(WindowUser& user, const ControllerLink& link, bool runs)
{
    if (!link.leftBehind().empty()) {
        user.tell(
            langres::text(kControllerTitle),
            langres::format(runs ? kRunsBesideALeftController : kStartedBesideALeftController, link.leftBehind()));
        return;
    }
    if (link.replaced() == Replaced::No)
        return;
    const bool wasLost = link.replaced() == Replaced::Lost;
    const langres::TextId words =
        runs ? (wasLost ? kRunsAfterLoss : kRunsAfterOff) : (wasLost ? kStartedAfterLoss : kStartedAfterOff);
    user.tell(langres::text(kControllerTitle), langres::text(words));
}

/// Sends a command that stops the controller, such as stop or reset, and says whether it was done. When a test here
/// held the controller halted, `endedHaltOf` is the name of that test's source, for the command's own words to tell
/// that the halt ended: the test that sees the controller leave its halt knows that the person ended it here, and names
/// no other program.
bool stopCommand(WindowUser& user, const ControllerLink& link, HObject cpu, const std::string& command,
                 std::string& endedHaltOf)
{
    const CMrvQuelleDoc* halted = documentHaltedOn(cpu);
    const std::optional<std::string> online = compif::onlinePathOf(cpu);
    const bool endsHaltHere = halted && online;
    endedHaltOf = endsHaltHere ? halted->GetObjectName() : std::string();
    if (endsHaltHere)
        theApp.state.haltsStoppedHere.insert(*online);
    if (link.command(user, command))
        return true;
    if (endsHaltHere)
        theApp.state.haltsStoppedHere.erase(*online);
    endedHaltOf.clear();
    return false;
}

/// A new link to the CPU's controller in `link`, which is empty when none can be reached; the user is told that, or,
/// unless the caller tells it once its command has run, that it had to start one for a controller that was lost or
/// switched off. The link is in place before the box, for what is shown behind it.
bool openControllerLink(WindowUser& user, HObject cpu, std::unique_ptr<ControllerLink>& link,
                        bool tellsReplacement = true)
{
    link = std::make_unique<ControllerLink>(cpu);
    if (!link->isOpen()) {
        const std::string path = link->path();
        link.reset();
        tellUnreachable(user, false, path);
        return false;
    }
    if (link->replaced() != Replaced::No)
        theApp.ForgetUnknownRunStates();
    if (tellsReplacement)
        tellReplacement(user, *link, false);
    return true;
}

/// What the state line says when no controller serves the CPU any more.
QString stateWithout(compif::ControllerPresence presence)
{
    static const std::map<compif::ControllerPresence, langres::TextId> kTexts = {
        {compif::ControllerPresence::Lost, kStateLost},
        {compif::ControllerPresence::None, kStateOff},
        {compif::ControllerPresence::OtherUser, kUnreachable},
    };
    return qtText(kTexts.at(presence));
}

enum class ControllerView { Status, ModuleState, Mode, Clock };

/// The name of the command that opens the view, as the menu gives it: its text after the line of its tip.
std::string nameOfView(ControllerView kind)
{
    static const std::map<ControllerView, langres::TextId> kCommands = {
        {ControllerView::Status, 32831},
        {ControllerView::ModuleState, 32832},
        {ControllerView::Mode, 32833},
        {ControllerView::Clock, 32835},
    };
    const std::string text = langres::text(kCommands.at(kind));
    return text.substr(text.find('\n') + 1);
}

/// The controller's operating state and last fault, kept current while the dialog is open; with the run and stop
/// buttons for its mode, with the clock for its time, which goes on as the state is read. Each button reaches the
/// controller afresh, so that one that was lost meanwhile is replaced and the user told so, as by the menu's commands.
bool showController(QWidget& parent, WindowUser& user, HObject cpu, ControllerView kind)
{
    std::unique_ptr<ControllerLink> link;
    if (!openControllerLink(user, cpu, link))
        return true;
    QDialog dialog(&parent);
    dialog.setObjectName(QStringLiteral("Controller"));
    // The caption names the view, since the four look alike, its controller and that controller's project, whatever
    // else is open; beside a namesake project it adds the folder, as the download's words do.
    constexpr langres::TextId kControllerTitleOf = 46982;
    std::string project = projectOfNamesakeCpu(cpu);
    if (project.empty())
        project = nameOf(AUTGetEnvObject(cpu));
    dialog.setWindowTitle(toQt(nameOfView(kind)) + " - " +
                          (project.empty() ? qtText(kControllerTitle) + " " + toQt(nameOf(cpu))
                                           : toQt(langres::format(kControllerTitleOf, nameOf(cpu), project))));
    dialog.setMinimumWidth(widthForCaption(dialog, 360));
    auto* form = new QFormLayout(&dialog);
    auto* state = new QLabel;
    state->setObjectName(QStringLiteral("state"));
    auto* fault = new QLabel;
    fault->setObjectName(QStringLiteral("fault"));
    fault->setWordWrap(true);
    // The fault is named by its source line, as the status line and the Run button's box name it; the line is looked
    // up once for each fault that the controller reports, not at each reading of its state.
    std::string reported;
    QString named;
    const auto faultNamed = [&](const std::string& line) {
        if (line != reported) {
            reported = line;
            named = toQt(faultWithItsWay(cpu, line));
        }
        return named;
    };
    form->addRow(qtText(kStateLabel), state);
    form->addRow(qtText(kFaultLabel), fault);
    // Each home has a controller of its own for the CPU: a workbench started with another home reaches another one.
    constexpr langres::TextId kHomeLabel = 47115;
    auto* home = new QLabel(toQt(host::fromUtf8(host::homeFolder().string())));
    home->setObjectName(QStringLiteral("home"));
    form->addRow(qtText(kHomeLabel), home);
    if (kind == ControllerView::ModuleState) {
        form->addRow(qtText(kTypeLabel), new QLabel(typeNameOf(cpu)));
        form->addRow(qtText(kPathLabel), new QLabel(parentPathOf(cpu)));
    }
    // The controller keeps the time of the computer it runs on.
    const auto controllerTime = [] { return QDateTime::currentDateTime().toString(Qt::ISODate); };
    QLabel* clock = nullptr;
    if (kind == ControllerView::Clock) {
        clock = new QLabel(controllerTime());
        clock->setObjectName(QStringLiteral("clock"));
        form->addRow(qtText(kClockLabel), clock);
        // Whoever opens it to set the clock learns where that is done.
        auto* whereSet = new QLabel(qtText(kClockSetElsewhere));
        whereSet->setObjectName(QStringLiteral("clockNote"));
        whereSet->setWordWrap(true);
        form->addRow(whereSet);
    }
    // A failure to read the state has been told by the command before it, or is seen in the state line. The clock
    // goes on with the state; it stops at the last time read from a controller that has gone.
    const auto refresh = [&] {
        const compif::ControllerPresence presence = link ? link->presence() : compif::ControllerPresence::None;
        if (clock && presence == compif::ControllerPresence::Served)
            clock->setText(controllerTime());
        int32_t failure = compif::kOk;
        std::optional<std::vector<std::string>> lines =
            presence == compif::ControllerPresence::Served ? link->ask("state", &failure) : std::nullopt;
        // A controller that does not answer is not asked again through another link, which would wait as long.
        const bool isSilent = presence == compif::ControllerPresence::Served && failure == compif::kNoAnswer;
        // Another program started a new controller in the place of the one this link reached: the line shows the
        // new one's state.
        if (presence == compif::ControllerPresence::Served && !lines && !isSilent) {
            auto renewed = std::make_unique<ControllerLink>(cpu);
            if (renewed->isOpen() && (lines = renewed->ask("state")))
                link = std::move(renewed);
        }
        const QString stateText = presence != compif::ControllerPresence::Served ? stateWithout(presence)
                                  : lines && !lines->empty()                     ? toQt(lines->front())
                                  : isSilent                                     ? qtText(kStateNotAnswering)
                                                                                 : QString();
        // Once the controller runs again, the fault that stopped it is still its last one.
        const std::optional<std::vector<std::string>> last =
            lines && lines->size() == 1 ? link->ask("last fault") : std::nullopt;
        // Nor is its last fault known then.
        const QString faultText = lines && lines->size() > 1 ? faultNamed((*lines)[1])
                                  : last && !last->empty()   ? faultNamed(last->front())
                                  : isSilent                 ? qtText(kStateNotAnswering)
                                                             : qtText(kNoFault);
        if (stateText == state->text() && faultText == fault->text())
            return;
        state->setText(stateText);
        fault->setText(faultText);
        // A fault's text takes more lines than "none".
        dialog.adjustSize();
    };
    refresh();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &dialog, refresh);
    watch.start(kStateRefresh);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    if (kind == ControllerView::Mode) {
        for (const auto& [textId, name] : {std::pair{kRunButton, "run"}, std::pair{kStopButton, "stop"}}) {
            QPushButton* button = buttons->addButton(qtText(textId), QDialogButtonBox::ActionRole);
            button->setObjectName(QString::fromLatin1(name));
            // They start or stop the machine: only by their letter or a click, never by a bare Enter.
            button->setAutoDefault(false);
            QObject::connect(button, &QPushButton::clicked, &dialog, [&, command = name] {
                // A new controller that Run starts in the place of one that had gone is told of once it runs.
                const bool isRun = std::string_view(command) == "run";
                if (openControllerLink(user, cpu, link, !isRun)) {
                    std::string endedHaltOf;
                    if (std::string_view(command) == "stop")
                        stopCommand(user, *link, cpu, command, endedHaltOf);
                    else if (const bool isDone = link->command(user, command).has_value(); isRun)
                        tellReplacement(user, *link, isDone);
                    user.controllerStateChanged();
                    if (isRun)
                        theApp.TakeBackWordsOfStoppedController();
                    if (!endedHaltOf.empty())
                        user.setStateStatusText(
                            describeStoppedHalt(langres::format(kStoppedAtHalt, nameOf(cpu), endedHaltOf), endedHaltOf),
                            kStopMode);
                }
                refresh();
            });
        }
    }
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // Close is the default and has the focus, as in the other views of the controller.
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setDefault(true);
    close->setFocus();
    // Sized again with the buttons below a fault that wraps.
    dialog.adjustSize();
    user.executeBesideIdleWork(dialog);
    return true;
}

/// Resets the controller after the user agreed, and says how that went. A controller that had gone has been replaced
/// by one whose memory is zero already: the user learns of the loss, or that it had been switched off, rather than of a
/// reset.
bool resetController(WindowUser& user, HObject cpu)
{
    // At a halt of a test here the question says that Yes ends that halt.
    const CMrvQuelleDoc* halted = documentHaltedOn(cpu);
    const std::optional<std::string> online = compif::onlinePathOf(cpu);
    const bool isOff = online && compif::controllerPresence(*online) == compif::ControllerPresence::None &&
                       compif::controllerWasReached(*online);
    // The question names the controller as the dialogs of the PLC menu do: with its project, and beside a namesake
    // project with its folder. What is said after it names the project beside a namesake CPU only.
    const std::string project = projectOfNamesakeCpu(cpu);
    const std::string asked = project.empty() ? nameOf(AUTGetEnvObject(cpu)) : project;
    const std::string question = halted  ? langres::format(kAskResetAtHalt, nameOf(cpu), halted->GetObjectName())
                                 : isOff ? langres::format(kAskResetWhenOff, nameOf(cpu))
                                 : asked.empty() ? langres::format(kAskReset, nameOf(cpu))
                                                 : langres::format(kAskResetOf, nameOf(cpu), asked);
    if (user.ask(langres::text(kControllerTitle), question, Buttons::YesNoDestructive) != Answer::Yes)
        return true;
    // What an earlier reset said must not stand beside a failure of this one.
    user.setStatusText({});
    const ControllerLink link(cpu);
    if (!link.isOpen())
        tellUnreachable(user, true, link.path());
    else if (link.replaced() == Replaced::Lost)
        user.alert(langres::text(kControllerTitle), langres::text(kLostBeforeReset), Severity::Error, false);
    else if (link.replaced() == Replaced::Off)
        user.tell(langres::text(kControllerTitle), langres::text(kOffBeforeReset));
    else if (std::string endedHaltOf; stopCommand(user, link, cpu, "reset", endedHaltOf)) {
        // The reset undid what downloads said of the blocks that the controller loaded and of their values.
        if (online) {
            theApp.TakeBackWordsOfResetController(*online);
            if (const std::optional<compif::ControllerLife> life = compif::controllerLifeOf(*online))
                theApp.state.livesResetHere[*online] = *life;
        }
        constexpr langres::TextId kResetDoneOf = 46644;
        const std::string done =
            !endedHaltOf.empty()
                ? describeStoppedHalt(project.empty()
                                          ? langres::format(kResetAtHaltDone, nameOf(cpu), endedHaltOf)
                                          : langres::format(kResetAtHaltDoneOf, nameOf(cpu), project, endedHaltOf),
                                      endedHaltOf)
            : project.empty() ? langres::format(kResetDone, nameOf(cpu))
                              : langres::format(kResetDoneOf, nameOf(cpu), project);
        user.setStateStatusText(done, kStopMode);
    }
    return true;
}

/// The reference lists that the compiler stored with the blocks of a program's block folder: what each block was
/// compiled against. With a filter, only the rows that hold its text show.
bool showReferences(QWidget& parent, WindowUser& user, HObject blockFolder, bool withFilter)
{
    const ReferenceLists lists;
    QDialog dialog(&parent);
    dialog.setObjectName(QStringLiteral("References"));
    dialog.setWindowTitle(qtText(kReferencesTitle) + " " + toQt(nameOf(blockFolder)));
    dialog.resize(560, 420);
    auto* layout = new QVBoxLayout(&dialog);
    auto* filter = new QLineEdit(&dialog);
    filter->setObjectName(QStringLiteral("filter"));
    if (withFilter) {
        auto* row = new QFormLayout;
        row->addRow(qtText(kFilterLabel), filter);
        layout->addLayout(row);
    } else {
        filter->hide();
    }
    auto* tree = new QTreeWidget;
    tree->setRootIsDecorated(false);
    tree->setHeaderLabels({qtText(kBlockColumn), qtText(kRefersColumn)});
    layout->addWidget(tree);
    for (HObject block : linkedObjects(blockFolder, relation::kBlocks)) {
        for (const int32_t number : {reflist::kDeclarationReferences, reflist::kStatementReferences}) {
            for (const BlockReference& reference : lists.of(block, number))
                tree->addTopLevelItem(
                    new QTreeWidgetItem({toQt(nameOf(block)), QString::fromLatin1(reference.name.c_str())}));
        }
    }
    tree->resizeColumnToContents(0);
    // An empty list would say nothing of why: the references are stored only by a compile that makes them.
    if (tree->topLevelItemCount() == 0) {
        auto* empty = new QLabel(qtText(kNoReferences), &dialog);
        empty->setObjectName(QStringLiteral("empty"));
        empty->setWordWrap(true);
        layout->addWidget(empty);
    }
    // The rows name blocks by number: a symbol typed into the filter would empty the list without a word.
    auto* nothingFound = new QLabel(&dialog);
    nothingFound->setObjectName(QStringLiteral("nothingFound"));
    nothingFound->setWordWrap(true);
    nothingFound->hide();
    layout->addWidget(nothingFound);
    QObject::connect(filter, &QLineEdit::textChanged, tree, [tree, nothingFound](const QString& text) {
        // A text that is a whole name of the list keeps that name's rows alone, so that OB1 does not keep OB100's;
        // any other text keeps the rows whose names hold it.
        const auto isNamed = [&text](const QTreeWidgetItem* entry) {
            return entry->text(0).compare(text, Qt::CaseInsensitive) == 0 ||
                   entry->text(1).compare(text, Qt::CaseInsensitive) == 0;
        };
        bool isName = false;
        for (int row = 0; row < tree->topLevelItemCount() && !isName; ++row)
            isName = isNamed(tree->topLevelItem(row));
        bool anyKept = false;
        for (int row = 0; row < tree->topLevelItemCount(); ++row) {
            QTreeWidgetItem* entry = tree->topLevelItem(row);
            const bool kept = text.isEmpty() || (isName ? isNamed(entry)
                                                        : entry->text(0).contains(text, Qt::CaseInsensitive) ||
                                                              entry->text(1).contains(text, Qt::CaseInsensitive));
            entry->setHidden(!kept);
            anyKept = anyKept || kept;
        }
        nothingFound->setVisible(!anyKept && tree->topLevelItemCount() != 0);
        if (nothingFound->isVisibleTo(nothingFound->parentWidget()))
            nothingFound->setText(
                toQt(langres::format(kFilterFindsNoRow, fromQt(text), fromQt(tree->topLevelItem(0)->text(0)))));
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    user.execute(dialog);
    return true;
}

} // namespace

void installVerbs(QWidget& parent, WindowUser& user)
{
    setVerbHook([&parent, &user](HObject object, std::string_view verb, const VerbArguments&) {
        if (verb == "EDITATTR")
            return editProperties(parent, user, object);
        if (verb == "EDIT")
            return showObject(parent, user, object);
        const bool isCpu = AUTGetObjectType(object) == type::kCpu;
        if (isCpu && verb == "KX-Status")
            return showController(parent, user, object, ControllerView::Status);
        if (isCpu && verb == "Modulestate")
            return showController(parent, user, object, ControllerView::ModuleState);
        if (isCpu && verb == "KX-Mode")
            return showController(parent, user, object, ControllerView::Mode);
        if (isCpu && verb == "KX-TimeDate")
            return showController(parent, user, object, ControllerView::Clock);
        if (isCpu && verb == "KX-Reset")
            return resetController(user, object);
        if (AUTGetObjectType(object) == type::kBlockFolder && (verb == "XREF" || verb == "FILTER"))
            return showReferences(parent, user, object, verb == "FILTER");
        return false;
    });
}

} // namespace workbench
