// Dumps and listings.
#include "icode/unit_fixture.h"

#include <fmt/format.h>

using namespace test;
using enum RG_BLOCK_KIND;

namespace {

/// Names each code by a letter and its number.
class Names {
public:
    // The pointers lead into the strings of the same object, so each is taken only after its text
    // is assigned. A copied object would still point into the original; the tables are therefore
    // used in place and must outlive every listing.
    explicit Names(char letter)
    {
        for (size_t code = 0; code < texts_.size(); ++code) {
            texts_[code] = fmt::format("{}{}", letter, code);
            pointers_[code] = texts_[code].c_str();
        }
    }
    operator NameTable() const { return pointers_; }

private:
    // Covers the codes 0 to 56. The listing of the Xor instruction uses the last of them, n56.
    std::array<std::string, 57> texts_;
    std::array<const char*, 57> pointers_;
};

// The two tables use different letters, so an expected text also shows which table a name was
// taken from.
const Names kTypes('t');
const Names kOthers('n');

template <class Object, class... Arguments>
std::string dump(const Object& object, Arguments... arguments)
{
    std::ostringstream out;
    object.printOn(out, arguments...);
    return out.str();
}

// The buffer is passed twice, as the current position and as the start of the line. It must be all
// zero afterwards, because the next line is built in it and leftover characters would show up
// there.
template <size_t kSize = kListingLineSize, class Object, class... Tables>
std::string list(const Object& object, const Tables&... tables)
{
    std::vector<char> line(kSize);
    const std::string text = dump(object, line.data(), line.data(), NameTable(tables)...);
    EXPECT_THAT(line, testing::Each(0));
    return text;
}

/// A line with each text in its column.
std::string columns(std::initializer_list<std::pair<size_t, std::string_view>> texts)
{
    std::string line;
    for (const auto& [column, text] : texts) {
        // Pads with blanks up to the column. Columns have to ascend and each text has to end
        // before the next one, since resize would otherwise cut it off.
        line.resize(column, ' ');
        line += text;
    }
    return line + '\n';
}

class Printing : public UnitFixture {
protected:
    // Returns the second entry because the first has offset 0, which could not be told from an
    // unset one. In a function block calcOffsets puts b at 16, and it has to run before anything
    // is printed.
    BCSSBRef secondInput(uint16_t blockNo, RG_BLOCK_KIND kind)
    {
        BCSSB& interface = *unit->getSSBList().newSSB(blockNo, kind);
        addEntry(interface, "a", integer, PARAM_KIND::Input);
        const BCSSBRef second = addEntry(interface, "b", integer, PARAM_KIND::Input);
        interface.calcOffsets();
        return second;
    }

    const RGTypeRef integer = type(Type::Int);
    const std::string integerDump = "ElemType:   5  storageLen=16\n";
};

TEST_F(Printing, DumpOfTypes)
{
    const RGTypeRef record = structure({integer, string(3)});
    record.ptr()->setGlobal(12);
    // The record takes 16 bits for the integer and 40 for the string, rounded to 64, and the array
    // holds 2 times 2 of them, 256 bits. The storage length and the length inside arrays are the
    // same here, so the number appears twice.
    EXPECT_EQ(dump(*array(record, {{1, 2}, {-1, 0}}).ptr(), 1), " ARRAY[1..2,-1..0] OF  storageLen=256 (256)\n"
                                                                "   STRUCT        GDT    12  storageLen=64\n"
                                                                "         0  a       ElemType:   5  storageLen=16\n"
                                                                "        16  b       STRING [3]  storageLen=40\n");
    secondInput(5, FB);
    EXPECT_EQ(dump(*instance(5).ptr(), 0), "InstanzTyp v. BlockKind:   2  , BlockNo = 5\n  storageLen=32\n");
}

TEST_F(Printing, DumpOfConstantsOperandsAndInstructions)
{
    const BCTMP result(Type::Int, 4, STATUS_TYPE::Born, AREA_TYPE::LocalData);
    const BCCST constant(unit->getConstList().add(std::make_unique<BCRealConst>(1.5F)));
    const BCCharConst letter('x');
    // The double word with all bits set is printed as a signed number, -1. In the instruction, the
    // listed constant shows its number 1 and its value, while the immediate character shows only
    // itself.
    const std::pair<std::string, std::string> cases[] = {
        {dump(BCDWordConst(0xFFFFFFFF)), "DWordConst        -1\n"},
        {dump(BCDTConst({7, 3, 2005}, BCTODConst(9))), "DTConst         9  DateConst    7. 3.2005\n"},
        {dump(BCoSFC(20)), "SFC       20\n"},
        {dump(BCoM(8, {})), "M         8*** Error: illegal typeRef !\n"},
        {dump(BCoDBBER(3, 16, integer)), "DBBER    16    3   " + integerDump},
        {dump(BCoLDD(addLocal(unit->getLDDList(), "i", integer))), "LDD       0      1     0  i  " + integerDump},
        {dump(BCoSFBEP(FB, secondInput(5, FB))), "SFBEP     5  2     16  b  0   " + integerDump},
        {dump(BCoFCEP(FC, secondInput(6, FC))), "FCEP         4         b  0   " + integerDump},
        {dump(BCoICAP(2, 5, integer)), "ICAP         8         2      5\n"},
        {dump(BCAnyConst()), "NIL   IMM  n  22\n"},
        {dump(BCInstruction(INSTR_CODE::Add, &result, &constant, &letter)),
         "32\n"
         " z:        4   TMG  n   5  L\n"
         " q1:       1   CST  n   8      RealConst       1.5\n"
         " q2:       x   IMM  n   3\n"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);

    // For an empty reference the message goes to standard output and not to the given stream, so
    // it has to be captured. The stream gets only the start of the line, without a line end.
    testing::internal::CaptureStdout();
    EXPECT_EQ(dump(BCoFCEP(FC, BCSSBRef())), "FCEP         0   ");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "*** error: illegal SSB reference \n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(dump(BCoLSD(BCLDRef())), "LSD       0      0  ");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "*** error: illegal LSD reference \n");
    // An illegal type is different: its message goes into the stream itself, so nothing needs to
    // be captured.
    EXPECT_EQ(dump(BCLDEntry("i", RGTypeRef())), "   0  i  *** Error: illegal typeRef ! \n");
    // The error belongs to the class and not to an object, so it would outlast this test.
    BCOperand::resetError();
}

TEST_F(Printing, ListingOfConstants)
{
    // Times are in milliseconds: 90'061'001 is one each of day, hour, minute, second and
    // millisecond. A negative time carries the sign on each part that is not zero. The tab, code
    // 9, comes out as octal 211, which is 9 plus 128. The long string is cut after 148 characters
    // and loses its closing quote.
    const std::pair<std::string, std::string> cases[] = {
        {list(BCDWordConst(0xAB)), "DWORD     0x000000ab\n"},
        {list(BCRealConst(1.5F)), "REAL      1.500000e+00\n"},
        {list(BCTimeConst(-1500)), "TIME      T#0d0h0m-1s-500ms\n"},
        {list(BCTimeConst(90'061'001)), "TIME      T#1d1h1m1s1ms\n"},
        {list(BCJVTimeConst(3'723'004)), "JVTIME    TJV#1h2m3s4ms\n"},
        {list(BCDTConst({7, 3, 2005}, {1, 2, 3, 4})), "DT        D#2005-3-7\n-      TOD       TOD#1:2:3.4\n"},
        {list(BCStringConst("a\tb")), "STRING    'a\211b'\n"},
        {list(BCStringConst(RGString('x', 200))), "STRING    '" + std::string(148, 'x') + '\n'},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

TEST_F(Printing, ListingOfOperands)
{
    // Puts the eight fields into the fixed columns of an operand line. A dash stands for a field
    // that the operand does not have.
    const auto row = [](std::array<std::string_view, 8> texts) {
        const auto [a, b, c, d, e, f, g, h] = texts;
        return columns({{0, a}, {8, b}, {18, c}, {26, d}, {39, e}, {48, f}, {56, g}, {64, h}});
    };
    // 255 lies outside the 57 names, so the listing must not use it as an index. The expected line
    // shows name 31 and the number 24 instead.
    const RGTypeRef alias = unit->getTypeTab().add(std::make_unique<RGElemDesc>(Type{255}));
    const BCLDRef local = addLocal(unit->getLSDList(), "s", integer);
    const auto listed = [](const BCOperand& operand) { return list(operand, kOthers, kTypes); };

    EXPECT_EQ(listed(BCoFB(7)), row({"n25", "-", "-", "7", "-", "-", "-", "-"}));
    EXPECT_EQ(listed(BCoDBBER(3, 16, alias)), row({"n21", "t31", "24", "3", "-", "-", "-", "16"}));
    EXPECT_EQ(listed(BCoLSD(local)), row({"n19", "t5", "5", "-", "-", "1", "-", "0"}));
    // An empty reference still gives a full line, with question marks where the type name and the
    // entry number would stand.
    EXPECT_EQ(listed(BCoLDD(BCLDRef())), row({"n20", "???", "0", "-", "-", "???", "-", "0"}));
    BCOperand::resetError();
    EXPECT_EQ(listed(BCoSFBAP(SFB, secondInput(4, SFB))), row({"n14", "t5", "5", "4", "SFB", "-", "2", "16"}));
    EXPECT_EQ(listed(BCoFCEP(FC, BCSSBRef())), row({"n10", "???", "0", "-", "UNDEF", "-", "???", "-"}));
    // This operand brings its own fixed texts, ICEP and ICallP, and takes only the type name from
    // a table.
    EXPECT_EQ(listed(BCoICEP(2, 5, integer)), row({"ICEP", "t5", "5", "5", "ICallP", "-", "2", "-"}));
}

TEST_F(Printing, ListingOfInstructions)
{
    // The type reference passed last shows up as t5 in the row of the result; the constants show
    // their own type and value there instead.
    const BCTMP result(Type::Int, 4, STATUS_TYPE::Born, AREA_TYPE::General, integer);
    const BCCST constant(unit->getConstList().add(std::make_unique<BCDIntConst>(-3)));
    const BCWordConst mask(0xFF);
    EXPECT_EQ(list(BCInstruction(INSTR_CODE::Xor, &result, &constant, &mask), kOthers, kTypes),
              "n56    TMP     4        NO_REFR  TMG    n    G   5      t5        -\n"
              "-      CST     1        NO_REFR  -      n    -   -      DINT      -3\n"
              "-      IMM     -        -        -      n    -   -      t4        0x00ff\n"
              " \n");
    // The label stands in q1 and z is null. Each of the three operands keeps its row, so an absent
    // one is a row of dashes, and the code is printed in the first row even without z.
    const BCNUM label(9);
    EXPECT_EQ(list(BCInstruction(INSTR_CODE::Jump, nullptr, &label), kOthers, kTypes),
              "n20    -       -        -        -      -    -   -      -         -\n"
              "-      NUM     9        -        -      -    -   -      -         -\n"
              "-      -       -        -        -      -    -   -      -         -\n"
              " \n");
}

TEST_F(Printing, ListingOfTypes)
{
    // One buffer serves both listings below, which works because each line is cleared once it has
    // been written.
    std::vector<char> line(kListingLineSize);
    const auto listed = [&](const RGTypeRef& each) {
        return dump(*each.ptr(), 5, line.data(), line.data(), NameTable(kTypes));
    };
    EXPECT_EQ(listed(structure({integer})), columns({{32, "-"}, {38, "STRUCT"}, {48, "16"}, {58, "1"}, {75, "-"}}) +
                                                columns({{5, "a"}, {25, "0"}, {38, "t5"}, {75, "5"}}) + '\n');
    // Each dimension gets its own line and only the last one ends in OF. The element type follows
    // on a line of its own. Two times one integers give 32 bits.
    EXPECT_EQ(listed(array(integer, {{1, 2}, {0, 0}})),
              columns({{32, "-"}, {38, "ARRAY"}, {48, "32"}, {58, "[1..2]"}}) + columns({{58, "[0..0]OF"}}) +
                  columns({{38, "t5"}, {75, "5"}}) + '\n');
}

TEST_F(Printing, ListingOfStringsInstancesAndUnknownTypes)
{
    secondInput(9, FB);
    secondInput(3, SFB);
    RGTypeTab& types = unit->getTypeTab();
    // Takes the block kind as well, so that instances of FB, SFB and FC can be made with chosen
    // numbers.
    const auto instanceOf = [&](uint16_t blockNo, RG_BLOCK_KIND kind) {
        return types.add(std::make_unique<RGInstanceDesc>(blockNo, kind, &unit->getSSBList()));
    };
    std::vector<char> line(kListingLineSize);
    const auto listed = [&](const RGTypeRef& each) {
        return dump(*each.ptr(), 5, line.data(), line.data(), NameTable(kTypes));
    };
    const auto instanceLine = [](const char* length, const char* count, const char* block) {
        return columns({{32, "-"}, {38, "INSTANCE"}, {48, length}, {58, count}, {70, block}}) + '\n';
    };
    EXPECT_EQ(listed(string(7)), columns({{32, "-"}, {38, "STRING"}, {48, "7"}, {58, "-"}, {75, "-"}}) + '\n');
    EXPECT_EQ(listed(instanceOf(9, FB)), instanceLine("32", "2", "FB9"));
    EXPECT_EQ(listed(instanceOf(3, SFB)), instanceLine("32", "2", "SFB3"));
    // Number 9 exists, but as an FB. The lookup needs both number and kind, so this instance has
    // no length, no entries and no block name.
    EXPECT_EQ(listed(instanceOf(9, FC)), instanceLine("0", "0", "???")) << "no such block";
    // 40 would still be within the name table, yet the type is unknown: it is listed under name 0,
    // followed by an error line.
    EXPECT_EQ(listed(types.add(std::make_unique<RGElemDesc>(RG_DATA_TYPES{40}))),
              columns({{32, "-"}, {38, "t0"}, {48, "0"}, {58, "-"}, {75, "-"}}) +
                  "#*** ERROR: falscher Datentyp: 40 !\n\n");
}

TEST_F(Printing, StoreFillsTheGapsBeforeItsStopAndClearsTheLine)
{
    using Store = void (*)(std::ostream&, char*, char*);
    // Each class has a store function of its own. The interface ones work on a line of another
    // size, and the one for interface entries writes no line end.
    const std::tuple<const char*, Store, size_t, std::string_view> cases[] = {
        {"operand", BCInstructionOp::store, kListingLineSize, "ab  cd\n"},
        {"local entry", BCLDEntry::store, kListingLineSize, "ab  cd\n"},
        {"interface", BCSSB::store, kInterfaceListingLineSize, "ab  cd\n"},
        {"interface entry", BCSSBEntry::store, kInterfaceListingLineSize, "ab  cd"},
    };
    for (const auto& [name, store, size, expected] : cases) {
        std::vector<char> line(size);
        constexpr char kText[] = "ab\0\0cd\0\0ef";
        // With the stop at index 4, the zeros at 2 and 3 become blanks. From the stop on, the text
        // runs to the next zero, so cd is written and ef is not, but ef has to be cleared as well.
        std::copy(std::begin(kText), std::end(kText), line.begin());
        std::ostringstream out;
        store(out, &line[4], line.data());
        EXPECT_EQ(out.str(), expected) << name;
        EXPECT_THAT(line, testing::Each(0)) << name;
    }
}

TEST_F(Printing, ListingOfVariablesStaysWithinTheLine)
{
    secondInput(5, FB);
    const auto entry = [](const char* number, const char* offset, const char* name) {
        return columns({{0, number}, {5, offset}, {12, name}, {37, "n0"}, {44, "5"}, {51, "t5"}});
    };
    EXPECT_EQ(list<kInterfaceListingLineSize>(unit->getSSBList(), kOthers, kTypes),
              "SSB: RG_FB_KENN  5           2\n" + entry("1", "0", "a") + entry("2", "16", "b"));
    EXPECT_EQ(list(BCLDEntry("i", integer), kTypes), columns({{0, "i"}, {28, "5"}, {33, "0"}, {40, "t5"}}));
    // Without a type the entry is listed with data type 0 and question marks, which begin one
    // column further left than a type name.
    EXPECT_EQ(list(BCLDEntry("i", RGTypeRef()), kTypes), columns({{0, "i"}, {28, "0"}, {33, "0"}, {39, "???"}}));

    // A name of 255 characters is far wider than its column. The fields behind it still have to be
    // written, so the line must end with the type name and the buffer must be clear again.
    const RGString longName('x', 255);
    EXPECT_THAT(list(BCLDEntry(longName, integer), kTypes), testing::EndsWith(" t5\n"));
    EXPECT_THAT(list<kInterfaceListingLineSize>(BCFCEntry(longName, integer, PARAM_KIND::Input), kOthers, kTypes),
                testing::EndsWith("t5\n"));
}

} // namespace
