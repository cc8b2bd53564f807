#pragma once
// The three text files that fill the calibrations without typing: the older
// product's calibrations file (.CAL), the standard factors "STDCALS.TXT" and
// a water-drum post file. Each reader takes the file's lines and gives what
// it holds, or the first problem with its line number; nothing is written
// here. The importer and the window build on them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

// One equation of a file: VSW = count x slope + intercept.
struct CalibrationEquation {
    std::int32_t serial = 0;
    std::int16_t soilType = 0;
    double slope = 0;
    double intercept = 0;
    int line = 0;  // where its intercept was read
};

// Caps on what the readers take: a calibrations file of a few thousand
// probes, lines far longer than any of these files holds.
inline constexpr std::size_t kMaxCalibrationFileBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxCalibrationLine = 4096;
// A post file's reading line holds keydata items and up to 16 counts.
inline constexpr std::size_t kMaxPostFileLine = 65536;

// The older product's file: blocks of a serial line (its leading number,
// rounded; a value below 1 skips the line) and 16 pairs of slope and
// intercept for soil types 1 to 16, separated by commas, blanks or line
// ends. A block cut by the end of the file keeps its whole pairs. Every pair
// read is given, slopes of 0 or less included. False with the problem (and
// its line) for a serial beyond 32 bits or a field that is no number.
bool ParseCalFile(const std::vector<std::string>& lines, std::vector<CalibrationEquation>& equations,
                  std::string& problem);

// "STDCALS.TXT": triples of soil type (whole, 1 and up), slope and intercept,
// separated by commas, blanks or line ends, to the end of the file. Only
// whole triples are used: a cut one, a field that is no number or a soil type
// out of range is the problem (with its line).
struct StandardFactor {
    std::int16_t soilType = 0;
    float slope = 0;
    float intercept = 0;
};
bool ParseStandardFactors(const std::vector<std::string>& lines, std::vector<StandardFactor>& factors,
                          std::string& problem);

// A water-drum post file: line 1 split at commas; with 6 fields or more its
// field 2 is the probe's serial number and field 5 the number K of keydata
// items. After 16 skipped lines one reading line follows, whose fields K + 3
// to the last are counts (a field that is no number counts 0).
struct WaterDrumReading {
    bool hasSerial = false;
    double serial = 0;
    int keyItems = 0;
    // False when no line follows the 16 skipped ones.
    bool hasReading = false;
    double sum = 0;
    int count = 0;
};
// The lines read: line 1, the 16 skipped and the reading line.
inline constexpr int kWaterDrumLines = 18;
// False with the problem when there is no line 1, or K is below 0 or beyond
// the fields a line can hold.
bool ParseWaterDrumPost(const std::vector<std::string>& lines, WaterDrumReading& reading, std::string& problem);
// The mean of the counts to the nearest whole number, a half going to the
// even one.
double WaterDrumCount(const WaterDrumReading& reading);

// The lines of a text file (resolved against the program folder) for these
// readers, at most maxLines of them. A missing file is told by the file
// routine itself and gives false. A file larger than maxBytes, a line longer
// than maxLine or a NUL byte (no text file) raises an error naming the file
// and line, which the caller's error report shows.
bool ReadCalibrationTextLines(std::string_view file, std::vector<std::string>& lines,
                              std::size_t maxBytes = kMaxCalibrationFileBytes,
                              std::size_t maxLine = kMaxCalibrationLine, std::size_t maxLines = SIZE_MAX);

// The import of the older product's file into the calibrations database, as
// the calibrations window and the migration of the older product's files
// both run it. Pairs with a slope above 0 are added, in one transaction,
// unless the database holds that serial and soil type, which is traced as
// "already entered"; the cached equations are dropped afterwards. The status
// shows "Serial: " + each serial, then "". Answers the equations added; -1
// when nothing could be read or written (reported).
long ImportCalibrationsFile(std::string_view file, const std::function<void(std::string_view)>& status = {});

// The same from another calibrations database's table CALIBRATIONS, in table
// order: rows with a serial below 1 or a slope of 0 or less are passed over.
// The status keeps the last serial shown.
long AppendCalibrationsFrom(std::string_view otherFile, const std::function<void(std::string_view)>& status = {});

}  // namespace terva
