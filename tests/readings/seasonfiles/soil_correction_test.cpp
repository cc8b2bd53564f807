// The soil correction file and the factor and drainage rate it gives.
#include "readings/seasonfiles/soil_correction.h"

#include <memory>
#include <string>
#include <vector>

#include "base/kernel/trace.h"
#include "readings/seasonfiles/season_files_fixture.h"
#include "runtime/language/language.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

// Checks how the band lines of a .ks file become a factor and a drainage rate for a root zone
// amount. A file is written with Ks, loaded by InitialiseKSoil or through the site's field by
// Initialise, and CorrectionFactor then works out what Factor and DrainageRate return. The
// correction object keeps the files it has read, so rewriting one under the same name needs Clear
// before it is loaded again. Failures are judged by the return values, by UseCorrection and by the
// messages the program has shown.
constexpr const char* kHeader = "Style,Limit,Factor_1,Drainage_1,Factor_2,Drainage_2\r\n";

// The lines a user's trace at one level keeps.
class LevelTrace : public ITraceSink {
public:
    explicit LevelTrace(int level) : level_(level) {}
    // Copies the line, since the view need not outlive the call.
    void WriteLine(std::string_view line) override { lines.emplace_back(line); }
    // The first argument plays no part: the level given at construction and the line's type
    // decide.
    bool Admits(int, int lineType) const override { return TraceLevelAdmits(level_, lineType); }
    std::vector<std::string> lines;

private:
    int level_;
};

class SoilTest : public SeasonFilesTest {
protected:
    std::string Ks(const std::string& name, const std::string& bands) { return Write(name, kHeader + bands); }
};

TEST_F(SoilTest, FactorAndDrainageAreFlatOutsideTheBandsAndLinearBetweenThem) {
    // The same three bands from highest to lowest and the other way round: the results must not
    // depend on the file's order. The second also has a remark after a value, which must not spoil
    // the 3.
    const char* orders[] = {
        "FULL,0,1,0\r\nREFILL,0,0.9,1\r\nSTRESS,-30,0.4,3\r\n",
        "STRESS,-30,0.4,3 ' lowest first\r\nREFILL,0,0.9,1\r\nFULL,0,1,0\r\n",
    };
    for (const char* bands : orders) {
        Ks("soil.ks", bands);
        CKSoil& ks = KSoil();
        // Both rounds use the name soil.ks; without Clear the second would be answered from the
        // bands of the first.
        ks.Clear();
        ASSERT_TRUE(ks.InitialiseKSoil("soil.ks", 200, 120, 0)) << bands;
        EXPECT_TRUE(ks.UseCorrection());
        // The bands lie at 200, 120 and 120 - 30 = 90. At 150 the amount is 30/80 of the way from
        // REFILL to FULL, so the factor is 0.9 + 0.375 * 0.1 = 0.9375 and the drainage 1 - 0.375 =
        // 0.625. At 105, halfway between 120 and 90, they are 0.65 and 2.
        const struct {
            double rootZone, factor, drainage;
        } cases[] = {{250, 1, 0}, {150, 0.9375, 0.625}, {120, 0.9, 1}, {105, 0.65, 2}, {90, 0.4, 3}, {80, 0.4, 3}};
        for (const auto& c : cases) {
            ASSERT_TRUE(ks.CorrectionFactor(c.rootZone, 100));
            EXPECT_NEAR(ks.Factor(), c.factor, 1e-12) << c.rootZone << " " << bands;
            EXPECT_NEAR(ks.DrainageRate(), c.drainage, 1e-12) << c.rootZone;
        }
    }
}

// Bands on one amount come out in the order of the shell sort the files were
// written for, not in the file's: here lines 4 and 5 both lie at FULL and
// lines 1 to 3 at REFILL, and line 5 comes first.
TEST_F(SoilTest, BandsOnOneAmountTakeTheOrderOfTheShellSort) {
    // With full 200 and stress 120, REL,1 comes to 120 + 1 * 80 = 200, level with FULL, and REL,0
    // to 120, level with REFILL and STRESS.
    Ks("ties.ks", "REFILL,0,0.9,1\r\nSTRESS,0,0.8,2\r\nREL,0,0.7,3\r\nFULL,0,1,0\r\nREL,1,0.95,0.5\r\n");
    CKSoil& ks = KSoil();
    ASSERT_TRUE(ks.InitialiseKSoil("ties.ks", 200, 120, 0));
    const struct {
        double rootZone, factor, drainage;
    } cases[] = {
        {250, 0.95, 0.5},  // above the top band: line 5's
        {160, 0.95, 0.5},  // between line 4 at FULL and line 1 at REFILL
        {120, 0.7, 3},     // on REFILL, the lowest amount: the last band, line 3
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ks.CorrectionFactor(c.rootZone, 0));
        EXPECT_NEAR(ks.Factor(), c.factor, 1e-12) << c.rootZone;
        EXPECT_NEAR(ks.DrainageRate(), c.drainage, 1e-12) << c.rootZone;
    }
    // The amounts 250 and 160 give the same figures by different routes, 160 being halfway between
    // (1, 0) and (0.9, 1), so the line numbers in the descriptions are what pins the whole order
    // down.
    const int lines[] = {5, 4, 1, 2, 3};
    for (int band = 1; band <= 5; ++band) {
        double limit = 0;
        std::string description;
        ks.GetLimitAmount(band, 0, limit, description);
        EXPECT_NE(description.find("(line=" + std::to_string(lines[band - 1]) + ")"), std::string::npos)
            << band << ": " << description;
    }
}

TEST_F(SoilTest, AnAnnualCropStressesBelowTheDaysLowerAmount) {
    Ks("soil.ks", "FULL,0,1,0\r\nREFILL,0,0.9,1\r\nSTRESS,-30,0.4,3\r\nREL,0.5,0.7,0\r\n");
    CKSoil& ks = KSoil();
    // The last argument, 1, makes the lower amount passed with each call the stress base in place
    // of 120.
    ASSERT_TRUE(ks.InitialiseKSoil("soil.ks", 200, 120, 1));
    double limit = 0;
    std::string description;
    // Bands are numbered from the highest amount down: 200, 150, 120, 70. Band 4 is STRESS at 100
    // - 30 = 70; from the fixed base of 120 it would be 90.
    ks.GetLimitAmount(4, 100, limit, description);
    EXPECT_DOUBLE_EQ(limit, 70);
    EXPECT_NE(description.find("Stress=Lower"), std::string::npos) << description;
    EXPECT_NE(description.find(":header=Factor_1/Drainage_1"), std::string::npos) << description;
    // The relative band lies halfway between the stress base and FULL.
    ks.GetLimitAmount(2, 100, limit, description);
    EXPECT_DOUBLE_EQ(limit, 150);
    EXPECT_NE(description.find("Limit= Lower + 0.50 * (Full - Lower)"), std::string::npos) << description;
}

TEST_F(SoilTest, TheSitesFieldChoosesFileAndColumn) {
    Ks("cotton.ks", "FULL,0,1,0,0.5,4\r\nREFILL,0,0.8,1,0.25,5\r\n");
    // The field holds the file name and, after the colon, the column, here the second pair of
    // factor and drainage.
    ASSERT_TRUE(Seasons().Sites().SaveField("KSoilFile", "cotton.ks:2"));
    CKSoil& ks = KSoil();
    ASSERT_TRUE(ks.Initialise());
    EXPECT_EQ(ks.Column(), 2);
    ASSERT_TRUE(ks.CorrectionFactor(250, 0));
    EXPECT_DOUBLE_EQ(ks.Factor(), 0.5);
    EXPECT_DOUBLE_EQ(ks.DrainageRate(), 4);
    // Asked for in another letter case or column, the file is not read again.
    EXPECT_TRUE(ks.InitialiseKSoil("COTTON.KS", 200, 120, 0));
    // The count is of files held, not of requests; only the column changes, back to 1 when the
    // name carries none.
    EXPECT_EQ(ks.Count(), 1);
    EXPECT_EQ(ks.Column(), 1);
}

TEST_F(SoilTest, NoFileChosenIsToldInTheLanguageFilesWords) {
    // The entry numbered 31547 replaces the wording "Select a .ks file". It is written after the
    // program's start, so the language has to be loaded again.
    program.WriteFile("ENG.LNG", "header~\r\n31547~0~Choisissez un fichier .ks\r\n");
    ReLoadLanguage({});
    EXPECT_FALSE(KSoil().Initialise());
    EXPECT_TRUE(program.Shown("Choisissez un fichier .ks"));
}

TEST_F(SoilTest, InitialiseTellsWhatIsMissing) {
    CKSoil& ks = KSoil();
    EXPECT_FALSE(ks.Initialise());
    EXPECT_TRUE(program.Shown("Select a .ks file"));
    // The spaces around the name are dropped, as the path in the message below shows.
    ASSERT_TRUE(Seasons().Sites().SaveField("KSoilFile", " gone.ks :1"));
    EXPECT_FALSE(ks.Initialise());
    EXPECT_TRUE(program.Shown(SharedFullPath("gone.ks") + " does not exist"));
    EXPECT_FALSE(ks.UseCorrection());
}

TEST_F(SoilTest, ABandLineWithTooFewFieldsStopsTheCorrectionWithOneMessage) {
    const std::string path = Ks("bad.ks", "FULL,0,1,0\r\nREFILL,5 ' too short\r\n");
    CKSoil& ks = KSoil();
    // Stands for a run over several sites sharing one bad file: each attempt must fail, but the
    // user is told once.
    for (int site = 0; site < 3; ++site) {
        EXPECT_FALSE(ks.InitialiseKSoil("bad.ks", 200, 120, 0));
        EXPECT_FALSE(ks.UseCorrection());
    }
    int shown = 0;
    // Adds one for each message with exactly this text, which quotes the line without its remark.
    for (const auto& m : program.Messages().shown) shown += m.text == "Error in KS file =" + path + ":line=REFILL,5";
    EXPECT_EQ(shown, 1);
    // Failed attempts do not take a slot each.
    EXPECT_EQ(ks.Count(), 1);
}

TEST_F(SoilTest, AFileThatGivesNoFactorForTheColumnIsNotUsed) {
    // The number after the colon in fileText is the column asked for. one.ks lacks column 2
    // altogether, part.ks has it on its first band only, which is not enough, and zero.ks asks for
    // a column below the first.
    const struct {
        const char* name;
        const char* bands;
        const char* fileText;
        const char* message;
    } cases[] = {
        {"empty.ks", "", "empty.ks", " has no bands"},
        {"one.ks", "FULL,0,1,0\r\n", "one.ks:2", "not every band has a factor and drainage rate in column 2"},
        {"part.ks", "FULL,0,1,0,1,0\r\nREFILL,0,1,0\r\n", "part.ks:2", "column 2"},
        {"zero.ks", "FULL,0,1,0\r\n", "zero.ks:0", "column 0"},
    };
    for (const auto& c : cases) {
        Ks(c.name, c.bands);
        CKSoil& ks = KSoil();
        EXPECT_FALSE(ks.InitialiseKSoil(c.fileText, 200, 120, 0)) << c.name;
        EXPECT_FALSE(ks.UseCorrection());
        EXPECT_TRUE(program.Shown(c.message)) << c.name;
        // Asked anyway, it leaves the water use as it is.
        EXPECT_FALSE(ks.CorrectionFactor(100, 100));
        EXPECT_DOUBLE_EQ(ks.Factor(), 1);
        EXPECT_DOUBLE_EQ(ks.DrainageRate(), 0);
    }
}

TEST_F(SoilTest, NoFileInUseGivesNoLimitsAndNoFactor) {
    CKSoil& ks = KSoil();
    EXPECT_EQ(ks.BandCount(), 0);
    // Values the call could not produce by chance, to show that both arguments are left untouched
    // when there is no band.
    double limit = -1;
    std::string description = "kept";
    ks.GetLimitAmount(1, 100, limit, description);
    EXPECT_DOUBLE_EQ(limit, -1);
    EXPECT_EQ(description, "kept");
    EXPECT_FALSE(ks.CorrectionFactor(100, 100));
    EXPECT_EQ(ks.FactorText().substr(0, 17), "Ks=1.00 drainage=");
}

TEST_F(SoilTest, ReadingTheBandLines) {
    // Three readings to keep: the first line, with a space before FULL and a limit of 0.5, becomes
    // a relative band; "full" is taken in small letters; and "1 0" is read as 10. The 0.9 that
    // ends the second line has no drainage rate beside it, so that band still has one column.
    Ks("read.ks", " FULL,0.5,1,0\r\nfull,-5,0.8,0.5,0.9\r\nSTRESS, 1 0 ,0.5,2\r\n");
    CKSoil& ks = KSoil();
    ASSERT_TRUE(ks.InitialiseKSoil("read.ks", 200, 120, 0));
    // Bands, Factor and Drainage are indexed from 1, and the bands checked here stand in the order
    // of their lines.
    const SoilCorrectionFile& file = ks.CurrentFile();
    ASSERT_EQ(file.BandCount, 3);
    EXPECT_EQ(file.Bands[1].Style, BandRelative);
    EXPECT_EQ(file.Bands[2].Style, BandFull);
    EXPECT_DOUBLE_EQ(file.Bands[2].Factor[1], 0.8);
    EXPECT_DOUBLE_EQ(file.Bands[2].Drainage[1], 0.5);
    EXPECT_EQ(file.Bands[2].Columns, 1);
    EXPECT_FLOAT_EQ(file.Bands[3].Limit, 10);
    // After Clear the file is read again into slot 1.
    Ks("read.ks", "FULL,0,1,0\r\n");
    ks.Clear();
    ASSERT_TRUE(ks.InitialiseKSoil("read.ks", 200, 120, 0));
    EXPECT_EQ(ks.CurrentFile().BandCount, 1);
    EXPECT_EQ(ks.Count(), 1);
}

TEST_F(SoilTest, FactorTextAndAColumnOutOfRange) {
    Ks("t.ks", "FULL,0,0.756,2\r\n");
    CKSoil& ks = KSoil();
    ASSERT_TRUE(ks.InitialiseKSoil("t.ks", 200, 120, 0));
    ASSERT_TRUE(ks.CorrectionFactor(300, 0));
    // The text rounds the factor to two decimals, 0.756 to 0.76; Factor itself is not what is
    // rounded here.
    EXPECT_EQ(ks.FactorText().substr(0, 18), "Ks=0.76 drainage=2") << ks.FactorText();
    // The same file asked for with a column out of range takes the working correction out of use,
    // and the factor falls back to 1, which leaves the water use unchanged.
    EXPECT_FALSE(ks.InitialiseKSoil("t.ks:21", 200, 120, 0));
    EXPECT_FALSE(ks.CorrectionFactor(300, 0));
    EXPECT_TRUE(program.Shown("CKSoil:CorrectionFactor"));
    EXPECT_DOUBLE_EQ(ks.Factor(), 1);
}

// A prediction asks for the factor every day of its run: at each trace level
// the trace keeps the lines of that level, each with its numbers.
TEST_F(SoilTest, TheFactorsTraceShowsTheLinesItsLevelKeeps) {
    Ks("soil.ks", "FULL,0,1,0\r\nREFILL,0,0.9,1\r\nSTRESS,-30,0.4,3\r\n");
    CKSoil& ks = KSoil();
    ks.Clear();
    ASSERT_TRUE(ks.InitialiseKSoil("soil.ks", 200, 120, 0));
    const std::string site = ":Season=Season 2023[1] :Site=10";
    const auto start = [&](const char* rootZone) {
        return "CKSoil:ST:CorrectionFactor():rz1=" + std::string(rootZone) + ":lower=100" + site;
    };
    const std::string limits = "CKSoil:ST:--CalculateLimits():full=200:stress=120:range=80" + site;
    // The start and end lines (ST and EX) appear from level 3 on, the D1 lines only at level 4.
    const std::string limitsEnd = "CKSoil:EX:--/CalculateLimits()";
    // Every detail: the band limits worked out, the band chosen.
    const auto detailed = [&](const char* rootZone, const std::string& chosen, const std::string& end) {
        return std::vector<std::string>{start(rootZone),
                                        limits,
                                        "CKSoil:D1:--  band=1:style=1, so LimitAmount=200",
                                        "CKSoil:D1:--  band=2:style=2, so LimitAmount=120",
                                        "CKSoil:D1:--  band=3:style=4, so LimitAmount=90",
                                        limitsEnd,
                                        "CKSoil:D1:  " + chosen,
                                        "CKSoil:EX:/CorrectionFactor():" + end};
    };
    struct Case {
        int level;
        double rootZone;
        std::vector<std::string> lines;
    } cases[] = {
        {2, 250, {}},
        {3, 250, {start("250"), limits, limitsEnd, "CKSoil:EX:/CorrectionFactor():Factor=1:DrainageRate=0"}},
        {4, 250, detailed("250", "above band (1) so use:Factor=1:DrainageRate=0", "Factor=1:DrainageRate=0")},
        {4, 80, detailed("80", "below last band (3), so use:Factor=0.4:DrainageRate=3", "Factor=0.4:DrainageRate=3")},
        {4, 150, detailed("150", "interpolate and exit", "Factor=0.9375:DrainageRate=0.625")},
    };
    for (const Case& c : cases) {
        auto sink = std::make_unique<LevelTrace>(c.level);
        // Taken before the sink is moved into the program, which owns it from then on. The
        // reference is used only until the next round puts another sink in its place.
        const LevelTrace& trace = *sink;
        // A new sink for each case starts with no lines, and being set after the file was loaded
        // it holds none from the reading.
        Program().SetTraceSink(std::move(sink));
        ASSERT_TRUE(ks.CorrectionFactor(c.rootZone, 100));
        // Past the clock's "12:00:00:".
        std::vector<std::string> lines;
        for (const std::string& line : trace.lines) lines.push_back(line.substr(9));
        EXPECT_EQ(lines, c.lines) << "level " << c.level << " at " << c.rootZone;
    }
}

}  // namespace
}  // namespace terva::test
