/*
 * Readies a compile level for a new formula and cuts names out of it; Reset must come before any
 * scanning, since the scanner stops at the end marker it appends.
 */
#include "formulas/rpn_level.h"

#include "base/kernel/errors.h"

namespace terva {

namespace {

bool IsNameChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '@' || c == '_' ||
           c == '.' || c == '\\' || c == '|' || c == ':';
}

}  // namespace

void CRPNS::Reset(std::string_view formula, bool logicalFlag) {
    expression.assign(formula);
    expression += kEndMarker;
    compiledCount = 0;
    compiled[1].runCode = kEndOfRun;
    operatorSP = 0;
    argumentSP = 0;
    sp = 0;
    index = 1;
    assignTarget = 0;
    logical = logicalFlag;
    operatorStack[0] = 0;
    numArgumentsStack[0] = 0;
}

void CRPNS::SkipBlanks() {
    while (At(index) == ' ') ++index;
}

std::string_view CRPNS::GetName() {
    const int start = index;
    while (!AtEnd(index) && IsNameChar(At(index))) ++index;
    // Positions count from 1 and substr from 0: a name at 3 in "A+BC" starts at offset 2. The view
    // points into expression, so the next Reset invalidates it.
    const std::string_view name =
        std::string_view(expression)
            .substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(index - start));
    SkipBlanks();
    return name;
}

void CRPNS::SubscriptError() { Raise(vberr::Subscript); }

}  // namespace terva
