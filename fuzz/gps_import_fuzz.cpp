// Feeds arbitrary bytes through the coordinate import as a KML, KMZ or GPX
// file (the first byte chooses) against a small tree of an owner, a grower
// and two sites: the import ends with its closing message whatever the
// file holds, and a node it cannot find is never touched.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "draw/recording_device.h"
#include "fuzz_support.h"
#include "gps/gps_files.h"
#include "gps/gps_window.h"

namespace {

struct Harness {
    terva::draw::RecordingSurface map{"Pic_Map", 200, 150};
    terva::Frm_GPSLogic window{map, terva::Frm_GPSLogic::View{}};
    terva::GpsCoordinateFiles files{window};
    std::string folder = terva::fuzz::StartQuietProgram("gps_import");

    void Reset() {
        window.tree.Clear();
        window.c.owner = "Owner";
        const int owner = window.tree.Add(0, "OWNER", "Owner");
        const int grower = window.tree.Add(owner, "G3", "Barker (21)");
        window.tree.Add(grower, "S1", "1: Top Paddock");
        window.tree.Add(grower, "S2", "2: Creek");
        window.NodeSetCoordinates(grower, 147.2, -35.45);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness h;
    if (size == 0) return 0;
    static const char* const kinds[] = {"in.kml", "in.kmz", "in.gpx"};
    const std::string path = h.folder + kinds[data[0] % 3];
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    h.Reset();
    h.files.ImportFile(path);
    if (h.files.Importing() || h.files.ImportCaption() != "Import") std::abort();
    return 0;
}
