// Reads arbitrary bytes as the user's styles file (after a merge with the
// same bytes as the standard file when the first byte is odd), writes the
// table and reads it again: a bad file must be reported or give placeholders,
// never crash or hang, and what is written reads back as the same table.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "draw/styles/plot_styles.h"
#include "fuzz_support.h"
#include "options/graph_options.h"

namespace {

namespace fs = std::filesystem;

fs::path& Home() {
    static fs::path home;
    return home;
}

void StartOnce() {
    if (!Home().empty()) return;
    Home() = terva::fuzz::StartFuzzProgram("style-fuzz", "Shared");
    terva::GOptions().Initialise();
}

void Write(const fs::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Every field a file keeps, of every style.
std::vector<std::string> Snapshot(terva::MPlotStyles& styles) {
    std::vector<std::string> rows;
    for (int n = 0; n <= styles.NumStyles; ++n) {
        const terva::PlotStyle& s = styles.Style(n);
        std::string row = s.Name + '|' + s.Label + '|' + std::to_string(s.Type) + '|' + std::to_string(s.Colour) + '|' +
                          std::to_string(s.Symbol) + '|' + std::to_string(std::bit_cast<std::uint32_t>(s.Width)) + '|' +
                          std::to_string(s.DrawStyle) + '|' + std::to_string(s.FillStyle) + '|' +
                          std::to_string(s.FillColour) + '|' + std::to_string(s.AxisID) + '|' + s.Format + '|' +
                          s.ScaleMax + '|' + s.ScaleMin + '|' + s.AxisTitle + '|' + s.RelativeMax + '|' +
                          s.RelativeMin + '|';
        for (int option = 1; option <= terva::kStyleOptionCount; ++option)
            row += std::to_string(s.Option(option)) + ',';
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    if (size < 1) return 0;
    const fs::path user = Home() / "Shared" / "VQGSTYLE.TXT";
    const fs::path standard = Home() / "vqgstyle.std";
    Write(user, data + 1, size - 1);
    terva::MPlotStyles& styles = terva::PlotStyles();
    if (data[0] & 1) {
        Write(standard, data + 1, size - 1);
        styles.Initialise();
        fs::remove(standard);
    }
    styles.Initialise();
    const std::vector<std::string> read = Snapshot(styles);
    if (!styles.SaveStylesToFile()) return 0;
    styles.Initialise();
    if (Snapshot(styles) != read) std::abort();
    return 0;
}
