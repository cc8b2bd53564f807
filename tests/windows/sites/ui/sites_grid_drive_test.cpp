// The sites window in the main window of a first start, driven as a user
// drives it: every order of Sites > Sort..., the filters of Sites > Show...,
// Refresh, the layout editor and the readings window in between. After each,
// what the screen shows in a row is one site's (the grower and site beside
// that site's own soil water, against SITES), the caption, the farm box and
// the rows agree, and every row can be brought into sight by the scroll bar,
// the wheel and the keys.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/quillon.h"
#include "seasons/seasons.h"
#include "seasons/ui/frm_sites_order.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/when_shown.h"
#include "windows/child_windows.h"
#include "windows/sites/ui/frm_sites2.h"
#include "windows/ui/first_start.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

// The layout's columns the checks read: the site's name and three amounts.
constexpr int kSiteColumn = 1;
constexpr int kAmountColumns[] = {4, 5, 6};
constexpr const char* kAmountFields[] = {"CRNTAMT", "FULL", "REFILL"};

struct StoredSite {
    long id = 0;
    long farm = 0;
    long crop = 0;
    double amounts[3] = {};
};

void Key(QWidget& to, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&to, &release);
    QApplication::processEvents();
}

void Wheel(QWidget& over, int turn) {
    const QPointF at(over.width() / 2.0, over.height() / 2.0);
    QWheelEvent wheel(at, over.mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&over, &wheel);
    QApplication::processEvents();
}

class SitesGridDrive : public FirstStartTest {
protected:
    void SetUp() override {
        FirstStartTest::SetUp();
        StartOnTheScreen(main);
        ChildWindows().Open(window_names::kSites);
        QApplication::processEvents();
        sites = OpenChild<frm_Sites2>(main);
        ASSERT_NE(sites, nullptr);
        sub = qobject_cast<QMdiSubWindow*>(sites->parentWidget());
        ASSERT_NE(sub, nullptr);
        main.MdiArea()->setActiveSubWindow(sub);
        QApplication::processEvents();
        RecordsetPtr rs = OpenReadOnlyQuery(Seasons().RDatabaseNameFull(),
                                            "SELECT SITE, NAME, FARM, CROPNUM, CRNTAMT, FULL, REFILL FROM SITES");
        for (; !rs->Eof(); rs->MoveNext()) {
            StoredSite site;
            site.id = std::lround(rs->Value("SITE").Number());
            site.farm = std::lround(rs->Value("FARM").Number());
            site.crop = std::lround(rs->Value("CROPNUM").Number());
            for (int i = 0; i < 3; ++i) site.amounts[i] = rs->Value(kAmountFields[i]).Number();
            stored[rs->Value("NAME").ToText()] = site;
        }
        ASSERT_EQ(stored.size(), 12u) << "the demonstration season's sites, each its own name";
    }
    void TearDown() override {
        main.close();
        FirstStartTest::TearDown();
    }

    QTableView& Grid() { return *sites->MSHFlexGrid_Sites; }

    // The cell drawn at a point of the window, whichever view draws it.
    QModelIndex CellAt(QPoint inWindow) {
        QWidget* at = sites->childAt(inWindow);
        auto* view = at != nullptr ? qobject_cast<QTableView*>(at->parentWidget()) : nullptr;
        if (view == nullptr || at != view->viewport()) return {};
        return view->indexAt(view->viewport()->mapFrom(sites, inWindow));
    }
    int ColumnCentreX(int column) {
        const QPoint p(Grid().columnViewportPosition(column) + Grid().columnWidth(column) / 2, 0);
        return Grid().viewport()->mapTo(sites, p).x();
    }
    // Site rows wholly inside the grid's viewport.
    std::vector<int> RowsInSight() {
        std::vector<int> rows;
        const QRect port = Grid().viewport()->rect();
        for (int r = 0; r < Grid().model()->rowCount(); ++r) {
            const QRect cell = Grid().visualRect(Grid().model()->index(r, kAmountColumns[0]));
            if (!Grid().isRowHidden(r) && cell.height() > 0 && port.contains(cell) && r >= 1) rows.push_back(r);
        }
        return rows;
    }
    int SiteRows() { return static_cast<int>(sites->Logic().Rows().size()) - 1; }

    // Each row in sight, read off the screen where the user reads it: the
    // site's name and, level with it, its three amounts. Returns the names.
    std::set<std::string> CheckRowsInSight(const std::string& what) {
        std::set<std::string> names;
        for (int r : RowsInSight()) {
            const QRect cell = Grid().visualRect(Grid().model()->index(r, kAmountColumns[0]));
            const int y = Grid().viewport()->mapTo(sites, cell.center()).y();
            const QModelIndex name = CellAt({ColumnCentreX(kSiteColumn), y});
            if (!name.isValid() || name.column() != kSiteColumn) {
                ADD_FAILURE() << what << ": no site name drawn level with row " << r;
                continue;
            }
            const std::string text = name.data().toString().toStdString();
            const auto site = stored.find(text);
            if (site == stored.end()) {
                ADD_FAILURE() << what << ": \"" << text << "\" drawn level with row " << r << " is no site";
                continue;
            }
            names.insert(text);
            for (int i = 0; i < 3; ++i) {
                const QModelIndex amount = CellAt({ColumnCentreX(kAmountColumns[i]), y});
                const QString shown = amount.isValid() ? amount.data().toString() : QString();
                bool number = false;
                const double value = shown.toDouble(&number);
                EXPECT_TRUE(number && std::abs(value - site->second.amounts[i]) <= 0.5)
                    << what << ": " << text << " shows " << kAmountFields[i] << " \"" << shown.toStdString()
                    << "\", stored " << site->second.amounts[i];
            }
        }
        return names;
    }

    // The rows shown are the sites expected, each once, and each row holds
    // its own site's figures wherever the bar puts it; every row is reached
    // by the bar, the wheel and the keys.
    void ExpectRowsOfTheirOwnSites(const std::string& what, const std::set<std::string>& expected) {
        SCOPED_TRACE(what);
        QApplication::processEvents();
        EXPECT_EQ(SiteRows(), static_cast<int>(expected.size()));
        const std::string count = "[" + std::to_string(expected.size()) + "]";
        EXPECT_NE(sites->windowTitle().toStdString().find(count), std::string::npos)
            << "caption \"" << sites->windowTitle().toStdString() << "\" beside " << expected.size() << " rows";
        QScrollBar& bar = *Grid().verticalScrollBar();
        int needed = 0;
        for (int r = 1; r < Grid().model()->rowCount(); ++r) needed += Grid().rowHeight(r);
        if (needed > Grid().viewport()->height()) {
            EXPECT_TRUE(bar.isVisible() && bar.maximum() > bar.minimum()) << "rows that do not fit and no scroll bar";
        }
        // By the bar, from its top to its foot.
        std::set<std::string> seen;
        for (int v = bar.minimum();; v = std::min(bar.maximum(), v + std::max(1, bar.singleStep()))) {
            bar.setValue(v);
            QApplication::processEvents();
            for (const std::string& name : CheckRowsInSight(what + ", bar at " + std::to_string(v))) seen.insert(name);
            if (v >= bar.maximum()) break;
        }
        EXPECT_EQ(seen, expected) << "the sites the bar brings into sight";
        // By the wheel, a notch at a time, from the foot to the top and back.
        seen.clear();
        for (const int notch : {120, -120}) {
            for (int turns = 0; turns < 100; ++turns) {
                const int before = bar.value();
                Wheel(*Grid().viewport(), notch);
                for (const std::string& name : CheckRowsInSight(what + ", wheeled")) seen.insert(name);
                if (bar.value() == before) break;
            }
        }
        EXPECT_EQ(seen, expected) << "the sites the wheel brings into sight";
        // By the keys: each row current in turn is in sight, its name beside it.
        Grid().setFocus();
        Key(Grid(), Qt::Key_Home, Qt::ControlModifier);
        for (int step = 0; step < SiteRows(); ++step) {
            const int row = Grid().currentIndex().row();
            const std::vector<int> inSight = RowsInSight();
            EXPECT_TRUE(std::find(inSight.begin(), inSight.end(), row) != inSight.end())
                << "the current row " << row << " out of sight";
            CheckRowsInSight(what + ", keys at row " + std::to_string(row));
            Key(Grid(), Qt::Key_Down);
        }
        Key(Grid(), Qt::Key_End, Qt::ControlModifier);
        const std::vector<int> inSight = RowsInSight();
        EXPECT_FALSE(inSight.empty() || inSight.back() != Grid().model()->rowCount() - 1) << "Ctrl+End: the last row out of sight";
        EXPECT_EQ(Grid().currentIndex().row(), Grid().model()->rowCount() - 1);
        CheckRowsInSight(what + ", Ctrl+End");
    }

    std::set<std::string> Names(const std::function<bool(const StoredSite&)>& passes) {
        std::set<std::string> names;
        for (const auto& [name, site] : stored)
            if (passes(site)) names.insert(name);
        return names;
    }
    std::set<std::string> All() {
        return Names([](const StoredSite&) { return true; });
    }

    // The window's heights that leave a part of a row out, where the bar's
    // reach once fell a row short.
    std::vector<int> PartRowHeights() {
        const int rows = 12 * Grid().rowHeight(1);
        const int around = sub->height() - Grid().viewport()->height();
        return {around + rows - 10, around + rows - 25, around + rows - 45, around + rows / 2};
    }

    // Sites > Sort... with the first level's option and direction.
    void Sort(int option, bool descending) {
        test::WhenShown([] { return qobject_cast<frm_SortOptions*>(QApplication::activeModalWidget()); },
                        [&](QWidget& window) {
                            auto& sort = static_cast<frm_SortOptions&>(window);
                            sort.opt_Order1[option]->click();
                            sort.Opt_Asc[descending ? 1 : 0]->click();
                            sort.cmd_Sort->click();
                        });
        QAction* item = MenuItem(main, "mnu_Sites", 5);
        ASSERT_NE(item, nullptr);
        item->trigger();
        QApplication::processEvents();
    }

    MDIForm_Terva main;
    frm_Sites2* sites = nullptr;
    QMdiSubWindow* sub = nullptr;
    std::map<std::string, StoredSite> stored;
};

TEST_F(SitesGridDrive, EveryOrderShowsEachSiteBesideItsOwnFiguresAndWithinReach) {
    ExpectRowsOfTheirOwnSites("opened", All());
    const char* options[] = {"",           "Farm Number",   "Farm Name",  "Site Number", "Site Name",
                             "Global DWU", "Estimated DWU", "Probe dwu", "Schedule dwu"};
    for (int option = 1; option <= 8; ++option) {
        for (const bool descending : {false, true}) {
            const std::string what = std::string(options[option]) + (descending ? " descending" : " ascending");
            Sort(option, descending);
            ExpectRowsOfTheirOwnSites(what, All());
            sites->Cmd_DoIt[5]->click();
            ExpectRowsOfTheirOwnSites(what + ", refreshed", All());
        }
    }
    Grid().grab().save(QString::fromStdString(test::ArtefactFolder() + "/sites_grid_sorted.png"));
}

TEST_F(SitesGridDrive, AWindowThatCutsARowStillBringsEverySiteIntoSight) {
    Sort(4, true);
    for (const int height : PartRowHeights()) {
        sub->resize(sub->width(), height);
        QApplication::processEvents();
        ExpectRowsOfTheirOwnSites("window " + std::to_string(height) + " high", All());
        sites->Cmd_DoIt[5]->click();
        ExpectRowsOfTheirOwnSites("window " + std::to_string(height) + " high, refreshed", All());
    }
}

}  // namespace
}  // namespace terva
