/*
 * Builds the calibrations dialog, four tabs above a row with status and buttons, and joins its
 * widgets to a CalibrationsLogic that does the work. The constructor makes the pages, wraps their
 * widgets in adapters, hands these and a set of callbacks to the logic, connects the signals and
 * then loads the logic. From there clicks go to the logic's handlers, and the logic answers
 * through the adapters and callbacks. It is unloaded once, by done() or else by the destructor.
 */
#include "readings/ui/frm_calibrations.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "db/ui/qt_bound_table.h"
#include "readings/calibrations_window.h"
#include "readings/ui/qt_form_names.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text_control.h"

namespace terva {

namespace {

// The label has no parent yet; the layout it is put in gives it one. The buddy is the control that
// gets the focus when a shortcut letter in the label's caption is pressed.
QLabel* Label(const QString& text, const char* name, const char* tag, QWidget* buddy = nullptr) {
    auto* label = Named(new QLabel(text), name, tag);
    if (buddy) label->setBuddy(buddy);
    return label;
}

}  // namespace

// The order of the steps counts: the pages make the widgets the adapters wrap, and the adapters,
// model and callbacks must stand before Load runs the logic against them.
frm_Calibrations::frm_Calibrations(QWidget* parent) : QDialog(parent), logic_(std::make_unique<CalibrationsLogic>()) {
    setObjectName("frm_Calibrations");
    SetTag(this, "5001");
    setWindowTitle("Calibrations");

    SSTab1 = Named(new QTabWidget(this), "SSTab1", "5002");
    // The order of the tabs fixes their indexes, and the focus callback below opens Water Drum by
    // its index, 3. A tab added before it or moved means changing that number too.
    SSTab1->addTab(BuildCalibrationsTab(), "Calibrations");
    SSTab1->addTab(BuildFilesTab(), "Files and Import");
    SSTab1->addTab(BuildOptionsTab(), "Options");
    SSTab1->addTab(BuildWaterDrumTab(), "Water Drum");

    // The cmd_DoIt buttons are spread over the window: 0 and 3 are made here, 1 and 2 by
    // BuildFilesTab. Connect needs all four.
    cmd_DoIt[0] = Element(new QPushButton("&Close"), "cmd_DoIt", 0, "5033");
    cmd_DoIt[3] = Element(new QPushButton("&Help"), "cmd_DoIt", 3, "5034");
    cmd_DoIt[0]->setDefault(true);
    lbl_status = Named(new QLabel, "lbl_status");
    lbl_status->setMinimumWidth(200);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lbl_status, 1);
    bottom->addWidget(cmd_DoIt[3]);
    bottom->addWidget(cmd_DoIt[0]);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(bottom);

    // The adapters the logic works through.
    list_ = std::make_unique<QtListBox>(lst_serial);
    options_ = std::make_unique<QtOptionGroup>(opt_SNOption);
    // The dialog owns each text adapter through texts_ and the logic gets a bare pointer. The
    // adapters are held by unique_ptr, so they stay where they are when the vector grows.
    auto text = [this](QWidget* w) {
        texts_.push_back(std::make_unique<QtTextControl>(w));
        return texts_.back().get();
    };
    CalibrationsControls controls;
    controls.lst_serial = list_.get();
    controls.lbl_WaterDrum = text(lbl_WaterDrum);
    controls.lbl_status = text(lbl_status);
    controls.opt_SNOption = options_.get();
    controls.Txt_SNThreshold = text(Txt_SNThreshold);
    controls.txt_File[0] = text(txt_File[0]);
    controls.txt_File[1] = text(txt_File[1]);
    controls.Txt_Serial = text(Txt_Serial);
    controls.Txt_WaterDrum = text(Txt_WaterDrum);
    controls.Lbl_Counts = text(Lbl_Counts);
    logic_->Bind(controls);

    model_ = new QtBoundTable(logic_->Grid(), this);
    TDBGridCalibrations->setModel(model_);
    // Must follow setModel, which gives the view a new selection model; a connection made before
    // it would listen to one no longer in use.
    connect(TDBGridCalibrations->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { logic_->EnableCommands(); });
    logic_->gridChanged = [this] { GridChanged(); };
    // Rows count from 0, and -1 says that no row is current.
    logic_->gridCurrentRow = [this]() -> long {
        const QModelIndex current = TDBGridCalibrations->currentIndex();
        return current.isValid() ? current.row() : -1;
    };
    logic_->enableCommand = [this](CalibrationsCommand command, bool on) {
        switch (command) {
            case CalibrationsCommand::NewSerial: cmd_NewSerial->setEnabled(on); break;
            case CalibrationsCommand::DeleteSerial: cmd_deleteSerial->setEnabled(on); break;
            case CalibrationsCommand::NewCalibration: cmd_newcalibration->setEnabled(on); break;
            case CalibrationsCommand::DeleteCalibration: cmd_deletecalibration->setEnabled(on); break;
        }
    };
    // Both boxes are on the Water Drum tab, so that tab is brought to the front before the box
    // gets the focus. A value other than WaterDrum leads to the serial number box.
    logic_->setFocus = [this](CalibrationsFocus box) {
        QLineEdit* edit = box == CalibrationsFocus::WaterDrum ? Txt_WaterDrum : Txt_Serial;
        SSTab1->setCurrentIndex(3);
        edit->setFocus();
    };
    // accept() runs through done(), so a close the logic asks for unloads the logic before this
    // call returns to it.
    logic_->hide = [this] { accept(); };
    // Connected before Load, so that a serial row selected while loading already reaches the
    // logic's click handler.
    Connect();

    LoadCaptions(this);
    SSTab1->setCurrentIndex(0);
    logic_->Load();
    KeepWindowPlace(this, "Calibrations");
}

frm_Calibrations::~frm_Calibrations() {
    // The grid outlives the logic's table by the window's children: once
    // the table is gone, a grid still shown would read it as it is hidden.
    TDBGridCalibrations->setModel(nullptr);
    // Closed by its owner without done(): the calibrations still forget
    // their equations.
    if (!unloaded_) logic_->Unload();
}

QWidget* frm_Calibrations::BuildCalibrationsTab() {
    auto* page = new QWidget;
    lst_serial = Named(new QListWidget, "lst_serial");
    lst_serial->setMinimumWidth(120);
    TDBGridCalibrations = Named(new QTableView, "TDBGridCalibrations");
    // Tab goes on to the next control; the arrows move between the rows.
    TDBGridCalibrations->setTabKeyNavigation(false);
    TDBGridCalibrations->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBGridCalibrations->setSelectionMode(QAbstractItemView::SingleSelection);
    TDBGridCalibrations->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    TDBGridCalibrations->setMinimumWidth(320);
    lbl_WaterDrum = Named(new QLabel, "lbl_WaterDrum");
    lbl_WaterDrum->setMinimumWidth(140);
    cmd_NewSerial = Named(new QPushButton("New "), "cmd_NewSerial", "5009");
    cmd_deleteSerial = Named(new QPushButton("Delete"), "cmd_deleteSerial", "5010");
    cmd_newcalibration = Named(new QPushButton("New"), "cmd_newcalibration", "5011");
    cmd_deletecalibration = Named(new QPushButton("Delete "), "cmd_deletecalibration", "5012");
    cmd_CheckDuplicates = Named(new QPushButton("Check Duplicates"), "cmd_CheckDuplicates", "5013");

    // Six columns: the serial list spans the first two and the calibrations grid the other four,
    // with labels above and buttons below. Column 2 and row 1 take the spare room, so the grid
    // widens with the window and both lists grow in height.
    auto* grid = new QGridLayout(page);
    grid->addWidget(Label("Serial Numbers", "Label1", "5007", lst_serial), 0, 0, 1, 2);
    grid->addWidget(lst_serial, 1, 0, 1, 2);
    grid->addWidget(cmd_NewSerial, 2, 0);
    grid->addWidget(cmd_deleteSerial, 2, 1);
    grid->addWidget(Label("Calibrations", "Label2", "5008", TDBGridCalibrations), 0, 2, 1, 4);
    grid->addWidget(TDBGridCalibrations, 1, 2, 1, 4);
    grid->addWidget(lbl_WaterDrum, 2, 2);
    grid->addWidget(cmd_newcalibration, 2, 3);
    grid->addWidget(cmd_deletecalibration, 2, 4);
    grid->addWidget(cmd_CheckDuplicates, 2, 5);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    return page;
}

QWidget* frm_Calibrations::BuildFilesTab() {
    auto* page = new QWidget;
    // Index 1 of txt_File and cmd_browse is the calibrations file; index 0, the special post file,
    // is made in BuildWaterDrumTab. The browse handler is told only the index, so a box and its
    // button must keep the same one.
    txt_File[1] = Element(new QLineEdit, "txt_File", 1, "MDB~Calibrations file");
    cmd_browse[1] = Element(new QPushButton("..."), "cmd_browse", 1);
    cmd_browse[1]->setMaximumWidth(40);
    cmd_DoIt[1] = Element(new QPushButton("&Import from VQ41 format"), "cmd_DoIt", 1, "5015");
    cmd_DoIt[2] = Element(new QPushButton("Import from Ter&va format"), "cmd_DoIt", 2, "5016");
    auto* grid = new QGridLayout(page);
    grid->addWidget(Label("Calibrations file:", "Label3", "5014", txt_File[1]), 0, 0);
    grid->addWidget(txt_File[1], 0, 1);
    grid->addWidget(cmd_browse[1], 0, 2);
    auto* imports = new QHBoxLayout;
    imports->addWidget(cmd_DoIt[1]);
    imports->addWidget(cmd_DoIt[2]);
    imports->addStretch();
    grid->addLayout(imports, 1, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* frm_Calibrations::BuildOptionsTab() {
    auto* page = new QWidget;
    auto* frame = Named(new QGroupBox("Calibration options"), "Frame1", "5017");
    // The group is not a widget and has no place in a layout; it makes the three buttons exclusive
    // and belongs to the dialog.
    opt_SNOption = new QButtonGroup(this);
    const char* captions[] = {"&Individual Serial Number", "&Count Ratio method", "&Automatic detection - If Serial >"};
    const char* tags[] = {"5018", "5019", "5020"};
    QRadioButton* buttons[3];
    for (int i = 0; i < 3; ++i) {
        buttons[i] = Element(new QRadioButton(captions[i]), "opt_SNOption", i, tags[i]);
        // The ids are given outright so that they equal the option numbers 0 to 2; left out, Qt
        // would hand out negative ones.
        opt_SNOption->addButton(buttons[i], i);
    }
    Txt_SNThreshold = Named(new QLineEdit("10000"), "Txt_SNThreshold");
    Txt_SNThreshold->setMaximumWidth(100);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(buttons[0], 0, 0);
    grid->addWidget(Label("VSW = Count * Slope(Serial, SoilType) + Intercept(Serial, SoilType)", "Label4", "5021"), 0,
                    1, 1, 2);
    grid->addWidget(buttons[1], 1, 0);
    // By this formula the count goes in as a ratio to the water drum count: 6000 against a drum
    // count of 12000 counts as 0.5. The slope and intercept then depend on the soil type alone.
    grid->addWidget(
        Label("VSW = (Count/WaterDrum) * Slope(SoilType) + Intercept(SoilType)    [Serial=1]", "Label5", "5022"), 1, 1,
        1, 2);
    // This row reads as one sentence across its three cells. With the starting threshold of 10000,
    // serial 10001 falls under the count ratio method by that wording and serial 10000 does not.
    grid->addWidget(buttons[2], 2, 0);
    grid->addWidget(Txt_SNThreshold, 2, 1);
    grid->addWidget(Label("use Count Ratio method", "Label6", "5023"), 2, 2);
    grid->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addStretch();
    return page;
}

QWidget* frm_Calibrations::BuildWaterDrumTab() {
    auto* page = new QWidget;
    txt_File[0] = Element(new QLineEdit("POST.TXT"), "txt_File", 0, "PST~Special water drum post file");
    cmd_browse[0] = Element(new QPushButton("..."), "cmd_browse", 0);
    cmd_browse[0]->setMaximumWidth(40);
    Cmd_Process = Named(new QPushButton("&Read"), "Cmd_Process", "5025");
    Txt_Serial = Named(new QLineEdit, "Txt_Serial");
    Txt_WaterDrum = Named(new QLineEdit, "Txt_WaterDrum");
    Lbl_Counts = Named(new QLabel, "Lbl_Counts");
    Lbl_Counts->setMinimumWidth(160);
    Cmd_Edit = Named(new QPushButton("&edit"), "Cmd_Edit", "5029");
    Cmd_Generate[0] = Element(new QPushButton("&Generate"), "Cmd_Generate", 0, "5031");
    // Index 1 is for serial number 1, the one the Options tab names beside the count ratio
    // formula.
    Cmd_Generate[1] = Element(new QPushButton("Generate for SN=1"), "Cmd_Generate", 1, "5032");
    auto* grid = new QGridLayout(page);
    grid->addWidget(Label("Special Post file:", "Label7", "5024", txt_File[0]), 0, 0);
    grid->addWidget(txt_File[0], 0, 1);
    grid->addWidget(cmd_browse[0], 0, 2);
    grid->addWidget(Cmd_Process, 0, 3);
    grid->addWidget(Label("Serial Number:", "Label8", "5026", Txt_Serial), 1, 0);
    grid->addWidget(Txt_Serial, 1, 1);
    grid->addWidget(Label("Water drum count:", "Label9", "5027", Txt_WaterDrum), 2, 0);
    grid->addWidget(Txt_WaterDrum, 2, 1);
    grid->addWidget(Lbl_Counts, 2, 2, 1, 2);
    grid->addWidget(Label("Master file:", "Label10", "5028"), 3, 0);
    grid->addWidget(Cmd_Edit, 3, 1, Qt::AlignLeft);
    auto* generate = new QHBoxLayout;
    generate->addWidget(Cmd_Generate[0]);
    generate->addWidget(Cmd_Generate[1]);
    generate->addStretch();
    grid->addLayout(generate, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    return page;
}

// Runs once, after every page is built. The handlers refer to the logic object itself and not to
// the logic_ member, so that object must not be replaced while the dialog stands.
void frm_Calibrations::Connect() {
    CalibrationsLogic& logic = *logic_;
    // The new row number is dropped, since the logic has the list through its adapter. This fires
    // on a change of row by keyboard or code as well as by mouse.
    connect(lst_serial, &QListWidget::currentRowChanged, this, [&logic](int) { logic.Lst_Serial_Click(); });
    connect(lst_serial, &QListWidget::itemDoubleClicked, this, [&logic] { logic.Cmd_CheckDuplicates_Click(); });
    connect(cmd_CheckDuplicates, &QPushButton::clicked, this, [&logic] { logic.Cmd_CheckDuplicates_Click(); });
    connect(cmd_NewSerial, &QPushButton::clicked, this, [&logic] { logic.Cmd_NewSerial_Click(); });
    connect(cmd_deleteSerial, &QPushButton::clicked, this, [&logic] { logic.Cmd_DeleteSerial_Click(); });
    connect(cmd_newcalibration, &QPushButton::clicked, this, [&logic] { logic.Cmd_NewCalibration_Click(); });
    connect(cmd_deletecalibration, &QPushButton::clicked, this, [&logic] { logic.Cmd_DeleteCalibration_Click(); });
    // The index is captured by value, because the loop variable is gone by the time a button is
    // clicked.
    for (int i = 0; i < 2; ++i) {
        connect(cmd_browse[i], &QPushButton::clicked, this, [&logic, i] { logic.Cmd_Browse_Click(i); });
        connect(Cmd_Generate[i], &QPushButton::clicked, this, [&logic, i] { logic.Cmd_Generate_Click(i); });
    }
    // The index tells the logic which button it was: 0 closes, 1 and 2 import the two formats, 3
    // is help.
    for (int i = 0; i < 4; ++i) {
        connect(cmd_DoIt[i], &QPushButton::clicked, this, [&logic, i] { logic.Cmd_DoIt_Click(i); });
    }
    connect(Cmd_Process, &QPushButton::clicked, this, [&logic] { logic.Cmd_Process_Click(); });
    connect(Cmd_Edit, &QPushButton::clicked, this, [&logic] { logic.Cmd_Edit_Click(); });
}

// The model is rebound first, so that the row count and index below speak of the table as it now
// is. Moving to the first row also fires currentRowChanged, and with it EnableCommands; an empty
// table has no row to move to.
void frm_Calibrations::GridChanged() {
    model_->Rebind();
    // A bound grid stands on its first row, as the data control did.
    if (model_->rowCount() > 0) TDBGridCalibrations->setCurrentIndex(model_->index(0, 0));
}

// Qt sends a show event each time the window is shown, so the flag lets Activate run only at the
// first. It is set before the call, so a further show event during Activate does not start it
// again.
void frm_Calibrations::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        Activate();
    }
}

void frm_Calibrations::Activate() { logic_->Activate(); }

// Accepting, rejecting and closing a shown dialog all come through here. The flag is set before
// Unload, so neither a nested call nor the destructor unloads a second time. The logic is unloaded
// while the window still stands, before QDialog::done hides it and ends exec().
void frm_Calibrations::done(int result) {
    if (!unloaded_) {
        unloaded_ = true;
        logic_->Unload();
    }
    QDialog::done(result);
}

// Modal: exec() returns only once the dialog is done, and the window, with its logic, is destroyed
// on the way out.
void ShowCalibrationsWindow(QWidget* parent) {
    frm_Calibrations window(parent);
    window.exec();
}

}  // namespace terva
