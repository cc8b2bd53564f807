// The site pictures drawn on a real picture and saved as files to look at:
// the logged calls of that drawing are checked against the saved pixels.
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "cups_daemon.h"
#include "draw/canvas/picture_files.h"
#include "draw/image_codec.h"
#include "draw/pictures/pictures_fixture.h"
#include "draw/ui/qt_device.h"
#include "draw/ui/qt_image_codec.h"
#include "draw/ui/qt_surfaces.h"
#include "support/ui/logged_picture.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;

class QtPicturesTest : public MiniCanvasTest {
protected:
    void SetUp() override {
        MiniCanvasTest::SetUp();
        draw::SetImageCodec(std::make_unique<draw::QtImageCodec>());
    }
    void TearDown() override {
        draw::SetImageCodec(nullptr);
        MiniCanvasTest::TearDown();
    }

    // Draws on a real picture and on a recording one, saves the real one as
    // a PNG artefact and checks every filled shape against the saved pixels.
    void DrawSaveAndCheck(const std::string& name, int shapesInside, const std::function<void(CMiniCanvas&)>& draw) {
        LoggedImageSurface real(10, 10, 192);
        draw::RecordingSurface recorded("picWeb", 10, 10, 192);
        for (draw::Surface* surface : std::initializer_list<draw::Surface*>{&real, &recorded}) {
            CMiniCanvas c;
            c.SetCanvas(surface);
            c.SetCmToTwip(1440 / 2.54);
            c.SetPixToTwip(15);
            draw(c);
        }
        // The same calls reach both devices.
        std::vector<std::string> realOps;
        std::vector<std::string> recordedOps;
        // (A repaint is logged by the recording device only.)
        for (const auto& call : real.Calls()) realOps.push_back(call.op);
        for (const auto& call : recorded.Recorder().Calls()) {
            if (call.op != "Refresh") recordedOps.push_back(call.op);
        }
        EXPECT_EQ(realOps, recordedOps);

        const std::string file = ArtefactFolder() + "/" + name + ".png";
        ASSERT_TRUE(SavePNGFile(real, file)) << file;
        QImageReader reader(QString::fromStdString(file));
        EXPECT_EQ(reader.format(), "png");
        const QImage saved = reader.read();
        ASSERT_EQ(saved.width(), real.WidthPx());
        ASSERT_EQ(saved.height(), real.HeightPx());

        const std::vector<ShapeCheck> checks = CheckShapes(FilledShapes(real.Calls()), saved);
        for (const ShapeCheck& c : checks) {
            EXPECT_EQ(c.found, c.expected) << name << ": shape " << c.index << " at " << c.at.x << "," << c.at.y;
        }
        const int checked = static_cast<int>(checks.size());
        EXPECT_EQ(checked, shapesInside) << name;
    }
};

TEST_F(QtPicturesTest, WebGaugeProfileAndBucketAreSavedAsTheirLogSays) {
    // Zone style with labels, values and units on (the web defaults).
    GOptions().SetGaugeOption(1, 0, 0);
    // The level stands off the middle of every zone, so its line and
    // percentage cover none of the points looked at: four zones and the marker.
    DrawSaveAndCheck("gauge-web", 5, [](CMiniCanvas& c) {
        const double amounts[] = {100, 72, 60, 30, 90, 70};
        const std::int16_t flags[] = {0, 0};
        c.PlotGauge(0, 0, 1, 1, amounts, flags, 1, 1);
    });
    GOptions().SetProfileWidth(1, "3.0");
    GOptions().SetProfileHeight(1, "2.0");
    DrawSaveAndCheck("profile-web", 4, [](CMiniCanvas& c) {
        FakeProfile profile;
        c.PlotProfile(0, 0, 3, 2, profile, 1, 1);
    });
    DrawSaveAndCheck("bucket-web", 1, [](CMiniCanvas& c) { c.PlotBucket(0, 0, 1, 1, 0.6, 1, 1); });
}

TEST_F(QtPicturesTest, PngInCapitalsIsAPngOfThePicturesSize) {
    draw::QtImageSurface surface("picWeb", 5, 3);
    surface.Dev().SetFillStyle(0);
    surface.Dev().SetFillColor(0x3366CC);
    surface.Dev().SelectPen(draw::PenSpec{5, 1, 0});
    surface.Dev().Rectangle(0, 0, 2, 3);
    const std::string file = program.Home() + "small.PNG";
    ASSERT_TRUE(SavePNGFile(surface, file));
    QImageReader reader(QString::fromStdString(file));
    EXPECT_EQ(reader.format(), "png");
    const QImage image = reader.read();
    ASSERT_EQ(image.size(), QSize(5, 3));
    EXPECT_EQ(RgbOf(image.pixel(1, 2)), 0x3366CC);
    EXPECT_EQ(RgbOf(image.pixel(4, 0)), 0xFFFFFF);
}

TEST_F(QtPicturesTest, JpegIsWrittenAtQualityEighty) {
    // A detailed 60 x 120 picture: many small coloured boxes.
    draw::QtImageSurface surface("picWeb", 60, 120);
    draw::Device& dev = surface.Dev();
    dev.SetFillStyle(0);
    for (int y = 0; y < 120; y += 3) {
        for (int x = 0; x < 60; x += 3) {
            dev.SetFillColor(((x * 37 + y * 11) & 0xFF) | (((x * y) & 0xFF) << 8) | (((y * 7) & 0xFF) << 16));
            dev.Rectangle(x, y, x + 3, y + 3);
        }
    }
    const std::string file = program.Home() + "detail.jpg";
    ASSERT_TRUE(SavePNGFile(surface, file));
    const std::string at80 = ReadFile(file);
    const std::string at100 = draw::ImageCodec().EncodeBytes(dev.Image(), "jpg", 100);
    ASSERT_GE(at80.size(), 2U);
    EXPECT_EQ(static_cast<unsigned char>(at80[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(at80[1]), 0xD8);
    EXPECT_LT(at80.size(), at100.size());
    EXPECT_EQ(QImage(QString::fromStdString(file)).size(), QSize(60, 120));
    // The same picture as PNG has the same size.
    ASSERT_TRUE(SavePNGFile(surface, program.Home() + "detail.png"));
    EXPECT_EQ(QImage(QString::fromStdString(program.Home() + "detail.png")).size(), QSize(60, 120));
}

TEST_F(QtPicturesTest, ADamagedPictureFileIsReportedAndNothingPainted) {
    const std::string file = program.WriteFile("logo.png", "not a picture at all");
    canvas.SetDefaults();
    Log().ClearLog();
    canvas.PaintPictureAtXY(file, 1, 1);
    canvas.PaintPictureAtXY(program.Home() + "missing.png", 1, 1);
    EXPECT_TRUE(Reported("PaintPictureAtXY"));
    EXPECT_EQ(Drawn(), "");
}

}  // namespace
}  // namespace terva::test
