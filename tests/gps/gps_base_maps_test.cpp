// A farm's KML base map on the GPS window's map, and the static map picture
// fetched from a stub service on this machine.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "base/kernel/errors.h"
#include "draw/image_codec.h"
#include "gps/gps_base_maps.h"
#include "gps/gps_keys.h"
#include "gps/gps_text.h"
#include "gps/gps_window_fixture.h"
#include "runtime/settings/setting_key.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(TERVA_TEST_DATA_DIR) + "/../../fixtures/gps/";

// Binary mode writes the bytes as given, line ends included. The stream is a temporary that closes
// at the end of the statement, so the text is on disk when the function returns.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Pictures are files that begin as a PNG does; each is 64 by 48 pixels.
class PngOnlyCodec : public draw::IImageCodec {
public:
    // Raises 53 when nothing could be read and 481 when the bytes do not begin as a PNG does. The
    // size does not come from the file, so a test needs no real picture, and the 64 by 48 shows up
    // as the source size in the recorded PaintPicture.
    draw::Picture Decode(const std::string& path) const override {
        const std::string bytes = ReadFile(path);
        if (bytes.empty()) Raise(53, "File not found");
        if (!bytes.starts_with("\x89PNG")) Raise(481, "Invalid picture");
        draw::Picture picture;
        picture.pixels.width = 64;
        picture.pixels.height = 48;
        picture.pixels.data.assign(64 * 48, 0);
        return picture;
    }
    void Encode(const draw::Pixels&, const std::string&, std::string_view, int) const override {}
};

// Replaces the window logic made by the base fixture with one that is given this fixture's own
// GpsBaseMaps, so that the tests can ask that object how often it parsed a file.
class GpsBaseMapsTest : public GpsFixture {
protected:
    void SetUp() override {
        GpsFixture::SetUp();
        draw::SetImageCodec(std::make_unique<PngOnlyCodec>());
        gps = std::make_unique<Frm_GPSLogic>(map, Frm_GPSLogic::View{}, &maps);
        // The new object starts without the base fixture's settings, so season names, site radius,
        // size and site list are set again. The radius is set before the list is refreshed.
        gps->c.allSeasons = all;
        gps->LoadSeasonNames();
        gps->c.seasonIndex = 0;
        gps->c.siteRadius = "1.5";
        gps->Resize(400, 300);
        gps->RefreshSiteList();
        gps->fs_LocalDataRoot = program.Home();
        // Cleared last, so drawing done by the set-up is not counted in a test.
        map.Recorder().ClearLog();
    }
    void TearDown() override {
        // The codec is set for the whole process, so it is taken out again before the next test.
        draw::SetImageCodec(nullptr);
        GpsFixture::TearDown();
    }
    // A comparison adds 1 or 0 to the count. The const_cast is there because this const method
    // reaches Recorder() through the fixture's map.
    int Count(const std::string& op) const {
        int n = 0;
        for (const auto& call : const_cast<GpsBaseMapsTest*>(this)->map.Recorder().Calls()) n += call.op == op;
        return n;
    }
    // Arguments of the first recorded call of that name, or empty text when there was none.
    std::string Args(const std::string& op) {
        for (const auto& call : map.Recorder().Calls()) {
            if (call.op == op) return call.args;
        }
        return "";
    }
    GpsBaseMaps maps;
};

TEST_F(GpsBaseMapsTest, AnOverlayFramesTheMapWithoutMarginAndFillsIt) {
    fs::create_directories(program.Home() + "barker");
    const std::string picture = program.Home() + "barker/farm.png";
    WriteText(picture, "\x89PNG-test");
    // Longitude comes first and latitude second, in the edges as in fd_Min and fd_Max.
    gps->c.minEdge = {"147.0", "-35.2"};
    gps->c.maxEdge = {"147.05", "-35.18"};
    ASSERT_TRUE(gps->SaveGraphicAsKML(picture));
    gps->fs_FarmFolder = "barker";
    gps->c.mapFile = program.Home() + "barker/farm.kml";
    gps->c.resizeJpg = true;
    ASSERT_TRUE(gps->PlotMap(1));
    // The frame equals the edges exactly, with no margin added. The picture is then stretched from
    // 0,0 to the full width and height of the map.
    EXPECT_DOUBLE_EQ(gps->fd_Min[0], 147.0);
    EXPECT_DOUBLE_EQ(gps->fd_Max[0], 147.05);
    EXPECT_DOUBLE_EQ(gps->fd_Min[1], -35.2);
    EXPECT_DOUBLE_EQ(gps->fd_Max[1], -35.18);
    EXPECT_EQ(gps->c.graphicFile, picture);
    ASSERT_EQ(Count("PaintPicture"), 1);
    EXPECT_EQ(Args("PaintPicture"), "0,0-" + std::to_string(gps->Map().WidthPx()) + "," +
                                        std::to_string(gps->Map().HeightPx()) + " src=64,48");
    EXPECT_TRUE(program.Messages().shown.empty());
    // A redraw of the unchanged file parses nothing again.
    gps->PlotMap(1);
    // The count covers both calls of PlotMap, so the second one used what the first had parsed.
    EXPECT_EQ(maps.Parses(), 1);
}

TEST_F(GpsBaseMapsTest, APlacemarkGetsASymbolOnlyWithAnAltitude) {
    const std::string kml = program.Home() + "marks.kml";
    // The first mark always has an altitude; the text passed in decides whether the second one
    // has. The two calls differ in the last ",0" alone.
    const auto write = [&](const char* coordinates) {
        WriteText(kml, std::string("<kml><Document><Placemark><name>a</name><Point><coordinates>147.1,-35.1,0"
                                   "</coordinates></Point></Placemark>\n<Placemark><Point><coordinates>") +
                           coordinates + "</coordinates></Point></Placemark></Document></kml>\n");
    };
    gps->c.mapFile = kml;
    write("147.2,-35.3,0");
    ASSERT_TRUE(gps->PlotMap(0));
    const int withBoth = Count("Polygon");
    // The second mark, at -35.3, is the southernmost. Once it loses its altitude it counts neither
    // as a symbol nor in the bounds, and the minimum goes back to -35.1.
    EXPECT_DOUBLE_EQ(gps->fd_NodeMin[1], -35.3);
    map.Recorder().ClearLog();
    write("147.2,-35.3");
    // The file changed: it is read again, and the second mark is no more.
    fs::last_write_time(kml, fs::last_write_time(kml) + std::chrono::seconds(2));
    ASSERT_TRUE(gps->PlotMap(0));
    EXPECT_EQ(Count("Polygon"), withBoth - 1);
    EXPECT_DOUBLE_EQ(gps->fd_NodeMin[1], -35.1);
    EXPECT_EQ(maps.Parses(), 2);
}

// A base map whose coordinates lie far past any picture still draws: each
// position is held within a band the drawing's sums cannot overflow.
TEST_F(GpsBaseMapsTest, CoordinatesFarPastThePictureDrawWithoutOverflow) {
    const std::string kml = program.Home() + "far.kml";
    gps->c.mapFile = kml;
    // The cases cover the ends of the 32-bit integers, numbers far beyond them, and a frame so
    // small that the scale itself becomes huge.
    const char* const cases[] = {
        "147.1,-35.1,0 -2147483648,-2147483648,0",
        "147.1,-35.1,0 1.1e10,-35.2,0",
        "-2147483648,-35.1,0 2147483647,35.1,0 147.1,-35.1,0",
        "147.1,-35.1,0 147.1000001,-35.1,0 1e300,-1e300,0",
        // A frame of a ten-millionth of a degree: symbols of 1e10 pixels.
        "147.1,-35.1,0 147.1000000001,-35.1000000001,0",
    };
    for (const char* coordinates : cases) {
        SCOPED_TRACE(coordinates);
        std::string marks;
        std::string text = coordinates;
        // Splits the text at its blanks into one placemark per position, while the line below
        // takes the whole text. At the last position find gives npos, substr takes the rest, and
        // at becomes npos, which ends the loop.
        for (std::size_t at = 0; at != std::string::npos;) {
            const std::size_t end = text.find(' ', at);
            marks += "<Placemark><name>m</name><Point><coordinates>" + text.substr(at, end - at) +
                     "</coordinates></Point></Placemark>";
            at = end == std::string::npos ? end : end + 1;
        }
        WriteText(kml, "<kml><Document>" + marks + "<Placemark><LineString><coordinates>" + text +
                           "</coordinates></LineString></Placemark></Document></kml>\n");
        // The time is moved on because an unchanged file is not parsed again. Two cases written
        // within one tick of the file clock could otherwise look like the same file.
        fs::last_write_time(kml, fs::last_write_time(kml) + std::chrono::seconds(2));
        map.Recorder().ClearLog();
        // Nothing is compared afterwards: a case passes when both calls return.
        gps->PlotMap(0);
        gps->PlotMap(1);
    }
}

TEST_F(GpsBaseMapsTest, AMissingOverlayPictureIsReportedOnceAndItsBoxStillDrawn) {
    const std::string kml = program.Home() + "gone.kml";
    // The box is given as north, south, east, west. The overlay names a picture that does not
    // exist in the folder.
    WriteText(kml, gps::GroundOverlayKml("gone.png", {-35.18, -35.2, 147.05, 147.0}));
    gps->c.mapFile = kml;
    gps->PlotMap(1);
    gps->PlotMap(1);
    int reported = 0;
    // Counts the boxes with exactly this text over both drawings. One is right: a redraw must not
    // ask for attention again, though it still draws the overlay's box.
    for (const auto& m : program.Messages().shown) reported += m.text == program.Home() + "gone.png does not exist";
    EXPECT_EQ(reported, 1);
    EXPECT_GE(Count("LineBox"), 2);
    EXPECT_EQ(Count("PaintPicture"), 0);
}

TEST_F(GpsBaseMapsTest, AnEdgeThatIsNoNumberEndsTheWalkWithAReport) {
    const std::string kml = program.Home() + "edge.kml";
    WriteText(kml, "<kml><GroundOverlay><north>far</north></GroundOverlay></kml>");
    // Both failures return false and differ in what is shown: a bad value names the routine and
    // its pass, a file that is not there is named itself.
    EXPECT_FALSE(maps.PlotKML(*gps, kml, 0));
    EXPECT_TRUE(program.Shown("FGPS:PlotKML pass:0"));
    EXPECT_FALSE(maps.PlotKML(*gps, program.Home() + "none.kml", 0));
    EXPECT_TRUE(program.Shown("Could not load: " + program.Home() + "none.kml"));
}

TEST(StaticMapAddress, PointsAndSizeInTheQuery) {
    // Latitude goes before longitude, and the marker stands on the centre.
    EXPECT_EQ(GpsBaseMaps::StaticMapAddress("https://s", -36.5, 146.25, 640, 480),
              "https://s/maps/api/staticmap?center=-36.5,146.25&zoom=10&size=640x480&markers=-36.5,146.25");
}

// The stub service of tests/fixtures/gps, started for each test.
class GpsStaticMapTest : public GpsBaseMapsTest {
protected:
    void SetUp() override {
        GpsBaseMapsTest::SetUp();
        // Set before the fork, because the child hands this path to the script as its argument.
        log = program.Home() + "requests.log";
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        pid = fork();
        if (pid == 0) {
            // The child's standard output becomes the pipe, so what the script prints first
            // reaches the read loop below.
            dup2(out[1], 1);
            close(out[0]);
            const std::string script = kFixtures + "static_map_stub.py";
            execlp("python3", "python3", script.c_str(), log.c_str(), static_cast<char*>(nullptr));
            // Reached only when python3 could not be started. _exit leaves at once, without
            // running the exit handlers or flushing the buffers copied from the test process.
            _exit(127);
        }
        // The parent has to close its own writing end. With it open, read would wait for ever if
        // the child ended before it printed a port, instead of reporting the end of the pipe.
        close(out[1]);
        // The port, up to its line end, however the pipe hands it over.
        std::string port;
        char ch = 0;
        while (read(out[0], &ch, 1) == 1 && ch != '\n') port += ch;
        close(out[0]);
        ASSERT_FALSE(port.empty()) << "the stub service did not start";
        service = "http://127.0.0.1:" + port;
        // Points the download at the stub. The tests add a path to this address to choose how it
        // answers.
        SaveLocalSetting(keys::GpsStaticMapService, Variant(service));
    }
    void TearDown() override {
        // This also runs when SetUp stopped early, and pid is then still -1 if no child was
        // started. kill with -1 would signal every process it may reach, so the test for a
        // positive number matters. waitpid collects the ended child, so none is left behind.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        GpsBaseMapsTest::TearDown();
    }
    std::string log, service;
    pid_t pid = -1;
};

TEST_F(GpsStaticMapTest, AGrowerAsksForItsAreaAndTheAnswerIsKept) {
    // At 15 twips to a pixel this makes a map of 800 by 600, the size expected in the request.
    map.Recorder().ResizeTwips(800 * 15.0, 600 * 15.0);
    maps.FetchStaticMap(*gps, -35.45, 147.20);
    // A latitude of 0 counts as no position, and the request is then made for -35.1,147.37.
    maps.FetchStaticMap(*gps, 0, 147.20);
    EXPECT_EQ(ReadFile(log),
              "GET /maps/api/staticmap?center=-35.45,147.2&zoom=10&size=800x600&markers=-35.45,147.2\n"
              "GET /maps/api/staticmap?center=-35.1,147.37&zoom=10&size=800x600&markers=-35.1,147.37\n");
    EXPECT_TRUE(ReadFile(maps.StaticMapFile()).starts_with("\x89PNG"));
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(GpsStaticMapTest, AFailedDownloadIsTracedAndKeepsThePictureBefore) {
    program.TraceEverything();
    maps.FetchStaticMap(*gps, -35.45, 147.20);
    // The picture of a good download is the yardstick: after each failure below the file must hold
    // the same bytes.
    const std::string before = ReadFile(maps.StaticMapFile());
    ASSERT_FALSE(before.empty());
    // The added path makes the stub answer 404, and that number is what the trace gives. When no
    // answer comes at all the trace gives 0.
    SaveLocalSetting(keys::GpsStaticMapService, Variant(service + "/404"));
    maps.FetchStaticMap(*gps, -35.45, 147.20);
    EXPECT_TRUE(program.Traced("FGPS", "Download:ret=404"));
    EXPECT_EQ(ReadFile(maps.StaticMapFile()), before);
    // Nobody listens on port 1: refused at once.
    SaveLocalSetting(keys::GpsStaticMapService, Variant("http://127.0.0.1:1"));
    maps.FetchStaticMap(*gps, -35.45, 147.20);
    EXPECT_TRUE(program.Traced("FGPS", "Download:ret=0"));
    // No service set: nothing is asked.
    SaveLocalSetting(keys::GpsStaticMapService, Variant(""));
    // The log is read just before the call, so equal text afterwards proves that no request went
    // out.
    const std::string asked = ReadFile(log);
    maps.FetchStaticMap(*gps, -35.45, 147.20);
    EXPECT_EQ(ReadFile(log), asked);
    EXPECT_EQ(ReadFile(maps.StaticMapFile()), before);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(GpsStaticMapTest, AServiceThatNeverAnswersIsGivenUpAndThePictureKept) {
    program.TraceEverything();
    maps.FetchStaticMap(*gps, -35.45, 147.20);
    const std::string before = ReadFile(maps.StaticMapFile());
    ASSERT_FALSE(before.empty());
    // Taken after the good download, so any further painting would come from the failed one.
    const int painted = Count("PaintPicture");
    SaveLocalSetting(keys::GpsStaticMapService, Variant(service + "/silent"));
    // A steady clock is not moved by changes to the system time, so the difference is real waiting
    // time.
    const auto start = std::chrono::steady_clock::now();
    maps.FetchStaticMap(*gps, -35.45, 147.20);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The request was taken and waited on for its 10 seconds without a byte.
    EXPECT_NE(ReadFile(log).find("GET /silent/maps/api/staticmap?center=-35.45,147.2&"), std::string::npos);
    // The lower bound leaves half a second of slack below the 10. The upper one rules out a second
    // full wait.
    EXPECT_GE(seconds, 9.5);
    EXPECT_LT(seconds, 20.0);
    EXPECT_TRUE(program.Traced("FGPS", "Download:ret=0:"));
    EXPECT_EQ(ReadFile(maps.StaticMapFile()), before);
    EXPECT_EQ(Count("PaintPicture"), painted);
    EXPECT_TRUE(program.Messages().shown.empty());
}

}  // namespace
}  // namespace terva::test
