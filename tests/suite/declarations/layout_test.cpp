// The suite lays data blocks out, and compiled code addresses them by the intermediate code's types. The two must
// agree.
#include "icode/types/array_desc.h"
#include "icode/types/type_table.h"
#include "icode/variables/interface.h"
#include "suite/compif/declarations/layout.h"
#include "suite/compif/parser/declaration_parser.h"

#include <gtest/gtest.h>

namespace {

using compif::Declaration;

// The test parses an interface, lays it out with compif::Layout and builds the same types from the
// intermediate code's descriptors. Comparison walks the finished layout from the outermost
// instance inwards and checks sizes, offsets and array rows on the way, so a nested difference is
// reported at its own field. Layout calls this function for the interface behind a user data type
// or a function block; the answer depends on the type alone, so any block number will do.
std::optional<compif::Declarations> referredInterface(compif::BlockType block)
{
    if (block.type == VarsType::UserDataType)
        return compif::parseInterface("VAR UDT1 : STRUCT b : BOOL; s : STRING[1]; END_STRUCT; END_VAR");
    return compif::parseInterface("VAR_INPUT b : BOOL; END_VAR VAR_IN_OUT u : UDT1; END_VAR VAR c : CHAR; END_VAR");
}

// Builds the intermediate code's type of each field, and compares as it goes.
class Comparison {
public:
    // Handles the outermost interface and, through elementTypeOf, each instance nested in it.
    RGTypeRef instance(const compif::Record& record)
    {
        // Counts from 1 and gives each instance its own number, so two uses of FB1 in one text do
        // not meet in the shared interface list.
        const uint16_t number = ++blockCount_;
        BCSSB* interface = interfaces_.newSSB(number, RG_BLOCK_KIND::FB);
        for (const compif::Field& field : record.fields) {
            // The sections of the suite are numbered one higher than the parameter kinds.
            const auto kind = static_cast<PARAM_KIND>(static_cast<int>(field.declaration->section) - 1);
            // The entry gets the full type even where the field is stored as a pointer; the kind
            // has to bring its length down to that of the pointer, which the next check compares.
            const BCSSBRef entry = interface->add(std::make_unique<BCFBEntry>("", typeOf(field), kind));
            EXPECT_EQ(field.bits, entry.ptr()->storageLength()) << field.declaration->name;
        }
        // Offsets exist only after this call, so it has to follow the last add and come before
        // compared asks for them.
        interface->calcOffsets();
        return compared(record, std::make_unique<RGInstanceDesc>(number, RG_BLOCK_KIND::FB, &interfaces_));
    }

private:
    RGTypeRef structure(const compif::Record& record)
    {
        auto type = std::make_unique<RGStructDesc>();
        for (const compif::Field& field : record.fields)
            type->addComp("", typeOf(field));
        return compared(record, std::move(type));
    }

    // Checks each field's offset and then the whole length, and hands the type over to the table,
    // which gives back the reference that enclosing types use. Components are numbered from 1.
    RGTypeRef compared(const compif::Record& record, std::unique_ptr<RGStructuredDesc> type)
    {
        uint16_t number = 0;
        for (const compif::Field& field : record.fields)
            EXPECT_EQ(field.offset, type->getCompOffset(++number)) << field.declaration->name;
        EXPECT_EQ(record.bits, type->storageLength());
        return types_.add(std::move(type));
    }

    // Gives the type of one element, leaving the dimensions to typeOf. A user data type is built
    // as a structure from its fields. The elementary types are cast, which needs both enumerations
    // to use the same numbers for them.
    RGTypeRef elementTypeOf(const compif::Field& field)
    {
        switch (const Declaration& declaration = *field.declaration; declaration.type) {
        case VarsType::Struct:
        case VarsType::UserDataType: return structure(*field.record);
        case VarsType::FbInstance: return instance(*field.record);
        case VarsType::String: return types_.add(std::make_unique<RGStringDesc>(declaration.stringLength));
        default: return types_.add(std::make_unique<RGElemDesc>(static_cast<RG_DATA_TYPES>(declaration.type)));
        }
    }

    // Builds the element first, for pointer fields too, so their structures are compared as well
    // and their record must be set.
    RGTypeRef typeOf(const compif::Field& field)
    {
        const RGTypeRef element = elementTypeOf(field);
        const Declaration& declaration = *field.declaration;
        if (!declaration.isArray)
            return element;

        // An array of the last dimension alone is one row, whose length in arrays must be the
        // distance between rows. In ARRAY[1..3, 0..8] OF BOOL a row has nine bits and needs two
        // bytes. A field stored as a pointer has no rows in the record and is left out.
        RGArrayDesc row(element);
        row.addDim(declaration.dimensions.back().low, declaration.dimensions.back().high);
        EXPECT_TRUE(field.isPointer || field.rowStride == row.storageLengthInArrays()) << declaration.name;
        auto array = std::make_unique<RGArrayDesc>(element);
        for (const compif::Bounds& bounds : declaration.dimensions)
            array->addDim(bounds.low, bounds.high);
        return types_.add(std::move(array));
    }

    // Holds the descriptors for as long as the references to them are in use.
    RGTypeTab types_;
    BCSSBList interfaces_;
    uint16_t blockCount_ = 0;
};

// Where a field lies depends on the one before it: a BYTE after a BOOL needs only the next byte,
// an INT the next even one. Each type is therefore tried after each other type and after itself,
// 33 times 33 texts.
TEST(Layout, AgreesWithTheIntermediateCodeForEveryPairOfTypes)
{
    const std::string types[] = {"BOOL",
                                 "BYTE",
                                 "CHAR",
                                 "WORD",
                                 "INT",
                                 "DWORD",
                                 "DINT",
                                 "REAL",
                                 "DATE",
                                 "TOD",
                                 "TIME",
                                 "JVTIME",
                                 "DT",
                                 "POINTER",
                                 "ANY",
                                 "TIMER",
                                 "COUNTER",
                                 "BLOCK_FB",
                                 "BLOCK_FC",
                                 "BLOCK_DB",
                                 "BLOCK_SDB",
                                 "STRING[1]",
                                 "STRING[2]",
                                 "ARRAY[1..3] OF BOOL",
                                 "ARRAY[1..3, 0..8] OF BOOL",
                                 "ARRAY[1..3, 1..3, 1..3] OF BOOL",
                                 "ARRAY[1..3, 1..3] OF BYTE",
                                 "ARRAY[-1..1, 1..3] OF STRING[3]",
                                 "ARRAY[1..3] OF UDT1",
                                 "ARRAY[1..3] OF STRUCT b : BYTE; END_STRUCT",
                                 "STRUCT b : BOOL; END_STRUCT",
                                 "UDT1",
                                 "FB1"};
    const auto pair = [](const char* name, const std::string& first, const std::string& second) {
        return std::string(name) + "1 : " + first + "; " + name + "2 : " + second + "; ";
    };
    for (const std::string& first : types) {
        for (const std::string& second : types) {
            // The same pair goes into the inputs, outputs, in-outs, a structure and the static
            // variables, which also tests how each section starts after the one before.
            const std::string text = "VAR_INPUT " + pair("in", first, second) + "END_VAR VAR_OUTPUT " +
                                     pair("out", first, second) + "END_VAR VAR_IN_OUT " + pair("io", first, second) +
                                     "END_VAR VAR s : STRUCT " + pair("member", first, second) + "END_STRUCT; " +
                                     pair("static", first, second) + "END_VAR";
            // Adds the whole declaration to a failure, since the checks themselves name only the
            // field.
            SCOPED_TRACE(text);
            // Kept in a variable because the fields of the layout point to declarations while they
            // are compared.
            const compif::Declarations interface = compif::parseInterface(text).value();
            compif::Layout layout(referredInterface, {});
            Comparison().instance(layout.ofInstance(interface));
        }
    }
}

} // namespace
