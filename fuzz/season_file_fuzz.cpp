// Reads arbitrary bytes as a season file (with an output column and lookup
// style taken from the first byte), evaluates it, looks dates up in it,
// edits a point and writes it back: a bad file must fail its load or give
// values, never crash, hang, recurse without end or read out of bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/program_objects.h"
#include "formulas/evaluate.h"
#include "fuzz_support.h"
#include "readings/seasonfiles/season_files.h"

namespace {

std::string& FilePath() {
    static std::string path;
    return path;
}

void StartOnce() {
    if (!FilePath().empty()) return;
    const auto home = terva::fuzz::FuzzHome("season-file");
    std::filesystem::create_directories(home / "Shared");
    terva::ProgramContext& p = terva::StartProgram(home.string());
    terva::fuzz::EndProgramAtExit(home);
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>(true));
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(true));
    p.SetClock([] { return 45000.5; });
    FilePath() = (home / "Shared" / "FUZZ.DWU").string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    if (size < 1) return 0;
    const int column = data[0] % 23 - 1;   // -1 to 21
    const int style = (data[0] >> 5) % 4;  // 0 to 3
    {
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    terva::CDWUs& files = terva::DWUs();
    files.Clear();
    const int index = files.Initialise("FUZZ.DWU:" + std::to_string(column), style);
    terva::CDWU& file = files.DWU(index);
    for (int i = 0; i < 48; ++i) files.Value(index, 44800 + i * 9.5);
    for (int i = 0; i < 16; ++i) files.Value(index, 46000 - i * 40.25);
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          1e30,
                          -1e30,
                          0,
                          2958465,
                          -657434};
    for (double date : odd) files.Value(index, date);
    std::string a, b, c;
    for (int row = 0; row <= file.PointCount() + 1 && row < 4; ++row) {
        files.GetPoint(index, row, a, b, c);
        files.GetNewPoint(index, row, 45010, 3.5, a, b, c);
    }
    if (file.PointCount() > 0) {
        file.SetRDIStyle(data[0] % 8);
        files.SavePoint(index, 1, 45010, 3.5);
    }
    terva::VQ().SetScope(terva::scope::Dictionary | terva::scope::SeasonFileAtCurrentDate);
    terva::VQ().SetCurrentDate(45020);
    terva::VQ().Evaluate("FUZZ.DWU*1.2");
    return 0;
}
