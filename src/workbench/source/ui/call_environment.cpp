/*
 * Edits one CallEnvironment that belongs to the caller: a call path picked in a tree and a
 * condition on open data blocks. edit points the widget at an environment and fills the controls
 * from it. The check boxes and the tree then write through that pointer at once, but the number
 * fields are read only by storeCondition, so the caller has to call it before switching to another
 * environment or applying this one. isUpdating_ keeps selections made by the code from being read
 * back as the user's. The free functions give the surrounding dialog its buttons, layout and tab
 * order.
 */
#include "workbench/source/ui/call_environment.h"

#include "controls/calltree/call_tree.h"
#include "langres/langres.h"
#include "workbench/app/ui/dialog_help.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/user_interface.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <utility>

namespace workbench {
namespace {

constexpr uint32_t kBadInstanceDb = 40052;
constexpr uint32_t kBadGlobalDb = 40053;
constexpr uint32_t kBadNumberCaption = 40054;
constexpr langres::TextId kWhyCallersMiss = 47323;
constexpr int32_t kTreeProperty3 = 64;
constexpr int32_t kTreeProperty4 = 1638912;
constexpr int kFieldLength = 5;

} // namespace

// Three results: 0 for an empty field, the number for 1 to 65535, and nothing for input to be
// refused. "00012" gives 12, while "0", "65536", "+5" and "12a" are refused.
std::optional<int32_t> CallEnvironmentEditor::conditionNumberOf(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // At most five digits reach toInt, so the largest value is 99999 and cannot overflow.
    if (text.size() > kFieldLength || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    const int value = text.toInt();
    return value >= 1 && value <= 65535 ? std::optional<int32_t>(value) : std::nullopt;
}

// Prepares an edited copy for the breakpoint. A path of length 1 holds just the block itself and
// restricts nothing, so it is dropped like one that is switched off; the condition's numbers are
// kept even when the condition is off.
CallEnvironment storedEnvironment(const CallEnvironment& edited)
{
    CallEnvironment stored = edited;
    if (!edited.isPathUsed || edited.path.length <= 1) {
        stored.isPathUsed = false;
        stored.path = {};
    }
    return stored;
}

CallEnvironmentEditor::CallEnvironmentEditor(QWidget* parent)
    : QWidget(parent), tree_(new controls::CKXXRefTree(this)), pathBox_(new QCheckBox(tr("Use the call &path"), this)),
      conditionBox_(new QCheckBox(tr("Use the &condition"), this)),
      globalLabel_(new QLabel(tr("Open &global data block:"), this)),
      instanceLabel_(new QLabel(tr("Open &instance data block:"), this)), globalDb_(new QLineEdit(this)),
      instanceDb_(new QLineEdit(this)), treeNote_(new QLabel(qtText(kWhyCallersMiss), this))
{
    treeNote_->setWordWrap(true);
    tree_->SetProperty3(kTreeProperty3);
    tree_->SetProperty4(kTreeProperty4);
    globalDb_->setMaxLength(kFieldLength);
    instanceDb_->setMaxLength(kFieldLength);
    globalLabel_->setBuddy(globalDb_);
    instanceLabel_->setBuddy(instanceDb_);
    // User selections are written to the environment at once; those made by edit and
    // chooseTheOnlyPath are held off by the flag.
    tree_->onSelectionChanged = [this](int32_t selected) {
        if (!isUpdating_)
            readPath(selected);
    };
    // The call path switched on or off leaves the numbers typed in the condition's fields as they are: they are read
    // when the row is left or at OK.
    connect(pathBox_, &QCheckBox::clicked, this, [this](bool checked) {
        if (environment_)
            environment_->isPathUsed = checked;
        chooseTheOnlyPath();
        // With no environment being edited, this takes back the tick that the click has just set.
        showChecks();
        if (onSwitched)
            onSwitched();
    });
    connect(conditionBox_, &QCheckBox::clicked, this, [this](bool checked) {
        if (environment_)
            environment_->isConditionUsed = checked;
        showChecks();
        // Shows the stored numbers again, so digits typed since the last storeCondition are
        // replaced.
        showConditionNumbers();
        if (onSwitched)
            onSwitched();
    });

    auto* condition = new QGridLayout;
    condition->addWidget(conditionBox_, 0, 0, 1, 2);
    condition->addWidget(globalLabel_, 1, 0);
    condition->addWidget(globalDb_, 1, 1);
    condition->addWidget(instanceLabel_, 2, 0);
    condition->addWidget(instanceDb_, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pathBox_);
    layout->addWidget(tree_, 1);
    layout->addWidget(treeNote_);
    layout->addLayout(condition);
    showChecks();
}

// The environment is borrowed and must stay in place until the next call of edit. Null detaches
// the editor: both boxes are cleared and the fields emptied, and later clicks write nowhere.
void CallEnvironmentEditor::edit(CallEnvironment* environment, int32_t objectType, int32_t number)
{
    environment_ = environment;
    // Selecting in the tree below would otherwise call readPath and overwrite the very path that
    // is being shown.
    isUpdating_ = true;
    tree_->SetProgramObject(0);
    if (environment) {
        const CallPath& path = environment->path;
        const int32_t startNumber = path.length > 0 ? path.numbers[static_cast<size_t>(path.length - 1)] : number;
        tree_->SetStartBlock(objectType, number, controls::CallTreeModel::kDefaultDepth);
        tree_->SelectBlock(objectType, startNumber);
        tree_->SetProgramObject(program_);
        tree_->SetEnabled(true);
        // The stored path is rebuilt from its outermost caller down, even where the program no longer calls so.
        int32_t item = 0;
        // Index 0 of a path is the block itself and the last index its outermost caller, so the
        // loop runs backwards. Numbers {20, 10, 1} insert 1 at the top, 10 under it and 20 under
        // that; the entry for 20 is then selected.
        for (int32_t entry = path.length - 1; entry >= 0; --entry) {
            const auto index = static_cast<size_t>(entry);
            const int32_t inserted = tree_->InsertPathItem(item, path.numbers[index], path.types[index], "");
            // If an entry cannot be inserted, the rest would have no parent; the part placed so
            // far is selected and the stored path stays as it is.
            if (!inserted)
                break;
            item = inserted;
        }
        if (path.length > 0)
            tree_->SelectItem(item, 1);
    }
    isUpdating_ = false;
    // May write to the environment: a row whose path is switched on without one chosen gets the
    // only path just by being shown.
    chooseTheOnlyPath();
    showChecks();
    showConditionNumbers();
}

// A call path switched on with none chosen takes the tree's only one, when one caller's chain alone reaches the
// block: there is nothing to choose, and OK would refuse the box that was just ticked. The block alone is no path.
void CallEnvironmentEditor::chooseTheOnlyPath()
{
    if (!environment_ || !environment_->isPathUsed || environment_->path.length > 1)
        return;
    const controls::CallTreeModel& model = tree_->model();
    int32_t onlyLeaf = 0;
    // Items are numbered from 1, as 0 stands for no item. Each leaf is the end of one call chain,
    // so a second leaf means that the user has a choice to make.
    for (int32_t item = 1; static_cast<size_t>(item) <= model.size(); ++item) {
        if (!model.isLeaf(item))
            continue;
        if (onlyLeaf != 0)
            return;
        onlyLeaf = item;
    }
    // A leaf without a parent is the block with no caller above it.
    if (onlyLeaf == 0 || model.getParentItem(onlyLeaf) == 0)
        return;
    // The selection is made silently and the path is then read once by the explicit call. The
    // former flag is put back rather than simply cleared.
    const bool wasUpdating = std::exchange(isUpdating_, true);
    tree_->SelectItem(onlyLeaf, 1);
    isUpdating_ = wasUpdating;
    readPath(onlyLeaf);
}

void CallEnvironmentEditor::readPath(int32_t selected)
{
    if (!environment_)
        return;
    CallPath path;
    // Climbs from the selected entry to the top, so the path starts with the selected entry. A
    // chain longer than kMaxLength loses its outermost callers; a selection of 0 gives an empty
    // path.
    for (int32_t item = selected; item != 0 && path.length < CallPath::kMaxLength; item = tree_->GetParentItem(item)) {
        std::string text;
        const auto entry = static_cast<size_t>(path.length);
        tree_->GetItemInfo(item, path.numbers[entry], path.types[entry], text);
        ++path.length;
    }
    environment_->path = path;
}

void CallEnvironmentEditor::showChecks()
{
    pathBox_->setChecked(environment_ && environment_->isPathUsed);
    showCondition();
}

void CallEnvironmentEditor::showConditionNumbers()
{
    const TriggerCondition condition = environment_ ? environment_->condition : TriggerCondition{};
    // The counterpart of conditionNumberOf: 0 is shown as an empty field, which is read back as 0.
    globalDb_->setText(condition.globalDb >= 1 ? QString::number(condition.globalDb) : QString());
    instanceDb_->setText(condition.instanceDb > 0 ? QString::number(condition.instanceDb) : QString());
}

void CallEnvironmentEditor::showCondition()
{
    const bool isOn = environment_ && environment_->isConditionUsed;
    conditionBox_->setChecked(isOn);
    for (QWidget* control : {static_cast<QWidget*>(globalLabel_), static_cast<QWidget*>(instanceLabel_),
                             static_cast<QWidget*>(globalDb_), static_cast<QWidget*>(instanceDb_)})
        control->setEnabled(isOn);
}

// A refused text is reported, then cleared and given the focus, so that the user can type a new
// number at once. The result is empty only in that case; an empty field gives 0.
std::optional<int32_t> CallEnvironmentEditor::readField(QLineEdit& field, uint32_t textId)
{
    const QString text = field.text().left(kFieldLength);
    if (const std::optional<int32_t> number = conditionNumberOf(text))
        return number;
    const std::string message = langres::format(static_cast<langres::TextId>(textId), fromQt(text));
    user().tell(langres::text(static_cast<langres::TextId>(kBadNumberCaption)), message);
    field.clear();
    field.setFocus();
    return std::nullopt;
}

bool CallEnvironmentEditor::storeCondition()
{
    if (!environment_)
        return true;
    environment_->isConditionUsed = conditionBox_->isChecked();
    // Both fields are read before either result is tested, so two bad numbers give two messages,
    // and the focus ends in the global field, which is read last.
    const std::optional<int32_t> instanceDb = readField(*instanceDb_, kBadInstanceDb);
    const std::optional<int32_t> globalDb = readField(*globalDb_, kBadGlobalDb);
    environment_->condition.instanceDb = instanceDb.value_or(0);
    environment_->condition.globalDb = globalDb.value_or(0);
    // Tests whether both fields could be read, not their values: two empty fields store 0 and 0
    // and still give true.
    return instanceDb && globalDb;
}

// The tree chooses a path by its innermost entry, the block itself; a caller's entry chooses none. An empty field of
// the condition gives 0, which names no data block.
CallEnvironmentEditor::Unchosen CallEnvironmentEditor::unchosenOf(const CallEnvironment& environment)
{
    // The path is tested first, so an environment that lacks both is reported for its path. The
    // numbers do not matter while the condition is switched off.
    if (environment.isPathUsed && environment.path.length <= 1)
        return Unchosen::Path;
    if (environment.isConditionUsed && environment.condition == TriggerCondition{})
        return Unchosen::Condition;
    return Unchosen::Nothing;
}

void CallEnvironmentEditor::refuseUnchosen(Unchosen part, const std::string& words)
{
    user().tell(langres::text(kBadNumberCaption), words);
    if (part == Unchosen::Path)
        tree_->setFocus();
    else
        globalDb_->setFocus();
}

std::vector<QWidget*> CallEnvironmentEditor::controlsAsRead() const
{
    // In the order of the layout from top to bottom. The labels and the note are left out, as they
    // take no keyboard focus.
    return {pathBox_, tree_, conditionBox_, globalDb_, instanceDb_};
}

// The dialog owns the button box, but the caller has to place it in a layout. accepted is already
// connected here: apply runs at each press of OK, and the dialog closes only if it returns true.
QDialogButtonBox* addEnvironmentDialogButtons(QDialog& dialog, std::function<bool()> apply, uint32_t helpContext)
{
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, apply = std::move(apply)] {
        if (apply())
            dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                     [helpContext] { user().showHelp(helpContext); });
    letterHelpButton(*buttons);
    return buttons;
}

void layOutEnvironmentDialog(QWidget& dialog, QWidget* list, std::initializer_list<QWidget*> sideButtons,
                             CallEnvironmentEditor* editor, QWidget* buttons)
{
    auto* side = new QVBoxLayout;
    for (QWidget* button : sideButtons)
        side->addWidget(button);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(list, 1);
    top->addLayout(side);
    // Installs itself on the widget, which therefore must not have a layout yet. The widgets added
    // become its children, whatever parent they were created with.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(top, 1);
    // The stretch factors 1 and 2 give the editor about two thirds of the height to share.
    layout->addWidget(editor, 2);
    // Null when the caller places the button row itself, for instance below a tab widget that
    // holds this page.
    if (buttons)
        layout->addWidget(buttons);
}

void orderEnvironmentDialogTabs(std::initializer_list<QWidget*> above, const CallEnvironmentEditor& editor,
                                const QDialogButtonBox& buttons)
{
    std::vector<QWidget*> order(above);
    std::ranges::copy(editor.controlsAsRead(), std::back_inserter(order));
    for (const QDialogButtonBox::StandardButton which :
         {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Help})
        if (QPushButton* button = buttons.button(which))
            order.push_back(button);
    // Links neighbours from front to back: a, b, c become a to b, then b to c. Fewer than two
    // widgets leave nothing to link.
    for (size_t next = 1; next < order.size(); ++next)
        QWidget::setTabOrder(order[next - 1], order[next]);
}

} // namespace workbench
