// The call tree as a widget: the operations of its model, a view of it in which only leaves can be selected, and the
// event that the selection changed.
#pragma once

#include "controls/calltree/call_tree_model.h"

#include <QTreeWidget>

namespace controls {

class CallTree : public QTreeWidget {
public:
    explicit CallTree(QWidget* parent = nullptr);

    /// The event: called with the selected item (0 = none) whenever the selection changes.
    std::function<void(int32_t item)> onSelectionChanged;

    const CallTreeModel& model() const { return model_; }

    void setTreeEnabled(bool isEnabled);
    void setProgramObject(HObject blockFolder);
    void setProperty3(int32_t value) { model_.setProperty3(value); }
    void setProperty4(int32_t value) { model_.setProperty4(value); }
    void getSelection(int32_t& item, int32_t& second) const { model_.getSelection(item, second); }
    bool selectItem(int32_t item, int32_t flag = 1) { return model_.selectItem(item, flag); }
    void setStartBlock(int32_t objectType, int32_t number, int32_t depth = CallTreeModel::kDefaultDepth)
    {
        model_.setStartBlock(objectType, number, depth);
    }
    void selectBlock(int32_t objectType, int32_t number) { model_.selectBlock(objectType, number); }
    bool getItemInfo(int32_t item, int32_t& number, int32_t& objectType, std::string& text) const
    {
        return model_.getItemInfo(item, number, objectType, text);
    }
    int32_t getParentItem(int32_t item) const { return model_.getParentItem(item); }
    int32_t insertPathItem(int32_t parent, int32_t number, int32_t objectType, const std::string& text);

private:
    void rebuild();
    void showSelection(int32_t item);

    CallTreeModel model_;
    bool isShowing_ = false;
};

} // namespace controls
