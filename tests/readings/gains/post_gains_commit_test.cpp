// The Enter Irrigations window's gains written to a real season: each gain,
// its update and save and the site's figures commit together, and a commit
// that fails leaves the file, the site record and the readings agreeing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/text/line_parsing.h"
#include "readings/gains/post_gains_seasons.h"
#include "readings/two_sites_season.h"
#include "support/database_contents.h"

namespace terva::test {
namespace {

struct PostedLine {
    long site;
    double date;
    double amount;
};

// Two gains of one site, then another site, then the first again.
constexpr PostedLine kPostedLines[] = {{2, 45010.25, 12}, {2, 45011.5, 8}, {3, 45010.75, 20}, {2, 45012.25, 5}};

class PostGainsCommitTest : public TwoSitesSeasonTest {
protected:
    void SetUp() override {
        TwoSitesSeasonTest::SetUp();
        seasons = ProgramPostGainsSeasons();
    }

    bool PostAsTheWindowDoes(const PostedLine& g) {
        return seasons->FindYS(1, g.site, false) && seasons->PostGain(g.date, g.amount, 3.5, 1, 0, false, true);
    }
    // The same gain through the site set alone, each write committing by itself.
    bool PostWriteByWrite(const PostedLine& g) {
        return Seasons().FindYS(1, g.site, 0) &&
               Sites().PostGain(Variant(g.date), Variant(g.amount), Variant(3.5), 1, 0, 0, true, true, true);
    }

    // The season file as it stood after SetUp, the store and the sites read again.
    void StartAgain(const std::string& saved) {
        CloseAllDatabases();
        std::filesystem::copy_file(saved, season, std::filesystem::copy_options::overwrite_existing);
        Sites().Readings().Forget();
        ASSERT_TRUE(Open(1));
    }

    long Rows(const char* table, const std::string& where = "1 = 1") { return DCount(season, "ID", table, where); }
    // As another program reads the file: only what was committed.
    long CommittedRows(const char* table) {
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        long n = -1;
        if (sqlite3_open_v2(season.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM " + std::string(table)).c_str(), -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            n = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    }

    std::unique_ptr<IPostGainsSeasons> seasons;
};

TEST_F(PostGainsCommitTest, EveryLineWritesWhatItWroteWriteByWrite) {
    const std::string saved = program.Home() + "saved.mdb";
    CloseAllDatabases();
    std::filesystem::copy_file(season, saved);
    ASSERT_TRUE(Open(1));

    for (const PostedLine& g : kPostedLines) ASSERT_TRUE(PostWriteByWrite(g)) << g.site << " " << g.date;
    CloseAllDatabases();
    const std::string writeByWrite = DatabaseContents(season);

    StartAgain(saved);
    for (const PostedLine& g : kPostedLines) ASSERT_TRUE(PostAsTheWindowDoes(g)) << g.site << " " << g.date;
    CloseAllDatabases();
    EXPECT_EQ(DatabaseContents(season), writeByWrite);
    // A gain and its estimate a line.
    EXPECT_EQ(Rows("R2", "TYPE IN (2, 14)"), 6);
    EXPECT_EQ(Rows("R3", "TYPE IN (2, 14)"), 2);
}

TEST_F(PostGainsCommitTest, ACommitRefusedTakesTheLineBackAndTheNextStartsFromTheFile) {
    ASSERT_TRUE(PostAsTheWindowDoes(kPostedLines[0]));
    const long before = Rows("R2");
    const long records = Sites().Readings().RecordCount();
    const Variant irrigations = Sites().GetField("NumIrri");

    // Another program reading the file keeps the commit from taking it.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(season.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM R2;", nullptr, nullptr, nullptr), SQLITE_OK);
    program.Messages().shown.clear();
    EXPECT_FALSE(PostAsTheWindowDoes(kPostedLines[1]));
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);

    EXPECT_FALSE(program.Messages().shown.empty());
    EXPECT_EQ(Rows("R2"), before);
    EXPECT_EQ(Sites().GetField("NumIrri").ToText(), irrigations.ToText());
    ASSERT_TRUE(Sites().Readings().RefreshReadings(0));
    EXPECT_EQ(Sites().Readings().RecordCount(), records);

    // The next line counts only the gains the file holds.
    ASSERT_TRUE(PostAsTheWindowDoes(kPostedLines[3]));
    EXPECT_EQ(Rows("R2"), before + 2);
    EXPECT_EQ(CommittedRows("R2"), before + 2);
    EXPECT_EQ(Sites().Readings().RecordCount(), records + 2);
    EXPECT_EQ(NumberOrZero(Sites().GetField("NumIrri")), NumberOrZero(irrigations) + 1);
}

// Block B reads Block A's table (a copy that kept it): an irrigation entered
// for either is counted in the figures of both once posted, and the site
// posted to stays current.
TEST_F(PostGainsCommitTest, AGainPostedToATableTwoSitesReadUpdatesBoth) {
    CloseAllDatabases();
    Run(season, "UPDATE SITES SET [FROM] = 'R2'");
    Sites().Readings().Forget();
    ASSERT_TRUE(Open(1));
    double irrigations = 0;
    for (const PostedLine& g : {PostedLine{3, 45010.25, 12}, PostedLine{2, 45011.5, 8}}) {
        SCOPED_TRACE(g.site);
        ASSERT_TRUE(PostAsTheWindowDoes(g));
        EXPECT_EQ(Sites().CurrentRID(), g.site);
        ++irrigations;
        for (const long site : {2L, 3L}) {
            ASSERT_TRUE(Seasons().FindYS(1, site, 0));
            EXPECT_EQ(NumberOrZero(Sites().GetField("NumIrri")), irrigations) << "site " << site;
        }
    }
    EXPECT_EQ(Rows("R2", "TYPE = 2"), 2);
}

}  // namespace
}  // namespace terva::test
