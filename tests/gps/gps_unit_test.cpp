// The GPS unit on a serial port: NMEA sentences checked and read, lines cut
// from what arrives, the port search, and the web map address.
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "gps/gps_unit.h"
#include "gps/gps_window_fixture.h"
#include "platform/serial/termios_serial_port.h"
#include "runtime/system/owner.h"
#include "support/fake_serial_port.h"

namespace terva::test {
namespace {

const std::string kFix = "$GPRMC,081536.000,A,3712.450,S,14518.300,E,000.7,054.7,150725,011.3,E*76";
// kFix with status V for A. The checksum is an XOR, so that one letter moves it by 41 ^ 56 = 17
// hex, from 76 to 61; any edit to these sentences needs its checksum redone.
const std::string kNoFix = "$GPRMC,081536.000,V,3712.450,S,14518.300,E,000.7,054.7,150725,011.3,E*61";

// Runs a test with TZ set, and puts the zone back after.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        // Copied into a string before setenv, which may invalidate the pointer getenv gave. had_
        // keeps an unset TZ apart from one set to an empty text.
        if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ, since not every time function rereads it.
        tzset();
    }
    ~ZoneScope() {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    bool had_ = false;
};

TEST(NmeaText, ChecksumsAndCoordinateForms) {
    // XOR of the characters between '$' and '*': 41 ^ 42 = 03 hex.
    EXPECT_EQ(gps::NMEAChecksum("$AB*03"), "03");
    EXPECT_EQ(gps::NMEAChecksum(kFix), "76");
    EXPECT_EQ(gps::NMEAChecksum("$GPGSV,3,1,09,05,41,113,38*4A"), "4A");
    const struct {
        const char* nmea;
        double degrees;
    } toDegrees[] = {{"4807.038", 48.1173}, {"01131.000", 11.5166667}, {"", 0}, {"abc", 0}, {"14518.300", 145.305}};
    // The last two digits before the point are whole minutes, so 4807.038 is 48 + 7.038/60 =
    // 48.1173. Empty or unreadable text gives 0.
    for (const auto& c : toDegrees) EXPECT_NEAR(gps::NMEAToDegrees(c.nmea), c.degrees, 1e-7) << c.nmea;
    const struct {
        double degrees;
        const char* nmea;
    } toNmea[] = {{48.1173, "4807.038"}, {11.5166667, "1131.000"}, {0, "000.000"}, {-37.2075, "3712.450"}};
    // The way back loses the sign and the padding: -37.2075 gives 3712.450, and 11.5166667 gives
    // 1131.000 without the leading zero.
    for (const auto& c : toNmea) EXPECT_EQ(gps::DegreesToNMEA(c.degrees), c.nmea) << c.degrees;
}

class GpsUnitTest : public GpsFixture {
protected:
    void SetUp() override {
        GpsFixture::SetUp();
        // Needs the base SetUp first, which provides *gps. In these tests gps-> is that member
        // while gps:: is the namespace, as a name before :: is never looked up as a variable.
        unit = std::make_unique<GpsUnit>(*gps, port);
    }
    void TearDown() override {
        // The unit goes before the base fixture is torn down, because it was built on *gps.
        unit.reset();
        GpsFixture::TearDown();
    }
    void Line(const std::string& line) { unit->Received(line + "\r\n"); }

    // Must stay above port: members are initialised in the order declared, and port is built from
    // it.
    double clock = 0;
    FakeSerialPort port{clock};
    std::unique_ptr<GpsUnit> unit;
};

TEST_F(GpsUnitTest, AFixShowsPositionLocalAndUtcTimeAndAGreenLamp) {
    ZoneScope zone("Australia/Brisbane");
    // Split over two arrivals: nothing happens before the line end.
    unit->Received(kFix.substr(0, 30));
    EXPECT_EQ(gps->c.liveCoordinate[0], "");
    unit->Received(kFix.substr(30) + "\r\n");
    // Index 0 is the longitude and index 1 the latitude, the reverse of their order in the
    // sentence.
    EXPECT_EQ(gps->c.liveCoordinate[0], "145.305000");
    EXPECT_EQ(gps->c.liveCoordinate[1], "-37.207500");
    EXPECT_EQ(unit->d.debugCoordinate[0], "14518.300");
    EXPECT_EQ(unit->d.debugCoordinate[1], "3712.450");
    // Brisbane is ten hours ahead of UTC all year, so 08:15 shows as 18:15; only the UTC half
    // carries seconds.
    EXPECT_EQ(unit->d.utcDate, "15 Jul 2025 18:15 (15 Jul 2025 08:15:36 UTC)");
    EXPECT_EQ(unit->d.lamp, RGB(0, 128, 0));
    EXPECT_EQ(gps->c.status, "$GPRMC:GPS location");
    EXPECT_TRUE(gps->c.whereAreYou);

    Line(kNoFix);
    EXPECT_EQ(gps->c.status, "No signal:verb=$GPRMC");
    EXPECT_EQ(unit->d.lamp, RGB(240, 128, 128));
    // Losing the signal changes lamp and status but keeps the last known position.
    EXPECT_EQ(gps->c.liveCoordinate[0], "145.305000");
}

TEST_F(GpsUnitTest, LinesThatFailTheirChecksOnlyReportInTheStatusLine) {
    const struct {
        std::string line;
        std::string status;
    } cases[] = {
        {"$G", "Line too short: 2:$G"},
        {"GPRMC,1*00", "No '$' at beginning: GPRMC,1*00"},
        {"$GPGSV,3,1,09,05,41,113,38*4a", "Failed checksum: $GPGSV,3,1,09,05,41,113,38*4a"},
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394*" +
             gps::NMEAChecksum("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394*"),
         "Too few items in GPMRC line"},
    };
    // Each case gets past the checks before its own. The third has the right checksum in lower
    // case and still fails, as the comparison is by exact text; the fourth has a valid checksum
    // but 10 items where kFix has 12.
    for (const auto& c : cases) {
        Line(c.line);
        EXPECT_EQ(gps->c.status, c.status);
        EXPECT_EQ(gps->c.liveCoordinate[0], "") << c.line;
        EXPECT_EQ(unit->d.satellites, "") << c.line;
    }
    Line("$GPGSV,3,1,09,05,41,113,38*4A");
    EXPECT_EQ(unit->d.satellites, "9");
}

TEST_F(GpsUnitTest, TimeItemsOfSixCharactersAndFractionsOfASecondAreRead) {
    ZoneScope zone("UTC");
    const struct {
        const char* time;
        const char* date;
        const char* shown;
    } cases[] = {
        {"123519", "230394", "23 Mar 1994 12:35 (23 Mar 1994 12:35:19 UTC)"},
        {"123519.000", "230394", "23 Mar 1994 12:35 (23 Mar 1994 12:35:19 UTC)"},
        {"123519.600", "230394", "23 Mar 1994 12:35 (23 Mar 1994 12:35:20 UTC)"},
        // A one-digit fraction is tenths, not thousandths.
        {"123519.6", "230394", "23 Mar 1994 12:35 (23 Mar 1994 12:35:20 UTC)"},
        {"", "", "30 Nov 1999 00:00 (30 Nov 1999 00:00:00 UTC)"},
    };
    // Seconds are rounded, so .6 turns 19 into 20; read as thousandths it would be .006 and stay
    // 19. Empty items count as zeros: month 0 of 2000 is December 1999, and day 0 of that is 30
    // November.
    for (const auto& c : cases) {
        std::string body =
            std::string("$GPRMC,") + c.time + ",A,4807.038,N,01131.000,E,022.4,084.4," + c.date + ",003.1,W*";
        // body ends in '*', so the computed digits can be appended to it directly.
        Line(body + gps::NMEAChecksum(body));
        EXPECT_EQ(unit->d.utcDate, c.shown) << c.time;
        EXPECT_EQ(gps->c.liveCoordinate[1], "48.117300");
        EXPECT_EQ(gps->c.liveCoordinate[0], "11.516667");
    }
}

TEST_F(GpsUnitTest, ReceiversOfSeveralSystemsAndLowerCaseHemispheresAreRead) {
    std::string body = "$GNRMC,123519,A,4807.038,s,01131.000,w,022.4,084.4,230394,003.1,W*";
    // The sentence is known by its type, RMC or GSV, behind differing system letters, and a
    // lower-case s or w negates like a capital.
    Line(body + gps::NMEAChecksum(body));
    EXPECT_EQ(gps->c.liveCoordinate[1], "-48.117300");
    EXPECT_EQ(gps->c.liveCoordinate[0], "-11.516667");
    body = "$GLGSV,2,1,07,05,41,113,38*";
    Line(body + gps::NMEAChecksum(body));
    EXPECT_EQ(unit->d.satellites, "7");
}

TEST_F(GpsUnitTest, EveryCompleteLineOfOneArrivalIsHandled) {
    const std::string gsv = "$GPGSV,3,1,09,05,41,113,38*4A";
    unit->Received(gsv + "\r\n" + kFix + "\r\n");
    EXPECT_EQ(unit->d.satellites, "9");
    EXPECT_EQ(gps->c.liveCoordinate[0], "145.305000");
}

TEST_F(GpsUnitTest, NoiseWithoutLineEndsIsDroppedSoTheNextSentenceReads) {
    std::string noise(10240, '\x7f');
    // Scatters the byte values 0 to 250, zero bytes included, through the noise. The next loop
    // removes line ends and '$', which could otherwise finish or begin a sentence.
    for (std::size_t i = 0; i < noise.size(); i += 7) noise[i] = static_cast<char>(i % 251);
    for (char& ch : noise)
        if (ch == '\r' || ch == '\n' || ch == '$') ch = 'x';
    unit->Received(noise);
    // No line end separates the noise from this sentence, so it reads only if the noise before it
    // is discarded.
    Line(kFix);
    EXPECT_EQ(gps->c.liveCoordinate[0], "145.305000");
}

TEST_F(GpsUnitTest, WhereAreYouOpensTheMapPageAtTheShownPosition) {
    std::string opened;
    SetBrowserOpener([&](const std::string& address) { opened = address; });
    Line(kFix);
    unit->WhereAreYouClicked();
    // The opener holds a reference to the local string, so it must be removed before the test
    // returns.
    SetBrowserOpener(nullptr);
    // The address takes latitude first, unlike the order of liveCoordinate.
    EXPECT_TRUE(opened.ends_with("/maps?q=(-37.207500,145.305000)&t=h")) << opened;
}

TEST_F(GpsUnitTest, ShowLiveOnAPortThatCannotOpenSaysSoAndUnticks) {
    port.failOpen = "No such device";
    gps->c.port = 3;
    gps->c.baud = 4800;
    unit->ShowLiveClicked(true);
    EXPECT_FALSE(unit->d.showLive);
    EXPECT_TRUE(program.Shown("Could not open port"));
}

TEST_F(GpsUnitTest, ASearchWithNoDeviceAnywhereRestoresPortAndRateWithoutWaiting) {
    program.TraceEverything();
    port.failOpen = "No such device";
    gps->c.port = 7;
    gps->c.baud = 9600;
    unit->FindPortClicked();
    EXPECT_EQ(gps->fi_Busy, 1);
    EXPECT_TRUE(gps->c.findPort);
    // Ports that cannot open are passed over at once: one step ends it all.
    EXPECT_EQ(unit->Step(), -1);
    EXPECT_FALSE(unit->Found());
    EXPECT_EQ(gps->c.port, 7);
    EXPECT_EQ(gps->c.baud, 9600);
    EXPECT_EQ(gps->fi_Busy, 0);
    EXPECT_TRUE(program.Shown("Could not find GPS unit"));
    EXPECT_TRUE(program.Traced("FGPS", "Checking Port 50 at 1200 baud"));
}

TEST_F(GpsUnitTest, ASearchFindsOnlyAPortThatSendsCheckedSentences) {
    program.TraceEverything();
    // Puts the test's clock in place of the unit's own, so a wait ends by adding to a number
    // rather than by sleeping.
    unit->clockMs = [this] { return clock; };
    gps->c.port = 1;
    gps->c.baud = 4800;
    unit->StartSearch();
    // Port 1 opens and hears only a broken line; the wait ends, port 2 is tried.
    EXPECT_EQ(unit->Step(), gps::kPortWaitMs);
    // The characters between '$' and '*' come to 78, not 00, so this line doesn't count as a GPS
    // unit.
    unit->Received("$GPRMC,broken*00\r\n");
    clock += gps::kPortWaitMs;
    EXPECT_EQ(unit->Step(), gps::kPortWaitMs);
    EXPECT_TRUE(program.Traced("FGPS", "Checking Port 2 at 4800 baud"));
    Line(kFix);
    // A checked sentence ends the search at once, with the clock not moved on. The port stays open
    // and live display is switched on.
    EXPECT_EQ(unit->Step(), -1);
    EXPECT_TRUE(unit->Found());
    EXPECT_EQ(gps->c.port, 2);
    EXPECT_TRUE(unit->d.showLive);
    EXPECT_TRUE(unit->PortOpen());
    EXPECT_TRUE(program.Shown("Found GPS unit"));
}

TEST_F(GpsUnitTest, FindDeviceDuringASearchCancelsIt) {
    unit->clockMs = [this] { return clock; };
    unit->FindPortClicked();
    EXPECT_EQ(unit->Step(), gps::kPortWaitMs);
    unit->FindPortClicked();
    EXPECT_TRUE(gps->fb_Cancel);
    // The clock hasn't moved, so it is the cancel and not a timeout that ends the search; it
    // reports the same message as a fruitless one.
    EXPECT_EQ(unit->Step(), -1);
    EXPECT_FALSE(unit->Found());
    EXPECT_FALSE(unit->PortOpen());
    EXPECT_TRUE(program.Shown("Could not find GPS unit"));
}

// A receiver on a pseudo-terminal mapped to port 2; the test writes what it
// sends to the master side.
class SerialPtyGpsTest : public GpsFixture {
protected:
    void SetUp() override {
        GpsFixture::SetUp();
        // Raw mode keeps the terminal from translating the CR LF line ends or echoing bytes back.
        termios raw{};
        cfmakeraw(&raw);
        char name[256] = {};
        // If this fails, the test body is skipped but TearDown still runs; the descriptors start
        // at -1, for which close merely returns an error.
        ASSERT_EQ(openpty(&master_, &slave_, name, &raw, nullptr), 0);
        path_ = name;
        // Only port 2 leads to a device, so the search passes over the others without waiting.
        SetSerialDeviceResolver([this](int p) { return p == 2 ? path_ : std::string("/nonexistent/tty"); });
    }
    void TearDown() override {
        SetSerialDeviceResolver(nullptr);
        close(master_);
        close(slave_);
        GpsFixture::TearDown();
    }
    int master_ = -1, slave_ = -1;
    std::string path_;
};

TEST_F(SerialPtyGpsTest, FindDeviceFindsTheUnitAndReadsASentenceSplitOverTwoWrites) {
    program.TraceEverything();
    ZoneScope zone("Australia/Brisbane");
    // Declared before the unit, which uses it, so that it is destroyed after it.
    TermiosSerialPort port;
    GpsUnit unit(*gps, port);
    unit.FindPortClicked();
    int wait = unit.Step();
    ASSERT_EQ(wait, gps::kPortWaitMs);
    const std::string first = kFix.substr(0, 25), second = kFix.substr(25) + "\r\n";
    ASSERT_EQ(write(master_, first.data(), first.size()), static_cast<ssize_t>(first.size()));
    port.WaitForInput(200);
    // Delivers the first 25 characters, cut after "3712." in the latitude, before the rest is
    // written; otherwise both parts could arrive in one read.
    port.DispatchEvents();
    ASSERT_EQ(write(master_, second.data(), second.size()), static_cast<ssize_t>(second.size()));
    // The real clock runs here, so the loop is bounded: 50 rounds of at most 100 ms waiting is
    // about five seconds.
    for (int rounds = 0; wait >= 0 && rounds < 50; ++rounds) {
        port.WaitForInput(std::min(wait, 100));
        port.DispatchEvents();
        wait = unit.Step();
    }
    EXPECT_TRUE(unit.Found());
    EXPECT_TRUE(program.Traced("FGPS", "Checking Port 2 at 4800 baud"));
    EXPECT_TRUE(program.Shown("Found GPS unit"));
    EXPECT_EQ(gps->c.liveCoordinate[0], "145.305000");
    EXPECT_EQ(gps->c.liveCoordinate[1], "-37.207500");
    EXPECT_EQ(unit.d.utcDate, "15 Jul 2025 18:15 (15 Jul 2025 08:15:36 UTC)");
    EXPECT_EQ(unit.d.lamp, RGB(0, 128, 0));
}

}  // namespace
}  // namespace terva::test
