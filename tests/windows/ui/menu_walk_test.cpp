// A new user's first hour, offscreen: a first start in an empty program
// folder makes the demonstration season, then every menu item of the main
// window, and of each window an item opens, is chosen once and the windows
// it opened are closed again. It fails by the item's name on an error-report
// box, a message log shown with nothing new in it, an untranslated caption
// ("NT" and a number, "Cannot find form ID="), a window that stays open and
// a letter two shown items of one menu or window share.
// The sites, schedule and allocation drawings are checked for texts cut by
// their cells or rows, or drawn over one another; a posting is followed by
// every open window of the site.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/paths/program_home.h"
#include "base/vb/vb_format.h"
#include "db/quillon.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "draw/image_codec.h"
#include "draw/printer_keeper.h"
#include "draw/ui/frm_preview.h"
#include "draw/ui/frm_preview_reports.h"
#include "draw/ui/qt_device.h"
#include "draw/ui/qt_image_codec.h"
#include "draw/ui/qt_printer_keeper.h"
#include "draw/ui/qt_surfaces.h"
#include "graphs/ui/frm_graph_reports.h"
#include "intake/posting/post_readings.h"
#include "intake/posting/ui/frm_check_np.h"
#include "intake/posting/ui/frm_post_readings_file.h"
#include "options/graph_options.h"
#include "readings/gains/post_gains_window.h"
#include "readings/site_readings_store.h"
#include "readings/ui/frm_post_gains.h"
#include "readings/ui/frm_update.h"
#include "readings/vcr_data.h"
#include "reports/allocation/allocation_window.h"
#include "reports/allocation/ui/frm_allocation.h"
#include "reports/designer/ui/frm_export.h"
#include "runtime/settings/settings.h"
#include "runtime/system/closing.h"
#include "runtime/system/monitors.h"
#include "runtime/trace/trace_file.h"
#include "runtime/ui/qt_common_dialog.h"
#include "schedule/schedule_canvas.h"
#include "schedule/schedule_window.h"
#include "schedule/ui/frm_schedule.h"
#include "schedule/ui/frm_schedule_output.h"
#include "seasons/seasons.h"
#include "seasons/ui/frm_sites_order.h"
#include "seasons/ui/qt_batch_progress.h"
#include "support/many_sites.h"
#include "support/recording_opener.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/controls_inside.h"
#include "support/ui/cups_daemon.h"
#include "support/ui/drawn_calls.h"
#include "support/ui/file_box.h"
#include "support/ui/first_start.h"
#include "support/ui/mnemonics.h"
#include "support/ui/press.h"
#include "support/ui/when_shown.h"
#include "windows/child_windows.h"
#include "windows/graphs/graphs_window.h"
#include "windows/graphs/hot_spots_table.h"
#include "windows/graphs/ui/frm_graphs.h"
#include "windows/navigate.h"
#include "windows/readings/readings_grid.h"
#include "windows/readings/ui/frm_readings.h"
#include "windows/sites/ui/frm_sites2.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

std::string Plain(QString text) { return text.remove('&').toStdString(); }

// Texts a user reads in the window: captions of its controls, tabs and title.
std::vector<std::string> ShownTexts(QWidget& window) {
    std::vector<std::string> texts{window.windowTitle().toStdString()};
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) texts.push_back(l->text().toStdString());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) texts.push_back(b->text().toStdString());
        if (auto* g = qobject_cast<QGroupBox*>(w)) texts.push_back(g->title().toStdString());
        if (auto* t = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < t->count(); ++i) texts.push_back(t->tabText(i).toStdString());
        }
    }
    for (QAction* a : window.findChildren<QAction*>()) {
        if (a->isVisible()) texts.push_back(a->text().toStdString());
    }
    return texts;
}

class MenuWalk {
public:
    MenuWalk(MDIForm_Terva& main, WalkMessages& messages) : main_(main), messages_(messages) {}

    // Chooses every item of the window's menu bars.
    // The main window's menus alone, then those that act on the window in
    // front with each of the main child windows in front.
    void WalkMainWindow(QWidget& main) {
        WalkWindow(main, "main window");
        for (const char* name : {window_names::kReadings, window_names::kGraphs, window_names::kSites}) {
            ChildWindows().Open(name);
            QApplication::processEvents();
            // The pop-ups, as each window in front configures them.
            for (const char* popUp : {"m_GraphPopUp", "m_ReadingsPopUp", "m_SitesPopUp", "m_OnTop"}) {
                if (QMenu* menu = main_.TitleMenu(popUp)) {
                    emit menu->aboutToShow();
                    CheckLetters(MenuLetters(menu->actions()), std::string("the pop-up ") + popUp);
                }
            }
            WalkWindow(main, std::string("main window, ") + name + " in front");
            ChildWindows().Unload(name);
            QApplication::processEvents();
        }
    }
    void WalkWindow(QWidget& window, const std::string& path) {
        CheckTexts(window, path);
        // The main window's own bar; the bars of any other window within it.
        std::vector<QMenuBar*> bars;
        if (&window == &main_) {
            bars.push_back(main_.menuBar());
            CheckLetters(MenuLetters(main_.menuBar()->actions()), "the main window's menu bar");
        } else {
            for (QMenuBar* bar : window.findChildren<QMenuBar*>()) bars.push_back(bar);
            CheckLetters(test::ShownMnemonics(window), "[" + Plain(window.windowTitle()) + "]");
        }
        for (QMenuBar* bar : bars) {
            for (QAction* title : bar->actions()) WalkAction(window, title, path);
        }
    }

    std::vector<std::string> failures;
    int chosen = 0;

private:
    void WalkAction(QWidget& window, QAction* action, const std::string& path) {
        QPointer<QWidget> alive(&window);
        if (!action || action->isSeparator() || !action->isVisible() || !action->isEnabled()) return;
        const std::string name = path + " > " + Plain(action->text());
        if (QMenu* menu = action->menu()) {
            // A menu fills some of its items as it opens.
            emit menu->aboutToShow();
            CheckLetters(MenuLetters(menu->actions()), "the menu " + name);
            for (QAction* item : menu->actions()) {
                if (!alive || !alive->isVisible()) return;
                WalkAction(window, item, name);
            }
            return;
        }
        if (Skipped(window, action)) return;
        Choose(action, name);
    }

    // The items that end the run or close the season file the walk goes on in.
    bool Skipped(QWidget& window, QAction* action) const {
        if (&window != &main_) return false;
        const std::string array = action->objectName().toStdString();
        const int index = action->property("Index").toInt();
        return (array == "mnu_file" && (index == 2 || index == 17)) || array == "mnu_RecentFile";
    }

    struct Shown {
        std::set<QWidget*> windows;
        std::set<QMdiSubWindow*> children;
    };
    Shown Now() const {
        Shown s;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) s.windows.insert(w);
        }
        for (QMdiSubWindow* c : main_.MdiArea()->subWindowList()) {
            if (c->isVisible()) s.children.insert(c);
        }
        return s;
    }

    void Choose(QAction* action, const std::string& name) {
        ++chosen;
        const Shown before = Now();
        const std::size_t boxesBefore = messages_.boxes.size();
        const std::string outer = messages_.item;
        messages_.item = name;
        // A window that shows modally is walked and closed from within its own loop.
        auto* look = new QTimer;
        std::set<QWidget*> handled;
        QObject::connect(look, &QTimer::timeout, [&, look] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || handled.count(modal) || before.windows.count(modal)) return;
            handled.insert(modal);
            look->stop();
            Visit(*modal, name);
            look->start();
        });
        look->start(20);
        action->trigger();
        QApplication::processEvents();
        look->stop();
        delete look;
        // Windows that stay open after the item: walked, then closed.
        const Shown after = Now();
        for (QMdiSubWindow* child : after.children) {
            if (before.children.count(child)) continue;
            QPointer<QMdiSubWindow> c(child);
            if (QWidget* content = child->widget())
                WalkWindow(*content, name + " [" + Plain(child->windowTitle()) + "]");
            if (c) c->close();
            QApplication::processEvents();
            if (c && c->isVisible())
                failures.push_back(name + ": the window \"" + Plain(c->windowTitle()) + "\" stays open");
        }
        for (QWidget* w : after.windows) {
            if (before.windows.count(w) || handled.count(w)) continue;
            Visit(*w, name);
        }
        for (std::size_t i = boxesBefore; i < messages_.boxes.size(); ++i) {
            const Box& box = messages_.boxes[i];
            if (IsErrorReport(box)) failures.push_back(box.item + ": error box \"" + box.text + "\"");
            CheckText(box.text, box.item + " (box)");
        }
        messages_.item = outer;
    }

    // A window the item opened on its own: its menus, then closing it.
    void Visit(QWidget& window, const std::string& name) {
        QPointer<QWidget> w(&window);
        const std::string title = Plain(window.windowTitle());
        if (title == "Message Log") {
            const int messages = Program().TraceSink().messages;
            if (messages == messagesAtLog_)
                failures.push_back(name + ": the message log shows again with no new message");
            messagesAtLog_ = messages;
        }
        WalkWindow(window, name + " [" + title + "]");
        // Esc first, then the window's close box, answering No and then Yes.
        for (int attempt = 0; w && w->isVisible() && attempt < 3; ++attempt) {
            messages_.agree = attempt > 1;
            auto* dialog = qobject_cast<QDialog*>(w.data());
            if (dialog && attempt == 0) {
                dialog->reject();
            } else {
                w->close();
            }
            QApplication::processEvents();
        }
        messages_.agree = false;
        if (w && w->isVisible()) {
            failures.push_back(name + ": the window \"" + title + "\" stays open");
            w->hide();
        }
    }

    // Two shown items of one letter: the key runs neither at once, it moves
    // between them.
    static std::map<QChar, std::vector<std::string>> MenuLetters(const QList<QAction*>& items) {
        std::map<QChar, std::vector<std::string>> letters;
        for (QAction* item : items) {
            if (!item->isVisible() || item->isSeparator()) continue;
            const QChar letter = test::MnemonicOf(item->text());
            if (!letter.isNull()) letters[letter].push_back("\"" + item->text().toStdString() + "\"");
        }
        return letters;
    }
    void CheckLetters(const std::map<QChar, std::vector<std::string>>& letters, const std::string& where) {
        for (const auto& [letter, shown] : letters) {
            if (shown.size() < 2) continue;
            std::string names;
            for (const std::string& s : shown) names += " " + s;
            const std::string shared = "Alt+" + QString(letter).toStdString() + " is shared by" + names;
            // Once for each set of items, whichever window or menu shows them again.
            if (reported_.insert(shared).second) failures.push_back(where + ": " + shared);
        }
    }

    void CheckTexts(QWidget& window, const std::string& path) {
        for (const std::string& text : ShownTexts(window)) CheckText(text, path);
    }
    void CheckText(const std::string& text, const std::string& where) {
        static const QRegularExpression untranslated("\\bNT\\d+|Cannot find form ID=");
        if (untranslated.match(QString::fromStdString(text)).hasMatch() && reported_.insert(where + text).second) {
            failures.push_back(where + ": shows \"" + text + "\"");
        }
    }

    MDIForm_Terva& main_;
    WalkMessages& messages_;
    // The run's messages when the log last showed.
    int messagesAtLog_ = -1;
    std::set<std::string> reported_;
};

class MenuWalkTest : public FirstStartTest {
protected:
    // A first start makes the demonstration season; Block 102, a copy of
    // site 3 reading its readings table, is added before the next start.
    void StartWithSite3Copied() {
        {
            MDIForm_Terva first;
            StartOnTheScreen(first);
            first.close();
            QApplication::processEvents();
        }
        SetClosing(false);
        test::CopySitesTo(SeasonFile(), 14);
        StartServices();
    }
};

void ExpectAPostedReadingShowsInEveryOpenWindow(MDIForm_Terva& main, const test::TestProgram& program,
                                                WalkMessages& messages);

TEST_F(MenuWalkTest, EveryMenuItemOfAFirstStartWorks) {
    const test::RecordingOpener opener(program);
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    ASSERT_EQ(Seasons().RID(), demo::kDemoSeasonID) << "the first start makes the demonstration season";
    for (const Box& box : messages_->boxes) {
        EXPECT_FALSE(IsErrorReport(box)) << "the first start: " << box.text;
    }
    MenuWalk walk(main, *messages_);
    walk.WalkMainWindow(main);
    EXPECT_GT(walk.chosen, 100);
    for (const std::string& failure : walk.failures) ADD_FAILURE() << failure;
    main.close();
}

// A season of more sites than any list shows at once (TERVA_WALK_SITES
// asks another number): every menu item works; the readings window moves
// to the next site and back, another row is chosen and the rows sort; the
// update run over every site shows its progress and stops at the second
// press; a posting before the walk and one after it each show in every
// open window of its site.
TEST_F(MenuWalkTest, EveryMenuItemWorksOnASeasonOfManySites) {
    const char* asked = std::getenv("TERVA_WALK_SITES");
    const int sites = asked != nullptr ? std::atoi(asked) : 100;
    ASSERT_GT(sites, 12);
    {
        MDIForm_Terva first;
        StartOnTheScreen(first);
        first.close();
        QApplication::processEvents();
    }
    SetClosing(false);
    test::CopySitesTo(SeasonFile(), sites);
    // A new run of the program: its start hands the layers their services again.
    StartServices();
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    ASSERT_EQ(Seasons().Sites().Count(), sites);
    // Before the walk sets its options: one of the twelve original sites
    // (each copy reads its original's readings table).
    ASSERT_LE(Seasons().Sites().CurrentRID(), 12);
    ASSERT_NO_FATAL_FAILURE(ExpectAPostedReadingShowsInEveryOpenWindow(main, program, *messages_));
    MenuWalk walk(main, *messages_);
    walk.WalkMainWindow(main);
    for (const std::string& failure : walk.failures) ADD_FAILURE() << failure;
    // And after it, with every window the walk opened and closed, the
    // posting window among them.
    ASSERT_NO_FATAL_FAILURE(ExpectAPostedReadingShowsInEveryOpenWindow(main, program, *messages_));

    const auto step = [](const std::function<void()>& act) {
        act();
        QApplication::processEvents();
    };
    step([] { ChildWindows().Open(window_names::kSites); });
    step([] { ChildWindows().Open(window_names::kReadings); });
    auto* readings = OpenChild<Frm_Readings>(main);
    auto* sitesWindow = OpenChild<frm_Sites2>(main);
    ASSERT_TRUE(readings && sitesWindow);
    const long first = Seasons().Sites().CurrentRID();
    step([&] { test::SendKey(*readings, Qt::Key_PageDown, Qt::ControlModifier); });
    EXPECT_NE(Seasons().Sites().CurrentRID(), first);
    step([&] { test::SendKey(*readings, Qt::Key_PageUp, Qt::ControlModifier); });
    EXPECT_EQ(Seasons().Sites().CurrentRID(), first);

    QTableView& grid = *sitesWindow->MSHFlexGrid_Sites;
    step([&] {
        const int row = grid.currentIndex().row() == 1 ? 2 : 1;
        test::ClickAt(grid.viewport(), grid.visualRect(grid.model()->index(row, 1)).center());
    });
    EXPECT_NE(Seasons().Sites().CurrentRID(), first);
    step([&] {
        frm_SortOptions sort;
        sort.show();
        test::Press(sort, "First sort by", "Site Name");
        sort.Opt_Asc[1]->click();
        sort.cmd_Sort->click();
    });
    EXPECT_EQ(Seasons().SitesSort(), "NAME DESC,SITE");

    frm_Update update(&main);
    update.show();
    QApplication::processEvents();
    update.Opt_WhichSite->button(0)->click();
    // Pressed again once the run shows how far it is, as a user would.
    const QImage idle = update.Pic_Status->grab().toImage();
    bool progressShown = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &update, [&] {
        if (update.Logic().RunMode() == 0 || update.Pic_Status->grab().toImage() == idle) return;
        progressShown = true;
        look.stop();
        update.Cmd_DoIt[1]->click();
    });
    look.start(20);
    update.Cmd_DoIt[1]->click();
    look.stop();
    QApplication::processEvents();
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(update.Logic().LastRun().started);
    EXPECT_LT(update.Logic().LastRun().sites, sites) << "the run did not stop at the second press";
    update.close();
    ExpectNoErrorReports();
    main.close();
}

// A season emptied as a user empties it, then a new run: every menu item
// works on the demonstration season with its sites all deleted.
TEST_F(MenuWalkTest, EveryMenuItemWorksOnASeasonWithoutSites) {
    {
        MDIForm_Terva first;
        StartOnTheScreen(first);
        first.close();
        QApplication::processEvents();
    }
    SetClosing(false);
    ASSERT_TRUE(DoActionQuery("DELETE FROM SITES", SeasonFile()));
    CloseAllDatabases();
    StartServices();
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    ASSERT_EQ(Seasons().RID(), demo::kDemoSeasonID);
    EXPECT_EQ(Seasons().Sites().Count(), 0);
    MenuWalk walk(main, *messages_);
    walk.WalkMainWindow(main);
    EXPECT_GT(walk.chosen, 100);
    for (const std::string& failure : walk.failures) ADD_FAILURE() << failure;
    ExpectNoErrorReports();
    main.close();
}

// A register whose seasons are all deleted (as File > New... makes one) has
// no season file: showing the readings and graph windows and the sites
// filter's items read no site table from the register itself, which has
// none, and report nothing.
TEST_F(MenuWalkTest, TheSiteWindowsAndFilterOfARegisterWithoutSeasonsReportNothing) {
    {
        MDIForm_Terva first;
        StartOnTheScreen(first);
        first.close();
        QApplication::processEvents();
    }
    SetClosing(false);
    ASSERT_TRUE(DoActionQuery("DELETE FROM YEARS", program.Home() + "ALLSEAS.MDB"));
    CloseAllDatabases();
    StartServices();
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    ASSERT_LE(Seasons().RID(), 0);
    struct Item {
        const char* what;
        const char* array;
        int index;
    };
    const Item items[] = {
        {"Readings > Show", "mnu_Readings", 0},
        {"Graphs > Show", "mnu_Graphs", 0},
        {"Sites > Show... > All", "mnu_Where", 0},
        {"Sites > Show... > Farm > [none]", "mnu_WhereFarm", 0},
        {"Sites > Show... > Crop > [none]", "mnu_WhereCrop", 0},
        {"Probe > Post Irrigation or Rain...", "mnu_Probe", 2},
        {"Probe > Update...", "mnu_Probe", 3},
        {"Probe > Groups...", "mnu_Probe", 12},
        {"Readings > Schedule", "mnu_Readings", 15},
        {"File > Print and Export > Soil water.rpt", "mnu_ExportOther", -1},
        {"File > Backup data...", "mnu_file", 3},
        {"File > Transfer...", "mnu_file", 9},
    };
    // A window an item shows modally is closed as soon as it shows.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start(20);
    for (const Item& item : items) {
        SCOPED_TRACE(item.what);
        const std::size_t before = messages_->boxes.size();
        // The menu as it opens, then its item.
        if (QMenu* sites = main.TitleMenu("MSites")) emit sites->aboutToShow();
        int index = item.index;
        for (int i = 1; index < 0 && i < 50; ++i) {
            QAction* report = MenuItem(main, item.array, i);
            if (report && report->text().contains("Soil water")) index = i;
        }
        ASSERT_TRUE(ChooseMenuItem(main, item.array, index));
        for (std::size_t i = before; i < messages_->boxes.size(); ++i) {
            const Box& box = messages_->boxes[i];
            EXPECT_FALSE(IsErrorReport(box) || box.text.find("No SITES table") != std::string::npos) << box.text;
        }
        for (QMdiSubWindow* child : main.findChildren<QMdiSubWindow*>()) child->close();
        QApplication::processEvents();
    }
    closer.stop();
    EXPECT_EQ(Seasons().Sites().Count(), 0);
    main.close();
}

// A rain typed in Enter Irrigations shows at once in the open readings
// window, as a rain at its own time, without closing and opening it again.
TEST_F(MenuWalkTest, ARainEnteredShowsAtOnceInTheOpenReadingsWindow) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kReadings});
    Frm_ReadingsLogic* readings = LoadedReadingsWindow();
    ASSERT_NE(readings, nullptr);
    const long site = Seasons().Sites().CurrentRID();
    const long before = readings->DataColumn();
    ASSERT_GT(before, 0);
    ASSERT_EQ(readings->HScroll().value, readings->HScroll().max) << "a window opens on its latest column";

    test::WhenShown([] { return QApplication::activeModalWidget(); },
                    [](QWidget& window) {
                        auto* gains = qobject_cast<Frm_PostGains*>(&window);
                        ASSERT_NE(gains, nullptr) << window.metaObject()->className();
                        gains->Opt_Which->button(2)->click();
                        gains->opt_GainType->button(0)->click();
                        gains->Chk_Pause->setChecked(false);
                        gains->Txt_Edit[4]->setText("22 Feb 2026 08:00");
                        gains->Logic().Txt_Edit_Change(4);
                        gains->Txt_Edit[5]->setText("12");
                        gains->Logic().Txt_Edit_Change(5);
                        test::Press(*gains, "Post");
                        gains->close();
                    });
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Probe", 2));

    // The rain and the estimate before it are two new columns, the last in view.
    EXPECT_EQ(readings->DataColumn(), before + 2);
    EXPECT_EQ(readings->HScroll().value, readings->HScroll().max);
    CVCRData store;
    ASSERT_TRUE(store.FindYSAndLoadReadings(demo::kDemoSeasonID, site));
    const long last = store.RecordCount();
    EXPECT_EQ(store.ColType(last), 3) << "a rain";
    EXPECT_NEAR(store.ColumnDate(last), 46075 + 8.0 / 24, 1e-6) << "at 22 Feb 2026 08:00";
    bool said = false;
    for (const Box& box : messages_->boxes) said = said || box.text.find("1 rain posted") != std::string::npos;
    EXPECT_TRUE(said);
    main.close();
}

// The text between the quotes of a logged text call.
std::string QuotedText(const std::string& args) {
    const std::size_t open = args.find('"');
    std::size_t close = args.rfind("\" f");
    if (open == std::string::npos || close == std::string::npos || close <= open) return {};
    return args.substr(open + 1, close - open - 1);
}

// The texts one device drew while the log was kept.
std::vector<std::string> TextsDrawnOn(const std::vector<draw::DrawnCall>& log, const draw::Device& device) {
    std::vector<std::string> texts;
    for (const draw::DrawnCall& c : log) {
        if (c.device != &device) continue;
        if (c.call.op == "TextOut" || c.call.op == "DrawText" || c.call.op == "Print")
            texts.push_back(QuotedText(c.call.args));
    }
    return texts;
}

// The cells of the sites window's row of the site.
std::vector<std::string> SitesRowOf(frm_Sites2& sites, const std::string& name) {
    const QAbstractItemModel& model = *sites.MSHFlexGrid_Sites->model();
    for (int r = 1; r < model.rowCount(); ++r) {
        std::vector<std::string> cells;
        bool named = false;
        for (int c = 0; c < model.columnCount(); ++c) {
            cells.push_back(model.index(r, c).data().toString().toStdString());
            named = named || cells.back() == name;
        }
        if (named) return cells;
    }
    return {};
}

bool AnyHolds(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// The Post Readings window shown: the file of that name chosen in its list
// and posted, the header confirmed and the run's wait at each site answered
// by Post again; `beforePost` runs just before the first press.
void PostTheChosenFile(frm_PostReadingsFile& post, const QString& name, const std::function<void()>& beforePost = {}) {
    post.SelectPostFile(name);
    post.chk_pause->setChecked(false);
    post.Chk_CloseAfterPosting->setChecked(true);
    auto* go = new QTimer(&post);
    QObject::connect(go, &QTimer::timeout, &post, [&post] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* header = qobject_cast<frm_CheckNP*>(modal)) {
            header->Command(0)->click();
        } else if (modal == &post && post.Lbl_Mode[1]->isVisible() && post.cmd_doit[1]->isEnabled()) {
            test::Press(post, "Post");
        }
    });
    go->start(20);
    if (beforePost) beforePost();
    test::Press(post, "Post");
    if (post.isVisible()) post.close();
}

// A post file of a reading of the current site posted through the Post
// Readings window's own buttons, with the readings, graph and sites windows
// open on the site: each shows the new reading at once, drawn in its grid or
// picture, and the posting shows no error box and writes no message.
void ExpectAPostedReadingShowsInEveryOpenWindow(MDIForm_Terva& main, const test::TestProgram& program,
                                                WalkMessages& messages) {
    const long site = Seasons().Sites().CurrentRID();
    const std::string siteName = Seasons().Sites().RName();
    OpenWindows({window_names::kSites, window_names::kGraphs, window_names::kReadings});
    auto* readings = OpenChild<Frm_Readings>(main);
    auto* graphs = OpenChild<frm_Graphs>(main);
    auto* sites = OpenChild<frm_Sites2>(main);
    ASSERT_TRUE(readings && graphs && sites);
    const long before = readings->Logic().DataColumn();
    const std::vector<std::string> siteRowBefore = SitesRowOf(*sites, siteName);
    ASSERT_FALSE(siteRowBefore.empty()) << siteName << " has a row in the sites window";

    const std::string folder = program.Home() + "pf";
    std::filesystem::create_directories(folder);
    SaveLocalSetting("PostReadings", "PostFileFolder", Variant(folder));
    SaveLocalSetting("PostReadings", "CurrentPostFolder", Variant(folder));
    std::string text = " 03,31001,CNT,8800,0,3\r\n";
    for (int i = 1; i <= 16; ++i) text += std::to_string(i) + ",xxx\r\n";
    // 27 Feb 2026 10:30.
    text += std::to_string(site) + ",46080.4375,1550,1320,1210\r\n";
    program.WriteFile("pf/27FEB26.PST", text);

    const std::size_t boxesBefore = messages.boxes.size();
    const int messagesBefore = Program().TraceSink().messages;
    std::vector<draw::DrawnCall> drawn;
    messages.agree = true;
    test::WhenShown([] { return qobject_cast<frm_PostReadingsFile*>(QApplication::activeModalWidget()); },
                    [&](QWidget& window) {
                        PostTheChosenFile(static_cast<frm_PostReadingsFile&>(window), "27FEB26.PST",
                                          [&] { draw::QtDevice::SetCallLog(&drawn); });
                    });
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Probe", 1));
    draw::QtDevice::SetCallLog(nullptr);
    messages.agree = false;

    Frm_ReadingsLogic& logic = readings->Logic();
    EXPECT_EQ(logic.DataColumn(), before + 1);
    EXPECT_EQ(logic.HScroll().value, logic.HScroll().max) << "the new column in view";
    const std::vector<std::string> grid = TextsDrawnOn(drawn, readings->Pic_Grid[0]->Dev());
    EXPECT_TRUE(AnyHolds(grid, "27/Feb/26")) << "the readings grid draws the new column's heading";
    // On the screen too, and the cell editor holds the text of its cell.
    EXPECT_EQ(StalePixels(*readings->Pic_Grid[0]), 0) << "the screen shows the headings drawn";
    EXPECT_EQ(StalePixels(*readings->Pic_Grid[1]), 0) << "the screen shows the readings drawn";
    if (readings->txt_DataEntry->isVisible()) {
        EXPECT_EQ(readings->txt_DataEntry->text().toStdString(), logic.CurrentCellText()) << "the cell editor";
    }
    // The graph draws the new reading: a point of it under the pointer tells its date.
    const MDragDrop& spots = graphs->Logic().HotSpots();
    std::vector<std::string> tips, february;
    for (std::int32_t i = 0; i < spots.NumPoints(); ++i) tips.push_back(spots.Point(i).Text);
    for (const std::string& t : tips)
        if (t.find("Feb") != std::string::npos) february.push_back(t);
    EXPECT_TRUE(AnyHolds(tips, "27 Feb 2026")) << ::testing::PrintToString(february);
    // The site's row shows its soil water from the new reading.
    const std::vector<std::string> siteRowAfter = SitesRowOf(*sites, siteName);
    ASSERT_EQ(siteRowAfter.size(), siteRowBefore.size());
    EXPECT_NE(siteRowAfter, siteRowBefore);
    for (std::size_t i = boxesBefore; i < messages.boxes.size(); ++i)
        EXPECT_FALSE(IsErrorReport(messages.boxes[i])) << "the posting: " << messages.boxes[i].text;
    EXPECT_EQ(Program().TraceSink().messages, messagesBefore) << "the posting wrote a message to the log";
}

TEST_F(MenuWalkTest, APostedReadingShowsAtOnceInEveryOpenWindowOfTheSite) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    ASSERT_NO_FATAL_FAILURE(ExpectAPostedReadingShowsInEveryOpenWindow(main, program, *messages_));
    ExpectNoErrorReports();
    main.close();
}

// A text a device drew: where it stands (a text at a point) or the cell it
// was given (a text in a rectangle), and the room it needs in its font.
struct PlacedText {
    std::string text;
    QRect box;
    bool inCell = false;
    QSize needed;
    // What the text covers: its cell's part by the cell's alignment.
    QRect ink;
    // Its glyphs' ink, as tight as the font gives it.
    QRect glyphs;
    // Where it stands in the device's calls, and whether it was drawn on a
    // background of its own (so the lines drawn before it are broken there).
    std::size_t order = 0;
    bool opaque = false;
};

QFont FontOfCall(const std::string& args) {
    const std::size_t at = args.rfind("font=");
    QFont font;
    if (at == std::string::npos) return font;
    // The face may hold blanks; what follows the font starts with " colour=".
    std::string spec = args.substr(at + 5);
    spec = spec.substr(0, spec.find(" colour="));
    const std::size_t a = spec.find('/'), b = spec.find('/', a + 1);
    font = QFont(QString::fromStdString(spec.substr(0, a)));
    font.setPixelSize(std::max(1, std::atoi(spec.c_str() + a + 1)));
    font.setWeight(std::atoi(spec.c_str() + b + 1) >= 600 ? QFont::Bold : QFont::Normal);
    return font;
}

// The texts drawn on one device, each once; texts written at an angle are
// left out.
std::vector<PlacedText> PlacedTexts(const std::vector<draw::DrawnCall>& log, const draw::Device& device) {
    std::vector<PlacedText> out;
    std::set<std::string> seen;
    bool transparent = true;
    for (std::size_t order = 0; order < log.size(); ++order) {
        const draw::DrawnCall& c = log[order];
        if (c.device != &device) continue;
        if (c.call.op == "SetFontTransparent") transparent = c.call.args != "0";
        const bool inCell = c.call.op == "DrawText";
        if (!inCell && c.call.op != "TextOut" && c.call.op != "Print") continue;
        const std::string& args = c.call.args;
        const std::string font = args.substr(args.rfind("font="));
        if (std::count(font.begin(), font.end(), '/') > 2 || !seen.insert(args).second) continue;
        PlacedText t{QuotedText(args), {}, inCell, {}, {}, {}, order, false};
        if (t.text.empty()) continue;
        t.opaque = c.call.op == "TextOut" ? args.find(" opaque=") != std::string::npos : !transparent;
        const QFontMetrics metrics(FontOfCall(args));
        const QString qtext = QString::fromStdString(t.text);
        const QRect tight = metrics.tightBoundingRect(qtext);
        int l = 0, top = 0, r = 0, b = 0;
        if (inCell) {
            if (std::sscanf(args.c_str(), "%d,%d-%d,%d", &l, &top, &r, &b) != 4) continue;
            t.box = QRect(QPoint(l, top), QPoint(r - 1, b - 1));
            const int flags = std::atoi(args.c_str() + args.find("flags=") + 6);
            const QString text = QString::fromStdString(t.text);
            t.needed = (flags & draw::DtWordBreak)
                           ? metrics.boundingRect(QRect(0, 0, t.box.width(), 100000), Qt::TextWordWrap, text).size()
                           : QSize(metrics.horizontalAdvance(text), metrics.height());
            // A word too long for the cell is as cut as a line.
            for (const QString& word : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                t.needed.setWidth(std::max(t.needed.width(), metrics.horizontalAdvance(word)));
            // Where in its cell the text stands, by the cell's alignment.
            const QSize ink = t.needed.boundedTo(t.box.size());
            const int x = (flags & draw::DtRight)    ? t.box.right() + 1 - ink.width()
                          : (flags & draw::DtCenter) ? t.box.left() + (t.box.width() - ink.width()) / 2
                                                     : t.box.left();
            const int y = (flags & draw::DtBottom)    ? t.box.bottom() + 1 - ink.height()
                          : (flags & draw::DtVCenter) ? t.box.top() + (t.box.height() - ink.height()) / 2
                                                      : t.box.top();
            t.ink = QRect(QPoint(x, y), ink);
            // One line that fits stands at its alignment's place; a wrapped
            // one is known by the part of the cell it fills.
            const bool oneLine = !qtext.contains('\n') && t.needed.height() <= metrics.height() + 1 &&
                                 metrics.horizontalAdvance(qtext) <= t.box.width() + 1;
            // Wrapped lines: the first line's ink top and the last one's foot.
            const int above = metrics.ascent() + tight.top(), below = metrics.descent() - tight.bottom() - 1;
            t.glyphs = oneLine ? tight.translated(x, y + metrics.ascent()) : t.ink.adjusted(0, above, 0, -below);
        } else {
            if (std::sscanf(args.c_str(), "%d,%d", &l, &top) != 2) continue;
            t.needed = QSize(metrics.horizontalAdvance(QString::fromStdString(t.text)), metrics.height());
            t.box = QRect(QPoint(l, top), t.needed);
            t.ink = t.box;
            t.glyphs = tight.translated(l, top + metrics.ascent());
        }
        out.push_back(t);
    }
    return out;
}

// What is cut or overlaps among a drawing's texts: a text in a cell that
// needs more room than the cell has; texts at points that overlap, that run
// into a cell of a text (when asked), or that cross one of the rows' lines
// when rows are given.
std::vector<std::string> TextFaults(const std::string& where, const std::vector<PlacedText>& texts,
                                    const std::vector<std::pair<int, int>>& rows = {}, bool intoCells = false) {
    std::vector<std::string> faults;
    const auto name = [&](const PlacedText& t) {
        return where + ": \"" + t.text + "\" at " + std::to_string(t.box.x()) + "," + std::to_string(t.box.y());
    };
    std::vector<const PlacedText*> placed;
    for (const PlacedText& t : texts) {
        if (t.inCell) {
            if (t.needed.width() > t.box.width() + 1 || t.needed.height() > t.box.height() + 1) {
                faults.push_back(name(t) + " needs " + std::to_string(t.needed.width()) + "x" +
                                 std::to_string(t.needed.height()) + " in its cell of " +
                                 std::to_string(t.box.width()) + "x" + std::to_string(t.box.height()));
            }
            continue;
        }
        if (!rows.empty() && std::none_of(rows.begin(), rows.end(), [&](const std::pair<int, int>& row) {
                return row.first <= t.box.top() + 1 && t.box.bottom() <= row.second + 1;
            })) {
            faults.push_back(name(t) + " crosses a row's line");
        }
        for (const PlacedText* other : placed) {
            const QRect both = t.box.intersected(other->box);
            if (both.width() > 1 && both.height() > 1) faults.push_back(name(t) + " overlaps \"" + other->text + "\"");
        }
        for (const PlacedText& cell : texts) {
            if (!intoCells || !cell.inCell) continue;
            const QRect both = t.box.intersected(cell.ink);
            if (both.width() > 1 && both.height() > 1)
                faults.push_back(name(t) + " runs into the text of \"" + cell.text + "\"");
        }
        placed.push_back(&t);
    }
    return faults;
}

// A straight line a device drew: a segment (a thin box edge or rule is one
// too) of its pen's width, and where it stands in the device's calls.
struct DrawnRule {
    QPoint from, to;
    int width = 1;
    std::size_t order = 0;
};

// The straight lines of one device: lines, stroked segments and thin
// filled boxes (rules drawn as boxes); white ones, which only paint the
// background, are left out, and so are the outlines of boxes, bars and
// blocks, which are shapes of their own.
std::vector<DrawnRule> RulesDrawn(const std::vector<draw::DrawnCall>& log, const draw::Device& device) {
    std::vector<DrawnRule> rules;
    QPoint at;
    // A path's segments take the pen it is stroked with.
    std::vector<std::pair<QPoint, QPoint>> path;
    for (std::size_t order = 0; order < log.size(); ++order) {
        const draw::DrawnCall& c = log[order];
        if (c.device != &device) continue;
        const std::string& args = c.call.args;
        const std::size_t penAt = args.find("pen=");
        char style[16] = {};
        int width = 0;
        unsigned colour = 0;
        const bool pen = penAt != std::string::npos &&
                         std::sscanf(args.c_str() + penAt + 4, "%15[a-z]/%d/%x", style, &width, &colour) == 3 &&
                         std::string(style) != "null" && colour != 0xFFFFFF;
        // A geometric pen's width is its own; a cosmetic one draws a pixel.
        width = std::max(width, 1);
        int l = 0, t = 0, r = 0, b = 0;
        if (c.call.op == "BeginPath") path.clear();
        if (c.call.op == "StrokePath") {
            for (const auto& [a, z] : path)
                if (pen) rules.push_back({a, z, width, order});
            path.clear();
        }
        if (c.call.op == "LineTo" && args.find(" path") != std::string::npos &&
            std::sscanf(args.c_str(), "%d,%d", &l, &t) == 2) {
            path.emplace_back(at, QPoint(l, t));
            at = QPoint(l, t);
        }
        if (c.call.op == "MoveTo" && std::sscanf(args.c_str(), "%d,%d", &l, &t) == 2) at = QPoint(l, t);
        if (c.call.op == "LineTo" && args.find(" path") == std::string::npos &&
            std::sscanf(args.c_str(), "%d,%d", &l, &t) == 2) {
            if (pen) rules.push_back({at, QPoint(l, t), width, order});
            at = QPoint(l, t);
        }
        if (std::sscanf(args.c_str(), "%d,%d-%d,%d", &l, &t, &r, &b) != 4) continue;
        if (c.call.op == "Line" && pen) rules.push_back({QPoint(l, t), QPoint(r, b), width, order});
        if (c.call.op != "LineBox" && c.call.op != "Rectangle") continue;
        const std::size_t brushAt = args.find("brush=");
        unsigned fill = 0xFFFFFF;
        const bool filled = brushAt != std::string::npos &&
                            std::sscanf(args.c_str() + brushAt + 6, "solid/%x", &fill) == 1 && fill != 0xFFFFFF;
        // The box takes in its right and bottom edges' pixels up to r-1, b-1.
        if (filled && (r - l <= 4 || b - t <= 4)) {
            if (r - l <= b - t)
                rules.push_back(
                    {QPoint((l + r - 1) / 2, t), QPoint((l + r - 1) / 2, b - 1), std::max(1, r - l), order});
            else
                rules.push_back(
                    {QPoint(l, (t + b - 1) / 2), QPoint(r - 1, (t + b - 1) / 2), std::max(1, b - t), order});
            continue;
        }
    }
    return rules;
}

// Whether a segment of a width covers a pixel of a box: touching the
// glyphs' ink counts, as a reader sees it joined to the rule.
bool Crosses(const DrawnRule& rule, const QRect& box) {
    if (box.isEmpty()) return false;
    const double half = (rule.width - 1) / 2.0;
    const double x0 = box.left() - half, x1 = box.right() + half;
    const double y0 = box.top() - half, y1 = box.bottom() + half;
    // The segment clipped to the box grown by the pen's half width.
    double t0 = 0, t1 = 1;
    const double dx = rule.to.x() - rule.from.x(), dy = rule.to.y() - rule.from.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {rule.from.x() - x0, x1 - rule.from.x(), rule.from.y() - y0, y1 - rule.from.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double v = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, v);
        else
            t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

// What covers the lines drawn before it: a text on its own background
// (its line's box), a box of white or of the page's own paper.
struct Cover {
    QRect box;
    std::size_t order = 0;
};

std::vector<Cover> CoversDrawn(const std::vector<draw::DrawnCall>& log, const draw::Device& device,
                               const std::vector<PlacedText>& texts) {
    std::vector<Cover> covers;
    for (const PlacedText& t : texts)
        if (t.opaque) covers.push_back({t.inCell ? t.ink : t.box, t.order});
    // The paper's colour: white, or what the page was cleared to.
    unsigned paper = 0xFFFFFF;
    for (const draw::DrawnCall& c : log)
        if (c.device == &device && c.call.op == "Clear" && std::sscanf(c.call.args.c_str(), "%x", &paper) == 1) break;
    for (std::size_t order = 0; order < log.size(); ++order) {
        const draw::DrawnCall& c = log[order];
        if (c.device != &device || (c.call.op != "LineBox" && c.call.op != "Rectangle")) continue;
        int l = 0, t = 0, r = 0, b = 0;
        unsigned fill = 0;
        const std::size_t brushAt = c.call.args.find("brush=");
        if (std::sscanf(c.call.args.c_str(), "%d,%d-%d,%d", &l, &t, &r, &b) == 4 && brushAt != std::string::npos &&
            std::sscanf(c.call.args.c_str() + brushAt + 6, "solid/%x", &fill) == 1 &&
            (fill == 0xFFFFFF || fill == paper))
            covers.push_back({QRect(QPoint(l, t), QPoint(r - 1, b - 1)), order});
    }
    return covers;
}

// The paper a label keeps between its ink and a line that runs on past it,
// broken behind it: less than this reads as the line running through.
constexpr int kClearOfRules = 2;

// The texts a drawn line runs through: a line that reaches a text's ink,
// or that passes it broken by less than a clear gap.
std::vector<std::string> RuleFaults(const std::string& where, const std::vector<PlacedText>& texts,
                                    const std::vector<DrawnRule>& rules, const std::vector<Cover>& covers) {
    std::vector<std::string> faults;
    for (const PlacedText& t : texts) {
        if (t.glyphs.isEmpty()) continue;
        const QRect near = t.glyphs.adjusted(-kClearOfRules, -kClearOfRules, kClearOfRules, kClearOfRules);
        for (const DrawnRule& rule : rules) {
            // Only a line on the text's path: one that ends beside it is clear.
            if (!Crosses(rule, t.glyphs)) continue;
            const double length = std::hypot(rule.to.x() - rule.from.x(), rule.to.y() - rule.from.y());
            const int steps = std::max(1, static_cast<int>(std::ceil(length)));
            bool seen = false;
            for (int i = 0; i <= steps && !seen; ++i) {
                const double f = static_cast<double>(i) / steps;
                const QPoint p(static_cast<int>(std::lround(rule.from.x() + f * (rule.to.x() - rule.from.x()))),
                               static_cast<int>(std::lround(rule.from.y() + f * (rule.to.y() - rule.from.y()))));
                const DrawnRule dot{p, p, rule.width, rule.order};
                if (!Crosses(dot, near)) continue;
                seen = std::none_of(covers.begin(), covers.end(),
                                    [&](const Cover& c) { return c.order > rule.order && c.box.contains(p); });
            }
            if (!seen) continue;
            faults.push_back(where + ": \"" + t.text + "\" at " + std::to_string(t.glyphs.x()) + "," +
                             std::to_string(t.glyphs.y()) + " crossed by a rule from " + std::to_string(rule.from.x()) +
                             "," + std::to_string(rule.from.y()) + " to " + std::to_string(rule.to.x()) + "," +
                             std::to_string(rule.to.y()));
            break;
        }
    }
    return faults;
}

// The sites grid's cells: each text, wrapped as the grid wraps it, has the
// room it needs in its cell.
std::vector<std::string> SitesGridFaults(frm_Sites2& sites) {
    std::vector<std::string> faults;
    QTableView& grid = *sites.MSHFlexGrid_Sites;
    const QAbstractItemModel& model = *grid.model();
    for (int c = 0; c < model.columnCount(); ++c) {
        if (grid.isColumnHidden(c) || grid.columnWidth(c) <= 0) continue;
        for (int r = 0; r < model.rowCount(); ++r) {
            const QModelIndex index = model.index(r, c);
            const QString text = index.data().toString();
            if (text.isEmpty()) continue;
            QFont font = grid.font();
            font.setBold(index.data(Qt::FontRole).value<QFont>().bold());
            const QFontMetrics metrics(font);
            // The headings, row 0, are drawn in the grid's header.
            const int height = r == 0 ? grid.horizontalHeader()->height() : grid.rowHeight(r);
            const QRect room(0, 0, grid.columnWidth(c) - 4, height - 2);
            QSize needed = metrics.boundingRect(room, Qt::TextWordWrap, text).size();
            for (const QString& word : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                needed.setWidth(std::max(needed.width(), metrics.horizontalAdvance(word)));
            if (needed.width() > room.width() + 1 || needed.height() > room.height() + 1) {
                faults.push_back("sites window: row " + std::to_string(r) + " column " + std::to_string(c) + " \"" +
                                 text.toStdString() + "\" needs " + std::to_string(needed.width()) + "x" +
                                 std::to_string(needed.height()) + " in its cell of " + std::to_string(room.width()) +
                                 "x" + std::to_string(room.height()));
            }
        }
    }
    return faults;
}

// The top and bottom of each of the schedule's rows, first to last.
std::vector<std::pair<int, int>> RowSpans(const ScheduleWindowLogic& logic) {
    std::vector<std::pair<int, int>> rows;
    for (std::int32_t r = 1; r <= logic.RecordCount(); ++r)
        rows.emplace_back(logic.Record(r).Top, logic.Record(r).Bottom);
    return rows;
}

// The sites, schedule and allocation report drawings of the demonstration
// season, opened as a new user opens them: every column and label inside
// its cell or row, and no label over another.
TEST_F(MenuWalkTest, TheSitesScheduleAndAllocationDrawingsKeepTheirTextsInTheirCells) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    std::vector<std::string> faults;

    frm_Sites2* sites = ShowChild<frm_Sites2>(main, window_names::kSites);
    ASSERT_NE(sites, nullptr);
    for (const std::string& f : SitesGridFaults(*sites)) faults.push_back(f);
    ChildWindows().Unload(window_names::kSites);

    std::vector<draw::DrawnCall> drawn;
    frm_Schedule* schedule = ShowChild<frm_Schedule>(main, window_names::kSchedule);
    ASSERT_NE(schedule, nullptr);
    ScheduleWindowLogic& logic = schedule->Logic();
    test::LogDrawing(drawn, [&] { logic.RefreshAll(); });
    const std::vector<std::pair<int, int>> rows = RowSpans(logic);
    ASSERT_GE(rows.size(), 3U);
    int scheduleTexts = 0;
    for (std::size_t p = 0; p < schedule->Pic_ListBox.size(); ++p) {
        if (!schedule->Pic_ListBox[p]) continue;
        const std::vector<PlacedText> texts = PlacedTexts(drawn, schedule->Pic_ListBox[p]->Dev());
        scheduleTexts += static_cast<int>(texts.size());
        const bool diagram = static_cast<int>(p) == logic.fi_ScheduleCanvas;
        for (const std::string& f :
             TextFaults("schedule pane " + std::to_string(p), texts, diagram ? rows : decltype(rows){}))
            faults.push_back(f);
    }
    EXPECT_GT(scheduleTexts, 20) << "the schedule drew its columns and labels";
    ChildWindows().Unload(window_names::kSchedule);
    QApplication::processEvents();

    // File > Print and Export > Irrigation History, then its Preview, on the
    // drip site watered every day.
    ASSERT_TRUE(Seasons().Sites().FindRID(12, false));
    ASSERT_EQ(Seasons().Sites().RName(), "Hillside Tunnel 3");
    int pageTexts = 0;
    test::WhenShown([] { return qobject_cast<frm_Allocation*>(QApplication::activeModalWidget()); },
                    [&](QWidget& window) {
                        auto& allocation = static_cast<frm_Allocation&>(window);
                        test::WhenShown(
                            [] { return qobject_cast<Frm_PreviewReports*>(QApplication::activeModalWidget()); },
                            [&](QWidget& shown) {
                                draw::QtDevice::SetCallLog(nullptr);
                                for (const draw::DrawnCall& c : drawn) {
                                    if (c.deviceName != "Pic_HiddenPicture") continue;
                                    const std::vector<PlacedText> texts = PlacedTexts(drawn, *c.device);
                                    pageTexts = static_cast<int>(texts.size());
                                    for (const std::string& f : TextFaults("allocation page", texts, {}, true))
                                        faults.push_back(f);
                                    break;
                                }
                                static_cast<Frm_PreviewReports&>(shown).Cmd_DoCmd[0]->click();
                            });
                        drawn.clear();
                        draw::QtDevice::SetCallLog(&drawn);
                        test::Press(allocation, "Preview");
                        draw::QtDevice::SetCallLog(nullptr);
                        test::Press(allocation, "Close");
                    });
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Export", 3));
    draw::QtDevice::SetCallLog(nullptr);
    EXPECT_GT(pageTexts, 20) << "the allocation page drew its sites and amounts";

    for (const std::string& f : faults) ADD_FAILURE() << f;
    ExpectNoErrorReports();
    main.close();
}

// The schedule window on every grower and group its farm box offers, at the
// size it opens at and maximised: in each of its panes no label lies on
// another, a row's diagram shows its labels whole inside its cell, and the
// rates strip's labels stand on no bar; "[none]" and "11 mm/2 days" had run
// into each other on the drip row, cut at its edge, and a peak's rate stood
// on its bar.
TEST_F(MenuWalkTest, TheScheduleKeepsEveryLabelApartForEveryFarmAndGroup) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    frm_Schedule* schedule = ShowChild<frm_Schedule>(main, window_names::kSchedule);
    ASSERT_NE(schedule, nullptr);
    ScheduleWindowLogic& logic = schedule->Logic();
    QMdiSubWindow* sub = FrameOf(schedule);
    std::vector<std::string> faults;
    for (const bool maximised : {false, true}) {
        if (maximised) sub->showMaximized();
        QApplication::processEvents();
        for (int f = 0; f < schedule->cmb_Farm->count(); ++f) {
            const std::string farm = schedule->cmb_Farm->itemText(f).toStdString() + (maximised ? " maximised" : "");
            schedule->cmb_Farm->setCurrentIndex(f);
            QApplication::processEvents();
            std::vector<draw::DrawnCall> drawn;
            test::LogDrawing(drawn, [&] { logic.RefreshAll(); });
            const std::vector<std::pair<int, int>> rows = RowSpans(logic);
            schedule->grab().save(QString::fromStdString(test::ArtefactFolder() + "/schedule_labels_" +
                                                         std::to_string(f) + (maximised ? "_max" : "") + ".png"));
            for (std::size_t p = 0; p < schedule->Pic_ListBox.size(); ++p) {
                draw::QtPictureSurface* pane = schedule->Pic_ListBox[p];
                if (!pane || p == 6) continue;
                const std::vector<PlacedText> texts = PlacedTexts(drawn, pane->Dev());
                const bool diagram = static_cast<int>(p) == logic.fi_ScheduleCanvas;
                const std::string where = farm + ", pane " + std::to_string(p);
                for (const std::string& fault : TextFaults(where, texts, diagram ? rows : decltype(rows){}))
                    faults.push_back(fault);
                // The rates strip's bars, filled red.
                std::vector<QRect> bars;
                if (static_cast<int>(p) == logic.fi_PumpRatesCanvas) {
                    for (const draw::DrawnCall& c : drawn) {
                        int l = 0, top = 0, r = 0, b = 0;
                        if (c.device == &pane->Dev() && c.call.op == "Rectangle" &&
                            c.call.args.find("brush=solid/FF0000") != std::string::npos &&
                            std::sscanf(c.call.args.c_str(), "%d,%d-%d,%d", &l, &top, &r, &b) == 4)
                            bars.emplace_back(QPoint(l, top), QPoint(r, b));
                    }
                }
                for (const PlacedText& t : texts) {
                    if (t.inCell) continue;
                    const std::string what = where + ": \"" + t.text + "\" at " + std::to_string(t.box.x()) + "," +
                                             std::to_string(t.box.y());
                    for (const QRect& b : bars) {
                        const QRect both = t.box.intersected(b);
                        if (both.width() > 1 && both.height() > 1) faults.push_back(what + " stands on a bar");
                    }
                    if (!diagram) continue;
                    // A label of a row's diagram that shows is whole in its cell: the
                    // cell's clip cuts what reaches past it.
                    for (std::int32_t r = 1; r <= logic.RecordCount(); ++r) {
                        const QRect cell(QPoint(logic.fl_ScheduleLeft, logic.Record(r).Top),
                                         QPoint(logic.fl_ScheduleRight - 1, logic.Record(r).Bottom - 1));
                        const QRect shows = t.box.intersected(cell);
                        if (shows.width() > 1 && shows.height() > 1 && !cell.adjusted(-1, -1, 1, 1).contains(t.box))
                            faults.push_back(what + " is cut at the edge of row " + std::to_string(r));
                    }
                }
                if (!diagram) continue;
                // A label drawn in a cell of its own shows its ink whole in its
                // row ("137 mm" was cut in half by the row's lower edge), and no
                // line of the diagram runs through a label ("9 mm/2 days" was
                // crossed by the Refill line).
                for (const PlacedText& t : texts) {
                    if (!t.inCell || t.glyphs.isEmpty()) continue;
                    for (std::int32_t r = 1; r <= logic.RecordCount(); ++r) {
                        const QRect cell(QPoint(logic.fl_ScheduleLeft, logic.Record(r).Top),
                                         QPoint(logic.fl_ScheduleRight - 1, logic.Record(r).Bottom - 1));
                        const QRect shows = t.glyphs.intersected(cell);
                        if (shows.width() > 1 && shows.height() > 1 && !cell.adjusted(-1, -1, 1, 1).contains(t.glyphs))
                            faults.push_back(where + ": \"" + t.text + "\" at " + std::to_string(t.glyphs.x()) + "," +
                                             std::to_string(t.glyphs.y()) + " is cut at the edge of row " +
                                             std::to_string(r));
                    }
                }
                // The diagram's lines are clipped to it: the texts of the
                // columns beside it are not theirs to cross.
                std::vector<PlacedText> labels;
                for (const PlacedText& t : texts)
                    if (t.glyphs.left() >= logic.fl_ScheduleLeft && t.glyphs.right() < logic.fl_ScheduleRight)
                        labels.push_back(t);
                for (const std::string& fault :
                     RuleFaults(where, labels, RulesDrawn(drawn, pane->Dev()), CoversDrawn(drawn, pane->Dev(), labels)))
                    faults.push_back(fault);
            }
        }
    }
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    main.close();
}

// --- Printed and previewed pages -----------------------------------------------------------

// One page as its device drew it: the texts from the page's last clearing on.
struct DrawnPage {
    std::string report;
    int number = 0;
    QRect frame;
    std::vector<PlacedText> texts;
    std::vector<DrawnRule> rules;
    std::vector<Cover> covers;
};

// The calls of the named device since it was last cleared or began a new
// printer page.
std::vector<draw::DrawnCall> LastPageOf(const std::vector<draw::DrawnCall>& log, const std::string& deviceName) {
    std::vector<draw::DrawnCall> page;
    for (const draw::DrawnCall& c : log) {
        if (c.deviceName != deviceName) continue;
        if (c.call.op == "Clear" || c.call.op == "NewPage") {
            page.clear();
            continue;
        }
        page.push_back(c);
    }
    return page;
}

// Split at each clearing or new printer page: every page the device drew.
std::vector<std::vector<draw::DrawnCall>> PagesOf(const std::vector<draw::DrawnCall>& log,
                                                  const std::string& deviceName) {
    std::vector<std::vector<draw::DrawnCall>> pages(1);
    for (const draw::DrawnCall& c : log) {
        if (c.deviceName != deviceName) continue;
        if (c.call.op == "Clear" || c.call.op == "NewPage") {
            if (!pages.back().empty()) pages.emplace_back();
            // The clearing's colour is the page's paper.
            if (c.call.op == "Clear") pages.back().push_back(c);
            continue;
        }
        pages.back().push_back(c);
    }
    // What draws no text is no page: the set-up before the first, a kept page painted back.
    std::erase_if(pages, [](const std::vector<draw::DrawnCall>& page) {
        return std::none_of(page.begin(), page.end(), [](const draw::DrawnCall& c) {
            return c.call.op == "TextOut" || c.call.op == "DrawText" || c.call.op == "Print";
        });
    });
    return pages;
}

DrawnPage PageFrom(const std::string& report, int number, const std::vector<draw::DrawnCall>& calls, QRect frame) {
    DrawnPage page{report, number, frame, {}, {}, {}};
    if (!calls.empty()) {
        page.texts = PlacedTexts(calls, *calls.front().device);
        page.rules = RulesDrawn(calls, *calls.front().device);
        page.covers = CoversDrawn(calls, *calls.front().device, page.texts);
    }
    return page;
}

// A number with more decimals than any column of these reports writes.
bool HasUnroundedNumber(const std::string& text) {
    static const QRegularExpression unrounded("\\d\\.\\d{4,}");
    return unrounded.match(QString::fromStdString(text)).hasMatch();
}

// What a page's reader cannot read: texts outside the frame, over one
// another or cut by their cells, numbers written unrounded, and page counts
// other than the pages the run made.
std::vector<std::string> PageFaults(const DrawnPage& page, int pagesOfTheRun) {
    const std::string where = page.report + " page " + std::to_string(page.number);
    std::vector<std::string> faults = TextFaults(where, page.texts, {}, true);
    for (const std::string& f : RuleFaults(where, page.texts, page.rules, page.covers)) faults.push_back(f);
    static const QRegularExpression count("Page\\s+(\\d+)\\s*(?:/|of)\\s*(\\d+)");
    for (const PlacedText& t : page.texts) {
        const std::string name = where + ": \"" + t.text + "\"";
        const QRect box = t.inCell ? t.box : QRect(t.box.topLeft(), t.needed);
        if (!page.frame.contains(box)) {
            faults.push_back(name + " at " + std::to_string(box.x()) + "," + std::to_string(box.y()) + " " +
                             std::to_string(box.width()) + "x" + std::to_string(box.height()) + " leaves the frame " +
                             std::to_string(page.frame.width()) + "x" + std::to_string(page.frame.height()));
        }
        if (HasUnroundedNumber(t.text)) faults.push_back(name + " carries more digits than its format");
        const QRegularExpressionMatch m = count.match(QString::fromStdString(t.text));
        if (m.hasMatch() && m.captured(2).toInt() != pagesOfTheRun)
            faults.push_back(name + " counts " + m.captured(2).toStdString() + " pages; the run made " +
                             std::to_string(pagesOfTheRun));
    }
    return faults;
}

// The preview's page label counts the pages of the run it shows, or none.
std::vector<std::string> LabelFaults(const std::string& report, const std::vector<std::string>& labels,
                                     std::size_t pages) {
    std::vector<std::string> faults;
    static const QRegularExpression count("Page\\s+\\d+\\s*/\\s*(\\d+)");
    for (const std::string& label : labels) {
        const QRegularExpressionMatch m = count.match(QString::fromStdString(label));
        if (m.hasMatch() && m.captured(1).toInt() != static_cast<int>(pages))
            faults.push_back(report + ": the preview says \"" + label + "\" of " + std::to_string(pages) + " pages");
    }
    return faults;
}

std::vector<std::string> PagesFaults(const std::vector<DrawnPage>& pages) {
    std::vector<std::string> faults;
    for (const DrawnPage& page : pages)
        for (const std::string& f : PageFaults(page, static_cast<int>(pages.size()))) faults.push_back(f);
    return faults;
}

// Every page of the report a preview window shows, paged with Next until
// the page number stops growing.
std::vector<DrawnPage> PreviewPages(Frm_PreviewReports& preview, std::vector<draw::DrawnCall>& drawn,
                                    const std::string& report, std::vector<std::string>& labels) {
    std::vector<DrawnPage> pages;
    const auto frame = [&] { return QRect(QPoint(0, 0), preview.Pic_HiddenPicture->pixmap().size()); };
    const auto number = [&] {
        const QRegularExpressionMatch m = QRegularExpression("Page (\\d+)").match(preview.lbl_Page->text());
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    // Each page as the preview shows it, to be looked at.
    const auto save = [&](int page) {
        std::string name = report + " " + std::to_string(page);
        std::replace(name.begin(), name.end(), ' ', '-');
        preview.Pic_HiddenPicture->pixmap().save(QString::fromStdString(test::ArtefactFolder() + "/" + name + ".png"));
    };
    int shown = number();
    pages.push_back(PageFrom(report, shown, LastPageOf(drawn, "Pic_HiddenPicture"), frame()));
    labels.push_back(preview.lbl_Page->text().toStdString());
    save(shown);
    for (int step = 0; step < 40 && preview.Cmd_DoCmd[5]->isEnabled(); ++step) {
        drawn.clear();
        test::Press(preview, "Next");
        if (number() <= shown) break;
        shown = number();
        pages.push_back(PageFrom(report, shown, LastPageOf(drawn, "Pic_HiddenPicture"), frame()));
        labels.push_back(preview.lbl_Page->text().toStdString());
        save(shown);
    }
    drawn.clear();
    return pages;
}

// The preview of a report window: its pages, the preview closed again.
std::vector<DrawnPage> PreviewOf(QPushButton& previewButton, std::vector<draw::DrawnCall>& drawn,
                                 const std::string& report, std::vector<std::string>& labels) {
    std::vector<DrawnPage> pages;
    test::WhenShown([] { return qobject_cast<Frm_PreviewReports*>(QApplication::activeModalWidget()); },
                    [&](QWidget& shown) {
                        auto& preview = static_cast<Frm_PreviewReports&>(shown);
                        pages = PreviewPages(preview, drawn, report, labels);
                        test::Press(preview, "Close");
                    });
    test::LogDrawing(drawn, [&] { previewButton.click(); });
    return pages;
}

// The faults a check finds in one planted fault's pages, to show the check
// is not blind to it.
void ExpectCaught(const std::vector<DrawnPage>& pages, const std::string& what, const char* kind) {
    const std::vector<std::string> faults = PagesFaults(pages);
    EXPECT_TRUE(AnyHolds(faults, what)) << kind << ": " << ::testing::PrintToString(faults);
}

class PageTest : public MenuWalkTest {};

// Every PDF file box shown, counted: cancelled, or the file named when one
// is given.
struct PdfBoxes {
    int shown = 0;
    std::string file;
    QTimer watch;
    PdfBoxes() {
        QObject::connect(&watch, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            ++shown;
            if (file.empty()) {
                box->reject();
                return;
            }
            test::SaveAs(*box, file);
        });
        watch.start(10);
    }
};

// Every page of the reports a new user prints or previews on the
// demonstration season: each text inside the page, none over another, none
// cut by its cell, numbers rounded and page counts of the run that drew them.
TEST_F(PageTest, EveryPreviewedReportPageKeepsItsTextsApartInsideThePage) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    std::vector<std::string> faults;
    std::vector<draw::DrawnCall> drawn;
    std::vector<std::vector<DrawnPage>> reports;
    const auto keep = [&](std::vector<DrawnPage> pages, const std::string& report) {
        EXPECT_FALSE(pages.empty()) << report << " previews a page";
        for (const DrawnPage& p : pages)
            EXPECT_FALSE(p.texts.empty()) << report << " page " << p.number << " draws texts";
        for (const std::string& f : PagesFaults(pages)) faults.push_back(f);
        reports.push_back(std::move(pages));
    };

    // File > Print and Export > Readings, its Preview.
    test::WhenShown([] { return QApplication::activeModalWidget(); },
                    [&](QWidget& window) {
                        std::vector<std::string> labels;
                        QPushButton* preview = nullptr;
                        for (QPushButton* b : window.findChildren<QPushButton*>())
                            if (Plain(b->text()) == "Preview") preview = b;
                        ASSERT_NE(preview, nullptr) << window.metaObject()->className();
                        keep(PreviewOf(*preview, drawn, "readings report", labels), "readings report");
                        for (const std::string& f : LabelFaults("readings report", labels, reports.back().size()))
                            faults.push_back(f);
                        static_cast<QDialog&>(window).reject();
                    });
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Export", 1));

    // File > Print and Export > Irrigation History on one site, all sites
    // and the drip site; then Irrigation Scheduling.
    ASSERT_TRUE(Seasons().Sites().FindRID(12, false));
    const auto allocation = [&](int menuIndex, int whichSite, const std::string& report) {
        test::WhenShown([] { return qobject_cast<frm_Allocation*>(QApplication::activeModalWidget()); },
                        [&](QWidget& window) {
                            auto& form = static_cast<frm_Allocation&>(window);
                            form.Opt_WhichSite[static_cast<std::size_t>(whichSite)]->click();
                            std::vector<std::string> labels;
                            keep(PreviewOf(*form.cmd_docmd[4], drawn, report, labels), report);
                            for (const std::string& f : LabelFaults(report, labels, reports.back().size()))
                                faults.push_back(f);
                            test::Press(form, "Close");
                        });
        ASSERT_TRUE(ChooseMenuItem(main, "mnu_Export", menuIndex));
    };
    allocation(3, 2, "allocation report of the drip site");
    ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
    allocation(3, 2, "allocation report of one site");
    allocation(3, 0, "allocation report of all sites");
    allocation(4, 0, "irrigation scheduling report");

    // The schedule window's Print > Preview: its pages kept as the preview pages them.
    frm_Schedule* schedule = ShowChild<frm_Schedule>(main, window_names::kSchedule);
    ASSERT_NE(schedule, nullptr);
    // Print > Preview, every style of the output dialog.
    test::WhenShown([] { return qobject_cast<Frm_ScheduleOutput*>(QApplication::activeModalWidget()); },
                    [&](QWidget& window) {
                        auto& output = static_cast<Frm_ScheduleOutput&>(window);
                        output.Opt_ReportStyle->button(4)->click();
                        test::Press(output, "Preview");
                    });
    test::LogDrawing(drawn, [&] { schedule->Logic().DoOutput(kOutputPreview); });
    {
        ScheduleWindowLogic& logic = schedule->Logic();
        draw::Device& paper = schedule->Pic_ListBox[0]->Dev();
        std::vector<DrawnPage> pages;
        const auto calls = PagesOf(drawn, paper.DeviceName());
        const int pageCount = logic.PreviewPageCount();
        // The red printable frame the page draws at the margins.
        const auto px = [&](float cm, bool across) {
            return static_cast<int>(across ? paper.ScaleX(cm, draw::ScaleCentimetres, draw::ScalePixels)
                                           : paper.ScaleY(cm, draw::ScaleCentimetres, draw::ScalePixels));
        };
        const QRect frame(px(logic.PrinterMargins[1], true) - 1, px(logic.PrinterMargins[2], false) - 1,
                          px(logic.PrintableWidthCm, true) + 3, px(logic.PrintableHeightCm, false) + 3);
        for (std::size_t i = 0; i < calls.size() && static_cast<int>(i) < pageCount; ++i)
            pages.push_back(PageFrom("schedule preview", static_cast<int>(i) + 1, calls[i], frame));
        EXPECT_EQ(static_cast<int>(pages.size()), pageCount) << "every kept page was drawn";
        keep(std::move(pages), "schedule preview");
        EXPECT_EQ(logic.PreviewPageShown(), 1);
        // Each kept page as the preview shows it, to be looked at.
        for (int i = 1; i <= pageCount; ++i) {
            logic.ShowPreviewPage(i);
            const draw::Pixels shown = paper.Image();
            QImage image(shown.width, shown.height, QImage::Format_RGB32);
            for (int y = 0; y < shown.height; ++y)
                for (int x = 0; x < shown.width; ++x) {
                    const draw::Rgb c = shown.At(x, y);
                    image.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
                }
            image.save(
                QString::fromStdString(test::ArtefactFolder() + "/schedule-preview-" + std::to_string(i) + ".png"));
        }
        logic.ShowPreviewPage(1);
        EXPECT_EQ(schedule->lbl_status[0]->text().toStdString(), "Page 1 of " + std::to_string(pageCount))
            << "the status counts the pages of every style";
    }
    // Print > Build Web of the diagram for every farm: the published
    // pictures' texts, apart and clear of their lines.
    test::WhenShown([] { return qobject_cast<Frm_ScheduleOutput*>(QApplication::activeModalWidget()); },
                    [&](QWidget& window) {
                        auto& output = static_cast<Frm_ScheduleOutput&>(window);
                        output.Opt_ReportStyle->button(0)->click();
                        output.Lst_Farms->selectAll();
                        test::Press(output, "Build Web");
                    });
    test::LogDrawing(drawn, [&] { schedule->Logic().DoOutput(kOutputWeb); });
    {
        const draw::Device& picture = schedule->Pic_ListBox[6]->Dev();
        const auto pictures = PagesOf(drawn, picture.DeviceName());
        EXPECT_GE(pictures.size(), 4U) << "the farms' diagrams, dates, totals, rates and keys";
        // The published rates, totals and key pictures, to be looked at.
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(schedule->Logic().fs_LocalDataRoot, ec)) {
            const std::string name = entry.path().filename().string();
            if (name == "sch_rates.png" || name == "sch_periodtotals.png" || name == "sch_legend.png")
                std::filesystem::copy_file(
                    entry.path(),
                    test::ArtefactFolder() + "/web-" + entry.path().parent_path().filename().string() + "-" + name,
                    std::filesystem::copy_options::overwrite_existing, ec);
        }
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const std::string where = "schedule web picture " + std::to_string(i + 1);
            const std::vector<PlacedText> texts = PlacedTexts(pictures[i], picture);
            for (const std::string& f : TextFaults(where, texts)) faults.push_back(f);
            for (const std::string& f :
                 RuleFaults(where, texts, RulesDrawn(pictures[i], picture), CoversDrawn(pictures[i], picture, texts)))
                faults.push_back(f);
        }
    }
    ChildWindows().Unload(window_names::kSchedule);
    QApplication::processEvents();

    // The graph window's Preview in each graph mode: the page it prints.
    frm_Graphs* graphs = ShowChild<frm_Graphs>(main, window_names::kGraphs);
    ASSERT_NE(graphs, nullptr);
    const std::string site = Seasons().Sites().RName();
    const char* const modes[3] = {"graph print of the time graph", "graph print of the depth graph",
                                  "graph print of both graphs"};
    for (int mode = 0; mode < 3; ++mode) {
        graphs->Logic().DoCommand(7 + mode);
        QApplication::processEvents();
        std::vector<DrawnPage> pages;
        test::WhenShown([] { return qobject_cast<frm_Preview*>(QApplication::activeModalWidget()); },
                        [&](QWidget& window) {
                            auto& preview = static_cast<frm_Preview&>(window);
                            const QPixmap page = preview.Pic_Final->pixmap();
                            pages.push_back(PageFrom(modes[mode], 1, LastPageOf(drawn, "Pic_Preview"),
                                                     QRect(QPoint(0, 0), page.size())));
                            std::string name = modes[mode];
                            std::replace(name.begin(), name.end(), ' ', '-');
                            page.save(QString::fromStdString(test::ArtefactFolder() + "/" + name + ".png"));
                            preview.close();
                        });
        test::LogDrawing(drawn, [&] { graphs->Logic().DoCommand(1); });
        ASSERT_EQ(pages.size(), 1U) << modes[mode];
        std::vector<std::string> texts;
        for (const PlacedText& t : pages[0].texts) texts.push_back(t.text);
        EXPECT_TRUE(AnyHolds(texts, site)) << modes[mode] << " names its site: " << ::testing::PrintToString(texts);
        keep(std::move(pages), modes[mode]);
    }
    ChildWindows().Unload(window_names::kGraphs);
    QApplication::processEvents();

    // The graph preview's page, as a window's Preview shows it.
    const auto graphPreview = [&](QPushButton& button, const std::string& report) {
        std::vector<DrawnPage> pages;
        test::WhenShown([] { return qobject_cast<frm_Preview*>(QApplication::activeModalWidget()); },
                        [&](QWidget& window) {
                            auto& preview = static_cast<frm_Preview&>(window);
                            const QPixmap page = preview.Pic_Final->pixmap();
                            pages.push_back(PageFrom(report, 1, LastPageOf(drawn, "Pic_Preview"),
                                                     QRect(QPoint(0, 0), page.size())));
                            std::string name = report;
                            std::replace(name.begin(), name.end(), ' ', '-');
                            page.save(QString::fromStdString(test::ArtefactFolder() + "/" + name + ".png"));
                            preview.close();
                        });
        test::LogDrawing(drawn, [&] { button.click(); });
        keep(std::move(pages), report);
    };
    // File > Print Graph&Reports..., its Preview.
    test::WhenShown([] { return qobject_cast<Frm_GraphReports*>(QApplication::activeModalWidget()); },
                    [&](QWidget& window) {
                        auto& reportsWindow = static_cast<Frm_GraphReports&>(window);
                        graphPreview(*reportsWindow.cmd_Doit[4], "Print Graph&Reports");
                        reportsWindow.reject();
                    });
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_file", 12));

    // The designer's report "Soil water.rpt", its Preview.
    // The menu lists the reports folder's reports as it opens.
    for (QMenu* menu : main.menuBar()->findChildren<QMenu*>()) emit menu->aboutToShow();
    QAction* soilWater = nullptr;
    for (QAction* a : main.findChildren<QAction*>("mnu_ExportOther"))
        if (a->text().contains("Soil water")) soilWater = a;
    ASSERT_NE(soilWater, nullptr) << "File > Print and Export lists the shipped report";
    test::WhenShown([] { return qobject_cast<frm_Export*>(QApplication::activeModalWidget()); },
                    [&](QWidget& window) {
                        auto& designer = static_cast<frm_Export&>(window);
                        std::vector<std::string> labels;
                        keep(PreviewOf(*designer.cmd_Preview, drawn, "Soil water report", labels), "Soil water report");
                        for (const std::string& f : LabelFaults("Soil water report", labels, reports.back().size()))
                            faults.push_back(f);
                        designer.reject();
                    });
    soilWater->trigger();
    QApplication::processEvents();

    for (const std::string& f : faults) ADD_FAILURE() << f;
    ExpectNoErrorReports();

    // Planted faults, one of each kind, on the first page of the first report.
    ASSERT_FALSE(reports.empty());
    ASSERT_FALSE(reports[0].empty());
    std::vector<DrawnPage> narrower = reports[0];
    for (PlacedText& t : narrower[0].texts) {
        if (!t.inCell || t.text.size() < 3) continue;
        t.box.setWidth(t.needed.width() / 2);
        ExpectCaught(narrower, "in its cell of", "a cell made narrower");
        break;
    }
    std::vector<DrawnPage> unrounded = reports[0];
    unrounded[0].texts.front().text = "1001.00000000008";
    ExpectCaught(unrounded, "more digits than its format", "a number unrounded");
    std::vector<DrawnPage> counted = reports[0];
    counted[0].texts.front().text = "Page 1/" + std::to_string(reports[0].size() + 8);
    ExpectCaught(counted, "pages; the run made", "a count left from another run");
    // A rule drawn through a text, and one broken behind it by less than a
    // clear gap.
    std::vector<DrawnPage> crossed = reports[0];
    const QRect glyphs = crossed[0].texts.front().glyphs;
    crossed[0].rules.push_back({QPoint(glyphs.center().x(), glyphs.top() - 20),
                                QPoint(glyphs.center().x(), glyphs.bottom() + 20), 1,
                                crossed[0].texts.front().order + 1});
    ExpectCaught(crossed, "crossed by a rule", "a rule through a text");
    std::vector<DrawnPage> broken = reports[0];
    broken[0].rules.push_back(
        {QPoint(glyphs.center().x(), glyphs.top() - 20), QPoint(glyphs.center().x(), glyphs.bottom() + 20), 1, 0});
    broken[0].covers.push_back({glyphs.adjusted(0, -1, 0, 1), broken[0].texts.front().order});
    ExpectCaught(broken, "crossed by a rule", "a rule broken behind a text too closely");
    main.close();
}

// With no print queue a report's print dialog says where the report goes;
// Print then asks for the PDF file, and the status line names it. The
// graph window prints without a dialog, straight to the file asked for.
// The files are kept beside the test's pictures, to be read back.
TEST_F(PageTest, WithNoPrintServerAReportGoesToThePdfFileTheStatusLineNames) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a print queue";
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    std::vector<std::string> said;
    // The PDF box: the file named, then Save.
    const auto answerPdfBox = [](const std::string& file) {
        test::WhenShown([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
                        [file](QWidget& window) { test::SaveAs(static_cast<QFileDialog&>(window), file); });
    };
    // The report's print dialog: what it says, then Print.
    const auto answerPrintDialog = [&] {
        test::WhenShown(
            [] {
                return QApplication::activeModalWidget() &&
                               QApplication::activeModalWidget()->objectName() == "Frm_PrintToPdf"
                           ? QApplication::activeModalWidget()
                           : nullptr;
            },
            [&](QWidget& window) {
                if (auto* label = window.findChild<QLabel*>("lbl_NoPrinter"))
                    said.push_back(label->text().toStdString());
                static_cast<QDialog&>(window).accept();
            });
    };
    const std::string folder = test::ArtefactFolder() + "/";
    const auto isPdf = [](const std::string& file) {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (!f) return false;
        char head[5] = {};
        const bool pdf = std::fread(head, 1, 4, f) == 4 && std::string(head) == "%PDF";
        std::fclose(f);
        return pdf;
    };

    // File > Print and Export > Irrigation History (all sites) and Irrigation Scheduling, Print.
    const auto allocation = [&](int menuIndex, const std::string& file) {
        std::filesystem::remove(file);
        std::string status;
        test::WhenShown([] { return qobject_cast<frm_Allocation*>(QApplication::activeModalWidget()); },
                        [&](QWidget& window) {
                            auto& form = static_cast<frm_Allocation&>(window);
                            test::Press(form, "Which Sites", "All");
                            answerPrintDialog();
                            answerPdfBox(file);
                            test::Press(form, "Print");
                            status = form.Logic().View().status;
                            test::Press(form, "Close");
                        });
        MenuItem(main, "mnu_Export", menuIndex)->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(isPdf(file)) << file;
        EXPECT_EQ(status, "Written to the PDF file: " + file);
    };
    allocation(3, folder + "irrigation-history.pdf");
    allocation(4, folder + "irrigation-scheduling.pdf");
    // The history report opened again tells its own last run, not the other's.
    std::string reopened = "(not shown)";
    test::WhenShown([] { return qobject_cast<frm_Allocation*>(QApplication::activeModalWidget()); },
                    [&](QWidget& window) {
                        auto& form = static_cast<frm_Allocation&>(window);
                        reopened = form.Logic().View().status;
                        test::Press(form, "Close");
                    });
    MenuItem(main, "mnu_Export", 3)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(reopened, "Written to the PDF file: " + folder + "irrigation-history.pdf");

    // File > Print and Export > Readings, Print.
    const std::string readingsFile = folder + "readings-report.pdf";
    std::filesystem::remove(readingsFile);
    test::WhenShown([] { return QApplication::activeModalWidget(); },
                    [&](QWidget& window) {
                        answerPrintDialog();
                        answerPdfBox(readingsFile);
                        for (QPushButton* b : window.findChildren<QPushButton*>())
                            if (Plain(b->text()) == "Print") {
                                b->click();
                                break;
                            }
                        static_cast<QDialog&>(window).reject();
                    });
    MenuItem(main, "mnu_Export", 1)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(isPdf(readingsFile));

    // The graph window's Print in each mode.
    frm_Graphs* graphs = ShowChild<frm_Graphs>(main, window_names::kGraphs);
    ASSERT_NE(graphs, nullptr);
    // The window's monitor tick writes the status line once, a second after
    // the window opens; on a slow machine it would land between a print and
    // the look at what the print said.
    if (auto* tick = graphs->findChild<QTimer*>(QStringLiteral("Timer_monitor"))) {
        QElapsedTimer waited;
        waited.start();
        while (tick->isActive() && waited.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_FALSE(tick->isActive());
    }
    const std::string site = Seasons().Sites().RName();
    const char* const modes[3] = {"graph-print-time.pdf", "graph-print-depth.pdf", "graph-print-both.pdf"};
    for (int mode = 0; mode < 3; ++mode) {
        const std::string file = folder + modes[mode];
        std::filesystem::remove(file);
        graphs->Logic().DoCommand(7 + mode);
        QApplication::processEvents();
        answerPdfBox(file);
        graphs->Logic().DoCommand(0);
        QApplication::processEvents();
        EXPECT_TRUE(isPdf(file)) << file;
        EXPECT_EQ(graphs->lbl_Status[5]->text().toStdString(), "Written to the PDF file: " + file);
    }
    ChildWindows().Unload(window_names::kGraphs);
    QApplication::processEvents();

    // File > Print Graph&Reports..., Print; the designer's Soil water report, Print.
    const std::string graphReportsFile = folder + "print-graph-reports.pdf";
    std::string graphReport;
    std::filesystem::remove(graphReportsFile);
    test::WhenShown([] { return qobject_cast<Frm_GraphReports*>(QApplication::activeModalWidget()); },
                    [&](QWidget& window) {
                        auto& reportsWindow = static_cast<Frm_GraphReports&>(window);
                        graphReport = reportsWindow.cmb_GraphReport->currentText().toStdString();
                        answerPrintDialog();
                        answerPdfBox(graphReportsFile);
                        test::Press(reportsWindow, "Print");
                        reportsWindow.reject();
                    });
    std::vector<draw::DrawnCall> printed;
    test::LogDrawing(printed, [&] { MenuItem(main, "mnu_file", 12)->trigger(); });
    EXPECT_TRUE(isPdf(graphReportsFile));
    // Each page of the run holds the graphs it previews, not a blank page.
    std::vector<std::vector<draw::DrawnCall>> graphPages;
    const std::string printerName = PrinterKeeper().PrinterDevice().DeviceName();
    for (const draw::DrawnCall& c : printed)
        if (c.deviceName == printerName) {
            if (graphPages.empty() || c.call.op == "NewPage") graphPages.emplace_back();
            if (c.call.op == "TextOut" || c.call.op == "DrawText" || c.call.op == "Print")
                graphPages.back().push_back(c);
        }
    ASSERT_FALSE(graphPages.empty());
    for (std::size_t i = 0; i < graphPages.size(); ++i)
        EXPECT_GT(graphPages[i].size(), 10U) << "page " << i + 1 << " draws its graphs";
    const std::string soilWaterFile = folder + "soil-water-report.pdf";
    std::filesystem::remove(soilWaterFile);
    for (QMenu* menu : main.menuBar()->findChildren<QMenu*>()) emit menu->aboutToShow();
    QAction* soilWater = nullptr;
    for (QAction* a : main.findChildren<QAction*>("mnu_ExportOther"))
        if (a->text().contains("Soil water")) soilWater = a;
    ASSERT_NE(soilWater, nullptr);
    test::WhenShown([] { return qobject_cast<frm_Export*>(QApplication::activeModalWidget()); },
                    [&](QWidget& window) {
                        auto& designer = static_cast<frm_Export&>(window);
                        answerPrintDialog();
                        answerPdfBox(soilWaterFile);
                        designer.cmd_Print->click();
                        designer.reject();
                    });
    soilWater->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(isPdf(soilWaterFile));

    ASSERT_EQ(said.size(), 5U) << "each report's print dialog showed";
    for (const std::string& text : said) EXPECT_EQ(text, "No printer is set up: the report goes to a PDF file");

    // Each PDF is titled by its report and the season.
    if (!test::CommandOutput("command -v pdfinfo").empty()) {
        const std::string season = ": " + Seasons().RName();
        const std::vector<std::pair<std::string, std::string>> titles = {
            {"irrigation-history.pdf", "Irrigation History" + season},
            {"irrigation-scheduling.pdf", "Irrigation Scheduling" + season},
            {"readings-report.pdf", "Readings" + season},
            {"graph-print-time.pdf", "Graph of " + site + season},
            {"graph-print-both.pdf", "Graph of " + site + season},
            {"print-graph-reports.pdf",
             (graphReport.empty() || graphReport == "None" ? "Graph reports" : graphReport) + season},
            {"soil-water-report.pdf", "Soil water" + season},
        };
        for (const auto& [file, title] : titles) {
            std::string info;
            test::RunCommand({"pdfinfo", folder + file}, &info);
            EXPECT_NE(info.find("Title:           " + title + "\n"), std::string::npos) << file << ":\n" << info;
        }
    }
    ExpectNoErrorReports();
    main.close();
}

// With no print queue, Cancel in the PDF file box of a report or of a
// preview's Print ends that print: the box is asked once, one plain message
// says nothing was printed, and the next Print asks for its file again and
// writes it.
TEST_F(PageTest, CancelInAReportsPdfBoxAsksOnceAndSaysSoOnce) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a print queue";
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    PdfBoxes pdfBoxes;
    int& boxes = pdfBoxes.shown;
    std::string& file = pdfBoxes.file;
    const auto answerPrintDialog = [] {
        test::WhenShown(
            [] {
                return QApplication::activeModalWidget() &&
                               QApplication::activeModalWidget()->objectName() == "Frm_PrintToPdf"
                           ? QApplication::activeModalWidget()
                           : nullptr;
            },
            [](QWidget& window) { static_cast<QDialog&>(window).accept(); });
    };
    struct Case {
        const char* name;
        std::function<void(QWidget&)> print;
        std::function<void()> open;
    };
    const auto button = [](QWidget& window, const char* caption) {
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (Plain(b->text()) == caption) return b;
        return static_cast<QPushButton*>(nullptr);
    };
    const auto printButton = [&](QWidget& window) { return button(window, "Print"); };
    // File > Print and Export > the shipped designer's report "Soil water".
    const auto openSoilWater = [&] {
        // The menu lists the reports folder's reports as it opens.
        for (QMenu* menu : main.menuBar()->findChildren<QMenu*>()) emit menu->aboutToShow();
        for (QAction* a : main.findChildren<QAction*>("mnu_ExportOther"))
            if (a->text().contains("Soil water")) return a->trigger();
        ADD_FAILURE() << "File > Print and Export lists the shipped report";
    };
    // The Print of a report's preview, the preview closed after it.
    const auto previewsPrint = [](QPushButton& preview) {
        test::WhenShown([] { return qobject_cast<Frm_PreviewReports*>(QApplication::activeModalWidget()); },
                        [](QWidget& shown) {
                            auto& window = static_cast<Frm_PreviewReports&>(shown);
                            window.Cmd_DoCmd[3]->click();
                            if (window.isVisible()) window.Cmd_DoCmd[0]->click();
                        });
        preview.click();
    };
    const std::vector<Case> cases = {
        {"Irrigation History", [](QWidget& w) { static_cast<frm_Allocation&>(w).cmd_docmd[1]->click(); },
         [&] { MenuItem(main, "mnu_Export", 3)->trigger(); }},
        {"Irrigation Scheduling", [](QWidget& w) { static_cast<frm_Allocation&>(w).cmd_docmd[1]->click(); },
         [&] { MenuItem(main, "mnu_Export", 4)->trigger(); }},
        {"Irrigation Scheduling's preview",
         [&](QWidget& w) { previewsPrint(*static_cast<frm_Allocation&>(w).cmd_docmd[4]); },
         [&] { MenuItem(main, "mnu_Export", 4)->trigger(); }},
        {"Readings", [&](QWidget& w) { printButton(w)->click(); }, [&] { MenuItem(main, "mnu_Export", 1)->trigger(); }},
        {"Readings' preview", [&](QWidget& w) { previewsPrint(*button(w, "Preview")); },
         [&] { MenuItem(main, "mnu_Export", 1)->trigger(); }},
        {"Soil water", [](QWidget& w) { static_cast<frm_Export&>(w).cmd_Print->click(); }, openSoilWater},
        {"Soil water's preview", [&](QWidget& w) { previewsPrint(*static_cast<frm_Export&>(w).cmd_Preview); },
         openSoilWater},
        {"Print Graph&Reports", [](QWidget& w) { static_cast<Frm_GraphReports&>(w).cmd_Doit[1]->click(); },
         [&] { MenuItem(main, "mnu_file", 12)->trigger(); }},
    };
    for (const Case& c : cases) {
        const std::string pdf = test::ArtefactFolder() + "/after-a-cancel.pdf";
        std::filesystem::remove(pdf);
        std::vector<Box> said;
        int boxesAtCancel = -1;
        int untoldAfterCancel = -1;
        const int untold = UntoldMessages();
        test::WhenShown(
            [] {
                auto* w = QApplication::activeModalWidget();
                return w && w->objectName() != "Frm_PrintToPdf" ? w : nullptr;
            },
            [&](QWidget& window) {
                boxes = 0;
                file.clear();
                messages_->boxes.clear();
                answerPrintDialog();
                c.print(window);
                boxesAtCancel = boxes;
                untoldAfterCancel = UntoldMessages();
                said = messages_->boxes;
                file = pdf;
                answerPrintDialog();
                c.print(window);
                static_cast<QDialog&>(window).reject();
            });
        c.open();
        QApplication::processEvents();
        EXPECT_EQ(boxesAtCancel, 1) << c.name << ": the PDF box after its Cancel";
        EXPECT_EQ(untoldAfterCancel, untold) << c.name << ": the cancel is no message for the log";
        // The user's own choice: no procedure, no error number.
        EXPECT_EQ(said.size(), 1U) << c.name;
        if (!said.empty()) {
            EXPECT_EQ(said[0].text, "Nothing was printed: no file was chosen") << c.name;
        }
        EXPECT_EQ(boxes, 2) << c.name << ": the next Print asks for its file";
        EXPECT_TRUE(std::filesystem::exists(pdf)) << c.name << ": the next Print writes it";
    }
    pdfBoxes.watch.stop();
    main.close();
}

// With no print queue, Cancel in the graph window's PDF file box: the box
// is asked once and one message gives the user's own cancel as the reason,
// not a printer that could not be prepared; the next Print writes its file.
TEST_F(PageTest, CancelInTheGraphWindowsPdfBoxSaysNoFileWasChosen) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a print queue";
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    frm_Graphs* graphs = ShowChild<frm_Graphs>(main, window_names::kGraphs);
    ASSERT_NE(graphs, nullptr);
    PdfBoxes pdfBoxes;
    int& boxes = pdfBoxes.shown;
    std::string& file = pdfBoxes.file;
    messages_->boxes.clear();
    const int untold = UntoldMessages();
    graphs->Logic().DoCommand(0);
    QApplication::processEvents();
    EXPECT_EQ(boxes, 1) << "the PDF box after its Cancel";
    ASSERT_EQ(messages_->boxes.size(), 1U);
    EXPECT_EQ(messages_->boxes[0].text, "Nothing was printed: no file was chosen");
    // The user's own cancel is no error: nothing for a "Message Log" box at
    // the next close.
    EXPECT_EQ(UntoldMessages(), untold);
    EXPECT_EQ(test::ReadFile(TraceFileName()).find("InitialiseToPrinter():fail"), std::string::npos);

    const std::string pdf = test::ArtefactFolder() + "/graph-after-a-cancel.pdf";
    std::filesystem::remove(pdf);
    file = pdf;
    messages_->boxes.clear();
    graphs->Logic().DoCommand(0);
    QApplication::processEvents();
    EXPECT_EQ(boxes, 2) << "the next Print asks for its file";
    EXPECT_TRUE(std::filesystem::exists(pdf)) << "the next Print writes it";
    EXPECT_TRUE(messages_->boxes.empty()) << messages_->boxes.front().text;
    pdfBoxes.watch.stop();
    ChildWindows().Unload(window_names::kGraphs);
    QApplication::processEvents();
    main.close();
}

// The graph window's printed time graph, alone and under the depth graph:
// the key's entries stand inside the frame, none crossed by its top rule.
TEST_F(PageTest, TheGraphPrintsKeepTheirKeysInsideTheFrame) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a print queue";
    if (test::CommandOutput("command -v pdftoppm").empty()) GTEST_SKIP() << "pdftoppm is not installed";
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    frm_Graphs* graphs = ShowChild<frm_Graphs>(main, window_names::kGraphs);
    ASSERT_NE(graphs, nullptr);
    const std::string folder = test::ArtefactFolder() + "/";
    // Time and both graphs; the depth graph has no key.
    for (const auto& [mode, name] : {std::pair{0, "graph-key-time"}, std::pair{2, "graph-key-both"}}) {
        const std::string pdf = folder + name + ".pdf";
        std::filesystem::remove(pdf);
        graphs->Logic().DoCommand(7 + mode);
        QApplication::processEvents();
        test::WhenShown([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
                        [pdf](QWidget& window) { test::SaveAs(static_cast<QFileDialog&>(window), pdf); });
        graphs->Logic().DoCommand(0);
        QApplication::processEvents();
        ASSERT_TRUE(std::filesystem::exists(pdf)) << name;
        const std::string stem = folder + name;
        ASSERT_EQ(std::system(("pdftoppm -png -r 100 -singlefile '" + pdf + "' '" + stem + "'").c_str()), 0);
        const QImage page(QString::fromStdString(stem + ".png"));
        ASSERT_FALSE(page.isNull());
        // The key's words as the page's text layer places them (points): in
        // the column of "Predicted"; the Full and Refill labels, which stand
        // on their lines, are not of the key.
        const std::string words = test::CommandOutput("pdftotext -bbox '" + pdf + "' -");
        const std::regex word(R"re(xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]+)<)re");
        std::smatch predicted;
        ASSERT_TRUE(std::regex_search(words, predicted, std::regex(R"re(xMin="([0-9.]+)"[^>]*>Predicted<)re"))) << name;
        const std::string keyColumn = predicted[1];
        int keyed = 0;
        for (auto m = std::sregex_iterator(words.begin(), words.end(), word); m != std::sregex_iterator(); ++m) {
            if ((*m)[1] != keyColumn) continue;
            const int top = static_cast<int>(std::stod((*m)[2]) * 100 / 72),
                      bottom = static_cast<int>(std::stod((*m)[3]) * 100 / 72);
            // A rule is a row dark over half the page's width.
            for (int y = std::max(0, top); y <= bottom && y < page.height(); ++y) {
                int dark = 0;
                for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
                EXPECT_LT(dark, page.width() / 2) << name << ": a rule crosses \"" << (*m)[4] << "\" at row " << y;
            }
            ++keyed;
        }
        EXPECT_GE(keyed, 4) << name << ": the key's entries";
    }
    ChildWindows().Unload(window_names::kGraphs);
    QApplication::processEvents();
    main.close();
}

// What covers a text of the graph picture: a scale box or spin of the
// window over a tick label, and two boxes on one another or so near that
// they read as one (a box and its own spin touch).
std::vector<std::string> ScaleBoxFaults(const std::string& where, frm_Graphs& graphs,
                                        const std::vector<PlacedText>& texts) {
    struct Control {
        std::string name;
        QRect rect;
        std::size_t box;
    };
    std::vector<Control> controls;
    for (std::size_t i = 0; i < graphs.txt_scale.size(); ++i) {
        const std::string n = std::to_string(i);
        if (QLineEdit* box = graphs.txt_scale[i]; box && box->isVisible())
            controls.push_back({"scale box " + n + " \"" + box->text().toStdString() + "\"", box->geometry(), i});
        if (QWidget* spin = graphs.Pic_Spin[i]; spin && spin->isVisible())
            controls.push_back({"spin " + n, spin->geometry(), i});
    }
    std::vector<std::string> faults;
    const QRect picture = graphs.pct_Graph->rect();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        const std::string at =
            where + ": " + c.name + " at " + std::to_string(c.rect.x()) + "," + std::to_string(c.rect.y());
        if (!picture.contains(c.rect)) faults.push_back(at + " is not wholly on the picture");
        for (const PlacedText& t : texts) {
            const QRect both = c.rect.intersected(t.box);
            if (both.width() > 1 && both.height() > 1) faults.push_back(at + " covers \"" + t.text + "\"");
        }
        for (std::size_t j = 0; j < i; ++j) {
            const Control& other = controls[j];
            const QRect near = other.box == c.box ? other.rect : other.rect.adjusted(-3, -3, 3, 3);
            if (c.rect.intersects(near)) faults.push_back(at + " lies on " + other.name);
        }
    }
    return faults;
}

// The graph window of a demonstration site at its opening size, maximised,
// tiled and at its least size: no two texts of its picture overlap, no scale box
// covers a label or another box, and the time graph draws the prediction to
// the next irrigation, right of the latest reading.
TEST_F(MenuWalkTest, TheGraphWindowKeepsItsLabelsApartAndDrawsThePrediction) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSites, window_names::kReadings, window_names::kGraphs});
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_NE(graphs, nullptr);
    QMdiSubWindow* sub = FrameOf(graphs);
    ASSERT_NE(sub, nullptr);
    std::vector<std::string> faults;
    std::vector<draw::DrawnCall> drawn;
    const auto check = [&](const std::string& where) {
        test::LogDrawing(drawn, [&] { graphs->MyRefresh(std::string("test: ") + where); });
        const std::vector<PlacedText> texts = PlacedTexts(drawn, graphs->pct_Graph->Dev());
        EXPECT_GT(texts.size(), 20U) << where << ": the graphs drew their labels";
        const std::string size = where + " (" + std::to_string(graphs->pct_Graph->width()) + "x" +
                                 std::to_string(graphs->pct_Graph->height()) + ")";
        for (const std::string& f : TextFaults("graph picture " + size, texts)) faults.push_back(f);
        for (const std::string& f : ScaleBoxFaults(size, *graphs, texts)) faults.push_back(f);
    };
    check("at its opening size");

    // The prediction's steps are marked with their water use, right of the
    // latest reading's point.
    const MDragDrop& spots = graphs->Logic().HotSpots();
    int latest = -1, predicted = 0;
    std::vector<std::string> tips;
    for (std::int32_t i = 0; i < spots.NumPoints(); ++i) {
        tips.push_back(spots.Point(i).Text);
        if (spots.Point(i).Text.find("20 Feb 2026") != std::string::npos) latest = std::max(latest, spots.Point(i).X1);
    }
    for (std::int32_t i = 0; i < spots.NumPoints(); ++i) {
        const std::string& t = spots.Point(i).Text;
        if (t.find("DWU=") != std::string::npos && latest >= 0 && spots.Point(i).X1 > latest) ++predicted;
    }
    EXPECT_GE(latest, 0) << "the latest reading has its point: " << ::testing::PrintToString(tips);
    EXPECT_GT(predicted, 0) << "the prediction's steps after the latest reading: " << ::testing::PrintToString(tips);

    sub->showMaximized();
    QApplication::processEvents();
    check("maximised");

    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Window", 1));
    check("tiled");

    sub->showNormal();
    sub->resize(sub->minimumSizeHint().expandedTo(sub->minimumSize()));
    QApplication::processEvents();
    check("at its least size");

    for (const std::string& f : faults) ADD_FAILURE() << f;
    ExpectNoErrorReports();
    main.close();
}

// What a window in the main window shows of its controls: its content
// whole inside its frame, the frame inside the area or where the area's
// bars scroll to, and each named control inside its content with its
// caption whole.
void ExpectReachable(QMdiArea& area, QMdiSubWindow& sub) {
    const QScrollBar& across = *area.horizontalScrollBar();
    const QScrollBar& down = *area.verticalScrollBar();
    const QRect reach(-across.value(), -down.value(), area.viewport()->width() + across.maximum(),
                      area.viewport()->height() + down.maximum());
    EXPECT_TRUE(reach.contains(sub.geometry())) << "the frame reaches past where the area scrolls to";
    QWidget& content = *sub.widget();
    EXPECT_TRUE(sub.contentsRect().contains(content.geometry()))
        << "its content of " << content.width() << "x" << content.height() << " is cut by its frame of "
        << sub.contentsRect().width() << "x" << sub.contentsRect().height();
    test::ExpectControlsInsideWithWholeCaptions(content, true);
}

// What the graph picture drew that a user cannot read whole: a text past
// the picture's edge (an axis's labels among them), two texts over one
// another (the key's entries and the lines' and limits' labels among them),
// a scale box over a label.
std::vector<std::string> GraphPictureFaults(const std::string& where, frm_Graphs& graphs,
                                            const std::vector<draw::DrawnCall>& drawn) {
    std::vector<std::string> faults;
    const draw::Device& device = graphs.pct_Graph->Dev();
    const std::vector<PlacedText> texts = PlacedTexts(drawn, device);
    if (texts.size() < 20) faults.push_back(where + ": the graphs drew " + std::to_string(texts.size()) + " texts");
    const QRect picture = graphs.pct_Graph->rect().adjusted(-1, -1, 1, 1);
    for (const PlacedText& t : texts) {
        const QRect ink = t.inCell ? t.ink : t.glyphs;
        if (!ink.isEmpty() && !picture.contains(ink))
            faults.push_back(where + ": \"" + t.text + "\" at " + std::to_string(ink.x()) + "," +
                             std::to_string(ink.y()) + " runs past the picture");
    }
    for (const std::string& f : TextFaults(where, texts)) faults.push_back(f);
    // The key's entries are drawn in cells of their own: no two may meet.
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            if (!texts[i].inCell && !texts[j].inCell) continue;
            const QRect a = texts[i].inCell ? texts[i].ink : texts[i].box;
            const QRect b = texts[j].inCell ? texts[j].ink : texts[j].box;
            const QRect both = a.intersected(b);
            if (both.width() > 1 && both.height() > 1)
                faults.push_back(where + ": \"" + texts[i].text + "\" at " + std::to_string(a.x()) + "," +
                                 std::to_string(a.y()) + " overlaps \"" + texts[j].text + "\"");
        }
    for (const std::string& f : ScaleBoxFaults(where, graphs, texts)) faults.push_back(f);
    return faults;
}

// Whether a window in front of the frame covers any of it.
std::string CoveredBy(QMdiArea& area, QMdiSubWindow& sub) {
    const QList<QMdiSubWindow*> order = area.subWindowList(QMdiArea::StackingOrder);
    for (qsizetype i = order.indexOf(&sub) + 1; i < order.size(); ++i) {
        QMdiSubWindow* front = order[i];
        if (!front->isVisible()) continue;
        const QRect both = front->geometry().intersected(sub.geometry());
        if (both.width() > 1 && both.height() > 1) return front->windowTitle().toStdString();
    }
    return {};
}

// The seasons, sites, readings and graph windows arranged each way the
// Window menu offers, in a small and a large main window: every control of
// each window inside it or where the area scrolls to, and the graphs drawn
// whole in the picture with no text over another. Tiled side by side the
// graph window had about 400 pixels and its time graph ran off its right
// edge, "Print" out of sight; one above another it showed only a squashed
// time graph; in the tiling of the three the key drew "0-60 cm" over
// "Predicted water".
TEST_F(MenuWalkTest, ArrangedEveryWayEachWindowsControlsAndGraphsShowWhole) {
    struct Arrangement {
        int item;
        const char* name;
    };
    const Arrangement arrangements[] = {
        {2, "Tile Vertical"}, {3, "Tile Horizontal"}, {0, "Cascade"}, {1, "Tile Sites/Readings/Graphs"}};
    const QSize mains[] = {{1024, 700}, {1600, 1000}};
    MDIForm_Terva main;
    main.resize(mains[0]);
    main.Load("");
    main.show();
    OpenWindows({window_names::kSites, window_names::kReadings, window_names::kGraphs});
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_NE(graphs, nullptr);
    // Both graphs, as the demonstration opens them.
    ASSERT_EQ(GOptions().GraphMode(), 2);
    QMdiArea& area = *main.MdiArea();
    ASSERT_GE(area.subWindowList().size(), 4) << "the seasons, sites, readings and graph windows";
    std::vector<std::string> faults;
    for (const QSize size : mains) {
        main.resize(size);
        QApplication::processEvents();
        for (const Arrangement& a : arrangements) {
            const std::string where =
                std::string(a.name) + " in " + std::to_string(size.width()) + "x" + std::to_string(size.height());
            SCOPED_TRACE(where);
            ASSERT_TRUE(ChooseMenuItem(main, "mnu_Window", a.item));
            QApplication::processEvents();
            main.grab().save(QString::fromStdString(test::ArtefactFolder() + "/arranged_" + std::to_string(a.item) +
                                                    "_" + std::to_string(size.width()) + ".png"));
            for (QMdiSubWindow* sub : area.subWindowList()) {
                if (!sub->isVisible()) continue;
                SCOPED_TRACE(sub->windowTitle().toStdString() + " at " + std::to_string(sub->x()) + "," +
                             std::to_string(sub->y()) + " " + std::to_string(sub->width()) + "x" +
                             std::to_string(sub->height()));
                ExpectReachable(area, *sub);
                // Tiled, no window lies over another; cascaded, each comes
                // whole to the front.
                if (a.item != 0) {
                    EXPECT_EQ(CoveredBy(area, *sub), "") << "a window in front covers it";
                } else {
                    area.setActiveSubWindow(sub);
                    QApplication::processEvents();
                    ExpectReachable(area, *sub);
                }
            }
            std::vector<draw::DrawnCall> drawn;
            test::LogDrawing(drawn, [&] { graphs->MyRefresh(std::string("test: ") + where); });
            const std::string picture = where + " (" + std::to_string(graphs->pct_Graph->width()) + "x" +
                                        std::to_string(graphs->pct_Graph->height()) + ")";
            for (const std::string& f : GraphPictureFaults(picture, *graphs, drawn)) faults.push_back(f);
        }
    }
    for (const std::string& f : faults) ADD_FAILURE() << f;
    ExpectNoErrorReports();
    main.close();
}

// The graph window at widths from its least to a wide screen's, short and
// tall, over the whole season and over its last hundred days: no text of
// its picture over another, none past the picture's edge (a line's name at
// its end, "0-60 cm", was drawn over the Full line's "Full 0-60 cm" where
// the line ends near Full).
TEST_F(MenuWalkTest, AtAnySizeTheGraphWindowsKeyAndLabelsKeepApart) {
    MDIForm_Terva main;
    main.resize(1700, 1100);
    main.Load("");
    main.show();
    OpenWindows({window_names::kGraphs});
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_NE(graphs, nullptr);
    QMdiSubWindow* sub = FrameOf(graphs);
    std::vector<std::string> faults;
    // The season's whole span, and the last hundred days from 100 mm up,
    // where the lines end near the Full line and Refill lies near the foot.
    for (const auto& [from, to] : {std::pair{"", ""}, std::pair{"CRNTDATE-100", "CRNTDATE+10"}})
        for (const int height : {420, 600, 1000})
            for (int width = 480; width <= 1600; width += 40) {
                sub->resize(width, height);
                QApplication::processEvents();
                if (*from) {
                    graphs->txt_scale[3]->setText(from);
                    graphs->txt_scale[4]->setText(to);
                    // Refill near the foot of the amounts' axis.
                    graphs->txt_scale[2]->setText("100");
                }
                const std::string where = std::string(*from ? "last 100 days " : "") + std::to_string(sub->width()) +
                                          "x" + std::to_string(sub->height()) + " (" +
                                          std::to_string(graphs->pct_Graph->width()) + "x" +
                                          std::to_string(graphs->pct_Graph->height()) + ")";
                std::vector<draw::DrawnCall> drawn;
                test::LogDrawing(drawn, [&] { graphs->MyRefresh(std::string("test: ") + where); });
                for (const std::string& f : GraphPictureFaults(where, *graphs, drawn)) faults.push_back(f);
            }
    for (const std::string& f : faults) ADD_FAILURE() << f;
    main.close();
}

// A click on each graph of the graph window showing both: its read-out
// beside the point gives that graph's own quantities, on the depth graph the
// soil water and the depth, on the time graph a date and an amount, each
// drawn once, apart from the other; the depth graph's had been a date read
// with the time graph's scale, written over itself.
TEST_F(MenuWalkTest, AClickOnEachGraphReadsOutItsOwnQuantities) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    ChildWindows().Open(window_names::kReadings);
    auto* graphs = ShowChild<frm_Graphs>(main, window_names::kGraphs);
    ASSERT_NE(graphs, nullptr);
    draw::QtPictureSurface& picture = *graphs->pct_Graph;
    const QRegularExpression month("Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec");
    const QRegularExpression number("^-?[0-9]+([.,][0-9]+)?( ?[a-zA-Z%()]+)?$");
    // The graph buttons: 9 both, 8 depth only, 7 time only.
    const struct {
        const char* graph;
        int shown;
        std::size_t top, bottom;  // the scale boxes at its left edge
        bool dated;
    } graphsShown[] = {{"time graph of both", 9, 1, 2, true},
                       {"depth graph of both", 9, 7, 8, false},
                       {"time graph alone", 7, 1, 2, true},
                       {"depth graph alone", 8, 7, 8, false}};
    for (const auto& g : graphsShown) {
        SCOPED_TRACE(g.graph);
        graphs->Cmd_DoCmd[static_cast<std::size_t>(g.shown)]->click();
        QApplication::processEvents();
        const QRect top = graphs->txt_scale[g.top]->geometry(), bottom = graphs->txt_scale[g.bottom]->geometry();
        ASSERT_TRUE(graphs->txt_scale[g.top]->isVisible() && graphs->txt_scale[g.bottom]->isVisible());
        const QPoint at(top.right() + 60, (top.bottom() + bottom.top()) / 2);
        std::vector<draw::DrawnCall> drawn;
        draw::QtDevice::SetCallLog(&drawn);
        // A user's click: the hand moves the pointer a pixel or two while the button is down.
        const struct {
            QEvent::Type type;
            QPoint to;
        } steps[] = {{QEvent::MouseButtonPress, at},
                     {QEvent::MouseMove, at + QPoint(1, 0)},
                     {QEvent::MouseMove, at + QPoint(2, 1)},
                     {QEvent::MouseButtonRelease, at + QPoint(2, 1)}};
        for (const auto& step : steps) {
            const bool down = step.type != QEvent::MouseButtonRelease;
            QMouseEvent mouse(step.type, QPointF(step.to), picture.mapToGlobal(QPointF(step.to)),
                              step.type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&picture, &mouse);
        }
        QApplication::processEvents();
        draw::QtDevice::SetCallLog(nullptr);
        picture.Image().save(QString::fromStdString(test::ArtefactFolder() + "/graphs_read_out_" +
                                                    std::to_string(g.shown) + (g.dated ? "_time" : "_depth") + ".png"));
        const std::vector<PlacedText> texts = PlacedTexts(drawn, picture.Dev());
        EXPECT_EQ(TextsDrawnOn(drawn, picture.Dev()).size(), 2u)
            << "drawn more than once: " << ::testing::PrintToString(TextsDrawnOn(drawn, picture.Dev()));
        ASSERT_EQ(texts.size(), 2u) << "a read-out of two texts";
        for (const std::string& f : TextFaults(g.graph, texts)) ADD_FAILURE() << f;
        const QString x = QString::fromStdString(texts[0].text), y = QString::fromStdString(texts[1].text);
        EXPECT_EQ(x.contains(month), g.dated) << x.toStdString();
        if (!g.dated) {
            EXPECT_TRUE(number.match(x).hasMatch()) << "soil water: " << x.toStdString();
        }
        EXPECT_TRUE(number.match(y).hasMatch()) << (g.dated ? "amount: " : "depth: ") << y.toStdString();
        // Redrawn, the read-out goes.
        graphs->MyRefresh(std::string("test: read-out"));
        QApplication::processEvents();
    }
    main.close();
}

// A post file of one reading for each of the sites, posted through the Post
// Readings window as a user posts it: chosen in its list, its waits answered
// by Post.
void PostThroughTheWindow(MDIForm_Terva& main, const test::TestProgram& program, const std::string& folder,
                          const std::string& name, const std::vector<long>& sites, const std::string& when, int count) {
    std::string text = " 03,31001,CNT,8800,0,3\r\n";
    for (int i = 1; i <= 16; ++i) text += std::to_string(i) + ",xxx\r\n";
    for (long site : sites) text += std::to_string(site) + "," + when + ",1550,1320," + std::to_string(count) + "\r\n";
    program.WriteFile(folder + "/" + name, text);
    test::WhenShown([] { return qobject_cast<frm_PostReadingsFile*>(QApplication::activeModalWidget()); },
                    [&](QWidget& window) {
                        PostTheChosenFile(static_cast<frm_PostReadingsFile&>(window), QString::fromStdString(name));
                    });
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Probe", 1));
}

// The dates of the site's stored columns of that first count.
std::vector<double> StoredDatesOf(long site, int count) {
    CVCRData store;
    std::vector<double> dates;
    if (!store.FindYSAndLoadReadings(demo::kDemoSeasonID, site)) return dates;
    std::int16_t row = 0;
    if (!store.GetRowNumber("R1", row)) return dates;
    for (long c = 1; c <= store.RecordCount(); ++c) {
        if (store.Cell(row, c).Number() == count) dates.push_back(store.ColumnDate(c));
    }
    return dates;
}

// Whatever the Post Readings window did before (closed by Escape or by
// Close, a post of another file or of another site), a post file chosen in
// the folder the settings now name goes to its own site at its own date.
TEST_F(MenuWalkTest, AReadingGoesToItsOwnSiteAndDateWhateverThePostWindowDidBefore) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    const long site = Seasons().Sites().CurrentRID();
    const long other = site == 5 ? 6 : 5;
    std::string folder;
    const auto useFolder = [&](const std::string& name) {
        folder = name;
        const std::string path = program.Home() + name;
        std::filesystem::create_directories(path);
        SaveLocalSetting("PostReadings", "PostFileFolder", Variant(path));
        SaveLocalSetting("PostReadings", "CurrentPostFolder", Variant(path));
    };
    const auto openAnd = [&](std::function<void(QWidget&)> close) {
        test::WhenShown([] { return QApplication::activeModalWidget(); }, std::move(close));
        ASSERT_TRUE(ChooseMenuItem(main, "mnu_Probe", 1));
    };
    struct Case {
        const char* name;
        std::function<void()> before;
    } cases[] = {
        {"open and Escape",
         [&] {
             openAnd([](QWidget& window) {
                 QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                 QApplication::sendEvent(&window, &escape);
             });
         }},
        {"open and Close", [&] { openAnd([](QWidget& window) { test::Press(window, "Close"); }); }},
        {"a post of another file",
         [&] { PostThroughTheWindow(main, program, folder, "26FEB26.PST", {site}, "46079.5", 1401); }},
        {"a post to another site",
         [&] { PostThroughTheWindow(main, program, folder, "25FEB26.PST", {other}, "46078.5", 1402); }},
    };
    int count = 1500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        // The post files now lie in a folder of their own.
        useFolder("pf" + std::to_string(++count));
        PostThroughTheWindow(main, program, folder, "27FEB26.PST", {site}, "46080.4375", count);
        EXPECT_EQ(StoredDatesOf(site, count), std::vector<double>{46080.4375});
        EXPECT_EQ(StoredDatesOf(other, count), std::vector<double>{});
    }
    ExpectNoErrorReports();
    main.close();
}

// Block 102, a copy of site 3, reads site 3's readings table: a reading
// posted to either is stored once in that table, the readings window open
// on either site shows it at once without moving to the other site, and the
// sites window's row of the site posted to shows it. The same reading
// posted to both in one file is held once.
TEST_F(MenuWalkTest, AReadingPostedToACopiedSiteIsStoredOnceAndShowsInTheReadingsOfBoth) {
    StartWithSite3Copied();
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    const std::string folder = "pf";
    std::filesystem::create_directories(program.Home() + folder);
    SaveLocalSetting("PostReadings", "PostFileFolder", Variant(program.Home() + folder));
    SaveLocalSetting("PostReadings", "CurrentPostFolder", Variant(program.Home() + folder));
    ASSERT_TRUE(Seasons().FindYS(demo::kDemoSeasonID, 3, 0));
    const std::string original = Seasons().Sites().RName();
    struct Case {
        const char* name;
        long shown;
        std::vector<long> posted;
    } cases[] = {
        {"to the copy, the original shown", 3, {102}},
        {"to the original, the copy shown", 102, {3}},
        {"to both, the copy shown", 102, {3, 102}},
        {"to the copy, another site shown", 5, {102}},
    };
    int count = 1600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Seasons().FindYS(demo::kDemoSeasonID, c.shown, 0));
        OpenWindows({window_names::kSites, window_names::kGraphs, window_names::kReadings});
        auto* readings = OpenChild<Frm_Readings>(main);
        auto* sites = OpenChild<frm_Sites2>(main);
        ASSERT_TRUE(readings && sites);
        const long before = readings->Logic().DataColumn();
        const std::vector<std::string> rowsBefore[] = {SitesRowOf(*sites, original), SitesRowOf(*sites, "Block 102")};
        ASSERT_FALSE(rowsBefore[0].empty() || rowsBefore[1].empty());
        ++count;
        const std::string when = std::to_string(46080 + count % 10) + ".5";
        PostThroughTheWindow(main, program, folder, std::to_string(count) + ".PST", c.posted, when, count);
        EXPECT_EQ(Seasons().Sites().CurrentRID(), c.shown);
        const bool sharing = c.shown == 3 || c.shown == 102;
        EXPECT_EQ(readings->Logic().DataColumn(), before + (sharing ? 1 : 0));
        // Both rows show the soil water of the new reading: the two sites
        // read the one table, whichever was posted to.
        EXPECT_NE(SitesRowOf(*sites, original), rowsBefore[0]);
        EXPECT_NE(SitesRowOf(*sites, "Block 102"), rowsBefore[1]);
        for (long site : {3L, 102L}) EXPECT_EQ(StoredDatesOf(site, count).size(), 1u) << "site " << site;
    }
    ExpectNoErrorReports();
    main.close();
}

// The row of the sites window that shows the site, clicked as a user does.
void ClickSitesRow(frm_Sites2& sites, const std::string& name) {
    QTableView& grid = *sites.MSHFlexGrid_Sites;
    const QAbstractItemModel& model = *grid.model();
    for (int r = 1; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.index(r, c).data().toString().toStdString() == name) {
                test::ClickAt(grid.viewport(), grid.visualRect(model.index(r, c)).center());
                return;
            }
    ADD_FAILURE() << "no row shows " << name;
}

// A value typed into the first row under the date of the readings window's
// last column (the demonstration season's last rain, its amount): a click
// on the cell, the value and Return.
void TypeIntoLastReading(Frm_Readings& w, const QString& value) {
    Frm_ReadingsLogic& logic = w.Logic();
    CVCRData& store = *StoreOfSiteReadings(Seasons().Sites().Readings());
    logic.SetCell(5, 1);
    test::SendKey(w, Qt::Key_End);
    const GridSpan& cell = logic.ColSpan(logic.DisplayColumn(store.RecordCount()));
    test::ClickAt(w.Pic_Grid[1], QPoint(cell.Start + 10, logic.RowSpan(5).Start + 5));
    ASSERT_TRUE(w.txt_DataEntry->isVisible());
    w.txt_DataEntry->selectAll();
    test::TypeKeys(*w.txt_DataEntry, value);
    test::SendKey(*w.txt_DataEntry, Qt::Key_Return);
}

// Block 102, a copy of site 3, reads site 3's readings table. A reading
// typed in the readings window on site 3 reaches the table at its Update
// (button or menu) or as the user leaves it (Save, Close, another site in
// the window's own box or in the sites window): the sites window's row of
// the copy then shows what its own update works out of the table.
TEST_F(MenuWalkTest, AReadingTypedForASiteIsWorkedIntoTheCopyReadingItsTable) {
    StartWithSite3Copied();
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    ASSERT_TRUE(Seasons().FindYS(demo::kDemoSeasonID, 5, 0));
    const std::string elsewhere = Seasons().Sites().RName();
    struct Case {
        const char* leaving;
        const char* amount;
        std::function<void(Frm_Readings&, frm_Sites2&)> leave;
    } cases[] = {
        {"Update", "0", [](Frm_Readings& r, frm_Sites2&) { r.cmd_doit[2]->click(); }},
        {"Readings > Update", "4",
         [&](Frm_Readings&, frm_Sites2&) { ASSERT_TRUE(ChooseMenuItem(main, "mnu_Readings", 13)); }},
        {"Save", "0", [](Frm_Readings& r, frm_Sites2&) { r.cmd_doit[4]->click(); }},
        {"Close", "4", [](Frm_Readings& r, frm_Sites2&) { r.cmd_doit[3]->click(); }},
        {"the readings window's next site", "0",
         [](Frm_Readings& r, frm_Sites2&) { r.cmd_GoToSitez[NavigateNext]->click(); }},
        {"another site clicked in the sites window", "4",
         [&](Frm_Readings&, frm_Sites2& s) { ClickSitesRow(s, elsewhere); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaving);
        ASSERT_TRUE(Seasons().FindYS(demo::kDemoSeasonID, 3, 0));
        OpenWindows({window_names::kSites, window_names::kReadings});
        auto* readings = OpenChild<Frm_Readings>(main);
        auto* sites = OpenChild<frm_Sites2>(main);
        ASSERT_TRUE(readings && sites);
        QApplication::processEvents();
        const std::vector<std::string> before = SitesRowOf(*sites, "Block 102");
        ASSERT_FALSE(before.empty());
        TypeIntoLastReading(*readings, QString::fromLatin1(c.amount));
        c.leave(*readings, *sites);
        QApplication::processEvents();
        const std::vector<std::string> after = SitesRowOf(*sites, "Block 102");
        EXPECT_NE(after, before) << "the copy's row kept the figures before the reading";
        // Its own update on the table as saved changes nothing more.
        ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(102, "TEST"));
        OpenWindows({window_names::kReadings});
        readings = OpenChild<Frm_Readings>(main);
        ASSERT_NE(readings, nullptr);
        readings->cmd_doit[2]->click();
        readings->cmd_doit[4]->click();
        QApplication::processEvents();
        EXPECT_EQ(SitesRowOf(*sites, "Block 102"), after);
    }
    ExpectNoErrorReports();
    main.close();
}

// Block 102, a copy of site 3, reads site 3's readings table: an irrigation
// entered through the readings window's "Post Gain..." for either site shows
// at once in the readings window and in the sites window's rows of both, as
// a refresh of the sites window would show them.
TEST_F(MenuWalkTest, AGainPostedFromTheReadingsToACopiedSiteShowsAtOnceInTheSitesRowsOfBoth) {
    StartWithSite3Copied();
    MDIForm_Terva main;
    StartOnTheScreen(main);
    ASSERT_TRUE(Seasons().FindYS(demo::kDemoSeasonID, 3, 0));
    const std::string original = Seasons().Sites().RName();
    const double latest = std::floor(Seasons().Sites().GetFieldD("CRNTDATE"));
    int day = 0;
    for (const long posted : {3L, 102L}) {
        SCOPED_TRACE(posted);
        ASSERT_TRUE(Seasons().FindYS(demo::kDemoSeasonID, posted, 0));
        OpenWindows({window_names::kSites, window_names::kReadings});
        auto* sites = OpenChild<frm_Sites2>(main);
        Frm_ReadingsLogic* readings = LoadedReadingsWindow();
        ASSERT_TRUE(sites && readings);
        const long columns = readings->DataColumn();
        const std::vector<std::string> before[] = {SitesRowOf(*sites, original), SitesRowOf(*sites, "Block 102")};
        ASSERT_FALSE(before[0].empty() || before[1].empty());
        const std::string when = FormatDateTime(latest + ++day + 8.0 / 24, "d mmm yyyy hh:nn");
        test::WhenShown([] { return QApplication::activeModalWidget(); },
                        [&](QWidget& window) {
                            auto* gains = qobject_cast<Frm_PostGains*>(&window);
                            ASSERT_NE(gains, nullptr) << window.metaObject()->className();
                            EXPECT_TRUE(gains->Opt_Which->button(2)->isChecked()) << "the readings' site alone";
                            gains->opt_GainType->button(1)->click();
                            gains->Chk_Pause->setChecked(false);
                            gains->Txt_Edit[4]->setText(QString::fromStdString(when));
                            gains->Logic().Txt_Edit_Change(4);
                            gains->Txt_Edit[5]->setText("30");
                            gains->Logic().Txt_Edit_Change(5);
                            test::Press(*gains, "Post");
                            gains->close();
                        });
        ASSERT_TRUE(ChooseMenuItem(main, "mnu_ReadingsPopUp", 9));
        EXPECT_GT(readings->DataColumn(), columns) << "the readings window kept its old columns";
        const std::vector<std::string> shown[] = {SitesRowOf(*sites, original), SitesRowOf(*sites, "Block 102")};
        sites->Logic().MyRefresh("test");
        QApplication::processEvents();
        const std::vector<std::string> refreshed[] = {SitesRowOf(*sites, original), SitesRowOf(*sites, "Block 102")};
        for (int i = 0; i < 2; ++i) {
            EXPECT_NE(refreshed[i], before[i]) << "the irrigation changed no figure of row " << i;
            EXPECT_EQ(shown[i], refreshed[i]) << "row " << i << " kept its old figures";
        }
    }
    ExpectNoErrorReports();
    main.close();
}

// What the readings grid's pop-up offers, shown the next time events run,
// and where it stood; Escape closes it.
struct OfferedPopUp {
    std::vector<std::string> items;
    QPoint at;
    int shown = 0;
};
void NoteThePopUp(OfferedPopUp& seen) {
    QTimer::singleShot(0, [&seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        ++seen.shown;
        seen.at = menu->pos();
        for (QAction* item : menu->actions())
            if (item->isVisible())
                seen.items.push_back(item->text().toStdString() + (item->isEnabled() ? "" : " greyed") +
                                     (item->isChecked() ? " ticked" : ""));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &escape);
    });
}

// The Menu key and Shift+F10 in the readings grid open the pop-up a right
// click on the current cell opens, with the same items on offer, at that
// cell rather than at the mouse pointer, and leave the current cell as it was.
TEST_F(MenuWalkTest, TheMenuKeyAndShiftF10OpenTheReadingsPopUpAtTheCurrentCell) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kReadings});
    auto* w = OpenChild<Frm_Readings>(main);
    ASSERT_NE(w, nullptr);
    Frm_ReadingsLogic& logic = w->Logic();
    // The first column of readings: a pop-up there fits the screen unmoved.
    const int column = 2;
    ASSERT_GT(logic.ColSpan(column).Size, 0);
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Menu key", Qt::Key_Menu, Qt::NoModifier}, {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}};
    for (const int row : {logic.DateRow(), logic.RZ1Row()}) {
        SCOPED_TRACE("row " + std::to_string(row));
        const int grid = row > Frm_ReadingsLogic::fi_FixedRows ? 1 : 0;
        QWidget* picture = w->Pic_Grid[static_cast<std::size_t>(grid)];
        const QPoint middle(logic.ColSpan(column).Start + logic.ColSpan(column).Size / 2,
                            logic.RowSpan(row).Start + logic.RowSpan(row).Size / 2);
        OfferedPopUp clicked;
        NoteThePopUp(clicked);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(middle), QPointF(picture->mapToGlobal(middle)), Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(picture, &event);
        }
        QApplication::processEvents();
        ASSERT_EQ(clicked.shown, 1);
        ASSERT_FALSE(clicked.items.empty());
        const long dataColumn = logic.DataColumn();
        for (const auto& key : keys) {
            SCOPED_TRACE(key.name);
            QWidget* focused = QApplication::focusWidget();
            if (focused == nullptr || !w->isAncestorOf(focused)) focused = w->txt_DataEntry;
            OfferedPopUp keyed;
            NoteThePopUp(keyed);
            QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers);
            QCoreApplication::sendEvent(focused, &press);
            QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers);
            QCoreApplication::sendEvent(focused, &release);
            QApplication::processEvents();
            EXPECT_EQ(keyed.shown, 1);
            EXPECT_EQ(keyed.items, clicked.items);
            EXPECT_EQ(keyed.at, picture->mapToGlobal(middle)) << "not at the cell";
            EXPECT_EQ(logic.DataColumn(), dataColumn);
        }
    }
    ExpectNoErrorReports();
    main.close();
}

// The sites grid's and the graph's pop-ups come from the keys as from the
// right button: the same items, at the focused cell (the graph has none, so
// at its middle).
TEST_F(MenuWalkTest, TheMenuKeyAndShiftF10OpenTheSitesAndGraphPopUps) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSites, window_names::kGraphs});
    auto* sites = OpenChild<frm_Sites2>(main);
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_TRUE(sites && graphs);
    QTableView* table = sites->MSHFlexGrid_Sites;
    ASSERT_GT(table->model()->rowCount(), 1);
    table->setCurrentIndex(table->model()->index(1, 1));
    const struct {
        const char* window;
        QWidget* focus;
        QWidget* clicked;
        QPoint at;
    } windows[] = {
        {"sites", table, table->viewport(), table->visualRect(table->currentIndex()).center()},
        {"graphs", graphs->pct_Graph, graphs->pct_Graph, graphs->pct_Graph->rect().center()},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.window);
        OfferedPopUp clicked;
        NoteThePopUp(clicked);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(window.at), QPointF(window.clicked->mapToGlobal(window.at)),
                              Qt::RightButton, type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(window.clicked, &event);
        }
        QApplication::processEvents();
        ASSERT_EQ(clicked.shown, 1);
        ASSERT_FALSE(clicked.items.empty());
        for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers(Qt::NoModifier)},
                                             std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
            SCOPED_TRACE(key == Qt::Key_Menu ? "Menu key" : "Shift+F10");
            OfferedPopUp keyed;
            NoteThePopUp(keyed);
            QKeyEvent press(QEvent::KeyPress, key, modifiers);
            QCoreApplication::sendEvent(window.focus, &press);
            QApplication::processEvents();
            EXPECT_EQ(keyed.shown, 1);
            EXPECT_EQ(keyed.items, clicked.items);
            EXPECT_EQ(keyed.at, window.clicked->mapToGlobal(window.at));
        }
    }
    ExpectNoErrorReports();
    main.close();
}

}  // namespace
}  // namespace terva
