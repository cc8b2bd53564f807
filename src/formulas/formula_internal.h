#pragma once
// Helpers shared by the parts of the formula parser.
#include <string>
#include <string_view>

#include "runtime/vb/variant.h"

namespace terva::formula_detail {

struct OperatorInfo {
    std::string_view name;
    int priority = 0;
    int numArguments = 0;
};

// The operator and function table, by code.
const OperatorInfo& Operator(int code);

std::string_view TrimBlanks(std::string_view s);

// Trace lines of the parser (section general, tag "CEvaluate"); test
// Tracing first so that a line nobody keeps is never built.
bool Tracing(int lineType);
void Trace(int lineType, std::string_view text);

// A value as a number: 0 for Null, Empty or a zero-length text; a truth
// value -1 or 0; a text by the locale (VbError 13 when it is no number).
double ValueOrZero(const Variant& value);
// 0 for Null, Empty, a zero-length text and a text that is not a number as a
// whole; otherwise its number ("." as the decimal point).
double NumberOrZero(const Variant& value);
// The general number text with "." as the decimal point ("0.5", "1E+37").
std::string GeneralNumber(double value);

}  // namespace terva::formula_detail
