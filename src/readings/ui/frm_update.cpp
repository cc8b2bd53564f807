/*
 * Builds the Update Options window with its four pages and hands its controls to an
 * UpdateOptionsLogic, which does the calculating and updating. Bind wraps lists, option groups,
 * labels and text boxes in adapters for the logic; check boxes and buttons are instead reached
 * through methods of the window, such as Checked and EnableButton, for which it passes itself
 * along. Connect turns the user's signals into calls of the logic. The order is fixed: pages,
 * Bind, Connect, then the logic's Load. Showing the window calls Activate, and closing goes
 * through done, where the logic can refuse.
 */
#include "readings/ui/frm_update.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "draw/ui/qt_surfaces.h"
#include "readings/ui/qt_form_names.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text_control.h"

namespace terva {

namespace {

// The constructor loads the window's place from this section and done saves it there, so both have
// to use the same name.
constexpr const char* kPlaceSection = "frm_Update";

// Makes a group of radio buttons whose ids are their positions in the list, starting at 0. The
// logic works with these ids, so changing the order of a list changes what a choice means. The
// group belongs to owner, while each button gets its parent from the layout it is later put into.
// Buttons are appended to made, so the callers pass an empty vector and can use the id as its
// index.
QButtonGroup* Options(QWidget* owner, const char* name, std::initializer_list<std::pair<const char*, int>> buttons,
                      std::vector<QRadioButton*>& made) {
    auto* group = new QButtonGroup(owner);
    group->setObjectName(QString::fromLatin1(name));
    int index = 0;
    for (const auto& [caption, tag] : buttons) {
        auto* button = Element(new QRadioButton(QString::fromUtf8(caption)), name, index, tag);
        group->addButton(button, index++);
        made.push_back(button);
    }
    return group;
}

// An index below 0 stands for a label that is not part of an array. The background is filled so
// that a colour set in the palette shows.
QLabel* ValueLabel(const char* name, int index = -1) {
    auto* label = index < 0 ? Named(new QLabel, name) : Element(new QLabel, name, index);
    label->setMinimumWidth(90);
    label->setAutoFillBackground(true);
    return label;
}

}  // namespace

frm_Update::frm_Update(QWidget* parent) : QDialog(parent), logic_(std::make_unique<UpdateOptionsLogic>()) {
    setObjectName("frm_Update");
    SetTag(this, "30000");
    setWindowTitle("Update Options");
    setSizeGripEnabled(true);

    SSTab1 = Named(new QTabWidget(this), "SSTab1", 30010);
    SSTab1->addTab(BuildUpdateTab(), "Update");
    SSTab1->addTab(BuildGainTab(), "Gain Options");
    SSTab1->addTab(BuildOptionsTab(), "Options");
    SSTab1->addTab(BuildSchedulingTab(), "Season scheduling");

    Pic_Status = Named(new QtPictureBox, "Pic_Status");
    Pic_Status->setMinimumSize(200, 22);
    chk_WholeSeason = Named(new QCheckBox("Whole season"), "chk_WholeSeason", 30098);
    // The index is the number that Connect passes to Cmd_DoIt_Click. The fifth button, number 4,
    // already exists by now, made by BuildOptionsTab. The tags do not follow the index: Close has
    // 30006 and Update 30005.
    Cmd_DoIt[0] = Element(new QPushButton("&Close"), "Cmd_DoIt", 0, 30006);
    Cmd_DoIt[1] = Element(new QPushButton("&Update"), "Cmd_DoIt", 1, 30005);
    Cmd_DoIt[2] = Element(new QPushButton("&Season"), "Cmd_DoIt", 2, 30007);
    Cmd_DoIt[3] = Element(new QPushButton("&Help"), "Cmd_DoIt", 3, 30008);
    // With Close as the default button, Return pressed in a text box does not press Update.
    Cmd_DoIt[0]->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Pic_Status, 1);
    bottom->addWidget(chk_WholeSeason);
    for (int i : {1, 2, 3, 0}) bottom->addWidget(Cmd_DoIt[static_cast<std::size_t>(i)]);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(bottom);

    // Load and the handlers work on the controls that Bind hands over, so Bind comes first.
    // Because Connect precedes Load, signals that Qt also raises for changes made in code, such as
    // itemChanged and toggled, can reach the logic while it loads.
    Bind();
    Connect();
    LoadCaptions(this);
    logic_->help = [](std::string_view topic) { ShowHelp(topic); };
    logic_->Load();
    WindowLoadState(this, kPlaceSection, 9600, 7800, 0);
}

frm_Update::~frm_Update() = default;

QWidget* frm_Update::BuildUpdateTab() {
    auto* page = new QWidget;
    std::vector<QRadioButton*> seasonButtons;
    Opt_WhichSeason =
        Options(this, "Opt_WhichSeason", {{"All", 30021}, {"Selected", 30022}, {"Current", 30023}}, seasonButtons);
    Lst_Seasons = Named(new QListWidget, "Lst_Seasons");
    lbl_CurrentSeason = Named(new QLabel, "lbl_CurrentSeason");
    auto* seasons = Named(new QGroupBox("Which Season"), "Frame_WhichSeason", 30020);
    auto* sg = new QGridLayout(seasons);
    for (int i = 0; i < 3; ++i) sg->addWidget(seasonButtons[static_cast<std::size_t>(i)], i, 0);
    sg->addWidget(lbl_CurrentSeason, 3, 0);
    sg->addWidget(Lst_Seasons, 4, 0);
    sg->setRowStretch(4, 1);

    std::vector<QRadioButton*> siteButtons;
    // Group, Farm and Crop have the ids 3, 4 and 5. The same numbers are their rows in the grid,
    // the index of their "..." button and the argument of Cmb_Click, so an entry added before them
    // would shift all of these.
    Opt_WhichSite = Options(
        this, "Opt_WhichSite",
        {{"All", 30026}, {"Selected", 30027}, {"Current", 30028}, {"Group", 30029}, {"Farm", 30030}, {"Crop", 30031}},
        siteButtons);
    Cmb_Groups = Named(new QComboBox, "Cmb_Groups");
    Cmb_Farms = Named(new QComboBox, "Cmb_Farms");
    Cmb_Crops = Named(new QComboBox, "Cmb_Crops");
    TV_Sites = Named(new QTreeWidget, "TV_Sites");
    TV_Sites->setHeaderHidden(true);
    TV_Sites->setMinimumSize(200, 120);
    cmd_DeselectAll = Named(new QPushButton("clear"), "cmd_DeselectAll", 30032);
    auto* sites = Named(new QGroupBox("Which Sites"), "Frame_WhichSites", 30025);
    auto* tg = new QGridLayout(sites);
    QComboBox* combos[] = {Cmb_Groups, Cmb_Farms, Cmb_Crops};
    for (int i = 0; i < 3; ++i) tg->addWidget(siteButtons[static_cast<std::size_t>(i)], i, 0);
    // For i = 4 the row holds the Farm button, combos[1] and cmd_EditFGC[4]. The "..." buttons are
    // made from 3 upwards, so a loop over them has to start there too.
    for (int i = 3; i < 6; ++i) {
        tg->addWidget(siteButtons[static_cast<std::size_t>(i)], i, 0);
        tg->addWidget(combos[i - 3], i, 1);
        cmd_EditFGC[static_cast<std::size_t>(i)] = Element(new QPushButton("..."), "cmd_EditFGC", i);
        cmd_EditFGC[static_cast<std::size_t>(i)]->setMaximumWidth(32);
        tg->addWidget(cmd_EditFGC[static_cast<std::size_t>(i)], i, 2);
    }
    tg->addWidget(TV_Sites, 6, 0, 1, 3);
    tg->addWidget(cmd_DeselectAll, 7, 0);
    tg->setRowStretch(6, 1);
    tg->setColumnStretch(1, 1);

    auto* row = new QHBoxLayout(page);
    row->addWidget(seasons, 1);
    row->addWidget(sites, 2);
    return page;
}

QWidget* frm_Update::BuildGainTab() {
    auto* page = new QWidget;
    auto* gains = Named(new QGroupBox("Automatic calculation of effective gain"), "Frame_Effective", 30040);
    auto* eg = new QGridLayout(gains);
    // Both groups are made from this one list, so an id from 0 to 3 names the same method for rain
    // and for irrigation.
    const std::initializer_list<std::pair<const char*, int>> methods = {
        {"None", 30043}, {"Effective = delivered", 30044}, {"Formula", 30045}, {"Use DWU", 30046}};
    std::vector<QRadioButton*> rain;
    std::vector<QRadioButton*> irrigation;
    Opt_RainMethod = Options(this, "Opt_RainMethod", methods, rain);
    Opt_IrrigationMethod = Options(this, "Opt_IrrigationMethod", methods, irrigation);
    const std::vector<QRadioButton*>* columns[] = {&rain, &irrigation};
    eg->addWidget(Named(new QLabel("Rain"), "Lbl_Rain", 30041), 0, 1);
    eg->addWidget(Named(new QLabel("Irrigation"), "Lbl_Irrigation", 30042), 0, 2);
    // k is 0 for rain and 1 for irrigation, in the grid column as in the arrays of formulas and
    // check boxes. Box depends on this when it maps the two re-calculate settings.
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 4; ++i) eg->addWidget(columns[k]->at(static_cast<std::size_t>(i)), 1 + i, 1 + k);
        Txt_EffectiveFormula[static_cast<std::size_t>(k)] = Element(new QLineEdit, "Txt_EffectiveFormula", k);
        eg->addWidget(Txt_EffectiveFormula[static_cast<std::size_t>(k)], 5, 1 + k);
        Chk_ReCalculateEffective[static_cast<std::size_t>(k)] =
            Element(new QCheckBox("Re-calculate in Update"), "Chk_ReCalculateEffective", k, 30047);
        eg->addWidget(Chk_ReCalculateEffective[static_cast<std::size_t>(k)], 6, 1 + k);
    }
    Cmb_EffectiveDWU = Element(new QComboBox, "Cmb_EffectiveDWU", 0);
    Lbl_EffectiveDWU = ValueLabel("Lbl_EffectiveDWU", 0);
    auto* useLabel = Named(new QLabel("Use DWU:"), "Lbl_UseDWU", 30048);
    useLabel->setBuddy(Cmb_EffectiveDWU);
    eg->addWidget(useLabel, 7, 0);
    eg->addWidget(Cmb_EffectiveDWU, 7, 1);
    eg->addWidget(Lbl_EffectiveDWU, 7, 2);
    eg->addWidget(Named(new QLabel(" Effective = RZ1 -  RZ1(lastweek) + DWU * days "), "Lbl_EffectiveRule", 30051), 8,
                  0, 1, 3);
    Chk_ChopToFull = Named(new QCheckBox("Chop gains to full point"), "Chk_ChopToFull", 30049);
    Chk_KeepPositive = Named(new QCheckBox("{Positive effective gains}"), "Chk_KeepPositive", 30050);
    // Outside the window's visible area, as ever: the setting passes through.
    Chk_KeepPositive->setParent(gains);
    // The box is hidden but must exist, since Box returns it for KeepPositive and the logic reads
    // and sets it there. No layout takes it in, so without the parent set above nothing would
    // delete it.
    Chk_KeepPositive->setVisible(false);
    eg->addWidget(Chk_ChopToFull, 9, 0, 1, 3);

    auto* pdwu = Named(new QGroupBox("Calculate PDWU..."), "Frame_PDWU", 30055);
    auto* pg = new QGridLayout(pdwu);
    std::vector<QRadioButton*> method;
    Opt_Method = Options(this, "Opt_Method",
                         {{"Copy DWU", 30056},
                          {"Calculate PDWU from effective gains", 30057},
                          {"Calculate Effective gains assuming DWU=", 30058}},
                         method);
    Cmb_IrrigDWU = Named(new QComboBox, "Cmb_IrrigDWU");
    Lbl_IrrigDWU = ValueLabel("Lbl_IrrigDWU");
    // Each method's rule stands under its button, not beside it: side by
    // side the frame alone was wider than a 1024-pixel screen.
    const auto rule = [](QLabel* label) {
        label->setIndent(24);
        return label;
    };
    pg->addWidget(method[0], 0, 0, 1, 3);
    pg->addWidget(rule(Named(new QLabel("PDWU = PDWU(lastWeek)"), "Lbl_Copy", 30059)), 1, 0, 1, 3);
    pg->addWidget(method[1], 2, 0, 1, 3);
    pg->addWidget(rule(Named(new QLabel("PDWU = (RZ1(lastweek) - RZ1 + EffectiveGain) / days"), "Lbl_Calc", 30060)), 3,
                  0, 1, 3);
    pg->addWidget(method[2], 4, 0);
    pg->addWidget(Cmb_IrrigDWU, 4, 1);
    pg->addWidget(Lbl_IrrigDWU, 4, 2);
    pg->addWidget(Named(new QLabel("ProbeDWU if Ok: Use EstimatedDWU if outside dwu limits"), "Lbl_IfOk", 30061), 5, 0,
                  1, 3);

    auto* demo = Named(new QGroupBox("Demonstration"), "Frame_Demo", 30065);
    auto* dg = new QGridLayout(demo);
    std::vector<QRadioButton*> types;
    opt_GainType = Options(this, "opt_GainType",
                           {{"Rain", 30066}, {"Cyclic", 30067}, {"Continous", 30068}, {"Flood", 30069}}, types);
    // One type is ticked from the start, so the demonstration has a choice to go by before the
    // user clicks.
    types[0]->setChecked(true);
    auto* typeRow = new QHBoxLayout;
    for (QRadioButton* b : types) typeRow->addWidget(b);
    typeRow->addStretch();
    dg->addLayout(typeRow, 0, 0, 1, 4);
    Pic_Demo = Named(new draw::QtPictureSurface, "Pic_Demo");
    Pic_Demo->setMinimumSize(380, 220);
    // Without tracking Qt reports moves only while a button is held down, and the cursor could not
    // change its shape as it passes over something that can be dragged.
    Pic_Demo->setMouseTracking(true);
    Pic_Demo->installEventFilter(this);
    dg->addWidget(Pic_Demo, 1, 0, 1, 4);
    txt_DeliveredAMT = Named(new QLineEdit, "txt_DeliveredAMT");
    Txt_EffectiveAMT = Named(new QLineEdit, "Txt_EffectiveAMT");
    txt_EstimatedDWU = Named(new QLineEdit, "txt_EstimatedDWU");
    Lbl_DeliveredStatus = Named(new QLabel, "Lbl_DeliveredStatus");
    Lbl_EffectiveStatus = Named(new QLabel, "Lbl_EffectiveStatus");
    Lbl_CalculatedGain[0] = ValueLabel("Lbl_CalculatedGain", 0);
    Lbl_CalculatedGain[1] = ValueLabel("Lbl_CalculatedGain", 1);
    Lbl_ProbeDWU = ValueLabel("Lbl_ProbeDWU");
    // The estimated figure has no status label; the null pointer leaves its third column free for
    // the "Probe DWU:" caption placed further down.
    const std::tuple<const char*, const char*, int, QLineEdit*, QLabel*> boxes[] = {
        {"Delivered:", "Lbl_Delivered", 30070, txt_DeliveredAMT, Lbl_DeliveredStatus},
        {"Effective:", "Lbl_Effective", 30071, Txt_EffectiveAMT, Lbl_EffectiveStatus},
        {"EstDWU:", "Lbl_EstDWU", 30072, txt_EstimatedDWU, nullptr}};
    // Row 0 holds the types and row 1 the picture. Delivered, Effective and EstDWU thus fall on
    // rows 2, 3 and 4, the rows named outright for the calculated gains and the probe value.
    int r = 2;
    for (const auto& [caption, name, tag, edit, status] : boxes) {
        auto* label = Named(new QLabel(caption), name, tag);
        label->setBuddy(edit);
        dg->addWidget(label, r, 0);
        dg->addWidget(edit, r, 1);
        if (status) dg->addWidget(status, r, 2);
        ++r;
    }
    dg->addWidget(Lbl_CalculatedGain[0], 2, 3);
    dg->addWidget(Lbl_CalculatedGain[1], 3, 3);
    dg->addWidget(Named(new QLabel("Probe DWU:"), "Lbl_ProbeCaption", 30073), 4, 2);
    dg->addWidget(Lbl_ProbeDWU, 4, 3);
    dg->setRowStretch(1, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(gains);
    left->addWidget(pdwu);
    left->addStretch();
    auto* row = new QHBoxLayout(page);
    row->addLayout(left);
    row->addWidget(demo, 1);
    return page;
}

QWidget* frm_Update::BuildOptionsTab() {
    auto* page = new QWidget;
    auto* limits = Named(new QGroupBox("Scheduling DWU limits"), "Frame_Limits", 30085);
    auto* lg = new QGridLayout(limits);
    const char* captions[] = {"Minimum:", "Maximum:"};
    for (int i = 0; i < 2; ++i) {
        auto* combo = Element(new QComboBox, "Cmb_DWULimitFormula", i);
        combo->setEditable(true);
        combo->setMinimumWidth(180);
        // The filter reports when the focus leaves the combo, which is when a limit formula typed
        // into it goes to the logic.
        combo->installEventFilter(this);
        Cmb_DWULimitFormula[static_cast<std::size_t>(i)] = combo;
        auto* label = Element(new QLabel(captions[i]), "Lbl_Limit", i, 30080 + i);
        label->setBuddy(combo);
        Lbl_DWULimit[static_cast<std::size_t>(i)] = ValueLabel("Lbl_DWULimit", i);
        lg->addWidget(label, i, 0);
        lg->addWidget(combo, i, 1);
        lg->addWidget(Lbl_DWULimit[static_cast<std::size_t>(i)], i, 2);
    }
    txt_MultipleUpdates = Named(new QLineEdit, "txt_MultipleUpdates");
    txt_MultipleUpdates->setMaximumWidth(80);
    auto* multiple = Named(new QLabel("Multiple updates:"), "Lbl_Multiple", 30082);
    multiple->setBuddy(txt_MultipleUpdates);
    chk_GainDWUTrace = Named(new QCheckBox("Trace"), "chk_GainDWUTrace", 30083);
    Chk_AutoEffectiveTrace = Named(new QCheckBox("Trace Autoeffective"), "Chk_AutoEffectiveTrace", 30084);
    // The button stands on this page but belongs to the same array as those at the bottom, so it
    // is connected and enabled by its number like them.
    Cmd_DoIt[4] = Element(new QPushButton("Set Defaults"), "Cmd_DoIt", 4, 30009);
    auto* grid = new QGridLayout(page);
    grid->addWidget(limits, 0, 0, 1, 3);
    grid->addWidget(multiple, 1, 0);
    grid->addWidget(txt_MultipleUpdates, 1, 1);
    grid->addWidget(chk_GainDWUTrace, 2, 0);
    grid->addWidget(Chk_AutoEffectiveTrace, 3, 0);
    grid->addWidget(Cmd_DoIt[4], 4, 0);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget* frm_Update::BuildSchedulingTab() {
    auto* page = new QWidget;
    auto* from = Named(new QGroupBox("From..."), "Frame_From", 30090);
    std::vector<QRadioButton*> buttons;
    Opt_ScheduleFrom =
        Options(this, "Opt_ScheduleFrom", {{"Latest reading", 30091}, {"Global season start:", 30092}}, buttons);
    // Both date boxes are made before either frame is filled: number 0, the season start, goes
    // under "From..." and number 1, the season end, under the frame after it.
    for (int i = 0; i < 2; ++i) {
        Txt_SeasonDate[static_cast<std::size_t>(i)] = Element(new QLineEdit, "Txt_SeasonDate", i);
        SetTag(Txt_SeasonDate[static_cast<std::size_t>(i)], "c~DT");
        Txt_SeasonDate[static_cast<std::size_t>(i)]->installEventFilter(this);
    }
    auto* fg = new QGridLayout(from);
    fg->addWidget(buttons[0], 0, 0);
    fg->addWidget(buttons[1], 1, 0);
    fg->addWidget(Txt_SeasonDate[0], 1, 1);
    auto* until = Named(new QGroupBox("Untill..."), "Frame_Until", 30093);
    auto* ug = new QGridLayout(until);
    auto* endLabel = Named(new QLabel("Global season end:"), "Lbl_SeasonEnd", 30094);
    endLabel->setBuddy(Txt_SeasonDate[1]);
    ug->addWidget(endLabel, 0, 0);
    ug->addWidget(Txt_SeasonDate[1], 0, 1);
    Chk_WholeSeasonScheduling[0] =
        Element(new QCheckBox("Save schedule summary for different rainfall scenarios for reports to SCHEDULE"),
                "Chk_WholeSeasonScheduling", 0, 30095);
    Chk_WholeSeasonScheduling[1] =
        Element(new QCheckBox("Also save date and amount of each scheduled irrigation to SCHDETAIL"),
                "Chk_WholeSeasonScheduling", 1, 30096);
    Chk_SaveAllocation = Named(new QCheckBox("Save the calculated total volume required to SITES.ALLOCATIONVOL"),
                               "Chk_SaveAllocation", 30097);
    auto* v = new QVBoxLayout(page);
    v->addWidget(from);
    v->addWidget(until);
    v->addWidget(Chk_WholeSeasonScheduling[0]);
    v->addWidget(Chk_WholeSeasonScheduling[1]);
    v->addWidget(Chk_SaveAllocation);
    v->addStretch();
    return page;
}

void frm_Update::Bind() {
    // These three helpers store an adapter and give out a bare pointer to it. The vectors hold
    // unique_ptr, so when one grows the adapters themselves stay where they are and pointers given
    // out earlier remain valid.
    auto option = [this](QButtonGroup* g) {
        options_.push_back(std::make_unique<QtOptionGroup>(g));
        return options_.back().get();
    };
    auto combo = [this](QComboBox* c) {
        combos_.push_back(std::make_unique<QtComboBox>(c));
        return combos_.back().get();
    };
    auto text = [this](QWidget* w) {
        texts_.push_back(std::make_unique<QtTextControl>(w));
        return texts_.back().get();
    };
    // These two adapters are members of their own; the tree's is needed later as well, when
    // Connect turns tree items into numbers.
    seasons_ = std::make_unique<QtListBox>(Lst_Seasons, true);
    sites_ = std::make_unique<QtTreeView>(TV_Sites);
    UpdateOptionsControls c;
    c.Opt_WhichSeason = option(Opt_WhichSeason);
    c.Opt_WhichSite = option(Opt_WhichSite);
    c.Opt_RainMethod = option(Opt_RainMethod);
    c.Opt_IrrigationMethod = option(Opt_IrrigationMethod);
    c.Opt_Method = option(Opt_Method);
    c.Opt_ScheduleFrom = option(Opt_ScheduleFrom);
    c.opt_GainType = option(opt_GainType);
    c.Lst_Seasons = seasons_.get();
    c.TV_Sites = sites_.get();
    c.Cmb_Groups = combo(Cmb_Groups);
    c.Cmb_Farms = combo(Cmb_Farms);
    c.Cmb_Crops = combo(Cmb_Crops);
    c.Cmb_IrrigDWU = combo(Cmb_IrrigDWU);
    c.Cmb_EffectiveDWU = combo(Cmb_EffectiveDWU);
    for (std::size_t i = 0; i < 2; ++i) {
        c.Cmb_DWULimitFormula[i] = combo(Cmb_DWULimitFormula[i]);
        c.Txt_EffectiveFormula[i] = text(Txt_EffectiveFormula[i]);
        c.Lbl_CalculatedGain[i] = text(Lbl_CalculatedGain[i]);
        c.Lbl_DWULimit[i] = text(Lbl_DWULimit[i]);
        c.Txt_SeasonDate[i] = text(Txt_SeasonDate[i]);
    }
    c.lbl_CurrentSeason = text(lbl_CurrentSeason);
    c.txt_MultipleUpdates = text(txt_MultipleUpdates);
    c.Lbl_EffectiveDWU = text(Lbl_EffectiveDWU);
    c.Lbl_IrrigDWU = text(Lbl_IrrigDWU);
    c.Lbl_ProbeDWU = text(Lbl_ProbeDWU);
    c.txt_EstimatedDWU = text(txt_EstimatedDWU);
    c.Txt_EffectiveAMT = text(Txt_EffectiveAMT);
    c.txt_DeliveredAMT = text(txt_DeliveredAMT);
    c.Lbl_EffectiveStatus = text(Lbl_EffectiveStatus);
    c.Lbl_DeliveredStatus = text(Lbl_DeliveredStatus);
    c.Pic_Status = Pic_Status;
    c.Pic_Demo = Pic_Demo;
    // The struct is local, but what it points to is owned by the window or its widgets and
    // outlasts this call. The second argument gives the logic its way to the check boxes, buttons
    // and amount boxes.
    logic_->Bind(c, *this);
}

void frm_Update::Connect() {
    for (int i = 0; i < 5; ++i)
        connect(Cmd_DoIt[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { logic_->Cmd_DoIt_Click(i); });
    // All of these change how gains and water use are worked out, so they share one handler. The
    // id is dropped, because the logic can read the choice from the groups it got in Bind.
    for (QButtonGroup* g : {Opt_RainMethod, Opt_IrrigationMethod, Opt_Method})
        connect(g, &QButtonGroup::idClicked, this, [this](int) { logic_->OptionClicked(); });
    connect(Cmb_EffectiveDWU, &QComboBox::activated, this, [this](int) { logic_->OptionClicked(); });
    connect(Cmb_IrrigDWU, &QComboBox::activated, this, [this](int) { logic_->OptionClicked(); });
    connect(Chk_ChopToFull, &QCheckBox::clicked, this, [this] { logic_->OptionClicked(); });
    connect(Chk_KeepPositive, &QCheckBox::clicked, this, [this] { logic_->OptionClicked(); });
    connect(opt_GainType, &QButtonGroup::idClicked, this, [this](int) { logic_->Opt_GainType_Click(); });
    connect(Opt_WhichSeason, &QButtonGroup::idClicked, this, [this](int) { logic_->Opt_WhichSeason_Click(); });
    connect(Opt_WhichSite, &QButtonGroup::idClicked, this, [this](int) { logic_->Opt_WhichSite_Click(); });
    // The numbers are those of the matching buttons in Opt_WhichSite: 3 for Group, 4 for Farm and
    // 5 for Crop.
    connect(Cmb_Groups, &QComboBox::activated, this, [this](int) { logic_->Cmb_Click(3); });
    connect(Cmb_Farms, &QComboBox::activated, this, [this](int) { logic_->Cmb_Click(4); });
    connect(Cmb_Crops, &QComboBox::activated, this, [this](int) { logic_->Cmb_Click(5); });
    for (int i = 3; i < 6; ++i)
        connect(cmd_EditFGC[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            // The window stays on show during the edit, so showEvent does not come again; Activate
            // is called by hand to let the logic catch up with what was edited.
            logic_->Cmd_EditFGC_Click(i);
            Activate();
        });
    // The season is known by the number in the item's UserRole data and not by its row. Qt raises
    // this signal for changes made in code as well as for the user's ticks.
    connect(Lst_Seasons, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        logic_->Lst_Seasons_ItemCheck(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    });
    auto number = [this](QTreeWidgetItem* item) { return sites_->NumberOf(item); };
    // Ticking a site raises itemChanged, and the same mouse click also raises itemClicked, so the
    // logic can get both calls for one click.
    connect(TV_Sites, &QTreeWidget::itemChanged, this,
            [this, number](QTreeWidgetItem* item, int) { logic_->TV_Sites_NodeCheck(number(item)); });
    connect(TV_Sites, &QTreeWidget::itemClicked, this,
            [this, number](QTreeWidgetItem* item, int) { logic_->TV_Sites_NodeClick(number(item)); });
    // itemClicked comes from the mouse alone. Moving through the tree with the keys is joined
    // here, so that it has the same effect.
    OnCurrentMovedByKey(TV_Sites, [this, number] { logic_->TV_Sites_NodeClick(number(TV_Sites->currentItem())); });
    connect(cmd_DeselectAll, &QPushButton::clicked, this, [this] { logic_->Cmd_DeselectAll_Click(); });
    // toggled also fires when SetChecked changes a box, so these two trace boxes call the logic
    // back even when the logic itself set them. The boxes joined by clicked do not.
    for (QCheckBox* box : {chk_GainDWUTrace, Chk_AutoEffectiveTrace})
        connect(box, &QCheckBox::toggled, this, [this] { logic_->Chk_Trace_Click(); });
    for (QCheckBox* box : Chk_WholeSeasonScheduling)
        connect(box, &QCheckBox::clicked, this, [this] { logic_->Chk_WholeSeasonScheduling_Click(); });
    // Each of these boxes reports twice: at every keystroke, and when editing ends by Return or by
    // leaving the box. textEdited is not raised by setText, so the logic can write a result into
    // the neighbouring box without that box answering with a change of its own.
    connect(Txt_EffectiveAMT, &QLineEdit::textEdited, this, [this] { logic_->Txt_EffectiveAMT_Change(); });
    connect(Txt_EffectiveAMT, &QLineEdit::editingFinished, this, [this] { logic_->Txt_EffectiveAMT_LostFocus(); });
    connect(txt_DeliveredAMT, &QLineEdit::textEdited, this, [this] { logic_->Txt_DeliveredAMT_Change(); });
    connect(txt_DeliveredAMT, &QLineEdit::editingFinished, this, [this] { logic_->Txt_DeliveredAMT_LostFocus(); });
    connect(txt_EstimatedDWU, &QLineEdit::textEdited, this, [this] { logic_->Txt_EstimatedDWU_Change(); });
    connect(txt_EstimatedDWU, &QLineEdit::editingFinished, this, [this] { logic_->Txt_EstimatedDWU_LostFocus(); });
    for (int i = 0; i < 2; ++i) {
        QLineEdit* date = Txt_SeasonDate[static_cast<std::size_t>(i)];
        connect(date, &QLineEdit::textEdited, this, [this, i] { logic_->Txt_SeasonDate_Change(i); });
        connect(date, &QLineEdit::editingFinished, this, [this, i] { logic_->Txt_SeasonDate_LostFocus(i); });
    }
}

bool frm_Update::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == Pic_Demo && type == QEvent::Resize) {
        // Drawn again at its new size once the picture has taken it.
        QMetaObject::invokeMethod(
            this, [this] { logic_->CalculateAndPlot(); }, Qt::QueuedConnection);
        // The event goes on to the picture, which has to take its new size before the queued
        // drawing runs.
        return false;
    }
    if (watched == Pic_Demo &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
        // The position counts from the picture's own upper left corner, the coordinates in which
        // the logic looks for what was hit.
        const QPointF p = static_cast<QMouseEvent*>(event)->position();
        if (type == QEvent::MouseButtonPress) {
            logic_->Pic_Demo_MouseDown(p.x(), p.y());
            // The cursor changes on a press only if the logic has really taken hold of something.
            if (logic_->Demo().Dragging()) Pic_Demo->setCursor(Qt::SizeVerCursor);
        } else if (type == QEvent::MouseMove) {
            const bool over = logic_->Pic_Demo_MouseMove(p.x(), p.y());
            // The logic answers whether the pointer is over something that can be moved, so the
            // arrow returns as soon as it is not.
            Pic_Demo->setCursor(over ? Qt::SizeVerCursor : Qt::ArrowCursor);
        } else {
            logic_->Pic_Demo_MouseUp();
        }
        // Mouse events on the picture stop here and get no further handling by the widget. A
        // resize or a loss of focus is let through.
        return true;
    }
    // There is no return here: the combo still has to handle the loss of focus itself.
    if (type == QEvent::FocusOut) {
        for (int i = 0; i < 2; ++i)
            if (watched == Cmb_DWULimitFormula[static_cast<std::size_t>(i)]) logic_->Cmb_DWULimitFormula_LostFocus(i);
    }
    return QDialog::eventFilter(watched, event);
}

// The one place where the logic's names for check boxes meet the widgets; Checked, SetChecked and
// EnableCheck all go through it. A new UpdateCheck value needs a case here.
QCheckBox* frm_Update::Box(UpdateCheck box) const {
    switch (box) {
        case UpdateCheck::WholeSeason: return chk_WholeSeason;
        case UpdateCheck::ReCalculateRain: return Chk_ReCalculateEffective[0];
        case UpdateCheck::ReCalculateIrrigation: return Chk_ReCalculateEffective[1];
        case UpdateCheck::ChopToFull: return Chk_ChopToFull;
        case UpdateCheck::KeepPositive: return Chk_KeepPositive;
        case UpdateCheck::GainDWUTrace: return chk_GainDWUTrace;
        case UpdateCheck::AutoEffectiveTrace: return Chk_AutoEffectiveTrace;
        case UpdateCheck::WholeSeasonScheduling0: return Chk_WholeSeasonScheduling[0];
        case UpdateCheck::WholeSeasonScheduling1: return Chk_WholeSeasonScheduling[1];
        case UpdateCheck::SaveAllocation: return Chk_SaveAllocation;
    }
    // Reached just for a value outside the cases above. The switch has no default, so a compiler
    // can warn when a new name lacks its case.
    return chk_WholeSeason;
}

bool frm_Update::Checked(UpdateCheck box) const { return Box(box)->isChecked(); }
void frm_Update::SetChecked(UpdateCheck box, bool on) { Box(box)->setChecked(on); }
void frm_Update::EnableCheck(UpdateCheck box, bool on) { Box(box)->setEnabled(on); }
// The index runs from 0 to 4, as in Connect; at throws for a number outside the array instead of
// touching foreign memory.
void frm_Update::EnableButton(int index, bool on) { Cmd_DoIt.at(static_cast<std::size_t>(index))->setEnabled(on); }

void frm_Update::SetButtonCaption(int index, std::string_view caption) {
    // A string_view need not end in a zero byte, so the length is passed along with the data.
    Cmd_DoIt.at(static_cast<std::size_t>(index))
        ->setText(QString::fromUtf8(caption.data(), static_cast<int>(caption.size())));
}

// Only the delivered and effective amounts are switched; the box for the estimated DWU stays as it
// is.
void frm_Update::EnableAmountBoxes(bool on) {
    txt_DeliveredAMT->setEnabled(on);
    Txt_EffectiveAMT->setEnabled(on);
}

// accept reaches done with Accepted, and done asks QueryUnload only for Rejected. A close ordered
// by the logic is therefore not put to the logic again.
void frm_Update::Hide() { accept(); }

// This asks for a repaint and returns at once; nothing is calculated here.
void frm_Update::PictureChanged() { Pic_Demo->update(); }

void frm_Update::SetTab(int index) {
    // Kept for showEvent, which sets the tab once more at the first showing. Once the window has
    // been shown, the tab widget is no longer changed from here.
    startTab_ = index;
    logic_->SetTab(index);
    if (!loaded_) SSTab1->setCurrentIndex(index);
}

void frm_Update::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The start tab is applied a single time, so if the window is shown again the page the user
    // left open stays.
    if (!loaded_) {
        loaded_ = true;
        SSTab1->setCurrentIndex(startTab_);
    }
    // Activate runs at each showing and after the tab is set, so the logic begins with the right
    // page in front.
    Activate();
}

void frm_Update::Activate() { logic_->Activate(); }

void frm_Update::done(int result) {
    // A run in progress is asked to stop; the window stays.
    if (result == QDialog::Rejected && !logic_->QueryUnload()) return;
    // Reached when the close is certain: after a refusal above, the place is not saved. Escape and
    // the title bar arrive as Rejected and are asked; accept comes straight here.
    WindowSaveState(this, kPlaceSection);
    QDialog::done(result);
}

void ShowUpdateOptionsModal(QWidget* parent, int tab) {
    frm_Update window(parent);
    // The tab has to be set before exec, because exec shows the window and showEvent then uses it.
    // The window is local, so its logic ends with this call.
    window.SetTab(tab);
    window.exec();
}

void ShowUpdateOptions(QWidget* parent, bool justOneSite) {
    frm_Update window(parent);
    // Set before exec for the same reason: the first Activate runs while the window is being
    // shown, and the choice must be in place by then.
    window.SetJustOneSite(justOneSite);
    window.exec();
}

}  // namespace terva
