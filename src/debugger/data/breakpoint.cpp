// A user breakpoint and its links to its block and to its placed breakpoint.
#include "debugger/data/breakpoint.h"

#include "debugger/data/block_info.h"
#include "debugger/data/connection.h"
#include "host/ascii.h"
#include "suite/objapi/object_model.h"

#include <charconv>

namespace {

constexpr size_t kKindLetters = 2;

// "FB12" gives 12. Text without digits behind the two letters gives 0, because from_chars then
// leaves the number unchanged. The std::min keeps substr from throwing on a text shorter than two
// characters.
uint16_t numberBehindLetters(std::string_view text)
{
    const std::string_view digits = host::trim(text.substr(std::min(kKindLetters, text.size())));
    uint32_t number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return static_cast<uint16_t>(number);
}

} // namespace

CMrvBrkPointInfo::CMrvBrkPointInfo(int line, CBlkInfo* block, TI_BRK_MODE mode)
{
    Init(line, block, mode);
}

// Both links are cut so that neither the block nor the placed breakpoint keeps a pointer to this
// object.
CMrvBrkPointInfo::~CMrvBrkPointInfo()
{
    bind(nullptr);
    SetDebugBrkInfo(nullptr);
}

void CMrvBrkPointInfo::Init(int line, CBlkInfo* block, TI_BRK_MODE mode)
{
    bind(block);
    SetDebugBrkInfo(nullptr);
    line_ = editLine_ = line;
    mode_ = mode;
    isModified_ = false;
    type_ = kCodeBreakpoint;
    state_ = TI_BRK_STATUS::Active;
    controllerState_ = TI_BRK_STATUS::Inactive;
    handle_ = 0;
    environment = {};
    callerTexts.clear();
    globalDbText.clear();
    instanceDbText.clear();
}

// Every change of block_ goes through here, which keeps it in step with the block's
// boundBreakpoints_. The destructor of CBlkInfo detaches the first entry until that list is empty,
// so it would not end if the removal here were left out.
void CMrvBrkPointInfo::bind(CBlkInfo* block)
{
    if (block == block_)
        return;
    if (block_) {
        block_->GetBreakPointList()->RemoveValue(this);
        block_->boundBreakpoints_.RemoveValue(this);
        if (CMrvAsArray* connections = block_->GetAsArray())
            connections->forgetBreakPoint(this);
    }
    block_ = block;
    if (block_)
        block_->boundBreakpoints_.Add(this);
}

void CMrvBrkPointInfo::AttachBlockInfo(CBlkInfo* block)
{
    bind(block);
    if (!block)
        return;
    CMrvBrkPntInfoArray& list = *block->GetBreakPointList();
    if (list.Find(this) >= 0)
        return;
    // The list stays sorted by line, and equal lines keep their order of arrival. With 3, 8 and 12
    // in the list, another 8 goes in front of the 12.
    const auto later = std::ranges::find_if(list, [&](const CMrvBrkPointInfo* other) { return other->line_ > line_; });
    list.InsertAt(static_cast<int>(later - list.begin()), this);
}

void CMrvBrkPointInfo::DoDelete()
{
    if (block_)
        block_->RemoveBreakPoint(this);
    state_ = TI_BRK_STATUS::Deleted;
}

// The old partner is released only if it still points here, as it may have been linked to another
// breakpoint since. Null just unlinks.
void CMrvBrkPointInfo::SetDebugBrkInfo(CMrvTIBrkPoint* placed)
{
    if (placed_ && placed_->getBrkInfo() == this)
        placed_->setBrkInfo(nullptr);
    placed_ = placed;
    if (placed_)
        placed_->setBrkInfo(this);
}

// A placed breakpoint in the block's list is taken out through that list; one outside it is
// deleted directly. Without a placed breakpoint the delete does nothing.
void CMrvBrkPointInfo::DeleteDebugBrkInfo()
{
    CMrvTIBrkPointList* list = block_ ? block_->GetDebugBreakPointList() : nullptr;
    if (list && list->contains(placed_))
        list->unlink(*placed_);
    else
        delete placed_;
}

// The user's deletion alone is not enough: the handle must be back to 0, and a placed breakpoint
// that still exists must have been reported as deleted.
bool CMrvBrkPointInfo::IsDeletedComplete() const
{
    return IsDeleted() && handle_ == 0 && (!placed_ || controllerState_ == TI_BRK_STATUS::Deleted);
}

const char* CMrvBrkPointInfo::GetBlockName() const
{
    return block_ ? block_->blockName.c_str() : "";
}

// Callers have to tell null from empty before they use the result as a string.
const char* CMrvBrkPointInfo::GetBlockSymbolName() const
{
    if (!block_)
        return "";
    return host::equalsIgnoringCase(block_->symbolName, block_->blockName) ? nullptr : block_->symbolName.c_str();
}

const std::string& CMrvBrkPointInfo::callerText(int index) const
{
    if (index < 0 || index >= getNrOfCaller())
        throw std::invalid_argument("no such caller");
    return callerTexts[static_cast<size_t>(index)];
}

// Only the beginning of the text is compared, with case: "FB12" matches FB, while "SFB3" matches
// nothing and gives 0.
int32_t CMrvBrkPointInfo::getCallerBstTyp(int index) const
{
    using objapi::BlockKind;
    const std::string& text = callerText(index);
    for (const auto& [letters, kind] : {std::pair{"FC", BlockKind::Fc}, {"FB", BlockKind::Fb}, {"OB", BlockKind::Ob}}) {
        if (text.starts_with(letters))
            return objapi::blockType(kind);
    }
    return 0;
}

uint16_t CMrvBrkPointInfo::getCallerBstNr(int index) const
{
    return numberBehindLetters(callerText(index));
}

// An empty text gives 0, as does a kind other than the two.
uint16_t CMrvBrkPointInfo::getDbNr(DbKind kind) const
{
    if (kind == DbKind::Global)
        return numberBehindLetters(globalDbText);
    return kind == DbKind::Instance ? numberBehindLetters(instanceDbText) : 0;
}
