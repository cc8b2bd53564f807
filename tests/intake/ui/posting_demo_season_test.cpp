// The posting run into the demonstration season's own files: what a post
// file leaves in the sites' stored readings, the audit file and the mark.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "base/paths/file_paths.h"
#include "base/vb/vb_date.h"
#include "db/quillon.h"
#include "intake/posting/posting_run.h"
#include "intake/scripted_posting_ui.h"
#include "platform/db/recordset.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/language/language.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_source.h"
#include "seasons/sites/sites.h"
#include "support/kill_midway.h"
#include "support/program_trace_file.h"
#include "support/test_program.h"
#include "support/ui/demo_season.h"

namespace terva {
namespace {

// The demonstration season's ID (its number is 2025).
constexpr std::int32_t kSeason = 1;

std::string PostFileText(const std::string& data) {
    std::string text = " 03,31001,CNT,8800,2,3\r\n";
    for (int i = 1; i <= 16; ++i) text += std::to_string(i) + ",xxx\r\n";
    return text + data;
}

// The site's stored columns, read afresh from the season file.
struct StoredColumns {
    long count = 0;
    std::map<std::string, Variant> last;  // by row name, of the latest column
};

StoredColumns ReadStored(std::int32_t site) {
    StoredColumns out;
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    if (!store) return out;
    store->SetLoaded(false);
    if (!store->FindYSAndLoadReadings(kSeason, site)) return out;
    out.count = store->RecordCount();
    std::int16_t dateRow = 0;
    if (!store->GetRowNumber("DATE", dateRow)) return out;
    long latest = 0;
    for (long c = 1; c <= out.count; ++c) {
        if (latest == 0 || store->Data(dateRow, c).Number() > store->Data(dateRow, latest).Number()) latest = c;
    }
    for (const char* name : {"DATE", "TYPE", "EDWU", "SN", "R1", "R2", "R3", "K1"}) {
        std::int16_t row = 0;
        if (latest > 0 && store->GetRowNumber(name, row)) out.last[name] = store->Data(row, latest);
    }
    return out;
}

class PostingDemoSeasonTest : public test::ProgramTest {
protected:
    void SetUp() override {
        test::TraceAsTheProgramDoes();
        ASSERT_TRUE(test::UseDemoSeason(program));
        // The store moves through the program's register, as a started program's does.
        BindProgramSeasonRegister();
        options.bottomToTop = 1;  // top to bottom
        options.audit = true;
    }
    void TearDown() override { BindSeasonRegister({}); }
    bool Post(const std::string& name, const std::string& data) {
        program.WriteFile("pf/" + name, PostFileText(data));
        return PostAsItStands(name);
    }
    // The file of that name in the post folder, as it stands (marked or not).
    bool PostAsItStands(const std::string& name) {
        path = program.Home() + "pf/" + name;
        PostingRunSetup setup;
        setup.postFilePath = path;
        setup.postFileName = name;
        setup.folder = program.Home() + "pf";
        setup.season = kSeason;
        auto sites = MakeSeasonPostingSites();
        PostingRun run(ui, *sites, options, setup);
        return run.Run();
    }

    PostingOptions options;
    test::ScriptedPostingUi ui;
    std::string path;
};

TEST_F(PostingDemoSeasonTest, ColumnsPerSiteLandInTheSeasonFile) {
    struct Case {
        const char* name;
        int average;
        const char* data;
        std::map<std::int32_t, long> added;  // site → new columns
    };
    const Case cases[] = {
        {"one site averaged",
         1,
         "5,46080.4375,0,2,1550,1320,1210\r\n5,0,0,3,0,1340,1230\r\n5,0,0,1,1700,1360,1250\r\n",
         {{5, 1}}},
        {"site changes", 1, "7,46081.5,0,1,1,1,1\r\n8,46081.5,0,1,1,1,1\r\n7,46081.6,0,1,1,1,1\r\n", {{7, 2}, {8, 1}}},
        {"not averaging", 0, "7,46082.5,0,1,1,1,1\r\n7,46082.6,0,1,1,1,1\r\n", {{7, 2}}},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.average = c.average;
        std::map<std::int32_t, long> before;
        for (const auto& [site, added] : c.added) before[site] = ReadStored(site).count;
        ui.pauses.clear();
        const std::string name = "T" + std::to_string(++file) + ".PST";
        const std::size_t size = PostFileText(c.data).size();
        ASSERT_TRUE(Post(name, c.data));
        for (const auto& [site, added] : c.added) {
            EXPECT_EQ(ReadStored(site).count, before[site] + added) << "site " << site;
        }
        // The first site waits even without "Pause at each site".
        EXPECT_EQ(ui.pauses.front(), "Confirm date/time, dwu");
        const std::string content = test::ReadFile(path);
        EXPECT_EQ(content.size(), size);
        EXPECT_EQ(content.front(), 'P');
    }
}

// A week's post file with a reading for each site: the sites have no DWU
// formula, so each column keeps the estimate the site's last reading
// carried, never a 0 that would then schedule the site.
TEST_F(PostingDemoSeasonTest, EachPostedColumnKeepsItsSitesEstimatedDwu) {
    const double day = DateSerial(2026, 2, 24) + 0.5;
    std::string data;
    std::map<std::int32_t, double> estimate;
    for (std::int32_t site = 1; site <= 12; ++site) {
        data += std::to_string(site) + "," + std::to_string(day) + ",0,1,1500,1400,1300\r\n";
        ASSERT_TRUE(Seasons().FindYS(kSeason, site, 0));
        estimate[site] = Seasons().Sites().GetFieldD("EstDWU");
        ASSERT_GT(estimate[site], 0) << "site " << site;
    }
    ui.dwu = 4;
    ASSERT_TRUE(Post("24FEB26.PST", data));
    for (std::int32_t site = 1; site <= 12; ++site) {
        const StoredColumns stored = ReadStored(site);
        EXPECT_DOUBLE_EQ(stored.last.at("DATE").Number(), day) << "site " << site;
        EXPECT_DOUBLE_EQ(stored.last.at("EDWU").Number(), estimate[site]) << "site " << site;
    }
}

// Every stored cell of a site's readings by column ID (the fixed records
// by their negative column), read afresh from the season file.
using StoredCells = std::map<long, std::map<std::string, Variant>>;

StoredCells ReadCells(std::int32_t site, double& lastReading) {
    StoredCells out;
    lastReading = 0;
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    if (!store) return out;
    store->SetLoaded(false);
    if (!store->FindYSAndLoadReadings(kSeason, site)) return out;
    for (long c = -2; c <= store->RecordCount(); ++c) {
        const long key = c < 1 ? c : static_cast<long>(store->Data(store->IDRow(), c).Number());
        for (int r = 1; r <= store->FieldCount(); ++r) out[key][store->GraphField(r).Name] = store->Data(r, c);
        if (c >= 1 && store->ColType(c) == 1) lastReading = std::max(lastReading, store->ColumnDate(c));
    }
    return out;
}

bool SameCell(const Variant& a, const Variant& b) {
    if (a.IsNumber() && b.IsNumber()) return a.Number() == b.Number();
    return a.kind() == b.kind() && a.ToText() == b.ToText();
}

// Posting a reading of two sites runs the whole-season update over each: of
// the rows already stored it changes only what the new reading ends, the
// running amounts of the gains after the site's last reading; no recorded
// gain and no other site changes.
TEST_F(PostingDemoSeasonTest, ATwoSiteFileChangesOnlyItsRowsAndTheGainsAfterTheLastReadings) {
    std::map<std::int32_t, StoredCells> before;
    std::map<std::int32_t, double> lastReading;
    for (std::int32_t site = 1; site <= 12; ++site) before[site] = ReadCells(site, lastReading[site]);
    const double day = DateSerial(2026, 2, 25) + TimeSerial(9, 0, 0);
    ASSERT_GT(day, std::max(lastReading[1], lastReading[2]));
    const std::string at = std::to_string(day);
    ASSERT_TRUE(Post("25FEB26.PST", "1," + at + ",0,1,1500,1400,1300\r\n2," + at + ",0,1,1500,1400,1300\r\n"));
    for (std::int32_t site = 1; site <= 12; ++site) {
        SCOPED_TRACE("site " + std::to_string(site));
        double last = 0;
        const StoredCells after = ReadCells(site, last);
        const bool posted = site <= 2;
        EXPECT_EQ(after.size(), before[site].size() + (posted ? 1 : 0));
        int moved = 0;
        for (const auto& [id, cells] : before[site]) {
            const auto now = after.find(id);
            ASSERT_NE(now, after.end()) << "column " << id;
            const bool afterLastReading = id >= 1 && cells.at("DATE").Number() > lastReading[site];
            for (const auto& [name, value] : cells) {
                if (SameCell(now->second.at(name), value)) continue;
                const bool mayMove =
                    posted && afterLastReading && (name == "RZ1" || name == "DEFICIT" || name == "PDWU");
                EXPECT_TRUE(mayMove) << "column " << id << " (" << cells.at("DATE").ToText() << ") " << name << ": "
                                     << value.ToText() << " became " << now->second.at(name).ToText();
                ++moved;
            }
        }
        // The gains after the last reading now lie in a period that ends at
        // the new one.
        if (posted) {
            EXPECT_GT(moved, 0);
            EXPECT_EQ(last, day);
        }
    }
}

TEST_F(PostingDemoSeasonTest, AveragedColumnAndItsAuditLine) {
    ASSERT_TRUE(
        Post("27FEB26.PST", "5,46080.4375,0,2,1550,1320,1210\r\n5,0,0,3,0,1340,1230\r\n5,0,0,1,1700,1360,1250\r\n"));
    const StoredColumns stored = ReadStored(5);
    ASSERT_FALSE(stored.last.empty());
    const std::pair<const char*, double> expected[] = {
        {"DATE", DateSerial(2026, 2, 27) + TimeSerial(10, 30, 0)},
        {"TYPE", 1},
        {"SN", 31001},
        {"R1", 1625},
        {"R2", 1340},
        {"R3", 1230},
    };
    for (const auto& [name, value] : expected) {
        const auto it = stored.last.find(name);
        ASSERT_NE(it, stored.last.end()) << name << " is no row of the site";
        EXPECT_DOUBLE_EQ(it->second.Number(), value) << name;
    }
    // The demonstration sites keep no keydata items: K1 has no row to go to
    // and is left out without failing the column.
    EXPECT_EQ(stored.last.count("K1"), 0u);
    const std::string audit = program.Home() + "pf/27FEB26.AUD";
    EXPECT_EQ(test::ReadFile(audit),
              "Year, Farm, Site, PostDate, PostTime, JulianPostDate\r\n1,2,5,  27 Feb 2026,  10:30,  46080.4375\r\n");
    EXPECT_TRUE(program.Shown(GetLanguageText(133) + "\r\nAudit data in: " + audit + "\r\n"));
}

// A run killed at any moment leaves the season file whole with every
// reading posted before it, and no column half written.
TEST_F(PostingDemoSeasonTest, AKilledRunLeavesTheSeasonFileWhole) {
    options.average = 0;
    const auto data = [](int round) {
        std::string text;
        char line[96];
        for (int i = 0; i < 40; ++i) {
            std::snprintf(line, sizeof line, "%d,%.4f,0,1,%d,%d,%d\r\n", i % 2 ? 7 : 5, 46100.0 + round + i / 1000.0,
                          1000 + round, 1100 + round, 1200 + round);
            text += line;
        }
        return text;
    };
    ASSERT_TRUE(Post("K0.PST", data(0)));
    const long before5 = ReadStored(5).count;
    const long before7 = ReadStored(7).count;
    const std::string file = Seasons().RDatabaseNameFull();
    CloseAllDatabases();
    EXPECT_TRUE(test::KillMidway([&](int round) { return Post("K" + std::to_string(round) + ".PST", data(round)); },
                                 std::chrono::milliseconds(200)));
    // Whole, and holding what it held.
    EXPECT_GE(ReadStored(5).count, before5);
    EXPECT_GE(ReadStored(7).count, before7);
    for (const std::int32_t site : {5, 7}) {
        ASSERT_TRUE(Seasons().FindYS(kSeason, site, 0));
        const std::string table = Seasons().Sites().RFrom();
        // The first run's columns at least, and no column without its depths.
        EXPECT_GE(DCount(file, "ID", table, "R1 >= 1000 AND R1 < 2000"), 20) << site;
        EXPECT_EQ(DCount(file, "ID", table, "R1 >= 1000 AND R1 < 2000 AND (R2 IS NULL OR R3 IS NULL)"), 0) << site;
    }
}

TEST_F(PostingDemoSeasonTest, CancelAtAnUnknownSiteKeepsTheFileUnmarkedAndTheCurrentSite) {
    ASSERT_TRUE(Seasons().FindYS(kSeason, 3, 0));
    program.Messages().answers = {vbCancel};
    EXPECT_FALSE(Post("U.PST", "5,46080.5,0,1,1,1,1\r\n99,46080.5,0,1,1,1,1\r\n"));
    EXPECT_EQ(test::ReadFile(path).front(), ' ');
    // The season as the window's season box names it, not its inner ID 1.
    EXPECT_TRUE(program.Shown("Site not found in the posting season: 99\r\nSeason: Demo season 2025-26 [2025]"));
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 3);
}

}  // namespace
}  // namespace terva

namespace terva {
namespace {

// A season file that is no database, or whose sites table is gone: one box
// naming the file and why, the run answers false, and nothing is written
// (the post file keeps its first byte, no audit or reject file).
TEST_F(PostingDemoSeasonTest, AnUnreadableSeasonFileStopsTheRunWithOneBox) {
    const std::string file = Seasons().RDatabaseNameFull();
    const std::string good = test::ReadFile(file);
    ASSERT_GT(good.size(), 1000u);
    std::vector<test::UnreadableSeasonFile> cases = test::UnreadableSeasonFiles(good);
    cases.push_back({"no sites table", "", "has no SITES table"});
    std::string data;
    for (std::int32_t site = 1; site <= 12; ++site) data += std::to_string(site) + ",46080.5,0,1,1500,1400,1300\r\n";
    for (const test::UnreadableSeasonFile& c : cases) {
        SCOPED_TRACE(c.name);
        CloseAllDatabases();
        if (c.name == "no sites table") {
            test::WriteBytes(file, good);
            Database db;
            ASSERT_TRUE(OpenDatabase(file, db));
            db->Exec("DROP TABLE SITES");
        } else {
            test::WriteBytes(file, c.bytes);
        }
        program.Messages().shown.clear();
        EXPECT_FALSE(Post("BAD.PST", data));
        ASSERT_EQ(program.Messages().shown.size(), 1u) << program.Messages().shown.front().text;
        const std::string& text = program.Messages().shown[0].text;
        EXPECT_NE(text.find(file), std::string::npos) << text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_EQ(test::ReadFile(path), PostFileText(data));
        EXPECT_FALSE(std::filesystem::exists(program.Home() + "pf/BAD.AUD"));
        EXPECT_FALSE(std::filesystem::exists(program.Home() + "pf/REJECT_BAD.PST"));
    }
    CloseAllDatabases();
    test::WriteBytes(file, good);
}

// Every row of the season's SITES table as text, in site order.
std::string SitesRows() {
    std::string rows;
    RecordsetPtr rs = OpenReadOnlyQuery(Seasons().RDatabaseNameFull(), "SELECT * FROM SITES ORDER BY SITE");
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        for (int f = 0; f < rs->FieldCount(); ++f) rows += rs->Value(f).ToText() + "|";
        rows += "\n";
    }
    return rows;
}

// How many items each site of the season has in the automatic group.
std::map<std::int32_t, long> GroupItemsBySite(long groupID) {
    std::map<std::int32_t, long> items;
    RecordsetPtr rs = OpenReadOnlyQuery(Seasons().RDatabaseNameFull(),
                                        "SELECT GSITEID FROM GROUPITEMS WHERE GID = " + std::to_string(groupID) +
                                            " AND GSEASONID = " + std::to_string(kSeason));
    for (; rs && !rs->Eof(); rs->MoveNext()) ++items[static_cast<std::int32_t>(rs->Value(0).Number())];
    return items;
}

// A week's round of the twelve sites posted twice, then a copy of the same
// dump that was never marked: each site keeps the one column, SITES stays
// as the first post left it, and the finish box says the readings were
// already in. Each site stays one item of "To Do" and of the day's group,
// and "Latest" of a run that stored nothing is empty. A reading that differs
// in a count or in its date still posts.
TEST_F(PostingDemoSeasonTest, TheSameReadingsPostedAgainAreStoredOnce) {
    options.average = 0;
    std::string data;
    for (std::int32_t site = 1; site <= 12; ++site) {
        data += std::to_string(site) + "," + std::to_string(DateSerial(2026, 2, 23) + 0.375 + site / 1440.0) +
                ",0,1,1533.3333,1412,1297.5\r\n";
    }
    std::map<std::int32_t, long> before;
    for (std::int32_t site = 1; site <= 12; ++site) before[site] = ReadStored(site).count;
    ASSERT_TRUE(Post("23FEB26.PST", data));
    const std::string sites = SitesRows();
    const std::string audit = test::ReadFile(program.Home() + "pf/23FEB26.AUD");
    ASSERT_EQ(std::count(audit.begin(), audit.end(), '\n'), 13);
    for (std::int32_t site = 1; site <= 12; ++site) ASSERT_EQ(ReadStored(site).count, before[site] + 1) << site;
    std::map<std::int32_t, long> eachOnce;
    for (std::int32_t site = 1; site <= 12; ++site) eachOnce[site] = 1;
    // "Latest", "To Do" and "Today".
    for (long gid : {0L, 1L, 2L}) ASSERT_EQ(GroupItemsBySite(gid), eachOnce) << gid;

    struct Again {
        const char* name;
        const char* file;
    };
    for (const Again& again : {Again{"posted again", "23FEB26.PST"}, Again{"an unmarked copy", "23FEB26B.PST"}}) {
        SCOPED_TRACE(again.name);
        program.Messages().shown.clear();
        // The posted file keeps its mark; the copy is written afresh.
        if (std::string(again.file) == "23FEB26.PST") {
            ASSERT_EQ(test::ReadFile(program.Home() + "pf/23FEB26.PST").front(), 'P');
            ASSERT_TRUE(PostAsItStands(again.file));
            EXPECT_EQ(ui.checks.back().warnings.back().second, GetLanguageText(38108) + " !");
        } else {
            ASSERT_TRUE(Post(again.file, data));
        }
        for (std::int32_t site = 1; site <= 12; ++site) EXPECT_EQ(ReadStored(site).count, before[site] + 1) << site;
        EXPECT_TRUE(SitesRows() == sites);
        // No audit line either: the finish box names no audit file.
        EXPECT_TRUE(
            program.Shown(GetLanguageText(133) + "\r\nAlready in the season, so not posted again: 12 readings\r\n"))
            << program.Messages().shown.back().text;
        EXPECT_EQ(test::ReadFile(program.Home() + "pf/23FEB26.AUD"), audit);
        EXPECT_FALSE(std::filesystem::exists(program.Home() + "pf/23FEB26B.AUD"));
        EXPECT_EQ(test::ReadFile(path).front(), 'P');
        EXPECT_EQ(GroupItemsBySite(1), eachOnce);
        EXPECT_EQ(GroupItemsBySite(2), eachOnce);
        EXPECT_TRUE(GroupItemsBySite(0).empty());
    }

    // Site 1 with one count changed, site 2 a minute later: both post.
    const std::string changed =
        "1," + std::to_string(DateSerial(2026, 2, 23) + 0.375 + 1 / 1440.0) + ",0,1,1533.3333,1413,1297.5\r\n2," +
        std::to_string(DateSerial(2026, 2, 23) + 0.375 + 3 / 1440.0) + ",0,1,1533.3333,1412,1297.5\r\n";
    ASSERT_TRUE(Post("23FEB26C.PST", changed));
    EXPECT_EQ(ReadStored(1).count, before[1] + 2);
    EXPECT_EQ(ReadStored(2).count, before[2] + 2);
    EXPECT_EQ(ReadStored(3).count, before[3] + 1);
    EXPECT_EQ(GroupItemsBySite(0), (std::map<std::int32_t, long>{{1, 1}, {2, 1}}));

    // Site 4 read twice in one run: two columns, one item of each group.
    const std::string twice = "4," + std::to_string(DateSerial(2026, 2, 24) + 0.375) + ",0,1,1500,1400,1300\r\n4," +
                              std::to_string(DateSerial(2026, 2, 24) + 0.5) + ",0,1,1510,1410,1310\r\n";
    ASSERT_TRUE(Post("24FEB26.PST", twice));
    EXPECT_EQ(ReadStored(4).count, before[4] + 3);
    EXPECT_EQ(GroupItemsBySite(0), (std::map<std::int32_t, long>{{4, 1}}));
    EXPECT_EQ(GroupItemsBySite(1), eachOnce);
    EXPECT_EQ(GroupItemsBySite(2), eachOnce);
}

// A disk that takes no more (every file past its first kilobyte fails):
// the run stops at its first failed write, the automatic groups' among them,
// with one box, answers false and leaves the file unmarked.
TEST_F(PostingDemoSeasonTest, OnADiskThatTakesNoMoreTheRunStopsWithOneBox) {
    // "Latest", "To Do" and "Today", as the options stand by default.
    ASSERT_TRUE(options.createGroup[0] && options.createGroup[2] && options.createGroup[3]);
    const std::string data = "5,46080.4375,0,1,1500,1400,1300\r\n7,46080.5,0,1,1500,1400,1300\r\n";
    program.WriteFile("pf/FULL.PST", PostFileText(data));
    const long before = ReadStored(5).count;
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = was;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool posted = PostAsItStands("FULL.PST");
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &was), 0);
    std::signal(SIGXFSZ, signal);
    EXPECT_FALSE(posted);
    ASSERT_EQ(program.Messages().shown.size(), 1u) << program.Messages().shown.back().text;
    EXPECT_NE(program.Messages().shown[0].text.find("could not be saved"), std::string::npos)
        << program.Messages().shown[0].text;
    EXPECT_EQ(test::ReadFile(path), PostFileText(data));
    EXPECT_EQ(ReadStored(5).count, before);
}

}  // namespace
}  // namespace terva

namespace terva {
namespace {

// Another program's save into the season file (a second program folder
// posting into the same file): it takes the write lock, a row changed and
// not yet committed, and holds it for the time given, then commits.
class OtherProgramsSave {
public:
    OtherProgramsSave(const std::string& file, std::chrono::milliseconds held)
        : thread_([this, file, held] {
              sqlite3* db = nullptr;
              if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                  sqlite3_exec(db, "BEGIN IMMEDIATE; UPDATE SITES SET NAME = NAME WHERE SITE = 1", nullptr, nullptr,
                               nullptr) == SQLITE_OK) {
                  holding_ = true;
                  std::this_thread::sleep_for(held);
                  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
              }
              sqlite3_close(db);
              done_ = true;
          }) {
        while (!holding_ && !done_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~OtherProgramsSave() { thread_.join(); }
    bool Held() const { return holding_; }

private:
    std::atomic<bool> holding_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// The other program's save starts as the run moves on to the second site,
// the first one's readings saved and the second one's still to be saved.
class SaveAtTheSecondSite : public test::ScriptedPostingUi {
public:
    SaveAtTheSecondSite(std::string file, std::chrono::milliseconds held) : file_(std::move(file)), held_(held) {}
    void ShowSite(std::string_view, std::int32_t site) override {
        if (site == 7 && !save) save = std::make_unique<OtherProgramsSave>(file_, held_);
    }
    std::unique_ptr<OtherProgramsSave> save;

private:
    std::string file_;
    std::chrono::milliseconds held_;
};

// A post while another program saves into the same season file waits for
// that save as the season-file check does, then posts; a save held longer
// than that wait (5 seconds, and a try begun within them waits as long
// again at most) stops the run with one box naming the file, and the site
// it was saving keeps none of its readings.
// The records of the site's readings table as the file holds them.
long RecordsInFile(const std::string& file, std::int32_t site) {
    return DCount(file, "*", DLookUp(file, "[FROM]", "SITES", "SITE=" + std::to_string(site)).ToText());
}

TEST_F(PostingDemoSeasonTest, APostWaitsForAnotherProgramsShortSave) {
    const std::string file = Seasons().RDatabaseNameFull();
    const struct {
        std::chrono::milliseconds held;
        const char* date;
        bool posts;
    } cases[] = {{std::chrono::milliseconds(1000), "46080.5", true},
                 {std::chrono::milliseconds(11000), "46081.5", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held.count());
        const long before5 = RecordsInFile(file, 5);
        const long before7 = RecordsInFile(file, 7);
        const std::string data =
            std::string("5,") + c.date + ",0,1,1500,1400,1300\r\n7," + c.date + ",0,1,1510,1410,1310\r\n";
        path = program.WriteFile("pf/W.PST", PostFileText(data));
        program.Messages().shown.clear();
        SaveAtTheSecondSite atSecond(file, c.held);
        PostingRunSetup setup{path, "W.PST", program.Home() + "pf", kSeason};
        auto sites = MakeSeasonPostingSites();
        bool posted = false;
        {
            PostingRun run(atSecond, *sites, options, setup);
            posted = run.Run();
        }
        ASSERT_TRUE(atSecond.save && atSecond.save->Held());
        atSecond.save.reset();
        EXPECT_EQ(posted, c.posts);
        ASSERT_EQ(program.Messages().shown.size(), 1u) << program.Messages().shown.back().text;
        const std::string& text = program.Messages().shown[0].text;
        if (c.posts) {
            EXPECT_EQ(text.rfind(GetLanguageText(133), 0), 0u) << text;
            EXPECT_EQ(RecordsInFile(file, 7), before7 + 1);
            EXPECT_EQ(test::ReadFile(path).front(), 'P');
        } else {
            EXPECT_NE(text.find(file), std::string::npos) << text;
            EXPECT_NE(text.find("another program"), std::string::npos) << text;
            EXPECT_EQ(RecordsInFile(file, 7), before7) << "the site being saved kept part of its readings";
            EXPECT_EQ(test::ReadFile(path), PostFileText(data)) << "the post file was marked";
        }
        EXPECT_EQ(RecordsInFile(file, 5), before5 + 1);
        EXPECT_EQ(program.Messages().shown.size(), 1u) << "the season file could not be read after the run";
    }
}

}  // namespace
}  // namespace terva
