// Checking blocks: each line shows the name, the symbol and the lines of a block; OK writes the checks into the
// blocks' selection flags.
#include "workbench/source/ui/block_selection.h"

#include "workbench/app/application.h"
#include "workbench/app/ui/check_list_box.h"
#include "workbench/app/ui/dialog_help.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/block_list.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/views.h"
#include "workbench/source/online/block_infos.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using workbench::qtText;
using workbench::toQt;

namespace {

constexpr langres::TextId kCompileCaption = 32252;
constexpr langres::TextId kDownloadCaption = 32254;
constexpr std::string_view kShowCaption = "Bausteinliste anzeigen";
constexpr uint32_t kCompileHelp = 131231;
constexpr uint32_t kDownloadHelp = 131230;
constexpr int kNameWidth = 11;
constexpr int kSymbolWidth = 42;

// The pointers are borrowed: the compiler's block list keeps the ownership, so they hold only as
// long as that list keeps these blocks.
std::vector<CMrvBaustein*> blockListOf(CMrvQuelleDoc& document)
{
    std::vector<CMrvBaustein*> blocks;
    for (const auto& block : document.compiler().blocks().GetBlocks())
        blocks.push_back(block.get());
    return blocks;
}

} // namespace

QString CMrvDlgDelta::lineOf(const CMrvBaustein& block)
{
    const QString lines = block.StartLine == block.EndLine
                              ? QStringLiteral(" - ")
                              : QStringLiteral("%1 - %2").arg(block.StartLine).arg(block.EndLine);
    return " " + toQt(block.Name).left(kNameWidth) + " \t" + toQt(block.Symbol).left(kSymbolWidth) + " \t" + lines;
}

// An empty vector counts as none given and falls back to the document's own list. The blocks must
// outlive the dialog, because their Selected flags are read here and written again when it ends.
CMrvDlgDelta::CMrvDlgDelta(CMrvQuelleDoc& document, Mode mode, QWidget* parent, std::vector<CMrvBaustein*> blocks)
    : QDialog(parent), document_(document), mode_(mode),
      helpContext_(mode == Mode::Download ? kDownloadHelp : kCompileHelp),
      blocks_(blocks.empty() ? blockListOf(document) : std::move(blocks)), list_(new CMRVCheckListbox(this))
{
    switch (mode) {
    case Mode::Compile: setWindowTitle(qtText(kCompileCaption)); break;
    case Mode::Download: setWindowTitle(qtText(kDownloadCaption)); break;
    case Mode::Show: setWindowTitle(toQt(kShowCaption)); break;
    }
    list_->setTabStops({16, 61});
    for (CMrvBaustein* block : blocks_) {
        // A junk block gets no line, so neither OK nor Go To changes its Selected flag.
        if (block->Junk)
            continue;
        // The line and its block are added together, so that row n of the list is lines_[n].
        // Indexing blocks_ by row would go wrong after the first junk block.
        list_->addLine(lineOf(*block), block->Selected);
        lines_.push_back(block);
    }
    if (list_->count() > 0)
        list_->setCurrentRow(0);

    auto* checkAllButton = new QPushButton(tr("Select &All"), this);
    auto* uncheckAllButton = new QPushButton(tr("&Deselect All"), this);
    auto* goToButton = new QPushButton(tr("&Go To"), this);
    // A make file's list holds the blocks of its sources, whose lines are not the make file's.
    goToButton->setEnabled(document.IsMrvSource());
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    // Only compiling depends on the compile component; the other modes can be confirmed without
    // it.
    ok_->setEnabled(mode != Mode::Compile || theApp.HasCompileComponent());
    connect(checkAllButton, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(uncheckAllButton, &QPushButton::clicked, this, [this] { checkAll(false); });
    connect(goToButton, &QPushButton::clicked, this, [this] { goToBlock(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { goToBlock(); });
    // The flags are written before accept, so that they are up to date when exec returns. Cancel
    // goes straight to reject and leaves them as they were.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        writeChecks();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { workbench::user().showHelp(helpContext_); });
    workbench::letterHelpButton(*buttons);

    auto* side = new QVBoxLayout;
    side->addWidget(checkAllButton);
    side->addWidget(uncheckAllButton);
    side->addWidget(goToButton);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(list_, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

// Writes both ways: an unchecked line clears the flag of a block that was selected before.
void CMrvDlgDelta::writeChecks()
{
    for (int row = 0; row < list_->count(); ++row)
        lines_[static_cast<size_t>(row)]->Selected = list_->isChecked(row);
}

// Changes the list alone; the blocks follow when writeChecks runs.
void CMrvDlgDelta::checkAll(bool checked)
{
    for (int row = 0; row < list_->count(); ++row)
        list_->setChecked(row, checked);
}

// Unlike Cancel, going to a block keeps the checks, so the user can look at the source and find
// the same choice on reopening. With no current row the dialog still ends, without a jump.
void CMrvDlgDelta::goToBlock()
{
    if (mode_ == Mode::Show || !document_.IsMrvSource())
        return;
    writeChecks();
    if (const int row = list_->currentRow(); row >= 0)
        goToLineOf(*lines_[static_cast<size_t>(row)]);
    // The value is 0, the same as QDialog::Rejected, so exec does not tell this end from Cancel.
    done(kWentToBlock);
}

// A block that the download brings along from another source has no line here: the caret stays where it is, and the
// status line names the source that the stored block was compiled from, when it tells one.
void CMrvDlgDelta::goToLineOf(const CMrvBaustein& block)
{
    constexpr langres::TextId kOfOtherSource = 46292;
    // Line numbers start at 1 here, so 0 or less means no place in this source. A name that cannot
    // be parsed is treated like one with no known source: the status line stays unchanged.
    if (block.StartLine < 1) {
        const std::optional<objapi::BlockName> name = objapi::parseBlockName(block.Name);
        if (const std::string source = name ? workbench::otherSourceOf(document_, name->kind, name->number) : "";
            !source.empty())
            workbench::user().setStatusText(langres::format(kOfOtherSource, block.Name, source));
        return;
    }
    // Without an open source view there is no caret to move.
    if (workbench::SourceEditor* editor = document_.GetSourceView())
        editor->GoToPosition(block.StartLine, 1, true);
}
