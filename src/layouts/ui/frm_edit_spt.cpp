/*
 * Builds the dialog that edits grid layouts and keeps its Qt controls in step with a
 * LayoutEditorLogic. Most user input goes through Edited, which copies the controls into the
 * logic's LayoutEditorControls, and then to RecordChanged, TextChanged or OpcodeClick; the logic
 * answers through controlsChanged, and ShowControls writes its values back to the widgets. While
 * code fills the widgets syncing_ is set, so that the signals this raises are not taken for edits.
 * The constructor creates the controls, lays them out, wires the logic and connects the signals,
 * in an order the steps depend on. EditorHook opens the dialog modally for a given layout and
 * column.
 */
#include "layouts/ui/frm_edit_spt.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "layouts/op_codes.h"
#include "layouts/screens.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "runtime/units/code_tables.h"
// Its table has a member named as a Qt keyword.
#undef slots
#include "runtime/units/colours.h"
#define slots Q_SLOTS
#include "runtime/units/value_formats.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "windows/sites/sites_window.h"

namespace terva {

namespace {

// Where the window keeps its place in the local settings file.
constexpr std::string_view kEditSPTPlace = "EditSPT";

// The menus use the IDs 23901 to 23915, written as literals in BuildMenus, so the constants below
// start clear of them at 23920.
constexpr int kFormTag = 23900;
// The language IDs of the window's texts; the literals are what shows when
// the language file lacks one.
constexpr int kCommandTag = 23920;       // + the Cmd_DoCommand index
// 23930 is the Active box itself and column options 1 to 5 take 23931 to 23935. That fills the gap
// up to kLayoutOptionTag, so a sixth option would collide with it.
constexpr int kActiveTag = 23930;        // the column options follow, + their index
constexpr int kLayoutOptionTag = 23936;  // + the Chk_LayoutOption index
constexpr int kListLabelTag = 23940;     // Layouts, Columns
// The nine labels made by the field lambda take 23942 to 23950 and the File label takes 23951, so
// this block ends just before kMiscLabelTag.
constexpr int kFieldLabelTag = 23942;    // the Columns tab's labels, in their order
constexpr int kMiscLabelTag = 23952;     // Row height, the four colours, Gauge scale
constexpr int kGaugeTag = 23958;         // + the Opt_Gauge index
constexpr int kLayoutTabsTag = 23960;    // the tabs are the next IDs

// Collects the item data in list order; an item whose data is not a number gives 0. WireLogic uses
// it to tell the logic which codes a list offers.
std::vector<int> DataOf(QComboBox* combo) {
    std::vector<int> data;
    for (int i = 0; i < combo->count(); ++i) data.push_back(combo->itemData(i).toInt());
    return data;
}

// The lowest byte of rgb is red, the next green and the third blue: 255 paints red, 65280 green
// and 16711680 blue. The text gets the same colour as the background, so the number is held in the
// label without being seen on it.
void PaintColour(QLabel* label, std::int32_t rgb) {
    QPalette palette = label->palette();
    const QColor colour(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::WindowText, colour);
    label->setAutoFillBackground(true);
    label->setPalette(palette);
    label->setText(QString::number(rgb));
    label->setToolTip(ToQt(ColourDescription(rgb)));
}

// ShowControls ticks a box for any nonzero value, while reading it back here gives just 0 or 1.
int Check(QCheckBox* box) { return box->isChecked() ? 1 : 0; }

}  // namespace

// File, Layout, Column and Help: the same commands as the buttons; File's
// New and Open choose the layout file (Open with the dialog for a new file).
QMenuBar* Frm_EditSPT::BuildMenus() {
    // Runs before WireLogic has made logic_. That works because the actions look logic_ up when
    // they are triggered, not when they are built.
    auto* bar = new QMenuBar(this);
    struct Entry {
        const char* caption;
        int tag;
        std::function<void()> act;
    };
    // Makes one menu from its entries, where a null caption stands for a separator. The actions of
    // a menu share one object name and are told apart by their index.
    const auto menu = [&](const char* title, int titleTag, const char* array, std::vector<Entry> entries) {
        QMenu* m = bar->addMenu(QString::fromLatin1(title));
        m->menuAction()->setObjectName(QString::fromLatin1(array) + QStringLiteral("_Menu"));
        SetTag(m->menuAction(), titleTag);
        int index = 0;
        for (Entry& e : entries) {
            if (e.caption == nullptr) {
                m->addSeparator();
            } else {
                QAction* a = m->addAction(QString::fromLatin1(e.caption));
                a->setObjectName(QString::fromLatin1(array));
                SetIndex(a, index);
                SetTag(a, e.tag);
                // The action takes act over from the entry, because the entries are gone once the
                // menu is built.
                connect(a, &QAction::triggered, this, [this, act = std::move(e.act)] {
                    // Dropping the focus first lets the focused field finish its editing, so the
                    // command works on what was typed last.
                    if (QWidget* focused = focusWidget()) focused->clearFocus();
                    act();
                });
            }
            // A separator uses up an index too: in the File menu Save is 2, the separator 3 and
            // Close 4.
            ++index;
        }
        return m;
    };
    const auto command = [this](int i) { return [this, i] { logic_->Command(i); }; };
    mnu_File = menu("&File", 23901, "mnu_File",
                    {{"&New", 23902, [this] { logic_->GetFile(0); }},
                     {"&Open", 23903, [this] { logic_->GetFile(1); }},
                     {"&Save", 23904, command(9)},
                     {nullptr, 0, {}},
                     {"&Close", 23905, command(0)}});
    menu("&Layout", 23906, "mnu_Layout",
         {{"&New", 23907, command(1)}, {"&Delete", 23908, command(2)}, {"&Copy", 23909, command(5)}});
    menu("&Column", 23910, "mnu_Column",
         {{"&New", 23911, command(3)}, {"&Delete", 23912, command(4)}, {"Spare", 23913, [] {}}});
    menu("&Help", 23914, "mnu_Help", {{"&Topic", 23915, command(6)}});
    return bar;
}

// BuildControls comes first because the layout builders place the widgets it creates. WireLogic
// has to precede ConnectControls and any show of the window, since the handlers and Activate use
// logic_. LoadCaptions comes after the building, when the tagged widgets and menu actions it is to
// find exist.
Frm_EditSPT::Frm_EditSPT(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm_EditSPT"));
    SetTag(this, kFormTag);
    setWindowTitle(QStringLiteral("Edit Screen Layouts"));
    setSizeGripEnabled(true);

    BuildControls();
    QVBoxLayout* left = BuildListsColumn();
    auto* tabs = new QTabWidget(this);
    Named(tabs, "SSTab1", kLayoutTabsTag);
    BuildColumnsTab(tabs);
    BuildMiscellaneousTab(tabs);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(tabs, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lbl_Status, 1);
    // These are Save, Help and Close. The other seven buttons are placed by BuildListsColumn.
    for (int i : {9, 6, 0}) bottom->addWidget(Cmd_DoCommand[static_cast<std::size_t>(i)]);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(BuildMenus());
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    WireLogic();
    ConnectControls();
    LoadCaptions(this);
    WindowLoadState(this, kEditSPTPlace, 9600, 6600, 0);
}

// Creates the shared widgets without placing them, with the dialog as parent. Those that go on a
// tab move to that page as their parent when they are added to its grid.
void Frm_EditSPT::BuildControls() {
    Lst_Layouts = new QListWidget(this);
    Named(Lst_Layouts, "Lst_Layouts");
    Lst_Items = new QListWidget(this);
    Named(Lst_Items, "Lst_Items");
    for (QListWidget* list : {Lst_Layouts, Lst_Items}) {
        QPalette palette = list->palette();
        palette.setColor(QPalette::Base, QColor(192, 220, 192));
        list->setPalette(palette);
    }
    const char* const commands[10] = {"Close", "New",   "Delete", "New",  "Delete",
                                      "Copy",  "Hel&p", "Up",     "Down", "&Save"};
    // The position in the array is the number that Command receives, and the menus use the same
    // numbers: 1, 2 and 5 act on layouts, 3, 4, 7 and 8 on columns. Reordering the captions would
    // put them on the wrong commands.
    for (int i = 0; i < 10; ++i) {
        Cmd_DoCommand[static_cast<std::size_t>(i)] = new QPushButton(QString::fromLatin1(commands[i]), this);
        Element(Cmd_DoCommand[static_cast<std::size_t>(i)], "Cmd_DoCommand", i, kCommandTag + i);
        connect(Cmd_DoCommand[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            if (QWidget* focused = focusWidget()) focused->clearFocus();
            logic_->Command(i);
        });
    }
    Cmd_DoCommand[7]->setToolTip(QStringLiteral("Move the column up"));
    Cmd_DoCommand[8]->setToolTip(QStringLiteral("Move the column down"));

    Txt_Heading = new QPlainTextEdit(this);
    // The heading needs several lines, so it is a separate widget, but it is registered as
    // Txt_Item index 0. ShowControls can then enable it under the key Txt_Item(0), while
    // Txt_Item[0] itself stays null and loops over the array start at 1.
    Element(Txt_Heading, "Txt_Item", 0);
    Txt_Heading->setMaximumHeight(60);
    for (int i = 1; i <= 5; ++i) {
        Txt_Item[static_cast<std::size_t>(i)] = new QLineEdit(this);
        Element(Txt_Item[static_cast<std::size_t>(i)], "Txt_Item", i);
    }
    Cmb_FixedColumn = new QComboBox(this);
    Named(Cmb_FixedColumn, "Cmb_FixedColumn");
    Chk_Active = new QCheckBox(QStringLiteral("Active"), this);
    Named(Chk_Active, "Chk_Active", kActiveTag);
    cmb_Alignment = new QComboBox(this);
    Named(cmb_Alignment, "cmb_Alignment");
    Cmb_Opcodes = new QComboBox(this);
    Named(Cmb_Opcodes, "Cmb_Opcodes");
    Cmb_Source = new QComboBox(this);
    Named(Cmb_Source, "Cmb_Source");
    // Editable, so that text outside the list can be typed. ConnectControls relies on it as well:
    // lineEdit() is null for a combo box that is not editable.
    Cmb_Source->setEditable(true);
    Cmb_Format = new QComboBox(this);
    Named(Cmb_Format, "Cmb_Format");
    Cmb_Format->setEditable(true);
    const char* const columnOptions[6] = {"", "Units", "Negative in red", "Bold", "Merge cells", "Allow Data Entry"};
    for (int i = 1; i <= 5; ++i) {
        Chk_ColumnOption[static_cast<std::size_t>(i)] = new QCheckBox(QString::fromLatin1(columnOptions[i]), this);
        Element(Chk_ColumnOption[static_cast<std::size_t>(i)], "Chk_ColumnOption", i, kActiveTag + i);
    }
    // Option 4 is left out of the tab's option row, and an unplaced child would otherwise appear
    // in the dialog's corner. ShowControls and Edited still carry its value, so a column that has
    // it set keeps it when other fields are edited.
    Chk_ColumnOption[4]->setVisible(false);
    const char* const layoutOptions[2] = {"Alternate colours", "Highlight farms"};
    for (int i = 0; i < 2; ++i) {
        Chk_LayoutOption[static_cast<std::size_t>(i)] = new QCheckBox(QString::fromLatin1(layoutOptions[i]), this);
        Element(Chk_LayoutOption[static_cast<std::size_t>(i)], "Chk_LayoutOption", i, kLayoutOptionTag + i);
    }
    lbl_Status = new QLabel(this);
    Named(lbl_Status, "lbl_Status");
}

// The layouts and their columns, on the left.
QVBoxLayout* Frm_EditSPT::BuildListsColumn() {
    auto* left = new QVBoxLayout;
    left->addWidget(Named(new QLabel(QStringLiteral("Layouts"), this), "lbl_Layouts", kListLabelTag));
    left->addWidget(Lst_Layouts, 1);
    auto* layoutButtons = new QHBoxLayout;
    for (int i : {1, 5, 2}) layoutButtons->addWidget(Cmd_DoCommand[static_cast<std::size_t>(i)]);
    left->addLayout(layoutButtons);
    left->addWidget(Named(new QLabel(QStringLiteral("Columns"), this), "lbl_Columns", kListLabelTag + 1));
    left->addWidget(Lst_Items, 2);
    auto* columnButtons = new QHBoxLayout;
    for (int i : {3, 7, 8, 4}) columnButtons->addWidget(Cmd_DoCommand[static_cast<std::size_t>(i)]);
    left->addLayout(columnButtons);
    return left;
}

void Frm_EditSPT::BuildColumnsTab(QTabWidget* tabs) {
    auto* columns = new QWidget(tabs);
    auto* grid = new QGridLayout(columns);
    int row = 0;
    int tag = kFieldLabelTag;
    // Adds a labelled row and numbers the label by the order of the calls: Format is the ninth
    // call, so it gets index 8 and ID 23950. A call put in between would shift the IDs of all
    // labels after it. The buddy makes the label's mnemonic key move the focus to the widget.
    auto field = [&](const char* label, QWidget* widget) {
        auto* caption = new QLabel(QString::fromLatin1(label), this);
        Element(caption, "lbl_Field", tag - kFieldLabelTag, tag);
        ++tag;
        caption->setBuddy(widget);
        grid->addWidget(caption, row, 0);
        grid->addWidget(widget, row++, 1);
    };
    field("Layout &name:", Txt_Item[4]);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(Txt_Item[5], 1);
    auto* getFile = new QPushButton(QStringLiteral("..."), this);
    Named(getFile, "Cmd_GetFile");
    getFile->setFixedWidth(32);
    connect(getFile, &QPushButton::clicked, this, [this] { logic_->GetFile(0); });
    fileRow->addWidget(getFile);
    // The File row holds a box and a button, so it is built by hand instead of through field. It
    // takes index 9, the first one after those field gives out, and leaves the numbering of the
    // calls undisturbed.
    grid->addWidget(Element(new QLabel(QStringLiteral("File:"), this), "lbl_Field", 9, kFieldLabelTag + 9), row, 0);
    grid->addLayout(fileRow, row++, 1);
    field("F&ixed column:", Cmb_FixedColumn);
    grid->addWidget(Chk_Active, row++, 1);
    field("H&eading:", Txt_Heading);
    field("Co&mment:", Txt_Item[1]);
    field("&Width:", Txt_Item[2]);
    field("&Align:", cmb_Alignment);
    field("&Type:", Cmb_Opcodes);
    field("F&ormula:", Cmb_Source);
    field("Fo&rmat:", Cmb_Format);
    auto* options = new QHBoxLayout;
    for (int i : {1, 2, 3, 5}) options->addWidget(Chk_ColumnOption[static_cast<std::size_t>(i)]);
    grid->addLayout(options, row++, 0, 1, 2);
    // By now row is one past the last used row, so the empty space gathers below the fields.
    grid->setRowStretch(row, 1);
    tabs->addTab(columns, QStringLiteral("Columns"));
}

void Frm_EditSPT::BuildMiscellaneousTab(QTabWidget* tabs) {
    auto* misc = new QWidget(tabs);
    auto* miscGrid = new QGridLayout(misc);
    miscGrid->addWidget(Element(new QLabel(QStringLiteral("Row height:"), this), "lbl_Misc", 0, kMiscLabelTag), 0, 0);
    miscGrid->addWidget(Txt_Item[3], 0, 1);
    const char* const colourLabels[4] = {"Farm Colour:", "Low Water Colour:", "Late date Colour:", "Gauge Colour:"};
    // Row 0 and label index 0 belong to the row height, hence the i + 1: Gauge Colour, with i = 3,
    // lands in row 4 with label index 4 and ID 23956.
    for (int i = 0; i < 4; ++i) {
        lbl_Colour[static_cast<std::size_t>(i)] = new QLabel(this);
        Element(lbl_Colour[static_cast<std::size_t>(i)], "lbl_Colour", i);
        lbl_Colour[static_cast<std::size_t>(i)]->setMinimumSize(60, 18);
        lbl_Colour[static_cast<std::size_t>(i)]->setFrameShape(QFrame::Box);
        auto* button = new QPushButton(QStringLiteral("..."), this);
        Element(button, "Cmd_GetColour", i);
        button->setFixedWidth(32);
        miscGrid->addWidget(
            Element(new QLabel(QString::fromLatin1(colourLabels[i]), this), "lbl_Misc", i + 1, kMiscLabelTag + i + 1),
            i + 1, 0);
        miscGrid->addWidget(lbl_Colour[static_cast<std::size_t>(i)], i + 1, 1);
        miscGrid->addWidget(button, i + 1, 2);
        // The present colour goes into the dialog as its starting value and the chosen one comes
        // back in the same variable. Cancelling leaves the controls and the store as they were.
        connect(button, &QPushButton::clicked, this, [this, i] {
            std::int32_t colour = logic_->Controls().colour[static_cast<std::size_t>(i)];
            if (!CommonDialogWindow().ChooseColor(colour)) return;
            logic_->Controls().colour[static_cast<std::size_t>(i)] = colour;
            PaintColour(lbl_Colour[static_cast<std::size_t>(i)], colour);
            // The colour is in the controls already, so Edited sees no change.
            Edited();
            logic_->RecordChanged();
        });
    }
    miscGrid->addWidget(Chk_LayoutOption[0], 5, 0, 1, 2);
    miscGrid->addWidget(Chk_LayoutOption[1], 6, 0, 1, 2);
    Opt_Gauge = new QButtonGroup(this);
    auto* gauge = new QHBoxLayout;
    const char* const gauges[2] = {"Full-Refill", "Full-PWP"};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(gauges[i]), this);
        Element(option, "Opt_Gauge", i, kGaugeTag + i);
        // The button's ID in the group is the gauge value itself; ShowControls looks the button up
        // by it and Edited reads it back with checkedId.
        Opt_Gauge->addButton(option, i);
        gauge->addWidget(option);
    }
    miscGrid->addWidget(Element(new QLabel(QStringLiteral("Gauge scale:"), this), "lbl_Misc", 5, kMiscLabelTag + 5), 7,
                        0);
    miscGrid->addLayout(gauge, 7, 1);
    miscGrid->setRowStretch(8, 1);
    tabs->addTab(misc, QStringLiteral("Miscellaneous"));
}

// Gives the logic its list adapters and the callbacks through which it reaches the window. The
// adapters are members because the logic works with them after this method has returned, while the
// combo adapters inside Guarded serve just for the filling.
void Frm_EditSPT::WireLogic() {
    layouts_ = std::make_unique<QtListBox>(Lst_Layouts);
    items_ = std::make_unique<QtListBox>(Lst_Items);
    fixed_ = std::make_unique<QtComboBox>(Cmb_FixedColumn, ListKind::ComboBox);
    logic_ = std::make_unique<LayoutEditorLogic>(Screens(), *layouts_, *items_, *fixed_);
    Guarded("CEditSPT:Load", [&] {
        QtComboBox opcodes(Cmb_Opcodes);
        OpCodes().LoadCombo(opcodes, 2);
        QtComboBox formats(Cmb_Format);
        FormatsLoadCombo(formats);
        QtComboBox alignments(cmb_Alignment);
        AlignmentsLoadList(alignments);
        QtComboBox sources(Cmb_Source);
        LoadSitesFieldNames(Seasons().Sites(), sources);
    });
    // Has to follow the loading above, since the offered codes are read from the filled combo
    // boxes; before it both lists would be empty.
    logic_->offeredOpcodes = DataOf(Cmb_Opcodes);
    logic_->offeredAlignments = DataOf(cmb_Alignment);
    logic_->refreshSites = [] { return Seasons().RefreshSites(); };
    // The qualified call goes past the override of done, and closing_ lets through any further
    // done that arrives meanwhile. So hiding on the logic's request does not put the closing
    // question.
    logic_->hide = [this] {
        closing_ = true;
        QDialog::done(QDialog::Accepted);
        closing_ = false;
    };
    logic_->controlsChanged = [this] { ShowControls(); };
    logic_->inputBox = [](const std::string& prompt, const std::string& def) -> std::optional<std::string> {
        const std::string answer = InputBox(prompt, {}, def);
        // An empty answer counts as no answer, so the logic cannot tell a cancelled box from one
        // left blank.
        if (answer.empty()) return std::nullopt;
        return answer;
    };
    // The File box itself serves as the control the browser works on, so it gets the current name
    // first and holds the chosen one afterwards. setText does not emit textEdited, so none of this
    // comes back as typing through TextChanged.
    logic_->chooseFile = [this](int mode, const std::string& current) -> std::optional<std::string> {
        QtTextControl box(Txt_Item[5]);
        SetTag(Txt_Item[5], "SPT");
        Txt_Item[5]->setText(ToQt(current));
        if (!BrowseFileIntoControl(static_cast<std::int16_t>(mode), box)) return std::nullopt;
        return Txt_Item[5]->text().toStdString();
    };
}

void Frm_EditSPT::ConnectControls() {
    // Rows also change when the logic fills or moves the lists; syncing_ keeps such changes from
    // being handled as clicks while it is set.
    connect(Lst_Layouts, &QListWidget::currentRowChanged, this, [this] {
        if (!syncing_) logic_->LayoutsClick();
    });
    connect(Lst_Items, &QListWidget::currentRowChanged, this, [this] {
        if (!syncing_) logic_->ItemsClick();
    });
    // This signal also fires when ShowControls sets the text, unlike textEdited of the line boxes,
    // so the syncing_ test is essential here.
    connect(Txt_Heading, &QPlainTextEdit::textChanged, this, [this] {
        if (syncing_) return;
        std::string text = Txt_Heading->toPlainText().toStdString();
        // The store keeps the heading's line breaks as CR LF.
        std::string crlf;
        for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        // Edited runs first so that the other fields are up to date in the logic when it handles
        // the heading. It does not copy the heading, which gets there through TextChanged with
        // index 0.
        Edited();
        logic_->TextChanged(0, crlf);
    });
    for (int i : {1, 2, 3, 4, 5}) {
        connect(Txt_Item[static_cast<std::size_t>(i)], &QLineEdit::textEdited, this, [this, i](const QString& text) {
            if (syncing_) return;
            Edited();
            logic_->TextChanged(i, text.toStdString());
        });
    }
    // A list left by Tab chooses again the entry its text names: no change.
    connect(Cmb_Opcodes, qOverload<int>(&QComboBox::activated), this, [this] {
        if (Edited()) logic_->OpcodeClick();
    });
    for (QComboBox* combo : {cmb_Alignment, Cmb_FixedColumn, Cmb_Source, Cmb_Format}) {
        // activated comes from the user's choice and not from setCurrentIndex, so showing another
        // column does not set it off.
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this] {
            if (Edited()) logic_->RecordChanged();
        });
    }
    for (QComboBox* combo : {Cmb_Source, Cmb_Format}) {
        // Typing in an editable list need not activate an entry, so the text is followed here as
        // well. RecordChanged is called whatever Edited returns.
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] {
            Edited();
            logic_->RecordChanged();
        });
    }
    auto changed = [this] {
        if (Edited()) logic_->RecordChanged();
    };
    // clicked is used instead of toggled because setChecked in ShowControls would emit toggled.
    connect(Chk_Active, &QCheckBox::clicked, this, changed);
    for (QCheckBox* box : Chk_LayoutOption) connect(box, &QCheckBox::clicked, this, changed);
    for (int i = 1; i <= 5; ++i)
        connect(Chk_ColumnOption[static_cast<std::size_t>(i)], &QCheckBox::clicked, this, changed);
    connect(Opt_Gauge, &QButtonGroup::idClicked, this, changed);
}

// Defined here because the header just declares QtListBox and QtComboBox, and unique_ptr needs the
// full types to delete them. logic_ is declared after the adapters it was given, so it is
// destroyed before them.
Frm_EditSPT::~Frm_EditSPT() = default;

// Filling a list moves its current row, which would call LayoutsClick or ItemsClick in the middle
// of the load; syncing_ is raised against that. ShowControls then brings the fields in line with
// what LoadAll chose.
void Frm_EditSPT::Activate() {
    syncing_ = true;
    logic_->LoadAll();
    syncing_ = false;
    ShowControls();
}

void Frm_EditSPT::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

// Writes the logic's values to the widgets, the reverse of Edited. A field added to one of the two
// has to be added to the other, or an edit would be lost or an old value read back.
void Frm_EditSPT::ShowControls() {
    syncing_ = true;
    const LayoutEditorControls& c = logic_->Controls();
    for (int i = 1; i <= 5; ++i) {
        QLineEdit* box = Txt_Item[static_cast<std::size_t>(i)];
        // Text that is already right is left alone, because setText would move the cursor to the
        // end while the user is typing.
        if (box->text().toStdString() != c.item[static_cast<std::size_t>(i)])
            box->setText(ToQt(c.item[static_cast<std::size_t>(i)]));
    }
    // The box uses plain line feeds, so the carriage returns are dropped before comparing:
    // "Soil\r\nwater" is shown as "Soil\nwater". Without this a heading of several lines would
    // differ each time and be reset under the cursor.
    std::string heading;
    for (char ch : c.item[0]) {
        if (ch != '\r') heading += ch;
    }
    if (Txt_Heading->toPlainText().toStdString() != heading) Txt_Heading->setPlainText(ToQt(heading));
    Chk_Active->setChecked(c.active != 0);
    // Both no value and a code missing from the list end as index -1, which shows no entry.
    cmb_Alignment->setCurrentIndex(c.alignment ? cmb_Alignment->findData(*c.alignment) : -1);
    Cmb_Opcodes->setCurrentIndex(c.opcode ? Cmb_Opcodes->findData(*c.opcode) : -1);
    Cmb_Source->setCurrentText(ToQt(c.source));
    Cmb_Format->setCurrentText(ToQt(c.format));
    for (int i = 1; i <= 5; ++i)
        Chk_ColumnOption[static_cast<std::size_t>(i)]->setChecked(c.columnOption[static_cast<std::size_t>(i)] != 0);
    for (int i = 0; i < 2; ++i)
        Chk_LayoutOption[static_cast<std::size_t>(i)]->setChecked(c.layoutOption[static_cast<std::size_t>(i)] != 0);
    for (int i = 0; i < 4; ++i)
        PaintColour(lbl_Colour[static_cast<std::size_t>(i)], c.colour[static_cast<std::size_t>(i)]);
    // button returns null for a gauge value without a button, and the present choice then stays.
    if (QAbstractButton* b = Opt_Gauge->button(c.gauge)) b->setChecked(true);
    // Names in the enabled list follow the pattern of object name and index, such as
    // Cmd_DoCommand(3), or the bare object name for a widget without an index. The search covers
    // all descendants, so widgets on the tab pages are found too.
    for (const auto& [name, on] : c.enabled) {
        for (QWidget* widget : findChildren<QWidget*>()) {
            const QVariant i = widget->property("Index");
            const QString key =
                i.isValid() ? widget->objectName() + "(" + QString::number(i.toInt()) + ")" : widget->objectName();
            if (key == ToQt(name)) widget->setEnabled(on);
        }
    }
    syncing_ = false;
}

// Copies the fields as a whole, whichever control raised the signal, and compares the result with
// the state before. Choosing again the entry that is already set therefore returns false. The
// heading and the colours are not read here, as their own handlers put them into the logic.
bool Frm_EditSPT::Edited() {
    if (syncing_) return false;
    LayoutEditorControls& c = logic_->Controls();
    // A full copy is needed, because c refers to the logic's own controls and is overwritten
    // below.
    const LayoutEditorControls before = c;
    for (int i = 1; i <= 5; ++i)
        c.item[static_cast<std::size_t>(i)] = Txt_Item[static_cast<std::size_t>(i)]->text().toStdString();
    c.active = Check(Chk_Active);
    c.alignment =
        cmb_Alignment->currentIndex() >= 0 ? std::optional<int>(cmb_Alignment->currentData().toInt()) : std::nullopt;
    c.opcode = Cmb_Opcodes->currentIndex() >= 0 ? std::optional<int>(Cmb_Opcodes->currentData().toInt()) : std::nullopt;
    c.source = Cmb_Source->currentText().toStdString();
    c.format = Cmb_Format->currentText().toStdString();
    for (int i = 1; i <= 5; ++i)
        c.columnOption[static_cast<std::size_t>(i)] = Check(Chk_ColumnOption[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 2; ++i)
        c.layoutOption[static_cast<std::size_t>(i)] = Check(Chk_LayoutOption[static_cast<std::size_t>(i)]);
    // checkedId is -1 when no button is checked; that becomes 0, the first gauge.
    c.gauge = std::max(0, Opt_Gauge->checkedId());
    return !(c == before);
}

// QDialog brings accept, reject and the close box here, so the closing question sits in one place.
// Returning without calling the base keeps the window open.
void Frm_EditSPT::done(int result) {
    if (closing_) {
        QDialog::done(result);
        return;
    }
    // The close box or Escape: the closing question may keep the window open.
    if (!logic_->QueryUnload()) return;
    // Saved while the window is still open, before the base class hides it.
    WindowSaveState(this, kEditSPTPlace);
    QDialog::done(result);
}

namespace {

// Holds the requested layout and column until ShowModal builds a window for them. The owner is not
// owned and serves as parent when the application has no active window, so it must still exist
// then.
class EditorHook : public ILayoutEditor {
public:
    explicit EditorHook(QWidget* owner) : owner_(owner) {}
    void SetCurrent(const std::string& layout, int column) override {
        layout_ = layout;
        column_ = column;
    }
    void ShowModal() override {
        // Over the window it was asked from: under the schedule options,
        // which stay on top, the editor's list and buttons were out of reach.
        QWidget* active = QApplication::activeWindow();
        Frm_EditSPT window(active ? active : owner_);
        // Must come before exec, whose show event runs Activate and loads the lists.
        window.SetCurrent(layout_, column_);
        // The request holds for one opening; the next ShowModal without SetCurrent passes an empty
        // name and -1.
        layout_.clear();
        column_ = -1;
        window.exec();
    }

private:
    QWidget* owner_;
    std::string layout_;
    int column_ = -1;
};

}  // namespace

// The static pointer keeps the hook alive after the call, and a further call replaces it. A null
// owner takes the editor out of LayoutEditor() again.
void RegisterLayoutEditor(QWidget* owner) {
    static std::unique_ptr<EditorHook> hook;
    hook = std::make_unique<EditorHook>(owner);
    LayoutEditor() = owner ? hook.get() : nullptr;
}

}  // namespace terva
