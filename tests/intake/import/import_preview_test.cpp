// The data-file preview grid and the guess of a new file's format.
#include <gtest/gtest.h>

#include <memory>

#include "base/vb/locale_profile.h"

#include "draw/recording_device.h"
#include "intake/import/import_engine.h"
#include "intake/import/import_preview.h"
#include "support/decimal_comma.h"
#include "support/test_program.h"

namespace terva {
namespace {

// One file's opening lines with the guess expected of them. `first` counts lines from 1, while
// `upper` is the index of the last field counted from 0, so six fields give 5.
struct GuessCase {
    const char* name;
    std::vector<std::string> lines;
    bool found;
    int first;
    const char* delimiter;
    int upper;
};

TEST(GuessFormatTest, FirstLineWithFiveFieldsAndANumberOrDateFirst) {
    const std::vector<GuessCase> cases = {
        {"csv, two header lines",
         {"Logger 12", "Date,Time,T1,T2,T3,Rain", "2024-03-01,10:00,1,2,3,0", "2024-03-01,11:00,1,2,3,0"},
         true,
         3,
         ",",
         5},
        {"tabs, numbers first", {"Id\tA\tB\tC\tD\tE", "45352.5\t1\t2\t3\t4\t5"}, true, 2, "{tab}", 5},
        {"four fields only", {"2024-03-01,1,2,3", "2024-03-02,1,2,3"}, false, 0, "", 0},
        {"text first on every line", {"a,1,2,3,4,5", "b,1,2,3,4,5"}, false, 0, "", 0},
        {"a point alone is no number", {".\t1\t2\t3\t4\t5", "-\t1\t2\t3\t4\t5"}, false, 0, "", 0},
        {"a qualifying line past 20", std::vector<std::string>(20, "x,1,2,3,4,5"), false, 0, "", 0},
    };
    // A logger's file reads alike under a decimal comma: "45352.5" was no
    // number there and the tab file was not guessed.
    const LocaleProfile before = Locale();
    const test::LocaleRestored restore(before);
    for (const char decimal : {'.', ','}) {
        SetLocale(test::WithDecimalMark(before, decimal));
        for (const GuessCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " decimal " + decimal);
            std::vector<std::string> lines = c.lines;
            if (std::string(c.name) == "a qualifying line past 20") lines.push_back("1,2,3,4,5,6");
            const FormatGuess guess = GuessFormatFromLines(lines);
            EXPECT_EQ(guess.found, c.found);
            EXPECT_EQ(guess.firstDataLine, c.first);
            EXPECT_EQ(guess.delimiter, c.delimiter);
            EXPECT_EQ(guess.upperBound, c.upper);
        }
    }
}

// The guess writes the delimiter's code; the engine must read it as a tab.
TEST(GuessFormatTest, TheTabCodeSplitsTheEnginesLines) {
    test::TestProgram program;
    const FormatGuess guess = GuessFormatFromLines({"1\t2\t3\t4\t5\t6"});
    ASSERT_EQ(guess.delimiter, "{tab}");
    CImport engine;
    engine.Settings().ParseCharacter = guess.delimiter;
    // Only the tab splits here, so the comma of "x,y" stays inside the third field. FieldText
    // counts fields from 1.
    ASSERT_TRUE(engine.SplitLine("2024-03-01\t7\tx,y"));
    EXPECT_EQ(engine.FieldCount(), 3);
    EXPECT_EQ(engine.FieldText(3), "x,y");
}

TEST(PreviewTest, ColumnNumbersAndLineCounts) {
    // The prefix matches in either case and the digits are read up to the first other character,
    // so "Col2b" is 2. A name without the prefix, or with no digits behind it, gives 0.
    const std::vector<std::pair<const char*, int>> names = {{"Col3", 3}, {"col12", 12}, {"Col2b", 2},
                                                            {"Col", 0},  {"Date", 0},   {"9993", 0}};
    for (const auto& [name, number] : names) EXPECT_EQ(PreviewColumnNumber(name), number) << name;
    EXPECT_EQ(ImportPreview::PreviewLineCount(0), 20);
    EXPECT_EQ(ImportPreview::PreviewLineCount(10), 20);
    EXPECT_EQ(ImportPreview::PreviewLineCount(15), 25);
}

TEST(PreviewTest, SplitMatchesLettersInEitherCase) {
    EXPECT_EQ(SplitPreviewLine("1x2X3", "x"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(SplitPreviewLine("a,b", ""), (std::vector<std::string>{"a,b"}));
    // A quoted field is one column, as the import reads it.
    EXPECT_EQ(SplitPreviewLine("1, \"7,5\",3", ","), (std::vector<std::string>{"1", " \"7,5\"", "3"}));
}

TEST(PreviewTest, ColumnsGrowAndNeverShrink) {
    test::TestProgram program;
    ImportPreview preview;
    ASSERT_TRUE(preview.ReadFile(program.WriteFile("a.csv", "1,2,3,4,5\r\n1,2,3,4,5,666666\r\n"), ",", 1));
    EXPECT_EQ(preview.Columns(), 6);
    EXPECT_EQ(preview.LinesRead(), 2);
    ASSERT_TRUE(preview.ReadFile(program.WriteFile("b.csv", "1,2,3\r\n"), ",", 1));
    EXPECT_EQ(preview.Columns(), 6);
    // At 100 twips to a character a column is as wide as its longest text plus one blank, so one
    // digit makes 200. The line numbers take the first 300.
    preview.Layout(100, 200);
    // Widths start again with each reading: a column no line of this file
    // reaches is one blank wide.
    EXPECT_EQ(preview.ColumnRight(0), 300);
    EXPECT_EQ(preview.ColumnRight(1), 500);
    // Columns 1 to 3 are 200 wide and columns 4 to 6 are empty at 100 each, which ends column 6 at
    // 1,200. If the 666666 of the first file still counted, column 6 alone would be 700 wide.
    EXPECT_EQ(preview.ColumnRight(6), 300 + 3 * 200 + 3 * 100);
}

TEST(PreviewTest, FirstDataLineFifteenReadsTwentyFiveLines) {
    test::TestProgram program;
    std::string text;
    for (int i = 1; i <= 40; ++i) text += std::to_string(i) + ",a\r\n";
    ImportPreview preview;
    ASSERT_TRUE(preview.ReadFile(program.WriteFile("long.csv", text), ",", 15));
    EXPECT_EQ(preview.LinesRead(), 25);
    ASSERT_TRUE(preview.ReadFile(program.Home() + "long.csv", ",", 0));
    EXPECT_EQ(preview.LinesRead(), 20);
    EXPECT_EQ(preview.FirstLine(), 1);
}

// A binary file is one long line full of odd bytes: the grid stays of a size
// a picture can have.
TEST(PreviewTest, ABinaryLineGivesABoundedGrid) {
    test::TestProgram program;
    std::string binary(300000, '\0');
    // The bytes run through 1 to 251, so none is a NUL. With the line breaks turned into commas
    // below, three bytes of each 251 are commas, roughly 3,500 in the one line.
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 7919) % 251 + 1);
    for (char& ch : binary) {
        if (ch == '\n' || ch == '\r') ch = ',';
    }
    ImportPreview preview;
    ASSERT_TRUE(preview.ReadFile(program.WriteFile("bin.dat", binary), ",", 1));
    preview.Layout(120, 264);
    EXPECT_LE(preview.Columns(), 60);
    // The bound allows 60 columns of 30 characters and a blank at 120 twips, plus 360 for the line
    // numbers: 223,560 twips.
    EXPECT_LE(preview.Width(), 60 * 31 * 120 + 360);
}

TEST(PreviewTest, DrawsTheFirstLineFramedAndTheSourceColumnFilled) {
    test::TestProgram program;
    ImportPreview preview;
    ASSERT_TRUE(
        preview.ReadFile(program.WriteFile("d.csv", "Date,A,B\r\n2024-03-01,1,2\r\n2024-03-02,3,4\r\n"), ",", 2));
    draw::RecordingDevice dev("Pic_Preview", 400, 200);
    PreviewMarks marks;
    marks.tab = 2;
    marks.sourceColumn = 3;
    PreviewSwatches swatches;
    preview.Draw(dev, marks, swatches);
    EXPECT_TRUE(swatches.shown[0]);
    EXPECT_EQ(swatches.colour[0], preview_colours::Source);
    const std::string text = dev.Text();
    EXPECT_NE(text.find("Col3"), std::string::npos);
    EXPECT_NE(text.find("2024-03-02"), std::string::npos);
    const auto boxes = [](const std::string& log) {
        int n = 0;
        for (std::size_t at = log.find("LineBox"); at != std::string::npos; at = log.find("LineBox", at + 1)) ++n;
        return n;
    };
    // On another tab nothing is filled (the fill and its outline go), but
    // the swatch of a source stays.
    marks.tab = 0;
    // The second drawing must be counted alone, so the log is emptied first; `text` is a copy and
    // still holds the first one.
    dev.ClearLog();
    preview.Draw(dev, marks, swatches);
    EXPECT_TRUE(swatches.shown[0]);
    EXPECT_EQ(boxes(dev.Text()), boxes(text) - 2);
}

TEST(PreviewTest, ScrollingBringsTheColumnIntoView) {
    test::TestProgram program;
    ImportPreview preview;
    ASSERT_TRUE(preview.ReadFile(program.WriteFile("w.csv", "aaaaaaaaa,bbbbbbbbb,ccccccccc,ddddddddd\r\n"), ",", 1));
    preview.Layout(100, 200);  // columns 1000 twips wide after the 300 of the numbers
    // Column 4 ends at 4,300, so a view of 1,500 has to start at 2,800. Column 1 lies left of the
    // view and is brought to its own left edge, 300. Column 2 is already in view and column 9 does
    // not exist, so both leave the position alone.
    EXPECT_EQ(preview.ScrollToColumn(4, 0, 1500), 3300 + 1000 - 1500);
    EXPECT_EQ(preview.ScrollToColumn(1, 2000, 1500), 300);
    EXPECT_EQ(preview.ScrollToColumn(2, 1300, 1500), 1300);
    EXPECT_EQ(preview.ScrollToColumn(9, 1300, 1500), 1300);
}

TEST(PreviewTest, ScrollStepsAreAtLeastOne) {
    const ScrollSteps none = ScrollStepsFor(100, 200);
    EXPECT_FALSE(none.enabled);
    const ScrollSteps small = ScrollStepsFor(205, 200);
    EXPECT_TRUE(small.enabled);
    // The range is the content less the view, 205 - 200 = 5. A tenth and a hundredth of that round
    // down to 0 and are raised to 1; with 12,000 they come out as 1,200 and 120.
    EXPECT_EQ(small.max, 5);
    EXPECT_EQ(small.large, 1);
    EXPECT_EQ(small.small, 1);
    const ScrollSteps big = ScrollStepsFor(12200, 200);
    EXPECT_EQ(big.max, 12000);
    EXPECT_EQ(big.large, 1200);
    EXPECT_EQ(big.small, 120);
}

}  // namespace
}  // namespace terva
