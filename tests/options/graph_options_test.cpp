/*
 * Checks the options object behind GOptions(): colours, graph settings, option strings, picture
 * options and recent files. A test typically stores a value by a setter or straight in the local
 * or shared settings file, lets the object load or read it, and compares the getter's answer.
 * Hooks stand in for the rest of the program, such as plot styles and the site's option string,
 * and record what the object hands out. The first fixture prepares the shared folder and the
 * defaults; the second adds a site string held in memory.
 */
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/kernel/program_context.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_number.h"
#include "options/fake_list.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "runtime/settings/settings.h"
#include "support/decimal_comma.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// Red sits in the lowest byte and blue in the highest: Rgb(255, 128, 0) is 255 + 256 * 128 =
// 33023.
constexpr std::int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

class GraphOptionsTest : public test::ProgramTest {
protected:
    // The shared folder has to exist before a test saves a shared setting, since a save without it
    // is reported as a failure. Initialise then puts the options back to their defaults, so a test
    // does not start from values that an earlier one set.
    void SetUp() override {
        fs::create_directories(program.Home() + "Shared");
        GOptions().Initialise();
    }
    // Whether a shown box mentions the text.
    bool Shown(const std::string& text) { return program.Shown(text); }
};

TEST_F(GraphOptionsTest, InitialiseSetsBothFilesAndDoFilesFollowsTheSharedFolder) {
    EXPECT_EQ(GOptions().LocalINIFile(), program.Home() + "TERVA2.INI");
    EXPECT_EQ(GOptions().SharedINIFile(), program.Home() + "Shared/ZUDADORUZUV.INI");
    // The folder name is read from the local file when DoFiles runs, so the setting is saved
    // first. Common is not created, because just the path text is compared.
    SaveLocalSetting("GENERAL", "SharedFolder", "Common");
    GOptions().DoFiles();
    EXPECT_EQ(GOptions().SharedINIFile(), program.Home() + "Common/ZUDADORUZUV.INI");
}

TEST_F(GraphOptionsTest, InitialiseFillsReportColourSetOne) {
    std::vector<int> sets;
    GOptions().hooks.initialiseReportColours = [&](int set) { sets.push_back(set); };
    GOptions().Initialise();
    // Comparing the whole vector also fails on a second call or on another set number.
    EXPECT_EQ(sets, std::vector<int>{1});
}

TEST_F(GraphOptionsTest, ColourDefaultsAndUses) {
    struct Case {
        int n;
        std::int32_t colour;
        const char* use;
    };
    // No plot style hook is installed here, so colour 5 shows its own default. Number 40 is
    // accepted but has neither a default nor a use, which gives 0 and an empty text.
    const Case cases[] = {{4, Rgb(255, 128, 0), "Soil"},
                          {5, Rgb(96, 96, 255), "Water"},
                          {6, Rgb(255, 64, 64), "Low Water"},
                          {9, Rgb(192, 255, 255), "Above Full"},
                          {10, Rgb(192, 255, 192), "Full-Refill"},
                          {11, Rgb(255, 192, 192), "Stress"},
                          {13, Rgb(255, 96, 96), "Stress!"},
                          {14, Rgb(96, 255, 96), "Upper-Lower"},
                          {22, Rgb(224, 224, 224), "Calculated"},
                          {23, Rgb(255, 255, 0), "Warning"},
                          {40, 0, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(GOptions().Colour(c.n), c.colour) << c.n;
        EXPECT_EQ(CGraphOptions::ColourUse(c.n), c.use) << c.n;
    }
    EXPECT_EQ(CGraphOptions::DefaultColour(4), Rgb(255, 128, 0));
    EXPECT_EQ(CGraphOptions::DefaultColour(30), 0);
}

TEST_F(GraphOptionsTest, ColourPersistsInTheSharedFile) {
    // SetColour writes through at once, without a save call, and to the shared file alone. The
    // colour is kept as a decimal number: 1 + 2 * 256 + 3 * 65536 is stored as "197121".
    GOptions().SetColour(12, Rgb(1, 2, 3));
    EXPECT_EQ(GetSharedSetting("GraphOptions", "Colour12", ""), std::to_string(Rgb(1, 2, 3)));
    EXPECT_EQ(GetLocalSetting("GraphOptions", "Colour12", "none").ToText(), "none");
    // A fresh program reads it back.
    GOptions().SetColour(12, 0);
    // The call above has set the colour to 0, so finding the old value after the load proves that
    // it came from the file and not from memory.
    SaveSharedSetting("GraphOptions", "Colour12", Rgb(1, 2, 3));
    GOptions().LoadGraphSettings();
    EXPECT_EQ(GOptions().Colour(12), Rgb(1, 2, 3));
    // Colours beyond 24 are for this run only.
    GOptions().SetColour(30, Rgb(9, 9, 9));
    EXPECT_EQ(GOptions().Colour(30), Rgb(9, 9, 9));
    EXPECT_EQ(GetSharedSetting("GraphOptions", "Colour30", "none"), "none");
}

TEST_F(GraphOptionsTest, BadStoredColoursGiveTheDefault) {
    // One text is no number and the other is a negative one; both are refused in favour of the
    // colour's own default rather than turned into 0.
    SaveSharedSetting("GraphOptions", "Colour4", "orange");
    SaveSharedSetting("GraphOptions", "Colour6", "-5");
    GOptions().LoadGraphSettings();
    EXPECT_EQ(GOptions().Colour(4), Rgb(255, 128, 0));
    EXPECT_EQ(GOptions().Colour(6), Rgb(255, 64, 64));
}

TEST_F(GraphOptionsTest, ColourNumberOutOfRangeIsReportedAndGivesZero) {
    for (int n : {51, -1}) {
        // Boxes add up, so they are cleared for each number; otherwise the message of the first
        // pass could hide a missing one in the second.
        program.Messages().shown.clear();
        EXPECT_EQ(GOptions().Colour(n), 0);
        EXPECT_TRUE(Shown("Get_Colour():index=" + std::to_string(n))) << n;
    }
    // The setter checks the number as well and reports it instead of storing the colour.
    GOptions().SetColour(60, 5);
    EXPECT_TRUE(Shown("index=60"));
}

TEST_F(GraphOptionsTest, ColoursTwoThreeFiveFollowThePlotStylesOnceLoaded) {
    EXPECT_EQ(GOptions().Colour(5), Rgb(96, 96, 255));
    // The fake answers any style with the style number times 1000, so the result tells which style
    // was asked for: 67000 for colour 2 means style 67. The style is the colour number plus 65,
    // hence 70 for colour 5. Colour 4 keeps its default although the hook would answer for it too.
    GOptions().hooks.styleFillColour = [](int style, std::int32_t& colour) {
        colour = style * 1000;
        return true;
    };
    EXPECT_EQ(GOptions().Colour(2), 67000);
    EXPECT_EQ(GOptions().Colour(3), 68000);
    EXPECT_EQ(GOptions().Colour(5), 70000);
    EXPECT_EQ(GOptions().Colour(4), Rgb(255, 128, 0));
}

TEST_F(GraphOptionsTest, MissingSharedFolderIsReportedWithoutACrash) {
    // Takes away the folder that SetUp made, so the write has nowhere to go. The failure is shown
    // in a box, yet the new colour still holds in memory.
    fs::remove_all(program.Home() + "Shared");
    GOptions().SetColour(7, Rgb(1, 1, 1));
    EXPECT_TRUE(Shown("SaveINI:fail"));
    EXPECT_EQ(GOptions().Colour(7), Rgb(1, 1, 1));
    // Reading from the missing file gives the defaults.
    EXPECT_EQ(GOptions().GaugeScale(1, 0), 350);
}

TEST_F(GraphOptionsTest, DebugColoursWritesOnlyWhenAsked) {
    std::vector<std::string> lines;
    GOptions().debugOutput = [&](std::string_view l) { lines.emplace_back(l); };
    GOptions().DebugColours(false);
    EXPECT_TRUE(lines.empty());
    GOptions().DebugColours(true);
    // The position in the output is the colour number, counted from 0. The text has red first, as
    // web colours do, so 33023 appears as #FF8000 although red is the lowest byte of the stored
    // number.
    ASSERT_EQ(lines.size(), 30U);
    EXPECT_EQ(lines[4], "background-color: #FF8000; Soil");
}

TEST_F(GraphOptionsTest, GraphSettingsDefaultsAndRoundTrip) {
    // Nothing has been saved yet, so this load has to supply the default for each missing key.
    GOptions().LoadGraphSettings();
    auto& g = GOptions();
    EXPECT_EQ(g.Orientation(), 2);
    EXPECT_FLOAT_EQ(g.Margin(2), 1.0F);
    EXPECT_EQ(g.ScreenFont(), "Arial");
    EXPECT_FLOAT_EQ(g.PrinterFontSize(), 8.0F);
    EXPECT_FLOAT_EQ(g.SymbolSize(), 4.0F);
    EXPECT_EQ(g.GraphReset(1), "120");
    EXPECT_EQ(g.GraphReset(7), "CRNTDATE+10");
    EXPECT_EQ(g.GraphReport(3), "None");
    EXPECT_EQ(g.TimeScaleMode(), 1);
    EXPECT_EQ(g.GraphSettingsScales(1), "Depth Graph Title~10~50~0~130");

    g.SetOrientation(1);
    g.SetMargin(0, "2.5");
    g.SetWebFont("Verdana");
    g.SetGraphReset(6, "CRNTDATE-45");
    g.SetPrinterName("Office laser");
    g.SetGlobalOption(8, 1);
    g.SaveGraphSettings();
    // Entry 6 of the graph resets is stored under the key TRXmin, the same entry that GraphDays
    // reads its number from.
    EXPECT_EQ(GetLocalSetting("GraphOptions", "TRXmin", "").ToText(), "CRNTDATE-45");

    // Without this step the getters could still return the values set above, and the test would
    // pass even if nothing had been written or read.
    g.Initialise();  // back to the defaults
    g.LoadGraphSettings();
    EXPECT_EQ(g.Orientation(), 1);
    EXPECT_FLOAT_EQ(g.Margin(0), 2.5F);
    EXPECT_EQ(g.WebFont(), "Verdana");
    // The 45 is taken from the reloaded "CRNTDATE-45"; a text without a dash would have given 200.
    EXPECT_EQ(g.GraphDays(), 45);
    EXPECT_EQ(g.PrinterName(), "Office laser");
    EXPECT_EQ(g.GlobalOption(8), 1);
}

// Margins, line widths, the symbol size and the picture scales are kept with
// a point whatever the language, so a user of another language sharing the
// files reads the same figures; a comma text an earlier build kept under a
// decimal comma is still read as its decimal. Kept as "2,5", a margin read
// as its default and a gauge scale of 275,5 as 275.
TEST_F(GraphOptionsTest, FiguresSavedUnderOneDecimalMarkReadTheSameUnderTheOther) {
    const test::LocaleRestored restored(Locale());
    // Copied before any locale is set, so both the writer's and the reader's profile in each pass
    // derive from the same starting one and not from the pass before.
    const LocaleProfile point = Locale();
    struct Case {
        char writer;  // 0: the comma texts are stored as they stand
        char reader;
    };
    // The first two pairs write under one mark and read under the other. The last two have no
    // writer: they store comma texts directly and read them under both marks.
    for (const Case c : {Case{',', '.'}, Case{'.', ','}, Case{0, '.'}, Case{0, ','}}) {
        SCOPED_TRACE(std::string("written under '") + c.writer + "', read under '" + c.reader + "'");
        auto& g = GOptions();
        if (c.writer != 0) {
            SetLocale(test::WithDecimalMark(point, c.writer));
            // The margin is given with a point even while the writer's decimal mark is a comma,
            // and still has to be taken as 2.5.
            g.SetMargin(0, "2.5");
            g.SetLineWidth(1, 1.5F);
            g.SetSymbolSize(2.5F);
            g.SaveGraphSettings();
            // The gauge scale needs no save: its setter writes the shared file itself, while the
            // three figures above go to the local file through SaveGraphSettings.
            g.SetGaugeScale(0, 0, 275.5);
            EXPECT_EQ(GetLocalSetting("GraphOptions", "Margin0", "").ToText(), "2.5");
            EXPECT_EQ(GetLocalSetting("GraphOptions", "SymbolSize", "").ToText(), "2.5");
            EXPECT_EQ(GetSharedSetting("GraphOptions", "GaugeScaleOT0_0", ""), "275.5");
        } else {
            SaveLocalSetting("GraphOptions", "Margin0", "2,5");
            SaveLocalSetting("GraphOptions", "LineWidth1", "1,5");
            SaveLocalSetting("GraphOptions", "SymbolSize", "2,5");
            SaveSharedSetting("GraphOptions", "GaugeScaleOT0_0", "275,5");
        }
        SetLocale(test::WithDecimalMark(point, c.reader));
        // Drops the figures the writer left in memory, so those compared below were parsed from
        // the files under the reader's mark.
        g.Initialise();
        g.LoadGraphSettings();
        EXPECT_FLOAT_EQ(g.Margin(0), 2.5F);
        EXPECT_FLOAT_EQ(g.LineWidth(1), 1.5F);
        EXPECT_FLOAT_EQ(g.SymbolSize(), 2.5F);
        EXPECT_DOUBLE_EQ(g.GaugeScale(0, 0), 275.5);
    }
}

// The options window hands back a margin as it shows it, with the user's
// decimal mark: "1,5" under a decimal comma is 1.5 cm, not 0.
TEST_F(GraphOptionsTest, AMarginShownWithADecimalCommaIsKept) {
    const test::LocaleRestored restored(Locale());
    SetLocale(test::DecimalComma(Locale(), ' '));
    auto& g = GOptions();
    g.SetMargin(2, "1,5");
    EXPECT_FLOAT_EQ(g.Margin(2), 1.5F);
    // NumberText formats with the current locale, so this checks the round trip of a displayed
    // figure without spelling out its mark.
    g.SetMargin(2, NumberText(2.25));
    EXPECT_FLOAT_EQ(g.Margin(2), 2.25F);
}

TEST_F(GraphOptionsTest, NonNumericGraphSettingsGiveTheirDefaults) {
    SaveLocalSetting("GraphOptions", "Orientation", "wide");
    // The text is refused as a whole: the margin becomes its default 1.0 and not the 1.5 that its
    // leading part would give.
    SaveLocalSetting("GraphOptions", "Margin1", "1,5cm");
    // This one is a number, but not a usable mode, and so gives 2 like a missing setting.
    SaveLocalSetting("GraphOptions", "GraphMode", "99999");
    SaveLocalSetting("GraphOptions", "SymbolSize", "big");
    GOptions().LoadGraphSettings();
    EXPECT_EQ(GOptions().Orientation(), 2);
    EXPECT_FLOAT_EQ(GOptions().Margin(1), 1.0F);
    EXPECT_EQ(GOptions().GraphMode(), 2);
    EXPECT_FLOAT_EQ(GOptions().SymbolSize(), 4.0F);
    // Unreadable settings are replaced silently; no message box is expected for them.
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(GraphOptionsTest, GraphDaysReadsTheNumberAfterTheFirstDash) {
    // No dash at all means 200 days, but a dash with nothing behind it means 0. In "X-7-9" the
    // number ends at the second dash, which gives 7.
    const std::map<std::string, int> cases = {
        {"CRNTDATE-100", 100}, {"CRNTDATE", 200}, {"X-7-9", 7}, {"CRNTDATE-", 0}, {"", 200}};
    for (const auto& [text, days] : cases) {
        GOptions().SetGraphReset(6, text);
        EXPECT_EQ(GOptions().GraphDays(), days) << text;
    }
}

TEST_F(GraphOptionsTest, GraphReportQuickFollowsTheMode) {
    auto& g = GOptions();
    for (int i = 0; i < 6; ++i) g.SetGraphReport(i, "R" + std::to_string(i));
    // The quick report is entry 2 * mode + 1, so mode 1 reads R3 and mode 2 reads R5. Modes
    // outside 0 to 2 have no entry and give an empty text.
    const std::map<int, std::string> cases = {{0, "R1"}, {1, "R3"}, {2, "R5"}, {3, ""}, {-1, ""}};
    for (const auto& [mode, report] : cases) {
        g.SetGraphMode(mode);
        EXPECT_EQ(g.GraphReportQuick(), report) << mode;
    }
    // With a mode that has no entry the setter must change nothing, so all six reports are
    // compared before mode 1 shows a write that does land.
    g.SetGraphMode(3);
    g.SetGraphReportQuick("X");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(g.GraphReport(i), "R" + std::to_string(i));
    g.SetGraphMode(1);
    g.SetGraphReportQuick("X");
    EXPECT_EQ(g.GraphReport(3), "X");
}

TEST_F(GraphOptionsTest, LoadDaysComboListsTheDaysThenTheSeasonChoices) {
    test::FakeList combo;
    combo.AddItem("old");
    // No setting yet: the default list, written back.
    GOptions().LoadDaysCombo(combo);
    // Twelve day counts and five season choices make 17; an 18th entry would mean that "old" had
    // survived the refill.
    EXPECT_EQ(combo.ListCount(), 17);
    EXPECT_EQ(GetLocalSetting("GraphOptions", "GRAPHDAYS", "").ToText(),
              "30,60,90,120,150,180,210,240,270,300,330,360");

    // The "x" is not a number and is left out, without ending the list: 28 behind it still
    // appears.
    SaveLocalSetting("GraphOptions", "GRAPHDAYS", "7,14,x,28");
    GOptions().LoadDaysCombo(combo);
    const std::vector<std::string> texts = {"7 days",       "14 days",       "28 days",    "Season Start - 10 days",
                                            "Season Start", "Planting Date", "Season End", "Season End + 10 days"};
    EXPECT_EQ(combo.items, texts);
    // Day entries carry their own count as item data. The season choices carry 9999 down to 9995
    // instead, so the two kinds can be told apart by number and not by text.
    EXPECT_EQ(combo.data, (std::vector<std::int32_t>{7, 14, 28, 9999, 9998, 9997, 9996, 9995}));
}

TEST_F(GraphOptionsTest, LoadLineWidthsGivesThousandthsOfAPoint) {
    test::FakeList list;
    CGraphOptions::LoadLineWidths(list);
    ASSERT_EQ(list.ListCount(), 10);
    EXPECT_EQ(list.items.front(), "Hairline");
    EXPECT_EQ(list.items.back(), "4.5 pt");
    // Item data is the width times 1000: 500 is half a point, and the last entry's 4.5 points are
    // 4500.
    EXPECT_EQ(list.data[2], 500);
    EXPECT_EQ(list.data[9], 4500);
}

TEST_F(GraphOptionsTest, GraphEdgesComeFromTheLayoutOfTheMode) {
    auto& g = GOptions();
    // The edges are percentages of the picture, with the left offset added. Here the graph runs
    // from 5 to 95 percent: 100 + 5% of 1000 = 150 and 100 + 95% of 1000 = 1050. Device y grows
    // downwards, so the maximum of the y axis is the upper edge, 5% of 500 = 25, and the minimum
    // is 475.
    const ScaleRect picture{100, 0, 1000, 500};
    g.SetGraphMode(0);
    EXPECT_EQ(g.GraphXMinDev(picture, 1), 150);
    EXPECT_EQ(g.GraphXMaxDev(picture, 1), 1050);
    EXPECT_EQ(g.GraphYMaxDev(picture, 1), 25);
    EXPECT_EQ(g.GraphYMinDev(picture, 1), 475);
    g.SetGraphMode(2);
    // The fields are left, right, top and bottom in percent. Top 60 gives 60% of 500 = 300, and
    // left 10 gives 100 + 100 = 200. Graph 0 in mode 2 reads position 3.
    g.SetGraphPosition(3, "10~90~60~90");
    EXPECT_EQ(g.GraphYMaxDev(picture, 0), 300);
    EXPECT_EQ(g.GraphXMinDev(picture, 0), 200);
}

TEST_F(GraphOptionsTest, DefaultPositionsBecomeFormulaVariables) {
    std::map<std::string, double> vars;
    GOptions().hooks.setFormulaVariable = [&](const std::string& n, const Variant& v) { vars[n] = v.Number(); };
    GOptions().SetGraphMode(1);
    GOptions().SetGraphPosition(1, "1~2~3~4");
    GOptions().SetDefaultGraphPosition(0);
    GOptions().SetDefaultLegendPosition(0);
    // The whole map is compared, so a variable beyond these six would fail the test. The four D
    // values follow the field order left, right, top, bottom of position 1; the legend pair comes
    // from the default legend position.
    EXPECT_EQ(vars, (std::map<std::string, double>{
                        {"DLEFT", 1}, {"DRIGHT", 2}, {"DTOP", 3}, {"DBOTTOM", 4}, {"DXLEG", 80}, {"DYLEG", 10}}));
}

TEST_F(GraphOptionsTest, AutomaticXOffsetMovesByWholeYears) {
    auto& g = GOptions();
    // Last season's dates (Jan to Mar 2023) shown in a 2024 range.
    const double jan2024 = 45292;
    const double jan2023 = 44927;
    // Dates are day numbers, and 45292 - 44927 = 365 is the shift that brings last year's data
    // into the displayed range.
    g.CalculateAutomaticxXOffset(jan2024, jan2024 + 90, jan2023, jan2023 + 90);
    EXPECT_EQ(g.Xoffset(1), 365);
    // Cleared first, because an offset left over from the call above could not be told from one
    // calculated while the automatic is off.
    g.SetXoffset(1, 0);
    g.SetAutoXOffset(false);
    g.CalculateAutomaticxXOffset(jan2024, jan2024 + 90, jan2023, jan2023 + 90);
    EXPECT_EQ(g.Xoffset(1), 0);
}

// --- Option strings ------------------------------------------------------------

class GraphOptionStrings : public GraphOptionsTest {
protected:
    // The hooks must be in place before SetGraphOptions, which fetches the site's string and keeps
    // a copy. The read hook returns the member as it is at the time of the call, so a test can
    // change it afterwards to act as another window. Saved strings are collected and not fed back
    // into the member.
    void UseSite(std::string options) {
        site = std::move(options);
        GOptions().hooks.siteOptions = [this] { return site; };
        GOptions().hooks.saveSiteOptions = [this](const std::string& s) { saved.push_back(s); };
        GOptions().SetGraphOptions();
    }
    // Option n set to v in a string of "G"s.
    static std::string With(std::map<int, char> codes, std::size_t length = 40) {
        // Option n is the character at index n - 1, and its value is the distance from 'G', so
        // {12, 'H'} sets option 12 to 1. Numbers must lie between 1 and the length, as the index
        // is not checked.
        std::string s(length, 'G');
        for (auto [n, c] : codes) s[static_cast<std::size_t>(n) - 1] = c;
        return s;
    }
    std::string site;
    std::vector<std::string> saved;
};

TEST_F(GraphOptionStrings, SiteOrGlobalByTheLocalSwitches) {
    // The global string holds 'K', which is 4, where the sites below hold other letters, so the
    // value alone tells which string was read.
    GOptions().SetGlobalOptions(With({{1, 'K'}, {19, 'K'}, {34, 'K'}}));
    struct Case {
        std::map<int, char> site;
        int n;
        int expected;
    };
    const Case cases[] = {
        {{{1, 'H'}}, 1, 4},               // 12 off: option 1 from the global string
        {{{1, 'H'}, {12, 'H'}}, 1, 1},    // 12 on: from the site
        {{{19, 'H'}, {12, 'H'}}, 19, 4},  // 12 does not reach 19
        {{{19, 'H'}, {33, 'H'}}, 19, 1},  // 33 on
        {{{34, 'I'}}, 34, 2},             // 34 on: always the site
        {{{40, 'J'}}, 40, 3},             // 40 always from the site
        {{{12, 'H'}}, 12, 1},             // the switch itself is the site's
        {{{5, 'A'}, {12, 'H'}}, 5, -6},   // below "G": negative
    };
    for (const auto& c : cases) {
        // Each case loads its own site string, while the global one set above stays in force
        // throughout.
        UseSite(With(c.site));
        EXPECT_EQ(GOptions().GraphOption(c.n), c.expected) << c.n;
    }
}

TEST_F(GraphOptionStrings, ShortAndEmptyStrings) {
    UseSite("");
    // An empty string stands for the default options, not for a row of zeros: the latest count of
    // 2 below comes from those defaults.
    EXPECT_EQ(GOptions().SiteOptions(), CGraphOptions::DefaultOptions());
    EXPECT_EQ(GOptions().NumLatest(), 2);
    UseSite("GGGGGGGGGGGH");  // short: padded
    EXPECT_EQ(GOptions().SiteOptions().size(), 40U);
    EXPECT_EQ(GOptions().GraphOption(12), 1);
    // Options that the short string did not reach read as 0, and so do numbers past the end and
    // number 0, which has no character at all.
    EXPECT_EQ(GOptions().GraphOption(36), 0);
    EXPECT_EQ(GOptions().GraphOption(63), 0);
    EXPECT_EQ(GOptions().GraphOption(0), 0);
    GOptions().SetGlobalOptions("GGH");
    EXPECT_EQ(GOptions().GlobalOption(3), 1);
    EXPECT_EQ(GOptions().GlobalOption(39), 0);
}

TEST_F(GraphOptionStrings, SettingAnOptionChangesItsSourceAndSaveWritesTheSiteOnce) {
    UseSite(With({{12, 'H'}}));
    GOptions().SetGraphOption(8, 1);   // site, since 12 is on
    GOptions().SetGraphOption(20, 1);  // global, since 33 is off
    EXPECT_EQ(GOptions().SiteOption(8), 1);
    EXPECT_EQ(GOptions().GlobalOption(20), 1);
    EXPECT_EQ(GOptions().SiteOption(20), 0);
    GOptions().SaveGraphOptions();
    GOptions().SaveGraphOptions();
    // The first save settles the pending change, so the second finds nothing to write. In the
    // saved string, index 7 is option 8.
    ASSERT_EQ(saved.size(), 1U);
    EXPECT_EQ(saved[0][7], 'H');
    // A value that cannot be stored is reported.
    GOptions().SetGraphOption(8, 500);
    EXPECT_TRUE(Shown("Let_GraphOption:8"));
}

// Another window writes the site's own options while the copy is held: a
// save writes the graph options changed here over what the site holds by
// then, where the whole copy undid the other window's write.
TEST_F(GraphOptionStrings, ASaveKeepsWhatOtherWindowsWroteMeanwhile) {
    struct Case {
        const char* what;
        std::string before;
        std::string meanwhile;
        std::map<int, char> expected;
    };
    // The expected result for a site whose string is empty when the save happens.
    const std::string defaults = CGraphOptions::DefaultOptions();
    const Case cases[] = {
        // A site never written: another window sets its keydata source.
        {"keydata source on a new site", "", With({{53, 'K'}, {57, 'I'}}, 70), {{53, 'K'}, {57, 'I'}, {34, 'H'}}},
        {"hand-set amount", With({{12, 'H'}}, 70), With({{12, 'H'}, {52, 'H'}}, 70), {{52, 'H'}, {34, 'H'}}},
        // A graph position another window wrote is not one changed here.
        {"graph position copied from a crop", With({}, 70), With({{35, 'J'}}, 70), {{35, 'J'}, {34, 'H'}}},
        // The site's string emptied meanwhile reads as the defaults.
        {"emptied", With({{53, 'K'}}, 70), "", {{34, 'H'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The vector belongs to the fixture and would otherwise carry the saves of earlier cases
        // into the count below.
        saved.clear();
        UseSite(c.before);
        // The order matters: the object already holds its copy of the old string, and the site
        // changes before the option is set and saved. The save therefore has to read the site
        // again and lay the changed option over it.
        site = c.meanwhile;
        // Option 34 belongs to the site whatever the switches say, so this change reaches the
        // site's string in all four cases.
        GOptions().SetGraphOption(34, 1);
        GOptions().SaveGraphOptions();
        ASSERT_EQ(saved.size(), 1U);
        for (auto [n, code] : c.expected) {
            const auto i = static_cast<std::size_t>(n) - 1;
            // The '-' stands for a position beyond the end, so a string that is too short fails
            // the comparison instead of being read out of range.
            EXPECT_EQ(i < saved[0].size() ? saved[0][i] : '-', code) << n << " of " << saved[0];
        }
        if (c.meanwhile.empty()) {
            // Option 34 is the one changed, so the 33 characters before it must still be the
            // defaults.
            EXPECT_EQ(saved[0].substr(0, 33), defaults.substr(0, 33));
            EXPECT_EQ(saved[0].size(), defaults.size());
        } else {
            // A string of 70 characters keeps its full length; cutting it to 40 would lose options
            // 52, 53 and 57, which the other windows wrote.
            EXPECT_EQ(saved[0].size(), c.meanwhile.size());
        }
        // What was saved is what the options read from now on.
        EXPECT_EQ(GOptions().SiteOption(34), 1);
        // In the emptied case the old copy had option 53 at 4. It must now read 0, since the copy
        // in memory is replaced by what was saved and not merged with its former content.
        const auto source = c.expected.find(53);
        EXPECT_EQ(GOptions().SiteOption(53), source == c.expected.end() ? 0 : source->second - 'G');
    }
}

TEST_F(GraphOptionStrings, ReportOptionsReplaceGraphOptionsUntilCleared) {
    UseSite(With({{10, 'H'}, {12, 'H'}}));
    // Two list numbers are held side by side: this one, and the report's 9, which hides it until
    // ClearReportOptions brings 4 back. PlotWhichRows, which reads option 10, changes from 3 to
    // the site's 1 in the same way.
    GOptions().SetListID(4);
    GOptions().ReportOption(10, 3);
    GOptions().SetReportListID(9);
    EXPECT_EQ(GOptions().PlotWhichRows(), 3);
    EXPECT_EQ(GOptions().GraphOption(11), 0);  // not set by the report
    EXPECT_EQ(GOptions().ListID(), 9);
    GOptions().ClearReportOptions();
    EXPECT_EQ(GOptions().PlotWhichRows(), 1);
    EXPECT_EQ(GOptions().ListID(), 4);
    // A number out of range is reported and must not switch the report options on, or the site's
    // options would be hidden by an otherwise empty set.
    GOptions().ReportOption(41, 1);
    EXPECT_TRUE(Shown("ReportOption:41"));
    EXPECT_FALSE(GOptions().ReportOptionsActive());
}

TEST_F(GraphOptionStrings, AssociatedTextSetsOffsetsRowsAndOptions) {
    // The site turns option 8 on, so the 0 expected in each case shows that the associated text's
    // options are used in place of the site's.
    UseSite(With({{8, 'H'}, {12, 'H'}}));
    auto& g = GOptions();
    struct Case {
        const char* text;
        int type;
        double x0, x1, y1;
        const char* rows;
        int option8;
    };
    const Case cases[] = {
        {"2023:5:rz1~rz2:12:3:GGGGGGGGGGGH", 1, 0, 12, 3, "RZ1~RZ2", 0},  // time graph offsets, rows
        {"2023:5:7:12:3:", 2, 12, 0, 0, "", 0},                           // depth graph; empty options
        {"2023:5:x:12", 1, 0, 0, 0, "", 0},                               // too few fields: nothing taken
    };
    for (const auto& c : cases) {
        // The offsets and rows outlast a pass, so they are cleared; the last case, which takes
        // nothing from its text, could otherwise show values from an earlier one.
        g.SetXoffset(0, 0);
        g.SetXoffset(1, 0);
        g.SetYoffset(1, 0);
        g.SetSelectedRows(std::string());
        g.SetAssociated(c.text);
        g.SetAssociatedType(c.type);
        g.SetPlottingAssociated(true);
        // This call takes the text apart, so text, type and switch must be set before it. The
        // colon-separated fields end with rows, x offset, y offset and options. Type 1 uses them
        // as they stand, with "12" going to x offset 1. Type 2 takes just the x offset, into index
        // 0.
        g.SetGraphOptions();
        EXPECT_EQ(g.Xoffset(0), c.x0) << c.text;
        EXPECT_EQ(g.Xoffset(1), c.x1) << c.text;
        EXPECT_EQ(g.Yoffset(1), c.y1) << c.text;
        EXPECT_EQ(g.SelectedRows(), c.rows) << c.text;
        EXPECT_EQ(g.GraphOption(8), c.option8) << c.text;
    }
    EXPECT_EQ(g.GraphOption(29), 2);  // the defaults of an empty field
    // The switch alone brings the site's options back; its string is still held and needs no new
    // SetGraphOptions.
    g.SetPlottingAssociated(false);
    EXPECT_EQ(g.GraphOption(8), 1);  // the site's own again
}

TEST_F(GraphOptionStrings, SelectedRowsAreUpperCasedAndMatchedExactly) {
    // The names are upper-cased when taken in, but the name asked for is not, so "rz1" misses
    // although it was given in that very spelling. A leading part such as "RZ" does not match
    // either.
    GOptions().SetSelectedRows(std::string("rz1~Deficit"));
    GOptions().SetSelectedRows();
    EXPECT_TRUE(GOptions().IsSelectedRow("RZ1"));
    EXPECT_FALSE(GOptions().IsSelectedRow("rz1"));
    EXPECT_TRUE(GOptions().IsSelectedRow("DEFICIT"));
    EXPECT_FALSE(GOptions().IsSelectedRow("RZ"));
}

// --- Picture options -------------------------------------------------------------

TEST_F(GraphOptionsTest, GaugeOptionDefaultsByKind) {
    // Rows: option w; columns: output kind 0..3.
    const int expected[10][4] = {
        {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0},
        {0, 1, 0, 0}, {1, 1, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}, {0, 1, 0, 0},
    };
    for (int w = 0; w < 10; ++w) {
        // The table is indexed by option and then by kind, while GaugeOption takes the kind first,
        // so the two indexes change places.
        for (int o = 0; o < 4; ++o) EXPECT_EQ(GOptions().GaugeOption(o, w), expected[w][o]) << o << "," << w;
    }
    EXPECT_EQ(GOptions().GaugeScale(0, 0), 350);
    EXPECT_EQ(GOptions().GaugeScale(0, 1), 100);
    EXPECT_EQ(GOptions().GaugeScale(0, 2), 0);
    EXPECT_EQ(GOptions().GaugeHeight(1), "2.0");
    EXPECT_EQ(GOptions().GaugeWidth(1), "1.0");
    // Kind 1 has a default size; for kind 0 the text is empty.
    EXPECT_EQ(GOptions().GaugeHeight(0), "");
}

TEST_F(GraphOptionsTest, ProfileAndBucketDefaultsByKind) {
    const int expected[6][4] = {{0, 0, 0, 0}, {2, 2, 2, 2}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 1, 0, 0}, {0, 0, 0, 0}};
    for (int w = 0; w < 6; ++w) {
        for (int o = 0; o < 4; ++o) EXPECT_EQ(GOptions().ProfileOption(o, w), expected[w][o]) << o << "," << w;
    }
    // The five default scales for kind 2, in order of their number.
    const double scales[5] = {10, 50, -5, 5, 0};
    for (int w = 0; w < 5; ++w) EXPECT_EQ(GOptions().ProfileScale(2, w), scales[w]) << w;
    EXPECT_EQ(GOptions().ProfileHeight(1), "0.6");
    EXPECT_EQ(GOptions().ProfileWidth(3), "");
    EXPECT_EQ(GOptions().BucketOption(3, 6), 1);
    EXPECT_EQ(GOptions().BucketHeight(1), "2.0");
    EXPECT_EQ(GOptions().BucketWidth(1), "0.6");
    EXPECT_EQ(GOptions().BucketWidth(2), "");
}

TEST_F(GraphOptionsTest, PictureOptionsLiveInTheSharedFile) {
    GOptions().SetProfileOption(1, 0, 1);
    // The key is built from the kind and then the option number: kind 1, option 0 ends in OT1_0.
    // The value is in the file without a save call.
    EXPECT_EQ(GetSharedSetting("GraphOptions", "ProfileHeightOT1_0", ""), "1");
    EXPECT_EQ(GOptions().ProfileOption(1, 0), 1);
    GOptions().SetGaugeScale(0, 0, 275.5);
    EXPECT_EQ(GOptions().GaugeScale(0, 0), 275.5);
    // A stored text that is not a number reads as 0.
    SaveSharedSetting("GraphOptions", "GaugeOptionOT1_0", "abc");
    SaveSharedSetting("GraphOptions", "BucketOptionOT1_6", "abc");
    // No load is needed after changing the file, as the getter reads the setting when asked. The 0
    // is not the default, which is 1 for this option; a bad text and a missing one are treated
    // differently here, unlike the colours.
    EXPECT_EQ(GOptions().GaugeOption(1, 0), 0);
    EXPECT_EQ(GOptions().BucketOption(1, 6), 0);
    EXPECT_EQ(GetLocalSetting("GraphOptions", "ProfileHeightOT1_0", "none").ToText(), "none");
}

// --- Global variables ------------------------------------------------------------

TEST_F(GraphOptionsTest, RecentFileOneFromTheCommandLine) {
    // A relative file name is placed under the program's home folder when loaded, while the
    // absolute one for slot 3 stays as it is.
    SaveLocalSetting("GENERAL", "File1", "Data/MINE.MDB");
    SaveLocalSetting("GENERAL", "File3", "/srv/c.mdb");
    struct Case {
        const char* commandLine;
        std::string file1;
    };
    // The first word ending in .mdb, in any letter case, replaces slot 1 exactly as typed, so
    // "other.Mdb" wins over "first.mdb" and gets no folder. Without such a word the stored name is
    // used. Slots 2 and 3 are not touched by the command line.
    const Case cases[] = {
        {"foo /x c:\\a\\b.mdb", "c:\\a\\b.mdb"},
        {"/X  other.Mdb first.mdb", "other.Mdb"},
        {"", program.Home() + "Data/MINE.MDB"},
        {"/x notes.txt", program.Home() + "Data/MINE.MDB"},
    };
    for (const auto& c : cases) {
        GOptions().LoadGlobalVariables(c.commandLine);
        EXPECT_EQ(GOptions().RecentFiles(1), c.file1) << c.commandLine;
        EXPECT_EQ(GOptions().RecentFiles(3), "/srv/c.mdb");
        EXPECT_EQ(GOptions().RecentFiles(2), "");
    }
}

TEST_F(GraphOptionsTest, GlobalVariablesDefaultsAndSave) {
    std::string formula;
    SaveLocalSetting("GENERAL", "GDWUFormula", "DWU*2");
    // Loading passes the stored formula on through this hook, so both the setting and the hook
    // must be there before LoadGlobalVariables runs.
    GOptions().hooks.setGlobalDWUFormula = [&](const std::string& f) { formula = f; };
    GOptions().LoadGlobalVariables();
    EXPECT_EQ(GOptions().RecentFiles(1), program.Home() + "ALLSEAS.MDB");
    EXPECT_EQ(GOptions().InvalidText(), "-");
    EXPECT_EQ(GOptions().NotAvailableText(), "-");
    EXPECT_EQ(GOptions().DisplayMode(), 0);
    EXPECT_EQ(formula, "DWU*2");
    EXPECT_EQ(GOptions().RecentFilesCount(), 10);

    GOptions().SetRecentFiles(5, "/x/five.mdb");
    GOptions().SetDisplayMode(3);
    GOptions().SaveGlobalVariables();
    EXPECT_EQ(GetLocalSetting("GENERAL", "File5", "").ToText(), "/x/five.mdb");
    // The fallback text comes back, which shows that no key was written for slot 2, not even an
    // empty one.
    EXPECT_EQ(GetLocalSetting("GENERAL", "File2", "unset").ToText(), "unset");  // empty slots skipped
    EXPECT_EQ(GetLocalSetting("GENERAL", "DisplayMode", "").ToText(), "3");
    EXPECT_NE(GetLocalSetting("GENERAL", "VersionNumber", "").ToText(), "");

    // There are 10 slots, so 11 is refused with a message. Reading slot 0 gives an empty text.
    GOptions().SetRecentFiles(11, "x");
    EXPECT_TRUE(Shown("RecentFiles:11"));
    EXPECT_EQ(GOptions().RecentFiles(0), "");
}

TEST_F(GraphOptionsTest, NotifyNameAndLocalWebPath) {
    // Not set, a notice is signed with the login name, not the placeholder.
    const passwd* user = ::getpwuid(::getuid());
    // getpwuid returns null when the user has no entry, and the name is read through this pointer
    // next, so the test has to stop here in that case.
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(GOptions().NotifyName(), user->pw_name);
    SaveLocalSetting("GENERAL", "NotifyName", Variant(std::string("Jo Bloggs")));
    EXPECT_EQ(GOptions().NotifyName(), "Jo Bloggs");
    EXPECT_EQ(GOptions().LocalWebPath(), program.Home() + "Shared/web");
    // A relative root is taken below the shared folder; without the setting the folder is "web".
    SaveSharedSetting("Export", "LocalDataRoot", "site");
    EXPECT_EQ(GOptions().LocalWebPath(), program.Home() + "Shared/site");
}

TEST_F(GraphOptionsTest, ChDirGrowerOnlyWhenTheWebFolderExists) {
    // The working directory belongs to the whole process, so it is noted here and must be back in
    // place at the end, or later tests would run from another folder.
    const auto start = fs::current_path();
    EXPECT_FALSE(GOptions().ChDirGrower(1));
    fs::create_directories(program.Home() + "Shared/web");
    EXPECT_TRUE(GOptions().ChDirGrower(1));
    EXPECT_EQ(fs::current_path(), fs::path(program.Home() + "Shared/web"));
    GOptions().ChDirRestore();
    EXPECT_EQ(fs::current_path(), start);
}

}  // namespace
}  // namespace terva
