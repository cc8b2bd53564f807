/*
 * Moves sites', growers' and the owner's places between the window's tree and KML or GPX files,
 * and holds a small reader that counts placemarks. An import reads the whole file into an XML
 * document and hands each named point to one matching method, which finds the tree node, marks it
 * and, in the second pass, stores the place. Passes, counts and the cancel flag are members
 * because events run in the middle of a walk and can start a button click. An export gathers its
 * lines in one buffer and replaces the target file only when all of them are there.
 */
#include "gps/gps_files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/split_text.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "gps/gps_keys.h"
#include "gps/gps_kml.h"
#include "gps/gps_text.h"
#include "platform/ini/safe_file.h"
#include "runtime/controls/choosers.h"
#include "runtime/language/language.h"
#include "runtime/settings/setting_key.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"
#include "runtime/units/text_conversions.h"

namespace terva {

namespace {

// The import's boxes, status and question, around the files and counts.
constexpr std::int32_t kCouldNotLoadText = 49193;
constexpr std::int32_t kImportText = 49194;
constexpr std::int32_t kNotImplementedText = 49195;
constexpr std::int32_t kNotImportedStatus = 49196;
constexpr std::int32_t kUpdateText = 49197;
constexpr std::int32_t kSitesText = 49198;
constexpr std::int32_t kGrowersText = 49199;
constexpr std::int32_t kOwnersFoundText = 49200;
constexpr std::int32_t kSitesInFileText = 49201;
constexpr std::int32_t kOwnersImportedText = 49214;
constexpr std::int32_t kNoSitesFoundText = 49215;

}  // namespace

using gps::CoordinateText;
using gps::FormatCoordinate;
using gps::ReadCoordinate;

namespace {

constexpr std::int32_t kRed = RGB(255, 0, 0);
constexpr std::int32_t kYellow = RGB(255, 255, 0);
// Events are let through at most about ten times a second, so a walk over many small elements does
// not spend its time pumping.
constexpr double kPumpEveryMs = 100;

void Trace(const std::string& text) { ProcedureTraceL(TraceGeneral, "FGPS", TraceDetail1, text); }
// Whether Trace writes: the lines of every point are built only then.
bool Traced() { return TraceAdmits(TraceGeneral, TraceDetail1); }

// The steady clock has no fixed starting point, so these values are good for differences only; a
// change of the computer's time does not disturb them.
double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A number of a file or a box; 0 for anything that is none.
double NumberOf(std::string_view text) { return ReadCoordinate(TrimView(text, blanks::kSpaceTabLineEnds)).value_or(0); }

// The program's rule for a usable place: neither coordinate 0.
bool HasPosition(double longitude, double latitude) { return longitude != 0 && latitude != 0; }

std::string Setting(const SettingKey& key) { return GetLocalSetting(key).ToText(); }

// The time is given in the computer's own zone and the text does not name it. tm_year counts from
// 1900 and tm_mon from 0, so 100 and 0 are written as 2000-01.
std::string LocalTimeText(std::time_t moment) {
    std::tm t{};
    localtime_r(&moment, &t);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d  %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

}  // namespace

// The window is kept by reference and must outlive this object. The two clocks are set here as
// replaceable functions; pumpEvents is not, so PumpDue tests it before the call.
GpsCoordinateFiles::GpsCoordinateFiles(Frm_GPSLogic& window) : w_(window) {
    now = [] { return std::time(nullptr); };
    clockMs = NowMs;
}

// True when the time for events had come. With the last pump at 1000 ms, a call at 1099 returns
// false and one at 1100 lets events through.
bool GpsCoordinateFiles::PumpDue() {
    const double t = clockMs();
    if (t - lastPump_ < kPumpEveryMs) return false;
    // Set before the events run: a handler that gets back here within the next 100 ms returns at
    // once and does not pump inside the pump.
    lastPump_ = t;
    if (pumpEvents) pumpEvents();
    return true;
}

// Runs before each pass, so that the second pass counts afresh: 12 sites give 12 after both
// passes, not 24. The set of counted nodes and the owner flag have to go together with the counts,
// or the second pass would count nothing.
void GpsCoordinateFiles::ResetPassCounts() {
    fi_ImportSiteCount = fi_ImportGrowerCount = fi_ImportOwnerCount = 0;
    countedNodes_.clear();
    ownerCounted_ = false;
    fs_ImportMessage.clear();
    namesLeftOut_ = 0;
}

// Each name was added with a comma before it, so the text starts with one: ",12,13 and 5 more"
// when five further points were left out.
std::string GpsCoordinateFiles::NamesMet() const {
    if (namesLeftOut_ == 0) return fs_ImportMessage;
    return fs_ImportMessage + " and " + std::to_string(namesLeftOut_) + " more";
}

// ------------------------------------------------------------------ import

void GpsCoordinateFiles::Cmd_Import_Click() {
    // The same button starts and stops. During a run the click arrives through the pumped events,
    // inside the walk, so it only sets the flag; the walk ends itself after the element at hand.
    if (importing_) {
        fb_CancelImport = true;
        return;
    }
    Import();
}

void GpsCoordinateFiles::Import() {
    // Another window's run goes on: no file is asked for.
    if (importing_ || !RunHold::MayStart(this, "GpsImport")) return;
    Guarded("FGPS:Import", [&] {
        // The last imported file is the chooser's starting value; a false answer from the chooser
        // leaves everything as it was.
        std::string path = w_.c.fileName[0];
        if (!BrowseFile(0, path, "Files with GPS coordinates", "kml;kmz;gpx;csv;txt;dat")) return;
        ImportFile(path);
    });
}

// Imports one file by its extension. The preparation and the report are inside the guarded body,
// the clean-up after it, so an early return from the body still brings the controls back.
void GpsCoordinateFiles::ImportFile(const std::string& path) {
    if (importing_) return;
    // It stores the sites' places with events let through between elements.
    const RunHold hold(this, "GpsImport", [this] { fb_CancelImport = true; });
    if (!hold) return;
    Guarded("FGPS:Import", [&] {
        ResetPassCounts();
        fi_ImportTotal = 0;
        fs_ImportMessage.clear();
        // Cleared before the walk, since a flag left set would end the first pass after its first
        // element.
        fb_CancelImport = false;
        unreadable_ = false;
        importing_ = true;
        importCaption_ = "Cancel";
        // The window's other commands wait while the file is walked.
        w_.fi_Busy = 3;
        w_.EnableControls();
        // The count of 100 ms starts here, so the first events run some time into the walk and not
        // at its first element.
        lastPump_ = clockMs();
        const std::string kind = FileExtensionUpper(path);
        if (kind == "KML" || kind == "KMZ") {
            ImportKML(path);
        } else if (kind == "GPX") {
            ImportGPX(path);
        } else {
            MyMsgBox(GetLanguageText(kImportText) + " ." + kind + " " + GetLanguageText(kNotImplementedText));
        }
        w_.c.fileName[0] = path;
        // A file that could not be read has said so, once.
        if (unreadable_) {
            w_.ShowStatus(GetLanguageText(kNotImportedStatus) + " " + path);
            // This leaves the guarded body only; the reset of the busy state and of the caption
            // below still takes place.
            return;
        }
        // The total decides the text: with nothing matched, the names met in the file are listed,
        // so the user can compare them with the names in the tree.
        const std::string text = fi_ImportTotal != 0
                                     ? std::to_string(fi_ImportSiteCount) + " " + GetLanguageText(kSitesText) + " " +
                                           std::to_string(fi_ImportGrowerCount) + " " + GetLanguageText(kGrowersText) +
                                           " " + std::to_string(fi_ImportOwnerCount) + " " +
                                           GetLanguageText(kOwnersImportedText) + " " + path
                                     : GetLanguageText(kNoSitesFoundText) + " " + path + "\r\n" +
                                           GetLanguageText(kSitesInFileText) + " " + NamesMet();
        MyMsgBox(text);
        w_.ShowStatus(text);
    });
    // The busy state ends before the record is loaded and the map is drawn, and the controls are
    // set last, when importing_ and the caption also have their resting values.
    w_.fi_Busy = 0;
    w_.LoadRecord();
    // The map shows the positions just stored, not those of before.
    w_.PlotMap(1);
    fb_CancelImport = false;
    importing_ = false;
    importCaption_ = "Import";
    w_.EnableControls();
}

namespace {

// What the KML walk remembers between elements: the id or name last read, and whether it came from
// a grower's id. The coordinates element that follows uses it.
struct KmlPoint {
    std::string id;
    bool grower = false;
};

}  // namespace

// Pass 1 counts and asks, pass 2 stores; each walks the document in order,
// events running by time between elements. Pass 2 stores in one transaction
// of the season, and a pass stopped or failed half-way keeps what it stored.
template <class Start, class Visit>
void GpsCoordinateFiles::WalkPasses(const std::string& path, const pugi::xml_node& document, Start&& startPass,
                                    Visit&& visit) {
    // One pass over the document. The element is handled first, then events may run, and only then
    // is the flag looked at, so a cancel takes effect between two elements and never in the middle
    // of one.
    const auto walk = [&] {
        startPass();
        gps::ForEachElement(document, [&](const pugi::xml_node& element) {
            visit(element);
            PumpDue();
            return !fb_CancelImport;
        });
    };
    // The pass number is a member, as IdentifyPointAndSave stores only when it is 2 and ImportGPX
    // looks after a failure at how far the walk came.
    for (fi_ImportPass = 1; fi_ImportPass <= 2; ++fi_ImportPass) {
        // Only sites and growers are kept in the season.
        const bool stores = fi_ImportPass == 2 && fi_ImportSiteCount + fi_ImportGrowerCount > 0;
        ResetPassCounts();
        {
            // The batch lives only to the end of this block, so it is closed before the totals are
            // made and before any question is put to the user.
            const Frm_GPSLogic::SaveBatch batch(w_, stores);
            walk();
        }
        fi_ImportTotal = fi_ImportSiteCount + fi_ImportGrowerCount + fi_ImportOwnerCount;
        // A second pass needs a match in the first. The owner counts here though not for the
        // batch: a file with the owner alone is still asked about, with a total of 1.
        if (fb_CancelImport || fi_ImportPass == 2 || fi_ImportTotal == 0) break;
        if (!AskYesNo(GetLanguageText(kUpdateText) + " " + std::to_string(fi_ImportSiteCount) + " " +
                      GetLanguageText(kSitesText) + " " + std::to_string(fi_ImportGrowerCount) + " " +
                      GetLanguageText(kGrowersText) + " " + std::to_string(fi_ImportOwnerCount) + " " +
                      GetLanguageText(kOwnersFoundText) + " " + path + "\r\n" + GetLanguageText(kSitesInFileText) +
                      " " + NamesMet())) {
            break;
        }
    }
}

// Reads the document once and lets both passes walk it. Points come from the order of elements: a
// name or id is remembered until a coordinates element uses it.
void GpsCoordinateFiles::ImportKML(const std::string& path) {
    Guarded("FGPS:ImportKML", [&] {
        pugi::xml_document document;
        gps::ParseFailure failure;
        if (!gps::ReadKML(path, "KML", document, failure)) {
            // A failure marked as shown has already had its message, so no second box follows;
            // either way unreadable_ makes ImportFile skip its closing report.
            if (!failure.shown) {
                MyMsgBox(GetLanguageText(kCouldNotLoadText) + " " + path + "\r\n" + std::to_string(failure.code) +
                         "\r\n" + failure.reason + "\r\n:LINE=" + std::to_string(failure.line));
            }
            unreadable_ = true;
            return;
        }
        Trace("Loaded:" + path);
        Trace("ParseError=0");
        // Elements of every name are counted here, for the trace only; the import's own counts
        // come from the matched nodes.
        long elements = 0;
        gps::ForEachElement(document, [&](const pugi::xml_node&) {
            ++elements;
            return true;
        });
        Trace("Placemarks count=" + std::to_string(elements));
        KmlPoint pending;
        const auto startPass = [&] {
            Trace("pass=" + std::to_string(fi_ImportPass));
            // The second walk starts at the top of the document again and must not begin with the
            // last point of the first.
            pending = {};
        };
        WalkPasses(path, document, startPass, [&](const pugi::xml_node& element) {
            const std::string_view name = element.name();
            if (name == "Placemark") {
                // A placemark starts without an id, so one that has no name cannot take over the
                // name of the placemark before it; its empty name is then ignored.
                pending = {};
            } else if (name == "name" || name == "siteid") {
                // The later element wins. An exported site has its name first and its siteid after
                // it, so the id, say 12, replaces the name and the site is found by its key S12.
                pending = {gps::ElementText(element), false};
            } else if (name == "growerid") {
                pending = {gps::ElementText(element), true};
            } else if (name == "coordinates") {
                // The text is kept in a variable of its own because the parts are views into it.
                const std::string text = gps::ElementText(element);
                const std::vector<std::string_view> parts = SplitView(text, ',');
                // Longitude comes first in KML: "25.5,62.1,0" gives 25.5 and 62.1, while
                // "25.5,62.1" has only two parts and is passed over. Of a line with several points
                // only the first is read, as just the first two parts are used.
                if (parts.size() >= 3) {
                    const double longitude = gps::KmlNumber(parts[0]);
                    const double latitude = gps::KmlNumber(parts[1]);
                    if (Traced()) {
                        Trace("name=" + pending.id + ":lon=" + CoordinateText(longitude) +
                              ":lat=" + CoordinateText(latitude));
                    }
                    IdentifyPointAndSave(pending.id, longitude, latitude, pending.grower);
                }
            }
        });
    });
}

// Checks the file and its root element before any walk, then counts, asks and stores through
// WalkPasses. Unlike the KML import, each waypoint must be complete, or the walk ends with an
// error.
void GpsCoordinateFiles::ImportGPX(const std::string& path) {
    pugi::xml_document document;
    gps::ParseFailure failure;
    if (!gps::LoadXmlFile(path, document, failure)) {
        Trace("ImportGPX:not loaded:" + failure.reason);
        MyMsgBox(path + " is damaged or no GPX file: " + failure.reason +
                     (failure.line > 0 ? " (line " + std::to_string(failure.line) + ")" : std::string()),
                 vbExclamation);
        unreadable_ = true;
        return;
    }
    // A document without a root element gives a null node with an empty name, which the message
    // reports as empty.
    if (const std::string root = document.document_element().name(); root != "gpx") {
        MyMsgBox(path + " is no GPX file: its document is " + (root.empty() ? std::string("empty") : "<" + root + ">") +
                     ", not <gpx>",
                 vbExclamation);
        unreadable_ = true;
        return;
    }
    // Counted and asked, then updated, as a KML file is: nothing is stored
    // before the user has seen what the file holds.
    const bool ok = Guarded("FGPS:ImportGPX:" + path, [&] {
        WalkPasses(
            path, document, [] {},
            [&](const pugi::xml_node& element) {
                // Ends the visit of this element only; the walk goes on to the next one.
                if (std::string_view(element.name()) != "wpt") return;
                const pugi::xml_attribute lat = element.attribute("lat");
                const pugi::xml_attribute lon = element.attribute("lon");
                const pugi::xml_node name = element.child("name");
                // Raising here leaves the walk and both passes. As the first pass visits the same
                // elements, a waypoint of this kind is met before the storing pass begins, unless
                // the user cancels first.
                if (!lat || !lon || !name) Raise(vberr::InvalidUseOfNull, "A waypoint without lat, lon or name");
                // Empty when the text is no number, which is kept apart from a real 0; the values
                // are taken out only after both have been tested.
                const auto latitude = ReadCoordinate(lat.value());
                const auto longitude = ReadCoordinate(lon.value());
                if (!latitude || !longitude) Raise(vberr::TypeMismatch, "A waypoint position that is no number");
                IdentifyPointAndSave(gps::ElementText(name), *longitude, *latitude);
            });
    });
    // A broken file stored nothing in its first pass: it does not claim to.
    if (!ok && fi_ImportPass == 1) fi_ImportTotal = 0;
}

// Finds the node a point belongs to, by id or by name, and marks and counts it; the place goes to
// the node in the second pass only. A point without a name is dropped, and one that matches
// nothing leaves just its name in the message.
void GpsCoordinateFiles::IdentifyPointAndSave(const std::string& name, double longitude, double latitude, bool grower) {
    if (name.empty()) return;
    // A file of a million points names a few of them, not all.
    constexpr std::size_t kNamedPoints = 10;
    // Two limits hold: fewer than 10 commas and fewer than 240 characters so far. The length is
    // tested before the name is added, so the last name may run past it, and a name with commas of
    // its own uses up several places.
    if (fs_ImportMessage.size() < kNamedPoints * 24 &&
        static_cast<std::size_t>(std::count(fs_ImportMessage.begin(), fs_ImportMessage.end(), ',')) < kNamedPoints) {
        fs_ImportMessage += "," + name;
    } else {
        ++namesLeftOut_;
    }
    int node = 0;
    bool found = false;
    std::string siteKey;
    const double number = ReadCoordinate(name).value_or(0);
    // The order of the tests matters. An id marked as a grower's is looked up under G, a bare
    // positive number under S, an ending _G means a grower again, and anything else is compared as
    // a name. So "21" is site S21 and "21_G" is grower G21.
    if (grower) {
        found = w_.FindNode(0, "G" + CoordinateText(NumberOf(name)), node);
    } else if (number > 0) {
        siteKey = "S" + CoordinateText(number);
        found = w_.FindNode(0, siteKey, node);
    } else if (name.size() > 2 && name.ends_with("_G")) {
        // A grower by its id ("21_G") or its name ("Barker (21)_G").
        const std::string stem = name.substr(0, name.size() - 2);
        const double id = ReadCoordinate(stem).value_or(0);
        if (id > 0) {
            found = w_.FindNode(0, "G" + CoordinateText(id), node);
        } else {
            // A search by name can also hit a site or the owner; only a grower's key is accepted
            // for a name with this ending.
            found = w_.FindNode(1, stem, node) && w_.tree.Node(node).key.starts_with("G");
        }
    } else {
        found = w_.FindNode(1, name, node);
    }
    if (found) {
        gps::GpsNode& n = w_.tree.Node(node);
        // Red text on the owner's red bar, or the growers' teal, cannot be
        // read: a node on a bar of its own is marked in yellow.
        n.foreColour = n.backColour >= 0 ? kYellow : kRed;
        n.marked = true;
        w_.tree.Touch();
        // The first pass must leave the stored place alone, since the user has not been asked yet.
        if (fi_ImportPass == 2) w_.NodeSaveCoordinates(node, longitude, latitude);
        const std::string& key = w_.tree.Node(node).key;
        // A node with several points in the file is counted once, though each of its points is
        // stored in turn and the last one stays.
        if (!countedNodes_.insert(node).second) {
            // Counted at its first point.
        } else if (key == "OWNER") {
            if (!ownerCounted_) ++fi_ImportOwnerCount;
            ownerCounted_ = true;
        } else if (key.starts_with("S")) {
            ++fi_ImportSiteCount;
        } else if (key.starts_with("G")) {
            ++fi_ImportGrowerCount;
        }
    } else if (EqualNoCase(name, w_.c.owner)) {
        w_.c.baseCoordinate[0] = FormatCoordinate(longitude);
        w_.c.baseCoordinate[1] = FormatCoordinate(latitude);
        // The owner can be met as a node of the tree or, as here, by the name in the window; the
        // shared flag keeps it at one for both ways together.
        if (!ownerCounted_) ++fi_ImportOwnerCount;
        ownerCounted_ = true;
    }
    if (Traced()) {
        Trace("IdentifyPointAndSave:Site=" + siteKey + ":lat=" + CoordinateText(latitude) +
              ":lon=" + CoordinateText(longitude) + ":Found=" + TrueFalse(found));
    }
}

// ------------------------------------------------------------------ export

void GpsCoordinateFiles::WriteFileLine(int level, const std::string& text) {
    out_.append(static_cast<std::size_t>(level), ' ');
    out_ += text;
    out_ += "\r\n";
}

// The argument only narrows the chooser, 1 to KML, 2 to GPX, other values to both; the extension
// of the chosen path decides which writer runs.
void GpsCoordinateFiles::ExportCoordinates(int which) {
    Guarded("FGPS:ExportCoordinates", [&] {
        const char* kind = which == 1 ? "kml" : which == 2 ? "gpx" : "kml or gpx";
        const char* extensions = which == 1 ? "kml" : which == 2 ? "gpx" : "kml;gpx";
        std::string path = w_.c.fileName[1];
        if (!BrowseFile(1, path, kind, extensions)) return;
        const std::string type = FileExtensionUpper(path);
        if (type == "KML") {
            // File names are remembered only after a successful write. A KML export also becomes
            // the next file to import; a GPX export does not.
            if (ExportKML(path)) w_.c.fileName[1] = w_.c.fileName[0] = path;
        } else if (type == "GPX") {
            if (ExportGPX(path)) w_.c.fileName[1] = path;
        }
    });
    w_.EnableControls();
}

// The lines the writer adds to out_ replace the file whole; false, reported
// under the procedure, when anything failed.
template <class Lines>
bool GpsCoordinateFiles::WriteExport(const char* procedure, const std::string& path, Lines&& writeLines) {
    out_.clear();
    const bool ok = Guarded(procedure, false, [&] {
        // The lines go to memory first, so an error raised while they are being made leaves the
        // file on disk untouched.
        writeLines();
        const ini::ReplaceResult written = ini::ReplaceFileContents(path, out_);
        if (!written) Raise(vberr::PathFileAccess, path + " cannot be written: " + ini::WriteErrorText(written.error));
        return true;
    });
    out_.clear();
    return ok;
}

// Writes the owner's folder with one folder inside it for each grower, and the sites in the folder
// of the grower before them in the tree. Icons are defined once as styles, and the placemarks
// refer to them by id.
bool GpsCoordinateFiles::ExportKML(const std::string& path) {
    return WriteExport("FGPS:ExportKML", path, [&] {
        const auto style = [&](const char* id, const SettingKey& icon) {
            WriteFileLine(2, std::string("  <Style id=\"") + id + "\">");
            WriteFileLine(3, "   <IconStyle>");
            WriteFileLine(4, "    <scale>1.0</scale>");
            WriteFileLine(4, "    <Icon>");
            WriteFileLine(5, "     <href>" + XMLEscape(Setting(icon)) + "</href>");
            WriteFileLine(4, "    </Icon>");
            WriteFileLine(3, "   </IconStyle>");
            WriteFileLine(2, "  </Style>");
        };
        // An empty box or one that holds no number gives 0, which HasPosition takes as not set;
        // the owner then has a folder but no placemark.
        const double baseLongitude = NumberOf(w_.c.baseCoordinate[0]);
        const double baseLatitude = NumberOf(w_.c.baseCoordinate[1]);
        // Escaped here once, because the folder helper writes the name as it gets it, twice when
        // the owner is placed.
        const std::string owner = XMLEscape(w_.c.owner);
        WriteFileLine(0, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
        WriteFileLine(0, "<kml xmlns=\"" + XMLEscape(Setting(keys::GpsKmlNamespace)) + "\">");
        WriteFileLine(1, " <Document>");
        WriteFileLine(2, "  <open>1</open>");
        style("site", keys::GpsSiteIcon);
        style("office", keys::GpsOfficeIcon);
        style("tube", keys::GpsTubeIcon);
        // A folder that opens with its own placemark, of the same name, when
        // it has a place on the map.
        const auto folder = [&](const std::string& name, bool placed) {
            // With a place, the placemark is left open on return, so that the caller can add its
            // own elements; the point helper closes it.
            WriteFileLine(2, "  <Folder>");
            WriteFileLine(3, "   <name>" + name + "</name>");
            WriteFileLine(3, "   <open>1</open>");
            if (!placed) return;
            WriteFileLine(4, "    <Placemark>");
            WriteFileLine(5, "     <name>" + name + "</name>");
        };
        // Every call closes a placemark, so one must be open. The order is longitude, latitude and
        // a height of 0, the three parts that ImportKML asks for.
        const auto point = [&](const std::string& longitude, const std::string& latitude) {
            WriteFileLine(5, "     <Point>");
            WriteFileLine(5, "      <coordinates>" + longitude + "," + latitude + ",0</coordinates>");
            WriteFileLine(5, "     </Point>");
            WriteFileLine(4, "    </Placemark>");
        };
        const bool ownerPlaced = HasPosition(baseLongitude, baseLatitude);
        folder(owner, ownerPlaced);
        if (ownerPlaced) {
            WriteFileLine(5, "     <visibility>1</visibility>");
            WriteFileLine(5, "     <styleUrl>#office</styleUrl>");
            point(FormatCoordinate(baseLongitude), FormatCoordinate(baseLatitude));
        }
        // An unset coordinate is spread around a place that is known; a point
        // still without a place is left out, not drawn at 0,0.
        const auto place = [](double& longitude, double& latitude, const double near[2], double radius) {
            // Without a known place nearby the point has to have both coordinates itself.
            // Otherwise only the missing ones are filled: longitude 0 and latitude 62.1 near 25.5
            // and 62.3 get a longitude around 25.5 and keep 62.1.
            if (!HasPosition(near[0], near[1])) return HasPosition(longitude, latitude);
            if (longitude == 0) longitude = AddRandomVariation(near[0], radius, 1);
            if (latitude == 0) latitude = AddRandomVariation(near[1], radius, 1);
            return true;
        };
        const double base[2] = {baseLongitude, baseLatitude};
        bool folderOpen = false;
        // The place of the grower last met, used for the sites after it. It starts at 0,0, so
        // sites that come before any grower are written only with a position of their own.
        double grower[2] = {0, 0};
        const double growerRadius = NumberOf(w_.c.growerRadius);
        const double siteRadius = NumberOf(w_.c.siteRadius);
        // Nodes are numbered from 1, and the tree's order carries the meaning: a site belongs to
        // the last grower above it.
        for (int i = 1; i <= w_.tree.Count(); ++i) {
            const gps::GpsNode& n = w_.tree.Node(i);
            const bool isGrower = n.key.starts_with("G");
            if (!isGrower && !n.key.starts_with("S")) continue;
            // Copies for this export: a place that is made up below goes into the file and not
            // back to the node.
            double longitude = w_.NodeCoordinate(i, 0);
            double latitude = w_.NodeCoordinate(i, 1);
            const std::string text = XMLEscape(n.text);
            // The key without its first letter, S12 becoming 12; the import puts the letter back
            // from the element's name, siteid or growerid.
            const std::string id = n.key.substr(1);
            if (isGrower) {
                // Growers' folders stand side by side, so the one before is closed first; the flag
                // prevents a closing tag ahead of the first grower.
                if (folderOpen) WriteFileLine(2, "  </Folder>");
                const bool placed = place(longitude, latitude, base, growerRadius);
                // An unplaced grower sets this back to 0,0, or its sites would be spread around
                // the grower before it.
                grower[0] = placed ? longitude : 0;
                grower[1] = placed ? latitude : 0;
                folder(text, placed);
                folderOpen = true;
                // No placemark was opened for this grower, so none may be filled or closed; its
                // folder stays open for its sites.
                if (!placed) continue;
                WriteFileLine(5, "     <growerid>" + id + "</growerid>");
                WriteFileLine(5, "     <visibility>1</visibility>");
                WriteFileLine(5, "     <styleUrl>#office</styleUrl>");
            } else {
                if (!place(longitude, latitude, grower, siteRadius)) continue;
                WriteFileLine(4, "    <Placemark>");
                WriteFileLine(5, "     <name>" + text + "</name>");
                WriteFileLine(5, "     <description></description>");
                WriteFileLine(5, "     <siteid>" + id + "</siteid>");
                WriteFileLine(5, "     <visibility>1</visibility>");
                WriteFileLine(5, "     <styleUrl>#site</styleUrl>");
            }
            point(CoordinateText(longitude), CoordinateText(latitude));
        }
        // Up to two folders are open at the end: the last grower's, if there was any, and the
        // owner's, which is closed on the next line.
        if (folderOpen) WriteFileLine(2, "  </Folder> <!-- owner -->");
        WriteFileLine(2, "  </Folder>");
        WriteFileLine(1, " </Document>");
        WriteFileLine(0, "</kml>");
    });
}

// Writes a flat list of waypoints, the owner first and then the tree's nodes in order. Places are
// not made up here as in the KML export.
bool GpsCoordinateFiles::ExportGPX(const std::string& path) {
    return WriteExport("FGPS:ExportGPX", path, [&] {
        w_.ScanNodes(0);
        WriteFileLine(0, "<?xml version=\"1.0\"?>");
        WriteFileLine(0, "<gpx  Version=" + gps::Quoted("1.0") + " creator=" +
                             gps::Quoted(XMLEscape("VOMA/Terva - " + Setting(keys::GpsMakerAddress))) + " >");
        WriteFileLine(0, "<time>" + LocalTimeText(now ? now() : std::time(nullptr)) + "</time>");
        // Index 0 is the longitude and 1 the latitude, as in the coordinate boxes, so the
        // latitudes come from index 1.
        WriteFileLine(0, "<bounds minlat=" + gps::Quoted(FormatCoordinate(w_.fd_NodeMin[1])) +
                             " minlon=" + gps::Quoted(FormatCoordinate(w_.fd_NodeMin[0])) +
                             " maxlat=" + gps::Quoted(FormatCoordinate(w_.fd_NodeMax[1])) +
                             " maxlon=" + gps::Quoted(FormatCoordinate(w_.fd_NodeMax[0])) + " />");
        // Only points with a place are written: the owner once, from the user
        // location, and the growers and sites that have a position.
        const double baseLongitude = NumberOf(w_.c.baseCoordinate[0]);
        const double baseLatitude = NumberOf(w_.c.baseCoordinate[1]);
        if (HasPosition(baseLongitude, baseLatitude)) {
            WriteFileLine(1, " <wpt lat=" + gps::Quoted(FormatCoordinate(baseLatitude)) +
                                 " lon=" + gps::Quoted(FormatCoordinate(baseLongitude)) + " > ");
            WriteFileLine(2, "  <name>" + XMLEscape(w_.c.owner) + "</name>");
            WriteFileLine(2, "  <type>owner</type>");
            WriteFileLine(2, "  <sym>office</sym>");
            WriteFileLine(1, " </wpt>");
        }
        for (int i = 1; i <= w_.tree.Count(); ++i) {
            const gps::GpsNode& n = w_.tree.Node(i);
            const bool isGrower = n.key.starts_with("G");
            if (!isGrower && !n.key.starts_with("S")) continue;
            if (!HasPosition(w_.NodeCoordinate(i, 0), w_.NodeCoordinate(i, 1))) continue;
            WriteFileLine(1, " <wpt lat=" + gps::Quoted(w_.NodeCoordinateText(i, 1)) +
                                 " lon=" + gps::Quoted(w_.NodeCoordinateText(i, 0)) + " > ");
            // The name is the only link back to a node: ImportGPX reads name, lat and lon, and
            // does not look at the type or the symbol.
            WriteFileLine(2, "  <name>" + XMLEscape(n.text) + "</name>");
            WriteFileLine(2, isGrower ? "  <type>grower</type>" : "  <type>site</type>");
            if (isGrower) WriteFileLine(0, "  <sym>office</sym>");
            WriteFileLine(1, "</wpt>");
        }
        WriteFileLine(0, "</gpx>");
    });
}

// ------------------------------------------------------------- the reader

bool CKMLToTerva::LoadKML(const std::string& path) {
    // Counts the placemarks and traces their names; nothing is stored. A file that does not load
    // also gives true, with placemarks at 0, so false means that an error was raised.
    return Guarded("CReadKML:LoadKML", false, [&] {
        pugi::xml_document document;
        gps::ParseFailure failure;
        placemarks = 0;
        if (!gps::LoadXmlFile(path, document, failure)) return true;
        gps::ForEachElement(document, [&](const pugi::xml_node& element) {
            if (std::string_view(element.name()) != "Placemark") return true;
            ++placemarks;
            Trace("CKMLToTerva:name=" + gps::ElementText(element.child("name")));
            // A missing Point gives a null node whose child is null too, so one test covers both.
            // Placemarks with other shapes are counted but their coordinates are not traced.
            const pugi::xml_node point = element.child("Point").child("coordinates");
            if (point) Trace("CKMLToTerva:parts=" + std::to_string(Split(gps::ElementText(point), ',').size()));
            return true;
        });
        return true;
    });
}

}  // namespace terva
