// Where File > Open and File > New start, kept over the documents that the user never sees.
#pragma once

#include "workbench/app/application.h"

namespace workbench {

/// Opening a document leads the application's current and last opened paths to its source, and File > Open starts
/// from them. A document that the user never sees leaves them as they were: the current path gets its sets back, and
/// the last opened path shares the sets of documents, which it does not close.
class BrowsingPlaceGuard {
public:
    BrowsingPlaceGuard()
    {
        current_.CopyFrom(*theApp.GetCurrentPath());
        theApp.GetLastOpenedPath()->CopyTo(lastOpened_);
    }
    BrowsingPlaceGuard(const BrowsingPlaceGuard&) = delete;
    BrowsingPlaceGuard& operator=(const BrowsingPlaceGuard&) = delete;
    ~BrowsingPlaceGuard()
    {
        if (isKept_) {
            lastOpened_.ForgetHandles();
            return;
        }
        CPath().CopyFrom(*theApp.GetCurrentPath());
        theApp.GetCurrentPath()->CopyFrom(current_);
        lastOpened_.CopyTo(*theApp.GetLastOpenedPath());
        lastOpened_.ForgetHandles();
    }

    /// The document stays in front of the user after all: the browsers start from it.
    void keep() { isKept_ = true; }

private:
    CPath current_;
    CPath lastOpened_;
    bool isKept_ = false;
};

} // namespace workbench
