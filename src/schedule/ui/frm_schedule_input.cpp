// The schedule window's menus, its two entry boxes, the panes' mouse
// events and the windows its commands open.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

#include "draw/program_printer.h"
#include "draw/ui/qt_surfaces.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_tooltip.h"
#include "schedule/ui/frm_edit_site_irrigations.h"
#include "schedule/ui/frm_schedule.h"
#include "schedule/ui/frm_schedule_options.h"
#include "schedule/ui/frm_schedule_output.h"
#include "windows/child_windows.h"
#include "windows/sites/sites_window.h"

namespace terva {

namespace {

// The output dialog and reports, the printer, the print setup and the
// modal windows of the program.
class QtScheduleCommands : public NoScheduleOutput {
public:
    explicit QtScheduleCommands(frm_Schedule* owner) : owner_(owner) {}
    // The dialog is the one OutputDialog() keeps, so it is handed the report name and the season,
    // farm and destination before exec() blocks. The result of exec() is not looked at: the caller
    // gets whatever Choice() holds, however the dialog was closed. Without a window the choice is
    // a default one.
    ScheduleOutputChoice AskOutput(std::int32_t seasonID, std::int32_t farm, int destination) override {
        if (!owner_) return {};
        Frm_ScheduleOutput& dialog = owner_->OutputDialog();
        dialog.Logic().reportName = owner_->Options().Logic().LayoutName(1);
        dialog.Logic().SetCurrent(seasonID, farm, destination);
        dialog.exec();
        return dialog.Logic().Choice();
    }
    void PrintReport(int style, int destination) override {
        if (owner_) owner_->Logic().PrintReport(style, destination);
    }
    int WebReport(int style, const std::string& growerIDs) override {
        return owner_ ? owner_->Logic().WebReport(style, growerIDs) : 0;
    }
    int PrinterOrientation() override { return ProgramPrinter().Orientation(); }
    void SetPrinterOrientation(int orientation) override {
        // The printer takes a 16-bit orientation, so the int is narrowed here.
        ProgramPrinter().SetOrientation(static_cast<std::int16_t>(orientation));
    }
    void PrintSetup() override { CommonDialogWindow().GetPrinterSetup(0); }
    void ShowLayoutEditor(const std::string& layout, std::int32_t column) override {
        // The qualified name is needed: a plain ShowLayoutEditor would find this member first and
        // call itself without end.
        terva::ShowLayoutEditor(layout, column);
    }
    // The comments are a child window of the main window; the schedule
    // waits for them as for a dialog, kept from input meanwhile, and draws
    // the site's row again once they close.
    void ShowComments() override {
        ChildWindows().Open(window_names::kComments);
        // If Open left no comments window loaded there is nothing to wait for, and the schedule is
        // not disabled at all.
        if (!ChildWindows().FormLoaded(window_names::kComments)) return;
        if (owner_) owner_->setEnabled(false);
        // A local event loop holds the caller here while events are still delivered, so the
        // comments window can be used and the program goes on painting.
        QEventLoop wait;
        QTimer poll;
        // The wait ends by polling: ten times a second the timer looks whether the comments window
        // is still loaded. The test for closingDown() lets the loop end when the application quits
        // with the window open.
        QObject::connect(&poll, &QTimer::timeout, &wait, [&wait] {
            if (!ChildWindows().FormLoaded(window_names::kComments) || QCoreApplication::closingDown()) wait.quit();
        });
        poll.start(100);
        wait.exec();
        // owner_ is tested again because the loop above ran other events, and the schedule window
        // may have been destroyed meanwhile.
        if (owner_) owner_->setEnabled(true);
    }
    void ShowSiteDelivery(std::int32_t whereID, std::int32_t site) override {
        Frm_EditSiteIrrigations& window = SiteDeliveryWindow(owner_);
        window.Logic().SetCurrent(whereID, site);
        window.exec();
    }

private:
    // A QPointer turns null when the window is destroyed, which is what the tests of owner_ in the
    // methods rely on. The window owns this object through commands_, so a plain owning pointer
    // would make a circle.
    QPointer<frm_Schedule> owner_;
};

// Turns Qt's button flags into the logic's button bits. Left and right held together give both
// bits; a middle button alone gives 0. A single Qt::MouseButton, as a press or release reports it,
// converts to the flags as well.
int Buttons(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? kLeftButton : 0) | (buttons & Qt::RightButton ? kRightButton : 0);
}

// The tag goes on the menu's action, since that carries the caption seen in the parent menu. A tag
// of 0 means none is set.
QMenu* SubMenu(QMenu* parent, const char* caption, int tag) {
    QMenu* m = parent->addMenu(caption);
    if (tag) SetTag(m->menuAction(), tag);
    return m;
}

}  // namespace

// Finds the first item registered under the pair, or null. Pairs need not be unique: many items
// share kMenuNothing with index 0, and for that pair the answer is the first one built, the "Line"
// item under "Full".
QAction* frm_Schedule::MenuItem(int menu, int index) const {
    for (const auto& [m, i, action] : menuItems_) {
        if (m == menu && i == index) return action;
    }
    return nullptr;
}

void frm_Schedule::BuildMenus() {
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName("MenuBar");
    // Keeps the bar inside this window on platforms such as macOS, where Qt would otherwise move
    // it to the system's menu bar.
    MenuBar->setNativeMenuBar(false);
    BuildFileMenu();
    // "&Sites" beside the window has the S: the menu takes its own letter.
    QMenu* schedule = MenuBar->addMenu("Sche&dule");
    SetTag(schedule->menuAction(), "12210");
    BuildRainfallsMenu(schedule);
    BuildShowMenu(schedule);
    BuildScalesMenu(schedule);
    BuildUnitsMenus(schedule);
    ArrayItem(schedule, "Confirm Dragging", 12290, kMenuNothing, 0);
    BuildEditMenu(schedule);
    BuildSitesMenu();
    BuildSeasonFileMenu();
    BuildHelpMenu();

    // findChildren goes down through the submenus too, so opening a menu at whatever depth
    // refreshes the ticks first. This has to follow the Build calls above, as a menu added later
    // would not be connected.
    for (QMenu* m : MenuBar->findChildren<QMenu*>()) {
        connect(m, &QMenu::aboutToShow, this, [this] { SyncMenuTicks(); });
    }
    commands_ = std::make_unique<QtScheduleCommands>(this);
    // The logic gets a bare pointer and the window keeps the ownership, so commands_ has to stay
    // alive as long as the logic may use it. logic_ must exist before BuildMenus runs.
    logic_->SetCommands(commands_.get());
    // A preview of several pages is read a page at a time.
    auto* next = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    // With this context the page keys work while the focus is in this window or one of its
    // children, and are left alone in other windows.
    next->setContext(Qt::WidgetWithChildrenShortcut);
    connect(next, &QShortcut::activated, this, [this] { StepPreviewPage(1); });
    auto* previous = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    previous->setContext(Qt::WidgetWithChildrenShortcut);
    connect(previous, &QShortcut::activated, this, [this] { StepPreviewPage(-1); });
}

// An item of a menu array: the array and index go with it, and a click
// goes to the logic.
QAction* frm_Schedule::ArrayItem(QMenu* parent, const char* caption, int tag, int menu, int index, bool ticks,
                                 const char* data) {
    QAction* a = parent->addAction(caption);
    if (tag) SetTag(a, tag);
    // The data string carries a value that the index does not show, such as "14" for the item "14
    // mm/day" at index 0.
    if (data) a->setData(QString::fromLatin1(data));
    a->setCheckable(ticks);
    // The list holds plain pointers; the actions belong to their menus, which live as long as the
    // window's menu bar. MenuItem and SyncMenuTicks both work from this list.
    menuItems_.emplace_back(menu, index, a);
    connect(a, &QAction::triggered, this, [this, menu, index] {
        logic_->MenuClick(menu, index);
        // Qt flips the tick of a checkable item by itself on a click. Setting the ticks again from
        // the logic undoes that where the choice did not take, and clears the tick of the item
        // chosen before.
        SyncMenuTicks();
    });
    return a;
}

void frm_Schedule::Places(QMenu* parent, int menu, bool ticks) {
    QMenu* p = SubMenu(parent, "Places", 12270);
    // Caption and index are the same number here, so index 2 stands for two places. The digits get
    // tag 0, which leaves them untagged. The temporary string lives until ArrayItem returns, by
    // when the action has its own copy.
    for (int i = 0; i <= 3; ++i) ArrayItem(p, std::to_string(i).c_str(), 0, menu, i, ticks);
}

void frm_Schedule::BuildFileMenu() {
    QMenu* file = MenuBar->addMenu("&File");
    SetTag(file->menuAction(), "12200");
    // The index, not the position in the menu, is what MenuClick receives. The numbers 1 to 4 and
    // then 7 must therefore stay as they are when items are moved or added.
    ArrayItem(file, "Pre&view", 12201, kMenuFile, 1)->setShortcut(QKeySequence("Ctrl+Shift+V"));
    ArrayItem(file, "&Print", 12202, kMenuFile, 2)->setShortcut(QKeySequence::Print);
    ArrayItem(file, "Page Set&up", 12203, kMenuFile, 3);
    ArrayItem(file, "Print &Setup", 12204, kMenuFile, 4);
    file->addSeparator();
    ArrayItem(file, "&Close", 12205, kMenuFile, 7);
}

void frm_Schedule::BuildRainfallsMenu(QMenu* schedule) {
    QMenu* rain = SubMenu(schedule, "&Rainfalls", 12211);
    QAction* editRain = rain->addAction("Edit...");
    SetTag(editRain, "12212");
    // This item goes straight to the logic and is not put in menuItems_, so MenuItem cannot find
    // it and it takes no part in the ticks.
    connect(editRain, &QAction::triggered, this, [this] { logic_->EditRainfalls(); });
    QMenu* forecast = SubMenu(rain, "Forecast", 12213);
    int i = 0;
    for (const char* caption : {"[None]", "3 day", "7 day", "10 day", "All"}) {
        // Of the five captions just the first, "[None]", has a tag, the same one as the "[None]"
        // item of the Rainfalls menu below.
        ArrayItem(forecast, caption, i == 0 ? 12214 : 0, kMenuRainForecast, i);
        ++i;
    }
    ArrayItem(rain, "[None]", 12214, kMenuRain, 0);
    ArrayItem(rain, "Low", 12215, kMenuRain, 1);
}

void frm_Schedule::BuildShowMenu(QMenu* schedule) {
    QMenu* show = SubMenu(schedule, "&Show ", 12220);
    int tag = 12221;
    for (const char* caption :
         {"Full", "Upper", "RZ1", "Lower", "Refill", "Daily water use", "Crop Factor", "Drip target"}) {
        // The tags count up with the captions, from 12221 for "Full" through 12223 for "RZ1" to
        // 12228 for "Drip target". A caption put in the middle would shift the tags of those after
        // it.
        QMenu* line = SubMenu(show, caption, tag++);
        // The captions are char pointers, so the string_view is needed to compare the text instead
        // of the addresses. RZ1 is the one line whose items have their own menu array and can be
        // ticked; the others go to kMenuNothing.
        const bool rz1 = std::string_view(caption) == "RZ1";
        ArrayItem(line, "&Line", 12230, rz1 ? kMenuShowRZ1 : kMenuNothing, 0, rz1);
        ArrayItem(line, "Label", 12231, rz1 ? kMenuShowRZ1 : kMenuNothing, 1, rz1);
    }
    QMenu* irrigations = SubMenu(show, "Irrigations", 12232);
    ArrayItem(irrigations, "Amount", 12233, kMenuNothing, 0);
    ArrayItem(irrigations, "Date", 12234, kMenuNothing, 0);
    // Picks up the count after the tags 12230 to 12234 used above, and ends at 12239 for "Today".
    tag = 12235;
    for (const char* caption : {"Critical dates", "Period Daily Water use", "KSoil", "Units", "Today"}) {
        ArrayItem(show, caption, tag++, kMenuNothing, 0);
    }
}

void frm_Schedule::BuildScalesMenu(QMenu* schedule) {
    QMenu* scales = SubMenu(schedule, "Scales", 12240);
    QMenu* amount = SubMenu(scales, "Amount", 12241);
    ArrayItem(amount, "Separate", 12242, kMenuNothing, 0);
    ArrayItem(amount, "Same", 12243, kMenuNothing, 0);
    QMenu* rainScale = SubMenu(scales, "Rain", 12244);
    ArrayItem(rainScale, "Same as RZ1", 12245, kMenuNothing, 0);
    ArrayItem(rainScale, "Separate", 12242, kMenuNothing, 0);
    QMenu* dwu = SubMenu(scales, "DWU", 12246);
    QMenu* maximum = SubMenu(dwu, "Maximum", 12247);
    int i = 0;
    for (const auto& [caption, value] :
         {std::pair{"14 mm/day", "14"}, std::pair{"12  mm/day", "12"}, std::pair{"10 mm/day", "10"},
          std::pair{"8 mm/day", "8"}, std::pair{"6 mm/day", "6"}}) {
        // The index follows the list, so "14" is index 0 and "6" is index 4. The value itself goes
        // along as the action's data.
        ArrayItem(maximum, caption, 0, kMenuDWUHigh, i++, true, value);
    }
    QMenu* position = SubMenu(dwu, "Position", 12248);
    i = 0;
    for (const auto& [caption, value] : {std::pair{"50 %", "50"}, std::pair{"25 %", "25"}, std::pair{"Base", "0"}}) {
        // "Base", at index 2, is tagged; the two percentages pass 0 and stay untagged. Its data is
        // "0", the value that belongs with "50" and "25".
        ArrayItem(position, caption, i == 2 ? 12249 : 0, kMenuDWUPosition, i, true, value);
        ++i;
    }
    QMenu* drip = SubMenu(scales, "Drip", 12250);
    for (const char* caption : {"Very High", "High", "Medium", "Low3", "Low2", "Low1"}) {
        ArrayItem(drip, caption, 0, kMenuNothing, 0);
    }
    QMenu* nonDrip = SubMenu(scales, "Non-Drip", 12251);
    // Index 0 is full height and 1 the RZ1 scale, the same numbers as the ids of the flood
    // irrigation buttons in the options dialog.
    ArrayItem(nonDrip, "Full Height", 12252, kMenuIrrigationBlockStyle, 0, true);
    ArrayItem(nonDrip, "Same as RZ1", 12245, kMenuIrrigationBlockStyle, 1, true);
}

// The units of irrigations, pumping and emitters.
void frm_Schedule::BuildUnitsMenus(QMenu* schedule) {
    QMenu* irrigation = SubMenu(schedule, "Irrigations", 12260);
    QMenu* depths = SubMenu(irrigation, "Depths", 12261);
    ArrayItem(depths, "mm", 0, kMenuIrrigationDepth, 0);
    ArrayItem(depths, "ins", 0, kMenuIrrigationDepth, 1);
    Places(depths, kMenuIrrigationDepthPlaces, false);
    QMenu* nearest = SubMenu(depths, "Nearest", 12262);
    ArrayItem(nearest, "1 mm", 0, kMenuNothing, 0);
    ArrayItem(nearest, "5 mm", 0, kMenuNothing, 0);
    QMenu* volumes = SubMenu(irrigation, "Volumes", 12263);
    int i = 0;
    for (const char* caption : {"Kl", "Ml", "KGal (UK)", "MGal (UK)", "KGal (US)", "MGal (US)", "Acre Feet"}) {
        // The index is the place in the list, from 0 for "Kl" to 6 for "Acre Feet", so a new unit
        // put in the middle would change what the later items send.
        ArrayItem(volumes, caption, 0, kMenuIrrigationVolumeUnits, i++);
    }
    Places(volumes, kMenuIrrigationVolumePlaces, false);
    QMenu* hours = SubMenu(irrigation, "Hours to nearest", 12264);
    i = 0;
    for (const char* caption : {"1 min", "15 min", "30 min", "1 hour", "3 hours", "6 hours"}) {
        ArrayItem(hours, caption, 0, kMenuIrrigationTimePrecision, i++, true);
    }
    QMenu* pumping = SubMenu(schedule, "Pumping", 12280);
    i = 0;
    for (const char* caption : {"per day", "per hour", "per minute"})
        ArrayItem(pumping, caption, 0, kMenuPumpingRate, i++);
    // These places can be ticked, unlike those of depths, volumes and emitters, which pass false
    // and are passed over by SyncMenuTicks.
    Places(pumping, kMenuPumpingPlaces, true);
    QMenu* emitters = SubMenu(schedule, "Emitters", 12285);
    i = 0;
    for (const char* caption : {"litres", "gallons (UK)", "gallons (US)"}) {
        ArrayItem(emitters, caption, 0, kMenuEmitterUnits, i++);
    }
    Places(emitters, kMenuEmitterPlaces, false);
}

void frm_Schedule::BuildEditMenu(QMenu* schedule) {
    QMenu* editExtra = SubMenu(schedule, "Edit", 12291);
    int i = 0;
    for (const char* caption : {"Upper", "Lower", "SiteGDWU", "Schedule DWU", "CropFactor"}) {
        // Made without ArrayItem because the click has its own handler in the logic instead of
        // MenuClick.
        QAction* a = editExtra->addAction(caption);
        a->setCheckable(true);
        // The capture copies the value i has now. Capturing i by reference would leave the
        // handlers with a dead local variable.
        connect(a, &QAction::triggered, this, [this, index = i] {
            logic_->mnu_EditExtra_Click(index);
            SyncMenuTicks();
        });
        // The menu number -1 marks the items of this submenu for SyncMenuTicks. i is raised here,
        // after the handler above has copied it, so the handler and the list agree on the index.
        menuItems_.emplace_back(-1, i++, a);
    }
}

void frm_Schedule::BuildSitesMenu() {
    QMenu* sites = MenuBar->addMenu("Sites");
    SetTag(sites->menuAction(), "12300");
    ArrayItem(sites, "Edit...", 12301, kMenuSite, 0)->setShortcut(QKeySequence("Ctrl+E"));
    ArrayItem(sites, "Recommendations", 12302, kMenuSite, 1);
    sites->addSeparator();
    // Indices 6 and 7 are what the logic is asked about when the ticks are set; they do not follow
    // on from 1.
    ArrayItem(sites, "Amount set manually", 12303, kMenuSite, 6, true);
    ArrayItem(sites, "Date set manually", 12304, kMenuSite, 7, true);
}

void frm_Schedule::BuildSeasonFileMenu() {
    QMenu* seasonFile = MenuBar->addMenu("Season File");
    SetTag(seasonFile->menuAction(), "12305");
    QMenu* value = SubMenu(seasonFile, "Value", 12306);
    int tag = 12307;
    for (const char* caption : {"Numeric", "Formula", "relative to Full", "relative to Refill", "relative to PWP",
                                "% Full/Refill", "% Full/PWP"}) {
        // The seven captions take the tags 12307 to 12313, and "Save as..." below has the next
        // one. "Formula" is shown but cannot be chosen.
        QAction* a = ArrayItem(value, caption, tag++, kMenuNothing, 0);
        if (std::string_view(caption) == "Formula") a->setEnabled(false);
    }
    ArrayItem(seasonFile, "Save as...", 12314, kMenuNothing, 0);
}

void frm_Schedule::BuildHelpMenu() {
    QMenu* help = MenuBar->addMenu("&Help");
    SetTag(help->menuAction(), "12315");
    ArrayItem(help, "&Contents", 12316, kMenuNothing, 0);
}

Frm_ScheduleOutput& frm_Schedule::OutputDialog() {
    // The dialog is made at the first call and reused afterwards, so its state lasts from one
    // output to the next. As a child of this window it is deleted with it.
    if (!outputDialog_) outputDialog_ = new Frm_ScheduleOutput(this);
    return *outputDialog_;
}

void frm_Schedule::StepPreviewPage(int step) {
    // Without pages to step through, the keys page through the rows.
    if (!logic_->fb_Previewing || logic_->PreviewPageCount() < 2) {
        VScroll_Sites->triggerAction(step > 0 ? QAbstractSlider::SliderPageStepAdd
                                              : QAbstractSlider::SliderPageStepSub);
        return;
    }
    // With page 2 shown, PgDn asks for page 3 and PgUp for page 1. No limit is applied here at the
    // first or last page.
    logic_->ShowPreviewPage(logic_->PreviewPageShown() + step);
}

void frm_Schedule::SyncMenuTicks() {
    const int extra = logic_->EditExtraIndex();
    for (const auto& [menu, index, action] : menuItems_) {
        if (!action->isCheckable()) continue;
        // Items of the Edit submenu have menu -1 and are ticked when their index is the one the
        // logic reports, so at most one of the five is ticked. The others ask MenuChecked.
        // setChecked does not emit triggered, so no click is sent back to the logic.
        action->setChecked(menu < 0 ? index == extra : logic_->MenuChecked(menu, index));
    }
}

void frm_Schedule::BuildEntryBoxes() {
    // Both boxes start in pane 3, so the panes must exist already. ShowEntryBox may move them to
    // pane 2 later.
    auto* pane = Pic_ListBox[3];
    Txt_DataEntry0 = new QLineEdit(pane);
    Txt_DataEntry0->setObjectName("Txt_DataEntry0");
    Txt_DataEntry1 = new QPlainTextEdit(pane);
    Txt_DataEntry1->setObjectName("Txt_DataEntry1");
    for (QWidget* box : {static_cast<QWidget*>(Txt_DataEntry0), static_cast<QWidget*>(Txt_DataEntry1)}) {
        box->hide();
        // The filter is how the window learns that a box has lost the focus.
        box->installEventFilter(this);
    }
    // Every change counts, typed or not: while the logic itself puts its
    // text in, the change is not passed on.
    connect(Txt_DataEntry0, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!applyingEntry_) logic_->Txt_DataEntry_Change(0, text.toStdString());
    });
    connect(Txt_DataEntry1, &QPlainTextEdit::textChanged, this, [this] {
        if (!applyingEntry_) logic_->Txt_DataEntry_Change(1, Txt_DataEntry1->toPlainText().toStdString());
    });
    for (int p = 0; p < 6; ++p) {
        // Without tracking, Qt reports moves just while a button is held, and the logic would not
        // hear of the pointer passing over the panes.
        Pic_ListBox[static_cast<std::size_t>(p)]->setMouseTracking(true);
        Pic_ListBox[static_cast<std::size_t>(p)]->installEventFilter(this);
    }
}

bool frm_Schedule::eventFilter(QObject* watched, QEvent* event) {
    // Events may arrive while there is no logic to ask; they then take their normal way.
    if (!logic_) return QWidget::eventFilter(watched, event);
    // ShowEntryBox hides or moves a box with applyingEntry_ set. The focus lost that way is the
    // program's doing and must not count as the user leaving the entry.
    if ((watched == Txt_DataEntry0 || watched == Txt_DataEntry1) && event->type() == QEvent::FocusOut &&
        !applyingEntry_) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A press in the panes saves the entry itself; a menu or another
        // window in front is no leaving.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            logic_->Txt_DataEntry_LostFocus(watched == Txt_DataEntry0 ? 0 : 1);
        }
        // False lets the box handle its own loss of focus too, such as stopping the cursor.
        return false;
    }
    // Qt moves the focus along a row of buttons with every arrow; the
    // strips lie across the window, so only Left and Right go along them.
    // Up and Down do nothing there, as keys in the window do.
    if (event->type() == QEvent::KeyPress && qobject_cast<QPushButton*>(watched)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) return true;
    }
    for (int p = 0; p < 6; ++p) {
        if (watched != Pic_ListBox[static_cast<std::size_t>(p)]) continue;
        const auto type = event->type();
        // The panes draw no bars of their own: the wheel turns the window's.
        if (type == QEvent::Wheel) {
            // sendEvent delivers the wheel event at once and does not take ownership, so passing
            // on the event Qt still holds is right here. Returning true then keeps the pane from
            // handling it a second time.
            QCoreApplication::sendEvent(BarWidget(logic_->WheelBar(p, WheelGoesAcross(event))), event);
            return true;
        }
        // So do the keys: the arrows a step, Home and End to the first and
        // last rows (PgUp and PgDn, the window's keys, a page).
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const bool across = key == Qt::Key_Left || key == Qt::Key_Right;
            QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
            switch (key) {
                case Qt::Key_Up:
                case Qt::Key_Left: action = QAbstractSlider::SliderSingleStepSub; break;
                case Qt::Key_Down:
                case Qt::Key_Right: action = QAbstractSlider::SliderSingleStepAdd; break;
                case Qt::Key_Home: action = QAbstractSlider::SliderToMinimum; break;
                case Qt::Key_End: action = QAbstractSlider::SliderToMaximum; break;
                default: break;
            }
            // A key without an action leaves the loop over the panes and goes on to the base
            // class, so it still reaches the pane. Home and End have across false, hence they ask
            // for the bar that Up and Down use.
            if (action == QAbstractSlider::SliderNoAction) break;
            BarWidget(logic_->WheelBar(p, across))->triggerAction(action);
            return true;
        }
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) break;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto x = static_cast<float>(mouse->position().x());
        const auto y = static_cast<float>(mouse->position().y());
        if (type == QEvent::MouseButtonPress) {
            // The logic comes first because the press may open an entry box, and the focus test
            // below has to see the result.
            logic_->MouseDown(p, Buttons(mouse->button()), 0, x, y);
            // The pane pressed takes the keys, which change nothing there:
            // left with a combo, they changed its farm or season under the
            // rows. A box the press opened keeps them.
            const QWidget* focused = QApplication::focusWidget();
            if (focused != Txt_DataEntry0 && focused != Txt_DataEntry1) {
                Pic_ListBox[static_cast<std::size_t>(p)]->setFocus(Qt::MouseFocusReason);
            }
        } else if (type == QEvent::MouseMove) {
            // A move event names no single button, so the buttons held are read. Press and release
            // use button(), since on a release the button let go is no longer among those held.
            logic_->MouseMove(p, Buttons(mouse->buttons()), 0, x, y);
        } else {
            logic_->MouseUp(p, Buttons(mouse->button()), 0, x, y);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Puts one entry box in the state the logic gives. applyingEntry_ stays set throughout, so neither
// the text put in nor a focus change made here comes back to the logic as the user's work.
void frm_Schedule::ShowEntryBox(int box, const ScheduleEntryBox& state, bool focus) {
    QWidget* widget = box == 0 ? static_cast<QWidget*>(Txt_DataEntry0) : static_cast<QWidget*>(Txt_DataEntry1);
    if (!widget) return;
    applyingEntry_ = true;
    // The left position also says whether the box is visible: 12 shows it, while -100 or less
    // hides it.
    const bool shown = state.Left > -100;
    if (shown) {
        QWidget* pane = Pic_ListBox.at(static_cast<std::size_t>(state.Pane == 2 ? 2 : 3));
        // setParent hides a widget, even one that was visible, so show() further down is needed
        // after a move as well as the first time.
        if (widget->parentWidget() != pane) widget->setParent(pane);
        widget->setGeometry(state.Left, state.Top, std::max(1, state.Width), std::max(1, state.Height));
        const QString text = ToQt(state.Text);
        if (box == 0) {
            // Text that is already right is left alone. Setting it again would move the cursor and
            // drop the selection while the user types.
            if (Txt_DataEntry0->text() != text) Txt_DataEntry0->setText(text);
        } else if (Txt_DataEntry1->toPlainText() != text) {
            Txt_DataEntry1->setPlainText(text);
        }
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, ToQColor(state.BackColour));
        widget->setPalette(palette);
        widget->show();
        widget->raise();
        if (focus) {
            // The focus is given after show(), and the whole text is selected so that typing
            // replaces it.
            widget->setFocus(Qt::MouseFocusReason);
            if (box == 0)
                Txt_DataEntry0->selectAll();
            else
                Txt_DataEntry1->selectAll();
        }
    } else {
        widget->hide();
    }
    applyingEntry_ = false;
}

void frm_Schedule::SetPanePointer(int pane, std::int16_t pointer) {
    Pic_ListBox.at(static_cast<std::size_t>(pane))->setCursor(QtPointerShape(pointer));
}

void frm_Schedule::SetPaneToolTip(int pane, const std::string& text) {
    // The tooltip object and the pane share one index, so tips_ needs an entry for each pane that
    // can be named here.
    tips_.at(static_cast<std::size_t>(pane))->ToolText(Pic_ListBox.at(static_cast<std::size_t>(pane)), text);
}

}  // namespace terva
