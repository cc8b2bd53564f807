/*
 * Judges dates by a value's type alone: a Variant holding a date or a number converts to that
 * number, while text is never read and gives nothing, false or a type mismatch.
 */
#include "runtime/vb_date_read.h"

#include "runtime/errors.h"
#include "runtime/variant.h"

namespace terva {

// Provisional until the readers are written: nothing reads as a date.
std::optional<double> ReadDatePart(std::string_view) { return std::nullopt; }
std::optional<double> ReadTimePart(std::string_view) { return std::nullopt; }
bool IsDate(std::string_view) { return false; }
bool IsDate(const Variant& value) { return value.IsDate(); }
double DateValueText(std::string_view) { Raise(vberr::TypeMismatch); }
double TimeValueText(std::string_view) { Raise(vberr::TypeMismatch); }
double CDate(const Variant& value) {
    if (value.IsDate() || value.IsNumber()) return value.Number();
    Raise(vberr::TypeMismatch);
}

}  // namespace terva
