// Status monitoring: the range of lines, the values of its operands and the status job that delivers them.
//
// A job delivers one result after each release. The result is shown, and the job is released again at the next idle
// pass, so that the controller never outpaces the workbench. Stops and restarts take effect at the next result.
#include "debugger/library/block_window.h"
#include "debugger/library/value_text.h"
#include "host/ascii.h"
#include "host/scope_guard.h"
#include "langres/langres.h"

#include <fmt/format.h>

#include "suite/objapi/objapi.h"
#include "suite/objapi/trace.h"

#include <algorithm>

namespace {

using compif::Status;

constexpr Status kFailed = -1;
constexpr Status kBusy = host::statusCode(0xFFDFD063);
constexpr Status kLogOnce = host::statusCode(0xFFDFD011);
constexpr Status kReleaseFailed = host::statusCode(0xFFDF410E);
constexpr uintptr_t kRetryTimer = 3;
constexpr auto kRetryInterval = std::chrono::milliseconds(1000);
constexpr const char* kIdleCaption = "VIDOD Debugger";
/// The long parameter of WM_DBG_CPUSTATE that says its word is a state of the controller.
constexpr LPARAM kStateOfCpu = 1;

/// Results that bring nothing new.
constexpr Status kNoUpdate[] = {
    host::statusCode(0xFFDE0004), host::statusCode(0xFFDE0087), host::statusCode(0xFFDE0074),
    host::statusCode(0xFFDE0034), host::statusCode(0xFFDE000B), host::statusCode(0xFFDFD001),
    host::statusCode(0xFFDF0117),
};

/// An access that stopped the controller: an element that gave no value while an index of it was computed in the same
/// call. The faulting call reached nothing after it.
struct FaultedAccess {
    int line = 0;
    uint32_t item = 0;
};

std::vector<FaultedAccess> faultedAccesses(const std::vector<TIResultElem>& results,
                                           std::span<const AlistStatusItem> items)
{
    const auto validityOf = [&](uint32_t index) {
        const auto item = std::ranges::find(items, static_cast<uint16_t>(index), &AlistStatusItem::index);
        return item == items.end() ? uint8_t{kAlistItemNotReached} : item->valid;
    };
    const auto hasIndexOfTheCall = [&](const TIResultElem& element) {
        return std::ranges::any_of(element.namePath, [&](const NamePart& part) {
            return std::ranges::any_of(std::span(part.indices).first(part.indexCount), [&](const IndexSlot& slot) {
                return slot.kind == IndexSlot::Kind::Item && validityOf(slot.key) != kAlistItemNotReached;
            });
        });
    };
    std::vector<FaultedAccess> accesses;
    for (const TIResultElem& element : results) {
        if (validityOf(element.addressListIndex) == kAlistItemNotReached && hasIndexOfTheCall(element))
            accesses.push_back({element.line, element.addressListIndex});
    }
    return accesses;
}

/// On the line of a faulted access, an operand that the sampled call did not read shows no value where no call left
/// one, nor where it comes after the access in the code: the last run that it gives there is an earlier call's, which
/// beside the faulting call's values would pass for its own. The address list is in the order of the code.
bool isBlankedByTheFault(const TIResultElem& element, uint8_t validity, std::span<const FaultedAccess> faults)
{
    if (validity == kAlistItemRead)
        return false;
    return std::ranges::any_of(faults, [&](const FaultedAccess& fault) {
        return fault.line == element.line &&
               (validity == kAlistItemNotReached || element.addressListIndex > fault.item);
    });
}

bool isUsable(Status status)
{
    const auto bits = static_cast<uint32_t>(status);
    return status == compif::kOk || (bits >= 0xFFDFD0C1 && bits <= 0xFFDFD0C5) || bits == 0xFFDFD0C9 ||
           bits == 0xFFDFD0CA;
}

} // namespace

Status CMrvFBDebugWindow::createStatusJob(uint16_t first, uint16_t last, AlistJobInfo& info)
{
    const AlistCallEnvironment environment = blockInfo_
                                                 ? statusEnvironment_.build(blockInfo_->callPath, blockInfo_->condition)
                                                 : statusEnvironment_.build({}, {});
    // The pass that the test option chose holds in a call environment too: the environment picks the call, the
    // trigger the pass of a loop within it.
    const AlistTrigger trigger{trigger_};
    const AlistStatusRange range{addressList_, first, last};
    const AlistRangeList ranges{1, &range};
    return alist_create_status_job(online, handle_, &ranges, &trigger, 3, &environment, &statusJob_, &info);
}

Status CMrvFBDebugWindow::destroyStatusJob()
{
    // A job that has gone is not tried again: the retry's timer repeats until it is killed.
    host::killTimer(handle_, kRetryTimer);
    const Status status = alist_destroy_status_job(&statusJob_);
    statusJob_ = 0;
    return status;
}

LRESULT CMrvFBDebugWindow::setRange(RangeRequest request, LPARAM lines)
{
    if (arrays_.operands->count() == 0 && arrays_.variables->count() == 0)
        return 1;
    if (!isInStatusResult_)
        status_.dropStop();
    if (status_.isStopRequested())
        return 1;
    const auto takeLines = [&] {
        firstLine_ = static_cast<uint16_t>(lines);
        lastLine_ = static_cast<uint16_t>(lines >> 16);
    };
    if (request == RangeRequest::Report) {
        takeLines();
        computeRange();
        if (!isEnding_)
            postRange();
        return 1;
    }
    if (request != RangeRequest::Move || status_.isRepositioning())
        return 1;
    status_.beginRepositioning();
    takeLines();
    // Without a job the stop is asked all the same, with a restart of its own: it holds while no job starts for the
    // range, so that a retry of an earlier installation gives way to it, and the job that does start takes it back.
    if (isStatusJobActive_) {
        destroyStatusJob();
        isStatusJobActive_ = false;
    } else {
        status_.requestStopThenRestart();
    }
    computeRange();
    if (isEnding_)
        return 1;
    postRange();
    areValuesWanted_ = true;
    rebuildAndStart();
    status_.endRepositioning();
    return 1;
}

void CMrvFBDebugWindow::computeRange()
{
    const TestStatements& statements = *arrays_.statements;
    const TestOperands& operands = *arrays_.operands;
    const int count = operands.count();
    const auto lineOf = [&](int i) { return operands.find(i)->readLine(); };
    const auto itemOf = [&](int i) { return operands.find(i)->readAList(); };
    if (statements.count() == 0 || count == 0 || firstLine_ < statements.find(0)->readLine() ||
        firstLine_ > statements.find(statements.count() - 1)->readLine()) {
        isRangeInBlock_ = false;
        lastLine_ = firstLine_;
        return;
    }
    isRangeInBlock_ = true;

    uint16_t first = 0;
    int position = 0;
    if (firstLine_ < lineOf(0)) {
        for (int i = 0; i < count && first == 0; ++i)
            first = itemOf(i);
    } else if (firstLine_ > lineOf(count - 1)) {
        for (int i = count - 1; i >= 0 && first == 0; --i)
            first = itemOf(i);
    } else {
        for (position = 0; position < count && (lineOf(position) < firstLine_ || itemOf(position) == 0); ++position) {
        }
        if (position < count) {
            const int line = lineOf(position);
            for (int i = 0; i < count; ++i) {
                if (lineOf(i) == line && itemOf(i) != 0 && (first == 0 || itemOf(i) < first))
                    first = itemOf(i);
            }
        } else {
            position = 0;
        }
    }
    uint16_t last = 0;
    if (lastLine_ >= 1) {
        last = first;
        for (int i = position; i < count; ++i) {
            if (lineOf(i) <= lastLine_ && itemOf(i) > last)
                last = itemOf(i);
        }
    }
    if (first == last && position > 0 && lineOf(position) != firstLine_)
        return;

    AlistInfo info;
    alist_info(addressList_, &info);
    AlistJobInfo job;
    const uint16_t end = last != 0 ? last : static_cast<uint16_t>(info.itemCount - 1);
    if (createStatusJob(first, end, job) != compif::kOk) {
        lastLine_ = firstLine_ + 1;
        // A controller that cannot even take the probe back leaves nothing to monitor with.
        if (destroyStatusJob() == kFailed)
            resetAndClose(0);
        return;
    }
    const uint16_t covered = job.range->last;
    destroyStatusJob();
    // The job may cover fewer items than asked for: the range ends with the statement of its last item, and names the
    // line behind it when that line is covered whole, also when it is the block's last statement.
    const TITestStmt* lastStatement = statements.find(statements.count() - 1);
    if (covered >= lastStatement->readAList()) {
        lastLine_ = lastStatement->readLine();
    } else {
        for (int i = 0; i < statements.count(); ++i) {
            const uint16_t start = statements.find(i)->readAList();
            const TITestStmt* next = statements.find(i + 1);
            if (start == covered || (start < covered && next && next->readAList() > covered)) {
                lastLine_ = statements.find(i)->readLine();
                break;
            }
        }
    }
    const bool isLineCovered = std::ranges::none_of(operands, [&](const TITestOpd* operand) {
        return operand->readLine() == lastLine_ && operand->readAList() > covered;
    });
    if (isLineCovered)
        ++lastLine_;
}

void CMrvFBDebugWindow::postRange()
{
    const uint32_t number = mode_ == DebugMode::Status ? WM_DBG_STATUSPOS : WM_DBG_BREAKPOS;
    const int last = lastLine_ < firstLine_ ? firstLine_ + 1 : lastLine_;
    host::postMessage(testView_, {.number = number, .wParam = static_cast<WPARAM>(firstLine_), .lParam = last});
}

bool CMrvFBDebugWindow::prepareValues()
{
    TestOperands& operands = *arrays_.operands;
    const int count = operands.count();
    const auto lineOf = [&](int i) { return operands.find(i)->readLine(); };
    int first = -1;
    int last = -1;
    for (int i = 0; i < count && first < 0; ++i) {
        if (lineOf(i) >= firstLine_)
            first = i;
    }
    for (int i = count - 1; i >= 0 && last < 0; --i) {
        if (lastLine_ == firstLine_ ? lineOf(i) <= lastLine_ : lineOf(i) < lastLine_)
            last = i;
    }
    results_.clear();
    firstOperand_ = lastOperand_ = 0;
    // No operand from the first line down, as on the END_FOR or the end below the block's last statement: the lines
    // lie outside the statements as much as lines below the block do, and the note says so.
    if (first < 0) {
        note(debugger::text::kOutsideBlock, firstLine_);
        return false;
    }
    if (last < 0)
        return false;
    if (last == 0 && firstLine_ < lineOf(0)) {
        host::postMessage(testView_, {.number = WM_DBG_VALUECOUNT, .wParam = 0});
        return false;
    }
    if (last < first) {
        note(debugger::text::kNoOperands, firstLine_);
        return false;
    }
    firstOperand_ = first;
    lastOperand_ = last;

    for (int i = first; i <= last; ++i) {
        TITestOpd& operand = *operands.find(i);
        const bool isHidden = operand.isA() == TI_CLASSES::ConstantOperand ||
                              operand.isA() == TI_CLASSES::TemporaryOperand || operand.readUse() == TOP_USES::Index;
        operand.writeVisible(isHidden ? VISIBLES::Hidden : VISIBLES::Visible);
    }
    for (int i = first; i <= last; ++i) {
        // An operand inside an access path is shown by the head of the path.
        int outermost = i;
        for (int guard = 0; guard < count; ++guard) {
            int found = -1;
            for (int j = 0; j < count; ++j) {
                if (operands.find(j)->readStrIndex() == outermost) {
                    found = j;
                    break;
                }
            }
            if (found < 0 || found == outermost)
                break;
            outermost = found;
        }
        if (outermost == i)
            continue;
        for (int along = operands.find(outermost)->readStrIndex(); along >= 0 && along < count;
             along = operands.find(along)->readStrIndex()) {
            operands.find(along)->writeVisible(VISIBLES::Hidden);
            for (int index = operands.find(along)->readArrIndex(); index >= 0 && index < count;
                 index = operands.find(index)->readArrIndex())
                operands.find(index)->writeVisible(VISIBLES::Hidden);
        }
    }
    for (int i = first; i <= last; ++i) {
        if (operands.find(i)->readVisible() != VISIBLES::Visible)
            continue;
        TIResultElem element;
        const int described = describe(i, element);
        if (described < 0)
            continue;
        element.addressListIndex = operands.find(described)->readAList();
        element.operandIndex = described;
        results_.push_back(std::move(element));
    }
    host::postMessage(testView_, {.number = WM_DBG_VALUECOUNT, .wParam = results_.size()});
    return true;
}

void CMrvFBDebugWindow::rebuildAndStart()
{
    if (!isRangeInBlock_) {
        firstOperand_ = lastOperand_ = 0;
        results_.clear();
        host::postMessage(testView_, {.number = WM_DBG_VALUECOUNT, .wParam = 0});
        note(debugger::text::kOutsideBlock, firstLine_);
        return;
    }
    if (!prepareValues())
        return;
    if (mode_ != DebugMode::Status || !areValuesWanted_ || !isStatusOn_)
        return;
    uint16_t first = 0;
    uint16_t last = 0;
    for (int i = firstOperand_; i <= lastOperand_; ++i) {
        const uint16_t item = arrays_.operands->find(i)->readAList();
        if (item == 0)
            continue;
        first = first == 0 ? item : std::min(first, item);
        last = std::max(last, item);
    }
    AlistJobInfo info;
    const Status created = createStatusJob(first, last, info);
    if (created != compif::kOk) {
        // A creation that answers -1 has already been told of; only another refusal brings the box.
        resetAndClose(created == kFailed ? 0 : debugger::text::kNoStatusJob);
        return;
    }
    isStatusJobActive_ = true;
    status_.dropStop();
    isInStatusResult_ = false;
    if (installStatusJob() != kFailed)
        note(debugger::text::kMonitoringFrom, firstLine_);
}

LRESULT CMrvFBDebugWindow::installStatusJob()
{
    if (status_.isStopRequested()) {
        status_.dropStop();
        return 0;
    }
    const Status status = alist_install_status_job(statusJob_);
    if (status == compif::kOk) {
        const AlistJobList jobs{1, &statusJob_};
        alist_release_status_jobs(&jobs);
        if (CMrvBrkPntInfoArray* document = documentBreakpoints())
            document->SetStatusFBWnd(this);
        host::killTimer(handle_, kRetryTimer);
        return 0;
    }
    if (status == kBusy) {
        const CMrvBrkPntInfoArray* document = documentBreakpoints();
        const CMrvFBDebugWindow* monitoring = document ? document->GetStatusFBWnd() : nullptr;
        if (monitoring && monitoring->status_.isStopRequested())
            host::setTimer(handle_, kRetryTimer, kRetryInterval);
        return 0;
    }
    if (status == kLogOnce) {
        if (!std::exchange(isBusyLogged_, true))
            AUTLogErrorNumber(status, 3, nullptr);
        return 0;
    }
    const Status destroyed = destroyStatusJob();
    isStatusJobActive_ = false;
    resetAndClose(status == kFailed || destroyed == kFailed ? 0 : debugger::text::kStatusNotInstalled);
    return kFailed;
}

void CMrvFBDebugWindow::statusResult(uint32_t job)
{
    const host::ScopedValue inResult(isInStatusResult_, true);
    if (!isStatusJobActive_ || job != statusJob_)
        return;
    AlistStatusResult result;
    const Status status = alist_read_status_job(job, &result);
    if (std::ranges::find(kNoUpdate, status) != std::end(kNoUpdate)) {
        isReleasePending_ = true;
        return;
    }
    if (!isUsable(status)) {
        destroyStatusJob();
        isStatusJobActive_ = false;
        endTestAfter(status);
        return;
    }
    if (status_.request() != StatusJobState::Request::None) {
        const bool restarts = status_.takeRequest();
        if (isStatusJobActive_) {
            isStatusJobActive_ = false;
            destroyStatusJob();
            leaveDocument();
        }
        if (restarts) {
            postRange();
            areValuesWanted_ = true;
            rebuildAndStart();
            status_.endRepositioning();
        }
        return;
    }
    if (result.count > 0) {
        std::shared_ptr<DBG_VALUE_BLOCK> block = valueBlockFor(results_.size());
        if (!block) {
            resetAndClose(debugger::text::kNoMemory);
            return;
        }
        const std::span<const AlistStatusItem> items(result.items, result.count);
        const auto itemOf = [&](uint32_t index) {
            return std::ranges::find(items, static_cast<uint16_t>(index), &AlistStatusItem::index);
        };
        block->instance = result.instance;
        std::vector<DBG_VALUE_ENTRY>& entries = block->entries;
        const std::vector<FaultedAccess> faults =
            mode_ == DebugMode::Status ? faultedAccesses(results_, items) : std::vector<FaultedAccess>{};
        for (TIResultElem& element : results_) {
            element.isMessage = false;
            uint8_t validity = kAlistItemNotReached;
            if (const auto item = itemOf(element.addressListIndex); item != items.end()) {
                validity = item->valid;
                element.isValid = validity == kAlistItemRead;
                if (validity != kAlistItemNotReached) {
                    element.rawValue = element.dataType == static_cast<uint8_t>(debugger::ValueType::Bool)
                                           ? (item->statusWord & kAlistOperandBit ? 1U : 0U)
                                       : element.dataType == 28 || element.dataType == 29 ? item->elementWord
                                                                                          : item->value;
                }
            }
            if (mode_ == DebugMode::Status) {
                // An index names the element only when it was computed in the same call. An element that gave no
                // value while its index was computed is the access that stopped the controller: it is named by that
                // index, without a value.
                const auto isOfTheSameCall = [&](uint8_t index) {
                    return validity == kAlistItemNotReached ? index != kAlistItemNotReached : index == validity;
                };
                for (NamePart& part : element.namePath) {
                    for (size_t i = 0; i < part.indexCount; ++i) {
                        IndexSlot& slot = part.indices[i];
                        if (slot.kind == IndexSlot::Kind::Item) {
                            if (const auto index = itemOf(slot.key);
                                index != items.end() && isOfTheSameCall(index->valid))
                                slot.take(IndexSlot::indexOf(index->value));
                        }
                    }
                }
            }
            const bool isBlanked = isBlankedByTheFault(element, validity, faults);
            if (validity == kAlistItemEarlierCall && !isBlanked) {
                // The view takes the text of a current value only. What the statement left in a call before the
                // sampled one, which jumped over it, is given with its text and at once taken back as not current:
                // it shows greyed, never as if the sampled call had read it.
                DBG_VALUE_ENTRY left = entryOf(element, true, element.line);
                left.isValid = true;
                entries.push_back(std::move(left));
            }
            if (isBlanked) {
                // Beside the faulting call's values its line shows no text that an earlier call left: blanks are
                // given as current and at once taken back, as above.
                DBG_VALUE_ENTRY unreached = entryOf(element, false, element.line);
                unreached.isValid = true;
                entries.push_back(std::move(unreached));
            }
            entries.push_back(entryOf(element, element.isValid, element.line));
        }
        postBlock(std::move(block));
    }
    isReleasePending_ = true;
}

std::string CMrvFBDebugWindow::blockName() const
{
    return blockInfo_ ? blockInfo_->blockName : objapi::toText(loadedBlock_);
}

void CMrvFBDebugWindow::endTestAfter(Status result)
{
    if (isEnding_)
        return;
    const std::string block = blockName();
    const auto say = [](uint32_t textId, auto... inserts) {
        return fmt::format(fmt::runtime(CMRVDebugWindow::textOf(textId)), inserts...);
    };
    if (result == compif::kLinkLost) {
        // The other tests of the connection end with it, in one box.
        if (CMrvAsWnd* window = connection ? connection->GetAsWnd() : nullptr)
            return window->linkLost(this);
        endTestTellingLoss(say(debugger::text::kLinkLost, block));
    } else if (result == compif::kBlockReplaced) {
        endTestAfterReplacement();
    } else {
        resetAndClose(debugger::text::kStatusUnreadable);
    }
}

// The same download replaced, as a rule, every block of the test whose window a step opened, in its own test view or
// in that of the other source that the step opened: the test ends with one box that names each of them. A download
// of this workbench that replaced the blocks of other tests too ends them in the same box, which names the window of
// each, rather than a box per window, each saying "in this window" over whichever window stands in front.
void CMrvFBDebugWindow::endTestAfterReplacement()
{
    // A window of the other view ends with this one only where it would end by itself: a breakpoint installed there
    // still watches a block that the controller runs, until the controller says otherwise.
    DebuggerHost* host = DebuggerHost::current();
    const auto isReplacedToo = [&](const CMrvFBDebugWindow& window) {
        if (window.testView_ == testView_)
            return window.codeBlock_ && window.isCodeReplaced();
        if (!host)
            return false;
        if (host->sharesTest(testView_, window.testView_))
            return window.isReplacedUnwatched();
        if (window.connection != connection)
            return false;
        switch (host->replacedWith(blockName(), window.blockName())) {
        case DebuggerHost::Replaced::Loaded: return window.isTested() && window.codeBlock_ && window.isCodeReplaced();
        case DebuggerHost::Replaced::InStationAlone: return window.isReplacedUnwatched();
        case DebuggerHost::Replaced::No: break;
        }
        return false;
    };
    // In the order the windows came, so that the box names the blocks alike whichever window heard of it first.
    std::vector<CMrvFBDebugWindow*> replaced;
    for (CMrvFBDebugWindow* window : frame_.windows()) {
        if (window == this || (!window->isEnding_ && isReplacedToo(*window)))
            replaced.push_back(window);
    }
    if (std::ranges::find(replaced, this) == replaced.end())
        replaced.insert(replaced.begin(), this);
    const std::string told = replacementText(replaced);
    for (CMrvFBDebugWindow* window : replaced) {
        if (window != this)
            window->resetAndClose(std::string());
    }
    resetAndClose(told, DebuggerHost::Icon::Warning);
}

bool CMrvFBDebugWindow::isTested() const
{
    return !isClosed_ && (mode_ != DebugMode::None || isSteppedInto_);
}

namespace {

std::vector<std::string> blockNamesOf(const std::vector<const CMrvFBDebugWindow*>& windows)
{
    std::vector<std::string> names;
    for (const CMrvFBDebugWindow* window : windows)
        names.push_back(window->blockName());
    return names;
}

} // namespace

// The box stands over this window: its own blocks are told as before, and each other window whose test ended with
// them gets a sentence that names its source.
std::string CMrvFBDebugWindow::replacementText(const std::vector<CMrvFBDebugWindow*>& replaced) const
{
    std::vector<const CMrvFBDebugWindow*> own;
    std::vector<std::vector<const CMrvFBDebugWindow*>> others;
    for (const CMrvFBDebugWindow* window : replaced) {
        if (window->testView_ == testView_) {
            own.push_back(window);
            continue;
        }
        const auto group = std::ranges::find_if(
            others, [&](const auto& windows) { return windows.front()->testView_ == window->testView_; });
        if (group == others.end())
            others.push_back({window});
        else
            group->push_back(window);
    }
    bool isByOtherProgram = false;
    bool isLoadedFromHost = false;
    std::string text = textOfOwnReplacement(own, isByOtherProgram, isLoadedFromHost);
    DebuggerHost* host = DebuggerHost::current();
    for (const auto& windows : others) {
        const std::vector<std::string> names = blockNamesOf(windows);
        // Their words are these now: what the host kept for them is taken, so that no later box uses it.
        if (host)
            host->takeReplacementText(names);
        std::string source = host ? host->sourceOf(windows.front()->testView_) : std::string();
        if (source.empty() && windows.front()->blockInfo_)
            source = windows.front()->blockInfo_->sourceName;
        const uint32_t sentence =
            names.size() == 1 ? debugger::text::kTestInOtherWindowEnded : debugger::text::kTestsInOtherWindowEnded;
        text += " " + fmt::format(fmt::runtime(CMRVDebugWindow::textOf(sentence)), langres::listOfNames(names), source);
    }
    // What another program downloaded is no compile of this window: the way back to a test goes through one, unless
    // that program compiled the very text that the window shows, which a test takes up again as it is. So does a
    // download of another window of the host, such as a make's, that the controller loaded.
    constexpr uint32_t kTestAgainAfterOtherProgram = 46614;
    constexpr uint32_t kTestAgainAsItIs = 47351;
    const bool isAsShown =
        (isByOtherProgram || isLoadedFromHost) && host && host->isCompiledFromShownText(testView_, blockNamesOf(own));
    if (isByOtherProgram || isAsShown)
        text += " " + CMRVDebugWindow::textOf(isAsShown ? kTestAgainAsItIs : kTestAgainAfterOtherProgram);
    return text;
}

std::string CMrvFBDebugWindow::textOfOwnReplacement(const std::vector<const CMrvFBDebugWindow*>& replaced,
                                                    bool& isByOtherProgram, bool& isLoadedFromHost) const
{
    const std::vector<std::string> names = blockNamesOf(replaced);
    DebuggerHost* host = DebuggerHost::current();
    if (DebuggerHost::ToldReplacement told = host ? host->takeReplacementText(names) : DebuggerHost::ToldReplacement();
        !told.text.empty()) {
        isLoadedFromHost = told.isLoadedAsSent;
        return std::move(told.text);
    }
    if (host)
        host->replacedElsewhere(testView_, names);
    // No window of this workbench downloaded them; when they came of the windows' own sources, the box says that
    // another program made that download, not this window.
    std::vector<std::string> sources;
    bool isOwnSource = true;
    for (const CMrvFBDebugWindow* window : replaced) {
        const std::string source = window->replacingSource();
        isOwnSource =
            isOwnSource && window->blockInfo_ && host::equalsIgnoringCase(source, window->blockInfo_->sourceName);
        if (!source.empty() && std::ranges::none_of(sources, [&](const std::string& known) {
                return host::equalsIgnoringCase(known, source);
            }))
            sources.push_back(source);
    }
    const bool isOne = names.size() == 1;
    isByOtherProgram = !sources.empty() && isOwnSource;
    const std::string source = sources.empty() ? std::string() : langres::listOfNames(sources);
    const uint32_t text =
        sources.empty()      ? (isOne ? debugger::text::kBlockReplaced : debugger::text::kBlocksReplaced)
        : sources.size() > 1 ? (isOwnSource ? debugger::text::kBlocksReplacedByOtherProgramOfSources
                                            : debugger::text::kBlocksReplacedBySources)
        : isOwnSource
            ? (isOne ? debugger::text::kBlockReplacedByOtherProgram : debugger::text::kBlocksReplacedByOtherProgram)
            : (isOne ? debugger::text::kBlockReplacedBy : debugger::text::kBlocksReplacedBy);
    return fmt::format(fmt::runtime(CMRVDebugWindow::textOf(text)), langres::listOfNames(names), source);
}

void CMrvFBDebugWindow::endTestAfterToldLoss()
{
    endTestTellingLoss(std::string());
}

void CMrvFBDebugWindow::endTestTellingLoss(const std::string& text)
{
    // The run state is unknown from now on, and shown so before the box says why.
    showLoss();
    resetAndClose(text, DebuggerHost::Icon::Error, DebuggerHost::About::LostController);
}

void CMrvFBDebugWindow::showLoss()
{
    host::sendMessage(
        testView_,
        {.number = WM_DBG_CPUSTATE, .wParam = static_cast<WPARAM>(TisState::LinkLost), .lParam = kStateOfCpu});
}

std::string CMrvFBDebugWindow::replacingSource() const
{
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    const HObject folder = objapi::objectOf(programFolder_);
    const HObject block = folder ? objapi::findBlock(folder, loadedBlock_) : 0;
    const HObject source = block ? objapi::firstLinked(block, objapi::relation::kSourceOfBlock) : 0;
    return source ? objapi::nameOf(source) : std::string();
}

void CMrvFBDebugWindow::releaseAtIdle()
{
    if (!statusJob_ || !std::exchange(isReleasePending_, false))
        return;
    const AlistJobList jobs{1, &statusJob_};
    if (alist_release_status_jobs(&jobs) != kReleaseFailed)
        return;
    destroyStatusJob();
    const HWND self = handle_;
    if (DebuggerHost* host = DebuggerHost::current())
        host->showMessage(CMRVDebugWindow::boxTextOf(debugger::text::kStatusNotInstalled), kIdleCaption,
                          DebuggerHost::Icon::Error, DebuggerHost::Buttons::Ok);
    // The box's loop may have closed the window already.
    if (host::isAlive(self))
        host::postMessage(self, {.number = WM_DBG_CLOSE});
}

DBG_VALUE_ENTRY CMrvFBDebugWindow::entryOf(const TIResultElem& element, bool isValid, int line) const
{
    DBG_VALUE_ENTRY entry;
    entry.name = element.nameText();
    entry.value = debugger::valueText(element.rawValue, element.dataType, isValid);
    entry.line = line;
    entry.column = element.column;
    entry.addressListIndex = element.addressListIndex;
    entry.rawValue = element.rawValue;
    entry.dataType = element.dataType;
    entry.offset = element.offset;
    entry.operandIndex = element.operandIndex;
    entry.isValid = element.isValid;
    entry.isMessage = element.isMessage;
    return entry;
}

std::shared_ptr<DBG_VALUE_BLOCK> CMrvFBDebugWindow::valueBlockFor(size_t count)
{
    try {
        auto block = std::make_shared<DBG_VALUE_BLOCK>();
        block->entries.reserve(count);
        return block;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CMrvFBDebugWindow::postValues(std::vector<DBG_VALUE_ENTRY> entries)
{
    // Without the memory for a block nothing goes out; the entries stay the caller's to drop.
    std::shared_ptr<DBG_VALUE_BLOCK> block = valueBlockFor(0);
    if (!block)
        return;
    block->entries = std::move(entries);
    postBlock(std::move(block));
}

void CMrvFBDebugWindow::postBlock(std::shared_ptr<DBG_VALUE_BLOCK> block)
{
    // The block belongs to the message, so nothing that happens before it is handled can change it.
    host::postMessage(testView_, {.number = WM_DBG_VALUES,
                                  .wParam = reinterpret_cast<WPARAM>(blockInfo_),
                                  .payload = std::shared_ptr<const DBG_VALUE_BLOCK>(std::move(block))});
}

void CMrvFBDebugWindow::note(uint32_t textId, int line)
{
    DBG_VALUE_ENTRY entry;
    entry.name = CMRVDebugWindow::textOf(textId);
    entry.isMessage = true;
    if (line != 0)
        entry.value = std::to_string(line);
    else
        entry.presence = DBG_VALUE_ENTRY::Presence::NoteWithoutLine;
    entry.line = line;
    postValues({std::move(entry)});
}

void CMrvFBDebugWindow::resetMonitoring()
{
    if (isStatusJobActive_)
        status_.stopWithoutRestart();
    isStatusOn_ = areValuesWanted_ = isStatusJobActive_ = false;
    firstLine_ = lastLine_ = 0;
    if (mode_ == DebugMode::Status && statusJob_)
        destroyStatusJob();
    mode_ = DebugMode::None;
    isSteppedInto_ = false;
    isRangeInBlock_ = true;
    isHalted_ = false;
}

void CMrvFBDebugWindow::endStatus()
{
    firstLine_ = lastLine_ = 0;
    isHalted_ = false;
    isRangeInBlock_ = true;
    resetMonitoring();
    status_.reset();
    mode_ = DebugMode::None;
}

void CMrvFBDebugWindow::endStatusForStep()
{
    if (std::exchange(isStatusJobActive_, false))
        leaveDocument();
    if (statusJob_)
        destroyStatusJob();
    status_.reset();
    isStatusOn_ = areValuesWanted_ = isReleasePending_ = false;
}

void CMrvFBDebugWindow::stopForOtherBlock()
{
    if (mode_ == DebugMode::Status) {
        endStatus();
        if (statusJob_)
            destroyStatusJob();
    } else if (mode_ == DebugMode::BreakpointTest || mode_ == DebugMode::BreakpointTestRunning) {
        // Its breakpoints belong to the same breakpoint test and stay installed: the controller may reach this block
        // before the other one, and a halt there must not wait for the next run command.
        resetMonitoring();
    }
}
