/*
 * Builds the graph-report editor as a Qt tool window around a ReportEditorLogic, which holds the
 * field values and carries out the commands. Edits travel from the widgets into the logic's
 * Controls through Edited; the logic answers through controlsChanged, and ShowControls copies the
 * values back into the widgets. The syncing_ flag is up during that second copy, so that widget
 * signals are not taken for new edits. The widgets must exist before menus, layouts and logic are
 * built on them, and the logic before the signals are connected. One window exists at a time,
 * found through a static pointer, and it deletes itself when closed.
 */
#include "graphs/ui/frm_edit_gpt_file.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "base/kernel/errors.h"
#include "graphs/ui/graph_window_port.h"
#include "layouts/op_codes.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "runtime/units/code_tables.h"
// Its table has a member named as a Qt keyword.
#undef slots
#include "runtime/units/colours.h"
// Puts Qt's keyword back for the headers and code that follow.
#define slots Q_SLOTS
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// Where the window keeps its place in the local settings file.
constexpr std::string_view kGPTFilePlace = "GPTFile";

// The base of this window's language IDs: each control has this plus its own offset, so "Active"
// with offset 10 gets 57010.
constexpr int kFormTag = 57000;

// A QPointer turns null by itself when the window is deleted, so it cannot be left pointing at a
// dead window.
QPointer<frm_EditGPTFile>& Loaded() {
    static QPointer<frm_EditGPTFile> window;
    return window;
}

// The language ID of a text; the literal is what shows when the language
// file lacks it. Menu entries are named so that the captions find them.
void Tag(QObject* object, int offset, const char* name = nullptr) {
    if (name) object->setObjectName(QString::fromLatin1(name));
    SetTag(object, kFormTag + offset);
}

// Lists the codes in the order of the entries; an entry without a number as its data counts as 0.
std::vector<int> DataOf(QComboBox* combo) {
    std::vector<int> data;
    for (int i = 0; i < combo->count(); ++i) data.push_back(combo->itemData(i).toInt());
    return data;
}

// Both a missing value and a code the list does not hold (findData answers -1) leave the box with
// nothing chosen.
void ChooseData(QComboBox* combo, const std::optional<int>& data) {
    combo->setCurrentIndex(data ? combo->findData(*data) : -1);
}

// The counterpart of ChooseData: no choice comes back as an empty value, which keeps it apart from
// a real code 0.
std::optional<int> Chosen(QComboBox* combo) {
    if (combo->currentIndex() < 0) return std::nullopt;
    return combo->currentData().toInt();
}

}  // namespace

frm_EditGPTFile::frm_EditGPTFile(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("frm_EditGPTFile"));
    SetTag(this, kFormTag);
    setWindowTitle(QStringLiteral("Edit graph reports"));
    // Closing frees the window and the logic with it, so a pointer to it must not be kept past the
    // close.
    setAttribute(Qt::WA_DeleteOnClose);

    // Has to come first: the menus, columns, grid and tab order only place widgets that this
    // makes.
    BuildControls();
    QMenuBar* menus = BuildMenus();
    auto* body = new QHBoxLayout;
    body->addLayout(BuildListsColumn(), 1);
    body->addLayout(BuildFieldsGrid(), 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lbl_Status, 1);
    bottom->addWidget(chk_RefreshGraph);
    bottom->addWidget(chk_RefreshGraphReport);
    for (int i : {2, 7, 0}) bottom->addWidget(Cmd_DoCommand[static_cast<std::size_t>(i)]);
    // The Help button stays in the array, though hidden, so that position and command code remain
    // the same; the Help menu runs command 1 instead.
    Cmd_DoCommand[1]->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    SetTabOrder();

    // ConnectControls writes into the logic at once, and Load may call back into the window, so
    // the logic with its callbacks is made before either.
    WireLogic();
    ConnectControls();
    LoadCaptions(this);
    logic_->Load();
    WindowLoadState(this, kGPTFilePlace, 6600, 6000, 0);
    // Set at the very end: until here FindEditGPTFileWindow does not find the window being built.
    Loaded() = this;
}

// The object names given here are used at run time: ShowControls enables widgets by name and, for
// arrays, by index. Renaming one cuts it off from the logic without any error.
void frm_EditGPTFile::BuildControls() {
    Lst_Reports = new QListWidget(this);
    Named(Lst_Reports, "Lst_Reports");
    Lst_Items = new QListWidget(this);
    Named(Lst_Items, "Lst_Items");
    // Several items can be chosen together, which is why ConnectControls listens for a change of
    // selection and not of the current row.
    Lst_Items->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (QListWidget* list : {Lst_Reports, Lst_Items}) {
        QPalette palette = list->palette();
        palette.setColor(QPalette::Base, QColor(255, 251, 240));
        list->setPalette(palette);
    }
    lbl_ReportID = new QLabel(this);
    Named(lbl_ReportID, "lbl_ReportID");
    Lbl_ItemIndex = new QLabel(this);
    Named(Lbl_ItemIndex, "Lbl_ItemIndex");
    // Without a filled background the red or white that ShowControls sets would not be seen; the
    // colour sample further down needs the same.
    Lbl_ItemIndex->setAutoFillBackground(true);
    Lbl_ItemIndex->setMinimumWidth(30);
    Txt_ReportName = new QLineEdit(this);
    Named(Txt_ReportName, "Txt_ReportName");
    Chk_Active = new QCheckBox(QStringLiteral("Active"), this);
    Named(Chk_Active, "Chk_Active");
    Tag(Chk_Active, 10);
    Cmb_Opcodes = new QComboBox(this);
    Named(Cmb_Opcodes, "Cmb_Opcodes");
    Cmb_Source = new QComboBox(this);
    Named(Cmb_Source, "Cmb_Source");
    Cmb_Source->setEditable(true);
    Cmb_Format = new QComboBox(this);
    Named(Cmb_Format, "Cmb_Format");
    Cmb_Format->setEditable(true);
    cmb_Alignment = new QComboBox(this);
    Named(cmb_Alignment, "cmb_Alignment");
    Cmb_Orientation = new QComboBox(this);
    Named(Cmb_Orientation, "Cmb_Orientation");
    // The positions are fixed by their use elsewhere: 0 and 1 are X1 and X2, 2 and 3 are Y1 and
    // Y2, 4 is the alias and 5 the size.
    for (int i = 0; i < 6; ++i) {
        Txt_Item[static_cast<std::size_t>(i)] = new QLineEdit(this);
        Element(Txt_Item[static_cast<std::size_t>(i)], "Txt_Item", i);
        Txt_Item[static_cast<std::size_t>(i)]->setMaximumWidth(90);
    }
    Txt_Item[4]->setReadOnly(true);
    // The options count from 1 and no box is made for position 0, so each loop over Chk_Option
    // starts at 1.
    const char* const options[6] = {"", "Border", "Bold", "Units", "NegInRed", "Option5"};
    for (int i = 1; i <= 5; ++i) {
        Chk_Option[static_cast<std::size_t>(i)] = new QCheckBox(QString::fromLatin1(options[i]), this);
        Element(Chk_Option[static_cast<std::size_t>(i)], "Chk_Option", i);
        Tag(Chk_Option[static_cast<std::size_t>(i)], 10 + i);
    }
    chk_RefreshGraph = new QCheckBox(QStringLiteral("Graph"), this);
    Named(chk_RefreshGraph, "chk_RefreshGraph");
    Tag(chk_RefreshGraph, 50);
    chk_RefreshGraphReport = new QCheckBox(QStringLiteral("Graph Report"), this);
    Named(chk_RefreshGraphReport, "chk_RefreshGraphReport");
    Tag(chk_RefreshGraphReport, 51);
    chk_RefreshGraphReport->setChecked(true);
    Pic_Colour = new QLabel(this);
    Named(Pic_Colour, "Pic_Colour");
    Pic_Colour->setAutoFillBackground(true);
    Pic_Colour->setMinimumSize(40, 18);
    Pic_Colour->setFrameShape(QFrame::Box);
    getColour_ = new QPushButton(QStringLiteral("..."), this);
    Named(getColour_, "Cmd_GetColour");
    getColour_->setFixedWidth(32);
    lbl_Status = new QLabel(this);
    Named(lbl_Status, "lbl_Status");
    // The position in this table is the code passed to DoCommand, and the language offset is one
    // more: "Delete" is command 6 with offset 7. Reordering the captions would change what the
    // buttons do.
    const char* const commands[8] = {"Close", "&Help", "&Save", "New", "Up", "Down", "Delete", "R&efresh"};
    for (int i = 0; i < 8; ++i) {
        Cmd_DoCommand[static_cast<std::size_t>(i)] = new QPushButton(QString::fromLatin1(commands[i]), this);
        Element(Cmd_DoCommand[static_cast<std::size_t>(i)], "Cmd_DoCommand", i);
        Tag(Cmd_DoCommand[static_cast<std::size_t>(i)], 1 + i);
        connect(Cmd_DoCommand[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            // A line edit reports editingFinished when it loses the focus. Clearing the focus
            // first therefore hands text still being typed to the logic before the command runs,
            // even where the click or shortcut does not move the focus itself.
            if (QWidget* focused = focusWidget()) focused->clearFocus();
            logic_->DoCommand(i);
        });
    }
}

// Reports and Items act; the structure entries follow the editing switch.
QMenuBar* frm_EditGPTFile::BuildMenus() {
    auto* menus = new QMenuBar(this);
    // The report files are edited in place: opening, starting or saving
    // another file is not offered, and Close is the Close button.
    mnu_file = menus->addMenu(QStringLiteral("&File"));
    mnu_file->setObjectName(QStringLiteral("mnu_file"));
    Tag(mnu_file->menuAction(), 20, "mnu_fileMenu");
    // The three entries take offsets 21 to 23 and Close is fixed at 24, so another entry in this
    // loop would collide with it.
    int offset = 21;
    for (const char* caption : {"&Open...", "&New", "Save &as..."}) {
        QAction* entry = mnu_file->addAction(QString::fromLatin1(caption));
        entry->setEnabled(false);
        Tag(entry, offset++, "mnu_fileItem");
    }
    mnu_file->addSeparator();
    Tag(mnu_file->addAction(QStringLiteral("&Close"), this,
                            [this] {
                                // As with the buttons, typed text is handed over before the window
                                // closes.
                                if (QWidget* focused = focusWidget()) focused->clearFocus();
                                logic_->DoCommand(0);
                            }),
        24, "mnu_fileItem");
    QMenu* reportsMenu = menus->addMenu(QStringLiteral("&Reports"));
    reportsMenu->setObjectName(QStringLiteral("mnu_Reports"));
    Tag(reportsMenu->menuAction(), 25, "mnu_ReportsMenu");
    // The second value is the command code, which does not follow the menu order: Copy stands last
    // but is 8. These codes lie beyond the eight buttons, so only the menu runs them.
    const std::pair<const char*, int> reportEntries[] = {{"&New...", 9}, {"&Delete...", 10}, {"&Copy", 8}};
    offset = 26;
    for (const auto& [caption, code] : reportEntries) {
        Tag(reportsMenu->addAction(QString::fromLatin1(caption), this,
                                   [this, code = code] { logic_->DoCommand(code); }),
            offset++, "mnu_ReportsItem");
    }
    m_Items = menus->addMenu(QStringLiteral("&Items"));
    m_Items->setObjectName(QStringLiteral("m_Items"));
    Tag(m_Items->menuAction(), 30, "m_ItemsMenu");
    // New and Delete run the same commands, 3 and 6, as the buttons under the item list.
    Tag(m_Items->addAction(QStringLiteral("&New.."), this, [this] { logic_->DoCommand(3); }), 31, "mnu_Items");
    Tag(m_Items->addAction(QStringLiteral("&Delete.."), this, [this] { logic_->DoCommand(6); }), 32, "mnu_Items");
    // Opening a submenu runs nothing; only its entries act.
    QMenu* align = m_Items->addMenu(QStringLiteral("&Align"));
    align->setObjectName(QStringLiteral("mnu_align"));
    Tag(align->menuAction(), 33, "mnu_Items");
    const std::pair<const char*, int> aligns[] = {{"&Left", 1}, {"&Centre", 2}, {"&Right", 3}};
    offset = 34;
    for (const auto& [caption, code] : aligns) {
        Tag(align->addAction(QString::fromLatin1(caption), this,
                             [this, code = code] {
                                 logic_->DoAlignSize(code);
                                 logic_->RefreshViews();
                             }),
            offset++, "mnu_alignItem");
    }
    m_Items->addSeparator();
    QAction* snap = m_Items->addAction(QStringLiteral("Snap to &Grid"));
    Tag(snap, 37, "mnu_Items");
    snap->setCheckable(true);
    connect(snap, &QAction::triggered, this, [this](bool on) { logic_->SetSnapToGrid(on); });
    QMenu* spacing = m_Items->addMenu(QStringLiteral("Grid &Spacing"));
    Tag(spacing->menuAction(), 38, "mnu_Items");
    // Collected so that the ticks can be set together when the menu opens; the entries themselves
    // belong to the submenu.
    std::vector<QAction*> spacings;
    for (int g : {1, 2, 5, 10}) {
        QAction* entry = spacing->addAction(QString::number(g));
        entry->setCheckable(true);
        spacings.push_back(entry);
        connect(entry, &QAction::triggered, this, [this, g] { logic_->SetGrid(static_cast<float>(g)); });
    }
    mnu_Help = menus->addMenu(QStringLiteral("&Help"));
    mnu_Help->setObjectName(QStringLiteral("mnu_Help"));
    Tag(mnu_Help->menuAction(), 39, "mnu_HelpMenu");
    Tag(mnu_Help->addAction(QStringLiteral("&Topics"), this, [this] { logic_->DoCommand(1); }), 40, "mnu_HelpItem");
    // The ticks are set from the logic at each opening, because clicking a checkable entry turns
    // only its own tick over. Spacing 1 ticks the first entry, 5 the third and 10 the fourth; any
    // other value, 2 included, ticks the second. The list of entries is captured by copy, as the
    // local one is gone by then.
    connect(m_Items, &QMenu::aboutToShow, this, [this, snap, spacings] {
        snap->setChecked(logic_->SnapToGrid());
        const float g = logic_->Grid();
        const int chosen = g == 1 ? 0 : g == 5 ? 2 : g == 10 ? 3 : 1;
        for (std::size_t i = 0; i < spacings.size(); ++i) spacings[i]->setChecked(static_cast<int>(i) == chosen);
    });
    return menus;
}

// The reports and their items, on the left.
QVBoxLayout* frm_EditGPTFile::BuildListsColumn() {
    auto* left = new QVBoxLayout;
    auto* reportsTitle = new QHBoxLayout;
    auto* reportsLabel = new QLabel(QStringLiteral("Reports"), this);
    Tag(reportsLabel, 52);
    reportsTitle->addWidget(reportsLabel);
    reportsTitle->addWidget(lbl_ReportID);
    reportsTitle->addStretch();
    left->addLayout(reportsTitle);
    left->addWidget(Lst_Reports, 1);
    auto* itemsTitle = new QHBoxLayout;
    auto* itemsLabel = new QLabel(QStringLiteral("Items"), this);
    Tag(itemsLabel, 53);
    itemsTitle->addWidget(itemsLabel);
    itemsTitle->addWidget(Lbl_ItemIndex);
    itemsTitle->addStretch();
    left->addLayout(itemsTitle);
    left->addWidget(Lst_Items, 2);
    auto* itemButtons = new QHBoxLayout;
    // New, Up, Down and Delete work on the items and so stand below their list; the remaining
    // visible buttons are in the bottom row.
    for (int i : {3, 4, 5, 6}) itemButtons->addWidget(Cmd_DoCommand[static_cast<std::size_t>(i)]);
    left->addLayout(itemButtons);
    return left;
}

// Tab as the window reads: down the lists and their buttons, down the
// item's fields (Y1 over the X1-X2 row, Y2 under it), then along the bottom
// row. The order of making had sent it from X1 to X2, back up to Y1, and
// from the fields to Close before the lists' buttons.
void frm_EditGPTFile::SetTabOrder() {
    const auto command = [this](int i) { return static_cast<QWidget*>(Cmd_DoCommand[static_cast<std::size_t>(i)]); };
    const auto item = [this](int i) { return static_cast<QWidget*>(Txt_Item[static_cast<std::size_t>(i)]); };
    std::vector<QWidget*> order = {Lst_Reports,    Lst_Items,       command(3),  command(4), command(5), command(6),
                                   Txt_ReportName, Chk_Active,      Cmb_Opcodes, Cmb_Source, item(5),    Cmb_Format,
                                   cmb_Alignment,  Cmb_Orientation, item(2),     item(0),    item(1),    item(3)};
    for (int i = 1; i <= 5; ++i) order.push_back(Chk_Option[static_cast<std::size_t>(i)]);
    for (QWidget* w : {static_cast<QWidget*>(getColour_), item(4), static_cast<QWidget*>(chk_RefreshGraph),
                       static_cast<QWidget*>(chk_RefreshGraphReport), command(2), command(7), command(0)})
        order.push_back(w);
    // Each call places the second widget straight after the first, so the pairs must be linked
    // from the front for the whole chain to hold.
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// The chosen item's fields, on the right.
QGridLayout* frm_EditGPTFile::BuildFieldsGrid() {
    auto* fields = new QGridLayout;
    // Always the next free row. The helper below shares it by reference: the caption goes in at
    // the current row and the widget moves it on, so the two stay side by side.
    int row = 0;
    fields->addWidget(Txt_ReportName, row++, 0, 1, 4);
    fields->addWidget(Chk_Active, row++, 0, 1, 4);
    auto addCombo = [&](const char* label, int tag, QWidget* widget) {
        auto* caption = new QLabel(QString::fromLatin1(label), this);
        Tag(caption, tag);
        // The buddy makes the letter marked in the caption a shortcut to the field: "&Type:" moves
        // the focus to the type box. A plain label could not do this by itself.
        caption->setBuddy(widget);
        fields->addWidget(caption, row, 0);
        fields->addWidget(widget, row++, 1, 1, 3);
    };
    addCombo("&Type:", 54, Cmb_Opcodes);
    addCombo("For&mula:", 55, Cmb_Source);
    addCombo("Si&ze:", 56, Txt_Item[5]);
    addCombo("F&ormat:", 57, Cmb_Format);
    // Both boxes go into the same place; ShowControls leaves only one of them visible at a time.
    auto* alignBox = new QHBoxLayout;
    alignBox->addWidget(cmb_Alignment);
    alignBox->addWidget(Cmb_Orientation);
    auto* alignLabel = new QLabel(QStringLiteral("Align:"), this);
    Tag(alignLabel, 58);
    fields->addWidget(alignLabel, row, 0);
    fields->addLayout(alignBox, row++, 1, 1, 3);
    // X1, X2, Y1, Y2 as a cross.
    auto* cross = new QGridLayout;
    // Puts the caption at column c and its field at c + 1, so each field takes two columns: X1
    // uses 0 and 1, Y1 and Y2 use 2 and 3, and X2 uses 4 and 5.
    auto put = [&](int index, const char* label, int tag, int r, int c) {
        auto* caption = new QLabel(QString::fromLatin1(label), this);
        Tag(caption, tag);
        caption->setBuddy(Txt_Item[static_cast<std::size_t>(index)]);
        cross->addWidget(caption, r, c);
        cross->addWidget(Txt_Item[static_cast<std::size_t>(index)], r, c + 1);
    };
    put(2, "Y&1:", 59, 0, 2);
    put(0, "&X1:", 60, 1, 0);
    put(1, "X&2:", 61, 1, 4);
    put(3, "Y2:", 62, 2, 2);
    fields->addLayout(cross, row++, 0, 1, 4);
    auto* optionsRow = new QHBoxLayout;
    for (int i = 1; i <= 5; ++i) optionsRow->addWidget(Chk_Option[static_cast<std::size_t>(i)]);
    fields->addLayout(optionsRow, row++, 0, 1, 4);
    auto* colourRow = new QHBoxLayout;
    auto* colourLabel = new QLabel(QStringLiteral("Colour:"), this);
    Tag(colourLabel, 63);
    colourRow->addWidget(colourLabel);
    colourRow->addWidget(Pic_Colour);
    colourRow->addWidget(getColour_);
    colourRow->addStretch();
    fields->addLayout(colourRow, row++, 0, 1, 4);
    auto* aliasLabel = new QLabel(QStringLiteral("Alias:"), this);
    Tag(aliasLabel, 64);
    fields->addWidget(aliasLabel, row, 0);
    fields->addWidget(Txt_Item[4], row++, 1);
    // By now row is the first unused one. Giving it the stretch sends spare height to the bottom
    // and keeps the fields together at the top.
    fields->setRowStretch(row, 1);
    return fields;
}

// Makes the logic and gives it everything it needs of the window. The adapters for the two lists
// and the formula box are members because the logic goes on using them after this method returns.
void frm_EditGPTFile::WireLogic() {
    reports_ = std::make_unique<QtListBox>(Lst_Reports);
    items_ = std::make_unique<QtListBox>(Lst_Items);
    logic_ = std::make_unique<ReportEditorLogic>(GReports(), *reports_, *items_);
    {
        // These adapters are needed only for filling and go at the end of the block. Each fill has
        // a guard of its own, so a table that fails leaves its box empty but not the others.
        QtComboBox opcodes(Cmb_Opcodes);
        Guarded("FEditGPT:Load", [&] { OpCodes().LoadCombo(opcodes, 0); });
        QtComboBox formats(Cmb_Format);
        Guarded("FEditGPT:Load", [&] { FormatsLoadCombo(formats); });
        QtComboBox alignments(cmb_Alignment);
        Guarded("FEditGPT:Load", [&] { AlignmentsLoadList(alignments); });
        QtComboBox orientations(Cmb_Orientation);
        Guarded("FEditGPT:Load", [&] { AlignCodesLoadCombo(orientations); });
    }
    // Copies taken once, so they must follow the fills above; entries added to a box later would
    // not be known to the logic.
    logic_->offeredOpcodes = DataOf(Cmb_Opcodes);
    logic_->offeredAlignments = DataOf(cmb_Alignment);
    logic_->offeredOrientations = DataOf(Cmb_Orientation);
    sources_ = std::make_unique<QtComboBox>(Cmb_Source);
    // A bare pointer: sources_ remains the owner and has to live as long as the logic uses it.
    logic_->sourceList = sources_.get();
    // The port is asked for at each call and not kept, so these callbacks use whichever one is in
    // place at that moment.
    logic_->myRefresh = [](const std::string& caller) { GraphWindowPort().MyRefresh(caller); };
    logic_->clearGraph = [] { GraphWindowPort().ClearGraph(); };
    logic_->showReport = [](const std::string& report) { GraphWindowPort().ShowReport(report); };
    logic_->highlightItem = [](int item) { GraphWindowPort().HighLightItem(item); };
    // Hides without closing, so the window and its state survive and ShowAndBringToFront brings
    // the same one back.
    logic_->hide = [this] { hide(); };
    // An owned tool window already floats over the main window and its
    // graph window; toggling a stay-on-top flag would re-create the window
    // on X11 each time, so "on top" only raises it.
    logic_->setOnTop = [this](bool on) {
        if (on && isVisible()) raise();
    };
    // The way back from the logic to the screen: whenever it reports changed values, all widgets
    // are filled again.
    logic_->controlsChanged = [this] { ShowControls(); };
    logic_->status = [this](const std::string& text) { lbl_Status->setText(ToQt(text)); };
}

void frm_EditGPTFile::ConnectControls() {
    // The toggled signal comes only on a change, so the starting state of the two boxes has to be
    // copied by hand.
    logic_->refreshGraph = chk_RefreshGraph->isChecked();
    logic_->refreshGraphReport = chk_RefreshGraphReport->isChecked();
    connect(chk_RefreshGraph, &QCheckBox::toggled, this, [this](bool on) { logic_->refreshGraph = on; });
    connect(chk_RefreshGraphReport, &QCheckBox::toggled, this, [this](bool on) { logic_->refreshGraphReport = on; });
    connect(Lst_Reports, &QListWidget::currentRowChanged, this, [this] {
        // A row set while ShowControls is copying is not a click by the user.
        if (!syncing_) logic_->ReportClick();
    });
    connect(Lst_Items, &QListWidget::itemSelectionChanged, this, [this] {
        // Filling the list also changes its selection, so signals are ignored while the logic is
        // loading as well.
        if (!syncing_ && !logic_->Loading()) logic_->ItemsClick();
    });
    // textEdited comes only from the user's typing and not from setText, so refilling the field
    // does not return here as an edit.
    connect(Txt_ReportName, &QLineEdit::textEdited, this,
            [this](const QString& text) { logic_->ReportNameChanged(text.toStdString()); });
    for (int i = 0; i < 6; ++i) {
        // Each keystroke only marks the item as touched. Leaving the field or pressing Enter
        // completes the change, and only if something was typed, so tabbing through the fields
        // alters nothing.
        connect(Txt_Item[static_cast<std::size_t>(i)], &QLineEdit::textEdited, this, [this] { Edited(false); });
        connect(Txt_Item[static_cast<std::size_t>(i)], &QLineEdit::editingFinished, this, [this] {
            if (logic_->ItemDirty()) Edited(true);
        });
        Txt_Item[static_cast<std::size_t>(i)]->installEventFilter(this);
    }
    for (QComboBox* combo : {Cmb_Opcodes, Cmb_Source, Cmb_Format, cmb_Alignment, Cmb_Orientation}) {
        // activated is sent for the user's choices only, not when ShowControls sets the index.
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this] { Edited(true); });
    }
    for (QComboBox* combo : {Cmb_Source, Cmb_Format}) {
        // lineEdit() is null for a box that is not editable, so only the two made editable in
        // BuildControls may be listed here.
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] { Edited(false); });
    }
    connect(Chk_Active, &QCheckBox::clicked, this, [this] { Edited(true); });
    for (int i = 1; i <= 5; ++i)
        connect(Chk_Option[static_cast<std::size_t>(i)], &QCheckBox::clicked, this, [this] { Edited(true); });
    connect(getColour_, &QPushButton::clicked, this, [this] {
        // The colour goes straight into the logic's values: the sample label only displays it, and
        // Edited does not read it back from there.
        std::int32_t colour = logic_->Controls().colour;
        if (CommonDialogWindow().ChooseColor(colour)) logic_->Controls().colour = colour;
        Edited(true);
    });
    Lst_Items->installEventFilter(this);
    Lst_Reports->installEventFilter(this);
    // The moves reach the window from the choosing boxes and the buttons too,
    // wherever the focus was left; the name and formula boxes keep their
    // arrows for the text.
    for (QWidget* w : std::initializer_list<QWidget*>{Cmb_Opcodes, cmb_Alignment, Cmb_Orientation, Chk_Active,
                                                      chk_RefreshGraph, chk_RefreshGraphReport, getColour_})
        w->installEventFilter(this);
    for (std::size_t i = 1; i <= 5; ++i) Chk_Option[i]->installEventFilter(this);
    for (QPushButton* b : Cmd_DoCommand) b->installEventFilter(this);
}

frm_EditGPTFile::~frm_EditGPTFile() = default;

// Null when no window is open, including after closeEvent has run but before Qt has deleted the
// window.
frm_EditGPTFile* FindEditGPTFileWindow() { return Loaded().data(); }

// The parent counts only when a window is made; one that is already open keeps the parent it has.
frm_EditGPTFile* frm_EditGPTFile::ShowAndBringToFront(QWidget* parent) {
    frm_EditGPTFile* window = FindEditGPTFileWindow();
    if (!window) window = new frm_EditGPTFile(parent);
    window->show();
    window->raise();
    window->Activate();
    return window;
}

// Copies all values of the logic into the widgets. It runs after each keystroke too, by way of
// Edited(false), so it must not disturb the field being typed in.
void frm_EditGPTFile::ShowControls() {
    // Handlers set off by the copying see this and return. It is lowered only on the last line, so
    // a return added in between would leave the window deaf to edits.
    syncing_ = true;
    const ReportItemControls& c = logic_->Controls();
    // Setting the text moves the cursor to the end, so the name is left alone while it has the
    // focus.
    if (!Txt_ReportName->hasFocus()) Txt_ReportName->setText(ToQt(c.reportName));
    // 0 is clear, 1 is ticked and any other value shows the in-between state; Edited turns that
    // state back into 2.
    Chk_Active->setCheckState(c.active == 0 ? Qt::Unchecked : c.active == 1 ? Qt::Checked : Qt::PartiallyChecked);
    ChooseData(Cmb_Opcodes, c.opcode);
    Cmb_Source->setCurrentText(ToQt(c.source));
    Cmb_Format->setCurrentText(ToQt(c.format));
    ChooseData(cmb_Alignment, c.align);
    ChooseData(Cmb_Orientation, c.orientation);
    for (std::size_t i = 0; i < 6; ++i) {
        // Written only when different, which keeps the cursor where it is in the field being
        // edited.
        if (Txt_Item[i]->text().toStdString() != c.item[i]) Txt_Item[i]->setText(ToQt(c.item[i]));
    }
    for (std::size_t i = 1; i <= 5; ++i) {
        const int v = c.option[i];
        Chk_Option[i]->setCheckState(v == 0 ? Qt::Unchecked : v == 1 ? Qt::Checked : Qt::PartiallyChecked);
    }
    QPalette palette = Pic_Colour->palette();
    // Red is the lowest byte, then green, then blue: 0xF0FBFF comes apart as 255, 251 and 240.
    palette.setColor(QPalette::Window, QColor(c.colour & 0xFF, (c.colour >> 8) & 0xFF, (c.colour >> 16) & 0xFF));
    Pic_Colour->setPalette(palette);
    Pic_Colour->setToolTip(ToQt(ColourDescription(c.colour)));
    Lbl_ItemIndex->setText(ToQt(c.itemIndex));
    QPalette index = Lbl_ItemIndex->palette();
    index.setColor(QPalette::Window, c.itemIndexRed ? Qt::red : Qt::white);
    Lbl_ItemIndex->setPalette(index);
    const int reportRow = Lst_Reports->currentRow();
    // The row's item data is the report's ID; with no row chosen the label is blank, since there
    // is no data to ask for.
    lbl_ReportID->setText(reportRow >= 0 ? QString::number(reports_->ItemData(reportRow)) : QString());
    Cmd_DoCommand[2]->setEnabled(c.saveEnabled);
    // A widget with an Index property is matched as name and number, such as "Cmd_DoCommand(3)",
    // and the others by name alone. A key that fits no widget is passed over silently.
    for (const auto& [name, on] : c.enabled) {
        for (QWidget* widget : findChildren<QWidget*>()) {
            const QVariant i = widget->property("Index");
            const QString key =
                i.isValid() ? widget->objectName() + "(" + QString::number(i.toInt()) + ")" : widget->objectName();
            if (key == ToQt(name)) widget->setEnabled(on);
        }
    }
    // The alignment and orientation share a place: the one in use shows.
    const bool box = !c.item[1].empty() && !c.item[3].empty();
    // An item with both X2 and Y2 filled is a box and shows the alignment. With either one empty,
    // say X2 at 0.5 and no Y2, the orientation shows instead.
    cmb_Alignment->setVisible(box);
    Cmb_Orientation->setVisible(!box);
    syncing_ = false;
}

// Takes over all fields at once, not just the one touched. With changed true the edit is complete
// and goes to ItemChanged; with false it is still being typed and the item is only marked.
void frm_EditGPTFile::Edited(bool changed) {
    // While values are being shown or loaded the widgets are only partly filled, and reading them
    // would overwrite good values with old ones.
    if (syncing_ || logic_->Loading()) return;
    ReportItemControls& c = logic_->Controls();
    c.reportName = Txt_ReportName->text().toStdString();
    c.active = Chk_Active->checkState() == Qt::Unchecked ? 0 : Chk_Active->checkState() == Qt::Checked ? 1 : 2;
    // An empty choice is passed on as no value, not as code 0.
    c.opcode = Chosen(Cmb_Opcodes);
    c.source = Cmb_Source->currentText().toStdString();
    c.format = Cmb_Format->currentText().toStdString();
    c.align = Chosen(cmb_Alignment);
    c.orientation = Chosen(Cmb_Orientation);
    for (std::size_t i = 0; i < 6; ++i) c.item[i] = Txt_Item[i]->text().toStdString();
    for (std::size_t i = 1; i <= 5; ++i) {
        const Qt::CheckState s = Chk_Option[i]->checkState();
        c.option[i] = s == Qt::Unchecked ? 0 : s == Qt::Checked ? 1 : 2;
    }
    if (changed) {
        logic_->ItemChanged();
    } else {
        logic_->MarkItemDirty();
        // Brings what depends on the text up to date during typing, such as the Save button and
        // the switch between alignment and orientation.
        ShowControls();
    }
}

// Offers the arrow keys to the logic before the watched widget gets them. They become codes 37 to
// 40, with 1 for Shift and 2 for Ctrl added in the second value: Ctrl+Shift+Left arrives as 37 and
// 3.
bool frm_EditGPTFile::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = 0;
        switch (key->key()) {
            case Qt::Key_Left: code = 37; break;
            case Qt::Key_Up: code = 38; break;
            case Qt::Key_Right: code = 39; break;
            case Qt::Key_Down: code = 40; break;
            default: break;
        }
        const int shift =
            ((key->modifiers() & Qt::ShiftModifier) ? 1 : 0) | ((key->modifiers() & Qt::ControlModifier) ? 2 : 0);
        // Only a key the logic has used is withheld from the widget. If it declines, the arrow
        // moves the cursor or the list row as usual.
        if (code != 0 && logic_->KeyDown(code, shift)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frm_EditGPTFile::keyPressEvent(QKeyEvent* event) {
    // Escape left over by the lists and boxes is the Close button's, as in
    // the program's other windows.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Goes through the button so that its handler clears the focus first and text still being
        // typed is not lost.
        Cmd_DoCommand[0]->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frm_EditGPTFile::closeEvent(QCloseEvent* event) {
    // From the title bar: no question and no file written.
    logic_->QueryUnload();
    WindowSaveState(this, kGPTFilePlace);
    // Qt deletes the window only later, when control returns to the event loop. Without this
    // reset, ShowAndBringToFront called before then would bring back a window about to vanish.
    Loaded() = nullptr;
    event->accept();
}

}  // namespace terva
