/*
 * Feeds address texts to parseAddress and checks either the normal text that toText writes back or
 * the fields of the result. The first test covers the accepted spellings in both mnemonic sets,
 * the second the texts that must yield an empty optional.
 */
#include "suite/objapi/address.h"

#include <gtest/gtest.h>

using namespace objapi;

TEST(Address, ReadsBothMnemonicSetsAndWritesOne)
{
    const std::pair<const char*, const char*> cases[] = {
        {"I0.0", "I0.0"},
        {"ex 1.7", "I1.7"},
        {" A 4.1 ", "Q4.1"},
        {"AB3", "QB3"},
        {"MX65535.7", "M65535.7"},
        {"mw65534", "MW65534"},
        {"ED65532", "ID65532"},
        {"PEW4", "PIW4"},
        {"PAD8", "PQD8"},
        {"T5", "T5"},
        {"Z007", "C7"},
        {"FB00012", "FB12"},
        {"FC0", "FC0"},
        {"udt 3", "UDT3"},
        {"SFB65535", "SFB65535"},
        {"DB10", "DB10"},
        {"DB1.DB2", "DB1.DBB2"},
        {"DB1.DBX0.1", "DB1.DBX0.1"},
        {"DB1.D0.1", "DB1.DBX0.1"},
        {"DB1.DW4", "DB1.DBW4"},
        {"db1.dbd8", "DB1.DBD8"},
        {"DB1.DD8", "DB1.DBD8"},
    };
    for (const auto& [text, normal] : cases) {
        const std::optional<Address> address = parseAddress(text);
        ASSERT_TRUE(address) << text;
        EXPECT_EQ(toText(*address), normal);
    }
    // The round trip does not show the single fields: byte 2, bit 3, no block kind, and data block
    // 9 in the last place.
    EXPECT_EQ(parseAddress("DB9.DBX2.3"), (Address{AddressArea::Data, AddressSize::Bit, 2, 3, BlockKind::None, 9}));
}

TEST(Address, RefusesWhatIsNone)
{
    // MW65535 and MD65533 are refused because their last byte would be 65536, one past the highest
    // byte accepted above.
    for (const char* text :
         {"",    "12",    "I",    "I0",   "I0.8", "IB0.1",   "MW65535",  "MD65533",  "MB65536", "MB-1", "PI0.0",
          "TW1", "FB1.2", "FB1x", "DBW4", "DB1.", "DB1.MW2", "DB1.DBX0", "FC1.DBW2", "X1",      "DB0",  "DB00.DBW2"})
        EXPECT_FALSE(parseAddress(text)) << text;
}
