/*
 * Tests copying a season's sites into another datafile and moving their dates to a new season. The
 * first tests call the value rules directly: how a date, a time graph scale or a last-season
 * reference changes, and which readings table names are accepted. The later ones run
 * CopySeasonSites from OLD.MDB to NEW.MDB, or AdjustSeasonSiteDates on one file in place, and read
 * the stored rows back. How much of the readings goes along is set by the copy choice, and the
 * figures derived from them must follow it.
 */
#include "seasons/season_copy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "seasons/seasons_fixture.h"

namespace terva {
namespace {

// A date as VB's day number, counted from 30 December 1899, so that dates compare as plain
// doubles.
double D(int y, int m, int d) { return DateSerial(y, m, d); }

TEST(AdjustedSiteDate, MovesDatesOnOrAfterTheStartKeepingDayAndMonth) {
    // A date keeps its day and month and takes the first year that puts it on or after the start.
    // From 1 Jul 2025, 20 Aug falls in 2025, but 10 Mar is before July and goes to 2026. A date
    // equal to the start stays on it, and a later date moves back: 2 Oct 2019 becomes 2 Oct 2017.
    // 29 February becomes the 28th, in 2026 as in the leap year 2020.
    const struct {
        double start, date, expected;
    } cases[] = {
        {D(2025, 7, 1), D(2021, 8, 20), D(2025, 8, 20)},
        {D(2025, 7, 1), D(2022, 3, 10), D(2026, 3, 10)},
        {D(2025, 7, 1), D(2024, 2, 29), D(2026, 2, 28)},
        {D(2017, 10, 1), D(2016, 9, 15), D(2018, 9, 15)},
        {D(2017, 10, 1), D(2012, 10, 1), D(2017, 10, 1)},
        {D(2017, 10, 1), D(2019, 10, 2), D(2017, 10, 2)},
        {D(2019, 10, 1), D(2020, 2, 29), D(2020, 2, 28)},
        // A start on or before 1 January 1980 moves nothing.
        {D(1979, 6, 1), D(2016, 9, 15), D(2016, 9, 15)},
    };
    for (const auto& c : cases) {
        // The field name decides whether a value moves and is matched in either case: the copy
        // tests use SEASONSTART for the same field.
        const Variant v = AdjustedSiteDate(Variant::Date(c.date), "seasonstart", c.start);
        EXPECT_DOUBLE_EQ(v.Number(), c.expected) << c.date;
    }
    // A blank date stays blank and does not turn into the season start.
    EXPECT_TRUE(AdjustedSiteDate(Variant::Null(), "DATE3", D(2025, 7, 1)).IsNull());
    // Other fields keep their values.
    EXPECT_EQ(AdjustedSiteDate(Variant("x"), "NAME", D(2025, 7, 1)).ToText(), "x");
    // DATE7 is not one of the moved fields, although DATE1 and DATE2 are, so this date stays in
    // 2021.
    EXPECT_DOUBLE_EQ(AdjustedSiteDate(Variant::Date(D(2021, 8, 20)), "DATE7", D(2025, 7, 1)).Number(), D(2021, 8, 20));
}

TEST(AdjustedSiteDate, TimeGraphScaleMovesItsFourthAndFifthFieldsToDayNumbers) {
    // 5 Sep 2022 moves to 5 Sep 2025, which is day 45905. The fifth field, x, is no date and stays
    // as it is.
    EXPECT_EQ(AdjustedSiteDate(Variant("a~b~c~5 Sep 2022~x~f"), "TGRAPH", D(2025, 7, 1)).ToText(), "a~b~c~45905~x~f");
    EXPECT_EQ(AdjustedSiteDate(Variant("0~1~2~1 Oct 2016~1 Oct 2016~9"), "tgraph", D(2017, 10, 1)).ToText(),
              "0~1~2~43009~43009~9");
    // Too few fields, or numbers already: unchanged, so a second run changes nothing.
    EXPECT_EQ(AdjustedSiteDate(Variant("a~b~c~5 Sep 2022"), "TGRAPH", D(2025, 7, 1)).ToText(), "a~b~c~5 Sep 2022");
    EXPECT_EQ(AdjustedSiteDate(Variant("a~b~c~45905~x"), "TGRAPH", D(2025, 7, 1)).ToText(), "a~b~c~45905~x");
    // Dates a French or German computer wrote move as well.
    EXPECT_EQ(AdjustedSiteDate(Variant("a~b~c~5 sept. 2022~5 M\xC3\xA4r 2023~f"), "TGRAPH", D(2025, 7, 1)).ToText(),
              "a~b~c~45905~46086~f");
}

TEST(SeasonStartDate, ReadsDatesAndRefusesTheRest) {
    EXPECT_DOUBLE_EQ(SeasonStartDate("1 Jul 2025").value(), D(2025, 7, 1));
    // Text that gives no date comes back as an empty optional, so a caller must test it before
    // taking the value.
    EXPECT_FALSE(SeasonStartDate("31/31"));
    EXPECT_FALSE(SeasonStartDate(""));
    EXPECT_FALSE(SeasonStartDate("  "));
}

TEST(LastSeasonReference, PointsAReferenceAtTheSourceSeasonOrWritesTheTemplate) {
    // An existing reference changes in its first part, the season, from 3 to 4. Null or empty text
    // gets a whole new one from the season, the site number and a template that differs by field:
    // RZ1 for LASTYEAR, Selected for ASSOCDEP.
    EXPECT_EQ(LastSeasonReference(Variant("3:12:RZ1:0:0:GGG"), "LASTYEAR", 4, Variant(12)).ToText(),
              "4:12:RZ1:0:0:GGG");
    EXPECT_EQ(LastSeasonReference(Variant::Null(), "LastYear", 4, Variant(7)).ToText(),
              "4:7:RZ1:0:0:GGGGGGGGGHGGGGGGGGGGGGGGGGGGIGGGGGGGGGGG");
    EXPECT_EQ(LastSeasonReference(Variant(""), "ASSOCDEP", 4, Variant(7)).ToText(),
              "4:7:Selected:0:0:GGGGGGGGGHGGGGGGGGGGHGGGGGGHIGGGGGGGGGGG");
}

TEST(ReadingsTableNameAllowed, OnlyPlainNames) {
    // Letters, digits, an underscore and a blank inside the name pass. Empty names, a leading
    // blank, brackets, quotes, semicolons and full stops are refused.
    EXPECT_TRUE(ReadingsTableNameAllowed("R12"));
    EXPECT_TRUE(ReadingsTableNameAllowed("Site 4_b"));
    for (const char* bad : {"", "a]; x", "a\"b", " R1", "R1;DROP TABLE SITES", "x.y"})
        EXPECT_FALSE(ReadingsTableNameAllowed(bad)) << bad;
}

class SeasonCopyTest : public test::SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        src = SeasonFile("OLD.MDB", {{1, "North", 8}, {2, "South", 9}, {3, "East", 8}});
        for (const char* t : {"R1", "R2", "R3"}) {
            ASSERT_TRUE(CheckTableAndDatabase(t, "READINGS.DEF", src));
            // Six records in each readings table, so that the three copy choices give different
            // counts: 2, 4 and 6.
            Run(src, std::string("INSERT INTO ") + t +
                         " (TYPE, R1) VALUES (-7, 1), (-6, 2), (-5, 3), (-2, 4), (0, 5), (0, 6)");
        }
        // Site 1 alone gets a reference, a comment and a season start; the other two show what
        // happens to blank fields.
        Run(src,
            "UPDATE SITES SET LASTYEAR='3:12:RZ1:0:0:GGG', COMMENT='wet corner', SEASONSTART=#2024-09-15# WHERE SITE=1");
        dst = SeasonFile("NEW.MDB", {});
    }
    // The second argument is passed on as the table name, not as a statement.
    long Count(const std::string& file, const std::string& sql) { return DCount(file, "*", sql); }
    Variant Field(long site, const char* field) { return DLookUp(dst, field, "SITES", "SITE=" + std::to_string(site)); }

    std::string src, dst;
};

TEST_F(SeasonCopyTest, EachReadingsChoiceCopiesItsRecords) {
    const struct {
        int choice;
        long records;
        const char* comment;
    } cases[] = {{kCopyEmpty, 2, " "}, {kCopyFullRefill, 4, " "}, {kCopyAll, 6, "wet corner"}};
    for (const auto& c : cases) {
        // The databases are closed before the file is removed, since Windows does not delete a
        // file held open. Each choice needs a new target, as sites already in it would be skipped.
        CloseAllDatabases();
        std::filesystem::remove(dst);
        dst = SeasonFile("NEW.MDB", {});
        // Without a start date or a last season, dates and references are copied unchanged.
        SiteCopyOptions options{src, dst, c.choice};
        const SiteCopyResult r = CopySeasonSites(options, {});
        EXPECT_TRUE(r.opened);
        EXPECT_EQ(r.copied, 3);
        EXPECT_EQ(Count(dst, "R1"), c.records) << c.choice;
        EXPECT_EQ(Field(1, "COMMENT").ToText(), c.comment) << c.choice;
    }
    // "Empty" keeps the PWP record and the other fixed ones, not Full or Refill.
    EXPECT_EQ(DCount(dst, "*", "R2", "TYPE=-7"), 1);
}

// What the update and the predictions worked out from the old readings does
// not come along without them; Full and Refill stay with their records.
TEST_F(SeasonCopyTest, ACopyKeepsNoFigureWorkedOutFromReadingsItLeavesBehind) {
    // No WHERE, so each of the three sites has the figures; site 2 is the one read back.
    Run(src,
        "UPDATE SITES SET FULL=150, REFILL=60, PWP=30, CRNTAMT=100, CRNTDATE=#2026-02-20#, PROBEDWU=4.5, "
        "SCHEDULEDATE=#2026-02-28#, SCHEDULEAMT=35, ScheduleDWU=4, UPPERAMT=150, LOWERAMT=60, PPIDATE=#2026-02-28#, "
        "LPRBDATE=#2026-02-20#, RZAMT2=80, KEY1='7', KEY12='9', RZTEXT1='0-60 cm', AREA=2.5");
    // Two flags because the middle choice parts them: FULL and REFILL come with their records,
    // while the worked-out figures need the whole set of readings.
    const struct {
        int choice;
        bool fullRefill, figures;
    } cases[] = {{kCopyEmpty, false, false}, {kCopyFullRefill, true, false}, {kCopyAll, true, true}};
    for (const auto& c : cases) {
        CloseAllDatabases();
        std::filesystem::remove(dst);
        dst = SeasonFile("NEW.MDB", {});
        SiteCopyOptions options{src, dst, c.choice, D(2026, 7, 1)};
        ASSERT_EQ(CopySeasonSites(options, {}).copied, 3);
        // Adds the choice to the failure messages of this round, which otherwise name just the
        // field.
        SCOPED_TRACE(c.choice);
        for (const char* field : {"FULL", "REFILL"}) EXPECT_EQ(!Field(2, field).IsNull(), c.fullRefill) << field;
        for (const char* field : {"CRNTAMT", "CRNTDATE", "PROBEDWU", "SCHEDULEDATE", "SCHEDULEAMT", "ScheduleDWU",
                                  "UPPERAMT", "LOWERAMT", "PPIDATE", "LPRBDATE", "RZAMT2", "KEY1", "KEY12"}) {
            EXPECT_EQ(!Field(2, field).IsNull(), c.figures) << field;
        }
        // What the site's own settings and PWP record give stays.
        EXPECT_DOUBLE_EQ(Field(2, "PWP").Number(), 30);
        EXPECT_EQ(Field(2, "RZTEXT1").ToText(), "0-60 cm");
        EXPECT_DOUBLE_EQ(Field(2, "AREA").Number(), 2.5);
    }
}

// An editor of before stored a blank date as day 0: it stays blank, moved or not.
TEST_F(SeasonCopyTest, ADateStoredAsDayZeroIsCopiedBlank) {
    Run(src, "UPDATE SITES SET PDATE=0, DATE1=0, DATE6=0, DATE2=#2025-11-20#");
    // Run once with a start date and once without, because a blank must come out of both ways
    // through the copy.
    for (const std::optional<double> start : {std::optional<double>(D(2026, 7, 1)), std::optional<double>()}) {
        CloseAllDatabases();
        std::filesystem::remove(dst);
        dst = SeasonFile("NEW.MDB", {});
        SiteCopyOptions options{src, dst, kCopyEmpty, start};
        ASSERT_EQ(CopySeasonSites(options, {}).copied, 3);
        for (const char* field : {"PDATE", "DATE1", "DATE6"}) EXPECT_TRUE(Field(3, field).IsNull()) << field;
        // DATE2 is the real date beside the blanks: 20 Nov 2025 moves to 2026 with the start and
        // stays put without it.
        EXPECT_DOUBLE_EQ(Field(3, "DATE2").Number(), start ? D(2026, 11, 20) : D(2025, 11, 20));
    }
    // Day 0 counts as blank whether it arrives as a date or as a plain number.
    EXPECT_TRUE(AdjustedSiteDate(Variant::Date(0), "DATE3", D(2026, 7, 1)).IsNull());
    EXPECT_TRUE(AdjustedSiteDate(Variant(0.0), "PDATE", D(2026, 7, 1)).IsNull());
}

TEST_F(SeasonCopyTest, SetLastSeasonAndDateMovesAreWrittenPerSite) {
    // The last two values are the new season's start and the ID of the season that references
    // should point at.
    SiteCopyOptions options{src, dst, kCopyFullRefill, D(2026, 9, 1), 4};
    const SiteCopyResult r = CopySeasonSites(options, {});
    EXPECT_EQ(r.copied, 3);
    EXPECT_EQ(Field(1, "LASTYEAR").ToText(), "4:12:RZ1:0:0:GGG");
    // Site 2 had no reference, so it gets the template with its own number, 2.
    EXPECT_EQ(Field(2, "LASTYEAR").ToText(), "4:2:RZ1:0:0:GGGGGGGGGHGGGGGGGGGGGGGGGGGGIGGGGGGGGGGG");
    // 15 Sep 2024 lies after the 1st of the month, so it lands in the start's own year.
    EXPECT_DOUBLE_EQ(Field(1, "SEASONSTART").Number(), D(2026, 9, 15));
    EXPECT_TRUE(Field(2, "SEASONSTART").IsNull());
}

// Copying into a datafile that already holds the sites must not duplicate
// them nor append their readings a second time.
TEST_F(SeasonCopyTest, ASecondCopyLeavesSitesAlreadyThereAlone) {
    SiteCopyOptions options{src, dst, kCopyAll};
    CopySeasonSites(options, {});
    const SiteCopyResult again = CopySeasonSites(options, {});
    EXPECT_EQ(again.alreadyThere, 3);
    EXPECT_EQ(again.copied, 0);
    EXPECT_EQ(Count(dst, "SITES"), 3);
    // 6 and not 12: the readings are skipped along with their site.
    EXPECT_EQ(Count(dst, "R1"), 6);
}

TEST_F(SeasonCopyTest, ARefusedReadingsTableKeepsItsSiteAndAsksWhetherToGoOn) {
    // FROM names the site's readings table and is an SQL word, hence the brackets. This value is
    // one of the names ReadingsTableNameAllowed refuses.
    Run(src, "UPDATE SITES SET [FROM]='a]; x' WHERE SITE=2");
    std::vector<std::string> failed;
    SiteCopyHost host;
    host.readingsFailed = [&](const std::string& name) {
        failed.push_back(name);
        return false;  // Cancel
    };
    const SiteCopyResult r = CopySeasonSites({src, dst, kCopyAll}, host);
    EXPECT_EQ(failed, std::vector<std::string>{"South"});
    // North and South. South counts as copied although its readings were refused, and after the
    // false answer East is not reached.
    EXPECT_EQ(r.copied, 2);
    EXPECT_EQ(Count(dst, "SITES"), 2);
    EXPECT_EQ(Field(2, "[FROM]").ToText(), "a]; x");
    EXPECT_EQ(DCount(src, "*", "SITES"), 3);
}

TEST_F(SeasonCopyTest, ASourceWithoutSitesCopiesNothing) {
    const std::string none = SeasonFile("NONE.MDB", {});
    const SiteCopyResult r = CopySeasonSites({none, dst, kCopyAll}, {});
    // A source that opens but has no sites is reported in the same way as one that cannot be used.
    EXPECT_FALSE(r.opened);
    EXPECT_EQ(r.handled, 0);
    EXPECT_EQ(Count(dst, "SITES"), 0);
}

TEST_F(SeasonCopyTest, AJetFileIsNoSourceAndNothingIsWritten) {
    // The length 20 is given because the text holds zero bytes: 4 in front, 15 letters and one at
    // the end. Without it the string would end at the first zero.
    const std::string jet = program.WriteFile(
        "JET.MDB", std::string("\x00\x01\x00\x00Standard Jet DB\x00", 20) + std::string(2048, '\x7f'));
    const SiteCopyResult r = CopySeasonSites({jet, dst, kCopyAll}, {});
    EXPECT_FALSE(r.opened);
    EXPECT_EQ(r.copied, 0);
    EXPECT_EQ(Count(dst, "SITES"), 0);
}

TEST_F(SeasonCopyTest, AdjustingADatafileMovesEverySiteOnce) {
    Run(src, "UPDATE SITES SET DATE1=#2022-03-10#, TGRAPH='a~b~c~5 Sep 2022~x' WHERE SITE=2");
    long progress = 0;
    SiteCopyHost host;
    // Keeps the last count reported, which must reach the number of sites.
    host.progress = [&](const std::string&, long n, long) { progress = n; };
    EXPECT_EQ(AdjustSeasonSiteDates(src, D(2025, 7, 1), host), 3);
    EXPECT_EQ(progress, 3);
    EXPECT_DOUBLE_EQ(DLookUp(src, "DATE1", "SITES", "SITE=2").Number(), D(2026, 3, 10));
    EXPECT_EQ(DLookUp(src, "TGRAPH", "SITES", "SITE=2").ToText(), "a~b~c~45905~x");
    EXPECT_DOUBLE_EQ(DLookUp(src, "SEASONSTART", "SITES", "SITE=1").Number(), D(2025, 9, 15));
    // -1 marks a file that cannot be used, apart from 0 for a file in which no site was handled.
    EXPECT_EQ(AdjustSeasonSiteDates(program.Home() + "MISSING.MDB", D(2025, 7, 1), {}), -1);
}

}  // namespace
}  // namespace terva
