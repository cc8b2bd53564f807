// Coordinates as text: what boxes, tags and files show, the one reader of
// typed coordinates, grid labels and the ground-overlay file.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gps/gps_text.h"

namespace terva::gps {
namespace {

TEST(GpsText, FormatsCoordinatesWithAPointAndSixDecimals) {
    const struct {
        double value;
        const char* box;
        const char* tag;
    } cases[] = {
        {146.5, "146.500000", "146.5"},
        {-36.1234567, "-36.123457", "-36.1234567"},
        {0, "0.0", "0"},
        {0.0000001, "0.000000", "0.0000001"},
        {-0.0000001, "0.000000", "-0.0000001"},
        {147.25, "147.250000", "147.25"},
        {-35.45, "-35.450000", "-35.45"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatCoordinate(c.value), c.box) << c.value;
        EXPECT_EQ(CoordinateText(c.value), c.tag) << c.value;
    }
}

TEST(GpsText, ReadsAPointOrACommaAsTheDecimalMarkAndNothingElse) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"147.25", 147.25},    {"147,25", 147.25},        {" -35,45 ", -35.45},    {"+12", 12.0},
        {"-.5", -0.5},         {"146,500000", 146.5},     {"abc", std::nullopt},   {"", std::nullopt},
        {"-", std::nullopt},   {"1,234.5", std::nullopt}, {"1.2.3", std::nullopt}, {"1e5", std::nullopt},
        {"12a", std::nullopt}, {"1 000", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadCoordinate(c.text), c.value) << '"' << c.text << '"';
}

// A number typed with many digits is written to the tag in full, and that
// tag must read back: the writer's buffer was too short for it (its bytes
// came back unwritten) and the reader refused texts over 64 characters.
TEST(GpsText, AHugeNumberReadsBackFromTheTagItsWrittenTo) {
    const auto value = ReadCoordinate(std::string(62, '9') + "44");
    ASSERT_TRUE(value);
    const auto again = ReadCoordinate(CoordinateText(*value));
    ASSERT_TRUE(again) << CoordinateText(*value);
    EXPECT_NEAR(*again, *value, 1e-13 * *value);
}

TEST(GpsText, GridLabelsNameTheNearestMinute) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {11.5, "11\xC2\xB0 30'"},
        {-48.75, "-48\xC2\xB0 45'"},
        {0, "0\xC2\xB0 00'"},
        // A line a hair short of a whole degree is that degree, not "60'".
        {-35.99999999999, "-36\xC2\xB0 00'"},
        {147.0166666666, "147\xC2\xB0 01'"},
        {-0.5, "-0\xC2\xB0 30'"},
    };
    for (const auto& c : cases) EXPECT_EQ(DegreesMinutesText(c.value), c.text) << c.value;
}

TEST(GpsText, QuotedLeavesTheTextAsItStands) {
    EXPECT_EQ(Quoted(""), "\"\"");
    EXPECT_EQ(Quoted("a\"b"), "\"a\"b\"");
}

TEST(GpsText, GroundOverlayIsEighteenCrLfLinesWithTheNameEscaped) {
    const std::string kml = GroundOverlayKml("Smith & Sons.jpg", {-35.18, -35.2, 147.05, 147.0});
    EXPECT_EQ(kml,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
              "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n"
              "  <GroundOverlay>\r\n"
              "   <name>Smith &amp; Sons.jpg</name>\r\n"
              "   <color>44ffffff</color>\r\n"
              "   <Icon>\r\n"
              "    <href>Smith &amp; Sons.jpg</href>\r\n"
              "    <viewBoundScale>0.75</viewBoundScale>\r\n"
              "   </Icon>\r\n"
              "   <LatLonBox>\r\n"
              "    <north>-35.180000</north>\r\n"
              "    <south>-35.200000</south>\r\n"
              "    <east>147.050000</east>\r\n"
              "    <west>147.000000</west>\r\n"
              "    <rotation>0</rotation>\r\n"
              "   </LatLonBox>\r\n"
              "  </GroundOverlay>\r\n"
              "</kml>\r\n");
}

}  // namespace
}  // namespace terva::gps
