// The allocation report as delimited text: the lines of sites and farms, the
// options that shape them, the rate block, the file and the clipboard.
#include <filesystem>

#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "reports/allocation/allocation_text.h"
#include "reports/allocation/fake_allocation_source.h"
#include "runtime/language/language.h"
#include "runtime/units/units.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

using allocation::AllocationChoices;
using allocation::AllocationModel;
using allocation::AllocationState;
using allocation::AllocationTextRun;

// The hours become a fraction of a day, so Mar(2, 6) is 2 March plus 0.25.
double Mar(int day, double hours = 0) { return DateSerial(2026, 3, day) + hours / 24; }

// Each test shapes choices and the sites of a fake source, runs the output, then compares the text
// that reached the file or the clipboard. The two callbacks stand in for the file dialog and the
// system clipboard and record what they are given.
class AllocationTextTest : public ProgramTest {
protected:
    AllocationTextTest() {
        LoadFormatCodes();
        InitialiseUnits();
        choices.ReportType = allocation::Historical;
        // Slot 1 of the date arrays belongs to the historical report; the prediction tests have to
        // fill slot 0 instead.
        choices.FromDate[1] = "1 Mar 2026";
        choices.ToDate[1] = "3 Mar 2026";
        choices.DeltaDate[1] = "1";
        choices.SiteIrrUnits = choices.FarmIrrUnits = 2;
        choices.SiteRainUnits = choices.FarmRainUnits = 2;
        choices.Option.fill(false);
        // These two options give the ID and IE lines, so a test that wants other lines clears the
        // array first.
        choices.Option[0] = choices.Option[1] = true;
        choices.Option2.fill(false);
        choices.Delimiter = ",";
        choices.File = program.Home() + "alloc.txt";
        // Returning true means the user accepted the file. The recorded mode is 1 for a fresh file
        // and 2 when appending.
        run.chooseFile = [this](int mode, std::string& name) {
            modes.push_back(mode);
            name = choices.File;
            return true;
        };
        // A clipboard run sets the text twice and the report is in the second call, which is why
        // tests read back() or index 1.
        run.setClipboard = [this](const std::string& text) { clipboard.push_back(text); };
    }

    // 18 mm delivered, 9 effective, from 1 Mar 12:00 to 2 Mar 06:00 (times
    // a double holds exactly, so the plain figures are whole).
    FakeAllocationSite& AddSite(std::string name, long farm = 1) {
        FakeAllocationSite site;
        site.name = std::move(name);
        site.farm = farm;
        // The column's time is the end of the delivery and runDays reaches back from it: 2 Mar
        // 06:00 less 0.75 day is 1 Mar 12:00.
        site.runDays = 0.75;
        site.fields = {{"DelivIrri", Variant(40.0)}, {"EffIrri", Variant(30.0)}};
        site.columns.push_back({allocation::ColumnIrrigation, Mar(2, 6), Variant(18.0), Variant(9.0)});
        source.sites.push_back(site);
        return source.sites.back();
    }

    FakeAllocationSource source;
    AllocationChoices choices;
    AllocationState state;
    // Members are built in declaration order, so source, choices and state must stand above the
    // model, and the model above the run that uses it.
    AllocationModel model{state, choices, source};
    AllocationTextRun run{model, choices, source};
    std::vector<int> modes;
    std::vector<std::string> clipboard;
};

TEST_F(AllocationTextTest, APlainRunWritesSiteAndFarmLines) {
    AddSite("North");
    ASSERT_TRUE(run.DoStrippedAllocationOutput(allocation::OutputFile));
    const std::string farm = GetLanguageText(50132);
    // The 18 mm spread over 18 hours puts 12 on 1 March and 6 on 2 March; the 9 effective split
    // into 6 and 3. Then come the sum, the efficiency 9/18 = 0.5, the season total and its
    // efficiency 30/40 = 0.75. A day without water is empty on the site line but 0 on the farm
    // line.
    EXPECT_EQ(ReadFile(choices.File),
              "North,ID,12,6,,18,,40,\r\n"
              "North,IE,6,3,,9,0.5,30,0.75\r\n" +
                  farm + ",ID,12,6,0,18,,40,\r\n" + farm + ",IE,6,3,0,9,0.5,30,0.75\r\n");
    EXPECT_EQ(modes, std::vector<int>{1});
    // RunState must be back at 0 after a completed run, the same value that stops a run midway.
    EXPECT_EQ(state.RunState, 0);
    EXPECT_FALSE(state.Stripped);
}

// A "(%)" line holds the efficiency of each column and of the totals, as the
// printed E% row does; an amount there would read as a percentage.
TEST_F(AllocationTextTest, EfficiencyLinesHoldEfficienciesNotAmounts) {
    FakeAllocationSite& site = AddSite("North");
    // The season totals give 5/20 = 0.25, while the rain column below gives 4/10 = 0.4, so a
    // mix-up of the two would show.
    site.fields["DelivRain"] = Variant(20.0);
    site.fields["EffRain"] = Variant(5.0);
    // Ending at 18:00 after 0.75 day, this rain starts at midnight and falls wholly on 2 March,
    // leaving the first day empty.
    site.columns.push_back({allocation::ColumnRain, Mar(2, 18), Variant(10.0), Variant(4.0)});
    choices.Option.fill(false);
    choices.Option[2] = choices.Option[6] = true;
    // Site lines spell the label out from the language texts, whereas farm lines carry the short
    // I% and R%.
    const std::string irrigation = GetLanguageText(50122) + "(%)", rain = GetLanguageText(50125) + "(%)";
    const std::string farm = GetLanguageText(50132);
    struct Case {
        bool formatted;
        std::string text;
    };
    const Case cases[] = {
        {false, "North," + irrigation +
                    ",0.5,0.5,,,0.5,,0.75\r\n"
                    "North," +
                    rain + ",,0.4,,,0.4,,0.25\r\n" + farm + ",I%,0.5,0.5,,,0.5,,0.75\r\n" + farm +
                    ",R%,,0.4,,,0.4,,0.25\r\n"},
        {true, "North," + irrigation +
                   ",50,50,,,50,,75\r\n"
                   "North," +
                   rain + ",,40,,,40,,25\r\n" + farm + ",I%,50,50,,,50,,75\r\n" + farm + ",R%,,40,,,40,,25\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formatted ? "formatted" : "plain");
        clipboard.clear();
        // Formatting turns the ratio into a whole percentage, 0.5 into 50; the plain form keeps
        // the ratio itself.
        choices.Option2[4] = c.formatted;
        ASSERT_TRUE(run.DoStrippedAllocationOutput(allocation::OutputClipboard));
        EXPECT_EQ(clipboard.back(), c.text);
    }
}

TEST_F(AllocationTextTest, TabsQuotesAndFormattedNumbers) {
    AddSite("North \"A\", upper");
    // The token stands for a real tab character in the output.
    choices.Delimiter = "{TAB}";
    choices.Option[1] = false;
    ASSERT_TRUE(run.DoStrippedAllocationOutput(allocation::OutputClipboard));
    ASSERT_EQ(clipboard.size(), 2u);
    EXPECT_EQ(clipboard[0], "");
    // A name holding a quote is quoted, its quote doubled, even unasked.
    EXPECT_EQ(clipboard[1].substr(0, clipboard[1].find("\r\n")), "\"North \"\"A\"\", upper\"\tID\t12\t6\t\t18\t\t40\t");

    // Without this, index 1 below would still be the text of the first run.
    clipboard.clear();
    choices.Delimiter = ",";
    choices.Option2[2] = true;  // quotes around text
    choices.Option2[4] = true;  // formatted numbers
    source.sites[0].name = "North";
    // The half shows the rounding: 1234.5 becomes 1235, not the even 1234, and no thousands
    // separator appears that would split the field at the comma.
    source.sites[0].fields["DelivIrri"] = Variant(1234.5);
    ASSERT_TRUE(run.DoStrippedAllocationOutput(allocation::OutputClipboard));
    // Texts quoted, numbers through the site irrigation format (mm, whole).
    EXPECT_EQ(clipboard[1].substr(0, clipboard[1].find("\r\n")), "\"North\",\"ID\",12,6,,18,,1235,");
}

TEST_F(AllocationTextTest, FieldNamesStartEveryFarm) {
    AddSite("North", 1);
    AddSite("South", 2);
    choices.Option2[5] = true;
    ASSERT_TRUE(run.DoStrippedAllocationOutput(allocation::OutputClipboard));
    const std::string& text = clipboard.back();
    // Both ends of the range get a column, so 1 to 3 March at a step of one day makes three dates.
    const std::string header = GetLanguageText(50134) + "," + GetLanguageText(50153) + "," + Format(Variant(Mar(1))) +
                               "," + Format(Variant(Mar(2))) + "," + Format(Variant(Mar(3)));
    std::size_t count = 0;
    for (std::size_t at = text.find(header); at != std::string::npos; at = text.find(header, at + 1)) ++count;
    // One heading line for each of the two farms, the first at the very start of the text.
    EXPECT_EQ(count, 2u) << text;
    EXPECT_EQ(text.find(header), 0u);
}

TEST_F(AllocationTextTest, TheRateBlockListsEachFarmsOwnDeliveries) {
    AddSite("North", 1);
    FakeAllocationSite& dry = AddSite("South", 2);
    // Only the deliveries go; the season totals stay in the fields, and they must not produce
    // rates.
    dry.columns.clear();
    choices.Option[8] = true;
    ASSERT_TRUE(run.DoStrippedAllocationOutput(allocation::OutputClipboard));
    const std::string& text = clipboard.back();
    // The rate is per day: 18 mm in 0.75 day is 24. It is listed at the start of the delivery, and
    // a 0 marks its end.
    const std::string firstBlock =
        "TOTALRATES\r\nDATE,RATE\r\n" + Format(Variant(Mar(1, 12))) + ",24\r\n" + Format(Variant(Mar(2, 6))) + ",0\r\n";
    EXPECT_NE(text.find(firstBlock), std::string::npos) << text;
    // The second farm has no irrigation: its block is the two headings.
    const std::string headings = "\r\nTOTALRATES\r\nDATE,RATE\r\n";
    // The empty block closes the text, so any delivery carried over from the first farm would
    // break this match.
    EXPECT_EQ(text.substr(text.size() - headings.size()), headings);
}

TEST_F(AllocationTextTest, AppendingKeepsTheOldBytes) {
    const std::string old = "caf\xE9 old line\r\n";  // Windows-1252
    program.WriteFile("alloc.txt", old);
    choices.Append = true;
    // The name is UTF-8, two bytes for the accented letter, and must reach the file as the single
    // byte E9.
    AddSite("Caf\xC3\xA9");
    ASSERT_TRUE(run.DoStrippedAllocationOutput(allocation::OutputFile));
    const std::string bytes = ReadFile(choices.File);
    // The old bytes are compared raw, since decoding and rewriting them could change the accented
    // letter.
    EXPECT_EQ(bytes.substr(0, old.size()), old);
    // The new lines follow in the file's own encoding.
    EXPECT_EQ(bytes.substr(old.size(), 8), "Caf\xE9,ID,");
    EXPECT_EQ(modes, std::vector<int>{2});
}

TEST_F(AllocationTextTest, APredictionLineHasDueDateWaterUseAndFullness) {
    FakeAllocationSite& site = AddSite("North");
    site.scheduleDate = Mar(2);
    site.scheduleAmount = 20;
    site.scheduleDWU = "4.5";
    site.runDays = 1;
    // This replaces the whole map, so the irrigation totals set by AddSite are gone. Fullness
    // comes from these figures: (70 - 60) / (100 - 60) = 0.25.
    site.fields = {
        {"FACTOR2", Variant(1.0)}, {"CRNTAMT", Variant(70.0)}, {"FULL", Variant(100.0)}, {"REFILL", Variant(60.0)}};
    choices.ReportType = allocation::Prediction;
    choices.FromDate[0] = "1 Mar 2026";
    choices.ToDate[0] = "3 Mar 2026";
    choices.DeltaDate[0] = "1";
    ASSERT_TRUE(run.DoStrippedAllocationOutput(allocation::OutputClipboard));
    // The 20 mm lands in the 1 March column because the one-day run ends at 2 March 00:00. The
    // past 18 mm delivery from AddSite does not appear in a prediction.
    EXPECT_EQ(clipboard.back(), "North," + Format(Variant(Mar(2))) + ",4.5,0.25,20,,,20,1,0,\r\n");
}

TEST_F(AllocationTextTest, FullEqualToRefillLeavesTheFullnessEmpty) {
    FakeAllocationSite& site = AddSite("North");
    // Full minus refill is the divisor of the fullness, here 80 - 80 = 0, so the field is left
    // empty instead of dividing.
    site.fields = {{"FULL", Variant(80.0)}, {"REFILL", Variant(80.0)}, {"CRNTAMT", Variant(70.0)}};
    site.scheduleDate = Mar(2);
    choices.ReportType = allocation::Prediction;
    choices.FromDate[0] = "1 Mar 2026";
    choices.ToDate[0] = "3 Mar 2026";
    ASSERT_TRUE(run.DoStrippedAllocationOutput(allocation::OutputClipboard));
    const std::string start = "North," + Format(Variant(Mar(2))) + ",,,";
    EXPECT_EQ(clipboard.back().substr(0, start.size()), start);
}

TEST_F(AllocationTextTest, BadDatesWriteNothingAndSayWhy) {
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    // Equal dates are refused too, as the first must be strictly earlier. The last case would need
    // over 27,000 daily columns.
    const Case cases[] = {{"1 Mar 2026", "1 Mar 2026", "must be before last date"},
                          {"31 Feb", "3 Mar 2026", "\"31 Feb\" is not a date"},
                          {"1 Mar 2026", "x", "\"x\" is not a date"},
                          {"1 Mar 1950", "3 Mar 2026", "Too many date columns"}};
    AddSite("North");
    for (const Case& c : cases) {
        // The file is put back for every case, so finding it unchanged proves the dates are
        // checked before it is opened for writing.
        program.WriteFile("alloc.txt", "kept\r\n");
        program.Messages().shown.clear();
        choices.FromDate[1] = c.from;
        choices.ToDate[1] = c.to;
        EXPECT_FALSE(run.DoStrippedAllocationOutput(allocation::OutputFile)) << c.from;
        ASSERT_EQ(program.Messages().shown.size(), 1u) << c.from << " " << c.to;
        EXPECT_NE(program.Messages().shown[0].text.find(c.message), std::string::npos)
            << program.Messages().shown[0].text;
        EXPECT_EQ(ReadFile(choices.File), "kept\r\n") << c.from;
    }
}

TEST_F(AllocationTextTest, ACancelledRunKeepsWholeLinesUpToItsSite) {
    for (int i = 1; i <= 5; ++i) AddSite("Site " + std::to_string(i), i);
    // Positions count from 1. Clearing RunState as the source moves to the third site plays the
    // part of a user who cancels.
    source.onMove = [this] {
        if (source.position == 3) state.RunState = 0;
    };
    // A cancelled run returns false yet still leaves its file: the site in hand gets all its
    // lines, and the next is not begun.
    EXPECT_FALSE(run.DoStrippedAllocationOutput(allocation::OutputFile));
    const std::string text = ReadFile(choices.File);
    EXPECT_NE(text.find("Site 3,IE,"), std::string::npos);
    EXPECT_EQ(text.find("Site 4"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(state.RunState, 0);
}

TEST_F(AllocationTextTest, ACancelledFileChoiceWritesNothing) {
    AddSite("North");
    run.chooseFile = [](int, std::string&) { return false; };
    EXPECT_FALSE(run.DoStrippedAllocationOutput(allocation::OutputFile));
    EXPECT_FALSE(std::filesystem::exists(choices.File));
    // Backing out of the dialog is the user's own choice, so unlike a bad date it brings up no
    // message.
    EXPECT_TRUE(program.Messages().shown.empty());
}

}  // namespace
}  // namespace terva::test
