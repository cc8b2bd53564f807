#include "intake/posting/post_rewrites.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "intake/posting/post_file.h"
#include "lookups/lookup_text.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"

namespace terva {
namespace {

// The boxes of a neutron probe file that does not read.
constexpr std::int32_t kFewCalibrationsText = 38115;
constexpr std::int32_t kNoLine18Text = 38116;
constexpr std::int32_t kLine18NotIDText = 38117;
constexpr std::int32_t kID0FoundText = 38118;

// Both files of a rewrite, closed whatever happens.
struct OpenPair {
    // 0 stands for a file not opened.
    int in = 0;
    int out = 0;
    ~OpenPair() {
        CloseFileNumber(in);
        CloseFileNumber(out);
    }
    // The input is opened first, so an input that cannot be opened leaves an existing output as it
    // was. An empty input still gets its output opened for overwriting; the caller must look at
    // empty and stop.
    bool Open(const RewriteFiles& files, bool& empty) {
        if (!OpenFile(files.input, in, OpenInput)) return false;
        empty = AtEndOfFile(in);
        return OpenFile(files.output, out, OpenOverwrite);
    }
};

// The header and up to N calibration lines, copied as they stand; the
// number of lines read.
std::size_t CopyHeadLines(OpenPair& files, int numCalibrations, std::vector<std::size_t>* origins) {
    std::string line;
    std::size_t read = 0;
    // The bound is inclusive because pass 0 is the header: 16 calibrations copy 17 lines. A
    // negative count is taken as 0, so the header is still copied, and a short file simply ends
    // the loop.
    for (int i = 0; i <= std::max(numCalibrations, 0); ++i) {
        if (!LineInput(files.in, line)) break;
        PrintLine(files.out, line);
        ++read;
        if (origins) origins->push_back(read);
    }
    return read;
}

// A number written as a number field is printed: a blank where the sign
// goes and a blank after the digits.
std::string PrintedNumber(double value) { return StrText(value) + " "; }

// Fields count from 1. The count of the line just parsed is the limit, not the array's size, so a
// missing field, or a computed index of 0 or less, reads as empty text.
std::string FieldOf(const FieldArray& fields, int count, int i) {
    return i >= 1 && i <= count ? fields[static_cast<std::size_t>(i)] : std::string();
}

// A rewrite whose output is its input would empty the file before reading
// it, as when a sorted file is chosen and sorted again into the same name.
bool WritesOverInput(const RewriteFiles& files) {
    std::error_code ec;
    // The name comparison catches the same path in other letter case; equivalent() catches one
    // file reached by two different paths. With the error code it does not throw for an output
    // that does not exist yet, and the two then count as different files.
    if (!EqualNoCase(files.input, files.output) && !std::filesystem::equivalent(files.input, files.output, ec)) {
        return false;
    }
    ShowAndTrace("InputFile [" + files.input + "] = OutputFile [" + files.output + "]", true, true);
    return true;
}

}  // namespace

long LineNumberOf(std::string_view line) { return PostWholeNumber(line); }

namespace {

// Where a data line's ID field ends: at the first of its separators as the
// posting reads them, a tilde, a tab or a comma in that order of preference.
std::size_t FieldSeparatorAt(std::string_view line) {
    // The preference goes before the position: "12,3~4" is cut at the tilde, although the comma
    // comes first.
    for (const char separator : {'~', '\t', ','}) {
        if (line.find(separator) != std::string_view::npos) return line.find(separator);
    }
    return std::string_view::npos;
}

}  // namespace

bool AlterPostFile(const RewriteFiles& files, CLookupText& lookup, bool keepUnknown,
                   const std::function<void(std::string_view)>& trace, std::vector<std::size_t>* origins) {
    if (WritesOverInput(files)) return false;
    if (origins) origins->clear();
    try {
        OpenPair pair;
        bool empty = false;
        if (!pair.Open(files, empty)) return false;
        if (empty) {
            ShowAndTrace("File: " + files.input + " has no data", true, true);
            return false;
        }
        std::size_t read = CopyHeadLines(pair, files.numCalibrations, origins);
        // Reads the running line count by reference, so when one input line gives several output
        // lines each of them gets the same origin.
        const auto print = [&](const std::string& text) {
            PrintLine(pair.out, text);
            if (origins) origins->push_back(read);
        };
        std::string line;
        std::string firstUnsplit;
        std::size_t unsplit = 0;
        while (LineInput(pair.in, line)) {
            ++read;
            // This test comes before the search for a separator, so a line numbered 0 is kept even
            // when it has none.
            if (LineNumberOf(line) == 0) {
                print(line);
                continue;
            }
            const std::size_t comma = FieldSeparatorAt(line);
            if (comma == std::string::npos) {
                if (unsplit++ == 0) firstUnsplit = line;
                continue;
            }
            // Going through a number and back drops padding: an ID field of "   12" looks up the
            // key "12".
            const std::string key = std::to_string(PostWholeNumber(std::string_view(line).substr(0, 5)));
            // The rest begins with the separator itself, so the new ID can be put straight in
            // front of it.
            const std::string rest = line.substr(comma);
            bool found = false;
            Variant ours;
            // Each search goes on from the current record, so without this return to the top an ID
            // mapped above the previous line's last match would be missed. The loop then collects
            // every match: an ID mapped to 7 and 9 writes two lines.
            lookup.TopOfLookup();
            while (lookup.LookUp(Variant(key), ours, false)) {
                found = true;
                print(ours.ToText() + rest);
            }
            if (found) continue;
            if (keepUnknown) {
                print(line);
            } else if (trace) {
                trace("Alter ID numbers in Post File - no ID for:" + key);
            }
        }
        // One box for the lines left out, however many: a file of blank-split
        // lines would otherwise give a box for each of them.
        if (unsplit > 0) {
            ShowAndTrace(
                "No comma: " + firstUnsplit +
                    (unsplit > 1 ? "\r\n" + std::to_string(unsplit - 1) + " more lines without one are left out too"
                                 : std::string()),
                true, true);
        }
        // Lines left out, for an unknown ID or a missing separator, do not make the result false.
        return true;
    } catch (...) {
        ErrorReport("FPostReadings:Alter");
        return false;
    }
}

std::vector<std::size_t> SortedOrder(const std::vector<std::string>& lines, bool ascending) {
    std::vector<long> numbers;
    numbers.reserve(lines.size());
    for (const std::string& line : lines) numbers.push_back(LineNumberOf(line));
    std::vector<std::size_t> order(lines.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::size_t end = lines.size();
    while (end > 1) {
        std::size_t lastSwap = 0;
        for (std::size_t i = 0; i + 1 < end; ++i) {
            // Ascending swaps only a strictly smaller number, which keeps equal ones in order.
            // Descending swaps equal neighbours too, in every pass that meets them, so their final
            // order is not fixed: 5a 5b alone becomes 5b 5a, but 5a 5b 3 4 ends as 5a 5b 4 3.
            const bool swap = ascending ? numbers[i + 1] < numbers[i] : numbers[i + 1] >= numbers[i];
            if (swap) {
                std::swap(order[i], order[i + 1]);
                std::swap(numbers[i], numbers[i + 1]);
                lastSwap = i + 1;
            }
        }
        // Behind the last swap everything is in place, so the next pass stops there; a pass
        // without a swap sets 0 and ends the loop. Numbers 3, 1, 2 sort in the first pass, the
        // second finds no swap, and the order returned is 1, 2, 0.
        end = lastSwap;
    }
    return order;
}

void SortHeldLines(std::vector<std::string>& lines, bool ascending) {
    std::vector<std::string> sorted;
    sorted.reserve(lines.size());
    // The order holds each index exactly once, so no line is moved from twice.
    for (const std::size_t i : SortedOrder(lines, ascending)) sorted.push_back(std::move(lines[i]));
    lines = std::move(sorted);
}

bool SortPostFile(const RewriteFiles& files, bool ascending, std::vector<std::size_t>* origins) {
    if (WritesOverInput(files)) return false;
    if (origins) origins->clear();
    try {
        OpenPair pair;
        bool empty = false;
        if (!pair.Open(files, empty) || empty) return false;
        std::size_t read = CopyHeadLines(pair, files.numCalibrations, origins);
        // Each held line keeps its input line's number beside it.
        std::vector<std::string> held;
        std::vector<std::size_t> heldAt;
        // Writes the waiting block in sorted order and empties both lists together, since heldAt
        // is matched to held by index. An empty block writes nothing.
        auto writeHeld = [&] {
            for (const std::size_t i : SortedOrder(held, ascending)) {
                PrintLine(pair.out, held[i]);
                if (origins) origins->push_back(heldAt[i]);
            }
            held.clear();
            heldAt.clear();
        };
        std::string line;
        while (LineInput(pair.in, line)) {
            ++read;
            if (LineNumberOf(line) != 0) {
                held.push_back(line);
                heldAt.push_back(read);
                continue;
            }
            // The block must go out before the line that ends it. With only a header as head, data
            // 5, 3, 0, 2, 1 is written as 3, 5, 0, 1, 2, with origins 1, 3, 2, 4, 6, 5.
            writeHeld();
            PrintLine(pair.out, line);
            if (origins) origins->push_back(read);
        }
        // The last block has no line numbered 0 after it and would be lost without this call.
        writeHeld();
        return true;
    } catch (...) {
        ErrorReport("FPostReadings:SortPost");
        return false;
    }
}

bool IbisPostFile(const RewriteFiles& files, bool splitTube, double now) {
    if (WritesOverInput(files)) return false;
    try {
        OpenPair pair;
        bool empty = false;
        if (!pair.Open(files, empty) || empty) return false;
        std::string header;
        LineInput(pair.in, header);
        FieldArray head(41);
        int headCount = 0;
        Parse(header, ',', head, headCount);
        // A count past any line's fields names no field: held where the sum cannot overflow.
        const int keyField = std::clamp(PostWholeNumber(FieldOf(head, headCount, 5)), -2, 1 << 20) + 2;
        std::vector<std::string> calibrations;
        std::string line;
        for (int i = 0; i < 16; ++i) {
            if (!LineInput(pair.in, line)) {
                MyMsgBox(GetLanguageText(kFewCalibrationsText));
                return false;
            }
            calibrations.push_back(line);
        }
        if (!LineInput(pair.in, line)) {
            MyMsgBox(GetLanguageText(kNoLine18Text));
            return false;
        }
        FieldArray fields(41);
        int count = 0;
        Parse(line, ',', fields, count);
        if (PostWholeNumber(FieldOf(fields, count, 1)) != 0) {
            MyMsgBox(GetLanguageText(kLine18NotIDText));
            return false;
        }
        // DMMY: day, two-digit month, the year's last digit in this decade.
        const std::int64_t dmmy = std::llabs(PostWholeNumber(FieldOf(fields, count, 3)));
        // For example 15037 is day 15, month 03, year digit 7, and 5123 is day 5, month 12, year
        // digit 3. The sign was dropped before the digits are split.
        const double day = DateSerial(Year(now) / 10 * 10 + static_cast<int>(dmmy % 10),
                                      static_cast<int>((dmmy / 10) % 100), static_cast<int>(dmmy / 1000));
        const double standard = PostWholeNumber(FieldOf(fields, count, 4));
        PrintLine(pair.out, FieldOf(head, headCount, 1) + "," + FieldOf(head, headCount, 2) + "," +
                                FieldOf(head, headCount, 3) + "," + PrintedNumber(standard) + "," +
                                FieldOf(head, headCount, 5) + "," + FieldOf(head, headCount, 6));
        for (const std::string& calibration : calibrations) PrintLine(pair.out, calibration);
        // Kept across lines: a data line without a time above 0 takes the last one read, and lines
        // before the first time get 0. A time of 1345 is 13:45.
        double dateTime = 0;
        while (LineInput(pair.in, line)) {
            Parse(line, ',', fields, count);
            const std::int32_t hhmm = PostWholeNumber(FieldOf(fields, count, keyField));
            if (PostNumber(FieldOf(fields, count, keyField)) > 0) {
                dateTime = day + TimeSerial(hhmm / 100, hhmm % 100, 0);
            }
            const std::int32_t id = PostWholeNumber(FieldOf(fields, count, 1));
            // Checked after the time, so a line left out for its ID still sets the time for the
            // lines that follow. The conversion goes on and can still return true.
            if (id == 0) {
                MyMsgBox(GetLanguageText(kID0FoundText));
                continue;
            }
            // Without the split the fourth field keeps what the line had there.
            std::string out = PrintedNumber(splitTube ? id / 10 : id) + "," + PrintedNumber(dateTime) + "," +
                              FieldOf(fields, count, 3) + "," +
                              (splitTube ? PrintedNumber(id % 10) : FieldOf(fields, count, 4));
            for (int i = 5; i <= count; ++i) out += "," + fields[static_cast<std::size_t>(i)];
            PrintLine(pair.out, out);
        }
        return true;
    } catch (...) {
        ErrorReport("FPostReadings:Ibis");
        return false;
    }
}

}  // namespace terva
