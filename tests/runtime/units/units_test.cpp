/*
 * Checks the display-unit table and the conversions between standard and user units, with a
 * recording formula parser and a scripted irrigation site in place of the real ones. A test
 * normally writes an optional settings file, loads the format codes, then initialises the units,
 * which fills the table and hands labels and factors to the parser. After that it reads table
 * rows, converts values in both directions, and inspects the message boxes, trace lines or saved
 * settings left behind. The units code keeps its table, parser, site and display mode outside the
 * fixture, so the order of calls inside a test matters.
 */
#include "runtime/units/units.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/vb/vb_date.h"
#include "runtime/settings/settings.h"
#include "runtime/units/units_fakes.h"
#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::ErrorOf;

// Gives the tests a program with its own home folder and recorded message boxes, plus the two
// fakes that the units code is pointed at.
class UnitsTest : public test::ProgramTest {
protected:
    // Registers pointers to the fixture's own members, so a test can change an answer, such as
    // `site.ownCode`, after start-up and the next conversion sees it.
    void SetUp() override {
        SetUnitsParser(&parser);
        SetSiteIrrigation(&site);
    }
    // Start-up with the given local settings file ("" for none).
    void StartUnits(const std::string& ini = {}) {
        // The file has to exist before InitialiseUnits runs, since that is when the [UNITS]
        // section is read.
        if (!ini.empty()) program.WriteFile("TERVA2.INI", ini);
        // A failed ASSERT here leaves only this helper, so the calling test carries on with units
        // that were not initialised.
        ASSERT_TRUE(LoadFormatCodes());
        InitialiseUnits();
    }
    // Collects the texts of all boxes shown so far. Nothing is cleared, so the expected counts in
    // a test add up: 1, then 2, then 3.
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& m : program.Messages().shown) texts.push_back(m.text);
        return texts;
    }
    // Returns the whole settings file as text, or an empty string if it can't be opened, in which
    // case a search for a saved line fails.
    std::string LocalFile() {
        std::ifstream in(program.Home() + "TERVA2.INI");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    test::FakeUnitsParser parser;
    test::FakeSite site;
};

// One expected table row. `factor` is the number of standard units in one user unit, so a value is
// divided by it for display and multiplied by it on the way back: 50.8 mm at 25.4 is 2 inches.
struct UnitRow {
    int code;
    const char* formatText;
    const char* label;
    int places;
    double factor;
    const char* numberFormat;
};

// Compares the listed rows through the public getters. The scoped trace adds the code to a failure
// message, because the line number alone would be the same for all rows.
void ExpectRows(const std::vector<UnitRow>& rows) {
    for (const auto& r : rows) {
        SCOPED_TRACE("code " + std::to_string(r.code));
        EXPECT_EQ(FormatCodeFormatText(r.code), r.formatText);
        EXPECT_EQ(UnitLabel(r.code), r.label);
        EXPECT_EQ(UnitDecimals(r.code), r.places);
        EXPECT_DOUBLE_EQ(UnitFactor(r.code), r.factor);
        EXPECT_EQ(UnitNumberFormat(r.code), r.numberFormat);
    }
}

TEST_F(UnitsTest, DefaultsWithoutUnitsSection) {
    StartUnits();
    ExpectRows({
        {0, "1", "", 0, 0, ""},
        {7, "d mmm", "", 0, 1, ""},
        {10, "DWU", "mm/day", 1, 1, "#,##0.0"},
        {11, "AMT", "mm", 0, 1, "0"},
        {12, "AREA", "Ha", 1, 1, "#,##0.0"},
        {13, "VOL", "Kl", 0, 1, "0"},
        {14, "VSW", "%", 1, 1, "#,##0.0"},
        {15, "DEPTH", "cm", 0, 1, "0"},
        {16, "EMITRATE", "l", 0, 1, "0"},
        {17, "PUMPRATE", "hr", 1, 24, "#,##0.0"},
        {18, "RZ", "%", 0, 1, ""},
        {19, "", "%", 0, 0.01, ""},
        {23, "LONGTIME", "", 0, 1, ""},
        {25, "PAPER", "cm", 1, 1, "#,##0.0"},
        {26, "IRR", "", 0, 1, ""},
        {31, "", "Ml", 0, 0.001, "0"},
    });
    // The compound label of a pump rate puts the volume label in front of its own, so it changes
    // when either row does. A depth keeps its plain label.
    EXPECT_EQ(UnitLabelCompound(17), "Kl/hr");
    EXPECT_EQ(UnitLabelCompound(11), "mm");
    EXPECT_EQ(parser.initialised, 1);
    // Nine is the number of codes accepted by IsUnitCode, less 26, which takes its unit from the
    // site and has no factor of its own to publish.
    EXPECT_EQ(parser.values.size(), 9u);
    EXPECT_DOUBLE_EQ(parser.values["PUMPRATEF"], 24);
    EXPECT_EQ(parser.formats["PUMPRATEF"], "");
    EXPECT_EQ(parser.texts["DWUU"], "mm/day");
    EXPECT_EQ(parser.texts["PAPERU"], "cm");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(UnitsTest, LoadFormatCodesAloneKeepsPaperAndNoFactors) {
    ASSERT_TRUE(LoadFormatCodes());
    EXPECT_EQ(FormatCodeFormatText(25), "Paper");
    EXPECT_EQ(FormatCodeFormatText(30), "IRRTIME");
    // The factor is still 0 at this stage. Dividing by it would fail, which is why the conversions
    // below must hand the value back untouched.
    EXPECT_EQ(UnitFactor(13), 0);
    // Before the units are read every conversion answers the value.
    std::int16_t code = 17, units = 9;
    EXPECT_EQ(StandardToUser(code, 48, units), 48);
    code = 29;
    EXPECT_EQ(StandardToUser(code, 12, units), 12);
    // The irrigation code isn't resolved through the site either: 29 stays 29, whereas after
    // start-up it becomes 23.
    EXPECT_EQ(code, 29);
}

TEST_F(UnitsTest, UnitsSectionChangesThem) {
    // The key `vol` is in lower case on purpose: key names match whatever their case. Code 31 has
    // no key here and follows VOL, with the same decimals and a thousandth of its factor: 1000 /
    // 1000 = 1.
    StartUnits("[UNITS]\nAMT=ins,2,25.4\nvol=Ml,2,1000\nPUMPRATE=min,0,1440\nDEPTH=in,1,0\n");
    ExpectRows({
        {11, "AMT", "ins", 2, 25.4, "#,##0.00"},
        {13, "VOL", "Ml", 2, 1000, "#,##0.00"},
        {17, "PUMPRATE", "min", 0, 1440, "0"},
        {15, "DEPTH", "in", 1, 1, "#,##0.0"},  // a factor of 0 becomes 1
        {31, "", "Ml", 2, 1, "#,##0.00"},
        {10, "DWU", "mm/day", 1, 1, "#,##0.0"},
    });
    EXPECT_EQ(UnitLabelCompound(17), "Ml/min");
    EXPECT_EQ(parser.texts["AMTU"], "ins");
    EXPECT_DOUBLE_EQ(parser.values["AMTF"], 25.4);
    EXPECT_DOUBLE_EQ(parser.values["DEPTHF"], 1);

    std::int16_t code = 11, units = 9;
    EXPECT_DOUBLE_EQ(StandardToUser(code, 25.4, units), 1);
    EXPECT_DOUBLE_EQ(UserToStandard(11, 2), 50.8);
    code = 17;
    // A pump rate is a volume per time, so both factors apply: 1440 for minutes times 1000 for Ml
    // gives 1440000. The row itself still reports 1440.
    EXPECT_DOUBLE_EQ(StandardToUser(code, 1440000, units), 1);
    EXPECT_DOUBLE_EQ(UserToStandard(17, 1), 1440000);
}

TEST_F(UnitsTest, ConversionsWithDefaults) {
    StartUnits();
    // Only the unit codes convert; 19 and 31 are converted back from the
    // user's units only (in place, below).
    struct Case {
        int code;
        double standard;
        double user;
    } cases[] = {
        {10, 5.5, 5.5},  {17, 48, 2},       {26, 5, 5},     {19, 0.5, 0.5}, {31, 5, 5},
        {3, 7.25, 7.25}, {7, 45000, 45000}, {23, 0.5, 0.5}, {40, 3, 3},     {-2, 3, 3},
    };
    for (const auto& c : cases) {
        std::int16_t code = static_cast<std::int16_t>(c.code), units = 9;
        // Code 26 is rewritten to the unit the site chose, here volume (13), and its value is
        // multiplied by the site's factor 10. The caller needs the new code to pick the matching
        // label and format.
        const std::int16_t expectedCode = c.code == 26 ? 13 : static_cast<std::int16_t>(c.code);
        EXPECT_DOUBLE_EQ(StandardToUser(code, c.standard, units), c.user * (c.code == 26 ? 10 : 1)) << c.code;
        EXPECT_EQ(code, expectedCode);
        EXPECT_EQ(units, 9);
    }
    EXPECT_DOUBLE_EQ(UserToStandard(17, 2), 48);
    EXPECT_DOUBLE_EQ(UserToStandard(19, 50), 50);  // not a unit code
    EXPECT_DOUBLE_EQ(StandardToUserValue(Variant("48"), 17), 2);
    EXPECT_DOUBLE_EQ(StandardToUserValue(Variant::Null(), 17), 0);

    // In place: codes above 9 by their own factor (17 and 19 too).
    struct InPlace {
        int code;
        double user;
        double standard;
    } inPlace[] = {{17, 2, 48}, {19, 50, 0.5}, {31, 2, 0.002}, {9, 4, 4}, {23, 4, 4}};
    // The double and Variant versions are run on the same input so they can't drift apart. Code 19
    // shows the difference from UserToStandard: in place, 50 becomes 50 * 0.01 = 0.5.
    for (const auto& c : inPlace) {
        double value = c.user;
        UserToStandardInPlace(c.code, value);
        EXPECT_DOUBLE_EQ(value, c.standard) << c.code;
        Variant v(c.user);
        UserToStandardVariant(c.code, v);
        EXPECT_DOUBLE_EQ(v.Number(), c.code < 10 ? c.user : c.standard) << c.code;
    }
    // A Variant holding text is converted to a number first, so "2" hours gives 48.
    Variant text("2");
    UserToStandardVariant(17, text);
    EXPECT_DOUBLE_EQ(text.Number(), 48);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(UnitsTest, RawDisplayModeLeavesValues) {
    StartUnits("[UNITS]\nAMT=ins,2,25.4\n");
    int mode = 6;
    // The source is asked on each conversion, and the lambda captures `mode` by reference, so the
    // assignment further down switches the behaviour without registering again.
    SetDisplayModeSource([&] { return mode; });
    double value = 25.4;
    ToUserUnitsInPlace(11, value);
    EXPECT_DOUBLE_EQ(value, 25.4);
    UserToStandardInPlace(11, value);
    EXPECT_DOUBLE_EQ(value, 25.4);
    Variant v(1.0);
    UserToStandardVariant(11, v);
    EXPECT_DOUBLE_EQ(v.Number(), 1);
    EXPECT_DOUBLE_EQ(ToUserUnits(25.4, 11), 25.4);

    mode = 0;
    EXPECT_DOUBLE_EQ(ToUserUnits(25.4, 11), 1);
    EXPECT_DOUBLE_EQ(ToUserUnits(0.5, 23), 0.5);  // durations are never converted
    EXPECT_DOUBLE_EQ(ToUserUnits(12, 9), 12);
    // `value` is still 25.4 because mode 6 left it alone, so this first real conversion gives 25.4
    // * 25.4.
    UserToStandardInPlace(11, value);
    EXPECT_DOUBLE_EQ(value, 25.4 * 25.4);
}

TEST_F(UnitsTest, IrrigationCodesGoThroughTheSite) {
    // Tracing is switched on before the conversions, as the last check looks for a line they
    // write.
    program.TraceEverything();
    StartUnits("[UNITS]\nAMT=ins,2,25.4\nVOL=m3,1,1\n");
    struct Case {
        int code;
        std::int16_t unitsIn;
        std::int16_t unitCode;
        std::int16_t units;
        double standard;
        double user;
    } cases[] = {
        {27, 5, 11, 0, 25.4, 1},     // depth in inches
        {28, 5, 13, 1, 12, 120},     // volume: the site's factor 10
        {29, 5, 23, 2, 12, 0.0625},  // time in days
        {30, 5, 16, 3, 12, 24},      // per emitter
        {26, 0, 13, 9, 12, 120},     // the site's own choice (volume) whatever was passed
    };
    // Both arguments are passed by reference and come back changed: the code as the unit to
    // display, the units as the choice used. For 28, 12 mm becomes 12 * 10 = 120, then is divided
    // by the VOL factor 1.
    for (const auto& c : cases) {
        std::int16_t code = static_cast<std::int16_t>(c.code), units = c.unitsIn;
        EXPECT_DOUBLE_EQ(StandardToUser(code, c.standard, units), c.user) << c.code;
        EXPECT_EQ(code, c.unitCode) << c.code;
        EXPECT_EQ(units, c.units) << c.code;
    }
    // Back from the user's units: 26 through the site's own choice.
    double value = 120;
    UserToStandardInPlace(26, value);
    EXPECT_DOUBLE_EQ(value, 12);
    // The in-place conversion passes -99, a value outside 0 to 3, to ask for the site's own
    // choice. The fake then uses ownUnits 1, so 120 / 10 = 12.
    EXPECT_EQ(site.lastUnits, -99);
    // UserToStandard doesn't consult the site, so code 26 leaves the value as it is.
    EXPECT_DOUBLE_EQ(UserToStandard(26, 7), 7);

    std::int16_t units = 4, unitCode = 5;
    // Code 25 isn't an irrigation code. The function must answer false without writing to its two
    // output arguments, hence the odd starting values 4 and 5.
    EXPECT_FALSE(ResolveIrrigationCode(25, units, unitCode));
    EXPECT_EQ(units, 4);
    EXPECT_EQ(unitCode, 5);

    const auto& lines = program.Trace().lines;
    bool traced = false;
    for (const auto& l : lines)
        traced |= l.find("MChecks") != std::string::npos && l.find("unitcode=23") != std::string::npos;
    EXPECT_TRUE(traced);
}

TEST_F(UnitsTest, WithoutSitesIrrigationStaysADepth) {
    SetSiteIrrigation(nullptr);
    StartUnits();
    std::int16_t code = 26, units = 2;
    EXPECT_DOUBLE_EQ(StandardToUser(code, 12, units), 12);
    // Without a site the code becomes 1, which isn't a unit code, so no factor is applied, and the
    // units become 9 whatever was passed.
    EXPECT_EQ(code, 1);
    EXPECT_EQ(units, 9);
    double value = 7;
    UserToStandardInPlace(26, value);
    EXPECT_DOUBLE_EQ(value, 7);
}

TEST_F(UnitsTest, ConversionFailuresAreReportedAndGiveZero) {
    StartUnits();
    // A site that answers a code outside the table: the report names the
    // irrigation code, as the row is read before the code is changed.
    site.ownCodeOverride = true;
    site.ownCode = 40;
    std::int16_t code = 26, units = 9;
    EXPECT_EQ(StandardToUser(code, 5, units), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("MChecks:StandardToUser:FormatCode=26:value=5:irriunits=9"), std::string::npos)
        << Boxes()[0];

    // Setting the factor directly gets round the rule that a 0 read from the settings becomes 1.
    // The division then fails inside StandardToUser, which reports it and answers 0.
    SetUnitFactor(11, 0);
    code = 11;
    EXPECT_EQ(StandardToUser(code, 5, units), 0);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_NE(Boxes()[1].find("Division by zero"), std::string::npos) << Boxes()[1];

    // 1e10 / 1e-308 is too large for a double, and this overflow is reported as a box like the
    // division by zero.
    SetUnitFactor(11, 1e-308);
    EXPECT_EQ(StandardToUser(code, 1e10, units), 0);
    EXPECT_EQ(Boxes().size(), 3u);
    SetUnitFactor(10, 1e10);
    // The opposite direction doesn't catch its errors: 1e300 * 1e10 overflows and the caller gets
    // the error itself, with no box.
    EXPECT_EQ(ErrorOf([] { UserToStandard(10, 1e300); }), vberr::Overflow);
}

TEST_F(UnitsTest, RowsOutsideTheTableAreBoundsErrors) {
    StartUnits();
    // The table has rows 0 to 31, so 32 and -1 are the nearest codes outside it. Readers and
    // setters alike must raise the subscript error.
    const std::function<void()> steps[] = {
        [] { UnitLabel(32); },          [] { UnitLabel(-1); },         [] { UnitFactor(99); },
        [] { SetUnitDecimals(40, 1); }, [] { UnitLabelCompound(32); }, [] { FormatCodeFormatText(-5); },
        [] { SetUnitFactor(32, 1); },
    };
    for (const auto& step : steps) EXPECT_EQ(ErrorOf(step), vberr::Subscript);
}

TEST_F(UnitsTest, ValuesWithTooFewFieldsAreReportedAndTakeTheirDefault) {
    // DWU has two fields and AMT one, where three are needed, so two boxes appear. The whole
    // default is taken, not a mix: DWU keeps neither `in/day` nor its 2 decimals.
    StartUnits("[UNITS]\nDWU=in/day,2\nAMT=null\nVSW=vol%,2,1\nPUMPRATE=day,0,1\n");
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& text : boxes) EXPECT_NE(text.find("MChecks:InitialiseUnits()"), std::string::npos) << text;
    ExpectRows({
        {10, "DWU", "mm/day", 1, 1, "#,##0.0"},
        {11, "AMT", "mm", 0, 1, "0"},
        {14, "VSW", "vol%", 2, 1, "#,##0.00"},  // units after the bad ones are still read
        {17, "PUMPRATE", "day", 0, 1, "0"},
        {31, "", "Ml", 0, 0.001, "0"},
    });
    EXPECT_EQ(parser.texts["DWUU"], "mm/day");
    EXPECT_DOUBLE_EQ(parser.values["PUMPRATEF"], 1);
}

TEST_F(UnitsTest, ReadUnitHandsTooFewFieldsToTheCaller) {
    LoadFormatCodes();
    program.WriteFile("TERVA2.INI", "[UNITS]\nAMT=ins,2\n");
    // ReadUnit raises the error and shows no box. InitialiseUnits is the one that reports it and
    // falls back to the default.
    EXPECT_EQ(ErrorOf([] { ReadUnit("AMT", 11, "mm,0,1"); }), vberr::Subscript);
    EXPECT_EQ(UnitLabel(11), "ins");  // the label was set before the fault
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(UnitsTest, ParserThatFailsLeavesTheTable) {
    // When the parser can't start, InitialiseUnits stops before it reads any units, so even a
    // valid AMT line leaves the factor at 0 and the label empty.
    parser.initialiseAnswer = false;
    StartUnits("[UNITS]\nAMT=ins,2,25.4\n");
    EXPECT_EQ(UnitFactor(11), 0);
    EXPECT_EQ(UnitLabel(11), "");
    EXPECT_TRUE(parser.values.empty());
}

TEST_F(UnitsTest, SavingUnits) {
    StartUnits();
    SetUnitLabel(11, "ins");
    SetUnitDecimals(11, 2);
    SetUnitFactor(11, 25.4);
    // A zero factor is replaced by 1 on saving, both in the table and in the file, where AREA is
    // written as `Ha,1,1`.
    SetUnitFactor(12, 0);
    SaveUnits();
    EXPECT_EQ(UnitFactor(12), 1);
    const std::string file = LocalFile();
    for (const char* line : {"DWU=mm/day,1,1", "AMT=ins,2,25.4", "AREA=Ha,1,1", "PUMPRATE=hr,1,24", "PAPER=cm,1,1"})
        EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
    // Comparing positions checks that the lines are written in table order, from code 10 up to 25.
    EXPECT_LT(file.find("DWU="), file.find("PAPER="));

    // Read back after the display units were saved: the variables follow.
    InitialiseUnits();
    EXPECT_EQ(parser.texts["AMTU"], "ins");
    EXPECT_DOUBLE_EQ(UnitFactor(11), 25.4);
}

TEST_F(UnitsTest, SetUnitFromText) {
    StartUnits();
    const auto before = parser.texts;
    // The text needs exactly three fields. A valid one changes the row and is written to the
    // settings file at once, while two or four fields leave the row as it was.
    SetUnitFromText(13, "m3,2,1");
    EXPECT_EQ(UnitLabel(13), "m3");
    EXPECT_EQ(UnitNumberFormat(13), "#,##0.00");
    EXPECT_NE(LocalFile().find("VOL=m3,2,1"), std::string::npos);
    EXPECT_EQ(parser.texts, before);  // the formula variables wait for InitialiseUnits

    for (const char* ignored : {"ins,2", "ins,2,25.4,x", ""}) {
        SetUnitFromText(11, ignored);
        EXPECT_EQ(UnitLabel(11), "mm") << ignored;
    }
}

TEST_F(UnitsTest, PlacesFormatAndCodeClasses) {
    struct {
        int places;
        const char* format;
    } formats[] = {{0, "0"}, {-1, "#,##0"}, {-5, "#,##0"}, {1, "#,##0.0"}, {2, "#,##0.00"}, {4, "#,##0.0000"}};
    // Zero places gives a plain "0" with no thousands separator. Any negative count tested gives
    // the grouped whole-number format, so -1 and -5 are alike.
    for (const auto& f : formats) EXPECT_EQ(PlacesFormat(f.places), f.format) << f.places;

    std::vector<int> units;
    // The range runs past both ends of the table to show that the test answers false there and
    // raises nothing. 18, 19 and 31 are left out although they have labels.
    for (int code = -1; code <= 33; ++code)
        if (IsUnitCode(code)) units.push_back(code);
    EXPECT_EQ(units, (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 25, 26}));

    const std::int16_t codes[] = {11, 13, 23, 16, 0, 0};
    const int choices[] = {0, 1, 2, 3, 4, 9};
    // Choices outside 0 to 3 give 0, which isn't a unit code.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(IrrigationUnitsFormatCode(choices[i]), codes[i]) << choices[i];
}

TEST_F(UnitsTest, RoundTimeToStep) {
    const double day = 45000;
    EXPECT_EQ(IrrigationTimePrecision(), 0);
    struct Case {
        int precision;
        double time;
        double expected;
    } cases[] = {
        {0, TimeSerial(10, 7, 30), TimeSerial(10, 0, 0)},  // half a step: to the even step
        {15, TimeSerial(10, 8, 0), TimeSerial(10, 15, 0)},
        {15, TimeSerial(10, 22, 30), TimeSerial(10, 30, 0)},  // 41.5 steps: up to the even 42
        {15, TimeSerial(23, 55, 0), 1.0},                     // into the next day
        {60, TimeSerial(10, 30, 0), TimeSerial(10, 0, 0)},
        {60, TimeSerial(11, 30, 0), TimeSerial(12, 0, 0)},
        {7, TimeSerial(0, 10, 0), 7.0 / 1440 * 1},
    };
    // Times are rounded to a whole number of steps, with halves going to the even one: 10:07:30 is
    // 40.5 steps of 15 minutes, so 40, or 10:00. The day is added to check that the date part
    // survives.
    for (const auto& c : cases) {
        SetIrrigationTimePrecision(static_cast<std::int16_t>(c.precision));
        EXPECT_NEAR(RoundTimeToStep(day + c.time), day + c.expected, 1e-9) << c.precision << " " << c.time;
        // A precision of 0 means not yet set: the first rounding uses 15 minutes and stores it.
        if (c.precision == 0) {
            EXPECT_EQ(IrrigationTimePrecision(), 15);
        }
    }
    SetIrrigationAmountPrecision(1);
    // The amount comes back unrounded even with a precision set.
    EXPECT_EQ(RoundIrrigationAmount(12.34), 12.34);
}

// A menu item that records its check mark, so CheckDecimalsMenu can be tested without a real menu.
class FakeMenuItem : public IDecimalsMenuItem {
public:
    // Inside the initialiser the argument named `caption` is the parameter, which is moved into
    // the member of the same name.
    explicit FakeMenuItem(std::string caption) : caption(std::move(caption)) {}
    std::string Caption() const override { return caption; }
    void SetChecked(bool c) override { checked = c; }
    std::string caption;
    // Starts checked, so the test also proves that the items that don't match are unchecked.
    bool checked = true;
};

TEST_F(UnitsTest, Controls) {
    StartUnits("[UNITS]\nAMT=ins,2,25.4\n");
    test::FakeListControl combo(ListKind::ComboBox);
    // The old entry must be gone after loading; otherwise the count would be 5. The second load
    // into the same combo relies on this too.
    combo.Add("old", 7);
    DecimalsLoadCombo(combo);
    ASSERT_EQ(combo.items.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(combo.items[i].text, std::to_string(i));
        EXPECT_EQ(combo.items[i].data, i);
    }
    IrrigationUnitsLoadCombo(combo);
    ASSERT_EQ(combo.items.size(), 4u);
    // The first text stays "mm" although the settings above label AMT as `ins`: these names are
    // fixed and don't follow the unit table.
    const char* texts[] = {"mm", "Volume", "Time", "l/emitter"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(combo.items[i].text, texts[i]);
        EXPECT_EQ(combo.items[i].data, i);
    }

    FakeMenuItem m0("0"), m1("1 place"), m2("2 places"), m3("3");
    // Code 11 has 2 decimals in the settings above, so only the item for 2 places ends up checked.
    CheckDecimalsMenu({&m0, &m1, &m2, &m3}, 11);
    EXPECT_EQ((std::vector<bool>{m0.checked, m1.checked, m2.checked, m3.checked}),
              (std::vector<bool>{false, false, true, false}));
}

}  // namespace
}  // namespace terva
