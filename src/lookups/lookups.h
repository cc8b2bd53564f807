#pragma once
// The set of numeric lookup tables that formulas use: the formula compiler
// registers the table of each LKV call and keeps the index it answers; the
// evaluator asks for values by that index. One program-wide set
// (Lookups()), plugged into the formula parser.
//
// A table is one file read with one set of parameters (style, columns,
// header lines, period, adjust-dates): two LKV calls that read one file in
// two styles get two tables, so each gets the answers of its own style.
// Clear makes every table read its file again at its next use; a
// registration keeps its index for the life of the set, so code compiled
// before a Clear still reaches its own table.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/vb/variant.h"
#include "formulas/formula_sources.h"
#include "lookups/lookup.h"

namespace terva {

class CLookups final : public ILookupRegistry {
public:
    CLookups();
    ~CLookups() override;
    CLookups(const CLookups&) = delete;
    CLookups& operator=(const CLookups&) = delete;

    // 1. The looked-up value in the table at the index; 0 when nothing is
    // found. A value that is not a number or a date is reported and gives 0.
    double Value(const Variant& value, int ai_index);
    double Value(double value, int index) override;
    // 2. Development diagnostic: does nothing.
    void TestLookup(int) {}
    // 3. Registers the table of a file (resolved against the shared folder)
    // with these parameters, loading it when needed; its index, 0 when the
    // registration fails.
    int Initialise(std::string_view as_file, std::string_view as_mode, int ai_ColIn, int ai_ColOut, int ai_NumHeaders,
                   double ad_Period, int ai_AdjustDates);
    int Initialise(const LookupParameters& parameters) override;
    // 4. Makes every table read its file again when it is next used.
    void Clear();

    // The number of registered tables (indices 1 to this).
    int Count() const { return static_cast<int>(registrations_.size()); }
    // The table at an index, nullptr when there is none.
    const CLookup* Table(int index) const;

private:
    struct Registration {
        std::string file;  // resolved
        std::string mode;  // as first given
        int style = 0;
        int colIn = 1;
        int colOut = 2;
        int numHeaders = 0;
        double period = 7;
        int adjustDates = 0;
    };

    CLookup& TableAt(int index);
    void Load(int index);
    void Trace(int lineType, std::string_view text) const;

    std::vector<std::unique_ptr<CLookup>> lookups_;
    std::vector<Registration> registrations_;  // index i at element i - 1
    // Files that could not be opened since the last Clear (folded names):
    // their other tables fail without telling the user again.
    std::unordered_set<std::string> failedFiles_;
};

// The program-wide set of lookup tables.
CLookups& Lookups();

}  // namespace terva
