#pragma once
// Lines of a formula file: formulas, one a line, with If / ElseIf / Else /
// EndIf blocks. "'" starts a remark that runs to the end of the line; tabs
// count as blanks; blank lines are ignored. A keyword counts only as a whole
// word: "ElseValue = 3" and "EndIfDate = 1" are statements.
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

enum class FormulaLineKind : std::uint8_t { Statement = 0, If = 2, ElseIf = 3, Else = 4, EndIf = 5 };

struct FormulaFileLine {
    FormulaLineKind kind = FormulaLineKind::Statement;
    // The statement, or the condition of If and ElseIf; empty for Else and EndIf.
    std::string text;
};

// Classifies one line; false for a line that holds nothing to run.
bool ClassifyFormulaLine(std::string_view line, FormulaFileLine& out);

}  // namespace terva
