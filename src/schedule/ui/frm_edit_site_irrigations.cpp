/*
 * Builds the site delivery dialog in Qt and connects it to SiteDeliveryLogic, which does the
 * loading, saving and calculating. The constructor creates the widgets, wraps them in adapters
 * that let the logic work without Qt types, then routes user signals to the logic. The logic
 * answers through the ISiteDeliveryView methods at the end, which enable, tick and hide things.
 * Arrays of widgets are indexed by field, check and group numbers shared with the logic, so those
 * numbers must agree on both sides. Closing only hides the dialog, and the closing_ flag keeps the
 * ways of leaving it from saving twice.
 */
#include "schedule/ui/frm_edit_site_irrigations.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "editors/site_editor/site_editor_hooks.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text_control.h"

namespace terva {

namespace {

// Settings section for the window state. The load in the constructor and the saves in done and
// HideWindow must use the same one, or the state is not found again.
constexpr const char* kSection = "SiteDelivery";
// Floor for the width of the sites list; FitSitesList widens the list from here but does not go
// below it.
constexpr int kSitesListWidth = 150;

// Makes a label without a parent; the layout it is added to hands it to the window. A tag of 0
// leaves it untagged. A buddy gives the label's & shortcut a widget to move the focus to.
QLabel* Caption(const char* text, int tag, QWidget* buddy = nullptr) {
    auto* label = new QLabel(text);
    if (tag) SetTag(label, tag);
    if (buddy) label->setBuddy(buddy);
    return label;
}

}  // namespace

// Hands out one shared window, created at the first call. The QPointer turns null when a parent
// deletes the window, so the next call builds a new one instead of returning a dangling reference.
// The parent argument counts only in a call that creates the window.
Frm_EditSiteIrrigations& SiteDeliveryWindow(QWidget* parent) {
    static QPointer<Frm_EditSiteIrrigations> window;
    if (!window) window = new Frm_EditSiteIrrigations(parent);
    return *window;
}

// The order matters: widgets first, then adapters, then the logic that receives them, then the
// signals, and last the captions and the first load.
Frm_EditSiteIrrigations::Frm_EditSiteIrrigations(QWidget* parent) : QDialog(parent) {
    setObjectName("Frm_EditSiteIrrigations");
    SetTag(this, "12400");
    setWindowTitle("Site delivery");
    setModal(true);
    // Has to come first, since the adapters below take the widget pointers that this fills in.
    Build();
    // Holds plain pointers only. The adapters belong to texts_, lists_ and groups_, and the logic
    // keeps its own copy of this struct, so the local may go away.
    SiteDeliveryControls c;
    for (int i = 0; i < kDeliveryFields; ++i) {
        // Each adapter is allocated on its own, so the pointer put in c stays valid when the
        // vector grows.
        texts_.push_back(std::make_unique<QtTextControl>(Txt_Site[static_cast<std::size_t>(i)]));
        c.site[static_cast<std::size_t>(i)] = texts_.back().get();
        // The cast gives null for a line edit, so siteList stays null for the fields that are not
        // combos.
        if (auto* combo = qobject_cast<QComboBox*>(Txt_Site[static_cast<std::size_t>(i)])) {
            lists_.push_back(std::make_unique<QtComboBox>(combo));
            c.siteList[static_cast<std::size_t>(i)] = lists_.back().get();
        }
    }
    const auto text = [this](QWidget* w) {
        texts_.push_back(std::make_unique<QtTextControl>(w));
        return texts_.back().get();
    };
    for (int i = 0; i < 8; ++i) {
        c.calculated[static_cast<std::size_t>(i)] = text(lbl_Calculated[static_cast<std::size_t>(i)]);
        c.criticalLabel[static_cast<std::size_t>(i)] = text(lbl_CriticalDate[static_cast<std::size_t>(i)]);
    }
    c.global = text(Txt_Global);
    c.seasonStartProportion = text(Txt_SeasonStartProportion);
    c.dwuLimit = {text(Cmb_DWULimitFormula[0]), text(Cmb_DWULimitFormula[1])};
    c.limitText = {text(Txt_LimitStored[0]), text(Txt_LimitStored[1])};
    for (int g = 0; g < kDeliveryGroups; ++g) {
        groups_.push_back(std::make_unique<QtOptionGroup>(Groups[static_cast<std::size_t>(g)]));
        c.groups[static_cast<std::size_t>(g)] = groups_.back().get();
    }
    // Takes ownership of the new adapter and returns the same pointer for c.
    const auto list = [this](IListControl* l) {
        lists_.emplace_back(l);
        return l;
    };
    c.dwuKeyRow = list(new QtComboBox(Cmb_DWUKeyRow));
    c.crop = list(new QtComboBox(Cmb_Crop));
    c.farms = list(new QtComboBox(Cmb_Farms));
    c.sites = list(new QtListBox(Lst_Sites));
    c.id = text(Lbl_ID);
    c.status = text(Lbl_Status);
    // The logic stores a reference to this view, not a copy. It is owned by the window through
    // logic_, so the two go together.
    ISiteDeliveryView& view = *this;
    logic_ = std::make_unique<SiteDeliveryLogic>(c, view);

    // Events: what the user does goes to the logic, which ignores it while
    // it fills the controls itself.
    for (int i = 0; i < kDeliveryFields; ++i) {
        QWidget* w = Txt_Site[static_cast<std::size_t>(i)];
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // textEdited fires for typing but not for setText, so texts filled in by the program
            // do not arrive here as changes.
            connect(edit, &QLineEdit::textEdited, this, [this, i] {
                logic_->SiteChange(i);
                // Field 0 is the name, so the width of the sites list is measured again after each
                // edit of it.
                if (i == 0) FitSitesList();
            });
            connect(edit, &QLineEdit::editingFinished, this, [this, i] { logic_->SiteLostFocus(i); });
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // A combo can change in two ways, by typing and by picking from the list, and each has
            // its own signal. Both lead to the same SiteChange.
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, i] { logic_->SiteChange(i); });
            connect(combo, &QComboBox::activated, this, [this, i] { logic_->SiteChange(i); });
            connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, i] { logic_->SiteLostFocus(i); });
        }
    }
    connect(Txt_Global, &QLineEdit::textEdited, this, [this] { logic_->GlobalChange(); });
    connect(Txt_Global, &QLineEdit::editingFinished, this, [this] { logic_->GlobalLostFocus(); });
    connect(Txt_SeasonStartProportion, &QLineEdit::textEdited, this, [this] { logic_->Changed(); });
    for (QComboBox* combo : Cmb_DWULimitFormula) {
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] { logic_->Changed(); });
        connect(combo, &QComboBox::activated, this, [this] { logic_->Changed(); });
    }
    // clicked is used rather than toggled, because setChecked from SetChecked also emits toggled
    // and would look like a click by the user.
    for (int k = 0; k < kDeliveryChecks; ++k) {
        connect(Checks[static_cast<std::size_t>(k)], &QCheckBox::clicked, this, [this, k] { logic_->CheckClick(k); });
    }
    // The id passed on is the index that Option gave the button when adding it to its group.
    for (int g = 0; g < kDeliveryGroups; ++g) {
        connect(Groups[static_cast<std::size_t>(g)], &QButtonGroup::idClicked, this,
                [this, g](int id) { logic_->OptionClick(g, id); });
    }
    connect(Cmb_DWUKeyRow, &QComboBox::activated, this, [this] { logic_->DWUKeyRowClick(); });
    connect(Cmb_Crop, &QComboBox::activated, this, [this] { logic_->CropClick(); });
    // The width is fitted after FarmsClick has run, so that it is measured on what the list holds
    // by then.
    connect(Cmb_Farms, &QComboBox::activated, this, [this] {
        logic_->FarmsClick();
        FitSitesList();
    });
    // itemClicked covers the mouse only; the next line brings moves by keyboard to the same
    // handler.
    connect(Lst_Sites, &QListWidget::itemClicked, this, [this] { logic_->SitesClick(); });
    OnCurrentMovedByKey(Lst_Sites, [this] { logic_->SitesClick(); });
    connect(Cmd_Save, &QPushButton::clicked, this, [this] { logic_->CmdSave(); });
    connect(Cmd_Cancel, &QPushButton::clicked, this, [this] { logic_->CmdCancel(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { logic_->CmdClose(); });

    // Comes after Build, when the widgets and their tags are in place.
    LoadCaptions(this);
    logic_->Load();
    logic_->EnableControls();
    WindowLoadState(this, kSection, 9600, 6600, 0);
}

// Defined here, where the logic and the adapters are complete types, as unique_ptr needs to delete
// them.
Frm_EditSiteIrrigations::~Frm_EditSiteIrrigations() = default;

// Makes the box for field i, with the combo flag of the field table choosing its kind. The box has
// no parent yet: a tab builder must put it in a layout, or it would be neither shown in the dialog
// nor deleted with it. The tab builders together place all 30.
QWidget* Frm_EditSiteIrrigations::SiteBox(int i) {
    const DeliveryField& f = DeliveryFieldTable()[static_cast<std::size_t>(i)];
    QWidget* w = nullptr;
    if (f.combo) {
        auto* combo = new QComboBox;
        combo->setEditable(true);
        // Without this, pressing Return in an editable combo would add the typed text to its list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMinimumContentsLength(12);
        w = combo;
    } else {
        auto* edit = new QLineEdit;
        edit->setMinimumWidth(90);
        w = edit;
    }
    Element(w, f.combo ? "Cmb_Site" : "Txt_Site", i);
    Txt_Site[static_cast<std::size_t>(i)] = w;
    return w;
}

// Makes one radio button, whose index becomes its id in the group. That id comes back through
// idClicked and is what EnableDisplayUnit looks up. The names are in the order of the
// DeliveryGroup enum, so a new group needs its name at the same position.
QRadioButton* Frm_EditSiteIrrigations::Option(int group, int index, const char* caption, int tag) {
    static const char* const names[] = {"Opt_IrrigationMode", "Opt_IrrigationDisplayUnits",
                                        "Opt_ScheduleWith",   "Opt_CorrectForLimits",
                                        "Opt_CorrectPDWU",    "Opt_InitialAmount"};
    auto* button = new QRadioButton(caption);
    Element(button, names[group], index);
    SetTag(button, tag);
    Groups[static_cast<std::size_t>(group)]->addButton(button, index);
    return button;
}

void Frm_EditSiteIrrigations::Build() {
    // The groups must exist before the tabs are built, because Option adds each button to its
    // group at once.
    for (auto& g : Groups) g = new QButtonGroup(this);
    // All boxes are made before the tabs, which pick them by field number and not in numeric
    // order.
    for (int i = 0; i < kDeliveryFields; ++i) SiteBox(i);
    for (int i = 0; i < 8; ++i) {
        lbl_Calculated[static_cast<std::size_t>(i)] = new QLabel;
        Element(lbl_Calculated[static_cast<std::size_t>(i)], "lbl_Calculated", i);
        lbl_Calculated[static_cast<std::size_t>(i)]->setMinimumWidth(110);
        lbl_CriticalDate[static_cast<std::size_t>(i)] = new QLabel;
        Element(lbl_CriticalDate[static_cast<std::size_t>(i)], "lbl_CriticalDate", i);
    }
    // Only the last of the eight labels gets a fixed text here; it stands beside field 25.
    lbl_CriticalDate[7]->setText("Season End:");
    SetTag(lbl_CriticalDate[7], "12446");

    SSTab1 = new QTabWidget;
    Named(SSTab1, "SSTab1");
    SetTag(SSTab1, "12401");

    // The tabs appear in the order of these calls. BuildAroundTabs then places the finished tab
    // widget in the dialog.
    BuildMainTab();
    BuildScheduleTab();
    BuildDeliveryTab();
    BuildDatesTab();
    BuildGlobalTab();
    BuildSpareTab();
    BuildAroundTabs();
}

// Makes a check box and files it under its DeliveryCheck value. Each value needs one call during
// Build, since the constructor connects the whole array and Checked and SetChecked use its entries
// without a null test.
QCheckBox* Frm_EditSiteIrrigations::Check(int k, const char* name, const char* caption, int tag) {
    auto* box = new QCheckBox(caption);
    Named(box, name);
    SetTag(box, tag);
    Checks[static_cast<std::size_t>(k)] = box;
    return box;
}

void Frm_EditSiteIrrigations::BuildMainTab() {
    auto* main = new QWidget;
    auto* mainForm = new QFormLayout(main);
    mainForm->addRow(Caption("&Name:", 12410, Txt_Site[0]), Txt_Site[0]);
    mainForm->addRow(Caption("&Area:", 12411, Txt_Site[1]), Txt_Site[1]);
    mainForm->addRow(Caption("Allocation volume:", 12412, Txt_Site[5]), Txt_Site[5]);
    mainForm->addRow(Caption("Yield:", 12413, Txt_Site[26]), Txt_Site[26]);
    auto* type = new QGroupBox("Type");
    SetTag(type, "12414");
    auto* typeLayout = new QGridLayout(type);
    typeLayout->addWidget(Option(kOptIrrigationMode, 0, "Cyclic", 12415), 0, 0);
    typeLayout->addWidget(Option(kOptIrrigationMode, 1, "Not used", 12416), 0, 1);
    typeLayout->addWidget(Option(kOptIrrigationMode, 2, "Drip", 12417), 0, 2);
    typeLayout->addWidget(Caption("Calculate the amount required to reach a target in:", 12418, Txt_Site[12]), 1, 0, 1,
                          3);
    typeLayout->addWidget(Txt_Site[12], 2, 0);
    typeLayout->addWidget(Caption("days", 12419), 2, 1);
    mainForm->addRow(type);
    auto* units = new QGroupBox("Units");
    SetTag(units, "12420");
    auto* unitsLayout = new QHBoxLayout(units);
    int tag = 12421;
    int index = 0;
    // The position in this list sets both id and tag: "Time" is third, so it gets id 2 and tag
    // 12423. Reordering the captions would change which unit an id means.
    for (const char* caption : {"Depth", "Vol", "Time", "Vol/Emit"}) {
        unitsLayout->addWidget(Option(kOptDisplayUnits, index++, caption, tag++));
    }
    mainForm->addRow(units);
    SSTab1->addTab(main, "Main");
}

void Frm_EditSiteIrrigations::BuildScheduleTab() {
    auto* sched = new QWidget;
    auto* schedForm = new QGridLayout(sched);
    // Makes the "..." button for one formula field and passes that field's number on to
    // EditFormula. It serves fields 13, 14, 15 and 11.
    auto editFormula = [this](int i) {
        auto* button = new QPushButton("...");
        Element(button, "Cmd_EditFormula", i);
        button->setToolTip("Choose a season file for the formula");
        // logic_ is still null while the tabs are built. Capturing this is enough, as the pointer
        // is read only when the button is clicked.
        connect(button, &QPushButton::clicked, this, [this, i] { logic_->EditFormula(i); });
        return button;
    };
    schedForm->addWidget(Caption("&Upper limit:", 12430, Txt_Site[13]), 0, 0);
    schedForm->addWidget(Txt_Site[13], 0, 1);
    schedForm->addWidget(editFormula(13), 0, 2);
    schedForm->addWidget(Caption("&Lower limit:", 12431, Txt_Site[14]), 1, 0);
    schedForm->addWidget(Txt_Site[14], 1, 1);
    schedForm->addWidget(editFormula(14), 1, 2);
    // The text the site holds, beside the formula as it is shown: only read.
    for (int k = 0; k < 2; ++k) {
        auto* stored = new QLineEdit;
        stored->setReadOnly(true);
        stored->setFocusPolicy(Qt::NoFocus);
        stored->setMinimumWidth(90);
        // Carries the number of the combo it stands beside: k = 1 gives 14, in row 1 next to the
        // lower limit.
        Element(stored, "Txt_Site", 13 + k);
        Txt_LimitStored[static_cast<std::size_t>(k)] = stored;
        schedForm->addWidget(stored, k, 3);
    }
    auto* with = new QGroupBox("Schedule with...");
    SetTag(with, "12432");
    auto* withLayout = new QGridLayout(with);
    withLayout->addWidget(Option(kOptScheduleWith, 0, "Probe DWU", 12433), 0, 0);
    withLayout->addWidget(Option(kOptScheduleWith, 1, "Estimated DWU", 12434), 1, 0);
    // Field numbers do not follow the rows here: the estimate is field 16, and the historical
    // formula below it is field 15.
    withLayout->addWidget(Txt_Site[16], 1, 1);
    withLayout->addWidget(Option(kOptScheduleWith, 2, "Historical DWU", 12435), 2, 0);
    withLayout->addWidget(Txt_Site[15], 2, 1);
    withLayout->addWidget(editFormula(15), 2, 2);
    withLayout->addWidget(Option(kOptScheduleWith, 3, "Crop DWU", 12436), 3, 0);
    withLayout->addWidget(Option(kOptScheduleWith, 4, "Keydata formula", 12437), 4, 0);
    Cmb_DWUKeyRow = new QComboBox;
    Named(Cmb_DWUKeyRow, "Cmb_DWUKeyRow");
    withLayout->addWidget(Cmb_DWUKeyRow, 4, 1);
    schedForm->addWidget(with, 2, 0, 1, 3);
    auto* dwu = new QGroupBox("Daily water use");
    SetTag(dwu, "12438");
    auto* dwuLayout = new QGridLayout(dwu);
    dwuLayout->addWidget(Caption("Multiply by Crop factor:", 12439, Txt_Site[11]), 0, 0);
    dwuLayout->addWidget(Txt_Site[11], 0, 1);
    dwuLayout->addWidget(editFormula(11), 0, 2);
    dwuLayout->addWidget(Check(kChkUseKSoil, "Chk_UseKSoil", "Adjust DWU by Ksoil", 12440), 1, 0, 1, 3);
    dwuLayout->addWidget(Caption("KSoil file:", 12441, Txt_Site[28]), 2, 0);
    dwuLayout->addWidget(Txt_Site[28], 2, 1);
    auto* editKSoil = new QPushButton("edit");
    Named(editKSoil, "cmd_EditKSoil");
    SetTag(editKSoil, "12442");
    connect(editKSoil, &QPushButton::clicked, this, [this] { logic_->EditKSoil(); });
    dwuLayout->addWidget(editKSoil, 2, 2);
    schedForm->addWidget(dwu, 3, 0, 1, 3);
    // The empty row 4 takes the spare height, so the groups above stay together at the top.
    schedForm->setRowStretch(4, 1);
    SSTab1->addTab(sched, "Schedule");
}

void Frm_EditSiteIrrigations::BuildDeliveryTab() {
    auto* delivery = new QWidget;
    auto* deliveryLayout = new QVBoxLayout(delivery);
    auto* pumping = new QGroupBox("Pumping");
    SetTag(pumping, "12450");
    auto* pumpLayout = new QGridLayout(pumping);
    pumpLayout->addWidget(Caption("Pump:", 12451, Txt_Site[2]), 0, 0);
    pumpLayout->addWidget(Txt_Site[2], 0, 1);
    pumpLayout->addWidget(Caption("in", 12452, Txt_Site[3]), 0, 2);
    pumpLayout->addWidget(Txt_Site[3], 0, 3);
    pumpLayout->addWidget(Caption("=", 12453), 0, 4);
    // Fills two rows of two, leaving a column between them: labels 0 and 1 go to row 1, columns 1
    // and 3, and labels 2 and 3 to row 2, in the same columns.
    for (int i = 0; i < 4; ++i)
        pumpLayout->addWidget(lbl_Calculated[static_cast<std::size_t>(i)], 1 + i / 2, 1 + 2 * (i % 2));
    pumpLayout->addWidget(Caption("Deliver amount = ", 12454, Txt_Site[10]), 3, 0);
    pumpLayout->addWidget(Txt_Site[10], 3, 1);
    pumpLayout->addWidget(Caption("* required amount", 12455), 3, 2, 1, 2);
    deliveryLayout->addWidget(pumping);
    // Kept as a member so that EnableDripFrame can switch the whole group; disabling the frame
    // also disables the spacing boxes and read-outs inside it.
    Frame_Drip = new QGroupBox("Drip delivery");
    Named(Frame_Drip, "Frame_Drip");
    SetTag(Frame_Drip, "12456");
    auto* dripLayout = new QGridLayout(Frame_Drip);
    // Each entry is a field number with its caption and tag. The numbers are written out because
    // they have a gap: the emitter rate is field 29, after 6 to 9.
    const std::pair<int, std::pair<const char*, int>> spacings[] = {{6, {"Row space:", 12457}},
                                                                    {7, {"Emit Space:", 12458}},
                                                                    {8, {"Plant Space:", 12459}},
                                                                    {9, {"Wet width:", 12460}},
                                                                    {29, {"Emitter rate:", 12461}}};
    int row = 0;
    for (const auto& [i, caption] : spacings) {
        dripLayout->addWidget(Caption(caption.first, caption.second, Txt_Site[static_cast<std::size_t>(i)]), row, 0);
        dripLayout->addWidget(Txt_Site[static_cast<std::size_t>(i)], row, 1);
        ++row;
    }
    const std::pair<const char*, int> readouts[] = {
        {"Emitters/Area:", 12462}, {"Emitters:", 12463}, {"Vol/emitter:", 12464}, {"Wet area:", 12465}};
    // Continues the array of read-outs where the pumping group stopped: i = 2, "Vol/emitter:",
    // shows label 6.
    for (int i = 0; i < 4; ++i) {
        dripLayout->addWidget(Caption(readouts[i].first, readouts[i].second), i, 2);
        dripLayout->addWidget(lbl_Calculated[static_cast<std::size_t>(4 + i)], i, 3);
    }
    deliveryLayout->addWidget(Frame_Drip);
    auto* position = new QHBoxLayout;
    position->addWidget(Caption("Monitoring position:", 12466, Txt_Site[4]));
    position->addWidget(Txt_Site[4]);
    position->addWidget(Caption("0-100 factor to start irrigation before the predicted date", 12467), 1);
    deliveryLayout->addLayout(position);
    deliveryLayout->addStretch(1);
    SSTab1->addTab(delivery, "Delivery");
}

void Frm_EditSiteIrrigations::BuildDatesTab() {
    auto* dates = new QWidget;
    auto* datesLayout = new QGridLayout(dates);
    Cmb_Crop = new QComboBox;
    Named(Cmb_Crop, "Cmb_Crop");
    datesLayout->addWidget(Caption("C&rop:", 12470, Cmb_Crop), 0, 0);
    datesLayout->addWidget(Cmb_Crop, 0, 1);
    datesLayout->addWidget(Caption("CropID", 12471), 0, 2);
    datesLayout->addWidget(Txt_Site[27], 0, 3);
    auto* editCrop = new QPushButton("edit");
    Named(editCrop, "cmd_EditCrop");
    SetTag(editCrop, "12472");
    connect(editCrop, &QPushButton::clicked, this, [this] { logic_->EditCrop(); });
    datesLayout->addWidget(editCrop, 0, 4);
    datesLayout->addWidget(Caption("Season Start:", 12473, Txt_Site[17]), 1, 0);
    datesLayout->addWidget(Txt_Site[17], 1, 1);
    for (int i = 0; i < 8; ++i) {
        // Critical date i belongs to field 18 + i, so the eight labels go with fields 18 to 25.
        // The buddies are set here, as the labels were made in Build without one.
        lbl_CriticalDate[static_cast<std::size_t>(i)]->setBuddy(Txt_Site[static_cast<std::size_t>(18 + i)]);
        datesLayout->addWidget(lbl_CriticalDate[static_cast<std::size_t>(i)], 2 + i, 0);
        datesLayout->addWidget(Txt_Site[static_cast<std::size_t>(18 + i)], 2 + i, 1);
    }
    // The dates take rows 2 to 9, which makes row 10 the first free one for the spare height.
    datesLayout->setRowStretch(10, 1);
    SSTab1->addTab(dates, "Dates");
}

void Frm_EditSiteIrrigations::BuildGlobalTab() {
    auto* global = new QWidget;
    auto* globalLayout = new QVBoxLayout(global);
    globalLayout->addWidget(
        Check(kChkChopToFull, "Chk_ChopToFull", "Cut RZ1 back to full point if gain takes it above full", 12480));
    auto* corrections = new QGroupBox("Corrections for drip");
    SetTag(corrections, "12481");
    auto* correctionsLayout = new QGridLayout(corrections);
    int index = 0;
    int tag = 12482;
    // Index serves as both option id and grid row, giving ids 0 to 3 and tags 12482 to 12485. The
    // check box below takes row 4 and tag 12486, so a fifth option would collide with both.
    for (const char* caption :
         {"None", "Maintain between Upper and Lower", "Maintain at average of Upper and Lower", "Target = previous"}) {
        correctionsLayout->addWidget(Option(kOptCorrectForLimits, index, caption, tag++), index, 0);
        ++index;
    }
    correctionsLayout->addWidget(
        Check(kChkCorrectForRZ1Change, "Chk_CorrectForRZ1Change", "Correct for change in measured RZ1", 12486), 4, 0);
    globalLayout->addWidget(corrections);
    globalLayout->addWidget(
        Check(kChkUseNow, "Chk_UseNow", "Schedule non-drip for today if RZ1 is below lower(refill)", 12487));
    auto* low = new QHBoxLayout;
    Txt_Global = new QLineEdit;
    Element(Txt_Global, "Txt_Global", 1);
    low->addWidget(Check(kChkOutputNegativeAsZero, "Chk_OutputNegativeAsZero",
                         "Output 0 if calculated delivery amount is below", 12488));
    low->addWidget(Txt_Global);
    globalLayout->addLayout(low);
    auto* pdwu = new QGroupBox("If scheduling with calculated Probe DWU");
    SetTag(pdwu, "12489");
    auto* pdwuLayout = new QGridLayout(pdwu);
    // Both combos are made before either is placed, because they go in from the back: element 1 is
    // the "above" limit in the first row, element 0 the "below" limit under it.
    for (int k = 0; k < 2; ++k) {
        Cmb_DWULimitFormula[static_cast<std::size_t>(k)] = new QComboBox;
        Cmb_DWULimitFormula[static_cast<std::size_t>(k)]->setEditable(true);
        Element(Cmb_DWULimitFormula[static_cast<std::size_t>(k)], "Cmb_DWULimitFormula", k);
    }
    pdwuLayout->addWidget(Caption("If PDWU above :", 12490, Cmb_DWULimitFormula[1]), 0, 0);
    pdwuLayout->addWidget(Cmb_DWULimitFormula[1], 0, 1);
    pdwuLayout->addWidget(Caption("or PDWU below:", 12491, Cmb_DWULimitFormula[0]), 1, 0);
    pdwuLayout->addWidget(Cmb_DWULimitFormula[0], 1, 1);
    pdwuLayout->addWidget(Caption("Then...", 12492), 2, 0);
    index = 0;
    tag = 12493;
    // Starts again from id 0 but places the buttons from row 3, under the limits: "Use estimated
    // DWU" has id 1, tag 12494 and row 4.
    for (const char* caption : {"No change", "Use estimated DWU", "Use Historical DWU"}) {
        pdwuLayout->addWidget(Option(kOptCorrectPDWU, index, caption, tag++), 3 + index, 0, 1, 2);
        ++index;
    }
    globalLayout->addWidget(pdwu);
    auto* initial = new QGroupBox("If scheduling entire season, value of RZ1 at start...");
    SetTag(initial, "12496");
    auto* initialLayout = new QGridLayout(initial);
    initialLayout->addWidget(Option(kOptInitialAmount, 0, "First reading (if measured)", 12497), 0, 0);
    initialLayout->addWidget(Option(kOptInitialAmount, 1, "Proportion between Refill-to-Full", 12498), 1, 0);
    Txt_SeasonStartProportion = new QLineEdit;
    Named(Txt_SeasonStartProportion, "Txt_SeasonStartProportion");
    initialLayout->addWidget(Txt_SeasonStartProportion, 1, 1);
    globalLayout->addWidget(initial);
    globalLayout->addStretch(1);
    SSTab1->addTab(global, "Global");
}

// Kept as it was, never loaded or saved.
void Frm_EditSiteIrrigations::BuildSpareTab() {
    auto* spare = new QWidget;
    auto* spareLayout = new QGridLayout(spare);
    auto* period = new QLineEdit("7");
    Named(period, "Txt_IrrigationPeriod");
    spareLayout->addWidget(Caption("Irrigation date suggested", 12500, period), 0, 0);
    spareLayout->addWidget(period, 0, 1);
    spareLayout->addWidget(Caption("days after previous irrigation", 12501), 0, 2);
    auto* saveAllocation = new QCheckBox("Save the calculated total volume required to SITES.ALLOCATIONVOL");
    Named(saveAllocation, "Chk_SaveAllocation");
    SetTag(saveAllocation, "12502");
    spareLayout->addWidget(saveAllocation, 1, 0, 1, 3);
    for (int k = 0; k < 2; ++k) {
        auto* whole =
            new QCheckBox(k == 0 ? "Save schedule summary for different rainfall scenarios for reports to SCHEDULE"
                                 : "Also save date and amount of each scheduled irrigation to SCHDETAIL");
        Element(whole, "Chk_WholeSeasonScheduling", k);
        SetTag(whole, 12503 + k);
        connect(whole, &QCheckBox::clicked, this, [this] { logic_->Changed(); });
        spareLayout->addWidget(whole, 2 + k, 0, 1, 3);
    }
    spareLayout->setRowStretch(4, 1);
    SSTab1->addTab(spare, "Spare");
}

// The farm and its sites, the status and the commands.
void Frm_EditSiteIrrigations::BuildAroundTabs() {
    Cmb_Farms = new QComboBox;
    Named(Cmb_Farms, "Cmb_Farms");
    Cmb_Farms->setMinimumContentsLength(14);
    Lst_Sites = new QListWidget;
    Named(Lst_Sites, "Lst_Sites");
    Lst_Sites->setMinimumWidth(kSitesListWidth);
    auto* left = new QVBoxLayout;
    left->addWidget(Caption("&Farm:", 12510, Cmb_Farms));
    left->addWidget(Cmb_Farms);
    left->addWidget(Caption("S&ites:", 12511, Lst_Sites));
    // The stretch gives the list the spare height of the left column.
    left->addWidget(Lst_Sites, 1);
    Lbl_ID = new QLabel;
    Named(Lbl_ID, "Lbl_ID");
    Lbl_ID->setMinimumWidth(40);
    Lbl_Status = new QLabel;
    Named(Lbl_Status, "Lbl_Status");
    Lbl_Status->setMinimumWidth(120);
    Cmd_Save = new QPushButton("&Save");
    Named(Cmd_Save, "Cmd_Save");
    SetTag(Cmd_Save, "12512");
    Cmd_Cancel = new QPushButton("&Cancel");
    Named(Cmd_Cancel, "Cmd_Cancel");
    SetTag(Cmd_Cancel, "12513");
    Cmd_Close = new QPushButton("&Close");
    Named(Cmd_Close, "Cmd_Close");
    SetTag(Cmd_Close, "107");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Lbl_ID);
    bottom->addWidget(Lbl_Status, 1);
    bottom->addWidget(Cmd_Save);
    bottom->addWidget(Cmd_Cancel);
    bottom->addWidget(Cmd_Close);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(SSTab1, 1);
    // Being the dialog's own layout, it makes the dialog the parent of the widgets in the layouts
    // added to it, the tab widget among them, so they are deleted with the window.
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addLayout(bottom);
}

// Runs at every showing, not just the first. As the window is hidden rather than destroyed, this
// is where a site chosen with SetCurrent in the meantime gets loaded.
void Frm_EditSiteIrrigations::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

// Fits the list to its longest entry within two limits. With an average character of 7 pixels the
// cap is 336: an entry of 400 counts as 336, and one of 100, with frame and scroll bar added,
// still ends at the minimum of 150. An empty list also gets 150.
void Frm_EditSiteIrrigations::FitSitesList() {
    // Up to a long name's width; a longer one scrolls.
    const int widest = std::min(Lst_Sites->sizeHintForColumn(0), Lst_Sites->fontMetrics().averageCharWidth() * 48);
    // Room for the scroll bar is always included, so that the bar does not cover the names when it
    // appears.
    const int width = widest + 2 * Lst_Sites->frameWidth() + Lst_Sites->verticalScrollBar()->sizeHint().width();
    Lst_Sites->setMinimumWidth(std::max(kSitesListWidth, width));
}

// Escape arrives here through QDialog::reject, and so does the close box by way of closeEvent. In
// the second case closing_ is already set, so the record is not saved again.
void Frm_EditSiteIrrigations::done(int result) {
    // The close box and Escape save first; a failed save keeps the window.
    if (!closing_ && !logic_->QueryUnload()) return;
    // Reached only when the window really goes away, not when a failed save keeps it open.
    WindowSaveState(this, kSection);
    QDialog::done(result);
}

// Saves once itself, then lets QDialog::closeEvent run on into done with closing_ set. Ignoring
// the event is what keeps the window open when the save fails.
void Frm_EditSiteIrrigations::closeEvent(QCloseEvent* event) {
    if (!logic_->QueryUnload()) {
        event->ignore();
        return;
    }
    closing_ = true;
    QDialog::closeEvent(event);
    // The same window is shown again later; with the flag left on, the next Escape would skip its
    // save.
    closing_ = false;
}

// --- ISiteDeliveryView --------------------------------------------------------------

bool Frm_EditSiteIrrigations::Checked(int check) const {
    return Checks.at(static_cast<std::size_t>(check))->isChecked();
}
// setChecked does not emit clicked, so CheckClick is not called for changes made through here.
void Frm_EditSiteIrrigations::SetChecked(int check, bool on) {
    Checks.at(static_cast<std::size_t>(check))->setChecked(on);
}

void Frm_EditSiteIrrigations::EnableCommands(bool close, bool save, bool cancel) {
    Cmd_Close->setEnabled(close);
    Cmd_Save->setEnabled(save);
    Cmd_Cancel->setEnabled(cancel);
}

void Frm_EditSiteIrrigations::EnableDripFrame(bool on) { Frame_Drip->setEnabled(on); }

void Frm_EditSiteIrrigations::EnableDisplayUnit(int unit, bool on) {
    // button returns null for an id that is not in the group, so an unknown unit is skipped. The
    // ids are 0 to 3, in the order of the captions on the main tab.
    if (QAbstractButton* b = Groups[kOptDisplayUnits]->button(unit)) b->setEnabled(on);
}

void Frm_EditSiteIrrigations::HideWindow() {
    // Close only hides: the window stays loaded for the next opening.
    closing_ = true;
    // The state has to be saved here because the next line calls QDialog::done directly, past the
    // override that would do it. This also means QueryUnload is not asked on this path.
    WindowSaveState(this, kSection);
    QDialog::done(QDialog::Accepted);
    closing_ = false;
}

void Frm_EditSiteIrrigations::ShowCrops(long cropID) {
    // The crops window is reached through a hook, so this dialog does not depend on it. With no
    // hook set, the call does nothing.
    if (SiteEditorHooksOf().showCrops) SiteEditorHooksOf().showCrops(cropID);
}

}  // namespace terva
