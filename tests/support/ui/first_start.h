#pragma once
// A first start in an empty program folder as a new user meets it: boxes
// answered as a careful user answers them, the program's own dialogs and
// printers, the main window at 1280 x 800 making the demonstration season;
// and what the screen shows of a window, read from its window's backing
// store (a grab paints afresh and would hide a picture never repainted).
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/qt_program_start.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/program_home.h"
#include "demo/demo_install.h"
#include "draw/ui/qt_surfaces.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_common_dialog.h"
#include "seasons/seasons.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "windows/child_windows.h"
#include "windows/ui/mdi_terva.h"

namespace terva {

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
        pointerDuringBox.push_back(pointer);
        switch (buttons & 7) {
            case vbYesNo:
            case vbYesNoCancel: return agree ? vbYes : vbNo;
            case vbOKCancel: return agree ? vbOK : vbCancel;
            default: return vbOK;
        }
    }
    int MousePointer() const override { return pointer; }
    void SetMousePointer(int p) override {
        if (p != pointer) pointerChanges.push_back(p);
        pointer = p;
    }

    // A window that would not close at No closes at Yes, as the user would
    // answer the second time.
    bool agree = false;
    std::string item = "the first start";
    std::vector<Box> boxes;
    int pointer = vbDefault;
    // Each pointer changed to, in order: the pointer it already is set again
    // changes nothing, as on the screen.
    std::vector<int> pointerChanges;
    // The pointer seen while each box was shown.
    std::vector<int> pointerDuringBox;
};

// The error report's box: its description, the procedure, "Number: " and the error number.
inline bool IsErrorReport(const Box& box) { return box.text.find("\nNumber: ") != std::string::npos; }

// The child windows opened by their names as the menus open them, then shown.
inline void OpenWindows(std::initializer_list<const char*> names) {
    for (const char* name : names) ChildWindows().Open(name);
    QApplication::processEvents();
}

class FirstStartTest : public test::ProgramTest {
protected:
    // The main window as a first start shows it on a 1280 x 800 screen.
    static void StartOnTheScreen(MDIForm_Terva& main) {
        main.resize(1280, 800);
        main.Load("");
        main.show();
    }
    // The same with the child windows of the names opened, the last in front.
    static void StartOnTheScreen(MDIForm_Terva& main, std::initializer_list<const char*> windows) {
        StartOnTheScreen(main);
        OpenWindows(windows);
    }
    // Started before a fixture's own members are made: a main window among
    // them is made, as the program makes it, once the start is over.
    FirstStartTest() {
        ResetMonitorsForTests();
        StartServices();
    }
    // The program's start in the program folder now started, before its
    // main window: called again after a main window closed, it is a new run's.
    void StartServices() {
        auto messages = std::make_unique<WalkMessages>();
        messages_ = messages.get();
        const std::string home = Program().Home();
        ASSERT_TRUE(StartQtProgram(home, std::move(messages)));
        demo::RegisterDemoInstall();
        // The choosers and printer dialogs a user sees; the walk cancels them.
        InstallQtDialogs();
        // The text editor of a first start is the desktop's: one that ends at once.
        ::setenv("VISUAL", "true", 1);
    }
    void TearDown() override {
        ::unsetenv("VISUAL");
        EndQtServices();
        ResetMonitorsForTests();
    }
    // The demonstration season's file, in the program folder.
    std::string SeasonFile() const { return program.Home() + "2025DATA.MDB"; }
    // No box shown so far was an error report.
    void ExpectNoErrorReports() const {
        for (const Box& box : messages_->boxes) EXPECT_FALSE(IsErrorReport(box)) << box.item << ": " << box.text;
    }
    // The main window made the active one: false where the platform gives
    // no window the keyboard, and key tests have nothing to drive.
    static bool TakesTheKeyboard(MDIForm_Terva& main) {
        main.activateWindow();
        QApplication::processEvents();
        return QApplication::activeWindow() == &main;
    }
    WalkMessages* messages_ = nullptr;
};

// The menu item of the main window's control array and index.
inline QAction* MenuItem(MDIForm_Terva& main, const char* array, int index) {
    for (QAction* a : main.findChildren<QAction*>(QString::fromUtf8(array))) {
        if (a->property("Index").toInt() == index) return a;
    }
    return nullptr;
}

// The menu item of the main window's control array and index chosen, and
// what it set going run; false when the menus have no such item.
inline bool ChooseMenuItem(MDIForm_Terva& main, const char* array, int index) {
    QAction* item = MenuItem(main, array, index);
    if (item == nullptr) return false;
    item->trigger();
    QApplication::processEvents();
    return true;
}

// What the screen shows of a widget's rectangle (in the widget's pixels):
// its window's backing store as the offscreen platform keeps it.
inline QImage OnScreen(QWidget& widget, const QRect& rect) {
    QWidget* top = widget.window();
    const QPoint at = widget.mapTo(top, rect.topLeft());
    const QPixmap shown = top->screen()->grabWindow(top->winId(), at.x(), at.y(), rect.width(), rect.height());
    return shown.toImage().convertToFormat(QImage::Format_RGB32);
}

// The part of a picture the screen can show, in the picture's pixels: what
// its parents do not clip.
inline QRect InView(const QWidget& picture) {
    QRect view = picture.rect();
    for (const QWidget* w = picture.parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        view &= QRect(picture.mapFrom(w, QPoint(0, 0)), w->size());
    return view;
}

// Pixels of the picture in view that the screen shows otherwise than the
// picture's image holds them.
inline int StalePixels(draw::QtPictureSurface& picture) {
    const QRect view = InView(picture);
    if (view.isEmpty()) return 0;
    const QImage shown = OnScreen(picture, view);
    const QImage drawn = picture.Image().copy(view).convertToFormat(QImage::Format_RGB32);
    if (shown.size() != drawn.size()) return view.width() * view.height();
    // Boxes on the picture (the cell editor) cover what it drew.
    QRegion covered;
    for (QWidget* child : picture.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible()) covered += child->geometry();
    int stale = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            stale += shown.pixel(x, y) != drawn.pixel(x, y) && !covered.contains(view.topLeft() + QPoint(x, y));
    return stale;
}

// The frame in the main window's area of the child window of the name (the
// last one, of those shown when asked), or null.
inline QMdiSubWindow* FrameNamed(MDIForm_Terva& main, const char* name, bool shownOnly = false) {
    QMdiSubWindow* frame = nullptr;
    for (QMdiSubWindow* s : main.MdiArea()->subWindowList())
        if (s->widget() && s->widget()->objectName() == QLatin1String(name) && (!shownOnly || s->isVisible()))
            frame = s;
    return frame;
}

// The frame around a child window.
inline QMdiSubWindow* FrameOf(QWidget* child) { return qobject_cast<QMdiSubWindow*>(child->parentWidget()); }

template <class W>
W* OpenChild(MDIForm_Terva& main) {
    for (QMdiSubWindow* c : main.MdiArea()->subWindowList()) {
        if (auto* w = qobject_cast<W*>(c->widget())) return w;
    }
    return nullptr;
}

// The child window opened by its name as the menus open it, once shown.
template <class W>
W* ShowChild(MDIForm_Terva& main, const char* name) {
    ChildWindows().Open(name);
    QApplication::processEvents();
    return OpenChild<W>(main);
}

// Window > the tiling of the item, with what the main window then shows
// kept as the artefact named.
inline QAction* TileBy(MDIForm_Terva& main, int item, const std::string& shot) {
    QAction* tile = MenuItem(main, "mnu_Window", item);
    if (tile == nullptr) return nullptr;
    tile->trigger();
    QApplication::processEvents();
    main.grab().save(QString::fromStdString(test::ArtefactFolder() + "/" + shot + ".png"));
    return tile;
}

}  // namespace terva
