// Runs over every site of the demonstration season, started with a readings,
// a sites and a graph window open on a site in the middle of the season: the
// allocation report, a report's Build Web and its output to a file, the
// readings export, a rain typed for a farm's sites, an irrigation file
// posted and the update run. Each leaves the current site as it
// was, the readings window showing and editing that site's own values, the
// graph as it was and walks over the readings on the columns they visited.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "comms/outbox/web_settings.h"
#include "draw/ui/frm_preview.h"
#include "graphs/ui/frm_graph_reports.h"
#include "intake/posting/posting_run.h"
#include "intake/scripted_posting_ui.h"
#include "readings/gains/post_gains_window.h"
#include "readings/site_readings_store.h"
#include "readings/ui/frm_post_gains.h"
#include "readings/ui/frm_update.h"
#include "readings/vcr_data.h"
#include "reports/allocation/ui/frm_allocation.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "reports/readings_export/ui/frm_readings_export.h"
#include "support/scripted_dialogs.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/first_start.h"
#include "support/ui/when_shown.h"
#include "windows/child_windows.h"
#include "windows/graphs/ui/frm_graphs.h"
#include "windows/readings/readings_grid.h"
#include "windows/readings/ui/frm_readings.h"
#include "windows/sites/ui/frm_sites2.h"

namespace terva {
namespace {

// The sites, readings and graph windows open on a first start, as a user
// works with them side by side.
struct ThreeWindows {
    frm_Sites2* sites = nullptr;
    Frm_Readings* readings = nullptr;
    frm_Graphs* graphs = nullptr;
    bool Open() const { return sites && readings && graphs; }
};

class RunsOverSites : public FirstStartTest {
protected:
    static ThreeWindows StartWithThreeWindows(MDIForm_Terva& main) {
        StartOnTheScreen(main, {window_names::kSites, window_names::kReadings, window_names::kGraphs});
        return {OpenChild<frm_Sites2>(main), OpenChild<Frm_Readings>(main), OpenChild<frm_Graphs>(main)};
    }
};

// What the readings window shows of its site: the screen over both grid
// pictures, once the grid has been drawn again from its store (a scroll
// there and back), and the text of the editor a click on the last column's
// date opens.
struct Shown {
    QImage grid[2];
    std::string dateEditor;
};

Shown WhatTheWindowShows(Frm_Readings& w) {
    QScrollBar& bar = *w.HScroll1;
    const int at = bar.value();
    bar.setValue(at > bar.minimum() ? at - 1 : at + 1);
    QApplication::processEvents();
    bar.setValue(at);
    QApplication::processEvents();
    Shown shown;
    for (int g = 0; g < 2; ++g) shown.grid[g] = OnScreen(*w.Pic_Grid[g], InView(*w.Pic_Grid[g]));
    Frm_ReadingsLogic& logic = w.Logic();
    const GridSpan& column = logic.ColSpan(logic.Cols());
    const GridSpan& row = logic.RowSpan(logic.DateRow());
    test::ClickAt(w.Pic_Grid[0], QPoint(column.Start + 8, row.Start + 6));
    QApplication::processEvents();
    shown.dateEditor = w.txt_DataEntry->isVisible() ? w.txt_DataEntry->text().toStdString() : "(no editor)";
    test::PressKey(*w.txt_DataEntry, Qt::Key_Escape);
    return shown;
}

// The columns a walk over the site's readings visits, as a formula's look
// back over earlier readings walks them.
std::vector<long> ColumnsAWalkVisits(CVCRData& store) {
    const int at = store.CurrentColumn();
    std::vector<long> visited;
    for (store.MoveFirst(); !store.Quit(); store.MoveNext()) visited.push_back(store.CurrentColumn());
    store.SetCurrentColumn(at);
    return visited;
}

void Click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    button->click();
    QApplication::processEvents();
}

// An item of a box chosen as a user picks it.
void ChooseIn(QComboBox& box, const char* text) {
    const int at = box.findText(text, Qt::MatchContains);
    ASSERT_GE(at, 0) << text;
    box.setCurrentIndex(at);
    emit box.activated(at);
    QApplication::processEvents();
}

// A value box of the Enter Irrigations window typed into.
void TypeIn(Frm_PostGains& w, int box, const char* text) {
    w.Txt_Edit[box]->setText(text);
    w.Logic().Txt_Edit_Change(box);
    w.Logic().Txt_Edit_LostFocus(box);
}

// The shipped "Soil water" report in the designer, over every site.
void SoilWaterOverEverySite(frm_Export& w) {
    w.Logic().SetUserDefinitionFile("Soil water");
    w.show();
    QApplication::processEvents();
    w.SSTab1->setCurrentIndex(1);
    Click(w.Opt_WhichSite[0]);
}

// The graph-reports window's preview, closed by its Close once it shows;
// its title as it opened.
std::string PreviewTitle(Frm_GraphReports& w) {
    std::string title = "(no preview)";
    test::WhenShown([] { return qobject_cast<frm_Preview*>(QApplication::activeModalWidget()); },
                    [&](QWidget& preview) {
                        title = preview.windowTitle().toStdString();
                        static_cast<frm_Preview&>(preview).Cmd_DoCommand[0]->click();
                    });
    Click(w.cmd_Doit[4]);
    return title;
}

// The graph-reports window's print, its dialog answered OK; a PDF printer's
// file box, if it asks, a file.
void PrintReport(Frm_GraphReports& w, const std::string& pdfFile) {
    test::ScriptedDialogs dialogs;
    test::DialogAnswer pdf;
    pdf.fileName = pdfFile;
    dialogs.answers = {test::DialogAnswer{}, pdf};
    Click(w.cmd_Doit[1]);
    EXPECT_FALSE(dialogs.shown.empty()) << "no print dialog";
}

// A site in the middle of the season's order, chosen in the readings
// window's box as a user picks it.
void ChooseTheMiddleSite(Frm_Readings& readings) {
    QComboBox& box = *readings.Cmb_ParentOD;
    ASSERT_GT(box.count(), 4);
    const int pick = box.count() / 2;
    box.setCurrentIndex(pick);
    emit box.activated(pick);
    QApplication::processEvents();
}

// Two windows side by side over the main window's area, neither over the
// other, as a user lays them out to see both.
void PlaceApart(MDIForm_Terva& main, QWidget& left, QWidget& right) {
    QMdiSubWindow* l = FrameOf(&left);
    QMdiSubWindow* r = FrameOf(&right);
    ASSERT_TRUE(l && r);
    const QSize area = main.MdiArea()->viewport()->size();
    const int half = area.width() / 2;
    l->setGeometry(0, 0, half, area.height());
    r->setGeometry(half, 0, area.width() - half, area.height());
    QApplication::processEvents();
    ASSERT_FALSE(l->geometry().intersects(r->geometry()))
        << "the windows overlap: the right one is at least " << r->minimumWidth() << " wide";
}

TEST_F(RunsOverSites, EachRunLeavesTheSiteAndTheReadingsWindowOnItsOwnValues) {
    MDIForm_Terva main;
    const ThreeWindows windows = StartWithThreeWindows(main);
    ASSERT_TRUE(windows.Open());
    auto* sites = windows.sites;
    auto* readings = windows.readings;
    auto* graphs = windows.graphs;
    ChooseTheMiddleSite(*readings);
    ASSERT_FALSE(HasFatalFailure());
    // Opened at one place and size, the graph window would hide the grid
    // and its picture would be what the grid's screen grab compares.
    PlaceApart(main, *readings, *graphs);
    ASSERT_FALSE(HasFatalFailure());
    const QComboBox& box = *readings->Cmb_ParentOD;
    const long season = Seasons().RID();
    const long site = Seasons().Sites().CurrentRID();
    ASSERT_EQ(site, box.itemData(box.count() / 2).toLongLong());
    const std::string name = Seasons().Sites().RName();
    const auto graphShown = [&] {
        graphs->Logic().MyRefresh("test");
        QApplication::processEvents();
        std::string labels;
        for (const QLabel* l : graphs->lbl_Status) labels += l->text().toStdString() + "|";
        return std::make_pair(graphs->pct_Graph->grab().toImage(), labels);
    };
    // Once to leave the current cell where each look leaves it.
    WhatTheWindowShows(*readings);
    const Shown before = WhatTheWindowShows(*readings);
    // The look chose the reading of the last column in view, which the
    // graph marks.
    const auto graphBefore = graphShown();
    ASSERT_NE(before.dateEditor, "(no editor)");
    const QString sitesTitle = sites->windowTitle();
    // A grower other than the site's (sites 1-4 are Riverbend's), and two of its sites.
    const char* otherGrower = site <= 4 ? "Hillside Berries" : "Riverbend Orchards";
    const long otherSites[2] = {site <= 4 ? 9L : 1L, site <= 4 ? 10L : 2L};

    struct Run {
        const char* what;
        std::function<void()> run;
    };
    const Run runs[] = {
        {"an allocation report over every site",
         [&] {
             frm_Allocation w(nullptr);
             w.show();
             QApplication::processEvents();
             Click(w.Opt_WhichSite[0]);
             // The prediction's dates are found from every site's readings.
             Click(w.Cmd_Date[2]);
             w.SSTab1->setCurrentIndex(1);
             Click(w.cmd_docmd[6]);
             EXPECT_FALSE(QApplication::clipboard()->text().isEmpty());
         }},
        {"an allocation report of the site shown, its run ending where it started",
         [&] {
             frm_Allocation w(nullptr);
             w.show();
             QApplication::processEvents();
             Click(w.opt_ReportType[0]);
             Click(w.Opt_WhichSite[2]);
             Click(w.Cmd_Date[2]);
             w.SSTab1->setCurrentIndex(1);
             Click(w.cmd_docmd[6]);
             EXPECT_FALSE(QApplication::clipboard()->text().isEmpty());
         }},
        {"a report's Build Web with its feeds",
         [&] {
             frm_Export w;
             SoilWaterOverEverySite(w);
             for (int kind : {web_output::WebPages, web_output::Rss, web_output::GoogleMap}) {
                 w.chk_Web[static_cast<std::size_t>(kind)]->setChecked(false);
                 w.chk_Web[static_cast<std::size_t>(kind)]->setChecked(true);
             }
             QApplication::processEvents();
             EXPECT_TRUE(w.Logic().BuildWeb());
         }},
        {"a report's output to a file",
         [&] {
             frm_Export w;
             SoilWaterOverEverySite(w);
             const std::string out = program.Home() + "soil water.txt";
             w.Logic().chooseOutputFile = [&](std::string& file) {
                 file = out;
                 return true;
             };
             Click(w.cmd_DoOutputToFile);
             EXPECT_FALSE(test::ReadFile(out).empty());
         }},
        {"a readings export over every site",
         [&] {
             Frm_ReadingsExport w;
             w.show();
             QApplication::processEvents();
             Click(w.Opt_WhichSite->button(0));
             Click(w.cmd_docmd[6]);
             EXPECT_FALSE(QApplication::clipboard()->text().isEmpty());
         }},
        {"a rain typed for every site of another grower, Current chosen before",
         [&] {
             Frm_PostGains w(&main);
             w.show();
             QApplication::processEvents();
             // Showing the grower's sites made its first one current, and
             // the run ended there.
             Click(w.Opt_Which->button(2));
             ChooseIn(*w.Cmb_Farms, otherGrower);
             w.Chk_Pause->setChecked(false);
             w.opt_GainType->button(0)->click();
             TypeIn(w, 4, "12 Feb 2026 08:00");
             TypeIn(w, 5, "1");
             Click(w.Cmd_Doit[1]);
             EXPECT_EQ(w.Logic().PostedCount(), 4);
         }},
        {"an irrigation file posted to two sites of another grower",
         [&] {
             program.WriteFile("MONDAY.IRR", "Site, DateTime, Amount\r\n" + std::to_string(otherSites[0]) +
                                                 ",12/2/2026 06:30,5\r\n" + std::to_string(otherSites[1]) +
                                                 ",12/2/2026 07:00,6\r\n");
             Frm_PostGains w(&main);
             w.show();
             QApplication::processEvents();
             w.Chk_Pause->setChecked(false);
             w.opt_GainType->button(1)->click();
             w.opt_Type->button(1)->click();
             w.Opt_FileFormat->button(1)->click();
             Click(w.Cmd_Doit[1]);
             EXPECT_EQ(w.Logic().PostedCount(), 2);
         }},
        {"an update run over every site",
         [&] {
             frm_Update w(&main);
             w.show();
             QApplication::processEvents();
             Click(w.Opt_WhichSite->button(0));
             Click(w.Cmd_DoIt[1]);
             EXPECT_EQ(w.Logic().LastRun().sites, 12);
             w.close();
         }},
        {"a graph report's preview of the current site, as the window opens on it",
         [&] {
             Frm_GraphReports w(&main);
             w.show();
             QApplication::processEvents();
             Click(w.Opt_WhichSite->button(2));
             const std::string title = PreviewTitle(w);
             EXPECT_NE(title.find(name), std::string::npos) << title << " is not " << name << "'s";
             Click(w.cmd_Doit[0]);
         }},
        {"a graph report's preview over every site",
         [&] {
             Frm_GraphReports w(&main);
             w.show();
             QApplication::processEvents();
             Click(w.Opt_WhichSite->button(0));
             EXPECT_NE(PreviewTitle(w), "(no preview)");
             Click(w.cmd_Doit[0]);
         }},
        {"a graph report printed for the current site",
         [&] {
             Frm_GraphReports w(&main);
             w.show();
             QApplication::processEvents();
             Click(w.Opt_WhichSite->button(2));
             PrintReport(w, program.Home() + "graph report.pdf");
             Click(w.cmd_Doit[0]);
         }},
    };
    // The graph's steps leave its walks on probe readings, its time graph
    // on every column: each run is started from both.
    for (const Run& r : runs)
        for (const bool probesOnly : {false, true}) {
            SCOPED_TRACE(std::string(r.what) + (probesOnly ? ", walks on probe readings" : ", walks on every column"));
            CVCRData& held = *StoreOfSiteReadings(Seasons().Sites().Readings());
            held.SetJustProbes(probesOnly);
            const std::vector<long> walk = ColumnsAWalkVisits(held);
            messages_->boxes.clear();
            r.run();
            QApplication::processEvents();
            for (const Box& b : messages_->boxes) EXPECT_FALSE(IsErrorReport(b)) << b.text;
            EXPECT_EQ(Seasons().RID(), season);
            EXPECT_EQ(Seasons().Sites().CurrentRID(), site)
                << "now on " << Seasons().Sites().RName() << ", not " << name;
            CVCRData& store = *StoreOfSiteReadings(Seasons().Sites().Readings());
            EXPECT_EQ(store.SiteID(), site) << "the readings held are " << store.Name() << "'s";
            EXPECT_EQ(ColumnsAWalkVisits(store), walk) << "a walk over the readings visits other columns than before";
            EXPECT_EQ(readings->Cmb_ParentOD->currentData().toLongLong(), site);
            EXPECT_EQ(sites->windowTitle(), sitesTitle);
            const Shown after = WhatTheWindowShows(*readings);
            EXPECT_EQ(after.dateEditor, before.dateEditor) << "the date's editor holds another site's date";
            for (int g = 0; g < 2; ++g)
                EXPECT_TRUE(after.grid[g] == before.grid[g]) << "the grid shows other values, picture " << g;
            const auto graphAfter = graphShown();
            EXPECT_TRUE(graphAfter.first == graphBefore.first) << "the graph differs";
            EXPECT_EQ(graphAfter.second, graphBefore.second);
        }
    main.close();
}

// The row of a site in a site tree, clicked on its name as a user does;
// the name it shows, without the site's number.
void ClickSiteRow(QTreeWidget& tree, long site, std::string& name) {
    QTreeWidgetItem* row = nullptr;
    for (QTreeWidgetItemIterator it(&tree); *it && row == nullptr; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == QStringLiteral("S%1").arg(site)) row = *it;
    ASSERT_NE(row, nullptr) << "no site " << site;
    name = row->text(0).section(QStringLiteral(" ["), 0, 0).toStdString();
    tree.scrollToItem(row);
    const QRect rect = tree.visualItemRect(row);
    test::ClickAt(tree.viewport(), QPoint(rect.left() + 50, rect.center().y()));
    QApplication::processEvents();
}

// A site clicked in the graph-reports window's tree with "Current" sites is
// the site its preview shows and its print prints; the sites, readings and
// graph windows stay on their own site, and so does the program.
TEST_F(RunsOverSites, AGraphReportOfASiteClickedInItsTreeLeavesTheOtherWindowsOnTheirSite) {
    MDIForm_Terva main;
    const ThreeWindows windows = StartWithThreeWindows(main);
    ASSERT_TRUE(windows.Open());
    auto* sites = windows.sites;
    auto* readings = windows.readings;
    auto* graphs = windows.graphs;
    const long site = Seasons().Sites().CurrentRID();
    const long other = site <= 4 ? 9 : 1;
    const QString sitesTitle = sites->windowTitle();
    const QString graphsTitle = graphs->windowTitle();
    const QString readingsTitle = readings->windowTitle();
    Frm_GraphReports w(&main);
    w.show();
    QApplication::processEvents();
    Click(w.Opt_WhichSite->button(2));
    std::string clicked;
    ClickSiteRow(*w.TV_Sites, other, clicked);
    std::string title = "(no preview)";
    test::WhenShown([] { return qobject_cast<frm_Preview*>(QApplication::activeModalWidget()); },
                    [&](QWidget& preview) {
                        title = preview.windowTitle().toStdString();
                        static_cast<frm_Preview&>(preview).Cmd_DoCommand[0]->click();
                    });
    Click(w.cmd_Doit[4]);
    EXPECT_NE(title.find(clicked), std::string::npos) << title;
    // The print dialog answered OK; a PDF printer's file box, if it asks, a file.
    test::ScriptedDialogs dialogs;
    test::DialogAnswer pdf;
    pdf.fileName = program.Home() + "graph report.pdf";
    dialogs.answers = {test::DialogAnswer{}, pdf};
    Click(w.cmd_Doit[1]);
    EXPECT_FALSE(dialogs.shown.empty()) << "no print dialog";
    Click(w.cmd_Doit[0]);
    for (const Box& b : messages_->boxes) EXPECT_FALSE(IsErrorReport(b)) << b.text;
    EXPECT_EQ(Seasons().Sites().CurrentRID(), site) << "now on " << Seasons().Sites().RName();
    CVCRData& store = *StoreOfSiteReadings(Seasons().Sites().Readings());
    EXPECT_EQ(store.SiteID(), site) << "the readings held are " << store.Name() << "'s";
    EXPECT_EQ(readings->Cmb_ParentOD->currentData().toLongLong(), site);
    EXPECT_EQ(sites->windowTitle(), sitesTitle);
    EXPECT_EQ(graphs->windowTitle(), graphsTitle);
    EXPECT_EQ(readings->windowTitle(), readingsTitle);
    main.close();
}

// After a run over every site the stepping buttons choose the window's own
// site among the run's, as its tree's click does: the highlight and the next
// "Current" preview go there, the program and the other windows stay on their
// site. The buttons that print every site stay greyed, their page closed.
TEST_F(RunsOverSites, TheGraphReportsStepsAfterARunChooseTheWindowsOwnSite) {
    MDIForm_Terva main;
    const ThreeWindows windows = StartWithThreeWindows(main);
    ASSERT_TRUE(windows.Open());
    auto* sites = windows.sites;
    auto* readings = windows.readings;
    auto* graphs = windows.graphs;
    // A site in the middle of the season's order, so the run's last is another.
    ChooseTheMiddleSite(*readings);
    ASSERT_FALSE(HasFatalFailure());
    const long site = Seasons().Sites().CurrentRID();
    const QString sitesTitle = sites->windowTitle();
    const QString graphsTitle = graphs->windowTitle();
    const QString readingsTitle = readings->windowTitle();
    Frm_GraphReports w(&main);
    w.show();
    QApplication::processEvents();
    Click(w.Opt_WhichSite->button(0));
    ASSERT_NE(PreviewTitle(w), "(no preview)");
    EXPECT_FALSE(w.cmd_Move[4]->isEnabled());
    EXPECT_FALSE(w.cmd_Move[5]->isEnabled());
    Click(w.Opt_WhichSite->button(2));
    Click(w.cmd_Move[3]);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), site) << "now on " << Seasons().Sites().RName();
    CVCRData& store = *StoreOfSiteReadings(Seasons().Sites().Readings());
    EXPECT_EQ(store.SiteID(), site) << "the readings held are " << store.Name() << "'s";
    EXPECT_EQ(readings->Cmb_ParentOD->currentData().toLongLong(), site);
    EXPECT_EQ(sites->windowTitle(), sitesTitle);
    EXPECT_EQ(graphs->windowTitle(), graphsTitle);
    EXPECT_EQ(readings->windowTitle(), readingsTitle);
    const QList<QTreeWidgetItem*> shown = w.TV_Sites->selectedItems();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_NE(shown[0]->data(0, Qt::UserRole).toString(), QStringLiteral("S%1").arg(site)) << "not the run's last site";
    const std::string chosen = shown[0]->text(0).section(QStringLiteral(" ["), 0, 0).toStdString();
    const std::string title = PreviewTitle(w);
    EXPECT_NE(title.find(chosen), std::string::npos) << title << " is not " << chosen << "'s";
    Click(w.cmd_Doit[0]);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
    for (const Box& b : messages_->boxes) EXPECT_FALSE(IsErrorReport(b)) << b.text;
    main.close();
}

// Where the readings window's edit box stands against the cell the window
// holds current: "" when it is that cell's box.
std::string BoxOffTheCurrentCell(Frm_Readings& w) {
    Frm_ReadingsLogic& logic = w.Logic();
    const QLineEdit& box = *w.txt_DataEntry;
    if (!box.isVisible()) return "no edit box";
    const int row = logic.CurrentRow();
    const GridSpan& r = logic.RowSpan(row);
    const GridSpan& c = logic.ColSpan(logic.DisplayColumn(logic.DataColumn()));
    const QRect at = box.geometry();
    if (at.top() == r.Start && at.left() <= c.Start + 1 && at.right() >= c.End - 1) return "";
    return "the box at " + std::to_string(at.left()) + "," + std::to_string(at.top()) + " showing \"" +
           box.text().toStdString() + "\", the current cell (row " + std::to_string(row) + ", column " +
           std::to_string(logic.DataColumn()) + ") at " + std::to_string(c.Start) + "," + std::to_string(r.Start);
}

// A post file of a reading of the readings window's site posted with the
// window open, then Update and Save: the new reading is current and in view
// at the right, on the row the user was on, and the edit box stands on that
// cell (it used to go to the new reading's EstimatedDWU).
TEST_F(RunsOverSites, APostingLeavesTheReadingsEditBoxOnTheCurrentCell) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kReadings});
    auto* readings = OpenChild<Frm_Readings>(main);
    ASSERT_NE(readings, nullptr);
    QApplication::processEvents();
    const long site = Seasons().Sites().CurrentRID();
    const long before = StoreOfSiteReadings(Seasons().Sites().Readings())->RecordCount();
    // The user on the first depth of the last reading.
    Frm_ReadingsLogic& logic = readings->Logic();
    const int depth = logic.DateRow() + 1;
    const GridSpan& last = logic.ColSpan(logic.DisplayColumn(before));
    test::ClickAt(readings->Pic_Grid[1], QPoint(last.Start + 8, logic.RowSpan(depth).Start + 5));
    QApplication::processEvents();
    ASSERT_EQ(logic.CurrentRow(), depth);
    ASSERT_EQ(logic.DataColumn(), before);
    ASSERT_EQ(BoxOffTheCurrentCell(*readings), "") << "before the posting";
    std::string text = " 03,31001,CNT,8800,0,3\r\n";
    for (int i = 1; i <= 16; ++i) text += std::to_string(i) + ",xxx\r\n";
    // 27 Feb 2026 10:30, after the site's last reading.
    text += std::to_string(site) + ",46080.4375,1550,1320,1210\r\n";
    PostingRunSetup setup;
    setup.postFilePath = program.WriteFile("pf/27FEB26.PST", text);
    setup.postFileName = "27FEB26.PST";
    setup.folder = program.Home() + "pf";
    setup.season = static_cast<std::int32_t>(Seasons().RID());
    test::ScriptedPostingUi ui;
    ui.postDate = 46080.4375;
    PostingOptions options;
    auto sites = MakeSeasonPostingSites();
    class PostingRun posting(ui, *sites, options, setup);
    ASSERT_TRUE(posting.Run());
    // The posting window closed, the readings window is active again.
    readings->Activate();
    QApplication::processEvents();
    CVCRData& store = *StoreOfSiteReadings(Seasons().Sites().Readings());
    ASSERT_EQ(store.SiteID(), site);
    ASSERT_EQ(store.RecordCount(), before + 1);
    EXPECT_EQ(BoxOffTheCurrentCell(*readings), "") << "after the posting";
    readings->grab().save(QString::fromStdString(test::ArtefactFolder() + "/readings_after_posting.png"));
    for (const auto& [what, button] : {std::pair{"Update", 2}, std::pair{"Save", 4}}) {
        readings->cmd_doit[static_cast<std::size_t>(button)]->click();
        QApplication::processEvents();
        EXPECT_EQ(BoxOffTheCurrentCell(*readings), "") << "after " << what;
        // The new reading current, in view at the right, on the user's row.
        EXPECT_EQ(logic.CurrentRow(), depth) << what;
        EXPECT_EQ(logic.DataColumn(), before + 1) << what;
        EXPECT_EQ(logic.DataColumnOf(logic.Cols()), before + 1) << what;
        readings->grab().save(
            QString::fromStdString(test::ArtefactFolder() + "/readings_after_posting_" + what + ".png"));
    }
    ExpectNoErrorReports();
    main.close();
}

}  // namespace
}  // namespace terva
