/*
 * Checks the two ways the store writes data files: generating a test file laid out for a download
 * method, and copying a scenario's file with its dates moved to a new start. Each test sets the
 * method's layout or the source file, builds a store with one scenario, runs the call and compares
 * the lines of the result in the shared folder. Both calls ask before writing, and the generator
 * also reports what it wrote, so the boxes are checked along with the files. Decimal mark, month
 * names and language file vary between tests, because the file must not follow the user's settings
 * where the boxes do.
 */
#include <gtest/gtest.h>

// Scenario lines name only the fields a case sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "forecast/forecast_io.h"
#include "forecast_data_fixture.h"
#include "runtime/files/file_ops.h"
#include "support/decimal_comma.h"
#include "support/month_names.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

// Copies each line, because SplitLines returns views into the text and callers pass a temporary
// that is gone by the time the result is used.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (const auto line : forecast_io::SplitLines(text)) lines.emplace_back(line);
    return lines;
}

// The file covers eight days whatever the interval: 8 x 288 rows at five minutes, 8 x 24 at one
// hour, 8 at one day. The 12 mm fall in two showers of 30 and 70 percent, 3.60 and 8.40. Row 1 is
// the start itself, so at one hour row 60 lies 59 hours later, on 3 June at 11:00. The last column
// of the row is filler that starts at 401.
TEST_F(ForecastDataTest, GeneratedFilesFollowTheMethodsLayout) {
    const struct {
        double interval;
        std::size_t rows;
        std::size_t rain1, rain2;
    } cases[] = {{5.0 / 1440, 2304, 720, 1512}, {1.0 / 24, 192, 60, 126}, {1, 8, 2, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        downloads.fields = {"rain,et,temp", 2, 3, 0, 0, c.interval};
        auto f = Store({{.file = "x.csv", .method = 8}});
        f->GenerateRainfallFile(1, 1, "1 Jun 2024", 12, 3.5);
        EXPECT_EQ(f->GenerateRainfallFilename(), "OpenMeteo_GEN_01_Jun_2024.csv");
        const auto lines = Lines(ReadFile(SharedFullPath(f->GenerateRainfallFilename())));
        ASSERT_EQ(lines.size(), c.rows + 1);
        EXPECT_EQ(lines[0], "DateTime,rain,et,temp");
        EXPECT_EQ(lines[1], "2024/06/01 00:00:00, 0, 0.00, 401, ");
        // The time stamp and the comma and blank after it take 21 characters, so the rain begins
        // at offset 21.
        EXPECT_EQ(lines[c.rain1].substr(21, 6), "3.60, ");
        EXPECT_EQ(lines[c.rain2].substr(21, 6), "8.40, ");
        // The shower is confined to one row; the next is dry again.
        EXPECT_EQ(lines[c.rain1 + 1].substr(21, 3), "0, ");
    }
    EXPECT_TRUE(program.Shown("Average ET=0.00 mm/day"));
}

// The file's commas part its fields: under a decimal comma a rain of "3,60"
// read back as two fields.
TEST_F(ForecastDataTest, AGeneratedFileWritesAPointUnderADecimalComma) {
    const LocaleProfile before = Locale();
    // Puts the former profile back even when an assertion leaves the test early.
    const LocaleRestored restore(before);
    SetLocale(DecimalComma(before, ' '));
    downloads.fields = {"rain,et,temp", 2, 3, 0, 0, 1};
    auto f = Store({{.file = "x.csv", .method = 8}});
    f->GenerateRainfallFile(1, 1, "1 Jun 2024", 12, 3.5);
    const auto lines = Lines(ReadFile(SharedFullPath(f->GenerateRainfallFilename())));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[1], "2024/06/01 00:00:00, 0, 0.00, 401, ");
    EXPECT_EQ(lines[2], "2024/06/02 00:00:00, 3.60, 0.00, 402, ");
    EXPECT_EQ(lines[5].substr(21, 6), "8.40, ");
    // What the user reads keeps the user's mark.
    EXPECT_TRUE(program.Shown("Average ET=0,00 mm/day"));
}

TEST_F(ForecastDataTest, GeneratingAsksFirstAndWritesNothingOnNo) {
    downloads.fields = {"rain", 2, 0, 0, 0, 1.0 / 24};
    auto f = Store({{.file = "x.csv", .method = 8}});
    EXPECT_EQ(f->GenerateRainfallFilename(), "");
    program.Messages().answers = {vbNo};
    f->GenerateRainfallFile(1, 1, "1 Jun 2024", 9, 3.5);
    // The name is built before the question is asked, so it is set even after a No and says
    // nothing about whether the file exists.
    EXPECT_EQ(f->GenerateRainfallFilename(), "OpenMeteo_GEN_01_Jun_2024.csv");
    EXPECT_FALSE(FileExistsAPI(SharedFullPath(f->GenerateRainfallFilename())));
    // The single queued No is used up, so this call writes the file; the one after it finds that
    // file and adds the overwrite note to its question. 30 percent of 9 mm is 2.70.
    f->GenerateRainfallFile(1, 1, "1 Jun 2024", 9, 3.5);
    f->GenerateRainfallFile(1, 1, "1 Jun 2024", 9, 3.5);
    EXPECT_TRUE(program.Shown("(overwrite existing file)"));
    EXPECT_TRUE(program.Shown("Rain 1: 2.70 mm on 03 Jun 2024  11:00"));
}

// The questions and the box of a test file are in the language file's words.
TEST_F(ForecastDataTest, TheTestFilesQuestionsAndBoxReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n175~0~Fichier:\r\n36225~0~Generer le fichier csv:\r\n36226~0~Methode:\r\n"
                      "36227~0~(il sera remplace)\r\n36228~0~mm le\r\n36229~0~Pluie 1:\r\n36230~0~Pluie 2:\r\n"
                      "36231~0~ET moyenne=\r\n36232~0~mm/jour\r\n36233~0~Decaler les dates de:\r\n"
                      "36234~0~Depuis:\r\n36235~0~Copie:\r\n");
    downloads.fields = {"rain,et,temp", 2, 3, 0, 0, 1};
    const std::string source = Data("rain.csv", "1 Jun 2024,1\r\n");
    auto f = Store({{.file = "rain.csv", .method = 8}});
    const std::string name = "OpenMeteo_GEN_01_Jun_2024.csv";
    const auto generate = [&] { f->GenerateRainfallFile(1, 1, "1 Jun 2024", 12, 3.5); };
    // The order matters: the first case leaves the file behind that makes the second one ask about
    // replacing it.
    const SaysCase cases[] = {
        {"the question", generate, "Generer le fichier csv: " + name + "\r\nMethode: OpenMeteo ?"},
        {"the question over a file there", generate,
         "Generer le fichier csv: " + name + "\r\nMethode: OpenMeteo\r\n(il sera remplace) ?"},
        {"the dates moved", [&] { f->AdjustDate(1, 1, "1 Jul 2024"); },
         "Decaler les dates de: " + source +
             "\r\nDepuis: 1 Jul 2024\r\nCopie: " + SharedFullPath("rain_adjustdate.CSV") + " ?"},
    };
    // A call shows its question first and its report last, hence First for the questions here and
    // Last for the report below.
    ExpectEachSays(program.Messages(), cases, BoxShown::First);
    const SaysCase written[] = {
        {"the file written", generate,
         "Fichier: " + name +
             "\r\nPluie 1: 3.60 mm le 02 Jun 2024  00:00\r\nPluie 2: 8.40 mm le 05 Jun 2024  00:00"
             "\r\nET moyenne=0.00 mm/jour"},
    };
    ExpectEachSays(program.Messages(), written, BoxShown::Last);
}

// The first dated line sets the shift: from 29 May to 1 June is three days, and 30 May 23:00 moves
// by the same three to 2 June 23:00. Times of day stay, but seconds are dropped. The header and
// lines without a leading date are copied unchanged, so no line is lost.
TEST_F(ForecastDataTest, AdjustDateMovesEveryDatedLineToTheStart) {
    const std::string source = Data("rain.csv",
                                    "Date,Rain\r\n"
                                    "29 May 2024 06:30:15,1\r\n"
                                    "no comma here\r\n"
                                    ",leading comma\r\n"
                                    "30 May 2024 23:00,2\r\n");
    auto f = Store({{.file = "rain.csv", .headers = 1}});
    f->AdjustDate(1, 1, "1 Jun 2024");
    EXPECT_EQ(Lines(ReadFile(SharedFullPath("rain_adjustdate.CSV"))),
              (std::vector<std::string>{"Date,Rain", "2024/06/01 06:30,1", "no comma here", ",leading comma",
                                        "2024/06/02 23:00,2"}));
    // The result goes to a separate file, and the source keeps its five lines.
    EXPECT_EQ(Lines(ReadFile(source)).size(), 5u);
}

// A downloaded file keeps the month names of the language it was made
// under; moved under another, its lines keep their dates.
TEST_F(ForecastDataTest, AdjustDateReadsTheMonthsOfAnotherLanguage) {
    // Each reader gets month names of a language other than its own. The shift is three days
    // again, which takes 30 December 2024 over the year's end to 2 January 2025.
    struct Case {
        const char* reader;
        LocaleProfile profile;
        const char* lines;
    };
    const Case cases[] = {
        {"English", LocaleProfile{},
         "29 mai 2024 06:30,1\r\n30 d\xC3\xA9"
         "c. 2024 23:00,2\r\n"},
        {"French", French(), "29 Mai 2024 06:30,1\r\n30 Dez 2024 23:00,2\r\n"},
        {"German", German(),
         "29 mai 2024 06:30,1\r\n30 d\xC3\xA9"
         "c. 2024 23:00,2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        SetLocale(c.profile);
        program.Messages().shown.clear();
        Data("rain.csv", c.lines);
        auto f = Store({{.file = "rain.csv"}});
        // A start in digits reads the same under all three profiles, so the case depends on the
        // month names of the lines alone.
        f->AdjustDate(1, 1, "2024-06-01");
        EXPECT_EQ(Lines(ReadFile(SharedFullPath("rain_adjustdate.CSV"))),
                  (std::vector<std::string>{"2024/06/01 06:30,1", "2025/01/02 23:00,2"}));
        // The question alone, no date error.
        EXPECT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_FALSE(program.Shown("Error"));
    }
}

// The shift is ten days. 31 February is no date, so that line is copied as it stands and does not
// disturb the shift of the line after it.
TEST_F(ForecastDataTest, AdjustDateKeepsLinesWhoseDateDoesNotRead) {
    Data("rain.csv", "1 Jun 2024,1\r\n31 Feb 2024,2\r\n2 Jun 2024,3\r\n");
    auto f = Store({{.file = "rain.csv"}});
    f->AdjustDate(1, 1, "11 Jun 2024");
    EXPECT_EQ(Lines(ReadFile(SharedFullPath("rain_adjustdate.CSV"))),
              (std::vector<std::string>{"2024/06/11 00:00,1", "31 Feb 2024,2", "2024/06/12 00:00,3"}));
    // An unreadable start writes nothing.
    program.WriteFile("Shared/rain_adjustdate.CSV", "old");
    // The start is checked before the output is opened; otherwise the old content would be gone.
    f->AdjustDate(1, 1, "someday");
    EXPECT_EQ(ReadFile(SharedFullPath("rain_adjustdate.CSV")), "old");
}

}  // namespace
}  // namespace terva::test
