// The text and colours of one cell of a layout column.
#include "layouts/screens.h"

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/text/case_text.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "layouts/op_codes.h"
#include "options/graph_options.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// Values below this are missing; from 1E10 on they are no number to show.
constexpr double kMissingBelow = -32000;
constexpr double kTooLarge = 1E10;

// Numbers in error texts: "." as decimal mark whatever the locale.
std::string ValueText(double value) { return StrText(value); }

}  // namespace

std::string CScreens::OutputText(double& value) {
    try {
        const LayoutItem& item = Item();
        std::string text = "-";
        bool numeric = false;
        switch (item.Opcode) {
            case opcode::VariableText:
            case opcode::Text:
                if (item.SingleSlot) {
                    text = VQ().GetTextVariable(item.SlotRef);
                } else {
                    text = VQ().Expand(item.Source);
                    for (char& c : text) {
                        if (c == '|') c = '\r';
                    }
                }
                break;
            case opcode::Value:
                if (item.SingleSlot) {
                    numeric = VQ().GetNumericVariable(item.SlotRef, value);
                } else {
                    value = VQ().Evaluate(item.Source, false);
                    numeric = true;
                }
                break;
            case opcode::VariableFormula:
                if (const std::string formula = VQ().Expand(item.Source); !formula.empty()) {
                    value = VQ().Evaluate(formula, false);
                    numeric = true;
                }
                break;
            default: break;
        }
        if (numeric) text = FormatValue(value);
        return text;
    } catch (...) {
        ErrorReport("OutputText");
        return {};
    }
}

std::string CScreens::FormatValue(double value) {
    try {
        if (value < kMissingBelow || value >= kTooLarge) return "-";
        const LayoutItem& item = Item();
        // Day 0 and the missing mark are no date: shown empty, as a date box
        // shows them, not as 30 Dec 1899 or a day of 1812.
        if (item.IsDate && value <= 0) return {};
        if (item.Scaled) {
            std::int16_t irrigationUnits = 9;
            return MyFormatN(Variant(value), "", item.FormatN, item.ShowUnits, irrigationUnits);
        }
        return Format(value, item.MSFormat);
    } catch (...) {
        ErrorReport("FormatValue:" + ValueText(value));
        return {};
    }
}

bool CScreens::UseSpecialFormat(double value, std::int32_t& foreColour, std::int32_t& backColour) {
    bool chosen = false;
    try {
        const LayoutItem& item = Item();
        if (item.SpecialFormat != 0) {
            const bool attention = item.IsDate ? value < Program().Now() : value < 0;
            if (attention) {
                foreColour = RGB(255, 255, 255);
                backColour = GOptions().Colour(12);
                chosen = true;
            }
        }
        const auto siteOption = [this](int n) { return hooks.currentSiteOption ? hooks.currentSiteOption(n) : 0; };
        // Set by hand: the schedule amount (site option 52) or date (51).
        if ((EqualNoCase(item.Source, "SCHEDULEAMT") && siteOption(52) != 0) ||
            (EqualNoCase(item.Source, "SCHEDULEDATE") && siteOption(51) != 0)) {
            foreColour = 0;
            backColour = GOptions().Colour(17);
            chosen = true;
        }
        return chosen;
    } catch (...) {
        ErrorReport("UseSpecialFormat:value=" + ValueText(value));
        return false;
    }
}

}  // namespace terva
