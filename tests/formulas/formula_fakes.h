/*
 * Answers the evaluator's source interfaces from memory, with data a test fills in or with simple
 * arithmetic on the arguments. Many results encode the row, column, index or date they were asked
 * for, so a test can tell from a number or text which call was made. Some classes also record what
 * they were given for later checks. Rows, season files and lookups count from 1 and keep a blank
 * entry 0, which leaves 0 free to mean "not found".
 */
#pragma once
// Small stand-ins for the sources a formula reads.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/text/case_text.h"
#include "formulas/formula_internal.h"
#include "formulas/formula_sources.h"

namespace terva::test {

// Fields by name (case ignored), ordinals in the order added from `first`.
class FakeFields : public ISiteRecord {
public:
    explicit FakeFields(int first = 1) : first_(first) {}
    void Add(const std::string& name, Variant value) { fields_.emplace_back(name, std::move(value)); }
    // Gives direct access for changing a value in a test. The ordinal must belong to an added
    // field, as there is no range check here, unlike in GetFieldByNumber.
    Variant& operator[](int ordinal) { return fields_[static_cast<std::size_t>(ordinal - first_)].second; }

    // Searches in the order added, so the first of two fields with the same name wins. The ordinal
    // is left alone when nothing matches.
    bool GetFieldNumber(std::string_view name, int& ordinal) override {
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (EqualNoCase(fields_[i].first, name)) {
                ordinal = static_cast<int>(i) + first_;
                return true;
            }
        }
        return false;
    }
    Variant GetFieldByNumber(int ordinal) override {
        const int i = ordinal - first_;
        // With first_ = 1 and two fields, ordinals 1 and 2 are valid, while 0 and 3 give Null.
        if (i < 0 || i >= static_cast<int>(fields_.size())) return Variant::Null();
        return fields_[static_cast<std::size_t>(i)].second;
    }
    // The three functions add different fractions, so a result such as 100.5 shows both the date
    // passed (100) and the function called.
    double StressAMT(double date) override { return date + 0.25; }
    double TargetAMT(double date) override { return date + 0.5; }
    double PredictedRZ1(double date) override { return date + 0.75; }

private:
    int first_;
    std::vector<std::pair<std::string, Variant>> fields_;
};

// Readings rows by name with "_C<n>", "_FULL", "_REFILL", "_PWP", "_PREVP",
// "_PREVIOUS", "_FIRSTP", "_LASTP", "_PREVIOUSP" endings; cells in a map.
class FakeReadings : public IReadingsStore {
public:
    std::vector<std::string> rows{""};  // row numbers from 1
    // The key is row, then column.
    std::map<std::pair<int, int>, double> cells;
    int records = 0;
    int current = 1;
    int previousProbe = 0, lastProbe = 0, firstProbe = 0, latestProbe = 0;

    int AddRow(const std::string& name) {
        rows.push_back(name);
        return static_cast<int>(rows.size()) - 1;
    }
    // Puts a name at a chosen row. Any rows skipped on the way get blank names, and a name already
    // there is replaced.
    void SetRow(int row, const std::string& name) {
        if (rows.size() <= static_cast<std::size_t>(row)) rows.resize(static_cast<std::size_t>(row) + 1);
        rows[static_cast<std::size_t>(row)] = name;
    }

    // Splits an optional ending off the name, turns it into a column and then looks up the rest as
    // a row. For "R1_C3" the bar is at 2, the ending "C3" gives column 3, and the row searched is
    // "R1".
    int RowNumber(std::string_view name, int& column) override {
        column = kNoColumn;
        std::string_view base = name;
        // The search starts at the third character, so an underscore in the first two belongs to
        // the row name. The size test below also needs an ending of at least two characters.
        const auto bar = name.find('_', 2);
        if (bar != std::string_view::npos && name.size() - bar > 2) {
            const std::string_view ending = name.substr(bar + 1);
            static const std::pair<const char*, int> words[] = {{"FULL", -2},  {"REFILL", -1},   {"PWP", 0},
                                                                {"PREVP", -4}, {"Previous", -5}, {"FIRSTP", -6},
                                                                {"LASTP", -7}, {"PREVIOUSP", -8}};
            bool found = false;
            for (const auto& [word, col] : words) {
                if (EqualNoCase(ending, word)) {
                    column = col;
                    found = true;
                }
            }
            // Tried only after the fixed words. A number has to follow the letter, since std::stoi
            // throws when it finds none.
            if (!found && (ending[0] == 'C' || ending[0] == 'c')) {
                column = std::stoi(std::string(ending.substr(1)));
                found = true;
            }
            // An ending that was not recognised stays part of the name, so rows may have
            // underscores of their own.
            if (found) base = name.substr(0, bar);
        }
        for (std::size_t i = 1; i < rows.size(); ++i) {
            if (EqualNoCase(rows[i], base)) return static_cast<int>(i);
        }
        // The ending may already have set a column, which must not be returned along with row 0.
        column = kNoColumn;
        return 0;
    }
    int RecordCount() override { return records; }
    int CurrentColumn() override { return current; }
    int PreviousProbeColumn() override { return previousProbe; }
    int LastProbeCol() override { return lastProbe; }
    int FirstProbeCol() override { return firstProbe; }
    int LatestProbeCol() override { return latestProbe; }
    // Reads the cell in the current column and tells a missing cell from a zero by returning
    // false. ValueD takes any column but gives 0.0 for a missing cell.
    bool GetValue(int row, double& value) override {
        const auto it = cells.find({row, current});
        if (it == cells.end()) return false;
        value = it->second;
        return true;
    }
    double ValueD(int row, int column) override {
        const auto it = cells.find({row, column});
        return it == cells.end() ? 0.0 : it->second;
    }
    // Row 2 and column 3 give "R2C3"; GetText gives "R2sel" for the same row, so the two calls can
    // be told apart.
    std::string Text(int row, int column) override { return "R" + std::to_string(row) + "C" + std::to_string(column); }
    std::string GetText(int row) override { return "R" + std::to_string(row) + "sel"; }
    double ExtraValueByDate(std::string_view extraRow, double date) override {
        lastExtraRow = std::string(extraRow);
        return date / 1000;
    }
    std::string lastExtraRow;
};

class FakeSeasonFiles : public ISeasonFiles {
public:
    std::vector<std::string> loaded{""};
    double lastDate = 0;
    int Initialise(std::string_view name, int style) override {
        // Any name containing "missing" acts as a file that cannot be loaded, and it is not
        // recorded.
        if (name.find("missing") != std::string_view::npos) return 0;
        loaded.emplace_back(name);
        return static_cast<int>(loaded.size()) - 1;
    }
    double Value(int index, double date) override {
        lastDate = date;
        // File 2 gives 200 for any date; the date itself is kept in lastDate.
        return index * 100.0;
    }
};

class FakeLookups : public ILookupRegistry {
public:
    // The blank first entry makes the first registered table number 1. The parameters are kept so
    // that a test can look at them.
    std::vector<LookupParameters> registered{LookupParameters{}};
    int Initialise(const LookupParameters& p) override {
        registered.push_back(p);
        return static_cast<int>(registered.size()) - 1;
    }
    // Table n doubles its argument and adds n.
    double Value(double value, int index) override { return value * 2 + index; }
};

class FakeRates : public IRateFunctions {
public:
    struct Set {
        std::string field;
        std::vector<std::string> parameters;
        int code = 0;
    };
    std::vector<Set> sets;
    int beginCount = 0;
    void BeginFormula() override {
        ++beginCount;
        // The sets belong to one formula and are dropped when the next begins, while beginCount
        // runs on.
        sets.clear();
    }
    int MakeSet(std::string_view field, const std::vector<std::string>& parameters, int code) override {
        sets.push_back({std::string(field), parameters, code});
        // Set numbers start at 0, unlike the row, file and table numbers above.
        return static_cast<int>(sets.size()) - 1;
    }
    // code * 1000 + set * 100 + value
    double Value(double value, int code, int set) override { return code * 1000 + set * 100 + value; }
};

}  // namespace terva::test
