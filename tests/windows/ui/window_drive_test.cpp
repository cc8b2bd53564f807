// The main windows driven as a user drives them, on the demonstration season
// of a first start: the readings grid scrolled by its bar, the wheel, the
// arrow keys and "Find date", closed and opened again; windows maximised,
// restored, tiled and closed by their close boxes, dialogs and the layout
// editor by Escape, asking nothing where nothing changed; the predictions
// window moved to another site; the program started again on the same folder;
// a backup and a transfer started with a reading typed and not yet saved;
// Cancel to the save question as that reading's site or season is left, as a
// run over sites starts or as the readings are reloaded; the readings window
// following a site chosen elsewhere. What a window drew is compared
// with what its window's backing store holds: the screen as the user sees
// it, which a grab (painting afresh) would not show.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWheelEvent>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "db/data_hooks.h"
#include "db/quillon.h"
#include "draw/ui/frm_select_row.h"
#include "draw/ui/qt_surfaces.h"
#include "editors/comments/ui/frm_comments.h"
#include "editors/groups/ui/frm_group_editor.h"
#include "formulas/ui/frm_field_lists.h"
#include "formulas/ui/frm_global_formulas.h"
#include "layouts/field_lists.h"
#include "layouts/ui/frm_edit_spt.h"
#include "options/graph_options.h"
#include "options/site_option_numbers.h"
#include "platform/zip/zip_archive.h"
#include "predict/predictions/ui/frm_predictions.h"
#include "readings/readings_services.h"
#include "readings/site_readings_store.h"
#include "readings/ui/frm_update.h"
#include "readings/vcr_data.h"
#include "reports/designer/ui/frm_export.h"
#include "reports/readings_export/ui/frm_readings_export.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/window_state.h"
#include "runtime/system/closing.h"
#include "schedule/ui/frm_schedule.h"
#include "seasons/ui/frm_seasons.h"
#include "support/database_contents.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/controls_inside.h"
#include "support/ui/drawn_calls.h"
#include "support/ui/first_start.h"
#include "support/ui/press.h"
#include "support/ui/when_shown.h"
#include "transfer/ui/frm_backup.h"
#include "windows/child_windows.h"
#include "windows/get_big_loop.h"
#include "windows/graphs/ui/frm_graphs.h"
#include "windows/readings/readings_grid.h"
#include "windows/readings/ui/frm_readings.h"
#include "windows/sites/ui/frm_sites2.h"
#include "windows/ui/frm_get_big_loop.h"
#include "windows/ui/qt_child_window.h"
#include "windows/ui/run_window_trees.h"

namespace terva {
namespace {

// Every drive starts where a user does: the main window of a first start on
// the screen, the child windows named open; the window goes with the test.
class DriveTest : public FirstStartTest {
protected:
    MDIForm_Terva& Start() {
        main_ = std::make_unique<MDIForm_Terva>();
        StartOnTheScreen(*main_);
        return *main_;
    }
    MDIForm_Terva& Start(std::initializer_list<const char*> windows) {
        main_ = std::make_unique<MDIForm_Terva>();
        StartOnTheScreen(*main_, windows);
        return *main_;
    }
    void TearDown() override {
        main_.reset();
        FirstStartTest::TearDown();
    }

private:
    std::unique_ptr<MDIForm_Terva> main_;
};

using test::ClickAt;
using test::SendKey;

void Wheel(QWidget& over, QPoint turn) {
    const QPointF at(over.width() / 2.0, over.height() / 2.0);
    QWheelEvent wheel(at, over.mapToGlobal(at), QPoint(), turn, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&over, &wheel);
}

class ReadingsDrive : public DriveTest {
protected:
    MDIForm_Terva& Open() {
        MDIForm_Terva& main = Start();
        ShowReadings(main);
        return main;
    }
    void ShowReadings(MDIForm_Terva& main) {
        readings = ShowChild<Frm_Readings>(main, window_names::kReadings);
        ASSERT_NE(readings, nullptr);
        sub = FrameOf(readings);
        ASSERT_NE(sub, nullptr);
        QApplication::processEvents();
    }
    // One drive of the grid: the date headings on the screen move, and the
    // screen shows what the grid drew.
    void Drive(const std::string& what, const std::function<void()>& drive) {
        SCOPED_TRACE(what);
        draw::QtPictureSurface& headings = *readings->Pic_Grid[0];
        const QImage before = OnScreen(headings, InView(headings));
        const int scrolled = readings->Logic().HScroll().value;
        drive();
        QApplication::processEvents();
        EXPECT_NE(readings->Logic().HScroll().value, scrolled) << what << ": the grid's first column stays";
        EXPECT_NE(OnScreen(headings, InView(headings)), before) << what << ": the first column on the screen stays";
        EXPECT_EQ(StalePixels(headings), 0) << what << ": the screen does not show the date headings drawn";
        EXPECT_EQ(StalePixels(*readings->Pic_Grid[1]), 0) << what << ": the screen does not show the readings drawn";
    }
    Frm_Readings* readings = nullptr;
    QMdiSubWindow* sub = nullptr;
};

TEST_F(ReadingsDrive, TheGridScrollsOnTheScreenByBarWheelKeysAndFindDate) {
    MDIForm_Terva& main = Open();
    ASSERT_GT(readings->Logic().HScroll().max, 10) << "more columns than the window shows";
    Drive("the bar's page left", [&] { readings->HScroll1->triggerAction(QAbstractSlider::SliderPageStepSub); });
    Drive("the bar dragged to its start", [&] { readings->HScroll1->setSliderPosition(0); });
    Drive("the bar dragged to its end", [&] { readings->HScroll1->setSliderPosition(readings->HScroll1->maximum()); });
    Drive("the wheel turned sideways", [&] { Wheel(*readings->Pic_Grid[1], QPoint(3 * 120, 0)); });
    Drive("Left arrow 25 times", [&] {
        for (int i = 0; i < 25; ++i) SendKey(*readings, Qt::Key_Left);
    });
    // The list's first entry names the season and site; the readings follow.
    Drive("Find date: the first reading", [&] { readings->Cmb_GoToDate->setCurrentIndex(1); });
    EXPECT_EQ(readings->Logic().HScroll().value, 0) << "the first reading is the first column";
    Drive("Find date: the last reading",
          [&] { readings->Cmb_GoToDate->setCurrentIndex(readings->Cmb_GoToDate->count() - 1); });
    main.close();
}

// Ctrl+Home makes the Full column current and brings the first readings
// back into view, as the start of a sheet would; Ctrl+End goes to the last
// reading, in view at the right. Both show the grid drawn again at once.
TEST_F(ReadingsDrive, CtrlHomeShowsTheFirstReadingsAndCtrlEndTheLast) {
    MDIForm_Terva& main = Open();
    Frm_ReadingsLogic& logic = readings->Logic();
    ASSERT_GT(logic.HScroll().max, 10) << "more columns than the window shows";
    const auto ctrl = [&](Qt::Key key) { SendKey(*readings, key, Qt::ControlModifier); };
    const long last = logic.DataColumnOf(logic.Cols());
    ASSERT_GT(last, 1) << "the window opens at the newest readings";
    Drive("Ctrl+Home", [&] { ctrl(Qt::Key_Home); });
    EXPECT_EQ(logic.DataColumn(), -2) << "the Full column is current";
    EXPECT_EQ(logic.HScroll().value, 0);
    EXPECT_EQ(logic.DataColumnOf(Frm_ReadingsLogic::FixedCols + 1), 1) << "the first reading beside the fixed columns";
    Drive("Ctrl+End", [&] { ctrl(Qt::Key_End); });
    EXPECT_EQ(logic.DataColumn(), last);
    EXPECT_EQ(logic.DataColumnOf(logic.Cols()), last) << "the last reading at the right";
    main.close();
}

// Each shown row's label measured in its row's font fits its cell, and the
// screen shows no label ink at the cell's right edge, where a cut one ends.
TEST_F(ReadingsDrive, EveryRowLabelLiesWhollyInsideItsCellOnTheScreen) {
    MDIForm_Terva& main = Open();
    Frm_ReadingsLogic& logic = readings->Logic();
    const GridSpan& labels = logic.ColSpan(1);
    const int cellRow = logic.CurrentRow();
    const long cellColumn = logic.DataColumn();
    bool estimatedShown = false;
    int inkedCells = 0;
    for (int r = 1; r <= logic.Rows(); ++r) {
        const GridSpan& row = logic.RowSpan(r);
        if (row.Size < 1) continue;
        logic.SetCell(r, -3);
        const std::string label = logic.CurrentCellText();
        SCOPED_TRACE(label);
        estimatedShown = estimatedShown || label == "EstimatedDWU";
        draw::QtPictureSurface& picture = *readings->Pic_Grid[r > Frm_ReadingsLogic::fi_FixedRows ? 1 : 0];
        draw::Device& d = picture.Dev();
        const bool bold = d.FontBold();
        d.SetFontBold(r == logic.RZ1Row());
        EXPECT_LE(d.TextExtent(label).x, labels.InnerEnd - labels.InnerStart) << "the label is wider than its cell";
        d.SetFontBold(bold);
        const QRect cell(labels.Start + 1, row.InnerStart, labels.InnerEnd - labels.Start - 1,
                         row.InnerEnd - row.InnerStart);
        if (!InView(picture).contains(cell)) continue;
        const QImage shown = OnScreen(picture, cell);
        const QRgb fill = shown.pixel(0, 0);
        int ink = 0, inkAtEdge = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const bool inked = shown.pixel(x, y) != fill;
                ink += inked;
                inkAtEdge += inked && x >= shown.width() - 2;
            }
        inkedCells += ink > 0;
        EXPECT_EQ(inkAtEdge, 0) << "the label's text runs to its cell's edge";
    }
    logic.SetCell(cellRow, cellColumn);
    EXPECT_TRUE(estimatedShown) << "the demonstration site shows the EstimatedDWU row";
    EXPECT_GT(inkedCells, 5) << "the labels are on the screen";
    main.close();
}

// A probe whose equations have a slope of 0 (an earlier version stored them
// so under a decimal comma) gave every reading its intercept as soil water,
// 0 for the demonstration's probe, without a word. Its readings now show
// NoCals, and one box names the probe and its soil types.
TEST_F(ReadingsDrive, ReadingsOfAProbeWhoseSlopeIsZeroShowNoCalsAndAreToldOnce) {
    MDIForm_Terva& main = Start();
    ASSERT_TRUE(DoActionQuery("UPDATE CALIBRATIONS SET Slope = 0", CalibrationsDatabaseName()));
    ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(1, "test"));
    ShowReadings(main);
    Frm_ReadingsLogic& logic = readings->Logic();
    // The newest probe reading in view: the one with a serial.
    long reading = 0;
    for (int c = logic.Cols(); c > Frm_ReadingsLogic::FixedCols && reading == 0; --c) {
        logic.SetCell(logic.SNRow(), logic.DataColumnOf(c));
        if (!logic.CurrentCellText().empty()) reading = logic.DataColumnOf(c);
    }
    ASSERT_GT(reading, 0) << "a probe reading in view";
    for (int r = logic.SNRow() - 3; r < logic.SNRow(); ++r) {
        logic.SetCell(r, reading);
        EXPECT_EQ(logic.CurrentCellText(), "NoCals") << "depth row " << r;
    }
    // Another site of the same probe is not told again.
    ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(2, "test"));
    QApplication::processEvents();
    const auto told = std::count_if(messages_->boxes.begin(), messages_->boxes.end(), [](const auto& box) {
        return box.text.find("has a slope of 0") != std::string::npos;
    });
    EXPECT_EQ(told, 1);
    ExpectNoErrorReports();
    main.close();
}

TEST_F(ReadingsDrive, MaximisedTheGridFillsTheWindowOnTheScreen) {
    MDIForm_Terva& main = Open();
    const QSize normal = sub->size();
    sub->showMaximized();
    QApplication::processEvents();
    draw::QtPictureSurface& headings = *readings->Pic_Grid[0];
    ASSERT_GT(sub->width() * sub->height(), normal.width() * normal.height()) << "maximised";
    EXPECT_EQ(headings.Image().width(), headings.width()) << "the grid is drawn into a picture of the window's width";
    // The heading row's right quarter holds dates, not the bare back colour.
    const QImage right = headings.Image().copy(headings.width() * 3 / 4, 0, headings.width() / 4, headings.height());
    bool drawn = false;
    for (int y = 0; y < right.height() && !drawn; ++y)
        for (int x = 0; x < right.width() && !drawn; ++x) drawn = right.pixel(x, y) != right.pixel(0, 0);
    EXPECT_TRUE(drawn) << "the maximised grid is drawn to its right edge";
    EXPECT_EQ(StalePixels(headings), 0);
    EXPECT_EQ(StalePixels(*readings->Pic_Grid[1]), 0);
    if (readings->VScroll1->maximum() == 0)
        Drive("the wheel turned up, every depth in view", [&] { Wheel(*readings->Pic_Grid[1], QPoint(0, 2 * 120)); });
    sub->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(headings.Image().width(), headings.width());
    EXPECT_EQ(StalePixels(headings), 0) << "restored";
    main.close();
}

// The pictures a window draws into that the screen shows of it.
std::vector<draw::QtPictureSurface*> Pictures(QWidget& window) {
    std::vector<draw::QtPictureSurface*> shown;
    for (draw::QtPictureSurface* p : window.findChildren<draw::QtPictureSurface*>())
        if (p->isVisible() && !InView(*p).isEmpty()) shown.push_back(p);
    return shown;
}

// Each main window maximised and restored shows on the screen what its
// pictures hold, then goes with its close box, asking nothing: nobody
// changed anything in it. Maximised, the sites, readings and graph windows
// become normal windows over the child area.
TEST_F(DriveTest, EachWindowMaximisedRestoredAndClosedByItsCloseBox) {
    MDIForm_Terva& main = Start();
    for (const auto& [name, staysMaximised] :
         {std::pair{window_names::kSites, false}, std::pair{window_names::kReadings, false},
          std::pair{window_names::kGraphs, false}, std::pair{window_names::kSchedule, true}}) {
        SCOPED_TRACE(name);
        ChildWindows().Open(name);
        QApplication::processEvents();
        QMdiSubWindow* sub = FrameNamed(main, name);
        ASSERT_NE(sub, nullptr);
        main.MdiArea()->setActiveSubWindow(sub);
        const std::size_t boxes = messages_->boxes.size();
        for (const char* state : {"maximised", "restored"}) {
            if (std::string(state) == "maximised")
                sub->showMaximized();
            else
                sub->showNormal();
            QApplication::processEvents();
            EXPECT_EQ(sub->isMaximized(), staysMaximised && std::string(state) == "maximised") << state;
            for (draw::QtPictureSurface* p : Pictures(*sub->widget()))
                EXPECT_EQ(StalePixels(*p), 0) << name << " " << state << ": " << p->objectName().toStdString();
        }
        QPointer<QMdiSubWindow> alive(sub);
        sub->close();
        QApplication::processEvents();
        EXPECT_TRUE(!alive || !alive->isVisible()) << name << " stays open after its close box";
        for (std::size_t i = boxes; i < messages_->boxes.size(); ++i)
            ADD_FAILURE() << name << " asked at its close box: " << messages_->boxes[i].text;
    }
    main.close();
}

// The seasons window is a fixed window: its title bar and its window menu
// offer no minimise or maximise, a double click on its title leaves it as
// it is, and a maximised state saved before opens it normal, where it could
// only be brought back by a tiling.
TEST_F(DriveTest, TheSeasonsWindowCanBeNeitherMinimisedNorMaximised) {
    MDIForm_Terva& main = Start();
    QMdiSubWindow* sub = FrameNamed(main, window_names::kSeasons, true);
    ASSERT_NE(sub, nullptr);
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub));
    bar.titleBarFlags = sub->windowFlags();
    bar.titleBarState = static_cast<int>(sub->windowState());
    for (const auto control : {QStyle::SC_TitleBarMinButton, QStyle::SC_TitleBarMaxButton})
        EXPECT_FALSE(sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, control, sub).isValid()) << control;
    EXPECT_TRUE(sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, sub).isValid());
    ASSERT_NE(sub->systemMenu(), nullptr);
    for (QAction* action : sub->systemMenu()->actions()) {
        const QString text = action->text().remove('&');
        if (text.startsWith(QStringLiteral("Mini")) || text.startsWith(QStringLiteral("Maxi"))) {
            EXPECT_FALSE(action->isVisible()) << text.toStdString();
        }
    }
    const QPoint title(sub->width() / 2, bar.rect.height() / 2);
    QMouseEvent press(QEvent::MouseButtonDblClick, title, sub->mapToGlobal(title), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(sub, &press);
    QApplication::processEvents();
    EXPECT_FALSE(sub->isMaximized() || sub->isMinimized()) << "a double click on the title";
    // Gone as the event loop would take it, before it is opened again.
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const int state : {vbMaximized, vbMinimized}) {
        SCOPED_TRACE(state);
        SaveLocalSetting("SEASONS", std::string(place_key::State) + MonitorSuffix(), Variant(state));
        auto* seasons = ShowChild<frm_Seasons>(main, window_names::kSeasons);
        ASSERT_NE(seasons, nullptr);
        QApplication::processEvents();
        sub = FrameOf(seasons);
        ASSERT_NE(sub, nullptr);
        EXPECT_TRUE(sub->isVisible());
        EXPECT_FALSE(sub->isMaximized() || sub->isMinimized());
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    main.close();
}

// The import window at the size of its first opening, in the main window's
// area: every control inside it and every caption whole on each tab.
TEST_F(DriveTest, TheImportWindowOpensLargeEnoughForEveryCaption) {
    MDIForm_Terva& main = Start();
    // An area with room for the window's least size.
    main.resize(1900, 1000);
    QApplication::processEvents();
    ChildWindows().Open("Frm_Import");
    QApplication::processEvents();
    QMdiSubWindow* sub = FrameNamed(main, "Frm_Import");
    ASSERT_NE(sub, nullptr);
    QWidget& content = *sub->widget();
    ASSERT_GE(main.MdiArea()->viewport()->width(), sub->minimumSizeHint().width());
    auto* tabs = content.findChild<QTabWidget*>("SSTab1");
    ASSERT_NE(tabs, nullptr);
    for (int tab = 0; tab < tabs->count(); ++tab) {
        SCOPED_TRACE(tabs->tabText(tab).toStdString());
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        test::ExpectControlsInsideWithWholeCaptions(content);
    }
    main.close();
}

// On a laptop's screen the import window's first opening kept the corner of
// its narrower default and grew to the right, past the area: its Close and
// its title's close box out of reach.
class LaptopArea : public DriveTest, public ::testing::WithParamInterface<QSize> {};

TEST_P(LaptopArea, EachWindowOpenedFirstLiesWhollyInsideTheArea) {
    const char* windows[] = {"Frm_Import", window_names::kComments, window_names::kSummary};
    MDIForm_Terva& main = Start();
    main.resize(GetParam());
    QApplication::processEvents();
    const QRect area = main.MdiArea()->viewport()->rect();
    for (const char* name : windows) {
        SCOPED_TRACE(name);
        ChildWindows().Open(name);
        QApplication::processEvents();
        QMdiSubWindow* sub = FrameNamed(main, name, true);
        ASSERT_NE(sub, nullptr);
        EXPECT_TRUE(area.contains(sub->geometry()))
            << "at " << sub->x() << "," << sub->y() << " " << sub->width() << "x" << sub->height() << " in an area of "
            << area.width() << "x" << area.height();
        sub->close();
        QApplication::processEvents();
    }
    main.close();
}

// Each tool child window moved and sized, closed and opened again: it comes
// back where and as large as it was left.
TEST_F(DriveTest, EachToolChildWindowOpensAgainWhereItWasLeft) {
    MDIForm_Terva& main = Start();
    main.resize(1280, 800);
    QApplication::processEvents();
    for (const char* name : {"Frm_Import", window_names::kComments, window_names::kSummary}) {
        SCOPED_TRACE(name);
        ChildWindows().Open(name);
        QApplication::processEvents();
        QMdiSubWindow* sub = FrameNamed(main, name, true);
        ASSERT_NE(sub, nullptr);
        QRect left = sub->geometry().translated(-sub->x() + 40, -sub->y() + 30);
        left.setSize(left.size() + QSize(20, 10));
        sub->setGeometry(left);
        QApplication::processEvents();
        left = sub->geometry();
        sub->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ChildWindows().Open(name);
        QApplication::processEvents();
        sub = FrameNamed(main, name, true);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->geometry(), left);
        sub->close();
        QApplication::processEvents();
    }
    main.close();
}

INSTANTIATE_TEST_SUITE_P(Screens, LaptopArea, ::testing::Values(QSize(1280, 800), QSize(1024, 768)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

// Escape as the user presses it: to the widget with the focus, from where
// an unused key goes on to its window.
void Escape(QWidget& window) {
    QWidget* focus = window.focusWidget() ? window.focusWidget() : &window;
    SendKey(*focus, Qt::Key_Escape);
}

// Chooses a menu item and presses Escape in each window it opens modally.
// What went wrong is named in the failures: a window that stays open
// after Escape, or a box shown at the Escape, where nothing was changed.
class EscapeDrive {
public:
    explicit EscapeDrive(WalkMessages& messages) : messages_(messages) {}

    void Choose(QAction& item, const std::string& name) {
        std::vector<QWidget*> escaped;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return;
            if (std::find(escaped.begin(), escaped.end(), modal) != escaped.end()) {
                // Escaped before and still in front: closed by force, or the run would wait for ever.
                failures.push_back(name + ": \"" + modal->windowTitle().toStdString() + "\" stays open after Escape");
                modal->hide();
                return;
            }
            escaped.push_back(modal);
            const std::size_t boxesAtEscape = messages_.boxes.size();
            Escape(*modal);
            for (std::size_t i = boxesAtEscape; i < messages_.boxes.size(); ++i)
                failures.push_back(name + ": Escape asked \"" + messages_.boxes[i].text + "\"");
        });
        look.start(20);
        item.trigger();
        QApplication::processEvents();
        look.stop();
        if (escaped.empty()) failures.push_back(name + ": opened no window");
    }

    std::vector<std::string> failures;

private:
    WalkMessages& messages_;
};

// The dialogs a new user opens from the menus, and the sites window's
// layout editor, each closed by Escape at once with no question.
TEST_F(DriveTest, DialogsAndTheLayoutEditorCloseByEscapeAskingNothing) {
    MDIForm_Terva& main = Start({window_names::kSites, window_names::kReadings});
    struct Item {
        const char* array;
        int index;
        const char* name;
    };
    const Item items[] = {
        {"mnu_SitesLayoutEdit", 1, "Sites > Customise > Edit..."},
        {"mnu_Sites", 3, "Sites > Edit..."},
        {"mnu_Season", 3, "Seasons > Edit..."},
        {"mnu_Farms", 1, "Farms > Edit..."},
        {"mnu_Probe", 1, "Probe > Post Readings..."},
        {"mnu_Probe", 2, "Probe > Post Irrigation or Rain..."},
        {"mnu_Probe", 3, "Probe > Update..."},
        {"mnu_Probe", 5, "Probe > Calibrations..."},
        {"mnu_Probe", 9, "Probe > System Options..."},
        {"mnu_Readings", 6, "Readings > Scheduling..."},
        {"mnu_Readings", 14, "Readings > Options..."},
    };
    EscapeDrive drive(*messages_);
    for (const Item& item : items) {
        QAction* action = MenuItem(main, item.array, item.index);
        ASSERT_NE(action, nullptr) << item.name;
        messages_->item = item.name;
        drive.Choose(*action, item.name);
    }
    for (const std::string& failure : drive.failures) ADD_FAILURE() << failure;
    main.close();
}

// A menu item's captions as the guide writes them: "File > Import".
std::string PathName(const std::vector<const char*>& path) {
    std::string name;
    for (const char* caption : path) name += std::string(name.empty() ? "" : " > ") + caption;
    return name;
}

// The menu item under the menu bar's captions, "&" left out.
QAction* ItemAt(MDIForm_Terva& main, const std::vector<const char*>& path) {
    QList<QAction*> actions = main.menuBar()->actions();
    QAction* found = nullptr;
    for (const char* caption : path) {
        found = nullptr;
        for (QAction* a : actions) {
            if (a->menu()) emit a->menu()->aboutToShow();
            if (QString(a->text()).remove('&') == QLatin1String(caption)) found = a;
        }
        if (!found) return nullptr;
        if (found->menu()) actions = found->menu()->actions();
    }
    return found;
}

// The layout editor from Sites > Customise > Edit..., between the layouts
// chosen from the same menu, its lists browsed and its controls gone round
// by the keys: Escape asks nothing, for nobody changed a layout (Tab out of
// the source's list chose its entry again and marked the layout changed);
// a change made in it is asked about once.
TEST_F(DriveTest, TheLayoutEditorAsksOnlyAboutItsOwnChanges) {
    MDIForm_Terva& main = Start({window_names::kSites});
    QAction* customise = ItemAt(main, {"Sites", "Customise"});
    ASSERT_NE(customise, nullptr);
    ASSERT_NE(customise->menu(), nullptr);
    std::vector<std::string> layouts;
    for (QAction* a : customise->menu()->actions())
        if (a->isVisible() && a->objectName() == "mnu_SitesUseLayout")
            layouts.push_back(QString(a->text()).remove('&').toStdString());
    ASSERT_GE(layouts.size(), 2u) << "the demonstration season offers its layouts";
    // The questions Escape brought in the editor, after the change if any.
    const auto editAndEscape = [&](bool change) {
        messages_->boxes.clear();
        bool shown = false;
        test::WhenShown([] { return QApplication::activeModalWidget(); },
                        [&](QWidget& window) {
                            shown = true;
                            auto* editor = qobject_cast<Frm_EditSPT*>(&window);
                            ASSERT_NE(editor, nullptr) << window.windowTitle().toStdString();
                            QApplication::processEvents();
                            for (QListWidget* list : {editor->Lst_Layouts, editor->Lst_Items}) {
                                list->setFocus();
                                SendKey(*list, Qt::Key_Down);
                                SendKey(*list, Qt::Key_Up);
                            }
                            // Round the controls by Tab, as a keyboard user looks them over.
                            for (int i = 0; i < 40; ++i) {
                                QWidget* focus = QApplication::focusWidget();
                                if (focus == nullptr) break;
                                SendKey(*focus, Qt::Key_Tab);
                            }
                            if (change) editor->Chk_Active->click();
                            Escape(window);
                            QApplication::processEvents();
                            if (window.isVisible()) {
                                ADD_FAILURE() << "stays open after Escape";
                                window.hide();
                            }
                        });
        ItemAt(main, {"Sites", "Customise", "Edit..."})->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(shown) << "no editor";
        std::vector<std::string> asked;
        for (const Box& box : messages_->boxes) asked.push_back(box.text);
        messages_->boxes.clear();
        return asked;
    };
    EXPECT_EQ(editAndEscape(false), std::vector<std::string>{}) << "opened first";
    for (const std::string& layout : layouts) {
        SCOPED_TRACE(layout);
        QAction* use = ItemAt(main, {"Sites", "Customise", layout.c_str()});
        ASSERT_NE(use, nullptr);
        use->trigger();
        QApplication::processEvents();
        EXPECT_EQ(editAndEscape(false), std::vector<std::string>{});
    }
    EXPECT_EQ(editAndEscape(true), std::vector<std::string>{"Save changes: Screen layouts ?"})
        << "a column made inactive";
    main.close();
}

// Sites > Customise as a user opens it: the season's layouts, the one in use
// ticked, no placeholder; each one chosen shows every site in its columns.
TEST_F(DriveTest, CustomiseListsTheLayoutsAndEachShowsEverySite) {
    MDIForm_Terva& main = Start({window_names::kSites});
    auto* sites = main.findChild<frm_Sites2*>();
    ASSERT_NE(sites, nullptr);
    const auto shownItems = [&] {
        std::vector<std::pair<std::string, bool>> items;
        QAction* customise = ItemAt(main, {"Sites", "Customise"});
        if (customise == nullptr || customise->menu() == nullptr) return items;
        emit customise->menu()->aboutToShow();
        for (QAction* a : customise->menu()->actions())
            if (a->isVisible() && !a->isSeparator() && a->objectName() == "mnu_SitesUseLayout")
                items.emplace_back(QString(a->text()).remove('&').toStdString(), a->isChecked());
        return items;
    };
    using Items = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(shownItems(), (Items{{"Scheduling", false}, {"SchedulingPrinter", false}, {"SitesFull", true}}));
    const QAbstractItemModel* model = sites->MSHFlexGrid_Sites->model();
    const auto headings = [&] {
        std::vector<std::string> texts;
        for (int c = 0; c < model->columnCount(); ++c)
            if (!sites->MSHFlexGrid_Sites->isColumnHidden(c))
                texts.push_back(model->index(0, c).data().toString().toStdString());
        return texts;
    };
    // The first heading of each layout, as its file gives it.
    const std::vector<std::pair<const char*, const char*>> layouts = {
        {"Scheduling", "Site"}, {"SchedulingPrinter", "Site"}, {"SitesFull", "Grower"}};
    for (const auto& [layout, first] : layouts) {
        SCOPED_TRACE(layout);
        QAction* use = ItemAt(main, {"Sites", "Customise", layout});
        ASSERT_NE(use, nullptr);
        use->trigger();
        QApplication::processEvents();
        EXPECT_EQ(sites->Logic().Layout(), layout);
        EXPECT_EQ(model->rowCount(), 13) << "a heading row and the twelve sites";
        ASSERT_FALSE(headings().empty());
        EXPECT_EQ(headings().front(), first);
        for (const auto& [name, ticked] : shownItems()) EXPECT_EQ(ticked, name == layout) << name;
    }
    EXPECT_EQ(headings(),
              (std::vector<std::string>{"Grower", "Site", "Crop", "Soil\r\nwater", "Now\r\n(mm)", "Full\r\n(mm)",
                                        "Refill\r\n(mm)", "Next\r\nirrigation", "Selected"}));
    sites->grab().save(QString::fromStdString(test::ArtefactFolder() + "/sites_customise_sitesfull.png"));
    main.close();
}

// Graphs > Time Graphs > List offers the field lists there are, each plotting
// its own list: a start without lists offered "List1", and once the first
// list was deleted each item plotted the list after the one it named.
TEST_F(DriveTest, TheListSubmenuOffersTheFieldListsThereAreAndPlotsTheOneChosen) {
    MDIForm_Terva& main = Start({window_names::kGraphs});
    ASSERT_NE(OpenChild<frm_Graphs>(main), nullptr);
    // Its caption carries a mark while a list is plotted.
    const auto listItem = [&]() -> QAction* {
        QAction* time = ItemAt(main, {"Graphs", "Time Graphs"});
        if (time == nullptr || time->menu() == nullptr) return nullptr;
        for (QAction* a : time->menu()->actions())
            if (QString(a->text()).remove('&').remove(QChar(0xBB)) == QLatin1String("List")) return a;
        return nullptr;
    };
    const auto offered = [&] {
        std::vector<std::pair<std::string, bool>> items;
        QAction* list = listItem();
        if (list == nullptr || list->menu() == nullptr) return items;
        for (QAction* a : list->menu()->actions())
            if (a->isVisible()) items.emplace_back(a->text().toStdString(), a->isChecked());
        return items;
    };
    using Items = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(offered(), Items{});
    ASSERT_NE(listItem(), nullptr);
    EXPECT_FALSE(listItem()->isEnabled()) << "a List submenu with no field list opens";
    std::int32_t ids[3] = {};
    for (std::int32_t& id : ids) FieldList_Add(id);
    struct Lists {
        ~Lists() {
            while (FieldListCount() > 0) FieldList_Delete(FieldListIDAt(1));
        }
    } gone;
    SetFieldListName(2, "Water");
    SetFieldListName(3, "Roots");
    FieldList_Delete(ids[0]);
    EXPECT_EQ(offered(), (Items{{"Water", false}, {"Roots", false}}));
    EXPECT_TRUE(listItem()->isEnabled());
    QAction* water = nullptr;
    for (QAction* a : listItem()->menu()->actions())
        if (a->text() == QLatin1String("Water")) water = a;
    ASSERT_NE(water, nullptr);
    water->trigger();
    QApplication::processEvents();
    EXPECT_EQ(GOptions().ListID(), ids[1]);
    EXPECT_EQ(offered(), (Items{{"Water", true}, {"Roots", false}}));
    EXPECT_EQ(listItem()->text().toStdString(), "\xC2\xBB&List") << "the list chosen is not what is plotted";
    main.close();
}

// The demonstration's site keeps its own time-graph options: a choice of rows
// or profiles made from the Graphs menu went at the redraw, which took the
// site's stored options again.
TEST_F(DriveTest, TimeAndDepthGraphChoicesHoldOnASiteWithGraphOptionsOfItsOwn) {
    MDIForm_Terva& main = Start({window_names::kGraphs});
    ASSERT_NE(OpenChild<frm_Graphs>(main), nullptr);
    ASSERT_EQ(GOptions().SiteOption(SiteOptUseTimeLocal), 1);
    struct Case {
        std::vector<const char*> path;
        int rows, profiles;
    };
    const Case cases[] = {
        {{"Graphs", "Time Graphs", "None"}, 3, -1},
        {{"Graphs", "Depth Graphs", "None"}, -1, 3},
        {{"Graphs", "Depth Graphs", "All Profiles"}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PathName(c.path));
        QAction* item = ItemAt(main, c.path);
        ASSERT_NE(item, nullptr);
        item->trigger();
        QApplication::processEvents();
        if (c.rows >= 0) {
            EXPECT_EQ(GOptions().PlotWhichRows(), c.rows);
        }
        if (c.profiles >= 0) {
            EXPECT_EQ(GOptions().PlotWhichColumns(), c.profiles);
        }
        QAction* again = ItemAt(main, c.path);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->isChecked()) << "the menu does not show the choice made";
    }
    main.close();
}

// The dialogs made afresh at each opening, resized by the user, closed by
// Escape and opened again: each opens where it was left, at the size it was
// left at; they had all come back centred at their first size.
TEST_F(DriveTest, DialogsOpenAgainWhereAndAsLargeAsTheyWereLeft) {
    MDIForm_Terva& main = Start();
    // Inside the screen with room to its right: the graph reports window
    // grows as it shows, and centred over a wider parent it would end past
    // the screen's edge and be pulled back in at its next opening.
    const QRect screen = main.screen()->availableGeometry();
    main.setGeometry(screen.adjusted(0, 0, -screen.width() / 10, 0));
    QApplication::processEvents();
    const std::vector<std::vector<const char*>> items = {
        {"File", "Print GraphReports..."}, {"Probe", "Calibrations..."},
        {"Probe", "Display Units..."},     {"Probe", "System Options..."},
        {"Probe", "Formulas..."},          {"Graphs", "Options", "Global"},
        {"Graphs", "Options", "Local"},    {"Graphs", "Field Lists..."},
        {"File", "Import", "Keydata..."},  {"Probe", "Groups..."},
        {"Probe", "Season files..."},      {"Farms", "Edit..."},
        {"File", "Transfer..."},           {"File", "Internet..."},
        {"Graphs", "Styles..."},           {"File", "Print and Export", "Soil water.rpt"},
    };
    for (const auto& path : items) {
        SCOPED_TRACE(PathName(path));
        QAction* item = ItemAt(main, path);
        ASSERT_NE(item, nullptr);
        QRect first;
        QRect left;
        for (int opening = 0; opening < 2; ++opening) {
            QRect shown;
            test::WhenShown([] { return QApplication::activeModalWidget(); },
                            [&](QWidget& dialog) {
                                // As laid out once shown.
                                QApplication::processEvents();
                                shown = dialog.geometry();
                                if (opening == 0) first = shown;
                                if (opening == 0) {
                                    // Made larger where the screen has room, else smaller.
                                    const QRect screen = dialog.screen()->availableGeometry();
                                    QSize size = shown.size();
                                    if (shown.right() + 24 <= screen.right()) size.rwidth() += 24;
                                    if (shown.bottom() + 16 <= screen.bottom()) size.rheight() += 16;
                                    dialog.resize(size == shown.size() ? size - QSize(24, 16) : size);
                                    QApplication::processEvents();
                                    left = dialog.geometry();
                                    EXPECT_NE(left.size(), shown.size()) << "cannot be resized";
                                }
                                // Some go at once: the graph reports delete themselves.
                                QPointer<QWidget> alive(&dialog);
                                Escape(dialog);
                                QApplication::processEvents();
                                if (alive && alive->isVisible()) {
                                    ADD_FAILURE() << "stays open after Escape";
                                    alive->close();
                                }
                            });
            item->trigger();
            QApplication::processEvents();
            ASSERT_TRUE(shown.isValid()) << "opened no window";
            if (opening == 1) {
                EXPECT_EQ(shown, left) << "first at " << first.x() << "," << first.y() << " " << first.width() << "x"
                                       << first.height() << ", left at " << left.x() << "," << left.y() << " "
                                       << left.width() << "x" << left.height() << ", opened again at " << shown.x()
                                       << "," << shown.y() << " " << shown.width() << "x" << shown.height();
            }
        }
    }
    main.close();
}

// The sites window's buttons share their letters with the main window's
// menus ("&Readings", "&Graphs", "&Schedule" with the Readings, Graphs and
// Sites menus): the letter pressed in the window presses its button, with the
// focus in the grid or in the farms box; it had dropped the menu open.
TEST_F(DriveTest, TheSitesWindowsButtonsTakeTheirLettersBeforeTheMenus) {
    MDIForm_Terva& main = Start();
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    const struct {
        Qt::Key key;
        const char* letter;
        const char* opens;
    } cases[] = {{Qt::Key_R, "r", window_names::kReadings},
                 {Qt::Key_G, "g", window_names::kGraphs},
                 {Qt::Key_S, "s", window_names::kSchedule}};
    for (const char* focus : {"grid", "farms box"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(focus) + ", Alt+" + c.letter);
            auto* sites = ShowChild<frm_Sites2>(main, window_names::kSites);
            ASSERT_NE(sites, nullptr);
            main.MdiArea()->setActiveSubWindow(FrameOf(sites));
            QWidget* box = std::string(focus) == "grid" ? static_cast<QWidget*>(sites->findChild<QTableView*>())
                                                        : sites->findChild<QComboBox*>("cmb_farm");
            ASSERT_NE(box, nullptr);
            box->setFocus();
            QApplication::processEvents();
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            test::AltKey(*focused, c.key, QString::fromLatin1(c.letter));
            // The button is seen pressed for a moment first.
            QElapsedTimer waited;
            waited.start();
            while (!ChildWindows().FormLoaded(c.opens) && waited.elapsed() < 1000)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            EXPECT_TRUE(ChildWindows().FormLoaded(c.opens)) << c.opens << " not opened";
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu dropped open instead";
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            main.menuBar()->setActiveAction(nullptr);
            ChildWindows().Unload(c.opens);
            ChildWindows().Unload(window_names::kSites);
            QApplication::processEvents();
        }
    }
    main.close();
}

// Alt pressed and let go, as the desktop sends it: the menu bar then takes
// the keys.
void AltAlone(QWidget& focus) {
    if (!qt_sendShortcutOverrideEvent(&focus, 0, Qt::Key_Alt, Qt::AltModifier, {}, false, 1)) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(&focus, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(&focus, &release);
    QApplication::processEvents();
}

// The seasons window, in front at the start: with Alt held its letter is
// its own ("&Sites" opens the sites window), and Alt let go first hands the
// letter to the menus, a letter two of them share ("&Seasons" and "&Sites",
// "&File" and "&Farms") opening the first; that letter opened nothing.
// Seasons > Check: each item opens the seasons window when it is closed and
// its status strip ends on how many season files were checked, where a check
// that found nothing wrong showed nothing at all.
TEST_F(DriveTest, EachSeasonsCheckEndsWithTheCountOnTheSeasonsWindowsStrip) {
    MDIForm_Terva& main = Start();
    const std::string checked = "Checked " + std::to_string(Seasons().Count()) + " season files";
    for (int item = 0; item <= 2; ++item) {
        SCOPED_TRACE(item);
        ChildWindows().Unload(window_names::kSeasons);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_FALSE(ChildWindows().FormLoaded(window_names::kSeasons));
        messages_->boxes.clear();
        ASSERT_TRUE(ChooseMenuItem(main, "mnu_CheckMDBFile", item));
        auto* seasons = main.findChild<frm_Seasons*>();
        ASSERT_NE(seasons, nullptr) << "the seasons window was not opened";
        EXPECT_TRUE(seasons->isVisible());
        EXPECT_EQ(seasons->StatusText(), checked);
        for (const Box& box : messages_->boxes) ADD_FAILURE() << box.text;
    }
}

TEST_F(DriveTest, InTheSeasonsWindowAltSPressesSitesAndAltThenSOpensTheSeasonsMenu) {
    MDIForm_Terva& main = Start();
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    auto* seasons = main.findChild<frm_Seasons*>();
    ASSERT_NE(seasons, nullptr);
    const auto focusTheSeasons = [&] {
        main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(seasons->parentWidget()));
        seasons->lst_Seasons->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), seasons->lst_Seasons);
    };

    focusTheSeasons();
    test::AltKey(*seasons->lst_Seasons, Qt::Key_S, QStringLiteral("s"));
    QElapsedTimer waited;
    waited.start();
    while (!ChildWindows().FormLoaded(window_names::kSites) && waited.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(ChildWindows().FormLoaded(window_names::kSites)) << "Alt+S: the sites window";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Alt+S dropped a menu open";
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    ChildWindows().Unload(window_names::kSites);
    QApplication::processEvents();

    const struct {
        Qt::Key key;
        const char* letter;
        const char* menu;
    } cases[] = {{Qt::Key_S, "s", "Seasons"}, {Qt::Key_F, "f", "File"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("Alt, then ") + c.letter);
        QAction* title = ItemAt(main, {c.menu});
        ASSERT_NE(title, nullptr);
        focusTheSeasons();
        AltAlone(*seasons->lst_Seasons);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        test::SendKey(*focus, c.key, Qt::NoModifier, QString::fromLatin1(c.letter));
        QApplication::processEvents();
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_EQ(popup, title->menu()) << "opened " << (popup ? popup->objectName().toStdString() : "nothing");
        EXPECT_FALSE(ChildWindows().FormLoaded(window_names::kSites));
        // Escape closes the menu, and again leaves the menu bar.
        for (int i = 0; i < 2; ++i) {
            if (QWidget* at =
                    QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget())
                test::PressKey(*at, Qt::Key_Escape);
        }
    }
    main.close();
}

// A key as the desktop sends it: offered to the shortcuts first, then
// pressed on the widget with the focus.
void DesktopKey(QWidget& focus, Qt::Key key) {
    if (!qt_sendShortcutOverrideEvent(&focus, 0, key, Qt::NoModifier, {}, false, 1)) test::SendKey(focus, key);
    QApplication::processEvents();
}

// Pixels the screen shows on a menu title in the highlight's colour.
int HighlightOn(QMenuBar& bar, const QAction* title) {
    QApplication::processEvents();
    const QImage shown = OnScreen(bar, bar.actionGeometry(const_cast<QAction*>(title)));
    const QRgb highlight = bar.palette().color(QPalette::Highlight).rgb() | 0xff000000u;
    int pixels = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) pixels += (shown.pixel(x, y) | 0xff000000u) == highlight;
    return pixels;
}

// Alt pressed and let go, or F10, gives the menu bar the keys, and the first
// menu title shows it highlighted: the style drew no highlight until a menu
// opened, and F10 did nothing. Right moves the highlight, Down opens that
// menu, Escape closes it and Escape again leaves the bar with the focus back
// where it was.
TEST_F(DriveTest, AltAloneOrF10HighlightsTheFirstMenuTitleAndEscapeLeavesTheBar) {
    MDIForm_Terva& main = Start();
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    QMenuBar& bar = *main.menuBar();
    std::vector<QAction*> titles;
    for (QAction* a : bar.actions())
        if (a->isVisible() && a->menu() != nullptr) titles.push_back(a);
    ASSERT_GE(titles.size(), 2u);
    const auto lit = [&](const QAction* title) {
        const QRect r = bar.actionGeometry(const_cast<QAction*>(title));
        return HighlightOn(bar, title) > r.width() * r.height() / 4;
    };

    const struct {
        const char* name;
        std::function<void(QWidget&)> press;
    } cases[] = {{"Alt alone", [](QWidget& focus) { AltAlone(focus); }},
                 {"F10", [](QWidget& focus) { DesktopKey(focus, Qt::Key_F10); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* start = QApplication::focusWidget();
        ASSERT_NE(start, nullptr);
        ASSERT_EQ(start->window(), &main);
        EXPECT_EQ(HighlightOn(bar, titles[0]), 0) << "lit before the key";
        c.press(*start);
        EXPECT_EQ(bar.activeAction(), titles[0]);
        EXPECT_TRUE(lit(titles[0])) << "the first title shows no highlight";
        test::PressKey(*QApplication::focusWidget(), Qt::Key_Right);
        EXPECT_EQ(bar.activeAction(), titles[1]);
        EXPECT_TRUE(lit(titles[1]));
        EXPECT_EQ(HighlightOn(bar, titles[0]), 0);
        test::PressKey(*QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(QApplication::activePopupWidget(), titles[1]->menu());
        if (QWidget* popup = QApplication::activePopupWidget()) test::PressKey(*popup, Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(bar.activeAction(), titles[1]) << "Escape on the menu left the bar";
        EXPECT_TRUE(lit(titles[1]));
        test::PressKey(*QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(bar.activeAction(), nullptr);
        EXPECT_EQ(HighlightOn(bar, titles[1]), 0);
        EXPECT_EQ(QApplication::focusWidget(), start);
    }
    // F10 again gives the keys back, as Alt does.
    QWidget* start = QApplication::focusWidget();
    ASSERT_NE(start, nullptr);
    DesktopKey(*start, Qt::Key_F10);
    ASSERT_EQ(bar.activeAction(), titles[0]);
    DesktopKey(*QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_EQ(bar.activeAction(), nullptr);
    EXPECT_EQ(HighlightOn(bar, titles[0]), 0);
    EXPECT_EQ(QApplication::focusWidget(), start);
    main.close();
}

// Each child window closed by its close box or hidden by its own Close
// button, the focus having been in it: Alt+F then opens the main window's
// File menu, as it does whenever no modal box is open. "&Farms" shares the
// letter, and the toolkit took turns between the two, so every other Alt+F
// opened Farms.
TEST_F(DriveTest, AltFOpensTheFileMenuRightAfterAChildWindowIsClosed) {
    MDIForm_Terva& main = Start();
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    QAction* file = ItemAt(main, {"File"});
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->menu(), nullptr);
    for (const char* name : {window_names::kSites, window_names::kReadings, window_names::kGraphs,
                             window_names::kSchedule, window_names::kComments, window_names::kSummary}) {
        for (const bool closeBox : {true, false}) {
            SCOPED_TRACE(std::string(name) + (closeBox ? ", its close box" : ", its Close button"));
            ChildWindows().Open(name);
            QApplication::processEvents();
            QMdiSubWindow* sub = FrameNamed(main, name, true);
            ASSERT_NE(sub, nullptr);
            main.MdiArea()->setActiveSubWindow(sub);
            // The focus in the window, as a click in it leaves it.
            for (QWidget* w : sub->widget()->findChildren<QWidget*>())
                if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
                    w->setFocus(Qt::MouseFocusReason);
                    break;
                }
            QApplication::processEvents();
            QPushButton* close = nullptr;
            for (QPushButton* b : sub->widget()->findChildren<QPushButton*>())
                if (QString(b->text()).remove('&') == QLatin1String("Close") && b->isVisible()) close = b;
            if (closeBox || close == nullptr) {
                sub->close();
            } else {
                close->click();
            }
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &main;
            test::AltKey(*focus, Qt::Key_F, QStringLiteral("f"));
            QApplication::processEvents();
            QWidget* popup = QApplication::activePopupWidget();
            EXPECT_EQ(popup, file->menu())
                << "opened "
                << (popup ? popup->objectName().toStdString() + " \"" + popup->windowTitle().toStdString() + "\""
                          : "nothing")
                << ", the focus in "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            main.menuBar()->setActiveAction(nullptr);
            ChildWindows().Unload(name);
            QApplication::processEvents();
        }
    }
    main.close();
}

// Tab and Shift+Tab from a grid go on to the window's other controls; they
// moved from cell to cell and never left it, so what came after the grid
// (Post, Close, the tabs...) could not be reached by the keyboard.
void ExpectTabLeavesTheGrid(QWidget& window, const char* gridName) {
    auto* grid = window.findChild<QAbstractItemView*>(QString::fromLatin1(gridName));
    ASSERT_NE(grid, nullptr) << gridName;
    // Its page in front.
    for (QWidget* w = grid; w && w != &window; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            tabs->setCurrentWidget(w);
    }
    window.activateWindow();
    QApplication::processEvents();
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
        grid->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), grid) << "the grid takes no focus";
        if (grid->model() && grid->model()->rowCount() > 0) grid->setCurrentIndex(grid->model()->index(0, 0));
        QKeyEvent press(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
        QWidget* now = QApplication::focusWidget();
        EXPECT_NE(now, grid) << "the focus stays in the grid";
        EXPECT_TRUE(now && window.isAncestorOf(now)) << "the focus left the window";
    }
}

TEST_F(DriveTest, TabAndShiftTabLeaveEachGrid) {
    MDIForm_Terva& main = Start();
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    const struct {
        std::vector<const char*> item;
        const char* grid;
    } dialogs[] = {
        // A data grid (the shared one) and a grid of its own, each with rows.
        {{"File", "Import", "Keydata..."}, "TDBGrid1"},
        {{"Probe", "Calibrations..."}, "TDBGridCalibrations"},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(PathName(d.item));
        QAction* item = ItemAt(main, d.item);
        ASSERT_NE(item, nullptr);
        bool shown = false;
        test::WhenShown([] { return QApplication::activeModalWidget(); },
                        [&](QWidget& window) {
                            shown = true;
                            QApplication::processEvents();
                            ExpectTabLeavesTheGrid(window, d.grid);
                            QPointer<QWidget> alive(&window);
                            Escape(window);
                            QApplication::processEvents();
                            if (alive && alive->isVisible()) alive->close();
                        });
        item->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(shown);
    }
    SCOPED_TRACE("the sites window");
    auto* sites = ShowChild<frm_Sites2>(main, window_names::kSites);
    ASSERT_NE(sites, nullptr);
    main.MdiArea()->setActiveSubWindow(FrameOf(sites));
    ExpectTabLeavesTheGrid(*sites, "MSHFlexGrid_Sites");
    main.close();
}

// A tree item of another site than the one the window shows.
QTreeWidgetItem* AnotherSite(QTreeWidget& tree) {
    QTreeWidgetItem* other = nullptr;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->childCount() == 0 && *it != tree.currentItem()) other = *it;
    return other;
}

// Readings > "Scheduling...": the predictions window maximised, moved to
// another site and restored shows on the screen what it drew each time,
// then goes with its close box, asking nothing.
TEST_F(DriveTest, ThePredictionsWindowMaximisedOnAnotherSiteRestoredAndClosed) {
    MDIForm_Terva& main = Start({window_names::kReadings});
    bool driven = false;
    const std::size_t boxes = messages_->boxes.size();
    test::WhenShown([] { return qobject_cast<Frm_Predictions*>(QApplication::activeModalWidget()); },
                    [&](QWidget& window) {
                        auto& predictions = static_cast<Frm_Predictions&>(window);
                        draw::QtPictureSurface& chart = *predictions.Pic_Predict;
                        const QSize normal = predictions.size();
                        predictions.showMaximized();
                        QApplication::processEvents();
                        EXPECT_TRUE(predictions.isMaximized());
                        EXPECT_NE(predictions.size(), normal) << "maximised to the screen";
                        EXPECT_EQ(StalePixels(chart), 0) << "maximised";
                        const QImage before = OnScreen(chart, InView(chart));
                        QTreeWidgetItem* other = AnotherSite(*predictions.TV_Sites);
                        if (other) {
                            predictions.TV_Sites->setCurrentItem(other);
                            emit predictions.TV_Sites->itemClicked(other, 0);
                            QApplication::processEvents();
                            EXPECT_TRUE(OnScreen(chart, InView(chart)) != before)
                                << "another site: the chart on the screen stays";
                            EXPECT_EQ(StalePixels(chart), 0) << "another site";
                        } else {
                            ADD_FAILURE() << "the tree holds no other site";
                        }
                        predictions.showNormal();
                        QApplication::processEvents();
                        EXPECT_FALSE(predictions.isMaximized()) << "restored";
                        EXPECT_EQ(predictions.size(), normal) << "restored";
                        EXPECT_EQ(StalePixels(chart), 0) << "restored";
                        predictions.close();
                        driven = true;
                    });
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Readings", 6));
    EXPECT_TRUE(driven) << "the predictions window opened";
    EXPECT_EQ(Frm_Predictions::Loaded(), nullptr) << "the close box unloads it";
    for (std::size_t i = boxes; i < messages_->boxes.size(); ++i)
        ADD_FAILURE() << "asked: " << messages_->boxes[i].text;
    main.close();
}

// Another site chosen in the predictions window's tree: once it is closed,
// the readings window's site box names the site its grid and caption show,
// and so does the graph window's.
TEST_F(DriveTest, ASiteChosenInThePredictionsTreeIsTheSiteBoxOfEveryWindow) {
    MDIForm_Terva& main = Start({window_names::kGraphs, window_names::kReadings});
    auto* readings = OpenChild<Frm_Readings>(main);
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_TRUE(readings && graphs);
    // The user first picks a site of their own in the readings window.
    QComboBox& box = *readings->Cmb_ParentOD;
    const int pick = box.count() - 1;
    box.setCurrentIndex(pick);
    emit box.activated(pick);
    QApplication::processEvents();
    const long before = Seasons().Sites().CurrentRID();
    bool driven = false;
    test::WhenShown([] { return qobject_cast<Frm_Predictions*>(QApplication::activeModalWidget()); },
                    [&](QWidget& window) {
                        auto& predictions = static_cast<Frm_Predictions&>(window);
                        QTreeWidgetItem* other = AnotherSite(*predictions.TV_Sites);
                        ASSERT_NE(other, nullptr) << "the tree holds no other site";
                        predictions.TV_Sites->setCurrentItem(other);
                        emit predictions.TV_Sites->itemClicked(other, 0);
                        QApplication::processEvents();
                        predictions.close();
                        driven = true;
                    });
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Readings", 6));
    ASSERT_TRUE(driven) << "the predictions window opened";
    QApplication::processEvents();
    const long now = Seasons().Sites().CurrentRID();
    ASSERT_NE(now, before) << "the tree's pick made no other site current";
    const std::string name = Seasons().Sites().RName();
    const std::string number = "[" + std::to_string(now) + "]";
    // Each window is redrawn on the site the tree chose.
    const std::pair<QWidget*, QComboBox*> shown[] = {{readings, readings->Cmb_ParentOD},
                                                     {graphs, graphs->Cmb_ParentOD}};
    for (const auto& [window, siteBox] : shown) {
        SCOPED_TRACE(window->objectName().toStdString());
        const std::string caption = window->windowTitle().toStdString();
        EXPECT_EQ(caption.rfind(name, 0), 0u) << caption;
        const std::string text = siteBox->currentText().toStdString();
        EXPECT_EQ(text.rfind(name, 0), 0u) << text;
        EXPECT_NE(text.find(number), std::string::npos) << text;
    }
    main.close();
}

// Closed and opened again in one run, by its close box at its own size or
// maximised, the readings window shows the column of the reading its
// "Find date" box names, and the screen shows it.
TEST_F(ReadingsDrive, ReopenedItShowsTheColumnItsFindDateNames) {
    MDIForm_Terva& main = Open();
    for (const int way : {0, 1, 2}) {
        const bool maximised = way == 1;
        const std::string how = way == 2    ? "closed after Find date"
                                : maximised ? "closed maximised"
                                            : "closed at its own size";
        SCOPED_TRACE(how);
        // The user looks back at the first readings, then closes the window.
        if (maximised) sub->showMaximized();
        QApplication::processEvents();
        if (way == 2)
            readings->Cmb_GoToDate->setCurrentIndex(1);
        else
            readings->HScroll1->setSliderPosition(0);
        QApplication::processEvents();
        ASSERT_EQ(readings->Logic().HScroll().value, 0);
        sub->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(OpenChild<Frm_Readings>(main), nullptr) << "closed";
        ASSERT_TRUE(ChooseMenuItem(main, "mnu_Readings", 0));
        readings = OpenChild<Frm_Readings>(main);
        ASSERT_NE(readings, nullptr) << "Readings > Show opens it again";
        sub = FrameOf(readings);
        QApplication::processEvents();
        // The box's entries after the first are the reading columns in order.
        const int named = readings->Cmb_GoToDate->currentIndex();
        ASSERT_GT(named, 0) << "Find date names a reading";
        const Frm_ReadingsLogic& logic = readings->Logic();
        const int screen = logic.DisplayColumn(named);
        EXPECT_TRUE(screen > Frm_ReadingsLogic::FixedCols && screen <= logic.Cols())
            << how << ": Find date shows \"" << readings->Cmb_GoToDate->currentText().toStdString() << "\" (column "
            << named << ") while the grid starts at column " << logic.HScroll().value + 1;
        EXPECT_EQ(logic.DataColumn(), named) << how << ": the current cell is in the column Find date names";
        EXPECT_EQ(StalePixels(*readings->Pic_Grid[0]), 0) << how;
        EXPECT_EQ(StalePixels(*readings->Pic_Grid[1]), 0) << how;
    }
    main.close();
}

// What the area shows and what its scroll bars reach.
QRect Reach(const QMdiArea& area) {
    const QScrollBar& across = *area.horizontalScrollBar();
    const QScrollBar& down = *area.verticalScrollBar();
    return QRect(-across.value(), -down.value(), area.viewport()->width() + across.maximum(),
                 area.viewport()->height() + down.maximum());
}

// Runs item of the Window menu and expects every window it tiled wholly
// inside the area or where its scroll bars reach and, when asked, not
// squeezed below the least size its content takes, as far as the area has
// room.
void ExpectTiledInside(MDIForm_Terva& main, int item, bool wholeContent) {
    QAction* tile = MenuItem(main, "mnu_Window", item);
    ASSERT_NE(tile, nullptr);
    tile->trigger();
    QApplication::processEvents();
    const QMdiArea& area = *main.MdiArea();
    const QRect room(QPoint(0, 0), area.viewport()->size());
    const QRect reach = Reach(area);
    for (QMdiSubWindow* sub : area.subWindowList()) {
        if (sub->isHidden()) continue;
        const std::string where = tile->text().toStdString() + ": \"" + sub->windowTitle().toStdString() + "\" at " +
                                  std::to_string(sub->x()) + "," + std::to_string(sub->y()) + " " +
                                  std::to_string(sub->width()) + "x" + std::to_string(sub->height()) +
                                  " in an area of " + std::to_string(room.width()) + "x" +
                                  std::to_string(room.height());
        EXPECT_TRUE(reach.contains(sub->geometry())) << where;
        if (!wholeContent || sub->widget()->minimumSize().isNull()) continue;
        const QSize least = sub->widget()->minimumSize().grownBy(sub->contentsMargins()).boundedTo(room.size());
        EXPECT_GE(sub->width(), least.width()) << where;
        EXPECT_GE(sub->height(), least.height()) << where;
    }
}

// Window > Tile Sites/Readings/Graphs, Tile Vertical and Tile Horizontal,
// with each window maximised first: every window wholly inside the area or
// where its scroll bars reach.
TEST_F(DriveTest, TiledEveryWindowStaysInsideTheArea) {
    MDIForm_Terva& main = Start({window_names::kSites, window_names::kReadings, window_names::kGraphs});
    QMdiArea& area = *main.MdiArea();
    for (int item : {1, 2, 3}) {
        for (QMdiSubWindow* sub : area.subWindowList()) {
            sub->showMaximized();
            QApplication::processEvents();
        }
        ExpectTiledInside(main, item, item == 1);
    }
    main.close();
}

// Tile Vertical and Tile Horizontal with only the seasons, readings and graph
// windows open: a window whose least size is more than its share keeps that
// size and still lies wholly where the area reaches, its controls within
// reach.
TEST_F(DriveTest, EvenTilingKeepsAWideWindowInsideTheArea) {
    MDIForm_Terva& main = Start({window_names::kReadings, window_names::kGraphs});
    for (int item : {2, 3}) ExpectTiledInside(main, item, true);
    main.close();
}

// Tile Vertical and Tile Horizontal with the seasons, sites, readings and
// graph windows open, where the graph and readings windows cannot be drawn
// as small as an even share: no window lies over another, each whole where
// the area's scroll bars reach (they used to overlap, the graph window's
// right part under its neighbour).
TEST_F(DriveTest, EvenTilingLaysNoWindowOverAnother) {
    MDIForm_Terva& main = Start({window_names::kSites, window_names::kReadings, window_names::kGraphs});
    QMdiArea& area = *main.MdiArea();
    for (int item : {2, 3}) {
        QAction* tile = MenuItem(main, "mnu_Window", item);
        ASSERT_NE(tile, nullptr);
        tile->trigger();
        QApplication::processEvents();
        main.grab().save(
            QString::fromStdString(test::ArtefactFolder() + "/mdi_tiled_evenly_" + std::to_string(item) + ".png"));
        const QRect reach = Reach(area);
        const QList<QMdiSubWindow*> order = area.subWindowList(QMdiArea::StackingOrder);
        ASSERT_GE(order.size(), 4) << "the seasons, sites, readings and graph windows";
        for (int i = 0; i < order.size(); ++i) {
            QMdiSubWindow* sub = order[i];
            const std::string where = tile->text().toStdString() + ": \"" + sub->windowTitle().toStdString() +
                                      "\" at " + std::to_string(sub->x()) + "," + std::to_string(sub->y()) + " " +
                                      std::to_string(sub->width()) + "x" + std::to_string(sub->height());
            EXPECT_TRUE(reach.contains(sub->geometry())) << where;
            for (int j = i + 1; j < order.size(); ++j) {
                const QRect both = order[j]->geometry().intersected(sub->geometry());
                EXPECT_TRUE(both.isEmpty())
                    << where << " lies under \"" << order[j]->windowTitle().toStdString() << "\"";
            }
        }
    }
    main.close();
}

// Tile Vertical and Tile Horizontal with the seasons, sites, readings,
// graph, comments, summary and scheduling windows open, each share smaller
// than most windows' least: every window at least at the least size it
// keeps at its width, each control inside it and each button's and label's
// caption whole, the rows of buttons of the sites and graph windows
// wrapping in a narrow tile. A column that lies wholly past a window's right
// edge is the part that shows once the window is widened.
TEST_F(DriveTest, TiledBothWaysEveryWindowKeepsItsLeastSizeWithEveryCaptionWhole) {
    MDIForm_Terva& main = Start();
    for (const char* name : {window_names::kSites, window_names::kReadings, window_names::kGraphs,
                             window_names::kComments, window_names::kSummary, window_names::kSchedule})
        ChildWindows().Open(name);
    QApplication::processEvents();
    const QSize room = main.MdiArea()->viewport()->size();
    for (const int item : {2, 3}) {
        QAction* tile = TileBy(main, item, "mdi_tiled_least_" + std::to_string(item));
        ASSERT_NE(tile, nullptr);
        SCOPED_TRACE(tile->text().toStdString());
        for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) {
            QWidget& window = *sub->widget();
            SCOPED_TRACE(sub->windowTitle().toStdString() + " " + std::to_string(window.width()) + "x" +
                         std::to_string(window.height()));
            const QSize least = LeastPlace(*sub, sub->width()).boundedTo(room);
            EXPECT_GE(sub->width(), least.width());
            EXPECT_GE(sub->height(), least.height());
            test::ExpectControlsInsideWithWholeCaptions(window, true);
            test::ExpectWrappedLabelsWhole(window);
        }
    }
    main.close();
}

// Readings > Show and Graphs > Show, then Tile Vertical and Tile
// Horizontal: the graph window takes its even share, or the least size it
// keeps where that is more, its rows of buttons wrapping and its graphs
// drawn smaller inside the room it has, every button whole; it used to keep
// a picture of 480 x 360 and be squeezed below it, its graph and buttons cut
// off at its edges.
TEST_F(DriveTest, ATiledGraphWindowDrawsItsGraphsInsideItsShareWithItsButtonsWhole) {
    MDIForm_Terva& main = Start();
    ChildWindows().Open(window_names::kReadings);
    auto* graphs = ShowChild<frm_Graphs>(main, window_names::kGraphs);
    ASSERT_NE(graphs, nullptr);
    QMdiSubWindow* sub = FrameOf(graphs);
    const QSize room = main.MdiArea()->viewport()->size();
    const int shown = static_cast<int>(main.MdiArea()->subWindowList().size());
    ASSERT_EQ(shown, 3) << "the seasons, readings and graph windows";
    for (const int item : {2, 3}) {
        QAction* tile = TileBy(main, item, "graphs_tiled_" + std::to_string(item));
        ASSERT_NE(tile, nullptr);
        SCOPED_TRACE(tile->text().toStdString());
        // The timer's redraw after the resize.
        QApplication::processEvents();
        // Its share, or the least it keeps where the share is smaller.
        const QSize least = LeastPlace(*sub, sub->width());
        if (item == 2) {
            EXPECT_LE(sub->width(), std::max(room.width() / shown + 1, least.width())) << "more than its share";
            // Three windows side by side on a screen 1600 pixels wide give it its share.
            EXPECT_LE(least.width(), 1600 / 3) << "its least width is no share of a tile";
        } else {
            EXPECT_LE(sub->height(), std::max(room.height() / shown + 1, least.height())) << "more than its share";
        }
        EXPECT_GE(sub->width(), least.width());
        EXPECT_GE(sub->height(), least.height());
        test::ExpectControlsInsideWithWholeCaptions(*graphs);
        // In front, as a click on it brings it.
        main.MdiArea()->setActiveSubWindow(sub);
        sub->raise();
        QApplication::processEvents();
        draw::QtPictureSurface& picture = *graphs->pct_Graph;
        EXPECT_EQ(picture.Image().size(), picture.size()) << "the graphs drawn at the picture's own size";
        EXPECT_EQ(StalePixels(picture), 0);
        // The time graph above and the depth graph below hold the lines drawn.
        const QImage drawn = picture.Image();
        for (const QRect half : {QRect(0, 0, drawn.width(), drawn.height() / 2),
                                 QRect(0, drawn.height() / 2, drawn.width(), drawn.height() - drawn.height() / 2)}) {
            int ink = 0;
            for (int y = half.top(); y <= half.bottom(); ++y)
                for (int x = half.left(); x <= half.right(); ++x) ink += drawn.pixel(x, y) != drawn.pixel(0, 0);
            EXPECT_GT(ink, 500) << "half at " << half.y() << " is empty";
        }
    }
    main.close();
}

// Window > Cascade with the sites, readings and graph windows open, one of
// them maximised: every window inside the area and big enough to read (not
// shrunk to the few rows of its size hint), each title showing below the one
// behind it, and the front window still the active one.
TEST_F(DriveTest, CascadedWindowsStayReadableWithEveryTitleShowing) {
    MDIForm_Terva& main = Start({window_names::kSites, window_names::kReadings, window_names::kGraphs});
    QMdiArea& area = *main.MdiArea();
    QMdiSubWindow* front = area.activeSubWindow();
    ASSERT_NE(front, nullptr);
    front->showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Window", 0));
    const QRect room(QPoint(0, 0), area.viewport()->size());
    const QList<QMdiSubWindow*> order = area.subWindowList(QMdiArea::StackingOrder);
    ASSERT_GE(order.size(), 4) << "the seasons, sites, readings and graph windows";
    for (int i = 0; i < order.size(); ++i) {
        QMdiSubWindow* sub = order[i];
        const std::string where = "\"" + sub->windowTitle().toStdString() + "\" at " + std::to_string(sub->x()) + "," +
                                  std::to_string(sub->y()) + " " + std::to_string(sub->width()) + "x" +
                                  std::to_string(sub->height()) + " in an area of " + std::to_string(room.width()) +
                                  "x" + std::to_string(room.height());
        EXPECT_FALSE(sub->isMaximized()) << where;
        EXPECT_TRUE(room.contains(sub->geometry())) << where;
        EXPECT_GE(sub->width(), room.width() / 2) << where;
        EXPECT_GE(sub->height(), room.height() / 2) << where;
        // The middle of its title bar lies under no window in front of it.
        const QPoint title = sub->geometry().topLeft() + QPoint(sub->width() / 2, sub->contentsMargins().top() / 2);
        for (int j = i + 1; j < order.size(); ++j) {
            EXPECT_FALSE(order[j]->geometry().contains(title))
                << where << " under \"" << order[j]->windowTitle().toStdString() << "\"";
        }
    }
    EXPECT_EQ(area.activeSubWindow(), front);
    main.close();
}

// After each item of the Window menu, a window that stays maximised (the
// seasons and schedule windows) gets back, restored, the place the
// arrangement gave it. The sites, readings and graph windows, maximised,
// become normal windows over the whole child area, and restoring leaves
// them there.
TEST_F(DriveTest, MaximisedAndRestoredAfterATilingAWindowGetsItsPlaceBack) {
    MDIForm_Terva& main =
        Start({window_names::kSites, window_names::kReadings, window_names::kGraphs, window_names::kSchedule});
    QMdiArea& area = *main.MdiArea();
    const auto fills = [](const QMdiSubWindow* sub) {
        const QString name = sub->widget() ? sub->widget()->objectName() : QString();
        return name == QLatin1String(window_names::kSites) || name == QLatin1String(window_names::kReadings) ||
               name == QLatin1String(window_names::kGraphs);
    };
    for (int item : {0, 1, 2, 3}) {
        QAction* arrange = MenuItem(main, "mnu_Window", item);
        ASSERT_NE(arrange, nullptr);
        arrange->trigger();
        QApplication::processEvents();
        for (QMdiSubWindow* sub : area.subWindowList()) {
            if (sub->isHidden()) continue;
            const QRect placed = sub->geometry();
            sub->showMaximized();
            QApplication::processEvents();
            sub->showNormal();
            QApplication::processEvents();
            // Made normal over the whole area (where other windows reach
            // past its edge, the area keeps its bars beside it).
            EXPECT_EQ(sub->geometry(), fills(sub) ? QRect(QPoint(0, 0), area.contentsRect().size()) : placed)
                << arrange->text().toStdString() << ": \"" << sub->windowTitle().toStdString() << "\"";
        }
    }
    main.close();
}

// A child window opened wide, then the main window made smaller: the area
// offers a bar that scrolls to the child's far edge.
TEST_F(DriveTest, AChildPastTheEdgeOfASmallerMainWindowCanBeScrolledTo) {
    MDIForm_Terva& main = Start();
    auto* readings = ShowChild<Frm_Readings>(main, window_names::kReadings);
    ASSERT_NE(readings, nullptr);
    QWidget* sub = readings->parentWidget();
    sub->setGeometry(0, 0, 1200, 600);
    main.resize(700, 500);
    QApplication::processEvents();
    QMdiArea& area = *main.MdiArea();
    QScrollBar* bar = area.horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "no bar to reach the readings window's right edge";
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    const QRect shown = sub->geometry();
    EXPECT_LE(shown.right(), area.viewport()->width()) << "the readings window's right edge stays out of reach";
    main.close();
}

// A main menu opened and closed with Escape leaves the focus on the menu
// bar; the print key then still reaches the active graph window's print
// command, as it does before any menu was opened.
TEST_F(DriveTest, ThePrintKeyReachesTheActiveWindowAfterAMenuClosedByEscape) {
    MDIForm_Terva& main = Start();
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    auto* graphs = ShowChild<frm_Graphs>(main, window_names::kGraphs);
    ASSERT_NE(graphs, nullptr);
    auto* printKey = graphs->findChild<QAction*>(QStringLiteral("PrintKey"));
    ASSERT_NE(printKey, nullptr);
    // The key is counted, and prints nothing.
    graphs->Cmd_DoCmd[0]->setEnabled(false);
    int pressed = 0;
    QObject::connect(printKey, &QAction::triggered, [&pressed] { ++pressed; });
    const QKeySequence key =
        QKeySequence::keyBindings(QKeySequence::Print).value(0, QKeySequence(Qt::CTRL | Qt::Key_P));
    const auto printKeyPressed = [&] {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        const QKeyCombination combination = key[0];
        if (qt_sendShortcutOverrideEvent(focus, 0, combination.key(), combination.keyboardModifiers(), QString(), false,
                                         1))
            return;
        QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
        QApplication::sendEvent(focus, &press);
    };
    graphs->setFocus();
    printKeyPressed();
    ASSERT_EQ(pressed, 1) << "the key before any menu";
    QMenuBar* bar = main.menuBar();
    QMenu* file = main.TitleMenu("MFile");
    ASSERT_NE(file, nullptr);
    test::ClickAt(bar, bar->actionGeometry(file->menuAction()).center());
    QApplication::processEvents();
    ASSERT_TRUE(file->isVisible());
    SendKey(*file, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_FALSE(file->isVisible());
    printKeyPressed();
    EXPECT_EQ(pressed, 2) << "the key after the menu closed by Escape, focus on "
                          << QApplication::focusWidget()->objectName().toStdString();
    ChildWindows().Unload(window_names::kGraphs);
    main.close();
}

// In the Graphs menu "Select &current profile" (disabled with no graph window)
// and "&Comment..." share their letter: the key opens the comments window.
TEST_F(DriveTest, AMenuLetterSharedWithADisabledItemRunsTheEnabledOne) {
    MDIForm_Terva& main = Start();
    QMenu* graphs = main.TitleMenu("mGraphs");
    ASSERT_NE(graphs, nullptr);
    graphs->popup(main.mapToGlobal(QPoint(40, 40)));
    QApplication::processEvents();
    QAction* profile = MenuItem(main, "mnu_Graphs", 12);
    ASSERT_NE(profile, nullptr);
    ASSERT_FALSE(profile->isEnabled()) << profile->text().toStdString();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    QApplication::sendEvent(graphs, &press);
    QApplication::processEvents();
    EXPECT_TRUE(ChildWindows().FormLoaded(window_names::kComments)) << "the letter C reaches no item";
    EXPECT_FALSE(graphs->isVisible());
    main.close();
}

// The Window menu names a site's readings and graph windows apart.
TEST_F(DriveTest, TheWindowListTellsTheReadingsAndGraphWindowsApart) {
    MDIForm_Terva& main = Start({window_names::kReadings, window_names::kGraphs});
    QMenu* menu = main.TitleMenu("MWindow");
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    std::vector<std::string> entries;
    bool list = false;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            list = true;
        } else if (list) {
            entries.push_back(a->text().toStdString());
        }
    }
    ASSERT_GE(entries.size(), 2U);
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (std::size_t j = i + 1; j < entries.size(); ++j)
            EXPECT_NE(entries[i].substr(entries[i].find(' ') + 1), entries[j].substr(entries[j].find(' ') + 1));
    main.close();
}

// Started again on the same folder, the windows open at exit come back
// showing their rows and sites; a child maximised at exit leaves the
// seasons window as it was.
TEST_F(DriveTest, TheSecondStartRestoresTheWindowsWhole) {
    {
        MDIForm_Terva main;
        StartOnTheScreen(main, {window_names::kSites, window_names::kGraphs, window_names::kReadings});
        auto* readings = OpenChild<Frm_Readings>(main);
        ASSERT_NE(readings, nullptr);
        readings->parentWidget()->showMaximized();
        QApplication::processEvents();
        main.close();
        QApplication::processEvents();
    }
    // A new run of the program starts with nothing closing.
    SetClosing(false);
    MDIForm_Terva& main = Start();
    QApplication::processEvents();
    auto* readings = OpenChild<Frm_Readings>(main);
    auto* graphs = OpenChild<frm_Graphs>(main);
    auto* sites = OpenChild<frm_Sites2>(main);
    ASSERT_TRUE(readings && graphs && sites) << "the three windows come back";
    EXPECT_FALSE(readings->Cmb_ParentOD->currentText().isEmpty()) << "the readings window's site box";
    EXPECT_FALSE(graphs->Cmb_ParentOD->currentText().isEmpty()) << "the graph window's site box";
    const int rowHeight = 16;
    EXPECT_GE(readings->Pic_ViewPort[1]->height(), 3 * rowHeight) << "the readings window shows its depths";
    // Brought to the front, it shows what it drew.
    main.MdiArea()->setActiveSubWindow(FrameOf(readings));
    QApplication::processEvents();
    EXPECT_EQ(StalePixels(*readings->Pic_Grid[1]), 0);
    for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) {
        if (sub->widget() && sub->widget()->objectName() == QLatin1String(window_names::kSeasons)) {
            EXPECT_FALSE(sub->isMaximized()) << "the seasons window opens as it was, not maximised";
        }
    }
    ExpectNoErrorReports();
    main.close();
}

// A consultant's copy of the whole program folder (a backup, a new
// computer) opens the register of the copy, not the one of the folder it
// was copied from, and its start checks that register's season files.
TEST_F(DriveTest, ACopiedProgramFolderOpensItsOwnRegister) {
    {
        MDIForm_Terva main;
        StartOnTheScreen(main);
        QApplication::processEvents();
        ASSERT_EQ(Seasons().DatabaseName(), program.Home() + "ALLSEAS.MDB");
        main.close();
        QApplication::processEvents();
    }
    EXPECT_NE(test::ReadFile(program.Home() + "TERVA2.INI").find("File1=ALLSEAS.MDB"), std::string::npos)
        << "the register is kept by its name in the folder";
    const std::filesystem::path copy = std::filesystem::path(program.Home()).parent_path().string() + "-copy";
    std::filesystem::remove_all(copy);
    std::filesystem::copy(program.Home(), copy, std::filesystem::copy_options::recursive);
    {
        SetClosing(false);
        test::TestProgram copied(copy.string());
        StartServices();
        MDIForm_Terva main;
        StartOnTheScreen(main);
        QApplication::processEvents();
        EXPECT_EQ(Seasons().DatabaseName(), copied.Home() + "ALLSEAS.MDB");
        for (const Box& box : messages_->boxes) {
            EXPECT_FALSE(IsErrorReport(box)) << box.text;
            EXPECT_EQ(box.text.find("NT3"), std::string::npos) << box.text;
        }
        main.close();
        QApplication::processEvents();
    }
    std::filesystem::remove_all(copy);
}

// File > "Backup data..." and "Transfer..." with a reading typed into the
// grid and not yet saved: the season file holds the reading by the time
// either window shows, so the archive made there holds it too, and the
// readings window comes back showing it.
CVCRData& ShownStore() { return *StoreOfSiteReadings(Seasons().Sites().Readings()); }

// Types a value into the first depth of the last reading, as a user does:
// a click on the cell, the value, Return. Nothing is saved by it.
void TypeIntoLastReading(Frm_Readings& w, const QString& value) {
    Frm_ReadingsLogic& logic = w.Logic();
    logic.SetCell(5, 1);
    SendKey(w, Qt::Key_End);
    const GridSpan& cell = logic.ColSpan(logic.DisplayColumn(ShownStore().RecordCount()));
    const GridSpan& row = logic.RowSpan(5);
    ClickAt(w.Pic_Grid[1], QPoint(cell.Start + 10, row.Start + 5));
    ASSERT_TRUE(w.txt_DataEntry->isVisible());
    w.txt_DataEntry->selectAll();
    test::TypeKeys(*w.txt_DataEntry, value);
    SendKey(*w.txt_DataEntry, Qt::Key_Return);
}

std::string ShownReading() { return ShownStore().Text(ShownStore().FirstProbeRow(), ShownStore().RecordCount()); }

// The season file inside the one archive of the backup folder, as rows.
std::string ArchivedSeason(const std::string& home, const std::string& season) {
    std::vector<std::string> archives;
    for (const auto& e : std::filesystem::directory_iterator(home + "Backup"))
        if (e.path().extension() == ".zip") archives.push_back(e.path().string());
    if (archives.size() != 1) return std::to_string(archives.size()) + " archives";
    zip::ZipReader reader;
    if (!reader.Open(archives[0])) return "cannot open " + archives[0] + ": " + reader.LastError();
    const std::int64_t entry = reader.FindFile(season);
    if (entry < 0) return "no " + season + " in " + archives[0];
    const std::string copy = home + "unpacked.MDB";
    const int fd = ::open(copy.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0) return "cannot write " + copy;
    const bool ok = reader.ExtractEntry(entry, fd);
    ::close(fd);
    return ok ? test::DatabaseContents(copy) : "cannot unpack: " + reader.LastError();
}

TEST_F(DriveTest, BackupAndTransferTakeTheReadingTypedAndNotYetSaved) {
    MDIForm_Terva& main = Start({window_names::kReadings});
    // The backup asks before it zips; the user goes on.
    messages_->agree = true;
    const std::string season = SeasonFile();
    struct Case {
        const char* command;
        int item;
        const char* value;
    };
    for (const Case& c : {Case{"File > Backup data...", 3, "77"}, Case{"File > Transfer...", 9, "66"}}) {
        SCOPED_TRACE(c.command);
        messages_->item = c.command;
        auto* readings = OpenChild<Frm_Readings>(main);
        ASSERT_NE(readings, nullptr);
        const std::string before = test::DatabaseContents(season);
        TypeIntoLastReading(*readings, QString::fromLatin1(c.value));
        ASSERT_EQ(ShownReading().rfind(c.value, 0), 0u) << ShownReading();

        std::string whenShown;
        const bool backup = c.item == 3;
        test::WhenShown([] { return QApplication::activeModalWidget(); },
                        [&](QWidget& window) {
                            whenShown = test::DatabaseContents(season);
                            if (auto* b = qobject_cast<Frm_Backup*>(&window)) {
                                test::Press(*b, "Backup");
                                test::Press(*b, "Close");
                            } else {
                                window.close();
                            }
                        });
        ASSERT_TRUE(ChooseMenuItem(main, "mnu_file", c.item));

        // The rows compared whole; a failure names the difference, not the rows.
        EXPECT_TRUE(whenShown != before) << "the window showed with the reading not in the season file";
        EXPECT_TRUE(whenShown == test::DatabaseContents(season))
            << "the reading reached the season file only afterwards";
        if (backup) {
            const std::string archived = ArchivedSeason(program.Home(), "2025DATA.MDB");
            EXPECT_TRUE(archived == whenShown)
                << "the archive holds other rows than the season file: " << archived.substr(0, 80);
        }
        readings = OpenChild<Frm_Readings>(main);
        ASSERT_NE(readings, nullptr) << "the readings window comes back";
        EXPECT_EQ(ShownReading().rfind(c.value, 0), 0u) << ShownReading();
    }
    ExpectNoErrorReports();
    main.close();
}

// The register open now chosen again from its recent-file item, with a
// reading typed and not yet saved: the reading reaches the season file
// before the register is read again, and the readings window shows it back.
TEST_F(DriveTest, TheRecentFileOpenNowChosenAgainKeepsTheReadingTyped) {
    MDIForm_Terva& main = Start({window_names::kReadings});
    messages_->agree = true;
    const std::string season = SeasonFile();
    auto* readings = OpenChild<Frm_Readings>(main);
    ASSERT_NE(readings, nullptr);
    const std::string before = test::DatabaseContents(season);
    TypeIntoLastReading(*readings, QStringLiteral("44"));
    ASSERT_EQ(ShownReading().rfind("44", 0), 0u) << ShownReading();
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_RecentFile", 1));
    QApplication::processEvents();
    EXPECT_TRUE(test::DatabaseContents(season) != before) << "the reading did not reach the season file";
    readings = OpenChild<Frm_Readings>(main);
    ASSERT_NE(readings, nullptr) << "the readings window comes back";
    EXPECT_EQ(ShownReading().rfind("44", 0), 0u) << ShownReading();
    ExpectNoErrorReports();
    main.close();
}

// The cell editor of a desktop that gives line edits a Ctrl+U of their own
// (clearing the line): it claims the key before any shortcut can take it.
class EditorClaimsCtrlU : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_U || key->modifiers() != Qt::ControlModifier) return false;
        key->accept();
        return true;
    }
};

// Ctrl+U (Readings > Update) with a value typed into the cell the window
// opens on (the last reading's EstimatedDWU) and its editor still open: the
// update runs once, on the value typed, and the cell keeps it; also where
// the editor claims the key for itself.
TEST_F(DriveTest, TheUpdateKeyInAnOpenCellEditorUpdatesWithTheValueTyped) {
    MDIForm_Terva& main = Start({window_names::kReadings});
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    struct Case {
        const char* how;
        bool claimed;
        const char* value;
    };
    const auto estimate = [] { return ShownStore().Text(ShownStore().EDwuRow(), ShownStore().RecordCount()); };
    for (const Case& c :
         {Case{"the editor leaves the key", false, "5.5"}, Case{"the editor claims the key", true, "6.5"}}) {
        SCOPED_TRACE(c.how);
        auto* readings = OpenChild<Frm_Readings>(main);
        ASSERT_NE(readings, nullptr);
        QLineEdit& editor = *readings->txt_DataEntry;
        ASSERT_TRUE(editor.isVisible());
        ASSERT_EQ(editor.text().toStdString(), estimate()) << "the editor stands on the last EstimatedDWU";
        editor.setFocus();
        editor.selectAll();
        test::TypeKeys(editor, QString::fromLatin1(c.value));
        EditorClaimsCtrlU claims;
        if (c.claimed) editor.installEventFilter(&claims);

        std::vector<std::string> updatedOn;
        auto& update = ReadingsHooks().updateReadings;
        const auto real = update;
        update = [&](CVCRData& store, bool wholeSeason) {
            updatedOn.push_back(estimate());
            return real(store, wholeSeason);
        };
        // Offered to the shortcuts first, then pressed on the editor unless one took it.
        SendKey(editor, Qt::Key_U, Qt::ControlModifier, QString(QChar(0x15)));
        QApplication::processEvents();
        update = real;
        editor.removeEventFilter(&claims);

        ASSERT_EQ(updatedOn.size(), 1u) << "the update runs once";
        EXPECT_EQ(updatedOn[0].rfind(c.value, 0), 0u) << "the update ran on " << updatedOn[0];
        EXPECT_EQ(estimate().rfind(c.value, 0), 0u) << estimate();
        if (editor.isVisible()) {
            EXPECT_EQ(editor.text().toStdString().rfind(c.value, 0), 0u) << "the cell editor";
        }
    }
    ExpectNoErrorReports();
    main.close();
}

// Answers every box with one button and counts the boxes. The comments
// window's own question, for a comment it copied from the week before,
// is answered No and kept apart.
class AnswerWith : public IMessageUi {
public:
    int ShowMessage(std::string_view text, int kind, std::string_view) override {
        if (text.rfind("Save comment for:", 0) == 0) {
            comments.emplace_back(text);
            return vbNo;
        }
        texts.emplace_back(text);
        buttons.push_back(kind & 7);
        if (asked) asked();
        return answer;
    }
    std::vector<std::string> comments;
    // Called as each box is counted.
    std::function<void()> asked;
    int MousePointer() const override { return vbDefault; }
    void SetMousePointer(int) override {}
    int answer = vbCancel;
    std::vector<std::string> texts;
    // The buttons each counted box offered.
    std::vector<int> buttons;
};

// The program's boxes answered, and counted, from here on.
AnswerWith& AnswerBoxes() {
    auto answers = std::make_unique<AnswerWith>();
    AnswerWith& boxes = *answers;
    Program().SetUi(std::move(answers));
    return boxes;
}

// The readings window, opened with the option to ask before readings are
// saved; null if it did not open.
Frm_Readings* OpenReadingsThatAsk(MDIForm_Terva& main) {
    SaveLocalSetting("GENERAL", "ReadingsSave", Variant(1));
    return ShowChild<Frm_Readings>(main, window_names::kReadings);
}

// The readings window that asks, with `value` typed into its last reading and
// so still to be saved.
Frm_Readings* OpenReadingsWithAReadingTyped(MDIForm_Terva& main, const QString& value) {
    Frm_Readings* readings = OpenReadingsThatAsk(main);
    if (readings) TypeIntoLastReading(*readings, value);
    return readings;
}

// With the option to ask before readings are saved, Cancel to the question
// at the end of the run keeps the program open and the reading typed; Yes
// then saves it and ends the run, each time with one question.
TEST_F(DriveTest, CancelToTheSaveQuestionAtExitKeepsTheProgramAndTheReading) {
    MDIForm_Terva& main = Start();
    auto* readings = OpenReadingsThatAsk(main);
    ASSERT_NE(readings, nullptr);
    const std::string season = SeasonFile();
    const std::string before = test::DatabaseContents(season);
    TypeIntoLastReading(*readings, QStringLiteral("88"));
    AnswerWith& boxes = AnswerBoxes();

    main.close();
    QApplication::processEvents();
    EXPECT_TRUE(main.isVisible()) << "the program ended at Cancel";
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(ShownStore().Name()), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(ShownReading().rfind("88", 0), 0u) << ShownReading();
    EXPECT_TRUE(test::DatabaseContents(season) == before) << "Cancel saved the reading";

    boxes.answer = vbYes;
    boxes.texts.clear();
    main.close();
    QApplication::processEvents();
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(test::DatabaseContents(season) != before) << "Yes did not save the reading";
}

// Picks the site in a window's site box, as a user does.
void PickSite(QComboBox& box, long id) {
    int i = box.count() - 1;
    while (i >= 0 && box.itemData(i).toLongLong() != id) --i;
    ASSERT_GE(i, 0) << "the site box lists no site " << id;
    box.setCurrentIndex(i);
    emit box.activated(i);
}

void PickAnotherSite(QComboBox& box) {
    for (int i = 0; i < box.count(); ++i) {
        const long id = box.itemData(i).toLongLong();
        if (id > 0 && id != Seasons().Sites().CurrentRID()) return PickSite(box, id);
    }
    ADD_FAILURE() << "the site box lists no other site";
}

// A site whose readings table went from the season file (deleted by
// another program, a damaged copy): the boxes that tell it are the whole
// story, and no "Message Log" box tells it again at the next close.
TEST_F(DriveTest, AMissingReadingsTableToldInABoxIsNotToldAgainByTheLog) {
    MDIForm_Terva& main = Start({window_names::kReadings, window_names::kGraphs});
    auto* readings = OpenChild<Frm_Readings>(main);
    ASSERT_NE(readings, nullptr);
    const long missing = Seasons().Sites().CurrentRID() == 5 ? 6 : 5;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((SeasonFile()).c_str(), &db), SQLITE_OK);
        const std::string drop = "DROP TABLE SITE" + std::to_string(missing);
        EXPECT_EQ(sqlite3_exec(db, drop.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    const int untold = UntoldMessages();
    messages_->boxes.clear();
    PickSite(*readings->Cmb_ParentOD, missing);
    QApplication::processEvents();
    ASSERT_EQ(Seasons().Sites().CurrentRID(), missing);
    ASSERT_FALSE(messages_->boxes.empty()) << "the missing table is told";
    EXPECT_EQ(UntoldMessages(), untold) << "the log would tell it again";
    main.close();
}

// Another site picked in a window's site box, which then shows the site
// current: it does not stay on the one it showed.
void PickAnotherSiteIn(QComboBox& box, const char* what) {
    PickAnotherSite(box);
    const long now = Seasons().Sites().CurrentRID();
    EXPECT_EQ(box.currentData().toLongLong(), now) << what << " left the current site";
}

// Clicks a row of the sites list other than the one chosen.
void ClickOtherSitesRow(frm_Sites2& sites) {
    QTableView& grid = *sites.MSHFlexGrid_Sites;
    const int row = grid.currentIndex().row() == 1 ? 2 : 1;
    ClickAt(grid.viewport(), grid.visualRect(grid.model()->index(row, 1)).center());
}

// The windows that follow the current site, opened side by side as a user
// has them, the readings window last and so in front.
struct SiteWindows {
    frm_Sites2* sites = nullptr;
    frm_Graphs* graphs = nullptr;
    frm_Comments* comments = nullptr;
    frm_Schedule* schedule = nullptr;
    Frm_Readings* readings = nullptr;
};

SiteWindows OpenSiteWindows(MDIForm_Terva& main) {
    OpenWindows({window_names::kSites, window_names::kGraphs, window_names::kComments, window_names::kSchedule,
                 window_names::kReadings});
    return {OpenChild<frm_Sites2>(main), OpenChild<frm_Graphs>(main), OpenChild<frm_Comments>(main),
            OpenChild<frm_Schedule>(main), OpenChild<Frm_Readings>(main)};
}

// Clicks the schedule's row of a site other than the current one.
void ClickOtherScheduleRow(frm_Schedule& schedule) {
    ScheduleWindowLogic& logic = schedule.Logic();
    for (std::int32_t r = 1; r <= logic.RecordCount(); ++r) {
        if (logic.Record(r).SiteID == Seasons().Sites().CurrentRID()) continue;
        ClickAt(schedule.Pic_ListBox[2], QPoint(20, (logic.Record(r).Top + logic.Record(r).Bottom) / 2));
        return;
    }
    ADD_FAILURE() << "the schedule lists no other site";
}

// With the option to ask before readings are saved, a reading typed and then
// left by another site, or by the readings window's "Close", asks once;
// Cancel stays where the user was with the reading shown and unsaved, No
// goes on without it, Yes saves it and goes on.
TEST_F(DriveTest, CancelToTheSaveQuestionStaysWithTheReadingTyped) {
    MDIForm_Terva& main = Start();
    SaveLocalSetting("GENERAL", "ReadingsSave", Variant(1));
    const auto [sites, graphs, comments, schedule, opened] = OpenSiteWindows(main);
    ASSERT_TRUE(sites && graphs && comments && schedule);
    const std::string season = SeasonFile();
    const long start = Seasons().Sites().CurrentRID();
    AnswerWith& boxes = AnswerBoxes();

    const auto readingsWindow = [&] { return ShowChild<Frm_Readings>(main, window_names::kReadings); };
    struct Case {
        const char* move;
        // False for a move that closes the readings window.
        bool leavesTheSite;
        std::function<void(Frm_Readings&)> make;
    };
    const Case cases[] = {
        {"the site bar's next or previous button", true,
         [](Frm_Readings& w) {
             const bool next = w.cmd_GoToSitez[NavigateNext]->isEnabled();
             w.cmd_GoToSitez[next ? NavigateNext : NavigatePrevious]->click();
         }},
        {"another site picked in the site box", true, [](Frm_Readings& w) { PickAnotherSite(*w.Cmb_ParentOD); }},
        {"another site picked in the graph window's site box", true,
         [&](Frm_Readings&) { PickAnotherSiteIn(*graphs->Cmb_ParentOD, "the graph window's site box"); }},
        {"another row clicked in the sites list", true, [&](Frm_Readings&) { ClickOtherSitesRow(*sites); }},
        {"another site picked in the comments window's site box", true,
         [&](Frm_Readings&) { PickAnotherSiteIn(*comments->Cmb_Parent, "the comments window's site box"); }},
        {"another row clicked in the schedule", true,
         [&](Frm_Readings&) {
             ClickOtherScheduleRow(*schedule);
             // The row highlighted, if any, is the current site's.
             const ScheduleWindowLogic& logic = schedule->Logic();
             if (logic.CurrentRecord() > 0) {
                 EXPECT_EQ(logic.Record(logic.CurrentRecord()).SiteID, Seasons().Sites().CurrentRID())
                     << "the schedule's row left the current site";
             }
         }},
        {"another site clicked in the row chooser's tree", true,
         [](Frm_Readings& w) {
             test::WhenShown([] { return qobject_cast<frm_SelectRow*>(QApplication::activeModalWidget()); },
                             [](QWidget& window) {
                                 auto& dialog = static_cast<frm_SelectRow&>(window);
                                 const QString here = QStringLiteral("S%1").arg(Seasons().Sites().CurrentRID());
                                 for (QTreeWidgetItemIterator it(dialog.TV_Sites); *it; ++it) {
                                     const QString key = (*it)->data(0, Qt::UserRole).toString();
                                     if (!key.startsWith('S') || key == here) continue;
                                     dialog.TV_Sites->setCurrentItem(*it);
                                     emit dialog.TV_Sites->itemClicked(*it, 0);
                                     break;
                                 }
                                 const QTreeWidgetItem* shown = dialog.TV_Sites->currentItem();
                                 const QString now = QStringLiteral("S%1").arg(Seasons().Sites().CurrentRID());
                                 EXPECT_TRUE(shown && shown->data(0, Qt::UserRole).toString() == now)
                                     << "the tree left the current site";
                                 dialog.accept();
                             });
             ShowSelectRowWindow(&w);
         }},
        {"the readings window's Close", false, [](Frm_Readings& w) { test::Press(w, "Close"); }},
    };
    // A new value each time, so that each Yes changes the file.
    int value = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        const auto moved = [&](Frm_Readings& w) {
            return c.leavesTheSite ? Seasons().Sites().CurrentRID() != start : !w.parentWidget()->isVisible();
        };
        for (const int answer : {vbCancel, vbNo, vbYes}) {
            SCOPED_TRACE(answer == vbCancel ? "Cancel" : answer == vbNo ? "No" : "Yes");
            // Back to the first site, nothing typed, so nothing asked.
            Frm_Readings* readings = readingsWindow();
            ASSERT_NE(readings, nullptr);
            boxes.texts.clear();
            PickSite(*readings->Cmb_ParentOD, start);
            QApplication::processEvents();
            ASSERT_EQ(Seasons().Sites().CurrentRID(), start);
            ASSERT_TRUE(boxes.texts.empty()) << boxes.texts[0];
            const QString siteShown = readings->Cmb_ParentOD->currentText();
            const int siteRow = sites->MSHFlexGrid_Sites->currentIndex().row();
            const std::string before = test::DatabaseContents(season);
            const std::string typed = std::to_string(++value);
            TypeIntoLastReading(*readings, QString::fromStdString(typed));
            const std::string name = ShownStore().Name();
            QApplication::processEvents();
            draw::QtPictureSurface& grid = *readings->Pic_Grid[1];
            const QImage typedOnScreen = OnScreen(grid, InView(grid));
            ASSERT_FALSE(InView(grid).isEmpty()) << "the grid is on the screen";
            boxes.answer = answer;

            c.make(*readings);
            QApplication::processEvents();
            ASSERT_EQ(boxes.texts.size(), 1u) << "one question";
            EXPECT_NE(boxes.texts[0].find(name), std::string::npos) << boxes.texts[0];
            const std::string after = test::DatabaseContents(season);
            if (answer == vbCancel) {
                EXPECT_FALSE(moved(*readings)) << "the move went on at Cancel";
                EXPECT_EQ(Seasons().Sites().CurrentRID(), start);
                EXPECT_EQ(readings->Cmb_ParentOD->currentText().toStdString(), siteShown.toStdString())
                    << "the site box left the site shown";
                EXPECT_EQ(sites->MSHFlexGrid_Sites->currentIndex().row(), siteRow) << "the sites list left the site";
                EXPECT_EQ(ShownReading().rfind(typed, 0), 0u) << "the reading typed is gone: " << ShownReading();
                EXPECT_TRUE(OnScreen(grid, InView(grid)) == typedOnScreen) << "the grid on the screen changed";
                EXPECT_TRUE(after == before) << "Cancel saved the reading";
                // Still pending: the next move asks again.
                boxes.texts.clear();
                boxes.answer = vbNo;
                c.make(*readings);
                QApplication::processEvents();
                EXPECT_EQ(boxes.texts.size(), 1u) << "the reading was no longer to be saved";
            } else {
                EXPECT_TRUE(moved(*readings)) << "the move did not happen";
                EXPECT_EQ(after != before, answer == vbYes) << (answer == vbYes ? "Yes did not save" : "No saved");
            }
        }
    }
    main.close();
}

// Another window moving the current site brings the readings window's site
// box and grid along to it.
TEST_F(DriveTest, TheReadingsWindowFollowsASiteChosenInAnotherWindow) {
    MDIForm_Terva& main = Start();
    const auto [sites, graphs, comments, schedule, readings] = OpenSiteWindows(main);
    ASSERT_TRUE(sites && graphs && comments && schedule && readings);
    struct Case {
        const char* move;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"the graph window's site box", [&] { PickAnotherSite(*graphs->Cmb_ParentOD); }},
        {"the comments window's site box", [&] { PickAnotherSite(*comments->Cmb_Parent); }},
        {"a row of the sites list", [&] { ClickOtherSitesRow(*sites); }},
        {"a row of the schedule", [&] { ClickOtherScheduleRow(*schedule); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        // A site chosen in the readings window itself first, so that the
        // move is also one back to the site it showed before.
        const long before = Seasons().Sites().CurrentRID();
        PickAnotherSite(*readings->Cmb_ParentOD);
        QApplication::processEvents();
        ASSERT_NE(Seasons().Sites().CurrentRID(), before);
        PickSite(*graphs->Cmb_ParentOD, before);
        QApplication::processEvents();
        ASSERT_EQ(Seasons().Sites().CurrentRID(), before);
        EXPECT_EQ(readings->Cmb_ParentOD->currentData().toLongLong(), before)
            << "back to the site before, the readings window's site box shows "
            << readings->Cmb_ParentOD->currentText().toStdString();
        const int rowBefore = sites->MSHFlexGrid_Sites->currentIndex().row();
        c.make();
        QApplication::processEvents();
        const long now = Seasons().Sites().CurrentRID();
        EXPECT_NE(now, before) << "the site did not move";
        EXPECT_EQ(readings->Cmb_ParentOD->currentData().toLongLong(), now)
            << "the readings window's site box shows " << readings->Cmb_ParentOD->currentText().toStdString();
        EXPECT_EQ(ShownStore().Name(), Seasons().Sites().RName()) << "the grid shows another site";
        // Back in the readings window: the window that moved follows too.
        PickSite(*readings->Cmb_ParentOD, before);
        QApplication::processEvents();
        ASSERT_EQ(Seasons().Sites().CurrentRID(), before);
        EXPECT_EQ(graphs->Cmb_ParentOD->currentData().toLongLong(), before) << "the graph window's site box";
        EXPECT_EQ(comments->Cmb_Parent->currentData().toLongLong(), before) << "the comments window's site box";
        EXPECT_EQ(sites->MSHFlexGrid_Sites->currentIndex().row(), rowBefore) << "the sites list's row";
    }
    main.close();
}

// With the option to ask before readings are saved, a run over sites started
// with a reading typed asks first before it leaves the site: Cancel starts no
// run and keeps the reading shown and unsaved, No runs without it, Yes saves
// it and runs.
TEST_F(DriveTest, CancelToTheSaveQuestionAtTheStartOfARunStartsNoRun) {
    MDIForm_Terva& main = Start();
    auto* readings = OpenReadingsThatAsk(main);
    ASSERT_NE(readings, nullptr);
    const std::string season = SeasonFile();
    const long start = Seasons().Sites().CurrentRID();
    AnswerWith& boxes = AnswerBoxes();
    frm_Update update(&main);
    update.show();
    update.Opt_WhichSite->button(0)->click();
    QApplication::processEvents();

    int value = 70;
    for (const int answer : {vbCancel, vbNo, vbYes}) {
        SCOPED_TRACE(answer == vbCancel ? "Cancel" : answer == vbNo ? "No" : "Yes");
        const std::string before = test::DatabaseContents(season);
        const std::string typed = std::to_string(++value);
        TypeIntoLastReading(*readings, QString::fromStdString(typed));
        const std::string name = ShownStore().Name();
        QApplication::processEvents();
        draw::QtPictureSurface& grid = *readings->Pic_Grid[1];
        const QImage typedOnScreen = OnScreen(grid, InView(grid));
        boxes.texts.clear();
        boxes.answer = answer;
        std::string atTheFirstSite;
        boxes.asked = [&] {
            if (boxes.texts.size() == 2) atTheFirstSite = test::DatabaseContents(season);
        };

        test::Press(update, "Update");
        QApplication::processEvents();
        // The run itself asks on, about its own changes, once at each site it
        // changes; with the reading dropped it changes none.
        if (answer != vbYes) {
            ASSERT_EQ(boxes.texts.size(), 1u) << "one question";
        } else {
            ASSERT_GE(boxes.texts.size(), 2u) << "the run asked nothing of its own";
            const std::set<std::string> asked(boxes.texts.begin() + 1, boxes.texts.end());
            EXPECT_EQ(asked.size(), boxes.texts.size() - 1) << "a site asked about twice";
        }
        EXPECT_NE(boxes.texts[0].find(name), std::string::npos) << boxes.texts[0];
        EXPECT_EQ(Seasons().Sites().CurrentRID(), start);
        if (answer == vbCancel) {
            EXPECT_EQ(update.Logic().LastRun().sites, 0) << "the run started at Cancel";
            EXPECT_EQ(ShownReading().rfind(typed, 0), 0u) << "the reading typed is gone: " << ShownReading();
            EXPECT_TRUE(OnScreen(grid, InView(grid)) == typedOnScreen) << "the grid on the screen changed";
            EXPECT_TRUE(test::DatabaseContents(season) == before) << "Cancel saved the reading";
            // Still pending: the readings window's Close asks again.
            boxes.texts.clear();
            boxes.answer = vbNo;
            test::Press(*readings, "Close");
            QApplication::processEvents();
            EXPECT_EQ(boxes.texts.size(), 1u) << "the reading was no longer to be saved";
            readings = ShowChild<Frm_Readings>(main, window_names::kReadings);
            ASSERT_NE(readings, nullptr);
        } else {
            EXPECT_EQ(update.Logic().LastRun().sites, 12) << "the run did not go over every site";
            // The last column is an estimate that the run works out again:
            // the file as the run's first site found it tells the answer.
            if (answer == vbYes) {
                EXPECT_NE(atTheFirstSite, before) << "Yes did not save";
            } else {
                EXPECT_TRUE(test::DatabaseContents(season) == before) << "No saved";
            }
        }
        boxes.asked = nullptr;
    }
    update.close();
    main.close();
}

// Every site's deficits of the readings as a run over the whole season
// would not leave them: what it works out again differs at every site.
void SpoilDeficits(const std::string& season) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(season.c_str(), &db), SQLITE_OK);
    for (int site = 1; site <= 12; ++site) {
        const std::string sql = "UPDATE SITE" + std::to_string(site) + " SET DEFICIT = 999 WHERE TYPE > 0";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);
}

// Probe > Update with the readings or the graph window active opens on the
// current season and site whatever the choices saved; with the sites window
// active, on the choices saved.
TEST_F(DriveTest, ProbeUpdateFromTheReadingsOrGraphWindowOpensOnTheCurrentSite) {
    MDIForm_Terva& main = Start({window_names::kSites, window_names::kReadings, window_names::kGraphs});
    QWidget* const sites = OpenChild<frm_Sites2>(main);
    QWidget* const readings = OpenChild<Frm_Readings>(main);
    QWidget* const graphs = OpenChild<frm_Graphs>(main);
    ASSERT_TRUE(sites && readings && graphs);
    // Saved: every site of the current season.
    SaveLocalSetting("Update", "WhichSeason", Variant(2));
    SaveLocalSetting("Update", "WhichSite", Variant(0));
    QAction* item = MenuItem(main, "mnu_Probe", 3);
    ASSERT_NE(item, nullptr);
    const struct {
        const char* active;
        QWidget* window;
        int season, site;
    } cases[] = {
        {"the graph window", graphs, 2, 2},
        {"the sites window", sites, 2, 0},
        {"the readings window", readings, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active);
        main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(c.window->parentWidget()));
        QApplication::processEvents();
        int season = -1, site = -1;
        test::WhenShown([] { return qobject_cast<frm_Update*>(QApplication::activeModalWidget()); },
                        [&](QWidget& window) {
                            auto& update = static_cast<frm_Update&>(window);
                            season = update.Opt_WhichSeason->checkedId();
                            site = update.Opt_WhichSite->checkedId();
                            // The close box saves no choice.
                            update.close();
                        });
        item->trigger();
        QApplication::processEvents();
        EXPECT_EQ(season, c.season) << "\"Which Season\"";
        EXPECT_EQ(site, c.site) << "\"Which Sites\"";
    }
    ExpectNoErrorReports();
}

// With the option to ask before readings are saved, an update run over
// every site started from its menu asks at each site it changes, offering
// "Yes to all" and "No to all" beside Yes, No and Cancel: Yes and No answer
// for their site, the "to all" answers for every site after it too, and
// Cancel stops the run where it asked, with nothing of that site written.
TEST_F(DriveTest, AnUpdateRunOverEverySiteAsksAtEachSiteUntilAnAnswerForAll) {
    MDIForm_Terva& main = Start();
    const std::string season = SeasonFile();
    // The demonstration season holds what a run without the question saves.
    const std::string worked = test::DatabaseContents(season);
    SpoilDeficits(season);
    const std::string spoilt = test::DatabaseContents(season);
    ASSERT_NE(spoilt, worked);
    AnswerWith& boxes = AnswerBoxes();
    QAction* item = MenuItem(main, "mnu_Probe", 3);
    ASSERT_NE(item, nullptr);
    const auto runFromTheMenu = [&] {
        UpdateRunResult run;
        test::WhenShown([] { return qobject_cast<frm_Update*>(QApplication::activeModalWidget()); },
                        [&](QWidget& window) {
                            auto& update = static_cast<frm_Update&>(window);
                            update.Opt_WhichSite->button(0)->click();
                            update.chk_WholeSeason->setChecked(true);
                            test::Press(update, "Update");
                            run = update.Logic().LastRun();
                            update.close();
                        });
        boxes.texts.clear();
        boxes.buttons.clear();
        item->trigger();
        QApplication::processEvents();
        return run;
    };

    SaveLocalSetting("GENERAL", "ReadingsSave", Variant(1));
    const struct {
        const char* name;
        int answer;
        std::size_t questions;
        int sites;
        bool saved;
    } cases[] = {
        {"Cancel", vbCancel, 1, 1, false}, {"No to all", vbNoToAll, 1, 12, false},  {"No", vbNo, 12, 12, false},
        {"Yes", vbYes, 12, 12, true},      {"Yes to all", vbYesToAll, 1, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every site changes again.
        SpoilDeficits(season);
        boxes.answer = c.answer;
        const UpdateRunResult run = runFromTheMenu();
        ASSERT_EQ(boxes.texts.size(), c.questions);
        EXPECT_EQ(boxes.texts[0].rfind("Save changes: ", 0), 0u) << boxes.texts[0];
        if (c.questions > 1) {
            EXPECT_NE(boxes.texts.front(), boxes.texts.back()) << "asked twice about one site";
        }
        for (const int offered : boxes.buttons) EXPECT_EQ(offered, vbYesNoCancelToAll);
        EXPECT_EQ(run.cancelled, c.answer == vbCancel);
        EXPECT_EQ(run.sites, c.sites);
        EXPECT_TRUE(test::DatabaseContents(season) == (c.saved ? worked : spoilt))
            << (c.saved ? "some site left unsaved" : "saved without a Yes");
    }
    // Without the question the run finds nothing that Yes left unsaved.
    SaveLocalSetting("GENERAL", "ReadingsSave", Variant(0));
    const UpdateRunResult run = runFromTheMenu();
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(run.sites, 12);
    EXPECT_TRUE(test::DatabaseContents(season) == worked);
    main.close();
}

// The predictions window reads the readings as it opens, which asks about
// a reading typed; Cancel there and again at another site in its tree keeps
// the tree and the site, with the changes still to be saved.
TEST_F(DriveTest, CancelToTheSaveQuestionInThePredictionsTreeKeepsTheSite) {
    MDIForm_Terva& main = Start();
    auto* readings = OpenReadingsWithAReadingTyped(main, QStringLiteral("66"));
    ASSERT_NE(readings, nullptr);
    const long start = Seasons().Sites().CurrentRID();
    AnswerWith& boxes = AnswerBoxes();
    bool driven = false;
    test::WhenShown([] { return qobject_cast<Frm_Predictions*>(QApplication::activeModalWidget()); },
                    [&](QWidget& window) {
                        auto& predictions = static_cast<Frm_Predictions&>(window);
                        EXPECT_EQ(boxes.texts.size(), 1u) << "the opening asks once";
                        QTreeWidgetItem* here = predictions.TV_Sites->currentItem();
                        QTreeWidgetItem* other = AnotherSite(*predictions.TV_Sites);
                        ASSERT_NE(other, nullptr) << "the tree holds no other site";
                        boxes.texts.clear();
                        predictions.TV_Sites->setCurrentItem(other);
                        emit predictions.TV_Sites->itemClicked(other, 0);
                        QApplication::processEvents();
                        EXPECT_EQ(boxes.texts.size(), 1u) << "the move asks once";
                        EXPECT_EQ(Seasons().Sites().CurrentRID(), start) << "the site changed at Cancel";
                        EXPECT_EQ(predictions.TV_Sites->currentItem(), here) << "the tree left the current site";
                        // The keys move the tree as a click does.
                        boxes.texts.clear();
                        predictions.TV_Sites->setFocus();
                        SendKey(*predictions.TV_Sites,
                                predictions.TV_Sites->currentItem() == other ? Qt::Key_Up : Qt::Key_End);
                        QApplication::processEvents();
                        EXPECT_EQ(boxes.texts.size(), 1u) << "the key's move asks once";
                        EXPECT_EQ(Seasons().Sites().CurrentRID(), start) << "the key's move changed the site at Cancel";
                        EXPECT_EQ(predictions.TV_Sites->currentItem(), here) << "the tree left the current site";
                        auto* message = predictions.findChild<QLabel*>(QStringLiteral("lbl_message"));
                        ASSERT_NE(message, nullptr);
                        EXPECT_EQ(message->text().toStdString(), "") << "the status line";
                        predictions.close();
                        driven = true;
                    });
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Readings", 6));
    EXPECT_TRUE(driven) << "the predictions window opened";
    // The window's own update works out the estimates again, the last column
    // among them; the changes are still to be saved.
    boxes.texts.clear();
    boxes.answer = vbNo;
    test::Press(*readings, "Close");
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts.size(), 1u) << "the reading was no longer to be saved";
    main.close();
}

// The update options, the readings export and the report designer on the
// current season: Cancel to the question at a site clicked in their tree
// keeps the site, and the tree's highlight goes back to it, where it stayed
// on the site clicked.
TEST_F(DriveTest, CancelToTheSaveQuestionInARunWindowsTreeKeepsTheHighlightOnTheSite) {
    MDIForm_Terva& main = Start();
    auto* readings = OpenReadingsWithAReadingTyped(main, QStringLiteral("67"));
    ASSERT_NE(readings, nullptr);
    const long start = Seasons().Sites().CurrentRID();
    AnswerWith& boxes = AnswerBoxes();
    const std::vector<test::TreeWindowCase> cases = test::RunWindowsWithSiteTrees(&main);
    const QString here = QStringLiteral("S%1").arg(start);
    for (const test::TreeWindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TreeWindowOpened opened = c.open();
        opened.window->show();
        QApplication::processEvents();
        ASSERT_TRUE(opened.current);
        opened.current->click();
        QApplication::processEvents();
        QTreeWidget& tree = *opened.tree;
        QTreeWidgetItem* other = nullptr;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            const QString key = (*it)->data(0, Qt::UserRole).toString();
            if (key.startsWith('S') && key != here) other = *it;
        }
        ASSERT_NE(other, nullptr) << "the tree holds no other site";
        boxes.texts.clear();
        boxes.answer = vbCancel;
        tree.setCurrentItem(other);
        emit tree.itemClicked(other, 0);
        QApplication::processEvents();
        EXPECT_EQ(boxes.texts.size(), 1u) << "the click asks once";
        EXPECT_EQ(Seasons().Sites().CurrentRID(), start) << "the site changed at Cancel";
        const QTreeWidgetItem* shown = tree.currentItem();
        EXPECT_TRUE(shown && shown->data(0, Qt::UserRole).toString() == here && shown->isSelected())
            << "the tree's highlight stayed on the site clicked";
        opened.window->close();
    }
    boxes.texts.clear();
    boxes.answer = vbNo;
    test::Press(*readings, "Close");
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts.size(), 1u) << "the reading was no longer to be saved";
    main.close();
}

// The seasons-and-sites chooser's OK builds a run: Cancel to the question
// keeps the chooser open on the same site, without telling the user that no
// site matches; No closes it with the run built.
TEST_F(DriveTest, CancelToTheSaveQuestionAtTheBatchChooserKeepsItOpen) {
    MDIForm_Terva& main = Start();
    auto* readings = OpenReadingsThatAsk(main);
    ASSERT_NE(readings, nullptr);
    const std::string season = SeasonFile();
    const long start = Seasons().Sites().CurrentRID();
    AnswerWith& boxes = AnswerBoxes();
    const std::string before = test::DatabaseContents(season);
    TypeIntoLastReading(*readings, QStringLiteral("77"));
    Frm_GetBigLoop& chooser = GetBigLoopDialog();
    chooser.show();
    QApplication::processEvents();
    test::Press(chooser, "Which Sites", "All");

    test::Press(chooser, "Copy");
    QApplication::processEvents();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(chooser.isVisible()) << "the chooser closed at Cancel";
    EXPECT_FALSE(chooser.Logic().OK());
    EXPECT_EQ(chooser.lbl_status->text().toStdString(), "") << "the status blames the choice";
    EXPECT_EQ(Seasons().Sites().CurrentRID(), start);
    EXPECT_EQ(ShownReading().rfind("77", 0), 0u) << ShownReading();
    EXPECT_TRUE(test::DatabaseContents(season) == before) << "Cancel saved the reading";

    boxes.texts.clear();
    boxes.answer = vbNo;
    test::Press(chooser, "Copy");
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_TRUE(chooser.Logic().OK());
    Seasons().BigLoopEnd();
    EXPECT_EQ(Seasons().Sites().CurrentRID(), start);
    main.close();
}

// A command that reloads the readings asks about a reading typed; Cancel
// keeps it shown and still to be saved, with no second question.
TEST_F(DriveTest, CancelToTheSaveQuestionAsTheReadingsReloadKeepsTheReadingTyped) {
    MDIForm_Terva& main = Start();
    auto* readings = OpenReadingsThatAsk(main);
    ASSERT_NE(readings, nullptr);
    const std::string season = SeasonFile();
    AnswerWith& boxes = AnswerBoxes();
    const auto menu = [&](const char* array, int index) {
        return [&main, array, index] {
            QAction* item = MenuItem(main, array, index);
            ASSERT_NE(item, nullptr);
            item->trigger();
        };
    };
    struct Case {
        const char* command;
        std::function<void()> give;
    };
    const Case cases[] = {
        {"Display > Counts", menu("mnu_Display", 1)},
        {"Display > Normal", menu("mnu_Display", 0)},
        {"the graph window brought forward",
         [&] {
             ChildWindows().Open(window_names::kGraphs);
             QApplication::processEvents();
         }},
    };
    int value = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string before = test::DatabaseContents(season);
        const std::string typed = std::to_string(++value);
        TypeIntoLastReading(*readings, QString::fromStdString(typed));
        boxes.texts.clear();
        boxes.answer = vbCancel;
        c.give();
        QApplication::processEvents();
        EXPECT_EQ(boxes.texts.size(), 1u) << "one question";
        EXPECT_EQ(ShownReading().rfind(typed, 0), 0u) << "the reading typed is gone: " << ShownReading();
        EXPECT_TRUE(test::DatabaseContents(season) == before) << "Cancel saved the reading";
        // Still to be saved: "Close" asks, and Yes saves it.
        boxes.texts.clear();
        boxes.answer = vbYes;
        test::Press(*readings, "Close");
        QApplication::processEvents();
        EXPECT_EQ(boxes.texts.size(), 1u) << "the reading was no longer to be saved";
        EXPECT_TRUE(test::DatabaseContents(season) != before) << "Yes did not save the reading";
        readings = ShowChild<Frm_Readings>(main, window_names::kReadings);
        ASSERT_NE(readings, nullptr);
    }
    main.close();
}

// A second season beside the demonstration's, its file a copy.
long AddSecondSeason(const std::string& home) {
    const std::string all = Seasons().DatabaseName();
    const long first = Seasons().RID();
    const long id = first + 1;
    std::filesystem::copy_file(home + "2025DATA.MDB", home + "2026DATA.MDB");
    const std::string file = Seasons().GetFieldS("DatabaseName");
    const std::string copy = file.substr(0, file.size() - std::string("2025DATA.MDB").size()) + "2026DATA.MDB";
    EXPECT_TRUE(DoActionQuery("INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (" + std::to_string(id) +
                                  ", '2026', 'Second season', '" + copy + "')",
                              all));
    // The register reads its seasons again.
    Seasons().Sort();
    EXPECT_TRUE(Seasons().FindRID(first));
    return id;
}

// A season chosen in a season box with a reading typed asks first; Cancel
// keeps the season, every season box on it and the reading typed.
TEST_F(DriveTest, CancelToTheSaveQuestionAtAnotherSeasonKeepsEverySeasonBox) {
    MDIForm_Terva& main = Start();
    const long first = Seasons().RID();
    const QString firstName = QString::fromStdString(Seasons().GetFieldS("NAME"));
    const long second = AddSecondSeason(program.Home());
    SaveLocalSetting("GENERAL", "ReadingsSave", Variant(1));
    OpenWindows({window_names::kSites, window_names::kSchedule, window_names::kGraphs, window_names::kReadings});
    auto* sites = OpenChild<frm_Sites2>(main);
    auto* schedule = OpenChild<frm_Schedule>(main);
    auto* graphs = OpenChild<frm_Graphs>(main);
    auto* readings = OpenChild<Frm_Readings>(main);
    ASSERT_TRUE(sites && schedule && graphs && readings);
    const std::string season = SeasonFile();
    const long site = Seasons().Sites().CurrentRID();
    AnswerWith& boxes = AnswerBoxes();

    const auto pick = [](QComboBox& box, long id) {
        const int i = box.findData(QVariant::fromValue<qlonglong>(id));
        ASSERT_GE(i, 0) << "the season box lists no season " << id;
        box.setCurrentIndex(i);
        emit box.activated(i);
    };
    auto* seasonsWindow = OpenChild<frm_Seasons>(main);
    ASSERT_NE(seasonsWindow, nullptr);
    // It listed the seasons before the second was added.
    seasonsWindow->Logic().RefreshListBox();
    // Every season box that follows the current season.
    const auto boxesShow = [&](long id) {
        std::string wrong;
        const QListWidgetItem* row = seasonsWindow->lst_Seasons->currentItem();
        const QString name = id == first ? firstName : QStringLiteral("Second season");
        if (!row || !row->text().contains(name))
            wrong += "the seasons window shows " + (row ? row->text().toStdString() : std::string("nothing")) + "; ";
        for (const auto& [name, box] : {std::pair<const char*, QComboBox*>{"the sites list's", sites->Cmb_Season},
                                        {"the schedule's", schedule->Cmb_Season}})
            if (box->currentData().toLongLong() != id)
                wrong += std::string(name) + " shows " + box->currentText().toStdString() + "; ";
        return wrong;
    };
    struct Case {
        const char* where;
        std::function<void(long)> choose;
    };
    const Case cases[] = {
        {"the schedule's season box", [&](long id) { pick(*schedule->Cmb_Season, id); }},
        {"the sites list's season box", [&](long id) { pick(*sites->Cmb_Season, id); }},
        {"the seasons window's list",
         [&](long) {
             QListWidget& list = *seasonsWindow->lst_Seasons;
             for (int i = 0; i < list.count(); ++i)
                 if (list.item(i)->text().contains(QStringLiteral("Second season"))) return list.setCurrentRow(i);
             ADD_FAILURE() << "the seasons window lists no second season";
         }},
        {"the group editor's season box",
         [&](long id) {
             test::WhenShown([] { return qobject_cast<Frm_GroupEditor*>(QApplication::activeModalWidget()); },
                             [&](QWidget& window) {
                                 auto& editor = static_cast<Frm_GroupEditor&>(window);
                                 const int i = editor.Cmb_Season->findData(QVariant::fromValue<qlonglong>(id));
                                 ASSERT_GE(i, 0);
                                 editor.Cmb_Season->setCurrentIndex(i);
                                 QApplication::processEvents();
                                 EXPECT_EQ(editor.Cmb_Season->currentData().toLongLong(), Seasons().RID())
                                     << "the group editor's season box shows "
                                     << editor.Cmb_Season->currentText().toStdString();
                                 editor.reject();
                             });
             ShowGroupEditor(&main);
         }},
    };
    int value = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        for (const int answer : {vbCancel, vbNo, vbYes}) {
            SCOPED_TRACE(answer == vbCancel ? "Cancel" : answer == vbNo ? "No" : "Yes");
            boxes.answer = vbNo;
            if (Seasons().RID() != first) pick(*sites->Cmb_Season, first);
            QApplication::processEvents();
            ASSERT_EQ(Seasons().RID(), first);
            readings = ShowChild<Frm_Readings>(main, window_names::kReadings);
            ASSERT_NE(readings, nullptr);
            ASSERT_EQ(boxesShow(first), "");
            const std::string before = test::DatabaseContents(season);
            const std::string typed = std::to_string(++value);
            TypeIntoLastReading(*readings, QString::fromStdString(typed));
            QApplication::processEvents();
            boxes.texts.clear();
            boxes.answer = answer;

            c.choose(second);
            QApplication::processEvents();
            ASSERT_EQ(boxes.texts.size(), 1u) << "one question";
            if (answer == vbCancel) {
                EXPECT_EQ(Seasons().RID(), first) << "the season changed at Cancel";
                EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
                EXPECT_EQ(boxesShow(first), "");
                EXPECT_EQ(graphs->Cmb_ParentOD->currentData().toLongLong(), site);
                EXPECT_EQ(ShownReading().rfind(typed, 0), 0u) << "the reading typed is gone: " << ShownReading();
                EXPECT_TRUE(test::DatabaseContents(season) == before) << "Cancel saved the reading";
            } else {
                EXPECT_EQ(Seasons().RID(), second) << "the season did not change";
                EXPECT_EQ(boxesShow(second), "");
                EXPECT_EQ(test::DatabaseContents(season) != before, answer == vbYes)
                    << (answer == vbYes ? "Yes did not save" : "No saved");
            }
        }
    }
    main.close();
}

// The Readings menu, opened, offers what needs the readings window only
// while that window is the active one: closed, or another window in front,
// its Sort, column and Update items are off, as with no window at all. The
// readings window closed last left them as it had set them, its column's
// "Calculate effective gain with..." among them.
TEST_F(DriveTest, TheReadingsMenuOpenedFollowsTheWindowInFront) {
    MDIForm_Terva& main = Start();
    QMenu* menu = main.TitleMenu("MReadings");
    ASSERT_NE(menu, nullptr);
    const auto offered = [&] {
        emit menu->aboutToShow();
        std::vector<std::string> on;
        for (int i : {1, 3, 4, 5, 7, 10, 11, 13, 14}) {
            QAction* item = MenuItem(main, "mnu_Readings", i);
            if (item != nullptr && item->isVisible() && item->isEnabled())
                on.push_back(QString(item->text()).remove('&').toStdString());
        }
        return on;
    };
    const std::vector<std::string> withReadings = {
        "Sort", "Delete Columns...", "Insert Column...", "Average Readings...", "Display", "Update", "Options..."};
    struct Case {
        const char* what;
        std::function<void()> make;
        bool readings;
    };
    // By its close box, as a user closes it.
    const auto closeReadings = [&] {
        QMdiSubWindow* sub = FrameNamed(main, window_names::kReadings, true);
        if (sub != nullptr) sub->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const Case cases[] = {
        {"the readings window in front", [] { ChildWindows().Open(window_names::kReadings); }, true},
        {"the sites window in front", [] { ChildWindows().Open(window_names::kSites); }, false},
        {"the readings window again", [] { ChildWindows().Open(window_names::kReadings); }, true},
        {"the readings window closed", closeReadings, false},
        {"the readings window back", [] { ChildWindows().Open(window_names::kReadings); }, true},
        {"every other window closed",
         [] {
             for (const char* name : {window_names::kSites, window_names::kGraphs, window_names::kComments,
                                      window_names::kSummary, window_names::kSchedule, window_names::kSeasons})
                 ChildWindows().Unload(name);
             QApplication::processEvents();
             ChildWindows().Open(window_names::kReadings);
         },
         true},
        {"the readings window, the last one, closed", closeReadings, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        QApplication::processEvents();
        const std::vector<std::string> on = offered();
        if (c.readings) {
            for (const std::string& item : withReadings)
                EXPECT_NE(std::find(on.begin(), on.end(), item), on.end()) << item << " is off";
        } else {
            EXPECT_EQ(on, std::vector<std::string>{});
        }
    }
    main.close();
}

}  // namespace
}  // namespace terva
namespace terva {
namespace {

// A site with fewer than three root zones: Readings > Sort and Graphs >
// Time Graphs > Selected Rows list its own zones and no blank item for the
// zones it lacks (a blank stood for whichever row had no name); a zone ticked
// in Selected Rows is stored as that zone's row.
TEST_F(DriveTest, SortAndSelectedRowsListTheSitesOwnRootZones) {
    MDIForm_Terva& main = Start();
    const auto shown = [](QMenu* menu) {
        std::vector<std::string> texts;
        emit menu->aboutToShow();
        for (QAction* a : menu->actions()) {
            if (a->isVisible()) texts.push_back(a->text().toStdString());
        }
        return texts;
    };
    const auto zonesOf = [](const std::vector<std::string>& texts) {
        std::vector<std::string> zones;
        for (const std::string& t : texts) {
            if (t.find('-') != std::string::npos) zones.push_back(t);
        }
        return zones;
    };
    struct Case {
        const char* zones;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"0-60~20-60~0-100", {"0-60 cm", "20-60 cm", "0-100 cm"}},
        {"0-60~20-60", {"0-60 cm", "20-60 cm"}},
        {"0-60", {"0-60 cm"}},
        {"0-60~~", {"0-60 cm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zones);
        ASSERT_TRUE(Seasons().Sites().SaveField("ZONES", c.zones));
        ChildWindows().Open(window_names::kReadings);
        QApplication::processEvents();
        emit main.TitleMenu("MReadings")->aboutToShow();
        QMenu* sort = MenuItem(main, "mnu_Readings", 1)->menu();
        ASSERT_NE(sort, nullptr);
        const std::vector<std::string> sorts = shown(sort);
        EXPECT_EQ(std::count(sorts.begin(), sorts.end(), std::string()), 0) << "a blank Sort item";
        EXPECT_EQ(zonesOf(sorts), c.shown);
        // The readings sorted by the site's last zone: that item alone ticked.
        for (QAction* a : sort->actions()) {
            if (a->isVisible() && a->text().toStdString() == c.shown.back()) a->trigger();
        }
        QApplication::processEvents();
        std::vector<std::string> ticked;
        for (QAction* a : sort->actions()) {
            if (a->isVisible() && a->isChecked()) ticked.push_back(a->text().toStdString());
        }
        EXPECT_EQ(ticked, std::vector<std::string>{c.shown.back()});

        ChildWindows().Open(window_names::kGraphs);
        QApplication::processEvents();
        emit main.TitleMenu("mGraphs")->aboutToShow();
        QMenu* rows = MenuItem(main, "mnu_WhichRows", 1)->menu();
        ASSERT_NE(rows, nullptr);
        const std::vector<std::string> plotted = shown(rows);
        EXPECT_EQ(std::count(plotted.begin(), plotted.end(), std::string()), 0) << "a blank Selected Rows item";
        EXPECT_EQ(zonesOf(plotted), c.shown);
        // The site's last zone ticked or unticked is stored by its row name.
        const std::string row = "RZ" + std::to_string(c.shown.size());
        QAction* zone = nullptr;
        for (QAction* a : rows->actions()) {
            if (a->isVisible() && a->text().toStdString() == c.shown.back()) zone = a;
        }
        ASSERT_NE(zone, nullptr);
        zone->trigger();
        QApplication::processEvents();
        emit main.TitleMenu("mGraphs")->aboutToShow();
        std::vector<std::string> stored;
        std::istringstream entries(Seasons().Sites().GetFieldS("Rows"));
        for (std::string entry; std::getline(entries, entry, '~');) stored.push_back(entry);
        EXPECT_EQ(std::count(stored.begin(), stored.end(), row) == 1, zone->isChecked())
            << Seasons().Sites().GetFieldS("Rows");
        EXPECT_EQ(std::count(stored.begin(), stored.end(), std::string()), 0) << Seasons().Sites().GetFieldS("Rows");
    }
    ExpectNoErrorReports();
    main.close();
}

// The field lists window shows the same rows by their names: a site with
// one root zone shows no blank entry for the two it lacks, where adding one
// added whichever row has no name (the second zone's) to the list.
TEST_F(DriveTest, TheFieldListsWindowListsTheSitesOwnRootZones) {
    Start();
    ASSERT_TRUE(Seasons().Sites().SaveField("ZONES", "0-60"));
    ReadFieldListNames("ID,Name\r\n1,\"Roots\"\r\n");
    ReadFieldListItems("ListID,FieldName,gStyle,ScaleMax,ScaleMin,gType\r\n");
    Frm_FieldLists w([] { return true; });
    w.show();
    QApplication::processEvents();
    w.Chk_Alias[0]->setChecked(true);
    QApplication::processEvents();
    std::vector<std::string> fields;
    for (int i = 0; i < w.lst_Fields->count(); ++i) fields.push_back(w.lst_Fields->item(i)->text().toStdString());
    EXPECT_EQ(std::count(fields.begin(), fields.end(), std::string()), 0) << "a blank field";
    const auto zone = std::find(fields.begin(), fields.end(), "0-60 cm");
    ASSERT_NE(zone, fields.end());
    // The zone and the deficit after it each add their own row.
    for (const char* name : {"0-60 cm", "DEFICIT"}) {
        const auto at = std::find(fields.begin(), fields.end(), name);
        ASSERT_NE(at, fields.end()) << name;
        w.lst_Fields->setCurrentRow(static_cast<int>(at - fields.begin()));
        w.cmd_DoIt[0]->click();
        QApplication::processEvents();
    }
    std::vector<std::string> added;
    for (int i = 1; i <= FieldListItemCount(); ++i) added.push_back(FieldListItemName(i));
    EXPECT_EQ(added, (std::vector<std::string>{"RZ1", "DEFICIT"}));
    w.close();
}

// A formula changed and one added in Probe > "&Formulas..." are the
// formulas the open site's graph rows plot once the window closes; the
// readings kept the formulas of their loading, the changed one plotting
// its old value and the added one no row, until the site was loaded again.
TEST_F(DriveTest, FormulasChangedInTheirWindowArePlottedAtOnce) {
    program.WriteFile("Shared/FORMULAS.TXT",
                      "Selected,Formula,Format,StyleNumber,Name,Number,Spare\r\n"
                      "0,\"1+1\",\"\",1,\"Two\",\"1\",\"\"\r\n");
    MDIForm_Terva& main = Start({window_names::kReadings, window_names::kGraphs});
    ASSERT_NE(OpenChild<frm_Graphs>(main), nullptr);
    messages_->agree = true;
    test::WhenShown([] { return qobject_cast<Frm_GlobalFormulas*>(QApplication::activeModalWidget()); },
                    [](QWidget& window) {
                        auto& formulas = static_cast<Frm_GlobalFormulas&>(window);
                        QAbstractItemModel* grid = formulas.TDBGrid1->model();
                        grid->setData(grid->index(0, 3), "2*3", Qt::EditRole);
                        test::Press(formulas, "Add");
                        grid->setData(grid->index(1, 3), "4", Qt::EditRole);
                        test::Press(formulas, "Ok");
                    });
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Probe", 11));
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    ASSERT_NE(store, nullptr);
    const int first = store->FieldCount() + 1;
    ASSERT_EQ(store->GraphFieldCount(), first + 1);
    const double expected[] = {6, 4};
    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE("G" + std::to_string(g + 1));
        EXPECT_EQ(store->GraphField(first + g).Name, "G" + std::to_string(g + 1));
        double value = 0;
        ASSERT_TRUE(store->GetUserValue(first + g, value));
        EXPECT_EQ(value, expected[g]);
    }
    ExpectNoErrorReports();
    main.close();
}

// A field an open graph plots through Graphs > Time Graphs > List added to
// that list in Graphs > "&Field Lists..." is drawn once the window closes;
// the graph kept the picture of before until something else redrew it.
TEST_F(DriveTest, AFieldAddedToThePlottedListIsDrawnOnceTheFieldListsClose) {
    program.WriteFile("Shared/FLISTS.TXT", "ID,Name\r\n1,\"Roots\"\r\n");
    program.WriteFile("Shared/FITEMS.TXT",
                      "ListID,FieldName,gStyle,ScaleMax,ScaleMin,gType\r\n1,\"RZ1\",0,\"\",\"\",0\r\n");
    MDIForm_Terva& main = Start({window_names::kReadings, window_names::kGraphs});
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_NE(graphs, nullptr);
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Lists", 0));
    test::WhenShown([] { return qobject_cast<Frm_FieldLists*>(QApplication::activeModalWidget()); },
                    [](QWidget& window) {
                        auto& lists = static_cast<Frm_FieldLists&>(window);
                        const auto deficit = lists.lst_Fields->findItems("DEFICIT", Qt::MatchExactly);
                        ASSERT_EQ(deficit.size(), 1);
                        lists.lst_Fields->setCurrentItem(deficit.first());
                        test::Press(lists, "Move field into list");
                        test::Press(lists, "Close");
                    });
    std::vector<draw::DrawnCall> drawn;
    test::LogDrawing(drawn, [&] { ASSERT_TRUE(ChooseMenuItem(main, "mnu_Graphs", 24)); });
    std::vector<std::string> texts;
    for (const draw::DrawnCall& c : drawn)
        if (c.device == &graphs->pct_Graph->Dev() && c.call.op == "TextOut") texts.push_back(c.call.args);
    const auto named = [&](const std::string& caption) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find('"' + caption + '"') != std::string::npos; });
    };
    EXPECT_TRUE(named("Deficit")) << "the added field's line";
    EXPECT_TRUE(named("0-60 cm")) << "the list's first field still";
    ExpectNoErrorReports();
    main.close();
}

// A global formula moved into a field list ("G1") is plotted when the
// time graph plots that list, beside the list's readings row; the graph
// found no row of that name and left it out.
TEST_F(DriveTest, AGlobalFormulaInThePlottedListIsDrawn) {
    program.WriteFile("Shared/FORMULAS.TXT",
                      "Selected,Formula,Format,StyleNumber,Name,Number,Spare\r\n"
                      "0,\"RZ1/2\",\"\",1,\"Half\",\"1\",\"\"\r\n");
    program.WriteFile("Shared/FLISTS.TXT", "ID,Name\r\n1,\"Roots\"\r\n");
    program.WriteFile("Shared/FITEMS.TXT",
                      "ListID,FieldName,gStyle,ScaleMax,ScaleMin,gType\r\n"
                      "1,\"RZ1\",0,\"\",\"\",0\r\n1,\"G1\",0,\"\",\"\",0\r\n");
    MDIForm_Terva& main = Start({window_names::kReadings, window_names::kGraphs});
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_NE(graphs, nullptr);
    std::vector<draw::DrawnCall> drawn;
    test::LogDrawing(drawn, [&] { ASSERT_TRUE(ChooseMenuItem(main, "mnu_Lists", 0)); });
    std::vector<std::string> texts;
    for (const draw::DrawnCall& c : drawn)
        if (c.device == &graphs->pct_Graph->Dev() && c.call.op == "TextOut") texts.push_back(c.call.args);
    for (const char* line : {"\"0-60 cm\"", "\"RZ1/2\""}) {
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [&](const std::string& t) { return t.find(line) != std::string::npos; }))
            << line << " is not drawn";
    }
    ExpectNoErrorReports();
    main.close();
}

}  // namespace
}  // namespace terva
