// The readings as delimited text: the line format against a golden text,
// per-site file names, files a CSV reader takes, and runs that end early.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/text/line_parsing.h"
#include "reports/readings_export/readings_export_fixture.h"
#include "support/decimal_comma.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;

// Checks the delimited text the export logic writes to the clipboard and to files. A test adds
// fake sites, sets the logic's Choices, queues the answers a dialog or question will get, then
// runs DoCommand: 6 fills the clipboard, 5 writes files, and 0 sent from inside a run stops it.
// What is left in the clipboard, the season folder, the shown messages and LastSummary is then
// compared. Answers and hooks have to be in place before DoCommand, because the tests look at the
// results as soon as it returns.
class ReadingsTextTest : public ReadingsExportTest {
protected:
    // One reading and the fixed columns, one depth, one root zone, no SN.
    FakeSite& SmallSite(long id) {
        // The returned reference lets a test change the site further before it runs the export.
        // With one depth, one root zone and no SN, a line has nine fields: site, type, date, R1,
        // RZ1, three totals and the comment.
        FakeSite& site = AddSite(id, 1);
        site.readings.depths = 1;
        site.readings.zones = 1;
        // Holds both characters that trouble a delimited line. The export drops the comma and
        // doubles the quotes, so this comes out as "dry ""wet""" in the expected lines.
        site.readings.comment = "dry, \"wet\"";
        logic.Choices().printSN = false;
        return site;
    }
    static DialogAnswer SaveAs(const std::string& path) {
        DialogAnswer answer;
        answer.fileName = path;
        return answer;
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const ShownMessage& m : program.Messages().shown) texts.push_back(m.text);
        return texts;
    }
    // Python's csv reader in strict mode: every row of the file has the
    // header's number of fields.
    static bool StrictCsv(const std::string& path) {
        // Strict mode raises an error on bad quoting, which also ends the script with a nonzero
        // status. An empty file exits with 3, so a run that wrote nothing does not pass.
        // newline='' leaves line breaks inside quoted fields to the csv reader.
        const std::string script =
            "import csv,sys\n"
            "rows=list(csv.reader(open(sys.argv[1],newline=''),strict=True))\n"
            "sys.exit(0 if rows and all(len(r)==len(rows[0]) for r in rows) else 3)\n";
        const std::string py = path + ".check.py";
        // The unnamed stream closes at the end of this statement, so the script is complete on
        // disk before python3 reads it.
        std::ofstream(py) << script;
        if (std::system(("python3 '" + py + "' '" + path + "' >/dev/null 2>&1").c_str()) != 0) return false;
        // csvkit's cleaner, where the system has it, finds no error either.
        if (std::system("/usr/bin/python3 -c 'import csvkit' >/dev/null 2>&1") != 0) return true;
        const std::string out = path + ".clean.txt";
        std::system(("/usr/bin/python3 -m csvkit.utilities.csvclean -n '" + path + "' >'" + out + "' 2>&1").c_str());
        // The verdict is read from the text and not from the exit status. Error output goes into
        // the same file, so anything printed ahead of "No errors." counts as a failure.
        return ReadFile(out).find("No errors.") == 0;
    }
};

// The golden text has the two fixed columns first and then the one reading, each ended by CR LF.
// Full and Refill have a quoted empty date but nothing at all for their missing comment, so their
// lines end in a tab.
TEST_F(ReadingsTextTest, ClipboardLinesMatchTheGoldenText) {
    SmallSite(42);
    logic.Choices().delimiter = "{tab}";
    const std::string golden =
        "42\t\"Full\"\t\"\"\t121\t698\t998\t1098\t1198\t\r\n"
        "42\t\"Refill\"\t\"\"\t122\t699\t999\t1099\t1199\t\r\n"
        "42\t\"Probe\"\t\"1 Sep 2025\"\t124\t701\t1001\t1101\t1201\t\"dry \"\"wet\"\"\"\r\n";
    logic.DoCommand(6);
    EXPECT_EQ(clipboard.text, golden);
    // A second run replaces the first, set once.
    seasons.sites[0].readings.comment = "later";
    logic.DoCommand(6);
    EXPECT_EQ(clipboard.sets, 2);
    EXPECT_EQ(clipboard.text.find("dry"), std::string::npos);
    // These 16 characters run to the end of the first number, which shows that the new text starts
    // at the beginning and was not added to the old.
    EXPECT_EQ(clipboard.text.substr(0, 16), "42\t\"Full\"\t\"\"\t121");
    EXPECT_EQ(logic.LastSummary(), "Readings from 1 sites on the clipboard");
    EXPECT_EQ(seasons.displayMode, 0);
}

// Each case changes a few choices and compares one whole line, its line end included. Formatted
// numbers turn the raw 498 of the Full column into 121, so the first case also shows that raw
// output bypasses the format.
TEST_F(ReadingsTextTest, OptionsChangeTheFieldsAndTheirQuotes) {
    struct Case {
        std::string name;
        std::function<void(ReadingsExportChoices&)> set;
        int line;
        std::string text;
    };
    const Case cases[] = {
        {"no quotes, no site, raw numbers",
         [](ReadingsExportChoices& c) {
             c.printOption[kQuotesAroundText] = false;
             c.printOption[kQuotesAroundDate] = false;
             c.printOption[kSiteNumber] = false;
             c.printOption[kFormattedNumbers] = false;
         },
         0, "Full,,498,698,998,1098,1198,\r\n"},
        {"no fixed columns, the date quoted only",
         [](ReadingsExportChoices& c) {
             c.printOption[kFixedColumns] = false;
             c.printOption[kQuotesAroundText] = false;
         },
         0, "42,Probe,\"1 Sep 2025\",124,701,1001,1101,1201,\"dry \"\"wet\"\"\"\r\n"},
        {"the PWP column and no delimiter",
         [](ReadingsExportChoices& c) {
             c.showPWP = true;
             c.delimiter = "{home}";
             c.printOption[kSiteNumber] = false;
         },
         2, "\"PWP\"\"\"123700100011001200\r\n"},
    };
    for (const Case& c : cases) {
        seasons.sites.clear();
        SmallSite(42);
        logic.ControlsLoad();
        // The choices are set after ControlsLoad, so nothing it does to them can undo the case's
        // own settings. SmallSite turned SN off before that call, hence the repeat.
        logic.Choices().printSN = false;
        c.set(logic.Choices());
        logic.DoCommand(6);
        std::size_t from = 0;
        for (int i = 0; i < c.line; ++i) from = clipboard.text.find('\n', from) + 1;
        // The length takes in the line feed, so a missing or doubled line end fails the comparison
        // too.
        EXPECT_EQ(clipboard.text.substr(from, clipboard.text.find('\n', from) + 1 - from), c.text) << c.name;
    }
}

// Under a decimal comma a number keeps its comma, the field quoted where
// the comma is the delimiter: taking the commas out as from thousands
// marks wrote the serial 31001,0 as 310010. A comment loses its commas
// still, and under a decimal point nothing changes.
TEST_F(ReadingsTextTest, ADecimalCommaStaysInItsNumber) {
    struct Case {
        const char* what;
        char decimal;
        const char* delimiter;
        const char* serial;
        const char* comment;
    };
    const Case cases[] = {
        {"comma, comma delimited", ',', ",", "\"31001,0\"", "\"dry \"\"wet\"\"\""},
        {"comma, semicolon delimited", ',', ";", "31001,0", "\"dry \"\"wet\"\"\""},
        {"point", '.', ",", "31001.0", "\"dry \"\"wet\"\"\""},
    };
    // Declared ahead of the first SetLocale, so it is handed the locale that was in force before
    // the cases changed the decimal mark.
    LocaleRestored restore(Locale());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLocale(WithDecimalMark(Locale(), c.decimal));
        seasons.sites.clear();
        FakeSite& site = SmallSite(42);
        site.readings.serial = 31001;
        logic.ControlsLoad();
        logic.Choices().printSN = true;
        // Without the fixed columns the first line is the reading itself, the one whose serial and
        // comment are checked.
        logic.Choices().printOption[kFixedColumns] = false;
        logic.Choices().delimiter = c.delimiter;
        logic.DoCommand(6);
        const std::string d = c.delimiter;
        const std::string line = clipboard.text.substr(0, clipboard.text.find("\r\n"));
        // The delimiter on both sides pins the whole field: 310010, or an unquoted 31001,0 in a
        // comma delimited line, does not match.
        EXPECT_NE(line.find(d + c.serial + d), std::string::npos) << line;
        EXPECT_EQ(line.substr(line.size() - std::string(c.comment).size()), c.comment) << line;
    }
}

// A reading at 09:00 written with raw numbers keeps its date as the DATE
// row shows it, its time with it, not as the day number the store holds.
TEST_F(ReadingsTextTest, WithRawNumbersTheDateKeepsItsTime) {
    FakeSite& site = SmallSite(42);
    // A fraction of a day: 0.375 * 24 = 9 hours, which the format below shows as 9:00.
    site.readings.time = 0.375;
    site.readings.dateFormat = "d/mmm/yy h:nn";
    logic.Choices().printOption[kFormattedNumbers] = false;
    logic.DoCommand(6);
    const std::string& text = clipboard.text;
    const std::size_t probe = text.find("\"Probe\"");
    ASSERT_NE(probe, std::string::npos) << text;
    // rfind with position 0 tests for a prefix. The raw 501 after the date shows that the numbers
    // did go out unformatted while the date kept its format.
    EXPECT_EQ(text.substr(probe, text.find('\n', probe) - probe).rfind("\"Probe\",\"1/Sep/25 9:00\",501,", 0), 0U)
        << text;
    // 45901 is the day number of 1 September 2025, which raw output would show if the date were
    // treated like the other numbers.
    EXPECT_EQ(text.find("45901"), std::string::npos) << text;
}

// The folder is dropped, the last dot splits name from extension, and the extension is put in
// capitals. The site number is filled with zeros to seven digits, and a longer one stays whole. A
// name without an extension still gets the dot.
TEST_F(ReadingsTextTest, PerSiteFileNames) {
    struct Case {
        std::string file;
        long site;
        std::string name;
    };
    const Case cases[] = {
        {"export.txt", 42, "export_0000042.TXT"},
        {"export.txt", 123456789, "export_123456789.TXT"},
        {"plain", 5, "plain_0000005."},
        {"readings.csv", 1234, "readings_0001234.CSV"},
        {"sub/readings.csv", 7, "readings_0000007.CSV"},
        {"a.b.csv", 1, "a.b_0000001.CSV"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadingsExportLogic::SiteFileName(c.file, c.site), c.name) << c.file;
}

// The two sites differ in depths, zones and keys, so one shared header could not fit both files.
// Each file is checked against its own header's field count.
TEST_F(ReadingsTextTest, FilePerSiteHasAHeaderOfItsOwnFieldsAndReadsAsCsv) {
    FakeSite& first = AddSite(1, 3);
    first.readings.zones = 2;
    first.readings.keys = 1;
    // A line break inside the comment would split the row if it were written bare, and StrictCsv
    // would then find rows of unequal length.
    first.readings.comment = "a \"b\"\r\nc";
    AddSite(2, 2).readings.depths = 4;
    logic.Choices().fileOption = 1;
    logic.Choices().file = "export.txt";
    logic.DoCommand(5);
    EXPECT_EQ(logic.LastSummary(), "2 file(s) in " + seasons.folder);
    const std::string one = seasons.folder + "/export_0000001.TXT";
    const std::string two = seasons.folder + "/export_0000002.TXT";
    const std::string text = ReadFile(one);
    EXPECT_EQ(text.substr(0, text.find('\r')), "SITE,TYPE,DATE,R1,R2,SN,RZ1,RZ2,Deficit,PDWU,EDWU,K1,COMMENT3");
    EXPECT_EQ(ReadFile(two).substr(0, 32), "SITE,TYPE,DATE,R1,R2,R3,R4,SN,RZ");
    EXPECT_TRUE(StrictCsv(one));
    EXPECT_TRUE(StrictCsv(two));
}

TEST_F(ReadingsTextTest, OneFileNamedInTheDialogAndASummaryOfTheSitesWritten) {
    for (long id = 1; id <= 4; ++id) AddSite(id, 2);
    fs::create_directories(seasons.folder);
    dialogs.answers.push_back(SaveAs(seasons.folder + "/all.csv"));
    // Close is pressed while the second site is written.
    seasons.beforeNext = [&](long position) {
        // Sent from inside the run at position 1, the second site. That site is still finished, so
        // sites 1 and 2 are in the file and 3 and 4 are not.
        if (position == 1) logic.DoCommand(0);
    };
    logic.DoCommand(5);
    // The choice keeps the bare file name, while the summary below gives the full path.
    EXPECT_EQ(logic.Choices().file, "all.csv");
    const std::string text = ReadFile(seasons.folder + "/all.csv");
    EXPECT_EQ(text.find("SITE,TYPE"), 0U);
    EXPECT_NE(text.find("\r\n2,"), std::string::npos);
    EXPECT_EQ(text.find("\r\n3,"), std::string::npos);
    EXPECT_EQ(logic.LastSummary(), "Readings from 2 sites in: " + seasons.folder + "/all.csv");
    EXPECT_TRUE(StrictCsv(seasons.folder + "/all.csv"));
    EXPECT_FALSE(seasons.batchOpen);
}

// A directory bearing the file's name makes opening it for writing fail on the first site. The run
// then stops without trying the second site, and the summary counts 0 files.
TEST_F(ReadingsTextTest, AnUnwritableOutputIsToldOnceAndTheRunEnds) {
    for (long id = 1; id <= 3; ++id) AddSite(id, 2);
    // A folder where the first site's file should go.
    fs::create_directories(seasons.folder + "/export_0000001.TXT");
    logic.Choices().fileOption = 1;
    logic.Choices().file = "export.txt";
    logic.DoCommand(5);
    const std::vector<std::string> shown = Shown();
    // The question, one failure, the summary.
    ASSERT_EQ(shown.size(), 3U);
    EXPECT_NE(shown[1].find("Cannot write " + seasons.folder + "/export_0000001.TXT"), std::string::npos);
    EXPECT_EQ(shown[2], "0 file(s) in " + seasons.folder);
    EXPECT_FALSE(fs::exists(seasons.folder + "/export_0000002.TXT"));
    EXPECT_FALSE(seasons.batchOpen);
}

// The answers are used in the order the questions come. Cancel at site 2 leaves out site 3 as
// well, but what site 1 gave still reaches the clipboard.
TEST_F(ReadingsTextTest, ASiteThatCannotLoadAsksWhetherToGoOn) {
    AddSite(1, 2);
    AddSite(2, 2).readings.refreshes = false;
    AddSite(3, 2);
    // Yes to the export, Cancel at the site.
    program.Messages().answers = {vbYes, vbCancel};
    logic.DoCommand(6);
    EXPECT_EQ(logic.LastSummary(), "Readings from 1 sites on the clipboard");
    EXPECT_NE(clipboard.text.find("1,"), std::string::npos);
    EXPECT_EQ(clipboard.text.find("3,"), std::string::npos);
}

TEST_F(ReadingsTextTest, NoToTheQuestionWritesNothingAndEndsTheBatch) {
    AddSite(1, 2);
    program.Messages().answers = {vbNo};
    logic.DoCommand(6);
    // Answering No must leave the user's clipboard as it was, so it is not even set to an empty
    // text.
    EXPECT_EQ(clipboard.sets, 0);
    EXPECT_FALSE(seasons.batchOpen);
    EXPECT_EQ(logic.Running(), 0);
    EXPECT_EQ(logic.LastSummary(), "");
}

}  // namespace
}  // namespace terva::test
