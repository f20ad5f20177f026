// Owns the source documents, opens them and gives them their frames.
#pragma once

#include "workbench/source/document/views.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMrvMultiViewDocTemplate {
public:
    CMrvMultiViewDocTemplate();
    ~CMrvMultiViewDocTemplate();

    /// Without one, documents have no windows.
    void SetFrameFactory(workbench::FrameFactory* factory) { factory_ = factory; }

    const std::vector<std::unique_ptr<CMrvQuelleDoc>>& GetDocuments() const { return documents_; }

    /// A document without an object, a text or a window.
    CMrvQuelleDoc& CreateNewDocument();
    /// Opens the object of the application's current path, whose file this is. A hidden-open path gets no frame.
    /// Null, after a message, when the file cannot be read. An empty name starts with an empty text.
    CMrvQuelleDoc* OpenDocumentFile(const std::string& pathName, bool makeVisible = true);
    /// Brings an open document forward; one without a frame gets it now.
    void ShowDocument(CMrvQuelleDoc& document);
    /// Deletes it. For CMrvQuelleDoc::OnCloseDocument.
    void RemoveDocument(CMrvQuelleDoc& document);

    /// Asks about each modified document. False when one of them has to stay open; `stoppedAt` then names it.
    bool SaveAllModified(std::string* stoppedAt = nullptr);
    /// Without a question.
    void CloseAllDocuments();

    /// Of every document: the breakpoints, and whether there are any, deleted ones that the debugger still holds
    /// among them.
    void OnDeleteAllBreakpoints();
    bool HasBreakpoints() const;

    static std::optional<workbench::ViewClass> GetViewClass(size_t index);
    /// The view of that entry of the view table, in the given frame or a new one. A document has one Debug view at
    /// most.
    workbench::DocumentView* CreateViewFrame(CMrvQuelleDoc& document, workbench::DocumentFrame* frame, size_t index,
                                             bool makeVisible);
    workbench::DocumentView* CreateViewInFrame(CMrvQuelleDoc& document, workbench::DocumentFrame& frame, size_t index);

private:
    workbench::FrameFactory* factory_ = nullptr;
    std::vector<std::unique_ptr<CMrvQuelleDoc>> documents_;
};
