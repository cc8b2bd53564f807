/*
 * Shows the growers and sites of one season as a tree and as marks on a map, and lets their
 * coordinates be typed, taken from the receiver, cleared or moved. RefreshSiteList finds the
 * season's file through the register of seasons and fills the tree, whose nodes carry the
 * positions from then on. A click on a node sets the grower in fs_CurrentKey, loads that grower's
 * map and draws. PlotMap turns a KML file or the nodes' extent into the frame fd_Min to fd_Max,
 * then into the scales by which symbols, labels and mouse positions are converted. Edits go to the
 * tree first and then to the database, alone or within a run of saves. The flags fb_Loading and
 * fi_Busy hold back handlers while boxes are being filled or long work runs.
 */
#include "gps/gps_window.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "db/quillon.h"
#include "draw/image_codec.h"
#include "formulas/evaluate.h"
#include "gps/gps_keys.h"
#include "gps/gps_text.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "platform/ini/safe_file.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/progress.h"
#include "runtime/language/language.h"
#include "runtime/settings/setting_key.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/units/text_conversions.h"
#include "seasons/seasons.h"

namespace terva {

using gps::CoordinateText;
using gps::FormatCoordinate;
using gps::ReadCoordinate;

namespace {

constexpr std::int32_t kRed = RGB(255, 0, 0);
// Shown by SaveGraphicAsKML when no picture is loaded.
constexpr std::int32_t kNoMapPictureText = 49192;
// The clearing and moving questions, the grower's status and the Clear All
// button's caption when no clearing runs.
constexpr std::int32_t kClearText = 49209;
// Ends the Clear All question, after kClearText and the number of nodes.
constexpr std::int32_t kCoordinatesText = 49210;
// The status MoveSites shows when the nodes themselves made the frame and each of them has a
// position.
constexpr std::int32_t kAllPlacedStatus = 49211;
constexpr std::int32_t kMoveAllText = 49212;
constexpr std::int32_t kClearAllCaption = 49135;
// The status under the mouse on the map.
constexpr std::int32_t kLongitudeStatus = 49216;
constexpr std::int32_t kLatitudeStatus = 49217;
constexpr std::int32_t kBlue = RGB(0, 0, 255);
constexpr std::int32_t kWhite = RGB(255, 255, 255);
constexpr std::int32_t kBlack = RGB(0, 0, 0);
// Outlines the selected symbol, and marks the live position where labels are white.
constexpr std::int32_t kYellow = RGB(255, 255, 0);
constexpr std::int32_t kTeal = RGB(0, 196, 196);
constexpr int kDotted = 2;  // DrawStyle: dots
constexpr int kSolidFill = 0;
constexpr int kNoFill = 1;

// By its uses here, line type 1 marks a method's start, 2 its result and 4 a detail such as one
// node.
void GpsTrace(const std::string& text, int lineType) { ProcedureTraceL(0, "FGPS", lineType, text); }

// A stored coordinate: a number, or a text of one; anything else is 0.
double StoredCoordinate(const Variant& value) {
    // A Null column falls through to 0, which Valid then takes as "no position".
    if (value.IsNumber()) return value.Number();
    if (value.IsText()) return ReadCoordinate(value.TextValue()).value_or(0);
    return 0;
}

long WholeNumber(const Variant& value) { return std::lround(NumberOrZero(value)); }

// Rounds halves to even, as the old conversions to whole numbers did. Held
// within a band far past any picture, so that a point a base map puts
// anywhere still converts, and its symbol's corners still add up.
int Nearest(double value) {
    // Both tests are written negated so that a NaN, which fails every comparison, ends at the
    // lower limit instead of reaching the cast, where its conversion to int would be undefined. At
    // 2 to the 28th, a mark plus one and a half times a symbol size of the same limit still fits
    // an int.
    constexpr double kFar = 1 << 28;
    if (!(value > -kFar)) return -(1 << 28);
    if (!(value < kFar)) return 1 << 28;
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

// A 0 on either axis stands for "not placed", so a point exactly on the equator or on the
// Greenwich meridian counts as having no position too.
bool Valid(double longitude, double latitude) { return longitude != 0 && latitude != 0; }

// The number that leads a text: blanks, a sign and digits; 0 when none.
double LeadingNumber(std::string_view text) {
    // Reads IDs out of node keys and out of node texts: "17: North" gives 17, and "WNER", the rest
    // of the owner's key, gives 0.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t end = i;
    // The sign is kept so that the key of a negative ID, such as "G-3", reads back as -3.
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) ++end;
    // The scan lets several points through; whether the piece is a number is left to
    // ReadCoordinate, and a refusal gives 0.
    return ReadCoordinate(text.substr(i, end - i)).value_or(0);
}

// A name with a backslash, slash or colon brings its own folder; a bare name is looked for beside
// the register of seasons.
bool HasFolder(std::string_view name) { return name.find_first_of("\\/:") != std::string_view::npos; }

// Parameters count from 1 and the vector from 0, so values[0] goes to ?1. Callers must list the
// values in the order of the numbers in their SQL.
void BindAndStep(db::Statement& st, const std::vector<Variant>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) st.Bind(static_cast<int>(i + 1), values[i]);
    st.Step();
}

}  // namespace

// A run of saves in one transaction of the season. The statements go before
// the transaction ends.
struct GpsSaveRun {
    // The season file the run belongs to. RunBound compares it, so an update for another file does
    // not slip into this transaction.
    std::string file;
    // The order of the fields matters: C++ destroys members in reverse, so the statements go
    // first, then the transaction, and the database they both use goes last.
    Database db;
    std::unique_ptr<db::Transaction> transaction;
    // Keyed by the SQL as the caller wrote it, before translation.
    std::map<std::string, std::unique_ptr<db::Statement>, std::less<>> statements;
};

namespace {

// Runs an update with the values bound, never spliced into its text; within
// a run of saves on the file, through the run's statement.
void RunBound(const std::string& file, const std::string& sql, const std::vector<Variant>& values,
              GpsSaveRun* run = nullptr) {
    // Without a run, or for another file, the update gets a connection of its own below.
    if (run && run->file == file) {
        std::unique_ptr<db::Statement>& st = run->statements[sql];
        // Translated and prepared at the first use of this text and kept for the rest of the run,
        // so a grower with 200 sites prepares its site update once.
        if (!st) st = std::make_unique<db::Statement>(*run->db, run->db->Translate(sql).sql);
        // A kept statement has already been stepped for the node before; it goes back to its start
        // before it takes new values.
        st->Reset();
        BindAndStep(*st, values);
        return;
    }
    Database db;
    if (!OpenDatabase(file, db)) Raise(vberr::FileNotFound, "Cannot open the season file " + file);
    // Declared after db, so it is destroyed before the connection it was prepared on.
    db::Statement st(*db, db->Translate(sql).sql);
    BindAndStep(st, values);
}

}  // namespace

// Hands out a reference so that another part of the program can install the function. Being local
// to the function, it is built at the first call and is ready even for code that runs during
// static initialisation. It is empty until assigned, and calling an empty std::function throws.
std::function<void(long, long)>& GpsWindowOpener() {
    static std::function<void(long, long)> opener;
    return opener;
}

// baseMaps may be null: PlotMap then frames the map by the nodes, and LoadFarmMapFile asks for no
// static map.
Frm_GPSLogic::Frm_GPSLogic(draw::Surface& map, View view, IGpsBaseMaps* baseMaps)
    : map_(map), view_(std::move(view)), baseMaps_(baseMaps) {
    // A replaceable source of numbers from 0 up to but not including 1, used by MoveSites to place
    // nodes. The engine sits behind a shared pointer so that the lambda, whose call operator is
    // const, can still advance it, and so that copies of the function go on in one sequence.
    random = [engine = std::make_shared<std::mt19937>(std::random_device{}())] {
        return std::uniform_real_distribution<double>(0.0, 1.0)(*engine);
    };
}

// Defined here, where GpsSaveRun is complete: the unique_ptr in saves_ needs the full type to
// delete it.
Frm_GPSLogic::~Frm_GPSLogic() = default;

void Frm_GPSLogic::Refresh() {
    if (view_.refresh) view_.refresh();
}

void Frm_GPSLogic::ShowStatus(const std::string& text) {
    c.status = text;
    Refresh();
}

// White text needs a picture behind it; on the plain white map it would vanish, so the option has
// no effect until a graphic file is loaded.
bool Frm_GPSLogic::WhiteLabels() const { return !c.graphicFile.empty() && c.whiteLabels; }

// ------------------------------------------------------------- life cycle

void Frm_GPSLogic::SetCurrent(long growerID, long siteID) {
    // Zero or a negative number leaves the earlier choice in place. Activate turns these IDs into
    // the node it selects.
    if (growerID > 0) fl_GrowerID = growerID;
    if (siteID > 0) fl_SiteID = siteID;
}

void Frm_GPSLogic::Load() {
    Guarded("FGPS:Load", [&] {
        // While this is set, changes to the boxes are not taken as the user's: RefreshSiteList and
        // PlotMap return at once, and CoordinateTyped stores its text without marking an edit.
        fb_Loading = true;
        c.tab = 1;
        LoadAllSeasons();
        // Recent file 1; the open register when the list is empty.
        std::string recent = GOptions().RecentFiles(1);
        if (recent.empty()) recent = Seasons().DatabaseName();
        c.allSeasons = AppRelativePath(recent);
        // Must come before ControlsLoad, which looks for the open season in the list this fills.
        LoadSeasonNames();
        ControlsLoad();
        fb_Loading = false;
        EnableControls();
    });
    // Cleared again outside the guarded block, because an error part-way skips the line inside.
    // With the flag left on, no map would be drawn and no tree built.
    fb_Loading = false;
    Refresh();
}

void Frm_GPSLogic::Activate() {
    // Without the owner's name the tree is still built.
    Guarded("FGPS:Activate", [&] { c.owner = VQ().Expand("%OWNER1%"); });
    Guarded("FGPS:Activate", [&] {
        // Read before any node is clicked, since PlotMap resolves the map file against this
        // folder.
        fs_LocalDataRoot = GetSharedSetting(keys::GpsLocalDataRoot);
        RefreshSiteList();
        std::string key;
        // With both IDs set the grower wins, and the site is not selected.
        if (fl_GrowerID > 0) {
            key = "G" + std::to_string(fl_GrowerID);
        } else if (fl_SiteID > 0) {
            key = "S" + std::to_string(fl_SiteID);
        }
        // With nothing to select, the tree stays without a selection and no map is loaded.
        if (key.empty() || !SelectNode(key)) return;
        NodeClick(tree.Selected());
    });
    fb_Loading = false;
    Refresh();
}

bool Frm_GPSLogic::QueryUnload() {
    return Guarded("FGPS:QueryUnload", false, [&] {
        // Closing is refused while work runs. The request becomes a cancel, which ClearAll looks
        // at after each node; the user closes again once the work has stopped.
        if (fi_Busy != 0) {
            fb_Cancel = true;
            return false;
        }
        // Reached when closing goes ahead, so the boxes are stored once per successful close.
        ControlsSave();
        return true;
    });
}

void Frm_GPSLogic::Resize(int viewportWidth, int viewportHeight) {
    Guarded("FGPS:Resize", [&] {
        // A minimised or very small window can give negative sizes; they count as 0, which the
        // sizing code takes as "no viewport".
        c.viewportWidth = std::max(0, viewportWidth);
        c.viewportHeight = std::max(0, viewportHeight);
        // Until a frame shapes it, the map fills the viewport.
        if ((c.mapWidth <= 0 || c.mapHeight <= 0) && c.viewportWidth > 0 && c.viewportHeight > 0) {
            c.mapWidth = c.viewportWidth;
            c.mapHeight = c.viewportHeight;
            if (view_.resizeMap) view_.resizeMap(c.mapWidth, c.mapHeight);
        }
        // Redrawn when the last drawing collected bounds; a map without a frame has nothing that
        // depends on the viewport's shape.
        if (fi_NodeBoundsCount > 0) PlotMap(1);
        // PlotMap also ends with this; the call here serves the case where nothing was redrawn, so
        // the map is centred or scrolled to suit the new size.
        PositionMapInViewport();
    });
    Refresh();
}

// ----------------------------------------------------------- user actions

void Frm_GPSLogic::AllSeasonsChanged(const std::string& text) {
    c.allSeasons = text;
    // The text is stored even while loading, but the seasons are read again only for a change made
    // afterwards, since Load reads them itself.
    if (!fb_Loading) LoadSeasonNames();
    Refresh();
}

void Frm_GPSLogic::OpenAllSeasons() {
    Guarded("FGPS:mnu_Open:1", [&] {
        std::string file = AppFullPath(c.allSeasons);
        // A cancelled dialog leaves the register and its list of seasons as they were.
        if (!BrowseFile(0, file, "All Seasons", "a*.mdb")) return;
        c.allSeasons = AppRelativePath(file);
        LoadSeasonNames();
    });
    Refresh();
}

void Frm_GPSLogic::SeasonChosen(int index) {
    c.seasonIndex = index;
    if (fb_Loading) return;
    Guarded("FGPS:Cmb_WhichSeason", [&] { RefreshSiteList(); });
    Refresh();
}

void Frm_GPSLogic::CoordinateTyped(int index, const std::string& text) {
    // 0 is longitude and 1 is latitude, here and in the other pairs. The mask keeps the index
    // inside the array.
    c.coordinate[static_cast<std::size_t>(index & 1)] = text;
    if (fb_Loading) return;
    // Makes the manual save available; LoadRecord takes it back when it fills the boxes from a
    // node.
    fb_CoordinatesChanged = true;
    EnableControls();
    Refresh();
}

void Frm_GPSLogic::DrawingOptionChanged() {
    PlotMap(1);
    Refresh();
}

void Frm_GPSLogic::EditCoordinatesClicked(bool ticked) {
    c.editCoordinates = ticked;
    Refresh();
}

void Frm_GPSLogic::Cmd_CopyGPSToBase_Click() {
    // Changes the boxes alone. The owner's node takes the new position at the next
    // RefreshSiteList, and ControlsSave stores it when the window closes.
    c.baseCoordinate[1] = c.liveCoordinate[1];
    c.baseCoordinate[0] = c.liveCoordinate[0];
    Refresh();
}

void Frm_GPSLogic::Cmd_SaveGraphicAsKML_Click() {
    SaveGraphicAsKML(c.graphicFile);
    Refresh();
}

void Frm_GPSLogic::HScroll(int value) {
    // The clamp relies on max not being negative, which PositionMapInViewport keeps by setting it
    // to the part of the map that does not fit.
    c.hScroll.value = std::clamp(value, 0, c.hScroll.max);
    // Scrolling moves the map the other way: a value of 120 puts its left edge 120 pixels to the
    // left of the viewport.
    c.mapLeft = -c.hScroll.value;
    Refresh();
}

void Frm_GPSLogic::VScroll(int value) {
    c.vScroll.value = std::clamp(value, 0, c.vScroll.max);
    c.mapTop = -c.vScroll.value;
    Refresh();
}

void Frm_GPSLogic::Cmd_MoveSites_Click() {
    // Works with the frame the last PlotMap left behind, so the drawing comes after the move and
    // not before it.
    MoveSites(1);
    PlotMap(1);
    Refresh();
}

void Frm_GPSLogic::MapMouseMove(double x, double y) {
    Guarded("FGPS:MouseMove", [&] {
        // The mouse position is in map pixels, the answer side of f_Scale, and is taken back to
        // degrees. Before there is a frame, that scale runs from 0 to 100 and the status shows
        // those numbers.
        ShowStatus(GetLanguageText(kLongitudeStatus) + " " + FormatCoordinate(f_Scale.OriginalX(x)) + " " +
                   GetLanguageText(kLatitudeStatus) + " " + FormatCoordinate(f_Scale.OriginalY(y)));
    });
}

void Frm_GPSLogic::MapMouseUp() {
    Guarded("FGPS:MouseUp", [&] { PlotMap(1); });
    Refresh();
}

// ------------------------------------------------- season boxes and tree

std::string Frm_GPSLogic::AllSeasonsFile() const { return AppFullPath(c.allSeasons); }

bool Frm_GPSLogic::LoadAllSeasons() {
    Guarded("FGPS:LoadAllSeasons", [&] {
        GpsTrace("LoadAllSeasons()", 1);
        c.allSeasonsList.clear();
        const int count = CGraphOptions::RecentFilesCount();
        for (int i = 1; i <= count; ++i) {
            const std::string file = GOptions().RecentFiles(i);
            // Empty places in the recent list are skipped, so a position in this list need not
            // equal the recent file's number.
            if (!file.empty()) c.allSeasonsList.push_back(AppRelativePath(file));
        }
        GpsTrace("LoadAllSeasons():count=" + std::to_string(c.allSeasonsList.size()), 2);
    });
    return false;
}

void Frm_GPSLogic::LoadSeasonNames() {
    Guarded("FGPS:LoadSeasonNames", [&] {
        const std::string file = AllSeasonsFile();
        GpsTrace("LoadSeasonNames():databasename=" + file, 1);
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordset(file, "SELECT ID, Name, SeasonNumber FROM YEARS ORDER BY " + SystemOptions().SeasonsOrder(),
                           2, count, rs))
            return;
        // Cleared after the query has succeeded, so a register that cannot be read leaves the
        // former list standing.
        c.seasons.clear();
        c.seasonIndex = -1;
        // Each entry pairs the name shown with the season's ID; c.seasonIndex is a position in
        // this list, not an ID.
        for (; !rs->Eof(); rs->MoveNext()) c.seasons.emplace_back(rs->Value(1).ToText(), WholeNumber(rs->Value(0)));
        GpsTrace("/LoadSeasonNames():count=" + std::to_string(count), 2);
    });
}

// Works in two steps. The register gives the file name of the chosen season, and that file gives
// sites joined to growers, from which the tree is built as owner, growers and sites. Whatever the
// outcome, the boxes, the map and the current grower are then reset.
void Frm_GPSLogic::RefreshSiteList() {
    if (fb_Loading) return;
    const bool ok = Guarded("FGPS:RefreshSiteList", [&] {
        // Set before the tree is built, because the grower nodes take it as their back colour;
        // PlotSymbol later fills the growers' marks with it.
        fl_HighlightColour = RGB(0, 128, 128);
        const long seasonID = c.seasonIndex >= 0 && c.seasonIndex < static_cast<int>(c.seasons.size())
                                  ? c.seasons[c.seasonIndex].second
                                  : -1;
        const std::string all = AllSeasonsFile();
        long count = 0;
        RecordsetPtr rs;
        if (OpenRecordset(
                all, "SELECT ID,Name, Databasename, SeasonNumber FROM YEARS WHERE ID = " + std::to_string(seasonID), 2,
                count, rs)) {
            if (count == 1) {
                const std::string name = rs->Value(2).ToText();
                // With a register in C:\Data\, the bare name "north.mdb" becomes
                // C:\Data\north.mdb; a name with a folder of its own is resolved from the
                // program's folder.
                fs_DatabaseName = HasFolder(name) ? AppFullPath(name) : DriveAndFolder(all) + name;
            } else {
                MyMsgBox("no seasons.id=" + std::to_string(seasonID));
            }
        }
        // The LEFT JOIN keeps sites whose grower does not exist; their FARMS columns come back
        // Null. The rows are read by position below, so the order of these columns must not
        // change: 3 and 4 are the site's latitude and longitude, 7 and 8 the grower's, and 9 the
        // grower's ID.
        const std::string sql =
            "SELECT Sites.SITE, Sites.NAME, Sites.FARM, Sites.LATITUDE, Sites.LONGITUDE , FARMS.FarmName, "
            "FARMS.FarmNumber, FARMS.FLATITUDE, FARMS.FLONGITUDE, FARMS.ID\r\nFROM SITES\r\n"
            "LEFT JOIN FARMS ON Sites.Farm = Farms.ID\r\n\r\nORDER BY " +
            SystemOptions().FarmsOrder() + ", Sites.Name, Sites.site";
        // Emptied before the season file is opened, so a file that cannot be read shows an empty
        // tree rather than the sites of another season.
        tree.Clear();
        fi_SelectedIndex = 0;
        if (OpenRecordset(fs_DatabaseName, sql, 2, count, rs)) {
            // An owner never named would be an empty red bar over the tree.
            const bool named = c.owner.find_first_not_of(" \t") != std::string::npos;
            // The root. Its key "OWNER" sets it apart elsewhere: it is not part of a grower's
            // filter, and its position is kept in the base boxes instead of the database.
            const int owner = tree.Add(0, "OWNER", named ? c.owner : std::string("Owner"));
            gps::GpsNode& o = tree.Node(owner);
            o.backColour = kRed;
            o.foreColour = kWhite;
            o.expanded = true;
            NodeSetCoordinates(owner, ReadCoordinate(c.baseCoordinate[0]).value_or(0),
                               ReadCoordinate(c.baseCoordinate[1]).value_or(0));
            long previous = -99;
            int grower = owner;
            for (; !rs->Eof(); rs->MoveNext()) {
                const long farm = WholeNumber(rs->Value(2));
                // Rows of one grower normally follow each other, so the tree is searched when the
                // grower changes and not for every site.
                if (farm != previous) {
                    const std::string key = "G" + std::to_string(farm);
                    // Sites of a missing grower come in name order among
                    // others: they join the node their grower already has.
                    grower = tree.Find(key);
                    if (grower == 0) {
                        // The joined ID is Null just when no grower has the number the site names.
                        const bool found = !rs->Value(9).IsNull();
                        // A grower Hill with number 12 reads "Hill (12)".
                        const std::string text = found ? rs->Value(5).ToText() + " (" + rs->Value(6).ToText() + ")"
                                                       : ":Grower " + std::to_string(farm) + " not found";
                        grower = tree.Add(owner, key, text);
                        gps::GpsNode& g = tree.Node(grower);
                        g.backColour = fl_HighlightColour;
                        g.foreColour = kWhite;
                        g.expanded = true;
                        // Longitude goes first here although the query lists latitude first, hence
                        // column 8 before 7. A missing grower gets 0, 0, which means no position.
                        NodeSetCoordinates(grower, found ? StoredCoordinate(rs->Value(8)) : 0,
                                           found ? StoredCoordinate(rs->Value(7)) : 0);
                    }
                }
                const long site = WholeNumber(rs->Value(0));
                // The text has the form "17: North"; FindNode splits it at the colon to search by
                // number or by name.
                const int node =
                    tree.Add(grower, "S" + std::to_string(site), std::to_string(site) + ": " + rs->Value(1).ToText());
                NodeSetCoordinates(node, StoredCoordinate(rs->Value(4)), StoredCoordinate(rs->Value(3)));
                previous = farm;
            }
        } else if (!fs_DatabaseName.empty()) {
            // An empty file name gets no message, as no season has been found yet.
            c.status = "Cannot read the sites of " + fs_DatabaseName;
        }
    });
    (void)ok;
    // Keeps the emptied boxes from counting as an edit of the coordinates.
    fb_Loading = true;
    c.coordinate = {"", ""};
    c.mapFile.clear();
    Dev().SetBackColor(kWhite);
    Dev().Clear();
    // With both keys empty the next click loads its grower's map anew, even for the same grower
    // number, which may be somebody else in another season. It also keeps SaveFarmMapFile from
    // being called for a grower of the season just left.
    fs_CurrentKey.clear();
    fs_PreviousKey.clear();
    fb_Loading = false;
    EnableControls();
    Refresh();
}

void Frm_GPSLogic::ControlsLoad() {
    Guarded("FGPS:ControlsLoad", [&] {
        // Stays set when this method returns; the caller has to clear it, as Load does.
        fb_Loading = true;
        const long rid = Seasons().RID();
        c.seasonIndex = -1;
        // Selects the season that is open in the program; -1 remains when the register does not
        // list it.
        for (std::size_t i = 0; i < c.seasons.size(); ++i)
            if (c.seasons[i].second == rid) c.seasonIndex = static_cast<int>(i);
        c.fileName[0] = GetLocalSetting(keys::GpsImportFile).ToText();
        c.fileName[1] = GetLocalSetting(keys::GpsExportFile, Variant(AppFullPath("allsites.kml"))).ToText();
        c.baud = std::lround(GetLocalSettingNumber(keys::GpsBaud));
        c.port = std::lround(GetLocalSettingNumber(keys::GpsPort));
        // A stored rate or port outside the accepted values becomes -1, so an odd setting does not
        // reach the controls: 2400 gives -1 and so does port 51.
        if (c.baud != 4800 && c.baud != 9600 && c.baud != 1200) c.baud = -1;
        if (c.port < 1 || c.port > 50) c.port = -1;
        // Read as typed: a decimal comma must not lose the fraction.
        c.baseCoordinate[0] =
            FormatCoordinate(ReadCoordinate(GetLocalSetting(keys::GpsBaseLongitude).ToText()).value_or(0));
        c.baseCoordinate[1] =
            FormatCoordinate(ReadCoordinate(GetLocalSetting(keys::GpsBaseLatitude).ToText()).value_or(0));
        c.siteRadius = GetLocalSetting(keys::GpsSiteRadius).ToText();
        c.growerRadius = GetLocalSetting(keys::GpsGrowerRadius).ToText();
        c.whiteLabels = GetLocalSettingNumber(keys::GpsWhiteLabels) != 0;
        c.plotGrid = GetLocalSettingNumber(keys::GpsPlotGrid) != 0;
        c.plotKm = GetLocalSettingNumber(keys::GpsPlotKm) != 0;
    });
}

void Frm_GPSLogic::ControlsSave() {
    Guarded("FGPS:ControlsSave", [&] {
        SaveLocalSetting(keys::GpsImportFile, Variant(c.fileName[0]));
        SaveLocalSetting(keys::GpsExportFile, Variant(c.fileName[1]));
        SaveLocalSetting(keys::GpsBaud, Variant(std::to_string(c.baud)));
        SaveLocalSetting(keys::GpsPort, Variant(std::to_string(c.port)));
        // The base coordinates and radii are stored as the text in their boxes; ControlsLoad
        // converts the coordinates when it reads them.
        SaveLocalSetting(keys::GpsBaseLongitude, Variant(c.baseCoordinate[0]));
        SaveLocalSetting(keys::GpsBaseLatitude, Variant(c.baseCoordinate[1]));
        SaveLocalSetting(keys::GpsSiteRadius, Variant(c.siteRadius));
        SaveLocalSetting(keys::GpsGrowerRadius, Variant(c.growerRadius));
        SaveLocalSetting(keys::GpsWhiteLabels, Variant(c.whiteLabels ? "1" : "0"));
        SaveLocalSetting(keys::GpsPlotGrid, Variant(c.plotGrid ? "1" : "0"));
        SaveLocalSetting(keys::GpsPlotKm, Variant(c.plotKm ? "1" : "0"));
    });
}

void Frm_GPSLogic::EnableControls() {
    Guarded("FGPS:EnableControls", [&] {
        // fi_Busy is 0 when nothing runs, 1 during the search for a device and 2 while coordinates
        // are being cleared.
        const bool idle = fi_Busy == 0;
        const bool selected = tree.Selected() > 0;
        const bool live =
            Valid(ReadCoordinate(c.liveCoordinate[0]).value_or(0), ReadCoordinate(c.liveCoordinate[1]).value_or(0));
        // Typed values can be saved after an edit, whereas the receiver's need just a position: an
        // empty or unreadable live box counts as 0 and so as none.
        c.saveManual = idle && selected && fb_CoordinatesChanged;
        c.saveGps = idle && selected && live;
        c.clear = idle && selected;
        c.clearAll = idle && tree.Count() > 0;
        c.clearAllCaption = fi_Busy == 2 ? GetLanguageText(108) : GetLanguageText(kClearAllCaption);
        c.exportFiles = idle;
        c.openFile = idle && selected;
        c.close = c.help = idle;
        c.whereAreYou = c.copyGpsToBase = idle && live;
        // Find Device stays clickable while it searches: it stops the search.
        c.findPort = idle || fi_Busy == 1;
    });
}

// ------------------------------------------------------------------ nodes

double Frm_GPSLogic::NodeCoordinate(int node, int index) const {
    // The tag is the one place a node keeps its position; index 0 asks for the longitude and 1 for
    // the latitude.
    return gps::TagCoordinate(tree.Node(node).tag, index);
}

std::string Frm_GPSLogic::NodeCoordinateText(int node, int index) const {
    return FormatCoordinate(NodeCoordinate(node, index));
}

// Chooses whose nodes are drawn and framed. 0 drops the choice, and 1 takes the grower of the
// selected node. It answers false when nothing is selected or for another number.
bool Frm_GPSLogic::SetNodeFilter(int which) {
    if (which == 0) {
        fs_CurrentKey.clear();
        return true;
    }
    const int selected = tree.Selected();
    if (which != 1 || selected == 0) return false;
    const gps::GpsNode& node = tree.Node(selected);
    // A site leads to its grower, so clicking "S17" under "G4" sets "G4". The owner matches
    // neither branch and leaves the grower chosen before in place.
    if (node.key.starts_with("S") && node.parent > 0) {
        fs_CurrentKey = tree.Node(node.parent).key;
    } else if (node.key.starts_with("G")) {
        fs_CurrentKey = node.key;
    }
    return true;
}

bool Frm_GPSLogic::NodeInFilter(int which, int node) const {
    if (which == 0) return true;
    const gps::GpsNode& n = tree.Node(node);
    // The owner would otherwise stretch a grower's frame to wherever the user is based.
    if (n.key == "OWNER") return false;
    // With "G4" chosen, "G4" itself and the sites below it pass. The parent is tested first so
    // that node 0, which stands for none, is not looked up.
    if (n.key.starts_with("S")) return n.parent > 0 && tree.Node(n.parent).key == fs_CurrentKey;
    return n.key == fs_CurrentKey;
}

long Frm_GPSLogic::NodeID(int node) const {
    const std::string& key = tree.Node(node).key;
    // "S17" gives 17. The owner's key has no digits after its first letter and gives 0.
    return key.size() > 1 ? std::lround(LeadingNumber(std::string_view(key).substr(1))) : 0;
}

void Frm_GPSLogic::LoadRecord() {
    Guarded("FGPS:LoadRecord", [&] {
        const int selected = tree.Selected();
        if (selected == 0) {
            c.itemName.clear();
            return;
        }
        c.itemName = tree.Node(selected).text;
        // Shown from the node's tag, not read from the database, so the boxes agree with the tree
        // and the map.
        c.coordinate[0] = NodeCoordinateText(selected, 0);
        c.coordinate[1] = NodeCoordinateText(selected, 1);
        // The boxes now hold what the node holds, so the manual save goes off until the user types
        // again.
        fb_CoordinatesChanged = false;
        EnableControls();
    });
}

// An unknown key answers false and leaves the selection as it was.
bool Frm_GPSLogic::SelectNode(const std::string& key) {
    return Guarded("FGPS:SelectNode", false, [&] {
        const int node = tree.Find(key);
        if (node == 0) return false;
        tree.Select(node);
        return true;
    });
}

// Mode 0 compares keys and mode 1 compares texts. When nothing matches, the caller's node keeps
// its value, so the answer must be tested.
bool Frm_GPSLogic::FindNode(int mode, const std::string& text, int& node) {
    return Guarded("FGPS:FindNode", false, [&] {
        // Each node examined has its trace line; without the trace a key is
        // looked up at once (keys are unique, so the first match is the only one).
        const bool traced = TraceAdmits(TraceGeneral, TraceDetail1);
        if (mode == 0 && !traced) {
            const int found = tree.Find(text);
            if (found != 0) node = found;
            return found != 0;
        }
        // Decides which half of a text such as "17: North" is compared: a number is held against
        // the part before the colon, anything else against the part after it.
        const bool number = ReadCoordinate(text).has_value();
        for (int i = 1; i <= tree.Count(); ++i) {
            const gps::GpsNode& n = tree.Node(i);
            if (traced) GpsTrace(std::to_string(i) + "\t" + n.key + "\t" + n.text, 4);
            bool match = false;
            if (mode == 0) {
                match = n.key == text;
            } else if (mode == 1) {
                match = EqualNoCase(n.text, text);
                const auto colon = n.text.find(':');
                // The halves are tried just for texts with exactly one colon; a name with a colon
                // of its own can be found by its whole text.
                if (!match && colon != std::string::npos && n.text.find(':', colon + 1) == std::string::npos) {
                    const std::string_view before = std::string_view(n.text).substr(0, colon);
                    const std::string_view after = std::string_view(n.text).substr(colon + 1);
                    // For "17: North" both "17" and "north" match: the first as a number, the
                    // second without regard to case or to the blank after the colon.
                    match = number ? *ReadCoordinate(text) == LeadingNumber(before) : EqualNoCase(text, Trim(after));
                }
            }
            if (match) {
                node = i;
                return true;
            }
        }
        return false;
    });
}

void Frm_GPSLogic::NodeSetCoordinates(int node, double longitude, double latitude) {
    gps::GpsNode& n = tree.Node(node);
    // Position and picture are set together here, so the two do not drift apart. Nothing is stored
    // in the database by this call.
    n.tag = gps::CoordinateTag(longitude, latitude);
    n.image = n.tag.size() > 5 ? "GE" : "BLANK";
    // The node was changed through a reference, which the tree cannot notice by itself.
    tree.Touch();
}

bool Frm_GPSLogic::NodeSaveCoordinates(int node, double longitude, double latitude) {
    return Guarded("FGPS:NodeSaveCoordinates", false, [&] {
        // The tree changes before the database does. When storing fails the node already shows the
        // new position, which is why ClearAll reads the tree again after a failure.
        NodeSetCoordinates(node, longitude, latitude);
        return SaveCoordinates(node);
    });
}

bool Frm_GPSLogic::SaveCoordinates(int node) {
    return Guarded("FGPS:SaveCoordinates", false, [&] {
        const gps::GpsNode& n = tree.Node(node);
        const long id = NodeID(node);
        // Read back from the tag, so the stored numbers are the ones the tree shows, with whatever
        // rounding the tag has applied.
        const double longitude = NodeCoordinate(node, 0);
        const double latitude = NodeCoordinate(node, 1);
        GpsTrace(n.text + "\t" + CoordinateText(longitude) + "\t" + CoordinateText(latitude), 4);
        // The owner has no row in the season file. The position goes into the base boxes and is
        // kept with the settings when the window closes.
        if (n.key == "OWNER") {
            c.baseCoordinate[0] = CoordinateText(longitude);
            c.baseCoordinate[1] = CoordinateText(latitude);
            return true;
        }
        if (n.key.starts_with("S")) {
            // Values are bound in the order longitude, latitude, ID. Without a run, saves_ is
            // empty and RunBound opens the file for this one update.
            RunBound(fs_DatabaseName, "UPDATE SITES SET Longitude = ?1, Latitude = ?2 WHERE SITE = ?3",
                     {Variant(longitude), Variant(latitude), Variant(static_cast<double>(id))}, saves_.get());
            return true;
        }
        if (n.key.starts_with("G")) {
            RunBound(fs_DatabaseName, "UPDATE FARMS SET FLongitude = ?1, FLatitude = ?2 WHERE ID = ?3",
                     {Variant(longitude), Variant(latitude), Variant(static_cast<double>(id))}, saves_.get());
            return true;
        }
        MyMsgBox("Assert:Key not recognised" + n.key);
        return false;
    });
}

bool Frm_GPSLogic::BeginSaves() {
    return Guarded("FGPS:SaveCoordinates", false, [&] {
        // Ends a run left over from before, so that two of them do not hold the season file at
        // once.
        saves_.reset();
        auto run = std::make_unique<GpsSaveRun>();
        run->file = fs_DatabaseName;
        // Answering false leaves saves_ empty; later saves still work, each on a connection of its
        // own.
        if (!OpenDatabase(run->file, run->db)) return false;
        run->transaction = std::make_unique<db::Transaction>(*run->db);
        // Handed over as the last step, so a failure while opening cannot leave a half-built run
        // for RunBound to use.
        saves_ = std::move(run);
        return true;
    });
}

void Frm_GPSLogic::EndSaves() {
    Guarded("FGPS:SaveCoordinates", [&] {
        // Taken out of saves_ first, so that the run is over even when the commit fails, and a
        // later save does not land in a finished transaction.
        const std::unique_ptr<GpsSaveRun> run = std::move(saves_);
        if (!run) return;
        run->statements.clear();
        run->transaction->Commit();
    });
}

void Frm_GPSLogic::SaveCoordinatesWhich(int which) {
    Guarded("FGPS:Save", [&] {
        GpsTrace("SaveCoordinatesWhich:" + std::to_string(which), 4);
        const int selected = tree.Selected();
        if (selected == 0) {
            GpsTrace("node not selected", 4);
            return;
        }
        GpsTrace(tree.Node(selected).text, 4);
        // 0 takes the typed boxes, anything else the receiver's position.
        const std::array<std::string, 2>& texts = which == 0 ? c.coordinate : c.liveCoordinate;
        // Both values are read and checked before either is used, so a bad latitude does not leave
        // a node with just its longitude changed.
        double values[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            const auto value = ReadCoordinate(texts[static_cast<std::size_t>(i)]);
            if (!value) Raise(vberr::TypeMismatch, "Not a coordinate: \"" + texts[static_cast<std::size_t>(i)] + "\"");
            // The limits themselves are allowed: a latitude of 90 passes and 90.5 is refused.
            const double limit = i == 0 ? 180 : 90;
            if (std::fabs(*value) > limit)
                Raise(vberr::InvalidCall, std::string(i == 0 ? "A longitude" : "A latitude") + " lies between -" +
                                              CoordinateText(limit) + " and " + CoordinateText(limit) + ": " +
                                              texts[static_cast<std::size_t>(i)]);
            values[i] = *value;
        }
        if (!NodeSaveCoordinates(selected, values[0], values[1])) return;
        // Fills the boxes again from the node, which brings typed text into the usual format.
        LoadRecord();
        fb_CoordinatesChanged = false;
        EnableControls();
        // The whole map is drawn again because the moved node may change the frame itself.
        PlotMap(1);
    });
}

void Frm_GPSLogic::Cmd_Save_Click(int index) {
    SaveCoordinatesWhich(index);
    Refresh();
}

void Frm_GPSLogic::Cmd_ClearGPS_Click(int index) {
    Guarded("FGPS:ClearGPS", [&] {
        // 0 clears the selected node, 1 every node of the tree.
        if (index == 0) {
            if (tree.Selected() > 0) NodeSaveCoordinates(tree.Selected(), 0, 0);
        } else if (index == 1) {
            ClearAll();
        }
    });
    LoadRecord();
    // ClearAll leaves this at 2 on success and after an error alike. It is put back here, outside
    // the guarded block and before EnableControls reads it.
    fi_Busy = 0;
    EnableControls();
    PlotMap(1);
    Refresh();
}

// Every node to 0, 0: the database in one transaction, so a failure half-way
// leaves every stored coordinate as it was (and the tree is read again).
void Frm_GPSLogic::ClearAll() {
    // A second call during a clearing does not start another; it raises the flag the running loop
    // looks at after each node.
    if (fi_Busy == 2) {
        fb_Cancel = true;
        return;
    }
    // The number takes in the owner and the growers as well as the sites. Nothing has been changed
    // yet when the user says no.
    if (!AskYesNo(GetLanguageText(kClearText) + " " + std::to_string(tree.Count()) + " " +
                  GetLanguageText(kCoordinatesText))) {
        return;
    }
    CMousePointer pointer;
    pointer.MousePointer(11);
    fi_Busy = 2;
    fb_Cancel = false;
    EnableControls();
    Database db;
    if (!OpenDatabase(fs_DatabaseName, db))
        Raise(vberr::FileNotFound, "Cannot open the season file " + fs_DatabaseName);
    bool stored = true;
    {
        db::Transaction transaction(*db);
        for (int i = 1; i <= tree.Count(); ++i) {
            c.status = "Clear: " + std::to_string(i);
            if (!NodeSaveCoordinates(i, 0, 0)) {
                stored = false;
                break;
            }
            // A cancel is not a failure: stored stays true, so the nodes cleared up to here are
            // committed.
            if (fb_Cancel) break;
        }
        if (stored) transaction.Commit();
    }
    if (!stored) {
        const std::array<std::string, 2> owner = c.baseCoordinate;
        RefreshSiteList();
        c.baseCoordinate = owner;
    }
}

void Frm_GPSLogic::NodeClick(int node) {
    Guarded("FGPS:NodeClick", [&] {
        tree.Select(node);
        // PlotNodes compares each node with this to outline the selected one.
        fi_SelectedIndex = tree.Selected();
        // Must come before the keys are compared, since it sets the current grower from the new
        // selection.
        SetNodeFilter(1);
        // The owner before any grower has no map to load; its record still shows.
        if (!fs_CurrentKey.empty() && fs_CurrentKey != fs_PreviousKey) {
            // Runs just when the grower changes: going from one site to another of the same grower
            // neither reads the record nor fetches a map again. The key "G12" gives 12.
            LoadFarmMapFile(std::lround(LeadingNumber(std::string_view(fs_CurrentKey).substr(1))));
            // Draws the new grower's map without nodes; the drawing below adds them after the
            // record has been loaded.
            PlotMap(0);
            // From here on this names the grower whose map is shown, and a map file chosen later
            // is stored for that grower.
            fs_PreviousKey = fs_CurrentKey;
        }
        LoadRecord();
        PlotMap(1);
        EnableControls();
    });
    Refresh();
}

// -------------------------------------------------------------- map frame

void Frm_GPSLogic::ResetBounds() {
    // Start values beyond any degree, with the maximum below the minimum, so the first value
    // becomes both. A first longitude of 5 gives 5 to 5.
    fd_NodeMax[0] = fd_NodeMax[1] = -999;
    fd_NodeMin[0] = fd_NodeMin[1] = 999;
    fi_NodeBoundsCount = 0;
}

void Frm_GPSLogic::WidenBounds(double value, int axis) {
    const int i = axis & 1;
    // Two separate tests, not an else: the first value after a reset has to move both ends.
    if (value > fd_NodeMax[i]) fd_NodeMax[i] = value;
    if (value < fd_NodeMin[i]) fd_NodeMin[i] = value;
    // Counts values, not points: a point widens both axes and adds two.
    ++fi_NodeBoundsCount;
}

// Only positions count: a 0 means "none", and taking it would stretch the
// frame to the equator or Greenwich.
bool Frm_GPSLogic::ScanNodes(int which) {
    // Answers false when no node in the filter has a position. The bounds are then still the
    // reversed start values, so a caller must not build a frame from them.
    ResetBounds();
    bool any = false;
    for (int i = 1; i <= tree.Count(); ++i) {
        if (!NodeInFilter(which, i)) continue;
        const double longitude = NodeCoordinate(i, 0);
        const double latitude = NodeCoordinate(i, 1);
        if (!Valid(longitude, latitude)) continue;
        WidenBounds(longitude, 0);
        WidenBounds(latitude, 1);
        any = true;
    }
    return any;
}

bool Frm_GPSLogic::HasMapBounds() const {
    // PlotMap sets all of these to 0 before it looks for a frame, so this tells whether the
    // current drawing has found one. An edge at exactly 0 counts as none.
    return Valid(fd_Min[0], fd_Min[1]) && Valid(fd_Max[0], fd_Max[1]) && fd_Range[0] > 0 && fd_Range[1] > 0;
}

void Frm_GPSLogic::SetBoundsFromMaxMin(float margin) {
    Guarded("FGPS:SetBoundsFromMaxMin", [&] {
        // An empty, unreadable or zero radius is replaced in the box itself, which also guarantees
        // that the next line has a number to take.
        if (ReadCoordinate(c.siteRadius).value_or(0) == 0) c.siteRadius = "0.1";
        const float r = static_cast<float>(*ReadCoordinate(c.siteRadius));
        for (int i = 0; i < 2; ++i) {
            const double low = fd_NodeMin[i];
            const double high = fd_NodeMax[i];
            // The margin is a part of the extent added at each end: 5.00 to 5.10 with a margin of
            // 0.1 becomes 4.99 to 5.11. A margin of 0 keeps the edges exactly.
            fd_Min[i] = low - (high - low) * margin;
            fd_Max[i] = high + margin * (high - low);
            fd_Centre[i] = (fd_Max[i] + fd_Min[i]) / 2;
            fd_Range[i] = fd_Max[i] - fd_Min[i];
        }
        // On a sphere a degree of latitude is as long as a degree of longitude at the equator,
        // hence the 0. A degree of longitude shrinks towards the poles and is taken at the
        // centre's latitude.
        const double kmLatitude = KmPerDegreeLongitude(0);
        const double kmLongitude = KmPerDegreeLongitude(fd_Centre[1]);
        // A single point has no extent and would give a frame of no size, so it gets the site
        // radius on each side: with 0.1 the map spans 0.2 km both ways.
        if (!(fd_Range[0] > 0) && !(fd_Range[1] > 0)) {
            fd_Min[0] = fd_Centre[0] - r / kmLongitude;
            fd_Max[0] = fd_Centre[0] + r / kmLongitude;
            fd_Min[1] = fd_Centre[1] - r / kmLatitude;
            fd_Max[1] = fd_Centre[1] + r / kmLatitude;
        } else if (!(fd_Range[1] > 0)) {
            // Points on one parallel: as far north and south as the row is long.
            const double halfKm = fd_Range[0] * kmLongitude / 2;
            // A row 2 km long gets 1 km to the north and 1 km to the south, which makes the frame
            // square on the ground.
            fd_Min[1] = fd_Centre[1] - halfKm / kmLatitude;
            fd_Max[1] = fd_Centre[1] + halfKm / kmLatitude;
        } else if (!(fd_Range[0] > 0)) {
            // The same for points on one meridian, with the width taken from the height.
            const double halfKm = fd_Range[1] * kmLatitude / 2;
            fd_Min[0] = fd_Centre[0] - halfKm / kmLongitude;
            fd_Max[0] = fd_Centre[0] + halfKm / kmLongitude;
        }
        for (int i = 0; i < 2; ++i) {
            // Worked out again, because the cases above may have moved the edges. The edge boxes
            // filled here are also what SaveGraphicAsKML reads.
            fd_Range[i] = fd_Max[i] - fd_Min[i];
            c.minEdge[static_cast<std::size_t>(i)] = FormatCoordinate(fd_Min[i]);
            c.maxEdge[static_cast<std::size_t>(i)] = FormatCoordinate(fd_Max[i]);
        }
    });
}

bool Frm_GPSLogic::SizePictureboxFromBounds() {
    return Guarded("FGPS:SizePictureboxFromBounds", false, [&] {
        // Besides answering that there is nothing to fit, this keeps the two divisions below from
        // dividing by zero.
        if (!HasMapBounds() || c.viewportWidth <= 0 || c.viewportHeight <= 0) return false;
        const double v = static_cast<double>(c.viewportWidth) / c.viewportHeight;
        // Width over height of the frame in kilometres, not in degrees, so that a kilometre comes
        // out equally long in both directions on the map.
        const float d = static_cast<float>(KmPerDegreeLongitude(fd_Centre[1]) * fd_Range[0] /
                                           (KmPerDegreeLongitude(0) * fd_Range[1]));
        int width = c.mapWidth;
        int height = c.mapHeight;
        // In a viewport of 800 by 600 a frame twice as wide as high takes the full width and
        // becomes 800 by 400; a square one takes the full height and becomes 600 by 600.
        if (d > v) {
            width = c.viewportWidth;
            if (d > 0) height = Nearest(width / d);
        } else {
            height = c.viewportHeight;
            if (d > 0) width = Nearest(height * d);
        }
        // A long thin frame could round to 0 pixels or ask for a huge picture; both ends are held.
        c.mapWidth = std::clamp(width, 1, kMaxMapPixels);
        c.mapHeight = std::clamp(height, 1, kMaxMapPixels);
        if (d > v) {
            c.mapTop = (c.viewportHeight - c.mapHeight) / 2;
            c.mapLeft = 0;
        } else {
            c.mapTop = 0;
            c.mapLeft = (c.viewportWidth - c.mapWidth) / 2;
        }
        // Compared before the resizing below, which would make the sizes equal.
        const bool resized = c.mapWidth != map_.WidthPx() || c.mapHeight != map_.HeightPx();
        if (view_.resizeMap) view_.resizeMap(c.mapWidth, c.mapHeight);
        // The map was cleared at its old size: a larger one would keep the
        // box's own colour where it grew.
        if (resized) Dev().Clear();
        return true;
    });
}

// Sets two scales over the same frame: the device's own, in degrees, for grid, squares and labels,
// and f_Scale, which turns degrees into pixels for symbols and pixels into degrees for the mouse.
// Call it again whenever the frame or the map size changes.
void Frm_GPSLogic::InitialisePlotting() {
    Guarded("FGPS:InitialisePlotting", [&] {
        const double width = map_.WidthPx();
        const double height = map_.HeightPx();
        if (HasMapBounds()) {
            // The larger latitude is given as the top, so that north is up although pixels count
            // downwards.
            Dev().SetUserScale(static_cast<float>(fd_Min[0]), static_cast<float>(fd_Max[1]),
                               static_cast<float>(fd_Max[0]), static_cast<float>(fd_Min[1]));
            f_Scale.SetOriginalScale(fd_Min[0], fd_Max[1], fd_Max[0], fd_Min[1]);
            f_Scale.SetAnswerScale(0, 0, width, height, "GPS");
            // Five pixels expressed in degrees of longitude: a frame 0.1 degrees wide on 500
            // pixels gives 0.001.
            if (width > 0) fd_SymbolSize = 5 * fd_Range[0] / width;
        } else {
            // Without a frame a plain 0 to 100 scale stands in, so that neither scale has an
            // extent of zero.
            Dev().SetUserScale(0, 0, 100, 100);
            f_Scale.SetOriginalScale(0, 0, 100, 100);
            f_Scale.SetAnswerScale(0, 0, width, height, "GPS");
        }
    });
}

// Builds the frame anew at every drawing: from the map file when it can be read, otherwise from
// the grower's nodes. Then it draws in layers, the live position last and so on top. Nodes are
// drawn when withNodes is 1.
bool Frm_GPSLogic::PlotMap(int withNodes) {
    if (fb_Loading) return false;
    return Guarded("FGPS:PlotMap", false, [&] {
        if (map_.WidthPx() <= 0 || map_.HeightPx() <= 0) return false;
        Dev().SetBackColor(kWhite);
        Dev().Clear();
        // Forgets the former frame, so that HasMapBounds speaks for this drawing alone.
        for (int i = 0; i < 2; ++i) fd_Min[i] = fd_Max[i] = fd_Range[i] = fd_Centre[i] = 0;
        fb_NodesFrame = false;
        InitialisePlotting();
        const std::string file = FullPath(c.mapFile, fs_LocalDataRoot);
        const std::string kind = FileExtensionUpper(file);
        bool framed = false;
        if (kind == "KML" || kind == "KMZ") {
            ResetBounds();
            // The file is gone through twice. After the call with 0 the collected bounds and
            // c.graphicFile decide the frame; the call with 1 comes once the scales fit that
            // frame.
            if (baseMaps_ && baseMaps_->PlotKML(*this, file, 0)) {
                framed = true;
                if (c.graphicFile.empty()) {
                    if (fi_NodeBoundsCount > 0) {
                        // Plain shapes get a tenth of their extent as a margin, and the map takes
                        // the shape of the frame.
                        SetBoundsFromMaxMin(0.1f);
                        SizePictureboxFromBounds();
                    }
                } else {
                    // A picture has to cover the map exactly, so its bounds are taken without a
                    // margin.
                    SetBoundsFromMaxMin(0);
                }
                InitialisePlotting();
                baseMaps_->PlotKML(*this, file, 1);
            }
        }
        if (!framed) {
            // A picture, no map, or a KML file nobody reads: the grower's
            // own nodes frame it.
            ResetBounds();
            if (ScanNodes(1)) {
                // Tells MoveSites that this frame was derived from the nodes and is no independent
                // area to fit them to.
                fb_NodesFrame = true;
                SetBoundsFromMaxMin(0.1f);
                SizePictureboxFromBounds();
                InitialisePlotting();
            }
        }
        if (HasMapBounds()) {
            if (c.plotGrid) PlotGrid();
            if (c.plotKm) PlotMarkers();
            if (withNodes == 1) PlotNodes(1);
            const double longitude = ReadCoordinate(c.liveCoordinate[0]).value_or(0);
            const double latitude = ReadCoordinate(c.liveCoordinate[1]).value_or(0);
            if (Valid(longitude, latitude)) PlotSymbol(longitude, latitude, c.owner, 4, false);
        }
        PositionMapInViewport();
        Dev().Refresh();
        return true;
    });
}

void Frm_GPSLogic::OpenFarmFarmMapFile() {
    Guarded("FGPS:OpenFarmFarmMapFile", [&] {
        const std::string root = WithTrailingSlash(AppFullPath(fs_LocalDataRoot));
        std::string file = root + fs_FarmFolder;
        if (!BrowseFile(0, file, "Farm map file", "kml;kmz;jpg;png")) return;
        const std::string kind = FileExtensionUpper(file);
        if (kind == "KML" || kind == "KMZ") {
            // Kept relative to the data folder; PlotMap joins the two again, so the stored name
            // survives a move of that folder.
            c.mapFile = RelativePath(file, AppFullPath(fs_LocalDataRoot));
            // A picture from the former map would otherwise keep white labels in force and make
            // PlotMap take the new bounds without a margin.
            c.graphicFile.clear();
            // With no grower shown yet, the map is drawn but stored for nobody.
            if (!fs_PreviousKey.empty()) SaveFarmMapFile(std::lround(LeadingNumber(fs_PreviousKey.substr(1))));
            PlotMap(1);
        } else if (kind == "JPG" || kind == "PNG") {
            // The picture is the one to place: its provisional corners stand
            // in the edge boxes for the user to correct and save as an overlay.
            if (LoadGraphicFileAndSetScales(file)) c.editCoordinates = true;
        }
    });
    Refresh();
}

bool Frm_GPSLogic::LoadGraphicFileAndSetScales(const std::string& file) {
    return Guarded("FGPS:LoadGraphicFileAndSetScales: " + file, false, [&] {
        const draw::Picture picture = draw::ImageCodec().Decode(file);
        // Leaves before anything has changed, and keeps an empty picture from reaching the
        // division by its width.
        if (picture.Empty()) Raise(481, "Invalid picture: " + file);
        // Off until the picture has been placed; OpenFarmFarmMapFile turns it on after success.
        c.editCoordinates = false;
        // The picture is given a width of 0.05 degrees and a height in proportion to its pixels:
        // 800 by 600 makes 0.0375.
        const double h = static_cast<double>(picture.pixels.height) / picture.pixels.width * 0.05;
        const auto west = ReadCoordinate(c.baseCoordinate[0]);
        const auto south = ReadCoordinate(c.baseCoordinate[1]);
        if (!west || !south) Raise(vberr::TypeMismatch, "The user location is not a coordinate");
        // The user's base location becomes the picture's south-west corner, a provisional place to
        // start correcting from.
        fd_NodeMin[0] = *west;
        fd_NodeMin[1] = *south;
        fd_NodeMax[0] = fd_NodeMin[0] + 0.05;
        fd_NodeMax[1] = fd_NodeMin[1] + h;
        SetBoundsFromMaxMin(0);
        // Set at the end, so a picture that could not be read or placed does not replace the one
        // in use.
        c.graphicFile = file;
        return true;
    });
}

void Frm_GPSLogic::LoadFarmMapFile(long farmID) {
    Guarded("FGPS:LoadFarmMapFile:ID=" + std::to_string(farmID), [&] {
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordset(fs_DatabaseName,
                           "SELECT FARMS.MapFile, Farms.ID, Farms.FLongitude, Farms.FLatitude, Farms.Folder FROM FARMS "
                           "WHERE Farms.ID=" +
                               std::to_string(farmID),
                           2, count, rs) ||
            count != 1)
            return;
        c.mapFile = rs->Value(0).ToText();
        fs_FarmFolder = rs->Value(4).ToText();
        // The latitude goes first in this call, unlike NodeSetCoordinates, which takes the
        // longitude first.
        if (baseMaps_) baseMaps_->FetchStaticMap(*this, StoredCoordinate(rs->Value(3)), StoredCoordinate(rs->Value(2)));
    });
}

bool Frm_GPSLogic::SaveFarmMapFile(long farmID) {
    return Guarded("FGPS:SaveFarmMapFile:ID=" + std::to_string(farmID), false, [&] {
        // No run is passed, so this is stored on a connection of its own.
        RunBound(fs_DatabaseName, "UPDATE FARMS SET MapFile = ?1 WHERE ID = ?2",
                 {Variant(c.mapFile), Variant(static_cast<double>(farmID))});
        return true;
    });
}

bool Frm_GPSLogic::SaveGraphicAsKML(const std::string& picture) {
    return Guarded("FGPS:SaveGraphicAsKML", false, [&] {
        if (picture.empty()) {
            MyMsgBox(GetLanguageText(kNoMapPictureText), vbExclamation);
            return false;
        }
        // Every edge is checked before the file is touched.
        gps::OverlayEdges edges;
        // Ties each edge box to its field of the overlay: index 1 is latitude, so its maximum is
        // north, and index 0 is longitude, so its maximum is east.
        const std::pair<const std::string*, double*> boxes[] = {{&c.maxEdge[1], &edges.north},
                                                                {&c.minEdge[1], &edges.south},
                                                                {&c.maxEdge[0], &edges.east},
                                                                {&c.minEdge[0], &edges.west}};
        for (const auto& [text, edge] : boxes) {
            const auto value = ReadCoordinate(*text);
            if (!value) Raise(vberr::TypeMismatch, "Not a coordinate: \"" + *text + "\"");
            *edge = *value;
        }
        // The overlay takes the picture's name: field.jpg gives field.kml.
        const std::string out = FileNameWithoutExtension(picture) + ".kml";
        // The overlay is given the picture's bare file name without a folder, so it does not
        // depend on where the two are kept.
        const ini::ReplaceResult written =
            ini::ReplaceFileContents(out, gps::GroundOverlayKml(FileNameOfPath(picture), edges));
        if (!written) Raise(vberr::PathFileAccess, out + " cannot be written: " + ini::WriteErrorText(written.error));
        // The overlay just written becomes the map file and, when a grower is shown, is stored as
        // that grower's.
        c.mapFile = RelativePath(out, AppFullPath(fs_LocalDataRoot));
        if (!fs_PreviousKey.empty()) SaveFarmMapFile(std::lround(LeadingNumber(fs_PreviousKey.substr(1))));
        return true;
    });
}

// ---------------------------------------------------------------- drawing

void Frm_GPSLogic::PlotGrid() {
    Guarded("FGPS:PlotGrid", [&] {
        draw::Device& dev = Dev();
        dev.SetCurrentX(0);
        dev.SetCurrentY(0);
        dev.Print("equator");
        dev.SetCurrentX(0);
        dev.SetCurrentY(0);
        dev.Print("Greenwich");
        dev.SetForeColor(WhiteLabels() ? kWhite : kBlue);
        dev.SetFontTransparent(false);
        dev.SetDrawStyle(kDotted);
        // Lines every minute, counted from the whole degree so that the
        // steps do not drift and every label names its own minute.
        const double startX = std::floor(fd_Min[0]);
        // Up to the whole degree past the east edge: from 5.2 to 5.3 the lines run from 5 to 6,
        // which is 60 steps and 61 lines. Those outside the frame fall off the map.
        const long linesX = std::lround((std::floor(fd_Max[0]) + 1 - startX) * 60);
        for (long k = 0; k <= linesX; ++k) {
            const double x = startX + k / 60.0;
            dev.Line(static_cast<float>(x), 90, static_cast<float>(x), -90);
            const std::string label = gps::DegreesMinutesText(x);
            // The text's width is in degrees here, as the device's scale is, so half of it centres
            // the label on its line.
            dev.SetCurrentX(static_cast<float>(x - dev.TextWidth(label) / 2));
            dev.SetCurrentY(static_cast<float>(fd_Max[1]));
            dev.Print(label);
        }
        const double startY = std::floor(fd_Min[1]);
        const long linesY = std::lround((std::floor(fd_Max[1]) + 1 - startY) * 60);
        for (long k = 0; k <= linesY; ++k) {
            const double y = startY + k / 60.0;
            dev.Line(-180, static_cast<float>(y), 180, static_cast<float>(y));
            const std::string label = gps::DegreesMinutesText(y);
            dev.SetCurrentX(static_cast<float>(fd_Min[0]));
            // Sets the label level with its line, at the west edge of the map.
            dev.SetCurrentY(static_cast<float>(y - dev.TextHeight(label) / 2));
            dev.Print(label);
        }
        // Labels on the grid cover what is behind them; the names of the sites drawn later do not.
        dev.SetFontTransparent(true);
    });
}

void Frm_GPSLogic::PlotMarkers() {
    // No grower chosen: no centre for the squares, and nothing to say on
    // every redraw.
    const int node = tree.Find(fs_CurrentKey);
    if (fs_CurrentKey.empty() || node == 0) return;
    Guarded("FGPS:PlotMarkers", [&] {
        const double x = NodeCoordinate(node, 0);
        const double y = NodeCoordinate(node, 1);
        draw::Device& dev = Dev();
        dev.SetForeColor(kRed);
        dev.SetDrawStyle(kDotted);
        dev.SetFillStyle(kNoFill);
        // Squares around the chosen grower at every half kilometre, up to 10 km from the centre to
        // each side.
        for (int i = 1; i <= 20; ++i) {
            const double r = 0.5 * i;
            // The same distance is more degrees of longitude than of latitude away from the
            // equator, so the two half-sides are worked out separately to look square on the
            // ground.
            const double dx = r / KmPerDegreeLongitude(y);
            const double dy = r / KmPerDegreeLongitude(0);
            dev.LineBox(static_cast<float>(x - dx), static_cast<float>(y - dy), static_cast<float>(x + dx),
                        static_cast<float>(y + dy), kRed);
            dev.SetCurrentX(static_cast<float>(x - dx));
            dev.SetCurrentY(static_cast<float>(y + dy));
            dev.Print(CoordinateText(r) + "km");
            // Once a square encloses the whole map, larger ones would lie out of sight.
            if (x - dx < fd_Min[0] && y - dy < fd_Min[1] && x + dx > fd_Max[0] && y + dy > fd_Max[1]) break;
        }
    });
}

void Frm_GPSLogic::PlotNodes(int which) {
    Guarded("FGPS:PlotNodes", [&] {
        int kind = 0;
        for (int i = 1; i <= tree.Count(); ++i) {
            if (!NodeInFilter(which, i)) continue;
            const gps::GpsNode& n = tree.Node(i);
            const double y = NodeCoordinate(i, 1);
            const double x = NodeCoordinate(i, 0);
            // Called with a filter of 1, the loop sees just sites and growers, as the owner is
            // left out, so the kind is set anew for each node.
            if (n.key.starts_with("S")) kind = 0;
            if (n.key.starts_with("G")) kind = 1;
            PlotSymbol(x, y, n.text, kind, i == fi_SelectedIndex);
        }
    });
}

// Kind 0 is a site, 1 a grower and 4 the live position; 2 draws a red square. Shapes are placed in
// pixels through f_Scale, labels in degrees through the device's scale.
void Frm_GPSLogic::PlotSymbol(double x, double y, const std::string& text, int kind, bool selected) {
    Guarded("FGPS:PlotSymbol", [&] {
        draw::Device& dev = Dev();
        // Takes the symbol size from degrees back to pixels, normally the five it was made from;
        // without a frame it is 5 directly.
        const int s = fd_Range[0] > 0 ? Nearest(fd_SymbolSize * map_.WidthPx() / fd_Range[0]) : 5;
        const int dx = kind == 0 ? 3 : s;
        const int dy = kind == 0 ? 6 : s;
        dev.SetDrawWidth(1);
        dev.SetDrawStyle(0);
        dev.SetFillStyle(kSolidFill);
        const int px = Nearest(f_Scale.AnswerX(x));
        const int py = Nearest(f_Scale.AnswerY(y));
        // The corners run round the outline from the top left down, so a point added at the end
        // lies between the top right and top left corners.
        std::vector<draw::PointI> points = {
            {px - dx, py - dy}, {px - dx, py + dy}, {px + dx, py + dy}, {px + dx, py - dy}};
        dev.SetForeColor(WhiteLabels() ? kWhite : kBlack);
        if (kind == 4) {
            dev.SetForeColor(WhiteLabels() ? kYellow : kRed);
            dev.SetDrawWidth(2);
            dev.Rectangle(px - 5, py - 5, px + 5, py + 5);
        } else {
            if (kind == 1) {
                dev.SetFillColor(fl_HighlightColour);
                // The added point makes a roof: with a size of 5 it lies 7 pixels above the mark,
                // 5 for the box and 2 for half of it in whole numbers.
                points.push_back({px, py - dy - dy / 2});
            } else if (kind == 0) {
                dev.SetFillColor(kTeal);
            } else if (kind == 2) {
                dev.SetFillColor(kRed);
            }
            dev.Polygon(points);
        }
        // A node without a position gets no name, as its mark is not a real place.
        if (Valid(x, y)) {
            const auto [left, top] = LabelPlace(x, y, dev.TextWidth(text), dev.TextHeight(text));
            dev.SetCurrentX(static_cast<float>(left));
            dev.SetCurrentY(static_cast<float>(top));
            dev.Print(text);
        }
        if (selected) {
            // The same outline is drawn again, thicker and in yellow, so a grower keeps its roof
            // when selected.
            dev.SetDrawWidth(2);
            dev.SetForeColor(kYellow);
            dev.Polygon(points);
            dev.SetDrawWidth(1);
        }
        // The live mark leaves the width at 2; the cross through the point is drawn thin for every
        // kind.
        dev.SetDrawWidth(1);
        dev.SetDrawStyle(0);
        dev.SetForeColor(kBlue);
        // Strokes, not flat rectangles: a rectangle of no height draws nothing.
        // A line stops before its end pixel, so each runs one further.
        dev.MoveTo(px - 10, py);
        dev.LineTo(px + 11, py);
        dev.MoveTo(px, py - 10);
        dev.LineTo(px, py + 11);
    });
}

std::pair<double, double> Frm_GPSLogic::LabelPlace(double x, double y, double width, double height) const {
    // Centred just above the mark.
    double left = x - width / 2;
    // The scale runs from the larger latitude at the top to the smaller at the bottom, so the
    // arithmetic takes height as negative and subtracting it raises the label. With y at 52, a
    // symbol of 0.001 and a height of -0.002, the top lies at 52.003.
    double top = y - fd_SymbolSize - 2 * height;
    const bool onMap = x >= fd_Min[0] && x <= fd_Max[0] && y >= fd_Min[1] && y <= fd_Max[1];
    // A mark outside the frame keeps its label beside it; pulling the label in would name a place
    // that is not on the map.
    if (!onMap) return {left, top};
    // A mark near an edge keeps its whole label on the map: moved along
    // the edge, or below the mark when the top edge is too near.
    left = std::max(std::min(left, fd_Max[0] - width), fd_Min[0]);
    // In the example above, a map ending at 52.002 has no room, and the label starts at 51.999
    // instead.
    if (top > fd_Max[1]) top = y + fd_SymbolSize + height;
    // A label wider or taller than the map keeps its start in sight.
    top = std::min(std::max(top, fd_Min[1] - height), fd_Max[1]);
    return {left, top};
}

void Frm_GPSLogic::PositionMapInViewport() {
    Guarded("FGPS:PositionMapInViewport", [&] {
        // Works on one axis at a time; bar and edge are references into c. It replaces the place
        // that SizePictureboxFromBounds gave the map.
        auto place = [](int map, int viewport, GpsScrollBar& bar, int& edge) {
            if (map > viewport) {
                bar.enabled = true;
                // A map of 1000 pixels in a viewport of 600 can be scrolled by 400, with steps of
                // 5 and 41. The 1 added keeps the steps above zero for a map that barely
                // overhangs.
                bar.max = map - viewport;
                bar.smallChange = Nearest(bar.max / 100.0 + 1);
                bar.largeChange = Nearest(bar.max / 10.0 + 1);
                // The map may have shrunk since the user scrolled, so the old value is brought
                // back into the new range.
                bar.value = std::clamp(bar.value, 0, bar.max);
                edge = -bar.value;
            } else {
                // A map that fits starts its bar afresh and is centred: 400 pixels in 600 leave
                // 100 on either side.
                bar = GpsScrollBar{};
                edge = (viewport - map) / 2;
            }
        };
        place(c.mapHeight, c.viewportHeight, c.vScroll, c.mapTop);
        place(c.mapWidth, c.viewportWidth, c.hScroll, c.mapLeft);
    });
}

// ------------------------------------------------------------- move sites

void Frm_GPSLogic::MoveSites(int which) {
    Guarded("FGPS:MoveSites", [&] {
        // Takes the extent of the nodes anew, since the bounds may still hold those of a map file.
        // With no placed node in the filter nothing is moved.
        if (!ScanNodes(which)) return;
        // The frame is the one from the last drawing; without it there is no area to move the
        // sites into.
        if (!HasMapBounds()) return;
        // A frame made of the nodes and its margin is no area to fit them
        // to: stretched onto it, the sites would spread a fifth wider at
        // every press. Placed nodes stay; the others get a place inside it.
        const bool ownFrame = fb_NodesFrame;
        bool unplaced = false;
        for (int i = 1; i <= tree.Count(); ++i)
            if (NodeInFilter(which, i) && !Valid(NodeCoordinate(i, 0), NodeCoordinate(i, 1))) unplaced = true;
        if (ownFrame && !unplaced) {
            ShowStatus(GetLanguageText(kAllPlacedStatus));
            return;
        }
        if (!AskYesNo(GetLanguageText(kMoveAllText))) return;
        // Needs an extent on both axes. A single point, or nodes in one line, would give a scale
        // of no width or height.
        const bool stretch = fd_NodeMin[0] != fd_NodeMax[0] && fd_NodeMin[1] != fd_NodeMax[1];
        CScale bounds;
        if (stretch) {
            // Maps the corners of the nodes' extent onto the corners of the frame: nodes from 5.02
            // to 5.04 in a frame from 5.00 to 5.10 take a longitude of 5.03 to 5.05.
            bounds.SetOriginalScale(fd_NodeMin[0], fd_NodeMin[1], fd_NodeMax[0], fd_NodeMax[1]);
            bounds.SetAnswerScale(fd_Min[0], fd_Min[1], fd_Max[0], fd_Max[1], "Bounds");
        }
        // One transaction for the grower's nodes, not a commit per node;
        // what was stored before a failure stays stored.
        const SaveBatch batch(*this);
        for (int i = 1; i <= tree.Count(); ++i) {
            if (!NodeInFilter(which, i)) continue;
            double longitude = NodeCoordinate(i, 0);
            double latitude = NodeCoordinate(i, 1);
            if (ownFrame && Valid(longitude, latitude)) continue;
            // In a frame given by a map, placed nodes keep their arrangement and are spread over
            // it; where no stretch is possible they are scattered like the unplaced ones.
            if (Valid(longitude, latitude) && stretch) {
                longitude = bounds.AnswerX(longitude);
                latitude = bounds.AnswerY(latitude);
            } else {
                // The random part runs from -0.5 up to 0.5 of the range, so the place falls inside
                // the frame: with a centre of 5.05, a range of 0.10 and a random number of 0.75 it
                // is 5.075.
                longitude = fd_Centre[0] + fd_Range[0] * (random() - 0.5);
                latitude = fd_Centre[1] + fd_Range[1] * (random() - 0.5);
            }
            // The answer is not looked at, so one node that cannot be stored does not keep the
            // others from being moved.
            NodeSaveCoordinates(i, longitude, latitude);
        }
    });
}

}  // namespace terva
