// The predictions window offscreen on the demonstration season of a first
// start: opened from the Readings menu on the current site, every tab
// looked at, a limit formula changed and saved, the window hidden and shown
// again, its captions and its smallest size.
#include "predict/predictions/ui/frm_predictions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include "base/paths/file_paths.h"
#include "base/paths/program_folders.h"
#include "base/vb/locale_profile.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/qt_surfaces.h"
#include "options/graph_options.h"
#include "predict/predict.h"
#include "predict/prediction_kinds.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/settings/settings.h"
#include "runtime/system/run_hold.h"
#include "runtime/units/units.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/decimal_comma.h"
#include "support/demo_season_open.h"
#include "support/month_names.h"
#include "support/program_trace_file.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/controls_inside.h"
#include "support/ui/drawn_calls.h"
#include "support/ui/new_season.h"
#include "support/ui/tree_names.h"
#include "support/ui/typed_entries.h"
#include "windows/child_windows.h"
#include "windows/readings_graphs_menus.h"

namespace terva {
namespace {

class FrmPredictionsTest : public test::ProgramTest {
protected:
    // The window on the screen at a size that shows its chart, with "Drip" ticked.
    static void ShowWithDripTicked(Frm_Predictions& w) {
        w.resize(1200, 800);
        w.show();
        QApplication::processEvents();
        auto* drip = qobject_cast<QCheckBox*>(w.Control("Chk_Option", 7));
        if (!drip->isChecked()) drip->click();
        QApplication::processEvents();
    }
    // The window on the screen at that size, edited by keyboard.
    static void ShowForEditing(Frm_Predictions& w) {
        w.resize(1200, 800);
        w.show();
        QApplication::processEvents();
        w.Group("Opt_AllowEdit")->button(1)->click();
        QApplication::processEvents();
    }
    void FirstStart() {
        test::TraceAsTheProgramDoes();
        ASSERT_TRUE(test::OpenTheDemoSeason());
        InitialiseUnits();
        // The styles file the program ships and reads at its start, which the
        // chart draws with.
        std::filesystem::copy_file(std::string(TERVA_RESOURCES_DIR) + "/vqgstyle.std", program.Home() + "vqgstyle.std",
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(PlotStyles().Initialise());
        // As the main window registers it for the Readings menu.
        ChildWindows().SetOpener("Frm_Predictions", [] { Frm_Predictions::ShowModal(nullptr); });
        program.Messages().shown.clear();
    }
    static QImage Grab(Frm_Predictions& w, int tab, const std::string& name) {
        w.SSTab1->setCurrentIndex(tab);
        QApplication::processEvents();
        QImage image = w.grab().toImage();
        EXPECT_TRUE(image.save(QString::fromStdString(test::ArtefactFolder() + "/predictions-" + name + ".png")));
        return image;
    }
    static QString TextOf(Frm_Predictions& w, const char* name, int index = -1) {
        QWidget* c = w.Control(name, index);
        if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
        if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text();
        if (auto* b = qobject_cast<QComboBox*>(c)) return b->currentText();
        return QStringLiteral("<none>");
    }
    // Sites and farms of the tree's season nodes.
    static std::pair<int, int> FarmsAndSites(QTreeWidget& tree) {
        int farms = 0;
        int sites = 0;
        for (int s = 0; s < tree.topLevelItemCount(); ++s) {
            QTreeWidgetItem* season = tree.topLevelItem(s);
            for (int f = 0; f < season->childCount(); ++f) {
                if (season->child(f)->childCount() == 0) continue;
                ++farms;
                sites += season->child(f)->childCount();
            }
        }
        return {farms, sites};
    }
    // Whether the image holds a pixel of the colour inside the widget.
    static bool Shows(const QImage& image, Frm_Predictions& w, QWidget* control, QRgb colour) {
        const qreal ratio = image.devicePixelRatio();
        const QRect r(control->mapTo(&w, QPoint(0, 0)) * ratio, control->size() * ratio);
        for (int y = r.top() + 2; y < r.bottom() - 2; ++y)
            for (int x = r.left() + 2; x < r.right() - 2; ++x)
                if (image.pixel(x, y) == colour) return true;
        return false;
    }
};

TEST_F(FrmPredictionsTest, ANewUserOpensItFromTheMenuAndChangesALimit) {
    FirstStart();
    const std::string site = Seasons().Sites().RName();
    // The Readings menu's "Scheduling..." opens it modally: answered once shown.
    Frm_Predictions* shown = nullptr;
    QTimer::singleShot(0, [&] {
        shown = Frm_Predictions::Loaded();
        ASSERT_NE(shown, nullptr);
        Frm_Predictions& w = *shown;
        EXPECT_TRUE(w.windowTitle().startsWith("Irrigation Scheduling: ")) << w.windowTitle().toStdString();
        EXPECT_TRUE(w.windowTitle().contains(QString::fromStdString(site)));
        const auto [farms, sites] = FarmsAndSites(*w.TV_Sites);
        EXPECT_EQ(farms, 3);
        EXPECT_EQ(sites, 12);
        const char* tabs[] = {"Schedule",       "Current State", "Gains",        "Delivery",
                              "Historical DWU", "Options",       "Mode Options", "Schedule Options"};
        for (int t = 0; t < 8; ++t) {
            EXPECT_EQ(w.SSTab1->tabText(t).toStdString(), tabs[t]);
            Grab(w, t, "tab-" + std::to_string(t));
        }
        // The latest state as the update left it in the site record.
        EXPECT_FALSE(TextOf(w, "lbl_Current", 0).isEmpty());
        EXPECT_FALSE(TextOf(w, "lbl_Current", 2).isEmpty());
        EXPECT_NE(TextOf(w, "lbl_Current", 2), TextOf(w, "lbl_Current", 3));
        EXPECT_EQ(TextOf(w, "Cmb_Limits", 0), Seasons().Sites().GetFieldS("UPPER").c_str());
        // A new user may edit by keyboard once the edit level allows it.
        w.Group("Opt_AllowEdit")->button(1)->click();
        auto* upper = qobject_cast<QComboBox*>(w.Control("Cmb_Limits", 0));
        ASSERT_TRUE(upper->isEnabled());
        w.SSTab1->setCurrentIndex(1);
        upper->setEditText("FULL - 5");
        EXPECT_TRUE(w.Logic().SiteDirty);
        const QImage marked = Grab(w, 1, "limit-changed");
        EXPECT_TRUE(Shows(marked, w, w.Control("lbl_SiteDirty"), qRgb(192, 0, 0)));
        w.Logic().SiteText_LostFocus();
        EXPECT_FALSE(w.Logic().SiteDirty);
        w.Control("cmd_doit", 0)->metaObject();
        qobject_cast<QPushButton*>(w.Control("cmd_doit", 0))->click();
    });
    ReadingsGraphsMenus(ProgramReadingsGraphsTarget()).mnu_Readings_Click(6);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(Seasons().Sites().GetFieldS("UPPER"), "FULL - 5");
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    // Hidden, not unloaded: the next opening finds the same window.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(Frm_Predictions::Loaded(), shown);
        Frm_Predictions::Loaded()->reject();
    });
    ChildWindows().Open("Frm_Predictions");
    delete shown;
}

// Under a language that writes a decimal comma the window hands the forecast
// the site's last reading and its drip days as it does under English: it
// opens and refreshes without a date error, and shows the same forecast ET
// and rain.
TEST_F(FrmPredictionsTest, UnderADecimalCommaTheForecastStartsAtTheLastReading) {
    FirstStart();
    ASSERT_GT(Seasons().Sites().LocationID(), 0);
    std::vector<std::string> shown;
    for (const bool comma : {false, true}) {
        SCOPED_TRACE(comma ? "decimal comma" : "decimal point");
        SetLocale(comma ? test::DecimalComma(test::French(), ' ') : LocaleProfile{});
        program.Messages().shown.clear();
        {
            Frm_Predictions w;
            w.resize(1200, 800);
            w.show();
            QApplication::processEvents();
            qobject_cast<QPushButton*>(w.Control("cmd_doit", 1))->click();
            QApplication::processEvents();
            std::string text = (TextOf(w, "Lbl_DWU", 6) + " | " + TextOf(w, "lbl_PredictedRain", 0) + " | " +
                                w.Control("lbl_PredictedRain", 0)->toolTip())
                                   .toStdString();
            std::replace(text.begin(), text.end(), ',', '.');
            shown.push_back(text);
            w.reject();
        }
        for (const auto& box : program.Messages().shown) ADD_FAILURE() << box.text;
    }
    SetLocale(LocaleProfile{});
    EXPECT_EQ(shown[1], shown[0]);
}

// "output" writes one file for each of the site's extra rows into the
// program folder and the status line counts them: six for the six fixed
// rows, where it said five whatever the rows.
TEST_F(FrmPredictionsTest, OutputCountsTheExtrasFilesItWrote) {
    FirstStart();
    Frm_Predictions w;
    w.resize(1200, 800);
    w.show();
    QApplication::processEvents();
    const std::string prefix = std::to_string(Seasons().Sites().CurrentRID()) + "_";
    const auto written = [&] {
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(program.Home())) {
            const std::string name = entry.path().filename().string();
            files += name.rfind(prefix, 0) == 0 && entry.path().extension() == ".csv";
        }
        return files;
    };
    ASSERT_EQ(written(), 0);
    program.Messages().answers = {vbYes};
    qobject_cast<QPushButton*>(w.Control("cmd_OutputExtras"))->click();
    QApplication::processEvents();
    EXPECT_EQ(written(), 6);
    EXPECT_TRUE(TextOf(w, "lbl_message", 0).startsWith("6 'Extras' files saved in "))
        << TextOf(w, "lbl_message", 0).toStdString();
    w.reject();
}

// The drip defaults are tidied whenever one is typed: under a decimal comma
// a spacing of 1.2 m, shown "1,2 m", stays 1.2 at the next tidy and is the
// default the site takes; it was read as 1 and became "1,0 m". The unit
// checker's depth was cut at its comma the same way.
TEST_F(FrmPredictionsTest, UnderADecimalCommaTheDripDefaultsKeepTheirDecimals) {
    FirstStart();
    SetLocale(test::DecimalComma(test::French(), ' '));
    {
        Frm_Predictions w;
        w.resize(1200, 800);
        w.show();
        QApplication::processEvents();
        auto* rate = qobject_cast<QLineEdit*>(w.Control("txt_Drippers", 0));
        auto* spacing = qobject_cast<QLineEdit*>(w.Control("txt_Drippers", 2));
        ASSERT_NE(rate, nullptr);
        spacing->setText(QStringLiteral("1.2 m"));
        for (const char* typed : {"4", "6"}) {
            rate->selectAll();
            rate->insert(QString::fromLatin1(typed));
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(rate, &out);
            QApplication::processEvents();
            EXPECT_EQ(spacing->text().toStdString(), "1,2 m") << "after " << typed;
        }
        EXPECT_EQ(rate->text().toStdString(), "6,0 l/hr");
        // The unit checker reads a depth typed with the comma whole.
        qobject_cast<QAbstractButton*>(w.Control("Opt_IrrigationUnitsCopy", 0))->click();
        QApplication::processEvents();
        auto* depth = qobject_cast<QLineEdit*>(w.Control("Txt_Depth"));
        depth->selectAll();
        depth->insert(QStringLiteral("12,5"));
        qobject_cast<QPushButton*>(w.Control("cmd_doit", 4))->click();
        QApplication::processEvents();
        QString shown = TextOf(w, "lbl_DeliverAmount");
        shown.replace(QLatin1Char(','), QLatin1Char('.'));
        EXPECT_NEAR(shown.toDouble(), 12.5, 1e-9) << shown.toStdString();
        w.reject();
    }
    SetLocale(LocaleProfile{});
}

// A crop factor or a limit typed as a plain figure with a decimal comma is
// kept with a point, the mark the formula reader takes under every language,
// and shown again with the user's mark; "0,7" was kept as typed and read as 0.
TEST_F(FrmPredictionsTest, PlainFiguresTypedWithADecimalCommaAreKeptWithAPoint) {
    FirstStart();
    struct Case {
        const char* field;
        const char* control;
        int index;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"RDIFACTOR", "Cmb_RDIFactor", -1, "0,7", "0.7"},
        {"UPPER", "Cmb_Limits", 0, "85,5", "85.5"},
        {"LOWER", "Cmb_Limits", 1, "REFILL - 5", "REFILL - 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(1, "test"));
        SetLocale(test::DecimalComma(test::French(), ' '));
        {
            Frm_Predictions w;
            w.resize(1200, 800);
            w.show();
            QApplication::processEvents();
            w.Group("Opt_AllowEdit")->button(1)->click();
            auto* box = qobject_cast<QComboBox*>(w.Control(c.control, c.index));
            ASSERT_NE(box, nullptr);
            box->setEditText(QString::fromLatin1(c.typed));
            w.Logic().SiteText_LostFocus();
            QApplication::processEvents();
            EXPECT_EQ(Seasons().Sites().GetFieldS(c.field), c.stored);
            w.reject();
        }
        for (bool comma : {true, false}) {
            SetLocale(comma ? test::DecimalComma(test::French(), ' ') : LocaleProfile{});
            Frm_Predictions w;
            w.resize(1200, 800);
            w.show();
            QApplication::processEvents();
            QString shown = QString::fromLatin1(c.stored);
            if (comma) shown = QString::fromLatin1(c.typed);
            EXPECT_EQ(qobject_cast<QComboBox*>(w.Control(c.control, c.index))->currentText(), shown)
                << (comma ? "under a comma" : "under a point");
            if (std::string(c.field) == "RDIFACTOR") {
                QString factor = TextOf(w, "lbl_RDIFactor");
                factor.replace(QLatin1Char(','), QLatin1Char('.'));
                EXPECT_NEAR(factor.toDouble(), 0.7, 1e-9) << factor.toStdString();
            }
            w.reject();
        }
    }
    SetLocale(LocaleProfile{});
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

// The chart of a cyclic site and of a drip site of the demonstration season,
// which stands on 20 Feb 2026: the Full and Refill lines in their styles'
// colours, the next irrigation after that day, and for drip its blocks.
TEST_F(FrmPredictionsTest, TheChartShowsTheLimitsTheNextIrrigationAndDripBlocks) {
    FirstStart();
    const double storyEnd = 46073;  // 20 Feb 2026
    const auto colour = [](draw::Rgb c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    // Pixels of about the colour: a line's dashes and its label's letters.
    const auto count = [](const QImage& image, QRgb c) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (std::abs(qRed(p) - qRed(c)) < 24 && std::abs(qGreen(p) - qGreen(c)) < 24 &&
                    std::abs(qBlue(p) - qBlue(c)) < 24)
                    ++n;
            }
        return n;
    };
    for (const long rid : {1L, 4L}) {
        ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(rid, "SITES"));
        Frm_Predictions w;
        ShowWithDripTicked(w);
        const QImage chart = w.Pic_Predict->grab().toImage().convertToFormat(QImage::Format_RGB32);
        chart.save(
            QString::fromStdString(test::ArtefactFolder() + "/predictions-chart-" + std::to_string(rid) + ".png"));
        EXPECT_GT(count(chart, colour(PlotStyles().Colour(62))), 50) << rid;
        EXPECT_GT(count(chart, colour(PlotStyles().Colour(63))), 20) << rid;
        PredictionChart& c = w.Logic().Chart();
        // Boxes right of the story's end: irrigation boxes and drip blocks.
        int later = 0;
        for (int i = 1; i <= c.ObjectCount; ++i) {
            const ChartObject& o = c.Objects[static_cast<std::size_t>(i)];
            if (o.Shape == ShapeBox && o.Text.rfind("Current=", 0) != 0 && c.PixelToX(std::lround(o.X2)) > storyEnd)
                ++later;
        }
        EXPECT_GT(later, 0) << rid;
        if (rid == 4) {
            EXPECT_GT(count(chart, colour(PlotStyles().FillColour(78))), 100);
        }
        EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
        w.reject();
    }
}

// With amounts shown in inches the chart is the one drawn in millimetres:
// its range runs from about Refill to about Full, and the limit series
// "Upper" and "Lower" (Full and Refill here) lie on their lines, labelled
// once in inches. They were taken in inches into a chart of millimetres,
// pulling its foot below 0 and drawing "Lower" at 4.5 mm, labelled 0.18 in.
TEST_F(FrmPredictionsTest, InInchesTheLimitSeriesLieOnFullAndRefill) {
    FirstStart();
    SaveLocalSetting("UNITS", "AMT", "in,2,25.4");
    InitialiseUnits();
    ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(12, "SITES"));
    Frm_Predictions w;
    std::vector<draw::DrawnCall> drawn;
    test::LogDrawing(drawn, [&] {
        w.resize(1200, 800);
        w.show();
    });
    auto* values = qobject_cast<QCheckBox*>(w.Control("Chk_Option", 4));
    ASSERT_NE(values, nullptr);
    test::LogDrawing(drawn, [&] { values->click(); });
    PredictionChart& c = w.Logic().Chart();
    const double full = w.Logic().BoxNumber("lbl_Current", 2);
    const double refill = w.Logic().BoxNumber("lbl_Current", 3);
    ASSERT_NEAR(full, 159.5, 0.5);
    ASSERT_NEAR(refill, 115, 0.5);
    EXPECT_GT(c.YMin, refill - 20);
    EXPECT_LT(c.YMax, full + 20);
    // Where the chart writes each series' name, and the labels of its points.
    std::map<std::string, long> nameAt;
    std::string texts;
    for (const draw::DrawnCall& d : drawn) {
        if (d.device != &w.Pic_Predict->Dev() || d.call.op != "Print") continue;
        texts += d.call.args + "\n";
        for (const char* name : {"Upper", "Lower"}) {
            int x = 0, y = 0;
            if (d.call.args.find(std::string("\"") + name + "\"") != std::string::npos &&
                std::sscanf(d.call.args.c_str(), "%d,%d", &x, &y) == 2)
                nameAt[name] = y;
        }
    }
    ASSERT_EQ(nameAt.size(), 2u) << texts;
    const long textHeight = 20;
    EXPECT_NEAR(nameAt["Upper"], c.YToPixel(full), textHeight) << texts;
    EXPECT_NEAR(nameAt["Lower"], c.YToPixel(refill), textHeight) << texts;
    EXPECT_NE(texts.find("\"4.53 in\""), std::string::npos) << texts;
    EXPECT_EQ(texts.find("\"0.18 in\""), std::string::npos) << texts;
    w.reject();
}

// The drip site "Hillside Tunnel 3" stands at 158 mm at 12:00 on 20 Feb
// 2026, above the middle of Full 160 and Refill 115 (137.5 mm, its target)
// by more than two days of 5 mm: its next irrigation is the end of its first
// 2-day period with nothing to deliver, the curve stops at the end of the
// period after it under "Next Irrigation", and the first water, 9.5 mm,
// comes in the third period. Figures worked out by hand.
TEST_F(FrmPredictionsTest, ADripSiteAboveItsTargetShowsItsFirstPeriodWithNothingToDeliver) {
    FirstStart();
    ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(12, "SITES"));
    ASSERT_EQ(Seasons().Sites().RName(), "Hillside Tunnel 3");
    const double reading = 46073.5;  // 12:00 20 Feb 2026
    Frm_Predictions w;
    ShowWithDripTicked(w);
    EXPECT_NEAR(w.Logic().BoxNumber("lbl_Current", 0), reading, 1e-6);
    EXPECT_NEAR(w.Logic().BoxNumber("lbl_Current", 1), 158, 0.5);
    EXPECT_NEAR(w.Logic().BoxNumber("Txt_PredictDate", 3), reading + 2, 1e-6);
    EXPECT_EQ(TextOf(w, "Txt_Deliver", 3).toStdString(), "0 mm");
    PredictionChart& c = w.Logic().Chart();
    const auto crosses = [&] {
        std::vector<std::pair<double, double>> at;
        for (int i = 1; i <= c.ObjectCount; ++i) {
            const ChartObject& o = c.Objects[static_cast<std::size_t>(i)];
            if (o.Text.rfind("Target=", 0) == 0)
                at.emplace_back(c.PixelToX(std::lround(o.X1)), c.PixelToY(std::lround(o.Y1)));
        }
        return at;
    };
    // The one cross, the first period's target, which the period does not reach.
    const double pixelY = c.UnitsPerPixel + 0.1;
    const auto next = crosses();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_NEAR(next[0].first, reading + 2, 2 * c.DaysPerPixel);
    EXPECT_NEAR(next[0].second, 137.5, pixelY);
    // The curve's blue steps run to the end of the second period and no further.
    const auto blueRightOf = [&](double date) {
        const QImage chart = w.Pic_Predict->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = chart.devicePixelRatio();
        int n = 0;
        for (int y = static_cast<int>(c.YToPixel(160) * ratio); y < c.YToPixel(115) * ratio; ++y)
            for (int x = static_cast<int>((c.XToPixel(date) + 3) * ratio); x < chart.width(); ++x)
                if (chart.pixel(x, y) == qRgb(0, 0, 255)) ++n;
        return n;
    };
    EXPECT_GT(blueRightOf(reading + 3), 0);
    EXPECT_EQ(blueRightOf(reading + 4), 0);
    Grab(w, 0, "drip-next-irrigation");
    // "Season end" draws every period: targets every two days, the first two
    // blocks without height and the third holding the first water.
    w.Group("Opt_AllowEdit")->button(1)->click();
    w.Group("Opt_ShowUntill")->button(1)->click();
    QApplication::processEvents();
    EXPECT_GT(blueRightOf(reading + 6), 0);
    const auto all = crosses();
    ASSERT_GE(all.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(all[k].first, reading + 2 * (k + 1), 2 * c.DaysPerPixel) << k;
    EXPECT_NEAR(all[2].second, 137.5, pixelY);
    std::vector<std::pair<double, double>> blocks;  // start and height in pixels
    for (int i = 1; i <= c.ObjectCount; ++i) {
        const ChartObject& o = c.Objects[static_cast<std::size_t>(i)];
        if (o.Shape == ShapeBox && o.Text.rfind("Current=", 0) != 0)
            blocks.emplace_back(c.PixelToX(std::lround(o.X1)), std::fabs(o.Y2 - o.Y1));
    }
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].second, 0);
    EXPECT_EQ(blocks[1].second, 0);
    EXPECT_NEAR(blocks[2].first, reading + 4, 2 * c.DaysPerPixel);
    EXPECT_GT(blocks[2].second, 10);
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    ASSERT_NE(store, nullptr);
    auto* predict = dynamic_cast<CPredict*>(store->Predict());
    ASSERT_NE(predict, nullptr);
    predict->SetWhichPrediction(3);
    std::vector<double> delivered;
    for (int g = 1; g <= predict->GainCount() && delivered.size() < 3; ++g)
        if (predict->GainType(g) == GainDrip) delivered.push_back(predict->DripGainDeliverAmount(g));
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_NEAR(delivered[0], 0, 1e-9);
    EXPECT_NEAR(delivered[1], 0, 1e-9);
    EXPECT_NEAR(delivered[2], 9.5, 0.5);
    Grab(w, 0, "drip-season-end");
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    w.reject();
}

// The next irrigation's date stands beside "Date:": in the box for a site
// watered in cycles, in the read-only label that takes the box's place for
// a drip site (it was a row lower, beside "Estimated:", with "Date:" blank).
TEST_F(FrmPredictionsTest, TheNextIrrigationsDateStandsBesideItsCaption) {
    FirstStart();
    struct Case {
        long rid;
        const char* site;
        const char* shown;  // the control that shows the date
        const char* hidden;
        const char* date;  // in the date the control shows
    };
    const Case cases[] = {
        {1, "Riverbend North Block", "Txt_PredictDate", "lbl_PredictDate", ""},
        {12, "Hillside Tunnel 3", "lbl_PredictDate", "Txt_PredictDate", "22 Feb 2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(c.rid, "SITES"));
        ASSERT_EQ(Seasons().Sites().RName(), c.site);
        Frm_Predictions w;
        w.resize(1200, 800);
        w.show();
        QApplication::processEvents();
        auto* frame = w.findChild<QWidget*>("Frame_ScheduleWith");
        ASSERT_NE(frame, nullptr);
        QLabel* caption = nullptr;
        for (QLabel* l : frame->findChildren<QLabel*>())
            if (l->text() == "Date:") caption = l;
        ASSERT_NE(caption, nullptr);
        QWidget* shown = w.Control(c.shown, 3);
        ASSERT_TRUE(shown->isVisible());
        EXPECT_FALSE(w.Control(c.hidden, 3)->isVisible());
        const QString text = TextOf(w, c.shown, 3);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.date))) << text.toStdString();
        // On the caption's row, to its right.
        const QRect at(caption->mapTo(&w, QPoint(0, 0)), caption->size());
        const QPoint middle = shown->mapTo(&w, QPoint(0, shown->height() / 2));
        EXPECT_GE(middle.y(), at.top());
        EXPECT_LE(middle.y(), at.bottom());
        EXPECT_GT(middle.x(), at.right());
        w.reject();
    }
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

// The drip sites of the demonstration season have an emitter rate and
// wetted width but no daily watering time, so their emitters' limit is
// unknown: "Max application rate" reads no limit at the first showing and
// after every way the window redraws, also once the window has saved the
// default emitter spacing and rate into the site, and the prediction clamps
// its periods to the same figure.
TEST_F(FrmPredictionsTest, ADripSiteWithoutAWateringTimeShowsNoLimitAtEveryRefresh) {
    FirstStart();
    const struct {
        const char* what;
        std::function<void(Frm_Predictions&)> act;
    } refreshes[] = {
        {"first showing", [](Frm_Predictions&) {}},
        {"edit level Keyboard", [](Frm_Predictions& w) { w.Group("Opt_AllowEdit")->button(1)->click(); }},
        {"show until season end", [](Frm_Predictions& w) { w.Group("Opt_ShowUntill")->button(1)->click(); }},
        {"Refresh", [](Frm_Predictions& w) { qobject_cast<QPushButton*>(w.Control("cmd_doit", 1))->click(); }},
        {"Update", [](Frm_Predictions& w) { qobject_cast<QPushButton*>(w.Control("cmd_doit", 4))->click(); }},
    };
    for (const auto& [rid, name] :
         {std::pair<long, const char*>{12, "Hillside Tunnel 3"}, {4, "Riverbend Young Trees"}}) {
        ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(rid, "SITES"));
        ASSERT_EQ(Seasons().Sites().RName(), name);
        ASSERT_EQ(Seasons().Sites().GetFieldD("WATERTIME"), 0);
        Frm_Predictions w;
        w.resize(1200, 800);
        w.show();
        QApplication::processEvents();
        for (const auto& r : refreshes) {
            r.act(w);
            QApplication::processEvents();
            EXPECT_EQ(TextOf(w, "Lbl_DWU", 9).toStdString(), "9,999.0 mm/day") << name << ", " << r.what;
            CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
            ASSERT_NE(store, nullptr);
            auto* predict = dynamic_cast<CPredict*>(store->Predict());
            ASSERT_NE(predict, nullptr);
            EXPECT_EQ(predict->MaxApplicationRate("daily"), 9999) << name << ", " << r.what;
        }
        EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
        w.reject();
    }
}

// A drip site without emitter spacing or rate shows the window's defaults in
// their boxes, but showing and refreshing the window changes nothing the
// user did not: the site keeps its empty fields until the user edits it.
TEST_F(FrmPredictionsTest, ShowingAndRefreshingLeavesAnEmptyDripGeometryEmpty) {
    FirstStart();
    ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(4, "SITES"));
    ASSERT_EQ(Seasons().Sites().RName(), "Riverbend Young Trees");
    const char* fields[] = {"ROWSPACE", "EMITSPACE", "EMITRATE", "PLANTSPACE"};
    Seasons().Sites().SaveField("EMITSPACE", Variant::Null());
    Seasons().Sites().SaveField("EMITRATE", Variant::Null());
    std::vector<std::string> before;
    for (const char* field : fields) before.push_back(Seasons().Sites().GetFieldS(field));
    ASSERT_EQ(before[1], "");
    ASSERT_EQ(before[2], "");
    Frm_Predictions w;
    ShowWithDripTicked(w);
    // The boxes show the defaults: 1.2 m and 5 l/hr.
    EXPECT_NEAR(w.Logic().BoxNumber("txt_Irrigation", 4), 120, 1e-9);
    EXPECT_NEAR(w.Logic().BoxNumber("txt_Irrigation", 5), 5, 1e-9);
    for (int press = 1; press <= 2; ++press) {
        qobject_cast<QPushButton*>(w.Control("cmd_doit", 1))->click();
        QApplication::processEvents();
    }
    ASSERT_TRUE(Seasons().Sites().RefreshSites());
    ASSERT_TRUE(Seasons().Sites().FindRID(4, false));
    for (std::size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(Seasons().Sites().GetFieldS(fields[i]), before[i]) << fields[i];
    EXPECT_NEAR(w.Logic().BoxNumber("txt_Irrigation", 4), 120, 1e-9);
    w.reject();
}

// A larger window gives the chart a larger picture, and the chart is drawn
// over all of it: the Full line reaches the picture's new right part.
TEST_F(FrmPredictionsTest, ResizingTheWindowDrawsTheChartToItsNewSize) {
    FirstStart();
    const auto colour = [](draw::Rgb c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    const QRgb full = colour(PlotStyles().Colour(62));
    Frm_Predictions w;
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
    const int oldWidth = w.Pic_Predict->width();
    w.resize(1500, 950);
    QApplication::processEvents();
    ASSERT_GT(w.Pic_Predict->width(), oldWidth + 100);
    const QImage chart = w.Pic_Predict->grab().toImage().convertToFormat(QImage::Format_RGB32);
    chart.save(QString::fromStdString(test::ArtefactFolder() + "/predictions-resized.png"));
    const qreal ratio = chart.devicePixelRatio();
    int fullPixels = 0;
    for (int y = 0; y < chart.height(); ++y)
        for (int x = static_cast<int>((oldWidth + 20) * ratio); x < chart.width(); ++x)
            if (std::abs(qRed(chart.pixel(x, y)) - qRed(full)) < 24 &&
                std::abs(qGreen(chart.pixel(x, y)) - qGreen(full)) < 24 &&
                std::abs(qBlue(chart.pixel(x, y)) - qBlue(full)) < 24)
                ++fullPixels;
    EXPECT_GT(fullPixels, 20);
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    w.reject();
}

// A hover over the chart shows the amount and date in the status line, and
// a drag over empty chart space sets the days ahead.
TEST_F(FrmPredictionsTest, HoverAndAResizingDragOnTheChart) {
    FirstStart();
    ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(1, "SITES"));
    Frm_Predictions w;
    w.resize(1200, 800);
    w.show();
    QApplication::processEvents();
    PredictionChart& c = w.Logic().Chart();
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        test::MouseAt(w.Pic_Predict, type, at, buttons);
    };
    const double current = w.Logic().BoxNumber("lbl_Current", 0);
    const int top = 10;
    send(QEvent::MouseMove, QPoint(c.XToPixel(current + 2), top), Qt::NoButton);
    const std::string status = qobject_cast<QLabel*>(w.Control("lbl_message", 0))->text().toStdString();
    EXPECT_NE(status.find(" | "), std::string::npos) << status;
    EXPECT_NE(status.find("2026"), std::string::npos) << status;
    send(QEvent::MouseButtonPress, QPoint(c.XToPixel(current + 3), top), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(c.XToPixel(current + 10), top), Qt::LeftButton);
    Grab(w, 0, "resizing");
    send(QEvent::MouseButtonRelease, QPoint(c.XToPixel(current + 15.7), top), Qt::NoButton);
    EXPECT_EQ(TextOf(w, "Txt_TimePeriod").toStdString(), "15");
    EXPECT_NEAR(c.XMax, current + 16, 1e-9);
    Grab(w, 0, "after-resizing");
    w.reject();
}

// The "..." beside the site's DWU formula: the chooser (scripted) offers the
// water-use season files and the name goes in at the combo's caret, which
// gets the focus back.
TEST_F(FrmPredictionsTest, AFilesButtonPutsAWaterUseFileIntoTheSitesFormula) {
    FirstStart();
    Frm_Predictions w;
    w.resize(1200, 800);
    w.show();
    w.Group("Opt_AllowEdit")->button(1)->click();
    w.SSTab1->setCurrentIndex(4);
    QApplication::processEvents();
    auto* formula = qobject_cast<QComboBox*>(w.Control("Cmb_DWUFormula", 1));
    auto* files = qobject_cast<QPushButton*>(w.Control("cmd_GetSeasonFile", 1));
    ASSERT_NE(files, nullptr);
    ASSERT_TRUE(files->isEnabled());
    EXPECT_FALSE(files->toolTip().isEmpty());
    formula->setEditText("GDWU*0.8");
    formula->lineEdit()->setCursorPosition(5);
    w.Logic().SiteDirty = false;
    test::ScriptedDialogs dialogs;
    test::DialogAnswer chosen;
    chosen.fileName = SharedFolder() + "/block4.dwu";
    dialogs.answers.push_back(chosen);
    files->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].control.dialogTitle, "Locate Season file");
    EXPECT_EQ(dialogs.shown[0].control.filter.rfind("Season (*.dwu;*.fac;*.et?;*.kc?)", 0), 0u)
        << dialogs.shown[0].control.filter;
    EXPECT_EQ(formula->currentText().toStdString(), "GDWU* block4.dwu 0.8");
    EXPECT_TRUE(w.Logic().SiteDirty);
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused == formula || focused == formula->lineEdit());
    Grab(w, 4, "formula-file");
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    w.reject();
}

TEST_F(FrmPredictionsTest, EditLevelNoneLeavesOnlyTheChartBoxesTreeAndCommands) {
    FirstStart();
    Frm_Predictions w;
    w.show();
    EXPECT_FALSE(w.Control("Cmb_Limits", 0)->isEnabled());
    EXPECT_FALSE(w.Control("cmd_GetSeasonFile", 2)->isEnabled());
    EXPECT_FALSE(w.Control("Txt_Factor")->isEnabled());
    EXPECT_FALSE(w.Group("Opt_IrrigationMode")->button(2)->isEnabled());
    EXPECT_TRUE(w.Control("Chk_Option", 0)->isEnabled());
    EXPECT_TRUE(w.TV_Sites->isEnabled());
    EXPECT_TRUE(w.Control("cmd_doit", 1)->isEnabled());
    EXPECT_FALSE(w.Group("Opt_AllowEdit")->button(2)->isEnabled());
    w.reject();
}

// Outside a development run "Drag-and-drop" is not offered: kept yellow as
// unfinished, its caption greys as a disabled control's does instead of
// reading as a choice the user can make.
TEST_F(FrmPredictionsTest, DragAndDropNotOfferedLooksDisabled) {
    FirstStart();
    Frm_Predictions w;
    w.show();
    QAbstractButton* drag = w.Group("Opt_AllowEdit")->button(2);
    Grab(w, 7, "schedule-options");
    ASSERT_FALSE(drag->isEnabled());
    struct Look {
        int darkest = 255;
        bool yellow = false;
    };
    auto look = [drag] {
        const QImage image = drag->grab().toImage().convertToFormat(QImage::Format_RGB32);
        Look l;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                l.darkest = std::min(l.darkest, qGray(p));
                l.yellow = l.yellow || (qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) < 40);
            }
        }
        return l;
    };
    const Look disabled = look();
    drag->setEnabled(true);
    const Look enabled = look();
    EXPECT_TRUE(disabled.yellow);
    EXPECT_TRUE(enabled.yellow);
    EXPECT_GT(disabled.darkest, enabled.darkest + 40) << disabled.darkest << " " << enabled.darkest;
    w.reject();
}

TEST_F(FrmPredictionsTest, TheViewMenuFlipsAChartBoxWithoutRecomputing) {
    FirstStart();
    Frm_Predictions w;
    w.show();
    auto* values = qobject_cast<QCheckBox*>(w.Control("Chk_Option", 4));
    ASSERT_FALSE(values->isChecked());
    QAction* entry = w.m_View->actions().at(4);
    emit w.m_View->aboutToShow();
    EXPECT_FALSE(entry->isChecked());
    entry->trigger();
    EXPECT_TRUE(values->isChecked());
    w.reject();
}

TEST_F(FrmPredictionsTest, EveryCaptionComesFromTheLanguageFile) {
    FirstStart();
    Frm_Predictions w;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
        EXPECT_FALSE(text.startsWith("NT")) << c->objectName().toStdString() << " " << text.toStdString();
    }
    for (int t = 0; t < w.SSTab1->count(); ++t) EXPECT_FALSE(w.SSTab1->tabText(t).startsWith("NT"));
    for (QAction* a : w.m_View->actions()) EXPECT_FALSE(a->text().startsWith("NT"));
    EXPECT_TRUE(w.windowTitle().endsWith("Irrigation Scheduling")) << w.windowTitle().toStdString();
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The season's name carries its file's path, longer than the tree is wide:
// it and every grower's and site's name show whole, the tree scrolling
// sideways to them, and the sites as opened are in sight unscrolled.
TEST_F(FrmPredictionsTest, TheTreeShowsEveryNameWhole) {
    FirstStart();
    Frm_Predictions w;
    w.show();
    QApplication::processEvents();
    QTreeWidget& tree = *w.TV_Sites;
    tree.expandAll();
    for (const bool smallest : {false, true}) {
        SCOPED_TRACE(smallest ? "smallest" : "as opened");
        if (smallest) w.resize(w.minimumSizeHint());
        QApplication::processEvents();
        Grab(w, 0, smallest ? "tree-smallest" : "tree");
        EXPECT_EQ(test::ExpectTreeNamesWhole(tree), 1 + 3 + 12);
        if (!smallest) {
            // The sites are in sight unscrolled.
            for (QTreeWidgetItemIterator it(&tree, QTreeWidgetItemIterator::NoChildren); *it; ++it) {
                const int end = tree.visualItemRect(*it).left() + tree.fontMetrics().horizontalAdvance((*it)->text(0));
                EXPECT_LE(end, tree.viewport()->width()) << (*it)->text(0).toStdString() << " runs out of sight";
            }
        }
        EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0) << "the season's path is scrolled to";
    }
    // Scrolled to its end, the season's path ends in the view.
    tree.horizontalScrollBar()->setValue(tree.horizontalScrollBar()->maximum());
    QTreeWidgetItem* season = tree.topLevelItem(0);
    const QRect end = tree.visualItemRect(season);
    EXPECT_LE(end.right(), tree.viewport()->width());
    EXPECT_GE(end.right(), tree.viewport()->width() - 2);
    Grab(w, 0, "tree-scrolled");
    w.reject();
}

// The arrow keys in the site tree move the window to the site they reach, as
// a click does: the title and the latest state follow it; over a farm or the
// season nothing moves.
TEST_F(FrmPredictionsTest, ArrowKeysInTheTreeMoveToTheSiteTheyReach) {
    FirstStart();
    Frm_Predictions w;
    w.show();
    w.activateWindow();
    QTreeWidget& tree = *w.TV_Sites;
    tree.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(tree.hasFocus());
    const auto press = [&](Qt::Key key) { test::PressKey(tree, key); };
    const std::string first = Seasons().Sites().RName();
    ASSERT_TRUE(w.windowTitle().contains(QString::fromStdString(first)));
    int moves = 0;
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End}) {
        press(key);
        QTreeWidgetItem* at = tree.currentItem();
        ASSERT_NE(at, nullptr);
        const bool site = at->childCount() == 0 && at->parent() != nullptr;
        const std::string current = Seasons().Sites().RName();
        if (!site) continue;
        ++moves;
        // "Hillside Pears [11]": the site's name before its number.
        const QString name = at->text(0).section(QStringLiteral(" ["), 0, 0);
        EXPECT_EQ(current, name.toStdString()) << "the key reached " << at->text(0).toStdString();
        EXPECT_TRUE(w.windowTitle().endsWith(name)) << w.windowTitle().toStdString();
    }
    EXPECT_GE(moves, 3) << "the keys were meant to reach several sites";
    w.reject();
}

TEST_F(FrmPredictionsTest, AtItsSmallestSizeEveryControlIsInside) {
    FirstStart();
    Frm_Predictions w;
    w.show();
    w.resize(w.minimumSizeHint());
    for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
        w.SSTab1->setCurrentIndex(tab);
        Grab(w, tab, "smallest-" + std::to_string(tab));
        test::ExpectControlsInsideWithWholeCaptions(w);
    }
    w.reject();
}

// On a 1024 by 768 screen the window, at its smallest, leaves room for its
// frame and shows every caption whole on each tab, also under French, whose
// dates and numbers are written longer.
TEST_F(FrmPredictionsTest, FitsASmallScreenWithEveryCaptionWhole) {
    FirstStart();
    for (const bool french : {false, true}) {
        SCOPED_TRACE(french ? "French" : "English");
        SetLocale(french ? test::DecimalComma(test::French(), ' ') : LocaleProfile{});
        Frm_Predictions w;
        w.show();
        w.resize(w.minimumSizeHint());
        QApplication::processEvents();
        // What a window manager's frame and the screen's edges take.
        constexpr int kFrame = 16;
        EXPECT_LE(w.width(), 1024 - kFrame);
        EXPECT_LE(w.height(), 768 - 3 * kFrame);
        // Each tab's caption whole on the bar, none scrolled out of sight.
        QTabBar& bar = *w.SSTab1->tabBar();
        for (int tab = 0; tab < bar.count(); ++tab)
            EXPECT_TRUE(bar.rect().contains(bar.tabRect(tab))) << bar.tabText(tab).toStdString();
        for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
            SCOPED_TRACE(w.SSTab1->tabText(tab).toStdString());
            Grab(w, tab, std::string(french ? "french" : "english") + "-smallest-" + std::to_string(tab));
            test::ExpectControlsInsideWithWholeCaptions(w);
            test::ExpectButtonCaptionsWhole(w);
        }
        w.reject();
    }
    SetLocale(LocaleProfile{});
}

// An edit left waiting as the window went (Escape while another window's
// run held its save) belongs to the site the window named. Shown again on
// that site, the edit is written there; shown on a site another window made
// current meanwhile, it goes to neither site, its marker is cleared and the
// user is told. The window used to reload over the edit and keep its
// markers, so the next save wrote the new site's figures as if typed, its
// schedule date counted as set by hand.
TEST_F(FrmPredictionsTest, AnEditLeftWaitingGoesOnlyToTheSiteItWasTypedFor) {
    FirstStart();
    const auto fieldOf = [](long rid, const char* field) {
        EXPECT_TRUE(Seasons().Sites().FindRID(rid, false));
        return Seasons().Sites().GetFieldS(field);
    };
    const auto dateByHand = [](long rid) {
        EXPECT_TRUE(Seasons().Sites().FindRID(rid, false));
        return Seasons().Sites().SiteOption(SiteOptScheduleDateManual);
    };
    struct Case {
        const char* what;
        long shownAgainOn;
        const char* typedUpper;
    };
    const Case cases[] = {
        {"shown again on its site", 1, "FULL - 7"},
        {"shown on a site chosen elsewhere", 2, "FULL - 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(1, "test"));
        const std::string typedFor = Seasons().Sites().RName();
        const std::string upperBefore[] = {fieldOf(1, "UPPER"), fieldOf(2, "UPPER")};
        const int otherByHand = dateByHand(2);
        ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
        program.Messages().shown.clear();
        Frm_Predictions w;
        ShowForEditing(w);
        qobject_cast<QComboBox*>(w.Control("Cmb_Limits", 0))->setEditText(c.typedUpper);
        auto* date = qobject_cast<QLineEdit*>(w.Control("Txt_PredictDate", 3));
        date->setText(date->text());
        emit date->textEdited(date->text());
        {
            RunHold run(this, "a run in another window", [] {});
            ASSERT_TRUE(run);
            w.reject();
        }
        ASSERT_FALSE(w.isVisible());
        ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(c.shownAgainOn, "test"));
        const std::string shownName = Seasons().Sites().RName();
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(w.windowTitle().endsWith(QString::fromStdString(shownName))) << w.windowTitle().toStdString();
        EXPECT_FALSE(Shows(Grab(w, 1, "edit-left-waiting"), w, w.Control("lbl_SiteDirty"), qRgb(192, 0, 0)))
            << "the window marks a change nobody typed";
        qobject_cast<QPushButton*>(w.Control("cmd_doit", 1))->click();
        QApplication::processEvents();
        const bool own = c.shownAgainOn == 1;
        EXPECT_EQ(fieldOf(1, "UPPER"), own ? std::string(c.typedUpper) : upperBefore[0]);
        EXPECT_EQ(fieldOf(2, "UPPER"), upperBefore[1]);
        EXPECT_EQ(dateByHand(2), otherByHand) << "the other site's schedule date counts as set by hand";
        const bool told = std::any_of(program.Messages().shown.begin(), program.Messages().shown.end(), [&](auto& m) {
            return m.text.find("not saved") != std::string::npos && m.text.find(typedFor) != std::string::npos;
        });
        EXPECT_EQ(told, !own);
        ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(c.shownAgainOn, "test"));
        w.reject();
    }
}

// Back from the style editor or the forecast window the window is as it was,
// and it goes on following the current site: shown again after another
// window chose another site, it shows that site. It kept showing the site
// before, its boxes' figures waiting to be saved over the current one.
TEST_F(FrmPredictionsTest, AfterTheStyleEditorOrForecastTheNextShowingFollowsTheCurrentSite) {
    FirstStart();
    const std::pair<const char*, const char*> buttons[] = {
        {"a style's \"s\"", "Cmd_GoToStyle"},
        {"the weather's \"edit\"", "cmd_EditForecast"},
    };
    for (const auto& [what, button] : buttons) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(1, "test"));
        const QString before = QString::fromStdString(Seasons().Sites().RName());
        Frm_Predictions w;
        ShowForEditing(w);
        auto* press = qobject_cast<QPushButton*>(w.Control(button, std::string(button) == "Cmd_GoToStyle" ? 2 : -1));
        ASSERT_NE(press, nullptr);
        ASSERT_TRUE(!press->isHidden() && press->isEnabled());
        // The style editor opens modally: closed once it is up.
        QTimer::singleShot(0, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
        press->click();
        QApplication::processEvents();
        EXPECT_TRUE(w.windowTitle().endsWith(before)) << w.windowTitle().toStdString();
        w.reject();
        ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(2, "test"));
        const QString chosen = QString::fromStdString(Seasons().Sites().RName());
        ASSERT_NE(chosen, before);
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(w.windowTitle().endsWith(chosen)) << w.windowTitle().toStdString();
        EXPECT_EQ(TextOf(w, "Cmb_Limits", 0).toStdString(), Seasons().Sites().GetFieldS("UPPER"));
        w.reject();
    }
}

// On a season made from nothing, its sites made without a grower, the
// window names the site alone ("-Second" had a dash before it), and once
// the demonstration season is current again it shows that season's site.
TEST_F(FrmPredictionsTest, ASeasonMadeFromNothingAndBackShowsEachSeasonsSite) {
    FirstStart();
    const long demo = Seasons().RID();
    ASSERT_GT(test::MakeEmptySeasonCurrent("From nothing"), 0);
    ASSERT_TRUE(test::MakeSitesOfFourDepths({"First", "Second"}));
    program.Messages().shown.clear();
    Frm_Predictions w;
    w.resize(1200, 800);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle().toStdString(), "Irrigation Scheduling: " + Seasons().Sites().RName());
    w.reject();
    ASSERT_TRUE(Seasons().FindRidAndSynchronise(demo, "test"));
    ASSERT_TRUE(Seasons().Sites().RefreshSites());
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle().toStdString(),
              "Irrigation Scheduling: " + Seasons().Sites().RFarmName().ToText() + "-" + Seasons().Sites().RName());
    EXPECT_EQ(TextOf(w, "Cmb_Limits", 0).toStdString(), Seasons().Sites().GetFieldS("UPPER"));
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    w.reject();
}

// Drip days typed that are no number refuse the save, and what was typed
// stays in the boxes to be put right: the window filled them again from the
// site, so the drip days came back as stored and the limit typed with them
// was lost, its marker still red. Put right, the whole edit is saved.
TEST_F(FrmPredictionsTest, ARefusedEditStaysInItsBoxesUntilPutRight) {
    FirstStart();
    ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(1, "test"));
    Frm_Predictions w;
    ShowForEditing(w);
    auto* upper = qobject_cast<QComboBox*>(w.Control("Cmb_Limits", 0));
    auto* days = qobject_cast<QLineEdit*>(w.Control("Txt_DripDays"));
    upper->setEditText("FULL - 4");
    program.Messages().shown.clear();
    test::TypeInto(days, "abc");
    QApplication::processEvents();
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_NE(program.Messages().shown.front().text.find("\"abc\" is not a number"), std::string::npos);
    EXPECT_EQ(days->text().toStdString(), "abc");
    EXPECT_EQ(upper->currentText().toStdString(), "FULL - 4");
    EXPECT_TRUE(Shows(Grab(w, 1, "refused-edit"), w, w.Control("lbl_SiteDirty"), qRgb(192, 0, 0)));
    EXPECT_NE(Seasons().Sites().GetFieldS("UPPER"), "FULL - 4");
    test::TypeInto(days, "5");
    QApplication::processEvents();
    EXPECT_EQ(Seasons().Sites().GetFieldS("UPPER"), "FULL - 4");
    EXPECT_DOUBLE_EQ(Seasons().Sites().DripDays(), 5);
    EXPECT_FALSE(Shows(Grab(w, 1, "refused-edit-put-right"), w, w.Control("lbl_SiteDirty"), qRgb(192, 0, 0)));
    w.reject();
}

// A refused edit stays in its boxes, marker and all, when the window is
// shown again, hidden meanwhile or closed with "Close" (which tries the save
// once more): it was filled again from the site, so the drip days came back
// as stored and the limit typed was lost, with no word. Put right, the
// whole edit is saved.
TEST_F(FrmPredictionsTest, ARefusedEditIsKeptWhenTheWindowIsShownAgain) {
    FirstStart();
    struct Case {
        const char* how;
        bool close;
        const char* upper;
        const char* days;
    };
    const Case cases[] = {
        {"hidden and shown", false, "FULL - 4", "5"},
        {"closed and opened again", true, "FULL - 6", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(1, "test"));
        const std::string stored = Seasons().Sites().GetFieldS("UPPER");
        Frm_Predictions w;
        w.resize(1200, 800);
        w.show();
        QApplication::processEvents();
        w.Group("Opt_AllowEdit")->button(1)->click();
        QApplication::processEvents();
        auto* upper = qobject_cast<QComboBox*>(w.Control("Cmb_Limits", 0));
        auto* days = qobject_cast<QLineEdit*>(w.Control("Txt_DripDays"));
        upper->setEditText(c.upper);
        test::TypeInto(days, "abc");
        QApplication::processEvents();
        if (c.close) {
            qobject_cast<QPushButton*>(w.Control("cmd_doit", 0))->click();
        } else {
            w.hide();
        }
        QApplication::processEvents();
        ASSERT_FALSE(w.isVisible());
        program.Messages().shown.clear();
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(days->text().toStdString(), "abc");
        EXPECT_EQ(upper->currentText().toStdString(), c.upper);
        EXPECT_TRUE(Shows(Grab(w, 1, "refused-edit-shown-again"), w, w.Control("lbl_SiteDirty"), qRgb(192, 0, 0)));
        EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
        EXPECT_EQ(Seasons().Sites().GetFieldS("UPPER"), stored);
        test::TypeInto(days, c.days);
        QApplication::processEvents();
        EXPECT_EQ(Seasons().Sites().GetFieldS("UPPER"), c.upper);
        EXPECT_DOUBLE_EQ(Seasons().Sites().DripDays(), std::stod(c.days));
        w.reject();
    }
}

// An amount typed into "Deliver:" is the schedule amount the site keeps, as
// typed or as the box shows it with its unit; the box shows it back. The
// box puts its unit after a figure as it is left, and the figure with its
// unit was read as no number: every amount typed was kept as 0.
TEST_F(FrmPredictionsTest, AnAmountTypedIntoDeliverIsTheScheduleAmount) {
    FirstStart();
    ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(1, "test"));
    Frm_Predictions w;
    ShowForEditing(w);
    auto* deliver = qobject_cast<QLineEdit*>(w.Control("Txt_Deliver", 3));
    struct Typed {
        const char* text;
        double amount;
        const char* shown;
    };
    for (const Typed& t : {Typed{"30", 30, "30 mm"}, Typed{"22 mm", 22, "22 mm"}, Typed{"12.5", 12.5, nullptr}}) {
        SCOPED_TRACE(t.text);
        test::TypeInto(deliver, t.text);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(Seasons().Sites().GetFieldD("SCHEDULEAMT"), t.amount);
        EXPECT_EQ(Seasons().Sites().SiteOption(SiteOptScheduleAmountManual), 1);
        if (t.shown != nullptr) {
            EXPECT_EQ(deliver->text().toStdString(), t.shown);
        }
    }
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    w.reject();
}
}  // namespace
}  // namespace terva
