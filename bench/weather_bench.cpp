// Weather replies into cooked forecast files: an IrriMAX Live reply of
// 52,000 lines of 39 columns, a 16-day hourly Open-Meteo reply, and a whole
// download run of 50 locations with 4 scenarios each against a scripted
// HTTP client (no network). Each beside the plainest code that splits the
// same reply and writes the same lines.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_objects.h"
#include "base/paths/file_paths.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "bench_support.h"
#include "comms/weather/weather_downloads.h"
#include "forecast/forecast.h"

namespace {

constexpr int kIrrimaxLines = 52000;
constexpr int kLocations = 50;

void Start() {
    static bool started = false;
    if (started) return;
    started = true;
    std::string home;
    terva::ProgramContext& p = terva::bench::StartInFreshFolder(home);
    p.SetClock([] { return terva::DateSerial(2025, 11, 20) + 0.25; });
    std::string config;
    for (int l = 1; l <= kLocations; ++l) {
        const std::string n = std::to_string(l);
        config += "LOCATION,1," + n + ",Block " + n + ",-35.45,147.25\r\n";
        const int methods[] = {8, 3, 2, 6};
        for (int s = 1; s <= 4; ++s) {
            config += "SCENARIO_" + std::to_string(s) + ",1," + std::to_string(s) + ",0,1,wx_" + n + "_" +
                      std::to_string(s) + ".csv,1,1,2,0,1,0,0,1," + std::to_string(methods[s - 1]) +
                      ",Logger,GGGGGGGGGGGGGGGGGG\r\n";
        }
    }
    std::ofstream(terva::SharedFullPath("forecasts.txt"), std::ios::binary) << config;
}

const std::string& IrrimaxReply() {
    static const std::string reply = [] {
        std::string r = "Logger North\r\nESReadings\r\nDate Time";
        for (int c = 1; c <= 38; ++c) r += ",C" + std::to_string(c);
        r += "\r\n";
        for (int i = 0; i < kIrrimaxLines; ++i) {
            r += terva::FormatDateTime(terva::DateSerial(2025, 6, 1) + i / 288.0, "yyyy/mm/dd HH:nn");
            for (int c = 1; c <= 38; ++c) r += "," + std::to_string(30 + (i + c) % 17) + ".25";
            r += "\r\n";
        }
        return r;
    }();
    return reply;
}

const std::string& OpenMeteoReply() {
    static const std::string reply = [] {
        std::string r = "latitude,longitude,elevation\n-35.45,147.25,190.0\n\ntime";
        const char* fields[] = {"precipitation",
                                "precipitation_probability",
                                "rain",
                                "evapotranspiration",
                                "et0_fao_evapotranspiration",
                                "temperature_2m",
                                "relative_humidity_2m",
                                "dew_point_2m",
                                "apparent_temperature",
                                "cloud_cover",
                                "soil_temperature_0cm",
                                "soil_moisture_0_to_1cm"};
        for (const char* f : fields) r += std::string(",") + f;
        r += "\n";
        for (int h = 0; h < 16 * 24; ++h) {
            r += terva::FormatDateTime(terva::DateSerial(2025, 11, 20) + h / 24.0, "yyyy-mm-ddTHH:nn");
            for (int c = 0; c < 12; ++c) r += "," + std::to_string(c + h % 7) + ".10";
            r += "\n";
        }
        return r;
    }();
    return reply;
}

// The floor: split at the line breaks, keep or change the first item, write.
// The plainest whole-file replacement that survives a crash, as the program
// must write each cooked file: no link at its name, a temporary of a unique
// name created exclusively beside it (never through a link), synced, renamed
// over it, and the folder synced.
void SafeWrite(const std::string& out, const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) std::abort();
    static std::mt19937_64 random{std::random_device{}()};
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    const std::size_t name = path.rfind('/') + 1;
    const std::string temp = path.substr(0, name) + "." + path.substr(name) + suffix;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size()) || ::fsync(fd) != 0)
        std::abort();
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) std::abort();
    const int dir = ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) std::abort();
    ::close(dir);
}

void SplitAndWrite(std::string_view reply, char breakAt, int skip, const std::string& path, bool safely = false) {
    std::string out;
    out.reserve(reply.size() + reply.size() / 16);
    std::size_t from = 0;
    int k = 0;
    while (from < reply.size()) {
        std::size_t end = reply.find(breakAt, from);
        if (end == std::string_view::npos) end = reply.size();
        std::string_view line = reply.substr(from, end - from);
        if (!line.empty() && line.front() == '\n') line.remove_prefix(1);
        if (k++ >= skip) {
            out.append(line);
            out += "\r\n";
        }
        from = end + 1;
    }
    if (safely) {
        SafeWrite(out, path);
        return;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
}

void BM_IrrimaxReplyToCookedFile(benchmark::State& state) {
    Start();
    terva::CForecast store;
    terva::CWeatherDownloads wx(store);
    const std::string& reply = IrrimaxReply();
    for (auto _ : state) {
        if (!wx.IrrimaxProcess(reply, 1, 3)) std::abort();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}

void BM_IrrimaxReplyToCookedFile_Floor(benchmark::State& state) {
    Start();
    const std::string& reply = IrrimaxReply();
    const std::string path = terva::SharedFullPath("floor_irrimax.csv");
    for (auto _ : state) SplitAndWrite(reply, '\r', 2, path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}

void BM_OpenMeteo16DaysToCookedFile(benchmark::State& state) {
    Start();
    terva::CForecast store;
    terva::CWeatherDownloads wx(store);
    const std::string& reply = OpenMeteoReply();
    for (auto _ : state) {
        if (!wx.OpenMeteoProcess(reply, 1, 1)) std::abort();
    }
}

void BM_OpenMeteo16DaysToCookedFile_Floor(benchmark::State& state) {
    Start();
    const std::string& reply = OpenMeteoReply();
    const std::string path = terva::SharedFullPath("floor_openmeteo.csv");
    for (auto _ : state) SplitAndWrite(reply, '\n', 3, path);
}

// 200 files, each fetched from the scripted client and cooked.
class DownloadRun {
public:
    DownloadRun() : wx_(store_) {
        store_.settings.LogDownloads = 0;
        wx_.httpGet = [](const std::string& url, const terva::HttpOptions&) {
            static const std::string openWeather =
                R"({"daily":[{"dt":1763640000,"rain":2.5,"pop":0.8,"temp":{"max":30},"clouds":5,"humidity":40}]})";
            static const std::string norway =
                R"({"properties":{"timeseries":[{"time":"2025-11-20T22:00:00Z","data":{"instant":{"details":)"
                R"({"air_temperature":12.5}},"next_1_hours":{"details":{"precipitation_amount":0.4}}}}]}})";
            static const std::string irrimax = "ESReadings\r\nDate Time,C1\r\n2025/11/20 06:00,31.2\r\n";
            terva::HttpReply r;
            r.ok = true;
            r.status = 200;
            if (url.find("open-meteo") != std::string::npos) {
                r.body = OpenMeteoReply();
            } else if (url.find("openweathermap") != std::string::npos) {
                r.body = openWeather;
            } else if (url.find("met.no") != std::string::npos) {
                r.body = norway;
            } else {
                r.body = irrimax;
            }
            return r;
        };
    }
    void Run() {
        wx_.SetDownloadOptions(1, 0);
        wx_.DownloadZ("all");
        if (wx_.ProcessedCount() != kLocations * 4 || !wx_.FailedFiles().empty()) std::abort();
    }

private:
    // The program is started before the forecast reads its settings.
    bool started_ = (Start(), true);
    terva::CForecast store_;
    terva::CWeatherDownloads wx_;
};

void BM_DownloadAll50Locations4Scenarios(benchmark::State& state) {
    DownloadRun run;
    for (auto _ : state) run.Run();
    state.counters["files"] = kLocations * 4;
}

// What killed writers left beside the files: one listing of the folder a
// run, as the program makes.
int CountLeftTemporaries(const std::string& folder) {
    int found = 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) std::abort();
    while (const dirent* e = ::readdir(dir)) {
        if (std::string_view(e->d_name).starts_with(".floor_")) ++found;
    }
    ::closedir(dir);
    return found;
}

// The Open-Meteo reply cooked as the program cooks it, in plain C: the
// header's first name "DateTime", and each line's UTC time as the local
// "dd mmm yyyy HH:MM".
void CookOpenMeteoAndWrite(std::string_view reply, const std::string& path) {
    std::string out;
    out.reserve(reply.size() + reply.size() / 8);
    std::size_t from = 0;
    for (int k = 0;; ++k) {
        const std::size_t end = reply.find('\n', from);
        if (end == std::string_view::npos) break;
        std::string_view line = reply.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t comma = line.find(',');
        if (k < 3 || comma == std::string_view::npos) continue;
        if (k == 3) {
            out += "DateTime";
        } else {
            std::tm when{};
            const char* t = line.data();
            const auto digits = [t](int at, int width) {
                int n = 0;
                for (int i = at; i < at + width; ++i) n = n * 10 + (t[i] - '0');
                return n;
            };
            when.tm_year = digits(0, 4) - 1900;
            when.tm_mon = digits(5, 2) - 1;
            when.tm_mday = digits(8, 2);
            when.tm_hour = digits(11, 2);
            when.tm_min = digits(14, 2);
            const std::time_t utc = ::timegm(&when);
            std::tm local{};
            if (!::localtime_r(&utc, &local)) std::abort();
            char text[32];
            out.append(text, std::strftime(text, sizeof text, "%d %b %Y %H:%M", &local));
        }
        out.append(line.substr(comma));
        out += "\r\n";
    }
    SafeWrite(out, path);
}

class FloorRun {
public:
    FloorRun() {
        Start();
        folder_ = std::filesystem::path(terva::SharedFullPath("floor_1_1.csv")).parent_path().string();
        // The files' names made beforehand: the floor looks up no path.
        for (int l = 1; l <= kLocations; ++l) {
            for (int s = 1; s <= 4; ++s)
                paths_.push_back(folder_ + "/floor_" + std::to_string(l) + "_" + std::to_string(s) + ".csv");
        }
    }
    void Run() const {
        const std::string& reply = OpenMeteoReply();
        if (CountLeftTemporaries(folder_) != 0) std::abort();
        for (std::size_t l = 0; l < static_cast<std::size_t>(kLocations); ++l) {
            // One reply of each size a scenario gets: the Open-Meteo one,
            // its times made local as the program makes them, and three
            // small ones.
            CookOpenMeteoAndWrite(reply, paths_[4 * l]);
            for (std::size_t s = 1; s < 4; ++s)
                SplitAndWrite("Date,Rain\n2025/11/20,2.5\n", '\n', 0, paths_[4 * l + s], true);
        }
    }

    const std::string& OpenMeteoPath() const { return paths_[0]; }

private:
    std::string folder_;
    std::vector<std::string> paths_;
};

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_DownloadAll50Locations4Scenarios_Floor(benchmark::State& state) {
    const FloorRun floor;
    for (auto _ : state) floor.Run();
}

// The run and its floor taking turns: both sync every file, so what the
// disk is doing at the time moves both alike.
void BM_DownloadAll50Locations4ScenariosBesideFloor(benchmark::State& state) {
    DownloadRun run;
    const FloorRun floor;
    terva::bench::Turns turns;
    for (auto _ : state) {
        turns.TimedRound([&] { run.Run(); }, [&] { floor.Run(); });
    }
    // The floor's Open-Meteo file is the program's, byte for byte.
    const std::string ours = FileText(terva::SharedFullPath("wx_1_1.csv"));
    if (ours.empty() || ours != FileText(floor.OpenMeteoPath())) {
        state.SkipWithError("the floor's Open-Meteo file is not the program's");
        return;
    }
    state.counters["times_floor"] = turns.Ratio();
}

}  // namespace

BENCHMARK(BM_IrrimaxReplyToCookedFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IrrimaxReplyToCookedFile_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMeteo16DaysToCookedFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMeteo16DaysToCookedFile_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadAll50Locations4Scenarios)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadAll50Locations4Scenarios_Floor)->Unit(benchmark::kMillisecond);
// Five repetitions: the goal on this median leaves little room.
BENCHMARK(BM_DownloadAll50Locations4ScenariosBesideFloor)->Unit(benchmark::kMillisecond)->Repetitions(5);
