// Numeric lookup tables: every style with keys before, at, between and
// after the rows; computed styles over their periods; dates and the move of
// dates into another year; bad files and bad keys.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/text/line_parsing.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_number.h"
#include "lookups/lookup.h"
#include "support/decimal_comma.h"
#include "support/test_program.h"

namespace terva {
namespace {

class LookupTable : public test::ProgramTest {
protected:
    // A table of a file written below the program folder.
    CLookup& Load(const std::string& content, const std::string& style, int colIn = 1, int colOut = 2, int headers = 0,
                  double period = 7, int adjust = 0) {
        const std::string path = program.WriteFile("Shared/t" + std::to_string(++files_) + ".txt", content);
        // A table takes another file only after Clear.
        table.Clear();
        EXPECT_TRUE(table.Initialise(path, colIn, colOut, style, headers, period, adjust));
        return table;
    }
    // The value found, or NAN when nothing is.
    double Look(double key) {
        double out = 0;
        return table.LookupNumeric(key, out) ? out : std::nan("");
    }
    std::size_t Boxes() { return program.Messages().shown.size(); }
    // Trace lines holding the text.
    int Traced(const std::string& text) {
        int n = 0;
        for (const auto& l : program.Trace().lines) n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    // The key of a text that is no number and no date.
    static double Key0(const char* text) { return NumberOrZero(std::string_view(text)); }

    CLookup table;
    int files_ = 0;
};

TEST(LookupStyleCode, NamesAndNumbers) {
    test::TestProgram program;
    const struct {
        const char* text;
        int code;
    } cases[] = {{"Interpolate", 0}, {"previous", 1}, {"NEXT", 2},      {"Exact", 3}, {"rate", 4}, {"Count", 5},
                 {"  total  ", 6},   {"Average", 7},  {"integrate", 8}, {"5", 5},     {"2.5", 2},  {"3.5", 4},
                 {"bogus", 0},       {"", 0},         {"-1", -1},       {"9", 9}};
    for (const auto& c : cases) EXPECT_EQ(CLookup::StyleCode(c.text), c.code) << c.text;
}

TEST_F(LookupTable, EveryStyleBeforeAtBetweenAndAfterTheRows) {
    // Written out of order: every style but Exact sorts its rows.
    const std::string file = "30,400\n10,100\n20,200\n";
    const double nf = std::nan("");
    const struct {
        const char* style;
        std::vector<double> expected;  // for the keys below
    } cases[] = {
        {"Interpolate", {100, 100, 150, 200, 300, 400, 400}},
        {"Previous", {100, 100, 100, 200, 200, 400, 400}},
        // The first key gives the first row in every style, Next included;
        // an inner key gives the row after it.
        {"Next", {100, 100, 200, 400, 400, 400, 400}},
        {"Exact", {nf, 100, nf, 200, nf, 400, nf}},
    };
    const double keys[] = {5, 10, 15, 20, 25, 30, 35};
    for (const auto& c : cases) {
        Load(file, c.style);
        for (std::size_t i = 0; i < std::size(keys); ++i) {
            const double got = Look(keys[i]);
            if (std::isnan(c.expected[i])) {
                EXPECT_TRUE(std::isnan(got)) << c.style << " key " << keys[i];
            } else {
                EXPECT_DOUBLE_EQ(got, c.expected[i]) << c.style << " key " << keys[i];
            }
        }
    }
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(LookupTable, RepeatedKeysSettleOnTheLastOfThemFromEitherSide) {
    Load("10,1\n20,2\n20,3\n30,4\n", "Previous");
    EXPECT_EQ(Look(20), 3);
    EXPECT_EQ(Look(29), 3);  // from below
    EXPECT_EQ(Look(21), 3);
    EXPECT_EQ(Look(11), 1);  // back down
    EXPECT_EQ(Look(20), 3);
    Load("10,1\n20,2\n20,3\n30,4\n", "Interpolate");
    EXPECT_DOUBLE_EQ(Look(25), 3.5);
}

TEST_F(LookupTable, TwoRowsWrittenBackwardsAreSorted) {
    Load("20,200\n10,100\n", "Interpolate");
    EXPECT_DOUBLE_EQ(Look(15), 150);
    EXPECT_DOUBLE_EQ(Look(10), 100);
}

TEST_F(LookupTable, OneRowAnswersEveryKeyButExact) {
    for (const char* style : {"Interpolate", "Previous", "Next", "Total"}) {
        Load("5,42\n", style);
        EXPECT_EQ(Look(-100), 42) << style;
        EXPECT_EQ(Look(5), 42) << style;
        EXPECT_EQ(Look(1e6), 42) << style;
    }
    Load("5,42\n", "Exact");
    EXPECT_EQ(Look(5), 42);
    EXPECT_TRUE(std::isnan(Look(6)));
}

TEST_F(LookupTable, ExactComparesNumbersAndTakesTheFirstInFileOrder) {
    Load("12.50,1\n12.5,2\n3,3\n", "Exact");
    EXPECT_EQ(Look(12.5), 1);
    EXPECT_EQ(Look(3), 3);
    double out = -7;
    EXPECT_FALSE(table.LookupNumeric(12.4, out));
    EXPECT_EQ(out, -7);  // left as it was
}

TEST_F(LookupTable, FactorsMultiplyTheirValueColumn) {
    const std::string file = "FACTORS,0,1.5\n10,5,7,9\n";
    const struct {
        int colOut;
        double expected;
    } cases[] = {{2, 0}, {3, 10.5}, {4, 9}, {1, 0}};
    for (const auto& c : cases) {
        Load(file, "0", 1, c.colOut, 1);
        EXPECT_DOUBLE_EQ(Look(10), c.expected) << "column " << c.colOut;
    }
    // Other header lines are skipped; the last FACTORS line counts.
    Load("title\nFACTORS,2\nFACTORS,3\n10,5\n", "0", 1, 2, 3);
    EXPECT_DOUBLE_EQ(Look(10), 15);
}

TEST_F(LookupTable, EmptyCellsAndBlankLinesAreZero) {
    Load("10,\n\n20,4\n", "Interpolate");
    EXPECT_EQ(table.NumRecords(), 3);
    EXPECT_EQ(Look(-1), 0);  // the blank line is a row with key 0
    EXPECT_EQ(Look(5), 0);
    EXPECT_DOUBLE_EQ(Look(15), 2);
}

TEST_F(LookupTable, SeparatorsQuotesAndBlanks) {
    const struct {
        const char* file;
        double expected;  // at key 15
    } cases[] = {
        {"10~100\n20~200\n", 150},
        {"10\t100\n20\t200\n", 150},
        {"10  100\n  20 200  \n", 150},
        {"\"10\",\"100\"\n\"20\",\"200\"\n", 150},
        // A quoted comma stays in its field, which reads as its leading number.
        {"10,\"1,5\"\n20,\"2,5\"\n", 1.5},
    };
    for (const auto& c : cases) {
        Load(c.file, "0");
        EXPECT_DOUBLE_EQ(Look(15), c.expected) << c.file;
    }
}

TEST_F(LookupTable, DateKeysAndTheirMoveIntoTheLookupsYear) {
    const double jan1 = DateSerial(2024, 1, 1);
    const double jan31 = DateSerial(2024, 1, 31);
    const std::string file = "1/1/2024,10\n31/1/2024,40\n";
    Load(file, "Interpolate");
    EXPECT_DOUBLE_EQ(table.Key(1), jan1);
    EXPECT_DOUBLE_EQ(Look(DateSerial(2024, 1, 16)), 25);
    // Without the option a later year only sees the last row.
    EXPECT_DOUBLE_EQ(Look(DateSerial(2025, 1, 16)), 40);

    Load(file, "Interpolate", 1, 2, 0, 7, 1);
    // Within 90 days of the rows nothing moves.
    EXPECT_DOUBLE_EQ(Look(DateSerial(2024, 3, 1)), 40);
    EXPECT_DOUBLE_EQ(table.Key(1), jan1);
    // A year on, the keys follow by a whole year and stay moved.
    EXPECT_DOUBLE_EQ(Look(DateSerial(2025, 1, 16)), 25);
    EXPECT_DOUBLE_EQ(table.Key(1), DateSerial(2025, 1, 1));
    // Two years back.
    EXPECT_DOUBLE_EQ(Look(DateSerial(2023, 1, 16)), 25);
    EXPECT_DOUBLE_EQ(table.Key(2), DateSerial(2023, 1, 31));

    // A numeric first key never moves.
    Load("45292,10\n31/1/2024,40\n", "Interpolate", 1, 2, 0, 7, 1);
    EXPECT_DOUBLE_EQ(Look(DateSerial(2025, 1, 16)), 40);
    EXPECT_DOUBLE_EQ(table.Key(2), jan31);

    // 29 February falls back to 28 February in a year without it; a
    // number beyond the calendar moves nothing and reports nothing.
    Load("29/2/2024,1\n1/3/2024,2\n", "Previous", 1, 2, 0, 7, 1);
    EXPECT_EQ(Look(DateSerial(2025, 1, 15)), 1);
    EXPECT_DOUBLE_EQ(table.Key(1), DateSerial(2025, 2, 28));
    EXPECT_DOUBLE_EQ(table.Key(2), DateSerial(2025, 3, 1));
    EXPECT_EQ(Look(1e30), 2);
    EXPECT_EQ(Boxes(), 0u);
}

// A table typed under French or German and read under English, as two
// computers sharing the folder do: its dated keys are the same days.
TEST_F(LookupTable, DateKeysWrittenInAnotherLanguageRead) {
    const struct {
        const char* language;
        const char* file;
    } cases[] = {
        {"French", "1 sept. 2024,10\n1 oct. 2024,40\n"},
        {"German", "1 Sep 2024,10\n1 Okt 2024,40\n"},
        {"German long", "1 September 2024,10\n1 Oktober 2024,40\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Load(c.file, "Interpolate");
        EXPECT_DOUBLE_EQ(table.Key(1), DateSerial(2024, 9, 1));
        EXPECT_DOUBLE_EQ(table.Key(2), DateSerial(2024, 10, 1));
        EXPECT_DOUBLE_EQ(Look(DateSerial(2024, 9, 16)), 25);
    }
    // A word that is no date stays a text key.
    Load("Mai,3\n", "Previous");
    EXPECT_DOUBLE_EQ(table.Key(1), Key0("Mai"));
}

TEST_F(LookupTable, KeysReadAsTheLocaleReadersReadThem) {
    // Common forms take a shorter way; every form must still read as the
    // general number and date readers read it, in each locale.
    const char* texts[] = {"1/2/2000",   "13/2/2000", "2/13/2000",        "31/2/2000", "1-2-2000", "1/2-2000",
                           "01/02/0099", "1/2/200",   "1/2/2000 10:30",   "12.5",      "-0.25",    "+5",
                           "5.",         "007",       "1234567890123456", "1e3",       "1,5",      "1.234,5"};
    LocaleProfile dmy;
    LocaleProfile mdy;
    mdy.dateOrder = DateOrder::MDY;
    LocaleProfile ymd;
    ymd.dateOrder = DateOrder::YMD;
    LocaleProfile comma = test::DecimalComma();
    for (const LocaleProfile& locale : {dmy, mdy, ymd, comma}) {
        SetLocale(locale);
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(text) + " order " + std::to_string(static_cast<int>(locale.dateOrder)) +
                         " decimal " + locale.decimal);
            const bool number = IsNumericText(text);
            const std::optional<double> date = number ? std::nullopt : ReadDateTime(text);
            Load(std::string(text) + "~7\n", "Previous");
            EXPECT_DOUBLE_EQ(table.Key(1), number ? NumberOrZero(std::string_view(text)) : date.value_or(Key0(text)));
            // A key that is neither fails its lookups.
            EXPECT_EQ(std::isnan(Look(1e6)), !number && !date);
        }
    }
}

TEST_F(LookupTable, ComputedStylesOverTheTrailingPeriod) {
    const std::string file = "1,1\n2,2\n3,4\n4,8\n5,16\n";
    const struct {
        const char* style;
        double period;
        std::vector<double> values;  // of the rows
    } cases[] = {
        {"Total", 2, {1, 3, 6, 12, 24}},
        {"Count", 2, {1, 2, 2, 2, 2}},
        {"Average", 2, {1, 1.5, 3, 6, 12}},
        // The slope of the oldest pair that reaches into the period.
        {"Rate", 2, {0, 1, 1, 2, 4}},
        // Trapezoids back to the row before the oldest row in the period.
        {"Integrate", 2, {0, 1.5, 4.5, 9, 18}},
        {"Total", 0, {0, 0, 0, 0, 0}},
        {"Total", -3, {0, 0, 0, 0, 0}},
        {"9", 2, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Load(file, c.style, 1, 2, 0, c.period);
        ASSERT_EQ(table.NumRecords(), 5);
        for (int r = 1; r <= 5; ++r) {
            EXPECT_DOUBLE_EQ(table.RowValue(r), c.values[static_cast<std::size_t>(r - 1)]) << c.style << " row " << r;
        }
        // Between rows the computed values are interpolated.
        EXPECT_DOUBLE_EQ(Look(2.5), (c.values[1] + c.values[2]) / 2) << c.style;
        EXPECT_DOUBLE_EQ(Look(0), c.values[0]) << c.style;
        EXPECT_DOUBLE_EQ(Look(9), c.values[4]) << c.style;
    }
}

TEST_F(LookupTable, ComputedStylesOverDatesWithGaps) {
    // Rain on irregular days; the total of the week before each row.
    Load("1/1/2024,5\n2/1/2024,1\n9/1/2024,7\n10/1/2024,2\n20/1/2024,3\n", "Total");
    EXPECT_DOUBLE_EQ(table.RowValue(1), 5);
    EXPECT_DOUBLE_EQ(table.RowValue(2), 6);
    EXPECT_DOUBLE_EQ(table.RowValue(3), 7);  // 2 Jan lies exactly 7 days back: outside
    EXPECT_DOUBLE_EQ(table.RowValue(4), 9);
    EXPECT_DOUBLE_EQ(table.RowValue(5), 3);
}

TEST_F(LookupTable, UnknownNegativeStyleLeavesTheValueBetweenRows) {
    Load("10,100\n20,200\n", "-1");
    double out = -5;
    EXPECT_TRUE(table.LookupNumeric(15, out));
    EXPECT_EQ(out, -5);
    EXPECT_EQ(Traced("Style unrecognised:-1"), 1);
    EXPECT_EQ(Look(5), 100);
    EXPECT_EQ(Look(25), 200);
}

TEST_F(LookupTable, LookupsInAnyOrderAgreeWithAPlainScan) {
    // Keys with repeats and gaps; the search from the last row and the
    // jumps must find what a scan from the start finds.
    std::string file;
    std::vector<double> keys;
    for (int i = 0; i < 300; ++i) {
        const double key = (i / 3) * 2.0 + ((i % 7) == 0 ? 0 : 1);
        keys.push_back(key);
        file += std::to_string(key) + "," + std::to_string(i) + "\n";
    }
    Load(file, "Previous");
    auto reference = [&](double in) {
        int last = 1;
        for (int r = 1; r <= table.NumRecords(); ++r) {
            if (table.Key(r) <= in) last = r;
        }
        return table.RowValue(last);
    };
    std::vector<double> probes;
    for (double x = -1; x < 205; x += 0.75) probes.push_back(x);
    for (double x = 205; x > -2; x -= 1.25) probes.push_back(x);
    for (int i = 0; i < 200; ++i) probes.push_back(static_cast<double>((i * 7919) % 203));
    for (double x : probes) ASSERT_EQ(Look(x), reference(x)) << x;
}

TEST_F(LookupTable, TheSameParametersDoNotReadTheFileAgain) {
    const std::string path = program.WriteFile("Shared/same.txt", "1,10\n2,20\n");
    ASSERT_TRUE(table.Initialise(path, 1, 2, "0", 0, 7, 0));
    ASSERT_TRUE(table.Initialise(path, 1, 2, "Interpolate", 0, 7, 0));
    EXPECT_EQ(table.LoadCount(), 1);
    ASSERT_TRUE(table.Initialise(path, 1, 1, "0", 0, 7, 0));
    EXPECT_EQ(table.LoadCount(), 2);
    table.Clear();
    EXPECT_EQ(table.File(), "");
    ASSERT_TRUE(table.Initialise(path, 1, 1, "0", 0, 7, 0));
    EXPECT_EQ(table.LoadCount(), 3);
}

// --- bad files and bad keys -----------------------------------------------

TEST_F(LookupTable, MissingFileFailsWithTheOpenMessage) {
    ASSERT_TRUE(table.Initialise(program.Home() + "Shared/none.txt", 1, 2, "0", 0, 7, 0));
    EXPECT_FALSE(table.CreatedOK());
    EXPECT_TRUE(table.OpenFailed());
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("none.txt"), std::string::npos);
    double out = 5;
    EXPECT_FALSE(table.LookupNumeric(1, out));
    EXPECT_EQ(out, 0);
    EXPECT_EQ(Boxes(), 1u);
}

TEST_F(LookupTable, EmptyTablesFindNothingWithOneReport) {
    Load("", "Interpolate");
    EXPECT_TRUE(table.CreatedOK());
    EXPECT_EQ(table.NumRecords(), 0);
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(std::isnan(Look(i)));
    EXPECT_EQ(Boxes(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("no rows"), std::string::npos);

    // A file that ends inside its header lines: traced, no rows.
    Load("FACTORS,1,2\n", "0", 1, 2, 3);
    EXPECT_EQ(table.NumRecords(), 0);
    EXPECT_EQ(Traced("not enough header lines: expected=3"), 1);
    // An Exact table without rows quietly finds nothing.
    Load("", "Exact");
    EXPECT_TRUE(std::isnan(Look(1)));
    EXPECT_EQ(Boxes(), 1u);
}

TEST_F(LookupTable, TextKeysFailLookupsWithOneReport) {
    // A header line the formula did not declare: its key "Date" cannot be
    // compared with a number.
    Load("Date,Value\n1,10\n2,20\n", "Interpolate");
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(std::isnan(Look(1.5)));
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("not a number"), std::string::npos);
    // Exact takes such a key as 0.
    Load("Date,Value\n1,10\n", "Exact");
    EXPECT_EQ(Look(0), 0);
    EXPECT_EQ(Look(1), 10);
    EXPECT_EQ(Boxes(), 1u);
}

TEST_F(LookupTable, ColumnsTheRowsDoNotHaveFailTheTableOnce) {
    const std::string path = program.WriteFile("Shared/narrow.txt", "1,10\n2,20\n");
    EXPECT_FALSE(table.Initialise(path, 1, 3, "0", 0, 7, 0));
    EXPECT_FALSE(table.CreatedOK());
    EXPECT_EQ(Boxes(), 1u);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(std::isnan(Look(1)));
    EXPECT_FALSE(table.Initialise(path, 0, 2, "0", 0, 7, 0));
    EXPECT_EQ(Boxes(), 2u);
}

TEST_F(LookupTable, RowsWiderThanTheFirstAreLeftOutAndTraced) {
    Load("1,10\n2,20,99\n3,30\n", "Previous");
    EXPECT_EQ(table.NumRecords(), 2);
    EXPECT_EQ(Look(2.5), 10);
    EXPECT_EQ(Traced("extra data item in line=2,20,99"), 1);
    // Shorter rows leave their last cells empty.
    Load("1,10,5\n2\n3,30,5\n", "Interpolate");
    EXPECT_EQ(Look(2), 0);
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(LookupTable, OverlongLinesAndTooManyRowsFailTheLoadOnce) {
    std::string wide = "1";
    for (int i = 0; i < 40000; ++i) wide += ",1";
    Load("1,2\n" + wide + "\n", "0");
    EXPECT_FALSE(table.CreatedOK());
    EXPECT_EQ(Boxes(), 1u);
    // A very long line of blanks and words fails the same way.
    std::string words = "1";
    for (int i = 0; i < 40000; ++i) words += " 1";
    Load(words + "\n", "0");
    EXPECT_FALSE(table.CreatedOK());
    EXPECT_EQ(Boxes(), 2u);

    std::string rows;
    for (int i = 0; i < CLookup::kMaxRecords; ++i) rows += std::to_string(i) + ",1\n";
    Load(rows, "0");
    EXPECT_TRUE(table.CreatedOK());
    EXPECT_EQ(table.NumRecords(), CLookup::kMaxRecords);
    Load(rows + "99999,1\n", "0");
    EXPECT_FALSE(table.CreatedOK());
    EXPECT_EQ(Boxes(), 3u);
    EXPECT_TRUE(std::isnan(Look(5)));
}

TEST_F(LookupTable, KeysThatAreNoNumberGiveNothing) {
    Load("1,10\n2,20\n", "Interpolate");
    EXPECT_TRUE(std::isnan(Look(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(Look(std::numeric_limits<double>::infinity()), 20);
    EXPECT_EQ(Look(-std::numeric_limits<double>::infinity()), 10);
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(LookupTable, StyleBeyondSixteenBitsIsReported) {
    const std::string path = program.WriteFile("Shared/s.txt", "1,10\n");
    EXPECT_FALSE(table.Initialise(path, 1, 2, "1e9", 0, 7, 0));
    EXPECT_EQ(Boxes(), 1u);
    EXPECT_TRUE(std::isnan(Look(1)));
}

}  // namespace
}  // namespace terva
