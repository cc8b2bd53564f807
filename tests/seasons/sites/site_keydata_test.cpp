/*
 * Checks the lists that a site keeps as text: depths, zones and keydata rows separated by "~",
 * where a keydata item has parts separated by ":". The first two tests parse and assemble single
 * items without a site. The others store the lists with Set, then rebuild the rows, the field
 * names or the combo list from them, and compare the outcome. One of them runs under a decimal
 * comma, which the depths must survive.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/vb/locale_profile.h"

#include "seasons/sites/keydata_items.h"
#include "seasons/sites/site_values_fixture.h"
#include "support/decimal_comma.h"
#include "support/fake_controls.h"

namespace terva {
namespace {

using test::SiteValuesTest;

TEST(KeydataItems, Parse) {
    struct Case {
        const char* text;
        KeydataItem item;  // name, format, formula
    };
    // A first part that is a formula, with or without "=", is followed by name and format;
    // otherwise the item is name and format only. A formula on its own also serves as the name.
    const Case cases[] = {
        {"=K2+K3:Total:0.00", {"Total", "0.00", "=K2+K3"}},
        {"Irrigation:0.0", {"Irrigation", "0.0", ""}},
        {"=K1*2", {"=K1*2", "", "=K1*2"}},
        {"Rain", {"Rain", "", ""}},
        {"IF(K1>0,1,0):Wet:0", {"Wet", "0", "IF(K1>0,1,0)"}},
        {"=TIME(1:30):Late:0", {"", "", "=TIME(1"}},  // a ":" inside the formula splits it
        {"", {"", "", ""}},
    };
    for (const Case& c : cases) {
        const KeydataItem got = ParseKeydataItem(c.text);
        EXPECT_EQ(got.name, c.item.name) << c.text;
        EXPECT_EQ(got.format, c.item.format) << c.text;
        EXPECT_EQ(got.formula, c.item.formula) << c.text;
    }
}

TEST(KeydataItems, Assemble) {
    struct Case {
        KeydataItem item;
        bool ok;
        const char* text;
    };
    // An empty name is filled from the formula without its "=". A separator inside any part makes
    // the item unreadable later, so it is refused.
    const Case cases[] = {
        {{"", "0.0", "=K1*2"}, true, "=K1*2:K1*2:0.0"},
        {{"Rain", "", ""}, true, "Rain"},
        {{"Rain", "0.0", ""}, true, "Rain:0.0"},
        {{"", "", ""}, true, ""},
        {{"Net-Gain", "0.0", ""}, true, ":Net-Gain:0.0"},  // read back as a name, not a formula
        {{"A:B", "0", ""}, false, ""},
        {{"Rain", "0~1", ""}, false, ""},
        {{"", "", "=K1~K2"}, false, ""},
    };
    for (const Case& c : cases) {
        // Starts as junk to show that a refused item clears the text instead of leaving it.
        std::string text = "junk";
        EXPECT_EQ(AssembleKeydataItem(c.item, text), c.ok) << c.item.name << c.item.format << c.item.formula;
        EXPECT_EQ(text, c.text);
    }
}

class SiteKeydataTest : public SiteValuesTest {};

TEST_F(SiteKeydataTest, DepthAndKeyListsDropTrailingBlanks) {
    struct Case {
        const char* depths;
        const char* keys;
        std::size_t depthCount;
        std::size_t keyCount;
    };
    std::string many;
    // Builds "5~10~15" and so on up to 200, 40 depths in all.
    for (int i = 1; i <= 40; ++i) many += (i > 1 ? "~" : "") + std::to_string(i * 5);
    // Zeros and blanks at the end are dropped, but a depth list of just "0" keeps its one entry
    // and a key list of just "~" counts as one key.
    const Case cases[] = {
        {"10~20~30~0~0", "A~B~C~~~~~~~~~~~~~", 3, 3},
        {"0", "", 1, 0},
        {"", "~", 0, 1},
        {many.c_str(), "", 40, 0},  // nothing beyond 32 entries is lost
    };
    for (const Case& c : cases) {
        Set({{"DEPTHS", c.depths}, {"KEYS", c.keys}});
        // Set only stores the texts; this call is what the counts are read after.
        Sites().DoDepthsAndKeys();
        EXPECT_EQ(Sites().Rows().depths.size(), c.depthCount) << c.depths;
        EXPECT_EQ(Sites().Rows().keys.size(), c.keyCount) << c.keys;
    }
}

// A depth with decimals ends the list under a decimal comma as under a point:
// "12.5" read as no number there and was dropped with the rows after it.
TEST_F(SiteKeydataTest, ADepthWithDecimalsStaysUnderADecimalComma) {
    const LocaleProfile before = Locale();
    const test::LocaleRestored restore(before);
    LocaleProfile french = before;
    french.decimal = ',';
    french.thousands = ' ';
    SetLocale(french);
    // The two blanks at the end go, while 12.5, written with a point in the record, stays as the
    // second depth.
    Set({{"DEPTHS", "10~12.5~~"}, {"KEYS", ""}});
    Sites().DoDepthsAndKeys();
    EXPECT_EQ(Sites().Rows().depths.size(), 2u);
}

TEST_F(SiteKeydataTest, ReadingsRowNames) {
    Set({{"DEPTHS", "5~15"}, {"KEYS", "=K2+K3:Total:0.00"}, {"ZONES", "0-30~30-60~"}});
    Sites().GenerateFieldNames();
    const SiteRows& rows = Sites().Rows();
    // Two depths give R1 and R2 and one key gives K1. The three RZ columns are there although only
    // two zones are named, which makes 11 fields in all.
    EXPECT_EQ(rows.realNames, (std::vector<std::string>{"DATE", "R1", "R2", "RZ1", "RZ2", "RZ3", "DEFICIT", "PDWU",
                                                        "EDWU", "K1", "HDWU"}));
    EXPECT_EQ(rows.fieldCount, 11);
    // The alias list runs parallel to the real names: index 9 is K1, so it shows the name from the
    // keydata item.
    EXPECT_EQ(rows.aliasNames[9], "Total");
    EXPECT_EQ(rows.aliasNames[7], "Probe DWU");
    EXPECT_EQ(rows.aliasNames[5], "");  // no third zone

    Set({{"DEPTHS", ""}, {"KEYS", "Rain~Irri"}});
    Sites().GenerateFieldNames();
    // Without depths, the depth, zone, deficit, probe and estimated water use columns all
    // disappear; only the date, the keys and HDWU remain.
    EXPECT_EQ(Sites().Rows().realNames, (std::vector<std::string>{"DATE", "K1", "K2", "HDWU"}));
    EXPECT_EQ(Sites().Rows().fieldCount, 4);
}

TEST_F(SiteKeydataTest, KeydataComboListsSixteenRows) {
    Set({{"KEYS", "Rain:0~=K1*2~Irri"}});
    test::FakeListControl combo(ListKind::ComboBox);
    // An entry from before, to show that loading empties the list first.
    combo.Add("old", 99);
    Sites().LoadKeydataCombo(combo);
    // "[None]" and sixteen rows, however few keys the site has. The data of an entry is its row
    // number, 0 for none.
    ASSERT_EQ(combo.items.size(), 17u);
    EXPECT_EQ(combo.items[0].text, "[None]");
    EXPECT_EQ(combo.items[0].data, 0);
    EXPECT_EQ(combo.items[2].text, "=K1*2");
    // The site has three keys, so row 4 has no name of its own and gets a numbered one.
    EXPECT_EQ(combo.items[4].text, "Key4");
    EXPECT_EQ(combo.items[16].data, 16);
}

TEST_F(SiteKeydataTest, AssemblingRefusesSeparatorsInAPart) {
    EXPECT_EQ(Sites().AssembleKeydataFormula("Total", "0.00", "=K2+K3"), "=K2+K3:Total:0.00");
    // Refused with a message, and the result is an empty text; no partial item comes back.
    EXPECT_EQ(Sites().AssembleKeydataFormula("A~B", "", ""), "");
    EXPECT_TRUE(Shown("AssembleKeydataFormula: ':' or '~'"));
    std::string name, format, formula;
    Sites().ParseKeydataFormula("=K2+K3:Total:0.00", name, format, formula);
    EXPECT_EQ(name + "|" + format + "|" + formula, "Total|0.00|=K2+K3");
}

}  // namespace
}  // namespace terva
