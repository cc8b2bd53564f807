// The Enter Irrigations window's file posting: a 5,000-line irrigation file
// ("Site, Date, Amount") spread over 300 sites, each line an irrigation
// posted, updated and saved in its site's readings; beside the plainest code
// writing the same rows with the sqlite3 C API.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "readings/gains/post_gains_seasons.h"
#include "readings/gains/post_gains_window.h"
#include "readings/vcr_data.h"
#include "seasons/seasons.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"

namespace {

// 5,000 lines over 300 sites is 16 full turns and 200 lines more, so sites 1 to 200 get 17 gains
// and sites 201 to 300 get 16.
constexpr int kSites = 300;
constexpr int kLines = 5000;
// The dates of these probes are spaced three days apart, so the last falls 27 days after the first
// and still before kFirstGainDay.
constexpr int kProbes = 10;
// 1 Apr 2024: the probes fall before it, the gains from it on.
constexpr double kFirstGainDay = 45383;

// Answers each message with OK at once, so a posting that reports something is not held up waiting
// for a person. The pointer is kept only so that it reads back as it was last set.
class SilentMessages : public terva::IMessageUi {
public:
    int ShowMessage(std::string_view, int, std::string_view) override { return terva::vbOK; }
    int MousePointer() const override { return pointer_; }
    void SetMousePointer(int pointer) override { pointer_ = pointer; }

private:
    int pointer_ = terva::vbDefault;
};

struct Line {
    long site;
    double date;
    double amount;
};

// Sites in turn, as a controller's day lists its valves: one line a quarter
// hour, so a site's next gain comes 75 hours after its last.
std::vector<Line> Lines() {
    std::vector<Line> lines;
    for (int i = 0; i < kLines; ++i) {
        const int minutes = 15 * i;
        lines.push_back({i % kSites + 1, kFirstGainDay + minutes / 1440.0, 10.0 + i % 7});
    }
    return lines;
}

// The date of line i as the file spells it. It has to keep the quarter-hour step of Lines(),
// because Files() takes a line's site and amount from there and its date from here.
std::string DateText(int i) {
    const int minutes = 15 * i;
    const int day = minutes / 1440;
    const int hour = minutes % 1440 / 60;
    const int minute = minutes % 60;
    // 1 Apr 2024 + day, written day/month/year; April has 30 days, May 31.
    int d = 1 + day, m = 4;
    for (const int length : {30, 31, 30, 31}) {
        if (d <= length) break;
        d -= length;
        ++m;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d/2024 %02d:%02d", d, m, hour, minute);
    return text;
}

struct Fixture {
    std::string folder;
    std::string season;
    std::string irrigationFile;
};

// Builds the season and the irrigation file on the first call and hands the same ones to both
// benchmarks. What one benchmark posts is therefore still there when the other starts, which is
// why each round begins with ForgetGains.
const Fixture& Files() {
    static const Fixture fixture = [] {
        Fixture f;
        f.folder = terva::bench::StartSeasonsFolder();
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        terva::Program().SetUi(std::make_unique<SilentMessages>());
        const std::string all = f.folder + "ALLSEAS.MDB";
        f.season = f.folder + "S1.MDB";
        terva::bench::OpenOrStop(all)->Exec("INSERT INTO FARMS (ID, FarmName) VALUES (1, 'Farm')");
        terva::bench::OpenOrStop(all)->Exec(
            "INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (1, '2024', 'Season 2024', 'S1.MDB')");
        terva::bench::SeasonTables(f.season);
        terva::Database db = terva::bench::OpenOrStop(f.season);
        // The recursive query counts from 1 to kSites and makes one site a number. The [FROM]
        // column names the site's readings table, R1 to R300, and must match the tables created in
        // the loop below.
        db->Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kSites) +
                 ") INSERT INTO SITES (SITE, NAME, FARM, [FROM], DEPTHS, KEYS, ZONES) SELECT i, 'Site ' || i,"
                 " 1, 'R' || i, '20~40~60~', 'RAIN~IRR~', '0-70~25-70~0-130' FROM n");
        for (int site = 1; site <= kSites; ++site) {
            terva::bench::Table(f.season, ("R" + std::to_string(site)).c_str(), "READINGS.DEF");
        }
        // Ten probe readings a site in March, for the update after each gain.
        db->Exec("BEGIN");
        for (int site = 1; site <= kSites; ++site) {
            // i runs from 0 to 9, dated 1 March to 28 March. The three depths add up to 97 - 3i,
            // so the last two probes hold 73 and 70 three days apart: a use of 1 a day, which the
            // floor works out again from these rows.
            db->Exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
                     std::to_string(kProbes) + ") INSERT INTO R" + std::to_string(site) +
                     " (TYPE, [DATE], R1, R2, R3) SELECT 1, " + std::to_string(kFirstGainDay - 31) +
                     " + i * 3, 30 - i, 32 - i, 35 - i FROM n");
        }
        db->Exec("COMMIT");
        f.irrigationFile = f.folder + "BENCH.IRR";
        // Binary mode keeps the written \r\n as it is on platforms that would otherwise turn \n
        // into \r\n themselves.
        std::ofstream out(f.irrigationFile, std::ios::binary);
        const std::vector<Line> lines = Lines();
        for (int i = 0; i < kLines; ++i) {
            out << lines[static_cast<std::size_t>(i)].site << "," << DateText(i) << ","
                << lines[static_cast<std::size_t>(i)].amount << "\r\n";
        }
        out.close();
        terva::Seasons().SetDatabaseName(all);
        // The calls run from left to right and stop at the first that fails: the seasons are read,
        // season 1 is found among them, then its sites are read. A benchmark on a half-made season
        // would measure nothing useful, so a failure ends the program.
        if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().FindRID(1) || !terva::Seasons().RefreshSites()) {
            std::abort();
        }
        return f;
    }();
    return fixture;
}

// Each round posts into the season as made: the gains of the last go, and
// the readings in memory are read again.
void ForgetGains(const Fixture& f) {
    terva::Database db = terva::bench::OpenOrStop(f.season);
    db->Exec("BEGIN");
    for (int site = 1; site <= kSites; ++site) {
        // The cut is a day before the first gain because an estimate is dated five minutes ahead
        // of its gain: site 1's first one falls on 31 March at 23:55. The last probe, on 28 March,
        // stays.
        db->Exec("DELETE FROM R" + std::to_string(site) + " WHERE [DATE] >= " + std::to_string(kFirstGainDay - 1));
    }
    db->Exec("COMMIT");
    // The rows were deleted straight from the tables, behind the store's back, so what it holds in
    // memory no longer matches them.
    if (auto* store = dynamic_cast<terva::CVCRData*>(&terva::Seasons().Sites().Readings())) store->SetLoaded(false);
}

// The gain and estimate columns; the fixed records a site's first update
// writes are none of them.
long GainRows(const Fixture& f) {
    terva::Database db = terva::bench::OpenOrStop(f.season);
    long rows = 0;
    for (int site = 1; site <= kSites; ++site) {
        terva::RecordsetPtr rs;
        long count = 0;
        // Probes are type 1 and the fixed records lie outside TYPE > 1, which leaves the gains (2)
        // and their estimates (14). A full posting gives 10,000 over all sites.
        if (!terva::OpenRecordset(f.season, "SELECT ID FROM R" + std::to_string(site) + " WHERE TYPE > 1",
                                  terva::db::dbOpenSnapshot, count, rs)) {
            std::abort();
        }
        rows += count;
    }
    return rows;
}

// The window's controls, in memory.
struct Window {
    using List = terva::test::FakeListControl;
    terva::test::FakeTextControl boxes[10];
    terva::test::FakeTextControl skip;
    List files[4] = {List{terva::ListKind::ComboBox, 0}, List{terva::ListKind::ComboBox, 0},
                     List{terva::ListKind::ComboBox, 0}, List{terva::ListKind::ComboBox, 0}};
    List folders[2] = {List{terva::ListKind::ComboBox, 0}, List{terva::ListKind::ComboBox, 0}};
    List delimiter{terva::ListKind::ComboBox, 0};
    std::unique_ptr<terva::IPostGainsSeasons> seasons = terva::ProgramPostGainsSeasons();
    // Holds a reference to what seasons points to, so it must stay declared after it: members are
    // built in this order and destroyed in reverse.
    terva::PostGainsLogic logic{*seasons};

    explicit Window(const Fixture& f) {
        terva::PostGainsControls c;
        // Boxes and txtEdit share their numbering, which starts at 1 here.
        for (std::size_t i = 1; i <= 9; ++i) c.txtEdit[i] = &boxes[i];
        c.txtSkip = &skip;
        c.cmbFile = {&files[0], &files[1], &files[2], &files[3]};
        c.cmbFolder = {&folders[0], &folders[1]};
        c.cmbDelimiter = &delimiter;
        logic.Bind(c);
        logic.Load();
        logic.Activate();
        // Set after Load and Activate, so that the run depends on these values and not on what
        // those two calls leave in the choices.
        terva::PostGainsChoices& choices = logic.Choices();
        choices.type = 1;
        choices.gainType = 1;
        choices.units = 0;
        choices.fileFormat = terva::LayoutSite;
        choices.accumulate = 0;
        choices.pause = false;
        choices.postAfterDate = false;
        choices.changeID = false;
        choices.estimate = true;
        choices.autoEffective = false;
        skip.SetText("0");
        // The folder already ends in its separator, as Files() joins file names straight onto it.
        // Folder and file go into the entries with the same index.
        folders[1].SetText(f.folder);
        files[1].SetText("BENCH.IRR");
    }
};

void BM_PostGainsFromFile(benchmark::State& state) {
    const Fixture& f = Files();
    Window window(f);
    // An error raised before the loop keeps the loop from running, so nothing is timed against a
    // wrong season.
    if (window.logic.PostSeason() != 1) state.SkipWithError("the window posts to another season");
    for (auto _ : state) {
        state.PauseTiming();
        ForgetGains(f);
        // The window lives through all rounds, so a round is judged by how far the count moves,
        // not by its total.
        const long before = window.logic.PostedCount();
        state.ResumeTiming();
        window.logic.PostGainsFromFile();
        if (window.logic.PostedCount() - before != kLines) state.SkipWithError("not every line was posted");
    }
    // A gain and its estimate a line.
    if (GainRows(f) != 2L * kLines) state.SkipWithError("the readings do not hold every gain");
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_PostGainsFromFile)->Unit(benchmark::kMillisecond)->Iterations(1);

// A "d/m/yyyy hh:mm" text as a day number (day 0 is 30 Dec 1899).
double PlainDate(std::string_view text) {
    int part[5] = {};
    const char* p = text.data();
    const char* end = p + text.size();
    // Each number ends at the first character that is not a digit, and that one character is
    // stepped over whatever it is, so slash, space and colon need no cases of their own. Parts the
    // text lacks stay 0.
    for (int& n : part) {
        p = std::from_chars(p, end, n).ptr;
        if (p < end) ++p;
    }
    using namespace std::chrono;
    const sys_days day{year{part[2]} / month{static_cast<unsigned>(part[1])} / static_cast<unsigned>(part[0])};
    return static_cast<double>(day.time_since_epoch().count() + 25569) + part[3] / 24.0 + part[4] / 1440.0;
}

// Floor: the file read with getline and split at its commas; each line's
// gain and its estimate written by a prepared INSERT on the site's table in
// a transaction of their own, the gain's root zone and deficit carried on
// from the site's last probe with its water use, as the update works them.
void BM_PlainGainRows(benchmark::State& state) {
    const Fixture& f = Files();
    // The program's own connections are closed so that they hold no locks on the season file while
    // this handle writes to it. ForgetGains opens one again, hence the second call in each round.
    terva::CloseAllDatabases();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.season.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Each line commits on its own, 5,000 times a round, so these two settings weigh heavily on
    // the time measured.
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL; PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    constexpr double kFull = 150, kFiveMinutes = 5.0 / 1440;
    long written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ForgetGains(f);
        terva::CloseAllDatabases();
        state.ResumeTiming();
        // A site's table statement and its balance: the last probe's root
        // zone and the water use of its last two probes.
        struct Site {
            // Null until the site's first line arrives; that is also the sign that its balance has
            // not been read yet.
            sqlite3_stmt* insert = nullptr;
            double date = 0, rz1 = 0, dwu = 0;
        };
        // One more than the sites, so that a site's number is its index. Entry 0 keeps a null
        // statement, which sqlite3_finalize accepts.
        std::vector<Site> sites(kSites + 1);
        written = 0;
        std::ifstream in(f.irrigationFile, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            // getline stops at \n and leaves the \r of the file's line ends.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto first = line.find(','), second = line.find(',', first + 1);
            long id = 0;
            double amount = 0;
            std::from_chars(line.data(), line.data() + first, id);
            std::from_chars(line.data() + second + 1, line.data() + line.size(), amount);
            const double date = PlainDate(std::string_view(line).substr(first + 1, second - first - 1));
            // An id that could not be read is still 0 and is dropped here too, before it is used
            // as an index.
            if (id < 1 || id > kSites) continue;
            Site& site = sites[static_cast<std::size_t>(id)];
            const std::string table = "R" + std::to_string(id);
            if (!site.insert) {
                sqlite3_stmt* probes = nullptr;
                sqlite3_prepare_v2(
                    db,
                    ("SELECT [DATE], R1 + R2 + R3 FROM " + table + " WHERE TYPE = 1 ORDER BY [DATE] DESC LIMIT 2")
                        .c_str(),
                    -1, &probes, nullptr);
                double at[2] = {}, water[2] = {};
                // Newest probe first, so at[0] is the later date. A site without probes keeps
                // zeros, and the test on the dates below then gives a use of 0 instead of dividing
                // by zero.
                for (int i = 0; i < 2 && sqlite3_step(probes) == SQLITE_ROW; ++i) {
                    at[i] = sqlite3_column_double(probes, 0);
                    water[i] = sqlite3_column_double(probes, 1);
                }
                // The loop can stop after two rows without reaching SQLITE_DONE; finalizing ends
                // the read before the inserts begin.
                sqlite3_finalize(probes);
                site.date = at[0];
                site.rz1 = water[0];
                site.dwu = at[0] > at[1] ? (water[1] - water[0]) / (at[0] - at[1]) : 0;
                sqlite3_prepare_v2(
                    db,
                    ("INSERT INTO " + table +
                     " (TYPE, [DATE], EDWU, R1, R3, SN, RZ1, DEFICIT) VALUES (?1, ?2, ?3, ?4, ?5, NULL, ?6, ?7)")
                        .c_str(),
                    -1, &site.insert, nullptr);
            }
            // Site 1's first gain: 70 left on 28 March, less 4 days at 1, plus 10, is 76, a
            // deficit of 74. The second, 3.125 days later with 16, gives 88.875. The date moves on
            // with the balance, or the next line would take off the same days twice. Water above
            // kFull is not carried on.
            site.rz1 = std::min(kFull, site.rz1 - site.dwu * (date - site.date) + amount);
            site.date = date;
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            // The gain itself, then its estimate five minutes earlier with an amount of 0. Both go
            // through the same statement and share one commit.
            for (const auto& [type, when, mm] :
                 {std::tuple{2, date, amount}, std::tuple{14, date - kFiveMinutes, 0.0}}) {
                sqlite3_bind_int(site.insert, 1, type);
                sqlite3_bind_double(site.insert, 2, when);
                sqlite3_bind_double(site.insert, 3, site.dwu);
                sqlite3_bind_double(site.insert, 4, mm);
                sqlite3_bind_double(site.insert, 5, mm);
                sqlite3_bind_double(site.insert, 6, site.rz1);
                sqlite3_bind_double(site.insert, 7, kFull - site.rz1);
                if (sqlite3_step(site.insert) == SQLITE_DONE) ++written;
                // A statement that has been stepped takes no new values until it is reset.
                sqlite3_reset(site.insert);
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        // sqlite3_close refuses to close a connection that still has statements, so they go first,
        // in each round.
        for (Site& site : sites) sqlite3_finalize(site.insert);
        if (written != 2L * kLines) state.SkipWithError("not every gain was written");
    }
    // Closed before GainRows, which counts through the program's own connection.
    sqlite3_close(db);
    if (GainRows(f) != 2L * kLines) state.SkipWithError("the readings do not hold every gain");
    state.counters["rows"] = static_cast<double>(written);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_PlainGainRows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
