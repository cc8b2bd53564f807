/*
 * Loads set-up text into a store and checks its settings, lookups, accessors, list filling and
 * saving. The tables are counted from 1, so a position of 0 means nothing found or nothing
 * selected. Many scenario accessors work on the current location, which is why tests call
 * SetUseLocation() before them. Setters differ in whether they mark the store as changed, and that
 * mark matters when Terminate() saves at the end.
 */
#include <gtest/gtest.h>

#include <functional>

#include "base/vb/rgb_colours.h"
#include "forecast_fixture.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "support/fake_controls.h"

namespace terva::test {
namespace {

// A scenario line holds active, ID, type, use and file. The three location lines carry two IDs: 4
// belongs to the inactive South at position 2 and to the active South again at position 3, which
// the search and duplicate tests rely on.
const char* const kTwoLocations =
    "LOCATION,1,3,North,-33.5,151.25\r\n"
    "SCENARIO_1,1,1,0,3,rain.csv\r\n"
    "SCENARIO_2,1,2,0,1,\r\n"
    "SCENARIO_3,0,3,1,1,et.csv\r\n"
    "LOCATION,0,4,South\r\n"
    "SCENARIO_1,1,1,0,1,south.csv\r\n"
    "LOCATION,1,4,South again\r\n"
    "SCENARIO_1,1,1,1,1,south-et.csv\r\n";

TEST_F(ForecastTest, SettingsAreReadAndWrittenBackWithShowTraceAlwaysOff) {
    // Stored as on, yet it has to be read as off and written back as "False" by Terminate().
    SaveLocalSetting("Forecast", "ShowTrace", "True");
    SaveLocalSetting("Forecast", "NotifyEmail", "2");
    SaveLocalSetting("Forecast", "UseLocationID", "12");
    SaveSharedSetting("Forecast", "LogDownloads", "0");
    CForecast f;
    EXPECT_FALSE(f.settings.ShowTrace);
    EXPECT_EQ(f.settings.NotifyEmail, 2);
    EXPECT_EQ(f.settings.UseLocationID, 12);
    // LogDownloads and SaveResponse live in the shared settings, the others here in the local
    // ones.
    EXPECT_EQ(f.LogDownloads(), 0);
    EXPECT_EQ(f.settings.UseID[1], 1);
    f.SetSaveResponse(1);
    f.Terminate();
    EXPECT_EQ(GetLocalSetting("Forecast", "ShowTrace", "").ToText(), "False");
    EXPECT_EQ(GetSharedSetting("Forecast", "SaveResponse", ""), "1");
    EXPECT_EQ(GetLocalSetting("Forecast", "ForecastFile", "").ToText(), ConfigPath());
}

TEST_F(ForecastTest, ASettingThatIsNotANumberKeepsItsDefaultAndTheRestStillLoads) {
    SaveLocalSetting("Forecast", "NotifyEmail", "abc");
    // A second bad value, to show that both end up in one message while the good UseWhichLocation
    // after them is still taken.
    SaveLocalSetting("Forecast", "Use0", "x");
    SaveLocalSetting("Forecast", "UseWhichLocation", "1");
    auto f = Load("LOCATION,1,3,A\r\n");
    EXPECT_EQ(f->settings.NotifyEmail, 0);
    EXPECT_EQ(f->settings.UseID[0], 1);
    EXPECT_EQ(f->settings.UseWhichLocation, 1);
    EXPECT_EQ(f->LocationCount(), 1);
    // Six built-in types and the unused slot 0.
    EXPECT_EQ(f->TypeTable().size(), 7u);
    ASSERT_EQ(program.Messages().shown.size(), 1u);  // one report for both
    EXPECT_NE(program.Messages().shown[0].text.find("NotifyEmail"), std::string::npos);
}

TEST_F(ForecastTest, ReadingAnOptionBeyondTheStringLengthensIt) {
    auto f = Load(kTwoLocations);
    f->SetUseLocation(1);
    // Option 20 lies beyond the stored string, so the read itself lengthens it and answers 0.
    EXPECT_EQ(f->ScenarioOption(1, 20), 0);
    EXPECT_GE(f->LocationTable()[1].Scenarios[1].Options.size(), 20u);
    f->SetScenarioOption(1, 7, 1);
    EXPECT_EQ(f->ScenarioOption(1, 7), 1);
    // Neither the lengthening nor the setter marks the store as changed.
    EXPECT_FALSE(f->IsDirty());
}

TEST_F(ForecastTest, FindScenarioSelectsTheFirstActiveMatch) {
    auto f = Load(kTwoLocations);
    const struct {
        std::int32_t location, type, used;
        bool found;
        // Positions, not IDs. They are checked after a failed search too, because it also changes
        // the selection: -1 marks a match without a data file, 0 no match.
        int useLocation, useScenario;
    } cases[] = {
        {3, 0, 3, true, 1, 1},   {3, 0, 1, false, 1, -1},  // matched, but it has no data file
        {3, 1, 1, false, 1, 0},                            // inactive scenario
        {4, 1, 1, true, 3, 1},                             // the inactive location of that ID is passed over
        {4, 0, 1, false, 3, 0},                            // the search ends at the first active location
        {99, 0, 1, false, 0, 0},
    };
    // One store serves all the cases, so each search must also replace what the one before had
    // selected.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.location << "/" << c.type << "/" << c.used);
        EXPECT_EQ(f->FindScenario(c.location, c.type, c.used), c.found);
        EXPECT_EQ(f->UseLocation(), c.useLocation);
        EXPECT_EQ(f->UseScenario(), c.useScenario);
    }
}

TEST_F(ForecastTest, LookupsByID) {
    auto f = Load(kTwoLocations);
    EXPECT_EQ(f->FindLocationIndex(4), 2);  // the lower of two
    EXPECT_EQ(f->FindLocationIndex(5), 0);
    EXPECT_EQ(f->FindScenarioIndex(1, 3), 3);
    EXPECT_EQ(f->FindScenarioIndex(0, 1), 0);
    // Type IDs start at 0 and positions at 1, so ID 5 sits at position 6. That is also why a
    // failed search can answer 0 without being mistaken for a type.
    EXPECT_EQ(f->FindTypeIndex(5), 6);
    EXPECT_EQ(f->FindTypeIndex(6), 0);
    EXPECT_EQ(f->FindUsedIndex(0), 0);  // "none" is never found
    // Methods are not stored in the order of their IDs: ID 7 is second.
    EXPECT_EQ(f->FindMethodIndex(7), 2);
}

TEST_F(ForecastTest, DuplicateIDsAreTracedFromBothSides) {
    program.TraceEverything();
    auto f = Load(kTwoLocations);
    EXPECT_TRUE(AnyTraceHolds("South(2) [ID=4] has same id as South again(3)"));
    EXPECT_TRUE(AnyTraceHolds("South again(3) [ID=4] has same id as South(2)"));
    // Drops the lines of the first load, which would otherwise make the check on the clean set-up
    // fail.
    program.Trace().lines.clear();
    auto clean = Load("LOCATION,1,3,A\r\nSCENARIO_1\r\nLOCATION,1,4,B\r\n");
    EXPECT_FALSE(AnyTraceHolds("CheckDuplicates"));
}

TEST(ForecastPrimitives, DetectDelimiter) {
    const struct {
        const char* line;
        const char* delimiter;
    } cases[] = {{"a;b,c", ","}, {"a~b\tc", "\t"}, {"a~b;c", "~"}, {"a;b", ";"}, {"abc", ","}, {"", ","}};
    for (const auto& c : cases) EXPECT_EQ(CForecast::DetectDelimiter(c.line), c.delimiter) << c.line;
}

TEST(ForecastPrimitives, ValueAfterKeyAndSeasonFiles) {
    std::string value = "kept";
    // The key is found without regard to case and anywhere in the line; what follows it is the
    // value. Without a match the caller's value is left alone, so a default can be set beforehand.
    EXPECT_TRUE(CForecast::ValueAfterKey("year=2023", "YEAR=", value));
    EXPECT_EQ(value, "2023");
    EXPECT_TRUE(CForecast::ValueAfterKey("# UNITS=inches", "UNITS=", value));
    EXPECT_EQ(value, "inches");
    value = "kept";
    EXPECT_FALSE(CForecast::ValueAfterKey("no key here", "YEAR=", value));
    EXPECT_EQ(value, "kept");

    EXPECT_TRUE(CForecast::IsDWUFile("site.dwu"));
    EXPECT_TRUE(CForecast::IsDWUFile("C:\\x\\site.Dwu"));
    EXPECT_FALSE(CForecast::IsDWUFile("site"));
    EXPECT_FALSE(CForecast::IsDWUFile("site."));
    // What counts is the extension after the dot, not the letters elsewhere in the name.
    EXPECT_FALSE(CForecast::IsDWUFile("dwu.csv"));
}

TEST_F(ForecastTest, SortOrdersEventsByDateKeepingEachWhole) {
    auto f = Load(kTwoLocations);
    f->SetUseLocation(1);
    auto& events = f->Scenario(1)->Events;
    // The count of events already stored is added to the amount as a mark of arrival, giving 30,
    // 11, 22 and 13.
    for (double d : {3.0, 1.0, 2.0, 1.0}) events.push_back({d, d * 10 + events.size(), d, 0});
    f->Sort(1);
    std::vector<double> dates, amounts;
    for (const auto& e : events) dates.push_back(e.Date), amounts.push_back(e.Amount);
    EXPECT_EQ(dates, (std::vector<double>{1, 1, 2, 3}));
    // 11 comes before 13, so two events of the same date keep the order they arrived in, and each
    // amount has moved with its date.
    EXPECT_EQ(amounts, (std::vector<double>{11, 13, 22, 30}));
}

TEST_F(ForecastTest, AccessorsCheckPositions) {
    auto f = Load(kTwoLocations);
    // Positions 0 and 4 lie on either side of the three locations and give an empty name, not an
    // error.
    EXPECT_EQ(f->LocationName(0), "");
    EXPECT_EQ(f->LocationName(4), "");
    EXPECT_EQ(f->LocationActive(4), 0);
    // An unknown ID still gives a text that can be shown.
    EXPECT_EQ(f->LocationNameByID(17), "ID=17");
    EXPECT_EQ(f->LocationNameByID(4), "South");
    EXPECT_EQ(f->CurrentDescription(), "None");
    EXPECT_EQ(f->RainScenarioID(3), 0);
    EXPECT_EQ(f->Factor(1), "");  // no current location
    EXPECT_EQ(f->ScenarioTypeName(7), "");
    EXPECT_EQ(f->UsedName(0), "");
    // Here a bad position does raise an error. 9 is Visual Basic's number for a subscript out of
    // range and 6 its number for overflow, as 40000 does not fit a 16-bit integer.
    EXPECT_EQ(ErrorOf([&] { f->APIKey(9); }), 9);
    EXPECT_EQ(ErrorOf([&] { f->SetScenarioID(1, 1, 40000); }), 6);

    f->SetUseLocation(1);
    EXPECT_EQ(f->LocationID(1), "3");
    EXPECT_EQ(f->Latitude(1), "-33.5");
    f->SetFactor(1, "2.5");
    EXPECT_EQ(f->Factor(1), "2.5");
    // Text that is not a number turns the factor into 0; the earlier 2.5 is not kept.
    f->SetFactor(1, "2.5x");
    EXPECT_EQ(f->Factor(1), "0");
    f->SetLocationID(1, "41.5");
    EXPECT_EQ(f->LocationID(1), "42");  // halves to even
}

// The table fixes which edits mark the store by themselves. Setting the same type name does not,
// while setting the same units does. Scenario, location and key edits leave the mark off, so their
// callers have to use SetDirty() to get them saved.
TEST_F(ForecastTest, OnlySomeSettersMarkTheStoreDirty) {
    const struct {
        const char* what;
        std::function<void(CForecast&)> edit;
        bool dirty;
    } cases[] = {
        {"same type name", [](CForecast& f) { f.SetScenarioTypeName(1, "Rain"); }, false},
        {"new type name", [](CForecast& f) { f.SetScenarioTypeName(1, "Rainfall"); }, true},
        {"same format", [](CForecast& f) { f.SetVOMAFormat(1, ""); }, false},
        {"same units", [](CForecast& f) { f.SetScenarioTypeUnits(1, "mm"); }, true},
        {"use name", [](CForecast& f) { f.SetUsedName(1, "Scheduling"); }, true},
        {"global option", [](CForecast& f) { f.SetGlobalOption(3, 1); }, true},
        {"scenario active", [](CForecast& f) { f.SetActive(1, 0); }, false},
        {"scenario factor", [](CForecast& f) { f.SetFactor(1, "3"); }, false},
        {"location name", [](CForecast& f) { f.SetLocationName(1, "X"); }, false},
        {"api key", [](CForecast& f) { f.SetAPIKey(1, "abc"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new store for each case, since a mark set by one edit would still be there for the
        // next.
        auto f = Load(kTwoLocations);
        f->SetUseLocation(1);
        c.edit(*f);
        EXPECT_EQ(f->IsDirty(), c.dirty);
    }
}

// The set-up file separates fields with commas and records with line breaks, so either one inside
// a value would shift or split the line when read back. A refused setter returns false, keeps the
// old value and shows one message.
TEST_F(ForecastTest, TextThatWouldBreakTheFileIsRefused) {
    auto f = Load(kTwoLocations);
    f->SetUseLocation(1);
    EXPECT_FALSE(f->SetLocationName(1, "North, East"));
    EXPECT_FALSE(f->SetServer(1, "a\r\nb"));
    EXPECT_FALSE(f->SetAPIKey(1, "k,1"));
    EXPECT_FALSE(f->SetUsedDescription(1, "a\nb"));
    EXPECT_EQ(f->LocationName(1), "North");
    EXPECT_EQ(f->APIKey(1), "");
    ASSERT_EQ(program.Messages().shown.size(), 4u);
    EXPECT_EQ(program.Messages().shown[0].text, "A location's name cannot hold a comma or a line break");
    // The refused key itself is not shown.
    EXPECT_FALSE(program.Shown("k,1"));
    // Semicolons and tabs do not separate fields in this file, so they are accepted.
    EXPECT_TRUE(f->SetLocationName(1, "North; East\ttab"));
}

TEST_F(ForecastTest, AScenarioFileNameRefusedIsToldInTheLanguageFilesWords) {
    program.WriteFile("ENG.LNG", "header~\r\n36216~0~Pas de virgule dans un nom de fichier\r\n");
    // The words just written take effect when the language is loaded again, so this has to follow
    // WriteFile().
    ReLoadLanguage({});
    auto f = Load(kTwoLocations);
    f->SetUseLocation(1);
    EXPECT_FALSE(f->SetFile(1, "rain,1.csv"));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Pas de virgule dans un nom de fichier");
}

TEST_F(ForecastTest, MethodListsOfferTheListedMethodsAndOnCombosTheTransferServices) {
    CForecast f;
    FakeTransferServices services;
    services.names = {"Office FTP", "Web site"};
    f.SetTransferServices(&services);

    FakeListControl list(ListKind::ListBox);
    // Stands for a list the user has already chosen from. LoadMethods() refills it and finds ID 8
    // again, now at index 2.
    list.Add("OpenMeteo", 8).listIndex = 0;
    f.LoadMethods(list);
    std::vector<std::string> texts;
    for (const auto& i : list.items) texts.push_back(i.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"IrriMax", "MeteoBlue", "OpenMeteo", "NorwayMet", "HTTP"}));
    EXPECT_EQ(list.listIndex, 2);  // reselected by ID

    FakeListControl combo(ListKind::ComboBox);
    f.LoadMethods(combo);
    texts.clear();
    std::vector<std::int32_t> data;
    for (const auto& i : combo.items) texts.push_back(i.text), data.push_back(i.data);
    EXPECT_EQ(texts, (std::vector<std::string>{"[none]", "IrriMax", "MeteoBlue", "OpenMeteo", "NorwayMet", "HTTP",
                                               "--ftp--", "Office FTP", "Web site"}));
    // "[none]" and the "--ftp--" heading carry 0. The transfer services follow as 100 plus their
    // position, which keeps them apart from the method IDs.
    EXPECT_EQ(data, (std::vector<std::int32_t>{0, 2, 7, 8, 6, 1, 0, 101, 102}));
    EXPECT_GT(combo.droppedWidth, 0);
}

TEST_F(ForecastTest, TypeUseAndAggregateLists) {
    auto f = Load("TYPE,11,Wind,m/s\r\nUSED,5,Dry\r\n");
    FakeListControl types;
    // The list starts with the added type chosen. After the refill Wind comes behind the six
    // built-in types, so its ID 11 is selected at index 6.
    types.Add("Wind", 11).listIndex = 0;
    f->LoadTypes(types);
    ASSERT_EQ(types.items.size(), 7u);
    EXPECT_EQ(types.listIndex, 6);

    FakeListControl used(ListKind::ComboBox);
    f->LoadUsed(used);
    // Four built-in uses and the added Dry. The use with ID 0 is not offered, so the list begins
    // with Scheduling.
    ASSERT_EQ(used.items.size(), 5u);
    EXPECT_EQ(used.items[0].text, "Scheduling");
    EXPECT_EQ(used.items[4].data, 5);

    FakeListControl aggregates(ListKind::ComboBox);
    f->LoadAggregates(aggregates);
    ASSERT_EQ(aggregates.items.size(), 5u);
    EXPECT_EQ(aggregates.items[3].text, "maximum");
    EXPECT_EQ(aggregates.items[3].data, 3);
}

TEST_F(ForecastTest, TheProgramKeepsOneStoreAndSavesItAtShutDown) {
    // Written before the first call of Forecast(), so that the store has this location to load
    // when it is made.
    WriteConfig("LOCATION,1,3,A\r\n");
    CForecast& f = Forecast();
    EXPECT_EQ(&f, &Forecast());
    ASSERT_TRUE(f.SetLocationName(1, "Saved at the end"));
    // SetLocationName() does not mark the store as changed, so the test does it before Terminate()
    // saves.
    f.SetDirty();
    Forecast().Terminate();
    // A second store reads the name from the file, which shows that it was written and not just
    // held in memory.
    EXPECT_EQ(CForecast().LocationName(1), "Saved at the end");
}

}  // namespace
}  // namespace terva::test
