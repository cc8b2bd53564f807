/*
 * Draws the maps that lie under the GPS data, from KML files and from a downloaded static map.
 * PlotKML walks a file once per pass: pass 0 only widens the window's bounds, and any other pass
 * draws overlays and placemarks. Parsed documents and decoded pictures are kept by path and read
 * again when the file's time or size changes, while a set of reported names keeps message boxes
 * from repeating. FetchStaticMap works apart from these caches: it downloads to one file, decodes
 * that and paints it over the whole map.
 */
#include "gps/gps_base_maps.h"

#include <sys/stat.h>

#include <cmath>

#include <pugixml.hpp>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "draw/image_codec.h"
#include "gps/gps_keys.h"
#include "gps/gps_kml.h"
#include "gps/gps_text.h"
#include "platform/ini/safe_file.h"
#include "runtime/language/language.h"
#include "runtime/settings/setting_key.h"

namespace terva {

namespace {

// The box of a map file that does not read.
constexpr std::int32_t kCouldNotLoadText = 49193;

constexpr std::int32_t kBlue = RGB(0, 0, 255);
constexpr std::int32_t kBlack = RGB(0, 0, 0);
constexpr int kDotted = 2;
constexpr int kSolid = 0;
// Seconds to connect, and for the whole download, of the static map.
constexpr long kConnectSeconds = 10;
constexpr long kTotalSeconds = 30;

void Trace(const std::string& text, int type = 4) { ProcedureTraceL(0, "FGPS", type, text); }

// What tells a file's versions apart: its time and size; none when it is missing.
struct FileStamp {
    bool exists = false;
    long long modified = 0;
    long long size = 0;
    // Compares all three fields, so the stamps of two missing files are equal; whoever uses a
    // stamp must look at exists as well.
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    // A folder or device under that name counts as missing too.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // Time in nanoseconds, so two writes within one second still differ: 2 s and 5 ns give
    // 2000000005.
    return {true, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
            static_cast<long long>(st.st_size)};
}

// A KML number: the text must be one, else the walk ends with an error.
double Edge(const pugi::xml_node& element) {
    const auto value = gps::ReadCoordinate(gps::ElementText(element));
    if (!value) Raise(vberr::TypeMismatch, std::string(element.name()) + " is no number");
    return *value;
}

}  // namespace

// A failed parse is kept as well, with loaded false, so a broken file is not parsed again until it
// changes.
struct GpsBaseMaps::CachedDocument {
    FileStamp stamp;
    pugi::xml_document document;
    bool loaded = false;
};

struct GpsBaseMaps::CachedPicture {
    FileStamp stamp;
    draw::Picture picture;
};

GpsBaseMaps::GpsBaseMaps() {
    // The download is a replaceable function; this default takes the general transfer options and
    // changes only the two time limits.
    fetch = [](const std::string& url) {
        HttpOptions options = TransferHttpOptions();
        options.timeoutSeconds = kConnectSeconds;
        options.totalTimeoutSeconds = kTotalSeconds;
        return HttpGet(url, options);
    };
}

// Defined here, where the cached types the header only names are complete and can be deleted.
GpsBaseMaps::~GpsBaseMaps() = default;

// Returns null when the file does not read. The pointer belongs to the cache and holds until a
// later call for the same path finds the file changed.
const pugi::xml_document* GpsBaseMaps::Document(const std::string& path) {
    const FileStamp stamp = StampOf(path);
    auto& slot = documents_[path];
    // A missing file is never answered from the cache, although its stamp equals the last one; the
    // read is tried each time.
    if (slot && slot->stamp == stamp && stamp.exists) return slot->loaded ? &slot->document : nullptr;
    slot = std::make_unique<CachedDocument>();
    slot->stamp = stamp;
    gps::ParseFailure failure;
    // Counts real reads, not answers from the cache.
    ++parses_;
    slot->loaded = gps::ReadKML(path, "KML", slot->document, failure);
    if (!slot->loaded) Trace("PlotKML:" + path + ":" + failure.reason + ":LINE=" + std::to_string(failure.line));
    return slot->loaded ? &slot->document : nullptr;
}

// A missing file gives null, which the caller reports; a file that is there but holds no picture
// raises an error instead.
const draw::Picture* GpsBaseMaps::OverlayPicture(const std::string& path) {
    const FileStamp stamp = StampOf(path);
    if (!stamp.exists) {
        // Drops the old picture with its file, so one that comes back later is decoded afresh.
        pictures_.erase(path);
        return nullptr;
    }
    auto& slot = pictures_[path];
    if (!slot || !(slot->stamp == stamp)) {
        slot = std::make_unique<CachedPicture>();
        slot->stamp = stamp;
        slot->picture = draw::ImageCodec().Decode(path);
    }
    // Stands outside the decoding branch, so a file that gave no picture raises on each call while
    // being decoded only once.
    if (slot->picture.Empty()) Raise(481, "Invalid picture: " + path);
    return &slot->picture;
}

bool GpsBaseMaps::PlotKML(Frm_GPSLogic& window, const std::string& file, int pass) {
    const std::string path = FullPath(file, window.fs_LocalDataRoot);
    const pugi::xml_document* document = Document(path);
    if (!document) {
        // The key joins path and modification time, so the box appears once for each version of a
        // broken file. A missing file has time 0 and is therefore reported once.
        if (reported_.insert(path + "\n" + std::to_string(StampOf(path).modified)).second) {
            MyMsgBox(GetLanguageText(kCouldNotLoadText) + " " + file);
        }
        return false;
    }
    return Guarded("FGPS:PlotKML pass:" + std::to_string(pass), false, [&] {
        draw::Device& dev = window.Map().Dev();
        // Pictures named inside the KML are looked up from the farm's folder, the KML file itself
        // from the data root.
        const std::string folder = WithTrailingSlash(window.fs_LocalDataRoot) + window.fs_FarmFolder;
        // Remembers which element the walk is in, since the tests below see only the element's own
        // name: 1 in a GroundOverlay, 2 in a Placemark, 0 once that one has been dealt with.
        int context = 0;
        double north = 0, south = 0, east = 0, west = 0;
        std::string picture;
        gps::ForEachElement(*document, [&](const pugi::xml_node& element) {
            const std::string_view name = element.name();
            if (name == "GroundOverlay") {
                context = 1;
            } else if (name == "Placemark") {
                context = 2;
            } else if (context == 1 && name == "href") {
                picture = FullPath(gps::ElementText(element), folder);
                window.c.graphicFile = picture;
            } else if (context == 1 && name == "north") {
                north = Edge(element);
                // The second argument picks the axis: 1 for latitude, 0 for longitude.
                if (pass == 0) window.WidenBounds(north, 1);
            } else if (context == 1 && name == "south") {
                south = Edge(element);
                if (pass == 0) window.WidenBounds(south, 1);
            } else if (context == 1 && name == "east") {
                east = Edge(element);
                if (pass == 0) window.WidenBounds(east, 0);
            } else if (context == 1 && name == "west") {
                west = Edge(element);
                if (pass == 0) {
                    window.WidenBounds(west, 0);
                } else {
                    // Drawing waits for west because the KML schema puts it after the picture's
                    // href and after north, south and east; by now all four sides are known.
                    dev.SetDrawWidth(1);
                    dev.SetDrawStyle(kDotted);
                    dev.SetForeColor(kBlue);
                    // The outline comes before the picture, so the covered area still shows when
                    // the picture is missing.
                    dev.LineBox(static_cast<float>(west), static_cast<float>(north), static_cast<float>(east),
                                static_cast<float>(south), kBlue);
                    if (const draw::Picture* image = OverlayPicture(picture)) {
                        // Forgets an earlier report, so the user is told again if the picture
                        // disappears once more.
                        reported_.erase(picture);
                        if (window.c.resizeJpg) {
                            // The spans are signed: north 52.5 and south 52.0 give a height of
                            // -0.5, from the north edge down to the south.
                            dev.PaintPicture(*image, static_cast<float>(west), static_cast<float>(north),
                                             static_cast<float>(east - west), static_cast<float>(south - north));
                        } else {
                            // At its own size: pixels turned into map units.
                            const double perPixelX = dev.ScaleWidth() / std::max(1, window.Map().WidthPx());
                            // The max keeps a map without size from dividing by zero. Across, a
                            // scale width of 2 over 800 pixels gives 0.0025 a pixel, so a picture
                            // 400 pixels wide covers 1 unit.
                            const double perPixelY = dev.ScaleHeight() / std::max(1, window.Map().HeightPx());
                            dev.PaintPicture(*image, static_cast<float>(west), static_cast<float>(north),
                                             static_cast<float>(image->pixels.width * perPixelX),
                                             static_cast<float>(image->pixels.height * perPixelY));
                        }
                    } else if (reported_.insert(picture).second) {
                        MyMsgBox(picture + " does not exist");
                    }
                    // The device keeps its pen settings, so later drawing would come out dotted
                    // and blue without this.
                    dev.SetDrawWidth(1);
                    dev.SetForeColor(kBlack);
                    dev.SetDrawStyle(kSolid);
                }
                // Ends the overlay in pass 0 too, so that a stray side after it is not taken for
                // part of it.
                context = 0;
            } else if (name == "coordinates") {
                const std::string text = gps::ElementText(element);
                // The first tuple, and only when it has an altitude.
                const std::size_t first = text.find(',');
                // Without a first comma the search is skipped, because npos + 1 wraps to 0 and
                // would start again from the beginning.
                const std::size_t second = first == std::string::npos ? first : text.find(',', first + 1);
                if (second != std::string::npos) {
                    const std::string_view all(text);
                    // KML puts longitude first: in "5.1,52.3,0" the commas are at 3 and 8, which
                    // gives 5.1 and then 52.3.
                    const double longitude = gps::KmlNumber(all.substr(0, first));
                    const double latitude = gps::KmlNumber(all.substr(first + 1, second - first - 1));
                    // In pass 0 coordinates widen the bounds wherever they stand; a symbol is
                    // drawn only within a Placemark.
                    if (pass == 0) {
                        window.WidenBounds(longitude, 0);
                        window.WidenBounds(latitude, 1);
                    } else if (context == 2) {
                        window.PlotSymbol(longitude, latitude, "", 2, false);
                    }
                    // Only the first point of a placemark gets a symbol.
                    context = 0;
                }
            }
            return true;
        });
        return true;
    });
}

std::string GpsBaseMaps::StaticMapAddress(const std::string& service, double latitude, double longitude, int width,
                                          int height) {
    // Latitude comes first here, the reverse of a KML tuple. The same point serves as the centre
    // and as the marker.
    const std::string point = gps::CoordinateText(latitude) + "," + gps::CoordinateText(longitude);
    return service + "/maps/api/staticmap?center=" + point + "&zoom=10&size=" + std::to_string(width) + "x" +
           std::to_string(height) + "&markers=" + point;
}

// One fixed name, so each download takes the place of the one before.
std::string GpsBaseMaps::StaticMapFile() const { return AppFullPath("cache/temp.png"); }

void GpsBaseMaps::FetchStaticMap(Frm_GPSLogic& window, double latitude, double longitude) {
    Guarded("FGPS:LoadGoogleMap", [&] {
        Trace("LoadGoogleMap:lat=" + gps::CoordinateText(latitude) + ":lon=" + gps::CoordinateText(longitude), 1);
        const std::string service = GetLocalSetting(keys::GpsStaticMapService).ToText();
        // No service configured: nothing is asked of the network.
        if (service.empty()) return;
        const int width = window.Map().WidthPx();
        const int height = window.Map().HeightPx();
        const std::string file = StaticMapFile();
        Trace("file=" + file + ":width=" + std::to_string(width) + ":height=" + std::to_string(height));
        // Latitude 0 counts as no position, whatever the longitude, and the configured centre is
        // used instead.
        if (latitude == 0) {
            const std::string centre = GetLocalSetting(keys::GpsDefaultMapCentre).ToText();
            const std::size_t comma = centre.find(',');
            // In "52.1,5.3" the comma is at 4, giving 52.1 and 5.3. Without a comma the whole text
            // is read as latitude and longitude becomes 0; text that is no number also gives 0.
            latitude = gps::ReadCoordinate(centre.substr(0, comma)).value_or(0);
            longitude = comma == std::string::npos ? 0 : gps::ReadCoordinate(centre.substr(comma + 1)).value_or(0);
            Trace("default centre:lat=" + gps::CoordinateText(latitude) + ":lon=" + gps::CoordinateText(longitude));
        }
        const std::string url = StaticMapAddress(service, latitude, longitude, width, height);
        Trace("download url=" + url);
        const HttpReply reply = fetch ? fetch(url) : HttpReply{};
        // A failed download paints nothing, not even the picture kept from an earlier one.
        if (!reply.ok) {
            Trace("Download:ret=" + std::to_string(reply.status) + ":" + reply.error);
            return;
        }
        // Only a whole, successful reply replaces the kept picture.
        CreateLocalDirectoriesIfNotExist(FolderOfPath(file));
        const ini::ReplaceResult written = ini::ReplaceFileContents(file, reply.body);
        if (!written) Raise(vberr::PathFileAccess, file + " cannot be written: " + ini::WriteErrorText(written.error));
        const draw::Picture picture = draw::ImageCodec().Decode(file);
        // A successful reply may still hold something other than a picture, which shows only on
        // decoding.
        if (picture.Empty()) Raise(481, "Invalid picture: " + file);
        // Stretched over the whole scale of the map, whatever the size of the picture.
        window.Map().Dev().PaintPicture(picture, window.Map().Dev().ScaleLeft(), window.Map().Dev().ScaleTop(),
                                        window.Map().Dev().ScaleWidth(), window.Map().Dev().ScaleHeight());
    });
}

}  // namespace terva
