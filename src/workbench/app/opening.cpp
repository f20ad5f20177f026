// Finding the document of a source, and opening one.
#include "host/ascii.h"
#include "host/scope_guard.h"
#include "suite/browser/parent_path.h"
#include "workbench/app/application.h"
#include "workbench/app/reports.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/document_template.h"

#include <algorithm>

using namespace objapi;
using namespace workbench;

namespace {

constexpr langres::TextId kTextNotOpened = 32311;
constexpr size_t kLongestNameInMake = 24;

auto markAsOpening(OpenState& state)
{
    state = OpenState::Opening;
    return host::ScopeGuard([&state] { state = OpenState::Idle; });
}

template <typename Matches>
CMrvQuelleDoc* findByParentPath(Matches matches)
{
    const auto found = std::ranges::find_if(
        theSourceDocuments, [&](CMrvQuelleDoc* document) { return matches(document->GetPath().GetParentPath()); });
    return found == theSourceDocuments.end() ? nullptr : *found;
}

} // namespace

CMrvQuelleDoc* CMrvApp::FindDocumentByName(const std::string& parentPath) const
{
    return findByParentPath([&](const std::string& path) { return path == parentPath; });
}

CMrvQuelleDoc* CMrvApp::FindDocumentInFolder(const std::string& shortName, const std::string& parentPath) const
{
    const std::string& sibling = parentPath.empty() ? state.compileFolderPath : parentPath;
    const std::string wanted = sibling.substr(0, sibling.rfind('\\') + 1) + shortName;
    return findByParentPath([&](const std::string& path) { return host::equalsIgnoringCase(path, wanted); });
}

// By identity, because names do not tell objects apart: a make file may be called like a source, two projects may be
// called alike, and a short name is cut.
CMrvQuelleDoc* CMrvApp::FindDocumentOf(const Identity& object) const
{
    const auto found = std::ranges::find_if(
        theSourceDocuments, [&](CMrvQuelleDoc* document) { return object == document->GetPath().GetIdentity(); });
    return found == theSourceDocuments.end() ? nullptr : *found;
}

int32_t CMrvApp::GetOpenDocumentCount() const
{
    return static_cast<int32_t>(theSourceDocuments.size());
}

int32_t CMrvApp::GetVisibleDocumentCount() const
{
    const auto requests = std::ranges::count_if(theSourceDocuments, &CMrvQuelleDoc::IsRequestDocument);
    return GetOpenDocumentCount() - static_cast<int32_t>(requests);
}

CMrvQuelleDoc* CMrvApp::openWithAccessCheck()
{
    AccessToken token = 0;
    const bool isAllowed = CheckObjectAccess(&token, currentPath_.GetHObject());
    CMrvQuelleDoc* document = isAllowed ? template_->OpenDocumentFile(currentPath_.GetName()) : nullptr;
    if (document)
        document->SetAccessToken(token);
    else
        ReleaseObjectAccess(&token);
    return document;
}

CMrvQuelleDoc* CMrvApp::OpenCurrentObject()
{
    const auto opening = markAsOpening(state.openState);
    bool projectAccepted = true;
    if (!currentPath_.Prepare(&projectAccepted))
        return nullptr;
    const WaitCursor wait;
    return OpenPreparedObject();
}

CMrvQuelleDoc* CMrvApp::OpenPreparedObject()
{
    if (CMrvQuelleDoc* document = FindDocumentOf(currentPath_.GetIdentity())) {
        // As for a source that opens, the sets of this preparation go, so that the next command starts afresh.
        CPath().CopyFrom(currentPath_);
        document->GetPath().SetAlreadyOpen(true);
        return document;
    }
    if (!currentPath_.Activate()) {
        user().raiseMainWindow();
        tellUser(kTextNotOpened);
        return nullptr;
    }
    CreateAccessControlService();
    return openWithAccessCheck();
}

CMrvQuelleDoc* CMrvApp::OpenObject(HObject object, bool visible)
{
    host::SystemString parentPath;
    checked(AUTGetParentPath(object, parentPath.out()));
    currentPath_.SetParentPath(std::string(parentPath.bytes()));
    currentPath_.SetIdentityFromObject(object);
    currentPath_.SetHiddenOpen(!visible);
    if (currentPath_.GetParentPath().empty() || !currentPath_.Activate())
        return nullptr;
    return template_->OpenDocumentFile(currentPath_.GetName());
}

CMrvQuelleDoc* CMrvApp::OpenSourceByName(const std::string& name, bool visible, bool openForMake,
                                         const CMrvQuelleDoc* skip, const CMrvCompileOptions* options)
{
    const auto opening = markAsOpening(state.openState);
    if (name.size() > kLongestNameInMake)
        return nullptr;
    if (!openForMake) {
        CMrvQuelleDoc* document = FindDocumentInFolder(name, state.compileFolderPath);
        return document == skip ? nullptr : document;
    }

    const ScopedSet set(set_mode::kRead);
    const HObject source = findSourceBesideMakeFile(name);
    if (!source)
        return nullptr;
    if (CMrvQuelleDoc* document = FindDocumentOf(identityOf(source)))
        return document;
    SetMakeOptions(options);
    const host::ScopeGuard forgetOptions([this] { SetMakeOptions(nullptr); });
    return OpenObject(source, visible);
}

HObject CMrvApp::findSourceBesideMakeFile(const std::string& name) const
{
    const HObject folder = firstLinked(makePath_.GetObject(), relation::kAny, type::kSourceFolder);
    return checked(folder ? kOk : kFailed) ? findNamed(type::kSource, folder, name) : 0;
}

void CMrvApp::SetMakePath(CMrvQuelleDoc* makeDocument)
{
    makeDocument->GetPath().CopyTo(makePath_);
}

void CMrvApp::SetMakeOptions(const CMrvCompileOptions* options)
{
    makeOptions_ = options ? std::optional(*options) : std::nullopt;
}

CMrvQuelleDoc* CMrvApp::openChosenObject(bool (CPath::*browse)(), bool (CPath::*finish)())
{
    const auto opening = markAsOpening(state.openState);
    const WaitCursor wait;
    if (currentPath_.GetParentPath().empty())
        currentPath_.SetParentPath(lastOpenedPath_.GetParentPath());
    if (!(currentPath_.*browse)() || !currentPath_.Prepare())
        return nullptr;

    if (CMrvQuelleDoc* document = FindDocumentOf(currentPath_.GetIdentity())) {
        // The window has a path of its own: the sets that the browser opened go, as they go to a document that opens,
        // so that the next command starts afresh.
        CPath().CopyFrom(currentPath_);
        document->SetHiddenOpen(false);
        template_->ShowDocument(*document);
        return document;
    }
    // A source whose folder, program or block folder is missing is opened after the word about it, so that its text
    // can be read and mended; one whose file name could not be read, or whose project did not open, is not.
    currentPath_.ForgetName();
    const bool isResolved = (currentPath_.*finish)();
    return isResolved || !currentPath_.GetName().empty() ? openWithAccessCheck() : nullptr;
}

void CMrvApp::OnFileOpen()
{
    openChosenObject(&CPath::BrowseForOpen, &CPath::FinishOpen);
}

CMrvQuelleDoc* CMrvApp::OnFileNew()
{
    return openChosenObject(&CPath::BrowseForNew, &CPath::FinishNew);
}

void CMrvApp::OnCloseAll()
{
    if (template_->SaveAllModified())
        template_->CloseAllDocuments();
    // A close that a source refused is over as well: what comes next is no part of it.
    state.openState = OpenState::Idle;
}
