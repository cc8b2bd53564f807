#pragma once
// "Import GPS": the modal window over Frm_GPSLogic. The tree view mirrors
// the logic's node tree; the map is a picture inside a scrolling viewport.
#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "gps/gps_window.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

namespace draw {
class QtPictureSurface;
}
class GpsCoordinateFiles;
class GpsUnit;
class SerialPort;

class Frm_GPS : public QDialog {
    Q_OBJECT
public:
    // Without base maps given, the window reads KML base maps and fetches
    // static maps itself; without a port, it opens the serial ports.
    explicit Frm_GPS(QWidget* parent = nullptr, IGpsBaseMaps* baseMaps = nullptr, SerialPort* port = nullptr);
    ~Frm_GPS() override;

    Frm_GPSLogic& Logic() { return *logic_; }
    GpsUnit& Unit() { return *unit_; }
    GpsCoordinateFiles& Files() { return *files_; }
    // What each showing does; tests call it after show().
    void Activate();
    // Shows the logic's state in the widgets.
    void ShowState();

    QMenuBar* menuBar = nullptr;
    QComboBox* Cmb_AllSeasons = nullptr;
    QComboBox* Cmb_WhichSeason = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    std::array<QWidget*, 4> Frame_Tab = {};
    // Map page.
    QWidget* Pic_ViewPort = nullptr;
    draw::QtPictureSurface* Pic_Map = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QLineEdit* Txt_MapFile = nullptr;
    QPushButton* Cmd_OpenFile = nullptr;
    QPushButton* Cmd_Plot = nullptr;
    QCheckBox* Chk_PlotKm = nullptr;
    QCheckBox* chk_PlotGrid = nullptr;
    QCheckBox* Chk_WhiteLabels = nullptr;
    // Manual entry page.
    std::array<QLineEdit*, 2> Txt_Coordinate = {};
    std::array<QPushButton*, 2> Cmd_Save = {};
    std::array<QPushButton*, 2> Cmd_ClearGPS = {};
    std::array<QLabel*, 3> Lbl_ItemName = {};
    QCheckBox* Chk_EditCoordinates = nullptr;
    std::array<QLineEdit*, 2> Txt_Min = {};
    std::array<QLineEdit*, 2> Txt_Max = {};
    std::array<QLabel*, 4> Lbl_Edge = {};
    QLabel* Lbl_GraphicFile = nullptr;
    QPushButton* Cmd_SaveGraphicAsKML = nullptr;
    QCheckBox* Chk_ResizeJPG = nullptr;
    // GPS device page.
    QComboBox* Cmb_Port = nullptr;
    QComboBox* Cmb_BaudRate = nullptr;
    QPushButton* Cmd_FindPort = nullptr;
    QCheckBox* Chk_ShowLive = nullptr;
    QCheckBox* Chk_Trace = nullptr;
    std::array<QLabel*, 2> Lbl_Coordinate = {};
    std::array<QLabel*, 2> Lbl_DebugCoordinate = {};
    QLabel* Lbl_DataLine = nullptr;
    QLabel* Lbl_NMEAStatus = nullptr;
    QLabel* Lbl_UTCDate = nullptr;
    QLabel* Lbl_Satellites = nullptr;
    QPushButton* Cmd_WhereAreYou = nullptr;
    // User location page.
    QLineEdit* Txt_Owner = nullptr;
    std::array<QLineEdit*, 2> Txt_BaseCoordinate = {};
    QPushButton* Cmd_CopyGPSToBase = nullptr;
    QLineEdit* Txt_SiteRadius = nullptr;
    QLineEdit* Txt_GrowerRadius = nullptr;
    std::array<QLabel*, 2> Lbl_FileName = {};
    // Below the pages.
    QLabel* Lbl_Status = nullptr;
    QPushButton* Cmd_Help = nullptr;
    QPushButton* Cmd_Import = nullptr;
    QPushButton* Cmd_Export = nullptr;
    QPushButton* Cmd_MoveSites = nullptr;
    QPushButton* Cmd_Close = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void done(int result) override;

private:
    void Build();
    QWidget* MapPage();
    QWidget* ManualPage();
    QWidget* DevicePage();
    QWidget* LocationPage();
    void Connect();
    void MirrorTree();
    void OpenTreeToItsNames();
    // Steps the port search and watches the open port's descriptor.
    void StepSearch();
    void WatchPort();

    std::unique_ptr<IGpsBaseMaps> ownMaps_;
    std::unique_ptr<SerialPort> ownPort_;
    std::unique_ptr<Frm_GPSLogic> logic_;
    std::unique_ptr<GpsUnit> unit_;
    std::unique_ptr<GpsCoordinateFiles> files_;
    SerialPort* port_ = nullptr;
    QTimer* searchTimer_ = nullptr;
    QSocketNotifier* portWatch_ = nullptr;
    std::vector<QTreeWidgetItem*> items_;
    QSplitter* splitter_ = nullptr;
    bool activated_ = false;
    bool showing_ = false;
};

// Opens the one GPS window modally, on the grower (when above 0) or the site.
void ShowGpsWindow(QWidget* parent, long growerID, long siteID);
// Hands the window to the menus, the farms window and the site editor.
void RegisterGpsWindow(QWidget* owner);
void UnregisterGpsWindow();

}  // namespace terva
