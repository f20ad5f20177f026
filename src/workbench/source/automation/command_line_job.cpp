// Running a compile job. No access check is made, and the job does not look at the compile's result.
#include "workbench/source/automation/command_line_job.h"

#include "host/code_page.h"
#include "host/scope_guard.h"
#include "langres/langres.h"
#include "suite/objapi/objapi.h"
#include "workbench/app/application.h"
#include "workbench/app/user_interface.h"
#include "workbench/source/automation/automation.h"
#include "workbench/source/automation/call_parameters.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/document_template.h"

#include <algorithm>
#include <charconv>

namespace workbench {
namespace {

constexpr langres::TextId kApplicationName = 128;
constexpr size_t kIdentityWords = 6;
/// Two characters of a prefix such as 0x, then the digits.
constexpr size_t kPrefixLength = 2;
// Counts the prefix too, so at most 13 digits follow it.
constexpr size_t kLongestNumber = 15;

// Positions in the argument list; the values must follow the order in which the caller passes the
// fields.
enum Field : size_t { Identity = 0, Ignored = 1, ParameterText = 2, ParentPath = 3 };

// Cuts off the first two characters, since from_chars in base 16 does not accept 0x itself, and
// reads the rest: 0x112006 gives 1122310. A word with nothing behind the prefix yields nothing.
std::optional<uint32_t> hexadecimalNumber(std::string_view word)
{
    if (word.size() <= kPrefixLength || word.size() > kLongestNumber)
        return std::nullopt;
    const std::string_view digits = word.substr(kPrefixLength);
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // The end must be reached as well, or 0x12G would pass as 0x12. A value above 32 bits, such as
    // 0x1FFFFFFFF, is reported through the error code.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// Prefers a document that is already open in the folder, which it shows, and opens the file
// through the template only when there is none. Null when the path cannot be prepared or
// activated, or when there is no template.
CMrvQuelleDoc* openJobDocument(CPath& path)
{
    if (!path.Prepare())
        return nullptr;
    if (CMrvQuelleDoc* document = theApp.FindDocumentInFolder(path.GetShortName(), path.GetParentPath())) {
        document->SetHiddenOpen(false);
        theApp.GetDocTemplate()->ShowDocument(*document);
        return document;
    }
    if (!path.Activate() || !theApp.GetDocTemplate())
        return nullptr;
    return theApp.GetDocTemplate()->OpenDocumentFile(path.GetName());
}

} // namespace

std::optional<CommandLineJob> readCommandLineJob(const std::vector<std::string>& arguments, std::string& why)
{
    const auto field = [&arguments](Field index) { return index < arguments.size() ? arguments[index] : ""; };
    // Must stay a named variable: the words below are views into its characters.
    const std::string identityText = field(Identity);
    const std::vector<std::string_view> words = blankSeparatedWords(identityText);
    std::vector<uint32_t> numbers;
    for (std::string_view word : words) {
        if (const std::optional<uint32_t> number = hexadecimalNumber(word))
            numbers.push_back(*number);
    }
    // Both counts are needed. Seven words of which one is unreadable also give six numbers, and
    // six words with one unreadable give only five.
    if (words.size() != kIdentityWords || numbers.size() != kIdentityWords) {
        why = "the job does not name a source by six hexadecimal numbers: '" + identityText + "'";
        return std::nullopt;
    }
    CommandLineJob job;
    // The same order as the words of the identity. The cast below keeps the 32 bits, so 0xFFFFFFFF
    // becomes -1.
    int32_t* const fields[] = {&job.object.ObjType, &job.object.ObjID,   &job.object.UnitType,
                               &job.object.UnitID,  &job.object.EnvType, &job.object.EnvID};
    for (size_t index = 0; index < kIdentityWords; ++index)
        *fields[index] = static_cast<int32_t>(numbers[index]);
    job.parameterText = field(ParameterText);
    job.parentPath = field(ParentPath);
    return job;
}

bool RunFerrowJob(const CommandLineJob& job)
{
    theApp.state.openState = OpenState::Opening;
    // Puts the state back on each way out, including the early return for a source that was not
    // opened.
    const host::ScopeGuard idle([] { theApp.state.openState = OpenState::Idle; });
    // A reference to the application's current path, not a copy, so the job's source stays set
    // there after the call.
    CPath& path = *theApp.GetCurrentPath();
    const objapi::Identity& object = job.object;
    path.SetObjectId(object.ObjType, object.ObjID, object.UnitType, object.UnitID, object.EnvType, object.EnvID);
    path.SetParentPath(job.parentPath);

    const WaitCursor wait;
    // Cleared before opening, so that a failure found afterwards comes from this job.
    objapi::forgetLastFailure();
    CMrvQuelleDoc* document = openJobDocument(path);
    if (!document) {
        // Such as a damaged project, which is named with its file.
        if (const std::string& why = objapi::lastFailure(); !why.empty())
            alertFailure(langres::text(kApplicationName), host::fromUtf8(why));
        return false;
    }
    {
        // The flag covers only the compile; it has its former value again before the document is
        // closed.
        const host::ScopedValue running(theApp.state.jobRunning, true);
        CallParameters parameters;
        // False for an empty text, where no options were saved and none need restoring.
        const bool applied = parameters.ApplyCallParameters(job.parameterText);
        document->compiler().OnCompile();
        if (applied)
            parameters.RestoreCallParameters();
    }
    closeLater(*document);
    return true;
}

} // namespace workbench
