// The column dialogs' checks, settings and commands, with their controls in
// memory, on a season file.
#include <gtest/gtest.h>

#include "base/dates/date_helpers.h"
#include "base/kernel/message_box.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_number.h"
#include "readings/vcr_data.h"
#include "runtime/controls/list_routines.h"
#include "runtime/settings/settings.h"
#include "runtime/units/code_tables.h"
#include "seasons/register_fakes.h"
#include "support/decimal_comma.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"
#include "windows/readings/column_forms.h"
#include "windows/readings/columns_fixture.h"

namespace terva {
namespace {

using test::kApril2;
using test::kHour;
using test::Row;

// Writes the button values without running a click handler, so a test calls the handler itself
// where the dialog has to react.
void Choose(test::FakeOptionGroup& group, int index) {
    for (auto& b : group.buttons) b.value = b.index == index;
}

// Holds the controls of the delete, insert and average dialogs together; each Form() hands over
// those its dialog takes. They outlive a form, so a second form can be loaded on the same
// controls.
struct Fakes {
    test::FakeListControl seasons{ListKind::ListBox, 1};
    test::FakeTreeControl sites;
    test::FakeOptionGroup whichSeason{{0, 1, 2}};
    test::FakeOptionGroup whichSite{{0, 1, 2, 3, 4, 5}};
    test::FakeOptionGroup whichColumn{{0, 1, 2}};
    test::FakeOptionGroup whichDate{{0, 1, 2, 3}};
    test::FakeOptionGroup keydata{{0, 1}};
    test::FakeListControl farms{ListKind::ComboBox}, groups{ListKind::ComboBox}, crops{ListKind::ComboBox};
    test::FakeListControl types{ListKind::ComboBox};
    test::FakeLabel season, current, status;
    test::FakeTextControl date0, date1, start, increment, number, gap;
    test::FakeProgressBar bar;
    // A tick box kept as a number, 1 for ticked, which the average form reads and writes through
    // two callbacks.
    int deleteOriginal = 1;
    int latestSerial = 0;
    test::FakeLabel serialNote;
    // The boxes the form sent the focus to, in order; {1} means the second box, once.
    std::vector<int> focused;

    Fakes() {
        Choose(whichSeason, 2);
        Choose(whichSite, 2);
    }
    // The insert dialog passes false, since it has no column choice.
    ChoicePanelControls Panel(bool column) {
        return {&seasons,   &sites,  &whichSeason,
                &whichSite, &farms,  &groups,
                &crops,     &season, column ? &whichColumn : nullptr};
    }
    ColumnFormView View() {
        return {nullptr, [this](int box) { focused.push_back(box); }};
    }
};

class FormsTest : public test::ColumnsTest {
protected:
    Fakes f;
    // Makes the column at that date the user's column of the current site.
    void ChooseColumn(double date) {
        // Rows added to the file are not in the store until the readings are refreshed. An ASSERT
        // in this helper ends the helper alone, not the test that called it.
        ASSERT_TRUE(Seasons().RefreshReadings());
        CVCRData* store = CurrentSiteStore(Seasons());
        // Columns count from 1, so the last one is RecordCount itself.
        for (long c = 1; c <= store->RecordCount(); ++c) {
            // Dates are fractions of a day held as doubles, so they are compared within 1e-6 day,
            // less than a tenth of a second.
            if (std::abs(store->ColumnDate(c) - date) < 1e-6) {
                store->SetCurrentColumn(static_cast<int>(c));
                // Comes after SetCurrentColumn, because it takes no column and so works from the
                // one just made current.
                store->SetUserCurrentProfile();
            }
        }
    }
};

// ------------------------------------------------------------------- delete

class DeleteFormTest : public FormsTest {
protected:
    Frm_DeleteColumnsLogic Form() {
        return Frm_DeleteColumnsLogic(
            Seasons(), {f.Panel(true), &f.whichDate, &f.types, &f.current, &f.date0, &f.date1}, f.View());
    }
};

TEST_F(DeleteFormTest, WithoutACurrentColumnCurrentIsOffAndAllChosen) {
    auto form = Form();
    form.Load(nullptr);
    form.Activate();
    EXPECT_FALSE(form.CurrentAvailable());
    EXPECT_FALSE(form.ColumnOptionEnabled(0));
    // Column option 1 is "All" and 0 is "Current"; with no current column the form falls back to
    // 1, which leaves the season and site options free.
    EXPECT_EQ(Option_Value(f.whichColumn), 1);
    EXPECT_EQ(f.current.text, "-");
    EXPECT_TRUE(form.PanelOptionEnabled(0));
}

TEST_F(DeleteFormTest, ACurrentColumnIsChosenAndGreysThePanelButItsCurrentOptions) {
    Add(1, 2, kApril2 + 0.25);
    ChooseColumn(kApril2 + 0.25);
    auto form = Form();
    form.Load(nullptr);
    // Season and site are moved to "All" after Load, so Activate has to bring them back to 2
    // itself.
    Choose(f.whichSeason, 0);
    Choose(f.whichSite, 0);
    form.Activate();
    EXPECT_EQ(Option_Value(f.whichColumn), 0);
    EXPECT_EQ(Option_Value(f.whichSeason), 2);
    EXPECT_EQ(Option_Value(f.whichSite), 2);
    // A quarter of a day after 2 April is 06:00.
    EXPECT_EQ(f.current.text, "2 Apr 2024 06:00");
    // The type list follows the current column, which was added with type 2.
    EXPECT_EQ(Get_Value(f.types), 2);
    EXPECT_FALSE(form.PanelOptionEnabled(0));
    EXPECT_TRUE(form.PanelOptionEnabled(2));
    // A date rule moves the column choice to All, which frees the panel.
    Choose(f.whichDate, 2);
    // Choose runs no handler, so the click is reported here.
    form.DateOptionClick();
    EXPECT_EQ(Option_Value(f.whichColumn), 1);
    EXPECT_TRUE(form.PanelOptionEnabled(0));
    // "Current" deletes just that record after "Are you sure".
    Choose(f.whichColumn, 0);
    // A second reading, of another type and a day later, that the deletion has to leave alone.
    Add(1, 1, kApril2 + 1);
    form.Command();
    EXPECT_TRUE(program.Shown("Are you sure ?"));
    EXPECT_EQ(Rows(1), (std::vector<Row>{{1, kApril2 + 1}}));
    // The label names the column now current, not the one that went.
    EXPECT_EQ(f.current.text, "3 Apr 2024 00:00");
}

// The date boxes are kept in the local file with a point, so a time saved
// under a decimal comma reads back whole under a decimal point and the other
// way round; a comma text an earlier build kept is read as the time it was.
// Cut at its comma, 14 Feb 2026 08:30 came back as midnight.
TEST_F(DeleteFormTest, DatesSavedUnderOneDecimalMarkReadTheSameUnderTheOther) {
    // Puts the locale back when the test ends, also when an ASSERT leaves it early.
    const test::LocaleRestored restored(Locale());
    const LocaleProfile point = Locale();
    const double when = DateTimeValue(Variant("14 Feb 2026 08:30"));
    char buffer[64];
    // The number is written with a point whatever the locale, and the string copies it out of the
    // buffer.
    const std::string pointText(PlainNumberText(when, buffer));
    std::string commaText = pointText;
    // 08:30 is 0.354166... of a day, so the text does have a point to replace; a date at midnight
    // might have none.
    commaText[commaText.find('.')] = ',';
    struct Case {
        char writer;  // 0: the text is stored as it stands
        const std::string& stored;
        char reader;
    };
    // The first two rows save through the form under one mark and read under the other. The last
    // two put the comma text into the settings directly and read it under each mark.
    const Case cases[] = {{',', pointText, '.'}, {'.', pointText, ','}, {0, commaText, '.'}, {0, commaText, ','}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored + " read under '" + c.reader + "'");
        if (c.writer != 0) {
            SetLocale(test::WithDecimalMark(point, c.writer));
            auto form = Form();
            form.Load(nullptr);
            for (int box = 0; box < 2; ++box) {
                (box == 0 ? f.date0 : f.date1).text = "14 Feb 2026 08:30";
                // Changing the fake's text tells the form nothing, so the edit and the loss of
                // focus are reported as typing would.
                form.DateChanged(box);
                form.DateLostFocus(box);
            }
            // Closing is what writes the dates to the local settings, so it must succeed before
            // they are read.
            ASSERT_TRUE(form.QueryClose());
        } else {
            SaveLocalSetting("DeleteColumns", "Date0", Variant(c.stored));
            SaveLocalSetting("DeleteColumns", "Date1", Variant(c.stored));
        }
        // Whichever mark the writer used, the form stores the text with a point; in the last two
        // rows this just confirms the comma text that was put there.
        EXPECT_EQ(GetLocalSetting("DeleteColumns", "Date0", Variant("")).ToText(), c.stored);
        SetLocale(test::WithDecimalMark(point, c.reader));
        // Emptied so that the dates seen after Load can have come from the settings alone.
        f.date0.text.clear();
        f.date1.text.clear();
        auto form = Form();
        form.Load(nullptr);
        EXPECT_EQ(f.date0.text, "14 Feb 2026 08:30");
        EXPECT_EQ(f.date1.text, "14 Feb 2026 08:30");
    }
}

TEST_F(DeleteFormTest, ABadDateIsRefusedWithTheFocusOnIt) {
    Add(1, 1, kApril2);
    auto form = Form();
    form.Load(nullptr);
    form.Activate();
    Choose(f.whichDate, 3);  // uses the second date only
    // The first date is unreadable too, but rule 3 doesn't use it, so the focus goes to box 1 and
    // not to box 0.
    f.date0.text = "nonsense";
    f.date1.text = "32 Foo 2024";
    form.Command();
    EXPECT_TRUE(program.Shown("Enter date"));
    EXPECT_EQ(f.focused, (std::vector<int>{1}));
    EXPECT_EQ(Rows(1).size(), 1u);
}

TEST_F(DeleteFormTest, NoAtTheQuestionDeletesNothingButTheChoicesAreKept) {
    Add(1, 1, kApril2);
    auto form = Form();
    form.Load(nullptr);
    form.Activate();
    Choose(f.whichDate, 0);
    // The answer refuses the deletion, yet the choices are still kept.
    program.Messages().answers = {vbNo};
    form.Command();
    EXPECT_EQ(Rows(1).size(), 1u);
    EXPECT_TRUE(form.QueryClose());
    // The default "x" would show that nothing was stored; "1" is the "All" that the form chose for
    // want of a current column.
    EXPECT_EQ(GetLocalSetting("DeleteColumns", "WhichColumn", Variant("x")).ToText(), "1");
}

// The refusals speak the user's language: their words come from the
// language file.
TEST_F(DeleteFormTest, TheRefusalsReadTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n47013~0~Une date\r\n47014~0~Pas de colonne\r\n");
    Add(1, 1, kApril2);
    // The first row pairs all columns with a second date that can't be read; the second asks for
    // the current column when there is none.
    const struct {
        int column, dates;
        const char* said;
    } cases[] = {
        {1, 3, "Une date"},
        {0, 0, "Pas de colonne"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        program.Messages().shown.clear();
        auto form = Form();
        form.Load(nullptr);
        form.Activate();
        // Sets "Current" although the form has it switched off, so the refusal has to come from
        // Command itself.
        Choose(f.whichColumn, c.column);
        Choose(f.whichDate, c.dates);
        f.date1.text = "32 Foo 2024";
        form.Command();
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_EQ(program.Messages().shown[0].text, c.said);
        EXPECT_EQ(Rows(1).size(), 1u);
    }
}

// ------------------------------------------------------------------- insert

class InsertFormTest : public FormsTest {
protected:
    Frm_InsertColumnsLogic Form() {
        // The serial tick box is passed as a getter and a setter, and the panel goes without its
        // column group.
        Frm_InsertColumnsLogic::Controls c{f.Panel(false),
                                           &f.types,
                                           &f.start,
                                           &f.increment,
                                           &f.number,
                                           [this] { return f.latestSerial; },
                                           [this](int ticked) { f.latestSerial = ticked; },
                                           &f.serialNote};
        return Frm_InsertColumnsLogic(Seasons(), c, f.View());
    }
};

// Each entry has its own message and its own box for the focus. In the last row all three are
// wrong, and the start date is the one reported.
TEST_F(InsertFormTest, TheEntriesAreCheckedInOrder) {
    struct Case {
        const char* start;
        const char* increment;
        const char* number;
        const char* message;  // nullptr: accepted
        int focus;
        std::vector<double> hours;  // of the new columns after 06:00
    };
    // A count is rounded, a half going to the even number: 4.5 gives 4 columns, 5.5 gives 6, and
    // 0.4 gives 0, which is refused. "3,5" reads as 3.5 and gives 4. An increment of 0:00 passes
    // for a single column but not for two, which would fall on the same time.
    const Case cases[] = {
        {"2 Apr 2024 06:00", "2:00", "3", nullptr, -1, {0, 2, 4}},
        {"2 Apr 2024 06:00", "36:00", "2", nullptr, -1, {0, 36}},
        {"2 Apr 2024 06:00", "12", "2", nullptr, -1, {0, 12}},
        {"2 Apr 2024 06:00", "0:00", "1", nullptr, -1, {0}},
        {"2 Apr 2024 06:00", "1:00", "4.5", nullptr, -1, {0, 1, 2, 3}},
        {"2 Apr 2024 06:00", "1:00", "5.5", nullptr, -1, {0, 1, 2, 3, 4, 5}},
        {"2 Apr 2024 06:00", "1:00", "3,5", nullptr, -1, {0, 1, 2, 3}},
        {"2 Apr 2024 06:00", "0:00", "2", "Enter increment in hh:mm or days", 1, {}},
        {"2 Apr 2024 06:00", "", "2", "Enter increment in hh:mm or days", 1, {}},
        {"2 Apr 2024 06:00", "x:y", "2", "Enter increment in hh:mm or days", 1, {}},
        {"2 Apr 2024 06:00", "1:00", "0.4", "Enter number of columns", 2, {}},
        {"2 Apr 2024 06:00", "1:00", "100000", "Enter number of columns (at most 1000)", 2, {}},
        // A count typed with its thousands separator is that count, not 1.
        {"2 Apr 2024 06:00", "1:00", "1,500", "Enter number of columns (at most 1000)", 2, {}},
        {"not a date", "0:00", "0", "Enter a starting date", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.increment) + " / " + c.number);
        // Clears what the row before inserted, so the comparison below sees this row's columns
        // alone.
        Run(season, "DELETE FROM R1 WHERE TYPE > 0");
        program.Messages().shown.clear();
        f.focused.clear();
        auto form = Form();
        form.Load(nullptr, kApril2);
        form.Activate();
        f.start.text = c.start;
        f.increment.text = c.increment;
        f.number.text = c.number;
        // Load has filled in a start of its own; this reports that the user typed over it.
        form.StartChanged();
        form.Command();
        if (c.message) {
            ASSERT_EQ(program.Messages().shown.size(), 1u);
            EXPECT_EQ(program.Messages().shown[0].text, c.message);
            EXPECT_EQ(f.focused, (std::vector<int>{c.focus}));
        }
        // Refused rows list no hours, so this stays empty and the check also proves that nothing
        // was written. For "2:00" and 3 the columns fall at 06:00, 08:00 and 10:00.
        std::vector<Row> want;
        for (double h : c.hours) want.push_back({1, kApril2 + (6 + h) * kHour});
        EXPECT_EQ(Rows(1), want);
    }
}

// The same refusals in the words of the language file, the most columns
// named after its words.
TEST_F(InsertFormTest, TheRefusalsReadTheLanguageFile) {
    // The limit message is put together from two entries and a number: 55011, then 55012 and 1000
    // in brackets, which gives "Nombre de colonnes (au plus 1000)".
    program.WriteFile("ENG.LNG",
                      "header~\r\n55010~0~Date de debut\r\n55011~0~Nombre de colonnes\r\n55012~0~au plus\r\n"
                      "55013~0~Intervalle\r\n");
    const struct {
        const char* start;
        const char* increment;
        const char* number;
        const char* said;
    } cases[] = {
        {"not a date", "1:00", "2", "Date de debut"},
        {"2 Apr 2024 06:00", "1:00", "0", "Nombre de colonnes"},
        {"2 Apr 2024 06:00", "1:00", "5000", "Nombre de colonnes (au plus 1000)"},
        {"2 Apr 2024 06:00", "x:y", "2", "Intervalle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        program.Messages().shown.clear();
        auto form = Form();
        form.Load(nullptr, kApril2);
        form.Activate();
        f.start.text = c.start;
        f.increment.text = c.increment;
        f.number.text = c.number;
        form.StartChanged();
        form.Command();
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_EQ(program.Messages().shown[0].text, c.said);
        EXPECT_TRUE(Rows(1).empty());
    }
}

// New probe columns carry the serial of each site's own latest probe reading
// that has one, so counts typed into them calibrate; other types carry none.
TEST_F(InsertFormTest, NewProbeColumnsTakeTheSerialOfTheSitesLatestProbeReading) {
    // For site 1 the answer must be 4999: 31001 is older, the probe reading a day later has no
    // serial, and 777 belongs to a reading of type 20. Site 2 has a probe reading but no serial at
    // all.
    Add(season, 1, 1, kApril2, 1200, 1300, -99999, 31001);
    Add(season, 1, 1, kApril2 + 7, 1200, 1300, -99999, 4999);
    Add(season, 1, 1, kApril2 + 8, 1200, 1300);
    Add(season, 1, 20, kApril2 + 9, 1200, 1300, -99999, 777);
    Add(season, 2, 1, kApril2, 1200, 1300);
    Choose(f.whichSeason, 2);
    Choose(f.whichSite, 0);
    struct Case {
        const char* what;
        int type;
        int ticked;
        Variant site1, site2;
    };
    const Case cases[] = {
        {"probe, ticked", 1, 1, Variant(4999), Variant::Null()},
        {"probe, not ticked", 1, 0, Variant::Null(), Variant::Null()},
        {"rain", 3, 1, Variant::Null(), Variant::Null()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared first, so the tick seen after Load was set by the form.
        f.latestSerial = 0;
        auto form = Form();
        // Twenty days on is 22 April, later than every reading added above, so the new columns
        // come last.
        form.Load(nullptr, kApril2 + 20);
        EXPECT_EQ(f.latestSerial, 1) << "offered ticked";
        form.Activate();
        EXPECT_EQ(f.serialNote.text, "This site's latest probe reading has serial number 4999");
        SetValue(f.types, Variant(c.type));
        // Setting the list's value runs no handler; this click is what lets the form switch the
        // serial box on for type 1 and off for type 3.
        form.ColumnTypeClick();
        EXPECT_EQ(form.SerialEnabled(), c.type == 1);
        f.latestSerial = c.ticked;
        f.start.text = "22 Apr 2024 06:00";
        f.increment.text = "1:00";
        f.number.text = "2";
        form.StartChanged();
        form.Command();
        for (int site : {1, 2}) {
            const std::vector<Variant> serials = Field(site, c.type, "SN");
            ASSERT_GE(serials.size(), 2u);
            const Variant& want = site == 1 ? c.site1 : c.site2;
            // The two new columns are the last two entries; any before them are the readings added
            // at the start, with serials of their own.
            for (std::size_t k = serials.size() - 2; k < serials.size(); ++k) {
                EXPECT_EQ(serials[k].IsNull(), want.IsNull()) << site;
                if (!want.IsNull()) {
                    EXPECT_EQ(serials[k].Number(), want.Number()) << site;
                }
            }
        }
        // Removes just the new columns. The readings of early April stay, because the next row
        // looks for its serial among them.
        Run(season, "DELETE FROM R1 WHERE DATE >= " + std::to_string(kApril2 + 20));
        Run(season, "DELETE FROM R2 WHERE DATE >= " + std::to_string(kApril2 + 20));
        // The rows were deleted by SQL behind the register's back, so its stores are read again.
        Reload();
    }
    // A site without a serial says where to type one.
    ASSERT_TRUE(Seasons().Sites().FindRID(2, false));
    auto form = Form();
    form.Load(nullptr, kApril2 + 20);
    form.Activate();
    // rfind with position 0 matches at the start alone, so this checks how the note begins.
    EXPECT_EQ(f.serialNote.text.rfind("No probe reading of this site has a serial number", 0), 0u) << f.serialNote.text;
}

TEST_F(InsertFormTest, AFileMadeReadOnlyMidRunKeepsWhatCameBeforeAndAsksAtTheNextSite) {
    Choose(f.whichSeason, 0);
    Choose(f.whichSite, 0);
    auto form = Form();
    form.Load(nullptr, kApril2);
    form.Activate();
    f.start.text = "2 Apr 2024 06:00";
    f.increment.text = "1:00";
    f.number.text = "2";
    form.StartChanged();
    int moves = 0;
    // Called while the run is going on, which gives the test a way to change the file between two
    // sites.
    Seasons().WindowHooks().eventPump = [&] {
        // After the first site the first season's file can no longer be written.
        if (++moves == 1) {
            Database db;
            ASSERT_TRUE(OpenDatabase(season, db));
            // SQLite keeps query_only for one connection, so this relies on OpenDatabase giving
            // the connection that the run writes through.
            db->Exec("PRAGMA query_only = 1");
        }
    };
    form.Command();
    // The hook refers to a local variable of this test, so it is removed before that goes out of
    // scope.
    Seasons().WindowHooks().eventPump = nullptr;
    Database db;
    ASSERT_TRUE(OpenDatabase(season, db));
    // The setting would stay on the connection and block later writes to the season file.
    db->Exec("PRAGMA query_only = 0");
    EXPECT_EQ(Rows(1).size(), 2u);
    EXPECT_EQ(Rows(2).size(), 0u);
    EXPECT_EQ(Rows(3).size(), 0u);
    // The run went on past the failed sites and wrote both columns in the other season's file.
    EXPECT_EQ(Rows(other, 1).size(), 2u);
    int questions = 0;
    // The low three bits of the button value hold the button set, so boxes without Yes and No are
    // not counted.
    for (const auto& m : program.Messages().shown) questions += (m.buttons & 7) == vbYesNo;
    // The confirmation, then one question after each failed site.
    EXPECT_EQ(questions, 3);
    EXPECT_FALSE(form.Processing());
}

// ------------------------------------------------------------------ average

class AverageFormTest : public FormsTest {
protected:
    frm_AverageLogic Form() {
        frm_AverageLogic::Controls c{f.Panel(true),
                                     &f.keydata,
                                     [this] { return f.deleteOriginal; },
                                     [this](int v) { f.deleteOriginal = v; },
                                     &f.gap,
                                     &f.status,
                                     &f.bar};
        return frm_AverageLogic(Seasons(), c, f.View());
    }
};

TEST_F(AverageFormTest, FirstUseShowsTheDefaultsAndChoicesAreStoredAtTheCommand) {
    // Starts unticked, so that the tick seen after Load is the form's default.
    f.deleteOriginal = 0;
    auto form = Form();
    form.Load();
    form.Activate();
    EXPECT_EQ(f.deleteOriginal, 1);
    EXPECT_EQ(Option_Value(f.keydata), 0);
    EXPECT_EQ(f.gap.text, "1:00");
    EXPECT_EQ(Option_Value(f.whichColumn), 1);
    EXPECT_FALSE(form.CurrentAvailable());

    Choose(f.keydata, 1);
    // A number without a colon is read as hours, so the question shows 90:00 while the setting
    // keeps "90" as typed.
    f.gap.text = "90";
    Choose(f.whichSeason, 2);
    Choose(f.whichSite, 0);
    // Refuses the averaging, yet the settings checked below hold the new choices: they are stored
    // whatever the answer.
    program.Messages().answers = {vbNo};
    form.Command();
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const std::string& asked = program.Messages().shown[0].text;
    EXPECT_NE(asked.find("All columns(s)\r\nKeydata values will be averaged\r\nOriginal readings will be deleted\r\n"
                         "Average readings if 90:00 apart\r\n"),
              std::string::npos)
        << asked;
    EXPECT_EQ(GetLocalSetting("Average", "DeltaDate", Variant("")).ToText(), "90");
    EXPECT_EQ(GetLocalSetting("Average", "Keydata", Variant("")).ToText(), "1");
}

TEST_F(AverageFormTest, AGapThatDoesNotReadIsRefused) {
    Add(season, 1, 20, kApril2, 100);
    auto form = Form();
    form.Load();
    form.Activate();
    f.gap.text = "x:y";
    form.Command();
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Enter the time gap in hh:mm");
    // The reading added above is still there, so the refusal came before any work on the file.
    EXPECT_EQ(Count(1, "TYPE = 20"), 1);
}

TEST_F(AverageFormTest, TheRefusedGapReadsTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n53023~0~Ecart en hh:mm\r\n");
    auto form = Form();
    form.Load();
    form.Activate();
    f.gap.text = "x:y";
    form.Command();
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Ecart en hh:mm");
}

// The readings at 10:00 and 10:30 lie within the default gap of 1:00 and form one group; the one
// at 20:00 is 9.5 hours away and stays as it is. The originals of the group go, and their average
// becomes a type 1 column at 10:35, five minutes after the later of the two.
TEST_F(AverageFormTest, ATubeCurrentColumnChoosesCurrentAndAveragesItsGroup) {
    Add(season, 1, 20, kApril2 + 10 * kHour, 100);
    Add(season, 1, 21, kApril2 + 10.5 * kHour, 300);
    Add(season, 1, 20, kApril2 + 20 * kHour, 500);
    ChooseColumn(kApril2 + 10.5 * kHour);
    auto form = Form();
    form.Load();
    form.Activate();
    EXPECT_TRUE(form.CurrentAvailable());
    EXPECT_EQ(Option_Value(f.whichColumn), 0);
    EXPECT_EQ(Option_Value(f.whichSite), 2);
    form.Command();
    EXPECT_EQ(Rows(1), (std::vector<Row>{{1, kApril2 + 10.5 * kHour + 5 * test::kMinute}, {20, kApril2 + 20 * kHour}}));
}

// With a colon the text is hours and minutes, and minutes of 60 or more are refused, as in "1:75".
// Without one it is hours, so "90" is 90 hours and "1.5" an hour and a half. A minus sign covers
// both parts: "-1:30" is -1.5 hours.
TEST(TimeSpans, ReadAsHoursAndMinutesOrHours) {
    const struct {
        const char* text;
        bool ok;
        double hours;
    } cases[] = {{"1:00", true, 1},     {"0:30", true, 0.5}, {"90", true, 90},   {"36:00", true, 36},
                 {"-1:30", true, -1.5}, {"1.5", true, 1.5},  {"003:0", true, 3}, {"130:05", true, 130 + 5.0 / 60},
                 {"", false, 0},        {"x:y", false, 0},   {"1:75", false, 0}, {"abc", false, 0}};
    for (const auto& c : cases) {
        double days = -1;
        EXPECT_EQ(ReadTimeSpan(c.text, days), c.ok) << c.text;
        if (c.ok) {
            // The span comes back in days, hence the 24; the tolerance absorbs rounding in
            // fractions such as 130:05.
            EXPECT_NEAR(days * 24, c.hours, 1e-9) << c.text;
        }
    }
}

}  // namespace
}  // namespace terva
