/*
 * Checks the copying of a crop's values into a site, steered by a string of 46 characters that
 * holds ticks and entry masks. The fixture's hook supplies both the crop's fields and that string
 * when CopyCropData asks for them, so a test can change copy and crop up to the call. Results are
 * read from the loaded site, from the file, or from both.
 */
#include <gtest/gtest.h>

#include <map>

#include "base/vb/vb_date.h"
#include "db/data_hooks.h"
#include "db/packed_fields.h"
#include "seasons/sites/site_values_fixture.h"

namespace terva {
namespace {

using test::SiteValuesTest;

class SiteCropCopyTest : public SiteValuesTest {
protected:
    void SetUp() override {
        SiteValuesTest::SetUp();
        // 'G' (code 71) stands for 0 and 'H' for 1. The four mask characters hold plain binary
        // instead and are set to NUL: a 'G' as low byte is 64+4+2+1 and would select entries 1, 2,
        // 3 and 7.
        copy = std::string(46, 'G');
        copy[39] = copy[40] = copy[41] = copy[42] = '\0';
        Hooks().currentCropField = [this](std::string_view field) -> Variant {
            if (field == "CopyOptions") return PackedTextToField(copy);
            // Names must match exactly, case included; a field not in crop reads as Null.
            auto it = crop.find(std::string(field));
            return it == crop.end() ? Variant::Null() : it->second;
        };
    }
    void Tick(int position) { copy[static_cast<std::size_t>(position - 1)] = 'H'; }
    // Stores a 16-bit mask at 1-based position low, low byte first; bit 0 selects entry 1.
    void Mask(int low, int mask) {
        copy[static_cast<std::size_t>(low - 1)] = static_cast<char>(mask & 0xFF);
        copy[static_cast<std::size_t>(low)] = static_cast<char>(mask >> 8);
    }
    std::string Stored(const char* field) { return DLookUp(file, field, "SITES", "SITE=2").ToText(); }

    std::string copy;
    std::map<std::string, Variant> crop;
};

TEST_F(SiteCropCopyTest, MaskedDepthsAndHorizonsTravelTogether) {
    Set({{"DEPTHS", "10~20~30"}, {"HORIZONS", "a~b~c"}});
    crop = {{"DEPTHS", Variant("15~25~35~45")}, {"HORIZONS", Variant("w~x~y~z")}};
    Mask(40, 9);  // entries 1 and 4
    ASSERT_TRUE(Sites().CopyCropData(45000));
    // 9 is binary 1001. Entries 2 and 3 keep the site's depths, and the site gains a fourth. The
    // list is stored with 16 entries, so with 15 separators.
    EXPECT_EQ(Stored("DEPTHS"), "15~20~30~45" + std::string(12, '~'));
    EXPECT_EQ(Stored("HORIZONS"), "w~b~c~z" + std::string(12, '~'));
    EXPECT_TRUE(Stored("KEYS").empty());
}

TEST_F(SiteCropCopyTest, CriticalDatesMoveIntoTheSeason) {
    // 3 February lies before the start on 1 August 2024, so PDATE moves to 2025. DATE1 falls on
    // the start day itself and keeps its year.
    crop = {{"PDATE", Variant::Date(DateSerial(2018, 2, 3))}, {"DATE1", Variant::Date(DateSerial(2024, 8, 1))}};
    Tick(1);
    Tick(2);
    Tick(3);  // DATE2: empty in the crop, so Null in the site
    Set({{"DATE2", 45000.0}});
    ASSERT_TRUE(Sites().CopyCropData(DateSerial(2024, 8, 1)));
    EXPECT_DOUBLE_EQ(Sites().CriticalDate(1), DateSerial(2025, 2, 3));
    EXPECT_DOUBLE_EQ(Sites().CriticalDate(2), DateSerial(2024, 8, 1));
    EXPECT_TRUE(Sites().GetField("DATE2").IsNull());
}

TEST_F(SiteCropCopyTest, FieldsOptionsAndZones) {
    std::string options(70, 'G');
    options[52] = 'K';  // 53 = 4
    options[56] = 'I';  // 57 = 2
    options[40] = 'H';  // 41 = 1
    options[44] = 'L';  // 45 = 5
    options[57] = 'J';  // 58 = 3, not ticked
    crop = {{"Options", Variant(options)},
            {"MethodID", Variant("2")},
            {"Area", Variant("3.5")},
            {"CROPID", Variant("17")},
            {"ZONES", Variant("0-20~20-40~40-80")}};
    Set({{"ZONES", "0-10~10-30~30-50~50-90"}});
    for (int flag : {35, 21, 34, 8, 29, 23, 24}) Tick(flag);
    ASSERT_TRUE(Sites().CopyCropData(45000));
    EXPECT_EQ(Sites().SiteOption(53), 4);
    EXPECT_EQ(Sites().SiteOption(57), 2);
    EXPECT_EQ(Sites().SiteOption(41), 1);
    EXPECT_EQ(Sites().SiteOption(45), 5);
    EXPECT_EQ(Sites().SiteOption(58), 0);
    EXPECT_EQ(Sites().GetFieldL("MethodID"), 2);
    EXPECT_DOUBLE_EQ(Sites().GetFieldD("AREA"), 3.5);
    EXPECT_EQ(Sites().GetFieldL("CropNum"), 17);
    // Zone 1 stays the site's, zones 2 and 3 come from the crop, and the site's fourth zone is
    // gone.
    EXPECT_EQ(Stored("ZONES"), "0-10~20-40~40-80");

    // An empty crop value is copied too: 0 replaces the 2 from the first copy.
    crop["MethodID"] = Variant("");
    copy = std::string(46, 'G');
    copy[39] = copy[40] = copy[41] = copy[42] = '\0';
    Tick(34);
    ASSERT_TRUE(Sites().CopyCropData(45000));
    EXPECT_EQ(Sites().GetFieldL("MethodID"), 0);
}

TEST_F(SiteCropCopyTest, NothingTickedWritesNothing) {
    Set({{"DEPTHS", "10"}});
    copy = std::string(46, 'G');  // masks of code 71 select entries: make them plain zero
    copy[39] = copy[40] = copy[41] = copy[42] = '\0';
    copy[45] = '\0';  // a NUL flag is padding, not a tick
    crop = {{"Options", Variant(std::string(70, 'Q'))}, {"DEPTHS", Variant("99")}};
    ASSERT_TRUE(Sites().CopyCropData(45000));
    EXPECT_EQ(Stored("DEPTHS"), "10");
    EXPECT_EQ(Sites().SiteOption(61), 0);
}

TEST_F(SiteCropCopyTest, CopyChoicesNotSetOrAFailedStepLeaveTheSiteAsItWas) {
    Set({{"AREA", 1.0}, {"ZONES", "0-10~10-30~30-50"}});
    // One character short of 46, so the copy is refused as a whole, even with a tick at 8.
    copy.resize(45);
    Tick(8);
    crop = {{"Area", Variant("9")}, {"ZONES", Variant("0-20")}};
    EXPECT_FALSE(Sites().CopyCropData(45000));
    EXPECT_TRUE(Shown("Copy Crop - copy checkboxes are not set [" + PackedTextToField(copy).ToText() + "]"));
    EXPECT_DOUBLE_EQ(Sites().GetFieldD("AREA"), 1);

    copy.resize(46, 'G');
    // Area alone would go from 1 to 9. As the zone step fails, neither the loaded site nor the
    // file keeps the new value.
    Tick(22);  // the crop has one zone only: the zone step fails
    EXPECT_FALSE(Sites().CopyCropData(45000));
    EXPECT_DOUBLE_EQ(Sites().GetFieldD("AREA"), 1);
    EXPECT_EQ(Stored("AREA"), "1");
}

}  // namespace
}  // namespace terva
