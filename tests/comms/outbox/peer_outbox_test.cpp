// The outbox against real servers on 127.0.0.1 (pyftpdlib, aiosmtpd and the
// HTTP stub), started by tests/peers/peers.sh; TERVA_PEERS_DIR names the
// folder with their ports, users and passwords.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/paths/file_paths.h"
#include "comms/outbox/internet_outbox.h"
#include "comms/outbox/web_settings.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/ftp_service.h"
#include "runtime/settings/settings.h"
#include "support/peers.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;
using test::MailCount;
using test::PeersDir;
using test::PeerWord;

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

int FtpLogins() { return Count(test::ReadFile(PeersDir() + "ftp/server.log"), "logged in"); }
int GatewayPosts() { return Count(test::ReadFile(PeersDir() + "http/posts.log"), "\n"); }

class PeerOutbox : public test::ProgramTest {
protected:
    void SetUp() override {
        if (PeersDir().empty()) GTEST_SKIP() << "the servers run under ctest (fixture transfer_peers)";
        fs::create_directories(fs::path(SharedFullPath("x")).parent_path());
        program.SetNow(46000.5);
        web = program.Home() + "web";
        fs::create_directories(web);
        FTPService s;
        s.Name = "Peer";
        s.ServerName = "127.0.0.1";
        s.UserName = PeerWord("ftp/user");
        s.Password = PeerWord("ftp/password");
        s.InitialFolder = "htdocs";
        s.LogFilesSent = 1;
        s.Protocol = ProtocolFtp;
        s.Port = PeerWord("ftp/port");
        std::ofstream(SharedFullPath(kServicesFileName), std::ios::binary) << ServiceLine(s) << "\r\n";
        SaveLocalSetting("Web", "HTTPCAFile", Variant(PeersDir() + "http/ca.pem"));
        SaveLocalSetting("Web", "TransferTimeout", Variant("5"));
        SaveLocalSetting("Web", "SMSHostClickatell", Variant("127.0.0.1:" + PeerWord("http/port", 1)));

        outbox.findGrower = [](long id, OutboxGrower& g) {
            g = {"Grower " + std::to_string(id), "g" + std::to_string(id) + "@farm.test", "0498765432"};
            return true;
        };
        outbox.siteName = [](long) { return std::string("North 7"); };
        outbox.unload = [this] { unloaded = true; };
        outbox.Load();
        outbox.localDataRoot = web;
        outbox.webDataRoot = "www";
        WebSettings& w = outbox.settings;
        w.ftpService = "Peer";
        w.SMTPSendMode = 4;
        w.SMTPServer = "127.0.0.1";
        w.SMTPPort = PeerWord("smtp/port", 1);
        w.UseSSL = 1;
        w.SMTPAuthentication = 1;
        w.SMTPUserID = PeerWord("smtp/user");
        w.SMTPPassword = PeerWord("smtp/password");
        w.EmailFrom = "me@farm.test";
        w.SMSProvider = 1;
        w.SMSUserID = "AC1";
        w.SMSPassword = "pw";
        w.SMSAPI_ID = "key";
        w.CountryPrefix = "04";
        w.InternationalPrefix = "614";
    }
    void QueueEverything() {
        for (const char* name : {"a.htm", "b.htm", "maps/c.png"}) {
            fs::create_directories(fs::path(web + "/north7/" + name).parent_path());
            std::ofstream(web + "/north7/" + name) << name;
            outbox.AddFile("north7/" + std::string(name));
        }
        outbox.AddEmail(21, 2101, "Week 7", "Irrigate 20 mm");
        outbox.AddEmail(22, -1, "Summary", "All sites");
        outbox.AddSMS(21, 2101, "Irrigate 20 mm");
    }

    InternetOutbox outbox;
    std::string web;
    bool unloaded = false;
};

TEST_F(PeerOutbox, AutomaticRunSendsFilesMailsAndSmsThenUnloads) {
    QueueEverything();
    const int logins = FtpLogins();
    const std::size_t mails = MailCount();
    const int posts = GatewayPosts();
    outbox.DoSendFiles();
    outbox.Activate();
    EXPECT_TRUE(unloaded) << outbox.StatusText();
    EXPECT_EQ(outbox.FileCount(), 0);
    const std::string root = PeersDir() + "ftp/root/htdocs/www/north7/";
    for (const char* name : {"a.htm", "b.htm", "maps/c.png"}) EXPECT_EQ(test::ReadFile(root + name), name);
    // The run and its folder check log in once each, not once per file.
    EXPECT_LE(FtpLogins() - logins, 2);
    EXPECT_EQ(MailCount(), mails + 2);
    EXPECT_EQ(GatewayPosts(), posts + 1);
}

TEST_F(PeerOutbox, MailServerDownLeavesTheWindowOpenWithTheMessages) {
    QueueEverything();
    outbox.settings.SMTPPort = "1";  // nothing listens there
    outbox.settings.UseSSL = 0;
    outbox.settings.SMTPAuthentication = 0;
    const int posts = GatewayPosts();
    outbox.DoSendFiles();
    outbox.Activate();
    EXPECT_FALSE(unloaded);
    EXPECT_TRUE(outbox.Files().empty());
    EXPECT_EQ(outbox.Emails().size(), 2U);
    EXPECT_EQ(outbox.Sms().size(), 1U);
    EXPECT_EQ(GatewayPosts(), posts);
    EXPECT_EQ(outbox.CommandState(), 0);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(PeerOutbox, CheckSpecialFetchesTheListedFilesAndRefusesEscapes) {
    const std::string site = PeersDir() + "http/www/std/";
    fs::create_directories(site);
    std::ofstream(site + "rivaduduru.zoz") << "<html>\nterva.css\nlogo_ge.gif\n../evil.js\n\n";
    std::ofstream(site + "terva.css") << "body{}";
    std::ofstream(site + "logo_ge.gif") << "GIF89a";
    std::ofstream(PeersDir() + "http/www/evil.js") << "alert(1)";
    SaveLocalSetting("GENERAL", "AppURL", Variant("https://127.0.0.1:" + PeerWord("http/port", 1) + "/site/std"));
    outbox.cssFile = web + "/terva.css";

    EXPECT_TRUE(outbox.CheckSpecialRemoteFiles(true));
    ASSERT_FALSE(program.Messages().shown.empty());
    const std::string summary = program.Messages().shown.back().text;
    EXPECT_EQ(summary.rfind("2 files added ready for upload", 0), 0U) << summary;
    EXPECT_NE(summary.find("'../evil.js'"), std::string::npos) << summary;
    EXPECT_EQ(outbox.Files().size(), 2U);
    EXPECT_EQ(test::ReadFile(web + "/logo_ge.gif"), "GIF89a");
    EXPECT_FALSE(fs::exists(program.Home() + "evil.js"));

    outbox.Files().clear();
    SaveLocalSetting("GENERAL", "AppURL", Variant("https://127.0.0.1:" + PeerWord("http/port", 1) + "/site/none/"));
    EXPECT_FALSE(outbox.CheckSpecialRemoteFiles(true));
    EXPECT_TRUE(
        program.Shown("File: https://127.0.0.1:" + PeerWord("http/port", 1) + "/site/none/rivaduduru.zoz not found"));
    EXPECT_TRUE(outbox.Files().empty());
}

// Growers with 3 pages each, as a report run leaves them: one log-in for the
// run, one for the folder check, every file sent. Each file takes a few
// milliseconds; the client used to sit out a second after every few of
// them, which the gaps between the run's event pumps show. The time is
// printed, not held: a loaded machine stretches it, never the gaps by the dozen.
// TERVA_OUTBOX_GROWERS=200 gives the full run (20 growers otherwise).
TEST_F(PeerOutbox, RunOfGrowersWith3FilesEach) {
    const char* given = std::getenv("TERVA_OUTBOX_GROWERS");
    const int growers = given ? std::max(1, std::atoi(given)) : 20;
    const std::string bytes(30 * 1024, 'w');
    for (int g = 0; g < growers; ++g) {
        const std::string folder = "run200/g" + std::to_string(g) + "/";
        fs::create_directories(web + "/" + folder);
        for (int f = 0; f < 3; ++f) {
            std::ofstream(web + "/" + folder + std::to_string(f) + ".htm") << bytes;
            outbox.AddFile(folder + std::to_string(f) + ".htm");
        }
    }
    const int logins = FtpLogins();
    auto pumped = std::chrono::steady_clock::now();
    int longGaps = 0;
    outbox.pumpEvents = [&] {
        const auto now = std::chrono::steady_clock::now();
        if (now - pumped >= std::chrono::milliseconds(500)) ++longGaps;
        pumped = now;
    };
    const auto start = std::chrono::steady_clock::now();
    pumped = start;
    EXPECT_TRUE(outbox.DoFileCommand(0)) << outbox.StatusText();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ figures  ] %d files in %d folders through the outbox: %.1f s\n", growers * 3, growers, seconds);
    EXPECT_TRUE(outbox.Files().empty());
    EXPECT_EQ(outbox.StatusText(), std::to_string(growers * 3) + " files(s) sent...");
    EXPECT_LE(FtpLogins() - logins, 2);
    // Two hiccups of a loaded machine are allowed; the waits came by the dozen.
    EXPECT_LE(longGaps, 2);
    EXPECT_EQ(test::ReadFile(PeersDir() + "ftp/root/htdocs/www/run200/g" + std::to_string(growers - 1) + "/2.htm"),
              bytes);
}

}  // namespace
}  // namespace terva
