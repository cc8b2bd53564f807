// Reads arbitrary bytes as a controller's billing file, and writes the lines
// of the irrigation file for the totals it found: totals stay finite, no
// more valves come out than lines went in, and every line ends in CR LF.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "fuzz_support.h"
#include "readings/gains/mir5000.h"

namespace {

void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    const auto home = terva::fuzz::FuzzHome("billing");
    std::filesystem::create_directories(home);
    terva::ProgramContext& p = terva::StartProgram(home.string());
    terva::fuzz::EndProgramAtExit(home);
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(false));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    const auto read = terva::mir5000::ReadBillingFile(text);
    if (!read) return 0;
    if (read->size() + 4 > lines + 1) std::abort();
    // The first twelve bytes stand in for the file's name.
    const std::string_view name = text.substr(0, 12);
    double last = 0;
    for (const auto& v : *read) {
        if (!std::isfinite(v.total)) std::abort();
        const std::string line = terva::mir5000::IrrigationLine(name, v.valve, v.total - last);
        if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) std::abort();
        last = v.total;
    }
    return 0;
}
