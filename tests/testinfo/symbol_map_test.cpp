// The symbol map, its stream and its two dictionaries.
#include "icode/unit_fixture.h"
#include "testinfo/symbol_map.h"

using namespace test;

namespace {

const std::string kOneItem = fromHex("02 00 01 03 00 00 00 61 62 63 03 01 53 00 00 00 00 00");
const RGOpAbsInfo kAddress(OperandClass::Memory, Type::Bool, 83, 0);

std::unique_ptr<RGMapList> loadMap(const std::string& bytes)
{
    // The error is static, so it is cleared to tell of this load alone.
    RGMapList::resetError();
    std::istringstream in(bytes);
    return RGMapList::iload(in);
}

TEST(SymbolMap, ReadsBackItsBytes)
{
    RGMapList map;
    // The leading count is one more than the number of items: 1 for an empty map, 2 for one item.
    EXPECT_EQ(hexOf(map), "01 00");
    map.add(std::make_unique<RGMapItem>("abc", kAddress));
    EXPECT_EQ(hexOf(map), toHex(kOneItem));
    EXPECT_EQ(hexOf(*loadMap(kOneItem)), toHex(kOneItem));
}

TEST(SymbolMap, FindsItemsByNameAndByAddress)
{
    const std::unique_ptr<RGMapList> map = loadMap(kOneItem);
    // Differs from kAddress in both numbers, 82 and 1 against 83 and 0, so each look-up below must
    // return its own item.
    const RGOpAbsInfo sameHash(OperandClass::Memory, Type::Bool, 82, 1);
    map->add(std::make_unique<RGMapItem>("axc", sameHash));
    RGMapSymHDict bySymbol(kSymbolMapBuckets);
    RGMapAbsHDict byAddress(kSymbolMapBuckets);
    // An entry with a null reference must neither disturb the look-ups nor be found under the
    // empty name.
    bySymbol.add(std::make_unique<RGMapSymDictItem>(RGMapRef()));
    for (const RGMapRef item : *map) {
        bySymbol.add(std::make_unique<RGMapSymDictItem>(item));
        byAddress.add(std::make_unique<RGMapAbsDictItem>(item));
    }

    EXPECT_EQ(kAddress.hashValue(), 1635);
    EXPECT_EQ(bySymbol.findMember("abc")->getMapRef().ptr()->getAbsInfo(), kAddress);
    EXPECT_EQ(bySymbol.findMember("aBc"), nullptr);
    EXPECT_EQ(bySymbol.findMember(""), nullptr);
    EXPECT_EQ(byAddress.findMember(kAddress)->getMapRef().ptr()->getSymName(), "abc");
    EXPECT_EQ(byAddress.findMember(sameHash)->getMapRef().ptr()->getSymName(), "axc");
    EXPECT_EQ(byAddress.findMember({OperandClass::Input, Type::Bool, 83, 0}), nullptr);
}

TEST(SymbolMap, CutMapDoesNotAffectTheNext)
{
    const std::unique_ptr<RGMapList> good = loadMap(kOneItem);
    for (size_t length = 0; length < kOneItem.size(); ++length) {
        EXPECT_EQ(loadMap(kOneItem.substr(0, length)), nullptr) << length;
        EXPECT_EQ(RGMapList::getError(), RefTableError::ReadFailed);
        EXPECT_NE(loadMap(kOneItem), nullptr);

        // Fails once more, because the good load above cleared the error. After the reset no error
        // remains, and the map loaded first still writes its bytes.
        loadMap(kOneItem.substr(0, length));
        RGMapList::resetError();
        EXPECT_EQ(bytesOf(*good), kOneItem);
        EXPECT_FALSE(RGMapList::hasError());
    }
}

TEST(SymbolMap, DamagedMapIsRefusedOrUsable)
{
    forEachDamage(kOneItem, [](const std::string& damaged) {
        const std::unique_ptr<RGMapList> map = loadMap(damaged);
        // A map that loads in spite of damage may not write more bytes than it was read from, so a
        // damaged count or length cannot make it grow. A refused one must leave an error.
        EXPECT_TRUE(map ? bytesOf(*map).size() <= damaged.size() : RGMapList::hasError());
    });
}

} // namespace
