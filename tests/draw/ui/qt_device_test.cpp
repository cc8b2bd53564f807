/*
 * Checks drawing through the Device interface by reading back the pixels it leaves. Some tests
 * compare single pixels with colours worked out by hand, others paint the same thing with a bare
 * QPainter and want the two images equal. Scene runs twice, on an image and on a recorder, so the
 * same calls are checked as a picture and as a log. The picture box tests look at resizing,
 * showing and what the screen holds, and the last test takes the image codec through good and bad
 * files. Rgb values hold red in the lowest byte, the reverse of QRgb, so comparing the two needs a
 * conversion.
 */
#include "draw/ui/qt_device.h"

#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSemaphore>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <utility>

#include "cups_daemon.h"
#include "draw/cprinter.h"
#include "draw/recording_device.h"
#include "draw/ui/qt_image_codec.h"
#include "draw/ui/qt_surfaces.h"
#include "support/test_program.h"

namespace terva::draw {
namespace {

// Red is the low byte of an Rgb, so 0x0000FF below is red and 0xFF0000 blue. White and black read
// the same in either order.
constexpr Rgb White = 0xFFFFFF;
constexpr Rgb Black = 0;

// A 20 x 20 white picture in pixels.
class PixelTest : public ::testing::Test {
protected:
    // Pixel scale makes coordinates and pixel positions the same numbers. The back colour has to
    // be set before Clear, which fills the picture with it.
    PixelTest() : surface("pixels", 20, 20) {
        dev().SetScaleMode(ScalePixels);
        dev().SetBackColor(White);
        dev().Clear();
    }
    Device& dev() { return surface.Dev(); }
    // Repacks Qt's pixel with red lowest, so it can be compared with the colours given to the
    // device: a pure red pixel comes back as 0x0000FF. Both x and y must lie in 0 to 19.
    Rgb At(int x, int y) {
        const QRgb c = surface.Image().pixel(x, y);
        return qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16);
    }
    QtImageSurface surface;
};

// The line from x = 2 to 10 made with LineTo marks 2 to 9 and leaves 10 white, while Line from 12
// to 17 marks 17 as well. The downward LineTo shows the same for y: 11 is marked, 12 is not.
TEST_F(PixelTest, GdiLinesLeaveOutTheEndPixelToolkitLinesDrawIt) {
    dev().MoveTo(2, 2);
    dev().LineTo(10, 2);
    dev().MoveTo(2, 5);
    dev().LineTo(2, 12);
    dev().Line(12, 2, 17, 2);
    struct Case {
        int x, y;
        Rgb colour;
    } cases[] = {{2, 2, Black},  {9, 2, Black},  {10, 2, White}, {2, 11, Black},
                 {2, 12, White}, {17, 2, Black}, {18, 2, White}};
    for (const Case& c : cases) EXPECT_EQ(At(c.x, c.y), c.colour) << c.x << "," << c.y;
}

// Right and bottom are exclusive: the rectangle 2,2 to 8,8 has its black outline on 2 and 7, and
// the clip 10,10 to 15,15 lets through pixels 10 to 14 only.
TEST_F(PixelTest, RectangleAndClipStopBeforeRightAndBottom) {
    dev().SetFillStyle(0);
    dev().SetFillColor(0x0000FF);
    dev().Rectangle(2, 2, 8, 8);
    dev().SetClipRect(10, 10, 15, 15);
    // Pen style 5 draws no outline. The second rectangle covers the whole picture, so whatever
    // stays white outside the clip was kept white by the clip alone.
    dev().SelectPen(PenSpec{5, 1, 0});
    dev().Rectangle(0, 0, 20, 20);
    struct Case {
        int x, y;
        Rgb colour;
    } cases[] = {{2, 2, Black},   {7, 7, Black},    {7, 2, Black},      {8, 8, White},
                 {8, 2, White},   {5, 5, 0x0000FF}, {10, 10, 0x0000FF}, {14, 14, 0x0000FF},
                 {15, 15, White}, {15, 12, White},  {9, 12, White}};
    for (const Case& c : cases) EXPECT_EQ(At(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST_F(PixelTest, NotXorTwiceGivesBackThePicture) {
    // Mode 10 stores NOT (pen XOR pixel). Green on white gives NOT (00FF00 XOR FFFFFF) = 00FF00;
    // the second pass gives NOT (00FF00 XOR 00FF00) = FFFFFF, which is white again.
    dev().SetDrawMode(10);
    dev().SetForeColor(0x00FF00);
    dev().Line(0, 5, 19, 5);
    const Rgb drawn = At(3, 5);
    EXPECT_NE(drawn, White);
    dev().Line(0, 5, 19, 5);
    EXPECT_EQ(At(3, 5), White);
}

// Long lines in the inverting modes change the very pixels the toolkit's
// own mode changes: steep, shallow, either way, patterned, off the picture
// and clipped, one after another on the same picture.
TEST(QtDeviceInvertTest, LongLinesChangeThePixelsTheToolkitsModeChanges) {
    struct Case {
        int mode, style;
        QPoint from, to;
        // With lastPixel the case is drawn by Line, which includes its end; without it by MoveTo
        // and LineTo, which leave the end out.
        bool lastPixel, clip;
        Rgb colour;
    } cases[] = {
        {10, 2, {150, 0}, {150, 219}, false, false, 0x00FF00},  {10, 0, {40, 210}, {40, 5}, true, false, 0x00FF00},
        {10, 0, {10, 10}, {60, 200}, false, false, 0x123456},   {7, 2, {0, 100}, {299, 100}, true, false, 0xFF00FF},
        {7, 0, {290, 20}, {5, 170}, false, false, 0x808080},    {6, 3, {20, -40}, {240, 260}, false, false, 0},
        {10, 1, {-50, 300}, {350, -80}, false, true, 0x00FF00}, {10, 0, {150, 0}, {150, 219}, false, false, 0x00FF00},
        {10, 0, {100, 30}, {163, 30}, false, false, 0x0000FF},
    };
    QtImageSurface surface("invert", 300, 220);
    Device& dev = surface.Dev();
    dev.SetScaleMode(ScalePixels);
    dev.SetBackColor(White);
    dev.Clear();
    // Colours under the lines, so a pixel changed in the wrong place shows.
    dev.SetFillStyle(0);
    // The six boxes overlap in a staircase, the last from 225,150 to 295,210, so they all fit in
    // the 300 x 220 picture.
    for (int i = 0; i < 6; ++i) {
        dev.SetFillColor(static_cast<Rgb>(0x203040 * (i + 1)) & 0xFFFFFF);
        dev.Rectangle(i * 45, i * 30, i * 45 + 70, i * 30 + 60);
    }
    for (const Case& c : cases) {
        // The expected image starts from what the earlier cases left, so the device's picture is
        // never cleared between cases. It must be a copy taken before the device draws, or the
        // line would be in it twice.
        QImage expected = surface.Image().copy();
        {
            QPainter p(&expected);
            // QRect takes a width and a height, SetClipRect a right and a bottom edge: 30 + 200 =
            // 230 and 20 + 150 = 170, so both sides clip to the same pixels.
            if (c.clip) p.setClipRect(QRect(30, 20, 200, 150));
            p.setCompositionMode(c.mode == 6   ? QPainter::RasterOp_NotDestination
                                 : c.mode == 7 ? QPainter::RasterOp_SourceXorDestination
                                               : QPainter::RasterOp_NotSourceXorDestination);
            // Unpacks the Rgb from its low byte up, as QColor wants red, green, blue: 0x123456
            // becomes red 0x56, green 0x34, blue 0x12.
            QPen pen(QColor(c.colour & 0xFF, (c.colour >> 8) & 0xFF, (c.colour >> 16) & 0xFF), 1);
            pen.setStyle(c.style == 1   ? Qt::DashLine
                         : c.style == 2 ? Qt::DotLine
                         : c.style == 3 ? Qt::DashDotLine
                                        : Qt::SolidLine);
            // A flat cap leaves the end pixel out, as LineTo does. The separate point then adds it
            // for Line; were the pixel covered twice, the second pass would invert it back.
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(c.from, c.to);
            if (c.lastPixel) p.drawPoint(c.to);
        }
        dev.SetDrawMode(c.mode);
        if (c.clip) dev.SetClipRect(30, 20, 230, 170);
        dev.SelectPen(PenSpec{c.style, 1, c.colour});
        if (c.lastPixel) {
            dev.Line(static_cast<float>(c.from.x()), static_cast<float>(c.from.y()), static_cast<float>(c.to.x()),
                     static_cast<float>(c.to.y()));
        } else {
            dev.MoveTo(c.from.x(), c.from.y());
            dev.LineTo(c.to.x(), c.to.y());
        }
        // Pen, clip and mode would otherwise carry over into the next case, which sets a clip only
        // when it asks for one.
        dev.RestorePen();
        dev.ClearClip();
        dev.SetDrawMode(13);
        EXPECT_EQ(surface.Image(), expected) << c.mode << " " << c.style << " (" << c.from.x() << "," << c.from.y()
                                             << ") to (" << c.to.x() << "," << c.to.y() << ")";
    }
}

// The toolkit blends a long line in an inverting mode on its thread pool:
// the marks of each step through the readings woke its threads and waited
// on them. With the pool's one thread held, such a line would wait for it.
TEST(QtDeviceInvertTest, LongInvertedLinesWaitOnNoPoolThread) {
    QtImageSurface surface("marks", 300, 220);
    Device& dev = surface.Dev();
    dev.SetScaleMode(ScalePixels);
    dev.SetBackColor(White);
    dev.Clear();
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    // One thread, taken by the task below, leaves the pool with none for any work that drawing
    // might hand to it.
    pool.setMaxThreadCount(1);
    QSemaphore running, release;
    std::atomic<bool> heldToTheEnd{false};
    pool.start([&] {
        running.release();
        // Waits up to three seconds for the release that follows the lines. If drawing waited for
        // this thread, the release could not come in time, tryAcquire would fail and the flag
        // would turn true.
        heldToTheEnd = !release.tryAcquire(1, 3000);
    });
    // Drawing must not begin before the task really holds the thread, or the test could pass
    // without having tried anything.
    running.acquire();
    dev.SetDrawMode(10);
    dev.SetForeColor(0x00FF00);
    dev.SetDrawStyle(2);
    dev.Line(150, 0, 150, 219);
    dev.SetDrawStyle(0);
    dev.Line(0, 0, 299, 219);
    release.release();
    // The task refers to the semaphores and the flag on this stack frame, so it has to end before
    // the flag is read and before they go away. The thread count is put back because the pool is
    // shared by the whole process.
    pool.waitForDone();
    pool.setMaxThreadCount(threads);
    EXPECT_FALSE(heldToTheEnd);
    int marked = 0;
    // Counts the dotted line's marks down column 150, to show that the quick lines were really
    // drawn. The solid diagonal crosses this column too but touches hardly more than a pixel of
    // it, so it cannot make up the 60.
    for (int y = 0; y < 220; ++y) marked += surface.Image().pixel(150, y) != qRgb(255, 255, 255);
    EXPECT_GT(marked, 60);
}

TEST_F(PixelTest, TextHangsFromItsTopLeftInTheForeColour) {
    dev().SetForeColor(0x0000FF);
    dev().SelectFont(FontSpec{12, 0, 700, "Arial"});
    // The y given is the top of the text, not its baseline: rows 0 to 3 must stay white and the
    // ink must fall in rows 4 to 15.
    dev().TextOut(3, 4, "H");
    bool above = false, inside = false;
    for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < 4; ++y) above |= At(x, y) != White;
        // Smoothed edges give mixed colours, so a pixel counts as red ink when its red is above
        // half and its green below half. White fails on green.
        for (int y = 4; y < 16; ++y) inside |= (At(x, y) & 0xFF) > 0x80 && ((At(x, y) >> 8) & 0xFF) < 0x80;
    }
    EXPECT_FALSE(above);
    EXPECT_TRUE(inside);
}

// A text in a box is what the toolkit draws clipped to the box, whether it
// fits (drawn without a clip of its own) or runs over an edge (cut there).
TEST(QtDeviceTextTest, TextInABoxIsTheToolkitsTextClippedToTheBox) {
    struct Case {
        const char* text;
        int flags;
        QRect box;
    } cases[] = {
        {"25 mm", DtSingleLine | DtRight | DtVCenter, QRect(4, 4, 60, 20)},
        {"Block 12", DtSingleLine | DtCenter | DtVCenter, QRect(10, 30, 70, 22)},
        {"Non-Drip", DtSingleLine, QRect(2, 2, 80, 16)},
        {"A name far too long for its cell", DtSingleLine | DtVCenter, QRect(5, 5, 40, 20)},
        {"Tall", DtSingleLine | DtVCenter, QRect(20, 20, 40, 6)},
        {"Wrapped words in a box", DtWordBreak, QRect(5, 5, 50, 40)},
    };
    for (const Case& c : cases) {
        QtImageSurface surface("text", 100, 60);
        Device& dev = surface.Dev();
        dev.SetScaleMode(ScalePixels);
        dev.SetBackColor(White);
        dev.Clear();
        dev.SetForeColor(0x800000);
        dev.SelectFont(FontSpec{12, 0, 400, "Arial"});
        // QRect::right() and bottom() name the last pixel inside, while RectI ends one past it.
        // The box at 4 with width 60 has right() = 63 and is passed as 64.
        dev.DrawText(RectI{c.box.left(), c.box.top(), c.box.right() + 1, c.box.bottom() + 1}, c.text, c.flags);

        // QImage equality compares the format too, so the expected image needs the surface's own
        // format as well as the same pixels.
        QImage expected(100, 60, QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter p(&expected);
        QFont font("Arial");
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(QColor(0, 0, 0x80));
        p.setClipRect(c.box);
        // Right wins over centre, and left and top are what remains when no flag is given, so the
        // plain "Non-Drip" case hangs from the top left corner.
        int align = (c.flags & DtRight) ? Qt::AlignRight : (c.flags & DtCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
        align |= (c.flags & DtVCenter) ? Qt::AlignVCenter : Qt::AlignTop;
        if (c.flags & DtWordBreak) align |= Qt::TextWordWrap;
        if (c.flags & DtSingleLine) align |= Qt::TextSingleLine;
        p.drawText(c.box, align, c.text);
        p.end();
        EXPECT_EQ(surface.Image(), expected) << c.text;
    }
}

// Where a text's ink starts and ends across a picture, -1 when it has none.
std::pair<int, int> InkAcross(const QImage& image) {
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                // Columns are scanned from left to right, so the first dark one sets left and
                // stays, while right is overwritten until the last. Gray 128 splits dark ink from
                // faint smoothing.
                if (left < 0) left = x;
                right = x;
            }
    return {left, right};
}

TEST(QtDeviceTextTest, RightAlignedTextKeepsTheBearingALeftAlignedCapitalKeeps) {
    // A big font, so a glyph's bearing is several pixels.
    const auto ink = [](const char* text, int flags) {
        QtImageSurface surface("text", 200, 60);
        Device& dev = surface.Dev();
        dev.SetScaleMode(ScalePixels);
        dev.SetBackColor(White);
        dev.Clear();
        dev.SetForeColor(Black);
        dev.SelectFont(FontSpec{60, 0, 400, "Arial"});
        dev.DrawText(RectI{10, 0, 190, 60}, text, flags);
        return InkAcross(surface.Image());
    };
    // The box starts at x = 10, so this is the blank space the font leaves before an H. The assert
    // wants more than 2 pixels, or the comparison below could not tell a kept bearing from none.
    const int capital = ink("H", DtSingleLine).first - 10;
    ASSERT_GT(capital, 2);
    // "r" and "0" end with next to no bearing of their own.
    for (const int flags : {DtSingleLine | DtRight, DtWordBreak | DtRight}) {
        // The box ends before 190, so its last column is 189. With a bearing of 5, say, the last
        // ink of "water" must lie in columns 182 to 184.
        const int r = 190 - 1 - ink("water", flags).second;
        EXPECT_GE(r, capital) << flags;
        EXPECT_LE(r, capital + 2) << flags;
    }
    // Every text of the font moves alike: numbers still end in one line.
    EXPECT_EQ(ink("10", DtRight).second, ink("990", DtRight).second);
}

// QFontInfo names the font really found, not the one asked for. The text tests ask for Arial, so
// this shows which font their measurements come from.
TEST(QtFontTest, ArialIsMetricCompatible) { EXPECT_EQ(QFontInfo(QFont("Arial")).family(), "Liberation Sans"); }

// One small scene, drawn on a picture and on the recording device.
void Scene(CPrinter& p) {
    p.SetScaleMode(ScalePixels);
    p.SetBackColor(0xF0FBFF);
    p.ClearScreen();
    p.SetDrawWidth(2);
    p.SetForeColor(0x808000);
    p.PlotLine(10, 150, 190, 20);
    p.SetFillStyle(0);
    p.SetFillColor(0x00C0FF);
    // The circle brings its own outline colour but takes the draw width of 2 and the current fill.
    // The polygon further down uses the selected pen and still the same fill, as the log lines
    // show.
    p.CircleDev(60, 60, 30, 0x0000C0);
    Device& dc = p.Dc();
    dc.SelectPen(PenSpec{0, 1, 0x404040});
    const PointI triangle[] = {{120, 100}, {180, 140}, {110, 140}};
    dc.Polygon(triangle);
    dc.RestorePen();
    dc.SelectFont(FontSpec{14, 0, 700, "Arial"});
    dc.TextOut(20, 120, "Terva");
    dc.SelectFont(FontSpec{12, 900, 400, "Arial"});
    dc.TextOut(185, 150, "up");
}

TEST(QtSceneTest, SceneOnAPictureAndItsGoldenLog) {
    QtImageSurface picture("picScene", 200, 160);
    CPrinter p;
    p.SetCanvas(&picture);
    Scene(p);
    const QString file = QString::fromStdString(test::ArtefactFolder() + "/qt-scene.png");
    ASSERT_TRUE(picture.Image().save(file));
    // The centre of the circle has its fill, 0x00C0FF, which is red FF, green C0, blue 00 in Qt's
    // order.
    EXPECT_EQ(picture.Image().pixel(60, 60), QColor(0xFF, 0xC0, 0x00).rgb());

    RecordingSurface recorded("picScene", 200, 160);
    p.SetCanvas(&recorded);
    // Leaves only the scene's own calls in the log. The log writes colours red first, so 0xF0FBFF
    // appears as FFFBF0.
    recorded.Recorder().ClearLog();
    Scene(p);
    EXPECT_EQ(recorded.Recorder().Text(),
              "SetScaleMode 3\n"
              "SetBackColor FFFBF0\n"
              "Clear FFFBF0\n"
              "SetDrawWidth 2\n"
              "SetForeColor 008080\n"
              "Line 10,150-190,20 pen=solid/2/008080\n"
              "SetFillStyle 0\n"
              "SetFillColor FFC000\n"
              "Circle 60,60 r=30 pen=solid/2/C00000 brush=solid/FFC000\n"
              "SelectPen solid/1/404040\n"
              "Polygon 120,100 180,140 110,140 pen=solid/1/404040 brush=solid/FFC000\n"
              "RestorePen\n"
              "SelectFont Arial/14/700\n"
              "TextOut 20,120 \"Terva\" font=Arial/14/700 colour=008080\n"
              "SelectFont Arial/12/400/900\n"
              "TextOut 185,150 \"up\" font=Arial/12/400/900 colour=008080\n");
}

TEST(QtPictureSurfaceTest, DrawingStaysThroughAResize) {
    QtPictureSurface box;
    box.resize(40, 30);
    box.show();
    Device& dev = box.Dev();
    // A new box measures in twips, 15 to the pixel: 40 x 15 = 600. After the switch to pixels the
    // same property gives 60 for the resized box.
    EXPECT_EQ(dev.ScaleWidth(), 600);
    dev.SetScaleMode(ScalePixels);
    dev.SetForeColor(0x0000FF);
    dev.Line(0, 0, 39, 0);
    box.resize(60, 40);
    EXPECT_EQ(dev.ScaleWidth(), 60);
    const Pixels image = dev.Image();
    ASSERT_EQ(image.width, 60);
    // Pixel 39 was the last column before the resize, so it shows both that Line reached its end
    // and that the old picture was carried over to its edge.
    EXPECT_EQ(image.At(39, 0), 0x0000FF);
}

// What a drawing changed reaches the screen (the window's backing store) at
// the next paint, with no Refresh asked for; a grab would paint afresh.
TEST(QtPictureSurfaceTest, EveryDrawingReachesTheScreen) {
    QWidget window;
    window.resize(80, 60);
    // The window owns the box as its parent and deletes it, so the test must not.
    auto* box = new QtPictureSurface(&window);
    box->setGeometry(0, 0, 80, 60);
    window.show();
    QApplication::processEvents();
    Device& dev = box->Dev();
    dev.SetScaleMode(ScalePixels);
    dev.SetForeColor(0x0000FF);
    dev.Line(10, 20, 70, 20);
    QApplication::processEvents();
    const QImage shown = window.screen()->grabWindow(window.winId(), 0, 0, 80, 60).toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(40, 20), QColor(255, 0, 0)) << "a line drawn";
    dev.Clear();
    QApplication::processEvents();
    const QImage cleared = window.screen()->grabWindow(window.winId(), 0, 0, 80, 60).toImage();
    // No back colour was set here, so the test asks only that the red has gone.
    EXPECT_NE(cleared.pixelColor(40, 20), QColor(255, 0, 0)) << "the picture cleared";
}

// Resized through its device while hidden (a window being maximised), the
// box draws into an image of the new size at once, not into the old one.
TEST(QtPictureSurfaceTest, AHiddenBoxResizedDrawsAtItsNewSize) {
    QWidget window;
    auto* box = new QtPictureSurface(&window);
    box->resize(40, 30);
    Device& dev = box->Dev();
    dev.SetScaleMode(ScalePixels);
    // ResizeTwips takes twips even though the scale mode is pixels: 1800 x 750 twips are 120 x 50
    // pixels.
    dev.ResizeTwips(120 * 15.0, 50 * 15.0);
    dev.SetForeColor(0x0000FF);
    dev.Line(0, 40, 119, 40);
    const Pixels image = dev.Image();
    ASSERT_EQ(image.width, 120);
    ASSERT_EQ(image.height, 50);
    // The point 110,40 lies outside the old 40 x 30 image in both directions, so a line drawn into
    // that one would have been lost.
    EXPECT_EQ(image.At(110, 40), 0x0000FF);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(box->Image().size(), QSize(120, 50));
    EXPECT_EQ(dev.Image().At(110, 40), 0x0000FF) << "showing keeps what was drawn";
}

TEST(QtImageCodecTest, RoundTripAndBadFiles) {
    test::TestProgram program;
    QtImageCodec codec;
    // Two rows of three. Pure red and pure blue are both there, so a codec that swapped the
    // channels on one side only would be noticed.
    Pixels pixels{3, 2, {0x0000FF, 0x00FF00, 0xFF0000, 0, 0xFFFFFF, 0x123456}};
    const std::string png = program.Home() + "p.png";
    codec.Encode(pixels, png, "png", 0);
    const Picture back = codec.Decode(png);
    EXPECT_EQ(back.pixels.width, 3);
    EXPECT_EQ(back.pixels.data, pixels.data);
    codec.Encode(pixels, program.Home() + "p.jpg", "jpg", 80);
    // JPEG does not keep exact colours, so only the size is compared.
    EXPECT_EQ(codec.Decode(program.Home() + "p.jpg").pixels.height, 2);
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // Decode opens it.
    std::ofstream(program.Home() + "bad.png") << "not a picture";
    // The four failures have numbers of their own: 481 for content that is no picture, 53 for a
    // file that is not there, 75 for a folder that is not there and 5 for a format the codec does
    // not write.
    EXPECT_EQ(test::ErrorOf([&] { codec.Decode(program.Home() + "bad.png"); }), 481);
    EXPECT_EQ(test::ErrorOf([&] { codec.Decode(program.Home() + "none.png"); }), 53);
    EXPECT_EQ(test::ErrorOf([&] { codec.Encode(pixels, program.Home() + "no/such/dir/p.png", "png", 0); }), 75);
    EXPECT_EQ(test::ErrorOf([&] { codec.Encode(pixels, png, "gif", 0); }), 5);
}

}  // namespace
}  // namespace terva::draw
