// The .rpt file: the writer against a golden file, the reader's line kinds
// and fields, what a save and a load keep, and bad files.
#include <fstream>
#include <functional>
#include <random>

#include "reports/reports_fixture.h"

namespace terva::test {
namespace {

// Writes report definitions to .rpt files in the program's Reports folder and reads them back,
// through SaveReportDefinition and LoadReportDefinition. Saving takes its path from
// Definition().FileName, while loading is given the path. Some tests load into the same writer,
// where settings that a load does not touch remain from before; others load into a fresh one,
// which shows only defaults and what the file holds. A file is made of lines with fields split by
// ~, and most reader tests write such lines directly and then look at the definition or at the
// messages and trace.
class RptFileTest : public ReportsTest {
protected:
    std::string Path(const std::string& name = "r.rpt") { return program.Home() + "Reports/" + name; }

    // Loads a file of these lines (CR LF after each).
    bool LoadLines(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines) text += line + "\r\n";
        program.WriteFile("Reports/r.rpt", text);
        // Loads into the fixture's writer, so whatever a test set on it beforehand is still there
        // unless the load replaces it.
        return writer.LoadReportDefinition(Path());
    }

    // A definition with every kind of setting and a few items.
    void FillDefinition() {
        ReportDefinition& d = writer.Definition();
        d.OutputFile = program.Home() + "out.txt";
        d.HTMLFileMode = 1;
        d.RecordSourceType = 0;
        d.JoinLookup = 1;
        d.LookupFile = "valves.lkp";
        // The four names form two pairs of record field and lookup column; the second pair is
        // unused.
        d.JoinField = {"SITE", "SITEID", "", ""};
        d.LookupHeaderLines = "1";
        d.FirstLineHasNames = 1;
        d.SortField[1] = "FARM";
        d.SortOrder[1] = 1;
        d.BreakOnChange[1] = 1;
        d.BreakFormat[1] = "mmm";
        d.SortField[2] = "NAME";
        d.Where = "CROP=1";
        // The line end inside the SQL matters: a definition line cannot hold one, so it is kept as
        // a bar in the file and comes back as CR LF.
        d.SQL = "SELECT SITE\r\nFROM SITES";
        d.DatabaseName = "SEASON.MDB";
        d.Delimiter = "{TAB}";
        d.SiteGroup = "3";
        d.SiteFarm = "8";
        d.SiteCrop = "0";
        d.WhichSeason = 2;
        d.WhichSite = 4;
        d.PrinterChoice = 1;
        d.PrinterName = "Laser1";
        d.PaperSize = "9";
        d.Orientation = 2;
        d.FontName = "Arial";
        d.FontSize = "10";
        // The last margin is left empty, unlike a margin of 0, to show how an empty box is
        // written.
        d.Margin = {2.5F, 2.5F, 1.5F, std::nullopt};
        d.ColumnHeadersPosition = 1;
        d.EmailSubject = "Report %D3%";
        d.EmailMessage = "Hello\r\nsee %WebLinks%";
        d.SMSMessage = "See %WebLinks%";
        d.WebOutput = {1, 1, 0, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1};
        d.WebBase = "farms";
        d.CSSFile = "terva.css";
        d.CanDoTables = 1;
        d.Section(5).Height = 0.6F;
        d.Section(1).Active = false;
        d.Section(7).Height = 0.5F;
        // Each returned reference is filled in before the next Add, because Add may grow the item
        // array.
        ReportItem& date = Add(1, 21, "%D2%");
        date.X2 = 4;
        date.Y2 = 1;
        // An inactive item is not dropped from the file; its line begins with an apostrophe.
        date.Active = false;
        ReportItem& value = Add(5, 22, "CRNTAMT", "Current\r\namount");
        value.X1 = 0.5F;
        value.Y1 = 0;
        value.X2 = 3.25F;
        value.Y2 = 3;
        value.Font = "Arial";
        value.Size = 10;
        value.Format = "11";
        value.Align = 1;
        value.Colour = 255;
        value.CSSClass = "amount";
        ReportItem& column = Add(7, 20, "NAME", "Site");
        column.Width = 2.5F;
        // Three different bytes, so that a mix-up of the colour's parts would show.
        column.Colour = 0x123456;
        column.Y2 = -1;
    }
};

TEST_F(RptFileTest, TheWriterWritesTheGoldenFile) {
    FillDefinition();
    writer.Definition().FileName = Path();
    // Set by hand, so that the false after the save is known to come from the save.
    writer.Designer().Dirty = true;
    ASSERT_TRUE(writer.SaveReportDefinition());
    EXPECT_FALSE(writer.Designer().Dirty);
    const std::string written = ReadFile(Path());
    const std::string golden = ReadFile(std::string(TERVA_TEST_DATA_DIR) + "/reports/golden.rpt");
    // The comparison is byte for byte, so spacing around numbers, line ends and the order of lines
    // all count. A deliberate change to the written form needs a new golden file.
    EXPECT_EQ(written, golden);
    // 21 opcode lines, then the eleven sections, each followed by its items.
    EXPECT_NE(written.find("\r\nD~SECTION~Source~X1~Y1~X2~Y2~Font~Size~Title~VOMAFormat~Align~HTMLTag~Spare3~LinkText~"
                           "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGG~detail~0.6\r\nD~Value~CRNTAMT~0.5~0~3.25~ 3 ~"),
              std::string::npos);
}

TEST_F(RptFileTest, SaveLoadSaveGivesTheSameBytes) {
    // Comments and the WAP output come back too; an empty margin would come
    // back as 0, and the window keeps its own style sheet and selection.
    // No column-headers entry chosen is written as -1 and read back so.
    FillDefinition();
    writer.Definition().ColumnHeadersPosition = -1;
    writer.Definition().Margin[3] = 2.5F;
    writer.Definition().Item(2).Comment = "checked by Ann";
    writer.Definition().WebOutput[web_output::Wap] = 1;
    writer.Definition().FileName = Path();
    ASSERT_TRUE(writer.SaveReportDefinition());
    // Kept in memory before the load, as the measure for the second save.
    const std::string first = ReadFile(Path());
    ASSERT_TRUE(writer.LoadReportDefinition(Path()));
    EXPECT_EQ(writer.Definition().Item(2).Comment, "checked by Ann");
    EXPECT_EQ(writer.Definition().WebOutput[web_output::Wap], 1);
    EXPECT_EQ(writer.Definition().ColumnHeadersPosition, -1);
    // The second save goes to another name, so the bytes compared below can only come from this
    // save and not from the first file.
    writer.Definition().FileName = Path("again.rpt");
    ASSERT_TRUE(writer.SaveReportDefinition());
    EXPECT_EQ(ReadFile(Path("again.rpt")), first);
}

TEST_F(RptFileTest, AFreshLoadTakesWhatTheFileHolds) {
    FillDefinition();
    writer.Definition().FileName = Path();
    ASSERT_TRUE(writer.SaveReportDefinition());
    // A new writer has nothing left from FillDefinition, so what it shows afterwards is either
    // read from the file or a default.
    ReportWriter other;
    ASSERT_TRUE(other.LoadReportDefinition(Path()));
    const ReportDefinition& a = writer.Definition();
    const ReportDefinition& b = other.Definition();
    EXPECT_EQ(b.OutputFile, "out.txt") << "stored relative to the program folder";
    EXPECT_EQ(b.SQL, a.SQL);
    EXPECT_EQ(b.Margin[2], 1.5F);
    EXPECT_EQ(b.ColumnHeadersPosition, 1);
    EXPECT_EQ(b.Margin[3], 0.0F) << "an empty box comes back as 0";
    EXPECT_EQ(b.CSSFile, "") << "the HTML line is not read";
    EXPECT_EQ(b.SiteGroup, "") << "the selection is read only under its option";
    ASSERT_EQ(b.ItemCount, 3);
    // Items are numbered from 1 and keep their order. The inactive date item and the column are
    // among the three, so each kind of line is compared.
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(b.Item(n).Section, a.Item(n).Section) << n;
        EXPECT_EQ(b.Item(n).Title, a.Item(n).Title) << n;
        EXPECT_EQ(b.Item(n).Y2, a.Item(n).Y2) << n;
        EXPECT_EQ(b.Item(n).Colour, a.Item(n).Colour) << n;
        EXPECT_EQ(b.Item(n).Options, a.Item(n).Options) << n;
    }
}

TEST_F(RptFileTest, TildesAndApostrophesComeBackWhole) {
    ReportDefinition& d = writer.Definition();
    d.SQL = "SELECT * FROM SITES WHERE CROP='Apples'";
    // The tilde splits fields and the apostrophe marks inactive lines and comments, so both have a
    // meaning to the reader. Inside a value they must come back as plain characters.
    d.Where = "NAME<>'x~y'";
    Add(5, 21, "Grower's ~ note", "O'Brien's");
    d.FileName = Path();
    ASSERT_TRUE(writer.SaveReportDefinition());
    ReportWriter other;
    ASSERT_TRUE(other.LoadReportDefinition(Path()));
    EXPECT_EQ(other.Definition().SQL, d.SQL);
    EXPECT_EQ(other.Definition().Where, d.Where);
    ASSERT_EQ(other.Definition().ItemCount, 1);
    EXPECT_EQ(other.Definition().Item(1).Source, "Grower's ~ note");
    EXPECT_EQ(other.Definition().Item(1).Title, "O'Brien's");
}

TEST_F(RptFileTest, TheReaderTakesEachKindOfLine) {
    struct Case {
        std::vector<std::string> lines;
        // Receives the definition after the load. A failed ASSERT leaves only this function, so
        // the remaining cases still run.
        std::function<void(const ReportDefinition&)> check;
    };
    const Case cases[] = {
        {{"'PH~21~Date~0~0~4~ 1 "},
         [](const ReportDefinition& d) {
             ASSERT_EQ(d.ItemCount, 1);
             // The apostrophe at the start of the line makes the item inactive, but the rest of
             // the line is read as usual.
             EXPECT_FALSE(d.Item(1).Active);
             EXPECT_EQ(d.Item(1).Section, 1);
             EXPECT_EQ(d.Item(1).OpCode, 21);
             // Numbers may have spaces around them, as in " 1 ".
             EXPECT_FLOAT_EQ(d.Item(1).Y2, 1);
         }},
        {{"ORDER~SITE~ 1 ~ 1 ~"},
         [](const ReportDefinition& d) {
             // The line carries no level number; the first ORDER line fills level 1, with its
             // field, order and break flag in that sequence.
             EXPECT_EQ(d.SortField[1], "SITE");
             EXPECT_EQ(d.SortOrder[1], 1);
             EXPECT_EQ(d.BreakOnChange[1], 1);
         }},
        {{"JOIN~ 1 ~a.lkp~F~G~~~0.5~ 0 "},
         [](const ReportDefinition& d) {
             EXPECT_EQ(d.JoinLookup, 1);
             EXPECT_EQ(d.LookupFile, "a.lkp");
             // The names after the file are the join pairs, F and then G, followed by two empty
             // ones; the header line count comes next.
             EXPECT_EQ(d.JoinField[1], "G");
             EXPECT_EQ(d.LookupHeaderLines, "0") << "halves go to the even neighbour";
             EXPECT_EQ(d.OuterJoin, 0);
         }},
        {{"OUTERJOIN~1~x.lkp~A~B~~~1~1"}, [](const ReportDefinition& d) { EXPECT_EQ(d.OuterJoin, 1); }},
        {{"outerjoin~1~x.lkp~A~B~~~1~1"},
         [](const ReportDefinition& d) {
             // The line kind itself is recognised in small letters too, so the join is still
             // switched on.
             EXPECT_EQ(d.JoinLookup, 1);
             EXPECT_EQ(d.OuterJoin, 0) << "only the capital opcode sets the outer join";
         }},
        {{"D~22~x~1~1~3~ 2 ~Arial~10~Title~~LEFT~HTMLTag~RED~~~~0 'note"},
         [](const ReportDefinition& d) {
             ASSERT_EQ(d.ItemCount, 1);
             EXPECT_TRUE(d.Item(1).Active);
             EXPECT_FLOAT_EQ(d.Item(1).Y2, 2);
             // A colour may be given by name; RED is stored as 255, red being the low byte.
             EXPECT_EQ(d.Item(1).Colour, 255);
             // The last field is "0 'note": the number before the apostrophe is the width, and the
             // text after it becomes the comment.
             EXPECT_FLOAT_EQ(d.Item(1).Width, 0);
             EXPECT_EQ(d.Item(1).Comment, "note");
         }},
        {{"D~22~x~1~1~3~2~Arial~10~Title"},
         [](const ReportDefinition& d) {
             // The line ends after the title. Fields that are not there take defaults, and the
             // options become the usual default letters instead of thirty G.
             ASSERT_EQ(d.ItemCount, 1);
             EXPECT_EQ(d.Item(1).Format, "");
             EXPECT_EQ(d.Item(1).Align, 0);
             EXPECT_EQ(d.Item(1).Colour, 0);
             EXPECT_EQ(d.Item(1).Options, kDefaultItemOptions);
         }},
        {{"c3~SITENAME~2.5~~R~~Site"},
         [](const ReportDefinition& d) {
             // A column line has a shorter layout than an item line and names no operation, so
             // code 22 is filled in. The 3 of c3 does not set the item's number: it is the first
             // item of the file.
             ASSERT_EQ(d.ItemCount, 1);
             const ReportItem& item = d.Item(1);
             EXPECT_EQ(item.Section, 7);
             EXPECT_TRUE(item.Active);
             EXPECT_EQ(item.OpCode, 22);
             EXPECT_EQ(item.Source, "SITENAME");
             EXPECT_FLOAT_EQ(item.Width, 2.5F);
             // The single letter R is enough to give the alignment right, stored as 1.
             EXPECT_EQ(item.Align, 1);
             EXPECT_EQ(item.Title, "Site");
             EXPECT_EQ(item.Options, std::string(30, 'G'));
         }},
        {{"CH~21~Heading"},
         [](const ReportDefinition& d) {
             ASSERT_EQ(d.ItemCount, 1);
             EXPECT_EQ(d.Item(1).Section, 6) << "CH is the column-header section, no column line";
         }},
        {{"'SQL~select 1|from x", "'D~SECTION~~~~~~~~~~~~~~HI~~0.6"},
         [](const ReportDefinition& d) {
             // The apostrophe does not stop an SQL line from being read, and its bar becomes a
             // line end.
             EXPECT_EQ(d.SQL, "select 1\r\nfrom x");
             // On a section line the same apostrophe switches the section off, while its options,
             // class and height are still taken.
             EXPECT_FALSE(d.Section(5).Active);
             // Two letters in the file are filled up with G to the full thirty.
             EXPECT_EQ(d.Section(5).Options, "HI" + std::string(28, 'G'));
             EXPECT_EQ(d.Section(5).CSSClass, "detail") << "an empty class keeps the section's";
             EXPECT_FLOAT_EQ(d.Section(5).Height, 0.6F);
         }},
        {{"XML~1~0~0~0~0~1~1~0~0~0~0"},
         [](const ReportDefinition& d) {
             EXPECT_EQ(d.WebOutput[web_output::Wap], 1) << "field 7 gives the WAP output back";
             EXPECT_EQ(d.WebOutput[web_output::Map], 1) << "the map page follows Google Map";
         }},
        {{"COLUMNHEADERS~ 3 "}, [](const ReportDefinition& d) { EXPECT_EQ(d.ColumnHeadersPosition, 3); }},
        {{"COLUMNHEADERS~ 2 "},
         [](const ReportDefinition& d) { EXPECT_EQ(d.ColumnHeadersPosition, 2) << "first page only"; }},
        {{"COLUMNHEADERS~ 9 "},
         [](const ReportDefinition& d) { EXPECT_EQ(d.ColumnHeadersPosition, -1) << "no entry has it"; }},
        {{"GROUP~7", "SELECT~ 2 ~ 3 "},
         [](const ReportDefinition& d) {
             EXPECT_EQ(d.SiteGroup, "") << "without the option the selection is not taken";
             EXPECT_EQ(d.WhichSite, 0);
         }},
        {{},
         [](const ReportDefinition& d) {
             EXPECT_EQ(d.ItemCount, 0);
             // These texts are the defaults of a new writer; an empty file neither fails nor
             // clears them.
             EXPECT_EQ(d.EmailSubject, "New report available %D3%");
             EXPECT_EQ(d.EmailMessage, "New report are available at %WebLinks%");
             EXPECT_EQ(d.SMSMessage, "New report at %WebLinks%");
             EXPECT_EQ(d.WebBase, "r") << "the base name defaults to the file's name";
             EXPECT_EQ(d.SortField[1], "FARM");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.empty() ? std::string("empty file") : c.lines.front());
        // A new writer for each case, so a value read in the case before cannot satisfy a check.
        // LoadLines is not used for that reason: it loads into the shared writer.
        ReportWriter fresh;
        std::string text;
        for (const auto& line : c.lines) text += line + "\r\n";
        // The cases share one file name, which also gives the last case its base name "r".
        program.WriteFile("Reports/r.rpt", text);
        ASSERT_TRUE(fresh.LoadReportDefinition(Path()));
        c.check(fresh.Definition());
    }
}

TEST_F(RptFileTest, ALoadDropsTheItemsBeforeAndKeepsWhatItDoesNotReset) {
    Add(5, 21, "old");
    // These two settings have no line in the file loaded below, so they stay, whereas the items
    // are replaced even though the file holds only one.
    writer.Definition().EmailSubject = "Kept";
    writer.Definition().Delimiter = ",";
    ASSERT_TRUE(LoadLines({"D~21~new"}));
    ASSERT_EQ(writer.Definition().ItemCount, 1);
    EXPECT_EQ(writer.Definition().Item(1).Source, "new");
    EXPECT_EQ(writer.Definition().EmailSubject, "Kept");
    EXPECT_EQ(writer.Definition().Delimiter, ",");
}

// A section is what the file says, whatever the definition shown before had:
// one without a line is left out with its defaults, unless the file gives it
// items of its own.
TEST_F(RptFileTest, ASectionTheFileDoesNotNameIsLeftOut) {
    ReportDefinition& d = writer.Definition();
    // Each section gets settings that differ from the defaults, so anything the load fails to
    // reset would be seen.
    for (int n = 1; n <= kReportSections; ++n) {
        d.Section(n).Active = true;
        d.Section(n).Options = "HI" + std::string(28, 'G');
        d.Section(n).CSSClass = "before";
    }
    // Four situations in one file: a section named by its line, an item in that section, an active
    // item whose section has no line, and an inactive item whose section has none.
    ASSERT_TRUE(LoadLines({"D~SECTION~~~~~~~~~~~~~~~~0.6", "D~21~Site", "PH~21~Title", "'RF~21~Total"}));
    EXPECT_TRUE(d.Section(report_section::Detail).Active) << "named by its line";
    EXPECT_EQ(d.Section(report_section::Detail).CSSClass, "detail");
    EXPECT_TRUE(d.Section(report_section::PageHeader).Active) << "no line, but an item";
    EXPECT_FALSE(d.Section(report_section::ReportFooter).Active) << "no line, only an item left out";
    for (int n : {report_section::ReportHeader, report_section::PageFooter, report_section::Group1Header}) {
        EXPECT_FALSE(d.Section(n).Active) << n;
        EXPECT_EQ(d.Section(n).Options, std::string(30, 'G')) << n;
        EXPECT_EQ(d.Section(n).CSSClass, DefaultSectionClass(n)) << n;
    }
}

TEST_F(RptFileTest, TheSiteSelectionIsTakenUnderItsOption) {
    // This option must be set before the load, since the reader looks at it when it meets the
    // selection lines.
    writer.Definition().SeasonSiteRPT = true;
    ASSERT_TRUE(LoadLines({"GROUP~7", "FARM~ 9", "CROP~", "SELECT~CURRENT~ 4 "}));
    EXPECT_EQ(writer.Definition().SiteGroup, "7");
    // Farm and group are kept as text, so the space before the 9 stays; the season and site of the
    // SELECT line are turned into numbers.
    EXPECT_EQ(writer.Definition().SiteFarm, " 9");
    EXPECT_EQ(writer.Definition().SiteCrop, "") << "an empty number stays empty";
    // The word CURRENT is accepted in place of a number and stands for 2.
    EXPECT_EQ(writer.Definition().WhichSeason, 2);
    EXPECT_EQ(writer.Definition().WhichSite, 4);
}

TEST_F(RptFileTest, AFlagThatIsNoNumberFailsTheLoadWithItsLine) {
    // The good line comes first on purpose: a failure stops the reading but does not undo what
    // earlier lines have set.
    EXPECT_FALSE(LoadLines({"OUTPUT~0~0~x.txt~ 0 ", "JOIN~yes~a.lkp"}));
    EXPECT_NE(Shown().find("FExport: LoadReportDefinition():file=|" + Path() + "| line=|JOIN~yes~a.lkp|"),
              std::string::npos)
        << Shown();
    EXPECT_EQ(writer.Definition().OutputFile, "x.txt") << "what was read before stays";
}

TEST_F(RptFileTest, UnknownLinesAndOpcodesAreSkippedAndTraced) {
    // An unknown kind of line, an unknown operation name and a number that is no operation; the
    // good line at the end shows that reading goes on after them.
    ASSERT_TRUE(LoadLines({"NOSUCH~1", "D~Bogus~x", "D~500~x", "D~21~kept"}));
    // A skipped line leaves no empty item behind.
    ASSERT_EQ(writer.Definition().ItemCount, 1);
    EXPECT_EQ(writer.Definition().Item(1).Source, "kept");
    EXPECT_TRUE(Traced("item(fis_Section)=NOSUCH ,so section=-1 - skip line"));
    EXPECT_TRUE(Traced("unrecognised opcode: Bogus"));
    EXPECT_TRUE(Traced("unrecognised opcode: 500"));
}

TEST_F(RptFileTest, ACodeWithoutANameIsKeptAsItsNumber) {
    Add(5, 99, "x");
    writer.Definition().FileName = Path();
    ASSERT_TRUE(writer.SaveReportDefinition());
    // With no name to write, the number itself stands in the operation field, and the reader
    // accepts it there. Not every number is taken: 500 is skipped in the test before.
    EXPECT_NE(ReadFile(Path()).find("\r\nD~99~x~"), std::string::npos);
    ReportWriter other;
    ASSERT_TRUE(other.LoadReportDefinition(Path()));
    ASSERT_EQ(other.Definition().ItemCount, 1);
    EXPECT_EQ(other.Definition().Item(1).OpCode, 99);
}

// The alignment names are fixed: a reader that never loaded the code tables
// reads them as well.
TEST_F(RptFileTest, AlignmentsReadWithoutLoadedCodeTables) {
    // Puts empty tables in place of those the fixture loaded.
    Program().Object<CodeTables>() = CodeTables{};
    struct Case {
        const char* line;
        int align;
    };
    // Capitals and small letters read alike, and single letters work as well as whole names. An
    // unknown name such as Q gives 0, the same as left, and does not fail the load.
    for (const Case& c : {Case{"c3~SITENAME~2.5~~R~~Site", 1}, Case{"c1~SITENAME~2.5~~c~~Site", 2},
                          Case{"c1~SITENAME~2.5~~L~~Site", 0}, Case{"c1~SITENAME~2.5~~rightwrap~~Site", 5},
                          Case{"D~22~x~1~1~3~2~Arial~10~Title~~CENTREWRAP", 4}, Case{"c1~SITENAME~2.5~~Q~~Site", 0}}) {
        SCOPED_TRACE(c.line);
        // Each load drops the item of the case before, so the count stays 1 throughout the loop.
        ASSERT_TRUE(LoadLines({c.line}));
        ASSERT_EQ(writer.Definition().ItemCount, 1);
        EXPECT_EQ(writer.Definition().Item(1).Align, c.align);
    }
}

TEST_F(RptFileTest, AWindows1252FileReadsAsItsCharacters) {
    // Byte E9 is an accented e in Windows-1252; followed by a CR it cannot be UTF-8. In memory the
    // text is UTF-8, where the same letter is the two bytes C3 A9.
    program.WriteFile("Reports/r.rpt", "D~21~Caf\xE9\r\n");
    ASSERT_TRUE(writer.LoadReportDefinition(Path()));
    ASSERT_EQ(writer.Definition().ItemCount, 1);
    EXPECT_EQ(writer.Definition().Item(1).Source, "Caf\xC3\xA9");
}

TEST_F(RptFileTest, BadFilesAreReportedWithoutHarm) {
    // A missing file, an over-long line, a folder in the file's place.
    EXPECT_FALSE(writer.LoadReportDefinition(Path("none.rpt")));
    // More than a million characters in a single line, which the reader refuses instead of taking
    // a part of it.
    program.WriteFile("Reports/long.rpt", "D~21~" + std::string(1 << 20, 'x') + "\r\n");
    EXPECT_FALSE(writer.LoadReportDefinition(Path("long.rpt")));
    std::filesystem::create_directories(Path("folder.rpt"));
    EXPECT_FALSE(writer.LoadReportDefinition(Path("folder.rpt")));
    // One message for each of the three failures, neither none nor several.
    EXPECT_EQ(program.Messages().shown.size(), 3u);

    // Random bytes load or fail, never worse.
    std::mt19937 random(76);
    std::string garbage(64 * 1024, '\0');
    // The seed is fixed, so the bytes are the same in each run and a failure can be repeated.
    for (char& c : garbage) c = static_cast<char>(random() % 256);
    program.WriteFile("Reports/garbage.rpt", garbage);
    // The result is left unchecked because either answer will do; the load only has to come back.
    writer.LoadReportDefinition(Path("garbage.rpt"));

    // Many items grow the array as far as they need.
    std::string many;
    for (int n = 0; n < 5000; ++n) many += "D~21~item" + std::to_string(n) + "~0~0~1~ 1 \r\n";
    program.WriteFile("Reports/many.rpt", many);
    ASSERT_TRUE(writer.LoadReportDefinition(Path("many.rpt")));
    // Far beyond the 100 places the array starts with, so it must grow many times during one load.
    EXPECT_EQ(writer.Definition().ItemCount, 5000);
    // Items count from 1 and the names from 0, so item 5000 is called item4999.
    EXPECT_EQ(writer.Definition().Item(5000).Source, "item4999");
}

// Random bytes and UTF-16 are no definition: one box naming the file and
// why, and nothing loaded; a file cut inside a line loads what it holds and
// says once that its end may be missing.
TEST_F(RptFileTest, RandomBytesUtf16AndACutFileAreSaidOnce) {
    std::mt19937 random(122);
    std::string noise(64 * 1024, '\0');
    for (char& c : noise) c = static_cast<char>(random() % 256);
    // Places one well-formed item line in the middle of the noise. The file must still be refused
    // as a whole, and this line must not turn up as an item.
    noise.replace(100, 20, "\r\nD~21~x\r\n");
    std::string utf16 = "\xFF\xFE";
    // Each character is followed by a zero byte, which after the mark FF FE makes this
    // little-endian UTF-16.
    for (const char c : std::string("D~21~one\r\nD~21~two\r\n")) utf16 += std::string{c, '\0'};
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
        const char* said;
    };
    const Case cases[] = {
        {"random.rpt", noise, false, "is no report definition: line "},
        {"utf16.rpt", utf16, false, "is no report definition: it is UTF-16 text"},
        {"cut.rpt", "D~21~one~0~0~1~ 1 \r\nD~21~tw", true, "its last line has no line end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each file, so that the count of one below belongs to this load alone.
        program.Messages().shown.clear();
        program.WriteFile(std::string("Reports/") + c.name, c.bytes);
        EXPECT_EQ(writer.LoadReportDefinition(Path(c.name)), c.loads);
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_NE(Shown().find(Path(c.name)), std::string::npos) << Shown();
        EXPECT_NE(Shown().find(c.said), std::string::npos) << Shown();
        if (!c.loads) {
            EXPECT_EQ(writer.Definition().ItemCount, 0);
        }
    }
    // Holds because the cut file is the last case: its whole first line and the shortened second
    // one both become items.
    EXPECT_EQ(writer.Definition().ItemCount, 2);
}

TEST_F(RptFileTest, AFailedSaveKeepsTheFileAndTheDirtyFlag) {
    FillDefinition();
    // A folder of that name stands where the file should go, so the save has nowhere to write.
    std::filesystem::create_directories(Path("taken.rpt"));
    writer.Definition().FileName = Path("taken.rpt");
    writer.Designer().Dirty = true;
    EXPECT_FALSE(writer.SaveReportDefinition());
    // The flag must outlast a failed save, or the unsaved changes would no longer be known as
    // such.
    EXPECT_TRUE(writer.Designer().Dirty);
    EXPECT_NE(Shown().find("FExport: SaveReportDefinition"), std::string::npos);
}

}  // namespace
}  // namespace terva::test
