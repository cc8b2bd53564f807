/*
 * Builds the farm tree test window and turns its option buttons and boxes into calls on the tree
 * logic. The constructor creates the controls, loads the captions, connects the signals and then
 * restores the window's place, in that order. RefreshTree reads the chosen options and loads the
 * tree, while a node click goes through Click to the logic and comes back as new flags and status
 * text. Three guards, quiet_, clicking_ and the flags' settingUp, keep changes made by the program
 * from being handled as the user's own.
 */
#include "editors/farms/ui/frm_test_sub_farms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/vb/rgb_colours.h"
#include "draw/device.h"
#include "draw/ui/qt_surfaces.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "windows/season_tree.h"

namespace terva {

namespace {

// Where the window keeps its place in the local settings file.
constexpr std::string_view kTestSubFarmsPlace = "TestSubFarms";

// Base for the number tags: the window carries the base itself, and most controls carry it plus a
// small offset.
constexpr int kFormID = 39500;

// An option frame: its buttons in a group whose ids are their indexes.
QGroupBox* Options(const char* title, const char* name, std::initializer_list<const char*> captions, int tag,
                   QButtonGroup*& group, QWidget* owner) {
    auto* box = new QGroupBox(title);
    SetTag(box, tag, TagAs::Number);
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(owner);
    int i = 0;
    // With tag 39510 the frame keeps 39510 and its buttons get 39511, 39512 and so on. The buttons
    // of a frame share one object name, so the index is what tells them apart.
    for (const char* caption : captions) {
        auto* b = new QRadioButton(caption);
        b->setObjectName(name);
        SetIndex(b, i);
        SetTag(b, tag + 1 + i, TagAs::Number);
        group->addButton(b, i++);
        layout->addWidget(b);
    }
    return box;
}

}  // namespace

Frm_TestSubFarms::Frm_TestSubFarms(QWidget* parent) : QDialog(parent) {
    setObjectName("Frm_TestSubFarms");
    SetTag(this, kFormID, TagAs::Number);
    setWindowTitle("Form1");
    setModal(false);

    tv_Navigation = new QTreeWidget;
    tv_Navigation->setObjectName("tv_Navigation");
    tv_Navigation->setHeaderHidden(true);
    tv_Navigation->setMinimumSize(240, 200);
    // The wrapper must exist before navTree_, which works on the tree through it.
    tree_ = std::make_unique<QtTreeView>(tv_Navigation);
    navTree_ = std::make_unique<CTreeView>();
    navTree_->SetTreeView(*tree_);

    auto* left = new QVBoxLayout;
    left->addWidget(Options("Terva style", "opt_TervaStyle", {"Current Season", "All Seasons", "Separate Season nodes"},
                            kFormID + 10, opt_TervaStyle, this));
    left->addWidget(
        Options("Usage", "opt_Usage", {"Navigation", "BigLoop", "DropDown"}, kFormID + 20, opt_Usage, this));
    left->addWidget(
        Options("Tree lines", "opt_LineStyle", {"Root Lines", "Tree lines"}, kFormID + 30, opt_LineStyle, this));
    left->addWidget(Options("tvStyle", "opt_Style",
                            {"Text only 0", "PictureText 1", "PlusMinusText 2", "PlusPicureText 3", "TreeLinesText 4",
                             "TreeLlinesPictureText 5", "TreeLinesPlusMinusText 6", "Tree linesPlusMinusPictureText 7"},
                            kFormID + 40, opt_Style, this));
    // Of the four option groups only this one starts with a choice. The others report -1 until
    // clicked, which RefreshTree has to allow for.
    opt_Style->button(6)->setChecked(true);
    auto* flags = new QGridLayout;
    const char* pairs[] = {"Season", "Farm", "Site"};
    for (int i = 0; i < 3; ++i) {
        Chk_Active[i] = new QCheckBox("Active");
        Chk_Deleted[i] = new QCheckBox("Deleted");
        Chk_Active[i]->setObjectName("Chk_Active");
        Chk_Deleted[i]->setObjectName("Chk_Deleted");
        for (QCheckBox* c : {Chk_Active[i], Chk_Deleted[i]}) SetIndex(c, i);
        SetTag(Chk_Active[i], kFormID + 60, TagAs::Number);
        SetTag(Chk_Deleted[i], kFormID + 61, TagAs::Number);
        auto* label = new QLabel(pairs[i]);
        label->setObjectName("Label1");
        SetIndex(label, i);
        SetTag(label, kFormID + 70 + i, TagAs::Number);
        flags->addWidget(label, i, 0);
        flags->addWidget(Chk_Active[i], i, 1);
        flags->addWidget(Chk_Deleted[i], i, 2);
    }
    left->addLayout(flags);
    left->addStretch();
    // The sample picture keeps the size it is drawn at, 4000 x 2000 twips.
    Pic_Graph = new draw::QtPictureSurface;
    // An inch has 1440 twips, so at 96 dots per inch the picture is 267 x 133 pixels.
    Pic_Graph->setObjectName("Pic_Graph");
    Pic_Graph->setFixedSize(qRound(4000 * Pic_Graph->logicalDpiX() / 1440.0),
                            qRound(2000 * Pic_Graph->logicalDpiY() / 1440.0));
    Pic_Graph->SetBackColour(RGB(255, 255, 0));
    Pic_Graph->Dev().SetBackColor(RGB(255, 255, 0));
    Pic_Graph->Dev().SetPersistent(true);
    left->addWidget(Pic_Graph);

    auto* top = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        Chk_Show[i] = new QCheckBox(i == 0 ? "Active" : "Deleted");
        Chk_Show[i]->setObjectName("Chk_Show");
        SetIndex(Chk_Show[i], i);
        SetTag(Chk_Show[i], kFormID + 60 + i, TagAs::Number);
        top->addWidget(Chk_Show[i]);
    }
    Chk_Show[1]->setChecked(true);
    Cmd_Refresh = new QPushButton("&Refresh");
    Cmd_Refresh->setObjectName("Cmd_Refresh");
    SetTag(Cmd_Refresh, kFormID + 1, TagAs::Number);
    Cmd_DropDown = new QPushButton("v");
    Cmd_DropDown->setObjectName("Cmd_DropDown");
    Lbl_CurrentSite = new QLabel;
    Lbl_CurrentSite->setObjectName("Lbl_CurrentSite");
    top->addWidget(Cmd_Refresh);
    top->addWidget(Lbl_CurrentSite, 1);
    top->addWidget(Cmd_DropDown);
    Lbl_Status = new QLabel;
    Lbl_Status->setObjectName("Lbl_Status");
    Lbl_Status->setAutoFillBackground(true);

    auto* right = new QVBoxLayout;
    right->addLayout(top);
    right->addWidget(tv_Navigation, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(Lbl_Status);

    // The logic reaches the widgets only through these callbacks. They capture this, which is
    // sound because logic_ is a member and goes with the window.
    logic_.changeSite = [this] { return navTree_->ChangeSite(); };
    logic_.hideTree = [this] { tv_Navigation->hide(); };
    // Runs once every control sits in a layout of the window, so that all of them are its children
    // by now.
    LoadCaptions(this);

    // The node style group is left out: a new style shows at the next refresh. idClicked comes
    // from clicks only, so checking a button from code does not reload the tree.
    for (QButtonGroup* g : {opt_TervaStyle, opt_Usage, opt_LineStyle}) {
        connect(g, &QButtonGroup::idClicked, this, [this] { RefreshTree(); });
    }
    for (QCheckBox* c : Chk_Show) connect(c, &QCheckBox::clicked, this, [this] { RefreshTree(); });
    connect(Cmd_Refresh, &QPushButton::clicked, this, [this] { RefreshTree(); });
    connect(Cmd_DropDown, &QPushButton::clicked, this, [this] {
        tv_Navigation->setVisible(!tv_Navigation->isVisible());
        tv_Navigation->raise();
    });
    // toggled also fires when ShowFlags sets a box from code, so both handlers return while
    // settingUp is on. The new value is stored before BoxClick, which is told only the row: 0
    // season, 1 farm, 2 site.
    for (int i = 0; i < 3; ++i) {
        connect(Chk_Active[i], &QCheckBox::toggled, this, [this, i](bool on) {
            if (logic_.flags.settingUp) return;
            logic_.flags.active[i] = on ? 1 : 0;
            logic_.flags.BoxClick(i);
        });
        connect(Chk_Deleted[i], &QCheckBox::toggled, this, [this, i](bool on) {
            if (logic_.flags.settingUp) return;
            logic_.flags.deleted[i] = on ? 1 : 0;
            logic_.flags.BoxClick(i);
        });
    }
    connect(tv_Navigation, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // A node may open while RefreshTree is loading, when quiet_ is already true. Putting back
        // the earlier value instead of false keeps the outer guard in force.
        const bool before = quiet_;
        quiet_ = true;
        navTree_->Expand(NodeOf(item));
        quiet_ = before;
    });
    connect(tv_Navigation, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Click(item); });
    OnCurrentMovedByKey(tv_Navigation, [this] { Click(tv_Navigation->currentItem()); });
    // Only a tick the user gives is a node check: the nodes the tree adds,
    // colours and marks, and the ticks a check hands to the children, change
    // items too, and they are no check of their own.
    connect(tv_Navigation, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (quiet_ || logic_.tree.Usage() != kFarmTreeBigLoop || logic_.flags.settingUp) return;
        quiet_ = true;
        NodeCheck(Seasons().Sites(), *tree_, NodeOf(item));
        quiet_ = false;
    });
    WindowLoadState(this, kTestSubFarmsPlace, 9000, 8000, 0);
}

// The body runs before the members and child widgets are destroyed, so the window is still whole
// when its place is saved.
Frm_TestSubFarms::~Frm_TestSubFarms() { WindowSaveState(this, kTestSubFarmsPlace); }

int Frm_TestSubFarms::NodeOf(const QTreeWidgetItem* item) const { return tree_->NumberOf(item); }

void Frm_TestSubFarms::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

// NodeClick may change the site and its flags, so the boxes and the status line are filled again
// afterwards. clicking_ covers just the logic call, the part in which another box can take the
// activation.
void Frm_TestSubFarms::Click(QTreeWidgetItem* item) {
    clicking_ = true;
    logic_.NodeClick(*tree_, NodeOf(item));
    clicking_ = false;
    ShowFlags();
    ShowStatus(logic_.status);
}

// The window is not modal: coming back to it after another window moved the
// season or the site, it shows the current ones. A box a click of its own
// raised hands the activation back mid-click, which changes nothing.
void Frm_TestSubFarms::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() && !clicking_) Activate();
}

// Runs at each show and each time the window becomes active again. The sites are refreshed only
// when RefreshSeasons returns true.
void Frm_TestSubFarms::Activate() {
    logic_.flags.ShowCurrent();
    ShowFlags();
    setWindowTitle(ToQt(Seasons().RName()));
    if (Seasons().RefreshSeasons()) Seasons().RefreshSites();
}

// settingUp must be on around the setChecked calls. Without it each box that changes would run its
// toggled handler and be passed to BoxClick as if the user had clicked it.
void Frm_TestSubFarms::ShowFlags() {
    logic_.flags.settingUp = true;
    Lbl_CurrentSite->setText(ToQt(logic_.flags.siteName));
    for (int i = 0; i < 3; ++i) {
        Chk_Active[i]->setChecked(logic_.flags.active[i] != 0);
        Chk_Deleted[i]->setChecked(logic_.flags.deleted[i] != 0);
    }
    logic_.flags.settingUp = false;
}

void Frm_TestSubFarms::ShowStatus(const std::string& text) { Lbl_Status->setText(ToQt(text)); }

void Frm_TestSubFarms::RefreshTree() {
    // checkedId gives -1 when no button is chosen; max turns that into 0, the first option.
    const int usage = std::max(0, opt_Usage->checkedId());
    const int form = std::max(0, opt_TervaStyle->checkedId());
    // Node styles with plus and minus signs open nodes from the root, and
    // only with "Root Lines": "Tree lines" keep them for the nodes below.
    const int style = std::max(0, opt_Style->checkedId());
    // No choice counts as "Root Lines", since only index 1 turns them off.
    const bool rootLines = opt_LineStyle->checkedId() != 1;
    DrawFarmTreeSample(Pic_Graph->Dev());
    Pic_Graph->update();
    // Loading adds and changes items, and each change would otherwise reach the itemChanged
    // handler as a tick.
    quiet_ = true;
    logic_.tree.LoadNames(*tree_, form, usage, Chk_Show[0]->isChecked() ? 1 : 0, Chk_Show[1]->isChecked() ? 1 : 0);
    quiet_ = false;
    // Bit 2 is set in styles 2, 3, 6 and 7, the ones with plus and minus signs: 6 & 2 is 2, so the
    // root is decorated, while 4 & 2 is 0.
    tv_Navigation->setRootIsDecorated((style & 2) != 0 && rootLines);
    // In drop-down use the tree starts hidden after a refresh, and the "v" button shows it.
    tv_Navigation->setVisible(usage != kFarmTreeDropDown);
}

void ShowTestSubFarms(QWidget* parent) {
    static QPointer<Frm_TestSubFarms> window;
    // The window deletes itself on close and QPointer then turns null, so the next call builds a
    // new one. While a window is open it is reused, and the parent passed in is ignored.
    if (!window) {
        window = new Frm_TestSubFarms(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    WindowShowAndBringToFront(window);
}

}  // namespace terva
