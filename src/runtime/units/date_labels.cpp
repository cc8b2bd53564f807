#include "runtime/units/date_labels.h"

#include "base/vb/vb_format.h"

namespace terva {

namespace {

// As the grids: a date column below this shows "-".
constexpr double kFirstShownDay = 100;

}  // namespace

bool IsNoDate(double date) { return !(date >= kFirstShownDay); }

std::string DateOrDash(double date, std::string_view pattern) {
    return IsNoDate(date) ? std::string("-") : FormatDateTime(date, pattern);
}

}  // namespace terva
