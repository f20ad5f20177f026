/*
 * Lists the code breakpoints of the given documents and lets the user edit copies of them, which
 * reach the breakpoints themselves only at OK. The constructor copies them into rows; the list
 * shows the rows not marked as deleted, and entries_ leads from a list entry to its row. Choosing
 * another entry first stores the editor's condition fields in the old row, then points the editor
 * at the new one. OnOK checks the entries before it writes anything, then applies environments and
 * states, deletes the marked breakpoints and refreshes the views.
 */
#include "workbench/source/ui/breakpoint_page.h"

#include "controls/calltree/call_tree.h"
#include "controls/calltree/call_tree_model.h"
#include "debugger/data/block_info.h"
#include "debugger/data/breakpoint.h"
#include "debugger/data/placed_breakpoint.h"
#include "host/ascii.h"
#include "langres/langres.h"
#include "suite/objapi/objapi.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/app/reference_lists.h"
#include "workbench/app/ui/check_list_box.h"
#include "workbench/app/ui/options_sheet.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/user_interface.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/ui/call_environment.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

using workbench::toQt;

namespace {

constexpr langres::TextId kCaption = 32238;
constexpr langres::TextId kPageTitle = 43273;
constexpr langres::TextId kNoPathChosen = 46911;
constexpr langres::TextId kNoBlockOfTheCondition = 47231;
constexpr langres::TextId kInstanceOfAnother = 48004;
// The sheet's help context is that of its page's template: 0x20000 alone is the help's contents.
constexpr uint32_t kDialogContexts = 0x20000;
constexpr uint32_t kPageTemplate = 149;
// 0x20000 is 131072, so the context is 131221.
constexpr uint32_t kHelpContext = kDialogContexts + kPageTemplate;

// TCSRV_GDT counts as a function block here, so the check of instance data blocks covers it too.
// Any other kind gives 0, as does a breakpoint without block information.
int32_t objectTypeOf(TCSRV_BLOCK_TYPE kind)
{
    switch (kind) {
    case TCSRV_OB: return controls::call_object::kOb;
    case TCSRV_FB:
    case TCSRV_GDT: return controls::call_object::kFb;
    case TCSRV_FC: return controls::call_object::kFc;
    case TCSRV_DB: return controls::call_object::kDb;
    default: return 0;
    }
}

/// Whether the function block `owner` declares `block` as a multi-instance, itself or within one of its own: `block`
/// then runs with the instance data block of `owner` open.
bool holdsAsMultiInstance(HObject folder, const std::string& owner, const std::string& block)
{
    const workbench::ReferenceLists lists;
    std::vector<std::string> toRead{owner};
    std::set<std::string> read;
    // A work list replaces recursion. If FB1 declares FB2 and FB2 declares FB3, a search for FB3
    // from FB1 reads FB1, queues FB2, reads that and finds FB3.
    while (!toRead.empty()) {
        const std::string next = host::toUpper(toRead.back());
        toRead.pop_back();
        const std::optional<objapi::BlockName> name = objapi::parseBlockName(next);
        // Names are compared in upper case, and each is read once, which ends the search even if
        // declarations lead back to a block already read. References that are not function blocks
        // are dropped here.
        if (!name || name->kind != objapi::BlockKind::Fb || !read.insert(next).second)
            continue;
        // A block that the folder does not hold contributes no references, and the search goes on
        // with the rest.
        const HObject found = objapi::findBlock(folder, *name);
        for (const workbench::BlockReference& reference :
             found ? lists.of(found, reflist::kDeclarationReferences) : std::vector<workbench::BlockReference>{}) {
            if (host::equalsIgnoringCase(reference.name, block))
                return true;
            toRead.push_back(reference.name);
        }
    }
    return false;
}

/// The caption's first part and its second, without the two characters after the ';' between them.
QString sourceOf(const CMrvQuelleDoc& document)
{
    const QString caption = toQt(document.GetCaptionText()).trimmed();
    const qsizetype first = caption.indexOf(';');
    if (first < 0)
        return caption;
    // Skips the ';' and the one character after it. "Motor; Line1; x" gives "Motor -- Line1";
    // without a second ';' indexOf gives -1, for which left returns the whole rest.
    const QString rest = caption.mid(first + 2);
    return caption.left(first) + " -- " + rest.left(rest.indexOf(';'));
}

} // namespace

CMrvDlgBrkpCode::CMrvDlgBrkpCode(const std::vector<CMrvQuelleDoc*>& documents, QWidget* parent)
    : QDialog(parent), documents_(documents), list_(new CMRVCheckListbox(this)),
      editor_(new workbench::CallEnvironmentEditor(this))
{
    setWindowTitle(workbench::qtText(kCaption));
    list_->setTabStops({38, 44});
    for (CMrvQuelleDoc* document : documents_) {
        workbench::TestSession& session = document->testSession();
        for (int32_t i = 0; i < session.GetBreakPointCount(); ++i) {
            CMrvBrkPointInfo* breakpoint = session.GetBreakPoint(i, false);
            // The index runs over the session's whole list, so empty places, deleted breakpoints
            // and other types have to be passed over.
            if (!breakpoint || breakpoint->IsDeleted() || breakpoint->GetType() != 'c')
                continue;
            const char* symbol = breakpoint->GetBlockSymbolName();
            const QString name = toQt(breakpoint->GetBlockName() ? breakpoint->GetBlockName() : "");
            const QString label = symbol && *symbol ? QStringLiteral("%1 (%2)").arg(name, toQt(symbol)) : name + " ";
            const CBlkInfo* block = breakpoint->GetBlockInfo();
            // The environment is copied, so that Cancel leaves the breakpoint untouched, while the
            // document and the breakpoint are only pointed to and must outlive the dialog.
            rows_.push_back({label + "\t" + QString::number(breakpoint->GetLine()) + " \t" + sourceOf(*document),
                             block ? block->number : 0, block ? objectTypeOf(block->kind) : 0,
                             !breakpoint->IsInActive(), false, breakpoint->environment, document, breakpoint});
        }
    }

    goTo_ = new QPushButton(tr("G&o To"), this);
    delete_ = new QPushButton(tr("&Delete"), this);
    deleteAll_ = new QPushButton(tr("Delete &All"), this);
    // OnOK decides whether the dialog closes: when it returns false, the dialog stays open with
    // the user's edits.
    QDialogButtonBox* buttons = workbench::addEnvironmentDialogButtons(
        *this, [this] { return OnOK(); }, kHelpContext);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(goTo_, &QPushButton::clicked, this, [this] { goToBreakpoint(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { goToBreakpoint(); });
    connect(delete_, &QPushButton::clicked, this, [this] { remove(false); });
    connect(deleteAll_, &QPushButton::clicked, this, [this] { remove(true); });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int entry) { choose(entry); });
    // The page is the only one of its sheet, which has OK, Cancel and Help below it, and no Apply.
    auto* page = new QWidget;
    workbench::layOutEnvironmentDialog(*page, list_, {goTo_, delete_, deleteAll_}, editor_, nullptr);
    auto* pages = new QTabWidget;
    pages->addTab(page, workbench::qtText(kPageTitle));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(workbench::CMrvPropertySheet::buttonRow(*buttons));
    // Qt links the tab order only between widgets of one window, so this has to come after the
    // page and the buttons are in the dialog's layout.
    workbench::orderEnvironmentDialogTabs({list_, goTo_, delete_, deleteAll_}, *editor_, *buttons);
    resize(560, 540);
    // Comes last, because it switches the buttons created above.
    fill();
}

// Rebuilds the list from the rows, at the start and after each deletion. The current position is
// kept where possible: with entry 1 of three deleted, the former entry 2 becomes entry 1 and is
// shown.
void CMrvDlgBrkpCode::fill()
{
    // Without this, clearing the list and setting the current row would call choose, which stores
    // the editor's fields into a row through indices that are just being rebuilt.
    const QSignalBlocker quiet(list_);
    // The checks live only in the list while the user edits, so they are saved before clear, while
    // entries_ still matches the old lines. On the first call entries_ is empty and the rows keep
    // the breakpoints' own state.
    for (size_t entry = 0; entry < entries_.size(); ++entry)
        rows_[entries_[entry]].isActive = list_->isChecked(static_cast<int>(entry));
    list_->clear();
    entries_.clear();
    for (size_t row = 0; row < rows_.size(); ++row) {
        if (rows_[row].isDeleted)
            continue;
        list_->addLine(rows_[row].text, rows_[row].isActive);
        entries_.push_back(row);
    }
    const int last = static_cast<int>(entries_.size()) - 1;
    // If the last of three entries was deleted, current_ is 2 and last is 1, so entry 1 is taken.
    // With nothing left last is -1, which also wins over the 0 that a negative current_ gives.
    const int entry = std::min(std::max(current_, 0), last);
    list_->setCurrentRow(entry);
    showRow(entry);
    for (QPushButton* button : {goTo_, delete_, deleteAll_})
        button->setEnabled(entry >= 0);
}

void CMrvDlgBrkpCode::choose(int entry)
{
    if (entry == current_)
        return;
    // A refused number does not hold back the change of row: the user is told, and 0 is stored for
    // that field.
    if (current_ >= 0)
        editor_->storeCondition();
    showRow(entry);
}

// With no entry left the editor edits nothing, so that no deleted breakpoint's environment stays in sight.
void CMrvDlgBrkpCode::showRow(int entry)
{
    current_ = entry;
    if (entry < 0) {
        editor_->edit(nullptr, 0, 0);
        return;
    }
    // The editor keeps a pointer to this row's environment. It stays valid because rows_ does not
    // grow after the constructor and deleted rows are only marked, not erased.
    CMrvBrkp& row = rows_[entries_[static_cast<size_t>(entry)]];
    // The sources may belong to several programs: a breakpoint's callers are those of its own.
    editor_->setProgram(row.document->GetPath().GetProgramLink30Object());
    editor_->edit(&row.environment, row.objectType, row.number);
}

void CMrvDlgBrkpCode::remove(bool all)
{
    if (current_ < 0)
        return;
    // Runs while current_ still names the row that the fields belong to; fill may show another
    // one.
    editor_->storeCondition();
    // Only marks the rows. The breakpoints themselves are deleted at OK, so Cancel brings them
    // back.
    for (size_t entry = 0; entry < entries_.size(); ++entry)
        if (all || static_cast<int>(entry) == current_)
            rows_[entries_[entry]].isDeleted = true;
    fill();
    // The delete buttons are now disabled, so the focus moves to OK, which is still needed to
    // carry out the deletions.
    if (entries_.empty()) {
        ok_->setEnabled(true);
        ok_->setFocus();
    }
}

void CMrvDlgBrkpCode::goToBreakpoint()
{
    if (current_ < 0)
        return;
    const CMrvBrkp& row = rows_[entries_[static_cast<size_t>(current_)]];
    // The dialog stays open; the source's views are only told to mark the line.
    row.document->UpdateAllViews(nullptr, workbench::Hint::MarkLine, row.breakpoint->GetLine());
}

// Goes through all entries and not just the shown one, since a row left earlier may still have a
// ticked box with nothing chosen. Stops at the first such entry.
bool CMrvDlgBrkpCode::refusesUnchosen()
{
    using Unchosen = workbench::CallEnvironmentEditor::Unchosen;
    for (size_t entry = 0; entry < entries_.size(); ++entry) {
        const CMrvBrkp& row = rows_[entries_[entry]];
        const Unchosen part = workbench::CallEnvironmentEditor::unchosenOf(row.environment);
        if (part == Unchosen::Nothing)
            continue;
        // Makes choose show this row in the editor before refuseUnchosen puts the focus on one of
        // its controls.
        list_->setCurrentRow(static_cast<int>(entry));
        const char* block = row.breakpoint->GetBlockName();
        editor_->refuseUnchosen(part, langres::format(part == Unchosen::Path ? kNoPathChosen : kNoBlockOfTheCondition,
                                                      block ? block : "", row.breakpoint->GetLine()));
        return true;
    }
    return false;
}

// Example: the breakpoint is in FB20 and its condition names DB5, which belongs to FB10. If FB10
// holds FB20 as a multi-instance nothing is asked; otherwise Yes goes on to the next entry, and
// any other answer stops with the number selected for correction.
bool CMrvDlgBrkpCode::keepsConditionOfOtherInstance()
{
    for (size_t entry = 0; entry < entries_.size(); ++entry) {
        const CMrvBrkp& row = rows_[entries_[entry]];
        const int32_t instanceDb = row.environment.condition.instanceDb;
        // Only a function block runs with an instance data block of its own, and 0 means that the
        // field was left empty.
        if (!row.environment.isConditionUsed || instanceDb <= 0 || row.objectType != controls::call_object::kFb)
            continue;
        // The project knows the function block of each instance data block; one of another function block is open
        // in this block only where that one calls it as a multi-instance.
        const std::string block = objapi::toText({objapi::BlockKind::Fb, static_cast<uint16_t>(row.number)});
        const std::string dataBlock = objapi::toText({objapi::BlockKind::Db, static_cast<uint16_t>(instanceDb)});
        std::string owner;
        {
            // The inner scope ends this read set before the user is asked, so it is not held open
            // while the question waits.
            const objapi::ScopedSet fresh(objapi::set_mode::kRead);
            const HObject folder = objapi::objectOf(row.document->GetPath().GetProgramLinkIdentity());
            const HObject found =
                folder ? objapi::findBlock(folder, {objapi::BlockKind::Db, static_cast<uint16_t>(instanceDb)}) : 0;
            owner = found ? workbench::functionBlockOf(found) : std::string();
            if (!owner.empty() && holdsAsMultiInstance(folder, owner, block))
                owner.clear();
        }
        // An empty owner means that the data block was not found, that no function block is known
        // for it, or that the multi-instance search cleared it; none of these calls for a
        // question.
        if (owner.empty() || host::equalsIgnoringCase(owner, block))
            continue;
        list_->setCurrentRow(static_cast<int>(entry));
        if (workbench::user().ask(
                langres::text(kCaption),
                langres::format(kInstanceOfAnother, dataBlock, owner, block, row.breakpoint->GetLine()),
                workbench::Buttons::YesNo) == workbench::Answer::Yes)
            continue;
        editor_->instanceDbField().setFocus();
        editor_->instanceDbField().selectAll();
        return false;
    }
    return true;
}

bool CMrvDlgBrkpCode::OnOK()
{
    // The fields of the shown row are read only here or when the row is left, so they must be
    // stored before the checks below look at the rows.
    if (current_ >= 0 && !editor_->storeCondition())
        return false;
    if (refusesUnchosen() || !keepsConditionOfOtherInstance())
        return false;
    for (size_t entry = 0; entry < entries_.size(); ++entry) {
        CMrvBrkp& row = rows_[entries_[entry]];
        CMrvBrkPointInfo& breakpoint = *row.breakpoint;
        // Must be read before the next line overwrites the environment.
        const bool hadEnvironment = breakpoint.environment.isPathUsed || breakpoint.environment.isConditionUsed;
        breakpoint.environment = workbench::storedEnvironment(row.environment);
        const bool hasEnvironment = breakpoint.environment.isPathUsed || breakpoint.environment.isConditionUsed;
        if (!list_->isChecked(static_cast<int>(entry)))
            breakpoint.SetActive(TI_BRK_STATUS::Inactive);
        else
            breakpoint.SetActive(hadEnvironment || hasEnvironment ? TI_BRK_STATUS::Changed : TI_BRK_STATUS::Active);
    }
    // Goes over rows_, because entries_ no longer leads to the deleted rows.
    for (const CMrvBrkp& row : rows_)
        if (row.isDeleted)
            row.document->testSession().DeleteBreakPoint(row.breakpoint);
    for (CMrvQuelleDoc* document : documents_)
        document->UpdateAllViews(nullptr, workbench::Hint::BreakpointsChanged);
    return true;
}
