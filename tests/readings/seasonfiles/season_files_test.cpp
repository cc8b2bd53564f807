// The collection of season files, dragged points written back after a
// question, and a writer killed in the middle.
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "base/text/case_text.h"
#include "base/vb/locale_profile.h"
#include "readings/seasonfiles/season_file_io.h"
#include "readings/seasonfiles/season_files_fixture.h"
#include "support/decimal_comma.h"
#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

// A name picks an entry by file and column. Letter case, spaces round the separator and the choice
// of ":" or "|" make no difference, but another column gets an entry of its own.
TEST_F(SeasonFilesTest, NamesColumnsAndSeparatorsChooseTheEntry) {
    Write("wheat.et", "0\r\n1,2,3\r\n");
    const int plain = DWUs().Initialise("wheat.et", 0);
    ASSERT_GT(plain, 0);
    EXPECT_EQ(DWUs().Initialise("WHEAT.ET", 0), plain);
    const int second = DWUs().Initialise("wheat.et:2", 0);
    EXPECT_GT(second, 0);
    EXPECT_NE(second, plain);
    EXPECT_EQ(DWUs().Initialise("wheat.et|2", 0), second);
    EXPECT_EQ(DWUs().Initialise("wheat.et : 2", 0), second);
    EXPECT_EQ(DWUs().DWU(second).OutColumn(), 2);
    // The row "1,2,3" is day 1 with 2 in the first value column and 3 in the second. As the only
    // row it gives its value for May too.
    EXPECT_DOUBLE_EQ(DWUs().Value(second, DateSerial(2023, 5, 1)), 3);
    // Indexes survive Clear; the file is read again at the next use.
    DWUs().Clear();
    Write("wheat.et", "0\r\n1,5,6\r\n");
    // Whoever holds an index from before Clear must still reach the same file and column, so
    // asking by name again has to return the old numbers and add no entry.
    EXPECT_EQ(DWUs().Initialise("wheat.et:2", 0), second);
    EXPECT_EQ(DWUs().Initialise("wheat.et", 0), plain);
    EXPECT_EQ(DWUs().Count(), 2);
    EXPECT_DOUBLE_EQ(DWUs().Value(second, DateSerial(2023, 5, 1)), 6);
    // Index 0 is the empty file; an index past the entries is an error.
    EXPECT_EQ(DWUs().DWU(0).PointCount(), 0);
    // Error 9 is Visual Basic's "Subscript out of range".
    EXPECT_EQ(ErrorOf([] { DWUs().Value(40, 0); }), 9);
    std::string a = "x", b, c;
    // A refused call leaves the caller's texts alone, which is why a starts with a value that can
    // be checked.
    EXPECT_FALSE(DWUs().GetPoint(-1, 1, a, b, c));
    EXPECT_EQ(a, "x");
}

// A formula may be compiled again and again while its file is missing. Each attempt must report
// the error anew, yet reuse the one entry, or the collection would grow by a thousand here.
TEST_F(SeasonFilesTest, AMissingFileFailsEveryCompileButTakesOneEntry) {
    VQ().SetScope(scope::Dictionary);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_FALSE(VQ().CompileExpression("MISSING.DWU*2"));
        ASSERT_EQ(VQ().ErrorText(), "File not found: MISSING.DWU");
    }
    EXPECT_EQ(DWUs().Count(), 1);
    // Once the file is there the same entry serves it.
    Write("MISSING.DWU", "0\r\n1,4\r\n");
    // No Clear comes between: a failed load is not remembered as final.
    EXPECT_TRUE(VQ().CompileExpression("MISSING.DWU*2"));
    EXPECT_EQ(DWUs().Count(), 1);
}

// The collection grows while one of its own entries is still loading, so the loading of A must
// survive twenty additions.
TEST_F(SeasonFilesTest, AFileWhoseFormulasNameOtherFilesAddsTheirEntriesSafely) {
    std::string text = "0\r\n";
    for (int i = 1; i <= 20; ++i) {
        Write("B" + std::to_string(i) + ".DWU", "0\r\n1," + std::to_string(i) + "\r\n");
        text += std::to_string(i) + ",=B" + std::to_string(i) + ".DWU\r\n";
    }
    Write("A.DWU", text);
    // The entries of B1 to B20 are made while A's rows are evaluated.
    const int index = DWUs().Initialise("A.DWU", 0);
    // A takes its index before its rows are evaluated, so it is 1 and the B files follow, 21
    // entries in all.
    ASSERT_EQ(index, 1);
    EXPECT_EQ(DWUs().Count(), 21);
    EXPECT_EQ(DWUs().Initialise("A.DWU", 0), 1);
    // Row 20 is "=B20.DWU", and the only row of B20 holds 20.
    EXPECT_DOUBLE_EQ(DWUs().DWU(1).Point(20).Value[1], 20);
}

// The old form counts only in one order, REFILL first and the file before the bracket, with or
// without a leading "=" and in any letter case. The same sum with its factors swapped is an
// ordinary formula.
TEST_F(SeasonFilesTest, IsRDIFileKnowsPlainNamesAndTheOldRefillForm) {
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"cotton.dwu", true},
        {"#cotton.dwu", false},
        {"1cotton.dwu", false},
        {"cotton", false},
        {"a+b.dwu", false},
        {"", false},
        {"REFILL+cotton.rdi*(FULL-REFILL)", true},
        {"=REFILL+cotton.rdi*(FULL-REFILL)", true},
        {"refill+cotton.rdi*(full-refill)", true},
        {"REFILL+(FULL-REFILL)*cotton.rdi", false},
    };
    for (const auto& c : cases) EXPECT_EQ(DWUs().IsRDIFile(c.text), c.expected) << c.text;
    EXPECT_TRUE(program.Messages().shown.empty());
}

// Each test starts from a freshly written CROP.DWU that is already loaded, so index and path are
// ready for dragging points.
class SavePointTest : public SeasonFilesTest {
protected:
    void SetUp() override {
        // This must run first: it sets FULL to 200 in the dictionary, and the second row's formula
        // needs it.
        SeasonFilesTest::SetUp();
        path = Write("CROP.DWU", kText);
        index = DWUs().Initialise("CROP.DWU", 0);
        ASSERT_GT(index, 0);
    }
    // Only the lines for days 10 and 30 become points 1 and 2. The comment, the blank line and the
    // line without a comma are there to be kept on saving. Under "Full" a stored number is an
    // offset from FULL: -10 stands for 190, and FULL-230 is -30, so 170.
    static constexpr const char* kText =
        "' water use of the crop\r\n0,Full,Numeric\r\n10,-10,5 ' first\r\n\r\nno comma here\r\n30,FULL-230,6\r\n";
    std::string path;
    int index = 0;
};

TEST_F(SavePointTest, YesRewritesTheDraggedItemsAndKeepsEverythingElse) {
    const double date = DateSerial(2023, 1, 12);
    std::string newDate, newValue, caption;
    // The row moves from 11 to 12 January, and the dragged amount 180 is stored as 180 - 200 =
    // -20.00.
    ASSERT_TRUE(DWUs().GetNewPoint(index, 1, date, 180, newDate, newValue, caption));
    EXPECT_EQ(newDate, "12 Jan");
    EXPECT_EQ(newValue, "-20.00");
    // The answer has to be in place before SavePoint, which asks its question during the call.
    program.Messages().answers = {vbYes};
    ASSERT_TRUE(DWUs().SavePoint(index, 1, date, 180));
    EXPECT_TRUE(program.Shown("Save: " + UpperAscii(path) + " ?"));
    EXPECT_EQ(test::ReadFile(path),
              "' water use of the crop\r\n0,Full,Numeric\r\n12 Jan,-20.00,5 ' first\r\n\r\nno comma here\r\n"
              "30,FULL-230,6\r\n");
    // Reloaded: the row carries the new texts and values.
    const CDWU& file = DWUs().DWU(index);
    EXPECT_EQ(file.Point(1).DateText, "12 Jan");
    EXPECT_DOUBLE_EQ(file.PointDate(1), date);
    EXPECT_DOUBLE_EQ(DWUs().Value(index, date), 180);
}

// A point dragged under French is written with the English month, so the
// file reads the same under any language and "12 janv." is not taken for a
// date with its year for its length; a row an earlier French session wrote
// reads under English too.
TEST_F(SavePointTest, DatesKeepUnderAnotherLanguage) {
    const LocaleProfile english = Locale();
    LocaleProfile french = english;
    if (!TakeTimeNamesOfLocale("fr_FR.UTF-8", french)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    SetLocale(french);
    const double date = DateSerial(2023, 1, 12);
    std::string newDate, newValue, caption;
    ASSERT_TRUE(DWUs().GetNewPoint(index, 1, date, 180, newDate, newValue, caption));
    EXPECT_EQ(newDate, "12 Jan");
    program.Messages().answers = {vbYes};
    ASSERT_TRUE(DWUs().SavePoint(index, 1, date, 180));
    EXPECT_NE(test::ReadFile(path).find("\r\n12 Jan,-20.00,5 ' first\r\n"), std::string::npos);
    EXPECT_EQ(DWUs().DWU(index).Point(1).DateKind, DateWithoutYear);
    EXPECT_DOUBLE_EQ(DWUs().DWU(index).PointDate(1), date);

    SetLocale(english);
    Write("OLD.DWU", "0,Full,Numeric\r\n5 mars,-10\r\n20 f\xC3\xA9vr. 2023,-20\r\n");
    const int old = DWUs().Initialise("OLD.DWU", 0);
    ASSERT_GT(old, 0);
    const CDWU& file = DWUs().DWU(old);
    // Points are numbered by date, not by their place in the file: the second line, 20 February,
    // comes before 5 March.
    EXPECT_DOUBLE_EQ(file.PointDate(1), DateSerial(2023, 2, 20));
    EXPECT_DOUBLE_EQ(file.PointDate(2), DateSerial(2023, 3, 5));
}

// Under a decimal comma a file's "2.5" is 2.5, not a text no formula reads,
// and a dragged point is written with a point, not as "-20,00", which the
// file's commas would cut into two items.
TEST_F(SavePointTest, NumbersKeepTheirPointUnderADecimalComma) {
    const LocaleProfile english = Locale();
    LocaleProfile french = english;
    if (!TakeTimeNamesOfLocale("fr_FR.UTF-8", french)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    SetLocale(DecimalComma(french, ' '));
    const test::LocaleRestored restore(english);
    Write("PLAIN.DWU", "0\r\n0,2.5\r\n100,6.5\r\n");
    const int plain = DWUs().Initialise("PLAIN.DWU", 0);
    ASSERT_GT(plain, 0);
    const CDWU& file = DWUs().DWU(plain);
    EXPECT_DOUBLE_EQ(DWUs().Value(plain, file.PointDate(1)), 2.5);
    EXPECT_DOUBLE_EQ(DWUs().Value(plain, file.PointDate(2)), 6.5);

    const double date = DateSerial(2023, 1, 12);
    std::string newDate, newValue, caption;
    // 180.5 - 200 = -19.50 is the text to be stored.
    ASSERT_TRUE(DWUs().GetNewPoint(index, 1, date, 180.5, newDate, newValue, caption));
    program.Messages().answers = {vbYes};
    ASSERT_TRUE(DWUs().SavePoint(index, 1, date, 180.5));
    EXPECT_NE(test::ReadFile(path).find("\r\n12 Jan,-19.50,5 ' first\r\n"), std::string::npos) << test::ReadFile(path);
    EXPECT_DOUBLE_EQ(DWUs().Value(index, date), 180.5);
}

TEST_F(SavePointTest, NoLeavesTheFileAndTheRowAsTheyWere) {
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(DWUs().SavePoint(index, 1, DateSerial(2023, 1, 11), 180));
    EXPECT_EQ(test::ReadFile(path), kText);
    // Line holds the row's items without the comment that follows them in the file.
    EXPECT_EQ(DWUs().DWU(index).Point(1).Line, "10,-10,5");
}

TEST_F(SavePointTest, FormulasAreRewrittenAndDragsPastANeighbourRefused) {
    std::string newDate, newValue, caption;
    // A formula value: rewritten so that it gives the new stored number.
    ASSERT_TRUE(DWUs().GetNewPoint(index, 2, DateSerial(2023, 1, 25), 150, newDate, newValue, caption));
    // FULL stays in the formula and only its number changes: 150 needs an offset of -50, and 200 -
    // 250 gives it. The "line2" in the caption counts points, not lines of text.
    EXPECT_EQ(newValue, "FULL-250.0");
    EXPECT_NE(caption.find("line2: 25 Jan, FULL-250.0"), std::string::npos) << caption;
    // The first row dragged beyond the second would change the years of the
    // rows on the next reading.
    EXPECT_FALSE(DWUs().GetNewPoint(index, 1, DateSerial(2023, 2, 5), 180, newDate, newValue, caption));
    // Yes is ready, yet the second row stands on 31 January, so the drag to 5 February is refused
    // before any question is shown.
    program.Messages().answers = {vbYes};
    EXPECT_FALSE(DWUs().SavePoint(index, 1, DateSerial(2023, 2, 5), 180));
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_EQ(test::ReadFile(path), kText);
    // Outside the rows.
    EXPECT_FALSE(DWUs().GetPoint(index, 3, newDate, newValue, caption));
}

TEST_F(SavePointTest, GetPointShowsTheRowAndItsRelationToTheSite) {
    std::string date, value, tip;
    ASSERT_TRUE(DWUs().GetPoint(index, 1, date, value, tip));
    // Day 10 counts on from 1 January, hence the 11th; the text as the file has it follows in
    // brackets.
    EXPECT_EQ(date, "11 Jan 2023 [10]");
    EXPECT_EQ(value, "-10");
    EXPECT_EQ(tip, "line1: 10,-10,5\r\nvalue= FULL -10");
}

TEST_F(SavePointTest, ShowValuesListsTheRowsAndTodaysValue) {
    FakeListControl list;
    DWUs().ShowSeasonFileValues("CROP.DWU", list);
    ASSERT_GE(list.ListCount(), 9);
    EXPECT_EQ(list.List(0), "File: " + UpperAscii(path));
    EXPECT_EQ(list.List(2), "Records=2, Columns= 2");
    EXPECT_NE(list.List(5).find("Formula=Value"), std::string::npos);
    // The date text is padded to 15 characters so that the columns line up.
    EXPECT_EQ(list.List(8).substr(0, 15), "30             ");
    EXPECT_EQ(list.List(list.ListCount() - 1).substr(0, 3), "On ");
}

TEST_F(SavePointTest, AWriterKilledAtAnyMomentLeavesTheOldFileOrTheNew) {
    std::string big = "0,Full\r\n";
    // Days repeat after 364 and the values run from 0 to -49, since % keeps the sign of its left
    // side. The number of rows makes a save long enough to be interrupted.
    for (int i = 1; i <= 3000; ++i) big += std::to_string(i % 365) + "," + std::to_string(-i % 50) + " ' row\r\n";
    const std::string file = Write("BIG.DWU", big);
    CDWU dwu;
    ASSERT_TRUE(dwu.Initialise(file, 0));
    // One save first brings the file into the writer's own form, so the later comparisons can be
    // byte for byte.
    ASSERT_TRUE(dwu.SaveFile());
    const std::string full = test::ReadFile(file);
    std::string relative = full;
    // The six characters replaced are "0,Full"; the two valid contents differ only in this style
    // word.
    relative.replace(0, 6, "0,Relative");
    for (int round = 0; round < 4; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot run on into the rest of the test
            // program. It begins with the relative style, which makes its first save visible to
            // the parent.
            for (int n = 0;; ++n) {
                dwu.SetRDIStyle(n % 2 ? StyleFull : StyleRelative);
                dwu.SaveFile();
            }
        }
        // Waits at most 1000 times 5 ms for the child's first change.
        for (int wait = 0; wait < 1000 && test::ReadFile(file) == full; ++wait) usleep(5000);
        // Delays of 0, 3, 6 and 9 ms let the kill fall at different points of a save.
        usleep(static_cast<useconds_t>(round * 3000));
        // SIGKILL cannot be caught, so the child gets no chance to tidy up.
        kill(child, SIGKILL);
        int status = 0;
        // The child must be gone before the file is read, or it could still be writing.
        waitpid(child, &status, 0);
        const std::string now = test::ReadFile(file);
        EXPECT_TRUE(now == full || now == relative) << now.substr(0, 40);
    }
}

// A carriage return with its line feed is one break, while two line feeds enclose an empty line.
// The last line needs no break after it.
TEST(SeasonFileIo, LinesEndAtEveryKindOfBreakAndSingleByteFilesStaySingleByte) {
    const auto lines = seasonfile_io::SplitLines("a\r\nb\rc\nd\n\ne");
    const std::vector<std::string_view> expected{"a", "b", "c", "d", "", "e"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(seasonfile_io::EncodeText("caf\xC3\xA9", false), "caf\xE9");
    EXPECT_EQ(seasonfile_io::EncodeText("caf\xC3\xA9", true), "caf\xC3\xA9");
}

}  // namespace
}  // namespace terva::test
