/*
 * Checks the edits a user makes to a forecast store: adding, copying, deleting and moving
 * locations and scenarios, naming download files, and saving loaded events. The tests load a short
 * forecasts text, make the edit and compare the returned position, the table and, in places, the
 * dirty mark. Positions count from 1 and change with the edits, while IDs stay with their records.
 * Calls that take just a scenario position work on the current location, so SetUseLocation comes
 * before them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "forecast_fixture.h"

namespace terva::test {
namespace {

// Location IDs 3, 4 and 12 differ from positions 1 to 3, so mixing up the two shows. The gaps also
// show that a new ID is the largest plus one: 13 for a location, 6 for a scenario of Alpha.
const char* const kThree =
    "LOCATION,1,3,Alpha,1,2,GGGHGGGGGGGGGGG\r\n"
    "SCENARIO_1,1,1,0,1,a.csv\r\n"
    "SCENARIO_2,1,2,1,1,b.csv,1,1,2,0,1,3,1\r\n"  // associated with its own scenario 1
    "SCENARIO_3,1,5,0,3,c.csv,1,1,2,0,1,4,1\r\n"  // associated with another location
    "LOCATION,1,4,Beta\r\n"
    "SCENARIO_1,1,1,0,1,d.csv\r\n"
    "LOCATION,1,12,Gamma\r\n";

std::vector<std::int32_t> LocationIDs(const CForecast& f) {
    std::vector<std::int32_t> ids;
    for (int i = 1; i <= f.LocationCount(); ++i) ids.push_back(f.LocationTable()[i].ID);
    return ids;
}

TEST_F(ForecastTest, NewLocationGetsTheNextIDAndOneBlankScenario) {
    auto f = Load(kThree);
    // The first argument is the selected position, 0 for none, and the second asks for a copy.
    // With none selected the record goes to the end.
    EXPECT_EQ(f->LocationNew(0, 0), 4);
    const LocationRecord& l = f->LocationTable()[4];
    EXPECT_EQ(l.ID, 13);
    EXPECT_EQ(l.Name, "New location(ID=13)");
    EXPECT_EQ(l.Active, 0);
    ASSERT_EQ(l.ScenarioCount(), 1);
    EXPECT_EQ(l.Scenarios[1].ID, 0);
    EXPECT_EQ(l.Scenarios[1].Active, 0);
    EXPECT_TRUE(f->IsDirty());

    // With a location selected it goes right after it.
    EXPECT_EQ(f->LocationNew(2, 0), 3);
    EXPECT_EQ(LocationIDs(*f), (std::vector<std::int32_t>{3, 4, 14, 12, 13}));
}

// Scenario 2 of Alpha refers to its own location, so in the copy ID 3 becomes 13. Scenario 3
// refers to location 4 and keeps that. Scenario IDs are carried over unchanged.
TEST_F(ForecastTest, CopyingALocationKeepsItsOwnAssociationsInsideTheCopy) {
    auto f = Load(kThree);
    EXPECT_EQ(f->LocationNew(1, 1), 2);
    const LocationRecord& copy = f->LocationTable()[2];
    EXPECT_EQ(copy.Name, "Alpha(copy)");
    EXPECT_EQ(copy.ID, 13);
    EXPECT_EQ(copy.Options, "GGGHGGGGGGGGGGG");
    ASSERT_EQ(copy.ScenarioCount(), 3);
    EXPECT_EQ(copy.Scenarios[2].AssocLocationID, 13);
    EXPECT_EQ(copy.Scenarios[3].AssocLocationID, 4);
    EXPECT_EQ(copy.Scenarios[3].ID, 5);
    // The source is untouched.
    EXPECT_EQ(f->LocationTable()[1].Scenarios[2].AssocLocationID, 3);
    // Copying with nothing selected makes a new one at the end.
    EXPECT_EQ(f->LocationNew(0, 1), 5);
    EXPECT_EQ(f->LocationName(5), "New location(ID=14)");
}

TEST_F(ForecastTest, DeletingAnswersTheIndexToSelectNext) {
    // With nothing left the answer is -1. Deleting the last of five answers 4, the new last one;
    // deleting the second answers 2, where the next one has moved up.
    const struct { int count, remove, next; } cases[] = {{1, 1, -1}, {5, 5, 4}, {5, 2, 2}};
    for (const auto& c : cases) {
        std::string text;
        for (int i = 1; i <= c.count; ++i) text += "LOCATION,1," + std::to_string(i * 10) + ",L\r\n";
        auto f = Load(text);
        EXPECT_EQ(f->LocationDelete(c.remove), c.next);
        EXPECT_EQ(f->LocationCount(), c.count - 1);
        if (c.count == 5 && c.remove == 2) {
            EXPECT_EQ(LocationIDs(*f), (std::vector<std::int32_t>{10, 30, 40, 50}));
        }
    }
}

TEST_F(ForecastTest, MovingPastAnEndChangesNothing) {
    auto f = Load(kThree);
    // The answer is the position after the move, so a move that is not possible answers the old
    // one.
    EXPECT_EQ(f->LocationMove(1, -1), 1);
    EXPECT_EQ(f->LocationMove(3, 1), 3);
    EXPECT_FALSE(f->IsDirty());
    EXPECT_EQ(f->LocationMove(1, 1), 2);
    EXPECT_EQ(LocationIDs(*f), (std::vector<std::int32_t>{4, 3, 12}));
    EXPECT_EQ(f->LocationTable()[2].ScenarioCount(), 3);  // scenarios move with their location
    EXPECT_TRUE(f->IsDirty());

    // A fresh store, because the move above has already marked f dirty.
    auto g = Load(kThree);
    g->SetUseLocation(1);
    EXPECT_EQ(g->ScenarioMove(1, -1), 1);
    EXPECT_TRUE(g->IsDirty());  // marked even though nothing moved
    EXPECT_EQ(g->ScenarioMove(1, 1), 2);
    EXPECT_EQ(g->LocationTable()[1].Scenarios[2].ID, 1);
}

TEST_F(ForecastTest, NewScenarioIsFirstWithDefaultsOrACopyAfterTheSelectedOne) {
    auto f = Load(kThree);
    // A selected position of 0 means no source, so the scenario takes defaults and goes in front,
    // pushing a.csv to 2, b.csv to 3 and c.csv to 4.
    EXPECT_EQ(f->ScenarioNew(1, 0), 1);
    const ScenarioRecord& s = f->LocationTable()[1].Scenarios[1];
    EXPECT_EQ(s.ID, 6);
    EXPECT_EQ(s.Active, 1);
    EXPECT_EQ(s.Used, 1);
    EXPECT_EQ(s.ValueColumn, 2);
    EXPECT_EQ(s.Factor, 1.0);
    EXPECT_EQ(s.Options, "GGGHGHGGGGGG");

    EXPECT_EQ(f->ScenarioNew(1, 3), 4);  // a copy of b.csv's scenario, now third
    const auto& scenarios = f->LocationTable()[1].Scenarios;
    ASSERT_EQ(f->LocationTable()[1].ScenarioCount(), 5);
    EXPECT_EQ(scenarios[4].File, "b.csv");
    EXPECT_EQ(scenarios[4].ID, 7);
    EXPECT_EQ(scenarios[4].AssocLocationID, 3);
    EXPECT_EQ(scenarios[5].File, "c.csv");
}

TEST_F(ForecastTest, TypesAndUsesGetStableIDs) {
    CForecast f;
    EXPECT_EQ(f.ScenarioTypeAdd(2), 7);
    EXPECT_EQ(f.ScenarioTypeName(7), "new type");
    EXPECT_EQ(f.ScenarioTypeID(7), "6");
    // The answer is the position to select next: 2 while something still follows, then 2 again as
    // the new last one. IDs are text and are not positions.
    EXPECT_EQ(f.UsedDelete(2), 2);
    EXPECT_EQ(f.UsedName(2), "Average");
    EXPECT_EQ(f.UsedName(3), "High");
    EXPECT_EQ(f.UsedDelete(3), 2);  // the last one went
    EXPECT_EQ(f.UsedAdd(), 3);
    EXPECT_EQ(f.UsedID(3), "4");  // the largest is 3 now
    EXPECT_EQ(f.UsedName(3), "new Used");
}

// Scenarios 1, 2 and 4 have H at option position 7, which makes their names automatic; scenario 3
// has G there. The first three use method 8 and the fourth method 7, so a rename for method 8
// should reach just 1 and 2.
class ForecastFileNames : public ForecastTest {
protected:
    void SetUp() override {
        // The clock is fixed because the names carry the day's date.
        program.SetNow(DateSerial(2025, 2, 9) + 0.5);
        f = Load(
            "LOCATION,1,3,East Paddock\r\n"
            "SCENARIO_1,1,1,0,1,old.csv,1,1,2,0,1,0,0,1,8,,GGGGGGHGG\r\n"
            "SCENARIO_2,1,2,1,1,OLD_name.csv,1,1,2,0,1,0,0,1,8,,GGGGGGHGG\r\n"
            "SCENARIO_3,1,3,1,1,manual.csv,1,1,2,0,1,0,0,1,8,,GGGGGGGGG\r\n"
            "SCENARIO_4,1,4,1,1,other.csv,1,1,2,0,1,0,0,1,7,,GGGGGGHGG\r\n"
            "LOCATION,1,4,../up/North Block\r\n");
    }
    std::unique_ptr<CForecast> f;
};

TEST_F(ForecastFileNames, AutomaticNamesFollowTheGlobalOptions) {
    // AutomaticFilename wants the position in the method list, so the method's ID 8 is looked up
    // first.
    const int openMeteo = f->FindMethodIndex(8);
    EXPECT_EQ(f->AutomaticFilename(1, openMeteo), "East_Paddock_OpenMeteo_09_Feb_2025.csv");
    EXPECT_EQ(f->AutomaticFilename(0, 0), "Location_OpenWeather_09_Feb_2025.csv");
    // A name never leads out of the shared folder.
    EXPECT_EQ(f->AutomaticFilename(2, openMeteo), ".._up_North_Block_OpenMeteo_09_Feb_2025.csv");
    // Option 1 governs the method part and option 2 the date; with both at 0 the location's name
    // is left alone.
    f->SetGlobalOption(1, 0);
    f->SetGlobalOption(2, 0);
    EXPECT_EQ(f->AutomaticFilename(1, openMeteo), "East_Paddock.csv");
    EXPECT_EQ(f->AutomaticFilename(0, openMeteo), "Location.csv");
}

// A download under French names the day's file; a computer under English
// sharing the folder must look for that same file.
TEST_F(ForecastFileNames, ADatedNameIsTheSameUnderAnotherLanguage) {
    const LocaleProfile english = Locale();
    LocaleProfile french = english;
    if (!TakeTimeNamesOfLocale("fr_FR.UTF-8", french)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    SetLocale(french);
    // The last argument 1 stores the name, while the 0 below just asks for it. Both calls must
    // give the same path.
    const std::string downloaded = f->NewFilename(1, 1, 1);
    EXPECT_EQ(downloaded, SharedFullPath("East_Paddock_OpenMeteo_09_Feb_2025.csv"));
    SetLocale(english);
    EXPECT_EQ(f->NewFilename(1, 1, 0), downloaded);
}

TEST_F(ForecastFileNames, ANewNameGoesToEveryAutomaticScenarioOfTheMethod) {
    const std::string name = "East_Paddock_OpenMeteo_09_Feb_2025.csv";
    // The answer is a full path, but the scenarios store the bare file name.
    EXPECT_EQ(f->NewFilename(1, 1, 0), SharedFullPath(name));
    EXPECT_FALSE(f->IsDirty());
    EXPECT_EQ(f->LocationTable()[1].Scenarios[1].File, "old.csv");

    EXPECT_EQ(f->NewFilename(1, 1, 1), SharedFullPath(name));
    const auto& s = f->LocationTable()[1].Scenarios;
    EXPECT_EQ(s[1].File, name);
    EXPECT_EQ(s[2].File, name);
    EXPECT_EQ(s[3].File, "manual.csv");  // not automatic
    EXPECT_EQ(s[4].File, "other.csv");   // another method
    EXPECT_TRUE(f->IsDirty());
    // Scenario 3 is not automatic, so it answers its own file even when asked to store a new name.
    EXPECT_EQ(f->NewFilename(1, 3, 1), SharedFullPath("manual.csv"));
}

TEST_F(ForecastFileNames, ANameDifferingOnlyInCaseIsKept) {
    f->SetGlobalOption(2, 0);
    // Saving clears the mark left by the option change. SetFile does not set it, so a mark at the
    // end would come from NewFilename replacing a name that differs in case alone.
    f->SaveForecastFileIfDirty();
    f->SetUseLocation(1);
    ASSERT_TRUE(f->SetFile(1, "EAST_PADDOCK_OPENMETEO.CSV"));
    ASSERT_TRUE(f->SetFile(2, "east_paddock_openmeteo.csv"));
    f->NewFilename(1, 1, 1);
    EXPECT_EQ(f->File(1), "EAST_PADDOCK_OPENMETEO.CSV");
    EXPECT_FALSE(f->IsDirty());
}

TEST_F(ForecastFileNames, SettingTheSameFileKeepsTheLoadedEvents) {
    f->SetUseLocation(1);
    f->SetLoaded(1, 1);
    EXPECT_TRUE(f->SetFile(1, "old.csv"));
    EXPECT_EQ(f->Loaded(1), 1);
    EXPECT_TRUE(f->SetFile(1, "new.csv"));
    EXPECT_EQ(f->Loaded(1), 0);
    // A comma would split the field in the comma-separated scenario line, so the name is refused
    // and the old one stays.
    EXPECT_FALSE(f->SetFile(1, "a,b.csv"));
    EXPECT_EQ(f->File(1), "new.csv");
    EXPECT_EQ(f->File(9), "");
}

// Events are put into the record by hand, so saving is tested without first reading a data file.
// The line may hold more than one scenario; only the first gets events.
class ForecastSaveFile : public ForecastTest {
protected:
    // A loaded scenario of the current location with two events.
    std::unique_ptr<CForecast> Scenario(const std::string& line) {
        auto f = Load("LOCATION,1,3,A\r\n" + line + "\r\n");
        f->SetUseLocation(1);
        ScenarioRecord* s = f->Scenario(1);
        s->Loaded = 1;
        s->HeaderLines = {"Date,Rain"};
        s->Events = {{DateSerial(2025, 2, 9) + 0.25, 0.4, 0, 0}, {DateSerial(2025, 2, 10), 254, 0, 0}};
        return f;
    }
    std::string Written() { return ReadFile(SharedFullPath("r.csv")); }
};

// Saving reverses the load: with factor 2 the stored 0.4 is written as 0.2 and 254 as 127, and in
// inches 254 / 25.4 gives 10. In the last case the value is in column 4, so column 3 is written
// blank, and the second header line is empty because just one is held.
TEST_F(ForecastSaveFile, ValuesKeepTheirFractionsAndTheFactorIsUndone) {
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"SCENARIO_1,1,1,0,1,r.csv", "Date,Rain\r\n09 Feb 2025 06:00, 0.4\r\n10 Feb 2025 00:00, 254\r\n"},
        {"SCENARIO_1,1,1,0,1,r.csv,1,1,2,0,2", "Date,Rain\r\n09 Feb 2025 06:00, 0.2\r\n10 Feb 2025 00:00, 127\r\n"},
        // Inches.
        {"SCENARIO_1,1,1,0,1,r.csv,1,1,2,0,1,0,0,1,0,,GGH",
         "Date,Rain\r\n09 Feb 2025 06:00, 0.015748031496063\r\n10 Feb 2025 00:00, 10\r\n"},
        // The scenario's own layout: time and value in their columns, two header lines.
        {"SCENARIO_1,1,1,0,1,r.csv,2,1,4,2",
         "Date,Rain\r\n\r\n09 Feb 2025, 06:00, , 0.4\r\n10 Feb 2025, 00:00, , 254\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto f = Scenario(c.line);
        EXPECT_TRUE(f->SaveFile(1));
        EXPECT_EQ(Written(), c.expected);
    }
}

// Saved under French, the file keeps English months, which every language
// reads back.
TEST_F(ForecastSaveFile, DatesKeepEnglishMonthsUnderAnotherLanguage) {
    LocaleProfile french = Locale();
    if (!TakeTimeNamesOfLocale("fr_FR.UTF-8", french)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    SetLocale(french);
    // The first layout writes date and time in one column, the second writes the time in its own,
    // so both ways of forming the date are covered.
    for (const char* line : {"SCENARIO_1,1,1,0,1,r.csv", "SCENARIO_1,1,1,0,1,r.csv,2,1,4,2"}) {
        SCOPED_TRACE(line);
        auto f = Scenario(line);
        EXPECT_TRUE(f->SaveFile(1));
        EXPECT_NE(Written().find("09 Feb 2025"), std::string::npos) << Written();
        EXPECT_NE(Written().find("10 Feb 2025"), std::string::npos) << Written();
    }
}

TEST_F(ForecastSaveFile, AFileThatWouldLoseDataIsNotWritten) {
    const struct {
        const char* lines;
        bool loaded;
        const char* message;
    } cases[] = {
        {"SCENARIO_1,1,1,0,1,r.csv", false, "not loaded"},
        {"SCENARIO_1,1,1,0,1,r.csv\r\nSCENARIO_2,1,2,1,1,r.csv,1,1,3", true, "in other columns"},
        {"SCENARIO_1,1,1,0,1,r.dwu", true, "season water-use"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // The old content is put back for each case, so a write would show as a change from
        // "keep".
        program.WriteFile("Shared/r.csv", "keep");
        auto f = Scenario(c.lines);
        f->Scenario(1)->Loaded = c.loaded ? 1 : 0;
        // Cleared after loading, so that the one message counted comes from SaveFile.
        program.Messages().shown.clear();
        EXPECT_FALSE(f->SaveFile(1));
        EXPECT_EQ(Written(), "keep");
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_NE(program.Messages().shown[0].text.find(c.message), std::string::npos);
    }
    EXPECT_FALSE(ForecastTest::Load("")->SaveFile(1));  // no current scenario
}

}  // namespace
}  // namespace terva::test
