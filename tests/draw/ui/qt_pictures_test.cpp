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

namespace terva::test {
namespace {

namespace fs = std::filesystem;

// A Qt device that also keeps the log a recording device would write.
class LoggedQtDevice : public draw::QtDevice {
public:
    using draw::QtDevice::QtDevice;
    std::vector<draw::DeviceCall> calls;

protected:
    bool Logging() const override { return true; }
    void Log(std::string_view op, std::string args) override { calls.push_back({std::string(op), std::move(args)}); }
};

QImage Blank(int width, int height, double dpi) {
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
    return image;
}

class LoggedImageSurface : public draw::Surface {
public:
    LoggedImageSurface(int width, int height, double dpi)
        : image_(Blank(width, height, dpi)), device_("picWeb", &image_, dpi) {
        device_.onResize = [this, dpi](int w, int h) {
            image_ = Blank(w, h, dpi);
            device_.SetImage(&image_);
        };
    }
    std::string Name() const override { return "picWeb"; }
    int WidthPx() const override { return image_.width(); }
    int HeightPx() const override { return image_.height(); }
    draw::Device& Dev() override { return device_; }
    const std::vector<draw::DeviceCall>& Calls() const { return device_.calls; }

private:
    QImage image_;
    LoggedQtDevice device_;
};

draw::Rgb RgbOf(QRgb c) { return qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16); }

draw::Rgb HexColour(const std::string& hex) {
    const unsigned long v = std::stoul(hex, nullptr, 16);
    // The log writes red, green, blue.
    return static_cast<draw::Rgb>(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
}

struct Filled {
    std::vector<draw::PointI> points;  // a rectangle as its two corners
    bool rectangle = false;
    draw::Rgb colour = 0;
};

// The filled rectangles and polygons of a log, in drawing order.
std::vector<Filled> FilledShapes(const std::vector<draw::DeviceCall>& calls) {
    std::vector<Filled> shapes;
    const std::regex brush(" brush=solid/([0-9A-F]{6})");
    const std::regex point("(-?[0-9]+),(-?[0-9]+)");
    for (const draw::DeviceCall& call : calls) {
        if (call.op != "Rectangle" && call.op != "Polygon") continue;
        std::smatch m;
        if (!std::regex_search(call.args, m, brush)) continue;
        Filled shape;
        shape.rectangle = call.op == "Rectangle";
        shape.colour = HexColour(m[1]);
        const std::string geometry = call.args.substr(0, call.args.find(" pen="));
        std::smatch corners;
        if (shape.rectangle) {
            // "left,top-right,bottom"
            if (!std::regex_search(geometry, corners, std::regex("^(-?[0-9]+),(-?[0-9]+)-(-?[0-9]+),(-?[0-9]+)$"))) continue;
            shape.points = {{std::stoi(corners[1]), std::stoi(corners[2])}, {std::stoi(corners[3]), std::stoi(corners[4])}};
            shapes.push_back(shape);
            continue;
        }
        for (auto it = std::sregex_iterator(geometry.begin(), geometry.end(), point); it != std::sregex_iterator(); ++it) {
            shape.points.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
        }
        shapes.push_back(shape);
    }
    return shapes;
}

// A point well inside the shape: a rectangle's centre, or the middle of
// the widest inside span of a polygon's middle row. False when too thin.
bool InsidePoint(const Filled& s, draw::PointI& at) {
    if (s.rectangle) {
        const draw::PointI a = s.points[0];
        const draw::PointI b = s.points[1];
        if (b.x - a.x < 3 || b.y - a.y < 3) return false;
        at = {(a.x + b.x - 1) / 2, (a.y + b.y - 1) / 2};
        return true;
    }
    int top = s.points[0].y;
    int bottom = top;
    for (const auto& p : s.points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const double y = (top + bottom) / 2 + 0.5;
    std::vector<double> xs;
    for (std::size_t i = 0; i + 1 < s.points.size() || (i + 1 == s.points.size() && s.points.size() > 2); ++i) {
        const draw::PointI a = s.points[i];
        const draw::PointI b = s.points[(i + 1) % s.points.size()];
        if ((a.y <= y) != (b.y <= y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / double(b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    double best = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
        if (xs[i + 1] - xs[i] > best) {
            best = xs[i + 1] - xs[i];
            at = {static_cast<int>((xs[i] + xs[i + 1]) / 2), static_cast<int>(y)};
        }
    }
    return best >= 4;
}

bool Contains(const Filled& s, draw::PointI p) {
    if (!s.rectangle) return false;
    return p.x >= s.points[0].x && p.x < s.points[1].x && p.y >= s.points[0].y && p.y < s.points[1].y;
}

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

        const std::vector<Filled> shapes = FilledShapes(real.Calls());
        int checked = 0;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            draw::PointI at;
            if (!InsidePoint(shapes[i], at)) continue;
            draw::Rgb expected = shapes[i].colour;
            // A later box over the same place wins.
            for (std::size_t j = i + 1; j < shapes.size(); ++j) {
                if (Contains(shapes[j], at)) expected = shapes[j].colour;
            }
            EXPECT_EQ(RgbOf(saved.pixel(at.x, at.y)), expected)
                << name << ": shape " << i << " at " << at.x << "," << at.y;
            ++checked;
        }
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
