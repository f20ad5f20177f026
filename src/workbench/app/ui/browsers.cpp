// The project browsers.
#include "workbench/app/ui/browsers.h"

#include "host/ascii.h"
#include "host/code_page.h"
#include "host/home.h"
#include "host/sqlite.h"
#include "suite/catalogue/catalogue.h"
#include "suite/compif/online_link.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"
#include "workbench/app/application.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/app/ui/dialog_help.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/message_box.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/source/document/document.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <compare>

namespace workbench {
namespace {

using namespace objapi;

constexpr langres::TextId kOpenTitle = 43140;
constexpr langres::TextId kNewTitle = 43141;
constexpr langres::TextId kSaveAsTitle = 43142;
constexpr langres::TextId kChooseTitle = 43143;
constexpr langres::TextId kNameLabel = 43144;
constexpr langres::TextId kTypeLabel = 43145;
constexpr langres::TextId kAddProject = 43146;
constexpr langres::TextId kReplaceQuestion = 43147;
constexpr langres::TextId kOpenExistingQuestion = 43264;
constexpr langres::TextId kGivenAs = 49062;
constexpr langres::TextId kNotAProject = 43148;
constexpr langres::TextId kProjectNotListed = 43571;
constexpr langres::TextId kProjectNotOpened = 44194;
constexpr langres::TextId kProjectOnFullDisk = 46253;
constexpr langres::TextId kProjectLeftListed = 47742;
constexpr langres::TextId kListMadeAgain = 47743;
constexpr langres::TextId kProjectFolderMissing = 48201;
constexpr langres::TextId kRemoveMissingFolder = 48756;
constexpr langres::TextId kMissingFolderServed = 48757;
constexpr langres::TextId kSourceType = 43149;
constexpr langres::TextId kMakeFileType = 43150;
constexpr langres::TextId kNameMissing = 43151;
constexpr langres::TextId kFolderMissing = 43152;
constexpr langres::TextId kNotABlock = 44603;
constexpr langres::TextId kNoBlockChosen = 44604;
constexpr langres::TextId kSourceHoldsBlocks = 48796;
constexpr langres::TextId kSourceHoldsNoCallable = 48797;
constexpr langres::TextId kReplaceUnsavedQuestion = 45861;
constexpr langres::TextId kUnsavedChangesLost = 49047;
constexpr langres::TextId kReplacedWindowCloses = 45862;
constexpr langres::TextId kOpenWindowCloses = 48751;
constexpr langres::TextId kOneLosesItsText = 48752;
constexpr langres::TextId kSomeLoseTheirText = 48753;
constexpr langres::TextId kExistsAlready = 48754;
constexpr langres::TextId kReplaceIt = 48755;

constexpr int kObjectRole = Qt::UserRole;
/// The message naming the damage of a listed project that cannot be opened.
constexpr int kDamageRole = Qt::UserRole + 1;
/// The folder of a listed project that is missing, which the person may take off the list.
constexpr int kMissingFolderRole = Qt::UserRole + 2;

bool isContainer(ObjectType type)
{
    return type == type::kProject || type == type::kLibrary || type == type::kProgram || type == type::kSourceFolder ||
           type == type::kBlockFolder;
}

/// The project that holds an object, walking up its parents.
HObject projectOf(HObject object)
{
    for (HObject at = object; at; at = parentOf(at)) {
        const ObjectType type = AUTGetObjectType(at);
        if (type == type::kProject || type == type::kLibrary)
            return at;
    }
    return 0;
}

/// A project that its own folder keeps from being written, such as the installed library, takes nothing new.
bool isReadOnlyProject(HObject object)
{
    return longAttribute(projectOf(object), attribute::kProjectAccess) != kProjectWritable;
}

/// A name that no source or make file beside the object has: its own, numbered on from the number it ends in. The
/// number takes the place of the last letters where the name would grow beyond what a source may be called.
QString freshNameBeside(HObject object)
{
    const std::string name = nameOf(object);
    const size_t digits = name.find_last_not_of("0123456789") + 1;
    const std::string base = digits > 0 ? name.substr(0, digits) : name;
    const HObject folder = parentOf(object);
    for (int number = 1;; ++number) {
        const std::string suffix = std::to_string(number);
        const std::string candidate = base.substr(0, objapi::kLongestSourceName - suffix.size()) + suffix;
        if (!findNamed(type::kSource, folder, candidate) && !findNamed(type::kMakeFile, folder, candidate))
            return toQt(candidate);
    }
}

constexpr std::string_view kSourceEnding = ".mrv";
constexpr std::string_view kMakeFileEnding = ".inp";

/// Names are alike in any case, and so are their endings.
bool endsIn(std::string_view name, std::string_view ending)
{
    return name.size() > ending.size() && host::equalsIgnoringCase(name.substr(name.size() - ending.size()), ending);
}

/// The name of an object of the folder, and beside a listed project of the same name, as a copied folder gives, the
/// folder of its project: the name alone would not tell which project's object a question speaks of.
std::string shownNameIn(HObject folder, const std::string& name)
{
    const std::filesystem::path projectFolder = folderBesideNamesakes(folder);
    return projectFolder.empty() ? name : name + " (" + host::fromUtf8(projectFolder.string()) + ")";
}

/// The object's name as it is stored, and beside it the name given for it where only the case of letters differs.
std::string storedBeside(HObject folder, HObject object, const std::string& given)
{
    const std::string stored = shownNameIn(folder, nameOf(object));
    return stored == given ? stored : langres::format(kGivenAs, stored, given);
}

QString labelOf(HObject object)
{
    return toQt(nameOf(object));
}

/// The symbol that the block's program gives it, such as CONCAT for FC1002 of the library; empty without one.
std::string symbolOf(HObject block)
{
    const HObject symbols = programObjectsOf(block).symbols;
    const HObject symbol = symbols ? findSymbolByAddress(symbols, nameOf(block)) : 0;
    return symbol ? nameOf(symbol) : std::string();
}

/// A block as a person finds it: by number and by symbol.
std::string blockLabelOf(HObject block)
{
    const std::string symbol = symbolOf(block);
    return symbol.empty() ? nameOf(block) : nameOf(block) + " (" + symbol + ")";
}

/// The window that shows the object, or null when it is not open.
CMrvQuelleDoc* documentOf(HObject object)
{
    return object ? theApp.FindDocumentOf(identityOf(object)) : nullptr;
}

/// The close of the source's window would end a test that the person has to end, or agree to end, first: the person
/// was told so, or declined.
bool refusesToEndTestOf(CMrvQuelleDoc* document, const std::string& preface = {})
{
    CMrvMainFrame* frame = mainFrame();
    return document && frame && frame->refusesToCloseOverBreakpoints(document, true, preface);
}

/// Projects of one name, as a copied folder gives, stand in the order of their folders wherever the first of them
/// stands, so that the one above is the same at each opening, whichever of them is at hand.
void keepListedOrderOfNamesakes(std::vector<HObject>& projects)
{
    std::vector<bool> placed(projects.size(), false);
    for (size_t first = 0; first < projects.size(); ++first) {
        if (placed[first])
            continue;
        const std::string name = nameOf(projects[first]);
        std::vector<size_t> places;
        for (size_t at = first; at < projects.size(); ++at) {
            if (!placed[at] && host::equalsIgnoringCase(nameOf(projects[at]), name)) {
                places.push_back(at);
                placed[at] = true;
            }
        }
        std::vector<HObject> namesakes;
        for (const size_t at : places)
            namesakes.push_back(projects[at]);
        std::ranges::stable_sort(namesakes, {}, [](HObject project) { return folderOf(project); });
        for (size_t i = 0; i < places.size(); ++i)
            projects[places[i]] = namesakes[i];
    }
}

/// The order of names in the browsers, as a person reads them: alike in any case, accented letters beside their own.
std::strong_ordering compareNames(HObject left, HObject right)
{
    return host::compareAsRead(nameOf(left), nameOf(right));
}

/// The order of the projects in the browsers of files, the same at each opening: the user's projects before the
/// libraries, each by name, and projects of one name in the order of their folders.
bool listsBefore(HObject left, HObject right)
{
    const auto isLibrary = [](HObject project) { return AUTGetObjectType(project) == type::kLibrary; };
    if (isLibrary(left) != isLibrary(right))
        return isLibrary(right);
    if (const std::strong_ordering byName = compareNames(left, right); byName != 0)
        return byName < 0;
    return folderOf(left) < folderOf(right);
}

/// A folder's blocks by kind and number, as Edit CPU lists them, whatever order their compiles stored them in.
std::vector<HObject> blocksByNumber(HObject folder)
{
    std::vector<HObject> blocks = linkedObjects(folder, relation::kBlocks);
    std::ranges::stable_sort(blocks, [](HObject left, HObject right) {
        const std::optional<BlockName> first = blockNameOf(left);
        const std::optional<BlockName> second = blockNameOf(right);
        return first && (!second || *first < *second);
    });
    return blocks;
}

/// A program's sources, and then its make files, each by name, whatever order the project took them in.
std::vector<HObject> sourcesByName(HObject folder, ObjectType kind)
{
    std::vector<HObject> sources = linkedObjects(folder, relation::kAny, kind);
    std::ranges::stable_sort(sources, [](HObject left, HObject right) { return compareNames(left, right) < 0; });
    return sources;
}

} // namespace

ObjectType typeOfEnding(std::string_view name, ObjectType type)
{
    if (endsIn(name, kMakeFileEnding))
        return type::kMakeFile;
    return endsIn(name, kSourceEnding) ? type::kSource : type;
}

/// The tree of a browser, in which a word typed finds the first row of the chosen row's folder that begins with it,
/// from the folder's top, before the rows of folders below; a letter typed again goes on to the next such row.
class TypeAheadTree final : public QTreeWidget {
public:
    void keyboardSearch(const QString& search) override
    {
        const bool goesOn = typedAt_.isValid() && !typedAt_.hasExpired(QApplication::keyboardInputInterval());
        typed_ = goesOn ? typed_ + search : search;
        typedAt_.start();
        if (QTreeWidgetItem* found = inChosenFolder(); found && !search.isEmpty())
            return setCurrentItem(found);
        QTreeWidget::keyboardSearch(search);
    }

private:
    QTreeWidgetItem* inChosenFolder() const
    {
        QTreeWidgetItem* current = currentItem();
        if (!current || typed_.isEmpty())
            return nullptr;
        QTreeWidgetItem* folder = current->parent() ? current->parent() : invisibleRootItem();
        const bool sameLetter = typed_.size() > 1 && typed_.count(typed_.front()) == typed_.size();
        const QString word = sameLetter ? typed_.first(1) : typed_;
        const int count = folder->childCount();
        const int from = sameLetter ? folder->indexOfChild(current) + 1 : 0;
        for (int step = 0; step < count; ++step) {
            QTreeWidgetItem* row = folder->child((from + step) % count);
            if (!row->isHidden() && row->text(0).startsWith(word, Qt::CaseInsensitive))
                return row;
        }
        return nullptr;
    }

    QString typed_;
    QElapsedTimer typedAt_;
};

/// Where a new source's browser starts: beside the object chosen last, unless it is a block, which is no source and
/// lends no name, or its project takes nothing new (a library source opened last); then beside the source of the
/// active window, or of another open one, whose project takes it, else on no row.
HObject startOfNew(HObject chosenLast)
{
    if (!chosenLast || (!isBlockType(AUTGetObjectType(chosenLast)) && !isReadOnlyProject(chosenLast)))
        return chosenLast;
    std::vector<CMrvQuelleDoc*> open;
    if (const CMrvMainFrame* frame = mainFrame(); frame && frame->activeDocument())
        open.push_back(frame->activeDocument());
    open.insert(open.end(), theSourceDocuments.begin(), theSourceDocuments.end());
    for (CMrvQuelleDoc* document : open) {
        if (const HObject source = AUTEnterObjectSet(document->GetPath().GetObject());
            source && !isReadOnlyProject(source))
            return source;
    }
    return 0;
}

std::string withoutFileEnding(std::string name, ObjectType type)
{
    if (const std::string_view ending = type == type::kMakeFile ? kMakeFileEnding : kSourceEnding; endsIn(name, ending))
        name.resize(name.size() - ending.size());
    return name;
}

ProjectBrowser::ProjectBrowser(QWidget* parent, const browser::Question& question)
    : QDialog(parent), question_(question), tree_(new TypeAheadTree)
{
    setObjectName(QStringLiteral("ProjectBrowser"));
    if (question_.purpose == browser::Purpose::New)
        question_.start = startOfNew(question_.start);
    const langres::TextId titles[] = {kOpenTitle, kChooseTitle, kNewTitle, kSaveAsTitle};
    setWindowTitle(question.title.empty() ? qtText(titles[static_cast<int>(question.purpose)]) : toQt(question.title));
    resize(460, 420);
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);
    // The second column names the type of a make file, which may have the name of a source beside it, and the symbol
    // of a block, by which a person knows a block of a library.
    tree_->setColumnCount(2);
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    const bool names = question.purpose == browser::Purpose::New || question.purpose == browser::Purpose::SaveAs;
    if (names) {
        auto* form = new QFormLayout;
        name_ = new QLineEdit;
        name_->setObjectName(QStringLiteral("name"));
        form->addRow(qtText(kNameLabel), name_);
        if (question.purpose == browser::Purpose::New) {
            type_ = new QComboBox;
            type_->addItem(qtText(kSourceType), type::kSource);
            type_->addItem(qtText(kMakeFileType), type::kMakeFile);
            form->addRow(qtText(kTypeLabel), type_);
        }
        layout->addLayout(form);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* add = buttons->addButton(qtText(kAddProject), QDialogButtonBox::ActionRole);
    connect(add, &QPushButton::clicked, this, [this] { chooseProjectFolder(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (!refusesDamage(item) && isChoosable(objectOf(item)))
            accept();
    });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { onSelection(); });

    fillProjects();
    fitToColumns();

    if (question_.start) {
        for (QTreeWidgetItemIterator at(tree_); *at; ++at) {
            if (isSameObject(objectOf(*at), question_.start)) {
                tree_->setCurrentItem(*at);
                break;
            }
        }
    }
    if (name_ && question_.start && !isContainer(AUTGetObjectType(question_.start)))
        name_->setText(question_.purpose == browser::Purpose::New ? freshNameBeside(question_.start)
                                                                  : labelOf(question_.start));
    // A new name is typed over the one offered.
    if (name_) {
        name_->setFocus();
        name_->selectAll();
    }
}

void ProjectBrowser::fitToColumns()
{
    // Wide enough for the names and the type beside them where the screen allows, so that a make file's row says so
    // without scrolling. The row of a damaged project spans the columns and so does not count.
    tree_->header()->resizeSections(QHeaderView::ResizeToContents);
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree_) + 1);
    int widest = tree_->fontMetrics().horizontalAdvance(qtText(kMakeFileType));
    for (QTreeWidgetItemIterator at(tree_); *at; ++at)
        widest = std::max(widest, tree_->fontMetrics().horizontalAdvance((*at)->text(1)));
    const int type = std::max(widest + margin, tree_->header()->defaultSectionSize());
    const QMargins around = layout()->contentsMargins();
    const int needed = tree_->header()->sectionSize(0) + type + 2 * tree_->frameWidth() +
                       style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree_) + around.left() +
                       around.right();
    const QScreen* shown = parentWidget() ? parentWidget()->screen() : screen();
    const int room = shown ? shown->availableGeometry().width() * 9 / 10 : width();
    resize(std::max(width(), std::min(needed, room)), height());
}

void ProjectBrowser::fillProjects()
{
    // The projects that are at hand: the start's, that of the active source window, those of the other open sources,
    // then all of the home's list, also those that another program entered. The choice of a block to call lists them
    // so, its window's own project first; the browsers of files list them in one order at each opening, and start on
    // the object chosen last wherever its project stands. The user's projects come before the libraries, also when the
    // browser starts in a library.
    std::vector<HObject> projects;
    const auto note = [&projects](HObject project) {
        if (project &&
            std::ranges::none_of(projects, [project](HObject known) { return isSameObject(known, project); }))
            projects.push_back(project);
    };
    note(projectOf(question_.start));
    if (const CMrvMainFrame* frame = mainFrame(); frame && frame->activeDocument())
        note(projectOf(AUTEnterObjectSet(frame->activeDocument()->GetPath().GetObject())));
    for (CMrvQuelleDoc* document : theSourceDocuments)
        note(projectOf(AUTEnterObjectSet(document->GetPath().GetObject())));
    for (const ObjectType kind : {type::kProject, type::kLibrary}) {
        for (HObject listed : listedProjects(kind))
            note(listed);
    }
    if (question_.purpose == browser::Purpose::Choose) {
        std::ranges::stable_partition(projects,
                                      [](HObject project) { return AUTGetObjectType(project) != type::kLibrary; });
        keepListedOrderOfNamesakes(projects);
    } else {
        std::ranges::stable_sort(projects, listsBefore);
    }
    for (HObject project : projects)
        addProject(project);
    addDamagedProjects();
}

bool ProjectBrowser::chooseProject(HObject project)
{
    for (int row = 0; row < tree_->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = tree_->topLevelItem(row);
        if (isSameObject(objectOf(item), project)) {
            tree_->setCurrentItem(item);
            showInView(item);
            return true;
        }
    }
    return false;
}

void ProjectBrowser::showInView(QTreeWidgetItem* project)
{
    // As much of its contents as fits, then its own row; the rows above stay in view where there is room for them.
    QTreeWidgetItem* last = project;
    while (last->isExpanded() && last->childCount() > 0)
        last = last->child(last->childCount() - 1);
    tree_->scrollToItem(last, QAbstractItemView::EnsureVisible);
    tree_->scrollToItem(project, QAbstractItemView::EnsureVisible);
}

void ProjectBrowser::addProject(HObject project)
{
    QTreeWidgetItem* item = addObject(nullptr, project);
    item->setExpanded(true);
    // Two projects may bear one name, as a copied folder does: the folder tells them apart.
    item->setToolTip(0, QString::fromStdString(folderOf(project).string()));
}

/// The folder of the project file that a damage names, when that folder is missing: moved or deleted, or on a disk
/// that is not mounted now, which the browser cannot tell apart.
std::optional<std::filesystem::path> missingFolderOf(const std::string& damage)
{
    constexpr std::string_view kProjectFile = "/project.db: ";
    const size_t end = damage.find(kProjectFile);
    if (end == std::string::npos)
        return std::nullopt;
    const std::filesystem::path folder = damage.substr(0, end);
    std::error_code error;
    if (std::filesystem::exists(folder, error) || error)
        return std::nullopt;
    return folder;
}

void ProjectBrowser::addDamagedProjects()
{
    // First, where they are seen without scrolling.
    int row = 0;
    std::vector<std::pair<QString, QString>> messages;
    // A list made again knows only the projects that were open here; the others are missing until they are entered.
    if (projectListMadeAgain())
        messages.emplace_back(toQt(langres::format(kListMadeAgain, host::fromUtf8(host::homeFolder().string()))),
                              QString());
    for (const std::string& damage : damagedProjects()) {
        const bool isOnFullDisk = damage.find(host::kFullDiskWords) != std::string::npos;
        const std::string shown = host::fromUtf8(damage);
        // The row says what takes it off the list: the full disk clears once there is room, any other absence once a
        // sound project is back in its folder. A missing folder may never come back, as one renamed back again: the
        // person may remove its row.
        if (const std::optional<std::filesystem::path> missing = missingFolderOf(damage))
            messages.emplace_back(toQt(langres::format(kProjectFolderMissing, host::fromUtf8(missing->string()))),
                                  QString::fromStdString(missing->string()));
        else
            messages.emplace_back(toQt(langres::format(isOnFullDisk ? kProjectOnFullDisk : kProjectLeftListed, shown)),
                                  QString());
    }
    for (const auto& [message, missingFolder] : messages) {
        auto* item = new QTreeWidgetItem;
        tree_->insertTopLevelItem(row++, item);
        // Across both columns, and held to what fits, with the whole of it in the tip: a column as wide as the reason
        // would push the type of a make file out of sight.
        item->setFirstColumnSpanned(true);
        item->setText(0, message);
        item->setToolTip(0, message);
        item->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
        item->setData(0, kDamageRole, message);
        item->setData(0, kMissingFolderRole, missingFolder);
    }
}

void ProjectBrowser::offerToRemoveRow(const std::filesystem::path& folder)
{
    const std::string shown = host::fromUtf8(folder.string());
    // The list is the way to the controller that still runs for the old folder, and to switching it off.
    const std::optional<ListedEnvironment> listed = listedEnvironmentOfFolder(folder);
    const std::vector<int32_t> served = listed ? compif::servedEnvironmentNumbers() : std::vector<int32_t>();
    if (listed && std::ranges::find(served, listed->number) != served.end()) {
        user().alert(fromQt(windowTitle()), langres::format(kMissingFolderServed, shown), Severity::Warning, false);
        return;
    }
    if (user().ask(fromQt(windowTitle()), langres::format(kRemoveMissingFolder, shown), Buttons::YesNoDestructive) !=
        Answer::Yes)
        return;
    // A folder that came back while the question stood stays listed: the list shows its project again.
    std::error_code error;
    if (!forgetMissingFolder(folder) && !std::filesystem::exists(folder, error)) {
        alertFailure(fromQt(windowTitle()), host::fromUtf8(lastFailure()));
        return;
    }
    tree_->clear();
    fillProjects();
}

bool ProjectBrowser::refusesDamage(const QTreeWidgetItem* item)
{
    const QString damage = item ? item->data(0, kDamageRole).toString() : QString();
    if (damage.isEmpty())
        return false;
    if (const QString missing = item->data(0, kMissingFolderRole).toString(); !missing.isEmpty()) {
        offerToRemoveRow(missing.toStdString());
        return true;
    }
    user().alert(fromQt(windowTitle()), fromQt(damage), Severity::Warning, false);
    return true;
}

QTreeWidgetItem* ProjectBrowser::addObject(QTreeWidgetItem* parent, HObject object)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    item->setText(0, labelOf(object));
    item->setData(0, kObjectRole, QVariant::fromValue(object));
    const ObjectType type = AUTGetObjectType(object);
    if (type == type::kMakeFile)
        item->setText(1, qtText(kMakeFileType));
    if (isBlockType(type)) {
        const QString symbol = toQt(symbolOf(object));
        item->setText(1, symbol);
        item->setToolTip(0, toQt(blockLabelOf(object)));
        item->setToolTip(1, item->toolTip(0));
    }
    fill(item, object);
    return item;
}

void ProjectBrowser::fill(QTreeWidgetItem* item, HObject object)
{
    const ObjectType type = AUTGetObjectType(object);
    if (type == type::kProject || type == type::kLibrary) {
        for (HObject program : linkedObjects(object, relation::kPrograms))
            addObject(item, program)->setExpanded(true);
        return;
    }
    if (type == type::kProgram) {
        const ProgramObjects parts = programObjectsOf(object);
        if (parts.sources)
            addObject(item, parts.sources)->setExpanded(true);
        const bool wantsBlocks =
            std::ranges::any_of(question_.types, [](ObjectType wanted) { return isBlockType(wanted); });
        if (parts.blocks && wantsBlocks)
            addObject(item, parts.blocks)->setExpanded(question_.purpose == browser::Purpose::Choose);
        return;
    }
    if (type == type::kSourceFolder) {
        for (ObjectType child : {type::kSource, type::kMakeFile}) {
            for (HObject source : sourcesByName(object, child))
                addObject(item, source);
        }
        return;
    }
    // The choice of a block lists the kinds asked for: a data block or an organization block is not called.
    if (type == type::kBlockFolder) {
        for (HObject block : blocksByNumber(object))
            if (isChoosable(block))
                addObject(item, block);
    }
}

HObject ProjectBrowser::objectOf(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, kObjectRole).value<HObject>() : 0;
}

bool ProjectBrowser::isChoosable(HObject object) const
{
    if (!object)
        return false;
    const ObjectType type = AUTGetObjectType(object);
    if (question_.types.empty())
        return !isContainer(type) && question_.start && type == AUTGetObjectType(question_.start);
    return std::ranges::find(question_.types, type) != question_.types.end();
}

HObject ProjectBrowser::folderOfSelection() const
{
    for (const QTreeWidgetItem* item = tree_->currentItem(); item; item = item->parent()) {
        const HObject object = objectOf(item);
        const ObjectType type = AUTGetObjectType(object);
        if (type == type::kSourceFolder)
            return object;
        if (type == type::kProgram)
            return programObjectsOf(object).sources;
        // A project of one program stands for that program's sources.
        if (type == type::kProject || type == type::kLibrary) {
            const std::vector<HObject> programs = linkedObjects(object, relation::kPrograms);
            return programs.size() == 1 ? programObjectsOf(programs.front()).sources : 0;
        }
    }
    return 0;
}

bool ProjectBrowser::selectNamed(const QString& name)
{
    for (QTreeWidgetItemIterator at(tree_); *at; ++at) {
        if ((*at)->text(0).compare(name, Qt::CaseInsensitive) == 0) {
            tree_->setCurrentItem(*at);
            return true;
        }
    }
    return false;
}

void ProjectBrowser::onSelection()
{
    const HObject object = objectOf(tree_->currentItem());
    if (name_ && object && !isContainer(AUTGetObjectType(object)))
        name_->setText(labelOf(object));
}

void ProjectBrowser::chooseProjectFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, qtCaption(kAddProject));
    if (folder.isEmpty())
        return;
    bool listFailed = false;
    const HObject project = openProject(folder.toStdString(), &listFailed);
    if (!project) {
        // A folder without the project's file is named once; a project that is there but cannot be opened says why.
        const std::string shown = host::fromUtf8(folder.toStdString());
        const bool holdsNone = !std::filesystem::exists(std::filesystem::path(folder.toStdString()) / "project.db");
        const std::string told = listFailed  ? langres::format(kProjectNotListed, shown, lastFailure())
                                 : holdsNone ? langres::format(kNotAProject, shown)
                                             : langres::format(kProjectNotOpened, shown, lastFailure());
        showMessageBox(this, QMessageBox::Warning, windowTitle(), toQt(told));
        return;
    }
    const HObject entered = AUTEnterObjectSet(project);
    // A folder listed already is chosen where it stands; a new one takes the place it has at the next open.
    if (chooseProject(entered))
        return;
    tree_->clear();
    fillProjects();
    chooseProject(entered);
}

void ProjectBrowser::accept()
{
    if (refusesDamage(tree_->currentItem()))
        return;
    if (!name_) {
        const HObject object = objectOf(tree_->currentItem());
        if (!isChoosable(object)) {
            // A source stands above the blocks compiled from it: OK on it chooses the first of them, and says so.
            if (question_.purpose == browser::Purpose::Choose && object && AUTGetObjectType(object) == type::kSource) {
                chooseBlocksOf(object);
                return;
            }
            // The choice of a block to call starts on its library's row, where OK takes nothing: it says so.
            if (question_.purpose == browser::Purpose::Choose) {
                tree_->setFocus();
                user().tell(fromQt(windowTitle()),
                            object ? langres::format(kNotABlock, fromQt(tree_->currentItem()->text(0)))
                                   : langres::text(kNoBlockChosen));
            }
            return;
        }
        chosen_ = object;
        QDialog::accept();
        return;
    }
    // A letter that the name cannot keep would turn into a '?', which other names would reach too.
    if (const QString refusal = refusalOfLostLetter(name_->text().trimmed()); !refusal.isEmpty()) {
        showMessageBox(this, QMessageBox::Warning, windowTitle(), refusal);
        name_->setFocus();
        return;
    }
    const std::string typed = fromQt(name_->text().trimmed());
    // A new object takes the type that the ending names.
    const ObjectType type =
        type_ ? typeOfEnding(typed, type_->currentData().toInt()) : AUTGetObjectType(question_.start);
    const std::string name = withoutFileEnding(typed, type);
    const HObject folder = folderOfSelection();
    if (name.empty() || !folder) {
        user().tell(fromQt(windowTitle()), langres::text(name.empty() ? kNameMissing : kFolderMissing));
        (name.empty() ? static_cast<QWidget*>(name_) : tree_)->setFocus();
        return;
    }
    const HObject existing = findNamed(type, folder, name);
    // A new source only opens one that is there; saving over another writes it. Saving as itself is a save in place,
    // which says for itself what the project refuses.
    const bool writesAnother =
        !existing || (question_.purpose == browser::Purpose::SaveAs && !isSameObject(existing, question_.start));
    if (writesAnother && isReadOnlyProject(folder)) {
        constexpr int32_t kObjectIsReadOnly = host::statusCode(0x8000005C);
        constexpr langres::TextId kChooseOwnFolder = 46994;
        constexpr langres::TextId kLetOwnProjectBeWritten = 48401;
        // The suite's words name neither the place nor the way on. A library is everyone's; a project of one's own
        // that cannot be written, as on a disk mounted read-only, is named with its folder.
        const HObject project = projectOf(folder);
        const std::string wayOn =
            AUTGetObjectType(project) == type::kLibrary
                ? langres::format(kChooseOwnFolder, nameOf(project))
                : langres::format(kLetOwnProjectBeWritten, nameOf(project), host::fromUtf8(folderOf(project).string()));
        alertFailure(fromQt(windowTitle()), catalogue::formatMessage(kObjectIsReadOnly) + "\n" + wayOn);
        tree_->setFocus();
        return;
    }
    const bool isItself = existing && isSameObject(existing, question_.start);
    // The window goes on under the new name, and its test ends as at its close: asked first, before a question about
    // the source that it would replace, and before anything is written.
    if (question_.purpose == browser::Purpose::SaveAs && !isItself && refusesToEndTestOf(documentOf(question_.start))) {
        reject();
        return;
    }
    if (existing) {
        // Saving as itself replaces nothing: it is a save in place.
        const std::string shown = shownNameIn(folder, name);
        if (question_.purpose == browser::Purpose::SaveAs && !isItself && !mayReplace(existing, shown))
            return;
        // A new source by the name of one that is there would be that one, which is named as it is stored.
        if (question_.purpose == browser::Purpose::New &&
            user().ask(fromQt(windowTitle()),
                       langres::format(kOpenExistingQuestion, storedBeside(folder, existing, shown)),
                       Buttons::YesNo) != Answer::Yes)
            return;
        chosen_ = existing;
    }
    if (!existing)
        chosen_ = createNamed(type, folder, name);
    if (!chosen_) {
        alertFailure(fromQt(windowTitle()), host::fromUtf8(lastFailure()));
        return;
    }
    QDialog::accept();
}

void ProjectBrowser::chooseBlocksOf(HObject source)
{
    QTreeWidgetItem* first = nullptr;
    std::string held;
    for (QTreeWidgetItemIterator at(tree_); *at; ++at) {
        const HObject block = objectOf(*at);
        if (!block || !isBlockType(AUTGetObjectType(block)) ||
            !isSameObject(firstLinked(block, relation::kSourceOfBlock), source))
            continue;
        held += (held.empty() ? "" : ", ") + blockLabelOf(block);
        if (!first)
            first = *at;
    }
    const std::string name = nameOf(source);
    if (first) {
        tree_->setCurrentItem(first);
        tree_->scrollToItem(first);
    }
    tree_->setFocus();
    user().tell(fromQt(windowTitle()), first ? langres::format(kSourceHoldsBlocks, name, held)
                                             : langres::format(kSourceHoldsNoCallable, name));
}

std::string ProjectBrowser::replaceQuestion(HObject existing, const CMrvQuelleDoc* shown, const std::string& name) const
{
    // Blocks compiled from the file's text have no other: they lose it with the file, as with an unsaved window.
    const CMrvQuelleDoc* replacing = documentOf(question_.start);
    const HObject blocks = programObjectsOf(existing).blocks;
    const std::vector<std::string> losing = replacing && blocks
                                                ? blocksLosingTheirText(blocks, existing, replacing->shownText())
                                                : std::vector<std::string>();
    const bool isUnsaved = shown && shown->IsModified();
    if (!shown && losing.empty())
        return langres::format(kReplaceQuestion, name);
    if (isUnsaved && losing.empty())
        return langres::format(kReplaceUnsavedQuestion, name);
    std::string question = langres::format(isUnsaved ? kUnsavedChangesLost
                                           : shown   ? kOpenWindowCloses
                                                     : kExistsAlready,
                                           name);
    if (!losing.empty())
        question +=
            " " + langres::format(losing.size() == 1 ? kOneLosesItsText : kSomeLoseTheirText, listOfNames(losing));
    return question + " " + langres::text(kReplaceIt);
}

bool ProjectBrowser::mayReplace(HObject existing, const std::string& name)
{
    // Replacing another source's file cannot be undone: Enter alone keeps it. The window that shows it closes, and
    // what it holds unsaved is lost with it.
    CMrvQuelleDoc* shown = documentOf(existing);
    const std::string question = replaceQuestion(existing, shown, name);
    if (showMessageBox(this, QMessageBox::Question, windowTitle(), toQt(question), QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No, kReplaceOpenSourceTopic) != QMessageBox::Yes)
        return false;
    return !refusesToEndTestOf(shown, langres::format(kReplacedWindowCloses, name));
}

void installBrowsers(QWidget& parent, WindowUser& user)
{
    browser::setDialogHook([&parent, &user](const browser::Question& question) -> HObject {
        ProjectBrowser dialog(&parent, question);
        return user.execute(dialog) == QDialog::Accepted ? dialog.chosen() : 0;
    });
}

} // namespace workbench
