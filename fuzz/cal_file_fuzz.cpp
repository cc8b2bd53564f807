// Reads arbitrary bytes as the older product's calibrations file and as a
// standard factors file, through the capped line reader: a bad file must be
// refused or give equations, never crash, hang or read out of bounds. Every
// equation read has a serial of 1 or more, a soil type of 1 to 16 and finite
// single-precision values; every standard factor a soil type of 1 or more.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "base/kernel/errors.h"
#include "fuzz_support.h"
#include "readings/calibration_files.h"

namespace {

bool Finite(double v) { return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& file = terva::fuzz::StartWithFile("cal-file-fuzz", "FUZZ.CAL");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<std::string> lines;
    try {
        if (!terva::ReadCalibrationTextLines(file, lines)) return 0;
    } catch (const terva::VbError&) {
        // Refused: too large, a line too long, or no text.
        if (!lines.empty()) std::abort();
        return 0;
    }
    std::vector<terva::CalibrationEquation> equations;
    std::string problem;
    if (terva::ParseCalFile(lines, equations, problem)) {
        if (!problem.empty()) std::abort();
        for (const auto& e : equations) {
            if (e.serial < 1 || e.soilType < 1 || e.soilType > 16 || !Finite(e.slope) || !Finite(e.intercept))
                std::abort();
            if (e.line < 1 || static_cast<std::size_t>(e.line) > lines.size()) std::abort();
        }
    } else if (problem.empty()) {
        std::abort();
    }
    std::vector<terva::StandardFactor> factors;
    if (terva::ParseStandardFactors(lines, factors, problem)) {
        for (const auto& f : factors) {
            if (f.soilType < 1 || !std::isfinite(f.slope) || !std::isfinite(f.intercept)) std::abort();
        }
    }
    return 0;
}
