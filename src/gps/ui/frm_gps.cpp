/*
 * Builds the modal GPS dialog and keeps its widgets in step with the state held by logic_, unit_
 * and files_. User input goes one way: the slots set in Connect write to the logic's record c or
 * call one of the three objects. State comes back the other way through ShowState, which copies
 * the record into the widgets with showing_ set, so that its own changes are not taken for input.
 * Serial data enters through a socket notifier and a single-shot timer, and WatchPort has to
 * follow any step that may open or close the port. Callers reach the dialog through the opener
 * that RegisterGpsWindow installs.
 */
#include "gps/ui/frm_gps.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "draw/ui/qt_surfaces.h"
#include "editors/ui/named_widgets.h"
#include "gps/gps_base_maps.h"
#include "gps/gps_files.h"
#include "gps/gps_keys.h"
#include "gps/gps_unit.h"
#include "platform/serial/termios_serial_port.h"
#include "runtime/settings/setting_key.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {

// Tags in this form are this number plus a small offset: the Import button, at offset 71, is
// tagged 49171. Changing the base moves them all together.
constexpr int kFormID = 49100;
// The narrowest a wrapped label of the "User location" page gets.
constexpr int kWrappedWidth = 240;

using editor_widgets::Button;
using editor_widgets::Check;
using editor_widgets::Edit;
using editor_widgets::Label;

// The QPointer turns null by itself when the dialog is destroyed, for example along with its
// parent, so deleting its data() afterwards is a harmless delete of null. It is returned by
// reference so that ShowGpsWindow can store a new window in it.
QPointer<Frm_GPS>& TheWindow() {
    static QPointer<Frm_GPS> window;
    return window;
}

// Also a QPointer, so an owner that has been destroyed reads as null and the dialog then opens
// without a parent instead of with a dangling one.
QPointer<QWidget>& Owner() {
    static QPointer<QWidget> owner;
    return owner;
}

// Red sits in the lowest byte, then green, then blue: 0x3C9600 gives red 0, green 150, blue 60.
// Bits above the lowest 24 are masked off, so a negative "no colour" value would still come out as
// some colour; callers test for it first.
QColor Colour(std::int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

// Both icons are made once, on the first call, which has to come after the Qt application object
// exists because QPixmap needs it. Any name but "GE" gets the transparent icon, which has the same
// 12 by 12 size, so the names in the tree stay aligned.
QIcon NodeImage(const std::string& image) {
    static const QIcon ge = [] {
        QPixmap p(12, 12);
        p.fill(QColor(0, 150, 60));
        return QIcon(p);
    }();
    static const QIcon blank = [] {
        QPixmap p(12, 12);
        p.fill(Qt::transparent);
        return QIcon(p);
    }();
    return image == "GE" ? ge : blank;
}

// Handing the widget back lets a label be created, tagged and added to a layout in one expression.
// The template also takes the menus' QAction objects.
template <class W>
W* Tagged(W* widget, int tag) {
    SetTag(widget, tag, TagAs::Number);
    return widget;
}

// Setting equal text again would still move the cursor to the end. After a keystroke the record
// already holds what the box shows, so a refresh passes through here without disturbing the
// typing.
void SetText(QLineEdit* box, const std::string& text) {
    const QString q = ToQt(text);
    if (box->text() != q) box->setText(q);
}

// A grid does not grow a row for a wrapped label's lines at the dialog's
// smallest size: the label asks for the height its narrowest width needs.
void FitWrapped(QLabel* label) {
    // The height is worked out from the minimum width, so a label has to be given one before it
    // comes here. A result of zero or less leaves the label as it is. The minimum also shrinks
    // again when a shorter text needs fewer lines.
    const int height = label->heightForWidth(label->minimumWidth());
    if (height > 0 && label->minimumHeight() != height) label->setMinimumHeight(height);
}

// ShowState runs after each batch of serial data; comparing first spares the unchanged labels a
// new layout and repaint.
void SetLabel(QLabel* label, const std::string& text) {
    const QString q = ToQt(text);
    if (label->text() != q) label->setText(q);
}

}  // namespace

// A null baseMaps or port makes the dialog create and own a default one. One that is passed in is
// only borrowed and has to outlive the dialog. The steps depend on each other: Build makes
// Pic_Map, which the logic needs, and the unit and the files object are built on the logic.
Frm_GPS::Frm_GPS(QWidget* parent, IGpsBaseMaps* baseMaps, SerialPort* port) : QDialog(parent) {
    setObjectName("Frm_GPS");
    SetTag(this, kFormID, TagAs::Number);
    setWindowTitle("Import GPS");
    setModal(true);
    setSizeGripEnabled(true);
    Build();
    Frm_GPSLogic::View view;
    // These callbacks may already be called while the logic is being constructed. logic_ is still
    // null then, and ShowState returns at once; resizeMap needs only Pic_Map, which Build has
    // made.
    view.refresh = [this] { ShowState(); };
    view.resizeMap = [this](int width, int height) { Pic_Map->resize(width, height); };
    view.close = [this] { close(); };
    if (!baseMaps) {
        ownMaps_ = std::make_unique<GpsBaseMaps>();
        baseMaps = ownMaps_.get();
    }
    if (!port) {
        ownPort_ = std::make_unique<TermiosSerialPort>();
        port = ownPort_.get();
    }
    port_ = port;
    logic_ = std::make_unique<Frm_GPSLogic>(*Pic_Map, std::move(view), baseMaps);
    unit_ = std::make_unique<GpsUnit>(*logic_, *port_);
    unit_->mapPageBase = GetLocalSetting(keys::GpsMapPage).ToText();
    files_ = std::make_unique<GpsCoordinateFiles>(*logic_);
    // Pumping events lets clicks and close requests reach this form while a file operation is
    // still on the stack. That is why done() and the Import menu item ask Importing() first.
    files_->pumpEvents = [] { QCoreApplication::processEvents(); };
    searchTimer_ = new QTimer(this);
    searchTimer_->setSingleShot(true);
    connect(searchTimer_, &QTimer::timeout, this, [this] { StepSearch(); });
    LoadCaptions(this);
    // ShowState puts the flag back to the value it found, so a refresh in the middle of Load does
    // not clear it early.
    showing_ = true;
    logic_->Load();
    showing_ = false;
    // The signals are connected only after Load, so filling the widgets for the first time cannot
    // come back as user input.
    Connect();
    ShowState();
    resize(880, 560);
    KeepWindowPlace(this, "GPS");
}

// The notifier is a child of the dialog and would otherwise live until the QObject base is
// destroyed, after an owned port is gone. Deleting it here means it does not watch a descriptor
// that has been closed.
Frm_GPS::~Frm_GPS() {
    delete portWatch_;
    portWatch_ = nullptr;
    // The unit holds references to the logic and the port, so it goes while both are still alive,
    // whatever order the members are declared in.
    unit_.reset();
}

// Runs one step of the device search. Step returns the milliseconds to wait before the next one,
// and a negative value starts no timer. Starting a timer that is already running restarts it, so a
// step brought on by incoming data replaces the wait still pending. A step may have opened or
// closed a port, hence the call to WatchPort.
void Frm_GPS::StepSearch() {
    const int wait = unit_->Step();
    if (wait >= 0) searchTimer_->start(wait);
    WatchPort();
    ShowState();
}

// Makes the notifier match the port's present descriptor, with -1 standing for a closed port. It
// can be called at any time: if descriptor 7 is already watched and still in use it does nothing,
// if the port has closed it drops the notifier, and if the descriptor is another one it replaces
// the notifier.
void Frm_GPS::WatchPort() {
    const int fd = port_->IsOpen() ? port_->Descriptor() : -1;
    if (portWatch_ && portWatch_->socket() == fd) return;
    if (portWatch_) {
        // It may be the notifier whose signal runs now.
        portWatch_->setEnabled(false);
        // Deletion waits for the event loop, because deleting an object inside its own signal
        // would pull it from under the running slot. It was disabled first so that it cannot fire
        // in the meantime on a descriptor that is closed.
        portWatch_->deleteLater();
        portWatch_ = nullptr;
    }
    if (fd < 0) return;
    portWatch_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(portWatch_, &QSocketNotifier::activated, this, [this] {
        // The notifier signals again as long as unread data waits on the descriptor, so the port
        // has to take that data here before anything else is done.
        port_->DispatchEvents();
        // A sentence heard during a search ends its wait at once.
        if (unit_->Searching()) {
            // StepSearch does its own WatchPort and ShowState, so the slot returns straight after
            // it. The notifier running this slot may by then be marked for deletion.
            StepSearch();
            return;
        }
        // A descriptor whose device has gone can keep reporting itself readable. Closing the port
        // makes the WatchPort below drop the notifier, which ends the signals.
        if (port_->HungUp()) unit_->ClosePort();
        WatchPort();
        ShowState();
    });
}

// Creates the widgets with their object names, tags and first captions, but connects nothing. The
// names are more than labels: Connect and ShowState look the menu entries up by them, so a renamed
// action would lose its handler without any error.
void Frm_GPS::Build() {
    auto* outer = new QVBoxLayout(this);
    menuBar = new QMenuBar(this);
    outer->setMenuBar(menuBar);
    // Menu titles are named by their actions, so that the captions find them.
    const auto named = [](QAction* action, const char* name, int tag) {
        action->setObjectName(name);
        return Tagged(action, tag);
    };
    QMenu* file = menuBar->addMenu("&File");
    named(file->menuAction(), "mnu_FileMenu", kFormID + 80);
    QMenu* open = file->addMenu("&Open");
    named(open->menuAction(), "mnu_File_0", kFormID + 81);
    named(open->addAction("&All seasons"), "mnu_Open_1", kFormID + 82);
    named(open->addAction("&Farm Map"), "mnu_Open_2", kFormID + 83);
    named(open->addAction("&Image"), "mnu_Open_3", kFormID + 84);
    named(file->addAction("&Import"), "mnu_File_1", kFormID + 85);
    QMenu* exportMenu = file->addMenu("E&xport");
    // The menu gets a name of its own beside that of its action, because ShowState finds it as
    // "mnu_Export" to enable or disable it as a whole.
    exportMenu->setObjectName("mnu_Export");
    named(exportMenu->menuAction(), "mnu_File_2", kFormID + 86);
    named(exportMenu->addAction("&KML"), "mnu_Export_1", kFormID + 87);
    named(exportMenu->addAction("&GPX"), "mnu_Export_2", kFormID + 88);
    file->addSeparator();
    named(file->addAction("&Close"), "mnu_File_4", kFormID + 89);
    QMenu* help = menuBar->addMenu("&Help");
    named(help->menuAction(), "mnu_HelpMenu", kFormID + 90);
    named(help->addAction("&GPS"), "mnu_Help_0", kFormID + 91);

    auto* seasons = new QHBoxLayout;
    Cmb_AllSeasons = new QComboBox(this);
    Cmb_AllSeasons->setObjectName("Cmb_AllSeasons");
    Cmb_AllSeasons->setEditable(true);
    Cmb_AllSeasons->setMinimumContentsLength(16);
    Cmb_WhichSeason = new QComboBox(this);
    Cmb_WhichSeason->setObjectName("Cmb_WhichSeason");
    Cmb_WhichSeason->setMinimumContentsLength(16);
    QLabel* all = Tagged(Label(this, "All season:"), kFormID + 1);
    all->setBuddy(Cmb_AllSeasons);
    QLabel* season = Tagged(Label(this, "&Season:"), kFormID + 2);
    season->setBuddy(Cmb_WhichSeason);
    seasons->addWidget(all);
    seasons->addWidget(Cmb_AllSeasons, 1);
    seasons->addWidget(season);
    seasons->addWidget(Cmb_WhichSeason, 1);
    outer->addLayout(seasons);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter_ = splitter;
    // A widget created with the splitter as its parent becomes its next pane. The tree must
    // therefore be created before the tabs: the stretch factors, the sizes and OpenTreeToItsNames
    // all take pane 0 to be the tree.
    TreeView1 = new QTreeWidget(splitter);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(true);
    TreeView1->setMinimumWidth(160);
    // Sites sit two levels in: a narrower step keeps their names in view
    // beside the pages on a screen 800 pixels wide.
    TreeView1->setIndentation(14);
    // Names are never cut short: a tree narrower than they are scrolls
    // sideways to them.
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    SSTab1 = Tagged(new QTabWidget(splitter), kFormID + 10);
    SSTab1->setObjectName("SSTab1");
    // The order of the pages is part of the state: c.tab holds the tab's index, index 0 is taken
    // to be the map when the tab changes, and Frame_Tab uses the same numbers. The pages are made
    // without a parent, and the tab widget takes them over.
    SSTab1->addTab(MapPage(), "Map");
    SSTab1->addTab(ManualPage(), "Manual Entry");
    SSTab1->addTab(DevicePage(), "GPS device");
    SSTab1->addTab(LocationPage(), "User location");
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    // Room for a grower's name and a site's number and name.
    splitter->setSizes({240, 640});
    outer->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    Lbl_Status = Label(this, "", "Lbl_Status");
    Lbl_Status->setMinimumWidth(120);
    Lbl_Status->setAutoFillBackground(true);
    Cmd_Help = Button(this, "Cmd_Help", -1, kFormID + 70, "Hel&p");
    Cmd_Import = Button(this, "Cmd_Import", -1, kFormID + 71, "Import");
    Cmd_Export = Button(this, "Cmd_Export", -1, kFormID + 72, "E&xport");
    Cmd_MoveSites = Button(this, "Cmd_MoveSites", -1, kFormID + 73, "&Move Sites");
    Cmd_Close = Button(this, "Cmd_Close", -1, kFormID + 74, "Close");
    buttons->addWidget(Lbl_Status, 1);
    for (QPushButton* b : {Cmd_MoveSites, Cmd_Help, Cmd_Import, Cmd_Export, Cmd_Close}) buttons->addWidget(b);
    outer->addLayout(buttons);
}

// The picture is a child of the viewport and belongs to no layout. ShowState places it from the
// record, and the viewport cuts off what lies outside: with a left edge of -120, the first 120
// columns are out of sight. The scroll bars move the picture only by way of the logic. The event
// filters are installed before logic_ exists, which eventFilter allows for.
QWidget* Frm_GPS::MapPage() {
    auto* page = new QWidget;
    page->setObjectName("Frame_Tab");
    SetIndex(page, 0);
    Frame_Tab[0] = page;
    auto* grid = new QGridLayout(page);
    Pic_ViewPort = new QWidget(page);
    Pic_ViewPort->setObjectName("Pic_ViewPort");
    Pic_ViewPort->setMinimumSize(200, 150);
    Pic_ViewPort->setAutoFillBackground(true);
    Pic_ViewPort->installEventFilter(this);
    Pic_Map = new draw::QtPictureSurface(Pic_ViewPort);
    Pic_Map->setObjectName("Pic_Map");
    // Without tracking, Qt reports mouse moves only while a button is held, and the logic would
    // not hear of a pointer that merely passes over the map.
    Pic_Map->setMouseTracking(true);
    Pic_Map->setProperty("ScrolledContent", true);
    Pic_Map->installEventFilter(this);
    HScroll1 = new QScrollBar(Qt::Horizontal, page);
    HScroll1->setObjectName("HScroll1");
    VScroll1 = new QScrollBar(Qt::Vertical, page);
    VScroll1->setObjectName("VScroll1");
    grid->addWidget(Pic_ViewPort, 0, 0);
    grid->addWidget(VScroll1, 0, 1);
    grid->addWidget(HScroll1, 1, 0);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);

    auto* row = new QHBoxLayout;
    Txt_MapFile = Edit(page, "Txt_MapFile", -1);
    Txt_MapFile->setReadOnly(true);
    QLabel* mapLabel = Tagged(Label(page, "Farm map:"), kFormID + 15);
    mapLabel->setBuddy(Txt_MapFile);
    Cmd_OpenFile = Button(page, "Cmd_OpenFile", -1, kFormID + 16, "...");
    Cmd_OpenFile->setToolTip("Choose the grower's map file");
    Cmd_Plot = Button(page, "Cmd_Plot", -1, kFormID + 17, "plot");
    Cmd_Plot->setVisible(false);
    Chk_PlotKm = Tagged(Check(page, "Chk_PlotKm", -1, "&Km"), kFormID + 18);
    chk_PlotGrid = Tagged(Check(page, "chk_PlotGrid", -1, "&Grid"), kFormID + 19);
    Chk_WhiteLabels = Tagged(Check(page, "Chk_WhiteLabels", -1, "&White"), kFormID + 20);
    row->addWidget(mapLabel);
    row->addWidget(Txt_MapFile, 1);
    row->addWidget(Cmd_OpenFile);
    row->addWidget(Chk_PlotKm);
    row->addWidget(chk_PlotGrid);
    row->addWidget(Chk_WhiteLabels);
    grid->addLayout(row, 2, 0, 1, 2);
    return page;
}

QWidget* Frm_GPS::ManualPage() {
    auto* page = new QWidget;
    page->setObjectName("Frame_Tab");
    SetIndex(page, 1);
    Frame_Tab[1] = page;
    auto* grid = new QGridLayout(page);
    QLabel* title = Tagged(Label(page, "Manual entry of GPS coordinates"), kFormID + 30);
    grid->addWidget(title, 0, 0, 1, 4);
    Lbl_ItemName[1] = Label(page, "", "Lbl_ItemName", 1);
    QFont bold = Lbl_ItemName[1]->font();
    bold.setBold(true);
    Lbl_ItemName[1]->setFont(bold);
    grid->addWidget(Lbl_ItemName[1], 1, 0, 1, 4);
    const char* captions[2] = {"L&ongitude:", "La&titude:"};
    // In the coordinate arrays of this form, index 0 is the longitude and index 1 the latitude.
    // The record's arrays use the same order, so the two must stay aligned.
    for (int i = 0; i < 2; ++i) {
        Txt_Coordinate[i] = Edit(page, "Txt_Coordinate", i);
        Txt_Coordinate[i]->setToolTip(i == 0 ? "Decimal degrees, east positive" : "Decimal degrees, north positive");
        QLabel* l = Tagged(Label(page, captions[i]), kFormID + 31 + i);
        l->setBuddy(Txt_Coordinate[i]);
        grid->addWidget(l, 2 + i, 0);
        grid->addWidget(Txt_Coordinate[i], 2 + i, 1);
    }
    Cmd_Save[0] = Button(page, "Cmd_Save", 0, kFormID + 33, "&Save");
    // While this page is showing, Enter in one of its boxes presses this button.
    Cmd_Save[0]->setDefault(true);
    Cmd_ClearGPS[0] = Button(page, "Cmd_ClearGPS", 0, kFormID + 34, "C&lear");
    Cmd_ClearGPS[1] = Button(page, "Cmd_ClearGPS", 1, kFormID + 35, "Clear &All");
    grid->addWidget(Cmd_Save[0], 2, 2);
    grid->addWidget(Cmd_ClearGPS[0], 3, 2);
    grid->addWidget(Cmd_ClearGPS[1], 4, 2);

    Chk_EditCoordinates = Tagged(Check(page, "Chk_EditCoordinates", -1, "&Edit Coordinates"), kFormID + 36);
    grid->addWidget(Chk_EditCoordinates, 5, 0, 1, 2);
    const char* edges[4] = {"West:", "East:", "South:", "North:"};
    for (int i = 0; i < 2; ++i) {
        Txt_Min[i] = Edit(page, "Txt_Min", i);
        Txt_Max[i] = Edit(page, "Txt_Max", i);
    }
    // Index 0 of the minimum and maximum boxes is west and east, index 1 is south and north. This
    // array puts them in the order of the captions in edges, so the two lists have to be changed
    // together.
    QLineEdit* boxes[4] = {Txt_Min[0], Txt_Max[0], Txt_Min[1], Txt_Max[1]};
    for (int i = 0; i < 4; ++i) {
        Lbl_Edge[i] = Tagged(Label(page, edges[i]), kFormID + 37 + i);
        Lbl_Edge[i]->setBuddy(boxes[i]);
        // Two pairs of label and box go in each row. For i = 1 (east) the label lands in row 6,
        // column 2 and its box in column 3; for i = 2 (south) they land in row 7, columns 0 and 1.
        grid->addWidget(Lbl_Edge[i], 6 + i / 2, (i % 2) * 2);
        grid->addWidget(boxes[i], 6 + i / 2, (i % 2) * 2 + 1);
    }
    Lbl_GraphicFile = Label(page, "", "Lbl_GraphicFile");
    Lbl_GraphicFile->setWordWrap(true);
    Cmd_SaveGraphicAsKML = Button(page, "Cmd_SaveGraphicAsKML", -1, kFormID + 41, "Sa&ve");
    Cmd_SaveGraphicAsKML->setToolTip("Save the picture's place as a KML file beside it");
    grid->addWidget(Lbl_GraphicFile, 8, 0, 1, 3);
    grid->addWidget(Cmd_SaveGraphicAsKML, 8, 3);
    Chk_ResizeJPG = Tagged(Check(page, "Chk_ResizeJPG", -1, "Resize JPG"), kFormID + 42);
    grid->addWidget(Chk_ResizeJPG, 5, 2, 1, 2);
    grid->setRowStretch(9, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

QWidget* Frm_GPS::DevicePage() {
    auto* page = new QWidget;
    page->setObjectName("Frame_Tab");
    SetIndex(page, 2);
    Frame_Tab[2] = page;
    auto* grid = new QGridLayout(page);
    grid->addWidget(Tagged(Label(page, "GPS unit connected to this PC"), kFormID + 50), 0, 0, 1, 3);
    Lbl_ItemName[2] = Label(page, "", "Lbl_ItemName", 2);
    grid->addWidget(Lbl_ItemName[2], 1, 0, 1, 3);
    Cmb_Port = new QComboBox(page);
    Cmb_Port->setObjectName("Cmb_Port");
    // The number itself travels as item data, here and in the baud list, and not the row. Choosing
    // 9600 in row 1 stores 9600 in the record, and ShowState finds the row again from that value,
    // so the entries can be reordered freely.
    for (int i = 1; i <= 50; ++i) Cmb_Port->addItem("Port " + QString::number(i), i);
    Cmb_BaudRate = new QComboBox(page);
    Cmb_BaudRate->setObjectName("Cmb_BaudRate");
    for (int baud : {4800, 9600, 1200}) Cmb_BaudRate->addItem(QString::number(baud), baud);
    QLabel* port = Tagged(Label(page, "P&ort:"), kFormID + 51);
    port->setBuddy(Cmb_Port);
    QLabel* baud = Tagged(Label(page, "&Baud:"), kFormID + 52);
    baud->setBuddy(Cmb_BaudRate);
    grid->addWidget(port, 2, 0);
    grid->addWidget(Cmb_Port, 2, 1);
    grid->addWidget(baud, 3, 0);
    grid->addWidget(Cmb_BaudRate, 3, 1);
    Cmd_FindPort = Button(page, "Cmd_FindPort", -1, kFormID + 53, "Find Device");
    Chk_ShowLive = Tagged(Check(page, "Chk_ShowLive", -1, "Show"), kFormID + 54);
    Chk_Trace = Tagged(Check(page, "Chk_Trace", -1, "trace"), kFormID + 55);
    Cmd_Save[1] = Button(page, "Cmd_Save", 1, kFormID + 56, "Save");
    Cmd_WhereAreYou = Button(page, "Cmd_WhereAreYou", -1, kFormID + 57, "Where are you");
    grid->addWidget(Cmd_FindPort, 2, 2);
    Lbl_NMEAStatus = Label(page, "", "Lbl_NMEAStatus");
    Lbl_NMEAStatus->setAutoFillBackground(true);
    // The label serves as a lamp. ShowState changes its palette's Window colour, which is painted
    // only because the background is filled automatically.
    Lbl_NMEAStatus->setFixedSize(18, 18);
    Lbl_NMEAStatus->setFrameShape(QFrame::Panel);
    Lbl_NMEAStatus->setFrameShadow(QFrame::Sunken);
    Lbl_NMEAStatus->setToolTip("Green: a position; pink: the unit has no fix");
    grid->addWidget(Lbl_NMEAStatus, 3, 2, Qt::AlignLeft);
    grid->addWidget(Chk_ShowLive, 4, 0);
    grid->addWidget(Chk_Trace, 4, 1);
    for (int i = 0; i < 2; ++i) {
        Lbl_Coordinate[i] = Label(page, "", "Lbl_Coordinate", i);
        Lbl_DebugCoordinate[i] = Label(page, "", "Lbl_DebugCoordinate", i);
        grid->addWidget(Tagged(Label(page, i == 0 ? "Longitude:" : "Latitude:"), kFormID + 58 + i), 5 + i, 0);
        grid->addWidget(Lbl_Coordinate[i], 5 + i, 1);
        grid->addWidget(Lbl_DebugCoordinate[i], 5 + i, 2);
    }
    Lbl_UTCDate = Label(page, "", "Lbl_UTCDate");
    Lbl_Satellites = Label(page, "", "Lbl_Satellites");
    grid->addWidget(Tagged(Label(page, "Satellite time:"), kFormID + 75), 7, 0);
    grid->addWidget(Lbl_UTCDate, 7, 1, 1, 2);
    grid->addWidget(Tagged(Label(page, "Satellites in view:"), kFormID + 76), 8, 0);
    grid->addWidget(Lbl_Satellites, 8, 1);
    Lbl_DataLine = Label(page, "", "Lbl_DataLine");
    // A sentence is longer than the page is wide: its end is cut, never the page.
    Lbl_DataLine->setMinimumWidth(1);
    Lbl_DataLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(Lbl_DataLine, 9, 0, 1, 3);
    grid->addWidget(Cmd_Save[1], 10, 0);
    grid->addWidget(Cmd_WhereAreYou, 10, 1);
    grid->setRowStretch(11, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* Frm_GPS::LocationPage() {
    auto* page = new QWidget;
    page->setObjectName("Frame_Tab");
    SetIndex(page, 3);
    Frame_Tab[3] = page;
    auto* grid = new QGridLayout(page);
    grid->addWidget(Tagged(Label(page, "GPS USB Device"), kFormID + 77), 0, 0, 1, 3);
    Lbl_ItemName[0] = Label(page, "", "Lbl_ItemName", 0);
    grid->addWidget(Lbl_ItemName[0], 1, 0, 1, 3);
    Txt_Owner = Edit(page, "Txt_Owner", -1);
    Txt_Owner->setReadOnly(true);
    QLabel* owner = Tagged(Label(page, "Owner:"), kFormID + 60);
    owner->setBuddy(Txt_Owner);
    grid->addWidget(owner, 2, 0);
    grid->addWidget(Txt_Owner, 2, 1, 1, 2);
    for (int i = 0; i < 2; ++i) {
        Txt_BaseCoordinate[i] = Edit(page, "Txt_BaseCoordinate", i);
        QLabel* l = Tagged(Label(page, i == 0 ? "Lon&gitude:" : "La&titude:"), kFormID + 61 + i);
        l->setBuddy(Txt_BaseCoordinate[i]);
        grid->addWidget(l, 3 + i, 0);
        grid->addWidget(Txt_BaseCoordinate[i], 3 + i, 1);
    }
    Cmd_CopyGPSToBase = Button(page, "Cmd_CopyGPSToBase", -1, kFormID + 63, "Set Here");
    grid->addWidget(Cmd_CopyGPSToBase, 3, 2);
    Txt_SiteRadius = Edit(page, "Txt_SiteRadius", -1);
    Txt_GrowerRadius = Edit(page, "Txt_GrowerRadius", -1);
    QLabel* site = Tagged(Label(page, "Sites without coordinates will be set to:"), kFormID + 64);
    site->setBuddy(Txt_SiteRadius);
    QLabel* grower = Tagged(Label(page, "Growers without coordinates will be set to:"), kFormID + 65);
    grower->setBuddy(Txt_GrowerRadius);
    grid->addWidget(site, 5, 0);
    grid->addWidget(Txt_SiteRadius, 5, 1);
    grid->addWidget(Tagged(Label(page, "km of the owner"), kFormID + 66), 5, 2);
    grid->addWidget(grower, 6, 0);
    grid->addWidget(Txt_GrowerRadius, 6, 1);
    grid->addWidget(Tagged(Label(page, "km of the grower"), kFormID + 67), 6, 2);
    for (int i = 0; i < 2; ++i) {
        Lbl_FileName[i] = Label(page, "", "Lbl_FileName", i);
        Lbl_FileName[i]->setWordWrap(true);
        // FitWrapped reads this minimum width back to find how many lines the text takes, so a
        // wrapped label on this page needs both settings.
        Lbl_FileName[i]->setMinimumWidth(kWrappedWidth);
        grid->addWidget(Tagged(Label(page, "File:"), kFormID + 68), 7 + i, 0);
        grid->addWidget(Lbl_FileName[i], 7 + i, 1, 1, 2);
    }
    QLabel* hint =
        Tagged(Label(page, "Export as kml to GoogleMaps to set exact position, and then re-import the new coordinates.",
                     "Lbl_Hint"),
               kFormID + 69);
    hint->setWordWrap(true);
    hint->setMinimumWidth(kWrappedWidth);
    grid->addWidget(hint, 9, 0, 1, 3);
    grid->setRowStretch(10, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// Signals such as textEdited, activated and clicked come from the user alone and need no guard.
// Others, such as toggled, valueChanged, currentChanged and editTextChanged, also fire when
// ShowState sets a widget, so their slots test showing_. Without that test a refresh would call
// the logic, which could ask for another refresh.
void Frm_GPS::Connect() {
    connect(Cmb_AllSeasons, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!showing_) logic_->AllSeasonsChanged(text.toStdString());
    });
    connect(Cmb_WhichSeason, &QComboBox::activated, this, [this](int index) { logic_->SeasonChosen(index); });
    // Covers the keyboard as well as the mouse. The item is null when the tree is emptied. Each
    // item carries its 1-based node number, and a node that is already selected in both of the
    // logic's fields is not reported again.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (showing_ || item == nullptr) return;
        const int node = item->data(0, Qt::UserRole).toInt();
        if (node != logic_->tree.Selected() || logic_->fi_SelectedIndex != node) logic_->NodeClick(node);
    });
    // A click on the item that is already current does not change the current item, so the slot
    // above stays silent. This one reports the click if the logic has some other node as its
    // selected index.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item != nullptr && item->data(0, Qt::UserRole).toInt() != logic_->fi_SelectedIndex)
            logic_->NodeClick(item->data(0, Qt::UserRole).toInt());
    });
    for (int i = 0; i < 2; ++i) {
        connect(Txt_Coordinate[i], &QLineEdit::textEdited, this,
                [this, i](const QString& text) { logic_->CoordinateTyped(i, text.toStdString()); });
        connect(Cmd_Save[i], &QPushButton::clicked, this, [this, i] { logic_->Cmd_Save_Click(i); });
        connect(Cmd_ClearGPS[i], &QPushButton::clicked, this, [this, i] { logic_->Cmd_ClearGPS_Click(i); });
        connect(Txt_Min[i], &QLineEdit::textEdited, this,
                [this, i](const QString& t) { logic_->c.minEdge[i] = t.toStdString(); });
        // The edges, the base coordinates and the radii only go into the record as they are typed;
        // no logic method runs on the keystroke, unlike for the two coordinates above.
        connect(Txt_Max[i], &QLineEdit::textEdited, this,
                [this, i](const QString& t) { logic_->c.maxEdge[i] = t.toStdString(); });
        connect(Txt_BaseCoordinate[i], &QLineEdit::textEdited, this,
                [this, i](const QString& t) { logic_->c.baseCoordinate[i] = t.toStdString(); });
    }
    connect(Txt_SiteRadius, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_->c.siteRadius = t.toStdString(); });
    connect(Txt_GrowerRadius, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_->c.growerRadius = t.toStdString(); });
    connect(Cmb_Port, &QComboBox::activated, this, [this](int i) { logic_->c.port = Cmb_Port->itemData(i).toInt(); });
    connect(Cmb_BaudRate, &QComboBox::activated, this,
            [this](int i) { logic_->c.baud = Cmb_BaudRate->itemData(i).toInt(); });
    const std::pair<QCheckBox*, bool GpsControls::*> options[] = {{Chk_PlotKm, &GpsControls::plotKm},
                                                                  {chk_PlotGrid, &GpsControls::plotGrid},
                                                                  {Chk_WhiteLabels, &GpsControls::whiteLabels}};
    for (const auto& [box, member] : options) {
        // The init-capture is needed because C++17 does not let a lambda capture a structured
        // binding by its plain name. The record is written before DrawingOptionChanged, which
        // takes no argument and has to find the new value there.
        connect(box, &QCheckBox::toggled, this, [this, member = member](bool on) {
            if (showing_) return;
            logic_->c.*member = on;
            logic_->DrawingOptionChanged();
        });
    }
    connect(Chk_EditCoordinates, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_) logic_->EditCoordinatesClicked(on);
    });
    connect(Cmd_SaveGraphicAsKML, &QPushButton::clicked, this, [this] { logic_->Cmd_SaveGraphicAsKML_Click(); });
    connect(Cmd_OpenFile, &QPushButton::clicked, this, [this] { logic_->OpenFarmFarmMapFile(); });
    connect(Cmd_CopyGPSToBase, &QPushButton::clicked, this, [this] { logic_->Cmd_CopyGPSToBase_Click(); });
    connect(Cmd_MoveSites, &QPushButton::clicked, this, [this] { logic_->Cmd_MoveSites_Click(); });
    connect(Cmd_Help, &QPushButton::clicked, this, [] { ShowHelp("GPS"); });
    // ShowState keeps this button enabled during an import, so Cmd_Import_Click can be entered
    // again while an import is running. The menu item, by contrast, is disabled then.
    connect(Cmd_Import, &QPushButton::clicked, this, [this] {
        files_->Cmd_Import_Click();
        ShowState();
    });
    connect(Cmd_Export, &QPushButton::clicked, this, [this] {
        files_->ExportCoordinates(0);
        ShowState();
    });
    connect(Chk_ResizeJPG, &QCheckBox::toggled, this, [this](bool on) {
        if (showing_) return;
        logic_->c.resizeJpg = on;
        logic_->DrawingOptionChanged();
    });
    connect(Cmd_FindPort, &QPushButton::clicked, this, [this] {
        // The same button starts and cancels a search, so the state before the click is kept for
        // comparison. Only a change from idle to searching starts the timer; a click that cancels
        // does not.
        const bool searching = unit_->Searching();
        unit_->FindPortClicked();
        // The search's first step runs from the event loop, as every later one.
        if (!searching && unit_->Searching()) searchTimer_->start(0);
        WatchPort();
        ShowState();
    });
    connect(Chk_ShowLive, &QCheckBox::clicked, this, [this](bool on) {
        unit_->ShowLiveClicked(on);
        WatchPort();
        ShowState();
    });
    // No guard is needed here: when ShowState sets the box from d.trace, the slot merely writes
    // the same value back.
    connect(Chk_Trace, &QCheckBox::toggled, this, [this](bool on) { unit_->d.trace = on; });
    connect(Cmd_WhereAreYou, &QPushButton::clicked, this, [this] { unit_->WhereAreYouClicked(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { close(); });
    // Setting a new range in ShowState can push the bar's value to the new limit and emit this
    // signal, so the guard keeps a refresh from scrolling the map.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) {
        if (!showing_) logic_->HScroll(v);
    });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) {
        if (!showing_) logic_->VScroll(v);
    });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (showing_) return;
        logic_->c.tab = tab;
        // The map is drawn again at the size it is shown at.
        if (tab == 0) logic_->DrawingOptionChanged();
    });
    // The search is recursive and so finds the actions of the submenus too. Each is told apart by
    // the object name given in Build.
    for (QAction* action : menuBar->findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (name == "mnu_Open_1") connect(action, &QAction::triggered, this, [this] { logic_->OpenAllSeasons(); });
        if (name == "mnu_Open_2") connect(action, &QAction::triggered, this, [this] { logic_->OpenFarmFarmMapFile(); });
        if (name == "mnu_File_4") connect(action, &QAction::triggered, this, [this] { close(); });
        if (name == "mnu_File_1")
            connect(action, &QAction::triggered, this, [this] {
                // While an import runs the item starts nothing.
                if (!files_->Importing()) files_->Import();
                ShowState();
            });
        for (int which = 1; which <= 2; ++which) {
            // The digit at the end of the name is also the argument: 1 for the KML entry and 2 for
            // the GPX entry, while the Export button passes 0.
            if (name == "mnu_Export_" + QString::number(which))
                connect(action, &QAction::triggered, this, [this, which] {
                    files_->ExportCoordinates(which);
                    ShowState();
                });
        }
    }
}

// Copies the logic's tree into the widget. The items are rebuilt only when the number of nodes or
// one of their keys has changed; otherwise texts, icons, colours and fonts are updated in place,
// which keeps the branches the user opened and the scroll position. Nodes count from 1, so node i
// is items_[i - 1].
void Frm_GPS::MirrorTree() {
    const gps::GpsTree& tree = logic_->tree;
    bool same = static_cast<int>(items_.size()) == tree.Count();
    for (int i = 1; same && i <= tree.Count(); ++i)
        same = items_[static_cast<std::size_t>(i - 1)]->data(0, Qt::UserRole + 1).toString() == ToQt(tree.Node(i).key);
    // Painting waits until every node is in.
    TreeView1->setUpdatesEnabled(false);
    if (!same) {
        // Clearing the widget deletes its items, so the pointers in items_ must go with it. It can
        // also emit a change of the current item, which the slot ignores because ShowState has set
        // showing_.
        TreeView1->clear();
        items_.clear();
        items_.reserve(static_cast<std::size_t>(tree.Count()));
        for (int i = 1; i <= tree.Count(); ++i) {
            const gps::GpsNode& n = tree.Node(i);
            // Parent 0 means a top-level item. Otherwise the parent's item is taken from items_,
            // so a parent has to come before its children in the node order: node 3 with parent 1
            // hangs under items_[0].
            QTreeWidgetItem* item = n.parent == 0 ? new QTreeWidgetItem(TreeView1)
                                                  : new QTreeWidgetItem(items_[static_cast<std::size_t>(n.parent - 1)]);
            item->setData(0, Qt::UserRole, i);
            item->setData(0, Qt::UserRole + 1, ToQt(n.key));
            items_.push_back(item);
        }
    }
    for (int i = 1; i <= tree.Count(); ++i) {
        const gps::GpsNode& n = tree.Node(i);
        QTreeWidgetItem* item = items_[static_cast<std::size_t>(i - 1)];
        item->setText(0, ToQt(n.text));
        item->setIcon(0, NodeImage(n.image));
        item->setToolTip(0, ToQt(n.tag));
        // A negative colour means that none is given, and the item's brush is then left as it is.
        if (n.backColour >= 0) item->setBackground(0, Colour(n.backColour));
        if (n.foreColour >= 0) item->setForeground(0, Colour(n.foreColour));
        if (item->font(0).bold() != n.marked) {
            QFont font = item->font(0);
            font.setBold(n.marked);
            item->setFont(0, font);
        }
        // Here same still tells how the trees compared before the rebuild. The logic's expanded
        // state is applied to new items only; applying it on each refresh would undo what the user
        // has opened or folded.
        if (!same) item->setExpanded(n.expanded);
    }
    QTreeWidgetItem* current = tree.Selected() > 0 ? items_[static_cast<std::size_t>(tree.Selected() - 1)] : nullptr;
    if (TreeView1->currentItem() != current) {
        // Moving the current item to match the logic must not come back as a NodeClick.
        const QSignalBlocker block(TreeView1);
        TreeView1->setCurrentItem(current);
    }
    TreeView1->setUpdatesEnabled(true);
}

// Copies the whole state into the widgets and can be called at any time, also from within itself:
// the flag is saved on entry and restored at the end, so an inner call does not unlock the slots
// for the outer one. unit_ and files_ are tested because a refresh may come after logic_ exists
// but before they do.
void Frm_GPS::ShowState() {
    if (!logic_) return;
    const bool wasShowing = showing_;
    showing_ = true;
    const GpsControls& c = logic_->c;
    {
        const QSignalBlocker block(Cmb_AllSeasons);
        QStringList list;
        for (const std::string& file : c.allSeasonsList) list << ToQt(file);
        QStringList present;
        for (int i = 0; i < Cmb_AllSeasons->count(); ++i) present << Cmb_AllSeasons->itemText(i);
        // The list is refilled only when it differs, since clearing an editable box also wipes its
        // text. The text is then set separately from the record and need not be one of the
        // entries.
        if (present != list) {
            Cmb_AllSeasons->clear();
            Cmb_AllSeasons->addItems(list);
        }
        if (Cmb_AllSeasons->currentText() != ToQt(c.allSeasons)) Cmb_AllSeasons->setEditText(ToQt(c.allSeasons));
    }
    {
        const QSignalBlocker block(Cmb_WhichSeason);
        bool same = Cmb_WhichSeason->count() == static_cast<int>(c.seasons.size());
        for (int i = 0; same && i < Cmb_WhichSeason->count(); ++i)
            same = Cmb_WhichSeason->itemText(i) == ToQt(c.seasons[static_cast<std::size_t>(i)].first);
        if (!same) {
            Cmb_WhichSeason->clear();
            for (const auto& [name, id] : c.seasons) Cmb_WhichSeason->addItem(ToQt(name), static_cast<int>(id));
        }
        // SeasonChosen is given the row number, so the rows have to stay in the order of
        // c.seasons. An index of -1 shows no season.
        Cmb_WhichSeason->setCurrentIndex(c.seasonIndex);
    }
    MirrorTree();
    for (int i = 0; i < 2; ++i) {
        SetText(Txt_Coordinate[i], c.coordinate[i]);
        SetText(Txt_Min[i], c.minEdge[i]);
        SetText(Txt_Max[i], c.maxEdge[i]);
        SetText(Txt_BaseCoordinate[i], c.baseCoordinate[i]);
        SetLabel(Lbl_Coordinate[i], c.liveCoordinate[i]);
        SetLabel(Lbl_FileName[i], c.fileName[i]);
        Cmd_ClearGPS[i]->setEnabled(i == 0 ? c.clear : c.clearAll);
    }
    for (QLabel* l : Lbl_ItemName) SetLabel(l, c.itemName);
    SetText(Txt_MapFile, c.mapFile);
    SetText(Txt_Owner, c.owner);
    SetText(Txt_SiteRadius, c.siteRadius);
    SetText(Txt_GrowerRadius, c.growerRadius);
    SetLabel(Lbl_GraphicFile, c.graphicFile);
    SetLabel(Lbl_Status, c.status);
    // This has to follow the labels' new texts above, since a longer file name may wrap onto more
    // lines and need a greater height.
    for (QLabel* wrapped : Frame_Tab[3]->findChildren<QLabel*>()) {
        if (wrapped->wordWrap()) FitWrapped(wrapped);
    }
    Chk_PlotKm->setChecked(c.plotKm);
    chk_PlotGrid->setChecked(c.plotGrid);
    Chk_WhiteLabels->setChecked(c.whiteLabels);
    Chk_EditCoordinates->setChecked(c.editCoordinates);
    for (QWidget* w :
         std::initializer_list<QWidget*>{Txt_Min[0], Txt_Max[0], Txt_Min[1], Txt_Max[1], Lbl_Edge[0], Lbl_Edge[1],
                                         Lbl_Edge[2], Lbl_Edge[3], Cmd_SaveGraphicAsKML, Lbl_GraphicFile})
        w->setVisible(c.editCoordinates);
    // findData gives -1 for a value that is not in the list, and the box then shows no choice: a
    // port of 60 would do so, since the entries end at 50.
    Cmb_Port->setCurrentIndex(Cmb_Port->findData(static_cast<int>(c.port)));
    Cmb_BaudRate->setCurrentIndex(Cmb_BaudRate->findData(static_cast<int>(c.baud)));
    Cmd_Save[0]->setEnabled(c.saveManual);
    Cmd_Save[1]->setEnabled(c.saveGps);
    Cmd_ClearGPS[1]->setText(ToQt(c.clearAllCaption));
    Cmd_OpenFile->setEnabled(c.openFile);
    Cmd_Close->setEnabled(c.close);
    Cmd_Help->setEnabled(c.help);
    Cmd_CopyGPSToBase->setEnabled(c.copyGpsToBase);
    const bool importing = files_ && files_->Importing();
    Cmd_Import->setText(ToQt(files_ ? files_->ImportCaption() : "Import"));
    // During an import the button stays enabled whatever the record says, while the menu item and
    // both ways to export are off. With no import running, the button needs both exportFiles and
    // close.
    Cmd_Import->setEnabled(importing || (c.exportFiles && c.close));
    Cmd_Export->setEnabled(c.exportFiles && !importing);
    for (QAction* action : menuBar->findChildren<QAction*>()) {
        if (action->objectName() == "mnu_File_1") action->setEnabled(!importing && c.exportFiles);
    }
    if (auto* exportMenu = menuBar->findChild<QMenu*>("mnu_Export"))
        exportMenu->setEnabled(c.exportFiles && !importing);
    Chk_ResizeJPG->setChecked(c.resizeJpg);
    if (unit_) {
        const GpsDeviceLabels& d = unit_->d;
        const bool searching = unit_->Searching();
        Cmd_FindPort->setEnabled(c.findPort);
        Cmd_FindPort->setText(searching ? "Cancel" : "Find Device");
        Chk_ShowLive->setChecked(d.showLive);
        Chk_ShowLive->setEnabled(logic_->fi_Busy == 0);
        Chk_Trace->setChecked(d.trace);
        Cmd_WhereAreYou->setEnabled(c.whereAreYou);
        for (int i = 0; i < 2; ++i) SetLabel(Lbl_DebugCoordinate[i], d.debugCoordinate[i]);
        SetLabel(Lbl_DataLine, d.dataLine);
        SetLabel(Lbl_UTCDate, d.utcDate);
        SetLabel(Lbl_Satellites, d.satellites);
        // Starting from the label's own palette changes the background alone. A negative lamp
        // value means unlit and takes the dialog's button colour.
        QPalette lamp = Lbl_NMEAStatus->palette();
        lamp.setColor(QPalette::Window, d.lamp < 0 ? palette().color(QPalette::Button) : Colour(d.lamp));
        Lbl_NMEAStatus->setPalette(lamp);
    }
    if (SSTab1->currentIndex() != c.tab) SSTab1->setCurrentIndex(c.tab);
    Pic_Map->setGeometry(c.mapLeft, c.mapTop, std::max(1, c.mapWidth), std::max(1, c.mapHeight));
    const std::pair<QScrollBar*, const GpsScrollBar*> bars[] = {{HScroll1, &c.hScroll}, {VScroll1, &c.vScroll}};
    for (const auto& [bar, state] : bars) {
        bar->setEnabled(state->enabled);
        // The range goes before the value because a scroll bar clamps its value to the range it
        // has at that moment. Going from a maximum of 100 to one of 500 with a value of 300,
        // setting the value first would leave the bar at 100.
        bar->setRange(0, state->max);
        bar->setSingleStep(state->smallChange);
        bar->setPageStep(state->largeChange);
        bar->setValue(state->value);
    }
    Pic_Map->update();
    showing_ = wasShowing;
}

// The logic is told the size of the viewport before it is activated, so that whatever it draws
// then can go by the real size.
void Frm_GPS::Activate() {
    logic_->Resize(Pic_ViewPort->width(), Pic_ViewPort->height());
    logic_->Activate();
}

void Frm_GPS::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each showing rebuilds the tree; message boxes over the window do not.
    if (!activated_) {
        // Set before the call, so that another show event arriving while Activate runs does not
        // start it a second time. done() clears it again for the next showing.
        activated_ = true;
        Activate();
        OpenTreeToItsNames();
    }
}

// The tree opens as wide as its names where the pages beside it keep their
// own least width.
void Frm_GPS::OpenTreeToItsNames() {
    QList<int> sizes = splitter_->sizes();
    if (sizes.size() != 2) return;
    // The first column is sized to its contents, so its section is as wide as the widest name laid
    // out. The frame on both sides and a vertical scroll bar are added so that they do not cover
    // the end of a name. The tree must be filled first, which is why showEvent calls this after
    // Activate.
    const int names = TreeView1->header()->sectionSize(0) + 2 * TreeView1->frameWidth() +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int total = sizes[0] + sizes[1];
    // The tree only ever grows here, and stops where the pages would fall below their least width.
    // With panes of 240 and 640, names needing 300 and pages needing 500, the result is 300 and
    // 580. If the pages need 620 the tree gets 260, and if they need 700 nothing changes.
    const int tree = std::min(std::max(sizes[0], names), total - SSTab1->minimumSizeHint().width());
    if (tree <= sizes[0]) return;
    splitter_->setSizes({tree, total - tree});
}

// Passes resizing of the viewport and the mouse over the map on to the logic. The events are
// observed but not consumed, so the widgets still handle them as usual. logic_ is tested because
// events can arrive while the dialog is still being built.
bool Frm_GPS::eventFilter(QObject* watched, QEvent* event) {
    if (logic_ && watched == Pic_ViewPort && event->type() == QEvent::Resize) {
        logic_->Resize(Pic_ViewPort->width(), Pic_ViewPort->height());
    } else if (logic_ && watched == Pic_Map) {
        if (event->type() == QEvent::MouseMove) {
            // The position is relative to the picture and not to the viewport, so scrolling is
            // already included: with the picture's left edge at -120, a pointer 30 pixels into the
            // viewport gives an x of 150.
            const QPointF p = static_cast<QMouseEvent*>(event)->position();
            logic_->MapMouseMove(p.x(), p.y());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            logic_->MapMouseUp();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_GPS::done(int result) {
    // Escape and Close ask first, as the close box does; a running import
    // is asked to stop.
    if (files_->Importing()) {
        // This call only leaves the request and returns, with the window still open.
        files_->fb_CancelImport = true;
        return;
    }
    if (isVisible() && !logic_->QueryUnload()) return;
    // The timer stops before the port is closed, so that no pending search step runs after it.
    // WatchPort then finds the port closed and drops the notifier. QDialog::done comes last
    // because it hides the window and ends exec().
    searchTimer_->stop();
    unit_->ClosePort();
    WatchPort();
    activated_ = false;
    QDialog::done(result);
}

// Blocks until the dialog is closed. The window is held through a QPointer: if it is destroyed
// while exec() runs, by its parent or by UnregisterGpsWindow, the pointer is null and the last
// delete does nothing.
void ShowGpsWindow(QWidget* parent, long growerID, long siteID) {
    QPointer<Frm_GPS>& window = TheWindow();
    // A fresh state record at every opening: the settings are read again.
    delete window.data();
    window = new Frm_GPS(parent ? parent : Owner().data());
    // The grower and the site have to be set before exec(), because the show event it causes
    // activates the logic. The site editor's hook passes 0 for both.
    window->Logic().SetCurrent(growerID, siteID);
    window->exec();
    delete window.data();
}

// Until this has run, the opener is empty and OpenGps shows a message instead of a window. The
// lambda looks the owner up at each opening, so it follows a later change or the owner's
// destruction.
void RegisterGpsWindow(QWidget* owner) {
    Owner() = owner;
    GpsWindowOpener() = [](long growerID, long siteID) { ShowGpsWindow(Owner().data(), growerID, siteID); };
}

void UnregisterGpsWindow() {
    // The opener is cleared first, so that no new window can be asked for while the present one is
    // being deleted. From here on OpenGps falls back to its message.
    GpsWindowOpener() = nullptr;
    delete TheWindow().data();
    Owner() = nullptr;
}

}  // namespace terva
