// The record loop: group breaks, despatches with and without a lookup join,
// the variables a record sets, the links of a grower and the event guard.
#include <algorithm>
#include <iterator>

#include "formulas/evaluate.h"
#include "reports/run_fixture.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"

namespace terva::test {
namespace {

// Runs reports over the fixture's six sites, which sort into two farms of three, and checks what
// each record brings about. Settings go into Definition() first; ReportsInitialise then starts the
// run and already stands on the first record, MoveNext steps on and answers false at the end, and
// EndBatch closes the run. Some tests leave the loop to Pass, which gives back the levels broken
// at each record; others step it by hand. The values of the current record are read from the
// shared variables in VQ() or from the items. Small writers derived here override
// OutputGDISectionIfSpace to note what a section holds at the moment it is sent out.
class RecordLoopTest : public RunTest {
protected:
    // The base set-up comes first because it prepares the program folder that WriteFile writes
    // into. Sites 2, 3, 5 and 6 get no lookup row on purpose: they are the unmatched records of
    // the join tests.
    void SetUp() override {
        RunTest::SetUp();
        // Two lookup rows for site 1, one for site 4.
        program.WriteFile("valves.lkp", "SITEID,VALVE\r\n1,V1a\r\n1,V1b\r\n4,V4\r\n");
    }
    // Changes the definition of the writer it is given, so it must follow any copying of a
    // definition into that writer; a later copy would overwrite the join settings.
    void Join(ReportWriter& w, bool outer) {
        ReportDefinition& d = w.Definition();
        d.JoinLookup = 1;
        d.OuterJoin = outer ? 1 : 0;
        d.LookupFile = program.Home() + "valves.lkp";
        // The names work in pairs, a record field and then the lookup column it must equal. The
        // second pair is empty, so SITE = SITEID is the only condition.
        d.JoinField = {"SITE", "SITEID", "", ""};
    }
    // The VALVE text at each despatch of the detail section.
    class ValveWriter : public ReportWriter {
    public:
        std::vector<std::string> valves;

    protected:
        bool OutputGDISectionIfSpace(int section) override {
            if (section == report_section::Detail) {
                // The variables are read here, during the despatch, because the next lookup row
                // replaces VALVE. Site 1 therefore gives "1:V1a" and then "1:V1b".
                valves.push_back(VQ().FindTextVariable("SITE") + ":" + VQ().FindTextVariable("VALVE"));
            }
            // Nothing is drawn, and each section gets the same answer, so the canvas has no
            // influence on what is collected.
            return true;
        }
    };
};

TEST_F(RecordLoopTest, ALevelOneBreakFallsOnTheFirstRecordOfEachFarm) {
    // The index is the sort level, counted from 1.
    writer.Definition().BreakOnChange[1] = 1;
    ASSERT_TRUE(writer.ReportsInitialise(destination::Printer));
    const auto breaks = Pass(writer);
    ASSERT_EQ(breaks.size(), 6u);
    // One inner list for each record, holding the levels that broke there. The farms hold sites 1,
    // 3, 5 and 2, 4, 6, so level 1 breaks at the first record and at the fourth.
    const std::vector<std::vector<int>> expected{{1}, {}, {}, {1}, {}, {}};
    EXPECT_EQ(breaks, expected);
    writer.EndBatch();
}

TEST_F(RecordLoopTest, ALevelOneBreakAlsoBreaksLevelTwo) {
    ReportDefinition& d = writer.Definition();
    d.BreakOnChange[1] = 1;
    d.SortField[2] = "CropNum";
    d.BreakOnChange[2] = 1;
    ASSERT_TRUE(writer.ReportsInitialise(destination::Printer));
    const auto breaks = Pass(writer);
    // Level 2 breaks only together with level 1 here, at records 1 and 4; the crop number causes
    // no break of its own inside a farm.
    const std::vector<std::vector<int>> expected{{1, 2}, {}, {}, {1, 2}, {}, {}};
    EXPECT_EQ(breaks, expected);
    writer.EndBatch();
}

// "Z-A" turns its level's order round; the other level keeps its own.
TEST_F(RecordLoopTest, EachSortLevelRunsInItsOwnOrder) {
    struct Case {
        int farmOrder;
        int siteOrder;
        std::vector<std::string> sites;
    };
    const Case cases[] = {
        {0, 0, {"1", "3", "5", "2", "4", "6"}},
        {1, 0, {"2", "4", "6", "1", "3", "5"}},
        {0, 1, {"5", "3", "1", "6", "4", "2"}},
        {1, 1, {"6", "4", "2", "5", "3", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.farmOrder) + "," + std::to_string(c.siteOrder));
        ReportDefinition& d = writer.Definition();
        d.SortField[2] = "SITES.SITE";
        // The definition outlives a run, so both orders are set in each case; otherwise a 1 from
        // the case before would carry over. With 1 and 0 the second farm comes first, its sites
        // still ascending: 2, 4, 6, 1, 3, 5.
        d.SortOrder[1] = c.farmOrder;
        d.SortOrder[2] = c.siteOrder;
        ASSERT_TRUE(writer.ReportsInitialise(destination::Printer));
        std::vector<std::string> sites;
        // The body runs before the first MoveNext because ReportsInitialise already stands on a
        // record; a plain while loop would lose the first site.
        do {
            sites.push_back(VQ().FindTextVariable("SITE"));
        } while (writer.MoveNext());
        EXPECT_EQ(sites, c.sites);
        writer.EndBatch();
    }
}

TEST_F(RecordLoopTest, ABreakFormatCanMakeValuesEqual) {
    ReportDefinition& d = writer.Definition();
    d.BreakOnChange[1] = 1;
    // A quoted pattern is literal text, so both farms format to the same word. The break compares
    // formatted texts, which leaves only the first record, with nothing before it, to break.
    d.BreakFormat[1] = "\"farm\"";
    ASSERT_TRUE(writer.ReportsInitialise(destination::Printer));
    const auto breaks = Pass(writer);
    const std::vector<std::vector<int>> expected{{1}, {}, {}, {}, {}, {}};
    EXPECT_EQ(breaks, expected);
    writer.EndBatch();
}

// Every entry of the break format list, and a pattern typed instead, shows
// the farm number as a cell of that format would; the two farms break apart
// wherever those texts differ.
TEST_F(RecordLoopTest, EachBreakFormatOfTheListBreaksWhereTheFormattedFarmChanges) {
    LoadFormatCodes();
    // Formats such as DWU and AMT go through the units, and the check of the list below reads the
    // format codes, so both are set up before any run.
    InitialiseUnits();
    struct Case {
        const char* format;
        // The number of breaks in the whole run, the one at the first record included; 1 means
        // that both farms format alike.
        int breaks;
        const char* firstFarm;  // farm 8 as the break compares it
    };
    const Case cases[] = {
        {"", 2, "8"},
        {"1", 2, "8.0"},
        {"2", 2, "8.00"},
        {"3", 2, "8.000"},
        {"0", 2, "8"},
        {"0.0", 2, "8.0"},
        {"0.00", 2, "8.00"},
        {"0.000", 2, "8.000"},
        // The farm number read as a date: 7 and 8 January 1900.
        {"d mmm", 2, "7 Jan"},
        {"d mmm yyyy", 2, "7 Jan 1900"},
        {"yyyy-mm-dd", 2, "1900-01-07"},
        {"d/m", 2, "7/1"},
        {"c", 2, "07/01/1900"},
        {"date/time", 2, "07/01/1900"},
        // Two whole days: the same time of day.
        {"HH:NN", 1, "00:00"},
        // Units in their standard form, a pumping rate per day in hours.
        {"DWU", 2, "8.0"},
        {"AMT", 2, "8"},
        {"AREA", 2, "8.0"},
        {"VOL", 2, "8"},
        {"VSW", 2, "8.0"},
        {"DEPTH", 2, "8"},
        {"EMITRATE", 2, "8"},
        {"PUMPRATE", 2, "0.3"},
        {"PAPER", 2, "8.0"},
        {"RZ", 2, "8.00"},
        {"LONGTIME", 2, "192:00"},
        {"IRR", 2, "8"},
        {"IRRDEPTH", 2, "8"},
        {"IRRVOLUME", 2, "8"},
        {"IRRTIME", 2, "192:00"},
        // Typed, and typed in another case.
        {"#,##0.0", 2, "8.0"},
        {"amt", 2, "8"},
        {"\"farm\"", 1, "farm"},
    };
    // The table holds every entry the list offers.
    for (int code = 0; code < FormatCodeCount; ++code) {
        const std::string entry = FormatCodeFormatText(code);
        if (entry.empty()) continue;
        // An entry added to the format list without a case here fails, and the message shows its
        // text.
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) { return entry == c.format; }))
            << entry;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ReportDefinition& d = writer.Definition();
        d.BreakOnChange[1] = 1;
        d.BreakFormat[1] = c.format;
        ASSERT_TRUE(writer.ReportsInitialise(destination::Printer));
        // GroupBreak is called by hand instead of through Pass, since LastValue holds the
        // formatted farm only after this call.
        ASSERT_TRUE(writer.GroupBreak(1));
        // For PUMPRATE farm 8 becomes 8 / 24 = 0.33, shown as "0.3", and the next farm, 9, becomes
        // 0.375, which differs at one decimal. LONGTIME turns 8 days into 8 * 24 = 192 hours.
        EXPECT_EQ(writer.Run().Breaks[1].LastValue.ToText(), c.firstFarm);
        // Starts at 1 for the break just asserted; the loop then asks once for each later record.
        int breaks = 1;
        while (writer.MoveNext()) breaks += writer.GroupBreak(1) ? 1 : 0;
        EXPECT_EQ(breaks, c.breaks);
        writer.EndBatch();
    }
    // None of the formats, typed ones included, may bring up a message.
    EXPECT_EQ(Shown(), "");
}

TEST_F(RecordLoopTest, EachMatchingLookupRowIsOneDespatch) {
    ValveWriter w;
    // A writer made in the test has a run of its own, so it needs the fixture's page as its canvas
    // before the run starts.
    w.Run().MiniCanvas.SetCanvas(&page);
    w.Definition() = writer.Definition();
    Join(w, false);
    ASSERT_TRUE(w.ReportsInitialise(destination::Printer));
    Pass(w);
    // Sites without a lookup row send out no detail at all. The rest keep the report's farm order,
    // and the two rows of site 1 keep the order of the lookup file.
    const std::vector<std::string> expected{"1:V1a", "1:V1b", "4:V4"};
    EXPECT_EQ(w.valves, expected);
    w.EndBatch();
}

TEST_F(RecordLoopTest, AnOuterJoinDespatchesAnUnmatchedRecordOnceWithNull) {
    ValveWriter w;
    w.Run().MiniCanvas.SetCanvas(&page);
    w.Definition() = writer.Definition();
    Join(w, true);
    ASSERT_TRUE(w.ReportsInitialise(destination::Printer));
    Pass(w);
    // Three matches and four unmatched sites make seven despatches, in the record order 1, 3, 5,
    // 2, 4, 6. An unmatched site still passes once, with Null in place of the lookup column.
    const std::vector<std::string> expected{"1:V1a", "1:V1b", "3:Null", "5:Null", "2:Null", "4:V4", "6:Null"};
    EXPECT_EQ(w.valves, expected);
    w.EndBatch();
}

TEST_F(RecordLoopTest, AJoinedItemTakesTheValueOfEachLookupRow) {
    // What the item naming the lookup column holds at each despatch.
    class ItemWriter : public ReportWriter {
    public:
        std::vector<std::string> values;

    protected:
        bool OutputGDISectionIfSpace(int section) override {
            // The item's value has to be copied at each despatch; after the run only the last
            // row's value could be read from it.
            if (section == report_section::Detail) values.push_back(Definition().Item(1).Value.ToText());
            return true;
        }
    };
    ItemWriter w;
    w.Run().MiniCanvas.SetCanvas(&page);
    w.Definition() = writer.Definition();
    Join(w, false);
    // Added after the definition was copied, since the copy replaces the items as well.
    w.AddPrintObject();
    ReportItem& valve = w.Definition().Item(1);
    valve.Active = true;
    valve.Section = report_section::Detail;
    // Code 20 takes the value of the field named in Source, and that name may be a lookup column
    // as well as a site field.
    valve.OpCode = 20;
    valve.Source = "VALVE";
    valve.Options = kDefaultItemOptions;
    ASSERT_TRUE(w.ReportsInitialise(destination::Printer));
    Pass(w);
    const std::vector<std::string> expected{"V1a", "V1b", "V4"};
    EXPECT_EQ(w.values, expected);
    w.EndBatch();
}

TEST_F(RecordLoopTest, ColumnsAndDetailPrintForEachRecord) {
    ReportDefinition& d = recorded.Definition();
    d.AutomaticColumnWidths = 1;
    Add(7, 20, "NAME", "Site");
    // Add puts its items into writer, not into recorded, so both the items and their count have to
    // be carried over.
    recorded.Definition().Items = writer.Definition().Items;
    recorded.Definition().ItemCount = writer.Definition().ItemCount;
    recorded.Definition().Item(1).Width = 3;
    ASSERT_TRUE(recorded.ReportsInitialise(destination::Printer));
    // The variables keep the values of the last record after the pass, which is site 6; that is
    // why C1 below reads B6.
    Pass(recorded);
    // Six records with two sections each, the columns before the detail.
    ASSERT_EQ(recorded.sections.size(), 12u);
    EXPECT_EQ(recorded.sections[0], report_section::Columns);
    EXPECT_EQ(recorded.sections[1], report_section::Detail);
    // The column's value is also published as C1.
    EXPECT_EQ(VQ().FindTextVariable("C1"), "B6");
    recorded.EndBatch();
}

TEST_F(RecordLoopTest, ItemsTakeTheirValuesFromEachSite) {
    Add(5, 20, "NAME");
    Add(5, 21, "Site %NAME%");
    // The three codes read Source differently: 20 as a field name, 21 as text with %NAME%
    // replaced, 22 as a formula.
    Add(5, 22, "SITE * 10");
    ASSERT_TRUE(writer.ReportsInitialise(destination::Printer));
    // The second record in farm order is site 3, so the values become A3, "Site A3" and 3 * 10 =
    // 30.
    ASSERT_TRUE(writer.MoveNext());
    const ReportDefinition& d = writer.Definition();
    EXPECT_EQ(d.Item(1).Value.ToText(), "A3");
    EXPECT_EQ(d.Item(2).Value.ToText(), "Site A3");
    EXPECT_EQ(d.Item(3).Value.ToText(), "30");
    writer.EndBatch();
}

// A site field without a value (a site not read yet) is missing on the page,
// as on the screen, not a soil without water; a stored 0 stays 0.
TEST_F(RecordLoopTest, ASiteFieldWithoutAValueIsMissingNotZero) {
    for (long rid = 1; rid <= 6; ++rid) {
        // SaveField writes to the row the table stands on, so each site is found first. All six
        // get the 0, whichever record the run stops at.
        ASSERT_TRUE(Seasons().Sites().FindRID(rid, false));
        ASSERT_TRUE(Seasons().Sites().SaveField("FULL", Variant(0.0)));
    }
    Add(5, 22, "CRNTAMT");
    Add(5, 22, "FULL");
    ASSERT_TRUE(writer.ReportsInitialise(destination::Printer));
    ASSERT_TRUE(writer.MoveNext());
    // Checked before formatting, so that a value turned into 0 on the way is told apart from one
    // only shown differently.
    EXPECT_TRUE(writer.Definition().Item(1).Value.IsNull()) << writer.Definition().Item(1).Value.ToText();
    EXPECT_EQ(writer.FormatText(1, false), "-");
    EXPECT_EQ(writer.FormatText(2, false), "0.00");
    writer.EndBatch();
}

TEST_F(RecordLoopTest, EachGrowerGetsItsFolderAndLinks) {
    ReportDefinition& d = writer.Definition();
    // LocalDataRoot is the place on disk where the folders are made; WebAddress and WebDataRoot
    // only build the links. Home() ends in its own separator, so the name is simply appended.
    d.LocalDataRoot = program.Home() + "web";
    d.WebAddress = "farm.test";
    d.WebDataRoot = "pub";
    d.WebBase = "soil report";
    d.HTMLFileMode = 1;
    d.WebOutput[web_output::WebPages] = 1;
    d.WebOutput[web_output::Rss] = 1;
    ASSERT_TRUE(writer.ReportsInitialise(destination::Web));
    // The first grower is counted, and its folder made, by ReportsInitialise itself, before any
    // MoveNext.
    EXPECT_EQ(writer.Run().GrowerCount, 1);
    const std::string folder = Seasons().Sites().Folder();
    ASSERT_EQ(writer.Run().PageFolder, folder);
    EXPECT_TRUE(std::filesystem::is_directory(program.Home() + "web/" + folder));
    // The plain address keeps the space of the base name, whereas the links below write it as %20.
    EXPECT_EQ(VQ().FindTextVariable("rssurl"), "http://farm.test/pub/" + folder + "/soil report.rss");
    EXPECT_EQ(VQ().FindTextVariable("WebLink"), "<a href=\"http://farm.test/pub/" + folder +
                                                    "/soil%20report.htm\" title=\"soil report full details\" >web</a>");
    // WebLinks joins the links of the outputs switched on, here web pages and RSS, with a bar
    // between them.
    EXPECT_EQ(VQ().FindTextVariable("WebLinks"),
              VQ().FindTextVariable("WebLink") + "|<a href=\"http://farm.test/pub/" + folder +
                  "/soil%20report.rss\" title=\"subscribe to RSS feed\" >"
                  "<img src=\"http://farm.test/pub/feed-icon16x16.png\" border=\"0\">RSS</a>");
    // A relative web link leaves the address out; feeds never do.
    EXPECT_EQ(writer.XMLLink(web_output::WebPages, false),
              "<a href=\"soil%20report.htm\" title=\"soil report full details\" >web</a>");
    EXPECT_NE(writer.XMLLink(web_output::Rss, false).find("http://farm.test/pub/" + folder + "/"), std::string::npos);
    // A relative link's icon is the web root's, one folder up from the grower's page.
    EXPECT_NE(writer.XMLLink(web_output::Rss, false).find("<img src=\"../feed-icon16x16.png\""), std::string::npos);
    // The empty body is intended: moving to the next grower's records is what counts it and makes
    // its folder.
    while (writer.MoveNext()) {
    }
    EXPECT_EQ(writer.Run().GrowerCount, 2);
    EXPECT_TRUE(std::filesystem::is_directory(program.Home() + "web/vale-dir"));
    writer.EndBatch();
}

TEST_F(RecordLoopTest, NoRecordsMeansNoRun) {
    writer.Definition().Where = "SITE > 100";
    EXPECT_FALSE(writer.ReportsInitialise(destination::Printer));
    EXPECT_NE(Shown().find("No sites match"), std::string::npos) << Shown();
    // After a refused start there is no record to go to either.
    EXPECT_FALSE(writer.MoveFirst());
    // A refused condition is told once, by the batch.
    program.Messages().shown.clear();
    // The text after the semicolon is a second statement, so the condition is refused as a whole,
    // with one message that is not the one about finding no sites.
    writer.Definition().Where = "1=1; DROP TABLE SITES";
    EXPECT_FALSE(writer.ReportsInitialise(destination::Printer));
    EXPECT_EQ(Shown().find("No sites match"), std::string::npos) << Shown();
    EXPECT_EQ(program.Messages().shown.size(), 1u) << Shown();
}

TEST_F(RecordLoopTest, EventsHandledDuringTheLoopCannotStartOrMoveARun) {
    ASSERT_TRUE(writer.ReportsInitialise(destination::Printer));
    int nested = 0;
    int refused = 0;
    // The hook is called while the loop handles events. From inside it both a new start and a step
    // must be refused, which adds two to refused on each call.
    Seasons().WindowHooks().eventPump = [&] {
        ++nested;
        refused += writer.ReportsInitialise(destination::Printer) ? 0 : 1;
        refused += writer.MoveNext() ? 0 : 1;
    };
    int records = 1;
    while (writer.MoveNext()) ++records;
    // The lambda holds references to locals of this test, so it is taken out before they go, and
    // before EndBatch could change the counts.
    Seasons().WindowHooks().eventPump = nullptr;
    // Still six: no nested MoveNext took a record away from the outer loop.
    EXPECT_EQ(records, 6);
    // Without at least one call the next check would pass as 0 = 2 * 0.
    EXPECT_GT(nested, 0);
    EXPECT_EQ(refused, 2 * nested);
    writer.EndBatch();
}

TEST_F(RecordLoopTest, AnErrorStopsTheLoop) {
    ASSERT_TRUE(writer.ReportsInitialise(destination::Printer));
    // Set by hand to stand for a failure during the run. Records are still left, so the false from
    // MoveNext comes from the flag and not from the end of the data.
    writer.Run().RunError = true;
    EXPECT_FALSE(writer.MoveNext());
    writer.EndBatch();
}

}  // namespace
}  // namespace terva::test
