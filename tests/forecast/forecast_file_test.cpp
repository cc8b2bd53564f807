/*
 * Drives the forecast store through reading, saving and reloading its text file in the shared
 * folder. The usual path is to write a text, build a CForecast, which reads it while being
 * constructed, and check its tables; a round trip then marks the store dirty, saves, and compares
 * the bytes on disk or what a second store reads. Problems surface as fake message boxes, so tests
 * count the boxes and queue an answer before the call that asks. Positions of locations,
 * scenarios, types and methods count from 1, while a record's ID is whatever the file gave it.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/kernel/message_box.h"
#include "forecast/forecast_io.h"
#include "forecast_fixture.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;

// A scenario line holds, in order: kind, active, ID, type, use, file, header lines, date column,
// value column, time column, factor, associated location and scenario, Spare2, method, server,
// options. Some texts carry a semicolon, a tilde, a tab or a two-byte UTF-8 letter, so a split at
// the wrong character or a change of encoding shows up. A new field has to go in here at the same
// place as in the reader and the writer.
const char* const kRich =
    "LOCATION,Active,ID,Location,Latitude,Longitude,Options\r\n"
    "LOCATION,1,3,Caf\xC3\xA9 Block,-33.5,151.25,GGGHGGGGGGGGGGG\r\n"
    "SCENARIO_1,1,1,0,1,rain.csv,2,1,3,2,2.54,0,0,1,8,,GHGHGHHGGGGGGGGGGG\r\n"
    "SCENARIO_2,0,2,1,3,et;week.csv,1,1,2,0,1,3,1,-7,2,srv~a,GGGHGHGGGGGG\r\n"
    "LOCATION,0,12,Tab\there,1E-05,-0.125,\r\n"
    "SCENARIO_1,1,4,11,0,,1,1,2,0,0.5,12,9,0,105,,\r\n"
    "USED,ID,Name,Options,Description\r\n"
    "USED,5,Dry,GGGGGGGGGGGGH,Very dry season\r\n"
    "TYPE,11,Wind,m/s,0.0,42,GGGGGGGGGGGG\r\n"
    "METHOD,8,OpenMeteo,k-7781,2024-01-01,HGGGGGGGGG,json,https://local.test/v1\r\n"
    "METHOD,9,Ignored name,,,GGGGGGGGGG,,\r\n"
    "OPTIONS,HGGGGGGGGGGGGGGGGGGG\r\n";

TEST_F(ForecastTest, WithoutAFileTheStoreHoldsItsBuiltInsAndShutDownWritesNoFile) {
    CForecast f;
    EXPECT_EQ(f.LocationCount(), 0);
    // Seven entries stand for six types because slot 0 is taken as well; the first type a file
    // adds therefore lands at position 7.
    ASSERT_EQ(f.TypeTable().size(), 7u);
    EXPECT_EQ(f.UsedTable().size(), 5u);
    EXPECT_EQ(f.UsedTable()[0].Name, "none");
    EXPECT_EQ(f.MethodTable().size(), 9u);
    EXPECT_EQ(f.ScenarioTypeName(3), "Temperature");
    // The Windows code page's character 186 and "C".
    EXPECT_EQ(f.ScenarioTypeUnits(3),
              "\xC2\xBA"
              "C");
    EXPECT_EQ(f.MethodName(3), "OpenMeteo");
    EXPECT_FALSE(f.IsDirty());

    // The store is clean here, so closing it neither asks a question nor creates a file.
    f.Terminate();
    EXPECT_FALSE(fs::exists(ConfigPath()));
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The scenario line stops after the file name, so everything from Headers on comes from the
// defaults: one header line, date in column 1, value in column 2, no time column, and a factor of
// 1 that leaves values unscaled. The location line stops after its name and gets default options
// in the same way.
TEST_F(ForecastTest, AShortScenarioLineTakesTheDefaults) {
    auto f = Load("LOCATION,1,5,Farm\r\nSCENARIO_2,1,7,1,2,et.csv\r\n");
    ASSERT_EQ(f->LocationCount(), 1);
    const ScenarioRecord& s = f->LocationTable()[1].Scenarios.at(1);
    EXPECT_EQ(s.ID, 7);
    EXPECT_EQ(s.Type, 1);
    EXPECT_EQ(s.Used, 2);
    EXPECT_EQ(s.File, "et.csv");
    EXPECT_EQ(s.Headers, 1);
    EXPECT_EQ(s.DateColumn, 1);
    EXPECT_EQ(s.ValueColumn, 2);
    EXPECT_EQ(s.TimeColumn, 0);
    EXPECT_EQ(s.Factor, 1.0);
    EXPECT_EQ(s.AssocLocationID, 0);
    EXPECT_EQ(s.AssocScenarioID, 0);
    EXPECT_EQ(s.Spare2, 1);
    EXPECT_EQ(s.MethodID, 0);
    EXPECT_EQ(s.Options, "GGGGGGGGGGGGGGGGGG");
    EXPECT_EQ(f->LocationTable()[1].Options, "GGGGGGGGGGGGGGG");
}

TEST_F(ForecastTest, WritingAndReadingGivesTheSameConfigurationInTheSamePositions) {
    auto f = Load(kRich);
    ASSERT_FALSE(f->LoadIncomplete());
    ASSERT_EQ(f->LocationCount(), 2);
    EXPECT_EQ(f->TypeTable().size(), 8u);  // the six built in and Wind
    EXPECT_EQ(f->LocationName(2), "Tab\there");
    EXPECT_EQ(f->LocationTable()[1].Scenarios.at(2).File, "et;week.csv");
    EXPECT_EQ(f->LocationTable()[1].Scenarios.at(2).Server, "srv~a");
    const int method = f->FindMethodIndex(9);
    ASSERT_GT(method, 0);
    EXPECT_EQ(f->MethodName(method), "");  // a method's name is never read
    f->SetDirty();
    ASSERT_TRUE(f->SaveForecastFileIfDirty());
    // The first save is the reference, not kRich, because the writer does not reproduce its input
    // byte for byte: the plain key of method 8, for one, is stored scrambled. Equal bytes after a
    // second read and save show that nothing drifts from one cycle to the next, the scrambled key
    // included.
    const std::string first = ReadFile(ConfigPath());

    CForecast again;
    EXPECT_EQ(again.LocationCount(), 2);
    EXPECT_EQ(again.TypeTable().size(), 8u);
    EXPECT_EQ(again.FindTypeIndex(11), 7);
    EXPECT_EQ(again.LocationName(1), "Caf\xC3\xA9 Block");
    // Latitude is handed out as text and keeps the exponent form the file used.
    EXPECT_EQ(again.Latitude(2), "1E-05");
    EXPECT_EQ(again.GlobalOption(1), 1);
    again.SetDirty();
    ASSERT_TRUE(again.SaveForecastFileIfDirty());
    EXPECT_EQ(ReadFile(ConfigPath()), first);
}

// The code page is preferred and UTF-8 is used when a name has a character outside it. The third
// name is the awkward one: in the code page it is the bytes C3 A9, which taken alone are also
// valid UTF-8 for a single accented letter, so a reader that judged by that name alone would give
// back the wrong text.
TEST_F(ForecastTest, TheWriterChoosesOneEncodingForTheFileThatReadsBackTheSame) {
    const struct {
        std::string name;
        bool utf8;
    } cases[] = {
        {"Caf\xC3\xA9", false},       // in the Windows code page
        {"\xC5\x8Ctaki", true},       // a macron is not
        {"\xC3\x83\xC2\xA9", false},  // its code-page bytes alone would pass for UTF-8
        {"Plain", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = Load("LOCATION,1,1,x\r\n");
        ASSERT_TRUE(f->SetLocationName(1, c.name));
        f->SetDirty();
        ASSERT_TRUE(f->SaveForecastFileIfDirty());
        // The degree sign of the built-in units shows which encoding was chosen.
        const std::string bytes = ReadFile(ConfigPath());
        // The literal is split because C is a hex digit and would otherwise be swallowed by the
        // escape before it.
        EXPECT_EQ(bytes.find("\xC2\xBA"
                             "C") != std::string::npos,
                  c.utf8);
        // True for both encodings, since the UTF-8 form C2 BA ends in the same byte as the
        // code-page form. It shows that the units were written at all, which keeps the check above
        // from passing on a file without them.
        EXPECT_EQ(bytes.find("\xBA"
                             "C") != std::string::npos,
                  true);
        CForecast again;
        EXPECT_EQ(again.LocationName(1), c.name);
        EXPECT_EQ(again.ScenarioTypeUnits(3),
                  "\xC2\xBA"
                  "C");
    }
}

TEST_F(ForecastTest, LinesMayEndInLFOrCRAlone) {
    for (const char* end : {"\n", "\r", "\r\n"}) {
        const std::string e = end;
        auto f = Load("LOCATION,1,5,A" + e + "SCENARIO_1,1,1" + e + "SCENARIO_2,1,2" + e + "LOCATION,1,6,B" + e);
        EXPECT_EQ(f->LocationCount(), 2);
        EXPECT_EQ(f->LocationTable()[1].ScenarioCount(), 2);
    }
}

// The kind is matched with its case, while a header is recognised in any case. Below a location, a
// line of unknown kind becomes a scenario: "location,1,9" gives the scenario with ID 9, and the
// empty line gives one with ID 1 that is active. That leaves three locations, with both scenarios
// under the first.
TEST_F(ForecastTest, RecordKindsAndHeadersAreRecognisedAsTheFileFormatSays) {
    auto f = Load(
        "LOCATION,active,ID\r\n"  // a header in any case
        "LOCATION,1,5,A,1,2\r\n"
        "location,1,9\r\n"  // lower case: a scenario
        "\r\n"              // an empty line: a scenario of defaults
        "SCENARIO,ACTIVE,ID\r\n"
        "LOCATION\t1\t6\tB\r\n"         // a tab alone splits
        "LOCATION,1,7,C\twith tab\r\n"  // a comma wins over a tab
        "OPTIONS\r\n");
    ASSERT_EQ(f->LocationCount(), 3);
    const auto& a = f->LocationTable()[1];
    ASSERT_EQ(a.ScenarioCount(), 2);
    EXPECT_EQ(a.Scenarios[1].ID, 9);
    EXPECT_EQ(a.Scenarios[2].ID, 1);
    EXPECT_EQ(a.Scenarios[2].Active, 1);
    EXPECT_EQ(f->LocationName(2), "B");
    EXPECT_EQ(f->LocationName(3), "C\twith tab");
    EXPECT_EQ(f->GlobalOption(1), 1);  // "OPTIONS" alone keeps the options
    EXPECT_FALSE(f->IsDirty());
}

// An empty format or address field means "not given", so it must not blank out the built-in value.
TEST_F(ForecastTest, AMethodLineWithoutFormatOrAddressKeepsTheBuiltInOnes) {
    auto f = Load("METHOD,6,NorwayMet,,,GGGGGGGGGG,,\r\n");
    const int m = f->FindMethodIndex(6);
    EXPECT_EQ(f->DownloadFormat(m), "json");
    EXPECT_EQ(f->URL(m), "https://api.met.no/weatherapi/locationforecast/2.0/compact");
}

// Records read before the bad line stay, the bad one is not added, and nothing after it is read:
// in the first case A is kept while C is lost. Fields are counted from 1 with the kind as the
// first, so the ID is field 3. The last case leaves no location at all, because a location joins
// the table only once its numbers have been read.
TEST_F(ForecastTest, ABadLineStopsTheReadAndIsReportedWithItsLine) {
    const struct {
        const char* text;
        int locations;
        const char* message;
    } cases[] = {
        {"LOCATION,1,3,A\r\nLOCATION,1,abc,B\r\nLOCATION,1,4,C\r\n", 1, "line=2"},
        {"LOCATION,1,3,A\r\nLOCATION,1,abc,B\r\n", 1, "\"abc\""},
        {"LOCATION,1\r\n", 0, "ID (field 3)"},
        {"SCENARIO_1,1,1,0,1,r.csv\r\nLOCATION,1,3,A\r\n", 0, "before any LOCATION"},
        {"LOCATION,1,3,A\r\nSCENARIO_1,1,1,0,1,r.csv,x\r\n", 1, "Headers"},
        {"LOCATION,1,3,A\r\nSCENARIO_1,1,99999\r\n", 1, "Overflow"},
        {"LOCATION,1,3,A,1e999\r\n", 0, "Latitude"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The box count below is exact, so boxes of the previous case must go first.
        program.Messages().shown.clear();
        auto f = Load(c.text);
        EXPECT_EQ(f->LocationCount(), c.locations);
        EXPECT_TRUE(f->LoadIncomplete());
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_NE(program.Messages().shown[0].text.find(c.message), std::string::npos)
            << program.Messages().shown[0].text;
        EXPECT_EQ(f->TypeTable().size(), 7u);
    }
}

// Without a location there is nothing a blank line could add a scenario to, so it is no error
// here, though the same line below a location makes a scenario of defaults. A line of only blanks
// and commas counts as blank too.
TEST_F(ForecastTest, BlankLinesAboveTheFirstLocationAreSkipped) {
    auto f = Load("\r\n , \r\nLOCATION,1,3,A\r\n");
    EXPECT_EQ(f->LocationCount(), 1);
    EXPECT_EQ(f->LocationTable()[1].ScenarioCount(), 0);
    EXPECT_FALSE(f->LoadIncomplete());
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The first box is the report of the failed read, the second the question of the save. Declining
// returns true, as nothing went wrong, and the store still remembers that its read was incomplete,
// so the next save warns again.
TEST_F(ForecastTest, AfterAFailedReadTheNextSaveWarnsBeforeWritingOverTheFile) {
    const std::string text = "LOCATION,1,3,A\r\nLOCATION,1,abc,B\r\nLOCATION,1,4,C\r\n";
    auto f = Load(text);
    f->SetDirty();
    program.Messages().answers = {vbNo};
    EXPECT_TRUE(f->SaveForecastFileIfDirty());
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_NE(program.Messages().shown[1].text.find("not read in full"), std::string::npos);
    EXPECT_EQ(ReadFile(ConfigPath()), text);

    // Saving anyway is the user's choice, after the same warning.
    f->SetDirty();
    EXPECT_TRUE(f->SaveForecastFileIfDirty());
    EXPECT_NE(program.Messages().shown.back().text.find("not read in full"), std::string::npos);
    // One location is left: the save wrote what the store held, and the lines from the bad one on
    // are gone.
    EXPECT_EQ(CForecast().LocationCount(), 1);
}

TEST_F(ForecastTest, AFileThatCannotBeReadIsNotReplacedWithoutAsking) {
    fs::create_directories(ConfigPath());  // a folder in the file's place
    CForecast f;
    EXPECT_TRUE(f.LoadIncomplete());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("not a plain file"), std::string::npos);
}

TEST_F(ForecastTest, DecliningTheSaveLeavesTheFileAndACleanStore) {
    const std::string text = "LOCATION,1,3,A\r\n";
    auto f = Load(text);
    ASSERT_TRUE(f->SetLocationName(1, "Changed"));
    f->SetDirty();
    program.Messages().answers = {vbNo};
    EXPECT_TRUE(f->SaveForecastFileIfDirty());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Save " + ConfigPath() + " ?");
    EXPECT_EQ(ReadFile(ConfigPath()), text);
    EXPECT_FALSE(f->IsDirty());
    // Declining cleared the dirty mark, so this second call has nothing to save and returns before
    // asking.
    EXPECT_TRUE(f->SaveForecastFileIfDirty());  // asks no more
    EXPECT_EQ(program.Messages().shown.size(), 1u);
}

TEST_F(ForecastTest, AFileThatCannotBeWrittenIsReportedAndTheStoreStaysDirty) {
    CForecast f;
    // The load fails, yet the store takes over the path, which is why the save below fails on the
    // missing folder instead of writing to the usual file.
    ASSERT_FALSE(f.LoadForecastsFile(program.Home() + "no-such-folder/forecasts.txt"));
    f.SetDirty();
    program.Messages().shown.clear();
    EXPECT_FALSE(f.SaveForecastFileIfDirty());
    EXPECT_TRUE(f.IsDirty());
    ASSERT_EQ(program.Messages().shown.size(), 2u);  // the question, then the report
    EXPECT_NE(program.Messages().shown[1].text.find("Cannot write the forecasts file"), std::string::npos);
}

// The report of a bad line may quote the offending value, as with "abc" above, so lines that carry
// a key are read here to check that neither a box nor the trace repeats it. The reader takes a key
// in plain form, as in kRich, and in the scrambled form the save leaves behind.
TEST_F(ForecastTest, AnApiKeyIsStoredScrambledAndNeverTraced) {
    // A mistyped kind makes a line a scenario; a bad ID stops the read.
    auto f = Load(std::string(kRich) + "LOCATION,1,99,Z\r\n METHOD,8,OpenMeteo,k-7781\r\nMETHOD,1e99,x,k-7781\r\n");
    // A file others could read becomes its owner's alone.
    ::chmod(ConfigPath().c_str(), 0644);
    const int m = f->FindMethodIndex(8);
    EXPECT_EQ(f->APIKey(m), "k-7781");
    ASSERT_TRUE(f->SetLocationName(1, "Edited"));
    f->SetDirty();
    f->CheckDuplicates("test");
    ASSERT_TRUE(f->SaveForecastFileIfDirty());
    const std::string stored = ReadFile(ConfigPath());
    EXPECT_EQ(stored.find("k-7781"), std::string::npos);
    EXPECT_NE(stored.find(",scrambled:"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(ConfigPath().c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions, so 0644 must have become 0600.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    CForecast again;
    EXPECT_EQ(again.APIKey(again.FindMethodIndex(8)), "k-7781");
    EXPECT_FALSE(AnyTraceHolds("k-7781"));
    EXPECT_FALSE(program.Shown("k-7781"));
}

TEST_F(ForecastTest, SwitchingFilesReadsOnlyAnotherFile) {
    auto f = Load("LOCATION,1,3,A\r\n");
    program.WriteFile("Shared/other.txt", "LOCATION,1,4,B\r\nLOCATION,1,5,C\r\n");
    EXPECT_TRUE(f->LoadForecastsFile("other.txt"));
    EXPECT_EQ(f->LocationCount(), 2);
    EXPECT_EQ(f->ForecastsFilename(), SharedFullPath("other.txt"));
    // This edit lives in memory only, so it tells a skipped read from a repeated one: reading the
    // file again would bring back "B". The bare name and the full path must count as the same
    // file.
    ASSERT_TRUE(f->SetLocationName(1, "kept"));
    EXPECT_TRUE(f->LoadForecastsFile(SharedFullPath("other.txt")));
    EXPECT_EQ(f->LocationName(1), "kept");
}

// The child saves in an endless loop and is killed without a chance to clean up, so whatever lies
// under the file's name at that moment must be a complete old or new version. With 400 locations,
// a file cut short shows in the count or in the last name.
TEST_F(ForecastTest, AWriterKilledAtAnyMomentLeavesAWholeFile) {
    std::string text;
    for (int i = 1; i <= 400; ++i) {
        text += "LOCATION,1," + std::to_string(i) + ",Location number " + std::to_string(i) + ",1,2\r\n";
        text += "SCENARIO_1,1,1,0,1,rain" + std::to_string(i) + ".csv\r\n";
    }
    auto f = Load(text);
    ASSERT_EQ(f->LocationCount(), 400);
    for (int round = 0; round < 5; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit, so the child never runs on into the rest of the test.
            // Alternating the name makes each save differ from the one before.
            for (int n = 0;; ++n) {
                f->SetLocationName(1, n % 2 ? "odd" : "even");
                f->SetDirty();
                f->SaveForecastFileIfDirty();
            }
        }
        // Kill it at a different moment of each round, once it has replaced
        // the file at least once (a loaded machine may be slow to start it).
        const std::string before = test::ReadFile(f->ForecastsFilename());
        // Waits up to 1000 times 10 ms for the content to change; the pause after it then grows
        // from 0 to 28 ms over the five rounds.
        for (int wait = 0; wait < 1000 && test::ReadFile(f->ForecastsFilename()) == before; ++wait) usleep(10000);
        usleep(round * 7000);
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child to end makes sure it no longer touches the file when the next
        // store reads it.
        waitpid(child, &status, 0);
        CForecast check;
        EXPECT_FALSE(check.LoadIncomplete());
        EXPECT_EQ(check.LocationCount(), 400);
        EXPECT_EQ(check.LocationName(400), "Location number 400");
    }
    // The writer did get to replace the file.
    const std::string first = CForecast().LocationName(1);
    EXPECT_TRUE(first == "odd" || first == "even") << first;
}

// CR LF counts as one break, two breaks in a row enclose an empty line, and a break at the very
// end adds no line. The last line needs no break.
TEST(ForecastIo, SplitLinesEndsLinesAtEveryKindOfBreak) {
    const auto lines = forecast_io::SplitLines("a\r\nb\rc\nd\n\ne");
    const std::vector<std::string_view> expected{"a", "b", "c", "d", "", "e"};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(forecast_io::SplitLines("").empty());
    EXPECT_EQ(forecast_io::SplitLines("x\r\n").size(), 1u);
}

}  // namespace
}  // namespace terva::test
