/*
 * Builds the Graphs child window in Qt and joins it to Frm_GraphsLogic, which is told of every
 * command and asks for the redraws. Button signals, and the keys and mouse events caught in
 * eventFilter, become calls on logic_; the logic answers through the IGraphsView methods, which
 * read and set the controls and hand out the picture surface. The controls must stand before the
 * logic is made, and no control may signal until it is there, because the handlers use logic_
 * without a check. Redraws after a resize, a show or a run are put off to the event loop and
 * merged. The constructor registers the window and its port for the rest of the program; closing
 * or destroying it takes the registration back.
 */
#include "windows/graphs/ui/frm_graphs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSysInfo>
#include <QTimer>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "draw/ui/frm_preview.h"
#include "draw/ui/qt_surfaces.h"
#include "graphs/ui/frm_edit_gpt_file.h"
#include "runtime/settings/settings.h"
#include "runtime/system/closing.h"
#include "runtime/system/run_hold.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_flow_layout.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_popup_keys.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_tooltip.h"
#include "seasons/seasons.h"
#include "windows/child_windows.h"
#include "windows/graphs/graphs_window_program.h"
#include "windows/graphs/ui/frm_stack.h"
#include "windows/readings_graphs_menus.h"
#include "windows/ui/mdi_terva.h"
#include "windows/ui/qt_child_window.h"
#include "windows/ui/qt_navigation_bar.h"
#include "windows/ui/qt_window_input.h"
#include "windows/window_keys.h"

namespace terva {

namespace {

// Where the window keeps its place in the local settings file.
constexpr std::string_view kGraphsPlace = "Graphs";

constexpr int kFormTag = 28000;
constexpr int kSpinWidth = 12;
constexpr int kSpinHeight = 18;
// Milliseconds. The timer is single-shot, so each start gives one call of Timer_monitor_Timer.
constexpr int kMonitorInterval = 1024;
constexpr int kLeastGraphWidth = 480;
constexpr int kLeastGraphHeight = 280;

// Holds the one registered window, or null. The constructor sets it as one of its last steps, and
// closeEvent and the destructor clear it, so LoadedGraphsForm does not hand out a window that has
// closed.
frm_Graphs*& Loaded() {
    static frm_Graphs* form = nullptr;
    return form;
}

// A spin picture: the upper half steps an axis end forward, the lower back.
class SpinPicture final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().buttonText().color());
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        const int w = width(), h = height();
        p.setBrush(palette().buttonText());
        // At the fixed size of 12 by 18 the upper triangle spans y 2 to 7 and the lower one y 11
        // to 15, so the gap between them lies on the middle, 9, at which a click changes
        // direction.
        p.drawPolygon(QPolygon({QPoint(w / 2, 2), QPoint(w - 3, h / 2 - 2), QPoint(2, h / 2 - 2)}));
        p.drawPolygon(QPolygon({QPoint(2, h / 2 + 2), QPoint(w - 3, h / 2 + 2), QPoint(w / 2, h - 3)}));
    }
};

// The pan navigator: a cross of five zones.
class PanPicture final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        p.setPen(palette().mid().color());
        const int w = width(), h = height();
        // At the fixed 45 by 27 these are 15, 30, 9 and 18: the two bars cross in the middle box,
        // and the four arms and that box are the five zones. The picture only draws them; the
        // logic works out its own zones from the same width and height.
        const int x1 = w / 3, x2 = 2 * w / 3, y1 = h / 3, y2 = 2 * h / 3;
        p.drawRect(x1, 0, x2 - x1, h - 1);
        p.drawRect(0, y1, w - 1, y2 - y1);
    }
};

// The index is the button's place in its control array and -1 marks a button that stands alone, as
// Cmd_EditPaint does. The parent owns the button.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, int tag, int index) {
    auto* b = Element(new QPushButton(QString::fromLatin1(caption), parent), name, index, tag);
    b->setAutoDefault(false);
    return b;
}

// The editors' calls land on the window's own routines.
class GraphsWindowPort : public IGraphWindowPort {
public:
    explicit GraphsWindowPort(frm_Graphs& window) : window_(window) {}
    void MyRefresh(const std::string& reason) override { window_.MyRefresh(reason); }
    void ClearGraph() override { window_.ClearGraph(); }
    void ShowReport(const std::string& report) override { window_.ShowReport(report); }
    void ShowStack(QWidget* parent) override { ShowStackWindow(parent ? parent : &window_); }
    void ShowPopUpMenu() override {
        if (window_.popUp) window_.popUp();
    }
    // After AddChild the window's parent is its MDI frame, so the frames are compared. The test
    // for null comes first because a window without a frame would otherwise equal "no active
    // window" and count as active.
    bool Active() const override {
        const MDIForm_Terva* main = MainWindow();
        return main && main->MdiArea()->activeSubWindow() != nullptr &&
               main->MdiArea()->activeSubWindow() == window_.parentWidget();
    }

private:
    frm_Graphs& window_;
};

// The report editor floats on top only while the graph window is the active one.
void TellReportEditor(bool graphsActive) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<frm_EditGPTFile*>(window)) editor->ShowIfActive(graphsActive);
}

}  // namespace

// Null data or navigation means the program's own sources; a caller can pass others to run the
// window on different data. Data passed in is owned by the window, while navigation is used by
// reference and must outlive it.
frm_Graphs::frm_Graphs(QWidget* parent, std::unique_ptr<IGraphsData> data, INavigationSource* navigation)
    : QWidget(parent), data_(data ? std::move(data) : MakeProgramGraphsData()) {
    setObjectName(QString::fromLatin1(window_names::kGraphs));
    SetTag(this, kFormTag);
    setProperty("WindowType", 4);
    setWindowTitle(QStringLiteral("Graphs"));
    navigate_ = std::make_unique<CNavigate>(navigation ? *navigation : ProgramNavigation());
    MakeControls();
    // popUp, showModal and showPreview are replaceable function members. Their callers test them
    // first, so an emptied one simply does nothing.
    popUp = [] {
        if (MDIForm_Terva* main = MainWindow())
            if (QMenu* menu = main->TitleMenu("m_GraphPopUp")) menu->exec(PopUpPlace());
    };
    // Whatever the modal window throws is reported under its name here, because an exception must
    // not pass out through Qt's event loop.
    showModal = [](const std::string& name) {
        try {
            ProgramReadingsGraphsTarget().ShowModal(name);
        } catch (...) {
            ErrorReport("FGraph:" + name);
        }
    };
    showPreview = [this] {
        frm_Preview preview(this);
        preview.SetCalledFromGraphScreen(true);
        preview.exec();
    };
    IGraphsView& view = *this;
    // Made after MakeControls because the logic works through this view, and the view's methods
    // use the controls without testing for null.
    logic_ = std::make_unique<Frm_GraphsLogic>(*data_, view, *navigate_);
    MDragDrop& spots = logic_->HotSpots();
    toolTip_ = std::make_unique<CToolTip>();
    toolTip_->Create(this);
    toolTip_->MaxTipWidth(240);
    toolTip_->DelayTime(2, 20000);
    // The tool starts with an empty text; the hot spots then change that text through setToolTip
    // as the pointer moves over the picture.
    toolTip_->AddTool(pct_Graph, "");
    spots.setToolTip = [this](const std::string& text) { toolTip_->ToolText(pct_Graph, text); };
    spots.setPointer = [this](int shape) { pct_Graph->setCursor(shape == 14 ? Qt::WhatsThisCursor : Qt::ArrowCursor); };
    LoadCaptions(this);
    // Called a second time because LoadCaptions may have changed the texts, and with them the
    // widths that MakeControls measured.
    KeepLeastSize();
    // The tick saved by SaveStatusOption as "1" or "0" comes back here as a number, so any
    // non-zero value counts as ticked.
    logic_->Load(GetLocalSettingNumber(keys::GraphsStatusOption) != 0);
    // The navigator has a fixed size, so its width and height are already right although no layout
    // has run yet.
    logic_->InitialisePanZones(Pic_Navigate->width(), Pic_Navigate->height());
    SetLoadedGraphsWindow(logic_.get());
    Loaded() = this;
    port_ = std::make_unique<GraphsWindowPort>(*this);
    // From here the report editors reach this window through the port. The window keeps ownership,
    // so the destructor must withdraw the port before port_ is freed.
    SetGraphWindowPort(port_.get());
    Timer_monitor->start();
}

frm_Graphs::~frm_Graphs() {
    if (Loaded() == this) Loaded() = nullptr;
    // Each registration is withdrawn only if it still points at this window, so that destroying an
    // old window does not unregister a newer one.
    if (&GraphWindowPort() == port_.get()) SetGraphWindowPort(nullptr);
    if (LoadedGraphsWindow() == logic_.get()) SetLoadedGraphsWindow(nullptr);
    // The controls go after the logic: none of their events may reach it.
    removeEventFilter(this);
    // Qt deletes the children in QWidget's destructor, after this class's members are gone. A
    // combo box or line edit that signalled while being torn down would call a logic_ that no
    // longer exists.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->removeEventFilter(this);
        child->blockSignals(true);
    }
}

// The order matters: the scale boxes and spinners are children of pct_Graph, so the picture is
// made before them, and the event filters go on last, when every control exists. The picture alone
// has a stretch factor and so takes the height the panels leave.
void frm_Graphs::MakeControls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(MakeTopPanel());
    outer->addWidget(MakeGraphPicture(), 1);
    MakeScaleControls();
    outer->addWidget(MakeBottomPanel());

    Timer_monitor = new QTimer(this);
    Timer_monitor->setObjectName(QStringLiteral("Timer_monitor"));
    Timer_monitor->setInterval(kMonitorInterval);
    Timer_monitor->setSingleShot(true);
    connect(Timer_monitor, &QTimer::timeout, this, [this] { logic_->Timer_monitor_Timer(); });

    // The window sees every key before its controls.
    installEventFilter(this);
    // Some of these children already have this filter. Qt moves a filter that is installed twice
    // instead of doubling it, so a click on the picture is still handled once.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus) child->installEventFilter(this);
    KeepLeastSize();
}

// Navigation, commands, days, pan, scroll and shade.
QWidget* frm_Graphs::MakeTopPanel() {
    QWidget* top = Element(new QWidget(this), "pic_controls", 1);
    pic_controls[1] = top;
    auto* topRows = new QVBoxLayout(top);
    topRows->setContentsMargins(4, 3, 4, 3);
    topRows->setSpacing(3);
    // In a narrow tile the rows wrap rather than cut their buttons.
    auto* row1 = new FlowLayout(nullptr, 3);
    auto* row2 = new FlowLayout(nullptr, 3);
    topRows->addLayout(row1);
    topRows->addLayout(row2);
    // The numbers 2 and 3 are the array indexes and also what NavigateToSite receives;
    // SetSiteButton must be given one of the entries filled here.
    cmd_GoToSite[2] = Button(top, "cmd_GoToSite", "<", 28010, 2);
    Cmb_ParentOD = Named(MakeNavigationCombo(top), "Cmb_ParentOD");
    Cmb_ParentOD->setMinimumContentsLength(16);
    siteList_ = std::make_unique<QtNavigationCombo>(Cmb_ParentOD);
    cmd_GoToSite[3] = Button(top, "cmd_GoToSite", ">", 28011, 3);
    row1->addWidget(cmd_GoToSite[2]);
    row1->addStretchedWidget(Cmb_ParentOD);
    row1->addWidget(cmd_GoToSite[3]);
    struct Command {
        int index;
        const char* caption;
    };
    // The list gives the order on the row, while the index is what DoCommand receives. Indexes 4
    // to 6 get no button here, which is why SetCommandEnabled tests for null.
    for (const Command c : {Command{0, "&Print"}, Command{1, "Pre&view"}, Command{7, "&Time"}, Command{8, "&Depth"},
                            Command{9, "&Both"}, Command{3, "&Sites"}, Command{2, "&Close"}}) {
        // Tags run without a gap over the jump in the indexes: 0 to 3 give 28001 to 28004, and 7
        // to 9 give 28005 to 28007. "Depth", index 8, gets 28005 + 8 - 7 = 28006.
        QPushButton* b =
            Button(top, "Cmd_DoCmd", c.caption, c.index <= 3 ? 28001 + c.index : 28005 + c.index - 7, c.index);
        Cmd_DoCmd[static_cast<std::size_t>(c.index)] = b;
        row1->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i = c.index] { logic_->DoCommand(i); });
    }
    GivePrintKeyTo(this, Cmd_DoCmd[0]);
    connect(cmd_GoToSite[2], &QPushButton::clicked, this, [this] { logic_->NavigateToSite(2); });
    connect(cmd_GoToSite[3], &QPushButton::clicked, this, [this] { logic_->NavigateToSite(3); });
    // The activated signal comes from the user's choice and not from code, so filling the list or
    // selecting the current site does not navigate again.
    connect(Cmb_ParentOD, qOverload<int>(&QComboBox::activated), this, [this] { logic_->Cmb_ParentOD_Click(); });

    auto* daysLabel = Named(new QLabel(QStringLiteral("D&ays:"), top), "lbl_Days", 28012);
    Cmb_Days = Named(new QComboBox(top), "Cmb_Days", 28013);
    daysLabel->setBuddy(Cmb_Days);
    days_ = std::make_unique<QtComboBox>(Cmb_Days);
    connect(Cmb_Days, qOverload<int>(&QComboBox::activated), this, [this] { logic_->Cmb_Days_Click(); });
    row2->addWidget(daysLabel);
    row2->addWidget(Cmb_Days);
    Pic_Navigate = Named(new PanPicture(top), "Pic_Navigate", 28014);
    Pic_Navigate->setFixedSize(45, 27);
    // Without tracking, Qt reports moves only while a button is held, and PanZoneAt would not
    // follow a pointer that merely passes over the cross.
    Pic_Navigate->setMouseTracking(true);
    Pic_Navigate->installEventFilter(this);
    row2->addWidget(Pic_Navigate);
    static const char* const scroll[] = {"Dn", "&>", "&Up", "&<", "&Out", "Reset"};
    for (int i = 0; i < 6; ++i) {
        QPushButton* b = Button(top, "Cmd_Scroll", scroll[i], 28015 + i, i);
        Cmd_Scroll[static_cast<std::size_t>(i)] = b;
        row2->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { logic_->ScrollGraph(i); });
    }
    static const char* const shade[] = {"R", "F", "F-R", "Lt", "C-F", "C-R", "C-P", "C"};
    // Display order differs from the index: the row reads R, F-R, F, C-R, C-P, C, C-F, Lt.
    // ShadeGraphs, the tags and SetShadeEnabled go by the index, so a button can be moved here
    // without touching them.
    for (int i : {0, 2, 1, 5, 6, 7, 4, 3}) {
        QPushButton* b = Button(top, "Cmd_Shade", shade[i], 28021 + i, i);
        Cmd_Shade[static_cast<std::size_t>(i)] = b;
        row2->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { logic_->ShadeGraphs(i); });
    }
    // Held to the caption's width plus a margin, so that more buttons fit on a row before it
    // wraps.
    for (QPushButton* b : Cmd_Scroll) b->setMaximumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);
    for (QPushButton* b : Cmd_Shade) b->setMaximumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 20);
    return top;
}

QWidget* frm_Graphs::MakeGraphPicture() {
    pct_Graph = new draw::QtPictureSurface(this);
    Named(pct_Graph, "pct_Graph", 28030);
    // The graphs follow the window: in a tile they are drawn smaller, down
    // to where the scale boxes at their corners would meet.
    pct_Graph->setMinimumSize(kLeastGraphWidth, kLeastGraphHeight);
    // The hot spots need moves with no button held, and strong focus lets a click or the Tab key
    // bring the keyboard to the graph.
    pct_Graph->setMouseTracking(true);
    pct_Graph->setFocusPolicy(Qt::StrongFocus);
    pct_Graph->installEventFilter(this);
    return pct_Graph;
}

// The scale boxes and spinners on the graph picture, and the axis choice.
void frm_Graphs::MakeScaleControls() {
    // The boxes lie on the picture outside any layout. They start hidden, and the logic places and
    // shows them through PlaceScale and ShowScale.
    for (int i = 0; i <= 10; ++i) {
        auto* box = Element(new QLineEdit(pct_Graph), "txt_scale", i, 28031);
        box->setFixedSize(70, box->sizeHint().height());
        box->hide();
        txt_scale[static_cast<std::size_t>(i)] = box;
        // This fires for text set by SetScaleText as well as for typing, so txt_scale_Change also
        // runs when the logic itself fills a box.
        connect(box, &QLineEdit::textChanged, this, [this] { logic_->txt_scale_Change(); });
        // Enter applies the typed scale at once.
        connect(box, &QLineEdit::returnPressed, this, [this] { logic_->MyRefresh("Scale typed"); });
        // Boxes 0, 5 and 6 have no spinner and their Pic_Spin entries stay null, hence the tests
        // in PlaceSpin and ShowSpin.
        if ((i >= 1 && i <= 4) || (i >= 7 && i <= 10)) {
            auto* spin = Element(new SpinPicture(pct_Graph), "Pic_Spin", i);
            spin->setFixedSize(kSpinWidth, kSpinHeight);
            spin->hide();
            spin->installEventFilter(this);
            Pic_Spin[static_cast<std::size_t>(i)] = spin;
        }
    }
    Cmb_XaxisName = Named(new QComboBox(pct_Graph), "Cmb_XaxisName");
    Cmb_XaxisName->hide();
    xAxis_ = std::make_unique<QtComboBox>(Cmb_XaxisName);
    connect(Cmb_XaxisName, qOverload<int>(&QComboBox::activated), this, [this] { logic_->Cmb_XaxisName_Click(); });
}

// Stepping, status and the developer's aids.
QWidget* frm_Graphs::MakeBottomPanel() {
    QWidget* bottom = Element(new QWidget(this), "pic_controls", 0);
    pic_controls[0] = bottom;
    auto* bottomRows = new QVBoxLayout(bottom);
    bottomRows->setContentsMargins(4, 3, 4, 3);
    bottomRows->setSpacing(3);
    auto* row3 = new FlowLayout(nullptr, 3);
    auto* row4 = new FlowLayout(nullptr, 3);
    bottomRows->addLayout(row3);
    bottomRows->addLayout(row4);
    static const char* const vcr[] = {"|<", "<<", "<", ">", ">>", ">|", "Stop"};
    for (int i = 0; i < 7; ++i) {
        QPushButton* b = Button(bottom, "Cmd_VCR", vcr[i], 28040 + i, i);
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);
        Cmd_VCR[static_cast<std::size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { logic_->VCRNavigate(i); });
    }
    cmb_GoToDate = Named(new QComboBox(bottom), "cmb_GoToDate", 28047);
    cmb_GoToDate->setMinimumContentsLength(14);
    dates_ = std::make_unique<QtComboBox>(cmb_GoToDate);
    // Unlike the other lists, this one reports every change of the current entry, including those
    // made by code while the dates are filled or stepped. Cmb_GoToDate_Click must therefore expect
    // calls the user did not make.
    connect(cmb_GoToDate, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { logic_->Cmb_GoToDate_Click(); });
    // The date list stands between the three backward buttons and the forward ones; the index
    // given to VCRNavigate stays the position in the caption table.
    for (int i : {0, 1, 2}) row3->addWidget(Cmd_VCR[static_cast<std::size_t>(i)]);
    row3->addWidget(cmb_GoToDate);
    for (int i : {3, 4, 5, 6}) row3->addWidget(Cmd_VCR[static_cast<std::size_t>(i)]);
    Chk_SoilMoistureStatus = Named(new QCheckBox(QStringLiteral("APIdraw"), bottom), "Chk_SoilMoistureStatus", 28048);
    // The toggled signal also follows SetStatusOption when that changes the tick, so
    // DisplaySoilMoistureStatus can run without a click.
    connect(Chk_SoilMoistureStatus, &QCheckBox::toggled, this, [this] { logic_->DisplaySoilMoistureStatus(); });
    Chk_PaintTrace = Named(new QCheckBox(QStringLiteral("PaintTrace"), bottom), "Chk_PaintTrace", 28049);
    Cmd_EditPaint = Button(bottom, "Cmd_EditPaint", "Edit", 28050, -1);
    connect(Cmd_EditPaint, &QPushButton::clicked, this, [this] { logic_->Cmd_EditPaint_Click(); });
    Lbl_Resources = Named(new QLabel(bottom), "Lbl_Resources");
    // The developer's aids stand at the right of their row, as far as it reaches.
    Lbl_Resources->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // As the seasons window's resource label: the system it runs on.
    Lbl_Resources->setToolTip(QSysInfo::prettyProductName() + " " + QSysInfo::currentCpuArchitecture());
    row3->addStretchedWidget(Lbl_Resources);
    row3->addWidget(Chk_SoilMoistureStatus);
    row3->addWidget(Chk_PaintTrace);
    row3->addWidget(Cmd_EditPaint);
    for (int i = 0; i < 6; ++i) {
        auto* label = Element(new QLabel(bottom), "lbl_Status", i);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // Label 5 is the wide one and takes the rest of the row. A click on any of the six has the
        // same effect, handled in eventFilter.
        label->setMinimumWidth(i == 5 ? 160 : 80);
        label->installEventFilter(this);
        lbl_Status[static_cast<std::size_t>(i)] = label;
        if (i == 5)
            row4->addStretchedWidget(label);
        else
            row4->addWidget(label);
    }
    return bottom;
}

void frm_Graphs::KeepLeastSize() {
    // As narrow as its widest control: the rows of buttons wrap, and the
    // height their rows take at the width the window has is its least.
    layout()->activate();
    setMinimumWidth(layout()->totalMinimumSize().width());
    KeepLeastHeightForWidth(*this);
}

void frm_Graphs::Activate() {
    logic_->Activate();
    // The menus follow the active window's kind.
    Seasons().Windows().ConfigureAllMenus();
}

void frm_Graphs::QueueRefresh() {
    // A resize comes in bursts while the user drags: one redraw follows.
    if (refreshQueued_) return;
    refreshQueued_ = true;
    // Runs once control is back in the event loop. The flag is cleared before the redraw, so a
    // resize that the redraw causes can queue another. Naming this as context drops the call if
    // the window is destroyed first, and the Loaded test covers a window closed in the meantime.
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        if (logic_->Loaded()) logic_->MyRefresh("Resize");
    });
}

void frm_Graphs::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Maximised, the window becomes a normal one over the whole child area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) HandleMaximisedAfterResize(sub);
    // The wrapped rows' height depends on the width alone. Recomputing it on a change of height
    // would be wasted, and setting a least height can itself cause such a change.
    if (event->size().width() != event->oldSize().width()) KeepLeastHeightForWidth(*this);
    const QWidget* frame = parentWidget() ? parentWidget() : this;
    // A minimised frame also resizes its content, but there is nothing to draw at that size.
    if (!frame->isMinimized()) QueueRefresh();
}

void frm_Graphs::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QueueRefresh();
}

void frm_Graphs::closeEvent(QCloseEvent* event) {
    // The logic can refuse the close. The window's place is saved either way, but the settings,
    // the unload and the unregistering below happen only when it agrees.
    const bool allowed = logic_->QueryUnload();
    WindowSaveState(parentWidget() ? parentWidget() : this, kGraphsPlace);
    if (!allowed) {
        event->ignore();
        return;
    }
    SaveLocalSetting(keys::GraphsUseTreeView, Variant(std::string("0")));
    // Kept however the window goes (its close box, the program's exit), not
    // only by its "&Close", so a tick is not lost at the next start.
    SaveStatusOption();
    logic_->Unload();
    // The closed widget may live on for a while, so it is unregistered now; the destructor repeats
    // this for a window destroyed without being closed.
    if (LoadedGraphsWindow() == logic_.get()) SetLoadedGraphsWindow(nullptr);
    if (Loaded() == this) Loaded() = nullptr;
    event->accept();
}

// Returning true keeps the event from the control. Keys are tried in order: the pop-up key on the
// graph, then keys without a code of their own, which go to KeyPress, then coded keys, which go to
// KeyDown. A result of 0 from either means the logic used the key up.
bool frm_Graphs::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == pct_Graph && IsPopUpKey(*key)) {
            // The graph's pop-up for the profile in view, at the graph's middle:
            // unlike the right button, no key picks the profile nearest a point.
            OpenPopUpByKey(*pct_Graph, pct_Graph->rect().center(), [this] { PopUpMenu(); });
            return true;
        }
        const int code = KeyCode(key->key());
        if (code == 0) return logic_->KeyPress(key->key()) == 0;
        // Arrows in a scale box edit its text.
        if (qobject_cast<QLineEdit*>(watched) && (code == 37 || code == 39 || code == 35 || code == 36)) return false;
        return logic_->KeyDown(code, ShiftOf(key->modifiers())) == 0;
    }
    // The pop-up key has already opened the menu above, so the context-menu event that Qt derives
    // from the keyboard is swallowed to avoid a second one.
    if (watched == pct_Graph && IsKeyboardContextMenu(*event)) return true;
    const bool press = type == QEvent::MouseButtonPress, move = type == QEvent::MouseMove,
               release = type == QEvent::MouseButtonRelease;
    if (!press && !move && !release) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF p = mouse->position();
    if (watched == pct_Graph) {
        const int shift = ShiftOf(mouse->modifiers());
        if (press) {
            pct_Graph->setFocus();
            logic_->MouseDown(ButtonsOf(mouse->button()), shift, p.x(), p.y());
        } else if (move) {
            // A move has no button of its own, so the buttons held down are passed; press and
            // release pass the one button that changed.
            logic_->MouseMove(ButtonsOf(mouse->buttons()), shift, p.x(), p.y());
        } else {
            logic_->MouseUp(ButtonsOf(mouse->button()), shift, p.x(), p.y());
        }
        return true;
    }
    if (watched == Pic_Navigate) {
        if (move) logic_->PanZoneAt(p.x(), p.y());
        if (release) logic_->Pic_Navigate_MouseUp(p.x(), p.y());
        // Presses and moves go on to the navigator; the release alone is used up, as that is what
        // pans.
        return release;
    }
    for (int i = 0; i <= 10; ++i) {
        if (watched != Pic_Spin[static_cast<std::size_t>(i)] || !release) continue;
        // Scaled to the old spin picture's 18 units, whose middle was 9.
        logic_->Pic_Spin_MouseUp(i, p.y() * 18.0 / std::max(1, Pic_Spin[static_cast<std::size_t>(i)]->height()));
        return true;
    }
    for (QLabel* label : lbl_Status)
        if (watched == label && release) {
            logic_->lbl_Status_Click();
            return true;
        }
    return false;
}

// --------------------------------------------------------------- the view

draw::Surface* frm_Graphs::Picture() { return pct_Graph; }
int frm_Graphs::PictureWidth() { return pct_Graph->width(); }
int frm_Graphs::PictureHeight() { return pct_Graph->height(); }

// The box number must be 0 to 10; at() throws on a number beyond the array instead of reading past
// it.
std::string frm_Graphs::ScaleText(int box) { return txt_scale.at(static_cast<std::size_t>(box))->text().toStdString(); }
void frm_Graphs::SetScaleText(int box, const std::string& text) {
    txt_scale.at(static_cast<std::size_t>(box))->setText(ToQt(text));
}
void frm_Graphs::SetScaleWidth(int box, int width) {
    QLineEdit* e = txt_scale.at(static_cast<std::size_t>(box));
    // Room for the text at the font in use, never less than asked.
    e->setFixedWidth(std::max(width, e->fontMetrics().horizontalAdvance(e->text()) + 12));
}
int frm_Graphs::ScaleWidth(int box) { return txt_scale.at(static_cast<std::size_t>(box))->width(); }
int frm_Graphs::ScaleHeight(int box) { return txt_scale.at(static_cast<std::size_t>(box))->height(); }
int frm_Graphs::SpinWidth() { return kSpinWidth; }

void frm_Graphs::PlaceScale(int box, int left, int top) {
    txt_scale.at(static_cast<std::size_t>(box))->move(left, top);
}
void frm_Graphs::PlaceSpin(int box, int left, int top) {
    if (QWidget* spin = Pic_Spin.at(static_cast<std::size_t>(box))) {
        spin->move(left, top);
        // Raised because spinners and boxes are siblings on the picture and may overlap; a covered
        // spinner would get no clicks.
        spin->raise();
    }
}
void frm_Graphs::ShowScale(int box, bool visible) {
    QLineEdit* e = txt_scale.at(static_cast<std::size_t>(box));
    e->setVisible(visible);
    // A hidden box is also moved above the picture, and showing it does not bring it back:
    // PlaceScale must set its position again. ShowSpin does the same with spinners.
    if (!visible) e->move(e->x(), -1000);
}
void frm_Graphs::ShowSpin(int box, bool visible) {
    if (QWidget* spin = Pic_Spin.at(static_cast<std::size_t>(box))) {
        spin->setVisible(visible);
        if (!visible) spin->move(spin->x(), -100);
    }
}

IListControl* frm_Graphs::XAxisList() { return xAxis_.get(); }
std::string frm_Graphs::XAxisName() { return Cmb_XaxisName->currentText().toStdString(); }
// A name that is not in the list is still shown, by making the combo editable and writing the text
// into it; the combo then stays editable. Neither way counts as a user's choice, so
// Cmb_XaxisName_Click does not run.
void frm_Graphs::SetXAxisName(const std::string& text) {
    const int i = Cmb_XaxisName->findText(ToQt(text));
    if (i >= 0) {
        Cmb_XaxisName->setCurrentIndex(i);
    } else {
        Cmb_XaxisName->setEditable(true);
        Cmb_XaxisName->setEditText(ToQt(text));
    }
}
void frm_Graphs::PlaceXAxisName(int left, int top) { Cmb_XaxisName->move(left, top); }
int frm_Graphs::XAxisNameWidth() { return Cmb_XaxisName->width(); }
IListControl* frm_Graphs::Days() { return days_.get(); }
IListControl* frm_Graphs::GoToDate() { return dates_.get(); }
void frm_Graphs::SetGoToDateTip(const std::string& tip) { cmb_GoToDate->setToolTip(ToQt(tip)); }
IControl* frm_Graphs::SiteList() { return siteList_.get(); }

void frm_Graphs::SetSiteButton(int index, bool enabled, const std::string& tip) {
    QPushButton* b = cmd_GoToSite.at(static_cast<std::size_t>(index));
    b->setEnabled(enabled);
    // An empty tip leaves the earlier one standing; SetSiteListTip keeps the same rule.
    if (!tip.empty()) b->setToolTip(ToQt(tip));
}
void frm_Graphs::SetSiteListTip(const std::string& tip) {
    if (!tip.empty()) Cmb_ParentOD->setToolTip(ToQt(tip));
}
void frm_Graphs::SetCommandEnabled(int index, bool enabled) {
    if (QPushButton* b = Cmd_DoCmd.at(static_cast<std::size_t>(index))) b->setEnabled(enabled);
}
void frm_Graphs::SetScrollEnabled(int index, bool enabled) {
    Cmd_Scroll.at(static_cast<std::size_t>(index))->setEnabled(enabled);
}
void frm_Graphs::SetShadeEnabled(int index, bool enabled) {
    Cmd_Shade.at(static_cast<std::size_t>(index))->setEnabled(enabled);
}
void frm_Graphs::SetVCREnabled(int index, bool enabled) {
    Cmd_VCR.at(static_cast<std::size_t>(index))->setEnabled(enabled);
}
void frm_Graphs::SetLabel(int index, const std::string& text) {
    lbl_Status.at(static_cast<std::size_t>(index))->setText(ToQt(text));
}
std::string frm_Graphs::Label(int index) {
    return lbl_Status.at(static_cast<std::size_t>(index))->text().toStdString();
}
bool frm_Graphs::StatusOption() { return Chk_SoilMoistureStatus->isChecked(); }
void frm_Graphs::SetStatusOption(bool ticked) { Chk_SoilMoistureStatus->setChecked(ticked); }
bool frm_Graphs::PaintTraceOn() { return Chk_PaintTrace->isChecked(); }
void frm_Graphs::SetCaption(const std::string& text) { setWindowTitle(ToQt(text)); }
void frm_Graphs::SetBackColour(std::int32_t colour) { pct_Graph->SetBackColour(static_cast<std::uint32_t>(colour)); }

void frm_Graphs::SetHourglass(bool on) {
    // Calls do not nest: a second "on" is ignored, and one "off" ends the hourglass however often
    // it was asked for.
    if (on == hourglass_.has_value()) return;
    if (on) {
        hourglass_.emplace().MousePointer(vbHourglass);
    } else {
        hourglass_.reset();
    }
}

void frm_Graphs::SetResources(const std::string& caption) { Lbl_Resources->setText(ToQt(caption)); }
void frm_Graphs::FocusGraph() {
    if (isVisible()) pct_Graph->setFocus();
}

void frm_Graphs::SaveStatusOption() {
    SaveLocalSetting(keys::GraphsStatusOption, Variant(std::string(StatusOption() ? "1" : "0")));
}

void frm_Graphs::HideWindow() {
    SaveStatusOption();
    // Inside the main window the frame is what must be hidden, or it would stay on screen empty.
    // The window remains loaded, so ShowGraphsWindow can show it again.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();
    else
        hide();
}

void frm_Graphs::PopUpMenu() {
    if (popUp) popUp();
}
void frm_Graphs::SetPanPointer(int shape) { Pic_Navigate->setCursor(shape == 1 ? Qt::ArrowCursor : Qt::CrossCursor); }
// Handlers of this window can run inside this call, so the logic's state may have changed by the
// time it returns.
void frm_Graphs::DoEvents() { QApplication::processEvents(); }

// Starts a chain of looks, one every kRunLook. Further requests while the chain is waiting are
// absorbed by the flag, so many requests during a run end in one redraw.
void frm_Graphs::RedrawAfterTheRun() {
    // The run lets events through between its steps; its end is seen at the
    // first look after it.
    if (redrawAfterRun_) return;
    redrawAfterRun_ = true;
    QTimer::singleShot(kRunLook, this, [this] { LookForTheRunsEnd(); });
}

void frm_Graphs::LookForTheRunsEnd() {
    if (RunHold::Busy()) {
        QTimer::singleShot(kRunLook, this, [this] { LookForTheRunsEnd(); });
        return;
    }
    // Cleared before the redraw, so that a request made during it starts a new chain and is not
    // lost.
    redrawAfterRun_ = false;
    if (logic_->Loaded()) logic_->MyRefresh("AfterRun");
}
void frm_Graphs::ShowSitesWindow() { ChildWindows().Open(window_names::kSites); }
void frm_Graphs::ShowPreview() {
    if (showPreview) showPreview();
}
void frm_Graphs::ShowGraphOptions() {
    if (showModal) showModal("Frm_GraphOptions");
}
void frm_Graphs::ShowSelectRows() {
    if (showModal) showModal("frm_SelectRow");
}
void frm_Graphs::ShowGraphReports() {
    if (showModal) showModal("Frm_GraphReports");
}

// ------------------------------------------------------------- opening

frm_Graphs* LoadedGraphsForm() { return Loaded(); }

// Keeps to a single graph window: one that is already open is shown again, and otherwise a new one
// is made, which needs the main window. Setting it up has an order: frame, activation signal,
// saved place, show, and last the check that it has taken a site.
void ShowGraphsWindow() {
    if (IChildWindow* loaded = ChildWindows().Find(window_names::kGraphs)) {
        loaded->Form().Show();
        return;
    }
    MDIForm_Terva* main = MainWindow();
    if (!main) Raise(vberr::InvalidCall, "The main window is not open");
    auto* window = new frm_Graphs;
    QMdiSubWindow* sub = main->AddChild(window);
    // Heard before the state is loaded: a window loaded maximised is made
    // active there.
    QObject::connect(main->MdiArea(), &QMdiArea::subWindowActivated, window, [window, sub](QMdiSubWindow* active) {
        // The signal comes for every change of the active window, so the frame is compared; the
        // report editors are told each time, also when this window loses its place or none is
        // active. With window as context, the connection ends when it is destroyed.
        if (active == sub) window->Activate();
        TellReportEditor(active != nullptr && active == sub);
    });
    OpensWorkingIn(*sub, *window->pct_Graph);
    WindowLoadState(sub, kGraphsPlace, 0, 0, 0);
    sub->show();
    // Not made active (opened by a start's restore, before the main window
    // is active, or behind another window) it would show no site until
    // clicked: it takes the current site now.
    if (main->MdiArea()->activeSubWindow() != sub) window->Activate();
}

void RegisterGraphsWindowOpener() {
    // Lets other code open the window by name through ChildWindows, without knowing this class;
    // the stack window gets its opener in the same way.
    ChildWindows().SetOpener(window_names::kGraphs, [] { ShowGraphsWindow(); });
    SetStackWindowOpener([](QWidget* parent) { ShowStackWindow(parent); });
}

}  // namespace terva
