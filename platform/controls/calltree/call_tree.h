// The call tree as a widget: the operations of its model, a view of it in which only leaves can be selected, and the
// event that the selection changed.
#pragma once

#include "controls/calltree/call_tree_model.h"

#include <QTreeWidget>

namespace controls {

class CKXXRefTree : public QTreeWidget {
public:
    explicit CKXXRefTree(QWidget* parent = nullptr);

    /// The event: called with the selected item (0 = none) whenever the selection changes.
    std::function<void(int32_t item)> onSelectionChanged;

    const CallTreeModel& model() const { return model_; }

    void SetEnabled(bool isEnabled);
    void SetProgramObject(HObject blockFolder);
    void SetProperty3(int32_t value) { model_.setProperty3(value); }
    void SetProperty4(int32_t value) { model_.setProperty4(value); }
    void GetSelection(int32_t& item, int32_t& second) const { model_.getSelection(item, second); }
    bool SelectItem(int32_t item, int32_t flag = 1) { return model_.selectItem(item, flag); }
    void SetStartBlock(int32_t objectType, int32_t number, int32_t depth = CallTreeModel::kDefaultDepth)
    {
        model_.setStartBlock(objectType, number, depth);
    }
    void SelectBlock(int32_t objectType, int32_t number) { model_.selectBlock(objectType, number); }
    bool GetItemInfo(int32_t item, int32_t& number, int32_t& objectType, std::string& text) const
    {
        return model_.getItemInfo(item, number, objectType, text);
    }
    int32_t GetParentItem(int32_t item) const { return model_.getParentItem(item); }
    int32_t InsertPathItem(int32_t parent, int32_t number, int32_t objectType, const std::string& text);

private:
    void rebuild();
    void showSelection(int32_t item);

    CallTreeModel model_;
    bool isShowing_ = false;
};

} // namespace controls
