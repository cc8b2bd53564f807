// Printed items: the text of a value for the page and for a file, the
// negative test, the gauge's amounts and what each kind of item draws.
#include <cmath>
#include <limits>

#include "db/table_procedures.h"
#include "readings/update/update_engine.h"
#include "reports/print/print_fixture.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva::test {
namespace {

// A site to which 12 mm is 120 Kl, 1 hour 30 minutes or 24 l an emitter; its
// own choice is a volume.
class VolumeSite : public ISiteIrrigation {
public:
    // The index passes through Own first, so units outside 0 to 3 get the code for 1, which is 13,
    // and the array is never read out of bounds.
    std::int16_t IrrigationFormatCode(std::int16_t units) override {
        static constexpr std::int16_t kCodes[] = {11, 13, 23, 16};
        return kCodes[Own(units)];
    }
    double IrrigationQuantity(double amount, std::int16_t units) override { return amount * Factor(units); }
    // The inverse of IrrigationQuantity for the same units: 120 goes back to 12. No factor is 0,
    // so the division always has a result.
    double IrrigationDepth(double quantity, std::int16_t units) override { return quantity / Factor(units); }

private:
    // Both tables are indexed through this, so code and factor stay in step. Any value outside 0
    // to 3 becomes 1, the volume: 12 mm gives 12 * 10 = 120.
    static int Own(int units) { return units >= 0 && units <= 3 ? units : 1; }
    // Durations are in days: 12 * (0.0625 / 12) = 0.0625 day, which is 1 hour 30 minutes. Units 3
    // gives 12 * 2 = 24.
    static double Factor(int units) {
        static constexpr double kFactors[] = {1, 10, 0.0625 / 12, 2};
        return kFactors[Own(units)];
    }
};

class ItemOutputTest : public PrintTest {
protected:
    // The item drawn alone on the preview page, and what reached the page.
    std::vector<draw::DeviceCall> Draw(int item) {
        // Without this the calls of an item drawn earlier in the same test would be returned with
        // those of this one.
        page.Recorder().ClearLog();
        writer.OutputGDIObject(item);
        return page.Recorder().Calls();
    }
    // Readies a run without PrintReport, so that single items can be drawn or formatted. The
    // assertion leaves only this helper when it fails: the test is marked failed but carries on.
    void SetUpRun() {
        writer.Run().MiniCanvas.SetCanvas(&page);
        ASSERT_TRUE(writer.ReportsInitialise(destination::Preview));
    }
    // What the page logs for a fore colour.
    static std::string ColourArgs(draw::Rgb colour) {
        // The expected text comes from a device of the same kind as the page's recorder, so the
        // tests need not know how a colour is written in the log.
        draw::RecordingDevice probe("probe", 10, 10);
        probe.SetForeColor(colour);
        return probe.Calls().back().args;
    }
    // The fore colour in force when the text was printed.
    static std::string ColourOfPrint(const std::vector<draw::DeviceCall>& calls, const std::string& text) {
        // Walks the log in order and keeps the latest colour until the text turns up. The result
        // is empty when the text was printed before a colour was set.
        std::string colour;
        for (const draw::DeviceCall& call : calls) {
            if (call.op == "SetForeColor") colour = call.args;
            // The quotes around the text make it match as a whole, not as part of a longer one.
            if (call.op == "Print" && call.args.find('"' + text + '"') != std::string::npos) return colour;
        }
        return "not printed";
    }
};

TEST_F(ItemOutputTest, ValuesAsTextForThePageAndForAFile) {
    struct Case {
        const char* name;
        int opCode;
        Variant value;
        bool forFile;
        std::string expected;
        bool quotes = false;
        int numberFormat = 0;
    };
    // NaN compares false with every number, so a comparison with the missing marker alone would
    // let it through as a value.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"below the missing marker", 22, Variant(-40000.0), false, "-"},
        {"the missing marker itself", 22, Variant(-32000.0), false, "-"},
        {"a number that is Null", 22, Variant::Null(), false, "-"},
        {"a number that is not a number", 22, Variant(nan), false, "-"},
        {"a text that is Null", 20, Variant::Null(), false, ""},
        {"a text to a file, quoted", 20, Variant("abc"), true, "\"abc\"", true},
        {"the same text printed", 20, Variant("abc"), false, "abc", true},
        {"a quote inside a quoted text is doubled", 20, Variant("say \"hi\""), true, "\"say \"\"hi\"\"\"", true},
        {"a raw number to a file", 22, Variant(2.25), true, "2.25", false, 2},
        {"a raw number just above the marker", 22, Variant(-31999.5), true, "-31999.5", false, 2},
        {"a line has no text", 30, Variant(5.0), false, ""},
    };
    ReportItem& item = Add(report_section::Detail, 20);
    // The item added last has the number ItemCount. The fixture has already put one in the page
    // footer, so this is not item 1.
    const int n = writer.Definition().ItemCount;
    // One item serves all the cases, so each sets the kind, the value, the quotes and the number
    // format again and inherits nothing from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        item.OpCode = c.opCode;
        item.Value = c.value;
        writer.Output().QuotesAroundText = c.quotes;
        writer.Output().NumberFormat = c.numberFormat;
        EXPECT_EQ(writer.FormatText(n, c.forFile), c.expected);
    }
}

TEST_F(ItemOutputTest, DatesToAFileFormattedOrAsTheirNumber) {
    ReportItem& item = Add(report_section::Detail, 22);
    item.IsDateFormat = true;
    // Day 45366 is 15 March 2024 and .5 is noon; the pattern below has no time in it, so the
    // formatted text drops the half day.
    item.Value = Variant(45366.5);
    const int n = writer.Definition().ItemCount;
    OutputSettings& out = writer.Output();
    out.DateFormat = "yyyy-mm-dd";
    out.DateQuotes = true;
    EXPECT_EQ(writer.FormatText(n, true), "45366.5") << "not formatted: never quoted";
    // The one setting changed between the two expectations: the date pattern and the quotes were
    // already set and had no effect until now.
    out.DateFormatted = true;
    EXPECT_EQ(writer.FormatText(n, true), "\"2024-03-15\"");
}

// An item whose format is a name of the format list shows the value as that
// name formats it, on the page and in a file whose dates are formatted: a
// duration in hours and minutes, an irrigation as the site's quantity. None
// of them is a date, so none is highlighted for lying before now.
TEST_F(ItemOutputTest, AValueShowsAsTheFormatNameOfItsItemFormatsIt) {
    // Every value below lies long before this moment, so one wrongly taken for a date would count
    // as negative, 1.5 as well as -0.5.
    program.SetNow(45366.5);
    LoadFormatCodes();
    InitialiseUnits();
    // Members are initialised before the constructor body, so the former site is kept before the
    // new one takes its place. The destructor puts it back while the local site still exists, also
    // when an assertion leaves the test early.
    struct SiteInstalled {
        VolumeSite site;
        ISiteIrrigation* const before = SiteIrrigation();
        SiteInstalled() { SetSiteIrrigation(&site); }
        ~SiteInstalled() { SetSiteIrrigation(before); }
    } installed;
    struct Case {
        const char* format;
        bool units;
        double value;
        const char* shown;
    };
    // LONGTIME counts days as hours without wrapping at 24: 1.5 * 24 = 36:00. IRR with units takes
    // the site's own choice, 12 * 10 = 120 Kl, while IRRTIME gives 0.0625 day, 01:30. The lower
    // case rows show that the case of a name does not matter.
    const Case cases[] = {
        {"LONGTIME", false, 1.5, "36:00"},
        {"LONGTIME", true, -0.5, "-12:00"},
        {"longtime", false, 50.5 / 24, "50:30"},
        {"RZ", false, 45.5, "45.50"},
        {"IRR", true, 12, "120 Kl"},
        {"IRRDEPTH", false, 12, "12"},
        {"IRRDEPTH", true, 12, "12 mm"},
        {"IRRVOLUME", true, 12, "120 Kl"},
        {"IRRTIME", false, 12, "01:30"},
        {"irrtime", true, 12, "01:30"},
        // Names and patterns that showed as they should already.
        {"AMT", true, 12, "12 mm"},
        {"1", false, 12, "12.0"},
        {"0.00", false, 12, "12.00"},
    };
    ReportItem& item = Add(report_section::Detail, 22);
    const int n = writer.Definition().ItemCount;
    SetItemOption(item.Options, item_option::HighlightNegative, 1);
    // With dates formatted for files, a value mistaken for a date would come out in this pattern,
    // so the file text is compared as well as the page text.
    writer.Output().DateFormatted = true;
    writer.Output().DateFormat = "yyyy-mm-dd";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + (c.units ? " with units" : ""));
        item.Format = c.format;
        SetItemOption(item.Options, item_option::Units, c.units ? 1 : 0);
        // Each case initialises a run of its own once its format and units option are in place;
        // EndBatch at the end of the pass closes it before the next one.
        SetUpRun();
        item.Value = Variant(c.value);
        EXPECT_EQ(writer.FormatText(n, false), c.shown);
        EXPECT_EQ(writer.FormatText(n, true), c.shown);
        EXPECT_EQ(writer.ItemIsNegative(n), c.value < 0);
        writer.EndBatch();
    }
    EXPECT_TRUE(program.Messages().shown.empty()) << Shown();
}

TEST_F(ItemOutputTest, NegativeValuesAreHighlightedOnlyWhenAsked) {
    // The two dates below lie 0.1 day, 2 hours 24 minutes, either side of this moment, so the time
    // of day must count and not just the date.
    program.SetNow(45366.5);
    struct Case {
        const char* name;
        bool option;
        bool date;
        Variant value;
        bool negative;
    };
    const Case cases[] = {
        {"below 0", true, false, Variant(-0.5), true},
        {"above 0", true, false, Variant(0.5), false},
        {"Null", true, false, Variant::Null(), false},
        {"below 0 without the option", false, false, Variant(-0.5), false},
        {"a date before now", true, true, Variant(45366.4), true},
        {"a date after now", true, true, Variant(45366.6), false},
    };
    ReportItem& item = Add(report_section::Detail, 22);
    const int n = writer.Definition().ItemCount;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No run is initialised in this test, so the option is written straight into OptionValue
        // instead of Options.
        item.OptionValue[item_option::HighlightNegative] = c.option ? 1 : 0;
        item.IsDateFormat = c.date;
        item.Value = c.value;
        EXPECT_EQ(writer.ItemIsNegative(n), c.negative);
    }
}

TEST_F(ItemOutputTest, AGaugeShowsThePreviousAmountWhenItsSourceSaysSo) {
    // The amounts all differ, so a field read into the wrong place of the result cannot go
    // unnoticed.
    ASSERT_TRUE(
        DoActionQuery("UPDATE SITES SET [FULL]=340, PREVAMT=111, CRNTAMT=222, REFILL=200, PWP=160, "
                      "UPPERAMT=300, LOWERAMT=240 WHERE SITE=1",
                      program.Home() + "S1.MDB"));
    CloseAllDatabases();
    ASSERT_TRUE(Open(1));
    // GaugeAmounts is given only an item's number, so the site must be found first for its amounts
    // to be there.
    ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
    Add(report_section::Detail, 36, "prevamt");
    const int previous = writer.Definition().ItemCount;
    Add(report_section::Detail, 36, "");
    const int current = writer.Definition().ItemCount;
    // The order is FULL, the chosen amount, REFILL, PWP, UPPERAMT, LOWERAMT. Only the second place
    // depends on the item's source: 111 here, 222 for the other gauge.
    const std::array<double, 6> expectedPrevious{340, 111, 200, 160, 300, 240};
    EXPECT_EQ(writer.GaugeAmounts(previous), expectedPrevious);
    EXPECT_EQ(writer.GaugeAmounts(current)[1], 222);
}

TEST_F(ItemOutputTest, ABorderedBoxIsTheBorderThenTheBoxOnTheSameRectangle) {
    ReportItem& box = Add(report_section::Detail, 31);
    box.X1 = 1;
    box.Y1 = 0.2F;
    box.X2 = 4;
    box.Y2 = 1.2F;
    box.Size = 3;
    box.Colour = 0xFF;
    SetItemOption(box.Options, item_option::Border, 1);
    const int n = writer.Definition().ItemCount;
    SetUpRun();
    std::vector<draw::DeviceCall> rectangles;
    for (const draw::DeviceCall& call : Draw(n)) {
        if (call.op == "Rectangle") rectangles.push_back(call);
    }
    ASSERT_EQ(rectangles.size(), 2u);
    // Keeps what stands before the pen, the rectangle itself, so position can be compared apart
    // from the pen.
    const auto rect = [](const std::string& args) { return args.substr(0, args.find(" pen=")); };
    EXPECT_EQ(rect(rectangles[0].args), rect(rectangles[1].args));
    EXPECT_NE(rectangles[0].args, rectangles[1].args) << "the border and the box have pens of their own";
}

TEST_F(ItemOutputTest, ItemsThatMustNotPrintDrawNothingNotEvenAGuide) {
    // Guides are on so that an empty log proves the guide was held back too, not just the text.
    writer.Output().ShowGuides[guide::Items] = true;
    Add(report_section::Group1Header, 21, "inactive band");
    const int inactive = writer.Definition().ItemCount;
    ReportItem& web = Add(report_section::Detail, 21, "web only");
    // The detail band is active, so the printer option alone keeps this item off the page; the
    // item above is held back by its band.
    SetItemOption(web.Options, item_option::Printer, 0);
    const int webOnly = writer.Definition().ItemCount;
    SetUpRun();
    EXPECT_TRUE(Draw(inactive).empty());
    EXPECT_TRUE(Draw(webOnly).empty());
}

TEST_F(ItemOutputTest, ProofGuidesNameTheItemOrMarkAnUnknownKind) {
    OutputSettings& out = writer.Output();
    out.ShowGuides[guide::Items] = true;
    out.ShowGuides[guide::Name] = true;
    ReportItem& text = Add(report_section::Detail, 20, "NAME");
    text.X2 = 3;
    text.Y2 = 0.5F;
    const int named = writer.Definition().ItemCount;
    // No kind of item has the code 99, so its guide shows question marks in a second colour
    // instead of a name.
    ReportItem& odd = Add(report_section::Detail, 99);
    odd.X2 = 3;
    odd.Y2 = 0.5F;
    const int unknown = writer.Definition().ItemCount;
    SetUpRun();
    const std::string label = "item:" + std::to_string(named) + ":NAME";
    EXPECT_EQ(ColourOfPrint(Draw(named), label), ColourArgs(255));
    EXPECT_EQ(ColourOfPrint(Draw(unknown), "???"), ColourArgs(255 * 256));
    // The item guides stay on; only the label must go. Draw clears the log, so the label printed
    // earlier cannot be found again.
    out.ShowGuides[guide::Name] = false;
    EXPECT_EQ(ColourOfPrint(Draw(named), label), "not printed");
}

TEST_F(ItemOutputTest, AMissingPictureIsReportedAndThePageGoesOn) {
    ReportItem& picture = Add(report_section::Detail, 24, "nowhere.png");
    picture.X1 = 1;
    picture.Y1 = 0.1F;
    const int n = writer.Definition().ItemCount;
    SetUpRun();
    Draw(n);
    EXPECT_FALSE(writer.Run().RunError);
    bool reported = false;
    // The failure leaves its mark in the trace and not in RunError, so a line naming the painting
    // routine is looked for.
    for (const std::string& line : program.Trace().lines) {
        reported = reported || line.find("CMCanvas:PaintPictureAtXY") != std::string::npos;
    }
    EXPECT_TRUE(reported);
}

TEST_F(ItemOutputTest, AFontSizeThatIsNoNumberStopsTheRunWithAMessage) {
    writer.Definition().FontSize = "abc";
    writer.PrintReport(page, 1, 3);
    EXPECT_NE(Shown().find("ConfigureObjects"), std::string::npos) << Shown();
    // No page was begun, and the run was released: an ActiveRun left standing would make
    // PrintReport refuse the next request.
    EXPECT_EQ(writer.Run().PageNumber, 0);
    EXPECT_EQ(writer.Run().ActiveRun, 0);
}

}  // namespace
}  // namespace terva::test
