/*
 * Checks the trace from the format of a single line up to the file on disk and the window that
 * shows it. The format tests read lines recorded in memory, while the file tests install a
 * TraceFile as the program's sink and read back what it wrote. Both fixtures fix the clock, so
 * whole lines and archive names can be compared. Messages are also counted as they are traced, and
 * ShowTraceIfMessages uses this to decide whether the user still has something to be told.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "platform/db/connection.h"
#include "runtime/files/file_ops.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/settings.h"
#include "runtime/trace/trace_file.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;
using test::ProgramTest;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;

// 5 March 2024 14:30:00, a Tuesday.
const double kMarch5 = DateSerial(2024, 3, 5) + TimeSerial(14, 30, 0);

// Splits at CR LF only, and opens the file in binary so that the endings arrive as written. A
// missing or empty file gives no lines.
std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // A last piece without an ending still counts as a line, so a cut-off write is seen.
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // Steps over both characters of the ending. For "earlier" and its CR LF, end is 7 and
        // start becomes 9, the size of the text, so no empty line is added.
        start = end + 2;
    }
    return lines;
}

// Lines are formatted by ProcedureTraceL; the recording sink admits every
// type, in the quiet run too.
class TraceLineFormatTest : public ProgramTest {
protected:
    void SetUp() override {
        program.TraceEverything();
        program.SetNow(DateSerial(2024, 3, 5) + TimeSerial(9, 15, 2));
        // The text is asked for when a line is written, so a test can change it after Bind.
        season.text = [] { return std::string("Season=2024[12] :Site=7"); };
        season.Bind();
    }
    test::FakeSeason season;
    const std::vector<std::string>& Lines() { return program.Trace().lines; }
};

// A start goes one level deeper before it is written and an exit comes back up afterwards, so the
// two ends of a pair line up. Each level past the first adds two dashes: Load() and /Load() carry
// two, Open() and /Open() none.
TEST_F(TraceLineFormatTest, TagsBlanksIndentAndContext) {
    ProcedureTraceL(TraceSeasons, "MDI", TraceStart, "Open()");
    ProcedureTraceL(TraceSeasons, "MDI", TraceStart, "Load()");
    ProcedureTraceL(TraceSeasons, "MDI", TraceLog, "log");
    ProcedureTraceL(TraceSeasons, "MDI", TraceDetail1, "d1");
    ProcedureTraceL(TraceSeasons, "MDI", TraceDetail2, "d2");
    ProcedureTraceL(TraceSeasons, "MDI", TraceDetail3, "d3");
    ProcedureTraceL(TraceSeasons, "MDI", TraceDetail4, "d4");
    ProcedureTraceL(TraceSeasons, "MDI", TraceError, "bad");
    ProcedureTraceL(TraceSeasons, "MDI", TraceNone, "plain");
    // Type 9 has no letters of its own, so its number stands in the tag's place.
    ProcedureTraceL(TraceSeasons, "MDI", 9, "nine");
    ProcedureTraceL(TraceSeasons, "MDI", TraceExit, "/Load()");
    ProcedureTraceL(TraceSeasons, "MDI", TraceExit, "/Open()");
    // The context follows start, log and error lines only. After the dashes, log, error and first
    // detail lines get two blanks and second details four; the others get none.
    EXPECT_THAT(Lines(),
                ElementsAre("09:15:02:MDI:ST:Open():Season=2024[12] :Site=7",
                            "09:15:02:MDI:ST:--Load():Season=2024[12] :Site=7",
                            "09:15:02:MDI:LG:--  log:Season=2024[12] :Site=7", "09:15:02:MDI:D1:--  d1",
                            "09:15:02:MDI:D2:--    d2", "09:15:02:MDI:D3:--d3", "09:15:02:MDI:D4:--d4",
                            "09:15:02:MDI:ER:--  bad:Season=2024[12] :Site=7: ! ERROR !", "09:15:02:MDI:NONE:--plain",
                            "09:15:02:MDI:9:--nine", "09:15:02:MDI:EX:--/Load()", "09:15:02:MDI:EX:/Open()"));
}

TEST_F(TraceLineFormatTest, DepthStopsAtFiveAndNeverBelowOne) {
    // Six starts give depths 1, 2, 3, 4, 5 and 5. At depth 5 there are four pairs of dashes, and
    // the fifth and sixth lines are the same.
    for (int i = 0; i < 6; ++i) ProcedureTraceL(TraceGeneral, "X", TraceStart, "s");
    EXPECT_EQ(Lines().back(), "09:15:02:X:ST:--------s:Season=2024[12] :Site=7");
    EXPECT_EQ(Lines()[4], Lines()[5]);
    // The sixth start was not counted, so five exits are enough to come back to 0. The last of
    // them is written at depth 1, without dashes.
    for (int i = 0; i < 5; ++i) ProcedureTraceL(TraceGeneral, "X", TraceExit, "e");
    EXPECT_EQ(Lines().back(), "09:15:02:X:EX:e");
    EXPECT_EQ(Program().TraceSink().depth, 0);
    // An end line at depth 0 is written at depth 1 and leaves 0 again.
    ProcedureTraceL(TraceGeneral, "X", TraceExit, "e");
    EXPECT_EQ(Program().TraceSink().depth, 0);
    ProcedureTraceL(TraceGeneral, "X", TraceDetail3, "next");
    EXPECT_EQ(Lines().back(), "09:15:02:X:D3:next");
}

TEST_F(TraceLineFormatTest, TypeEightNeverTypeTwelveRawAndEmptyContext) {
    // SetUp has already bound the season, and a missing text must give an empty context: the log
    // line then ends in its colon.
    season.text = nullptr;
    ProcedureTraceL(TraceGeneral, "X", TraceNoContext, "never");
    // A raw line is the text alone, without time, tag or indent.
    ProcedureTraceL(TraceGeneral, "X", TraceRaw, "raw text");
    ProcedureTraceL(TraceGeneral, "X", TraceLog, "log");
    EXPECT_THAT(Lines(), ElementsAre("raw text", "09:15:02:X:LG:  log:"));
}

TEST_F(TraceLineFormatTest, BadSectionIsReportedNotWritten) {
    // Sections run from 0 to 16, so 17 is the first bad one. The error is reported inside
    // ProcedureTraceL and does not reach the caller.
    ProcedureTraceL(17, "X", TraceLog, "lost");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "Subscript out of range\r\nMMessages:ProcedureTraceL\r\nNumber: 9\r\nSeason=2024[12] :Site=7");
    // The report takes the place of the line, so "lost" appears nowhere.
    EXPECT_THAT(Lines(),
                ElementsAre("Error=Subscript out of range [9]: MMessages:ProcedureTraceL :Season=2024[12] :Site=7"));
}

TEST_F(TraceLineFormatTest, EventsAssertsAndNothing) {
    TraceEvent("frm_Sites", "Load()");
    EXPECT_TRUE(Lines().empty());  // the synchronise level is below 4
    // The source is asked by section. Level 4 for this one is just enough for events, and the
    // others stay at 0.
    SetTraceLevelSource([](int section) { return section == TraceSynchronise ? 4 : 0; });
    TraceEvent("frm_Sites", "Load()");
    EXPECT_TRUE(TraceAssert("x>0"));
    TraceNothing("tag", "text");
    // An event separates its parts with tabs and an assert with colons. TraceNothing leaves no
    // line at all.
    EXPECT_THAT(Lines(), ElementsAre("Event:09:15:02\tfrm_Sites\tLoad()", "Assert:09:15:02:x>0"));
}

TEST(TraceLevels, WhichTypesEachLevelAdmits) {
    // Columns: types 0 to 12; rows: levels.
    struct Row {
        int level;
        // Read by type as an index, so each string needs all 13 characters.
        const char* admitted;  // one character per type 0..12
    };
    // Type 11 passes from level 1 on. Level 2 adds type 3, level 3 adds types 1 and 2, and levels
    // 4 to 7 add the type of their own number. Types 0, 8, 9, 10 and 12 wait for level 8, and -1
    // admits as much as 8 does.
    const Row rows[] = {
        {0, "-------------"}, {1, "-----------x-"}, {2, "---x-------x-"},  {3, "-xxx-------x-"},
        {4, "-xxxx------x-"}, {5, "-xxxxx-----x-"}, {6, "-xxxxxx----x-"},  {7, "-xxxxxxx---x-"},
        {8, "xxxxxxxxxxxxx"}, {9, "xxxxxxxxxxxxx"}, {-1, "xxxxxxxxxxxxx"},
    };
    for (const Row& row : rows) {
        for (int type = 0; type <= 12; ++type) {
            EXPECT_EQ(TraceLevelAdmits(row.level, type), row.admitted[type] == 'x')
                << "level " << row.level << " type " << type;
        }
    }
}

TEST(TraceSections, NamesDescriptionsAndTags) {
    EXPECT_EQ(TraceSectionName(9), "Farms,Groups,Crops");
    EXPECT_EQ(TraceSectionDescription(0), "every ???GENERAL");
    EXPECT_EQ(TraceSectionDescription(13), "Language");
    // Section 16 is valid but has no name, unlike 17, which raises an error.
    EXPECT_EQ(TraceSectionName(16), "");
    EXPECT_THROW(TraceSectionName(17), VbError);
    EXPECT_EQ(TraceTypeTag(0), ":NONE:");
    EXPECT_EQ(TraceTypeTag(11), ":er:");
    // A number without letters is shown as it is, even below zero, and raises nothing.
    EXPECT_EQ(TraceTypeTag(-3), ":-3:");
}

TEST(TraceStopwatch, ElapsedRightAfterStartIsSmall) {
    TimerStart("plot");
    TimerLap("half");
    const auto ms = TimerElapsed();
    EXPECT_GE(ms, 0);
    // The time depends on the machine, so the limit is wide and only a wildly wrong reading fails.
    EXPECT_LT(ms, 1000);
}

// The trace file installed as the program's sink.
class TraceFileTest : public ProgramTest {
protected:
    void SetUp() override {
        program.SetNow(kMarch5);
        // Takes the place of the recording sink, so these tests read the file and not
        // program.Trace().
        Program().SetTraceSink(std::make_unique<TraceFile>());
    }
    void TearDown() override {
        // The callbacks set by the tests hold references to their local variables, which are gone
        // by now, so none may stay installed.
        SetMessageLogWindow(nullptr);
        RuntimeOptionHooks() = {};
    }
    std::string DefaultName() const { return program.Home() + "TRACE.TXT"; }
};

// The file is opened by the first line traced, and the header goes in before that line. It takes
// ten lines, 0 to 9, a number the later tests count on.
TEST_F(TraceFileTest, HeaderThenTheLineThatOpenedIt) {
    TraceLine("first");
    TraceLine("second");
    EXPECT_EQ(TraceFileName(), DefaultName());
    const auto lines = FileLines(DefaultName());
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "===============");
    EXPECT_EQ(lines[1], "Messages on: Tuesday 5 Mar 2024  14:30");
    EXPECT_THAT(lines[2], MatchesRegex("DiskID: [0-9]+"));
    EXPECT_THAT(lines[3], MatchesRegex(".* \\[[0-9]+\\.[0-9]+\\.[0-9]+\\]"));
    EXPECT_THAT(lines[4], MatchesRegex("CPU: .+"));
    EXPECT_THAT(lines[5], MatchesRegex("Physical Memory:total=[0-9,]+ kb:available=[0-9,]* kb"));
    EXPECT_THAT(lines[6], MatchesRegex("Virtual Memory:total= [0-9,]* kb:available=[0-9,]* kb"));
    EXPECT_EQ(lines[7], "terva3 version: Version: 3.1.233h");
    EXPECT_EQ(lines[8], "DB version: " + db::EngineVersion());
    // Without this, an empty version on both sides would pass the comparison above.
    EXPECT_NE(db::EngineVersion(), "");
    EXPECT_EQ(lines[9], "IDE: False");
    EXPECT_EQ(lines[10], "first");
    EXPECT_EQ(lines[11], "second");
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(TraceFileTest, ReopeningWritesASecondHeaderIntoTheSameFile) {
    TraceLine("one");
    CloseTraceFile();
    EXPECT_FALSE(Program().TraceSink().IsOpen());
    TraceLine("two");
    const auto lines = FileLines(DefaultName());
    // Two headers of ten lines and two traced lines make 22. The second opening adds to the end,
    // so "one" keeps its place at 10.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[10], "one");
    EXPECT_EQ(lines[11], "===============");
    EXPECT_EQ(lines[21], "two");
}

TEST_F(TraceFileTest, LevelsComeFromTheirSource) {
    // Before the options hand down their levels every level is 0.
    ProcedureTraceL(TraceGeneral, "MMessages", TraceError, "not yet");
    MessagesInitialise();
    EXPECT_FALSE(fs::exists(DefaultName()));

    // General gets level 2, SQL level 9 and each other section 0, so one run shows a narrow, an
    // open and a closed section.
    SetTraceLevelSource([](int section) { return section == TraceGeneral ? 2 : section == TraceSql ? 9 : 0; });
    ProcedureTraceL(TraceGeneral, "G", TraceLog, "general log");
    ProcedureTraceL(TraceGeneral, "G", TraceStart, "general start");
    ProcedureTraceL(TraceGeneral, "G", TraceRaw, "general raw");
    ProcedureTraceL(TraceSql, "S", TraceDetail4, "sql detail");
    ProcedureTraceL(TraceSql, "S", TraceRaw, "sql raw");
    ProcedureTraceL(TraceSql, "S", TraceNoContext, "sql never");
    auto lines = FileLines(DefaultName());
    // Drops the header, leaving the traced lines.
    lines.erase(lines.begin(), lines.begin() + 10);
    // Level 2 lets the general log line through but neither the start nor the raw line. Level 9
    // lets both SQL lines through, while the TraceNoContext line is not written even there.
    EXPECT_THAT(lines, ElementsAre("14:30:00:G:LG:  general log:", "14:30:00:S:D4:sql detail", "sql raw"));
    // The check callers make before building a line agrees with what was written.
    EXPECT_TRUE(TraceAdmits(TraceGeneral, TraceLog));
    EXPECT_FALSE(TraceAdmits(TraceGeneral, TraceStart));
    EXPECT_TRUE(TraceAdmits(TraceSql, TraceDetail4));
    // Level 9 by itself admits each type from 0 to 12, so TraceAdmits has to refuse this one
    // separately, as the writing does.
    EXPECT_FALSE(TraceAdmits(TraceSql, TraceNoContext));
    // A section outside the range is answered with false here, where ProcedureTraceL reports an
    // error.
    EXPECT_FALSE(TraceAdmits(TraceSectionCount, TraceLog));
    EXPECT_FALSE(TraceAdmits(TraceReadings, TraceError));
}

TEST_F(TraceFileTest, ErrorReportCreatesTheFileAndTheLogWindowIsShown) {
    std::vector<std::string> shownFor;
    SetMessageLogWindow([&](const std::string& name) { shownFor.push_back(name); });
    EXPECT_FALSE(ShowTraceIfMessages());
    EXPECT_TRUE(shownFor.empty());
    try {
        Raise(vberr::FileNotFound);
    } catch (...) {
        // With false as the second argument the error is traced without a box, so the log is the
        // only way the user hears of it.
        ErrorReport("MDI:Load", false, true);
    }
    // Set so that the later check can see the pointer put back before the user reads the log.
    program.Messages().pointer = vbHourglass;
    EXPECT_TRUE(ShowTraceIfMessages());
    EXPECT_THAT(shownFor, ElementsAre(DefaultName()));
    EXPECT_EQ(program.Messages().pointer, vbDefault);
    const auto lines = FileLines(DefaultName());
    // Ten header lines, the error, and the line that ShowTraceIfMessages adds when it shows the
    // log.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[10], "Error=File not found [53]: MDI:Load :");
    EXPECT_THAT(lines[11], MatchesRegex("ShowTrace.Show\\(\\):TraceFile=[0-9]+, so user shown 'messages in "
                                        "trace file'---------"));
}

// Lines that only record what the start did open the file but show nothing.
TEST_F(TraceFileTest, OnlyMessagesShowTheLog) {
    std::vector<std::string> shownFor;
    SetMessageLogWindow([&](const std::string& name) { shownFor.push_back(name); });
    TraceLine("Installed the starting set");
    ProcedureTraceL(TraceGeneral, "G", TraceLog, "general log");
    // If the file were not open, the false below would prove nothing about which lines count as
    // messages.
    ASSERT_TRUE(Program().TraceSink().IsOpen());
    EXPECT_FALSE(ShowTraceIfMessages());
    TraceAssert("a column out of range");
    EXPECT_TRUE(ShowTraceIfMessages());
    EXPECT_THAT(shownFor, ElementsAre(DefaultName()));
}

// Closing one window after another tells the user of a message once.
TEST_F(TraceFileTest, TheLogShowsAgainOnlyForNewMessages) {
    std::vector<std::string> shownFor;
    SetMessageLogWindow([&](const std::string& name) { shownFor.push_back(name); });
    TraceAssert("first");
    EXPECT_TRUE(ShowTraceIfMessages());
    // Showing the log marks its messages as told, so further calls give false until "second" is
    // traced.
    EXPECT_FALSE(ShowTraceIfMessages());
    EXPECT_FALSE(ShowTraceIfMessages());
    TraceAssert("second");
    EXPECT_TRUE(ShowTraceIfMessages());
    EXPECT_FALSE(ShowTraceIfMessages());
    EXPECT_EQ(shownFor.size(), 2u);
}

// A message the user saw in its own box is not told again by the log; one
// traced alone still is.
TEST_F(TraceFileTest, AMessageShownInABoxBringsNoLog) {
    std::vector<std::string> shownFor;
    SetMessageLogWindow([&](const std::string& name) { shownFor.push_back(name); });
    try {
        Raise(vberr::FileNotFound);
    } catch (...) {
        // An error reported with its own box counts as told without a call to MessagesTold.
        ErrorReport("Shown:in a box", true, true);
    }
    // Taken before the error is traced, so that the difference below covers it. Read after the
    // trace, the difference would be 0 and the log would still come up.
    const int before = MessageCount();
    ProcedureTraceL(TraceWeb, "FExport", TraceError, "No grower of the report has an e-mail address");
    MyMsgBox("No grower of the report has an e-mail address");
    // The box came from a separate call, so the trace has to be told that these messages have
    // reached the user.
    MessagesTold(MessageCount() - before);
    ASSERT_TRUE(Program().TraceSink().IsOpen());
    EXPECT_FALSE(ShowTraceIfMessages());
    EXPECT_TRUE(shownFor.empty());
    TraceAssert("traced alone");
    EXPECT_TRUE(ShowTraceIfMessages());
    EXPECT_FALSE(ShowTraceIfMessages());
    EXPECT_EQ(shownFor.size(), 1u);
}

// A log that could not be shown has told the user nothing.
TEST_F(TraceFileTest, ALogThatFailedToShowIsShownNextTime) {
    bool fail = true;
    std::vector<std::string> shownFor;
    SetMessageLogWindow([&](const std::string& name) {
        // Raises before the name is recorded, so shownFor counts only the windows that really came
        // up.
        if (fail) Raise(vberr::OutOfMemory);
        shownFor.push_back(name);
    });
    TraceAssert("x");
    EXPECT_FALSE(ShowTraceIfMessages());
    fail = false;
    // The failed attempt left "x" untold, so this call shows the log with no new message.
    EXPECT_TRUE(ShowTraceIfMessages());
    EXPECT_EQ(shownFor.size(), 1u);
}

TEST_F(TraceFileTest, AWindowThatCannotShowIsReportedInABox) {
    SetMessageLogWindow([](const std::string&) { Raise(vberr::OutOfMemory); });
    TraceAssert("x");
    // The window's error stays inside the call: the caller sees false and the user gets a box with
    // the error's text.
    EXPECT_FALSE(ShowTraceIfMessages());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Out of memory");
}

// The boxes of the trace and of a file opened without a name are the
// language file's.
TEST_F(TraceFileTest, TheTraceAndFileBoxesReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n194~0~Des messages sont dans le fichier\r\n195~0~Messages dans\r\n"
                      "197~0~Ouvrir un fichier sans nom\r\n");
    int number = 0;
    // No log window is installed in this test, so the first case falls back to a box.
    const test::SaysCase cases[] = {
        {"no message log window", [] { ShowMessageLogWindow("/h/TRACE.TXT"); },
         "Des messages sont dans le fichier /h/TRACE.TXT"},
        {"the trace closed",
         [] {
             // Opens the trace first, because ShowTraceFileName says nothing while no file is
             // open.
             TraceLine("x");
             ShowTraceFileName();
         },
         "Messages dans " + DefaultName()},
        {"a file without a name", [&] { OpenFile("", number, OpenInput); }, "Ouvrir un fichier sans nom"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
}

TEST_F(TraceFileTest, ShowTraceFileNameClosesAndNamesIt) {
    ShowTraceFileName();
    EXPECT_TRUE(program.Messages().shown.empty());
    TraceLine("x");
    ShowTraceFileName();
    // The file is closed as well as named, and the next line traced would open it again.
    EXPECT_FALSE(Program().TraceSink().IsOpen());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Messages in: " + DefaultName());
    EXPECT_EQ(program.Messages().shown[0].buttons, vbExclamation);
}

TEST_F(TraceFileTest, ArchiveNameKeepsEnglishMonthsUnderAnotherLanguage) {
    LocaleProfile french = Locale();
    // The month names come from the system's locale, which may not be installed, so the test is
    // skipped and not failed.
    if (!TakeTimeNamesOfLocale("fr_FR.UTF-8", french)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    SetLocale(french);
    // The name must not change with the language, so March stays "Mar" under the French profile.
    EXPECT_EQ(ArchiveTraceFileName("C:\\Logs\\trace.txt", kMarch5), "C:\\Logs\\trace_2024_Mar_05_14_30.txt");
}

TEST_F(TraceFileTest, NewTraceFileRenamesWhenTheUserAgrees) {
    const std::string archive = program.Home() + "TRACE_2024_Mar_05_14_30.TXT";
    EXPECT_EQ(ArchiveTraceFileName(DefaultName(), kMarch5), archive);
    // The date goes before the extension, or at the end of a name that has none.
    EXPECT_EQ(ArchiveTraceFileName("C:\\Logs\\trace", kMarch5), "C:\\Logs\\trace_2024_Mar_05_14_30");

    // No file yet: nothing to ask.
    EXPECT_TRUE(NewTraceFile());
    EXPECT_TRUE(program.Messages().shown.empty());

    TraceLine("old");
    program.Messages().answers = {vbNo};
    // A refusal is not a failure: the result is still true and the file stays under its name,
    // though it has been closed.
    EXPECT_TRUE(NewTraceFile());
    EXPECT_FALSE(Program().TraceSink().IsOpen());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "Start a new trace file by...\r\nRename: " + DefaultName() + "\r\nTo: " + archive + " ?");
    EXPECT_EQ(program.Messages().shown[0].buttons, vbYesNo + vbQuestion);
    EXPECT_TRUE(fs::exists(DefaultName()));
    EXPECT_FALSE(fs::exists(archive));

    // No reply is queued for this second question, and the rename that follows shows that it
    // counted as a yes.
    EXPECT_TRUE(NewTraceFile());
    EXPECT_FALSE(fs::exists(DefaultName()));
    EXPECT_EQ(FileLines(archive).back(), "old");

    // The next line starts a new file with a header.
    TraceLine("new");
    // Ten header lines and "new": the renamed file took the old lines with it.
    EXPECT_EQ(FileLines(DefaultName()).size(), 11u);
}

TEST_F(TraceFileTest, NewTraceFileNeverReplacesAnEarlierArchive) {
    // The fixed clock leads NewTraceFile to this very name, so the rename would land on a file
    // that exists.
    const std::string archive = program.WriteFile("TRACE_2024_Mar_05_14_30.TXT", "earlier\r\n");
    TraceLine("present");
    // False is kept for a rename that could not be done, as opposed to one the user declined.
    EXPECT_FALSE(NewTraceFile());
    EXPECT_EQ(FileLines(archive), std::vector<std::string>{"earlier"});
    // The report went into the present file, which is still there.
    EXPECT_EQ(FileLines(DefaultName()).back(), "Error=File already exists [58]: MMessages:Archive :");
}

TEST_F(TraceFileTest, AnUnwritableLineIsShownOnceAndLost) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // On this device opening works and each write fails for lack of space, so the failure comes
    // with the line and not with the opening.
    RuntimeOptionHooks().traceFile = [v = std::string("/dev/full")] { return ToForwardSlashes(AppFullPath(v)); };
    TraceLine("one");
    TraceLine("two");
    // The second line is lost without another box, and the one shown names the first.
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Disk full\r\none\r\nFile: /dev/full");
    EXPECT_EQ(program.Messages().shown[0].buttons, vbOKOnly);
    EXPECT_FALSE(Program().TraceSink().IsOpen());
}

TEST_F(TraceFileTest, ALinkAtTheNameIsNeverWrittenThrough) {
    const std::string outside = program.WriteFile("elsewhere/notes.txt", "mine\r\n");
    const std::string name = program.Home() + "LINKED.TXT";
    fs::create_symlink(outside, name);
    RuntimeOptionHooks().traceFile = [name] { return name; };
    TraceLine("one");
    TraceLine("two");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "Cannot be written: a link stands at its name, and the program does not write through links\r\none\r\n"
              "File: " +
                  name);
    // The link leads to a file that could be written, so unchanged text shows that the link was
    // refused and not merely that a write failed.
    EXPECT_EQ(test::ReadFile(outside), "mine\r\n");
}

// A folder the trace file cannot be created in: read-only, or (as root, whom
// permissions do not stop) a "folder" that is a regular file.
class UnwritableTraceFolderTest : public TraceFileTest {
protected:
    void SetUp() override {
        TraceFileTest::SetUp();
        // Root can write in a read-only folder, so a path that runs through a regular file is used
        // for it, which fails for any user. The expected words differ with the cause.
        if (geteuid() == 0) {
            const std::string notAFolder = program.WriteFile("plain", "x");
            traceName = notAFolder + "/TRACE.TXT";
            expected = "Path not found";
        } else {
            const std::string folder = program.Home() + "locked";
            fs::create_directories(folder);
            // Everyone may read and enter the folder, but nobody may create a file in it.
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
            traceName = folder + "/TRACE.TXT";
            expected = "Permission denied";
        }
        RuntimeOptionHooks().traceFile = [v = std::string(traceName)] { return ToForwardSlashes(AppFullPath(v)); };
    }
    void TearDown() override {
        std::error_code ec;
        // Gives the owner full rights again before the base class cleans up. As root no such
        // folder was made, and the error code absorbs that failure.
        fs::permissions(program.Home() + "locked", fs::perms::owner_all, fs::perm_options::add, ec);
        TraceFileTest::TearDown();
    }
    std::string traceName;
    std::string expected;
};

TEST_F(UnwritableTraceFolderTest, OneMessagePerRunAndTheProgramGoesOn) {
    TraceLine("first");
    TraceLine("second");
    try {
        Raise(vberr::Overflow);
    } catch (...) {
        // The error report needs the trace as well, and must neither bring a second box nor stop
        // the program.
        ErrorReport("MDI:Load", false, true);
    }
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    // The box keeps the first line that was lost, together with the cause and the name tried.
    EXPECT_EQ(program.Messages().shown[0].text, expected + "\r\nfirst\r\nFile: " + traceName);
    EXPECT_EQ(TraceFileName(), traceName);
    EXPECT_FALSE(Program().TraceSink().IsOpen());
    // An error was reported, but there is no trace file to show.
    EXPECT_FALSE(ShowTraceIfMessages());
}

// A message box that itself reports an error, as a window's event might while
// the box is up: the report must not start another opening and box.
class ReportingMessages : public test::ScriptedMessages {
public:
    // The box is recorded first, so shown already counts it when the error is reported from
    // inside. That report tries to trace while the first failure is still being told.
    int ShowMessage(std::string_view text, int buttons, std::string_view title) override {
        const int answer = ScriptedMessages::ShowMessage(text, buttons, title);
        // Ends the chain at five boxes if a report does open another one, so the test fails on a
        // count instead of running out of stack.
        if (shown.size() < 5) {
            try {
                Raise(vberr::DeviceIO);
            } catch (...) {
                ErrorReport("Event:Paint", false, true);
            }
        }
        return answer;
    }
};

TEST_F(UnwritableTraceFolderTest, AFailureBeingShownNeverRecurses) {
    auto ui = std::make_unique<ReportingMessages>();
    // Ownership moves to the program on the next line, so this plain pointer is kept for reading
    // the boxes afterwards.
    ReportingMessages* messages = ui.get();
    Program().SetUi(std::move(ui));
    TraceLine("first");
    EXPECT_EQ(messages->shown.size(), 1u);
}

}  // namespace
}  // namespace terva
