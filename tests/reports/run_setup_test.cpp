// Setting a run up: web address, report variables, break levels, the lookup
// join, the SQL source, the page fit, and a failed set-up ending its batch.
#include <gmock/gmock.h>
#include <time.h>

#include <memory>
#include <vector>

#include "draw/printer_keeper.h"
#include "formulas/evaluate.h"
#include "reports/run_fixture.h"
#include "reports/web/web_build.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_readings.h"

namespace terva::test {
namespace {

using RunSetupTest = RunTest;

TEST_F(RunSetupTest, TheWebRootJoinsAddressAndDataFolder) {
    struct Case {
        const char* address;
        const char* folder;
        const char* url;
    };
    const Case cases[] = {{"farm.test", "pub\\soil", "http://farm.test/pub/soil/"},
                          {"farm.test", "", "http://farm.test/"},
                          {"https://farm.test", "/data", "https://farm.test/data/"},
                          // The shipped address ends in "/": one slash before the folder.
                          {"https://www.example.com/", "web", "https://www.example.com/web/"},
                          {"farm.test/", "/data/", "http://farm.test/data/"}};
    for (const Case& c : cases) {
        writer.Definition().WebAddress = c.address;
        writer.Definition().WebDataRoot = c.folder;
        ASSERT_TRUE(writer.ReportsInitialise(destination::Web)) << c.address;
        EXPECT_EQ(writer.Run().WebRootURL, c.url);
        // The formula variable keeps the address as it was entered, so "farm.test/" stays without
        // scheme and with its slash; only WebRootURL is normalised.
        EXPECT_EQ(VQ().FindTextVariable("home"), c.address);
        // A successful set-up leaves a batch open, so each case closes its own before the next one
        // starts.
        writer.EndBatch();
    }
}

TEST_F(RunSetupTest, ReportVariablesAreSetAtEveryStart) {
    program.SetNow(45366.5);  // 15 Mar 2024 12:00
    ReportDefinition& d = writer.Definition();
    d.Where = "CropNum=0";
    d.OutputFile = "out.txt";
    d.Delimiter = "{tab}";
    ASSERT_TRUE(writer.ReportsInitialise(destination::Printer));
    CEvaluate& vq = VQ();
    // The sort field comes from the fixture, which sets SortField[1] to FARM for every writer.
    EXPECT_EQ(vq.FindTextVariable("SORT"), "FARM");
    EXPECT_EQ(vq.FindTextVariable("WHERE"), "CropNum=0");
    EXPECT_EQ(vq.FindTextVariable("FILE"), "out.txt");
    EXPECT_EQ(vq.FindTextVariable("PAGE"), "0");
    EXPECT_EQ(vq.FindTextVariable("D2"), "15 Mar 2024");
    // D2 and D3 are both taken from the program's clock set above; the .5 in 45366.5 is half a
    // day, which only D3 shows, as 12:00.
    EXPECT_EQ(vq.FindTextVariable("D3"), "15 Mar 2024 12:00");
    // The definition holds the token {tab}, and the run holds the character it stands for.
    EXPECT_EQ(writer.Run().Delimiter, "\t");
    writer.EndBatch();
}

// Break 1 is switched on with no sort field and break 2 names a field that the records do not
// have. Each gets its own message, yet set-up still returns true, so a bad break does not stop a
// report.
TEST_F(RunSetupTest, BreakProblemsAreToldAndTheRunGoesOn) {
    ReportDefinition& d = writer.Definition();
    d.SortField[1] = "";
    d.BreakOnChange[1] = 1;
    d.SortField[2] = "ZZZ";
    d.BreakOnChange[2] = 1;
    ASSERT_TRUE(writer.ReportsInitialise(destination::Printer));
    EXPECT_NE(Shown().find("A group break needs a sort field"), std::string::npos) << Shown();
    EXPECT_NE(Shown().find("Cannot find Group Break: ZZZ"), std::string::npos) << Shown();
    EXPECT_TRUE(Traced("Cannot find Group Break: ZZZ"));
    // No field was found for break 2, so there is no first value to compare later records with.
    EXPECT_TRUE(writer.Run().Breaks[2].LastValue.IsNull());
    writer.EndBatch();
}

TEST_F(RunSetupTest, AFailedJoinEndsTheBatchAndNamesTheJoin) {
    ReportDefinition& d = writer.Definition();
    d.JoinLookup = 1;
    d.LookupFile = "missing.lkp";
    d.JoinField = {"SITE", "", "", ""};
    // Site 5 is not the first record of the batch, so finding the register there afterwards shows
    // that it was put back rather than left where the run began.
    ASSERT_TRUE(Seasons().Sites().FindRID(5, false));
    EXPECT_FALSE(writer.ReportsInitialise(destination::Printer));
    // The trace writes each of the four join fields followed by a comma, so one filled field and
    // three empty ones give "SITE,,,,".
    EXPECT_TRUE(Traced("LoadJoin(missing.lkp):fail:join=SITE,,,, so Exit Function"));
    // The register is back on the site it stood on, the batch closed.
    EXPECT_FALSE(Seasons().BLProcessing());
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 5);
}

// Each statement would change the file in a different way: a plain delete, a second statement
// behind a harmless SELECT, a SELECT that creates a table, and an update. All must be refused
// before anything runs.
TEST_F(RunSetupTest, TheSQLSourceOnlyReads) {
    const long before = DCount(Seasons().RDatabaseNameFull(), "*", "SITES");
    ASSERT_EQ(before, 6);
    ReportDefinition& d = writer.Definition();
    d.RecordSourceType = 0;
    for (const char* sql : {"DELETE FROM SITES", "SELECT SITE FROM SITES; DROP TABLE SITES",
                            "SELECT SITE INTO COPY FROM SITES", "UPDATE SITES SET NAME='x'"}) {
        // Without this, the refusal shown for the previous statement would satisfy the search for
        // this one.
        program.Messages().shown.clear();
        d.SQL = sql;
        EXPECT_FALSE(writer.ReportsInitialise(destination::Printer)) << sql;
        EXPECT_NE(Shown().find("The report's SQL is refused"), std::string::npos) << sql;
    }
    EXPECT_EQ(DCount(Seasons().RDatabaseNameFull(), "*", "SITES"), before);
    // The row count alone would miss the UPDATE, which changes names but removes no rows.
    EXPECT_EQ(DCount(Seasons().RDatabaseNameFull(), "*", "SITES", "NAME='x'"), 0);
}

// The run's refusals are in the words of the language file.
TEST_F(RunSetupTest, TheRefusalsReadTheLanguageFile) {
    // After the header line, each line is number~0~text. Text 23264 is the break message, 23260
    // opens the SQL refusal and 23261 gives its reason.
    program.WriteFile("ENG.LNG",
                      "header~\r\n23260~0~SQL refuse :\r\n23261~0~Lecture seule.\r\n"
                      "23264~0~Il faut un champ de tri\r\n");
    ReportDefinition& d = writer.Definition();
    d.SortField[1] = "";
    d.BreakOnChange[1] = 1;
    program.Messages().shown.clear();
    ASSERT_TRUE(writer.ReportsInitialise(destination::Printer));
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_EQ(program.Messages().shown[0].text, "Il faut un champ de tri");
    writer.EndBatch();
    // The break would bring up its own message again; with it off, the SQL refusal is the only box
    // and the count of one below holds.
    d.BreakOnChange[1] = 0;
    d.RecordSourceType = 0;
    d.SQL = "DELETE FROM SITES";
    program.Messages().shown.clear();
    EXPECT_FALSE(writer.ReportsInitialise(destination::Printer));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the translated words. The file's text ends at the colon, and the space after it is
    // added by the program.
    EXPECT_EQ(program.Messages().shown[0].text.rfind("SQL refuse : ", 0), 0u) << program.Messages().shown[0].text;
    EXPECT_NE(program.Messages().shown[0].text.find("\r\nLecture seule."), std::string::npos);
}

// Queries that never end, or build values beyond reason, stop within the
// bounds of a batch's condition: one box naming the file and why.
TEST_F(RunSetupTest, AnSQLSourceThatRunsAwayStopsWithOneMessage) {
    ReportDefinition& d = writer.Definition();
    d.RecordSourceType = 0;
    struct Case {
        const char* sql;
        const char* said;
    };
    const Case cases[] = {
        {"SELECT x FROM (WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT x FROM n)",
         "The query was stopped"},
        {"SELECT length(randomblob(1000000000)) AS big", "too big"},
        // One call that would build its value a character at a time.
        {"SELECT printf('%.*c', 2000000000, 'x') AS N", "too big"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        program.Messages().shown.clear();
        d.SQL = c.sql;
        // The program's own time, which a loaded machine does not stretch.
        timespec start{}, end{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
        EXPECT_FALSE(writer.ReportsInitialise(destination::Printer));
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
        // The nanosecond part may be negative and still adds up: from 1.9 s to 2.1 s gives 1 +
        // (-0.8) = 0.2 s.
        EXPECT_LT(
            static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9,
            2.0);
        // Exactly one box: a stopped query must not be reported a second time by a later step of
        // the set-up.
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_NE(Shown().find("The report's records cannot be read from " + Seasons().RDatabaseNameFull()),
                  std::string::npos)
            << Shown();
        EXPECT_NE(Shown().find(c.said), std::string::npos) << Shown();
    }
}

// An SQL run takes its fields from the query's columns, under their aliases. Farm 9 holds sites 2,
// 4 and 6, so the first row is site 2, "B2", and the next is site 4, "B4".
TEST_F(RunSetupTest, AnSQLRunGivesTheFormulasItsColumns) {
    ReportDefinition& d = writer.Definition();
    d.RecordSourceType = 0;
    d.SQL = "SELECT SITE, NAME AS FARMNAME FROM SITES WHERE FARM = 9 ORDER BY SITE";
    Add(5, 22, "SITE");
    ASSERT_TRUE(writer.ReportsInitialise(destination::Printer));
    int number = -1;
    ASSERT_TRUE(writer.GetFieldNumber("farmname", number));
    // Columns count from 0 and names match in any case, so "farmname" finds FARMNAME as the second
    // column.
    EXPECT_EQ(number, 1);
    EXPECT_FALSE(writer.GetFieldNumber("nosuch", number));
    EXPECT_EQ(number, 1) << "left as it was";
    // The parser reads the current row through the same source.
    EXPECT_EQ(VQ().FindTextVariable("FarmName"), "B2");
    // Set-up has already read the first record into the items, so a value is there before any
    // MoveNext.
    EXPECT_EQ(writer.Definition().Item(1).Value.ToText(), "2");
    ASSERT_TRUE(writer.MoveNext());
    EXPECT_EQ(VQ().FindTextVariable("FARMNAME"), "B4");
    EXPECT_EQ(writer.Definition().Item(1).Value.ToText(), "4");
    EXPECT_FALSE(Seasons().BLProcessing()) << "an SQL run builds no batch";
}

// Two columns of 7 and 14 cm make 21 cm on a page that leaves 16, so every test here starts from a
// report that does not fit unless its widths are adjusted.
class PageFitTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // Letter paper (whole twips) with margins that leave 16 cm.
        auto keeper = std::make_unique<MemoryPrinterKeeper>();
        keeper->paperSize = 1;
        SetPrinterKeeper(std::move(keeper));
        ReportDefinition& d = writer.Definition();
        // The first two margins are the side ones: Letter is 21.59 cm wide, and 21.59 - 2 x 2.795
        // = 16.
        d.Margin = {2.795F, 2.795F, 2.5F, 2.5F};
        Add(7, 22, "NAME", "Name").Width = 7;
        Add(7, 22, "CRNTAMT", "Amount").Width = 14;
    }
    void TearDown() override {
        // The printer keeper is shared by the whole program, so it is taken away before the base
        // fixture closes down and cannot reach the next test.
        SetPrinterKeeper(nullptr);
        RunTest::TearDown();
    }
};

TEST_F(PageFitTest, TooWideColumnsAreScaledWhenTheUserSaysYes) {
    program.Messages().answers = {vbYes};
    ASSERT_TRUE(writer.ReportsInitialise(destination::Printer)) << Shown();
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_EQ(program.Messages().shown[0].text, "Total column width = 21 is too wide 16\r\n adjust widths ?");
    // The answer is stored in the definition, as if automatic widths had been chosen there.
    EXPECT_EQ(writer.Definition().AutomaticColumnWidths, 1);
    // Both columns shrink by 16/21 and stay side by side: the first ends at about 5.33, where the
    // second starts, and the second ends at the page's 16.
    EXPECT_NEAR(writer.Definition().Item(1).RunX2, 7.0 * 16 / 21, 1e-4);
    EXPECT_NEAR(writer.Definition().Item(2).RunX1, 7.0 * 16 / 21, 1e-4);
    EXPECT_NEAR(writer.Definition().Item(2).RunX2, 16, 1e-4);
    writer.EndBatch();
}

TEST_F(PageFitTest, TooWideColumnsStopThePrintedRunWhenTheUserSaysNo) {
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(writer.ReportsInitialise(destination::Printer));
    // The first box is the question, the second the list of what does not fit.
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    const std::string& list = program.Messages().shown[1].text;
    // The limit is the page width plus 0.01, which leaves room for rounding. Amount runs from 7 to
    // 21 and is over it, as is the header made from it; Name ends at 7 and stays off the list.
    EXPECT_NE(list.find("Columns/Amount right= 21 > 16.01\r\n"), std::string::npos) << list;
    EXPECT_NE(list.find("Column Headers/Amount right= 21 > 16.01\r\n"), std::string::npos) << list;
    EXPECT_EQ(list.find("Name right"), std::string::npos) << "the first column fits";
    // The closing text is 12 characters long: two for the line break, ten for "Problem...".
    EXPECT_EQ(list.substr(list.size() - 12), "\r\nProblem...");
    EXPECT_TRUE(Traced("CheckSectionHeights(true):fail, so Exit Function"));
    EXPECT_FALSE(Seasons().BLProcessing());
}

TEST_F(PageFitTest, ColumnHeadersGetTheirItemsAndHost) {
    ReportDefinition& d = writer.Definition();
    // With automatic widths already on, the 21 cm of columns are fitted to the page and no answer
    // has to be queued.
    d.AutomaticColumnWidths = 1;
    d.Item(2).Title = "Soil|water";
    d.Item(2).Align = 1;
    // "First page only" prints the headers once, after the report header.
    d.ColumnHeadersPosition = 2;
    Add(2, 21, "Title").Y2 = 1.5F;
    ASSERT_TRUE(writer.ReportsInitialise(destination::Printer));
    const RunState& run = writer.Run();
    EXPECT_EQ(run.ColumnCount, 2);
    // Two columns and the title are items 1 to 3; set-up appends one header for each column, so
    // item 4 belongs to Name and item 5 to Amount.
    EXPECT_EQ(run.TotalObjects, 5);
    const ReportItem& header = d.Item(5);
    EXPECT_EQ(header.Section, 6);
    EXPECT_EQ(header.OpCode, 21);
    // A bar in a title marks a line break, which makes this header two lines high.
    EXPECT_EQ(header.Source, "Soil\r\nwater");
    // A header takes its alignment from its column but under another number: Align 1 becomes 5,
    // while the untouched first column gives 3.
    EXPECT_EQ(header.Align, 5);
    EXPECT_EQ(d.Item(4).Align, 3);
    const float textHeight = static_cast<float>(scratch.Dev().TextHeight("X"));
    // The tallest header sets the section's height, here the two-line one: 2.1 text heights plus
    // 0.2.
    EXPECT_NEAR(d.Section(6).ActualHeight, textHeight * 2.1F + 0.2F, 1e-4);
    EXPECT_TRUE(d.Section(2).ColumnHeadersAfter);
    // The host section grows by the headers printed after it: its own title reaches 1.5, and the
    // header section's height is added to that.
    EXPECT_NEAR(d.Section(2).ActualHeight, 1.5F + d.Section(6).ActualHeight, 1e-4);
    EXPECT_EQ(d.Section(6).FirstItem, 4);
    EXPECT_EQ(d.Section(6).LastItem, 5);
    writer.EndBatch();
}

TEST_F(PageFitTest, TheColumnHeadersPositionNamesTheirHostSection) {
    ReportDefinition& d = writer.Definition();
    d.AutomaticColumnWidths = 1;
    struct Case {
        int position;
        int host;  // 0 none
    };
    // "First page only" prints them once, after the report header; a file's
    // -1 (no entry chosen) or an unknown number prints them nowhere.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{-1, 0}, Case{7, 0}}) {
        SCOPED_TRACE(c.position);
        d.ColumnHeadersPosition = c.position;
        ASSERT_TRUE(writer.ReportsInitialise(destination::Printer)) << Shown();
        // Checking every section, not just the expected one, shows that a host left from the
        // previous position has been cleared.
        for (int n = 1; n <= kReportSections; ++n) EXPECT_EQ(d.Section(n).ColumnHeadersAfter, n == c.host) << n;
        writer.EndBatch();
    }
}

TEST_F(RunSetupTest, AReportWithoutColumnsHasNoColumnHeaders) {
    // The section is switched on beforehand, so finding it off shows that set-up turned it off for
    // want of columns.
    writer.Definition().Section(6).Active = true;
    Add(5, 21, "x");
    ASSERT_TRUE(writer.ReportsInitialise(destination::Printer));
    EXPECT_FALSE(writer.Definition().Section(6).Active);
    EXPECT_EQ(writer.Run().TotalObjects, 1);
    writer.EndBatch();
}

TEST_F(RunSetupTest, AnUnknownDestinationIsAssertedAndSetUpAsPrinted) {
    // An unknown number is traced but not refused; the run is set up and has to be ended like any
    // other.
    ASSERT_TRUE(writer.ReportsInitialise(5));
    EXPECT_TRUE(Traced("ReportsInitialise Destination:5"));
    EXPECT_LT(writer.Run().MiniCanvas.NetWidth(), 10000) << "the canvas was set up";
    writer.EndBatch();
}

TEST_F(RunSetupTest, AWebRunPreparesItemsAndAddsTheIconItem) {
    ReportDefinition& d = writer.Definition();
    d.WebOutput[web_output::GoogleMap] = 1;
    SetItemOption(d.Section(2).Options, 1, 1);
    SetItemOption(d.Section(10).Options, 3, 1);
    ReportItem& graph = Add(5, 45, "SUMMARY");
    // The graph starts with no size at all, at (1, 2). Set-up gives it one, reaching (21, 18), so
    // it is 20 wide and 16 high.
    graph.X1 = graph.X2 = 1;
    graph.Y1 = graph.Y2 = 2;
    SetItemOption(graph.Options, item_option::SeparateImage, 1);
    Add(5, 21, "a|b").Y2 = 1.75F;
    ASSERT_TRUE(writer.ReportsInitialise(destination::Web));
    EXPECT_EQ(GetItemOption(d.Section(2).Options, 1), 0) << "no new page before the report header";
    EXPECT_EQ(GetItemOption(d.Section(10).Options, 3), 0) << "no new page after the report footer";
    EXPECT_FLOAT_EQ(d.Item(1).X2, 21);
    EXPECT_FLOAT_EQ(d.Item(1).Y2, 18);
    EXPECT_TRUE(writer.Designer().Dirty);
    // The graph's bottom edge at 18 is ignored because it is written as its own image; the text
    // item's 1.75 decides.
    EXPECT_FLOAT_EQ(d.Section(5).ActualHeight, 1.75F) << "a separate picture does not raise its section";
    EXPECT_EQ(d.Item(2).Source, "a\r\nb");
    // The graph and the text are items 1 and 2, and the map output makes set-up append the icon
    // behind them.
    EXPECT_EQ(writer.Run().IconItem, 3);
    EXPECT_TRUE(writer.ObjectIsGraphic(3));
    EXPECT_EQ(d.Item(3).OpCode, 36);
    writer.EndBatch();
}

// The sites whose readings the store was asked to load, in order.
class LoadsRecorded : public ISiteReadings {
public:
    // The list belongs to the test and is only referred to here, so it must still exist whenever
    // readings are loaded.
    explicit LoadsRecorded(std::vector<long>& sites) : sites_(sites) {}
    bool RefreshReadings(int) override {
        // The store is not told which site it loads for, so the register's current site is noted.
        sites_.push_back(Seasons().Sites().CurrentRID());
        return true;
    }
    bool SaveReadings() override { return true; }

private:
    std::vector<long>& sites_;
};

// The web set-up walks every site for its map centres and graph pages, in
// every run over the batch: it reads the sites' own fields, so a printed run
// and a web build load only the readings of the sites their records reach.
TEST_F(RunSetupTest, TheSetUpsWalkOverTheSitesLoadsNoReadings) {
    WebBuild build(writer);
    ReportItem& graph = Add(report_section::Detail, 45, "SUMMARY");
    SetItemOption(graph.Options, item_option::SeparateImage, 1);
    for (const int destination : {destination::Printer, destination::Web}) {
        SCOPED_TRACE(destination);
        std::vector<long> loaded;
        // The register takes over the recorder, and each pass puts in a new one that writes to its
        // own list.
        Seasons().Sites().SetReadings(std::make_unique<LoadsRecorded>(loaded));
        ASSERT_TRUE(writer.ReportsInitialise(destination));
        // Farm 8's sites 1, 3 and 5 come first.
        EXPECT_EQ(Seasons().Sites().CurrentRID(), 1);
        // Each() also accepts an empty list, which is why the next check asks for at least one
        // load.
        EXPECT_THAT(loaded, testing::Each(1L)) << "readings of a site the walk passed";
        EXPECT_FALSE(loaded.empty()) << "the first record's readings";
        // The walk left the batch's readings on for the records.
        loaded.clear();
        ASSERT_TRUE(writer.MoveNext());
        // Records are sorted by farm, so site 3 follows site 1, and moving to it loads that site
        // once.
        EXPECT_EQ(loaded, std::vector<long>{3});
        // It still named a graph page for every site.
        const std::vector<std::string>& pages = build.GraphPageNames();
        // Slot 0 is not used for a site; slots 1 to 6 hold the pages of the six sites, on a
        // printed run too.
        ASSERT_EQ(pages.size(), 7u);
        for (std::size_t p = 1; p < pages.size(); ++p) EXPECT_FALSE(pages[p].empty()) << p;
        writer.EndBatch();
    }
}

}  // namespace
}  // namespace terva::test
