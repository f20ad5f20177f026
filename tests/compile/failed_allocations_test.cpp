// Exhausted memory at every allocation of the classes that name an error state for it: each ends in that state. A
// compile that runs out of memory stores the whole block or says why not, and the program goes on.
#include "base/no_heap.h"
#include "blockstore/store_fixture.h"
#include "compile/messages.h"
#include "debugger/stmtarrays/stmt_arrays.h"
#include "frontend/compile_fixture.h"
#include "frontend/messages/message.h"
#include "host/code_page.h"
#include "icode/containers/array.h"
#include "icode/unit_fixture.h"
#include "optimizer/lowering/instr_converter.h"
#include "optimizer/parameters/par_converter.h"
#include "optimizer/parameters/par_dictionaries.h"
#include "suite/catalogue/shared_messages.h"
#include "support/failing_allocations.h"
#include "support/test_compiler.h"
#include "testinfo/address_variables.h"
#include "testinfo/test_admin.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <regex>
#include <type_traits>

namespace test {
namespace {

/// Reads the bytes with the n-th allocation failing: nothing when the failure did not come.
template <class Reader>
auto readFailing(const std::string& bytes, long failing, Reader read) -> std::optional<decltype(read(std::cin))>
{
    std::istringstream in(bytes);
    decltype(read(std::cin)) loaded;
    if (!failingAt(failing, [&] { loaded = read(in); }))
        return std::nullopt;
    return loaded;
}

template <class Record>
std::string recordBytes(const Record& record)
{
    std::ostringstream out;
    record.saveIntoFile(out);
    return out.str();
}

/// One class: `attempt(n)` does its work with the n-th allocation failing, checks the state that the failure left,
/// and answers whether the failure came.
struct Row {
    const char* name;
    std::function<bool(long failing)> attempt;
};

/// A reader that gives null and sets the state that `expectState` checks.
template <class Reader, class Check>
Row loading(const char* name, std::string bytes, Reader read, Check expectState)
{
    return {name, [=](long failing) {
                const auto loaded = readFailing(bytes, failing, read);
                if (!loaded)
                    return false;
                EXPECT_EQ(*loaded, nullptr);
                if constexpr (std::is_invocable_v<Check, long>)
                    expectState(failing);
                else
                    expectState();
                return true;
            }};
}

/// A dictionary that fills itself keeps what it has and sets NoMemory. Its empty buckets come before, from the base,
/// which throws as every container does.
template <class Dictionary>
Row filling(const char* name)
{
    constexpr long kBucketArray = 1;
    return {name, [](long failing) {
                bool threw = false;
                const bool failed = failingAt(failing, [&] {
                    try {
                        const Dictionary dictionary;
                    } catch (const std::bad_alloc&) {
                        threw = true;
                    }
                });
                EXPECT_EQ(threw, failed && failing <= kBucketArray);
                EXPECT_EQ(Dictionary::getError(), failed && !threw ? DictionaryError::NoMemory : DictionaryError::None);
                Dictionary::resetError();
                return failed;
            }};
}

/// A unit comes back whole or not at all: as null with the unit's error, or as exhausted memory thrown.
bool expectUnitRefused(const std::string& bytes, long failing)
{
    bool threw = false;
    const auto loaded = readFailing(bytes, failing, [&](std::istream& in) {
        try {
            return BCode::iload(in);
        } catch (const std::bad_alloc&) {
            threw = true;
            return std::unique_ptr<BCode>();
        }
    });
    if (!loaded)
        return false;
    EXPECT_EQ(*loaded, nullptr);
    EXPECT_TRUE(threw || BCode::hasError());
    BCode::resetError();
    return true;
}

/// How many actuals the checks admit for a formal parameter, over a sample of types and every kind of actual.
int countLegal(const ROParConverter& checks, OperandClass formal)
{
    using Kind = InstructionOpKind;
    const bool isFunctionBlock = formal >= OperandClass::CalledFbInput && formal <= OperandClass::CalledFbInOut;
    const auto check = isFunctionBlock ? &ROParConverter::chkFBParAssign : &ROParConverter::chkFCParAssign;
    const auto isLegal = [&](Type type, Kind kind, OperandClass actual) {
        return (checks.*check)(formal, type, kind, actual) == ROParConverter::VALID_TYPE::Valid;
    };
    int count = 0;
    for (const Type type : {Type::Int, Type::Struct, Type::Pointer, Type::Any, Type::Timer}) {
        for (const Kind kind : {Kind::Temporary, Kind::Number, Kind::Immediate, Kind::Constant})
            count += isLegal(type, kind, OperandClass::DB);
        for (int actual = 0; actual <= static_cast<int>(OperandClass::InternalCallOutput); ++actual)
            count += isLegal(type, Kind::Operand, static_cast<OperandClass>(actual));
    }
    return count;
}

/// A list that is read comes back whole or not at all. When the list itself cannot be made, the first allocation,
/// its error is `notMade`; later failures leave the list's error, or throw from its elements as every container does.
template <class List, class Reader>
Row listLoading(const char* name, std::string bytes, Reader read, typename List::ERRORS notMade)
{
    return {name, [=](long failing) {
                bool threw = false;
                const auto loaded = readFailing(bytes, failing, [&](std::istream& in) {
                    try {
                        return read(in);
                    } catch (const std::bad_alloc&) {
                        threw = true;
                        return decltype(read(in))();
                    }
                });
                if (!loaded)
                    return false;
                EXPECT_EQ(*loaded, nullptr);
                if (failing == 1)
                    EXPECT_EQ(List::getError(), notMade);
                else
                    EXPECT_TRUE(threw || List::hasError());
                List::resetError();
                return true;
            }};
}

class FailedAllocations : public UnitFixture {
protected:
    static void expectEveryFailureHandled(const Row& row)
    {
        SCOPED_TRACE(row.name);
        const long allocations = forEachAllocation([&](long failing) {
            SCOPED_TRACE(fmt::format("allocation {}", failing));
            try {
                return row.attempt(failing);
            } catch (const std::bad_alloc&) {
                ADD_FAILURE() << "exhausted memory escaped";
                return true;
            }
        });
        EXPECT_GT(allocations, 0) << "the work allocates nothing";
    }

    const BCTMP temporary{Type::Int, 7, STATUS_TYPE::Born, AREA_TYPE::LocalData, type(Type::Int)};
    const BCNUM number{5};
};

TEST_F(FailedAllocations, EachClassEndsInItsState)
{
    const BCInstruction move(INSTR_CODE::Move, &temporary, &number);
    const std::string instructionBytes = bytesOf(move);
    const std::string stringBytes = bytesOf(BCStringConst(RGString(std::string(40, 's').c_str())));
    const std::string entryBytes = bytesOf(BCLDEntry(std::string(40, 'n').c_str(), type(Type::Int)));
    TIVarOpd component;
    component.writeVarOpd(3, 4, TOP_USES::Component, VISIBLES::Visible, 2, std::make_shared<TICompInfo>(25, 2));
    TIGlobArea variable;
    variable.writeGlobVar(OperandClass::Memory, std::string(40, 'v'), Type::Bool, 10);
    BCode* code = unit.get();
    const long dictionaryAllocations = [] {
        const FailingAllocations counting(std::numeric_limits<long>::max());
        const ROInstrConvDict dictionary;
        return counting.counted();
    }();
    RGTypeTab* types = &unit->getTypeTab();
    const RGTypeRef matrix = array(type(Type::Int), {{1, 3}, {1, 5}});
    const RGString longName(std::string(40, 'c').c_str());
    RGStructDesc record;
    record.addComp(longName, type(Type::Int));
    const std::string structureBytes = bytesOf(record);

    const Row rows[] = {
        loading(
            "RGTypedesc::iload", structureBytes,
            [types](std::istream& in) {
                RGTypeEnv context(types, nullptr);
                return RGTypedesc::iload(in, &context);
            },
            // NotMade for the descriptor with its empty list of components, BadData for a component it cannot hold.
            [](long failing) {
                constexpr long kDescriptorAllocations = 4;
                EXPECT_EQ(RGTypedesc::getError(),
                          failing <= kDescriptorAllocations ? TypeError::NotMade : TypeError::BadData);
                EXPECT_FALSE(RGStructComp::hasError());
                RGTypedesc::resetError();
            }),
        {"BCStringConst",
         [&](long failing) {
             std::optional<BCStringConst> text;
             if (!failingAt(failing, [&] { text.emplace(longName); }))
                 return false;
             EXPECT_EQ(text->getActLength(), 0);
             EXPECT_EQ(BCConstant::getError(), ConstantError::BadData);
             BCConstant::resetError();
             return true;
         }},
        // An entry whose name cannot be copied is made with the empty name.
        {"BCLDEntry and BCSSBEntry",
         [&](long failing) {
             std::optional<BCLDEntry> local;
             std::optional<BCFBEntry> parameter;
             const bool localFailed = failingAt(failing, [&] { local.emplace(longName, type(Type::Int)); });
             const bool parameterFailed =
                 failingAt(failing, [&] { parameter.emplace(longName, type(Type::Int), PARAM_KIND::Input); });
             EXPECT_EQ(local->getName().length() == 0, localFailed);
             EXPECT_EQ(BCLDEntry::getError(), localFailed ? LocalEntryError::NoMemory : LocalEntryError::None);
             EXPECT_EQ(parameter->getName().length() == 0, parameterFailed);
             EXPECT_EQ(BCSSBEntry::getError(),
                       parameterFailed ? InterfaceEntryError::BadData : InterfaceEntryError::None);
             resetErrors<BCLDEntry, BCSSBEntry>();
             return localFailed || parameterFailed;
         }},
        {"newCopy of constants and operands",
         [&](long failing) {
             const BCStringConst text(longName);
             const BCDTConst dateAndTime(BCDateConst(7, 3, 2005), BCTODConst(45'296'789));
             const BCDIntConst number(-5);
             const BCoDBBER inDataBlock(3, 16, type(Type::Int));
             const BCoT timer(5);
             bool failed = false;
             const auto expectNullWhenFailed = [&](auto copy) {
                 decltype(copy()) made;
                 if (failingAt(failing, [&] { made = copy(); })) {
                     failed = true;
                     EXPECT_EQ(made, nullptr);
                 }
             };
             for (const BCConstant* constant : std::initializer_list<const BCConstant*>{&text, &dateAndTime, &number})
                 expectNullWhenFailed([constant] { return constant->newCopy(); });
             for (const BCOperand* operand : std::initializer_list<const BCOperand*>{&inDataBlock, &timer})
                 expectNullWhenFailed([operand] { return operand->newCopy(); });
             EXPECT_FALSE(BCConstant::hasError());
             return failed;
         }},
        {"the writers of test variables",
         [&](long failing) {
             TIGlobDB inBlock;
             inBlock.writeGlobDB(OperandClass::DataBlockArea, "short", Type::Int, 2, 5);
             TIIndicArea indirect;
             indirect.writeIndicVar(OperandClass::Input, "short", 3, AccessWidth::Word);
             TIMFLVar flag;
             flag.writeMFLVar(OperandClass::MachineFlag, "short", 1);
             const std::string symbol(40, 's');
             const bool failed = failingAt(failing, [&] {
                 inBlock.writeGlobDB(OperandClass::Memory, symbol, Type::Bool, 9, 6);
                 indirect.writeIndicVar(OperandClass::Output, symbol, 4, AccessWidth::Byte);
                 flag.writeMFLVar(OperandClass::Memory, symbol, 2);
             });
             // The first writer that finds no memory keeps all it had; the later ones have memory again.
             if (failed) {
                 EXPECT_EQ(TITestVar::getError(), TestVariableError::NoMemory);
                 const bool isKept[] = {inBlock.readSymbol() == "short", indirect.readSymbol() == "short",
                                        flag.readSymbol() == "short"};
                 EXPECT_EQ(std::ranges::count(isKept, true), 1);
                 if (isKept[0]) {
                     EXPECT_EQ(std::tuple(inBlock.readObjClass(), inBlock.readDataType(), inBlock.readOffset(),
                                          inBlock.readDBNo()),
                               std::tuple(OperandClass::DataBlockArea, Type::Int, 16u, 5));
                 }
                 if (isKept[1]) {
                     EXPECT_EQ(std::tuple(indirect.readObjClass(), indirect.readTypeRef(), indirect.readSize()),
                               std::tuple(OperandClass::Input, 3, AccessWidth::Word));
                 }
                 if (isKept[2]) {
                     EXPECT_EQ(std::tuple(flag.readObjClass(), flag.readMFLNo()),
                               std::tuple(OperandClass::MachineFlag, 1));
                 }
             }
             TITestVar::resetError();
             return failed;
         }},
        {"RGStructDesc::addComp",
         [&](long failing) {
             RGStructDesc fresh;
             if (!failingAt(failing, [&] { fresh.addComp(longName, type(Type::Int)); }))
                 return false;
             EXPECT_EQ(fresh.getNoOfComp(), 0);
             EXPECT_EQ(RGTypedesc::getError(), TypeError::NotMade);
             EXPECT_EQ(RGStructComp::getError(), StructCompError::NameNotCopied);
             resetErrors<RGTypedesc, RGStructComp>();
             return true;
         }},
        {"RGArrayDesc::convertHierarchical",
         [&](long failing) {
             RGTypeRef nested = matrix;
             if (!failingAt(failing, [&] { nested = asArray(matrix)->convertHierarchical(*types); }))
                 return false;
             EXPECT_EQ(nested.ptr(), nullptr);
             EXPECT_EQ(RGTypedesc::getError(), TypeError::NotMade);
             RGTypedesc::resetError();
             return true;
         }},
        {"BCInstruction",
         [&](long failing) {
             std::optional<BCInstruction> copy;
             if (!failingAt(failing, [&] { copy.emplace(INSTR_CODE::Move, &temporary, &number); }))
                 return false;
             EXPECT_EQ(BCInstruction::getError(), InstructionError::NotCopied);
             EXPECT_TRUE(!copy->getZOp() || *copy->getZOp() == temporary);
             EXPECT_TRUE(!copy->getQ1Op() || *copy->getQ1Op() == number);
             EXPECT_NE(copy->getZOp() == nullptr, copy->getQ1Op() == nullptr);
             BCInstruction::resetError();
             return true;
         }},
        {"BCInstruction's copy",
         [&](long failing) {
             std::optional<BCInstruction> copy;
             if (!failingAt(failing, [&] { copy.emplace(move); }))
                 return false;
             EXPECT_EQ(BCInstruction::getError(), InstructionError::NotCopied);
             EXPECT_NE(copy->getZOp() == nullptr, copy->getQ1Op() == nullptr);
             BCInstruction::resetError();
             return true;
         }},
        loading(
            "BCInstruction::iload", instructionBytes,
            [code](std::istream& in) { return BCInstruction::iload(in, code); },
            [] {
                EXPECT_EQ(BCInstruction::getError(), InstructionError::StreamFailed);
                BCInstruction::resetError();
            }),
        // The operand states no error of its own for memory: it counts as unreadable.
        loading(
            "BCInstructionOp::iload", bytesOf(temporary),
            [code](std::istream& in) { return BCInstructionOp::iload(in, code); },
            [] {
                EXPECT_EQ(BCInstructionOp::getError(), InstructionOpError::BadData);
                BCInstructionOp::resetError();
            }),
        loading(
            "BCConstant::iload", stringBytes, [](std::istream& in) { return BCConstant::iload(in, nullptr); },
            [] {
                EXPECT_EQ(BCConstant::getError(), ConstantError::NoMemory);
                BCConstant::resetError();
            }),
        loading(
            "BCLDEntry::iload", entryBytes, [types](std::istream& in) { return BCLDEntry::iload(in, types); },
            // NoMemory for the name, BadData for the entry made from it.
            [](long failing) {
                constexpr long kNameAllocations = 3;
                EXPECT_EQ(BCLDEntry::getError(),
                          failing <= kNameAllocations ? LocalEntryError::NoMemory : LocalEntryError::BadData);
                BCLDEntry::resetError();
            }),
        {"BCSSBList::newSSB",
         [&](long failing) {
             BCSSB* made = nullptr;
             if (!failingAt(failing, [&] { made = unit->getSSBList().newSSB(20, RG_BLOCK_KIND::FB); }))
                 return false;
             EXPECT_EQ(made, nullptr);
             EXPECT_EQ(BCSSBList::getError(), InterfaceListError::NotMade);
             EXPECT_EQ(unit->getSSBList().lookup(20, RG_BLOCK_KIND::FB), nullptr);
             BCSSBList::resetError();
             return true;
         }},
        {"BCode",
         [](long failing) {
             if (!failingAt(failing, [] { BCode(1, RG_BLOCK_KIND::FC).initElemTypes(); }))
                 return false;
             EXPECT_EQ(BCode::getError(), UnitError::NotMade);
             BCode::resetError();
             return true;
         }},
        {"BCode::initElemTypes",
         [&](long failing) {
             BCode fresh(1, RG_BLOCK_KIND::FC);
             if (!failingAt(failing, [&] { fresh.initElemTypes(); }))
                 return false;
             EXPECT_EQ(BCode::getError(), UnitError::NotMade);
             BCode::resetError();
             return true;
         }},
        loading("TITestStmt::loadFromFile", recordBytes(TITestStmt()), TITestStmt::loadFromFile,
                [] { EXPECT_EQ(TITestStmt::getError(), TestStatementError::NoMemory); }),
        loading("TITestOpd::loadFromFile", recordBytes(component), TITestOpd::loadFromFile,
                [] { EXPECT_EQ(TITestOpd::getError(), TestOperandError::NoMemory); }),
        loading("TITestVar::loadFromFile", recordBytes(variable), TITestVar::loadFromFile,
                [] { EXPECT_EQ(TITestVar::getError(), TestVariableError::NoMemory); }),
        filling<ROInstrConvDict>("ROInstrConvDict"),
        filling<ROFBParDict>("ROFBParDict"),
        filling<ROFCParDict>("ROFCParDict"),
        filling<ROICParDict>("ROICParDict"),
        {"newArrays",
         [](long failing) {
             TestStatements* statements = nullptr;
             TestOperands* operands = nullptr;
             TestVariables* variables = nullptr;
             bool threw = false;
             const bool failed = failingAt(failing, [&] {
                 try {
                     newArrays(&statements, &operands, &variables, nullptr, nullptr);
                 } catch (const RGErrorNoHeap& noHeap) {
                     threw = true;
                     EXPECT_STREQ(noHeap.fileName(), "RGYARR");
                     EXPECT_EQ(noHeap.line(), 335);
                 }
             });
             // An array that cannot be had is null; one whose slots cannot be had throws, and the caller frees the
             // arrays made before it.
             EXPECT_EQ(failed, threw || !statements || !operands || !variables);
             deleteArrays(statements, operands, variables, nullptr, nullptr);
             return failed;
         }},
        {"ROInstrConverter",
         [&](long failing) {
             // A concatenation needs the conversion dictionary, which the converter drops when it cannot be filled.
             BCode fresh(1, RG_BLOCK_KIND::FC);
             fresh.initElemTypes();
             const BCTMP text{Type::String, 1, STATUS_TYPE::Born, AREA_TYPE::LocalData,
                              fresh.getTypeTab().getTypeRef(Type::String)};
             fresh.getInstrList().putRight(std::make_unique<BCInstruction>(INSTR_CODE::Add, &text, &text, &text));
             ROInstrConverter converter(DBG_OPT_TYPE::Off, &fresh);
             ROInstrConverter::resetError();
             std::string missing;
             const MessageLog messages;
             const bool failed = failingAt(failing, [&] { converter.convInstrs(missing); });
             // Later, the converter finds no symbol table here, as it does with memory enough.
             const auto error = ROInstrConverter::getError();
             ROInstrConverter::resetError();
             if (!failed)
                 return false;
             EXPECT_TRUE(error == ROInstrConverterErrors::NoMemory ||
                         (failing > dictionaryAllocations && error == ROInstrConverterErrors::NoSymbol))
                 << static_cast<int>(error);
             return true;
         }},
        {"ROParConverter",
         [&](long failing) {
             ROParConverter::resetError();
             if (!failingAt(failing, [&] { ROParConverter(DBG_OPT_TYPE::Off, code, nullptr); }))
                 return false;
             EXPECT_EQ(ROParConverter::getError(), ROParConverterErrors::NoMemory);
             ROParConverter::resetError();
             return true;
         }},
    };
    for (const Row& row : rows)
        expectEveryFailureHandled(row);

    // Dictionaries that memory ran out for do not serve the converters that come after. The outputs are filled last.
    const ROParConverter checks(DBG_OPT_TYPE::Off, nullptr, nullptr);
    EXPECT_FALSE(ROParConverter::hasError());
    EXPECT_EQ(countLegal(checks, OperandClass::CalledFbOutput), 21);
    EXPECT_EQ(countLegal(checks, OperandClass::CalledFcOutput), 51);
    EXPECT_EQ(countLegal(checks, OperandClass::InternalCallOutput), 39);

    fillUnit();
    const std::string unitBytes = bytesOf(*unit);
    const uint16_t longLocal = addLocal(unit->getLDDList(), std::string(40, 'n').c_str(), type(Type::Int)).getVarNo();
    unit->calcOffsets();
    const std::string testInformationBytes = [&] {
        const TestStatements statements;
        const TestOperands operands;
        const TestVariables variables;
        std::ostringstream out;
        EXPECT_EQ(TIAdmin::saveIntoStream(out, &statements, &operands, &variables, code, UINT16_MAX), 0);
        return out.str();
    }();
    const Row lists[] = {
        {"BCode::iload", [&](long failing) { return expectUnitRefused(unitBytes, failing); }},
        listLoading<RGTypeTab>(
            "RGTypeTab::iload", bytesOf(unit->getTypeTab()),
            [&](std::istream& in) {
                RGTypeEnv context(nullptr, &unit->getSSBList());
                return RGTypeTab::iload(in, &context);
            },
            RefTableError::NoMemory),
        listLoading<BCOperandList>(
            "BCOperandList::iload", bytesOf(unit->getOpList()),
            [code](std::istream& in) { return BCOperandList::iload(in, code); }, RefTableError::NoMemory),
        listLoading<BCConstantList>("BCConstantList::iload", bytesOf(unit->getConstList()), BCConstantList::iload,
                                    RefTableError::NoMemory),
        listLoading<BCInstructionList>(
            "BCInstructionList::iload", bytesOf(unit->getInstrList()),
            [code](std::istream& in) { return BCInstructionList::iload(in, code); }, SequenceError::Full),
        listLoading<BCLDList>(
            "BCLDList::iload", bytesOf(unit->getLSDList()),
            [types](std::istream& in) { return BCLDList::iload(in, types); }, SequenceError::Full),
        listLoading<BCSSBList>(
            "BCSSBList::iload", bytesOf(unit->getSSBList()),
            [types](std::istream& in) { return BCSSBList::iload(in, types); }, InterfaceListError::NotMade),
        // In the entries' state: an interface or entry that cannot be made is one that cannot be read; a name or an
        // addition without memory is exhausted memory.
        loading(
            "BCSSB::iload", bytesOf(**unit->getSSBList().begin()),
            [&](std::istream& in) {
                RGTypeEnv context(types, &unit->getSSBList());
                return BCSSB::iload(in, &context);
            },
            [] {
                EXPECT_THAT(BCSSB::getError(), testing::AnyOf(SequenceError::BadElement, SequenceError::Full));
                EXPECT_FALSE(BCSSBEntry::hasError());
                BCSSB::resetError();
            }),
        // A local whose name finds no memory resolves to nothing.
        {"the resolution of test variables",
         [&](long failing) {
             TestStatements statements;
             TestOperands operands;
             TestVariables variables;
             std::istringstream in(testInformationBytes);
             const std::unique_ptr<TIAdmin> admin =
                 TIAdmin::loadFromStream(in, RG_BLOCK_KIND::FC, 1, statements, operands, variables, 4);
             TILocVar local;
             local.writeLocVar(OperandClass::LocalDynamic, longLocal);
             std::string symbol = "old";
             if (!failingAt(failing, [&] { symbol = local.readSymbol(admin.get()); }))
                 return false;
             EXPECT_EQ(symbol, "");
             EXPECT_EQ(TITestVar::getError(), TestVariableError::NoMemory);
             TITestVar::resetError();
             return true;
         }},
        {"TIAdmin::loadFromStream",
         [&](long failing) {
             TestStatements statements;
             TestOperands operands;
             TestVariables variables;
             std::istringstream in(testInformationBytes);
             std::unique_ptr<TIAdmin> admin;
             bool threw = false;
             TIAdmin::resetError();
             const bool failed = failingAt(failing, [&] {
                 try {
                     admin = TIAdmin::loadFromStream(in, RG_BLOCK_KIND::FC, 1, statements, operands, variables, 4);
                 } catch (const std::bad_alloc&) {
                     threw = true;
                 }
             });
             // The block's own objects are made first; what the containers cannot have later is thrown, as ever.
             EXPECT_TRUE(failing > 1 || (!admin && !threw));
             EXPECT_EQ(TIAdmin::getError() == TestAdminError::NoMemory, failed && !admin && !threw);
             TIAdmin::resetError();
             return failed;
         }},
    };
    for (const Row& row : lists)
        expectEveryFailureHandled(row);

    // The containers themselves, where no class above them gives an error: one that cannot be made names its site.
    const auto expectNoHeapAt = [](auto read, const std::string& bytes, std::string_view file, int32_t line) {
        std::istringstream in(bytes);
        const FailingAllocations exhausted(1);
        try {
            read(in);
            ADD_FAILURE() << file << " made its container";
        } catch (const RGErrorNoHeap& noHeap) {
            EXPECT_EQ(noHeap.fileName(), file);
            EXPECT_EQ(noHeap.line(), line);
        }
    };
    expectNoHeapAt([](std::istream& in) { return RGIPRefTable<BCConstant, int>::iload(in, nullptr); },
                   bytesOf(unit->getConstList()), "rgyref", 788);
    expectNoHeapAt([types](std::istream& in) { return RGIPSequence<BCLDEntry, RGTypeTab>::iload(in, types); },
                   bytesOf(unit->getLSDList()), "rgypseq", 346);
    expectNoHeapAt([](std::istream&) { return RGArray<int>(9, 0, 10).upperBound(); }, "", "RGYARR", 335);
    expectNoHeapAt([](std::istream&) { return RGArray<int>(-1, 0, 128); }, "", "RGYARR", 335);
    RGArray<int> grown(2, 0, 0);
    grown[2] = 7;
    expectNoHeapAt([&grown](std::istream&) { return grown[5]; }, "", "RGYARR", 314);
    EXPECT_EQ(grown.upperBound(), 2) << "an array that cannot grow keeps what it had";
    EXPECT_EQ(grown[2], 7);
}

// The states in the order of the allocations: the interface, the characters of the entry's name (one buffer), the
// name made of them and the entry, its addition.
TEST_F(FailedAllocations, AnInterfaceIsShortOfMemoryOnlyForANameOrAnAddition)
{
    BCSSB& interface = *unit->getSSBList().newSSB(5, RG_BLOCK_KIND::FB);
    interface.add(
        std::make_unique<BCFBEntry>(RGString(std::string(40, 'p').c_str()), type(Type::Int), PARAM_KIND::Input));
    const std::string bytes = bytesOf(interface);
    RGTypeEnv context(&unit->getTypeTab(), &unit->getSSBList());

    std::vector<std::pair<SequenceError, int>> runs; // each state with the number of allocations in a row that give it
    forEachAllocation([&](long failing) {
        std::istringstream in(bytes);
        std::unique_ptr<BCSSB> loaded;
        if (!failingAt(failing, [&] { loaded = BCSSB::iload(in, &context); }))
            return false;
        EXPECT_EQ(loaded, nullptr);
        if (runs.empty() || runs.back().first != BCSSB::getError())
            runs.emplace_back(BCSSB::getError(), 0);
        ++runs.back().second;
        BCSSB::resetError();
        return true;
    });
    using enum SequenceError;
    using testing::_;
    using testing::Pair;
    EXPECT_THAT(runs, testing::ElementsAre(Pair(BadElement, _), Pair(Full, 1), Pair(BadElement, _), Pair(Full, _)));
}

// A block that reaches most of what the front end makes: attributes, a structure and an array, a loop and the
// stacks of its statements, calls, an absolute operand and, with debug information, the test records.
constexpr std::string_view kRoomyBlock = R"(FUNCTION_BLOCK FB1
TITLE = 'Mixer'
// stirs
VERSION : '1.2'
AUTHOR : Miller
VAR_INPUT a : INT; END_VAR
VAR_OUTPUT b : INT; END_VAR
VAR s : STRUCT x : INT; y : REAL; END_STRUCT; v : ARRAY[1..4] OF INT; i : INT; t : STRING[10]; END_VAR
BEGIN
  FOR i := 1 TO 4 DO
    v[i] := a * i;
    IF v[i] > 6 THEN EXIT; END_IF;
  END_FOR;
  CASE a OF 1: b := v[2]; ELSE b := ABS(a); END_CASE;
  s.y := INT_TO_REAL(b) + 1.5;
  t := 'abc';
  MW0 := INT_TO_WORD(MAX(IN1 := b, IN2 := s.x));
END_FUNCTION_BLOCK
)";

// Memory that runs out while the front end sets up the compile leaves it as the exception that names that; memory
// that runs out later fails the block with the one message for it.
class FrontEndWithoutMemory : public CompileFixture {
protected:
    struct Attempt {
        bool failed = false;
        bool setUpRefused = false;
        bool escaped = false;
        Compiled compiled;
    };

    Attempt compileFailing(long failing)
    {
        Attempt attempt;
        runFrontEnd = [&](const std::function<void()>& compileBlock) {
            attempt.failed = failingAt(failing, [&] {
                try {
                    compileBlock();
                } catch (const RGErrorNoHeap& noHeap) {
                    attempt.setUpRefused = std::string_view(noHeap.fileName()) == "RCYUBCIN";
                    attempt.escaped = !attempt.setUpRefused;
                } catch (const std::bad_alloc&) {
                    attempt.escaped = true;
                }
            });
            // The block source is not committed after a compile that did not end.
            if (attempt.setUpRefused || attempt.escaped)
                data.errorCount = 1;
        };
        attempt.compiled = compile(kRoomyBlock);
        return attempt;
    }
};

/// The messages of a block that memory ran out for. The suite's own libraries answer a shortage while they take the
/// block's interface with the refusal for it.
bool namesTheShortage(const std::vector<LoggedMessage>& messages, uint32_t interfaceLine)
{
    using enum frontend::Message;
    const auto is = [](const LoggedMessage& message, frontend::Message number) {
        return message.number == static_cast<int32_t>(number);
    };
    const auto isInterfaceRefusal = [&](const LoggedMessage& message) {
        return message.line == interfaceLine &&
               (is(message, DimensionsRefused) || is(message, InternalError) || is(message, InterfaceNotWritten));
    };
    switch (messages.size()) {
    case 1: return is(messages[0], NoStorage) || isInterfaceRefusal(messages[0]);
    case 2: return is(messages[0], NoStorage) && is(messages[1], StatementsAbandoned);
    default: return false;
    }
}

TEST_F(FrontEndWithoutMemory, EachFailedAllocationEndsTheBlockWithItsMessage)
{
    constexpr uint32_t kLineOfBegin = 9;
    data.debugInfo = true;
    const Compiled whole = compile(kRoomyBlock);
    ASSERT_EQ(whole.log, "");
    long setUpAllocations = 0;
    long reported = 0;
    const long allocations = forEachAllocation([&](long failing) {
        SCOPED_TRACE(fmt::format("allocation {}", failing));
        const Attempt attempt = compileFailing(failing);
        if (!attempt.failed)
            return false;
        EXPECT_FALSE(attempt.escaped) << "exhausted memory escaped";
        const Compiled& compiled = attempt.compiled;
        if (attempt.setUpRefused) {
            EXPECT_EQ(reported, 0) << "the set-up ends before the block is read";
            EXPECT_EQ(compiled.log, "");
            ++setUpAllocations;
        } else if (compiled.errorCount == 0) {
            // What the store could do without, it did without.
            EXPECT_EQ(compiled.log, "");
            EXPECT_EQ(compiled.streams, whole.streams);
            EXPECT_EQ(compiled.breakpoints, whole.breakpoints);
        } else {
            EXPECT_TRUE(namesTheShortage(compiled.messages, kLineOfBegin)) << compiled.log;
            reported += std::ranges::count(compiled.numbers, static_cast<int32_t>(frontend::Message::NoStorage));
        }
        return true;
    });
    EXPECT_GT(setUpAllocations, 0);
    EXPECT_GT(reported, allocations / 2) << "most of what the front end makes is its own";
}

} // namespace
} // namespace test

TEST_F(BlockStore, ADatabaseOrBlockWithoutMemoryForItsDescriptorIsRefused)
{
    const size_t setsBefore = objapi::openSetCount();
    rg_d_init_global(objapi::identityOf(project.symbols), {2000, 3, 0, 1, 12, 0, 0, 0});
    rg_d_base_desc placeholder;
    rg_d_base_desc* refused = &placeholder;
    int32_t status = 0;
    EXPECT_TRUE(test::failingAt(1, [&] {
        status = rg_d_open_database3(project.blocks, 3, 0, 2, &refused, {}, {}, {}, {}, nullptr, false, nullptr);
    }));
    EXPECT_EQ(status, blockstore::kOutOfMemoryMessage);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(objapi::openSetCount(), setsBefore);
    rg_d_exit_global();

    open();
    rg_d_bst_desc placeholderSource;
    rg_d_bst_desc* source = &placeholderSource;
    EXPECT_TRUE(test::failingAt(
        1, [&] { status = rg_d_open_bst(database, BlockKind::Fb, "name", 12, blockstore::kCreate, &source); }));
    EXPECT_EQ(status, blockstore::kNoMemory);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(project.block("FB12"), 0u);
    commit(openBlock(12));
}

// An interface that finds no memory to be read or written in is refused with the message for it.
TEST_F(BlockStore, InterfacesThatMemoryIsShortForAreRefused)
{
    project.addBlock("UDT1", "VAR_INPUT\na : INT;\nEND_VAR\n");
    open();
    rg_d_bst_desc* source = openBlock(1);
    host::Handle variables = 0;
    RG_D_OBJ_ID id;
    // The suite reads the text into memory of its own, and a read that finds none fails as any other.
    const auto expectRefusedWhenFailed = [&](auto before, auto work, bool isOursToRefuse) {
        int refusals = 0;
        EXPECT_GT(
            test::forEachAllocation([&](long failing) {
                int32_t status = 0;
                before();
                if (!test::failingAt(failing, [&] { status = work(); }))
                    return false;
                // What the suite does without memory it reports as a failure of its own.
                EXPECT_TRUE(status == 0 || status == blockstore::kOutOfMemoryMessage || status == blockstore::kFailed)
                    << status;
                refusals += status == blockstore::kOutOfMemoryMessage;
                return true;
            }),
            0);
        EXPECT_TRUE(refusals > 0 || !isOursToRefuse);
    };
    // The end of the phase empties the cache, so that each read goes to the project again.
    const auto emptyCache = [] {
        rg_d_init_comp(Phase::CodeGenerator);
        rg_d_exit_comp(Phase::CodeGenerator);
    };
    expectRefusedWhenFailed(
        emptyCache, [&] { return rg_d_read_ssb_to_vars(database, BlockKind::Udt, 1, &variables, id); }, false);
    ASSERT_EQ(rg_d_read_ssb_to_vars(database, BlockKind::Udt, 1, &variables, id), 0);
    expectRefusedWhenFailed([] {}, [&] { return rg_d_write_vars_to_ssb(database, source, 0, variables); }, true);
    discard(source);
}

// An area that cannot grow keeps what it had, and its place; a block attribute whose texts cannot be made is refused.
TEST_F(BlockStore, WritesThatMemoryIsShortForChangeNothing)
{
    using test::failingAt;
    open();
    rg_d_bst_desc* source = openBlock(1);
    ASSERT_EQ(rg_d_open_abs(source, Area::Operands, blockstore::kCreate), 0);
    const std::string text(200, 'a');
    const long allocations = test::forEachAllocation([&](long failing) {
        int32_t status = 0;
        if (!failingAt(failing, [&] { status = rg_d_write(source, Area::Operands, text.data(), text.size()); }))
            return false;
        EXPECT_EQ(status, blockstore::kNoMemory);
        EXPECT_EQ(rg_d_act_pos(source, Area::Operands), 0);
        EXPECT_EQ(rg_d_abs_size(source, Area::Operands), 0);
        return true;
    });
    EXPECT_GT(allocations, 0);

    // A stored area that finds no room to be read into keeps what it had: after its close, nothing until it is read.
    // The store may do without some memory.
    writeArea(source, Area::InterfaceText, text);
    EXPECT_GT(test::forEachAllocation([&](long failing) {
                  int32_t status = 0;
                  if (!failingAt(failing, [&] { status = rg_d_open_abs(source, Area::InterfaceText, 0); }))
                      return false;
                  EXPECT_TRUE(status == 0 || status == blockstore::kNoMemory) << status;
                  std::string content(300, '\0');
                  const int32_t read = rg_d_read(source, Area::InterfaceText, content.data(), content.size());
                  if (status == 0) {
                      content.resize(read);
                      EXPECT_EQ(content, text);
                  } else {
                      EXPECT_EQ(read, blockstore::kBadArgument);
                  }
                  EXPECT_EQ(rg_d_close_abs(source, Area::InterfaceText), 0);
                  return true;
              }),
              0);

    _cit_user_attribute attribute{};
    std::string(30, 'n').copy(attribute.name, sizeof attribute.name - 1);
    std::string(200, 'v').copy(attribute.value, sizeof attribute.value - 1);
    EXPECT_GT(test::forEachAllocation([&](long failing) {
                  int32_t status = 0;
                  if (!failingAt(failing, [&] { status = rg_d_write_block_attribute(source, &attribute); }))
                      return false;
                  EXPECT_EQ(status, blockstore::kFailed);
                  return true;
              }),
              0);
    discard(source);
}

namespace test {
namespace {

const char* const kFunctionBlock = R"(FUNCTION_BLOCK FB10
VAR_INPUT a : INT; END_VAR
VAR_OUTPUT b : INT; END_VAR
VAR s : STRING[20]; t : STRING[20]; END_VAR
  s := t;
  b := a + 1;
END_FUNCTION_BLOCK
DATA_BLOCK DB10 FB10
BEGIN
END_DATA_BLOCK
)";

const char* const kOldCycle = R"(ORGANIZATION_BLOCK OB1
  MW0 := 16#0001;
END_ORGANIZATION_BLOCK
)";

const char* const kNewCycle = R"(ORGANIZATION_BLOCK OB1
VAR_TEMP x : INT; END_VAR
  x := WORD_TO_INT(MW2);
  FB10.DB10(a := x);
  MW0 := INT_TO_WORD(DB10.b);
END_ORGANIZATION_BLOCK
)";

const char* const kOtherBlock = R"(FUNCTION FC5 : VOID
  MW4 := 16#0005;
END_FUNCTION
)";

/// What a block holds, without the time stamps that every compile sets anew: its own, and those of the blocks that
/// its reference lists name.
std::string contentWithoutStamps(std::string content)
{
    static const std::regex stamps(
        "^(\\d+/(1200012|1200014|12000DA|12000DC|1200076|1200078|1200206|1200208)|2/101D|2/1019): .*\n",
        std::regex::multiline);
    return std::regex_replace(content, stamps, "");
}

/// The block in the work set and as saved.
struct BlockState {
    std::string current;
    std::string saved;

    bool operator==(const BlockState&) const = default;
    friend void PrintTo(const BlockState& state, std::ostream* out)
    {
        *out << "in the work set:\n" << state.current << "saved:\n" << state.saved;
    }
};

/// The compile of OB1 over an older one, with the n-th allocation of the compile component failing.
class FailingCompile : public testing::Test {
protected:
    FailingCompile() { compiler.build(std::string(kFunctionBlock) + kOldCycle); }

    struct Outcome {
        HRESULT result;
        long allocations;
        bool failed;
    };

    Outcome compileNewCycle(long failing)
    {
        compiler.log.emplace();
        EXPECT_EQ(compiler.openSession(), S_OK);
        compiler->put_BlockType(TCSRV_OB);
        compiler->put_BlockNr(1);
        compiler->put_StartLine(1);
        const host::SystemString text(host::toWide(kNewCycle));
        const FailingAllocations exhausted(failing);
        const HRESULT result = compiler->CompileBlock(text.get());
        return {result, exhausted.counted(), exhausted.hasFailed()};
    }

    BlockState stateOfCycle() const
    {
        const HObject block = compiler.project.block("OB1");
        return {contentOf(block), savedContentOf(block)};
    }

    static BlockState unstamped(const BlockState& state)
    {
        return {contentWithoutStamps(state.current), contentWithoutStamps(state.saved)};
    }

    /// The messages that say why a compile that ran out of memory stored nothing.
    static bool explainsRefusal(const std::vector<int32_t>& numbers)
    {
        constexpr int32_t kReasons[] = {catalogue::kBlockNotWritten, catalogue::kOutOfMemory,
                                        compile::kBlockTooLarge,     compile::kNoCodeGenerated,
                                        compile::kSourceNotWritten,  compile::kCompileAborted};
        return std::ranges::any_of(numbers, [&](int32_t number) { return std::ranges::count(kReasons, number) > 0; });
    }

    TestCompiler compiler;
    BlockState newBlock;
    BlockState oldBlock;
};

// Whatever allocation fails, the compile stores the whole block or leaves the older one exactly as it was and says
// why, and never ends the program.
TEST_F(FailingCompile, StoresTheBlockOrSaysWhy)
{
    const long allocations = compileNewCycle(std::numeric_limits<long>::max()).allocations;
    newBlock = unstamped(stateOfCycle());
    compiler.build(kOldCycle);
    oldBlock = stateOfCycle();
    constexpr auto kNoStorage = static_cast<int32_t>(frontend::Message::NoStorage);
    int refused = 0;
    int frontEndShortages = 0;
    for (long failing = 1; failing <= allocations; ++failing) {
        SCOPED_TRACE(fmt::format("allocation {} of {}", failing, allocations));
        const Outcome outcome = compileNewCycle(failing);
        // A compile may come with fewer allocations than the first.
        const std::vector<int32_t> messages = compiler.log->numbers();
        if (outcome.result == S_OK || !outcome.failed) {
            EXPECT_EQ(outcome.result, S_OK);
            EXPECT_EQ(unstamped(stateOfCycle()), newBlock) << compiler.log->text();
            compiler.build(kOldCycle);
            oldBlock = stateOfCycle();
            continue;
        }
        ++refused;
        EXPECT_EQ(stateOfCycle(), oldBlock);
        if (outcome.result != E_OUTOFMEMORY) {
            EXPECT_TRUE(explainsRefusal(messages)) << compiler.log->text();
        }
        // A front end that has said why leaves the driver nothing to add but that no code was made.
        if (std::ranges::count(messages, kNoStorage) > 0) {
            ++frontEndShortages;
            EXPECT_EQ(std::ranges::count(messages, kNoStorage), 1) << compiler.log->text();
            EXPECT_EQ(std::ranges::count(messages, compile::kCompileAborted), 0) << compiler.log->text();
            EXPECT_EQ(std::ranges::count(messages, catalogue::kOutOfMemory), 0) << compiler.log->text();
        }
        // A save that comes after the failure does not carry any of it.
        ASSERT_EQ(compiler.compileBlock(kOtherBlock), S_OK) << compiler.log->text();
        EXPECT_EQ(stateOfCycle(), oldBlock);
        if (stateOfCycle() != oldBlock) {
            compiler.build(kOldCycle);
            oldBlock = stateOfCycle();
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(frontEndShortages, 0);
}

} // namespace
} // namespace test
