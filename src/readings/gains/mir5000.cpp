/*
 * Turns the running valve totals of a series of billing files into one irrigation file of the
 * rises between them. DoMir5000 lists the files in name order, finds the one the previous run
 * ended with and hands its position to ProcessAllFiles, which reads from there on, remembers a
 * total per valve and writes a line for each rise. The starting file supplies the baselines, so it
 * is read again although its rises were written before. The folder and file list are members that
 * both steps share, so the list must be filled before processing. The caller's last file moves on
 * after a successful write.
 */
#include "readings/gains/mir5000.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/text/line_parsing.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_number.h"
#include "platform/ini/safe_file.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/progress.h"
#include "runtime/files/whole_files.h"
#include "runtime/language/language.h"

namespace terva {
namespace mir5000 {

namespace {

// The same columns as the Motorola layout of the irrigation files, so the output can be read back
// in that layout.
constexpr std::string_view kHeader = "Valve, Year, Month, Day, Hour, Minute, Amount\r\n";
constexpr std::size_t kHeaderLines = 4;
// The runtime's "Invalid file format".
constexpr long kInvalidFileFormat = 321;

// Characters from (1-based) position for count, as far as the text has them.
std::string_view Mid(std::string_view text, std::size_t position, std::size_t count) {
    // The test is needed because substr throws when it starts past the end. A field cut short by
    // the end of the line comes back shorter than asked for.
    if (position < 1 || position > text.size()) return {};
    return text.substr(position - 1, count);
}

// A number as the runtime prints it: a blank for the sign of a value not
// below zero, no leading zero before the point, a blank after.
std::string PrintForm(double value) {
    std::string text = StrText(value);
    // 0.5 is printed as " .5 ". In 10.5 the "0." follows a digit, so that zero stays.
    const auto zero = text.find("0.");
    if (zero != std::string::npos && (zero == 0 || text[zero - 1] == ' ' || text[zero - 1] == '-')) text.erase(zero, 1);
    return text + " ";
}

// Calls each(line number, line) for every line after the header, lines
// ending in CR LF or LF, while it answers true; answers the number of lines
// reached.
template <class Each>
std::size_t ForEachDataLine(std::string_view text, Each&& each) {
    std::size_t lineNumber = 0;
    // A last line without a line end still counts, while a line end at the very end of the text
    // adds no empty line: "a\nb\n" has two lines.
    for (std::size_t pos = 0; pos < text.size();) {
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Header lines are counted but not passed on, so the numbers given to the callback are
        // those of the whole file and the first is 5.
        if (++lineNumber > kHeaderLines && !each(lineNumber, line)) break;
    }
    return lineNumber;
}

bool IsBillingName(const std::string& name) {
    // Matches BL*.* in either case, with the point anywhere from the third character on:
    // "bl030115.143" passes, "BL030115" does not.
    return name.size() >= 3 && (name[0] == 'B' || name[0] == 'b') && (name[1] == 'L' || name[1] == 'l') &&
           name.find('.', 2) != std::string::npos;
}

}  // namespace

// Reads fixed columns: the valve from characters 1 to 5, the total from 48 to 57. A file that ends
// within its header gives nullopt; one with a header and no data gives an empty list.
std::optional<std::vector<ValveTotal>> ReadBillingFile(std::string_view text) {
    std::vector<ValveTotal> totals;
    const std::size_t lines = ForEachDataLine(text, [&totals](std::size_t, std::string_view line) {
        const std::string_view field = Mid(line, 48, 10);
        // Ten blanks mean the valve has no total here. Taken as 0, they could become its baseline,
        // and a next total of 1500 would count as a rise of 1500.
        if (field == "          ") return true;
        ValveTotal v;
        const double valve = std::nearbyint(NumberOrZero(std::string(Mid(line, 1, 5))));
        // Valve numbers are 32-bit: "1e23" in the field is no valve.
        v.valve = std::isfinite(valve) && std::fabs(valve) <= 2147483647.0 ? static_cast<long>(valve) : 0;
        const double total = NumberOrZero(std::string(field));
        // An infinite total, once remembered, could not be exceeded by a later one, and the valve
        // would give no more rises.
        v.total = std::isfinite(total) ? total : 0;
        totals.push_back(v);
        return true;
    });
    if (lines < kHeaderLines) return std::nullopt;
    return totals;
}

// One good line is enough to accept the text, and the walk stops there. A text without data lines
// is no problem either, so the message is given just when data lines exist and none of them fits.
std::string BillingFileProblem(std::string_view text) {
    std::size_t dataLines = 0;
    std::size_t firstBad = 0;
    bool found = false;
    const auto blank = [](std::string_view field) {
        // The \x1A is the end-of-file mark of old DOS text files; a line holding nothing else
        // counts as blank.
        return field.find_first_not_of(" \t\x1A") == std::string_view::npos;
    };
    ForEachDataLine(text, [&](std::size_t number, std::string_view line) {
        if (blank(line)) return true;
        ++dataLines;
        bool plain = true;
        for (const char c : line) {
            const auto u = static_cast<unsigned char>(c);
            // Control characters other than tab, form feed and the end mark point to binary data,
            // so such a line cannot vouch for the file even when its columns happen to read as
            // numbers.
            if ((u < 0x20 && c != '\t' && c != '\f' && c != '\x1A') || u == 0x7F) plain = false;
        }
        const std::string_view total = Mid(line, 48, 10);
        // A blank total is accepted, since ReadBillingFile passes over such lines; a file in which
        // no valve has a total still counts as a billing file.
        found = plain && IsNumericText(Mid(line, 1, 5)) && (blank(total) || IsNumericText(total));
        if (!found && firstBad == 0) firstBad = number;
        return !found;
    });
    if (found || dataLines == 0) return {};
    return "not one of its " + std::to_string(dataLines) + " lines holds a valve number and a total (line " +
           std::to_string(firstBad) + " is the first)";
}

std::vector<std::string> ListBillingFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error code forms keep a missing or unreadable folder from throwing: the list is then
    // empty, or holds the names found before the error.
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        // A separate code, so that failing to get the type of one entry skips that entry and does
        // not end the loop through ec.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (IsBillingName(name)) names.push_back(std::move(name));
    }
    // Ordinal order is date order within a century.
    std::sort(names.begin(), names.end());
    return names;
}

std::string IrrigationLine(std::string_view billingFile, long valve, double rise) {
    const std::string_view tens = Mid(billingFile, 12, 1);
    // The twelfth character is the tens digit of the minute, so 3 means 30. A name that ends
    // earlier, or has no digit there, gives minute 0.
    const double minute = !tens.empty() && tens[0] >= '0' && tens[0] <= '9' ? (tens[0] - '0') * 10.0 : 0.0;
    std::string line = PrintForm(static_cast<double>(valve));
    // Year, month and day stand before the point at position 9, the hour right after it.
    for (std::size_t p : {3u, 5u, 7u, 10u}) {
        line += ',';
        line += Mid(billingFile, p, 2);
    }
    line += ',' + PrintForm(minute) + ',' + PrintForm(rise) + "\r\n";
    return line;
}

}  // namespace mir5000

namespace {

// The run's boxes, around the folders and files they name.
constexpr std::int32_t kNoBillingFilesText = 39112;
constexpr std::int32_t kProcessingText = 39113;
constexpr std::int32_t kStartingAtText = 39114;
constexpr std::int32_t kOutputFileText = 39115;
constexpr std::int32_t kNoNewBillingFilesText = 39116;
constexpr std::int32_t kDataInText = 39117;
constexpr std::int32_t kLastFileText = 39118;

std::string WithSlash(std::string folder) {
    // An empty folder stays empty; a slash would turn the current folder into the root.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

// The irrigation-file name of the newest billing file: BL030115.143 gives
// BL030115.IRR.
std::string OutputNameOf(const std::string& newest) {
    const auto dot = newest.rfind('.');
    return (dot == std::string::npos || dot == 0 ? newest : newest.substr(0, dot)) + ".IRR";
}

}  // namespace

void MMIR5000::LoadNames(IListControl& combo, const std::string& billingFolder) {
    try {
        folder_ = WithSlash(billingFolder);
        files_ = mir5000::ListBillingFiles(folder_);
        combo.Clear();
        combo.SetBackColor(StandardBackColour);
        for (const auto& name : files_) combo.AddItem(name);
    } catch (...) {
        ErrorReport("MIR5:LoadNames");
    }
}

// Answers true just when an output file was written; on every other way out lastFile and
// outputFile keep their values. Errors are reported here and not passed on.
bool MMIR5000::DoMir5000(const std::string& billingFolder, const std::string& outputFolder, std::string& lastFile,
                         std::string& outputFile) {
    try {
        folder_ = WithSlash(billingFolder);
        // Listed afresh, so files that arrived since LoadNames are included. The end of this list
        // names the output and becomes the new last file.
        files_ = mir5000::ListBillingFiles(folder_);
        if (files_.empty()) {
            MyMsgBox(GetLanguageText(kNoBillingFilesText) + " " + folder_ + "BL*.*", vbExclamation);
            return false;
        }
        const std::string name = OutputNameOf(files_.back());
        const std::string outFolder = WithSlash(outputFolder.empty() ? Program().Home() : outputFolder);
        MyMsgBox(GetLanguageText(kProcessingText) + " " + folder_ + "BL*.*\n " + GetLanguageText(kStartingAtText) +
                 " " + lastFile + "\n" + GetLanguageText(kOutputFileText) + " " + outFolder + name);
        const auto found = std::find(files_.begin(), files_.end(), lastFile);
        // A last file that is not in the list, or an empty one on a first run, starts from the
        // oldest file.
        const std::size_t start = found == files_.end() ? 0 : static_cast<std::size_t>(found - files_.begin());
        // With files A, B and C, last file B gives start 1: B sets the baselines and C the rises.
        // Last file C gives start 2, and 2 + 1 equals 3: there is nothing to compare it with.
        if (start + 1 == files_.size()) {
            // The file the run would start from: the last file, or the only one.
            MyMsgBox(GetLanguageText(kNoNewBillingFilesText) + " " + files_[start]);
            return false;
        }
        // Only a file that was written moves the last file on, so that no
        // rise is lost when the output is declined or cannot be written.
        if (!ProcessAllFiles(start, outFolder + name)) return false;
        lastFile = files_.back();
        outputFile = name;
        MyMsgBox(GetLanguageText(kDataInText) + " " + outFolder + name + "\n" + GetLanguageText(kLastFileText) + " " +
                 lastFile);
        return true;
    } catch (...) {
        ErrorReport("MIR5:DoMir5000");
        return false;
    }
}

// Lines are gathered in memory and written after the last file, so an error on the way writes no
// output at all.
bool MMIR5000::ProcessAllFiles(std::size_t start, const std::string& outputPath) {
    CMousePointer pointer;
    pointer.MousePointer(vbHourglass);
    try {
        std::error_code ec;
        if (std::filesystem::exists(outputPath, ec) &&
            MyMsgBox(outputPath + " " + GetLanguageText(124), vbOKCancel + vbExclamation) == vbCancel) {
            return false;
        }
        // The two lists run in parallel: the total at an index belongs to the valve at the same
        // index, so they must grow together. The 200 is a starting capacity, not a limit.
        std::vector<long> valves;
        std::vector<double> totals;
        valves.reserve(200);
        totals.reserve(200);
        std::string out(mir5000::kHeader);
        for (std::size_t i = start; i < files_.size(); ++i) {
            const std::string& file = files_[i];
            std::string text, why;
            // Never blocks on a FIFO, never reads without end.
            switch (whole_file::ReadRegularFile(folder_ + file, mir5000::kMaxBillingFileBytes, text, why)) {
                case whole_file::ReadStatus::Ok: break;
                case whole_file::ReadStatus::Missing:
                    // Gone since the listing: passed over.
                    MyMsgBox(folder_ + file + " " + GetLanguageText(142), vbExclamation);
                    // Goes on with the next file of the loop, not just out of the switch.
                    // Remembered totals are untouched, so a known valve's rise over the gap shows
                    // up in the next file that has it.
                    continue;
                default: throw VbError(vberr::PathFileAccess, folder_ + file + " cannot be read: " + why);
            }
            const auto read = mir5000::ReadBillingFile(text);
            if (!read) throw VbError(vberr::InputPastEnd, "Input past end of file: " + folder_ + file);
            // Stops the run here, so the last file never moves past it.
            if (const std::string problem = mir5000::BillingFileProblem(text); !problem.empty()) {
                throw VbError(mir5000::kInvalidFileFormat, folder_ + file + " is not a billing file: " + problem);
            }
            for (const auto& v : *read) {
                const auto known = std::find(valves.begin(), valves.end(), v.valve);
                if (known == valves.end()) {
                    // The first total of a valve is its baseline.
                    valves.push_back(v.valve);
                    totals.push_back(v.total);
                    continue;
                }
                double& remembered = totals[static_cast<std::size_t>(known - valves.begin())];
                const double rise = v.total - remembered;
                // Totals 1500, 1520, 1510 and 1535 give rises of 20 and 15: the drop to 1510
                // writes nothing and leaves 1520 remembered, so the way back up is not counted
                // twice.
                if (rise > 0) {
                    remembered = v.total;
                    out += mir5000::IrrigationLine(file, v.valve, rise);
                }
            }
        }
        // Reached even when no valve rose; the file then holds the header line alone and the run
        // still counts as done.
        const auto written = ini::ReplaceFileContents(outputPath, out);
        if (!written) {
            throw VbError(vberr::PathFileAccess,
                          outputPath + " cannot be written: " + ini::WriteErrorText(written.error));
        }
        return true;
    } catch (...) {
        ErrorReport("MIR5:ProcessAllFiles");
        return false;
    }
}

MMIR5000& Mir5000() { return Program().Object<MMIR5000>(); }

}  // namespace terva
