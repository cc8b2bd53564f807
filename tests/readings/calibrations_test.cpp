// Counts to soil water and back through the CALIBRATIONS table, by serial
// number or water-drum count, and the cache of serial numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "db/data_hooks.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "options/graph_options.h"
#include "readings/calibrations.h"
#include "readings/update_settings.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

class CalibrationsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
        file = CalibrationsDatabaseName();
        Database db;
        ASSERT_TRUE(CreateDatabaseFile(file, db));
        ASSERT_TRUE(CheckTableAndDatabase("CALIBRATIONS", "CALIBS.DEF", file));
        Equation(4999, 1, 0.002, 1);
        Equation(1, 1, 40, -5);
        Options("2", "5000");
        cals.SetSoilType(1, 1);
    }
    void Equation(long serial, int soil, double slope, double intercept) {
        ASSERT_TRUE(DoActionQuery("INSERT INTO CALIBRATIONS (Serial, SoilType, Slope, Intercept) VALUES (" +
                                      std::to_string(serial) + ", " + std::to_string(soil) + ", " +
                                      std::to_string(slope) + ", " + std::to_string(intercept) + ")",
                                  file));
    }
    void Options(const char* option, const char* threshold) {
        SaveSharedSetting("Calibrations", "SNOption", Variant(option));
        SaveSharedSetting("Calibrations", "SNThreshold", Variant(threshold));
        ASSERT_TRUE(cals.Initialise());
    }

    // Any trace line holding the text.
    bool InTrace(std::string_view text) {
        for (const auto& line : program.Trace().lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::string file;
    CCalibrations& cals = Calibrations();
};

TEST_F(CalibrationsTest, CountsBecomeSoilWaterByMethodAndMode) {
    struct Case {
        double count;
        Variant serial;
        std::int16_t mode;
        double vsw;
        bool ok;
    } cases[] = {
        {12000, Variant(4999), 0, 25, true},     // below the threshold: a serial number
        {4000, Variant(5000), 0, 27, true},      // at it: a water-drum count, serial 1's line
        {4000, Variant(5000.0), 2, 27, true},    // the percent modes calibrate too
        {4000, Variant::Null(), 0, 4000, true},  // no serial: the count stays
        {4000, Variant(-3), 0, 4000, true},     {12000, Variant(4999), 1, 12000, true},  // counts
        {12000, Variant(4999), 6, 12000, true},                                          // raw data
        {100, Variant(1234), 0, 100, false},                                             // a serial without equations
        {12000, Variant("4999"), 0, 25, true},                                           // an SN cell holding text
    };
    for (const auto& c : cases) {
        UpdateSettings().SetDisplayMode(c.mode);
        double value = c.count;
        EXPECT_EQ(cals.CalibratedValue(value, c.serial, 1), c.ok) << c.count << " " << c.serial.ToText();
        EXPECT_NEAR(value, c.vsw, 1e-4) << c.count << " " << c.serial.ToText();
    }
    EXPECT_TRUE(InTrace("No calibrations for SN=1234 :Site="));
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(CalibrationsTest, SoilWaterGoesBackToTheCount) {
    struct Case {
        double vsw;
        Variant serial;
        double count;
        bool ok;
    } cases[] = {
        {25, Variant(4999), 12000, true}, {27, Variant(5000), 4000, true}, {27, Variant::Null(), 27, true},
        {27, Variant(), 27, true},        {27, Variant(1234), 27, false},
    };
    for (const auto& c : cases) {
        double value = c.vsw;
        EXPECT_EQ(cals.UnCalibratedValue(value, c.serial, 1), c.ok) << c.vsw;
        EXPECT_NEAR(value, c.count, 1e-2) << c.vsw;
    }
    Equation(77, 1, 0, 3);
    double value = 10;
    EXPECT_FALSE(cals.UnCalibratedValue(value, Variant(77), 1));
    EXPECT_EQ(value, 10);
}

// A slope of 0 made every count its intercept, shown as soil water; the
// update pass converts through its own entry.
TEST_F(CalibrationsTest, ASlopeOfZeroCalibratesNothingAndIsToldOnce) {
    UpdateSettings().SetDisplayMode(0);
    Equation(77, 1, 0, 3);
    for (int load = 0; load < 2; ++load) {
        cals.Initialise();
        double value = 1000;
        EXPECT_FALSE(cals.CalibratedValue(value, Variant(77), 1)) << load;
        EXPECT_EQ(value, 1000) << load;
        EXPECT_FALSE(cals.CalibratedCount(value, 77, 1)) << load;
        EXPECT_EQ(value, 1000) << load;
    }
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown.front().text.find("SN=77 for soil type 1 has a slope of 0"), std::string::npos)
        << program.Messages().shown.front().text;
    // Another serial still converts.
    double value = 12000;
    EXPECT_TRUE(cals.CalibratedValue(value, Variant(4999), 1));
    EXPECT_NEAR(value, 25, 1e-4);
}

TEST_F(CalibrationsTest, DepthsWithoutAnEquationForTheirSoilKeepTheCount) {
    cals.SetSoilType(2, 3);  // serial 4999 has no soil type 3
    cals.Initialise();
    double value = 500;
    EXPECT_TRUE(cals.CalibratedValue(value, Variant(4999), 2));
    EXPECT_EQ(value, 500);
    EXPECT_TRUE(InTrace("No calibrations for SN=4999 :Soil Type=3:Site="));
    // A depth without a soil type too; depth row 0 has no line at all.
    value = 500;
    EXPECT_TRUE(cals.CalibratedValue(value, Variant(4999), 5));
    EXPECT_EQ(value, 500);
    value = 500;
    EXPECT_TRUE(cals.CalibratedValue(value, Variant(4999), 0));
    EXPECT_EQ(value, 0);
}

TEST_F(CalibrationsTest, TheFirstEquationInSoilOrderWins) {
    Equation(300, 2, 9, 9);
    Equation(300, 1, 2, 0);
    Equation(300, 1, 3, 0);
    double value = 10;
    EXPECT_TRUE(cals.CalibratedValue(value, Variant(300), 1));
    EXPECT_EQ(value, 20);
}

TEST_F(CalibrationsTest, SerialZeroHasNoEquations) {
    Options("0", "10000");
    double value = 700;
    // Individual: a free slot is no calibration of serial 0.
    EXPECT_FALSE(cals.CalibratedValue(value, Variant(0), 1));
    EXPECT_EQ(value, 700);
    // Count ratio: a water-drum count of 0 divides nothing and shows no box.
    Options("1", "10000");
    for (int cell = 0; cell < 3; ++cell) {
        value = 700;
        EXPECT_FALSE(cals.CalibratedValue(value, Variant(0), 1));
        EXPECT_EQ(value, 700);
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(CalibrationsTest, TwelveSerialsGrowTheCache) {
    for (long serial = 101; serial <= 112; ++serial) Equation(serial, 1, static_cast<double>(serial), 0);
    EXPECT_EQ(cals.HighestSlot(), 10);
    for (long serial = 101; serial <= 112; ++serial) {
        double value = 1;
        ASSERT_TRUE(cals.CalibratedValue(value, Variant(serial), 1)) << serial;
        EXPECT_EQ(value, serial);
    }
    EXPECT_EQ(cals.HighestSlot(), 11);
    EXPECT_TRUE(InTrace("Redim Calibrations to: 11"));
    // Cached: a changed table reaches the conversions only after Initialise.
    ASSERT_TRUE(DoActionQuery("UPDATE CALIBRATIONS SET Slope = 1000 WHERE Serial = 101", file));
    double value = 1;
    cals.CalibratedValue(value, Variant(101), 1);
    EXPECT_EQ(value, 101);
    cals.Initialise();
    value = 1;
    cals.CalibratedValue(value, Variant(101), 1);
    EXPECT_EQ(value, 1000);
}

TEST_F(CalibrationsTest, AThresholdThatIsNoNumberIsReportedOnceAndTheLastOneStaysInUse) {
    UpdateSettings().SetDisplayMode(0);
    program.Messages().shown.clear();
    Options("2", "abc");
    EXPECT_EQ(cals.SNThreshold(), 5000);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("SNThreshold \"abc\" is not a number: 5000 stays in use"),
              std::string::npos);
    // Every load of a site runs Initialise: the same text is not reported again.
    ASSERT_TRUE(cals.Initialise());
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    double value = 12000;
    EXPECT_TRUE(cals.CalibratedValue(value, Variant(4999), 1));
    EXPECT_NEAR(value, 25, 1e-4);
    // A threshold beyond 32 bits is no threshold either.
    Options("2", "99999999999");
    EXPECT_EQ(cals.SNThreshold(), 5000);
    EXPECT_EQ(program.Messages().shown.size(), 2u);
    Options("2", "6000");
    EXPECT_EQ(cals.SNThreshold(), 6000);
    EXPECT_EQ(program.Messages().shown.size(), 2u);
}

// An option that names no method reads every count by serial number, as
// the default does, whichever method converted before it; it is said once.
TEST_F(CalibrationsTest, AnOptionThatNamesNoMethodReadsSerialNumbersAndIsReportedOnce) {
    UpdateSettings().SetDisplayMode(0);
    program.Messages().shown.clear();
    for (const char* option : {"7", "-1", "x"}) {
        // A count-ratio conversion first: the method it leaves is not the one used.
        Options("1", "5000");
        double value = 4000;
        ASSERT_TRUE(cals.CalibratedValue(value, Variant(5000), 1));
        ASSERT_NEAR(value, 27, 1e-4);
        Options(option, "5000");
        EXPECT_EQ(cals.SNOption(), 0) << option;
        value = 12000;
        EXPECT_TRUE(cals.CalibratedValue(value, Variant(4999), 1)) << option;
        EXPECT_NEAR(value, 25, 1e-4) << option;
        value = 4000;
        EXPECT_FALSE(cals.CalibratedValue(value, Variant(5000), 1)) << option;
        EXPECT_EQ(value, 4000) << option;
        ASSERT_FALSE(program.Messages().shown.empty()) << option;
        EXPECT_EQ(program.Messages().shown.back().text,
                  std::string("SNOption \"") + option + "\" is not 0, 1 or 2: \"Individual Serial Number\" is used");
    }
    EXPECT_EQ(program.Messages().shown.size(), 3u);
    EXPECT_FALSE(InTrace("Assert Calibration"));
    // Every load of a site runs Initialise: the same option is not told again.
    ASSERT_TRUE(cals.Initialise());
    EXPECT_EQ(program.Messages().shown.size(), 3u);
}

TEST_F(CalibrationsTest, OfTwoEquationsForOneSoilTypeTheFirstEnteredIsUsed) {
    UpdateSettings().SetDisplayMode(0);
    Equation(31, 2, 0.5, 0);
    Equation(31, 1, 0.003, 0);
    Equation(31, 1, 0.002, 0);
    // A later row added for soil type 1 again.
    Equation(31, 1, 0.001, 0);
    cals.Initialise();
    double value = 1000;
    ASSERT_TRUE(cals.CalibratedValue(value, Variant(31), 1));
    EXPECT_NEAR(value, 3, 1e-4);
}

TEST_F(CalibrationsTest, ABrokenTableIsReportedOnce) {
    ASSERT_TRUE(DoActionQuery("DROP TABLE CALIBRATIONS", file));
    for (int cell = 0; cell < 4; ++cell) {
        double value = 5;
        EXPECT_FALSE(cals.CalibratedValue(value, Variant(4999), 1));
        EXPECT_EQ(value, 5);
    }
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    // A depth row outside the table is an error, not a conversion.
    double value = 5;
    EXPECT_FALSE(cals.CalibratedValue(value, Variant(4999), 17));
}

// A posting converts every value of every reading: a serial without
// equations is asked for once while the file stays as it was.
TEST_F(CalibrationsTest, ASerialWithoutEquationsIsAskedForOnceUntilTheFileChanges) {
    UpdateSettings().SetDisplayMode(0);
    const auto noted = [&] {
        return std::count_if(program.Trace().lines.begin(), program.Trace().lines.end(), [](const std::string& line) {
            return line.find("No calibrations for SN=1234") != std::string::npos;
        });
    };
    for (int cell = 0; cell < 5; ++cell) {
        double value = 100;
        EXPECT_FALSE(cals.CalibratedValue(value, Variant(1234), 1));
        EXPECT_EQ(value, 100);
    }
    EXPECT_EQ(noted(), 1);
    // The site's next load asks no more than the first did.
    cals.Initialise();
    double value = 100;
    EXPECT_FALSE(cals.CalibratedValue(value, Variant(1234), 1));
    EXPECT_EQ(noted(), 1);
    // Equations added: the serial converts.
    Equation(1234, 1, 2, 1);
    value = 100;
    EXPECT_TRUE(cals.CalibratedValue(value, Variant(1234), 1));
    EXPECT_NEAR(value, 201, 1e-4);
}

TEST_F(CalibrationsTest, AMissingFileIsToldOnceAndFoundWhenItIsMade) {
    UpdateSettings().SetDisplayMode(0);
    ASSERT_TRUE(CloseDatabase(file));
    ASSERT_TRUE(std::filesystem::remove(file));
    cals.Initialise();
    for (int site = 0; site < 3; ++site) {
        cals.Initialise();
        for (int cell = 0; cell < 4; ++cell) {
            double value = 5;
            EXPECT_FALSE(cals.CalibratedValue(value, Variant(4999), 1));
            EXPECT_EQ(value, 5);
        }
    }
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const std::string& told = program.Messages().shown.front().text;
    EXPECT_NE(told.find(file), std::string::npos) << told;
    EXPECT_NE(told.find("No such file or directory"), std::string::npos) << told;
    // The file made again, in the same folder: its equations are read.
    Database db;
    ASSERT_TRUE(CreateDatabaseFile(file, db));
    ASSERT_TRUE(CheckTableAndDatabase("CALIBRATIONS", "CALIBS.DEF", file));
    Equation(4999, 1, 0.002, 1);
    // Still missing until the next load looks at the folder again.
    double value = 12000;
    EXPECT_FALSE(cals.CalibratedValue(value, Variant(4999), 1));
    cals.Initialise();
    EXPECT_TRUE(cals.CalibratedValue(value, Variant(4999), 1));
    EXPECT_NEAR(value, 25, 1e-4);
    EXPECT_EQ(program.Messages().shown.size(), 1u);
}

// Within one load a serial read before the file went missing still
// converts, between the refusals of a serial the missing file cannot give.
TEST_F(CalibrationsTest, ACachedSerialStillConvertsWhileAnotherIsRefusedForAMissingFile) {
    UpdateSettings().SetDisplayMode(0);
    cals.Initialise();
    double value = 1000;
    ASSERT_TRUE(cals.CalibratedValue(value, Variant(4999), 1));
    EXPECT_NEAR(value, 3, 1e-4);
    ASSERT_TRUE(CloseDatabase(file));
    ASSERT_TRUE(std::filesystem::remove(file));
    for (int round = 0; round < 3; ++round) {
        for (int cell = 0; cell < 2; ++cell) {
            value = 7;
            EXPECT_FALSE(cals.CalibratedValue(value, Variant(1), 1)) << round;
            EXPECT_EQ(value, 7) << round;
        }
        value = 1000;
        EXPECT_TRUE(cals.CalibratedValue(value, Variant(4999), 1)) << round;
        EXPECT_NEAR(value, 3, 1e-4) << round;
    }
    EXPECT_EQ(program.Messages().shown.size(), 1u);
}

}  // namespace
}  // namespace terva
