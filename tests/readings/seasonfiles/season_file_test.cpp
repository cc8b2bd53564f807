// One season file: reading, styles against the site's amounts, lookups and
// their moves by whole years, the rows' formulas, the style word and saving.
#include <cmath>
#include <functional>

#include "base/text/case_text.h"
#include "readings/seasonfiles/season_file.h"
#include "readings/seasonfiles/season_files_fixture.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

// Dates are day serials, so adding a whole number to a result moves it by that many days; the
// tests rely on this for midpoints and year steps.
double D(int y, int m, int d) { return DateSerial(y, m, d); }

// Row of the reader table: a file's text and what must be known once it is loaded. The member
// order matters because the table fills the struct by position.
struct ReaderCase {
    const char* name;
    const char* text;
    // Counts title lines plus the start line. A title followed by a dated start line gives 2;
    // without a start line the header ends after five titles, and the next line is already data.
    int headers;
    // Zero-based day of the year of the start line: 1 Mar 2023 gives 31 + 28 = 59, and a plain 0
    // gives 0.
    double startDay;
    int columns;
    // Checks particular to one case. They receive the fixture as well, so that a case can write
    // further files, and the loaded object itself, which they may query with lookups that move its
    // rows.
    std::function<void(SeasonFilesTest&, CDWU&)> check;
};

class SeasonFileReader : public SeasonFilesTest, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(SeasonFileReader, ReadsHeaderRowsAndValues) {
    const ReaderCase& c = GetParam();
    const std::string path = Write("READ.DWU", c.text);
    CDWU file;
    // ASSERT rather than EXPECT: after a failed load the counts and the case's own check would say
    // nothing about the reader.
    ASSERT_TRUE(file.Initialise(path, 0)) << c.name;
    EXPECT_EQ(file.NumHeaders(), c.headers) << c.name;
    EXPECT_DOUBLE_EQ(file.StartDay(), c.startDay) << c.name;
    EXPECT_EQ(file.NumColumns(), c.columns) << c.name;
    if (c.check) c.check(*this, file);
}

const ReaderCase kReaderCases[] = {
    {"day numbers", "0\r\n10,4\r\n30,8\r\n", 1, 0, 1,
     [](SeasonFilesTest& t, CDWU& f) {
         EXPECT_EQ(f.ColumnStyle(1), StyleNumeric);
         // Day numbers count from 1 January as day 0, so 10 is 11 January and 30 is 31 January.
         EXPECT_DOUBLE_EQ(f.PointDate(1), D(2023, 1, 11));
         t.Write("COTTON.DWU", "0\r\n10,4\r\n30,8\r\n");
         // 21 January lies 10 of the 20 days between the rows, so the value is 4 + (8 - 4) * 10 /
         // 20 = 6.
         EXPECT_NEAR(t.On("COTTON.DWU", D(2023, 1, 21)), 6, 1e-9);
     }},
    {"line feeds alone", "0\n10,4\n30,8\n", 1, 0, 1,
     [](SeasonFilesTest&, CDWU& f) {
         EXPECT_EQ(f.PointCount(), 2);
         EXPECT_NEAR(f.LookupValue(D(2023, 1, 21)), 6, 1e-9);
     }},
    {"title and dated start line", "Cotton water use\r\n1 Mar 2023,Numeric,Full\r\n10,1,2\r\n", 2, 59, 2,
     [](SeasonFilesTest&, CDWU& f) {
         // The words after the date on the start line set the column styles in order, the first
         // word belonging to column 1.
         EXPECT_EQ(f.ColumnStyle(1), StyleNumeric);
         EXPECT_EQ(f.ColumnStyle(2), StyleFull);
         EXPECT_EQ(f.HeaderLine(1), "Cotton water use");
     }},
    {"names, formulas and negative numbers", "0\r\n1,FULL,=FULL-5,(FULL),-7\r\n", 1, 0, 4,
     [](SeasonFilesTest&, CDWU& f) {
         const SeasonFilePoint& p = f.Point(1);
         // A bare name is not evaluated and gives -99, the mark for no value. A leading = or
         // parentheses make a formula: with Full at 200, =FULL-5 gives 195 and (FULL) gives 200.
         // The minus sign in -7 does not make it one.
         EXPECT_DOUBLE_EQ(p.Value[1], -99);
         EXPECT_DOUBLE_EQ(p.Value[2], 195);
         EXPECT_DOUBLE_EQ(p.Value[3], 200);
         EXPECT_DOUBLE_EQ(p.Value[4], -7);
         EXPECT_FALSE(p.IsFormula[4]);
         EXPECT_TRUE(f.ValueFormulas());
     }},
    {"short row", "0\r\n1,1,2,3\r\n2,5 ' note\r\n", 1, 0, 3,
     [](SeasonFilesTest&, CDWU& f) {
         const SeasonFilePoint& p = f.Point(2);
         // A row with fewer values than the file has columns loses all of them: even the 5 that
         // was present reads as -99. The row still counts as a point and keeps its text, split
         // from the comment at the apostrophe.
         for (int c = 1; c <= 3; ++c) EXPECT_DOUBLE_EQ(p.Value[static_cast<std::size_t>(c)], -99) << c;
         EXPECT_EQ(p.Line, "2,5");
         EXPECT_EQ(p.Comment, " note");
     }},
    {"dates without year wrap", "0\r\n1 Nov,1\r\n20 Feb,2\r\n", 1, 0, 1,
     [](SeasonFilesTest&, CDWU& f) {
         // The rows are taken as running forward in time, so 20 Feb after 1 Nov belongs to the
         // next year. DateFormulas stays false, as neither date names a year.
         EXPECT_DOUBLE_EQ(f.PointDate(1), D(2023, 11, 1));
         EXPECT_DOUBLE_EQ(f.PointDate(2), D(2024, 2, 20));
         EXPECT_FALSE(f.DateFormulas());
     }},
    {"smaller day number a year later, sorted", "0\r\n300,1\r\n10,2\r\n", 1, 0, 1,
     [](SeasonFilesTest&, CDWU& f) {
         // 10 after 300 cannot lie earlier in the same year, so it becomes 11 January 2024 and the
         // rows stand in date order without changing places.
         EXPECT_DOUBLE_EQ(f.PointDate(1), D(2023, 1, 1) + 300);
         EXPECT_DOUBLE_EQ(f.PointDate(2), D(2024, 1, 11));
     }},
    {"comments and comma-less lines skipped", "' about\r\n0 ' start\r\n\r\nno comma\r\n5,1\r\n", 1, 0, 1,
     [](SeasonFilesTest&, CDWU& f) {
         // The full-line comment, the blank line and the line without a comma give neither a
         // header nor a point, which leaves 5,1 as the single row.
         EXPECT_EQ(f.PointCount(), 1);
         EXPECT_EQ(f.HeaderComment(1), " start");
     }},
    {"five titles end the header", "a\r\nb\r\nc\r\nd\r\ne\r\n5,1\r\n", 5, 0, 1,
     [](SeasonFilesTest&, CDWU& f) { EXPECT_EQ(f.PointCount(), 1); }},
    // Written under French or German and read under English, as two
    // computers sharing the folder do: the start line is still the start.
    {"start line in French months", "1 sept. 2023,Numeric\r\n12 janv. 2024,4\r\n", 1, 243, 1,
     [](SeasonFilesTest&, CDWU& f) {
         // If the French date were not recognised, the line would count as a title, and the style
         // word and start day 243 (1 September) would be lost.
         EXPECT_EQ(f.ColumnStyle(1), StyleNumeric);
         EXPECT_EQ(f.PointCount(), 1);
         EXPECT_DOUBLE_EQ(f.PointDate(1), D(2024, 1, 12));
     }},
    {"start line in German months", "Weizen\r\n1 M\xC3\xA4rz 2023\r\n10,1\r\n", 2, 59, 1,
     [](SeasonFilesTest&, CDWU& f) { EXPECT_EQ(f.PointCount(), 1); }},
    {"a month's name alone is a title", "Mai\r\n0\r\n5,1\r\n", 2, 0, 1,
     [](SeasonFilesTest&, CDWU& f) { EXPECT_EQ(f.HeaderLine(1), "Mai"); }},
    {"dates with year never wrap", "0\r\n1 Mar 2024,1\r\n1 Jan 2024,2\r\n", 1, 0, 1,
     [](SeasonFilesTest&, CDWU& f) {
         // A written year is taken literally, so the rows are sorted by date instead of the second
         // being pushed on a year: January comes out as point 1 although it stands second in the
         // file.
         EXPECT_TRUE(f.DateFormulas());
         EXPECT_DOUBLE_EQ(f.PointDate(1), D(2024, 1, 1));
         EXPECT_DOUBLE_EQ(f.PointDate(2), D(2024, 3, 1));
     }},
};

// Test names may hold only letters, digits and underscores, so each other character of the case
// name is replaced. Two names differing only in punctuation would then collide; case names must
// stay distinct after the replacement.
INSTANTIATE_TEST_SUITE_P(Files, SeasonFileReader, ::testing::ValuesIn(kReaderCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

TEST_F(SeasonFilesTest, ColumnStylesTurnStoredValuesIntoAmountsOfTheCurrentSite) {
    Write("LIMITS.DWU", "0,Relative,RelativePWP,Full,Refill,PWP\r\n1,0.25,0.5,-15,-10,5\r\n");
    const double day = D(2023, 3, 1);
    const struct {
        int column;
        double amount;
    } cases[] = {{1, 140}, {2, 130}, {3, 185}, {4, 110}, {5, 65}};
    // The site has Full 200, Refill 120 and PWP 60. Relative runs from Refill to Full: 120 + 0.25
    // * 80 = 140. RelativePWP runs from PWP to Full: 60 + 0.5 * 140 = 130. The other three add the
    // stored value to their limit: 200 - 15, 120 - 10 and 60 + 5.
    for (const auto& c : cases) {
        // The number after the colon selects the value column, so one file serves all five cases
        // through separate requests.
        const int index = DWUs().Initialise("limits.dwu:" + std::to_string(c.column), 0);
        ASSERT_GT(index, 0);
        EXPECT_DOUBLE_EQ(DWUs().Value(index, day), c.amount) << c.column;
    }
}

TEST_F(SeasonFilesTest, ANewFullReEvaluatesWithoutReadingTheFileAgain) {
    Write("REL.DWU", "0,Relative\r\n1,0.25\r\n");
    const double day = D(2023, 3, 1);
    const int index = DWUs().Initialise("rel.dwu", 0);
    EXPECT_DOUBLE_EQ(DWUs().Value(index, day), 140);
    // The file changes on disk, but nothing asks for it to be read again.
    Write("REL.DWU", "0,Relative\r\n1,0.9\r\n");
    ASSERT_TRUE(Seasons().Sites().SaveField("FULL", 220.0));
    EXPECT_EQ(DWUs().Initialise("rel.dwu", 0), index);
    // The stored 0.25 is applied to the new range: 120 + 0.25 * (220 - 120) = 145. Had the file
    // been read again, 0.9 would give 210, so the result tells the two apart.
    EXPECT_DOUBLE_EQ(DWUs().Value(index, day), 145);
    // After Clear it is read again.
    DWUs().Clear();
    EXPECT_EQ(DWUs().Initialise("rel.dwu", 0), index);
    EXPECT_DOUBLE_EQ(DWUs().Value(index, day), 120 + 0.9 * 100);
}

TEST_F(SeasonFilesTest, AnotherSiteReEvaluatesFormulasButNotPlainNumbers) {
    VQ().AssignValue("CROPX", 1);
    Write("F.DWU", "0\r\n1,=CROPX\r\n");
    Write("N.DWU", "0\r\n1,7\r\n");
    CDWU formulas, numbers;
    ASSERT_TRUE(formulas.Initialise(SharedFullPath("F.DWU"), 0));
    ASSERT_TRUE(numbers.Initialise(SharedFullPath("N.DWU"), 0));
    // The formula takes CROPX as it stands at evaluation. The later change to 2 shows up once the
    // site has changed and the file is initialised again.
    EXPECT_DOUBLE_EQ(formulas.PointValue(1, 1), 1);
    // Rows moved by a lookup come back only when the file is evaluated again.
    numbers.LookupValue(D(2026, 6, 1));
    const double moved = numbers.PointDate(1);
    // Guards the last check: if the lookup in 2026 had not moved the row, an unchanged date would
    // prove nothing about skipping the evaluation.
    ASSERT_NE(moved, D(2023, 1, 2));
    VQ().AssignValue("CROPX", 2);
    ASSERT_TRUE(Seasons().Sites().FindRID(11, false));
    ASSERT_TRUE(formulas.Initialise(SharedFullPath("F.DWU"), 0));
    EXPECT_DOUBLE_EQ(formulas.PointValue(1, 1), 2);
    ASSERT_TRUE(numbers.Initialise(SharedFullPath("N.DWU"), 0));
    EXPECT_DOUBLE_EQ(numbers.PointDate(1), moved);
}

TEST_F(SeasonFilesTest, AnUndatedFileMovesByWholeYearsFromNinetyDaysOut) {
    const std::string path = Write("SEASON.DWU", "0\r\n1 Apr,1\r\n31 Oct,2\r\n");
    CDWU file;
    ASSERT_TRUE(file.Initialise(path, 0));
    const double last = D(2023, 10, 31);
    // From 31 October 2023 to 1 April 2024 is 153 days, the length of the line that falls from the
    // last value, 2, back to the first, 1. After 89 days it stands at 2 - 89 / 153, about 1.418.
    const double wrap = D(2024, 4, 1) - last;
    // One day short: the dates stay and the value follows the line to the
    // next April.
    EXPECT_NEAR(file.LookupValue(last + 89), 2 - 89 / wrap, 1e-9);
    EXPECT_DOUBLE_EQ(file.PointDate(1), D(2023, 4, 1));
    // On the 90th day every row moves a year; the date lies before the moved
    // first row, on the same wrapping line.
    EXPECT_NEAR(file.LookupValue(last + 90), 2 - 90 / wrap, 1e-9);
    EXPECT_DOUBLE_EQ(file.PointDate(1), D(2024, 4, 1));
    EXPECT_DOUBLE_EQ(file.PointDate(2), D(2024, 10, 31));
    // Record 0 means that the date lies before the first row, here 29 January 2024 against 1 April
    // 2024.
    EXPECT_EQ(file.CurrentRecord(), 0);
    // Three years back moves them back as far as needed.
    EXPECT_NEAR(file.LookupValue(D(2021, 6, 1)),
                1 + (D(2021, 6, 1) - D(2021, 4, 1)) / (D(2021, 10, 31) - D(2021, 4, 1)), 1e-9);
    EXPECT_DOUBLE_EQ(file.PointDate(1), D(2021, 4, 1));

    const std::string dated = Write("DATED.DWU", "0\r\n1 Apr 2023,1\r\n31 Oct 2023,2\r\n");
    CDWU fixed;
    ASSERT_TRUE(fixed.Initialise(dated, 0));
    fixed.LookupValue(last + 400);
    // Rows whose dates name a year stay where they are however far off the date is, and
    // SetPointDates reports false.
    EXPECT_FALSE(fixed.SetPointDates(last + 800));
    EXPECT_DOUBLE_EQ(fixed.PointDate(1), D(2023, 4, 1));
}

TEST_F(SeasonFilesTest, LookupStylesAndTheCache) {
    const std::string path = Write("STEPS.DWU", "0\r\n10,4\r\n20,6\r\n30,8\r\n20,9\r\n");
    CDWU file;
    ASSERT_TRUE(file.Initialise(path, 0));
    // "20" after "30" lies a year later; within 90 days of neither end a
    // date before the first row follows segment 0.
    ASSERT_EQ(file.PointCount(), 4);
    const double day20 = D(2023, 1, 21);
    file.SetStyle(1);
    // Style 1 holds the value of the latest row reached: 26 January still has the 6 of 21 January,
    // without interpolating towards 8.
    EXPECT_DOUBLE_EQ(file.LookupValue(day20 + 5), 6);
    EXPECT_EQ(file.CurrentRecord(), 2);
    EXPECT_DOUBLE_EQ(file.LookupValue(day20 - 15), 0);  // before every row: record 0
    EXPECT_EQ(file.CurrentRecord(), 0);
    file.SetStyle(2);
    // Style 2 takes the value of the row ahead. On a row's own date that is already the next row,
    // so 21 January gives 8 and not 6; the last row has no successor and gives its own 9.
    EXPECT_DOUBLE_EQ(file.LookupValue(day20), 8);
    EXPECT_DOUBLE_EQ(file.LookupValue(D(2024, 1, 21)), 9);  // on the last row
    file.SetStyle(0);
    EXPECT_NEAR(file.LookupValue(day20), 6, 1e-9);  // a row's own date gives its value
}

TEST_F(SeasonFilesTest, TooManyColumnsFailTheLoadAndKeepTheFileThatWasLoaded) {
    const std::string good = Write("GOOD.DWU", "0\r\n1,2\r\n");
    std::string wide = "0\r\n1";
    // The row gets 21 value columns, which is too many. The second file puts as many style words
    // on the start line, so both the rows and the header are tested for the limit.
    for (int i = 0; i < 21; ++i) wide += ",1";
    const std::string bad = Write("WIDE.DWU", wide + "\r\n");
    std::string words = "0";
    for (int i = 0; i < 21; ++i) words += ",Full";
    const std::string badWords = Write("WORDS.DWU", words + "\r\n1,1\r\n");
    CDWU file;
    ASSERT_TRUE(file.Initialise(good, 0));
    for (const std::string& path : {bad, badWords}) {
        // Clearing first ties the message to this path; otherwise one left from the previous round
        // could hide a missing one.
        program.Messages().shown.clear();
        EXPECT_FALSE(file.Initialise(path, 0));
        EXPECT_TRUE(program.Shown("CDWU:LoadFile: " + path)) << path;
        // The failed load leaves the object under the earlier file's name but without its rows.
        // That combination is why SaveFile must refuse: saving would empty the good file.
        EXPECT_EQ(file.File(), UpperAscii(good));
        EXPECT_TRUE(file.Loaded());
        EXPECT_EQ(file.PointCount(), 0);
        // What was read before the bad line is never saved over a file.
        EXPECT_FALSE(file.SaveFile());
    }
    EXPECT_EQ(test::ReadFile(good), "0\r\n1,2\r\n");
}

TEST_F(SeasonFilesTest, AMissingFileLeavesTheRows) {
    CDWU file;
    ASSERT_TRUE(file.Initialise(Write("A.DWU", "0\r\n1,2\r\n"), 0));
    EXPECT_FALSE(file.Initialise(SharedFullPath("NOPE.DWU"), 0));
    // Unlike a load that fails midway, a file that cannot be found leaves the earlier rows in
    // place and shows no message.
    EXPECT_EQ(file.PointCount(), 1);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(SeasonFilesTest, UnreadableValuesAreTracedOncePerEvaluationWithFileAndLine) {
    program.TraceEverything();
    CDWU file;
    ASSERT_TRUE(file.Initialise(Write("BAD.DWU", "0\r\n1,x\r\n2,y\r\n3,\r\n"), 0));
    int lines = 0;
    for (const auto& l : program.Trace().lines) {
        if (l.find("neither number nor formula") != std::string::npos) {
            ++lines;
            EXPECT_NE(l.find("2 value(s)"), std::string::npos) << l;
            EXPECT_NE(l.find("line 2: |x|"), std::string::npos) << l;
        }
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(SeasonFilesTest, ALinkAtTheNameIsReadButNeverWrittenThrough) {
    const std::string outside = program.WriteFile("elsewhere/CROP.DWU", "0\r\n1,5\r\n");
    const std::string path = SharedFullPath("CROP.DWU");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::create_symlink(outside, path);
    CDWU file;
    ASSERT_TRUE(file.Initialise(path, 0));
    EXPECT_DOUBLE_EQ(file.PointValue(1, 1), 5);
    // Gives the file a changed style to save, so an unchanged target shows that the write was
    // refused.
    file.SetRDIStyle(StyleFull);
    EXPECT_FALSE(file.SaveFile());
    EXPECT_EQ(test::ReadFile(outside), "0\r\n1,5\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find(path + " cannot be written: a link stands at its name"),
              std::string::npos)
        << program.Messages().shown[0].text;
}

TEST_F(SeasonFilesTest, ManyBadFormulasAreOneBoxNamingTheFileAndTheFirstLine) {
    std::string text = "0\r\n1,5,6\r\n";
    for (int row = 2; row <= 26; ++row) text += std::to_string(row) + ",=1+,=(FULL\r\n";
    const std::string path = Write("BADF.DWU", text);
    const int index = DWUs().Initialise(path, 0);
    ASSERT_GT(index, 0);
    // Another site evaluates the formulas again: still no further box.
    ASSERT_TRUE(Seasons().Sites().FindRID(11, false));
    DWUs().Initialise(path, 0);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const std::string& box = program.Messages().shown[0].text;
    EXPECT_NE(box.find(path), std::string::npos) << box;
    EXPECT_NE(box.find("50 formulas"), std::string::npos) << box;
    EXPECT_NE(box.find("line 3, |=1+|"), std::string::npos) << box;
    EXPECT_NE(box.find("49 more"), std::string::npos) << box;
    EXPECT_DOUBLE_EQ(DWUs().DWU(index).PointValue(1, 1), 5);
}

TEST_F(SeasonFilesTest, RowFormulasLeaveTheCallersCompileScopeAndDateAlone) {
    // With Full at 200 the formulas give 4 and 8. Halfway, on 21 January, the file gives 6, and 6
    // * 1.5 = 9; on 31 January it gives 8, and 8 + 1 = 9.
    Write("DAYS.DWU", "0\r\n#11 Jan 2023#,=FULL-196\r\n#31 Jan 2023#,=FULL-192\r\n");
    VQ().SetScope(scope::Dictionary | scope::Site | scope::SeasonFileAtCurrentDate);
    const double day = D(2023, 1, 21);
    VQ().SetCurrentDate(day);
    const int scopeBefore = VQ().Scope();
    EXPECT_NEAR(VQ().Evaluate("DAYS.DWU*1.5"), 9, 1e-9);
    // The row formulas are evaluated while the caller's expression is being worked out, on the
    // same evaluator. If they left their own scope or date behind, the rest of that expression
    // would be resolved wrongly.
    EXPECT_EQ(VQ().Scope(), scopeBefore);
    EXPECT_DOUBLE_EQ(VQ().CurrentDate(), day);
    // Compiled once, the formula runs day by day without reading the file.
    ASSERT_TRUE(VQ().CompileExpression("DAYS.DWU+1"));
    VQ().SetCurrentDate(D(2023, 1, 31));
    EXPECT_NEAR(VQ().EvaluateCompiledExpression().Number(), 9, 1e-9);
}

TEST_F(SeasonFilesTest, AFileWhoseFormulaNamesItselfEnds) {
    Write("SELF.DWU", "0\r\n1,=SELF.DWU+1\r\n2,3\r\n");
    // The load has to return instead of recursing without end. The value of the self-naming row is
    // left open; what counts is that both rows are there.
    const int index = DWUs().Initialise("SELF.DWU", 0);
    EXPECT_GT(index, 0);
    EXPECT_EQ(DWUs().DWU(index).PointCount(), 2);
}

struct StyleWordCase {
    const char* text;
    int column;
    const char* written;  // the file after the style is saved
};

TEST_F(SeasonFilesTest, AStyleIsWrittenIntoTheStartLineWhereverItStands) {
    // The cases replace an existing word, fill the columns before the chosen one with Numeric, and
    // append after an existing word while keeping the comment and its spacing.
    const StyleWordCase cases[] = {
        {"Title\r\n0,Numeric\r\n1,2\r\n", 1, "Title\r\n0,Full\r\n1,2\r\n"},
        {"0\r\n1,2,3\r\n", 2, "0,Numeric,Full\r\n1,2,3\r\n"},
        {"0,Relative ' kept\r\n1,2,3\r\n", 2, "0,Relative,Full ' kept\r\n1,2,3\r\n"},
    };
    for (const auto& c : cases) {
        const std::string path = Write("STYLE.DWU", c.text);
        CDWU file;
        ASSERT_TRUE(file.Initialise(path, 0));
        // SetRDIStyle acts on the output column, so the column must be chosen first.
        file.SetOutColumn(c.column);
        file.SetRDIStyle(StyleFull);
        EXPECT_EQ(file.RDIStyle(), StyleFull);
        ASSERT_TRUE(file.SaveFile());
        EXPECT_EQ(test::ReadFile(path), c.written);
        // A fresh object reads the saved text, which shows that the word is understood on the next
        // load and not just remembered by the object that wrote it.
        CDWU again;
        ASSERT_TRUE(again.Initialise(path, 0));
        EXPECT_EQ(again.ColumnStyle(c.column), StyleFull) << c.text;
        EXPECT_EQ(again.PointCount(), 1) << c.text;
    }
    // Without a start line the style holds in memory only.
    const std::string titles = Write("TITLES.DWU", "a\r\nb\r\nc\r\nd\r\ne\r\n1,2\r\n");
    CDWU file;
    ASSERT_TRUE(file.Initialise(titles, 0));
    file.SetRDIStyle(StyleRefill);
    EXPECT_EQ(file.RDIStyle(), StyleRefill);
    ASSERT_TRUE(file.SaveFile());
    EXPECT_EQ(test::ReadFile(titles), "a\r\nb\r\nc\r\nd\r\ne\r\n1,2\r\n");
}

TEST_F(SeasonFilesTest, AddGivesAnEmptyRowAndDeleteDropsTheRowsLine) {
    const std::string path = Write("ROWS.DWU", "0\r\n' keep me\r\n1,10\r\n2,20\r\n3,30\r\n");
    CDWU file;
    ASSERT_TRUE(file.Initialise(path, 0));
    file.Delete(3);
    EXPECT_EQ(file.PointCount(), 2);
    file.Add();
    EXPECT_EQ(file.PointCount(), 3);
    // The added row has no date text and the value 0. It counts as a point but adds no line to the
    // saved file, while the deleted row's line is gone and the comment line survives.
    EXPECT_TRUE(file.Point(3).DateText.empty());
    EXPECT_DOUBLE_EQ(file.Point(3).Value[1], 0);
    ASSERT_TRUE(file.SaveFile());
    EXPECT_EQ(test::ReadFile(path), "0\r\n' keep me\r\n1,10\r\n2,20\r\n");
}

TEST_F(SeasonFilesTest, ClearLeavesOneRowAndNoName) {
    CDWU file;
    ASSERT_TRUE(file.Initialise(Write("C.DWU", "0\r\n1,2\r\n2,3\r\n"), 0));
    file.Clear();
    // A cleared object has one row, unlike a loaded file without data rows, which has none.
    EXPECT_EQ(file.PointCount(), 1);
    EXPECT_TRUE(file.File().empty());
}

TEST_F(SeasonFilesTest, AnEmptyFileGivesTheAdjustedZeroEverywhere) {
    CDWU file;
    ASSERT_TRUE(file.Initialise(Write("E.DWU", "0,Full\r\n"), 0));
    EXPECT_EQ(file.PointCount(), 0);
    for (int style = 0; style <= 2; ++style) {
        file.SetStyle(style);
        // With no rows the stored value counts as 0, and the column style is still applied: Full
        // turns it into 200 + 0, whichever lookup style is set.
        EXPECT_DOUBLE_EQ(file.LookupValue(D(2023, 5, 1)), 200) << style;
    }
}

}  // namespace
}  // namespace terva::test
