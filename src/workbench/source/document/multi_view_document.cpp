// A document's list of views.
#include "workbench/source/document/multi_view_document.h"

#include <algorithm>

using namespace workbench;

// Counts down only on views of the class asked for: among Source, Debug, Source, a count of 2 for
// Source gives the third entry. A count of 0 or less finds nothing.
DocumentView* CMrvMultiViewDoc::GetView(int32_t count, ViewClass viewClass) const
{
    for (DocumentView* view : views_) {
        if (view->viewClass() == viewClass && --count == 0)
            return view;
    }
    return nullptr;
}

void CMrvMultiViewDoc::AddView(DocumentView& view)
{
    views_.push_back(&view);
    OnChangedViewList();
}

void CMrvMultiViewDoc::RemoveView(DocumentView& view)
{
    // A view that is not in the list causes no notice. With AutoDelete the notice may end the
    // document, so no member may be touched after it.
    if (std::erase(views_, &view) != 0)
        OnChangedViewList();
}

// A view may close another while it is being told.
void CMrvMultiViewDoc::UpdateAllViews(DocumentView* sender, Hint hint, const HintValue& value)
{
    // The loop runs over a copy, since a view that leaves meanwhile would invalidate iterators
    // into the list; the membership test then skips it.
    for (DocumentView* view : std::vector(views_)) {
        if (view != sender && std::ranges::count(views_, view) != 0)
            view->OnUpdate(sender, hint, value);
    }
}

void CMrvMultiViewDoc::UpdateFrameCounts()
{
    std::vector<DocumentFrame*> frames;
    for (const DocumentView* view : views_) {
        DocumentFrame* frame = view->frame();
        if (frame && frame->isFrameVisible() && std::ranges::count(frames, frame) == 0)
            frames.push_back(frame);
    }
    // A second pass, because the numbering depends on the final count: a lone frame gets 0, the
    // second of two gets 2.
    for (const DocumentView* view : views_) {
        const auto found = std::ranges::find(frames, view->frame());
        if (view->viewClass() == ViewClass::Source && found != frames.end())
            (*found)->updateFrameTitle(frames.size() == 1 ? 0 : static_cast<int32_t>(found - frames.begin()) + 1);
    }
}

void CMrvMultiViewDoc::closeAllViews()
{
    // Otherwise the last view to leave could delete the document while the loop still reads its
    // list.
    AutoDelete = false;
    while (!views_.empty()) {
        DocumentView* view = views_.front();
        if (DocumentFrame* frame = view->frame())
            frame->destroyFrame();
        else
            view->closeView();
        // Compares the pointer alone, and makes the loop advance even if the view has not removed
        // itself.
        std::erase(views_, view);
    }
}
