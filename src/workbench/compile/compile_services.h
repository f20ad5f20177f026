// What the compile component calls back while it compiles a block.
#pragma once

#include "compile/interfaces.h"
#include "host/com/object.h"

class CMrvBausteinListe;

class CMRVCopileServices final : public com::Object<IMrvCompileServices> {
public:
    explicit CMRVCopileServices(CMrvBausteinListe& list) : list_(list) {}

    /// The answer alone counts; the result is S_FALSE.
    HRESULT QueryOverwrite(BSTR blockName, int32_t* answer) override;
    BOOL ContinuePhase(uint32_t phase) override;
    HRESULT ReportBlockToLoad(IMrvBlock* block) override;

private:
    int32_t answerFor(const std::string& blockName);

    CMrvBausteinListe& list_;
};
