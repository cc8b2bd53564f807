// Download runs: which files are due, the queue, the fetch of each file with
// its log line, the notice e-mail and the closing summary.
#include <gtest/gtest.h>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <chrono>
#include <filesystem>

#include "base/paths/program_folders.h"
#include "options/graph_options.h"
#include "runtime/files/file_ops.h"
#include "support/fake_controls.h"
#include "support/month_names.h"
#include "weather_fixture.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;

// Takes the downloader from deciding whether a file is due, through queueing and fetching, to the
// log, the notice and the closing summary. Most tests build a store with Make, prepare replies by
// path and call DownloadZ, which runs the queue; the counts, lists and summary are then read from
// the downloader. The clock, tick counter, event pump and request hook are replaced where a test
// needs exact times or must act in the middle of a run. A file already fetched today is skipped,
// so tests that run twice call SetDownloadOptions(1, 0) in between. The reply below holds a single
// day, enough for a fetch to succeed.
const char* const kOneDay =
    R"({"daily":[{"dt":1763640000,"rain":2.5,"pop":0.8,"temp":{"max":30},"clouds":5,"humidity":40,)"
    R"("pressure":1010,"dew_point":9,"wind_speed":3,"uvi":9}]})";

class RunTest : public WeatherTest {
protected:
    // The time of day is fixed to the second because the log line prints it as 06:05:09.
    void SetUp() override { program.SetNow(At(2025, 11, 20, 6, 5) + 9.0 / 86400.0); }
    std::vector<std::string> Queue() {
        std::vector<std::string> files;
        // Queued files start at index 1, so entry 0 is passed over.
        for (std::size_t i = 1; i < store->Downloads().size(); ++i) files.push_back(store->Downloads()[i].File);
        return files;
    }
};

// Age is counted in calendar days, not in spans of 24 hours. With the clock at 06:05 on the 20th,
// a file from 23:00 on the 19th is seven hours old yet "yesterday", and one from 08:00 on the 15th
// is 5 days old. A file dated tomorrow gives -1 and is still due.
TEST_F(RunTest, StatusChecksOfTheConfigurationAndTheFile) {
    const double none = 0;
    const struct {
        const char* what;
        ScenarioLine scenario;
        const char* lat;
        const char* url;  // the method's address; "-" keeps it
        double modified;  // the file's time; 0 without a file
        bool due;
        const char* status;
        const char* problemCodes;
        const char* noMethodCodes;
    } cases[] = {
        {"no file name", {.file = "", .method = 3}, "-35.45", "-", none, false, "no file name", "101", ""},
        {"no method", {.file = "a.csv", .method = 0}, "-35.45", "-", none, false, "download=[none]", "", "101"},
        {"neither", {.file = "", .method = 0}, "-35.45", "-", none, false, "no file name,download=[none]", "", "101"},
        {"service without address or place",
         {.file = "a.csv", .method = 3},
         "0",
         "",
         none,
         false,
         "API:need url:need lat/lon",
         "101",
         ""},
        {"IrriMAX without address or logger",
         {.file = "a.csv", .method = 2},
         "-35.45",
         "",
         none,
         false,
         "IRRIMAX:need url:need server",
         "101",
         ""},
        {"transfer service", {.file = "a.csv", .method = 105}, "0", "-", none, true, "not exist", "", ""},
        {"missing file", {.file = "a.csv", .method = 3}, "-35.45", "-", none, true, "not exist", "", ""},
        {"fetched yesterday",
         {.file = "a.csv", .method = 3},
         "-35.45",
         "-",
         At(2025, 11, 19, 23, 0),
         true,
         "downloaded yesterday",
         "",
         ""},
        {"five days ago",
         {.file = "a.csv", .method = 3},
         "-35.45",
         "-",
         At(2025, 11, 15, 8, 0),
         true,
         "downloaded 5 days ago",
         "",
         ""},
        {"tomorrow",
         {.file = "a.csv", .method = 3},
         "-35.45",
         "-",
         At(2025, 11, 21, 1, 0),
         true,
         "downloaded -1 days ago",
         "",
         ""},
    };
    for (const auto& c : cases) {
        store = Load(Location(3, "North", c.lat) + c.scenario.Text(1) + MethodLines("http://127.0.0.1:9"));
        // The downloader is built on *store, so it has to be made again whenever the store is
        // replaced. A new one also starts with empty status lists, which keeps the codes of one
        // row out of the next.
        wx = std::make_unique<CWeatherDownloads>(*store);
        // The address is changed after loading, so a row can blank it while the others keep the
        // one from MethodLines. The rows without a method use "-" and never look up method 0.
        if (std::string(c.url) != "-") store->SetURL(store->FindMethodIndex(c.scenario.method), c.url);
        // The file of an earlier row would otherwise spoil the rows that expect "not exist".
        std::filesystem::remove(SharedFullPath("a.csv"));
        if (c.modified != none) {
            // The date is set after the file is written, since writing would stamp it with the
            // real time.
            ASSERT_TRUE(SetFileModifiedDate(Data("a.csv", "x"), c.modified));
        }
        std::string file, status;
        EXPECT_EQ(wx->FileDownloadStatus(1, 1, file, status), c.due) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        // Only faults in the setup are filed as problems; a missing or old file is merely due. The
        // code 101 stands for location 1, scenario 1.
        EXPECT_EQ(wx->StatusLists().problem, c.problemCodes) << c.what;
        // A scenario without a method is filed here and not among the problems, even when its file
        // name is missing as well, as the "neither" row shows.
        EXPECT_EQ(wx->StatusLists().noMethod, c.noMethodCodes) << c.what;
    }
}

TEST_F(RunTest, AFileFetchedTodayWaitsUnlessAlwaysAsked) {
    Make({{.id = 1, .file = "a.csv", .method = 3}});
    ASSERT_TRUE(SetFileModifiedDate(Data("a.csv", "x"), At(2025, 11, 20, 0, 10)));
    FakeListControl list;
    wx->SetListBoxReference(&list);
    wx->SetListBoxMode(ListToday);
    std::string file, status;
    EXPECT_FALSE(wx->FileDownloadStatus(1, 1, file, status));
    EXPECT_EQ(status, "downloaded today");
    // Asked a second time on purpose: neither the code list nor the list box may gain a second
    // entry for the same scenario.
    EXPECT_FALSE(wx->FileDownloadStatus(1, 1, file, status));
    EXPECT_EQ(wx->StatusLists().downloadedToday, "101");
    ASSERT_EQ(list.ListCount(), 1);  // once, though filed twice
    EXPECT_EQ(list.List(0), "1:North:Rain\ta.csv\tdownloaded today");
    EXPECT_EQ(list.ItemData(0), 101);
    // The first argument makes files download even if fetched today; the second, 0, means this is
    // no checking run.
    wx->SetDownloadOptions(1, 0);
    EXPECT_TRUE(wx->FileDownloadStatus(1, 1, file, status));
    EXPECT_EQ(status, "today, but always download");
}

TEST_F(RunTest, ProblemLinesCutLongNames) {
    store = Load(Location(3, "A location with a long name") +
                 ScenarioLine{.file = "a_rather_long_file_name.csv", .method = 3}.Text(1) +
                 MethodLines("http://127.0.0.1:9"));
    wx = std::make_unique<CWeatherDownloads>(*store);
    FakeListControl list;
    wx->SetListBoxReference(&list);
    wx->AddProblemItem(1, 1, "not exist:a long status is never cut");
    wx->AddProblemItem(1, 1, "x");
    // The location is cut to 25 characters and the file name to 20, while the status stays whole.
    // Tabs part the columns, and the leading number counts the lines in the list.
    EXPECT_EQ(list.List(0), "1:A location with a long na\ta_rather_long_file_n\tnot exist:a long status is never cut");
    EXPECT_EQ(list.List(1).substr(0, 2), "2:");
    // One call removes both lines of the scenario, not just the latest.
    wx->RemoveProblemItem(1, 1);
    EXPECT_EQ(list.ListCount(), 0);
}

TEST_F(RunTest, ChainsQueueEachFileOnce) {
    // 1 names itself; 2 -> 3 -> 4 -> 5 -> 6 is cut after four passes; 7 and
    // 8 share a file.
    Make({{.id = 1, .file = "self.csv", .assocLocation = 3, .assocScenario = 1, .method = 3},
          {.id = 2, .file = "c2.csv", .assocLocation = 3, .assocScenario = 3, .method = 3},
          {.id = 3, .file = "c3.csv", .assocLocation = 3, .assocScenario = 4, .method = 3, .active = 1},
          {.id = 4, .file = "c4.csv", .assocLocation = 3, .assocScenario = 5, .method = 3},
          {.id = 5, .file = "c5.csv", .assocLocation = 3, .assocScenario = 6, .method = 3},
          {.id = 6, .file = "c6.csv", .method = 3, .active = 0},
          {.id = 7, .file = "same.csv", .assocLocation = 3, .assocScenario = 8, .method = 3},
          {.id = 8, .file = "SAME.csv", .method = 3}});
    EXPECT_TRUE(wx->AddScenarioToDownload(1, 1));
    // A scenario that names itself as its associate is queued once, and the chain ends there.
    EXPECT_EQ(Queue(), (std::vector<std::string>{"self.csv"}));
    EXPECT_TRUE(wx->AddScenarioToDownload(1, 2));
    EXPECT_EQ(Queue(), (std::vector<std::string>{"self.csv", "c2.csv", "c3.csv", "c4.csv", "c5.csv"}));
    EXPECT_TRUE(wx->AddScenarioToDownload(1, 7));
    EXPECT_EQ(Queue().back(), "same.csv");
    // One file from the first call, four from the second and one from the third make six. SAME.csv
    // adds nothing, as names are compared without regard to case and the first spelling stays.
    EXPECT_EQ(Queue().size(), 6u);
    // An inactive scenario queues nothing.
    EXPECT_FALSE(wx->AddScenarioToDownload(1, 6));
    // Adding to the queue only collects names; no request goes out until a run.
    EXPECT_TRUE(requests.empty());
}

TEST_F(RunTest, OneScenarioOfTheCurrentLocationOnly) {
    Make({{.id = 1, .file = "a.csv", .method = 3}, {.id = 2, .file = "b.csv", .method = 3}},
         Location(4, "South") + ScenarioLine{.id = 1, .file = "s.csv", .method = 3}.Text(1));
    store->SetUseLocation(1);
    // With TestDownload on, DownloadZ builds the queue and returns its length, without requests or
    // progress lines. It is set again before each call here.
    store->SetTestDownload(1);
    // A number picks that scenario of the location in use, so South's scenarios play no part.
    EXPECT_EQ(wx->DownloadZ("2"), 1);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"b.csv"}));
    store->SetTestDownload(1);
    // Text that is neither a number nor "all" queues nothing and returns 0.
    EXPECT_EQ(wx->DownloadZ("x"), 0);
    store->SetTestDownload(1);
    // "all" goes beyond the location in use: two files of North and one of South.
    EXPECT_EQ(wx->DownloadZ("all"), 3);
    store->SetTestDownload(0);
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(parent.progress.empty());
}

TEST_F(RunTest, AFetchMarksEveryScenarioOfThatFileToReload) {
    Make({{.id = 1, .file = "shared.csv", .dateColumn = 1, .valueColumn = 2, .method = 3},
          {.id = 2, .type = 1, .file = "other.csv", .method = 0}},
         Location(4, "South") + ScenarioLine{.id = 1, .file = "Shared.csv", .method = 0}.Text(1));
    Reply("/data/3.0/onecall/hourly", kOneDay);
    // Loaded is set to 1 by hand so that a reset to 0 can be seen after the run.
    for (int l : {1, 2}) store->LocationScenario(l, 1)->Loaded = 1;
    store->LocationScenario(1, 2)->Loaded = 1;
    wx->DownloadZ("all");
    EXPECT_EQ(wx->ProcessedCount(), 1);
    EXPECT_EQ(store->LocationScenario(1, 1)->Loaded, 0);
    // South's scenario has no method and spells the file "Shared.csv", yet it must be read again
    // too: the match is on the file name, ignoring case, and not on who asked for the download.
    EXPECT_EQ(store->LocationScenario(2, 1)->Loaded, 0);
    EXPECT_EQ(store->LocationScenario(1, 2)->Loaded, 1);
    // Each name in this list is preceded by a line break, so the text starts with one.
    EXPECT_EQ(wx->DownloadedFiles(), "\r\nshared.csv");
}

TEST_F(RunTest, ACancelAfterTheFirstFileLeavesTheRest) {
    Make({{.id = 1, .file = "f1.csv", .method = 3},
          {.id = 2, .file = "f2.csv", .method = 3},
          {.id = 3, .file = "f3.csv", .method = 3},
          {.id = 4, .file = "f4.csv", .method = 3}});
    Reply("/data/3.0/onecall/hourly", kOneDay);
    FakeLabel label;
    wx->SetLabelReference(1, &label);
    // The cancel is raised from the event pump, the way a user's click would arrive during a run.
    // The file in hand is finished, and the flag stops the run before the next.
    wx->pumpEvents = [this] { wx->SetUserCancel(true); };
    wx->DownloadZ("all");
    EXPECT_EQ(wx->ProcessedCount(), 1);
    EXPECT_EQ(requests.size(), 1u);
    // The label counts what is left, 4 - 1 = 3, whereas the progress maximum keeps the full 4.
    EXPECT_EQ(label.caption, "3 need downloading");
    EXPECT_EQ(parent.max, 4);
    EXPECT_FALSE(wx->Downloading());
}

// What killed writers left beside the queued files goes at the start of the
// run, in one listing of the folder; a file the run did not reach looks for
// itself again at its next write.
TEST_F(RunTest, TheRunSweepsWhatKilledWritersLeftOfItsFiles) {
    Make({{.id = 1, .file = "f1.csv", .method = 3}, {.id = 2, .file = "f2.csv", .method = 3}});
    Reply("/data/3.0/onecall/hourly", kOneDay);
    const auto leave = [&](const std::string& name, int hours) {
        // Data creates the file and gives its path, and only then is the time moved back, so the
        // age given in hours is the one that counts.
        fs::last_write_time(Data(name, "half a file"), fs::file_time_type::clock::now() - std::chrono::hours(hours));
    };
    const std::string stale[] = {".f1.csv.0123456789ab", ".f2.csv.0123456789ab"};
    const std::string kept[] = {".f2.csv.0123456789ac", ".f3.csv.0123456789ab"};
    for (const auto& name : stale) leave(name, 1);
    leave(kept[0], 0);  // its writer may be alive
    leave(kept[1], 1);  // no file of the run
    // Cancelling after f1.csv means f2.csv is never written in this run. Its old leftover can
    // therefore only have gone in the sweep at the start.
    wx->pumpEvents = [this] { wx->SetUserCancel(true); };
    wx->DownloadZ("all");
    EXPECT_EQ(wx->ProcessedCount(), 1);
    EXPECT_TRUE(Shared("f1.csv").starts_with("Date,Rain"));
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(SharedFullPath(name))) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(SharedFullPath(name))) << name;

    leave(".f2.csv.0123456789ad", 1);
    // This write happens outside a run, so no sweep has gone before it and it must clear the new
    // leftover itself. The fresh one is still spared.
    ASSERT_TRUE(wx->OpenWeatherProcess(kOneDay, 1, 2));
    EXPECT_FALSE(fs::exists(SharedFullPath(".f2.csv.0123456789ad")));
    EXPECT_TRUE(fs::exists(SharedFullPath(kept[0])));
}

// The shared folder is read once a run: a change of the options while the
// run goes on moves none of its files elsewhere.
TEST_F(RunTest, ARunWritesAllItsFilesToTheFolderItStartedWith) {
    Make({{.id = 1, .file = "f1.csv", .method = 3}, {.id = 2, .file = "f2.csv", .method = 3}});
    Reply("/data/3.0/onecall/hourly", kOneDay);
    std::string folder = program.Home() + "Shared";
    const std::string moved = program.Home() + "Moved";
    // The second folder has to exist, or a file wrongly sent there would fail to be written
    // instead of being found by the checks below.
    fs::create_directories(moved);
    ProgramFolderHooks().sharedFolder = [&folder] { return folder; };
    // The hook refers to the local folder string, so it must be cleared before that string goes,
    // also when the test leaves early. Being declared later, this object is destroyed first.
    struct Unhook {
        ~Unhook() { ProgramFolderHooks().sharedFolder = nullptr; }
    } unhook;
    // The folder changes during the first request, before the first file is written, so even
    // f1.csv would go astray if the run asked for the folder again.
    onRequest = [&] { folder = moved; };
    wx->DownloadZ("all");
    EXPECT_EQ(wx->ProcessedCount(), 2);
    EXPECT_TRUE(wx->FailedFiles().empty());
    for (const char* name : {"f1.csv", "f2.csv"}) {
        EXPECT_TRUE(ReadFile(program.Home() + "Shared/" + name).starts_with("Date,Rain")) << name;
        EXPECT_FALSE(fs::exists(moved + "/" + name)) << name;
    }
    // Shows that the change did take effect outside the run; without it the checks above could
    // pass with a hook that does nothing.
    EXPECT_EQ(SharedFullPath("f1.csv"), moved + "/f1.csv");
}

TEST_F(RunTest, AFailedArchiveCopyStopsTheRun) {
    Make({{.id = 1, .file = "f1.csv", .method = 3}, {.id = 2, .file = "f2.csv", .method = 3}});
    Reply("/data/3.0/onecall/hourly", kOneDay);
    store->settings.Archive = 1;
    Data("f1.csv", "old");
    // Dated two days back, the file is due, so the run gets as far as archiving it.
    ASSERT_TRUE(SetFileModifiedDate(SharedFullPath("f1.csv"), At(2025, 11, 18)));
    // A plain file where the archive folder would go.
    Data("archive_2025", "in the way");
    wx->DownloadZ("all");
    // The archive copy comes before the request, so its failure means nothing is fetched, f2.csv
    // included, and the old file is not overwritten.
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(wx->ProcessedCount(), 0);
    EXPECT_EQ(Shared("f1.csv"), "old");
}

TEST_F(RunTest, TheSummaryCountsWhatTheRunDid) {
    Make({{.id = 1, .file = "f1.csv", .method = 3}, {.id = 2, .file = "f2.csv", .method = 3}});
    Reply("/data/3.0/onecall/hourly", kOneDay);
    double now = At(2025, 11, 20, 6, 5);
    wx->clock = [&now] { return now; };
    // Time moves only when a request is sent: two files at 32.5 seconds make 65 seconds, shown as
    // 01:05.
    onRequest = [&now] { now += 32.5 / 86400.0; };
    store->settings.Archive = 1;
    store->settings.NotifyEmail = 1;
    wx->DownloadZ("all");
    EXPECT_EQ(wx->Summary(), "2 files downloaded+archived+email sent :in 01:05 min:sec");
    EXPECT_EQ(parent.progress.back(), "2 files downloaded+archived+email sent :in 01:05 min:sec|0");
    EXPECT_EQ(parent.progress[0], "download: f1.csv|1");
    // An hour and more shows its minutes and seconds only.
    onRequest = [&now] { now += 1900.0 / 86400.0; };
    store->settings.Archive = 0;
    store->settings.NotifyEmail = 0;
    store->settings.LogDownloads = 1;
    // The files were fetched by the run above, so without this option the second run could find
    // nothing due.
    wx->SetDownloadOptions(1, 0);
    wx->DownloadZ("all");
    EXPECT_EQ(wx->Summary(), "2 files downloaded+logged :in 03:20 min:sec");
}

TEST_F(RunTest, FailedFilesAreListedAndTheRunGoesOn) {
    Make({{.id = 1, .file = "bad.csv", .method = 5}, {.id = 2, .file = "good.csv", .method = 3}});
    Reply("/data/3.0/onecall/hourly", kOneDay);
    Reply("/v1/forecast.json", "", 200);
    wx->DownloadZ("all");
    // A processed file is one the run has dealt with, whether it succeeded or not.
    EXPECT_EQ(wx->ProcessedCount(), 2);
    // An entry is the file name, a colon and its problem. A 200 answer with an empty body counts
    // as a failure.
    EXPECT_EQ(wx->FailedFiles(), "\r\nbad.csv:Error:Response:the reply was empty");
    EXPECT_EQ(store->Downloads()[1].Problem, "Error:Response:the reply was empty");
    EXPECT_EQ(wx->DownloadedFiles(), "\r\ngood.csv");
    // The closing line, which replaces every problem shown on the way, says
    // what failed and why.
    EXPECT_EQ(wx->Summary(), "1 failed: Error:Response:the reply was empty :1 file downloaded :in 00:00 min:sec");

    // With no network nothing counts as downloaded.
    Reply("/data/3.0/onecall/hourly", "", 200);
    wx->SetDownloadOptions(1, 0);
    wx->DownloadZ("all");
    // Both files failed for the same reason, which is given once beside the count.
    EXPECT_EQ(wx->Summary(), "2 failed: Error:Response:the reply was empty :0 file downloaded :in 00:00 min:sec");
}

// Every location failing alike (a wrong key, a service that answers a web
// page) is told once, by the run's closing line, not by a box a file; a
// reply read outside a run still shows its box.
TEST_F(RunTest, RepliesThatFailAlikeAreToldOnceByTheSummary) {
    const struct {
        int method;
        const char* path;
        const char* reply;
        const char* summary;
    } cases[] = {
        {4, "/forecast",
         R"({"success":false,"error":{"code":101,"info":"You have not supplied a valid API Access Key."}})",
         "3 failed: You have not supplied a valid API Access Key. :0 file downloaded :in 00:00 min:sec"},
        {3, "/data/3.0/onecall/hourly", "<html>busy</html>",
         "3 failed: not valid JSON :0 file downloaded :in 00:00 min:sec"},
        {6, "/weatherapi/locationforecast/2.0/compact", R"({"type":"Feature"})",
         "3 failed: 'properties' not found in JSON :0 file downloaded :in 00:00 min:sec"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        Make({{.id = 1, .file = "a.csv", .method = c.method},
              {.id = 2, .file = "b.csv", .method = c.method},
              {.id = 3, .file = "c.csv", .method = c.method}});
        // The replies are JSON or stand where JSON is expected, so the format is set to match
        // before the run.
        store->SetDownloadFormat(store->FindMethodIndex(c.method), "json");
        Reply(c.path, c.reply);
        // The direct call at the end of the previous row left a box in this list.
        program.Messages().shown.clear();
        wx->DownloadZ("all");
        EXPECT_EQ(wx->ProcessedCount(), 3);
        EXPECT_EQ(wx->Summary(), c.summary);
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
        // The same reply is read again with no run going on, and now its one box does appear.
        EXPECT_FALSE(wx->ProcessAny(c.reply, 1, 1));
        EXPECT_EQ(program.Messages().shown.size(), 1u);
    }
}

TEST_F(RunTest, TheLogStartsEachMonthWithItsHeader) {
    Make({{.id = 1,
           .file = "north_rain.csv",
           .headers = 1,
           .dateColumn = 1,
           .valueColumn = 2,
           .method = 3,
           .server = "srv"}});
    store->settings.LogDownloads = 1;
    Reply("/data/3.0/onecall/hourly", kOneDay);
    std::int64_t tick = 1000;
    // Each reading moves the counter on by 1250 milliseconds. The 1.25 seconds in the log is thus
    // one step, between a reading before the fetch and one after it.
    wx->tickCount = [&tick] { return tick += 1250; };
    wx->DownloadZ("all");
    // The folder's other computer runs under French: its line reads as the
    // first, where it wrote "20 nov. 2025".
    SetLocale(French());
    wx->SetDownloadOptions(1, 0);
    wx->DownloadZ("all");
    // The locale is put back before the file name and text are compared, as it would otherwise
    // reach past this test.
    SetLocale(LocaleProfile{});
    const std::string log = ReadFile(store->LogFilename());
    EXPECT_EQ(store->LogFilename(), SharedFullPath("forecast_Nov2025.log"));
    const std::string line =
        "20 Nov 2025 06:05:09, North, Rain, Scheduling, OpenWeather, -35.45, 147.25, srv, 20 Nov 2025 00:00:00, "
        "20 Nov 2025 00:00:00, 1, 1.25\r\n";
    // The header is written once, by the first run; the second run of the month only appends its
    // line. The reply's one day makes the first and last dates equal and the count 1.
    EXPECT_EQ(log,
              "Date, Location, Type, Used, Method, Latitude, Longitude, Server, FirstDate, LastDate, Count, "
              "TimeTakenSecs\r\n" +
                  line + line);
}

TEST_F(RunTest, TheNoticeListsFetchedAndFailedFiles) {
    // No reply is prepared for method 5 at first, so b.csv fails with a 404.
    Make({{.id = 1, .file = "a.csv", .method = 3}, {.id = 2, .file = "b.csv", .method = 5}});
    Reply("/data/3.0/onecall/hourly", kOneDay);
    store->settings.NotifyEmail = 1;
    store->settings.NotifyEmailAddress = "agro@farm.test";
    wx->DownloadZ("all");
    ASSERT_EQ(mails.size(), 1u);
    // The number in the subject covers every file processed, the failed one too; the suffix and
    // the body tell them apart.
    const std::string subject = "2 forecast files downloaded on: 20 Nov 2025 06:05 by: " + GOptions().NotifyName();
    EXPECT_EQ(mails[0].subject, subject + " :PROBLEM !");
    EXPECT_EQ(mails[0].to, "agro@farm.test");
    EXPECT_EQ(mails[0].body, subject +
                                 "\r\n\r\na.csv\r\n\r\n***not*** downloaded...\r\n"
                                 "b.csv:Error:Response:the server answered 404\r\n");
    EXPECT_TRUE(wx->EmailSent());
    EXPECT_EQ(parent.statuses.back(), "email sent");

    // Only when something failed, and nothing in a checking run.
    store->settings.NotifyEmail = 2;
    Reply("/v1/forecast.json", R"({"forecast":{"forecastday":[{"hour":[{"time":"2025-11-20 00:00"}]}]}})");
    wx->SetDownloadOptions(1, 0);
    wx->DownloadZ("all");
    // The run now succeeds and setting 2 asks for mail only on failure, so the one mail is still
    // that of the first run. EmailSent speaks of the latest run only.
    EXPECT_EQ(mails.size(), 1u);
    EXPECT_FALSE(wx->EmailSent());
    store->settings.NotifyEmail = 1;
    // With the second argument at 1 this is a checking run, which sends no mail even though
    // setting 1 asks for one each time.
    wx->SetDownloadOptions(1, 1);
    wx->DownloadZ("all");
    EXPECT_EQ(mails.size(), 1u);
}

TEST_F(RunTest, AKeyInAFailedRequestNeverReachesTheListsOrTheNotice) {
    Make({{.id = 1, .file = "a.csv", .method = 5}});
    store->SetAPIKey(store->FindMethodIndex(5), "S3cr3tKey42");
    store->settings.NotifyEmail = 1;
    // The error quotes the full address, key included, as a network layer might, so each place
    // that shows it has to have the key removed.
    wx->httpGet = [](const std::string& url, const HttpOptions&) {
        HttpReply r;
        r.error = "could not reach " + url;
        return r;
    };
    FakeListControl list;
    wx->SetListBoxReference(&list);
    wx->SetListBoxMode(ListQueued);
    wx->DownloadZ("all");
    ASSERT_EQ(mails.size(), 1u);
    for (const std::string& text : {wx->FailedFiles(), mails[0].body, parent.statuses.front()}) {
        // The address must be present first: a text without it would pass the key check and prove
        // nothing.
        EXPECT_NE(text.find("could not reach http://127.0.0.1:9/v1/forecast.json?q="), std::string::npos) << text;
        EXPECT_EQ(text.find("S3cr3tKey42"), std::string::npos) << text;
    }
    // The trace gets the same check, as it too could carry the address.
    for (const std::string& line : program.Trace().lines)
        EXPECT_EQ(line.find("S3cr3tKey42"), std::string::npos) << line;
}

TEST_F(RunTest, SaveGpsSetsEveryLocationWithTheId) {
    Make({{.id = 1, .file = "a.csv", .method = 3}}, Location(3, "North again", "1", "2") + Location(4, "South"));
    // The first argument is a location's id, not its position. Positions 1 and 2 share id 3 and
    // both change, while position 3, with id 4, keeps its latitude.
    EXPECT_TRUE(wx->SaveGPS(3, -36.125, 146.5));
    EXPECT_EQ(store->Latitude(1), "-36.125");
    EXPECT_EQ(store->Longitude(2), "146.5");
    EXPECT_EQ(store->Latitude(3), "-35.45");
    // The change is made in memory, and the store is marked as having something to save.
    EXPECT_TRUE(store->IsDirty());
}

}  // namespace
}  // namespace terva::test
