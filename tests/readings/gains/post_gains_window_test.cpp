// The Enter Irrigations window's logic over fake controls and a fake season
// register: its first settings, the typed and the file postings with their
// pauses, skips and rejects, and the rows editor.
#include "readings/gains/post_gains_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "base/kernel/message_box.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "readings/gains/post_gains_seasons.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/units/units.h"
#include "support/decimal_comma.h"
#include "support/fake_controls.h"
#include "support/fake_grid.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::FakeListControl;
using test::FakeTextControl;

// One gain as the register received it. The defaulted comparison is exact for the doubles too, so
// expected dates and amounts must be values the arithmetic reaches exactly, such as 45400.25 + 10.
struct Posted {
    long season, site;
    double date, amount;
    int kind, units;
    bool operator==(const Posted&) const = default;
};

// Season 44 with sites 1-4 and 8; site 2 is selected.
class FakeSeasons : public IPostGainsSeasons {
public:
    bool RefreshSites() override { return true; }
    long PostSeason() override { return 44; }
    void ChangePostYear(IListControl&, long&, IListControl&) override {}
    void LoadSeasonNames(IListControl& list, bool) override {
        list.Clear();
        list.SetItemData(list.AddItem("44 - Demo"), 44);
    }
    bool FindSeason(long id) override { return id == 44; }
    long CurrentSeason() override { return 44; }
    // The item data carries the site number, which differs from the position in the list: site 8
    // is the fifth entry.
    void LoadSiteNames(IListControl& list) override {
        list.Clear();
        for (long s : sites) list.SetItemData(list.AddItem("Site " + std::to_string(s)), static_cast<std::int32_t>(s));
    }
    void LoadFarmsGroupsCrops(IListControl&, IListControl&, IListControl&) override {}
    void LoadGridCombo(IGridValueLists&, int) override {}
    // The only group has path characters in its name on purpose: a file name is later made from
    // it.
    void LoadGroupNames(IListControl& list) override {
        list.Clear();
        list.SetItemData(list.AddItem("../North/Blocks"), 5);
    }
    // Finding a site also makes it the current one, as this goes through FindYS, here without its
    // message.
    bool FindSite(long id) override { return FindYS(44, id, false); }
    void SetSiteSelected(long id, bool on) override { selected[id] = on; }
    // The pairs are site first, then season. The items are filled in for any group, and only the
    // result tells whether the group exists.
    bool GroupSites(long group, long season, std::vector<std::pair<long, long>>& items) override {
        items = {{3, season}, {4, season}};
        return group == 5;
    }
    void BigLoopProgress(CProgress*) override {}
    // Picks the sites for a choice: 0 takes all of them, 1 the selected ones and 2 just the
    // current one. The lookup in selected adds a false entry for a site it does not hold yet, so
    // this method cannot be const.
    std::vector<long> Chosen(int which) {
        std::vector<long> chosen;
        for (long s : sites) {
            if (which == 0 || (which == 1 && selected[s]) || (which == 2 && s == current)) chosen.push_back(s);
        }
        return chosen;
    }
    // The batch is fixed here. Moving the current site during the loop does not change which sites
    // follow.
    bool BigLoopCreate(int which, long) override {
        batch = Chosen(which);
        return true;
    }
    // Uses the same choice as BigLoopCreate, so the list shows the sites that a run would visit.
    void LoadChoiceSites(int which, long, IListControl& list) override {
        list.Clear();
        for (long s : Chosen(which))
            list.SetItemData(list.AddItem("Site " + std::to_string(s)), static_cast<std::int32_t>(s));
    }
    // An empty batch returns false and leaves the current site alone.
    bool BigLoopMoveFirst() override {
        position = 0;
        if (batch.empty()) return false;
        current = batch[0];
        return true;
    }
    // At the end of the batch the current site stays on the last one visited.
    bool BigLoopMoveNext() override {
        if (++position >= batch.size()) return false;
        current = batch[position];
        return true;
    }
    // Counted so that a test can check that a run ended its loop just once, even when it was
    // closed halfway.
    void BigLoopEnd() override { ++ends; }
    // The current site moves only when season and site are both found; a failed search leaves it
    // where it was. PostGain relies on this, since it posts to the current site.
    bool FindYS(long season, long site, bool message) override {
        const bool found = season == 44 && std::find(sites.begin(), sites.end(), site) != sites.end();
        if (found) {
            current = site;
        } else if (message) {
            MyMsgBox("Cannot find Season= " + std::to_string(season) + " Site=" + std::to_string(site));
        }
        return found;
    }
    // Returns a guard that puts the current site back when it is destroyed. It keeps a reference
    // to current, so the caller must hold the guard for as long as the site may wander, and the
    // fake must outlive it.
    std::unique_ptr<SiteReturn> KeepCurrentSite() override {
        struct Back : SiteReturn {
            explicit Back(long& at) : at_(at), was_(at) {}
            ~Back() override { at_ = was_; }
            long& at_;
            long was_;
        };
        return std::make_unique<Back>(current);
    }
    long CurrentSite() override { return current; }
    std::string RName() override { return "Site " + std::to_string(current); }
    std::string RFullName() override { return "Farm - Site " + std::to_string(current); }
    std::string ReadingsFile() override { return "/s/2026DATA.MDB"; }
    // Two kinds of absence differ here: a site missing from offers gives 4.5, while a site entered
    // with nullopt offers no figure at all.
    std::optional<double> OfferedDwu(double) override {
        const auto it = offers.find(current);
        return it == offers.end() ? std::optional<double>(4.5) : it->second;
    }
    double GainStartDay(double today) override { return startDay > 0 ? startDay : today; }
    // A site in failAt returns before anything is recorded, so posted holds successes only. The
    // site recorded is the current one, which shows where the run really stood when it posted.
    bool PostGain(double date, double amount, double dwu, int kind, int units, bool, bool) override {
        if (failAt.count(current)) return false;
        posted.push_back({44, current, date, amount, kind, units});
        dwus.push_back(dwu);
        return true;
    }

    std::vector<long> sites{1, 2, 3, 4, 8};
    double startDay = 0;
    std::map<long, bool> selected{{2, true}};
    std::vector<long> batch;
    std::size_t position = 0;
    long current = 1;
    int ends = 0;
    std::set<long> failAt;
    std::vector<Posted> posted;
    // Kept beside posted, with one entry for each posting in the same order, so that tests of
    // sites and amounts need not name a DWU.
    std::vector<double> dwus;
    // What each site offers as its estimated DWU; 4.5 where not given.
    std::map<long, std::optional<double>> offers;
};

class PostGainsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        InitialiseUnits();
        // The boxes are numbered from 1, so boxes[0] is not bound to anything.
        for (int i = 1; i <= 9; ++i) c.txtEdit[static_cast<std::size_t>(i)] = &boxes[i];
        c.lblSite = &site;
        c.lblPostMode = &mode;
        c.txtDateFormat = &dateFormat;
        c.txtSkip = &skip;
        c.lstSites = &sitesList;
        c.cmbSites = &sitesCombo;
        c.cmbGroups = &groups;
        c.cmbFarms = &farms;
        c.cmbCrops = &crops;
        c.cmbPostYear = {&postYear[0], &postYear[1]};
        c.cmbYear = &year;
        c.cmbLoadGroup = &loadGroup;
        c.cmbLastFile = &lastFile;
        c.cmbDelimiter = &delimiter;
        c.cmbFile = {&files[0], &files[1], &files[2], &files[3]};
        c.cmbFolder = {&folders[0], &folders[1]};
        c.cmbColumn = {&columns[0], &columns[1], &columns[2], &columns[3]};
        c.grid = &grid;
        logic.Bind(c);
        logic.status = [this](const std::string& text) { statuses.push_back(text); };
        logic.hide = [this] { ++hidden; };
        // Stands in for the user while a run waits. In a pause it presses the next command of
        // script: 0 closes, 1 goes on and 2 skips. With the script used up it presses 1, as
        // otherwise a paused run would have nobody to wake it. The command is taken off the queue
        // before the click, so it is used once even if the click pumps again.
        logic.eventPump = [this] {
            ++pumps;
            if (!script.empty() && logic.PostingMode() == PostingPaused) {
                const int command = script.front();
                script.pop_front();
                logic.Cmd_Doit_Click(command);
            } else if (logic.PostingMode() == PostingPaused) {
                logic.Cmd_Doit_Click(1);  // go on
            }
        };
        logic.Load();
        logic.Activate();
        // Set after Load and Activate because opening the window sets the choices. Tests that want
        // pauses turn this on again.
        logic.Choices().pause = false;
    }
    // Box 4 and 5: the date and amount of a typed posting.
    void Entry(double date, double amount, const std::string& howMany, const std::string& interval) {
        logic.Box(4).SetValue(Variant(date));
        logic.Box(5).SetValue(Variant(amount));
        logic.Box(7).SetValue(Variant(howMany));
        logic.Box(8).SetValue(Variant(interval));
    }
    // Puts the name in the irrigation-file box as well as writing the file, so PostFile finds it.
    // The name has no folder; the window looks for it in the program's home.
    std::string WriteIrr(const std::string& name, const std::string& text) {
        files[1].SetText(name);
        return program.WriteFile(name, text);
    }
    // Posts the file in the irrigation-file box.
    void PostFile() {
        logic.Choices().type = 1;
        logic.Choices().gainType = 1;
        logic.Cmd_Doit_Click(1);
    }
    // Looks for the whole text among all statuses, since later ones may follow it.
    bool StatusSaid(const std::string& text) const {
        return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
    }

    // Declared ahead of logic, which is built from it; members are constructed in the order of
    // their declaration.
    FakeSeasons seasons;
    PostGainsLogic logic{seasons};
    PostGainsControls c;
    FakeTextControl boxes[10];
    FakeTextControl site, mode, dateFormat, skip;
    FakeListControl sitesList{ListKind::ListBox, 1};
    FakeListControl sitesCombo{ListKind::ComboBox, 2}, groups{ListKind::ComboBox, 2}, farms{ListKind::ComboBox, 2},
        crops{ListKind::ComboBox, 2};
    FakeListControl postYear[2] = {FakeListControl{ListKind::ComboBox, 2}, FakeListControl{ListKind::ComboBox, 2}};
    FakeListControl year{ListKind::ComboBox, 2}, loadGroup{ListKind::ComboBox, 2}, lastFile{ListKind::ComboBox, 0},
        delimiter{ListKind::ComboBox, 0};
    FakeListControl files[4] = {FakeListControl{ListKind::ComboBox, 0}, FakeListControl{ListKind::ComboBox, 0},
                                FakeListControl{ListKind::ComboBox, 0}, FakeListControl{ListKind::ComboBox, 0}};
    FakeListControl folders[2] = {FakeListControl{ListKind::ComboBox, 0}, FakeListControl{ListKind::ComboBox, 0}};
    FakeListControl columns[4] = {FakeListControl{ListKind::ComboBox, 2}, FakeListControl{ListKind::ComboBox, 2},
                                  FakeListControl{ListKind::ComboBox, 2}, FakeListControl{ListKind::ComboBox, 2}};
    test::FakeGridControl grid;
    std::vector<std::string> statuses;
    std::deque<int> script;
    int hidden = 0;
    int pumps = 0;
};

TEST_F(PostGainsTest, AFirstOpeningShowsTheDefaults) {
    const PostGainsChoices& k = logic.Choices();
    EXPECT_EQ(k.whichSite, 0);
    EXPECT_EQ(k.type, 0);
    EXPECT_EQ(k.gainType, 0);
    EXPECT_EQ(k.units, 0);
    EXPECT_EQ(k.fileFormat, 0);
    EXPECT_TRUE(k.confirmSave && k.estimate && k.logFailures);
    EXPECT_DOUBLE_EQ(logic.Box(2).ValueD(), 25);
    // Box 6 is a time of day as a fraction of a day: 8/24 is 08:00. Box 4 below is today's date
    // with this time added.
    EXPECT_DOUBLE_EQ(logic.Box(6).ValueD(), 8.0 / 24);
    EXPECT_EQ(boxes[7].text, "1");
    EXPECT_EQ(boxes[8].text, "1");
    EXPECT_EQ(dateFormat.text, "d mmm yyyy");
    EXPECT_EQ(skip.text, "0");
    EXPECT_EQ(delimiter.Text(), ",");
    EXPECT_EQ(files[0].Text(), "VOMA.LKP");
    EXPECT_EQ(files[1].Text(), "MONDAY.IRR");
    EXPECT_EQ(files[2].Text(), "REJECT.IRR");
    EXPECT_EQ(files[3].Text(), "MIR5.IRR");
    EXPECT_EQ(folders[0].Text(), "MIR5\\BILLING");
    // The column lists carry the column number as item data, so the numbers are compared and not
    // the positions in the lists.
    std::vector<std::int32_t> cols;
    for (const FakeListControl& col : columns) cols.push_back(col.ItemData(col.ListIndex()));
    EXPECT_EQ(cols, (std::vector<std::int32_t>{1, 2, 2, 3}));
    EXPECT_EQ(columns[0].ListCount(), 51);
    EXPECT_DOUBLE_EQ(logic.Box(4).ValueD(), Today() + 8.0 / 24);
    EXPECT_EQ(mode.text, "User entry");
    EXPECT_EQ(logic.RowsFileName(), "Untitled.IRR");
}

TEST_F(PostGainsTest, ChoicesAreStoredAndComeBack) {
    logic.Choices().pause = false;
    logic.Choices().accumulate = 2;
    logic.Choices().units = 3;
    logic.Box(9).SetValue(Variant(45391.25));
    logic.Controls_Save();
    // The "x" is the value given back when nothing is stored, so a missing setting fails the
    // check. A false choice is stored as "0".
    EXPECT_EQ(GetLocalSetting("PostGains", "Pause", Variant("x")).ToText(), "0");
    EXPECT_EQ(GetLocalSetting("PostGains", "MIR5Directory", Variant("x")).ToText(), "MIR5\\BILLING");
    // A second window on the same controls and season register stands for closing the window and
    // opening it again.
    PostGainsLogic again(seasons);
    again.Bind(c);
    again.Load();
    again.Activate();
    EXPECT_FALSE(again.Choices().pause);
    EXPECT_EQ(again.Choices().accumulate, 2);
    EXPECT_EQ(again.Choices().units, 3);
    EXPECT_DOUBLE_EQ(again.Box(9).ValueD(), 45391.25);
}

TEST_F(PostGainsTest, ATypedGainIsPostedAtEachSiteAsOftenAsAsked) {
    // gainType comes last with a default, so the rows that leave it out are irrigations. It
    // returns as the kind of the posted gain: 0 rain, 1 irrigation, 2 flood.
    struct Case {
        std::string howMany, interval;
        int whichSite;
        std::vector<Posted> want;
        std::string message;
        int gainType = 1;
    };
    const double d = 45400.25;
    // An interval of 0 is refused only when more than one gain is asked for, as they would all
    // fall on one moment; a single gain does not use it. With "2" and "10" the selected site gets
    // gains at d and d + 10 days. Choice 0 posts to all five sites.
    const std::vector<Case> cases = {
        {"2", "10", 1, {{44, 2, d, 20, 1, 0}, {44, 2, d + 10, 20, 1, 0}}, "Posting finished\r\n2 irrigations posted"},
        {"1",
         "0",
         0,
         {{44, 1, d, 20, 1, 0}, {44, 2, d, 20, 1, 0}, {44, 3, d, 20, 1, 0}, {44, 4, d, 20, 1, 0}, {44, 8, d, 20, 1, 0}},
         "Posting finished\r\n5 irrigations posted"},
        // The summary names what was posted: a rain is no irrigation.
        {"1", "0", 1, {{44, 2, d, 20, 0, 0}}, "Posting finished\r\n1 rain posted", 0},
        {"1", "0", 1, {{44, 2, d, 20, 2, 0}}, "Posting finished\r\n1 flood irrigation posted", 2},
        {"2", "0", 0, {}, "Interval = 0"},
        {"0", "1", 0, {}, "How many = 0 "},
    };
    for (const Case& cs : cases) {
        seasons.posted.clear();
        program.Messages().shown.clear();
        logic.Choices().whichSite = cs.whichSite;
        logic.Choices().gainType = cs.gainType;
        Entry(d, 20, cs.howMany, cs.interval);
        logic.Cmd_Doit_Click(1);
        EXPECT_EQ(seasons.posted, cs.want) << cs.howMany << "/" << cs.interval;
        ASSERT_FALSE(program.Messages().shown.empty());
        EXPECT_EQ(program.Messages().shown.back().text, cs.message);
        // A refused entry must leave the window idle too, or the next click would be taken as a
        // command to a run.
        EXPECT_EQ(logic.PostingMode(), PostingIdle);
    }
}

TEST_F(PostGainsTest, TheRefusalsOfAnEntryReadTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n33206~0~Combien =\r\n33207~0~Intervalle nul\r\n");
    // The opening read the shipped words.
    ReLoadLanguage({});
    const double d = 45400.25;
    const struct {
        std::string howMany, interval, said;
    } cases[] = {
        {"2", "0", "Intervalle nul"},
        {"0", "1", "Combien = 0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        seasons.posted.clear();
        program.Messages().shown.clear();
        Entry(d, 20, c.howMany, c.interval);
        logic.Cmd_Doit_Click(1);
        EXPECT_TRUE(seasons.posted.empty());
        ASSERT_FALSE(program.Messages().shown.empty());
        EXPECT_EQ(program.Messages().shown.back().text, c.said);
    }
}

// "Est DWU:" shows the current site's own figure from the opening, not the
// global DWU no formula has set; each site's gain takes its own, and a site
// that offers none keeps the figure before it.
TEST_F(PostGainsTest, EachGainTakesTheEstimatedDwuItsSiteOffers) {
    // Site 2 is set to offer nothing, which is not the same as leaving it out, as that would give
    // it 4.5.
    seasons.offers = {{1, 5.5}, {2, std::nullopt}, {3, 3.0}, {4, 3.0}, {8, 3.0}};
    seasons.current = 1;
    logic.Activate();
    EXPECT_DOUBLE_EQ(logic.Box(3).ValueD(), 5.5) << "opened on site 1";
    EXPECT_EQ(boxes[3].text, "5.5 mm/day");
    seasons.current = 2;
    // A figure typed beforehand shows that opening the window replaces what the box held, here
    // with 0.
    logic.Box(3).SetValue(Variant(6.25));
    logic.Activate();
    EXPECT_DOUBLE_EQ(logic.Box(3).ValueD(), 0) << "a site offering none shows the global DWU";

    logic.Choices().whichSite = 0;
    logic.Choices().gainType = 1;
    Entry(45400.25, 20, "1", "0");
    logic.Cmd_Doit_Click(1);
    ASSERT_EQ(seasons.posted.size(), 5u);
    // The order is that of the sites 1, 2, 3, 4, 8. Site 1 brings 5.5, site 2 offers none and
    // posts with 5.5 again, and the others bring 3.
    EXPECT_EQ(seasons.dwus, (std::vector<double>{5.5, 5.5, 3, 3, 3}));
}

TEST_F(PostGainsTest, ADateOrAmountOfNothingIsAskedAboutFirst) {
    logic.Choices().gainType = 1;
    Entry(45400, 0, "1", "1");
    // No to the question stops the entry before any site is visited.
    program.Messages().answers = {vbNo};
    logic.Cmd_Doit_Click(1);
    EXPECT_TRUE(seasons.posted.empty());
    EXPECT_NE(program.Messages().shown.at(0).text.find("' "), std::string::npos);
    // A flood needs no amount.
    program.Messages().shown.clear();
    // The amount is still 0, so only the change of type makes the difference. Choice 2 posts to
    // the current site alone, and the one box shown is the summary.
    logic.Choices().gainType = 2;
    logic.Choices().whichSite = 2;
    logic.Cmd_Doit_Click(1);
    EXPECT_EQ(seasons.posted.size(), 1u);
    EXPECT_EQ(program.Messages().shown.size(), 1u);
}

TEST_F(PostGainsTest, PauseSkipAndCloseSteerTheRun) {
    logic.Choices().pause = true;
    logic.Choices().gainType = 1;
    Entry(45400, 5, "1", "1");
    // Paused at site 1: skip it; at site 2 go on; at site 3 close.
    script = {2, 1, 0};
    logic.Cmd_Doit_Click(1);
    ASSERT_EQ(seasons.posted.size(), 1u);
    EXPECT_EQ(seasons.posted[0].site, 2);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(logic.PostingMode(), PostingIdle);
    EXPECT_EQ(seasons.ends, 1);
    EXPECT_EQ(site.text, "Farm - Site 3");
    // Idle, Close hides the window.
    logic.Cmd_Doit_Click(0);
    EXPECT_EQ(hidden, 1);
}

TEST_F(PostGainsTest, ClosingTheFrameDuringARunStopsTheRunAndKeepsTheWindow) {
    logic.Choices().gainType = 1;
    Entry(45400, 5, "1", "1");
    // Starts as true so that the check below fails if the pump does not reach site 2 during the
    // run.
    bool closed = true;
    // Replaces the pump of SetUp, so nothing would answer a pause here; the test depends on pauses
    // being off.
    logic.eventPump = [&] {
        if (logic.PostingMode() == PostingRun && seasons.current == 2) closed = logic.QueryUnload();
    };
    logic.Cmd_Doit_Click(1);
    EXPECT_FALSE(closed);
    // Closed while site 2 was shown: only site 1 was posted.
    ASSERT_EQ(seasons.posted.size(), 1u);
    EXPECT_EQ(seasons.posted[0].site, 1);
    // Once the run has ended, the same request is granted.
    EXPECT_TRUE(logic.QueryUnload());
}

TEST_F(PostGainsTest, AFailedPostingPausesAndSkipEndsThatSite) {
    logic.Choices().gainType = 1;
    // Pauses are switched off, so the pause comes from the failure itself. Two gains at each of
    // five sites would make 10; skipping site 2 drops both of its gains and leaves 8.
    seasons.failAt = {2};
    Entry(45400, 5, "2", "1");
    script = {2};
    logic.Cmd_Doit_Click(1);
    EXPECT_EQ(seasons.posted.size(), 8u);
    for (const Posted& p : seasons.posted) EXPECT_NE(p.site, 2);
}

TEST_F(PostGainsTest, FilePostingGroupsLinesOfOneSite) {
    struct Case {
        int accumulate;
        std::string text;
        std::vector<std::pair<long, double>> want;
    };
    // Mode 1 adds up neighbouring lines of one site: 1 + 2 + 4 = 7 for site 8. The line of site 3
    // ends that group, so the later 6 for site 8 is posted by itself. Mode 2 posts the mean, (10 +
    // 20) / 2 = 15, and mode 0 posts each line as it stands.
    const std::vector<Case> cases = {
        {1,
         "8,1/4/2024 06:00,1\r\n8,1/4/2024 07:00,2\r\n8,1/4/2024 08:00,4\r\n3,1/4/2024 09:00,5\r\n8,1/4/2024 10:00,6\r\n",
         {{8, 7}, {3, 5}, {8, 6}}},
        {2, "8,1/4/2024 06:00,10\r\n8,1/4/2024 07:00,20\r\n", {{8, 15}}},
        // A key in no row between two lines of one site parts them.
        {1, "8,1/4/2024 06:00,1\r\nzz,1/4/2024 06:30,9\r\n8,1/4/2024 07:00,2\r\n", {{8, 1}, {8, 2}}},
        {0, "8,1/4/2024 06:00,1\r\n8,1/4/2024 07:00,2\r\n", {{8, 1}, {8, 2}}},
    };
    for (const Case& cs : cases) {
        seasons.posted.clear();
        logic.Choices().accumulate = cs.accumulate;
        WriteIrr("DAY.IRR", cs.text);
        logic.Choices().fileFormat = LayoutSite;
        PostFile();
        std::vector<std::pair<long, double>> got;
        for (const Posted& p : seasons.posted) got.emplace_back(p.site, p.amount);
        EXPECT_EQ(got, cs.want) << cs.accumulate;
    }
    // The last line's date goes with the group.
    EXPECT_DOUBLE_EQ(seasons.posted.back().date, 45383 + 7.0 / 24);
}

// A gains file keeps its amounts with a point. Under a decimal comma they
// read as no amount ("Zero amount"), and a total of several lines went to
// the post and the reject file as "0,75", which the file's commas cut.
TEST_F(PostGainsTest, FileAmountsWithAPointPostTheSameUnderADecimalComma) {
    const LocaleProfile before = Locale();
    // Puts the locale back when the test ends, also when a failed check leaves it early.
    const test::LocaleRestored restore(before);
    const std::string text = "8,1/4/2024 06:00,0.25\r\n8,1/4/2024 07:00,0.5\r\n3,1/4/2024 09:00,1.5\r\n";
    const struct {
        int accumulate;
        std::vector<std::pair<long, double>> want;
    } cases[] = {{0, {{8, 0.25}, {8, 0.5}, {3, 1.5}}}, {1, {{8, 0.75}, {3, 1.5}}}, {2, {{8, 0.375}, {3, 1.5}}}};
    // The same file is posted under a decimal comma with a space for thousands, a decimal comma
    // with the helper's default separator, and the locale the test began with. The expected
    // amounts are the same in each: 0.25 + 0.5 = 0.75 as a sum and 0.375 as a mean.
    for (const LocaleProfile& profile : {test::DecimalComma(before, ' '), test::DecimalComma(before), before}) {
        SetLocale(profile);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.accumulate) + " with thousands '" + profile.thousands + "'");
            seasons.posted.clear();
            logic.Choices().accumulate = c.accumulate;
            WriteIrr("DAY.IRR", text);
            logic.Choices().fileFormat = LayoutSite;
            PostFile();
            std::vector<std::pair<long, double>> got;
            for (const Posted& p : seasons.posted) got.emplace_back(p.site, p.amount);
            EXPECT_EQ(got, c.want);
        }
        // Site 7 is in no season: its total goes to the reject file as the
        // file writes a figure.
        program.SetNow(45400.5);
        logic.Choices().accumulate = 1;
        WriteIrr("REJ.IRR", "7,1/4/2024 06:00,0.5\r\n7,1/4/2024 07:00,0.25\r\n");
        // OK answers the box saying that the site cannot be found, and Yes the question whether to
        // go on.
        program.Messages().answers = {vbOK, vbYes};
        PostFile();
        EXPECT_EQ(test::ReadFile(program.Home() + "REJECT_REJ.IRR"),
                  "Rejected data on: 18 Apr 2024 12:00\r\n 7 ,1 Apr 2024 07:00,0.75\r\n");
        // Removed so that each locale is judged by the reject file of its own posting.
        std::filesystem::remove(program.Home() + "REJECT_REJ.IRR");
        SetLocale(before);
    }
}

// A gains file (or its reject file) written on a computer of another
// language names its months in that one; posted here its gains keep their dates.
TEST_F(PostGainsTest, FileDatesWithAnotherLanguagesMonthsPostAtTheirDates) {
    WriteIrr("FR.IRR", "8,5 f\xC3\xA9vr. 2026 10:00,12\r\n");
    logic.Choices().fileFormat = LayoutSite;
    PostFile();
    ASSERT_EQ(seasons.posted.size(), 1u);
    EXPECT_DOUBLE_EQ(seasons.posted[0].date, DateSerial(2026, 2, 5) + 10.0 / 24);
}

TEST_F(PostGainsTest, OnlyNewGainsAfterTheLastPostedDate) {
    logic.Choices().postAfterDate = true;
    logic.Box(9).SetValue(Variant(45392.25));  // 10 Apr 2024 06:00
    // Out of order: the latest posted becomes the last posted date.
    WriteIrr("NEW.IRR", "1,10/4/2024 06:00,5\r\n2,10/4/2024 06:01,5\r\n3,12/4/2024 08:00,5\r\n4,11/4/2024 08:00,5\r\n");
    logic.Choices().fileFormat = LayoutSite;
    PostFile();
    ASSERT_EQ(seasons.posted.size(), 3u);
    EXPECT_EQ(seasons.posted[0].site, 2);
    EXPECT_DOUBLE_EQ(logic.Box(9).ValueD(), 45394 + 8.0 / 24);
    // A run that posts nothing leaves the date alone.
    seasons.posted.clear();
    // The same file again has no line later than 12 April 08:00, so the stored date alone keeps
    // its gains from being posted twice.
    PostFile();
    EXPECT_TRUE(seasons.posted.empty());
    EXPECT_DOUBLE_EQ(logic.Box(9).ValueD(), 45394 + 8.0 / 24);
}

// A date of a third of a day has no short exact text: the stored date must
// read back as the same instant, or a reopened window posts the line again.
TEST_F(PostGainsTest, AReopenedWindowPostsNoLineOfTheSameFileAgain) {
    logic.Choices().postAfterDate = true;
    // 08:00 is one third of a day. If the stored date came back even slightly earlier, the line of
    // site 4 would count as new.
    WriteIrr("NEW.IRR", "3,12/4/2024 06:00,5\r\n4,12/4/2024 08:00,5\r\n");
    logic.Choices().fileFormat = LayoutSite;
    PostFile();
    ASSERT_EQ(seasons.posted.size(), 2u);
    logic.Controls_Save();
    seasons.posted.clear();
    PostGainsLogic again(seasons);
    again.Bind(c);
    // The second window needs a pump of its own, or a pause in its run would get no answer.
    again.eventPump = logic.eventPump;
    again.Load();
    again.Activate();
    // Checked before the run: with the choice lost, the lines would be posted again for a reason
    // that has nothing to do with the date.
    ASSERT_TRUE(again.Choices().postAfterDate);
    again.Choices().pause = false;
    again.Choices().type = 1;
    again.Choices().gainType = 1;
    again.Cmd_Doit_Click(1);
    EXPECT_TRUE(seasons.posted.empty());
}

TEST_F(PostGainsTest, EachLineIsDividedByItsOwnRowsFactor) {
    // V1 and V2 both lead to site 8 with different factors, so each line must be divided before
    // the sum: 5 / 0.25 + 5 / 0.5 = 20 + 10. Dividing the total of 10 by either factor would give
    // 40 or 20. V3 has an empty factor.
    program.WriteFile("VOMA.LKP", "V1,8,0.25\r\nV2,8,0.5\r\nV3,3,\r\n");
    files[0].SetText(program.Home() + "VOMA.LKP");
    logic.Choices().changeID = true;
    logic.Choices().divide = true;
    SetValue(columns[1], Variant(2));
    SetValue(columns[2], Variant(2));
    logic.Choices().accumulate = 1;
    WriteIrr("DIV.IRR", "V1,1/4/2024 06:00,5\r\nV2,1/4/2024 07:00,5\r\nV3,1/4/2024 08:00,5\r\n");
    logic.Choices().fileFormat = LayoutSite;
    PostFile();
    ASSERT_EQ(seasons.posted.size(), 2u);
    EXPECT_DOUBLE_EQ(seasons.posted[0].amount, 20 + 10);
    // No factor: the amount stays and the status says so.
    EXPECT_DOUBLE_EQ(seasons.posted[1].amount, 5);
    EXPECT_TRUE(StatusSaid("Farm - Site 3 Factor = 0"));
}

TEST_F(PostGainsTest, ARecordThatCannotBePostedGoesToTheRejectFile) {
    program.SetNow(45400.5);
    // The three lines take three paths. Site 7 does not exist and goes to the reject file, site 3
    // has no amount and gets only a status, and site 2 is posted.
    WriteIrr("REJ.IRR", "7,1/4/2024 06:00,5\r\n3,1/4/2024 07:00,0\r\n2,1/4/2024 08:00,6\r\n");
    logic.Choices().fileFormat = LayoutSite;
    program.Messages().answers = {vbOK, vbYes};
    PostFile();
    EXPECT_TRUE(program.Shown("Cannot find Season= 44 Site=7"));
    EXPECT_TRUE(StatusSaid("Zero amount for site: 3"));
    ASSERT_EQ(seasons.posted.size(), 1u);
    EXPECT_EQ(seasons.posted[0].site, 2);
    EXPECT_EQ(test::ReadFile(program.Home() + "REJECT_REJ.IRR"),
              "Rejected data on: 18 Apr 2024 12:00\r\n 7 ,1 Apr 2024 06:00,5\r\n");
    // The box for the reject file now names the file just written, which is made from the posted
    // file's own name.
    EXPECT_EQ(files[2].Text(), "REJECT_REJ.IRR");
    // No to the go-on question ends the run at the next record.
    seasons.posted.clear();
    // With No the run stops at site 7, so the good line of site 2 further down is not posted.
    program.Messages().answers = {vbOK, vbNo};
    PostFile();
    EXPECT_TRUE(seasons.posted.empty());
    EXPECT_EQ(program.Messages().shown.back().text, "Posting finished\r\n0 irrigations posted");
}

// The posting's statuses are in the words of the language file, around the
// sites they name.
TEST_F(PostGainsTest, TheStatusesReadTheLanguageFile) {
    // Some literals are split after \xA9 because the e that follows is a hexadecimal digit and
    // would be taken into the escape.
    program.WriteFile("ENG.LNG",
                      "header~\r\n39119~0~Montant nul du site :\r\n39123~0~Poste dans :\r\n33141~0~Depuis un "
                      "fichier\r\n33142~0~Poste vers :\r\n33143~0~site(s) list\xC3\xA9(s)\r\n33149~0~irrigation "
                      "post\xC3\xA9"
                      "e\r\n33144~0~ligne(s) de\r\n33145~0~illisible(s), la premi\xC3\xA8re \xC3\xA0 la\r\n33146~0~"
                      "ligne\r\n");
    ReLoadLanguage({});
    program.SetNow(45400.5);
    WriteIrr("REJ.IRR", "3,1/4/2024 07:00,0\r\n2,1/4/2024 08:00,6\r\n");
    logic.Choices().fileFormat = LayoutSite;
    program.Messages().answers = {vbOK, vbYes};
    PostFile();
    EXPECT_TRUE(StatusSaid("Montant nul du site : 3"));
    ASSERT_EQ(seasons.posted.size(), 1u);
    // Only the beginning is compared, since the rest of the status names where the gain went.
    EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(),
                            [](const std::string& s) { return s.rfind("Poste dans : ", 0) == 0; }));
    EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(),
                            [](const std::string& s) { return s.rfind("Poste vers : ", 0) == 0; }));
    EXPECT_TRUE(
        program.Messages().shown.back().text.ends_with("\r\n1 irrigation post\xC3\xA9"
                                                       "e"));
    EXPECT_EQ(mode.text, "Depuis un fichier");
    // One site is selected in the fake register, hence the count of 1.
    logic.Opt_Which_Click(1);
    EXPECT_TRUE(StatusSaid("1 site(s) list\xC3\xA9(s)"));
    WriteIrr("BAD.IRR", "x,1/4/2024 07:00,1\r\n");
    program.Messages().shown.clear();
    ASSERT_TRUE(logic.LoadIrrigationFile());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const std::string box = program.Messages().shown[0].text;
    // The box is checked in two pieces, its start and the words further on, because the name of
    // the file stands between them.
    EXPECT_EQ(box.rfind("1 ligne(s) de ", 0), 0u) << box;
    EXPECT_NE(box.find(" illisible(s), la premi\xC3\xA8re \xC3\xA0 la ligne 1: "), std::string::npos) << box;
}

TEST_F(PostGainsTest, AnUnreadableLookupPostsNothing) {
    files[0].SetText(program.Home() + "none.lkp");
    // With the lookup on, the key "1" may not fall back to being site 1 when the lookup cannot be
    // read. The run still ends with its usual summary, counting 0.
    logic.Choices().changeID = true;
    WriteIrr("A.IRR", "1,1/4/2024 06:00,5\r\n");
    logic.Choices().fileFormat = LayoutSite;
    PostFile();
    EXPECT_TRUE(seasons.posted.empty());
    EXPECT_EQ(program.Messages().shown.back().text, "Posting finished\r\n0 irrigations posted");
}

TEST_F(PostGainsTest, CancelAtTheSaveQuestionStopsAFilePosting) {
    WriteIrr("A.IRR", "1,1/4/2024 06:00,5\r\n");
    logic.Choices().fileFormat = LayoutSite;
    // A new row counts as an unsaved change, which makes the posting ask about saving first.
    // Cancel must leave both the season and the edited rows untouched.
    logic.MakeNewRow();
    program.Messages().answers = {vbCancel};
    PostFile();
    EXPECT_TRUE(seasons.posted.empty());
    EXPECT_TRUE(logic.RowsChanged());
}

TEST_F(PostGainsTest, RowsAreSavedWithTheirHeaderAndReadBack) {
    // Two lines to skip means that the saved file needs two lines before its rows: the heading and
    // an empty one. The later load skips just those two, so the row is read back and not lost.
    skip.SetText("2");
    logic.Choices().fileFormat = LayoutSite;
    logic.MakeNewRow();
    // In this layout columns 1, 2 and 3 are the site, the date and the amount. Date and amount are
    // kept as the text typed and written unchanged; the season, which the file does not hold,
    // comes back as 44 on loading.
    logic.StoreUserData(0, 1, Variant(7L));
    logic.StoreUserData(0, 2, Variant("12/3/2024 06:30"));
    logic.StoreUserData(0, 3, Variant("18.5"));
    files[1].SetText("OUT.IRR");
    logic.Choices().confirmSave = false;
    ASSERT_TRUE(logic.CheckSaveIrrigationFile());
    EXPECT_EQ(test::ReadFile(program.Home() + "OUT.IRR"), "Site, DateTime, Amount\r\n\r\n 7 ,12/3/2024 06:30,18.5\r\n");
    EXPECT_FALSE(logic.RowsChanged());
    ASSERT_TRUE(logic.LoadIrrigationFile());
    ASSERT_EQ(logic.Rows().size(), 1u);
    EXPECT_EQ(logic.Rows()[0], (IrrigationRecord{44, 7, "12/3/2024 06:30", "18.5"}));
    // With the lookup on, rows keep their site numbers and none is lost.
    logic.Choices().changeID = true;
    // No lookup row leads to site 999, so a save that sent rows back through the lookup would have
    // nothing to write for it.
    logic.StoreUserData(0, 1, Variant(999L));
    ASSERT_TRUE(logic.SaveIrrigationFile());
    EXPECT_NE(test::ReadFile(program.Home() + "OUT.IRR").find(" 999 ,"), std::string::npos);
}

TEST_F(PostGainsTest, LoadingKeepsEveryLineAndTellsOnceOfBadOnes) {
    std::string text = "header\r\n";
    for (int i = 1; i <= 250; ++i) text += std::to_string(i % 7 + 1) + ",1/4/2024,1\r\n";
    // Both keys are unreadable, yet their lines become rows: 250 + 2 = 252. The message counts
    // from the top of the file with the heading included, so the first bad line is 1 + 250 + 1 =
    // 252.
    text += "x,1/4/2024,1\r\ny,1/4/2024,1";  // no line end at the end
    WriteIrr("BIG.IRR", text);
    logic.Choices().fileFormat = LayoutSite;
    skip.SetText("1");
    program.Messages().shown.clear();
    ASSERT_TRUE(logic.LoadIrrigationFile());
    EXPECT_EQ(logic.Rows().size(), 252u);
    EXPECT_EQ(logic.Rows()[249].site, 250 % 7 + 1);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("2 line(s)"), std::string::npos);
    EXPECT_NE(program.Messages().shown[0].text.find("line 252"), std::string::npos);
    // Fewer lines than to skip: no rows.
    skip.SetText("300");
    ASSERT_TRUE(logic.LoadIrrigationFile());
    EXPECT_TRUE(logic.Rows().empty());
    // A count typed with its thousands separator is that count, not 1.
    skip.SetText("1,000");
    ASSERT_TRUE(logic.LoadIrrigationFile());
    EXPECT_TRUE(logic.Rows().empty());
    // Windows-1252 text reads as its characters.
    WriteIrr("W.IRR", std::string("1,1/4/2024,5 \xB5m\r\n"));
    skip.SetText("0");
    ASSERT_TRUE(logic.LoadIrrigationFile());
    // The single byte B5 comes back as the two bytes of the same character in UTF-8. The amount
    // stays text, with its unit, until it is posted.
    EXPECT_EQ(logic.Rows().at(0).amount, "5 \xC2\xB5m");
}

TEST_F(PostGainsTest, RowsFromTheSitesListAndFromAGroup) {
    // Lists the selected sites, here site 2 alone. LoadFromListBox then makes one row for each
    // listed site, with a fixed date and amount to be typed over.
    logic.Opt_Which_Click(1);
    ASSERT_TRUE(logic.LoadFromListBox());
    ASSERT_EQ(logic.Rows().size(), 1u);
    EXPECT_EQ(logic.Rows()[0], (IrrigationRecord{44, 2, "1 Jan 2000", "99"}));
    EXPECT_EQ(logic.Choices().fileFormat, LayoutSite);
    // No group chosen: the message, no rows changed.
    logic.Choices().confirmSave = false;
    files[1].SetText("KEEP.IRR");
    loadGroup.SetListIndex(-1);
    logic.Cmd_SetValues_Click(3);
    EXPECT_TRUE(program.Shown(GetLanguageText(40021)));
    loadGroup.SetListIndex(0);
    logic.Cmd_SetValues_Click(3);
    ASSERT_EQ(logic.Rows().size(), 2u);
    EXPECT_EQ(logic.Rows()[1], (IrrigationRecord{44, 4, "", ""}));
    // The group's name cannot lead out of the irrigation folder.
    EXPECT_EQ(files[1].Text(), "NorthBlo.IRR");
    EXPECT_EQ(logic.Choices().fileFormat, LayoutSeasonSite);
    // Deleting the rows one by one leaves none.
    EXPECT_TRUE(logic.DeleteRow(0));
    EXPECT_TRUE(logic.DeleteRow(0));
    EXPECT_TRUE(logic.Rows().empty());
}

TEST_F(PostGainsTest, AnAmountTypedInABoxReadsInTheUnitsShown) {
    logic.Choices().gainType = 1;
    logic.ReadGainTypeAndUnits();
    // Marks the box as edited, as typing would, so that its text is read for the value and the
    // stored one is not simply kept.
    logic.Box(5).SetDirty(true);
    logic.Box(5).SetText("12");
    EXPECT_DOUBLE_EQ(logic.Box(5).ValueD(), 12);
    // Leaving the box without a change reads its own displayed text again; the value must come
    // back as 25 in spite of the formatting.
    logic.Box(2).SetDirty(true);
    logic.Box(2).LostFocus();
    EXPECT_DOUBLE_EQ(logic.Box(2).ValueD(), 25);
}

}  // namespace
}  // namespace terva
