// A web build per grower: 20 growers, 300 sites (season 1), 3,000 (season
// 2) or 10,000 (season 3), a gauge per site on its page and its KML icon (two
// PNG files a site),
// with RSS, KML, the map pages and a grower e-mail each; beside its floor,
// the same readings read and the same files written synced, the plainest
// way. And the list of earlier pictures of a graph report among 500 files,
// beside a bare listing of the folder.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "bench_support.h"
#include "db/table_procedures.h"
#include "draw/image_codec.h"
#include "draw/ui/qt_image_codec.h"
#include "draw/ui/qt_surfaces.h"
#include "qt_bench_support.h"
#include "reports/web/web_build.h"
#include "schedule/outbox.h"
#include "seasons/seasons.h"

namespace {

namespace fs = std::filesystem;

// Sites are dealt out as 1 + i % kGrowers, so each of the three site counts divides evenly: 300
// sites give 15 a grower, 3,000 give 150 and 10,000 give 500.
constexpr int kGrowers = 20;
constexpr auto kGrowerFiles = static_cast<std::size_t>(kGrowers);
constexpr int kSites = 300;
constexpr int kMostSites = 10000;
// Season 1 holds kSites sites, season 2 ten times as many, season 3 kMostSites.
int SeasonOf(int sites) { return sites == kSites ? 1 : sites == 10 * kSites ? 2 : 3; }
// The inverse of SeasonOf for the three sizes. SeasonOf sends any other count to season 3, so a
// new size needs a branch in both functions and a row in YEARS.
int SitesOf(int season) { return season == 1 ? kSites : season == 2 ? 10 * kSites : kMostSites; }
constexpr int kGraphFiles = 500;

// Counts what is queued; nothing is sent.
class CountingOutbox : public terva::IOutbox {
public:
    void SetWebDataRoot(std::string_view) override {}
    void SetLocalDataRoot(std::string_view) override {}
    void SetLocalCSSFile(std::string_view) override {}
    void AddFile(std::string_view) override { ++count; }
    void AddEmail(long, long, std::string_view, std::string_view) override {
        ++count;
        ++emails;
    }
    void AddSMS(long, long, std::string_view) override { ++count; }
    // The count takes in e-mails and text messages as well as files, because AddEmail and AddSMS
    // raise it too.
    int FileCount() const override { return count; }
    void DoSendFiles() override {}
    void ShowModal() override {}
    void SetUserCancel(bool) override {}
    int count = 0;
    // Counted apart from the files and never reset, so after several iterations it holds the sum
    // of them all.
    int emails = 0;
};

struct Fixture {
    // Paths are made by plain concatenation, folder + "S1.MDB", so this has to end with a
    // separator.
    std::string folder;
};

terva::Database Open(const std::string& file) { return terva::bench::OpenOrStop(file); }

// A season's file made on first use, so that a run of the small sizes does
// not wait for the large one: its sites, and a readings table a site made as
// the program makes one, the rest copied from its text in one transaction.
void MakeSeason(const std::string& folder, int id) {
    // The name has to match the DATABASENAME that Files puts in YEARS for the same id: id 2 gives
    // S2.MDB.
    const std::string season = folder + "S" + std::to_string(id) + ".MDB";
    if (fs::exists(season)) return;
    const int sites = SitesOf(id);
    terva::bench::SeasonTables(season);
    // Site 1 goes to farm 2 and site 20 to farm 1. Water runs from 200 to 249 against a full of
    // 300 and a refill of 180, so no site starts below its refill point.
    Open(season)->Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                       std::to_string(sites) +
                       ") INSERT INTO SITES (SITE, NAME, FARM, SELECTED, [FROM], LONGITUDE, LATITUDE, LPRBDATE, FULL, "
                       "CRNTAMT, REFILL) SELECT i, 'Site ' || i, 1 + i % " +
                       std::to_string(kGrowers) +
                       ", 0, 'R' || i, 172 + i / 1000.0, -43 - i / 1000.0, 45979, 300, "
                       "200 + i % 50, 180 FROM n");
    // One pattern table is made through the program's own definition. Its stored CREATE text then
    // serves for each site's table, so the copies have the same columns and indexes.
    terva::bench::Table(season, "Rx", "READINGS.DEF");
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(season.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::abort();
    std::vector<std::string> made;
    sqlite3_stmt* st = nullptr;
    // Descending type puts 'table' ahead of 'index', so a table is created before the indexes on
    // it. Rows without text are indexes SQLite makes by itself and would make again with the
    // table.
    const char* tableText = "SELECT sql FROM sqlite_master WHERE tbl_name = 'Rx' AND sql NOT NULL ORDER BY type DESC";
    if (sqlite3_prepare_v2(db, tableText, -1, &st, nullptr) != SQLITE_OK) {
        std::abort();
    }
    while (sqlite3_step(st) == SQLITE_ROW) made.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (made.empty()) std::abort();
    // One transaction for the whole batch. Otherwise each of up to 10,000 tables, and each of
    // their indexes, would be committed on its own.
    std::string sql = "BEGIN;";
    for (int site = 1; site <= sites; ++site) {
        // Taken by value, since the loop below rewrites the text and the next site needs the
        // pattern unchanged.
        for (std::string text : made) {
            // For site 12 a quoted name that begins with Rx gets R12 in its place, index names
            // included, as these must be unique in the file. Stepping on by 2 passes the quote and
            // the R, so the search cannot find the same place again.
            for (std::size_t at = 0; (at = text.find("\"Rx", at)) != std::string::npos; at += 2) {
                text.replace(at + 1, 2, "R" + std::to_string(site));
            }
            sql += text + ";";
        }
    }
    // The pattern goes in the same transaction, so the finished file holds tables only for real
    // sites.
    sql += "DROP TABLE \"Rx\";COMMIT;";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    sqlite3_close(db);
}

// Everything is set up once, on the first call, and shared by all the benchmarks here. The order
// matters: the Qt application and the codec before any drawing, the farms and years before the
// seasons are refreshed.
const Fixture& Files() {
    static Fixture fixture = [] {
        terva::bench::NeedQtApplication();
        Fixture f;
        f.folder = terva::bench::StartSeasonsFolder();
        terva::draw::SetImageCodec(std::make_unique<terva::draw::QtImageCodec>());
        const std::string all = f.folder + "ALLSEAS.MDB";
        Open(all)->Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                        std::to_string(kGrowers) +
                        ") INSERT INTO FARMS (ID, FarmName, FarmOwner, Folder, Email, FLongitude, FLatitude) SELECT i, "
                        "'Farm ' || i, 'Owner ' || i, 'farm' || i, 'farm' || i || '@example.com', 172 + i / 100.0, "
                        "-43 - i / 100.0 FROM n");
        // Three seasons are listed although only the first file is made here. MakeSeason adds the
        // other two when a benchmark first asks for their size.
        Open(all)->RunAction(
            "INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (1, '2001', 'One', 'S1.MDB')");
        Open(all)->RunAction(
            "INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (2, '2002', 'Two', 'S2.MDB')");
        Open(all)->RunAction(
            "INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (3, '2003', 'Three', 'S3.MDB')");
        MakeSeason(f.folder, 1);
        terva::Seasons().SetDatabaseName(all);
        // The calls run left to right and stop at the first failure: the list of seasons, then
        // season 1 as the current one, then its sites. S1.MDB must exist by then, hence MakeSeason
        // above.
        if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().FindRID(1) || !terva::Seasons().RefreshSites()) {
            std::abort();
        }
        return f;
    }();
    return fixture;
}

// Fills the writer's definition with a weekly report of two columns, the site's name and its
// gauge, with the five kinds of output that the checks after the loop expect. The root is where
// SetAside later looks for the finished tree.
void Define(terva::ReportWriter& writer, const std::string& root) {
    using namespace terva;
    ReportDefinition& d = writer.Definition();
    d.RecordSourceType = 1;
    d.WhichSeason = 2;
    d.WhichSite = 0;
    // Sorting by farm brings a grower's sites together; the floor's query orders its rows the same
    // way.
    d.SortField[1] = "FARM";
    d.HTMLFileMode = 1;
    d.CanDoTables = 1;
    d.LocalDataRoot = root;
    d.WebBase = "weekly";
    d.WebAddress = "example.com";
    d.WebDataRoot = "growers";
    // All outputs are cleared first, then the listed kinds are set, each kind's number being its
    // index in the array.
    d.WebOutput = {};
    for (int kind :
         {web_output::WebPages, web_output::Rss, web_output::GoogleMap, web_output::Map, web_output::EmailToGrower}) {
        d.WebOutput[static_cast<std::size_t>(kind)] = 1;
    }
    // Appends an item and returns a reference to it. Items count from 1, so after AddPrintObject
    // the new one stands at ItemCount. Each reference is used up before the next add, so nothing
    // here depends on it staying valid when the list grows.
    auto add = [&](int section, int code, const char* source) -> ReportItem& {
        writer.AddPrintObject();
        ReportItem& item = d.Item(d.ItemCount);
        // Resets the whole item first, so that only the fields set below differ from the defaults.
        item = ReportItem{};
        item.Active = true;
        item.Section = section;
        item.OpCode = code;
        item.Source = source;
        item.Title = source;
        item.Options = kDefaultItemOptions;
        return item;
    };
    ReportItem& name = add(report_section::Columns, 20, "NAME");
    // The name is also switched on for the feed, the KML and the e-mail, so that these have a text
    // for each site.
    for (int option : {item_option::Rss, item_option::Kml, item_option::Email}) SetItemOption(name.Options, option, 1);
    ReportItem& gauge = add(report_section::Columns, 36, "");
    // Both pairs of corners get the same values, one wide and two high, the same proportion as the
    // 38 by 76 scratch picture.
    gauge.RunX2 = gauge.X2 = 1;
    gauge.RunY2 = gauge.Y2 = 2;
}

// The last iteration's output moved aside whole, to go with the program's
// folder at its end: removed here, its thousands of files just freed would
// slow every file the next iteration makes (the disk passes over inodes freed
// moments ago), the more so the larger the build, on either side.
void SetAside(const std::string& root) {
    // Shared by the program's build and the floor, so that a set-aside name is not used twice in
    // the one folder.
    static int done = 0;
    // The root must end with a slash: the parent of "x/web/" is "x/web", the tree itself. Without
    // the slash this would be the folder that also holds the season files.
    const fs::path tree = fs::path(root).parent_path();
    if (!fs::exists(tree)) return;
    // A rename within one folder costs about the same whatever the number of files below it.
    fs::rename(tree, tree.parent_path() / ("set-aside-" + std::to_string(++done)));
}

// The season of that many sites made current.
void UseSeason(benchmark::State& state, int sites) {
    // The file has to be there before FindRID and RefreshSites turn to it.
    MakeSeason(Files().folder, SeasonOf(sites));
    if (!terva::Seasons().FindRID(SeasonOf(sites)) || !terva::Seasons().RefreshSites())
        state.SkipWithError("no season");
}

void BM_WebBuildPerGrower(benchmark::State& state) {
    const Fixture& f = Files();
    const int sites = static_cast<int>(state.range(0));
    UseSeason(state, sites);
    CountingOutbox outbox;
    // The program's outbox pointer is lent a local object, so it is set back to null after the
    // loop, before that object goes out of scope.
    terva::Outbox() = &outbox;
    terva::draw::QtImageSurface scratch("Pic_Temp", 38, 76);
    const std::string root = f.folder + "web/";
    std::size_t pictures = 0;
    std::map<std::string, std::size_t> written;
    for (auto _ : state) {
        // A fresh writer and build are made for each iteration with the clock stopped, so no state
        // carries over and the set-up is not timed.
        state.PauseTiming();
        SetAside(root);
        terva::ReportWriter writer;
        writer.Output().SendFiles = 2;
        writer.SetScratchPicture(&scratch);
        Define(writer, root);
        terva::WebBuild build(writer);
        state.ResumeTiming();
        if (!build.BuildWeb()) state.SkipWithError("the build failed");
        state.PauseTiming();
        // Reset each time, so the checks after the loop speak of the last iteration's tree alone.
        pictures = 0;
        written.clear();
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            const std::string name = e.path().filename().string();
            if (e.path().extension() == ".png") {
                ++pictures;
            } else if (name.rfind("weekly", 0) == 0) {
                // Counted by file name across the growers' folders, so a name written once for
                // each grower ends at 20.
                ++written[name];
            }
        }
        // The clock must be running when the body ends, because the benchmark library stops it
        // itself after the last iteration.
        state.ResumeTiming();
    }
    terva::Outbox() = nullptr;
    // A gauge and an icon a site; a page, feed, KML, KMZ, map page and
    // e-mail a grower, every time.
    if (pictures < 2 * static_cast<std::size_t>(sites)) state.SkipWithError("not every site's pictures were written");
    for (const char* name : {"weekly.htm", "weekly.rss", "weekly.kml", "weekly.kmz", "weekly_map.htm"}) {
        // A name that was never written is added by the lookup with a count of 0, which fails the
        // test just as a short count does.
        if (written[name] != kGrowerFiles) state.SkipWithError("a grower's page, feed or map was not written");
    }
    // The outbox outlives the iterations, so its e-mails are compared with 20 times their number:
    // 3 iterations must give 60.
    if (outbox.emails != kGrowers * static_cast<int>(state.iterations()))
        state.SkipWithError("not every grower's e-mail");
    state.counters["pictures"] = static_cast<double>(pictures);
    std::size_t files = pictures;
    for (const auto& [name, n] : written) files += n;
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_WebBuildPerGrower)->Arg(kSites)->Arg(10 * kSites)->Arg(kMostSites)->Unit(benchmark::kMillisecond);

using terva::bench::WriteSynced;
// Overload for Qt's byte arrays. The string_view it passes on selects the shared function, not
// this one again.
void WriteSynced(const std::string& folder, const std::string& name, const QByteArray& bytes) {
    WriteSynced(folder, name, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// A gauge filled to the site's water: the PNG bytes.
QByteArray Gauge(int width, int height, double full, double refill, double water) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, width - 1, height - 1);
    // A full of zero gives an empty gauge instead of a division by zero, and the clamp keeps water
    // above full or below zero inside the frame.
    const double level = full > 0 ? std::clamp(water / full, 0.0, 1.0) : 0.0;
    // For site 1 at 38 by 76, 201 of 300 times the 74 inner rows gives 49, so top is 75 - 49 = 26
    // and rows 26 to 74 are filled. A full gauge starts at row 1; an empty one gets a height of 0.
    // The border stays uncovered.
    const int top = height - 1 - static_cast<int>(level * (height - 2));
    painter.fillRect(1, top, width - 2, height - 1 - top, water < refill ? Qt::red : Qt::blue);
    // Painting has to end before the image is saved, as the painter holds the image until then.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) std::abort();
    return bytes;
}

struct FloorSite {
    int site = 0;
    std::string name;
    double longitude = 0, latitude = 0, full = 0, refill = 0, water = 0;
};

// The plainest build of the same output: each site's readings read once
// with straight SQL, a gauge and an icon a site, and a grower's page, RSS,
// KML, KMZ, map page and e-mail text, every file written synced.
void BM_WebBuildFloor(benchmark::State& state) {
    const Fixture& f = Files();
    const int sites = static_cast<int>(state.range(0));
    const std::string root = f.folder + "floor/";
    MakeSeason(f.folder, SeasonOf(sites));
    const std::string season = f.folder + "S" + std::to_string(SeasonOf(sites)) + ".MDB";
    std::size_t files = 0;
    std::size_t emails = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SetAside(root);
        state.ResumeTiming();
        // Both counts start again each iteration, so the check at the end compares one build and
        // not their sum.
        files = emails = 0;
        sqlite3* db = nullptr;
        // Opening the file is part of the timed work, and a new connection starts without the
        // pages cached by the last one.
        if (sqlite3_open_v2(season.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
        auto prepare = [db](const std::string& sql) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) std::abort();
            return st;
        };
        std::map<int, std::vector<FloorSite>> growers;
        // The columns are read by position below, so their order must not change. FULL is also a
        // word of SQL's joins, hence the brackets.
        sqlite3_stmt* rowsOfSites = prepare(
            "SELECT SITE, NAME, FARM, LONGITUDE, LATITUDE, [FULL], REFILL, CRNTAMT FROM SITES ORDER BY FARM, SITE");
        std::size_t rows = 0;
        while (sqlite3_step(rowsOfSites) == SQLITE_ROW) {
            FloorSite s;
            s.site = sqlite3_column_int(rowsOfSites, 0);
            // SQLite's text pointer lasts only until the next step, so the string takes its own
            // copy.
            s.name = reinterpret_cast<const char*>(sqlite3_column_text(rowsOfSites, 1));
            s.longitude = sqlite3_column_double(rowsOfSites, 3);
            s.latitude = sqlite3_column_double(rowsOfSites, 4);
            s.full = sqlite3_column_double(rowsOfSites, 5);
            s.refill = sqlite3_column_double(rowsOfSites, 6);
            s.water = sqlite3_column_double(rowsOfSites, 7);
            // The site's readings and its fixed rows.
            for (const char* which : {"TYPE > 0 ORDER BY DATE", "TYPE < 0"}) {
                // A table name cannot be bound as a parameter, so each site needs two statements
                // of its own, 600 for 300 sites. MakeSeason puts no rows in these tables, so much
                // of the cost is in preparing them.
                sqlite3_stmt* readings = prepare("SELECT * FROM [R" + std::to_string(s.site) + "] WHERE " + which);
                while (sqlite3_step(readings) == SQLITE_ROW) ++rows;
                sqlite3_finalize(readings);
            }
            // The farm is read from the statement because FloorSite does not keep it; the row is
            // still current, as the next step has not been taken.
            growers[sqlite3_column_int(rowsOfSites, 2)].push_back(std::move(s));
        }
        sqlite3_finalize(rowsOfSites);
        // The statements are finalized before this: sqlite3_close refuses a connection that still
        // has some open.
        sqlite3_close(db);
        benchmark::DoNotOptimize(rows);
        fs::create_directories(root);
        WriteSynced(root, "gauge.png", Gauge(16, 32, 1, 0, 1));
        WriteSynced(root, "office.png", Gauge(16, 16, 1, 0, 0));
        files += 2;
        for (const auto& [farm, list] : growers) {
            const std::string folder = root + "farm" + std::to_string(farm) + "/";
            fs::create_directories(folder);
            std::string page = "<html><body><table>\n";
            std::string rss = "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>weekly</title>\n";
            std::string kml = "<?xml version=\"1.0\"?>\n<kml><Document>\n";
            std::string map = "<html><body><script>\n";
            std::string email = "Recommendations\r\n";
            QByteArray kmz;
            for (const FloorSite& s : list) {
                const std::string id = std::to_string(s.site);
                const QByteArray gauge = Gauge(38, 76, s.full, s.refill, s.water);
                const QByteArray icon = Gauge(16, 32, s.full, s.refill, s.water);
                WriteSynced(folder, "g" + id + ".png", gauge);
                WriteSynced(folder, "i" + id + ".png", icon);
                kmz += icon;
                page += "<tr><td><a name=\"site" + id + "\">" + s.name + "</a></td><td><img src=\"g" + id +
                        ".png\"></td></tr>\n";
                rss += "<item><title>" + s.name + "</title><link>weekly.htm#site" + id + "</link></item>\n";
                const std::string where = std::to_string(s.longitude) + "," + std::to_string(s.latitude);
                kml += "<Placemark><name>" + s.name + "</name><Point><coordinates>" + where +
                       "</coordinates></Point></Placemark>\n";
                map += "marker(" + where + ", \"" + s.name + "\");\n";
                email += s.name + "\r\n";
            }
            page += "</table></body></html>\n";
            rss += "</channel></rss>\n";
            kml += "</Document></kml>\n";
            map += "</script></body></html>\n";
            // The KML text goes ahead of the icons gathered in the loop, so the compressed file
            // carries the same content as the separate ones.
            kmz.prepend(kml.data(), static_cast<qsizetype>(kml.size()));
            WriteSynced(folder, "weekly.htm", page);
            WriteSynced(folder, "weekly.rss", rss);
            WriteSynced(folder, "weekly.kml", kml);
            // Stands for the cost of compressing: qCompress gives a zlib stream with a length in
            // front, not a zip archive.
            WriteSynced(folder, "weekly.kmz", qCompress(kmz));
            WriteSynced(folder, "weekly_map.htm", map);
            // With 300 sites a grower has 15, so 2 * 15 + 5 = 35 files; 20 growers make 700, and
            // the two shared icons 702.
            files += 2 * list.size() + 5;
            // The e-mail is built but not written to disk, so its text is marked as used to keep
            // the compiler from dropping the work.
            benchmark::DoNotOptimize(email.data());
            ++emails;
        }
    }
    // Two pictures a site, five files and an e-mail a grower, and the two icons.
    if (files != 2 * static_cast<std::size_t>(sites) + 5 * kGrowerFiles + 2 || emails != kGrowerFiles) {
        state.SkipWithError("the floor did not write every file");
    }
    state.counters["files"] = static_cast<double>(files);
    state.counters["emails"] = static_cast<double>(emails);
}
BENCHMARK(BM_WebBuildFloor)->Arg(kSites)->Arg(10 * kSites)->Arg(kMostSites)->Unit(benchmark::kMillisecond);

// A graph report's pictures, one per reading date, among other sites'.
std::string GraphFolder() {
    const Fixture& f = Files();
    const std::string folder = f.folder + "graphs/farm1/";
    if (!fs::exists(folder)) {
        fs::create_directories(folder);
        for (int i = 0; i < kGraphFiles; ++i) {
            // Every fifth file, 100 in all, belongs to site 12. Others get numbers such as 1201,
            // so "gr2_12" is also the beginning of other sites' names and a bare prefix match
            // would find too many.
            const int site = i % 5 == 0 ? 12 : 1200 + i;
            // The temporary stream creates an empty file and closes it at once. The last part is a
            // plain running number, 20200101 to 20200600, which keeps the names apart.
            std::ofstream(folder + "gr2_" + std::to_string(site) + "_" + std::to_string(20200101 + i) + ".png");
        }
    }
    return folder;
}

void BM_GetGraphFiles500(benchmark::State& state) {
    const Fixture& f = Files();
    // Called for the files it makes; the path itself is put together again from the data root and
    // the page folder below.
    GraphFolder();
    terva::ReportWriter writer;
    writer.Definition().LocalDataRoot = f.folder + "graphs";
    writer.Definition().FileDateSuffix[0] = 1;
    writer.Run().PageFolder = "farm1";
    terva::WebBuild build(writer);
    for (auto _ : state) {
        build.GetGraphFiles("gr2_12");
        benchmark::DoNotOptimize(build.GraphFileList().size());
    }
    // Taken from the last call's list, so the result shows how many of the 500 names were kept.
    state.counters["files"] = static_cast<double>(build.GraphFiles().size());
}
BENCHMARK(BM_GetGraphFiles500)->Unit(benchmark::kMicrosecond);

void BM_GetGraphFiles500Floor(benchmark::State& state) {
    const std::string folder = GraphFolder();
    for (auto _ : state) {
        std::size_t n = 0;
        // Adding up the name lengths makes the loop look at each name without storing or sorting
        // any.
        for (const auto& e : fs::directory_iterator(folder)) n += e.path().filename().string().size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_GetGraphFiles500Floor)->Unit(benchmark::kMicrosecond);

}  // namespace
