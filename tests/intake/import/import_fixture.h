/*
 * Lets import tests run the engine on real files while a site in memory collects what it sends.
 * ImportTest connects its MemorySite to the engine in SetUp; Run writes a definition and a data
 * file, points the engine at both and starts the import, and the tests then read the stored
 * records through Value, Has and Dates. The site's public members work both ways: some steer its
 * answers, such as fields and refuse, and others record calls, such as records and saves. Steering
 * members must be set before the run, and records pile up over several runs unless a test clears
 * them.
 */
#pragma once
// A site in memory for the import engine, small data files per date style,
// and definitions written line by line.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_date.h"
#include "formulas/evaluate.h"
#include "intake/import/import_engine.h"
#include "intake/import/import_site.h"
#include "runtime/controls/progress.h"
#include "support/test_program.h"

namespace terva::test {

// The site records go into a list instead of a readings store.
class MemorySite : public IImportSite {
public:
    long SeasonRID() override { return 7; }
    long SiteRID() override { return 10; }
    // A field the test did not set reads as empty text, and FieldNumber builds on that. Names must
    // match the map's keys in case as well.
    std::string FieldText(std::string_view field) override {
        const auto f = fields.find(std::string(field));
        return f == fields.end() ? std::string() : f->second;
    }
    double FieldNumber(std::string_view field) override { return NumberOrZero(FieldText(field)); }
    int SiteOption(int option) override {
        // Works on a copy, so options stays as the test set it whatever the parser does with its
        // text.
        std::string text = options;
        return GetCodedNumber(text, option);
    }
    double SchedulingDwu(double) override { return gdwu; }
    int ReadingsRow(std::string_view name) override {
        const int index = CImport::ReadingsFieldIndex(name);
        // The engine's index starts at 0 and is negative for an unknown name, while a row starts
        // at 1 and 0 means none: index 0 gives row 1, index -1 gives 0.
        return index < 0 ? 0 : index + 1;
    }
    bool AppendRecord(const ReadingRecord& record, bool sameDay) override {
        // Refuses before storing anything, so records and sameDays stay the same length and entry
        // i of one belongs to entry i of the other.
        if (refuse) return false;
        records.push_back(record);
        sameDays.push_back(sameDay);
        return true;
    }
    bool UpdateReadings() override {
        ++updates;
        return true;
    }
    bool SaveReadings() override {
        // Counted even when saveOk is false, so a test can tell a failed save from one never
        // tried.
        ++saves;
        return saveOk;
    }
    bool InitialiseGainPosting(int, int gainType, int, std::string_view) override {
        gainTypes.push_back(gainType);
        return true;
    }
    bool PostGain(double threshold) override {
        // The threshold is noted whether or not the gain is reported as posted.
        thresholds.push_back(threshold);
        return postGains;
    }

    // A record's value of a field; -99 when the record has no such field.
    double Value(std::size_t record, std::string_view field) const {
        for (const ReadingItem& item : records.at(record)) {
            if (item.field == field) return item.value.Number();
        }
        return -99;
    }
    // Since -99 stands for a missing field, test data must not use it as a value.
    bool Has(std::size_t record, std::string_view field) const { return Value(record, field) != -99; }

    std::map<std::string, std::string> fields;
    std::string options;
    double gdwu = 4.5;
    bool refuse = false;
    bool saveOk = true;
    bool postGains = false;
    std::vector<ReadingRecord> records;
    std::vector<bool> sameDays;
    std::vector<int> gainTypes;
    std::vector<double> thresholds;
    int updates = 0;
    int saves = 0;
};

// Every line gets a line end, the last one too; an empty list gives an empty text.
inline std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The date columns of a line in a date style, with "," between them.
inline std::string DateColumns(int style, int y, int mo, int d, int h, int mi) {
    char buffer[80];
    const double date = DateSerial(y, mo, d) + TimeSerial(h, mi, 0);
    switch (style) {
        case 0: std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", y, mo, d, h, mi); break;
        case 1: std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d,%02d:%02d", y, mo, d, h, mi); break;
        case 2: std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d,%d", y, mo, d, h, mi); break;
        // Year, day of the year and time as HHMM. For 1 Mar 2024 14:15 the difference to 1 January
        // is 60.59; the cast drops the time of day, adding 1 gives day 61, and the time is 1415.
        case 3:
            std::snprintf(buffer, sizeof buffer, "%d,%d,%d", y, static_cast<int>(date - DateSerial(y, 1, 1)) + 1,
                          h * 100 + mi);
            break;
        case 4: std::snprintf(buffer, sizeof buffer, "%04d%02d%02d,%02d%02d", y, mo, d, h, mi); break;
        case 5:
            std::snprintf(buffer, sizeof buffer, "%s %d %s %d %02d:%02d", WeekdayName(Weekday(date), true), d,
                          MonthName(mo, true), y, h, mi);
            break;
        // Days since 1 Jan 2000 and minutes since midnight: 1 Jan 2024 01:30 gives 8766,90.
        case 6:
            std::snprintf(buffer, sizeof buffer, "%d,%d",
                          static_cast<int>(DateSerial(y, mo, d) - DateSerial(2000, 1, 1)), h * 60 + mi);
            break;
        // Six decimals of a day round by at most half a millionth, within the 1e-6 the date checks
        // allow.
        default: std::snprintf(buffer, sizeof buffer, "%.6f", date); break;
    }
    return buffer;
}

// How many date columns a style reads.
inline int DateColumnCount(int style) {
    // Indexed by style, which must be 0 to 7. Each entry is one more than the commas DateColumns
    // writes: style 2 has four commas and five columns.
    static const int counts[] = {1, 2, 5, 3, 2, 1, 2, 1};
    return counts[style];
}

class ImportTest : public ProgramTest {
protected:
    void SetUp() override { engine.SetSite(&site); }

    // A definition over the lines' header: DATE from its date, TYPE 1 and
    // the items given.
    std::string Definition(const std::vector<std::string>& extra, const std::string& settings = "") {
        // Every line kind, so that nothing stays from a definition loaded before.
        std::vector<std::string> lines{"DELIMIT~0~,",   "LATEST~0~1",        "SAMEDAY~0",  "FREQ1~0",    "WHERE~",
                                       "ARRAYID~~Col0", "DATATYPE~2~0~Col1", "POSTGAIN~0", "DATELIMIT~0"};
        // Comes after the default lines, so it stands over the one of its own kind.
        if (!settings.empty()) lines.push_back(settings);
        lines.emplace_back("O1~1~Col1~DATE~0~~G~0~0");
        lines.emplace_back("O2~1~1~TYPE~0~~G~0~0");
        lines.emplace_back("O3~1~9999~SN~0~~G~0~0");
        // Items 1 to 4 are taken, so the extra lines start at O5.
        lines.emplace_back("O4~1~4~EDWU~0~~G~0~0");
        for (const std::string& line : extra) lines.push_back(line);
        return Lines(lines);
    }
    // Writes the definition and data files and points the engine at them.
    void Files(const std::string& definition, const std::string& data) {
        engine.SetImportDefinitionFile(program.WriteFile("Shared/import/def.ipt", definition));
        engine.SetInputFile(program.WriteFile("import/data.csv", data));
    }
    bool Run(const std::string& definition, const std::string& data) {
        Files(definition, data);
        return engine.Import();
    }
    std::vector<double> Dates() const {
        std::vector<double> dates;
        for (std::size_t r = 0; r < site.records.size(); ++r) dates.push_back(site.Value(r, "DATE"));
        return dates;
    }

    // Declared before engine, which points to it: members are destroyed in reverse order, so the
    // engine goes first.
    MemorySite site;
    CImport engine;
    // Not connected by SetUp; a test that wants it calls SetProgress itself.
    CProgress progress;
};

}  // namespace terva::test
