// A new user's first hour, offscreen: a first start in an empty program
// folder makes the demonstration season, then every menu item of the main
// window, and of each window an item opens, is chosen once and the windows
// it opened are closed again. It fails by the item's name on an error-report
// box, a message log shown with nothing new in it, an untranslated caption
// ("NT" and a number, "Cannot find form ID=") and a window that stays open.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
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
#include "demo/demo_install.h"
#include "runtime/system/monitors.h"
#include "runtime/trace/trace_file.h"
#include "seasons/seasons.h"
#include "support/recording_opener.h"
#include "support/test_program.h"
#include "windows/child_windows.h"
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
            case vbYesNo: return vbNo;
            case vbOKCancel:
            case vbYesNoCancel: return vbCancel;
            default: return vbOK;
        }
    }
    int MousePointer() const override { return pointer; }
    void SetMousePointer(int p) override { pointer = p; }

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
            if (messageLogs_++ > 0 && !NewMessageSinceLog()) {
                failures.push_back(name + ": the message log shows again with no new message");
            }
            logBoxes_ = messages_.boxes.size();
        }
        WalkWindow(window, name + " [" + title + "]");
        for (int attempt = 0; w && w->isVisible() && attempt < 3; ++attempt) {
            if (auto* dialog = qobject_cast<QDialog*>(w.data())) {
                dialog->reject();
            } else {
                w->close();
            }
            QApplication::processEvents();
        }
        if (w && w->isVisible()) {
            failures.push_back(name + ": the window \"" + title + "\" stays open");
            w->hide();
        }
    }

    bool NewMessageSinceLog() const {
        for (std::size_t i = logBoxes_; i < messages_.boxes.size(); ++i) {
            if (IsErrorReport(messages_.boxes[i])) return true;
        }
        return false;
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
    int messageLogs_ = 0;
    std::size_t logBoxes_ = 0;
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
        demo::RegisterDemoInstall();
        // The text editor of a first start is the desktop's: one that ends at once.
        ::setenv("VISUAL", "true", 1);
    }
    void TearDown() override {
        ::unsetenv("VISUAL");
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

}  // namespace
}  // namespace terva
