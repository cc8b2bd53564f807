// Reads arbitrary bytes as the graph settings file. A damaged file must be
// reported and read as far as it goes, never crash or hang. What is read is
// written, read and written again: the two writings must be the same bytes.
// Then the periods are looked up and every record is walked.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "draw/axes/axis_grids.h"
#include "runtime/kernel/message_box.h"
#include "runtime/kernel/program_context.h"
#include "runtime/kernel/trace.h"

namespace {

class SilentUi : public terva::IMessageUi {
public:
    int ShowMessage(std::string_view, int, std::string_view) override { return terva::vbOK; }
    int MousePointer() const override { return 0; }
    void SetMousePointer(int) override {}
};

// Every line is built and dropped, so the trace texts are exercised too.
class DroppingTrace : public terva::ITraceSink {
public:
    void WriteLine(std::string_view) override {}
    bool Admits(int, int) const override { return true; }
};

std::string& FilePath() {
    static std::string path;
    return path;
}

void StartOnce() {
    if (!FilePath().empty()) return;
    // Every key written is flushed to the disk; a memory file system keeps that cheap.
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base)) base = std::filesystem::temp_directory_path();
    const auto home = base / ("terva-graph-ini-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    terva::ProgramContext& p = terva::StartProgramContext(home.string() + "/");
    p.SetUi(std::make_unique<SilentUi>());
    p.SetTraceSink(std::make_unique<DroppingTrace>());
    FilePath() = (home / "GRAPH.INI").string();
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    {
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    terva::CAxisGrids read(FilePath());
    if (read.NumPeriods() < 0 || read.NumPeriods() > terva::CAxisGrids::MaxPeriods) __builtin_trap();
    Walk(read);
    read.Save();
    const std::string first = ReadAll(FilePath());

    terva::CAxisGrids again(FilePath());
    again.Save();
    if (ReadAll(FilePath()) != first) __builtin_trap();
    Walk(again);
    return 0;
}
