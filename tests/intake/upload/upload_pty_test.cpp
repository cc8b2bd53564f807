// The upload against a simulated logger on a real pseudo-terminal, in real
// time (label "serial").
#include <gtest/gtest.h>

#include <termios.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "intake/upload/communications.h"
#include "platform/serial/termios_serial_port.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "support/logger_simulator.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Discards whatever the upload reports, so these tests judge a run by its bytes, its files and the
// state of comms.
class NoParent : public IUploadParent {
public:
    void Status(std::string_view) override {}
    void ClearProcessStatus() override {}
    void ProcessStatus(double) override {}
};

// Steady time does not jump when the system clock is set. The same function feeds comms and endMs,
// so both measure on one scale.
double SteadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Descriptors of this process open on the device (whose node goes with a
// hang-up).
int OpenOn(const std::string& device) {
    int n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        // With an error code, read_symlink gives an empty path instead of throwing, so an entry
        // that cannot be read simply does not match.
        const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
        // Linux adds " (deleted)" to the link of an open file whose node is gone. Without the
        // second comparison, a descriptor left open after a hang-up would be missed.
        n += target == device || target == device + " (deleted)";
    }
    return n;
}

class SerialPtyTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // The simulator's slave path is saved as Device1, so the upload on port 1 opens the
        // pseudo-terminal. TearDown removes the resolver, which would otherwise outlast the test.
        WireUploadPortDevices();
        SaveLocalSetting("DRCommunications", "Device1", Variant(sim.SlavePath()));
    }
    void TearDown() override { SetSerialDeviceResolver(nullptr); }

    void UseModel(int model) {
        UploadSettings record;
        record.ChangeDRType(model);
    }
    // The simulator has to be running before the first wake-up byte goes out. endMs covers the
    // upload alone, without the time Stop takes.
    bool Run() {
        sim.Start();
        const double start = SteadyMs();
        const bool ok = comms.UploadLogger(parent);
        endMs = SteadyMs() - start;
        sim.Stop();
        return ok;
    }
    // Times (since the start) of the bytes one way that equal c.
    std::vector<double> Times(unsigned char c, bool fromProgram) {
        std::vector<double> at;
        for (const auto& b : sim.Log())
            if (b.c == c && b.fromProgram == fromProgram) at.push_back(b.atMs);
        return at;
    }
    std::string PostFile() { return test::ReadFile(comms.PostFilePath()); }

    test::LoggerSimulator sim;
    TermiosSerialPort port;
    // Takes port, so it must stay declared after it: members are built in this order and destroyed
    // in reverse.
    Communications comms{port, SteadyMs};
    NoParent parent;
    double endMs = 0;
};

TEST_F(SerialPtyTest, Model2DumpWithChecksums) {
    sim.Expect("pp\r\r");
    sim.SendLine("3,220,1410");
    sim.Expect("\x06");
    sim.SendLine("2,221,1388");
    sim.Expect("\x06");
    sim.SendLine("1,222,1402");
    sim.Expect("\x06");
    ASSERT_TRUE(Run());
    EXPECT_EQ(sim.Failure(), "");
    const auto ps = Times('p', true);
    const auto crsIn = Times('\r', true);
    ASSERT_EQ(ps.size(), 2u);
    ASSERT_EQ(crsIn.size(), 2u);
    EXPECT_NEAR(ps[1] - ps[0], 1000, 150);
    EXPECT_NEAR(crsIn[0] - ps[1], 1000, 150);
    EXPECT_NEAR(crsIn[1] - crsIn[0], 1000, 150);
    const auto acks = Times(6, true);
    const auto crsOut = Times('\r', false);
    ASSERT_EQ(acks.size(), 3u);
    ASSERT_EQ(crsOut.size(), 3u);
    // The model's default pause is 200 ms; 5 ms less is accepted because these are real-time
    // stamps.
    for (int i = 0; i < 3; ++i) EXPECT_GE(acks[i] - crsOut[i], 195) << i;
    EXPECT_EQ(PostFile(), "220,1410\r\n221,1388\r\n222,1402\r\n");
    // Silence ends the run 2 to 3 seconds after the last byte, or after the
    // wake-up's last wait when the short dump came inside it.
    const double quiet = endMs - std::max(acks.back(), crsIn[1] + 1000);
    EXPECT_GE(quiet, 1900);
    EXPECT_LE(quiet, 3300);
    const termios tio = sim.Attributes();
    // The speed and the eight data bits come from the model's default settings, "300,N,8,1".
    EXPECT_EQ(cfgetospeed(&tio), B300);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
}

TEST_F(SerialPtyTest, BadChecksumIsNakedAndTheResentLineAccepted) {
    sim.Expect("pp\r\r");
    // Sent as it stands: the right sum for this line is 529, so 528 fails by one.
    sim.Send("3,220,1410,528\r");
    sim.Expect("\x15");
    sim.SendLine("3,220,1410");
    sim.Expect("\x06");
    sim.SendLine("2,221,1388");
    sim.Expect("\x06");
    sim.SendLine("1,222,1402");
    sim.Expect("\x06");
    ASSERT_TRUE(Run());
    const auto naks = Times(21, true);
    const auto crsOut = Times('\r', false);
    ASSERT_EQ(naks.size(), 1u);
    EXPECT_NEAR(naks[0] - crsOut[0], 2000, 250);
    // The accepted lines bring the count back to zero after the one failure.
    EXPECT_EQ(comms.ErrorCount(), 0);
    EXPECT_EQ(PostFile(), "220,1410\r\n221,1388\r\n222,1402\r\n");
}

TEST_F(SerialPtyTest, SilentLoggerEndsWithNoHeaderLine) {
    EXPECT_FALSE(Run());
    EXPECT_EQ(comms.QuitReason(), "No header line");
    EXPECT_TRUE(program.Shown(GetLanguageText(14041) + "..."));
    // The four wake-up bytes, a second apart, take about 3 seconds, which leaves some 2.5 seconds
    // for the wait that finds no line.
    EXPECT_LT(endMs, 5500);
}

TEST_F(SerialPtyTest, HangUpMidDumpEndsCleanly) {
    sim.Expect("pp\r\r");
    sim.SendLine("3,220,1410");
    sim.Expect("\x06");
    // No CR follows, so this half line must not reach the post file. One line of the three
    // announced is too few, hence the false result.
    sim.Send("2,221,13");
    sim.HangUp();
    EXPECT_FALSE(Run());
    EXPECT_EQ(comms.QuitUpload(), QuitSilence);
    EXPECT_EQ(PostFile(), "220,1410\r\n");
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(comms.Uploading());
    EXPECT_EQ(OpenOn(sim.SlavePath()), 1);  // the simulator's own end only
}

TEST_F(SerialPtyTest, CommandFileBytesGoOutFiftyMillisecondsApartAndRawBytesAreKept) {
    UseModel(LoggerCNC);
    // comms was built with the fixture, before UseModel stored the new model, so its settings are
    // read again here.
    comms.Settings().Load();
    // On disk the line reads p\r\e\\\N and becomes five bytes: p, CR, ESC, a backslash and N. The
    // line's own CR LF is not sent.
    program.WriteFile("cnc_commands.txt", "p\\r\\e\\\\\\N\r\n");
    sim.Expect(std::string("p\r\x1b\\N"));
    sim.Send("ID,DATE\r\n101,45000,1200\r\n");
    EXPECT_TRUE(Run());
    std::vector<double> at;
    for (const auto& b : sim.Log())
        if (b.fromProgram) at.push_back(b.atMs);
    ASSERT_EQ(at.size(), 5u);
    for (int i = 1; i < 5; ++i) EXPECT_NEAR(at[i] - at[i - 1], 50, 30) << i;
    EXPECT_EQ(PostFile(), sim.SentBytes());
}

}  // namespace
}  // namespace terva
