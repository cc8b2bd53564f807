// Reads arbitrary bytes as a soil correction file (.ks), with the column,
// crop type and site amounts taken from the first bytes, and asks it for
// factors and band limits: a bad file must fail or give numbers, never
// crash, hang or read out of bounds.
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
#include "fuzz_support.h"
#include "readings/seasonfiles/soil_correction.h"

namespace {

std::string& FilePath() {
    static std::string path;
    return path;
}

void StartOnce() {
    if (!FilePath().empty()) return;
    const auto home = terva::fuzz::FuzzHome("ks");
    std::filesystem::create_directories(home / "Shared");
    terva::ProgramContext& p = terva::StartProgram(home.string());
    terva::fuzz::EndProgramAtExit(home);
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(true));
    FilePath() = (home / "Shared" / "fuzz.ks").string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    if (size < 3) return 0;
    const int column = data[0] % 24 - 1;  // -1 to 22
    const int crop = data[0] >> 7;
    const double full = data[1] * 2.0;
    const double refill = data[2] * 1.5;
    {
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 3), static_cast<std::streamsize>(size - 3));
    }
    terva::CKSoil& ks = terva::KSoil();
    ks.Clear();
    ks.InitialiseKSoil("fuzz.ks:" + std::to_string(column), full, refill, crop);
    for (int i = 0; i < 40; ++i) ks.CorrectionFactor(i * 8.0 - 20, 90 + (i % 5) * 10);
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e300};
    for (double rz : odd) ks.CorrectionFactor(rz, rz);
    double limit = 0;
    std::string description;
    for (int band = 0; band <= ks.BandCount() + 1 && band < 6; ++band) ks.GetLimitAmount(band, 100, limit, description);
    (void)ks.FactorText();
    return 0;
}
