// The block store, opened on the program of a source. The store serves one session at a time.
#pragma once

#include "compile/global_data.h"

namespace compile {

class Session {
public:
    /// Fills the session's fields of the context. Null when the source has no complete program, or the store fails.
    static std::unique_ptr<Session> open(RG_GLOBAL_DATA& data, HObject source);

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    /// The work set may have been closed before.
    ~Session();

    bool serves(const RG_GLOBAL_DATA& data) const { return &data == &data_; }

private:
    explicit Session(RG_GLOBAL_DATA& data) : data_(data) {}

    bool openDatabase(const objapi::Identity& blockFolder);

    RG_GLOBAL_DATA& data_;
    host::Module referenceLists_{"reflist_lib.DLL"}; ///< optional
};

} // namespace compile
