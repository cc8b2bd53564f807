// The request each method sends, the raw reply file, and the fetches of
// finished files.
#include <gtest/gtest.h>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "base/vb/application.h"
#include "support/fake_controls.h"
#include "support/kill_midway.h"
#include "weather_fixture.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;

// Works a downloader against prepared replies and looks at what it asked for and what it left on
// disk. Make builds a store and its downloader from scenario lines, Reply sets the answer for a
// path, and the requests list records what was sent. A test sets the clock and options first, runs
// DownloadAPI, DownloadHTTP or DownloadFTP for location 1 and scenario 1, then reads the shared
// folder or CurrentProblem. The transfer route bypasses HTTP, so a small fake service stands in
// for it.
class RequestTest : public WeatherTest {};

TEST_F(RequestTest, EachMethodAsksForItsAddress) {
    // The clock supplies the from=20251120 of the two method 2 rows, so changing it means changing
    // those addresses too.
    program.SetNow(At(2025, 11, 20, 6, 5));
    const struct {
        int method;
        const char* key;
        const char* server;
        const char* request;
    } cases[] = {
        {5, "K7", "", "/v1/forecast.json?q=-35.45,147.25&days=7&key=K7"},
        {3, "", "", "/data/3.0/onecall/hourly?lat=-35.45&lon=147.25"},
        {3, "K7", "", "/data/3.0/onecall/hourly?lat=-35.45&lon=147.25&appid=K7"},
        {4, "K7", "", "/forecast?query=-35.45,147.25&forecastdays=1&hourly=1&interval=1&units=m&access_key=K7"},
        {6, "K7", "", "/weatherapi/locationforecast/2.0/compact?lat=-35.45&lon=147.25"},
        {7, "K7", "", "/packages/basic-1h?lat=-35.45&lon=147.25&format=csv&apikey=K7"},
        {8, "", "",
         "/v1/forecast?latitude=-35.45&longitude=147.25&hourly=precipitation,precipitation_probability,rain,"
         "evapotranspiration,et0_fao_evapotranspiration,temperature_2m,relative_humidity_2m,dew_point_2m,"
         "apparent_temperature,cloud_cover,soil_temperature_0cm,soil_moisture_0_to_1cm&format=csv"},
        {2, "K7", "North Logger", "/api/?cmd=getsdbcsv&name=North%20Logger&from=20251120&key=K7"},
        // Values are data: an "&" or "#" cannot add a parameter or cut the address.
        {2, "a&b", "x#y&cmd=del", "/api/?cmd=getsdbcsv&name=x%23y%26cmd%3Ddel&from=20251120&key=a%26b"},
    };
    for (const auto& c : cases) {
        Make({{.id = 1, .file = "r.csv", .method = c.method, .server = c.server}});
        // The key goes in after Make, under the method's index in the store and not its number.
        // The two method 3 rows show its effect: an empty key drops the appid parameter altogether
        // instead of sending it blank.
        store->SetAPIKey(store->FindMethodIndex(c.method), c.key);
        requests.clear();
        wx->DownloadAPI(1, 1);
        // A hard stop, because the next checks read requests[0]. The list is cleared for each row,
        // so the count of one belongs to this row alone.
        ASSERT_EQ(requests.size(), 1u) << c.request;
        EXPECT_EQ(PathAndQuery(requests[0].url), c.request);
        // The emptiness test must come first, since headers[0] may not exist. Only method 6 is
        // expected to name the program in a User-Agent header.
        const bool agent =
            !requests[0].headers.empty() && requests[0].headers[0] == "User-Agent: " + App().Name() + App().Version();
        EXPECT_EQ(agent, c.method == 6) << c.request;
    }
}

TEST_F(RequestTest, MeteoblueAgronomyPackageAndFormats) {
    const struct {
        int agro;
        const char* format;
        const char* request;
    } cases[] = {{1, "csv", "/packages/basic-1h_agro-1h?lat=-35.45&lon=147.25&format=csv&apikey=K7"},
                 {0, "CSV", "/packages/basic-1h?lat=-35.45&lon=147.25&apikey=K7"}};
    // Option 1 of method 7 adds _agro-1h to the package name. The format is compared by case:
    // "csv" adds format=csv, while "CSV" leaves the parameter out.
    for (const auto& c : cases) {
        Make({{.id = 1, .file = "r.csv", .method = 7}});
        const int m = store->FindMethodIndex(7);
        store->SetMethodOption(m, 1, static_cast<std::int16_t>(c.agro));
        store->SetDownloadFormat(m, c.format);
        EXPECT_EQ(PathAndQuery(wx->MethodURL(1, 1)), c.request);
    }
}

TEST_F(RequestTest, TheRawReplyFileHidesTheKey) {
    // Dates are doubles counted in days, so 9.0 / 86400.0 adds nine seconds. They come back as the
    // final _09 in the raw file's name.
    program.SetNow(At(2025, 11, 20, 6, 5) + 9.0 / 86400.0);
    Make({{.id = 1, .file = "north_rain.csv", .method = 5}});
    store->settings.SaveResponse = 1;
    Reply("/v1/forecast.json", R"({"forecast":{"forecastday":[]}})");
    wx->DownloadAPI(1, 1);
    const std::string raw = Shared("north_rain__raw_2025_Nov_20_06_05_09.json");
    ASSERT_FALSE(raw.empty());
    // rfind from position 0 can match only at the start, so this is a prefix check. The address
    // stops at "key=", with the key's value left out.
    EXPECT_EQ(raw.rfind("url: http://127.0.0.1:9/v1/forecast.json?q=-35.45,147.25&days=7&key=", 0), 0u) << raw;
    EXPECT_EQ(raw.find("K7"), std::string::npos) << raw;
    // A blank line separates what precedes the reply from the reply itself, which is stored
    // unparsed.
    EXPECT_NE(raw.find("\r\n\r\n{\"forecast\""), std::string::npos);
}

// Choice 0 means now, 3 goes back two days and 1 goes back fourteen, from 20 to 6 November, each
// keeping the 00:30 time of day. The unknown choice 7 is stored and read back as 7 but dates like
// 0.
TEST_F(RequestTest, DownloadFromDateChoices) {
    program.SetNow(At(2025, 11, 20, 0, 30));
    Make({{.id = 1, .file = "r.csv", .method = 2, .server = "L"}});
    const int m = store->FindMethodIndex(2);
    const struct {
        int choice;
        double date;
    } cases[] = {{0, At(2025, 11, 20, 0, 30)},
                 {3, At(2025, 11, 18, 0, 30)},
                 {1, At(2025, 11, 6, 0, 30)},
                 {7, At(2025, 11, 20, 0, 30)}};
    for (const auto& c : cases) {
        wx->SetDownLoadFromDate(m, static_cast<std::int16_t>(c.choice));
        EXPECT_EQ(wx->DownLoadFromDate(m), c.choice);
        EXPECT_DOUBLE_EQ(wx->GetDownloadFromDate(1, 1), c.date) << c.choice;
    }
    EXPECT_DOUBLE_EQ(wx->GetDownloadFromDate(0, 1), At(2025, 11, 20, 0, 30));
    // A method index outside the store's list gives choice 0 instead of failing.
    EXPECT_EQ(wx->DownLoadFromDate(99), 0);
    FakeListControl combo(ListKind::ComboBox);
    wx->LoadDownloadFromDate(combo);
    ASSERT_EQ(combo.ListCount(), 4);
    EXPECT_EQ(combo.List(1), "Today - 2 days");
    // The position in the list is not the choice number: position 1 carries choice 3 and position
    // 3 carries choice 2. Code that reads a selection has to go through ItemData.
    EXPECT_EQ(combo.ItemData(1), 3);
    EXPECT_EQ(combo.ItemData(3), 2);
}

TEST_F(RequestTest, AKilledDownloadLeavesTheEarlierFileOrTheNewOneWhole) {
    Make({{.id = 1, .file = "rain.csv", .method = 1}});
    // Four mebibytes of filler give the kill a chance to land inside the write. The two bodies
    // differ in their letter, so a file mixed from both would match neither.
    const std::string a = "Date,Rain\r\n" + std::string(4u << 20, 'a');
    const std::string b = "Date,Rain\r\n" + std::string(4u << 20, 'b');
    Data("rain.csv", "earlier");
    for (int run = 0; run < 6; ++run) {
        ASSERT_TRUE(KillMidway([&](int round) {
            // Odd rounds serve a and even rounds b, so successive downloads within a run replace
            // the file with different content.
            Reply("/downloadfolder/rain.csv", round % 2 ? a : b);
            return wx->DownloadHTTP(1, 1);
        }));
        const std::string now = Shared("rain.csv");
        // The expected files end in a line break the replies lack, because the download adds one.
        // Only the size is printed on failure, as the text runs to megabytes.
        EXPECT_TRUE(now == "earlier" || now == a + "\r\n" || now == b + "\r\n") << now.size() << " bytes";
    }
    // The temporaries of the killed runs go at the next download once they
    // are old enough to belong to no live writer.
    const std::string folder = fs::path(SharedFullPath("rain.csv")).parent_path().string();
    // A temporary is named with a dot, the target's name, another dot and a suffix. Dating each
    // one an hour back makes it count as abandoned, which a file just left by a killed run would
    // not.
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().filename().string().starts_with(".rain.csv.")) {
            fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
        }
    }
    Reply("/downloadfolder/rain.csv", "Date,Rain\r\n2025/11/20,3");
    ASSERT_TRUE(wx->DownloadHTTP(1, 1));
    EXPECT_EQ(Shared("rain.csv"), "Date,Rain\r\n2025/11/20,3\r\n");
    for (const auto& e : fs::directory_iterator(folder)) {
        EXPECT_FALSE(e.path().filename().string().starts_with(".rain.csv.")) << e.path();
    }
}

TEST_F(RequestTest, AWebFolderFileIsFetchedWithOneSeparatorAndErrorPagesAreRefused) {
    const struct {
        const char* server;
        const char* file;
        const char* request;
    } cases[] = {{"http://127.0.0.1:9/files\\sub", "rain now.csv", "/files/sub/rain%20now.csv"},
                 {"http://127.0.0.1:9/files/", "rain.csv", "/files/rain.csv"},
                 {"", "rain.csv", "/downloadfolder/rain.csv"}};
    // The rows pin how the address is joined: a backslash becomes a slash, a closing slash is not
    // doubled, a space becomes %20, and an empty server falls back to /downloadfolder/.
    for (const auto& c : cases) {
        Make({{.id = 1, .file = c.file, .method = 1, .server = c.server}});
        // PathOf is given a full address, so a dummy host is put in front of the expected path.
        Reply(PathOf(std::string("http://h") + c.request), "Date,Rain\r\n2025/11/20,3");
        requests.clear();
        EXPECT_TRUE(wx->DownloadHTTP(1, 1)) << c.request;
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(PathAndQuery(requests[0].url), c.request);
    }
    EXPECT_EQ(Shared("rain.csv"), "Date,Rain\r\n2025/11/20,3\r\n");
    // A server's error page is no data file.
    Reply("/downloadfolder/rain.csv", "<h1>Internal error</h1>", 500);
    EXPECT_FALSE(wx->DownloadHTTP(1, 1));
    EXPECT_EQ(wx->CurrentProblem(), "Error:HTTPResponse:the server answered 500");
    // The refused reply leaves the file of the earlier successful download as it was.
    EXPECT_EQ(Shared("rain.csv"), "Date,Rain\r\n2025/11/20,3\r\n");
}

TEST_F(RequestTest, AnAddressOffThisMachineIsRefusedBeforeAnyConnection) {
    Make({{.id = 1, .file = "r.csv", .method = 6}});
    store->SetURL(store->FindMethodIndex(6), "https://api.met.no/weatherapi/locationforecast/2.0/compact");
    // The real HttpGet is put in here, so the refusal has to come from the program itself and not
    // from a prepared reply.
    wx->httpGet = [](const std::string& url, const HttpOptions& options) { return HttpGet(url, options); };
    EXPECT_FALSE(wx->DownloadAPI(1, 1));
    EXPECT_NE(wx->CurrentProblem().find("is not allowed here"), std::string::npos) << wx->CurrentProblem();
}

// Stands in for the transfer service: it records what it was asked and fails at the step its flags
// choose.
class FakeTransfer : public IWeatherFileTransfer {
public:
    std::string FTPServiceName(int n) override { return "Service" + std::to_string(n); }
    bool ConfigureService(std::string_view name, bool) override {
        configured = name;
        return configureOk;
    }
    bool GetFile(std::string_view remote, std::string_view local, bool) override {
        got = std::string(remote) + ">" + std::string(local);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the method returns. A failing fetch writes nothing.
        if (getOk) std::ofstream(std::string(local)) << "x";
        return getOk;
    }
    std::string configured, got;
    bool configureOk = true;
    bool getOk = true;
};

TEST_F(RequestTest, ATransferServiceFetchesTheFileByItsNumber) {
    const struct {
        bool configure, get;
        const char* problem;
    } cases[] = {{true, true, ""}, {false, true, "FTP:ConfigureService():fail"}, {true, false, "FTP:GetFile():fail"}};
    for (const auto& c : cases) {
        Make({{.id = 1, .file = "wx.csv", .method = 102}});
        FakeTransfer transfer;
        transfer.configureOk = c.configure;
        transfer.getOk = c.get;
        // The downloader is handed a plain pointer, so the fake must outlive the DownloadFTP call;
        // it lives for one pass of the loop.
        wx->transfer = &transfer;
        // An empty problem text marks the row that should succeed.
        EXPECT_EQ(wx->DownloadFTP(1, 1), *c.problem == 0);
        EXPECT_EQ(wx->CurrentProblem(), c.problem);
        // Method 102 reaches service 2, the number above 100. The name is recorded even when
        // configuring fails, so this holds for all three rows.
        EXPECT_EQ(transfer.configured, "Service2");
    }
}

}  // namespace
}  // namespace terva::test
