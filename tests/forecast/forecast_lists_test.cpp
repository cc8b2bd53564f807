/*
 * Checks the texts the store builds for the screen and how it fills lists, combo boxes and the
 * scenario menu, using fake controls that record their items. The tests share one set of two
 * locations in which IDs and positions differ, so a mix-up of the two shows. Some calls depend on
 * the location the store is currently set to, which has to be chosen before the menu or the events
 * are filled.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/vb/vb_date.h"
#include "forecast_fixture.h"
#include "support/fake_controls.h"

namespace terva::test {
namespace {

// South holds its scenarios with ID 2 first and ID 1 second, so there a position cannot pass for
// an ID. North's third scenario has a type ID that no type carries and no use, and South's second
// has a use that does not exist.
const char* const kLists =
    "LOCATION,1,3,North,-33.5,151.25\r\n"
    "SCENARIO_1,1,1,0,3,rain.csv,1,1,2,0,1,0,0,1,8\r\n"
    "SCENARIO_2,1,2,0,1,sched.csv,1,1,2,0,1,0,0,1,2,ftp.local\r\n"
    "SCENARIO_3,1,3,9,0,odd.csv,1,1,2,0,1,0,0,1,105\r\n"
    "LOCATION,1,4,South\r\n"
    "SCENARIO_1,1,2,1,2,et.csv,1,1,2,0,1,0,0,1,1\r\n"
    "SCENARIO_2,1,1,0,7,x.csv,1,1,2,0,1,0,0,1,0\r\n";

std::vector<std::string> Texts(const FakeListControl& c) {
    std::vector<std::string> texts;
    for (const auto& i : c.items) texts.push_back(i.text);
    return texts;
}

// A use of 1 adds nothing to the type, other uses follow in brackets, and an unknown one falls
// back to the name in slot 0, "none". Position 0 gives an empty text, not an error.
TEST_F(ForecastTest, ScenarioNamesShowTheTypeAndUsesBeyondScheduling) {
    auto f = Load(kLists);
    EXPECT_EQ(f->ScenarioName(1, 1), "Rain (Average)");
    EXPECT_EQ(f->ScenarioName(1, 2), "Rain");
    EXPECT_EQ(f->ScenarioName(1, 3), "");  // no type of that ID, no use
    EXPECT_EQ(f->ScenarioName(2, 1), "ET (Low)");
    EXPECT_EQ(f->ScenarioName(2, 2), "Rain (none)");  // a use that is not there
    EXPECT_EQ(f->ScenarioName(0, 1), "");
    EXPECT_EQ(f->ScenarioFile(2, 1), "et.csv");
    EXPECT_EQ(f->ScenarioFile(1, 0), "");
}

TEST_F(ForecastTest, AReloadedLocationListKeepsTheSelectedLocationByID) {
    auto f = Load(kLists);
    FakeListControl list;
    f->LoadLocations(list, 0);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"North", "South"}));
    // South moves from index 1 to 0, so a selection kept by index would end on North.
    list.listIndex = 1;  // South
    f->LocationMove(2, -1);
    f->LoadLocations(list, 0);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"South", "North"}));
    EXPECT_EQ(list.listIndex, 0);

    FakeListControl combo(ListKind::ComboBox);
    f->LoadLocations(combo, 1);
    EXPECT_EQ(combo.items.front().text, "[None]");
    combo.listIndex = 0;
    f->LoadLocations(combo, 1);
    EXPECT_EQ(combo.listIndex, -1);  // "[None]" is not chosen again
}

TEST_F(ForecastTest, ScenarioListsSelectTheirFirstItem) {
    auto f = Load(kLists);
    FakeListControl list;
    list.Add("kept", 1);
    // Location 0 leaves the list untouched, so even the foreign item stays.
    f->LoadScenarios(list, 0, 0);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"kept"}));

    f->LoadScenarios(list, 2, 0);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"ET (Low)", "Rain (none)"}));
    // The item data is the scenario's ID; its position would be 1.
    EXPECT_EQ(list.items[0].data, 2);
    EXPECT_EQ(list.listIndex, 0);

    f->LoadScenarios(list, 2, 1);
    EXPECT_EQ(list.items[0].text, "[none]");
    EXPECT_EQ(list.listIndex, 0);
}

TEST_F(ForecastTest, AssociatedScenariosLeaveOutTheScenarioItself) {
    auto f = Load(kLists);
    FakeListControl combo(ListKind::ComboBox);
    f->LoadAssociatedScenarios(combo, 3, 3, 2);
    // North's scenario 2 is the one being edited and is left out. Scenario 3 has an empty name, so
    // only the location in brackets remains. Nothing is selected, since the ID to select is the
    // one left out.
    EXPECT_EQ(Texts(combo), (std::vector<std::string>{"[none]", "Rain (Average) [North]", " [North]"}));
    EXPECT_EQ(combo.listIndex, -1);

    f->LoadAssociatedScenarios(combo, 4, 3, 2);
    // A scenario with the same ID in another location is a different scenario, so it stays in the
    // list.
    EXPECT_EQ(Texts(combo), (std::vector<std::string>{"[none]", "ET (Low) [South]", "Rain (none) [South]"}));
    EXPECT_EQ(combo.listIndex, 1);  // same ID as the edited scenario

    f->LoadAssociatedScenarios(combo, 99, 3, 2);
    // An unknown location ID leaves the three items of the previous call in place.
    EXPECT_EQ(combo.items.size(), 3u);
}

TEST_F(ForecastTest, TheScenarioMenuShowsTheCurrentLocationsScenarios) {
    auto f = Load(kLists);
    FakeScenarioMenu menu(6);
    f->SetUseLocation(2);
    // Filling starts at item 2 with "[None]", scenarios follow, and spare items at the end are
    // hidden. The tag holds the scenario's ID.
    f->LoadMenuWithScenarioNames(menu, 2);
    EXPECT_EQ(menu.items[2].caption, "[None]");
    EXPECT_TRUE(menu.items[2].checked);
    EXPECT_EQ(menu.items[3].caption, "ET (Low)");
    EXPECT_EQ(menu.items[3].tag, "2");
    EXPECT_TRUE(menu.items[4].visible);
    EXPECT_FALSE(menu.items[5].visible);

    // Finding a scenario also makes it and its location current: the menu now lists North, with
    // its second scenario checked at 1 + 2 = 3.
    ASSERT_TRUE(f->FindScenario(3, 0, 1));
    FakeScenarioMenu small(3);
    f->LoadMenuWithScenarioNames(small, 1);
    ASSERT_EQ(small.items.size(), 5u);  // two items loaded
    EXPECT_FALSE(small.items[1].checked);
    EXPECT_TRUE(small.items[3].checked);
    EXPECT_EQ(small.items[4].caption, "");

    FakeScenarioMenu full(2);
    // Item 2 can still be loaded for the second scenario, but item 3 for the third throws; the
    // store must catch that and keep what it has filled so far.
    full.maxItems = 2;
    f->LoadMenuWithScenarioNames(full, 0);  // items that cannot be loaded are left out
    EXPECT_EQ(full.items[1].caption, "Rain (Average)");
    EXPECT_TRUE(program.Messages().shown.empty());
    // Not silently: the trace names the scenario left off and why.
    const auto& lines = program.Trace().lines;
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) {
                               return line.find("scenario 3 left off the menu: no more items") != std::string::npos;
                           }),
              lines.end());
}

TEST_F(ForecastTest, EventListsMarkTheEventsOfTheLastPeriod) {
    auto f = Load(kLists);
    f->SetUseLocation(1);
    // A quarter of a day is 06:00. The last value of an event decides whether its line is
    // selected.
    f->Scenario(1)->Events = {{DateSerial(2025, 2, 9) + 0.25, 1234.56, 0, 1}, {DateSerial(2025, 2, 10), 2, 0, 0}};
    FakeListControl list(ListKind::ListBox, 0, true);
    f->LoadEvents(list, 1);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].text, "09 Feb 2025 06:00\t1,234.6 mm");
    EXPECT_EQ(list.items[1].data, 2);
    EXPECT_TRUE(list.items[0].selected);
    EXPECT_FALSE(list.items[1].selected);

    // Location 1 has three scenarios; asking for a fourth empties the list, so no events of
    // another scenario stay on view.
    f->LoadEvents(list, 4);
    EXPECT_TRUE(list.items.empty());
}

TEST_F(ForecastTest, TheDownloadQueueListShowsFileEndsAndScenarios) {
    auto f = Load(kLists);
    f->Downloads().push_back({"/a/long/folder/name/for/North_OpenMeteo.csv", 1, 1});
    FakeListControl list;
    f->LoadUniqueFiles(list);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].text, "/North_OpenMeteo.csv\tNorth:Rain (Average)");
    EXPECT_EQ(list.items[0].data, 1);
    std::int16_t location = 0, scenario = 0;
    // Queue entries are addressed from 1, the same number the list keeps as item data.
    f->GetDownloadDetails(1, location, scenario);
    EXPECT_EQ(location, 1);
    EXPECT_EQ(scenario, 1);
}

// What stands in brackets depends on the method: coordinates for 8, the scenario's server for 2,
// the method's address for 1. IDs above 100 point to a transfer service, so 105 is service 5, the
// last of the names.
TEST_F(ForecastTest, DownloadSourceNamesWhereAFileComesFrom) {
    auto f = Load(kLists);
    FakeTransferServices services;
    services.names = {"a", "b", "c", "d", "Office FTP"};
    f->SetTransferServices(&services);
    EXPECT_EQ(f->DownloadSource(1, 1), "OpenMeteo (-33.5/151.25)");
    EXPECT_EQ(f->DownloadSource(1, 2), "IrriMax (ftp.local)");
    EXPECT_EQ(f->DownloadSource(1, 3), "Office FTP");
    EXPECT_EQ(f->DownloadSource(2, 1), "HTTP (https://www.example.com/downloadfolder)");
    EXPECT_EQ(f->DownloadSource(2, 2), "download=[none]");
    EXPECT_EQ(CForecast::InactiveMarker(0), "(~a)");
    EXPECT_EQ(CForecast::InactiveMarker(1), "");
}

// Clear resets the loaded mark so the data is read afresh, but this is no change to the
// configuration and must not lead to a save question.
TEST_F(ForecastTest, ClearMakesEveryScenarioReadAgain) {
    auto f = Load(kLists);
    f->SetUseLocation(2);
    f->SetLoaded(2, 1);
    f->Clear();
    EXPECT_EQ(f->Loaded(2), 0);
    EXPECT_FALSE(f->IsDirty());
}

}  // namespace
}  // namespace terva::test
