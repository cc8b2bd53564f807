// A new user opens the sites window on the demonstration season: the rows,
// farm colours and gauges on screen, a click and an arrow key that make a
// site current everywhere, and the window's captions and place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "base/kernel/message_box.h"
#include "base/paths/program_home.h"
#include "base/vb/rgb_colours.h"
#include "db/quillon.h"
#include "formulas/parser_units.h"
#include "layouts/screens.h"
#include "layouts/ui/frm_edit_spt.h"
#include "runtime/settings/settings.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_text.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "schedule/ui/frm_schedule_options.h"
#include "seasons/seasons.h"
#include "seasons/ui/frm_sites_order.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"
#include "windows/child_windows.h"
#include "windows/main_window_fakes.h"
#include "windows/sites/ui/frm_sites2.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

class SitesNewUser : public test::ProgramTest {
protected:
    void SetUp() override {
        if (!test::UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        LoadAlignCodes();
        LoadFormatCodes();
        // As the start-up does: the unit labels reach the layouts' headings.
        SetUnitsParser(&ParserUnitsHook());
        InitialiseUnits();
        Seasons().Windows().Register("READINGS", [this](const std::string& caller) {
            followed.push_back(caller + ":" + std::to_string(Seasons().Sites().CurrentRID()));
            return true;
        });
    }
    void TearDown() override {
        Seasons().Windows().Unregister("READINGS");
        SetUnitsParser(nullptr);
    }

    static int RowOf(const frm_Sites2& window, int column, const std::string& text) {
        const QAbstractItemModel* model = window.MSHFlexGrid_Sites->model();
        for (int r = 1; r < model->rowCount(); ++r) {
            if (model->index(r, column).data().toString().toStdString() == text) return r;
        }
        return -1;
    }
    static QColor At(const QImage& image, const QPoint& p) { return image.pixelColor(p); }
    // Shown at a size that holds every column, as the tests below read it.
    static void Open(frm_Sites2& window) {
        window.resize(1200, 520);
        window.show();
        window.Activate();
        QApplication::processEvents();
    }
    static QPoint CellCentre(QTableView* grid, int row, int column) {
        return grid->visualRect(grid->model()->index(row, column)).center();
    }
    std::vector<std::string> followed;
};

TEST_F(SitesNewUser, SeesTheSeasonsSitesByGrowerAndChoosesOne) {
    frm_Sites2 window;
    Open(window);
    QTableView* grid = window.MSHFlexGrid_Sites;
    const QAbstractItemModel* model = grid->model();
    ASSERT_EQ(model->rowCount(), 13);
    EXPECT_NE(window.windowTitle().toStdString().find("Demo season 2025-26:All [12]"), std::string::npos)
        << window.windowTitle().toStdString();
    EXPECT_EQ(model->index(0, 1).data().toString(), "Site");
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(window.Logic().Rows()[r].FarmID, window.Logic().Rows()[1].FarmID) << r;

    const QImage image = window.grab().toImage();
    image.save(QString::fromStdString(test::ArtefactFolder() + "/frm_Sites2_demo.png"));
    const auto farmCell = [&](int row) {
        const QRect cell = grid->visualRect(model->index(row, 0));
        return At(image, grid->viewport()->mapTo(&window, QPoint(cell.right() - 3, cell.center().y())));
    };
    const QColor first(0, 128, 128), second(80, 128, 128);
    // The current row shows the selection instead.
    const int selected = grid->currentIndex().row();
    for (int r : {1, 2, 3, 4, 9, 10, 11, 12}) {
        if (r != selected) {
            EXPECT_EQ(farmCell(r), first) << r;
        }
    }
    for (int r : {5, 6, 7, 8}) {
        if (r != selected) {
            EXPECT_EQ(farmCell(r), second) << r;
        }
    }

    // A gauge: soil colour in the frame above the water, water below its top.
    const int row = grid->currentIndex().row() == 2 ? 3 : 2;
    const long site = window.Logic().Rows()[static_cast<std::size_t>(row)].SiteID;
    const std::string file = Seasons().RDatabaseNameFull();
    const auto amount = [&](const char* field) {
        return DLookUp(file, field, "SITES", "SITE=" + std::to_string(site)).Number();
    };
    const double full = amount("FULL"), refill = amount("REFILL"), current = amount("CRNTAMT");
    ASSERT_GT(full, refill);
    const int yc = static_cast<int>(std::nearbyint(3 + (current - full) * 18 / (refill - full)));
    const QRect cell = grid->visualRect(model->index(row, 3));
    const QPoint picture =
        grid->viewport()->mapTo(&window, QPoint(cell.center().x() - 19 / 2 + 1, cell.center().y() - 15 + 1));
    EXPECT_EQ(At(image, picture + QPoint(8, std::min(yc, 21) + 1)),
              current < refill ? QColor(255, 64, 64) : QColor(96, 96, 255));
    if (yc > 5) {
        EXPECT_EQ(At(image, picture + QPoint(8, 4)), QColor(255, 128, 0));
    }

    // A click on a site makes it current everywhere; an arrow key moves on.
    const int stony = RowOf(window, 1, "Stony Creek Shiraz");
    ASSERT_GT(stony, 0);
    followed.clear();
    const QPoint at = CellCentre(grid, stony, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    QApplication::sendEvent(grid->viewport(), &release);
    const long stonyID = window.Logic().Rows()[static_cast<std::size_t>(stony)].SiteID;
    EXPECT_EQ(Seasons().Sites().CurrentRID(), stonyID);
    EXPECT_EQ(followed, (std::vector<std::string>{"SITES:" + std::to_string(stonyID)}));
    if (stony < 12) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(grid, &down);
        EXPECT_EQ(Seasons().Sites().CurrentRID(), window.Logic().Rows()[static_cast<std::size_t>(stony + 1)].SiteID);
    }
    // Enter opens the current site's readings (or graph), as a double click does.
    std::vector<std::string> opened;
    for (const char* name : {window_names::kReadings, window_names::kGraphs}) {
        ChildWindows().SetOpener(name, [&opened, name] { opened.emplace_back(name); });
    }
    grid->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(grid, &enter);
    EXPECT_EQ(opened.size(), 1u);
    for (const char* name : {window_names::kReadings, window_names::kGraphs}) ChildWindows().SetOpener(name, nullptr);
}

TEST_F(SitesNewUser, OpensInTheMainWindowWithItsCaptionsAndKeepsItsPlace) {
    ResetMonitorsForTests();
    SetMonitorSource([] { return std::vector<MonitorRect>{{0, 0, 1920, 1080}}; });
    InitialiseMonitors(3);
    std::vector<std::string> log;
    auto main = std::make_unique<MDIForm_Terva>(std::make_unique<test::RecordingServices>(log),
                                                std::make_unique<test::FakeMenuState>());
    main->setWindowState(Qt::WindowNoState);
    main->resize(1024, 700);
    main->show();
    QApplication::processEvents();
    const auto open = [&]() -> std::pair<QMdiSubWindow*, frm_Sites2*> {
        ChildWindows().Open(window_names::kSites);
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
            if (auto* window = qobject_cast<frm_Sites2*>(sub->widget())) return {sub, window};
        }
        return {nullptr, nullptr};
    };
    auto [sub, window] = open();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(ChildWindows().Find(window_names::kSites), nullptr);
    EXPECT_EQ(ChildWindows().Find(window_names::kSites)->WindowType(), kWindowSites);
    window->Activate();
    EXPECT_EQ(window->MSHFlexGrid_Sites->model()->rowCount(), 13);
    EXPECT_EQ(window->Cmd_DoIt[1]->text(), "&Readings");
    EXPECT_EQ(window->Cmd_DoIt[5]->toolTip(), "12 site(s)");
    EXPECT_TRUE(window->Cmd_DoIt[4]->isEnabled()) << "Schedule opens the schedule window";
    for (QPushButton* b : window->findChildren<QPushButton*>()) EXPECT_FALSE(b->text().startsWith("NT"));
    EXPECT_FALSE(program.Shown("Cannot find form ID"));

    sub->setGeometry(10, 20, 700, 333);
    ASSERT_TRUE(ChildWindows().Unload(window_names::kSites));
    QApplication::processEvents();
    EXPECT_EQ(ChildWindows().Find(window_names::kSites), nullptr);
    auto [again, second] = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->geometry(), QRect(10, 20, 700, 333));
    main.reset();
    ResetMonitorsForTests();
}

// On a laptop's screen the window opens showing its headings, every site of
// the season and the whole names in its combos; maximised, it comes back
// over the whole child area.
TEST_F(SitesNewUser, OpensReadableOnALaptopScreenAndComesBackOverTheAreaItWasMaximisedTo) {
    ResetMonitorsForTests();
    SetMonitorSource([] { return std::vector<MonitorRect>{{0, 0, 1280, 800}}; });
    InitialiseMonitors(3);
    std::vector<std::string> log;
    auto main = std::make_unique<MDIForm_Terva>(std::make_unique<test::RecordingServices>(log),
                                                std::make_unique<test::FakeMenuState>());
    main->setWindowState(Qt::WindowNoState);
    main->resize(1280, 760);
    main->show();
    QApplication::processEvents();
    const auto open = [&]() -> std::pair<QMdiSubWindow*, frm_Sites2*> {
        ChildWindows().Open(window_names::kSites);
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
            if (auto* window = qobject_cast<frm_Sites2*>(sub->widget())) return {sub, window};
        }
        return {nullptr, nullptr};
    };
    auto [sub, window] = open();
    ASSERT_NE(window, nullptr);
    window->Activate();
    QApplication::processEvents();
    QTableView* grid = window->MSHFlexGrid_Sites;
    const int rows = grid->model()->rowCount();
    ASSERT_EQ(rows, 13);
    // The last site made current elsewhere, as a user who chose it before would have it.
    ASSERT_TRUE(Seasons().Sites().FindRID(window->Logic().Rows()[static_cast<std::size_t>(rows - 1)].SiteID, false));
    window->Logic().Synchronise("READINGS");
    QApplication::processEvents();
    EXPECT_EQ(grid->currentIndex().row(), rows - 1);
    const QRect viewport = grid->viewport()->rect();
    EXPECT_TRUE(grid->horizontalHeader()->isVisible()) << "the headings in sight";
    EXPECT_EQ(grid->horizontalHeader()->height(), 2 * grid->rowHeight(1)) << "on their two lines";
    EXPECT_TRUE(viewport.contains(grid->visualRect(grid->model()->index(rows - 1, 1)))) << "the last site whole";
    for (QComboBox* combo : {window->Cmb_Season, window->cmb_farm}) {
        const int text = combo->fontMetrics().horizontalAdvance(combo->currentText());
        EXPECT_GT(combo->width(), text + 16) << combo->currentText().toStdString();
    }
    window->grab().save(QString::fromStdString(test::ArtefactFolder() + "/frm_Sites2_laptop.png"));

    sub->showMaximized();
    QApplication::processEvents();
    const QRect whole(QPoint(0, 0), main->MdiArea()->viewport()->size());
    EXPECT_FALSE(sub->isMaximized()) << "a normal window over the child area";
    EXPECT_EQ(sub->geometry(), whole);
    ASSERT_TRUE(ChildWindows().Unload(window_names::kSites));
    QApplication::processEvents();
    auto [again, second] = open();
    ASSERT_NE(again, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(again->isMaximized());
    EXPECT_EQ(again->geometry(), whole);
    main.reset();
    ResetMonitorsForTests();
}

// The grid widens columns to fit their bold headings; that is no change of
// the layout, so nothing asks to save it. A width dragged is one.
TEST_F(SitesNewUser, ALayoutNobodyChangedIsNeverOfferedForSaving) {
    auto window = std::make_unique<frm_Sites2>();
    window->resize(1200, 520);
    window->show();
    window->Activate();
    QApplication::processEvents();
    QTableView* grid = window->MSHFlexGrid_Sites;
    const std::string layout = window->Logic().Layout();
    ASSERT_TRUE(Screens().FindCurrentLayout(layout));
    EXPECT_EQ(grid->model()->index(0, 4).data().toString().toStdString(), "Now\r\n(mm)");
    bool widened = false;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        const double shownCm = grid->columnWidth(c) * 2.54 / grid->logicalDpiX();
        widened = widened || shownCm > Screens().GridColumnWidth(static_cast<std::int16_t>(c)) + 0.1;
    }
    ASSERT_TRUE(widened) << "a column fitted to its heading";
    program.Messages().shown.clear();

    // Sites > Customise > Edit... stores the widths first, then the editor opens.
    window->Logic().SaveColumnsToSPT();
    {
        Frm_EditSPT editor;
        editor.SetCurrent(layout, -1);
        editor.show();
        QApplication::processEvents();
        EXPECT_FALSE(editor.Cmd_DoCommand[9]->isEnabled()) << "Save";
        editor.close();
        EXPECT_FALSE(editor.isVisible());
    }
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(Screens().Dirty());
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;

    // A column the user drags changes the layout: closing asks, Cancel keeps the window.
    window = std::make_unique<frm_Sites2>();
    window->resize(1200, 520);
    window->show();
    window->Activate();
    QApplication::processEvents();
    window->MSHFlexGrid_Sites->horizontalHeader()->resizeSection(2, window->MSHFlexGrid_Sites->columnWidth(2) + 60);
    program.Messages().answers = {vbCancel};
    window->close();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("Screen layouts"), std::string::npos)
        << program.Messages().shown[0].text;
    EXPECT_TRUE(Screens().Dirty());
    program.Messages().answers = {vbNo};
    window->close();
    EXPECT_FALSE(window->isVisible());
}

// The headings are no site: Up and Page Up stop at the first site, and a click
// on a heading leaves the current site's row chosen.
// Amounts shown in inches are headed in inches: the shipped layout's
// headings take the unit's label, as the figures under them take its factor.
TEST_F(SitesNewUser, AmountsShownInInchesAreHeadedInInches) {
    SaveLocalSetting("UNITS", "AMT", "in,2,25.4");
    InitialiseUnits();
    frm_Sites2 window;
    Open(window);
    const QAbstractItemModel* model = window.MSHFlexGrid_Sites->model();
    EXPECT_EQ(model->index(0, 4).data().toString().toStdString(), "Now\r\n(in)");
    EXPECT_EQ(model->index(0, 5).data().toString().toStdString(), "Full\r\n(in)");
    EXPECT_EQ(model->index(0, 6).data().toString().toStdString(), "Refill\r\n(in)");
    // Hillside Tunnel 3: Full 159.5 mm / 25.4, Refill 115 mm / 25.4.
    const int row = RowOf(window, 1, "Hillside Tunnel 3");
    ASSERT_GT(row, 0);
    EXPECT_EQ(model->index(row, 5).data().toString().toStdString(), "6.28");
    EXPECT_EQ(model->index(row, 6).data().toString().toStdString(), "4.53");
}

TEST_F(SitesNewUser, KeysAndClicksNeverChooseTheHeadings) {
    frm_Sites2 window;
    Open(window);
    QTableView* grid = window.MSHFlexGrid_Sites;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(3, 2));
    ASSERT_EQ(grid->currentIndex().row(), 3);
    for (const Qt::Key key : {Qt::Key_PageUp, Qt::Key_Up}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
        QApplication::processEvents();
        EXPECT_EQ(grid->currentIndex().row(), 1) << key;
        EXPECT_TRUE(grid->selectionModel()->isRowSelected(1, {})) << key;
    }
    const long first = window.Logic().Rows()[1].SiteID;
    EXPECT_EQ(Seasons().Sites().CurrentRID(), first);

    grid->setCurrentIndex(grid->model()->index(4, 2));
    const long fourth = Seasons().Sites().CurrentRID();
    // The headings stand in the grid's header, above the rows.
    QHeaderView* headings = grid->horizontalHeader();
    const QPoint heading(headings->sectionViewportPosition(2) + headings->sectionSize(2) / 2, headings->height() / 2);
    test::ClickAt(headings->viewport(), heading);
    QApplication::processEvents();
    EXPECT_EQ(grid->currentIndex().row(), 4);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), fourth);
}

// The headings are a fixed row: scrolled to the last site, and then to the
// last column, the grid still shows them above the rows, the fixed columns'
// headings where they were and the others above their own columns.
TEST_F(SitesNewUser, TheHeadingsStayInSightAsTheSitesScroll) {
    frm_Sites2 window;
    Open(window);
    // Narrow, yet wide enough for the fixed columns and a few beside them.
    window.resize(std::max(window.minimumSize().width(), 700), 300);
    QTableView* grid = window.MSHFlexGrid_Sites;
    // A column widened past the window, as by dragging its edge.
    grid->setColumnWidth(grid->model()->columnCount() - 2, 500);
    QApplication::processEvents();
    ASSERT_GT(grid->verticalScrollBar()->maximum(), 0) << "fewer sites in sight than the season has";
    ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0) << "fewer columns in sight than the layout has";
    // The band above the first site as the window opens: the headings.
    const QPoint top = grid->viewport()->mapTo(&window, grid->visualRect(grid->model()->index(1, 0)).topLeft());
    const QPoint origin = grid->mapTo(&window, QPoint(grid->frameWidth(), grid->frameWidth()));
    const QRect band(origin, QPoint(origin.x() + grid->viewport()->width() - 1, top.y() - 1));
    ASSERT_GT(band.height(), grid->rowHeight(1)) << "the headings on two lines";
    // The grower and the site, the layout's fixed columns.
    const QRect fixedBand(band.topLeft(), QSize(grid->columnWidth(0) + grid->columnWidth(1), band.height()));
    const QImage opened = window.grab().toImage();
    EXPECT_GT(test::DarkPixels(opened, band), 100) << "the headings' words";

    // The bar's thumb dragged to its foot.
    grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QApplication::processEvents();
    ASSERT_GT(grid->verticalScrollBar()->value(), 0);
    // The last site whole at the foot.
    const int lastRow = grid->model()->rowCount() - 1;
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(lastRow, 1))));
    const QImage scrolled = window.grab().toImage();
    scrolled.save(QString::fromStdString(test::ArtefactFolder() + "/frm_Sites2_scrolled.png"));
    EXPECT_TRUE(scrolled.copy(band) == opened.copy(band)) << "the headings, not a site, above the rows";

    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    const QImage across = window.grab().toImage();
    across.save(QString::fromStdString(test::ArtefactFolder() + "/frm_Sites2_scrolled_across.png"));
    EXPECT_TRUE(across.copy(fixedBand) == opened.copy(fixedBand)) << "the grower's and site's headings stay";
    EXPECT_EQ(grid->columnViewportPosition(1), grid->columnWidth(0)) << "the site's column beside the grower's";
    const int last = grid->model()->columnCount() - 1;
    const QRect lastHeading(origin + QPoint(grid->columnViewportPosition(last) + 2, 2),
                            QSize(grid->columnWidth(last) - 4, band.height() - 4));
    EXPECT_GT(test::DarkPixels(across, lastHeading), 10) << "the last column's heading above it";
}

// A fixed column (the grower and the site stay in sight when the grid
// scrolls sideways) widens as the others do, by dragging its edge, and stays
// at its new width beside the columns scrolled to.
TEST_F(SitesNewUser, AFixedColumnWidensByDraggingItsEdge) {
    frm_Sites2 window;
    Open(window);
    QTableView* grid = window.MSHFlexGrid_Sites;
    const int column = 1;
    QHeaderView* header = grid->horizontalHeader();
    const int before = grid->columnWidth(column);
    const int y = header->height() / 2;
    const QPoint from(header->sectionViewportPosition(column) + header->sectionSize(column) - 1, y);
    const QPoint to = from + QPoint(80, 0);
    QWidget* port = header->viewport();
    test::Drag(port, from, to);
    EXPECT_EQ(grid->columnWidth(column), before + 80);

    window.resize(std::max(window.minimumSize().width(), 700), window.height());
    QApplication::processEvents();
    QScrollBar* across = grid->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    across->setValue(across->maximum());
    QApplication::processEvents();
    EXPECT_EQ(grid->columnViewportPosition(column), grid->columnWidth(0));
    EXPECT_EQ(grid->columnWidth(column), before + 80);
    // The first column in sight after the fixed ones begins at their edge.
    int next = column + 1;
    while (next < grid->model()->columnCount() && grid->isColumnHidden(next)) ++next;
    ASSERT_LT(next, grid->model()->columnCount());
    EXPECT_EQ(grid->columnViewportPosition(next), grid->columnWidth(0) + before + 80);
}

// Sites > "S&ort...": the open window shows its rows in the chosen order at
// once, not only after "Refresh".
TEST_F(SitesNewUser, ShowsTheRowsInTheOrderChosenInSortOptions) {
    frm_Sites2 window;
    Open(window);
    const auto names = [&] {
        std::vector<std::string> shown;
        const QAbstractItemModel* model = window.MSHFlexGrid_Sites->model();
        for (int r = 1; r < model->rowCount(); ++r) shown.push_back(model->index(r, 1).data().toString().toStdString());
        return shown;
    };
    std::vector<std::string> descending = names();
    ASSERT_EQ(descending.size(), 12u);
    std::sort(descending.rbegin(), descending.rend());
    ASSERT_NE(names(), descending);

    frm_SortOptions sort;
    sort.show();
    test::Press(sort, "First sort by", "Site Name");
    sort.Opt_Asc[1]->click();  // "Descending"
    sort.cmd_Sort->click();
    QApplication::processEvents();
    ASSERT_EQ(Seasons().SitesSort(), "NAME DESC,SITE");
    EXPECT_EQ(names(), descending);
    window.grab().save(QString::fromStdString(test::ArtefactFolder() + "/frm_Sites2_name_descending.png"));
}

// "Other" in Sort Options with a field the crops have as well (OPTIONS,
// DEPTHS ...) is refused with a message and the order stays as it was; it
// had been stored, and every site list then failed on the name.
TEST_F(SitesNewUser, SortOptionsRefusesAFieldTheCropsHaveToo) {
    frm_Sites2 window;
    Open(window);
    Seasons().SetSitesSort("SITE");
    struct Case {
        const char* field;
        const char* stored;
        bool told;
    };
    for (const Case& c :
         {Case{"OPTIONS", "SITE", true}, Case{"DEPTHS", "SITE", true}, Case{"CropNum", "CropNum", false}}) {
        SCOPED_TRACE(c.field);
        Seasons().SetSitesSort("SITE");
        program.Messages().shown.clear();
        frm_SortOptions sort;
        sort.show();
        sort.Cmb_Fields[0]->setCurrentText(c.field);
        sort.cmd_Sort->click();
        QApplication::processEvents();
        EXPECT_EQ(Seasons().SitesSort(), c.stored);
        EXPECT_EQ(window.MSHFlexGrid_Sites->model()->rowCount(), 13);
        ASSERT_EQ(program.Messages().shown.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_NE(program.Messages().shown[0].text.find(c.field), std::string::npos);
        }
    }
}

// At the window's smallest size every button, combo and the status label
// lie inside it, as large as their texts need.
// A layout renamed and changed in the layout editor another window opened
// (the schedule options' "edit") is followed by the open sites grid: its
// columns as they now are, its layout under the new name, also at a
// Refresh. The grid had gone on showing the old columns and then could
// not find its layout.
TEST_F(SitesNewUser, FollowsItsLayoutRenamedAndChangedInAnotherWindowsEditor) {
    frm_Sites2 window;
    Open(window);
    QTableView* grid = window.MSHFlexGrid_Sites;
    const std::string layout = window.Logic().Layout();
    const int columns = grid->model()->columnCount();
    ASSERT_GT(columns, 3);
    frm_ScheduleOptions options;
    RegisterLayoutEditor(&options);
    bool edited = false;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<Frm_EditSPT*>(QApplication::activeModalWidget());
        if (!editor) return;
        const QList<QListWidgetItem*> found = editor->Lst_Layouts->findItems(ToQt(layout), Qt::MatchExactly);
        if (found.size() != 1) return editor->reject();
        editor->Lst_Layouts->setCurrentItem(found.front());
        editor->Lst_Items->setCurrentRow(2);
        if (editor->Chk_Active->isChecked()) editor->Chk_Active->click();
        editor->Txt_Item[4]->setText(QStringLiteral("Sites Renamed"));
        emit editor->Txt_Item[4]->textEdited(QStringLiteral("Sites Renamed"));
        edited = !editor->Chk_Active->isChecked();
        program.Messages().answers = {vbYes};
        test::Press(*editor, "Close");
    });
    options.Cmd_EditSPT[0]->click();
    RegisterLayoutEditor(nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(edited);
    // The editor's own question, answered Yes: the change is saved.
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    program.Messages().shown.clear();
    for (const bool refreshed : {false, true}) {
        SCOPED_TRACE(refreshed ? "refreshed" : "back from the editor");
        if (refreshed) test::Press(window, "Refresh");
        EXPECT_EQ(window.Logic().Layout(), "Sites Renamed");
        EXPECT_EQ(GetLocalSetting("Sites", "ScreenLayoutName", Variant("")).ToText(), "Sites Renamed");
        EXPECT_EQ(grid->model()->columnCount(), columns - 1);
        EXPECT_GT(RowOf(window, 1, Seasons().Sites().RName()), 0);
        for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
    }
}

TEST_F(SitesNewUser, NothingIsCutOffAtTheSmallestSize) {
    frm_Sites2 window;
    window.show();
    window.Activate();
    QApplication::processEvents();
    window.resize(1, 1);
    ASSERT_EQ(window.size(), window.minimumSize());
    const QRect inside(QPoint(0, 0), window.size());
    int checked = 0;
    for (QWidget* c : window.findChildren<QWidget*>()) {
        if (!c->isVisibleTo(&window) || (!qobject_cast<QPushButton*>(c) && !qobject_cast<QComboBox*>(c))) continue;
        const QRect place(c->mapTo(&window, QPoint(0, 0)), c->size());
        EXPECT_TRUE(inside.contains(place)) << c->objectName().toStdString();
        EXPECT_GE(c->width(), c->minimumSizeHint().width()) << c->objectName().toStdString();
        EXPECT_GE(c->height(), c->minimumSizeHint().height()) << c->objectName().toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 7);
    window.grab().save(QString::fromStdString(test::ArtefactFolder() + "/frm_Sites2_smallest-x" +
                                              std::to_string(static_cast<int>(window.devicePixelRatio())) + ".png"));
}

}  // namespace
}  // namespace terva
