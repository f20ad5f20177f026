// The test information of a block as a whole: what is needed to resolve its variables, and the stream that holds it.
//
// From version 1 on, the stream begins with the mark 0xEEEEEEEE and the version. Then come eight 32-bit words: its
// length, and the start of each section. The sections are the statements, the operands, the variables, the dynamic
// and the static local data, the interfaces and the types.
#pragma once

#include "testinfo/address_variables.h"
#include "testinfo/test_operand.h"
#include "testinfo/test_statement.h"
#include "testinfo/test_variable.h"

class BCLDList;
class BCode;
class BCSSBList;
class RGTypeTab;

enum class TestAdminError : uint8_t {
    None = 0,
    NoMemory = 1,   // for the block's own objects
    BadLists = 4,   // a list or the type table is damaged, or the block's own interface is missing
    BadOffsets = 5, // the components of a structure cannot be placed
};

class TIAdmin final : public RGErrorState<TIAdmin, TestAdminError> {
public:
    static constexpr int kSaveFailed = -1;

    /// Borrows the lists and the table.
    TIAdmin(RG_BLOCK_KIND blockKind, uint16_t blockNo, BCLDList* dynamicData, BCLDList* staticData,
            BCSSBList* interfaces, RGTypeTab* types);

    RG_BLOCK_KIND readBlkKind() const { return blockKind_; }
    uint16_t readBlkNo() const { return blockNo_; }
    BCLDList* readLDDList() const { return dynamicData_; }
    BCLDList* readLSDList() const { return staticData_; }
    BCSSBList* readSSBList() const { return interfaces_; }
    RGTypeTab* readTypeTab() const { return types_; }

    /// The version that is written. Loading a stream that states its version changes it.
    static int32_t getVersion();
    static void setVersion(int32_t version);

    /// Takes the lists and the types from the unit. Returns 0, or kSaveFailed, or the number of the last section that
    /// is larger than the limit (the header is 1, the types are 8); the stream is complete in that case too.
    static int saveIntoStream(std::ostream& out, const TestStatements* statements, const TestOperands* operands,
                              const TestVariables* variables, const BCode* unit, uint32_t sectionLimit);

    /// Appends the records to the three arrays. The result owns its lists and types; it is null when not even the
    /// length of the stream can be read, or, with NoMemory, when there is no memory for it. A damaged section shows in
    /// the error state of this class or of its array, and a damaged list or type table is left empty. Array bounds are
    /// read in 2 or 4 bytes.
    static std::unique_ptr<TIAdmin> loadFromStream(std::istream& in, RG_BLOCK_KIND blockKind, uint16_t blockNo,
                                                   TestStatements& statements, TestOperands& operands,
                                                   TestVariables& variables, unsigned boundaryByteLen);

    static void destroy(std::unique_ptr<TIAdmin> admin) { admin.reset(); }

private:
    struct LoadedLists;

    void calcOffsets();

    RG_BLOCK_KIND blockKind_;
    uint16_t blockNo_;
    BCLDList* dynamicData_;
    BCLDList* staticData_;
    BCSSBList* interfaces_;
    RGTypeTab* types_;
    std::shared_ptr<LoadedLists> loaded_;
};
