// Enters the variables that test operands refer to into the block's test information, each once.
#pragma once

#include "compile/global_data.h"
#include "frontend/emit/stream_format.h"
#include "frontend/messages/diagnostics.h"

#include <map>

namespace frontend {

class TestVariableTable {
public:
    TestVariableTable(RG_GLOBAL_DATA& data, Diagnostics& diagnostics) : data_(data), diagnostics_(diagnostics) {}

    // Gives the index of the variable that the record stands for.
    int32_t insertVarEntry(const OperandRecord& record);

private:
    RG_GLOBAL_DATA& data_;
    Diagnostics& diagnostics_;
    std::map<OperandRecord::Bytes, int32_t> indexes_;
};

} // namespace frontend
