#include "schedule/ui/frm_schedule.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "draw/ui/qt_surfaces.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_scroll_bar.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_tooltip.h"
#include "schedule/ui/frm_schedule_options.h"
#include "windows/child_windows.h"
#include "windows/ui/mdi_terva.h"
#include "windows/ui/qt_child_window.h"
#include "windows/ui/qt_window_input.h"

namespace terva {

namespace {

// Where the window keeps its place in the local settings file.
constexpr std::string_view kSchedulePlace = "SCHEDULE";

frm_Schedule*& Loaded() {
    static frm_Schedule* window = nullptr;
    return window;
}

QPushButton* Button(QWidget* parent, int index, const char* caption, int tag) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName("cmd_doit");
    SetIndex(button, index);
    SetTag(button, tag, TagAs::Number);
    return button;
}

QLabel* Label(QWidget* parent, const char* name, const char* caption, int tag) {
    auto* label = Named(new QLabel(caption, parent), name, tag, TagAs::Number);
    return label;
}

// The panes' ground where no pane reaches: below a short list the totals'
// own colours go on down to the bar across, elsewhere the rows' white. The
// window's grey there stood as a gap between the panes and the bar. A
// previewed page lies on the grey, as a page does.
class ScheduleViewport : public QWidget {
public:
    ScheduleViewport(QWidget* parent, const std::array<draw::QtPictureSurface*, kPaneCount>& panes)
        : QWidget(parent), panes_(panes) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        draw::QtPictureSurface* rows = panes_[3];
        if (!rows || rows->isHidden()) {
            painter.fillRect(event->rect(), palette().window());
            return;
        }
        painter.fillRect(event->rect(), ToQColor(static_cast<std::uint32_t>(rows->Dev().BackColor())));
        for (const int pane : {4, 5}) {
            draw::QtPictureSurface* totals = panes_[static_cast<std::size_t>(pane)];
            const QRect box = totals->geometry();
            if (totals->isHidden() || box.bottom() + 1 >= height()) continue;
            painter.fillRect(QRect(box.left(), box.bottom() + 1, box.width(), height() - box.bottom() - 1),
                             ToQColor(static_cast<std::uint32_t>(totals->Dev().BackColor())));
        }
    }

private:
    const std::array<draw::QtPictureSurface*, kPaneCount>& panes_;
};

}  // namespace

frm_Schedule* LoadedScheduleForm() { return Loaded(); }

frm_Schedule::frm_Schedule(QWidget* parent) : QWidget(parent) {
    setObjectName("frm_Schedule");
    setProperty("WindowType", ScheduleWindowLogic::WindowType());
    SetTag(this, 12000, TagAs::Number);
    setWindowTitle("Schedule");
    Build();
    // Both strips whole, and room for a few rows between them.
    setMinimumSize(std::max(Pic_Controls[0]->minimumSizeHint().width(), Pic_Controls[1]->minimumSizeHint().width()),
                   Pic_Controls[0]->sizeHint().height() + Pic_Controls[1]->sizeHint().height() + 120);
    // The options dialog is the live store of the display options: loaded
    // hidden before the schedule first draws.
    options_ = new frm_ScheduleOptions(this);
    IScheduleView& view = *this;
    logic_ = std::make_unique<ScheduleWindowLogic>(view, options_->Logic());
    // The layout editor is modal: coming back from it is no reason to
    // synchronise.
    options_->Logic().editLayout = [this, edit = options_->Logic().editLayout](const std::string& layout) {
        logic_->SetBackFromOtherForm(kBackLayoutEditor);
        if (edit) edit(layout);
    };
    BuildMenus();
    BuildEntryBoxes();
    setMinimumHeight(minimumHeight() + MenuBar->sizeHint().height());
    PlaceStrips();
    LoadCaptions(this);
    Loaded() = this;
    logic_->Load();
}

frm_Schedule::~frm_Schedule() {
    if (!unloaded_) logic_->Unload();
    if (Loaded() == this) Loaded() = nullptr;
}

void frm_Schedule::Build() {
    for (int i = 0; i < 2; ++i) {
        auto* strip = new QWidget(this);
        strip->setObjectName("Pic_Controls");
        SetIndex(strip, i);
        Pic_Controls[static_cast<std::size_t>(i)] = strip;
    }
    auto* top = new QHBoxLayout(Pic_Controls[0]);
    top->setContentsMargins(4, 4, 4, 2);
    cmd_doit[0] = Button(Pic_Controls[0], 0, "&Close", 107);
    cmd_doit[1] = Button(Pic_Controls[0], 1, "&Readings", 12005);
    cmd_doit[2] = Button(Pic_Controls[0], 2, "&Graphs", 12006);
    cmd_doit[3] = Button(Pic_Controls[0], 3, "Refresh", 12007);
    cmd_doit[7] = Button(Pic_Controls[0], 7, "&Sites", 12008);
    QLabel* farmLabel = Label(Pic_Controls[0], "lbl_Farm", "Farm:", 12002);
    cmb_Farm = new QComboBox(Pic_Controls[0]);
    cmb_Farm->setObjectName("cmb_Farm");
    SetTag(cmb_Farm, 12013, TagAs::Number);
    cmb_Farm->setMinimumContentsLength(12);
    farmLabel->setBuddy(cmb_Farm);
    QLabel* seasonLabel = Label(Pic_Controls[0], "lbl_Season", "Season:", 12003);
    Cmb_Season = new QComboBox(Pic_Controls[0]);
    Cmb_Season->setObjectName("Cmb_Season");
    SetTag(Cmb_Season, 12012, TagAs::Number);
    Cmb_Season->setMinimumContentsLength(14);
    seasonLabel->setBuddy(Cmb_Season);
    Chk_Test = new QCheckBox("Test", Pic_Controls[0]);
    Chk_Test->setObjectName("Chk_Test");
    SetTag(Chk_Test, 12004, TagAs::Number);
    Lbl_StatusDebug = Label(Pic_Controls[0], "Lbl_StatusDebug", "", 0);
    for (QWidget* w : std::initializer_list<QWidget*>{cmd_doit[0], cmd_doit[1], cmd_doit[2], cmd_doit[3], cmd_doit[7],
                                                      farmLabel, cmb_Farm, seasonLabel, Cmb_Season, Chk_Test}) {
        top->addWidget(w);
    }
    top->addWidget(Lbl_StatusDebug, 1);

    auto* bottom = new QHBoxLayout(Pic_Controls[1]);
    bottom->setContentsMargins(4, 2, 4, 4);
    cmd_doit[6] = Button(Pic_Controls[1], 6, "Options", 12009);
    cmd_doit[4] = Button(Pic_Controls[1], 4, "Preview", 12014);
    cmd_doit[5] = Button(Pic_Controls[1], 5, "Print", 12015);
    bottom->addWidget(cmd_doit[6]);
    bottom->addWidget(cmd_doit[4]);
    bottom->addWidget(cmd_doit[5]);
    for (int i = 0; i < 3; ++i) {
        auto* label = Label(Pic_Controls[1], "lbl_status", "", 0);
        SetIndex(label, i);
        label->setMinimumWidth(60);
        lbl_status[static_cast<std::size_t>(i)] = label;
        bottom->addWidget(label, i == 0 ? 2 : 1);
        if (i > 0) label->hide();
    }
    for (QPushButton* b : cmd_doit) {
        if (!b) continue;
        const int index = b->property("Index").toInt();
        connect(b, &QPushButton::clicked, this, [this, index] { logic_->DoCommand(index); });
        // Up and Down are not for moving along a row of buttons.
        b->installEventFilter(this);
    }

    Pic_ViewPort = new ScheduleViewport(this, Pic_ListBox);
    Pic_ViewPort->setObjectName("Pic_ViewPort");
    for (int i = 0; i < kPaneCount; ++i) {
        // Pane 6 is drawn on off the screen.
        auto* pane = new draw::QtPictureSurface(i == 6 ? static_cast<QWidget*>(this) : Pic_ViewPort);
        pane->setObjectName("Pic_ListBox");
        SetIndex(pane, i);
        // The panes scroll inside the viewport, reaching past it.
        pane->setProperty("ScrolledContent", i != 6);
        pane->setGeometry(0, 0, 1, 1);
        if (i == 6) pane->hide();
        // The rows' panes are as tall as all rows: their pictures keep only
        // the rows in view.
        if (i == 2 || i == 3) pane->SetBand(0, 1);
        // The rows take the keys: Tab reaches them, and the window made
        // active again gives them back. A press gives a pane the keys itself.
        if (i == 2) pane->setFocusPolicy(Qt::TabFocus);
        Pic_ListBox[static_cast<std::size_t>(i)] = pane;
        auto& tip = tips_[static_cast<std::size_t>(i)];
        tip = std::make_unique<CToolTip>();
        tip->Create(this);
        tip->MaxTipWidth(240);
        tip->DelayTime(2, 20000);
        tip->AddTool(pane, "");
    }
    // What scrolls goes under what stays: the rows under the totals and
    // the headings, and the dated columns under the fixed ones to their left.
    for (int i : {3, 2, 5, 4, 1, 0}) Pic_ListBox[static_cast<std::size_t>(i)]->raise();
    VScroll_Sites = new QScrollBar(Qt::Vertical, this);
    VScroll_Sites->setObjectName("VScroll_Sites");
    VScroll_SubTotals = new QScrollBar(Qt::Vertical, this);
    VScroll_SubTotals->setObjectName("VScroll_SubTotals");
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName("HScroll1");
    bars_[kBarSites] = std::make_unique<QtScrollBar>(VScroll_Sites);
    bars_[kBarSubTotals] = std::make_unique<QtScrollBar>(VScroll_SubTotals);
    bars_[kBarHorizontal] = std::make_unique<QtScrollBar>(HScroll1);
    for (QScrollBar* bar : {VScroll_Sites, VScroll_SubTotals}) {
        connect(bar, &QScrollBar::valueChanged, this, [this] { logic_->VScrollDoValue(); });
    }
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { logic_->HScrollDoValue(); });

    seasons_ = std::make_unique<QtComboBox>(Cmb_Season);
    farms_ = std::make_unique<QtComboBox>(cmb_Farm);
    connect(Cmb_Season, &QComboBox::currentIndexChanged, this, [this] {
        if (logic_) logic_->Cmb_Season_Click();
    });
    connect(cmb_Farm, &QComboBox::currentIndexChanged, this, [this] {
        if (logic_) logic_->cmb_Farm_Click();
    });
    setTabOrder(cmd_doit[0], cmd_doit[1]);
    setTabOrder(cmd_doit[1], cmd_doit[2]);
    setTabOrder(cmd_doit[2], cmd_doit[3]);
    setTabOrder(cmd_doit[3], cmd_doit[7]);
    setTabOrder(cmd_doit[7], cmb_Farm);
    setTabOrder(cmb_Farm, Cmb_Season);
    setTabOrder(Cmb_Season, Chk_Test);
    setTabOrder(Chk_Test, cmd_doit[6]);
    setTabOrder(cmd_doit[6], cmd_doit[4]);
    setTabOrder(cmd_doit[4], cmd_doit[5]);
    PlaceStrips();
}

void frm_Schedule::PlaceStrips() {
    const int menuHeight = MenuBar ? MenuBar->sizeHint().height() : 0;
    if (MenuBar) MenuBar->setGeometry(0, 0, width(), menuHeight);
    const int topHeight = Pic_Controls[0]->sizeHint().height();
    const int bottomHeight = Pic_Controls[1]->sizeHint().height();
    Pic_Controls[0]->setGeometry(0, menuHeight, width(), topHeight);
    Pic_Controls[1]->setGeometry(0, std::max(menuHeight + topHeight, height() - bottomHeight), width(), bottomHeight);
}

void frm_Schedule::Activate() { logic_->Activate(); }

void frm_Schedule::MyRefresh(const QString& which) { logic_->MyRefresh(which.toInt()); }

void frm_Schedule::closeEvent(QCloseEvent* event) {
    QWidget* window = parentWidget() ? parentWidget() : this;
    const bool go = logic_->QueryUnload();
    WindowSaveState(window, kSchedulePlace);
    if (!go) {
        event->ignore();
        return;
    }
    logic_->Unload();
    unloaded_ = true;
    options_->Unload();
    event->accept();
}

void frm_Schedule::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceStrips();
    if (arranging_ || !logic_) return;
    arranging_ = true;
    // The panes drawn here are shown once the window has its new size.
    for (draw::QtPictureSurface* pane : Pic_ListBox) pane->SetRefreshAtOnce(false);
    logic_->Resize();
    // A pane that changed size is drawn again.
    if (logic_->fb_RefreshAllRequired) logic_->DrawListBox();
    for (draw::QtPictureSurface* pane : Pic_ListBox) pane->SetRefreshAtOnce(true);
    arranging_ = false;
}

QScrollBar* frm_Schedule::BarWidget(int bar) const {
    switch (bar) {
        case kBarSites: return VScroll_Sites;
        case kBarSubTotals: return VScroll_SubTotals;
        default: return HScroll1;
    }
}

// --- IScheduleView -----------------------------------------------------------------

void frm_Schedule::SetCaption(const std::string& caption) { setWindowTitle(ToQt(caption)); }
IListControl& frm_Schedule::SeasonCombo() { return *seasons_; }
IListControl& frm_Schedule::FarmCombo() { return *farms_; }

void frm_Schedule::SetStatus(const std::string& text) {
    lbl_status[1]->hide();
    lbl_status[2]->hide();
    lbl_status[0]->setText(ToQt(text));
}

void frm_Schedule::ShowProgress(const std::string& text) {
    SetStatus(text);
    lbl_status[0]->repaint();
}

void frm_Schedule::EnableControls(bool enabled) {
    // A control going off with the keyboard hands it along the main window's
    // chain, out into another window, which then came to the front: the
    // rows (or a previewed page) keep it here.
    QWidget* focus = focusWidget();
    if (!enabled && focus &&
        (focus == cmb_Farm || focus == Cmb_Season ||
         std::find(cmd_doit.begin(), cmd_doit.end(), focus) != cmd_doit.end())) {
        QWidget* work = Pic_ListBox[2]->isHidden() ? static_cast<QWidget*>(Pic_ListBox[0]) : Pic_ListBox[2];
        work->setFocus(Qt::OtherFocusReason);
    }
    for (int i : {0, 1, 2, 4, 5}) cmd_doit[static_cast<std::size_t>(i)]->setEnabled(enabled);
    cmb_Farm->setEnabled(enabled);
    Cmb_Season->setEnabled(enabled);
}

bool frm_Schedule::Visible() const {
    const QWidget* window = parentWidget() ? parentWidget() : this;
    return window->isVisible() || !window->isHidden();
}

bool frm_Schedule::Minimised() const {
    const QWidget* window = parentWidget() ? parentWidget() : this;
    return window->isMinimized();
}

void frm_Schedule::HideWindow() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->hide();
    } else {
        hide();
    }
}

ScheduleFrame frm_Schedule::Frame() const {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The menu bar and the top strip together.
    return {width(), height(), Pic_Controls[0]->geometry().bottom() + 1, Pic_Controls[1]->height(), extent, extent};
}

void frm_Schedule::PlaceViewport(const PaneBox& box) {
    Pic_ViewPort->setGeometry(box.left, box.top, box.width, box.height);
    Pic_ViewPort->show();
}

draw::Device& frm_Schedule::Pane(int pane) { return Pic_ListBox.at(static_cast<std::size_t>(pane))->Dev(); }

void frm_Schedule::PlacePane(int pane, const PaneBox& box) {
    draw::QtPictureSurface* picture = Pic_ListBox.at(static_cast<std::size_t>(pane));
    picture->setGeometry(box.left, box.top, std::max(1, box.width), std::max(1, box.height));
    // A hidden pane would learn its size only when shown, after the rows
    // were drawn on its old picture: it learns it now.
    if (picture->testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent resized(picture->size(), QSize());
        QCoreApplication::sendEvent(picture, &resized);
        picture->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
}

void frm_Schedule::SetPaneBand(int pane, std::int32_t top, std::int32_t height) {
    Pic_ListBox.at(static_cast<std::size_t>(pane))->SetBand(top, height);
}

void frm_Schedule::ShowPane(int pane, bool visible) {
    if (pane == 6) return;
    QWidget* shown = Pic_ListBox.at(static_cast<std::size_t>(pane));
    if (shown->isHidden() != visible) return;
    // The keyboard of a pane hidden under a previewed page goes to the page:
    // left on the hidden pane, it went along the main window's chain into
    // another window once the output dialog closed.
    QWidget* keys = window()->focusWidget();
    if (!visible && pane != 0 && keys && (keys == shown || shown->isAncestorOf(keys)))
        Pic_ListBox[0]->setFocus(Qt::OtherFocusReason);
    shown->setVisible(visible);
    // The ground's colours follow the panes shown: all of it is painted again,
    // not only where the pane lay.
    Pic_ViewPort->update();
}

IScrollBar& frm_Schedule::Bar(int bar) { return *bars_.at(static_cast<std::size_t>(bar)); }

void frm_Schedule::PlaceBar(int bar, const PaneBox& box, bool visible) {
    QScrollBar* widget = BarWidget(bar);
    widget->setGeometry(box.left, box.top, box.width, box.height);
    widget->setVisible(visible && box.width > 0 && box.height > 0);
}

std::int32_t frm_Schedule::BarValue(int bar) const { return BarWidget(bar)->value(); }
void frm_Schedule::SetBarValue(int bar, std::int32_t value) { BarWidget(bar)->setValue(value); }
std::int32_t frm_Schedule::BarMaximum(int bar) const { return BarWidget(bar)->maximum(); }
bool frm_Schedule::BarEnabled(int bar) const { return BarWidget(bar)->isEnabled(); }

void frm_Schedule::ShowWindow(const std::string& name) { ChildWindows().Open(name); }

void frm_Schedule::ShowOptions() {
    options_->show();
    options_->raise();
}

void frm_Schedule::SetHourglass(bool on) {
    if (on) {
        if (hourglassDepth_++ == 0) hourglass_.emplace().MousePointer(vbHourglass);
    } else if (hourglassDepth_ > 0 && --hourglassDepth_ == 0) {
        hourglass_.reset();
    }
}

// --- Opening --------------------------------------------------------------------

void RegisterScheduleWindowOpener() {
    ChildWindows().SetOpener(window_names::kSchedule, [] {
        MDIForm_Terva* main = MainWindow();
        if (!main) Raise(vberr::InvalidCall, "The main window is not open");
        auto* window = new frm_Schedule;
        QMdiSubWindow* sub = main->AddChild(window);
        // Heard before the state is loaded: a window loaded maximised is made
        // active there.
        QObject::connect(main->MdiArea(), &QMdiArea::subWindowActivated, window, [window, sub](QMdiSubWindow* active) {
            if (active == sub) window->Activate();
        });
        // The rows, whose keys step through them.
        OpensWorkingIn(*sub, *window->Pic_ListBox[2]);
        // First opened, it takes most of the main window, so that a season's
        // rows and their diagram show whole.
        WindowLoadState(sub, kSchedulePlace, 0, 0, 0);
        sub->show();
    });
}

}  // namespace terva
