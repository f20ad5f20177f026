// The block window's life, its load and the description of its operands.
#include "debugger/library/block_window.h"

#include "base/no_heap.h"
#include "blockstore/source_info.h"
#include "host/ascii.h"
#include "suite/compif/blocks.h"
#include "suite/compif/online_link.h"
#include "suite/compif/symtab.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"

#include "icode/types/array_desc.h"
#include "icode/types/struct_desc.h"
#include "icode/types/type_table.h"
#include "icode/variables/interface.h"
#include "langres/langres.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <limits>
#include <regex>
#include <sstream>

namespace {

using objapi::BlockKind;

constexpr uint32_t kVersionRecordSize = 512;
/// How often a breakpoint test that no breakpoint of the controller watches looks whether its block was replaced.
constexpr auto kReplacementInterval = std::chrono::milliseconds(500);
/// The oldest compiler whose test information has array bounds of four bytes.
constexpr std::array<int, 4> kFourByteBounds = {5, 3, 1, 1};

// How a refusal of the load ends: what helps, in its case.
constexpr uint32_t kDownloadAgain = 48256;
constexpr uint32_t kLeftOutByDownload = 48257;
constexpr uint32_t kDownloadLoadsNothing = 48258;
constexpr uint32_t kCompileWithDebugInformation = 48259;
constexpr uint32_t kCompiledElsewhere = 48260;
constexpr uint32_t kKeptAtItsQuestion = 48261;
constexpr uint32_t kNeverCompiled = 48262;
constexpr uint32_t kDamaged = 48263;
/// The station's block is of another compile than the project's, and not an earlier one.
constexpr uint32_t kOfAnotherCompile = 48727;
/// The station's block waits there: the controller runs the one that it had. Then why no download loads it now.
constexpr uint32_t kWaitsInStation = 49000;
constexpr uint32_t kLoadedOnceItRuns = 49001;
/// The offer of a box that refuses the block at a halt of a test that has ended.
constexpr uint32_t kRunOnFromEndedHalt = 49002;

/// The box of test information that cannot be read, with why.
std::string noTestInfoText(objapi::BlockName block, bool isStored)
{
    const std::string name = objapi::toText(block);
    const std::string names[] = {name};
    const std::string inserts[] = {name,
                                   langres::fill(CMRVDebugWindow::textOf(isStored ? kDamaged : kNeverCompiled), names)};
    return langres::fill(CMRVDebugWindow::textOf(debugger::text::kNoTestInfo), inserts);
}

RG_BLOCK_KIND readerKindOf(BlockKind kind)
{
    switch (kind) {
    case BlockKind::Fb: return RG_BLOCK_KIND::FB;
    case BlockKind::Fc: return RG_BLOCK_KIND::FC;
    case BlockKind::Ob: return RG_BLOCK_KIND::OB;
    default: return RG_BLOCK_KIND::None;
    }
}

/// A run of digits; one beyond an int counts as the largest int, which is above every bound that is compared.
int numberOf(std::string_view digits)
{
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc::result_out_of_range ? std::numeric_limits<int>::max() : value;
}

/// 4 for the bounds of four bytes, 2 for those of two.
unsigned formatOfVersion(HObject block)
{
    const auto record = compif::readNetwork(block, compif::area::kNetworkComments);
    if (!record || record->size() < 3 || record->size() > kVersionRecordSize)
        return 2;
    const size_t offset = static_cast<uint8_t>((*record)[1]) | static_cast<uint8_t>((*record)[2]) << 8;
    const std::string text = offset < record->size() ? std::string(record->c_str() + offset) : std::string();
    std::vector<int> numbers;
    const std::regex digits("[0-9]+");
    for (std::sregex_iterator match(text.begin(), text.end(), digits), end; match != end && numbers.size() < 4; ++match)
        numbers.push_back(numberOf(match->str()));
    if (numbers.size() != 4)
        return 2;
    return std::lexicographical_compare(numbers.begin(), numbers.end(), kFourByteBounds.begin(), kFourByteBounds.end())
               ? 2
               : 4;
}

/// Chronologically: the day first, then the time of day.
bool isOlder(const host::TimeStamp& stamp, const host::TimeStamp& than)
{
    return std::pair(stamp.days(), stamp.milliseconds()) < std::pair(than.days(), than.milliseconds());
}

} // namespace

std::string TIResultElem::nameText() const
{
    std::string text;
    for (const NamePart& part : namePath) {
        if (!text.empty())
            text += '.';
        text += part.name;
        for (size_t i = 0; i < part.indexCount; ++i) {
            const IndexSlot& slot = part.indices[i];
            text += i == 0 ? '[' : ',';
            text += slot.isKnown ? std::to_string(slot.value) : slot.expression;
        }
        if (part.indexCount > 0)
            text += ']';
    }
    return text;
}

CMrvFBDebugWindow* CMrvFBDebugWindow::create(CMRVDebugWindow& frame, CBlkInfo* block)
{
    auto window = std::shared_ptr<CMrvFBDebugWindow>(new CMrvFBDebugWindow(frame, block));
    CMrvFBDebugWindow* const raw = window.get();
    raw->handle_ = host::createEndpoint([window](const host::Message& message) { return window->handle(message); });
    block->SetFBWnd(raw, raw->handle_);
    return raw;
}

CMrvFBDebugWindow::~CMrvFBDebugWindow()
{
    if (symtab_)
        symtab_delete(&symtab_);
    if (addressList_)
        alist_delete(&addressList_);
}

void CMrvFBDebugWindow::close()
{
    if (std::exchange(isClosed_, true))
        return;
    host::killTimer(handle_, 3);
    host::killTimer(handle_, kReplacementTimer);
    if (breakpoints_)
        releaseBreakpoints(0);
    if (statusJob_)
        destroyStatusJob();
    isStatusJobActive_ = false;
    if (host::isAlive(testView_))
        host::postMessage(
            testView_,
            {.number = WM_DBG_WINDOWGONE, .wParam = handle_ & 0xFFFF, .lParam = reinterpret_cast<LPARAM>(blockInfo_)});
    testView_ = 0;
    frame_.disconnect(*this);
    frame_.forget(this);
    if (objectSet_)
        AUTOSCloseObjectSet(std::exchange(objectSet_, 0));
    if (blockInfo_) {
        leaveDocument();
        blockInfo_->SetFBWnd(nullptr);
    }
    host::closeEndpoint(handle_);
}

void CMrvFBDebugWindow::leaveDocument()
{
    if (CMrvBrkPntInfoArray* document = documentBreakpoints())
        document->ClearStatusFBWnd(this);
}

void CMrvFBDebugWindow::resetAndClose(uint32_t textId, DebuggerHost::Icon icon)
{
    resetAndClose(textId ? CMRVDebugWindow::boxTextOf(textId) : std::string(), icon);
}

void CMrvFBDebugWindow::resetAndClose(const std::string& text, DebuggerHost::Icon icon, DebuggerHost::About about)
{
    isEnding_ = true;
    const HWND self = handle_;
    if (!text.empty()) {
        frame_.testBox(testView_, text, icon, about);
        // The box's loop may have closed the window, which has then ended all that the reset would end.
        if (!host::isAlive(self))
            return;
    }
    resetMonitoring();
    host::postMessage(self, {.number = WM_DBG_CLOSE});
}

LRESULT CMrvFBDebugWindow::handle(const host::Message& message)
{
    const auto line = static_cast<int>(message.lParam);
    switch (message.number) {
    case WM_DBG_CLOSE: close(); return 0;
    case WM_DBG_LOADBLOCK:
        return loadBlock(static_cast<BlockKind>(message.wParam), static_cast<uint16_t>(message.lParam));
    case WM_DBG_MONITOR:
        isStatusOn_ = message.wParam != 0;
        if (isStatusOn_ && areValuesWanted_)
            rebuildAndStart();
        else if (!isStatusOn_ && isStatusJobActive_)
            status_.requestStop();
        return 0;
    case WM_DBG_SETRANGE: return setRange(static_cast<RangeRequest>(message.wParam), message.lParam);
    case WM_DBG_MONITORFLAG: areValuesWanted_ = message.wParam != 0; return 1;
    case WM_DBG_START:
        showsSymbols_ = message.wParam != 0;
        status_.requestRestart();
        return 0;
    case WM_DBG_MONITORKIND:
        trigger_ = message.wParam == 1 ? AlistTriggerMode::LastPass : AlistTriggerMode::FirstPass;
        return 0;
    case WM_DBG_RETRYSTATUS: return installStatusJob();
    case WM_DBG_TIMER:
    case host::kTimerMessage:
        if (message.wParam == kReplacementTimer)
            endIfReplacedUnwatched();
        else
            host::postMessage(handle_, {.number = WM_DBG_RETRYSTATUS});
        return 0;
    case WM_DBG_BLOCKINFOGONE:
        // The list goes with the block info: the controller keeps none of its breakpoints, and later breakpoint
        // messages find no list. The window stays until its test view closes it.
        if (breakpoints_)
            releaseBreakpoints(0);
        leaveDocument();
        breakpoints_ = nullptr;
        blockInfo_ = nullptr;
        return 0;
    case WM_DBG_SETMODE:
        mode_ = static_cast<DebugMode>(message.wParam);
        isStatusMode_ = mode_ == DebugMode::Status;
        return 0;
    case WM_DBG_SETBP: setBreakpoint(reinterpret_cast<CMrvBrkPointInfo*>(message.wParam), line); return 0;
    case WM_DBG_ACTIVATEBP: isReleasedByItsTest_ = false; return installBreakpoints();
    case WM_DBG_DELETEALLBP: removeAll(false); return 0;
    case WM_DBG_DELETETEMPBP: removeAll(true); return 0;
    case WM_DBG_END:
        isReleasedByItsTest_ = mode_ == DebugMode::Released;
        releaseBreakpoints(message.wParam);
        resetMonitoring();
        return 0;
    case WM_DBG_RESET:
        status_.cancelStop();
        status_.endRepositioning();
        resetMonitoring();
        return 0;
    default:
        if (message.number == CMRVDebugWindow::statusMessage())
            statusResult(static_cast<uint32_t>(message.wParam));
        return 0;
    }
}

LRESULT CMrvFBDebugWindow::loadBlock(BlockKind kind, uint16_t number)
{
    const std::optional<DBG_LOAD_REQUEST>& request = LoadRequestSlot::content();
    if (!request || !blockInfo_ || !openObjectSet())
        return 0;
    if (!CMRVDebugWindow::hasOnlinePath(request->ProgramObject, request->CpuObject, objectSet_)) {
        resetAndClose(debugger::text::kNotConnected);
        return 0;
    }
    if (!frame_.connect(request->ProgramObject, request->CpuObject, *this)) {
        // A controller that serves another project is named as the PLC commands name it.
        DebuggerHost* host = DebuggerHost::current();
        const std::string why = host ? host->whyControllerIsNotReached(testView_) : std::string();
        if (why.empty())
            resetAndClose(debugger::text::kNotConnected);
        else
            resetAndClose(why);
        return 0;
    }
    const objapi::BlockName block{kind, number};
    programFolder_ = request->ProgramObject;
    loadedBlock_ = block;
    const ProjectRead read = readFromProject(block, *request);
    if (read.refusal == debugger::text::kNotDownloaded) {
        // Which of the blocks under test it is: the window's caret may stand in another.
        // Where the download leaves the block out, the box says why, and so what helps, in the download's words; a
        // download that would load nothing now is no way on: the box names the one there is.
        const std::string name = objapi::toText(block);
        DebuggerHost* host = DebuggerHost::current();
        const std::string why = host ? host->whyDownloadLeavesOut(testView_, name) : std::string();
        const std::string stopped = host && why.empty() ? host->whyDownloadLoadsNothing(testView_) : std::string();
        const uint32_t wayOn = !why.empty()      ? kLeftOutByDownload
                               : stopped.empty() ? kDownloadAgain
                                                 : kDownloadLoadsNothing;
        const std::string reasons[] = {why.empty() ? stopped : why};
        const std::string inserts[] = {name, langres::fill(CMRVDebugWindow::textOf(wayOn), reasons)};
        const uint32_t refusal = read.isCompiledSinceDownload ? read.refusal : kOfAnotherCompile;
        refuseLoad(langres::fill(CMRVDebugWindow::textOf(refusal), inserts));
        return 0;
    }
    if (read.refusal == debugger::text::kNoCode) {
        const std::string inserts[] = {objapi::toText(block)};
        resetAndClose(langres::fill(CMRVDebugWindow::textOf(read.refusal), inserts));
        return 0;
    }
    if (read.refusal == debugger::text::kNoTestInfo) {
        resetAndClose(noTestInfoText(block, read.isStored));
        return 0;
    }
    if (read.refusal == debugger::text::kSourceNewer) {
        // The host knows why the block is older than its source, and so what helps: the box names both.
        const std::string name = objapi::toText(block);
        DebuggerHost* host = DebuggerHost::current();
        std::string why = host ? host->whyOlderThanSource(testView_, name) : std::string();
        if (why.empty()) {
            const std::string inserts[] = {name};
            why = langres::fill(CMRVDebugWindow::textOf(read.refusal), inserts);
        }
        refuseLoad(why);
        return 0;
    }
    if (read.refusal) {
        resetAndClose(read.refusal);
        return 0;
    }
    codeStamp_ = read.codeStamp;
    host::setTimer(handle_, kReplacementTimer, kReplacementInterval);

    if (!testInfo_) {
        std::istringstream stream(testInformation_);
        const auto load = [&] {
            return TIAdmin::loadFromStream(stream, readerKindOf(kind), number, *arrays_.statements, *arrays_.operands,
                                           *arrays_.variables, read.format);
        };
        testInfo_ = onNoMemory(load, [] {});
        if (!testInfo_) {
            resetAndClose(debugger::text::kNoMemory);
            return 0;
        }
        if (arrays_.statements->count() == 0) {
            // The box may come from a step into another source's block: it names the block that has none.
            std::string name = objapi::toText(block);
            if (!blockInfo_->symbolName.empty() && !host::equalsIgnoringCase(blockInfo_->symbolName, name))
                name += fmt::format(" ({})", blockInfo_->symbolName);
            const std::string inserts[] = {name};
            // The option of this window does not answer for a block that another compile stored without it, nor
            // when its last compile made the block with debug information and the user kept the stored one.
            DebuggerHost* host = DebuggerHost::current();
            uint32_t wayOn = kCompileWithDebugInformation;
            if (host && host->isCompiledElsewhere(testView_, blockInfo_->blockName, read.codeStamp))
                wayOn = kCompiledElsewhere;
            else if (host && host->isKeptWithDebugInformationOn(testView_, blockInfo_->blockName))
                wayOn = kKeptAtItsQuestion;
            const std::string filled[] = {inserts[0], langres::fill(CMRVDebugWindow::textOf(wayOn), inserts)};
            resetAndClose(langres::fill(CMRVDebugWindow::textOf(debugger::text::kNoStatements), filled));
            // The block info may have gone while the box waited: there is then no status to set.
            if (blockInfo_)
                blockInfo_->SetDbgStatus(CBlkInfo::kNoStatements);
            return 0;
        }
        if (!areChainsFinite(*arrays_.operands)) {
            // Until it has closed, the window holds none of it: a range to monitor would walk the chains.
            arrays_.statements->flush();
            arrays_.operands->flush();
            arrays_.variables->flush();
            testInfo_.reset();
            resetAndClose(noTestInfoText(block, true));
            return 0;
        }
        fixLoadedInformation();
    }
    // Refused last: a block that cannot be tested once loaded is told so first.
    if (const std::optional<bool> halted = waitsInStation(block)) {
        const std::string name = objapi::toText(block);
        const std::string inserts[] = {name, *halted ? CMRVDebugWindow::textOf(kLoadedOnceItRuns) : std::string()};
        refuseLoad(langres::fill(CMRVDebugWindow::textOf(kWaitsInStation), inserts));
        return 0;
    }
    // A box of the connection may have waited while the block info went: the load is then refused.
    if (!blockInfo_)
        return 0;
    breakpoints_ = blockInfo_->GetDebugBreakPointList();
    breakpoints_->setCurrAList(addressList_);
    return 1;
}

// These refusals send the person to a download, which loads nothing at a halt. At one that no test holds any more, as
// that of a workbench killed at the halt, this window's breakpoint test cannot let the controller run on either: the
// box offers to do so at once, where the person would be left with Stop, then Run.
void CMrvFBDebugWindow::refuseLoad(const std::string& text)
{
    if (compif::haltHolderOf(online) != compif::HaltHolder::Gone) {
        resetAndClose(text, DebuggerHost::Icon::Warning);
        return;
    }
    isEnding_ = true;
    const HWND self = handle_;
    const std::string question = text + " " + CMRVDebugWindow::textOf(kRunOnFromEndedHalt);
    const DebuggerHost::Pressed pressed = frame_.testBox(testView_, question, DebuggerHost::Icon::Warning,
                                                         DebuggerHost::About::TestEnd, DebuggerHost::Buttons::OkCancel);
    if (pressed == DebuggerHost::Pressed::Ok)
        alist_run(online, 0);
    if (host::isAlive(self))
        resetAndClose(std::string());
}

// The station's block may wait there unloaded, put there while the controller was halted: the controller runs the one
// that it had, whose values would stand beside a text of another compile.
std::optional<bool> CMrvFBDebugWindow::waitsInStation(objapi::BlockName block) const
{
    std::vector<std::string> waiting;
    std::vector<std::string> reset;
    const int32_t status = compif::waitingBlocks(online, waiting, reset);
    if (status != compif::kOk && status != compif::kHalted)
        return std::nullopt;
    const std::string name = objapi::toText(block);
    if (std::ranges::none_of(waiting,
                             [&name](const std::string& each) { return host::equalsIgnoringCase(each, name); }))
        return std::nullopt;
    return status == compif::kHalted;
}

bool CMrvFBDebugWindow::openObjectSet()
{
    if (!objectSet_) {
        const objapi::CurrentSetGuard current;
        objectSet_ = AUTOpenObjectSet(objapi::set_mode::kRead);
    }
    return objectSet_ != 0;
}

// The set is current only while the project is read: the workbench goes on in its own, also while a box of the load
// waits.
CMrvFBDebugWindow::ProjectRead CMrvFBDebugWindow::readFromProject(objapi::BlockName block,
                                                                  const DBG_LOAD_REQUEST& request)
{
    const objapi::CurrentSetGuard reading(objectSet_);
    const HObject folder = objapi::objectOf(request.ProgramObject);
    ProjectRead read;
    if (!infoBlock_ && !loadTestInformation(block, folder)) {
        // A block that the project does not hold at all was never compiled: its test information is not unreadable.
        const bool isStored = folder && objapi::findBlock(folder, block);
        return {.refusal = debugger::text::kNoTestInfo, .isStored = isStored};
    }
    read.format = formatOfVersion(infoBlock_);
    if (!codeBlock_ && !loadCode(block, folder))
        return {.refusal = debugger::text::kNoCode};

    constexpr objapi::Attribute kCodeStamp =
        objapi::headerAttribute(objapi::BlockPart::Code, objapi::HeaderField::CodeStamp);
    host::TimeStamp infoStamp;
    if (AUTGetTimestampAttribute(infoBlock_, kCodeStamp, &infoStamp) < 0 ||
        AUTGetTimestampAttribute(codeBlock_, kCodeStamp, &read.codeStamp) < 0)
        return {.refusal = debugger::text::kNoStamp};
    // Stamps tell compiles apart, not code: a compile of the very same text stamps a block of its own.
    if (infoStamp != read.codeStamp)
        return {.refusal = debugger::text::kNotDownloaded,
                .isCompiledSinceDownload = isOlder(read.codeStamp, infoStamp)};
    if (isOlder(read.codeStamp, request.SourceStamp))
        return {.refusal = debugger::text::kSourceNewer};
    if (!addressList_ && !buildAddressList())
        return {.refusal = debugger::text::kNoAddressList};
    return read;
}

bool CMrvFBDebugWindow::loadTestInformation(objapi::BlockName block, HObject folder)
{
    infoBlock_ = folder ? objapi::findBlock(folder, block) : 0;
    auto bytes = infoBlock_ ? compif::readArea(infoBlock_, compif::area::kTestInfo) : std::nullopt;
    if (!bytes || bytes->empty() || !loadSymbolMap()) {
        infoBlock_ = 0;
        return false;
    }
    testInformation_ = std::move(*bytes);
    return true;
}

bool CMrvFBDebugWindow::loadSymbolMap()
{
    const std::string record = compif::readArea(infoBlock_, compif::area::kSourceInfo).value_or("");
    if (record.empty())
        return true;
    const auto info = blockstore::parseSourceInfo(record);
    if (!info)
        return false;
    if (info->symbolMap.empty())
        return true;
    std::istringstream stream(info->symbolMap);
    symbolMap_.load(stream);
    if (RGRefTable<RGMapItem*>::takeError())
        return false;
    for (uint16_t key = 1; key < symbolMap_.count(); ++key)
        symbolsByAddress_.add(std::make_unique<RGMapAbsDictItem>(RGMapRef(key, &symbolMap_)));
    return true;
}

// The value of a function whose name is a symbol is written under that symbol, which its interface keeps in quotes.
bool CMrvFBDebugWindow::isNamedFunctionValue(const TILocVar& variable) const
{
    if (!testInfo_ || variable.readObjClass() != OperandClass::OwnFcOutput || !testInfo_->readSSBList())
        return false;
    const BCSSB* interface = testInfo_->readSSBList()->lookup(testInfo_->readBlkNo(), testInfo_->readBlkKind());
    const BCSSBEntry* entry = interface ? interface->lookup(variable.readListRef()) : nullptr;
    return entry && std::string_view(static_cast<const char*>(entry->getName())).starts_with('"');
}

std::string CMrvFBDebugWindow::symbolOf(const TITestVar& variable) const
{
    std::optional<RGOpAbsInfo> address;
    if (const auto* area = dynamic_cast<const TIGlobArea*>(&variable))
        address = RGOpAbsInfo(area->readObjClass(), area->readDataType(testInfo_.get()),
                              area->readOffset(testInfo_.get()), 0);
    else if (const auto* dataBlock = dynamic_cast<const TIGlobDB*>(&variable))
        address = RGOpAbsInfo(OperandClass::DB, RG_DATA_TYPES::Void, dataBlock->readOffset(testInfo_.get()),
                              dataBlock->readDBNo());
    else if (const auto* local = dynamic_cast<const TILocVar*>(&variable); local && isNamedFunctionValue(*local))
        address = RGOpAbsInfo(OperandClass::FC, RG_DATA_TYPES::BlockFc, 0, testInfo_->readBlkNo());
    const RGMapAbsDictItem* found = address ? symbolsByAddress_.findMember(*address) : nullptr;
    const RGMapItem* item = found ? found->getMapRef().ptr() : nullptr;
    return item ? std::string(static_cast<const char*>(item->getSymName())) : std::string();
}

bool CMrvFBDebugWindow::loadCode(objapi::BlockName block, HObject folder)
{
    const objapi::ProgramObjects program = objapi::programObjectsOf(folder);
    const HObject found = program.station ? objapi::findBlock(program.station, block) : 0;
    auto code = found ? compif::readNetwork(found, compif::area::kCode) : std::nullopt;
    if (!code || code->empty())
        return false;
    codeBlock_ = found;
    code_ = std::move(*code);
    return true;
}

bool CMrvFBDebugWindow::buildAddressList()
{
    if ((!symtab_ && symtab_create(&symtab_, 0) != compif::kOk) ||
        block_open(codeBlock_, 0, compif::kOpenForReading) != compif::kOk)
        return false;
    const bool isListed = block_attach_symtab(codeBlock_, symtab_) == compif::kOk &&
                          alist_regenerate(code_.data(), 0, 0, static_cast<uint32_t>(code_.size()), codeBlock_,
                                           &addressList_) == compif::kOk;
    block_close(codeBlock_);
    return isListed;
}

void CMrvFBDebugWindow::fixLoadedInformation()
{
    TestStatements& statements = *arrays_.statements;
    if (TITestStmt* first = statements.find(0))
        first->writeTestStmt(0, 0);
    TestOperands& operands = *arrays_.operands;
    if (operands.count() == 0 || arrays_.variables->count() == 0)
        return;
    const auto headOf = [&](int index) {
        for (int current = index;;) {
            int found = -1;
            for (int i = 0; i < operands.count(); ++i) {
                if (operands.find(i)->readStrIndex() == current) {
                    found = i;
                    break;
                }
            }
            if (found < 0 || found == current)
                return current;
            current = found;
        }
    };
    for (int i = 0; i < operands.count(); ++i) {
        TITestOpd& operand = *operands.find(i);
        if (operand.readLine() != 0)
            continue;
        const int head = headOf(i);
        if (head == i) {
            if (i > 0)
                operand.writeGeoInfo(operands.find(i - 1)->readLine(), 0);
            continue;
        }
        // The head keeps its column: two accesses of one line (the written and the read component of
        // "s.n := s.n + 1") are told apart by it.
        const int line = operands.find(head)->readLine();
        for (int along = head; along >= 0 && along < operands.count(); along = operands.find(along)->readStrIndex()) {
            TITestOpd& reached = *operands.find(along);
            if (along != head)
                reached.writeGeoInfo(line, 0);
            if (reached.isA() != TI_CLASSES::ArrayOperand)
                continue;
            for (int index = reached.readArrIndex(); index >= 0 && index < operands.count();
                 index = operands.find(index)->readArrIndex())
                operands.find(index)->writeGeoInfo(line, 0);
        }
    }
}

int CMrvFBDebugWindow::describe(int index, TIResultElem& element) const
{
    const TITestOpd* operand = arrays_.operands->find(index);
    const TITestVar* variable = operand ? arrays_.variables->find(operand->readVarIndex()) : nullptr;
    if (!variable)
        return -1;
    element.line = operand->readLine();
    element.column = operand->readColumn();
    RG_DATA_TYPES type = variable->readDataType(testInfo_.get());
    if (type == RG_DATA_TYPES::Array)
        type = variable->readAccessType(testInfo_.get());
    element.dataType = static_cast<uint8_t>(type);
    element.offset = variable->readOffset(testInfo_.get());
    const bool isNamedBySymbol =
        showsSymbols_ && operand->getIdentKind() == RG_IDENT_KIND::ProjectSymbol &&
        (operand->isA() == TI_CLASSES::VariableOperand || operand->isA() == TI_CLASSES::StructOperand);
    std::string name = isNamedBySymbol ? symbolOf(*variable) : std::string();
    element.namePath.push_back({name.empty() ? variable->readSymbol(testInfo_.get()) : std::move(name)});
    if (operand->isA() == TI_CLASSES::ArrayOperand)
        recordIndices(*operand, element.namePath.back());
    const TOP_USES use = operand->readUse();
    if (operand->readStrIndex() != kNoTestIndex &&
        (use == TOP_USES::StructRoot || use == TOP_USES::Instance || operand->isA() == TI_CLASSES::ArrayOperand))
        return continuePath(operand->readStrIndex(), element);
    return index;
}

int CMrvFBDebugWindow::continuePath(int index, TIResultElem& element) const
{
    for (;;) {
        const TITestOpd* operand = arrays_.operands->find(index);
        if (!operand)
            return -1;
        std::string name;
        if (operand->readUse() == TOP_USES::Component) {
            const TICompInfo* info = operand->readCompInfo();
            if (!info || info->readCompNo() == 255)
                return -1;
            const RGStructuredDesc* structure =
                asStructured(RGTypeRef(info->readTypeDescr(), testInfo_ ? testInfo_->readTypeTab() : nullptr));
            const RGStructuredComp* component = structure ? structure->getStructuredComp(info->readCompNo()) : nullptr;
            if (!component)
                return -1;
            name = static_cast<const char*>(component->getName());
            element.offset += component->getOffset();
            RGTypeRef type = component->getTypeRef();
            while (dataTypeOf(type) == RG_DATA_TYPES::Array) {
                const auto* array = dynamic_cast<const RGArrayDesc*>(type.ptr());
                if (!array)
                    break;
                type = array->getElemTypeRef();
            }
            element.dataType = static_cast<uint8_t>(dataTypeOf(type));
        } else if (const TITestVar* variable = arrays_.variables->find(operand->readVarIndex())) {
            name = variable->readSymbol(testInfo_.get());
            element.dataType = static_cast<uint8_t>(variable->readAccessType(testInfo_.get()));
        }
        element.namePath.push_back({name});
        if (operand->isA() == TI_CLASSES::ArrayOperand)
            recordIndices(*operand, element.namePath.back());
        if (operand->readStrIndex() == kNoTestIndex)
            return index;
        index = operand->readStrIndex();
    }
}

void CMrvFBDebugWindow::recordIndices(const TITestOpd& array, NamePart& part) const
{
    part.indexCount = 0;
    for (int index = array.readArrIndex(); index != kNoTestIndex && part.indexCount < NamePart::kMaxIndices;) {
        const TITestOpd* operand = arrays_.operands->find(index);
        if (!operand)
            break;
        IndexSlot& slot = part.indices[part.indexCount++];
        if (operand->isA() == TI_CLASSES::ConstantOperand) {
            const auto* constant = dynamic_cast<const TICstOpd*>(operand);
            slot = {static_cast<uint32_t>(constant ? constant->readValue() : 0), 0, IndexSlot::Kind::Constant};
            slot.take(static_cast<int32_t>(slot.key));
        } else {
            slot = {operand->readAList(), 0, IndexSlot::Kind::Item};
            if (const TITestVar* variable = arrays_.variables->find(operand->readVarIndex());
                variable && operand->isA() == TI_CLASSES::VariableOperand)
                slot.expression = variable->readSymbol(testInfo_.get());
        }
        index = operand->readArrIndex();
    }
}
