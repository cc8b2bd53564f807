// The migration of the older product's files: 50 farms of 20 sites, each
// site a readings file of 300 records (300,000 readings), into a new season
// database (goal under 30 s), beside the plainest decoding of the same files
// and inserting of their values into one plain table per site.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "bench_support.h"
#include "intake/legacy/import_np.h"
#include "intake/legacy/older_files.h"
#include "runtime/settings/settings.h"
#include "seasons/seasons.h"
#include "support/fake_controls.h"

namespace {

// Times the program's import of a generated set of farm, site and readings files against a direct
// SQLite load of the readings alone. Folder builds the input once, and both benchmarks read it
// from there, so the file names it composes must match those the floor opens. Each pass writes a
// database of its own, named by a run number, and deletes it outside the timed part.
constexpr int kFarms = 50;
constexpr int kSites = 20;
constexpr int kRecords = 300;

// The first button of every box: OK, or Yes to a question.
class FirstButtonUi : public terva::IMessageUi {
public:
    int ShowMessage(std::string_view, int buttons, std::string_view) override {
        // The low three bits of a message box's flags name its set of buttons; icon and default
        // button sit above them. A question with an icon, 4 + 32 = 36, gives 36 & 7 = 4, which is
        // vbYesNo, so the import goes on without anyone to answer.
        const int kind = buttons & 7;
        return kind == terva::vbYesNo || kind == terva::vbYesNoCancel ? terva::vbYes : terva::vbOK;
    }
    int MousePointer() const override { return 0; }
    void SetMousePointer(int) override {}
};

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The static is filled on the first call only, so whichever benchmark runs first pays for the
// files, before its timed loop.
const std::string& Folder() {
    static const std::string home = [] {
        const std::string folder = terva::bench::StartSeasonsFolder();
        terva::Program().SetUi(std::make_unique<FirstButtonUi>());
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        terva::SaveLocalSetting("GENERAL", "FarmFile", terva::Variant("ALLSEAS.MDB"));
        terva::Seasons().SetDatabaseName(folder + "ALLSEAS.MDB");
        // Both lists begin with a header block; the real farms and sites follow from the second
        // block on.
        std::vector<std::vector<std::string>> farms = {terva::test::FarmBlock("header", "", 0, "")};
        std::vector<std::vector<std::string>> sites = {terva::test::SiteBlock("", "header")};
        for (int s = 1; s <= kSites; ++s) sites.push_back(terva::test::SiteBlock(" " + std::to_string(s), "Site"));
        // One text of readings is made and written for every site, so the 1,000 readings files
        // have equal contents.
        const std::string readings = terva::test::ReadingsFile(terva::test::ProbeReadings(kRecords));
        for (int f = 1; f <= kFarms; ++f) {
            // The short name ties the files together: farm 3 has its sites in "01f3ALL.STS" and
            // the readings of its site 7 in "01f3 7.NPS".
            const std::string shortName = "f" + std::to_string(f);
            farms.push_back(terva::test::FarmBlock("Farm " + std::to_string(f), shortName, f, "01"));
            Write(folder + "01" + shortName + "ALL.STS", terva::test::TextBlocks(sites, 33));
            for (int s = 1; s <= kSites; ++s)
                Write(folder + "01" + shortName + " " + std::to_string(s) + ".NPS", readings);
        }
        Write(folder + "QUENDAL.ALL", terva::test::TextBlocks(farms, 11));
        return folder;
    }();
    return home;
}

void BM_LegacyMigration(benchmark::State& state) {
    const std::string home = Folder();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++run;
        // Declared before logic, which is given its address, and therefore destroyed after it.
        terva::test::FakeListControl seasons{terva::ListKind::ComboBox};
        terva::legacy::ImportNPLogic logic;
        logic.Bind(&seasons);
        logic.Load();
        // The fields are filled after Load, so these values replace whatever Load may have put in
        // them.
        logic.c.txt_File[0] = home + "QUENDAL.ALL";
        logic.c.txt_File[1] = home + "VQ4.INI";
        logic.c.opt_File = 1;
        // The run number keeps season, name and file distinct between passes: the first is season
        // 2001, "Bench 1", in B1.MDB.
        logic.c.txt_SeasonNumber = std::to_string(2000 + run);
        logic.c.Txt_SeasonName = "Bench " + std::to_string(run);
        logic.c.txt_DataBaseName = "B" + std::to_string(run) + ".MDB";
        state.ResumeTiming();
        logic.cmd_ok_Click();
        state.PauseTiming();
        // The import must leave 50 * 20 = 1,000 sites; otherwise the run stops and reports no
        // time. The check is made while the clock is paused.
        if (terva::DCount(home + logic.c.txt_DataBaseName, "SITE", "SITES") != kFarms * kSites) std::abort();
        // The database is closed before its file is removed.
        terva::CloseAllDatabases();
        std::filesystem::remove(home + logic.c.txt_DataBaseName);
        // The clock has to be running when the pass ends, since the next one begins by pausing it.
        state.ResumeTiming();
    }
    state.counters["readings"] = kFarms * kSites * kRecords;
}
BENCHMARK(BM_LegacyMigration)->Iterations(1)->Unit(benchmark::kMillisecond);

// The plainest code for the same files: read each readings file, decode its
// floats and insert them, one plain table and one transaction per site.
void BM_LegacyMigrationFloor(benchmark::State& state) {
    const std::string home = Folder();
    int run = 0;
    for (auto _ : state) {
        const std::string file = home + "F" + std::to_string(++run) + ".MDB";
        // As the program's files are written: a sync at each commit's end.
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        std::string columns = "TYPE INTEGER, SELECTED INTEGER, DATE REAL";
        std::string marks = "?,?,?";
        // Fields 4 to 43 add 40 columns and 40 marks to the first three, so a row has 43 marks.
        for (int k = 4; k <= 43; ++k) {
            columns += ", V" + std::to_string(k) + " REAL";
            marks += ",?";
        }
        for (int f = 1; f <= kFarms; ++f) {
            for (int s = 1; s <= kSites; ++s) {
                const std::string table = "T" + std::to_string(f) + "_" + std::to_string(s);
                // The table has to exist before the insert is prepared, as SQLite checks the names
                // then. It is created ahead of BEGIN and so commits by itself.
                sqlite3_exec(db, ("CREATE TABLE " + table + " (ID INTEGER PRIMARY KEY, " + columns + ")").c_str(),
                             nullptr, nullptr, nullptr);
                std::ifstream in(home + "01f" + std::to_string(f) + " " + std::to_string(s) + ".NPS", std::ios::binary);
                const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
                sqlite3_stmt* insert = nullptr;
                // The NULL stands for ID; SQLite numbers an INTEGER PRIMARY KEY itself when given
                // NULL.
                sqlite3_prepare_v2(db, ("INSERT INTO " + table + " VALUES (NULL," + marks + ")").c_str(), -1, &insert,
                                   nullptr);
                // A record is 43 floats of 4 bytes, 172 in all. The condition leaves out an
                // incomplete record at the end of the file.
                for (std::size_t r = 0; r + 172 <= bytes.size(); r += 172) {
                    float e[44];
                    // Copying to e[1] leaves e[0] unused, so a field's number is also its mark's
                    // number in the insert. memcpy avoids reading floats through a char pointer
                    // that may not be aligned for them.
                    std::memcpy(&e[1], bytes.data() + r, 172);
                    // The sign of field 3 carries the selected flag and its size the type: -5 is
                    // stored as type 5, selected 1.
                    sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(e[3] < 0 ? -e[3] : e[3]));
                    sqlite3_bind_int(insert, 2, e[3] < 0 ? 1 : 0);
                    // Field 2 counts minutes: day 10 with 720 minutes gives 10 + 0.5 + 29281 =
                    // 29291.5. The double constants matter, as a float of this size moves in steps
                    // of 1/512 day, nearly 3 minutes.
                    sqlite3_bind_double(insert, 3, e[1] + e[2] / 1440.0 + 29281.0);
                    for (int k = 4; k <= 43; ++k) sqlite3_bind_double(insert, k, static_cast<double>(e[k]));
                    sqlite3_step(insert);
                    // A stepped statement has to be reset before new values can be bound to it.
                    sqlite3_reset(insert);
                }
                // Finalized for each table, because sqlite3_close refuses to close a connection
                // that still has open statements.
                sqlite3_finalize(insert);
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            }
        }
        sqlite3_close(db);
        state.PauseTiming();
        std::filesystem::remove(file);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LegacyMigrationFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
