// Reads arbitrary bytes as a scenario data file in several layouts (plain,
// keywords with a time column, day totals, weighted averages) and as the
// source of a date-shifted copy. Nothing may crash, hang or read out of
// bounds. A file the store says it can write back must read back as the
// same events: saving an unchanged rain and loading again changes nothing
// beyond the seconds the writer does not keep.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "forecast/forecast.h"
#include "fuzz_support.h"

namespace {

const char* const kConfig =
    "LOCATION,1,3,Fuzz,-31,115\r\n"
    "SCENARIO_1,1,1,0,1,edit.csv,0,1,2,0,1,0,0,1,0,,GGHGGGGGGGGGGGGGGG\r\n"
    "SCENARIO_2,1,2,1,1,data.csv,2,1,3,2,2.5,3,3,1,0,,GGGHGIGGGGGGGGGGGG\r\n"
    "SCENARIO_3,1,3,2,1,data.csv,1,2,4,0,1,0,0,1,0,,HGGGGJGGGGGGGGGGGG\r\n"
    "SCENARIO_4,1,4,5,1,data.csv,3,1,2,3,1,3,1,1,0,,GGGKGKGGGGGGGGGGGG\r\n";

void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    const auto home = terva::fuzz::FuzzHome("forecast-data", true);
    std::filesystem::create_directories(home / "Shared");
    terva::ProgramContext& p = terva::StartProgram(home.string());
    terva::fuzz::EndProgramAtExit(home);
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>(true));
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(true));
    p.SetClock([] { return 45697.5; });
    std::ofstream(terva::SharedFullPath("forecasts.txt"), std::ios::binary) << kConfig;
}

void Write(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(terva::SharedFullPath(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::vector<std::pair<double, double>> Events(const terva::CForecast& f) {
    std::vector<std::pair<double, double>> e;
    for (const auto& ev : f.LocationTable()[1].Scenarios[1].Events) e.emplace_back(ev.Date, ev.Amount);
    std::sort(e.begin(), e.end());
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    Write("data.csv", data, size);
    Write("edit.csv", data, size);
    terva::CForecast f;
    const double start = 45000 + (size % 97);
    for (int type : {1, 2, 5}) f.Initialise(3, type, start, 7, 0, "fuzz");
    f.AdjustDate(1, 2, "1 Jun 2024");
    f.AdjustDate(1, 1, "1 Jun 2024");

    if (!f.Initialise(3, 0, start, 7, 0, "fuzz") || !f.SelectScenario(3, 0)) return 0;
    double date = 0, amount = 0;
    int index = 0;
    for (int n = 0; n < 64 && f.NextRain(-1e6, 1e7, date, amount, index); ++n) {
    }
    const auto before = Events(f);
    if (before.empty() || !f.SaveRain(1, -1, -1)) return 0;
    f.SetUseLocation(1);
    f.SetLoaded(1, 0);
    if (!f.Initialise(3, 0, start, 7, 0, "fuzz")) __builtin_trap();
    const auto after = Events(f);
    if (after.size() != before.size()) __builtin_trap();
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (std::fabs(after[i].first - before[i].first) > 1.0 / 1440) __builtin_trap();
        const double scale = std::max(1.0, std::fabs(before[i].second));
        if (std::fabs(after[i].second - before[i].second) > 1e-9 * scale) __builtin_trap();
    }
    return 0;
}
