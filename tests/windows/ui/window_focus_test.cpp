// The windows that open for work in a grid or a graph, opened as the menus
// and the other windows open them on the demonstration season: the keyboard
// is in the grid (the graph, the rows) at once, on a current cell, so that
// the first key a user presses works there without a click; Tab goes round
// the window's controls and back to it; leaving the window and coming back
// gives the keyboard back to it.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "db/quillon.h"
#include "intake/keydata/ui/frm_import_keydata.h"
#include "schedule/ui/frm_schedule.h"
#include "schedule/ui/frm_schedule_output.h"
#include "seasons/ui/frm_seasons.h"
#include "support/ui/clicks.h"
#include "support/ui/first_start.h"
#include "windows/child_windows.h"
#include "windows/graphs/ui/frm_graphs.h"
#include "windows/readings/readings_grid.h"
#include "windows/readings/ui/frm_readings.h"
#include "windows/sites/ui/frm_sites2.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

using test::SendKey;

// What a key did, read before and after it as the user would see it.
using Look = std::function<std::string(MDIForm_Terva&)>;

// The pop-up menu that opens during `press`, shut again at once; its
// first item's caption, or "" when none opened.
std::string PopUpOpenedBy(const std::function<void()>& press) {
    std::string first;
    QTimer::singleShot(0, [&first] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* item : menu->actions())
            if (item->isVisible() && !item->isSeparator() && first.empty()) first = item->text().toStdString();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &escape);
    });
    press();
    QApplication::processEvents();
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    return first;
}

std::string Name(const QWidget* w) { return w ? w->objectName().toStdString() : std::string("nothing"); }

class WindowFocusTest : public FirstStartTest {};

// Each window opened as the menus open it: the keyboard is in its work
// control, on the current site or cell, and a first key does its work there
// (before, it went to the first box or button of the strip: the season box,
// "Sites", the site list, "&Close", where it did nothing of the kind).
TEST_F(WindowFocusTest, EachWindowOpensWithTheKeyboardInItsGridOrGraph) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    const struct Case {
        const char* window;
        std::function<QWidget*(MDIForm_Terva&)> work;
        Qt::Key key;
        QString typed;
        Look look;
    } cases[] = {
        // The current site is the season's last: Up goes to the one above,
        // the status line naming it.
        {window_names::kSites,
         [](MDIForm_Terva& m) -> QWidget* { return OpenChild<frm_Sites2>(m)->MSHFlexGrid_Sites; },
         Qt::Key_Up,
         {},
         [](MDIForm_Terva& m) {
             frm_Sites2* w = OpenChild<frm_Sites2>(m);
             return std::to_string(w->MSHFlexGrid_Sites->currentIndex().row()) + " " +
                    w->lbl_status->text().toStdString();
         }},
        // A figure typed replaces the current cell's text, selected in its
        // box, as in a spreadsheet.
        {window_names::kReadings,
         [](MDIForm_Terva& m) -> QWidget* { return OpenChild<Frm_Readings>(m)->txt_DataEntry; }, Qt::Key_6,
         QStringLiteral("6"),
         [](MDIForm_Terva& m) { return OpenChild<Frm_Readings>(m)->txt_DataEntry->text().toStdString(); }},
        // The Menu key opens the graph's pop-up.
        {window_names::kGraphs,
         [](MDIForm_Terva& m) -> QWidget* { return OpenChild<frm_Graphs>(m)->pct_Graph; },
         Qt::Key_Menu,
         {},
         nullptr},
        // Right moves the diagram a day on.
        {window_names::kSchedule,
         [](MDIForm_Terva& m) -> QWidget* { return OpenChild<frm_Schedule>(m)->Pic_ListBox[2]; },
         Qt::Key_Right,
         {},
         [](MDIForm_Terva& m) { return std::to_string(OpenChild<frm_Schedule>(m)->HScroll1->value()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // As the user comes back to the main window from a pop-up.
        main.activateWindow();
        ChildWindows().Open(c.window);
        QApplication::processEvents();
        QWidget* work = c.work(main);
        ASSERT_NE(work, nullptr);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_EQ(focus, work) << "the keyboard is in " << Name(focus) << ", active "
                               << Name(QApplication::activeWindow()) << " popup "
                               << Name(QApplication::activePopupWidget());
        if (c.look) {
            const std::string before = c.look(main);
            SendKey(*focus, c.key, Qt::NoModifier, c.typed);
            QApplication::processEvents();
            EXPECT_NE(c.look(main), before) << "the key changed nothing";
        } else {
            EXPECT_NE(PopUpOpenedBy([&] { SendKey(*focus, c.key); }), "") << "no pop-up";
        }
        ChildWindows().Unload(c.window);
        QApplication::processEvents();
    }
    ExpectNoErrorReports();
    main.close();
}

// The sites grid opens on the current site's row; its readings box opens
// green with its text chosen, as the box the keys type into.
TEST_F(WindowFocusTest, TheGridsOpenOnTheirCurrentCellShownAsTheKeyboardsPlace) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    auto* sites = ShowChild<frm_Sites2>(main, window_names::kSites);
    ASSERT_NE(sites, nullptr);
    QTableView* grid = sites->MSHFlexGrid_Sites;
    ASSERT_TRUE(grid->hasFocus());
    EXPECT_GE(grid->currentIndex().row(), 1) << "no site row is current";
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(grid->currentIndex().row(), {}));
    EXPECT_NE(sites->lbl_status->text().toStdString().find(Seasons().Sites().RName()), std::string::npos)
        << sites->lbl_status->text().toStdString();
    auto* readings = ShowChild<Frm_Readings>(main, window_names::kReadings);
    ASSERT_NE(readings, nullptr);
    QLineEdit* box = readings->txt_DataEntry;
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), box->text()) << "the cell's text is not chosen";
    const QImage look = box->grab().toImage();
    EXPECT_EQ(look.pixelColor(look.width() - 3, look.height() / 2), QColor(0, 255, 0)) << "the box is not green";
    main.close();
}

// Another window made active and this one again gives the keyboard back to
// the work control; Tab from it goes round the window's own controls and
// back to it (the schedule's rows were neither given back nor reached by Tab).
TEST_F(WindowFocusTest, TheKeyboardComesBackToTheWorkControlAndTabGoesRoundToIt) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    auto* seasons = main.findChild<frm_Seasons*>();
    ASSERT_NE(seasons, nullptr);
    const struct {
        const char* window;
        std::function<QWidget*(MDIForm_Terva&)> work;
    } cases[] = {
        {window_names::kSites,
         [](MDIForm_Terva& m) -> QWidget* { return OpenChild<frm_Sites2>(m)->MSHFlexGrid_Sites; }},
        {window_names::kReadings,
         [](MDIForm_Terva& m) -> QWidget* { return OpenChild<Frm_Readings>(m)->txt_DataEntry; }},
        {window_names::kGraphs, [](MDIForm_Terva& m) -> QWidget* { return OpenChild<frm_Graphs>(m)->pct_Graph; }},
        {window_names::kSchedule,
         [](MDIForm_Terva& m) -> QWidget* { return OpenChild<frm_Schedule>(m)->Pic_ListBox[2]; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        ChildWindows().Open(c.window);
        QApplication::processEvents();
        QWidget* work = c.work(main);
        ASSERT_NE(work, nullptr);
        QWidget* window = FrameNamed(main, c.window);
        ASSERT_NE(window, nullptr);
        // Where a click leaves it.
        work->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), work);
        main.MdiArea()->setActiveSubWindow(FrameOf(seasons));
        QApplication::processEvents();
        ASSERT_TRUE(FrameOf(seasons)->isAncestorOf(QApplication::focusWidget()));
        main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window));
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), work) << "back in " << Name(QApplication::focusWidget());

        int presses = 0;
        do {
            SendKey(*QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
            ++presses;
            ASSERT_TRUE(window->isAncestorOf(QApplication::focusWidget()))
                << "Tab left the window for " << Name(QApplication::focusWidget());
        } while (QApplication::focusWidget() != work && presses < 60);
        EXPECT_EQ(QApplication::focusWidget(), work) << "Tab never came back after " << presses << " presses";
        EXPECT_GT(presses, 1) << "Tab stays put";
        ChildWindows().Unload(c.window);
        QApplication::processEvents();
    }
    main.close();
}

// With no site to draw (a season without sites, as one made from
// nothing), the graph window hides itself as it loads and is shown only
// after its first activation: the keyboard still goes into the graph once
// it shows, with every step greyed; it had stayed on the window's frame, and
// Tab went on to the next window.
TEST_F(WindowFocusTest, TheGraphWindowWithNoSiteStillOpensWithTheKeyboardInTheGraph) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    // A copy of the season with its sites gone, made current.
    const std::string empty = program.Home() + "EMPTY.MDB";
    std::filesystem::copy_file(SeasonFile(), empty);
    ASSERT_TRUE(DoActionQuery("DELETE FROM SITES", empty));
    const long id = Seasons().NextSeasonID();
    ASSERT_TRUE(DoActionQuery("INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (" + std::to_string(id) +
                                  ", '2027', 'Empty season', '" + empty + "')",
                              Seasons().DatabaseName()));
    Seasons().Sort();
    auto* seasons = main.findChild<frm_Seasons*>();
    ASSERT_NE(seasons, nullptr);
    seasons->Logic().RefreshListBox();
    for (int i = 0; i < seasons->lst_Seasons->count(); ++i)
        if (seasons->lst_Seasons->item(i)->text().contains(QStringLiteral("Empty season")))
            seasons->lst_Seasons->setCurrentRow(i);
    QApplication::processEvents();
    ASSERT_EQ(Seasons().RID(), id);
    ASSERT_LE(Seasons().Sites().CurrentRID(), 0) << "the season has a site";
    ChildWindows().Open(window_names::kGraphs);
    QApplication::processEvents();
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_NE(graphs, nullptr);
    ASSERT_TRUE(graphs->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), graphs->pct_Graph) << Name(QApplication::focusWidget());
    for (QPushButton* step : graphs->Cmd_VCR) EXPECT_FALSE(step->isEnabled()) << step->text().toStdString();
    main.close();
}

// Keyboard only, from the seasons window to a site's graph: Alt+S opens the
// sites, the arrows choose a site, Enter opens its graph, the Menu key its
// pop-up; the keys had done nothing in the grid until it was clicked.
TEST_F(WindowFocusTest, FromTheSeasonsToASitesGraphByTheKeysAlone) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    auto* seasons = main.findChild<frm_Seasons*>();
    ASSERT_NE(seasons, nullptr);
    main.MdiArea()->setActiveSubWindow(FrameOf(seasons));
    seasons->lst_Seasons->setFocus();
    QApplication::processEvents();
    test::AltKey(*QApplication::focusWidget(), Qt::Key_S, QStringLiteral("s"));
    // The button is seen pressed for a moment first.
    QElapsedTimer waited;
    waited.start();
    while (!ChildWindows().FormLoaded(window_names::kSites) && waited.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    auto* sites = OpenChild<frm_Sites2>(main);
    ASSERT_NE(sites, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), sites->MSHFlexGrid_Sites) << Name(QApplication::focusWidget());
    const int row = sites->MSHFlexGrid_Sites->currentIndex().row();
    SendKey(*QApplication::focusWidget(), Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(sites->MSHFlexGrid_Sites->currentIndex().row(), row - 1);
    const long site = Seasons().Sites().CurrentRID();
    SendKey(*QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_NE(graphs, nullptr);
    EXPECT_NE(graphs->windowTitle().toStdString().find(Seasons().Sites().RName()), std::string::npos)
        << graphs->windowTitle().toStdString();
    EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
    ASSERT_EQ(QApplication::focusWidget(), graphs->pct_Graph) << Name(QApplication::focusWidget());
    EXPECT_NE(PopUpOpenedBy([&] { SendKey(*graphs->pct_Graph, Qt::Key_Menu); }), "") << "no pop-up";
    ExpectNoErrorReports();
    main.close();
}

// A window closed by its own "&Close" (which hides it) hands the keyboard
// to the window behind it, and shown again it opens with the keyboard in
// its work control: the seasons window's "&Sites", the sites grid's Enter
// and its "&Graphs" work by the keys alone, as the first time. The window
// behind had been left with no window active, so its letters went to the
// menus (Alt+S dropped the Seasons menu open), and the window shown again
// had the keyboard on the button that hid it.
TEST_F(WindowFocusTest, AWindowClosedAndShownAgainLeavesTheKeyboardWhereItWorks) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    auto* seasons = main.findChild<frm_Seasons*>();
    ASSERT_NE(seasons, nullptr);
    main.MdiArea()->setActiveSubWindow(FrameOf(seasons));
    QApplication::processEvents();
    // Alt and the letter, pressed where the keyboard is, the pressed button
    // given its moment.
    const auto alt = [](Qt::Key key, const char* letter) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "the keyboard is nowhere";
        test::AltKey(*focus, key, QString::fromLatin1(letter));
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Alt+" << letter << " dropped a menu open";
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    };
    const struct {
        const char* window;
        Qt::Key key;  // pressed in the window behind
        const char* letter;
        const char* behind;
        std::function<QWidget*(MDIForm_Terva&)> work;
    } cases[] = {
        {window_names::kSites, Qt::Key_S, "s", window_names::kSeasons,
         [](MDIForm_Terva& m) -> QWidget* { return OpenChild<frm_Sites2>(m)->MSHFlexGrid_Sites; }},
        {window_names::kGraphs, Qt::Key_G, "g", window_names::kSites,
         [](MDIForm_Terva& m) -> QWidget* { return OpenChild<frm_Graphs>(m)->pct_Graph; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(opening);
            alt(c.key, c.letter);
            QMdiSubWindow* frame = FrameNamed(main, c.window, true);
            ASSERT_NE(frame, nullptr) << "not opened";
            EXPECT_EQ(QApplication::focusWidget(), c.work(main))
                << "the keyboard is in " << Name(QApplication::focusWidget());
            alt(Qt::Key_C, "c");
            ASSERT_FALSE(frame->isVisible()) << "\"&Close\" left it shown";
            QMdiSubWindow* behind = FrameNamed(main, c.behind, true);
            ASSERT_NE(behind, nullptr);
            EXPECT_EQ(main.MdiArea()->activeSubWindow(), behind);
            EXPECT_TRUE(behind->isAncestorOf(QApplication::focusWidget()))
                << "the keyboard is in " << Name(QApplication::focusWidget());
        }
        // Left open behind the next case's window.
        alt(c.key, c.letter);
    }
    main.close();
}

// The schedule previewed by its "Preview" button and by File > Preview
// from the rows: the button that goes off while the output runs, and the
// rows hidden under the page, hand the keyboard to the rows or the page the
// user sees, not along the main window's chain into another window; the
// seasons window had come to the front over the preview.
TEST_F(WindowFocusTest, TheSchedulesPreviewKeepsTheKeyboardOnWhatItShows) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    ChildWindows().Open(window_names::kSchedule);
    QApplication::processEvents();
    frm_Schedule* schedule = OpenChild<frm_Schedule>(main);
    ASSERT_NE(schedule, nullptr);
    QMdiSubWindow* frame = FrameNamed(main, window_names::kSchedule, true);
    const struct {
        int style;
        int orientation;  // 1 portrait, 2 landscape
        bool byButton;
    } cases[] = {{0, 1, true}, {4, 1, true}, {0, 2, true}, {0, 1, false}, {4, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " " + std::to_string(c.orientation) +
                     (c.byButton ? " button" : " menu"));
        // Back to the rows, the keyboard where the user last pressed.
        schedule->cmd_doit[3]->click();
        QApplication::processEvents();
        QWidget* pressed = c.byButton ? static_cast<QWidget*>(schedule->cmd_doit[4]) : schedule->Pic_ListBox[2];
        pressed->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(main.focusWidget(), pressed);
        QTimer::singleShot(0, [schedule, c] {
            Frm_ScheduleOutput& d = schedule->OutputDialog();
            d.Opt_ReportStyle->button(c.style)->setChecked(true);
            d.Opt_Orientation->button(c.orientation)->setChecked(true);
            d.Cmd_DoIt[kOutputPreview]->click();
        });
        if (c.byButton) {
            schedule->cmd_doit[4]->click();
        } else {
            schedule->MenuItem(kMenuFile, 1)->trigger();
        }
        QApplication::processEvents();
        ASSERT_TRUE(schedule->Logic().fb_Previewing);
        EXPECT_EQ(main.MdiArea()->activeSubWindow(), frame);
        QWidget* keys = main.focusWidget();
        EXPECT_TRUE(schedule->isAncestorOf(keys) && keys->isVisible()) << "the keyboard is in " << Name(keys);
        EXPECT_TRUE(schedule->cmd_doit[4]->isEnabled());
    }
    main.close();
}

// Post keydata on a first start: the configuration it names by default is
// in the new shared folder, so the grid has its value columns and no box
// says a file is missing; the keyboard is in the grid on the first site's
// first value, where a button's focus frame showed (and at the second
// opening too).
TEST_F(WindowFocusTest, TheKeydataWindowOpensOnItsFirstValueColumn) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    const std::size_t boxes = messages_->boxes.size();
    frm_ImportKeydata w(&main);
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        w.show();
        QApplication::processEvents();
        QAbstractItemModel* model = w.TDBGrid1->model();
        ASSERT_GT(model->rowCount(), 0);
        EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString().toStdString(), "Depth 1");
        EXPECT_EQ(model->headerData(8, Qt::Horizontal).toString().toStdString(), "Depth 4");
        EXPECT_FALSE(w.TDBGrid1->isColumnHidden(5));
        EXPECT_TRUE(w.TDBGrid1->isColumnHidden(9));
        EXPECT_LT(w.TDBGrid1->columnViewportPosition(5), w.TDBGrid1->viewport()->width()) << "not in sight";
        // Shown again, the window may not be active yet: where its keyboard goes.
        EXPECT_EQ(w.focusWidget(), w.TDBGrid1) << "the keyboard is in " << Name(w.focusWidget());
        EXPECT_EQ(w.TDBGrid1->currentIndex(), model->index(0, 5));
        w.TDBGrid1->setCurrentIndex(model->index(1, 2));
        w.hide();
        QApplication::processEvents();
    }
    for (std::size_t i = boxes; i < messages_->boxes.size(); ++i) ADD_FAILURE() << messages_->boxes[i].text;
    main.close();
}

}  // namespace
}  // namespace terva
