// The plain form of the user's port.
#include "workbench/app/user_interface.h"

#include "host/ascii.h"
#include "host/code_page.h"
#include "host/scope_guard.h"
#include "workbench/source/document/document.h"

#include <iostream>
#include <utility>

namespace workbench {
namespace {

// Not owned: nothing here deletes it, so whoever installs an object must keep it alive until
// another, or null, takes its place.
UserInterface* installed = nullptr;

} // namespace

Answer UserInterface::askExplainedBy(CommandId command, std::string_view caption, std::string_view text,
                                     Buttons buttons, Severity severity)
{
    // Set before the virtual ask runs, since an override learns the command through
    // questionExplainedBy() during that call.
    const host::ScopedValue explained(explainedBy_, command);
    return ask(caption, text, buttons, severity);
}

Answer UserInterface::askExplainedByTopic(uint32_t helpContext, std::string_view caption, std::string_view text,
                                          Buttons buttons, Severity severity)
{
    // Goes into a field apart from the command's: both are plain integers, and a command number
    // passed as a help context would convert silently.
    const host::ScopedValue explained(boxContext_, helpContext);
    return ask(caption, text, buttons, severity);
}

void UserInterface::tellExplainedBy(uint32_t helpContext, std::string_view caption, std::string_view text)
{
    const host::ScopedValue explained(boxContext_, helpContext);
    tell(caption, text);
}

bool UserInterface::alertExplainedBy(uint32_t helpContext, std::string_view caption, std::string_view text,
                                     Severity severity, bool withCancel)
{
    const host::ScopedValue explained(boxContext_, helpContext);
    return alert(caption, text, severity, withCancel);
}

Answer UserInterface::ask(std::string_view caption, std::string_view text, Buttons buttons, Severity)
{
    // Nobody chooses between two texts of a file: neither is lost, and the reason why nothing was saved is told.
    if (buttons == Buttons::SaveReloadCancel)
        tell(caption, text);
    // YesNo gives No, while YesNoCancel and SaveReloadCancel give Cancel; Yes is never the
    // unattended answer.
    return closingAnswersNo(buttons) ? Answer::No : Answer::Cancel;
}

Answer UserInterface::askWide(std::string_view caption, std::u16string_view text, Buttons buttons, Severity severity)
{
    return ask(caption, host::fromWide(text), buttons, severity);
}

OverwriteChoice UserInterface::askOverwrite(std::string_view, std::string_view)
{
    return OverwriteChoice::Overwrite;
}

void UserInterface::tell(std::string_view, std::string_view text)
{
    // Only the latest text is kept, still in the application code page; stderr gets it as UTF-8.
    unseenWords_ = text;
    std::cerr << host::toUtf8(text) << '\n';
}

bool UserInterface::alert(std::string_view caption, std::string_view text, Severity, bool)
{
    tell(caption, text);
    return true;
}

bool UserInterface::saveAs(CMrvQuelleDoc& document)
{
    // Only Save goes on to the write below. Reload returns what Reload() reports, and any other
    // answer gives false without calling it.
    if (const Answer answer = document.askAboutChangesOnDisk(); answer != Answer::Save)
        return answer == Answer::Reload && document.Reload();
    return document.DoSave(document.GetPathName());
}

UserInterface& user()
{
    // Built on the first call and kept to the end of the program, so its unseen words outlast a
    // window form that is installed and removed again.
    static UserInterface plain;
    return installed ? *installed : plain;
}

UserInterface* setUserInterface(UserInterface* replacement)
{
    return std::exchange(installed, replacement);
}

void alertFailure(std::string_view caption, std::string_view failure)
{
    std::string sentence(failure);
    // front() on an empty string is undefined, hence the test; "cannot open" becomes "Cannot
    // open".
    if (!sentence.empty())
        sentence.front() = host::toUpper(sentence.front());
    user().alert(caption, sentence, Severity::Error, false);
}

} // namespace workbench
