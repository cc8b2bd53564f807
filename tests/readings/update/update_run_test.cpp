// The update over chosen seasons and sites: the question, what is done for
// each site, the recalculation reaching every site, and a failing site.
#include "readings/update/update_run.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/kernel/message_box.h"
#include "readings/update_settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

using Lines = std::vector<std::string>;

// A list of sites that logs what the run asks of it; the update engine's
// habit of clearing the re-calculate flags after a site is copied.
class FakeRunSeasons : public IUpdateRunSeasons {
public:
    void BigLoopProgress(CProgress*) override {}
    std::string SeasonFileProblem() override { return fileProblem; }
    bool BigLoopCreate(int, int, long id) override {
        log.push_back("create " + std::to_string(id));
        site = 1;
        return sites > 0;
    }
    std::string BigLoopMessage() override { return "Season: Current\r\nSites: All\r\nTotal sites: 3"; }
    bool RefreshReadings() override { return site != unreadable; }
    bool Update(bool wholeSeason) override {
        if (site == throwing) throw std::runtime_error("site broke");
        const auto& s = UpdateSettings();
        log.push_back("update " + std::to_string(site) + (wholeSeason ? " all" : "") +
                      (s.ReCalculateEffective(0) ? " rain" : "") + (s.ReCalculateEffective(1) ? " irrigation" : ""));
        UpdateSettings().SetReCalculateEffective(0, 0);
        UpdateSettings().SetReCalculateEffective(1, 0);
        return site != failing;
    }
    bool ExportSchedule(bool detail, bool allocation) override {
        log.push_back("export " + std::to_string(site) + (detail ? " detail" : "") + (allocation ? " volume" : ""));
        return true;
    }
    int SaveAnswer(int held) override {
        if (held != 0 || site < changedFrom) return held;
        log.push_back("ask " + std::to_string(site));
        if (answers.empty()) return vbYes;
        const int next = answers.front();
        answers.erase(answers.begin());
        return next;
    }
    bool SaveReadings(int given) override {
        const std::string at = std::to_string(site);
        log.push_back(given == vbCancel              ? "drop " + at
                      : given == vbNo                ? "unsaved " + at
                      : given == 0 || given == vbYes ? "save " + at
                                                     : "given " + std::to_string(given));
        return true;
    }
    bool BigLoopMoveNext() override { return ++site <= sites; }
    void BigLoopEnd() override { log.push_back("end"); }
    void BLUserCancel() override { log.push_back("cancel"); }

    int sites = 3;
    int site = 0;
    int unreadable = 0;
    int failing = 0;
    int throwing = 0;
    // Sites from this one on have changes to save; the user's answers.
    int changedFrom = 99;
    std::vector<int> answers;
    std::string fileProblem;
    Lines log;
};

class UpdateRunTest : public test::ProgramTest {
protected:
    FakeRunSeasons seasons;
    UpdateRun run{seasons};
};

TEST_F(UpdateRunTest, TheQuestionNamesTheKindsTheReadingsAndTheSelection) {
    UpdateRunChoice choice;
    choice.reCalculate = {true, true};
    choice.wholeSeason = true;
    program.Messages().answers = {vbNo};
    const UpdateRunResult result = run.Run(choice, nullptr);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "Update and re-calculate all effective rainfalls,irrigations\r\nReadings: All\r\n"
              "Season: Current\r\nSites: All\r\nTotal sites: 3 ?");
    // No: nothing updated or saved, and the register is back where it was.
    EXPECT_FALSE(result.started);
    EXPECT_EQ(seasons.log, (Lines{"create 0", "end"}));
}

TEST_F(UpdateRunTest, QuestionTexts) {
    const struct {
        bool rain, irrigation, whole;
        const char* expected;
    } cases[] = {
        {false, false, true, ""},
        {false, true, false, "Update and re-calculate all effective irrigations\r\nSel"},
        {true, false, false, "Update and re-calculate all effective rainfalls\r\nSel"},
    };
    for (const auto& c : cases) {
        UpdateRunChoice choice;
        choice.reCalculate = {c.rain, c.irrigation};
        choice.wholeSeason = c.whole;
        EXPECT_EQ(UpdateQuestion(choice, "Sel"), c.expected);
    }
}

TEST_F(UpdateRunTest, YesRecalculatesEverySiteNotOnlyTheFirst) {
    UpdateRunChoice choice;
    choice.reCalculate = {true, false};
    program.Messages().answers = {vbYes};
    const UpdateRunResult result = run.Run(choice, nullptr);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.updated, 3);
    EXPECT_EQ(seasons.log, (Lines{"create 0", "update 1 rain", "save 1", "update 2 rain", "save 2", "update 3 rain",
                                  "save 3", "end"}));
}

TEST_F(UpdateRunTest, NothingTickedRunsWithoutAQuestionOrFlags) {
    UpdateRunChoice choice;
    choice.whichSite = 3;
    choice.id = 7;
    const UpdateRunResult result = run.Run(choice, nullptr);
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_EQ(result.updated, 3);
    EXPECT_EQ(seasons.log.front(), "create 7");
    EXPECT_EQ(seasons.log[1], "update 1");
}

TEST_F(UpdateRunTest, ASeasonRunExportsOnlyWhereTheUpdateSucceeded) {
    seasons.failing = 2;
    seasons.unreadable = 3;
    UpdateRunChoice choice;
    choice.season = true;
    choice.exportDetail = true;
    choice.saveAllocation = true;
    run.Run(choice, nullptr);
    // A failed update is still saved; an unreadable site is skipped.
    EXPECT_EQ(seasons.log,
              (Lines{"create 0", "update 1", "export 1 detail volume", "save 1", "update 2", "save 2", "end"}));
}

TEST_F(UpdateRunTest, AnErrorAtASiteEndsTheRunBackWhereItStarted) {
    seasons.throwing = 2;
    const UpdateRunResult result = run.Run(UpdateRunChoice{}, nullptr);
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(seasons.log, (Lines{"create 0", "update 1", "save 1", "end"}));
    EXPECT_TRUE(program.Shown("FUpdate:Commmand"));
}

// A season file that cannot be read is said once, before the list is made:
// no site is touched and the run is not done.
TEST_F(UpdateRunTest, AnUnreadableSeasonFileIsToldOnceAndNothingRuns) {
    seasons.fileProblem = "/data/2025DATA.MDB is not a database file";
    const UpdateRunResult result = run.Run(UpdateRunChoice{}, nullptr);
    EXPECT_FALSE(result.started);
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(seasons.log.empty());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "/data/2025DATA.MDB is not a database file, so no site is updated.");
}

TEST_F(UpdateRunTest, AnEmptySelectionAsksNothing) {
    seasons.sites = 0;
    UpdateRunChoice choice;
    choice.reCalculate = {true, true};
    const UpdateRunResult result = run.Run(choice, nullptr);
    EXPECT_FALSE(result.started);
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_EQ(seasons.log, (Lines{"create 0"}));
}

}  // namespace
}  // namespace terva

namespace terva {
namespace {

// A question at each site with changes, until "Yes to all" or "No to all"
// answers for the sites after it; Cancel stops at its site before the
// schedule is written.
TEST_F(UpdateRunTest, TheRunAsksAtEachChangedSiteUntilAnAnswerForAll) {
    const struct {
        const char* name;
        std::vector<int> answers;
        Lines log;
        bool cancelled;
    } cases[] = {
        {"Yes, No, Yes",
         {vbYes, vbNo, vbYes},
         {"create 0", "update 1", "export 1", "save 1", "update 2", "ask 2", "export 2", "save 2", "update 3", "ask 3",
          "export 3", "unsaved 3", "update 4", "ask 4", "export 4", "save 4", "end"},
         false},
        {"Yes to all",
         {vbYesToAll},
         {"create 0", "update 1", "export 1", "save 1", "update 2", "ask 2", "export 2", "save 2", "update 3",
          "export 3", "save 3", "update 4", "export 4", "save 4", "end"},
         false},
        {"Yes, No to all",
         {vbYes, vbNoToAll},
         {"create 0", "update 1", "export 1", "save 1", "update 2", "ask 2", "export 2", "save 2", "update 3", "ask 3",
          "export 3", "unsaved 3", "update 4", "export 4", "unsaved 4", "end"},
         false},
        // The batch is told of the stop, so its end says how far the run went.
        {"No, Cancel",
         {vbNo, vbCancel},
         {"create 0", "update 1", "export 1", "save 1", "update 2", "ask 2", "export 2", "unsaved 2", "update 3",
          "ask 3", "drop 3", "cancel", "end"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRunSeasons sites;
        sites.sites = 4;
        sites.changedFrom = 2;
        sites.answers = c.answers;
        UpdateRun run{sites};
        UpdateRunChoice choice;
        choice.season = true;
        const UpdateRunResult result = run.Run(choice, nullptr);
        EXPECT_EQ(sites.log, c.log);
        EXPECT_EQ(result.cancelled, c.cancelled);
        EXPECT_EQ(result.updated, c.cancelled ? 2 : 4);
    }
}

}  // namespace
}  // namespace terva
