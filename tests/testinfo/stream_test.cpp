// The test information of a block: saved, loaded, resolved and damaged.
#include "icode/unit_fixture.h"
#include "testinfo/operand_table_compression.h"
#include "testinfo/test_admin.h"

#include <fmt/format.h>

using namespace test;
using enum OperandClass;

namespace {

// Checks only the first of the four bytes, so the position must have three more after it.
uint32_t wordAt(const std::string& bytes, size_t position)
{
    return host::loadLittle<uint32_t>(&bytes.at(position));
}

struct Records {
    // The record is default constructed and then filled through the member function passed as
    // write. The vector takes ownership and keeps the order of the calls, on which the indices and
    // expected lists below rely.
    template <class Record, class Vector, class Write, class... Arguments>
    static void add(Vector& vector, Write write, Arguments... arguments)
    {
        auto record = std::make_unique<Record>();
        std::invoke(write, *record, arguments...);
        vector.append(std::move(record));
    }

    TestStatements statements;
    TestOperands operands;
    TestVariables variables;
};

struct Loaded : Records {
    // The static error is reset first, so that isClean() does not report one left by an earlier
    // load.
    explicit Loaded(const std::string& bytes)
    {
        TIAdmin::resetError();
        std::istringstream in(bytes);
        admin =
            TIAdmin::loadFromStream(in, RG_BLOCK_KIND::FB, 10, statements, operands, variables, RGTypeEnv::kLongBounds);
    }

    // TIAdmin's error is static and not tied to this object: ask before another Loaded is
    // constructed, which resets it.
    bool isClean() const
    {
        return admin && !TIAdmin::hasError() && !statements.hasError() && !operands.hasError() && !variables.hasError();
    }

    std::unique_ptr<TIAdmin> admin;
};

std::string describe(const TITestVar& variable, const TIAdmin* block)
{
    return fmt::format("{} {}/{} at {}", variable.readSymbol(block), static_cast<int>(variable.readDataType(block)),
                       static_cast<int>(variable.readAccessType(block)), variable.readOffset(block));
}

class TestInformation : public UnitFixture, protected Records {
protected:
    // The version is static and outlives a test, so each test starts again from 2.
    TestInformation() { TIAdmin::setVersion(2); }

    // Tests rely on the order: operands 0 and 4 are the TIStrOpd and the TIVarOpd, the latter ends
    // its section, and resolved() gives the variables in the order added here.
    void addEveryRecord()
    {
        using enum TOP_USES;
        constexpr VISIBLES kShown = VISIBLES::Visible;
        const auto info = std::make_shared<TICompInfo>(25, 2);
        fillUnit();
        add<TITestStmt>(statements, &TITestStmt::writeTestStmt, 300, 7);
        add<TIStrOpd>(operands, &TIStrOpd::writeStrOpd, 300, 7, StructRoot, kShown, 0, 1, nullptr);
        add<TIArrOpd>(operands, &TIArrOpd::writeArrOpd, 300, 9, Component, kShown, 1, 2, 4, info);
        add<TICstOpd>(operands, &TICstOpd::writeCstOpd, 0, 0, Index, kShown, -70'000, 3);
        add<TITmpOpd>(operands, &TITmpOpd::writeTmpOpd, 0, 0, Index, VISIBLES::Hidden, kNoTestIndex);
        add<TIVarOpd>(operands, &TIVarOpd::writeVarOpd, 300, 20, Component, kShown, 2, info);
        operands[0]->setIdentKind(RG_IDENT_KIND::ProjectSymbol);
        operands[4]->writeAList(12);

        addLocalVariable(LocalDynamic, 2);
        addLocalVariable(LocalStatic, 1);
        addLocalVariable(OwnFbInput, 2);
        add<TISonPar>(variables, &TISonPar::writeSonPar, CalledFbOutput, RG_BLOCK_KIND::FB, 5, 1);
        add<TIGlobArea>(variables, &TIGlobArea::writeGlobVar, Input, "Start", Type::Bool, 27);
        add<TIGlobDB>(variables, &TIGlobDB::writeGlobDB, DataBlockArea, "", Type::Word, 2, 5);
        add<TIMFLVar>(variables, &TIMFLVar::writeMFLVar, MachineFlag, "OK", 1);
        add<TIIndicArea>(variables, &TIIndicArea::writeIndicVar, Memory, "MW", kTableKey, Type::Word);
        add<TIIndicDB>(variables, &TIIndicDB::writeIndicDB, DataBlockArea, "DB5.DB", 2, Type::Byte, 5);
    }

    void addLocalVariable(OperandClass objClass, uint16_t number)
    {
        add<TILocVar>(variables, &TILocVar::writeLocVar, objClass, number);
    }

    // The lists and the type table come from the fixture's unit, even when the records are those
    // of a Loaded. Returns 0, the number of a section larger than the limit, or kSaveFailed.
    int saveInto(std::ostream& out, const Records& records, uint32_t limit = 0xFFFF) const
    {
        return TIAdmin::saveIntoStream(out, &records.statements, &records.operands, &records.variables, unit.get(),
                                       limit);
    }

    std::string save(const Records& records) const
    {
        std::ostringstream out;
        EXPECT_EQ(saveInto(out, records), 0);
        return out.str();
    }

    static std::vector<std::string> resolved(const Loaded& loaded)
    {
        std::vector<std::string> texts;
        for (const TITestVar* variable : loaded.variables)
            texts.push_back(describe(*variable, loaded.admin.get()));
        return texts;
    }

    static constexpr uint16_t kRecordKey = 25;
    static constexpr uint16_t kTableKey = 26;
};

TEST_F(TestInformation, HeaderDependsOnTheVersion)
{
    unit->getTypeTab().flush();
    // Seven positions follow twelve bytes, so the header takes 12 + 7 * 4 = 40 bytes, 28 in hex.
    // The three record sections are empty and start at 40, as does the first list. Each list takes
    // two bytes, which gives 42, 44 and 46, and the total of 48, 30 in hex, is the third word.
    const std::string positions = "28 00 00 00 28 00 00 00 28 00 00 00 28 00 00 00 2A 00 00 00 2C 00 00 00 2E 00 00 00";
    EXPECT_EQ(toHex(save(*this)), "EE EE EE EE 02 00 00 00 30 00 00 00 " + positions + " 00 00 00 00 00 00 01 00");

    TIAdmin::setVersion(0);
    const std::string bytes = save(*this);
    // Version 0 starts with the size, without marker or version. One word and seven positions make
    // 32 bytes, where the first section starts.
    EXPECT_EQ(wordAt(bytes, 0), bytes.size());
    EXPECT_EQ(wordAt(bytes, 4), 32U);
}

TEST_F(TestInformation, ResultNamesTheLastSectionOverTheLimit)
{
    std::ostringstream out;
    for (int count = 0; count < 100; ++count)
        add<TITestStmt>(statements, &TITestStmt::writeTestStmt, 1, 1);
    // The limit holds for each section, not for the whole stream. A hundred statements of five
    // bytes make 500, which just fits, while 499 gives 2, the statements. At 100 the type table is
    // too large as well and, being last, gives 8. Once both are flushed, the header's 40 bytes
    // exceed 39 and give 1.
    EXPECT_EQ(saveInto(out, *this, 500), 0);
    EXPECT_EQ(saveInto(out, *this, 499), 2);
    EXPECT_EQ(saveInto(out, *this, 100), 8);
    statements.flush();
    unit->getTypeTab().flush();
    EXPECT_EQ(saveInto(out, *this, 39), 1);

    out.setstate(std::ios::badbit);
    EXPECT_EQ(saveInto(out, *this), TIAdmin::kSaveFailed);
}

TEST_F(TestInformation, FailedSaveWritesNothing)
{
    // The null pointer stands where addEveryRecord passes component information, and it fails the
    // save before even the header reaches the stream.
    add<TIVarOpd>(operands, &TIVarOpd::writeVarOpd, 1, 1, TOP_USES::Component, VISIBLES::Visible, 0, nullptr);
    std::ostringstream out;
    EXPECT_EQ(saveInto(out, *this), TIAdmin::kSaveFailed);
    EXPECT_EQ(out.str(), "");
}

TEST_F(TestInformation, EveryRecordReadsBackInBothVersions)
{
    addEveryRecord();
    for (const int32_t version : {0, 2}) {
        TIAdmin::setVersion(version);
        const std::string bytes = save(*this);

        // Neither stream carries 7, so this shows what the load sets: bytes of version 2 replace
        // it with 2, those of version 0 name no version and leave it.
        TIAdmin::setVersion(7);
        const Loaded loaded(bytes);
        ASSERT_TRUE(loaded.isClean());
        EXPECT_EQ(TIAdmin::getVersion(), version == 0 ? 7 : version);
        EXPECT_EQ(loaded.operands[0]->getIdentKind(),
                  version == 0 ? RG_IDENT_KIND::Other : RG_IDENT_KIND::ProjectSymbol);

        // Saving goes by the static version, so it must match the first save before the bytes are
        // compared.
        TIAdmin::setVersion(version);
        EXPECT_EQ(toHex(save(loaded)), toHex(bytes));
        const TIAdmin& block = *loaded.admin;
        EXPECT_TRUE(bytes.ends_with(bytesOf(*block.readLDDList()) + bytesOf(*block.readLSDList()) +
                                    bytesOf(*block.readSSBList()) + bytesOf(*block.readTypeTab())));
    }
}

TEST_F(TestInformation, VariablesResolveAfterLoading)
{
    addEveryRecord();
    const Loaded loaded(save(*this));
    EXPECT_THAT(resolved(loaded), testing::ElementsAre("table 16/17 at 16", "inner 27/27 at 32", "speed 5/5 at 16",
                                                       "done 1/1 at 0", "Start 1/1 at 27", " 4/4 at 16", "OK 1/1 at 0",
                                                       "MW 16/4 at 0", "DB5.DB 2/2 at 0"));
    EXPECT_EQ(asStructured({kRecordKey, loaded.admin->readTypeTab()})->getStructuredComp(2)->getOffset(), 16U);
}

TEST_F(TestInformation, ViewsAndWhatFollowsThemKeepTheirOffsets)
{
    BCSSB& own = *unit->getSSBList().newSSB(10, RG_BLOCK_KIND::FB);
    const RGTypeRef ownInstance = instance(10);
    // The number is that of the entry viewed, counted from 1, with 0 for none: v views a. Both
    // therefore lie at 0, and b follows at 16 because v takes no room of its own.
    for (const auto& [name, viewOf] : {std::pair("a", 0), {"v", 1}, {"b", 0}}) {
        addLocalVariable(OwnFbInput, addEntry(own, name, type(Type::Int), PARAM_KIND::Input, viewOf).getParNo());
        addLocalVariable(LocalDynamic, addLocal(unit->getLDDList(), name, type(Type::Int), viewOf).getVarNo());
    }
    addLocalVariable(OwnFbOutput, addEntry(own, "\"\"xFC4", type(Type::Int), PARAM_KIND::Output).getParNo());
    unit->calcOffsets();

    const Loaded loaded(save(*this));
    // Only a, b and the output take room: 3 * 16 = 48.
    EXPECT_EQ(loaded.admin->readTypeTab()->lookup(ownInstance)->storageLength(), 48U);
    EXPECT_THAT(resolved(loaded), testing::ElementsAre("a 5/5 at 0", "a 5/5 at 0", "v 5/5 at 0", "v 5/5 at 0",
                                                       "b 5/5 at 16", "b 5/5 at 16", "FC4 5/5 at 32"));
}

TEST_F(TestInformation, VariableWithoutAnEntryResolvesToNothing)
{
    fillUnit();
    // None of the five has an entry: local variable 3, parameter 0 where numbers start at 1, a
    // timer, a parameter of an FB 6 that the unit lacks, and parameter 1 of FB 5 asked for as an
    // input, though it is an output.
    addLocalVariable(LocalDynamic, 3);
    addLocalVariable(OwnFbInput, 0);
    addLocalVariable(Timer, 1);
    add<TISonPar>(variables, &TISonPar::writeSonPar, CalledFbOutput, RG_BLOCK_KIND::FB, 6, 1);
    add<TISonPar>(variables, &TISonPar::writeSonPar, CalledFbInput, RG_BLOCK_KIND::FB, 5, 1);
    const Loaded loaded(save(*this));
    for (const TITestVar* variable : loaded.variables) {
        // Without the reset, the error of one variable would pass for that of the next.
        TITestVar::resetError();
        EXPECT_EQ(describe(*variable, loaded.admin.get()), " 0/0 at 0");
        EXPECT_EQ(TITestVar::getError(), TestVariableError::Unresolved);
    }
    // An indirect variable whose type the table lacks keeps its symbol and tells no type.
    TIIndicArea indirect;
    indirect.writeIndicVar(Memory, "MW", 999, Type::Word);
    EXPECT_EQ(describe(indirect, loaded.admin.get()), "MW 0/0 at 0");
    EXPECT_EQ(TITestVar::getError(), TestVariableError::Unresolved);
}

TEST_F(TestInformation, CutRecordEndsItsSectionAndUnknownTagIsAnError)
{
    addEveryRecord();
    const std::string good = save(*this);
    // The positions start at byte 12 with that of the statements; those of the operands and
    // variables follow.
    const uint32_t operandsStart = wordAt(good, 16);
    const uint32_t variablesStart = wordAt(good, 20);

    std::string cut = good;
    // Drops the last byte of the last operand. Raising both positions by one keeps the distance
    // between them, the length of the statements, and shortens the operands by one byte. The four
    // whole operands of the five remain.
    cut.erase(variablesStart - 1, 1);
    host::storeLittle<uint32_t>(&cut[12], wordAt(good, 12) + 1);
    host::storeLittle<uint32_t>(&cut[16], operandsStart + 1);
    const Loaded shorter(cut);
    EXPECT_TRUE(shorter.isClean());
    EXPECT_EQ(shorter.operands.count(), 4);

    for (const uint32_t tagPosition : {operandsStart, variablesStart}) {
        std::string unknown = good;
        // A section starts with the tag of its first record, and 99 is none that the loader knows.
        unknown[tagPosition] = 99;
        EXPECT_FALSE(Loaded(unknown).isClean());
        EXPECT_TRUE(Loaded(good).isClean());
        const Loaded leavesAnError(unknown);
        EXPECT_EQ(save(*this), good);
    }
}

TEST_F(TestInformation, MissingInterfaceAndTypeThatContainsItselfAreErrors)
{
    // The unit has no interface yet for FB 10, the block that Loaded asks for: the load reports
    // BadLists but still returns an admin.
    EXPECT_NE(Loaded(save(*this)).admin, nullptr);
    EXPECT_EQ(TIAdmin::getError(), TestAdminError::BadLists);

    unit->getSSBList().newSSB(10, RG_BLOCK_KIND::FB);
    EXPECT_TRUE(Loaded(save(*this)).isClean());
    // count() is the index that the next type gets, so the array added below has itself as its
    // element type. The variable keeps its name but gets no type.
    const RGTypeRef itself(unit->getTypeTab().count(), &unit->getTypeTab());
    addLocalVariable(LocalDynamic, addLocal(unit->getLDDList(), "x", array(itself, {{0, 1}})).getVarNo());
    const Loaded loaded(save(*this));
    EXPECT_EQ(TIAdmin::getError(), TestAdminError::BadLists);
    EXPECT_THAT(resolved(loaded), testing::ElementsAre("x 0/0 at 0"));
}

TEST_F(TestInformation, CutOrDamagedStreamStaysUsable)
{
    addEveryRecord();
    const std::string good = save(*this);
    for (size_t length = 0; length < good.size(); ++length) {
        const Loaded loaded(good.substr(0, length));
        // The twelve bytes before the positions are enough for an admin; any shorter stream gives
        // none.
        EXPECT_EQ(loaded.admin == nullptr, length < 12) << length;
        EXPECT_FALSE(loaded.isClean()) << length;
        resolved(loaded);
    }
    forEachDamage(good, [](const std::string& damaged) {
        Loaded loaded(damaged);
        resolved(loaded);
        for (const RGTypeRef type : *loaded.admin->readTypeTab())
            type.ptr()->storageLength();
        // Marking comes before compressing, and both work on the operands just loaded, so damaged
        // links between them are followed here.
        TITOPTabCompr compression(&loaded.operands);
        compression.markVisibleEntries();
        compression.compressTOPTable();
    });
    EXPECT_TRUE(Loaded(good).isClean());
}

} // namespace
