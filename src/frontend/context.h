// The state of one compile.
#pragma once

#include "compile/global_data.h"
#include "frontend/calls/call_stack.h"
#include "frontend/emit/emitter.h"
#include "frontend/environment/environment.h"
#include "frontend/scanner/token_stream.h"
#include "frontend/statements/label_table.h"
#include "frontend/symbols/identifier_table.h"
#include "frontend/types/type_check_table.h"

namespace frontend {

// The block that is being compiled.
struct OwnBlock {
    Identifier* entry = nullptr;
    Identifier* returnValue = nullptr; // of a function that has one
    Identifier* eno = nullptr;
    Identifier* ok = nullptr;
    bool inStatementPart = false;
};

struct Context {
    // Reports nothing; what can fail is left to rcInitCompile.
    explicit Context(RG_GLOBAL_DATA& data);
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    RG_GLOBAL_DATA& data;
    Diagnostics diagnostics;
    TypeCheckTable typeCheck;
    TypeTable types;
    IdentifierTable identifiers;
    LabelTable labels;
    OwnBlock block;
    Streams streams;
    Emitter emitter;
    Environment environment;
    Scanner scanner;
    TokenStream tokens;
    CallStack calls;
};

} // namespace frontend
