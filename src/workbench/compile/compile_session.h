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

/// The sessions of one piece of work, such as the sources of a make, which are checked as one: while it lasts, a
/// session that ends leaves the compile component open with the blocks it has checked, so that the checks of the later
/// sessions see them as their compile would see them stored. The next session closes it; the end of the work drops
/// the checks.
class CompileWork {
public:
    CompileWork();
    CompileWork(const CompileWork&) = delete;
    CompileWork& operator=(const CompileWork&) = delete;
    ~CompileWork();

    /// The outermost one that lasts, or null.
    static CompileWork* running() { return running_; }
    /// The component's work ends with this one.
    void endLater(const com::Ptr<IMrvCompile>& compiler) { compiler_ = compiler; }

private:
    static inline CompileWork* running_ = nullptr;
    com::Ptr<IMrvCompile> compiler_;
};

} // namespace workbench
