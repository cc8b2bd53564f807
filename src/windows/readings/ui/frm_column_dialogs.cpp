/*
 * Builds three modal dialogs that delete, insert and average reading columns, on top of a shared
 * base that owns the Close, start and Help buttons, the saved window state and the closing check.
 * Each constructor lays out its widgets, wraps them in adapters and hands their addresses to a
 * logic object, which does the work. User actions go from the widgets to that logic; it answers
 * through the adapters and two callbacks, one to refresh the enabled state and one to set the
 * focus. The order is fixed: widgets, logic, signal connections, captions, Load, and then Activate
 * when the dialog is first shown.
 */
#include "windows/readings/ui/frm_column_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "base/vb/vb_date.h"
#include "runtime/language/language.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

// The returned layout has no parent, so the caller has to add it to another layout, which then
// takes ownership of it.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets) row->addWidget(w);
    return row;
}

}  // namespace

// ================================================================ the shared

ColumnDialog::ColumnDialog(QWidget* parent, const char* name, int formTag, int startTag, const char* startCaption,
                           const char* helpTopic)
    : QDialog(parent), panel_(this), helpTopic_(helpTopic) {
    // The object name must be set before the buttons can be used: it labels their errors, as in
    // "Frm_DeleteColumns:Cmd_Doit_Click", and it is the key under which the window state is saved
    // and loaded.
    setObjectName(QString::fromLatin1(name));
    if (formTag) SetTag(this, formTag);
    setModal(true);
    // The position in these two arrays is also the index in doit_ and the number tested in the
    // click handler: 0 closes, 1 starts, 2 shows help. Reordering one means reordering all of
    // them, and ShowRunState too.
    const char* captions[] = {"&Close", startCaption, "&Help"};
    const int tags[] = {107, startTag, 105};
    for (int i = 0; i < 3; ++i) {
        auto* button = Element(new QPushButton(QString::fromLatin1(captions[i]), this), "cmd_doit", i, tags[i]);
        doit_[static_cast<std::size_t>(i)] = button;
        // Start is supplied by the derived dialog, so it may be reached only from a click, once
        // construction is over, and not from this constructor.
        connect(button, &QPushButton::clicked, this, [this, i] {
            Guarded(objectName().toStdString() + ":Cmd_Doit_Click", [&] {
                if (i == 0) {
                    close();
                } else if (i == 1) {
                    Start();
                } else {
                    ShowHelp(helpTopic_);
                }
            });
        });
    }
    // Return pressed in a text box therefore runs the start button.
    doit_[1]->setDefault(true);
}

// Qt sends a show event each time the dialog is shown, but Activate must run once. The flag is set
// before the call, so a show event that arrives while Activate is still running does not start it
// again.
void ColumnDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    Activate();
}

// Escape gets here through reject() without a close event, so the closing check has to be made
// here as well as in closeEvent. The window state is saved before QDialog::done hides the dialog,
// and a refused close saves nothing.
void ColumnDialog::done(int result) {
    if (!QueryUnload()) return;
    WindowSaveState(this, objectName().toStdString());
    QDialog::done(result);
}

// Loads the state under the same object name that done() saves it under, then blocks until the
// dialog is closed.
int ColumnDialog::ExecPlaced() {
    WindowLoadState(this, objectName().toStdString(), 0, 0, 0);
    return exec();
}

// Reached by the Close button and the window frame. When closing is allowed, QDialog::closeEvent
// calls reject() on a visible dialog, which leads to done() and a second QueryUnload, so
// QueryUnload must bear being asked twice for one close.
void ColumnDialog::closeEvent(QCloseEvent* event) {
    if (!QueryUnload()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The start button stays enabled during a run, so a click then reaches Start again, under whatever
// caption the logic has supplied. Disabling Close does not stop Escape or the window frame; those
// are held back only by QueryUnload.
void ColumnDialog::ShowRunState(bool processing, const std::string& startCaption) {
    doit_[1]->setText(ToQt(startCaption));
    doit_[0]->setEnabled(!processing);
    doit_[2]->setEnabled(!processing);
}

// ==================================================================== delete

Frm_DeleteColumns::Frm_DeleteColumns(QWidget* parent)
    : ColumnDialog(parent, "Frm_DeleteColumns", 47000, 47012, "&Delete", "DeleteReadings"),
      frameWhichColumn(Named(new QGroupBox(QStringLiteral("Which columns..."), this), "Frame_WhichColumn")),
      frameWhichDate(Named(new QGroupBox(QStringLiteral("And where..."), frameWhichColumn), "Frame_WhichDate")),
      columnGroup_(new QButtonGroup(this)),
      dateGroup_(new QButtonGroup(this)),
      whichColumn_(columnGroup_),
      whichDate_(dateGroup_),
      types_((cmbColumnTypes = Named(new QComboBox(frameWhichColumn), "cmb_ColumnTypes"))),
      current_((lblCurrentColumn = Named(new QLabel(QStringLiteral("-"), frameWhichColumn), "Lbl_CurrentColumn"))),
      date0_((txtDate[0] = Element(new QLineEdit(frameWhichDate), "Txt_Date", 0))),
      date1_((txtDate[1] = Element(new QLineEdit(frameWhichDate), "Txt_Date", 1))),
      status_(new QtPictureBox(this)) {
    // The initialiser list has already made the input widgets: an adapter such as types_ is built
    // from the same assignment that fills cmbColumnTypes, so both refer to one widget.
    setWindowTitle(QStringLiteral("Delete Columns"));
    status_->setObjectName(QStringLiteral("Pic_Status"));
    status_->setMinimumHeight(22);
    auto* columnLayout = new QGridLayout(frameWhichColumn);
    const char* columnCaptions[] = {"Current", "All", "Type="};
    for (int i = 0; i < 3; ++i) {
        optWhichColumn[static_cast<std::size_t>(i)] =
            Element(new QRadioButton(QString::fromLatin1(columnCaptions[i]), frameWhichColumn), "Opt_WhichColumn", i);
        // The button id equals the option's index, the same number that Refresh passes to
        // ColumnOptionEnabled.
        columnGroup_->addButton(optWhichColumn[static_cast<std::size_t>(i)], i);
        columnLayout->addWidget(optWhichColumn[static_cast<std::size_t>(i)], i, 0);
    }
    columnLayout->addWidget(lblCurrentColumn, 0, 1);
    columnLayout->addWidget(cmbColumnTypes, 2, 1);
    columnLayout->addWidget(frameWhichDate, 3, 0, 1, 2);
    auto* dateLayout = new QGridLayout(frameWhichDate);
    // Four choices share two text boxes: box 0 stands beside choice 1 (on or before) and box 1
    // beside choice 3 (on or after), with choice 2 (between) in the row that separates them.
    const char* dateCaptions[] = {"All", "Dates on or &before", "Between...", "Dates on or &after"};
    for (int i = 0; i < 4; ++i) {
        optWhichDate[static_cast<std::size_t>(i)] =
            Element(new QRadioButton(QString::fromLatin1(dateCaptions[i]), frameWhichDate), "Opt_WhichDate", i);
        dateGroup_->addButton(optWhichDate[static_cast<std::size_t>(i)], i);
        dateLayout->addWidget(optWhichDate[static_cast<std::size_t>(i)], i, 0);
    }
    for (QLineEdit* box : txtDate) {
        // Room for a whole date and time: the layout alone leaves only its end in view.
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("30 May 2026 00:00")) + 16);
    }
    dateLayout->addWidget(txtDate[0], 1, 1);
    dateLayout->addWidget(txtDate[1], 3, 1);
    // Checking a button from code does not emit idClicked, so the logic gets no click for these
    // starting choices and has to read them through its controls.
    optWhichColumn[0]->setChecked(true);
    optWhichDate[0]->setChecked(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(panel_.frameWhichSeason, 0, 0);
    layout->addWidget(panel_.frameWhichSite, 0, 1, 2, 1);
    layout->addWidget(frameWhichColumn, 1, 0);
    layout->addWidget(status_, 2, 0, 1, 2);
    auto* buttons = Row({doit_[1], doit_[2], doit_[0]});
    buttons->insertStretch(0);
    layout->addLayout(buttons, 3, 0, 1, 2);

    // These are addresses of the dialog's own members, so the logic can be used only while the
    // dialog exists.
    Frm_DeleteColumnsLogic::Controls controls{
        panel_.Controls(&whichColumn_), &whichDate_, &types_, &current_, &date0_, &date1_};
    // Refresh reads logic_, which is still null until this assignment completes, so the logic's
    // constructor must not call the refresh callback. In the focus callback, box & 1 keeps the
    // index within the two date boxes: 0 and 1 stay as they are, 2 would become 0.
    logic_ = std::make_unique<Frm_DeleteColumnsLogic>(
        Seasons(), controls,
        ColumnFormView{[this] { Refresh(); },
                       [this](int box) { txtDate[static_cast<std::size_t>(box & 1)]->setFocus(); }});
    panel_.Connect(logic_->Panel());
    // idClicked, activated and textEdited come from the user's actions only. When the logic itself
    // changes one of these controls, no call comes back to it.
    connect(columnGroup_, &QButtonGroup::idClicked, this, [this](int) { logic_->ColumnOptionClick(); });
    connect(dateGroup_, &QButtonGroup::idClicked, this, [this](int) { logic_->DateOptionClick(); });
    connect(cmbColumnTypes, &QComboBox::activated, this, [this](int) { logic_->ColumnTypeClick(); });
    for (int i = 0; i < 2; ++i) {
        connect(txtDate[static_cast<std::size_t>(i)], &QLineEdit::textEdited, this,
                [this, i] { logic_->DateChanged(i); });
        // Comes when the box loses the focus and also when Return is pressed in it, whereas
        // textEdited above comes with each change the user types.
        connect(txtDate[static_cast<std::size_t>(i)], &QLineEdit::editingFinished, this,
                [this, i] { logic_->DateLostFocus(i); });
    }
    // Has to precede Load, which is given this progress object.
    progress_.Initialise(status_, 0, 100);
    // Runs when all controls exist, and before Load, so that whatever Load writes into a control
    // is written last.
    LoadCaptions(this);
    Guarded("FDeleteColumns:Load", [&] { logic_->Load(&progress_); });
}

Frm_DeleteColumns::~Frm_DeleteColumns() = default;

void Frm_DeleteColumns::Activate() {
    Guarded("FDeleteColumns:Activate", [&] { logic_->Activate(); });
}

// Called by the logic through its view callback whenever the enabled state has to follow it; the
// dialog keeps no state of its own about the run.
void Frm_DeleteColumns::Refresh() {
    const bool processing = logic_->Processing();
    ShowRunState(processing, logic_->StartCaption());
    frameWhichColumn->setEnabled(!processing);
    frameWhichDate->setEnabled(!processing);
    // Qt enables a child only if its parent is enabled too, so during a run all three options are
    // off whatever ColumnOptionEnabled answers, and the individual answers take effect once the
    // frame is enabled again.
    for (int i = 0; i < 3; ++i) optWhichColumn[static_cast<std::size_t>(i)]->setEnabled(logic_->ColumnOptionEnabled(i));
    panel_.Enable(logic_->FramesEnabled(), [this](int option) { return logic_->PanelOptionEnabled(option); });
}

// The answer decides for both closeEvent and done(): false keeps the dialog open.
bool Frm_DeleteColumns::QueryUnload() {
    return Guarded("FDeleteColumns:Form_QueryUnload", true, [&] { return logic_->QueryClose(); });
}

void Frm_DeleteColumns::Start() { logic_->Command(); }

// ==================================================================== insert

Frm_InsertColumns::Frm_InsertColumns(QWidget* parent)
    : ColumnDialog(parent, "Frm_InsertColumns", 55000, 55001, "&Insert", "InsertColumns"),
      types_((cmbColumnTypes = Named(new QComboBox(this), "cmb_ColumnTypes"))),
      start_((txtStartDate = Named(new QLineEdit(this), "Txt_StartDate"))),
      increment_((txtIncrement = Named(new QLineEdit(this), "Txt_Increment"))),
      number_((txtNumber = Named(new QLineEdit(this), "Txt_Number"))),
      serialNote_((lblLatestSerial = new QLabel(this))),
      status_(new QtPictureBox(this)) {
    setWindowTitle(QStringLiteral("Insert Columns"));
    status_->setObjectName(QStringLiteral("Pic_Status"));
    status_->setMinimumHeight(22);
    auto* frame = Named(new QGroupBox(QStringLiteral("Which columns"), this), "Frame_WhichColumns");
    auto* grid = new QGridLayout(frame);
    // Labels and fields are paired by position: index 2 puts "Time interval:" and txtIncrement
    // together in row 2.
    const char* labels[] = {"Type:", "Start Date:", "Time interval:", "How many:"};
    QWidget* fields[] = {cmbColumnTypes, txtStartDate, txtIncrement, txtNumber};
    for (int i = 0; i < 4; ++i) {
        auto* label = Element(new QLabel(QString::fromLatin1(labels[i]), frame), "Label1", i);
        label->setBuddy(fields[i]);
        // The fields were created in the initialiser list, before this frame existed, with the
        // dialog as their parent; here they move into the frame.
        fields[i]->setParent(frame);
        grid->addWidget(label, i, 0);
        grid->addWidget(fields[i], i, 1);
    }
    chkLatestSerial =
        Element(new QCheckBox(QStringLiteral("&Serial number of each site's latest probe reading"), frame),
                "Chk_LatestSerial", 55007);
    Named(lblLatestSerial, "Lbl_LatestSerial");
    grid->addWidget(chkLatestSerial, 4, 0, 1, 2);
    auto* layout = new QGridLayout(this);
    layout->addWidget(panel_.frameWhichSeason, 0, 0);
    layout->addWidget(panel_.frameWhichSite, 0, 1, 2, 1);
    layout->addWidget(frame, 1, 0);
    // Under both frames: the note is as wide as a sentence.
    layout->addWidget(lblLatestSerial, 2, 0, 1, 2);
    layout->addWidget(status_, 3, 0, 1, 2);
    auto* buttons = Row({doit_[1], doit_[2], doit_[0]});
    buttons->insertStretch(0);
    layout->addLayout(buttons, 4, 0, 1, 2);

    // There is no choice between current and all columns when inserting, so the panel gets null in
    // place of a column option group. The check box is passed as two functions: it reads as 1 or
    // 0, and any value but 0 ticks it.
    Frm_InsertColumnsLogic::Controls controls{panel_.Controls(nullptr),
                                              &types_,
                                              &start_,
                                              &increment_,
                                              &number_,
                                              [this] { return chkLatestSerial->isChecked() ? 1 : 0; },
                                              [this](int ticked) { chkLatestSerial->setChecked(ticked != 0); },
                                              &serialNote_};
    logic_ = std::make_unique<Frm_InsertColumnsLogic>(
        Seasons(), controls,
        ColumnFormView{[this] { Refresh(); },
                       [this](int box) {
                           QLineEdit* boxes[] = {txtStartDate, txtIncrement, txtNumber};
                           // Box 0 is the start date, 1 the interval and 2 the number; the
                           // remainder brings 3 back to 0. The type list has no number here, so
                           // the logic cannot send the focus to it.
                           boxes[box % 3]->setFocus();
                       }});
    panel_.Connect(logic_->Panel());
    connect(txtStartDate, &QLineEdit::textEdited, this, [this] { logic_->StartChanged(); });
    // Unlike the activated signal used in the delete dialog, this one also comes when code changes
    // the selected index, so ColumnTypeClick can run without a click, for example while Load is
    // still running.
    connect(cmbColumnTypes, &QComboBox::currentIndexChanged, this, [this] {
        if (logic_) logic_->ColumnTypeClick();
    });
    // Return keeps the focus and runs the default button, which checks the
    // text as typed; converting it here too would report a bad date twice
    // and clear what the user typed.
    connect(txtStartDate, &QLineEdit::editingFinished, this, [this] {
        // On Tab the focus has already left the box when the signal comes, so the date is handed
        // over; on Return the box still has the focus and the call is skipped.
        if (!txtStartDate->hasFocus()) logic_->StartLostFocus();
    });
    progress_.Initialise(status_, 0, 100);
    LoadCaptions(this);
    // The current time is taken once, when the dialog is built, and passed in.
    Guarded("FInsertColumns:Load", [&] { logic_->Load(&progress_, Now()); });
}

Frm_InsertColumns::~Frm_InsertColumns() = default;

void Frm_InsertColumns::Activate() {
    Guarded("FInsertColumns:Activate", [&] { logic_->Activate(); });
}

void Frm_InsertColumns::Refresh() {
    ShowRunState(logic_->Processing(), logic_->StartCaption());
    // Null means that this dialog has no rule for single panel options; the delete dialog passes
    // one.
    panel_.Enable(logic_->FramesEnabled(), nullptr);
    chkLatestSerial->setEnabled(logic_->SerialEnabled());
}

bool Frm_InsertColumns::QueryUnload() { return logic_->QueryClose(); }

void Frm_InsertColumns::Start() { logic_->Command(); }

// =================================================================== average

frm_Average::frm_Average(QWidget* parent)
    : ColumnDialog(parent, "frm_Average", 53001, 53004, "&Average", "Average"),
      columnGroup_(new QButtonGroup(this)),
      keydataGroup_(new QButtonGroup(this)),
      whichColumn_(columnGroup_),
      keydata_(keydataGroup_),
      gap_((txtDeltaDate = Named(new QLineEdit(QStringLiteral("1:00"), this), "txt_DeltaDate"))),
      status_((lblStatus = Named(new QLabel(this), "lbl_Status"))),
      bar_((progressBarSites = Named(new QProgressBar(this), "ProgressBar_Sites"))) {
    setWindowTitle(QStringLiteral("Average Columns"));
    auto* columns = Element(new QGroupBox(QStringLiteral("Which columns"), this), "Frame_WhichColumns", 53005);
    auto* columnLayout = new QVBoxLayout(columns);
    const char* columnCaptions[] = {"Current", "All"};
    // Captions and tags are paired by position, here and for the keydata options below.
    const int columnTags[] = {216, 205};
    for (int i = 0; i < 2; ++i) {
        optWhichColumn[static_cast<std::size_t>(i)] = Element(
            new QRadioButton(QString::fromLatin1(columnCaptions[i]), columns), "Opt_WhichColumn", i, columnTags[i]);
        columnGroup_->addButton(optWhichColumn[static_cast<std::size_t>(i)], i);
        columnLayout->addWidget(optWhichColumn[static_cast<std::size_t>(i)]);
    }
    auto* keys = Element(new QGroupBox(QStringLiteral("Keydata items"), this), "Frame_WhichKeydata", 53002);
    auto* keyLayout = new QVBoxLayout(keys);
    const char* keyCaptions[] = {"Total", "Average"};
    const int keyTags[] = {53003, 53004};
    for (int i = 0; i < 2; ++i) {
        optKeydata[static_cast<std::size_t>(i)] =
            Element(new QRadioButton(QString::fromLatin1(keyCaptions[i]), keys), "Opt_Keydata", i, keyTags[i]);
        keydataGroup_->addButton(optKeydata[static_cast<std::size_t>(i)], i);
        keyLayout->addWidget(optKeydata[static_cast<std::size_t>(i)]);
    }
    // The dialog starts on All because Current can be unavailable, as Refresh shows; the delete
    // dialog starts on Current.
    optWhichColumn[1]->setChecked(true);
    optKeydata[0]->setChecked(true);
    chkDeleteOriginal = Element(new QCheckBox(QStringLiteral("Delete tube columns after averaging"), this),
                                "chk_DeleteOriginal", 53015);
    // This label, the text box and the next label read as one sentence around the gap. The box
    // starts with 1:00, which is one hour in the hh:mm form that the second label names.
    auto* before = Element(
        new QLabel(QStringLiteral("Adjacent 'Tube' columns will be averaged if their dates are less than:"), this),
        "Label1", 1, 53019);
    auto* after = Element(new QLabel(QStringLiteral("hh:mm apart"), this), "Label1", 2, 53018);
    before->setBuddy(txtDeltaDate);
    auto* tip = Element(new QLabel(QStringLiteral("Readings posted as separate tubes can be 'averaged'"), this),
                        "Lbl_ToolTiptext", 53020);

    auto* options = new QVBoxLayout;
    options->addWidget(tip);
    options->addWidget(columns);
    options->addWidget(keys);
    options->addWidget(chkDeleteOriginal);
    options->addWidget(before);
    options->addLayout(Row({txtDeltaDate, after}));
    options->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addWidget(panel_.frameWhichSeason, 0, 0);
    layout->addWidget(panel_.frameWhichSite, 0, 1, 2, 1);
    layout->addLayout(options, 1, 0);
    layout->addWidget(lblStatus, 2, 0, 1, 2);
    layout->addWidget(progressBarSites, 3, 0, 1, 2);
    auto* buttons = Row({doit_[1], doit_[2], doit_[0]});
    buttons->insertStretch(0);
    layout->addLayout(buttons, 4, 0, 1, 2);

    // Progress is shown through a label and a bar that are passed as controls, so Load takes no
    // progress object here.
    frm_AverageLogic::Controls controls{panel_.Controls(&whichColumn_),
                                        &keydata_,
                                        [this] { return chkDeleteOriginal->isChecked() ? 1 : 0; },
                                        [this](int v) { chkDeleteOriginal->setChecked(v != 0); },
                                        &gap_,
                                        &status_,
                                        &bar_};
    // With a single text box, the focus callback can ignore the box number.
    logic_ = std::make_unique<frm_AverageLogic>(
        Seasons(), controls, ColumnFormView{[this] { Refresh(); }, [this](int) { txtDeltaDate->setFocus(); }});
    panel_.Connect(logic_->Panel());
    // Only the column choice is reported to the logic as it is clicked. The keydata choice, the
    // check box and the gap send no signal, so the logic has to read them through its controls
    // when it needs them.
    connect(columnGroup_, &QButtonGroup::idClicked, this, [this](int) { logic_->ColumnOptionClick(); });
    LoadCaptions(this);
    Guarded("FAverage:Load", [&] { logic_->Load(); });
}

frm_Average::~frm_Average() = default;

void frm_Average::Activate() {
    Guarded("FAverage:Activate", [&] { logic_->Activate(); });
}

void frm_Average::Refresh() {
    const bool processing = logic_->Processing();
    ShowRunState(processing, logic_->StartCaption());
    // The group boxes are not kept as members, so they are reached through their buttons. Each box
    // is set once per button, with the same value both times.
    for (QRadioButton* o : optWhichColumn) o->parentWidget()->setEnabled(!processing);
    for (QRadioButton* o : optKeydata) o->parentWidget()->setEnabled(!processing);
    // Current needs both its group box enabled and a current column available, so it can stay off
    // after a run when All comes back.
    optWhichColumn[0]->setEnabled(logic_->CurrentAvailable());
    panel_.Enable(logic_->FramesEnabled(), nullptr);
}

bool frm_Average::QueryUnload() { return logic_->QueryClose(); }

// The start button leads here during a run as well as before it, so Command has to tell the two
// apart by the logic's own state.
void frm_Average::Start() { logic_->Command(); }

// ------------------------------------------------------------------- opening

void ShowDeleteColumns(QWidget* parent) {
    // The dialog lives on the stack and ExecPlaced blocks, so dialog and logic are gone when this
    // function returns. The next opening builds new ones, and only the window state saved under
    // the object name is loaded by ExecPlaced.
    Frm_DeleteColumns dialog(parent);
    dialog.ExecPlaced();
}

void ShowInsertColumns(QWidget* parent) {
    Frm_InsertColumns dialog(parent);
    dialog.ExecPlaced();
}

void ShowAverageColumns(QWidget* parent) {
    frm_Average dialog(parent);
    dialog.ExecPlaced();
}

}  // namespace terva
