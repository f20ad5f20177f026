// The workers of EDIT and MAKEEDIT: the source is shown to the user, with the caret on the line that the request
// names, on the statement of a code address, or at the start of a block that the client hands over.
#include "workbench/source/automation/automation.h"

#include "blockstore/blockstore.h"
#include "debugger/srcmap/source_position.h"
#include "suite/browser/parent_path.h"
#include "workbench/app/application.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/app/user_interface.h"
#include "workbench/source/automation/automation_steps.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/source_file.h"

#include <algorithm>

using namespace objapi;

namespace workbench {
namespace {

namespace result = request_result;
using namespace request_steps;

constexpr langres::TextId kBlockOlderThanSource = 32236;
/// Long attribute of a block's environment that marks a project whose blocks know their source lines.
constexpr int32_t kSourceLinesAttribute = 4104;
// The attribute has to hold exactly this value; with any other, or when it can't be read,
// showBlock leaves the caret where it is.
constexpr int32_t kBlocksWithSourceLines = 3;
// A block of another type is answered as done, and neither moves the caret nor counts against
// itemCount.
constexpr ObjectType kShownBlockTypes[] = {1138945, 1138946, 1138948};

} // namespace

// Opens the source and moves the caret only when a parameter came. The document is left in the
// record, where showBlock finds it when the client hands a block over. Unlike makeEditWorker, it
// answers a source that can't be opened with kFailed.
int32_t RequestDocument::editWorker(const Identity& object, std::string_view parameter, std::string_view pathText)
{
    AutomationRecord& record = automation();
    setOwnership(false);
    int32_t line = 0;
    int32_t column = 0;
    if (!parameter.empty()) {
        const std::vector<std::string_view> words = blankSeparatedWords(parameter);
        // The address is only stored here, with line and column still 0: turning it into a line
        // takes the block, so showBlock does that.
        if (parameter.starts_with("SAZ")) {
            record.codeAddress = numberOf(wordAt(words, 1));
            theApp.state.automationState = AutomationState::EditAtAddress;
        } else {
            theApp.state.automationState = AutomationState::EditPositioned;
            if (parameter.starts_with("XREF")) {
                line = numberOf(wordAt(words, 2));
                column = numberOf(wordAt(words, 3));
            }
        }
    }

    user().raiseMainWindow();
    std::string path(pathText);
    // When blocks are still to come, the path is looked up from the object and replaces the
    // client's pathText, even if the lookup fails. The block's scope ends the set and its guard
    // before the document is opened.
    if (record.itemCount != 0) {
        const CurrentSetGuard current;
        const ScopedSet set(set_mode::kRead);
        host::SystemString parentPath;
        if (const HObject handle = objectOf(object); !handle || AUTGetParentPath(handle, parentPath.out()) != kOk)
            logObjectFailure();
        path = parentPath.bytes();
    }
    CMrvQuelleDoc* document = openRequestedObject(object, path);
    if (!document)
        return result::kFailed;
    record.userControl = true;
    bringForward(*document);
    if (!parameter.empty())
        goTo(*document, line, column);
    record.requestDocument = document;
    record.leftOpen = true;
    return result::kDone;
}

int32_t RequestDocument::makeEditWorker(const Identity& object, std::string_view digits, std::string_view pathText)
{
    AutomationRecord& record = automation();
    setOwnership(false);
    theApp.state.automationState = AutomationState::EditPositioned;
    int32_t line = 0;
    int32_t column = 0;
    // Five hexadecimal digits with four blanks between them, the form that positionDigits writes
    // to the result file.
    constexpr size_t kDigitsLength = 9;
    if (digits.size() >= kDigitsLength) {
        // Steps of two pass over the blanks. "0 0 1 2 a" runs through 0, 0, 1, 18 and 298, which
        // is 0x12A.
        for (size_t index = 0; index < kDigitsLength; index += 2)
            line = line * 16 + numberOf(digits.substr(index, 1), 16);
        column = 1;
    }
    line = std::max(line, 1);

    user().raiseMainWindow();
    CMrvQuelleDoc* document = openRequestedObject(object, pathText);
    if (!document)
        return result::kDone;
    record.userControl = true;
    bringForward(*document);
    goTo(*document, line, column);
    record.requestDocument = document;
    record.leftOpen = true;
    return result::kDone;
}

int32_t RequestDocument::showBlock(const Identity& block)
{
    AutomationRecord& record = automation();
    CMrvQuelleDoc* document = record.requestDocument;
    if (!document || !isOneOf(block, kShownBlockTypes))
        return result::kDone;
    const CurrentSetGuard current;
    const ScopedSet set(set_mode::kRead);
    const HObject handle = objectOf(block);
    int32_t marker = 0;
    const HObject environment = handle ? AUTGetEnvObject(handle) : 0;
    if (!environment || AUTGetLongAttribute(environment, kSourceLinesAttribute, &marker) != kOk ||
        marker != kBlocksWithSourceLines)
        return result::kDone;

    host::TimeStamp blockStamp;
    // Start values for a block whose source info fills in nothing, as the call's result isn't
    // looked at.
    int32_t line = 1;
    int16_t column = 1;
    int32_t value3 = 0;
    int16_t value4 = 0;
    rg_d_get_source_info(handle, &blockStamp, &line, &column, &value3, &value4);
    const HObject source = objectOf(document->GetPath().GetIdentity());
    // The texts are compared only when the block's stamp is older, so a source saved again without
    // a change gives no warning. If the source object can't be had, the older stamp alone is
    // enough to warn.
    if (blockStamp < document->file().GetSourceStamp() &&
        !(source && isCompiledFromText(handle, source, document->shownText())))
        user().alert(langres::text(kApplicationName),
                     langres::format(kBlockOlderThanSource, nameOf(block), document->GetObjectName()),
                     Severity::Warning, false);
    if (theApp.state.automationState == AutomationState::EditAtAddress) {
        int sourceLine = 0;
        int sourceColumn = 0;
        // An address that can't be turned into a position leaves the caret at the start of the
        // block.
        if (SAZtoSource(handle, static_cast<uint32_t>(record.codeAddress), nullptr, &sourceLine, &sourceColumn) == 0) {
            line = sourceLine;
            // Takes off the one that goTo adds below: source column 5 is kept as 4 and shown as 5.
            column = static_cast<int16_t>(sourceColumn - 1);
        }
    }
    goTo(*document, line, column + 1);
    --record.itemCount;
    return result::kDone;
}

} // namespace workbench
