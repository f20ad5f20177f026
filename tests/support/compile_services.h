// The caller's side of the compile component, for tests that watch a compile. Link the library test_compiler.
#pragma once

#include "compile/interfaces.h"
#include "host/code_page.h"
#include "host/com/object.h"
#include "host/system_string.h"

#include <functional>
#include <string>
#include <vector>

namespace test {

/// Records what the component asks and reports, and answers as it is told.
class CompileServices final : public com::Object<IMrvCompileServices> {
public:
    HRESULT QueryOverwrite(BSTR blockName, int32_t* answer) override
    {
        asked.push_back(host::fromWide(host::wideOf(blockName)));
        *answer = overwriteAnswer;
        return S_OK;
    }
    BOOL ContinuePhase(uint32_t phase) override
    {
        phases.push_back(phase);
        if (onPhase)
            onPhase(phase);
        return phase != stopAfter;
    }
    HRESULT ReportBlockToLoad(IMrvBlock* block) override
    {
        const auto owned = com::Ptr<IMrvBlock>::adopt(block);
        host::SystemString name;
        owned->get_Name(name.out());
        loaded.push_back(host::fromWide(host::wideOf(name.get())));
        return S_OK;
    }

    IUnknown* asUnknown() { return static_cast<IMrvCompileServices*>(this); }

    std::vector<uint32_t> phases;
    std::vector<std::string> asked;
    std::vector<std::string> loaded;
    int32_t overwriteAnswer = compile::overwrite_answer::kOverwrite;
    uint32_t stopAfter = UINT32_MAX;
    /// Called at the end of each phase, while the block is still being compiled.
    std::function<void(uint32_t phase)> onPhase;
};

} // namespace test
