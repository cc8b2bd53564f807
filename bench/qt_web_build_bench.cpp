// A web build per grower: 20 growers, 300 sites (season 1) or 3,000 (season
// 2), a gauge per site on its page and its KML icon (two PNG files a site),
// with RSS, KML, the map pages and a grower e-mail each; beside its floor,
// the same pictures of that size saved through QImage::save. And the list of earlier pictures of a graph
// report among 500 files, beside a bare listing of the folder.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/program_objects.h"
#include "bench_support.h"
#include "db/table_procedures.h"
#include "draw/image_codec.h"
#include "draw/ui/qt_image_codec.h"
#include "draw/ui/qt_surfaces.h"
#include "qt_bench_support.h"
#include "reports/web/web_build.h"
#include "schedule/outbox.h"
#include "seasons/seasons.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGrowers = 20;
constexpr int kSites = 300;
// Season 1 holds kSites sites, season 2 ten times as many.
int SeasonOf(int sites) { return sites == kSites ? 1 : 2; }
constexpr int kGraphFiles = 500;

// Counts what is queued; nothing is sent.
class CountingOutbox : public terva::IOutbox {
public:
    void SetWebDataRoot(std::string_view) override {}
    void SetLocalDataRoot(std::string_view) override {}
    void SetLocalCSSFile(std::string_view) override {}
    void AddFile(std::string_view) override { ++count; }
    void AddEmail(long, long, std::string_view, std::string_view) override { ++count; }
    void AddSMS(long, long, std::string_view) override { ++count; }
    int FileCount() const override { return count; }
    void DoSendFiles() override {}
    void ShowModal() override {}
    void SetUserCancel(bool) override {}
    int count = 0;
};

struct Fixture {
    std::string folder;
};

terva::Database Open(const std::string& file) { return terva::bench::OpenOrStop(file); }

const Fixture& Files() {
    static Fixture fixture = [] {
        terva::bench::NeedQtApplication();
        Fixture f;
        f.folder = terva::bench::StartSeasonsFolder();
        terva::draw::SetImageCodec(std::make_unique<terva::draw::QtImageCodec>());
        const std::string all = f.folder + "ALLSEAS.MDB";
        Open(all)->Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                        std::to_string(kGrowers) +
                        ") INSERT INTO FARMS (ID, FarmName, FarmOwner, Folder, FLongitude, FLatitude) SELECT i, 'Farm ' "
                        "|| i, 'Owner ' || i, 'farm' || i, 172 + i / 100.0, -43 - i / 100.0 FROM n");
        Open(all)->RunAction("INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (1, '2001', 'One', 'S1.MDB')");
        Open(all)->RunAction("INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (2, '2002', 'Two', 'S2.MDB')");
        for (int id : {1, 2}) {
            const int sites = id == 1 ? kSites : 10 * kSites;
            const std::string season = f.folder + "S" + std::to_string(id) + ".MDB";
            terva::bench::SeasonTables(season);
            Open(season)->Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                               std::to_string(sites) +
                               ") INSERT INTO SITES (SITE, NAME, FARM, SELECTED, [FROM], LONGITUDE, LATITUDE, LPRBDATE, FULL, "
                               "CRNTAMT, REFILL) SELECT i, 'Site ' || i, 1 + i % " +
                               std::to_string(kGrowers) + ", 0, 'R' || i, 172 + i / 1000.0, -43 - i / 1000.0, 45979, 300, "
                               "200 + i % 50, 180 FROM n");
            for (int site = 1; site <= sites; ++site) {
                terva::bench::Table(season, ("R" + std::to_string(site)).c_str(), "READINGS.DEF");
            }
        }
        terva::Seasons().SetDatabaseName(all);
        if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().FindRID(1) || !terva::Seasons().RefreshSites()) {
            std::abort();
        }
        return f;
    }();
    return fixture;
}

void Define(terva::ReportWriter& writer, const std::string& root) {
    using namespace terva;
    ReportDefinition& d = writer.Definition();
    d.RecordSourceType = 1;
    d.WhichSeason = 2;
    d.WhichSite = 0;
    d.SortField[1] = "FARM";
    d.HTMLFileMode = 1;
    d.CanDoTables = 1;
    d.LocalDataRoot = root;
    d.WebBase = "weekly";
    d.WebAddress = "example.com";
    d.WebDataRoot = "growers";
    d.WebOutput = {};
    for (int kind : {web_output::WebPages, web_output::Rss, web_output::GoogleMap, web_output::Map,
                     web_output::EmailToGrower}) {
        d.WebOutput[static_cast<std::size_t>(kind)] = 1;
    }
    auto add = [&](int section, int code, const char* source) -> ReportItem& {
        writer.AddPrintObject();
        ReportItem& item = d.Item(d.ItemCount);
        item = ReportItem{};
        item.Active = true;
        item.Section = section;
        item.OpCode = code;
        item.Source = source;
        item.Title = source;
        item.Options = kDefaultItemOptions;
        return item;
    };
    ReportItem& name = add(report_section::Columns, 20, "NAME");
    for (int option : {item_option::Rss, item_option::Kml, item_option::Email}) SetItemOption(name.Options, option, 1);
    ReportItem& gauge = add(report_section::Columns, 36, "");
    gauge.RunX2 = gauge.X2 = 1;
    gauge.RunY2 = gauge.Y2 = 2;
}

// The season of that many sites made current.
void UseSeason(benchmark::State& state, int sites) {
    if (!terva::Seasons().FindRID(SeasonOf(sites)) || !terva::Seasons().RefreshSites()) state.SkipWithError("no season");
}

void BM_WebBuildPerGrower(benchmark::State& state) {
    const Fixture& f = Files();
    const int sites = static_cast<int>(state.range(0));
    UseSeason(state, sites);
    CountingOutbox outbox;
    terva::Outbox() = &outbox;
    terva::draw::QtImageSurface scratch("Pic_Temp", 38, 76);
    const std::string root = f.folder + "web/";
    std::size_t pictures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root);
        terva::ReportWriter writer;
        writer.Output().SendFiles = 2;
        writer.SetScratchPicture(&scratch);
        Define(writer, root);
        terva::WebBuild build(writer);
        state.ResumeTiming();
        if (!build.BuildWeb()) state.SkipWithError("the build failed");
        state.PauseTiming();
        pictures = 0;
        for (const auto& e : fs::recursive_directory_iterator(root)) pictures += e.path().extension() == ".png" ? 1 : 0;
        state.ResumeTiming();
    }
    terva::Outbox() = nullptr;
    // A gauge and an icon a site.
    if (pictures < 2 * static_cast<std::size_t>(sites)) state.SkipWithError("not every site's pictures were written");
    state.counters["pictures"] = static_cast<double>(pictures);
}
BENCHMARK(BM_WebBuildPerGrower)->Arg(kSites)->Arg(10 * kSites)->Unit(benchmark::kMillisecond);

void BM_WebBuildPicturesFloor(benchmark::State& state) {
    const Fixture& f = Files();
    const int sites = static_cast<int>(state.range(0));
    const std::string root = f.folder + "floor/";
    QImage image(38, 76, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (auto _ : state) {
        fs::remove_all(root);
        for (int g = 1; g <= kGrowers; ++g) fs::create_directories(root + "farm" + std::to_string(g));
        for (int site = 1; site <= sites; ++site) {
            const std::string folder = root + "farm" + std::to_string(1 + site % kGrowers) + "/";
            if (!image.save(QString::fromStdString(folder + "g" + std::to_string(site) + "_20251118.png"))) std::abort();
            if (!image.save(QString::fromStdString(folder + "i" + std::to_string(site) + ".png"))) std::abort();
        }
    }
    state.counters["pictures"] = 2.0 * sites;
}
BENCHMARK(BM_WebBuildPicturesFloor)->Arg(kSites)->Arg(10 * kSites)->Unit(benchmark::kMillisecond);

// A graph report's pictures, one per reading date, among other sites'.
std::string GraphFolder() {
    const Fixture& f = Files();
    const std::string folder = f.folder + "graphs/farm1/";
    if (!fs::exists(folder)) {
        fs::create_directories(folder);
        for (int i = 0; i < kGraphFiles; ++i) {
            const int site = i % 5 == 0 ? 12 : 1200 + i;
            std::ofstream(folder + "gr2_" + std::to_string(site) + "_" + std::to_string(20200101 + i) + ".png");
        }
    }
    return folder;
}

void BM_GetGraphFiles500(benchmark::State& state) {
    const Fixture& f = Files();
    GraphFolder();
    terva::ReportWriter writer;
    writer.Definition().LocalDataRoot = f.folder + "graphs";
    writer.Definition().FileDateSuffix[0] = 1;
    writer.Run().PageFolder = "farm1";
    terva::WebBuild build(writer);
    for (auto _ : state) {
        build.GetGraphFiles("gr2_12");
        benchmark::DoNotOptimize(build.GraphFileList().size());
    }
    state.counters["files"] = static_cast<double>(build.GraphFiles().size());
}
BENCHMARK(BM_GetGraphFiles500)->Unit(benchmark::kMicrosecond);

void BM_GetGraphFiles500Floor(benchmark::State& state) {
    const std::string folder = GraphFolder();
    for (auto _ : state) {
        std::size_t n = 0;
        for (const auto& e : fs::directory_iterator(folder)) n += e.path().filename().string().size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_GetGraphFiles500Floor)->Unit(benchmark::kMicrosecond);

}  // namespace
