/*
 * Checks the shading of soil water zones as filled polygons and the choice of one zone colour for
 * a current amount. Initialise() takes the mode from a style option or from the graph site, then
 * the limits and line points are set, and PlotShading() draws the bands. Later bands cover earlier
 * ones, so the order of the polygons is part of the result. CurrentColour() instead compares an
 * amount with the limits read from the site.
 */
#include "draw/canvas/fill_poly.h"

#include <gtest/gtest.h>

#include <map>

#include "draw/axes/graph_site.h"
#include "draw/canvas/canvas_fixture.h"

namespace terva {
namespace {

class FakeSite : public draw::IGraphSite {
public:
    float GetFieldN(std::string_view field) override { return static_cast<float>(GetFieldD(field)); }
    double GetFieldD(std::string_view field) override {
        // The map is keyed by std::string without a transparent comparison, so the view has to be
        // copied for the lookup. An unknown field answers 0.
        const auto it = fields.find(std::string(field));
        return it == fields.end() ? 0 : it->second;
    }
    std::int16_t CropType(std::int16_t which) override { return which == 0 ? crop : target; }
    double SeasonStartDate() override { return 0; }
    std::map<std::string, double> fields{
        {"FULL", 100}, {"REFILL", 60}, {"PWP", 30}, {"UPPERAMT", 80}, {"LOWERAMT", 50}};
    std::int16_t crop = 0;
    std::int16_t target = 0;
};

// Zone colours 0x000009 ... told apart in the log by their last digits.
class FillPolyTest : public test::CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        // Each zone gets its own number as its colour, so a colour in the log names the zone.
        for (int n : {9, 10, 11, 13, 14}) GOptions().SetColour(n, n);
        styles.colours.resize(4);
        styles.colours[1].options[18] = 12;
        styles.colours[2].options[18] = 2;
        styles.colours[3].options[18] = 3;
        // The binding refers to the site inside this fixture, so TearDown() has to remove it
        // before the fixture is destroyed.
        draw::BindGraphSite([this] { return &site; });
    }
    void TearDown() override {
        draw::BindGraphSite({});
        CanvasTest::TearDown();
    }
    // The zone colours of the polygons drawn, in order.
    std::string Zones() {
        std::string zones;
        for (const draw::DeviceCall& c : box.Recorder().Calls()) {
            if (c.op != "Polygon") continue;
            const auto at = c.args.find("brush=solid/");
            // The prefix "brush=solid/" is 12 characters long. The two hex digits after it are the
            // low byte of the colour, so "0E" reads as 14.
            zones += std::to_string(std::stoi(c.args.substr(at + 12, 2), nullptr, 16)) + " ";
        }
        return zones;
    }
    std::string PolygonOf(int zoneColour) {
        for (const draw::DeviceCall& c : box.Recorder().Calls()) {
            const auto at = c.args.find("brush=solid/");
            // The operation is tested first because other calls may have no brush entry to parse.
            // The first match wins, and no match gives an empty string.
            if (c.op == "Polygon" && std::stoi(c.args.substr(at + 12, 2), nullptr, 16) == zoneColour) {
                return c.args.substr(0, c.args.find(" pen="));
            }
        }
        return {};
    }
    // Graph area y 10..200, period x 0..300, limits Full 50, Refill 100, PWP 150.
    void Limits(CFillPoly& f, std::int16_t style) {
        f.SetCanvas(box);
        // Initialise() also empties the target lines, so points are added after this helper, even
        // when an object is used again.
        ASSERT_TRUE(f.Initialise(style));
        f.SetX1(0);
        f.SetX2(300);
        f.SetY1(10);
        f.SetY2(200);
        f.SetFull(50);
        f.SetRefill(100);
        f.SetPWP(150);
        f.SetDates(0, 300);
        box.Recorder().ClearLog();
    }
    draw::RecordingSurface box{"picShade", 320, 220};
    FakeSite site;
};

TEST_F(FillPolyTest, AnnualTargetOnTopFollowsTheLowerLine) {
    CFillPoly f;
    Limits(f, 1);
    // Option value 12 of style 1 stands for mode 2 with the target on top.
    EXPECT_EQ(f.ShadeMode(), 2);
    EXPECT_EQ(f.TargetOnTop(), 1);
    for (int i = 0; i < 4; ++i) f.AddPoint(i * 100, 90 + i * 5, 1);
    f.PlotShading();
    EXPECT_EQ(Zones(), "9 11 13 10 ");
    // Four lower points replace the flat upper edge of zone 11. The polygon then runs along the
    // bottom at 200 and returns to its first point.
    EXPECT_EQ(PolygonOf(11), "0,90 100,95 200,100 300,105 300,200 0,200 0,90");
    EXPECT_EQ(PolygonOf(9), "0,50 300,50 300,10 0,10 0,50");
    EXPECT_EQ(PolygonOf(13), "0,150 300,150 300,200 0,200 0,150");

    // With upper and lower lines of three points each the target band is a
    // closed hexagon: upper forward, lower back.
    CFillPoly t;
    Limits(t, 1);
    // Three points a line are enough for a band; the next test shows that two are not.
    for (int i = 0; i < 3; ++i) {
        t.AddPoint(i * 100, 70, 0);
        t.AddPoint(i * 100, 110, 1);
    }
    t.PlotShading();
    EXPECT_EQ(Zones(), "9 11 13 10 14 ");
    EXPECT_EQ(PolygonOf(14), "0,70 100,70 200,70 200,110 100,110 0,110 0,70");
}

TEST_F(FillPolyTest, FlatBandsAndMissingLimits) {
    CFillPoly f;
    Limits(f, 2);
    f.AddPoint(0, 90, 1);
    f.AddPoint(300, 90, 1);
    f.PlotShading();
    // Two lower points are too few: the flat band from Refill down.
    EXPECT_EQ(Zones(), "9 10 11 13 ");
    EXPECT_EQ(PolygonOf(11), "0,100 300,100 300,200 0,200 0,100");

    Limits(f, 2);
    // Full at 0 lies above the area, which starts at 10, and PWP at 201 lies below its end at 200.
    // Zones 9, 10 and 13 drop out.
    f.SetFull(0);
    f.SetPWP(201);
    f.PlotShading();
    EXPECT_EQ(Zones(), "11 ");

    Limits(f, 2);
    // Without Refill, zones 10 and 11 are gone. PWP exactly on the lower edge still counts and
    // gives a band of no height.
    f.SetRefill(0);
    f.SetPWP(200);
    f.PlotShading();
    EXPECT_EQ(Zones(), "9 13 ");
    EXPECT_EQ(PolygonOf(13), "0,200 300,200 300,200 0,200 0,200");
}

TEST_F(FillPolyTest, StyleAndSiteDecideTheMode) {
    // Option value 10 switches the shading off: limits are set, but nothing is drawn.
    styles.colours[0].options[18] = 10;
    CFillPoly f;
    Limits(f, 0);
    f.PlotShading();
    EXPECT_EQ(Zones(), "");

    // Style 3 leaves the choice to the site: crop 1 gives mode 2 and crop 7 mode 3, while the
    // target type decides what is on top.
    site.crop = 1;
    site.target = 1;
    ASSERT_TRUE(f.Initialise(3));
    EXPECT_EQ(f.ShadeMode(), 2);
    EXPECT_EQ(f.TargetOnTop(), 1);
    site.crop = 7;
    site.target = 0;
    ASSERT_TRUE(f.Initialise(3));
    EXPECT_EQ(f.ShadeMode(), 3);
    EXPECT_EQ(f.TargetOnTop(), 0);

    // The fixture has styles 0 to 3, so 9 fails and the user sees a message.
    EXPECT_FALSE(f.Initialise(9));
    EXPECT_TRUE(program.Shown("CShadeLimits:Initialise"));
}

TEST_F(FillPolyTest, ListsKeepEveryPoint) {
    CFillPoly f;
    Limits(f, 1);
    // List 0 is the upper line, 1 the lower and 2 the data line; a point for list 3 is dropped.
    // Reading takes the point number first, counted from 1, and then the list.
    f.AddPoint(5, 6, 2);
    f.AddPoint(-50, 7, 1);
    f.AddPoint(1, 1, 3);
    EXPECT_EQ(f.X(1, 2), 5);
    EXPECT_EQ(f.Y(1, 1), 7);
    EXPECT_EQ(f.X(1, 3), 0);
    EXPECT_EQ(test::ErrorOf([&] { (void)f.X(2, 1); }), 9);
    // A second start clears the target lines but keeps the data line.
    ASSERT_TRUE(f.Initialise(1));
    EXPECT_EQ(f.X(1, 2), 5);
    EXPECT_EQ(test::ErrorOf([&] { (void)f.Y(1, 1); }), 9);

    // More points than a 16-bit counter reaches are shaded whole.
    const int n = 40000;
    // A signed 16-bit counter ends at 32767. The x values repeat every 300 points, and such
    // duplicates must be kept as well.
    for (int i = 0; i < n; ++i) {
        f.AddPoint(i % 300, 60, 0);
        f.AddPoint(i % 300, 120, 1);
    }
    box.Recorder().ClearLog();
    f.PlotShading();
    const std::string band = PolygonOf(14);
    // Both lines and the closing point make 2 * 40000 + 1 points, with one space fewer between
    // them.
    EXPECT_EQ(static_cast<int>(std::count(band.begin(), band.end(), ' ')), 2 * n);
    EXPECT_FALSE(program.Shown("CShadeLimits"));
}

TEST_F(FillPolyTest, CurrentColourOverTheLimits) {
    CFillPoly f;
    struct Case {
        std::int16_t crop, target;
        double amount;
        int colour;
    } cases[] = {
        {0, 0, 20, 13}, {0, 0, 40, 11}, {0, 0, 70, 14}, {0, 0, 90, 10}, {0, 0, 100, 10},
        {0, 0, 120, 9}, {0, 1, 70, 14}, {0, 1, 20, 13}, {1, 0, 55, 14}, {1, 0, 45, 11},
    };
    // The target band 50..80 goes before Refill: 55 is below Refill 60 but still gives 14. An
    // amount equal to Full, 100, stays in zone 10, and only more than that gives 9.
    for (const Case& c : cases) {
        site.crop = c.crop;
        site.target = c.target;
        EXPECT_EQ(f.CurrentColour(c.amount), c.colour) << c.crop << c.target << " " << c.amount;
    }
    // Below PWP inside the band: the target flag decides.
    site.fields["LOWERAMT"] = 10;
    site.crop = 0;
    site.target = 0;
    EXPECT_EQ(f.CurrentColour(20), 13);
    site.target = 1;
    EXPECT_EQ(f.CurrentColour(20), 14);
}

}  // namespace
}  // namespace terva
