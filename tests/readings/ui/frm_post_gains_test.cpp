// The Enter Irrigations window offscreen on the demonstration season of a
// first start: a typed week of irrigation to the selected sites, an
// irrigation file loaded into the grid and posted, the window paused at a
// site, its captions and its smallest size.
#include "readings/ui/frm_post_gains.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "base/paths/file_paths.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_date.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "options/graph_options.h"
#include "options/ui/frm_international.h"
#include "readings/gains/post_gains_window.h"
#include "readings/ui/frm_update.h"
#include "readings/ui/update_tree_click.h"
#include "readings/vcr_data.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/units/units.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "support/decimal_comma.h"
#include "support/demo_season_open.h"
#include "support/month_names.h"
#include "support/program_trace_file.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/controls_inside.h"
#include "support/ui/names_whole.h"
#include "support/ui/press.h"
#include "support/ui/typed_cell.h"
#include "support/ui/typed_entries.h"
#include "support/ui/when_shown.h"

namespace terva {
namespace {

using test::DarkPixels;

class FrmPostGainsTest : public test::ProgramTest {
protected:
    void FirstStart() {
        test::TraceAsTheProgramDoes();
        ASSERT_TRUE(test::OpenTheDemoSeason());
        // The display units, as the program's start reads them.
        InitialiseUnits();
        program.Messages().shown.clear();
    }
    // Shown at a size that holds its tabs, posting irrigations from a file.
    static void ShowPostingIrrigationsFromAFile(Frm_PostGains& w) {
        w.resize(1000, 560);
        w.show();
        w.opt_GainType->button(1)->click();
        w.opt_Type->button(1)->click();
    }
    // The delivered amount of a site's irrigation at a date; -1 when none.
    static double Delivered(long site, double date) {
        CVCRData store;
        EXPECT_TRUE(store.FindYSAndLoadReadings(demo::kDemoSeasonID, site));
        for (long c = 1; c <= store.RecordCount(); ++c) {
            if (store.ColType(c) == 2 && std::fabs(store.ColumnDate(c) - date) < 1e-6) {
                return std::fabs(store.ValueD(store.DeliveredRow(), c));
            }
        }
        return -1;
    }
    // The dates of a site's gain columns of a type.
    static std::vector<double> GainDates(long site, int type) {
        CVCRData store;
        EXPECT_TRUE(store.FindYSAndLoadReadings(demo::kDemoSeasonID, site));
        std::vector<double> dates;
        for (long c = 1; c <= store.RecordCount(); ++c) {
            if (store.ColType(c) == type) dates.push_back(store.ColumnDate(c));
        }
        return dates;
    }
    static int Count(const std::vector<double>& dates, double from, double to) {
        int n = 0;
        for (double d : dates) n += d >= from && d <= to ? 1 : 0;
        return n;
    }
    static std::vector<std::string> GridTexts(Frm_PostGains& w) {
        std::vector<std::string> rows;
        QAbstractItemModel* model = w.TDBGrid1->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            // The row marked "*" is the place to type a new one.
            if (model->headerData(r, Qt::Vertical).toString() == "*") continue;
            std::string row;
            for (int c = 0; c < model->columnCount(); ++c) {
                row += (c ? "/" : "") + model->data(model->index(r, c)).toString().toStdString();
            }
            rows.push_back(row);
        }
        return rows;
    }
    static QImage Grab(Frm_PostGains& w, int tab, const std::string& name) {
        w.SSTab1->setCurrentIndex(tab);
        QImage image = w.grab().toImage();
        EXPECT_TRUE(image.save(QString::fromStdString(test::ArtefactFolder() + "/post-gains-" + name + ".png")));
        return image;
    }
    // Runs the step each time the run pauses, while it answers true.
    static void WhenPaused(Frm_PostGains& w, std::function<bool()> step) {
        auto* timer = new QTimer(&w);
        timer->setInterval(1);
        QObject::connect(timer, &QTimer::timeout, &w, [&w, timer, step, waiting = true]() mutable {
            const bool paused = w.Logic().PostingMode() == PostingPaused;
            if (paused && waiting) {
                waiting = false;
                if (!step()) {
                    timer->stop();
                    timer->deleteLater();
                }
            } else if (!paused) {
                waiting = true;
            }
        });
        timer->start();
    }
    static QRect Within(QWidget& w, QWidget* control) {
        const qreal ratio = w.devicePixelRatioF();
        const QRect r(control->mapTo(&w, QPoint(0, 0)), control->size());
        return QRect(QPoint(qRound(r.left() * ratio), qRound(r.top() * ratio)), r.size() * ratio);
    }
};

TEST_F(FrmPostGainsTest, ANewUserPostsAWeekOfIrrigationToTheSelectedSites) {
    FirstStart();
    Frm_PostGains w;
    w.resize(1000, 560);
    w.show();
    EXPECT_TRUE(w.windowTitle().endsWith("Enter Irrigations"));
    EXPECT_EQ(w.Lst_Sites->count(), 12);
    EXPECT_TRUE(w.Opt_Which->button(0)->isChecked());
    EXPECT_TRUE(w.opt_Type->button(0)->isChecked());
    EXPECT_TRUE(w.opt_GainType->button(0)->isChecked());
    EXPECT_EQ(w.Txt_Edit[7]->text(), "1");
    EXPECT_EQ(w.Cmb_File[1]->currentText(), "MONDAY.IRR");
    EXPECT_EQ(w.Cmb_File[0]->currentText(), "VOMA.LKP");
    EXPECT_TRUE(w.opt_unitsButton[0]->text().startsWith("&Depth (")) << w.opt_unitsButton[0]->text().toStdString();
    EXPECT_FALSE(w.Cmd_Doit[2]->isEnabled());
    EXPECT_TRUE(w.Cmd_Doit[1]->isEnabled());
    // The demonstration's growers, groups and crops to choose sites by.
    EXPECT_EQ(w.Cmb_Farms->count(), 3);
    EXPECT_EQ(w.Cmb_Groups->count(), 2);
    EXPECT_EQ(w.Cmb_Crops->count(), 4);
    EXPECT_GE(w.Cmb_LoadGroup->count(), 2);
    const QImage first = Grab(w, 0, "first-look");
    EXPECT_GT(DarkPixels(first, Within(w, w.Lst_Sites->viewport())), 200);
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;

    // Sites 1 and 2 ticked, the others not: the "Selected" set.
    for (int i = 0; i < w.Lst_Sites->count(); ++i) {
        QListWidgetItem* item = w.Lst_Sites->item(i);
        const long site = item->data(Qt::UserRole).toInt();
        item->setCheckState(site == 1 || site == 2 ? Qt::Checked : Qt::Unchecked);
    }
    w.Opt_Which->button(1)->click();
    EXPECT_EQ(w.Lst_Sites->count(), 2);
    w.opt_GainType->button(1)->click();
    w.Chk_Pause->setChecked(false);
    const double start = DateSerial(2026, 2, 21) + TimeSerial(8, 0, 0);
    w.Txt_Edit[4]->setText("21 Feb 2026 08:00");
    w.Logic().Txt_Edit_Change(4);
    w.Txt_Edit[5]->setText("20");
    w.Logic().Txt_Edit_Change(5);
    w.Txt_Edit[7]->setText("7");
    w.Logic().Txt_Edit_Change(7);
    w.Txt_Edit[8]->setText("1");
    w.Logic().Txt_Edit_Change(8);
    EXPECT_DOUBLE_EQ(w.Logic().Box(4).ValueD(), start);
    test::Press(w, "Post");
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_EQ(program.Messages().shown.back().text, "Posting finished\r\n14 irrigations posted");
    for (long site : {1L, 2L}) {
        const std::vector<double> dates = GainDates(site, 2);
        EXPECT_EQ(Count(dates, start - 0.01, start + 6.01), 7) << site;
        for (int day = 0; day < 7; ++day) EXPECT_EQ(Count(dates, start + day - 1e-6, start + day + 1e-6), 1) << day;
        EXPECT_DOUBLE_EQ(Delivered(site, start + 3), 20) << site;
    }
    // A site that was not ticked got nothing.
    EXPECT_EQ(Count(GainDates(3, 2), start - 0.01, start + 6.01), 0);
    EXPECT_EQ(w.Pic_Status->text().toStdString(), "Posting finished:14 irrigations posted");
}

// An amount typed with a decimal comma, as a language writing one types it,
// posts that amount, in millimetres or in the inches the box shows: "12,5"
// was read as 125 mm.
TEST_F(FrmPostGainsTest, AnAmountTypedWithADecimalCommaPostsThatAmountInTheUnitsShown) {
    FirstStart();
    const struct {
        const char* units;
        long site;
        const char* typed;
        double mm;
    } cases[] = {{"mm,0,1", 1, "12,5", 12.5}, {"in,2,25.4", 2, "0,5", 12.7}, {"in,2,25.4", 3, "1.5", 38.1}};
    const double when = DateSerial(2026, 2, 21) + TimeSerial(8, 0, 0);
    for (const auto& c : cases) {
        SaveLocalSetting("UNITS", "AMT", c.units);
        InitialiseUnits();
        Frm_PostGains w;
        w.resize(1000, 560);
        w.show();
        for (int i = 0; i < w.Lst_Sites->count(); ++i) {
            QListWidgetItem* item = w.Lst_Sites->item(i);
            item->setCheckState(item->data(Qt::UserRole).toInt() == c.site ? Qt::Checked : Qt::Unchecked);
        }
        w.Opt_Which->button(1)->click();
        ASSERT_EQ(w.Lst_Sites->count(), 1) << c.typed;
        w.opt_GainType->button(1)->click();
        w.Chk_Pause->setChecked(false);
        w.Txt_Edit[4]->setText("21 Feb 2026 08:00");
        w.Logic().Txt_Edit_Change(4);
        w.Txt_Edit[5]->setText(c.typed);
        w.Logic().Txt_Edit_Change(5);
        test::Press(w, "Post");
        ASSERT_FALSE(program.Messages().shown.empty()) << c.typed;
        EXPECT_EQ(program.Messages().shown.back().text, "Posting finished\r\n1 irrigation posted") << c.typed;
        EXPECT_NEAR(Delivered(c.site, when), c.mm, 1e-9) << c.units << " " << c.typed;
    }
}

// The same rain typed and posted twice, with its estimate column: each site
// holds it once. The second press added a second rain and estimate, so the
// sites' water balance counted the rain twice.
TEST_F(FrmPostGainsTest, TheSameRainPostedTwiceIsHeldOnce) {
    FirstStart();
    Frm_PostGains w;
    w.resize(1000, 560);
    w.show();
    for (int i = 0; i < w.Lst_Sites->count(); ++i) {
        QListWidgetItem* item = w.Lst_Sites->item(i);
        const long site = item->data(Qt::UserRole).toInt();
        item->setCheckState(site == 1 || site == 2 ? Qt::Checked : Qt::Unchecked);
    }
    w.Opt_Which->button(1)->click();
    ASSERT_EQ(w.Lst_Sites->count(), 2);
    w.Chk_Pause->setChecked(false);
    w.Chk_Estimate->setChecked(true);
    const double when = DateSerial(2026, 2, 21) + TimeSerial(8, 0, 0);
    w.Txt_Edit[4]->setText("21 Feb 2026 08:00");
    w.Logic().Txt_Edit_Change(4);
    w.Txt_Edit[5]->setText("10");
    w.Logic().Txt_Edit_Change(5);
    for (int press = 1; press <= 2; ++press) {
        test::Press(w, "Post");
        ASSERT_FALSE(program.Messages().shown.empty()) << press;
        EXPECT_EQ(program.Messages().shown.back().text, "Posting finished\r\n2 rains posted") << press;
        for (long site : {1L, 2L}) {
            EXPECT_EQ(Count(GainDates(site, 3), when - 1e-6, when + 1e-6), 1) << "press " << press << " site " << site;
            EXPECT_EQ(Count(GainDates(site, 14), when - 0.01, when), 1) << "press " << press << " site " << site;
        }
    }
    // Another amount at that time is another gain.
    w.Txt_Edit[5]->setText("4");
    w.Logic().Txt_Edit_Change(5);
    test::Press(w, "Post");
    EXPECT_EQ(Count(GainDates(1, 3), when - 1e-6, when + 1e-6), 2);
}

// A site chosen in the site box while "Current" is on is the one the list
// shows, the one the posting goes to; the list had kept the site current
// when "Current" was chosen.
TEST_F(FrmPostGainsTest, ASiteChosenWithCurrentOnIsTheOneTheListShows) {
    FirstStart();
    Frm_PostGains w;
    w.resize(1000, 560);
    w.show();
    const int farm = w.Cmb_Farms->findText("Hillside Berries", Qt::MatchStartsWith);
    ASSERT_GE(farm, 0);
    w.Cmb_Farms->setCurrentIndex(farm);
    emit w.Cmb_Farms->activated(farm);
    ASSERT_GT(w.Lst_Sites->count(), 1);
    w.Opt_Which->button(2)->click();
    ASSERT_EQ(w.Lst_Sites->count(), 1);
    const QString before = w.Lst_Sites->item(0)->text();
    const int pear = w.Cmb_Sites->findText("Pear Row", Qt::MatchContains);
    ASSERT_GE(pear, 0);
    ASSERT_FALSE(before.contains("Pear Row")) << before.toStdString();
    w.Cmb_Sites->setCurrentIndex(pear);
    emit w.Cmb_Sites->activated(pear);
    QApplication::processEvents();
    ASSERT_EQ(w.Lst_Sites->count(), 1);
    EXPECT_TRUE(w.Lst_Sites->item(0)->text().contains("Pear Row")) << w.Lst_Sites->item(0)->text().toStdString();
    EXPECT_TRUE(w.Opt_Which->button(2)->isChecked());
    const QImage shown = Grab(w, 0, "current-site-chosen");
    EXPECT_GT(DarkPixels(shown, Within(w, w.Lst_Sites->viewport())), 20) << "the site's name on the screen";
}

// A 1 mm rain typed after each order of choices of the site set: the list
// and the run follow the option and the box chosen last, each pause's
// "Posting to:" names the site before its rain is stored, the rain is on
// the sites named and on no other, and the run ends on the site current
// before it (Riverbend Pear Row). Showing a farm's sites made its first
// site current, so "Current" then named it while its box named another.
TEST_F(FrmPostGainsTest, ARainGoesToTheSitesTheWindowNamesAfterEveryOrderOfChoices) {
    FirstStart();
    std::map<long, std::string> fullNames;
    for (long site = 1; site <= 12; ++site) {
        ASSERT_TRUE(Seasons().FindYS(demo::kDemoSeasonID, site, 0));
        fullNames[site] = TextOrEmpty(Seasons().Sites().RFullName());
    }
    constexpr long kBefore = 3;
    // A step: the farm box ('F'), the site box ('B') or an option ('O').
    struct Step {
        char what;
        const char* name;
        int option;
    };
    const Step riverbend{'F', "Riverbend Orchards", 0}, stony{'F', "Stony Creek", 0}, hillside{'F', "Hillside", 0};
    const Step current{'O', "", 2}, farm{'O', "", 4};
    const Step south{'B', "Riverbend South Block", 0}, tunnel3{'B', "Hillside Tunnel 3", 0},
        tunnel2{'B', "Hillside Tunnel 2", 0}, pears{'B', "Hillside Pears", 0};
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<long> sites;
    };
    const Case cases[] = {
        {"a farm, then Current", {riverbend, current}, {kBefore}},
        {"a site in the box, a farm, then Current", {south, hillside, current}, {2}},
        {"a farm, then a site in the box", {riverbend, tunnel3}, {12}},
        {"a farm, Current, then a site in the box", {riverbend, current, tunnel2}, {10}},
        {"Current, then a farm", {current, stony}, {5, 6, 7, 8}},
        {"a farm, a site in the box, then the farm option", {stony, pears, farm}, {5, 6, 7, 8}},
    };
    int dayOfMonth = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A day of its own for each case's rain.
        ++dayOfMonth;
        const double day = DateSerial(2026, 2, dayOfMonth) + TimeSerial(8, 0, 0);
        ASSERT_TRUE(Seasons().FindYS(demo::kDemoSeasonID, kBefore, 0));
        std::vector<long> named;
        Frm_PostGains w;
        w.resize(1000, 560);
        w.show();
        for (const Step& step : c.steps) {
            if (step.what == 'O') {
                w.Opt_Which->button(step.option)->click();
                continue;
            }
            QComboBox* box = step.what == 'F' ? w.Cmb_Farms : w.Cmb_Sites;
            const int at = box->findText(step.name, Qt::MatchContains);
            ASSERT_GE(at, 0) << step.name;
            box->setCurrentIndex(at);
            emit box->activated(at);
        }
        QApplication::processEvents();
        std::vector<long> listed;
        for (int i = 0; i < w.Lst_Sites->count(); ++i)
            listed.push_back(w.Lst_Sites->item(i)->data(Qt::UserRole).toInt());
        EXPECT_EQ(listed, c.sites) << "the list";
        EXPECT_EQ(Seasons().Sites().CurrentRID(), kBefore) << "choosing moved the site the other windows show";
        w.opt_GainType->button(0)->click();
        w.Chk_Pause->setChecked(true);
        w.Txt_Edit[4]->setText(QString::number(dayOfMonth) + " Feb 2026 08:00");
        w.Logic().Txt_Edit_Change(4);
        w.Txt_Edit[5]->setText("1");
        w.Logic().Txt_Edit_Change(5);
        ASSERT_DOUBLE_EQ(w.Logic().Box(4).ValueD(), day);
        WhenPaused(w, [&] {
            const long site = Seasons().Sites().CurrentRID();
            named.push_back(site);
            EXPECT_EQ(w.Pic_Status->text().toStdString(), "Posting to: " + fullNames[site]);
            EXPECT_EQ(w.Lbl_Site->text().toStdString(), fullNames[site]);
            EXPECT_EQ(Count(GainDates(site, 3), day - 1e-6, day + 1e-6), 0) << "stored before it was named";
            // Nothing chooses another set under the run.
            for (QComboBox* box : {w.Cmb_Sites, w.Cmb_Farms, w.Cmb_Groups, w.Cmb_Crops, w.cmb_PostYear[0]})
                EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
            test::Press(w, "Post");
            return named.size() < c.sites.size();
        });
        test::Press(w, "Post");
        EXPECT_EQ(named, c.sites) << "the sites named at the pauses";
        EXPECT_EQ(Seasons().Sites().CurrentRID(), kBefore) << "the run ended on another site";
        for (long site = 1; site <= 12; ++site) {
            const bool posted = std::find(c.sites.begin(), c.sites.end(), site) != c.sites.end();
            EXPECT_EQ(Count(GainDates(site, 3), day - 1e-6, day + 1e-6), posted ? 1 : 0) << fullNames[site];
        }
    }
}

// Paused at the site it names, the run waits while the user opens
// "RizodOvuz/Update" over the window and clicks another site in its tree,
// which every window then takes as current; "&Post" puts the rain on the
// site the window named and none on the one clicked.
TEST_F(FrmPostGainsTest, ASiteClickedInTheUpdateWindowAtAPauseTakesNoneOfTheRain) {
    FirstStart();
    SetPostGainsUpdateOptions([](QWidget* parent, int tab) { ShowUpdateOptionsModal(parent, tab); });
    constexpr long kNamed = 3;
    ASSERT_TRUE(Seasons().FindYS(demo::kDemoSeasonID, kNamed, 0));
    const std::string fullName = TextOrEmpty(Seasons().Sites().RFullName());
    const double day = DateSerial(2026, 2, 21) + TimeSerial(8, 0, 0);
    Frm_PostGains w;
    w.resize(1000, 560);
    w.show();
    w.Opt_Which->button(2)->click();
    w.opt_GainType->button(0)->click();
    w.Chk_Pause->setChecked(true);
    w.Txt_Edit[4]->setText("21 Feb 2026 08:00");
    w.Logic().Txt_Edit_Change(4);
    w.Txt_Edit[5]->setText("1");
    w.Logic().Txt_Edit_Change(5);
    long clicked = 0;
    std::string named;
    WhenPaused(w, [&] {
        named = w.Lbl_Site->text().toStdString();
        test::ClickAnotherSiteWhenTheUpdateWindowOpens(clicked, [](long site) { return site == kNamed; });
        w.SSTab1->setCurrentIndex(1);
        test::Press(w, "RizodOvuz/Update");
        test::Press(w, "Post");
        return false;
    });
    test::Press(w, "Post");
    SetPostGainsUpdateOptions(nullptr);
    ASSERT_NE(clicked, 0) << "the update window's tree made no other site current";
    EXPECT_EQ(named, fullName);
    EXPECT_EQ(Count(GainDates(kNamed, 3), day - 1e-6, day + 1e-6), 1) << "the site named lacks its rain";
    EXPECT_EQ(Count(GainDates(clicked, 3), day - 1e-6, day + 1e-6), 0) << "the site clicked took the rain";
}

// Today lies after the demonstration season: a new gain starts on the day
// the season stands at; a rain is posted at its own time and named a rain.
TEST_F(FrmPostGainsTest, ARainTypedForTheCurrentSiteStandsAtItsTimeAsARain) {
    FirstStart();
    ASSERT_TRUE(Seasons().FindYS(demo::kDemoSeasonID, 1, 0));
    const double latest = std::floor(Seasons().Sites().GetFieldD("CRNTDATE"));
    ASSERT_GT(latest, DateSerial(2026, 2, 1));
    Frm_PostGains w;
    w.resize(1000, 560);
    w.show();
    EXPECT_DOUBLE_EQ(w.Logic().Box(4).ValueD(), latest + 8.0 / 24);
    w.Opt_Which->button(2)->click();
    w.opt_GainType->button(0)->click();
    w.Chk_Pause->setChecked(false);
    const double at = DateSerial(2026, 2, 22) + TimeSerial(8, 0, 0);
    w.Txt_Edit[4]->setText("22 Feb 2026 08:00");
    w.Logic().Txt_Edit_Change(4);
    w.Txt_Edit[5]->setText("12");
    w.Logic().Txt_Edit_Change(5);
    test::Press(w, "Post");
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_EQ(program.Messages().shown.back().text, "Posting finished\r\n1 rain posted");
    const std::vector<double> rains = GainDates(1, 3);
    EXPECT_EQ(Count(rains, at - 1e-6, at + 1e-6), 1) << "the rain's own record at 08:00";
}

// With "ask before saving readings" chosen, each post asks the user whether
// to save the site's readings, and the answer is the user's: No leaves the
// gain out of the season file, Yes writes it.
TEST_F(FrmPostGainsTest, APostAsksWhetherToSaveWhenTheOptionsSayAsk) {
    FirstStart();
    SaveLocalSetting("GENERAL", "ReadingsSave", Variant(1));
    const struct {
        int answer;
        const char* typed;
        double at;
        int inFile;
    } cases[] = {{vbYes, "22 Feb 2026 08:00", DateSerial(2026, 2, 22) + TimeSerial(8, 0, 0), 1},
                 {vbNo, "23 Feb 2026 08:00", DateSerial(2026, 2, 23) + TimeSerial(8, 0, 0), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(Seasons().FindYS(demo::kDemoSeasonID, 1, 0));
        Frm_PostGains w;
        w.resize(1000, 560);
        w.show();
        w.Opt_Which->button(2)->click();
        w.opt_GainType->button(0)->click();
        w.Chk_Pause->setChecked(false);
        w.Txt_Edit[4]->setText(c.typed);
        w.Logic().Txt_Edit_Change(4);
        w.Txt_Edit[5]->setText("12");
        w.Logic().Txt_Edit_Change(5);
        program.Messages().shown.clear();
        program.Messages().answers = {c.answer};
        test::Press(w, "Post");
        std::vector<std::string> asked;
        for (const test::ShownMessage& m : program.Messages().shown)
            if ((m.buttons & 7) == vbYesNoCancel) asked.push_back(m.text);
        ASSERT_EQ(asked.size(), 1U);
        EXPECT_EQ(asked[0].rfind("Save changes: ", 0), 0U) << asked[0];
        EXPECT_EQ(Count(GainDates(1, 3), c.at - 1e-6, c.at + 1e-6), c.inFile);
        w.close();
    }
}

TEST_F(FrmPostGainsTest, AnIrrigationFileIsLoadedPostedAndPausedAtEachSite) {
    FirstStart();
    program.WriteFile("MONDAY.IRR", "Site, DateTime, Amount\r\n5,22/2/2026 06:30,12\r\n6,22/2/2026 07:00,14.5\r\n");
    Frm_PostGains w;
    ShowPostingIrrigationsFromAFile(w);
    EXPECT_EQ(w.SSTab1->currentIndex(), 2);
    EXPECT_FALSE(w.Txt_Edit[7]->isVisible());
    EXPECT_EQ(w.lbl_PostMode->text(), "Post from file");
    w.Opt_FileFormat->button(1)->click();
    EXPECT_EQ(w.txt_Skip->text(), "1");
    ASSERT_TRUE(w.Logic().LoadIrrigationFile());
    EXPECT_EQ(GridTexts(w), (std::vector<std::string>{"1/5/22/2/2026 06:30/12", "1/6/22/2/2026 07:00/14.5"}));
    const QImage rows = Grab(w, 2, "rows");
    EXPECT_GT(DarkPixels(rows, Within(w, w.TDBGrid1->viewport())), 100);

    // Paused at the first site: the window as the user sees it then; Post
    // goes on at each pause.
    w.Chk_Pause->setChecked(true);
    std::string label;
    QImage paused;
    int pauses = 0;
    WhenPaused(w, [&] {
        if (pauses++ == 0) {
            label = w.Lbl_Site->text().toStdString();
            paused = Grab(w, 0, "paused");
            EXPECT_TRUE(w.Cmd_Doit[2]->isEnabled());
            EXPECT_FALSE(w.Cmd_Doit[3]->isEnabled());
            EXPECT_EQ(GridTexts(w).size(), 2u);
        }
        test::Press(w, "Post");
        return pauses < 2;
    });
    test::Press(w, "Post");
    EXPECT_EQ(pauses, 2);
    ASSERT_TRUE(Seasons().FindYS(demo::kDemoSeasonID, 5, 0));
    EXPECT_EQ(label, TextOrEmpty(Seasons().Sites().RFullName()));
    EXPECT_GT(DarkPixels(paused, Within(w, w.Lbl_Site)), 30);
    EXPECT_EQ(program.Messages().shown.back().text, "Posting finished\r\n2 irrigations posted");
    const double day = DateSerial(2026, 2, 22);
    EXPECT_EQ(Count(GainDates(5, 2), day + 6.5 / 24 - 1e-6, day + 6.5 / 24 + 1e-6), 1);
    EXPECT_EQ(Count(GainDates(6, 2), day + 7.0 / 24 - 1e-6, day + 7.0 / 24 + 1e-6), 1);
    EXPECT_DOUBLE_EQ(w.Logic().Box(9).ValueD(), day + 7.0 / 24);
    EXPECT_DOUBLE_EQ(Delivered(5, day + 6.5 / 24), 12);
    EXPECT_DOUBLE_EQ(Delivered(6, day + 7.0 / 24), 14.5);
    // Paused again, Close ends the run and the window stays; a second Close hides it.
    WhenPaused(w, [&] {
        test::Press(w, "Close");
        return false;
    });
    test::Press(w, "Post");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(program.Messages().shown.back().text, "Posting finished\r\n0 irrigations posted");
    test::Press(w, "Close");
    EXPECT_FALSE(w.isVisible());
}

// Paused at the first record of a "Site, Date, Amount" file, the user picks
// another layout and "Total" on the File options tab, then goes on: the run
// reads the rest of its file as it began. The next line was read as
// "Season, Site, Date, Amount", its gain lost and rejected.
TEST_F(FrmPostGainsTest, AFileRunKeepsTheChoicesItBeganWithThroughAPause) {
    FirstStart();
    program.WriteFile("MONDAY.IRR", "5,22/2/2026 06:30,12\r\n6,22/2/2026 07:00,14.5\r\n6,22/2/2026 09:00,1\r\n");
    Frm_PostGains w;
    ShowPostingIrrigationsFromAFile(w);
    w.Opt_FileFormat->button(1)->click();
    w.txt_Skip->setText("0");
    w.Chk_Pause->setChecked(true);
    int pauses = 0;
    WhenPaused(w, [&] {
        if (pauses++ == 0) {
            w.Opt_FileFormat->button(0)->click();
            w.Opt_Accumulate->button(1)->click();
        }
        test::Press(w, "Post");
        return pauses < 3;
    });
    program.Messages().answers = {vbNo};
    test::Press(w, "Post");
    EXPECT_EQ(pauses, 3);
    EXPECT_EQ(program.Messages().shown.back().text, "Posting finished\r\n3 irrigations posted");
    const double day = DateSerial(2026, 2, 22);
    EXPECT_DOUBLE_EQ(Delivered(6, day + 7.0 / 24), 14.5);
    EXPECT_DOUBLE_EQ(Delivered(6, day + 9.0 / 24), 1);
    EXPECT_FALSE(std::filesystem::exists(program.Home() + "REJECT_MONDAY.IRR"));
}

// Paused in a file run, the user presses the group "Copy" and the fill of
// the rows: they are greyed, so the rows and the file box stay the file's
// and its rejects are named after it, not after the group. The buttons
// come back once the run ends or is stopped.
TEST_F(FrmPostGainsTest, APausedFileRunHoldsTheButtonsThatReplaceTheRows) {
    FirstStart();
    program.WriteFile("MONDAY.IRR", "Site, DateTime, Amount\r\n5,22/2/2026 06:30,12\r\n99,22/2/2026 07:00,3\r\n");
    Frm_PostGains w;
    ShowPostingIrrigationsFromAFile(w);
    w.Opt_FileFormat->button(1)->click();
    ASSERT_TRUE(w.Logic().LoadIrrigationFile());
    const std::vector<std::string> rows = GridTexts(w);
    w.Cmb_LoadGroup->setCurrentIndex(0);
    QPushButton* const replacing[] = {w.Cmd_File[0], w.Cmd_File[3], w.Cmd_SetValues[3]};
    const auto enabled = [&] {
        std::vector<bool> on;
        for (QPushButton* b : replacing) on.push_back(b->isEnabled());
        return on;
    };
    const std::vector<bool> all(3, true);
    const std::vector<bool> none(3, false);
    EXPECT_EQ(enabled(), all);

    w.Chk_Pause->setChecked(true);
    std::vector<bool> paused;
    int pauses = 0;
    WhenPaused(w, [&] {
        if (pauses++ == 0) {
            paused = enabled();
            for (QPushButton* b : replacing) b->click();
        }
        test::Press(w, "Post");
        return true;
    });
    // Site 99 is in no season: its record is rejected and the run ends.
    program.Messages().answers = {vbNo};
    test::Press(w, "Post");
    EXPECT_EQ(paused, none);
    EXPECT_EQ(w.Cmb_File[1]->currentText(), "MONDAY.IRR");
    EXPECT_EQ(GridTexts(w), rows);
    EXPECT_TRUE(std::filesystem::exists(program.Home() + "REJECT_MONDAY.IRR"));
    EXPECT_EQ(enabled(), all);

    // Stopped at its pause, the run gives them back too.
    WhenPaused(w, [&] {
        paused = enabled();
        test::Press(w, "Close");
        return false;
    });
    program.Messages().answers = {vbNo};
    test::Press(w, "Post");
    EXPECT_EQ(paused, none);
    EXPECT_EQ(enabled(), all);
}

// A row typed into the grid as a user types it: a site into the row marked
// "*", then its date and amount on the row that made.
TEST_F(FrmPostGainsTest, ARowTypedBelowTheLastJoinsTheRows) {
    FirstStart();
    Frm_PostGains w;
    w.resize(1000, 560);
    w.show();
    w.opt_Type->button(1)->click();
    QApplication::processEvents();
    QTableView* view = w.TDBGrid1;
    QAbstractItemModel* model = view->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), "*");
    const auto type = [&](int row, int column, const QString& text) { test::TypeIntoCell(*view, row, column, text); };
    type(0, 1, "5");
    type(0, 2, "22/2/2026 06:30");
    type(0, 3, "12");
    EXPECT_EQ(GridTexts(w), (std::vector<std::string>{"0/5/22/2/2026 06:30/12"}));
    EXPECT_TRUE(w.Logic().RowsChanged());
    EXPECT_EQ(model->rowCount(), 2);
}

// Rows filled from the sites list take the date and amount boxes through
// their "Copy" buttons, are saved and posted. The amount went in as the box
// shows it, "12.5 mm", which the posting read as no amount and passed over;
// under a decimal comma "12,5" also split the line at the delimiter.
TEST_F(FrmPostGainsTest, AnAmountCopiedIntoTheRowsIsPostedAsShown) {
    FirstStart();
    const LocaleProfile usual = Locale();
    const test::LocaleRestored restore(usual);
    LocaleProfile french = test::French();
    french.decimal = ',';
    french.thousands = ' ';
    const struct {
        const char* name;
        LocaleProfile profile;
        QString date, amount;
        int day;
    } cases[] = {{"English", usual, "21 Feb 2026 07:00", "12.5", 21},
                 {"French", french, "22 f\xC3\xA9vr. 2026 07:00", "12,5", 22}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLocale(c.profile);
        Frm_PostGains w;
        w.resize(1000, 560);
        w.show();
        w.opt_GainType->button(1)->click();
        w.opt_Type->button(1)->click();
        w.Chk_Pause->setChecked(false);
        const int shiraz = w.Cmb_Sites->findText("Shiraz", Qt::MatchContains);
        ASSERT_GE(shiraz, 0);
        w.Cmb_Sites->setCurrentIndex(shiraz);
        emit w.Cmb_Sites->activated(shiraz);
        ASSERT_EQ(w.Lst_Sites->count(), 1);
        test::Press(w, "Fill the rows: one row for each site in the sites list");
        test::TypeInto(w.Txt_Edit[1], c.date);
        test::TypeInto(w.Txt_Edit[2], c.amount);
        for (int copy : {1, 2}) w.Cmd_SetValues[copy]->click();
        const std::string date = c.date.toStdString();
        EXPECT_EQ(GridTexts(w), (std::vector<std::string>{"1/5/" + date + "/12.5"}));
        w.Cmb_File[1]->setEditText("COPIED.IRR");
        test::Press(w, "Save");
        const std::string saved = test::ReadFile(program.Home() + "COPIED.IRR");
        EXPECT_EQ(saved.substr(0, 4), " 5 ,");
        EXPECT_TRUE(saved.ends_with(" 07:00,12.5\r\n")) << saved;
        program.Messages().shown.clear();
        test::Press(w, "Post");
        ASSERT_FALSE(program.Messages().shown.empty());
        EXPECT_EQ(program.Messages().shown.back().text, "Posting finished\r\n1 irrigation posted");
        EXPECT_DOUBLE_EQ(Delivered(5, DateSerial(2026, 2, c.day) + 7.0 / 24), 12.5);
        w.Chk_ConfirmSave->setChecked(false);
        w.close();
    }
}

// Rows typed, then the rows filled from the sites list, then the window
// closed: the fill asks first about the rows it replaces (it replaced them
// unasked), and the rows it names "???" are saved under the name the user
// gives (a file "???" was written, the question naming another file).
TEST_F(FrmPostGainsTest, RowsReplacedOrUnnamedAreOfferedForSavingUnderTheirName) {
    FirstStart();
    test::ScriptedDialogs dialogs;
    Frm_PostGains w;
    w.resize(1000, 560);
    w.show();
    w.opt_Type->button(1)->click();
    test::TypeIntoCell(*w.TDBGrid1, 0, 1, "5");
    const std::vector<std::string> typed = GridTexts(w);
    ASSERT_EQ(typed.size(), 1u);
    const QString fill = "Fill the rows: one row for each site in the sites list";
    const std::string monday = "Save changes: " + program.Home() + "MONDAY.IRR ?";
    program.Messages().answers = {vbCancel};
    test::Press(w, fill);
    EXPECT_TRUE(program.Shown(monday));
    EXPECT_EQ(GridTexts(w), typed);
    program.Messages().answers = {vbNo};
    test::Press(w, fill);
    EXPECT_EQ(GridTexts(w).size(), 12u);
    EXPECT_EQ(w.Cmb_File[1]->currentText(), "???");
    EXPECT_FALSE(std::filesystem::exists(program.Home() + "MONDAY.IRR"));
    program.Messages().shown.clear();
    program.Messages().answers = {vbYes};
    test::DialogAnswer list;
    list.fileName = program.Home() + "LIST.IRR";
    dialogs.answers.push_back(list);
    test::Press(w, "Close");
    EXPECT_TRUE(program.Shown("Save changes: " + program.Home() + "??? ?"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "save");
    EXPECT_FALSE(std::filesystem::exists(program.Home() + "???"));
    EXPECT_EQ(test::ReadFile(program.Home() + "LIST.IRR").substr(0, 19), " 11 ,1 Jan 2000,99\r");
    EXPECT_EQ(w.Cmb_File[1]->currentText(), "LIST.IRR");
    EXPECT_FALSE(w.isVisible());
}

// A date format typed on the Options tab shows at once in the date boxes it
// is for, "Date:" and the From file tab's "Date"; they kept their format
// until their date changed.
TEST_F(FrmPostGainsTest, ADateFormatTypedShowsInTheDateBoxes) {
    FirstStart();
    Frm_PostGains w;
    w.resize(1000, 560);
    w.show();
    const double date = w.Logic().Box(4).ValueD();
    test::TypeInto(w.Txt_DateFormat, "yyyy-mm-dd hh:nn");
    const QRegularExpression shown("^20[0-9][0-9]-[01][0-9]-[0-3][0-9] 08:00$");
    for (int box : {4, 1}) {
        SCOPED_TRACE(box);
        EXPECT_TRUE(shown.match(w.Txt_Edit[box]->text()).hasMatch()) << w.Txt_Edit[box]->text().toStdString();
    }
    EXPECT_DOUBLE_EQ(w.Logic().Box(4).ValueD(), date);
    // Emptied, the boxes show their dates in their own format.
    test::TypeInto(w.Txt_DateFormat, "");
    EXPECT_TRUE(w.Txt_Edit[4]->text().endsWith(" 08:00")) << w.Txt_Edit[4]->text().toStdString();
    EXPECT_DOUBLE_EQ(w.Logic().Box(4).ValueD(), date);
}

// "Units" opens the display units window, which keeps this window's date
// format ("Posting gains") beside the units. Back from it, the units options
// and the amount box show the new depth unit, and a close keeps the date
// format chosen there; the window kept the old ones and its close wrote the
// old format back over the new.
TEST_F(FrmPostGainsTest, UnitsAndTheDateFormatChosenInTheUnitsWindowStay) {
    FirstStart();
    Frm_PostGains w;
    w.resize(1000, 560);
    w.show();
    ASSERT_EQ(w.opt_unitsButton[0]->text(), "&Depth (mm)");
    w.Logic().showUnits = [&w] {
        frm_International units(&w);
        units.findChild<QLineEdit*>("txt_Label_AMT")->setText("in");
        units.findChild<QSpinBox*>("spn_Places_AMT")->setValue(2);
        units.findChild<QLineEdit*>("txt_Factor_AMT")->setText("25.4");
        units.findChild<QComboBox*>("cmb_PostGainsDateFormat")->setEditText("d/m/yyyy hh:nn");
        units.findChild<QPushButton*>("cmd_OK")->click();
    };
    test::Press(w, "Units");
    EXPECT_EQ(w.opt_unitsButton[0]->text(), "&Depth (in)");
    EXPECT_EQ(w.Txt_Edit[2]->text(), "0.98 in");
    EXPECT_EQ(w.Txt_DateFormat->text(), "d/m/yyyy hh:nn");
    test::Press(w, "Close");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(GetLocalSetting("PostGains", "DateFormat", "").ToText(), "d/m/yyyy hh:nn");
    // The next test starts from the units a first start reads.
    SaveLocalSetting("UNITS", "AMT", "mm,0,1");
    InitialiseUnits();
}

// A billing-file line: the valve in characters 1-5, its total in 48-57.
std::string BillingLine(int valve, const std::string& total) {
    std::string line(57, ' ');
    const std::string v = std::to_string(valve);
    line.replace(5 - v.size(), v.size(), v);
    line.replace(57 - total.size(), total.size(), total);
    return "MIR5000 BILLING\r\nheader 2\r\nheader 3\r\nheader 4\r\n" + line + "\r\n";
}

// "Generate Irrigation File" on the Motorola tab converts two billing files
// and asks whether to take the file it wrote for posting: No leaves the
// irrigation-file box and the layout as they were, Yes puts the file there
// in the Motorola layout, and the post puts valve 5's rise on site 5.
TEST_F(FrmPostGainsTest, AGeneratedIrrigationFileIsTakenForPostingOnlyOnYes) {
    FirstStart();
    program.WriteFile("billing/BL260222.071", BillingLine(5, "40"));
    program.WriteFile("billing/BL260222.153", BillingLine(5, "46.5"));
    Frm_PostGains w;
    ShowPostingIrrigationsFromAFile(w);
    w.Chk_Pause->setChecked(false);
    w.Cmb_Folder[0]->setEditText("billing");
    const QString before = w.Cmb_File[1]->currentText();
    const auto generate = [&](int answer) {
        program.Messages().shown.clear();
        program.Messages().answers = {vbOK, vbOK, answer};
        test::Press(w, "Generate Irrigation File");
    };
    generate(vbNo);
    ASSERT_EQ(program.Messages().shown.size(), 3u);
    EXPECT_EQ(program.Messages().shown[2].text, "Choose as the irrigation file to post:BL260222.IRR");
    EXPECT_EQ(w.Cmb_LastFile->currentText(), "BL260222.153");
    EXPECT_EQ(w.Cmb_File[1]->currentText(), before);
    EXPECT_EQ(w.Opt_FileFormat->checkedId(), 0);
    // Again from the first file: the same file is written, and taken.
    w.Cmb_LastFile->setEditText("");
    generate(vbYes);
    EXPECT_EQ(w.Cmb_File[1]->currentText(), "BL260222.IRR");
    EXPECT_EQ(w.Opt_FileFormat->checkedId(), 3);
    program.Messages().shown.clear();
    test::Press(w, "Post");
    EXPECT_EQ(program.Messages().shown.back().text, "Posting finished\r\n1 irrigation posted");
    EXPECT_DOUBLE_EQ(Delivered(5, DateSerial(2026, 2, 22) + 15.5 / 24), 6.5);
}

TEST_F(FrmPostGainsTest, CaptionsComeFromTheShippedLanguageFile) {
    std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
    Frm_PostGains w;
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    for (QWidget* control : w.findChildren<QWidget*>()) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(control)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(control)) text = l->text();
        if (auto* g = qobject_cast<QGroupBox*>(control)) text = g->title();
        EXPECT_FALSE(text.startsWith("NT")) << control->objectName().toStdString();
    }
    for (int tab = 0; tab < w.SSTab1->count(); ++tab) EXPECT_FALSE(w.SSTab1->tabText(tab).startsWith("NT"));
    EXPECT_EQ(w.SSTab1->tabText(6), "Motorola");
    EXPECT_EQ(w.Cmd_Doit[3]->text(), "Pa&use");
    EXPECT_EQ(w.Cmd_Doit[6]->toolTip(), "Generate an irrigation file from MIR5 billing files");
    for (int id : {100, 133, 38032, 38033, 39103, 39110, 39111, 40021}) {
        EXPECT_NE(GetLanguageText(id).substr(0, 2), "NT") << id;
    }
}

// At its opening size the season box and the boxes beside "&Current",
// "&Group", "&Farm" and "C&rop" show the demonstration's names whole, and so
// do their open lists ("Hillside Tunnel 3" read "Hillside Tunnel").
TEST_F(FrmPostGainsTest, AtItsOpeningSizeTheSeasonAndSiteSetBoxesShowWholeNames) {
    FirstStart();
    Frm_PostGains w;
    w.show();
    QApplication::processEvents();
    Grab(w, 0, "opening-size");
    for (QComboBox* box : {w.cmb_PostYear[0], w.Cmb_Sites, w.Cmb_Groups, w.Cmb_Farms, w.Cmb_Crops}) {
        SCOPED_TRACE(box->objectName().toStdString());
        ASSERT_GT(box->count(), 0);
        test::ExpectComboEntriesWhole(*box);
    }
    EXPECT_GE(w.Cmb_Sites->findText("Hillside Tunnel 3", Qt::MatchContains), 0);
    // Not at the cost of the sites list or of a caption.
    test::ExpectListLinesWhole(*w.Lst_Sites);
    test::ExpectControlsInsideWithWholeCaptions(w);
}

TEST_F(FrmPostGainsTest, AtItsSmallestSizeEveryCaptionShowsWhole) {
    std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
    Frm_PostGains w;
    w.show();
    w.resize(w.minimumSizeHint());
    for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
        w.SSTab1->setCurrentIndex(tab);
        Grab(w, tab, "smallest-" + std::to_string(tab));
        test::ExpectControlsInsideWithWholeCaptions(w);
    }
}

// The sites a choice lists are read without the shared set of sites: a run
// of another window that walks that set meanwhile (an import, whose window
// lets the menus through) goes on over all of it, from where it was.
TEST_F(FrmPostGainsTest, ListingAChoiceLeavesAnotherRunsSetOfSitesAlone) {
    FirstStart();
    CSeasons& seasons = Seasons();
    ASSERT_TRUE(seasons.BigLoopCreate(2, 0, 0, false));
    ASSERT_TRUE(seasons.BigLoopMoveNext());
    ASSERT_TRUE(seasons.BigLoopMoveNext());
    const long site = seasons.BigLoopSiteID();
    Frm_PostGains w;
    w.resize(1000, 560);
    w.show();
    QApplication::processEvents();
    struct Choice {
        QComboBox* box;
        const char* name;
        int sites;
    } choices[] = {{w.Cmb_Farms, "Stony Creek", 4}, {w.Cmb_Groups, "Drip sites", 3}};
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.name);
        const int at = c.box->findText(c.name, Qt::MatchContains);
        ASSERT_GE(at, 0);
        c.box->setCurrentIndex(at);
        emit c.box->activated(at);
        EXPECT_EQ(w.Lst_Sites->count(), c.sites);
    }
    EXPECT_EQ(seasons.Batch().whichSites, 0) << "a list built a set of its own";
    EXPECT_EQ(seasons.BigLoopPosition(), 3);
    EXPECT_EQ(seasons.Sites().CurrentRID(), site);
    int rest = 0;
    while (seasons.BigLoopMoveNext()) ++rest;
    EXPECT_EQ(rest, 9) << "the run did not go on over every site";
    seasons.BigLoopEnd();
    w.close();
}

}  // namespace
}  // namespace terva
