// The Diviner conversion of 50 export files of 1,000 readings of 16 values
// into one post file (goal 2 s), beside the plainest reading, reversing and
// writing of the same lines; keydata posting of 500 records and the grid's
// sort of 500 records, beside plain loops over the same data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/kernel/message_box.h"
#include "bench_support.h"
#include "intake/convert/diviner.h"
#include "intake/keydata/keydata_records.h"

namespace {

// Times three intake steps, each beside a plain loop over like data: converting export files,
// posting keydata and sorting its grid. Folder() starts the program and writes the export files on
// first use; Files() and Configuration() go through it, so either can be called first. The
// conversion works on files on disk, while posting and sorting use a MemorySeason, which makes up
// its sites by arithmetic and collects posted records in a vector. A wrong count from the
// conversion or the posting aborts the whole process, not just the one benchmark.
constexpr int kFiles = 50;
constexpr int kLines = 1000;

// Answers every message with Yes and shows nothing, so a question raised during a run can't hold
// it up.
class SilentUi : public terva::IMessageUi {
public:
    int ShowMessage(std::string_view, int, std::string_view) override { return terva::vbYes; }
    int MousePointer() const override { return 0; }
    void SetMousePointer(int) override {}
};

const std::string& Folder() {
    static const std::string folder = [] {
        const std::string name = terva::bench::FreshFolder();
        const std::string home = std::string(name) + "/";
        terva::ProgramContext& p = terva::StartProgram(home);
        p.SetUi(std::make_unique<SilentUi>());
        p.SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        std::filesystem::create_directories(home + "div");
        for (int f = 0; f < kFiles; ++f) {
            // The day runs from 1 to 28 and then repeats, so file 29 is again of 1 Feb; the number
            // after Pro runs from 1 to 50 and keeps the names distinct.
            std::ofstream out(home + "div/Diviner Backup " + std::to_string(1 + f % 28) + " Feb 2026(Pro" +
                              std::to_string(f + 1) + ").csv");
            out << "Header," << f + 1 << "\r\n";
            for (int l = 0; l < kLines; ++l) {
                // Line l is minute l of the day, without zero padding: l = 61 is written 1:1 and l
                // = 999 is written 16:39. No time repeats within a file, as 1,000 lines stay below
                // the 1,440 minutes of a day.
                out << "1 Feb 2026 " << (l / 60) % 24 << ":" << l % 60;
                for (int v = 1; v <= 16; ++v) out << "," << 100 + v + l % 7;
                out << "\r\n";
            }
        }
        return home;
    }();
    return folder;
}

std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Folder() + "div")) names.push_back(e.path().filename());
    return names;
}

void BM_DivinerConversion(benchmark::State& state) {
    terva::DivinerSetup setup;
    setup.folder = Folder() + "div";
    setup.files = Files();
    setup.nextFileName = [] { return Folder() + "OUT.PSD"; };
    for (auto _ : state) {
        const terva::DivinerResult r = terva::DivinerBuildPostFile(setup);
        if (r.count != kFiles * kLines) std::abort();
    }
}
BENCHMARK(BM_DivinerConversion)->Unit(benchmark::kMillisecond);

void BM_DivinerFloor(benchmark::State& state) {
    const auto names = Files();
    for (auto _ : state) {
        std::string out;
        for (const std::string& name : names) {
            std::ifstream in(Folder() + "div/" + name);
            std::string line;
            std::getline(in, line);
            while (std::getline(in, line)) {
                std::vector<std::string> fields;
                std::stringstream s(line);
                std::string f;
                while (std::getline(s, f, ',')) fields.push_back(f);
                out += " 1 ," + fields[0];
                // The values go out last to first after the date, i running from 16 down to 1.
                // Stopping at 1 leaves the date in front. The line must have at least one field,
                // since size() - 1 would wrap around for none.
                for (std::size_t i = fields.size() - 1; i >= 1; --i) out += "," + fields[i];
                out += "\r\n";
            }
        }
        std::ofstream(Folder() + "FLOOR.PSD") << out;
    }
}
BENCHMARK(BM_DivinerFloor)->Unit(benchmark::kMillisecond);

// Sites in memory; each posted column is kept as the readings store keeps it.
class MemorySeason : public terva::IKeydataSeason {
public:
    explicit MemorySeason(int sites) : sites_(sites) {}
    // The comma expression first sets the position and then tells whether there is a site to stand
    // on, so an empty season gives false.
    bool MoveFirstSite() override { return (at_ = 0, sites_ > 0); }
    bool MoveNextSite() override { return ++at_ < sites_; }
    std::int32_t CurrentSiteRID() override { return at_ + 1; }
    void FindSite(std::int32_t) override {}
    void FillSiteFields(terva::KeydataRecord& r) override {
        r.SeasonID = 1;
        r.SiteID = at_ + 1;
        r.FarmID = at_ % 17;
        r.FarmNumber = at_ % 17;
        r.FarmName = "Farm " + std::to_string(at_ % 17);
        // 7919 shares no factor with 500, so 500 sites get 500 different names in scattered order:
        // Site 0, Site 419, Site 338 and so on. The remainder needs sites_ to be above 0.
        r.SiteName = "Site " + std::to_string((at_ * 7919) % sites_);
    }
    bool FindYS(std::int32_t, std::int32_t, bool) override { return true; }
    void BuildGroupList(std::int32_t) override {}
    bool InGroup(std::int32_t, std::int32_t) override { return false; }
    void SaveCurrentSeasonSite() override {}
    void RestoreCurrentSeasonSite() override {}
    bool RefreshReadings() override { return true; }
    double SiteDwu(double) override { return 4; }
    bool AppendRecord(std::int32_t, std::int32_t, const terva::ReadingRecord& r, bool) override {
        columns.push_back(r);
        return true;
    }
    bool UpdateAndSave() override { return true; }
    std::vector<terva::ReadingRecord> columns;

private:
    int sites_;
    int at_ = 0;
};

terva::KeydataConfiguration Configuration() {
    const std::string path = Folder() + "bench.kfg";
    std::ofstream(path) << "Rain,K1\r\nTubes,K2\r\nNote,K3\r\n";
    terva::KeydataConfiguration c;
    if (!c.LoadConfiguration(path)) std::abort();
    return c;
}

void BM_KeydataPost(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const terva::KeydataConfiguration config = Configuration();
    for (auto _ : state) {
        state.PauseTiming();
        // Season and set are made anew for each pass with the clock stopped. columns only grows,
        // so a season kept between passes would hold the records of all of them.
        MemorySeason season(n);
        terva::KeydataSet set;
        set.GenerateEmptyRecordsForAllSites(season, 46080);
        // RowRecord is called with rows from 0, while Record in the sort benchmark is called from
        // 1.
        for (int r = 0; r < n; ++r) set.RowRecord(r).Values[0] = terva::Variant(std::to_string(r));
        state.ResumeTiming();
        if (terva::PostKeydata(set, config, season, false, {}) != n) std::abort();
    }
}
BENCHMARK(BM_KeydataPost)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_KeydataPostFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::string> values;
    for (int r = 0; r < n; ++r) values.push_back(std::to_string(r));
    // A column as plain named values: a number or a text.
    using Value = std::variant<double, std::string>;
    using Column = std::vector<std::pair<std::string, Value>>;
    for (auto _ : state) {
        std::vector<Column> columns;
        for (int r = 0; r < n; ++r) {
            Column record{{"DATE", 46080.0}, {"TYPE", 12.0}, {"EDWU", 4.0}};
            if (!values[static_cast<std::size_t>(r)].empty())
                record.emplace_back("K1", values[static_cast<std::size_t>(r)]);
            columns.push_back(std::move(record));
        }
        benchmark::DoNotOptimize(columns.data());
    }
}
BENCHMARK(BM_KeydataPostFloor)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_KeydataSortGrid(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    MemorySeason season(n);
    terva::KeydataSet set;
    set.GenerateEmptyRecordsForAllSites(season, 46080);
    // The set isn't generated again between passes, so only the first is sure to meet the
    // generated order.
    for (auto _ : state) benchmark::DoNotOptimize(set.SortGrid(1, 1));
}
BENCHMARK(BM_KeydataSortGrid)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_KeydataSortFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    MemorySeason season(n);
    terva::KeydataSet set;
    set.GenerateEmptyRecordsForAllSites(season, 46080);
    std::vector<terva::KeydataRecord> records;
    for (int r = 1; r <= n; ++r) records.push_back(set.Record(r));
    for (auto _ : state) {
        // The lesser key is sorted first; the farm sort after it is stable, so sites of one farm
        // keep their name order. Names compare as text: within Farm 1, Site 419 comes before Site
        // 42. The vector is sorted in place, so from the second pass on it is already in its final
        // order.
        std::stable_sort(records.begin(), records.end(),
                         [](const auto& a, const auto& b) { return a.SiteName < b.SiteName; });
        std::stable_sort(records.begin(), records.end(),
                         [](const auto& a, const auto& b) { return a.FarmName < b.FarmName; });
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_KeydataSortFloor)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
