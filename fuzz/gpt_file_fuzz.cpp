// Reads arbitrary bytes as the main graph-report file, writes every report
// and reads the files again: a bad file must be reported or give what could
// be read, never crash or hang, and what is written reads back as the same
// reports with the same items.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/text/case_text.h"
#include "base/vb/vb_number.h"
#include "fuzz_support.h"
#include "graphs/reports/graph_reports.h"
#include "options/graph_options.h"
#include "runtime/units/code_tables.h"

namespace {

namespace fs = std::filesystem;

// A few codes known by name, as the layouts' code file gives them.
class NamedCodes : public terva::IReportOpCodes {
public:
    // A text that parses as a number is rounded half to even, so 20.5 gives 20 and 21.5 gives 22.
    // The range is tested before the cast because converting a double that does not fit is
    // undefined; 40000 gives 0. Other texts are looked up by name without regard to case, and an
    // unknown name also gives 0.
    std::int16_t GetOpCode(std::string_view text, std::string_view) override {
        if (const auto number = terva::ParseLocaleNumber(text)) {
            const double code = terva::RoundHalfEven(*number);
            return code >= -32768 && code <= 32767 ? static_cast<std::int16_t>(code) : std::int16_t{0};
        }
        for (const auto& [code, name] : names_) {
            if (terva::EqualNoCase(name, text)) return static_cast<std::int16_t>(code);
        }
        return 0;
    }
    std::string PublicOpCode(int code) override {
        const auto it = names_.find(code);
        return it != names_.end() ? it->second : "No-Op:" + std::to_string(code);
    }

private:
    std::map<int, std::string> names_{{1, "Report"}, {20, "VariableText"}, {21, "Text"}, {22, "Value"}, {30, "Line"}};
};

// An empty path doubles as the sign that the program has not been started yet.
fs::path& Home() {
    static fs::path home;
    return home;
}

void StartOnce() {
    if (!Home().empty()) return;
    // The Reports subfolder must exist before the first input is written, since opening a stream
    // creates no folders.
    Home() = terva::fuzz::StartFuzzProgram("gpt-fuzz", "Reports");
    terva::GOptions().Initialise();
    terva::LoadAlignCodes();
    terva::LoadOrientationCodes();
    // Static because the bound function hands out this object's address long after StartOnce has
    // returned.
    static NamedCodes codes;
    terva::BindReportOpCodes([] { return &codes; });
}

// The reports in order, each with its items' stored fields.
std::vector<std::string> Snapshot(const terva::CGraphReports& reports) {
    std::vector<std::string> rows;
    for (int r = 1; r <= reports.ReportCount(); ++r) {
        const terva::GraphReportEntry& report = reports.Reports[static_cast<std::size_t>(r)];
        rows.push_back("R|" + report.Name + '|' + std::to_string(report.Number) + '|' +
                       std::to_string(report.FileIndex));
        for (int i = 1; i <= reports.ItemCount(); ++i) {
            const terva::GraphReportItem& item = reports.Items[static_cast<std::size_t>(i)];
            // Items are matched by report number, not by position: reports sharing a number each
            // list the same items, and an item whose number no report has is left out of the
            // comparison.
            if (item.ReportID != report.Number) continue;
            rows.push_back(std::to_string(item.ItemActive) + '|' + std::to_string(item.FileReportNumber) + '|' +
                           std::to_string(std::bit_cast<std::uint32_t>(item.ItemNumber)) + '|' +
                           std::to_string(item.Opcode) + '|' + item.OpcodeName + '|' + item.Source + '|' + item.Alias +
                           '|' + item.VOMAFormat + '|' + std::to_string(item.Align) + '|' + item.Options + '|' +
                           std::to_string(item.Orientation) + '|' + item.FontSize + '|' + item.ColourText + '|' +
                           item.X1 + '|' + item.Y1 + '|' + item.X2 + '|' + item.Y2 + '|' + item.Extra + '|' +
                           std::to_string(item.ColourTextLength));
        }
    }
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    {
        // The enclosing block closes the stream, so all bytes are written out before the load
        // below opens the file.
        std::ofstream out(Home() / "Reports" / "TERVA.GPT", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    terva::CGraphReports& reports = terva::GReports();
    reports.ReLoadReports();
    if (!reports.LoadReports()) return 0;
    const std::vector<std::string> read = Snapshot(reports);
    // Nothing was edited since the load, so each file is marked changed by hand ahead of the save.
    for (auto& file : reports.Files) file.Dirty = true;
    // A refused save ends the run quietly, as a refused load does; the round trip is only demanded
    // once both have succeeded.
    if (!reports.SaveGraphReportFiles()) return 0;
    reports.ReLoadReports();
    // The load runs first and the snapshot only if it succeeds. A failed load, or a row that is
    // missing, added, moved or different, aborts.
    if (!reports.LoadReports() || Snapshot(reports) != read) std::abort();
    return 0;
}
