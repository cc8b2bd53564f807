// Site pictures: 500 zone gauges and 500 profiles drawn through the mini
// canvas into 2 x 1 cm cells of one picture (as the sites window fills its
// grid), beside the same rectangles, lines, polygons and texts drawn with
// QPainter alone; and 500 pictures of 60 x 120 pixels saved as PNG and as
// JPEG files, beside QImage::save of the same images.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/kernel/program_context.h"
#include "bench_support.h"
#include "draw/canvas/picture_files.h"
#include "draw/image_codec.h"
#include "draw/pictures/mini_canvas.h"
#include "draw/pictures/profile_data.h"
#include "draw/ui/qt_image_codec.h"
#include "draw/ui/qt_surfaces.h"
#include "options/graph_options.h"

namespace {

namespace fs = std::filesystem;

// Twenty columns divide 500 exactly into 25 rows, so each picture number has its own cell; a count
// that did not divide would leave the last row outside the picture.
constexpr int kPictures = 500;
constexpr int kColumns = 20;
constexpr int kRows = kPictures / kColumns;
constexpr double kDpi = 96;
// Two centimetres are 75.6 pixels and one is 37.8, both rounded up, so the last cell, ending at 80
// cm or about 3024 pixels, still fits the 3040 pixels of width.
constexpr int kCellW = 76;  // 2 cm at 96 dpi
constexpr int kCellH = 38;  // 1 cm

// The run's own folder, made at the first call.
const fs::path& Home() {
    // A static local is set at the first call alone, so the program's files and both sets of saved
    // pictures share one folder for the whole run.
    static const fs::path home = terva::bench::FreshFolder();
    return home;
}

// Each benchmark calls this first, and the library may enter a benchmark several times while it
// settles the iteration count; the flag lets the setup run once per process.
void NeedProgram() {
    static bool started = false;
    if (started) return;
    started = true;
    // QGuiApplication keeps referring to argc and argv for as long as it lives, so they are static
    // like the application itself.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // The platform plugin is chosen while the application is constructed, so this must come before
    // it; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    fs::create_directories(Home() / "Shared");
    terva::StartProgramContext(Home().string() + "/").SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
    terva::draw::SetImageCodec(std::make_unique<terva::draw::QtImageCodec>());
    terva::GOptions().SetGaugeOption(0, 0, 0);
}

// A made-up profile whose answers follow from the index alone. It holds no state, so one const
// object serves all the cells.
class Profile : public terva::draw::IProfileData {
public:
    double ScaleMin() const override { return -20; }
    double ScaleMax() const override { return 20; }
    int NumDepths() const override { return 6; }
    double Depth(int i) const override { return i * 10.0; }
    int Style() const override { return 0; }
    double ProfileValue(int p, int i) const override { return p == 0 ? 0 : (i % 3 - 1) * 8.0; }
    terva::draw::Rgb ProfileColour(int p) const override { return p ? 0x00C000 : 0x808080; }
    int PolygonCount() const override { return 8; }
    // Points count from 1: k = 1 gives depth 0 and k = 8 gives 60, the depth of the third zone.
    double PolygonDepth(int k) const override { return (k - 1) * 60.0 / 7; }
    // The two polygons keep to opposite sides of zero: polygon 0 goes -5, -10, 0 and repeats, the
    // other 8, 0 and repeats.
    double PolygonValue(int p, int k) const override { return p ? (k % 2) * 8.0 : -(k % 3) * 5.0; }
    terva::draw::Rgb PolygonColour(int p) const override { return p ? 0xFF8000 : 0x0080FF; }
    int ZoneCount() const override { return 3; }
    double ZoneDepth(int z) const override { return z * 20.0; }
    double ZoneMidDepth(int z) const override { return z * 20.0 - 10; }
    // Zone 2 is the negative one here and in ZoneAmountText; change both together or the text will
    // not match the amount.
    double ZoneAmount(int z) const override { return z == 2 ? -4 : 3; }
    std::string ZoneDepthText(int z, bool) const override { return std::to_string(z * 20); }
    std::string ZoneAmountText(int z, bool) const override { return z == 2 ? "-4" : "3"; }
};

void BM_GaugesAndProfilesInCells(benchmark::State& state) {
    NeedProgram();
    // The width is doubled because each picture number takes two cells side by side, a gauge and
    // then its profile: 3040 x 950 pixels.
    terva::draw::QtImageSurface surface("picGrid", kColumns * kCellW * 2, kRows * kCellH);
    terva::CMiniCanvas c;
    c.SetCanvas(&surface);
    const Profile profile;
    const double amounts[] = {100, 80, 60, 30, 90, 70};
    const std::int16_t flags[] = {1, 1};
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) {
            // Positions are in centimetres: i = 21 is column 1, row 1, so its gauge spans x 4 to 6
            // and its profile 6 to 8, both with y 1 to 2.
            const float x = static_cast<float>(i % kColumns) * 4;
            const float y = static_cast<float>(i / kColumns);
            c.PlotGauge(x, y, x + 2, y + 1, amounts, flags, 0, 0);
            c.PlotProfile(x + 2, y, x + 4, y + 1, profile, 0, 0);
        }
        benchmark::DoNotOptimize(surface.Image().constBits());
    }
    // Each number draws a gauge and a profile, so a round counts as 1000 items, the same as in the
    // floor.
    state.SetItemsProcessed(state.iterations() * kPictures * 2);
}
BENCHMARK(BM_GaugesAndProfilesInCells)->Unit(benchmark::kMillisecond);

// What a gauge and a profile put on the picture (5 boxes, a triangle, 5
// lines, 4 texts; 2 polygons, 13 lines, 2 boxed texts), clipped per cell,
// with QPainter alone and the pixels worked out before timing; the picture is
// not cleared between rounds, as the cells are not.
void BM_FloorSameShapesWithQPainter(benchmark::State& state) {
    NeedProgram();
    QImage image(kColumns * kCellW * 2, kRows * kCellH, QImage::Format_RGB32);
    QFont font("Arial");
    font.setPixelSize(8);
    image.fill(Qt::white);
    for (auto _ : state) {
        QPainter p(&image);
        p.setFont(font);
        for (int i = 0; i < kPictures; ++i) {
            // The same grid in pixels: i = 21 starts at x = 152, y = 38.
            const int x = (i % kColumns) * kCellW * 2;
            const int y = (i / kColumns) * kCellH;
            p.setClipRect(x, y, kCellW, kCellH);
            // fromRgb ignores the alpha byte, so these colours are opaque although their top byte
            // is zero.
            for (int z = 0; z < 4; ++z) p.fillRect(x + 33, y + 4 + z * 7, 10, 7, QColor::fromRgb(0x203040 * (z + 1)));
            const QPoint tri[3] = {{x + 43, y + 20}, {x + 48, y + 25}, {x + 48, y + 15}};
            p.setBrush(Qt::green);
            p.drawPolygon(tri, 3);
            for (int l = 0; l < 5; ++l) p.drawLine(x + 33, y + 6 + l * 5, x + 43, y + 6 + l * 5);
            for (int t = 0; t < 4; ++t) p.drawText(x + 2, y + 8 + t * 7, QStringLiteral("Full"));
            // Without this the outline would be filled with the triangle's green and hide the
            // boxes beneath it.
            p.setBrush(Qt::NoBrush);
            p.drawRect(x + 33, y + 4, 10, 30);
            const int px = x + kCellW;
            // Replaces the gauge's clip with the profile cell less 2 pixels on each side.
            p.setClipRect(px + 2, y + 2, kCellW - 4, kCellH - 4);
            const QPoint area[8] = {{px + 38, y + 2},  {px + 45, y + 6},  {px + 38, y + 10}, {px + 45, y + 14},
                                    {px + 38, y + 18}, {px + 45, y + 22}, {px + 38, y + 26}, {px + 38, y + 30}};
            p.setBrush(Qt::blue);
            p.drawPolygon(area, 8);
            p.drawPolygon(area, 8);
            for (int l = 0; l < 13; ++l) p.drawLine(px + 38, y + 2 + l * 2, px + 30 + l, y + 4 + l * 2);
            for (int t = 0; t < 2; ++t) {
                p.drawRect(px + 38, y + 8 + t * 12, 12, 9);
                p.drawText(px + 38, y + 16 + t * 12, QStringLiteral("3"));
            }
        }
        // Ends the painting inside the timed round, before the pixels are read.
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kPictures * 2);
}
BENCHMARK(BM_FloorSameShapesWithQPainter)->Unit(benchmark::kMillisecond);

// A web-sized picture: a gauge drawn once, saved again and again.
terva::draw::QtImageSurface& WebPicture() {
    static terva::draw::QtImageSurface surface("picWeb", 60, 120);
    static bool drawn = false;
    if (!drawn) {
        drawn = true;
        terva::CMiniCanvas c;
        c.SetCanvas(&surface);
        c.SetDefaults();
        const double amounts[] = {100, 80, 60, 30, 90, 70};
        const std::int16_t flags[] = {0, 1};
        // At 96 dpi 1.5875 cm is 60 pixels and 3.175 cm is 120, so the gauge covers the whole
        // surface.
        c.PlotGauge(0, 0, 1.5875F, 3.175F, amounts, flags, 3, 0);
    }
    return surface;
}

void SavePictures(benchmark::State& state, const char* extension) {
    NeedProgram();
    auto& surface = WebPicture();
    const std::string folder = (Home() / "web").string();
    fs::create_directories(folder);
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) {
            // Twenty names serve 500 saves, so each file is written 25 times a round and nearly
            // all saves replace an existing file.
            const std::string file = folder + "/site" + std::to_string(i % 20) + extension;
            if (!terva::SavePNGFile(surface, file)) state.SkipWithError("not saved");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_SavePNGFilePng(benchmark::State& state) { SavePictures(state, ".png"); }
BENCHMARK(BM_SavePNGFilePng)->Unit(benchmark::kMillisecond);
void BM_SavePNGFileJpeg(benchmark::State& state) { SavePictures(state, ".jpg"); }
BENCHMARK(BM_SavePNGFileJpeg)->Unit(benchmark::kMillisecond);
void BM_SavePNGFileBmp(benchmark::State& state) { SavePictures(state, ".bmp"); }
BENCHMARK(BM_SavePNGFileBmp)->Unit(benchmark::kMillisecond);

// QImage::save of the same image, straight over the file (no temporary,
// no flush to the disk).
void SaveFloor(benchmark::State& state, const char* extension, int quality) {
    NeedProgram();
    // A deep copy, so the floor saves the same pixels from an image of its own.
    const QImage image = WebPicture().Image().copy();
    const std::string folder = (Home() / "floor").string();
    fs::create_directories(folder);
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) {
            const QString file = QString::fromStdString(folder + "/site" + std::to_string(i % 20) + extension);
            // With a null format QImage picks the file type from the extension.
            if (!image.save(file, nullptr, quality)) state.SkipWithError("not saved");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

// Quality -1 asks for Qt's default setting.
void BM_FloorQImageSavePng(benchmark::State& state) { SaveFloor(state, ".png", -1); }
BENCHMARK(BM_FloorQImageSavePng)->Unit(benchmark::kMillisecond);
void BM_FloorQImageSaveJpeg(benchmark::State& state) { SaveFloor(state, ".jpg", 80); }
BENCHMARK(BM_FloorQImageSaveJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
