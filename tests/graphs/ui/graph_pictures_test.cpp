// The depth and time graphs of a demonstration site drawn on a real picture
// and saved to look at; every filled shape of the drawing is checked
// against the saved pixels.
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "draw/canvas/picture_files.h"
#include "draw/hot_spots.h"
#include "draw/image_codec.h"
#include "draw/recording_device.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/qt_image_codec.h"
#include "draw/ui/qt_surfaces.h"
#include "formulas/evaluate.h"
#include "graphs/engine/vq_graph.h"
#include "options/graph_options.h"
#include "predict/predict.h"
#include "predict/site_prediction_inputs.h"
#include "readings/vcr_data.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_source.h"
#include "seasons/sites/sites.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "support/ui/logged_picture.h"

namespace terva::test {
namespace {

class GraphPicturesTest : public ProgramTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(program.Home() + "Shared");
        ASSERT_TRUE(UseDemoSeason(program));
        GOptions().Initialise();
        GOptions().LoadGraphSettings();
        std::filesystem::copy_file(std::string(TERVA_RESOURCES_DIR) + "/vqgstyle.std", program.Home() + "vqgstyle.std",
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(PlotStyles().Initialise());
        draw::SetImageCodec(std::make_unique<draw::QtImageCodec>());
        CSites& sites = Seasons().Sites();
        ASSERT_TRUE(sites.FindRID(1, false));
        ASSERT_EQ(sites.RName(), "Riverbend North Block");
        // The season's range and the profile's, as the user keeps them.
        GOptions().SetTimeScaleMode(1);
        GOptions().SetDepthScaleMode(1);
        sites.SetTGRAPH("Riverbend North Block~350~0~1 Sep 2025~1 Mar 2026~");
        sites.SetDGRAPH(Variant(std::string("Profile~0~60~0~80~")));
        source = MakeSitesSource(sites);
        store.SetParentSites(source.get());
        ASSERT_TRUE(store.RefreshReadings(0));
        ASSERT_EQ(store.NumDepths(), 7);
    }
    void TearDown() override { draw::SetImageCodec(nullptr); }

    // Both graphs, depth graph first, as the graph window draws them.
    void Draw(draw::Surface& surface) {
        CVQGraph* g = GraphOf(store);
        ASSERT_NE(g, nullptr);
        g->C().SetCanvas(&surface);
        ASSERT_TRUE(g->InitialiseGraphs());
        ASSERT_TRUE(g->C().OpenPort());
        g->C().ClearScreen();
        for (std::int16_t which : {0, 1}) {
            g->SetCurrentGraphIndex(which);
            EXPECT_TRUE(store.PlotGraph()) << "graph " << which;
        }
    }

    std::unique_ptr<ISiteSource> source;
    CVCRData store;
};

TEST_F(GraphPicturesTest, RiverbendNorthBlockIsSavedAsItsLogSays) {
    LoggedImageSurface real(1200, 800, 96);
    draw::RecordingSurface recorded("picWeb", 1200, 800, 96);
    Draw(real);
    Draw(recorded);
    std::vector<std::string> realOps, recordedOps;
    for (const auto& call : real.Calls()) realOps.push_back(call.op);
    for (const auto& call : recorded.Recorder().Calls())
        if (call.op != "Refresh") recordedOps.push_back(call.op);
    EXPECT_EQ(realOps, recordedOps);
    EXPECT_GT(std::count(realOps.begin(), realOps.end(), "LineTo"), 100);

    const std::string file = ArtefactFolder() + "/graphs-riverbend-north.png";
    ASSERT_TRUE(SavePNGFile(real, file)) << file;
    QImageReader reader(QString::fromStdString(file));
    const QImage saved = reader.read();
    ASSERT_EQ(saved.width(), 1200);
    ASSERT_EQ(saved.height(), 800);

    const std::vector<ShapeCheck> checks = CheckShapes(FilledShapes(real.Calls()), saved);
    ASSERT_FALSE(checks.empty());
    // A series line drawn over a symbol may cross the point looked at: the
    // fill colour must show within two pixels of it.
    int inside = 0;
    for (const ShapeCheck& c : checks) {
        // Rows whose values lie far off the range (the DATE row) draw off the picture.
        if (!saved.rect().adjusted(2, 2, -2, -2).contains(c.at.x, c.at.y)) continue;
        ++inside;
        bool shows = false;
        for (int dy = -2; dy <= 2 && !shows; ++dy)
            for (int dx = -2; dx <= 2 && !shows; ++dx)
                shows = RgbOf(saved.pixel(c.at.x + dx, c.at.y + dy)) == c.expected;
        EXPECT_TRUE(shows) << "shape " << c.index << " at " << c.at.x << "," << c.at.y << " holds " << c.found
                           << " not " << c.expected;
    }
    EXPECT_GT(inside, 20);
}

// The wetting and drying between the two latest readings, shaded on the
// depth graph, with the level arrows and the zone amounts; each shaded part
// shows its style's fill in the saved picture.
TEST_F(GraphPicturesTest, TheLatestWettingAndDryingIsShadedAndSaved) {
    GOptions().SetGraphOption(23, 1);
    LoggedImageSurface real(1200, 800, 96);
    Draw(real);
    const CVQGraph* g = GraphOf(store);
    ASSERT_GE(g->WetDry().NumberDepths, 2);
    ASSERT_GE(g->WetDry().ZoneCount, 1);
    const std::string file = ArtefactFolder() + "/graphs-riverbend-north-wetdry.png";
    ASSERT_TRUE(SavePNGFile(real, file)) << file;
    QImageReader reader(QString::fromStdString(file));
    const QImage saved = reader.read();
    const auto wet = PlotStyles().Style(67).FillColour, dry = PlotStyles().Style(68).FillColour;
    int shaded = 0;
    // Shapes wholly off the picture (rows far off the range) are left out;
    // the profiles run below the depth axis and are clipped there.
    std::vector<Filled> shapes;
    for (Filled& f : FilledShapes(real.Calls()))
        if (std::any_of(f.points.begin(), f.points.end(),
                        [&](const draw::PointI& p) { return saved.rect().contains(p.x, p.y); }))
            shapes.push_back(std::move(f));
    for (const ShapeCheck& c : CheckShapes(shapes, saved)) {
        if (shapes[c.index].colour != wet && shapes[c.index].colour != dry) continue;
        if (!saved.rect().contains(c.at.x, c.at.y)) continue;
        ++shaded;
        EXPECT_EQ(c.found, c.expected) << "shape " << c.index << " at " << c.at.x << "," << c.at.y;
    }
    EXPECT_GE(shaded, 1);
}

// On the interactive screen the marks of the reading the user is on come
// and go without a trace.
TEST_F(GraphPicturesTest, MarkingAndClearingTheCurrentReadingLeavesThePictureAsItWas) {
    GOptions().SetGraphMode(2);
    GOptions().SetShadePrevious(0);
    GOptions().SetErasePrevious(1);
    draw::QtImageSurface surface("marks", 1200, 800);
    CVQGraph* g = GraphOf(store);
    g->SetGraphUserMode(true);
    Draw(surface);
    store.SetCurrentColumn(store.LastProbeCol());
    const QImage before = surface.Image().copy();
    g->DoCurrentProfile();
    const QImage marked = surface.Image().copy();
    EXPECT_NE(marked, before);
    g->ClearCurrentProfile();
    EXPECT_EQ(surface.Image(), before);

    g->DoCurrentProfile();
    g->FlashCurrentProfile();
    EXPECT_EQ(surface.Image(), before);
    g->FlashCurrentProfile();
    EXPECT_EQ(surface.Image(), marked);
    EXPECT_TRUE(g->Graph(0).CurrentMarked);
    EXPECT_TRUE(g->Graph(1).CurrentMarked);
    g->SetGraphUserMode(false);
}

// The texts of the hot spots a plot registers.
class HotSpotTexts : public draw::IHotSpots {
public:
    void AddInfoPoint(const std::string& text, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int16_t,
                      std::int16_t) override {
        texts.push_back(text);
    }
    int Starting(const std::string& start) const {
        return static_cast<int>(
            std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(start, 0) == 0; }));
    }
    std::vector<std::string> texts;
};

// A drip site of the demonstration season with its applied drip as blocks,
// its prediction and its critical dates: each block and triangle shows its
// style's fill in the saved picture, and each kind has its hot spots.
TEST_F(GraphPicturesTest, ADripSiteShowsItsDripBlocksPredictionAndCriticalDates) {
    CSites& sites = Seasons().Sites();
    ASSERT_TRUE(sites.FindRID(4, false));
    ASSERT_EQ(sites.IrrigationMode(), 2);
    sites.SetTGRAPH(sites.RName() + "~200~0~1 Sep 2025~30 Apr 2026~");
    ASSERT_TRUE(store.RefreshReadings(0));
    // The prediction reads the site through the store, as the update pass binds it.
    SitePredictionInputs().SetStore(&store);
    dynamic_cast<CPredict&>(*store.Predict()).SetInputs(&SitePredictionInputs());
    // With "Whole season" the prediction is drawn past its first period,
    // which this wet site does not water.
    // The site keeps its own time-graph options, so they are set and stored there.
    GOptions().SetGraphOptions();
    for (int option : {1, 2, 3, 4, 11, 16, 17}) GOptions().SetGraphOption(option, 1);
    GOptions().SaveGraphOptions();
    // Two crop dates within the season, the marks filled triangles.
    sites.SaveField("PDateText", Variant(std::string("Planting")));
    sites.SaveCriticalDate(1, "15 Nov 2025");
    sites.SaveField("Date1Text", Variant(std::string("Flowering")));
    sites.SaveCriticalDate(2, "10 Jan 2026");
    PlotStyles().Style(76).PlotSymbols = 1;
    PlotStyles().Style(76).FillStyle = 0;
    ASSERT_EQ(PlotStyles().Style(78).PlotAs, 2);
    ASSERT_EQ(PlotStyles().Style(84).PlotAs, 2);
    HotSpotTexts spots;
    GraphOf(store)->SetHotSpots(&spots);
    LoggedImageSurface real(1200, 800, 96);
    Draw(real);
    GraphOf(store)->SetHotSpots(nullptr);
    EXPECT_GE(spots.Starting("Drip\r\n"), 3);
    EXPECT_GE(spots.Starting("Rain\r\n"), 1);
    EXPECT_EQ(spots.Starting("Planting = 15 Nov 2025"), 1);
    EXPECT_EQ(spots.Starting("Flowering = 10 Jan 2026"), 1);

    const std::string file = ArtefactFolder() + "/graphs-drip-site-time.png";
    ASSERT_TRUE(SavePNGFile(real, file)) << file;
    QImageReader reader(QString::fromStdString(file));
    const QImage saved = reader.read();
    const draw::Rgb delivered = PlotStyles().Style(78).FillColour, effective = PlotStyles().Style(77).FillColour,
                    marks = PlotStyles().Style(76).FillColour;
    std::vector<Filled> shapes;
    for (Filled& f : FilledShapes(real.Calls()))
        if (std::all_of(f.points.begin(), f.points.end(),
                        [&](const draw::PointI& p) { return saved.rect().contains(p.x, p.y); }))
            shapes.push_back(std::move(f));
    // A line drawn over a block may cross the point looked at: the fill must
    // show within two pixels of it.
    auto shows = [&](draw::PointI at, draw::Rgb colour) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (saved.rect().contains(at.x + dx, at.y + dy) && RgbOf(saved.pixel(at.x + dx, at.y + dy)) == colour)
                    return true;
        return false;
    };
    int blocks = 0, triangles = 0;
    for (const ShapeCheck& c : CheckShapes(shapes, saved)) {
        const Filled& shape = shapes[c.index];
        if (shape.colour != delivered && shape.colour != effective && shape.colour != marks) continue;
        (shape.rectangle ? blocks : triangles) += 1;
        EXPECT_TRUE(shows(c.at, c.expected)) << "shape " << c.index << " at " << c.at.x << "," << c.at.y;
    }
    EXPECT_GE(blocks, 4);
    // The predicted RZ1 line runs on from the prediction's start.
    auto& prediction = dynamic_cast<CPredict&>(*store.Predict());
    prediction.SetWhichPrediction(3);
    ASSERT_TRUE(prediction.OK());
    const CCanvas& c = GraphOf(store)->C();
    const draw::PointI start{c.DeviceX(prediction.StepDate(0, 1)), c.DeviceY(prediction.StepAmount(0, 1))};
    EXPECT_TRUE(shows(start, PlotStyles().Style(prediction.PredictionStyle()).Colour)) << start.x << "," << start.y;
    EXPECT_GE(triangles, 1);
    // The predicted drip periods after the site's last reading, each a block.
    const draw::Rgb predicted = PlotStyles().Style(84).FillColour;
    const double lastReading = store.ColumnDate(store.LastProbeCol());
    int predictedBlocks = 0;
    for (const Filled& f : shapes)
        if (f.rectangle && f.colour == predicted && f.points.front().x > c.DeviceX(lastReading)) ++predictedBlocks;
    EXPECT_GE(predictedBlocks, 5);
}

}  // namespace
}  // namespace terva::test
