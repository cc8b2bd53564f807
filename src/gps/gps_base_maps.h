#pragma once
// A farm's KML or KMZ base map drawn under the sites (its ground overlays'
// pictures and its placemarks), and the static map picture of a farm's area.
// Every resize and mouse-up redraws the map, so the parsed document and the
// overlay pictures are kept while their files stay the same.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "comms/transfer/http_client.h"
#include "draw/device.h"
#include "gps/gps_window.h"

namespace pugi {
class xml_document;
}

namespace terva {

class GpsBaseMaps : public IGpsBaseMaps {
public:
    GpsBaseMaps();
    ~GpsBaseMaps() override;

    bool PlotKML(Frm_GPSLogic& window, const std::string& file, int pass) override;
    void FetchStaticMap(Frm_GPSLogic& window, double latitude, double longitude) override;

    // The static map's address for a point and a picture size.
    static std::string StaticMapAddress(const std::string& service, double latitude, double longitude, int width,
                                        int height);
    // Where the static map picture is kept: the program's cache folder.
    std::string StaticMapFile() const;
    // The HTTP GET the static map goes through; the tests set their own.
    std::function<HttpReply(const std::string& url)> fetch;
    // Documents parsed since the start (a redraw of an unchanged file parses nothing).
    int Parses() const { return parses_; }

private:
    struct CachedDocument;
    struct CachedPicture;
    const pugi::xml_document* Document(const std::string& path);
    const draw::Picture* OverlayPicture(const std::string& path);

    std::map<std::string, std::unique_ptr<CachedDocument>> documents_;
    std::map<std::string, std::unique_ptr<CachedPicture>> pictures_;
    // Missing pictures and unreadable files already reported: a redraw does
    // not repeat the message.
    std::set<std::string> reported_;
    int parses_ = 0;
};

}  // namespace terva
