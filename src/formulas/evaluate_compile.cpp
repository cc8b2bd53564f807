// The compiler: operator precedence into reverse-Polish items.
#include <array>
#include <cmath>
#include <exception>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/trim_text.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "formulas/formula_internal.h"

namespace terva {

namespace {

// Thrown inside the compile when a level's fixed room runs out.
struct LevelFull {
    // Points at a string literal at each throw, so nothing has to be freed.
    // CompileExpressionPrivate puts it after "Formula too complex: ".
    const char* what;
};

// Compares plain ASCII ranges, so the locale has no say and a negative char is harmless, which
// std::isdigit does not promise.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// Gives the run code for an operand followed at once by a binary operator, or 0 when the pair has
// none. Codes start at op::Count so they cannot clash with an opcode. The first half of the range
// is for constants and the second for variables: with N = kFusedCount / 2, the operator at index 2
// gives op::Count + 2 after a constant and op::Count + N + 2 after a variable.
std::int16_t formula_detail::FusedCode(std::int16_t operand, std::int16_t binary) {
    if (operand != op::Constant && operand != op::User) return 0;
    for (int i = 0; i < kFusedCount / 2; ++i) {
        if (kFusedOperators[i] == binary) {
            return static_cast<std::int16_t>(op::Count + (operand == op::User ? kFusedCount / 2 : 0) + i);
        }
    }
    return 0;
}

// Built at compile time: the compiler reads it at every step.
constinit const std::array<formula_detail::OperatorInfo, op::Count> formula_detail::kOperators = [] {
    using formula_detail::OperatorInfo;
    // Indexed by opcode. A code that is not set below keeps an empty name, which ScanOperator
    // skips.
    std::array<OperatorInfo, op::Count> t{};
    // Priority 255 marks an entry that stops the reduction loop in OperatorStep; among the others
    // the higher number binds tighter. A positive numArguments makes PushOperator open an argument
    // count, and -1 marks the symbols that finish an argument: the end, the comma and the closing
    // bracket.
    auto set = [&t](int code, const char* name, int priority, int numArguments) {
        t[static_cast<std::size_t>(code)] = OperatorInfo{name, priority, numArguments};
    };
    set(op::User, "USER", 0, 0);
    set(op::Sites, "SITES", 0, 0);
    set(op::Sites2, "SITES2", 0, 0);
    set(op::Export, "EXPORT", 0, 0);
    set(op::Readings, "READINGS", 0, 0);
    set(op::Bottom, "", 255, 1);
    set(op::LeftBracket, "(", 255, 1);
    set(op::Negate, "-", 18, 0);
    set(op::Not, "NOT", 8, 0);
    // The length is given because a string_view made from a plain "\0" would be empty.
    // ScanOperator passes over empty names before it looks for op::End, so the end of a formula
    // would then never be recognised.
    t[op::End] = OperatorInfo{std::string_view("\0", 1), 0, -1};
    set(op::Comma, ",", 0, -1);
    set(op::RightBracket, ")", 0, -1);
    set(op::Power, "^", 20, 0);
    set(op::Multiply, "*", 17, 0);
    set(op::Divide, "/", 17, 0);
    set(op::Add, "+", 14, 0);
    set(op::Subtract, "-", 14, 0);
    set(op::Equal, "=", 10, 0);
    set(op::NotEqual, "<>", 10, 0);
    set(op::LessEqual, "<=", 10, 0);
    set(op::Less, "<", 10, 0);
    set(op::GreaterEqual, ">=", 10, 0);
    set(op::Greater, ">", 10, 0);
    set(op::Mod, "MOD", 15, 0);
    set(op::And, "AND", 7, 0);
    set(op::Or, "OR", 6, 0);
    set(op::Xor, "XOR", 6, 0);
    set(op::Pi, "PI", 0, 0);
    set(op::Now, "NOW", 30, 0);
    set(op::Today, "TODAY", 30, 0);
    // Position in this list decides the opcode: the names must stand in the order of the codes
    // that follow op::Abs, and the loop bound must match their number.
    const char* oneArgument[] = {"ABS", "INT", "FIX", "SGN", "SQR", "LOG", "EXP", "SIN", "COS", "TAN", "ATN", "DOY"};
    for (int i = 0; i < 12; ++i) set(op::Abs + i, oneArgument[i], 30, 1);
    set(op::Min, "MIN", 30, 2);
    set(op::Max, "MAX", 30, 2);
    set(op::If, "IF", 30, 3);
    set(op::DateSerial, "DATESERIAL", 30, 3);
    set(op::TimeSerial, "TIMESERIAL", 30, 3);
    set(op::PredictDate, "PREDICTDATE", 30, 4);
    set(op::PredictAmount, "PREDICTAMOUNT", 30, 4);
    set(op::Lkv, "LKV", 30, 1);
    // The same rule as for the list above: "RATE" is op::Rate + 0, "CUM" is op::Rate + 1, and so
    // on.
    const char* rates[] = {"RATE", "CUM", "SM", "DIFF", "ADD", "AVG", "ACC"};
    for (int i = 0; i < 7; ++i) set(op::Rate + i, rates[i], 30, 1);
    set(op::Gdd, "GDD", 30, 4);
    set(op::DwuFile, "DWUFile", 30, 0);
    set(op::YValueByDate, "YVALUEBYDATE", 30, 2);
    set(op::StressAmt, "STRESSAMT", 30, 1);
    set(op::TargetAmt, "TARGETAMT", 30, 1);
    set(op::PredictedRz1, "PREDICTEDRZ1", 30, 1);
    set(op::TYRelative, "TYRELATIVE", 30, 1);
    set(op::TXRelative, "TXRELATIVE", 30, 1);
    set(op::DYRelative, "DYRELATIVE", 30, 1);
    set(op::DXRelative, "DXRELATIVE", 30, 1);
    return t;
}();

CEvaluate::CEvaluate() {
    dictionary_.reserve(51);
    // Because of this filler a real variable has an index of at least 1, which is what
    // SetVariableFormat checks.
    dictionary_.emplace_back();  // entry 0 is never used
    // These are empty pointers; NewLevel creates the state behind one when it is first asked for.
    levels_.resize(3);
}

CEvaluate::~CEvaluate() = default;

// Returns the compile state for a nesting level, creating it on first use and keeping it for later
// formulas. The vector holds pointers, so a reference to an outer level stays valid when a nested
// compile makes the vector grow.
CRPNS& CEvaluate::NewLevel(int level) {
    if (level < 0) Raise(vberr::Subscript);
    // Grows with room to spare: asking for level 3 of 3 slots gives 9, so levels 4 to 8 need no
    // further resize.
    if (static_cast<std::size_t>(level) >= levels_.size()) levels_.resize(static_cast<std::size_t>(level) + 6);
    auto& slot = levels_[static_cast<std::size_t>(level)];
    if (!slot) slot = std::make_unique<CRPNS>();
    return *slot;
}

void CEvaluate::ClearError() {
    errorCode_ = formula_error::None;
    errorDescription_.clear();
    errorExpression_.clear();
    errorCaret_ = 0;
}

// Builds the text for the message box: the description, a row of underscores ending in "|" as a
// pointer, then the formula. It is empty when no error is recorded.
std::string CEvaluate::ErrorDescription() const {
    if (errorDescription_.empty()) return {};
    std::string text = "Evaluate: " + errorDescription_ + "\r\n";
    // The max matters because a negative caret turned into size_t would ask for an enormous
    // string.
    text.append(static_cast<std::size_t>(std::max(errorCaret_, 0)), '_');
    text += "|\r\n";
    text += errorExpression_;
    return text;
}

// Records the error and hands back Step::Failure, so a step can end with "return Fail(...)". The
// caret is the position the main loop noted before it started the current item, not the place the
// scan had reached.
CEvaluate::Step CEvaluate::Fail(CRPNS& r, int code, std::string description) {
    errorCode_ = code;
    errorDescription_ = std::move(description);
    errorExpression_.assign(r.Formula());
    errorCaret_ = r.errorPosition;
    return Step::Failure;
}

// Expects the open bracket on top of the operator stack, which makes the entry below it the
// function to name in the message. OperatorStep has reduced the waiting operators down to that
// bracket before it calls this.
CEvaluate::Step CEvaluate::WrongArguments(CRPNS& r) {
    const int below = r.operatorSP - 1;
    const std::string_view name = below >= 0
                                      ? formula_detail::Operator(r.operatorStack[static_cast<std::size_t>(below)]).name
                                      : std::string_view();
    return Fail(r, formula_error::WrongArguments, "Wrong number of arguments for " + std::string(name));
}

// This form reports a failure to the user itself; the form with an error argument leaves that to
// the caller.
bool CEvaluate::CompileExpression(std::string_view expression) {
    std::string error;
    if (CompileExpression(expression, error)) return true;
    ShowFailure(error);
    return false;
}

bool CEvaluate::CompileExpression(std::string_view expression, std::string& error) {
    error.clear();
    // One leading "=" is dropped, as in a spreadsheet cell: "=A+1" is compiled as "A+1".
    formula_.assign(!expression.empty() && expression.front() == '=' ? expression.substr(1) : expression);
    if (CompileExpressionPrivate()) return true;
    error = ErrorDescription().empty() ? errorDescription_ : ErrorDescription();
    return false;
}

// Alternates between two states: waiting for an operand or waiting for an operator. Operands go
// straight to the compiled list, while operators wait on a stack until one of lower or equal
// priority, a closing symbol or the end releases them. For "1+2*3" the list becomes 1 2 3 * +. The
// reason for a failure is left in the error members.
bool CEvaluate::CompileExpressionPrivate() {
    CRPNS& r = Level(currentRPN_);
    // Called for the outermost compile only. A nested one, started while the parameters of a
    // function are read, belongs to the same formula.
    if (compileDepth_ == 0) Rates().BeginFormula();
    // A compile that failed while a lookup or rate function waited for its
    // operand must not leave that function pending for this one.
    specialFunction_ = -99;
    r.Reset(formula_, logical_);
    ClearError();
    // Leaves before compileDepth_ is raised, so the counter needs no correction on this path.
    if (formula_.empty()) {
        errorDescription_ = "No formula";
        errorCaret_ = 0;
        return false;
    }
    ++compileDepth_;
    // Asked once per compile, not at every item; a nested compile asks for
    // its own and gives this one's back.
    const bool outerTrace = traceDetail_;
    traceDetail_ = formula_detail::Tracing(TraceDetail1);
    Step step = Step::Continue;
    try {
        // The bottom entry stops every reduction and opens an argument count of 1, which the end
        // of the text brings to 0. The whole formula is thus checked like one bracketed argument.
        PushOperator(r, op::Bottom);
        // Positions in the text count from 1, so a substr on the expression has to subtract 1.
        r.index = 1;
        while (step == Step::Continue) {
            r.SkipBlanks();
            // Noted after the blanks are skipped, so the error pointer refers to the start of the
            // item being read.
            r.errorPosition = r.index;
            step = r.waitForOperator ? OperatorStep(r) : OperandStep(r);
        }
    } catch (const LevelFull& full) {
        step = Fail(r, formula_error::TooComplex, std::string("Formula too complex: ") + full.what);
    } catch (...) {
        const ErrorInfo error = CurrentError();
        terva::ErrorReport("CParser:CompileExpressionPrivate()", false, true);
        step = Fail(r, formula_error::ServiceFailed, error.description);
    }
    // Both handlers turn an exception into a failed step, so the depth and the trace flag are put
    // back after a throw as well.
    --compileDepth_;
    traceDetail_ = outerTrace;
    return step == Step::Success;
}

// Puts an operator, bracket or function on the waiting stack. An entry that takes arguments also
// opens a count of those still to come; Negate, Not and the binary operators have 0 in the table
// and open none.
void CEvaluate::PushOperator(CRPNS& r, std::int16_t code) {
    if (r.operatorSP >= CRPNS::kMaxOperators) throw LevelFull{"more than 30 waiting operators and brackets"};
    ++r.operatorSP;
    r.operatorStack[static_cast<std::size_t>(r.operatorSP)] = code;
    const int n = formula_detail::Operator(code).numArguments;
    if (n > 0) {
        if (r.argumentSP >= CRPNS::kMaxOperators) throw LevelFull{"more than 30 open brackets and functions"};
        ++r.argumentSP;
        r.numArgumentsStack[static_cast<std::size_t>(r.argumentSP)] = static_cast<std::int16_t>(n);
        r.waitForOperator = false;
    }
}

// Adds one item in running order and returns it so that the caller can fill in its number,
// reference or index. Items count from 1. An operand may get a fused run code once the operator
// after it is known, but its opcode stays as it was, and RPNExpression relies on that.
CompiledItem& CEvaluate::AppendItem(CRPNS& r, std::int16_t code) {
    if (r.compiledCount >= CRPNS::kMaxItems) throw LevelFull{"more than 200 items"};
    if (r.compiledCount > 0) {
        CompiledItem& before = r.compiled[static_cast<std::size_t>(r.compiledCount)];
        // The operand just before a binary operator is its right operand.
        if (before.runCode == before.opcode) {
            if (const std::int16_t fused = formula_detail::FusedCode(before.opcode, code)) before.runCode = fused;
        }
    }
    ++r.compiledCount;
    CompiledItem& item = r.compiled[static_cast<std::size_t>(r.compiledCount)];
    item.opcode = code;
    item.runCode = code;
    // The end marker moves along with each append, so the list is closed even when the compile
    // stops halfway. At the limit it lands in slot kMaxItems + 1, which the array must have.
    r.compiled[static_cast<std::size_t>(r.compiledCount) + 1].runCode = CRPNS::kEndOfRun;
    return item;
}

void CEvaluate::Append(CRPNS& r, std::int16_t code) { AppendItem(r, code); }

// Reads the operator at r.index and moves past it, or returns 0 and leaves the index alone. The
// first match in code order wins, so "<=" and "<>" need lower codes than "<", or "a<=b" would be
// read as "<" followed by "=".
std::int16_t CEvaluate::ScanOperator(CRPNS& r) const {
    static const auto names = [] {
        std::array<std::string_view, op::Xor + 1> table{};
        for (std::int16_t code = op::End; code <= op::Xor; ++code) {
            table[static_cast<std::size_t>(code)] = formula_detail::Operator(code).name;
        }
        return table;
    }();
    // The names in the table are in capitals and the text is raised to match, so "mod" and "MOD"
    // are the same operator.
    const char first = UpperAscii(r.At(r.index));
    for (std::int16_t code = op::End; code <= op::Xor; ++code) {
        const std::string_view name = names[static_cast<std::size_t>(code)];
        // Must come before front(), which may not be called on an empty name.
        if (name.empty()) continue;
        // Most operators differ in their first character.
        if (code != op::End && name.front() != first) continue;
        if (code == op::End) {
            // Only the marker that ends the text ends it; a NUL inside the
            // text is no operator.
            if (r.AtEnd(r.index)) {
                ++r.index;
                return code;
            }
            continue;
        }
        bool match = true;
        for (std::size_t i = 0; i < name.size() && match; ++i) {
            const int at = r.index + static_cast<int>(i);
            match = !r.AtEnd(at) && UpperAscii(r.At(at)) == name[i];
        }
        if (match) {
            r.index += static_cast<int>(name.size());
            return code;
        }
    }
    return 0;
}

// Finds the opcode for a name at an operand position; 0 means that it is no function and
// VariableOperand takes it.
std::int16_t CEvaluate::LookupFunction(std::string_view name) {
    // A dot marks a season file. This test is the way to op::DwuFile, whose table name has small
    // letters and is therefore left out of the map below.
    if (name.find('.') != std::string_view::npos) return op::DwuFile;
    // Every name of a formula comes here, variables too: one hash look-up
    // without regard to case, for the name and for its form with "@".
    static const std::unordered_map<std::string_view, std::int16_t, NameHash, NameEqual> functions = [] {
        std::unordered_map<std::string_view, std::int16_t, NameHash, NameEqual> map;
        for (std::int16_t code = op::Pi; code < op::Count; ++code) {
            const std::string_view function = formula_detail::Operator(code).name;
            // Only names in capitals can match a name made capital.
            if (function != UpperAscii(function)) continue;
            map.emplace(function, code);
        }
        return map;
    }();
    // Most names are variables: the first letter and the length of a name
    // rule out nearly all of them before any hashing.
    static const auto possible = [] {
        std::array<std::uint32_t, 26> lengths{};
        for (const auto& [function, code] : functions) {
            // Bit n of a letter's entry says that some function beginning with that letter has n
            // characters. "SIN" sets bit 3 for S; no function with S has four letters, so "SOIL"
            // is turned away without hashing. Shifting a 32-bit value by 32 or more is undefined,
            // hence the size test here and in mayBe. The index expects names that begin with a
            // capital A to Z.
            if (function.size() < 32)
                lengths[static_cast<std::size_t>(function.front() - 'A')] |= 1u << function.size();
        }
        return lengths;
    }();
    const auto mayBe = [](std::string_view s) {
        const char first = UpperAscii(s.front());
        return first >= 'A' && first <= 'Z' && s.size() < 32 &&
               (possible[static_cast<std::size_t>(first - 'A')] >> s.size() & 1u) != 0;
    };
    if (!name.empty() && mayBe(name)) {
        if (const auto it = functions.find(name); it != functions.end()) return it->second;
    }
    if (name.size() > 1 && name.front() == '@' && mayBe(name.substr(1))) {
        if (const auto it = functions.find(name.substr(1)); it != functions.end()) return it->second;
    }
    // NOT is a prefix operator: OperandStep pushes it and goes on to its operand, with no bracket
    // required.
    if (EqualNoCase(name, "NOT")) return op::Not;
    return 0;
}

// Reads a number or a #date# and leaves the index just behind it. A date that cannot be read
// becomes 0, whereas a missing closing "#" or a number out of range fails the compile.
CEvaluate::Step CEvaluate::ReadLiteral(CRPNS& r, double& value) {
    const int start = r.index;
    if (r.At(r.index) == '#') {
        // The opening "#" stands at start counted from 1, so start used as an offset from 0 is
        // already the character after it. For "#1/2#" at position 1, close is 5 and the text is
        // substr(1, 3), "1/2".
        int close = r.index + 1;
        while (!r.AtEnd(close) && r.At(close) != '#') ++close;
        if (r.AtEnd(close)) return Fail(r, formula_error::Syntax, "Syntax Error: date without closing #");
        const std::string_view text =
            std::string_view(r.expression)
                .substr(static_cast<std::size_t>(start), static_cast<std::size_t>(close - start - 1));
        // Formulas are kept in shared files: one typed under another
        // language holds its month names.
        value = ReadDateTimeInAnyLanguage(text).value_or(0.0);
        r.index = close + 1;
        return Step::Continue;
    }
    while (IsDigit(r.At(r.index))) ++r.index;
    // A short whole number (most literals) is exact without the general reader.
    if (const int digits = r.index - start; digits > 0 && digits <= 15) {
        const char after = r.At(r.index);
        if (after != '.' && after != 'E' && after != 'e' && after != 'D' && after != 'd') {
            double whole = 0;
            for (int i = start; i < r.index; ++i) whole = whole * 10 + (r.At(i) - '0');
            value = whole;
            return Step::Continue;
        }
    }
    if (r.At(r.index) == '.') {
        ++r.index;
        while (IsDigit(r.At(r.index))) ++r.index;
    }
    const char e = r.At(r.index);
    if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
        ++r.index;
        if (r.At(r.index) == '+' || r.At(r.index) == '-') ++r.index;
        while (IsDigit(r.At(r.index))) ++r.index;
    }
    const std::string_view text =
        std::string_view(r.expression)
            .substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(r.index - start));
    // Every literal is read as a double: a whole number beyond 32 bits is as
    // good a constant as one with a decimal point.
    try {
        value = Val(text);
    } catch (const VbError&) {
        return Fail(r, formula_error::NumberOutOfRange, "Number out of range: " + std::string(text));
    }
    return Step::Continue;
}

// Handles whatever may stand where a value is expected. A sign, an opening bracket, NOT or a
// function name keeps the compiler waiting for an operand; a literal, a variable or a function
// without arguments supplies it and raises r.sp, the number of values the compiled items would
// leave behind so far.
CEvaluate::Step CEvaluate::OperandStep(CRPNS& r) {
    const char c = r.At(r.index);
    if (IsDigit(c) || c == '.' || c == '#') {
        double value = 0;
        if (ReadLiteral(r, value) == Step::Failure) return Step::Failure;
        if (r.operatorStack[static_cast<std::size_t>(r.operatorSP)] == op::Negate) {
            value = -value;
            --r.operatorSP;
        }
        if (specialFunction_ > 0 && CompileSpecials(r, NumberText(value)) == Step::Failure) return Step::Failure;
        AppendItem(r, op::Constant).number = value;
        ++r.sp;
        if (traceDetail_) {
            const char next = r.At(r.index);
            formula_detail::Trace(TraceDetail1,
                                  "numeric constant| " + (next ? std::string(1, next) : std::string()) + "|");
        }
        r.waitForOperator = true;
        return Step::Continue;
    }
    // A leading plus changes nothing, so it leaves no item.
    if (c == '+') {
        ++r.index;
        return Step::Continue;
    }
    if (c == '-') {
        // Pushed without releasing waiting operators, because they still lack their right operand.
        // "a*-b" therefore compiles to a b, then the negation, then the multiplication.
        PushOperator(r, op::Negate);
        ++r.index;
        return Step::Continue;
    }
    if (c == '(') {
        PushOperator(r, op::LeftBracket);
        ++r.index;
        return Step::Continue;
    }
    if (IsLetter(c) || c == '@') {
        const std::string_view name = r.GetName();
        const std::int16_t code = LookupFunction(name);
        if (code == op::Not) {
            PushOperator(r, op::Not);
            return Step::Continue;
        }
        if (code == 0) return VariableOperand(r, name);
        if (code == op::DwuFile) return SeasonFileOperand(r, name);
        if (formula_detail::Operator(code).numArguments > 0) {
            if (r.At(r.index) != '(') return Fail(r, formula_error::Syntax, "Syntax Error: missing brackets");
            // Arms the handling of lookup and rate functions: the next literal or variable will
            // call CompileSpecials. Any other function that takes arguments disarms it.
            specialFunction_ = code >= op::Lkv && code <= op::Acc ? code : -99;
            PushOperator(r, code);
            // The bracket is pushed above the function, and its own count of 1 is dropped again
            // below, so commas count against the function. For MAX the count starts at 2, the
            // comma makes it 1 and the closing bracket 0.
            PushOperator(r, op::LeftBracket);
            ++r.index;
            --r.argumentSP;
            return Step::Continue;
        }
        Append(r, code);
        ++r.sp;
        if (traceDetail_) {
            formula_detail::Trace(TraceDetail1, "zero arguments function:opcode(" + std::to_string(code) +
                                                    ")=" + std::string(formula_detail::Operator(code).name));
        }
        r.waitForOperator = true;
        // Empty brackets are optional after a function without arguments: "NOW" and "NOW()"
        // compile alike.
        if (r.At(r.index) == '(' && r.At(r.index + 1) == ')') r.index += 2;
        return Step::Continue;
    }
    if (r.AtEnd(r.index)) return Fail(r, formula_error::Syntax, "Syntax Error: unexpected end of expression");
    return Fail(r, formula_error::Syntax, "Syntax Error: unknown symbol");
}

// Turns a name into an operand. A name that nobody knows becomes the constant 0 instead of an
// error, unless it stands before "=" as the first item, in which case it is added to the
// dictionary.
CEvaluate::Step CEvaluate::VariableOperand(CRPNS& r, std::string_view name) {
    VarRef ref = GetSlot(name);
    const bool assignment = r.compiledCount == 0 && r.At(r.index) == '=';
    if (!ref.Found() && assignment) {
        ref = VarRef{VarKind::Dictionary, AddToDictionary(name)};
    }
    if (assignment && ref.kind == VarKind::Dictionary) {
        // Also done for a variable that existed before; the index is kept rather than a pointer,
        // so growth of the dictionary does no harm.
        lastVariable_ = ref.index;
        r.assignTarget = ref.index;
    }
    if (specialFunction_ > 0) {
        if (CompileSpecials(r, name) == Step::Failure) return Step::Failure;
        specialFunction_ = -99;
    }
    if (!ref.Found()) {
        AppendItem(r, op::Constant).number = 0.0;
    } else if (ref.kind == VarKind::Site && (scope_ & scope::Readings)) {
        // Site fields are fixed while a readings formula runs over the columns.
        double value = 0;
        // The value is read now and stored as a constant, 0 when there is no site, so the compiled
        // items stay tied to this site and need a new compile for another one.
        if (sources_.site) value = formula_detail::ValueOrZero(sources_.site->GetFieldByNumber(ref.index));
        AppendItem(r, op::Constant).number = value;
    } else {
        std::int16_t code = op::User;
        switch (ref.kind) {
            case VarKind::Dictionary: code = op::User; break;
            case VarKind::Readings: code = op::Readings; break;
            case VarKind::Site: code = op::Sites; break;
            case VarKind::Export: code = op::Export; break;
            case VarKind::SitesGrid: code = op::Sites2; break;
            case VarKind::None: break;
        }
        AppendItem(r, code).ref = ref;
    }
    ++r.sp;
    r.waitForOperator = true;
    return Step::Continue;
}

CEvaluate::Step CEvaluate::SeasonFileOperand(CRPNS& r, std::string_view name) {
    // Index 0 stands for a file that was not found, and having no source of season files gives the
    // same result.
    const int index = sources_.seasonFiles ? sources_.seasonFiles->Initialise(name, 0) : 0;
    if (index == 0) return Fail(r, formula_error::FileNotFound, "File not found: " + std::string(name));
    AppendItem(r, op::DwuFile).index = index;
    ++r.sp;
    if (traceDetail_) {
        formula_detail::Trace(TraceDetail1, "DWUfile=" + std::string(name) + ":opcode(" + std::to_string(op::DwuFile) +
                                                ")=DWUFile:field=" + std::to_string(index));
    }
    r.waitForOperator = true;
    return Step::Continue;
}

// Reads one operator, first releases the waiting operators that bind at least as tightly, then
// pushes the new one or closes an argument, a bracket or the formula.
CEvaluate::Step CEvaluate::OperatorStep(CRPNS& r) {
    const char before = r.At(r.index - 1);
    const std::int16_t code = ScanOperator(r);
    if (code == 0) return Fail(r, formula_error::UnknownOperator, "Unknown operator: ");
    if (code >= op::Mod && code <= op::Xor) {
        const char after = r.At(r.index);
        // Word operators need a blank or bracket on both sides, so that they cannot run into a
        // name or number: "a MOD b" and "(a)MOD(b)" pass, "5MOD 3" does not.
        if (!((before == ' ' || before == ')') && (after == ' ' || after == '('))) {
            return Fail(r, formula_error::Syntax, "Syntax Error: ");
        }
    }
    // After a closing bracket the value is complete, so another operator must follow it.
    if (code != op::RightBracket) r.waitForOperator = false;
    const int priority = formula_detail::Operator(code).priority;
    for (;;) {
        const std::int16_t top = r.operatorStack[static_cast<std::size_t>(r.operatorSP)];
        const formula_detail::OperatorInfo& info = formula_detail::Operator(top);
        // Equal priority releases the waiting operator, which makes operators group from the left:
        // "8-3-2" becomes 8 3 - 2 -, giving 3. An open bracket or the bottom entry ends the loop
        // whatever the new operator is.
        if (info.priority == 255 || info.priority < priority) break;
        // Each released entry gets the index, though it belongs to lookup and rate functions. Such
        // a function is released by the first operator after its closing bracket, before another
        // operand can replace specialIndex_.
        AppendItem(r, top).index = specialIndex_;
        if (info.numArguments < 1) {
            // A binary operator turns two values into one. Negate and Not replace one value by
            // one, so the count stays as it is.
            if (top >= op::Power) {
                --r.sp;
                if (traceDetail_) {
                    formula_detail::Trace(TraceDetail1, "decrement:binary operator(" + std::to_string(top) + ")= '" +
                                                            std::string(info.name) + "'");
                }
            }
        } else {
            // A function replaces its arguments by one result: IF takes 3 and lowers the count by
            // 2, ABS takes 1 and leaves it unchanged.
            r.sp -= info.numArguments - 1;
            if (traceDetail_) {
                formula_detail::Trace(TraceDetail1, "AddToRPN:num arguments=" + std::to_string(info.numArguments) +
                                                        ":opcode(" + std::to_string(top) +
                                                        ")=" + std::string(info.name));
            }
        }
        --r.operatorSP;
        if (r.operatorSP < 0 || r.sp < 1) return Fail(r, formula_error::Syntax, "Syntax Error: ");
    }
    // The count of the innermost open bracket or function, or that of the bottom entry outside all
    // brackets.
    auto& count = r.numArgumentsStack[static_cast<std::size_t>(r.argumentSP)];
    if (formula_detail::Operator(code).numArguments == -1) {
        --count;
        if (count < 0) return WrongArguments(r);
    }
    switch (code) {
        case op::End:
            // Only the bottom entry may be left. "(1+2" still has its bracket here, so operatorSP
            // is 2.
            if (r.operatorSP != 1) return Fail(r, formula_error::Syntax, "Syntax Error: ");
            if (count != 0) return WrongArguments(r);
            return Step::Success;
        case op::Comma:
            // A comma promises a further argument. In "MAX(1,2,3)" the second comma brings the
            // count from 1 to 0, so there is no room for the third.
            if (count == 0) return WrongArguments(r);
            r.waitForOperator = false;
            return Step::Continue;
        case op::RightBracket:
            // The loop above stops at a bracket or at the bottom entry; the bottom entry here
            // means a closing bracket that was never opened.
            if (r.operatorStack[static_cast<std::size_t>(r.operatorSP)] != op::LeftBracket) {
                return Fail(r, formula_error::Syntax, "Syntax Error: ");
            }
            if (count != 0) return WrongArguments(r);
            // The bracket leaves no item. A function below it stays on the stack, and its priority
            // of 30 releases it at the next operator.
            --r.operatorSP;
            --r.argumentSP;
            return Step::Continue;
        default: PushOperator(r, code); return Step::Continue;
    }
}

// Takes the parameters after the first operand of a lookup or rate function as text, not as
// compiled items. In "LKV(x,tab,2)" the text after x is ",tab,2", which splits into "", "tab" and
// "2". The caller appends x itself afterwards.
CEvaluate::Step CEvaluate::CompileSpecials(CRPNS& r, std::string_view firstOperand) {
    // Copied because evaluating a parameter may start a nested compile, which resets
    // specialFunction_.
    const int code = specialFunction_;
    int close = r.index;
    while (!r.AtEnd(close) && r.At(close) != ')') ++close;
    // Without a closing bracket the compile is bound to fail, and the normal scan is left to
    // report it.
    if (r.AtEnd(close)) {
        specialFunction_ = -99;
        return Step::Continue;
    }
    const std::string_view rest =
        std::string_view(r.expression)
            .substr(static_cast<std::size_t>(r.index) - 1, static_cast<std::size_t>(close - r.index));
    if (traceDetail_) formula_detail::Trace(TraceDetail1, "OtherParameters=" + std::string(rest));
    std::vector<std::string> parameters;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = rest.find(',', from);
        parameters.emplace_back(
            rest.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    const std::string name(formula_detail::Operator(code).name);
    // Whatever stands between the first operand and the first comma would
    // never be compiled: refuse it rather than drop it.
    if (!TrimView(parameters[0]).empty()) {
        return Fail(r, formula_error::Syntax, "Syntax Error: the first argument of " + name + " must be one operand");
    }
    // A lookup needs at least the name of its table, which is parameter 1.
    if (code == op::Lkv && parameters.size() < 2) return WrongArguments(r);
    try {
        if (code == op::Lkv) {
            LookupParameters p;
            p.file = parameters[1];
            // A parameter that is missing or blank leaves the default of its field in place.
            auto given = [&parameters](std::size_t i) {
                return i < parameters.size() && !TrimView(parameters[i]).empty();
            };
            if (given(2)) p.mode = parameters[2];
            if (given(3)) p.colIn = CInt(Val(parameters[3]));
            if (given(4)) p.colOut = CInt(Val(parameters[4]));
            if (given(5)) p.numHeaders = CInt(Val(parameters[5]));
            if (given(6)) p.period = Evaluate(parameters[6], false);
            if (given(7)) p.adjustDates = CInt(formula_detail::NumberOrZero(Variant(parameters[7])));
            specialIndex_ = sources_.lookups ? sources_.lookups->Initialise(p) : 0;
        } else {
            specialIndex_ = Rates().MakeSet(firstOperand, parameters, code);
        }
    } catch (...) {
        ErrorReport("CompileSpecials");
        // The function finds nothing rather than another formula's table or set.
        specialIndex_ = code == op::Lkv ? 0 : -1;
        specialFunction_ = -99;
        return Step::Continue;
    }
    // Continues at the closing bracket, so OperatorStep sees a call with one argument. That is why
    // the table gives 1 for these functions.
    r.index = close;
    specialFunction_ = -99;
    return Step::Continue;
}

// Lists the items in running order, each after a blank, so "A+B" gives " A B +". It goes by the
// opcode, not the run code, so fused items still show their operand.
std::string CEvaluate::RPNExpression() {
    CRPNS& r = Level(currentRPN_);
    std::string text;
    for (int i = 1; i <= r.compiledCount; ++i) {
        const CompiledItem& item = r.compiled[static_cast<std::size_t>(i)];
        text += ' ';
        if (item.opcode == op::Constant) {
            text += NumberText(item.number);
        } else if (item.opcode == op::User) {
            text += VariableName(item.ref.index);
        } else {
            text += formula_detail::Operator(item.opcode).name;
        }
    }
    return text;
}

// Looks at the first character only: "A-1" passes, "-1" does not.
bool CEvaluate::IsAlphaNumeric(std::string_view text) {
    if (text.empty()) return false;
    return IsLetter(text.front()) || IsDigit(text.front());
}

bool CEvaluate::IsAlpha(std::string_view text) {
    if (text.empty()) return false;
    return std::string_view("#@0123456789").find(UpperAscii(text)) == std::string_view::npos;
}

// A dot counts as well, so "2.5" and a file name with an extension are not single terms.
bool CEvaluate::IsSingleTerm(std::string_view text) {
    return text.find_first_of("+-/*@=().><") == std::string_view::npos;
}

}  // namespace terva
