// Coordinates through the GPS window's files: a KML import of 2,000
// placemarks against a tree of 2,000 sites (both passes, the update storing
// every site in the season), and a redraw of the map under a 5 MB KMZ base
// map; each beside a bare pugixml walk of the same document.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <pugixml.hpp>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "draw/recording_device.h"
#include "gps/gps_base_maps.h"
#include "gps/gps_files.h"
#include "gps/gps_window.h"
#include "platform/zip/zip_archive.h"

namespace {

// One count sizes the KML, the SITES table and the tree, so the check in the import benchmark that
// all 2,000 sites were found holds as long as the three keep using it.
constexpr int kSites = 2000;

// Answers yes to whatever is asked, so a question raised during an import cannot hold up the
// timing.
class YesUi : public terva::IMessageUi {
public:
    int ShowMessage(std::string_view, int, std::string_view) override { return terva::vbYes; }
    int MousePointer() const override { return 0; }
    void SetMousePointer(int) override {}
};

// Builds placemarks numbered from 1 to count, the numbers the SITES rows and the tree nodes also
// carry. KML puts the longitude first, and std::to_string writes six decimals, so site 1 reads
// 146.000100,-35.000100,0 and site 2000 reads 146.200000,-35.200000,0. No two sites share a
// position.
std::string Placemarks(int count) {
    std::string kml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<kml xmlns=\"http://earth.google.com/kml/2.0\">"
        "\r\n <Document>\r\n  <Folder>\r\n";
    for (int s = 1; s <= count; ++s) {
        kml += "    <Placemark>\r\n     <name>" + std::to_string(s) + ": Site</name>\r\n     <siteid>" +
               std::to_string(s) + "</siteid>\r\n     <Point>\r\n      <coordinates>" +
               std::to_string(146 + s / 10000.0) + "," + std::to_string(-35 - s / 10000.0) +
               ",0</coordinates>\r\n     </Point>\r\n    </Placemark>\r\n";
    }
    return kml + "  </Folder>\r\n </Document>\r\n</kml>\r\n";
}

struct Files {
    std::string folder, season, kml, kmz, kmzText;
};

// The folder, season and map files are made on the first call and shared from then on. Each
// benchmark calls this ahead of its loop, so the setup is not timed. A file that cannot be made
// ends the program, since no figure would mean anything without it.
const Files& Made() {
    static const Files f = [] {
        Files x;
        const std::string folder = terva::bench::FreshFolder();
        x.folder = std::string(folder) + "/";
        terva::StartProgram(x.folder);
        terva::Program().SetUi(std::make_unique<YesUi>());
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        x.season = x.folder + "S2025.MDB";
        terva::Database db;
        if (!terva::CreateDatabaseFile(x.season, db)) std::abort();
        db->Exec(
            "CREATE TABLE SITES (SITE INTEGER PRIMARY KEY, NAME TEXT, FARM INTEGER, LATITUDE REAL, LONGITUDE REAL)");
        for (int s = 1; s <= kSites; ++s)
            db->Exec("INSERT INTO SITES VALUES (" + std::to_string(s) + ", 'Site', 1, 0, 0)");
        x.kml = x.folder + "sites.kml";
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before anything reads it.
        std::ofstream(x.kml, std::ios::binary) << Placemarks(kSites);
        // The base map: its placemarks and a 5 MB picture that does not compress.
        x.kmzText = Placemarks(kSites);
        const std::string picture = x.folder + "farm.bin";
        {
            // The fixed seed gives the same 5,242,880 bytes in each run, which keeps the size of
            // the archive comparable between runs. The inner block frees the buffer before the
            // archive is written.
            std::mt19937 random(7);
            std::string bytes(5 << 20, '\0');
            for (char& c : bytes) c = static_cast<char>(random());
            std::ofstream(picture, std::ios::binary) << bytes;
        }
        // The archive writer takes files from disk, so the text is written out here. The copy in
        // kmzText lets the floor parse the same document without unzipping.
        std::ofstream(x.folder + "doc.kml", std::ios::binary) << x.kmzText;
        x.kmz = x.folder + "farm.kmz";
        terva::zip::ZipWriter writer;
        if (!writer.Create(x.kmz) || !writer.AddFile(picture, "images/farm.bin") ||
            !writer.AddFile(x.folder + "doc.kml", "doc.kml") || !writer.Write())
            std::abort();
        return x;
    }();
    return f;
}

// The logic is given the surface and a pointer to the base maps, so both are declared ahead of it.
// Members are destroyed in reverse order, which means the logic goes first and never outlives what
// it refers to.
struct Window {
    Window() : map("Pic_Map", 800, 600) {
        logic = std::make_unique<terva::Frm_GPSLogic>(map, terva::Frm_GPSLogic::View{}, &maps);
        logic->c.siteRadius = "1.5";
        logic->c.viewportWidth = logic->c.mapWidth = 800;
        logic->c.viewportHeight = logic->c.mapHeight = 600;
        // The sites hang two levels down, under one owner and one grower, with keys S1 to S2000
        // that match the site numbers in the KML.
        const int owner = logic->tree.Add(0, "OWNER", "Owner");
        const int grower = logic->tree.Add(owner, "G1", "Grower (1)");
        for (int s = 1; s <= kSites; ++s)
            logic->tree.Add(grower, "S" + std::to_string(s), std::to_string(s) + ": Site");
        logic->fs_DatabaseName = Made().season;
    }
    terva::GpsBaseMaps maps;
    terva::draw::RecordingSurface map;
    std::unique_ptr<terva::Frm_GPSLogic> logic;
};

void BM_ImportKml(benchmark::State& state) {
    const Files& f = Made();
    Window w;
    terva::GpsCoordinateFiles files(*w.logic);
    for (auto _ : state) {
        // The same season file is updated in each iteration, so from the second one on the rows
        // already hold the coordinates being stored.
        files.ImportFile(f.kml);
        if (files.fi_ImportSiteCount != kSites) state.SkipWithError("not every site was found");
    }
}
BENCHMARK(BM_ImportKml)->Unit(benchmark::kMillisecond);

// Floor: the document parsed and walked once for each pass, the numbers read.
void BM_FloorKmlWalk(benchmark::State& state) {
    const Files& f = Made();
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_file(f.kml.c_str());
        double sum = 0;
        // strtod stops at the first comma, so only the longitude is read: 146.000100 for site 1.
        for (int pass = 0; pass < 2; ++pass) {
            for (pugi::xpath_node n : doc.select_nodes("//coordinates"))
                sum += std::strtod(n.node().child_value(), nullptr);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FloorKmlWalk)->Unit(benchmark::kMillisecond);

void BM_RedrawKmzBaseMap(benchmark::State& state) {
    const Files& f = Made();
    Window w;
    w.logic->c.mapFile = f.kmz;
    // One plot before the loop keeps the first drawing of this base map out of the timing.
    w.logic->PlotMap(1);
    for (auto _ : state) {
        // The recorder is emptied before each plot, so the log does not grow with the number of
        // iterations.
        w.map.Recorder().ClearLog();
        if (!w.logic->PlotMap(1)) state.SkipWithError("not drawn");
    }
}
BENCHMARK(BM_RedrawKmzBaseMap)->Unit(benchmark::kMillisecond);

// Floor: the same placemarks walked twice in a parsed document.
void BM_FloorKmzWalk(benchmark::State& state) {
    const Files& f = Made();
    // Parsed once outside the loop, unlike in the KML floor, because a redraw is compared with the
    // walk alone.
    pugi::xml_document doc;
    doc.load_string(f.kmzText.c_str());
    for (auto _ : state) {
        double sum = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (pugi::xpath_node n : doc.select_nodes("//coordinates"))
                sum += std::strtod(n.node().child_value(), nullptr);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FloorKmzWalk)->Unit(benchmark::kMillisecond);

}  // namespace
