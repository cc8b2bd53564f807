#pragma once
// The formula parser: compiles an infix formula into reverse-Polish items,
// runs them on a value stack, and keeps the named variables and the scope in
// which names resolve. One program-wide instance, VQ().
//
// Two ways in: Evaluate compiles and runs a text once on a level of its own;
// callers that apply one formula to many columns or days compile it once
// (CompileExpression) and run it as often as they need
// (EvaluateCompiledExpression), which allocates nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/text/case_text.h"
#include "base/vb/variant.h"
#include "formulas/formula_file.h"
#include "formulas/formula_sources.h"
#include "formulas/rate_functions.h"
#include "formulas/rpn_level.h"

namespace terva {

// Operator and function codes of compiled items.
namespace op {
enum : std::int16_t {
    Constant = 1,
    User = 2,
    Sites = 3,
    Sites2 = 4,
    Export = 5,
    Readings = 6,
    Bottom = 10,
    LeftBracket = 11,
    Negate = 12,
    Not = 13,
    End = 14,
    Comma = 15,
    RightBracket = 16,
    Power = 17,
    Multiply = 18,
    Divide = 19,
    Add = 20,
    Subtract = 21,
    Equal = 22,
    NotEqual = 23,
    LessEqual = 24,
    Less = 25,
    GreaterEqual = 26,
    Greater = 27,
    Mod = 28,
    And = 29,
    Or = 30,
    Xor = 31,
    Pi = 32,
    Now = 33,
    Today = 34,
    Abs = 35,
    Int = 36,
    Fix = 37,
    Sgn = 38,
    Sqr = 39,
    Log = 40,
    Exp = 41,
    Sin = 42,
    Cos = 43,
    Tan = 44,
    Atn = 45,
    Doy = 46,
    Min = 47,
    Max = 48,
    If = 49,
    DateSerial = 50,
    TimeSerial = 51,
    PredictDate = 52,
    PredictAmount = 53,
    Lkv = 54,
    Rate = 55,
    Cum = 56,
    Sm = 57,
    Diff = 58,
    AddRate = 59,
    Avg = 60,
    Acc = 61,
    Gdd = 62,
    DwuFile = 63,
    YValueByDate = 64,
    StressAmt = 65,
    TargetAmt = 66,
    PredictedRz1 = 67,
    TYRelative = 68,
    TXRelative = 69,
    DYRelative = 70,
    DXRelative = 71,
    Count = 72,
};
}

// Error codes of a compile or a run (ErrorCode).
namespace formula_error {
enum : int {
    None = 0,  // also "No formula"
    Syntax = 1,
    TooComplex = 2,  // more items, waiting operators or brackets than a level holds
    UnknownOperator = 3,
    WrongArguments = 4,
    FileNotFound = 5,
    NumberOutOfRange = 6,  // a literal beyond the range of numbers
    DivideByZero = 7,
    ServiceFailed = 8,  // a source or service failed while compiling
};
}

// Scope bits: which sources names resolve in.
namespace scope {
enum : int {
    Dictionary = 1,
    Export = 4,
    SitesGrid = 8,
    Site = 16,
    Readings = 32,
    SeasonFileAtCurrentDate = 128,
};
}

// The no-value mark: results at or beyond it in either direction are Null.
inline constexpr double kNoValue = -1e37;

class CEvaluate {
public:
    CEvaluate();
    ~CEvaluate();
    CEvaluate(const CEvaluate&) = delete;
    CEvaluate& operator=(const CEvaluate&) = delete;

    // --- Compiling ---
    // Compiles into the current level without running; shows the composed
    // description and answers false when the compile fails.
    bool CompileExpression(std::string_view expression);
    // The same without a box or a trace line: a failure's composed
    // description goes to error (cleared on success), for a caller that
    // reports it its own way. Not counted in an open error batch.
    bool CompileExpression(std::string_view expression, std::string& error);
    // Whether a text compiles, for a caller that only asks if it is a
    // formula: compiled on a level of its own, so code being run on the
    // current level stays; a failure goes to the trace, not to the user.
    bool Compiles(std::string_view expression);
    // The compiled items of the current level, each after a blank.
    std::string RPNExpression();
    Variant DefaultValue() const { return Variant::Null(); }

    int ErrorCode() const { return errorCode_; }
    // "Evaluate: " + the description, a line of "_" ending in "|" under the
    // place of the error, and the formula; "" when there is no error.
    std::string ErrorDescription() const;
    long ErrorPosition() const { return 0; }
    // The stored description alone.
    const std::string& ErrorText() const { return errorDescription_; }

    // The dictionary entry that the last formula beginning "name =" assigns.
    int LastVariable() const { return lastVariable_; }
    void SetLastVariable(int entry) { lastVariable_ = entry; }

    void SetLogical(bool logical) { logical_ = logical; }
    void SetRaiseErrors(bool raise) { raiseErrors_ = raise; }
    void SetAutoCreateVariables(bool create) { autoCreateVariables_ = create; }

    // --- Evaluating ---
    // Compiles and runs a text on the level above the current one; 0 for an
    // empty text, a failed compile or no value.
    double Evaluate(std::string_view expression, bool logical = false);
    // Runs the current level's code: a number, a truth value for a logical
    // formula, or Null.
    Variant EvaluateCompiledExpression();
    double MyNow() const;
    int CurrentRPN() const { return currentRPN_; }
    int LevelCount() const { return static_cast<int>(levels_.size()); }

    // While a batch is open, the first failed compile or run of the batch is
    // shown, the others only traced; a single evaluation shows each.
    void BeginErrorBatch();
    // Closes the batch; answers its failures.
    int EndErrorBatch();
    // While quiet, no failure is shown, each is traced: the caller reports
    // them its own way, once. Nests, also within a batch.
    void BeginQuietErrors() { ++quietDepth_; }
    void EndQuietErrors() {
        if (quietDepth_ > 0) --quietDepth_;
    }
    // Failures met so far (shown or not), to tell whether one evaluation failed.
    long FailureCount() const { return failureCount_; }

    // --- Scope and names ---
    void SetScope(int mask, std::string_view calledBy = {});
    int Scope() const { return scope_; }
    bool HasScope(int bits) const { return (usedSources_ & bits) != 0; }
    // The reference of a name in the scope in force; not Found() when none.
    VarRef GetSlot(std::string_view name);
    bool GetNumericVariable(const VarRef& ref, double& value);
    std::string GetTextVariable(const VarRef& ref);
    double FindVariable(std::string_view name);
    std::string FindTextVariable(std::string_view name);

    // --- The dictionary ---
    // Whether the name, blanks trimmed, is a variable: in the dictionary's
    // scope it is found before any field of that name.
    bool HasVariable(std::string_view name) const;
    int AssignText(std::string_view name, std::string_view text);
    int AssignValue(std::string_view name, double value, std::string_view format = {});
    void PutAnyText(std::string_view text, const VarRef& ref);
    void ClearVariable(std::string_view name);
    void RemoveVariableFromDictionary(std::string_view name);
    int VariablesCount() const { return static_cast<int>(dictionary_.size()) - 1; }
    int VariableCount() const { return VariablesCount(); }
    std::string VariableName(int i) const;
    std::string VariableValue(int i) const;
    std::string VariableFormat(int i) const;

    void SetCurrentDate(double date);
    double CurrentDate() const { return currentDate_; }

    double EvaluateCoordinate(const Variant& value);
    bool DoWhere(const Variant& formula);

    // --- Small text tests ---
    static bool IsAlphaNumeric(std::string_view text);
    static bool IsAlpha(std::string_view text);
    static bool IsSingleTerm(std::string_view text);

    // --- Sources ---
    void SetSources(const FormulaSources& sources) { sources_ = sources; }
    const FormulaSources& Sources() const { return sources_; }

    // --- Rate functions ---
    // Names the readings row that the next compiled formula fills (CUM and
    // ACC continue from its earlier values).
    void InitialiseRateStuff(std::string_view thisRow) { Rates().InitialiseRateStuff(thisRow); }
    // The parser's own rate functions, used when the sources bring none.
    CRateFunctions& OwnRateFunctions() { return ownRates_; }

    // --- Text expansion and formula rewriting ---
    // Replaces the placeholders of a text: "%name%", "%formula:format%",
    // "%formula:format:label flag%", and "\name" in a text without "%". One
    // pass from left to right: what a placeholder gives is never expanded
    // again, so text from data is never run as a formula and every expansion
    // ends. "%%" and a backslash before a character that starts no name give
    // the character itself. With AllowTextAssign, "name = text" assigns the
    // expansion to the variable. Failures are reported and give "".
    std::string Expand(std::string_view text);
    // The variable's text when the text names one, else Expand of the text.
    std::string ExpandText(std::string_view text);
    bool AllowTextAssign() const { return allowTextAssign_; }
    void SetAllowTextAssign(bool allow) { allowTextAssign_ = allow; }
    // Every "OPTION(n)" replaced by graph option n as a whole number.
    // Failures are reported and give "".
    std::string ReplaceOption(std::string_view formula);
    // 0 no simple formula, 1 a number, 2 name, name +- number, number +- name,
    // 3 name */ number, number */ name; the name in field for 2 and 3.
    int IsSimpleFormula(std::string_view formula, std::string& field);
    // Rewrites a simple formula so that it gives the target; true when a new
    // formula was made.
    bool AdjustSimpleFormula(std::string_view formula, double target, std::string& newFormula);
    // Looks like a file name rather than a formula.
    static bool IsRDIFile(std::string_view text);

    // --- Start-up, global water use, formula files ---
    // Assigns the predefined variables and evaluates every global formula;
    // false when an error ended it early.
    bool InitialiseParser();
    bool EvaluateAllGlobalFormulas();
    double GDWU() const { return gdwu_; }
    void SetGDWU(double value) { gdwu_ = value; }
    const std::string& GDWUFormula() const { return gdwuFormula_; }
    void SetGDWUFormula(std::string_view formula) { gdwuFormula_.assign(formula); }
    // GDWU from GDWUFormula (0 for none); leaves the scope at the dictionary.
    void EvaluateGDWU();
    // Runs a formula file (resolved against the shared folder) with its
    // If / ElseIf / Else / EndIf blocks; the value of the last statement run,
    // 0 when none ran or the file cannot be read. A file is read once per run.
    double EvaluateFile(std::string_view fileName);
    // The number of formula files read so far.
    int FilesCount() const { return static_cast<int>(files_.size()); }
    // Sets a dictionary entry's display format.
    void SetVariableFormat(int entry, std::string_view format);

private:
    friend class CRateFunctions;

    struct FormulaFile {
        std::string name;
        std::vector<FormulaFileLine> lines;
    };
    IRateFunctions& Rates() { return sources_.rates ? *sources_.rates : ownRates_; }
    int LoadFile(std::string_view fileName);
    void ExpandPlaceholder(std::string_view inner, std::string& out);
    std::string FormulaNumber(double value, const char* pattern);
    struct Entry {
        std::string name;
        Variant value;
        std::string format;
        mutable double number = 0;  // the value as a number, kept until it changes
        mutable bool numberKnown = false;
        void Set(Variant v) {
            value = std::move(v);
            numberKnown = false;
        }
        void SetText(std::string_view text) {
            value.SetText(text);
            numberKnown = false;
        }
    };
    // Names without regard to case (ASCII letters), in line: every name of
    // every compile is looked up.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            std::size_t h = 14695981039346656037ull;
            for (char c : s) {
                h ^= static_cast<unsigned char>(UpperAscii(c));
                h *= 1099511628211ull;
            }
            return h;
        }
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (a[i] != b[i] && UpperAscii(a[i]) != UpperAscii(b[i])) return false;
            }
            return true;
        }
    };
    enum class Step { Continue, Success, Failure };

    CRPNS& Level(int level) {
        if (level >= 0 && static_cast<std::size_t>(level) < levels_.size() && levels_[static_cast<std::size_t>(level)])
            [[likely]] {
            return *levels_[static_cast<std::size_t>(level)];
        }
        return NewLevel(level);
    }
    CRPNS& NewLevel(int level);

    // Compiler.
    bool CompileExpressionPrivate();
    Step OperandStep(CRPNS& r);
    Step OperatorStep(CRPNS& r);
    Step VariableOperand(CRPNS& r, std::string_view name);
    Step SeasonFileOperand(CRPNS& r, std::string_view name);
    Step CompileSpecials(CRPNS& r, std::string_view firstOperand);
    Step ReadLiteral(CRPNS& r, double& value);
    void PushOperator(CRPNS& r, std::int16_t code);
    void Append(CRPNS& r, std::int16_t code);
    CompiledItem& AppendItem(CRPNS& r, std::int16_t code);
    std::int16_t ScanOperator(CRPNS& r) const;
    // The function code of a name in any case; 0 for none.
    static std::int16_t LookupFunction(std::string_view name);
    Step Fail(CRPNS& r, int code, std::string description);
    Step WrongArguments(CRPNS& r);
    void ClearError();

    // Evaluator. Run answers the raw value of the top of the stack.
    double Run(CRPNS& r);
    double ReadOperand(const CompiledItem& item);
    double RunFunction(CRPNS& r, const CompiledItem& item, bool& handled);
    double GraphRelative(double percentage, int code);
    void DivideByZero(CRPNS& r, double numerator);

    // Variables.
    int InDictionary(std::string_view name) const;
    int AddToDictionary(std::string_view name);
    // Always in line: compiled formulas read a variable per item, and GCC
    // leaves a call in the run loop otherwise.
    [[gnu::always_inline]] double DictionaryNumber(int entry) const {
        if (entry < 1 || static_cast<std::size_t>(entry) >= dictionary_.size()) [[unlikely]]
            SubscriptError();
        const Entry& e = dictionary_[static_cast<std::size_t>(entry)];
        return e.numberKnown ? e.number : RefreshNumber(e);
    }
    static double RefreshNumber(const Entry& e);
    [[noreturn]] static void SubscriptError();
    double ReadingVariable(const VarRef& ref);
    int RowColCheckColumn(int column);
    int ResolveColumn(int column);
    double FieldValue(IFieldSource* source, int ordinal);

    // Errors.
    bool ErrorReport(std::string_view procedure);
    bool ShouldShow();
    void ShowFailure(const std::string& text);

    // Compiler state.
    std::string formula_;
    bool logical_ = false;
    int errorCode_ = 0;
    std::string errorDescription_;
    std::string errorExpression_;
    int errorCaret_ = 0;
    int lastVariable_ = 0;
    int specialFunction_ = 0;
    int specialIndex_ = 0;
    int compileDepth_ = 0;
    bool raiseErrors_ = true;
    bool autoCreateVariables_ = true;
    bool traceDetail_ = false;  // detail lines admitted, for the compile under way

    // Levels.
    std::vector<std::unique_ptr<CRPNS>> levels_;
    int currentRPN_ = 0;

    // Variables and scope.
    std::vector<Entry> dictionary_;
    std::unordered_map<std::string, std::vector<int>, NameHash, NameEqual> names_;
    int scope_ = 0;
    int usedSources_ = 0;
    double currentDate_ = 0;

    // Error batches.
    int batchDepth_ = 0;
    int batchFailures_ = 0;
    int quietDepth_ = 0;
    long failureCount_ = 0;

    FormulaSources sources_;
    CRateFunctions ownRates_{*this};

    // Text expansion, start-up and formula files.
    bool allowTextAssign_ = false;
    double gdwu_ = 0;
    std::string gdwuFormula_;
    std::vector<FormulaFile> files_;
};

// Opens an error batch for its lifetime.
class FormulaErrorBatch {
public:
    explicit FormulaErrorBatch(CEvaluate& parser) : parser_(parser) { parser_.BeginErrorBatch(); }
    ~FormulaErrorBatch() { parser_.EndErrorBatch(); }
    FormulaErrorBatch(const FormulaErrorBatch&) = delete;
    FormulaErrorBatch& operator=(const FormulaErrorBatch&) = delete;

private:
    CEvaluate& parser_;
};

// Keeps the parser quiet for its lifetime.
class QuietFormulaErrors {
public:
    explicit QuietFormulaErrors(CEvaluate& parser) : parser_(parser) { parser_.BeginQuietErrors(); }
    ~QuietFormulaErrors() { parser_.EndQuietErrors(); }
    QuietFormulaErrors(const QuietFormulaErrors&) = delete;
    QuietFormulaErrors& operator=(const QuietFormulaErrors&) = delete;

private:
    CEvaluate& parser_;
};

// The program-wide formula parser.
CEvaluate& VQ();
// Fills the sources of a new program-wide parser: each layer that brings a
// source (lookup tables, the current site, weather scenarios) adds its own
// filler at start-up under a key; adding again under the same key replaces
// it, so wiring twice adds nothing.
void AddDefaultFormulaSources(std::string_view key, std::function<void(FormulaSources&)> fill);

}  // namespace terva
