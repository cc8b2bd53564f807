// Reads arbitrary bytes as the forecasts configuration file. A bad file must
// be reported and stop the read, never crash, hang or read out of bounds. A
// file read in full is written, read and written again: the two writings
// must be the same bytes. Then the editing, naming and list operations run
// over every record that was read.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "forecast/forecast.h"
#include "fuzz_support.h"

namespace {

std::string& FilePath() {
    static std::string path;
    return path;
}

void StartOnce() {
    if (!FilePath().empty()) return;
    // Writing flushes to the disk; a memory file system keeps that cheap.
    const auto home = terva::fuzz::FuzzHome("forecast", true);
    std::filesystem::create_directories(home / "Shared");
    terva::ProgramContext& p = terva::StartProgram(home.string());
    terva::fuzz::EndProgramAtExit(home);
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>(true));
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(true));
    p.SetClock([] { return 45697.5; });
    FilePath() = terva::SharedFullPath("forecasts.txt");
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Exercise(terva::CForecast& f) {
    f.CheckDuplicates("fuzz");
    for (int l = 1; l <= f.LocationCount(); ++l) {
        f.SetUseLocation(l);
        (void)f.AutomaticFilename(l, 0);
        for (int s = 1; s <= f.LocationTable()[l].ScenarioCount(); ++s) {
            (void)f.ScenarioName(l, s);
            (void)f.DownloadSource(l, s);
            (void)f.ScenarioOption(s, 7);
            (void)f.NewFilename(l, s, 1);
        }
    }
    if (f.LocationCount() > 0) {
        f.SetUseLocation(1);
        f.ScenarioNew(1, f.LocationTable()[1].ScenarioCount());
        f.ScenarioMove(1, 1);
        f.LocationNew(1, 1);
        f.LocationMove(1, 1);
        f.ScenarioDelete(1, 1);
        f.LocationDelete(f.LocationCount());
    }
    f.ScenarioTypeAdd(0);
    f.UsedAdd();
    f.UsedDelete(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    {
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    terva::CForecast read;
    if (read.LoadIncomplete()) {
        Exercise(read);
        return 0;
    }
    read.SetDirty();
    if (!read.SaveForecastFileIfDirty()) __builtin_trap();
    const std::string first = ReadAll(FilePath());

    terva::CForecast again;
    if (again.LoadIncomplete()) __builtin_trap();
    again.SetDirty();
    if (!again.SaveForecastFileIfDirty()) __builtin_trap();
    if (ReadAll(FilePath()) != first) __builtin_trap();

    Exercise(again);
    return 0;
}
