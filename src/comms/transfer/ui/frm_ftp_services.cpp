/*
 * Builds the services window in code and ties it to FtpServicesLogic, which makes the decisions.
 * Signals of the controls go to the logic, and the logic reads and changes the window through the
 * private IFtpServicesView overrides, which find most controls by object name and index.
 * Construction runs in a fixed order: widgets and layouts, then the adapters and the logic, then
 * loading, and the change signals last. One instance is kept in g_instance; hiding leaves it
 * loaded for the next opening, while closing saves its placement and schedules its deletion. While
 * the form exists it also replaces the event pump of the transfer object.
 */
#include "comms/transfer/ui/frm_ftp_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "comms/transfer/cftp.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_list_view.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {

// Loading and saving the window state must use the same section, or the placement saved on hiding
// and closing is not found again.
constexpr const char* kSection = "FTPServices";
using enum FtpServicesLogic::Command;
// A QPointer turns null by itself when the form is destroyed another way, for instance along with
// its parent, so LoadedFtpServices never returns a dangling pointer.
QPointer<frm_FTPServices> g_instance;

// The buddy is the control that takes the focus when the caption's mnemonic key is pressed. The
// index is that of the label within its own name, not of the field: "Label1" with index 7 belongs
// to Txt_Service[6].
QLabel* Caption(QWidget* owner, const char* name, int tag, int index, QWidget* buddy) {
    auto* l = Element(new QLabel(owner), name, index, tag);
    l->setBuddy(buddy);
    return l;
}

}  // namespace

frm_FTPServices::frm_FTPServices(CFtp& ftp, QWidget* parent) : QDialog(parent) {
    setObjectName("frm_FTPServices");
    SetTag(this, "63300");
    setModal(true);

    Lst_Services = Named(new QListWidget(this), "Lst_Services");
    Lst_Services->setMinimumWidth(140);

    QGridLayout* fields = BuildServiceFields();
    // The buttons must exist before any layout below takes them: Cmd_Doit is a map, and asking it
    // for a missing index would insert a null pointer. BuildRemoteBrowser depends on this too.
    BuildCommands();
    auto* servicesColumn = new QVBoxLayout;
    servicesColumn->addWidget(Lst_Services, 1);
    auto* serviceButtons = new QHBoxLayout;
    serviceButtons->addWidget(Cmd_Doit[CmdAdd]);
    serviceButtons->addWidget(Cmd_Doit[CmdRemove]);
    servicesColumn->addLayout(serviceButtons);
    auto* top = new QHBoxLayout;
    top->addLayout(servicesColumn, 1);
    top->addLayout(fields, 2);
    QHBoxLayout* browser = BuildRemoteBrowser();

    Pic_Progress = new QtPictureBox(this);
    Pic_Progress->setObjectName("Pic_Progress");
    // Equal minimum and maximum keep the progress bar one text line high, however the window is
    // resized.
    Pic_Progress->setMinimumHeight(fontMetrics().height() + 6);
    Pic_Progress->setMaximumHeight(fontMetrics().height() + 6);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Cmd_Doit[CmdHelp]);
    bottom->addWidget(Cmd_Doit[CmdSave]);
    bottom->addStretch(1);
    bottom->addWidget(Cmd_Doit[CmdOk]);

    auto* whole = new QVBoxLayout(this);
    whole->addLayout(top);
    whole->addLayout(browser, 1);
    whole->addWidget(Pic_Progress);
    whole->addLayout(bottom);

    // Tab order: the list, the fields in their order, the browser, the buttons.
    QWidget* order[] = {Lst_Services,         Cmd_Doit[CmdAdd],       Cmd_Doit[CmdRemove],
                        Txt_Service[0],       Cmb_Protocol,           Txt_Service[1],
                        Cmd_GetFolder,        Txt_Service[6],         Txt_Service[2],
                        Txt_Service[3],       Chk_Anonymous,          Txt_Service[4],
                        Txt_Service[5],       Cmd_UseCurrentFolder,   Chk_LowerCase,
                        Chk_LogFilesSent,     Chk_ZipFiles,           Txt_Notes,
                        ListView_RemoteFiles, Cmd_Doit[CmdList],      Cmd_Doit[CmdDisconnect],
                        Cmd_Doit[CmdDelete],  Cmd_Doit[CmdNewFolder], Cmd_Doit[CmdRenameFolder],
                        Cmd_Doit[CmdCancel],  Cmd_Doit[CmdHelp],      Cmd_Doit[CmdSave],
                        Cmd_Doit[CmdOk]};
    // setTabOrder links only two widgets at a time, so the chain is made pair by pair, and each
    // step must start at the widget where the previous one ended.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // Load fills the controls through the view, so the adapters and the logic have to be there
    // first. The change signals are connected only after it, so that filling the fields does not
    // reach the logic as edits.
    WireLogic(ftp);
    LoadCaptions(this);
    logic_->Load();
    ConnectControls();
    WindowLoadState(this, kSection, 9600, 7800, 0);
}

// The chosen service's fields, a caption beside each.
QGridLayout* frm_FTPServices::BuildServiceFields() {
    // The line edits share one name and differ by index, 0 to 6; the notes box below takes index 7
    // of the same name, though it is a different widget class and has its own member.
    for (int i = 0; i < 7; ++i)
        Txt_Service[static_cast<std::size_t>(i)] = Element(new QLineEdit(this), "Txt_Service", i);
    Txt_Notes = Element(new QPlainTextEdit(this), "Txt_Service", 7);
    Txt_Notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of being typed into the notes, which keeps the tab
    // order of the window working.
    Txt_Notes->setTabChangesFocus(true);
    Txt_Notes->setMinimumHeight(48);
    Txt_Service[3]->setEchoMode(QLineEdit::Password);
    // The style property takes a character code; 42 is the asterisk, shown for each character of
    // the password.
    Txt_Service[3]->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    Txt_Service[6]->setMaximumWidth(80);

    Cmb_Protocol = Named(new QComboBox(this), "Cmb_Protocol");
    Cmd_GetFolder = Named(new QPushButton(this), "Cmd_GetFolder", 63312);
    Cmd_GetFolder->setMaximumWidth(40);
    Cmd_UseCurrentFolder = Named(new QPushButton(this), "Cmd_UseCurrentFolder", 63313);
    Chk_Anonymous = Named(new QCheckBox(this), "Chk_Anonymous", 63314);
    Chk_LowerCase = Named(new QCheckBox(this), "Chk_LowerCase", 63315);
    Chk_LogFilesSent = Named(new QCheckBox(this), "Chk_LogFilesSent", 63316);
    Chk_ZipFiles = Named(new QCheckBox(this), "Chk_ZipFiles", 63317);

    auto* fields = new QGridLayout;
    int row = 0;
    // Adds one grid row and moves on. A box without a companion spans columns 1 and 2; with one,
    // it keeps to column 1 and the companion goes in column 2. The row counter is shared with the
    // lines that add a widget directly, which must therefore advance it themselves.
    auto addRow = [&](QLabel* l, QWidget* box, QWidget* extra = nullptr) {
        fields->addWidget(l, row, 0);
        fields->addWidget(box, row, 1, 1, extra ? 1 : 2);
        if (extra) fields->addWidget(extra, row, 2);
        ++row;
    };
    addRow(Caption(this, "Label1", 63318, 0, Txt_Service[0]), Txt_Service[0]);
    addRow(Caption(this, "Label1", 63325, 6, Cmb_Protocol), Cmb_Protocol);
    Lbl_Service1 = Caption(this, "Lbl_Service", 63319, 1, Txt_Service[1]);
    addRow(Lbl_Service1, Txt_Service[1], Cmd_GetFolder);
    addRow(Caption(this, "Label1", 63320, 7, Txt_Service[6]), Txt_Service[6]);
    addRow(Caption(this, "Label1", 63321, 2, Txt_Service[2]), Txt_Service[2]);
    addRow(Caption(this, "Label1", 63322, 3, Txt_Service[3]), Txt_Service[3]);
    // A check box carries its own caption, so column 0 stays empty in its row.
    fields->addWidget(Chk_Anonymous, row++, 1, 1, 2);
    addRow(Caption(this, "Label1", 63323, 4, Txt_Service[4]), Txt_Service[4]);
    addRow(Caption(this, "Label1", 63324, 5, Txt_Service[5]), Txt_Service[5], Cmd_UseCurrentFolder);
    fields->addWidget(Chk_LowerCase, row++, 1, 1, 2);
    fields->addWidget(Chk_LogFilesSent, row++, 1, 1, 2);
    fields->addWidget(Chk_ZipFiles, row++, 1, 1, 2);
    auto* noteLabel = Caption(this, "Label1", 63326, 1, Txt_Notes);
    fields->addWidget(noteLabel, row, 0, Qt::AlignTop);
    fields->addWidget(Txt_Notes, row++, 1, 1, 2);
    fields->setColumnStretch(1, 1);
    return fields;
}

// Creates the command buttons from pairs of command index and caption tag. The index is the
// button's key in Cmd_Doit, its control index and the number handed to the logic on a click, so
// one table keeps the three in step.
void frm_FTPServices::BuildCommands() {
    const std::pair<int, int> commands[] = {{CmdOk, 63301},     {CmdCancel, 63302},    {CmdAdd, 63303},
                                            {CmdRemove, 63304}, {CmdList, 63305},      {CmdDisconnect, 63306},
                                            {CmdDelete, 63307}, {CmdNewFolder, 63308}, {CmdRenameFolder, 63309},
                                            {CmdHelp, 63310},   {CmdSave, 63311}};
    for (const auto& [index, tag] : commands) {
        QPushButton* b = Element(new QPushButton(this), "Cmd_Doit", index, tag);
        // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
        // then take Enter away from Ok, which is made the default below.
        b->setAutoDefault(false);
        Cmd_Doit[index] = b;
        // The index is copied into the handler because the loop variable is gone by the time of a
        // click. logic_ is still null here and is read only when the click arrives, after the
        // constructor has set it.
        connect(b, &QPushButton::clicked, this, [this, index = index] { logic_->Cmd_Doit_Click(index); });
    }
    Cmd_Doit[CmdOk]->setDefault(true);
    Cmd_Doit[CmdSave]->setEnabled(false);
}

// The remote folder's files, with the commands that act on it.
QHBoxLayout* frm_FTPServices::BuildRemoteBrowser() {
    Lbl_FTPConnected = Named(new QLabel(this), "Lbl_FTPConnected");
    Lbl_FTPConnected->setAutoFillBackground(true);
    Lbl_FTPConnected->setFrameShape(QFrame::Panel);
    Lbl_FTPConnected->setFrameShadow(QFrame::Sunken);
    ListView_RemoteFiles = Named(new QTreeWidget(this), "ListView_RemoteFiles");
    // The tree widget serves as a flat table with columns, so the space for expand arrows is
    // dropped.
    ListView_RemoteFiles->setRootIsDecorated(false);
    ListView_RemoteFiles->setColumnCount(3);
    ListView_RemoteFiles->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Size"), QStringLiteral("Date")});
    ListView_RemoteFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView_RemoteFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView_RemoteFiles->header()->setStretchLastSection(true);
    ListView_RemoteFiles->setColumnWidth(0, 180);
    ListView_RemoteFiles->setColumnWidth(1, 90);
    ListView_RemoteFiles->setMinimumHeight(120);
    auto* browser = new QHBoxLayout;
    auto* browserLeft = new QVBoxLayout;
    browserLeft->addWidget(Lbl_FTPConnected);
    browserLeft->addWidget(ListView_RemoteFiles, 1);
    browser->addLayout(browserLeft, 1);
    auto* remoteButtons = new QVBoxLayout;
    for (int c : {CmdList, CmdDisconnect, CmdDelete, CmdNewFolder, CmdRenameFolder, CmdCancel}) {
        remoteButtons->addWidget(Cmd_Doit[c]);
    }
    remoteButtons->addStretch(1);
    browser->addLayout(remoteButtons);
    return browser;
}

// Creates the adapters before the logic, since the view's accessors dereference them as soon as
// the logic asks. The cast to IFtpServicesView compiles only inside the class, because that base
// is private.
void frm_FTPServices::WireLogic(CFtp& ftp) {
    services_ = std::make_unique<QtListBox>(Lst_Services);
    protocols_ = std::make_unique<QtComboBox>(Cmb_Protocol, ListKind::ComboBox);
    files_ = std::make_unique<QtListView>(ListView_RemoteFiles);
    files_->SetIcon("Folder", style()->standardIcon(QStyle::SP_DirIcon));
    files_->SetIcon("File", style()->standardIcon(QStyle::SP_FileIcon));
    files_->SetIcon("UpFolder", style()->standardIcon(QStyle::SP_FileDialogToParent));
    logic_ = std::make_unique<FtpServicesLogic>(ftp, static_cast<IFtpServicesView&>(*this));
    // Cancel is read while a transfer runs, not only after it.
    ftp_ = &ftp;
    // The transfer object has a single pump, so the former one is kept and the destructor puts it
    // back; otherwise this form's pump would stay in use after the form is gone.
    previousPump_ = ftp.PumpEvents;
    ftp.PumpEvents = [] { QCoreApplication::processEvents(); };
}

void frm_FTPServices::ConnectControls() {
    // This signal follows the current row, so it also comes from the arrow keys and from code that
    // changes the row, not only from the mouse.
    connect(Lst_Services, &QListWidget::currentRowChanged, this, [this] { logic_->Services_Click(); });
    for (int i = 0; i < 7; ++i) {
        // textChanged is also sent when SetServiceText puts in a different text, so once connected
        // the logic hears of its own changes as well as the user's typing.
        connect(Txt_Service[static_cast<std::size_t>(i)], &QLineEdit::textChanged, this,
                [this, i] { logic_->Services_Change(i); });
    }
    connect(Txt_Notes, &QPlainTextEdit::textChanged, this, [this] { logic_->Services_Change(7); });
    connect(Chk_Anonymous, &QCheckBox::clicked, this, [this] {
        // A click chooses on or off; grey only comes from a new service.
        if (Chk_Anonymous->checkState() == Qt::PartiallyChecked) Chk_Anonymous->setCheckState(Qt::Checked);
        // From here on clicks alternate between on and off, until SetCheckValue is given 2 again.
        // The handler listens to clicked, which setCheckState does not send, so the correction
        // above does not call it a second time.
        Chk_Anonymous->setTristate(false);
        logic_->Anonymous_Click();
    });
    connect(Chk_LowerCase, &QCheckBox::toggled, this, [this] { logic_->Flag_Click(); });
    connect(Chk_LogFilesSent, &QCheckBox::toggled, this, [this] { logic_->Flag_Click(); });
    connect(Cmb_Protocol, &QComboBox::currentIndexChanged, this, [this] { logic_->Flag_Click(); });
    connect(Cmd_GetFolder, &QPushButton::clicked, this, [this] { logic_->GetFolder_Click(); });
    connect(Cmd_UseCurrentFolder, &QPushButton::clicked, this, [this] { logic_->UseCurrentFolder_Click(); });
    connect(ListView_RemoteFiles, &QTreeWidget::itemClicked, this, [this] { logic_->RemoteFiles_Click(); });
    // Queued: the new listing replaces the rows while the view still
    // handles the double click on one of them.
    connect(
        ListView_RemoteFiles, &QTreeWidget::itemActivated, this, [this] { logic_->RemoteFiles_DblClick(); },
        Qt::QueuedConnection);
}

frm_FTPServices::~frm_FTPServices() {
    // The logic detaches the list view from the transfer object first.
    logic_.reset();
    // The form holds a plain pointer, so the transfer object has to outlive it.
    if (ftp_) ftp_->PumpEvents = previousPump_;
}

void frm_FTPServices::Status(std::string_view text) { logic_->Status(text); }

void frm_FTPServices::Activate() { logic_->Activate(); }

// Runs at every showing, so a form that was only hidden is activated again when it is reopened.
void frm_FTPServices::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

// The logic may refuse the close, and the window then stays open with nothing saved or unloaded.
// An accepted close hides the dialog, which ends the exec loop in ShowFtpServices.
void frm_FTPServices::closeEvent(QCloseEvent* event) {
    if (!logic_->QueryUnload()) {
        event->ignore();
        return;
    }
    WindowSaveState(this, kSection);
    logic_->Unload();
    event->accept();
    // Unloaded: the next opening makes the window anew.
    if (g_instance == this) g_instance = nullptr;
    // Deletion waits for the event loop, because the form is still handling its own close event
    // here. Clearing g_instance above makes LoadedFtpServices answer null in the meantime.
    deleteLater();
}

// The base version is not called, so Escape never closes the window, and with no operation running
// it does nothing.
void frm_FTPServices::reject() {
    // Escape is the Cancel button, which only stops a remote operation.
    if (logic_->Busy()) logic_->Cmd_Doit_Click(FtpServicesLogic::CmdCancel);
}

// Index 7 is the notes and 0 to 6 are the line edits; any other index gives an empty text. Notes
// shown as "a", line feed, "b" come back with CR LF between the letters, and SetServiceText
// reverses this.
std::string frm_FTPServices::ServiceText(int index) const {
    if (index == 7) {
        // The services file keeps line breaks as CR LF pairs.
        return FromQt(Txt_Notes->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    }
    if (index < 0 || index > 6) return {};
    return FromQt(Txt_Service[static_cast<std::size_t>(index)]->text());
}

void frm_FTPServices::SetServiceText(int index, std::string_view text) {
    if (index == 7) {
        Txt_Notes->setPlainText(ToQt(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    } else if (index >= 0 && index <= 6) {
        Txt_Service[static_cast<std::size_t>(index)]->setText(ToQt(text));
    }
}

// Only direct children are searched, so the check boxes must keep the form itself as their parent.
// An unknown name gives null, which CheckValue reports as 0 and SetCheckValue ignores.
QCheckBox* frm_FTPServices::Check(std::string_view name) const {
    return findChild<QCheckBox*>(ToQt(name), Qt::FindDirectChildrenOnly);
}

// The logic's numbers are 0 for off, 1 for on and 2 for grey.
int frm_FTPServices::CheckValue(std::string_view name) const {
    const QCheckBox* box = Check(name);
    if (!box) return 0;
    switch (box->checkState()) {
        case Qt::Checked: return 1;
        case Qt::PartiallyChecked: return 2;
        default: return 0;
    }
}

void frm_FTPServices::SetCheckValue(std::string_view name, int value) {
    QCheckBox* box = Check(name);
    if (!box) return;
    // Only the value 2 leaves the box with three states; for 0 and 1 the user's next clicks stay
    // between on and off. A value outside 0 to 2 clears the box.
    box->setTristate(value == 2);
    box->setCheckState(value == 1 ? Qt::Checked : (value == 2 ? Qt::PartiallyChecked : Qt::Unchecked));
}

// Finds a control by name and index. A negative index asks for a control without an "Index"
// property, any other for an exact match: "Label1" with index 7 passes over the other labels of
// that name and returns the caption of Txt_Service[6]. Null when nothing fits, and the setters
// below then do nothing.
QWidget* frm_FTPServices::Control(const FtpControl& control) const {
    const QString name = ToQt(control.name);
    for (QWidget* w : findChildren<QWidget*>(name, Qt::FindDirectChildrenOnly)) {
        const QVariant index = w->property("Index");
        if (control.index < 0 ? !index.isValid() : (index.isValid() && index.toInt() == control.index)) return w;
    }
    return nullptr;
}

void frm_FTPServices::SetEnabled(const FtpControl& control, bool on) {
    if (QWidget* w = Control(control)) w->setEnabled(on);
}

void frm_FTPServices::SetVisible(const FtpControl& control, bool on) {
    if (QWidget* w = Control(control)) w->setVisible(on);
}

void frm_FTPServices::SetCaption(const FtpControl& control, std::string_view caption) {
    // The cast gives null for a missing control and for any that is not a label, so captions of
    // buttons and check boxes cannot be changed this way.
    if (auto* l = qobject_cast<QLabel*>(Control(control))) l->setText(ToQt(caption));
}

void frm_FTPServices::SetConnectedLabel(std::string_view caption, std::uint32_t colour) {
    SetLabelStatus(Lbl_FTPConnected, caption, colour);
}

void frm_FTPServices::SelectName() {
    Txt_Service[0]->selectAll();
    Txt_Service[0]->setFocus();
}

// Hiding ends the modal loop but keeps the form, its logic and its replaced event pump; the next
// ShowFtpServices shows the same object again.
void frm_FTPServices::Hide() {
    WindowSaveState(this, kSection);
    hide();
}

// The address of the form object serves as the handle; it is not a native window handle.
std::intptr_t frm_FTPServices::Handle() const { return reinterpret_cast<std::intptr_t>(this); }

// These references point into adapters owned by the form, valid from WireLogic until the form is
// destroyed.
IListControl& frm_FTPServices::Services() { return *services_; }
IListControl& frm_FTPServices::Protocols() { return *protocols_; }
IListViewControl& frm_FTPServices::RemoteFiles() { return *files_; }
IPictureBox* frm_FTPServices::ProgressBox() { return Pic_Progress; }

frm_FTPServices* LoadedFtpServices() { return g_instance.data(); }

// The parent counts only when the form is created; a form that was merely hidden keeps the parent
// of its first opening.
void ShowFtpServices(QWidget* parent) {
    if (!g_instance) g_instance = new frm_FTPServices(Ftp(), parent);
    g_instance->exec();
}

}  // namespace terva
