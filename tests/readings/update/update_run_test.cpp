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
        if (site == updateSays) MyMsgBox(updateSaid, vbExclamation);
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
        if (site != saveFails) return true;
        // What the store's layers say of a write the disk refused.
        for (const std::string& text : saveSaid) MyMsgBox(text, vbExclamation);
        return false;
    }
    void DropChanges() override { log.push_back("forget " + std::to_string(site)); }
    std::string SiteName() override { return "Site " + std::to_string(site); }
    std::string ReadingsFile() override { return "/s/2025DATA.MDB"; }
    bool BigLoopMoveNext() override { return ++site <= sites; }
    void BigLoopEnd() override { log.push_back("end"); }
    void BLUserCancel() override { log.push_back("cancel"); }

    int sites = 3;
    int site = 0;
    int unreadable = 0;
    int failing = 0;
    int throwing = 0;
    // A save that fails with these boxes; an update that shows one.
    int saveFails = 0;
    std::vector<std::string> saveSaid;
    int updateSays = 0;
    std::string updateSaid;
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

namespace terva {
namespace {

// The first write that fails stops the run at its site, with one box that
// names the file and why, in place of the lower layers' boxes: no later
// site is updated, the site's changes are dropped and the run is not done.
TEST_F(UpdateRunTest, AFailedWriteStopsTheRunAtItsSiteWithOneBox) {
    const std::string full = "database or disk is full: /s/2025DATA.MDB: No space left on device";
    const struct {
        const char* name;
        std::vector<std::string> saveSaid;  // a save of site 2 that fails with these boxes
        std::string updateSaid;             // a box of site 2's update
        Lines log;
        std::string box;
    } cases[] = {
        {"the save on a full disk",
         {full + "\r\nCVCRData:SaveFixedRecord", full + "\r\nSaveReadings"},
         "",
         {"create 0", "update 1", "save 1", "update 2", "save 2", "forget 2", "cancel", "end"},
         "The readings of Site 2 could not be saved in /s/2025DATA.MDB: the disk is full. The update stopped at "
         "this site."},
        {"the site's summary on a full disk",
         {},
         "CSites(0):SaveData():field= CRNTAMT: " + full,
         {"create 0", "update 1", "save 1", "update 2", "forget 2", "cancel", "end"},
         "The readings of Site 2 could not be saved in /s/2025DATA.MDB: the disk is full. The update stopped at "
         "this site."},
        {"the save on a failing disk",
         {"disk I/O error: /s/2025DATA.MDB: Input/output error"},
         "",
         {"create 0", "update 1", "save 1", "update 2", "save 2", "forget 2", "cancel", "end"},
         "The readings of Site 2 could not be saved in /s/2025DATA.MDB: the disk failed (Input/output error). The "
         "update stopped at this site."},
        {"a save refused for another reason",
         {"Couldn't update; currently locked."},
         "",
         {"create 0", "update 1", "save 1", "update 2", "save 2", "forget 2", "cancel", "end"},
         "The readings of Site 2 could not be saved in /s/2025DATA.MDB: Couldn't update; currently locked. The "
         "update stopped at this site."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        program.Messages().shown.clear();
        FakeRunSeasons sites;
        if (!c.saveSaid.empty()) sites.saveFails = 2;
        sites.saveSaid = c.saveSaid;
        if (!c.updateSaid.empty()) sites.updateSays = 2;
        sites.updateSaid = c.updateSaid;
        UpdateRun run{sites};
        const UpdateRunResult result = run.Run(UpdateRunChoice{}, nullptr);
        EXPECT_EQ(sites.log, c.log);
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_EQ(program.Messages().shown[0].text, c.box);
        EXPECT_TRUE(result.started);
        EXPECT_FALSE(result.completed);
        EXPECT_EQ(result.sites, 2);
        EXPECT_EQ(result.updated, 1);
    }
}

// A box of a site's step that tells no failed write is shown as it was,
// once, and the run goes on.
TEST_F(UpdateRunTest, OtherBoxesOfASiteAreShownAndTheRunGoesOn) {
    seasons.updateSays = 2;
    seasons.updateSaid = "/s/VQLOCAL.MDB: no calibrations file, the readings stay uncalibrated";
    const UpdateRunResult result = run.Run(UpdateRunChoice{}, nullptr);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, seasons.updateSaid);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.updated, 3);
    EXPECT_EQ(seasons.log.back(), "end");
}

}  // namespace
}  // namespace terva
