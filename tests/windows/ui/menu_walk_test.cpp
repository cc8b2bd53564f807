// A new user's first hour, offscreen: a first start in an empty program
// folder makes the demonstration season, then every menu item of the main
// window, and of each window an item opens, is chosen once and the windows
// it opened are closed again. It fails by the item's name on an error-report
// box, a message log shown with nothing new in it, an untranslated caption
// ("NT" and a number, "Cannot find form ID=") and a window that stays open.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/paths/program_home.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "draw/image_codec.h"
#include "draw/printer_keeper.h"
#include "draw/ui/qt_image_codec.h"
#include "draw/ui/qt_printer_keeper.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_common_dialog.h"
#include "runtime/trace/trace_file.h"
#include "seasons/seasons.h"
#include "seasons/ui/qt_batch_progress.h"
#include "support/recording_opener.h"
#include "support/test_program.h"
#include "readings/gains/post_gains_window.h"
#include "readings/ui/frm_post_gains.h"
#include "readings/vcr_data.h"
#include "support/ui/when_shown.h"
#include "windows/child_windows.h"
#include "windows/readings/readings_grid.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

struct Box {
    std::string item;
    std::string text;
    int buttons = 0;
};

// Boxes answer as a careful new user would: No, Cancel, OK; nothing typed.
class WalkMessages : public IMessageUi {
public:
    int ShowMessage(std::string_view text, int buttons, std::string_view) override {
        boxes.push_back({item, std::string(text), buttons});
        switch (buttons & 7) {
            case vbYesNo:
            case vbYesNoCancel: return agree ? vbYes : vbNo;
            case vbOKCancel: return agree ? vbOK : vbCancel;
            default: return vbOK;
        }
    }
    int MousePointer() const override { return pointer; }
    void SetMousePointer(int p) override { pointer = p; }

    // A window that would not close at No closes at Yes, as the user would
    // answer the second time.
    bool agree = false;
    std::string item = "the first start";
    std::vector<Box> boxes;
    int pointer = vbDefault;
};

// The error report's box: its description, the procedure, "Number: " and the error number.
bool IsErrorReport(const Box& box) { return box.text.find("\nNumber: ") != std::string::npos; }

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
    void WalkWindow(QWidget& window, const std::string& path) {
        CheckTexts(window, path);
        // The main window's own bar; the bars of any other window within it.
        std::vector<QMenuBar*> bars;
        if (&window == &main_) {
            bars.push_back(main_.menuBar());
        } else {
            for (QMenuBar* bar : window.findChildren<QMenuBar*>()) bars.push_back(bar);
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
        // A new farm's window keeps what was typed until it is saved: the
        // walk adds no farm.
        return (array == "mnu_file" && (index == 2 || index == 17)) || array == "mnu_RecentFile" ||
               (array == "mnu_Farms" && index == 0);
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
            if (QWidget* content = child->widget()) WalkWindow(*content, name + " [" + Plain(child->windowTitle()) + "]");
            if (c) c->close();
            QApplication::processEvents();
            if (c && c->isVisible()) failures.push_back(name + ": the window \"" + Plain(c->windowTitle()) + "\" stays open");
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
            if (messages == messagesAtLog_) failures.push_back(name + ": the message log shows again with no new message");
            messagesAtLog_ = messages;
        }
        WalkWindow(window, name + " [" + title + "]");
        for (int attempt = 0; w && w->isVisible() && attempt < 3; ++attempt) {
            messages_.agree = attempt > 0;
            if (auto* dialog = qobject_cast<QDialog*>(w.data())) {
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

class MenuWalkTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ResetMonitorsForTests();
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        auto messages = std::make_unique<WalkMessages>();
        messages_ = messages.get();
        Program().SetUi(std::move(messages));
        Program().SetTraceSink(std::make_unique<TraceFile>());
        // What the program's start hands the layers before its main window.
        SetPrinterKeeper(std::make_unique<QtPrinterKeeper>());
        draw::SetImageCodec(std::make_unique<draw::QtImageCodec>());
        InstallBatchEventPump(Seasons());
        // The choosers and printer dialogs a user sees; the walk cancels them.
        InstallQtDialogs();
        demo::RegisterDemoInstall();
        // The text editor of a first start is the desktop's: one that ends at once.
        ::setenv("VISUAL", "true", 1);
    }
    void TearDown() override {
        ::unsetenv("VISUAL");
        draw::SetImageCodec(nullptr);
        SetPrinterKeeper(nullptr);
        ResetMonitorsForTests();
    }
    WalkMessages* messages_ = nullptr;
};

TEST_F(MenuWalkTest, EveryMenuItemOfAFirstStartWorks) {
    const test::RecordingOpener opener(program);
    MDIForm_Terva main;
    main.resize(1280, 800);
    main.Load("");
    main.show();
    QApplication::processEvents();
    ASSERT_EQ(Seasons().RID(), demo::kDemoSeasonID) << "the first start makes the demonstration season";
    for (const Box& box : messages_->boxes) {
        EXPECT_FALSE(IsErrorReport(box)) << "the first start: " << box.text;
    }
    MenuWalk walk(main, *messages_);
    walk.WalkWindow(main, "main window");
    // The menus that act on the window in front, with each of the main ones in front.
    for (const char* name : {window_names::kReadings, window_names::kGraphs, window_names::kSites}) {
        ChildWindows().Open(name);
        QApplication::processEvents();
        walk.WalkWindow(main, std::string("main window, ") + name + " in front");
        ChildWindows().Unload(name);
        QApplication::processEvents();
    }
    EXPECT_GT(walk.chosen, 100);
    for (const std::string& failure : walk.failures) ADD_FAILURE() << failure;
    main.close();
}

// The menu item of the main window's control array and index.
QAction* MenuItem(MDIForm_Terva& main, const char* array, int index) {
    for (QAction* a : main.findChildren<QAction*>(QString::fromUtf8(array))) {
        if (a->property("Index").toInt() == index) return a;
    }
    return nullptr;
}

// A rain typed in Enter Irrigations shows at once in the open readings
// window, as a rain at its own time, without closing and opening it again.
TEST_F(MenuWalkTest, ARainEnteredShowsAtOnceInTheOpenReadingsWindow) {
    MDIForm_Terva main;
    main.resize(1280, 800);
    main.Load("");
    main.show();
    ChildWindows().Open(window_names::kReadings);
    QApplication::processEvents();
    Frm_ReadingsLogic* readings = LoadedReadingsWindow();
    ASSERT_NE(readings, nullptr);
    const long site = Seasons().Sites().CurrentRID();
    const long before = readings->DataColumn();
    ASSERT_GT(before, 0);
    ASSERT_EQ(readings->HScroll().value, readings->HScroll().max) << "a window opens on its latest column";

    test::WhenShown([] { return QApplication::activeModalWidget(); }, [](QWidget& window) {
        auto* gains = qobject_cast<Frm_PostGains*>(&window);
        ASSERT_NE(gains, nullptr) << window.metaObject()->className();
        gains->Opt_Which->button(2)->click();
        gains->opt_GainType->button(0)->click();
        gains->Chk_Pause->setChecked(false);
        gains->Txt_Edit[4]->setText("22 Feb 2026 08:00");
        gains->Logic().Txt_Edit_Change(4);
        gains->Txt_Edit[5]->setText("12");
        gains->Logic().Txt_Edit_Change(5);
        gains->Cmd_Doit[1]->click();
        gains->close();
    });
    QAction* enter = MenuItem(main, "mnu_Probe", 2);
    ASSERT_NE(enter, nullptr);
    enter->trigger();
    QApplication::processEvents();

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

}  // namespace
}  // namespace terva
