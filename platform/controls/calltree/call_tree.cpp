/*
 * Shows the items of a call tree model as rows and keeps the selection of both in step. A click
 * goes to the model, which accepts or refuses it; its callback then marks the row and informs the
 * owner. Changes the widget makes to its own rows are flagged by isShowing_, so they are not taken
 * for clicks.
 */
#include "controls/calltree/call_tree.h"

#include <QHeaderView>

namespace controls {
namespace {

constexpr int kItemRole = Qt::UserRole;

} // namespace

CKXXRefTree::CKXXRefTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEnabled(false);
    model_.onSelectionChanged = [this](int32_t item) {
        showSelection(item);
        if (onSelectionChanged)
            onSelectionChanged(item);
    };
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (isShowing_)
            return;
        const QList<QTreeWidgetItem*> chosen = selectedItems();
        const int32_t item = chosen.isEmpty() ? 0 : chosen.front()->data(0, kItemRole).toInt();
        // A refused choice is already visible, so the model's selection is shown again in its
        // place.
        if (!model_.selectItem(item))
            showSelection(model_.selection());
    });
}

void CKXXRefTree::SetEnabled(bool isEnabled)
{
    model_.setEnabled(isEnabled);
    setEnabled(isEnabled);
}

void CKXXRefTree::SetProgramObject(HObject blockFolder)
{
    model_.setProgramObject(blockFolder);
    rebuild();
}

int32_t CKXXRefTree::InsertPathItem(int32_t parent, int32_t number, int32_t objectType, const std::string& text)
{
    const int32_t item = model_.insertPathItem(parent, number, objectType, text);
    rebuild();
    return item;
}

void CKXXRefTree::rebuild()
{
    isShowing_ = true;
    clear();
    // Indexed by item number, which starts at 1. Entry 0 stays null, so an item with parent 0
    // becomes a top row. A parent needs a lower number than its children to be found here.
    std::vector<QTreeWidgetItem*> shown(model_.size() + 1, nullptr);
    for (int32_t item = 1; static_cast<size_t>(item) <= model_.size(); ++item) {
        int32_t number = 0;
        int32_t objectType = 0;
        std::string text;
        model_.getItemInfo(item, number, objectType, text);
        QTreeWidgetItem* parent = shown[static_cast<size_t>(model_.getParentItem(item))];
        auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        row->setText(0, QString::fromStdString(text));
        row->setData(0, kItemRole, item);
        shown[static_cast<size_t>(item)] = row;
    }
    for (int32_t item = 1; static_cast<size_t>(item) <= model_.size(); ++item)
        if (!model_.isLeaf(item))
            shown[static_cast<size_t>(item)]->setFlags(Qt::ItemIsEnabled);
    expandAll();
    isShowing_ = false;
    showSelection(model_.selection());
}

// Item 0 matches no row, which leaves nothing selected.
void CKXXRefTree::showSelection(int32_t item)
{
    isShowing_ = true;
    clearSelection();
    for (QTreeWidgetItemIterator row(this); *row; ++row)
        if ((*row)->data(0, kItemRole).toInt() == item) {
            (*row)->setSelected(true);
            scrollToItem(*row);
        }
    isShowing_ = false;
}

} // namespace controls
