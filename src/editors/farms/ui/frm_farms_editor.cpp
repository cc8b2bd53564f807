#include "editors/farms/ui/frm_farms_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editors/editor_services.h"
#include "editors/farms/frm_farms.h"
#include "editors/site_editor/site_editor_hooks.h"
#include "editors/ui/named_widgets.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text_control.h"

namespace terva {

namespace {

// Where the window keeps its place in the local settings file.
constexpr std::string_view kFarmsPlace = "Farms";

constexpr int kFormID = 19001;

using editor_widgets::Button;
using editor_widgets::Edit;
using editor_widgets::Label;

constexpr const char* kCaptions[kFarmBoxes] = {
    "Number:", "Name:",      "Comments",    "Address",   "Address 2", "Town",      "Code",
    "Country", "Telephone:", "Telephone2:", "Fax:",      "State",     "Owner",     "Email:",
    "Mobile:", "Folder:",    "User name:",  "Password:", "Latitude:", "Longitude:"};

QPointer<frm_FarmsEditor>& TheEditor() {
    static QPointer<frm_FarmsEditor> editor;
    return editor;
}

QPointer<QWidget>& Owner() {
    static QPointer<QWidget> owner;
    return owner;
}

// A tab page does not grow a row for a wrapped note's lines: the note asks
// for the height its width needs each time it gets a width.
class NoteHeight : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* label = qobject_cast<QLabel*>(watched);
        if (label && event->type() == QEvent::Resize) {
            const int height = label->heightForWidth(label->width());
            if (height > 0 && label->minimumHeight() != height) label->setMinimumHeight(height);
        }
        return false;
    }
};

QLabel* Tip(QWidget* parent, int index, const char* text) {
    QLabel* l = Label(parent, text, "Lbl_ToolTip", index);
    l->setWordWrap(true);
    l->installEventFilter(new NoteHeight(l));
    return l;
}

}  // namespace

frm_FarmsEditor::frm_FarmsEditor(QWidget* parent) : EditorForm(parent) {
    setObjectName("frm_Farms");
    SetTag(this, kFormID, TagAs::Number);
    setWindowTitle("Edit Farm");
    setModal(true);
    Build();
    // Esc presses Close only when nothing is left to save; the close box
    // saves what is being edited first (or stays), then releases the window.
    SetClosing({[this] {
                    if (logic_->CloseIsEscape()) logic_->DoCommand(0);
                },
                [this] {
                    if (!logic_->SaveRecordIfDirty()) return false;
                    logic_->Unload();
                    return true;
                },
                "Farms", true});

    FarmsControls c;
    for (int i = 0; i < kFarmBoxes; ++i) c.farm[i] = Text(txt_farms[i]);
    list_ = std::make_unique<QtListBox>(lst_Farms);
    graphReport_ = std::make_unique<QtComboBox>(cmb_GraphReport);
    region_ = std::make_unique<QtComboBox>(Cmb_RegionID);
    c.list = list_.get();
    c.id = Text(txt_ID);
    c.graphReport = graphReport_.get();
    c.region = region_.get();
    c.regionID = Text(Lbl_RegionID);
    c.fileName = Text(Lbl_FileName);
    c.editStatus = Text(Lbl_Editstatus);
    c.status = Text(lbl_status);
    FarmsView view;
    view.showState = [this] { ShowState(); };
    view.enableBoxes = [this](bool on) {
        for (QWidget* w : txt_farms) w->setEnabled(on);
    };
    view.hide = [this] {
        WindowSaveState(this, kFarmsPlace);
        hide();
    };
    view.focusBox = [this](int i) { txt_farms[i]->setFocus(); };
    logic_ = std::make_unique<FarmsWindowLogic>(c, std::move(view));
    LoadCaptions(this);
    logic_->Load();
    Connect();
    WindowLoadState(this, kFarmsPlace, 9000, 6600, 0);
}

frm_FarmsEditor::~frm_FarmsEditor() = default;

QWidget* frm_FarmsEditor::Page(std::initializer_list<int> boxes, std::initializer_list<QWidget*> extras) {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(3);
    int row = 0;
    for (int i : boxes) {
        lbl_Farm[i]->setParent(page);
        txt_farms[i]->setParent(page);
        grid->addWidget(lbl_Farm[i], row, 0, Qt::AlignTop);
        grid->addWidget(txt_farms[i], row++, 1);
    }
    for (QWidget* w : extras) grid->addWidget(w, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

void frm_FarmsEditor::Build() {
    BuildControls();
    BuildTabs();
    Lbl_Editstatus = EditStatusLabel(this, "");
    lbl_status = Label(this, "", "lbl_status");

    auto* left = new QVBoxLayout;
    left->addWidget(lst_Farms, 1);
    left->addWidget(cmd_doit[11]);
    auto* buttons = new QHBoxLayout;
    AddCommandRow(buttons, {6, 7, 8, 9});
    auto* right = new QVBoxLayout;
    right->addWidget(SSTab1, 1);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 2);
    top->addLayout(right, 5);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Lbl_Editstatus);
    bottom->addWidget(lbl_status, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    SetTabOrder();
}

// Tab as the window reads: the list, down each tab's boxes, then the row of
// buttons under them from left to right. Moved onto their tabs, the boxes
// had left the order of making behind.
void frm_FarmsEditor::SetTabOrder() {
    std::vector<QWidget*> order = {lst_Farms, SSTab1};
    for (int i : {0, 1}) order.push_back(txt_farms[i]);
    order.push_back(txt_ID);
    for (int i : {12, 2, 3, 4, 5, 11, 6, 7}) order.push_back(txt_farms[i]);
    for (QWidget* w : {static_cast<QWidget*>(cmb_GraphReport), static_cast<QWidget*>(Cmb_RegionID),
                       static_cast<QWidget*>(cmd_EditLocation)})
        order.push_back(w);
    for (int i : {8, 9, 10, 14, 13, 15, 16, 17, 18, 19}) order.push_back(txt_farms[i]);
    for (QWidget* w : {static_cast<QWidget*>(cmd_BrowseFolder), static_cast<QWidget*>(cmd_doit[12]),
                       static_cast<QWidget*>(cmd_doit[13]), static_cast<QWidget*>(Cmd_GPS)})
        order.push_back(w);
    for (int i : {1, 2, 11, 6, 7, 8, 9, 10, 0}) order.push_back(cmd_doit[i]);
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void frm_FarmsEditor::BuildControls() {
    lst_Farms = RecordList(this, "lst_Farms", 26);
    for (int i = 0; i < kFarmBoxes; ++i) {
        if (i == 2 || i == 13) {
            auto* e = new QPlainTextEdit(this);
            e->setObjectName("txt_farms");
            SetIndex(e, i);
            e->setTabChangesFocus(true);
            e->setMinimumHeight(i == 2 ? 70 : 44);
            txt_farms[i] = e;
        } else {
            txt_farms[i] = Edit(this, "txt_farms", i);
        }
        lbl_Farm[i] = Label(this, kCaptions[i], "lbl_Farm", i);
        lbl_Farm[i]->setBuddy(txt_farms[i]);
    }
    auto* id = Edit(this, "txt_ID", -1);
    id->setReadOnly(true);
    id->setStyleSheet("QLineEdit { background: rgb(240, 240, 240); color: black; }");
    txt_ID = id;
    cmb_GraphReport = new QComboBox(this);
    cmb_GraphReport->setObjectName("cmb_GraphReport");
    Cmb_RegionID = new QComboBox(this);
    Cmb_RegionID->setObjectName("Cmb_RegionID");
    Lbl_RegionID = Label(this, "0", "Lbl_RegionID");
    Lbl_RegionID->setVisible(false);
    cmd_EditLocation = Button(this, "cmd_EditLocation", -1, kFormID + 21, "Edit");
    cmd_EditLocation->setToolTip("Edit the forecast location");
    cmd_BrowseFolder = Button(this, "cmd_BrowseFolder", -1, kFormID + 22, "...");
    cmd_BrowseFolder->setToolTip("Choose the grower's web folder");
    Cmd_GPS = Button(this, "Cmd_GPS", -1, kFormID + 20, "GPS");
    Cmd_GPS->setToolTip("Show this grower on the GPS map");
    const struct {
        int index;
        const char* caption;
        const char* tip;
    } commands[] = {{0, "&Close", nullptr},
                    {1, "Check table", "Check the [FARMS] table"},
                    {2, "&Import", "Import farms(s) records from another MDB file"},
                    {6, "&New", nullptr},
                    {7, "&Delete", nullptr},
                    {8, "&Save", nullptr},
                    {9, "Cancel", nullptr},
                    {10, "&Help", nullptr},
                    {11, "Sort", nullptr},
                    {12, "New", "Generate a new password"},
                    {13, "User Logins", "Generate a file of all user logins"}};
    for (const auto& cmd : commands) {
        cmd_doit[cmd.index] = Button(this, "cmd_doit", cmd.index, kFormID + 1 + cmd.index, cmd.caption);
        if (cmd.tip) cmd_doit[cmd.index]->setToolTip(cmd.tip);
    }
}

// The grower's boxes on four tabs, with the rows that go among them.
void frm_FarmsEditor::BuildTabs() {
    QWidget* idRow = IdRow();
    QWidget* report = ReportRow();
    QWidget* folderRow = WebFolderRow();
    QWidget* loginRow = WebLoginRow();
    QWidget* fileRow = FileRow();

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    SetTag(SSTab1, kFormID + 30, TagAs::Number);
    SSTab1->addTab(Page({0, 1}, {idRow}), "General");
    // The General tab holds the address under the number and name.
    auto* general = SSTab1->widget(0);
    auto* generalGrid = static_cast<QGridLayout*>(general->layout());
    int row = generalGrid->rowCount();
    for (int i : {12, 2, 3, 4, 5, 11, 6, 7}) {
        lbl_Farm[i]->setParent(general);
        txt_farms[i]->setParent(general);
        generalGrid->addWidget(lbl_Farm[i], row, 0, Qt::AlignTop);
        generalGrid->addWidget(txt_farms[i], row++, 1);
    }
    generalGrid->addWidget(report, row++, 0, 1, 2);
    generalGrid->setRowStretch(row, 1);
    SSTab1->addTab(Page({8, 9, 10, 14}, {}), "Telephones");
    SSTab1->addTab(Page({13, 15, 16, 17, 18, 19},
                        {folderRow, loginRow,
                         Tip(nullptr, 3, "Notification emails can be sent when new data is on this clients web site")}),
                   "Web");
    SSTab1->addTab(Page({}, {fileRow}), "File");
}

QWidget* frm_FarmsEditor::IdRow() {
    auto* idRow = new QWidget;
    auto* idLayout = new QHBoxLayout(idRow);
    idLayout->setContentsMargins(0, 0, 0, 0);
    auto* idLabel = Label(idRow, "ID:", "lbl_ID");
    idLayout->addWidget(idLabel);
    idLayout->addWidget(txt_ID);
    idLayout->addStretch(1);
    return idRow;
}

// The grower's graph report and forecast location.
QWidget* frm_FarmsEditor::ReportRow() {
    auto* report = new QWidget;
    auto* reportGrid = new QGridLayout(report);
    reportGrid->setContentsMargins(0, 0, 0, 0);
    auto* reportLabel = Label(report, "Graph Report:", "Label1", 6);
    reportLabel->setBuddy(cmb_GraphReport);
    reportGrid->addWidget(reportLabel, 0, 0);
    reportGrid->addWidget(cmb_GraphReport, 0, 1);
    reportGrid->addWidget(
        Tip(report, 0, "This report will be used  if you choose to print %FarmReport% on FileMenu/GraphReports"), 1, 1);
    auto* locationLabel = Label(report, "Location:", "Label2");
    locationLabel->setBuddy(Cmb_RegionID);
    reportGrid->addWidget(locationLabel, 2, 0);
    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(Cmb_RegionID, 1);
    locationRow->addWidget(cmd_EditLocation);
    locationRow->addWidget(Lbl_RegionID);
    reportGrid->addLayout(locationRow, 2, 1);
    reportGrid->addWidget(Tip(report, 4, "Forecast used to schedule"), 3, 1);
    reportGrid->setColumnStretch(1, 1);
    return report;
}

QWidget* frm_FarmsEditor::WebFolderRow() {
    auto* folderRow = new QWidget;
    auto* folderLayout = new QHBoxLayout(folderRow);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->addWidget(Tip(folderRow, 1, "Folder used for web pages for this grower"), 1);
    folderLayout->addWidget(cmd_BrowseFolder);
    return folderRow;
}

QWidget* frm_FarmsEditor::WebLoginRow() {
    auto* loginRow = new QWidget;
    auto* loginLayout = new QHBoxLayout(loginRow);
    loginLayout->setContentsMargins(0, 0, 0, 0);
    loginLayout->addWidget(Tip(loginRow, 2, "UserID and password for this client to view their web pages"), 1);
    loginLayout->addWidget(cmd_doit[12]);
    loginLayout->addWidget(cmd_doit[13]);
    loginLayout->addWidget(Cmd_GPS);
    return loginRow;
}

QWidget* frm_FarmsEditor::FileRow() {
    auto* fileRow = new QWidget;
    auto* fileGrid = new QGridLayout(fileRow);
    fileGrid->setContentsMargins(0, 0, 0, 0);
    lbl_Farm[21] = Label(fileRow, "File:", "lbl_Farm", 21);
    Lbl_FileName = Label(fileRow, "", "Lbl_FileName");
    Lbl_FileName->setWordWrap(true);
    Lbl_FileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fileGrid->addWidget(lbl_Farm[21], 0, 0);
    fileGrid->addWidget(Lbl_FileName, 0, 1);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(cmd_doit[1]);
    fileButtons->addWidget(cmd_doit[2]);
    fileButtons->addStretch(1);
    fileGrid->addLayout(fileButtons, 1, 0, 1, 2);
    fileGrid->setColumnStretch(1, 1);
    return fileRow;
}

void frm_FarmsEditor::Connect() {
    ConnectCommands(this, [this](int i) { logic_->DoCommand(i); });
    ConnectRecordChoice(this, lst_Farms, [this] { logic_->ListClick(); });
    for (int i = 0; i < kFarmBoxes; ++i) {
        if (auto* e = qobject_cast<QLineEdit*>(txt_farms[i]))
            connect(e, &QLineEdit::textEdited, this, [this, i] { logic_->FarmChange(i); });
        if (auto* e = qobject_cast<QPlainTextEdit*>(txt_farms[i]))
            connect(e, &QPlainTextEdit::textChanged, this, [this, i] { logic_->FarmChange(i); });
    }
    connect(cmb_GraphReport, qOverload<int>(&QComboBox::activated), this, [this] { logic_->GraphReportClick(); });
    connect(Cmb_RegionID, qOverload<int>(&QComboBox::activated), this, [this] { logic_->RegionClick(); });
    connect(cmd_EditLocation, &QPushButton::clicked, this, [this] { logic_->EditLocation(); });
    connect(Cmd_GPS, &QPushButton::clicked, this, [this] { logic_->Gps(); });
    connect(cmd_BrowseFolder, &QPushButton::clicked, this, [this] { logic_->BrowseFolder(); });
}

void frm_FarmsEditor::ShowState() {
    if (!logic_) return;
    EnableCommands([this](int i) { return logic_->CommandEnabled(i); });
}

void frm_FarmsEditor::Activate() {
    logic_->Activate();
    ShowState();
}

void ShowFarmsEditor(QWidget* parent, bool addMode, long farmID) {
    QPointer<frm_FarmsEditor>& editor = TheEditor();
    if (!editor) editor = new frm_FarmsEditor(parent ? parent : Owner().data());
    if (addMode) Farms().SetAddMode(true);
    if (farmID > 0) Farms().SetCurrent(farmID);
    editor->exec();
}

frm_FarmsEditor* LoadedFarmsEditor() { return TheEditor().data(); }

void RegisterFarmsEditor(QWidget* owner) {
    Owner() = owner;
    // The site editor's farm stays chosen at every showing; a filter's farm
    // is shown once.
    SiteEditorHooksOf().showFarms = [](long farmID) {
        Farms().FindFarm(farmID);
        ShowFarmsEditor(Owner().data(), false, 0);
    };
    EditorOpeners().farm = [](long farmID) { ShowFarmsEditor(Owner().data(), false, farmID); };
}

void UnregisterFarmsEditor() {
    SiteEditorHooksOf().showFarms = nullptr;
    EditorOpeners().farm = nullptr;
    delete TheEditor().data();
    Owner() = nullptr;
}

}  // namespace terva
