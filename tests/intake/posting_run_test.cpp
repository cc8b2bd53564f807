// The posting run over a scripted window and a fake season: columns per
// site, confirmations, unknown sites, ID 0 lines, the posted mark, the audit
// and reject files and the run's refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "base/kernel/message_box.h"
#include "base/vb/vb_date.h"
#include "intake/posting/posting_run.h"
#include "intake/scripted_posting_ui.h"
#include "runtime/language/language.h"
#include "support/test_program.h"

namespace terva {
namespace {

class FakePostingSites : public IPostingSites {
public:
    std::string SeasonFileProblem(std::int32_t) override { return seasonFileProblem; }
    std::string SeasonFileName() override { return "/s/2025DATA.MDB"; }
    void SaveCurrentSeasonSite() override { ++saves; }
    void RestoreCurrentSeasonSite() override { ++restores; }
    bool SaveCurrentReadings() override { return true; }
    bool FindSeason(std::int32_t season) override { return season == 2025; }
    std::string SeasonText(std::int32_t) override { return "Riverbend [2026]"; }
    bool FindSite(std::int32_t, std::int32_t site) override {
        current = site;
        return known.count(site) > 0;
    }
    std::string SiteFullName() override { return "Farm - Site"; }
    std::string SiteName() override { return "Site " + std::to_string(current); }
    std::string FarmText() override { return "2"; }
    std::optional<double> SiteDwu(double) override { return dwuOf.count(current) ? dwuOf.at(current) : std::nullopt; }
    bool PositionReadings(std::int32_t, std::int32_t site, bool) override {
        if (positionFailsFrom >= 0 && ++positions > positionFailsFrom) return DiskFull("CSites(0):OpenSite()");
        return known.count(site) > 0;
    }
    // What the season's layers do on a full disk: their own box, then false.
    bool DiskFull(const std::string& where) {
        MyMsgBox(where + ":field= RZ1Bottom: database or disk is full: /s/2025DATA.MDB: No space left on device");
        return false;
    }
    bool HoldsReading(std::int32_t, std::int32_t site, const ReadingRecord& record, bool) override {
        if (held.count(site) > 0) return true;
        // As the store looks: a column of the site of the same type and date.
        for (const auto& [at, column] : columns) {
            if (holdsWhatWasPosted && at == site && SameTypeAndDate(column, record)) return true;
        }
        return false;
    }
    static bool SameTypeAndDate(const ReadingRecord& a, const ReadingRecord& b) {
        const auto value = [](const ReadingRecord& r, std::string_view name) {
            for (const ReadingItem& item : r) {
                if (item.field == name) return item.value.Number();
            }
            return -1.0;
        };
        return value(a, "TYPE") == value(b, "TYPE") && value(a, "DATE") == value(b, "DATE");
    }
    bool AppendColumn(const ReadingRecord& record, bool) override {
        columns.emplace_back(current, record);
        return true;
    }
    bool GainNeedsPosting(int, float, double&, float&) override { return false; }
    bool PostGain(const Variant&, const Variant&, double, int kind, int, int, bool) override {
        gains.push_back({current, kind});
        return true;
    }
    bool UpdateAndSave() override {
        ++updates;
        if (lockedSaves > 0) {
            --lockedSaves;
            MyMsgBox("Couldn't update; currently locked. (database is locked)\r\nSaveReadings\r\nNumber: 3260");
            return false;
        }
        if (saveFailsFrom >= 0 && ++saves_ > saveFailsFrom) {
            DiskFull("CSites(0):SaveData()");
            return DiskFull("CSites(0):SaveData()");
        }
        return true;
    }
    int saveFailsFrom = -1;
    // Saves that find the file held by another program's save.
    int lockedSaves = 0;
    int positionFailsFrom = -1;
    int saves_ = 0;
    int updates = 0;
    int positions = 0;
    bool ClearLatestGroup(std::string_view, int which) override {
        if (groupsFail) return DiskFull("ClearLatestGroup:INSERT INTO GROUPNAMES");
        cleared.push_back(which);
        return true;
    }
    bool AddToLatestGroup(std::int32_t, std::int32_t site, int which) override {
        grouped.push_back({site, which});
        return true;
    }
    std::string Owner() override { return "Owner"; }

    std::map<std::int32_t, bool> known{{5, true}, {7, true}, {8, true}};
    // Sites whose readings the season holds already.
    std::set<std::int32_t> held;
    // Whether the columns this run and the runs before appended are held.
    bool holdsWhatWasPosted = false;
    std::string seasonFileProblem;
    bool groupsFail = false;
    std::map<std::int32_t, std::optional<double>> dwuOf{{5, 5.0}, {7, 5.0}, {8, 5.0}};
    std::int32_t current = 0;
    std::vector<std::pair<std::int32_t, ReadingRecord>> columns;
    std::vector<std::pair<std::int32_t, int>> gains;
    std::vector<int> cleared;
    std::vector<std::pair<std::int32_t, int>> grouped;
    int saves = 0;
    int restores = 0;
};

const char* kHeader = " 03,31001,CNT,8800,2,3";

std::string PostFileText(const std::string& data, const char* header = kHeader) {
    std::string text = std::string(header) + "\r\n";
    for (int i = 1; i <= 16; ++i) text += std::to_string(i) + ",xxx\r\n";
    return text + data;
}

Variant Value(const ReadingRecord& record, std::string_view name) {
    for (const ReadingItem& item : record) {
        if (item.field == name) return item.value;
    }
    return Variant();
}

class PostingRunTest : public test::ProgramTest {
protected:
    void SetUp() override {
        options.bottomToTop = 1;  // top to bottom
        options.createGroup[0] = true;
    }
    bool Post(const std::string& data, const std::string& name = "27FEB26.PST", const char* header = kHeader) {
        path = program.WriteFile("pf/" + name, PostFileText(data, header));
        return PostAgain(name);
    }
    // The file at path posted as it stands.
    bool PostAgain(const std::string& name) {
        PostingRunSetup setup;
        setup.postFilePath = path;
        setup.postFileName = name;
        setup.folder = program.Home() + "pf";
        setup.season = 2025;
        PostingRun run(ui, sites, options, setup);
        return run.Run();
    }
    std::vector<std::int32_t> PostedSites() const {
        std::vector<std::int32_t> ids;
        for (const auto& column : sites.columns) ids.push_back(column.first);
        return ids;
    }

    PostingOptions options;
    test::ScriptedPostingUi ui;
    FakePostingSites sites;
    std::string path;
};

TEST_F(PostingRunTest, LinesOfOneSiteMakeOneAveragedColumn) {
    options.audit = true;
    const std::string data = "5,46080.4375,0,2,1550,1320,1210\r\n5,0,0,3,0,1340,1230\r\n5,0,0,1,1700,1360,1250\r\n";
    const std::size_t size = PostFileText(data).size();
    ASSERT_TRUE(Post(data));
    ASSERT_EQ(sites.columns.size(), 1u);
    const ReadingRecord& record = sites.columns[0].second;
    EXPECT_EQ(sites.columns[0].first, 5);
    EXPECT_DOUBLE_EQ(Value(record, "DATE").Number(), DateSerial(2026, 2, 27) + TimeSerial(10, 30, 0));
    EXPECT_EQ(Value(record, "TYPE").Number(), 1);
    EXPECT_EQ(Value(record, "SN").Number(), 31001);
    EXPECT_EQ(Value(record, "R1").Number(), 1625);
    EXPECT_EQ(Value(record, "R2").Number(), 1340);
    EXPECT_EQ(Value(record, "R3").Number(), 1230);
    EXPECT_EQ(Value(record, "K1").Number(), 6);
    EXPECT_EQ(Value(record, "K2").Number(), 0);
    // The first site waits even without "Pause at each site".
    EXPECT_EQ(ui.pauses, (std::vector<std::string>{"Confirm date/time, dwu"}));
    const std::string content = test::ReadFile(path);
    EXPECT_EQ(content.size(), size);
    EXPECT_EQ(content.front(), 'P');
    const std::string audit = program.Home() + "pf/27FEB26.AUD";
    EXPECT_EQ(
        test::ReadFile(audit),
        "Year, Farm, Site, PostDate, PostTime, JulianPostDate\r\n2025,2,5,  27 Feb 2026,  10:30,  46080.4375\r\n");
    EXPECT_TRUE(program.Shown(GetLanguageText(133) + "\r\nAudit data in: " + audit + "\r\n"));
    EXPECT_EQ(sites.grouped, (std::vector<std::pair<std::int32_t, int>>{{5, 0}, {5, 2}, {5, 3}}));
    EXPECT_EQ(sites.restores, 1);
}

// Each column carries the DWU the site's confirmation offered; a site that
// offers none keeps what the box held, never a 0 nobody gave.
TEST_F(PostingRunTest, EachColumnKeepsTheEstimatedDwuItsSiteOffers) {
    sites.dwuOf = {{5, 5.5}, {7, std::nullopt}, {8, 6.0}};
    ui.dwu = 4;
    ASSERT_TRUE(Post("7,0,0,1,1,1,1\r\n5,0,0,1,1,1,1\r\n7,0,0,1,1,1,1\r\n8,0,0,1,1,1,1\r\n"));
    ASSERT_EQ(PostedSites(), (std::vector<std::int32_t>{7, 5, 7, 8}));
    std::vector<double> posted;
    for (const auto& column : sites.columns) posted.push_back(Value(column.second, "EDWU").Number());
    EXPECT_EQ(posted, (std::vector<double>{4, 5.5, 5.5, 6.0}));
}

TEST(OfferedEstimatedDwu, FormulaThenGlobalValueThenTheSitesOwnEstimate) {
    struct Case {
        bool formula;
        Variant value;
        double global;
        double estimate;
        std::optional<double> offered;
    };
    const Case cases[] = {
        {true, Variant(3.2), 0, 5.5, 3.2},
        // A formula's own 0 is the formula's answer.
        {true, Variant(0.0), 0, 5.5, 0.0},
        // A formula that fails answers Empty: the site's estimate stands.
        {true, Variant(), 0, 5.5, 5.5},
        {false, Variant(0.0), 4.5, 5.5, 4.5},
        // No formula and no global value: the 0 is nobody's estimate.
        {false, Variant(0.0), 0, 5.5, 5.5},
        {false, Variant(0.0), 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.formula) + " " + c.value.ToText() + " " + std::to_string(c.global));
        EXPECT_EQ(OfferedEstimatedDwu(c.formula, c.value, c.global, c.estimate), c.offered);
    }
}

TEST_F(PostingRunTest, AveragedKeydataAndBottomToTop) {
    options.keyDataTotal = 0;
    options.bottomToTop = 0;
    ASSERT_TRUE(Post("5,46080.4375,0,2,100,200,300\r\n5,0,0,3,100,200,300\r\n5,0,0,1,100,200,300\r\n"));
    const ReadingRecord& record = sites.columns.at(0).second;
    EXPECT_EQ(Value(record, "K1").Number(), 2);
    EXPECT_EQ(Value(record, "R1").Number(), 300);
    EXPECT_EQ(Value(record, "R3").Number(), 100);
}

TEST_F(PostingRunTest, ColumnsFollowSiteChanges) {
    ASSERT_TRUE(Post("7,0,0,1,1,1,1\r\n8,0,0,1,1,1,1\r\n7,0,0,1,1,1,1\r\n"));
    EXPECT_EQ(PostedSites(), (std::vector<std::int32_t>{7, 8, 7}));
    sites.columns.clear();
    options.average = 0;
    ASSERT_TRUE(Post("7,0,0,1,1,1,1\r\n7,0,0,1,1,1,1\r\n", "B.PST"));
    EXPECT_EQ(PostedSites(), (std::vector<std::int32_t>{7, 7}));
}

TEST_F(PostingRunTest, UnknownSiteGoesToTheRejectFileAndTheNextSiteWaits) {
    ASSERT_TRUE(Post("5,0,0,1,1,1,1\r\n99,0,0,1,1700,1360,1250\r\n-4,0,0,1,1,1,1\r\n7,0,0,1,1,1,1\r\n"));
    // The box names the site and the season, not a file not found.
    EXPECT_TRUE(program.Shown("Site not found in the posting season: 99\r\nSeason: Riverbend [2026]"));
    EXPECT_EQ(program.Messages().shown.size(), 2u);  // the unknown site and the completion; -4 has no box
    EXPECT_EQ(PostedSites(), (std::vector<std::int32_t>{5, 7}));
    EXPECT_EQ(ui.pauses.size(), 2u);
    const std::string reject = test::ReadFile(program.Home() + "pf/REJECT_27FEB26.PST");
    EXPECT_EQ(reject.rfind(std::string("  ") + kHeader + "\r\n", 0), 0u);
    std::size_t lineStart = 0;
    for (int i = 0; i < 17; ++i) lineStart = reject.find("\r\n", lineStart) + 2;
    EXPECT_EQ(reject.substr(lineStart), "99,0,0,1,1700,1360,1250\r\n-4,0,0,1,1,1,1\r\n");
    EXPECT_EQ(test::ReadFile(path).front(), 'P');
}

// A site number no site can have is told by its line and field, not as the
// nearest number that can be one ("Continue: 2147483647") or as an ID 0
// line; OK rejects the line and the run goes on.
TEST_F(PostingRunTest, ASiteNumberThatCannotBeASiteNamesItsLineAndField) {
    for (const char* site : {"99999999999", "-99999999999", "1e400", "END", "T12", "5.5"}) {
        SCOPED_TRACE(site);
        program.Messages().shown.clear();
        sites.columns.clear();
        ASSERT_TRUE(Post("5,0,0,1,1,1,1\r\n" + std::string(site) + ",0,0,1,1700,1360,1250\r\n7,0,0,1,1,1,1\r\n"));
        ASSERT_EQ(program.Messages().shown.size(), 2u);  // the line, then the completion
        const auto& box = program.Messages().shown[0];
        EXPECT_EQ(box.buttons & 7, vbOKCancel);
        EXPECT_EQ(box.text.rfind(path + ", line 19: the site number '" + site + "' in field 1 cannot be a site", 0), 0u)
            << box.text;
        EXPECT_NE(box.text.find("OK puts the line into the reject file"), std::string::npos) << box.text;
        EXPECT_EQ(box.text.find("2147483647'"), std::string::npos) << box.text;
        EXPECT_EQ(PostedSites(), (std::vector<std::int32_t>{5, 7}));
        EXPECT_NE(test::ReadFile(program.Home() + "pf/REJECT_27FEB26.PST").find(std::string(site) + ",0,0,1,1700"),
                  std::string::npos);
        std::filesystem::remove(program.Home() + "pf/REJECT_27FEB26.PST");
    }
    program.Messages().shown.clear();
    sites.columns.clear();
    program.Messages().answers = {vbCancel};
    EXPECT_FALSE(Post("5,0,0,1,1,1,1\r\n99999999999,0,0,1,1,1,1\r\n7,0,0,1,1,1,1\r\n"));
    EXPECT_EQ(PostedSites(), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(ui.mode, ModeStart);
}

// A file whose lines end in CR alone (an old Mac's) posts as the same file
// with CR LF does.
TEST_F(PostingRunTest, AFileWithCarriageReturnLineEndsPostsLineByLine) {
    const std::string data = "5,46080.4375,0,1,100,200,300\r\n7,46080.5,0,1,110,210,310\r\n";
    ASSERT_TRUE(Post(data));
    const auto crlf = sites.columns;
    sites.columns.clear();
    program.Messages().shown.clear();
    std::string cr = PostFileText(data);
    for (std::size_t at = cr.find("\r\n"); at != std::string::npos; at = cr.find("\r\n", at + 1)) cr.erase(at + 1, 1);
    path = program.WriteFile("pf/MAC.PST", cr);
    ASSERT_TRUE(PostAgain("MAC.PST")) << (program.Messages().shown.empty() ? "" : program.Messages().shown[0].text);
    ASSERT_EQ(sites.columns.size(), crlf.size());
    for (std::size_t i = 0; i < crlf.size(); ++i) {
        EXPECT_EQ(sites.columns[i].first, crlf[i].first);
        EXPECT_EQ(Value(sites.columns[i].second, "R3").Number(), Value(crlf[i].second, "R3").Number());
    }
}

// Sorted before posting, a refused file is named as the user's file with its
// own line number, not as the sorted copy's; the copy of a refused file goes.
TEST_F(PostingRunTest, ASortedFileThatIsRefusedNamesTheUsersLineAndLeavesNoCopy) {
    options.sort = true;
    options.ascending = true;
    struct Case {
        const char* name;
        std::string data;
        const char* said;
    };
    const Case cases[] = {
        {"a reading no number", "9,46080.4375,0,1,100,200,300\r\n7,46080.4375,0,1,100,nan,300\r\n",
         ", line 19: 'nan' in field 6"},
        {"a count no probe gives",
         "9,46080.4375,0,1,100,200,300\r\n8,46080.4375,0,1,1e308,200,300\r\n"
         "7,46080.4375,0,1,100,200,300\r\n5,46080.4375,0,1,100,200,300\r\n",
         ", line 19: the count '1e308' in field 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.Messages().shown.clear();
        path = program.WriteFile("pf/S.PST", PostFileText(c.data));
        PostingRun run(ui, sites, options, {path, "S.PST", program.Home() + "pf", 2025});
        EXPECT_FALSE(run.Run());
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        const std::string& text = program.Messages().shown[0].text;
        EXPECT_EQ(text.rfind(path + c.said, 0), 0u) << text;
        EXPECT_FALSE(std::filesystem::exists(program.Home() + "pf/S.PSA")) << "the sorted copy was left";
        EXPECT_TRUE(sites.columns.empty());
    }
    // A file that posts keeps its sorted copy, as before.
    program.Messages().shown.clear();
    path = program.WriteFile("pf/S.PST", PostFileText("7,46080.4375,0,1,1,1,1\r\n5,46080.4375,0,1,1,1,1\r\n"));
    PostingRun run(ui, sites, options, {path, "S.PST", program.Home() + "pf", 2025});
    EXPECT_TRUE(run.Run());
    EXPECT_EQ(PostedSites(), (std::vector<std::int32_t>{5, 7}));
    EXPECT_TRUE(std::filesystem::exists(program.Home() + "pf/S.PSA"));
}

// Sorted before posting, the file the user chose shows as posted as its
// sorted copy does, every other byte as it was; posted again, its header
// says so, and nothing is stored twice.
TEST_F(PostingRunTest, ASortedPostingMarksTheChosenFileAsPosted) {
    options.sort = true;
    options.ascending = true;
    sites.holdsWhatWasPosted = true;
    const std::string text = PostFileText("7,46080.4375,0,1,1,1,1\r\n5,46080.4375,0,1,1,1,1\r\n");
    path = program.WriteFile("pf/S.PST", text);
    ASSERT_TRUE(PostAgain("S.PST"));
    ASSERT_EQ(PostedSites(), (std::vector<std::int32_t>{5, 7}));
    const std::string chosen = test::ReadFile(path);
    ASSERT_EQ(chosen.size(), text.size());
    EXPECT_EQ(chosen.front(), 'P') << "the chosen file was left unmarked";
    EXPECT_EQ(chosen.substr(1), text.substr(1));
    EXPECT_EQ(test::ReadFile(program.Home() + "pf/S.PSA").front(), 'P');
    ui.checks.clear();
    ASSERT_TRUE(PostAgain("S.PST"));
    EXPECT_EQ(sites.columns.size(), 2u);
    ASSERT_EQ(ui.checks.size(), 1u);
    EXPECT_EQ(ui.checks.back().warnings,
              (std::vector<std::pair<int, std::string>>{{0, GetLanguageText(38108) + " !"}}));
}

// A save that finds the season file held by another program (the engine
// refuses at once when waiting could deadlock) is tried again, not reported.
TEST_F(PostingRunTest, ASaveRefusedByAnotherProgramsLockIsTriedAgain) {
    sites.lockedSaves = 3;
    ASSERT_TRUE(Post("5,0,0,1,1,1,1\r\n7,0,0,1,1,1,1\r\n"));
    EXPECT_EQ(PostedSites(), (std::vector<std::int32_t>{5, 7}));
    ASSERT_EQ(program.Messages().shown.size(), 1u) << program.Messages().shown.front().text;
    EXPECT_EQ(program.Messages().shown[0].text.rfind(GetLanguageText(133), 0), 0u);
    EXPECT_EQ(sites.updates, 5);
    EXPECT_EQ(test::ReadFile(path).front(), 'P');
}

TEST_F(PostingRunTest, CancelAtAnUnknownSiteStopsTheRun) {
    program.Messages().answers = {vbCancel};
    EXPECT_FALSE(Post("5,0,0,1,1,1,1\r\n99,0,0,1,1,1,1\r\n7,0,0,1,1,1,1\r\n"));
    EXPECT_EQ(PostedSites(), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(test::ReadFile(path).front(), ' ');
    EXPECT_EQ(sites.restores, 1);
    EXPECT_EQ(ui.mode, ModeStart);
    EXPECT_EQ(ui.status, GetLanguageText(38114));
}

TEST_F(PostingRunTest, Id0LineSetsTheDateAndCancelThereEndsTheRun) {
    const double now = DateSerial(2026, 3, 3) + 0.5;
    program.SetNow(now);
    ASSERT_TRUE(Post("0,0,1615,2307\r\n5,0,0,1,1,1,1\r\n"));
    EXPECT_DOUBLE_EQ(Value(sites.columns.at(0).second, "DATE").Number(),
                     DateSerial(2026, 7, 23) + TimeSerial(16, 15, 0));
    // The confirmed ID 0 line was the first confirmation: the site does not wait.
    EXPECT_EQ(ui.pauses, (std::vector<std::string>{"ID=0, so confirm date/time, dwu"}));

    sites.columns.clear();
    ui.answers = {ModePosting, ModeStart};
    EXPECT_FALSE(Post("5,0,0,1,1,1,1\r\n0,0,0,2307\r\n7,0,0,1,1,1,1\r\n", "C.PST"));
    EXPECT_EQ(PostedSites(), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(test::ReadFile(path).front(), ' ');
    EXPECT_EQ(ui.status, GetLanguageText(38114));
}

TEST_F(PostingRunTest, SkipAtTheFirstSiteSkipsEverySiteAfter) {
    ui.answers = {ModeSkipping};
    EXPECT_TRUE(Post("5,0,0,1,1,1,1\r\n7,0,0,1,1,1,1\r\n"));
    EXPECT_TRUE(sites.columns.empty());
    EXPECT_EQ(test::ReadFile(path).front(), ' ');
}

TEST_F(PostingRunTest, HeaderCheckWarningsAndChangedSerial) {
    ui.serialOverride = 3141;
    ASSERT_TRUE(Post("5,0,0,1,1,1,1\r\n"));
    EXPECT_EQ(Value(sites.columns.at(0).second, "SN").Number(), 3141);
    EXPECT_TRUE(ui.checks.at(0).warnings.empty());

    ui.activated = false;
    path = program.WriteFile("pf/D.PST", PostFileText("5,0,0,1,1,1,1\r\n", "P3,49,VSW,8800,2,3"));
    PostingRun run(ui, sites, options, {path, "D.PST", program.Home() + "pf", 2025});
    EXPECT_FALSE(run.Run());
    EXPECT_TRUE(program.Shown(GetLanguageText(38106) + " ?\r\n" + GetLanguageText(38107) + " !\r\n" +
                              GetLanguageText(38108) + " !\r\n" + GetLanguageText(38109)));
    EXPECT_EQ(sites.columns.size(), 1u);
}

TEST_F(PostingRunTest, RefusedFiles) {
    const std::string tiny = program.WriteFile("pf/E.PST", "ab");
    PostingRun run(ui, sites, options, {tiny, "E.PST", program.Home() + "pf", 2025});
    EXPECT_FALSE(run.Run());
    EXPECT_TRUE(program.Shown(tiny + ": " + GetLanguageText(38110)));

    options.changeId = true;
    options.lookup = program.Home() + "missing.lkp";
    EXPECT_FALSE(Post("5,0,0,1,1,1,1\r\n"));
    EXPECT_TRUE(program.Shown("Could not create lookup file: " + options.lookup));
    EXPECT_TRUE(sites.columns.empty());
}

TEST_F(PostingRunTest, BadCountsAndEmptyTables) {
    ASSERT_TRUE(Post("5,0,0,1,x1,-2,7\r\n"));
    const ReadingRecord& record = sites.columns.at(0).second;
    EXPECT_TRUE(Value(record, "R1").IsNull());
    EXPECT_TRUE(Value(record, "R2").IsNull());
    EXPECT_EQ(Value(record, "R3").Number(), 7);
    // Counts a probe can give post, up to the bound.
    sites.columns.clear();
    ASSERT_TRUE(Post("5,0,0,1,65535,1000000,0\r\n", "G.PST"));
    const ReadingRecord& large = sites.columns.at(0).second;
    EXPECT_EQ(Value(large, "R1").Number(), 65535);
    EXPECT_EQ(Value(large, "R2").Number(), 1000000);
    EXPECT_TRUE(Value(large, "R3").IsNull());
    sites.columns.clear();
    path = program.WriteFile("pf/F.PST", PostFileText("5,0\r\n", " 03,31001,CNT,8800,0,0"));
    PostingRun run(ui, sites, options, {path, "F.PST", program.Home() + "pf", 2025});
    EXPECT_TRUE(run.Run());
    ASSERT_EQ(sites.columns.size(), 1u);
    EXPECT_EQ(sites.columns[0].second.size(), 4u);
}

TEST_F(PostingRunTest, VeryLongLinesLeaveTheFileWhole) {
    std::string wide = "5,46080.4375,0,1,100,200,300";
    for (int i = 0; i < 30000; ++i) wide += ",9";
    const std::string data = wide + "\r\n7,0,0,1,1,1,1\r\n";
    const std::string before = PostFileText(data);
    ASSERT_TRUE(Post(data));
    // The wide line's fields past its own depths are ignored.
    EXPECT_EQ(PostedSites(), (std::vector<std::int32_t>{5, 7}));
    EXPECT_EQ(Value(sites.columns.at(0).second, "R3").Number(), 300);
    const std::string after = test::ReadFile(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(1), before.substr(1));
}

}  // namespace
}  // namespace terva

namespace terva {
namespace {

// Files the run refuses: one short box naming the file and line, nothing
// posted, the file not marked, and a status that does not say it finished.
TEST_F(PostingRunTest, RefusedFilesSayWhereAndWhyOnce) {
    std::string manyFields = "5,46080.4375,0,1,100,200,300";
    for (int i = 0; i < 200000; ++i) manyFields += ",9";
    const std::string longLine = "5,46080.4375,0,1,100,200,300," + std::string(std::size_t{2} << 20, '7');
    struct Case {
        const char* name;
        const char* header;
        std::string data;
        const char* said;
    };
    const Case cases[] = {
        {"fields", kHeader, "7,0,0,1,1,1,1\r\n" + manyFields + "\r\n", ", line 19: more than 32767 fields"},
        {"long line", kHeader, "7,0,0,1,1,1,1\r\n" + longLine + "\r\n", "line 19 is longer than"},
        {"negative count", " 03,31001,CNT,8800,-2,3", "7,0,0,1,1,1,1\r\n", ", line 1: the header gives -2 keydata"},
        {"counts beyond the lines", " 03,31001,CNT,8800,2,300", "7,0,0,1,1,1,1\r\n",
         ", line 1: the header gives 2 keydata items and 300 readings, 304 fields a line, but no data line has more "
         "than 7"},
        {"counts beyond 16 bits", " 03,31001,CNT,8800,40000,3", "7,0,0,1,1,1,1\r\n", "40000 keydata items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.Messages().shown.clear();
        sites.columns.clear();
        path = program.WriteFile("pf/BAD.PST", PostFileText(c.data, c.header));
        const std::string before = test::ReadFile(path);
        PostingRun run(ui, sites, options, {path, "BAD.PST", program.Home() + "pf", 2025});
        EXPECT_FALSE(run.Run());
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        const std::string& text = program.Messages().shown[0].text;
        EXPECT_NE(text.find(path), std::string::npos) << text.substr(0, 300);
        EXPECT_NE(text.find(c.said), std::string::npos) << text.substr(0, 300);
        EXPECT_LT(text.size(), 600u);
        EXPECT_TRUE(sites.columns.empty());
        EXPECT_EQ(test::ReadFile(path), before);
        EXPECT_NE(ui.status, GetLanguageText(133));
    }
}

// Files that are no post files, or hold values no reading can be: one box
// naming the file (and line) and what is wrong, nothing posted, and the
// file left byte for byte as it was (no posted mark).
TEST_F(PostingRunTest, FilesThatAreNoPostFilesAreRefusedAndNeverWritten) {
    std::mt19937 random(122);
    std::string noise(std::size_t{1} << 20, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xff);
    noise[0] = '\x7e';
    noise[1] = 'x';
    std::string utf16 = "\xFF\xFE";
    for (const char c : PostFileText("5,46080.4375,0,1,100,200,300\r\n")) utf16 += std::string{c, '\0'};
    const std::string good = "5,46080.4375,0,1,100,200,300\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;
    };
    const Case cases[] = {
        {"random bytes", noise, "this is no post file"},
        {"UTF-16", utf16, "is UTF-16 text"},
        {"a cut header", " 03,310\r\n" + good, "line 1: the header is cut, with 2 of its 6 fields"},
        {"a header of words", "these,are,just,some,words,here\r\n" + good, "the header's serial number 'are'"},
        {"no data lines", PostFileText(""), "no reading follows the header"},
        {"a reading too large", PostFileText("5,46080.4375,0,1,100,1e400,300\r\n"), "line 18: '1e400' in field 6"},
        {"not a number", PostFileText(good + "7,46080.4375,0,1,nan,200,300\r\n"), "line 19: 'nan' in field 5"},
        {"infinite", PostFileText("5,46080.4375,inf,1,100,200,300\r\n"), "line 18: 'inf' in field 3"},
        {"a date past the calendar", PostFileText("5,1e300,0,1,100,200,300\r\n"), "line 18: the date '1e300'"},
        {"a day past its month", PostFileText(good + "7,31/02/2026 09:00,0,1,100,200,300\r\n"),
         "line 19: the date '31/02/2026 09:00' in field 2 reads as no date"},
        {"a slip in a count", PostFileText(good + "7,46080.4375,0,1,12O0,200,300\r\n"),
         "line 19: '12O0' in field 5 is no number"},
        {"a keydata item with a comma", PostFileText("5~46080.4375~0~1,5~100~200~300\r\n"),
         "line 18: '1,5' in field 4 is no number"},
        {"a month past the year", PostFileText("5,2026-13-01,0,1,100,200,300\r\n"),
         "line 18: the date '2026-13-01' in field 2 reads as no date"},
        {"a count no probe gives", PostFileText(good + "7,46080.4375,0,1,100,1e308,300\r\n"),
         "line 19: the count '1e308' in field 6 is more than any probe gives"},
        {"a count just past the bound", PostFileText("5,46080.4375,0,1,1000001,200,300\r\n"),
         "line 18: the count '1000001' in field 5"},
        {"a NUL inside a line", PostFileText(good + "7,46080.4375,0,1,100,2" + '\0' + "00,300\r\n"),
         "line 19: field 6 holds a NUL byte"},
        {"control characters", PostFileText(std::string("\x01\xff\xfe\x00\x7f", 5) + "\x80\x90junk\r\n" + good),
         "line 18: field 1 holds the control character 0x01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.Messages().shown.clear();
        sites.columns.clear();
        ui.status.clear();
        path = program.WriteFile("pf/x.PST", c.bytes);
        PostingRun run(ui, sites, options, {path, "x.PST", program.Home() + "pf", 2025});
        EXPECT_FALSE(run.Run());
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        const std::string& text = program.Messages().shown[0].text;
        EXPECT_EQ(text.rfind(path, 0), 0u) << text.substr(0, 300);
        EXPECT_NE(text.find(c.said), std::string::npos) << text.substr(0, 300);
        EXPECT_LT(text.size(), 400u);
        EXPECT_TRUE(sites.columns.empty());
        EXPECT_TRUE(test::ReadFile(path) == c.bytes);
        EXPECT_EQ(ui.status, GetLanguageText(38114));
    }
}

// Every form of date a post file may hold still posts at its day: the
// refusal of a date that reads as none leaves numbers and written dates be.
TEST_F(PostingRunTest, EachFormOfDatePostsAtItsDay) {
    const double feb27 = DateSerial(2026, 2, 27) + TimeSerial(10, 30, 0);
    struct Case {
        const char* field;
        double date;
    };
    const Case cases[] = {
        {"46080.4375", feb27},        {" 46080.4375 ", feb27},     {"17", DateSerial(1980, 3, 18)},
        {"27 Feb 2026 10:30", feb27}, {"2026-02-27 10:30", feb27}, {"27 f\xC3\xA9vr. 2026 10:30", feb27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        sites.columns.clear();
        program.Messages().shown.clear();
        ASSERT_TRUE(Post(std::string("5,") + c.field + ",0,1,100,200,300\r\n"));
        ASSERT_EQ(sites.columns.size(), 1u);
        EXPECT_NEAR(Value(sites.columns[0].second, "DATE").Number(), c.date, 1e-6);
    }
}

// A run in which no reading went in leaves the file unmarked: every line
// was of a site the season does not have, and went to the reject file.
TEST_F(PostingRunTest, AFileIsMarkedOnlyWhenAReadingWasPosted) {
    ASSERT_TRUE(Post("9,46080.4375,0,1,100,200,300\r\n"));
    EXPECT_TRUE(sites.columns.empty());
    EXPECT_EQ(test::ReadFile(path), PostFileText("9,46080.4375,0,1,100,200,300\r\n"));
    ASSERT_TRUE(Post("5,46080.4375,0,1,100,200,300\r\n"));
    EXPECT_EQ(test::ReadFile(path).front(), 'P');
}

// A full disk: the first save that fails stops the run with one box that
// says so, the run answers false, the status says it stopped, and the file
// is not marked.
TEST_F(PostingRunTest, PostingOnAFullDiskStopsAtTheFirstFailedSave) {
    const std::string data = "5,46080.4375,0,1,100,200,300\r\n7,0,0,1,1,1,1\r\n8,0,0,1,1,1,1\r\n";
    struct Case {
        const char* name;
        int saveFailsFrom;
        int positionFailsFrom;
        std::size_t columns;
    };
    const Case cases[] = {
        {"the second site's save", 1, -1, 2},
        {"the first site's save", 0, -1, 1},
        {"the second site's opening", -1, 1, 1},
        {"the automatic groups", -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.Messages().shown.clear();
        sites = FakePostingSites();
        sites.saveFailsFrom = c.saveFailsFrom;
        sites.positionFailsFrom = c.positionFailsFrom;
        sites.groupsFail = std::string(c.name) == "the automatic groups";
        ui.status.clear();
        EXPECT_FALSE(Post(data));
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_NE(program.Messages().shown[0].text.find("could not be saved: the disk is full"), std::string::npos)
            << program.Messages().shown[0].text;
        EXPECT_EQ(sites.columns.size(), c.columns);
        EXPECT_EQ(ui.status, GetLanguageText(38114));
        EXPECT_EQ(test::ReadFile(path), PostFileText(data));
    }
}

TEST_F(PostingRunTest, AFileOverTheCapIsTooLargeNotMissing) {
    path = program.WriteFile("pf/HUGE.PST", PostFileText("5,46080.4375,0,1,100,200,300\r\n"));
    // Sparse: the size is read before a byte is.
    std::filesystem::resize_file(path, (std::uintmax_t{256} << 20) + 1);
    PostingRun run(ui, sites, options, {path, "HUGE.PST", program.Home() + "pf", 2025});
    EXPECT_FALSE(run.Run());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, path + ": too large to be a post file (more than 256 MB)");
    EXPECT_TRUE(sites.columns.empty());
}

// The finish box's count of readings held is in the words of the language
// file.
TEST_F(PostingRunTest, TheSummaryOfReadingsHeldReadsTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n133~0~Fini\r\n38320~0~Deja dans la saison :\r\n38321~0~mesure\r\n"
                      "38322~0~mesures\r\n");
    ReLoadLanguage({});
    sites.held = {5, 7};
    ASSERT_TRUE(Post("5,46080.4375,0,1,100,200,300\r\n7,46080.5,0,1,100,200,300\r\n"));
    EXPECT_TRUE(program.Shown("Fini\r\nDeja dans la saison : 2 mesures\r\n"));
}

// A reading the season already holds (the file posted again, or a copy of
// it that was never marked) is not stored again, nor its gains, update or
// audit line; it counts as posted for the mark, and the finish box says how
// many there were. Nor does it put its site in a group: only what the run
// stores does.
TEST_F(PostingRunTest, AReadingTheSeasonHoldsIsNotPostedAgain) {
    options.audit = true;
    ui.gains.postRain = true;
    ui.gains.rainDate = Variant::Date(DateSerial(2026, 2, 26));
    ui.gains.rainAmount = Variant(12.0);
    sites.held = {5};
    ASSERT_TRUE(Post("5,46080.4375,0,1,100,200,300\r\n7,46080.5,0,1,100,200,300\r\n"));
    EXPECT_EQ(PostedSites(), (std::vector<std::int32_t>{7}));
    EXPECT_EQ(sites.gains, (std::vector<std::pair<std::int32_t, int>>{{7, 0}}));
    EXPECT_EQ(sites.updates, 1);
    EXPECT_EQ(test::ReadFile(path).front(), 'P');
    const std::string audit = program.Home() + "pf/27FEB26.AUD";
    EXPECT_EQ(test::ReadFile(audit),
              "Year, Farm, Site, PostDate, PostTime, JulianPostDate\r\n2025,2,7,  27 Feb 2026,  12:00,  46080.5\r\n");
    EXPECT_TRUE(program.Shown(GetLanguageText(133) + "\r\nAudit data in: " + audit +
                              "\r\nAlready in the season, so not posted again: 1 reading\r\n"));
    EXPECT_EQ(sites.grouped, (std::vector<std::pair<std::int32_t, int>>{{7, 0}, {7, 2}, {7, 3}}));

    // Every reading held: nothing stored, and the file is all in.
    sites = FakePostingSites();
    sites.held = {5, 7};
    options.audit = false;
    program.Messages().shown.clear();
    ASSERT_TRUE(Post("5,46080.4375,0,1,100,200,300\r\n7,46080.5,0,1,100,200,300\r\n", "B.PST"));
    EXPECT_TRUE(sites.columns.empty());
    EXPECT_EQ(sites.updates, 0);
    EXPECT_TRUE(sites.grouped.empty());
    EXPECT_EQ(test::ReadFile(path).front(), 'P');
    EXPECT_TRUE(program.Shown(GetLanguageText(133) + "\r\nAlready in the season, so not posted again: 2 readings\r\n"));
}

// A file posted once is recognised when it is posted again, whatever its
// header begins with: marked, it reads as the same type, so the season's
// columns match and nothing is stored twice.
TEST_F(PostingRunTest, AMarkedFilePostedAgainStoresNothing) {
    const std::string data = "5,46080.4375,0,1,100,200,300\r\n7,46080.5,0,1,100,200,300\r\n";
    for (const char* header : {" 03,31001,CNT,8800,2,3", "03,31001,CNT,8800,2,3", "03 31001 CNT 8800 2 3"}) {
        SCOPED_TRACE(header);
        sites = FakePostingSites();
        sites.holdsWhatWasPosted = true;
        ui.checks.clear();
        ASSERT_TRUE(Post(data, "R.PST", header));
        ASSERT_EQ(sites.columns.size(), 2u);
        EXPECT_EQ(Value(sites.columns.at(0).second, "TYPE").Number(), 1);
        const std::string marked = test::ReadFile(path);
        EXPECT_EQ(marked.front(), 'P');
        program.Messages().shown.clear();
        ASSERT_TRUE(PostAgain("R.PST"));
        EXPECT_EQ(sites.columns.size(), 2u);
        ASSERT_EQ(ui.checks.size(), 2u);
        EXPECT_EQ(ui.checks.back().header.gauge, "03");
        EXPECT_EQ(ui.checks.back().warnings,
                  (std::vector<std::pair<int, std::string>>{{0, GetLanguageText(38108) + " !"}}));
        EXPECT_EQ(test::ReadFile(path), marked);
        EXPECT_TRUE(
            program.Shown(GetLanguageText(133) + "\r\nAlready in the season, so not posted again: 2 readings\r\n"));
    }
}

// No column is appended dated 0 or before: a first line dated -1 has no
// date of its own, and with the post date empty the run waits until one is
// given (or the user closes).
TEST_F(PostingRunTest, WithoutAPostDateTheRunWaitsForOne) {
    ui.postDate = 0;
    const double given = DateSerial(2026, 2, 27) + 0.375;
    ui.onPause = [&](int pause) {
        if (pause == 2) ui.postDate = given;
    };
    ASSERT_TRUE(Post("5,-1,0,1,100,200,300\r\n"));
    ASSERT_EQ(sites.columns.size(), 1u);
    EXPECT_DOUBLE_EQ(Value(sites.columns[0].second, "DATE").Number(), given);
    EXPECT_EQ(ui.pauses.size(), 2u);
    EXPECT_TRUE(program.Shown(GetLanguageText(38103) + " (Post date)"));

    sites.columns.clear();
    ui.postDate = -1;
    ui.pauses.clear();
    ui.onPause = nullptr;
    ui.answers = {ModePosting, ModeStart};
    EXPECT_FALSE(Post("5,0,0,1,100,200,300\r\n", "B.PST"));
    EXPECT_TRUE(sites.columns.empty());
    EXPECT_EQ(test::ReadFile(path).front(), ' ');
}

// A post file that is a link to a file elsewhere: one box, nothing posted,
// and the file it leads to keeps its first byte.
TEST_F(PostingRunTest, APostFileThatIsALinkIsNeitherPostedNorMarked) {
    const std::string outside =
        program.WriteFile("elsewhere/LOGGER.TXT", PostFileText("5,46080.4375,0,1,100,200,300\r\n"));
    std::filesystem::create_directories(program.Home() + "pf");
    const std::string link = program.Home() + "pf/LINK.PST";
    std::filesystem::create_symlink(outside, link);
    for (const bool sort : {false, true}) {
        SCOPED_TRACE(sort ? "sorted first" : "as it stands");
        options.sort = sort;
        program.Messages().shown.clear();
        PostingRun run(ui, sites, options, {link, "LINK.PST", program.Home() + "pf", 2025});
        EXPECT_FALSE(run.Run());
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_EQ(program.Messages().shown[0].text,
                  link +
                      ": a link stands at its name, and the program does not write through links, so nothing is "
                      "posted from it");
        EXPECT_TRUE(sites.columns.empty());
        EXPECT_EQ(test::ReadFile(outside), PostFileText("5,46080.4375,0,1,100,200,300\r\n"));
        EXPECT_FALSE(MarkPostFilePosted(link));
        EXPECT_EQ(test::ReadFile(outside).front(), ' ');
        EXPECT_EQ(ui.status, GetLanguageText(38114));
    }
}

}  // namespace
}  // namespace terva
