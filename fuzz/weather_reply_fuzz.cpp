// Reads arbitrary bytes as the reply of every weather service, in each form a
// reader accepts (JSON and csv), and through the path reader at the paths
// the readers use. Nothing may crash, hang or read out of bounds, and a
// reader that succeeds leaves a cooked file that ends with CR LF.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/program_objects.h"
#include "base/paths/file_paths.h"
#include "comms/weather/json_path.h"
#include "comms/weather/weather_downloads.h"
#include "forecast/forecast.h"
#include "fuzz_support.h"

namespace {

// Feeds one input, unchanged, to seven weather downloads and then to the JSON path reader. The
// configuration text below is written to the shared folder once per process, and each run then
// makes its own store and download object. The input's first byte sets the reply forms before the
// downloads run, and also the indexes for the path lookups. A download that reports success has
// its cooked file checked; one that fails is simply passed over.
const char* const kConfig =
    "LOCATION,1,3,Fuzz,-35.45,147.25\r\n"
    "SCENARIO_1,1,1,0,1,irrimax.csv,1,1,2,0,1,0,0,1,2,Logger,GGGGGGGGGGGGGGGGGG\r\n"
    "SCENARIO_2,1,2,0,1,openweather.csv,1,1,2,0,1,0,0,1,3,,GGGGGGGGGGGGGGGGGG\r\n"
    "SCENARIO_3,1,3,0,1,weatherstack.csv,1,1,2,0,1,0,0,1,4,,GGGGGGGGGGGGGGGGGG\r\n"
    "SCENARIO_4,1,4,0,1,weatherapi.csv,1,1,2,0,1,0,0,1,5,,GGGGGGGGGGGGGGGGGG\r\n"
    "SCENARIO_5,1,5,0,1,norway.csv,1,1,2,0,1,0,0,1,6,,GGGGGGGGGGGGGGGGGG\r\n"
    "SCENARIO_6,1,6,0,1,meteoblue.csv,1,1,2,0,1,0,0,1,7,,GGGGGGGGGGGGGGGGGG\r\n"
    "SCENARIO_7,1,7,0,1,openmeteo.csv,1,1,2,0,1,0,0,1,8,,GGGGGGGGGGGGGGGGGG\r\n";

// The folder has to exist before the last statement, because an output stream creates no
// directories. That stream is a temporary, so the file is closed and complete before the first
// store is made. The fixed clock keeps a run from depending on the time of day.
void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    const auto home = terva::fuzz::FuzzHome("weather-reply", true);
    std::filesystem::create_directories(home / "Shared");
    terva::ProgramContext& p = terva::StartProgram(home.string() + "/");
    terva::fuzz::EndProgramAtExit(home);
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>(true));
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(true));
    p.SetClock([] { return 46000.25; });
    std::ofstream(terva::SharedFullPath("forecasts.txt"), std::ios::binary) << kConfig;
}

// A missing file reads as empty text and traps too, so success without output is caught. The size
// test comes first because size() - 2 would wrap on a shorter text.
void CheckCooked(const std::string& name) {
    std::ifstream in(terva::SharedFullPath(name), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) __builtin_trap();
}

// Entry s - 1 must name the file on the SCENARIO_s line: SCENARIO_6 writes meteoblue.csv, which is
// entry 5.
const char* const kFiles[] = {"irrimax.csv", "openweather.csv", "weatherstack.csv", "weatherapi.csv",
                              "norway.csv",  "meteoblue.csv",   "openmeteo.csv"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    terva::CForecast store;
    terva::CWeatherDownloads wx(store);
    // The first byte picks the forms and the meteoblue package, so the seeds
    // reach each branch.
    const unsigned pick = size > 0 ? data[0] : 0;
    // The byte stays part of the reply. One that opens with "{" (123, bits 1, 2 and 8 set, 4
    // clear) gives json, json, option 0 and "JSON".
    store.SetDownloadFormat(store.FindMethodIndex(8), (pick & 1) ? "json" : "csv");
    store.SetDownloadFormat(store.FindMethodIndex(7), (pick & 2) ? "json" : "csv");
    store.SetMethodOption(store.FindMethodIndex(7), 1, (pick & 4) ? 1 : 0);
    // Both choices are JSON and differ only in letter case.
    store.SetDownloadFormat(store.FindMethodIndex(6), (pick & 8) ? "JSON" : "json");
    for (int s = 1; s <= 7; ++s) {
        // Without this, a file left by an earlier input could pass the check for this one.
        std::filesystem::remove(terva::SharedFullPath(kFiles[s - 1]));
        if (wx.ProcessAny(reply, 1, s)) CheckCooked(kFiles[s - 1]);
    }
    terva::JsonPath json;
    if (json.Load(reply)) {
        json.i = static_cast<int>(pick % 3);
        json.j = static_cast<int>(pick % 5);
        // The last paths are malformed or hold an index beyond a 32-bit int.
        for (const char* path : {"daily[i].temp.max", "forecast.forecastday[i].hour[j].time", "error.info",
                                 "properties.timeseries[i].data.instant.details.air_temperature", "hourly.time[i]",
                                 "[0]", "[i][j]", "a..b", "a[", "a[99999999999]"}) {
            (void)json.Text(path);
            (void)json.ArraySize(path);
            (void)json.MemberCount(path);
            (void)json.MemberNames(path);
            terva::JsonPath sub = json.ObjectAt(path);
            (void)sub.Text("x");
        }
    }
    return 0;
}
