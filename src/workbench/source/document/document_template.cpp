// Opening documents and giving them frames.
#include "workbench/source/document/document_template.h"

#include "host/scope_guard.h"
#include "workbench/app/application.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/test_session.h"

#include <algorithm>

using namespace workbench;

namespace {

struct ViewEntry {
    ViewClass viewClass;
    /// Which of the document's views of that class serves instead of a new one; 0 for none.
    int32_t reuseCount;
    bool mayStartVisible;
};

constexpr ViewEntry kViewTable[] = {{ViewClass::Source, 0, true}, {ViewClass::Debug, 1, false}};
constexpr size_t kDefaultView = 0;

} // namespace

CMrvMultiViewDocTemplate::CMrvMultiViewDocTemplate() = default;

CMrvMultiViewDocTemplate::~CMrvMultiViewDocTemplate()
{
    CloseAllDocuments();
}

CMrvQuelleDoc& CMrvMultiViewDocTemplate::CreateNewDocument()
{
    return *documents_.emplace_back(std::make_unique<CMrvQuelleDoc>(*this));
}

CMrvQuelleDoc* CMrvMultiViewDocTemplate::OpenDocumentFile(const std::string& pathName, bool makeVisible)
{
    // The argument may be a text of the current path, which the document takes over and clears.
    const std::string file = pathName;
    const bool wantsFrame = factory_ && !theApp.GetCurrentPath()->IsHiddenOpen();
    CMrvQuelleDoc& document = CreateNewDocument();

    // The view exists before the text is loaded, and so hears of that.
    DocumentFrame* frame = wantsFrame ? factory_->createFrame() : nullptr;
    const bool hasView = frame && CreateViewInFrame(document, *frame, kDefaultView);
    if (frame && !hasView)
        frame->destroyFrame();
    if (wantsFrame != hasView || !(file.empty() ? document.OnNewDocument() : document.OnOpenDocument(file))) {
        document.OnCloseDocument();
        return nullptr;
    }
    if (hasView) {
        frame->InitialUpdateFrame(makeVisible);
        document.UpdateFrameCounts();
        // Its project may have entered the list beside one of the same name, whose windows then name their folder too.
        if (!document.folderBesideNamesakes().empty()) {
            for (const auto& other : documents_) {
                if (other.get() == &document || other->IsOpenedHidden())
                    continue;
                other->lookForNamesakes();
                other->UpdateFrameCounts();
            }
        }
    } else if (factory_) {
        factory_->openedWithoutFrame(document);
    }
    return &document;
}

void CMrvMultiViewDocTemplate::ShowDocument(CMrvQuelleDoc& document)
{
    const DocumentView* view = document.GetSourceView();
    if (!view)
        view = CreateViewFrame(document, nullptr, kDefaultView, true);
    if (view && view->frame())
        view->frame()->activateFrame();
}

// The document leaves the list first, so that its destructor finds the list whole.
void CMrvMultiViewDocTemplate::RemoveDocument(CMrvQuelleDoc& document)
{
    const auto found = std::ranges::find(documents_, &document, &std::unique_ptr<CMrvQuelleDoc>::get);
    const std::unique_ptr<CMrvQuelleDoc> leaving = std::move(*found);
    documents_.erase(found);
}

bool CMrvMultiViewDocTemplate::SaveAllModified(std::string* stoppedAt)
{
    // By index, because a save as adds a document.
    for (size_t i = 0; i < documents_.size(); ++i) {
        CMrvQuelleDoc& document = *documents_[i];
        // The question about a text is answered with that text in sight.
        if (document.IsModified() || document.offersToWriteRemovedFile())
            if (const SourceEditor* editor = document.GetSourceView(); editor && editor->frame())
                editor->frame()->activateFrame();
        if (!document.SaveModified()) {
            if (stoppedAt)
                *stoppedAt = document.GetObjectName();
            return false;
        }
    }
    return true;
}

void CMrvMultiViewDocTemplate::CloseAllDocuments()
{
    while (!documents_.empty())
        documents_.front()->OnCloseDocument();
}

void CMrvMultiViewDocTemplate::OnDeleteAllBreakpoints()
{
    for (const auto& document : documents_)
        document->testSession().DeleteAllBreakPoints();
}

bool CMrvMultiViewDocTemplate::HasBreakpoints() const
{
    // Every entry counts, the breakpoint of a run to the caret and deleted ones that the debugger still holds among
    // them: Delete All takes them out as well.
    return std::ranges::any_of(documents_,
                               [](const auto& document) { return document->testSession().GetBreakPointCount() > 0; });
}

std::optional<ViewClass> CMrvMultiViewDocTemplate::GetViewClass(size_t index)
{
    return index < std::size(kViewTable) ? std::optional(kViewTable[index].viewClass) : std::nullopt;
}

DocumentView* CMrvMultiViewDocTemplate::CreateViewFrame(CMrvQuelleDoc& document, DocumentFrame* frame, size_t index,
                                                        bool makeVisible)
{
    if (!GetViewClass(index))
        return nullptr;
    const ViewEntry& entry = kViewTable[index];
    if (DocumentView* existing = document.GetView(entry.reuseCount, entry.viewClass))
        return existing;

    // Without a way to make frames no view is made, not even in a frame that is given.
    if (!factory_)
        return nullptr;
    DocumentFrame* target = frame ? frame : factory_->createFrame();
    DocumentView* view = target ? CreateViewInFrame(document, *target, index) : nullptr;
    // A view that has settled in a window of its own, as the test pane does in its source's, leaves the new one unused.
    const bool isElsewhere = view && view->frame() && view->frame() != target;
    if (!view || isElsewhere) {
        if (target && target != frame)
            target->destroyFrame();
        return view;
    }
    view->OnUpdate(nullptr, Hint::TextLoaded, {});
    target->InitialUpdateFrame(makeVisible && entry.mayStartVisible);
    document.UpdateFrameCounts();
    return view;
}

DocumentView* CMrvMultiViewDocTemplate::CreateViewInFrame(CMrvQuelleDoc& document, DocumentFrame& frame, size_t index)
{
    const auto viewClass = GetViewClass(index);
    const host::ScopedValue keepAlive(document.AutoDelete, false);
    return viewClass ? frame.createView(document, *viewClass) : nullptr;
}
