// The graph window as a new user meets it on the demonstration season: real
// widgets offscreen, the mouse as events, the grab checked at points.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "base/vb/locale_profile.h"
#include "draw/canvas/canvas.h"
#include "draw/printer_keeper.h"
#include "draw/program_printer.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/cups_daemon.h"
#include "draw/ui/frm_graph_style.h"
#include "draw/ui/frm_preview.h"
#include "draw/ui/qt_printer_keeper.h"
#include "draw/ui/qt_surfaces.h"
#include "formulas/evaluate.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/ui/graph_window_port.h"
#include "options/graph_options.h"
#include "options/option_keys.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"
#include "support/decimal_comma.h"
#include "support/program_trace_file.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"
#include "support/ui/typed_entries.h"
#include "windows/graphs/ui/frm_graphs.h"
#include "windows/graphs/ui/frm_stack.h"

namespace terva {
namespace {

using ::testing::HasSubstr;

class GraphsWindowUser : public test::ProgramTest {
protected:
    void SetUp() override {
        test::TraceAsTheProgramDoes();
        for (const char* folder : {"Shared", "Reports"}) std::filesystem::create_directories(program.Home() + folder);
        program.WriteFile("Shared/GRAPH.INI", "");
        if (!test::UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
        LoadFormatCodes();
        InitialiseUnits();
        LoadAlignCodes();
        LoadOrientationCodes();
        GOptions().Initialise();
        GOptions().LoadGraphSettings();
        std::filesystem::copy_file(std::string(TERVA_RESOURCES_DIR) + "/vqgstyle.std", program.Home() + "vqgstyle.std",
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(PlotStyles().Initialise());
        GOptions().SetGraphMode(0);
        GOptions().SetTimeScaleMode(1);
        GOptions().SetDepthScaleMode(1);
        ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
        Seasons().Sites().SetTGRAPH("Riverbend North Block~350~0~1 Sep 2025~1 Mar 2026~DATE");
        Seasons().Sites().SetDGRAPH(Variant(std::string("Profile~0~60~0~80")));
        ASSERT_EQ(Seasons().Sites().RName(), "Riverbend North Block");
    }
    void TearDown() override {
        ReleaseProgramPrinter();
        SetPrinterKeeper(nullptr);
    }
    // Shown as a user opens it, its pop-up menu kept from blocking the test.
    static void Open(frm_Graphs& w) {
        w.popUp = [] {};
        w.resize(1000, 640);
        w.show();
        w.Activate();
        QCoreApplication::processEvents();
    }
    static void Save(QWidget& w, const char* name) {
        w.grab().save(QString::fromStdString(test::ArtefactFolder() + "/" + name));
    }
    static CVCRData& Store() { return *StoreOfSiteReadings(Seasons().Sites().Readings()); }
    static CVQGraph& Graph() { return *GraphOf(Store()); }
};

TEST_F(GraphsWindowUser, ShowsTheTimeGraphStepsHoversAndPrints) {
    std::string why;
    (void)test::CupsDaemon::Get(&why);
    frm_Graphs w;
    Open(w);
    Save(w, "graphs_first_look.png");

    EXPECT_THAT(w.windowTitle().toStdString(), HasSubstr("Riverbend North Block"));
    // The scale boxes show the site's stored time scales.
    const std::string tgraph = Seasons().Sites().TGRAPH();
    if (!tgraph.empty()) {
        EXPECT_THAT(tgraph,
                    HasSubstr(w.txt_scale[3]->text().toStdString() + "~" + w.txt_scale[4]->text().toStdString()));
    }
    EXPECT_TRUE(w.txt_scale[3]->isVisible());
    EXPECT_FALSE(w.txt_scale[7]->isVisible());

    // The graph is drawn: plenty of pixels in the plot area differ from the
    // background, and the Full line runs across at its RZ1.
    const QImage& image = w.pct_Graph->Image();
    CCanvas& c = Graph().C();
    const int left = c.GraphLeftD(1), right = c.GraphRightD(1), top = c.GraphLeftD(2), bottom = c.GraphRightD(2);
    ASSERT_GT(right - left, 200);
    const QRgb back = image.pixel(left + 3, top + 3) & 0xFFFFFF;
    int drawn = 0;
    for (int x = left + 2; x < right - 2; x += 3)
        for (int y = top + 2; y < bottom - 2; y += 3)
            if ((image.pixel(x, y) & 0xFFFFFF) != back) ++drawn;
    EXPECT_GT(drawn, 100);
    double full = 0;
    ASSERT_TRUE(Store().GetUserValueRC(Store().RZ1Row(), -2, full));
    std::int32_t fx = 0, fy = 0;
    c.ScaleCoordinates(c.GraphLeftP(1), full, fx, fy);
    int fullPixels = 0;
    for (int x = left + 10; x < right - 10; x += 10)
        for (int dy = -1; dy <= 1; ++dy)
            if ((image.pixel(x, fy + dy) & 0xFFFFFF) != back) {
                ++fullPixels;
                break;
            }
    EXPECT_GT(fullPixels, (right - left - 20) / 10 * 3 / 4) << "Full line at y " << fy;

    // The last reading, then one back: the date list follows and the
    // forward buttons are off only at its end (gains may follow the last
    // reading).
    test::Press(w, ">|");
    const int last = w.cmb_GoToDate->findData(static_cast<int>(Store().LastProbeID()));
    ASSERT_GT(last, 0);
    EXPECT_EQ(w.cmb_GoToDate->currentIndex(), last);
    EXPECT_EQ(w.Cmd_VCR[3]->isEnabled(), last + 1 < w.cmb_GoToDate->count());
    EXPECT_TRUE(w.Cmd_VCR[2]->isEnabled());
    test::Press(w, "Previous reading");
    EXPECT_LT(w.cmb_GoToDate->currentIndex(), last);
    EXPECT_GT(w.cmb_GoToDate->currentIndex(), 0);
    EXPECT_TRUE(w.Cmd_VCR[3]->isEnabled());
    EXPECT_EQ(w.cmb_GoToDate->currentData().toInt(), Store().UserProfileID());

    // Hovering a reading's point shows its information.
    ASSERT_GT(w.Logic().HotSpots().NumPoints(), 0);
    const HotSpot& spot = w.Logic().HotSpots().Point(w.Logic().HotSpots().NumPoints());
    test::MouseAt(w.pct_Graph, QEvent::MouseMove, QPoint(spot.X1, spot.Y1), Qt::NoButton);
    // The graph's own tip shows it, wrapped at 240 pixels, not the plain
    // tip of the widget.
    const std::string spotText = w.Logic().HotSpots().Point(w.Logic().HotSpots().NearInfo()).Text;
    ASSERT_FALSE(spotText.empty());
    EXPECT_TRUE(w.pct_Graph->toolTip().isEmpty());
    const QString tip = test::RestingTip(w.pct_Graph, QPoint(spot.X1, spot.Y1));
    QString unwrapped = tip;
    unwrapped.replace(QChar('\n'), QChar(' '));
    QString expected = QString::fromStdString(spotText);
    expected.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    EXPECT_EQ(unwrapped.simplified(), expected.simplified());
    EXPECT_LE(test::TipWidth(tip), 240);
    Save(w, "graphs_stepped.png");

    // Print to a PDF printer: one page.
    const std::string pdf = program.Home() + "graph.pdf";
    SetPrinterKeeper(
        std::make_unique<QtPrinterKeeper>(std::vector<std::pair<std::string, std::string>>{{"Terva-PDF", pdf}}));
    test::Press(w, "Print");
    ReleaseProgramPrinter();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    std::string info;
    test::RunCommand({"pdfinfo", pdf}, &info);
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
    w.close();
}

// The status panel shows the site's amounts in the units of Display Units,
// converted once: in inches, Full 6.67 in where it showed 0.26.
TEST_F(GraphsWindowUser, TheStatusPanelShowsAmountsInTheUsersUnits) {
    SaveLocalSetting("UNITS", "AMT", "in,2,25.4");
    InitialiseUnits();
    frm_Graphs w;
    Open(w);
    double full = 0, refill = 0;
    ASSERT_TRUE(Store().GetValueRC(Store().RZ1Row(), -2, full));
    ASSERT_TRUE(Store().GetValueRC(Store().RZ1Row(), -1, refill));
    ASSERT_GT(full, refill);
    const auto inches = [](double mm) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f in", mm / 25.4);
        return std::string(text);
    };
    const struct {
        int button, label;
        std::string title, amount;
    } cases[] = {
        {0, 2, "Refill", inches(refill)}, {1, 2, "Full", inches(full)}, {2, 1, "Full-Refill", inches(full - refill)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        w.Cmd_Shade[static_cast<std::size_t>(c.button)]->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.lbl_Status[0]->text().toStdString(), c.title);
        EXPECT_EQ(w.lbl_Status[static_cast<std::size_t>(c.label)]->text().toStdString(), c.amount);
    }
    w.close();
}

// The status option ticked or unticked is what the next window opens with,
// whether the window went by its "&Close" or by its close box (as at the
// program's exit).
TEST_F(GraphsWindowUser, TheStatusOptionIsKeptHoweverTheWindowGoes) {
    const struct {
        const char* how;
        bool ticked;
        bool byCloseButton;
    } cases[] = {
        {"ticked, Close", true, true}, {"ticked, close box", true, false}, {"unticked, close box", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        SaveLocalSetting("Graphs", "StatusOption", c.ticked ? "0" : "1");
        {
            frm_Graphs w;
            Open(w);
            ASSERT_EQ(w.Chk_SoilMoistureStatus->isChecked(), !c.ticked);
            w.Chk_SoilMoistureStatus->click();
            if (c.byCloseButton)
                test::Press(w, "Close");
            else
                w.close();
        }
        frm_Graphs again;
        Open(again);
        EXPECT_EQ(again.Chk_SoilMoistureStatus->isChecked(), c.ticked);
        again.close();
    }
}

// The resource label beside the status option says "Ok" once the graph is
// drawn, and its tip names the system the program runs on.
TEST_F(GraphsWindowUser, TheResourceLabelSaysOkWithTheSystemAsItsTip) {
    frm_Graphs w;
    Open(w);
    ASSERT_TRUE(w.Lbl_Resources->isVisible());
    EXPECT_EQ(w.Lbl_Resources->text(), "Ok");
    const QString tip = test::RestingTip(w.Lbl_Resources, w.Lbl_Resources->rect().center());
    EXPECT_TRUE(tip.contains(QSysInfo::prettyProductName())) << tip.toStdString();
    w.close();
}

// The desktop's print key prints the graph as its own "&Print" does; with
// the button off it does nothing.
// Pixels of the two pictures that differ.
int PixelsApart(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return n;
}

// However the steps go through the readings, the picture after them is the
// one the window draws afresh at the reading reached: the profiles the steps
// passed stay as the graph draws them, none taken off by the mixing pen
// drawn over it again, none left as dotted traces, none run past the
// graph's foot. With no profile drawn by the graph, each one passed stays
// once, whatever number of times it is passed.
TEST_F(GraphsWindowUser, AfterStepsThePictureIsTheOneDrawnAfresh) {
    frm_Graphs w;
    Open(w);
    ASSERT_EQ(GOptions().ErasePrevious(), 0) << "a new user's graph keeps the profiles passed";
    ASSERT_EQ(GOptions().PlotWhichColumns(), 0) << "a new user's depth graph draws every profile";
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"fast forward", [&] { w.Cmd_VCR[4]->click(); }},
        {"forward to the last",
         [&] {
             while (w.Cmd_VCR[3]->isEnabled()) w.Cmd_VCR[3]->click();
         }},
        {"Ctrl+Right", [&] { test::SendKey(*w.pct_Graph, Qt::Key_Right, Qt::ControlModifier); }},
    };
    // From the first reading through the readings, then one back, off the
    // last column (which need be no probe reading).
    const auto through = [&](const std::function<void()>& go) {
        w.Cmd_VCR[0]->click();
        QCoreApplication::processEvents();
        go();
        QCoreApplication::processEvents();
        w.Cmd_VCR[2]->click();
        QCoreApplication::processEvents();
        return w.pct_Graph->Image().copy();
    };
    for (const auto& [button, what] : {std::pair{8, "depth graph"}, std::pair{9, "both graphs"}}) {
        w.Cmd_DoCmd[static_cast<std::size_t>(button)]->click();
        QCoreApplication::processEvents();
        for (const auto& [way, go] : ways) {
            SCOPED_TRACE(std::string(what) + ", " + way);
            const QImage stepped = through(go);
            const int at = w.cmb_GoToDate->currentIndex();
            w.MyRefresh(std::string("Resize"));
            QCoreApplication::processEvents();
            ASSERT_EQ(w.cmb_GoToDate->currentIndex(), at);
            EXPECT_EQ(PixelsApart(stepped, w.pct_Graph->Image()), 0);
            if (testing::Test::HasFailure()) Save(w, "steps-left-traces.png");
        }
    }
    GOptions().SetPlotWhichColumns(3);
    w.MyRefresh(std::string("Resize"));
    QCoreApplication::processEvents();
    const QImage once = through(ways[0].second);
    w.MyRefresh(std::string("Resize"));
    QCoreApplication::processEvents();
    EXPECT_GT(PixelsApart(once, w.pct_Graph->Image()), 1000) << "the profiles passed are not shown";
    through(ways[0].second);
    EXPECT_EQ(PixelsApart(through(ways[0].second), once), 0) << "passed again, the profiles went";
    w.close();
}

// The current profile's labels, when its style shows them, go with it as
// it moves: each step takes the last profile's labels off with it, and the
// picture is the one drawn afresh at the reading reached. They had been
// moved clear of the labels drawn before, their own first drawing among
// them, so the drawing that was to take them off wrote them again beside,
// and each step left two behind.
TEST_F(GraphsWindowUser, TheCurrentProfilesLabelsGoWithIt) {
    const std::pair<const char*, std::int16_t PlotStyle::*> labels[] = {
        {"data labels", &PlotStyle::DataLabels},
        {"a start label", &PlotStyle::StartLabel},
    };
    for (const auto& [what, option] : labels) {
        SCOPED_TRACE(what);
        PlotStyle& current = PlotStyles().Style(23);
        current.DataLabels = current.StartLabel = 0;
        current.*option = -1;
        frm_Graphs w;
        w.popUp = [] {};
        w.resize(1000, 640);
        w.show();
        w.Activate();
        QCoreApplication::processEvents();
        w.Cmd_DoCmd[8]->click();
        w.Cmd_VCR[0]->click();
        QCoreApplication::processEvents();
        const QImage first = w.pct_Graph->Image().copy();
        for (int i = 0; i < 5; ++i) w.Cmd_VCR[3]->click();
        QCoreApplication::processEvents();
        const QImage stepped = w.pct_Graph->Image().copy();
        EXPECT_GT(PixelsApart(stepped, first), 0) << "the profile did not move";
        w.MyRefresh(std::string("Resize"));
        QCoreApplication::processEvents();
        EXPECT_EQ(PixelsApart(stepped, w.pct_Graph->Image()), 0) << "labels left behind by the steps";
        if (testing::Test::HasFailure()) Save(w, "labels-left-behind.png");
        w.close();
    }
}

TEST_F(GraphsWindowUser, ThePrintKeyPressesTheWindowsPrintButton) {
    frm_Graphs w;
    w.resize(1000, 640);
    w.show();
    w.Activate();
    w.activateWindow();
    QApplication::processEvents();
    const std::string pdf = program.Home() + "key.pdf";
    SetPrinterKeeper(
        std::make_unique<QtPrinterKeeper>(std::vector<std::pair<std::string, std::string>>{{"Terva-PDF", pdf}}));
    // One action holds the key: a second would make it ambiguous.
    const QKeySequence key =
        QKeySequence::keyBindings(QKeySequence::Print).value(0, QKeySequence(Qt::CTRL | Qt::Key_P));
    int bound = 0;
    for (QAction* a : w.findChildren<QAction*>()) bound += a->shortcuts().contains(key) ? 1 : 0;
    EXPECT_EQ(bound, 1);
    int clicks = 0;
    QObject::connect(w.Cmd_DoCmd[0], &QPushButton::clicked, [&clicks] { ++clicks; });
    const auto press = [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier, QStringLiteral("\x10"));
        QApplication::sendEvent(w.focusWidget() ? w.focusWidget() : &w, &key);
    };
    w.Cmd_DoCmd[0]->setEnabled(false);
    press();
    EXPECT_EQ(clicks, 0);
    w.Cmd_DoCmd[0]->setEnabled(true);
    press();
    EXPECT_EQ(clicks, 1);
    ReleaseProgramPrinter();
    EXPECT_TRUE(std::filesystem::exists(pdf));
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
    w.close();
}

// A season's scales are stored in millimetres and centimetres and shown in
// the units of Display Units: in inches the stored 350 mm top shows and
// draws at 13.78 in, a typed end is stored in millimetres, and the ends left
// as shown keep their stored texts. The boxes showed and drew 350 in, so a
// season kept in millimetres drew its readings flat at the graph's foot.
TEST_F(GraphsWindowUser, ScaleBoxesShowTheStoredEndsInTheUsersUnits) {
    // Soil water as a fraction too: the stored 60 % end showed and drew as
    // 60 on an axis of readings near 0.3.
    const struct {
        const char *amounts, *depths, *soilWater;
        double amountFactor, depthFactor, soilWaterFactor;
        std::string top, deepest, wettest, typedTop, stored;
    } cases[] = {
        {"mm,0,1", "cm,0,1", "%,1,1", 1, 1, 1, "350", "80", "60", "300",
         "Riverbend North Block~300~0~1 Sep 2025~1 Mar 2026~DATE"},
        {"in,2,25.4", "in,1,2.54", "m3/m3,2,100", 25.4, 2.54, 100, "13.78", "31.5", "0.6", "10,5",
         "Riverbend North Block~266.7~0~1 Sep 2025~1 Mar 2026~DATE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amounts);
        SaveLocalSetting("UNITS", "AMT", c.amounts);
        SaveLocalSetting("UNITS", "DEPTH", c.depths);
        SaveLocalSetting("UNITS", "VSW", c.soilWater);
        InitialiseUnits();
        Seasons().Sites().SetTGRAPH("Riverbend North Block~350~0~1 Sep 2025~1 Mar 2026~DATE");
        Seasons().Sites().SetDGRAPH(Variant(std::string("Profile~0~60~0~80")));
        frm_Graphs w;
        Open(w);
        EXPECT_EQ(w.txt_scale[1]->text().toStdString(), c.top);
        EXPECT_EQ(w.txt_scale[2]->text().toStdString(), "0");
        EXPECT_EQ(w.txt_scale[8]->text().toStdString(), c.deepest);
        EXPECT_EQ(w.txt_scale[10]->text().toStdString(), c.wettest);
        for (const std::int16_t graph : {1, 0}) {
            Graph().SetCurrentGraphIndex(graph);
            ASSERT_TRUE(Graph().SetGraphScale());
        }
        // The ends the graphs are drawn to, as the formulas read them.
        EXPECT_NEAR(VQ().FindVariable("TYMAX"), 350 / c.amountFactor, 1e-9);
        EXPECT_NEAR(VQ().FindVariable("DYMIN"), 80 / c.depthFactor, 1e-9);
        EXPECT_NEAR(VQ().FindVariable("DXMAX"), 60 / c.soilWaterFactor, 1e-9);

        w.txt_scale[1]->setText(QString::fromStdString(c.typedTop));
        emit w.txt_scale[1]->returnPressed();
        QCoreApplication::processEvents();
        EXPECT_EQ(Seasons().Sites().TGRAPH(), c.stored);
        EXPECT_EQ(Seasons().Sites().DGRAPH().ToText(), "Profile~0~60~0~80");
        for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
        w.close();
    }
}

// A scale typed into a box and not yet drawn belongs to the site it was typed
// for: a move to another site, by the window's own button or by another
// window, never stores it as that other site's scales.
TEST_F(GraphsWindowUser, AScaleTypedForOneSiteIsNeverStoredWithAnother) {
    const struct {
        const char* how;
        bool ownButton;
        std::string firstKeeps;
    } cases[] = {
        {"the next site button", true, "Riverbend North Block~123~0~1 Sep 2025~1 Mar 2026~DATE"},
        {"another window", false, "Riverbend North Block~350~0~1 Sep 2025~1 Mar 2026~DATE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
        Seasons().Sites().SetTGRAPH("Riverbend North Block~350~0~1 Sep 2025~1 Mar 2026~DATE");
        const long second = 3;  // the site after the first in the demonstration order
        const std::string secondScales = "Soil water~400~0~1 Sep 2025~30 Apr 2026~DATE";
        ASSERT_TRUE(Seasons().Sites().FindRID(second, false));
        Seasons().Sites().SetTGRAPH(secondScales);
        ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
        frm_Graphs w;
        Open(w);
        w.txt_scale[1]->setText(QStringLiteral("123"));
        if (c.ownButton) {
            w.cmd_GoToSite[3]->click();
        } else {
            ASSERT_TRUE(Seasons().Sites().FindRID(second, false));
            ASSERT_TRUE(w.Logic().Synchronise("SITES"));
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(Seasons().Sites().CurrentRID(), second);
        EXPECT_EQ(Seasons().Sites().TGRAPH(), secondScales);
        EXPECT_NE(w.txt_scale[1]->text(), QStringLiteral("123"));
        ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
        EXPECT_EQ(Seasons().Sites().TGRAPH(), c.firstKeeps);
        w.close();
    }
}

// The days box names the span the reset shows, also when the list of counts
// does not hold it: with the shipped settings it stood empty, in every unit
// and language. Choosing a count moves the time axis's start.
TEST_F(GraphsWindowUser, TheDaysBoxNamesTheResetsSpanAndAChoiceMovesTheStart) {
    const LocaleProfile english = Locale();
    LocaleProfile comma = test::DecimalComma(english);
    const struct {
        const char *amounts, *counts;
        bool decimalComma;
        int entries;
        const char *before, *after;
    } cases[] = {
        {"mm,0,1", "", false, 12 + 1 + 5, "90 days", "120 days"},
        {"in,2,25.4", "", true, 12 + 1 + 5, "90 days", "120 days"},
        {"mm,0,1", "60,100", false, 2 + 5, "60 days", "Season Start - 10 days"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.amounts) + " " + c.counts);
        SetLocale(c.decimalComma ? comma : english);
        SaveLocalSetting("UNITS", "AMT", c.amounts);
        InitialiseUnits();
        if (*c.counts) SaveLocalSetting(keys::GraphDaysList, c.counts);
        Seasons().Sites().SetTGRAPH("Riverbend North Block~350~0~1 Sep 2025~1 Mar 2026~DATE");
        frm_Graphs w;
        Open(w);
        EXPECT_EQ(w.Cmb_Days->currentText().toStdString(), "100 days");
        EXPECT_EQ(w.Cmb_Days->count(), c.entries);
        // Among the counts in order, before the season's entries.
        const int at = w.Cmb_Days->currentIndex();
        ASSERT_GT(at, 0);
        EXPECT_EQ(w.Cmb_Days->itemText(at - 1).toStdString(), c.before);
        EXPECT_EQ(w.Cmb_Days->itemText(at + 1).toStdString(), c.after);
        test::ChooseEntry(w.Cmb_Days, QStringLiteral("60 days"));
        QCoreApplication::processEvents();
        // The other ends stay as stored, in inches too.
        EXPECT_EQ(Seasons().Sites().TGRAPH(), "Riverbend North Block~350~0~CRNTDATE-60~1 Mar 2026~DATE");
        EXPECT_EQ(w.txt_scale[3]->text().toStdString(), "CRNTDATE-60");
        for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
        w.close();
    }
    SetLocale(english);
}

TEST_F(GraphsWindowUser, ButtonsHaveTheirShippedCaptionsAndBothGraphsShowTheirBoxes) {
    frm_Graphs w;
    w.resize(1000, 640);
    w.show();
    w.Activate();
    for (QPushButton* b : w.findChildren<QPushButton*>())
        EXPECT_THAT(b->text().toStdString(), ::testing::Not(::testing::StartsWith("NT")))
            << b->objectName().toStdString();
    EXPECT_EQ(w.Cmd_DoCmd[9]->text(), QStringLiteral("&Both"));
    test::Press(w, "Both");
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.txt_scale[3]->isVisible());
    EXPECT_TRUE(w.txt_scale[7]->isVisible());
    EXPECT_FALSE(w.Cmd_Scroll[1]->isEnabled());
    EXPECT_TRUE(w.Cmd_Scroll[5]->isEnabled());
    test::Press(w, "Reset");
    EXPECT_EQ(w.txt_scale[1]->text().toStdString(), GOptions().GraphReset(4));
    Save(w, "graphs_both.png");
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
    w.close();
}

// The page of the preview as the user sees it: how many of its pixels are
// not the paper's white.
int InkOnPage(const frm_Preview& preview, const QImage& grab) {
    const QRect page = preview.Pic_Final->geometry().translated(preview.Pic_ViewPort->pos());
    const QRect box = page.intersected(grab.rect());
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) ink += (grab.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return ink;
}

TEST_F(GraphsWindowUser, PreviewWithoutAQuickReportShowsTheModesGraphsAlsoAfterRefresh) {
    SetPrinterKeeper(std::make_unique<MemoryPrinterKeeper>());
    std::filesystem::copy_file(std::string(TERVA_RESOURCES_DIR) + "/Reports/TERVA.GPT",
                               program.Home() + "Reports/TERVA.GPT", std::filesystem::copy_options::overwrite_existing);
    // The shipped reports name their items by the operation codes.
    std::filesystem::copy_file(std::string(TERVA_RESOURCES_DIR) + "/OPCODES2.TXT", program.Home() + "OPCODES2.TXT",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(GOptions().GraphReportQuick(), "None");
    frm_Graphs w;
    Open(w);
    int firstInk = -1, refreshedInk = -1, firstDark = -1, pageArea = 0, marginsRoom = -1, printedInk = -1;
    std::size_t printedCalls = 0;
    bool printedOpen = false;
    std::string reportShown;
    w.showPreview = [&] {
        frm_Preview preview(&w);
        preview.SetCalledFromGraphScreen(true);
        // At the size it opens at.
        preview.show();
        QCoreApplication::processEvents();
        const QImage first = preview.grab().toImage();
        first.save(QString::fromStdString(test::ArtefactFolder() + "/graph_print_preview.png"));
        // The report box names the choice; the strip's captions are whole.
        reportShown = preview.Cmb_Report->currentText().toStdString();
        marginsRoom = preview.Chk_Margins->width() - preview.Chk_Margins->sizeHint().width();
        firstInk = InkOnPage(preview, first);
        firstDark = test::DarkPixels(first, preview.Pic_Final->geometry().translated(preview.Pic_ViewPort->pos()));
        pageArea = preview.Pic_Final->width() * preview.Pic_Final->height();
        EXPECT_TRUE(test::Press(preview, "Refresh"));
        QCoreApplication::processEvents();
        refreshedInk = InkOnPage(preview, preview.grab().toImage());
        // Print prints the page and the preview shows it on.
        auto& printer = dynamic_cast<MemoryPrinterKeeper&>(PrinterKeeper());
        printer.page.ClearLog();
        test::ScriptedDialogs dialogs;
        dialogs.answers = {test::DialogAnswer{}};
        EXPECT_TRUE(test::Press(preview, "Print"));
        QCoreApplication::processEvents();
        printedCalls = printer.page.Calls().size();
        printedInk = InkOnPage(preview, preview.grab().toImage());
        printedOpen = preview.isVisible();
        test::Press(preview, "Close");
    };
    test::Press(w, "Preview");
    ASSERT_GT(pageArea, 100000);
    // The shaded zones, the readings' lines and the axis labels.
    EXPECT_GT(firstInk, pageArea / 10);
    EXPECT_GT(firstDark, 200);
    EXPECT_NEAR(refreshedInk, firstInk, firstInk / 20);
    EXPECT_GT(printedCalls, 100u) << "Print printed nothing";
    EXPECT_TRUE(printedOpen);
    EXPECT_NEAR(printedInk, firstInk, firstInk / 20);
    EXPECT_EQ(reportShown, "None");
    EXPECT_GE(marginsRoom, 0) << "\"Margins\" is cut";
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
    w.close();
}

TEST_F(GraphsWindowUser, SmallestSizeKeepsEveryControlInside) {
    frm_Graphs w;
    w.show();
    w.resize(w.minimumSize());
    QCoreApplication::processEvents();
    for (QWidget* child : w.findChildren<QWidget*>()) {
        if (!child->isVisible() || child->parentWidget() == w.pct_Graph) continue;
        const QRect r(child->mapTo(&w, QPoint(0, 0)), child->size());
        EXPECT_TRUE(w.rect().contains(r)) << child->objectName().toStdString();
    }
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        if (b->isVisible()) {
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text().remove('&')))
                << b->objectName().toStdString();
        }
    }
    Save(w, "graphs_smallest.png");
    w.close();
}

TEST_F(GraphsWindowUser, StackWindowTicksTheSoilWaterStyles) {
    frm_Stack w;
    w.show();
    QCoreApplication::processEvents();
    int ticked = 0;
    for (const StackEntry& e : w.Logic().entries) ticked += e.ticked ? 1 : 0;
    EXPECT_EQ(ticked, 8);
    EXPECT_THAT(w.windowTitle().toStdString(), HasSubstr("Stack VSW scales"));
    // A clicked style's top and bottom read-outs stand beside the picture at
    // their values' heights, the higher value higher up.
    w.lst_Styles->setCurrentRow(0);
    QCoreApplication::processEvents();
    const auto middle = [&w](QWidget* label) { return label->mapTo(&w, QPoint(0, label->height() / 2)).y(); };
    const int top = w.Pic_Graph->mapTo(&w, QPoint(0, 0)).y();
    const double maximum = w.Lbl_RelativePosition[0]->text().toDouble();
    const double minimum = w.Lbl_RelativePosition[1]->text().toDouble();
    ASSERT_GT(maximum, minimum);
    EXPECT_NEAR(middle(w.Lbl_RelativePosition[0]), top + (100 - maximum) * 0.01 * w.Pic_Graph->height(), 2);
    EXPECT_NEAR(middle(w.Lbl_RelativePosition[1]), top + (100 - minimum) * 0.01 * w.Pic_Graph->height(), 2);
    EXPECT_EQ(w.Lbl_VSW[0]->y(), w.Lbl_RelativePosition[0]->y());
    Save(w, "stack_first_look.png");
    // Help opens the window's own page.
    std::vector<std::string> opened;
    SetBrowserOpener([&opened](const std::string& address) { opened.push_back(address); });
    SetConnectionProbe([](std::string& state) {
        state = "LAN";
        return true;
    });
    test::Press(w, "Help");
    SetBrowserOpener(nullptr);
    SetConnectionProbe(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_THAT(opened[0], ::testing::EndsWith("/graphstyles/stack.htm"));
    w.reject();
}

// With no style ticked the bottom VSW read-out stays where it was while
// another style is clicked; ticking one brings it beside the bottom
// position read-out again (a tick left it where it was).
TEST_F(GraphsWindowUser, TickingAStyleBringsTheBottomVswReadOutToItsPosition) {
    frm_Stack w;
    w.resize(700, 460);
    w.show();
    QCoreApplication::processEvents();
    w.lst_Styles->setCurrentRow(0);
    for (int row = 0; row < w.lst_Styles->count(); ++row) w.lst_Styles->item(row)->setCheckState(Qt::Unchecked);
    PlotStyles().Style(w.Logic().entries.at(1).style).WhichAxis = 1;
    PlotStyles().Style(w.Logic().entries.at(1).style).RelativeMin = "50";
    w.lst_Styles->setCurrentRow(1);
    QCoreApplication::processEvents();
    ASSERT_NE(w.Lbl_VSW[1]->y(), w.Lbl_RelativePosition[1]->y());
    w.lst_Styles->item(1)->setCheckState(Qt::Checked);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Lbl_VSW[1]->y(), w.Lbl_RelativePosition[1]->y());
    w.reject();
}

// Each style's label, printed from its last sample a tenth from the right
// edge, shows whole: it ran past the edge ("Depth" for "Depth 1").
TEST_F(GraphsWindowUser, TheStackedStylesLabelsShowWhole) {
    frm_Stack w;
    w.resize(700, 460);
    w.show();
    QCoreApplication::processEvents();
    program.Messages().answers = {vbYes};
    test::Press(w, "Stack");
    QCoreApplication::processEvents();
    const QImage image = w.Pic_Graph->grab().toImage();
    Save(w, "stack_stacked.png");
    // The first ticked style's ink (dark blue): its trace ends at the last
    // sample, so only its label reaches further right.
    const auto blue = [](QColor c) { return c.blue() > 90 && c.red() < 90 && c.green() < 90; };
    const int lastSample = static_cast<int>(image.width() * 0.9);
    int right = -1;
    for (int x = lastSample; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (blue(image.pixelColor(x, y))) right = x;
    ASSERT_GT(right, lastSample + 4) << "no label drawn";
    EXPECT_LT(right, image.width() - 2);
    w.reject();
}

// The clicked style's read-outs show its stacked figures once stacked, at
// their new heights: they kept the figures it had before.
TEST_F(GraphsWindowUser, TheClickedStylesReadOutsFollowTheStack) {
    frm_Stack w;
    w.resize(700, 460);
    w.show();
    QCoreApplication::processEvents();
    w.lst_Styles->setCurrentRow(0);
    w.Txt_RelativePosition[0]->setText("90");
    w.Txt_RelativePosition[1]->setText("10");
    w.Txt_VSW[0]->setText("40");
    w.Txt_VSW[1]->setText("15");
    program.Messages().answers = {vbYes};
    test::Press(w, "Stack");
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Lbl_WhichAxis->text(), "1");
    EXPECT_EQ(w.Lbl_RelativePosition[0]->text(), "90.0");
    EXPECT_EQ(w.Lbl_RelativePosition[1]->text(), "80.0");
    EXPECT_EQ(w.Lbl_VSW[0]->text(), "40");
    EXPECT_EQ(w.Lbl_VSW[1]->text(), "15");
    const auto middle = [&w](QWidget* label) { return label->mapTo(&w, QPoint(0, label->height() / 2)).y(); };
    const int top = w.Pic_Graph->mapTo(&w, QPoint(0, 0)).y();
    EXPECT_NEAR(middle(w.Lbl_RelativePosition[1]), top + 0.2 * w.Pic_Graph->height(), 2);
    w.reject();
}

// The preview is drawn again at the window's new size: made larger, it kept
// its first drawing in a corner, its lines short of the right edge and away
// from the heights its read-outs stand at.
TEST_F(GraphsWindowUser, TheStackPreviewFillsItsPictureWhenTheWindowGrows) {
    frm_Stack w;
    w.resize(700, 460);
    w.show();
    QCoreApplication::processEvents();
    w.resize(1100, 800);
    QCoreApplication::processEvents();
    const QImage image = w.Pic_Graph->grab().toImage();
    Save(w, "stack_grown.png");
    // The top position's solid brown line, 95 of 100, a twentieth down.
    const auto brown = [](QColor c) { return c.red() > 120 && c.red() < 200 && c.green() < 80 && c.blue() < 80; };
    const int y = static_cast<int>(std::lround(image.height() * 0.05));
    for (const double across : {0.1, 0.5, 0.95}) {
        const int x = static_cast<int>(image.width() * across);
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy) found = brown(image.pixelColor(x, y + dy));
        EXPECT_TRUE(found) << "no top line at " << x << "," << y << " of " << image.width() << "x" << image.height();
    }
    w.reject();
}

// Numbers typed with a decimal comma stack as the user meant and go into
// the styles with a point, the file's mark under every language: "32,5"
// became a scale top of 325 and "90,5" a band from 90.
TEST_F(GraphsWindowUser, StackingWithADecimalCommaKeepsTheStylesFileReadable) {
    const LocaleProfile english = Locale();
    SetLocale(test::DecimalComma(english));
    frm_Stack w;
    w.show();
    QCoreApplication::processEvents();
    const auto type = [](QLineEdit* box, const char* text) {
        box->selectAll();
        box->insert(QString::fromLatin1(text));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    };
    type(w.Txt_VSW[0], "32,5");
    type(w.Txt_VSW[1], "15");
    type(w.Txt_RelativePosition[1], "20");
    type(w.Txt_RelativePosition[0], "90,5");
    for (int row = 0; row < w.lst_Styles->count(); ++row)
        w.lst_Styles->item(row)->setCheckState(row < 3 ? Qt::Checked : Qt::Unchecked);
    ASSERT_TRUE(w.Cmd_Command[1]->isEnabled());
    program.Messages().answers = {vbYes};
    test::Press(w, "Stack");
    SetLocale(english);
    const std::pair<const char*, const char*> bands[] = {{"90.5", "67.0"}, {"67.0", "43.5"}, {"43.5", "20.0"}};
    for (int i = 0; i < 3; ++i) {
        const PlotStyle& s = PlotStyles().Style(w.Logic().entries.at(static_cast<std::size_t>(i)).style);
        EXPECT_EQ(s.RelativeMax, bands[i].first) << i;
        EXPECT_EQ(s.RelativeMin, bands[i].second) << i;
        EXPECT_EQ(s.ScaleMax, "32.5");
        EXPECT_EQ(s.ScaleMin, "15");
    }
    w.reject();
}

// The boxes are kept in the shared settings with a point and shown with the
// user's mark, so two languages sharing a settings folder keep every figure:
// "32,5" saved as typed read back as 325 under a decimal point. A comma text
// saved before then is still read as meant.
TEST_F(GraphsWindowUser, StackBoxesSavedUnderOneLanguageReadTheSameUnderAnother) {
    const LocaleProfile english = Locale();
    LocaleProfile comma = test::DecimalComma(english);
    struct Case {
        bool writerComma;
        const char* typed;  // null: the text below was saved as it stands
        const char* stored;
        bool readerComma;
        const char* shown;
    };
    const Case cases[] = {
        {true, "32,5", "32.5", false, "32.5"},   {false, "32.5", "32.5", true, "32,5"},
        {true, "-7,25", "-7.25", true, "-7,25"}, {false, nullptr, "32,5", false, "32.5"},
        {false, nullptr, "32,5", true, "32,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed ? c.typed : c.stored) +
                     (c.readerComma ? " read under comma" : " under point"));
        if (c.typed) {
            SetLocale(c.writerComma ? comma : english);
            frm_Stack w;
            w.show();
            QCoreApplication::processEvents();
            w.Txt_VSW[0]->selectAll();
            w.Txt_VSW[0]->insert(QString::fromLatin1(c.typed));
            w.Txt_RelativePosition[0]->selectAll();
            w.Txt_RelativePosition[0]->insert(QString::fromLatin1(c.typed));
            w.reject();
            EXPECT_EQ(GetSharedSetting("GraphStylesStack", "MaxVSW", Variant(std::string())), c.stored);
            EXPECT_EQ(GetSharedSetting("GraphStylesStack", "PositionTop", Variant(std::string())), c.stored);
        } else {
            SaveSharedSetting("GraphStylesStack", "MaxVSW", Variant(std::string(c.stored)));
            SaveSharedSetting("GraphStylesStack", "PositionTop", Variant(std::string(c.stored)));
        }
        SetLocale(c.readerComma ? comma : english);
        frm_Stack w;
        w.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.Txt_VSW[0]->text().toStdString(), c.shown);
        EXPECT_EQ(w.Txt_RelativePosition[0]->text().toStdString(), c.shown);
        w.reject();
    }
    SetLocale(english);
}

// The style editor's "Stack" opens the stacked-scales window with no graph
// window open; it used to do nothing then.
TEST_F(GraphsWindowUser, TheStyleEditorsStackOpensWithoutAGraphWindow) {
    RegisterGraphsWindowOpener();
    Frm_GraphStyle styles;
    styles.show();
    QCoreApplication::processEvents();
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = modal->windowTitle();
            modal->close();
        }
    });
    test::Press(styles, "Stack");
    EXPECT_THAT(shown.toStdString(), HasSubstr("Stack VSW scales"));
    styles.close();
}

// Styles stacked from the style editor show in its boxes and are written by
// its OK: the editor's old boxes were written back over the stacked style,
// and the table, not marked changed, was not written at all.
TEST_F(GraphsWindowUser, StylesStackedFromTheStyleEditorShowAndAreWrittenByOk) {
    RegisterGraphsWindowOpener();
    Frm_GraphStyle styles;
    styles.resize(900, 640);
    styles.show();
    QCoreApplication::processEvents();
    constexpr int kFirstTicked = 26;
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItemIterator it(styles.TV_Styles); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole + 1).toInt() == kFirstTicked) item = *it;
    }
    ASSERT_NE(item, nullptr);
    styles.TV_Styles->setCurrentItem(item);
    emit styles.TV_Styles->itemClicked(item, 0);
    ASSERT_EQ(styles.Lbl_StyleNumber->text().toInt(), kFirstTicked);
    PlotStyles().Style(kFirstTicked).RelativeMax = "50.0";
    PlotStyles().Style(kFirstTicked).WhichAxis = 0;
    emit styles.TV_Styles->itemClicked(item, 0);
    ASSERT_TRUE(PlotStyles().SaveStylesToFile());
    bool stacked = false;
    QTimer::singleShot(0, [this, &stacked] {
        auto* stack = qobject_cast<frm_Stack*>(QApplication::activeModalWidget());
        if (!stack) return;
        stack->Txt_RelativePosition[0]->setText("90");
        stack->Txt_RelativePosition[1]->setText("10");
        program.Messages().answers = {vbYes};
        test::Press(*stack, "Stack");
        stacked = true;
        stack->reject();
    });
    test::Press(styles, "Stack");
    ASSERT_TRUE(stacked);
    // Eight ticked styles share 90 to 10: the first has 90.0 to 80.0.
    EXPECT_EQ(styles.Txt_Style[8]->text().toStdString(), "90.0");
    EXPECT_EQ(styles.Txt_Style[9]->text().toStdString(), "80.0");
    test::Press(styles, "Ok");
    ASSERT_TRUE(PlotStyles().Initialise());
    EXPECT_EQ(PlotStyles().Style(kFirstTicked).RelativeMax, "90.0");
    EXPECT_EQ(PlotStyles().Style(kFirstTicked).RelativeMin, "80.0");
    EXPECT_EQ(PlotStyles().Style(kFirstTicked).WhichAxis, 1);
}

// The style and report editors reach the graph window only through the port:
// it must lead to the loaded window and go back to doing nothing with it. A
// graph cleared through it names no point under the pointer.
TEST_F(GraphsWindowUser, EditorsReachTheLoadedWindowThroughThePort) {
    IGraphWindowPort& idle = GraphWindowPort();
    {
        frm_Graphs w;
        int popUps = 0;
        w.popUp = [&popUps] { ++popUps; };
        w.resize(1000, 640);
        w.show();
        w.Activate();
        QCoreApplication::processEvents();
        ASSERT_NE(&GraphWindowPort(), &idle);
        const auto colours = [&w] {
            const QImage image = w.pct_Graph->grab().toImage();
            std::set<QRgb> seen;
            for (int y = 0; y < image.height(); y += 4)
                for (int x = 0; x < image.width(); x += 4) seen.insert(image.pixel(x, y));
            return seen.size();
        };
        ASSERT_GT(colours(), 3u) << "nothing was plotted";
        ASSERT_GT(w.Logic().HotSpots().NumPoints(), 0);
        const HotSpot spot = w.Logic().HotSpots().Point(w.Logic().HotSpots().NumPoints());
        GraphWindowPort().ClearGraph();
        QCoreApplication::processEvents();
        EXPECT_LE(colours(), 2u);
        // Over the blank picture no point is named any more.
        test::MouseAt(w.pct_Graph, QEvent::MouseMove, QPoint(spot.X1, spot.Y1), Qt::NoButton);
        EXPECT_TRUE(test::RestingTip(w.pct_Graph, QPoint(spot.X1, spot.Y1)).isEmpty());
        GraphWindowPort().MyRefresh("port test");
        QCoreApplication::processEvents();
        EXPECT_GT(colours(), 3u);
        GraphWindowPort().ShowPopUpMenu();
        EXPECT_EQ(popUps, 1);
        w.close();
    }
    EXPECT_EQ(&GraphWindowPort(), &idle);
}

}  // namespace
}  // namespace terva
