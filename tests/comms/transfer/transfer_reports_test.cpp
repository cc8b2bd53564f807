#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/paths/file_paths.h"
#include "base/text/encrypt.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/curl_carrier.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

TEST(TransferReportsTest, ErrorTextsAndNameSplits) {
    struct {
        std::string got;
        std::string expected;
    } cases[] = {
        {CFtp::GetECode(12007), "Server name could not be resolved"},
        {CFtp::GetECode(12014),
         "Request to connect and login to an FTP server could not be completed because the supplied password is "
         "incorrect. "},
        {CFtp::GetECode(12003, std::string("550 week.htm: No such file\0junk", 31)), "550 week.htm: No such file"},
        {CFtp::GetECode(12003), "Extended error returned from server"},
        {CFtp::GetECode(99), "Error 99 - details not available"},
        {CFtp::ChilkatConnectFailText(103), "Handshake failed."},
        {CFtp::ChilkatConnectFailText(999), "Unknown (999"},
        {CFtp::StripNull(std::string("\0abc", 4)), ""},
        {CFtp::StripNull("abc"), "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
    // Pieces are joined as stored, without a blank between them.
    EXPECT_NE(CFtp::GetECode(12013).find("could notbe completed"), std::string::npos);
}

TEST(TransferReportsTest, ParseRemoteFileNameSplitsAtTheLastSlash) {
    struct {
        const char* name;
        const char* path;
        const char* file;
    } cases[] = {
        {"/reports/2026/week.htm", "/reports/2026", "week.htm"},
        {"/file.csv", "/", "file.csv"},
        {"file.csv", "", "file.csv"},
        {"/data/sub", "/data/sub", ""},
        {"/data.old/sub", "/data.old", "sub"},
        {"ftp:/data/x.txt", "/data", "x.txt"},
    };
    for (const auto& c : cases) {
        std::string path;
        std::string file;
        CFtp::ParseRemoteFileName(c.name, path, file);
        EXPECT_EQ(path, c.path) << c.name;
        EXPECT_EQ(file, c.file) << c.name;
    }
}

class TransferRateTest : public test::ProgramTest {};

TEST_F(TransferRateTest, RateMessageCountsTheWholeElapsedTime) {
    const double now = 46000.5;
    program.SetNow(now);
    auto ago = [&](double seconds) { return now - seconds / 86400.0; };
    EXPECT_EQ(CFtp::RateMessage("x", ago(90), 0), "x01:30 [0 bytes/sec]");
    EXPECT_EQ(CFtp::RateMessage("", ago(7200), 14400000), "02:00:00 [2,000 bytes/sec]");
    EXPECT_EQ(CFtp::RateMessage("", ago(3599), 0), "59:59 [0 bytes/sec]");
    EXPECT_EQ(CFtp::RateMessage("", ago(3600), 0), "00:00 [0 bytes/sec]");
    EXPECT_EQ(CFtp::RateMessage("", ago(3601), 0), "01:00:01 [0 bytes/sec]");
    // A transfer of more than a day does not start again at 0 hours.
    EXPECT_EQ(CFtp::RateMessage("", ago(25 * 3600), 0), "25:00:00 [0 bytes/sec]");
}

// A carrier whose log-in is refused, as a server that is not there.
class RefusingCarrier : public ITransferCarrier {
public:
    bool Connect(const CarrierLogin& login) override {
        seen = login;
        return false;
    }
    void Disconnect() override {}
    bool Connected() const override { return false; }
    bool DirectoryExists(const std::string&) override { return false; }
    bool CreateDirectory(const std::string&) override { return false; }
    bool FileExists(const std::string&) override { return false; }
    bool FileSize(const std::string&, double&) override { return false; }
    bool Get(const std::string&, const std::string&) override { return false; }
    bool Put(const std::string&, const std::string&) override { return false; }
    bool Rename(const std::string&, const std::string&) override { return false; }
    bool Delete(const std::string&) override { return false; }
    std::string LastErrorText() const override { return "connection refused"; }
    int ConnectFailReason() const override { return 7; }
    static inline CarrierLogin seen;
};

class TransferErrorTest : public test::ProgramTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(std::filesystem::path(SharedFullPath("x")).parent_path());
        std::ofstream(SharedFullPath(kServicesFileName), std::ios::binary)
            << "North~127.0.0.1~grower~" << CEncrypt().Encrypt("pw1234", kTransferServicesSeed)
            << "~~~0~1~1~0~2121~0~\r\n";
        CFtp::SetConnectionTypeSource([](std::string_view) { return std::int16_t{2}; });
        CFtp::SetCarrierFactory([](std::int16_t) { return std::make_unique<RefusingCarrier>(); });
        program.SetNow(46000.5);
    }
    void TearDown() override {
        CFtp::SetCarrierFactory(MakeCurlCarrier);
        CFtp::SetConnectionTypeSource(nullptr);
    }
};

TEST_F(TransferErrorTest, FirstComponentFailureSwitchesTheTraceOnOnce) {
    CFtp ftp;
    ftp.AutomaticTraceIfError(-1);
    std::vector<std::string> statuses;
    ftp.StatusLabel = [&](std::string_view text, std::uint32_t) { statuses.emplace_back(text); };
    EXPECT_FALSE(ftp.ConfigureService("North", true));
    EXPECT_EQ(RefusingCarrier::seen.port, 2121);
    EXPECT_EQ(RefusingCarrier::seen.password, "pw1234");
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), "Cannot connect to: 127.0.0.1 - connection refused");

    const std::string log = test::ReadFile(ftp.TraceLogFile());
    const std::string first = log.substr(0, log.find("\r\n"));
    EXPECT_EQ(first.rfind("9 Dec 2025 12:00:00:Server=127.0.0.1 : Automatic switch trace on because: "
                          "ChilkatError:Connect():Connect():fail reason=7=Connect Rejected",
                          0),
              0U)
        << first;
    EXPECT_TRUE(first.ends_with(" Switch TraceStatus ON Switch TraceDetails ON")) << first;
    // No password in the log, the trace or the boxes.

    // A second failure of the same kind shows no second box and switches
    // nothing again; the log-in is traced now, its password masked.
    const auto boxes = program.Messages().shown.size();
    EXPECT_FALSE(ftp.Connect());
    EXPECT_EQ(program.Messages().shown.size(), boxes);
    const std::string again = test::ReadFile(ftp.TraceLogFile());
    EXPECT_EQ(again.find("Automatic switch"), again.rfind("Automatic switch"));
    EXPECT_NE(again.find("Password: ***"), std::string::npos);
    EXPECT_EQ(again.find("pw1234"), std::string::npos);
    for (const auto& line : program.Trace().lines) EXPECT_EQ(line.find("pw1234"), std::string::npos) << line;
    for (const auto& m : program.Messages().shown) EXPECT_EQ(m.text.find("pw1234"), std::string::npos);
}

// The connection's lines in the transfer list are in the words of the
// language file, around the user and server they name.
TEST_F(TransferErrorTest, TheConnectionsListLinesReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n63358~0~Utilisateur :\r\n63359~0~Mot de passe :\r\n"
                      "63362~0~Deconnexion\r\n");
    CFtp ftp;
    ftp.TraceStatus(1);
    std::vector<std::string> lines;
    ftp.ListBoxTrace = [&](std::string_view line) { lines.emplace_back(line); };
    EXPECT_FALSE(ftp.ConfigureService("North", true));
    ftp.PublicDisconnect();
    for (const char* line : {"Utilisateur : grower", "Mot de passe : ***", "Deconnexion"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n"
                                                                            << ::testing::PrintToString(lines);
    }
}

// A carrier that moves a file in steps and stops when its progress call
// says so, as libcurl does.
class SteppingCarrier : public RefusingCarrier {
public:
    bool Connect(const CarrierLogin&) override { return true; }
    bool Connected() const override { return true; }
    bool DirectoryExists(const std::string&) override { return true; }
    bool FileSize(const std::string&, double& size) override {
        size = 4000;
        return true;
    }
    bool Get(const std::string&, const std::string&) override { return Move(); }
    bool Put(const std::string&, const std::string&) override { return Move(); }
    std::string LastErrorText() const override { return "aborted by callback"; }

private:
    bool Move() {
        for (int percent = 0; percent <= 100; percent += 25)
            if (progress && !progress(percent)) return false;
        return true;
    }
};

// A window's handler that fails while a file moves stops the transfer; the
// failure is told once, with its reason, and is not taken for the user's
// Cancel.
TEST_F(TransferErrorTest, AHandlerFailingInsideATransferIsReportedNotTakenForACancel) {
    CFtp::SetCarrierFactory([](std::int16_t) { return std::make_unique<SteppingCarrier>(); });
    const std::string upload = program.Home() + "up.csv";
    std::ofstream(upload, std::ios::binary) << "1,2,3\r\n";
    struct Case {
        const char* name;
        std::function<bool(CFtp&)> transfer;
    } cases[] = {
        {"get", [&](CFtp& ftp) { return ftp.GetFile("week.csv", program.Home() + "week.csv"); }},
        {"put", [&](CFtp& ftp) { return ftp.PutFile(upload, "up.csv"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFtp ftp;
        ASSERT_TRUE(ftp.ConfigureService("North", true));
        program.Messages().shown.clear();
        int pumps = 0;
        ftp.PumpEvents = [&] {
            ++pumps;
            throw std::runtime_error("the grid's row is gone");
        };
        EXPECT_FALSE(c.transfer(ftp));
        ftp.PumpEvents = nullptr;
        EXPECT_EQ(pumps, 1);
        ASSERT_EQ(program.Messages().shown.size(), 1U);
        EXPECT_NE(program.Messages().shown[0].text.find("the grid's row is gone"), std::string::npos)
            << program.Messages().shown[0].text;
        EXPECT_EQ(ftp.LastTransferProblem(), "unexpected error");
        // The next transfer starts clean.
        program.Messages().shown.clear();
        EXPECT_TRUE(c.transfer(ftp));
        EXPECT_TRUE(program.Messages().shown.empty());
    }
}

TEST_F(TransferErrorTest, UnknownProtocolAndNoNetworkFailWithoutConnecting) {
    std::ofstream(SharedFullPath(kServicesFileName), std::ios::binary)
        << "Odd~127.0.0.1~u~p~~~0~1~1~9x\r\nFar~ftp.example~u~p~~~0\r\n";
    CFtp::SetConnectionTypeSource(
        [](std::string_view server) { return static_cast<std::int16_t>(server == "127.0.0.1" ? 2 : 0); });
    CFtp ftp;
    EXPECT_FALSE(ftp.ConfigureService("Odd", true));
    EXPECT_EQ(ftp.ProtocolLabel(), "Unknown Protocol [9]");
    EXPECT_FALSE(ftp.ConfigureService("Far", false));
}

TEST_F(TransferErrorTest, UnroutableHostFailsWithinTheTimeOut) {
    // A documentation address: nothing answers there.
    std::ofstream(SharedFullPath(kServicesFileName), std::ios::binary) << "Void~192.0.2.1~u~p~~~0~1~1~0\r\n";
    SaveLocalSetting("Web", "TransferTimeout", Variant(2));
    CFtp::SetCarrierFactory(MakeCurlCarrier);
    CFtp ftp;
    ftp.Unattended = true;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ftp.ConfigureService("Void", true));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(program.Messages().shown.empty());
}

}  // namespace
}  // namespace terva
