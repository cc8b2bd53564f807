// The schedule export into a season file made as the program makes them, and
// onto the end of a text file.
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/quillon.h"
#include "db/season_files.h"
#include "options/system_options.h"
#include "predict/predict_fixture.h"
#include "support/decimal_comma.h"

namespace terva::test {
namespace {

constexpr long kSite = 7;
// The gains below are dated from this day while the expectations count from kStart, so the two
// must be the same day. Day 45005 is printed as 20/03/2023 in the text file tests.
constexpr double kDay0 = 45000;

struct TestGain {
    int type;
    double date, lowest, highest, deliver, effective;
    // Left out by the gains that are not drip; a drip row shows it in place of the lowest amount.
    double target = 0;
};

// Each test fills prediction 3 through Predict, calls Export, then reads the result back from the
// season file at file or the text file at text. Checking what was stored, not what Export
// returned, is what shows rows left over or lost.
class ExportTest : public PredictTest {
protected:
    void SetUp() override {
        // Set before any file is made, because the files are created by bare name and then looked
        // for under program.Home().
        SystemOptions().dataFolder = program.Home();
        ASSERT_TRUE(CreateAllSeasons("ALLSEAS.MDB"));
        program.Season().databaseName = "ALLSEAS.MDB";
        Database db;
        ASSERT_TRUE(CreateVQDataBaseDB("S1.MDB", db, 2));
        file = program.Home() + "S1.MDB";
        written.databaseName = "S1.MDB";
        predict.SetExportFile("PREDICT.DAT");
        text = program.Home() + "PREDICT.DAT";
        // Cleared last, so that the tests counting messages count only their own.
        program.Messages().shown.clear();
    }

    // A run of the site, then prediction 3 made of the gains given, each
    // with one day's step of 4 mm water use.
    void Predict(const std::vector<TestGain>& gains, bool drip = false) {
        // The real run comes first and sets up the site and its limits; only then are its gains
        // overwritten. In the other order the run would replace the gains given.
        ASSERT_TRUE(predict.DoPredictions()) << status;
        PredictRecord& r = predict.MutableRecord(3);
        r.OK = true;
        // Entry 0 is the current state and the gains start at 1, so n gains need n + 1 entries;
        // one more stands spare. Three gains give entries 0 to 4.
        r.Gains.resize(gains.size() + 2);
        r.LastGain = static_cast<int>(gains.size());
        for (std::size_t i = 0; i < gains.size(); ++i) {
            const TestGain& t = gains[i];
            PredictGain& g = r.Gains[i + 1];
            // Resizing keeps what the run left in the entries that already existed, so each gain
            // is reset before it is filled.
            g = PredictGain{};
            g.GainType = t.type;
            g.ScheduleDate = g.PredictDate = t.date;
            g.LowestAmount = t.lowest;
            g.HighestAmount = t.highest;
            g.DeliverAmount = t.deliver;
            g.EffectiveAmount = t.effective;
            g.TargetAmount = t.target;
            g.Steps[0].Date = t.date;
            g.Steps[1].Date = t.date + 1;
            // The total water use is therefore 4 mm times the number of gains, which lets a test
            // tell from STotalDWU how many gains were exported.
            g.Steps[1].DWU = 4;
            g.LastStep = 1;
        }
        // Set after the run, so the value given here is the one Export meets.
        predict.Drip = drip;
    }

    // Limits a query to this site's rows in season 3: "GainType=3" becomes "SeasonID=3 AND
    // SiteID=7 AND GainType=3". Rows of another site have to be counted with DCount directly.
    std::string Sql(const std::string& where) const {
        return "SeasonID=3 AND SiteID=" + std::to_string(kSite) + (where.empty() ? "" : " AND " + where);
    }
    long Count(const std::string& table, const std::string& where = {}) const {
        return DCount(file, "*", table, Sql(where));
    }
    // Reads the field from one matching row, so the condition should fit a single row unless all
    // the rows hold the same value.
    double Value(const std::string& table, const std::string& field, const std::string& where = {}) const {
        return DLookUp(file, field, table, Sql(where)).Number();
    }
    // ASSERT_TRUE can only be used in a function returning void, so a failed statement is reported
    // here with its SQL and not handed back.
    void Run(const std::string& sql) const { ASSERT_TRUE(DoActionQuery(sql, file)) << sql; }

    std::string file, text;
};

// One irrigation, one rain and the season end: 36 mm delivered and 30 effective, rain 12 and 10,
// and 3 * 4 = 12 mm of water use.
const std::vector<TestGain> kFirst = {
    {2, kDay0 + 5, 70, 100, 36, 30}, {3, kDay0 + 9, 80, 90, 12, 10}, {15, kDay0 + 20, 75, 75, 0, 0}};
// Fewer gains than kFirst and other totals, 100 mm delivered, 80 effective and no rain, so a row
// left from the first export shows both in the counts and in the sums.
const std::vector<TestGain> kSecond = {{2, kDay0 + 6, 65, 105, 50, 40}, {2, kDay0 + 14, 62, 102, 50, 40}};

TEST_F(ExportTest, ASecondExportReplacesTheSitesRows) {
    // Another site's detail stays whatever this site does.
    Run("INSERT INTO SCHDETAIL (SeasonID, SiteID, RainScenarioID, GainType) VALUES (3, 8, 0, 2)");
    predict.SetExportDetail(true);
    Predict(kFirst);
    ASSERT_TRUE(predict.Export());
    EXPECT_EQ(Count("SCHDETAIL"), 3);
    // Date is also a function name in Access SQL, so the field stands in brackets.
    EXPECT_DOUBLE_EQ(Value("SCHDETAIL", "[Date]", "GainType=3"), kStart + 9);
    EXPECT_DOUBLE_EQ(Value("SCHDETAIL", "LowestRZ1", "GainType=3"), 80);
    EXPECT_DOUBLE_EQ(Value("SCHDETAIL", "HighestRZ1", "GainType=3"), 90);
    EXPECT_DOUBLE_EQ(Value("SCHDETAIL", "EffectiveAmount", "GainType=3"), 10);
    // The limits come from the site and not from the gain, whose own amounts are 80 and 90.
    EXPECT_DOUBLE_EQ(Value("SCHDETAIL", "UpperAmount", "GainType=3"), 120);
    EXPECT_DOUBLE_EQ(Value("SCHDETAIL", "LowerAmount", "GainType=3"), 60);
    // The site's daily rate of 5 mm, not the 4 mm put in the gain's step; the steps count only in
    // the season total.
    EXPECT_DOUBLE_EQ(Value("SCHDETAIL", "DWU", "GainType=3"), 5);

    Predict(kSecond);
    ASSERT_TRUE(predict.Export());
    EXPECT_EQ(Count("SCHEDULE"), 1);
    EXPECT_DOUBLE_EQ(Value("SCHEDULE", "SDelivIrri"), 100);
    // Two rows and not five: the three of the first export were removed before these were added.
    EXPECT_EQ(Count("SCHDETAIL"), 2);
    EXPECT_EQ(Count("SCHDETAIL", "DeliverAmount=50"), 2);
    EXPECT_EQ(DCount(file, "*", "SCHDETAIL", "SiteID=8"), 1);
    EXPECT_EQ(predict.WhichPrediction(), 3);
    EXPECT_TRUE(program.Messages().shown.empty());

    // A run without details leaves none of an earlier run beside its totals.
    predict.SetExportDetail(false);
    Predict(kFirst);
    ASSERT_TRUE(predict.Export());
    EXPECT_EQ(Count("SCHEDULE"), 1);
    EXPECT_DOUBLE_EQ(Value("SCHEDULE", "SDelivIrri"), 36);
    EXPECT_EQ(Count("SCHDETAIL"), 0);
    EXPECT_EQ(DCount(file, "*", "SCHDETAIL", "SiteID=8"), 1);
}

TEST_F(ExportTest, SeasonTotalsByGainType) {
    Predict({{2, kStart + 5, 70, 100, 36, 30},
             {3, kStart + 9, 80, 90, 12, 10},
             {4, kStart + 12, 70, 95, 20, 16},
             {5, kStart + 13, 70, 95, 99, 99},
             {1, kStart + 14, 70, 95, 99, 99},
             {15, kStart + 20, 75, 75, 3, 2}});
    ASSERT_TRUE(predict.Export());
    ASSERT_EQ(Count("SCHEDULE"), 1);
    // The season end's water is counted, not as an irrigation; types 1 and 5 nowhere.
    EXPECT_DOUBLE_EQ(Value("SCHEDULE", "SDelivIrri"), 59);
    EXPECT_DOUBLE_EQ(Value("SCHEDULE", "SEffIrri"), 48);
    // Types 2 and 4 only.
    EXPECT_EQ(Value("SCHEDULE", "SNumIrri"), 2);
    EXPECT_DOUBLE_EQ(Value("SCHEDULE", "SDelivRain"), 12);
    EXPECT_DOUBLE_EQ(Value("SCHEDULE", "SEffRain"), 10);
    EXPECT_EQ(Value("SCHEDULE", "SNumRain"), 1);
    // Water use is summed over all six gains, 6 * 4 mm, so types 1 and 5 do count here although
    // their amounts are left out above.
    EXPECT_DOUBLE_EQ(Value("SCHEDULE", "STotalDWU"), 24);
    // Without the detail no rows are made.
    EXPECT_EQ(Count("SCHDETAIL"), 0);
}

TEST_F(ExportTest, VolumeIsTheEffectiveIrrigationOverTheArea) {
    Predict({{2, kStart + 5, 70, 100, 22, 18}});
    predict.Area = 1.5;
    predict.SetSaveAllocation(true);
    ASSERT_TRUE(predict.Export());
    // 18 mm effective * 1.5 area * 10 = 270. The 22 mm delivered would give 330.
    EXPECT_DOUBLE_EQ(Value("SCHEDULE", "STotalVolume"), 270);
    // With the allocation saved, the same volume also goes to the site's own field.
    EXPECT_DOUBLE_EQ(site.fields["ALLOCATIONVOL"], 270);
}

TEST_F(ExportTest, DripRowsStandAtTheirTargets) {
    predict.SetExportDetail(true);
    Predict({{4, kStart + 5, 70, 100, 20, 16, 88}}, true);
    ASSERT_TRUE(predict.Export());
    // For a drip prediction this column takes the target of 88 and not the gain's lowest amount of
    // 70.
    EXPECT_DOUBLE_EQ(Value("SCHDETAIL", "LowestRZ1"), 88);
    EXPECT_DOUBLE_EQ(Value("SCHDETAIL", "[Date]"), kStart + 5);
}

TEST_F(ExportTest, CopiesOfTheSitesScheduleRowBecomeOne) {
    // Two rows with the same season, site and rain scenario, which an export has to reduce to one
    // and not merely update or add to.
    Run("INSERT INTO SCHEDULE (SeasonID, SiteID, RainScenarioID, SDelivIrri) VALUES (3, 7, 0, 1), (3, 7, 0, 2)");
    Predict(kSecond);
    ASSERT_TRUE(predict.Export());
    EXPECT_EQ(Count("SCHEDULE"), 1);
    EXPECT_DOUBLE_EQ(Value("SCHEDULE", "SDelivIrri"), 100);
}

TEST_F(ExportTest, ASiteThatCannotBePredictedKeepsItsRows) {
    predict.SetExportDetail(true);
    Predict(kFirst);
    ASSERT_TRUE(predict.Export());
    predict.MutableRecord(3).OK = false;
    // Changed so that a rewrite would be seen: the total would then be 1 and not 36.
    predict.MutableRecord(3).Gains[1].DeliverAmount = 1;
    // A prediction that is not OK is passed over and is no failure, so the result is still true.
    EXPECT_TRUE(predict.Export());
    EXPECT_EQ(Count("SCHDETAIL"), 3);
    EXPECT_DOUBLE_EQ(Value("SCHEDULE", "SDelivIrri"), 36);
}

TEST_F(ExportTest, AMissingScheduleTableIsReportedAndNothingChanges) {
    predict.SetExportDetail(true);
    Predict(kFirst);
    ASSERT_TRUE(predict.Export());
    Run("DROP TABLE SCHEDULE");
    // These gains would leave two detail rows, so the three found at the end prove that the old
    // ones were neither removed nor replaced.
    Predict(kSecond);
    EXPECT_FALSE(predict.Export());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("CPredict:Site=7:"), std::string::npos)
        << program.Messages().shown[0].text;
    // The detail of the first export was not removed.
    EXPECT_EQ(Count("SCHDETAIL"), 3);
}

TEST_F(ExportTest, APredictionOfAnotherSiteIsNotExported) {
    Predict(kFirst);
    // Changed after the run, so the prediction held belongs to site 7 while the current site is 9.
    site.rid = 9;
    EXPECT_FALSE(predict.Export());
    // Counted without a site, as a row under either number would be wrong.
    EXPECT_EQ(DCount(file, "*", "SCHEDULE"), 0);
    EXPECT_EQ(program.Messages().shown.size(), 1u);
}

// Killed in the middle of exports the file holds one whole export.
TEST_F(ExportTest, AKilledExportLeavesTheLastWholeOne) {
    predict.SetExportDetail(true);
    Predict(kFirst);
    ASSERT_TRUE(predict.Export());
    // Closed before the fork so that the child opens the file itself and shares no open database
    // with the parent.
    CloseAllDatabases();
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (int i = 0;; ++i) {
            PredictRecord& r = predict.MutableRecord(3);
            // The child changes its own copy of the record and alternates three and two gains, so
            // successive exports differ in both rows and total. The loop never ends; only the kill
            // stops it.
            r.LastGain = i % 2 ? 2 : 3;
            predict.Export();
        }
    }
    ::usleep(300000);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const long rows = Count("SCHDETAIL");
    // Either count is right, since the kill may fall after an export of either kind. The total
    // must then fit it, 12 for three rows and 8 for two; three rows beside 8 would be a mix of two
    // exports.
    EXPECT_TRUE(rows == 2 || rows == 3) << rows;
    EXPECT_EQ(Count("SCHEDULE"), 1);
    // Totals and detail of the same export: 4 mm of water use a gain.
    EXPECT_DOUBLE_EQ(Value("SCHEDULE", "STotalDWU"), 4.0 * static_cast<double>(rows));
}

// The text file.

TEST_F(ExportTest, SummaryLinesOfTwoSites) {
    predict.SetExportFormat(1);
    written.fullName = "Hill - North";
    Predict(kFirst);
    ASSERT_TRUE(predict.Export());
    written.fullName = "Vale - South";
    written.description = "Location: Coast File: RAIN.DAT";
    site.useKSoil = true;
    Predict(kSecond);
    // Added to the end of the same file: the column header stands once, above the first site's
    // line.
    ASSERT_TRUE(predict.Export());
    EXPECT_EQ(ReadFile(text),
              "Site, Rain, Upper, Lower, DWU, KSoil, DeliverIrrigation, EffectiveIrrigation, Rain, EffectiveRain, "
              "TotalDWU\r\n"
              "Hill - North, None, FULL, REFILL, SITEDWU, Ksoil - none, 36.0, 30.0, 12.0, 10.0, 12.0, \r\n"
              "Vale - South, Location: Coast File: RAIN.DAT, FULL, REFILL, SITEDWU, KSoil  File: soil.ks, 100.0, "
              "80.0, 0.0, 0.0, 8.0, \r\n");
}

TEST_F(ExportTest, DetailBlocksOfANonDripAndADripSite) {
    predict.SetExportFormat(1);
    predict.SetExportDetail(true);
    written.fullName = "Hill - North";
    Predict(kFirst);
    ASSERT_TRUE(predict.Export());
    written.fullName = "Vale - Drip";
    site.useKSoil = true;
    // The drip row prints the target 92.5 and the highest 96, and its lowest of 70 nowhere; the
    // rain row keeps its own lowest and highest.
    Predict({{4, kStart + 7, 70, 96, 25, 20, 92.5}, {3, kStart + 8, 90, 95, 6, 5}}, true);
    ASSERT_TRUE(predict.Export());
    EXPECT_EQ(ReadFile(text),
              "Hill - North\r\n"
              "None\r\n"
              "Upper: FULL\r\n"
              "Lower: REFILL\r\n"
              "DWU: SITEDWU\r\n"
              "Ksoil - none\r\n"
              "Irrigation, Date, LowestRZ1, HighestRZ1, DeliverAmount, Effective, Upper, Lower, DWU\r\n"
              "Rain, Date, LowestRZ1, HighestRZ1, DeliverAmount, Effective, Upper, Lower, DWU\r\n"
              "Irrigation, 20/03/2023, 70.0, 100.0, 36.0, 30.0, 120.0, 60.0, 5.0, \r\n"
              "Rain, 24/03/2023, 80.0, 90.0, 12.0, 10.0, 120.0, 60.0, 5.0, \r\n"
              "EOS, 4/04/2023, 75.0, 75.0, 0.0, 0.0, 120.0, 60.0, 5.0, \r\n"
              "Total Deliver Irrigation: 36.0\r\n"
              "Total Effective Irrigation: 30.0\r\n"
              "Total Rain: 12.0\r\n"
              "Total Effective Rain: 10.0\r\n"
              "Total DWU: 12.0\r\n"
              "Vale - Drip\r\n"
              "None\r\n"
              "Upper: FULL\r\n"
              "Lower: REFILL\r\n"
              "DWU: SITEDWU\r\n"
              "KSoil  File: soil.ks Full: 150 Refill: 60\r\n"
              "Drip, Date, TargetRZ1, ActualRz1, DeliverAmount, Effective, Upper, Lower, DWU\r\n"
              "Rain, Date, LowestRZ1, HighestRZ1, DeliverAmount, Effective, Upper, Lower, DWU\r\n"
              "Drip, 22/03/2023, 92.5, 96.0, 25.0, 20.0, 120.0, 60.0, 5.0, \r\n"
              "Rain, 23/03/2023, 90.0, 95.0, 6.0, 5.0, 120.0, 60.0, 5.0, \r\n"
              "Total Deliver Irrigation: 25.0\r\n"
              "Total Effective Irrigation: 20.0\r\n"
              "Total Rain: 6.0\r\n"
              "Total Effective Rain: 5.0\r\n"
              "Total DWU: 8.0\r\n");
}

// The file's commas part its items: under a decimal comma "36,0" made two.
TEST_F(ExportTest, FiguresOfTheTextFileTakeAPointUnderADecimalComma) {
    const LocaleProfile before = Locale();
    // Made before the locale is changed, so that the old one comes back even when an assertion
    // leaves the test early.
    const test::LocaleRestored restore(before);
    SetLocale(test::DecimalComma(before, ' '));
    predict.SetExportFormat(1);
    written.fullName = "Hill - North";
    Predict(kFirst);
    ASSERT_TRUE(predict.Export());
    predict.SetExportDetail(true);
    written.fullName = "Vale - Drip";
    site.useKSoil = true;
    Predict({{4, kStart + 7, 70, 96, 25, 20, 92.5}}, true);
    ASSERT_TRUE(predict.Export());
    // Hides the fixture's file: here it is the text read, not the path of the season file.
    const std::string file = ReadFile(text);
    EXPECT_NE(file.find("Hill - North, None, FULL, REFILL, SITEDWU, Ksoil - none, 36.0, 30.0, 12.0, 10.0, 12.0, \r\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("Drip, 22/03/2023, 92.5, 96.0, 25.0, 20.0, 120.0, 60.0, 5.0, \r\n"), std::string::npos) << file;
}

TEST_F(ExportTest, TheColumnHeaderOnlyStartsAFile) {
    const std::string header =
        "Site, Rain, Upper, Lower, DWU, KSoil, DeliverIrrigation, EffectiveIrrigation, Rain, EffectiveRain, TotalDWU\r\n";
    struct Case {
        const char* name;
        int format;
        bool detail;
        const char* before;  // nullptr: no file
        bool headed;
    };
    // The header depends on the size already there: 19 bytes still get it, after the text that
    // stands there, and 20 do not. Detail exports go without it even in a new file. Format 2 adds
    // no site line, so the header is all that can appear.
    const Case cases[] = {
        {"new file, other format", 2, false, nullptr, true},
        {"short file", 2, false, "0123456789012345678", true},
        {"20 bytes", 2, false, "01234567890123456789", false},
        {"detail", 2, true, nullptr, false},
    };
    Predict(kFirst);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own starting state; removing a file that is not there is no error.
        std::filesystem::remove(text);
        if (c.before) program.WriteFile("PREDICT.DAT", c.before);
        predict.SetExportFormat(c.format);
        predict.SetExportDetail(c.detail);
        ASSERT_TRUE(predict.Export());
        const std::string before = c.before ? c.before : "";
        EXPECT_EQ(ReadFile(text), before + (c.headed ? header : ""));
    }
}

TEST_F(ExportTest, AnUnwritableFileIsReportedAndKept) {
    predict.SetExportFormat(1);
    Predict(kFirst);
    // A directory under the export's name cannot be opened for writing, whoever runs the test.
    std::filesystem::create_directory(program.Home() + "DIR.DAT");
    predict.SetExportFile("DIR.DAT");
    EXPECT_FALSE(predict.Export());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("CPredict:Site=7:"), std::string::npos);

    // A link at the name is read through but never written through.
    const std::string outside = program.WriteFile("elsewhere/notes.txt", "not yours\r\n");
    std::filesystem::create_symlink(outside, program.Home() + "LINK.DAT");
    predict.SetExportFile("LINK.DAT");
    program.Messages().shown.clear();
    EXPECT_FALSE(predict.Export());
    EXPECT_EQ(ReadFile(outside), "not yours\r\n");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find(program.Home() + "LINK.DAT cannot be written: a link stands"),
              std::string::npos)
        << program.Messages().shown[0].text;

    const std::string before = "Earlier export line, 1.0, \r\n";
    // The file is made read-only but its folder open to all, so the refusal in the child has to
    // come from the file's own mode and not from the folder.
    program.WriteFile("PREDICT.DAT", before);
    ::chmod(text.c_str(), 0444);
    ::chmod(program.Home().c_str(), 0777);
    predict.SetExportFile("PREDICT.DAT");
    program.Messages().shown.clear();
    // As an ordinary user: file modes do not stop the administrator.
    const pid_t pid = ::fork();
    // Test failures recorded in the child never reach the parent, so the outcome travels as the
    // exit code: 0 for a refused export with exactly one message. Leaving by _exit skips the
    // cleanup, which would otherwise remove files the parent still reads.
    if (pid == 0) {
        // The group is changed first, because after giving up the user the process may no longer
        // change it. Code 99 tells a failed change apart from a wrong export.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        const bool exported = predict.Export();
        ::_exit(!exported && program.Messages().shown.size() == 1 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadFile(text), before);
}

TEST_F(ExportTest, LinesFollowTheFilesEncoding) {
    predict.SetExportFormat(1);
    Predict(kFirst);
    written.fullName = "Caf\xc3\xa9 - North";
    // An older file in Windows-1252 stays as it was and grows in it.
    const std::string before = "Ferm\xe9 - One, None, FULL, REFILL, X, Ksoil - none, 1.0, \r\n";
    // The byte E9 followed by a space is not valid UTF-8, which marks the file as the older
    // encoding. It is also longer than 20 bytes, so no header comes before the new line.
    program.WriteFile("PREDICT.DAT", before);
    ASSERT_TRUE(predict.Export());
    const std::string after = ReadFile(text);
    ASSERT_EQ(after.substr(0, before.size()), before);
    // The two UTF-8 bytes of the accented letter become the single byte E9, which makes the name
    // 12 bytes long and not 13.
    EXPECT_EQ(after.substr(before.size(), 12), "Caf\xe9 - North");
}

TEST_F(ExportTest, AKilledAppendLeavesWholeLines) {
    predict.SetExportFormat(1);
    Predict(kFirst);
    ASSERT_TRUE(predict.Export());
    const std::string first = ReadFile(text);
    // The 2 takes in the line end, so that what remains is exactly one whole site line.
    const std::string header = first.substr(0, first.find("\r\n") + 2);
    const std::string line = first.substr(header.size());
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (;;) predict.Export();
    }
    ::usleep(300000);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::string after = ReadFile(text);
    ASSERT_EQ(after.substr(0, header.size()), header);
    const std::string body = after.substr(header.size());
    // Every export appends the same line, so a cut one leaves a remainder here. The loop below
    // then catches lines of the right length with wrong contents.
    ASSERT_EQ(body.size() % line.size(), 0u) << body.size();
    for (std::size_t at = 0; at < body.size(); at += line.size()) ASSERT_EQ(body.substr(at, line.size()), line);
}

}  // namespace
}  // namespace terva::test
