// Site values: a formula's site field resolved once by name and read
// 100,000 times by number over the sites query (about 150 columns), beside
// reading the recordset's column directly; and a crop copied into 500 sites,
// as one update of each site record, as the separate field updates the copy
// used to make (each its own commit), and beside the plainest code: the same
// 500 UPDATE statements through the sqlite3 C API in one transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_objects.h"
#include "bench_support.h"
#include "db/data_hooks.h"
#include "db/packed_fields.h"
#include "db/table_procedures.h"
#include "options/system_options.h"
#include "seasons/seasons.h"

namespace {

// Season() inserts the sites 1 to kSites, and both read benchmarks use site 250, so this must stay
// at 250 or more.
constexpr int kSites = 500;

// Holds paths only; the connections that filled the files are locals of Season(). File names are
// appended to folder as it stands, so it has to end with its separator.
struct Fixture {
    std::string folder;
    std::string season;
};

using terva::bench::SeasonTables;
using terva::bench::Table;

// The copied fields of a crop with every flag ticked but the lists and dates.
const std::map<std::string, terva::Variant>& Crop() {
    // Built on the first call and shared afterwards by the hook set in Season() and by the
    // field-by-field copy. The map compares keys by exact case: "Area" is found, "AREA" is not.
    static const std::map<std::string, terva::Variant> crop = [] {
        // Flags are counted from 1 and the text from 0, so flag 1 lands in copy[0] and flag 33 in
        // copy[32]. The highest of them stays below the zero bytes at 39 to 42, so neither step
        // overwrites the other.
        std::string copy(46, 'H');
        // These zero bytes lie inside the text, whose length stays 46. It has to travel as a
        // std::string; handed on as a C string it would end after 39 characters.
        copy[39] = copy[40] = copy[41] = copy[42] = '\0';
        for (int flag : {1, 2, 3, 4, 5, 6, 7, 20, 22, 23, 24, 32, 33}) copy[static_cast<std::size_t>(flag - 1)] = 'G';
        return std::map<std::string, terva::Variant>{{"CopyOptions", terva::PackedTextToField(copy)},
                                                     {"Options", terva::Variant(std::string(70, 'H'))},
                                                     {"MethodID", terva::Variant("2")},
                                                     {"UPPER", terva::Variant("120")},
                                                     {"LOWER", terva::Variant("80")},
                                                     {"Area", terva::Variant("3.5")},
                                                     {"Position", terva::Variant("50")},
                                                     {"WaterTime", terva::Variant("0.5")},
                                                     {"WaterVol", terva::Variant("100")},
                                                     {"Factor2", terva::Variant("1")},
                                                     {"RDIFactor", terva::Variant("0.8")},
                                                     {"DripDays", terva::Variant("3")},
                                                     {"RowSpace", terva::Variant("300")},
                                                     {"EmitSpace", terva::Variant("50")},
                                                     {"PlantSpace", terva::Variant("100")},
                                                     {"CropDWUFormula", terva::Variant("DOY(DATE)/100")},
                                                     {"KSoilFile", terva::Variant("k.txt")},
                                                     {"CROPREPORT", terva::Variant("r")},
                                                     {"WEATHER", terva::Variant("1:2")},
                                                     {"LastYear", terva::Variant("1:3")},
                                                     {"ASSOCDEP", terva::Variant("1:4")},
                                                     {"IMPORTFILENAME", terva::Variant("d")},
                                                     {"CROPID", terva::Variant("7")}};
    }();
    return crop;
}

// Runs its setup once, at the first benchmark that calls it, and returns the same fixture to the
// others. The season file, the hook and the current site in terva::Seasons() are thus shared
// state: what one benchmark writes, the next one finds.
const Fixture& Season() {
    static Fixture fixture = [] {
        Fixture f;
        f.folder = terva::bench::StartSeasonsFolder();
        const std::string all = f.folder + "ALLSEAS.MDB";
        terva::Database db;
        if (!terva::OpenDatabase(all, db)) std::abort();
        db->RunAction("INSERT INTO FARMS (ID, FarmName) VALUES (1, 'Farm')");
        // The database name in this row has to match the file built just below, S1.MDB, since the
        // season is reached through this row later. The farm's ID 1 is likewise the FARM value
        // given to each site.
        db->RunAction("INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (1, '2001', 'One', 'S1.MDB')");
        f.season = f.folder + "S1.MDB";
        SeasonTables(f.season);
        terva::Database season;
        if (!terva::OpenDatabase(f.season, season)) std::abort();
        // One transaction round the 500 inserts saves a commit for each row. It is committed
        // before RefreshSites() reads the sites, as another connection would not see uncommitted
        // rows.
        terva::db::Transaction tx(*season);
        for (int site = 1; site <= kSites; ++site) {
            // AREA is set to the site's own number, so site 250 holds 250 and 100,000 reads of it
            // add up to 25,000,000. That holds until a copy benchmark overwrites the column; the
            // read benchmarks are registered ahead of those.
            season->RunAction("INSERT INTO SITES (SITE, NAME, FARM, AREA) VALUES (" + std::to_string(site) +
                              ", 'Site " + std::to_string(site) + "', 1, " + std::to_string(site) + ")");
        }
        tx.Commit();
        // A name missing from Crop(), or spelled in another case, gives Null and not an error, so
        // a field renamed on one side only would quietly copy as Null.
        terva::Hooks().currentCropField = [](std::string_view field) {
            auto it = Crop().find(std::string(field));
            return it == Crop().end() ? terva::Variant::Null() : it->second;
        };
        // The order matters: the database name comes first, then the seasons are read, one is
        // chosen, and its sites are read. The || stops at the first step that fails, so no later
        // step runs on a half-made state.
        terva::Seasons().SetDatabaseName(all);
        if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().FindRID(1) || !terva::Seasons().RefreshSites()) {
            std::abort();
        }
        // Leaves the shared sites object on site 250, which BM_FieldByNumber100k reads without
        // seeking it. The copy benchmarks move this position and end on site 500.
        if (!terva::Seasons().Sites().FindRID(250, false)) std::abort();
        return f;
    }();
    return fixture;
}

// Season() is called ahead of the loop, so building the files is not timed. The lookup by name is
// inside it, once for each 100,000 reads, so its cost is counted but spread thin.
void BM_FieldByNumber100k(benchmark::State& state) {
    Season();
    terva::CSites& sites = terva::Seasons().Sites();
    for (auto _ : state) {
        int number = -1;
        if (!sites.GetFieldNumber("AREA", number)) state.SkipWithError("no AREA");
        double sum = 0;
        for (int i = 0; i < 100000; ++i) sum += sites.GetFieldByNumber(number).Number();
        // Marks the sum as used; otherwise the compiler could drop the additions, and perhaps the
        // reads with them.
        benchmark::DoNotOptimize(sum);
    }
    state.counters["columns"] = sites.Recordset()->FieldCount();
}
BENCHMARK(BM_FieldByNumber100k)->Unit(benchmark::kMillisecond);

// The floor: the same column of the current site's row read through the
// sqlite3 C API, the statement stepped to that row beforehand.
void BM_RecordsetValue100k(benchmark::State& state) {
    // Opens its own read-only connection, apart from the program's. The statement stays on its one
    // row through all the iterations, so the timed loop holds column reads alone, with no step or
    // query.
    const Fixture& f = Season();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.season.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM SITES WHERE SITE = 250", -1, &st, nullptr);
    if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("no site");
    int number = -1;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        // SQL ignores case in column names but this comparison does not: it needs the name just as
        // the table declares it.
        if (std::string_view(sqlite3_column_name(st, c)) == "AREA") number = c;
    }
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 100000; ++i) sum += sqlite3_column_double(st, number);
        benchmark::DoNotOptimize(sum);
    }
    if (number < 0) state.SkipWithError("no AREA");
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_RecordsetValue100k)->Unit(benchmark::kMillisecond);

// Clears what a copy writes, so that every copy changes every field.
void Reset() {
    // Covers the same 22 columns as the UPDATE in BM_SqliteCopy500CommitEach, so a field added to
    // the copy belongs in both lists. Both callers pause the timing round it.
    terva::CSites& sites = terva::Seasons().Sites();
    const terva::FieldPairs cleared = {{"SITEREPORT", ""}, {"UPPER", ""},     {"LOWER", ""},          {"AREA", ""},
                                       {"POSITION", ""},   {"WATERTIME", ""}, {"WATERVOL", ""},       {"FACTOR2", ""},
                                       {"RDIFactor", ""},  {"DRIPDAYS", ""},  {"ROWSPACE", ""},       {"EMITSPACE", ""},
                                       {"PlantSpace", ""}, {"SITEGDWU", ""},  {"KSoilFile", ""},      {"WEATHER", ""},
                                       {"LASTYEAR", ""},   {"ASSOCDEP", ""},  {"ImportFileName", ""}, {"CropNum", 0},
                                       {"MethodID", 0},    {"OPTIONS", ""}};
    for (long site = 1; site <= kSites; ++site) {
        // FindRID() makes the site current and SaveData() then writes to the current site, so the
        // two cannot be swapped. The sites object is left on the last site.
        if (!sites.FindRID(site, false) || !sites.SaveData(cleared, static_cast<int>(cleared.size()))) std::abort();
    }
}

// An iteration times 500 searches as well as 500 copies, as the field-by-field version does, so
// the difference between the two comes from the writing.
void BM_CopyCrop500OneUpdateEach(benchmark::State& state) {
    Season();
    terva::CSites& sites = terva::Seasons().Sites();
    for (auto _ : state) {
        state.PauseTiming();
        Reset();
        state.ResumeTiming();
        for (long site = 1; site <= kSites; ++site) {
            if (!sites.FindRID(site, false) || !sites.CopyCropData(45000)) state.SkipWithError("copy failed");
        }
    }
}
BENCHMARK(BM_CopyCrop500OneUpdateEach)->Unit(benchmark::kMillisecond);

// As the copy used to write: each field and option its own update.
void BM_CopyCrop500FieldByField(benchmark::State& state) {
    Season();
    terva::CSites& sites = terva::Seasons().Sites();
    // Each pair is the crop's key, then the site's field. The first must match a key of Crop()
    // exactly, because at() throws on an unknown one. The names differ where the site calls the
    // value something else, such as CROPID saved as CROPNUM.
    const std::pair<const char*, const char*> fields[] = {{"CROPREPORT", "SITEREPORT"},
                                                          {"UPPER", "UPPER"},
                                                          {"LOWER", "LOWER"},
                                                          {"Area", "Area"},
                                                          {"Position", "Position"},
                                                          {"WaterTime", "WaterTime"},
                                                          {"WaterVol", "WaterVol"},
                                                          {"Factor2", "Factor2"},
                                                          {"RDIFactor", "RDIFactor"},
                                                          {"DripDays", "DripDays"},
                                                          {"RowSpace", "RowSpace"},
                                                          {"EmitSpace", "EmitSpace"},
                                                          {"PlantSpace", "PlantSpace"},
                                                          {"CropDWUFormula", "SiteGDWU"},
                                                          {"KSoilFile", "KSoilFile"},
                                                          {"WEATHER", "WEATHER"},
                                                          {"LastYear", "LastYear"},
                                                          {"ASSOCDEP", "ASSOCDEP"},
                                                          {"IMPORTFILENAME", "IMPORTFILENAME"},
                                                          {"CROPID", "CROPNUM"}};
    const int options[] = {53, 57, 47, 59, 50, 58, 60, 61, 41, 42, 43, 44, 45};
    for (auto _ : state) {
        state.PauseTiming();
        Reset();
        state.ResumeTiming();
        for (long site = 1; site <= kSites; ++site) {
            if (!sites.FindRID(site, false)) state.SkipWithError("no site");
            // MethodID is saved apart from the pairs because it goes in as the number 2.0, while
            // Crop() holds it as "2". With the 20 pairs and 13 options that makes 34 calls a site,
            // or 17,000 an iteration.
            sites.SaveField("MethodID", terva::Variant(2.0));
            for (const auto& [from, to] : fields) sites.SaveField(to, Crop().at(from));
            for (int n : options) sites.SetSiteOption(n, 1);
        }
    }
}
BENCHMARK(BM_CopyCrop500FieldByField)->Unit(benchmark::kMillisecond);

// The floor: the same durable work, one UPDATE of the same fields a site,
// each committed (and synced) on its own as a copy into one site is saved.
// Every round writes new values: SQLite writes nothing for a row rewritten
// with the values it holds.
void BM_SqliteCopy500CommitEach(benchmark::State& state) {
    const Fixture& f = Season();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.season.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The program may hold its own connection to this file, so a lock met here is waited for, up
    // to 5,000 ms, and does not fail the statement at once.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "UPDATE SITES SET SITEREPORT=?, UPPER=?, LOWER=?, AREA=?, POSITION=?, WATERTIME=?, WATERVOL=?, "
                       "FACTOR2=?, RDIFactor=?, DRIPDAYS=?, ROWSPACE=?, EMITSPACE=?, PlantSpace=?, SITEGDWU=?, "
                       "KSoilFile=?, WEATHER=?, LASTYEAR=?, ASSOCDEP=?, ImportFileName=?, CropNum=?, MethodID=?, "
                       "OPTIONS=? WHERE SITE=?",
                       -1, &st, nullptr);
    // Counts on from one iteration to the next: the first writes "1" into the 22 columns of each
    // site, the second "2".
    int round = 0;
    for (auto _ : state) {
        const std::string value = std::to_string(++round);
        for (int site = 1; site <= kSites; ++site) {
            // SQLITE_STATIC makes SQLite keep the pointer and take no copy. That works because
            // value outlives the loop over the sites, and the next iteration binds its new text
            // before it steps again.
            for (int c = 1; c <= 22; ++c) sqlite3_bind_text(st, c, value.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 23, site);
            // No BEGIN was issued, so each step is a transaction of its own and commits before it
            // returns.
            sqlite3_step(st);
            // A statement that has been stepped refuses new bindings until it is reset, so without
            // this the next site's values would not be taken.
            sqlite3_reset(st);
        }
    }
    // The statement goes first: sqlite3_close() refuses to close a connection that still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteCopy500CommitEach)->Unit(benchmark::kMillisecond);

}  // namespace
