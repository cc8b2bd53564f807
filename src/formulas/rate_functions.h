#pragma once
// The parser's own rate functions RATE, CUM, SM, DIFF, ADD, AVG and ACC over
// the dated columns of the readings store the parser reads. Each function of
// a formula gets a set when the formula is compiled (while the store stands
// at the first column to compute); each run looks back from the store's
// current column to the last earlier column where the named row has a value.
// CUM and ACC carry their running total from one run to the next.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "formulas/formula_sources.h"

namespace terva {

class CEvaluate;

struct RateVariables {
    double lastDate = 0;
    double lastValue = 0;
    double accumulatingValue = 0;
    int valueField = 0;       // row of the function's first operand, 0 when none
    int thisField = 0;        // row the formula fills
    double plantingDate = 0;  // 0: none
    bool beforePlanting = false;
    bool doingDays = false;  // ADD and AVG over a window of days
    double quitDate = 0;
    double totalValue = 0;
    long count = 0;
    double parameter = 0;
};

class CRateFunctions : public IRateFunctions {
public:
    static constexpr int kMaxSets = 6;

    explicit CRateFunctions(CEvaluate& parser) : parser_(parser) {}

    void BeginFormula() override { currentRateStuff_ = -1; }
    int MakeSet(std::string_view field, const std::vector<std::string>& parameters, int code) override;
    double Value(double value, int code, int set) override;
    void InitialiseRateStuff(std::string_view thisRow) override { thisRow_.assign(thisRow); }

    const std::string& ThisRow() const { return thisRow_; }
    // Set n, 0 to 5 (for trace and tests).
    const RateVariables& Set(int n) const { return rateStuff_.at(static_cast<std::size_t>(n)); }

private:
    CEvaluate& parser_;
    std::array<RateVariables, kMaxSets> rateStuff_{};
    int currentRateStuff_ = -1;
    std::string thisRow_;
};

}  // namespace terva
