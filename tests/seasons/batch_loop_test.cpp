/*
 * Walks batches of sites drawn from several season files and checks which sites a choice,
 * condition and order select, how the position moves and what the user is shown. Condition, order,
 * label and progress bar are optional and set first; then the batch is created, moved through and
 * ended. The end puts the register back on the season and site it started from, which the choices
 * of the current season or site rely on. Other tests feed conditions, file names and cancels that
 * must stop a batch or leave a season out, and check that the data stays as it was.
 */
#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "base/kernel/message_box.h"
#include "runtime/controls/progress.h"
#include "seasons/batch_loop.h"
#include "seasons/register_fakes.h"
#include "seasons/seasons.h"
#include "seasons/seasons_fixture.h"
#include "support/fake_controls.h"

namespace terva {
namespace {

using test::SeasonsTest;

// Nine sites in two seasons: season 1 has A1 on farm 2 and A2, A3 on farm 5; season 2 has B1 on
// farm 2 and B4 to B8 on farm 8. A2 and B1 are the selected ones. The register starts on season 2,
// site 5, and the tests count on finding it there.
class BatchTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        SeasonFile("S1.MDB", {{1, "A1", 2}, {2, "A2", 5, "", 0, true}, {3, "A3", 5}});
        SeasonFile("S2.MDB",
                   {{1, "B1", 2, "", 0, true}, {4, "B4", 8}, {5, "B5", 8}, {6, "B6", 8}, {7, "B7", 8}, {8, "B8", 8}});
        AddSeason(1, "One", "S1.MDB");
        AddSeason(2, "Two", "S2.MDB");
        ASSERT_TRUE(Open(2));
        ASSERT_TRUE(Seasons().Sites().FindRID(5, false));
    }

    // Reads the file as raw bytes, to compare it before and after a batch. A file that cannot be
    // opened gives an empty text, so two missing files would compare equal.
    std::string Bytes(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The texts of the boxes shown, one a line.
    std::string Texts() {
        std::string texts;
        for (const auto& m : program.Messages().shown) texts += m.text + "\n";
        return texts;
    }

    // The names of the batch's items, in order.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& item : Seasons().Batch().items) names.push_back(item.name);
        return names;
    }
};

TEST_F(BatchTest, FarmRunsGiveCountsHeadersAndFooters) {
    CSeasons& s = Seasons();
    ASSERT_TRUE(s.BigLoopCreate(0, 0, 0, false));
    ASSERT_EQ(s.BigLoopCount(), 9);
    // The count is that of the unbroken run of one farm's sites around the item. A1 stands alone;
    // A2 and A3 make a run of 2, with the header on the first and the footer on the last; B1 is a
    // run of its own though it shares farm 2 with A1.
    const long counts[] = {1, 2, 2, 1};
    const bool headers[] = {true, true, false, true};
    const bool footers[] = {true, false, true, true};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.BigLoopPosition(), i + 1);
        EXPECT_EQ(s.BigLoopGrowerSiteCount(), counts[i]) << i;
        EXPECT_EQ(s.BigLoopDoGrowerHeader(), headers[i]) << i;
        EXPECT_EQ(s.BigLoopDoGrowerFooter(), footers[i]) << i;
        // The register stands on the item.
        EXPECT_EQ(s.RID(), s.BigLoopSeasonID());
        EXPECT_EQ(s.Sites().CurrentRID(), s.BigLoopSiteID());
        if (i == 3) {
            EXPECT_EQ(s.BigLoopName2(), "4/9:Two: B1 [1]");
        }
        ASSERT_TRUE(s.BigLoopMoveNext());
    }
    EXPECT_EQ(s.BigLoopGrowerSiteCount(), 5);
    ASSERT_TRUE(s.BigLoopMoveLast());
    // A move that fails at either end leaves the position where it was.
    EXPECT_FALSE(s.BigLoopMoveNext());
    EXPECT_EQ(s.BigLoopPosition(), 9);
    ASSERT_TRUE(s.BigLoopMoveFirst());
    EXPECT_FALSE(s.BigLoopMovePrevious());
    EXPECT_EQ(s.BigLoopPosition(), 1);
    s.BigLoopEnd();
}

TEST_F(BatchTest, TheItemsFollowTheChoiceOfSeasonsAndSites) {
    // For both choices 0 takes all, 1 the selected ones and 2 the current one. For sites, 4 takes
    // the farm whose number is id, and 3, used further down, a group. Farm 5 has sites in season 1
    // only, so {2, 4, 5} finds none in the current season 2.
    struct Case {
        std::int16_t seasons, sites;
        long id;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {1, 0, 0, {}},  // no season is selected
        {0, 1, 0, {"One: A2 [2]", "Two: B1 [1]"}},
        {2, 4, 5, {}},
        {0, 4, 5, {"One: A2 [2]", "One: A3 [3]"}},
        // The current site forces the current season and drops its name.
        {0, 2, 0, {"B5 [5]"}},
    };
    for (const auto& c : cases) {
        const bool made = Seasons().BigLoopCreate(c.seasons, c.sites, c.id, false);
        EXPECT_EQ(made, !c.names.empty()) << c.seasons << "/" << c.sites;
        EXPECT_EQ(Names(), c.names) << c.seasons << "/" << c.sites;
        // The end puts the register back on season 2, site 5; without it the last case, the
        // current site, would not start from B5.
        Seasons().BigLoopEnd();
    }
}

TEST_F(BatchTest, AfterACancelTheNextMoveAsksAndNoKeepsThePosition) {
    CSeasons& s = Seasons();
    ASSERT_TRUE(s.BigLoopCreate(0, 0, 0, false));
    ASSERT_TRUE(s.BigLoopMoveNext());
    // The cancel only sets a flag; the question comes with the next move. No leaves the flag set,
    // so the move after it asks again, and Yes clears it.
    s.BLUserCancel();
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(s.BigLoopMoveNext());
    EXPECT_EQ(s.BigLoopPosition(), 2);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    // The low three bits hold the set of buttons; the mask drops the flags for icon and default
    // button.
    EXPECT_EQ(program.Messages().shown[0].buttons & 7, vbYesNo);
    EXPECT_EQ(program.Messages().shown[0].text, "Please confirm: Continue ?");

    program.Messages().answers = {vbYes};
    EXPECT_TRUE(s.BigLoopMoveNext());
    EXPECT_EQ(s.BigLoopPosition(), 3);
    // The flag was cleared: no more questions.
    EXPECT_TRUE(s.BigLoopMoveNext());
    EXPECT_EQ(program.Messages().shown.size(), 2u);
    s.BigLoopEnd();
}

TEST_F(BatchTest, TheEndPutsTheRegisterBackWhereTheBatchStarted) {
    CSeasons& s = Seasons();
    test::FakeLabel label;
    test::FakeProgressBar bar;
    s.BigLoopProgressBar(&bar);
    s.BigLoopStatusLabel(&label);
    s.BigLoopWhere("SITES.SITE > 1");
    ASSERT_TRUE(s.BigLoopCreate(0, 0, 0, false));
    EXPECT_TRUE(s.BLProcessing());
    EXPECT_EQ(bar.max, 7);
    while (s.BigLoopMoveNext()) {
    }
    EXPECT_EQ(s.BigLoopPosition(), 7);
    // The first text is that of position 1, so the label is drawn when the batch is created and
    // not only by a move.
    EXPECT_EQ(label.texts[0], "1/7:One: A2 [2]");
    s.BigLoopEnd();
    EXPECT_EQ(s.RID(), 2);
    EXPECT_EQ(s.Sites().CurrentRID(), 5);
    EXPECT_EQ(s.BigLoopPosition(), 0);
    EXPECT_FALSE(s.BLProcessing());
    EXPECT_EQ(bar.value, 0);
    // The end says what was done, in words that fit any batch.
    EXPECT_EQ(label.text, "Finished: 7 sites");
    // The condition held for that batch only.
    ASSERT_TRUE(s.BigLoopCreate(0, 0, 0, false));
    EXPECT_EQ(s.BigLoopCount(), 9);
    s.BigLoopEnd();
}

// Only a walk that reached its last site says it finished; one stopped by
// the user, asked to stop or broken off by its caller says how far it went,
// and a batch moved over freely (a preview's) ends as before.
TEST_F(BatchTest, TheEndSaysHowFarAStoppedWalkWent) {
    CSeasons& s = Seasons();
    const struct {
        const char* walk;
        int whichSites;
        std::function<void()> go;
        const char* told;
    } cases[] = {
        {"to the end", 0,
         [&] {
             while (s.BigLoopMoveNext()) {
             }
         },
         "Finished: 9 sites"},
        {"stopped with No", 0,
         [&] {
             // ASSERT_TRUE in a lambda leaves the lambda only, so the loop below still ends the
             // batch and checks the label. One move makes position 2, and the refused one does not
             // count.
             ASSERT_TRUE(s.BigLoopMoveNext());
             s.BLUserCancel();
             program.Messages().answers = {vbNo};
             EXPECT_FALSE(s.BigLoopMoveNext());
         },
         "Stopped after 2 of 9 sites"},
        {"broken off by its caller", 0,
         [&] {
             for (int i = 0; i < 3; ++i) s.BigLoopMoveNext();
         },
         "Stopped after 4 of 9 sites"},
        {"a stop asked at the first site", 0, [&] { s.BLUserCancel(); }, "Stopped after 1 of 9 sites"},
        {"moved over freely", 0, [&] { s.BigLoopFindRID(6); }, "Finished: 9 sites"},
        {"one site", 2, [&] { EXPECT_FALSE(s.BigLoopMoveNext()); }, "Finished: 1 site"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.walk);
        test::FakeLabel label;
        s.BigLoopStatusLabel(&label);
        ASSERT_TRUE(s.BigLoopCreate(0, static_cast<std::int16_t>(c.whichSites), 0, false));
        c.go();
        s.BigLoopEnd();
        EXPECT_EQ(label.text, c.told);
    }
    // The label of the last pass went with its scope, so the register must not keep its address.
    s.BigLoopStatusLabel(nullptr);
}

// A window that showed a batch's progress and went leaves the next batch
// without one, not with the address of what is gone.
TEST_F(BatchTest, AProgressGoneWithItsWindowIsNotDrawnOn) {
    CSeasons& s = Seasons();
    {
        auto shown = std::make_unique<CProgress>();
        s.BigLoopProgress(shown.get());
        EXPECT_EQ(s.LiveProgress(), shown.get());
        // A copy is a separate progress at another address. Once handed over it takes the place of
        // the first, and it too ends at the closing brace, so neither address may stay behind for
        // the batch that follows.
        CProgress copy = *shown;
        s.BigLoopProgress(&copy);
        EXPECT_EQ(s.LiveProgress(), &copy);
    }
    EXPECT_EQ(s.LiveProgress(), nullptr);
    ASSERT_TRUE(s.BigLoopCreate(0, 0, 0, false));
    while (s.BigLoopMoveNext()) {
    }
    s.BigLoopEnd();
}

TEST_F(BatchTest, APositionChosenFromTheNamesListShowsInTheLabelGivenWithIt) {
    // The preview hands its label over with its sites list only, without a
    // progress bar: a site picked from the list still shows its place.
    CSeasons& s = Seasons();
    test::FakeLabel label;
    test::FakeListControl names;
    ASSERT_TRUE(s.BigLoopCreate(0, 0, 0, false));
    s.BigLoopLoadNames(&label, &names);
    // BigLoopFindRID takes the place in the batch, counted from 1: 4 is B1, whose site number is
    // 1. The names list counts from 0, so it stands on 3.
    s.BigLoopFindRID(4);
    EXPECT_EQ(label.text, "4/9:Two: B1 [1]");
    EXPECT_EQ(names.ListIndex(), 3);
    EXPECT_EQ(s.Sites().CurrentRID(), s.BigLoopSiteID());
    s.BigLoopEnd();
}

TEST_F(BatchTest, ClosingTheBatchWindowMidRunCancelsWithoutAnError) {
    CSeasons& s = Seasons();
    test::FakeLabel label;
    test::FakeProgressBar bar;
    test::FakeListControl names;
    s.BigLoopProgressBar(&bar);
    s.BigLoopStatusLabel(&label);
    int pumps = 0;
    // The hook runs while the batch is at work and holds references to locals of this test, so it
    // is taken out again before they go.
    s.WindowHooks().eventPump = [&] {
        // The window is closed while the second item is worked on: it
        // cancels, and its controls go.
        if (++pumps == 1) {
            if (s.BLProcessing()) s.BLUserCancel();
            bar.gone = true;
            label.gone = true;
            names.failing = true;
        }
    };
    ASSERT_TRUE(s.BigLoopCreate(0, 0, 0, false));
    s.BigLoopLoadNames(&label, &names);
    ASSERT_TRUE(s.BigLoopMoveNext());
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(s.BigLoopMoveNext());
    program.Messages().answers = {vbYes};
    EXPECT_TRUE(s.BigLoopMoveNext());
    s.BigLoopEnd();
    // Two questions, one for each move after the cancel, and nothing more: an error box about the
    // vanished bar, label or list would make the count fail.
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_EQ(program.Messages().shown[1].buttons & 7, vbYesNo);
    EXPECT_EQ(s.RID(), 2);
    s.WindowHooks().eventPump = nullptr;
}

TEST_F(BatchTest, ReadingsAreLoadedAtEachMoveOnlyWhenAsked) {
    test::ReadingsLog log;
    Seasons().Sites().SetReadings(std::make_unique<test::LoggingReadings>(log));
    ASSERT_TRUE(Seasons().BigLoopCreate(2, 0, 0, false));
    while (Seasons().BigLoopMoveNext()) {
    }
    EXPECT_EQ(log.refreshes, 0);
    // Season 2 has six sites. With the last argument true there is one loading for the site the
    // batch starts on and one for each of the five moves, which makes 6.
    ASSERT_TRUE(Seasons().BigLoopCreate(2, 0, 0, true));
    while (Seasons().BigLoopMoveNext()) {
    }
    EXPECT_EQ(log.refreshes, 6);
    Seasons().BigLoopEnd();
}

TEST_F(BatchTest, AGroupBatchNamesEachItemFromItsOwnSeason) {
    const std::string groups = program.Home() + "VQLOCAL.MDB";
    Run(groups, "INSERT INTO GROUPNAMES (ID, GNAME) VALUES (7, 'Dry')");
    // Site 2 exists in season 1 only, site 9 nowhere.
    Run(groups,
        "INSERT INTO GROUPITEMS (GID, GSEASONID, GSITEID, OutputOrder) VALUES (7, 1, 2, 1), (7, 2, 4, 2), (7, 2, 9, 3),"
        " (7, 1, 1, 4), (8, 2, 5, 1)");
    Run(program.Home() + "S1.MDB", "UPDATE SITES SET NAME = NULL WHERE SITE = 1");
    ASSERT_TRUE(Seasons().BigLoopCreate(0, 3, 7, false));
    // OutputOrder decides, not season or number. Site 9 of season 2 has no record and drops out,
    // the row of group 8 is not asked for, and the site without a name is listed by its number.
    EXPECT_EQ(Names(), (std::vector<std::string>{"2 A2 (One)", "4 B4 (Two)", "S:1 (One)"}));
    // Farm 5 and the selection come from A2's record in season 1; the register started on season
    // 2, which has no site 2 to read them from.
    EXPECT_EQ(Seasons().Batch().items[0].farmID, 5);
    EXPECT_TRUE(Seasons().Batch().items[0].selected);
    // The site comes first, then the season: the group holds site 2 for season 1 but not for
    // season 2, and season 0 asks for any season.
    EXPECT_TRUE(Seasons().BigLoopInGroup(2, 1));
    EXPECT_FALSE(Seasons().BigLoopInGroup(2, 2));
    EXPECT_TRUE(Seasons().BigLoopInGroup(2, 0));
    EXPECT_TRUE(Seasons().BigLoopMessage().find("in group: ") != std::string::npos);
    Seasons().BigLoopEnd();
}

TEST_F(BatchTest, AGroupBatchReturningToASeasonReopensItsSitesOnlyWhenTheirDataChanged) {
    const std::string groups = program.Home() + "VQLOCAL.MDB";
    Run(groups, "INSERT INTO GROUPNAMES (ID, GNAME) VALUES (7, 'Dry')");
    Run(groups,
        "INSERT INTO GROUPITEMS (GID, GSEASONID, GSITEID, OutputOrder) VALUES (7, 1, 1, 1), (7, 2, 4, 2), (7, 1, 2, 3),"
        " (7, 2, 5, 4), (7, 1, 3, 5)");
    CSeasons& s = Seasons();
    ASSERT_TRUE(s.BigLoopCreate(0, 3, 7, false));
    // Season 1's recordset at the first item. Coming back with nothing changed must give this very
    // recordset, not a new one with the same rows.
    const RecordsetPtr first = s.Sites().Recordset();
    ASSERT_TRUE(s.BigLoopMoveNext());  // season 2
    ASSERT_TRUE(s.BigLoopMoveNext());  // back to season 1
    EXPECT_EQ(s.Sites().Recordset(), first);
    EXPECT_EQ(s.Sites().RName(), "A2");
    ASSERT_TRUE(s.BigLoopMoveNext());  // season 2
    // Season 1's sites change while the batch is away.
    Run(program.Home() + "S1.MDB", "UPDATE SITES SET NAME = 'A3 renamed' WHERE SITE = 3");
    ASSERT_TRUE(s.BigLoopMoveNext());
    // The write to the file makes the kept recordset stale; going on with it would still give the
    // name A3.
    EXPECT_NE(s.Sites().Recordset(), first);
    EXPECT_EQ(s.Sites().RName(), "A3 renamed");
    EXPECT_EQ(s.BigLoopSiteID(), 3);
    s.BigLoopEnd();
    // Outside a batch a return reopens as before.
    const RecordsetPtr startSeason = s.Sites().Recordset();
    // The same way there and back, from season 2 to 1 and to 2 again, but with no batch under way:
    // the recordset is made anew although nothing changed.
    ASSERT_TRUE(s.FindYS(1, 1, 0));
    ASSERT_TRUE(s.FindYS(2, 5, 0));
    EXPECT_NE(s.Sites().Recordset(), startSeason);
}

TEST_F(BatchTest, ASeasonWhoseDatafileIsMissingIsNamedAndLeftOut) {
    AddSeason(3, "Gone", "MISSING.MDB");
    Seasons().Sort();
    ASSERT_TRUE(Seasons().BigLoopCreate(0, 1, 0, false));
    EXPECT_EQ(Names(), (std::vector<std::string>{"One: A2 [2]", "Two: B1 [1]"}));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("Gone: " + program.Home() + "MISSING.MDB"), std::string::npos);
    Seasons().BigLoopEnd();
}

TEST_F(BatchTest, ConditionsAreSingleExpressionsThatOnlyRead) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // The check gets the text alone and no database, so [Delete me] passes whether or not such a
    // field exists. Words that change data are harmless inside quotes or brackets, and REPLACE
    // passes as a function call. Refused are a second statement, a comment, a query inside the
    // condition, an unclosed quote and a closing bracket without its opening one.
    const Case cases[] = {
        {"SITES.SITE > 3", true},
        {"NAME = 'a;b' OR NAME = 'it''s'", true},
        {"REPLACE(NAME, 'A', 'B') = 'B1'", true},
        {"[Delete me] = 1", true},
        {"FARM IN (SELECT ID FROM FARMS)", false},
        {"1=1; DROP TABLE SITES", false},
        {"1=1 -- rest", false},
        {"1=1 /* rest */", false},
        {"1=1) OR (1=1", false},
        {"NAME = 'open", false},
        {"SITE IN (SELECT SITE INTO X FROM SITES)", false},
        {"delete", false},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(IsReadOnlyCondition(c.text, reason), c.accepted) << c.text;
        EXPECT_EQ(reason.empty(), c.accepted) << c.text;
    }
}

TEST_F(BatchTest, ARefusedConditionBuildsNoBatchAndTouchesNothing) {
    Seasons().BigLoopWhere("SELECTED; DROP TABLE SITES");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("Condition refused"), std::string::npos);
    // The refused condition is not simply dropped: a batch without it would take all 9 sites, more
    // than was asked for. Creation fails until the condition is replaced or BigLoopEnd clears it,
    // as the batches below show.
    EXPECT_FALSE(Seasons().BigLoopCreate(0, 0, 0, false));
    EXPECT_EQ(Seasons().BigLoopCount(), 0);
    EXPECT_EQ(DCount(program.Home() + "S1.MDB", "SITE", "SITES"), 3);
    Seasons().BigLoopEnd();
    // An order that is no list of fields keeps the batch's own order.
    Seasons().BigLoopOrder("NAME; DROP TABLE SITES", "");
    ASSERT_TRUE(Seasons().BigLoopCreate(0, 4, 5, false));
    EXPECT_EQ(Names(), (std::vector<std::string>{"One: A2 [2]", "One: A3 [3]"}));
    // An order changes only the sequence, not which sites are taken, so a bad one does not stop
    // the batch as a bad condition does. This valid one turns farm 5's two sites round.
    Seasons().BigLoopOrder("SITES.NAME DESC", "");
    ASSERT_TRUE(Seasons().BigLoopCreate(0, 4, 5, false));
    EXPECT_EQ(Names(), (std::vector<std::string>{"One: A3 [3]", "One: A2 [2]"}));
    Seasons().BigLoopOrder("", "");
    Seasons().BigLoopEnd();
}

TEST_F(BatchTest, AHostileConditionIsRefusedOrStoppedWithOneMessageAndAnOrdinaryOneSelects) {
    const std::string many(1000, 'A');
    // A name with one A grows to 1000, then 1,000,000, then 1,000,000,000 characters over the
    // three replacements, all in a single expression without any query.
    const std::string growing =
        "length(replace(replace(replace(NAME, 'A', '" + many + "'), 'A', '" + many + "'), 'A', '" + many + "')) > 0";
    struct Case {
        std::string condition;
        std::vector<std::string> names;  // none: refused
    };
    // The refused ones ask for a query, a huge value or a missing field. Of the others, Like 'A*'
    // without the selected sites leaves A1 and A3. In the last, AND binds before OR: X1 and X4
    // bring in B1 and B4 whatever their farm, and the farm name is asked only of site 5.
    const Case cases[] = {
        {"FARM IN (SELECT ID FROM FARMS)", {}},
        {"SITE IN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c)", {}},
        {"length(randomblob(1000000000)) > 0", {}},
        {"SITE IN (SELECT a.SITE FROM SITES a, SITES b, SITES c, SITES d, SITES e, SITES f, SITES g, SITES h)", {}},
        {growing, {}},
        {"[COMENT3] <> 'x'", {}},
        // What reports and exports ask for goes on working.
        {"SITES.SITE > 3", {"Two: B4 [4]", "Two: B5 [5]", "Two: B6 [6]", "Two: B7 [7]", "Two: B8 [8]"}},
        {"NAME Like 'A*' AND NOT SELECTED", {"One: A1 [1]", "One: A3 [3]"}},
        {"REPLACE(NAME, 'B', 'X') IN ('X1', 'X4') OR FARMS.FarmName = 'Hill' AND SITES.SITE = 5",
         {"Two: B1 [1]", "Two: B4 [4]", "Two: B5 [5]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition.substr(0, 80));
        program.Messages().shown.clear();
        // The time of the processor: a loaded machine must not fail the case.
        const std::clock_t start = std::clock();
        Seasons().BigLoopWhere(c.condition);
        EXPECT_EQ(Seasons().BigLoopCreate(0, 0, 0, false), !c.names.empty());
        EXPECT_LT(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC, 2.0);
        EXPECT_EQ(Names(), c.names);
        if (c.names.empty()) {
            ASSERT_EQ(program.Messages().shown.size(), 1u);
            // A search with rfind from position 0 matches at the very start only, so the box must
            // begin with the refusal and the condition.
            EXPECT_EQ(program.Messages().shown[0].text.rfind("Condition refused: " + c.condition, 0), 0u)
                << program.Messages().shown[0].text;
            EXPECT_FALSE(Seasons().BLProcessing());
        } else {
            EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown[0].text;
        }
        Seasons().BigLoopEnd();
    }
    EXPECT_EQ(DCount(program.Home() + "S2.MDB", "SITE", "SITES"), 6);
}

TEST_F(BatchTest, AMisspeltNameIsToldOnceWithTheConditionAndSelectsNothing) {
    // With a third season the same query could fail three times over, yet only one box may appear.
    AddSeason(3, "Three", "S2.MDB");
    Seasons().BigLoopWhere("[COMENT3] <> 'x'");
    EXPECT_FALSE(Seasons().BigLoopCreate(0, 0, 0, false));
    EXPECT_EQ(Seasons().BigLoopCount(), 0);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const std::string& text = program.Messages().shown[0].text;
    EXPECT_NE(text.find("[COMENT3] <> 'x'"), std::string::npos) << text;
    EXPECT_NE(text.find("no such column: COMENT3"), std::string::npos) << text;
    Seasons().BigLoopEnd();

    // An order naming no field is told the same way.
    Seasons().BigLoopOrder("[NOSUCH] DESC", "");
    // [NOSUCH] DESC has the form of a list of fields, so the batch does not fall back to its own
    // order; that the field is missing is the engine's finding.
    EXPECT_FALSE(Seasons().BigLoopCreate(0, 0, 0, false));
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_NE(program.Messages().shown[1].text.find("no such column: NOSUCH"), std::string::npos);
    Seasons().BigLoopOrder("", "");
    Seasons().BigLoopEnd();
}

TEST_F(BatchTest, AQueryPastItsBudgetIsStoppedAndToldAndACancelStopsItQuietly) {
    // A season of many sites, so that its query takes many steps.
    Database db;
    ASSERT_TRUE(OpenDatabase(program.Home() + "S2.MDB", db));
    // x runs from 100 to 20000, both included, which adds 20000 - 100 + 1 = 19901 sites, clear of
    // the numbers 1 to 8 already in use.
    db->Exec(
        "WITH RECURSIVE n(x) AS (SELECT 100 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) "
        "INSERT INTO SITES (SITE, NAME, FARM) SELECT x, 'N' || x, 8 FROM n");
    // The budget is smaller than a query over these sites needs. Running out of it fails the whole
    // batch; it does not give a batch of the sites found so far.
    Seasons().BigLoopQueryBudget(20'000);
    Seasons().BigLoopWhere("NAME <> 'x'");
    EXPECT_FALSE(Seasons().BigLoopCreate(0, 0, 0, false));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("The query was stopped"), std::string::npos);
    Seasons().BigLoopEnd();

    // The batch window's Cancel reaches a running query through the message loop.
    Seasons().BigLoopQueryBudget(0);
    int pumps = 0;
    Seasons().WindowHooks().eventPump = [&] {
        ++pumps;
        // BLProcessing is already true while BigLoopCreate is still querying, which is what lets a
        // cancel through here.
        if (Seasons().BLProcessing()) Seasons().BLUserCancel();
    };
    Seasons().BigLoopWhere("NAME <> 'x' AND length(NAME || NAME || NAME) > 0 AND Nz(NAME, '') <> 'y'");
    EXPECT_FALSE(Seasons().BigLoopCreate(0, 0, 0, false));
    EXPECT_GT(pumps, 0);
    // Still the one box from the budget: a query stopped by the user's own cancel is not reported.
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    Seasons().WindowHooks().eventPump = nullptr;
    Seasons().BigLoopEnd();
    // Neither the cancel nor the condition outlives BigLoopEnd, so all the sites come in.
    ASSERT_TRUE(Seasons().BigLoopCreate(0, 0, 0, false));
    EXPECT_EQ(Seasons().BigLoopCount(), 9 + 19901);
    Seasons().BigLoopEnd();
}

// A register may name any file as a season's: a batch links and writes into
// a season file only, and asks before it uses one outside the data folder.
TEST_F(BatchTest, AStoredNameThatIsNoSeasonFileIsLeftAsItIs) {
    const std::string outside = ::testing::TempDir() + "terva-outside-" + std::to_string(::getpid()) + ".MDB";
    std::filesystem::remove(outside);
    {
        Database db;
        ASSERT_TRUE(CreateDatabaseFile(outside, db));
        db->Exec("CREATE TABLE T (A INTEGER)");
    }
    // Closed before its bytes are read below, so that they are the file's settled state.
    CloseDatabase(outside);
    const std::string groups = program.Home() + "VQLOCAL.MDB";
    const std::string groupsBefore = Bytes(groups), outsideBefore = Bytes(outside);
    AddSeason(3, "Groups", "VQLOCAL.MDB");
    AddSeason(4, "Outside", outside);
    // An outside season file is used only when the user says so.
    const std::string otherSeason = ::testing::TempDir() + "terva-season-" + std::to_string(::getpid()) + ".MDB";
    std::filesystem::copy_file(program.Home() + "S1.MDB", otherSeason,
                               std::filesystem::copy_options::overwrite_existing);
    AddSeason(5, "Elsewhere", otherSeason);
    // One answer for one question: VQLOCAL.MDB and the file with only table T are no season files
    // and are left out unasked, so only the copy of S1.MDB is asked about.
    program.Messages().answers = {vbNo};
    ASSERT_TRUE(Seasons().BigLoopCreate(0, 1, 0, false)) << Texts();
    EXPECT_EQ(Names(), (std::vector<std::string>{"One: A2 [2]", "Two: B1 [1]"}));
    Seasons().BigLoopEnd();
    // Compared as a bool, since EXPECT_EQ would print both whole files on a difference.
    EXPECT_TRUE(Bytes(groups) == groupsBefore);
    EXPECT_TRUE(Bytes(outside) == outsideBefore);
    // The question, then the seasons left out.
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_NE(program.Messages().shown[0].text.find("Season Elsewhere: its data file " + otherSeason),
              std::string::npos);
    EXPECT_EQ(program.Messages().shown[0].buttons & 7, vbYesNo);
    for (const char* name : {"Groups: ", "Outside: ", "Elsewhere: "}) {
        EXPECT_NE(program.Messages().shown[1].text.find(name), std::string::npos) << name;
    }
    // The answer holds for the run.
    ASSERT_TRUE(Seasons().BigLoopCreate(0, 1, 0, false));
    // One box more, the list of seasons left out; asking again about Elsewhere would make it four.
    EXPECT_EQ(program.Messages().shown.size(), 3u);
    Seasons().BigLoopEnd();
    std::filesystem::remove(outside);
    std::filesystem::remove(otherSeason);
}

// Yes to an outside season file: its sites are in the batch, and listing
// them writes nothing into it.
TEST_F(BatchTest, AnOutsideSeasonFileTheUserTakesIsUsedAndLeftUnwritten) {
    const std::string otherSeason = ::testing::TempDir() + "terva-yes-" + std::to_string(::getpid()) + ".MDB";
    std::filesystem::copy_file(program.Home() + "S1.MDB", otherSeason,
                               std::filesystem::copy_options::overwrite_existing);
    const std::string before = Bytes(otherSeason);
    AddSeason(5, "Elsewhere", otherSeason);
    program.Messages().answers = {vbYes};
    ASSERT_TRUE(Seasons().BigLoopCreate(0, 1, 0, false)) << Texts();
    EXPECT_EQ(Names(), (std::vector<std::string>{"One: A2 [2]", "Two: B1 [1]", "Elsewhere: A2 [2]"})) << Texts();
    Seasons().BigLoopEnd();
    // Closing first lets any write still pending reach the file, where the comparison would show
    // it.
    CloseAllDatabases();
    EXPECT_TRUE(Bytes(otherSeason) == before);
    // Only the question: no season is left out.
    ASSERT_EQ(program.Messages().shown.size(), 1u) << Texts();
    std::filesystem::remove(otherSeason);
}

TEST_F(BatchTest, MoveButtonsFollowThePosition) {
    CSeasons& s = Seasons();
    ASSERT_TRUE(s.BigLoopCreate(0, 4, 5, false));
    std::vector<bool> enabled(6);
    s.BigLoopButtonEnable(enabled);
    // The first three buttons lead back and the last three lead on, so at the first of two sites
    // only the latter work. At the second it is the other way round.
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, true, true, true}));
    ASSERT_TRUE(s.BigLoopMoveNext());
    s.BigLoopButtonEnable(enabled);
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, false, false, false}));
    ASSERT_TRUE(s.BigLoopCreate(0, 2, 0, false));
    s.BigLoopButtonEnable(enabled);
    EXPECT_EQ(enabled, std::vector<bool>(6, false));
    s.BigLoopEnd();
}

TEST_F(BatchTest, UpdateReadingsRecalculatesSavesAndRedrawsTheReadingsWindow) {
    test::ReadingsLog log;
    Seasons().Sites().SetReadings(std::make_unique<test::LoggingReadings>(log));
    std::vector<std::pair<long, long>> redrawn;
    Seasons().WindowHooks().redrawReadingsIfThisSeasonSite = [&](long season, long site) {
        redrawn.emplace_back(season, site);
    };
    EXPECT_TRUE(Seasons().UpdateReadings(true));
    EXPECT_EQ(log.wholeSeason, std::vector<bool>{true});
    EXPECT_EQ(log.saves, 1);
    EXPECT_EQ(redrawn, (std::vector<std::pair<long, long>>{{2, 5}}));

    log.failUpdate = true;
    // A failed recalculation ends there: nothing is saved and the window is not redrawn, so both
    // counts stay at 1.
    EXPECT_FALSE(Seasons().UpdateReadings(false));
    EXPECT_EQ(log.saves, 1);
    EXPECT_EQ(redrawn.size(), 1u);
}

// A run's description and count and its refusals are in the words of the
// language file, around the names, conditions and counts they show.
TEST_F(BatchTest, TheDescriptionCountAndRefusalsReadTheLanguageFile) {
    // An entry is a number, a 0 and a text, parted by ~. The value shown follows the text after a
    // space, so entry 4034 with a count of 2 reads "Total des sites : 2".
    program.WriteFile("ENG.LNG",
                      "header~\r\n4014~0~Ordre refuse :\r\n4015~0~(pas une liste de champs)\r\n"
                      "4016~0~Condition refusee :\r\n4025~0~Sites :\r\n4027~0~Saisons :\r\n4028~0~Toutes\r\n"
                      "4032~0~de la ferme :\r\n4034~0~Total des sites :\r\n");
    const test::SaysCase cases[] = {
        {"a condition refused", [&] { Seasons().BigLoopWhere("delete"); }, "Condition refusee : delete\r\n("},
        {"an order refused", [&] { Seasons().BigLoopOrder("NAME; DROP TABLE SITES", ""); },
         "Ordre refuse : NAME; DROP TABLE SITES\r\n(pas une liste de champs)"},
    };
    for (const test::SaysCase& c : cases) {
        SCOPED_TRACE(c.what);
        program.Messages().shown.clear();
        c.act();
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_EQ(program.Messages().shown[0].text.rfind(c.said, 0), 0u) << program.Messages().shown[0].text;
    }
    // The condition refused above would keep the next batch from being made.
    Seasons().BigLoopWhere("");
    Seasons().BigLoopOrder("", "");
    ASSERT_TRUE(Seasons().BigLoopCreate(0, 4, 5, false));
    EXPECT_EQ(Seasons().BigLoopMessage(), "Saisons : Toutes\r\nSites : de la ferme : \r\nTotal des sites : 2");
    EXPECT_EQ(Seasons().BigLoopSiteCount(0, 1, 0), "Sites : 2");
    Seasons().BigLoopEnd();
}

TEST_F(BatchTest, TheMessageAndTheFromClauses) {
    ASSERT_TRUE(Seasons().BigLoopCreate(0, 4, 5, false));
    EXPECT_EQ(Seasons().BigLoopMessage(), "Seasons: All\r\nSites: on farm: \r\nTotal sites: 2");
    EXPECT_EQ(CSeasons::FromClause(0), "");
    EXPECT_EQ(CSeasons::FromClause(5), "");
    // The left joins keep a site whose farm or crop has no record; inner joins would drop it from
    // the batch.
    EXPECT_EQ(CSeasons::FromClause(1),
              "(SITES LEFT JOIN FARMS ON SITES.FARM = FARMS.ID) LEFT JOIN CROPS ON SITES.CropNum = CROPS.CropID");
    // Choice 1 counts the selected sites of all seasons, A2 and B1. It is not the count of the
    // farm 5 batch, which is 2 as well.
    EXPECT_EQ(Seasons().BigLoopSiteCount(0, 1, 0), "Sites: 2");
    EXPECT_FALSE(Seasons().BLProcessing());
    Seasons().BigLoopEnd();
}

}  // namespace
}  // namespace terva
