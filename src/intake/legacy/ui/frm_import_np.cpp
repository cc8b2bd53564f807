/*
 * Builds the import window and its check dialog and ties their controls to the logic objects,
 * which hold the values and take the decisions. The window's constructor builds the controls, sets
 * the logic's callbacks, connects the signals and only then loads. User edits go through the
 * signal handlers into logic_->c, and values come back through ShowValues, with showing_ stopping
 * the echo. A run works on the same thread and pumps events, so ShowBusy and fb_Busy decide what
 * the user can still do meanwhile. The check dialog opens from inside a run, copies values in at
 * each showing and hands them back at each click.
 */
#include "intake/legacy/ui/frm_import_np.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <initializer_list>

#include "base/vb/rgb_colours.h"
#include "intake/legacy/import_check.h"
#include "intake/legacy/import_np.h"
#include "readings/ui/qt_form_names.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"

namespace terva {
namespace {

// The constructor loads the window's state under this name, and Close and reject save it there, so
// all three must use the same one.
constexpr const char* kPlaceSection = "ImportVQ41";

// A box's text only when it differs, so typing keeps its cursor.
void Put(QLineEdit* box, const std::string& text) {
    if (box->text() != ToQt(text)) box->setText(ToQt(text));
}

// A negative index makes a lone control, any other an element of a numbered set. The box has no
// parent yet; the layout that takes it later gives it to its window.
QLineEdit* Box(const char* name, int index = -1) {
    auto* box = index < 0 ? Named(new QLineEdit, name) : Element(new QLineEdit, name, index);
    SetTag(box, "");
    return box;
}

// With a buddy, the letter after the ampersand moves the focus to that box, so the box must be
// made before its caption.
QLabel* Caption(const char* name, const char* text, int tag, QWidget* buddy = nullptr) {
    auto* label = Named(new QLabel(QString::fromUtf8(text)), name, tag);
    if (buddy) label->setBuddy(buddy);
    return label;
}

// The width is measured from the font, four dots plus 16 pixels, so the button stays narrow but
// never cuts its three dots.
QPushButton* Ellipsis(const char* name, int index = -1) {
    auto* b =
        index < 0 ? Named(new QPushButton("..."), name, 17033) : Element(new QPushButton("..."), name, index, 17033);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance("....") + 16);
    return b;
}

}  // namespace

// ------------------------------------------------------------ check dialog

frm_ImportCheck::frm_ImportCheck(legacy::ImportNPLogic& window, QWidget* parent)
    : QDialog(parent), logic_(std::make_unique<legacy::ImportCheckLogic>(window)) {
    setObjectName("frm_ImportCheck");
    SetTag(this, "17100");
    setWindowTitle("Import Check");
    setModal(true);
    // The boxes are made before the grid is filled, because the captions below take them as
    // buddies.
    txt_SiteYear = Box("txt_SiteYear");
    txt_FarmNUMber = Box("txt_FarmNUMber");
    txt_SiteNumber = Box("txt_SiteNumber");
    txt_TableName = Box("txt_TableName");
    Lbl_Npsfile = Named(new QLabel, "Lbl_Npsfile");
    Lbl_Npsfile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    chk_Createsite = Named(new QCheckBox("Create new &sites"), "chk_Createsite", 17106);
    chk_pause = Named(new QCheckBox("&Pause at each site"), "chk_pause", 17107);
    auto* grid = new QGridLayout;
    grid->addWidget(Caption("Label1", "&Year (on sites screen):", 17101, txt_SiteYear), 0, 0);
    grid->addWidget(txt_SiteYear, 0, 1);
    grid->addWidget(Caption("Label2", "&Farm number:", 17102, txt_FarmNUMber), 1, 0);
    grid->addWidget(txt_FarmNUMber, 1, 1);
    grid->addWidget(Caption("Label3", "S&ite number:", 17103, txt_SiteNumber), 2, 0);
    grid->addWidget(txt_SiteNumber, 2, 1);
    grid->addWidget(Caption("Label4", "&Readings table name:", 17104, txt_TableName), 3, 0);
    grid->addWidget(txt_TableName, 3, 1);
    grid->addWidget(Caption("Label5", "NPS File:", 17105), 4, 0);
    grid->addWidget(Lbl_Npsfile, 4, 1);
    grid->addWidget(chk_Createsite, 5, 1);
    grid->addWidget(chk_pause, 6, 1);
    // The index is the answer Click hands to the logic: 0 for Ok, 1 for Cancel, 2 for Skip.
    // Reordering the array would change what the buttons do.
    cmd_doit[0] = Element(new QPushButton("&Ok"), "cmd_doit", 0, 17108);
    cmd_doit[1] = Element(new QPushButton("&Cancel"), "cmd_doit", 1, 17109);
    cmd_doit[2] = Element(new QPushButton("S&kip"), "cmd_doit", 2, 17110);
    cmd_Help = Named(new QPushButton("&Help"), "cmd_Help", 17111);
    cmd_doit[0]->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : cmd_doit) buttons->addWidget(b);
    buttons->addWidget(cmd_Help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for and cannot be dragged larger, so the minimum
    // width set on the year box decides the width of the column.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    txt_SiteYear->setMinimumWidth(fontMetrics().horizontalAdvance(QString(28, 'M')));
    // The index is captured by value; a reference would outlive the loop variable by the time a
    // button is clicked.
    for (int i = 0; i < 3; ++i)
        connect(cmd_doit[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { Click(i); });
    connect(cmd_Help, &QPushButton::clicked, this, [] { ShowHelp(""); });
    // Captions are loaded last, when the controls exist and the layouts have made them children of
    // the dialog.
    LoadCaptions(this);
}

// Defined here because the header only declares ImportCheckLogic, and the unique_ptr needs the
// whole type to delete it.
frm_ImportCheck::~frm_ImportCheck() = default;

// The import window keeps one dialog for the whole run and opens it again for later sites, so the
// values must be fetched at each showing and not in the constructor.
void frm_ImportCheck::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

// The logic fetches from the import window first, then the controls copy from the logic; the other
// way round they would show the previous site's values. No change signal of these controls is
// connected, so setting them here writes nothing back.
void frm_ImportCheck::Activate() {
    logic_->LoadFromImportWindow();
    txt_SiteYear->setText(ToQt(logic_->txt_SiteYear));
    txt_FarmNUMber->setText(ToQt(logic_->txt_FarmNUMber));
    txt_SiteNumber->setText(ToQt(logic_->txt_SiteNumber));
    txt_TableName->setText(ToQt(logic_->txt_TableName));
    Lbl_Npsfile->setText(ToQt(logic_->Lbl_Npsfile));
    chk_Createsite->setChecked(logic_->chk_Createsite);
    chk_pause->setChecked(logic_->chk_pause);
}

// What stands in the controls goes to the logic before it judges the button, for Cancel and Skip
// as well as Ok. When cmd_doit_Click answers false the dialog stays open with the entries as
// typed.
void frm_ImportCheck::Click(int index) {
    logic_->txt_SiteYear = txt_SiteYear->text().toStdString();
    logic_->txt_FarmNUMber = txt_FarmNUMber->text().toStdString();
    logic_->txt_SiteNumber = txt_SiteNumber->text().toStdString();
    logic_->txt_TableName = txt_TableName->text().toStdString();
    logic_->chk_Createsite = chk_Createsite->isChecked();
    logic_->chk_pause = chk_pause->isChecked();
    // The result only tells Ok from the rest; the run reads the logic's Answer() to tell Cancel
    // from Skip. done() does not pass through reject(), so Close() is not called on this way out.
    if (logic_->cmd_doit_Click(index)) done(index == 0 ? Accepted : Rejected);
}

void frm_ImportCheck::reject() {
    // Escape or the frame: the run is asked to stop, as by Cancel.
    logic_->Close();
    // Comes after Close(), because hiding the dialog ends exec(), and the run then reads the
    // answer.
    QDialog::reject();
}

// -------------------------------------------------------- migration window

frm_ImportNP::frm_ImportNP(QWidget* parent) : QDialog(parent), logic_(std::make_unique<legacy::ImportNPLogic>()) {
    setObjectName("frm_ImportNP");
    SetTag(this, "17000");
    setWindowTitle("Import from VQ41");
    setModal(true);

    auto* top = new QHBoxLayout;
    top->addWidget(BuildDatabaseFrame(), 1);
    top->addLayout(BuildWhichColumn());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(BuildFilesGrid());
    layout->addLayout(BuildCurrentGrid());
    // The status labels are made in BuildCurrentGrid, so that call must come before these two
    // lines; until then the pointers are null.
    layout->addWidget(lbl_status[0]);
    layout->addWidget(lbl_status[1]);
    layout->addLayout(BuildButtons());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The combo wrapper was made in BuildDatabaseFrame. The callbacks are set before Load, so
    // whatever Load reports through them already reaches the controls.
    logic_->Bind(seasons_.get());
    logic_->showValues = [this] { ShowValues(); };
    logic_->showBusy = [this](bool busy) { ShowBusy(busy); };
    // The run holds this thread, so the window repaints and takes clicks only when the run calls
    // this. Handlers can therefore run in the middle of an import, which is why they test fb_Busy.
    logic_->pumpEvents = [] { QCoreApplication::processEvents(); };
    // exec() holds the run until the user answers. The dialog is a child of this window and is
    // used again for later sites, with its values refreshed as it is shown.
    logic_->showCheck = [this] {
        if (!check_) check_ = new frm_ImportCheck(*logic_, this);
        check_->exec();
        return check_->Logic().Answer();
    };
    Connect();
    LoadCaptions(this);
    logic_->Load();
    WindowLoadState(this, kPlaceSection, 0, 0, 0);
}

// Defined here because the header only declares the types its unique_ptr members own.
frm_ImportNP::~frm_ImportNP() = default;

// The season database: a new one or one to add to.
QGroupBox* frm_ImportNP::BuildDatabaseFrame() {
    auto* database = Named(new QGroupBox("Season database"), "Frame_Database", 17030);
    opt_File[1] = Element(new QRadioButton("&Create new"), "opt_File", 1, 17001);
    opt_File[0] = Element(new QRadioButton("&Add to existing"), "opt_File", 0, 17002);
    // The group ids equal the array indexes and the values of c.opt_File: 1 creates a database, 0
    // adds to one. The buttons are added in screen order, so the ids are given explicitly.
    fileGroup_ = new QButtonGroup(this);
    fileGroup_->addButton(opt_File[1], 1);
    fileGroup_->addButton(opt_File[0], 0);
    Cmb_Seasons = Named(new QComboBox, "Cmb_Seasons");
    Cmb_Seasons->setMinimumContentsLength(24);
    // The width follows the 24 characters set above and not the longest entry, so filling the list
    // does not widen the fixed-size window.
    Cmb_Seasons->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The logic gets this wrapper through Bind and works on the list with it; ShowValues does not
    // touch the list. It must exist before Bind is called.
    seasons_ = std::make_unique<QtComboBox>(Cmb_Seasons);
    txt_SeasonNumber = Box("txt_SeasonNumber");
    Txt_SeasonName = Box("Txt_SeasonName");
    txt_DataBaseName = Box("txt_DataBaseName");
    cmd_browseMDB = Ellipsis("cmd_browseMDB");
    Chk_CreateSite = Named(new QCheckBox("Create new &sites"), "Chk_CreateSite", 17007);
    auto* dbGrid = new QGridLayout(database);
    dbGrid->addWidget(opt_File[1], 0, 0);
    dbGrid->addWidget(opt_File[0], 0, 1);
    dbGrid->addWidget(Cmb_Seasons, 0, 2, 1, 2);
    dbGrid->addWidget(Caption("lbl_Number", "&Number:", 17004, txt_SeasonNumber), 1, 0);
    dbGrid->addWidget(txt_SeasonNumber, 1, 1);
    dbGrid->addWidget(Caption("lbl_Name", "Na&me:", 17005, Txt_SeasonName), 1, 2);
    dbGrid->addWidget(Txt_SeasonName, 1, 3);
    dbGrid->addWidget(Caption("lbl_Database", "&Database file:", 17006, txt_DataBaseName), 2, 0);
    auto* dbFile = new QHBoxLayout;
    dbFile->addWidget(txt_DataBaseName, 1);
    dbFile->addWidget(cmd_browseMDB);
    dbGrid->addLayout(dbFile, 2, 1, 1, 3);
    dbGrid->addWidget(Chk_CreateSite, 3, 0, 1, 2);
    return database;
}

// What to import, and how new sites are numbered.
QVBoxLayout* frm_ImportNP::BuildWhichColumn() {
    auto* which = Named(new QGroupBox("Import..."), "Frame_Which", 17013);
    auto* whichLayout = new QVBoxLayout(which);
    whichGroup_ = new QButtonGroup(this);
    const char* const choices[] = {"Farms+Sites+&Readings", "Farms+Si&tes", "R&eadings", "Ca&librations", "D&WU file"};
    for (int i = 0; i < 5; ++i) {
        // The position in the list is the id the logic receives, so Calibrations is 3, and the
        // tags run from 17008 to 17012. A sixth choice would take 17013, which the frame already
        // has.
        auto* b = Element(new QRadioButton(choices[i]), "Opt_which", i, 17008 + i);
        Opt_which[static_cast<std::size_t>(i)] = b;
        whichGroup_->addButton(b, i);
        whichLayout->addWidget(b);
    }
    auto* numbering = Named(new QGroupBox("New site number"), "Frame_SiteNumber", 17020);
    auto* numberingLayout = new QHBoxLayout(numbering);
    numberGroup_ = new QButtonGroup(this);
    Opt_SiteNumber[0] = Element(new QRadioButton("FFSS"), "Opt_SiteNumber", 0, 17018);
    Opt_SiteNumber[1] = Element(new QRadioButton("FSSS"), "Opt_SiteNumber", 1, 17019);
    for (int i = 0; i < 2; ++i) {
        numberGroup_->addButton(Opt_SiteNumber[static_cast<std::size_t>(i)], i);
        numberingLayout->addWidget(Opt_SiteNumber[static_cast<std::size_t>(i)]);
    }
    auto* whichColumn = new QVBoxLayout;
    whichColumn->addWidget(which);
    whichColumn->addWidget(numbering);
    whichColumn->addStretch(1);
    return whichColumn;
}

QGridLayout* frm_ImportNP::BuildFilesGrid() {
    auto* files = new QGridLayout;
    // There is no box 2 and its pointer stays null, so loops over txt_File name the indexes 0, 1,
    // 3 and 4; a plain loop from 0 to 4 would use the null pointer.
    for (int i : {0, 1, 3, 4}) txt_File[static_cast<std::size_t>(i)] = Box("txt_File", i);
    cmd_browse[0] = Ellipsis("cmd_browse", 0);
    cmd_browse[1] = Ellipsis("cmd_browse", 1);
    files->addWidget(Caption("lbl_File", "&File:", 17014, txt_File[0]), 0, 0);
    files->addWidget(txt_File[0], 0, 1, 1, 3);
    files->addWidget(cmd_browse[0], 0, 4);
    files->addWidget(Caption("lbl_Settings", "VQ4 settings file (its folder holds the files):", 17015, txt_File[1]), 1,
                     0);
    files->addWidget(txt_File[1], 1, 1, 1, 3);
    files->addWidget(cmd_browse[1], 1, 4);
    files->addWidget(Caption("lbl_Extension", "Readings files extension", 17016, txt_File[3]), 2, 0);
    files->addWidget(txt_File[3], 2, 1);
    files->addWidget(Caption("lbl_FarmShort", "Farm short", 17017, txt_File[4]), 2, 2);
    files->addWidget(txt_File[4], 2, 3);
    txt_SiteTable = Box("txt_SiteTable");
    txt_FarmTable = Box("txt_FarmTable");
    txt_YearTable = Box("txt_YearTable");
    files->addWidget(Caption("lbl_SiteTable", "Site table", 17021, txt_SiteTable), 3, 0);
    files->addWidget(txt_SiteTable, 3, 1);
    files->addWidget(Caption("lbl_FarmTable", "Farm table", 17022, txt_FarmTable), 3, 2);
    files->addWidget(txt_FarmTable, 3, 3);
    files->addWidget(Caption("lbl_YearTable", "Year table", 17023, txt_YearTable), 4, 0);
    files->addWidget(txt_YearTable, 4, 1);
    txt_File[0]->setMinimumWidth(fontMetrics().horizontalAdvance(QString(36, 'x')));
    return files;
}

// The site being imported, and the status lines under it.
QGridLayout* frm_ImportNP::BuildCurrentGrid() {
    auto* current = new QGridLayout;
    txt_stsfile = Box("txt_stsfile");
    txt_npsFile = Box("txt_npsFile");
    txt_TableName = Box("txt_TableName");
    // These two only show where the run stands: ShowValues writes them, and Connect gives them no
    // handler.
    for (QLineEdit* shown : {txt_stsfile, txt_npsFile}) shown->setReadOnly(true);
    Lbl_FarmNumber = Named(new QLabel, "Lbl_FarmNumber");
    lbl_SiteNumber = Named(new QLabel, "lbl_SiteNumber");
    current->addWidget(Caption("lbl_StsFile", "Sites file", 17031, txt_stsfile), 0, 0);
    current->addWidget(txt_stsfile, 0, 1, 1, 3);
    current->addWidget(Caption("lbl_NpsFile", "Readings file", 17032, txt_npsFile), 1, 0);
    current->addWidget(txt_npsFile, 1, 1, 1, 3);
    current->addWidget(Caption("lbl_TableName", "Readings Table Name", 17024, txt_TableName), 2, 0);
    current->addWidget(txt_TableName, 2, 1);
    current->addWidget(Caption("lbl_FarmNumberCaption", "Farm Number", 17025), 3, 0);
    current->addWidget(Lbl_FarmNumber, 3, 1);
    current->addWidget(Caption("lbl_SiteNumberCaption", "Site Number", 17026), 3, 2);
    current->addWidget(lbl_SiteNumber, 3, 3);
    chk_pause = Named(new QCheckBox("&Pause at each site"), "chk_pause", 17027);
    current->addWidget(chk_pause, 2, 2, 1, 2);
    // The labels are made here but placed by the constructor under this grid. Filling the
    // background lets a status colour show, and the minimum height keeps an empty status line from
    // collapsing and shifting the window.
    for (int i = 0; i < 2; ++i) {
        lbl_status[static_cast<std::size_t>(i)] = Element(new QLabel, "lbl_status", i);
        lbl_status[static_cast<std::size_t>(i)]->setAutoFillBackground(true);
        lbl_status[static_cast<std::size_t>(i)]->setMinimumHeight(fontMetrics().height() + 4);
    }
    return current;
}

QHBoxLayout* frm_ImportNP::BuildButtons() {
    // This caption stands only until ShowValues puts the logic's importCaption in its place.
    cmd_ok = Named(new QPushButton("&Import"), "cmd_ok", 17003);
    cmd_cancel = Named(new QPushButton("Close"), "cmd_cancel", 17028);
    cmd_Help = Named(new QPushButton("&Help"), "cmd_Help", 17029);
    cmd_ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmd_ok);
    buttons->addWidget(cmd_cancel);
    buttons->addWidget(cmd_Help);
    return buttons;
}

// The handlers keep references into the object logic_ owns, so logic_ must not be replaced while
// the window lives.
void frm_ImportNP::Connect() {
    legacy::ImportNPLogic& logic = *logic_;
    auto text = [this](QLineEdit* box, std::string& field) {
        // textChanged also fires when the program sets the text. Without the showing_ test,
        // ShowValues would write back into the very fields it is showing.
        connect(box, &QLineEdit::textChanged, this, [this, &field](const QString& t) {
            if (!showing_) field = t.toStdString();
        });
    };
    text(txt_SeasonNumber, logic.c.txt_SeasonNumber);
    text(Txt_SeasonName, logic.c.Txt_SeasonName);
    text(txt_DataBaseName, logic.c.txt_DataBaseName);
    for (int i : {0, 1, 3, 4})
        text(txt_File[static_cast<std::size_t>(i)], logic.c.txt_File[static_cast<std::size_t>(i)]);
    text(txt_SiteTable, logic.c.txt_SiteTable);
    text(txt_FarmTable, logic.c.txt_FarmTable);
    text(txt_YearTable, logic.c.txt_YearTable);
    text(txt_TableName, logic.c.txt_TableName);
    // textEdited fires only for the user's own typing, so a number put in by ShowValues does not
    // set off the logic's change rule.
    connect(txt_SeasonNumber, &QLineEdit::textEdited, this, [&logic] { logic.txt_SeasonNumber_Change(); });
    // Leaving the box is seen in eventFilter, since editingFinished would also come with the Enter
    // key.
    txt_SeasonNumber->installEventFilter(this);
    // A switch toggles two buttons, one off and one on. Going from Add to Create gives (0, off)
    // and (1, on), and only the second is stored.
    connect(fileGroup_, &QButtonGroup::idToggled, this, [this, &logic](int id, bool on) {
        if (on && !showing_) logic.c.opt_File = id;
    });
    connect(numberGroup_, &QButtonGroup::idToggled, this, [this, &logic](int id, bool on) {
        if (on && !showing_) logic.c.Opt_SiteNumber = id;
    });
    // idClicked comes only from a click and not from setChecked, so no showing_ test is needed.
    connect(whichGroup_, &QButtonGroup::idClicked, this, [&logic](int id) { logic.Opt_which_Click(id); });
    connect(Chk_CreateSite, &QCheckBox::toggled, this, [this, &logic](bool on) {
        if (!showing_) logic.c.Chk_CreateSite = on;
    });
    connect(chk_pause, &QCheckBox::toggled, this, [this, &logic](bool on) {
        if (!showing_) logic.c.chk_pause = on;
    });
    // activated fires only when the user picks an entry, even the same one again, and not when the
    // program fills or moves the list.
    connect(Cmb_Seasons, &QComboBox::activated, this, [&logic] { logic.Cmb_Seasons_Click(); });
    connect(cmd_browse[0], &QPushButton::clicked, this, [&logic] { logic.cmd_browse_Click(0); });
    connect(cmd_browse[1], &QPushButton::clicked, this, [&logic] { logic.cmd_browse_Click(1); });
    connect(cmd_browseMDB, &QPushButton::clicked, this, [&logic] { logic.cmd_browseMDB_Click(); });
    connect(cmd_ok, &QPushButton::clicked, this, [&logic] { logic.cmd_ok_Click(); });
    // Close does nothing during a run, even if a click gets past the disabled button. Otherwise
    // the logic's close step comes first, and the window's state is saved here because accept()
    // does not go through reject().
    connect(cmd_cancel, &QPushButton::clicked, this, [this, &logic] {
        if (logic.fb_Busy) return;
        logic.cmd_cancel_Click();
        WindowSaveState(this, kPlaceSection);
        accept();
    });
    connect(cmd_Help, &QPushButton::clicked, this, [] { ShowHelp(""); });
}

// The event is passed on in every case, so the box still does its own work on losing the focus.
// FocusOut also comes when another window is activated, so the logic's handler can run several
// times for one entry.
bool frm_ImportNP::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txt_SeasonNumber && event->type() == QEvent::FocusOut) logic_->txt_SeasonNumber_LostFocus();
    return QDialog::eventFilter(watched, event);
}

void frm_ImportNP::ShowValues() {
    // The old flag is put back at the end instead of false, so a nested call does not lift the
    // guard of the call around it.
    const bool was = showing_;
    showing_ = true;
    const legacy::ImportNPControls& c = logic_->c;
    // A value other than 1 shows as Add to existing. The groups are exclusive, so checking one
    // button clears the other.
    opt_File[static_cast<std::size_t>(c.opt_File == 1 ? 1 : 0)]->setChecked(true);
    // ShowBusy applies the same rule to this button; change both together.
    opt_File[1]->setEnabled(c.createNewEnabled && !logic_->fb_Busy);
    Put(txt_SeasonNumber, c.txt_SeasonNumber);
    Put(Txt_SeasonName, c.Txt_SeasonName);
    Put(txt_DataBaseName, c.txt_DataBaseName);
    Chk_CreateSite->setChecked(c.Chk_CreateSite);
    // An id with no button gives null, and the choice on screen then stays as it is.
    if (QAbstractButton* b = whichGroup_->button(c.Opt_which)) b->setChecked(true);
    for (int i : {0, 1, 3, 4}) Put(txt_File[static_cast<std::size_t>(i)], c.txt_File[static_cast<std::size_t>(i)]);
    if (QAbstractButton* b = numberGroup_->button(c.Opt_SiteNumber)) b->setChecked(true);
    Put(txt_SiteTable, c.txt_SiteTable);
    Put(txt_FarmTable, c.txt_FarmTable);
    Put(txt_YearTable, c.txt_YearTable);
    Put(txt_stsfile, c.txt_stsfile);
    Put(txt_npsFile, c.txt_npsFile);
    Put(txt_TableName, c.txt_TableName);
    Lbl_FarmNumber->setText(ToQt(c.Lbl_FarmNumber));
    lbl_SiteNumber->setText(ToQt(c.lbl_SiteNumber));
    chk_pause->setChecked(c.chk_pause);
    for (std::size_t i = 0; i < 2; ++i) SetLabelStatus(lbl_status[i], c.lbl_status[i]);
    cmd_ok->setText(ToQt(c.importCaption));
    showing_ = was;
}

// The import button and the pause box are left out, so both still answer while a run pumps events.
void frm_ImportNP::ShowBusy(bool busy) {
    for (QPushButton* b : {cmd_Help, cmd_cancel, cmd_browse[0], cmd_browse[1], cmd_browseMDB}) b->setEnabled(!busy);
    // The run reads these as it goes, site by site: they hold what it began with.
    for (QButtonGroup* group : {fileGroup_, whichGroup_, numberGroup_})
        for (QAbstractButton* b : group->buttons()) b->setEnabled(!busy);
    // The loop above has just enabled every radio button at the end of a run, so Create new must
    // be put back after it to what the logic allows.
    opt_File[1]->setEnabled(!busy && logic_->c.createNewEnabled);
    // The list type is spelled out because the controls are of different classes, and a bare
    // braced list would have no common type.
    for (QWidget* w : std::initializer_list<QWidget*>{Cmb_Seasons, txt_SeasonNumber, Txt_SeasonName, txt_DataBaseName,
                                                      Chk_CreateSite, txt_SiteTable, txt_TableName})
        w->setEnabled(!busy);
    for (int i : {0, 1, 3, 4}) txt_File[static_cast<std::size_t>(i)]->setEnabled(!busy);
}

void frm_ImportNP::reject() {
    // Escape or the frame during a run asks it to stop; otherwise it closes
    // without saving the choices (Close saves them).
    if (logic_->fb_Busy) {
        // Only a flag is set and the window stays open; the run still uses the window and its
        // logic and stops when it sees the flag.
        logic_->fb_CancelImport = true;
        return;
    }
    WindowSaveState(this, kPlaceSection);
    QDialog::reject();
}

// The window lives on the stack for one showing, so the next opening starts with a new logic
// object and loads its values again.
void ShowImportNPWindow(QWidget* parent) {
    frm_ImportNP window(parent);
    window.exec();
}

}  // namespace terva
