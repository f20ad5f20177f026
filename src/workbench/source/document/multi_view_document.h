// A document that tells its views what has changed.
#pragma once

#include "workbench/source/document/views.h"

#include <vector>

class CMrvMultiViewDoc {
public:
    CMrvMultiViewDoc() = default;
    CMrvMultiViewDoc(const CMrvMultiViewDoc&) = delete;
    CMrvMultiViewDoc& operator=(const CMrvMultiViewDoc&) = delete;
    virtual ~CMrvMultiViewDoc() = default;

    const std::vector<workbench::DocumentView*>& GetViews() const { return views_; }
    /// The view of that class with that number, counted from 1, or null.
    workbench::DocumentView* GetView(int32_t count, workbench::ViewClass viewClass) const;
    void AddView(workbench::DocumentView& view);
    /// With AutoDelete, the last view takes the document with it.
    void RemoveView(workbench::DocumentView& view);
    /// All but the sender.
    void UpdateAllViews(workbench::DocumentView* sender, workbench::Hint hint, const workbench::HintValue& value = {});
    /// Numbers the visible frames and has those of source views retitled.
    void UpdateFrameCounts();

    bool AutoDelete = true;

protected:
    virtual void OnChangedViewList() = 0;
    void closeAllViews();

private:
    std::vector<workbench::DocumentView*> views_;
};
