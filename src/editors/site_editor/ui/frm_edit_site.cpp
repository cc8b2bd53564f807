/*
 * Builds the Edit Site dialog and ties its widgets to an EditSiteLogic object, which makes the
 * decisions. The constructor creates the widgets, wraps them in a control bundle, gives the logic
 * that bundle with a set of callbacks into the window, loads the data and connects the signals
 * last. From then on a user's action goes from a Qt signal to a logic method, and the logic
 * answers through the wrapped controls and callbacks such as ShowState and Plot. A single window
 * is kept and shown modally, so a caller waits until it is hidden.
 */
#include "editors/site_editor/ui/frm_edit_site.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "draw/ui/qt_surfaces.h"
#include "editors/ui/named_widgets.h"
#include "runtime/controls/choosers.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text_control.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

// Where the window keeps its place in the local settings file.
constexpr std::string_view kEditSitePlace = "EditSite";

// Command i has the ID 21001 + i, so commands 0 to 18 take 21001 to 21019 and the Sort button
// follows at 21020; a command 19 would collide with it. The menus use 21050 to 21058, and the
// group boxes, option buttons and find buttons lie between 21060 and 21070.
constexpr int kFormID = 21000;
// The labels' IDs: the block's own range below 21100 is full.
constexpr int kLabelID = 21200;
using namespace site_crop_ids;

using editor_widgets::Button;
using editor_widgets::Caption;
using editor_widgets::Edit;
using editor_widgets::Label;

// Holds the one editor window. A QPointer turns null by itself when the window is destroyed, for
// instance along with its parent, so the next ShowEditSite builds a new one instead of using a
// dangling pointer.
QPointer<Frm_EditSite>& TheEditor() {
    static QPointer<Frm_EditSite> editor;
    return editor;
}

}  // namespace

// The order of steps matters: Build makes the widgets that the bundle c wraps, the logic takes c,
// LoadCaptions works on tags that Build has set, and Connect comes after Load so that filling the
// controls is not taken for the user's edits.
Frm_EditSite::Frm_EditSite(QWidget* parent) : EditorForm(parent) {
    setObjectName("Frm_EditSite");
    SetTag(this, kFormID, TagAs::Number);
    setWindowTitle("Edit Site");
    setModal(true);
    Build();
    // Esc and the close box run Cancel while a site is edited; the window
    // stays while the site is still being edited or added.
    SetClosing({[this] { logic_->DoCommand(logic_->CancelIsEscape() ? 9 : 0); },
                [this] {
                    logic_->DoCommand(logic_->CancelIsEscape() ? 8 : 0);
                    return !(isVisible() && logic_->EditMode() != kSiteViewing && logic_->EditMode() != kSiteCleared);
                },
                "EditSite"});

    EditSiteControls c;
    for (int i = 0; i < 47; ++i) {
        SetTag(Txt_EditSite[i], EditSiteLogic::BoxTag(i));
        // A box takes no more than its field: a longer name would be refused at the save.
        if (const int most = EditSiteLogic::BoxMaxLength(i); most > 0) Txt_EditSite[i]->setMaxLength(most);
        c.box[i] = Text(Txt_EditSite[i]);
    }
    for (int k = 0; k < 3; ++k) {
        // A limit of 0 or less is left out, because setMaxLength(0) would keep the user from
        // typing anything into the box.
        if (const int most = EditSiteLogic::AssociatedMaxLength(k); most > 0) Txt_Associated[k]->setMaxLength(most);
    }
    BindProfile(controls_, c);
    BindSiteCrop(controls_, c);
    // Key rows count from 1 to 16, as in the logic, so slot 0 stays unset; the key-row lists and
    // critical-date labels below count from 0.
    for (int k = 1; k <= 16; ++k) c.keyResult[k] = Text(lbl_KeyResult[k]);
    for (int k = 0; k < 4; ++k) c.keyRow[k] = List(Cmb_KeyRow[k]);
    for (int k = 0; k < 9; ++k) c.criticalLabel[k] = Text(lbl_CriticalDate[k]);
    c.farms = List(Cmb_Farms);
    c.crops = List(Cmb_Crop);
    // The window owns this adapter and the option group below, while the bundle carries plain
    // pointers to them. Both must therefore live as long as the logic uses them.
    tree_ = std::make_unique<QtTreeView>(TV_Sites);
    c.tree = tree_.get();
    create_ = std::make_unique<QtOptionGroup>(createGroup_);
    c.create = create_.get();
    c.status = Text(lbl_status);
    c.databaseName = Text(lbl_DatabaseName);
    c.siteTemplate = Text(txt_SiteTemplate);
    c.seasonMDB = Text(txt_SeasonMDB);

    // These callbacks are the logic's way back to the window. Each captures this, so they are
    // valid only while the window lives, and several of them, such as showState and showChecks,
    // call the logic again in turn.
    EditSiteView view;
    view.showState = [this] { ShowState(); };
    view.plotProfiles = [this] { Plot(); };
    view.hide = [this] { hide(); };
    view.focusBox = [this](int i) { Txt_EditSite[i]->setFocus(); };
    view.focusTree = [this] { TV_Sites->setFocus(); };
    view.selectMainTab = [this] { SSTab1->setCurrentIndex(0); };
    view.currentTab = [this] { return SSTab1->currentIndex(); };
    view.showChecks = [this] { ShowChecks(); };
    // Switches the hidden store boxes along with the visible ones, since all 47 are in the array.
    // Combo boxes, check boxes and option buttons are not touched here.
    view.enableBoxes = [this](bool on) {
        for (QLineEdit* e : Txt_EditSite) e->setEnabled(on);
        for (QLineEdit* e : Txt_Associated) e->setEnabled(on);
    };
    // logic_ is still null while the EditSiteLogic constructor runs, so that constructor must not
    // call showState, showChecks or plotProfiles, which may go through logic_. Loading is a
    // separate call for that reason: by then the pointer is set.
    logic_ = std::make_unique<EditSiteLogic>(Seasons().Sites(), c, std::move(view));
    LoadCaptions(this);
    NumberProfileLabels();
    logic_->Load();
    ShowChecks();
    Connect();
    WindowLoadState(this, kEditSitePlace, 11000, 8000, 0);
}

Frm_EditSite::~Frm_EditSite() = default;

// Text boxes, result labels and command buttons are made before the tab pages, because the page
// methods only place them: IrrigationsTab takes command 14, FilesTab takes 12, 13 and 15 to 18,
// and KeydataTab takes the result labels. Adding a widget to a page's layout also makes that page
// its parent. logic_ does not exist yet, so nothing here may call it directly.
void Frm_EditSite::Build() {
    TV_Sites = new QTreeWidget(this);
    TV_Sites->setObjectName("TV_Sites");
    TV_Sites->setHeaderHidden(true);
    // Room for a grower's site name of some 28 letters two levels in.
    TV_Sites->setMinimumWidth(28 * TV_Sites->fontMetrics().averageCharWidth() + 2 * TV_Sites->indentation() + 24);
    TV_Sites->setStyleSheet("QTreeWidget { background: rgb(255, 251, 240); color: black; }");

    for (int i = 0; i < 47; ++i) Txt_EditSite[i] = Edit(this, "Txt_EditSite", i);
    for (int i = 0; i < 3; ++i) Txt_Associated[i] = Edit(this, "Txt_Associated", i);
    MakeProfileWidgets(this);
    for (int k = 1; k <= 16; ++k) {
        lbl_KeyResult[k] = Label(this, "", "lbl_KeyResult", k);
        lbl_KeyResult[k]->setMinimumWidth(80);
        lbl_KeyResult[k]->setAutoFillBackground(true);
    }

    // The index is the number passed to DoCommand and also the slot in cmd_doit; the order of the
    // rows does not affect either. Indexes 3, 4 and 5 get no button, so code that walks cmd_doit
    // must leave them out. Save, for example, is index 8 with the ID 21009.
    const struct {
        int index;
        const char* caption;
    } commands[] = {{0, "&Close"},
                    {6, "&New"},
                    {7, "&Delete"},
                    {8, "&Save"},
                    {9, "Cancel"},
                    {2, "&Save as..."},
                    {10, "Hel&p"},
                    {1, "Style1"},
                    {11, "Style2"},
                    {14, "Calculate"},
                    {15, "Check Table"},
                    {16, "Delete Table"},
                    {12, "Create New Table"},
                    {18, "Re-name table"},
                    {13, "SuggestName"},
                    {17, "SetGraphStyles"}};
    for (const auto& cmd : commands)
        cmd_doit[cmd.index] = Button(this, "cmd_doit", cmd.index, 21001 + cmd.index, cmd.caption);
    cmd_doit[2]->setToolTip("Save as a crop");
    cmd_Expand[0] = Button(this, "cmd_Expand", 0, 21020, "Sort");

    // The position of a page in this list matters: selectMainTab goes to index 0, and Plot draws
    // only at index 2, the third page. A page inserted before these means changing both numbers.
    SSTab1 = SiteCropTabs(this, 21030,
                          {MainTab(), IrrigationsTab(), RootZonesTab(), DepthsTab(), KeydataTab(), FilesTab(),
                           AssociatedTab(), NewSiteTab()},
                          "NewSite");

    Lbl_Editstatus = EditStatusLabel(this, "Creating new site...");
    lbl_Count = Label(this, "", "lbl_Count");
    lbl_status = Label(this, "", "lbl_status");
    lbl_status->setAutoFillBackground(true);
    lbl_status->setMinimumWidth(200);

    // The menus' captions come from the language file by their Tags; each
    // item runs the command of its index.
    menu = new QMenuBar(this);
    const auto title = [this](const char* caption, const char* name, int tag) {
        QMenu* m = menu->addMenu(caption);
        m->menuAction()->setObjectName(name);
        SetTag(m->menuAction(), tag, TagAs::Number);
        return m;
    };
    // The action captures this and reads logic_ when it is triggered, which is why the menu can be
    // built before the logic exists. The command number is the same as the matching button's, so
    // New runs command 6 from either place.
    const auto item = [this](QMenu* m, const char* caption, const char* name, int command, int tag) {
        QAction* a = m->addAction(caption, this, [this, command] { logic_->DoCommand(command); });
        a->setObjectName(name);
        SetIndex(a, command);
        SetTag(a, tag, TagAs::Number);
    };
    QMenu* file = title("&File", "mnu_File", kFormID + 50);
    item(file, "&Close", "mnu_FileItem", 0, kFormID + 51);
    QMenu* sites = title("S&ites", "mnu_Sites", kFormID + 52);
    item(sites, "&New", "mnu_SitesItem", 6, kFormID + 53);
    item(sites, "&Delete...", "mnu_SitesItem", 7, kFormID + 54);
    item(sites, "&Save", "mnu_SitesItem", 8, kFormID + 55);
    item(sites, "Save &as crop...", "mnu_SitesItem", 2, kFormID + 56);
    QMenu* help = title("&Help", "mnu_Help", kFormID + 57);
    item(help, "&Topic", "mnu_HelpItem", 10, kFormID + 58);

    auto* buttons = new QVBoxLayout;
    // This order is repeated by hand in the column array below; a button moved or added here must
    // be moved or added there too, or Tab will jump about. Commands 12 to 18 are missing because
    // they sit on the tab pages.
    for (int i : {8, 9, 6, 7, 2, 0, 10}) buttons->addWidget(cmd_doit[i]);
    buttons->addStretch(1);
    buttons->addWidget(cmd_Expand[0]);
    buttons->addWidget(cmd_doit[1]);
    buttons->addWidget(cmd_doit[11]);
    // Tab goes down the button column as it stands.
    QWidget* const column[] = {cmd_doit[8], cmd_doit[9],  cmd_doit[6],   cmd_doit[7], cmd_doit[2],
                               cmd_doit[0], cmd_doit[10], cmd_Expand[0], cmd_doit[1], cmd_doit[11]};
    // Each call places one button directly after its predecessor, so the chain has to be built
    // from front to back: first 8 to 9, then 9 to 6, then 6 to 7. The loop starts at 1 because it
    // links pairs, ten buttons needing nine calls.
    for (std::size_t i = 1; i < std::size(column); ++i) {
        QWidget::setTabOrder(column[i - 1], column[i]);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(TV_Sites, 1);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(Caption(this, "Sites:", kLabelID + 55));
    countRow->addWidget(lbl_Count, 1);
    left->addLayout(countRow);

    auto* top = new QHBoxLayout;
    top->addLayout(left, 2);
    top->addWidget(SSTab1, 7);
    top->addLayout(buttons);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Lbl_Editstatus);
    bottom->addWidget(lbl_status, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
}

QWidget* Frm_EditSite::MainTab() {
    auto* page = new QWidget;
    auto* form = new QGridLayout(page);
    int row = 0;
    // Adds one captioned row and moves the shared row counter on, so the order of the calls is the
    // order on the page. The buddy link sends the caption's Alt key to the field, which is what
    // the "&" in a caption is for.
    auto add = [&](const char* caption, int tag, QWidget* w, QWidget* extra = nullptr) {
        auto* l = Caption(page, caption, tag);
        l->setBuddy(w);
        form->addWidget(l, row, 0);
        form->addWidget(w, row, 1);
        if (extra) form->addWidget(extra, row, 2);
        ++row;
    };
    add("Site n&umber:", kLabelID, Txt_EditSite[0], Caption(page, "The site's number in the probe", kLabelID + 1));
    add("Site na&me:", kLabelID + 2, Txt_EditSite[1]);
    add("&Variety:", kLabelID + 3, Txt_EditSite[2]);
    Chk_Selected = new QCheckBox("Selected", page);
    Chk_Selected->setObjectName("Chk_Selected");
    SetTag(Chk_Selected, 21040, TagAs::Number);
    form->addWidget(Chk_Selected, row++, 1);
    Cmb_Farms = new QComboBox(page);
    Cmb_Farms->setObjectName("Cmb_Farms");
    Cmd_EditFarm = Button(page, "Cmd_EditFarm", -1, 21021, "edit");
    add("F&arm:", kLabelID + 4, Cmb_Farms, Cmd_EditFarm);
    Cmb_Crop = new QComboBox(page);
    Cmb_Crop->setObjectName("Cmb_Crop");
    cmd_EditCrop = Button(page, "cmd_EditCrop", -1, 21022, "edit");
    add("Cr&op:", kLabelID + 5, Cmb_Crop, cmd_EditCrop);
    cmb_GraphReport = new QComboBox(page);
    cmb_GraphReport->setObjectName("cmb_GraphReport");
    add("Graph &Report:", kGraphReport, cmb_GraphReport);
    form->addWidget(
        Caption(page, "This report will be used  if you choose to print %SiteReport% on FileMenu/GraphReports",
                kLabelID + 7),
        row++, 1, 1, 2);
    // These three boxes are put in no layout, so if visible they would lie loose over other
    // widgets. They must still exist, because the constructor wraps all 47 boxes for the logic.
    for (int i : {12, 13, 42}) Txt_EditSite[i]->setVisible(false);
    static constexpr const char* kDates[] = {
        "Season start:",    "Planting date:",   "Critical Date 1:", "Critical Date 2:", "Critical Date 3:",
        "Critical Date 4:", "Critical Date 5:", "Critical Date 6:", "Season end:"};
    auto* dates = new QGridLayout;
    // Date n is kept in box 31 + n, and the dates run down five rows before starting a second pair
    // of columns. For n = 7, Critical Date 6, the label goes to row 2, column 2, and box 38 beside
    // it in column 3.
    for (int n = 0; n < 9; ++n) {
        lbl_CriticalDate[n] = Label(page, kDates[n], "lbl_CriticalDate", n);
        dates->addWidget(lbl_CriticalDate[n], n % 5, (n / 5) * 2);
        dates->addWidget(Txt_EditSite[31 + n], n % 5, (n / 5) * 2 + 1);
    }
    form->addLayout(dates, row++, 0, 1, 3);
    // The button's index is passed to DoCriticalDates: 0 works from the season start, 1 copies
    // from the crop.
    cmd_CriticalDates[0] = Button(page, "cmd_CriticalDates", 0, 21023, "Set from Season start");
    cmd_CriticalDates[0]->setToolTip("Change the year of all dates to be after Start date");
    cmd_CriticalDates[1] = Button(page, "cmd_CriticalDates", 1, 21024, "Copy dates from Crop");
    cmd_CriticalDates[1]->setToolTip("Copy all dates from crop");
    auto* dateButtons = new QHBoxLayout;
    dateButtons->addWidget(cmd_CriticalDates[0]);
    dateButtons->addWidget(cmd_CriticalDates[1]);
    dateButtons->addStretch(1);
    form->addLayout(dateButtons, row++, 0, 1, 3);
    // The first unused row takes all the spare height, which keeps the rows above packed at the
    // top when the window grows.
    form->setRowStretch(row, 1);
    form->setColumnStretch(1, 1);
    return page;
}

QWidget* Frm_EditSite::IrrigationsTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* methodBox = new QGroupBox("Method", page);
    SetTag(methodBox, kFormID + 60, TagAs::Number);
    methodGroup_ = new QButtonGroup(page);
    auto* methodRow = new QHBoxLayout(methodBox);
    Opt_MethodID[0] = new QRadioButton("Cyclic", methodBox);
    Opt_MethodID[0]->setToolTip("Flood, not drip");
    Opt_MethodID[2] = new QRadioButton("Continous", methodBox);
    // The method IDs are 0 and 2; slot 1 has no button, so a loop over Opt_MethodID must skip it
    // as this one does. Their IDs come out as 21061 and 21063.
    for (int i : {0, 2}) {
        Opt_MethodID[i]->setObjectName("Opt_MethodID");
        SetIndex(Opt_MethodID[i], i);
        SetTag(Opt_MethodID[i], kFormID + 61 + i, TagAs::Number);
        methodGroup_->addButton(Opt_MethodID[i], i);
        methodRow->addWidget(Opt_MethodID[i]);
    }
    grid->addWidget(methodBox, 0, 0, 1, 4);
    const struct {
        int box;
        const char* caption;
        int tag;
    } boxes[] = {{3, "Area", kLabelID + 10},
                 {5, "IrrigationTime", kLabelID + 11},
                 {6, "Delivered Volume", kLabelID + 12},
                 {4, "Monitoring position in site", kLabelID + 13},
                 {20, "Yield:", kLabelID + 14},
                 {40, "Allocation Volume:", kLabelID + 15},
                 {22, "Upper:", kUpper},
                 {23, "Lower:", kLower},
                 {24, "Factor2:", kLabelID + 18},
                 {25, "RDI Factor:", kLabelID + 19},
                 {26, "DripDays:", kLabelID + 20},
                 {27, "RowSpace:", kLabelID + 21},
                 {28, "EmitSpace:", kLabelID + 22},
                 {29, "PlantSpace:", kLabelID + 23},
                 {30, "WetWidth:", kLabelID + 24},
                 {41, "EDWU:", kLabelID + 25}};
    int n = 0;
    // Two caption and box pairs share a row, beginning at row 1 under the method group. The sixth
    // entry, Allocation Volume with n = 5, lands in row 3, columns 2 and 3.
    for (const auto& b : boxes) {
        auto* l = Caption(page, b.caption, b.tag);
        l->setBuddy(Txt_EditSite[b.box]);
        grid->addWidget(l, 1 + n / 2, (n % 2) * 2);
        grid->addWidget(Txt_EditSite[b.box], 1 + n / 2, (n % 2) * 2 + 1);
        ++n;
    }
    // Next free row, with an odd count rounded up so that a half-filled row is not reused. The 16
    // boxes fill rows 1 to 8, which gives 1 + 17 / 2 = 9.
    int row = 1 + (n + 1) / 2;
    // The packed option string stays the options' store; the user edits it
    // through the controls, never as its raw letters.
    grid->addWidget(Txt_EditSite[21], row++, 0, 1, 4);
    Txt_EditSite[21]->setVisible(false);
    for (int k = 0; k < 3; ++k) {
        lbl_Calculated[k] = Label(page, "", "lbl_Calculated", k);
        lbl_Calculated[k]->setAutoFillBackground(true);
    }
    grid->addWidget(Caption(page, "Equivalent depth", kLabelID + 26), row, 0);
    grid->addWidget(lbl_Calculated[0], row++, 1);
    // The row number stays put until the Calculate button has been added, so both rates and the
    // button share one line.
    grid->addWidget(Caption(page, "Delivery rates", kLabelID + 27), row, 0);
    grid->addWidget(lbl_Calculated[1], row, 1);
    grid->addWidget(lbl_Calculated[2], row, 2);
    grid->addWidget(cmd_doit[14], row++, 3);
    auto* gains = new QGroupBox("Irrigations and rain in...", page);
    SetTag(gains, kFormID + 64, TagAs::Number);
    auto* g = new QGridLayout(gains);
    gainsGroup_ = new QButtonGroup(page);
    Opt_GainsSavedIn[0] = new QRadioButton("Separate columns", gains);
    Opt_GainsSavedIn[1] = new QRadioButton("Keydata items", gains);
    // The index serves as the group ID too, and Connect hands that ID to GainsSavedInClick. Each
    // option spans two of the four columns, to line up with the caption and list pairs below.
    for (int i = 0; i < 2; ++i) {
        Opt_GainsSavedIn[i]->setObjectName("Opt_GainsSavedIn");
        SetIndex(Opt_GainsSavedIn[i], i);
        SetTag(Opt_GainsSavedIn[i], kFormID + 65 + i, TagAs::Number);
        gainsGroup_->addButton(Opt_GainsSavedIn[i], i);
        g->addWidget(Opt_GainsSavedIn[i], 0, i * 2, 1, 2);
    }
    static constexpr const char* kRows[] = {"Irrigations", "Effective Irrigation:", "Rain:", "Effective Rain:"};
    for (int k = 0; k < 4; ++k) {
        Cmb_KeyRow[k] = new QComboBox(gains);
        Cmb_KeyRow[k]->setObjectName("Cmb_KeyRow");
        SetIndex(Cmb_KeyRow[k], k);
        auto* l = Caption(gains, kRows[k], kKeyRows + k);
        l->setBuddy(Cmb_KeyRow[k]);
        g->addWidget(l, 1 + k / 2, (k % 2) * 2);
        g->addWidget(Cmb_KeyRow[k], 1 + k / 2, (k % 2) * 2 + 1);
    }
    grid->addWidget(gains, row++, 0, 1, 4);
    grid->addWidget(Txt_EditSite[45], row, 0);
    grid->addWidget(Txt_EditSite[46], row++, 1);
    Txt_EditSite[45]->setVisible(false);
    Txt_EditSite[46]->setVisible(false);
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* Frm_EditSite::RootZonesTab() {
    const ProfilePage p = RootZonesPage();
    // Box 7 is placed but hidden: it stays available to the logic as a text box, while the user
    // works with the page's own controls. DepthsTab does the same with boxes 8 and 9.
    p.grid->addWidget(Txt_EditSite[7], 5, 0);
    Txt_EditSite[7]->setVisible(false);
    return p.page;
}

QWidget* Frm_EditSite::DepthsTab() {
    const ProfilePage p = DepthsPage("Depth", kLabelID + 65, "Horizon/Equation", kLabelID + 66);
    for (int i : {8, 9}) {
        p.grid->addWidget(Txt_EditSite[i], 11, i - 8);
        Txt_EditSite[i]->setVisible(false);
    }
    return p.page;
}

QWidget* Frm_EditSite::KeydataTab() {
    // The shared page builder asks for the result widget of each key row through this callback.
    // The labels must already exist by then, which is why Build makes them before the tabs.
    const ProfilePage p = KeydataPage([this](QWidget*, int k) { return lbl_KeyResult[k]; });
    Chk_Format = new QCheckBox("Format", p.page);
    Chk_Format->setObjectName("Chk_Format");
    SetTag(Chk_Format, 21042, TagAs::Number);
    p.grid->addWidget(Chk_Format, 17, 4);
    // Row 17 now holds the Format tick box, so it must not stretch; the empty row 18 below takes
    // the spare height instead.
    p.grid->setRowStretch(17, 0);
    p.grid->setRowStretch(18, 1);
    return p.page;
}

QWidget* Frm_EditSite::FilesTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    lbl_DatabaseName = Label(page, "", "lbl_DatabaseName");
    cmd_browseMDB = Button(page, "cmd_browseMDB", -1, 0, "...");
    cmd_GetFile18 = Button(page, "cmd_GetFile", 18, 0, "...");
    cmd_Edit18 = Button(page, "cmd_Edit", 18, 21025, "Edit");
    int row = 0;
    // A row without a caption has no ID.
    auto add = [&](const char* caption, int tag, QWidget* w, QWidget* extra = nullptr) {
        auto* l = tag > 0 ? Caption(page, caption, tag) : Label(page, caption);
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1);
        if (extra) grid->addWidget(extra, row, 2);
        ++row;
    };
    add("Season Database:", kLabelID + 35, lbl_DatabaseName);
    add("Local Database:", kLabelID + 36, Txt_EditSite[11], cmd_browseMDB);
    add("Connect:", kLabelID + 37, Txt_EditSite[14]);
    add("VQ41 file:", kLabelID + 38, Txt_EditSite[19]);
    add("&Table:", kLabelID + 39, Txt_EditSite[15]);
    add("", 0, Txt_EditSite[17], cmd_Edit18);
    add("Import definition file:", kImportFile, Txt_EditSite[18], cmd_GetFile18);
    add("Order on sites screen:", kLabelID + 41, Txt_EditSite[16]);
    Txt_EditSite[10]->setVisible(false);
    auto* column = new QVBoxLayout;
    for (int i : {15, 16, 12, 18, 13}) column->addWidget(cmd_doit[i]);
    column->addStretch(1);
    column->addWidget(cmd_doit[17]);
    // Eight rows have been added, so row is 8 and the button column spans nine rows, 0 to 8. That
    // includes the stretching last row, which gives the column room without pulling the fields
    // apart.
    grid->addLayout(column, 0, 3, row + 1, 1);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* Frm_EditSite::AssociatedTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    static constexpr const char* kCaptions[] = {"Asociated weather site:", "Time graphs", "Depth graphs:"};
    static constexpr int kTags[] = {kWeatherSite, kTimeGraphs, kDepthGraphs};
    for (int i = 0; i < 3; ++i) {
        // All three buttons carry the same ID, 21070, and are told apart by their index, which
        // Connect passes to FindAssociated.
        cmd_FindAssociated[i] = Button(page, "cmd_FindAssociated", i, kFormID + 70, "...");
        cmd_FindAssociated[i]->setToolTip("Choose the associated site");
    }
    grid->addWidget(Caption(page, kCaptions[0], kTags[0]), 0, 0);
    grid->addWidget(Txt_Associated[0], 0, 1);
    grid->addWidget(cmd_FindAssociated[0], 0, 2);
    grid->addWidget(Caption(page, "Last year site", kLastYearSite), 1, 0);
    for (int i = 1; i < 3; ++i) {
        // Row 1 is taken by the last-year caption, so the graph entries are shifted down by one: i
        // = 1 goes to row 2 and i = 2 to row 3.
        grid->addWidget(Caption(page, kCaptions[i], kTags[i]), 1 + i, 0);
        grid->addWidget(Txt_Associated[i], 1 + i, 1);
        grid->addWidget(cmd_FindAssociated[i], 1 + i, 2);
    }
    Cmd_GPS = Button(page, "Cmd_GPS", -1, 21026, "GPS");
    Cmd_GPS->setToolTip("Set GPS coordinates");
    grid->addWidget(Caption(page, "Latitude:", kLabelID + 49), 4, 0);
    grid->addWidget(Txt_EditSite[43], 4, 1);
    grid->addWidget(Cmd_GPS, 4, 2, 2, 1);
    grid->addWidget(Caption(page, "Longitude:", kLabelID + 50), 5, 0);
    grid->addWidget(Txt_EditSite[44], 5, 1);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* Frm_EditSite::NewSiteTab() {
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    auto* frame = new QGroupBox("When creating new sites", page);
    SetTag(frame, kFormID + 67, TagAs::Number);
    auto* grid = new QGridLayout(frame);
    Chk_Warnings = new QCheckBox("Show warnings", frame);
    Chk_Warnings->setObjectName("Chk_Warnings");
    SetTag(Chk_Warnings, 21041, TagAs::Number);
    // The constructor wraps this group in a QtOptionGroup for the logic, so the page has to be
    // built before that point.
    createGroup_ = new QButtonGroup(page);
    Opt_Create[0] = new QRadioButton("Copy current site", frame);
    Opt_Create[1] = new QRadioButton("Copy template site ", frame);
    for (int i = 0; i < 2; ++i) {
        Opt_Create[i]->setObjectName("Opt_Create");
        SetIndex(Opt_Create[i], i);
        SetTag(Opt_Create[i], kFormID + 68 + i, TagAs::Number);
        createGroup_->addButton(Opt_Create[i], i);
    }
    txt_SiteTemplate = Edit(frame, "txt_SiteTemplate", -1);
    txt_SeasonMDB = Edit(frame, "txt_SeasonMDB", -1);
    cmd_file0 = Button(frame, "cmd_file", 0, 0, "...");
    grid->addWidget(Chk_Warnings, 0, 0, 1, 3);
    grid->addWidget(Opt_Create[0], 1, 0, 1, 3);
    grid->addWidget(Opt_Create[1], 2, 0, 1, 3);
    grid->addWidget(Caption(frame, "Site number:", kLabelID + 52), 3, 0);
    grid->addWidget(txt_SiteTemplate, 3, 1);
    grid->addWidget(Caption(frame, "In MDB file:", kLabelID + 53), 4, 0);
    grid->addWidget(txt_SeasonMDB, 4, 1);
    grid->addWidget(cmd_file0, 4, 2);
    outer->addWidget(frame);
    outer->addStretch(1);
    return page;
}

// Mostly uses signals that Qt emits for user actions alone, such as textEdited, clicked and
// activated, so that values set by the program do not come back as edits. Where a signal also
// follows program changes, as textChanged, toggled and editTextChanged do, the handler has to
// allow for that.
void Frm_EditSite::Connect() {
    ConnectCommands(this, [this](int i) { logic_->DoCommand(i); });
    // This also catches a click on the node that is already current, which changes no selection. A
    // click on another node can reach NodeClick through both connections, so NodeClick must bear
    // being run twice for one node.
    connect(TV_Sites, &QTreeWidget::itemClicked, this, [this] { logic_->NodeClick(); });
    connect(TV_Sites, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
        // Keys move the selection; the program's own moves run while loading.
        if (now && TV_Sites->hasFocus()) logic_->NodeClick();
    });
    for (int i = 0; i < 47; ++i) {
        // textEdited is not emitted by setText. Code that fills one of these boxes on the user's
        // behalf must therefore call EditSiteChange itself, as the browse buttons below do for
        // boxes 11 and 18.
        connect(Txt_EditSite[i], &QLineEdit::textEdited, this, [this, i] { logic_->EditSiteChange(i); });
        OnLeave(Txt_EditSite[i], [this, i] { logic_->EditSiteLostFocus(i); });
    }
    for (int i = 0; i < 3; ++i) {
        // Unlike the site boxes, these report every change of text, so a value put in by the
        // program after Connect also counts as a change.
        connect(Txt_Associated[i], &QLineEdit::textChanged, this, [this] { logic_->AssociatedChange(); });
        connect(cmd_FindAssociated[i], &QPushButton::clicked, this, [this, i] { logic_->FindAssociated(i); });
    }
    ConnectProfile(this, controls_, *logic_);
    for (int k = 1; k <= 16; ++k) {
        OnLeave(txt_Formula[k], [this] { logic_->FormulaLostFocus(); });
        connect(Cmb_Format[k], &QComboBox::editTextChanged, this, [this] { logic_->FormatChange(); });
        // activated is emitted when the user picks from the list, even the same entry again;
        // typing into the box arrives through editTextChanged above.
        connect(Cmb_Format[k], qOverload<int>(&QComboBox::activated), this, [this] { logic_->PlainChange(); });
        OnLeave(Cmb_Format[k], [this] { logic_->FormatLostFocus(); });
    }
    for (int k = 0; k < 4; ++k)
        connect(Cmb_KeyRow[k], qOverload<int>(&QComboBox::activated), this, [this, k] { logic_->KeyRowClick(k); });
    connect(Chk_Selected, &QCheckBox::clicked, this, [this](bool on) { logic_->SelectedClick(on); });
    connect(Chk_Warnings, &QCheckBox::toggled, this, [this](bool on) { logic_->WarningsTick(on); });
    connect(Chk_Format, &QCheckBox::clicked, this, [this](bool on) { logic_->FormatTick(on); });
    connect(cmb_GraphReport, qOverload<int>(&QComboBox::activated), this, [this] { logic_->GraphReportClick(); });
    connect(Cmb_Farms, qOverload<int>(&QComboBox::activated), this, [this] { logic_->FarmsClick(); });
    connect(Cmd_EditFarm, &QPushButton::clicked, this, [this] { logic_->EditFarm(); });
    connect(Cmb_Crop, qOverload<int>(&QComboBox::activated), this, [this] { logic_->CropClick(); });
    connect(cmd_EditCrop, &QPushButton::clicked, this, [this] { logic_->EditCrop(); });
    for (int i = 0; i < 2; ++i)
        connect(cmd_CriticalDates[i], &QPushButton::clicked, this, [this, i] { logic_->DoCriticalDates(i); });
    connect(methodGroup_, &QButtonGroup::idClicked, this, [this] { logic_->MethodClick(); });
    connect(gainsGroup_, &QButtonGroup::idClicked, this, [this](int id) { logic_->GainsSavedInClick(id); });
    connect(Cmd_GPS, &QPushButton::clicked, this, [this] { logic_->Gps(); });
    connect(cmd_Expand[0], &QPushButton::clicked, this, [this] { logic_->Sort(); });
    connect(SSTab1, &QTabWidget::tabBarClicked, this, [this] { Plot(); });
    // Covers every change of tab, including those made by keyboard or by selectMainTab. The
    // tabBarClicked connection adds a redraw when the user clicks the tab that is already open.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { Plot(); });
    connect(cmd_browseMDB, &QPushButton::clicked, this, [this] {
        QtTextControl box(Txt_EditSite[11]);
        // The change is reported only when the browse call returns true; otherwise the site is not
        // marked as edited through this button.
        if (BrowseMDBFileIntoControl(0, box, "Season file")) logic_->EditSiteChange(11);
    });
    connect(cmd_GetFile18, &QPushButton::clicked, this, [this] {
        QtTextControl box(Txt_EditSite[18]);
        if (BrowseFileIntoControl(0, box)) logic_->EditSiteChange(18);
    });
    connect(cmd_file0, &QPushButton::clicked, this, [this] {
        QtTextControl box(txt_SeasonMDB);
        // The template's file is a setting for creating sites and not a field of the current one,
        // so no EditSiteChange follows.
        BrowseFileIntoControl(0, box);
    });
    connect(cmd_Edit18, &QPushButton::clicked, this, [this] { ShellEdit(Txt_EditSite[18]->text().toStdString()); });
}

void Frm_EditSite::ShowChecks() {
    // setChecked emits toggled, and for Chk_Warnings that would run WarningsTick while the logic's
    // own state is merely being shown. The blockers last until the end of the method and cover all
    // three boxes.
    const QSignalBlocker a(Chk_Selected), b(Chk_Warnings), c(Chk_Format);
    Chk_Selected->setChecked(logic_->Selected());
    Chk_Warnings->setChecked(logic_->Warnings());
    Chk_Format->setChecked(logic_->FormatTicked());
}

void Frm_EditSite::ShowState() {
    // Each button's state is asked of the logic afresh and not remembered here, so ShowState must
    // run again after anything that changes which commands are allowed.
    EnableCommands([this](int i) { return logic_->CommandEnabled(i); });
    // Esc is Cancel while a site is being edited, else Close.
    cmd_doit[9]->setDefault(false);
}

void Frm_EditSite::Plot() {
    // Called for every tab click and change and also by the logic, so it returns at once when the
    // page at index 2 is not in front.
    if (SSTab1->currentIndex() != 2) return;
    logic_->PlotSoilProfiles(Pic_Profile->Dev());
    // The logic has drawn on the picture's surface; update() then asks Qt to repaint the widget so
    // that the drawing appears.
    Pic_Profile->update();
}

void Frm_EditSite::Activate() {
    ShowChecks();
    logic_->Activate();
    // Runs after the logic's own Activate, so that the buttons reflect whatever state that call
    // leaves behind.
    ShowState();
}

// The window is built on first use and then reused with its contents, so parent matters only for
// the call that creates it. Add mode must be set before exec(), which does not return until the
// dialog is closed or hidden.
void ShowEditSite(QWidget* parent, bool addMode) {
    QPointer<Frm_EditSite>& editor = TheEditor();
    if (!editor) editor = new Frm_EditSite(parent);
    if (addMode) editor->SetAddMode(1);
    editor->exec();
    // Saved under the same key that the constructor passes to WindowLoadState, so a newly built
    // window finds the place again.
    WindowSaveState(editor, kEditSitePlace);
}

// Returns null when the editor has not been shown yet or has been destroyed, and never creates it.
// Callers must test the result and must not delete it.
Frm_EditSite* LoadedEditSite() { return TheEditor().data(); }

}  // namespace terva
