// The database export window offscreen on the demonstration season of a
// first start: what a new user sees, the readings of one type between two
// typed dates and the sites copied into the all-seasons file, a missing
// date, No at the question, stopping a running export, and the window at
// its smallest size.
#include "reports/readings_export/ui/frm_export_mdb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_date.h"
#include "db/quillon.h"
#include "reports/readings_export/export_mdb.h"
#include "runtime/controls/formatted_text_box.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_source.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"

namespace terva {
namespace {

// Drives the real export window against two databases: the demo season, which is the source, and
// the all-seasons file, which is the target. Tests work the controls as a user would, press a
// button by its caption, then read both databases directly and compare the rows in one common
// form. Questions are answered from the program's message list, which also records what was shown.
// SetUp has to load the season and bind its register before the window is built, and TearDown
// undoes this in reverse.
class FrmExportMDBTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, but TearDown still
        // runs, with the window possibly never made.
        ASSERT_TRUE(test::UseDemoSeason(program));
        BindProgramSeasonRegister();
        all = Seasons().DatabaseName();
        season = Seasons().RDatabaseNameFull();
        seasonID = Seasons().RID();
        window = std::make_unique<Frm_ExportMDB>();
        window->show();
        QApplication::processEvents();
        // Tests count the messages shown, so anything told while the window opened is dropped
        // first.
        program.Messages().shown.clear();
    }
    void TearDown() override {
        // A test's pump captures that test's local variables, which no longer exist here, so it is
        // removed before the window is destroyed.
        Seasons().WindowHooks().eventPump = nullptr;
        window.reset();
        BindSeasonRegister({});
    }
    QImage Grab(const std::string& name) {
        // Lets pending layout and painting finish, so that a resize just made is in the picture.
        QApplication::processEvents();
        const QImage shot = window->grab().toImage();
        shot.save(QString::fromStdString(test::ArtefactFolder() + "/export-mdb-" + name + ".png"));
        return shot;
    }
    // A date typed into a box and the box left, as a user does it.
    void TypeDate(int box, const char* text) {
        QLineEdit* edit = window->Txt_Date[static_cast<std::size_t>(box)];
        edit->selectAll();
        edit->insert(QString::fromUtf8(text));
        // Text inserted by code does not move the focus, so the signal a user causes by leaving
        // the box is sent by hand.
        emit edit->editingFinished();
    }
    void ChooseType(int code) {
        // The code is looked up in the items' data because it need not equal the position in the
        // list. findData gives -1 for an unknown code.
        const int index = window->cmb_ColumnTypes->findData(code);
        ASSERT_GE(index, 0) << code;
        window->cmb_ColumnTypes->setCurrentIndex(index);
        // Qt sends activated for a user's choice but not for setCurrentIndex, so the window would
        // otherwise miss the choice.
        emit window->cmb_ColumnTypes->activated(index);
    }
    // "site:TYPE:DATE" of each record of a query on the readings of the demo sites.
    std::vector<std::string> SeasonReadings(const std::string& condition) {
        // Each site's readings sit in a table of their own, named in the FROM field of SITES, so
        // there is one query per site. Sites, then dates, then IDs come in the same order as in
        // Exported, which lets the two lists be compared element by element.
        std::vector<std::string> rows;
        RecordsetPtr sites;
        long count = 0;
        if (!OpenRecordset(season, "SELECT SITE, [FROM] FROM SITES ORDER BY SITE", db::dbOpenSnapshot, count, sites)) {
            // A marker instead of an empty list, so a table that cannot be opened does not look
            // like one without records.
            return {"no SITES"};
        }
        for (long i = 0; i < count; ++i) {
            sites->SetAbsolutePosition(i);
            const std::string site = sites->Value(0).ToText();
            RecordsetPtr rs;
            long n = 0;
            if (!OpenRecordset(season,
                               "SELECT TYPE, [DATE] FROM [" + sites->Value(1).ToText() + "] WHERE " + condition +
                                   " ORDER BY [DATE], ID",
                               db::dbOpenSnapshot, n, rs)) {
                rows.push_back("no readings " + site);
                continue;
            }
            for (long j = 0; j < n; ++j) {
                rs->SetAbsolutePosition(j);
                rows.push_back(site + ":" + rs->Value(0).ToText() + ":" + rs->Value(1).ToText());
            }
        }
        return rows;
    }
    // The same of the aggregate READINGS, with its season.
    std::vector<std::string> Exported(long& seasonsOther) {
        std::vector<std::string> rows;
        RecordsetPtr rs;
        long n = 0;
        // Stays -1 when READINGS cannot be opened, which a test expecting 0 foreign rows will
        // notice.
        seasonsOther = -1;
        if (!OpenRecordset(all, "SELECT SITEID, TYPE, [DATE], SEASONID FROM READINGS ORDER BY SITEID, [DATE], ID",
                           db::dbOpenSnapshot, n, rs)) {
            return {"no READINGS"};
        }
        seasonsOther = 0;
        for (long j = 0; j < n; ++j) {
            rs->SetAbsolutePosition(j);
            rows.push_back(rs->Value(0).ToText() + ":" + rs->Value(1).ToText() + ":" + rs->Value(2).ToText());
            // Counts the rows that carry some other season's ID.
            if (static_cast<long>(NumberOrZero(rs->Value(3))) != seasonID) ++seasonsOther;
        }
        return rows;
    }

    std::string all;
    std::string season;
    long seasonID = 0;
    std::unique_ptr<Frm_ExportMDB> window;
};

TEST_F(FrmExportMDBTest, FirstLookShowsTheStoredChoicesOfAFirstStart) {
    EXPECT_EQ(window->windowTitle().toStdString(), "Terva: Export to MDB");
    EXPECT_EQ(window->findChild<QLabel*>("Label1")->text().toStdString(), "Export data to MDB file");
    EXPECT_NE(window->lbl_CurrentSeason->text().toStdString().find("Demo season 2025-26"), std::string::npos)
        << window->lbl_CurrentSeason->text().toStdString();
    EXPECT_TRUE(window->Opt_WhichSeason->button(2)->isChecked());
    EXPECT_TRUE(window->Opt_WhichSite->button(0)->isChecked());
    EXPECT_TRUE(window->Opt_WhichColumn->button(0)->isChecked());
    EXPECT_TRUE(window->Opt_WhichDate->button(0)->isChecked());
    EXPECT_EQ(window->cmb_ColumnTypes->currentData().toInt(), 1) << "the probe readings";
    // The box starts at today's date without a time of day, hence the floor.
    EXPECT_DOUBLE_EQ(window->Logic().DateBox(0).ValueD(), std::floor(Today()));
    EXPECT_GT(window->TV_Sites->topLevelItemCount(), 0);
    EXPECT_EQ(window->Cmd_DoIt[1]->text().toStdString(), "Export &Sites");
    EXPECT_EQ(window->Cmd_DoIt[2]->text().toStdString(), "Export &Readings");
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        EXPECT_FALSE(b->text().startsWith("NT")) << b->objectName().toStdString();
    }
    for (QGroupBox* g : window->findChildren<QGroupBox*>()) EXPECT_FALSE(g->title().startsWith("NT"));
    EXPECT_FALSE(program.Shown("Cannot find form ID"));
    const QImage shot = Grab("first-look");
    // Counts dark pixels in the list's own area, which shows that the items are painted and not
    // merely present in the model.
    EXPECT_GT(test::DarkPixels(shot, test::AreaInGrab(*window, window->TV_Sites->viewport())), 200)
        << "the demo's sites";
    EXPECT_GT(test::DarkPixels(shot, test::AreaInGrab(*window, window->Lst_Seasons->viewport())), 50) << "its season";
    const QPoint button = window->Cmd_DoIt[2]->geometry().center();
    // Finds which widget is on top at the button's centre. Another control lying over the button
    // would be returned instead, though the button itself reports that it is visible.
    EXPECT_EQ(window->childAt(window->Cmd_DoIt[2]->parentWidget()->mapTo(window.get(), button)), window->Cmd_DoIt[2]);

    // The filters choose their options; "Current" sites go with the current season only.
    ASSERT_GT(window->Cmb_Farms->count(), 0);
    emit window->Cmb_Farms->activated(0);
    EXPECT_TRUE(window->Opt_WhichSite->button(4)->isChecked());
    ChooseType(1);
    EXPECT_TRUE(window->Opt_WhichColumn->button(1)->isChecked());
    window->Opt_WhichSeason->button(0)->click();
    window->Opt_WhichSite->button(2)->click();
    // Site option 2 was chosen while season option 0 was set, so the season jumped to 2, the
    // current one. Moving the season to 1 next drops the sites back to option 0.
    EXPECT_TRUE(window->Opt_WhichSeason->button(2)->isChecked());
    window->Opt_WhichSeason->button(1)->click();
    EXPECT_TRUE(window->Opt_WhichSite->button(0)->isChecked());
    // The streamed text is evaluated on a failure alone, when the list holds at least one message,
    // so the index 0 is valid there.
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown[0].text;
}

TEST_F(FrmExportMDBTest, ProbeReadingsBetweenTwoTypedDatesGoIntoReadings) {
    const double first = DateSerial(2025, 11, 1);
    const double last = DateSerial(2025, 12, 31);
    // Both ends are included. The dates go in as day numbers, 45962 for 1 November and 46022 for
    // 31 December 2025, so a reading later on 31 December than midnight falls outside.
    const std::string wanted =
        "TYPE = 1 AND [DATE] >= " + std::to_string(first) + " AND [DATE] <= " + std::to_string(last);
    const std::vector<std::string> expected = SeasonReadings(wanted);
    ASSERT_GT(expected.size(), 12u) << "the demo has probe readings in those months";
    // Together with the check above, this keeps the comparison meaningful: an export that copied
    // nothing, or one that ignored the filter, cannot give the expected list.
    ASSERT_LT(expected.size(), SeasonReadings("1 = 1").size()) << "and records outside them";

    ChooseType(1);
    window->Opt_WhichDate->button(2)->click();
    TypeDate(0, "1 Nov 2025");
    // The typed time sets the upper end at midnight, the same value as last in the query.
    TypeDate(1, "31 Dec 2025 00:00");
    test::Press(*window, "Export Readings");

    // The question is the one message of a successful export, so a failure told to the user would
    // show up here.
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const std::string question = program.Messages().shown[0].text;
    EXPECT_EQ(question.rfind("Export Readings\r\nAll Probe record(s)\r\nBetween 1 Nov 2025", 0), 0U) << question;
    long otherSeasons = 0;
    EXPECT_EQ(Exported(otherSeasons), expected);
    EXPECT_EQ(otherSeasons, 0);
    // The window is idle again, its choices kept for the next time.
    EXPECT_EQ(window->Logic().ExportState(), ExportIdle);
    EXPECT_EQ(window->Cmd_DoIt[2]->text().toStdString(), "Export &Readings");
    EXPECT_TRUE(window->Cmd_DoIt[0]->isEnabled());
    EXPECT_TRUE(window->Frame_WhichSite->isEnabled());
    EXPECT_EQ(TextOrEmpty(GetLocalSetting("ExportMDB", "WhichDate", Variant(""))), "2");
    // Date1 belongs to the second box, as the boxes are counted from 0.
    EXPECT_DOUBLE_EQ(NumberOrZero(GetLocalSetting("ExportMDB", "Date1", Variant(0.0))), last);
    Grab("after-readings");

    // Every record after a date replaces them.
    window->Opt_WhichColumn->button(0)->click();
    window->Opt_WhichDate->button(3)->click();
    TypeDate(1, "1 Jan 2026");
    test::Press(*window, "Export Readings");
    const std::vector<std::string> after = SeasonReadings("[DATE] >= " + std::to_string(DateSerial(2026, 1, 1)));
    ASSERT_FALSE(after.empty());
    // Equality shows that the earlier export's rows were removed: those of November and December
    // would otherwise still be in the list.
    EXPECT_EQ(Exported(otherSeasons), after);
}

TEST_F(FrmExportMDBTest, TheSitesOfTheSeasonGoIntoSites) {
    test::Press(*window, "Export Sites");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text.rfind("Export sites", 0), 0U) << program.Messages().shown[0].text;
    const long sites = DCount(season, "SITE", "SITES");
    ASSERT_GT(sites, 0);
    // YEAR in the target's SITES holds the season's ID and not a calendar year. The count without
    // a condition, checked next, shows that no other season's sites are there.
    EXPECT_EQ(DCount(all, "SITE", "SITES", "YEAR=" + std::to_string(seasonID)), sites);
    EXPECT_EQ(DCount(all, "SITE", "SITES"), sites);
}

TEST_F(FrmExportMDBTest, AMissingDateOrNoLeavesTheTablesAlone) {
    // Fills READINGS first, since an untouched table could not be told from an emptied one if it
    // had no rows to begin with.
    test::Press(*window, "Export Readings");
    long other = 0;
    const std::vector<std::string> before = Exported(other);
    ASSERT_GT(before.size(), 12u);

    // "Between" needs the first date: the export does not start.
    program.Messages().shown.clear();
    window->Opt_WhichDate->button(2)->click();
    TypeDate(0, "");
    // Qt reports a focus widget for the active window, which the focus check below relies on.
    window->activateWindow();
    test::Press(*window, "Export Readings");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "enter a date");
    EXPECT_EQ(QApplication::focusWidget(), window->Txt_Date[0]);
    EXPECT_EQ(Exported(other), before);

    // No at the question: neither table is touched.
    window->Opt_WhichDate->button(0)->click();
    // A different type from the first export, so a run that went on despite the No would change
    // the rows.
    ChooseType(2);
    program.Messages().answers = {vbNo, vbNo};
    test::Press(*window, "Export Readings");
    test::Press(*window, "Export Sites");
    EXPECT_EQ(Exported(other), before);
    EXPECT_EQ(DCount(all, "SITE", "SITES"), 0);
    EXPECT_FALSE(Seasons().BLProcessing());
    EXPECT_TRUE(window->Cmd_DoIt[0]->isEnabled());
}

// The running export's own button, captioned to stop it, asks the batch to
// stop; answering No to going on ends the export after the site in hand.
TEST_F(FrmExportMDBTest, TheRunningExportsButtonStopsIt) {
    int moves = 0;
    std::string caption;
    bool closeEnabled = true, framesEnabled = true, sitesEnabled = true;
    Seasons().WindowHooks().eventPump = [&] {
        // Acts on the first call alone, so pressing the button cannot set off a second press if
        // events are pumped again. The count checked later shows that the pump ran just once in
        // the whole export.
        if (++moves != 1) return;
        // The state is copied while the export runs, because the window is back to idle by the
        // time the press below returns.
        caption = window->Cmd_DoIt[2]->text().toStdString();
        closeEnabled = window->Cmd_DoIt[0]->isEnabled();
        framesEnabled = window->Frame_WhichSeason->isEnabled() || window->Frame_WhichSite->isEnabled();
        sitesEnabled = window->Cmd_DoIt[1]->isEnabled();
        test::Press(*window, "Stop");
    };
    // Yes to the export, No to going on.
    program.Messages().answers = {vbYes, vbNo};
    test::Press(*window, "Export Readings");
    EXPECT_EQ(caption, GetLanguageText(108));
    EXPECT_FALSE(closeEnabled);
    EXPECT_FALSE(framesEnabled);
    EXPECT_FALSE(sitesEnabled);
    EXPECT_EQ(moves, 1);
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    long other = 0;
    std::vector<std::string> rows = Exported(other);
    ASSERT_FALSE(rows.empty());
    // Only the first two sites of the batch (the one in hand when asked and the next) got in.
    std::vector<std::string> sitesIn;
    // Rows come sorted by site, so comparing with the last entry is enough to list each site once.
    for (const std::string& row : rows) {
        const std::string site = row.substr(0, row.find(':'));
        if (sitesIn.empty() || sitesIn.back() != site) sitesIn.push_back(site);
    }
    EXPECT_LE(sitesIn.size(), 2u);
    EXPECT_EQ(window->Logic().ExportState(), ExportIdle);
    EXPECT_EQ(window->Cmd_DoIt[2]->text().toStdString(), "Export &Readings");
    EXPECT_FALSE(Seasons().BLProcessing());
}

TEST_F(FrmExportMDBTest, AtItsSmallestSizeEveryControlShows) {
    window->resize(window->minimumSizeHint());
    Grab("smallest");
    test::ExpectControlsInsideWithWholeCaptions(*window);
}

TEST_F(FrmExportMDBTest, TheDateBoxesShowTheirWholeDates) {
    // Measured at both sizes, as a box wide enough when the window opens may be squeezed at the
    // minimum.
    for (const bool smallest : {false, true}) {
        SCOPED_TRACE(smallest ? "smallest" : "as opened");
        if (smallest) window->resize(window->minimumSizeHint());
        // Besides saving the picture, this processes the resize, so the widths measured below are
        // the laid out ones.
        Grab(smallest ? "dates-smallest" : "dates");
        for (QLineEdit* box : window->Txt_Date) {
            const int text = box->fontMetrics().horizontalAdvance(box->text());
            // An empty box would pass the width check without showing anything.
            ASSERT_FALSE(box->text().isEmpty());
            EXPECT_LE(text + 8, box->width()) << box->text().toStdString();
        }
    }
}

}  // namespace
}  // namespace terva
