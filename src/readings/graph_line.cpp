/*
 * Holds a graph line's values by column and derives its display formats from format codes and
 * units. The setters for codes and units rebuild the affected format at once, keeping them in
 * step. InitialiseField classifies the line from Name and its formula, so both must be set before
 * it runs.
 */
#include "readings/graph_line.h"

#include <cctype>

#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_number.h"
#include "readings/readings_services.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {}  // namespace

CGraphLine::CGraphLine() = default;

// Looks up with find because operator[] would insert an entry; an unset column reads as 0.0.
double CGraphLine::Data(int column) const {
    const auto it = data_.find(column);
    return it == data_.end() ? 0.0 : it->second;
}

void CGraphLine::SetData(int column, double value) { data_[column] = value; }

void CGraphLine::SetVOMAFormat(std::string_view code) {
    vomaFormat_ = code;
    msFormat_ = ValueFormatText(vomaFormat_, units_ != 0, fi_Format);
}

void CGraphLine::SetgVOMAFormat(std::string_view code) {
    gVomaFormat_ = code;
    gFormat_ = ValueFormatText(gVomaFormat_, gUnits_ != 0, fi_gFormat);
}

void CGraphLine::SetUnits(std::int16_t units) {
    units_ = units;
    msFormat_ = ValueFormatText(vomaFormat_, units_ != 0, fi_Format);
}

void CGraphLine::SetStyleNumber(const Variant& style) {
    if (style.IsNull()) {
        styleNumber_ = 1;
        return;
    }
    // Halves round to even: 2.5 gives style 2, while 0.5 gives 0 and so falls back to 1.
    const double number = RoundHalfEven(NumberOrZero(style));
    const auto& count = ReadingsHooks().plotStyleCount;
    // Without a hook, the limit is int16_t's maximum, keeping the cast in range.
    const double highest = count ? count() : 32767.0;
    styleNumber_ = number >= 1 && number <= highest ? static_cast<std::int16_t>(number) : std::int16_t{1};
}

void CGraphLine::InitialiseField(std::int16_t units) {
    fi_SoilType = SoilType.IsNull() ? std::int16_t{1} : CInt(NumberOrZero(SoilType));
    units_ = units;
    msFormat_ = ValueFormatText(vomaFormat_, units_ != 0, fi_Format);
    gFormat_ = ValueFormatText(gVomaFormat_, gUnits_ != 0, fi_gFormat);
    const std::string name = UpperAscii(Name);
    // The first match wins, so a leading digit gives 1 before the formula test is tried.
    if (StartsWithDigit(name)) {
        DataType = 1;
    } else if (LooksLikeFormula(Variant(name))) {
        DataType = 2;
    } else if (name == "SITEGDWU" || name == "LOWER" || name == "UPPER") {
        DataType = 3;
    } else if (name == "COMMENT3") {
        DataType = 4;
    } else {
        DataType = 0;
    }
    userFormula_ = LooksLikeFormula(Variant(formula_)) ? 1 : 0;
}

}  // namespace terva
