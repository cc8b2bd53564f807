// The parser's start-up, the global daily water use and formula files.
#include <array>
#include <exception>
#include <filesystem>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/text/trim_text.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "formulas/evaluate.h"
#include "formulas/formula_internal.h"
#include "formulas/global_formulas.h"
#include "options/graph_options.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"
#include "runtime/system/owner.h"

namespace terva {

namespace {

// Fills the evaluator's dictionary at start-up and runs formulas from the global list, the daily
// water use setting and text files. InitialiseParser assigns the built-in names first, so the
// global formulas run after it can refer to them. LoadFile turns a file into classified lines kept
// in files_; EvaluateFile walks them, choosing If branches itself and passing conditions and
// statements to Evaluate. The methods share the dictionary, scope_ and current date, so a scope or
// date must be set before the Evaluate calls that depend on it.
constexpr int kScopeGlobalFormulas = scope::Dictionary | scope::Site | scope::Readings;
// Deeper If blocks reuse the innermost level.
constexpr int kMaxFileLevel = 10;

bool IsNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The keyword at the start of the line, as a whole word.
bool StartsWithKeyword(std::string_view line, std::string_view keyword) {
    // The character after the keyword must be a space or the end of the line. So "If(A>1,2,3)" is
    // a statement that calls the If function, not a block start, and "ElseIf B" does not match
    // "Else".
    if (line.size() < keyword.size() || !EqualNoCase(line.substr(0, keyword.size()), keyword)) return false;
    return line.size() == keyword.size() || line[keyword.size()] == ' ';
}

// The condition after the keyword, without a final "Then".
std::string Condition(std::string_view line, std::size_t keywordSize) {
    std::string_view condition = TrimView(line.substr(keywordSize));
    constexpr std::string_view kThen = "then";
    // The character before "then" decides whether it is a word of its own: "A>1 Then" becomes
    // "A>1", while "A>Lengthen" keeps its name whole.
    if (condition.size() >= kThen.size() && EqualNoCase(condition.substr(condition.size() - kThen.size()), kThen) &&
        (condition.size() == kThen.size() || !IsNameCharacter(condition[condition.size() - kThen.size() - 1]))) {
        condition = TrimView(condition.substr(0, condition.size() - kThen.size()));
    }
    return std::string(condition);
}

std::string NowText(std::string_view pattern) { return Format(Variant::Date(Now()), pattern); }

}  // namespace

// Returns false, with out left as it was, for a line that is blank or holds only a comment.
// Otherwise out is replaced whole; Else and EndIf carry no text.
bool ClassifyFormulaLine(std::string_view line, FormulaFileLine& out) {
    std::string text(line.substr(0, line.find('\'')));
    // Tabs become spaces before the keywords are tested, since StartsWithKeyword accepts only a
    // space after the word.
    for (char& c : text) {
        if (c == '\t') c = ' ';
    }
    const std::string_view s = TrimView(text);
    if (s.empty()) return false;
    if (StartsWithKeyword(s, "If")) {
        out = {FormulaLineKind::If, Condition(s, 2)};
    } else if (StartsWithKeyword(s, "ElseIf")) {
        out = {FormulaLineKind::ElseIf, Condition(s, 6)};
    } else if (StartsWithKeyword(s, "Else")) {
        out = {FormulaLineKind::Else, {}};
    } else if (StartsWithKeyword(s, "EndIf")) {
        out = {FormulaLineKind::EndIf, {}};
    } else {
        out = {FormulaLineKind::Statement, std::string(s)};
    }
    return true;
}

bool CEvaluate::InitialiseParser() {
    try {
        for (int n = 1; n <= NumOwners(); ++n) AssignText("OWNER" + std::to_string(n), Owner(n));
        AssignText("NotifyName", GOptions().NotifyName());
        AssignValue("LXA", 10, "0");
        AssignText("D1", NowText("c"));
        AssignText("D2", NowText("Short Date"));
        AssignText("D3", NowText("Medium Date"));
        AssignText("D4", NowText("Long Date"));
        AssignText("D5", NowText("Long Date") + " " + NowText("Short Time"));
        AssignText("D6", NowText("d mmm yyyy HH:MM"));
        AssignText("D7", NowText("yyyy-mm-dd HH:MM"));
        AssignText("T1", NowText("HH:MM"));
        AssignText("T2", NowText("hh:mm"));
        AssignText("NULL", "-32000");
        // updateSettings may be null: the limits and season dates then start at 0, but
        // ScheduleDeliveryLow at 5.
        IUpdateSettings* update = sources_.updateSettings;
        AssignValue("ScheduleDWULow", update ? update->ScheduleDWULimit(0) : 0.0, "DWU");
        AssignValue("ScheduleDWUHigh", update ? update->ScheduleDWULimit(1) : 0.0, "DWU");
        AssignValue("ScheduleDeliveryLow", update ? update->ScheduleDeliveryLow() : 5.0, "AMT");
        AssignValue("GSeasonStart", update ? update->SeasonStartDate() : 0.0, "d mmm yyyy");
        AssignValue("GSeasonEnd", update ? update->SeasonEndDate() : 0.0, "d mmm yyyy");
        if (!EvaluateAllGlobalFormulas()) return false;
        // Assigned after the global formulas, so these four names start at 0 and "-" even if a
        // global formula set them.
        AssignValue("ForecastRain", 0, "AMT");
        AssignText("ForecastRain_T", "-");
        AssignValue("ForecastET", 0, "DWU");
        AssignText("ForecastET_T", "-");
        usedSources_ = 0;
        return true;
    } catch (...) {
        ErrorReport("InitialiseParser");
        return false;
    }
}

// Runs the formulas in list order, so a later one can use a variable set by an earlier one.
// Evaluate reports a formula's own failure and returns 0, so the loop goes on; false comes back
// only when an exception reaches the catch here.
bool CEvaluate::EvaluateAllGlobalFormulas() {
    const int saved = scope_;
    bool ok = true;
    SetScope(kScopeGlobalFormulas, "EvaluateAllGlobalFormulas()");
    try {
        SetCurrentDate(MyNow());
        CGlobalFormulas& formulas = GlobalFormulas();
        // One box for the first formula that fails, the others traced.
        FormulaErrorBatch batch(*this);
        for (int i = 1; i <= formulas.Count(); ++i) {
            // Zeroed before each formula, so that one that sets no variable cannot pass its format
            // to the variable of the formula before.
            lastVariable_ = 0;
            Evaluate(formulas.Formula(i), false);
            if (lastVariable_ > 0) SetVariableFormat(lastVariable_, formulas.VOMAFormat(i));
        }
    } catch (...) {
        ErrorReport("EvaluateAllGlobalFormulas()");
        ok = false;
    }
    SetScope(saved, "/EvaluateAllGlobalFormulas():RESTORE scope");
    return ok;
}

// Evaluates the formula as an assignment: "0.2+0.1" runs as "GDWU=0.2+0.1", so the value goes into
// that variable and, as the result, into gdwu_. An empty formula sets gdwu_ to 0 and leaves the
// variable alone.
void CEvaluate::EvaluateGDWU() {
    SetScope(scope::Dictionary, "EvaluateGDWU()");
    if (gdwuFormula_.empty()) {
        gdwu_ = 0;
        return;
    }
    try {
        SetCurrentDate(MyNow());
        gdwu_ = Evaluate("GDWU=" + gdwuFormula_, false);
    } catch (...) {
        ErrorReport("Evaluate GDWU");
    }
}

// Returns the file's place in files_ counted from 1, or 0 when there is no such regular file. A
// path already in the table, compared without regard to case, returns its entry without reading
// the file again.
int CEvaluate::LoadFile(std::string_view fileName) {
    int entry = 0;
    int number = 0;
    try {
        const std::string full = SharedFullPath(fileName);
        std::error_code error;
        if (full.empty() || !std::filesystem::is_regular_file(NativePath(full), error)) return 0;
        for (std::size_t i = 0; i < files_.size(); ++i) {
            if (EqualNoCase(files_[i].name, full)) return static_cast<int>(i) + 1;
        }
        files_.push_back(FormulaFile{full, {}});
        entry = static_cast<int>(files_.size());
        if (OpenFile(full, number, OpenInput)) {
            std::vector<FormulaFileLine>& lines = files_.back().lines;
            std::string line;
            FormulaFileLine item;
            while (LineInput(number, line)) {
                if (ClassifyFormulaLine(line, item)) lines.push_back(std::move(item));
            }
        }
        CloseFileNumber(number);
        return entry;
    } catch (...) {
        // The file may still be open if reading failed, so it is closed here too. The inner try
        // keeps a second failure from hiding the first.
        try {
            CloseFileNumber(number);
        } catch (...) {
            // The failure is reported next; a close that fails too adds nothing to it.
        }
        ErrorReport("LoadFile:" + std::string(fileName));
        return entry;
    }
}

// Returns the value of the last statement that ran, or 0 if none did. A condition that fails to
// evaluate counts as false, because Evaluate then returns 0.
double CEvaluate::EvaluateFile(std::string_view fileName) {
    double result = 0;
    try {
        const int entry = LoadFile(fileName);
        if (entry == 0) return 0;
        // active tells whether statements at a level run, taken whether the block's branch is
        // already decided. For If 0, A=1, ElseIf 1, A=2, Else, A=3, EndIf: the If leaves both
        // false, the ElseIf makes both true so A=2 runs, and the Else turns active off. Index 0
        // stands for the lines outside any block.
        std::array<bool, kMaxFileLevel + 1> active{};
        std::array<bool, kMaxFileLevel + 1> taken{};
        active[0] = true;
        int level = 0;
        FormulaErrorBatch batch(*this);
        // By index: the table of files may grow while a line runs.
        const std::size_t count = files_[static_cast<std::size_t>(entry) - 1].lines.size();
        for (std::size_t n = 0; n < count; ++n) {
            // A copy, so the text handed to Evaluate does not depend on files_ staying in place.
            const FormulaFileLine line = files_[static_cast<std::size_t>(entry) - 1].lines[n];
            switch (line.kind) {
                case FormulaLineKind::If: {
                    const bool enclosing = active[static_cast<std::size_t>(level)];
                    if (level + 1 > kMaxFileLevel) {
                        formula_detail::Trace(TraceLog, "EvaluateFile():BeginIf:level=" + std::to_string(level + 1) +
                                                            " so set level=" + std::to_string(kMaxFileLevel));
                    } else {
                        ++level;
                    }
                    const auto at = static_cast<std::size_t>(level);
                    if (enclosing) {
                        active[at] = taken[at] = Evaluate(line.text, true) != 0;
                    } else {
                        // Inside a skipped block the condition is not evaluated. Setting taken
                        // keeps the block's ElseIf and Else branches off as well.
                        active[at] = false;
                        taken[at] = true;
                    }
                    break;
                }
                case FormulaLineKind::ElseIf: {
                    // Outside any block there is no branch to choose: the
                    // top level stays active.
                    if (level == 0) break;
                    const auto at = static_cast<std::size_t>(level);
                    // Once a branch is taken the condition is not evaluated, so it cannot report a
                    // failure or change a variable.
                    if (taken[at]) {
                        active[at] = false;
                    } else {
                        active[at] = taken[at] = Evaluate(line.text, true) != 0;
                    }
                    break;
                }
                case FormulaLineKind::Else: {
                    if (level == 0) break;
                    const auto at = static_cast<std::size_t>(level);
                    active[at] = !taken[at];
                    taken[at] = true;
                    break;
                }
                case FormulaLineKind::EndIf:
                    if (level == 0) {
                        formula_detail::Trace(TraceLog, "EvaluateFile:EndIf:level=-1 so set level=0");
                    } else {
                        --level;
                    }
                    break;
                case FormulaLineKind::Statement:
                    if (active[static_cast<std::size_t>(level)]) result = Evaluate(line.text, false);
                    break;
            }
        }
    } catch (...) {
        ErrorReport("EvaluateFile()|" + std::string(fileName) + "|");
    }
    return result;
}

}  // namespace terva
