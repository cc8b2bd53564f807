// Graph-report runs over demonstration sites printed to a PDF printer, the
// program's PDF fallback or a queue of a private print server: the pages of
// the document as pdfinfo reads them, and the first page turned into a
// picture to look at.
#include <QColor>
#include <QImage>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>

#include "base/vb/vb_number.h"
#include "draw/canvas/canvas.h"
#include "draw/printer_keeper.h"
#include "draw/program_printer.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/qt_printer_keeper.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/reports/graph_reports.h"
#include "graphs/reports/report_site.h"
#include "graphs/reports/reports_fixture.h"
#include "options/graph_options.h"
#include "runtime/units/code_tables.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/cups_daemon.h"
#include "support/ui/demo_season.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;

// What a command prints; empty when it cannot run.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) text += buffer;
        pclose(p);
    }
    return text;
}

int Pages(const std::string& info) {
    std::smatch m;
    return std::regex_search(info, m, std::regex("Pages: +([0-9]+)")) ? std::stoi(m[1]) : -1;
}

struct PrintCase {
    const char* name;
    bool ownFarm;
    float across;
    bool overlaid;
    int pages;
    // Printed to a PDF queue of the private print server, not the fallback.
    bool queue = false;
    // "None" prints the graphs of the mode, no report.
    const char* report = "Page";
};

class ReportPrintTest : public ProgramTest, public ::testing::WithParamInterface<PrintCase> {
protected:
    void SetUp() override {
        if (Output("command -v pdfinfo").empty()) GTEST_SKIP() << "pdfinfo is not installed";
        // The print server comes before any printer is made: the print
        // system takes its server from the first.
        std::string why;
        cups = CupsDaemon::Get(&why);
        if (GetParam().queue) {
            if (cups == nullptr) GTEST_SKIP() << "no print server: " << why;
            static const bool added = cups->AddQueue("Terva-PDF");
            ASSERT_TRUE(added);
        }
        for (const char* folder : {"Shared", "Reports"}) fs::create_directories(program.Home() + folder);
        ASSERT_TRUE(UseDemoSeason(program));
        GOptions().Initialise();
        GOptions().LoadGraphSettings();
        fs::copy_file(std::string(TERVA_RESOURCES_DIR) + "/vqgstyle.std", program.Home() + "vqgstyle.std",
                      fs::copy_options::overwrite_existing);
        ASSERT_TRUE(PlotStyles().Initialise());
        LoadAlignCodes();
        LoadOrientationCodes();
        BindReportOpCodes([this] { return &codes; });
        // The site's name above a frame holding the time graph, the
        // soil-water gauge and the root zone's bucket.
        program.WriteFile("Reports/TERVA.GPT", std::string(kGptHeader) +
                                                   "\r\n1~0~Report~Page\r\n"
                                                   "1~1~21~%NAME%~~~0~GGGGGGGGGGGG~0~14~~10~5~~~\r\n"
                                                   "1~2~31~~~~0~GGGGGGGGGGGG~0~10~~10~20~90~80~\r\n"
                                                   "1~3~9~1~~~0~GGGGGGGGGGGG~0~10~~~~~~\r\n"
                                                   "1~4~10~~~~0~GGGGGGGGGGGG~0~10~~20~25~75~75~\r\n"
                                                   "1~5~56~~~~0~GGGGGGGGGGGG~0~10~~~~~~\r\n"
                                                   "1~6~36~~Soil water~~0~GGGGGGGGGGGG~0~10~~80~30~84~75~\r\n"
                                                   "1~7~52~RZ1~RZ1~~0~GGGGGGGGGGGG~0~10~~87~45~89~60~\r\n"
                                                   // The time graph with its key begun a little
                                                   // left of the plot area's right edge.
                                                   "2~0~Report~Key\r\n"
                                                   "2~1~9~1~~~0~GGGGGGGGGGGG~0~10~~~~~~\r\n"
                                                   "2~2~10~~~~0~GGGGGGGGGGGG~0~10~~10~10~90~90~\r\n"
                                                   "2~3~12~~~~0~GGGGGGGGGGGG~0~10~~86~30~~~\r\n"
                                                   "2~4~56~~~~0~GGGGGGGGGGGG~0~10~~~~~~\r\n");
        GReports().ReLoadReports();
        if (GetParam().queue) {
            SetPrinterKeeper(std::make_unique<QtPrinterKeeper>());
            ProgramPrinter().SetPrinter("Terva-PDF");
            ASSERT_EQ(PrinterKeeper().PrinterName(), "Terva-PDF");
            pdf = cups->Output("Terva-PDF");
            // A queue's earlier job must not pass for this one.
            fs::remove(pdf);
        } else {
            pdf = program.Home() + "report.pdf";
            SetPrinterKeeper(std::make_unique<QtPrinterKeeper>(
                std::vector<std::pair<std::string, std::string>>{{"Terva-PDF", pdf}}));
        }
        ProgramPrinter().SetFilename("Riverbend report");
        CSites& sites = Seasons().Sites();
        ASSERT_TRUE(sites.FindRID(1, false));
        farm = static_cast<long>(RoundHalfEven(Val(sites.GetFieldS("FARM"))));
        farmName = sites.GetFieldS("FarmName");
    }
    void TearDown() override {
        BindReportOpCodes({});
        ReleaseProgramPrinter();
        SetPrinterKeeper(nullptr);
    }
    FakeOpCodes codes;
    CupsDaemon* cups = nullptr;
    std::string pdf;
    long farm = 0;
    std::string farmName;
};

TEST_P(ReportPrintTest, RunsPrintTheirPagesAsOneDocument) {
    const PrintCase& c = GetParam();
    CGraphReports& r = GReports();
    r.Report = c.report;
    r.HorizontalTiles = c.across;
    r.VerticalTiles = 1;
    r.Overlaid = c.overlaid;
    r.Destination = 1;
    // A farm number no site has makes an empty loop, which says so.
    EXPECT_EQ(r.SetBigLoop(2, 4, c.ownFarm ? farm : 987654), c.ownFarm);
    r.Initialise();
    CVQGraph* graph = ReportSite().Graph();
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(graph->C().InitialiseToPrinter());
    r.PrintGraphs();
    EXPECT_FALSE(PrinterKeeper().DocumentOpen());
    if (c.queue) {
        ASSERT_TRUE(cups->WaitForOutput("Terva-PDF")) << "the queue wrote no document";
    }
    ASSERT_TRUE(fs::exists(pdf));
    const std::string info = Output("pdfinfo '" + pdf + "'");
    EXPECT_EQ(Pages(info), c.pages) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Title: +Riverbend report\n"))) << info;
    if (std::string(c.report) == "None") {
        // Each page of graphs says whose they are: a site of the farm, a
        // different one on every page.
        std::set<std::string> named;
        for (int p = 1; p <= c.pages; ++p) {
            const std::string text =
                Output("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" + pdf + "' -");
            std::smatch m;
            ASSERT_TRUE(std::regex_search(text, m, std::regex("(Riverbend [A-Za-z ]+) \\(" + farmName + "\\)")))
                << "page " << p << " names no site:\n"
                << text;
            named.insert(m[1]);
        }
        EXPECT_EQ(named.size(), static_cast<std::size_t>(c.pages));
    }
    if (std::string(c.name) != "FourSitesSeparate" || Output("command -v pdftoppm").empty()) return;
    // The first page to look at: the site's name at the top, the frame and
    // the time graph below it.
    const std::string stem = ArtefactFolder() + "/report-page";
    ASSERT_EQ(std::system(("pdftoppm -png -r 50 -f 1 -l 1 '" + pdf + "' '" + stem + "'").c_str()), 0);
    QImage page(QString::fromStdString(stem + "-1.png"));
    ASSERT_FALSE(page.isNull());
    const int w = page.width(), h = page.height();
    // The page's text names the site (the picture is too coarse to read it).
    EXPECT_THAT(Output("pdftotext -l 1 '" + pdf + "' -"), ::testing::HasSubstr("Riverbend North Block"));
    EXPECT_GT(DarkPixels(page, QRect(0, h / 8, w, 3 * h / 4)), 400) << "the frame and the graph";
}

// The page of one site's graphs: its key, the week lines of the time graph
// (with no report one falls on the key's "Predicted water") and the plot
// area's frame (a key begun near it would run across it).
class ReportKeyTest : public ReportPrintTest {};

TEST_P(ReportKeyTest, TheKeysTextStandsClearOfTheGridLines) {
    if (Output("command -v pdftoppm").empty()) GTEST_SKIP() << "pdftoppm is not installed";
    CGraphReports& r = GReports();
    r.Report = GetParam().report;
    r.HorizontalTiles = 1;
    r.VerticalTiles = 1;
    r.Overlaid = false;
    r.Destination = 1;
    ASSERT_TRUE(r.SetBigLoop(2, 2, 0));
    r.Initialise();
    ASSERT_TRUE(ReportSite().Graph()->C().InitialiseToPrinter());
    r.PrintGraphs();
    ASSERT_TRUE(fs::exists(pdf));
    // Two pixels a point.
    const std::string stem = ArtefactFolder() + "/report-key";
    ASSERT_EQ(std::system(("pdftoppm -png -r 144 -f 1 -l 1 '" + pdf + "' '" + stem + "'").c_str()), 0);
    const QImage page(QString::fromStdString(stem + "-1.png"));
    ASSERT_FALSE(page.isNull());
    const std::string words = Output("pdftotext -bbox -f 1 -l 1 '" + pdf + "' -");
    const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "(Predicted|water)</word>");
    int checked = 0;
    for (auto it = std::sregex_iterator(words.begin(), words.end(), word); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        // From a point before the word's first letter to its end: a column
        // dark from the top of the line to its foot is a line running
        // through the text or against it; letters leave gaps.
        const int x1 = static_cast<int>(std::stod(m[1]) * 2) - 3, x2 = static_cast<int>(std::stod(m[3]) * 2) + 1;
        const int y1 = static_cast<int>(std::stod(m[2]) * 2) + 1, y2 = static_cast<int>(std::stod(m[4]) * 2) - 1;
        ASSERT_LT(y1, y2);
        for (int x = x1; x <= x2; ++x) {
            int dark = 0;
            for (int y = y1; y <= y2; ++y) dark += QColor(page.pixel(x, y)).lightness() < 170 ? 1 : 0;
            EXPECT_LT(dark, y2 - y1 + 1) << "a line runs through \"" << m[5] << "\" at x " << x;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 2) << words;
}

INSTANTIATE_TEST_SUITE_P(Pages, ReportKeyTest,
                         ::testing::Values(PrintCase{"NoReport", true, 1, false, 1, false, "None"},
                                           PrintCase{"AKeyStartingNearTheFrame", true, 1, false, 1, false, "Key"}),
                         [](const ::testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Table, ReportPrintTest,
                         ::testing::Values(PrintCase{"FourSitesSeparate", true, 1, false, 4},
                                           PrintCase{"FourSitesTwoTilesAcross", true, 2, false, 8},
                                           PrintCase{"FourSitesOverlaid", true, 1, true, 1},
                                           PrintCase{"FourSitesWithNoReportNameTheirPages", true, 1, false, 4, false,
                                                     "None"},
                                           PrintCase{"AnEmptyLoopIsOneBlankPage", false, 1, false, 1},
                                           PrintCase{"FourSitesSeparateOnAQueue", true, 1, false, 4, true},
                                           PrintCase{"FourSitesTwoTilesAcrossOnAQueue", true, 2, false, 8, true}),
                         [](const ::testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace terva::test
