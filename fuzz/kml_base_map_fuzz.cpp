// Draws arbitrary bytes as a farm's base map, a KML file or a KMZ archive
// (the first byte chooses), on the GPS window's map as a redraw does: the
// frame from the first pass, the overlay and placemarks from the second.
// Any file must draw or be refused, never crash or hang; the fetch of the
// static map is never made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "draw/recording_device.h"
#include "fuzz_support.h"
#include "gps/gps_base_maps.h"
#include "gps/gps_window.h"

namespace {

struct Harness {
    std::string folder = terva::fuzz::StartQuietProgram("kml_base_map");
    terva::draw::RecordingSurface map{"Pic_Map", 200, 150};
    terva::GpsBaseMaps maps;
    terva::Frm_GPSLogic window{map, terva::Frm_GPSLogic::View{}, &maps};

    Harness() {
        maps.fetch = [](const std::string&) -> terva::HttpReply { std::abort(); };
        window.fs_LocalDataRoot = folder;
        window.Resize(200, 150);
        // An overlay the map may name, beside the file.
        std::ofstream(folder + "overlay.png", std::ios::binary) << "\x89PNG\r\n\x1a\n";
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness h;
    if (size == 0) return 0;
    const std::string path = h.folder + (data[0] % 2 == 0 ? "map.kml" : "map.kmz");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    h.window.c.mapFile = path;
    h.window.c.graphicFile.clear();
    h.window.PlotMap(0);
    h.map.Recorder().ClearLog();
    return 0;
}
