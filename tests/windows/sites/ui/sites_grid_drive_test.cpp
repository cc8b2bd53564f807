// The sites window in the main window of a first start, driven as a user
// drives it: every order of Sites > Sort..., the filters of Sites > Show...,
// Refresh, the layout editor and the readings window in between. After each,
// what the screen shows in a row is one site's (the grower and site beside
// that site's own soil water, against SITES), the caption, the farm box and
// the rows agree, and every row can be brought into sight by the scroll bar,
// the wheel and the keys.
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/text/line_parsing.h"
#include "db/data_hooks.h"
#include "db/quillon.h"
#include "seasons/seasons.h"
#include "seasons/ui/frm_sites_order.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/first_start.h"
#include "support/ui/press.h"
#include "support/ui/when_shown.h"
#include "windows/child_windows.h"
#include "windows/sites/ui/frm_sites2.h"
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
        sites = ShowChild<frm_Sites2>(main, window_names::kSites);
        ASSERT_NE(sites, nullptr);
        sub = FrameOf(sites);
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
        // The bar's thumb stands where the rows are, on the screen too.
        EXPECT_EQ(bar.value(), Grid().verticalHeader()->offset()) << "the bar at " << bar.value();
        if (bar.isVisible()) {
            const QImage shown = OnScreen(bar, bar.rect());
            const QImage drawn = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_TRUE(shown == drawn) << "the screen shows the bar where it stood before";
        }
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
            EXPECT_EQ(bar.value(), Grid().verticalHeader()->offset()) << "the bar at " << bar.value();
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
        test::PressKey(Grid(), Qt::Key_Home, Qt::ControlModifier);
        for (int step = 0; step < SiteRows(); ++step) {
            const int row = Grid().currentIndex().row();
            const std::vector<int> inSight = RowsInSight();
            EXPECT_TRUE(std::find(inSight.begin(), inSight.end(), row) != inSight.end())
                << "the current row " << row << " out of sight";
            CheckRowsInSight(what + ", keys at row " + std::to_string(row));
            test::PressKey(Grid(), Qt::Key_Down);
        }
        test::PressKey(Grid(), Qt::Key_End, Qt::ControlModifier);
        const std::vector<int> inSight = RowsInSight();
        EXPECT_FALSE(inSight.empty() || inSight.back() != Grid().model()->rowCount() - 1)
            << "Ctrl+End: the last row out of sight";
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
        ASSERT_TRUE(ChooseMenuItem(main, "mnu_Sites", 5));
    }

    MDIForm_Terva main;
    frm_Sites2* sites = nullptr;
    QMdiSubWindow* sub = nullptr;
    std::map<std::string, StoredSite> stored;
};

TEST_F(SitesGridDrive, EveryOrderShowsEachSiteBesideItsOwnFiguresAndWithinReach) {
    ExpectRowsOfTheirOwnSites("opened", All());
    const char* options[] = {"",           "Farm Number",   "Farm Name", "Site Number", "Site Name",
                             "Global DWU", "Estimated DWU", "Probe dwu", "Schedule dwu"};
    for (int option = 1; option <= 8; ++option) {
        for (const bool descending : {false, true}) {
            const std::string what = std::string(options[option]) + (descending ? " descending" : " ascending");
            Sort(option, descending);
            ExpectRowsOfTheirOwnSites(what, All());
            test::Press(*sites, "Refresh");
            ExpectRowsOfTheirOwnSites(what + ", refreshed", All());
        }
    }
    Grid().grab().save(QString::fromStdString(test::ArtefactFolder() + "/sites_grid_sorted.png"));
}

TEST_F(SitesGridDrive, AWindowThatCutsARowStillBringsEverySiteIntoSight) {
    Sort(4, true);
    for (const int height : PartRowHeights()) {
        const std::string what = "window " + std::to_string(height) + " high";
        sub->resize(sub->width(), height);
        QApplication::processEvents();
        ExpectRowsOfTheirOwnSites(what, All());
        // The last row current, the bar at its foot: the other order puts
        // that site first and the bar at its top.
        Sort(4, false);
        ExpectRowsOfTheirOwnSites(what + ", the other order", All());
        test::Press(*sites, "Refresh");
        ExpectRowsOfTheirOwnSites(what + ", refreshed", All());
        Sort(4, true);
        ExpectRowsOfTheirOwnSites(what + ", sorted back", All());
    }
}

// Sites > Show... > Farm, Group, Crop and All: the rows, the caption and
// the farm box show the chosen sites at once, not at the next Refresh.
TEST_F(SitesGridDrive, AFilterChosenShowsAtOnceWithTheCaptionAndFarmBoxAgreeing) {
    // The demonstration groups of this season, from the file that keeps them.
    std::map<long, std::set<long>> groups;
    RecordsetPtr items =
        OpenReadOnlyQuery(GroupsDatabaseName(),
                          "SELECT GID, GSiteID FROM GROUPITEMS WHERE GSEASONID = " + std::to_string(Seasons().RID()));
    for (; !items->Eof(); items->MoveNext())
        groups[std::lround(items->Value(0).Number())].insert(std::lround(items->Value(1).Number()));
    struct Kind {
        const char* menu;
        std::function<bool(const StoredSite&, long)> passes;
    };
    const Kind kinds[] = {
        {"mnu_WhereFarm", [](const StoredSite& s, long id) { return s.farm == id; }},
        {"mnu_WhereGroup", [&](const StoredSite& s, long id) { return groups[id].count(s.id) > 0; }},
        {"mnu_WhereCrop", [](const StoredSite& s, long id) { return s.crop == id; }},
    };
    const auto showAll = [&] {
        MenuItem(main, "mnu_Where", 0)->trigger();
        QApplication::processEvents();
        ExpectRowsOfTheirOwnSites("Show > All", All());
        EXPECT_EQ(sites->cmb_farm->currentIndex(), 0) << sites->cmb_farm->currentText().toStdString();
    };
    int chosen = 0;
    for (const Kind& kind : kinds) {
        emit main.TitleMenu("MSites")->aboutToShow();
        IMenuArray& list = main.Menu(kind.menu);
        for (int i = 0; i <= list.UBound(); ++i) {
            if (!list.Visible(i) || std::lround(NumberOrZero(list.Tag(i))) <= 0) continue;
            const long id = std::lround(NumberOrZero(list.Tag(i)));
            const std::string what = std::string(kind.menu) + " " + list.Caption(i);
            MenuItem(main, kind.menu, i)->trigger();
            QApplication::processEvents();
            ExpectRowsOfTheirOwnSites(what, Names([&](const StoredSite& s) { return kind.passes(s, id); }));
            if (std::string(kind.menu) == "mnu_WhereFarm") {
                EXPECT_EQ(sites->cmb_farm->currentData().toLongLong(), id) << what << ": the farm box";
            } else {
                EXPECT_EQ(sites->cmb_farm->currentIndex(), 0) << what << ": the farm box";
            }
            test::Press(*sites, "Refresh");
            ExpectRowsOfTheirOwnSites(what + ", refreshed",
                                      Names([&](const StoredSite& s) { return kind.passes(s, id); }));
            showAll();
            ++chosen;
        }
    }
    EXPECT_GE(chosen, 3 + 2 + 4) << "the demonstration's growers, groups and crops";
    // The farm box itself, as the Show menu's farms.
    for (int i = 1; i < sites->cmb_farm->count(); ++i) {
        const long id = sites->cmb_farm->itemData(i).toLongLong();
        sites->cmb_farm->setCurrentIndex(i);
        QApplication::processEvents();
        ExpectRowsOfTheirOwnSites("farm box " + sites->cmb_farm->itemText(i).toStdString(),
                                  Names([&](const StoredSite& s) { return s.farm == id; }));
    }
    sites->cmb_farm->setCurrentIndex(0);
    QApplication::processEvents();
    ExpectRowsOfTheirOwnSites("farm box, all farms", All());
}

// The program waits for the user again: what it posted has run.
void Idle() {
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

// The layout editor, a readings window and the windows a session opens and
// closes in between leave each row with its own site's figures.
TEST_F(SitesGridDrive, TheLayoutEditorAndOtherWindowsLeaveEachRowItsOwnSite) {
    Sort(4, true);
    Grid().setFocus();
    test::PressKey(Grid(), Qt::Key_End, Qt::ControlModifier);
    // Sites > Customise > Edit..., left by Escape.
    bool edited = false;
    test::WhenShown([] { return QApplication::activeModalWidget(); },
                    [&](QWidget& editor) {
                        edited = true;
                        QApplication::processEvents();
                        QWidget* focus = editor.focusWidget() != nullptr ? editor.focusWidget() : &editor;
                        test::PressKey(*focus, Qt::Key_Escape);
                        if (editor.isVisible()) editor.hide();
                    });
    MenuItem(main, "mnu_SitesLayoutEdit", 1)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(edited);
    ExpectRowsOfTheirOwnSites("after the layout editor", All());
    for (const char* name : {window_names::kReadings, window_names::kGraphs, window_names::kSchedule}) {
        ChildWindows().Open(name);
        QApplication::processEvents();
        main.MdiArea()->setActiveSubWindow(sub);
        Idle();
        ExpectRowsOfTheirOwnSites(std::string("beside the ") + name + " window", All());
        ChildWindows().Unload(name);
        Idle();
        main.MdiArea()->setActiveSubWindow(sub);
        QApplication::processEvents();
        ExpectRowsOfTheirOwnSites(std::string("after the ") + name + " window", All());
    }
    // Readings > Scheduling... and Probe > Weather/Forecast..., each closed.
    for (const auto& [menu, index] : {std::pair{"mnu_Readings", 6}, std::pair{"mnu_Probe", 14}}) {
        bool shown = false;
        test::WhenShown([] { return QApplication::activeModalWidget(); },
                        [&](QWidget& window) {
                            shown = true;
                            QApplication::processEvents();
                            window.close();
                            if (window.isVisible()) window.hide();
                        });
        MenuItem(main, menu, index)->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(shown) << menu << " " << index;
        main.MdiArea()->setActiveSubWindow(sub);
        Idle();
        ExpectRowsOfTheirOwnSites(std::string("after ") + menu + " " + std::to_string(index), All());
    }
}

// The highlighted row and the status line name the current site: at the
// start, after Refresh (also after a walk over the sites' records, a
// report's), after a layout chosen and after a run left another site current
// without telling the windows.
TEST_F(SitesGridDrive, TheHighlightedRowAndTheStatusLineAreTheCurrentSites) {
    const auto expectShowing = [&](const std::string& name, const std::string& what) {
        SCOPED_TRACE(what);
        const long id = stored.at(name).id;
        const auto& rows = sites->Logic().Rows();
        int row = 0;
        for (std::size_t r = 1; r < rows.size(); ++r)
            if (rows[r].SiteID == id) row = static_cast<int>(r);
        ASSERT_GT(row, 0);
        const QModelIndexList selected = Grid().selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.front().row(), row) << "the highlighted row";
        EXPECT_EQ(Grid().currentIndex().row(), row);
        const std::vector<int> inSight = RowsInSight();
        EXPECT_NE(std::find(inSight.begin(), inSight.end(), row), inSight.end()) << "the highlighted row in sight";
        const QRect cell = Grid().visualRect(Grid().model()->index(row, kAmountColumns[0]));
        const QModelIndex drawn =
            CellAt({ColumnCentreX(kSiteColumn), Grid().viewport()->mapTo(sites, cell.center()).y()});
        EXPECT_EQ(drawn.data().toString().toStdString(), name);
        const std::string label = sites->lbl_status->text().toStdString();
        EXPECT_NE(label.find("-" + name + "-"), std::string::npos) << "the status line: " << label;
    };
    CSites& store = Seasons().Sites();
    expectShowing(store.RName(), "at the start");
    // Pear Row chosen by a click.
    const auto& rows = sites->Logic().Rows();
    int pear = 0;
    for (std::size_t r = 1; r < rows.size(); ++r)
        if (rows[r].SiteID == stored.at("Riverbend Pear Row").id) pear = static_cast<int>(r);
    ASSERT_GT(pear, 0);
    test::ClickAt(Grid().viewport(), Grid().visualRect(Grid().model()->index(pear, kAmountColumns[0])).center());
    Idle();
    expectShowing("Riverbend Pear Row", "clicked");
    // A walk over the records leaves the store's record on the last site.
    ASSERT_TRUE(store.MoveFirst());
    while (store.MoveNext()) {
    }
    store.MoveLast();
    test::Press(*sites, "Refresh");
    Idle();
    expectShowing("Riverbend Pear Row", "refreshed after a walk over the records");
    test::Press(*sites, "Refresh");
    Idle();
    expectShowing("Riverbend Pear Row", "refreshed");
    // The layout in use chosen again, as Sites > Customise's layout list does.
    sites->Logic().SetLayout(sites->Logic().Layout());
    sites->Logic().ReConfigure();
    Idle();
    expectShowing("Riverbend Pear Row", "a layout chosen");
    store.MoveLast();
    main.MdiArea()->setActiveSubWindow(nullptr);
    main.MdiArea()->setActiveSubWindow(sub);
    Idle();
    expectShowing("Riverbend Pear Row", "activated after a walk over the records");
    // Runs leave other sites current, the windows not told.
    for (const char* name : {"Hillside Tunnel 3", "Stony Creek Shiraz", "Riverbend North Block"}) {
        ASSERT_TRUE(store.FindRID(stored.at(name).id, false));
        Idle();
        expectShowing(name, std::string("left current: ") + name);
    }
    Grid().grab().save(QString::fromStdString(test::ArtefactFolder() + "/sites_grid_follows_current.png"));
}

}  // namespace
}  // namespace terva
