#pragma once
// Helpers shared by the parts of the formula parser.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/vb/variant.h"
#include "formulas/evaluate.h"

namespace terva::formula_detail {

struct OperatorInfo {
    std::string_view name;
    int priority = 0;
    int numArguments = 0;
};

// The operator and function table, by code.
extern const std::array<OperatorInfo, op::Count> kOperators;
inline const OperatorInfo& Operator(int code) {
    static constexpr OperatorInfo none{};
    return code >= 0 && code < op::Count ? kOperators[static_cast<std::size_t>(code)] : none;
}

// An operand (Constant or User) followed by a binary operator runs as one
// step; its run code follows the opcodes. 0 when the pair does not fuse.
inline constexpr std::int16_t kFusedOperators[] = {op::Add,     op::Subtract, op::Multiply, op::Divide,
                                                   op::Greater, op::Less,     op::Min,      op::Max};
inline constexpr int kFusedCount = 2 * 8;
std::int16_t FusedCode(std::int16_t operand, std::int16_t binary);

// Where "OPTION(" starts, in any case, from a place on; npos for none.
std::size_t FindOption(std::string_view text, std::size_t from);

// Trace lines of the parser (section general, tag "CEvaluate"); test
// Tracing first so that a line nobody keeps is never built. In line: every
// run of a compiled formula asks.
bool TracingOutOfLine(int lineType);
inline bool Tracing(int lineType) {
    if (!detail::currentProgram) [[unlikely]]
        return TracingOutOfLine(lineType);
    try {
        return detail::currentProgram->TraceSink().Admits(TraceGeneral, lineType);
    } catch (...) {
        return false;
    }
}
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
