// A view as its frame sees it: a widget that handles commands.
#pragma once

#include "workbench/commands/router.h"
#include "workbench/source/document/views.h"

#include <QWidget>

namespace workbench {

/// It enters its document when it is made. Its frame calls OnDestroy and deletes the widget later, from the event
/// loop, so a view may be closed from within its own handlers. Give it a focus proxy if a child takes the keys.
class ViewWindow : public QWidget {
public:
    virtual DocumentView& documentView() = 0;
    /// The document is loaded.
    virtual void OnInitialUpdate() {}
    /// Its frame has become, or has ceased to be, the active one.
    virtual void OnActivateView(bool /*active*/) {}
    /// The options have changed.
    virtual void OnParametersChanged() {}
    /// Leaves the document, which may go with that. Neither the destructor nor a message that is still posted may
    /// touch the document or the frame afterwards.
    virtual void OnDestroy() = 0;

    CommandMap& commands() { return commands_; }

private:
    CommandMap commands_;
};

} // namespace workbench
