// Typing into the schedule's cells on the five-site season: what is ticked,
// what is written to the site and what is refused.
#include <gtest/gtest.h>

#include <cstdio>

#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "db/quillon.h"
#include "runtime/units/units.h"
#include "runtime/units/units_fakes.h"
#include "schedule_fixture.h"
#include "seasons/seasons.h"

namespace terva::test {
namespace {

// A readings store that keeps what it is told.
class KeptReadings : public ISiteReadings {
public:
    explicit KeptReadings(long records) : records(records) {}
    bool RefreshReadings(int) override { return true; }
    bool SaveReadings() override { return true; }
    long RecordCount() override { return records; }
    int EDwuRow() override { return 7; }
    void SetValue(int row, long column, double value) override { writes.push_back({row, column, value}); }
    bool Update(bool whole) override {
        ++updates;
        return true;
    }
    struct Write {
        int row;
        long column;
        double value;
    };
    long records;
    std::vector<Write> writes;
    int updates = 0;
};

class ScheduleEntryTest : public ScheduleWindowTest {
protected:
    ScheduleWindowLogic& Ready() {
        ScheduleWindowLogic& w = Load();
        EXPECT_GT(w.fi_ScheduleAmtColumn, 0);
        EXPECT_GT(w.fi_ScheduleDateColumn, 0);
        EXPECT_TRUE(w.SetCurrentRecord(1));
        site = w.Record(1).SiteID;
        return w;
    }
    static int Option(long site, int n) {
        EXPECT_TRUE(Seasons().Sites().FindRID(site, false));
        return Seasons().Sites().SiteOption(n);
    }
    static Variant Field(long site, const std::string& name) {
        EXPECT_TRUE(Seasons().Sites().FindRID(site, false));
        return Seasons().Sites().GetField(name);
    }
    long site = 0;
};

// A site with no next irrigation (nothing to predict from yet) shows "-" for
// its date and amount, not date 0 as "30 Dec" and an amount of 0; an amount
// typed by hand still shows.
TEST_F(ScheduleEntryTest, ASiteWithoutANextIrrigationShowsNoDateOrAmount) {
    struct Case {
        const char* what;
        std::string fields;
        bool amountByHand;
        const char* date;
        const char* amount;  // "" when a number is shown
    } const cases[] = {
        {"never predicted", "SCHEDULEDATE=NULL, SCHEDULEAMT=NULL", false, "-", "-"},
        {"date 0 and amount 0", "SCHEDULEDATE=0, SCHEDULEAMT=0", false, "-", "-"},
        {"an amount typed by hand", "SCHEDULEDATE=0, SCHEDULEAMT=12", true, "-", ""},
        {"a next irrigation", "SCHEDULEAMT=25, SCHEDULEDATE=" + StrText(DateSerial(2025, 3, 15)), false, "15 Mar", ""},
    };
    for (const Case& c : cases) {
        Run(season, "UPDATE SITES SET " + c.fields + " WHERE SITE=1");
        CloseAllDatabases();
        ASSERT_TRUE(Open(1)) << c.what;
        ScheduleWindowLogic& w = Load();
        std::int32_t r = 1;
        while (r < w.RecordCount() && w.Record(r).SiteID != 1) ++r;
        ASSERT_EQ(w.Record(r).SiteID, 1) << c.what;
        ASSERT_TRUE(Seasons().Sites().FindRID(1, false)) << c.what;
        Seasons().Sites().SetSiteOption(SiteOptScheduleAmountManual, c.amountByHand ? 1 : 0);
        EXPECT_EQ(w.CellText(r, w.fi_ScheduleDateColumn), c.date) << c.what;
        const std::string amount = w.CellText(r, w.fi_ScheduleAmtColumn);
        if (*c.amount != 0) {
            EXPECT_EQ(amount, c.amount) << c.what;
        } else {
            EXPECT_NE(amount, "-") << c.what;
            EXPECT_GT(NumberOrZero(Variant(amount)), 0) << c.what << ": " << amount;
        }
        window.reset();
    }
}

TEST_F(ScheduleEntryTest, TheFirstKeyInTheAmountTicksItsBoxAndLeavingSavesItAsSetByHand) {
    ScheduleWindowLogic& w = Ready();
    const std::int32_t amount = w.fi_ScheduleAmtColumn;
    w.ConfigureDataEntryAndSelectText(1, amount);
    EXPECT_EQ(view.focusedBox, w.fi_EntryBox);
    EXPECT_EQ(view.entryBoxes[static_cast<std::size_t>(w.fi_EntryBox)].Text, w.CellText(1, amount));
    EXPECT_EQ(w.GetCellCheckBox(1, 1), 0);
    w.Txt_DataEntry_Change(w.fi_EntryBox, "2");
    EXPECT_EQ(w.GetCellCheckBox(1, 1), 1) << "ticked at the first key";
    w.Txt_DataEntry_Change(w.fi_EntryBox, "25");
    w.MutableRecords()[1].Calculated = true;
    ASSERT_TRUE(w.SaveDataEntry());
    EXPECT_FALSE(w.Record(1).Calculated);
    EXPECT_EQ(Option(site, 52), 1);
    EXPECT_NEAR(NumberOrZero(Field(site, "SCHEDULEAMT")), 25, 1e-6);

    // Leaving the box puts it away and draws the row again.
    w.Txt_DataEntry_Change(w.fi_EntryBox, "30");
    for (auto& pane : view.panes) pane->ClearLog();
    w.Txt_DataEntry_LostFocus(w.fi_EntryBox);
    EXPECT_EQ(view.entryBoxes[static_cast<std::size_t>(w.fi_EntryBox)].Left, -500);
    EXPECT_NEAR(NumberOrZero(Field(site, "SCHEDULEAMT")), 30, 1e-6);
    EXPECT_FALSE(view.panes[3]->Calls().empty() && view.panes[2]->Calls().empty());
    EXPECT_EQ(w.GetCellCheckBox(1, 1), 1) << "the redrawn row shows the stored option";
}

TEST_F(ScheduleEntryTest, AnEntryLeftUntouchedWritesAndTicksNothing) {
    ScheduleWindowLogic& w = Ready();
    const Variant before = Field(site, "SCHEDULEAMT");
    ASSERT_TRUE(w.SetCurrentRecord(1));
    w.ConfigureDataEntry(1, w.fi_ScheduleAmtColumn);
    w.Txt_DataEntry_LostFocus(w.fi_EntryBox);
    EXPECT_EQ(Option(site, 52), 0);
    EXPECT_EQ(Field(site, "SCHEDULEAMT").ToText(), before.ToText());
    EXPECT_EQ(w.GetCellCheckBox(1, 1), 0);
    // The next site's amount is opened fresh: no tick carried over.
    ASSERT_TRUE(w.SetCurrentRecord(2));
    w.ConfigureDataEntry(2, w.fi_ScheduleAmtColumn);
    EXPECT_EQ(w.GetCellCheckBox(2, 1), 0);
}

// The text last drawn inside a row's cell on its pane, as the user sees it.
std::string DrawnCellText(const draw::RecordingDevice& pane, const LayoutColumn& column, const ScheduleRecord& rec) {
    std::string text = "(nothing drawn)";
    for (const auto& call : pane.Calls()) {
        if (call.op != "DrawText") continue;
        int left = 0, top = 0, right = 0, bottom = 0;
        if (std::sscanf(call.args.c_str(), "%d,%d-%d,%d", &left, &top, &right, &bottom) != 4) continue;
        const int middle = (left + right) / 2;
        if (top != rec.Top || bottom != rec.Bottom || middle < column.HomeLeft || middle > column.HomeRight) continue;
        const std::size_t open = call.args.find('"');
        text = call.args.substr(open + 1, call.args.find('"', open + 1) - open - 1);
    }
    return text;
}

// A press elsewhere in the panes is how a user usually leaves the cell: the
// row must be drawn again with what was typed, on drip and other sites alike.
TEST_F(ScheduleEntryTest, AnAmountLeftByAPressElsewhereIsStoredAndDrawnInItsRow) {
    ScheduleWindowLogic& w = Ready();
    const std::int32_t amount = w.fi_ScheduleAmtColumn;
    const int pane = amount <= w.fi_FixedColumns ? 2 : 3;
    const std::int32_t drip = 2;
    ASSERT_TRUE(Seasons().Sites().FindRID(w.Record(drip).SiteID, false));
    ASSERT_TRUE(Seasons().Sites().SaveField("MethodID", Variant(2)));
    for (const std::int32_t r : {1, drip}) {
        const long id = w.Record(r).SiteID;
        const LayoutColumn& column = w.Columns()[static_cast<std::size_t>(amount - 1)];
        const auto x = static_cast<float>(column.HomeLeft + column.HomeRight) / 2;
        const auto y = static_cast<float>(w.Record(r).Top + w.Record(r).Bottom) / 2;
        w.MouseDown(pane, kLeftButton, 0, x, y);
        w.MouseUp(pane, kLeftButton, 0, x, y);
        ASSERT_EQ(w.fi_EntryColumn, amount) << "the press opens the amount of record " << r;
        ASSERT_EQ(w.fi_EntryRecord, r);
        w.Txt_DataEntry_Change(w.fi_EntryBox, "1");
        w.Txt_DataEntry_Change(w.fi_EntryBox, "12");
        for (auto& p : view.panes) p->ClearLog();
        // Leaving: a press on the column headers.
        w.MouseDown(0, kLeftButton, 0, 2, 2);
        w.MouseUp(0, kLeftButton, 0, 2, 2);
        EXPECT_EQ(w.Record(r).Drip, r == drip);
        EXPECT_NEAR(NumberOrZero(Field(id, "SCHEDULEAMT")), 12, 1e-6) << r;
        EXPECT_EQ(Option(id, 52), 1) << r;
        EXPECT_EQ(DrawnCellText(*view.panes[static_cast<std::size_t>(pane)], column, w.Record(r)), "12") << r;
        EXPECT_EQ(w.GetCellCheckBox(r, 1), 1) << r;
    }
}

TEST_F(ScheduleEntryTest, ATypedDateIsStoredAndMarkedAsSetByHand) {
    ScheduleWindowLogic& w = Ready();
    w.ConfigureDataEntry(1, w.fi_ScheduleDateColumn);
    w.Txt_DataEntry_Change(w.fi_EntryBox, "15 Mar 2026");
    EXPECT_EQ(w.GetCellCheckBox(1, 2), 1);
    EXPECT_EQ(w.GetCellCheckBox(1, 1), 0);
    ASSERT_TRUE(w.SaveDataEntry());
    EXPECT_DOUBLE_EQ(CDbl(Field(site, "SCHEDULEDATE")), DateSerial(2026, 3, 15));
    EXPECT_EQ(Option(site, 51), 1);
}

// A date with the months of English, French or German is stored as that day
// whatever the user's language, as the date boxes read it; one of another
// language was refused as no date.
TEST_F(ScheduleEntryTest, ADateTypedWithAnotherLanguagesMonthIsThatDay) {
    for (const char* typed : {"15 mars 2026", "15 M\u00e4rz 2026", "15 Mrz 2026", "15 Mar 2026"}) {
        SCOPED_TRACE(typed);
        ScheduleWindowLogic& w = Ready();
        w.ConfigureDataEntry(1, w.fi_ScheduleDateColumn);
        w.Txt_DataEntry_Change(w.fi_EntryBox, typed);
        program.Messages().shown.clear();
        ASSERT_TRUE(w.SaveDataEntry());
        EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
        EXPECT_DOUBLE_EQ(CDbl(Field(site, "SCHEDULEDATE")), DateSerial(2026, 3, 15));
        window.reset();
    }
}

struct RefusedCase {
    const char* what;
    bool dateColumn;
    const char* text;
    const char* message;
};

TEST_F(ScheduleEntryTest, TextThatDoesNotReadStaysInItsBoxAndNothingIsStored) {
    const RefusedCase cases[] = {
        {"no 31st of February", true, "31/02/2026", "is not a date"},
        {"a word for a date", true, "soon", "is not a date"},
        {"a word for an amount", false, "abc", "is not a number"},
    };
    for (const RefusedCase& c : cases) {
        ScheduleWindowLogic& w = Ready();
        const std::string field = c.dateColumn ? "SCHEDULEDATE" : "SCHEDULEAMT";
        const std::string before = Field(site, field).ToText();
        const std::int32_t column = c.dateColumn ? w.fi_ScheduleDateColumn : w.fi_ScheduleAmtColumn;
        w.ConfigureDataEntry(1, column);
        w.Txt_DataEntry_Change(w.fi_EntryBox, c.text);
        const std::size_t shown = program.Messages().shown.size();
        w.Txt_DataEntry_LostFocus(w.fi_EntryBox);
        ASSERT_EQ(program.Messages().shown.size(), shown + 1) << c.what;
        EXPECT_NE(program.Messages().shown.back().text.find(c.message), std::string::npos) << c.what;
        EXPECT_EQ(Field(site, field).ToText(), before) << c.what;
        EXPECT_EQ(Option(site, c.dateColumn ? 51 : 52), 0) << c.what;
        EXPECT_NE(view.entryBoxes[static_cast<std::size_t>(w.fi_EntryBox)].Left, -500) << c.what << ": still open";
        EXPECT_TRUE(w.fb_EntryChanged) << c.what;
        // A press elsewhere is ignored while the text cannot be saved.
        w.MouseDown(3, kLeftButton, 0, 5, 5);
        EXPECT_NE(view.entryBoxes[static_cast<std::size_t>(w.fi_EntryBox)].Left, -500) << c.what;
        window.reset();
    }
}

TEST_F(ScheduleEntryTest, TheRefusalsReadTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n12034~0~n'est pas une date.\r\n12035~0~n'est pas un nombre.\r\n");
    const RefusedCase cases[] = {
        {"a word for a date", true, "soon", "\"soon\" n'est pas une date."},
        {"a word for an amount", false, "abc", "\"abc\" n'est pas un nombre."},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScheduleWindowLogic& w = Ready();
        w.ConfigureDataEntry(1, c.dateColumn ? w.fi_ScheduleDateColumn : w.fi_ScheduleAmtColumn);
        w.Txt_DataEntry_Change(w.fi_EntryBox, c.text);
        program.Messages().shown.clear();
        w.Txt_DataEntry_LostFocus(w.fi_EntryBox);
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_EQ(program.Messages().shown[0].text, c.message);
        window.reset();
    }
}

TEST_F(ScheduleEntryTest, AnEntryWhoseSiteWentAwayIsToldAndWritesNothing) {
    ScheduleWindowLogic& w = Ready();
    ASSERT_TRUE(w.SetCurrentRecord(2));
    const long current = Seasons().Sites().CurrentRID();
    w.ConfigureDataEntry(1, w.fi_ScheduleAmtColumn);
    w.Txt_DataEntry_Change(w.fi_EntryBox, "12");
    w.MutableRecords()[1].SiteID = 99;
    EXPECT_TRUE(w.SaveDataEntry());
    EXPECT_EQ(MessagesHolding("Assert Saving: in:SCHEDULEAMT Text:12"), 1);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), current);
    EXPECT_EQ(Option(site, 52), 0);
}

TEST_F(ScheduleEntryTest, TextColumnsKeepTheTextAndEstimatedWaterUseGoesToTheLatestReading) {
    ScheduleWindowLogic& w = Ready();
    LayoutColumn& column = w.MutableColumns()[0];
    // An entry on the first column of row 1, as a press opens it.
    const auto type = [&w](const std::string& text) {
        w.fi_EntryRecord = 1;
        w.fi_EntryColumn = 1;
        w.fi_EntryBox = 0;
        w.fb_EntryChanged = false;
        w.Txt_DataEntry_Change(0, text);
    };
    column.OpCode = 20;
    column.Source = "NAME";
    type("  12 North block ");
    ASSERT_TRUE(w.SaveDataEntry());
    EXPECT_EQ(Field(site, "NAME").ToText(), "  12 North block ");

    for (long records : {3L, 0L}) {
        auto readings = std::make_unique<KeptReadings>(records);
        KeptReadings& kept = *readings;
        Seasons().Sites().SetReadings(std::move(readings));
        column.OpCode = 22;
        column.Source = "estdwu";
        column.FormatN = 0;
        type("4.5");
        ASSERT_TRUE(w.SaveDataEntry());
        if (records > 0) {
            ASSERT_EQ(kept.writes.size(), 1u);
            EXPECT_EQ(kept.writes[0].row, 7);
            EXPECT_EQ(kept.writes[0].column, 3);
            EXPECT_DOUBLE_EQ(kept.writes[0].value, 4.5);
            EXPECT_EQ(kept.updates, 1);
        } else {
            EXPECT_TRUE(kept.writes.empty()) << "no reading: the fixed PWP record is left alone";
        }
    }
    EXPECT_EQ(Field(site, "NAME").ToText(), "  12 North block ");
}

// A layout whose value columns are formatted by a name: a time, a volume
// and a water use beside the date and the amount.
constexpr const char* kNamedFormatsLayout =
    " 1 ,0,REPORTTITLE,Scheduling, 1 \r\n"
    " 1 ,1,Text,NAME, 3 ,,Left,GGGGGGGGGGGGGGGGGGGG,Site\r\n"
    " 1 ,2,Value,SCHEDULEDATE, 2 ,d mmm,Right,GGGGHGGGGGGGGGGGGGGG,Next\r\n"
    " 1 ,3,Value,SCHEDULEAMT, 2 ,AMT,Right,GGGGHGGGGGGGGGGGGGGG,Amount\r\n"
    " 1 ,4,Value,CRNTAMT, 2 ,LONGTIME,Right,GGGGHGGGGGGGGGGGGGGG,Time\r\n"
    " 1 ,5,Value,FULL, 2 ,IRRVOLUME,Right,GGGGHGGGGGGGGGGGGGGG,Volume\r\n"
    " 1 ,6,Value,REFILL, 2 ,DWU,Right,GGGGHGGGGGGGGGGGGGGG,Refill\r\n";

// A site's irrigation figures for the test's length, the program's own put
// back however the test ends.
class SiteIrrigationInUse {
public:
    SiteIrrigationInUse() { SetSiteIrrigation(&site_); }
    ~SiteIrrigationInUse() { SetSiteIrrigation(before_); }
    SiteIrrigationInUse(const SiteIrrigationInUse&) = delete;
    SiteIrrigationInUse& operator=(const SiteIrrigationInUse&) = delete;

private:
    test::FakeSite site_;
    ISiteIrrigation* const before_ = SiteIrrigation();
};

// A column formatted by a name is typed as its cell shows it: hours and
// minutes under "LONGTIME", the site's volume (10 l a mm) under "IRRVOLUME",
// the user's unit under "DWU"; the season file holds the days, the depth and
// the standard unit, and the cell drawn again shows what was typed.
TEST_F(ScheduleEntryTest, AValueIsTypedAsItsCellShowsIt) {
    program.WriteFile("Reports/SCHEDULE.SPT", kNamedFormatsLayout);
    const SiteIrrigationInUse irrigation;
    const struct {
        std::int32_t column;
        const char* typed;
        const char* field;
        double stored;
    } cases[] = {{4, "40:30", "CRNTAMT", 40.5 / 24}, {5, "240", "FULL", 24}, {6, "4.5", "REFILL", 4.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        ScheduleWindowLogic& w = Ready();
        w.fi_EntryRecord = 1;
        w.fi_EntryColumn = c.column;
        w.fi_EntryBox = 0;
        w.fb_EntryChanged = false;
        w.Txt_DataEntry_Change(0, c.typed);
        ASSERT_TRUE(w.SaveDataEntry());
        EXPECT_NEAR(NumberOrZero(Field(site, c.field)), c.stored, 1e-6);
        window.reset();
        ScheduleWindowLogic& again = Ready();
        EXPECT_EQ(again.CellText(1, c.column), c.typed);
        window.reset();
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

// Hours and minutes are a value only where the cell shows a time: typed
// into a depth, a volume or a water use they would be cut at the colon and
// stored as the hours.
TEST_F(ScheduleEntryTest, HoursAndMinutesInAColumnThatShowsNoTimeAreRefused) {
    program.WriteFile("Reports/SCHEDULE.SPT", kNamedFormatsLayout);
    const SiteIrrigationInUse irrigation;
    const struct {
        std::int32_t column;
        const char* field;
    } cases[] = {{5, "FULL"}, {6, "REFILL"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        ScheduleWindowLogic& w = Ready();
        const std::string stored = Field(site, c.field).ToText();
        w.ConfigureDataEntry(1, c.column);
        w.Txt_DataEntry_Change(w.fi_EntryBox, "40:30");
        const std::size_t shown = program.Messages().shown.size();
        w.Txt_DataEntry_LostFocus(w.fi_EntryBox);
        ASSERT_EQ(program.Messages().shown.size(), shown + 1);
        EXPECT_EQ(program.Messages().shown.back().text, "\"40:30\" is not a number.");
        EXPECT_EQ(Field(site, c.field).ToText(), stored);
        const ScheduleEntryBox& box = view.entryBoxes[static_cast<std::size_t>(w.fi_EntryBox)];
        EXPECT_NE(box.Left, -500) << "the box stays open";
        EXPECT_TRUE(w.fb_EntryChanged) << "with what was typed, to be mended";
        window.reset();
    }
}

TEST_F(ScheduleEntryTest, RedrawingWithNoCurrentRecordStillDrawsTheTotals) {
    ScheduleWindowLogic& w = Load();
    w.fi_CurrentRecord = 0;
    ASSERT_GT(w.fi_ScheduleColumn, 0);
    for (auto& pane : view.panes) pane->ClearLog();
    w.ScreenShowCurrentRecordAndSubTotals();
    EXPECT_FALSE(view.panes[5]->Calls().empty() && view.panes[4]->Calls().empty());
}

TEST_F(ScheduleEntryTest, ANewDatabaseNameAsksForFreshRecords) {
    ScheduleWindowLogic& w = Load();
    w.fb_RefreshDataRequired = false;
    w.SetDatabaseName(w.fs_DatabaseName);
    EXPECT_FALSE(w.fb_RefreshDataRequired);
    w.SetDatabaseName(w.fs_DatabaseName + "x");
    EXPECT_TRUE(w.fb_RefreshDataRequired);
    EXPECT_TRUE(w.fb_ConfigureRequired);
}

}  // namespace
}  // namespace terva::test
