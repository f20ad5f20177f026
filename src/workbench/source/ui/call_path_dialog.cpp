// Each line is an FB or FC of the source, checked while its call path or condition is on; the tree and the fields
// below edit the environment of the current line, and OK writes all of them into the blocks.
#include "workbench/source/ui/call_path_dialog.h"

#include "controls/calltree/call_tree.h"
#include "langres/langres.h"
#include "workbench/app/ui/check_list_box.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/block_list.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/views.h"
#include "workbench/source/ui/block_selection.h"
#include "workbench/source/ui/call_environment.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr uint32_t kHelpContext = 131309;
// Both texts are formatted with the name of the block whose line is refused.
constexpr langres::TextId kNoPathChosen = 47011;
constexpr langres::TextId kNoBlockOfTheCondition = 47232;

} // namespace

// Fills the list and copies each block's environment into its row, so edits stay in the dialog
// until OnOK writes them back. The rows keep raw block pointers, so the document and its blocks
// must outlive the dialog.
CMrvDlgAufrufpfad::CMrvDlgAufrufpfad(CMrvQuelleDoc& document, int preselected, int32_t number, int32_t /*objectType*/,
                                     QWidget* parent)
    : QDialog(parent), document_(document), list_(new CMRVCheckListbox(this)),
      editor_(new workbench::CallEnvironmentEditor(this))
{
    setWindowTitle(tr("Call Environment"));
    list_->setTabStops({16, 61});
    const auto& blocks = document.compiler().blocks().GetBlocks();
    for (size_t index = 0; index < blocks.size(); ++index) {
        CMrvBaustein& block = *blocks[index];
        if (!block.IsFBorFC() || block.Junk)
            continue;
        // Skipped blocks make row and block indexes differ, so the size before the push gives this
        // block's row. With blocks OB, FB, FC and preselected 2, current_ becomes 1.
        if (static_cast<int>(index) == preselected)
            current_ = static_cast<int>(rows_.size());
        rows_.push_back({&block, block.Environment, block.Number, static_cast<int32_t>(block.GetObjectType())});
        const CallEnvironment& environment = block.Environment;
        list_->addLine(CMrvDlgDelta::lineOf(block), environment.isPathUsed || environment.isConditionUsed);
    }
    // Without a preselected line the first one is taken, but a positive number that matched no
    // line leaves none current.
    if (current_ < 0 && !rows_.empty() && number <= 0)
        current_ = 0;
    // This only stores the folder, so it has to precede the first edit().
    editor_->setProgram(document.GetPath().GetProgramLink30Object());

    auto* goToButton = new QPushButton(tr("&Show Block"), this);
    QDialogButtonBox* buttons = workbench::addEnvironmentDialogButtons(
        *this, [this] { return OnOK(); }, kHelpContext);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(goToButton, &QPushButton::clicked, this, [this] { goToBlock(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { goToBlock(); });
    // Connected after the lines were added, so filling the list reaches neither choose() nor
    // onCheck().
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { choose(row); });
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { onCheck(list_->row(item)); });
    editor_->onSwitched = [this] {
        if (current_ >= 0) {
            const CallEnvironment& environment = rows_[static_cast<size_t>(current_)].environment;
            // Without the blocker the new check mark would come back through itemChanged into
            // onCheck(), which would load the editor again in the middle of its own switch.
            const QSignalBlocker quiet(list_);
            list_->setChecked(current_, environment.isPathUsed || environment.isConditionUsed);
        }
    };
    workbench::layOutEnvironmentDialog(*this, list_, {goToButton}, editor_, buttons);
    workbench::orderEnvironmentDialogTabs({list_, goToButton}, *editor_, *buttons);
    resize(520, 520);

    if (current_ >= 0) {
        const int row = current_;
        // choose() ignores the row that is already current, so current_ is cleared first;
        // setCurrentRow() then reaches choose(), which loads the editor.
        current_ = -1;
        list_->setCurrentRow(row);
    } else {
        editor_->edit(nullptr, 0, 0);
    }
}

void CMrvDlgAufrufpfad::choose(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= rows_.size() || row == current_)
        return;
    // The editor still points to the old row here, so its typed numbers are stored before current_
    // moves on. A refused number does not stop the move.
    if (current_ >= 0)
        editor_->storeCondition();
    current_ = row;
    Row& chosen = rows_[static_cast<size_t>(row)];
    // The editor keeps a pointer into rows_, so rows_ must not grow or shrink after the
    // constructor.
    editor_->edit(&chosen.environment, chosen.objectType, chosen.number);
}

// Checking a line switches both on, unchecking switches both off; a line that is on already keeps what it has.
void CMrvDlgAufrufpfad::onCheck(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= rows_.size())
        return;
    // The edit() below shows the stored numbers over the typed ones, so those are stored first.
    if (row == current_)
        editor_->storeCondition();
    Row& checkedRow = rows_[static_cast<size_t>(row)];
    CallEnvironment& environment = checkedRow.environment;
    const bool checked = list_->isChecked(row);
    // With only the condition on, a checked line stays as it is; with both off, checking sets
    // both. Only these two flags change here.
    if (!checked || !(environment.isPathUsed || environment.isConditionUsed))
        environment.isPathUsed = environment.isConditionUsed = checked;
    if (row == current_)
        editor_->edit(&environment, checkedRow.objectType, checkedRow.number);
}

// The views go to the block's first line and mark it, as for a breakpoint.
void CMrvDlgAufrufpfad::goToBlock()
{
    if (current_ >= 0)
        document_.UpdateAllViews(nullptr, workbench::Hint::MarkLine,
                                 rows_[static_cast<size_t>(current_)].block->StartLine);
}

bool CMrvDlgAufrufpfad::refusesUnchosen()
{
    using Unchosen = workbench::CallEnvironmentEditor::Unchosen;
    for (size_t row = 0; row < rows_.size(); ++row) {
        const Unchosen part = workbench::CallEnvironmentEditor::unchosenOf(rows_[row].environment);
        if (part == Unchosen::Nothing)
            continue;
        // Goes through choose(), so the editor shows this row before the focus is set in it.
        list_->setCurrentRow(static_cast<int>(row));
        editor_->refuseUnchosen(part, langres::format(part == Unchosen::Path ? kNoPathChosen : kNoBlockOfTheCondition,
                                                      rows_[row].block->Name));
        return true;
    }
    return false;
}

bool CMrvDlgAufrufpfad::OnOK()
{
    // Comes before the check for unchosen parts: a data block number just typed would otherwise
    // still count as missing.
    if (current_ >= 0 && !editor_->storeCondition())
        return false;
    // All rows are checked before the first is written, so a refusal leaves every block unchanged.
    if (refusesUnchosen())
        return false;
    for (const Row& row : rows_)
        row.block->Environment = workbench::storedEnvironment(row.environment);
    return true;
}
