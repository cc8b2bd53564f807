#pragma once
// Irrigation files: text files of dated irrigation or rain amounts, one gain
// a line, in four layouts. A line's site key may be a controller's block (and
// valve) number, translated into a site number through a lookup file that can
// also give a factor dividing the amount. Reading and writing one line, the
// header line of each layout, the presets of a layout and the reject line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace terva {

class CLookupText;

// One line of an irrigation file, or one row of the rows editor.
struct IrrigationRecord {
    std::int32_t season = 0;
    // -99 when the lookup failed.
    std::int32_t site = 0;
    std::string dateTime;
    std::string amount;
    bool operator==(const IrrigationRecord&) const = default;
};

inline constexpr std::int32_t kSiteNotFound = -99;

enum IrrigationLayout : int { LayoutSeasonSite = 0, LayoutSite = 1, LayoutGulf = 2, LayoutMotorola = 3 };

// The lookup choices of the window.
struct IrrigationLookupOptions {
    bool changeID = false;
    bool both = false;  // block and valve
    bool divide = false;
    bool fieldNames = false;
    bool logFailures = true;
    std::string file = "VOMA.LKP";
    int columnBlock = 1;
    int columnValve = 2;
    int columnSite = 2;
    int columnFactor = 3;
};

// The caption of a layout's option and the header line written for it.
std::string IrrigationLayoutCaption(int layout);
std::string IrrigationFileHeader(int layout);

// Binds and reads the lookup file when site numbers are translated; true
// without translation. False when the file cannot be read.
bool InitialiseLookup(CLookupText& lookup, const IrrigationLookupOptions& options);

enum class LineRead { Read, NotFound, Bad };

struct LineResult {
    LineRead status = LineRead::Bad;
    // The matched lookup row's factor, when translating and the row has one.
    std::optional<double> factor;
    // Why a Bad line was not taken.
    std::string why;
};

// Reads one line into the record. Read: a record with a site number;
// NotFound: the key is in no lookup row (site -99); Bad: a site key or date
// part that is no number, or a date outside the calendar (site -99). The
// lookup is used only with changeID.
LineResult InputIrrigationRecord(std::string_view line, int layout, std::int32_t postSeason, CLookupText* lookup,
                                 const IrrigationLookupOptions& options, IrrigationRecord& record);

// A whole number as the print form of numbers writes it: a blank (or the
// minus sign) before the digits and a blank after.
std::string PrintNumber(long long value);

// One record as a line of the layout, ended by CR LF. Layouts 2 and 3 take
// the date parts from the DateTime text: nullopt when it does not read.
std::optional<std::string> IrrigationLine(const IrrigationRecord& record, int layout, std::string_view delimiter);

// What a record that could not be posted looks like in the reject file.
std::string RejectLine(int layout, std::int32_t season, std::int32_t site, std::string_view dateText,
                       std::string_view amountText);
std::string RejectHeader(double now);

// The choices a layout presets when the user picks it.
struct LayoutPresets {
    bool changeID, both, divide, fieldNames;
    std::string skip;
    // The irrigation units to choose; nullopt leaves them.
    std::optional<int> units;
};
LayoutPresets FileFormatPresets(int layout);

// A name taken from outside (a group name) made safe as a file name in the
// irrigation folder: no folders, no "..", no drive or control characters.
std::string SafeFileStem(std::string_view name);

// The most a line of an irrigation file may hold, and the largest file read.
inline constexpr std::size_t kMaxIrrigationLine = 4096;
inline constexpr std::size_t kMaxIrrigationFileBytes = 64u << 20;

}  // namespace terva
