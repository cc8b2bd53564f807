// The graph and readings windows open side by side on one site's readings:
// what the graph draws leaves the readings grid and the readings' walk as
// they were.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/ui/clicks.h"
#include "support/ui/first_start.h"
#include "windows/child_windows.h"
#include "windows/graphs/ui/frm_graphs.h"
#include "windows/readings/readings_grid.h"
#include "windows/readings/ui/frm_readings.h"

namespace terva {
namespace {

using ReadingsBesideGraph = FirstStartTest;

// What a walk over the readings meets and how their cells are shown.
struct Walk {
    std::vector<long> visited;
    long current = 0;
    bool justProbes = false;
    bool graphFormats = false;
    int units = 0;
    bool operator==(const Walk&) const = default;
};

Walk WalkOf(CVCRData& store) {
    Walk w;
    w.current = store.CurrentColumn();
    w.justProbes = store.JustProbes();
    w.graphFormats = store.DoingGraphics();
    w.units = store.Units();
    for (store.MoveFirst(); !store.Quit(); store.MoveNext()) w.visited.push_back(store.CurrentColumn());
    store.SetCurrentColumn(static_cast<int>(w.current));
    return w;
}

// The grid drawn again from its store, a scroll there and back.
void RedrawTheGrid(Frm_Readings& w) {
    QScrollBar& bar = *w.HScroll1;
    const int at = bar.value();
    bar.setValue(at > bar.minimum() ? at - 1 : at + 1);
    QApplication::processEvents();
    bar.setValue(at);
    QApplication::processEvents();
}

// The last reading's date cell clicked and left with Escape, which draws
// that one cell again; both grid pictures as they then are.
std::vector<QImage> TheDateClickedAndLeft(Frm_Readings& w) {
    Frm_ReadingsLogic& logic = w.Logic();
    const GridSpan& column = logic.ColSpan(logic.Cols());
    const GridSpan& row = logic.RowSpan(logic.DateRow());
    test::ClickAt(w.Pic_Grid[0], QPoint(column.Start + 8, row.Start + 6));
    QApplication::processEvents();
    EXPECT_TRUE(w.txt_DataEntry->isVisible()) << "the click opened no editor";
    test::PressKey(*w.txt_DataEntry, Qt::Key_Escape);
    QApplication::processEvents();
    return {w.Pic_Grid[0]->Image().copy(), w.Pic_Grid[1]->Image().copy()};
}

// The graph drawn between two clicks on a date of the grid: the cell left
// the second time reads as the first time, a date, not the graph's number
// of days; and a walk over the readings, whether it went over probe
// readings only or over every column, meets the columns it met before.
TEST_F(ReadingsBesideGraph, AGraphDrawnChangesNothingTheGridShowsOrAWalkMeets) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kReadings, window_names::kGraphs});
    auto* readings = OpenChild<Frm_Readings>(main);
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_NE(readings, nullptr);
    ASSERT_NE(graphs, nullptr);
    CVCRData& store = *StoreOfSiteReadings(Seasons().Sites().Readings());
    ASSERT_GT(store.RecordCount(), 2);
    for (const bool probesOnly : {false, true}) {
        SCOPED_TRACE(probesOnly ? "a walk over probe readings" : "a walk over every column");
        RedrawTheGrid(*readings);
        const std::vector<QImage> alone = TheDateClickedAndLeft(*readings);
        store.SetJustProbes(probesOnly);
        const Walk before = WalkOf(store);
        graphs->Logic().MyRefresh("test");
        QApplication::processEvents();
        EXPECT_TRUE(WalkOf(store) == before) << "the walk or the cells' formats changed";
        const std::vector<QImage> afterGraph = TheDateClickedAndLeft(*readings);
        for (int g = 0; g < 2; ++g) EXPECT_TRUE(afterGraph[g] == alone[g]) << "grid picture " << g << " differs";
    }
    ExpectNoErrorReports();
    main.close();
}

}  // namespace
}  // namespace terva
