// A season made from nothing, then edited as a consultant edits one. After
// each edit and update the root-zone amounts, water use and the next
// irrigation the program shows are checked against the same sums worked out
// here, so a figure kept from an earlier pass shows as a wrong figure.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/paths/program_home.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "draw/styles/plot_styles.h"
#include "editors/crops/ui/frm_crops_editor.h"
#include "editors/site_editor/ui/frm_edit_site.h"
#include "intake/posting/post_readings.h"
#include "intake/posting/ui/frm_post_readings_file.h"
#include "predict/predictions/ui/frm_predictions.h"
#include "readings/site_readings_store.h"
#include "readings/ui/frm_calibrations.h"
#include "readings/ui/frm_post_gains.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "runtime/settings/settings.h"
#include "runtime/ui/qt_text.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "seasons/ui/frm_edit_season.h"
#include "support/demo_season_open.h"
#include "support/program_trace_file.h"
#include "support/test_program.h"
#include "support/ui/new_season.h"
#include "support/ui/press.h"
#include "support/ui/typed_entries.h"
#include "windows/get_big_loop.h"
#include "windows/readings/readings_grid.h"
#include "windows/readings/ui/frm_column_dialogs.h"
#include "windows/readings/ui/frm_readings.h"
#include "windows/readings_graphs_menus.h"
#include "windows/ui/frm_get_big_loop.h"

namespace terva::season_edits {

constexpr long kSerial = 4242;
constexpr double kIntercept = -5;
const std::vector<double> kDepths = {20, 40, 60, 80};
const std::vector<double> kFull = {35, 33, 30, 28}, kRefill = {25, 23, 20, 18};

// The soil each depth stands for (cm): from halfway to the depth above (the
// surface for the first) to halfway to the one below (as far again for the
// last); a zone's amount (mm) adds each depth's share of it.
double ZoneAmount(const std::vector<double>& water, double bottom) {
    double mm = 0;
    for (std::size_t i = 0; i < kDepths.size(); ++i) {
        const double from = i == 0 ? 0 : (kDepths[i - 1] + kDepths[i]) / 2;
        const double to = i + 1 < kDepths.size() ? (kDepths[i] + kDepths[i + 1]) / 2 : kDepths[i] + (kDepths[i] - from);
        const double overlap = std::min(to, bottom) - from;
        if (overlap > 0) mm += water[i] / 100 * overlap * 10;
    }
    return mm;
}

// What the site is, worked out by hand.
struct Hand {
    double slope = 0.01;
    double bottom = 70;
    std::vector<double> full = kFull, refill = kRefill;
    // Probe readings in date order: counts, or the soil water typed as it is.
    std::vector<double> dates;
    std::vector<std::vector<double>> counts, water;
    // Gains between readings (effective = delivered): date and mm.
    std::vector<std::pair<double, double>> gains;

    // A drip site waters every so many days, towards halfway between Full and Refill.
    int dripDays = 0;

    double Water(std::size_t r, std::size_t depth) const {
        return water.empty() ? slope * counts[r][depth] + kIntercept : water[r][depth];
    }
    double RZ1(std::size_t r) const {
        std::vector<double> w;
        for (std::size_t k = 0; k < kDepths.size(); ++k) w.push_back(Water(r, k));
        return ZoneAmount(w, bottom);
    }
    double Gained(double from, double to) const {
        double mm = 0;
        for (const auto& [d, amount] : gains)
            if (d > from && d <= to) mm += amount;
        return mm;
    }
    double Dwu(std::size_t r) const {
        return (RZ1(r - 1) + Gained(dates[r - 1], dates[r]) - RZ1(r)) / (dates[r] - dates[r - 1]);
    }
    double Full() const { return ZoneAmount(full, bottom); }
    double Refill() const { return ZoneAmount(refill, bottom); }
    std::size_t Last() const { return dates.size() - 1; }
    double Due() const {
        if (dripDays > 0) return dates[Last()] + dripDays;
        return dates[Last()] + (RZ1(Last()) - Refill()) / Dwu(Last());
    }
    double Amount() const {
        if (dripDays > 0) return (Full() + Refill()) / 2 - RZ1(Last()) + dripDays * Dwu(Last());
        return Full() - Refill();
    }
};

class SeasonEdits : public test::ProgramTest {
protected:
    void SetUp() override {
        test::TraceAsTheProgramDoes();
        ASSERT_TRUE(test::StartOnTheDemoSeason(program.Home()));
        program.SetNow(DateSerial(2027, 1, 20) + 0.5);
        UpdateSettings().SetEffectiveMethod(0, 1);
        UpdateSettings().SetEffectiveMethod(1, 1);
        program.Messages().shown.clear();
        hand.dates = {DateSerial(2027, 1, 5) + 8.0 / 24, DateSerial(2027, 1, 12) + 8.0 / 24,
                      DateSerial(2027, 1, 19) + 8.0 / 24};
        hand.counts = {{3800, 3600, 3300, 3100}, {3400, 3200, 3000, 2900}, {3600, 3400, 3100, 2900}};
        hand.gains = {{DateSerial(2027, 1, 9) + 0.5, 12}, {DateSerial(2027, 1, 15) + 0.5, 25}};
    }
    void TearDown() override {
        readings.reset();
        BindSeasonRegister({});
    }
    void NoErrorReports(const std::string& step) {
        for (const auto& box : program.Messages().shown)
            EXPECT_EQ(box.text.find("Number: "), std::string::npos) << step << ": " << box.text;
        program.Messages().shown.clear();
    }
    CSites& Sites() { return Seasons().Sites(); }

    void InsertColumns(const char* type, const char* start, int number) {
        Frm_InsertColumns w;
        w.show();
        QApplication::processEvents();
        const int at = w.cmbColumnTypes->findText(type, Qt::MatchStartsWith);
        ASSERT_GE(at, 0) << type;
        w.cmbColumnTypes->setCurrentIndex(at);
        emit w.cmbColumnTypes->activated(at);
        w.txtStartDate->setText(start);
        w.txtIncrement->setText("168");
        w.txtNumber->setText(QString::number(number));
        w.Command(1)->click();
    }
    std::vector<long> Columns(std::int16_t type) {
        std::vector<long> out;
        for (long c = 1; c <= test::CurrentSiteStore().RecordCount(); ++c)
            if (test::CurrentSiteStore().ColType(c) == type) out.push_back(c);
        return out;
    }

    // The season, its probe and one site with its readings typed and updated.
    void MakeSeason(bool keydata = false) {
        season = test::MakeEmptySeasonCurrent("Trial season");
        ASSERT_NE(season, 0);
        SetSlope(hand.slope, true);
        {
            Frm_EditSite w;
            test::ShowTheSiteEditorCopyingTheCurrentSite(w);
            test::TypeInto(w.Txt_EditSite[kSiteBoxName], "North paddock");
            for (std::size_t k = 0; k < kDepths.size(); ++k) {
                test::TypeInto(w.txt_Depth[k + 1], QString::number(kDepths[k]));
                test::TypeInto(w.txt_Horizon[k + 1], "1");
            }
            test::TypeInto(w.txt_RootZone[1], "0");
            test::TypeInto(w.txt_RootZone[4], "70");
            if (keydata && !keydataFromCrop) ChooseKeydataRows(w);
            test::Press(w, "Save");
            ASSERT_EQ(w.Logic().EditMode(), kSiteViewing);
            test::Press(w, "Close");
        }
        ASSERT_TRUE(Sites().FindRidAndSynchronise(1, "test"));
        if (keydataFromCrop) CopyKeydataRowsFromACrop();
        InsertColumns("Probe", "5 Jan 2027 08:00", 3);
        if (!keydata) {
            InsertColumns("Rain", "9 Jan 2027 12:00", 1);
            InsertColumns("Irrigation", "15 Jan 2027 12:00", 1);
        }
        NoErrorReports("insert columns");
        readings = std::make_unique<Frm_Readings>();
        readings->popUp = [] {};
        readings->resize(1000, 600);
        readings->show();
        readings->Activate();
        QApplication::processEvents();
        ASSERT_EQ(Columns(1).size(), 3u);
        TypeFullAndRefill();
        if (keydata) {
            // A keydata gain belongs to the period its reading ends.
            hand.gains = {{hand.dates[1], 12}, {hand.dates[2], 25}};
            CVCRData& s = test::CurrentSiteStore();
            s.SetCell(s.DRRow(), Columns(1)[1], Variant(12.0));
            s.SetCell(s.DIRow(), Columns(1)[2], Variant(25.0));
        } else {
            const std::vector<long> gains = {Columns(3).at(0), Columns(2).at(0)};
            for (std::size_t g = 0; g < 2; ++g)
                test::CurrentSiteStore().SetCell(test::CurrentSiteStore().DeliveredRow(), gains[g],
                                                 Variant(hand.gains[g].second));
        }
        test::SetReadingsDisplay(1);
        for (std::size_t r = 0; r < 3; ++r) TypeCounts(Columns(1)[r], hand.counts[r]);
        test::SetReadingsDisplay(0);
        Update();
        NoErrorReports("made");
    }
    // Gains kept in the keydata items (in the site editor or the Crops
    // window): irrigation K4, effective irrigation K2, rain K3, effective
    // rain K1.
    template <class Window>
    static void ChooseKeydataRows(Window& w) {
        w.Opt_GainsSavedIn[1]->click();
        const int items[] = {4, 2, 3, 1};
        for (int k = 0; k < 4; ++k) {
            const int at = w.Cmb_KeyRow[k]->findData(items[k]);
            ASSERT_GE(at, 0) << k;
            w.Cmb_KeyRow[k]->setCurrentIndex(at);
            emit w.Cmb_KeyRow[k]->activated(at);
        }
    }
    // The same keydata items chosen on the crop shown in the Crops window and
    // copied from it to every site of the season.
    void CopyKeydataRowsFromACrop() {
        Frm_CropsEditor& w = CropsEditor(nullptr);
        w.show();
        QApplication::processEvents();
        ChooseKeydataRows(w);
        // Only the gains' place is copied, not the crop's other values.
        test::Press(w, "Clear copies");
        w.Chk_CopyOption[21]->click();
        test::Press(w, "Save");
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            Frm_GetBigLoop& chooser = GetBigLoopDialog();
            chooser.Logic().SetWhichSite(0);
            QApplication::processEvents();
            chosen = true;
            test::Press(chooser, "Copy");
        });
        program.Messages().answers = {vbYes};
        test::Press(w, "Copy");
        EXPECT_TRUE(chosen);
        test::Press(w, "Close");
        // The window holds this program's sites: the next test's program
        // makes its own.
        delete &w;
        NoErrorReports("crop copied");
        ASSERT_TRUE(Sites().FindRidAndSynchronise(1, "test"));
        EXPECT_EQ(Sites().SiteOption(41), 1);
        EXPECT_EQ(Sites().SiteOption(44), 3);
    }
    void TypeFullAndRefill() {
        for (std::size_t k = 0; k < kDepths.size(); ++k) {
            const int row = Frm_ReadingsLogic::fi_FirstScrollRow + static_cast<int>(k);
            test::TypeReadingsCell(*readings, row, -2, std::to_string(static_cast<int>(hand.full[k])));
            test::TypeReadingsCell(*readings, row, -1, std::to_string(static_cast<int>(hand.refill[k])));
        }
    }
    // A second site beside the paddock, made as a copy of it: drip, its own
    // Full and Refill, its soil water typed as read, and its emitters typed
    // in the scheduling window. The hand becomes the new site's.
    void MakeDripSite() {
        paddock = hand;
        hand.full = {40, 38, 35, 30};
        hand.refill = {30, 28, 26, 22};
        hand.counts.clear();
        hand.water = {{38, 36, 33, 29}, {34, 33, 31, 28}, {33, 32, 30, 27}};
        hand.gains.clear();
        hand.dripDays = 7;
        {
            Frm_EditSite w;
            w.resize(1100, 640);
            w.show();
            QApplication::processEvents();
            test::Press(w, "New");
            test::TypeInto(w.Txt_EditSite[kSiteBoxName], "Vine rows");
            test::Press(w, "Save");
            ASSERT_EQ(w.Logic().EditMode(), kSiteViewing);
            test::Press(w, "Close");
        }
        ASSERT_EQ(Sites().CurrentRID(), 2);
        InsertColumns("Probe", "5 Jan 2027 08:00", 3);
        readings->Activate();
        QApplication::processEvents();
        ASSERT_EQ(Columns(1).size(), 3u);
        TypeFullAndRefill();
        for (std::size_t r = 0; r < hand.water.size(); ++r)
            for (std::size_t k = 0; k < kDepths.size(); ++k)
                test::TypeReadingsCell(*readings, Frm_ReadingsLogic::fi_FirstScrollRow + static_cast<int>(k),
                                       Columns(1)[r], std::to_string(static_cast<int>(hand.water[r][k])));
        {
            Frm_Predictions w;
            w.resize(1200, 800);
            w.show();
            QApplication::processEvents();
            w.Group("Opt_AllowEdit")->button(1)->click();
            w.Group("Opt_IrrigationMode")->button(2)->click();
            // Area (ha), daily watering time, row and emitter spacing (cm),
            // emitter rate (l/hr), wetted width (cm).
            for (const auto& [box, text] : std::vector<std::pair<int, const char*>>{
                     {0, "1"}, {1, "6:00"}, {3, "300"}, {4, "50"}, {5, "2"}, {7, "60"}}) {
                auto* e = qobject_cast<QLineEdit*>(w.Control("txt_Irrigation", box));
                e->setFocus();
                e->selectAll();
                test::TypeKeys(*e, text);
                emit e->editingFinished();
            }
            Refresh(w);
            w.reject();
        }
        Update();
        NoErrorReports("drip site made");
    }
    static void Refresh(Frm_Predictions& w) {
        qobject_cast<QPushButton*>(w.Control("cmd_doit", 1))->click();
        QApplication::processEvents();
    }
    static std::string Shown(Frm_Predictions& w, const char* name, int index = -1) {
        QWidget* c = w.Control(name, index);
        if (auto* l = qobject_cast<QLabel*>(c)) return l->text().toStdString();
        if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text().toStdString();
        return "<none>";
    }
    void TypeCounts(long column, const std::vector<double>& counts) {
        test::TypeReadingsCell(*readings, readings->Logic().SNRow(), column, std::to_string(kSerial));
        for (std::size_t k = 0; k < kDepths.size(); ++k)
            test::TypeReadingsCell(*readings, Frm_ReadingsLogic::fi_FirstScrollRow + static_cast<int>(k), column,
                                   std::to_string(static_cast<long>(counts[k])));
    }
    // The calibration's slope, typed in the Calibrations window's grid.
    void SetSlope(double slope, bool newSerial) {
        frm_Calibrations w;
        w.show();
        QApplication::processEvents();
        if (newSerial) {
            program.Messages().inputs = {std::to_string(kSerial)};
            w.cmd_NewSerial->click();
        } else {
            const auto found = w.lst_serial->findItems(QString::number(kSerial), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            w.lst_serial->setCurrentItem(found[0]);
        }
        QAbstractItemModel* model = w.TDBGridCalibrations->model();
        ASSERT_EQ(model->rowCount(), 1);
        ASSERT_TRUE(model->setData(model->index(0, 2), QString::number(slope)));
        if (newSerial) {
            ASSERT_TRUE(model->setData(model->index(0, 3), QString::number(kIntercept)));
        }
        test::Press(w, "Close");
        hand.slope = slope;
    }
    void Update() {
        readings->Logic().Command(2);
        readings->Logic().Command(4);
    }
    // A probe's dump of the next reading, 26 Jan 2027 08:00, written by hand
    // into the post folder: the logger's keydata items, then the counts
    // deepest first.
    void WriteDump(int keydataItems, const std::string& keydata) {
        std::filesystem::create_directories(program.Home() + "pf");
        SaveLocalSetting("PostReadings", "PostFileFolder", Variant(program.Home() + "pf"));
        SaveLocalSetting("PostReadings", "CurrentPostFolder", Variant(program.Home() + "pf"));
        SaveLocalSetting("GENERAL", "PostSeason", Variant(static_cast<int>(season)));
        std::string text = " 03," + std::to_string(kSerial) + ",CNT,8800," + std::to_string(keydataItems) + ",4\r\n";
        for (int i = 1; i <= 16; ++i) text += std::to_string(i) + ",0,0\r\n";
        text += "1,46413.3333333333," + keydata + "2880,3050,3300,3500\r\n";
        program.WriteFile("pf/26JAN27.PST", text);
        hand.dates.push_back(DateSerial(2027, 1, 26) + 8.0 / 24);
        hand.counts.push_back({3500, 3300, 3050, 2880});
    }
    // Posts the dump through Post Readings, answering its waits, and shows the
    // site's readings again; gives the file the window offered.
    std::string PostDump() {
        std::string offered;
        {
            frm_PostReadingsFile w;
            PostReadingsLogic& logic = w.Logic();
            logic.confirmHeader = [](const HeaderCheck&, std::int32_t&, std::int32_t&) { return true; };
            const auto wait = logic.waitWhile;
            logic.waitWhile = [&](const std::function<bool()>& waiting) {
                w.cmd_doit[1]->click();
                wait(waiting);
            };
            w.show();
            QApplication::processEvents();
            offered = w.Cmb_PostFile->currentText().toStdString();
            test::Press(w, "Post");
        }
        NoErrorReports("posted");
        EXPECT_TRUE(Sites().FindRidAndSynchronise(1, "test"));
        readings->Activate();
        QApplication::processEvents();
        return offered;
    }
    // Posts one irrigation to every site the posting window lists, pressing
    // Post twice; gives the number of sites listed.
    int PostIrrigationTwice(const std::string& when, const std::string& amount, const std::string& finished) {
        Frm_PostGains w;
        w.resize(1000, 560);
        w.show();
        for (int i = 0; i < w.Lst_Sites->count(); ++i) w.Lst_Sites->item(i)->setCheckState(Qt::Checked);
        w.Opt_Which->button(1)->click();
        w.Chk_Pause->setChecked(false);
        w.Chk_Estimate->setChecked(false);
        w.opt_GainType->button(1)->click();
        w.Txt_Edit[4]->setText(ToQt(when));
        w.Logic().Txt_Edit_Change(4);
        w.Txt_Edit[5]->setText(ToQt(amount));
        w.Logic().Txt_Edit_Change(5);
        for (int press = 1; press <= 2; ++press) {
            program.Messages().shown.clear();
            test::Press(w, "Post");
            EXPECT_FALSE(program.Messages().shown.empty()) << press;
            if (!program.Messages().shown.empty()) {
                EXPECT_EQ(program.Messages().shown.back().text, "Posting finished\r\n" + finished) << press;
            }
        }
        program.Messages().shown.clear();
        test::Press(w, "Close");
        return w.Lst_Sites->count();
    }
    // Every figure of the site against the hand's.
    void Check(const std::string& step) {
        SCOPED_TRACE(step);
        CVCRData& s = test::CurrentSiteStore();
        const std::vector<long> probes = Columns(1);
        std::size_t r = 0;
        for (long c : probes) {
            if (s.Data(s.FirstProbeRow(), c).IsNull()) continue;
            ASSERT_LT(r, hand.dates.size());
            EXPECT_NEAR(s.ColumnDate(c), hand.dates[r], 1e-4);
            EXPECT_NEAR(s.Value(s.FirstProbeRow(), c).Number(), hand.Water(r, 0), 1e-4) << "reading " << r;
            EXPECT_NEAR(s.Value(s.RZ1Row(), c).Number(), hand.RZ1(r), 0.05) << "RZ1 of reading " << r;
            EXPECT_NEAR(s.Value(s.DeficitRow(), c).Number(), hand.Full() - hand.RZ1(r), 0.05) << "deficit " << r;
            if (r > 0) {
                EXPECT_NEAR(s.Value(s.PDwuRow(), c).Number(), hand.Dwu(r), 0.01) << "water use " << r;
            }
            ++r;
        }
        EXPECT_EQ(r, hand.dates.size());
        EXPECT_NEAR(s.Value(s.RZ1Row(), -2).Number(), hand.Full(), 0.05);
        EXPECT_NEAR(s.Value(s.RZ1Row(), -1).Number(), hand.Refill(), 0.05);
        EXPECT_NEAR(Sites().GetFieldD("CRNTAMT"), hand.RZ1(hand.Last()), 0.05);
        EXPECT_NEAR(Sites().GetFieldD("SCHEDULEDATE"), hand.Due(), 1.0 / 96)
            << Format(Variant::Date(Sites().GetFieldD("SCHEDULEDATE")), "d mmm yyyy hh:nn") << " for "
            << Format(Variant::Date(hand.Due()), "d mmm yyyy hh:nn");
        EXPECT_NEAR(Sites().GetFieldD("SCHEDULEAMT"), hand.Amount(), 0.05);
        {
            Frm_Predictions w;
            w.resize(1200, 800);
            w.show();
            QApplication::processEvents();
            const QString date = qobject_cast<QLineEdit*>(w.Control("Txt_PredictDate", 3))->text();
            EXPECT_TRUE(date.contains(QString::fromStdString(Format(Variant::Date(hand.Due()), "d mmm yyyy"))))
                << date.toStdString() << " for " << Format(Variant::Date(hand.Due()), "d mmm yyyy hh:nn");
            w.reject();
        }
        NoErrorReports(step);
    }

    Hand hand, paddock;
    bool keydataFromCrop = false;
    long season = 0;
    std::unique_ptr<Frm_Readings> readings;
};

// The probe's slope typed again in the Calibrations window changes no cell of
// the readings: the Update after it still works out every root zone, water
// use and the next irrigation from the new equation.
TEST_F(SeasonEdits, ASlopeTypedAgainMovesEveryRootZoneAtTheNextUpdate) {
    MakeSeason();
    Check("made");
    SetSlope(0.012, false);
    Update();
    Check("slope 0.012");
    Update();
    Check("updated again");
}

// A site keeping its rain and irrigation in keydata items, made in the site
// editor: the gains typed on the readings count in the period each reading
// ends, and a second Update moves nothing.
TEST_F(SeasonEdits, GainsKeptInKeydataItemsCountInThePeriodTheirReadingEnds) {
    MakeSeason(true);
    ASSERT_GT(test::CurrentSiteStore().DRRow(), 0);
    ASSERT_GT(test::CurrentSiteStore().EIRow(), 0);
    Check("keydata site");
    Update();
    Check("updated again");
    // A rain that would fill the soil past Full is cut to what it can hold:
    // it falls 3/7 of the way through its week, the soil drying till then at
    // the water use of the week before.
    UpdateSettings().SetChopToFull(1);
    UpdateSettings().SetEffectiveDWU(0, 0);
    CVCRData& s = test::CurrentSiteStore();
    const long last = Columns(1)[2];
    s.SetCell(s.DRRow(), last, Variant(80.0));
    const double held = hand.Full() - (hand.RZ1(1) - 3 * hand.Dwu(1));
    ASSERT_LT(held, 79);
    hand.gains.push_back({hand.dates[2], held});
    for (int pass = 1; pass <= 2; ++pass) {
        Update();
        EXPECT_NEAR(s.Value(s.ERRow(), last).Number(), held, 0.05) << pass;
        EXPECT_NEAR(s.Value(s.DRRow(), last).Number(), 80, 1e-9) << pass;
        Check("rain cut at Full, update " + std::to_string(pass));
    }
}

// A probe's dump of the next reading, written by hand and posted through Post
// Readings, is the site's fourth reading; posted again it adds nothing, and
// every figure stays as one post gave it.
TEST_F(SeasonEdits, AReadingPostedFromADumpFileTwiceIsHeldOnce) {
    MakeSeason();
    WriteDump(0, "");
    for (int post = 1; post <= 2; ++post) {
        SCOPED_TRACE("post " + std::to_string(post));
        EXPECT_EQ(PostDump(), "26JAN27.PST");
        EXPECT_EQ(test::ReadFile(program.Home() + "pf/26JAN27.PST").substr(0, 4), "P03,");
        EXPECT_EQ(Columns(1).size(), 4u);
        // The run updates the site it posts to.
        Check("posted");
        Update();
        Check("updated");
    }
}

// An irrigation posted twice through the posting window to a keydata site on
// the day of a reading takes the place of the one typed there, once.
TEST_F(SeasonEdits, AnIrrigationPostedTwiceToAKeydataSiteIsHeldOnce) {
    MakeSeason(true);
    PostIrrigationTwice("19 Jan 2027 06:00", "40", "1 irrigation posted");
    readings->Activate();
    CVCRData& s = test::CurrentSiteStore();
    EXPECT_NEAR(s.Value(s.DIRow(), Columns(1)[2]).Number(), 40, 1e-9);
    hand.gains.back().second = 40;
    for (int pass = 1; pass <= 2; ++pass) {
        Update();
        Check("update " + std::to_string(pass));
    }
}

// A reading posted from a dump with the rain read at the tube in its keydata
// items: on a keydata site the rain counts in the period the reading ends.
TEST_F(SeasonEdits, RainPostedWithAReadingToAKeydataSiteCountsInItsPeriod) {
    MakeSeason(true);
    // K4 to K1 before the counts: 14 mm of rain in K3.
    WriteDump(4, "0,14,0,0,");
    hand.gains.push_back({hand.dates.back(), 14});
    PostDump();
    CVCRData& s = test::CurrentSiteStore();
    ASSERT_EQ(Columns(1).size(), 4u);
    EXPECT_NEAR(std::abs(s.Value(s.DRRow(), Columns(1)[3]).Number()), 14, 1e-9);
    for (int pass = 1; pass <= 2; ++pass) {
        Update();
        Check("update " + std::to_string(pass));
    }
}

// The keydata items chosen on a crop and copied to the site: its gains go to
// those items and count as the site editor's choice makes them count.
TEST_F(SeasonEdits, KeydataItemsCopiedFromACropHoldTheSitesGains) {
    keydataFromCrop = true;
    MakeSeason(true);
    ASSERT_GT(test::CurrentSiteStore().DRRow(), 0);
    Check("keydata from the crop");
    Update();
    Check("updated again");
}

// The keydata items copied from a crop while the site's readings window is
// open: the window reads the site's gains from those items from then on, and
// a count typed there before the copy and not yet saved is kept, with the
// gains already there.
TEST_F(SeasonEdits, KeydataItemsCopiedFromACropReachTheOpenReadingsWindow) {
    MakeSeason();
    ASSERT_EQ(test::CurrentSiteStore().DRRow(), 0);
    const long newest = Columns(1).back();
    const long rain = Columns(3).at(0), irrigation = Columns(2).at(0);
    test::SetReadingsDisplay(1);
    test::TypeReadingsCell(*readings, Frm_ReadingsLogic::fi_FirstScrollRow, newest, "3650");
    test::SetReadingsDisplay(0);
    CopyKeydataRowsFromACrop();
    QApplication::processEvents();
    CVCRData& s = test::CurrentSiteStore();
    EXPECT_EQ(s.DIRow(), s.RowNumber("K4"));
    EXPECT_EQ(s.EIRow(), s.RowNumber("K2"));
    EXPECT_EQ(s.DRRow(), s.RowNumber("K3"));
    EXPECT_EQ(s.ERRow(), s.RowNumber("K1"));
    EXPECT_GT(s.DRRow(), 0);
    // What the window shows is the store read again from the file.
    EXPECT_EQ(readings->Logic().Store()->Text(s.DeliveredRow(), rain), "12");
    EXPECT_EQ(readings->Logic().Store()->Text(s.DeliveredRow(), irrigation), "25");
    test::SetReadingsDisplay(1);
    EXPECT_EQ(readings->Logic().Store()->Text(s.FirstProbeRow(), newest), "3650");
    test::SetReadingsDisplay(0);
    s.SetLoaded(false);
    ASSERT_TRUE(s.RefreshReadings(0));
    test::SetReadingsDisplay(1);
    EXPECT_EQ(s.Value(s.FirstProbeRow(), newest).ToText(), "3650") << "the typed count was not saved";
    test::SetReadingsDisplay(0);
    NoErrorReports("crop copied");
}

// The root zone narrowed in the site editor changes no cell of the readings:
// the Update after it sums Full, Refill and every reading over the new zone.
TEST_F(SeasonEdits, ARootZoneNarrowedInTheSiteEditorIsSummedAtTheNextUpdate) {
    MakeSeason();
    {
        Frm_EditSite w;
        w.resize(1100, 640);
        w.show();
        QApplication::processEvents();
        ASSERT_EQ(w.Logic().EditMode(), kSiteViewing);
        test::TypeInto(w.txt_RootZone[4], "50");
        test::Press(w, "Save");
        ASSERT_EQ(w.Logic().EditMode(), kSiteViewing);
        test::Press(w, "Close");
    }
    hand.bottom = 50;
    Update();
    Check("root zone 0-50");
}

// A probe column inserted for the next reading, updated before its counts are
// typed, leaves the site on its last reading; its counts typed and updated,
// the site moves on to it, and a second Update moves nothing.
TEST_F(SeasonEdits, AProbeColumnInsertedForTheNextReadingCountsOnlyOnceItHasCounts) {
    MakeSeason();
    test::SetReadingsDisplay(1);
    test::TypeReadingsCell(*readings, Frm_ReadingsLogic::fi_FirstScrollRow, Columns(1)[2], "3700");
    test::SetReadingsDisplay(0);
    hand.counts[2][0] = 3700;
    Update();
    Check("count typed");
    InsertColumns("Probe", "26 Jan 2027 08:00", 1);
    Update();
    Check("empty probe column");
    test::SetReadingsDisplay(1);
    TypeCounts(Columns(1)[3], {3500, 3300, 3050, 2880});
    test::SetReadingsDisplay(0);
    hand.dates.push_back(DateSerial(2027, 1, 26) + 8.0 / 24);
    hand.counts.push_back({3500, 3300, 3050, 2880});
    Update();
    Check("counts typed");
    Update();
    Check("updated again");
}

// The drip site's delivered volume comes from its emitters through
// "Calculate volume"; with it the next watering shows as a volume, a watering
// time and litres per emitter.
TEST_F(SeasonEdits, CalculateVolumeGivesADripSiteItsVolumeAndItsWateringTime) {
    MakeSeason();
    MakeDripSite();
    Check("drip site");
    Frm_Predictions w;
    w.resize(1200, 800);
    w.show();
    QApplication::processEvents();
    // 1 ha in rows 3 m apart, an emitter every 0.5 m: 6,667 emitters, each
    // wetting 60 by 50 cm (0.2 ha in all); 2 l/hr on 0.3 sq m is 6.67 mm/hr,
    // 40 mm in the 6 hours of a day's watering.
    EXPECT_EQ(Shown(w, "lbl_EmitterCount"), "6,667");
    EXPECT_EQ(Shown(w, "lbl_BowlArea"), "0.3 sq m/emit");
    EXPECT_EQ(Shown(w, "lbl_Calculated", 0), "40 mm");
    EXPECT_EQ(Shown(w, "lbl_Calculated", 2), "7 mm/hr");
    EXPECT_EQ(Shown(w, "Lbl_DWU", 9), "40.0 mm/day");
    w.Group("Opt_AllowEdit")->button(1)->click();
    program.Messages().shown.clear();
    program.Messages().answers = {vbYes};
    qobject_cast<QPushButton*>(w.Control("cmd_doit", 6))->click();
    ASSERT_FALSE(program.Messages().shown.empty());
    // 1 ha x 0.25 day x 2 / (3 x 0.5) mm/hr x 24 x 10
    EXPECT_EQ(program.Messages().shown.back().text, "Calculate Volume from emitter+time+area = 80 Kl ?");
    program.Messages().shown.clear();
    Refresh(w);
    ASSERT_TRUE(Sites().RefreshSites());
    ASSERT_TRUE(Sites().FindRID(2, false));
    EXPECT_NEAR(Sites().GetFieldD("WATERVOL"), 80, 1e-4);
    // The next watering, 16 mm: 2 kl a mm over the wetted area, 9 minutes a
    // mm, 0.3 l a mm from each emitter.
    ASSERT_NEAR(hand.Amount(), 16, 1e-9);
    const struct {
        int units;
        const char* text;
    } shown[] = {{1, "32 Kl"}, {2, "02:24"}, {3, "5 l"}, {0, "16 mm"}};
    for (const auto& [units, text] : shown) {
        w.Group("Opt_IrrigationUnits")->button(units)->click();
        QApplication::processEvents();
        EXPECT_EQ(Shown(w, "Txt_Deliver", 3), text) << "units " << units;
    }
    NoErrorReports("units");
    w.reject();
}

// An irrigation posted twice through the posting window to the paddock and
// the drip site is held once on each; updates, going to the other site and
// back, and the readings read again from the season file keep every figure.
TEST_F(SeasonEdits, AnIrrigationPostedTwiceToBothSitesCountsOnceThroughUpdatesAndAReload) {
    MakeSeason();
    MakeDripSite();
    EXPECT_EQ(PostIrrigationTwice("16 Jan 2027 06:00", "10", "2 irrigations posted"), 2);
    const double when = DateSerial(2027, 1, 16) + 6.0 / 24;
    hand.gains.push_back({when, 10});
    paddock.gains.push_back({when, 10});
    readings->Activate();
    for (int pass = 1; pass <= 2; ++pass) {
        Update();
        Check("drip site, update " + std::to_string(pass));
    }
    EXPECT_EQ(Columns(2).size(), 1u);
    std::swap(hand, paddock);
    ASSERT_TRUE(Sites().FindRidAndSynchronise(1, "test"));
    readings->Activate();
    Update();
    Check("paddock");
    EXPECT_EQ(Columns(2).size(), 2u);
    std::swap(hand, paddock);
    ASSERT_TRUE(Sites().FindRidAndSynchronise(2, "test"));
    readings->Activate();
    Update();
    Check("back on the drip site");
    // A soil water typed again moves the drip site's next watering.
    test::TypeReadingsCell(*readings, Frm_ReadingsLogic::fi_FirstScrollRow, Columns(1)[2], "35");
    hand.water[2][0] = 35;
    Update();
    Check("soil water typed again");
    // Read again from the season file, as the next start reads it.
    CVCRData stored;
    ASSERT_TRUE(stored.FindYSAndLoadReadings(season, 2));
    CVCRData& shown = test::CurrentSiteStore();
    ASSERT_EQ(stored.RecordCount(), shown.RecordCount());
    for (long c = 1; c <= shown.RecordCount(); ++c) {
        EXPECT_EQ(stored.ColType(c), shown.ColType(c)) << c;
        EXPECT_NEAR(stored.ColumnDate(c), shown.ColumnDate(c), 1e-6) << c;
        for (int row : {shown.RZ1Row(), shown.PDwuRow()})
            EXPECT_EQ(stored.Value(row, c).ToText(), shown.Value(row, c).ToText()) << "row " << row << " column " << c;
    }
}

// The program asked to end while the save of a new site asks whether to make
// its readings table: the ending closes the question, and no site is written
// without the table the user never answered for.
TEST_F(SeasonEdits, ASiteWhoseTableQuestionTheProgramsEndingClosedIsNotSaved) {
    season = test::MakeEmptySeasonCurrent("Trial season");
    ASSERT_NE(season, 0);
    Frm_EditSite w;
    test::ShowTheSiteEditorCopyingTheCurrentSite(w);
    ASSERT_EQ(w.Logic().EditMode(), kSiteNew);
    test::TypeInto(w.Txt_EditSite[kSiteBoxName], "North paddock");
    bool asked = false;
    program.Messages().whileShown = [&] {
        if (program.Messages().shown.back().text.rfind("Create new: 'SITE", 0) != 0) return;
        asked = true;
        SetProgramEnding(true);
        program.Messages().answers.push_front(vbNo);
    };
    test::Press(w, "Save");
    program.Messages().whileShown = nullptr;
    SetProgramEnding(false);
    EXPECT_TRUE(asked);
    EXPECT_EQ(w.Logic().EditMode(), kSiteNew);
    ASSERT_TRUE(Sites().RefreshSites());
    EXPECT_EQ(Sites().Count(), 0);
    NoErrorReports("ended at the question");
}

}  // namespace terva::season_edits
