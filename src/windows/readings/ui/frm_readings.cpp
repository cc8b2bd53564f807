#include "windows/readings/ui/frm_readings.h"

#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_text.h"
#include "windows/readings/ui/frm_readings_options.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "draw/ui/qt_surfaces.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/system/closing.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_popup_keys.h"
#include "runtime/units/code_tables.h"
#include "seasons/seasons.h"
#include "windows/child_windows.h"
#include "windows/readings/readings_window_program.h"
#include "windows/ui/mdi_terva.h"
#include "windows/ui/qt_child_window.h"
#include "windows/ui/qt_navigation_bar.h"
#include "windows/ui/qt_window_input.h"

namespace terva {

namespace {

// Where the window keeps its place in the local settings file.
constexpr std::string_view kReadingsPlace = "READINGS";

constexpr int kButtonRow = 30;
constexpr int kControlsHeight = 2 * kButtonRow + 6;
// Room for a few rows of readings below the controls.
constexpr int kGridRowsAtLeast = 100;
constexpr int kFindDateWidth = 200;
constexpr int kSiteListWidest = 240;
constexpr int kSiteListNarrowest = 120;

Qt::CursorShape Shape(int pointer) {
    switch (pointer) {
        case 1: return Qt::ArrowCursor;
        case 3: return Qt::IBeamCursor;
        case 7: return Qt::SizeVerCursor;
        case 9: return Qt::SizeHorCursor;
        case 11: return Qt::WaitCursor;
        default: return Qt::ArrowCursor;
    }
}

}  // namespace

Frm_Readings::Frm_Readings(QWidget* parent, std::unique_ptr<IReadingsSites> sites, INavigationSource* navigation)
    : QWidget(parent), sites_(sites ? std::move(sites) : MakeProgramReadingsSites()) {
    setObjectName(QString::fromLatin1(window_names::kReadings));
    SetTag(this, "26100");
    setProperty("WindowType", 3);
    setWindowTitle(QStringLiteral("Readings"));
    navigate_ = std::make_unique<CNavigate>(navigation ? *navigation : ProgramNavigation());
    MakeControls();
    popUp = [] {
        if (MDIForm_Terva* main = MainWindow())
            if (QMenu* menu = main->TitleMenu("m_ReadingsPopUp")) menu->exec(PopUpPlace());
    };
    ReadingsWindowServices services;
    services.openWindow = [](const std::string& name) { ChildWindows().Open(name); };
    services.refreshWindow = [](const std::string& name, const std::string& reason) {
        ChildWindows().MyRefresh(name, reason);
    };
    services.configureAllMenus = [] { Seasons().Windows().ConfigureAllMenus(); };
    services.closing = [] { return gb_Closing(); };
    services.tableWritten = [] { return FollowReadingsTableWritten(); };
    IReadingsGridView& view = *this;
    logic_ = std::make_unique<Frm_ReadingsLogic>(*sites_, view, *navigate_, services);
    LoadCaptions(this);
    logic_->Load();
    // The device clears in its own back colour (a redraw after Update, a
    // change of site): it takes the box's, or the room right of the last
    // column turns white.
    for (draw::QtPictureSurface* pic : Pic_Grid) {
        const std::uint32_t face = pic->ButtonFaceColour();
        pic->SetBackColour(face);
        pic->Dev().SetBackColor(static_cast<draw::Rgb>(face));
    }
    SetLoadedReadingsWindow(logic_.get());
}

Frm_Readings::~Frm_Readings() {
    if (LoadedReadingsWindow() == logic_.get()) SetLoadedReadingsWindow(nullptr);
    // The controls go after the logic: none of their events may reach it.
    removeEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->removeEventFilter(this);
        child->blockSignals(true);
    }
}

void Frm_Readings::MakeControls() {
    Pic_Controls = Element(new QWidget(this), "Pic_Controls", 0);
    static const char* const captions[] = {"Sites", "Graphs", "Update", "Close", "Save", "{Refresh}", "Schedule"};
    for (int i = 0; i < 7; ++i) {
        cmd_doit[static_cast<std::size_t>(i)] =
            Element(new QPushButton(QString::fromLatin1(captions[i]), Pic_Controls), "cmd_doit", i, 26101 + i);
        connect(cmd_doit[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { logic_->Command(i); });
    }
    cmd_doit[5]->hide();
    for (int i : {2, 3}) {
        auto* b = Element(new QPushButton(i == 2 ? QStringLiteral("<") : QStringLiteral(">"), Pic_Controls),
                          "cmd_GoToSitez", i, 26106 + i);
        cmd_GoToSitez[static_cast<std::size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { logic_->cmd_GoToSitez_Click(i); });
    }
    Cmb_ParentOD = Named(MakeNavigationCombo(Pic_Controls), "Cmb_ParentOD");
    siteList_ = std::make_unique<QtNavigationCombo>(Cmb_ParentOD);
    connect(Cmb_ParentOD, qOverload<int>(&QComboBox::activated), this, [this] { logic_->Cmb_ParentOD_Click(); });
    auto* findLabel = Element(new QLabel(QStringLiteral("Find date:"), Pic_Controls), "Label1", 12, 26110);
    Cmb_GoToDate = Named(new QComboBox(Pic_Controls), "Cmb_GoToDate");
    findLabel->setBuddy(Cmb_GoToDate);
    dates_ = std::make_unique<QtComboBox>(Cmb_GoToDate);
    connect(Cmb_GoToDate, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { logic_->Cmb_GoToDate_Click(); });
    lbl_Status = Named(new QLabel(Pic_Controls), "lbl_Status");

    for (int g = 0; g < 2; ++g) {
        QWidget* port = Element(new QWidget(this), "Pic_ViewPort", g);
        port->setAutoFillBackground(true);
        Pic_ViewPort[static_cast<std::size_t>(g)] = port;
        auto* pic = new draw::QtPictureSurface(port);
        Element(pic, "Pic_Grid", g);
        // The readings' picture holds every row and scrolls inside its viewport.
        pic->setProperty("ScrolledContent", g == 1);
        pic->setMouseTracking(true);
        pic->installEventFilter(this);
        Pic_Grid[static_cast<std::size_t>(g)] = pic;
    }
    cmb_ColumnTypes = Named(new QComboBox(Pic_Grid[0]), "cmb_ColumnTypes");
    types_ = std::make_unique<QtComboBox>(cmb_ColumnTypes);
    ColumnTypesLoadCombo(*types_);
    cmb_ColumnTypes->hide();
    connect(cmb_ColumnTypes, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { logic_->cmb_ColumnTypes_Click(); });
    txt_DataEntry = Named(new QLineEdit(Pic_Grid[1]), "txt_DataEntry");
    txt_DataEntry->hide();
    txt_DataEntry->setFrame(false);
    connect(txt_DataEntry, &QLineEdit::textChanged, this, [this] { logic_->Txt_DataEntry_Change(); });
    VScroll1 = Named(new QScrollBar(Qt::Vertical, this), "VScroll1");
    HScroll1 = Named(new QScrollBar(Qt::Horizontal, this), "HScroll1");
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) { logic_->HScroll1_Change(v); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) { logic_->VScroll1_Change(v); });
    // Shown once the grid places them: a site without readings places none,
    // and a bar left where it was made would cover the buttons.
    VScroll1->hide();
    HScroll1->hide();
    // Likewise the grid's viewports: left at their first place they lay
    // over the "Sites" button on a season without sites.
    for (QWidget* port : Pic_ViewPort) port->hide();
    // The window sees every key before its controls.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus) child->installEventFilter(this);
    PlaceControls();
}

void Frm_Readings::PlaceControls() {
    Pic_Controls->setGeometry(0, 0, width(), kControlsHeight);
    int x = 4;
    for (int i = 0; i < 7; ++i) {
        QPushButton* b = cmd_doit[static_cast<std::size_t>(i)];
        b->adjustSize();
        b->setGeometry(x, 3, std::max(70, b->width()), kButtonRow - 4);
        if (!b->isHidden()) x += b->width() + 4;
    }
    const int buttonsEnd = x;
    QLabel* label = Pic_Controls->findChild<QLabel*>(QStringLiteral("Label1"));
    label->adjustSize();
    // The site list gives way when the window is narrow, as in half of a
    // small screen when tiled, so the date box keeps its room for a long
    // date; the status line, empty in use, takes only what is left.
    const int beside = 4 + 32 + 4 + 28 + 12 + label->width() + 6 + kFindDateWidth + 4;
    const int siteWidth = std::clamp(width() - beside, kSiteListNarrowest, kSiteListWidest);
    x = 4;
    cmd_GoToSitez[2]->setGeometry(x, kButtonRow + 3, 28, kButtonRow - 4);
    Cmb_ParentOD->setGeometry(x + 32, kButtonRow + 3, siteWidth, kButtonRow - 4);
    cmd_GoToSitez[3]->setGeometry(Cmb_ParentOD->x() + siteWidth + 4, kButtonRow + 3, 28, kButtonRow - 4);
    label->move(cmd_GoToSitez[3]->x() + 28 + 12, kButtonRow + 3 + (kButtonRow - 4 - label->height()) / 2);
    Cmb_GoToDate->setGeometry(label->x() + label->width() + 6, kButtonRow + 3, kFindDateWidth, kButtonRow - 4);
    const int statusLeft = Cmb_GoToDate->x() + kFindDateWidth + 6;
    lbl_Status->setGeometry(statusLeft, kButtonRow + 3, std::max(0, width() - statusLeft - 4), kButtonRow - 4);
    // Never smaller than the two rows of controls and a few grid rows; when
    // this grows the window, the resize comes back here once with the same
    // minimum.
    const QSize smallest(std::max(buttonsEnd + 4, beside + kSiteListNarrowest), kControlsHeight + kGridRowsAtLeast);
    if (minimumSize() != smallest) setMinimumSize(smallest);
}

void Frm_Readings::Activate() { logic_->Activate(); }

void Frm_Readings::MyRefresh(const QString& reason) {
    logic_->MyRefresh(reason.toStdString());
    // Drawn into the pictures' images while another window was in front:
    // shown now, not at the next exposure.
    for (QWidget* picture : Pic_Grid) {
        if (picture) picture->update();
    }
}

void Frm_Readings::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceControls();
    logic_->Resize();
}

void Frm_Readings::closeEvent(QCloseEvent* event) {
    if (!logic_->QueryUnload()) {
        event->ignore();
        return;
    }
    WindowSaveState(parentWidget() ? parentWidget() : this, kReadingsPlace);
    logic_->Unload();
    if (LoadedReadingsWindow() == logic_.get()) SetLoadedReadingsWindow(nullptr);
    event->accept();
}

void Frm_Readings::wheelEvent(QWheelEvent* event) {
    // A wheel over the grid moves its bars: sideways the dates, up and down
    // the depths while they overflow, else the dates.
    wheelRest_ += event->angleDelta();
    const int across = wheelRest_.x() / QWheelEvent::DefaultDeltasPerStep;
    const int down = wheelRest_.y() / QWheelEvent::DefaultDeltasPerStep;
    wheelRest_ -= QPoint(across, down) * QWheelEvent::DefaultDeltasPerStep;
    const auto step = [](QScrollBar* bar, int steps) {
        if (steps != 0 && bar->isEnabled()) bar->setValue(bar->value() - steps * bar->singleStep());
    };
    step(HScroll1, across);
    if (VScroll1->isEnabled() && VScroll1->maximum() > 0)
        step(VScroll1, down);
    else
        step(HScroll1, down);
    event->accept();
}

namespace {

// The enabled menu item a key in the cell editor belongs to. Cut, copy,
// paste, undo and select-all stay the editor's; other menu keys are the
// program's, though some desktops give the editor keys of its own (Ctrl+U
// clears its line) that would take Readings > Update's key and the value.
QAction* MenuItemOfKey(const QWidget& window, const QKeyEvent& key) {
    for (const QKeySequence::StandardKey editing : {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste,
                                                    QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll})
        if (key.matches(editing)) return nullptr;
    const QKeySequence pressed(key.keyCombination());
    for (QAction* item : window.findChildren<QAction*>())
        if (item->isEnabled() && item->isVisible() && item->shortcuts().contains(pressed)) return item;
    return nullptr;
}

}  // namespace

bool Frm_Readings::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The buttons and lists above the grid have no pop-up of their own.
    const auto* control = qobject_cast<const QWidget*>(watched);
    const bool onGrid = control && control != Pic_Controls && !Pic_Controls->isAncestorOf(control);
    if (onGrid && type == QEvent::KeyPress && IsPopUpKey(*static_cast<QKeyEvent*>(event))) {
        // The grid's pop-up for the current cell, as a right click on it gives.
        int grid = 1, x = 0, y = 0;
        if (!logic_->CurrentCellMiddle(grid, x, y)) {
            x = Pic_Grid[1]->width() / 2;
            y = Pic_Grid[1]->height() / 2;
        }
        RightClickByKey(*Pic_Grid[static_cast<std::size_t>(grid)], QPoint(x, y));
        return true;
    }
    if (onGrid && IsKeyboardContextMenu(*event)) return true;
    if (watched == txt_DataEntry && (type == QEvent::ShortcutOverride || type == QEvent::KeyPress)) {
        if (QAction* item = MenuItemOfKey(*window(), *static_cast<QKeyEvent*>(event))) {
            if (type == QEvent::ShortcutOverride) {
                // Not claimed by the editor: the menu item's shortcut runs.
                event->ignore();
            } else {
                item->trigger();
            }
            return true;
        }
    }
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = KeyCode(key->key());
        if (code == 0) {
            // Other keys reach the box; the window only notes the shift state
            // (code 0, so that "!" or "(" can never pass for a moving key).
            logic_->KeyDown(0, ShiftOf(key->modifiers()));
            return false;
        }
        return logic_->KeyDown(code, ShiftOf(key->modifiers())) == 0;
    }
    if (watched == txt_DataEntry) {
        if (type == QEvent::MouseButtonPress) logic_->Txt_DataEntry_MouseDown();
        if (type == QEvent::FocusIn) {
            txt_DataEntry->selectAll();
            txt_DataEntry->setStyleSheet(QStringLiteral("background: rgb(0, 255, 0); color: black;"));
        }
        return false;
    }
    for (int g = 0; g < 2; ++g) {
        if (watched != Pic_Grid[static_cast<std::size_t>(g)]) continue;
        if (type == QEvent::Wheel) {
            wheelEvent(static_cast<QWheelEvent*>(event));
            return true;
        }
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF p = mouse->position();
        const int shift = ShiftOf(mouse->modifiers());
        if (type == QEvent::MouseButtonPress)
            logic_->MouseDown(g, ButtonsOf(mouse->button()), shift, p.x(), p.y());
        else if (type == QEvent::MouseMove)
            logic_->MouseMove(g, ButtonsOf(mouse->buttons()), shift, p.x(), p.y());
        else
            logic_->MouseUp(g, ButtonsOf(mouse->button()), shift, p.x(), p.y());
        return true;
    }
    return false;
}

// --------------------------------------------------------------- the view

draw::Surface& Frm_Readings::Picture(int grid) { return *Pic_Grid[grid == 0 ? 0u : 1u]; }

int Frm_Readings::ControlsBottom() { return Pic_Controls->y() + Pic_Controls->height(); }
int Frm_Readings::VScrollWidth() { return style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
int Frm_Readings::HScrollHeight() { return style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

bool Frm_Readings::Minimised() {
    const QWidget* frame = parentWidget() ? parentWidget() : this;
    return frame->isMinimized();
}

void Frm_Readings::HandleMaximised() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) HandleMaximisedAfterResize(sub);
}

int Frm_Readings::ViewportHeight(int grid) { return Pic_ViewPort[grid == 0 ? 0u : 1u]->height(); }

void Frm_Readings::ApplyPlaces(const ReadingsGridPlaces& p) {
    for (std::size_t g = 0; g < 2; ++g) {
        QWidget* port = Pic_ViewPort[g];
        const int w = p.width >= 0 ? p.width : port->width();
        const int h = p.viewportHeight[g] >= 0 ? p.viewportHeight[g] : port->height();
        port->setGeometry(0, p.viewportTop[g], w, h);
        draw::QtPictureSurface* pic = Pic_Grid[g];
        const int ph = p.pictureHeight[g] >= 0 ? p.pictureHeight[g] : pic->height();
        const int pw = p.width >= 0 ? p.width : pic->width();
        if (pw != pic->width() || ph != pic->height()) pic->Dev().ResizeTwips(pw * 15.0, ph * 15.0);
        pic->move(0, g == 0 ? 0 : p.picture1Top);
        port->show();
    }
    const int sb = VScrollWidth();
    if (p.vscrollTop >= 0) VScroll1->setGeometry(VScroll1->x(), p.vscrollTop, sb, p.vscrollHeight);
    if (p.vscrollLeft >= 0) VScroll1->setGeometry(p.vscrollLeft, VScroll1->y(), sb, VScroll1->height());
    if (p.hscrollTop >= 0) HScroll1->setGeometry(HScroll1->x(), p.hscrollTop, HScroll1->width(), sb);
    if (p.hscrollLeft >= 0) HScroll1->setGeometry(p.hscrollLeft, HScroll1->y(), p.hscrollWidth, sb);
    if (p.vscrollTop >= 0 || p.vscrollLeft >= 0) VScroll1->show();
    if (p.hscrollTop >= 0 || p.hscrollLeft >= 0) HScroll1->show();
}

void Frm_Readings::MovePicture1(int top) { Pic_Grid[1]->move(0, top); }

void Frm_Readings::SetHScroll(const ScrollBarState& s) {
    HScroll1->setRange(0, s.max);
    HScroll1->setSingleStep(s.smallChange);
    HScroll1->setPageStep(s.largeChange);
    HScroll1->setValue(s.value);
    HScroll1->setEnabled(s.enabled);
}

void Frm_Readings::SetVScroll(const ScrollBarState& s) {
    VScroll1->setRange(0, s.max);
    VScroll1->setSingleStep(s.smallChange);
    VScroll1->setPageStep(s.largeChange);
    VScroll1->setValue(s.value);
    VScroll1->setEnabled(s.enabled);
}

void Frm_Readings::SetCaption(const std::string& text) { setWindowTitle(ToQt(text)); }

void Frm_Readings::SetPointer(int shape) {
    for (QWidget* w :
         {static_cast<QWidget*>(Pic_Grid[0]), static_cast<QWidget*>(Pic_Grid[1]), Pic_ViewPort[0], Pic_ViewPort[1]})
        w->setCursor(Shape(shape));
}

void Frm_Readings::SetHourglass(bool on) {
    if (on == hourglass_.has_value()) return;
    if (on) {
        hourglass_.emplace().MousePointer(vbHourglass);
    } else {
        hourglass_.reset();
    }
}

void Frm_Readings::PlaceEditBox(int grid, int left, int top, int width, int height) {
    QWidget* pic = Pic_Grid[grid == 0 ? 0u : 1u];
    if (txt_DataEntry->parentWidget() != pic) txt_DataEntry->setParent(pic);
    txt_DataEntry->setGeometry(left, top, width, height);
}

void Frm_Readings::SetEditText(const std::string& text) { txt_DataEntry->setText(ToQt(text)); }
std::string Frm_Readings::EditText() { return txt_DataEntry->text().toStdString(); }

void Frm_Readings::SetEditVisible(bool visible) {
    txt_DataEntry->setVisible(visible);
    if (visible) txt_DataEntry->raise();
}

bool Frm_Readings::EditVisible() { return txt_DataEntry->isVisibleTo(this) && !txt_DataEntry->isHidden(); }

bool Frm_Readings::IsActiveForm() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    return sub && sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub;
}

void Frm_Readings::FocusEdit() { txt_DataEntry->setFocus(); }

IListControl* Frm_Readings::TypeCombo() { return types_.get(); }

void Frm_Readings::PlaceTypeCombo(int left, int top, int width) {
    cmb_ColumnTypes->setGeometry(left, top, width, cmb_ColumnTypes->sizeHint().height());
}

void Frm_Readings::SetTypeComboVisible(bool visible) {
    cmb_ColumnTypes->setVisible(visible);
    if (visible) cmb_ColumnTypes->raise();
}

IControl* Frm_Readings::SiteList() { return siteList_.get(); }
IListControl* Frm_Readings::GoToDate() { return dates_.get(); }
void Frm_Readings::SetGoToDateTip(const std::string& tip) { Cmb_GoToDate->setToolTip(ToQt(tip)); }
void Frm_Readings::SetButton(int index, bool enabled) {
    cmd_doit[static_cast<std::size_t>(index)]->setEnabled(enabled);
}

void Frm_Readings::SetButtonShown(int index, bool visible, const std::string& caption) {
    QPushButton* b = cmd_doit[static_cast<std::size_t>(index)];
    b->setText(ToQt(caption));
    b->setVisible(visible);
}

void Frm_Readings::SetSiteButton(int index, bool enabled, const std::string& tip) {
    QPushButton* b = cmd_GoToSitez[static_cast<std::size_t>(index)];
    b->setEnabled(enabled);
    b->setToolTip(ToQt(tip));
}

void Frm_Readings::SetSiteList(bool enabled, const std::string& tip) {
    Cmb_ParentOD->setEnabled(enabled);
    if (!tip.empty()) Cmb_ParentOD->setToolTip(ToQt(tip));
}

void Frm_Readings::HideWindow() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();
    else
        hide();
}

void Frm_Readings::PopUpMenu() {
    if (popUp) popUp();
}

// ------------------------------------------------------------- opening

void ShowReadingsWindow() {
    if (IChildWindow* loaded = ChildWindows().Find(window_names::kReadings)) {
        loaded->Form().Show();
        return;
    }
    MDIForm_Terva* main = MainWindow();
    if (!main) Raise(vberr::InvalidCall, "The main window is not open");
    auto* window = new Frm_Readings;
    QMdiSubWindow* sub = main->AddChild(window);
    // Heard before the state is loaded: a window loaded maximised is made
    // active there.
    QObject::connect(main->MdiArea(), &QMdiArea::subWindowActivated, window, [window, sub](QMdiSubWindow* active) {
        if (active == sub) window->Activate();
    });
    // The current cell's box, as the window's first activation shows it.
    OpensWorkingIn(*sub, *window->txt_DataEntry);
    WindowLoadState(sub, kReadingsPlace, 0, 0, 0);
    sub->show();
    // Not made active (opened by a start's restore, before the main window
    // is active, or behind another window) it would show no site until
    // clicked: it takes the current site now.
    if (main->MdiArea()->activeSubWindow() != sub) window->Activate();
}

void RegisterReadingsWindowOpener() {
    ChildWindows().SetOpener(window_names::kReadings, [] { ShowReadingsWindow(); });
    // The options dialog is modal; after it the readings window takes the new sizes.
    ChildWindows().SetOpener("frm_ReadingsOptions", [] {
        if (ShowReadingsOptions(MainWindow())) {
            if (CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings())) store->TakeReadingsDateFormat();
        }
        if (Frm_ReadingsLogic* window = LoadedReadingsWindow()) {
            window->Controls_Load();
            window->MyRefresh("ReadingsOptions");
        }
    });
}

}  // namespace terva
