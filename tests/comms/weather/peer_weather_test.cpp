// Weather downloads against the servers on 127.0.0.1 that tests/peers/peers.sh
// starts (TERVA_PEERS_DIR): the HTTP(S) stub with its request log and test
// routes, the FTP server and the SMTP server. Every reply is hand-written.
#include <gtest/gtest.h>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/vb/application.h"
#include "comms/outbox/web_settings.h"
#include "comms/transfer/ftp_service.h"
#include "runtime/settings/settings.h"
#include "weather_fixture.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;

// Gives the folder with a trailing slash, so callers append relative names directly. Empty means
// the variable is unset, which SetUp and TearDown both test for.
std::string PeersDir() {
    const char* dir = std::getenv("TERVA_PEERS_DIR");
    return dir ? std::string(dir) + "/" : std::string();
}

// Returns the word at a position counted from 0, split at white space. A read past the end leaves
// the previous word in place, so a file with too few words yields its last word, and an empty file
// yields an empty string.
std::string PeerWord(const std::string& file, int index = 0) {
    std::istringstream words(ReadFile(PeersDir() + file));
    std::string word;
    for (int i = 0; i <= index; ++i) words >> word;
    return word;
}

// A port nothing listens on.
std::string ClosedPort() { return "1"; }

class PeerWeather : public WeatherTest {
protected:
    void SetUp() override {
        // The skip returns from SetUp and the test body does not run, but TearDown still does,
        // which is why it checks the folder again.
        if (PeersDir().empty()) GTEST_SKIP() << "the servers run under ctest (fixture transfer_peers)";
        // A fixed clock: the notice test expects this moment as "20 Nov 2025 06:05" in the mail.
        program.SetNow(At(2025, 11, 20, 6, 5));
        // The port file holds two words, the plain HTTP port first and the HTTPS port second.
        base = "http://127.0.0.1:" + PeerWord("http/port", 0);
        secure = "https://127.0.0.1:" + PeerWord("http/port", 1);
        // Starts each test with no log, so Logged returns this test's requests and its counts and
        // indexes hold. Removing a file that does not exist is no error.
        fs::remove(PeersDir() + "http/requests.log");
    }
    void TearDown() override {
        // Routes written by one test must not answer the requests of the next.
        if (!PeersDir().empty()) fs::remove(PeersDir() + "http/routes.json");
    }
    // Real requests, each method's address on the stub.
    void MakeLive(const std::vector<ScenarioLine>& scenarios) {
        // Make comes first because it installs the scripted httpGet and resets httpOptions; the
        // two lines below would be lost if they ran before it. The limit to the local host that
        // Make sets stays in force, and so does its recording sendNotice.
        Make(scenarios, {}, base);
        wx->httpGet = [](const std::string& url, const HttpOptions& options) { return HttpGet(url, options); };
        wx->httpOptions.caFile = PeersDir() + "http/ca.pem";
    }
    // Each call replaces the whole route file. The stream is a temporary that closes at the end of
    // the statement, so the routes are on disk before a download starts.
    void Routes(const nlohmann::json& routes) { std::ofstream(PeersDir() + "http/routes.json") << routes.dump(); }
    // The log holds one JSON object per line, in the order the requests arrived. A line that is
    // not JSON makes parse throw, which fails the test.
    std::vector<nlohmann::json> Logged() {
        std::vector<nlohmann::json> lines;
        std::istringstream in(ReadFile(PeersDir() + "http/requests.log"));
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    std::string base, secure;
};

// One download of each kind: method 6 names the program in its User-Agent and sends no key, while
// method 5 sends the key in its query and no User-Agent. The scenario order fixes the log order,
// so log[0] belongs to norway.csv.
TEST_F(PeerWeather, RequestsArriveAsSentAndRepliesAreCooked) {
    ScopedTimeZone zone("Australia/Brisbane");
    MakeLive({{.id = 1, .file = "norway.csv", .method = 6}, {.id = 2, .file = "wapi.csv", .method = 5}});
    Routes({{"/weatherapi/locationforecast/2.0/compact",
             {{"body", R"({"properties":{"timeseries":[{"time":"2025-11-20T22:00:00Z","data":{"instant":)"
                       R"({"details":{"air_temperature":12.5}}}}]}})"}}},
            {"/v1/forecast.json",
             {{"body", R"({"forecast":{"forecastday":[{"hour":[{"time":"2025-11-20 00:00","precip_mm":0.5}]}]}})"}}}});
    wx->DownloadZ("all");
    EXPECT_EQ(wx->ProcessedCount(), 2);
    EXPECT_EQ(wx->FailedFiles(), "");
    const auto log = Logged();
    ASSERT_EQ(log.size(), 2u);
    // The coordinates are the default texts of Location, so they must reach the query digit for
    // digit.
    EXPECT_EQ(log[0]["query"], "lat=-35.45&lon=147.25");
    EXPECT_EQ(log[0]["headers"]["User-Agent"], App().Name() + App().Version());
    EXPECT_EQ(log[1]["query"], "q=-35.45,147.25&days=7&key=K7");
    EXPECT_FALSE(log[1]["headers"].contains("User-Agent"));
    // The header line is cut off to compare the data row alone. 22:00 UTC is 08:00 the next day in
    // Brisbane (UTC+10). The five details the reply lacks stay empty, but missing rain becomes 0.
    EXPECT_EQ(Shared("norway.csv").substr(Shared("norway.csv").find("\r\n") + 2),
              "2025/11/21 08:00:00, 12.5, , , , , , 0\r\n");
    // The times of this service are kept as they came, without a zone shift, and absent values
    // leave empty columns with no spaces.
    EXPECT_EQ(Shared("wapi.csv"),
              "DateTime,precip_mm,temp_c,wind_kph,humidity,chance_of_rain\r\n"
              "2025-11-20 00:00,0.5,,,,\r\n");
}

// Five scenarios fail in five ways (status 500, empty body, timeout, refused connection, dropped
// connection). The good one stands last, so its file shows that no earlier failure stopped the
// run.
TEST_F(PeerWeather, EachFailureIsListedWithItsFileKeptAndTheRunGoesOn) {
    MakeLive({{.id = 1, .file = "page.csv", .method = 1},
              {.id = 2, .file = "empty.csv", .method = 5},
              {.id = 3, .file = "slow.csv", .method = 3},
              {.id = 4, .file = "refused.csv", .method = 8},
              {.id = 5, .file = "dropped.csv", .method = 6},
              {.id = 6, .file = "good.csv", .method = 2, .server = "North"}});
    // Moves method 8 alone to the closed port. This must follow MakeLive, which loads the store
    // with every method on the stub.
    store->SetURL(store->FindMethodIndex(8), "http://127.0.0.1:" + ClosedPort() + "/v1/forecast");
    // One second is shorter than the three-second delay routed for slow.csv, so that request runs
    // out of time although its body is valid JSON.
    wx->httpOptions.timeoutSeconds = 1;
    wx->httpOptions.totalTimeoutSeconds = 1;
    Routes({{"/downloadfolder/page.csv", {{"status", 500}, {"body", "<h1>Server error</h1>"}}},
            {"/v1/forecast.json", {{"status", 200}, {"body", ""}}},
            {"/data/3.0/onecall/hourly", {{"delay", 3}, {"body", R"({"daily":[]})"}}},
            {"/weatherapi/locationforecast/2.0/compact", {{"close", true}}},
            {"/api/", {{"body", "ESReadings\r\nDate Time,A1\r\n2025/11/20 06:00,31.2\r\n"}}}});
    for (const char* name : {"page.csv", "empty.csv", "slow.csv", "refused.csv", "dropped.csv"}) {
        Data(name, "earlier");
    }
    wx->DownloadZ("all");
    // Failed scenarios count as processed too: five failures and one success make 6.
    EXPECT_EQ(wx->ProcessedCount(), 6);
    // Every entry in the lists is preceded by a line break, so even a single name starts with one.
    EXPECT_EQ(wx->DownloadedFiles(), "\r\ngood.csv");
    const std::string failed = wx->FailedFiles();
    // The first two reasons are compared in full. The last three stop at the error kind, as the
    // rest of their text is not fixed here.
    for (const char* part :
         {"\r\npage.csv:Error:HTTPResponse:the server answered 500", "\r\nempty.csv:Error:Response:the reply was empty",
          "\r\nslow.csv:Error:Response:", "\r\nrefused.csv:Error:Response:", "\r\ndropped.csv:Error:Response:"}) {
        EXPECT_NE(failed.find(part), std::string::npos) << part << "\n" << failed;
    }
    // The first letter is left out so that both "Timed out" and "timed out" match.
    EXPECT_NE(failed.find("imed out"), std::string::npos) << failed;
    for (const char* name : {"page.csv", "empty.csv", "slow.csv", "refused.csv", "dropped.csv"}) {
        EXPECT_EQ(Shared(name), "earlier") << name;
    }
    EXPECT_EQ(Shared("good.csv"), "Date Time,A1\r\n2025/11/20 06:00,31.2\r\n");
}

// The same server and file are fetched twice and only the authority file changes, so the second
// result can come from nothing but the certificate check.
TEST_F(PeerWeather, HttpsIsTrustedOnlyWithTheTestAuthority) {
    MakeLive({{.id = 1, .file = "tls.csv", .method = 1, .server = secure + "/site"}});
    fs::create_directories(PeersDir() + "http/www");
    // The served text has no final line break; the stored file is expected to gain one.
    std::ofstream(PeersDir() + "http/www/tls.csv") << "Date,Rain\r\n2025/11/20,1";
    EXPECT_TRUE(wx->DownloadHTTP(1, 1)) << wx->CurrentProblem();
    EXPECT_EQ(Shared("tls.csv"), "Date,Rain\r\n2025/11/20,1\r\n");
    wx->httpOptions.caFile = PeersDir() + "smtp/rogue_ca.pem";
    // Overwrites the first download, so that finding "earlier" afterwards proves the failed
    // attempt left the file alone.
    Data("tls.csv", "earlier");
    EXPECT_FALSE(wx->DownloadHTTP(1, 1));
    // Searching backwards from position 0 matches only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(wx->CurrentProblem().rfind("Error:HTTPResponse:", 0), 0u);
    EXPECT_EQ(Shared("tls.csv"), "earlier");
}

// No METHOD line of the fixture has ID 101. The server, login and folder come from the services
// file, which must be written before the download runs.
TEST_F(PeerWeather, ATransferServiceFetchesOverFtp) {
    MakeLive({{.id = 1, .file = "ftp_rain.csv", .method = 101}});
    FTPService s;
    s.Name = "Peer";
    s.ServerName = "127.0.0.1";
    s.UserName = PeerWord("ftp/user");
    s.Password = PeerWord("ftp/password");
    s.InitialFolder = "htdocs";
    s.Protocol = ProtocolFtp;
    s.Port = PeerWord("ftp/port");
    std::ofstream(SharedFullPath(std::string(kServicesFileName)), std::ios::binary) << ServiceLine(s) << "\r\n";
    std::ofstream(PeersDir() + "ftp/root/htdocs/ftp_rain.csv", std::ios::binary) << "Date,Rain\r\n2025/11/20,4\r\n";
    wx->DownloadZ("all");
    // Gathers the messages shown during the run so that a failed check prints them.
    std::string shown;
    for (const auto& m : program.Messages().shown) shown += m.text + "\n";
    EXPECT_EQ(wx->FailedFiles(), "") << shown;
    EXPECT_EQ(Shared("ftp_rain.csv"), "Date,Rain\r\n2025/11/20,4\r\n");
}

// Runs the notice over real SMTP with one good and one failed download, then finds the mail among
// the files the server stored. failed.csv has no route, so the stub answers it with 404.
TEST_F(PeerWeather, TheNoticeReachesTheMailServer) {
    MakeLive({{.id = 1, .file = "fetched.csv", .method = 2, .server = "North"},
              {.id = 2, .file = "failed.csv", .method = 5}});
    Routes({{"/api/", {{"body", "ESReadings\r\nDate Time,A1\r\n2025/11/20 06:00,31.2\r\n"}}}});
    SaveSharedSetting("Web", "SMTPSendMode", Variant("4"));
    SaveSharedSetting("Web", "SMTPServer", Variant("127.0.0.1"));
    SaveSharedSetting("Web", "SMTPPort", Variant(PeerWord("smtp/port", 1)));
    SaveSharedSetting("Web", "UseSSL", Variant("1"));
    SaveSharedSetting("Web", "SMTPAuthentication", Variant("1"));
    SaveSharedSetting("Web", "SMTPUserID", Variant(PeerWord("smtp/user")));
    // The setting holds the scrambled form of the password, not the plain word read from the
    // peer's file.
    SaveSharedSetting("Web", "SMTPPassword", Variant(ScrambledPassword(PeerWord("smtp/password"))));
    SaveSharedSetting("Web", "EmailFrom", Variant("forecasts@farm.test"));
    // A local setting, unlike the shared ones above. The authority file that MakeLive sets belongs
    // to the download options of wx.
    SaveLocalSetting("Web", "HTTPCAFile", Variant(PeersDir() + "http/ca.pem"));
    // Clears the recorder that Make installed; with it in place the mail would end in the mails
    // list and never reach the server.
    wx->sendNotice = nullptr;
    store->settings.NotifyEmail = 1;
    store->settings.NotifyEmailAddress = "agronomist@farm.test";
    // The folder may hold mails of earlier tests, so the check is for exactly one more, not for a
    // total of one.
    const auto before = std::distance(fs::directory_iterator(PeersDir() + "smtp/mail"), fs::directory_iterator());
    wx->DownloadZ("all");
    EXPECT_TRUE(wx->EmailSent());
    std::string mail;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(PeersDir() + "smtp/mail")) {
        ++count;
        // The body travels quoted-printable: its soft line breaks go.
        std::string text = ReadFile(entry.path().string());
        // After each erase the search resumes at the same position, so two soft breaks in a row
        // are both removed. Without this step a break could split one of the phrases searched for
        // below.
        for (auto at = text.find("=\r\n"); at != std::string::npos; at = text.find("=\r\n", at)) text.erase(at, 3);
        // Picks the mail by its envelope recipient, since directory order says nothing about which
        // file is newest.
        if (text.find("X-Envelope-Rcpt: agronomist@farm.test") != std::string::npos) mail = text;
    }
    EXPECT_EQ(count, before + 1);
    // The count covers both scenarios, the failed one included.
    EXPECT_NE(mail.find("2 forecast files downloaded on: 20 Nov 2025 06:05 by: "), std::string::npos) << mail;
    EXPECT_NE(mail.find(":PROBLEM !"), std::string::npos);
    EXPECT_NE(mail.find("failed.csv:Error:Response:the server answered 404"), std::string::npos) << mail;
    // The method key must not leak into the mail through a reported address.
    EXPECT_EQ(mail.find("K7"), std::string::npos);
}

}  // namespace
}  // namespace terva::test
