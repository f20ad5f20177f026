// What the application needs of the documents' test sessions when the debugger steps into a block.
#pragma once

#include "compile/block_type.h"
#include "host/message_port.h"

class CBlkInfo;
class CMrvQuelleDoc;

namespace workbench {

class TestSessions {
public:
    /// Null when the source has no such block.
    virtual CBlkInfo* FindBlockInfo(CMrvQuelleDoc& document, int32_t number, TCSRV_BLOCK_TYPE kind) = 0;
    /// The block's debug window, for which the test pane is opened if need be; 0 on failure.
    virtual LRESULT GetBlockTestHandle(CMrvQuelleDoc& document, CBlkInfo& block) = 0;
    /// Ends the session of a document that was opened in vain, and has the document closed later.
    virtual void abandon(CMrvQuelleDoc& document) = 0;
    /// Ends a test that a step began in an open document and that did not start; the document stays as it was.
    virtual void endFailedStart(CMrvQuelleDoc& document) = 0;

protected:
    ~TestSessions() = default;
};

} // namespace workbench
