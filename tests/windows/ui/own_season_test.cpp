// A consultant's own season made from nothing in the windows a new user
// works in, beside the demonstration season of a first start, which stays
// as it was: the season, a grower, a crop, a probe's calibration, a cyclic
// and a drip site, readings typed with their serial and readings posted from
// a post file, the update, the predictions, the schedule and the irrigation
// history. The soil water, root-zone amounts and water use the program shows
// are checked against the same sums worked out here from the calibration.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "base/paths/program_home.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "db/data_hooks.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "draw/printer_keeper.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/frm_preview.h"
#include "draw/ui/frm_preview_reports.h"
#include "draw/ui/qt_surfaces.h"
#include "editors/comments/ui/frm_comments.h"
#include "editors/crops/frm_crops.h"
#include "editors/crops/ui/frm_crops_editor.h"
#include "editors/farms/frm_farms.h"
#include "editors/farms/ui/frm_farms_editor.h"
#include "editors/site_editor/ui/frm_edit_site.h"
#include "graphs/ui/frm_graph_reports.h"
#include "graphs/ui/frm_summary.h"
#include "intake/posting/posting_run.h"
#include "intake/scripted_posting_ui.h"
#include "options/graph_options.h"
#include "predict/predictions/ui/frm_predictions.h"
#include "readings/calibrations.h"
#include "readings/site_readings_store.h"
#include "readings/ui/frm_calibrations.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "reports/allocation/ui/frm_allocation.h"
#include "reports/readings_export/ui/frm_export_mdb.h"
#include "reports/readings_export/ui/frm_readings_export.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "schedule/schedule_prediction.h"
#include "schedule/ui/frm_schedule.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_source.h"
#include "seasons/sites/sites.h"
#include "seasons/ui/frm_edit_season.h"
#include "support/database_contents.h"
#include "support/demo_season_open.h"
#include "support/program_trace_file.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/drawn_calls.h"
#include "support/ui/new_season.h"
#include "support/ui/press.h"
#include "support/ui/typed_entries.h"
#include "support/ui/when_shown.h"
#include "windows/child_windows.h"
#include "windows/readings/readings_grid.h"
#include "windows/readings/ui/frm_column_dialogs.h"
#include "windows/readings/ui/frm_readings.h"
#include "windows/readings_graphs_menus.h"

namespace terva::own_season {

// The probe and its one soil type: soil water (%) = slope x count + intercept.
constexpr long kSerial = 50123;
constexpr double kSlope = 0.008;
constexpr double kIntercept = -6;
const std::vector<double> kDepths = {10, 20, 40, 60};

double SoilWater(double count) { return kSlope * count + kIntercept; }

// The soil each depth stands for (cm): from halfway to the depth above (the
// surface for the first) to halfway to the one below (as far again for the
// last); a zone's amount (mm) adds each depth's share of it.
double ZoneAmount(const std::vector<double>& water, double top, double bottom) {
    double mm = 0;
    for (std::size_t i = 0; i < kDepths.size(); ++i) {
        const double from = i == 0 ? 0 : (kDepths[i - 1] + kDepths[i]) / 2;
        const double to = i + 1 < kDepths.size() ? (kDepths[i] + kDepths[i + 1]) / 2 : kDepths[i] + (kDepths[i] - from);
        const double overlap = std::min(to, bottom) - std::max(from, top);
        if (overlap > 0) mm += water[i] / 100 * overlap * 10;
    }
    return mm;
}

class OwnSeason : public test::ProgramTest {
protected:
    void SetUp() override {
        test::TraceAsTheProgramDoes();
        // A first start: the demonstration season and the template file.
        ASSERT_TRUE(test::StartOnTheDemoSeason(program.Home()));
        demo_ = program.Home() + "2025DATA.MDB";
        demoBefore_ = test::DatabaseContents(demo_);
        // The season of the walk: January 2027.
        program.SetNow(DateSerial(2027, 1, 20) + 0.5);
        program.Messages().shown.clear();
    }
    void TearDown() override { BindSeasonRegister({}); }

    // The boxes shown since the last look, failing on any error report.
    void NoErrorReports(const std::string& step) {
        for (const auto& box : program.Messages().shown) {
            EXPECT_EQ(box.text.find("Number: "), std::string::npos) << step << ": " << box.text;
        }
        program.Messages().shown.clear();
    }
    // The schedule at a size that shows its rows, on every site of the season.
    static void ShowEverySite(frm_Schedule& w) {
        w.resize(1500, 700);
        w.show();
        w.Activate();
        w.cmb_Farm->setCurrentIndex(w.cmb_Farm->findText("--Groups--"));
        QApplication::processEvents();
    }
    // The texts the summary window draws for the current site, in order.
    static std::vector<std::string> SummaryTexts(Frm_Summary& w) {
        return SummaryTextsWhile(w, [&] {
            w.resize(300, 420);
            w.show();
            w.Activate();
        });
    }
    // The texts the open summary draws while a step runs, in order.
    static std::vector<std::string> SummaryTextsWhile(Frm_Summary& w, const std::function<void()>& step) {
        std::vector<draw::DrawnCall> drawn;
        test::LogDrawing(drawn, step);
        std::vector<std::string> texts;
        for (const draw::DrawnCall& d : drawn) {
            if (d.device != &w.Pic_Report->Dev() || d.call.op != "Print") continue;
            const std::size_t open = d.call.args.find('"'), close = d.call.args.rfind('"');
            if (open != std::string::npos && close > open)
                texts.push_back(d.call.args.substr(open + 1, close - open - 1));
        }
        return texts;
    }
    // The figure drawn after a caption, or "" when there is none.
    static std::string FigureAfter(const std::vector<std::string>& texts, const std::string& caption) {
        const auto at = std::find(texts.begin(), texts.end(), caption);
        return at != texts.end() && at + 1 != texts.end() ? *(at + 1) : std::string();
    }
    CSites& Sites() { return Seasons().Sites(); }
    std::string SeasonFile() { return Sites().RDatabaseName().ToText(); }

    std::string demo_, demoBefore_;
    long season_ = 0;
};

// Seasons > New with "Create a new, empty Datafile", saved: one box says the
// datafile was made, or one says what failed, naming the file and the reason;
// the checks on the way report only into it.
TEST_F(OwnSeason, SavingANewSeasonSaysOnceWhatBecameOfItsDatafile) {
    struct Case {
        const char* name;
        bool brokenDefinition;  // the schedule details' table cannot be made
        const char* box;        // the start of the one box
        const char* reason;     // a part of it saying what became of the file
    };
    const Case cases[] = {
        {"made", false, "Season datafile: ", " has been created"},
        {"a table it cannot make", true, "Problem with file: ", "SCHDETAIL.DEF defines no fields"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The program's own folder is searched first for a definition.
        const std::string definition = program.Home() + "SCHDETAIL.DEF";
        if (c.brokenDefinition) test::WriteBytes(definition, "");
        std::string file;
        {
            frm_EditSeason w;
            w.show();
            QApplication::processEvents();
            test::Press(w, "New");
            ASSERT_EQ(w.Logic().Mode(), kEditNew);
            program.Messages().shown.clear();  // New's own hint to fill in the boxes
            file = DataFullPath(w.txt_Seasons[kBoxDatafile]->text().toStdString());
            w.txt_Seasons[kBoxName]->setText(QString("Own ") + c.name);
            // Each case's season a number of its own.
            w.txt_Seasons[kBoxSeasonNumber]->setText(QString::number(2030 + (&c - cases)));
            w.Opt_Copy[1]->setChecked(true);
            test::Press(w, "Save");
            test::Press(w, "Close");
        }
        std::filesystem::remove(definition);
        const auto& shown = program.Messages().shown;
        ASSERT_EQ(shown.size(), 1u) << [&] {
            std::string all;
            for (const auto& box : shown) all += "[" + box.text + "] ";
            return all;
        }();
        EXPECT_EQ(shown[0].text.rfind(c.box, 0), 0u) << shown[0].text;
        EXPECT_NE(shown[0].text.find(file), std::string::npos) << shown[0].text;
        EXPECT_NE(shown[0].text.find(c.reason), std::string::npos) << shown[0].text;
        EXPECT_EQ(shown[0].buttons & (vbExclamation | vbInformation),
                  c.brokenDefinition ? vbExclamation : vbInformation);
    }
}

// Four sites of a season made from nothing, none with a reading: each row's
// soil-water gauge stays inside its own row, on the screen as in the drawing,
// and no row shows a next irrigation.
TEST_F(OwnSeason, FourSitesWithoutReadingsShowNoNextIrrigationAndKeepEachGaugeInItsRow) {
    season_ = test::MakeEmptySeasonCurrent("Bare 2026-27");
    ASSERT_NE(season_, 0);
    {
        Frm_EditSite w;
        test::ShowTheSiteEditorCopyingTheCurrentSite(w);
        for (int s = 1; s <= 4; ++s) {
            if (s > 1) test::Press(w, "New");
            ASSERT_EQ(w.Logic().EditMode(), kSiteNew);
            test::TypeInto(w.Txt_EditSite[kSiteBoxName], QString("Block %1").arg(s));
            test::Press(w, "Save");
            ASSERT_EQ(w.Logic().EditMode(), kSiteViewing);
        }
        test::Press(w, "Close");
    }
    ASSERT_EQ(DCount(SeasonFile(), "*", "SITES"), 4);
    NoErrorReports("sites");

    frm_Schedule w;
    ShowEverySite(w);
    ScheduleWindowLogic& logic = w.Logic();
    ASSERT_EQ(logic.RecordCount(), 4);
    const QImage image = w.grab().toImage();
    image.save(QString::fromStdString(test::ArtefactFolder() + "/own-season-bare-schedule.png"));
    std::vector<const LayoutColumn*> gauges;
    for (const LayoutColumn& c : logic.Columns()) {
        if (c.OpCode == 36) gauges.push_back(&c);
    }
    ASSERT_FALSE(gauges.empty()) << "the layout has a soil-water gauge column";
    // Nothing to predict from: no next irrigation, neither a date (its empty
    // field once read "30 Dec") nor an amount of 0.
    ASSERT_GT(logic.fi_ScheduleDateColumn, 0);
    ASSERT_GT(logic.fi_ScheduleAmtColumn, 0);
    for (std::int32_t r = 1; r <= 4; ++r) {
        ASSERT_TRUE(Sites().FindRID(logic.Record(r).SiteID, false));
        EXPECT_EQ(logic.CellText(r, logic.fi_ScheduleDateColumn), "-") << "row " << r;
        EXPECT_EQ(logic.CellText(r, logic.fi_ScheduleAmtColumn), "-") << "row " << r;
    }
    const QColor blue(0, 0, 255), red(255, 0, 0);
    const double ratio = image.devicePixelRatio();
    for (const LayoutColumn* c : gauges) {
        const std::size_t index = static_cast<std::size_t>(c - logic.Columns().data());
        const QWidget* pane = w.Pic_ListBox[static_cast<std::int32_t>(index) + 1 > logic.fi_FixedColumns ? 3 : 2];
        const QPoint at = pane->mapTo(&w, QPoint(0, 0));
        // Down the gauge column, every pixel of the water's colours lies in a
        // row's band: no bar runs past its row's box into the next.
        int outside = 0;
        for (int y = 0; y < std::min(pane->height(), 4 * logic.fl_RowHeight); ++y) {
            const ScheduleRecord& rec = logic.Record(std::min<std::int32_t>(y / logic.fl_RowHeight + 1, 4));
            for (int x = c->Left + 1; x < c->Right; ++x) {
                const QPoint p(static_cast<int>((at.x() + x) * ratio), static_cast<int>((at.y() + y) * ratio));
                if (p.x() >= image.width() || p.y() >= image.height()) continue;
                const QColor seen = image.pixelColor(p);
                if ((seen == blue || seen == red) && (y < rec.BandTop || y > rec.BandBottom)) ++outside;
            }
        }
        EXPECT_EQ(outside, 0) << c->Source;
    }
}

// A bare season's two sites, never read, previewed over the season: the
// preview lists both and steps from one to the other, naming each, with no
// error on the way.
TEST_F(OwnSeason, TheGraphPreviewOfTwoSitesWithoutReadingsStepsBetweenThem) {
    season_ = test::MakeEmptySeasonCurrent("Bare 2026-27");
    ASSERT_NE(season_, 0);
    {
        Frm_EditSite w;
        test::ShowTheSiteEditorCopyingTheCurrentSite(w);
        for (int s = 1; s <= 2; ++s) {
            if (s > 1) test::Press(w, "New");
            test::TypeInto(w.Txt_EditSite[kSiteBoxName], QString("Block %1").arg(s));
            test::Press(w, "Save");
            ASSERT_EQ(w.Logic().EditMode(), kSiteViewing);
        }
        test::Press(w, "Close");
    }
    NoErrorReports("sites");
    Frm_GraphReports window;
    window.show();
    QApplication::processEvents();
    window.Opt_WhichSite->button(0)->click();
    QApplication::processEvents();
    int listed = 0;
    std::string first, second;
    test::WhenShown([] { return qobject_cast<frm_Preview*>(QApplication::activeModalWidget()); },
                    [&](QWidget& shown) {
                        auto& preview = static_cast<frm_Preview&>(shown);
                        listed = preview.cmb_Sites->count();
                        first = preview.windowTitle().toStdString();
                        test::Press(preview, "Next site");
                        second = preview.windowTitle().toStdString();
                        test::Press(preview, "Refresh");
                        test::Press(preview, "Close");
                    });
    test::Press(window, "Preview");
    QApplication::processEvents();
    EXPECT_EQ(listed, 2);
    EXPECT_NE(first.find("Block 1"), std::string::npos) << first;
    EXPECT_NE(second.find("Block 2"), std::string::npos) << second;
    NoErrorReports("preview");
    test::Press(window, "Close");
}

// The readings report and the database export of a season without sites:
// Print, Preview, File, Clipboard, Export Sites and Export Readings each say
// there is no site, once, and leave the status line as it was, where each
// ended without a word (the report's as though it had printed).
TEST_F(OwnSeason, TheReadingsReportAndExportOfASeasonWithoutSitesSayThereIsNone) {
    season_ = test::MakeEmptySeasonCurrent("Bare 2026-27");
    ASSERT_NE(season_, 0);
    NoErrorReports("season");
    Frm_ReadingsExport report;
    report.show();
    Frm_ExportMDB database;
    database.show();
    QApplication::processEvents();
    struct Run {
        QWidget* window;
        QtPictureBox* status;
        const char* command;
        const char* said;
    };
    const char* report_none = "No sites to report: choose the seasons and sites on the Sites tab";
    const char* export_none = "No sites to export: choose the seasons and sites under Which Season and Which Site";
    const Run runs[] = {{&report, report.Pic_Status, "Print", report_none},
                        {&report, report.Pic_Status, "Preview", report_none},
                        {&report, report.Pic_Status, "File", report_none},
                        {&report, report.Pic_Status, "Clipboard", report_none},
                        {&database, database.Pic_Status, "Export Sites", export_none},
                        {&database, database.Pic_Status, "Export Readings", export_none}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.command);
        const QImage before = run.status->Image();
        test::ScriptedDialogs dialogs;
        test::DialogAnswer printer;
        printer.printer = PrinterDialogSettings{};
        printer.printer->deviceName = PrinterKeeper().PrinterName();
        dialogs.answers.push_back(printer);
        if (std::string(run.command) == "Preview") {
            test::WhenShown([] { return qobject_cast<Frm_PreviewReports*>(QApplication::activeModalWidget()); },
                            [&](QWidget& shown) { static_cast<QDialog&>(shown).reject(); });
        }
        test::Press(*run.window, run.command);
        QApplication::processEvents();
        ASSERT_EQ(program.Messages().shown.size(), 1U);
        EXPECT_EQ(program.Messages().shown[0].text, run.said);
        program.Messages().shown.clear();
        EXPECT_TRUE(run.status->Image() == before) << "the status line changed";
    }
    test::Press(report, "Close");
    test::Press(database, "Close");
}

// A season's first site, made without a grower and never read: the summary
// names no grower (not the field's own name) and shows its soil water, Full
// and Refill as missing rather than as 0 mm; it and the comments window are
// captioned without empty brackets for the grower.
TEST_F(OwnSeason, TheSummaryOfASiteWithoutGrowerOrReadingsShowsNothingInvented) {
    season_ = test::MakeEmptySeasonCurrent("Bare 2026-27");
    ASSERT_NE(season_, 0);
    {
        Frm_EditSite w;
        test::ShowTheSiteEditorCopyingTheCurrentSite(w);
        test::TypeInto(w.Txt_EditSite[kSiteBoxName], "North paddock");
        test::Press(w, "Save");
        ASSERT_EQ(w.Logic().EditMode(), kSiteViewing);
        test::Press(w, "Close");
    }
    ASSERT_TRUE(Sites().FindRidAndSynchronise(1, "test"));
    ASSERT_EQ(Sites().GetFieldL("FARM"), 0) << "the site was given a grower";
    NoErrorReports("site");

    Frm_Summary w;
    const std::vector<std::string> texts = SummaryTexts(w);
    w.grab().save(QString::fromStdString(test::ArtefactFolder() + "/own-season-bare-summary.png"));
    std::string all;
    for (const std::string& t : texts) all += "[" + t + "] ";
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "North paddock") << all;
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "FarmName"), 0) << all;
    // Each caption's figure is drawn after it.
    for (const char* caption : {"Soil water", "Full point", "Refill point", "Use"}) {
        const auto at = std::find(texts.begin(), texts.end(), caption);
        ASSERT_TRUE(at != texts.end() && at + 1 != texts.end()) << caption << ": " << all;
        EXPECT_EQ(*(at + 1), "-") << caption << ": " << all;
    }
    EXPECT_EQ(w.windowTitle().toStdString(), "North paddock [1]");
    NoErrorReports("summary");

    frm_Comments comments;
    comments.show();
    comments.Activate();
    QApplication::processEvents();
    EXPECT_EQ(comments.windowTitle().toStdString(), "North paddock [1]");
    NoErrorReports("comments");
}

// An irrigation entered after a site's last probe reading becomes its
// current amount and date: the summary's "Last reading" stays the probe's
// day, not the irrigation's.
TEST_F(OwnSeason, TheSummarysLastReadingIsTheProbeReadingNotAGainAfterIt) {
    ASSERT_TRUE(Sites().FindRidAndSynchronise(1, "test"));
    const double probe = Sites().GetFieldD("LPRBDATE");
    ASSERT_GT(probe, 0);
    const double irrigation = std::floor(probe) + 3.5;
    ASSERT_TRUE(Sites().PostGain(Variant::Date(irrigation), Variant(15.0), Variant(4.0), 1, 0, 0, false, false, true));
    ASSERT_NEAR(Sites().GetFieldD("CRNTDATE"), irrigation, 1e-6) << "the irrigation is not the site's last column";
    EXPECT_NEAR(Sites().GetFieldD("LPRBDATE"), probe, 1e-6);
    NoErrorReports("irrigation");

    Frm_Summary w;
    const std::vector<std::string> texts = SummaryTexts(w);
    std::string all;
    for (const std::string& t : texts) all += "[" + t + "] ";
    EXPECT_EQ(FigureAfter(texts, "Last reading"), Format(Variant::Date(probe), "d mmm")) << all;
    NoErrorReports("summary");
}

TEST_F(OwnSeason, FromAnEmptySeasonToItsSchedule) {
    // --- The season: a new, empty datafile.
    {
        frm_EditSeason w;
        w.show();
        QApplication::processEvents();
        test::Press(w, "New");
        ASSERT_EQ(w.Logic().Mode(), kEditNew);
        EXPECT_EQ(w.txt_Seasons[kBoxDatafile]->text(), "2027DATA.MDB");
        w.txt_Seasons[kBoxName]->setText("Kowhai 2026-27");
        w.Opt_Copy[1]->setChecked(true);
        test::Press(w, "Save");
        ASSERT_EQ(w.Logic().Mode(), kEditViewing);
        season_ = static_cast<long>(NumberOrZero(Variant(w.txt_Seasons[kBoxID]->text().toStdString())));
        test::Press(w, "Close");
    }
    ASSERT_GT(season_, demo::kDemoSeasonID);
    ASSERT_TRUE(Seasons().FindRidAndSynchronise(season_, "test"));
    ASSERT_TRUE(Sites().RefreshSites());
    EXPECT_EQ(Sites().Count(), 0);
    EXPECT_EQ(DCount(SeasonFile(), "*", "SITES"), 0);
    NoErrorReports("season");

    // --- A grower.
    {
        Farms().SetAddMode(true);
        frm_FarmsEditor w;
        w.show();
        QApplication::processEvents();
        test::TypeInto(qobject_cast<QLineEdit*>(w.txt_farms[kFarmBoxName]), "Kowhai Orchard");
        test::Press(w, "Save");
        ASSERT_EQ(w.Logic().EditMode(), kFarmViewing);
        w.reject();
    }
    NoErrorReports("grower");

    // --- A crop.
    {
        Frm_CropsEditor w;
        w.show();
        QApplication::processEvents();
        test::Press(w, "New");
        test::TypeInto(w.Txt_Crop[kCropBoxName], "Kiwifruit");
        test::Press(w, "Save");
        w.reject();
    }
    EXPECT_EQ(DCount(CropsDatabaseName(), "*", "CROPS", "CropName='Kiwifruit'"), 1);
    NoErrorReports("crop");

    // --- The probe's equation for soil type 1.
    {
        frm_Calibrations w;
        w.show();
        QApplication::processEvents();
        program.Messages().inputs = {std::to_string(kSerial)};
        w.cmd_NewSerial->click();
        QAbstractItemModel* model = w.TDBGridCalibrations->model();
        ASSERT_EQ(model->rowCount(), 1);
        ASSERT_TRUE(model->setData(model->index(0, 2), QString::number(kSlope)));
        ASSERT_TRUE(model->setData(model->index(0, 3), QString::number(kIntercept)));
        test::Press(w, "Close");
    }
    EXPECT_EQ(DCount(CalibrationsDatabaseName(), "*", "CALIBRATIONS",
                     "Serial=" + std::to_string(kSerial) + " AND SoilType=1"),
              1);
    NoErrorReports("calibration");

    // --- The first site, then a drip site copied from it.
    {
        Frm_EditSite w;
        test::ShowTheSiteEditorCopyingTheCurrentSite(w);
        ASSERT_EQ(w.Logic().EditMode(), kSiteNew);
        EXPECT_EQ(w.Txt_EditSite[kSiteBoxSite]->text(), "1");
        test::TypeInto(w.Txt_EditSite[kSiteBoxName], "Block A");
        test::TypeInto(w.Txt_EditSite[kSiteBoxSeasonStart], "1 Sep 2026");
        test::TypeInto(w.Txt_EditSite[kSiteBoxSeasonEnd], "30 Apr 2027");
        for (std::size_t k = 0; k < kDepths.size(); ++k) {
            test::TypeInto(w.txt_Depth[k + 1], QString::number(kDepths[k]));
            test::TypeInto(w.txt_Horizon[k + 1], "1");
        }
        test::TypeInto(w.txt_RootZone[1], "0");
        test::TypeInto(w.txt_RootZone[4], "60");
        test::ChooseEntry(w.Cmb_Farms, "Kowhai Orchard");
        test::Press(w, "Save");
        ASSERT_EQ(w.Logic().EditMode(), kSiteViewing);
        // The first site of the season is saved, with its table.
        EXPECT_EQ(DCount(SeasonFile(), "*", "SITES"), 1);
        EXPECT_EQ(DCount(SeasonFile(), "*", "SITES", "SITE=1 AND NAME='Block A' AND [FROM]='SITE1'"), 1);
        EXPECT_TRUE(TableExistInFile("SITE1", SeasonFile()));
        // Choosing the crop saves it at once.
        test::ChooseEntry(w.Cmb_Crop, "Kiwifruit");
        EXPECT_EQ(DCount(SeasonFile(), "*", "SITES", "SITE=1 AND CROP IS NULL"), 1);

        test::Press(w, "New");
        ASSERT_EQ(w.Logic().EditMode(), kSiteNew);
        EXPECT_EQ(w.Txt_EditSite[kSiteBoxSite]->text(), "2");
        test::TypeInto(w.Txt_EditSite[kSiteBoxName], "Drip rows");
        test::Press(w, "Continous");
        test::TypeInto(w.Txt_EditSite[26], "2");    // drip days
        test::TypeInto(w.Txt_EditSite[27], "400");  // row spacing
        test::Press(w, "Save");
        ASSERT_EQ(w.Logic().EditMode(), kSiteViewing);
        test::Press(w, "Close");
    }
    EXPECT_EQ(DCount(SeasonFile(), "*", "SITES"), 2);
    EXPECT_EQ(DCount(SeasonFile(), "*", "SITES", "SITE=2 AND MethodID=2 AND [FROM]='SITE2'"), 1);
    NoErrorReports("sites");

    // --- Block A: Full and Refill typed as soil water, two readings inserted
    // a week apart and their counts typed with the probe's serial.
    // The summary open beside the readings window, as a user keeps it.
    Frm_Summary summary;
    SummaryTexts(summary);
    const std::vector<double> full = {38, 36, 34, 32}, refill = {28, 27, 26, 25};
    const std::vector<std::vector<double>> counts = {{5200, 5000, 4800, 4600}, {4700, 4550, 4400, 4300}};
    ASSERT_TRUE(Sites().FindRidAndSynchronise(1, "test"));
    {
        Frm_InsertColumns w;
        w.show();
        QApplication::processEvents();
        w.txtStartDate->setText("10 Jan 2027 09:00");
        w.txtIncrement->setText("168");
        w.txtNumber->setText("2");
        w.Command(1)->click();
    }
    NoErrorReports("insert columns");
    Frm_Readings readings;
    readings.popUp = [] {};
    readings.resize(1000, 600);
    readings.show();
    readings.Activate();
    QApplication::processEvents();
    Frm_ReadingsLogic& grid = readings.Logic();
    ASSERT_EQ(test::CurrentSiteStore().RecordCount(), 2);
    const int firstDepth = Frm_ReadingsLogic::fi_FirstScrollRow;
    for (std::size_t k = 0; k < kDepths.size(); ++k) {
        test::TypeReadingsCell(readings, firstDepth + static_cast<int>(k), -2,
                               std::to_string(static_cast<int>(full[k])));
        test::TypeReadingsCell(readings, firstDepth + static_cast<int>(k), -1,
                               std::to_string(static_cast<int>(refill[k])));
    }
    test::SetReadingsDisplay(1);
    ASSERT_GT(grid.SNRow(), 0) << "Display > Counts shows the serial";
    for (long c = 1; c <= 2; ++c) {
        test::TypeReadingsCell(readings, grid.SNRow(), c, std::to_string(kSerial));
        for (std::size_t k = 0; k < kDepths.size(); ++k) {
            test::TypeReadingsCell(readings, firstDepth + static_cast<int>(k), c,
                                   std::to_string(static_cast<long>(counts[static_cast<std::size_t>(c - 1)][k])));
        }
    }
    test::SetReadingsDisplay(0);
    const std::vector<std::string> updated = SummaryTextsWhile(summary, [&] { grid.Command(2); });  // Update
    NoErrorReports("typed readings");
    CVCRData& store = test::CurrentSiteStore();
    ASSERT_EQ(store.SiteID(), 1);
    for (std::size_t k = 0; k < kDepths.size(); ++k) {
        const int row = store.FirstProbeRow() + static_cast<int>(k);
        EXPECT_NEAR(store.Value(row, -2).Number(), full[k], 1e-6) << "Full at depth " << k + 1;
        for (long c = 1; c <= 2; ++c) {
            EXPECT_NEAR(store.Data(row, c).Number(), counts[static_cast<std::size_t>(c - 1)][k], 1e-6) << "count";
            EXPECT_NEAR(store.Value(row, c).Number(), SoilWater(counts[static_cast<std::size_t>(c - 1)][k]), 1e-4)
                << "soil water at depth " << k + 1 << ", reading " << c;
        }
    }
    std::vector<std::vector<double>> water(2);
    for (std::size_t c = 0; c < 2; ++c)
        for (double n : counts[c]) water[c].push_back(SoilWater(n));
    const double rz1 = ZoneAmount(water[0], 0, 60), rz2 = ZoneAmount(water[1], 0, 60);
    EXPECT_NEAR(store.Value(store.RZ1Row(), 1).Number(), rz1, 0.05);
    EXPECT_NEAR(store.Value(store.RZ1Row(), 2).Number(), rz2, 0.05);
    EXPECT_NEAR(store.Value(store.RZ1Row(), -2).Number(), ZoneAmount(full, 0, 60), 0.05);
    // A week without rain or irrigation: the fall is the week's water use.
    EXPECT_NEAR(store.Value(store.PDwuRow(), 2).Number(), (rz1 - rz2) / 7, 0.01);
    // The open summary shows the soil water the update wrote, where it kept
    // the site's figures of before its readings ("-").
    std::string all;
    for (const std::string& t : updated) all += "[" + t + "] ";
    ASSERT_GT(FigureAfter(updated, "Soil water").size(), 3u) << all;
    EXPECT_NEAR(std::stod(FigureAfter(updated, "Soil water")), rz2, 0.5 + 1e-6) << all;
    readings.Logic().Command(4);  // Save
    EXPECT_NEAR(Sites().GetFieldD("CRNTAMT"), rz2, 0.05);
    EXPECT_NEAR(Sites().GetFieldD("PROBEDWU"), (rz1 - rz2) / 7, 0.01);
    NoErrorReports("site 1 update");

    // --- Drip rows: Full and Refill typed, then two rounds posted from post
    // files a logger's export would give (deepest depth first), the second
    // with an irrigation of 12 mm.
    ASSERT_TRUE(Sites().FindRidAndSynchronise(2, "test"));
    QApplication::processEvents();
    ASSERT_EQ(test::CurrentSiteStore().SiteID(), 2);
    for (std::size_t k = 0; k < kDepths.size(); ++k) {
        test::TypeReadingsCell(readings, firstDepth + static_cast<int>(k), -2,
                               std::to_string(static_cast<int>(full[k])));
        test::TypeReadingsCell(readings, firstDepth + static_cast<int>(k), -1,
                               std::to_string(static_cast<int>(refill[k])));
    }
    readings.Logic().Command(4);
    const std::vector<std::vector<double>> posted = {{5300, 5100, 4900, 4700}, {5000, 4850, 4700, 4550}};
    const double rounds[] = {DateSerial(2027, 1, 12) + 0.375, DateSerial(2027, 1, 19) + 0.375};
    for (int r = 0; r < 2; ++r) {
        std::string text = " 03," + std::to_string(kSerial) + ",CNT,8800,0,4\r\n";
        for (int i = 1; i <= 16; ++i) text += std::to_string(i) + ",0,0\r\n";
        char date[32];
        std::snprintf(date, sizeof date, "%.4f", rounds[r]);
        text += std::string("2,") + date;
        for (std::size_t k = kDepths.size(); k-- > 0;) text += "," + std::to_string(static_cast<long>(posted[r][k]));
        text += "\r\n";
        const std::string name = r == 0 ? "12JAN27.PST" : "19JAN27.PST";
        PostingRunSetup setup;
        setup.postFilePath = program.WriteFile("PostFile/" + name, text);
        setup.postFileName = name;
        setup.folder = program.Home() + "PostFile";
        setup.season = static_cast<std::int32_t>(season_);
        test::ScriptedPostingUi ui;
        ui.postDate = rounds[r];
        if (r == 1) ui.SetIrrigation(Variant::Date(DateSerial(2027, 1, 15) + 0.25), Variant(12.0), true);
        ui.gains.irrigationType = 1;
        PostingOptions options;
        auto sites = MakeSeasonPostingSites();
        PostingRun run(ui, *sites, options, setup);
        ASSERT_TRUE(run.Run()) << name;
        NoErrorReports(name);
    }
    ASSERT_TRUE(Sites().FindRidAndSynchronise(2, "test"));
    readings.Logic().Command(2);  // Update
    CVCRData& drip = test::CurrentSiteStore();
    ASSERT_EQ(drip.SiteID(), 2);
    std::vector<long> probes;
    for (long c = 1; c <= drip.RecordCount(); ++c) {
        if (drip.ColType(c) == 1) probes.push_back(c);
    }
    ASSERT_EQ(probes.size(), 2u);
    for (std::size_t r = 0; r < 2; ++r) {
        EXPECT_NEAR(drip.ColumnDate(probes[r]), rounds[r], 1e-4);
        EXPECT_EQ(drip.Data(drip.SNRow(), probes[r]).Number(), kSerial);
        std::vector<double> w;
        for (std::size_t k = 0; k < kDepths.size(); ++k) {
            w.push_back(SoilWater(posted[r][k]));
            EXPECT_NEAR(drip.Value(drip.FirstProbeRow() + static_cast<int>(k), probes[r]).Number(), w.back(), 1e-4)
                << "posted soil water at depth " << k + 1 << ", round " << r + 1;
        }
        EXPECT_NEAR(drip.Value(drip.RZ1Row(), probes[r]).Number(), ZoneAmount(w, 0, 60), 0.05) << "round " << r + 1;
    }
    EXPECT_EQ(DCount(SeasonFile(), "*", "SITE2", "TYPE=2"), 1);
    NoErrorReports("posting");

    // --- The predictions: Block A reaches Refill at its week's water use,
    // and is brought back to Full.
    const double refillRZ = ZoneAmount(refill, 0, 60), fullRZ = ZoneAmount(full, 0, 60);
    const double due = DateSerial(2027, 1, 17) + 9.0 / 24 + (rz2 - refillRZ) / ((rz1 - rz2) / 7);
    ASSERT_TRUE(Sites().FindRidAndSynchronise(1, "test"));
    EXPECT_NEAR(Sites().GetFieldD("SCHEDULEDATE"), due, 1.0 / 1440);
    EXPECT_NEAR(Sites().GetFieldD("SCHEDULEAMT"), fullRZ - refillRZ, 0.05);
    {
        Frm_Predictions w;
        w.resize(1200, 800);
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(w.windowTitle().contains("Block A")) << w.windowTitle().toStdString();
        const QString date = qobject_cast<QLineEdit*>(w.Control("Txt_PredictDate", 3))->text();
        // To the minute: "9:49  24 Jan 2027".
        for (const char* part : {"h:nn", "d mmm yyyy"}) {
            EXPECT_TRUE(date.contains(QString::fromStdString(Format(Variant::Date(due), part))))
                << date.toStdString() << " for " << Format(Variant::Date(due), "d mmm yyyy hh:nn");
        }
        w.grab().save(QString::fromStdString(test::ArtefactFolder() + "/own-season-predictions.png"));
        w.reject();
    }
    NoErrorReports("predictions");

    // --- The summary: the water use its next irrigation is planned with, the
    // week's, where it showed the estimate of a site that has none (0.0).
    {
        Frm_Summary w;
        const std::vector<std::string> texts = SummaryTexts(w);
        std::string all;
        for (const std::string& t : texts) all += "[" + t + "] ";
        const auto use = std::find(texts.begin(), texts.end(), "Use");
        ASSERT_TRUE(use != texts.end() && use + 1 != texts.end()) << all;
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.1f mm/day", (rz1 - rz2) / 7);
        EXPECT_EQ(*(use + 1), expected) << all;
        // The other figures against the sums worked out here: the latest
        // reading's root zone, Full, Refill and what fills it, whole mm.
        const struct {
            const char* caption;
            double mm;
        } amounts[] = {
            {"Soil water", rz2}, {"Full point", fullRZ}, {"Refill point", refillRZ}, {"To fill", fullRZ - rz2}};
        for (const auto& a : amounts) {
            const auto at = std::find(texts.begin(), texts.end(), a.caption);
            ASSERT_TRUE(at != texts.end() && at + 1 != texts.end()) << a.caption << ": " << all;
            const std::string& shown = *(at + 1);
            ASSERT_TRUE(shown.size() > 3 && shown.substr(shown.size() - 3) == " mm") << a.caption << ": " << all;
            EXPECT_NEAR(std::stod(shown), a.mm, 0.5 + 1e-6) << a.caption << ": " << all;
        }
        const auto last = std::find(texts.begin(), texts.end(), "Last reading");
        ASSERT_TRUE(last != texts.end() && last + 1 != texts.end()) << all;
        EXPECT_EQ(*(last + 1), "17 Jan") << all;
    }
    NoErrorReports("summary");

    // --- The schedule of both sites: Block A's irrigation on its day, and
    // the drip site's periods.
    {
        frm_Schedule w;
        ShowEverySite(w);
        ScheduleWindowLogic& logic = w.Logic();
        ASSERT_EQ(logic.RecordCount(), 2);
        bool blockA = false;
        for (std::int32_t r = 1; r <= logic.RecordCount(); ++r) {
            const ScheduleRecord& rec = logic.Record(r);
            ASSERT_TRUE(rec.Work) << rec.SiteID;
            const CPredict& p = rec.Work->Predict;
            for (int g = 1; g <= p.GainCount(); ++g) {
                if (rec.SiteID == 1 && p.GainType(g) == 2 && std::fabs(p.GainStartDate(g) - due) < 1.0 / 24)
                    blockA = true;
            }
            EXPECT_EQ(rec.Drip, rec.SiteID == 2) << rec.SiteID;
        }
        EXPECT_TRUE(blockA) << "no irrigation of Block A on " << Format(Variant::Date(due), "d mmm yyyy hh:nn");
        w.grab().save(QString::fromStdString(test::ArtefactFolder() + "/own-season-schedule.png"));
    }
    NoErrorReports("schedule");

    // --- The irrigation history: the 12 mm given to the drip rows.
    {
        frm_Allocation w(nullptr);
        w.show();
        QApplication::processEvents();
        test::Press(w, "Historical");
        test::Press(w, "Which Sites", "All");
        QApplication::processEvents();
        test::Press(w, "Use dates");
        w.SSTab1->setCurrentIndex(1);
        test::Press(w, "Clipboard");
        const std::string text = QApplication::clipboard()->text().toStdString();
        // The line of a site's row, its fields split at the commas.
        const auto fields = [&](const std::string& start) {
            std::vector<std::string> out;
            const std::size_t at = text.find(start);
            if (at == std::string::npos) return out;
            const std::string line = text.substr(at, text.find("\r\n", at) - at);
            for (std::size_t from = 0;;) {
                const std::size_t comma = line.find(',', from);
                out.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
                if (comma == std::string::npos) return out;
                from = comma + 1;
            }
        };
        const std::vector<std::string> heading = fields("\"Site\",\"Type\",");
        const std::vector<std::string> delivered = fields("\"Drip rows\",\"ID\",");
        ASSERT_EQ(delivered.size(), heading.size()) << text;
        const auto week = std::find(heading.begin(), heading.end(), "\"11/01/2027\"");
        ASSERT_NE(week, heading.end()) << text;
        EXPECT_EQ(delivered[static_cast<std::size_t>(week - heading.begin())], "12") << text;
        const auto season = std::find(heading.begin(), heading.end(), "\"Season-Delivered\"");
        ASSERT_NE(season, heading.end()) << text;
        EXPECT_EQ(delivered[static_cast<std::size_t>(season - heading.begin())], "12") << text;
        // Block A had no irrigation: its row is there, empty.
        const std::vector<std::string> none = fields("\"Block A\",\"ID\",");
        ASSERT_EQ(none.size(), heading.size()) << text;
        EXPECT_EQ(none[static_cast<std::size_t>(week - heading.begin())], "") << text;
    }
    NoErrorReports("history");

    EXPECT_EQ(test::DatabaseContents(demo_), demoBefore_);
}

}  // namespace terva::own_season
