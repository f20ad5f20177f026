// The block store, opened on the program of a source. The store serves one session at a time.
#pragma once

#include "compile/global_data.h"

namespace compile {

class Session {
public:
    /// Fills the session's fields of the context. Null when the source has no complete program, or the store fails.
    /// A session for checks works in the current set and never saves it.
    static std::unique_ptr<Session> open(RG_GLOBAL_DATA& data, HObject source, bool isForChecks = false);

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    /// The work set may have been closed before.
    ~Session();

    bool serves(const RG_GLOBAL_DATA& data) const { return &data == &data_; }
    bool isForChecks() const { return isForChecks_; }

private:
    Session(RG_GLOBAL_DATA& data, bool isForChecks) : data_(data), isForChecks_(isForChecks) {}

    bool openDatabase(const objapi::Identity& blockFolder);

    RG_GLOBAL_DATA& data_;
    bool isForChecks_;
    host::Module referenceLists_{"reflist_lib.DLL"}; ///< optional
};

} // namespace compile
