// Makes the test operands through which the debugger shows the values in a statement.
//
// A plain variable gets one entry. An access such as motor[i].speed gets a chain of them, which grows as its address
// steps are emitted: each step leaves a temporary, and what that temporary stands for is noted until it is used. The
// entry that ends the chain is the one announced to the code generator, which tells it where the value is loaded.
#pragma once

#include "frontend/emit/operand.h"
#include "frontend/emit/streams.h"
#include "frontend/emit/test_variables.h"
#include "testinfo/test_operand.h"

#include <optional>
#include <unordered_map>

namespace frontend {

struct TestOperandIndexes {
    std::optional<uint16_t> z;
    std::optional<uint16_t> q1;
    std::optional<uint16_t> q2;
};

// The test information has 8 bits for a column.
constexpr uint8_t testColumn(uint16_t column)
{
    return static_cast<uint8_t>(std::min<uint16_t>(column, UINT8_MAX));
}

// What a temporary stands for.
struct RCTOPAddInfo {
    int32_t root = kNoTestIndex;
    int32_t lastStr = kNoTestIndex; // the end of the access path
    int32_t lastArr = kNoTestIndex; // the end of the subscripts, if the path ends in an array

    // A selected component has no entry yet: its class depends on what is done with it next.
    std::optional<TICompInfo> component;
};

class RCTOPInstrGen {
public:
    RCTOPInstrGen(RG_GLOBAL_DATA& data, Diagnostics& diagnostics, const Streams& streams);

    // Takes each instruction, after its result has been numbered.
    TestOperandIndexes observe(INSTR_CODE code, const Operand* z, const Operand* q1, const Operand* q2);

private:
    void createStrTOP(const Operand& result, const Operand& structure, const Operand& component);
    std::optional<uint16_t> createArrTOP(const Operand& result, const Operand& array, const Operand& subscript);
    void createInstTOP(const Operand& result, const Operand& instance, const Operand& output);
    void castTo(const Operand& result, const Operand& firstByte);
    std::optional<uint16_t> createVarTOP(const Operand* operand);
    int32_t createCstTOP(const Operand& subscript);
    int32_t createTmpTOP(const Operand& subscript);

    // The path to a structure or an array, continued to its entry.
    template <typename Entry>
    RCTOPAddInfo pathTo(const Operand& operand, TOP_USES rootUse);

    template <typename Entry>
    int32_t insertVariable(const Operand& variable, TOP_USES use);

    template <typename Entry>
    void insertComponent(RCTOPAddInfo& path);

    RCTOPAddInfo getAddInfo(const Operand& temporary);
    TITestOpd& entry(int32_t index) const { return *data_.testOperands->find(index); }

    RG_GLOBAL_DATA& data_;
    Diagnostics& diagnostics_;
    const Streams& streams_;
    TestVariableTable variables_;
    std::unordered_map<uint32_t, RCTOPAddInfo> addInfos_;
};

} // namespace frontend
