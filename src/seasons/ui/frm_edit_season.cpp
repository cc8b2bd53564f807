/*
 * Builds the season editor dialog with Qt widgets and connects it to EditSeasonLogic, which holds
 * the mode, the record and the choices for a new season. Button presses and typed text go to the
 * logic; it answers through the callbacks of its View, which fill the boxes, move the focus,
 * report progress or hide the window. DisplayStatus then shows, enables and sizes the controls for
 * the current mode. The option controls send no signals to the logic, so ReadChoices has to run
 * before a command that depends on them. ShowEditSeason keeps one editor alive between showings
 * and deletes it only after it was closed by its close box.
 */
#include "seasons/ui/frm_edit_season.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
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
#include <cmath>

#include "base/kernel/errors.h"
#include "base/paths/file_paths.h"
#include "db/season_files.h"
#include "runtime/controls/choosers.h"
#include "runtime/system/monitors.h"
#include "runtime/trace/trace_file.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"

namespace terva {

namespace {

// Where the window keeps its place in the local settings file.
constexpr std::string_view kEditSeasonPlace = "EditSeason";

// Twips are 1/1440 inch, so at 15 twips a pixel 9000 twips become 600 pixels; the result is
// rounded to the nearest pixel.
int ToPixelsX(int twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelX())); }
int ToPixelsY(int twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }

// The season list's least width, and its most in average characters: a
// name longer than that scrolls rather than widen the editor past a screen.
constexpr int kListLeast = 100;
constexpr int kListMostCharacters = 60;
// The record boxes' least width in average characters.
constexpr int kRecordBoxCharacters = 24;

// Language IDs of the window's texts: the literals below are what shows when
// the language file lacks one.
constexpr int kFormID = 4100;
// The highest cmd_doit index is 19, which gives 4120, the last ID before the Import button's 4121.
// A command with index 20 would share that text.
constexpr int kCommandTag = kFormID + 1;  // + the cmd_doit index
constexpr int kImportTag = kFormID + 21;
constexpr int kSortTag = kFormID + 22;
constexpr int kTabsTag = kFormID + 30;  // the tabs from + 1
constexpr int kFrameNewTag = kFormID + 40;
constexpr int kFrameReadingsTag = kFormID + 41;
constexpr int kFrameMaintenanceTag = kFormID + 42;
// Three options each: the copy options take 4143 to 4145 and the reading options 4146 to 4148,
// right up to the ID of the date check box. A fourth option in either group would collide with the
// next ID.
constexpr int kCopyTag = kFormID + 43;   // + the Opt_Copy index
constexpr int kEmptyTag = kFormID + 46;  // + the Opt_Empty index
constexpr int kAdjustDatesTag = kFormID + 49;
constexpr int kSetLastSeasonTag = kFormID + 50;
// Counted by position in the form, not by box index: "ID:" has index 12 but comes first and takes
// 4151, and "File:" comes eighth and takes 4158. Reordering the boxes therefore moves their texts
// to other IDs.
constexpr int kBoxLabelTag = kFormID + 51;  // + the label's place in the record
constexpr int kEditStatusTag = kFormID + 60;
constexpr int kFarmFileTag = kFormID + 61;
constexpr int kFarmFileNoteTag = kFormID + 62;

QPushButton* Button(QWidget* parent, const char* name, int index, int tag, const char* caption,
                    const char* tip = nullptr) {
    auto* b = Element(new QPushButton(caption, parent), name, index, tag, TagAs::Number);
    if (tip) b->setToolTip(tip);
    // Push buttons in a QDialog are auto-default otherwise, and Enter in a text box would press
    // one of them.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// The order matters: Build makes the widgets, the list and combo adapters wrap two of them, and
// the logic takes those adapters. Signals that call the logic are connected only after it exists,
// so nothing set while building can reach an empty logic_.
frm_EditSeason::frm_EditSeason(QWidget* parent) : QDialog(parent) {
    setObjectName("frm_EditSeason");
    SetTag(this, kFormID, TagAs::Number);
    setWindowTitle("Edit Seasons");
    setModal(true);
    Build();
    list_ = std::make_unique<QtListBox>(lst_Seasons);
    source_ = std::make_unique<QtComboBox>(Cmb_SourceDatabaseName);
    progress_.Initialise(Pic_Status, 0, 100);
    EditSeasonLogic::View view;
    view.showRecord = [this] { ShowRecord(); };
    view.displayStatus = [this] { DisplayStatus(); };
    view.status = [this](const std::string& text) { progress_.Status(text, 0); };
    view.progress = [this](const std::string& text, long value, long maximum) {
        progress_.ProgressStatus(text, static_cast<std::int32_t>(value), 1, static_cast<std::int32_t>(maximum));
    };
    view.focusName = [this] { txt_Seasons[kBoxName]->setFocus(); };
    view.focusStartDate = [this] { Txt_StartDate->setFocus(); };
    view.focusDatafile = [this] { txt_Seasons[kBoxDatafile]->setFocus(); };
    view.focusNumber = [this] { txt_Seasons[kBoxSeasonNumber]->setFocus(); };
    view.focusSource = [this] { Cmb_SourceDatabaseName->setFocus(); };
    view.hide = [this] { hide(); };
    view.showChoices = [this] { ShowChoices(); };
    view.showTraceIfMessages = [] { return ShowTraceIfMessages(); };
    logic_ = std::make_unique<EditSeasonLogic>(*list_, *source_, std::move(view));

    for (auto& [index, box] : txt_Seasons) {
        // The index is copied into the lambda, as the loop's own binding is gone by the time the
        // text changes.
        connect(box, &QLineEdit::textChanged, this,
                [this, i = index](const QString& text) { logic_->BoxChanged(i, text.toStdString()); });
    }
    connect(lst_Seasons, &QListWidget::currentRowChanged, this, [this] { logic_->SeasonClicked(); });
    for (auto& [index, button] : cmd_doit) {
        connect(button, &QPushButton::clicked, this, [this, i = index] {
            RunCommand([this, i] {
                // The option controls are read first, since the command may act on them. Index 0
                // is "&Close", after which the window is not laid out again; the other commands
                // may have changed the mode, so they refresh it.
                ReadChoices();
                logic_->Command(i);
                if (i != 0) DisplayStatus();
            });
        });
    }
    connect(cmd_Import, &QPushButton::clicked, this, [this] { RunCommand([this] { logic_->ImportClicked(); }); });
    connect(cmd_Sort, &QPushButton::clicked, this, [this] { RunCommand([this] { logic_->SortClicked(); }); });
    // activated fires for a choice made by the user, not when the program fills the combo or sets
    // its row, so refilling the list does not count as choosing a source.
    connect(Cmb_SourceDatabaseName, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { logic_->SourceChosen(index); });
    connect(cmd_CopyMDB, &QPushButton::clicked, this, [this] {
        // lineEdit() exists only because BuildNewSeasonFrame makes the combo editable. The logic
        // is told of the file only when the browse reports success.
        QtTextControl text(Cmb_SourceDatabaseName->lineEdit());
        if (BrowseMDBFileIntoControl(0, text, "Season data file")) logic_->SourceBrowsed(text.Text());
    });
    for (int i = 0; i < 2; ++i) connect(cmd_browseMDB[i], &QPushButton::clicked, this, [this, i] { Browse(i); });
    LoadCaptions(this);
    // Boxes the window sets itself start quiet.
    ShowChoices();
}

frm_EditSeason::~frm_EditSeason() = default;

// A site copy lets no press through, so a press made while it copies waits
// in the queue. It is taken here while the command still counts as
// running, and starts nothing: it used to start the whole copy again.
void frm_EditSeason::RunCommand(const std::function<void()>& command) {
    if (running_) return;
    running_ = true;
    command();
    QCoreApplication::processEvents();
    running_ = false;
}

void frm_EditSeason::Build() {
    lst_Seasons = new QListWidget(this);
    lst_Seasons->setObjectName("lst_Seasons");
    lst_Seasons->setStyleSheet("QListWidget { background: rgb(255, 251, 240); color: black; }");
    lst_Seasons->setMinimumWidth(kListLeast);
    // A name typed or a list filled again may need more room.
    QAbstractItemModel* names = lst_Seasons->model();
    // Only insertions and changed names are watched, as only they can need more width. Removed
    // rows are left to the next DisplayStatus.
    connect(names, &QAbstractItemModel::rowsInserted, this, [this] { ListChanged(); });
    connect(names, &QAbstractItemModel::dataChanged, this, [this] { ListChanged(); });

    BuildSeasonTab();
    QGridLayout* buttons = BuildCommands();
    BuildNewSeasonFrame();
    BuildMaintenanceFrame();

    Lbl_EditStatus = WithTag(new QLabel("Edit/Add", this), kEditStatusTag);
    Lbl_EditStatus->setObjectName("Lbl_EditStatus");
    Pic_Status = new QtPictureBox(this);
    Pic_Status->setObjectName("Pic_Status");
    Pic_Status->setFixedHeight(fontMetrics().height() + 6);

    auto* top = new QHBoxLayout;
    top->addWidget(lst_Seasons, 2);
    top->addWidget(SSTab1, 7);
    top->addLayout(buttons);
    auto* status = new QHBoxLayout;
    status->addWidget(Lbl_EditStatus);
    status->addWidget(Pic_Status, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    // This row alone has a stretch, so spare height goes to the list and the record while the two
    // frames and the status line keep the height they ask for.
    layout->addLayout(top, 1);
    layout->addWidget(Frame_NewSeason);
    layout->addWidget(Frame_Maintenance);
    layout->addLayout(status);
}

// The season's record, a box a field.
void frm_EditSeason::BuildSeasonTab() {
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    auto* record = new QWidget;
    auto* form = new QFormLayout(record);
    form->setContentsMargins(4, 4, 4, 4);
    form->setVerticalSpacing(2);
    // The first number is the box index that the logic uses in Box and BoxChanged, and the order
    // of the table is the order on screen. The two are independent, so a row may be moved but its
    // index must stay with it.
    const struct {
        int index;
        const char* label;
    } boxes[] = {{12, "ID:"},      {0, "Season:"}, {1, "Name:"},        {2, "Comment:"},
                 {3, "Datafile:"}, {4, "Connect"}, {9, "Current site"}, {11, "File:"}};
    int place = 0;
    int labels = 0;
    for (const auto& b : boxes) {
        auto* box = new QLineEdit(record);
        box->setObjectName("txt_Seasons");
        // Room for a season's name or datafile, however wide the list beside
        // grows.
        box->setMinimumWidth(kRecordBoxCharacters * box->fontMetrics().averageCharWidth());
        SetIndex(box, b.index);
        txt_Seasons[b.index] = box;
        auto* label = WithTag(new QLabel(b.label, record), kBoxLabelTag + place++);
        label->setBuddy(box);
        labels = std::max(labels, label->sizeHint().width());
        if (b.index == kBoxDatafile || b.index == kBoxFarmFile) {
            // The browse buttons have their own numbers, 0 for the datafile and 1 for the farm
            // file, and Browse picks the box by the same rule.
            const int k = b.index == kBoxDatafile ? 0 : 1;
            cmd_browseMDB[k] = Button(record, "cmd_browseMDB", k, 0, "...");
            cmd_browseMDB[k]->setFixedWidth(28);
            auto* row = new QHBoxLayout;
            row->addWidget(box);
            row->addWidget(cmd_browseMDB[k]);
            form->addRow(label, row);
        } else {
            form->addRow(label, box);
        }
    }
    // Read-only stops typing but not setText, so ShowRecord still fills both boxes.
    txt_Seasons[kBoxID]->setReadOnly(true);
    txt_Seasons[kBoxCurrentSite]->setReadOnly(true);
    WithTag(txt_Seasons[kBoxFarmFile], kFarmFileTag)
        ->setToolTip(
            "FARMS can be either in an MDB file selected on SystemOptions; or a separate MDB file for each season. "
            "Leave blank to use SystemOptions file.");
    // "File:" alone does not say which file: the note under it does.
    Lbl_FarmFile = WithTag(new QLabel("FARMS can be either in an MDB file selected on SystemOptions; or a separate "
                                      "MDB file for each season. Leave blank to use SystemOptions file.",
                                      record),
                           kFarmFileNoteTag);
    Lbl_FarmFile->setObjectName("Lbl_FarmFile");
    Lbl_FarmFile->setWordWrap(true);
    // The form gives a wrapped row no more height than one line asks: room
    // for its lines at the narrowest the row can be, a label and a box.
    const int narrowest = labels + std::max(0, form->horizontalSpacing()) +
                          kRecordBoxCharacters * Lbl_FarmFile->fontMetrics().averageCharWidth();
    // With a widest label of 70 pixels, a gap of 6 and characters of 7, the note is measured at 70
    // + 6 + 24 * 7 = 244 pixels. The gap is held at 0 or more because Qt may report a spacing of
    // -1.
    Lbl_FarmFile->setMinimumHeight(Lbl_FarmFile->heightForWidth(narrowest));
    form->addRow(Lbl_FarmFile);
    SSTab1->addTab(record, "Season");
    SetTag(SSTab1, kTabsTag, TagAs::Number);
}

QGridLayout* frm_EditSeason::BuildCommands() {
    auto* buttons = new QGridLayout;
    buttons->setSpacing(3);
    const struct {
        int index;
        const char* caption;
        const char* tip;
    } main[] = {{8, "&Save", nullptr},  {9, "Cancel", nullptr},    {6, "&New", "Create a new season"},
                {7, "Delete", nullptr}, {12, "&Refresh", nullptr}, {11, "&Advanced...", nullptr},
                {10, "&Help", nullptr}, {0, "&Close", nullptr}};
    // Two buttons a row: the eight commands fill rows 0 to 3 and leave the counter at 8, which
    // puts Import and Sort in row 4.
    int at = 0;
    for (const auto& b : main) {
        cmd_doit[b.index] = Button(this, "cmd_doit", b.index, kCommandTag + b.index, b.caption, b.tip);
        buttons->addWidget(cmd_doit[b.index], at / 2, at % 2);
        ++at;
    }
    cmd_Import = Button(this, "cmd_Import", -1, kImportTag, "&Import", "Import season records from another MDB file");
    cmd_Sort = Button(this, "cmd_Sort", -1, kSortTag, "Sort");
    buttons->addWidget(cmd_Import, at / 2, 0);
    buttons->addWidget(cmd_Sort, at / 2, 1);
    // The empty row below the last buttons takes the spare height, so the buttons stay together at
    // the top.
    buttons->setRowStretch(at / 2 + 1, 1);
    return buttons;
}

// How a new season's datafile is made.
void frm_EditSeason::BuildNewSeasonFrame() {
    Frame_NewSeason = WithTag(new QGroupBox("New season", this), kFrameNewTag);
    Frame_NewSeason->setObjectName("Frame_NewSeason");
    auto* fresh = new QGridLayout(Frame_NewSeason);
    fresh->setVerticalSpacing(2);
    // The group makes the three options exclusive and gives each its index as ID, which is the
    // number ReadChoices stores. The reading options have a group of their own, so choosing in one
    // does not clear the other.
    copyGroup_ = new QButtonGroup(this);
    // Each letter once in the window: "&Close", "&New", "&Refresh" and "&Empty"
    // keep theirs, for a letter two controls share only moves the focus.
    const char* copyCaptions[] = {"C&opy an existing season datafile", "Create a new, em&pty Datafile",
                                  "&Do not create season datafile"};
    for (int i = 0; i < 3; ++i) {
        Opt_Copy[i] = WithTag(new QRadioButton(copyCaptions[i], Frame_NewSeason), kCopyTag + i);
        Opt_Copy[i]->setObjectName("Opt_Copy");
        SetIndex(Opt_Copy[i], i);
        copyGroup_->addButton(Opt_Copy[i], i);
        fresh->addWidget(Opt_Copy[i], i, 0);
    }
    Cmb_SourceDatabaseName = new QComboBox(Frame_NewSeason);
    Cmb_SourceDatabaseName->setObjectName("Cmb_SourceDatabaseName");
    Cmb_SourceDatabaseName->setEditable(true);
    Cmb_SourceDatabaseName->setMinimumContentsLength(16);
    cmd_CopyMDB = Button(Frame_NewSeason, "cmd_CopyMDB", -1, 0, "...");
    cmd_CopyMDB->setFixedWidth(28);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(Cmb_SourceDatabaseName, 1);
    sourceRow->addWidget(cmd_CopyMDB);
    fresh->addLayout(sourceRow, 0, 1);
    Frame_Readings = WithTag(new QGroupBox("&Which readings", Frame_NewSeason), kFrameReadingsTag);
    Frame_Readings->setObjectName("Frame_Readings");
    auto* readings = new QHBoxLayout(Frame_Readings);
    readings->setContentsMargins(4, 2, 4, 2);
    emptyGroup_ = new QButtonGroup(this);
    const char* emptyCaptions[] = {"&Empty", "&Full and Refill", "All data"};
    for (int i = 0; i < 3; ++i) {
        Opt_Empty[i] = WithTag(new QRadioButton(emptyCaptions[i], Frame_Readings), kEmptyTag + i);
        Opt_Empty[i]->setObjectName("Opt_Empty");
        SetIndex(Opt_Empty[i], i);
        emptyGroup_->addButton(Opt_Empty[i], i);
        readings->addWidget(Opt_Empty[i]);
    }
    // Starts in row 1 and spans two rows beside the second and third copy options; the source file
    // stands beside the first, and the dates run below across both columns.
    fresh->addWidget(Frame_Readings, 1, 1, 2, 1);
    Chk_AdjustDates = WithTag(new QCheckBox("Adjust all dates to be after:", Frame_NewSeason), kAdjustDatesTag);
    Chk_AdjustDates->setObjectName("Chk_AdjustDates");
    Txt_StartDate = new QLineEdit(Frame_NewSeason);
    Txt_StartDate->setObjectName("Txt_StartDate");
    Txt_StartDate->setMaximumWidth(120);
    Chk_SetLastSeason = WithTag(new QCheckBox("Set last season", Frame_NewSeason), kSetLastSeasonTag);
    Chk_SetLastSeason->setObjectName("Chk_SetLastSeason");
    auto* dates = new QHBoxLayout;
    dates->addWidget(Chk_AdjustDates);
    dates->addWidget(Txt_StartDate);
    dates->addStretch(1);
    dates->addWidget(Chk_SetLastSeason);
    fresh->addLayout(dates, 3, 0, 1, 2);
}

// These buttons go into the same cmd_doit map as those of BuildCommands, so the constructor's one
// loop connects them too. It must run before that loop, and its indexes must not repeat one used
// there.
void frm_EditSeason::BuildMaintenanceFrame() {
    Frame_Maintenance = WithTag(new QGroupBox("Maintenance", this), kFrameMaintenanceTag);
    Frame_Maintenance->setObjectName("Frame_Maintenance");
    auto* upkeep = new QGridLayout(Frame_Maintenance);
    upkeep->setSpacing(3);
    const struct {
        int index;
        const char* caption;
        const char* tip;
    } care[] = {{14, "Re-Attach", nullptr},       {15, "Create New Season", nullptr},
                {16, "Copy  Sites", nullptr},     {17, "Create Datafile", nullptr},
                {18, "Check Structure", nullptr}, {19, "Adjust dates", "Adjust all dates in Season"}};
    // Two rows of three: six whole captions are wider than the window.
    int at = 0;
    for (const auto& b : care) {
        cmd_doit[b.index] = Button(Frame_Maintenance, "cmd_doit", b.index, kCommandTag + b.index, b.caption, b.tip);
        upkeep->addWidget(cmd_doit[b.index], at / 3, at % 3);
        ++at;
    }
}

// A setText that changes a box also fires textChanged, so the logic gets BoxChanged for a filled
// record just as for typing.
void frm_EditSeason::ShowRecord() {
    for (auto& [index, box] : txt_Seasons) box->setText(ToQt(logic_->Box(index)));
}

void frm_EditSeason::ShowChoices() {
    const NewSeasonChoices& c = logic_->Choices();
    // A number out of range picks the nearest option instead of reading past the array: 7 checks
    // option 2 and -1 checks option 0.
    Opt_Copy[std::clamp(c.copy, 0, 2)]->setChecked(true);
    Opt_Empty[std::clamp(c.readings, 0, 2)]->setChecked(true);
    Chk_AdjustDates->setChecked(c.adjustDates);
    Chk_SetLastSeason->setChecked(c.setLastSeason);
    Txt_StartDate->setText(ToQt(c.startDate));
}

void frm_EditSeason::ReadChoices() {
    // A reference, so the assignments below change the logic's own choices.
    NewSeasonChoices& c = logic_->Choices();
    // checkedId() is -1 when no option is checked, which counts as the first option.
    c.copy = std::max(0, copyGroup_->checkedId());
    c.readings = std::max(0, emptyGroup_->checkedId());
    c.adjustDates = Chk_AdjustDates->isChecked();
    c.setLastSeason = Chk_SetLastSeason->isChecked();
    c.startDate = Txt_StartDate->text().toStdString();
}

void frm_EditSeason::DisplayStatus() {
    Guarded("FEditSeason:AddNewSeason", [&] {
        const int mode = logic_->Mode();
        // The new-season frame shows while a season is being added or when the advanced view is
        // on; the maintenance frame follows the advanced view alone.
        const bool expanded = mode == kEditNew || logic_->Advanced();
        // Visible only within its frame: while Frame_NewSeason is hidden this option is hidden
        // with it.
        Opt_Copy[1]->setVisible(true);
        Frame_NewSeason->setVisible(expanded);
        Frame_NewSeason->setEnabled(expanded);
        Opt_Copy[0]->setVisible(expanded);
        Opt_Copy[2]->setVisible(expanded);
        Lbl_EditStatus->setText(mode == kEditNew ? "New" : mode == kEditEdited ? "Edit" : "");
        Lbl_EditStatus->setVisible(mode != kEditViewing);
        const bool viewing = mode == kEditViewing;
        // New, Delete, Close and the maintenance commands wait until nothing is being edited,
        // while Save and Cancel work only during an edit. Indexes 10, 11 and 12 are in neither
        // list, so Help, Advanced and Refresh keep the state they have.
        for (int i : {6, 7, 0, 14, 15, 16, 17, 18, 19}) cmd_doit[i]->setEnabled(viewing);
        for (int i : {8, 9}) cmd_doit[i]->setEnabled(!viewing);
        cmd_Import->setEnabled(viewing);
        Frame_Maintenance->setVisible(logic_->Advanced());
        // The one place where the list may become narrower again, since ListChanged only widens
        // it. It has to come before FitSize, which takes the layout's least width from it.
        lst_Seasons->setMinimumWidth(ListWidthForNames());
        FitSize();
    });
}

// The state's size, but never less than the layout needs: a squeezed layout
// cuts the buttons' captions at both ends, and the list's names.
void frm_EditSeason::FitSize() {
    // The last call fixed the size, and that limit would hold the window at its old size, so it is
    // lifted before measuring.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Frames may just have been shown or hidden; without this the layout could still answer with
    // its earlier minimum.
    layout()->activate();
    // The larger value counts for width and height separately: 600 by 400 asked and 650 by 380
    // needed gives 650 by 400.
    const QSize target = QSize(ToPixelsX(EditSeasonLogic::kWidthTwips), ToPixelsY(logic_->HeightTwips()))
                             .expandedTo(layout()->totalMinimumSize());
    if (size() != target) resize(target);
    setFixedSize(target);
}

// The list as wide as its widest line (number, tab, name) with room for the
// scroll bar a longer list shows.
int frm_EditSeason::ListWidthForNames() const {
    const int most = kListMostCharacters * lst_Seasons->fontMetrics().averageCharWidth();
    const int lines = lst_Seasons->sizeHintForColumn(0) + 2 * lst_Seasons->frameWidth() +
                      lst_Seasons->verticalScrollBar()->sizeHint().width();
    // With characters 7 pixels wide the most is 420, so a line of 500 gives 420 and one of 40
    // gives 100. The inner max keeps the upper limit from falling below the lower, for which
    // std::clamp is undefined.
    return std::clamp(lines, kListLeast, std::max(kListLeast, most));
}

// A longer name widens the editor at once; a shorter one waits for the next
// layout of the state, so that refilling the list does not shake it.
void frm_EditSeason::ListChanged() {
    const int wanted = ListWidthForNames();
    if (wanted <= lst_Seasons->minimumWidth()) return;
    lst_Seasons->setMinimumWidth(wanted);
    // The list may change before the constructor has made the logic, whose height FitSize needs.
    // The new width is kept then and counts at the next DisplayStatus.
    if (logic_) FitSize();
}

void frm_EditSeason::Browse(int index) {
    Guarded("FEditSeason:GetMDB", [&] {
        // Read first because the copy option decides below whether a file is being created: option
        // 2 makes none, so even a new season then browses as for an existing file.
        ReadChoices();
        QLineEdit* box = txt_Seasons[index == 0 ? kBoxDatafile : kBoxFarmFile];
        const bool creating = logic_->Mode() == kEditNew && logic_->Choices().copy != 2;
        std::string file = DataFullPath(box->text().toStdString());
        // A cancelled browse leaves the box as it was. Otherwise the full path given to the dialog
        // goes back into the box in its data-relative form.
        if (!BrowseFile(creating ? 1 : 0, file, index == 0 ? "Season" : "Farms", "MDB")) return;
        box->setText(ToQt(DataRelativePath(file)));
        // Skipped while creating, as the file named may not exist yet.
        if (!creating) CheckVQDataBase(txt_Seasons[kBoxDatafile]->text().toStdString(), 2, -1);
    });
}

void frm_EditSeason::Activate() {
    logic_->Activate();
    DisplayStatus();
}

// Runs at each showing, so an editor that was only hidden activates its logic and lays itself out
// again when it comes back.
void frm_EditSeason::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

// Escape is "&Close" while viewing and "Cancel" while editing.
void frm_EditSeason::reject() {
    // The base reject() is not called, so the window stays open unless the command hides it. That
    // is why the layout is refreshed only if it is still visible.
    ReadChoices();
    logic_->Command(logic_->Mode() == kEditViewing ? 0 : 9);
    if (isVisible()) DisplayStatus();
}

void frm_EditSeason::closeEvent(QCloseEvent* event) {
    ReadChoices();
    // The logic can refuse to unload; ignoring the event then keeps the window open with its edit
    // intact.
    if (!logic_->QueryUnload()) {
        event->ignore();
        return;
    }
    // Set before the base handler, because QDialog's closeEvent calls the reject() above while the
    // window is visible. Once the window is hidden exec() ends, and ShowEditSeason reads this
    // flag.
    unloaded_ = true;
    QDialog::closeEvent(event);
}

namespace {

// A QPointer goes null by itself when the editor is deleted, by ShowEditSeason or along with its
// parent, so a dead editor is never reused.
QPointer<frm_EditSeason>& TheEditor() {
    static QPointer<frm_EditSeason> editor;
    return editor;
}

}  // namespace

// "&Close" only hides the editor: the next show finds it as it was left,
// "&Advanced..." included. The close box unloads it. Either way it opens
// again where the user last had it.
void ShowEditSeason(QWidget* parent, bool addMode) {
    QPointer<frm_EditSeason>& editor = TheEditor();
    // The parent matters only when an editor is made; a kept one stays with the parent of its
    // first showing.
    if (!editor) editor = new frm_EditSeason(parent);
    // Comes before exec(), so the add mode is already set when showEvent activates the logic.
    if (addMode) editor->AddMode();
    WindowLoadState(editor, kEditSeasonPlace, 0, 0, 0);
    editor->exec();
    // exec() runs an event loop in which the parent may be destroyed and the editor with it; there
    // is then no window left to save.
    if (!editor) return;
    WindowSaveState(editor, kEditSeasonPlace);
    // The place is saved before this, while the window still exists. Deleting clears the pointer,
    // so the next call starts with a new editor and fresh choices.
    if (editor->Unloaded()) delete editor.data();
}

}  // namespace terva
