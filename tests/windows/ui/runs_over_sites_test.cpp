// Runs over every site of the demonstration season, started with a readings,
// a sites and a graph window open on a site in the middle of the season: the
// allocation report, a report's Build Web and its output to a file, the
// readings export and the update run. Each leaves the current site as it
// was, the readings window showing and editing that site's own values, the
// graph as it was and walks over the readings on the columns they visited.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "comms/outbox/web_settings.h"
#include "readings/site_readings_store.h"
#include "readings/ui/frm_update.h"
#include "readings/vcr_data.h"
#include "reports/allocation/ui/frm_allocation.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "reports/readings_export/ui/frm_readings_export.h"
#include "support/ui/clicks.h"
#include "support/ui/first_start.h"
#include "windows/child_windows.h"
#include "windows/graphs/ui/frm_graphs.h"
#include "windows/readings/readings_grid.h"
#include "windows/readings/ui/frm_readings.h"
#include "windows/sites/ui/frm_sites2.h"

namespace terva {
namespace {

using RunsOverSites = FirstStartTest;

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

// The shipped "Soil water" report in the designer, over every site.
void SoilWaterOverEverySite(frm_Export& w) {
    w.Logic().SetUserDefinitionFile("Soil water");
    w.show();
    QApplication::processEvents();
    w.SSTab1->setCurrentIndex(1);
    Click(w.Opt_WhichSite[0]);
}

TEST_F(RunsOverSites, EachRunLeavesTheSiteAndTheReadingsWindowOnItsOwnValues) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSites, window_names::kReadings, window_names::kGraphs});
    auto* sites = OpenChild<frm_Sites2>(main);
    auto* readings = OpenChild<Frm_Readings>(main);
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_TRUE(sites && readings && graphs);
    // A site in the middle of the season's order, as a user picks it.
    QComboBox& box = *readings->Cmb_ParentOD;
    ASSERT_GT(box.count(), 4);
    const int pick = box.count() / 2;
    box.setCurrentIndex(pick);
    emit box.activated(pick);
    QApplication::processEvents();
    const long season = Seasons().RID();
    const long site = Seasons().Sites().CurrentRID();
    ASSERT_EQ(site, box.itemData(pick).toLongLong());
    const std::string name = Seasons().Sites().RName();
    const auto graphShown = [&] {
        graphs->Logic().MyRefresh("test");
        QApplication::processEvents();
        std::string labels;
        for (const QLabel* l : graphs->lbl_Status) labels += l->text().toStdString() + "|";
        return std::make_pair(graphs->pct_Graph->grab().toImage(), labels);
    };
    const auto graphBefore = graphShown();
    // Once to leave the current cell where each look leaves it.
    WhatTheWindowShows(*readings);
    const Shown before = WhatTheWindowShows(*readings);
    ASSERT_NE(before.dateEditor, "(no editor)");
    const QString sitesTitle = sites->windowTitle();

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

}  // namespace
}  // namespace terva
