// The actions of the source grammar.
#include "workbench/source/preparser/source_pre_parser.h"

#include "host/ascii.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"

using namespace workbench;

namespace {

constexpr int32_t kNumberOutOfRangeMessage = 4172;
// Stands in the record until close() writes the real end line and position.
constexpr int32_t kStillOpen = -1;

} // namespace

CMrvPreparseMrv::CMrvPreparseMrv(CMrvQuelleDoc& document) : CMrvPreParser(grammar::sourceGrammar()), document_(document)
{
}

bool CMrvPreparseMrv::BeginBlock(TCSRV_BLOCK_TYPE type)
{
    // The grammar leaves a block open when its body stops at another block's keyword. It has to be
    // closed before open() replaces the record.
    if (record_)
        CloseOpenBlock();
    open(type);
    return true;
}

bool CMrvPreparseMrv::BeginNonBlock()
{
    // Without this test, the end of the text would open an empty record.
    if (isAtEnd())
        return false;
    open(TCSRV_UNDEF);
    return true;
}

bool CMrvPreparseMrv::SetBlockNumber()
{
    record_->Number = value();
    return true;
}

bool CMrvPreparseMrv::SetBlockSymbol()
{
    record_->Symbol = capturedText();
    return true;
}

bool CMrvPreparseMrv::SetTypeReference(TCSRV_BLOCK_TYPE type)
{
    record_->TypeBlockType = type;
    record_->TypeNumber = value();
    return true;
}

bool CMrvPreparseMrv::SetTypeName()
{
    std::string name = capturedText();
    // These words start the body of a data block and name no type. The refusal leaves TypeSymbol
    // alone, and the grammar goes on to the body because typeReference() yields true regardless.
    if (host::equalsIgnoringCase(name, "STRUCT") || host::equalsIgnoringCase(name, "BEGIN"))
        return false;
    record_->TypeSymbol = std::move(name);
    return true;
}

bool CMrvPreparseMrv::EndBlock()
{
    close();
    return true;
}

bool CMrvPreparseMrv::OnUnexpectedEnd()
{
    // Outside a block there is no record to carry the error, so a junk one is opened for it.
    if (!record_)
        open(TCSRV_UNDEF);
    closeWithError(block_message::kUnexpectedBlockEnd);
    return true;
}

bool CMrvPreparseMrv::ReadNumber(int32_t min, int32_t max, int32_t& status)
{
    if (CMrvPreParser::ReadNumber(min, max, status))
        return true;
    // Only a range fault counts as an error, as with FB70000 against the limit of 65533. Text that
    // is no number, as in FBx1, fails quietly because it may still be a symbol. The silent error
    // waits for the next close(), unless closeWithError() overwrites it first.
    if (status == kNumberOutOfRange) {
        LogError(kNumberOutOfRangeMessage);
        pendingError_ = block_message::kSilent;
    }
    return false;
}

void CMrvPreparseMrv::OnEnd(bool ok)
{
    // Text outside blocks that runs to the end of the source is complete, so its record is closed
    // without a new error, whatever `ok` says. That empties record_, and the next test then
    // concerns real blocks only.
    if (record_ && record_->Junk)
        close();
    if (record_ && !ok)
        closeUnfinished(block_message::kUnexpectedEndOfText);
    record_.reset();
}

void CMrvPreparseMrv::open(TCSRV_BLOCK_TYPE type)
{
    // The start position is that of the matched keyword, since the walk has already moved past it.
    record_ = std::make_unique<CMrvBaustein>("", &document_, line(), lastMatchStart(), kStillOpen, kStillOpen);
    record_->BlockType = type;
    record_->Junk = type == TCSRV_UNDEF;
    record_->Options = options();
}

CMrvBaustein& CMrvPreparseMrv::close()
{
    record_->EndLine = line();
    record_->EndPos = position();
    // The exchange gives the pending error to this one record and clears it for the next.
    record_->ErrorNo = std::exchange(pendingError_, block_message::kNone);
    // The record is handed to the block list here, so all fields must be set before. Later changes
    // go through the returned reference, as in closeWithError().
    return document_.compiler().blocks().AddBlock(std::move(record_));
}

// The message is logged at the record's start line, which therefore moves to where the fault was found.
void CMrvPreparseMrv::closeWithError(int32_t message)
{
    pendingError_ = message;
    close().StartLine = line();
}

void CMrvPreparseMrv::CloseOpenBlock()
{
    // A block keyword with neither number nor name behind it is not reported as an unfinished
    // block; its text is kept as junk.
    if (record_->Number != kUnknownNumber || !record_->Symbol.empty()) {
        closeUnfinished(block_message::kUnexpectedBlockStart);
        return;
    }
    record_->Junk = true;
    close();
}

void CMrvPreparseMrv::closeUnfinished(int32_t message)
{
    if (isReporting())
        closeWithError(message);
    record_.reset();
}
