// The compiled unit: one block in intermediate code. The front end fills it, the optimizer rewrites it, the code
// generator translates it. This header brings in all that a unit can hold.
#pragma once

#include "icode/constants/time_constants.h"
#include "icode/instructions/immediates.h"
#include "icode/instructions/instruction_list.h"
#include "icode/operands/global_operands.h"
#include "icode/operands/local_operands.h"
#include "icode/operands/parameter_operands.h"
#include "icode/types/array_desc.h"
#include "icode/types/struct_desc.h"
#include "icode/types/type_table.h"

/// Clears all error states of this library and that of RGString. Call it at the start of each compilation.
void bcInitBCode();

enum class UnitError : uint8_t {
    None = 0,
    Failed = 1,  // saving, loading or placing
    NotMade = 2, // a container was in error when the unit was set up
};

class BCode final : public RGErrorState<BCode, UnitError> {
public:
    BCode(uint16_t blockNo, RG_BLOCK_KIND blockKind);
    BCode(const BCode&) = delete;
    BCode& operator=(const BCode&) = delete;
    ~BCode();

    uint16_t getBlockNo() const { return blockNo_; }
    RG_BLOCK_KIND getBlockKind() const { return blockKind_; }
    void setBlockInfo(uint16_t blockNo, RG_BLOCK_KIND blockKind);

    BCInstructionList& getInstrList() const { return *instructions_; }
    BCConstantList& getConstList() const { return *constants_; }
    BCOperandList& getOpList() const { return *operands_; }
    BCLDList& getLSDList() const { return *staticData_; }
    BCLDList& getLDDList() const { return *dynamicData_; }
    BCSSBList& getSSBList() const { return *interfaces_; }
    RGTypeTab& getTypeTab() const { return *types_; }

    void setInstrList(std::unique_ptr<BCInstructionList> list) { instructions_ = std::move(list); }
    void setConstList(std::unique_ptr<BCConstantList> list) { constants_ = std::move(list); }
    void setOpList(std::unique_ptr<BCOperandList> list) { operands_ = std::move(list); }
    void setLSDList(std::unique_ptr<BCLDList> list) { staticData_ = std::move(list); }
    void setLDDList(std::unique_ptr<BCLDList> list) { dynamicData_ = std::move(list); }
    void setSSBList(std::unique_ptr<BCSSBList> list) { interfaces_ = std::move(list); }
    void setTypeTab(std::unique_ptr<RGTypeTab> table) { types_ = std::move(table); }

    /// Adds a descriptor for each elementary data type.
    void initElemTypes();

    /// Places the block's own interface and both lists of local data. The static data start at the first static entry
    /// of the interface or, without one, behind the interface.
    void calcOffsets();

    /// Views and source positions are not streamed, and loading places the local data again.
    void save(std::ostream& out) const;
    static std::unique_ptr<BCode> iload(std::istream& in);

private:
    /// False when memory was short for the containers; the getters of such a unit are not to be called.
    bool isMade() const;

    uint16_t blockNo_;
    RG_BLOCK_KIND blockKind_;

    /// Each refers only to those above it.
    std::unique_ptr<RGTypeTab> types_;
    std::unique_ptr<BCSSBList> interfaces_;
    std::unique_ptr<BCLDList> dynamicData_;
    std::unique_ptr<BCLDList> staticData_;
    std::unique_ptr<BCOperandList> operands_;
    std::unique_ptr<BCConstantList> constants_;
    std::unique_ptr<BCInstructionList> instructions_;
};
