/*
 * Shows the transfer lists in a modal dialog over the logic object that TransferWindow() returns,
 * which holds the list, the options and the state of a run. Buttons call Take to bring the
 * widgets' values into the logic and then run a command by its number. The logic answers through
 * the hooks set in WireLogic: Show refills the ordinary widgets and FillGrid the grid of files.
 * DoingSomething marks a run, during which closing, dropping files and changing the service are
 * refused. The shared Ftp() object gets its event pump here, and the destructor clears that and
 * its list view.
 */
#include "transfer/ui/frm_transfer.h"

#include <algorithm>
#include <vector>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "base/kernel/program_context.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/ui/frm_ftp_services.h"
#include "runtime/controls/choosers.h"
#include "runtime/system/run_hold.h"
#include "runtime/trace/trace_file.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_list_view.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"
#include "transfer/run/transfer_window.h"
#include "transfer/ui/transfer_form_parts.h"

namespace terva {

namespace {

using transfer_form::CaptionLabel;
using transfer_form::PathLabel;

// The one name under which the window's place is loaded and later kept, so the calls below must
// use the same one.
constexpr const char* kSection = "Transfer";
// Becomes null when the dialog is deleted, which is how ShowTransferWindow knows that it must make
// a new one.
QPointer<frm_Transfer> g_instance;

// Width of a column given in twips, in pixels of this screen.
int Twips(const QWidget* w, int twips) { return twips * w->logicalDpiX() / 1440; }

}  // namespace

frm_Transfer::frm_Transfer(QWidget* parent) : QDialog(parent) {
    setObjectName("frm_Transfer");
    SetTag(this, "46500");
    setModal(true);

    // Made in this order, which is also the order Tab moves in.
    BuildCommands();
    // The command buttons were made just before, because BuildMainTab and BuildStatusAndCommands
    // lay out buttons they take from Cmd_Doit.
    SSTab1 = Named(new QTabWidget(this), "SSTab1", 46518);
    QWidget* mainTab = BuildMainTab();
    QWidget* optionsTab = BuildOptionsTab();
    QWidget* traceTab = BuildTraceTab();
    SSTab1->addTab(mainTab, QStringLiteral("Main"));
    SSTab1->addTab(optionsTab, QStringLiteral("Options"));
    SSTab1->addTab(traceTab, QStringLiteral("Trace"));
    // Has to follow the addTab calls: it walks the window's Tab order, and the pages' controls
    // must be in it by then.
    BuildStatusAndCommands();

    WireLogic();
    LoadCaptions(this);
    // The hooks are in place by now, so Load can already reach Show and FillGrid. The constructor
    // does not fill the grid itself; that happens when the logic calls gridChanged.
    Logic().Load();
    ConnectControls();
    Show();
    WindowLoadState(this, kSection, 10200, 8400, 0);
}

// Makes one button for each command number and places none of them; the layouts pick them by
// number later.
void frm_Transfer::BuildCommands() {
    // One tag for each command, in the order of the command numbers. The array's size comes from
    // CmdCount, so a command added without a tag here would compile and get tag 0.
    const int tags[CmdCount] = {46501, 46502, 46503, 46504, 46505, 46506, 46507, 46508, 46509,
                                46510, 46511, 46512, 46513, 46514, 46515, 46516, 46517};
    for (int index = 0; index < CmdCount; ++index) {
        QPushButton* b = Element(new QPushButton(this), "Cmd_Doit", index, tags[index]);
        // Keeps Enter in a text box from pressing one of these, as a QDialog otherwise lets an
        // auto-default button do.
        b->setAutoDefault(false);
        Cmd_Doit[index] = b;
        // Take comes first, so a command sees options and addresses as they stand at the click.
        // The number is captured by value, as the loop variable does not outlive the loop.
        connect(b, &QPushButton::clicked, this, [this, index] {
            Take();
            Logic().DoCommand(index);
        });
    }
}

// Controls are made as children of the dialog in Tab order, then move to the page with the layout.
// Reordering the lines that make them changes where Tab goes, even if the layout stays the same.
QWidget* frm_Transfer::BuildMainTab() {
    auto* mainTab = new QWidget;
    Cmb_Scenario = Named(new QComboBox(this), "Cmb_Scenario", 46544);
    Cmb_Scenario->setToolTip(QStringLiteral("Select a list of files"));
    Cmb_Scenario->setMinimumWidth(140);
    Cmb_FTPService = Named(new QComboBox(this), "Cmb_FTPService", 46545);
    Cmb_FTPService->setToolTip(QStringLiteral("FTP service to use for this list"));
    Cmb_FTPService->setMinimumWidth(120);
    cmd_EditService = Named(new QPushButton(this), "cmd_EditService", 46543);
    cmd_EditService->setMaximumWidth(40);
    Lbl_InitialFolder = PathLabel(this, "Lbl_InitialFolder");
    Lbl_FTPConnected = Named(new QLabel(this), "Lbl_FTPConnected");
    Lbl_FTPConnected->setAutoFillBackground(true);
    BuildFileGrid();
    Lbl_LocalFilename = PathLabel(this, "Lbl_LocalFilename");
    Lbl_RemoteFilename = PathLabel(this, "Lbl_RemoteFilename");
    ListView_RemoteFiles = Named(new QTreeWidget(this), "ListView_RemoteFiles");
    // The tree serves as a flat list, so the space for expand marks before each row is not needed.
    ListView_RemoteFiles->setRootIsDecorated(false);
    ListView_RemoteFiles->setColumnCount(3);
    ListView_RemoteFiles->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Size"), QStringLiteral("Date")});
    // Without this, a double click could open an editor on an editable row; here it is meant for
    // ListViewDoubleClick.
    ListView_RemoteFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView_RemoteFiles->setMinimumHeight(80);
    Chk_GetAtStart = Named(new QCheckBox(this), "Chk_GetAtStart", 46525);
    Chk_SendAtExit = Named(new QCheckBox(this), "Chk_SendAtExit", 46526);
    Chk_ConfirmTransfer = Named(new QCheckBox(this), "Chk_ConfirmTransfer", 46527);
    Chk_GetTFRFile = Named(new QCheckBox(this), "Chk_GetTFRFile", 46528);
    {
        // The rows have no widget of their own yet. Their controls become children of the page
        // when v, the page's layout, takes the rows in.
        auto* top = new QHBoxLayout;
        top->addWidget(CaptionLabel(this, 46522, Cmb_Scenario));
        top->addWidget(Cmb_Scenario, 1);
        for (int c : {CmdSave, CmdSaveAs, CmdNew, CmdDeleteList, CmdSendList}) top->addWidget(Cmd_Doit[c]);
        auto* service = new QHBoxLayout;
        service->addWidget(CaptionLabel(this, 46523, Cmb_FTPService));
        service->addWidget(Cmb_FTPService, 1);
        service->addWidget(cmd_EditService);
        service->addWidget(CaptionLabel(this, 46524, nullptr));
        service->addWidget(Lbl_InitialFolder, 1);
        service->addWidget(Lbl_FTPConnected);
        auto* listButtons = new QVBoxLayout;
        for (int c : {CmdAdd, CmdRemove, CmdSort, CmdGet, CmdSend}) listButtons->addWidget(Cmd_Doit[c]);
        listButtons->addStretch(1);
        auto* grid = new QHBoxLayout;
        grid->addWidget(MSFlexGrid1, 1);
        grid->addLayout(listButtons);
        auto* remoteButtons = new QVBoxLayout;
        for (int c : {CmdList, CmdRemoteDelete, CmdNewFolder, CmdCheckFolders}) remoteButtons->addWidget(Cmd_Doit[c]);
        remoteButtons->addStretch(1);
        auto* remote = new QHBoxLayout;
        remote->addWidget(ListView_RemoteFiles, 1);
        remote->addLayout(remoteButtons);
        auto* checks = new QGridLayout;
        checks->addWidget(Chk_GetAtStart, 0, 0);
        checks->addWidget(Chk_SendAtExit, 0, 1);
        checks->addWidget(Chk_ConfirmTransfer, 1, 0);
        checks->addWidget(Chk_GetTFRFile, 1, 1);
        auto* v = new QVBoxLayout(mainTab);
        v->addLayout(top);
        v->addLayout(service);
        // The spare height is split 3 to 2 between the file grid and the remote list, so of 500
        // pixels to share the grid gets 300.
        v->addLayout(grid, 3);
        v->addWidget(Lbl_LocalFilename);
        v->addWidget(Lbl_RemoteFilename);
        v->addLayout(remote, 2);
        v->addLayout(checks);
    }
    return mainTab;
}

// The list's files: Get, Send and Zip ticks, the file, its size, date and service.
void frm_Transfer::BuildFileGrid() {
    // Set as the member at once: the grid's events reach the window while it is set up.
    MSFlexGrid1 = Named(new QTableWidget(this), "MSFlexGrid1");
    // Tab goes on to the next control; the arrows move between the cells.
    MSFlexGrid1->setTabKeyNavigation(false);
    // Column 0 is hidden, 1 to 3 hold the ticks and 4 to 7 the texts. FillGrid writes by these
    // numbers and a click passes its column on to the logic, so a column moved here must be moved
    // in both.
    MSFlexGrid1->setColumnCount(8);
    MSFlexGrid1->setHorizontalHeaderLabels({QString(), QStringLiteral("Get"), QStringLiteral("Send"),
                                            QStringLiteral("Zip"), QStringLiteral("File"), QStringLiteral("Size"),
                                            QStringLiteral("Date"), QStringLiteral("Service")});
    MSFlexGrid1->verticalHeader()->hide();
    // Whole rows, one at a time: the selection stands for the logic's single current record.
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setColumnHidden(0, true);
    // Twips, 1440 to the inch. At 96 dots per inch the 350 for "Get" gives 350 * 96 / 1440 = 23
    // pixels, with the fraction cut off. The loop starts at 1 and does not use the 0 of the hidden
    // column.
    const int widths[8] = {0, 350, 350, 300, 2200, 800, 1600, 1200};
    // A column is never narrower than its caption ("Send" outgrew 350 twips).
    for (int c = 1; c < 8; ++c)
        MSFlexGrid1->setColumnWidth(
            c, std::max(Twips(this, widths[c]), MSFlexGrid1->horizontalHeader()->sectionSizeHint(c)));
    // The last column fills whatever width remains, so the width set for "Service" above does not
    // decide its size.
    MSFlexGrid1->horizontalHeader()->setStretchLastSection(true);
    MSFlexGrid1->setMinimumHeight(120);
    // Drags over a table are delivered to its viewport, so both accepting drops and the event
    // filter are set there and not on the table.
    MSFlexGrid1->viewport()->setAcceptDrops(true);
    MSFlexGrid1->viewport()->installEventFilter(this);
    // Both colours are set together: on the light background alone, a dark theme's light text
    // would be hard to read.
    MSFlexGrid1->setStyleSheet(QStringLiteral("QTableWidget { background: rgb(255,251,240); color: black; }"));
}

QWidget* frm_Transfer::BuildOptionsTab() {
    auto* optionsTab = new QWidget;
    Lbl_NetworkFolder = PathLabel(this, "Lbl_NetworkFolder");
    Cmd_GetFolder = Named(new QPushButton(this), "Cmd_GetFolder", 46530);
    Cmd_GetFolder->setMaximumWidth(40);
    auto* tip = Named(new QLabel(this), "Lbl_ToolTip", 46531);
    tip->setWordWrap(true);
    for (int i = 0; i < 2; ++i) {
        const auto k = static_cast<std::size_t>(i);
        Chk_NotifyEmail[k] = Element(new QCheckBox(this), "Chk_NotifyEmail", i, 46532 + i);
        Txt_NotifyEmail[k] = Element(new QLineEdit(this), "Txt_NotifyEmail", i);
        // Both buttons share tag 46534, while the boxes around them count up with i: 46532 and
        // 46533 above, 46535 and 46536 below.
        Cmd_SendNotifyEmail[k] = Element(new QPushButton(this), "Cmd_SendNotifyEmail", i, 46534);
        Chk_Archive[k] = Element(new QCheckBox(this), "Chk_Archive", i, 46535 + i);
        // Txt_NotifyEmail has no handler of its own, so a typed address reaches the logic at the
        // next Take. Taking here first makes the mail use the address on screen; i says which of
        // the two is meant.
        connect(Cmd_SendNotifyEmail[k], &QPushButton::clicked, this, [this, i] {
            Take();
            Logic().Cmd_SendNotifyEmail_Click(i);
        });
    }
    Chk_CompactDatabase = Named(new QCheckBox(this), "Chk_CompactDatabase", 46537);
    {
        auto* g = new QGridLayout(optionsTab);
        g->addWidget(CaptionLabel(this, 46529, nullptr), 0, 0);
        g->addWidget(Lbl_NetworkFolder, 0, 1);
        g->addWidget(Cmd_GetFolder, 0, 2);
        g->addWidget(tip, 1, 0, 1, 3);
        for (int i = 0; i < 2; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // Each address uses two rows, 2 and 3 for i = 0, then 4 and 5 for i = 1, which is why
            // the archive boxes start at row 6.
            g->addWidget(Chk_NotifyEmail[k], 2 + 2 * i, 0, 1, 3);
            g->addWidget(Txt_NotifyEmail[k], 3 + 2 * i, 0, 1, 2);
            g->addWidget(Cmd_SendNotifyEmail[k], 3 + 2 * i, 2);
        }
        g->addWidget(Chk_Archive[0], 6, 0, 1, 3);
        g->addWidget(Chk_Archive[1], 7, 0, 1, 3);
        g->addWidget(Chk_CompactDatabase, 8, 0, 1, 3);
        g->setColumnStretch(1, 1);
        g->setRowStretch(9, 1);
    }
    return optionsTab;
}

QWidget* frm_Transfer::BuildTraceTab() {
    auto* traceTab = new QWidget;
    Lst_Trace = Named(new QListWidget(this), "Lst_Trace");
    Lst_Trace->setStyleSheet(QStringLiteral("QListWidget { background: rgb(255,251,240); color: black; }"));
    auto* clear = Named(new QPushButton(this), "Cmd_ClearTrace", 46539);
    // ClearTrace changes the logic's lines; the widget follows only with the Show after it.
    connect(clear, &QPushButton::clicked, this, [this] {
        Logic().ClearTrace();
        Show();
    });
    const char* testNames[3] = {"close AllSeas", "close Data.mdb", "ReloadAllSeasons"};
    (void)testNames;
    for (int i = 0; i < 3; ++i) {
        Cmd_test[static_cast<std::size_t>(i)] = Element(new QPushButton(this), "Cmd_test", i, 46540 + i);
        connect(Cmd_test[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            Take();
            Logic().Cmd_test_Click(i);
        });
    }
    {
        auto* v = new QVBoxLayout(traceTab);
        auto* head = new QHBoxLayout;
        head->addWidget(CaptionLabel(this, 46538, Lst_Trace));
        head->addStretch(1);
        head->addWidget(clear);
        v->addLayout(head);
        v->addWidget(Lst_Trace, 1);
        auto* tests = new QHBoxLayout;
        for (QPushButton* b : Cmd_test) tests->addWidget(b);
        tests->addStretch(1);
        v->addLayout(tests);
    }
    return traceTab;
}

// Sets the dialog's main layout from parts made earlier, then corrects the Tab order. Both status
// boxes must exist before WireLogic passes them to the progress displays.
void frm_Transfer::BuildStatusAndCommands() {
    Pic_Status = new QtPictureBox(this);
    Pic_Status->setObjectName("Pic_Status");
    Pic_FTP = new QtPictureBox(this);
    Pic_FTP->setObjectName("Pic_FTP");
    // Minimum and maximum are the same, which fixes each bar at the height of one text line plus 6
    // pixels.
    for (QtPictureBox* p : {Pic_Status, Pic_FTP}) {
        p->setMinimumHeight(fontMetrics().height() + 6);
        p->setMaximumHeight(fontMetrics().height() + 6);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Cmd_Doit[CmdHelp]);
    bottom->addStretch(1);
    bottom->addWidget(Cmd_Doit[CmdCancel]);
    bottom->addWidget(Cmd_Doit[CmdClose]);
    auto* whole = new QVBoxLayout(this);
    whole->addWidget(SSTab1, 1);
    whole->addWidget(Pic_Status);
    whole->addWidget(Pic_FTP);
    whole->addLayout(bottom);
    // Made before the tabs, the row under them came first to Tab: it goes
    // last, left to right, as it reads. Qt takes a widget whose previous
    // stop, round past the window, is already `first` as in order, so the
    // window stands as a stop while the row is moved.
    const std::vector<QWidget*> row = {Cmd_Doit[CmdHelp], Cmd_Doit[CmdCancel], Cmd_Doit[CmdClose]};
    QWidget* last = nullptr;
    // The focus chain is a ring, so the walk ends when it is back at the window. What remains in
    // last is the final Tab stop outside the row: for a chain of A, Close, B it is B.
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && std::find(row.begin(), row.end(), w) == row.end()) last = w;
    const Qt::FocusPolicy own = focusPolicy();
    setFocusPolicy(Qt::TabFocus);
    // setTabOrder puts its second widget right after its first, so the calls go from front to
    // back: last, Help, Cancel, Close. With no other Tab stop found, the row is just linked within
    // itself.
    if (last != nullptr) setTabOrder(last, row[0]);
    for (std::size_t i = 1; i < row.size(); ++i) setTabOrder(row[i - 1], row[i]);
    // The window gets its own policy back; otherwise it would remain a stop for Tab itself.
    setFocusPolicy(own);
}

// What the logic asks of the window.
void frm_Transfer::WireLogic() {
    TransferLogic& logic = Logic();
    // remote_ owns the adapter, while the logic keeps a plain pointer to it. The destructor's body
    // runs before members are destroyed, so the logic is released there while the adapter still
    // exists.
    remote_ = std::make_unique<QtListView>(ListView_RemoteFiles);
    remote_->SetIcon("Folder", style()->standardIcon(QStyle::SP_DirIcon));
    remote_->SetIcon("File", style()->standardIcon(QStyle::SP_FileIcon));
    remote_->SetIcon("UpFolder", style()->standardIcon(QStyle::SP_FileDialogToParent));
    logic.remoteList = remote_.get();
    logic.statusBar.Initialise(Pic_Status, 0, 100);
    logic.ftpProgress.Initialise(Pic_FTP, 0, 100);
    logic.refresh = [this] { Show(); };
    // Cancel is read while a transfer runs, not only between files.
    Ftp().PumpEvents = [] { QCoreApplication::processEvents(); };
    logic.gridChanged = [this] { FillGrid(); };
    // The logic counts rows from 1 and the table from 0, so its row 1 is table row 0.
    logic.selectRow = [this](int row) {
        filling_ = true;
        MSFlexGrid1->selectRow(row - 1);
        filling_ = false;
        // Shows the new highlight at once, even in the middle of a run. It comes after filling_ is
        // cleared, because a click handled in here would otherwise be dropped by the grid's
        // handler.
        QCoreApplication::processEvents();
    };
    logic.hide = [this] { transfer_form::HideKeepingPlace(*this, kSection); };
    logic.unload = [this] { Unload(); };
    logic.editServices = [this] { ShowFtpServices(this); };
    // The string goes both ways: it brings the present folder in and takes the chosen one out, and
    // the result says whether to use it.
    logic.chooseFolder = [this](std::string& folder) {
        return ChooseFolder(reinterpret_cast<std::intptr_t>(this), folder, "Network folder");
    };
    // The result of BrowseFiles is not looked at. The vector starts empty, so when nothing is
    // added to it the logic gets an empty list.
    logic.chooseFiles = [] {
        std::vector<std::string> files;
        BrowseFiles(files, "", "*");
        return files;
    };
    logic.showTraceIfMessages = [] { return ShowTraceIfMessages(); };
}

// clicked and activated come from the user and not from setChecked or setCurrentIndex, so Show can
// refill the controls without starting these handlers and they need no test of filling_.
void frm_Transfer::ConnectControls() {
    connect(Cmb_Scenario, &QComboBox::activated, this, [this] {
        Take();
        Logic().ListChooserClick();
    });
    connect(Cmb_FTPService, &QComboBox::activated, this, [this] {
        // A run goes on with its service: the chooser shows it again.
        if (Logic().DoingSomething) {
            Show();
            return;
        }
        Take();
        Logic().ServiceChooserClick();
    });
    connect(cmd_EditService, &QPushButton::clicked, this, [this] {
        Logic().EditService();
        Show();
    });
    connect(Cmd_GetFolder, &QPushButton::clicked, this, [this] {
        TransferLogic& l = Logic();
        // Works on a copy, from which closing slashes are cut before the chooser opens:
        // "D:/lists//" becomes "D:/lists", while a lone "/" stays, as one character is kept. The
        // logic's field changes only if a folder is chosen.
        std::string folder = l.Lbl_NetworkFolder;
        while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
        if (l.chooseFolder(folder)) {
            l.Lbl_NetworkFolder = folder;
            Show();
        }
    });
    for (QCheckBox* c : {Chk_GetAtStart, Chk_SendAtExit}) {
        connect(c, &QCheckBox::clicked, this, [this] {
            Take();
            Logic().StartExitClick();
        });
    }
    connect(Chk_GetTFRFile, &QCheckBox::clicked, this, [this] {
        Take();
        Logic().GetTFRFileClick();
    });
    // These options need nothing done at once, so a click just stores them.
    for (QCheckBox* c : {Chk_ConfirmTransfer, Chk_NotifyEmail[0], Chk_NotifyEmail[1], Chk_Archive[0], Chk_Archive[1],
                         Chk_CompactDatabase}) {
        connect(c, &QCheckBox::clicked, this, [this] { Take(); });
    }
    connect(MSFlexGrid1, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (filling_) return;
        // GridClick is given the row alone, so the column must be handed over before it. Table
        // rows count from 0 and records from 1, hence row + 1.
        Logic().ColumnAtX(column);
        Logic().GridClick(row + 1);
    });
    connect(ListView_RemoteFiles, &QTreeWidget::itemClicked, this, [] { Ftp().ListViewClick(); });
    // Queued, so the call comes after the tree has finished with its own mouse or key event. A
    // handler that refills the list then cannot delete the item while the tree is still using it.
    connect(
        ListView_RemoteFiles, &QTreeWidget::itemActivated, this, [] { Ftp().ListViewDoubleClick(); },
        Qt::QueuedConnection);
}

// Ftp() is shared and does not end with this window. Its list view and pump are cleared before the
// logic is released, so a later transfer cannot reach widgets that are gone.
frm_Transfer::~frm_Transfer() {
    if (ProgramStarted()) {
        Ftp().ListView(nullptr);
        Ftp().PumpEvents = nullptr;
        ReleaseTransferWindow();
    }
}

TransferLogic& frm_Transfer::Logic() { return TransferWindow(); }

void frm_Transfer::Activate() { Logic().Form_Activate(); }

// Runs each time the dialog is shown, so a hidden window that is opened again is activated again
// without a new Load.
void frm_Transfer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

void frm_Transfer::closeEvent(QCloseEvent* event) {
    // Taken first, so that QueryUnload decides on what the widgets hold now, including addresses
    // typed since the last command.
    Take();
    // The order counts: during a run the first test already refuses, and QueryUnload is not asked.
    // Otherwise a false from it keeps the window open.
    if (Logic().DoingSomething || !Logic().QueryUnload(0)) {
        event->ignore();
        return;
    }
    event->accept();
    Unload();
}

// Esc acts as the Cancel button. QDialog's own reject is not called, so the window goes away only
// if the logic calls its hide or unload hook.
void frm_Transfer::reject() {
    Take();
    Logic().DoCommand(CmdCancel);
}

void frm_Transfer::Unload() { transfer_form::UnloadWindow(*this, g_instance, kSection); }

// Returning true keeps an event from the table, which would otherwise apply its own drag handling.
// Events of other kinds or for other objects go on to QDialog.
bool frm_Transfer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MSFlexGrid1->viewport()) {
        const bool dragEvent =
            event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop;
        // A drop is "&Add" by the mouse: off while a run walks the list.
        if (dragEvent && Logic().DoingSomething) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Drag-enter and drag-move events both derive from QDropEvent, so one cast serves the
            // two.
            auto* e = static_cast<QDropEvent*>(event);
            if (e->mimeData()->hasUrls()) {
                // Copy is set whatever the source proposes, since a source told that its files
                // were moved might delete them.
                e->setDropAction(Qt::CopyAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            QStringList files;
            for (const QUrl& u : e->mimeData()->urls()) {
                // Entries that are not local files are passed over: two files dropped with a web
                // link give a list of two. If none is left, the drop is not accepted, yet it is
                // still kept from the table.
                if (u.isLocalFile()) files << u.toLocalFile();
            }
            if (!files.isEmpty()) {
                e->setDropAction(Qt::CopyAction);
                e->accept();
                DropFiles(files);
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frm_Transfer::DropFiles(const QStringList& files) {
    std::vector<std::string> list;
    for (const QString& f : files) list.push_back(FromQt(f));
    // Brings typed values into the logic before the files are added, so a refresh set off by
    // adding them does not put older text back into the boxes.
    Take();
    Logic().DropFiles(list);
}

// Builds the whole grid anew from the logic's list, so nothing may be kept in the cells alone; a
// tick changes by changing its record and filling again.
void frm_Transfer::FillGrid() {
    const TransferLogic& l = Logic();
    filling_ = true;
    // Deletes the old cells but keeps the headers. The row count is then set from the list, and an
    // empty list leaves no rows.
    MSFlexGrid1->clearContents();
    MSFlexGrid1->setRowCount(l.list.FileCount());
    const QIcon icons[3] = {style()->standardIcon(QStyle::SP_ArrowLeft), style()->standardIcon(QStyle::SP_ArrowRight),
                            style()->standardIcon(QStyle::SP_DialogSaveButton)};
    // Records count from 1 and table rows from 0, so record i goes into row i - 1.
    for (int i = 1; i <= l.list.FileCount(); ++i) {
        const TransferRecord& r = l.list.Record(i);
        const std::int16_t flags[3] = {r.GetFlag, r.SendFlag, r.ZipFlag};
        const char* keys[3] = {"GET", "SEND", "ZIP"};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem;
            // The state is kept as a word beside the icon. A record with Get and Zip set but not
            // Send gets "GET", "BLANK" and "ZIP" in columns 1 to 3, with icons in the first and
            // third.
            item->setData(Qt::UserRole, QString::fromLatin1(flags[c] != 0 ? keys[c] : "BLANK"));
            if (flags[c] != 0) item->setIcon(icons[c]);
            MSFlexGrid1->setItem(i - 1, c + 1, item);
        }
        auto text = [&](int c, const std::string& t) {
            auto* item = new QTableWidgetItem(ToQt(t));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            MSFlexGrid1->setItem(i - 1, c, item);
        };
        text(4, l.LocalDisplayName(i));
        // A negative size marks a file that was not found, which shows as "not exist" with "-" for
        // its date. Size 0 is an empty file that exists and keeps its own texts.
        text(5, r.FileSize >= 0 ? r.SizeText : "not exist");
        text(6, r.FileSize >= 0 ? r.DateText : "-");
        text(7, r.Service);
    }
    // CurrentRecord may point at no record, as in an empty list, so it is tested before use;
    // record 3 selects row 2.
    if (l.list.IsCurrentRecord()) MSFlexGrid1->selectRow(l.list.CurrentRecord - 1);
    filling_ = false;
}

// Refills everything but the grid, which has its own hook because rebuilding it is more work and
// moves the selection.
void frm_Transfer::Show() {
    const TransferLogic& l = Logic();
    filling_ = true;
    Cmb_Scenario->clear();
    for (const std::string& n : l.scenarioNames) Cmb_Scenario->addItem(ToQt(n));
    // A name missing from the list gives -1, which leaves the box without a choice; the service
    // box below behaves the same.
    Cmb_Scenario->setCurrentIndex(Cmb_Scenario->findText(ToQt(l.Cmb_Scenario)));
    Cmb_FTPService->clear();
    for (const std::string& n : l.serviceNames) Cmb_FTPService->addItem(ToQt(n));
    Cmb_FTPService->setCurrentIndex(Cmb_FTPService->findText(ToQt(l.Cmb_FTPService)));
    Lbl_InitialFolder->setText(ToQt(l.Lbl_InitialFolder));
    Lbl_FTPConnected->setText(ToQt(l.Lbl_FTPConnected));
    Lbl_LocalFilename->setText(ToQt(l.Lbl_LocalFilename));
    Lbl_RemoteFilename->setText(ToQt(l.Lbl_RemoteFilename));
    Chk_GetAtStart->setChecked(l.Chk_GetAtStart != 0);
    Chk_SendAtExit->setChecked(l.Chk_SendAtExit != 0);
    Chk_ConfirmTransfer->setChecked(l.Chk_ConfirmTransfer != 0);
    Chk_GetTFRFile->setChecked(l.Chk_GetTFRFile != 0);
    Lbl_NetworkFolder->setText(ToQt(l.Lbl_NetworkFolder));
    for (std::size_t i = 0; i < 2; ++i) {
        Chk_NotifyEmail[i]->setChecked(l.Chk_NotifyEmail[i] != 0);
        // Equal text is left alone, because setText would send the cursor to the end while the
        // user is typing.
        if (Txt_NotifyEmail[i]->text() != ToQt(l.Txt_NotifyEmail[i]))
            Txt_NotifyEmail[i]->setText(ToQt(l.Txt_NotifyEmail[i]));
        Chk_Archive[i]->setChecked(l.Chk_Archive[i] != 0);
        Chk_NotifyEmail[i]->setEnabled(l.notifyEnabled);
        // Off during a run, with the test buttons: they act on the run's
        // direction and season.
        Cmd_SendNotifyEmail[i]->setEnabled(l.notifyEnabled && l.editEnabled);
    }
    for (QPushButton* b : Cmd_test) b->setEnabled(l.editEnabled);
    Chk_CompactDatabase->setChecked(l.Chk_CompactDatabase != 0);
    // Cmd_Doit is keyed by command number, and the same number indexes the logic's flags.
    for (auto& [index, b] : Cmd_Doit) b->setEnabled(l.cmdEnabled[static_cast<std::size_t>(index)]);
    // An empty caption leaves the button's present text in place, so the logic needs to fill it
    // only when the wording changes.
    if (!l.getCaption.empty()) Cmd_Doit[CmdGet]->setText(ToQt(l.getCaption));
    if (!l.sendCaption.empty()) Cmd_Doit[CmdSend]->setText(ToQt(l.sendCaption));
    for (QCheckBox* c : {Chk_GetAtStart, Chk_SendAtExit}) c->setEnabled(l.startExitEnabled);
    for (QPushButton* b : {Cmd_GetFolder, cmd_EditService}) b->setEnabled(l.editEnabled);
    Cmb_FTPService->setEnabled(l.serviceEnabled);
    Chk_ConfirmTransfer->setEnabled(l.confirmEnabled);
    transfer_form::ShowTraceLines(*Lst_Trace, l.Lst_Trace);
    filling_ = false;
}

// Reads the controls a user can edit. The network folder, the labels and the grid's ticks are not
// read back, as they are changed in the logic first and merely shown here.
void frm_Transfer::Take() {
    TransferLogic& l = Logic();
    l.Cmb_Scenario = FromQt(Cmb_Scenario->currentText());
    l.Cmb_FTPService = FromQt(Cmb_FTPService->currentText());
    l.Chk_GetAtStart = Chk_GetAtStart->isChecked() ? 1 : 0;
    l.Chk_SendAtExit = Chk_SendAtExit->isChecked() ? 1 : 0;
    l.Chk_ConfirmTransfer = Chk_ConfirmTransfer->isChecked() ? 1 : 0;
    l.Chk_GetTFRFile = Chk_GetTFRFile->isChecked() ? 1 : 0;
    for (std::size_t i = 0; i < 2; ++i) {
        l.Chk_NotifyEmail[i] = Chk_NotifyEmail[i]->isChecked() ? 1 : 0;
        l.Txt_NotifyEmail[i] = FromQt(Txt_NotifyEmail[i]->text());
        l.Chk_Archive[i] = Chk_Archive[i]->isChecked() ? 1 : 0;
    }
    l.Chk_CompactDatabase = Chk_CompactDatabase->isChecked() ? 1 : 0;
}

// Null when no dialog exists, so callers must test it; a dialog that is hidden is still returned.
frm_Transfer* LoadedTransferWindow() { return g_instance.data(); }

// A dialog that still exists is used again, and the parent passed then has no effect. exec blocks
// the caller until the dialog is hidden or closed.
void ShowTransferWindow(QWidget* parent) {
    if (!g_instance) g_instance = new frm_Transfer(parent);
    g_instance->exec();
}

}  // namespace terva
