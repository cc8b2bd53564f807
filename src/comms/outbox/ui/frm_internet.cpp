/*
 * Builds the modal outbox window in code and keeps its widgets in step with the outbox model
 * behind the reference logic_. Most user actions go through Run: PullSettings copies the settings
 * widgets into the model, the model does the work, and Refresh writes lists, texts and enabled
 * states back. In the other direction the model reaches the window through callbacks set in the
 * constructor. The flag filling_ marks stretches where the code itself writes to widgets, so that
 * their change signals start no command. A hidden window is kept for reuse; after an unload the
 * next show makes a new one.
 */
#include "comms/outbox/ui/frm_internet.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "base/kernel/program_context.h"
#include "base/vb/rgb_colours.h"
#include "comms/messages/send_email.h"
#include "comms/messages/sms.h"
#include "comms/outbox/outbox_service.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/ui/frm_ftp_services.h"
#include "editors/farms/frm_farms.h"
#include "runtime/controls/choosers.h"
#include "runtime/files/file_lists.h"
#include "runtime/system/owner.h"
#include "runtime/system/shell.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {

constexpr const char* kSection = "Internet";
// Becomes null by itself when Qt deletes the window, for example together with its parent. Unload
// clears it earlier than that, because an unloaded window lives on until its deferred deletion.
QPointer<Frm_Internet> g_instance;

// The buddy receives the focus when the label's shortcut letter is pressed, so the control must
// exist before its caption is made. That is why the builders create the fields first and the
// captions while laying out.
QLabel* Caption(QWidget* parent, int tag, QWidget* buddy = nullptr) {
    auto* label = Named(new QLabel(parent), "Label1", tag);
    if (buddy) label->setBuddy(buddy);
    return label;
}

// Rows can be picked in groups but not typed over: the model owns the row texts, and Fill would
// overwrite an edit at the next refresh.
QTreeWidget* Queue(QWidget* parent, const char* name, const QStringList& headers) {
    auto* list = Named(new QTreeWidget(parent), name);
    list->setRootIsDecorated(false);
    list->setColumnCount(static_cast<int>(headers.size()));
    list->setHeaderLabels(headers);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setMinimumHeight(110);
    list->setAlternatingRowColors(true);
    return list;
}

// Row numbers are 1-based, as SelectRows gets them: with the first and third rows selected the
// result is {1, 3}. An empty selection gives an empty vector.
std::vector<int> SelectedRows(QTreeWidget* list) {
    std::vector<int> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected()) rows.push_back(i + 1);
    return rows;
}

// Reuses the items already in the list instead of clearing it, so going from five rows to three
// deletes items 4 and 3 and rewrites 0 to 2. Signals are blocked because setSelected would
// otherwise report a selection change and start a command. The vector selected must have an entry
// for each row, as it is read by the same index.
void Fill(QTreeWidget* list, const std::vector<std::vector<std::string>>& rows, const std::vector<bool>& selected) {
    const QSignalBlocker block(list);
    while (list->topLevelItemCount() > static_cast<int>(rows.size()))
        delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        QTreeWidgetItem* item = list->topLevelItem(static_cast<int>(r));
        if (!item) item = new QTreeWidgetItem(list);
        for (std::size_t c = 0; c < rows[r].size(); ++c) item->setText(static_cast<int>(c), ToQt(rows[r][c]));
        item->setSelected(selected[r]);
    }
}

// Writes only when the text differs. Refresh runs after each typed letter, and setText would move
// the cursor to the end and drop the undo history even for an equal text, so typing in the middle
// of a field would be impossible.
void SetText(QLineEdit* box, const std::string& text) {
    if (box->text() != ToQt(text)) box->setText(ToQt(text));
}

// The same guard for the multi-line boxes, where setPlainText also resets the cursor and the undo
// history.
void SetText(QPlainTextEdit* box, const std::string& text) {
    if (box->toPlainText() != ToQt(text)) box->setPlainText(ToQt(text));
}

// In a QDialog a push button is an auto-default button unless told otherwise, and Enter in a text
// field would then click it. Turning this off keeps Enter from starting a command.
QPushButton* Push(QWidget* parent, const char* name, int tag, int index = -1) {
    auto* b = Element(new QPushButton(parent), name, index, tag);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// The order of the steps counts. TheOutbox() makes and loads the model if there is none yet; the
// builders then create the widgets, and the combo box wrappers, LoadCaptions and the palettes need
// those widgets. The callbacks are set before the first Refresh, and the signals are connected
// after the first PushSettings, so the initial fill of the settings starts nothing.
Frm_Internet::Frm_Internet(QWidget* parent) : QDialog(parent), logic_(TheOutbox()) {
    setObjectName("Frm_Internet");
    SetTag(this, "59000");
    setModal(true);
    setSizeGripEnabled(true);

    SSTab1 = Named(new QTabWidget(this), "SSTab1", 59050);
    SSTab1->addTab(BuildFilesTab(), QStringLiteral("FTP files"));
    SSTab1->addTab(BuildEmailTab(), QStringLiteral("Email"));
    SSTab1->addTab(BuildSmsTab(), QStringLiteral("SMS"));
    SSTab1->addTab(BuildSettingsTab(), QStringLiteral("Settings"));
    SSTab1->addTab(BuildOptionsTab(), QStringLiteral("Options"));

    Lbl_Status = Named(new QLabel(this), "Lbl_Status");
    Lbl_Status->setAutoFillBackground(true);
    Lbl_Status->setFrameShape(QFrame::Panel);
    Lbl_Status->setFrameShadow(QFrame::Sunken);
    Lbl_Status->setWordWrap(true);
    Lbl_Status->setMinimumHeight(fontMetrics().height() + 6);
    // A long failure text keeps to three lines (the whole of it in the
    // tooltip) rather than squeezing the tabs' boxes above it.
    Lbl_Status->setMaximumHeight(fontMetrics().lineSpacing() * 3 + 8);
    Lbl_Status->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* bottom = new QHBoxLayout;
    auto button = [this](int index, int tag) {
        QPushButton* b = Element(new QPushButton(this), "Cmd_DoIt", index, tag);
        b->setAutoDefault(false);
        Cmd_DoIt[index] = b;
        return b;
    };
    bottom->addWidget(button(1, 59040));
    bottom->addStretch(1);
    bottom->addWidget(button(2, 105));
    bottom->addWidget(button(0, 107));

    auto* whole = new QVBoxLayout(this);
    whole->addWidget(SSTab1, 1);
    whole->addWidget(Lbl_Status);
    whole->addLayout(bottom);

    // The wrappers are made here and not in the builders because they take the finished combo
    // boxes. They last as long as the window, since the lists are loaded again through them in
    // Activate and RefreshLogFiles.
    for (int i = 0; i < 2; ++i) farms_[i] = std::make_unique<QtComboBox>(Cmb_Farm[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 4; ++i) logLists_[i] = std::make_unique<QtComboBox>(Cmb_LogFile[static_cast<std::size_t>(i)]);

    LoadCaptions(this);
    // The lists and the port and security boxes in the program's colour.
    const QColor back(StandardBackColour & 0xFF, (StandardBackColour >> 8) & 0xFF, (StandardBackColour >> 16) & 0xFF);
    // The colour above keeps red in its lowest byte, then green, then blue: 0x0080C0FF would give
    // red 255, green 192 and blue 128. The list names QWidget* as its type because tree widgets
    // and combo boxes share no type the compiler could deduce. Only the Base role changes; the
    // rest of each palette stays.
    for (QWidget* w : std::initializer_list<QWidget*>{ListView_FilesToSend, ListView_Emails, ListView_SMS, Cmb_SMTPPort,
                                                      Cmb_UseSSL}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, back);
        w->setPalette(p);
    }

    // The window's answers to the model.
    logic_.refresh = [this] { Refresh(); };
    logic_.showTab = [this](int tab) { SSTab1->setCurrentIndex(tab); };
    logic_.status = [this](std::string_view text, int level) {
        SetLabelStatus(Lbl_Status, text, static_cast<std::int64_t>(StatusColour(level)));
        Lbl_Status->setToolTip(ToQt(text));
    };
    // processEvents delivers clicks, timers and close requests while a call of the model is still
    // on the stack, so slots of this window can run in the middle of that call.
    logic_.pumpEvents = [this] {
        // A click during a run may run a command that pumps again: one level.
        if (pumping_) return;
        pumping_ = true;
        QApplication::processEvents();
        pumping_ = false;
    };
    // Turns a control name from the model into a widget. "Cmb_Farm(1)" ends in "(1)" and gives the
    // second farm box, while another name starting with "Cmb_Farm" gives the first. A name not in
    // this list leaves the focus where it is. The delayed call has the box as its context, so Qt
    // drops it if the box is gone by then.
    logic_.focus = [this](std::string_view name) {
        const QString n = ToQt(name);
        QWidget* box = nullptr;
        if (n == "Txt_EmailTo")
            box = Txt_EmailTo;
        else if (n == "txt_SMSNumber")
            box = txt_SMSNumber;
        else if (n == "Txt_ChangeToEmail")
            box = texts["Txt_ChangeToEmail"];
        else if (n.startsWith("Cmb_Farm"))
            box = Cmb_Farm[n.endsWith("(1)") ? 1 : 0];
        if (box == nullptr) return;
        // A box the run holds off takes the cursor once the run has ended.
        if (box->isEnabled())
            box->setFocus();
        else
            QTimer::singleShot(0, box, [box] { box->setFocus(); });
    };
    // Unload saves, hides and schedules the deletion but does not delete at once, so the model can
    // finish the method that made this call.
    logic_.unload = [this] { Unload(); };
    // Hiding keeps the window, its widgets and the model's queues; the next ShowInternetWindow
    // shows the same object again. The state is saved first, while the window is still on the
    // screen.
    logic_.hide = [this] {
        WindowSaveState(this, kSection);
        hide();
    };
    logic_.showFtpServices = [this] { ShowFtpServices(this); };

    // The farm names go in before Refresh, which picks the current farm by the data of the list
    // entries and would find nothing in an empty box.
    for (std::size_t i = 0; i < 2; ++i) Farms().LoadFarmNames(*farms_[i], 0);
    PushSettings();
    Wire();
    Refresh();
    WindowLoadState(this, kSection, 10800, 8400, 0);
}

// Takes back the callbacks that hold this window's pointer, because the file transfer object and
// the model can outlive it. Existing() is used so that the destructor does not create a transfer
// object just to clear it, and after the program has ended nothing is looked up at all.
Frm_Internet::~Frm_Internet() {
    if (!ProgramStarted()) return;
    if (CFtp* ftp = Program().Existing<CFtp>()) {
        ftp->StatusLabel = nullptr;
        ftp->ConnectedStatusLabel = nullptr;
    }
    // After ReleaseOutbox the reference logic_ no longer names a live object. LoadedOutbox() is
    // then null, the comparison fails and nothing is written through it. The test succeeds when
    // the window goes while its model stays.
    if (LoadedOutbox() == &logic_) {
        logic_.refresh = nullptr;
        logic_.showTab = nullptr;
        logic_.status = nullptr;
        logic_.pumpEvents = nullptr;
        logic_.focus = nullptr;
        logic_.unload = nullptr;
        logic_.hide = nullptr;
        logic_.showFtpServices = nullptr;
    }
}

QWidget* Frm_Internet::BuildFilesTab() {
    auto* page = new QWidget;
    ListView_FilesToSend = Queue(page, "ListView_FilesToSend", {"File", "Size", "Date", "Size"});
    // Column 3 carries the row's bytes value beside the size text shown in column 1. It is filled
    // like the others but stays out of the user's sight.
    ListView_FilesToSend->setColumnHidden(3, true);
    ListView_FilesToSend->setColumnWidth(0, 240);
    ListView_FilesToSend->setColumnWidth(1, 90);
    Lbl_FileCount = Named(new QLabel(page), "Lbl_FileCount");
    Lbl_FileCount->setWordWrap(true);
    Lbl_FtpConnection[1] = Element(new QLabel(page), "Lbl_FtpConnection", 1);
    Lbl_FtpConnection[1]->setAutoFillBackground(true);
    checks["Chk_FTPLogFiles"] = Named(new QCheckBox(page), "Chk_FTPLogFiles", 59061);
    auto* buttons = new QVBoxLayout;
    // The position in this array is the command number given to DoFileCommand, not the order of
    // the tags: button 3 has tag 59007 and button 4 has 59006. Sorting the tags would put captions
    // on the wrong commands.
    const int tags[] = {59003, 59004, 59005, 59007, 59006, 59008, 59009};
    for (int i = 0; i < 7; ++i) {
        auto* b = Element(new QPushButton(page), "Cmd_DoFile", i, tags[i]);
        b->setAutoDefault(false);
        Cmd_DoFile[i] = b;
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(Caption(page, 59060, ListView_FilesToSend));
    left->addWidget(ListView_FilesToSend, 1);
    left->addWidget(Lbl_FileCount);
    left->addWidget(checks["Chk_FTPLogFiles"]);
    left->addWidget(Lbl_FtpConnection[1]);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget* Frm_Internet::BuildEmailTab() {
    auto* page = new QWidget;
    ListView_Emails =
        Queue(page, "ListView_Emails", {"Grower", "Site", "To", "Subject", "Message", "GrowerID", "SiteID"});
    Lbl_EmailCount = Named(new QLabel(page), "Lbl_EmailCount");
    Cmb_Farm[0] = Element(new QComboBox(page), "Cmb_Farm", 0);
    Cmd_Save[0] = Element(new QPushButton(page), "Cmd_Save", 0, 113);
    Txt_EmailTo = Named(new QLineEdit(page), "Txt_EmailTo");
    Txt_EmailSubject = Named(new QLineEdit(page), "Txt_EmailSubject");
    txt_EmailBody = Named(new QPlainTextEdit(page), "txt_EmailBody");
    // Tab moves on to the next field instead of putting a tab character into the message.
    txt_EmailBody->setTabChangesFocus(true);
    txt_EmailBody->setMinimumHeight(60);
    checks["Chk_KeepCopies"] = Named(new QCheckBox(page), "Chk_KeepCopies", 59066);
    checks["Chk_ChangeTo"] = Named(new QCheckBox(page), "Chk_ChangeTo", 59067);
    texts["Txt_ChangeToEmail"] = Named(new QLineEdit(page), "Txt_ChangeToEmail");
    auto* buttons = new QVBoxLayout;
    // As on the files tab, the array index becomes the command number: the button with tag 59017
    // has index 2 and runs DoEmail(2).
    const int tags[] = {59015, 59016, 59017, 59018};
    for (int i = 0; i < 4; ++i) {
        auto* b = Element(new QPushButton(page), "Cmd_DoEmail", i, tags[i]);
        b->setAutoDefault(false);
        Cmd_DoEmail[i] = b;
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* fields = new QGridLayout;
    fields->addWidget(Caption(page, 59065, Cmb_Farm[0]), 0, 0);
    fields->addWidget(Cmb_Farm[0], 0, 1);
    fields->addWidget(Cmd_Save[0], 0, 2);
    fields->addWidget(Caption(page, 59062, Txt_EmailTo), 1, 0);
    fields->addWidget(Txt_EmailTo, 1, 1, 1, 2);
    fields->addWidget(Caption(page, 59063, Txt_EmailSubject), 2, 0);
    fields->addWidget(Txt_EmailSubject, 2, 1, 1, 2);
    fields->addWidget(Caption(page, 59064, txt_EmailBody), 3, 0, Qt::AlignTop);
    fields->addWidget(txt_EmailBody, 3, 1, 1, 2);
    fields->setColumnStretch(1, 1);
    auto* change = new QHBoxLayout;
    change->addWidget(checks["Chk_KeepCopies"]);
    change->addStretch(1);
    change->addWidget(checks["Chk_ChangeTo"]);
    change->addWidget(texts["Txt_ChangeToEmail"], 1);
    auto* left = new QVBoxLayout;
    left->addWidget(ListView_Emails, 1);
    left->addWidget(Lbl_EmailCount);
    left->addLayout(fields);
    left->addLayout(change);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget* Frm_Internet::BuildSmsTab() {
    auto* page = new QWidget;
    ListView_SMS = Queue(page, "ListView_SMS", {"Grower", "Site", "Message", "Number", "GrowerID", "SiteID"});
    Lbl_SMSCount = Named(new QLabel(page), "Lbl_SMSCount");
    Cmb_Farm[1] = Element(new QComboBox(page), "Cmb_Farm", 1);
    Cmd_Save[1] = Element(new QPushButton(page), "Cmd_Save", 1, 113);
    txt_SMSNumber = Named(new QLineEdit(page), "txt_SMSNumber");
    Txt_SMSMessage = Named(new QPlainTextEdit(page), "Txt_SMSMessage");
    Txt_SMSMessage->setTabChangesFocus(true);
    Txt_SMSMessage->setMinimumHeight(50);
    for (int i = 0; i < 2; ++i) {
        auto* counter = Element(new QLabel(page), "Lbl_SMSCharacterCount", i);
        // ShowCounters colours the Window role of the palette, which a label paints only when it
        // fills its own background. The minimum width leaves room for four digits, so the fields
        // do not shift as the count grows.
        counter->setAutoFillBackground(true);
        counter->setAlignment(Qt::AlignCenter);
        counter->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
        Lbl_SMSCharacterCount[static_cast<std::size_t>(i)] = counter;
    }
    checks["Chk_KeepSMSCopies"] = Named(new QCheckBox(page), "Chk_KeepSMSCopies", 59069);
    checks["Chk_ChangeSMSTo"] = Named(new QCheckBox(page), "Chk_ChangeSMSTo", 59067);
    texts["Txt_ChangeToSMS"] = Named(new QLineEdit(page), "Txt_ChangeToSMS");
    texts["Txt_CountryPrefix"] = Named(new QLineEdit(page), "Txt_CountryPrefix");
    texts["Txt_InternationalPrefix"] = Named(new QLineEdit(page), "Txt_InternationalPrefix");
    auto* buttons = new QVBoxLayout;
    const int tags[] = {59027, 59028, 59029, 59030};
    for (int i = 0; i < 4; ++i) {
        auto* b = Element(new QPushButton(page), "Cmd_DoSMS", i, tags[i]);
        b->setAutoDefault(false);
        Cmd_DoSMS[i] = b;
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* fields = new QGridLayout;
    fields->addWidget(Caption(page, 59065, Cmb_Farm[1]), 0, 0);
    fields->addWidget(Cmb_Farm[1], 0, 1);
    fields->addWidget(Cmd_Save[1], 0, 2);
    fields->addWidget(Caption(page, 59068, txt_SMSNumber), 1, 0);
    fields->addWidget(txt_SMSNumber, 1, 1, 1, 2);
    fields->addWidget(Caption(page, 59064, Txt_SMSMessage), 2, 0, Qt::AlignTop);
    fields->addWidget(Txt_SMSMessage, 2, 1, 1, 2);
    auto* counters = new QVBoxLayout;
    counters->addWidget(Lbl_SMSCharacterCount[0]);
    counters->addWidget(Lbl_SMSCharacterCount[1]);
    counters->addStretch(1);
    fields->addLayout(counters, 2, 3);
    fields->setColumnStretch(1, 1);
    auto* prefix = Named(new QGroupBox(page), "Frame1", 59070);
    auto* prefixLayout = new QGridLayout(prefix);
    prefixLayout->addWidget(Caption(prefix, 59071, texts["Txt_CountryPrefix"]), 0, 0);
    prefixLayout->addWidget(texts["Txt_CountryPrefix"], 0, 1);
    prefixLayout->addWidget(Caption(prefix, 59072, texts["Txt_InternationalPrefix"]), 0, 2);
    prefixLayout->addWidget(texts["Txt_InternationalPrefix"], 0, 3);
    auto* change = new QHBoxLayout;
    change->addWidget(checks["Chk_KeepSMSCopies"]);
    change->addStretch(1);
    change->addWidget(checks["Chk_ChangeSMSTo"]);
    change->addWidget(texts["Txt_ChangeToSMS"], 1);
    auto* left = new QVBoxLayout;
    left->addWidget(ListView_SMS, 1);
    left->addWidget(Lbl_SMSCount);
    left->addLayout(fields);
    left->addWidget(prefix);
    left->addLayout(change);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget* Frm_Internet::BuildSettingsTab() {
    auto* page = new QWidget;
    QGroupBox* mail = BuildMailFrame(page);
    QGroupBox* files = BuildFilesFrame(page);
    QGroupBox* site = BuildSiteFrame(page);
    QGroupBox* smsBox = BuildSmsFrame(page);

    auto* right = new QVBoxLayout;
    right->addWidget(files);
    right->addWidget(site);
    right->addWidget(smsBox);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    auto* leftColumn = new QVBoxLayout;
    leftColumn->addWidget(mail);
    leftColumn->addStretch(1);
    layout->addLayout(leftColumn, 1);
    layout->addLayout(right, 1);
    return page;
}

// Creates the field and enters it under its name in texts, where PullSettings, PushSettings and
// Wire look it up. A name looked up there without having been entered gives a null pointer, so the
// spelling must agree in all these places.
QLineEdit* Frm_Internet::SettingText(QWidget* parent, const char* name) {
    auto* box = Named(new QLineEdit(parent), name);
    texts[name] = box;
    return box;
}

// A box with an index stays out of checks, because boxes of a control array share one name and the
// second would replace the first. The two "Chk_ShowPassword" boxes are therefore kept in their own
// array by the callers.
QCheckBox* Frm_Internet::SettingCheck(QWidget* parent, const char* name, int tag, int index) {
    auto* box = Element(new QCheckBox(parent), name, index, tag);
    if (index < 0) checks[name] = box;
    return box;
}

// Sending e-mails.
QGroupBox* Frm_Internet::BuildMailFrame(QWidget* page) {
    auto* mail = Named(new QGroupBox(page), "Frame1", 59073);
    auto* m = new QGridLayout(mail);
    opt_SMTPSendMode = new QButtonGroup(this);
    auto* modes = new QHBoxLayout;
    // The group id is the value stored as SMTPSendMode, so the ids run from 1 to 4 and the tags
    // from 59074 to 59077. Id 0 is left free and stands for no choice made.
    for (int i = 1; i <= 4; ++i) {
        auto* option = Element(new QRadioButton(mail), "opt_SMTPSendMode", i, 59073 + i);
        opt_SMTPSendMode->addButton(option, i);
        modes->addWidget(option);
    }
    m->addLayout(modes, 0, 0, 1, 4);
    Cmb_SMTPPort = Named(new QComboBox(mail), "Cmb_SMTPPort");
    // The port can be typed as well as chosen, so the setting is kept as text and not as a list
    // position.
    Cmb_SMTPPort->setEditable(true);
    Cmb_SMTPPort->addItems({"[auto]", "25", "587", "465", "2525", "2526"});
    Cmb_UseSSL = Named(new QComboBox(mail), "Cmb_UseSSL");
    // The number beside each entry is what the setting stores. PushSettings finds the entry by it
    // and PullSettings reads it back, so the entries could change places but not their numbers.
    Cmb_UseSSL->addItem(QStringLiteral("[none]"), 0);
    Cmb_UseSSL->addItem(QStringLiteral("Explicit"), 1);
    Cmb_UseSSL->addItem(QStringLiteral("Implicit"), 2);
    int row = 1;
    m->addWidget(Caption(mail, 59078, SettingText(mail, "Txt_SMTPServer")), row, 0);
    m->addWidget(texts["Txt_SMTPServer"], row, 1, 1, 3);
    ++row;
    m->addWidget(Caption(mail, 59079, Cmb_SMTPPort), row, 0);
    m->addWidget(Cmb_SMTPPort, row, 1);
    m->addWidget(Caption(mail, 59080, Cmb_UseSSL), row, 2);
    m->addWidget(Cmb_UseSSL, row, 3);
    ++row;
    // The row counter moves on in the call that places the last widget of a row. A widget added to
    // a row must therefore come before the call with row++, or it lands one row lower.
    m->addWidget(SettingCheck(mail, "Chk_SMTPAuthentication", 59081), row++, 0, 1, 4);
    m->addWidget(Caption(mail, 59082, SettingText(mail, "Txt_SMTPUserID")), row, 0);
    m->addWidget(texts["Txt_SMTPUserID"], row++, 1, 1, 3);
    QLineEdit* smtpPassword = SettingText(mail, "Txt_SMTPPassword");
    smtpPassword->setEchoMode(QLineEdit::Password);
    // Character 42 is the asterisk, shown in place of the style's own password dot while the echo
    // mode is Password.
    smtpPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    Chk_ShowPassword[0] = SettingCheck(mail, "Chk_ShowPassword", 59084, 0);
    // Named replaces the common name "Label1" that Caption gave the label, so this one can be
    // found by a name of its own.
    m->addWidget(Named(Caption(mail, 59083, smtpPassword), "Lbl_SMPTPassword", 59083), row, 0);
    m->addWidget(smtpPassword, row, 1, 1, 2);
    m->addWidget(Chk_ShowPassword[0], row++, 3);
    m->addWidget(Caption(mail, 59085, SettingText(mail, "txt_EmailFrom")), row, 0);
    m->addWidget(texts["txt_EmailFrom"], row++, 1, 1, 3);
    m->addWidget(Caption(mail, 59086, SettingText(mail, "Txt_ReplyTo")), row, 0);
    m->addWidget(texts["Txt_ReplyTo"], row++, 1, 1, 3);
    m->addWidget(SettingCheck(mail, "chk_EmailHTML", 59087), row, 0, 1, 2);
    m->addWidget(SettingCheck(mail, "Chk_UseCSSFile", 59088), row++, 2, 1, 2);
    m->addWidget(SettingCheck(mail, "Chk_TraceEmail", 59089), row, 0, 1, 3);
    auto* view = Push(mail, "Cmd_Edit", 59090, 0);
    m->addWidget(view, row++, 3);
    Txt_Test[0] = Element(new QLineEdit(mail), "Txt_Test", 0);
    Cmd_Test[0] = Push(mail, "Cmd_Test", 59091, 0);
    m->addWidget(Caption(mail, 59062, Txt_Test[0]), row, 0);
    m->addWidget(Txt_Test[0], row, 1, 1, 2);
    m->addWidget(Cmd_Test[0], row++, 3);
    m->setColumnStretch(1, 1);
    connect(view, &QPushButton::clicked, this, [] { ShellEdit(kSmtpTraceFile); });
    return mail;
}

QGroupBox* Frm_Internet::BuildFilesFrame(QWidget* page) {
    auto* files = Named(new QGroupBox(page), "Frame1", 59092);
    auto* f = new QGridLayout(files);
    Cmb_FTPService = Named(new QComboBox(files), "Cmb_FTPService");
    auto* edit = Push(files, "Cmd_FTPService", 111);
    // Index 0 connects and index 1 disconnects: Wire passes i == 0 to Connect as its argument.
    Cmd_DoFTP[0] = Push(files, "Cmd_DoFTP", 59094, 0);
    Cmd_DoFTP[1] = Push(files, "Cmd_DoFTP", 59095, 1);
    Lbl_FTPConnected = Named(new QLabel(files), "Lbl_FTPConnected");
    Lbl_FTPConnected->setAutoFillBackground(true);
    Lbl_FtpConnection[0] = Element(new QLabel(files), "Lbl_FtpConnection", 0);
    Lbl_FtpConnection[0]->setAutoFillBackground(true);
    Txt_LocalDataRoot = Named(new QLineEdit(files), "Txt_LocalDataRoot");
    lbl_WebDataRoot = Named(new QLabel(files), "lbl_WebDataRoot");
    lbl_CSSFile = Named(new QLabel(files), "lbl_CSSFile");
    f->addWidget(Caption(files, 59093, Cmb_FTPService), 0, 0);
    f->addWidget(Cmb_FTPService, 0, 1);
    f->addWidget(edit, 0, 2);
    auto* connectRow = new QHBoxLayout;
    connectRow->addWidget(Cmd_DoFTP[0]);
    connectRow->addWidget(Cmd_DoFTP[1]);
    connectRow->addWidget(Lbl_FtpConnection[0], 1);
    f->addLayout(connectRow, 1, 0, 1, 3);
    f->addWidget(Caption(files, 59096, Txt_LocalDataRoot), 2, 0);
    f->addWidget(Txt_LocalDataRoot, 2, 1, 1, 2);
    f->addWidget(Caption(files, 59097), 3, 0);
    f->addWidget(lbl_WebDataRoot, 3, 1, 1, 2);
    f->addWidget(Caption(files, 59098), 4, 0);
    f->addWidget(lbl_CSSFile, 4, 1, 1, 2);
    f->setColumnStretch(1, 1);
    Lbl_FTPConnected->hide();  // mirrored by the two labels beside the buttons
    // Back from the editor the box lists the names as they now are.
    connect(edit, &QPushButton::clicked, this, [this] {
        Run([this] { logic_.EditServices(); });
        PushSettings();
    });
    return files;
}

// Local folders to build the web site: shown, filled by nobody.
QGroupBox* Frm_Internet::BuildSiteFrame(QWidget* page) {
    auto* site = Named(new QGroupBox(page), "Frame1", 59121);
    auto* s = new QHBoxLayout(site);
    s->addWidget(Caption(site, 59122, SettingText(site, "txt_WebAddressZ")));
    s->addWidget(texts["txt_WebAddressZ"], 1);
    return site;
}

// The SMS service.
QGroupBox* Frm_Internet::BuildSmsFrame(QWidget* page) {
    auto* smsBox = Named(new QGroupBox(page), "Frame1", 59099);
    auto* g = new QGridLayout(smsBox);
    Cmb_SMSProvider = Named(new QComboBox(smsBox), "Cmb_SMSProvider");
    // The reader and the wrapper are needed just for this one fill, so both are locals. The list
    // must be complete before PushSettings, which selects the stored provider by the entry's data.
    CSMS names;
    QtComboBox providers(Cmb_SMSProvider);
    names.LoadNames(providers);
    auto* details = Push(smsBox, "Cmd_SMSDetails", 59101, 2);
    QLineEdit* smsPassword = SettingText(smsBox, "txt_SMSPassword");
    smsPassword->setEchoMode(QLineEdit::Password);
    smsPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    Chk_ShowPassword[1] = SettingCheck(smsBox, "Chk_ShowPassword", 59084, 1);
    int row = 0;
    g->addWidget(Caption(smsBox, 59100, Cmb_SMSProvider), row, 0);
    g->addWidget(Cmb_SMSProvider, row, 1);
    g->addWidget(details, row++, 2);
    g->addWidget(Caption(smsBox, 59102, SettingText(smsBox, "txt_SMSUserID")), row, 0);
    g->addWidget(texts["txt_SMSUserID"], row++, 1, 1, 2);
    g->addWidget(Named(Caption(smsBox, 59083, smsPassword), "lbl_SMSPassword", 59083), row, 0);
    g->addWidget(smsPassword, row, 1);
    g->addWidget(Chk_ShowPassword[1], row++, 2);
    g->addWidget(Caption(smsBox, 59103, SettingText(smsBox, "Txt_SMSAPI_ID")), row, 0);
    g->addWidget(texts["Txt_SMSAPI_ID"], row++, 1, 1, 2);
    g->addWidget(Caption(smsBox, 59104, SettingText(smsBox, "Txt_SMSSendNumber")), row, 0);
    g->addWidget(texts["Txt_SMSSendNumber"], row++, 1, 1, 2);
    g->addWidget(SettingCheck(smsBox, "Chk_TraceSMS", 59105), row, 0);
    g->addWidget(Caption(smsBox, 59106), row++, 1, 1, 2);
    Txt_Test[1] = Element(new QLineEdit(smsBox), "Txt_Test", 1);
    Cmd_Test[1] = Push(smsBox, "Cmd_Test", 59091, 1);
    g->addWidget(Caption(smsBox, 59124, Txt_Test[1]), row, 0);
    g->addWidget(Txt_Test[1], row, 1);
    g->addWidget(Cmd_Test[1], row++, 2);
    g->setColumnStretch(1, 1);
    connect(details, &QPushButton::clicked, this, [this] { Run([this] { logic_.ProviderPage(); }); });
    return smsBox;
}

QWidget* Frm_Internet::BuildOptionsTab() {
    auto* page = new QWidget;
    auto* archive = Named(new QGroupBox(page), "Frame1", 59107);
    auto* a = new QGridLayout(archive);
    Opt_ArchiveChange = new QButtonGroup(this);
    auto* options = new QHBoxLayout;
    options->addWidget(Caption(archive, 59123));
    // Here the group ids start at 0 and equal the stored ChangeLogName, with tags 59108 to 59110.
    // Unlike the mail modes, value 0 is a real choice.
    for (int i = 0; i < 3; ++i) {
        auto* option = Element(new QRadioButton(archive), "Opt_ArchiveChange", i, 59108 + i);
        Opt_ArchiveChange->addButton(option, i);
        options->addWidget(option);
    }
    checks["Chk_YearFolder"] = Named(new QCheckBox(archive), "Chk_YearFolder", 59111);
    options->addWidget(checks["Chk_YearFolder"]);
    options->addStretch(1);
    a->addLayout(options, 0, 0, 1, 3);
    // Row 0 of the grid holds the archive options, so log file i sits in row i + 1: the last one,
    // i = 3, has caption tag 59115 and row 4.
    for (int i = 0; i < 4; ++i) {
        auto* box = Element(new QComboBox(archive), "Cmb_LogFile", i);
        box->setEditable(true);
        Cmb_LogFile[static_cast<std::size_t>(i)] = box;
        auto* view = Element(new QPushButton(archive), "cmd_EditFile", i, 59090);
        view->setAutoDefault(false);
        a->addWidget(Caption(archive, 59112 + i, box), i + 1, 0);
        a->addWidget(box, i + 1, 1);
        a->addWidget(view, i + 1, 2);
        // The text is read at the click, so a file name typed by hand counts as well as one from
        // the list. Refresh inside Run does not write the settings fields; PushSettings does, in
        // case the model changed them.
        connect(view, &QPushButton::clicked, this, [this, i] {
            Run([this, i] { logic_.ViewLogFile(i, FromQt(Cmb_LogFile[static_cast<std::size_t>(i)]->currentText())); });
            PushSettings();
        });
    }
    a->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(archive);
    // PullSettings and PushSettings look these boxes up by the same names, so a renamed entry here
    // must be renamed there too.
    const std::pair<const char*, int> flags[] = {{"Chk_TraceStatus", 59116},
                                                 {"Chk_TraceDetail", 59117},
                                                 {"chk_ConfirmWithUser", 59118},
                                                 {"Chk_AutomaticTrace", 59119},
                                                 {"chk_DisconnectIfWeConnectedz", 59120}};
    for (const auto& [name, tag] : flags) {
        checks[name] = Named(new QCheckBox(page), name, tag);
        layout->addWidget(checks[name]);
    }
    layout->addStretch(1);
    return page;
}

// The way from a user's action to the model. While filling_ is set the signal came from the
// window's own writing, and the call is dropped. Otherwise the model first gets the settings as
// they stand on the screen, then does its work, and the widgets then show the result. Texts of the
// e-mail and SMS fields are not part of PullSettings, so their slots store them before they call
// this.
template <class F>
void Frm_Internet::Run(F&& command) {
    if (filling_) return;
    PullSettings();
    command();
    Refresh();
}

void Frm_Internet::Wire() {
    // The key under which a builder stored the button becomes the command number. It is copied
    // with i = index, since a structured binding cannot be captured directly before C++20, and a
    // reference would be dead by the time of the click.
    for (auto& [index, button] : Cmd_DoIt)
        connect(button, &QPushButton::clicked, this, [this, i = index] { Run([this, i] { logic_.Cmd_DoIt(i); }); });
    for (auto& [index, button] : Cmd_DoFile)
        connect(button, &QPushButton::clicked, this,
                [this, i = index] { Run([this, i] { logic_.DoFileCommand(i); }); });
    for (auto& [index, button] : Cmd_DoEmail)
        connect(button, &QPushButton::clicked, this, [this, i = index] { Run([this, i] { logic_.DoEmail(i); }); });
    for (auto& [index, button] : Cmd_DoSMS)
        connect(button, &QPushButton::clicked, this, [this, i = index] { Run([this, i] { logic_.DoSMSCommand(i); }); });
    for (auto& [index, button] : Cmd_DoFTP)
        connect(button, &QPushButton::clicked, this, [this, i = index] { Run([this, i] { logic_.Connect(i == 0); }); });
    for (auto& [index, button] : Cmd_Save)
        connect(button, &QPushButton::clicked, this,
                [this, i = index] { Run([this, i] { logic_.SaveEmailMobile(i); }); });
    for (auto& [index, button] : Cmd_Test)
        connect(button, &QPushButton::clicked, this, [this, i = index] { Run([this, i] { logic_.SendTest(i); }); });

    // The second number tells the model which queue is meant: 0 for files, 1 for e-mails, 2 for
    // SMS. It is copied into a local so that the slot can capture it.
    auto lists = {std::pair{ListView_FilesToSend, 0}, std::pair{ListView_Emails, 1}, std::pair{ListView_SMS, 2}};
    for (const auto& entry : lists) {
        QTreeWidget* list = entry.first;
        const int which = entry.second;
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list, which] {
            if (filling_) return;
            // During a run the lists show the run's own rows again.
            // After the click is done: the list is still taking it now.
            if (!logic_.SelectRows(which, SelectedRows(list))) {
                QTimer::singleShot(0, this, [this] { RefreshLists(); });
                return;
            }
            Run([this, which] { logic_.ListClicked(which); });
        });
    }
    for (std::size_t i = 0; i < 2; ++i) {
        // activated comes from a choice by the user and not from setCurrentIndex, so Refresh can
        // set the box without coming back here. An entry without data, or no entry at all, is
        // passed on as -1.
        connect(Cmb_Farm[i], &QComboBox::activated, this, [this, i] {
            const long id = Cmb_Farm[i]->currentData().isValid() ? Cmb_Farm[i]->currentData().toInt() : -1;
            Run([this, i, id] { logic_.GetEmailMobile(static_cast<int>(i), id); });
        });
    }
    // The three texts go into the model before Run, because Refresh would otherwise put the old
    // ones back over the letter just typed. The test of filling_ has to come first as well: when
    // Refresh writes a new recipient, this slot fires while the subject box still shows the old
    // subject, which would then overwrite the new one in the model.
    auto emailChanged = [this] {
        if (filling_) return;
        logic_.emailTo = FromQt(Txt_EmailTo->text());
        logic_.emailSubject = FromQt(Txt_EmailSubject->text());
        logic_.emailBody = FromQt(txt_EmailBody->toPlainText());
        Run([this] { logic_.EmailFieldsChanged(); });
    };
    connect(Txt_EmailTo, &QLineEdit::textChanged, this, emailChanged);
    connect(Txt_EmailSubject, &QLineEdit::textChanged, this, emailChanged);
    connect(txt_EmailBody, &QPlainTextEdit::textChanged, this, emailChanged);
    auto smsChanged = [this] {
        // Counting comes before the test of filling_, so the counters also follow a message that
        // the model puts into the box.
        ShowCounters();
        if (filling_) return;
        logic_.smsNumber = FromQt(txt_SMSNumber->text());
        logic_.smsMessage = FromQt(Txt_SMSMessage->toPlainText());
        Run([this] { logic_.SMSFieldsChanged(); });
    };
    connect(txt_SMSNumber, &QLineEdit::textChanged, this, smsChanged);
    connect(Txt_SMSMessage, &QPlainTextEdit::textChanged, this, smsChanged);
    connect(Txt_SMSMessage, &QPlainTextEdit::cursorPositionChanged, this, [this] { ShowCounters(); });
    // textEdited reports typing but not setText, so putting the old folder back does not call this
    // slot again. The folder goes straight into the model without Run, which spares a full refresh
    // for each letter.
    connect(Txt_LocalDataRoot, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The files a send walks are read from the folder it began with.
        if (!Txt_LocalDataRoot->isEnabled()) {
            Txt_LocalDataRoot->setText(ToQt(logic_.localDataRoot));
            return;
        }
        logic_.localDataRoot = FromQt(text);
    });
    connect(Cmb_FTPService, &QComboBox::activated, this, [this] {
        // A send goes on with its service: the box shows it again.
        if (!Cmb_FTPService->isEnabled()) {
            const QSignalBlocker block(Cmb_FTPService);
            Cmb_FTPService->setCurrentIndex(Cmb_FTPService->findText(ToQt(logic_.settings.ftpService)));
            return;
        }
        // Run pulls the settings first, so the model already holds the newly chosen name when
        // ServiceChosen starts.
        Run([this] { logic_.ServiceChosen(); });
    });
    // An empty command still has an effect: the settings are pulled and the controls are enabled
    // or disabled again to match them. The authentication box and the text fields below are wired
    // in the same way.
    connect(opt_SMTPSendMode, &QButtonGroup::idClicked, this, [this] { Run([] {}); });
    connect(checks["Chk_SMTPAuthentication"], &QCheckBox::clicked, this, [this] { Run([] {}); });
    // These fields trigger a refresh while being typed in. The cursor stays in place because
    // Refresh does not write to them; PushSettings does.
    for (const char* name : {"txt_EmailFrom", "Txt_SMTPServer", "Txt_SMTPUserID", "Txt_SMTPPassword", "txt_SMSUserID",
                             "txt_SMSPassword", "Txt_SMSAPI_ID"})
        connect(texts[name], &QLineEdit::textEdited, this, [this] { Run([] {}); });
    // Refresh leaves the log file boxes alone, so they are filled again separately once the model
    // has taken in the new option.
    connect(Opt_ArchiveChange, &QButtonGroup::idClicked, this, [this] {
        Run([this] { logic_.ArchiveOptionChanged(); });
        RefreshLogFiles();
    });
    connect(checks["Chk_YearFolder"], &QCheckBox::clicked, this, [this] {
        Run([this] { logic_.ArchiveOptionChanged(); });
        RefreshLogFiles();
    });
    // SetTrace takes both flags together, so either box sends the state of both. This does not go
    // through Run or look at filling_: a change made by PushSettings reaches the transfer object
    // too. The settings themselves take the new values at the next PullSettings.
    for (const char* name : {"Chk_TraceStatus", "Chk_TraceDetail"}) {
        connect(checks[name], &QCheckBox::toggled, this, [this] {
            Ftp().SetTrace(checks["Chk_TraceStatus"]->isChecked() ? 1 : 0,
                           checks["Chk_TraceDetail"]->isChecked() ? 1 : 0);
        });
    }
    // Only the display changes; text() returns the real password in either mode, so PullSettings
    // is not affected.
    for (std::size_t i = 0; i < 2; ++i) {
        connect(Chk_ShowPassword[i], &QCheckBox::toggled, this, [this, i](bool on) {
            texts[i == 0 ? "Txt_SMTPPassword" : "txt_SMSPassword"]->setEchoMode(on ? QLineEdit::Normal
                                                                                   : QLineEdit::Password);
        });
    }
    // Escape is "&Close" (reject); Enter sends nothing by itself.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { reject(); });
}

// Copies the screen into the model's settings and must cover the same fields as PushSettings. A
// field missing here would lose what the user entered, and one missing there would be overwritten
// in the model with whatever the widget happened to show.
void Frm_Internet::PullSettings() {
    WebSettings& s = logic_.settings;
    auto text = [this](const char* name) { return FromQt(texts[name]->text()); };
    auto flag = [this](const char* name) -> std::int16_t { return checks[name]->isChecked() ? 1 : 0; };
    s.ftpService = FromQt(Cmb_FTPService->currentText());
    s.ftpLogFiles = flag("Chk_FTPLogFiles");
    // checkedId() is -1 when no button is checked, and max turns that into 0. PushSettings finds
    // no button with id 0, so an unset mode stays unset.
    s.SMTPSendMode = static_cast<std::int16_t>(std::max(0, opt_SMTPSendMode->checkedId()));
    s.EmailFrom = text("txt_EmailFrom");
    s.ReplyTo = text("Txt_ReplyTo");
    s.SMTPServer = text("Txt_SMTPServer");
    s.SMTPAuthentication = flag("Chk_SMTPAuthentication");
    s.SMTPUserID = text("Txt_SMTPUserID");
    s.SMTPPassword = text("Txt_SMTPPassword");
    s.EmailHTML = flag("chk_EmailHTML");
    s.UseCSSFile = flag("Chk_UseCSSFile");
    // No entry chosen is stored as -1, apart from the entry with data 0. The way back agrees:
    // findData(-1) finds nothing, returns -1, and the box again shows no entry.
    s.UseSSL = static_cast<std::int16_t>(Cmb_UseSSL->currentIndex() < 0 ? -1 : Cmb_UseSSL->currentData().toInt());
    s.SMTPPort = FromQt(Cmb_SMTPPort->currentText());
    s.KeepCopies = flag("Chk_KeepCopies");
    s.CountryPrefix = text("Txt_CountryPrefix");
    s.InternationalPrefix = text("Txt_InternationalPrefix");
    s.SMSProvider =
        static_cast<std::int16_t>(Cmb_SMSProvider->currentIndex() < 0 ? -1 : Cmb_SMSProvider->currentData().toInt());
    s.SMSUserID = text("txt_SMSUserID");
    s.SMSPassword = text("txt_SMSPassword");
    s.SMSAPI_ID = text("Txt_SMSAPI_ID");
    s.SMSSendNumber = text("Txt_SMSSendNumber");
    s.KeepSMSCopies = flag("Chk_KeepSMSCopies");
    s.SMSTrace = flag("Chk_TraceSMS");
    // Here the 0 that replaces -1 is also the id of the first option, so no choice and the first
    // choice are stored alike.
    s.ChangeLogName = static_cast<std::int16_t>(std::max(0, Opt_ArchiveChange->checkedId()));
    s.YearFolder = flag("Chk_YearFolder");
    s.ConfirmWithUser = flag("chk_ConfirmWithUser");
    s.TraceStatus = flag("Chk_TraceStatus");
    s.TraceDetail = flag("Chk_TraceDetail");
    s.AutomaticTrace = flag("Chk_AutomaticTrace");
    s.ChangeToEmail = text("Txt_ChangeToEmail");
    s.ChangeToSMS = text("Txt_ChangeToSMS");
    s.ChangeTo = flag("Chk_ChangeTo");
    s.ChangeSMSTo = flag("Chk_ChangeSMSTo");
    s.TestEmail = FromQt(Txt_Test[0]->text());
    s.TestSMS = FromQt(Txt_Test[1]->text());
    logic_.traceEmail = flag("Chk_TraceEmail");
}

// Copies the model's settings into the widgets. It ends with filling_ false whatever it was
// before, so it must not be called from within another fill such as Refresh, whose remaining
// writes would then start commands.
void Frm_Internet::PushSettings() {
    filling_ = true;
    const WebSettings& s = logic_.settings;
    {
        // The names are read again on each call, which is how services added or removed in the
        // editor appear. The signals stay blocked while the list is empty for a moment.
        const QSignalBlocker block(Cmb_FTPService);
        Cmb_FTPService->clear();
        for (const std::string& name : logic_.ServiceNames()) Cmb_FTPService->addItem(ToQt(name));
        // A name that is not in the list gives index -1 and an empty box. The next PullSettings
        // then stores an empty service name.
        Cmb_FTPService->setCurrentIndex(Cmb_FTPService->findText(ToQt(s.ftpService)));
    }
    auto text = [this](const char* name, const std::string& value) { texts[name]->setText(ToQt(value)); };
    auto flag = [this](const char* name, std::int16_t value) { checks[name]->setChecked(value != 0); };
    flag("Chk_FTPLogFiles", s.ftpLogFiles);
    // A value without a button, such as 0, gives a null pointer, and the buttons stay as they
    // were.
    if (QAbstractButton* mode = opt_SMTPSendMode->button(s.SMTPSendMode)) mode->setChecked(true);
    text("txt_EmailFrom", s.EmailFrom);
    text("Txt_ReplyTo", s.ReplyTo);
    text("Txt_SMTPServer", s.SMTPServer);
    flag("Chk_SMTPAuthentication", s.SMTPAuthentication);
    text("Txt_SMTPUserID", s.SMTPUserID);
    text("Txt_SMTPPassword", s.SMTPPassword);
    flag("chk_EmailHTML", s.EmailHTML);
    flag("Chk_UseCSSFile", s.UseCSSFile);
    Cmb_UseSSL->setCurrentIndex(Cmb_UseSSL->findData(s.UseSSL));
    Cmb_SMTPPort->setCurrentText(ToQt(s.SMTPPort));
    flag("Chk_KeepCopies", s.KeepCopies);
    text("Txt_CountryPrefix", s.CountryPrefix);
    text("Txt_InternationalPrefix", s.InternationalPrefix);
    Cmb_SMSProvider->setCurrentIndex(Cmb_SMSProvider->findData(s.SMSProvider));
    text("txt_SMSUserID", s.SMSUserID);
    text("txt_SMSPassword", s.SMSPassword);
    text("Txt_SMSAPI_ID", s.SMSAPI_ID);
    text("Txt_SMSSendNumber", s.SMSSendNumber);
    flag("Chk_KeepSMSCopies", s.KeepSMSCopies);
    flag("Chk_TraceSMS", s.SMSTrace);
    if (QAbstractButton* option = Opt_ArchiveChange->button(s.ChangeLogName)) option->setChecked(true);
    flag("Chk_YearFolder", s.YearFolder);
    flag("chk_ConfirmWithUser", s.ConfirmWithUser);
    flag("Chk_TraceStatus", s.TraceStatus);
    flag("Chk_TraceDetail", s.TraceDetail);
    flag("Chk_AutomaticTrace", s.AutomaticTrace);
    text("Txt_ChangeToEmail", s.ChangeToEmail);
    text("Txt_ChangeToSMS", s.ChangeToSMS);
    flag("Chk_ChangeTo", s.ChangeTo);
    flag("Chk_ChangeSMSTo", s.ChangeSMSTo);
    Txt_Test[0]->setText(ToQt(s.TestEmail));
    Txt_Test[1]->setText(ToQt(s.TestSMS));
    // Passwords show as "*" to users; only a developer may see them.
    for (QCheckBox* show : Chk_ShowPassword) show->setVisible(logic_.developerMode);
    filling_ = false;
}

// Shows two lengths, the whole message in label 0 and the part before the cursor in label 1, each
// turning white on red when the model's limit is passed.
void Frm_Internet::ShowCounters() {
    const QString message = Txt_SMSMessage->toPlainText();
    // Lengths are counted in code points. A QString holds UTF-16 units, so two letters and one
    // emoji outside the basic plane take 4 units but count as 3 here. The cursor position is in
    // UTF-16 units too, so the text is cut at that position first and counted afterwards.
    const int counts[2] = {
        static_cast<int>(message.toStdU32String().size()),
        static_cast<int>(message.left(Txt_SMSMessage->textCursor().position()).toStdU32String().size())};
    for (std::size_t i = 0; i < 2; ++i) {
        QLabel* counter = Lbl_SMSCharacterCount[i];
        const bool over = InternetOutbox::OverSmsLength(counts[i]);
        QPalette p = counter->palette();
        p.setColor(QPalette::Window, over ? Qt::red : Qt::white);
        p.setColor(QPalette::WindowText, over ? Qt::white : Qt::black);
        counter->setPalette(p);
        counter->setText(QString::number(counts[i]));
    }
}

// Writes the three queues into their lists, selection included. It needs no filling_ because Fill
// blocks the signals, so the delayed call after a refused selection can use it alone.
void Frm_Internet::RefreshLists() {
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> selected;
    for (const auto& r : logic_.Files()) {
        rows.push_back({r.name, r.size, r.date, r.bytes});
        selected.push_back(r.selected);
    }
    Fill(ListView_FilesToSend, rows, selected);
    rows.clear();
    selected.clear();
    for (const auto& r : logic_.Emails()) {
        // The values stand in the order of the column headers given to Queue. The SMS rows below
        // differ from these: there the message comes before the number.
        rows.push_back({r.grower, r.site, r.to, r.subject, r.message, r.growerId, r.siteId});
        selected.push_back(r.selected);
    }
    Fill(ListView_Emails, rows, selected);
    rows.clear();
    selected.clear();
    for (const auto& r : logic_.Sms()) {
        rows.push_back({r.grower, r.site, r.message, r.number, r.growerId, r.siteId});
        selected.push_back(r.selected);
    }
    Fill(ListView_SMS, rows, selected);
}

// Brings the window in line with the model: lists, counts, message texts, folders and enabled
// states, but not the settings fields. The old value of filling_ is put back at the end, so a
// Refresh called during another fill does not open the way for commands too early.
void Frm_Internet::Refresh() {
    const bool wasFilling = filling_;
    filling_ = true;
    RefreshLists();
    Lbl_FileCount->setText(ToQt(logic_.TotalLine()));
    Lbl_EmailCount->setText(QString::number(logic_.Emails().size()));
    Lbl_SMSCount->setText(QString::number(logic_.Sms().size()));
    SetText(Txt_EmailTo, logic_.emailTo);
    SetText(Txt_EmailSubject, logic_.emailSubject);
    SetText(txt_EmailBody, logic_.emailBody);
    SetText(txt_SMSNumber, logic_.smsNumber);
    SetText(Txt_SMSMessage, logic_.smsMessage);
    for (std::size_t i = 0; i < 2; ++i) {
        const long id = i == 0 ? logic_.emailGrower : logic_.smsGrower;
        const QSignalBlocker block(Cmb_Farm[i]);
        // A grower that is not in the list gives index -1, and the box then shows no farm.
        Cmb_Farm[i]->setCurrentIndex(Cmb_Farm[i]->findData(static_cast<int>(id)));
    }
    // Can be set without a comparison, because the slot for typing in this box does not call Run
    // and so no refresh comes between two letters.
    Txt_LocalDataRoot->setText(ToQt(logic_.localDataRoot));
    lbl_WebDataRoot->setText(ToQt(logic_.webDataRoot));
    lbl_CSSFile->setText(ToQt(logic_.cssFile));
    // The enabling table, by the controls' names and indexes.
    logic_.EnableControls();
    // The table was brought up to date by the call just before, so it follows the texts and the
    // selection of this refresh.
    for (const auto& [key, state] : logic_.Controls()) {
        // "Cmd_DoFile(3)" has its bracket at position 10, which gives the name "Cmd_DoFile" and,
        // from "3)", the index 3, as stoi stops at the bracket. A key without a bracket gives its
        // whole text as the name and index -1. A bracket must be followed by a number, or stoi
        // throws.
        const std::size_t open = key.find('(');
        const QString name = ToQt(key.substr(0, open));
        const int index = open == std::string::npos ? -1 : std::stoi(key.substr(open + 1));
        for (QWidget* w : findChildren<QWidget*>(name)) {
            const QVariant at = w->property("Index");
            // A key without an index matches widgets that have no "Index" property; a key with one
            // matches widgets with the same number. Without this test a state meant for one button
            // of an array would reach its neighbours of the same name.
            if (index < 0 ? at.isValid() : (!at.isValid() || at.toInt() != index)) continue;
            w->setEnabled(state.enabled);
            // An empty caption means that the button keeps the text it has.
            if (!state.caption.empty())
                if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(ToQt(state.caption));
        }
    }
    ShowCounters();
    filling_ = wasFilling;
}

// Fills the four boxes anew and then shows the names the model gives. Clearing first keeps entries
// of an earlier archive option from staying in the list.
void Frm_Internet::RefreshLogFiles() {
    const auto names = logic_.LogFileNames();
    for (std::size_t i = 0; i < 4; ++i) {
        const QSignalBlocker block(Cmb_LogFile[i]);
        Cmb_LogFile[i]->clear();
        LoadComboWithLogFiles(*logLists_[i], static_cast<std::int16_t>(i));
        // The boxes are editable, so a name that is not among the loaded files can still be shown.
        Cmb_LogFile[i]->setCurrentText(ToQt(names[i]));
    }
}

// Runs after each showing, once control is back in the event loop. It reloads the lists, connects
// the status labels to the file transfer, and then lets the model start.
void Frm_Internet::Activate() {
    // Coming back from another window skips the reload, so the farm and log file boxes keep what
    // they show. Otherwise both kinds of list are read again, since they may have changed while
    // this window was hidden.
    if (!logic_.BackFromOtherForm()) {
        filling_ = true;
        for (std::size_t i = 0; i < 2; ++i) {
            const QSignalBlocker block(Cmb_Farm[i]);
            Cmb_Farm[i]->clear();
            Farms().LoadFarmNames(*farms_[i], 0);
        }
        filling_ = false;
        RefreshLogFiles();
    }
    // Set on each activation because Unload clears it. The callback holds this window's pointer,
    // so it must be taken back before the window is deleted.
    Ftp().StatusLabel = [this](std::string_view text, std::uint32_t colour) {
        SetLabelStatus(Lbl_Status, text, static_cast<std::int64_t>(colour));
        Lbl_Status->setToolTip(ToQt(text));
    };
    // The connection label, mirrored beside the buttons of both tabs.
    Ftp().ConnectedStatusLabel = [this](bool, std::string_view caption, std::uint32_t colour) {
        for (QLabel* label : {Lbl_FTPConnected, Lbl_FtpConnection[0], Lbl_FtpConnection[1]})
            SetLabelStatus(label, caption, static_cast<std::int64_t>(colour));
    };
    // The model gets the settings from the screen before it may start a run of its own.
    PullSettings();
    // The model may unload the window (automatic run): nothing of it after.
    logic_.Activate();
    // Unload only schedules the deletion, so this member can still be read here. The outbox is
    // released now that the model's own method is off the stack; from then on logic_ must not be
    // used, which is why Refresh is in the other branch.
    if (unloaded_) {
        ReleaseOutbox();
    } else {
        Refresh();
    }
}

// The timer has the window as its context, so a window deleted before the timer fires is not
// activated.
void Frm_Internet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The automatic run starts once the window is on the screen.
    QTimer::singleShot(0, this, [this] { Activate(); });
}

// The model decides whether the window may go. On a refusal the event is ignored and the window
// stays, refreshed to show what the question changed. On consent the window is unloaded first and
// the outbox released last, since nothing after that reads logic_.
void Frm_Internet::closeEvent(QCloseEvent* event) {
    // The settings are pulled before the question, so QueryUnload works with what the user last
    // entered.
    PullSettings();
    if (!logic_.QueryUnload()) {
        event->ignore();
        Refresh();
        return;
    }
    event->accept();
    Unload();
    ReleaseOutbox();
}

// Escape keeps the queues as "&Close" does: the close box would drop every
// file and message waiting, unasked. While a run holds "&Close" off, Escape
// is the close box, which stops the run.
void Frm_Internet::reject() {
    // click() goes through the normal slot, so Escape also pulls the settings and refreshes like a
    // press of the button.
    if (Cmd_DoIt[0]->isEnabled()) {
        Cmd_DoIt[0]->click();
    } else {
        // This leads to closeEvent above. That override does not call QDialog::closeEvent, which
        // would call reject() again.
        close();
    }
}

// Takes the window out of use but leaves the model alone: Activate and closeEvent release the
// outbox after this returns. The transfer callbacks are cleared at once, so that no status text is
// sent to a window that waits for its deletion.
void Frm_Internet::Unload() {
    WindowSaveState(this, kSection);
    Ftp().StatusLabel = nullptr;
    Ftp().ConnectedStatusLabel = nullptr;
    // From here on ShowInternetWindow makes a new window instead of showing this one, which is
    // about to be deleted.
    if (g_instance == this) g_instance = nullptr;
    // Hiding a dialog ends its exec() loop, so ShowInternetWindow returns to its caller once the
    // calls in progress have finished.
    hide();
    setResult(QDialog::Accepted);
    // The queues go with the window once the model's call has returned.
    unloaded_ = true;
    // The call may come from the model or from a slot of this window, with its methods still on
    // the stack. A plain delete would pull the object away from under them.
    deleteLater();
}

// Null before the first showing and after an unload; a hidden window is still returned.
Frm_Internet* LoadedInternetWindow() { return g_instance.data(); }

// Blocks until the window is hidden or unloaded. A window that was only hidden is shown again with
// its old parent, and the parent argument then has no effect.
void ShowInternetWindow(QWidget* parent) {
    if (!g_instance) {
        g_instance = new Frm_Internet(parent);
    } else {
        // Producers may have changed settings such as EmailHTML while the window was hidden.
        // Without this the check box would still show the old state, and PullSettings in Activate
        // would write it back over the new value.
        g_instance->PushSettings();
    }
    g_instance->exec();
}

void RegisterInternetWindow(QWidget* mainWindow) {
    // The hook holds a guarded pointer, so if the main window is deleted first the outbox window
    // opens without a parent instead of with a dangling one.
    QPointer<QWidget> main(mainWindow);
    OutboxWindow().showModal = [main] { ShowInternetWindow(main); };
}

// With the hook empty a producer's ShowModal does nothing.
void UnregisterInternetWindow() { OutboxWindow().showModal = nullptr; }

}  // namespace terva
