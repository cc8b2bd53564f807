/*
 * Builds the seasons child window and connects it to SeasonsWindowLogic, which makes the
 * decisions. Clicks, list changes and the timer go into the logic; it answers through the View
 * callbacks, which act on this window or pass on to tasks_, filled by the opener after
 * construction. The constructor also hooks the window into the shared CSeasons object, and the
 * destructor has to undo that. Resize() takes its layout in twips from LayOutSeasons and applies
 * it in pixels. RegisterSeasonsWindow() supplies the opener that creates the window, sets its
 * tasks and restores its place.
 */
#include "seasons/ui/frm_seasons.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/window_state.h"
#include "runtime/system/monitors.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_monitors.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"
#include "seasons/seasons.h"
#include "windows/child_windows.h"
#include "windows/command_window.h"
#include "windows/main_window.h"
#include "windows/ui/frm_command.h"
#include "windows/ui/mdi_terva.h"

namespace terva {

namespace {

// A twip is 1/1440 inch, so at 96 dots per inch one pixel is 15 twips and 1200 twips become 80
// pixels. The result is rounded to whole units, so a size converted there and back can change
// slightly.
int ToPixelsX(int twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelX())); }
int ToPixelsY(int twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }
int ToTwipsX(int pixels) { return static_cast<int>(std::lround(pixels * TwipsPerPixelX())); }
int ToTwipsY(int pixels) { return static_cast<int>(std::lround(pixels * TwipsPerPixelY())); }
QRect Pixels(const TwipRect& r) {
    return {ToPixelsX(r.left), ToPixelsY(r.top), ToPixelsX(r.width), ToPixelsY(r.height)};
}

}  // namespace

frm_Seasons::frm_Seasons(QWidget* parent) : QWidget(parent) {
    setObjectName("frm_Seasons");
    setProperty("WindowType", kWindowSeasons);
    SetTag(this, 4000, TagAs::Number);
    setWindowTitle("All Seasons");
    // The main window's menus share letters with these buttons ("&Sites",
    // "&Edit", "&Help"); here the letter is the button's.
    LettersBeforeMenus(this);
    lst_Seasons = new QListWidget(this);
    lst_Seasons->setObjectName("lst_Seasons");
    lst_Seasons->setSelectionMode(QAbstractItemView::SingleSelection);
    lst_Seasons->setStyleSheet("QListWidget { background: rgb(255, 251, 240); color: black; }");
    Pic_Status = new QtPictureBox(this);
    Pic_Status->setObjectName("Pic_Status");
    // The index is both the key in cmd_doit and the number handed to logic_->Command().
    const struct {
        int index;
        const char* caption;
        int tag;
    } buttons[] = {{16, "&Upload/Post", 4001},  {12, "&Sites", 4002}, {13, "&Edit Season", 4003},
                   {10, "&Help", 105},          {0, "E&xit", 4004},   {5, "Check Monitors", 4005},
                   {4, "Check Resources", 4006}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.caption, this);
        button->setObjectName("cmd_doit");
        SetIndex(button, b.index);
        SetTag(button, b.tag, TagAs::Number);
        cmd_doit[b.index] = button;
        // The index is captured by value because b ends with the loop. logic_ is still null here;
        // it is read only when a click arrives, after the constructor has made it.
        connect(button, &QPushButton::clicked, this, [this, i = b.index] { logic_->Command(i); });
    }
    cmd_doit[16]->setDefault(true);
    Pic_Virtual = new QWidget(this);
    Pic_Virtual->setObjectName("Pic_Virtual");
    Lbl_Resources = new QLabel(this);
    Lbl_Resources->setObjectName("Lbl_Resources");
    // Each call puts its second widget straight after its first, so the pairs have to run in chain
    // order: list, 16, 12, 13, 10, 0.
    setTabOrder(lst_Seasons, cmd_doit[16]);
    setTabOrder(cmd_doit[16], cmd_doit[12]);
    setTabOrder(cmd_doit[12], cmd_doit[13]);
    setTabOrder(cmd_doit[13], cmd_doit[10]);
    setTabOrder(cmd_doit[10], cmd_doit[0]);
    new QtSizedWindow(this, SeasonsWindowLogic::kMinWidth, SeasonsWindowLogic::kMaxWidth,
                      SeasonsWindowLogic::kMinHeight, SeasonsWindowLogic::kMaxHeight);

    progress_.Initialise(Pic_Status, 0, 100);
    list_ = std::make_unique<QtListBox>(lst_Seasons);
    // The buttons' tasks are looked up when clicked: the main window sets them after.
    SeasonsWindowLogic::View view;
    view.status = [this](const std::string& text) { Status(text); };
    view.setCaption = [this](const std::string& caption) { setWindowTitle(ToQt(caption)); };
    // Takes a pointer to a View member, not the function stored in it, so the returned closure
    // reads tasks_ at the time of the call. A task that is not set is skipped silently.
    const auto task = [this](std::function<void()> SeasonsWindowLogic::View::*member) {
        return [this, member] {
            if (tasks_.*member) (tasks_.*member)();
        };
    };
    view.configureAllMenus = task(&SeasonsWindowLogic::View::configureAllMenus);
    view.uploadAndPost = task(&SeasonsWindowLogic::View::uploadAndPost);
    view.showSites = task(&SeasonsWindowLogic::View::showSites);
    view.editSeason = task(&SeasonsWindowLogic::View::editSeason);
    view.help = [] { ShowHelp("SEASONS"); };
    view.exitProgram = task(&SeasonsWindowLogic::View::exitProgram);
    view.checkMonitors = [this] { ShowMonitors(this); };
    view.checkResources = [this] {
        Lbl_Resources->setText("Ok");
        Lbl_Resources->setToolTip(QSysInfo::prettyProductName() + " " + QSysInfo::currentCpuArchitecture());
    };
    // Without a task set, the main window counts as not minimised.
    view.mainMinimised = [this] { return tasks_.mainMinimised && tasks_.mainMinimised(); };
    view.setMainCaption = [this](const std::string& text) {
        if (tasks_.setMainCaption) tasks_.setMainCaption(text);
    };
    logic_ = std::make_unique<SeasonsWindowLogic>(*list_, std::move(view));
    // Connected only once logic_ exists. currentRowChanged also fires when code moves the current
    // row, so SeasonClicked() runs for more than mouse clicks.
    connect(lst_Seasons, &QListWidget::currentRowChanged, this, [this] { logic_->SeasonClicked(); });
    connect(lst_Seasons, &QListWidget::itemDoubleClicked, this, [this] { logic_->SeasonDoubleClicked(); });

    Timer_Heartbeat = new QTimer(this);
    Timer_Heartbeat->setObjectName("Timer_Heartbeat");
    // In milliseconds: one heartbeat a minute.
    Timer_Heartbeat->setInterval(60000);
    connect(Timer_Heartbeat, &QTimer::timeout, this, [this] { logic_->Heartbeat(); });
    Timer_Heartbeat->start();

    LoadCaptions(this);
    // These closures hold this window's pointer in an object that can outlive it, so each hook set
    // here needs its counterpart in the destructor.
    Seasons().WindowHooks().status = [this](const std::string& text) { Status(text); };
    Seasons().WindowHooks().progress = [this]() -> IProgessHost* { return this; };
    Seasons().WindowHooks().synchroniseCurrentRecord = [this] { logic_->SynchroniseCurrentRecord(); };
    Seasons().Windows().Register(SeasonsWindowLogic::kName,
                                 [this](const std::string& caller) { return logic_->Synchronise(caller); });
    // Runs after the hooks are in place, so status text sent through them while loading reaches
    // the strip. The opener has not filled tasks_ yet, so a task asked for now does nothing.
    logic_->Load();
    resize(ToPixelsX(SeasonsWindowLogic::kDefaultWidth), ToPixelsY(SeasonsWindowLogic::kDefaultHeight));
}

frm_Seasons::~frm_Seasons() {
    // The program's closing releases the seasons before this window goes:
    // asked for here, they were made again, with their sites and readings,
    // only to be unhooked from.
    if (CSeasons* seasons = Program().Existing<CSeasons>()) {
        seasons->Windows().Unregister(SeasonsWindowLogic::kName);
        seasons->WindowHooks().status = nullptr;
        seasons->WindowHooks().progress = nullptr;
        seasons->WindowHooks().synchroniseCurrentRecord = nullptr;
    }
    // closeEvent() calls Unload() too, so a window that was closed first gets a second call here.
    // list_ and tasks_ are still alive at this point, since members are destroyed after the
    // destructor body.
    logic_->Unload();
}

void frm_Seasons::MyRefresh(const QString& reason) {
    if (reason == "RefreshListBox") logic_->RefreshListBox();
    if (reason == "ReLoadListBoxAndSetToPostSeason") logic_->ReLoadListBoxAndSetToPostSeason();
}

void frm_Seasons::Resize() {
    Guarded("FSeasons:Resize", [&] {
        if (isMinimized()) return;
        QPushButton* first = cmd_doit[16];
        // Button width in twips: the wider of this button's size hint and 1200 twips, used for the
        // whole layout. At 15 twips per pixel the minimum is 80 pixels, so a hint of 95 gives 95 *
        // 15 = 1425 and a hint of 60 gives 1200.
        const int w =
            ToTwipsX(first->sizeHint().width() > ToPixelsX(1200) ? first->sizeHint().width() : ToPixelsX(1200));
        const int h = ToTwipsY(std::max(first->sizeHint().height(), ToPixelsY(330)));
        const int statusHeight = ToTwipsY(std::max(ToPixelsY(255), fontMetrics().height() + 4));
        const SeasonsLayout l = LayOutSeasons(ToTwipsX(width()), ToTwipsY(height()), w, h, statusHeight);
        lst_Seasons->setGeometry(Pixels(l.list));
        Pic_Status->setGeometry(Pixels(l.status));
        // The layout returns its button rectangles by position, so this order decides which button
        // gets which: buttons[0] goes to 16 and buttons[4] to 0.
        const int order[] = {16, 12, 13, 10, 0};
        for (std::size_t i = 0; i < 5; ++i) cmd_doit[order[i]]->setGeometry(Pixels(l.buttons[i]));
        // The diagnostic column is stacked downwards in pixels. QRect::bottom() is the last row
        // inside the rectangle, hence the + 1: at 15 twips per pixel the monitors button fills
        // rows 0 to 21, the picture 22 to 101, and the next button starts at 102.
        const int x2 = ToPixelsX(l.diagnosticLeft);
        QPushButton* monitors = cmd_doit[5];
        monitors->setGeometry(x2, 0, ToPixelsX(1680), ToPixelsY(330));
        Pic_Virtual->setGeometry(x2, monitors->geometry().bottom() + 1, ToPixelsX(1680), ToPixelsY(1200));
        cmd_doit[4]->setGeometry(x2, Pic_Virtual->geometry().bottom() + 1, ToPixelsX(1560), ToPixelsY(330));
        Lbl_Resources->setGeometry(x2, cmd_doit[4]->geometry().bottom() + 1, ToPixelsX(1680), ToPixelsY(330));
        // The checks stand right of the buttons, shown once the window is
        // wide enough for them: half of one would show a cut caption. The
        // monitors' picture goes with its button.
        for (QWidget* check : std::initializer_list<QWidget*>{monitors, Pic_Virtual, cmd_doit[4], Lbl_Resources})
            check->setVisible(check->geometry().right() < width());
    });
}

void frm_Seasons::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Resize();
}

void frm_Seasons::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    QWidget* frame = parentWidget() ? parentWidget() : this;
    // The default size is that of this widget, not of its frame, so the difference between the two
    // is added: a frame 320 wide around a widget 300 wide becomes the default width plus 20.
    // Without a parent the difference is 0.
    frame->resize(ToPixelsX(SeasonsWindowLogic::kDefaultWidth) + frame->width() - width(),
                  ToPixelsY(SeasonsWindowLogic::kDefaultHeight) + frame->height() - height());
}

void frm_Seasons::closeEvent(QCloseEvent* event) {
    // Saved before the logic is unloaded, and from the frame where there is one, as that carries
    // the position in the area. The name is the key under which the opener loads the state again.
    WindowSaveState(parentWidget() ? parentWidget() : this, SeasonsWindowLogic::kName);
    logic_->Unload();
    QWidget::closeEvent(event);
}

void RegisterSeasonsWindow(MDIForm_Terva& main) {
    // The opener can run long after this function has returned, so it holds a QPointer, which
    // turns null when the main window is destroyed.
    QPointer<MDIForm_Terva> owner(&main);
    ChildWindows().SetOpener(window_names::kSeasons, [owner] {
        if (!owner) return;
        auto* window = new frm_Seasons;
        SeasonsWindowLogic::View& tasks = window->Tasks();
        tasks.configureAllMenus = [owner] {
            if (owner) owner->Logic().ConfigureAllMenus();
        };
        tasks.uploadAndPost = [owner] {
            Frm_Command command(owner);
            command.SetCommand(CommandUploadAndPost);
            command.exec();
        };
        tasks.showSites = [] { ChildWindows().Open(window_names::kSites); };
        tasks.editSeason = [] { ChildWindows().Open("frm_EditSeason"); };
        tasks.exitProgram = [owner] {
            if (owner) owner->close();
        };
        tasks.mainMinimised = [owner] { return owner && owner->isMinimized(); };
        tasks.setMainCaption = [owner](const std::string& text) {
            if (owner) owner->setWindowTitle(ToQt(text));
        };
        QMdiSubWindow* sub = owner->AddChild(window);
        // Heard before the state is loaded: a window loaded maximised is made
        // active there.
        QObject::connect(owner->MdiArea(), &QMdiArea::subWindowActivated, window, [window, sub](QMdiSubWindow* active) {
            // The signal reports whichever child window became active, or null when none is. sub
            // is only compared here, never dereferenced, and having window as the context ends the
            // connection with it.
            if (active == sub) window->Activate();
        });
        // A fixed window: no minimise or maximise button, sized by its edges.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint);
        // A state saved by a window that still had the buttons would leave
        // it with no way back: it opens at its kept place and size, where a
        // kept minimised state (loaded as maximised) lost that place.
        const std::string state = std::string(place_key::State) + MonitorSuffix();
        // vbNormal is also the fallback, so an opening with no saved state writes nothing.
        if (GetLocalSettingNumber(SeasonsWindowLogic::kName, state, Variant(vbNormal)) !=
            static_cast<double>(vbNormal)) {
            SaveLocalSetting(SeasonsWindowLogic::kName, state, Variant(vbNormal));
        }
        WindowLoadState(sub, SeasonsWindowLogic::kName, SeasonsWindowLogic::kDefaultWidth,
                        SeasonsWindowLogic::kDefaultHeight, 7);
        sub->show();
    });
}

}  // namespace terva
