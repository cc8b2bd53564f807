// A report page of a demonstration site as a new user's first start makes
// the season: the preview draws it through the Qt device into a page-sized
// picture, saved to look at and checked at its items' places.
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/paths/file_paths.h"
#include "base/vb/vb_date.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "draw/image_codec.h"
#include "draw/recording_device.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/qt_image_codec.h"
#include "draw/ui/qt_surfaces.h"
#include "formulas/evaluate.h"
#include "graphs/reports/graph_preview.h"
#include "graphs/reports/graph_reports.h"
#include "graphs/reports/reports_fixture.h"
#include "options/graph_options.h"
#include "runtime/units/code_tables.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;

// Pixels of a picture's area that are neither white nor near it.
int InkPixels(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += QColor(image.pixel(x, y)).lightness() < 230 ? 1 : 0;
    return n;
}

class ReportPageTest : public ProgramTest {
protected:
    void TearDown() override {
        BindReportOpCodes({});
        draw::SetImageCodec(nullptr);
    }
    // The folders and season a first start makes, the standard styles, and
    // the report file of these lines; the run stands on the first site.
    void FirstStartWithReports(const std::string& lines) {
        fs::create_directories(fs::path(GOptions().SharedINIFile()).parent_path());
        fs::create_directories(program.Home() + "Reports");
        ASSERT_TRUE(demo::InstallDemoSeason());
        Seasons().SetDatabaseName(AppFullPath(demo::kAllSeasonsFile));
        ASSERT_TRUE(Seasons().RefreshSeasons());
        ASSERT_TRUE(Seasons().RefreshSites());
        BindProgramSeasonRegister();
        GOptions().Initialise();
        GOptions().LoadGraphSettings();
        fs::copy_file(std::string(TERVA_RESOURCES_DIR) + "/vqgstyle.std", program.Home() + "vqgstyle.std",
                      fs::copy_options::overwrite_existing);
        ASSERT_TRUE(PlotStyles().Initialise());
        draw::SetImageCodec(std::make_unique<draw::QtImageCodec>());
        LoadAlignCodes();
        LoadOrientationCodes();
        BindReportOpCodes([this] { return &codes; });
        program.WriteFile("Reports/TERVA.GPT", std::string(kGptHeader) + "\r\n1~0~Report~Page\r\n" + lines);
        GReports().ReLoadReports();
        ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
        CGraphReports& r = GReports();
        r.Report = "Page";
        r.Overlaid = false;
        r.HorizontalTiles = 1;
        r.VerticalTiles = 1;
        r.Destination = 3;
    }
    FakeOpCodes codes;
};

TEST_F(ReportPageTest, ReportTextsTakeTheSitesFieldsAndVariables) {
    struct Case {
        const char* source;
        const char* shown;
    };
    const Case cases[] = {
        {"%NAME%", "Riverbend North Block"},
        {"Site %SITE%: %NAME%", "Site 1: Riverbend North Block"},
        {"%FarmName% (%FarmOwner%)", "Riverbend Orchards (Ana Kowalski)"},
        {"Crop %CropName%", "Crop Apples"},
        {"Read %CRNTDATE:d mmm yyyy%", "Read 20 Feb 2026"},
        {"\\NAME.", "Riverbend North Block."},
        {"100%% %NAME%", "100% Riverbend North Block"},
        // A name that is no field or variable stands for itself.
        {"%SiteName%", "SiteName"},
    };
    std::string lines;
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        lines += "1~" + std::to_string(n) + "~21~" + c.source + "~~~0~GGGGGGGGGGGG~0~10~~10~" + std::to_string(5 * n) +
                 "~~~\r\n";
    }
    FirstStartWithReports(lines);
    draw::RecordingSurface page("reportPage", 794, 1123);
    GraphPreviewLogic preview;
    ASSERT_TRUE(preview.RefreshScreen(page, false));
    std::vector<std::string> texts;
    for (const auto& call : page.Recorder().Calls()) {
        if (call.op != "TextOut" && call.op != "DrawText") continue;
        const auto open = call.args.find('"');
        texts.push_back(call.args.substr(open + 1, call.args.find('"', open + 1) - open - 1));
    }
    for (const Case& c : cases)
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.shown), texts.end()) << c.source << " -> " << c.shown;
}

TEST_F(ReportPageTest, ADemonstrationSitesPageShowsEachItemInItsPlace) {
    // A red logo among the reports.
    fs::create_directories(program.Home() + "Reports");
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(QString::fromStdString(program.Home() + "Reports/logo.png")));
    // The site's name, a frame with the time graph and its legend, the
    // soil-water gauge, the root zone's bucket, the logo and a footnote.
    FirstStartWithReports(
        "1~1~21~%NAME%~~~0~GGGGGGGGGGGG~0~150~~10~5~~~\r\n"
        "1~2~31~~~~0~GGGGGGGGGGGG~0~1~~10~20~90~80~\r\n"
        "1~3~9~1~~~0~GGGGGGGGGGGG~0~10~~~~~~\r\n"
        "1~4~10~~~~0~GGGGGGGGGGGG~0~10~~15~25~70~70~\r\n"
        "1~5~53~~~~0~GGGGGGGGGGGG~0~10~~15~72~70~78~\r\n"
        "1~6~56~~~~0~GGGGGGGGGGGG~0~10~~~~~~\r\n"
        "1~7~36~~Soil water~~0~GGGGGGGGGGGG~0~10~~76~30~80~75~\r\n"
        "1~8~52~RZ1~RZ1~~0~GGGGGGGGGGGG~0~10~~83~45~86~60~\r\n"
        "1~9~24~logo.png~~~0~GGGGGGGGGGGG~0~10~~70~84~90~94~\r\n"
        "1~10~21~Prepared with Terva~~~0~GGGGGGGGGGGG~0~100~~10~88~~~\r\n");
    CSites& sites = Seasons().Sites();
    ASSERT_EQ(sites.RName(), "Riverbend North Block");
    program.Messages().shown.clear();

    // A4 at the screen's 96 dpi, as the preview's hidden page.
    draw::QtImageSurface page("reportPage", 794, 1123);
    GraphPreviewLogic preview;
    ASSERT_TRUE(preview.RefreshScreen(page, false));
    // The season's own graph settings: the time graph over the whole season,
    // the profile over every depth.
    EXPECT_EQ(VQ().FindVariable("TXMIN"), DateSerial(2025, 9, 1));
    EXPECT_EQ(VQ().FindVariable("TXMAX"), DateSerial(2026, 4, 30));
    EXPECT_EQ(VQ().FindVariable("TYMAX"), 400);
    EXPECT_EQ(VQ().FindVariable("DYMIN"), 120);
    // A first start's shared graph settings are made on first use; nothing else is told.
    for (const auto& m : program.Messages().shown)
        if (m.text.find("does not exist, so created a new file") == std::string::npos) ADD_FAILURE() << m.text;
    const QImage image = page.Image();
    ASSERT_TRUE(image.save(QString::fromStdString(ArtefactFolder() + "/report-page-demo.png")));
    const int w = image.width(), h = image.height();
    // The frame (10 to 90 % across, 20 to 80 % down the printable area)
    // gives the page's scale: its edges are the first ink met from the
    // middle of each side (from below the title and legend at the top).
    auto dark = [&](int x, int y) { return QColor(image.pixel(x, y)).lightness() < 128; };
    int left = 0, right = w - 1, top = h / 6, bottom = h - 1;
    while (left < w / 2 && !dark(left, h / 2)) ++left;
    while (right > w / 2 && !dark(right, h / 2)) --right;
    while (top < h / 2 && !dark(w / 2, top)) ++top;
    while (bottom > h / 2 && !dark(w / 2, bottom)) --bottom;
    ASSERT_LT(left, w / 4) << "the frame";
    ASSERT_GT(right, 3 * w / 4) << "the frame";
    ASSERT_LT(top, h / 3) << "the frame";
    ASSERT_GT(bottom, 2 * h / 3) << "the frame";
    const double pxX = (right - left) / 80.0, pxY = (bottom - top) / 60.0;
    auto at = [&](double x1, double y1, double x2, double y2) {
        return QRect(left + static_cast<int>((x1 - 10) * pxX), top + static_cast<int>((y1 - 20) * pxY),
                     static_cast<int>((x2 - x1) * pxX), static_cast<int>((y2 - y1) * pxY));
    };
    // The frame is square to the page: its corners at the same places.
    EXPECT_TRUE(dark(left, top + 5) && dark(left, bottom - 5) && dark(right, top + 5)) << "the frame";
    EXPECT_GT(InkPixels(image, at(10, 4, 50, 9)), 50) << "the title";
    // The title is the site's name, not the placeholder's: its ink is far
    // wider than "NAME" would be.
    const QRect title = at(10, 4, 60, 9);
    int titleStart = w, titleEnd = 0;
    for (int x = 0; x <= title.right(); ++x)
        for (int y = title.top(); y <= title.bottom(); ++y)
            if (QColor(image.pixel(x, y)).lightness() < 230) titleStart = std::min(titleStart, x), titleEnd = x;
    EXPECT_GT(titleEnd - titleStart, 15 * pxX) << "the site's name in the title";
    EXPECT_GT(InkPixels(image, at(20, 30, 68, 65)), 2000) << "the graph's lines";
    EXPECT_GT(InkPixels(image, at(76, 30, 80, 75)), 500) << "the gauge";
    EXPECT_GT(InkPixels(image, at(83, 45, 86, 60)), 200) << "the bucket";
    // The graph's legend stands above the frame, right.
    EXPECT_GT(InkPixels(image, at(75, 5, 95, 14)), 100) << "the legend";
    // It keeps to the page: nothing reaches the page's right edge.
    EXPECT_EQ(InkPixels(image, QRect(w - 4, 0, 4, h / 4)), 0) << "the legend at the page's edge";
    const QColor middle = image.pixelColor(at(70, 84, 90, 94).center());
    EXPECT_TRUE(middle.red() > 200 && middle.green() < 60 && middle.blue() < 60)
        << middle.name().toStdString() << " the logo";
    EXPECT_GT(InkPixels(image, at(5, 84, 40, 90)), 30) << "the footnote";
    EXPECT_EQ(image.pixelColor(w / 2, h - 3), QColor(Qt::white)) << "the margin";
}

}  // namespace
}  // namespace terva::test
