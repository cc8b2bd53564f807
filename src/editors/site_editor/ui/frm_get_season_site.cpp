/*
 * Builds the chooser's window and wires it to GetSeasonSiteLogic. Input goes from a widget's
 * signal to a method of the logic; the logic reaches the window through the adapters in
 * SeasonSiteControls and the callbacks in SeasonSiteView. The constructor depends on its order:
 * widgets, adapters, logic, captions, Load, connections. One window is shared through a guarded
 * pointer, and a hook lets the site editor open it without knowing this class.
 */
#include "editors/site_editor/ui/frm_get_season_site.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

#include "editors/site_editor/site_editor_hooks.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_text_control.h"

namespace terva {

namespace {

// Language IDs of the window's texts; the literals are what shows when the
// language file lacks one.
constexpr int kChooserID = 21100;
// Position 1 gives 21111 and position 26 gives 21136; the frames start at 21140, so positions from
// 30 on would run into their IDs.
constexpr int kChooserChoiceTag = kChooserID + 10;  // + the check box's position
constexpr int kChooserFrameTag = kChooserID + 40;   // the Plot frames + their index, then the others
constexpr int kChooserRowsTag = kChooserID + 50;    // + the option's index
constexpr int kChooserColumnsTag = kChooserID + 54;
// With three tabs the IDs are 21161 to 21163, and Build() uses 21164 for the "Seasons" label, so a
// fourth tab would need IDs elsewhere.
constexpr int kChooserTabsTag = kChooserID + 60;  // the tabs from + 1

// The "Plot" frame of the rows (0) or the profiles (1).
QGroupBox* PlotFrame(QWidget* parent, int index) {
    auto* frame = new QGroupBox("Plot", parent);
    frame->setObjectName("Frame_select");
    SetIndex(frame, index);
    SetTag(frame, kChooserFrameTag + index, TagAs::Number);
    return frame;
}

// Its four choices, an option array of the given name.
void AddPlotChoices(QVBoxLayout& layout, QButtonGroup& group, QRadioButton* (&buttons)[4], const char* name, int tag,
                    const std::array<const char*, 4>& captions) {
    // The index is the array slot, the button's ID in the group and the offset of its language ID,
    // so the order of the captions matters: "Latest" is i = 2, with ID 21154 + 2 = 21156.
    for (int i = 0; i < 4; ++i) {
        buttons[i] = new QRadioButton(captions[static_cast<std::size_t>(i)], layout.parentWidget());
        buttons[i]->setObjectName(name);
        SetIndex(buttons[i], i);
        SetTag(buttons[i], tag + i, TagAs::Number);
        group.addButton(buttons[i], i);
        layout.addWidget(buttons[i]);
    }
}

// The pointer turns null by itself when the window is deleted, for instance along with its parent,
// so a later call can tell and make a new one.
QPointer<Frm_GetSeasonSite>& TheChooser() {
    static QPointer<Frm_GetSeasonSite> chooser;
    return chooser;
}

}  // namespace

Frm_GetSeasonSite::Frm_GetSeasonSite(QWidget* parent) : QDialog(parent) {
    setObjectName("Frm_GetSeasonSite");
    SetTag(this, kChooserID, TagAs::Number);
    setWindowTitle("Get Associated Site");
    setModal(true);
    Build();
    seasons_ = std::make_unique<QtListBox>(Lst_Seasons);
    rows_ = std::make_unique<QtListBox>(Lst_Rowlist);
    fieldList_ = std::make_unique<QtComboBox>(Cmb_FieldList);
    tree_ = std::make_unique<QtTreeView>(TV_Sites);
    SeasonSiteControls c;
    c.seasons = seasons_.get();
    c.sites = tree_.get();
    c.fieldList = fieldList_.get();
    c.rowList = rows_.get();
    // Growing the vector moves the unique_ptrs but not the adapters they own, so pointers handed
    // out earlier stay valid.
    auto text = [this](QWidget* w) {
        texts_.push_back(std::make_unique<QtTextControl>(w));
        return texts_.back().get();
    };
    c.label = text(Lbl_SeasonSite);
    for (int i = 0; i < 2; ++i) {
        c.xOffset[i] = text(Txt_Xoffset[i]);
        c.yOffset[i] = text(Txt_yoffset[i]);
    }
    c.numLatest = text(txt_NumLatest);
    SeasonSiteView view;
    view.showModal = [this] {
        ShowOptions();
        // With beforeShow set, show() returns at once, the callback works on the visible window,
        // and showModal ends when the callback does, with no event loop waiting for a user.
        // Otherwise exec() blocks until the window is hidden.
        if (beforeShow) {
            show();
            beforeShow(*this);
        } else {
            exec();
        }
    };
    // Hiding a dialog that runs in exec() ends its event loop, so this is also what lets showModal
    // return.
    view.hide = [this] { hide(); };
    view.showOptions = [this] { ShowOptions(); };
    view.enableOk = [this](bool on) { Cmd_DoIt[1]->setEnabled(on); };
    // The logic gets bare pointers to the adapters. It is the last member of the class and so is
    // destroyed before them.
    logic_ = std::make_unique<GetSeasonSiteLogic>(c, std::move(view));
    LoadCaptions(this);
    logic_->Load();

    // The button, check box, combo box and text signals below report what the user does. They stay
    // silent when code sets a value, so ShowOptions() can fill the widgets without running the
    // logic's handlers.
    connect(Cmd_DoIt[0], &QPushButton::clicked, this, [this] { logic_->Cancel(); });
    connect(Cmd_DoIt[1], &QPushButton::clicked, this, [this] { logic_->Ok(); });
    connect(Cmd_DoIt[2], &QPushButton::clicked, this, [] { ShowHelp("GetSeasonSite"); });
    for (auto& [position, box] : chk_userchoice)
        connect(box, &QCheckBox::clicked, this, [this, p = position](bool on) { logic_->CheckClick(p, on); });
    connect(rowGroup_, &QButtonGroup::idClicked, this, [this](int id) { logic_->RowChoiceClick(id); });
    connect(columnGroup_, &QButtonGroup::idClicked, this, [this](int id) { logic_->ProfileChoiceClick(id); });
    connect(Cmb_FieldList, qOverload<int>(&QComboBox::activated), this, [this] { logic_->FieldListChosen(); });
    connect(Lst_Rowlist, &QListWidget::itemClicked, this, [this] { logic_->RowClicked(); });
    connect(Lst_Seasons, &QListWidget::itemClicked, this, [this] { logic_->SeasonChosen(); });
    connect(TV_Sites, &QTreeWidget::itemClicked, this, [this] { logic_->NodeClicked(); });
    // Keys move the choice as clicks do.
    OnCurrentMovedByKey(Lst_Rowlist, [this] { logic_->RowClicked(); });
    OnCurrentMovedByKey(Lst_Seasons, [this] { logic_->SeasonChosen(); });
    OnCurrentMovedByKey(TV_Sites, [this] { logic_->NodeClicked(); });
    connect(txt_NumLatest, &QLineEdit::textEdited, this, [this] { logic_->LatestChanged(); });
    for (QLineEdit* e : {Txt_Xoffset[0], Txt_Xoffset[1], Txt_yoffset[0], Txt_yoffset[1]})
        connect(e, &QLineEdit::textEdited, this, [this] { logic_->LatestChanged(); });
}

// Defined here because the header only forward-declares the adapter types, and unique_ptr needs
// the complete types to delete them.
Frm_GetSeasonSite::~Frm_GetSeasonSite() = default;

void Frm_GetSeasonSite::Build() {
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    auto* choose = new QWidget;
    auto* grid = new QGridLayout(choose);
    Lst_Seasons = new QListWidget(choose);
    Lst_Seasons->setObjectName("Lst_Seasons");
    TV_Sites = new QTreeWidget(choose);
    TV_Sites->setObjectName("TV_Sites");
    TV_Sites->setHeaderHidden(true);
    grid->addWidget(WithTag(new QLabel("Seasons", choose), 21164), 0, 0);
    grid->addWidget(WithTag(new QLabel("Sites", choose), 21165), 0, 1);
    grid->addWidget(Lst_Seasons, 1, 0);
    grid->addWidget(TV_Sites, 1, 1);

    Frame_select[0] = PlotFrame(choose, 0);
    auto* rows = new QVBoxLayout(Frame_select[0]);
    rowGroup_ = new QButtonGroup(this);
    AddPlotChoices(*rows, *rowGroup_, opt_PlotWhichRow, "opt_PlotWhichRow", kChooserRowsTag,
                   {"All rows", "Rows", "List", "None"});
    Cmb_FieldList = new QComboBox(Frame_select[0]);
    Cmb_FieldList->setObjectName("Cmb_FieldList");
    rows->addWidget(Cmb_FieldList);
    Lst_Rowlist = new QListWidget(Frame_select[0]);
    Lst_Rowlist->setObjectName("Lst_Rowlist");
    Lst_Rowlist->setSelectionMode(QAbstractItemView::MultiSelection);
    rows->addWidget(Lst_Rowlist, 1);

    Frame_select[1] = PlotFrame(choose, 1);
    auto* columns = new QVBoxLayout(Frame_select[1]);
    columnGroup_ = new QButtonGroup(this);
    AddPlotChoices(*columns, *columnGroup_, opt_PlotWhichColumn, "opt_PlotWhichColumn", kChooserColumnsTag,
                   {"All profiles", "Selected profiles", "Latest", "None"});
    txt_NumLatest = new QLineEdit("2", Frame_select[1]);
    txt_NumLatest->setObjectName("txt_NumLatest");
    columns->addWidget(txt_NumLatest);
    columns->addStretch(1);
    grid->addWidget(Frame_select[0], 0, 2, 2, 1);
    grid->addWidget(Frame_select[1], 0, 3, 2, 1);
    grid->setRowStretch(1, 1);

    // The position is the key in chk_userchoice and the option number ShowOptions() reads, so it
    // must be unique: a second box with the same position would replace the first in the map and
    // leave it unconnected.
    auto check = [this](QWidget* parent, QLayout* layout, int position, const char* caption) {
        auto* box = new QCheckBox(caption, parent);
        box->setObjectName("chk_userchoice");
        SetIndex(box, position);
        SetTag(box, kChooserChoiceTag + position, TagAs::Number);
        chk_userchoice[position] = box;
        layout->addWidget(box);
    };
    auto offsets = [this](QWidget* parent, QGridLayout* layout, int index) {
        Txt_Xoffset[index] = new QLineEdit("0", parent);
        Txt_Xoffset[index]->setObjectName("Txt_Xoffset");
        SetIndex(Txt_Xoffset[index], index);
        Txt_yoffset[index] = new QLineEdit("0", parent);
        Txt_yoffset[index]->setObjectName("Txt_yoffset");
        SetIndex(Txt_yoffset[index], index);
        layout->addWidget(WithTag(new QLabel("Offsets when plotting ...", parent), 21166), 0, 0, 1, 2);
        layout->addWidget(WithTag(new QLabel("Horizontal:", parent), 21167), 1, 0);
        layout->addWidget(Txt_Xoffset[index], 1, 1);
        layout->addWidget(WithTag(new QLabel("Vertical:", parent), 21168), 2, 0);
        layout->addWidget(Txt_yoffset[index], 2, 1);
    };
    auto* rowsTab = new QWidget;
    auto* r = new QGridLayout(rowsTab);
    offsets(rowsTab, r, 0);
    auto* gains = new QGroupBox("Plot gains ...", rowsTab);
    SetTag(gains, kChooserFrameTag + 2, TagAs::Number);
    auto* g = new QVBoxLayout(gains);
    check(gains, g, 1, "Effective Rainfalls");
    check(gains, g, 2, "Delivered Rainfalls");
    check(gains, g, 3, "Effective Irrigations");
    check(gains, g, 4, "Delivered Irrigations");
    auto* predictions = new QGroupBox("Plot predictions based on...", rowsTab);
    SetTag(predictions, kChooserFrameTag + 3, TagAs::Number);
    auto* p = new QVBoxLayout(predictions);
    check(predictions, p, 11, "Schedule daily water use");
    r->addWidget(gains, 3, 0, 1, 2);
    r->addWidget(predictions, 4, 0, 1, 2);
    r->setRowStretch(5, 1);
    auto* profileTab = new QWidget;
    auto* q = new QGridLayout(profileTab);
    offsets(profileTab, q, 1);
    auto* plot = new QGroupBox("Plot...", profileTab);
    SetTag(plot, kChooserFrameTag + 4, TagAs::Number);
    auto* pl = new QVBoxLayout(plot);
    check(plot, pl, 19, "PWP");
    check(plot, pl, 20, "Full");
    check(plot, pl, 21, "Refill");
    auto* shade = new QGroupBox("Shade between...", profileTab);
    SetTag(shade, kChooserFrameTag + 5, TagAs::Number);
    auto* sh = new QVBoxLayout(shade);
    check(shade, sh, 22, "Full - Refill");
    check(shade, sh, 23, "Current - Previous");
    check(shade, sh, 24, "Current - Full");
    check(shade, sh, 25, "Refill - Current");
    auto* screen = new QGroupBox("On the screen...", profileTab);
    SetTag(screen, kChooserFrameTag + 6, TagAs::Number);
    auto* sc = new QVBoxLayout(screen);
    check(screen, sc, 26, "Highlight Last 2 readings");
    q->addWidget(plot, 3, 0);
    q->addWidget(shade, 3, 1);
    q->addWidget(screen, 4, 0);
    q->setRowStretch(5, 1);
    // The order fixes the page numbers ShowOptions() enables: 1 is "Rows", 2 is "Profiles".
    // addTab() also takes over the pages, which were made without a parent.
    SSTab1->addTab(choose, "Season and site");
    SSTab1->addTab(rowsTab, "Rows");
    SSTab1->addTab(profileTab, "Profiles");
    SetTag(SSTab1, kChooserTabsTag, TagAs::Number);

    static constexpr const char* kButtons[] = {"&Cancel", "&Ok", "&Help"};
    auto* buttons = new QHBoxLayout;
    Lbl_SeasonSite = new QLabel(this);
    Lbl_SeasonSite->setObjectName("Lbl_SeasonSite");
    Lbl_SeasonSite->setTextInteractionFlags(Qt::TextSelectableByMouse);
    buttons->addWidget(Lbl_SeasonSite, 1);
    // This is the order on screen, Ok, Cancel, Help, while the indexes keep 0 for Cancel, 1 for Ok
    // and 2 for Help. Ok thus has ID 21101 + 1 = 21102.
    for (int i : {1, 0, 2}) {
        Cmd_DoIt[i] = new QPushButton(kButtons[i], this);
        Cmd_DoIt[i]->setObjectName("Cmd_DoIt");
        SetIndex(Cmd_DoIt[i], i);
        SetTag(Cmd_DoIt[i], 21101 + i, TagAs::Number);
        // An auto-default button would take the Enter key while it has the focus; with this off,
        // Enter goes to Ok, the default.
        Cmd_DoIt[i]->setAutoDefault(false);
        buttons->addWidget(Cmd_DoIt[i]);
    }
    Cmd_DoIt[1]->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);
    resize(760, 420);
}

void Frm_GetSeasonSite::ShowOptions() {
    const site_editor::SeasonSiteChoice& c = logic_->Choice();
    const bool profiles = c.Profiles();
    // The first page is not disabled below, so going to it first keeps the window from standing on
    // a page that is about to be.
    SSTab1->setCurrentIndex(0);
    Frame_select[0]->setEnabled(!profiles);
    Frame_select[0]->setVisible(!profiles);
    Frame_select[1]->setVisible(profiles);
    SSTab1->setTabEnabled(1, !profiles);
    SSTab1->setTabEnabled(2, profiles);
    const int row = c.Option(site_editor::kOptRowChoice);
    const int column = c.Option(site_editor::kOptProfileChoice);
    // A value outside 0 to 3 would index past the array, so it is skipped and the group keeps its
    // present button.
    if (row >= 0 && row <= 3) opt_PlotWhichRow[row]->setChecked(true);
    if (column >= 0 && column <= 3) opt_PlotWhichColumn[column]->setChecked(true);
    for (auto& [position, box] : chk_userchoice) box->setChecked(c.Option(position) != 0);
}

// Esc and the close box both end here and so do the same as the Cancel button. The base's reject()
// is not called; hiding is left to the logic, through view.hide.
void Frm_GetSeasonSite::reject() { logic_->Cancel(); }

// The parent counts only when the window has to be made; later calls get the existing one whatever
// parent they pass.
Frm_GetSeasonSite& SharedSeasonSiteChooser(QWidget* parent) {
    QPointer<Frm_GetSeasonSite>& chooser = TheChooser();
    if (!chooser) chooser = new Frm_GetSeasonSite(parent);
    return *chooser;
}

void RegisterSeasonSiteChooser(QWidget* parent) {
    // The hook may outlive the parent. The guarded pointer then gives null, and a new chooser is
    // made without a parent instead of under a dangling one.
    QPointer<QWidget> owner(parent);
    SiteEditorHooksOf().chooseAssociated = [owner](ITextControl& box, int kind) {
        return SharedSeasonSiteChooser(owner.data()).Logic().GetSeasonSiteText(box, kind);
    };
}

void UnregisterSeasonSiteChooser() {
    // The hook goes first, so it can no longer make the chooser again. The delete does nothing if
    // none was made, and a chooser made without a parent relies on it, as the guarded pointer owns
    // nothing.
    SiteEditorHooksOf().chooseAssociated = nullptr;
    delete TheChooser().data();
}

}  // namespace terva
