// Reads arbitrary bytes as the graph settings file. A damaged file must be
// reported and read as far as it goes, never crash or hang. The program's
// table loads it and date axes of a day, a month, a year and a decade are
// drawn with its grids on the recording device. Then what is read (when it
// holds a few periods) is written, read and written again: the two writings
// must be the same bytes.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <ctime>

#include "base/kernel/program_context.h"
#include "draw/axes/axes.h"
#include "draw/axes/axis_grids.h"
#include "draw/canvas/canvas.h"
#include "draw/recording_device.h"
#include "fuzz_support.h"
#include "options/system_options.h"
#include "platform/ini/file_watch.h"

namespace {

constexpr std::int16_t kSavedPeriods = 3;
constexpr double kDrawnSteps = 200;

std::string& FilePath() {
    static std::string path;
    return path;
}

void StartOnce() {
    if (!FilePath().empty()) return;
    // Every key written is flushed to the disk; a memory file system keeps that cheap.
    const auto home = terva::fuzz::FuzzHome("graph-ini", true);
    std::filesystem::create_directories(home);
    terva::ProgramContext& p = terva::StartProgramContext(home.string() + "/");
    terva::fuzz::EndProgramAtExit(home);
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
    // Every line is built and dropped, so the trace texts are exercised too.
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(true));
    FilePath() = terva::SystemOptions().GraphINIFile();
    std::filesystem::create_directories(std::filesystem::path(FilePath()).parent_path());
}

// The recording device without its log: a long drawing is no longer a
// long list of strings.
class QuietDevice : public terva::draw::RecordingDevice {
public:
    using RecordingDevice::RecordingDevice;

protected:
    bool Logging() const override { return false; }
    void Log(std::string_view, std::string) override {}
};

class QuietSurface : public terva::draw::Surface {
public:
    std::string Name() const override { return "picFuzz"; }
    int WidthPx() const override { return device_.WidthPx(); }
    int HeightPx() const override { return device_.HeightPx(); }
    terva::draw::Device& Dev() override { return device_; }

private:
    QuietDevice device_{"picFuzz", 600, 400};
};

// The most steps the calendar grids of any period give over that many days:
// an input's step of an hour over ten years is a hundred thousand lines,
// which the program draws when a user asks for it, but not a fuzzer per run.
double MostSteps(terva::CAxisGrids& g, double days) {
    double most = 0;
    for (std::int16_t p = 1; p <= g.NumPeriods(); ++p) {
        double steps = 0;
        for (std::int16_t k = 1; k <= 6; ++k) {
            g.SetCurrentGrid(p, k);
            if (!g.Active()) continue;
            const std::string unit = g.Interval();
            const double unitDays = unit == "h"    ? 1.0 / 24
                                    : unit == "d"  ? 1
                                    : unit == "ww" ? 7
                                    : unit == "m"  ? 28
                                                   : 365;
            steps += days / (std::max<int>(g.Increment(), 1) * unitDays);
        }
        most = std::max(most, steps);
    }
    return most;
}

// A time graph whose x axis is a date range of that many days.
void DrawDateAxis(double days) {
    QuietSurface picture;
    terva::CCanvas c;
    c.SetCanvas(&picture);
    c.Margins(0.5F, 0.5F, 0.5F, 0.5F);
    c.InitialisePort();
    c.OpenPort();
    const double start = 38047.25;
    c.SetGraphLeftPCNT(1, 0.1);
    c.SetGraphRightPCNT(1, 0.9);
    c.SetGraphLeftPCNT(2, 0.1);
    c.SetGraphRightPCNT(2, 0.8);
    c.SetGraphLeftP(1, start);
    c.SetGraphRightP(1, start + days);
    c.SetGraphLeftP(2, 100);
    c.SetGraphRightP(2, 0);
    c.CalculateXYTransposeMatrices();
    terva::CAxes axes;
    axes.SetC(&c);
    axes.SetGraphType(1);
    axes.InitialiseAxes();
    axes.MainAxesConfigure(1);
    axes.Axis(1).SetLeftProblem(start);
    axes.Axis(1).SetRightProblem(start + days);
    axes.Axis(1).SetIsDate(true);
    axes.Axis(2).SetLeftProblem(100);
    axes.Axis(2).SetRightProblem(0);
    axes.Plot();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Walk(terva::CAxisGrids& g) {
    for (double span : {0.5, 3.0, 40.0, 5000.0, -1.0}) g.FindPeriod(span);
    for (std::int16_t p = 0; p <= g.NumPeriods(); ++p) {
        for (std::int16_t k = 1; k <= terva::CAxisGrids::NumGrids(); ++k) {
            g.SetCurrentGrid(p, k);
            (void)g.Active();
            (void)g.TickLabelColour();
            (void)g.Interval();
            (void)g.Prefix();
            if (terva::CAxisGrids::IsTimeGrid(k) && p > 0 && g.Increment() < 1) __builtin_trap();
        }
    }
}

// A file changed within the last moments is read again at every look, in
// case a change in the same clock tick kept its time: each of the hundreds
// of keys a load reads would parse it afresh. Dated back, it is read once.
void DateBack(const std::string& path) {
    timespec times[2] = {};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// The input is written as another program would write it. Reads of a file
// the program watches answer from memory until the folder's watch counts a
// change, a moment after it is made: without this wait the load could take
// its first keys, or all of them, from the input before, and what one input
// does would depend on the inputs run before it.
void AwaitWatch(const terva::ini::FileWatch* watch, std::uint64_t mark) {
    if (watch == nullptr) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (watch->Unchanged(mark)) {
        // A watch that never counts: a trap, not a run that hangs.
        if (std::chrono::steady_clock::now() > until) __builtin_trap();
        std::this_thread::yield();
    }
}

}  // namespace

// A load or save makes tens of thousands of small strings. With the default
// quarantine (256 MB) and fill every one of them lands on fresh pages that are
// filled first, which took most of a run; a use after free within a run is
// still caught.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16:max_malloc_fill_size=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    const terva::ini::FileWatch* watch = terva::ini::WatchFile(FilePath());
    const std::uint64_t mark = watch != nullptr ? watch->Mark() : 0;
    {
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    DateBack(FilePath());
    AwaitWatch(watch, mark);
    terva::AxisGrids().Load();
    for (double days : {1.0, 30.0, 400.0, 4000.0}) {
        if (MostSteps(terva::AxisGrids(), days) <= kDrawnSteps) DrawDateAxis(days);
    }

    // The program's table, just loaded, is what is read.
    terva::CAxisGrids& read = terva::AxisGrids();
    if (read.NumPeriods() < 0 || read.NumPeriods() > terva::CAxisGrids::MaxPeriods) __builtin_trap();
    Walk(read);
    // Saving 100 periods takes the program 0.4 s, fine for a user and far too
    // long for a fuzzer: what asks for more than a few is only read.
    if (read.NumPeriods() > kSavedPeriods) return 0;
    read.Save();
    DateBack(FilePath());
    const std::string first = ReadAll(FilePath());

    terva::CAxisGrids again(FilePath());
    again.Save();
    DateBack(FilePath());
    if (ReadAll(FilePath()) != first) {
        // For triage: both writings beside the file.
        if (std::getenv("GRAPH_INI_FUZZ_KEEP") != nullptr) {
            std::ofstream(FilePath() + ".first", std::ios::binary) << first;
            std::ofstream(FilePath() + ".second", std::ios::binary) << ReadAll(FilePath());
        }
        __builtin_trap();
    }
    Walk(again);
    return 0;
}
