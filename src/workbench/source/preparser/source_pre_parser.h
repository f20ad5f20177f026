// Cuts a source into its blocks and the text between them. A record that is closed enters the document's block list.
#pragma once

#include "workbench/compile/block.h"
#include "workbench/source/preparser/pre_parser.h"

#include <memory>

class CMrvPreparseMrv final : public CMrvPreParser {
public:
    explicit CMrvPreparseMrv(CMrvQuelleDoc& document);

    // The grammar's actions, on the open record.
    bool BeginBlock(TCSRV_BLOCK_TYPE type);
    bool BeginNonBlock();
    bool SetBlockNumber();
    bool SetBlockSymbol();
    bool SetTypeReference(TCSRV_BLOCK_TYPE type);
    bool SetTypeName();
    bool EndBlock();
    /// An END keyword that is not the open block's.
    bool OnUnexpectedEnd();

    using CMrvPreParser::ReadNumber;
    /// A number out of range is reported, and its block keeps a silent error.
    bool ReadNumber(int32_t min, int32_t max, int32_t& status) override;

private:
    void OnEnd(bool ok) override;

    void open(TCSRV_BLOCK_TYPE type);
    CMrvBaustein& close();
    void closeWithError(int32_t message);
    void CloseOpenBlock();
    /// Without reporting, the block is dropped instead.
    void closeUnfinished(int32_t message);

    CMrvQuelleDoc& document_;
    std::unique_ptr<CMrvBaustein> record_;
    /// For the next record that is closed.
    int32_t pendingError_ = workbench::block_message::kNone;
};

namespace workbench::grammar {
const Node& sourceGrammar();
}
