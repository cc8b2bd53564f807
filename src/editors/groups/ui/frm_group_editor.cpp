/*
 * Builds the Qt dialog for editing groups and connects it to GroupEditor, which holds the
 * behaviour. The constructor creates the widgets tab by tab, wraps the lists and combos in
 * adapters, hands these to the logic, loads it, and only then connects the signals. After that,
 * user events go down as calls on logic_, and results come back through the view callbacks,
 * chiefly ShowState, which copies the logic's state onto labels, tool-tips and buttons. Both ways
 * of closing meet in Finish, which acts once. The free functions at the end run the dialog modally
 * and register it as an opener for other windows.
 */
#include "editors/groups/ui/frm_group_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "base/vb/rgb_colours.h"
#include "editors/editor_services.h"
#include "editors/groups/frm_groups.h"
#include "runtime/controls/choosers.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "windows/child_windows.h"

namespace terva {

namespace {

// Where the window keeps its place in the local settings file.
constexpr std::string_view kGroupsPlace = "Groups";

// Base of most control tags in this window: a control's tag is this number plus a fixed offset, so
// the ">" button gets 40300 + 10 = 40310. Offsets must stay distinct when a control is added. Help
// and Close use their own small numbers instead.
constexpr int kFormID = 40300;
// Serves both as the dialog's object name and as the key under which RegisterGroupEditor sets the
// opener, so the two cannot drift apart.
constexpr const char* kWindowName = "Frm_Groups";

// An index of -1 is passed for buttons that stand alone; the others pass their place in a control
// array. The tool-tip is optional and left unset when null.
QPushButton* Button(const char* name, int index, int tag, const char* caption, const char* tip = nullptr) {
    auto* b = Element(new QPushButton(caption), name, index, tag, TagAs::Number);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter typed in the
    // group name box would press one of them.
    b->setAutoDefault(false);
    if (tip) b->setToolTip(tip);
    return b;
}

QLabel* Label(const char* text, const char* name, int index, int tag) {
    return Element(new QLabel(text), name, index, tag, TagAs::Number);
}

QListWidget* List(const char* name, int index) {
    auto* l = Element(new QListWidget, name, index);
    l->setMinimumSize(160, 120);
    // Lets Qt measure one row and reuse its size, which keeps long site lists quick. It holds only
    // while all rows have the same height.
    l->setUniformItemSizes(true);
    return l;
}

// Returns a copy of the widget's palette with just the Window role changed; the caller must set it
// back on the widget. A label shows this colour only if autoFillBackground is on, which is why the
// coloured labels here switch it on.
QPalette ColourPalette(QWidget* w, std::int32_t rgb) {
    QPalette p = w->palette();
    // The colour is packed with red in the lowest byte, then green, then blue: 0x00C0FF gives red
    // 255, green 192, blue 0. Going through unsigned keeps the shifts clear of the sign, and the
    // top byte is ignored.
    const auto v = static_cast<std::uint32_t>(rgb);
    p.setColor(QPalette::Window, QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                                        static_cast<int>((v >> 16) & 0xFF)));
    return p;
}

}  // namespace

// The order of steps matters: the tabs create the widgets that the adapters wrap, the adapters
// must exist before the logic, and signals are connected last so that filling the controls does
// not come back as user events.
Frm_GroupEditor::Frm_GroupEditor(QWidget* parent) : QDialog(parent) {
    setObjectName(kWindowName);
    SetTag(this, kFormID, TagAs::Number);
    setWindowTitle("Edit Groups");
    setModal(true);

    SSTab1 = Named(new QTabWidget, "SSTab1", kFormID + 1, TagAs::Number);
    SSTab1->addTab(GroupsTab(), "Groups");
    SSTab1->addTab(CompareTab(), "Compare");
    SSTab1->addTab(OptionsTab(), "Options");
    Cmd_Help = Button("Cmd_Help", -1, 105, "&Help");
    Cmd_Close = Button("Cmd_Close", -1, 107, "&Close");
    lbl_status = Named(new QLabel, "lbl_status");
    lbl_status->setAutoFillBackground(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lbl_status, 1);
    bottom->addWidget(Cmd_Help);
    bottom->addWidget(Cmd_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(bottom);

    // The adapters are owned by this window, while GroupEditorControls carries plain pointers to
    // them. They must therefore live as long as logic_ uses them.
    sites_ = std::make_unique<QtOwnerDrawnList>(odLst_Sites, 6);
    GroupEditorControls c;
    c.sites = sites_.get();
    for (int k = 0; k < 3; ++k) {
        items_[k] = std::make_unique<QtOwnerDrawnList>(odlst_GroupItems[k], k == 0 ? 6 : 4);
        c.items[k] = items_[k].get();
        // The vector holds owning pointers, so when it grows the adapters themselves stay where
        // they are and the raw pointers already stored in c remain valid.
        combos_.push_back(std::make_unique<QtComboBox>(Cmb_GroupNames[k]));
        c.groupNames[k] = combos_.back().get();
    }
    combos_.push_back(std::make_unique<QtComboBox>(Cmb_Season));
    c.season = combos_.back().get();
    combos_.push_back(std::make_unique<QtComboBox>(Cmb_ToSeason));
    c.toSeason = combos_.back().get();
    for (int k = 0; k < 2; ++k) {
        combos_.push_back(std::make_unique<QtComboBox>(Cmb_Sort[k]));
        c.sort[k] = combos_.back().get();
    }
    GroupEditorView view;
    // The callback reads logic_ and nearly every widget, so it may run only once the tabs are
    // built and logic_ is assigned. Load is called after both.
    view.showState = [this] { ShowState(); };
    view.status = [this](const std::string& text) {
        lbl_status->setText(ToQt(text));
        // An empty status puts the bar back to light grey; any other text gets the standard back
        // colour so that it stands out.
        lbl_status->setPalette(ColourPalette(lbl_status, text.empty() ? RGB(240, 240, 240) : StandardBackColour));
    };
    view.help = [](const std::string& topic) { ShowHelp(topic); };
    logic_ = std::make_unique<GroupEditor>(c, std::move(view));
    LoadCaptions(this);
    logic_->Load();
    // Ticks are set from the logic's options after Load and before Connect, so setChecked does not
    // call ShowClick or IncludeSitesClick.
    Chk_Show[0]->setChecked(logic_->show[0] == 1);
    Chk_Show[1]->setChecked(logic_->show[1] == 1);
    Chk_IncludeSites[0]->setChecked(logic_->includeSites[0] == 1);
    Chk_IncludeSites[1]->setChecked(logic_->includeSites[1] == 1);
    // This tool-tip depends on the ticked include rules, so it is set here for the starting ticks
    // and again in Connect whenever one of them changes.
    Cmd_ToDoList[0]->setToolTip(ToQt(logic_->ToDoToolTip()));
    Connect();
    SSTab1->setCurrentIndex(0);
    // Uses the same settings place as WindowSaveState in Finish; the two must agree or the saved
    // window state is not found again.
    WindowLoadState(this, kGroupsPlace, 11000, 7500, 0);
}

Frm_GroupEditor::~Frm_GroupEditor() = default;

// Creates the main page and stores its controls in the members that the adapters, Connect and
// ShowState use later. Widgets are made without a parent and get one when their layout is
// installed on the tab.
QWidget* Frm_GroupEditor::GroupsTab() {
    auto* tab = new QWidget;
    Cmb_Season = Named(new QComboBox, "Cmb_Season");
    Cmb_GroupNames[0] = Element(new QComboBox, "Cmb_GroupNames", 0);
    // Only this group combo is editable. Connect relies on that, because lineEdit() returns null
    // for a combo that is not.
    Cmb_GroupNames[0]->setEditable(true);
    // Typing renames the group; Enter must not add the text as a row.
    Cmb_GroupNames[0]->setInsertPolicy(QComboBox::NoInsert);
    Cmb_GroupNames[0]->setMinimumContentsLength(18);
    Cmb_Season->setMinimumContentsLength(18);
    lbl_GroupCount[0] = Element(new QLabel, "lbl_GroupCount", 0);
    Chk_CurrentSeason = Named(new QCheckBox("in this season"), "Chk_CurrentSeason", kFormID + 40, TagAs::Number);
    odLst_Sites = List("odLst_Sites", -1);
    odlst_GroupItems[0] = List("odlst_GroupItems", 0);
    lbl_SitesCount = Named(new QLabel, "lbl_SitesCount");
    lbl_GroupItemCount[0] = Element(new QLabel, "lbl_GroupItemCount", 0);
    // The array index is the command number: Connect passes it unchanged to DoCommand, so index 0
    // must stay kGroupAdd, 2 kGroupRemove, 4 kGroupNew and so on. Index 1, Compare, is made on the
    // Compare tab.
    Cmd_DoCmd[0] = Button("Cmd_DoCmd", 0, kFormID + 10, ">", "Move selected sites to group");
    Cmd_DoCmd[2] = Button("Cmd_DoCmd", 2, kFormID + 12, "<", "Remove selected sites from group");
    Cmd_DoCmd[4] = Button("Cmd_DoCmd", 4, kFormID + 14, "&New", "Add a new Group");
    Cmd_DoCmd[5] = Button("Cmd_DoCmd", 5, kFormID + 15, "&Delete", "Delete this group");
    Cmd_DoCmd[6] = Button("Cmd_DoCmd", 6, kFormID + 16, "Cop&y");
    Cmd_DoCmd[7] =
        Button("Cmd_DoCmd", 7, kFormID + 17, "Change &Season", "Change the season of all items in this group");
    Cmb_ToSeason = Named(new QComboBox, "Cmb_ToSeason");
    Cmb_ToSeason->setMinimumContentsLength(14);
    // The order is fixed by the button index: 0 to 2 move up and 3 to 5 move down. ShowState
    // enables them in those two halves, and MoveClick receives the same index.
    const char* moves[] = {"First", "Up big", "Up", "Down", "Down big", "Last"};
    const char* moveTips[] = {"Move selected sites to to first in group",
                              "Move selected sites UP BIG",
                              "Move selected sites UP",
                              "Move selected sites DOWN",
                              "Move selected sites DOWN BIG",
                              "Move selected sites to last in group"};
    auto* moveColumn = new QVBoxLayout;
    moveColumn->addStretch();
    for (int i = 0; i < 6; ++i) {
        cmd_Move[i] = Button("cmd_Move", i, kFormID + 20 + i, moves[i], moveTips[i]);
        moveColumn->addWidget(cmd_Move[i]);
    }
    moveColumn->addStretch();
    auto* addColumn = new QVBoxLayout;
    addColumn->addStretch();
    addColumn->addWidget(Cmd_DoCmd[0]);
    addColumn->addWidget(Cmd_DoCmd[2]);
    addColumn->addStretch();

    auto* season = Label("Season", "Label1", 2, kFormID + 52);
    season->setBuddy(Cmb_Season);
    auto* group = Label("&Group", "Label1", 1, kFormID + 51);
    // The buddy makes the label's "&" shortcut work: Alt+G moves the focus to the group box.
    group->setBuddy(Cmb_GroupNames[0]);
    // Columns 0 to 2 hold the season's sites, 3 the add and remove buttons, 4 the group's items
    // and 5 the move buttons. Extra width goes to columns 1 and 4 and extra height to row 2, so
    // only the two lists grow.
    auto* grid = new QGridLayout(tab);
    grid->addWidget(season, 0, 0);
    grid->addWidget(Cmb_Season, 0, 1, 1, 2);
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(group);
    groupRow->addWidget(Cmb_GroupNames[0], 1);
    groupRow->addWidget(lbl_GroupCount[0]);
    groupRow->addWidget(Chk_CurrentSeason);
    grid->addLayout(groupRow, 0, 4, 1, 2);
    auto* sitesHead = new QHBoxLayout;
    sitesHead->addWidget(Label("All Sites in Season", "Label1", 4, kFormID + 54));
    sitesHead->addStretch();
    sitesHead->addWidget(lbl_SitesCount);
    grid->addLayout(sitesHead, 1, 0, 1, 3);
    auto* itemsHead = new QHBoxLayout;
    itemsHead->addWidget(Label("All Sites in Group", "Label1", 3, kFormID + 53));
    itemsHead->addStretch();
    itemsHead->addWidget(lbl_GroupItemCount[0]);
    grid->addLayout(itemsHead, 1, 4);
    grid->addWidget(odLst_Sites, 2, 0, 1, 3);
    grid->addLayout(addColumn, 2, 3);
    grid->addWidget(odlst_GroupItems[0], 2, 4);
    grid->addLayout(moveColumn, 2, 5);
    grid->addWidget(Label("Select multiple sites with <ctrl> and <shift>", "Label1", 0, kFormID + 50), 3, 0, 1, 3);
    auto* commands = new QHBoxLayout;
    for (int i : {4, 5, 6}) commands->addWidget(Cmd_DoCmd[i]);
    commands->addStretch();
    commands->addWidget(Cmb_ToSeason);
    commands->addWidget(Cmd_DoCmd[7]);
    grid->addLayout(commands, 3, 4, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(2, 1);
    return tab;
}

// Builds the two halves of the comparison with indexes 1 and 2 of arrays whose index 0, where
// used, belongs to the Groups tab. Found and not-found labels exist only here, so code looping
// from 0 must skip them.
QWidget* Frm_GroupEditor::CompareTab() {
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    // Label indexes by list number; row 0 is empty so that k can be used directly. For k = 1 the
    // "Group" label gets index 5 and tag 40300 + 50 + 5 = 40355.
    const int labels[3][2] = {{}, {5, 6}, {7, 8}};
    for (int k = 1; k <= 2; ++k) {
        Cmb_GroupNames[k] = Element(new QComboBox, "Cmb_GroupNames", k);
        Cmb_GroupNames[k]->setMinimumContentsLength(16);
        lbl_GroupCount[k] = Element(new QLabel, "lbl_GroupCount", k);
        odlst_GroupItems[k] = List("odlst_GroupItems", k);
        lbl_GroupItemCount[k] = Element(new QLabel, "lbl_GroupItemCount", k);
        lbl_Found[k] = Element(new QLabel, "lbl_Found", k);
        lbl_NotFound[k] = Element(new QLabel, "lbl_NotFound", k);
        for (QLabel* l : {lbl_Found[k], lbl_NotFound[k]}) {
            // ShowState gives these two labels the in-group and not-in-group colours, which act as
            // the key to the highlighting; without the filled background the colours would not
            // show.
            l->setAutoFillBackground(true);
            l->setWordWrap(true);
        }
        // List 1 goes to grid column 0 and list 2 to column 2; no widget is placed in column 1.
        const int col = (k - 1) * 2;
        auto* head = new QHBoxLayout;
        auto* group = Label("Group", "Label1", labels[k][0], kFormID + 50 + labels[k][0]);
        group->setBuddy(Cmb_GroupNames[k]);
        head->addWidget(group);
        head->addWidget(Cmb_GroupNames[k], 1);
        head->addWidget(lbl_GroupCount[k]);
        grid->addLayout(head, 0, col);
        auto* sub = new QHBoxLayout;
        sub->addWidget(Label("Sites in Group", "Label1", labels[k][1], kFormID + 50 + labels[k][1]));
        sub->addStretch();
        sub->addWidget(lbl_GroupItemCount[k]);
        grid->addLayout(sub, 1, col);
        grid->addWidget(odlst_GroupItems[k], 2, col);
        grid->addWidget(lbl_Found[k], 3, col);
        grid->addWidget(lbl_NotFound[k], 4, col);
    }
    Cmd_DoCmd[1] = Button("Cmd_DoCmd", 1, kFormID + 11, "Co&mpare", "Highlight differences between the two groups ");
    grid->addWidget(Cmd_DoCmd[1], 5, 0);
    grid->setRowStretch(2, 1);
    return tab;
}

QWidget* Frm_GroupEditor::OptionsTab() {
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    const char* sortLabels[] = {"Group display order:", "Group items order:"};
    const int sortTags[] = {kFormID + 60, kFormID + 61};
    for (int k = 0; k < 2; ++k) {
        // The control's own index is 4 or 5, but the member array, the adapters and SortClick all
        // count from 0. Use k, not 4 + k, when talking to the logic.
        Cmb_Sort[k] = Element(new QComboBox, "Cmb_Sort", 4 + k);
        auto* l = Label(sortLabels[k], k == 0 ? "Label2" : "Label2", k == 0 ? 30 : 1, sortTags[k]);
        l->setBuddy(Cmb_Sort[k]);
        grid->addWidget(l, k, 0);
        grid->addWidget(Cmb_Sort[k], k, 1);
    }
    const char* shows[] = {"Show growers on sites (Left)", "Show growers on group items (right)",
                           "Show SiteID/SeasonID/Order (right)"};
    for (int i = 0; i < 3; ++i) {
        Chk_Show[i] = Element(new QCheckBox(shows[i]), "Chk_Show", i, kFormID + 41 + i, TagAs::Number);
        grid->addWidget(Chk_Show[i], 2 + i, 0, 1, 3);
    }
    Txt_GroupsFile = Named(new QLineEdit, "Txt_GroupsFile");
    cmd_browse = Button("cmd_browse", 1, 0, "...");
    cmd_Check = Button("cmd_Check", -1, kFormID + 30, "C&heck");
    auto* file = Label("Groups file:", "Label1", 13, kFormID + 63);
    file->setBuddy(Txt_GroupsFile);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file);
    fileRow->addWidget(Txt_GroupsFile, 1);
    fileRow->addWidget(cmd_browse);
    fileRow->addWidget(cmd_Check);
    grid->addLayout(fileRow, 5, 0, 1, 3);

    auto* frame1 =
        Named(new QGroupBox("Post Readings - Generate special Groups "), "Frame1", kFormID + 70, TagAs::Number);
    auto* f1 = new QGridLayout(frame1);
    Chk_IncludeSites[0] =
        Element(new QCheckBox("Include sites with new readings"), "Chk_IncludeSites", 0, kFormID + 71, TagAs::Number);
    Chk_IncludeSites[1] = Element(new QCheckBox("Include sites with Comments not saved"), "Chk_IncludeSites", 1,
                                  kFormID + 72, TagAs::Number);
    Chk_IncludeSites[0]->setToolTip("Include sites with IsNull(Readings.Comment3)");
    Chk_IncludeSites[1]->setToolTip("include sites with Sites.Comment <> Readings.Comment3");
    Cmd_ToDoList[0] = Button("Cmd_ToDoList", 0, kFormID + 76, "To &Do");
    Cmd_ToDoList[3] =
        Button("Cmd_ToDoList", 3, kFormID + 77, "&Today", "Generate Group of all sites read at latest SITES.LPRBDATE");
    auto* note0 = Label("Normally Sites are added to Group as readings are posted", "lbl_ToolTip", 0, kFormID + 73);
    auto* note1 =
        Label("Normally: Sites are added to Group as readings posted on the same day ", "lbl_ToolTip", 1, kFormID + 74);
    auto* note2 = Label("Generate Group of all sites read at latest SITES.LPRBDATE", "lbl_ToolTip", 2, kFormID + 75);
    f1->addWidget(Chk_IncludeSites[0], 0, 0);
    f1->addWidget(Chk_IncludeSites[1], 1, 0);
    f1->addWidget(note0, 2, 0);
    f1->addWidget(Cmd_ToDoList[0], 0, 1, 3, 1);
    f1->addWidget(note1, 3, 0);
    f1->addWidget(note2, 4, 0);
    f1->addWidget(Cmd_ToDoList[3], 3, 1, 2, 1);
    grid->addWidget(frame1, 6, 0, 1, 3);

    auto* frame2 = Named(new QGroupBox("Site status colour"), "Frame2", kFormID + 80, TagAs::Number);
    auto* f2 = new QGridLayout(frame2);
    const char* colourNames[] = {"In group:", "Not in group:"};
    for (int i = 0; i < 2; ++i) {
        Lbl_Colour[i] = Element(new QLabel, "Lbl_Colour", i);
        Lbl_Colour[i]->setAutoFillBackground(true);
        // The label has no text, so without a minimum width and a frame there would be little to
        // see of the colour sample.
        Lbl_Colour[i]->setMinimumWidth(60);
        Lbl_Colour[i]->setFrameShape(QFrame::Box);
        cmd_GetColour[i] = Button("cmd_GetColour", i, 0, "...");
        f2->addWidget(Label(colourNames[i], "Label1", 9 + i, kFormID + 81 + i), i, 0);
        f2->addWidget(Lbl_Colour[i], i, 1);
        f2->addWidget(cmd_GetColour[i], i, 2);
    }
    grid->addWidget(frame2, 7, 0, 1, 3);
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(2, 1);
    return tab;
}

// Runs once, after Load. The lambdas refer to the GroupEditor object itself, not to the logic_
// pointer, so logic_ must not be replaced while the window lives. Loop indexes are captured by
// value because the loops are over before any signal arrives.
void Frm_GroupEditor::Connect() {
    GroupEditor& g = *logic_;
    connect(Chk_CurrentSeason, &QCheckBox::toggled, this, [&g](bool on) { g.CurrentSeasonClick(on); });
    for (int i = 0; i < 3; ++i) {
        connect(Chk_Show[i], &QCheckBox::toggled, this, [this, &g, i](bool on) {
            g.ShowClick(i, on);
            // Box 1 can be changed only while box 2 is unticked. Disabling it leaves its tick as
            // it was, so the earlier choice is back when box 2 is cleared.
            Chk_Show[1]->setEnabled(!Chk_Show[2]->isChecked());
        });
        // Qt emits this signal for index changes made by code as well as by the user, unless
        // signals are blocked, so the handler can run while the logic refills a combo. Choosing
        // the row that is already current emits nothing.
        connect(Cmb_GroupNames[i], &QComboBox::currentIndexChanged, this, [&g, i] { g.GroupNamesClick(i); });
    }
    // Only typing renames: a row chosen from the list is no new name.
    connect(Cmb_GroupNames[0]->lineEdit(), &QLineEdit::textEdited, this,
            [&g](const QString& text) { g.GroupNamesChange(text.toStdString()); });
    // An editable combo is the focus proxy of its line edit, so the focus-out event is watched on
    // the combo and not on the line edit.
    Cmb_GroupNames[0]->installEventFilter(this);
    connect(Cmb_Season, &QComboBox::currentIndexChanged, this, [&g] { g.SeasonClick(); });
    connect(Cmb_ToSeason, &QComboBox::currentIndexChanged, this, [&g] { g.ToSeasonClick(); });
    for (int k = 0; k < 2; ++k) {
        connect(Cmb_Sort[k], &QComboBox::currentIndexChanged, this, [&g, k] { g.SortClick(k); });
    }
    connect(odLst_Sites, &QListWidget::itemSelectionChanged, this, [&g] { g.SitesClick(); });
    connect(odLst_Sites, &QListWidget::itemDoubleClicked, this, [&g] { g.DoCommand(kGroupAdd); });
    connect(odlst_GroupItems[0], &QListWidget::itemSelectionChanged, this, [&g] { g.ItemsClick(0); });
    for (int k = 1; k <= 2; ++k) {
        // The compare lists report a change of current row, while the two lists of the Groups tab
        // report changes of selection, since several sites can be selected there.
        connect(odlst_GroupItems[k], &QListWidget::currentRowChanged, this, [&g, k] { g.ItemsClick(k); });
    }
    // There is no 3 here: GroupCommand has no such value and no button is made for it.
    for (int i : {0, 1, 2, 4, 5, 6, 7}) {
        connect(Cmd_DoCmd[i], &QPushButton::clicked, this, [&g, i] { g.DoCommand(i); });
    }
    for (int i = 0; i < 6; ++i) connect(cmd_Move[i], &QPushButton::clicked, this, [&g, i] { g.MoveClick(i); });
    for (int i : {0, 3}) connect(Cmd_ToDoList[i], &QPushButton::clicked, this, [&g, i] { g.ToDoListClick(i); });
    for (int i = 0; i < 2; ++i) {
        connect(Chk_IncludeSites[i], &QCheckBox::toggled, this, [this, &g, i](bool on) {
            g.IncludeSitesClick(i, on);
            Cmd_ToDoList[0]->setToolTip(ToQt(g.ToDoToolTip()));
        });
        connect(cmd_GetColour[i], &QPushButton::clicked, this, [this, i] { ChooseColour(i); });
    }
    connect(cmd_browse, &QPushButton::clicked, this, [this] { BrowseGroupsFile(); });
    connect(cmd_Check, &QPushButton::clicked, this, [&g] { g.CheckTablesClick(); });
    connect(Cmd_Help, &QPushButton::clicked, this, [&g] { g.Help(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] {
        // Finish comes first, so the rename and settings are handled while the dialog is still
        // open. accept() does not pass through reject(), so the close button needs this call of
        // its own.
        Finish(true);
        accept();
    });
}

// Tells the logic when the user leaves the group name box, the moment a typed name is checked. The
// event is always passed on to the base class; returning true instead would keep the combo from
// handling its own loss of focus.
bool Frm_GroupEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Cmb_GroupNames[0] && event->type() == QEvent::FocusOut) {
        // Its own drop-down list takes the focus for a moment.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) logic_->GroupNamesLostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

// Qt sends a show event each time the window is shown, so the flag limits activation to the first.
void Frm_GroupEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        Activate();
    }
}

// Sets the flag itself, so that a direct call before the window is shown is not followed by a
// second activation from showEvent.
void Frm_GroupEditor::Activate() {
    activated_ = true;
    logic_->Activate();
    // Copied after the logic's Activate so that the box shows the path as it stands once
    // activation is done.
    Txt_GroupsFile->setText(ToQt(logic_->groupsFile));
}

// Copies the whole state each time instead of tracking changes. It only writes labels, tool-tips,
// palettes and enabled flags, none of which raises a signal connected here, so it cannot set off
// another refresh by itself.
void Frm_GroupEditor::ShowState() {
    const GroupEditorState& s = logic_->State();
    auto text = [](const std::string& t) { return ToQt(t); };
    lbl_SitesCount->setText(text(s.sitesCount));
    for (int k = 0; k < 3; ++k) {
        lbl_GroupCount[k]->setText(text(s.groupCount[k]));
        lbl_GroupItemCount[k]->setText(text(s.groupItemCount[k]));
        Cmb_GroupNames[k]->setToolTip(text(s.groupTip[k]));
        // The found and not-found labels have no element 0, so the main list must be left out.
        if (k > 0) {
            lbl_Found[k]->setText(text(s.found[k]));
            lbl_NotFound[k]->setText(text(s.notFound[k]));
            lbl_Found[k]->setPalette(ColourPalette(lbl_Found[k], logic_->colour[0]));
            lbl_NotFound[k]->setPalette(ColourPalette(lbl_NotFound[k], logic_->colour[1]));
        }
    }
    Cmb_Season->setToolTip(text(s.seasonTip));
    Cmb_ToSeason->setToolTip(text(s.toSeasonTip));
    // Compare (1) and Copy (6) have no flag in the state and are not switched here.
    Cmd_DoCmd[0]->setEnabled(s.canAdd);
    Cmd_DoCmd[2]->setEnabled(s.canRemove);
    Cmd_DoCmd[4]->setEnabled(s.newEnabled);
    Cmd_DoCmd[5]->setEnabled(s.canDelete);
    Cmd_DoCmd[7]->setEnabled(s.canChangeSeason);
    // One flag serves all three upward buttons and another all three downward ones, whatever the
    // size of the step.
    for (int i = 0; i < 3; ++i) cmd_Move[i]->setEnabled(s.canMoveUp);
    for (int i = 3; i < 6; ++i) cmd_Move[i]->setEnabled(s.canMoveDown);
    for (int i = 0; i < 2; ++i) {
        Lbl_Colour[i]->setPalette(ColourPalette(Lbl_Colour[i], logic_->colour[i]));
    }
}

// The label is wrapped as a text control and given the logic's present colour first, so the
// chooser works from the current value. The logic hears of a colour only when the chooser reports
// that one was picked; otherwise its colour stays as it was.
void Frm_GroupEditor::ChooseColour(int i) {
    Guarded("FGroups:GetColour", [&] {
        QtTextControl label(Lbl_Colour[i]);
        label.SetBackColor(logic_->colour[i]);
        if (ChooseColourIntoControl(label)) logic_->ColourChosen(i, label.BackColor());
    });
}

void Frm_GroupEditor::BrowseGroupsFile() {
    Guarded("FGroups:Browse", [&] {
        QtTextControl box(Txt_GroupsFile);
        const bool chosen = BrowseMDBFileIntoControl(BrowseLocate, box, "Groups");
        // The text is handed over even when the chooser is cancelled, with chosen false, so a path
        // typed into the box still reaches the logic.
        logic_->GroupsFileChosen(Txt_GroupsFile->text().toStdString(), chosen);
    });
}

// Does the closing work once, whichever way the window is closed. The Close button leads to the
// logic's Close, any other way to QueryUnload; the window state is saved in both cases.
void Frm_GroupEditor::Finish(bool closeButton) {
    if (finished_) return;
    // Set before the logic is called, so a second close request arriving during that work returns
    // at once.
    finished_ = true;
    if (closeButton) {
        logic_->Close();
    } else {
        logic_->QueryUnload();
    }
    WindowSaveState(this, kGroupsPlace);
}

// Escape and the title bar's close button both end up here, because QDialog turns a close event of
// a visible dialog into reject().
void Frm_GroupEditor::reject() {
    Finish(false);
    QDialog::reject();
}

// exec() blocks until the dialog is closed; the window, its adapters and its logic are then
// destroyed on return, so each opening starts with a new GroupEditor.
void ShowGroupEditor(QWidget* parent) {
    Frm_GroupEditor window(parent);
    window.exec();
}

// Sets two ways in: by window name, and by group id for other editors. A null owner clears both.
// The openers keep the bare owner pointer, so they must be cleared before that widget is
// destroyed.
void RegisterGroupEditor(QWidget* owner) {
    if (owner == nullptr) {
        ChildWindows().SetOpener(kWindowName, nullptr);
        EditorOpeners().group = nullptr;
        return;
    }
    ChildWindows().SetOpener(kWindowName, [owner] { ShowGroupEditor(owner); });
    EditorOpeners().group = [owner](long id) {
        // The current group has to be set before the window is made: ShowGroupEditor returns only
        // after the dialog is closed, so setting it afterwards would come too late for this
        // opening.
        Groups().SetCurrent(id);
        ShowGroupEditor(owner);
    };
}

}  // namespace terva
