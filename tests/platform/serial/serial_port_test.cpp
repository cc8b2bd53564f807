// The serial port on a terminal device, tried on a pseudo-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "base/kernel/errors.h"
#include "platform/serial/free_rate.h"
#include "platform/serial/termios_serial_port.h"

namespace terva {
namespace {

// Four comma-separated parts are needed, so both "9600,N,8" and "9600,N,8,1,1" fail. Blanks around
// a part are dropped and the parity letter comes back as a capital: " o " gives 'O'.
TEST(SerialSettingsTest, LineSettingsTexts) {
    struct Case {
        const char* text;
        bool ok;
        int baud;
        char parity;
        int data;
        int stop;
    } cases[] = {
        {"9600,N,8,1", true, 9600, 'N', 8, 1}, {"2400,e,7,2", true, 2400, 'E', 7, 2},
        {"300, o ,8,1", true, 300, 'O', 8, 1}, {"9600,N,8", false, 0, 0, 0, 0},
        {"9600,N,8,1,1", false, 0, 0, 0, 0},   {"9600,X,8,1", false, 0, 0, 0, 0},
        {"9600,N,6,1", false, 0, 0, 0, 0},     {"9600,N,8,3", false, 0, 0, 0, 0},
        {"fast,N,8,1", false, 0, 0, 0, 0},     {"", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SerialLineSettings s;
        // Not a rate of the table, so that a refused text can be seen to leave the caller's baud
        // as it was.
        s.baud = -1;
        ASSERT_EQ(ParseSerialSettings(c.text, s), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(s.baud, -1) << c.text;
            continue;
        }
        EXPECT_EQ(s.baud, c.baud);
        EXPECT_EQ(s.parity, c.parity);
        EXPECT_EQ(s.dataBits, c.data);
        EXPECT_EQ(s.stopBits, c.stop);
    }
}

TEST(SerialSettingsTest, TerminalAttributesOfLineSettings) {
    struct Case {
        SerialLineSettings line;
        tcflag_t size;
        bool parity, odd, twoStops;
        speed_t speed;
        // The fifth member of line chooses these: 1 is XON/XOFF, 2 is RTS/CTS, 3 is both, and left
        // out means neither.
        bool xonXoff = false, rtsCts = false;
    } cases[] = {
        {{9600, 'N', 8, 1}, CS8, false, false, false, B9600},
        {{2400, 'E', 7, 2}, CS7, true, false, true, B2400},
        {{300, 'O', 8, 1}, CS8, true, true, false, B300},
        {{115200, 'N', 8, 2}, CS8, false, false, true, B115200},
        {{9600, 'N', 8, 1, 1}, CS8, false, false, false, B9600, true, false},
        {{9600, 'N', 8, 1, 2}, CS8, false, false, false, B9600, false, true},
        {{9600, 'N', 8, 1, 3}, CS8, false, false, false, B9600, true, true},
    };
    for (const Case& c : cases) {
        termios tio{};
        // Flags have to be cleared as well as set. On Linux CSIZE has the same bits as CS8, so the
        // CS7 row is the one that shows the size field being emptied first: or-ing CS7 into it
        // would leave CS8.
        tio.c_cflag = CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS;  // left over from an earlier user
        tio.c_lflag = ICANON | ECHO;
        ASSERT_TRUE(ApplyLineSettings(tio, c.line)) << c.line.baud;
        EXPECT_EQ(tio.c_cflag & CSIZE, c.size) << c.line.baud;
        EXPECT_EQ((tio.c_cflag & PARENB) != 0, c.parity) << c.line.baud;
        EXPECT_EQ((tio.c_cflag & PARODD) != 0, c.odd) << c.line.baud;
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStops) << c.line.baud;
        EXPECT_EQ((tio.c_cflag & CRTSCTS) != 0, c.rtsCts) << c.line.handshaking;
        EXPECT_EQ((tio.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.xonXoff) << c.line.handshaking;
        EXPECT_NE(tio.c_cflag & (CLOCAL | CREAD), 0u);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
    }
    // A rate with no terminal speed still gets the rest of the line; the
    // speed is left for the free-rate call.
    termios odd{};
    // A speed and a size that differ from the request, so that what is kept and what is replaced
    // can be told apart: 14400 leaves B1200 in place, while CS7 with parity becomes CS8 without.
    cfsetospeed(&odd, B1200);
    odd.c_cflag |= CS7 | PARENB;
    EXPECT_FALSE(ApplyLineSettings(odd, {14400, 'N', 8, 1}));
    EXPECT_EQ(odd.c_cflag & (CSIZE | PARENB), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(cfgetospeed(&odd), B1200);
}

// The port under test opens the slave side by its path, and the test plays the device on the
// master side. The fixture holds a slave descriptor of its own, so the master sees no hang-up
// between one port's closing and the next Open.
class PtyPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        termios raw{};
        cfmakeraw(&raw);
        char name[256] = {};
        ASSERT_EQ(openpty(&master_, &slave_, name, &raw, nullptr), 0);
        path_ = name;
        // Port 1 is the pseudo-terminal, any other number a path that does not exist. The resolver
        // holds this fixture's address and outlasts SetUp, so TearDown has to take it out.
        SetSerialDeviceResolver([this](int port) { return port == 1 ? path_ : std::string("/nonexistent/tty"); });
    }
    void TearDown() override {
        SetSerialDeviceResolver(nullptr);
        // The hang-up test closes the master itself and sets -1; closing the old number again
        // could hit a descriptor opened since.
        if (master_ >= 0) close(master_);
        close(slave_);
    }
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

TEST_F(PtyPortTest, OpenSetsTheLineAndPassesBytesBothWays) {
    TermiosSerialPort port;
    port.Open(1, "2400,O,7,2");
    ASSERT_TRUE(port.IsOpen());
    termios tio{};
    // On Linux the master side reports the slave's settings, so this reads what Open has set.
    ASSERT_EQ(tcgetattr(master_, &tio), 0);
    // A pseudo-terminal keeps 8 bits without parity whatever it is told;
    // the rest of the line settings show.
    EXPECT_EQ(cfgetospeed(&tio), B2400);
    EXPECT_NE(tio.c_cflag & CSTOPB, 0u);
    EXPECT_NE(tio.c_cflag & CLOCAL, 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);

    port.Write("p\r");
    char got[2] = {};
    ASSERT_EQ(read(master_, got, 2), 2);
    EXPECT_EQ(std::string(got, 2), "p\r");

    ASSERT_EQ(write(master_, "ab", 2), 2);
    port.WaitForInput(1000);
    int events = 0;
    // Counts only receive events. The two waiting bytes give one event, raised from
    // DispatchEvents, and stay in the buffer until ReadChar takes them one by one; the third
    // ReadChar finds nothing and returns false.
    port.onEvent = [&](int e) { events += e == SerialReceive; };
    port.DispatchEvents();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(port.InBufferCount(), 2);
    char c = 0;
    ASSERT_TRUE(port.ReadChar(c));
    EXPECT_EQ(c, 'a');
    ASSERT_TRUE(port.ReadChar(c));
    EXPECT_EQ(c, 'b');
    EXPECT_FALSE(port.ReadChar(c));
}

TEST_F(PtyPortTest, SecondOpenOfTheSameDeviceIsRefused) {
    TermiosSerialPort first;
    first.Open(1, "9600,N,8,1");
    TermiosSerialPort second;
    try {
        second.Open(1, "9600,N,8,1");
        FAIL() << "opened twice";
    } catch (const VbError& e) {
        EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(second.IsOpen());
    first.Close();
    second.Open(1, "9600,N,8,1");
    EXPECT_TRUE(second.IsOpen());
}

TEST_F(PtyPortTest, OpeningFailuresSayWhy) {
    struct Case {
        int port;
        const char* settings;
        const char* reason;
    } cases[] = {
        {2, "9600,N,8,1", "No such file or directory"},
        {1, "9600,N,8", "Invalid port settings"},
    };
    for (const Case& c : cases) {
        TermiosSerialPort port;
        try {
            port.Open(c.port, c.settings);
            ADD_FAILURE() << c.settings;
        } catch (const VbError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_FALSE(port.IsOpen());
    }
}

TEST_F(PtyPortTest, RatesWithAndWithoutATerminalSpeedAreReadBack) {
    // The order matters: the rounds share one terminal, whose settings last while the fixture
    // holds the slave, so a free rate left over from 14400 would show at 9600. The last round goes
    // back from a standard speed to a free one.
    for (const int baud : {14400, 9600, 2400, 14400}) {
        TermiosSerialPort port;
        port.Open(1, std::to_string(baud) + ",N,8,1");
        ASSERT_TRUE(port.IsOpen()) << baud;
        EXPECT_EQ(FreeRate(master_), baud);
        termios tio{};
        ASSERT_EQ(tcgetattr(master_, &tio), 0);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u) << baud;
        port.Write("x");
        char got = 0;
        ASSERT_EQ(read(master_, &got, 1), 1) << baud;
        EXPECT_EQ(got, 'x');
    }
}

TEST_F(PtyPortTest, HangUpIsReportedOnceAndReadsStop) {
    TermiosSerialPort port;
    port.Open(1, "9600,N,8,1");
    ASSERT_EQ(write(master_, "x", 1), 1);
    port.WaitForInput(1000);
    close(master_);
    master_ = -1;
    std::vector<int> events;
    port.onEvent = [&](int e) { events.push_back(e); };
    char c = 0;
    // The result is not checked, so the byte may or may not outlive the hang-up. What counts is
    // that two dispatches bring one SerialCdChange and that the buffer ends empty.
    port.ReadChar(c);
    port.WaitForInput(10);
    port.DispatchEvents();
    port.DispatchEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), SerialCdChange), 1);
    EXPECT_EQ(port.InBufferCount(), 0);
    port.Write("ignored");  // no error, no hang
}

TEST(SerialDeviceTest, PortNumbersMapToDevicesUnlessTold) {
    SetSerialDeviceResolver(nullptr);
    EXPECT_EQ(SerialDevicePath(1), "/dev/ttyS0");
    // An empty answer falls back to the built-in name, whose number is one below the port's: port
    // 4 gives ttyS3.
    SetSerialDeviceResolver([](int port) { return port == 3 ? std::string("/dev/ttyUSB0") : std::string(); });
    EXPECT_EQ(SerialDevicePath(3), "/dev/ttyUSB0");
    EXPECT_EQ(SerialDevicePath(4), "/dev/ttyS3");
    SetSerialDeviceResolver(nullptr);
}

}  // namespace
}  // namespace terva
