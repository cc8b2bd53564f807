/*
 * Shows the keydata grid with its filter, sort, copy and configuration controls, and passes what
 * the user does to the logic object. Control runs both ways: slots change the settings and call
 * the logic, and the logic calls back through the functions set in Bind to fill controls, set up
 * columns and lock buttons. While the window changes its own controls a flag is raised, so the
 * slots that would take this for user input do nothing. The window is made once and reused, and
 * its settings are saved before each command and on closing.
 */
#include "intake/keydata/ui/frm_import_keydata.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "base/kernel/trace.h"
#include "intake/keydata/import_keydata.h"
#include "readings/ui/qt_form_names.h"
#include "runtime/controls/choosers.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "runtime/ui/qt_unbound_grid.h"
#include "runtime/units/value_formats.h"

namespace terva {
namespace {

// The window's place is loaded and saved under this one name, so both calls have to use it.
constexpr const char* kPlaceSection = "ImportKeydata";

// The pointer turns null by itself when the window is destroyed, for instance with its parent, so
// the next opening makes a new one.
QPointer<frm_ImportKeydata>& Instance() {
    static QPointer<frm_ImportKeydata> window;
    return window;
}

// An id without a button, as a stored setting may hold, leaves the present choice standing.
void Choose(QButtonGroup* group, int id) {
    if (QAbstractButton* b = group->button(id)) b->setChecked(true);
}

// Twips of the grid's columns and the twips per pixel of the screen.
int Twips(int pixels) { return pixels * 15; }
// Rounds to the nearest pixel: 200 twips give 207 / 15 = 13. A width that went through Twips comes
// back unchanged, so saving and loading does not make columns creep.
int Pixels(int twips) { return (twips + 7) / 15; }

}  // namespace

// The order of the steps matters. Both pages come before the menus, which are built from the sort
// buttons, and before Connect, which expects all six command buttons. Bind fills the lists and
// sets the callbacks before any slot is connected.
frm_ImportKeydata::frm_ImportKeydata(QWidget* parent)
    : QDialog(parent), logic_(std::make_unique<ImportKeydataLogic>(MakeSeasonKeydataSource())) {
    setObjectName("frm_ImportKeydata");
    SetTag(this, "37000");
    setWindowTitle("Post keydata");
    setSizeGripEnabled(true);

    SSTab1 = Named(new QTabWidget, "SSTab1", 37001);
    SSTab1->addTab(BuildSitesPage(), "Sites");
    SSTab1->addTab(BuildOptionsPage(), "Options");
    Chk_SaveInKFG = Named(new QCheckBox("Column widths from configuration file"), "Chk_SaveInKFG", 37046);
    Pic_Status = Named(new QLabel, "Pic_Status");
    Pic_Status->setFrameShape(QFrame::StyledPanel);
    Pic_Status->setWordWrap(true);
    Pic_Status->setMinimumWidth(120);
    Cmd_Close = Named(new QPushButton("&Close"), "Cmd_Close", 37050);
    Cmd_Doit[1] = Element(new QPushButton("&Post"), "Cmd_Doit", 1, 37051);
    Cmd_Doit[6] = Element(new QPushButton("C&ancel"), "Cmd_Doit", 6, 37052);
    Cmd_Doit[5] = Element(new QPushButton("Help"), "Cmd_Doit", 5, 37056);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Chk_SaveInKFG);
    bottom->addWidget(Pic_Status, 1);
    bottom->addWidget(Cmd_Doit[1]);
    bottom->addWidget(Cmd_Doit[6]);
    bottom->addWidget(Cmd_Doit[5]);
    bottom->addWidget(Cmd_Close);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(BuildMenus());
    layout->addWidget(SSTab1, 1);
    layout->addLayout(bottom);

    Bind();
    Connect();
    LoadCaptions(this);
    SSTab1->setCurrentIndex(0);
    WindowLoadState(this, kPlaceSection, 12000, 7200, 0);
}

frm_ImportKeydata::~frm_ImportKeydata() = default;

// Builds the page with the filter, the copy buttons and the grid. Rows and column setup come
// later, from the logic.
QWidget* frm_ImportKeydata::BuildSitesPage() {
    auto* page = Element(new QWidget, "Frame_Tab", 0);
    Cmb_Seasons = Named(new QComboBox, "Cmb_Seasons");
    auto* which = Named(new QGroupBox("Which sites"), "Frame_WhichSites", 37011);
    auto* whichLayout = new QHBoxLayout(which);
    // The captions stand in the order of KeydataFilter, All as 0 to Crop as 5, and the id of the
    // chosen button is stored as whichSite.
    Opt_WhichSite = OptionButtons(this, "Opt_WhichSite", {"All", "Selected", "Current", "Group", "Farm", "Crop"}, 37012,
                                  whichLayout);
    Cmb_Groups = Named(new QComboBox, "Cmb_Groups");
    Cmb_Farms = Named(new QComboBox, "Cmb_Farms");
    Cmb_Crops = Named(new QComboBox, "Cmb_Crops");
    for (QComboBox* c : {Cmb_Seasons, Cmb_Groups, Cmb_Farms, Cmb_Crops}) {
        c->setMinimumContentsLength(10);
        // Keeps long farm or group names from widening the window.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    auto* lists = new QHBoxLayout;
    auto* seasonLabel = Named(new QLabel("S&eason:"), "lbl_Season", 37010);
    seasonLabel->setBuddy(Cmb_Seasons);
    lists->addWidget(seasonLabel);
    lists->addWidget(Cmb_Seasons, 2);
    lists->addWidget(Cmb_Groups, 1);
    lists->addWidget(Cmb_Farms, 1);
    lists->addWidget(Cmb_Crops, 1);

    TDBGrid1 = Named(new QTableView, "TDBGrid1");
    TDBGrid1->horizontalHeader()->setSectionsClickable(true);
    CopyPane = Named(new QWidget, "CopyPane");
    // The buttons are in no layout. They are children of the pane, hidden until
    // ConfigureCopyButtons puts each one over its grid column.
    for (int i = 0; i < 9; ++i) {
        Cmd_Copy[static_cast<std::size_t>(i)] =
            Element(new QPushButton(i == 1 ? "Today" : "Copy", CopyPane), "Cmd_Copy", i, i == 1 ? 37021 : 37020);
        Cmd_Copy[static_cast<std::size_t>(i)]->hide();
    }
    Cmd_Copy[0]->setToolTip("Copy date in first cell to all other cells");
    Cmd_Copy[1]->setToolTip("Enter today in all cells");
    // A pane without a layout has no height of its own to offer, so it is given that of a button.
    CopyPane->setFixedHeight(Cmd_Copy[0]->sizeHint().height());
    Lbl_Count = Named(new QLabel("0"), "Lbl_Count");
    auto* countRow = new QHBoxLayout;
    countRow->addStretch();
    countRow->addWidget(Lbl_Count);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(which);
    layout->addLayout(lists);
    layout->addWidget(CopyPane);
    layout->addWidget(TDBGrid1, 1);
    layout->addLayout(countRow);
    return page;
}

// Builds the page of settings and configuration files. The places in Cmd_Doit are the command
// numbers handed to DoCommand: 2 opens, 3 saves and 4 saves under another name.
QWidget* frm_ImportKeydata::BuildOptionsPage() {
    auto* page = Element(new QWidget, "Frame_Tab", 1);
    Chk_AllowSizing = Named(new QCheckBox("Allow row height to be adjusted"), "Chk_AllowSizing", 37030);
    Chk_PostSameDay = Named(new QCheckBox("Post same day"), "Chk_PostSameDay", 37031);
    auto* help =
        Element(new QLabel("Post to a readings column if already exists for the post date"), "Lbl_Help", 0, 37047);
    Cmb_DateFormat = Named(new QComboBox, "Cmb_DateFormat");
    // Editable, so a format that is not in the list can be typed; the configuration name below
    // works the same way.
    Cmb_DateFormat->setEditable(true);
    Cmb_Configuration = Named(new QComboBox, "Cmb_Configuration");
    Cmb_Configuration->setEditable(true);
    Cmd_Edit = Named(new QPushButton("edit"), "Cmd_Edit", 37034);
    Cmd_Doit[2] = Element(new QPushButton("Open"), "Cmd_Doit", 2, 37053);
    Cmd_Doit[3] = Element(new QPushButton("Save"), "Cmd_Doit", 3, 37054);
    Cmd_Doit[4] = Element(new QPushButton("Save as"), "Cmd_Doit", 4, 37055);
    auto* sort1 = Named(new QGroupBox("First sort by Grower"), "Frame_Sort1", 37035);
    // The order has to match the options of KeydataSet::SortGrid: 0 number, 1 name, 2 no grower
    // sort, and for sites below 0 number, 1 name, 2 date.
    Opt_SortByFarm = OptionButtons(this, "Opt_SortByFarm", {"Number", "Name", "none"}, 37036, new QVBoxLayout(sort1));
    auto* sort2 = Named(new QGroupBox("Then by site"), "Frame_Sort2", 37039);
    Opt_SortBySite = OptionButtons(this, "Opt_SortBySite", {"Number", "Name", "Date"}, 37040, new QVBoxLayout(sort2));
    auto* initial = Named(new QGroupBox("Initial which sites"), "Frame_InitialFilter", 37043);
    Opt_InitialFilter =
        OptionButtons(this, "Opt_InitialFilter", {"Last selected", "Same as sites"}, 37044, new QVBoxLayout(initial));
    auto* grid = new QGridLayout(page);
    grid->addWidget(Chk_AllowSizing, 0, 0, 1, 2);
    grid->addWidget(Chk_PostSameDay, 1, 0);
    grid->addWidget(help, 1, 1, 1, 2);
    auto* dateLabel = Named(new QLabel("&Date format:"), "lbl_DateFormat", 37032);
    dateLabel->setBuddy(Cmb_DateFormat);
    grid->addWidget(dateLabel, 2, 0);
    grid->addWidget(Cmb_DateFormat, 2, 1);
    auto* configLabel = Named(new QLabel("C&onfiguration:"), "lbl_Configuration", 37033);
    configLabel->setBuddy(Cmb_Configuration);
    grid->addWidget(configLabel, 3, 0);
    grid->addWidget(Cmb_Configuration, 3, 1);
    auto* files = new QHBoxLayout;
    for (QPushButton* b : {Cmd_Edit, Cmd_Doit[2], Cmd_Doit[3], Cmd_Doit[4]}) files->addWidget(b);
    grid->addLayout(files, 3, 2);
    auto* frames = new QHBoxLayout;
    frames->addWidget(sort1);
    frames->addWidget(sort2);
    frames->addWidget(initial);
    grid->addLayout(frames, 4, 0, 1, 3);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// Ties the logic to the controls. The callbacks hold a plain pointer to the window, which works
// because the window owns the logic.
void frm_ImportKeydata::Bind() {
    // Twelve headings, as many as kKeydataGridColumns: five fixed ones and seven blanks that
    // ConfigureGrid names after the configuration's items.
    grid_ = new QtUnboundGrid({"Number", "Farm Name", "Site", "Name", "Date", "", "", "", "", "", "", ""}, TDBGrid1);
    // Columns 0, 1 and 3 come from the register and take no typing. The site number (2) and the
    // date (4) stay open, as StoreUserData accepts both.
    grid_->SetColumnLocked(0);
    grid_->SetColumnLocked(1);
    grid_->SetColumnLocked(3);
    // The logic gets plain pointers, so combos_ has to keep the wrappers alive. Each is held
    // through a unique_ptr, so its address stays the same while the vector grows.
    auto combo = [this](QComboBox* w) {
        combos_.push_back(std::make_unique<QtComboBox>(w));
        return combos_.back().get();
    };
    ImportKeydataLogic::Controls c;
    c.seasons = combo(Cmb_Seasons);
    c.groups = combo(Cmb_Groups);
    c.farms = combo(Cmb_Farms);
    c.crops = combo(Cmb_Crops);
    c.configuration = combo(Cmb_Configuration);
    c.grid = grid_;
    logic_->Bind(c);
    grid_->SetAdapter(&logic_->Grid());
    {
        // This wrapper is needed only to fill the list; the logic gets the format through the
        // settings.
        QtComboBox formats(Cmb_DateFormat);
        FormatDateLoadCombo(formats);
    }

    ImportKeydataLogic& logic = *logic_;
    logic.showSettings = [this] { ShowSettings(); };
    logic.configureGrid = [this] { ConfigureGrid(); };
    logic.status = [this](const std::string& t) { Pic_Status->setText(ToQt(t)); };
    logic.count = [this](const std::string& t) { Lbl_Count->setText(ToQt(t)); };
    logic.caption = [this](const std::string& t) { setWindowTitle(ToQt(t)); };
    // Post, disabled for the run, hands the keyboard on to Help; when the run
    // ends the user goes on in the grid. Asked by the window, not the button:
    // just after the question box the window may not be active again yet.
    logic.enableButtons = [this, fromPost = false](bool posting) mutable {
        // Has to be read before the button is disabled, since disabling it moves the focus. The
        // answer is kept in the lambda itself until the call that ends the run.
        if (posting) fromPost = focusWidget() == Cmd_Doit[1];
        Cmd_Doit[1]->setEnabled(!posting);
        // Cancel works only during a run, the opposite of Post.
        Cmd_Doit[6]->setEnabled(posting);
        // What picks, sorts or fills the rows waits for the post's end.
        for (QWidget* w : std::initializer_list<QWidget*>{Cmb_Seasons, Cmb_Groups, Cmb_Farms, Cmb_Crops, CopyPane,
                                                          Cmb_Configuration, Cmd_Edit, Cmd_Doit[2]}) {
            w->setEnabled(!posting);
        }
        for (QButtonGroup* g : {Opt_WhichSite, Opt_SortByFarm, Opt_SortBySite})
            for (QAbstractButton* b : g->buttons()) b->setEnabled(!posting);
        TDBGrid1->horizontalHeader()->setSectionsClickable(!posting);
        if (!posting && fromPost) TDBGrid1->setFocus(Qt::OtherFocusReason);
        if (!posting) fromPost = false;
    };
    // Posting runs on the window's own thread, so a click on Cancel arrives only when events are
    // pumped. Other clicks arrive then as well, which is why the controls above are disabled.
    logic.pumpEvents = [] { QCoreApplication::processEvents(); };
}

// The lists use activated, which Qt sends only for a choice by the user, so filling them from code
// starts no filter. Signals that code can also set off are guarded by showing_ or Loading().
void frm_ImportKeydata::Connect() {
    ImportKeydataLogic& logic = *logic_;
    connect(Cmb_Seasons, &QComboBox::activated, this, [&logic] { logic.Cmb_Seasons_Click(); });
    connect(Cmb_Groups, &QComboBox::activated, this, [&logic] { logic.FilterList_Click(FilterGroup); });
    connect(Cmb_Farms, &QComboBox::activated, this, [&logic] { logic.FilterList_Click(FilterFarm); });
    connect(Cmb_Crops, &QComboBox::activated, this, [&logic] { logic.FilterList_Click(FilterCrop); });
    // A change of option sends two signals, one for the button going off and one for the button
    // going on; only the second is acted on.
    connect(Opt_WhichSite, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on || showing_ || logic_->Loading()) return;
        logic_->Settings().whichSite = id;
        logic_->ApplyFilterAndRefresh();
    });
    // One slot serves both groups, and the member pointer says which setting the chosen id goes
    // into.
    auto sort = [this](QButtonGroup* group, int KeydataSettings::*field) {
        connect(group, &QButtonGroup::idToggled, this, [this, field](int id, bool on) {
            if (!on || showing_ || logic_->Loading()) return;
            logic_->Settings().*field = id;
            logic_->SortGrid();
        });
    };
    sort(Opt_SortByFarm, &KeydataSettings::sortByFarm);
    sort(Opt_SortBySite, &KeydataSettings::sortBySite);
    connect(Cmb_Configuration, &QComboBox::activated, this, [&logic] { logic.LoadAndConfigure(); });
    connect(Cmd_Edit, &QPushButton::clicked, this, [this] {
        // Takes over a configuration name that was typed but not yet loaded, so that the file
        // edited is the one shown in the box.
        ReadSettings();
        ShellEdit(logic_->ConfigurationPath());
        logic_->LoadAndConfigure();
    });
    // Sent for each character typed, so the dates in the grid follow the format while it is being
    // written.
    connect(Cmb_DateFormat, &QComboBox::currentTextChanged, this, [this](const QString& f) {
        if (showing_) return;
        logic_->Settings().dateFormat = f.toStdString();
        logic_->Grid().Refresh();
    });
    for (QCheckBox* box : {Chk_AllowSizing, Chk_SaveInKFG}) {
        // Settings first, as ConfigureGrid takes the row sizing from them and not from the check
        // box.
        connect(box, &QCheckBox::toggled, this, [this] {
            if (showing_) return;
            ReadSettings();
            ConfigureGrid();
        });
    }
    for (int i = 0; i < 9; ++i) {
        connect(Cmd_Copy[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            // Button 2 stands over column 5, the first item, and button 8 over column 11. Buttons
            // 0 and 1 both belong to the date and need no caption from the grid.
            const int column = i + 3;
            const QString caption = i >= 2 ? grid_->headerData(column, Qt::Horizontal).toString() : QString();
            logic_->Copy(i, caption.toStdString());
        });
    }
    // hide sends no close event, so the settings are saved here. The window object stays for the
    // next opening.
    connect(Cmd_Close, &QPushButton::clicked, this, [this] {
        SaveSettings();
        hide();
    });
    for (int i = 1; i <= 6; ++i)
        connect(Cmd_Doit[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { DoCommand(i); });
    QHeaderView* header = TDBGrid1->horizontalHeader();
    connect(header, &QHeaderView::sectionClicked, this, [&logic](int c) { logic.HeaderClick(c); });
    // Also sent when code sets a width, hence the test. After a drag the copy buttons have to move
    // along with their columns.
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (showing_) return;
        logic_->ColumnResized();
        ConfigureCopyButtons();
    });
    // Scrolling sideways moves the columns but not the pane above them, so the buttons are placed
    // again.
    connect(TDBGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { ConfigureCopyButtons(); });
    // A row dragged to a new height sets the height of every row, kept
    // within the grid's limits.
    connect(TDBGrid1->verticalHeader(), &QHeaderView::sectionResized, this, [this](int, int, int height) {
        // ConfigureGrid sizes every row and so causes this same signal again; showing_ is raised
        // there, which stops the repeat.
        if (showing_ || logic_->Loading()) return;
        logic_->Settings().rowHeight = Twips(height);
        ConfigureGrid();
    });
}

// Most entries run what a button runs, either through DoCommand or by clicking the button itself.
// Needs both pages built, as the sort entries are made from their option buttons.
QMenuBar* frm_ImportKeydata::BuildMenus() {
    auto* bar = Named(new QMenuBar(this), "MenuBar");
    auto menu = [bar](const char* title, const char* name, int tag) {
        QMenu* m = bar->addMenu(title);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        // A menu's title is shown by its action, so that is where the caption number goes.
        SetTag(m->menuAction(), tag);
        return m;
    };
    auto item = [this](QMenu* m, const char* caption, const char* name, int tag, auto&& run) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        SetTag(a, tag);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    QMenu* file = menu("&File", "mnu_File", 37060);
    item(file, "&Open...", "mnu_Open", 37061, [this] { DoCommand(2); })->setShortcut(QKeySequence::Open);
    item(file, "&Save", "mnu_Save", 37062, [this] { DoCommand(3); })->setShortcut(QKeySequence::Save);
    item(file, "Save &as...", "mnu_SaveAs", 37063, [this] { DoCommand(4); });
    file->addSeparator();
    item(file, "&Close", "mnu_Close", 37064, [this] { Cmd_Close->click(); });
    QMenu* configuration = menu("Co&nfiguration", "mnu_Configuration", 37065);
    // click does nothing on a disabled button, so this entry is idle during a run, just as the
    // button is.
    item(configuration, "&Edit", "mnu_EditConfiguration", 37066, [this] { Cmd_Edit->click(); });
    QMenu* sort = menu("&Sort", "mnu_Sort", 37067);
    // The menu's choices are the sort options' buttons, kept in step both ways.
    int tag = 37068;
    for (QButtonGroup* group : {Opt_SortByFarm, Opt_SortBySite}) {
        // One action group for each button group; in a shared one, choosing a site order would
        // clear the grower order.
        auto* choices = new QActionGroup(sort);
        const QString prefix = group == Opt_SortByFarm ? "Grower: " : "Site: ";
        for (QAbstractButton* button : group->buttons()) {
            // The six entries take the numbers 37068 to 37073 in turn, three for the grower and
            // three for the site, so the order of the buttons fixes which text each one gets.
            QAction* a = item(sort, "", "mnu_SortBy", tag++, [button] { button->setChecked(true); });
            a->setText(prefix + button->text());
            a->setCheckable(true);
            a->setChecked(button->isChecked());
            choices->addAction(a);
            // The way back from button to menu. It cannot loop: setChecked sends no triggered
            // signal, and toggled comes only on a real change.
            connect(button, &QAbstractButton::toggled, a, &QAction::setChecked);
        }
        sort->addSeparator();
    }
    QMenu* help = menu("&Help", "mnu_Help", 37074);
    item(help, "Keydata &help", "mnu_HelpTopic", 37075, [this] {
        DoCommand(5);
    })->setShortcut(QKeySequence::HelpContents);
    return bar;
}

// The settings are read from the controls before the command runs, so that it works with what the
// window shows now.
void frm_ImportKeydata::DoCommand(int index) {
    SaveSettings();
    logic_->DoCommand(index);
    // Open and Save as change the configuration the next opening starts with.
    if (index == 2 || index == 4) SaveSettings();
}

// Copies the settings into the controls, the reverse of ReadSettings. The old flag is put back
// rather than cleared, so a call made while the window is already filling controls does not let
// the slots in too early.
void frm_ImportKeydata::ShowSettings() {
    const bool was = showing_;
    showing_ = true;
    const KeydataSettings& s = logic_->Settings();
    Choose(Opt_WhichSite, s.whichSite);
    Choose(Opt_SortByFarm, s.sortByFarm);
    Choose(Opt_SortBySite, s.sortBySite);
    Choose(Opt_InitialFilter, s.initialFilter);
    Chk_PostSameDay->setChecked(s.postSameDay);
    Chk_AllowSizing->setChecked(s.allowSizing);
    Chk_SaveInKFG->setChecked(s.saveInKfg);
    Cmb_DateFormat->setCurrentText(ToQt(s.dateFormat));
    Cmb_Configuration->setCurrentText(ToQt(s.configurationFile));
    // Only the five fixed columns; the widths of the item columns are set in ConfigureGrid, where
    // the number of items is known.
    for (int c = 0; c <= 4; ++c) TDBGrid1->setColumnWidth(c, Pixels(ColumnWidth(c)));
    showing_ = was;
}

// Brings all settings up to date from the controls in one go, including those without a slot of
// their own, such as the initial filter.
void frm_ImportKeydata::ReadSettings() {
    KeydataSettings& s = logic_->Settings();
    // checkedId is -1 when no button of the group is chosen, which becomes option 0.
    s.whichSite = std::max(0, Opt_WhichSite->checkedId());
    s.sortByFarm = std::max(0, Opt_SortByFarm->checkedId());
    s.sortBySite = std::max(0, Opt_SortBySite->checkedId());
    s.initialFilter = std::max(0, Opt_InitialFilter->checkedId());
    s.postSameDay = Chk_PostSameDay->isChecked();
    s.allowSizing = Chk_AllowSizing->isChecked();
    s.saveInKfg = Chk_SaveInKFG->isChecked();
    s.dateFormat = Cmb_DateFormat->currentText().toStdString();
    s.configurationFile = Cmb_Configuration->currentText().toStdString();
    s.groupId = logic_->FilterId(FilterGroup);
    s.farmId = logic_->FilterId(FilterFarm);
    s.cropId = logic_->FilterId(FilterCrop);
}

void frm_ImportKeydata::SaveSettings() {
    ReadSettings();
    std::vector<int> widths;
    // The view counts in pixels and the settings in twips.
    for (int c = 0; c < kKeydataGridColumns; ++c) widths.push_back(Twips(TDBGrid1->columnWidth(c)));
    SaveKeydataSettings(logic_->Settings(), widths);
    WindowSaveState(this, kPlaceSection);
}

// Applies the configuration and the row height to the grid. May be called again at any time: after
// a load, a dragged row or a changed check box.
void frm_ImportKeydata::ConfigureGrid() {
    const bool was = showing_;
    showing_ = true;
    const KeydataConfiguration& config = logic_->Configuration();
    QHeaderView* rows = TDBGrid1->verticalHeader();
    rows->setVisible(logic_->Settings().allowSizing);
    rows->setSectionResizeMode(logic_->Settings().allowSizing ? QHeaderView::Interactive : QHeaderView::Fixed);
    std::string limited;
    // A row dragged to 50 pixels asks for 750 twips, is held to 500 and ends up 33 pixels high.
    // The held value goes back into the settings, so it is also the one saved.
    const std::int32_t height = LimitRowHeight(logic_->Settings().rowHeight, limited);
    if (!limited.empty()) ProcedureTraceL(TraceImport, "FImportKeydata", TraceDetail1, limited);
    logic_->Settings().rowHeight = height;
    // A drag may go below the least height; the limit brings it back.
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(Pixels(height));
    // The default above serves rows added later; the loop brings the present rows to the same
    // height, including the one just dragged.
    for (int r = 0; r < rows->count(); ++r) rows->resizeSection(r, Pixels(height));
    // Items 1 to 7 fill columns 5 to 11. A configuration may hold up to 16, and those past the
    // seventh get no column.
    for (int n = 1; n <= config.ItemCount() && n + 4 < kKeydataGridColumns; ++n) {
        grid_->SetColumnName(n + 4, ToQt(config.Item(n).ItemCaption));
        TDBGrid1->setColumnWidth(n + 4, Pixels(ColumnWidth(n + 4)));
    }
    // With 3 items, columns 0 to 7 show and 8 to 11 are hidden. Every column is set either way, so
    // one hidden for a short configuration returns with a longer one.
    for (int c = 0; c < kKeydataGridColumns; ++c) TDBGrid1->setColumnHidden(c, c >= config.ItemCount() + 5);
    showing_ = was;
    ConfigureCopyButtons();
}

// Places each copy button over its column. Has to run after every change of widths, scrolling,
// window size or configuration, as nothing else moves the buttons.
void frm_ImportKeydata::ConfigureCopyButtons() {
    std::vector<int> widths;
    for (int c = 0; c < kKeydataGridColumns; ++c)
        widths.push_back(TDBGrid1->isColumnHidden(c) ? 0 : TDBGrid1->columnWidth(c));
    QHeaderView* header = TDBGrid1->horizontalHeader();
    // logicalIndexAt answers -1 when no column lies at the left edge, which is taken as column 0.
    const int leftCol = std::max(0, header->logicalIndexAt(0));
    // The grid and the pane lie in the same page, so the difference of their left edges turns a
    // place in the grid into one in the pane.
    const int gridLeft = TDBGrid1->geometry().left() - CopyPane->geometry().left() + TDBGrid1->frameWidth();
    // The row header, shown only when rows may be sized, pushes the columns to the right by its
    // width.
    const int selector = TDBGrid1->verticalHeader()->isVisible() ? TDBGrid1->verticalHeader()->width() : 0;
    const auto places = CopyButtonPlaces(widths, leftCol, gridLeft, selector, logic_->Configuration().ItemCount());
    for (std::size_t k = 0; k < places.size(); ++k) {
        QPushButton* b = Cmd_Copy[k];
        b->setVisible(places[k].visible);
        if (!places[k].visible) continue;
        b->setGeometry(places[k].left, 0, places[k].width, CopyPane->height());
        if (k >= 2) {
            const QString caption = grid_->headerData(static_cast<int>(k) + 3, Qt::Horizontal).toString();
            b->setToolTip("Copy " + caption + " value in first cell to all other cells");
        }
    }
}

// Runs at each opening. The rows are brought up to date first, because the starting cell can be
// chosen only once there are rows; without items column 5 is hidden and the date cell is taken.
void frm_ImportKeydata::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Where its settings put it, kept 500 twips inside the screen's edges;
    // shown again, it stays where the user left it.
    if (!placer_) {
        placer_ = std::make_unique<CWindow>();
        QtForm form(this);
        placer_->Position(form);
    }
    Activate();
    // The values are typed into the grid: each opening starts there, on the
    // first site's first value, rather than on whichever button Qt picks.
    if (QAbstractItemModel* model = TDBGrid1->model(); model && model->rowCount() > 0)
        TDBGrid1->setCurrentIndex(model->index(0, TDBGrid1->isColumnHidden(5) ? 4 : 5));
    TDBGrid1->setFocus(Qt::OtherFocusReason);
}

void frm_ImportKeydata::Activate() {
    // Without a stored height the rows keep the one they have.
    logic_->Settings().rowHeight = Twips(TDBGrid1->verticalHeader()->defaultSectionSize());
    logic_->Activate();
    // The logic may have changed the columns, so the buttons are placed after it.
    ConfigureCopyButtons();
}

void frm_ImportKeydata::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ConfigureCopyButtons();
}

// The settings are saved even when QueryUnload then refuses the close and the window stays open.
void frm_ImportKeydata::closeEvent(QCloseEvent* event) {
    SaveSettings();
    if (!logic_->QueryUnload()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape gets here without a close event, so the saving and the question are done here too.
void frm_ImportKeydata::reject() {
    SaveSettings();
    if (logic_->QueryUnload()) QDialog::reject();
}

// The parent counts only when the window is made. exec holds the caller until the window is hidden
// or closed; the object then remains, with its records and place, for the next call.
void ShowImportKeydataWindow(QWidget* parent) {
    QPointer<frm_ImportKeydata>& window = Instance();
    if (!window) window = new frm_ImportKeydata(parent);
    window->exec();
}

// Null before the first opening and after the window was destroyed, so callers have to test it.
frm_ImportKeydata* ImportKeydataWindow() { return Instance().data(); }

}  // namespace terva
