/*
 * Builds the import window's widgets, ties them to an ImportWindowLogic and carries values between
 * the two. Construction runs in a fixed order: the widgets are made, wrapped in adapters for the
 * logic, connected to its handlers and then filled by its load. After that, user actions copy the
 * boxes into the logic's values, call a handler and show the values and view again, while lists,
 * tree and option groups are reached by the logic directly through the adapters. A depth counter
 * tells that an event is still on the stack, and a second flag stops the showing from entering
 * itself. The last part registers the opener that keeps a single window in the main window's area.
 */
#include "intake/import/ui/frm_import.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "draw/ui/qt_surfaces.h"
#include "intake/import/import_window.h"
#include "options/graph_options.h"
#include "readings/ui/frm_update.h"
#include "readings/ui/qt_form_names.h"
#include "readings/ui/qt_form_texts.h"
#include "runtime/controls/controls.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_picture_box.h"
#include "windows/child_windows.h"
#include "windows/ui/mdi_terva.h"
#include "windows/ui/qt_child_window.h"

namespace terva {
namespace {

constexpr const char* kWindowName = "Frm_Import";
constexpr const char* kPlaceSection = "Import";

// The one open window, or null. QPointer empties itself when the widget is destroyed, so the
// opener never activates a dead window.
QPointer<Frm_Import>& Instance() {
    static QPointer<Frm_Import> window;
    return window;
}

// Sizes the box by ten characters instead of its longest entry, so a long file name in a list
// cannot widen the whole window. Returns the box so that the call can wrap its creation.
QComboBox* Combo(QComboBox* combo, bool editable) {
    combo->setEditable(editable);
    combo->setMinimumContentsLength(10);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

// A read-only label that shows a value in the calculated-value colour.
QLabel* ValueLabel(const char* name, int index = -1) {
    // An index of 0 or more names the label as an element of a control array; the default of -1
    // gives it a plain name. Index 0 is therefore a real element, as for Lbl_FullFile.
    auto* label = index >= 0 ? Element(new QLabel, name, index) : Named(new QLabel, name);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, ToQColor(static_cast<std::uint32_t>(GOptions().Colour(22))));
    label->setPalette(palette);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A small colour square beside a column list or the source field. It starts hidden; ShowState
// shows it and sets the Window colour, which is painted only because the background is filled
// automatically.
QLabel* Swatch(int index) {
    auto* swatch = Element(new QLabel, "Shape_Column", index);
    swatch->setFixedSize(16, 16);
    swatch->setFrameShape(QFrame::Box);
    swatch->setAutoFillBackground(true);
    swatch->hide();
    return swatch;
}

// A twip is 1/1440 inch, so the result depends on the screen's resolution. The added 0.5 rounds
// values from zero up: at 96 dpi, 1440 twips give 96 pixels, and 100 twips give 6.67, which
// becomes 7.
int ToPixels(QWidget* w, double twips) { return static_cast<int>(twips * w->logicalDpiX() / 1440.0 + 0.5); }
// The way back, without rounding: at 96 dpi, 200 pixels are 3000 twips.
double ToTwips(QWidget* w, int pixels) { return pixels * 1440.0 / w->logicalDpiX(); }

}  // namespace

// The program's own window; the other constructor takes the season from outside, so the same
// window can run on a different one.
Frm_Import::Frm_Import(QWidget* parent) : Frm_Import(ProgramImportWindowSeason(), parent) {}

Frm_Import::Frm_Import(IImportWindowSeason& season, QWidget* parent) : QWidget(parent) {
    setObjectName(kWindowName);
    SetTag(this, "42000");
    setWindowTitle("Import");
    // The order of the next steps is binding: Bind wraps widgets that Build made, Connect
    // dereferences the logic that Bind made, and Load fills lists that the logic knows only
    // through Bind.
    Build();
    Bind(season);
    Connect();
    // Runs before ShowState, so that the import button captions which the view supplies are set
    // last and stay.
    LoadCaptions(this);
    logic_->Load();
    ShowState();
    Instance() = this;
    // The tree follows a season or site made current elsewhere while the
    // window is open, not only once it is active again.
    season_ = &season;
    // Comes last, so a call from the register cannot meet a half-built window. The function
    // captures this, which is why the destructor has to take it back.
    season.Follow([this] { Follow(); });
}

Frm_Import::~Frm_Import() {
    // Done first: from here on the register can no longer call Follow on a window that is going
    // away.
    if (season_) season_->Follow(nullptr);
    // Clears the pointer only if it still names this window, since a window built later has put
    // itself there.
    if (Instance() == this) Instance() = nullptr;
    // The children go after the logic: what they signal meanwhile is not heard.
    for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

// ------------------------------------------------------------------ layout

void Frm_Import::Build() {
    // Widgets are made without a parent throughout; adding them to a layout, splitter or tab gives
    // them one, and with it an owner that deletes them.
    TV_Sites = Named(new QTreeWidget, "TV_Sites");
    TV_Sites->setHeaderHidden(true);
    // Room for a grower's site name of some 28 letters with its number.
    TV_Sites->setMinimumWidth(28 * TV_Sites->fontMetrics().averageCharWidth() + 2 * TV_Sites->indentation() + 24);
    auto* which = Named(new QGroupBox("Which sites"), "Frame_WhichSites", 42100);
    auto* whichLayout = new QVBoxLayout(which);
    // This group gets no adapter in Bind: the click handler reads its id directly, and ShowState
    // ticks the button from the view's whichSites. The ids 0 to 2 are the filters that the
    // season's LoadNavigation takes.
    groups_[5] = new QButtonGroup(this);
    const char* whichCaptions[3] = {"All", "Ok to Import", "Import problem"};
    for (int i = 0; i < 3; ++i) {
        Opt_WhichSites[static_cast<std::size_t>(i)] =
            Element(new QRadioButton(whichCaptions[i]), "Opt_WhichSites", i, 42101 + i);
        groups_[5]->addButton(Opt_WhichSites[static_cast<std::size_t>(i)], i);
        whichLayout->addWidget(Opt_WhichSites[static_cast<std::size_t>(i)]);
    }
    Opt_WhichSites[0]->setChecked(true);
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(TV_Sites, 1);
    leftLayout->addWidget(which);

    SSTab1 = Named(new QTabWidget, "SSTab1", 42001);
    // The order must match the ImportTab numbers, because TakeValues stores the tab's index as it
    // is: the third tab added, Items, has index 2, which is TabItems.
    SSTab1->addTab(BuildImportTab(), "Import");
    SSTab1->addTab(BuildFormatTab(), "Data format");
    SSTab1->addTab(BuildItemsTab(), "Items");
    SSTab1->addTab(BuildFrequencyTab(), "Frequency");
    SSTab1->addTab(BuildGainsTab(), "Post Gains");
    SSTab1->addTab(BuildOptionsTab(), "Options");

    Pic_ViewPort = Named(new QWidget, "Pic_ViewPort");
    Pic_ViewPort->setMinimumSize(200, 90);
    Pic_ViewPort->setAutoFillBackground(true);
    // A direct child of the viewport and in no layout, so PlacePreview can move it freely while
    // the viewport clips what reaches beyond its edges.
    Pic_Preview = Named(new draw::QtPictureSurface(Pic_ViewPort), "Pic_Preview");
    Pic_Preview->move(0, 0);
    Pic_Preview->setProperty("ScrolledContent", true);
    VScroll1 = Named(new QScrollBar(Qt::Vertical), "VScroll1");
    HScroll1 = Named(new QScrollBar(Qt::Horizontal), "HScroll1");
    // Without tracking, dragging the slider raises valueChanged on release only, so the preview is
    // not moved for every pixel of the drag.
    VScroll1->setTracking(false);
    HScroll1->setTracking(false);
    auto* preview = new QWidget;
    auto* previewLayout = new QGridLayout(preview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(0);
    previewLayout->addWidget(Pic_ViewPort, 0, 0);
    previewLayout->addWidget(VScroll1, 0, 1);
    previewLayout->addWidget(HScroll1, 1, 0);

    auto* right = new QSplitter(Qt::Vertical);
    right->addWidget(SSTab1);
    right->addWidget(preview);
    // Extra height goes to the preview; the tabs keep theirs.
    right->setStretchFactor(0, 0);
    right->setStretchFactor(1, 1);
    right->setChildrenCollapsible(false);

    auto* top = new QSplitter(Qt::Horizontal);
    top->addWidget(left);
    top->addWidget(right);
    top->setStretchFactor(1, 1);
    top->setChildrenCollapsible(false);

    Pic_Status = Named(new QtPictureBox, "Pic_Status");
    Pic_Status->setMinimumHeight(fontMetrics().height() + 6);
    Pic_Status->setMinimumWidth(150);
    // Element 0 is not used: the indexes 1 and 2 are the command numbers that DoImportCommand
    // receives, and they also index the view's importCaption.
    Cmd_Import[1] = Element(new QPushButton("&Import"), "Cmd_Import", 1, 204);
    Cmd_Import[2] = Element(new QPushButton("Check"), "Cmd_Import", 2, 42104);
    Cmd_Help = Named(new QPushButton("Help"), "Cmd_Help", 42105);
    cmd_Close = Named(new QPushButton("&Close"), "cmd_Close", 42107);
    Lbl_Editstatus = Element(new QLabel("IPT needs saving"), "Lbl_Editstatus", 0, 42106);
    Lbl_Editstatus->setAutoFillBackground(true);
    QPalette grey = Lbl_Editstatus->palette();
    grey.setColor(QPalette::Window, QColor(224, 224, 224));
    Lbl_Editstatus->setPalette(grey);
    Lbl_Editstatus->hide();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Pic_Status, 1);
    bottom->addWidget(Lbl_Editstatus);
    bottom->addWidget(Cmd_Import[1]);
    bottom->addWidget(Cmd_Import[2]);
    bottom->addWidget(Cmd_Help);
    bottom->addWidget(cmd_Close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top, 1);
    layout->addLayout(bottom);
    // Escape takes the same way as the Close button, so the logic's save question is asked here
    // too.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { CloseWindow(); });
}

QWidget* Frm_Import::BuildImportTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    Cmb_IPTFile = Combo(Named(new QComboBox, "Cmb_IPTFile"), true);
    grid->addWidget(Caption("Import &definition:", "Label_IPTFile", 42010, Cmb_IPTFile), 0, 0);
    grid->addWidget(Cmb_IPTFile, 0, 1, 1, 3);
    const char* commands[3] = {"Save", "Save as", "New"};
    auto* row = new QHBoxLayout;
    // The index is the command number given to DoIPTCommand, so it starts at 4, and captions and
    // numbers are shifted back by that: i = 5 takes commands[1], "Save as", and 42012.
    for (int i = 4; i <= 6; ++i) {
        cmd_IPTCommand[static_cast<std::size_t>(i)] =
            Element(new QPushButton(commands[i - 4]), "cmd_IPTCommand", i, 42011 + i - 4);
        row->addWidget(cmd_IPTCommand[static_cast<std::size_t>(i)]);
    }
    grid->addLayout(row, 0, 4);
    Cmb_ImportDatafile = Combo(Named(new QComboBox, "Cmb_ImportDatafile"), true);
    grid->addWidget(Caption("Data &file:", "Label_DataFile", 42014, Cmb_ImportDatafile), 1, 0);
    grid->addWidget(Cmb_ImportDatafile, 1, 1, 1, 3);
    cmd_LocateDataFile = Named(new QPushButton("..."), "cmd_LocateDataFile", 42015);
    // The elements 1 here and 4 on the Options tab are the numbers that EditFile receives; the
    // ones between are not used.
    cmd_Edit[1] = Element(new QPushButton("edit"), "cmd_Edit", 1, 42016);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(cmd_LocateDataFile);
    fileRow->addWidget(cmd_Edit[1]);
    grid->addLayout(fileRow, 1, 4);
    Chk_LatestDate = Named(new QCheckBox("Only import new records"), "Chk_LatestDate", 42017);
    Chk_SaveSameDay = Named(new QCheckBox("Add to existing column if on same day"), "Chk_SaveSameDay", 42018);
    chk_AutoImportTextFile =
        Named(new QCheckBox("Import automatically when readings loaded"), "chk_AutoImportTextFile", 42019);
    grid->addWidget(Chk_LatestDate, 2, 0, 1, 2);
    grid->addWidget(Chk_SaveSameDay, 3, 0, 1, 2);
    grid->addWidget(chk_AutoImportTextFile, 4, 0, 1, 2);
    lbl_ToolTip[1] = Element(new QLabel("Saved in Import Definition (.ipt) file"), "lbl_ToolTip", 1, 42028);
    lbl_ToolTip[2] = Element(new QLabel("Set on each site"), "lbl_ToolTip", 2, 42029);
    // The texts 7 and 9 are empty at first because ShowState fills them from the view; 1 and 2
    // have fixed texts.
    lbl_ToolTip[7] = Element(new QLabel, "lbl_ToolTip", 7);
    lbl_ToolTip[9] = Element(new QLabel, "lbl_ToolTip", 9);
    grid->addWidget(lbl_ToolTip[1], 2, 2, 1, 3);
    grid->addWidget(lbl_ToolTip[2], 4, 2, 1, 3);
    grid->addWidget(lbl_ToolTip[7], 3, 2, 1, 3);

    Lbl_FullFile = ValueLabel("Lbl_FullFile", 0);
    Lbl_FileDate = ValueLabel("Lbl_FileDate", 0);
    Lbl_FileSize = ValueLabel("Lbl_FileSize", 0);
    // Element 0 describes the data file and element 1 the site's readings, in both label arrays.
    for (int i = 0; i < 2; ++i) {
        Lbl_LastDate[static_cast<std::size_t>(i)] = ValueLabel("Lbl_LastDate", i);
        Lbl_LineCount[static_cast<std::size_t>(i)] = ValueLabel("Lbl_LineCount", i);
    }
    Lbl_SeasonFolder = ValueLabel("Lbl_SeasonFolder");
    grid->addWidget(Caption("Full name:", "Label_FullFile", 42020), 5, 0);
    grid->addWidget(Lbl_FullFile, 5, 1, 1, 4);
    grid->addWidget(Caption("File date:", "Label_FileDate", 42021), 6, 0);
    grid->addWidget(Lbl_FileDate, 6, 1);
    grid->addWidget(Caption("File size:", "Label_FileSize", 42022), 6, 2);
    grid->addWidget(Lbl_FileSize, 6, 3);
    grid->addWidget(Caption("Last date in file:", "Label_LastDate0", 42024), 7, 0);
    grid->addWidget(Lbl_LastDate[0], 7, 1);
    grid->addWidget(Caption("Lines:", "Label_LineCount0", 42023), 7, 2);
    grid->addWidget(Lbl_LineCount[0], 7, 3);
    grid->addWidget(Caption("Last reading date:", "Label_LastDate1", 42025), 8, 0);
    grid->addWidget(Lbl_LastDate[1], 8, 1);
    grid->addWidget(Caption("Readings:", "Label_LineCount1", 42026), 8, 2);
    grid->addWidget(Lbl_LineCount[1], 8, 3);
    grid->addWidget(Caption("Season folder:", "Label_SeasonFolder", 42027), 9, 0);
    grid->addWidget(Lbl_SeasonFolder, 9, 1, 1, 4);
    grid->addWidget(lbl_ToolTip[9], 10, 0, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(11, 1);
    return page;
}

QWidget* Frm_Import::BuildFormatTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    txt_FirstDataLine = Named(new QLineEdit, "txt_FirstDataLine");
    txt_FirstDataLine->setMaximumWidth(80);
    Cmb_ParseCharacter = Combo(Named(new QComboBox, "Cmb_ParseCharacter"), true);
    grid->addWidget(Caption("First data &line:", "Label_FirstDataLine", 42030, txt_FirstDataLine), 0, 0);
    grid->addWidget(txt_FirstDataLine, 0, 1);
    grid->addWidget(Caption("Items &separated with:", "Label_ParseCharacter", 42031, Cmb_ParseCharacter), 1, 0);
    grid->addWidget(Cmb_ParseCharacter, 1, 1);
    auto* style = Named(new QGroupBox("Date style"), "Frame_DateStyle", 42032);
    auto* styleLayout = new QGridLayout(style);
    groups_[0] = new QButtonGroup(this);
    // The button's id is the date style number, which must stay in step with DateStyleCaptions.
    for (int i = 0; i < 8; ++i) {
        auto* option =
            Element(new QRadioButton(QString::fromUtf8(DateStyleCaptions(i).caption)), "Opt_DateStyle", i, 42033 + i);
        Opt_DateStyle[static_cast<std::size_t>(i)] = option;
        groups_[0]->addButton(option, i);
        // Fills two columns of four from top to bottom: style 5 goes to row 1, column 1.
        styleLayout->addWidget(option, i % 4, i / 4);
    }
    grid->addWidget(style, 0, 2, 3, 1);
    auto* columns = new QGridLayout;
    // The lists count from 1, with the grid row one less. Slot 7 is the array-ID column and is
    // made on the Frequency tab; swatch 0 belongs to the source field on the Items tab.
    for (int k = 1; k <= 6; ++k) {
        Cmb_Column[static_cast<std::size_t>(k)] = Combo(Element(new QComboBox, "Cmb_Column", k), false);
        Lbl_DateField[static_cast<std::size_t>(k)] = Element(new QLabel, "Lbl_DateField", k);
        Lbl_DateField[static_cast<std::size_t>(k)]->setBuddy(Cmb_Column[static_cast<std::size_t>(k)]);
        Shape_Column[static_cast<std::size_t>(k)] = Swatch(k);
        columns->addWidget(Lbl_DateField[static_cast<std::size_t>(k)], k - 1, 0);
        columns->addWidget(Cmb_Column[static_cast<std::size_t>(k)], k - 1, 1);
        columns->addWidget(Shape_Column[static_cast<std::size_t>(k)], k - 1, 2);
    }
    grid->addLayout(columns, 0, 3, 4, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* Frm_Import::BuildItemsTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    Lst_Items = Named(new QListWidget, "Lst_Items");
    Lst_Items->setMinimumWidth(160);
    grid->addWidget(Lst_Items, 0, 0, 6, 1);
    const char* edits[4] = {"Del", "New", "Up", "Down"};
    auto* buttons = new QHBoxLayout;
    // The index is the command number for EditCommand, and ShowState enables the buttons by the
    // same numbers: 0 Del, 1 New, 2 Up, 3 Down.
    for (int i = 0; i < 4; ++i) {
        Cmd_EditCommand[static_cast<std::size_t>(i)] =
            Element(new QPushButton(edits[i]), "Cmd_EditCommand", i, 42041 + i);
        buttons->addWidget(Cmd_EditCommand[static_cast<std::size_t>(i)]);
    }
    grid->addLayout(buttons, 6, 0);
    Chk_Active = Named(new QCheckBox("Active"), "Chk_Active", 42045);
    Cmb_SourceField = Combo(Named(new QComboBox, "Cmb_SourceField"), true);
    Cmb_Destination = Combo(Named(new QComboBox, "Cmb_Destination"), true);
    Cmb_ImportFormats = Combo(Named(new QComboBox, "Cmb_ImportFormats"), false);
    Txt_ScaleFactor = Named(new QLineEdit, "Txt_ScaleFactor");
    Lbl_ScaleFactor = ValueLabel("Lbl_ScaleFactor");
    Chk_ItemOption1 = Element(new QCheckBox("Only import if value greater than"), "Chk_ItemOption", 1, 42050);
    Txt_MinValue = Named(new QLineEdit, "Txt_MinValue");
    Cmb_ItemOption2 = Combo(Element(new QComboBox, "Cmb_ItemOption", 2), false);
    Txt_Comment = Named(new QLineEdit, "Txt_Comment");
    Shape_Column[0] = Swatch(0);
    grid->addWidget(Chk_Active, 0, 1);
    grid->addWidget(Caption("&Source:", "Label_Source", 42046, Cmb_SourceField), 1, 1);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(Cmb_SourceField, 1);
    sourceRow->addWidget(Shape_Column[0]);
    grid->addLayout(sourceRow, 1, 2);
    grid->addWidget(Caption("=> &Destination:", "Label_Destination", 42047, Cmb_Destination), 2, 1);
    grid->addWidget(Cmb_Destination, 2, 2);
    grid->addWidget(Caption("F&ormat:", "Label_Format", 42048, Cmb_ImportFormats), 3, 1);
    grid->addWidget(Cmb_ImportFormats, 3, 2);
    grid->addWidget(Caption("Scale &factor:", "Label_ScaleFactor", 42049, Txt_ScaleFactor), 4, 1);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(Txt_ScaleFactor, 1);
    scaleRow->addWidget(Lbl_ScaleFactor, 1);
    grid->addLayout(scaleRow, 4, 2);
    auto* minRow = new QHBoxLayout;
    minRow->addWidget(Chk_ItemOption1);
    minRow->addWidget(Txt_MinValue, 1);
    grid->addLayout(minRow, 5, 1, 1, 2);
    grid->addWidget(Cmb_ItemOption2, 6, 1, 1, 2);
    auto* process = Named(new QGroupBox("If aggregating records.."), "Frame_Process", 42051);
    auto* processLayout = new QGridLayout(process);
    groups_[4] = new QButtonGroup(this);
    const char* processes[6] = {"Last", "Average", "Total", "Count", "Ma&ximum", "Mi&nimum"};
    // Unlike the date styles, these fill rows first: index 4, Maximum, goes to row 1, column 1.
    for (int i = 0; i < 6; ++i) {
        Opt_Process[static_cast<std::size_t>(i)] = Element(new QRadioButton(processes[i]), "Opt_Process", i, 42052 + i);
        groups_[4]->addButton(Opt_Process[static_cast<std::size_t>(i)], i);
        processLayout->addWidget(Opt_Process[static_cast<std::size_t>(i)], i / 3, i % 3);
    }
    grid->addWidget(process, 0, 3, 4, 1);
    grid->addWidget(Caption("Co&mment:", "Label_Comment", 42058, Txt_Comment), 4, 3);
    grid->addWidget(Txt_Comment, 5, 3);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget* Frm_Import::BuildFrequencyTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* aggregate = Named(new QGroupBox("Aggregate"), "Frame_Aggregate", 42060);
    auto* aggregateLayout = new QGridLayout(aggregate);
    groups_[1] = new QButtonGroup(this);
    Opt_DoFrequency[0] = Element(new QRadioButton("Import all records"), "Opt_DoFrequency", 0, 42061);
    Opt_DoFrequency[1] = Element(new QRadioButton("Aggregate every"), "Opt_DoFrequency", 1, 42062);
    groups_[1]->addButton(Opt_DoFrequency[0], 0);
    groups_[1]->addButton(Opt_DoFrequency[1], 1);
    Cmb_Frequency = Combo(Named(new QComboBox, "Cmb_Frequency"), true);
    Cmb_StartingAt = Combo(Named(new QComboBox, "Cmb_StartingAt"), true);
    Chk_SaveOrphan = Named(new QCheckBox("Save even if part-period"), "Chk_SaveOrphan", 42064);
    aggregateLayout->addWidget(Opt_DoFrequency[0], 0, 0, 1, 2);
    aggregateLayout->addWidget(Opt_DoFrequency[1], 1, 0);
    aggregateLayout->addWidget(Cmb_Frequency, 1, 1);
    aggregateLayout->addWidget(Caption("Start &time:", "Label_StartingAt", 42063, Cmb_StartingAt), 2, 0);
    aggregateLayout->addWidget(Cmb_StartingAt, 2, 1);
    aggregateLayout->addWidget(Chk_SaveOrphan, 3, 0, 1, 2);
    grid->addWidget(aggregate, 0, 0);

    auto* limit = Named(new QGroupBox("Import"), "Frame_DateLimit", 42065);
    auto* limitLayout = new QGridLayout(limit);
    groups_[2] = new QButtonGroup(this);
    const char* limits[4] = {"All", "On or before", "Between", "On or after"};
    // The ids 0 to 3 are what the logic reads through the option group, so a new limit has to be
    // added at the end or the existing choices change their meaning.
    for (int i = 0; i < 4; ++i) {
        Opt_DateLimit[static_cast<std::size_t>(i)] =
            Element(new QRadioButton(limits[i]), "Opt_DateLimit", i, 42066 + i);
        groups_[2]->addButton(Opt_DateLimit[static_cast<std::size_t>(i)], i);
        limitLayout->addWidget(Opt_DateLimit[static_cast<std::size_t>(i)], i, 0);
    }
    Txt_StartDate = Named(new QLineEdit, "Txt_StartDate");
    Txt_EndDate = Named(new QLineEdit, "Txt_EndDate");
    // Both boxes frame "Between"; each also stands for its own single limit.
    limitLayout->addWidget(Txt_StartDate, 1, 1);
    limitLayout->addWidget(Txt_EndDate, 3, 1);
    grid->addWidget(limit, 0, 1);

    txt_Where = Named(new QLineEdit, "txt_Where");
    grid->addWidget(Caption("Import &only if:", "Label_Where", 42070, txt_Where), 1, 0);
    grid->addWidget(txt_Where, 2, 0, 1, 2);
    auto* campbell = Named(new QGroupBox("Campbell Scientific"), "Frame_Campbell", 42071);
    auto* campbellLayout = new QGridLayout(campbell);
    Txt_ArrayID = Named(new QLineEdit, "Txt_ArrayID");
    // The seventh column list sits here, away from the other six, so Bind and Connect can run
    // their loops from 1 to 7 only after all tabs are built.
    Cmb_Column[7] = Combo(Element(new QComboBox, "Cmb_Column", 7), false);
    Shape_Column[7] = Swatch(7);
    campbellLayout->addWidget(Caption("&Array ID:", "Label_ArrayID", 42072, Txt_ArrayID), 0, 0);
    campbellLayout->addWidget(Txt_ArrayID, 0, 1);
    campbellLayout->addWidget(Caption("In col&umn:", "Label_ArrayColumn", 42073, Cmb_Column[7]), 1, 0);
    campbellLayout->addWidget(Cmb_Column[7], 1, 1);
    campbellLayout->addWidget(Shape_Column[7], 1, 2);
    grid->addWidget(campbell, 0, 2);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* Frm_Import::BuildGainsTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    Chk_AutomaticPostGain = Named(new QCheckBox("Post gain if PDWU less than:"), "Chk_AutomaticPostGain", 42080);
    Cmb_AutomaticThresholdFormula = Combo(Named(new QComboBox, "Cmb_AutomaticThresholdFormula"), true);
    lbl_AutomaticThresholdValue = ValueLabel("lbl_AutomaticThresholdValue");
    chk_Estimate = Named(new QCheckBox("Post estimate column"), "chk_Estimate", 42081);
    grid->addWidget(Chk_AutomaticPostGain, 0, 0);
    grid->addWidget(Cmb_AutomaticThresholdFormula, 0, 1);
    grid->addWidget(lbl_AutomaticThresholdValue, 0, 2);
    grid->addWidget(chk_Estimate, 1, 0);
    auto* type = Named(new QGroupBox("Gain Type"), "Frame_GainType", 42082);
    auto* typeLayout = new QHBoxLayout(type);
    groups_[3] = new QButtonGroup(this);
    const char* types[3] = {"Rain", "Irrigation", "Flood"};
    for (int i = 0; i < 3; ++i) {
        // Index 2, Flood, is the one that ShowState can switch off on its own.
        opt_IrriType[static_cast<std::size_t>(i)] = Element(new QRadioButton(types[i]), "opt_IrriType", i, 42083 + i);
        groups_[3]->addButton(opt_IrriType[static_cast<std::size_t>(i)], i);
        typeLayout->addWidget(opt_IrriType[static_cast<std::size_t>(i)]);
    }
    grid->addWidget(type, 2, 0, 1, 2);
    Cmd_Update = Named(new QPushButton("RizodOvuz/Update"), "Cmd_Update", 42086);
    grid->addWidget(Cmd_Update, 2, 2);
    auto* deliver = Named(new QGroupBox("Deliver"), "Frame_Deliver", 42087);
    auto* deliverLayout = new QGridLayout(deliver);
    Txt_Factor2 = Named(new QLineEdit("1.0"), "Txt_Factor2");
    Cmb_WhichDWU = Combo(Named(new QComboBox, "Cmb_WhichDWU"), false);
    deliverLayout->addWidget(Caption("Deliver &factor:", "Label_Factor2", 42088, Txt_Factor2), 0, 0);
    deliverLayout->addWidget(Txt_Factor2, 0, 1);
    deliverLayout->addWidget(Caption("Use &DWU:", "Label_WhichDWU", 42089, Cmb_WhichDWU), 1, 0);
    deliverLayout->addWidget(Cmb_WhichDWU, 1, 1);
    // This label is not kept in a member, since its text does not follow the view.
    deliverLayout->addWidget(
        Element(new QLabel("Deliver = (DWU * days + RZ1 - PreviousRZ1)  * factor"), "lbl_ToolTip", 4, 42090), 2, 0, 1,
        2);
    grid->addWidget(deliver, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* Frm_Import::BuildOptionsTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    Cmb_DeleteColumns = Combo(Named(new QComboBox, "Cmb_DeleteColumns"), false);
    Cmd_DeleteReadings = Named(new QPushButton("Delete..."), "Cmd_DeleteReadings", 42092);
    Txt_DataFileExtensions = Named(new QLineEdit, "Txt_DataFileExtensions");
    Cmb_TraceLog = Combo(Element(new QComboBox, "Cmb_TraceLog", 7), false);
    cmd_Edit[4] = Element(new QPushButton("Edit"), "cmd_Edit", 4, 42095);
    grid->addWidget(Caption("Delete &readings:", "Label_DeleteColumns", 42091, Cmb_DeleteColumns), 0, 0);
    grid->addWidget(Cmb_DeleteColumns, 0, 1);
    grid->addWidget(Cmd_DeleteReadings, 0, 2);
    grid->addWidget(Caption("Data file e&xtensiions:", "Label_Extensions", 42093, Txt_DataFileExtensions), 1, 0);
    grid->addWidget(Txt_DataFileExtensions, 1, 1, 1, 2);
    grid->addWidget(Caption("&Trace:", "Label_TraceLog", 42094, Cmb_TraceLog), 2, 0);
    grid->addWidget(Cmb_TraceLog, 2, 1);
    grid->addWidget(cmd_Edit[4], 2, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    return page;
}

// ------------------------------------------------------------- binding

void Frm_Import::Bind(IImportWindowSeason& season) {
    ImportWindowControls c;
    // The adapters live in lists_, while the logic gets bare pointers. Growth of the vector moves
    // the unique_ptrs but not the adapters they own, so pointers handed out earlier stay valid.
    const auto combo = [this](QComboBox* box) {
        lists_.push_back(std::make_unique<QtComboBox>(box));
        return lists_.back().get();
    };
    c.Cmb_IPTFile = combo(Cmb_IPTFile);
    c.Cmb_ImportDatafile = combo(Cmb_ImportDatafile);
    c.Cmb_ParseCharacter = combo(Cmb_ParseCharacter);
    // Slot 0 of c.Cmb_Column stays null; code that walks the array has to start at 1.
    for (int k = 1; k <= 7; ++k)
        c.Cmb_Column[static_cast<std::size_t>(k)] = combo(Cmb_Column[static_cast<std::size_t>(k)]);
    c.Cmb_SourceField = combo(Cmb_SourceField);
    c.Cmb_Destination = combo(Cmb_Destination);
    c.Cmb_ImportFormats = combo(Cmb_ImportFormats);
    c.Cmb_ItemOption2 = combo(Cmb_ItemOption2);
    c.Cmb_Frequency = combo(Cmb_Frequency);
    c.Cmb_StartingAt = combo(Cmb_StartingAt);
    c.Cmb_AutomaticThresholdFormula = combo(Cmb_AutomaticThresholdFormula);
    c.Cmb_WhichDWU = combo(Cmb_WhichDWU);
    c.Cmb_DeleteColumns = combo(Cmb_DeleteColumns);
    c.Cmb_TraceLog = combo(Cmb_TraceLog);
    lists_.push_back(std::make_unique<QtListBox>(Lst_Items));
    c.Lst_Items = lists_.back().get();
    tree_ = std::make_unique<QtTreeView>(TV_Sites);
    c.TV_Sites = tree_.get();
    const auto group = [this](QButtonGroup* buttons) {
        options_.push_back(std::make_unique<QtOptionGroup>(buttons));
        return options_.back().get();
    };
    // The numbers in groups_ are given in the Build functions and are not in tab order; a mix-up
    // here would compile and tie the logic to the wrong choice.
    c.Opt_DateStyle = group(groups_[0]);
    c.Opt_DoFrequency = group(groups_[1]);
    c.Opt_DateLimit = group(groups_[2]);
    c.opt_IrriType = group(groups_[3]);
    c.Opt_Process = group(groups_[4]);
    logic_ = std::make_unique<ImportWindowLogic>(c, season);
    // Lets the logic have the window redrawn in the middle of its work. If that happens while
    // ShowState is already running, showing_ makes the call return at once.
    logic_->refresh = [this] { ShowState(); };
    logic_->Progress().Initialise(Pic_Status, 0, 100);
    logic_->SetPreviewDevice(&Pic_Preview->Dev());
    // The system's fixed-pitch font takes the place of the logic's default name, which need not be
    // installed on every platform.
    logic_->SetPreviewFont(QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdString());
}

void Frm_Import::Connect() {
    // The bodies below keep this reference, so logic_ must not be replaced once Connect has run.
    ImportWindowLogic& l = *logic_;
    const auto on = [this](auto* sender, auto signal, auto body) { OnEvent(this, sender, signal, body); };
    // Import tab.
    on(Cmb_IPTFile, &QComboBox::activated, [&l] { l.Cmb_IPTFile_Click(); });
    on(Cmb_ImportDatafile, &QComboBox::activated, [&l] { l.Cmb_ImportDatafile_Click(); });
    on(chk_AutoImportTextFile, &QCheckBox::clicked, [&l] { l.chk_AutoImportTextFile_Click(); });
    on(cmd_LocateDataFile, &QPushButton::clicked, [&l] { l.LocateDataFile(); });
    on(cmd_Edit[1], &QPushButton::clicked, [&l] { l.EditFile(1); });
    on(cmd_Edit[4], &QPushButton::clicked, [&l] { l.EditFile(4); });
    for (int i = 4; i <= 6; ++i)
        on(cmd_IPTCommand[static_cast<std::size_t>(i)], &QPushButton::clicked, [&l, i] { l.DoIPTCommand(i); });
    // clicked is raised by the user and not by setChecked, so ShowState can set the ticks without
    // marking the definition as changed.
    for (QCheckBox* box : {Chk_LatestDate, Chk_SaveSameDay, Chk_SaveOrphan, chk_Estimate, Chk_ItemOption1}) {
        on(box, &QCheckBox::clicked, [&l] { l.DefinitionEdited(); });
    }
    on(Chk_AutomaticPostGain, &QCheckBox::clicked, [&l] { l.DefinitionEdited(); });
    // Data format tab.
    on(groups_[0], &QButtonGroup::idClicked, [&l] { l.Opt_DateStyle_Click(); });
    // Covers a choice from the list. Text typed into the box is taken when the focus leaves it, in
    // eventFilter.
    on(Cmb_ParseCharacter, &QComboBox::activated, [&l] { l.FormatEdited(); });
    for (int k = 1; k <= 7; ++k)
        on(Cmb_Column[static_cast<std::size_t>(k)], &QComboBox::activated, [&l] { l.FormatEdited(); });
    // Items tab.
    on(Lst_Items, &QListWidget::currentRowChanged, [&l] { l.Lst_Items_Click(); });
    for (int i = 0; i < 4; ++i)
        on(Cmd_EditCommand[static_cast<std::size_t>(i)], &QPushButton::clicked, [&l, i] { l.EditCommand(i); });
    on(Chk_Active, &QCheckBox::clicked, [&l] { l.FormatEdited(); });
    on(Cmb_ImportFormats, &QComboBox::activated, [&l] { l.FormatEdited(); });
    on(Cmb_SourceField, &QComboBox::activated, [&l] { l.Cmb_SourceField_Click(); });
    // editTextChanged also comes when code changes the text, and a choice from the list can raise
    // it along with activated. The two handlers must therefore bear running for one and the same
    // choice.
    on(Cmb_SourceField, &QComboBox::editTextChanged, [&l] { l.Cmb_SourceField_Change(); });
    on(Cmb_Destination, &QComboBox::editTextChanged, [&l] { l.Cmb_Destination_Change(); });
    on(Cmb_ItemOption2, &QComboBox::activated, [&l] { l.Cmb_ItemOption2_Click(); });
    on(groups_[4], &QButtonGroup::idClicked, [&l] { l.DefinitionEdited(); });
    // textEdited, unlike textChanged, is not raised by setText, so filling these boxes from a
    // loaded definition does not count as an edit.
    for (QLineEdit* box : {Txt_ScaleFactor, Txt_Comment, txt_Where, Txt_StartDate, Txt_EndDate}) {
        on(box, &QLineEdit::textEdited, [&l] { l.DefinitionEdited(); });
    }
    // Frequency tab.
    on(groups_[1], &QButtonGroup::idClicked, [&l] { l.Opt_DoFrequency_Click(); });
    on(groups_[2], &QButtonGroup::idClicked, [&l] { l.DefinitionEdited(); });
    // Typing a period as well as choosing one counts as an edit, which activated alone would not
    // report.
    on(Cmb_Frequency, &QComboBox::editTextChanged, [&l] { l.DefinitionEdited(); });
    on(Cmb_StartingAt, &QComboBox::editTextChanged, [&l] { l.DefinitionEdited(); });
    // Post gains tab.
    on(groups_[3], &QButtonGroup::idClicked, [&l] { l.DefinitionEdited(); });
    // A choice from the list goes to the threshold handler, while the connection after this one
    // marks the definition changed for typed text too.
    on(Cmb_AutomaticThresholdFormula, &QComboBox::activated, [&l] { l.Cmb_AutomaticThresholdFormula_Click(); });
    on(Cmb_AutomaticThresholdFormula, &QComboBox::editTextChanged, [&l] { l.DefinitionEdited(); });
    // The DWU the deliver uses is the definition's: a choice is an edit.
    on(Cmb_WhichDWU, &QComboBox::activated, [&l] { l.DefinitionEdited(); });
    on(Cmd_Update, &QPushButton::clicked, [&l] { l.ShowUpdateOptions(); });
    // Options tab.
    on(Cmd_DeleteReadings, &QPushButton::clicked, [&l] { l.Cmd_DeleteReadings_Click(); });
    on(Cmb_TraceLog, &QComboBox::activated, [&l] { l.Cmb_TraceLog_Click(); });
    // The frame.
    on(groups_[5], &QButtonGroup::idClicked, [&l, this] { l.Opt_WhichSites_Click(groups_[5]->checkedId()); });
    on(TV_Sites, &QTreeWidget::itemClicked, [&l] { l.TV_Sites_NodeClick(); });
    // itemClicked reports the mouse only; moving through the tree by keyboard needs this second
    // way to the same handler.
    OnCurrentMovedByKey(TV_Sites, [this, &l] { Event([&l] { l.TV_Sites_NodeClick(); }); });
    on(SSTab1, &QTabWidget::currentChanged, [&l, this] { l.Tab_Click(SSTab1->currentIndex()); });
    on(Cmd_Help, &QPushButton::clicked, [] { ShowHelp("import\\index.htm"); });
    // Connected directly, without the event wrapper, since closeEvent copies the boxes itself
    // before it asks the logic.
    connect(cmd_Close, &QPushButton::clicked, this, [this] { CloseWindow(); });
    for (int i = 1; i <= 2; ++i) {
        // Pressed during a run, the button cancels it.
        connect(Cmd_Import[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, &l, i] {
            // depth_ is above zero while an earlier event is still on the stack, as when a run
            // lets the window's events in between sites. The press then goes straight to the
            // logic, without copying the boxes under the running import, and the state is shown at
            // once.
            if (depth_ > 0) {
                l.DoImportCommand(i);
                ShowState();
                return;
            }
            Event([&l, i] { l.DoImportCommand(i); });
        });
    }
    // ScrollTo goes first because PlacePreview takes the offsets from the view and not from the
    // bar.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this, &l](int value) {
        l.ScrollTo(true, value);
        PlacePreview();
    });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this, &l](int value) {
        l.ScrollTo(false, value);
        PlacePreview();
    });
    // Leaving a box stores it, as the user expects of these.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Cmb_ImportDatafile, Txt_Factor2, txt_FirstDataLine, Txt_MinValue, Txt_ArrayID,
                                         Cmb_ParseCharacter, Cmb_AutomaticThresholdFormula, Lbl_Editstatus}) {
        // An editable combo box is the focus proxy of its line edit, so watching the box itself is
        // enough to see the focus leave the text.
        w->installEventFilter(this);
    }
    // The wheel over the grid turns its bars.
    Pic_ViewPort->installEventFilter(this);
    // The picture lies over the viewport and receives the wheel first, so both are watched.
    Pic_Preview->installEventFilter(this);
}

bool Frm_Import::eventFilter(QObject* watched, QEvent* event) {
    // Needs no null test: the filter is installed in Connect, after Bind has made the logic.
    ImportWindowLogic& l = *logic_;
    // Focus is also lost when another window becomes active, so these handlers run even where the
    // text has not changed.
    if (event->type() == QEvent::FocusOut) {
        if (watched == Cmb_ImportDatafile) Event([&l] { l.Cmb_ImportDatafile_LostFocus(); });
        if (watched == Txt_Factor2) Event([&l] { l.Txt_Factor2_LostFocus(); });
        if (watched == txt_FirstDataLine || watched == Txt_MinValue || watched == Cmb_ParseCharacter) {
            Event([&l] { l.FormatEdited(); });
        }
        if (watched == Txt_ArrayID) Event([&l] { l.DefinitionEdited(); });
        if (watched == Cmb_AutomaticThresholdFormula) Event([&l] { l.Cmb_AutomaticThresholdFormula_Click(); });
    }
    if ((watched == Pic_ViewPort || watched == Pic_Preview) && event->type() == QEvent::Wheel) {
        // The event ends here; passed on, it could also scroll something further out.
        SendWheelToBars(event, HScroll1, VScroll1);
        return true;
    }
    // A QLabel has no clicked signal, so the release of the mouse button stands in for it.
    if (watched == Lbl_Editstatus && event->type() == QEvent::MouseButtonRelease) {
        Event([&l] { l.Lbl_Editstatus_Click(); });
    }
    // Focus and mouse events go on to the widget as well; swallowing them would leave the box
    // without its own handling of the lost focus.
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------- values and state

void Frm_Import::TakeValues() {
    // Copies what the logic cannot reach itself, the text boxes, ticks and current tab. Each box
    // added to ImportWindowValues needs a line here and one in ShowState: without the first,
    // ShowState would overwrite what the user typed with the old value.
    ImportWindowValues& v = logic_->Values();
    v.tab = SSTab1->currentIndex();
    const auto text = [](QLineEdit* box) { return box->text().toStdString(); };
    v.txt_FirstDataLine = text(txt_FirstDataLine);
    v.Txt_ArrayID = text(Txt_ArrayID);
    v.Txt_StartDate = text(Txt_StartDate);
    v.Txt_EndDate = text(Txt_EndDate);
    v.txt_Where = text(txt_Where);
    v.Txt_ScaleFactor = text(Txt_ScaleFactor);
    v.Txt_MinValue = text(Txt_MinValue);
    v.Txt_Comment = text(Txt_Comment);
    v.Txt_Factor2 = text(Txt_Factor2);
    v.Txt_DataFileExtensions = text(Txt_DataFileExtensions);
    // Ticks are stored as 1 or 0; ShowState takes any value other than 0 as ticked.
    const auto tick = [](QCheckBox* box) { return box->isChecked() ? 1 : 0; };
    v.Chk_LatestDate = tick(Chk_LatestDate);
    v.Chk_SaveSameDay = tick(Chk_SaveSameDay);
    v.Chk_SaveOrphan = tick(Chk_SaveOrphan);
    v.Chk_AutomaticPostGain = tick(Chk_AutomaticPostGain);
    v.chk_Estimate = tick(chk_Estimate);
    v.Chk_Active = tick(Chk_Active);
    v.Chk_ItemOption1 = tick(Chk_ItemOption1);
    v.chk_AutoImportTextFile = tick(chk_AutoImportTextFile);
}

void Frm_Import::ShowState() {
    // Setting widgets raises signals, such as currentChanged from the tab, whose handlers can lead
    // back here. The nested call returns, and the outer one finishes showing the state.
    if (showing_) return;
    showing_ = true;
    const ImportWindowValues& v = logic_->Values();
    const ImportWindowView& s = logic_->View();
    if (SSTab1->currentIndex() != v.tab) SSTab1->setCurrentIndex(v.tab);
    SetText(txt_FirstDataLine, v.txt_FirstDataLine);
    SetText(Txt_ArrayID, v.Txt_ArrayID);
    SetText(Txt_StartDate, v.Txt_StartDate);
    SetText(Txt_EndDate, v.Txt_EndDate);
    SetText(txt_Where, v.txt_Where);
    SetText(Txt_ScaleFactor, v.Txt_ScaleFactor);
    SetText(Txt_MinValue, v.Txt_MinValue);
    SetText(Txt_Comment, v.Txt_Comment);
    SetText(Txt_Factor2, v.Txt_Factor2);
    SetText(Txt_DataFileExtensions, v.Txt_DataFileExtensions);
    Chk_LatestDate->setChecked(v.Chk_LatestDate != 0);
    Chk_SaveSameDay->setChecked(v.Chk_SaveSameDay != 0);
    Chk_SaveOrphan->setChecked(v.Chk_SaveOrphan != 0);
    Chk_AutomaticPostGain->setChecked(v.Chk_AutomaticPostGain != 0);
    chk_Estimate->setChecked(v.chk_Estimate != 0);
    Chk_Active->setChecked(v.Chk_Active != 0);
    Chk_ItemOption1->setChecked(v.Chk_ItemOption1 != 0);
    chk_AutoImportTextFile->setChecked(v.chk_AutoImportTextFile != 0);

    SetText(Lbl_FullFile, s.Lbl_FullFile);
    SetText(Lbl_FileSize, s.Lbl_FileSize);
    SetText(Lbl_FileDate, s.Lbl_FileDate);
    SetText(Lbl_LastDate[0], s.Lbl_LastDate0);
    SetText(Lbl_LineCount[0], s.Lbl_LineCount0);
    SetText(Lbl_LastDate[1], s.Lbl_LastDate1);
    SetText(Lbl_LineCount[1], s.Lbl_LineCount1);
    SetText(Lbl_SeasonFolder, s.Lbl_SeasonFolder);
    SetText(Lbl_ScaleFactor, s.Lbl_ScaleFactor);
    SetText(lbl_AutomaticThresholdValue, s.lbl_AutomaticThresholdValue);
    SetText(lbl_ToolTip[7], s.lbl_ToolTip7);
    SetText(lbl_ToolTip[9], s.lbl_ToolTip9);
    // The mark is visible only while the view asks for it; a click on it goes to
    // Lbl_Editstatus_Click, which clears the changed state.
    Lbl_Editstatus->setVisible(s.editStatusShown);
    // The range test guards the array of three buttons. setChecked does not raise idClicked, so
    // the tree is not filled again by showing the choice.
    if (s.whichSites >= 0 && s.whichSites <= 2)
        Opt_WhichSites[static_cast<std::size_t>(s.whichSites)]->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{cmd_Edit[1], cmd_Edit[4], cmd_LocateDataFile, cmd_Close,
                                                      Cmd_EditCommand[1], cmd_IPTCommand[5], cmd_IPTCommand[6]}) {
        w->setEnabled(s.idleCommands);
    }
    // Save is kept out of the list above because it has its own flag in the view.
    cmd_IPTCommand[4]->setEnabled(s.saveEnabled);
    for (int i = 1; i <= 2; ++i) {
        const std::string& caption = s.importCaption[static_cast<std::size_t>(i)];
        // An empty caption means no change, so the button keeps the text it has.
        if (!caption.empty()) Cmd_Import[static_cast<std::size_t>(i)]->setText(ToQt(caption));
    }
    // Both flags must hold: with delEnabled true and idleCommands false, as in a run, Del is off.
    Cmd_EditCommand[0]->setEnabled(s.delEnabled && s.idleCommands);
    Cmd_EditCommand[2]->setEnabled(s.upEnabled && s.idleCommands);
    Cmd_EditCommand[3]->setEnabled(s.downEnabled && s.idleCommands);
    for (int k = 1; k <= 7; ++k) {
        Cmb_Column[static_cast<std::size_t>(k)]->setVisible(s.columnShown[static_cast<std::size_t>(k)]);
        // List 7 has its fixed caption on the Frequency tab, and dateFieldLabel ends at 6, so
        // reading it for k = 7 would go past the array.
        if (k <= 6) {
            QLabel* label = Lbl_DateField[static_cast<std::size_t>(k)];
            SetText(label, s.dateFieldLabel[static_cast<std::size_t>(k)]);
            label->setVisible(s.columnShown[static_cast<std::size_t>(k)]);
        }
    }
    // Counts from 0, unlike the column lists, because swatch 0 marks the source field of the item.
    for (int i = 0; i <= 7; ++i) {
        QLabel* swatch = Shape_Column[static_cast<std::size_t>(i)];
        swatch->setVisible(s.swatches.shown[i]);
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, ToQColor(static_cast<std::uint32_t>(s.swatches.colour[i])));
        swatch->setPalette(palette);
    }
    // The aggregation choices are switched together.
    for (QRadioButton* option : Opt_Process) option->setEnabled(s.processEnabled);
    Cmd_DeleteReadings->setEnabled(s.deleteReadingsEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{TV_Sites, Cmb_IPTFile, Cmb_ImportDatafile, Txt_Factor2,
                                                      Opt_WhichSites[0], Opt_WhichSites[1], Opt_WhichSites[2]}) {
        w->setEnabled(s.siteControlsEnabled);
    }
    chk_Estimate->setEnabled(s.estimateEnabled);
    opt_IrriType[2]->setEnabled(s.floodEnabled);
    chk_AutoImportTextFile->setEnabled(s.autoImportEnabled);
    // The preview's scroll bars.
    const auto bar = [](QScrollBar* scroll, const ScrollSteps& steps, int value) {
        scroll->setEnabled(steps.enabled);
        // The range has to be set before the value, since a scroll bar clamps its value to the
        // range: with an old maximum of 100, a value of 300 would end at 100.
        scroll->setRange(0, steps.max);
        scroll->setPageStep(steps.large);
        scroll->setSingleStep(steps.small);
        // value is a copy made before the range changed. Narrowing the range can move the bar and
        // raise valueChanged, and that handler calls ScrollTo, but the position asked for is still
        // set here.
        scroll->setValue(value);
    };
    bar(VScroll1, s.vScroll, s.vValue);
    bar(HScroll1, s.hScroll, s.hValue);
    // Called in any case, because a bar whose value did not change raises no signal and the
    // picture would stay where it was.
    PlacePreview();
    showing_ = false;
}

void Frm_Import::PlacePreview() {
    const ImportWindowView& s = logic_->View();
    // The picture moves against the scroll direction: at 96 dpi an hValue of 1500 twips puts its
    // left edge at -100 pixels, so what lies 100 pixels in appears at the viewport's edge.
    Pic_Preview->move(-ToPixels(this, s.hValue), -ToPixels(this, s.vValue));
}

void Frm_Import::Activate() {
    // The viewport's size is handed over before the logic works, so that anything it lays out for
    // the preview uses the current size.
    logic_->SetViewport(ToTwips(this, Pic_ViewPort->width()), ToTwips(this, Pic_ViewPort->height()));
    TakeValues();
    // Marks an event as being on the stack, so a press on Import or Check arriving meanwhile takes
    // the direct branch in Connect.
    ++depth_;
    logic_->Activate();
    --depth_;
    ShowState();
}

void Frm_Import::Follow() {
    // The boxes are copied first; otherwise the logic would judge and save the values from before
    // the user's latest typing, and ShowState would put those back on the screen.
    TakeValues();
    logic_->Synchronise();
    ShowState();
}

void Frm_Import::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Qt can send a resize before Bind has made the logic. The new size is only stored here;
    // nothing is drawn again.
    if (!logic_) return;
    logic_->SetViewport(ToTwips(this, Pic_ViewPort->width()), ToTwips(this, Pic_ViewPort->height()));
}

void Frm_Import::closeEvent(QCloseEvent* event) {
    // Once the logic has agreed, a further close event is accepted without asking about unsaved
    // changes or storing the place a second time.
    if (closed_) {
        event->accept();
        return;
    }
    TakeValues();
    // A refusal leaves closed_ false, so the next attempt asks again.
    if (!logic_->QueryUnload()) {
        event->ignore();
        return;
    }
    closed_ = true;
    // Stores the place of the sub-window when there is one, since inside the area it is the frame
    // that the user moves and sizes. RegisterImportWindow reads it back under the same section
    // name.
    WindowSaveState(parentWidget() ? parentWidget() : this, kPlaceSection);
    event->accept();
}

void Frm_Import::CloseWindow() {
    // The sub-window asks this content first, then goes with it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->close();
    } else {
        // Without a sub-window around it, the widget closes itself, and closeEvent does the asking
        // in the same way.
        close();
    }
}

// Null when no import window is open.
Frm_Import* LoadedImportWindow() { return Instance(); }

void RegisterImportWindow(MDIForm_Terva& main) {
    // The opener and the hook can outlive the main window; the QPointer turns null then, and both
    // do nothing.
    QPointer<MDIForm_Terva> owner(&main);
    ChildWindows().SetOpener(kWindowName, [owner] {
        if (!owner) return;
        // An open window is brought forward instead of making a second one, which would take over
        // both Instance() and the name under which the season's changes are followed.
        if (Frm_Import* loaded = Instance()) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(loaded->parentWidget()))
                owner->MdiArea()->setActiveSubWindow(sub);
            return;
        }
        auto* window = new Frm_Import;
        QMdiSubWindow* sub = owner->AddChild(window);
        // Closing would otherwise only hide the sub-window. Deleted with its content, it lets the
        // destructor stop the following and makes the next opening start afresh.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        WindowLoadState(sub, kPlaceSection, 10950, 7275 + 2400, 0);
        // The first opening's size is narrower than the tabs' captions need;
        // grown, it is moved back inside the area rather than left reaching
        // past its right edge with Close out of reach.
        const QSize room = owner->MdiArea()->viewport()->size();
        // Grows the stored size to the minimum hint, but not beyond the area. A stored 700 x 500
        // with a hint of 900 x 450 in an area of 800 x 600 becomes 800 x 500: the hint is first
        // cut to 800 x 450, then the larger of each side is taken.
        PlaceInsideArea(*sub, QRect(sub->pos(), sub->size().expandedTo(sub->minimumSizeHint().boundedTo(room))));
        // With the window as context, the connection ends when the window is destroyed, so the
        // captured pointers are not used afterwards.
        QObject::connect(owner->MdiArea(), &QMdiArea::subWindowActivated, window, [window, sub](QMdiSubWindow* active) {
            // The area reports each change of its active window, including null when none is
            // active; only this window's own turn counts.
            if (active == sub) window->Activate();
        });
        // Shown after the connection is made, so that the first activation already reaches
        // Activate.
        sub->show();
    });
    // Gives the logic a way to the update options without knowing the main window; tab is passed
    // on unchanged.
    ImportWindowHooksOf().showUpdateOptions = [owner](int tab) {
        if (owner) ShowUpdateOptionsModal(owner, tab);
    };
}

// Takes back just what RegisterImportWindow set. The other two hooks in ImportWindowHooks are left
// as they are, since their own layers set them.
void UnregisterImportWindow() {
    ChildWindows().SetOpener(kWindowName, nullptr);
    ImportWindowHooksOf().showUpdateOptions = nullptr;
}

}  // namespace terva
