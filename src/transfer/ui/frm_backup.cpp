/*
 * Lays the backup settings out on four tabs over the logic object that BackupWindow() returns,
 * which holds the values and the state of a run. Show writes that object's fields into the widgets
 * and Take reads the widgets back, so most handlers take first and then call the logic, which can
 * ask for a repaint through its refresh hook. While Show writes, filling_ is set and the edit
 * handlers do nothing. A RunState other than zero means a run is under way: closing is refused
 * then and changed names are put back. Widgets, hooks, captions, loaded settings and connections
 * follow in that order.
 */
#include "transfer/ui/frm_backup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/paths/file_paths.h"
#include "comms/transfer/ui/frm_ftp_services.h"
#include "runtime/controls/choosers.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "transfer/backup/backup_window.h"
#include "transfer/ui/transfer_form_parts.h"

namespace terva {

namespace {

using transfer_form::CaptionLabel;
using transfer_form::PathLabel;

// The window's place is loaded, saved and kept on hiding under this one name, so the calls that
// pass it must go on agreeing.
constexpr const char* kSection = "Backup";
// A QPointer turns null by itself when the dialog is deleted, so LoadedBackupWindow then returns
// null and ShowBackupWindow makes a new dialog instead of using a dead one.
QPointer<Frm_Backup> g_instance;

// Path labels keep a width that shows a folder's name.
QLabel* WidePathLabel(QWidget* parent, const char* name, int index) {
    QLabel* l = PathLabel(parent, name, index);
    l->setMinimumWidth(160);
    return l;
}

}  // namespace

// The widgets must exist before WireLogic: from then on the logic can call the refresh hook, and
// Show uses the widget pointers without testing them for null.
Frm_Backup::Frm_Backup(QWidget* parent) : QDialog(parent) {
    setObjectName("Frm_Backup");
    SetTag(this, "46000");
    setModal(true);

    // Made in this order, which is also the order Tab moves in.
    SSTab1 = Named(new QTabWidget(this), "SSTab1", 46005);
    // This tab has to be built first. It also makes txt_File[1], txt_File[2], cmd_file[1],
    // lbl_Destination[1] and cmd_Folder[1], which BuildRestoreTab only places.
    QWidget* backupTab = BuildBackupTab();
    QWidget* restoreTab = BuildRestoreTab();
    QWidget* optionsTab = BuildOptionsTab();
    QWidget* traceTab = BuildTraceTab();
    SSTab1->addTab(backupTab, QStringLiteral("Backup"));
    SSTab1->addTab(restoreTab, QStringLiteral("Restore"));
    SSTab1->addTab(optionsTab, QStringLiteral("Options"));
    SSTab1->addTab(traceTab, QStringLiteral("Trace"));
    BuildStatusAndCommands();

    WireLogic();
    // Captions go in before the first Show, because Show replaces the text of a Cmd_DoIt button
    // when the logic holds a caption for it. Loaded afterwards, they could cover the logic's text.
    LoadCaptions(this);
    Logic().Load();
    // Connected after Load, so changes made to the widgets while the settings load reach none of
    // these handlers.
    ConnectControls();
    Show();
    WindowLoadState(this, kSection, 7200, 6600, 0);
}

// The widgets start as children of the dialog. Adding them to a layout that belongs to the page
// makes them children of the page, as Qt layouts do, so which page a widget ends up on is decided
// by the layout and not by where it is made.
QWidget* Frm_Backup::BuildBackupTab() {
    // Made without a parent; addTab in the constructor hands the page to the tab widget, which
    // then owns it.
    auto* backupTab = new QWidget;
    lbl_LastBackup = Named(new QLabel(this), "lbl_LastBackup");
    for (int i = 0; i < 3; ++i) txt_File[static_cast<std::size_t>(i)] = Element(new QLineEdit(this), "txt_File", i);
    cmd_file[0] = Element(new QPushButton(this), "cmd_file", 0, 46012);
    cmd_file[1] = Element(new QPushButton(this), "cmd_file", 1, 46030);
    Lbl_ZipFile = WidePathLabel(this, "Lbl_ZipFile", -1);
    // Element 0 stays null, so code that walks this array starts at 1. The tags run from 46013 + 1
    // = 46014 to 46013 + 3 = 46016.
    for (int i = 1; i <= 3; ++i) {
        Chk_IncludeOthers[static_cast<std::size_t>(i)] =
            Element(new QCheckBox(this), "Chk_IncludeOthers", i, 46013 + i);
    }
    Chk_IncludeDate = Named(new QCheckBox(this), "Chk_IncludeDate", 46017);
    QGroupBox* copyFrame = BuildCopyFrame();
    // BuildCopyFrame makes the two cmd_Folder buttons, so this loop must stay below that call;
    // above it, setMaximumWidth would be called through null pointers.
    for (QPushButton* b : {cmd_file[0], cmd_file[1], cmd_Folder[0], cmd_Folder[1]}) b->setMaximumWidth(40);
    {
        auto* g = new QGridLayout(backupTab);
        g->addWidget(CaptionLabel(this, 46010, nullptr), 0, 0);
        g->addWidget(lbl_LastBackup, 0, 1, 1, 2);
        g->addWidget(CaptionLabel(this, 46011, txt_File[0]), 1, 0);
        g->addWidget(txt_File[0], 1, 1);
        g->addWidget(cmd_file[0], 1, 2);
        g->addWidget(CaptionLabel(this, 46013, nullptr), 2, 0);
        g->addWidget(Lbl_ZipFile, 2, 1, 1, 2);
        g->addWidget(Chk_IncludeOthers[1], 3, 0, 1, 3);
        g->addWidget(Chk_IncludeOthers[2], 4, 0, 1, 3);
        g->addWidget(Chk_IncludeOthers[3], 5, 0, 1, 3);
        g->addWidget(Chk_IncludeDate, 6, 0, 1, 3);
        g->addWidget(copyFrame, 7, 0, 1, 3);
        g->setColumnStretch(1, 1);
        // Rows 0 to 7 hold the controls. The empty row 8 takes the spare height and keeps them
        // together at the top.
        g->setRowStretch(8, 1);
    }
    return backupTab;
}

// Where the backup goes: a folder, a web folder or the shared folder.
QGroupBox* Frm_Backup::BuildCopyFrame() {
    auto* copyFrame = Named(new QGroupBox(this), "Frame1", 46018);
    // The tags leave out 46020, so they are listed here and not counted up from i.
    const int destinationTags[3] = {46019, 46021, 46022};
    for (int i = 0; i < 3; ++i) {
        Opt_Destination[static_cast<std::size_t>(i)] =
            Element(new QRadioButton(copyFrame), "Opt_Destination", i, destinationTags[i]);
    }
    destination_ = new QButtonGroup(this);
    // The id given to each button is its index. Take stores the group's checkedId in the logic and
    // Show looks the button up by the same number, so ids, array order and stored values must stay
    // in step.
    for (int i = 0; i < 3; ++i) destination_->addButton(Opt_Destination[static_cast<std::size_t>(i)], i);
    for (int i = 0; i < 2; ++i) {
        // Entry 0 is placed in this frame and entry 1 on the Restore tab; the cmd_Folder buttons
        // below are shared out in the same way.
        lbl_Destination[static_cast<std::size_t>(i)] = Element(new QLineEdit(this), "lbl_Destination", i);
        lbl_Destination[static_cast<std::size_t>(i)]->setMinimumWidth(160);
    }
    cmd_Folder[0] = Element(new QPushButton(this), "cmd_Folder", 0, 46023);
    cmd_Folder[1] = Element(new QPushButton(this), "cmd_Folder", 1, 46032);
    txt_RemoteFolder = Named(new QLineEdit(this), "txt_RemoteFolder");
    lbl_RemoteFileName = WidePathLabel(this, "lbl_RemoteFileName", -1);
    Lbl_FTPConnected = Named(new QLabel(this), "Lbl_FTPConnected");
    // A label does not paint its own background by default; with this set, a background colour in
    // its palette shows.
    Lbl_FTPConnected->setAutoFillBackground(true);
    {
        auto* g = new QGridLayout(copyFrame);
        g->addWidget(Opt_Destination[0], 0, 0);
        g->addWidget(lbl_Destination[0], 0, 1);
        g->addWidget(cmd_Folder[0], 0, 2);
        g->addWidget(Named(new QLabel(copyFrame), "Label1", 46024), 1, 1, 1, 2);
        g->addWidget(Opt_Destination[1], 2, 0);
        g->addWidget(CaptionLabel(this, 46025, txt_RemoteFolder), 2, 1, Qt::AlignRight);
        g->addWidget(txt_RemoteFolder, 3, 1, 1, 2);
        g->addWidget(CaptionLabel(this, 46026, nullptr), 4, 0, Qt::AlignRight);
        g->addWidget(lbl_RemoteFileName, 4, 1, 1, 2);
        g->addWidget(Opt_Destination[2], 5, 0);
        g->addWidget(Lbl_FTPConnected, 5, 1, 1, 2);
        g->setColumnStretch(1, 1);
    }
    return copyFrame;
}

QWidget* Frm_Backup::BuildRestoreTab() {
    auto* restoreTab = new QWidget;
    auto* fromFrame = Named(new QGroupBox(this), "Frame2", 46027);
    for (int i = 0; i < 2; ++i) {
        opt_From[static_cast<std::size_t>(i)] = Element(new QRadioButton(fromFrame), "opt_From", i, 46028 + i);
    }
    from_ = new QButtonGroup(this);
    // Ids equal indexes here too, since Show and Take pass opt_From through this group as a
    // number.
    for (int i = 0; i < 2; ++i) from_->addButton(opt_From[static_cast<std::size_t>(i)], i);
    {
        auto* h = new QHBoxLayout(fromFrame);
        h->addWidget(opt_From[0]);
        h->addWidget(opt_From[1]);
        h->addStretch(1);
        auto* g = new QGridLayout(restoreTab);
        g->addWidget(fromFrame, 0, 0, 1, 3);
        g->addWidget(CaptionLabel(this, 46056, txt_File[1]), 1, 0);
        g->addWidget(txt_File[1], 1, 1);
        g->addWidget(cmd_file[1], 1, 2);
        g->addWidget(CaptionLabel(this, 46057, txt_File[2]), 2, 0);
        // This box spans two columns because it has no browse button beside it: cmd_file has
        // entries for txt_File[0] and txt_File[1] alone.
        g->addWidget(txt_File[2], 2, 1, 1, 2);
        g->addWidget(CaptionLabel(this, 46031, nullptr), 3, 0);
        g->addWidget(lbl_Destination[1], 3, 1);
        g->addWidget(cmd_Folder[1], 3, 2);
        g->setColumnStretch(1, 1);
        g->setRowStretch(4, 1);
    }
    return restoreTab;
}

QWidget* Frm_Backup::BuildOptionsTab() {
    auto* optionsTab = new QWidget;
    auto* backupFrame = Named(new QGroupBox(this), "Frame3", 46033);
    for (int i = 0; i < 3; ++i) {
        Opt_Backup[static_cast<std::size_t>(i)] = Element(new QRadioButton(backupFrame), "Opt_Backup", i, 46034 + i);
    }
    backup_ = new QButtonGroup(this);
    // The same numbering as in the other two groups: the id is what the logic keeps in Opt_Backup.
    for (int i = 0; i < 3; ++i) backup_->addButton(Opt_Backup[static_cast<std::size_t>(i)], i);
    Txt_BackupInterval = Named(new QLineEdit(backupFrame), "Txt_BackupInterval");
    Txt_BackupInterval->setMaximumWidth(60);
    Chk_CompactDatabase = Named(new QCheckBox(this), "Chk_CompactDatabase", 46037);
    auto* webFrame = Named(new QGroupBox(this), "Frame4", 46038);
    Cmb_FTPService = Named(new QComboBox(webFrame), "Cmb_FTPService");
    Cmd_NewService = Named(new QPushButton(webFrame), "Cmd_NewService", 46050);
    Txt_NotificationEmail = Named(new QLineEdit(webFrame), "Txt_NotificationEmail");
    Chk_SendNotificationEmail = Named(new QCheckBox(webFrame), "Chk_SendNotificationEmail", 46052);
    Cmd_SendEmail = Named(new QPushButton(webFrame), "Cmd_SendEmail", 46053);
    Chk_TraceStatus = Named(new QCheckBox(webFrame), "Chk_TraceStatus", 46054);
    Chk_TraceDetail = Named(new QCheckBox(webFrame), "Chk_TraceDetail", 46055);
    {
        auto* g = new QGridLayout(backupFrame);
        g->addWidget(Opt_Backup[0], 0, 0);
        g->addWidget(Txt_BackupInterval, 0, 1);
        g->addWidget(Named(new QLabel(backupFrame), "Label1", 46058), 0, 2);
        g->addWidget(Opt_Backup[1], 1, 0, 1, 3);
        g->addWidget(Opt_Backup[2], 2, 0, 1, 3);
        g->setColumnStretch(3, 1);
        auto* w = new QGridLayout(webFrame);
        w->addWidget(CaptionLabel(this, 46039, Cmb_FTPService), 0, 0);
        w->addWidget(Cmb_FTPService, 0, 1);
        w->addWidget(Cmd_NewService, 0, 2);
        w->addWidget(CaptionLabel(this, 46051, Txt_NotificationEmail), 1, 0);
        w->addWidget(Txt_NotificationEmail, 1, 1, 1, 2);
        w->addWidget(Chk_SendNotificationEmail, 2, 1);
        w->addWidget(Cmd_SendEmail, 2, 2);
        w->addWidget(Chk_TraceStatus, 3, 1);
        w->addWidget(Chk_TraceDetail, 4, 1);
        w->setColumnStretch(1, 1);
        auto* v = new QVBoxLayout(optionsTab);
        v->addWidget(backupFrame);
        v->addWidget(Chk_CompactDatabase);
        v->addWidget(webFrame);
        v->addStretch(1);
    }
    return optionsTab;
}

QWidget* Frm_Backup::BuildTraceTab() {
    auto* traceTab = new QWidget;
    Lst_Trace = Named(new QListWidget(this), "Lst_Trace");
    (new QVBoxLayout(traceTab))->addWidget(Lst_Trace);
    return traceTab;
}

// Sets the dialog's own layout as well, so it has to run after SSTab1 is made and before
// WireLogic, which hands Pic_Status to the progress display.
void Frm_Backup::BuildStatusAndCommands() {
    Pic_Status = new QtPictureBox(this);
    Pic_Status->setObjectName("Pic_Status");
    // Equal minimum and maximum fix the height at one text line plus 6 pixels; a font 16 pixels
    // high gives 22.
    Pic_Status->setMinimumHeight(fontMetrics().height() + 6);
    Pic_Status->setMaximumHeight(fontMetrics().height() + 6);
    // Tags do not follow the index: 0 has 46001, but 1 has 46004 and 3 has 46002. What reaches
    // Cmd_DoIt_Click is the index, not the tag.
    const int tags[4] = {46001, 46004, 46003, 46002};
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = Element(new QPushButton(this), "Cmd_DoIt", i, tags[i]);
        // In a QDialog, push buttons are auto-default, and Enter in a text box could press
        // whichever comes first. With that off here, showEvent names the default button itself.
        b->setAutoDefault(false);
        Cmd_DoIt[static_cast<std::size_t>(i)] = b;
        // Take comes first so that the command works on what the widgets show at the click. The
        // index is captured by value because the loop variable is gone by then.
        connect(b, &QPushButton::clicked, this, [this, i] {
            Take();
            Logic().Cmd_DoIt_Click(i);
        });
    }
    // On screen the row reads 3, a gap, then 1, 2 and 0, so a button's place says nothing about
    // its index.
    buttons->addWidget(Cmd_DoIt[3]);
    buttons->addStretch(1);
    buttons->addWidget(Cmd_DoIt[1]);
    buttons->addWidget(Cmd_DoIt[2]);
    buttons->addWidget(Cmd_DoIt[0]);
    auto* whole = new QVBoxLayout(this);
    whole->addWidget(SSTab1, 1);
    whole->addWidget(Pic_Status);
    whole->addLayout(buttons);
}

// The hooks capture this window, and the progress display gets a pointer to one of its children.
// They hold for as long as the dialog lives; the destructor gives the logic up, and the next
// dialog fills the hooks again.
void Frm_Backup::WireLogic() {
    BackupLogic& logic = Logic();
    logic.progress.Initialise(Pic_Status, 0, 100);
    logic.refresh = [this] { Show(); };
    logic.hide = [this] { transfer_form::HideKeepingPlace(*this, kSection); };
    logic.unload = [this] { Unload(); };
    logic.editServices = [this] { ShowFtpServices(this); };
    // Lets clicks and repaints through while a run is busy. Handlers can therefore start in the
    // middle of a run, which is why closing and the name handlers look at RunState.
    logic.pumpEvents = [] { QCoreApplication::processEvents(); };
}

void Frm_Backup::ConnectControls() {
    // Edits go into the logic at once; the name boxes assemble the names.
    // During a run the boxes are off; a change that still comes is put back.
    auto names = [this] {
        if (filling_) return;
        if (Logic().RunState != 0) {
            Show();
            return;
        }
        // Take has to come before NamesChanged, because the logic works from its own fields and
        // does not see the widgets.
        Take();
        Logic().NamesChanged();
    };
    // textEdited, clicked, idClicked and activated come from the user's actions and not from
    // setText, setChecked or setCurrentIndex. Show therefore sets off none of these handlers, and
    // code that fills a box itself must call names() afterwards.
    for (QLineEdit* e : txt_File) connect(e, &QLineEdit::textEdited, this, names);
    connect(txt_RemoteFolder, &QLineEdit::textEdited, this, names);
    for (QLineEdit* e : lbl_Destination) connect(e, &QLineEdit::textEdited, this, names);
    connect(destination_, &QButtonGroup::idClicked, this, names);
    connect(Chk_IncludeDate, &QCheckBox::clicked, this, [this, names] {
        if (filling_) return;
        // Called for its run branch: RunState is not zero here, so names() puts the old state back
        // through Show and does not take the change.
        if (Logic().RunState != 0) return names();
        Take();
        Logic().Chk_IncludeDate_Click();
    });
    connect(Cmb_FTPService, &QComboBox::activated, this, [this, names] {
        if (filling_) return;
        if (Logic().RunState != 0) return names();
        Take();
        Logic().Cmb_FTPService_Click();
        Logic().NamesChanged();
    });
    connect(Cmd_NewService, &QPushButton::clicked, this, [this] {
        Take();
        Logic().Cmd_NewService_Click();
    });
    connect(Cmd_SendEmail, &QPushButton::clicked, this, [this] {
        Take();
        Logic().Cmd_SendEmail_Click();
    });
    connect(cmd_file[0], &QPushButton::clicked, this, [this, names] {
        QtTextControl box(txt_File[0]);
        // The chosen file is put into the box by code, which emits no textEdited, so names() is
        // called by hand. When the call returns false the logic is left as it was.
        if (BrowseMDBFileIntoControl(1, box, "MDB file")) names();
    });
    connect(cmd_file[1], &QPushButton::clicked, this, [this, names] {
        // The chooser works on a copy of the text, so the box keeps its content unless BrowseFile
        // returns true.
        std::string file = FromQt(txt_File[1]->text());
        if (BrowseFile(0, file, "Zip file", "zip")) {
            txt_File[1]->setText(ToQt(file));
            names();
        }
    });
    for (int i = 0; i < 2; ++i) {
        connect(cmd_Folder[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i, names] {
            // The index pairs button and box: 0 is the copy folder, 1 the restore folder. Here too
            // the text is a copy that goes back only on success.
            std::string folder = FromQt(lbl_Destination[static_cast<std::size_t>(i)]->text());
            if (Guarded("FBackup:BrowseFolder", false,
                        [&] { return ChooseFolder(reinterpret_cast<std::intptr_t>(this), folder, "Backup"); })) {
                lbl_Destination[static_cast<std::size_t>(i)]->setText(ToQt(folder));
                names();
            }
        });
    }
    // The list is typed QWidget*, so each entry must really be a QCheckBox for the static_cast
    // below to hold. These boxes just store their state; no names are assembled again.
    for (QWidget* w : std::initializer_list<QWidget*>{Chk_IncludeOthers[1], Chk_IncludeOthers[2], Chk_IncludeOthers[3],
                                                      Chk_CompactDatabase, Chk_SendNotificationEmail, Chk_TraceStatus,
                                                      Chk_TraceDetail}) {
        connect(static_cast<QCheckBox*>(w), &QCheckBox::clicked, this, [this] {
            if (!filling_) Take();
        });
    }
    for (QButtonGroup* g : {from_, backup_}) {
        connect(g, &QButtonGroup::idClicked, this, [this] {
            if (!filling_) Take();
        });
    }
    for (QLineEdit* e : {Txt_BackupInterval, Txt_NotificationEmail}) {
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!filling_) Take();
        });
    }

    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
        // Unlike the other signals used here, currentChanged also fires when Show calls
        // setCurrentIndex. The filling_ test keeps that from being stored as a choice of the user.
        if (!filling_) Logic().tab = index;
    });
}

// The release is made only while ProgramStarted() is true; a dialog destroyed at another time
// leaves the logic alone.
Frm_Backup::~Frm_Backup() {
    // Unloaded: the next use starts from a fresh logic.
    if (ProgramStarted()) ReleaseBackupWindow();
}

// Asked for afresh at each use and not kept as a reference, since releasing the window's logic
// would leave a kept one dangling.
BackupLogic& Frm_Backup::Logic() { return BackupWindow(); }

void Frm_Backup::Activate() { Logic().Activate(); }

void Frm_Backup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
    // Activate runs logic that has hooks to hide or unload the window, so visibility is tested
    // again before Enter is given to Cmd_DoIt[1].
    if (isVisible()) Cmd_DoIt[1]->setDefault(true);
}

void Frm_Backup::closeEvent(QCloseEvent* event) {
    // While a run waits on a transfer only its own button stops it.
    if (Logic().RunState != 0) {
        event->ignore();
        return;
    }
    // The place is saved first, while the window still stands where the user left it; QueryUnload
    // and Unload follow.
    WindowSaveState(this, kSection);
    Logic().QueryUnload();
    event->accept();
    Unload();
}

// Esc arrives here. QDialog's own version would just hide the dialog; going through close() makes
// closeEvent save the place and unload. During a run Esc does nothing.
void Frm_Backup::reject() {
    if (Logic().RunState == 0) close();
}

void Frm_Backup::Unload() { transfer_form::UnloadWindow(*this, g_instance, kSection); }

// Refreshes the contents and has nothing to do with visibility, which is QDialog's show(). It has
// no early return, so filling_ is cleared at its end; a return added in between would leave the
// edit handlers switched off.
void Frm_Backup::Show() {
    const BackupLogic& l = Logic();
    filling_ = true;
    for (std::size_t i = 0; i < 3; ++i) {
        // Written only when the text differs, because setText moves the cursor to the end and
        // drops the undo history. Otherwise a refresh during typing would make the cursor jump.
        if (txt_File[i]->text() != ToQt(l.txt_File[i])) txt_File[i]->setText(ToQt(l.txt_File[i]));
    }
    if (Txt_BackupInterval->text() != ToQt(l.Txt_BackupInterval))
        Txt_BackupInterval->setText(ToQt(l.Txt_BackupInterval));
    // button() returns null for an id the group does not have. With ids 0 to 2, a stored 3 leaves
    // the present choice standing.
    if (QAbstractButton* b = backup_->button(l.Opt_Backup)) b->setChecked(true);
    if (QAbstractButton* b = destination_->button(l.Opt_Destination)) b->setChecked(true);
    if (QAbstractButton* b = from_->button(l.opt_From)) b->setChecked(true);
    for (std::size_t i = 0; i < 2; ++i) {
        if (lbl_Destination[i]->text() != ToQt(l.lbl_Destination[i]))
            lbl_Destination[i]->setText(ToQt(l.lbl_Destination[i]));
    }
    Chk_CompactDatabase->setChecked(l.Chk_CompactDatabase != 0);
    Chk_IncludeDate->setChecked(l.Chk_IncludeDate != 0);
    for (std::size_t i = 1; i < 4; ++i) Chk_IncludeOthers[i]->setChecked(l.Chk_IncludeOthers[i] != 0);
    Cmb_FTPService->clear();
    for (const std::string& s : l.serviceNames) Cmb_FTPService->addItem(ToQt(s));
    // findText gives -1 for a name that is not in the list, and the box then shows no choice.
    Cmb_FTPService->setCurrentIndex(Cmb_FTPService->findText(ToQt(l.Cmb_FTPService)));
    if (txt_RemoteFolder->text() != ToQt(l.txt_RemoteFolder)) txt_RemoteFolder->setText(ToQt(l.txt_RemoteFolder));
    Chk_SendNotificationEmail->setChecked(l.Chk_SendNotificationEmail != 0);
    if (Txt_NotificationEmail->text() != ToQt(l.Txt_NotificationEmail)) {
        Txt_NotificationEmail->setText(ToQt(l.Txt_NotificationEmail));
    }
    // Beside a season file of the program folder, the archive is named as
    // the data file box names files there: by its name below that folder.
    Lbl_ZipFile->setText(ToQt(AppRelativePath(l.Lbl_ZipFile)));
    lbl_RemoteFileName->setText(ToQt(l.lbl_RemoteFileName));
    lbl_LastBackup->setText(ToQt(l.lbl_LastBackup));
    Lbl_FTPConnected->setText(ToQt(l.Lbl_FTPConnected));
    transfer_form::ShowTraceLines(*Lst_Trace, l.Lst_Trace);
    SSTab1->setCurrentIndex(l.tab);
    for (std::size_t i = 0; i < 4; ++i) {
        Cmd_DoIt[i]->setEnabled(l.Cmd_DoIt[i].enabled);
        // An empty caption means the logic has none of its own, and the button keeps its present
        // text.
        if (!l.Cmd_DoIt[i].caption.empty()) Cmd_DoIt[i]->setText(ToQt(l.Cmd_DoIt[i].caption));
    }
    for (QPushButton* b : cmd_Folder) b->setEnabled(l.cmd_FolderEnabled);
    Cmd_NewService->setEnabled(l.Cmd_NewServiceEnabled);
    // Txt_BackupInterval, Opt_Backup, Txt_NotificationEmail and the trace boxes are in none of
    // these groups, so they stay usable while optionsEnabled is false.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Cmb_FTPService, Chk_IncludeDate, Chk_CompactDatabase, txt_RemoteFolder}) {
        w->setEnabled(l.optionsEnabled);
    }
    for (QWidget* w : txt_File) w->setEnabled(l.optionsEnabled);
    for (QWidget* w : cmd_file) w->setEnabled(l.optionsEnabled);
    for (QWidget* w : lbl_Destination) w->setEnabled(l.optionsEnabled);
    for (QWidget* w : Opt_Destination) w->setEnabled(l.optionsEnabled);
    for (QWidget* w : opt_From) w->setEnabled(l.optionsEnabled);
    for (std::size_t i = 1; i < 4; ++i) Chk_IncludeOthers[i]->setEnabled(l.optionsEnabled);
    Chk_SendNotificationEmail->setEnabled(l.Chk_SendNotificationEmailEnabled);
    Cmd_SendEmail->setEnabled(l.Cmd_SendEmailEnabled);
    filling_ = false;
}

// Copies every input at once, whichever one changed. It does not look at filling_ itself: called
// halfway through Show it would write stale widget values over the logic, so handlers that could
// run then test the flag first.
void Frm_Backup::Take() {
    BackupLogic& l = Logic();
    for (std::size_t i = 0; i < 3; ++i) l.txt_File[i] = FromQt(txt_File[i]->text());
    l.Txt_BackupInterval = FromQt(Txt_BackupInterval->text());
    // checkedId is -1 when no button is checked, and max turns that into choice 0; a checked 2
    // stays 2.
    l.Opt_Backup = std::max(0, backup_->checkedId());
    l.Opt_Destination = std::max(0, destination_->checkedId());
    l.opt_From = std::max(0, from_->checkedId());
    for (std::size_t i = 0; i < 2; ++i) l.lbl_Destination[i] = FromQt(lbl_Destination[i]->text());
    l.Chk_CompactDatabase = Chk_CompactDatabase->isChecked() ? 1 : 0;
    l.Chk_IncludeDate = Chk_IncludeDate->isChecked() ? 1 : 0;
    for (std::size_t i = 1; i < 4; ++i) l.Chk_IncludeOthers[i] = Chk_IncludeOthers[i]->isChecked() ? 1 : 0;
    l.Cmb_FTPService = FromQt(Cmb_FTPService->currentText());
    l.txt_RemoteFolder = FromQt(txt_RemoteFolder->text());
    l.Chk_SendNotificationEmail = Chk_SendNotificationEmail->isChecked() ? 1 : 0;
    l.Txt_NotificationEmail = FromQt(Txt_NotificationEmail->text());
    l.Chk_TraceStatus = Chk_TraceStatus->isChecked() ? 1 : 0;
    l.Chk_TraceDetail = Chk_TraceDetail->isChecked() ? 1 : 0;
    l.tab = SSTab1->currentIndex();
}

Frm_Backup* LoadedBackupWindow() { return g_instance.data(); }

// The parent counts only when the dialog is made. A dialog that was merely hidden is shown again
// with its old parent, and exec returns once it is hidden or closed.
void ShowBackupWindow(QWidget* parent) {
    if (!g_instance) g_instance = new Frm_Backup(parent);
    g_instance->exec();
}

}  // namespace terva
