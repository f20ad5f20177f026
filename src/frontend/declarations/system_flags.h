// EN, ENO and OK, the flags that every block has without declaring them.
#pragma once

#include "frontend/symbols/identifier.h"

namespace frontend {

struct Context;

// The name is taken before the block's header is read. The flag gets its place only after the declarations, so that
// it does not shift the declared variables.
class RCSystemFlag {
public:
    explicit RCSystemFlag(Context& context) : context_(context) {}
    virtual ~RCSystemFlag() = default;

    virtual void reserveIdent() = 0;
    virtual void init();

protected:
    void declare(std::string_view name, DeclarationClass declarationClass, Access access);

    Context& context_;
    Identifier* entry_ = nullptr;
};

// Can be given in a call, but not read.
class RCEnFlag final : public RCSystemFlag {
public:
    using RCSystemFlag::RCSystemFlag;
    void reserveIdent() override;
};

// Lives in the controller's status word, through which it reaches the caller.
class RCEnoFlag final : public RCSystemFlag {
public:
    using RCSystemFlag::RCSystemFlag;
    void reserveIdent() override;
    void init() override;
};

// The code generator expects it as the last temporary variable.
class RCOkFlag final : public RCSystemFlag {
public:
    using RCSystemFlag::RCSystemFlag;
    void reserveIdent() override;
};

} // namespace frontend
