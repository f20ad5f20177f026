// The test view's side of the debugger's messages, and the value marks beside the editor's lines.
#include "workbench/source/online/test_view.h"

#include "debugger/data/block_info.h"
#include "host/ascii.h"
#include "host/code_page.h"
#include "host/home.h"
#include "langres/langres.h"
#include "suite/compif/online.h"
#include "suite/compif/online_link.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"
#include "workbench/app/application.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/app/controller_folder.h"
#include "workbench/app/ended_halt.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/message_list.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/source_file.h"
#include "workbench/source/online/block_infos.h"
#include "workbench/source/online/test_process.h"
#include "workbench/source/online/test_session.h"

#include <algorithm>
#include <functional>

using workbench::Hint;
using workbench::otherSourceOf;
using workbench::TestSession;
using workbench::TestState;

std::optional<std::string> workbench::onlinePathOfTestedCpu(CPath& path)
{
    const workbench::ObjectSetBracket inPathSet(path);
    const HObject cpu = path.HasSelectedCpu() ? path.GetSelectedCpuObject() : path.GetCpuObject();
    return cpu ? compif::onlinePathOf(cpu) : std::nullopt;
}

namespace {

constexpr langres::TextId kCaptionText = 40049;
constexpr langres::TextId kDebuggerCaption = 40057;
constexpr langres::TextId kFromOtherSource = 40066;
constexpr langres::TextId kFromLostText = 48533;
constexpr langres::TextId kNoStatementAfterLine = 40067;
constexpr langres::TextId kRunningToLine = 40007;
constexpr langres::TextId kRunToWaitsInStop = 47501;
constexpr langres::TextId kNothingToRunTo = 44461;
constexpr langres::TextId kHeldElsewhere = 46144;
constexpr langres::TextId kHeldByAnotherWindow = 46912;
constexpr langres::TextId kHeldByAnotherWindowsTest = 46913;
constexpr langres::TextId kResetElsewhere = 46914;
constexpr langres::TextId kStartedAfterLoss = 43254;
constexpr langres::TextId kStartedAfterOff = 44356;
constexpr langres::TextId kHaltStoppedElsewhere = 46821;
constexpr langres::TextId kPassShowsLater = 47132;
constexpr langres::TextId kChosenCallNotRun = 47194;
constexpr langres::TextId kMonitorInStop = 47261;
constexpr langres::TextId kMonitorOfSourceInStop = 48176;
constexpr langres::TextId kStartedInThisHome = 48267;
constexpr langres::TextId kStartedBesideALeftController = 48736;
constexpr langres::TextId kStartedForThisCopy = 48458;
constexpr langres::TextId kMonitorOfCopyInStop = 48459;
constexpr langres::TextId kHaltInAnotherCall = 47262;
constexpr langres::TextId kChosenCallNeverRuns = 47352;
constexpr langres::TextId kCaretInNoBlock = 47426;
constexpr langres::TextId kCaretBelowTheStatements = 48002;
constexpr langres::TextId kCaretOnAStatementWithoutValues = 49030;
// The debugger's note for watched lines that lie outside the statements of the block.
constexpr langres::TextId kOutsideTheStatements = 40000;
constexpr langres::TextId kCaretInDataBlock = 47503;
constexpr langres::TextId kDataBlockAboveCode = 47504;
constexpr langres::TextId kCaretInDataType = 47981;
constexpr langres::TextId kDataTypeAboveCode = 48237;
constexpr langres::TextId kHaltedAtLine = 47481;
constexpr langres::TextId kHaltedAtLineOfCall = 47992;
constexpr langres::TextId kMonitoredCall = 48910;
constexpr size_t kMaxCaptionLength = 100;
constexpr std::u16string_view kSeparator = u" = ";

// The run-state texts of the status bar.
constexpr int32_t kTextStop = 33029;
constexpr int32_t kTextHold = 33023;
constexpr int32_t kTextRun = 33024;
constexpr int32_t kTextStartup = 33025;
constexpr int32_t kTextUnknownState = 33026;

struct RunState {
    int32_t textId;
    bool flag;
};

RunState runStateOf(WPARAM state)
{
    switch (state) {
    case 1: return {kTextStop, true};
    case 2: return {TestSession::kNoTestValue, false};
    case 3: return {kTextRun, true};
    case 4: return {kTextHold, true};
    case 5: return {kTextStartup, true};
    default: return {kTextUnknownState, true};
    }
}

/// A controller that is stopped, lost or running again.
bool isHaltedNoMore(WPARAM state)
{
    const auto known = static_cast<TisState>(state);
    return known == TisState::Stop || known == TisState::Run || known == TisState::LinkLost;
}

std::optional<objapi::BlockKind> onlineKindOf(TCSRV_BLOCK_TYPE kind)
{
    switch (kind) {
    case TCSRV_UNDEF: return objapi::BlockKind::None;
    case TCSRV_OB: return objapi::BlockKind::Ob;
    case TCSRV_FB: return objapi::BlockKind::Fb;
    case TCSRV_FC: return objapi::BlockKind::Fc;
    default: return std::nullopt;
    }
}

/// The time of the source's last change, for the debugger, which refuses a block compiled before it. A text that is the
/// one which the block's compile read has stood since that compile, whenever its file was written again.
host::TimeStamp sourceStampFor(CMrvQuelleDoc& document, objapi::BlockKind kind, int32_t number)
{
    const host::TimeStamp stamp = document.file().GetSourceStamp();
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    const HObject folder = objapi::objectOf(document.GetPath().GetProgramLinkIdentity());
    const HObject block = folder ? objapi::findBlock(folder, {kind, static_cast<uint16_t>(number)}) : 0;
    const HObject source = block ? objapi::objectOf(document.GetPath().GetIdentity()) : 0;
    const std::optional<host::TimeStamp> compiled =
        block ? objapi::stampAttribute(block, objapi::attribute::kCodeStamp) : std::nullopt;
    if (compiled && *compiled < stamp && source && workbench::isCompiledFromText(block, source, document.shownText()))
        return *compiled;
    return stamp;
}

/// Why the project's block is not the code of the window's text: its compile read a text of the source that no file and
/// not the window holds any more. Empty where it is.
std::string whyOfLostText(CMrvQuelleDoc& document, objapi::BlockKind kind, int32_t number)
{
    if (kind == objapi::BlockKind::None || !document.IsMrvSource())
        return {};
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    const HObject folder = objapi::objectOf(document.GetPath().GetProgramLinkIdentity());
    const HObject source = folder ? objapi::objectOf(document.GetPath().GetIdentity()) : 0;
    const HObject block = source ? objapi::findBlock(folder, {kind, static_cast<uint16_t>(number)}) : 0;
    if (!block)
        return {};
    const std::string name = objapi::nameOf(block);
    const std::vector<std::string> lost = workbench::blocksCompiledFromLostText(folder, source, document.shownText());
    return workbench::holdsName(lost, name) ? langres::format(kFromLostText, name, document.GetObjectName())
                                            : std::string();
}

bool isTestWithBreakpoints(TestState state)
{
    return state >= TestState::BreakpointsStarting && state <= TestState::BreakpointTest;
}

std::string captionFor(const CMrvQuelleDoc& document)
{
    std::string caption = langres::format(kCaptionText, document.GetObjectName());
    if (caption.size() > kMaxCaptionLength)
        caption.resize(kMaxCaptionLength);
    return caption;
}

/// What to say when a link to the path's CPU starts a new controller in place of one that this workbench reached, by a
/// test or by any other command; nothing when there is none to replace. A killed controller leaves its name behind; one
/// switched off takes it away, and only the link that had reached it knows that it went.
std::optional<langres::TextId> replacementNote(CPath& path)
{
    const std::optional<std::string> online = workbench::onlinePathOfTestedCpu(path);
    if (!online)
        return std::nullopt;
    const compif::ControllerPresence presence = compif::controllerPresence(*online);
    if (presence == compif::ControllerPresence::Lost)
        return kStartedAfterLoss;
    if (presence == compif::ControllerPresence::None && compif::controllerWasReached(*online))
        return kStartedAfterOff;
    return std::nullopt;
}

/// Whether a link to the path's CPU starts the first controller that this workbench reaches where none runs in its
/// home: not one in place of a lost or switched-off one, nor one beside a controller out of reach.
bool startsFirstController(CPath& path)
{
    const std::optional<std::string> online = workbench::onlinePathOfTestedCpu(path);
    return online && compif::controllerPresence(*online) == compif::ControllerPresence::None &&
           !compif::controllerWasReached(*online) && compif::controllerOutOfReach(*online) == 0;
}

/// The instance data block of a call as the status line names it: with its symbol where the program's symbol table
/// gives it one.
std::string instanceNamed(CPath& path, const std::string& instance)
{
    const workbench::ObjectSetBracket inPathSet(path);
    const HObject symbols = path.GetProgramLink24Object();
    const HObject symbol = symbols ? objapi::findSymbolByAddress(symbols, instance) : 0;
    const std::string name = symbol ? objapi::nameOf(symbol) : std::string();
    return name.empty() ? instance : instance + " (" + name + ")";
}

/// Beside an open copy of the project, a project of the same name in another folder whose CPU has the same name: the
/// project's name, its folder and that of the copy, as the words about its controller name them; none elsewhere.
struct BesideACopy {
    std::string project;
    std::string folder;
    std::string copyFolder;
};

std::optional<BesideACopy> besideACopy(CPath& path)
{
    const workbench::ObjectSetBracket inPathSet(path);
    const HObject cpu = path.HasSelectedCpu() ? path.GetSelectedCpuObject() : path.GetCpuObject();
    const std::filesystem::path copy = cpu ? workbench::folderOfNamesakeProject(cpu) : std::filesystem::path();
    if (copy.empty())
        return std::nullopt;
    const HObject project = AUTGetEnvObject(cpu);
    return BesideACopy{objapi::nameOf(project), host::fromUtf8(objapi::folderOf(project).string()),
                       host::fromUtf8(copy.string())};
}

/// Who answers for the controller of the path's CPU, without starting one. A lost one is started anew by a link.
compif::ControllerPresence presenceOf(CPath& path)
{
    const std::optional<std::string> online = workbench::onlinePathOfTestedCpu(path);
    return online ? compif::controllerPresence(*online) : compif::ControllerPresence::None;
}

/// What `ask` makes of the controller at that online path over a link of its own; only a controller that serves is
/// asked, so that asking starts none. Nothing otherwise.
std::string askControllerAt(const std::string& online, const std::function<std::string(uint32_t link)>& ask)
{
    uint32_t link = 0;
    if (compif::controllerPresence(online) != compif::ControllerPresence::Served ||
        tis_connect(online.c_str(), &link, nullptr) != compif::kOk)
        return {};
    std::string word = ask(link);
    tis_disconnect(&link);
    return word;
}

/// The same of the controller of the path's CPU, with that CPU.
std::string askServingController(CPath& path, const std::function<std::string(uint32_t link, HObject cpu)>& ask)
{
    const workbench::ObjectSetBracket inPathSet(path);
    const HObject cpu = path.HasSelectedCpu() ? path.GetSelectedCpuObject() : path.GetCpuObject();
    const std::optional<std::string> online = cpu ? compif::onlinePathOf(cpu) : std::nullopt;
    if (!online)
        return {};
    return askControllerAt(*online, [&](uint32_t link) { return ask(link, cpu); });
}

/// What the status bar of a window that does not hold the halt says of one that the test of another of this
/// workbench's windows holds, and what lets it go on; nothing when no other window's test holds it. The window whose
/// test halted may hear of the halt after this one, so a test of the halted block names it too. The tests that steps
/// of one halt went through, each opened for a step of the test that halted or of one opened so, step that halt each
/// in its own window: none names another of them, and the step goes on here when that test cannot show it. Monitor
/// shows values again only in a window that monitors: one in a breakpoint test, where Monitor is greyed, hears only
/// whose test holds the halt.
std::string haltOfAnotherWindowWord(const CMrvQuelleDoc& document, HObject cpu, const std::string& block)
{
    const HObject station = document.GetPath().GetStationObject();
    const CMrvQuelleDoc* halted = TestSession::documentHaltedOn(station);
    if (!halted && !block.empty())
        halted = TestSession::documentTesting(block, station);
    if (!halted || halted == &document || halted->testSession().stepsOneHaltWith(document))
        return {};
    if (isBreakpointTest(document.testSession().GetTestState()))
        return langres::format(kHeldByAnotherWindowsTest, halted->GetObjectName());
    return langres::format(kHeldByAnotherWindow, objapi::nameOf(cpu), halted->GetObjectName());
}

/// What the status bar says of a halt of the document's controller that its own test does not hold, and what lets it
/// go on; nothing when its test holds it, or the controller no longer halts. `ofAnotherWindow` tells whether the test
/// of another window here holds it.
std::string foreignHaltWord(CMrvQuelleDoc& document, bool& ofAnotherWindow)
{
    ofAnotherWindow = false;
    return askServingController(document.GetPath(), [&](uint32_t link, HObject cpu) -> std::string {
        std::string block;
        switch (compif::haltHolderOf(link, &block)) {
        case compif::HaltHolder::Gone: return workbench::describeEndedHalt(cpu);
        case compif::HaltHolder::OtherLink: return langres::format(kHeldElsewhere, objapi::nameOf(cpu));
        case compif::HaltHolder::ThisLink: ofAnotherWindow = true; return haltOfAnotherWindowWord(document, cpu, block);
        default: return {};
        }
    });
}

/// What the status bar says of a fault that stopped the path's controller, with its place and the next step; nothing
/// when the controller serves no more or stopped without one.
std::string faultWord(CPath& path)
{
    constexpr langres::TextId kStoppedOnFault = 46636;
    constexpr langres::TextId kStoppedOnFaultAtLine = 47764;
    return askServingController(path, [](uint32_t link, HObject cpu) -> std::string {
        std::vector<std::string> lines;
        // The state comes first; a fault's words follow it.
        if (compif::controllerCommand(link, "state", {}, lines) != compif::kOk || lines.size() < 2 || lines[1].empty())
            return {};
        const workbench::FaultWords words = workbench::wordsOfFault(cpu, lines[1]);
        return words.way.empty() ? langres::format(kStoppedOnFault, words.place)
                                 : langres::format(kStoppedOnFaultAtLine, words.place, words.way);
    });
}

/// The line begins a statement of its own: it holds code, and its first word does not end or continue a statement
/// begun above it (END_FOR, ELSE, UNTIL, the end of the block).
bool beginsAStatement(std::u16string_view text, int line)
{
    size_t at = 0;
    for (int row = 1; row < line; ++row) {
        const size_t end = text.find(u'\n', at);
        if (end == std::u16string_view::npos)
            return false;
        at = end + 1;
    }
    std::u16string_view rest = text.substr(at, text.find(u'\n', at) - at);
    rest.remove_prefix(std::min(rest.find_first_not_of(u" \t"), rest.size()));
    if (rest.empty() || rest.starts_with(u"//") || rest.starts_with(u"(*"))
        return false;
    const auto isWordCharacter = [](char16_t c) { return c == u'_' || host::isLetter(c) || host::isDigit(c); };
    const std::string word =
        host::toUpper(host::fromWide(std::u16string(rest.begin(), std::ranges::find_if_not(rest, isWordCharacter))));
    return !word.starts_with("END_") && word != "ELSE" && word != "ELSIF" && word != "UNTIL";
}

} // namespace

// The value records

CMRVScopeResultsValue::CMRVScopeResultsValue(const DBG_VALUE_ENTRY& entry, IRaVizDebugView* debugView,
                                             const DebugStyles& styles, bool first, ValueRect& area,
                                             const ValueCanvas* canvas)
    : line_(entry.line), column_(entry.column), first_(first), debugView_(debugView)
{
    Update(entry, styles, area, canvas, false);
}

CMRVScopeResultsValue::~CMRVScopeResultsValue()
{
    if (debugView_ && mark_)
        debugView_->RemoveValueMark(mark_);
}

std::string CMRVScopeResultsValue::textFor(const std::string& name, const std::string& value) const
{
    return (first_ ? "" : ", ") + name + " = " + value;
}

void CMRVScopeResultsValue::Update(const DBG_VALUE_ENTRY& entry, const DebugStyles& styles, ValueRect& area,
                                   const ValueCanvas* canvas, bool keepLeft)
{
    backgroundDone_ = false;
    ValueMarkItem item;
    item.separatorStyle = styles.separator;
    item.nameStyle = styles.name;
    if (entry.isValid != current_)
        item.changes |= ValueMarkItem::kValueText;
    current_ = entry.isValid;
    item.valueStyle = current_ ? styles.currentValue : styles.staleValue;
    item.changes |= ValueMarkItem::kValueStyle;
    column_ = entry.column;

    // A value that is not current keeps the last text it had, but not under another element's name: an element named
    // anew without a value shows the blanks of its value.
    if (current_ || displayText_.empty() || entry.name != name_) {
        if (entry.name != name_ || displayText_.empty())
            item.changes |= ValueMarkItem::kNameText;
        if (entry.value != value_ || displayText_.empty())
            item.changes |= ValueMarkItem::kValueText;
        name_ = entry.name;
        value_ = entry.value;
        displayText_ = textFor(name_, value_);
    }
    send(std::move(item));
    Layout(area, canvas, keepLeft);
}

void CMRVScopeResultsValue::Layout(ValueRect& area, const ValueCanvas* canvas, bool keepLeft)
{
    rect_ = area;
    if (keepLeft)
        rect_.right = rect_.left;
    else
        rect_.left = rect_.right;
    if (canvas) {
        const ValueCanvas::Extent extent = canvas->measure(displayText_);
        rect_.right = rect_.left + extent.width;
        rect_.bottom = rect_.top + extent.height;
    }
    area = rect_;
}

void CMRVScopeResultsValue::Paint(ValueCanvas& canvas)
{
    if (!backgroundDone_) {
        canvas.fillBackground(rect_);
        backgroundDone_ = true;
    }
    canvas.drawText(rect_, displayText_, current_);
}

void CMRVScopeResultsValue::send(ValueMarkItem item)
{
    if (!debugView_)
        return;
    item.position = {line_, column_};
    item.name = host::toWide(name_);
    item.separator = kSeparator;
    item.value = host::toWide(value_);
    if (!mark_) {
        mark_ = debugView_->AddValueMark(item);
        return;
    }
    // A failed change leaves the mark as it was; the rest of the block is still shown.
    debugView_->ChangeValueMark(mark_, item);
}

void CMRVScopeResultsValue::ReapplyStyles(const DebugStyles& styles)
{
    if (!debugView_ || !mark_)
        return;
    ValueMarkItem item;
    item.changes = ValueMarkItem::kNameStyle | ValueMarkItem::kSeparatorStyle | ValueMarkItem::kValueStyle;
    item.position = {line_, column_};
    item.nameStyle = styles.name;
    item.separatorStyle = styles.separator;
    item.valueStyle = current_ ? styles.currentValue : styles.staleValue;
    debugView_->ChangeValueMark(mark_, item);
}

void CMRVScopeResultsValue::MarkNotCurrent(const DebugStyles& styles)
{
    current_ = false;
    ReapplyStyles(styles);
}

void CMRVScopeResultsValue::SetFirst(bool first)
{
    first_ = first;
    if (!displayText_.empty())
        displayText_ = textFor(name_, value_);
}

CMRVScopeResults::CMRVScopeResults(const DBG_VALUE_ENTRY& entry, IRaVizDebugView* debugView, const DebugStyles& styles,
                                   const workbench::TestSession& session, ValueRect client, const ValueCanvas* canvas)
    : line_(entry.line), rect_(client)
{
    session.GetLineExtent(line_, line_, rect_.top, rect_.bottom);
    rect_.right = rect_.left;
    ValueRect area = rect_;
    values_.push_back(std::make_unique<CMRVScopeResultsValue>(entry, debugView, styles, true, area, canvas));
}

CMRVScopeResults::Added CMRVScopeResults::AddValue(const DBG_VALUE_ENTRY& entry, IRaVizDebugView* debugView,
                                                   const DebugStyles& styles, const ValueCanvas* canvas)
{
    ValueRect area = values_.empty() ? rect_ : values_.back()->rect();
    size_t index = values_.size();
    for (size_t i = 0; i < values_.size(); ++i) {
        CMRVScopeResultsValue& value = *values_[i];
        if (value.column() == entry.column) {
            area = value.rect();
            value.Update(entry, styles, area, canvas, true);
            for (size_t next = i + 1; next < values_.size(); ++next)
                values_[next]->Layout(area, canvas, false);
            return {value.isCurrent(), area};
        }
        if (value.column() > entry.column) {
            index = i;
            if (i > 0)
                area = values_[i - 1]->rect();
            break;
        }
    }
    if (index == 0 && !values_.empty()) {
        values_.front()->SetFirst(false);
        area.left = area.right = 0;
    }
    const auto added =
        values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(index),
                       std::make_unique<CMRVScopeResultsValue>(entry, debugView, styles, index == 0, area, canvas));
    for (auto behind = added + 1; behind != values_.end(); ++behind)
        (*behind)->Layout(area, canvas, false);
    return {(*added)->isCurrent(), area};
}

void CMRVScopeResults::Relayout(const workbench::TestSession& session, const ValueCanvas* canvas)
{
    session.GetLineExtent(line_, line_, rect_.top, rect_.bottom);
    rect_.left = rect_.right = 0;
    ValueRect area = rect_;
    for (const auto& value : values_)
        value->Layout(area, canvas, false);
}

void CMRVScopeResults::Paint(ValueCanvas& canvas)
{
    for (auto value = values_.rbegin(); value != values_.rend(); ++value)
        (*value)->Paint(canvas);
}

void CMRVScopeResults::ReapplyStyles(const DebugStyles& styles)
{
    for (const auto& value : values_)
        value->ReapplyStyles(styles);
}

void CMRVScopeResults::MarkNotCurrent(const DebugStyles& styles)
{
    for (const auto& value : values_)
        value->MarkNotCurrent(styles);
}

void CMRVScopeResults::detach()
{
    for (const auto& value : values_)
        value->detach();
}

// The view

void CMrvTestView::detachEditor()
{
    debugView_ = nullptr;
    for (const auto& line : results_)
        line->detach();
}

CMrvTestView::CMrvTestView(CMrvQuelleDoc& document, TestSession& session, IRaVizDebugView* debugView)
    : document_(document), session_(session), debugView_(debugView), caption_(captionFor(document)),
      endpoint_([this](const host::Message& message) { return handle(message); })
{
}

CMrvTestView::~CMrvTestView()
{
    if (!destroyed_)
        OnDestroy();
}

workbench::DocumentFrame* CMrvTestView::frame() const
{
    return document_.GetSourceView() ? document_.GetSourceView()->frame() : nullptr;
}

void CMrvTestView::closeView()
{
    // This view is gone when it returns.
    session_.dropTestView();
}

LRESULT CMrvTestView::send(HWND window, uint32_t number, WPARAM wParam, LPARAM lParam)
{
    return host::sendMessage(window, {.number = number, .wParam = wParam, .lParam = lParam});
}

HWND CMrvTestView::activeWindow() const
{
    const CBlkInfo* active = session_.positionBlock();
    return active ? active->blockWindow : 0;
}

bool CMrvTestView::hasLiveActiveWindow() const
{
    return host::isAlive(activeWindow());
}

DebugStyles CMrvTestView::styles() const
{
    const workbench::SourceEditor* editor = document_.GetSourceView();
    return editor ? editor->debugStyles() : DebugStyles{};
}

bool CMrvTestView::EnsureBlockLoaded(const int32_t* position, int code, CBlkInfo* block)
{
    // Reading the block's test information and reaching its controller take a moment, whichever road asks for it.
    const workbench::WaitCursor wait;
    if (!session_.AddToTestDocList())
        return false;
    if (!block) {
        int32_t line = position ? *position : -1;
        if (line == -1) {
            int32_t column = 0;
            document_.GetCaretPos(line, column);
        }
        block = session_.FindBlockInfoAtLine(line, code);
    }
    if (!block)
        return false;
    // Without a code block at the line, as in a source of data blocks and types alone, the debugger has no block to
    // load: the status line says what the line holds instead.
    if (block->kind == TCSRV_UNDEF) {
        if (std::string why = whyNoValuesAt(block->startLine); !why.empty()) {
            workbench::user().setStatusText(why);
            return false;
        }
    }
    if (host::isAlive(block->blockWindow)) {
        RequestBlockWindow(block);
    } else {
        // The debugger's link starts a new controller in place of one that was lost or switched off; the user must know
        // that the controller under test is a new one, also when its block then fails to load.
        const std::optional<langres::TextId> replaced = replacementNote(document_.GetPath());
        // Each home has a controller of its own: one that this test starts is not that of another home, which may run
        // the machine for a workbench beside this one.
        const bool startsFirst = startsFirstController(document_.GetPath());
        const std::optional<objapi::BlockKind> kind = onlineKindOf(block->kind);
        if (const std::string other = kind ? otherSourceOf(document_, *kind, block->number) : std::string();
            !other.empty()) {
            workbench::user().alert(
                langres::text(kDebuggerCaption),
                langres::format(kFromOtherSource, block->blockName, other, document_.GetObjectName()),
                workbench::Severity::Warning, false);
            return false;
        }
        // Its values would stand beside lines that are not its code.
        if (const std::string lost = kind ? whyOfLostText(document_, *kind, block->number) : std::string();
            !lost.empty()) {
            workbench::user().alert(langres::text(kDebuggerCaption), lost, workbench::Severity::Warning, false);
            return false;
        }
        workbench::TestHost* host = TestSession::host();
        const HWND debugger = kind && host ? host->loadDebugger() : 0;
        if (!debugger)
            return false;
        send(debugger, WM_DBG_ATTACH, handle(), reinterpret_cast<LPARAM>(block));
        CPath& path = document_.GetPath();
        const DBG_LOAD_REQUEST request{path.GetProgramLinkIdentity(), path.GetSelectedCpuIdentity(),
                                       sourceStampFor(document_, *kind, block->number)};
        const bool isLoaded = LoadBlockIntoDebugger(request, *kind, block);
        // The first controller of this home, started for a block that the load then refused, would run on for
        // nothing, in STOP: it is switched off again once the block's window has let go of it, and a later start
        // counts as the first again.
        const bool isTakenBack = !isLoaded && startsFirst && presenceOf(path) == compif::ControllerPresence::Served;
        if (isTakenBack) {
            send(block->blockWindow, WM_DBG_CLOSE);
            block->blockWindow = 0;
            if (const std::optional<std::string> online = workbench::onlinePathOfTestedCpu(path))
                compif::switchOffUnusedController(*online);
        }
        if (replaced && presenceOf(path) == compif::ControllerPresence::Served)
            workbench::user().tell(langres::text(kDebuggerCaption), langres::text(*replaced));
        // Beside a copy of the project, whose windows look alike, the folder tells the two controllers apart.
        if (startsFirst && !isTakenBack && presenceOf(path) == compif::ControllerPresence::Served) {
            const std::optional<BesideACopy> copy = besideACopy(path);
            const std::optional<std::string> online = workbench::onlinePathOfTestedCpu(path);
            const std::string leftBehind =
                copy || !online ? std::string() : workbench::folderOfControllerLeftBehind(*online);
            if (copy)
                tell(startedWord_, langres::format(kStartedForThisCopy, document_.GetObjectName(), copy->project,
                                                   copy->folder, copy->copyFolder));
            else if (!leftBehind.empty())
                tell(startedWord_,
                     langres::format(kStartedBesideALeftController, leftBehind, document_.GetObjectName()));
            else
                tell(startedWord_, langres::format(kStartedInThisHome, host::fromUtf8(host::homeFolder().string()),
                                                   document_.GetObjectName()));
        }
        if (!isLoaded) {
            send(block->blockWindow, WM_DBG_CLOSE);
            block->blockWindow = 0;
            return false;
        }
    }
    session_.setPositionBlock(block);
    document_.SetReadOnly(true);
    SendTestOption(session_.testOption(), 0);
    return true;
}

LRESULT CMrvTestView::RequestBlockWindow(CBlkInfo* block)
{
    if (workbench::TestHost* host = TestSession::host())
        send(host->loadDebugger(), WM_DBG_ATTACH, handle(), reinterpret_cast<LPARAM>(block));
    return 1;
}

// The controller's state, which the debugger reports as it connects, is the test's only once the block has loaded: a
// block refused meanwhile, while its box is up and after, leaves the run-state pane as it was.
LRESULT CMrvTestView::LoadBlockIntoDebugger(const DBG_LOAD_REQUEST& request, objapi::BlockKind kind, CBlkInfo* block)
{
    if (!host::isAlive(block->blockWindow))
        return 0;
    const LoadRequestSlot slot(request);
    loadingBlock_ = true;
    const LRESULT loaded = send(block->blockWindow, WM_DBG_LOADBLOCK, static_cast<WPARAM>(kind), block->number);
    loadingBlock_ = false;
    if (const std::optional<CpuState> held = std::exchange(heldCpuState_, std::nullopt); held && loaded)
        showCpuState(held->state, held->ofCpu);
    return loaded;
}

class CMrvTestView::SettingBreakpoints {
public:
    explicit SettingBreakpoints(CMrvTestView& view) : view_(view)
    {
        if (view_.settingDepth_++ == 0) {
            view_.refusedLines_.clear();
            haltedIn_ = view_.halted_ ? view_.session_.positionBlock() : nullptr;
        }
    }
    SettingBreakpoints(const SettingBreakpoints&) = delete;
    SettingBreakpoints& operator=(const SettingBreakpoints&) = delete;
    ~SettingBreakpoints()
    {
        // Loading a block to set its breakpoints makes it the active one, but the controller still stands in the
        // block of the halt: its lines are those that the values and Run to Cursor go by.
        if (--view_.settingDepth_ == 0 && haltedIn_ && view_.halted_ && view_.session_.owns(haltedIn_) &&
            host::isAlive(haltedIn_->blockWindow))
            view_.session_.setPositionBlock(haltedIn_);
    }

private:
    CMrvTestView& view_;
    CBlkInfo* haltedIn_ = nullptr;
};

bool CMrvTestView::StartTestMode(Mode mode)
{
    bool result = true;
    const SettingBreakpoints setting(*this);
    if (mode == Mode::BreakpointTest) {
        for (int32_t i = 0; result && i < session_.GetBreakPointCount(); ++i) {
            CMrvBrkPointInfo* breakpoint = session_.GetBreakPoint(i, false);
            if (!breakpoint || breakpoint->GetType() != 'c' || breakpoint->IsInActive())
                continue;
            CBlkInfo* block = breakpoint->GetBlockInfo();
            if (!block) {
                result = false;
            } else {
                block->callPath = breakpoint->environment.effectivePath();
                block->condition = breakpoint->environment.effectiveCondition();
                result = host::isAlive(block->blockWindow) ? block->GetDbgStatus() == 0
                                                           : EnsureBlockLoaded(nullptr, 0, block);
            }
            if (!result) {
                breakpoint->SetActive(TI_BRK_STATUS::Inactive);
                continue;
            }
            session_.SetTestState(TestState::BreakpointsStarting);
            const bool covered = std::ranges::any_of(*block->GetBreakPointList(), [&](CMrvBrkPointInfo* other) {
                return other != breakpoint && other->GetDebugBrkInfo() && other->covers(breakpoint->GetLine());
            });
            if (covered) {
                breakpoint->SetActive(TI_BRK_STATUS::Deleted);
                session_.DeleteBreakPoint(breakpoint);
            } else if (!(result = SetBreakpoint(breakpoint))) {
                breakpoint->SetActive(TI_BRK_STATUS::Inactive);
            }
        }
    } else if (mode == Mode::StatusAtCaret) {
        int32_t line = 0;
        int32_t column = 0;
        document_.GetCaretPos(line, column);
        const CBlkInfo* block = session_.FindBlockInfoAtLine(line, TestSession::kSearchForward);
        if (!block || block->kind == TCSRV_UNDEF)
            result = EnsureBlockLoaded(nullptr, 0, nullptr);
    }
    if (!result)
        return false;
    if (!hasLiveActiveWindow()) {
        result = EnsureBlockLoaded(nullptr, 0, nullptr);
        if (!result || !hasLiveActiveWindow())
            return false;
    }
    session_.SetTestState(TestState::Monitoring);
    send(activeWindow(), WM_DBG_SETMODE, static_cast<WPARAM>(mode));
    session_.SetTestState(static_cast<TestState>(mode));
    statusOn_ = true;
    send(activeWindow(), WM_DBG_MONITORFLAG, 1);
    send(activeWindow(), WM_DBG_MONITOR, 1, static_cast<LPARAM>(parentWindow_));
    return true;
}

void CMrvTestView::StopTestMode()
{
    if (!hasLiveActiveWindow())
        return;
    send(activeWindow(), WM_DBG_RESET);
    if (session_.GetTestState() == TestState::Monitoring) {
        statusOn_ = false;
        send(activeWindow(), WM_DBG_MONITORFLAG, 0);
        send(activeWindow(), WM_DBG_MONITOR, 0, static_cast<LPARAM>(parentWindow_));
        activeBlock_ = nullptr;
    }
}

bool CMrvTestView::ToggleMonitoring()
{
    if (!hasLiveActiveWindow() && !EnsureBlockLoaded(nullptr, 0, nullptr))
        return false;
    if (!hasLiveActiveWindow())
        return false;
    session_.SetTestState(TestState::Monitoring);
    return true;
}

void CMrvTestView::StatusAtPosition(int32_t firstLine, int32_t lastLine, int code)
{
    int32_t line = firstLine;
    CBlkInfo* block = session_.FindBlockInfoAtLine(line, code);
    const CBlkInfo* active = session_.positionBlock();
    const bool isActive = active && block && active->blockWindow && active->blockWindow == block->blockWindow;
    if (block && !isActive && block->kind != TCSRV_UNDEF) {
        const auto mode = static_cast<Mode>(session_.GetTestState());
        if (!EnsureBlockLoaded(&firstLine, code, block) || !StartTestMode(mode)) {
            session_.endTest(workbench::TestEnd::FailedStart);
            return;
        }
    }
    // Below a block's end, or in a data block or type, the range holds no statement: the pane stays empty, and the word
    // says why. Above a code block the search takes that block, whose values then stand beside its lines; below one
    // the range starts after its statements, and nothing is watched.
    takeBack(noBlockWord_);
    const bool watchesNextBlock = block && block->kind != TCSRV_UNDEF && line != firstLine;
    if (!watchesNextBlock) {
        if (std::string why = whyNoValuesAt(firstLine); !why.empty())
            tell(noBlockWord_, std::move(why));
    } else if (const auto dataBlock = session_.blockWithoutStatementsAt(firstLine)) {
        tell(noBlockWord_, langres::format(dataBlock->isType ? kDataTypeAboveCode : kDataBlockAboveCode,
                                           dataBlock->name, block->blockName));
    }
    RangeRequest request = RangeRequest::Report;
    if (statusOn_) {
        ClearResults();
        request = RangeRequest::Move;
    }
    if (block && host::isAlive(block->blockWindow)) {
        if (block != activeBlock_) {
            takeBack(chosenCallWord_);
            takeBack(instanceWord_);
            tellWhyNotCalled(block->blockName);
        }
        activeBlock_ = block;
        send(block->blockWindow, WM_DBG_SETRANGE, static_cast<WPARAM>(request), packLines(firstLine, lastLine));
    }
}

void CMrvTestView::ToggleStatus()
{
    if (session_.GetTestState() != TestState::Monitoring)
        return;
    statusOn_ = !statusOn_;
    send(activeWindow(), WM_DBG_MONITORFLAG, statusOn_);
    send(activeWindow(), WM_DBG_MONITOR, statusOn_, static_cast<LPARAM>(parentWindow_));
}

bool CMrvTestView::SetBreakpoint(CMrvBrkPointInfo* breakpoint)
{
    const SettingBreakpoints setting(*this);
    const TestState before = session_.GetTestState();
    CBlkInfo* block = breakpoint->GetLine() > 0 ? breakpoint->GetBlockInfo() : nullptr;
    if (!block || !EnsureBlockLoaded(nullptr, 0, block))
        return false;
    if (!StartTestMode(Mode::StatusAtCaret)) {
        session_.endTest(workbench::TestEnd::FailedStart);
        return false;
    }
    bool result =
        send(block->blockWindow, WM_DBG_SETBP, reinterpret_cast<WPARAM>(breakpoint), breakpoint->GetLine()) == 0;
    if (result && workbench::isBreakpointTest(before)) {
        result = send(block->blockWindow, WM_DBG_ACTIVATEBP, static_cast<WPARAM>(DebugMode::Released),
                      reinterpret_cast<LPARAM>(breakpoint)) != 0;
        released_ = false;
    }
    if (result)
        session_.SetTestState(before);
    if (result && isRefused(*breakpoint))
        refuse(*breakpoint);
    else if (breakpoint->IsDeleted())
        session_.DeleteBreakPoint(breakpoint);
    return result;
}

std::string CMrvTestView::whyNoValuesAt(int32_t line) const
{
    if (session_.isInNoBlock(line))
        return langres::format(kCaretInNoBlock, line);
    if (const auto block = session_.blockWithoutStatementsAt(line))
        return langres::format(block->isType ? kCaretInDataType : kCaretInDataBlock, block->name);
    return {};
}

bool CMrvTestView::isRefused(const CMrvBrkPointInfo& breakpoint)
{
    // The debugger places none where no statement of the block follows the line, as after a block's last statement.
    return !breakpoint.IsDeleted() && !breakpoint.IsInActive() && !breakpoint.GetDebugBrkInfo();
}

void CMrvTestView::refuse(CMrvBrkPointInfo& breakpoint)
{
    constexpr langres::TextId kNoStatementAfterLines = 43873;
    const int32_t line = breakpoint.GetLine();
    if (const auto at = std::ranges::lower_bound(refusedLines_, line); at == refusedLines_.end() || *at != line)
        refusedLines_.insert(at, line);
    std::vector<std::string> lines;
    for (const int32_t refused : refusedLines_)
        lines.push_back(std::to_string(refused));
    tell(refusalWord_, lines.size() == 1 ? langres::format(kNoStatementAfterLine, line)
                                         : langres::format(kNoStatementAfterLines, workbench::listOfNames(lines)));
    session_.DeleteBreakPoint(&breakpoint);
}

void CMrvTestView::placeKeptBreakpoints()
{
    const SettingBreakpoints setting(*this);
    for (int32_t i = 0; i < session_.GetBreakPointCount(); ++i) {
        CMrvBrkPointInfo* breakpoint = session_.GetBreakPoint(i, false);
        if (!breakpoint || breakpoint->GetType() != 'c' || breakpoint->IsInActive() || breakpoint->IsDeleted())
            continue;
        const CBlkInfo* block = breakpoint->GetBlockInfo();
        if (block && host::isAlive(block->blockWindow))
            send(block->blockWindow, WM_DBG_SETBP, reinterpret_cast<WPARAM>(breakpoint), breakpoint->GetLine());
    }
}

void CMrvTestView::takeBackDownloadWordOfHalt()
{
    const std::string word = std::exchange(theApp.state.haltedDownloadWord, {});
    if (word.empty())
        return;
    for (CMrvQuelleDoc* document : theSourceDocuments)
        document->GetErrorList().takeBackStatusText(word);
    workbench::user().clearStatusText(word);
    // The controller runs on with the blocks it had: what the download put into the station still waits there, and the
    // output's line of the halt no longer holds.
    theApp.TellBlocksWaitingInStation(word);
}

void CMrvTestView::tell(std::string& word, std::string text)
{
    word = std::move(text);
    // The bar shows this word in place of the one that names the instance, which the next values then tell anew.
    if (&word != &instanceWord_)
        instanceWord_.clear();
    workbench::user().setStatusText(word);
}

void CMrvTestView::tellWhyNotCalled(const std::string& block)
{
    takeBack(notCalledWord_);
    const workbench::ObjectSetBracket inPathSet(document_.GetPath());
    CPath& path = document_.GetPath();
    const HObject cpu = path.HasSelectedCpu() ? path.GetSelectedCpuObject() : path.GetCpuObject();
    if (std::string word = workbench::whyNotCalled(cpu, block); !word.empty())
        tell(notCalledWord_, std::move(word));
}

void CMrvTestView::tellWhetherTheChosenCallRan(const DBG_VALUE_BLOCK& values)
{
    const auto hasValue = [](const DBG_VALUE_ENTRY& entry) {
        return !entry.isMessage && entry.line != 0 && entry.value.find_first_not_of(' ') != std::string::npos;
    };
    // Without a chosen call, or in STOP, lines without values have other reasons, which are told where they arise.
    const bool isCallChosen =
        activeBlock_ && (activeBlock_->callPath.length > 0 || activeBlock_->condition != TriggerCondition{});
    const bool isRunning = session_.GetTestValue() == kTextRun;
    if (!isCallChosen || !isRunning || session_.GetTestState() != TestState::Monitoring ||
        std::ranges::any_of(values.entries, hasValue)) {
        takeBack(chosenCallWord_);
        return;
    }
    if (!chosenCallWord_.empty())
        return;
    // A path from an organisation block that the controller never runs never runs these lines: waiting is no way on.
    std::vector<std::string> path;
    const CallPath& chosen = activeBlock_->callPath;
    for (int32_t at = 0; at < std::min(chosen.length, CallPath::kMaxLength); ++at) {
        const objapi::BlockKind kind = objapi::blockKindOf(static_cast<objapi::ObjectType>(chosen.types[at]));
        path.push_back(objapi::toText({kind, static_cast<uint16_t>(chosen.numbers[at])}));
    }
    if (const std::string never = workbench::firstNeverRunBlock(path); !never.empty())
        tell(chosenCallWord_, langres::format(kChosenCallNeverRuns, activeBlock_->blockName, never));
    else
        tell(chosenCallWord_, langres::format(kChosenCallNotRun, activeBlock_->blockName));
}

void CMrvTestView::tellWhoseValues(const DBG_VALUE_BLOCK& values)
{
    // A function block called with several instances shows the values of one call: the word names its instance. It
    // gives way to every other word of the test, which says why values are missing or what to do, and comes again
    // with the next result once they have gone.
    const auto stands = [](const std::string* word) { return !word->empty(); };
    if (values.instance == 0 || !activeBlock_ || session_.GetTestState() != TestState::Monitoring ||
        !faultWord_.empty() || std::ranges::any_of(otherTestWords(), stands))
        return;
    const std::string instance = objapi::toText({objapi::BlockKind::Db, values.instance});
    std::string word =
        langres::format(kMonitoredCall, activeBlock_->blockName, instanceNamed(document_.GetPath(), instance));
    if (word != instanceWord_)
        tell(instanceWord_, std::move(word));
}

void CMrvTestView::tellWhetherBelowTheStatements(const DBG_VALUE_BLOCK& values)
{
    // The lines watched run from the caret down; below the block's last statement, as on its END_FOR or its end, they
    // hold none. The word goes with the next position of the caret. A range that the test set up before any caret
    // position has no line, and is no caret's.
    const std::string outside = langres::text(kOutsideTheStatements);
    const auto note = std::ranges::find_if(values.entries, [&](const DBG_VALUE_ENTRY& entry) {
        return entry.isMessage && entry.line > 0 && entry.name == outside;
    });
    if (note != values.entries.end() && activeBlock_ && noBlockWord_.empty() &&
        session_.GetTestState() == TestState::Monitoring)
        tell(noBlockWord_,
             langres::format(beginsAStatement(document_.shownText(), note->line) ? kCaretOnAStatementWithoutValues
                                                                                 : kCaretBelowTheStatements,
                             note->line, activeBlock_->blockName));
}

void CMrvTestView::tellWhetherMonitorBeganInStop()
{
    // A STOP told while the block loaded, as while a box about a new controller was up, came before the test began,
    // and the controller says nothing more until it runs.
    if (session_.GetTestValue() == kTextStop)
        tellWhetherMonitorWaitsForRun(static_cast<WPARAM>(TisState::Stop));
}

void CMrvTestView::tellWhetherMonitorWaitsForRun(WPARAM state)
{
    if (static_cast<TisState>(state) != TisState::Stop) {
        const bool wasTold = !stoppedWord_.empty() || !startedWord_.empty();
        takeBack(stoppedWord_);
        takeBack(startedWord_);
        // The word of the caret's line, which the words of the STOP stood over, holds again.
        if (wasTold && !noBlockWord_.empty() && workbench::testProcess().activeDocument == &document_)
            workbench::user().setStatusText(noBlockWord_);
        return;
    }
    // A fault, a reset or a stop that ended a halt is told in words of its own, which name the way on too; so is the
    // window's own Reset Memory, which left the controller in STOP.
    const std::optional<std::string> online = workbench::onlinePathOfTestedCpu(document_.GetPath());
    const auto resetHere = online ? theApp.state.livesResetHere.find(*online) : theApp.state.livesResetHere.end();
    const bool isOwnReset =
        resetHere != theApp.state.livesResetHere.end() && controllerLife_ && resetHere->second == *controllerLife_;
    const bool isToldOtherwise =
        !faultWord_.empty() || !resetWord_.empty() || !stopWord_.empty() || !startedWord_.empty() || isOwnReset;
    if (session_.GetTestState() != TestState::Monitoring || isToldOtherwise || !stoppedWord_.empty())
        return;
    // The words stand on the bar of whichever window is in front: there they name the source that monitors.
    const bool isInFront = workbench::testProcess().activeDocument == &document_;
    if (const std::optional<BesideACopy> copy = besideACopy(document_.GetPath())) {
        tell(stoppedWord_, langres::format(kMonitorOfCopyInStop, document_.GetObjectName(), copy->project, copy->folder,
                                           copy->copyFolder));
        return;
    }
    tell(stoppedWord_, isInFront ? langres::text(kMonitorInStop)
                                 : langres::format(kMonitorOfSourceInStop, document_.GetObjectName()));
}

namespace {

// A breakpoint that keeps to a call path or a condition halts only in the calls that it chose.
bool isChosenCall(const CMrvTIBrkPoint* breakpoint)
{
    const CMrvBrkPointInfo* owner = breakpoint ? breakpoint->getBrkInfo() : nullptr;
    return owner && !breakpoint->isTemporary() &&
           (owner->environment.effectivePath().length > 0 ||
            owner->environment.effectiveCondition() != TriggerCondition{});
}

} // namespace

void CMrvTestView::tellCallOfHalt(const CMrvTIBrkPoint* breakpoint)
{
    takeBack(callWord_);
    std::string block;
    std::string instance;
    const auto askHolder = [&](uint32_t link) -> std::string {
        compif::haltHolderOf(link, &block, nullptr, &instance);
        return {};
    };
    // A project whose folder has gone during the test names no CPU any more; the controller that the test reaches
    // still answers at the online path that the CPU had.
    if (const std::optional<std::string> online = workbench::onlinePathOfTestedCpu(document_.GetPath()))
        testedOnline_ = *online;
    if (!testedOnline_.empty())
        askControllerAt(testedOnline_, askHolder);
    // Run to Cursor and the steps halt in the first call that reaches the line: that of another instance of the same
    // function block shows another instance's values in the same lines.
    if (!instance.empty() && !haltedInstance_.empty() && host::equalsIgnoringCase(block, haltedBlock_) &&
        !host::equalsIgnoringCase(instance, haltedInstance_) && !isChosenCall(breakpoint))
        tell(callWord_, langres::format(kHaltInAnotherCall, block, instance, haltedInstance_));
    haltedBlock_ = std::move(block);
    haltedInstance_ = std::move(instance);
}

void CMrvTestView::tellRunTo(bool isStopped)
{
    // A controller in STOP keeps the run to the line armed: it halts there once it runs and the line runs.
    const std::string word = isStopped ? langres::format(kRunToWaitsInStop, runToLine_)
                                       : langres::text(kRunningToLine) + " " + std::to_string(runToLine_);
    if (word != runToWord_)
        tell(runToWord_, word);
}

// Whatever the status line said before the halt speaks of the run or the monitoring before it. A halt in another call
// than the one before is told in words of its own, which stay.
void CMrvTestView::tellHaltPlace()
{
    if (!callWord_.empty())
        return;
    const std::string block = activeBlock_ ? activeBlock_->blockName : haltedBlock_;
    const int32_t line = session_.onlinePosition().firstLine;
    // The controller tells the instance data block that the halted call of a function block runs with; the lines
    // show that call's values.
    if (!haltedInstance_.empty() && host::equalsIgnoringCase(block, haltedBlock_))
        tell(haltPlaceWord_,
             langres::format(kHaltedAtLineOfCall, line, block, instanceNamed(document_.GetPath(), haltedInstance_)));
    else
        tell(haltPlaceWord_, langres::format(kHaltedAtLine, line, block));
}

void CMrvTestView::tellStopOfHalt(WPARAM state)
{
    CPath& path = document_.GetPath();
    const std::optional<std::string> online = workbench::onlinePathOfTestedCpu(path);
    const bool isStoppedHere = online && theApp.state.haltsStoppedHere.erase(*online) > 0;
    if (static_cast<TisState>(state) != TisState::Stop || isStoppedHere)
        return;
    const workbench::ObjectSetBracket inPathSet(path);
    const HObject cpu = path.HasSelectedCpu() ? path.GetSelectedCpuObject() : path.GetCpuObject();
    tell(stopWord_, workbench::describeStoppedHalt(langres::format(kHaltStoppedElsewhere,
                                                                   cpu ? objapi::nameOf(cpu) : std::string(),
                                                                   document_.GetObjectName()),
                                                   document_.GetObjectName()));
}

void CMrvTestView::takeBack(std::string& word)
{
    if (!word.empty())
        workbench::user().clearStatusText(std::exchange(word, {}));
}

std::array<std::string*, 14> CMrvTestView::otherTestWords()
{
    return {&haltWord_,       &refusalWord_, &foreignHaltWord_, &resetWord_,    &notCalledWord_,
            &chosenCallWord_, &stopWord_,    &passWord_,        &stoppedWord_,  &startedWord_,
            &callWord_,       &noBlockWord_, &runToWord_,       &haltPlaceWord_};
}

void CMrvTestView::takeBackTestWords()
{
    for (std::string* word : otherTestWords())
        takeBack(*word);
    takeBack(instanceWord_);
    takeBackDownloadWordOfHalt();
}

void CMrvTestView::tellPassShowsLater()
{
    tell(passWord_, langres::text(kPassShowsLater));
}

LRESULT CMrvTestView::ReleaseBreakpoints()
{
    LRESULT answer = 0;
    bool isEnded = false;
    // Released breakpoints let a controller that this test halted run on; one halted by another test stays so.
    const bool noContinue = session_.noContinue() || session_.IsHaltHeldElsewhere();
    const TestState state = session_.GetTestState();
    if (state != TestState::Off && state != TestState::Monitoring) {
        for (const auto& block : session_.blockInfoArray()) {
            if (!host::isAlive(block->blockWindow))
                continue;
            send(block->blockWindow, WM_DBG_SETMODE, static_cast<WPARAM>(DebugMode::Released),
                 reinterpret_cast<LPARAM>(block.get()));
            released_ = true;
            answer = send(block->blockWindow, WM_DBG_END, noContinue);
            isEnded = true;
        }
    }
    if (isEnded && !noContinue)
        LeaveHalt();
    if (isEnded)
        takeBack(refusalWord_);
    session_.setNoContinue(false);
    return answer;
}

void CMrvTestView::DeleteAllBreakpoints()
{
    for (const auto& block : session_.blockInfoArray())
        send(block->blockWindow, WM_DBG_DELETEALLBP);
}

void CMrvTestView::ClearBreakpointsAfterStop()
{
    for (const auto& block : session_.blockInfoArray())
        send(block->blockWindow, WM_DBG_DELETETEMPBP);
}

LRESULT CMrvTestView::SendTestOption(uint16_t option, LPARAM value)
{
    return send(activeWindow(), WM_DBG_MONITORKIND, option, value);
}

void CMrvTestView::LeaveHalt()
{
    const bool wasHalted = std::exchange(halted_, false);
    if (wasHalted) {
        takeBack(haltWord_);
        takeBack(haltPlaceWord_);
    }
    ClearResults();
    // The arrow of the halt goes with it; a view that is going away has no marks left to change.
    if (wasHalted && !destroying_)
        document_.UpdateAllViews(this, Hint::TestPositionChanged);
}

LRESULT CMrvTestView::SendRunCommand(DebugMode command)
{
    LeaveHalt();
    session_.endTheHaltsOfTheOtherTests();
    activeBlock_ = session_.positionBlock();
    return send(connectionWindow_, WM_DBG_STEP, static_cast<WPARAM>(command));
}

LRESULT CMrvTestView::SendConnectionCommand(DebugMode command, LPARAM value)
{
    const bool runsOn =
        command == DebugMode::RunToLine || command == DebugMode::Continue || command == DebugMode::ContinueArmed;
    if (!runsOn || !host::isAlive(connectionWindow_)) {
        halted_ = false;
        return 0;
    }
    if (command == DebugMode::RunToLine) {
        // With no statement of the block at or after the line the debugger does not let the controller go: the halt,
        // its arrow and its values stay, and the person is told why nothing ran.
        const LRESULT answer = send(connectionWindow_, WM_DBG_RESUME, static_cast<WPARAM>(command), value);
        if (answer) {
            LeaveHalt();
            session_.endTheHaltsOfTheOtherTests();
            // Until the line runs the window shows the controller running and nothing else: the status line says
            // what it waits for, until the halt there or the end of the test.
            runToLine_ = static_cast<int32_t>(value);
            tellRunTo(false);
        } else {
            tell(haltWord_, langres::format(kNothingToRunTo, value));
        }
        return answer;
    }
    LeaveHalt();
    takeBackDownloadWordOfHalt();
    const LRESULT answer = send(connectionWindow_, WM_DBG_RUNCONTROL, static_cast<WPARAM>(command), value);
    released_ = command == DebugMode::Continue;
    // The controller runs on from wherever it was halted, also from the halt of another source's test.
    if (answer)
        session_.endTheHaltsOfTheOtherTests();
    return answer;
}

bool CMrvTestView::IsCursorBlockActive()
{
    int32_t line = 0;
    int32_t column = 0;
    document_.GetCaretPos(line, column);
    const CBlkInfo* atCaret = session_.FindBlockInfoAtLine(line, 0);
    const CBlkInfo* active = session_.positionBlock();
    return atCaret && active && active->blockWindow && atCaret->blockWindow == active->blockWindow;
}

void CMrvTestView::CloseBlockWindows(bool post)
{
    for (const auto& block : session_.blockInfoArray()) {
        if (!host::isAlive(block->blockWindow))
            continue;
        if (post)
            host::postMessage(block->blockWindow, {.number = WM_DBG_CLOSE});
        else
            send(block->blockWindow, WM_DBG_CLOSE);
        block->blockWindow = 0;
    }
}

CMrvFBDebugWindow* CMrvTestView::GetBlockWindow(CBlkInfo* block)
{
    if (!block->GetFBWnd() && !EnsureBlockLoaded(nullptr, 0, block))
        return nullptr;
    return block->GetFBWnd();
}

void CMrvTestView::OnClose(bool postCloses)
{
    // What the status bar said of the test's halt and breakpoints is over with the test.
    takeBackTestWords();
    const TestState state = session_.GetTestState();
    if (state == TestState::Monitoring) {
        StopTestMode();
    } else if (isTestWithBreakpoints(state)) {
        ReleaseBreakpoints();
        DeleteAllBreakpoints();
    }
    CloseBlockWindows(postCloses);
}

void CMrvTestView::OnDestroy()
{
    destroying_ = true;
    takeBackTestWords();
    ReleaseBreakpoints();
    DeleteAllBreakpoints();
    // A monitor never halts the controller, and a halt in another document's test is that test's to end: the flag
    // may still stand from a test that this document ended before.
    const bool holdsTheRun = session_.GetTestState() != TestState::Monitoring && !session_.IsHaltHeldElsewhere();
    if (session_.continueOnClose() && session_.IsActiveTestDocument() && holdsTheRun)
        SendConnectionCommand(released_ ? DebugMode::Continue : DebugMode::ContinueArmed, -1);
    session_.setContinueOnClose(true);
    StopTestMode();
    CloseBlockWindows(false);
    results_.clear();
    destroyed_ = true;
}

void CMrvTestView::OnUpdate(DocumentView* sender, Hint hint, const workbench::HintValue& value)
{
    if (sender == this)
        return;
    switch (hint) {
    case Hint::DisplayOptionChanged:
        if (const int32_t* option = std::get_if<int32_t>(&value))
            send(activeWindow(), WM_DBG_START, static_cast<WPARAM>(*option));
        break;
    case Hint::BreakpointsChanged: {
        const TestState state = session_.GetTestState();
        if (state == TestState::Off || state == TestState::Monitoring)
            break;
        // Setting them changes the test state on the way; the caret stays where the user put it meanwhile.
        const SettingBreakpoints setting(*this);
        session_.setFollowsPosition(false);
        if (CMrvBrkPointInfo* const* breakpoint = std::get_if<CMrvBrkPointInfo*>(&value); breakpoint && *breakpoint) {
            SetBreakpoint(*breakpoint);
            session_.setFollowsPosition(true);
            break;
        }
        // Deletions that the debugger still holds go first; that is how they reach the controller.
        for (const bool activePass : {false, true}) {
            for (int32_t i = 0; i < session_.GetBreakPointCount(); ++i) {
                CMrvBrkPointInfo* breakpoint = session_.GetBreakPoint(i, true);
                if (!breakpoint)
                    continue;
                const bool wanted = breakpoint->GetDebugBrkInfo() ||
                                    (activePass ? breakpoint->IsActive() || breakpoint->IsActiveandChanged()
                                                : breakpoint->IsInActive());
                if (wanted && (activePass || !breakpoint->IsDeleted() || breakpoint->GetDebugBrkInfo()))
                    SetBreakpoint(breakpoint);
            }
        }
        session_.setFollowsPosition(true);
        break;
    }
    case Hint::EditorOptionsChanged:
        for (const auto& line : results_)
            line->ReapplyStyles(styles());
        break;
    case Hint::ValuesNeedLayout:
        for (const auto& line : results_)
            line->Relayout(session_, canvas_);
        break;
    default: break;
    }
}

void CMrvTestView::ShowStatusData(const DBG_VALUE_BLOCK& block)
{
    valueCount_ = static_cast<uint32_t>(block.entries.size());
    const DebugStyles current = styles();
    const ValueRect client = canvas_ ? canvas_->clientRect() : ValueRect{};
    ValueRect updated{0, 0, 1, 1};
    const auto include = [&updated](const ValueRect& area) {
        updated = {std::min(updated.left, area.left), std::min(updated.top, area.top),
                   std::max(updated.right, area.right), std::max(updated.bottom, area.bottom)};
    };
    for (const DBG_VALUE_ENTRY& entry : block.entries) {
        if (entry.isMessage || entry.line == 0)
            continue;
        const auto line =
            std::ranges::find_if(results_, [&](const auto& found) { return found->line() == entry.line; });
        if (line == results_.end()) {
            results_.push_back(
                std::make_unique<CMRVScopeResults>(entry, debugView_, current, session_, client, canvas_));
            invalidate(client);
            include(client);
            continue;
        }
        const CMRVScopeResults::Added added = (*line)->AddValue(entry, debugView_, current, canvas_);
        invalidate(added.area);
        include(added.area);
        document_.UpdateAllViews(this, added.isCurrent ? Hint::CurrentValueUpdated : Hint::StaleValueUpdated,
                                 added.area);
    }
    invalidate(client);
    extent_.right = updated.right;
    extent_.bottom = updated.bottom;
}

void CMrvTestView::invalidate(const ValueRect& area)
{
    if (canvas_)
        canvas_->invalidate(area);
}

void CMrvTestView::MarkValuesNotCurrent()
{
    const DebugStyles current = styles();
    for (const auto& line : results_) {
        line->MarkNotCurrent(current);
        document_.UpdateAllViews(this, Hint::StaleValueUpdated, line->rect());
    }
}

void CMrvTestView::FollowReset()
{
    CPath& path = document_.GetPath();
    const std::optional<std::string> online = workbench::onlinePathOfTestedCpu(path);
    const std::optional<compif::ControllerLife> life = online ? compif::controllerLifeOf(*online) : std::nullopt;
    if (!life)
        return;
    const bool isReset =
        controllerLife_ && controllerLife_->process == life->process && controllerLife_->resets != life->resets;
    controllerLife_ = life;
    if (!isReset)
        return;
    for (const auto& line : results_)
        document_.UpdateAllViews(this, Hint::StaleValueUpdated, line->rect());
    results_.clear();
    invalidate(canvas_ ? canvas_->clientRect() : ValueRect{});
    // The window's own Reset Memory says so itself.
    const auto here = theApp.state.livesResetHere.find(*online);
    if (here != theApp.state.livesResetHere.end() && here->second == *life)
        return;
    const workbench::ObjectSetBracket inPathSet(path);
    const HObject cpu = path.HasSelectedCpu() ? path.GetSelectedCpuObject() : path.GetCpuObject();
    tell(resetWord_, langres::format(kResetElsewhere, cpu ? objapi::nameOf(cpu) : std::string()));
}

void CMrvTestView::Draw(ValueCanvas& canvas)
{
    scrollWidth_ = extent_.right + 10;
    for (const auto& line : results_)
        line->Paint(canvas);
}

void CMrvTestView::showCpuState(WPARAM shown, bool ofCpu)
{
    const RunState state = ofCpu ? runStateOf(shown) : RunState{static_cast<int32_t>(shown), true};
    session_.SetRunStateFlag(state.flag);
    session_.SetTestValue(state.textId);
    if (halted_ && ofCpu && isHaltedNoMore(shown)) {
        LeaveHalt();
        tellStopOfHalt(shown);
    }
    if (!ofCpu)
        return;
    // Until the controller answers again, the values shown are those it last sent.
    if (shown == kStateNotAnswering) {
        MarkValuesNotCurrent();
        return;
    }
    if (static_cast<TisState>(shown) != TisState::Stop)
        takeBack(stopWord_);
    const auto known = static_cast<TisState>(shown);
    if (!runToWord_.empty() && (known == TisState::Stop || known == TisState::Run))
        tellRunTo(known == TisState::Stop);
    // What was read from a controller that has gone is old, and shown so before any box says why; what downloads said
    // of it holding their blocks is no longer true.
    if (static_cast<TisState>(shown) == TisState::LinkLost) {
        MarkValuesNotCurrent();
        if (const std::optional<std::string> online = workbench::onlinePathOfTestedCpu(document_.GetPath())) {
            theApp.TakeBackWordsOfLostController(*online);
            session_.NoteControllerLost(*online);
        }
    } else if (static_cast<TisState>(shown) == TisState::Stop || static_cast<TisState>(shown) == TisState::Run) {
        // A STOP or RUN that another program brought may come with a reset of the memory, or from a new controller
        // that it started: what downloads said of the blocks and values loaded no longer holds then.
        theApp.TakeBackWordsOfChangedController();
        FollowReset();
        if (static_cast<TisState>(shown) == TisState::Run)
            takeBack(resetWord_);
    }
    // A halt that none of this workbench's tests holds shows no values and no arrow here: the status bar says whose it
    // is and what ends it, once, until the controller leaves it.
    // A fault that stops the controller while it is watched is told at once, with its place; it is over once the
    // controller runs again.
    if (static_cast<TisState>(shown) == TisState::Stop && faultWord_.empty()) {
        if (std::string word = faultWord(document_.GetPath()); !word.empty())
            tell(faultWord_, std::move(word));
    } else if (static_cast<TisState>(shown) == TisState::Run)
        takeBack(faultWord_);
    tellWhetherMonitorWaitsForRun(shown);
    if (static_cast<TisState>(shown) != TisState::Halted)
        takeBack(foreignHaltWord_);
    else if (!halted_ && foreignHaltWord_.empty()) {
        bool ofAnotherWindow = false;
        std::string word = foreignHaltWord(document_, ofAnotherWindow);
        // The halted window, which is brought to the front, says its own words there; this one's are said when it
        // comes to the front itself.
        if (ofAnotherWindow && !session_.IsActiveTestDocument())
            foreignHaltWord_ = std::move(word);
        else if (!word.empty())
            tell(foreignHaltWord_, std::move(word));
    }
}

void CMrvTestView::TellHaltAgain() const
{
    // A halt in another call than the one before is told in words of its own, which stand for the place's words.
    const std::string& ownHalt = callWord_.empty() ? haltPlaceWord_ : callWord_;
    if (!foreignHaltWord_.empty())
        workbench::user().setStatusText(foreignHaltWord_);
    else if (halted_ && !ownHalt.empty())
        workbench::user().setStatusText(ownHalt);
}

LRESULT CMrvTestView::handle(const host::Message& message)
{
    switch (message.number) {
    case WM_DBG_CPUSTATE:
        if (loadingBlock_)
            heldCpuState_ = CpuState{message.wParam, message.lParam != 0};
        else
            showCpuState(message.wParam, message.lParam != 0);
        return 0;
    case WM_DBG_ISDEBUGDOC: return session_.IsActiveTestDocument();
    case WM_DBG_STATUSPOS:
    case WM_DBG_BREAKPOS: {
        // The debugger tells the watched lines as it makes a job for them, which takes the chosen pass.
        if (message.number == WM_DBG_STATUSPOS)
            takeBack(passWord_);
        if (workbench::DocumentFrame* shown = frame())
            shown->activateFrame();
        const bool isTakenOverByAStep =
            message.number == WM_DBG_BREAKPOS && session_.GetTestState() == TestState::Monitoring;
        session_.OnDebuggerPosition(message.number, static_cast<LPARAM>(static_cast<uint32_t>(message.wParam) << 16 |
                                                                        static_cast<uint16_t>(message.lParam)));
        if (isTakenOverByAStep)
            placeKeptBreakpoints();
        // The debugger reports a halt before the position that it posted with it arrives.
        if (message.number == WM_DBG_BREAKPOS && halted_)
            tellHaltPlace();
        return 1;
    }
    case WM_DBG_VALUES: {
        // The block info may have gone since the values were posted.
        const auto* sender = reinterpret_cast<const CBlkInfo*>(message.wParam);
        const auto* values = message.payloadAs<DBG_VALUE_BLOCK>();
        if (values && sender && sender == activeBlock_ && session_.owns(sender)) {
            ShowStatusData(*values);
            tellWhetherTheChosenCallRan(*values);
            tellWhetherBelowTheStatements(*values);
            tellWhoseValues(*values);
            if (canvas_)
                canvas_->paintNow();
        }
        return 1;
    }
    case WM_DBG_VALUECOUNT: valueCount_ = static_cast<uint32_t>(message.wParam); return 1;
    case WM_DBG_WINDOWGONE: {
        auto* block = reinterpret_cast<CBlkInfo*>(message.lParam);
        if (session_.owns(block))
            block->blockWindow = 0;
        session_.OnDebuggerPosition(WM_DBG_CLOSED, 0);
        return 0;
    }
    case WM_DBG_ATTACHED: {
        auto* block = reinterpret_cast<CBlkInfo*>(message.lParam);
        if (!session_.owns(block))
            return 0;
        block->blockWindow = static_cast<HWND>(message.wParam);
        host::postMessage(block->blockWindow, {.number = WM_DBG_START, .wParam = session_.displayOption()});
        return 1;
    }
    case WM_DBG_CONNWINDOW: connectionWindow_ = static_cast<HWND>(message.wParam); return 0;
    case WM_DBG_BPSTATE: {
        auto* placed = reinterpret_cast<CMrvTIBrkPoint*>(message.lParam);
        CMrvBrkPointInfo* breakpoint = placed ? placed->getBrkInfo() : nullptr;
        if (!breakpoint)
            return 1;
        breakpoint->SetAsActive(placed->getStatus());
        breakpoint->SetActive(placed->getStatus() != TI_BRK_STATUS::Inactive ? TI_BRK_STATUS::Active
                                                                             : TI_BRK_STATUS::Inactive);
        document_.UpdateAllViews(this, Hint::BreakpointStateChanged, breakpoint);
        return 1;
    }
    case WM_DBG_HALTED:
        halted_ = true;
        // A step that brings the halt here, into a window that heard of it while another window held it, makes it
        // this window's: what was said of the other's test no longer holds.
        takeBack(foreignHaltWord_);
        takeBack(runToWord_);
        // What was shown before belongs to the run or the monitoring before; the halt's own values follow. They are
        // the halting block's, which is another block than the one stepped in when a step leaves a block for its
        // caller.
        ClearResults();
        for (const std::unique_ptr<CBlkInfo>& block : session_.blockInfoArray()) {
            if (block->blockWindow && block->blockWindow == static_cast<HWND>(message.wParam))
                activeBlock_ = block.get();
        }
        // The view lays its own values out again too.
        document_.UpdateAllViews(nullptr, Hint::ValuesNeedLayout);
        session_.OnHalted();
        ClearBreakpointsAfterStop();
        tellCallOfHalt(reinterpret_cast<const CMrvTIBrkPoint*>(message.lParam));
        return host::isAlive(parentWindow_) ? host::sendMessage(parentWindow_, message) : 0;
    case WM_DBG_TIMER: session_.OnTestStopRequest(); return 0;
    default: return 0;
    }
}
