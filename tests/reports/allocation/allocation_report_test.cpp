// The allocation report on recording devices: the column table and its
// narrowing, block heights, pages and the preview's page steps, copies on
// the printer, the blocks' cells, the symbols, bars, gauges and the
// delivery-rate plot, and the web pages with their pictures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "draw/image_codec.h"
#include "draw/recording_device.h"
#include "draw/styles/plot_styles.h"
#include "reports/allocation/allocation_report.h"
#include "reports/allocation/fake_allocation_source.h"
#include "reports/web/web_fixture.h"
#include "runtime/language/language.h"
#include "runtime/units/units.h"
#include "schedule/outbox.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

using allocation::AllocationChoices;
using allocation::AllocationModel;
using allocation::AllocationReport;
using allocation::AllocationState;
using allocation::AllocationWindowValues;

double Mar(int day, double hours = 0) { return DateSerial(2026, 3, day) + hours / 24; }

// The quoted text of a logged call ("" when it has none).
std::string Quoted(const std::string& args) {
    const auto open = args.find('"');
    if (open == std::string::npos) return {};
    return args.substr(open + 1, args.find('"', open + 1) - open - 1);
}

class AllocationReportTest : public ProgramTest {
protected:
    AllocationReportTest() {
        LoadFormatCodes();
        InitialiseUnits();
        choices.ReportType = allocation::Historical;
        choices.FromDate[1] = "1 Mar 2026";
        choices.ToDate[1] = "12 Mar 2026";
        choices.DeltaDate[1] = "1";
        choices.FromDate[0] = "1 Mar 2026";
        choices.ToDate[0] = "12 Mar 2026";
        choices.DeltaDate[0] = "1";
        choices.SiteIrrUnits = choices.FarmIrrUnits = 2;
        choices.SiteRainUnits = choices.FarmRainUnits = 2;
        choices.PlotMode = 0;
        choices.WhichSite = 0;
        choices.Option.fill(true);
        choices.Option2.fill(false);
        window.Margin = {"1", "1", "1", "1", "1", "1", "20"};
        window.FontSize = "8";
        window.RootFolder = program.Home() + "web";
        report.Services().getPrinter = [this](int& copies, bool& toFile, int& fromPage, int& toPage) {
            copies = printCopies;
            toFile = false;
            fromPage = printFrom;
            toPage = printTo;
            return true;
        };
        report.Services().setPageRanges = [this](const std::string& ranges) { printedRanges = ranges; };
        report.Services().printer = [this] { return &printer; };
    }

    FakeAllocationSite& AddSite(std::string name, long farm = 1, std::string farmName = "Riverbend") {
        FakeAllocationSite site;
        site.name = std::move(name);
        site.farm = farm;
        site.runDays = 0.5;
        site.fields = {{"FarmName", Variant(farmName)}, {"DelivIrri", Variant(40.0)}, {"EffIrri", Variant(30.0)}};
        source.sites.push_back(site);
        return source.sites.back();
    }

    bool Preview(int request, draw::RecordingSurface& on) {
        on.Recorder().ClearLog();
        return report.Run(&on.Dev(), request, allocation::OutputPreview);
    }
    bool Preview(int request) { return Preview(request, page); }

    // The texts of one kind of call since the log was cleared.
    std::vector<std::string> Texts(const draw::RecordingDevice& device, const std::string& op) const {
        std::vector<std::string> texts;
        for (const draw::DeviceCall& call : device.Calls())
            if (call.op == op) texts.push_back(Quoted(call.args));
        return texts;
    }
    // The cells of the page drawn last.
    std::vector<std::string> Cells() {
        const auto& calls = page.Recorder().Calls();
        std::size_t from = 0;
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].op == "Clear") from = i;
        std::vector<std::string> texts;
        for (std::size_t i = from; i < calls.size(); ++i)
            if (calls[i].op == "DrawText") texts.push_back(Quoted(calls[i].args));
        return texts;
    }
    static int Count(const std::vector<std::string>& texts, const std::string& text) {
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
    int Calls(const draw::RecordingDevice& device, const std::string& op) const {
        int n = 0;
        for (const draw::DeviceCall& call : device.Calls()) n += call.op == op ? 1 : 0;
        return n;
    }

    FakeAllocationSource source;
    AllocationChoices choices;
    AllocationWindowValues window;
    AllocationState state;
    AllocationModel model{state, choices, source};
    AllocationReport report{model, choices, window, source};
    // A4 at 100 pixels a cm.
    draw::RecordingSurface page{"Pic_HiddenPicture", 2100, 2970, 254};
    draw::RecordingDevice printer = draw::RecordingDevice::PrinterPage("Laser1");
    int printCopies = 1;
    int printFrom = 0, printTo = 0;
    std::string printedRanges;
};

// --- Geometry --------------------------------------------------------------------------------

TEST_F(AllocationReportTest, DateColumnsNarrowOnlyWhenThePageIsTooNarrow) {
    AddSite("North 1");
    ASSERT_TRUE(Preview(1));
    const float dateWidth = report.Column(1).Right - report.Column(1).Left;
    const float tableWidth = report.Column(report.LastColumn()).Right;
    const auto x = static_cast<float>(page.Dev().TextWidth("X"));
    EXPECT_FALSE(report.Narrowed());
    EXPECT_GE(dateWidth, 4 * x - 1e-4F);
    EXPECT_LE(dateWidth, 6 * x + 1e-4F) << "room the page leaves widens a date column up to six X";
    EXPECT_LE(tableWidth, report.NetWidth() + 1e-4F);
    EXPECT_EQ(state.NColumns, 12);

    // A page 3 cm narrower than the table at its own widths (site 7, label
    // 3, twelve dates of 4, total 6 and count 5 X; margins of 1 cm each side).
    const float natural = 69 * x;
    const int widthPx = static_cast<int>(std::lround((natural - 3 + 2) * 100));
    draw::RecordingSurface narrow{"Pic_HiddenPicture", widthPx, 2970, 254};
    ASSERT_TRUE(Preview(1, narrow));
    EXPECT_TRUE(report.Narrowed());
    for (int i = 1; i <= 12; ++i) EXPECT_NEAR(report.Column(i).Right - report.Column(i).Left, 4 * x - 0.25, 0.002) << i;
    EXPECT_NEAR(report.Column(report.LastColumn()).Right, report.NetWidth(), 1e-4);
    EXPECT_TRUE(program.Messages().shown.empty()) << "ticked: no question";

    // Not ticked: the question; No stops the run before anything is drawn.
    window.MakeNarrower = false;
    program.Messages().answers.push_back(vbNo);
    EXPECT_FALSE(Preview(1, narrow));
    EXPECT_TRUE(program.Shown(GetLanguageText(50121) + " ?"));
    EXPECT_EQ(Calls(narrow.Recorder(), "DrawText"), 0);
    EXPECT_FALSE(window.MakeNarrower);
    // Yes ticks the box and narrows.
    program.Messages().answers.push_back(vbYes);
    EXPECT_TRUE(Preview(1, narrow));
    EXPECT_TRUE(window.MakeNarrower);
    EXPECT_TRUE(report.Narrowed());
}

TEST_F(AllocationReportTest, SixtyColumnsOnANarrowPageAreTooNarrowToDraw) {
    AddSite("North 1");
    choices.ToDate[1] = "29 Apr 2026";
    ASSERT_TRUE(Preview(1));
    ASSERT_EQ(state.NColumns, 60);
    // The table before narrowing: 7 + 3 + 60 x 4 + 6 + 5 widths of "X".
    const double x = page.Dev().TextWidth("X");
    const double dateWidth = 4 * x;
    const double tableWidth = 261 * x;
    // A page of 10 cm leaves 8: each column must give up more than it has.
    draw::RecordingSurface narrow{"Pic_HiddenPicture", 1000, 2970, 254};
    EXPECT_FALSE(Preview(1, narrow));
    const double width = dateWidth - (tableWidth - 8.0) / 60;
    ASSERT_LT(width, 0.2);
    EXPECT_TRUE(program.Shown("60 columns, so width = " + Format(Variant(width), "0.00") + "cm -  too narrow"));
    EXPECT_EQ(Calls(narrow.Recorder(), "DrawText"), 0);
}

// A block is as high as its rows draw it: the rows, the light rule under
// each, the rule closing the block; the totals hold their efficiency rows.
TEST_F(AllocationReportTest, BlockHeightsFollowTheTickedRowsAndPlotMode) {
    AddSite("North 1");
    choices.HeightFactor = {"2", "3", "4"};
    struct Case {
        int type;
        int plotMode;
        bool rates;
        float detailLines, detailRows, detailClose, totalsLines, totalsRows, totalsClose;
    };
    const Case cases[] = {
        {allocation::Historical, 0, true, 6, 6, 0.5F, 6 + 4, 7, 2},
        {allocation::Historical, 1, true, 6 + 2 + 3, 8, 0.5F, 6 + 4, 7, 2},
        {allocation::Historical, 0, false, 6, 6, 0.5F, 6, 6, 2},
        {allocation::Prediction, 0, false, 1, 1, 0, 1, 1, 0},
        {allocation::Prediction, 0, true, 1, 1, 0, 1 + 4, 2, 0},
    };
    const float cmPerPoint = 2.54F / 72;
    for (const Case& c : cases) {
        choices.ReportType = c.type;
        choices.PlotMode = c.plotMode;
        choices.Option[8] = c.rates;
        ASSERT_TRUE(Preview(1)) << c.type;
        const float line = report.LineHeight();
        const float rule = 0.2F * cmPerPoint;
        EXPECT_NEAR(report.DetailBlockHeight(), c.detailLines * line + c.detailRows * rule + c.detailClose * cmPerPoint,
                    1e-4)
            << c.type << "/" << c.plotMode;
        EXPECT_NEAR(report.TotalsBlockHeight(), c.totalsLines * line + c.totalsRows * rule + c.totalsClose * cmPerPoint,
                    1e-4)
            << c.type << "/" << c.rates;
    }
    // The units note: its schedule line in the prediction, its rate line with
    // the delivery rates there or the irrigation symbols here.
    choices.Option2[9] = true;
    struct Note {
        int type;
        bool rates, symbols;
        float points;
    };
    const Note notes[] = {{allocation::Historical, true, true, 54},
                          {allocation::Historical, true, false, 44},
                          {allocation::Prediction, false, true, 54},
                          {allocation::Prediction, true, true, 64}};
    for (const Note& n : notes) {
        choices.ReportType = n.type;
        choices.Option[8] = n.rates;
        choices.Option[3] = n.symbols;
        ASSERT_TRUE(Preview(1));
        EXPECT_NEAR(report.NotesHeight(), n.points * cmPerPoint, 1e-4) << n.type << "/" << n.rates << "/" << n.symbols;
    }
    choices.Option2[9] = false;
    choices.Option.fill(true);
    // Rain delivered (kind 4) sits under the three irrigation rows and,
    // with exact dates, the irrigation symbols.
    choices.ReportType = allocation::Historical;
    choices.PlotMode = 1;
    ASSERT_TRUE(Preview(1));
    EXPECT_NEAR(report.RowOffset(4), 5 * report.LineHeight(), 1e-4);
    EXPECT_NEAR(report.RowOffset(0), 0, 1e-6);
}

TEST_F(AllocationReportTest, MarginBoxesAreReadInTheUsersPaperUnits) {
    EXPECT_DOUBLE_EQ(allocation::MarginCm("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(allocation::MarginCm(""), 0);
    EXPECT_NEAR(allocation::MarginCm(allocation::MarginText(1.5)), 1.5, 1e-9);
    // A user who works in inches types inches; the run lays out in cm.
    SetUnitFromText(FormatCodePaper, "in,2,2.54");
    EXPECT_NEAR(allocation::MarginCm("1"), 2.54, 1e-9);
    EXPECT_NEAR(allocation::MarginCm(allocation::MarginText(2.54)), 2.54, 1e-9);
    EXPECT_NE(allocation::MarginText(2.54).find("1.00"), std::string::npos) << allocation::MarginText(2.54);
    SetUnitFromText(FormatCodePaper, "cm,1,1");
    AddSite("North 1");
    window.Margin[0] = "3";
    ASSERT_TRUE(Preview(1));
    EXPECT_NEAR(report.NetWidth(), 21 - 3 - 1, 1e-3);
}

// --- Pages ---------------------------------------------------------------------------------------

TEST_F(AllocationReportTest, EachFarmStartsAPageAndTheCountShowsOnlyAfterTheRunThatMadeIt) {
    AddSite("North 1", 1, "Riverbend");
    AddSite("North 2", 1, "Riverbend");
    AddSite("Hill 1", 2, "Hilltop");
    AddSite("Vale 1", 3, "Vale");
    AddSite("Plain 1", 4, "Plains");
    AddSite("Bay 1", 5, "Bayside");
    ASSERT_TRUE(Preview(1));
    EXPECT_EQ(report.PageDetails(), "Page 1");
    EXPECT_FALSE(report.CanDoPage(2));
    EXPECT_EQ(Count(Texts(page.Recorder(), "Print"), "Riverbend"), 1)
        << "a run over all sites is headed by the farm alone";
    // Next is offered up to the last farm's page, which its totals close
    // and whose number is then the count.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(report.CanDoPage(3)) << report.PageDetails();
        Preview(3);
    }
    EXPECT_EQ(report.PageDetails(), "Page 5/5");
    EXPECT_FALSE(report.CanDoPage(3));
    // A print from the preview's page leaves the preview on it.
    Preview(2);
    ASSERT_TRUE(report.Run(nullptr, 0, allocation::OutputPrinter));
    EXPECT_TRUE(report.CanDoPage(3));
    Preview(2);
    EXPECT_EQ(report.PageDetails(), "Page 3") << "Previous from page 4 after a print";
    for (int i = 0; i < 2; ++i) Preview(3);
    ASSERT_TRUE(report.Run(nullptr, 0, allocation::OutputPrinter));
    EXPECT_FALSE(report.CanDoPage(3)) << "Next after a print from the last page";
    // Pressed there all the same it completes the run with the same count.
    Preview(3);
    EXPECT_EQ(report.PageCount(), 5);
    EXPECT_EQ(report.PageDetails(), "Page 5/5");
    EXPECT_FALSE(report.CanDoPage(3));
    // A run that stops at its page has not counted this run's pages: the
    // page says its number alone, not a count kept from the run before.
    Preview(1);
    Preview(3);
    EXPECT_EQ(report.PageDetails(), "Page 2");
    EXPECT_TRUE(report.CanDoPage(2));
    EXPECT_EQ(Count(Texts(page.Recorder(), "Print"), "Hilltop"), 1) << "page 2 is the second farm's";
    EXPECT_EQ(Count(Texts(page.Recorder(), "Print"), "Page 2"), 1);
    EXPECT_EQ(Count(Texts(page.Recorder(), "Print"), "Page 2/5"), 0);
    EXPECT_TRUE(report.CanDoPage(3));
    // A shorter selection that runs to its end gives its own count.
    source.sites.resize(3);
    for (int i = 0; i < 4; ++i) Preview(3);
    EXPECT_EQ(report.PageDetails(), "Page 2/2");
    EXPECT_FALSE(report.CanDoPage(3));
    // One farm is one page: nothing after it from the start.
    source.sites.resize(1);
    ASSERT_TRUE(Preview(1));
    EXPECT_EQ(report.PageDetails(), "Page 1/1") << "the last page shown knows the count";
    EXPECT_FALSE(report.CanDoPage(3));
}

// A run over one site, a group or a crop has a title beside the farm; one
// over all, chosen or a farm's sites is headed by the farm alone, not by
// the site an earlier run was titled with.
TEST_F(AllocationReportTest, TheHeaderNamesTheFarmAndTheTitleOfTheSelection) {
    AddSite("North 1", 1, "Riverbend");
    choices.GroupText = "Young trees";
    choices.CropText = "Pears";
    const std::pair<int, std::string> cases[] = {
        {2, "Riverbend: North 1"}, {0, "Riverbend"},        {3, "Riverbend: Group: Young trees"},
        {4, "Riverbend"},          {5, "Riverbend: Pears"}, {1, "Riverbend"}};
    for (const auto& [whichSite, header] : cases) {
        choices.WhichSite = whichSite;
        ASSERT_TRUE(Preview(1));
        EXPECT_EQ(Count(Texts(page.Recorder(), "Print"), header), 1) << whichSite;
    }
}

TEST_F(AllocationReportTest, RedrawAskedPastTheKnownCountDrawsTheLastPage) {
    for (long farm = 1; farm <= 8; ++farm) AddSite("Site " + std::to_string(farm), farm, "Farm" + std::to_string(farm));
    for (int i = 0; i < 8; ++i) Preview(i == 0 ? 1 : 3);
    ASSERT_EQ(state.PageNumber, 8);
    // The selection shrinks to six farms; Next runs it to its end.
    source.sites.resize(6);
    Preview(3);
    ASSERT_EQ(report.PageCount(), 6);
    ASSERT_GT(report.WantedPage(), 6);
    Preview(4);
    EXPECT_EQ(state.PageNumber, 6);
    EXPECT_EQ(report.WantedPage(), 6);
    EXPECT_EQ(Count(Texts(page.Recorder(), "Print"), "Farm6"), 1);
}

TEST_F(AllocationReportTest, ABlockThatDoesNotFitGoesWholeToANewPageWithHeadings) {
    for (int i = 1; i <= 12; ++i) AddSite("Site " + std::to_string(i));
    ASSERT_TRUE(Preview(1));
    const std::vector<std::string> first = Cells();
    const int sitesOnFirst = Count(first, "ID");
    ASSERT_GT(sitesOnFirst, 1);
    ASSERT_LT(sitesOnFirst, 12);
    Preview(3);
    const std::vector<std::string> second = Cells();
    EXPECT_EQ(Count(second, "Site"), 1) << "the headings come again";
    EXPECT_EQ(Count(second, "Site " + std::to_string(sitesOnFirst + 1)), 1) << "no site is lost at the break";
    EXPECT_EQ(Count(first, "Site " + std::to_string(sitesOnFirst + 1)), 0) << "and none is split";
    // Every cell stays above the footer of its page.
    const int footerTopPx = static_cast<int>((1 + report.NetHeight() - 1) * 100);
    for (const draw::DeviceCall& call : page.Recorder().Calls()) {
        if (call.op != "DrawText") continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(call.args, m, std::regex(R"(^(-?\d+),(-?\d+)-(-?\d+),(-?\d+))")));
        EXPECT_LE(std::stoi(m[4]), footerTopPx) << call.args;
    }
}

TEST_F(AllocationReportTest, ABlockExactlyFillingTheRoomStaysOnThePage) {
    // A second farm's page follows, so the page's footer gives no count.
    AddSite("North 1", 1, "Riverbend");
    AddSite("Hill 1", 2, "Hilltop");
    ASSERT_TRUE(Preview(1));
    const float room = report.NetHeight() - 2;  // header and footer of 1 cm
    page.Recorder().ClearLog();
    report.SetBlockY(room - 1.5F);
    EXPECT_TRUE(report.CheckBlockWillFit(1.5F));
    EXPECT_EQ(Count(Texts(page.Recorder(), "Print"), "Page 1"), 0) << "no footer: the page goes on";
    report.SetBlockY(room - 1.4F);
    EXPECT_FALSE(report.CheckBlockWillFit(1.5F)) << "0.1 cm over: the page ends, and it is the one wanted";
    EXPECT_EQ(Count(Texts(page.Recorder(), "Print"), "Page 1"), 1);
}

TEST_F(AllocationReportTest, CopiesArePassesOfOneDocumentAndCancelDiscardsIt) {
    AddSite("North 1", 1, "Riverbend");
    AddSite("Hill 1", 2, "Hilltop");
    printCopies = 2;
    ASSERT_TRUE(report.Run(nullptr, 0, allocation::OutputPrinter));
    EXPECT_EQ(report.Copies(), 2);
    // Four pages over two passes: three new sheets, one document.
    EXPECT_EQ(Calls(printer, "NewPage"), 3);
    EXPECT_EQ(Calls(printer, "EndDoc"), 1);
    EXPECT_EQ(Count(Texts(printer, "Print"), "Riverbend"), 2);

    printer.ClearLog();
    int moves = 0;
    report.Services().betweenSites = [&] {
        if (++moves == 3) state.RunState = 0;
    };
    EXPECT_FALSE(report.Run(nullptr, 0, allocation::OutputPrinter));
    EXPECT_EQ(Calls(printer, "AbortDoc"), 1);
    EXPECT_EQ(Calls(printer, "EndDoc"), 0);
    EXPECT_EQ(state.RunState, 0);
}

TEST(AllocationPageRangesTest, ThePagesAskedForInEachCopysPass) {
    const struct {
        int pages, copies, from, to;
        const char* ranges;
    } cases[] = {
        {4, 1, 0, 0, ""},                                     // every page
        {4, 1, 1, 9999, ""},                                  // every page, as the dialog's defaults
        {4, 1, 2, 3, "2-3"},        {4, 2, 2, 3, "2-3,6-7"},  // each copy is a pass of four pages
        {4, 2, 3, 9999, "3-4,7-8"}, {4, 1, 6, 9, "0"},        // past the last page: nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(allocation::PageRangesOfCopies(c.pages, c.copies, c.from, c.to), c.ranges)
            << c.pages << " pages, " << c.copies << " copies, " << c.from << "-" << c.to;
    }
}

TEST_F(AllocationReportTest, APageRangeFromTheDialogGoesToThePrinter) {
    AddSite("North 1", 1, "Riverbend");
    AddSite("Hill 1", 2, "Hilltop");
    printCopies = 2;
    printFrom = 2;
    printTo = 2;
    ASSERT_TRUE(report.Run(nullptr, 0, allocation::OutputPrinter));
    EXPECT_EQ(printedRanges, "2-2,4-4");
    printedRanges.clear();
    printFrom = printTo = 0;
    ASSERT_TRUE(report.Run(nullptr, 0, allocation::OutputPrinter));
    EXPECT_EQ(printedRanges, "");
}

TEST_F(AllocationReportTest, ACancelledPrinterDialogDrawsNothing) {
    AddSite("North 1");
    report.Services().getPrinter = [](int&, bool&, int&, int&) { return false; };
    EXPECT_FALSE(report.Run(nullptr, 0, allocation::OutputPrinter));
    report.Services().getPrinter = [](int&, bool& toFile, int&, int&) { return toFile = true; };
    EXPECT_FALSE(report.Run(nullptr, 0, allocation::OutputPrinter));
    EXPECT_TRUE(program.Shown("Use Export-to-File"));
    EXPECT_TRUE(printer.Calls().empty());
}

TEST_F(AllocationReportTest, NoSitesAndAPageTooShortEndQuietly) {
    EXPECT_FALSE(Preview(1)) << "no site: nothing to draw";
    EXPECT_TRUE(program.Shown("No sites to report: choose the seasons and sites on the Main tab"));
    AddSite("North 1");
    window.Margin[2] = "20";
    window.Margin[3] = "9";
    EXPECT_FALSE(Preview(1));
    EXPECT_TRUE(program.Shown("The margins leave no room on the page for the report: make them smaller"));
    EXPECT_EQ(state.RunState, 0);
}

// The page's refusals are in the words of the language file.
TEST_F(AllocationReportTest, TheRefusalsReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n50287~0~Les marges ne laissent pas de place\r\n50290~0~Aucun site a montrer\r\n"
                      "50298~0~Exportez vers un fichier\r\n");
    const test::SaysCase noSite[] = {{"no site", [&] { Preview(1); }, "Aucun site a montrer"}};
    test::ExpectEachSays(program.Messages(), noSite, test::BoxShown::Only);
    AddSite("North 1");
    const test::SaysCase cases[] = {
        {"a printer to a file",
         [&] {
             report.Services().getPrinter = [](int&, bool& toFile, int&, int&) { return toFile = true; };
             report.Run(nullptr, 0, allocation::OutputPrinter);
         },
         "Exportez vers un fichier"},
        {"margins too wide",
         [&] {
             window.Margin[2] = "20";
             window.Margin[3] = "9";
             Preview(1);
         },
         "Les marges ne laissent pas de place"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
}

// --- Blocks -----------------------------------------------------------------------------------------

TEST_F(AllocationReportTest, LabelHeadingAndCountTexts) {
    EXPECT_EQ(AllocationReport::LabelHeading(1), "");
    EXPECT_EQ(AllocationReport::LabelHeading(7), "week begin");
    EXPECT_EQ(AllocationReport::LabelHeading(14), "begin");
    EXPECT_EQ(AllocationReport::BracketedCount(10500), "[10,500]");
    EXPECT_EQ(AllocationReport::BracketedCount(3), "[3]");
}

TEST_F(AllocationReportTest, WeekendHeadingsAreShadedGreen) {
    AddSite("North 1");
    ASSERT_TRUE(Preview(1));
    // Sunday 1 Mar is shaded, Monday 2 Mar is not; 7 and 8 Mar are again.
    std::vector<int> shaded;
    int column = 0;
    const auto& calls = page.Recorder().Calls();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op != "DrawText") continue;
        const std::string text = Quoted(calls[i].args);
        if (text.size() < 5 || text.substr(text.size() - 3) != "Mar") continue;
        ++column;
        const bool green =
            i > 0 && calls[i - 1].op == "LineBox" && calls[i - 1].args.find("brush=solid/C4FFC4") != std::string::npos;
        if (green) shaded.push_back(column);
        if (column == 12) break;
    }
    EXPECT_EQ(shaded, (std::vector<int>{1, 7, 8}));
}

// The page's headings, legend and rate caption are in the words of the
// language file.
TEST_F(AllocationReportTest, TheHeadingsAndLegendReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n50134~0~Parcelle\r\n50313~0~Nombre\r\n"
                      "50314~0~Totaux de\r\n50315~0~Irrigation (fr)\r\n50316~0~debut de semaine\r\n"
                      "50321~0~Debit\r\n");
    auto& a = AddSite("North 1");
    a.columns.push_back({allocation::ColumnIrrigation, Mar(3, 12), Variant(20.0), Variant(15.0)});
    choices.Option[8] = true;
    choices.Option2[9] = true;
    ASSERT_TRUE(Preview(1));
    const std::vector<std::string> cells = Cells();
    for (const char* cell : {"Parcelle", "Nombre", "Totaux de Riverbend"}) {
        EXPECT_EQ(Count(cells, cell), 1) << cell;
    }
    EXPECT_EQ(Count(Texts(page.Recorder(), "Print"), " Irrigation (fr) "), 1);
    const std::string unit = state.FarmIrrLabel + GetLanguageText(50138);
    EXPECT_EQ(Count(Texts(page.Recorder(), "DrawText"), "Debit\r\n" + unit), 1);
    EXPECT_EQ(AllocationReport::LabelHeading(7), "debut de semaine");
}

TEST_F(AllocationReportTest, SiteAndTotalsRowsCarryTheirNamesOnce) {
    auto& a = AddSite("North 1");
    a.columns.push_back({allocation::ColumnIrrigation, Mar(3, 12), Variant(20.0), Variant(15.0)});
    a.fields["NumIrri"] = Variant(10500.0);
    AddSite("North 2");
    ASSERT_TRUE(Preview(1));
    const std::vector<std::string> cells = Cells();
    EXPECT_EQ(Count(cells, "North 1"), 1);
    EXPECT_EQ(Count(cells, "Totals for Riverbend"), 1);
    EXPECT_EQ(Count(cells, "[10,500]"), 3) << "the site's ID row and both irrigation totals rows";
    // Rows of a site: ID, IE, E%, RD, RE, E%; totals: ID, IE, E%, RD, RE, E%.
    EXPECT_EQ(Count(cells, "ID"), 3);
    EXPECT_EQ(Count(cells, "E%"), 6);
    // The irrigation lands on 3 Mar: 20 delivered, and 15 effective (75 %).
    EXPECT_GE(Count(cells, "20"), 1);
    EXPECT_GE(Count(cells, "75"), 1);
}

TEST_F(AllocationReportTest, ALongSiteNameFitsItsColumnWithoutBreakingAWord) {
    AddSite("Riverbend North Block");
    AddSite("N1");
    ASSERT_TRUE(Preview(1));
    std::map<std::string, std::pair<int, draw::FontSpec>> names;
    for (const draw::DeviceCall& call : page.Recorder().Calls()) {
        const std::string text = Quoted(call.args);
        if (call.op != "DrawText" || (text != "Riverbend North Block" && text != "N1")) continue;
        int left = 0, top = 0, right = 0, bottom = 0;
        ASSERT_EQ(std::sscanf(call.args.c_str(), "%d,%d-%d,%d", &left, &top, &right, &bottom), 4) << call.args;
        const std::string font = call.args.substr(call.args.find("font=") + 5);
        draw::FontSpec spec;
        spec.face = font.substr(0, font.find('/'));
        std::sscanf(font.c_str() + font.find('/') + 1, "%d/%d", &spec.charHeightPx, &spec.weight);
        names[text] = {right - left, spec};
    }
    ASSERT_EQ(names.size(), 2U);
    const auto& [width, font] = names["Riverbend North Block"];
    EXPECT_LE(font.charHeightPx, names["N1"].second.charHeightPx) << "a short name keeps the report's font";
    page.Recorder().SelectFont(font);
    EXPECT_LE(page.Recorder().TextExtent("Riverbend").x, width);
    page.Recorder().RestoreFont();
}

TEST_F(AllocationReportTest, ANarrowRotatedCellWritesOnlyForItsAlignments) {
    AddSite("North 1");
    ASSERT_TRUE(Preview(1));
    struct Case {
        float width;
        int align;
        int drawText, textOut;
    };
    const Case cases[] = {{0.69F, 3, 0, 0}, {0.69F, 1, 0, 1}, {0.69F, 0, 0, 1}, {0.70F, 3, 1, 0}};
    for (const Case& c : cases) {
        page.Recorder().ClearLog();
        report.SetRotateNarrowText(true);
        report.SetAlign(c.align);
        report.OutputItem("7 Mar", 1, 1 + c.width);
        EXPECT_EQ(Calls(page.Recorder(), "DrawText"), c.drawText) << c.width << "/" << c.align;
        EXPECT_EQ(Calls(page.Recorder(), "TextOut"), c.textOut) << c.width << "/" << c.align;
    }
}

TEST_F(AllocationReportTest, TheUnitsNoteSaysWhenNoRateWasWorkedOut) {
    AddSite("North 1");
    choices.Option2[9] = true;
    choices.Option[8] = false;  // no rate row, yet the symbol row asks for the rate line
    ASSERT_TRUE(Preview(1));
    EXPECT_EQ(Count(Texts(page.Recorder(), "Print"), GetLanguageText(50142) + ": -"), 1);
    // With the rate row but no irrigation the plot's scale runs to 100 and
    // the note has no rate to give, where it gave 100 at 00:00:00.
    choices.Option[8] = true;
    ASSERT_TRUE(Preview(1));
    EXPECT_EQ(Count(Texts(page.Recorder(), "Print"), GetLanguageText(50142) + ": -"), 1);
    EXPECT_EQ(Count(Texts(page.Recorder(), "Print"), "100.0mm/day"), 0);
    // With one the rates are the farm's unit a day, on the plot's caption
    // and in the note alike.
    source.sites.front().columns.push_back({allocation::ColumnIrrigation, Mar(3, 12), Variant(20.0), Variant(15.0)});
    ASSERT_TRUE(Preview(1));
    EXPECT_EQ(Count(Texts(page.Recorder(), "Print"), GetLanguageText(50142) + ": -"), 0);
    EXPECT_EQ(Count(Texts(page.Recorder(), "Print"), GetLanguageText(50142) + ": "), 1);
    const std::string unit = state.FarmIrrLabel + GetLanguageText(50138);
    EXPECT_EQ(unit, "mm/day");
    EXPECT_EQ(Count(Texts(page.Recorder(), "DrawText"), "Delivery Rate\r\n" + unit), 1);
    bool rateInUnit = false;
    for (const std::string& text : Texts(page.Recorder(), "Print"))
        rateInUnit = rateInUnit ||
                     (text.size() > unit.size() && text.compare(text.size() - unit.size(), unit.size(), unit) == 0);
    EXPECT_TRUE(rateInUnit);
}

// The rate plot's caption beside its axis's labels: on a page of many dates
// it was shrunk to 4 pt and still cut ("Delive Rate"). Now it is whole in
// the room the labels leave, in a size the page's amounts take at least,
// and the labels keep clear of it; a page with room keeps the report's size.
// Labels of six figures leave it no room beside them: the caption keeps its
// column and the labels that would write over its lines are left out.
TEST_F(AllocationReportTest, TheRateCaptionIsWholeAndReadableBesideItsLabels) {
    struct Case {
        const char* to;
        double amount;
        int fontPx;  // 0: any size from 5 pt up
        int labels;  // written at least, of the first four
    } cases[] = {{"12 Mar 2026", 20, 28, 3},
                 {"31 Mar 2026", 20, 0, 3},
                 {"31 Mar 2026", 2000, 0, 3},
                 {"31 Mar 2026", 200000, 0, 2}};
    const std::regex caption(R"(^(-?\d+),(-?\d+)-(-?\d+),(-?\d+) "Delivery Rate[^"]*" .*font=Arial/(\d+)/)");
    const std::regex label(R"(^(-?\d+),(-?\d+) "[0-9,]+" )");
    for (const Case& c : cases) {
        const std::string what = std::string(c.to) + " / " + std::to_string(c.amount);
        source.sites.clear();
        AddSite("North 1");
        choices.FarmIrrUnits = 0;
        choices.ToDate[1] = c.to;
        source.sites.front().columns.push_back(
            {allocation::ColumnIrrigation, Mar(3, 12), Variant(c.amount), Variant(c.amount)});
        ASSERT_TRUE(Preview(1)) << what;
        const auto& calls = page.Recorder().Calls();
        std::size_t at = 0;
        std::smatch m;
        while (at < calls.size() && !(calls[at].op == "DrawText" && std::regex_search(calls[at].args, m, caption)))
            ++at;
        ASSERT_LT(at, calls.size()) << what;
        const int left = std::stoi(m[1]), right = std::stoi(m[3]), px = std::stoi(m[5]);
        // 8 pt is 28 pixels here.
        if (c.fontPx > 0) {
            EXPECT_EQ(px, c.fontPx) << what;
        }
        EXPECT_GE(px * 8, 5 * 28) << what;
        const int charWidth = static_cast<int>(std::lround(0.6 * px));
        for (const std::string word : {"Delivery", "Rate", "Kl/day"})
            EXPECT_LE(static_cast<int>(word.size()) * charWidth, right - left) << what << ": " << word;
        // Three lines at most, one a word: below them nothing is written over.
        const int top = std::stoi(m[2]), under = top + 3 * static_cast<int>(std::lround(1.2 * px));
        int labels = 0;
        for (std::size_t i = at + 1; i < calls.size() && labels < 4; ++i) {
            if (calls[i].op != "TextOut" || !std::regex_search(calls[i].args, m, label)) continue;
            ++labels;
            const int x = std::stoi(m[1]), y = std::stoi(m[2]);
            EXPECT_TRUE(x >= right || y >= under) << what << ": " << calls[i].args;
        }
        EXPECT_GE(labels, c.labels) << what;
    }
}

// --- Drawing ----------------------------------------------------------------------------------------

class AllocationDrawingTest : public AllocationReportTest {
protected:
    void SetUp() override {
        // Colours of their own for the gain styles, apart from black lines.
        const std::pair<int, int> colours[] = {{13, 0x0000C0}, {12, 0x00C000}, {11, 0xC00000}, {10, 0xC0C000}};
        for (const auto& [style, colour] : colours) PlotStyles().Style(style).Colour = colour;
        AddSite("North 1");
        ASSERT_TRUE(Preview(1));
        page.Recorder().ClearLog();
    }
    // The fill colours of the boxes drawn, in order.
    std::vector<std::string> BoxFills() {
        std::vector<std::string> fills;
        for (const draw::DeviceCall& call : page.Recorder().Calls()) {
            if (call.op != "LineBox") continue;
            fills.push_back(call.args.substr(call.args.find("brush=") + 6));
        }
        return fills;
    }
    static std::string Fill(int style) {
        std::string hex;
        const int colour = PlotStyles().GetStyleColour(style);
        static const char* digits = "0123456789ABCDEF";
        for (int i = 0; i < 3; ++i) {
            const int byte = (colour >> (8 * i)) & 0xFF;
            hex += digits[byte >> 4];
            hex += digits[byte & 0xF];
        }
        return "solid/" + hex;
    }
};

TEST_F(AllocationDrawingTest, TheSmallerGainBoxIsDrawnOnTop) {
    report.PlotGainSymbol(Mar(3), Mar(3, 12), Mar(3, 12), 15, 25, 3, false);
    EXPECT_EQ(BoxFills(), (std::vector<std::string>{Fill(13), Fill(12)})) << "delivered first, effective over it";
    page.Recorder().ClearLog();
    report.PlotGainSymbol(Mar(3), Mar(3, 12), Mar(3, 12), 25, 15, 3, false);
    EXPECT_EQ(BoxFills(), (std::vector<std::string>{Fill(12), Fill(13)}));
    page.Recorder().ClearLog();
    report.PlotGainSymbol(Mar(3), Mar(3, 12), Mar(3, 12), 5, 8, 7, true);
    EXPECT_EQ(BoxFills(), (std::vector<std::string>{Fill(11), Fill(10)}));
    page.Recorder().ClearLog();
    report.PlotGainSymbol(Mar(0), Mar(1, 12), Mar(1, 12), 5, 8, 3, false);
    EXPECT_TRUE(BoxFills().empty()) << "a start before the period is not drawn";
}

TEST_F(AllocationDrawingTest, ABarEndingBeforeThePeriodIsNotDrawn) {
    state.ScheduleDelivered = 10;
    EXPECT_FALSE(report.PlotIrrigationBarDrawn(Mar(0, 1), Mar(0, 20), Mar(0, 20), 10));
    EXPECT_TRUE(page.Recorder().Calls().empty());
    EXPECT_TRUE(report.PlotIrrigationBarDrawn(Mar(0, 20), Mar(1, 6), Mar(1, 6), 10));
    EXPECT_EQ(Count(Texts(page.Recorder(), "TextOut"), "10"), 1);
}

// A bar lower than its label would run its top edge through the figures:
// the label is written on a patch of the paper's white a little larger
// than itself, drawn over the bar, so no edge or rule runs up to it.
TEST_F(AllocationDrawingTest, ABarsAmountIsWrittenOnItsOwnBackground) {
    state.ScheduleDelivered = 10;
    state.MaxDelivery = 100;
    ASSERT_TRUE(report.PlotIrrigationBarDrawn(Mar(0, 20), Mar(1, 6), Mar(1, 6), 10));
    const std::vector<draw::DeviceCall>& calls = page.Recorder().Calls();
    const auto label = std::find_if(calls.begin(), calls.end(), [](const draw::DeviceCall& c) {
        return c.op == "TextOut" && c.args.find("\"10\"") != std::string::npos;
    });
    ASSERT_NE(label, calls.end());
    const auto bar =
        std::find_if(calls.begin(), calls.end(), [](const draw::DeviceCall& c) { return c.op == "LineBox"; });
    const auto patch = std::find_if(calls.begin(), calls.end(), [](const draw::DeviceCall& c) {
        return c.op == "LineBox" && c.args.find("brush=solid/FFFFFF") != std::string::npos;
    });
    ASSERT_NE(patch, calls.end());
    EXPECT_LT(bar - calls.begin(), patch - calls.begin()) << "the bar first, the white over it";
    EXPECT_LT(patch - calls.begin(), label - calls.begin()) << "then the label";
    int l = 0, t = 0, r = 0, b = 0, x = 0, y = 0;
    ASSERT_EQ(std::sscanf(patch->args.c_str(), "%d,%d-%d,%d", &l, &t, &r, &b), 4);
    ASSERT_EQ(std::sscanf(label->args.c_str(), "%d,%d", &x, &y), 2);
    const draw::PointI size = page.Dev().TextExtent("10");
    EXPECT_LT(l, x);
    EXPECT_LT(t, y);
    EXPECT_GT(r, x + size.x);
    EXPECT_GT(b, y + size.y) << "the patch takes in the label with paper to spare";
}

// Amounts of gains on neighbouring days ("942 660") stand apart, each
// inside its day's column and off its rules; one that finds no room left
// in its column is not written (the totals count it).
TEST_F(AllocationDrawingTest, AmountsOfNeighbouringDaysStayApartInsideTheirColumns) {
    struct Printed {
        std::string text;
        int left = 0, right = 0;
    };
    const auto printed = [this] {
        std::vector<Printed> out;
        for (const draw::DeviceCall& call : page.Recorder().Calls()) {
            if (call.op != "Print") continue;
            const int x = std::stoi(call.args);
            out.push_back({Quoted(call.args), x, x + page.Dev().TextExtent(Quoted(call.args)).x});
        }
        return out;
    };
    const auto columnPx = [this](int day) { return page.Recorder().PxX(report.DateScale().AnswerX(Mar(day))); };
    report.PlotText("942", Mar(3, 23), 0);
    report.PlotText("660", Mar(4, 1), 0);
    report.PlotText("12", Mar(4, 1), 1);
    report.PlotText("85", Mar(9, 12), 0);
    report.PlotText("26600", Mar(9, 13), 0);
    const std::vector<Printed> xs = printed();
    ASSERT_EQ(xs.size(), 4U) << "the second amount of the 9th has no room in its column";
    const int days[] = {3, 4, 4, 9};
    for (std::size_t i = 0; i < xs.size(); ++i) {
        EXPECT_GT(xs[i].left, columnPx(days[i])) << xs[i].text << " right of its column's left rule";
        EXPECT_LT(xs[i].right, columnPx(days[i] + 1)) << xs[i].text << " left of its column's right rule";
    }
    EXPECT_GT(xs[1].left, xs[0].right) << "the 4th's amount apart from the 3rd's";
    EXPECT_NEAR((xs[3].left + xs[3].right) / 2.0, page.Recorder().PxX(report.DateScale().AnswerX(Mar(9, 12))), 2)
        << "room enough: on its date";
}

// Amounts at the very start or end of their day stop against the rule
// there: the gap between an amount and its rule is the same at every rule,
// on the screen's preview as on paper. Rules of a width are as thick.
TEST_F(AllocationReportTest, AmountsKeepTheSameGapToTheirRulesInEveryColumn) {
    AddSite("North 1");
    choices.Option2[8] = true;  // the rules between the date columns
    for (const double dpi : {96.0, 254.0, 600.0}) {
        SCOPED_TRACE(dpi);
        const double perCm = dpi / 2.54;
        draw::RecordingSurface on{"Pic_HiddenPicture", static_cast<int>(21 * perCm), static_cast<int>(29.7 * perCm),
                                  dpi};
        ASSERT_TRUE(Preview(1, on));
        on.Recorder().ClearLog();
        report.DrawRowVerticalLines();
        for (int day = 1; day <= 11; ++day) {
            report.PlotText("90", Mar(day, 0.5), 0);   // against the rule on its left
            report.PlotText("90", Mar(day, 23.5), 1);  // against the rule on its right
        }
        struct Span {
            int left, right;  // first pixel and the one past the last
        };
        std::vector<Span> rules, texts;
        const std::regex box("(-?[0-9]+),(-?[0-9]+)-(-?[0-9]+),(-?[0-9]+)");
        for (const draw::DeviceCall& call : on.Recorder().Calls()) {
            std::smatch m;
            if (call.op == "LineBox" && std::regex_search(call.args, m, box))
                rules.push_back({std::stoi(m[1]), std::stoi(m[3])});
            if (call.op == "Print") {
                const int x = std::stoi(call.args);
                texts.push_back({x, x + on.Dev().TextExtent(Quoted(call.args)).x});
            }
        }
        ASSERT_EQ(texts.size(), 22U);
        std::map<int, int> thickness;  // of each rule's ink, by how often
        for (const Span& rule : rules) ++thickness[rule.right - rule.left];
        EXPECT_EQ(thickness.size(), 2U) << "thin rules between the days, strong ones round them";
        std::set<int> gaps;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const Span& text = texts[i];
            int gap = 1 << 20;
            for (const Span& rule : rules) {
                if (i % 2 == 0 && rule.right <= text.left) gap = std::min(gap, text.left - rule.right);
                if (i % 2 == 1 && rule.left >= text.right) gap = std::min(gap, rule.left - text.right);
            }
            gaps.insert(gap);
        }
        ASSERT_EQ(gaps.size(), 1U) << "from " << *gaps.begin() << " to " << *gaps.rbegin() << " pixels";
        EXPECT_GE(*gaps.begin(), 1) << "clear of the rule";
    }
}

// A week a column over a period that is no whole number of weeks (22 Nov
// to 20 Feb: thirteen columns, the last from 14 Feb): gains on a column's
// first and last day, across a boundary and at a boundary's exact time,
// early and late in the period. Each is counted in the columns of its
// days, and its amount, its farm total and its delivery rate are drawn
// there.
TEST_F(AllocationReportTest, EveryAmountStandsInTheColumnOfItsDates) {
    const double from = DateSerial(2025, 11, 22);
    const auto day = [&](int column, double days) { return from + (column - 1) * 7 + days; };
    choices.FromDate[1] = "22 Nov 2025";
    choices.ToDate[1] = "20 Feb 2026";
    choices.DeltaDate[1] = "7";
    choices.PlotMode = 1;
    // Effective 90 %: no amount of a row repeats another's.
    const auto irrigation = [](double date, double delivered) {
        return FakeGainColumn{2, date, Variant(delivered), Variant(delivered * 0.9), {}};
    };
    // Timed by a run of 6 hours up to the reading.
    FakeAllocationSite& timed = AddSite("Timed");
    timed.runDays = 0.25;
    timed.columns = {irrigation(day(2, 0.5), 10),    // noon of column 2's first day
                     irrigation(day(10, 6.5), 20),   // noon of column 10's last day
                     irrigation(day(13, 0.1), 40)};  // from 20:24 in column 12 to 02:24 in column 13
    // Untimed: each lands whole at its moment.
    FakeAllocationSite& untimed = AddSite("Untimed");
    untimed.runDays = 0;
    untimed.columns = {irrigation(day(6, 0), 50),    // column 6's first moment
                       irrigation(day(13, 0), 80)};  // the last column's first moment
    ASSERT_TRUE(Preview(1));
    ASSERT_EQ(state.NColumns, 13);

    // The model's cells, delivered irrigation.
    const auto cells = [](const std::vector<allocation::Amount>& row) {
        std::map<int, double> out;
        for (std::size_t i = 1; i < row.size(); ++i)
            if (!row[i].IsNull() && row[i].value != 0) out[static_cast<int>(i)] = row[i].value;
        return out;
    };
    const std::map<int, double> untimedCells{{6, 50}, {13, 80}};
    EXPECT_EQ(cells(state.SiteValues[allocation::DeliveredIrrigation]), untimedCells) << "the last site's row";
    const std::map<int, double> farm = cells(state.FarmValues[allocation::DeliveredIrrigation]);
    ASSERT_EQ(farm.size(), 5U) << ::testing::PrintToString(farm);
    EXPECT_DOUBLE_EQ(farm.at(2), 10);
    EXPECT_DOUBLE_EQ(farm.at(6), 50);
    EXPECT_DOUBLE_EQ(farm.at(10), 20);
    EXPECT_NEAR(farm.at(12), 24, 1e-9) << "0.15 of the run's 0.25 days";
    EXPECT_NEAR(farm.at(13), 16 + 80, 1e-9);

    // The drawn amounts: each of its date's column, inside its rules.
    const double margin = allocation::MarginCm(window.Margin[0]);
    const auto edge = [&](int column, bool right) {
        const allocation::AllocationColumn& c = report.Column(column);
        return page.Recorder().PxX(margin + (right ? c.Right : c.Left));
    };
    std::map<std::string, int> printedIn;
    for (const draw::DeviceCall& call : page.Recorder().Calls()) {
        if (call.op != "Print") continue;
        const std::string text = Quoted(call.args);
        const int left = std::stoi(call.args), right = left + page.Dev().TextExtent(text).x;
        for (int c = 1; c <= state.NColumns; ++c)
            if (edge(c, false) < left && right < edge(c, true)) printedIn[text] = c;
    }
    const std::map<std::string, int> expected{{"10", 2}, {"20", 10}, {"40", 13}, {"50", 6}, {"80", 13}};
    for (const auto& [text, column] : expected) {
        ASSERT_EQ(printedIn.count(text), 1U) << text << " drawn inside a column";
        EXPECT_EQ(printedIn[text], column) << text;
    }

    // The farm's totals row, cell by cell.
    std::map<int, std::string> totals;
    bool inTotals = false;
    int rateBottom = 0;
    std::vector<std::pair<int, int>> rates;
    const std::regex box("(-?[0-9]+),(-?[0-9]+)-(-?[0-9]+),(-?[0-9]+)");
    for (const draw::DeviceCall& call : page.Recorder().Calls()) {
        std::smatch m;
        if (!std::regex_search(call.args, m, box)) continue;
        const int left = std::stoi(m[1]), right = std::stoi(m[3]), bottom = std::stoi(m[4]);
        const std::string text = Quoted(call.args);
        if (call.op == "DrawText" && text.rfind("Totals for", 0) == 0) inTotals = true;
        if (call.op == "DrawText" && text == "IE") inTotals = false;
        if (call.op == "DrawText" && inTotals && text != "ID")
            for (int c = 1; c <= state.NColumns; ++c)
                if (edge(c, false) <= left && right <= edge(c, true)) totals[c] = text;
        if (call.op == "DrawText" && text.rfind("Delivery Rate", 0) == 0) rateBottom = bottom;
        // The strip's boxes stand on its foot; the next row's rules below it.
        if (call.op == "LineBox" && rateBottom > 0 && bottom <= rateBottom &&
            call.args.find("brush=solid/FFFFFF") == std::string::npos)
            rates.emplace_back(left, right);
    }
    for (const auto& [column, text] : totals)
        EXPECT_EQ(text, farm.count(column) ? Format(Variant(std::round(farm.at(column)))) : "0")
            << "totals of column " << column;
    EXPECT_EQ(totals.size(), 13U);
    // The delivery rates over the runs' hours: each run's box in its days.
    ASSERT_EQ(rates.size(), 3U);
    EXPECT_TRUE(edge(2, false) < rates[0].first && rates[0].second < edge(2, true));
    EXPECT_TRUE(edge(10, false) < rates[1].first && rates[1].second < edge(10, true));
    EXPECT_TRUE(edge(12, false) < rates[2].first && rates[2].first < edge(13, false) &&
                edge(13, false) < rates[2].second && rates[2].second < edge(13, true))
        << "across the boundary of columns 12 and 13";
}

TEST_F(AllocationDrawingTest, TextAtAPointNeedsAText) {
    report.PrintAtXY("", 5, 5, -6, 0);
    EXPECT_EQ(Calls(page.Recorder(), "SelectFont"), 0);
    report.PrintAtXY("12", 5, 5, -6, 90);
    EXPECT_EQ(Calls(page.Recorder(), "SelectFont"), 1);
    EXPECT_EQ(Calls(page.Recorder(), "RestoreFont"), 1);
    EXPECT_NE(page.Recorder().Calls()[0].args.find("/900"), std::string::npos) << "turned by 90 degrees";
}

TEST_F(AllocationDrawingTest, OverlappingIrrigationsGiveThreeRateStepsLabelledAtThePeak) {
    // A farm of higher rates came before: its peak is not this farm's.
    model.AddDeliveryRateStep(30, Mar(1), Mar(2));
    model.SortGains();
    model.ResetFarm();
    model.AddDeliveryRateStep(18, Mar(3), Mar(6));  // 6 a day
    model.AddDeliveryRateStep(27, Mar(5), Mar(8));  // 9 a day
    report.PlotDeliveryRates();
    const std::vector<std::string> fills = BoxFills();
    // The label cell's box is not filled; the steps are.
    EXPECT_EQ(Count(fills, Fill(13)), 3);
    EXPECT_EQ(Count(Texts(page.Recorder(), "TextOut"), report.DeliveryRateText(15) + " on 5 Mar"), 1);
    EXPECT_EQ(report.DeliveryRateText(15), "15.0");
    EXPECT_DOUBLE_EQ(state.MaxTotalRate, 15);

    page.Recorder().ClearLog();
    model.ResetFarm();
    report.PlotDeliveryRates();
    EXPECT_EQ(Count(BoxFills(), Fill(13)), 0) << "no irrigation, no step";
    EXPECT_DOUBLE_EQ(state.MaxRate, 100);
}

TEST_F(AllocationDrawingTest, AGaugeWithoutARangeIsLeftOut) {
    state.Full = 80;
    state.Refill = 80;
    state.CrntAmt = 60;
    EXPECT_TRUE(std::isfinite(report.GaugeY(60)));
    report.PlotGauge(Mar(4));
    EXPECT_TRUE(BoxFills().empty());
    state.Refill = 40;
    report.PlotGauge(Mar(4));
    EXPECT_EQ(BoxFills().size(), 2U);
    state.CrntAmt = 20;
    EXPECT_GT(report.GaugeY(20), report.GaugeY(40)) << "below Refill hangs down";
    page.Recorder().ClearLog();
    report.PlotGauge(Mar(20));
    EXPECT_TRUE(page.Recorder().Calls().empty()) << "after the period";
}

// --- Web ---------------------------------------------------------------------------------------------

class AllocationWebTest : public AllocationReportTest {
protected:
    void SetUp() override {
        draw::SetImageCodec(std::make_unique<TextCodec>());
        Outbox() = &outbox;
        report.Services().makePageWriter = [this] { return std::make_unique<MemoryPageWriter>(pages); };
    }
    void TearDown() override {
        Outbox() = nullptr;
        draw::SetImageCodec(nullptr);
    }
    bool Web() { return report.WebOutput(picture); }

    PageStore pages;
    RecordingOutbox outbox;
    draw::RecordingSurface picture{"Pic_Temp", 100, 100, 96};
};

TEST_F(AllocationWebTest, OneFileNamesThePageBySeasonAndLinksEachFarmsPicture) {
    AddSite("North 1").folder = "riverbend";
    AddSite("North 2").folder = "riverbend";
    AddSite("Hill 1", 2, "Hill & Co").folder = "hill";
    choices.HTMLFileMode = 0;
    ASSERT_TRUE(Web());
    ASSERT_EQ(pages.pages.count("AH202526_.htm"), 1U);
    const std::string& html = pages.pages["AH202526_.htm"];
    EXPECT_NE(html.find("<img src=\"riverbend/AH.PNG\" alt=\"riverbend/AH.PNG\" >"), std::string::npos) << html;
    EXPECT_NE(html.find("<h2 class=\"grower\">Hill &amp; Co</h2>"), std::string::npos) << "names are escaped";
    // The style block: ten lines.
    const auto from = html.find("<style>"), to = html.find("</style>");
    EXPECT_EQ(std::count(html.begin() + static_cast<std::ptrdiff_t>(from),
                         html.begin() + static_cast<std::ptrdiff_t>(to), '\n'),
              9);
    // The farm folders are made on a fresh root.
    const std::string file = window.RootFolder + "/riverbend/AH.PNG";
    ASSERT_TRUE(std::filesystem::exists(file));
    // Two sites: the picture is as high as the planned block.
    const double heightCm = report.GrowerHeaderHeight() + 2 * report.DetailBlockHeight() + report.TotalsBlockHeight() +
                            report.NotesHeight() + 0.1;
    const std::string bytes = ReadFile(file);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(bytes, m, std::regex(R"((?:png|PNG):(\d+)x(\d+))"))) << bytes;
    EXPECT_NEAR(std::stoi(m[2]), heightCm * 96 / 2.54, 2);
    EXPECT_NEAR(std::stoi(m[1]), 20.1 * 96 / 2.54, 2);
    EXPECT_EQ(outbox.files, (std::vector<std::string>{"riverbend/AH.PNG", "hill/AH.PNG", "AH202526_.htm"}));
}

TEST_F(AllocationWebTest, PerGrowerPagesLinkThePictureBesideThem) {
    AddSite("North 1").folder = "riverbend";
    choices.HTMLFileMode = 1;
    ASSERT_TRUE(Web());
    ASSERT_EQ(pages.pages.count("riverbend/AH202526_.htm"), 1U);
    EXPECT_NE(pages.pages["riverbend/AH202526_.htm"].find("<img src=\"AH.PNG\" alt=\"AH.PNG\" >"), std::string::npos);
}

TEST_F(AllocationWebTest, FileNamesByReportTypeAndSeason) {
    AddSite("North 1").folder = "riverbend";
    struct Case {
        const char* season;
        int type;
        const char* base;
    };
    const Case cases[] = {{"2025/26", allocation::Historical, "AH202526_"},
                          {"25%", allocation::Historical, "AH25EFFICIENCY_"},
                          {"2025\\26", allocation::Historical, "AH202526_"},
                          {"2025/26", allocation::Prediction, "AP"}};
    ASSERT_TRUE(source.BigLoopMoveNext());
    for (const Case& c : cases) {
        source.seasonNumber = c.season;
        state.ReportType = c.type;
        EXPECT_EQ(report.HTMLFileName(false, 3), c.base) << c.season;
    }
    state.ReportType = allocation::Prediction;
    EXPECT_EQ(report.HTMLFileName(true, 1), "riverbend/AP.PNG");
}

TEST_F(AllocationWebTest, AFarmWhoseFolderIsRefusedOrUnwritableIsLeftOut) {
    AddSite("North 1", 1, "Riverbend").folder = "../outside";
    AddSite("Hill 1", 2, "Hilltop").folder = "hill";
    AddSite("Vale 1", 3, "Vale").folder = "vale";
    // The vale folder's place holds a file: no picture can go in it.
    std::filesystem::create_directories(window.RootFolder);
    program.WriteFile("web/vale", "a file, not a folder");
    choices.HTMLFileMode = 0;
    EXPECT_TRUE(Web());
    EXPECT_EQ(outbox.files, (std::vector<std::string>{"hill/AH.PNG", "AH202526_.htm"}));
    EXPECT_FALSE(std::filesystem::exists(program.Home() + "outside"));
    ASSERT_EQ(report.WebProblems().size(), 2U);
    EXPECT_NE(report.WebProblems()[0].find("Riverbend"), std::string::npos);
    EXPECT_NE(report.WebProblems()[1].find("Vale"), std::string::npos);
}

}  // namespace
}  // namespace terva::test
