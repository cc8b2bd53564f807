// Reads arbitrary bytes as a water-drum post file through the capped line
// reader: a bad file must be refused or give a count, never crash, hang or
// read out of bounds. No more counts come out than the reading line has
// fields, and the water-drum count of finite counts is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/kernel/errors.h"
#include "fuzz_support.h"
#include "readings/calibration_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& file = terva::fuzz::StartWithFile("water-drum-fuzz", "DRUM.PST");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<std::string> lines;
    try {
        if (!terva::ReadCalibrationTextLines(file, lines, terva::kWaterDrumLines * (terva::kMaxPostFileLine + 2),
                                             terva::kMaxPostFileLine, terva::kWaterDrumLines)) {
            return 0;
        }
    } catch (const terva::VbError&) {
        return 0;
    }
    if (lines.size() > static_cast<std::size_t>(terva::kWaterDrumLines)) std::abort();
    terva::WaterDrumReading reading;
    std::string problem;
    if (!terva::ParseWaterDrumPost(lines, reading, problem)) return 0;
    if (reading.count < 0 || (reading.count > 0 && !reading.hasReading)) std::abort();
    if (reading.hasReading) {
        const std::string& line = lines[terva::kWaterDrumLines - 1];
        std::size_t commas = 0;
        for (char c : line) commas += c == ',';
        if (static_cast<std::size_t>(reading.count) > commas + 1) std::abort();
    }
    if (std::isfinite(reading.sum) && !std::isnan(terva::WaterDrumCount(reading)) &&
        !std::isfinite(terva::WaterDrumCount(reading))) {
        std::abort();
    }
    return 0;
}
