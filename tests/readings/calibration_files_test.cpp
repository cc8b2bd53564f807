// The readers of the older product's calibrations file, the standard factors
// and the water-drum post file, and the imports into the calibrations
// database.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "db/data_hooks.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "options/graph_options.h"
#include "readings/calibration_files.h"
#include "support/decimal_comma.h"
#include "support/kill_midway.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Feeds texts to the readers of calibrations, standard factors and water-drum posts, then runs
// whole imports against a calibrations database. The readers take text already split into lines,
// so small helpers build and split their input, and a refusal is checked by its problem text,
// mostly with the line it names. The import tests share a fixture that makes the CALIBRATIONS
// table and counts its rows and the notes in the trace. They hold the imports to two rules: one
// equation for a serial and soil type, and no rows from a file that is refused or cut off midway.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Runs also with start at the very end: text that ends in a line break gives a last empty
    // line, and empty text gives one empty line, not none.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// A block of 16 pairs for soil types 1 to 16: slope t / 1000, intercept -t.
std::string Block(long serial, int pairs = 16) {
    std::string text = std::to_string(serial) + "\n";
    for (int t = 1; t <= pairs; ++t) text += std::to_string(t) + "e-3, -" + std::to_string(t) + "\n";
    return text;
}

TEST(CalFile, ReadsBlocksOfSixteenPairs) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t equations;
        std::int32_t lastSerial;
        std::int16_t lastSoilType;
    };
    // Block(0) begins with "0" and a line break, so substr(2) leaves its 16 pairs to follow the
    // serial 2207.4. In the block cut after a slope, 0.4 has no intercept, so three equations
    // remain, the last for soil type 3.
    const Case cases[] = {
        {"two blocks", Block(2207) + Block(31001), 32, 31001, 16},
        {"text and empty lines before a block are skipped", "Calibrations\n\n" + Block(2207), 16, 2207, 16},
        {"pairs on one line, blanks and commas alike",
         "2207 probe A\n" + std::string(16, ' ') +
             [] {
                 std::string pairs;
                 // Soil types come from the order of the pairs, not from the lines they stand on,
                 // and the text after the serial on its line is ignored.
                 for (int t = 1; t <= 16; ++t) pairs += "0.002 1.5 ";
                 return pairs;
             }(),
         16, 2207, 16},
        {"a serial rounded to the nearest whole number", "2207.4\n" + Block(0).substr(2), 16, 2207, 16},
        // A record is one pair: a cut block keeps the whole pairs before it,
        // a slope without its intercept is dropped.
        {"a block cut after three pairs and a slope", "2207\n0.1,1\n0.2,2\n0.3,3\n0.4", 3, 2207, 3},
        {"a block cut at its serial line", Block(2207) + "31001\n", 16, 2207, 16},
        {"an empty file", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CalibrationEquation> equations;
        std::string problem;
        ASSERT_TRUE(ParseCalFile(Lines(c.text), equations, problem)) << problem;
        ASSERT_EQ(equations.size(), c.equations);
        if (equations.empty()) continue;
        EXPECT_EQ(equations.back().serial, c.lastSerial);
        EXPECT_EQ(equations.back().soilType, c.lastSoilType);
    }
    std::vector<CalibrationEquation> equations;
    std::string problem;
    ASSERT_TRUE(ParseCalFile(Lines("2207\n0.0065,-2\n0,3\n-0.5 4\n"), equations, problem));
    ASSERT_EQ(equations.size(), 3u);
    EXPECT_DOUBLE_EQ(equations[0].slope, 0.0065);
    EXPECT_DOUBLE_EQ(equations[0].intercept, -2);
    // Slopes of 0 or less are read; the import passes them over.
    EXPECT_EQ(equations[2].soilType, 3);
    EXPECT_DOUBLE_EQ(equations[2].slope, -0.5);
    EXPECT_EQ(equations[2].line, 4);
}

TEST(CalFile, BadFieldsNameTheirLine) {
    struct Case {
        std::string text;
        std::string problem;
    };
    const Case cases[] = {
        {"2207\n0.1,1\n0.2,abc\n", "line 3: intercept is not a number \"abc\""},
        {"2207\n0.1,1\n0x10,2\n", "line 3: slope is not a number \"0x10\""},
        {"2207\n0.1,1\ninf,2\n", "line 3: slope is not a number \"inf\""},
        {"2207\n1e39,1\n", "line 2: slope is not a number \"1e39\""},
        {"\n99999999999\n0.1,1\n", "line 2: serial number out of range \"99999999999\""},
        {"1e999\n", "line 1: serial number out of range \"1e999\""},
    };
    for (const Case& c : cases) {
        std::vector<CalibrationEquation> equations;
        std::string problem;
        EXPECT_FALSE(ParseCalFile(Lines(c.text), equations, problem)) << c.text;
        EXPECT_EQ(problem, c.problem);
    }
}

TEST(StandardFactors, AreWholeTriples) {
    std::vector<StandardFactor> factors;
    std::string problem;
    // The items run on across line breaks: the third triple is 3 from one line and 80 and -6 from
    // the next.
    ASSERT_TRUE(ParseStandardFactors(Lines("1,64.873,-2\n2 70.5 -4\n3,\n80,-6\n"), factors, problem)) << problem;
    ASSERT_EQ(factors.size(), 3u);
    EXPECT_EQ(factors[2].soilType, 3);
    EXPECT_FLOAT_EQ(factors[2].slope, 80);
    EXPECT_FLOAT_EQ(factors[0].slope, 64.873F);
    // The vector still holds three factors here, so the parser has to empty it itself.
    ASSERT_TRUE(ParseStandardFactors(Lines(""), factors, problem));
    EXPECT_TRUE(factors.empty());

    // A cut triple is an error here, while a cut block in a calibrations file keeps its whole
    // pairs.
    const std::pair<const char*, const char*> bad[] = {
        {"1,64.873,-2\n2,70\n", "line 2: the last soil type, slope and intercept are cut short"},
        {"0,64.873,-2\n", "line 1: soil type must be a whole number from 1 \"0\""},
        {"1.5,64.873,-2\n", "line 1: soil type must be a whole number from 1 \"1.5\""},
        {"1,sixty,-2\n", "line 1: not a number \"sixty\""},
    };
    for (const auto& [text, expected] : bad) {
        EXPECT_FALSE(ParseStandardFactors(Lines(text), factors, problem)) << text;
        EXPECT_EQ(problem, expected);
    }
}

// A post file: line 1, 16 lines skipped, the reading line.
std::vector<std::string> Post(std::string first, int skipped, std::string reading) {
    std::vector<std::string> lines{std::move(first)};
    for (int i = 0; i < skipped; ++i) lines.push_back("skipped " + std::to_string(i));
    if (!reading.empty()) lines.push_back(std::move(reading));
    return lines;
}

TEST(WaterDrumPost, AveragesTheCountsOfItsReadingLine) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool hasSerial;
        double serial;
        bool hasReading;
        int count;
        double waterDrum;
    };
    const std::string first = "POST,2207,x,y,2,z";
    // K is the fifth item of the first line. The reading line has two leading items, then K to
    // skip, then the counts: with K = 2, (18000 + 18004 + 18011) / 3 = 18005. A mean of 18000.5
    // becomes 18000, and a field that is no number still counts in the divisor: (100 + 0) / 2 =
    // 50.
    const Case cases[] = {
        {"K = 2: the counts after two keydata items", Post(first, 16, "4,12/03/2025,1,1,18000,18004,18011"), true, 2207,
         true, 3, 18005},
        {"a half goes to the even number", Post(first, 16, "4,d,1,1,18000,18001"), true, 2207, true, 2, 18000},
        {"a field that is no number counts 0", Post(first, 16, "4,d,1,1,100,x"), true, 2207, true, 2, 50},
        {"17 lines: no reading line", Post(first, 16, ""), true, 2207, false, 0, 0},
        {"a short first line: no serial, K = 0", Post("POST,2207", 16, "4,d,10,20"), false, 0, true, 2, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaterDrumReading reading;
        std::string problem;
        ASSERT_TRUE(ParseWaterDrumPost(c.lines, reading, problem)) << problem;
        EXPECT_EQ(reading.hasSerial, c.hasSerial);
        EXPECT_EQ(reading.serial, c.serial);
        EXPECT_EQ(reading.hasReading, c.hasReading);
        EXPECT_EQ(reading.count, c.count);
        EXPECT_EQ(WaterDrumCount(reading), c.waterDrum);
    }
    WaterDrumReading reading;
    std::string problem;
    EXPECT_FALSE(ParseWaterDrumPost({}, reading, problem));
    EXPECT_EQ(problem, "the file has no first line");
    EXPECT_FALSE(ParseWaterDrumPost(Post("POST,2207,x,y,-3,z", 16, "1,2,3"), reading, problem));
    EXPECT_EQ(problem, "line 1: the number of keydata items is out of range \"-3\"");
}

// A calibrations database in the program folder and files to import.
class CalibrationImport : public test::ProgramTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
        file = CalibrationsDatabaseName();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its table.
        ASSERT_TRUE(CheckTableAndDatabase("CALIBRATIONS", "CALIBS.DEF", file));
    }
    long Rows(const std::string& where = {}) { return DCount(file, "Serial", "CALIBRATIONS", where); }
    int Traced(std::string_view text) {
        int n = 0;
        for (const auto& line : program.Trace().lines) n += line.find(text) != std::string::npos;
        return n;
    }
    std::string file;
};

TEST_F(CalibrationImport, TheSameFileTwiceAddsNothingTheSecondTime) {
    // Four of 16 pairs make the second block a cut one. The search for 2e-3 starts at 31001 so
    // that the block of 2207 keeps its own soil type 2: 16 + 3 equations are left.
    std::string text = Block(2207) + "\n" + Block(31001, 4);
    // Soil type 2 of 31001: no equation (slope 0); the rest of the block is cut.
    text.replace(text.find("2e-3", text.find("31001")), 4, "0");
    program.WriteFile("TWO.CAL", text);
    std::vector<std::string> status;
    EXPECT_EQ(ImportCalibrationsFile("TWO.CAL", [&](std::string_view s) { status.emplace_back(s); }), 16 + 3);
    EXPECT_EQ(Rows(), 19);
    EXPECT_EQ(Rows("Serial=31001 AND SoilType=2"), 0);
    // One text per serial, not per equation, and an empty one at the end.
    EXPECT_EQ(status, (std::vector<std::string>{"Serial: 2207", "Serial: 31001", ""}));
    EXPECT_DOUBLE_EQ(DLookUp(file, "Slope", "CALIBRATIONS", "Serial=2207 AND SoilType=3").Number(), 0.003);
    // The word after the 1 keeps soil types 10 to 16 from being counted as well.
    EXPECT_EQ(Traced("Calibrations for Serial=2207 AND SoilType=1 imported"), 1);

    EXPECT_EQ(ImportCalibrationsFile("TWO.CAL"), 0);
    EXPECT_EQ(Rows(), 19);
    EXPECT_EQ(Traced("already entered"), 19);
    EXPECT_EQ(Traced("Calibrations for Serial=31001 AND SoilType=4 already entered"), 1);
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The equations were taken to single precision through a text in the
// user's form: under a decimal comma every slope was stored as 0.
TEST_F(CalibrationImport, SlopesAreStoredTheSameUnderADecimalComma) {
    const LocaleProfile before = Locale();
    const test::LocaleRestored restore(before);
    SetLocale(test::DecimalComma(before, ' '));
    // The file keeps the point as its decimal sign and the comma between slope and intercept,
    // whatever the locale says.
    program.WriteFile("ONE.CAL", "31001\n0.0065,-2.5\n");
    EXPECT_EQ(ImportCalibrationsFile("ONE.CAL"), 1);
    // The comparison allows four units in the last place of a double, so a slope rounded to single
    // precision on its way would fail.
    EXPECT_DOUBLE_EQ(DLookUp(file, "Slope", "CALIBRATIONS", "Serial=31001 AND SoilType=1").Number(), 0.0065);
    EXPECT_DOUBLE_EQ(DLookUp(file, "Intercept", "CALIBRATIONS", "Serial=31001 AND SoilType=1").Number(), -2.5);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(CalibrationImport, ABadFileStopsWithOneReportAndWritesNothing) {
    std::string binary = Block(2207);
    binary[10] = '\0';
    const std::pair<std::string, std::string> cases[] = {
        {binary, "is not a text file (line 2)"},
        {Block(2207) + "2208\n0.1,x\n", "BAD.CAL: line 19: intercept is not a number \"x\""},
        {std::string(10 << 20, '7'), "Line 1 of"},
        {std::string(200000, '\n') + std::string(2 << 20, '\n'), "is larger than 1024 KB"},
    };
    for (const auto& [text, expected] : cases) {
        program.Messages().shown.clear();
        program.WriteFile("BAD.CAL", text);
        EXPECT_EQ(ImportCalibrationsFile("BAD.CAL"), -1);
        EXPECT_EQ(Rows(), 0);
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_NE(program.Messages().shown[0].text.find(expected), std::string::npos)
            << program.Messages().shown[0].text;
        EXPECT_NE(program.Messages().shown[0].text.find("FCalibrationsImportCalibrations"), std::string::npos);
    }
    // A missing file: the file routine's own report.
    program.Messages().shown.clear();
    EXPECT_EQ(ImportCalibrationsFile("NONE.CAL"), -1);
    EXPECT_EQ(program.Messages().shown.size(), 1u);
}

TEST_F(CalibrationImport, AKilledImportLeavesEveryFileWholeOrNotAtAll) {
    constexpr int kProbes = 200;
    CloseAllDatabases();
    // Import after import, each of other serial numbers, until killed.
    EXPECT_TRUE(test::KillMidway([&](int round) {
        // Rounds use serials 1000 apart and just 200 of them, so no import finds its equations
        // already entered and each has to add all 3200.
        std::string text;
        for (int p = 1; p <= kProbes; ++p) text += Block(round * 1000 + p);
        const std::string name = "R" + std::to_string(round) + ".CAL";
        program.WriteFile(name, text);
        return ImportCalibrationsFile(name) == kProbes * 16;
    }));
    const long rows = Rows();
    EXPECT_GE(rows, kProbes * 16);
    EXPECT_EQ(rows % (kProbes * 16), 0);
    // The total alone could be made up of pieces of several imports, so each round's range of
    // serials is counted too.
    for (long round = 1; round <= rows / (kProbes * 16); ++round) {
        EXPECT_EQ(Rows("Serial > " + std::to_string(round * 1000) +
                       " AND Serial <= " + std::to_string(round * 1000 + kProbes)),
                  kProbes * 16);
    }
}

TEST_F(CalibrationImport, AnotherDatabasesRowsJoinUnlessTheyHoldNoEquation) {
    const std::string other = program.Home() + "OTHER.MDB";
    ASSERT_TRUE(CheckTableAndDatabase("CALIBRATIONS", "CALIBS.DEF", other));
    // Serials 0 and -3 and slopes 0 and -0.1 are passed over. That leaves one row for 2207 and two
    // for 31001, of which one joins: 2 in all.
    for (const char* row : {"(2207, 1, 0.003, -1)", "(0, 1, 0.004, 0)", "(-3, 1, 0.004, 0)", "(2207, 2, 0, 0)",
                            "(2207, 3, -0.1, 0)", "(31001, 1, 0.0065, -2)", "(31001, 1, 0.007, -3)"}) {
        ASSERT_TRUE(DoActionQuery(
            "INSERT INTO CALIBRATIONS (Serial, SoilType, Slope, Intercept) VALUES " + std::string(row), other));
    }
    std::vector<std::string> status;
    EXPECT_EQ(AppendCalibrationsFrom(other, [&](std::string_view s) { status.emplace_back(s); }), 2);
    EXPECT_EQ(Rows(), 2);
    // The first of two rows for one serial and soil type joins; the second is already there.
    EXPECT_DOUBLE_EQ(DLookUp(file, "Intercept", "CALIBRATIONS", "Serial=31001").Number(), -2);
    EXPECT_EQ(Traced("Calibrations for Serial=31001 AND SoilType=1 already entered"), 1);
    // No empty text follows the last serial here, unlike the import of a file.
    EXPECT_EQ(status.back(), "Serial: 31001");
}

}  // namespace
}  // namespace terva
