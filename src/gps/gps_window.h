#pragma once
// "Import GPS": where the owner, each grower and each site of a season are.
// The window's rules without Qt: the tree of nodes, the coordinate boxes and
// their saving, the map frame and its drawing on a picture, moving a
// grower's sites into the frame. The Qt window mirrors `c` and `tree` and
// passes the user's actions in.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/vb/rgb_colours.h"
#include "draw/canvas/scale.h"
#include "draw/surface.h"
#include "gps/gps_tree.h"

namespace terva {

class Frm_GPSLogic;
struct GpsSaveRun;

// Base maps drawn from KML and KMZ files and the static map of a farm's
// area: what the map needs of them, given by the window's owner.
class IGpsBaseMaps {
public:
    virtual ~IGpsBaseMaps() = default;
    // Pass 0 collects the file's bounds (WidenBounds, and the overlay's
    // picture into graphicFile); pass 1 draws it. True when the file gave values.
    virtual bool PlotKML(Frm_GPSLogic& window, const std::string& file, int pass) = 0;
    virtual void FetchStaticMap(Frm_GPSLogic& window, double latitude, double longitude) = 0;
};

struct GpsScrollBar {
    bool enabled = false;
    int max = 0;
    int smallChange = 1;
    int largeChange = 1;
    int value = 0;
};

// What the window shows, by the names of its controls.
struct GpsControls {
    std::string allSeasons;                             // Cmb_AllSeasons text
    std::vector<std::string> allSeasonsList;            // its list: the recent files
    std::vector<std::pair<std::string, long>> seasons;  // Cmb_WhichSeason: name, YEARS.ID
    int seasonIndex = -1;
    std::array<std::string, 2> coordinate;        // Txt_Coordinate
    std::array<std::string, 2> minEdge, maxEdge;  // Txt_Min, Txt_Max
    std::string mapFile;                          // Txt_MapFile
    std::string graphicFile;                      // Lbl_GraphicFile
    std::array<std::string, 2> baseCoordinate;    // Txt_BaseCoordinate
    std::string siteRadius, growerRadius, owner;
    std::array<std::string, 2> liveCoordinate;  // Lbl_Coordinate: the GPS unit
    std::string itemName;                       // Lbl_ItemName, on every page
    std::string status;                         // Lbl_Status
    std::array<std::string, 2> fileName;        // Lbl_FileName: import, export
    long baud = -1, port = -1;                  // item data chosen
    bool whiteLabels = false, plotGrid = false, plotKm = false, editCoordinates = false;
    // Chk_ResizeJPG: a base map's overlay picture fills its box.
    bool resizeJpg = true;
    int tab = 1;
    // Enabled states, and the one caption that changes.
    bool saveManual = false, saveGps = false, clear = false, clearAll = false, exportFiles = false, openFile = false,
         close = true, help = true, whereAreYou = false, copyGpsToBase = false, findPort = true;
    std::string clearAllCaption = "Clear &All";
    // Map picture inside its viewport, in pixels.
    int viewportWidth = 0, viewportHeight = 0;
    int mapLeft = 0, mapTop = 0, mapWidth = 0, mapHeight = 0;
    GpsScrollBar hScroll, vScroll;
};

class Frm_GPSLogic {
public:
    struct View {
        // Shows `c` and the tree again.
        std::function<void()> refresh;
        // The map picture takes this size in pixels before anything is drawn on it.
        std::function<void(int width, int height)> resizeMap;
        // Closes the window.
        std::function<void()> close;
    };
    // The largest side of the map picture, in pixels: a frame far taller
    // than wide must not make a picture of millions of rows.
    static constexpr int kMaxMapPixels = 16000;

    Frm_GPSLogic(draw::Surface& map, View view, IGpsBaseMaps* baseMaps = nullptr);
    ~Frm_GPSLogic();
    Frm_GPSLogic(const Frm_GPSLogic&) = delete;
    Frm_GPSLogic& operator=(const Frm_GPSLogic&) = delete;

    GpsControls c;
    gps::GpsTree tree;

    // Window state.
    bool fb_Loading = false;
    bool fb_CoordinatesChanged = false;
    long fl_GrowerID = 0;
    long fl_SiteID = 0;
    std::string fs_DatabaseName;
    std::string fs_LocalDataRoot;
    std::string fs_CurrentKey;
    std::string fs_PreviousKey;
    std::string fs_FarmFolder;
    std::int32_t fl_HighlightColour = RGB(0, 128, 128);
    int fi_Busy = 0;
    bool fb_Cancel = false;
    double fd_Min[2] = {0, 0}, fd_Max[2] = {0, 0}, fd_Centre[2] = {0, 0}, fd_Range[2] = {0, 0};
    int fi_SelectedIndex = 0;
    double fd_NodeMax[2] = {0, 0}, fd_NodeMin[2] = {0, 0};
    int fi_NodeBoundsCount = 0;
    double fd_SymbolSize = 0;
    // The frame is the grower's own nodes with a margin, not a map file's.
    bool fb_NodesFrame = false;
    CScale f_Scale;
    // Uniform on [0, 1): where Move Sites puts a node without a position.
    std::function<double()> random;

    // Life cycle.
    void SetCurrent(long growerID, long siteID);
    void Load();
    void Activate();
    // False when the window must stay open (busy: the work is asked to stop).
    bool QueryUnload();
    // The viewport's new inner size in pixels.
    void Resize(int viewportWidth, int viewportHeight);

    // The user's actions.
    void AllSeasonsChanged(const std::string& text);
    void OpenAllSeasons();
    void SeasonChosen(int index);
    void CoordinateTyped(int index, const std::string& text);
    void DrawingOptionChanged();
    void EditCoordinatesClicked(bool ticked);
    void Cmd_Save_Click(int index);
    void Cmd_ClearGPS_Click(int index);
    void NodeClick(int node);
    void Cmd_MoveSites_Click();
    void Cmd_CopyGPSToBase_Click();
    void Cmd_SaveGraphicAsKML_Click();
    void HScroll(int value);
    void VScroll(int value);
    // The pointer over the map, in pixels of the map picture.
    void MapMouseMove(double x, double y);
    void MapMouseUp();

    // Season boxes and the tree.
    bool LoadAllSeasons();
    void LoadSeasonNames();
    void RefreshSiteList();
    void ControlsLoad();
    void ControlsSave();
    void EnableControls();

    // Nodes.
    double NodeCoordinate(int node, int index) const;
    std::string NodeCoordinateText(int node, int index) const;
    bool SetNodeFilter(int which);
    bool NodeInFilter(int which, int node) const;
    void LoadRecord();
    bool SelectNode(const std::string& key);
    bool FindNode(int mode, const std::string& text, int& node);
    void NodeSetCoordinates(int node, double longitude, double latitude);
    bool NodeSaveCoordinates(int node, double longitude, double latitude);
    bool SaveCoordinates(int node);
    // The saves between BeginSaves and EndSaves go to the season in one
    // transaction, each query prepared once. False when the season cannot be
    // opened: the saves then run one by one as ever.
    bool BeginSaves();
    // Keeps what those saves stored.
    void EndSaves();
    // The saves made while it lives, in one transaction, kept however the
    // scope ends (a failure keeps what was stored before it).
    class SaveBatch {
    public:
        SaveBatch(Frm_GPSLogic& w, bool wanted = true) : w_(w), on_(wanted && w.BeginSaves()) {}
        ~SaveBatch() {
            if (on_) w_.EndSaves();
        }
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;

    private:
        Frm_GPSLogic& w_;
        bool on_;
    };
    void SaveCoordinatesWhich(int which);

    // The map frame.
    void ResetBounds();
    void WidenBounds(double value, int axis);
    bool ScanNodes(int which);
    bool HasMapBounds() const;
    void SetBoundsFromMaxMin(float margin);
    bool SizePictureboxFromBounds();
    void InitialisePlotting();
    bool PlotMap(int withNodes);
    void OpenFarmFarmMapFile();
    bool LoadGraphicFileAndSetScales(const std::string& file);
    void LoadFarmMapFile(long farmID);
    bool SaveFarmMapFile(long farmID);
    bool SaveGraphicAsKML(const std::string& picture);

    // Drawing.
    void PlotGrid();
    void PlotMarkers();
    void PlotNodes(int which);
    void PlotSymbol(double x, double y, const std::string& text, int kind, bool selected);
    void PositionMapInViewport();

    // Fitting a grower's nodes into the frame.
    void MoveSites(int which);

    bool WhiteLabels() const;
    void ShowStatus(const std::string& text);
    draw::Surface& Map() { return map_; }

private:
    void Refresh();
    void ClearAll();
    std::string AllSeasonsFile() const;
    long NodeID(int node) const;
    draw::Device& Dev() { return map_.Dev(); }
    // Top-left corner of a node's label, in map units, for a text of the
    // given width and height (negative upwards).
    std::pair<double, double> LabelPlace(double x, double y, double width, double height) const;

    draw::Surface& map_;
    View view_;
    IGpsBaseMaps* baseMaps_;
    std::unique_ptr<GpsSaveRun> saves_;
};

// Opens the GPS window modally on a grower (when above 0) or a site; the Qt
// side sets it. The farms window and the site editor reach it through their hooks.
std::function<void(long growerID, long siteID)>& GpsWindowOpener();

}  // namespace terva
