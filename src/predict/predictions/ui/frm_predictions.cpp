/*
 * Builds the irrigation scheduling dialog from Qt widgets and joins it to PredictionsLogic, which
 * does the reading, calculating and saving. The constructor makes the tab pages, indexes the named
 * widgets, creates the logic and lets it load, and only then connects the signals. From there user
 * input runs from a Qt signal or the event filter to a logic method, and the logic answers through
 * the view calls, which find widgets by name and index. Names and indexes are therefore the
 * contract between both sides. Escape hides the window for reuse, while the close box has it
 * deleted.
 */
#include "predict/predictions/ui/frm_predictions.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "base/kernel/errors.h"
#include "draw/ui/frm_graph_style.h"
#include "draw/ui/qt_surfaces.h"
#include "predict/predictions/predictions_ids.h"
#include "readings/ui/qt_form_names.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "runtime/ui/qt_tooltip.h"
#include "windows/season_tree.h"

namespace terva {

namespace {

// WindowLoadState and the two WindowSaveState calls must use this same section, or the window
// would not find the place it stored.
constexpr const char* kPlaceSection = "Frm_Predictions";

// The one window of the program. QPointer turns null by itself when the window is deleted, which
// is how ShowModal knows that it has to make a new one.
QPointer<Frm_Predictions>& Instance() {
    static QPointer<Frm_Predictions> window;
    return window;
}

// The lookup key of a control: element 1 of Txt_DWU is "Txt_DWU(1)", and a control outside an
// array such as Txt_Depth is "Txt_Depth(-1)". Case counts, so a name must be spelled as its widget
// was named.
std::string Key(std::string_view name, int index) { return std::string(name) + "(" + std::to_string(index) + ")"; }

// Without a name the label is called after its tag, so tag 34075 gives "lbl_Caption34075". Two
// captions with the same tag and no name would share one key in IndexControls, and only one of
// them could be found.
QLabel* Caption(const char* text, int tag, const char* name = nullptr, int index = -1) {
    auto* label = new QLabel(QString::fromUtf8(text));
    const std::string made = name != nullptr ? name : "lbl_Caption" + std::to_string(tag);
    label->setObjectName(ToQt(made));
    if (index >= 0) SetIndex(label, index);
    if (tag > 0) SetTag(label, tag);
    return label;
}

// A value shown by the window: a sunken label that keeps its width.
QLabel* Value(const char* name, int index = -1) {
    // An index below 0 makes a control outside an array, which the view calls then reach with
    // their default index of -1.
    auto* label = index < 0 ? Named(new QLabel, name) : Element(new QLabel, name, index);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(80);
    label->setAutoFillBackground(true);
    return label;
}

// A box for typed values. Its format tag is not set here: the constructor gives it from
// PredictionsBoxTags once the controls are indexed.
QLineEdit* Box(const char* name, int index = -1) {
    auto* box = index < 0 ? Named(new QLineEdit, name) : Element(new QLineEdit, name, index);
    box->setMinimumWidth(80);
    return box;
}

// A combo that is not editable only offers its list, as for the weather location and the keydata
// rows. The others also take typed text, such as a formula.
QComboBox* Combo(const char* name, int index = -1, bool editable = true) {
    auto* combo = index < 0 ? Named(new QComboBox, name) : Element(new QComboBox, name, index);
    combo->setEditable(editable);
    combo->setMinimumWidth(120);
    // The width follows the minimum contents length of 10 characters and not the longest entry, so
    // a long file name or formula in the list does not widen the tab.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(10);
    return combo;
}

// A formula combo with its "..." button that puts a season file's name in.
QHBoxLayout* ComboWithFiles(const char* name, int index, int button) {
    // "index" is the combo's own element and "button" the element of cmd_GetSeasonFile. An even
    // button must go with combo 0 and an odd one with combo 1, because Connect finds the combo
    // again as button % 2: button 3 belongs to Cmb_Limits(1).
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Combo(name, index), 1);
    // Buttons 2 and 3 stand beside the limit combos and carry another tag than the water use
    // buttons 0, 1, 4 and 5.
    auto* files = Element(new QPushButton("..."), "cmd_GetSeasonFile", button,
                          button == 2 || button == 3 ? ids::kLimitFiles : ids::kWaterUseFiles);
    files->setFixedWidth(files->fontMetrics().horizontalAdvance("...") + 16);
    row->addWidget(files);
    return row;
}

// Makes radio buttons whose group id and element index are both their place in the list, counted
// from 0, so reordering a list changes the numbers the logic gets. The buttons come back in "made"
// for the caller to lay out. The vector is cleared first, so one vector can serve several groups
// in turn.
QButtonGroup* MakeGroup(QWidget* owner, const char* name, std::initializer_list<std::pair<const char*, int>> buttons,
                        std::vector<QRadioButton*>& made) {
    // The group belongs to the owner and not to a page. IndexControls looks for groups among the
    // window's children, so callers pass the window itself.
    auto* group = new QButtonGroup(owner);
    group->setObjectName(QString::fromLatin1(name));
    int index = 0;
    made.clear();
    for (const auto& [caption, tag] : buttons) {
        auto* button = Element(new QRadioButton(QString::fromUtf8(caption)), name, index, tag);
        group->addButton(button, index++);
        made.push_back(button);
    }
    return group;
}

QGroupBox* Frame(const char* caption, const char* name, int tag) {
    return Named(new QGroupBox(QString::fromUtf8(caption)), name, tag);
}

}  // namespace

// The order of the steps matters: widgets, index, tags, tree, logic, its callbacks, Load, Connect.
// The logic addresses controls by name from its start, so the index has to be complete before the
// logic exists.
Frm_Predictions::Frm_Predictions(QWidget* parent) : QDialog(parent) {
    setObjectName("Frm_Predictions");
    SetTag(this, ids::kForm);
    setWindowTitle("Irrigation Scheduling");
    setSizeGripEnabled(true);

    SSTab1 = Named(new QTabWidget, "SSTab1", 34001);
    // Every tab's caption in sight: the window's least width holds the bar.
    SSTab1->setUsesScrollButtons(false);
    // The order of the addTab calls fixes the number that SSTab1_Click receives, from 0 for
    // "Schedule" to 7 for "Schedule Options".
    SSTab1->addTab(BuildScheduleTab(), "Schedule");
    SSTab1->addTab(BuildStateTab(), "Current State");
    SSTab1->addTab(BuildGainsTab(), "Gains");
    SSTab1->addTab(BuildDeliveryTab(), "Delivery");
    SSTab1->addTab(BuildHistoricalTab(), "Historical DWU");
    SSTab1->addTab(BuildOptionsTab(), "Options");
    SSTab1->addTab(BuildModeTab(), "Mode Options");
    SSTab1->addTab(BuildScheduleOptionsTab(), "Schedule Options");

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(BuildTreePane());
    splitter->addWidget(SSTab1);
    // Extra width goes to the tabs at position 1, while the tree pane keeps its size until the
    // user drags the handle.
    splitter->setStretchFactor(1, 1);
    // Neither side can be dragged shut, so the tree and the tabs both stay in reach.
    splitter->setChildrenCollapsible(false);

    // The unit checker, the change markers, the status line and the commands.
    std::vector<QRadioButton*> units;
    auto* checker = Frame("Units", "Frame_CheckIrriUnits", 34020);
    // The buttons stand in the same order as those of Opt_IrrigationUnits on the Schedule tab, so
    // an index means the same unit in both groups.
    MakeGroup(this, "Opt_IrrigationUnitsCopy", {{"Depth", 34021}, {"Vol", 34022}, {"Time", 34023}, {"Vol/Emit", 34024}},
              units);
    auto* cg = new QHBoxLayout(checker);
    for (QRadioButton* b : units) cg->addWidget(b);
    auto* depth = Box("Txt_Depth");
    // The checker starts with an amount of 10, so it has a depth to convert before anything is
    // typed.
    depth->setText("10");
    depth->setMaximumWidth(60);
    cg->addWidget(depth);
    cg->addWidget(Value("lbl_DeliverAmount"));

    auto* readingsDirty = Named(new QLabel("r"), "Lbl_RdgDirty", 34025);
    auto* siteDirty = Named(new QLabel("s"), "lbl_SiteDirty", 34026);
    for (QLabel* marker : {readingsDirty, siteDirty}) {
        // A label paints its own background only with this set. Without it a background colour
        // given to the marker through its palette would not show.
        marker->setAutoFillBackground(true);
        marker->setAlignment(Qt::AlignCenter);
        marker->setMinimumWidth(18);
    }
    auto* status = Element(new QLabel, "lbl_message", 0);
    status->setAutoFillBackground(true);
    status->setMinimumWidth(160);

    const std::pair<const char*, int> commands[] = {{"&Close", 34010}, {"&Refresh ", 34011}, {"Hel&p", 34015}};
    // The cmd_doit elements are not numbered through on this row: it holds 0, 1 and 5, the
    // Schedule tab holds 2 and 3, and the Delivery tab 4 and 6. The element number is the command
    // that DoCommand receives, so the gaps must stay.
    const int commandIndex[] = {0, 1, 5};
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(checker);
    bottom->addWidget(readingsDirty);
    bottom->addWidget(siteDirty);
    bottom->addWidget(status, 1);
    for (int k = 0; k < 3; ++k) {
        auto* button = Element(new QPushButton(QString::fromUtf8(commands[k].first)), "cmd_doit", commandIndex[k],
                               commands[k].second);
        bottom->addWidget(button);
        // As the default button, Close is what the Enter key presses unless another button of the
        // dialog has the focus.
        if (commandIndex[k] == 0) button->setDefault(true);
    }

    auto* layout = new QVBoxLayout(this);
    // A QDialog has no menu bar of its own, so the layout carries it and keeps it above the
    // splitter.
    layout->setMenuBar(BuildMenus());
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);

    // Runs after the layouts have taken in the pages and the bottom row, since only widgets that
    // are already descendants of the window are found. A control added after this line would be
    // unknown to the view calls.
    IndexControls();
    for (const PredictionsBoxTag& t : PredictionsBoxTags()) {
        // A table entry without a widget in this window is skipped, so the table may name more
        // boxes than are built here.
        if (QWidget* w = Control(t.name, t.index)) SetTag(w, t.tag);
    }
    // The tree logic works on this adapter and not on the QTreeWidget itself, so the adapter has
    // to exist first. It also turns a clicked item into the node number that the logic uses.
    treeControl_ = std::make_unique<QtTreeView>(TV_Sites);
    tree_ = std::make_unique<CTreeView>();
    tree_->SetTreeView(*treeControl_);
    tree_->SetTVStyle(1);
    toolTip_ = std::make_unique<CToolTip>();
    toolTip_->Create(this);
    toolTip_->MaxTipWidth(240);
    toolTip_->DelayTime(2, 20000);
    toolTip_->AddTool(Pic_Predict, "");

    // The window plays both parts the logic asks for, the controls and the site tree. The two
    // references pick the right base for each constructor argument.
    IPredictionsView& view = *this;
    IPredictionsTree& tree = *this;
    logic_ = std::make_unique<PredictionsLogic>(view, tree);
    logic_->Chart().SetPicture(Pic_Predict);
    // The chart asks for tick boxes and the date format when it needs them and keeps no copy, so a
    // changed box counts from the next drawing on. These callbacks are set before Load, so
    // anything drawn during it already has them.
    logic_->Chart().optionTicked = [this](int i) { return Checked("Chk_Option", i); };
    logic_->Chart().dateFormat = [this] { return Text("txt_dateFormat", -1).Text(); };
    logic_->help = [](std::string_view topic) { ShowHelp(topic); };
    logic_->openStyle = [this](int style) { ShowGraphStyleWindow(this, style); };
    // Without tracking, Qt reports mouse moves only while a button is down, and the hover text and
    // pointer shape would never change.
    Pic_Predict->setMouseTracking(true);
    // The filter calls into logic_, so it is installed only now that the logic exists.
    Pic_Predict->installEventFilter(this);
    LoadCaptions(this);
    SSTab1->setCurrentIndex(0);
    // Load fills the controls before Connect has run, so the signals raised by the filling reach
    // no handler and cannot mark the site as changed.
    logic_->Load();
    Connect();
    WindowLoadState(this, kPlaceSection, 13500, 8400, 0);
}

Frm_Predictions::~Frm_Predictions() = default;

QWidget* Frm_Predictions::BuildTreePane() {
    auto* pane = new QWidget;
    TV_Sites = Named(new QTreeWidget, "TV_Sites");
    TV_Sites->setHeaderHidden(true);
    // Wide enough for a grower's site names beside the tabs on a 1024-pixel screen.
    TV_Sites->setMinimumSize(232, 200);
    auto* buttons = new QHBoxLayout;
    const std::pair<const char*, int> expand[] = {{"refresh", 34017}, {"+/-", 34018}, {"+/-", 34019}};
    // Element numbers of the three buttons. There is no element 1, and Connect walks the same 0, 2
    // and 3.
    const int expandIndex[] = {0, 2, 3};
    for (int k = 0; k < 3; ++k) {
        auto* button = Element(new QPushButton(QString::fromUtf8(expand[k].first)), "cmd_Expand", expandIndex[k],
                               expand[k].second);
        // As wide as its caption needs, not the style's least: the tree
        // pane stays the tree's width and leaves the tabs their room.
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 24);
        buttons->addWidget(button);
    }
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(TV_Sites, 1);
    column->addLayout(buttons);
    return pane;
}

QWidget* Frm_Predictions::BuildScheduleTab() {
    auto* page = new QWidget;
    Pic_Predict = Named(new draw::QtPictureSurface, "Pic_Predict");
    Pic_Predict->setMinimumSize(320, 200);
    Pic_Predict->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The slider is a child of the chart picture and stands in no layout, so it lies over the
    // drawing and is placed by move() alone. SetSliderTop later shifts it up and down.
    Slider_Drip = Named(new QSlider(Qt::Vertical, Pic_Predict), "Slider_Drip");
    Slider_Drip->setRange(PredictionsLogic::kSliderMin, PredictionsLogic::kSliderMax);
    // SliderHeight reports this height to the logic.
    Slider_Drip->setFixedHeight(80);
    Slider_Drip->move(4, 4);

    const char* boxes[] = {"DWU",  "Dates", "Units", "Limit labels", "Values", "Today",
                           "Grid", "Drip",  "Shade", "Kcrop",        "ET",     "Ksoil"};
    auto* options = new QGridLayout;
    // Six boxes to a row: box 7, "Drip", lands in row 1, column 1. The index is what
    // Chk_Option_Click and the chart's optionTicked receive, so a new box belongs at the end.
    for (int i = 0; i < 12; ++i) {
        options->addWidget(Element(new QCheckBox(QString::fromUtf8(boxes[i])), "Chk_Option", i, 34050 + i), i / 6,
                           i % 6);
    }
    // The style of a chart line, its number the button's index.
    const std::pair<int, int> styles[] = {{2, 34202}, {74, 34203}, {78, 34204}, {85, 34205}};
    // Counts 6 to 9 to put the four style buttons in a block of two by two right of the check
    // boxes: style 2 at row 0, column 6, style 74 beside it, and 78 and 85 below them in row 1.
    int column = 6;
    for (const auto& [style, tip] : styles) {
        auto* button = Element(new QPushButton("s"), "Cmd_GoToStyle", style, tip);
        button->setMaximumWidth(28);
        options->addWidget(button, column / 8, 6 + column % 2);
        ++column;
    }

    std::vector<QRadioButton*> made;
    auto* unitsFrame = Frame("Units", "Frame_Units", 34062);
    MakeGroup(this, "Opt_IrrigationUnits", {{"Depth", 34063}, {"Vol", 34064}, {"Time", 34065}, {"Vol/Emit", 34066}},
              made);
    auto* ug = new QVBoxLayout(unitsFrame);
    for (QRadioButton* b : made) ug->addWidget(b);

    auto* ahead = new QHBoxLayout;
    auto* aheadBox = Box("Txt_TimePeriod");
    aheadBox->setMaximumWidth(60);
    auto* aheadLabel = Caption("&Days ahead:", 34067);
    // The buddy makes the caption's Alt key move the focus into the box. A caption with "&" but no
    // buddy would show the underline and do nothing.
    aheadLabel->setBuddy(aheadBox);
    ahead->addWidget(aheadLabel);
    ahead->addWidget(aheadBox);

    auto* with = Frame("Schedule with...", "Frame_ScheduleWith", 34068);
    // The place in this list is the source number that PointDWULines receives, from 0 for the
    // probe to 5 for the forecast.
    MakeGroup(this, "Opt_ScheduleWith",
              {{"Probe:", 34069},
               {"Estimated:", 34070},
               {"Historical:", 34071},
               {"Crop:", 34072},
               {"Keydata:", 34073},
               {"Forecast ET:", 34074}},
              made);
    auto* wg = new QGridLayout(with);
    // Which Lbl_DWU element shows the value of each source: source 3, the crop, shows in
    // Lbl_DWU(4). The -1 marks source 1, whose value is typed into Txt_DWU(1). PointDWULines holds
    // the same table, and the two must agree.
    const int dwuLabel[] = {0, -1, 2, 4, 5, 6};
    for (int i = 0; i < 6; ++i) {
        wg->addWidget(made[static_cast<std::size_t>(i)], i, 0);
        if (i == 1) {
            wg->addWidget(Box("Txt_DWU", 1), i, 1);
        } else {
            wg->addWidget(Value("Lbl_DWU", dwuLabel[i]), i, 1);
        }
    }
    wg->addWidget(Caption("Date:", 34075), 0, 2);
    // One of the two shows: the label takes the box's place for a drip site.
    wg->addWidget(Box("Txt_PredictDate", 3), 0, 3);
    wg->addWidget(Value("lbl_PredictDate", 3), 0, 3);
    wg->addWidget(Caption("Deliver:", 34076), 2, 2);
    wg->addWidget(Box("Txt_Deliver", 3), 2, 3);
    wg->addWidget(Caption("Effective:", 34078), 3, 2);
    wg->addWidget(Value("lbl_Effective", 3), 3, 3);
    wg->addWidget(Caption("CDWU:", 34077), 4, 2);
    // Lbl_DWU(3) is the value of the schedule column and belongs to no source, which is why the
    // table above skips 3.
    wg->addWidget(Value("Lbl_DWU", 3), 4, 3);
    wg->addWidget(Caption("Max application rate:", 34079), 5, 2);
    wg->addWidget(Value("Lbl_DWU", 9), 5, 3);
    auto* add = Element(new QPushButton("<<"), "cmd_doit", 2, 34012);
    auto* revert = Element(new QPushButton("Revert"), "cmd_doit", 3, ids::kRevert);
    wg->addWidget(add, 0, 4);
    wg->addWidget(revert, 2, 4);

    auto* right = new QVBoxLayout;
    right->addWidget(unitsFrame);
    right->addLayout(ahead);
    right->addWidget(Named(new QPushButton("output"), "cmd_OutputExtras", 34206));
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(Pic_Predict, 1);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top, 1);
    layout->addLayout(options);
    layout->addWidget(with);
    return page;
}

QWidget* Frm_Predictions::BuildStateTab() {
    auto* page = new QWidget;
    auto* check = Frame("Check formulas", "Frame_CheckFormulas", 34080);
    auto* cg = new QGridLayout(check);
    // Element 0 of txt_Formula takes the formula and element 1 the date it is calculated for.
    // Connect calculates when element 0 is left.
    auto* formula = Element(new QLineEdit, "txt_Formula", 0);
    auto* formulaLabel = Caption("&Formula:", 34081);
    formulaLabel->setBuddy(formula);
    cg->addWidget(formulaLabel, 0, 0);
    cg->addWidget(formula, 0, 1);
    cg->addWidget(Caption("Date:", 34082), 1, 0);
    cg->addWidget(Element(new QLineEdit, "txt_Formula", 1), 1, 1);
    cg->addWidget(Value("Lbl_Value"), 2, 1);

    auto* limits = new QGridLayout;
    // The heading is element 2 of lbl_Limit, so a call for every element of lbl_Limit reaches it
    // together with the two captions below.
    limits->addWidget(Caption("Upper and lower limits for root zone 1", ids::kLimitUpperLower, "lbl_Limit", 2), 0, 0, 1,
                      4);
    limits->addWidget(Caption("Upper limit:", 34087, "lbl_Limit", 0), 1, 0);
    limits->addLayout(ComboWithFiles("Cmb_Limits", 0, 2), 1, 1);
    limits->addWidget(Element(new QPushButton("calculate"), "cmd_Calculate", 0, 34083), 1, 2);
    limits->addWidget(Value("lbl_Limits", 0), 1, 3);
    limits->addWidget(Caption("Lower limit:", ids::kLimitLower, "lbl_Limit", 1), 2, 0);
    limits->addLayout(ComboWithFiles("Cmb_Limits", 1, 3), 2, 1);
    limits->addWidget(Element(new QPushButton("calculate"), "cmd_Calculate", 1, 34084), 2, 2);
    limits->addWidget(Value("lbl_Limits", 1), 2, 3);

    auto* state = Frame("Latest State", "Frame_LatestState", 34088);
    auto* sg = new QGridLayout(state);
    // Each row gives the caption, its tag, the lbl_Current element of the amount and that of the
    // date, with -1 for no date. "Last Irrigation" shows its amount in element 4 and its date in
    // element 5. The numbers do not follow the rows: PWP is 15.
    const std::tuple<const char*, int, int, int> rows[] = {
        {"Date:", 34089, 0, -1},         {"Root Zone 1:", 34090, 1, -1},  {"Full point:", 34091, 2, -1},
        {"Refill point:", 34092, 3, -1}, {"PWP:", 34093, 15, -1},         {"Last Irrigation", 34094, 4, 5},
        {"Last Probe", 34095, 6, 7},     {"Previous Probe", 34096, 8, 9},
    };
    int r = 0;
    for (const auto& [text, tag, amount, date] : rows) {
        sg->addWidget(Caption(text, tag), r, 0);
        sg->addWidget(Value("lbl_Current", amount), r, 1);
        if (date >= 0) sg->addWidget(Value("lbl_Current", date), r, 2);
        ++r;
    }
    const std::pair<const char*, int> derived[] = {
        {"Upper - lower:", 10}, {"Available:", 11}, {"Full - current:", 13}, {"Change since previous probe:", 14}};
    // Tags are counted up from 34207, so the four rows use 34207 to 34210. The next number, 34211,
    // already belongs to the "Calculated" frame on the Delivery tab, so a fifth row needs a tag
    // from elsewhere.
    int tag = 34207;
    for (const auto& [text, index] : derived) {
        // The row counter runs on from the loop above, so these rows follow the eight state rows
        // in the same grid.
        sg->addWidget(Caption(text, tag++), r, 0);
        sg->addWidget(Value("lbl_Current", index), r, 1);
        ++r;
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(check);
    layout->addLayout(limits);
    layout->addWidget(state);
    layout->addStretch(1);
    return page;
}

QWidget* Frm_Predictions::BuildGainsTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(Caption("Irrigations", 34100), 0, 1);
    grid->addWidget(Caption("Rain", 34101), 0, 2);
    grid->addWidget(Caption("Total", 34102), 0, 3);
    // The three numbers of a row are the lbl_Gain elements under Irrigations, Rain and Total, and
    // -1 leaves a cell empty. "Efficiency" fills 24 and 25 and has no total.
    const std::tuple<const char*, int, int, int, int> rows[] = {
        {"Effective:", 34103, 2, 3, 1}, {"Volume:", 34104, 10, 11, 12}, {"Share:", 34105, 18, 19, 20},
        {"Time:", 34106, 16, -1, -1},   {"Delivered:", 34107, 5, 6, 8}, {"Volume:", 34108, 13, 14, 15},
        {"Share:", 34109, 21, 22, 23},  {"Time:", 34110, 17, -1, -1},   {"Efficiency:", 34111, 24, 25, -1},
        {"Factor:", 34112, 27, 28, -1}, {"Number:", 34113, 4, 7, 9},
    };
    int r = 1;
    for (const auto& [text, tag, a, b, c] : rows) {
        grid->addWidget(Caption(text, tag), r, 0);
        int column = 1;
        for (int index : {a, b, c}) {
            if (index >= 0) grid->addWidget(Value("lbl_Gain", index), r, column);
            // The column moves on for an empty cell too, otherwise a later value would slip under
            // the wrong heading.
            ++column;
        }
        ++r;
    }
    // The unused row below the last one takes the spare height, so the rows stay together at the
    // top.
    grid->setRowStretch(r, 1);
    return page;
}

QWidget* Frm_Predictions::BuildDeliveryTab() {
    auto* page = new QWidget;
    auto* drip = Frame("Drip", "Frame_Drip", 34115);
    auto* dg = new QGridLayout(drip);
    dg->addWidget(Caption("Defaults:", 34122), 0, 2);
    // The last two numbers are the txt_Irrigation element of the site's value and the txt_Drippers
    // element of its default beside it. The two arrays are numbered differently: the emitter rate
    // is txt_Irrigation(5) with txt_Drippers(0).
    const std::tuple<const char*, int, int, int> geometry[] = {
        {"Emitter rate:", 34117, 5, 0},  {"Row spacing:", 34118, 3, 1},  {"Emitter spacing:", 34119, 4, 2},
        {"Plant spacing:", 34120, 6, 3}, {"Wetted width:", 34121, 7, 4},
    };
    int r = 1;
    for (const auto& [text, tag, box, defaultBox] : geometry) {
        dg->addWidget(Caption(text, tag), r, 0);
        dg->addWidget(Box("txt_Irrigation", box), r, 1);
        dg->addWidget(Box("txt_Drippers", defaultBox), r, 2);
        ++r;
    }
    dg->addWidget(Element(new QFrame, "Line_Path", 0), r, 0);
    dg->addWidget(Element(new QFrame, "Line_Path", 1), r, 1);

    auto* nonDrip = Frame("Non-drip", "Frame_NonDrip", 34116);
    auto* ng = new QGridLayout(nonDrip);
    ng->addWidget(Caption("Delivered volume:", 34126), 0, 0);
    ng->addWidget(Box("txt_Irrigation", 2), 0, 1);
    ng->addWidget(Element(new QFrame, "Line_Path", 2), 1, 0);

    auto* common = new QGridLayout;
    common->addWidget(Caption("Delivery factor:", 34123), 0, 0);
    common->addWidget(Box("Txt_Factor"), 0, 1);
    common->addWidget(Caption("Area:", 34124), 1, 0);
    common->addWidget(Box("txt_Irrigation", 0), 1, 1);
    // This caption has a name of its own in place of one made from its tag, so it can be addressed
    // as lbl_WaterTime.
    common->addWidget(Caption("Delivery time:", 34125, "lbl_WaterTime"), 2, 0);
    common->addWidget(Box("txt_Irrigation", 1), 2, 1);
    common->addWidget(Caption("Position:", 34127), 3, 0);
    common->addWidget(Box("txt_Irrigation", 8), 3, 1);
    common->addWidget(Named(new QLabel, "lbl_VolumeRate"), 4, 0);
    common->addWidget(Named(new QLabel, "lbl_AmountRate"), 4, 1);
    auto* tipOne = Element(new QLabel, "lbl_ToolTip", 1);
    auto* tipTwo = Element(new QLabel, "lbl_ToolTip", 2);
    for (QLabel* tip : {tipOne, tipTwo}) tip->setWordWrap(true);

    auto* figures = Frame("Calculated", "Frame_Calculated", 34211);
    auto* fg = new QGridLayout(figures);
    // Each entry gives a caption, the control's name and its element, where -1 stands for a
    // control outside an array. The last one, lbl_Current(12), belongs to the array whose other
    // elements are on the Current State tab, so a call for the whole array reaches this tab as
    // well.
    const std::tuple<const char*, const char*, int> outputs[] = {
        {"Equivalent depth:", "lbl_Calculated", 0},
        {"Effective depth:", "lbl_Calculated", 3},
        {"Volume per hour:", "lbl_Calculated", 1},
        {"Amount per hour:", "lbl_Calculated", 2},
        {"Volume per day:", "lbl_Calculated", 4},
        {"Amount per day:", "lbl_Calculated", 5},
        {"Wetted area:", "lbl_Calculated", 6},
        {"Emitters:", "lbl_EmitterCount", -1},
        {"Wetted area per emitter:", "lbl_BowlArea", -1},
        {"Emitters per plant:", "lbl_EmittersPerPlant", -1},
        {"Per plant:", "lbl_VolumePerPlant", -1},
        {"Available:", "lbl_Current", 12},
    };
    int row = 0;
    // The twelve captions take tags 34212 to 34223, and the buttons below go on with 34224. A
    // thirteenth entry would clash with "Calculate volume".
    int outputTag = 34212;
    for (const auto& [text, name, index] : outputs) {
        // Two caption and value pairs share a grid row: entry 5 goes to row 2, with its caption in
        // column 2 and its value in column 3.
        fg->addWidget(Caption(text, outputTag++), row / 2, (row % 2) * 2);
        fg->addWidget(Value(name, index), row / 2, (row % 2) * 2 + 1);
        ++row;
    }
    auto* deliveryButtons = new QHBoxLayout;
    deliveryButtons->addWidget(Element(new QPushButton("Calculate volume"), "cmd_doit", 6, 34224));
    deliveryButtons->addWidget(Element(new QPushButton("&Update"), "cmd_doit", 4, 34225));
    deliveryButtons->addStretch(1);

    // The factor, area, time and position stand under the non-drip frame,
    // beside the drip frame: below both the tab was taller than a 768-pixel
    // screen leaves room for.
    auto* right = new QVBoxLayout;
    right->addWidget(nonDrip);
    right->addLayout(common);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addWidget(drip);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(columns);
    layout->addWidget(figures);
    layout->addLayout(deliveryButtons);
    layout->addWidget(tipOne);
    layout->addWidget(tipTwo);
    layout->addStretch(1);
    return page;
}

QWidget* Frm_Predictions::BuildHistoricalTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(Caption("Global DWU formula:", 34130), 0, 0);
    // Element 0 is the formula shared by the sites and element 1 the one of the current site. They
    // are saved on different paths: eventFilter sends leaving element 0 to
    // Cmb_DWUFormula_LostFocus and leaving element 1 to SiteText_LostFocus.
    grid->addLayout(ComboWithFiles("Cmb_DWUFormula", 0, 0), 0, 1);
    grid->addWidget(Caption("Current value of Global DWU", 34132), 1, 0);
    grid->addWidget(Box("txt_GDWU"), 1, 1);
    grid->addWidget(Caption("Site DWU formula:", 34131), 2, 0);
    grid->addLayout(ComboWithFiles("Cmb_DWUFormula", 1, 1), 2, 1);
    grid->addWidget(Caption("Current value of Historical DWU", 34133), 3, 0);
    grid->addWidget(Value("Lbl_DWU", 8), 3, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* Frm_Predictions::BuildOptionsTab() {
    auto* page = new QWidget;
    auto* format = new QHBoxLayout;
    auto* formatBox = Box("txt_dateFormat");
    auto* formatLabel = Caption("Date &format:", 34135);
    // Ties the caption's Alt+F to the box, as for the days ahead on the Schedule tab.
    formatLabel->setBuddy(formatBox);
    format->addWidget(formatLabel);
    format->addWidget(formatBox);
    format->addWidget(Value("lbl_DateFormat"), 1);
    std::vector<QRadioButton*> made;
    auto* available = Frame("Available water", "Frame_Available", 34136);
    // The place in the list is the mode number handed to Opt_AvailableMode_Click, so the order
    // must stay as it is.
    MakeGroup(this, "Opt_AvailableMode",
              {{"Refill=0%, Full=100%", 34137},
               {"Full=100%, Refill= 0%", 34138},
               {"Full=100%,  PWP=0%", 34139},
               {"PWP= 100%, Full= 0%", 34140}},
              made);
    auto* ag = new QVBoxLayout(available);
    for (QRadioButton* b : made) ag->addWidget(b);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(format);
    layout->addWidget(available);
    layout->addStretch(1);
    return page;
}

QWidget* Frm_Predictions::BuildModeTab() {
    auto* page = new QWidget;
    std::vector<QRadioButton*> made;
    auto* method = Frame("Irrigation Method", "Frame_Method", 34141);
    auto* mg = new QGridLayout(method);
    mg->addWidget(Named(new QCheckBox("Use today if below lower limit"), "Chk_UseNow", 34142), 0, 0, 1, 2);
    auto* corrections = Frame("Corrections for drip", "Frame_Corrections", 34143);
    MakeGroup(this, "Opt_CorrectForLimits",
              {{"None", 34150},
               {"Maintain between Upper and Lower", 34151},
               {"Maintain at average of Upper and Lower", 34152},
               {"Correct for change in measured RZ1", 34153}},
              made);
    auto* cg = new QVBoxLayout(corrections);
    for (QRadioButton* b : made) cg->addWidget(b);
    mg->addWidget(corrections, 1, 0, 1, 2);
    mg->addWidget(Caption("Drip days:", 34154), 2, 0);
    mg->addWidget(Box("Txt_DripDays"), 2, 1);
    // These buttons share the method frame with other controls. The button group, and not the
    // frame, makes them exclude one another.
    MakeGroup(this, "Opt_IrrigationMode", {{"Cyclic", 34155}, {"Next 7 days", 34156}, {"Continuous", 34157}}, made);
    for (int i = 0; i < 3; ++i) mg->addWidget(made[static_cast<std::size_t>(i)], 3 + i, 0, 1, 2);

    auto* other = new QGridLayout;
    other->addWidget(Named(new QCheckBox("Output amounts below as zero:"), "Chk_OutputNegativeAsZero", 34158), 0, 0);
    other->addWidget(Box("Txt_AmountLimit"), 0, 1);
    other->addWidget(Caption("Irrigation period:", 34159), 1, 0);
    other->addWidget(Box("Txt_IrrigationPeriod"), 1, 1);
    other->addWidget(Caption("Crop factor:", 34160), 2, 0);
    other->addWidget(Combo("Cmb_RDIFactor"), 2, 1);
    // The factor's value under its combo and the target-lines box under the
    // crop types: beside them the tab was wider than a 1024-pixel screen.
    other->addWidget(Value("lbl_RDIFactor"), 3, 1);
    other->addWidget(Named(new QCheckBox("Chop gains to full point"), "Chk_ChopToFull", 34161), 4, 0, 1, 2);

    auto* mode = Frame("Mode", "Frame_Mode", 34162);
    // A group with its own name and handler beside Opt_IrrigationMode: its numbers 0 to 2 mean
    // Lower, Date and Drip, while there they mean Cyclic, Next 7 days and Continuous.
    MakeGroup(this, "Opt_IrrigationModeCopy", {{"Lower", 34163}, {"Date", 34164}, {"Drip", 34165}}, made);
    auto* modeLayout = new QHBoxLayout(mode);
    for (QRadioButton* b : made) modeLayout->addWidget(b);
    auto* crop = Frame("Crop type", "Frame_CropType", 34166);
    MakeGroup(this, "Opt_CropType", {{"Permanent", 34167}, {"Annual", 34168}}, made);
    auto* cropLayout = new QGridLayout(crop);
    cropLayout->addWidget(made[0], 0, 0);
    cropLayout->addWidget(made[1], 0, 1);
    cropLayout->addWidget(Named(new QCheckBox("Target lines on top"), "chk_ShadeLimits", 34169), 1, 0, 1, 2);

    auto* right = new QVBoxLayout;
    right->addLayout(other);
    right->addWidget(mode);
    right->addWidget(crop);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(method);
    layout->addLayout(right);
    return page;
}

QWidget* Frm_Predictions::BuildScheduleOptionsTab() {
    auto* page = new QWidget;
    std::vector<QRadioButton*> made;
    auto* weather = Frame("Weather", "Frame_Weather", 34170);
    auto* wg = new QGridLayout(weather);
    wg->addWidget(Combo("Cmb_LocationID", -1, false), 0, 0, 1, 2);
    auto* location = Named(new QLabel, "Lbl_LocationID");
    // Hidden by an explicit call, so the label stays hidden when the tab is shown, until
    // SetVisible turns it on.
    location->setVisible(false);
    wg->addWidget(location, 0, 2);
    wg->addWidget(Named(new QPushButton("edit"), "cmd_EditForecast", 34226), 0, 3);
    wg->addWidget(Named(new QCheckBox("Use "), "Chk_UseForecastRain", 34172), 1, 0);
    wg->addWidget(Caption("Forecast rain:", 34173), 2, 0);
    wg->addWidget(Value("lbl_PredictedRain", 0), 2, 1);

    auto* soil = Frame("Soil factor", "Frame_SoilFactor", 34174);
    auto* sg = new QHBoxLayout(soil);
    sg->addWidget(Combo("Cmb_KSoilFile"), 1);
    sg->addWidget(Element(new QPushButton("..."), "cmd_file", 0, 34227));
    sg->addWidget(Element(new QPushButton("edit"), "cmd_edit", 0, 34228));
    sg->addWidget(Named(new QCheckBox("Use"), "Chk_UseKSoil", 34177));

    auto* keys = new QHBoxLayout;
    keys->addWidget(Caption("DWU formula in keydata row:", 34178));
    // Element 0 of Cmb_KeyRow picks the row with the DWU formula. Element 1, further down this
    // tab, picks the row into which the schedule amount is saved.
    keys->addWidget(Combo("Cmb_KeyRow", 0, false));

    auto* probe = Frame("ProbeDWU", "Frame_ProbeDWU", 34179);
    auto* pg = new QGridLayout(probe);
    pg->addWidget(Caption("Low:", 34180), 0, 0);
    // File buttons 4 and 5 go with elements 0 and 1 of Cmb_DWULimit, which keeps the even and odd
    // pairing that Connect relies on.
    pg->addLayout(ComboWithFiles("Cmb_DWULimit", 0, 4), 0, 1);
    pg->addWidget(Value("Lbl_DWULimit", 0), 0, 2);
    pg->addWidget(Caption("High:", 34181), 1, 0);
    pg->addLayout(ComboWithFiles("Cmb_DWULimit", 1, 5), 1, 1);
    pg->addWidget(Value("Lbl_DWULimit", 1), 1, 2);
    MakeGroup(this, "Opt_CorrectPDWU", {{"No change", 34182}, {"Use EDWU", 34183}, {"Use Historical DWU", 34184}},
              made);
    for (int i = 0; i < 3; ++i) pg->addWidget(made[static_cast<std::size_t>(i)], 2 + i, 0, 1, 3);

    auto* edit = Frame("Allow changing amount and date", "Frame_AllowEdit", 34185);
    MakeGroup(this, "Opt_AllowEdit", {{"None", 34186}, {"Keyboard", 34187}, {"Drag-and-drop", 34188}}, made);
    // Marked as not finished; disabled outside a development run, its caption
    // greys as any disabled control's would, so it does not look offered.
    made[2]->setStyleSheet(
        QString("QRadioButton { background-color: yellow; color: black } QRadioButton:disabled { color: %1 }")
            .arg(made[2]->palette().color(QPalette::Disabled, QPalette::WindowText).name()));
    auto* eg = new QVBoxLayout(edit);
    for (QRadioButton* b : made) eg->addWidget(b);

    auto* save = Frame("Save schedule amount...", "Frame_SaveAmount", 34189);
    auto* vg = new QHBoxLayout(save);
    vg->addWidget(Caption("In keydata row:", 34190));
    vg->addWidget(Combo("Cmb_KeyRow", 1, false));

    auto* until = Frame("Schedule Untill", "Frame_ShowUntill", 34191);
    MakeGroup(this, "Opt_ShowUntill", {{"Next Irrigation", 34192}, {"Season end", 34193}, {"Irrigations:", 34194}},
              made);
    auto* ug = new QGridLayout(until);
    // One option to a row, so the count box added next at row 2, column 1 stands beside
    // "Irrigations:".
    for (int i = 0; i < 3; ++i) ug->addWidget(made[static_cast<std::size_t>(i)], i, 0);
    auto* days = Box("Txt_NumDays");
    days->setMaximumWidth(60);
    ug->addWidget(days, 2, 1);
    ug->addWidget(Caption("Season end:", 34198), 3, 0);
    ug->addWidget(Value("Lbl_SeasonEnd"), 3, 1);

    auto* local = Frame("Options", "Frame_ScheduleLocal", 34195);
    MakeGroup(this, "Opt_ScheduleLocal", {{"Global", 34196}, {"Local", 34197}}, made);
    auto* lg = new QHBoxLayout(local);
    for (QRadioButton* b : made) lg->addWidget(b);

    auto* left = new QVBoxLayout;
    left->addWidget(weather);
    left->addWidget(soil);
    left->addLayout(keys);
    left->addWidget(probe);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(edit);
    right->addWidget(save);
    right->addWidget(until);
    right->addWidget(local);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    return page;
}

// Runs before logic_ is made. The handlers therefore capture the window and read logic_ only when
// an entry is chosen; a reference to the logic taken here would refer to nothing.
QMenuBar* Frm_Predictions::BuildMenus() {
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu("&File");
    file->setObjectName("mnu_FileMenu");
    file->menuAction()->setObjectName("mnu_FileMenu");
    SetTag(file->menuAction(), "34030");
    QAction* close = file->addAction("&Close");
    close->setObjectName("mnu_File");
    SetTag(close, "34031");
    connect(close, &QAction::triggered, this, [this] { logic_->DoCommand(0); });

    m_View = bar->addMenu("&View");
    m_View->setObjectName("m_View");
    m_View->menuAction()->setObjectName("m_View");
    SetTag(m_View->menuAction(), "34032");
    // These entries get the indexes 0 to 5 and follow the order of the first six Chk_Option boxes
    // on the Schedule tab.
    const char* entries[] = {"&Daily Water Use", "D&ates", "&Units", "&Limits", "&Values", "&Today"};
    std::vector<QAction*> items;
    for (int i = 0; i < 6; ++i) {
        QAction* item = m_View->addAction(QString::fromUtf8(entries[i]));
        item->setObjectName("mnu_View");
        SetIndex(item, i);
        SetTag(item, 34033 + i);
        item->setCheckable(true);
        items.push_back(item);
    }
    // The separator takes position 6, so that "Check boxes" stands at position 7 of the list,
    // equal to its index. Leaving it out would shift that entry to 6.
    items.push_back(m_View->addSeparator());
    QAction* boxes = m_View->addAction("&Check boxes");
    boxes->setObjectName("mnu_View");
    SetIndex(boxes, 7);
    SetTag(boxes, "34039");
    boxes->setCheckable(true);
    items.push_back(boxes);
    viewMenu_ = std::make_unique<QtMenuArray>(items);
    // The logic gets the entries each time before the menu opens, so it can bring their marks up
    // to date.
    connect(m_View, &QMenu::aboutToShow, this, [this] { logic_->m_View_Click(*viewMenu_); });
    // Position 6 is the separator and has nothing to choose.
    for (int i : {0, 1, 2, 3, 4, 5, 7}) {
        QAction* item = items[static_cast<std::size_t>(i)];
        // Qt flips a checkable action before it emits triggered. The flip is undone here so that
        // the logic alone decides on the new mark; setChecked does not emit triggered, so this
        // does not start the handler again.
        connect(item, &QAction::triggered, this, [this, i, item] {
            // The entry shows its mark from before the choice.
            item->setChecked(!item->isChecked());
            logic_->mnu_View_Click(*viewMenu_, i);
        });
    }

    QMenu* helpMenu = bar->addMenu("&Help");
    helpMenu->setObjectName("m_Help");
    helpMenu->menuAction()->setObjectName("m_Help");
    SetTag(helpMenu->menuAction(), "34040");
    QAction* topic = helpMenu->addAction("&Topic");
    topic->setObjectName("mnu_Help");
    SetTag(topic, "34041");
    connect(topic, &QAction::triggered, this, [this] { logic_->DoCommand(5); });
    return bar;
}

}  // namespace terva

namespace terva {

// Collects the window's named descendants once. The map holds plain pointers, so an indexed widget
// must live as long as the window. When two widgets have the same name and index, the one found
// later replaces the earlier one.
void Frm_Predictions::IndexControls() {
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty()) continue;
        // A widget without an "Index" property is filed under -1, the default index of the view
        // calls.
        const QVariant index = w->property("Index");
        controls_[Key(name.toStdString(), index.isValid() ? index.toInt() : -1)] = w;
    }
    for (QButtonGroup* g : findChildren<QButtonGroup*>()) groups_[g->objectName().toStdString()] = g;
}

// Returns null for an unknown control and leaves the answer to the caller: Text, List and Checked
// raise an error, while Elements gives an empty list.
QWidget* Frm_Predictions::Control(std::string_view name, int index) const {
    const auto it = controls_.find(Key(name, index));
    return it == controls_.end() ? nullptr : it->second;
}

QButtonGroup* Frm_Predictions::Group(std::string_view name) const {
    const auto it = groups_.find(name);
    return it == groups_.end() ? nullptr : it->second;
}

// The widgets one call addresses: an element, every element of an array,
// or buttons of an option group.
std::vector<QWidget*> Frm_Predictions::Elements(std::string_view name, int index) const {
    std::vector<QWidget*> found;
    // Option groups come first, since their buttons carry the group's name too. Button ids start
    // at 0, so the index -1 matches no button, and a whole group needs kAllElements.
    if (QButtonGroup* group = Group(name)) {
        for (QAbstractButton* b : group->buttons())
            if (index == kAllElements || group->id(b) == index) found.push_back(b);
        return found;
    }
    if (index == kAllElements) {
        // The bracket is part of the prefix: "Lbl_DWU(" matches "Lbl_DWU(3)" but not
        // "Lbl_DWULimit(0)". A control outside an array matches as well, through its "(-1)".
        const std::string prefix = std::string(name) + "(";
        for (const auto& [key, widget] : controls_)
            if (key.rfind(prefix, 0) == 0) found.push_back(widget);
        return found;
    }
    if (QWidget* w = Control(name, index)) found.push_back(w);
    return found;
}

ITextControl& Frm_Predictions::Text(std::string_view name, int index) {
    const std::string key = Key(name, index);
    // The wrapper is made on the first request and kept, so later calls get the same object and a
    // reference taken by the logic stays good. When the control is unknown the slot stays empty,
    // and the next call looks and raises again.
    auto& slot = texts_[key];
    if (!slot) {
        QWidget* w = Control(name, index);
        if (w == nullptr) Raise(ErrNoSuchProperty, "No control " + key);
        slot = std::make_unique<QtTextControl>(w);
    }
    return *slot;
}

IListControl& Frm_Predictions::List(std::string_view name, int index) {
    const std::string key = Key(name, index);
    auto& slot = lists_[key];
    if (!slot) {
        // The cast gives null both for a missing control and for one that is no combo, so either
        // case raises the same error.
        auto* combo = qobject_cast<QComboBox*>(Control(name, index));
        if (combo == nullptr) Raise(ErrNoSuchProperty, "No combo " + key);
        slot = std::make_unique<QtComboBox>(combo);
    }
    return *slot;
}

IOptionGroup& Frm_Predictions::Options(std::string_view name) {
    auto& slot = options_[std::string(name)];
    if (!slot) {
        QButtonGroup* group = Group(name);
        if (group == nullptr) Raise(ErrNoSuchProperty, "No option group " + std::string(name));
        slot = std::make_unique<QtOptionGroup>(group);
    }
    return *slot;
}

bool Frm_Predictions::Checked(std::string_view name, int index) {
    // QAbstractButton covers check boxes and radio buttons, so one option of a group can be asked
    // for by its index too.
    auto* box = qobject_cast<QAbstractButton*>(Control(name, index));
    if (box == nullptr) Raise(ErrNoSuchProperty, "No check box " + Key(name, index));
    return box->isChecked();
}

void Frm_Predictions::SetChecked(std::string_view name, int index, bool on) {
    auto* box = qobject_cast<QAbstractButton*>(Control(name, index));
    if (box == nullptr) Raise(ErrNoSuchProperty, "No check box " + Key(name, index));
    // setChecked emits toggled but not clicked. The boxes that Connect wires to clicked stay quiet
    // when the program sets them, while the Chk_Option boxes, wired to toggled, do call their
    // handler.
    box->setChecked(on);
}

void Frm_Predictions::SetEnabled(std::string_view name, int index, bool on) {
    // An unknown name gives an empty list, so nothing happens and no error is raised, unlike in
    // Text or SetChecked. SetVisible and SetToolTip behave the same way.
    for (QWidget* w : Elements(name, index)) w->setEnabled(on);
}

void Frm_Predictions::SetVisible(std::string_view name, int index, bool on) {
    for (QWidget* w : Elements(name, index)) w->setVisible(on);
}

bool Frm_Predictions::IsVisible(std::string_view name, int index) {
    QWidget* w = Control(name, index);
    // isHidden and not isVisible: a control on a tab that is not in front is not visible to Qt,
    // though nobody has hidden it. This reports what SetVisible last asked for. An unknown control
    // counts as not visible.
    return w != nullptr && !w->isHidden();
}

void Frm_Predictions::SetToolTip(std::string_view name, int index, std::string_view text) {
    for (QWidget* w : Elements(name, index)) w->setToolTip(ToQt(text));
}

void Frm_Predictions::SetTitle(std::string_view text) { setWindowTitle(ToQt(text)); }
int Frm_Predictions::SliderValue() { return Slider_Drip->value(); }
int Frm_Predictions::SliderMin() { return Slider_Drip->minimum(); }
int Frm_Predictions::SliderMax() { return Slider_Drip->maximum(); }
void Frm_Predictions::SetSliderRange(int min, int max) { Slider_Drip->setRange(min, max); }
// A changed value makes the slider emit valueChanged just as a drag does. The handler in Connect
// drops it while IsLoading is set, so the logic has to hold that flag when it moves the slider
// itself.
void Frm_Predictions::SetSliderValue(int value) { Slider_Drip->setValue(value); }
// Only the height on the chart changes. A top of -12 becomes 0, so the slider does not slip out
// above the picture.
void Frm_Predictions::SetSliderTop(int top) { Slider_Drip->move(Slider_Drip->x(), std::max(0, top)); }
int Frm_Predictions::SliderHeight() { return Slider_Drip->height(); }
int Frm_Predictions::ChartHeight() { return Pic_Predict->height(); }

// The chosen source's DWU stands out, as the lines once joined it to the
// schedule column.
void Frm_Predictions::PointDWULines(int source) {
    // The same table as in BuildScheduleTab, with source 1 going to its text box.
    const int dwuLabel[] = {0, -1, 2, 4, 5, 6};
    for (int i = 0; i < 6; ++i) {
        QWidget* w = i == 1 ? Control("Txt_DWU", 1) : Control("Lbl_DWU", dwuLabel[i]);
        if (w == nullptr) continue;
        QFont font = w->font();
        // Each label is set on every call, so the previous source loses its bold type. A source
        // outside 0 to 5 leaves none of them bold.
        font.setBold(i == source);
        w->setFont(font);
    }
}

// Hiding a dialog that runs in exec() also ends exec(), so ShowModal returns while the window
// lives on.
void Frm_Predictions::Hide() { hide(); }

// The tree half of the window: the logic's requests go on to the CTreeView made in the
// constructor.
void Frm_Predictions::LoadNamesAndSetCurrentSeasonSite() { tree_->LoadNamesAndSetCurrentSeasonSite(); }
bool Frm_Predictions::ChangeSite() { return tree_->ChangeSite(); }
void Frm_Predictions::ExpandLevel(int level) { tree_->ExpandLevel(level); }
void Frm_Predictions::Expand(int node) { tree_->Expand(node); }

// Where the handler must answer the user alone, a signal is chosen that the program's own changes
// do not emit: clicked, idClicked, activated and textEdited. The signals toggled, valueChanged,
// textChanged, editTextChanged and currentChanged also come from changes made by code. Controls
// are found by name, so a control renamed in a Build method has to be renamed here as well.
void Frm_Predictions::Connect() {
    // The handlers capture this reference, which stands for the logic object itself and not for a
    // local variable, so it outlasts this method for as long as logic_ is kept.
    PredictionsLogic& l = *logic_;
    for (int i : {0, 1, 2, 3, 4, 5, 6}) {
        if (auto* b = qobject_cast<QPushButton*>(Control("cmd_doit", i)))
            connect(b, &QPushButton::clicked, this, [&l, i] { l.DoCommand(i); });
    }
    for (int i : {0, 2, 3}) {
        connect(qobject_cast<QPushButton*>(Control("cmd_Expand", i)), &QPushButton::clicked, this,
                [&l, i] { l.cmd_Expand_Click(i); });
    }
    for (int i : {0, 1}) {
        connect(qobject_cast<QPushButton*>(Control("cmd_Calculate", i)), &QPushButton::clicked, this,
                [&l, i] { l.cmd_Calculate_Click(i); });
    }
    for (const char* box : {"Chk_ChopToFull", "chk_ShadeLimits", "Chk_UseForecastRain", "Chk_UseKSoil"})
        connect(qobject_cast<QCheckBox*>(Control(box)), &QCheckBox::clicked, this, [&l] { l.SiteParameter_Click(); });
    for (const char* group :
         {"Opt_CorrectForLimits", "Opt_CorrectPDWU", "Opt_CropType", "Opt_ShowUntill", "Opt_ScheduleLocal"})
        connect(Group(group), &QButtonGroup::idClicked, this, [&l](int) { l.SiteParameter_Click(); });
    for (const char* group : {"Opt_AllowEdit", "Opt_IrrigationUnitsCopy"})
        connect(Group(group), &QButtonGroup::idClicked, this, [&l](int) { l.Refresh_Click(); });
    // Groups whose handler needs the choice pass on the button id. For the others the logic is
    // only told that something changed.
    connect(Group("Opt_AvailableMode"), &QButtonGroup::idClicked, this, [&l](int i) { l.Opt_AvailableMode_Click(i); });
    connect(Group("Opt_IrrigationUnits"), &QButtonGroup::idClicked, this,
            [&l](int i) { l.Opt_IrrigationUnits_Click(i); });
    connect(Group("Opt_IrrigationMode"), &QButtonGroup::idClicked, this,
            [&l](int i) { l.Opt_IrrigationMode_Click(i); });
    connect(Group("Opt_IrrigationModeCopy"), &QButtonGroup::idClicked, this,
            [&l](int i) { l.Opt_IrrigationModeCopy_Click(i); });
    connect(Group("Opt_ScheduleWith"), &QButtonGroup::idClicked, this, [&l](int) { l.Opt_ScheduleWith_Click(); });
    connect(qobject_cast<QCheckBox*>(Control("Chk_UseNow")), &QCheckBox::clicked, this, [&l] { l.Chk_UseNow_Click(); });
    connect(qobject_cast<QCheckBox*>(Control("Chk_OutputNegativeAsZero")), &QCheckBox::clicked, this,
            [&l] { l.Chk_OutputNegativeAsZero_Click(); });
    for (int i = 0; i < 12; ++i) {
        // toggled and not clicked, so a box that the logic ticks through SetChecked takes effect
        // in the same way as one the user ticks.
        connect(qobject_cast<QCheckBox*>(Control("Chk_Option", i)), &QCheckBox::toggled, this,
                [&l, i](bool) { l.Chk_Option_Click(i); });
    }
    for (int k = 0; k < 2; ++k) {
        connect(qobject_cast<QComboBox*>(Control("Cmb_KeyRow", k)), &QComboBox::activated, this,
                [&l](int) { l.SiteParameter_Click(); });
        connect(qobject_cast<QComboBox*>(Control("Cmb_DWULimit", k)), &QComboBox::activated, this,
                [&l, k](int) { l.Cmb_DWULimit_Click(k); });
        auto* formula = qobject_cast<QComboBox*>(Control("Cmb_DWUFormula", k));
        connect(formula, &QComboBox::editTextChanged, this, [&l, k](const QString&) { l.Cmb_DWUFormula_Change(k); });
        auto* limit = qobject_cast<QComboBox*>(Control("Cmb_Limits", k));
        connect(limit, &QComboBox::editTextChanged, this, [&l](const QString&) { l.SiteText_Change(); });
        // Choosing from the list leaves the focus in the combo, so the save is started here. The
        // text change comes first and marks the site, and so the save finds something to do.
        connect(limit, &QComboBox::activated, this, [&l](int) { l.SiteText_LostFocus(); });
        // QComboBox has no editingFinished signal, so leaving it is caught as a FocusOut event in
        // eventFilter. An editable combo receives the focus events in place of its inner line
        // edit.
        for (QComboBox* c : {formula, limit, qobject_cast<QComboBox*>(Control("Cmb_DWULimit", k))})
            c->installEventFilter(this);
    }
    for (const char* combo : {"Cmb_KSoilFile", "Cmb_RDIFactor"}) {
        auto* c = qobject_cast<QComboBox*>(Control(combo));
        connect(c, &QComboBox::activated, this, [&l](int) { l.SiteParameter_Click(); });
        c->installEventFilter(this);
    }
    connect(qobject_cast<QComboBox*>(Control("Cmb_KSoilFile")), &QComboBox::editTextChanged, this,
            [&l](const QString&) { l.Cmb_KSoilFile_Change(); });
    connect(qobject_cast<QComboBox*>(Control("Cmb_RDIFactor")), &QComboBox::editTextChanged, this,
            [&l](const QString&) { l.SiteText_Change(); });
    connect(qobject_cast<QComboBox*>(Control("Cmb_LocationID")), &QComboBox::activated, this,
            [&l](int) { l.Cmb_LocationID_Click(); });
    connect(Slider_Drip, &QSlider::valueChanged, this, [&l](int) {
        // Skips the moves made while the logic fills the controls, which would otherwise count as
        // the user changing the drip height.
        if (!l.IsLoading) l.Slider_Drip_Scroll();
    });
    connect(qobject_cast<QLineEdit*>(Control("txt_Formula", 0)), &QLineEdit::editingFinished, this,
            [&l] { l.txt_Formula_LostFocus(); });
    connect(qobject_cast<QLineEdit*>(Control("txt_dateFormat")), &QLineEdit::textChanged, this,
            [&l](const QString&) { l.txt_DateFormat_Change(); });

    // The site's value boxes: typing marks the site, leaving saves it.
    const auto siteBox = [&](QLineEdit* box, void (PredictionsLogic::*change)()) {
        // textEdited comes from typing only. When the logic writes a value into the box, the site
        // is not marked as changed.
        connect(box, &QLineEdit::textEdited, this, [&l, change](const QString&) { (l.*change)(); });
        connect(box, &QLineEdit::editingFinished, this, [&l] { l.SiteText_LostFocus(); });
    };
    siteBox(qobject_cast<QLineEdit*>(Control("Txt_Factor")), &PredictionsLogic::SiteText_Change);
    siteBox(qobject_cast<QLineEdit*>(Control("Txt_DripDays")), &PredictionsLogic::SiteText_Change);
    for (int i = 0; i <= 8; ++i)
        siteBox(qobject_cast<QLineEdit*>(Control("txt_Irrigation", i)), &PredictionsLogic::SiteText_Change);
    siteBox(qobject_cast<QLineEdit*>(Control("Txt_DWU", 1)), &PredictionsLogic::Txt_DWU_Change);
    siteBox(qobject_cast<QLineEdit*>(Control("Txt_PredictDate", 3)), &PredictionsLogic::Txt_PredictDate_Change);
    siteBox(qobject_cast<QLineEdit*>(Control("Txt_Deliver", 3)), &PredictionsLogic::Txt_Deliver_Change);
    // Their value boxes see the typing, so what is saved is what was typed.
    for (const PredictionsBoxTag& t : PredictionsBoxTags()) {
        // The cast also skips table entries that are not line edits in this window, since only
        // those can be typed into.
        if (auto* box = qobject_cast<QLineEdit*>(Control(t.name, t.index)))
            new QtFormattedTextBoxLink(box, l.Box(t.name, t.index));
    }

    // The same style numbers as the buttons in BuildScheduleTab. A style added there needs its
    // number here too.
    for (int style : {2, 74, 78, 85}) {
        connect(qobject_cast<QPushButton*>(Control("Cmd_GoToStyle", style)), &QPushButton::clicked, this,
                [&l, style] { l.Cmd_GoToStyle_Click(style); });
    }
    connect(qobject_cast<QPushButton*>(Control("cmd_OutputExtras")), &QPushButton::clicked, this,
            [&l] { l.cmd_OutputExtras_Click(); });
    connect(qobject_cast<QPushButton*>(Control("cmd_file", 0)), &QPushButton::clicked, this,
            [&l] { l.cmd_file_Click(0); });
    connect(qobject_cast<QPushButton*>(Control("cmd_edit", 0)), &QPushButton::clicked, this,
            [&l] { l.cmd_edit_Click(0); });
    // The combo gets the caret back, so the user types on and leaving it saves.
    const char* const filesInto[] = {"Cmb_DWUFormula", "Cmb_DWUFormula", "Cmb_Limits",
                                     "Cmb_Limits",     "Cmb_DWULimit",   "Cmb_DWULimit"};
    for (int i = 0; i < 6; ++i) {
        QWidget* combo = Control(filesInto[i], i % 2);
        connect(qobject_cast<QPushButton*>(Control("cmd_GetSeasonFile", i)), &QPushButton::clicked, this,
                [&l, i, combo] {
                    l.cmd_GetSeasonFile_Click(i);
                    combo->setFocus(Qt::OtherFocusReason);
                });
    }
    connect(qobject_cast<QPushButton*>(Control("cmd_EditForecast")), &QPushButton::clicked, this,
            [&l] { l.EditForecast(); });
    for (int i = 0; i < 3; ++i) {
        connect(qobject_cast<QLineEdit*>(Control("txt_Drippers", i)), &QLineEdit::editingFinished, this,
                [&l] { l.FormatDripperBoxes(); });
    }
    for (int i = 0; i <= 8; ++i) {
        // The second handler on this signal. Qt calls handlers in the order they were connected,
        // so SiteText_LostFocus has saved and refreshed before the delivery values are shown.
        connect(qobject_cast<QLineEdit*>(Control("txt_Irrigation", i)), &QLineEdit::editingFinished, this, [&l] {
            if (!l.IsLoading) l.ShowDeliveryValues();
        });
    }
    connect(qobject_cast<QLineEdit*>(Control("Txt_TimePeriod")), &QLineEdit::editingFinished, this,
            [&l] { l.Txt_TimePeriod_LostFocus(); });
    // Line edits have no signal for a double click, so these two boxes are watched by the event
    // filter.
    for (const char* box : {"Txt_PredictDate", "Txt_Deliver"}) Control(box, 3)->installEventFilter(this);
    connect(SSTab1, &QTabWidget::currentChanged, this, [&l](int tab) { l.SSTab1_Click(tab); });

    connect(TV_Sites, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // Nodes opened by code while loading are ignored. The logic knows nodes by number, so the
        // item is translated first.
        if (!logic_->IsLoading) logic_->TV_Sites_Expand(treeControl_->NumberOf(item));
    });
    // itemClicked also comes for the node that is already current, which currentItemChanged below
    // does not report. A click on another node can raise both signals, so TV_Sites_NodeClick may
    // run twice for one click.
    connect(TV_Sites, &QTreeWidget::itemClicked, this, [&l](QTreeWidgetItem*, int) { l.TV_Sites_NodeClick(); });
    // Keys move the selection as a click does; the program's own moves come
    // while the tree has no focus or the logic is loading.
    connect(TV_Sites, &QTreeWidget::currentItemChanged, this, [this, &l](QTreeWidgetItem* now, QTreeWidgetItem*) {
        if (now != nullptr && TV_Sites->hasFocus()) l.TV_Sites_NodeClick();
    });
}

// Turns a Qt mouse event on the chart into the logic's terms. The result tells eventFilter whether
// the event is used up; false lets the picture handle it in the normal way.
bool Frm_Predictions::ChartMouse(QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF at = mouse->position();
    // Qt gives positions in fractions and the logic works in whole pixels, so 10.6 becomes 11.
    const long x = std::lround(at.x());
    const long y = std::lround(at.y());
    // The logic knows 1 for left and 2 for right. A move carries no button and gives 1 here, but
    // the move call does not pass it on.
    const int button = mouse->button() == Qt::RightButton ? 2 : 1;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Other buttons are turned away here, because the line above would otherwise report a
            // middle click as a left one.
            if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton) return false;
            logic_->Pic_Predict_MouseDown(button, x, y);
            Pic_Predict->update();
            return true;
        case QEvent::MouseMove:
            logic_->Pic_Predict_MouseMove(x, y);
            // Read after the move call, which works out the pointer and the tip for the new
            // position. During a drag both stay as they were.
            if (logic_->Doing == PredictionsLogic::JustCruising) {
                Pic_Predict->setCursor(QtPointerShape(logic_->ChartPointer));
                toolTip_->ToolText(Pic_Predict, logic_->ChartTip);
            }
            Pic_Predict->update();
            return true;
        case QEvent::MouseButtonRelease:
            if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton) return false;
            logic_->Pic_Predict_MouseUp(button, x, y);
            Pic_Predict->update();
            return true;
        default: return false;
    }
}

bool Frm_Predictions::eventFilter(QObject* watched, QEvent* event) {
    // Press, move and release on the chart end here. A double click is not among them and falls
    // through to the base class.
    if (watched == Pic_Predict && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                                   event->type() == QEvent::MouseButtonRelease)) {
        return ChartMouse(event);
    }
    // Dragging the window's edge sends many resize events. The first one queues a single redraw
    // for when the event loop is free again, and the flag lets those that follow before it pass
    // without another.
    if (watched == Pic_Predict && event->type() == QEvent::Resize && isVisible() && !redrawQueued_) {
        redrawQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before the visibility check, so a window hidden in the meantime can still
            // queue a redraw after its next opening.
            redrawQueued_ = false;
            if (!isVisible()) return;
            logic_->Pic_Predict_Resize();
            Pic_Predict->update();
        });
    }
    // The event is not used up: after the logic's call it goes on to the box, which handles the
    // double click as usual.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == Control("Txt_PredictDate", 3)) logic_->Txt_PredictDate_DblClick();
        if (watched == Control("Txt_Deliver", 3)) logic_->Txt_Deliver_DblClick();
    }
    // FocusOut comes not only when the user moves to another control but also when another window
    // becomes active, so switching away counts as leaving the combo too.
    if (event->type() == QEvent::FocusOut) {
        // Only the global formula has a handler of its own. The site formula, element 1, is saved
        // like any other site value in the loop below.
        if (watched == Control("Cmb_DWUFormula", 0)) logic_->Cmb_DWUFormula_LostFocus(0);
        for (int k = 0; k < 2; ++k) {
            if (watched == Control("Cmb_DWULimit", k)) logic_->Cmb_DWULimit_LostFocus(k);
            if (watched == Control("Cmb_Limits", k)) logic_->SiteText_LostFocus();
            if (watched == Control("Cmb_DWUFormula", k) && k == 1) logic_->SiteText_LostFocus();
        }
        if (watched == Control("Cmb_RDIFactor") || watched == Control("Cmb_KSoilFile")) logic_->SiteText_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

// Runs at every showing, the first one and each reopening of a hidden window, so the logic can
// catch up with changes made while the window was out of sight.
void Frm_Predictions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

void Frm_Predictions::Activate() { logic_->Activate(); }

// Escape and "Close": the site and settings are saved and the window only
// hides, keeping its state for the next opening.
void Frm_Predictions::reject() {
    logic_->DoCommand(0);
    WindowSaveState(this, kPlaceSection);
    // Ends exec() with the rejected result. The window is not deleted here, so ShowModal finds it
    // again.
    QDialog::reject();
}

// The close box unloads the window: the next opening makes a new one.
void Frm_Predictions::closeEvent(QCloseEvent* event) {
    // The logic saves while the widgets it reads still exist; the deletion comes only after the
    // close has been handled.
    logic_->Unload();
    WindowSaveState(this, kPlaceSection);
    event->accept();
    // Set only on this path, so hiding through reject() does not delete the window. Once the
    // window is gone, Instance() is null.
    setAttribute(Qt::WA_DeleteOnClose, true);
    // While the window is visible the base class calls reject(), which is overridden above.
    // DoCommand(0) therefore runs once more after Unload, and the place is saved a second time.
    QDialog::closeEvent(event);
}

// Null when no window exists. A window that is returned may be hidden at the moment.
Frm_Predictions* Frm_Predictions::Loaded() { return Instance().data(); }

void Frm_Predictions::ShowModal(QWidget* parent) {
    QPointer<Frm_Predictions>& window = Instance();
    // The parent counts only when the window is made; a hidden window that is reused keeps the
    // parent it had.
    if (!window) window = new Frm_Predictions(parent);
    // Blocks until the window is hidden or closed. After a close the window may be gone, so
    // nothing may use it below this line.
    window->exec();
}

}  // namespace terva
