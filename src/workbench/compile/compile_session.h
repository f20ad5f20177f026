// A session of the compile component on one document's source, for a scope. There is one at a time in a process.
#pragma once

#include "compile/interfaces.h"

class CMrvQuelleDoc;

namespace workbench {

class CompileSession {
public:
    /// In the current object set.
    explicit CompileSession(CMrvQuelleDoc& document);
    CompileSession(const CompileSession&) = delete;
    CompileSession& operator=(const CompileSession&) = delete;
    ~CompileSession();

    bool isOpen() const { return isOpen_; }
    /// Only while it is open.
    IMrvCompile& compiler() const { return *compiler_.get(); }

private:
    bool InitCompile(CMrvQuelleDoc& document);
    void putEnvironment() const;

    com::Ptr<IMrvCompile> compiler_;
    bool isOpen_;
};

} // namespace workbench
