// Makes the test variable for each class of operand record.
#include "frontend/emit/test_variables.h"

#include "testinfo/address_variables.h"

namespace frontend {

namespace {

// Gives each distinct operand record one entry in the block's list of test variables.
// insertVarEntry looks the record up by its bytes, and only one that is new goes to makeVariable,
// which chooses the variable class from the object class. Areas and data blocks have two forms: a
// record of type Array takes the indirect one, which is given the typeKey where the direct one
// gets a type and an address.
bool isIndexedArea(const OperandRecord& record)
{
    return record.type == RG_DATA_TYPES::Array;
}

// The width codes are the codes of the bit strings.
AccessWidth widthOf(const OperandRecord& record)
{
    return static_cast<AccessWidth>(record.widthCode);
}

std::unique_ptr<TITestVar> areaVariable(const OperandRecord& record, uint8_t language)
{
    const OperandClass area = operandClassOf(record.objectClass);
    if (isIndexedArea(record)) {
        auto variable = std::make_unique<TIIndicArea>();
        variable->writeIndicVar(area, "", static_cast<uint16_t>(record.typeKey), widthOf(record));
        variable->makeSymbol(language, widthOf(record));
        return variable;
    }
    auto variable = std::make_unique<TIGlobArea>();
    variable->writeGlobVar(area, "", record.type, record.address);
    variable->makeSymbol(language, widthOf(record));
    return variable;
}

std::unique_ptr<TITestVar> dataBlockVariable(const OperandRecord& record, uint8_t language)
{
    // Fixed and not derived from the record, because records of class DB arrive here as well and
    // are entered under the same area.
    constexpr OperandClass area = OperandClass::DataBlockArea;
    if (isIndexedArea(record)) {
        auto variable = std::make_unique<TIIndicDB>();
        variable->writeIndicDB(area, "", static_cast<uint16_t>(record.typeKey), widthOf(record), record.number);
        variable->makeSymbol(language, widthOf(record));
        return variable;
    }
    // A record for a data block as a whole is entered as an instance, whatever type it carries. A
    // record for a place inside a block keeps its own type.
    const RG_DATA_TYPES type = record.objectClass == ObjectClass::DB ? RG_DATA_TYPES::Instance : record.type;
    auto variable = std::make_unique<TIGlobDB>();
    variable->writeGlobDB(area, "", type, record.address, record.number);
    variable->makeSymbol(language, widthOf(record));
    return variable;
}

std::unique_ptr<TITestVar> localVariable(const OperandRecord& record)
{
    auto variable = std::make_unique<TILocVar>();
    variable->writeLocVar(operandClassOf(record.objectClass), static_cast<uint16_t>(record.address));
    return variable;
}

std::unique_ptr<TITestVar> calledOutput(const OperandRecord& record)
{
    auto variable = std::make_unique<TISonPar>();
    // For this class typeKey holds the kind of the called block, whereas the indexed areas pass
    // the same field on as a plain 16-bit key. Its meaning depends on the object class.
    variable->writeSonPar(OperandClass::CalledFbOutput, static_cast<RG_BLOCK_KIND>(record.typeKey), record.number,
                          static_cast<uint16_t>(record.address));
    return variable;
}

std::unique_ptr<TITestVar> machineFlag(const OperandRecord& record)
{
    auto variable = std::make_unique<TIMFLVar>();
    variable->writeMFLVar(OperandClass::MachineFlag, "ENO", record.number);
    return variable;
}

std::unique_ptr<TITestVar> makeVariable(const OperandRecord& record, uint8_t language)
{
    using enum ObjectClass;
    // A class without a case yields null, which insertVarEntry turns into a fatal error. A new
    // object class that can be observed therefore needs a case here.
    switch (record.objectClass) {
    case Input:
    case Output:
    case Memory:
    case PeripheralInput:
    case PeripheralOutput: return areaVariable(record, language);
    case OwnFbInput:
    case OwnFbOutput:
    case OwnFbInOut:
    case OwnFcInput:
    case OwnFcOutput:
    case OwnFcInOut:
    case LocalStatic:
    case LocalDynamic: return localVariable(record);
    case DataBlockArea:
    case DB: return dataBlockVariable(record, language);
    case CalledFbOutput: return calledOutput(record);
    case MachineFlag: return machineFlag(record);
    default: return nullptr;
    }
}

} // namespace

int32_t TestVariableTable::insertVarEntry(const OperandRecord& record)
{
    // One lookup both finds the record and reserves its place. The key is the whole record, so two
    // records for the same address with different width codes give two variables.
    const auto [entry, isNew] = indexes_.try_emplace(record.bytes());
    if (isNew) {
        auto variable = makeVariable(record, data_.languageCode);
        // The error state is asked of the class and not of this variable, so it has to be read
        // right after the variable is made.
        if (!variable || TITestVar::hasError())
            diagnostics_.fatal(Message::InternalError);
        // Fills the reserved place, so a later call with the same record returns this index
        // without appending again.
        entry->second = data_.testVariables->append(std::move(variable));
    }
    return entry->second;
}

} // namespace frontend
